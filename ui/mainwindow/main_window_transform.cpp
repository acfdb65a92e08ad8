// The Select menu's and the select bar's transform commands: each commits
// what floats on the current canvas, then commits its transform in
// progress or starts one of the selected pixels.
#include "ui/mainwindow/main_window.h"

#include "ui/mainwindow/transform_strip_link.h"

void MainWindow::selectionTransform(int kind)
{
    if (isMenuForbidden())
        return;
    endFloating(true);
    WidgetCanvas* canvas = currentCanvas();
    TransformStripLink* strips = TransformStripLink::of(*this);
    if (canvas && strips)
        strips->selectionTransform(*canvas, kind);
}
