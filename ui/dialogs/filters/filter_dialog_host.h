// What a filter dialog reaches of the program: the filter core of the
// current canvas window (asked afresh for every preview and apply), the
// repaint of that window and the progress report of a long apply. The main
// window fills it in; tests hand in their own document.
#pragma once

#include "commands/filter_command.h"
#include "commands/filter_entries.h"

#include <functional>

class QString;

namespace vemo {

class CCanvasCore;

struct TFilterDialogHost {
    // Fills the core of the current canvas; false when there is none.
    std::function<bool(TFilterCore& core)> currentCore;
    // Asks the current canvas window to repaint.
    std::function<void()> requestRepaint;
    // Around an apply: the main window's busy state.
    std::function<void()> beginBusy;
    std::function<void()> endBusy;
    TProgressFunc progress = nullptr;
    // The entry whose apply a dialog of its own runs on OK (the registry
    // hands the one the row names); null: the entry of the dialog's own id.
    const TFilterEntry* entry = nullptr;
};

// The entry an own dialog applies: the host's, else the one of the id.
const TFilterEntry* hostEntry(const TFilterDialogHost& host, const char* id);

// The filter core of a canvas window's core: its document, history and
// filter preview (no view to redraw: the window repaints itself). False
// without a canvas or a document.
bool filterCoreOf(CCanvasCore* canvas, TFilterCore& core);

// A dialog's preview step on the host's current core, then the repaint;
// nothing without a canvas.
void runHostPreview(const TFilterDialogHost& host, const std::function<void(TFilterCore&)>& preview);

// Where an apply asks for the repaint of the canvas: not at all, before the
// stopwatch's log line or after it.
enum class TApplyRepaint { None, BeforeLog, AfterLog };

// The apply wrapper every filter dialog shares: the busy state, the
// stopwatch, the filter with the host's progress report, the benchmark log
// line under label (none for a null label), the repaint where asked and the memory warning when the
// filter could not get its memory; nothing without a canvas.
void runHostApply(const TFilterDialogHost& host, const QString& label, TApplyRepaint repaint,
                  const std::function<void(TFilterCore&, TProgressFunc)>& apply);

// An own dialog's OK: its entry's apply with the dialog's values under
// runHostApply; without progress the apply reports none.
void runEntryApply(const TFilterDialogHost& host, const char* id, const QString& label,
                   TApplyRepaint repaint, const TFilterValues& values, bool withProgress = true);

// The warning of a filter that could not get its memory (the memory error
// of saving: the image may be too large), over the active window; nothing
// when the core's apply did not run out.
void warnWhenFilterOutOfMemory(const TFilterCore& core);

} // namespace vemo
