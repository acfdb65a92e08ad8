// What a filter dialog reaches of the program: the filter core of the
// current canvas window (asked afresh for every preview and apply), the
// repaint of that window and the progress report of a long apply. The main
// window fills it in; tests hand in their own document.
#pragma once

#include "commands/filter_command.h"

#include <functional>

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
};

// The filter core of a canvas window's core: its document, history and
// filter preview (no view to redraw: the window repaints itself). False
// without a canvas or a document.
bool filterCoreOf(CCanvasCore* canvas, TFilterCore& core);

} // namespace vemo
