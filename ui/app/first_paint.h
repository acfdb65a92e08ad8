// The first paint of a window, for the start-up trace: how long a start
// takes until the person sees the window, which comes before "ready" (that
// waits for the start-up step).
//
// The first paint is also what a start hurries towards: work that the
// window's first picture does without (the brush panels' strokes, the
// brushes' tip and texture files) waits for it behind a hold, and is caught
// up from the event loop right after.
#pragma once

#include <functional>

class QObject;
class QWidget;

// Calls painted once, from the event loop, after the window's first paint
// event has been handled (so its first picture has gone to the screen).
// The watch belongs to the window and ends with it.
void watchFirstPaint(QWidget& window, std::function<void()> painted);

// While held, deferUntilFirstPaint queues its work instead of running it.
// The program holds from before its main window is built until that
// window's first paint; nothing else holds, so panels made alone (tests,
// dialogs) draw everything at once.
void holdUntilFirstPaint();
// Ends the hold and runs the queued work in the order it came, each piece
// whose owner still lives. Does nothing without a hold.
void releaseFirstPaintHold();
bool firstPaintHeld();
// Runs work now when nothing holds; otherwise once the hold ends, unless
// owner is gone by then.
void deferUntilFirstPaint(QObject* owner, std::function<void()> work);
