/*
 * Checks the mapping between document points and screen points, and the zoom, rotation, scroll and
 * reduction-level rules that feed it. A point goes through in a fixed order: it is taken relative
 * to the document centre, zoomed, scrolled, turned, mirrored in x and placed about the view
 * centre. Most tests drive one transform whose sizes are set by hand, while the last reaches the
 * sizes and zoom steps through a real view and document. State carries over within a test, so
 * steps reset zoom, scroll or rotation before relying on them.
 */
#include "canvas/view_transform.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_view.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

constexpr double kHalfTurn = 3.141592653589793;

// A 400 by 300 document in an 800 by 600 view.
struct ViewTransform : ::testing::Test {
    // With no view behind it, the transform takes its sizes from the two setters below.
    CViewTransform t{nullptr};
    void SetUp() override
    {
        t.setDocumentSize(400, 300);
        t.setViewSize(800, 600);
    }
};

} // namespace

TEST_F(ViewTransform, NewTransformPutsTheDocumentCentreAtTheViewCentre)
{
    EXPECT_FALSE(t.isTransformed());
    EXPECT_EQ(t.zoom(), 1.0);
    double sx = 0, sy = 0;
    t.canvasToScreen(200, 150, sx, sy);
    EXPECT_EQ(sx, 400);
    EXPECT_EQ(sy, 300);
    // At zoom 1 the document corner lies half a document from the view centre: 400 - 200 = 200 and
    // 300 - 150 = 150.
    t.canvasToScreenFast(0, 0, sx, sy);
    EXPECT_EQ(sx, 200);
    EXPECT_EQ(sy, 150);
}

TEST_F(ViewTransform, ZoomStaysOnOrBetweenTheSteps)
{
    t.setZoom(1000);
    EXPECT_EQ(t.zoom(), 64);
    t.setZoom(0.001);
    EXPECT_EQ(t.zoom(), 0.015625);
    // A zoom between two steps is kept as it is; only the ends of the range clamp, and NaN ends at
    // the lowest step.
    t.setZoom(0.7);
    EXPECT_EQ(t.zoom(), 0.7);
    t.setZoom(std::nan(""));
    EXPECT_EQ(t.zoom(), 0.015625);

    struct Case {
        double from, in, out;
    };
    // 0.7 is no step itself, so it moves to its neighbours, 1 and 0.665. 100 is clamped to 64
    // first, hence 48 on the way out, and the end steps stay where they are.
    const Case cases[] = {
        {64, 64, 48}, {0.015625, 0.02078125, 0.015625}, {0.7, 1, 0.665}, {1, 1.5, 0.665},
        {0.5, 0.665, 0.3325}, {100, 64, 48},
    };
    for (const Case& c : cases) {
        t.setZoom(c.from);
        t.stepZoomIn();
        EXPECT_EQ(t.zoom(), c.in) << c.from;
        t.setZoom(c.from);
        t.stepZoomOut();
        EXPECT_EQ(t.zoom(), c.out) << c.from;
    }

    int index = -1;
    bool exact = true;
    EXPECT_EQ(t.findZoomStep(0.001, index, exact), 0.015625);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(exact);
    EXPECT_EQ(t.findZoomStep(3, index, exact), 3);
    EXPECT_TRUE(exact);
    EXPECT_EQ(t.zoomStep(index), 3);
    // An index outside the table gives the nearest end step.
    EXPECT_EQ(t.zoomStep(-5), 0.015625);
    EXPECT_EQ(t.zoomStep(1000), 64);

    const std::vector<double> own{0.5, 2};
    t.setZoomSteps(&own);
    t.setZoom(10);
    EXPECT_EQ(t.zoom(), 2);
    t.stepZoomOut();
    EXPECT_EQ(t.zoom(), 0.5);
}

TEST_F(ViewTransform, RotationWrapsIntoOneTurn)
{
    const double T = CViewTransform::kTwoPi;
    struct Case {
        double in, stored;
    };
    // Both ends of the range can be stored: one full turn stays a full turn, while two full turns
    // become 0.
    const Case cases[] = {{-kHalfTurn / 2, 3 * kHalfTurn / 2}, {T, T}, {-T, T}, {2 * T, 0}, {-0.5, T - 0.5},
                          {7.0, 7.0 - T}, {0, 0}};
    for (const Case& c : cases) {
        t.setRotation(c.in);
        EXPECT_NEAR(t.rotation(), c.stored, 1e-12) << c.in;
        EXPECT_GE(t.rotation(), 0);
        EXPECT_LE(t.rotation(), T);
    }
    t.setRotation(3 * kHalfTurn / 2);
    // 270 degrees plus 180 is 450, which wraps to 90.
    t.rotateBy(kHalfTurn);
    EXPECT_NEAR(t.rotation(), kHalfTurn / 2, 1e-12);
    EXPECT_TRUE(t.isTransformed());
}

TEST_F(ViewTransform, SnapAndScreenScroll)
{
    t.setZoom(0.5);
    t.setScroll(-3.7, 2.9);
    // At zoom 0.5 the fraction is dropped towards zero, so -3.7 becomes -3 and not -4. At zoom 1
    // the scroll keeps its fraction.
    t.snapScroll();
    EXPECT_EQ(t.scrollX(), -3);
    EXPECT_EQ(t.scrollY(), 2);
    t.setZoom(1);
    t.setScroll(-3.7, 2.9);
    t.snapScroll();
    EXPECT_EQ(t.scrollX(), -3.7);

    t.setScroll(0, 0);
    t.setRotation(kHalfTurn / 2);
    // Scroll is applied before the rotation, so a screen drag has to be turned back into the
    // document's axes: at a quarter turn, 10 to the right becomes 10 in y.
    t.scrollByScreen(10, 0);
    EXPECT_NEAR(t.scrollX(), 0, 1e-12);
    EXPECT_NEAR(t.scrollY(), 10, 1e-12);

    t.setScroll(0, 0);
    t.setRotation(0);
    t.setMirrored(true);
    EXPECT_TRUE(t.isMirrored());
    t.scrollByScreen(10, 0);
    EXPECT_EQ(t.scrollX(), -10);
    EXPECT_EQ(t.scrollY(), 0);
}

// Over every zoom step, four rotations and both mirrors: the mappings are
// inverse to each other, a screen drag moves the content with the pointer,
// and the direction of the mapping is the one the formula states.
TEST_F(ViewTransform, MappingsAgreeUnderZoomRotationAndMirror)
{
    const double rotations[] = {0, 30 * kHalfTurn / 180, kHalfTurn / 2, 200 * kHalfTurn / 180};
    const double points[][2] = {{0, 0}, {399.5, 12.25}, {-50, 700}, {200, 150}};
    for (int k = 0; k < t.zoomStepCount(); ++k)
        for (double a : rotations)
            for (bool mirror : {false, true}) {
                t.setZoom(t.zoomStep(k));
                t.setRotation(a);
                t.setMirrored(mirror);
                t.setScroll(13.5, -7.25);
                const double z = t.zoom();
                for (const auto& p : points) {
                    double sx, sy, x, y;
                    t.canvasToScreen(p[0], p[1], sx, sy);
                    t.screenToCanvas(sx, sy, x, y);
                    // The round trip is measured in document pixels, so at zoom 1/64 half a pixel
                    // here is under a hundredth of a screen pixel.
                    EXPECT_NEAR(x, p[0], 0.5) << z << " " << a << " " << mirror;
                    EXPECT_NEAR(y, p[1], 0.5);

                    // The formula, written out: v = (p - D/2) z + scroll,
                    // w = R(-a) v, screen = (mirror w.x, w.y) + V/2.
                    const double vx = (p[0] - 200) * z + 13.5, vy = (p[1] - 150) * z - 7.25;
                    const double wx = vx * std::cos(-a) - vy * std::sin(-a);
                    const double wy = vx * std::sin(-a) + vy * std::cos(-a);
                    // The mirror negates x after the rotation and before the view centre is added.
                    // The tolerance grows with the distance, since at zoom 64 these offsets run to
                    // tens of thousands.
                    EXPECT_NEAR(sx, (mirror ? -wx : wx) + 400, 1e-6 * (1 + std::abs(wx)));
                    EXPECT_NEAR(sy, wy + 300, 1e-6 * (1 + std::abs(wy)));

                    // A drag by (dx, dy) on screen carries the point along.
                    t.scrollByScreen(17, -9);
                    double sx2, sy2;
                    t.canvasToScreen(p[0], p[1], sx2, sy2);
                    EXPECT_NEAR(sx2, sx + 17, 1e-6 * (1 + std::abs(sx)));
                    EXPECT_NEAR(sy2, sy - 9, 1e-6 * (1 + std::abs(sy)));
                    // Undoes the drag, because the expected values for the next point assume this
                    // scroll.
                    t.setScroll(13.5, -7.25);
                }
                // The fast mapping is compared only without rotation and mirror, and there it must
                // agree exactly.
                if (a == 0 && !mirror) {
                    double fx, fy, gx, gy;
                    t.canvasToScreenFast(37, 41, fx, fy);
                    t.canvasToScreen(37, 41, gx, gy);
                    EXPECT_EQ(fx, gx);
                    EXPECT_EQ(fy, gy);
                }
            }
}

TEST_F(ViewTransform, CopyAndScaleOffset)
{
    CViewTransform other(nullptr);
    other.setZoom(2);
    other.setRotation(1);
    other.setMirrored(true);
    other.setScroll(5, 6);
    t.copyFrom(other);
    EXPECT_EQ(t.zoom(), 2);
    EXPECT_EQ(t.rotation(), 1);
    EXPECT_TRUE(t.isMirrored());
    EXPECT_EQ(t.scrollX(), 5);
    // The sizes are the transform's own.
    EXPECT_EQ(t.halfDocumentWidth(), 200);

    double x, y;
    t.scaleOffset(0, 0, 10, -3, x, y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, -6);
    // The negative -4 shifts the scaled offset, 20 - 4 = 16, while the positive 3 leaves y at -6.
    t.scaleOffset(-4, 3, 10, -3, x, y);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, -6);
}

TEST(MipLevel, ZoomToLevelScaleAndResidual)
{
    struct Case {
        double zoom;
        int level;
        double scale, residual;
    };
    // The level is the deepest halving whose scale is still at least the zoom, and the residual is
    // zoom / scale. For 0.3325, 0.5 is large enough and 0.25 is not, so level 1 leaves 0.665. From
    // 1/1024 down, zero included, the level is -1 with scale and residual 1.
    const Case cases[] = {
        {64, 0, 1, 64},
        {0.665, 0, 1, 0.665},
        {0.5, 1, 0.5, 1},
        {0.3325, 1, 0.5, 0.665},
        {0.25, 2, 0.25, 1},
        {0.16625, 2, 0.25, 0.665},
        {0.015625, 6, 0.015625, 1},
        {0.00098, 9, 1.0 / 512, 0.00098 * 512},
        {0.0009765625, -1, 1, 1},
        {0, -1, 1, 1},
    };
    for (const Case& c : cases) {
        const TMipLevel m(c.zoom);
        EXPECT_EQ(m.level, c.level) << c.zoom;
        EXPECT_EQ(m.scale, c.scale) << c.zoom;
        EXPECT_DOUBLE_EQ(m.residualZoom, c.residual) << c.zoom;
    }
    CViewTransform t(nullptr);
    t.setZoom(0.3);
    EXPECT_EQ(TMipLevel(t).level, 1);
}

// A view's transform reads the sizes and the zoom steps through its view.
TEST(ViewTransformOfAView, ReadsTheDocumentViewAndSettings)
{
    // Declared before the document and the view, which hold pointers down this chain, so that it
    // is destroyed last.
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    doc.setSize(300, 200);
    CCanvasView view(&doc);
    view.resize(640, 480);
    CViewTransform& t = *view.transform();
    double sx = 0, sy = 0;
    t.canvasToScreen(150, 100, sx, sy);
    EXPECT_EQ(sx, 320);
    EXPECT_EQ(sy, 240);
    // Changed after the view was made, yet the next setZoom clamps to the new top step, 4.
    parts.canvasSettings.zoomSteps = {0.25, 4};
    t.setZoom(100);
    EXPECT_EQ(t.zoom(), 4);
    doc.setSize(100, 100);
    t.setZoom(1);
    t.canvasToScreenFast(50, 50, sx, sy);
    // The new document size counts at once: with the old width of 300, x = 50 would land at 320 -
    // 100 = 220.
    EXPECT_EQ(sx, 320);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
