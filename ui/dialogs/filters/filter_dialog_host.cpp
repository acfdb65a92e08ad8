/*
 * Connects filter dialogs to the current canvas through the callbacks of the host. Preview and
 * apply each fetch a new core, do nothing if there is none, and turn a std::bad_alloc into the
 * core's outOfMemory flag. An apply adds the busy state, the stopwatch, the optional log line and
 * the memory warning; runEntryApply is the same path with a registry entry as the filter.
 */
#include "ui/dialogs/filters/filter_dialog_host.h"

#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "ui/app/memory_edge.h"
#include "ui/dialogs/logs/debug_log.h"

#include <QtCore/QString>
#include <QtWidgets/QApplication>

#include <new>

namespace vemo {

bool filterCoreOf(CCanvasCore* canvas, TFilterCore& core)
{
    // Reset first, so a false result leaves no pointers from an earlier canvas in the core.
    core = TFilterCore();
    if (!canvas || !canvas->document())
        return false;
    core.document = canvas->document();
    core.history = canvas->history();
    core.preview = canvas->view() ? canvas->view()->filterPreview() : nullptr;
    return true;
}

void runHostPreview(const TFilterDialogHost& host, const std::function<void(TFilterCore&)>& preview)
{
    TFilterCore core;
    if (!host.currentCore || !host.currentCore(core))
        return;
    // A preview that runs out of memory shows what it had.
    try {
        preview(core);
    } catch (const std::bad_alloc&) {
        // The core is local and no warning follows, so a failed preview stays silent; the repaint
        // still runs.
        core.outOfMemory = true;
    }
    if (host.requestRepaint)
        host.requestRepaint();
}

void runHostApply(const TFilterDialogHost& host, const QString& label, TApplyRepaint repaint,
                  const std::function<void(TFilterCore&, TProgressFunc)>& apply)
{
    TFilterCore core;
    if (!host.currentCore || !host.currentCore(core))
        return;
    // Called at both points below but acts at the one that was chosen; None matches neither.
    const auto repaintIf = [&](TApplyRepaint when) {
        if (repaint == when && host.requestRepaint)
            host.requestRepaint();
    };
    if (host.beginBusy)
        host.beginBusy();
    benchTimerStart();
    // Workers that run out of memory end the filter where they join: the
    // warning below says so, and the program goes on.
    try {
        apply(core, host.progress);
    } catch (const std::bad_alloc&) {
        core.outOfMemory = true;
    }
    repaintIf(TApplyRepaint::BeforeLog);
    // isNull() differs from isEmpty(): a default QString() skips the log line, an empty literal
    // would still write one.
    if (!label.isNull())
        benchTimerLog(label);
    repaintIf(TApplyRepaint::AfterLog);
    if (host.endBusy)
        host.endBusy();
    // Comes after endBusy, so the busy state has ended before the user sees the warning.
    warnWhenFilterOutOfMemory(core);
}

const TFilterEntry* hostEntry(const TFilterDialogHost& host, const char* id)
{
    return host.entry ? host.entry : findFilterEntry(id);
}

void runEntryApply(const TFilterDialogHost& host, const char* id, const QString& label,
                   TApplyRepaint repaint, const TFilterValues& values, bool withProgress)
{
    const TFilterEntry* entry = hostEntry(host, id);
    if (!entry || !entry->apply)
        return;
    // Capturing by reference works because runHostApply calls the function before it returns.
    runHostApply(host, label, repaint, [&](TFilterCore& core, TProgressFunc progress) {
        (void)entry->apply(core, values, withProgress ? progress : nullptr);
    });
}

void warnWhenFilterOutOfMemory(const TFilterCore& core)
{
    if (core.outOfMemory)
        warnOutOfMemory(QApplication::activeWindow());
}

} // namespace vemo
