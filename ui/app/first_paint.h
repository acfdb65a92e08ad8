// The first paint of a window, for the start-up trace: how long a start
// takes until the person sees the window, which comes before "ready" (that
// waits for the start-up step).
#pragma once

#include <functional>

class QWidget;

// Calls painted once, from the event loop, after the window's first paint
// event has been handled (so its first picture has gone to the screen).
// The watch belongs to the window and ends with it.
void watchFirstPaint(QWidget& window, std::function<void()> painted);
