// Shows the brush dock beside a canvas window, draws one stroke of each
// built-in brush on the canvas through the mouse, and saves a picture of
// both: brush_dock_picture OUT.png. Meant to run under a display server
// (xvfb-run).
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "support/canvas_app_services.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_list.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// Delivers one left-button mouse event directly to the widget, so its handler has finished when
// this returns. The point is in the widget's own coordinates. A move names no button as its cause
// but reports the left one as held; a release names the left button and reports none held, since
// Qt gives the state after the event.
void mouse(QWidget* w, QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at.toPoint()), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Runs the event loop for 20 rounds with 5 ms between, at least 100 ms in all, so that layouts,
// repaints and short timers get their turn.
void settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: brush_dock_picture OUT.png\n");
        return 2;
    }
    QTemporaryDir tips;
    vemo::test::CCanvasServices services;
    CanvasWindowHost host;
    CBrushListData list;
    addBuiltinBrushes(list);

    // Declared after the list, services and host, so it is destroyed before them, and the dock and
    // canvas go with it as its children while what they point to still exists.
    QWidget top;
    auto* layout = new QHBoxLayout(&top);
    auto* dock = new WidgetBrush(&list, &services.parts.paintState, {tips.path() + '/', tips.path() + '/'}, &top);
    auto* canvas = new WidgetCanvas(&top, nullptr, &services);
    canvas->setHost(&host);
    layout->addWidget(dock);
    layout->addWidget(canvas, 1);
    if (!canvas->initNew(460, 460, 0, vemo::kLayerType32Bit))
        return 1;
    canvas->setReady(true);
    dock->setFixedWidth(300);
    top.resize(800, 520);
    top.show();
    settle();
    canvas->relayout();
    canvas->zoom100();
    settle();

    for (int i = 0; i < list.count(); ++i) {
        dock->brushList()->selectBrush(i);
        vemo::CBrushInfo* b = list.current();
        // Thick brushes are cut to 4.5, about the 11 pixels between strokes; a radius of 2 stays
        // 2.
        b->setCurrentRadius(std::min(b->curR, 4.5));
        const double y = 12 + i * 11;
        double sx = 0, sy = 0;
        canvas->core()->view()->canvasToScreen(20, y, sx, sy);
        mouse(canvas, QEvent::MouseButtonPress, QPointF(sx, sy));
        // The line steps by 3 every 60 pixels: x = 54 gives y, x = 60 gives y + 3, x = 120 gives y
        // again.
        for (int x = 24; x <= 440; x += 6) {
            canvas->core()->view()->canvasToScreen(x, y + 3 * ((x / 60) % 2), sx, sy);
            mouse(canvas, QEvent::MouseMove, QPointF(sx, sy));
        }
        mouse(canvas, QEvent::MouseButtonRelease, QPointF(sx, sy));
        settle();
    }
    dock->brushList()->selectBrush(0);
    settle();
    return top.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
