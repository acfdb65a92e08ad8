/*
 * Answers three pen queries in global screen coordinates from Qt alone, so a canvas point mapped
 * by clientToScreen can go straight into windowFromPoint.
 */
#include "ui/canvas/canvas_pen_windows.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

bool CanvasPenWindows::clientToScreen(vemo::TNativeWindow window, int x, int y, int& sx, int& sy)
{
    // On refusal sx and sy stay untouched, so a caller has to test the result.
    if (window != canvasId() || !m_canvas->isVisible())
        return false;
    const QPoint at = m_canvas->mapToGlobal(QPoint(x, y));
    sx = at.x();
    sy = at.y();
    return true;
}

bool CanvasPenWindows::cursorPos(int& sx, int& sy)
{
    const QPoint at = QCursor::pos();
    sx = at.x();
    sy = at.y();
    return true;
}

vemo::TNativeWindow CanvasPenWindows::windowFromPoint(int sx, int sy)
{
    QWidget* found = QApplication::widgetAt(QPoint(sx, sy));
    if (!found)
        return 0;
    if (found == m_canvas || m_canvas->isAncestorOf(found))
        return canvasId();
    return vemo::TNativeWindow(found->window());
}
