// The Select menu's and the select bar's transform commands: each commits
// what floats on the current canvas, then commits its transform in
// progress or starts one of the selected pixels.
#include "ui/mainwindow/main_window.h"

#include "ui/canvas/transform_strip_host.h"
#include "ui/canvas/widget_canvas.h"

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
    if (!canvas)
        return;
    // The strips' remembered filters; the defaults until the strips show.
    const vemo::TTransformChoices choices;
    const int sampling = kind == kKindMesh ? choices.meshFilter : choices.transformFilter;
    canvas->selectionTransform(kind, sampling);
}

} // namespace

void MainWindow::onSelectTransform() { selectionTransform(*this, kKindPlain); }
void MainWindow::onSelectMesh() { selectionTransform(*this, kKindMesh); }
void MainWindow::onSelectTransformTransform() { selectionTransform(*this, kKindPlain); }
void MainWindow::onSelectTransformFree() { selectionTransform(*this, kKindFree); }
void MainWindow::onSelectTransformMesh() { selectionTransform(*this, kKindMesh); }
