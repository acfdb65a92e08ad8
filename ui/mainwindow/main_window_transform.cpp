// The Select menu's and the select bar's transform commands: each commits
// what floats on the current canvas, then commits its transform in
// progress or starts one of the selected pixels.
#include "ui/mainwindow/main_window.h"

#include "ui/mainwindow/transform_strip_link.h"

namespace {

constexpr int kKindPlain = 0;
constexpr int kKindMesh = 1;
constexpr int kKindFree = 2;

void selectionTransform(MainWindow& window, int kind)
{
    if (window.isMenuForbidden())
        return;
    window.endFloating(true);
    WidgetCanvas* canvas = window.currentCanvas();
    TransformStripLink* strips = TransformStripLink::of(window);
    if (canvas && strips)
        strips->selectionTransform(*canvas, kind);
}

} // namespace

void MainWindow::onSelectTransform() { selectionTransform(*this, kKindPlain); }
void MainWindow::onSelectMesh() { selectionTransform(*this, kKindMesh); }
void MainWindow::onSelectTransformTransform() { selectionTransform(*this, kKindPlain); }
void MainWindow::onSelectTransformFree() { selectionTransform(*this, kKindFree); }
void MainWindow::onSelectTransformMesh() { selectionTransform(*this, kKindMesh); }
