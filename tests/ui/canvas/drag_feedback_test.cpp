// What the canvas window shows while a drag runs, before its release
// commits anything: the move tool's plain layer drag moves the layer on
// screen with the pointer, and a rectangle or ellipse drag of the selection
// and fill tools draws the shape it would make, gone again once the drag
// ends or is cancelled.
#include "ui/canvas/shown_canvas_window.h"
#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/tool_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "core/timer.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/widget_canvas.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

const vemo::TRect kPainted(30, 20, 100, 80);

// One shown window over a 200 by 150 document at 100 % zoom with the
// pattern painted and no selection, the tool picked.
class DragWindow {
public:
    explicit DragWindow(const std::function<void(vemo::CToolState&)>& pickTool)
    {
        window = vemo::test::showCanvasWindow(services, host);
        vemo::CMangaLayer& layer = *window->document()->layerAt(0);
        for (int y = kPainted.y; y < kPainted.bottom(); ++y)
            for (int x = kPainted.x; x < kPainted.right(); ++x)
                layer.grid32.setPixel(x, y, vemo::test::distinctPattern(x, y));
        layer.updateLevelsRect(kPainted);
        pickTool(*window->document()->toolState());
        view().updateViewDirty();
    }

    vemo::CCanvasView& view() { return *window->core()->view(); }
    QPoint onScreen(double x, double y) { return vemo::test::onScreen(*window, x, y); }
    void drag(QPoint from, QPoint to) { vemo::test::dragWithoutRelease(*window, from, to); }
    void release(QPoint at)
    {
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // The picture at a document pixel, without its alpha byte.
    uint32_t shown(int x, int y)
    {
        const vemo::TPointD s = view().canvasToScreen(x + 0.5, y + 0.5);
        return view().screenImage().getPixel(int(s.x), int(s.y)) & 0xFFFFFFu;
    }
    // Whether a mark lies over the screen pixel or one beside it: the
    // screen shows something there (an overlay mark or the tool's guide)
    // other than the picture.
    bool markedNear(QPoint at)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = at.x() + dx, y = at.y() + dy;
                if (view().screenImage().getPixel(x, y) != view().backBuffer().getPixel(x, y))
                    return true;
            }
        return false;
    }

    vemo::test::CCanvasServices services;
    vemo::test::CQuietCanvasHost host;
    std::unique_ptr<WidgetCanvas> window;
};

TEST(DragFeedbackTest, TheMoveToolsLayerDragMovesThePictureBeforeTheRelease)
{
    DragWindow w([](vemo::CToolState& t) { t.setMoveLayer(); });
    const QPoint from = w.onScreen(80, 60), to = from + QPoint(30, 20);
    w.drag(from, to);
    int wrong = 0, checked = 0;
    for (int y = kPainted.y + 20; y < kPainted.bottom() + 20; y += 3)
        for (int x = kPainted.x + 30; x < kPainted.right() + 30; x += 3) {
            ++checked;
            const uint32_t want = vemo::test::distinctPattern(x - 30, y - 20) & 0xFFFFFFu;
            if (w.shown(x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "during the drag the screen at " << x << "," << y << " shows "
                              << std::hex << w.shown(x, y) << " not " << want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, 500);
    w.release(to);
}

TEST(DragFeedbackTest, ShapeDragsShowTheirShapeUntilTheyEnd)
{
    struct TCase {
        const char* name;
        std::function<void(vemo::CToolState&)> pick;
        bool ellipse;
    };
    const TCase cases[] = {
        {"rectangle selection", [](vemo::CToolState& t) { t.setSelectShape0(); }, false},
        {"ellipse selection", [](vemo::CToolState& t) { t.setSelectShape1(); }, true},
        {"rectangle fill", [](vemo::CToolState& t) { t.setFillShape0(); }, false},
        {"ellipse fill", [](vemo::CToolState& t) { t.setFillShape1(); }, true},
    };
    // The drag from (40, 30) to (160, 110): the shape's box.
    const double x0 = 40, y0 = 30, x1 = 160, y1 = 110;
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    for (const TCase& c : cases)
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (cancel ? ", cancelled" : ", released"));
            DragWindow w(c.pick);
            const QPoint from = w.onScreen(x0, y0), to = w.onScreen(x1, y1);
            w.drag(from, to);
            // The middle of each side lies on either shape; the box's
            // corners only on the rectangle; the inside on neither.
            for (const QPoint& side : {w.onScreen(cx, y0), w.onScreen(x1, cy), w.onScreen(cx, y1),
                                       w.onScreen(x0, cy)})
                EXPECT_TRUE(w.markedNear(side)) << "no guide at " << side.x() << "," << side.y();
            const QPoint corner = w.onScreen(x1, y0);
            EXPECT_EQ(w.markedNear(corner), !c.ellipse) << "the box's corner";
            const double a = M_PI / 4;
            const QPoint onEllipse =
                w.onScreen(cx + (x1 - x0) / 2 * std::cos(a), cy + (y1 - y0) / 2 * std::sin(a));
            if (c.ellipse) {
                EXPECT_TRUE(w.markedNear(onEllipse)) << "the ellipse's diagonal";
            }
            EXPECT_FALSE(w.markedNear(w.onScreen(cx, cy))) << "the inside";
            if (cancel) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                w.window->keyPress(&escape);
                w.release(to);
                EXPECT_FALSE(w.markedNear(w.onScreen(cx, y0))) << "the guide stayed";
                EXPECT_FALSE(w.markedNear(corner)) << "the guide stayed";
            } else {
                w.release(to);
                // A fill leaves no marks; a selection's outline takes the
                // guide's place on its edges, never on the ellipse's box.
                if (c.ellipse) {
                    EXPECT_FALSE(w.markedNear(corner)) << "the guide stayed";
                }
            }
        }
}

} // namespace
