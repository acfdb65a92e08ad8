// The cursor of a shown canvas window as the pointer moves over it: the
// transform box's handles, inside and outside, a brush outside the
// selection, and the move tool over selected pixels.
#include "ui/canvas/shown_canvas_window.h"
#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/tool_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "support/unity_id.h"
#include "ui/canvas/widget_canvas.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// Covers x 50 to 89 and y 40 to 69, as right() and bottom() are exclusive. Its centre is (70, 55);
// the point (150, 120) used below lies outside.
const vemo::TRect kSelected(50, 40, 40, 30);

// A shown window whose first layer has pixels exactly where the selection lies, so one point
// inside the rectangle serves both the brush and the move tool checks.
struct CursorWindow {
    CursorWindow()
    {
        window = vemo::test::showCanvasWindow(services, host);
        vemo::CMangaLayer& layer = *doc().layerAt(0);
        for (int y = kSelected.y; y < kSelected.bottom(); ++y)
            for (int x = kSelected.x; x < kSelected.right(); ++x)
                layer.grid32.setPixel(x, y, vemo::test::distinctPattern(x, y));
        // The pixels went straight into the grid, so the layer is told afterwards which rectangle
        // changed.
        layer.updateLevelsRect(kSelected);
        vemo::CMangaSelect& selection = *doc().currentSelection();
        // The selection is built by hand: first the mask, then the mode, and the rectangle update
        // last, once the mask holds its final values.
        for (int y = kSelected.y; y < kSelected.bottom(); ++y)
            for (int x = kSelected.x; x < kSelected.right(); ++x)
                selection.mask.setPixel(x, y, 255);
        selection.mode = vemo::kSelectModeRect;
        selection.updateRect(kSelected);
    }
    vemo::CMangaDoc& doc() { return *window->document(); }
    vemo::CToolState& tools() { return *doc().toolState(); }

    // The pointer moved, no button held, to a document point.
    void hover(double x, double y)
    {
        const QPoint at = vemo::test::onScreen(*window, x, y);
        QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so the cursor can be read right after a hover
        // without running the event loop.
        QApplication::sendEvent(window.get(), &move);
    }
    Qt::CursorShape shape() const { return window->cursor().shape(); }
    // The window shows its drawn cursor `which`.
    bool shows(TCanvasCursor which) const
    {
        // Every drawn cursor has the shape BitmapCursor, so the shape alone cannot tell two of
        // them apart. Copies of one pixmap share a cache key, which identifies the picture. A null
        // tool cursor counts as not shown.
        const QCursor* drawn = window->toolCursor(which);
        return drawn && window->cursor().shape() == Qt::BitmapCursor
               && window->cursor().pixmap().cacheKey() == drawn->pixmap().cacheKey();
    }

    // Members are destroyed in reverse order, so the window goes first, while the services and
    // host it was given still exist.
    vemo::test::CCanvasServices services;
    vemo::test::CQuietCanvasHost host;
    std::unique_ptr<WidgetCanvas> window;
};

TEST(CanvasCursorChoice, HoveringTheTransformBoxShowsWhatADragThereWouldDo)
{
    CursorWindow w;
    w.tools().setBrush();
    ASSERT_TRUE(w.window->selectionTransform(0, 1));
    // Stops here if no transform is active, as the hovers below would then say nothing about the
    // box.
    ASSERT_TRUE(w.window->core()->view()->transformState()->isActive());
    const vemo::TRect& r = kSelected;
    // The middle of the top side, (70, 40), resizes vertically; the middle of the right side, (90,
    // 55), horizontally.
    w.hover(r.x + r.width / 2.0, r.y);
    EXPECT_EQ(w.shape(), Qt::SizeVerCursor);
    w.hover(r.right(), r.y + r.height / 2.0);
    EXPECT_EQ(w.shape(), Qt::SizeHorCursor);
    // A corner shows the four-way arrow, not a diagonal one.
    w.hover(r.x, r.y);
    EXPECT_EQ(w.shape(), Qt::SizeAllCursor);
    w.hover(r.x + r.width / 2.0, r.y + r.height / 2.0);
    EXPECT_TRUE(w.shows(kCursorMove));
    // (70, 100) is 30 below the box, far enough from its handles to mean rotation.
    w.hover(r.x + r.width / 2.0, r.bottom() + 30);
    EXPECT_TRUE(w.shows(kCursorRot));
}

TEST(CanvasCursorChoice, TheBrushShowsWhereItWouldPaintNothingAndTheMoveToolTheSelectedPixels)
{
    CursorWindow w;
    w.tools().setBrush();
    w.hover(kSelected.x + 5, kSelected.y + 5);
    EXPECT_TRUE(w.shows(kCursorBrush));
    w.hover(150, 120);
    EXPECT_TRUE(w.shows(kCursorBrushDis));

    w.tools().setMoveLayer();
    // The cursor is read only after a new hover, since picking a tool alone is not expected to
    // change it here.
    w.hover(kSelected.x + 5, kSelected.y + 5);
    EXPECT_TRUE(w.shows(kCursorMoveSelect));
    w.hover(150, 120);
    EXPECT_TRUE(w.shows(kCursorMove));

    w.tools().setSelectShape0();
    w.hover(kSelected.x + 5, kSelected.y + 5);
    // Inside the selection this tool moves the selection itself, while the move tool above moves
    // the selected pixels; the two cursor names differ only in word order.
    EXPECT_TRUE(w.shows(kCursorSelectMove));
    w.hover(150, 120);
    EXPECT_TRUE(w.shows(kCursorSelect));
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
