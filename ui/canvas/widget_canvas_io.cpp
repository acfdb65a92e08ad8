// Opening and saving a canvas window's document, and whether it may close.
#include "ui/canvas/widget_canvas.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "canvas/canvas_view.h"
#include "canvas/document_slot.h"
#include "canvas/filter_preview.h"
#include "history/undo_history.h"

#include <QtCore/QDir>
#include <QtGui/QCloseEvent>

bool WidgetCanvas::save()
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    const QString name = QString::fromStdWString(doc->name());
    if (name == QLatin1String("Untitled"))
        return saveAs();
    return saveDocument(name, false, true);
}

bool WidgetCanvas::saveAs()
{
    const QString path = askSavePath();
    if (path.isEmpty())
        return false;
    return saveDocument(QDir::toNativeSeparators(path), true, true);
}

bool WidgetCanvas::saveAsDate()
{
    const QString path = askSavePathWithDate(saveFilters());
    if (path.isEmpty())
        return false;
    return saveDocument(QDir::toNativeSeparators(path), true, false);
}

bool WidgetCanvas::saveDocument(const QString& path, bool forceNormalWriter, bool adoptPath)
{
    (void)path;
    (void)forceNormalWriter;
    (void)adoptPath;
    return false;
}

QString WidgetCanvas::askSavePath() { return QString(); }

QString WidgetCanvas::askSavePathWithDate(const QString& filters)
{
    (void)filters;
    return QString();
}

QString WidgetCanvas::saveFilters()
{
    return QStringLiteral("Marrowlark (*.kvp);;PNG (*.png);;JPEG (*.jpg);;Bitmap (*.bmp);;PSD (*.psd)");
}

void WidgetCanvas::openDocument(const std::wstring& path) { (void)path; }

void WidgetCanvas::openPsd(const std::wstring& path) { (void)path; }

void WidgetCanvas::openAsLayer() {}

bool WidgetCanvas::isCloseRefused() const
{
    if (!isValid())
        return false;
    const vemo::CFilterPreview* preview = m_core->view()->filterPreview();
    if (preview && preview->isActive())
        return true;
    if (document()->isBusy())
        return true;
    // Queued pen events still belong to this window; a stroke running on
    // this thread would lose its end.
    if (m_worker && m_worker->hasPendingEvents())
        return true;
    return m_core->isStroking();
}

bool WidgetCanvas::needsSaveQuestion() const
{
    if (m_colorSettingsChanged || m_askToSave)
        return true;
    const vemo::CMangaDoc* doc = document();
    return doc && doc->isModified() && m_core->history() && m_core->history()->position() != 0;
}

void WidgetCanvas::closeEvent(QCloseEvent* event)
{
    if (isCloseRefused()) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT closed(this);
}
