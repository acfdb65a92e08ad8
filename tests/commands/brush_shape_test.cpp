// "Brush (Shape)": the samples a point list becomes (taper, coinciding
// ends), one exact record on each depth it strokes, and what it refuses
// without a record.
#include "edit_command_fixture.h"

#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/command_frame.h"
#include "commands/brush_shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vemo::test {
namespace {

TEST(BrushShapeTest, TaperRampsThePressureAtBothEnds)
{
    std::vector<TPointD> points;
    for (int i = 0; i < 10; ++i)
        points.push_back(TPointD(10.0 * i, 5.0));
    // The two ramps are not mirror images. The start climbs by 0.25 up to full pressure at the
    // fifth point, while the end drops from 1 straight to 0.5: point 3 has 0.75, but point 6,
    // equally far from its end, has 1.
    const double expected[] = {0, 0.25, 0.5, 0.75, 1, 1, 1, 0.5, 0.25, 0};
    const std::vector<TPenSample> tapered = shapeBrushSamples(points, true, false);
    ASSERT_EQ(tapered.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(tapered[i].pressure, expected[i]) << "point " << i;
        // Taper changes the pressure and leaves the points where they were, one sample to a point.
        EXPECT_EQ(tapered[i].x, points[i].x);
    }
    for (const TPenSample& s : shapeBrushSamples(points, false, false))
        EXPECT_EQ(s.pressure, 1.0);
}

TEST(BrushShapeTest, ShortListsGiveTheirOwnPoints)
{
    // A single point gives no samples at all, whereas the same point given twice gives one. That
    // is how a caller asks for a dot, and why a lone point is refused as a stroke further down.
    const struct {
        std::vector<TPointD> points;
        size_t samples;
    } rows[] = {
        {{TPointD(3, 4)}, 0},
        {{TPointD(3, 4), TPointD(3, 4)}, 1},
        {{TPointD(3, 4), TPointD(9, 4)}, 2},
    };
    for (const auto& r : rows) {
        const std::vector<TPenSample> s = shapeBrushSamples(r.points, true, true);
        ASSERT_EQ(s.size(), r.samples);
        // Taper is on here. Were two points ramped like a longer list, both would be ends and get
        // pressure 0.
        for (const TPenSample& one : s)
            EXPECT_EQ(one.pressure, 1.0) << "two points keep full pressure under taper";
    }
}

// Sets up what the stroke tests rely on, and must run before the stroke. The radius of 6 decides
// which pixels the tests may expect to be painted, so a change to it must be checked against their
// coordinates.
void useBrush(TCommandBench& b)
{
    CPaintState& paint = *b->paintState();
    paint.setStrokeBrush(&paint.mainBrush);
    paint.mainBrush.setRadius(6.0, true);
    paint.brushCorrection = 0;
    paint.foreColorValue = 0xFF000000u;
    b.doc.parts.toolState.setBrush();
}

// Whether the layer's pixel at (x, y) holds paint.
bool painted(CMangaLayer& layer, int x, int y)
{
    // A 32-bit pixel counts as painted by its alpha, so opaque black, the brush colour here, is
    // told apart from an empty pixel. Other kinds fall through to the 1-bit grid, so this suits
    // k32, k8 and k1 layers only.
    switch (layer.type()) {
    case k32:
        return (layer.grid32.getPixel(x, y) >> 24) != 0;
    case k8:
        return layer.grid8.getPixel(x, y) != 0;
    default:
        return layer.grid1.getPixel(x, y) != 0;
    }
}

TEST(BrushShapeTest, EachDepthRecordsOnceAndUndoesExactly)
{
    const struct {
        int kind;
        int type;
    } rows[] = {{k32, kUndoRect32}, {k8, kUndoRect8}, {k1, kUndoRect1}};
    const std::vector<TPointD> line = {TPointD(20, 100), TPointD(100, 100), TPointD(180, 100)};
    for (const auto& r : rows) {
        TCommandBench b({{r.kind, kTopLevel, kCurrent}});
        useBrush(b);
        expectRecordedAndReversible(
            b, [&] { return strokeShapeBrush(&b.controller, line, false, false) ? 1u : 0u; },
            {"Brush (Shape)", r.type}, "kind " + std::to_string(r.kind));
        CMangaLayer& layer = b.doc.layer(0);
        // Columns 60 and 140 lie midway between the given points, so they hold paint only if the
        // stroke runs on between them. Pixel (100, 130) is 30 below the line, far beyond the
        // radius.
        EXPECT_TRUE(painted(layer, 60, 100));
        EXPECT_TRUE(painted(layer, 140, 100));
        EXPECT_FALSE(painted(layer, 100, 130));
        EXPECT_FALSE(b->paintState()->stroke().count()) << "the stroke is left empty";
    }
}

TEST(BrushShapeTest, UndoGivesBackPixelsTheWorkingCopyHadNotSeen)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}});
    useBrush(b);
    // The composite is built before the green pixels are written, and that order is what leaves
    // the working copy stale.
    b->refreshCompositeCache();
    // Changed behind the working copy's back, under where the stroke goes.
    CMangaLayer& layer = b.doc.layer(0);
    // Row 98 is two pixels above the line and so under the brush. Undo has to bring back green
    // from the layer itself; a record made from the stale copy would bring back empty pixels.
    for (int x = 90; x < 110; ++x)
        layer.grid32.setPixel(x, 98, 0xFF00FF00u);
    expectRecordedAndReversible(
        b,
        [&] {
            return strokeShapeBrush(&b.controller, {TPointD(20, 100), TPointD(180, 100)}, false,
                                    false)
                       ? 1u
                       : 0u;
        },
        {"Brush (Shape)", kUndoRect32}, "a stale working copy");
}

TEST(BrushShapeTest, TwoEqualPointsDrawOneDab)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}});
    useBrush(b);
    CMangaLayer& layer = b.doc.layer(0);
    layer.setOffset(10, 20);
    ASSERT_TRUE(strokeShapeBrush(&b.controller, {TPointD(60, 70), TPointD(60, 70)}, false, false));
    // The points are in canvas pixels, so the layer's offset is taken off: (60 - 10, 70 - 20) =
    // (50, 50).
    EXPECT_TRUE(painted(layer, 50, 50)) << "canvas (60, 70) on the offset layer";
    const TRect bounds = layer.grid32.contentBounds();
    // A dab of radius 6 is about 12 pixels across. The limit of 16 leaves room for its edge, yet a
    // stroke of any real length would exceed it.
    EXPECT_LE(bounds.width, 16);
    EXPECT_LE(bounds.height, 16);
}

TEST(BrushShapeTest, RefusedStrokesRecordNothing)
{
    const std::vector<TPointD> line = {TPointD(20, 100), TPointD(180, 100)};
    const struct {
        const char* what;
        TLayerSpec layer;
        std::vector<TPointD> points;
        bool running;
    } rows[] = {
        {"hidden layer", {k32, kTopLevel, kCurrent | kHidden}, line, false},
        {"locked layer", {k32, kTopLevel, kCurrent | kLocked}, line, false},
        {"16-bit layer", {k16, kTopLevel, kCurrent}, line, false},
        {"one point", {k32, kTopLevel, kCurrent}, {TPointD(5, 5)}, false},
        {"a command running", {k32, kTopLevel, kCurrent}, line, true},
    };
    for (const auto& r : rows) {
        TCommandBench b({r.layer});
        useBrush(b);
        // Declared after the bench, so the scope ends before the controller it was given is
        // destroyed. It stays empty in the rows where no command is meant to be running.
        std::unique_ptr<CCommandRunningScope> running;
        if (r.running)
            running = std::make_unique<CCommandRunningScope>(&b.controller);
        expectRefused(
            b, [&] { return strokeShapeBrush(&b.controller, r.points, false, false) ? 1u : 0u; },
            r.what);
    }
}

} // namespace
} // namespace vemo::test
