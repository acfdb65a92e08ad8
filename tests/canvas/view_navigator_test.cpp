/*
 * Checks how a navigator changes the zoom, turn, mirroring and position of a canvas view, and how
 * it draws the selection's outline over the rendered screen. A fixture builds a document with its
 * view. The tests then act through the navigator, or set the transform directly to get a known
 * start, and read the result back through the view's canvas and screen mapping or from its pixels.
 * All of these work on one shared view state, so order counts: the outline tests set the transform
 * and selection, update the view, and only then draw.
 */
#include "canvas/view_navigator.h"

#include "_manga/canvas_settings.h"
#include "_manga/doc_builder.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using test::CTestDoc;
using test::k32;
using test::kTopLevel;

constexpr double kPi = 3.14159265358979323846;

// A document with its view. The member order matters: members are built in the order declared,
// view takes the document, and nav and t are references into view, so both must come after it.
struct TNavigated {
    CTestDoc doc;
    CCanvasView view;
    CViewNavigator& nav;
    CViewTransform& t;

    TNavigated(int docW, int docH, int viewW, int viewH)
        : doc({{k32, kTopLevel, 0}}, docW, docH), view(doc.doc.get()), nav(*view.navigator()),
          t(*view.transform())
    {
        // With the rulers off, the whole view counts as canvas area, which the expected centres
        // and fit zooms rely on. The fit test turns them on again for one case.
        doc.parts.canvasSettings.showRulers = 0;
        nav.resizeView(viewW, viewH);
    }
};

TEST(ViewNavigator, ZoomAtKeepsThePointUnderThePointer)
{
    struct TCase {
        double zoom, degrees;
        bool mirror;
        int sx, sy;
    };
    // The pointer positions include the view's first and last pixel, (0, 0) and (299, 199), and
    // its middle. The turned and mirrored cases catch an offset applied along the wrong axis.
    const TCase cases[] = {{1, 0, false, 40, 170},  {0.665, 30, false, 250, 20},
                           {3, 200, true, 0, 0},    {1.5, 90, true, 299, 199},
                           {0.25, 0, true, 150, 100}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.degrees << " " << c.mirror);
        TNavigated n(512, 384, 300, 200);
        n.t.setZoom(c.zoom);
        n.t.setRotation(c.degrees * kPi / 180.0);
        n.t.setMirrored(c.mirror);
        n.view.centerOn(256, 192);
        const TPointD before = n.view.screenToCanvas(c.sx, c.sy);
        // The point must lie on the canvas, because zooming about a point outside may be pulled
        // back to the edge, and then it would not stay under the pointer.
        ASSERT_TRUE(before.x >= 0 && before.x <= 512 && before.y >= 0 && before.y <= 384);
        n.nav.zoomInAt(c.sx, c.sy);
        EXPECT_GT(n.t.zoom(), c.zoom);
        TPointD after = n.view.screenToCanvas(c.sx, c.sy);
        EXPECT_NEAR(after.x, before.x, 1e-6);
        EXPECT_NEAR(after.y, before.y, 1e-6);
        n.nav.zoomOutAt(c.sx, c.sy);
        after = n.view.screenToCanvas(c.sx, c.sy);
        EXPECT_NEAR(after.x, before.x, 1e-6);
        EXPECT_NEAR(after.y, before.y, 1e-6);
        // The explicit form with a canvas point.
        n.nav.zoomAt(10.5, 20.25, c.sx, c.sy);
        // The canvas point need not have been under the pointer before: zoomAt scrolls until
        // (10.5, 20.25) lies at the given screen position.
        const TPointD s = n.view.canvasToScreen(10.5, 20.25);
        EXPECT_NEAR(s.x, c.sx, 1e-6);
        EXPECT_NEAR(s.y, c.sy, 1e-6);
    }
}

TEST(ViewNavigator, ZoomStepsWalkTheStepList)
{
    TNavigated n(512, 384, 300, 200);
    struct TCase {
        double from;
        bool in;
        double to;
    };
    // A zoom between two steps goes to the nearest one in the chosen direction: 0.7 goes in to 1
    // and out to 0.665. At the ends, 64 and 0.015625 (1/64), the zoom holds.
    const TCase cases[] = {{1, true, 1.5},       {1, false, 0.665},
                           {0.7, true, 1},       {0.7, false, 0.665},
                           {64, true, 64},       {0.015625, false, 0.015625},
                           {2, true, 3},         {0.0415625, false, 0.03125}};
    for (const TCase& c : cases) {
        n.t.setZoom(c.from);
        if (c.in)
            n.nav.zoomIn();
        else
            n.nav.zoomOut();
        // The comparison is exact, so a step has to land on the listed value itself; a product
        // that carries a rounding error would fail.
        EXPECT_EQ(n.t.zoom(), c.to) << c.from << (c.in ? " in" : " out");
    }
    // A zoom set directly is limited to the largest step but not otherwise altered: 1000 becomes
    // 64, while 0.4 comes back as given.
    n.nav.setZoom(1000);
    EXPECT_EQ(n.t.zoom(), 64);
    n.nav.setZoom(0.4);
    EXPECT_EQ(n.t.zoom(), 0.4);
}

TEST(ViewNavigator, ZoomAboutTheCentreBringsItBackOntoTheCanvas)
{
    TNavigated n(512, 384, 300, 200);
    // Centred left of the canvas: the zoom turns about canvas x = 0.
    n.view.centerOn(-100, 100);
    n.nav.zoomIn();
    TPointD c = n.view.viewCenterOnCanvas();
    EXPECT_NEAR(c.x, 0, 1e-9);
    EXPECT_NEAR(c.y, 100, 1e-9);
    // At the last step the zoom stays, the centre is still clamped and the
    // view updated.
    n.t.setZoom(64);
    // Both coordinates are off the canvas, so the clamp gives (512, 0). Taking the dirty bounds
    // next empties them, so that the last check sees only what zoomIn marks.
    n.view.centerOn(600, -5);
    (void)n.view.takeScreenDirtyBounds();
    n.nav.zoomIn();
    EXPECT_EQ(n.t.zoom(), 64);
    c = n.view.viewCenterOnCanvas();
    EXPECT_NEAR(c.x, 512, 1e-9);
    EXPECT_NEAR(c.y, 0, 1e-9);
    EXPECT_FALSE(n.view.takeScreenDirtyBounds().isNull());
}

TEST(ViewNavigator, ZoomAboutCentreSettingIgnoresThePointer)
{
    TNavigated n(512, 384, 300, 200);
    n.doc.parts.canvasSettings.zoomAboutCentre = 1;
    n.view.centerOn(200, 150);
    // Zooming about the pointer would have moved the centre to about (153.3, 120), so an unchanged
    // (200, 150) shows that the pointer played no role.
    n.nav.zoomInAt(10, 10);
    EXPECT_EQ(n.t.zoom(), 1.5);
    const TPointD c = n.view.viewCenterOnCanvas();
    EXPECT_NEAR(c.x, 200, 1e-9);
    EXPECT_NEAR(c.y, 150, 1e-9);
}

TEST(ViewNavigator, FitToWindow)
{
    {
        // The tighter side decides: the width allows 1000/1000 = 1 and the height 1000/500 = 2, so
        // the zoom is 1 less a one percent margin.
        TNavigated n(1000, 500, 1000, 1000);
        n.nav.fitToWindow();
        EXPECT_DOUBLE_EQ(n.t.zoom(), 0.99);
        EXPECT_EQ(n.t.scrollX(), 0);
        EXPECT_EQ(n.t.scrollY(), 0);
    }
    {
        TNavigated n(2000, 2000, 1000, 1000);
        n.nav.fitToWindow();
        EXPECT_DOUBLE_EQ(n.t.zoom(), 0.495);
    }
    {
        // With the rulers the area beside them is fitted and the document
        // centred in it.
        TNavigated n(1000, 1000, 520, 520);
        // The rulers take 20 of the 520 pixels, leaving 500 for a document of 1000, hence 0.5. The
        // scroll of 10 is half the ruler strip, which moves the centre to the middle of the
        // remaining area.
        n.doc.parts.canvasSettings.showRulers = 1;
        n.nav.fitToWindow();
        EXPECT_DOUBLE_EQ(n.t.zoom(), 0.5 * 0.99);
        EXPECT_EQ(n.t.scrollX(), 10);
        EXPECT_EQ(n.t.scrollY(), 10);
    }
    {
        // A view only 9 pixels wide is left unfitted. The zoom is set to 2 first so that a fit
        // would show, as it would ask for about 0.0089.
        TNavigated n(1000, 500, 9, 1000);
        n.t.setZoom(2);
        n.nav.fitToWindow();
        EXPECT_EQ(n.t.zoom(), 2);
    }
}

TEST(ViewNavigator, RotationAndMirror)
{
    TNavigated n(512, 384, 300, 200);
    // Angles are kept from 0 up to but not including a full turn: minus a quarter turn becomes
    // three quarters, and a full turn becomes exactly 0.
    n.nav.setRotation(-kPi / 2, false);
    EXPECT_NEAR(n.t.rotation(), 3 * kPi / 2, 1e-12);
    n.nav.setRotation(2 * kPi, false);
    EXPECT_EQ(n.t.rotation(), 0);
    n.nav.rotateBy(kPi / 4);
    EXPECT_NEAR(n.t.rotation(), kPi / 4, 1e-12);
    // The canvas point at the view centre stays where it was.
    n.view.centerOn(100, 50);
    n.nav.rotateBy(1.0);
    const TPointD c = n.view.viewCenterOnCanvas();
    EXPECT_NEAR(c.x, 100, 1e-9);
    EXPECT_NEAR(c.y, 50, 1e-9);

    n.nav.toggleMirror();
    EXPECT_TRUE(n.t.isMirrored());
    n.nav.toggleMirror();
    EXPECT_FALSE(n.t.isMirrored());
    // The third toggle leaves the view mirrored, so that resetRotation has both a turn and a
    // mirror to clear.
    n.nav.toggleMirror();
    n.nav.resetRotation();
    EXPECT_EQ(n.t.rotation(), 0);
    EXPECT_FALSE(n.t.isMirrored());
    EXPECT_FALSE(n.nav.drawSelectionOutline(0, 0, 0, true));
}

TEST(ViewNavigator, CentreResizeAndFlags)
{
    TNavigated n(512, 384, 300, 200);
    n.nav.centerOn(30, 40);
    const TPointD c = n.view.viewCenterOnCanvas();
    EXPECT_NEAR(c.x, 30, 1e-9);
    EXPECT_NEAR(c.y, 40, 1e-9);
    n.nav.resizeView(640, 480);
    EXPECT_EQ(n.view.width(), 640);
    EXPECT_EQ(n.view.screenImage().height, 480);
    // The arguments are changed in place. The upper limit is the document's size itself, 384, not
    // the last pixel's index 383.
    double x = -5, y = 1000;
    n.nav.clampToDocument(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 384);
    n.nav.setDragging(true);
    EXPECT_TRUE(n.nav.isDragging());
    n.nav.setPending(3, 4);
    EXPECT_EQ(n.nav.pendingX(), 3);
    EXPECT_EQ(n.nav.pendingY(), 4);
}

TEST(ViewNavigator, SelectionOutlineShowsAsDashesOnTheScreen)
{
    TNavigated n(64, 48, 200, 150);
    n.t.setZoom(2.0);
    n.view.centerOn(32, 24);
    n.view.updateView();
    EXPECT_FALSE(n.nav.drawSelectionOutline(0, 0, 0, false)) << "nothing selected";

    n.doc.select(TRect(10, 10, 20, 10));
    CMangaSelect& sel = *n.doc.doc->currentSelection();
    // The outline is made from the mask, so this pair follows a change to the selection and comes
    // before the drawing. The tick test repeats it after its own mask edits.
    sel.rebuildAll();
    sel.outline.reset(&sel.mask);
    const int dragX = 3; // a pending selection drag moves the ants with it
    ASSERT_TRUE(n.nav.drawSelectionOutline(0, dragX, 0, false));
    // Mapping canvas x 3 instead of 0 adds the drag to the origin, 6 screen pixels at zoom 2, so
    // the offsets below are those of an undragged selection.
    const TPointD origin = n.view.canvasToScreen(dragX, 0);
    const int ox = int(std::floor(origin.x)), oy = int(std::floor(origin.y));
    CImage32& screen = n.view.screenImage();
    // The top side: canvas x 10..29 at zoom 2 is screen x 20..59 past the
    // origin, in dashes of 4 white and 4 black pixels.
    int white = 0, black = 0;
    // The dashes follow the screen's x, not the outline's start. The 40 pixels hold five whole
    // periods of 8, so the counts are 20 and 20 wherever ox falls.
    for (int x = ox + 20; x < ox + 60; ++x) {
        const uint32_t p = screen.getPixel(x, oy + 20);
        EXPECT_EQ(p, (x & 7) < 4 ? 0xFFFFFFFFu : 0xFF000000u) << x;
        white += p == 0xFFFFFFFFu;
        black += p == 0xFF000000u;
    }
    EXPECT_EQ(white, 20);
    EXPECT_EQ(black, 20);
    // Inside the rectangle the canvas shows through.
    EXPECT_EQ(screen.getPixel(ox + 40, oy + 30), screen.getPixel(ox + 41, oy + 31));
}

// A tick that changes only the ants' own pixels leaves the screen as a
// whole redraw at the same phase would: over an ellipse with the grid, the
// page guide and guide lines, zoomed, turned and mirrored, and across a
// partial and a whole update between ticks.
TEST(ViewNavigator, AntsTicksMatchAWholeRedraw)
{
    struct TCase {
        double zoom, degrees;
        bool mirror;
    };
    const TCase cases[] = {{1, 0, false}, {2, 0, true}, {0.4, 0, false}, {1.5, 30, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.degrees << " " << c.mirror);
        TNavigated n(240, 180, 320, 240);
        CMangaDoc& doc = *n.doc.doc;
        CCanvasSettings& settings = n.doc.parts.canvasSettings;
        settings.grid.setPixelSize(10, 10);
        settings.grid.setVisible(true);
        settings.showGuides = 1;
        doc.comicGuide().visible = 1;
        doc.comicGuide().defined = 1;
        doc.guides().push_back({0, 70.0});
        doc.guides().push_back({1, 95.0});
        CMangaSelect& sel = *doc.currentSelection();
        for (int y = 20; y < 160; ++y) {
            // The row's centre as a fraction of the ellipse's half height of 70. Row 20 gives t of
            // about -0.993 and a half width of 11; row 90 gives 99, so x runs from 40 to 237,
            // inside the 240 wide mask.
            const double t = (y + 0.5 - 90.0) / 70.0;
            const int half = int(100.0 * std::sqrt(std::max(0.0, 1.0 - t * t)));
            for (int x = 139 - half; x < 139 + half; ++x)
                sel.mask.setPixel(x, y, 255);
        }
        sel.rebuildAll();
        sel.outline.reset(&sel.mask);
        n.t.setZoom(c.zoom);
        n.t.setRotation(c.degrees * kPi / 180.0);
        n.t.setMirrored(c.mirror);
        n.view.centerOn(110, 80);
        n.view.updateView();

        // The phase runs on through all three loops, as 0 to 4, 5 to 10 and 11 to 14, so the ticks
        // after each update continue from the ants already drawn.
        int phase = 0;
        for (; phase < 5; ++phase)
            ASSERT_TRUE(n.nav.drawSelectionOutline(phase, 0, 0, false));
        // An update of part of the canvas repaints the overlay there only.
        n.view.updateRect(TRect(30, 40, 50, 60));
        for (; phase < 11; ++phase)
            ASSERT_TRUE(n.nav.drawSelectionOutline(phase, 0, 0, false));
        // A whole update after the guide moved and the selection lost its
        // top: where the old ants were, the overlay now holds other marks.
        doc.guides()[0].pos = 100.0;
        for (int y = 20; y < 45; ++y)
            for (int x = 0; x < 240; ++x)
                sel.mask.setPixel(x, y, 0);
        sel.rebuildAll();
        sel.outline.reset(&sel.mask);
        n.view.updateView();
        for (; phase < 15; ++phase)
            ASSERT_TRUE(n.nav.drawSelectionOutline(phase, 0, 0, false));
        // A copy is needed because the whole redraw below writes into the same screen image.
        CImage32 ticked;
        ASSERT_TRUE(ticked.copyFrom(n.view.screenImage()));
        // The loop left phase at 15, so phase - 1 repeats the last tick's 14; another phase would
        // shift the dashes and make the images differ.
        ASSERT_TRUE(n.nav.drawSelectionOutline(phase - 1, 0, 0, true));
        const CImage32& whole = n.view.screenImage();
        int differing = 0, ants = 0;
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x) {
                const uint32_t p = whole.getPixel(x, y);
                differing += ticked.getPixel(x, y) != p;
                // Counts pure white and black pixels, since two images without ants would also
                // match.
                ants += p == 0xFFFFFFFFu || p == 0xFF000000u;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(ants, 100) << "the ants were drawn";
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
