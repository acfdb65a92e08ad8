#include "ui/canvas/widget_central.h"

#include "ui/canvas/central_document_hooks.h"
#include "ui/widgets/widget_processing.h"
#include "ui/canvas/widget_timeline.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/widgets/dropped_files.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>

WidgetCentral::WidgetCentral(CentralDocumentHooks* hooks, QWidget* parent)
    : QWidget(parent), m_hooks(hooks), m_mdiArea(new QMdiArea(this))
{
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_processing = new WidgetProcessing;
    m_processing->hide();
    m_timeline = new WidgetTimeline;
    m_timeline->hide();
    WidgetProcessing::setCurrent(m_processing);

    m_layout = new QVBoxLayout;
    m_layout->addWidget(m_mdiArea, 100);
    m_layout->addWidget(m_processing, 1);
    m_layout->addWidget(m_timeline, 1);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setLayout(m_layout);
    setAcceptDrops(true);
}

bool WidgetCentral::isBusy() const
{
    return m_processing->isBusy();
}

void WidgetCentral::installTransformStrips(QWidget* transformStrip, QWidget* meshStrip)
{
    if (m_transformStrip || m_meshStrip)
        return;
    m_transformStrip = transformStrip;
    m_meshStrip = meshStrip;
    int at = m_layout->indexOf(m_processing) + 1;
    for (QWidget* strip : {transformStrip, meshStrip}) {
        if (!strip)
            continue;
        strip->hide();
        m_layout->insertWidget(at++, strip, 1);
    }
}

void WidgetCentral::mouseDoubleClickEvent(QMouseEvent*)
{
    if (m_hooks && !m_hooks->hasCurrentCanvas())
        m_hooks->openFileDialog();
}

void WidgetCentral::dragEnterEvent(QDragEnterEvent* event)
{
    // Whatever is dragged; the data are looked at only at the drop.
    event->acceptProposedAction();
}

void WidgetCentral::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!m_hooks || !data || !data->hasUrls())
        return;
    for (const QUrl& url : data->urls()) {
        // The log shows what the other program offered and what it became
        // here, so a drop that opens nothing can be told apart.
        debugLog(url.path(QUrl::FullyDecoded));
        const QString file = vemo::droppedLocalFile(url);
        debugLog(file);
        if (file.isEmpty())
            continue;
        // The first file that finds every slot in use is still handed on,
        // so that the person hears why it does not open; the rest stay.
        const bool lastSlotTaken = !m_hooks->hasFreeSlot();
        m_hooks->openFileByExtension(file, true);
        if (lastSlotTaken)
            break;
    }
    if (m_hooks->hasCurrentCanvas())
        m_hooks->relayoutCurrentCanvas();
}
