// A custom list (a widget that is no item view) that moves its current
// entry with the arrow, Home, End and page keys: it takes the keyboard on a
// click, shows a faint frame while it has it, and is marked so the window's
// key routing lets those keys reach it instead of the view commands bound
// to them (flip, rotate).
#pragma once

class QPainter;
class QWidget;

namespace vemo {

// Click focus and the mark isKeyboardList looks for.
void markKeyboardList(QWidget& widget);
bool isKeyboardList(const QWidget* widget);
// The frame inside widget's rectangle less rightMargin pixels (a scroll
// bar), drawn only while widget has the keyboard.
void drawKeyboardFocusMark(QPainter& painter, const QWidget& widget, int rightMargin);

} // namespace vemo
