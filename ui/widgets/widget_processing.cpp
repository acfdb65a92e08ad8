/*
 * Runs the busy state around a long operation through one shared strip, g_current. beginBusy
 * stamps the start, reports show and fill the bar while letting the event loop breathe, and
 * endBusy clears up. The strip may be null: the cursor changes and event handling go on without
 * it.
 */
#include "ui/widgets/widget_processing.h"

#include "core/timer.h"
#include "core/wait_cursor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QProgressBar>

namespace {

WidgetProcessing* g_current = nullptr;
vemo::TCursorHandle g_savedCursor;

// Cut to 32 bits, which unsigned subtraction tolerates: from 4294967000 to 800 after the wrap is
// 1096 ms.
uint32_t nowTick()
{
    return static_cast<uint32_t>(vemo::elapsedMs());
}

} // namespace

WidgetProcessing::WidgetProcessing(QWidget* parent)
    : QWidget(parent), m_progressBar(new QProgressBar), m_startTick(nowTick())
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    // Once the layout is set, the strip is the bar's parent and deletes it.
    layout->addWidget(m_progressBar);
    setLayout(layout);
}

WidgetProcessing::~WidgetProcessing()
{
    // Only the current strip clears the pointer, so an older one going away leaves its successor
    // registered.
    if (g_current == this)
        g_current = nullptr;
}

WidgetProcessing* WidgetProcessing::current()
{
    return g_current;
}

void WidgetProcessing::setCurrent(WidgetProcessing* strip)
{
    g_current = strip;
}

void beginBusy()
{
    g_savedCursor = vemo::beginWaitCursor();
    if (WidgetProcessing* strip = g_current) {
        strip->m_startTick = nowTick();
        strip->m_busy = true;
    }
}

void endBusy()
{
    if (WidgetProcessing* strip = g_current) {
        strip->hide();
        strip->m_busy = false;
    }
    vemo::restoreCursor(g_savedCursor);
    g_savedCursor = vemo::TCursorHandle();
}

int progressCallback(vemo::TProgress report)
{
    if (WidgetProcessing* strip = g_current) {
        // The difference, not a sum, so that the clock's wrap after 49 days
        // does not show the strip early or never.
        if (strip->isHidden() && nowTick() - strip->m_startTick > 1000u)
            strip->show();
        QProgressBar* bar = strip->m_progressBar;
        // Format and range are set at every report, since the kind may change between two of them.
        switch (report.kind) {
        case 0:
            bar->setFormat(QStringLiteral("%p%"));
            bar->setMinimum(0);
            bar->setMaximum(100);
            bar->setValue(static_cast<int>(report.percent));
            break;
        case 1:
            bar->setFormat(QStringLiteral("%v/%m"));
            bar->setMinimum(0);
            // A total of 0 makes both ends equal, which Qt shows as a busy indicator.
            bar->setMaximum(report.total);
            bar->setValue(report.done);
            break;
        case 2:
            bar->setFormat(QStringLiteral("%v"));
            bar->setMinimum(0);
            bar->setMaximum(100);
            // The maximum is the 100 just set, so the divisor is not zero; a count of 250 shows
            // 50.
            bar->setValue(report.count % bar->maximum());
            break;
        default:
            break;
        }
    }
    // Paints and timers run here, which lets the strip appear; clicks and keys wait, so they
    // cannot start another command inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return 1;
}

bool isInterfaceBusy()
{
    return g_current && g_current->isBusy();
}
