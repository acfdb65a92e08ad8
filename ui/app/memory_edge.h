// The edge where the program's own handlers meet Qt, for memory that runs
// out inside them. Qt's libraries are built without exceptions: a
// std::bad_alloc that unwinds through their frames (a slot, an event
// handler, the posted-event loop) leaves their state broken, so every
// handler of the program's own ends it before it returns to Qt. A handler
// run at its edge either finished, or ran out of memory; then what the
// document kept is settled (commands/memory_settle.h), the caller refreshes
// every panel by the flags returned, and the painter is told once.
#pragma once

#include "commands/memory_settle.h"
#include "ui/widgets/paint_memory_edge.h"

#include <functional>
#include <new>
#include <utility>

class QWidget;

namespace vemo {

class CCanvasCore;

// The memory warning ("Memory Error (lack of memory)." with the line that
// the image may be too large), left alone while one is still open, so that
// a run of failures shows one box and not a stack of them.
void warnOutOfMemory(QWidget* parent);

// What runs once the painter closed the memory warning: memory may be back
// by then, so the current document's screen and every panel are drawn
// again (the main window sets it; empty does nothing).
void setAfterMemoryWarning(std::function<void()> redraw);

// What closing the warning runs (the redraw set above); for a test that
// answers the box through the message hook, as the painter closing it.
void redrawAfterMemoryWarning();

// How many warnings warnOutOfMemory showed since the start; a handler that
// warned on its own is not warned for again by its edge.
int memoryWarningsShown();

// What an edge does once memory ran out in its handler (threw or not):
// settles the canvas's document, warns unless the handler already did,
// and returns the flags to refresh the panels by.
TUpdateFlags afterMemoryRanOut(CCanvasCore* canvas, const TMemoryMark& mark, int warningsBefore,
                               QWidget* parent);

// Runs handler() (returning TUpdateFlags) at the edge: its flags, joined
// with afterMemoryRanOut's when memory ran out inside it; never throws
// std::bad_alloc. current() gives the canvas current before and after (a
// handler may close its window or open another).
template <class Current, class Handler>
TUpdateFlags runAtMemoryEdge(Current&& current, QWidget* parent, Handler&& handler)
{
    const TMemoryMark mark = memoryMark(current());
    const int warnings = memoryWarningsShown();
    TUpdateFlags flags = 0;
    bool threw = false;
    try {
        flags = std::forward<Handler>(handler)();
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    if (threw || ranOutSince(mark))
        flags |= afterMemoryRanOut(current(), mark, warnings, parent);
    return flags;
}

} // namespace vemo
