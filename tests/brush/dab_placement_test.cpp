#include "brush/dab_placement.h"

#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/dab_renderers.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_engine.h"
#include "core/numeric.h"
#include "image/dirty_grid.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

struct TPoint3 {
    double x, y, pressure;
};

// A straight, unsmoothed stroke through the points, drawn with the brush.
void makeStroke(CPenStroke& stroke, CBrushInfo& brush, const std::vector<TPoint3>& points,
                bool curved = false)
{
    stroke.clear();
    stroke.setWindowSize(0);
    stroke.setCurved(curved);
    stroke.setBrush(&brush);
    int time = 0;
    for (const TPoint3& p : points) {
        TPenSample s;
        s.set(p.x, p.y, p.pressure, 1.0, time += 8);
        stroke.addSample(s);
    }
}

// The fixture places dabs of brush stroke 0 over whole strokes without
// rendering them.
class DabPlacement : public ::testing::Test {
protected:
    CBrushInfo brush;
    CPenStroke stroke;
    TDabColor colours;
    CStrokeEngine engine;
    CDirtyGrid cells{1024, 1024};

    // curR is the dial size: the dab radius at full pressure is half of it.
    void useKind(int kind, double curR)
    {
        brush.setKind(kind);
        brush.setRadius(curR, true);
        colours.radius = curR;
        engine.setKind(kind);
    }

    std::vector<TStrokeDab> place(const std::vector<TPoint3>& points, int brushStroke = 0)
    {
        makeStroke(stroke, brush, points);
        std::vector<TStrokeDab> dabs;
        EXPECT_TRUE(engine.collectStrokeDabs(dabs, stroke, colours, cells, brushStroke));
        return dabs;
    }
};

double gap(const TStrokeDab& a, const TStrokeDab& b) { return std::hypot(b.x - a.x, b.y - a.y); }

} // namespace

// Spacing along a 100-pixel line: the step is a fraction of the radius and a
// dab falls at the first evaluation at or past the due distance.
TEST_F(DabPlacement, SpacingFollowsTheRadius)
{
    struct TCase {
        int kind;
        double curR;
        double radius;
        double minGap, maxGap; // between consecutive dabs
    } cases[] = {
        // Step 1 px (10 % of the radius), due at 1 px: a dab every step.
        {kBrushKindPen, 20.0, 10.0, 1.0 - 1e-9, 1.0 + 1e-9},
        // Step 0.4 px (2 %), due at 2 px: every fifth step.
        {kBrushKindPen, 40.0, 20.0, 2.0 - 1e-9, 2.0 + 1e-9},
        // Step 0.005 px, due at 0.05 px.
        {kBrushKindDotPen, 20.0, 0.5, 0.05 - 1e-9, 0.05 + 1e-9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.curR);
        useKind(c.kind, c.curR);
        const std::vector<TStrokeDab> dabs = place({{0, 0, 1}, {100, 0, 1}});
        ASSERT_GE(dabs.size(), 40u);
        EXPECT_DOUBLE_EQ(dabs[0].x, 0.0);
        EXPECT_EQ(dabs[0].first, 1);
        EXPECT_EQ(dabs[1].first, 0);
        for (size_t k = 1; k < dabs.size(); ++k) {
            EXPECT_DOUBLE_EQ(dabs[k].radius, c.radius);
            EXPECT_EQ(dabs[k].sequence, int(k));
            EXPECT_DOUBLE_EQ(dabs[k].prevX, dabs[k - 1].x);
            const double g = gap(dabs[k - 1], dabs[k]);
            ASSERT_GE(g, c.minGap) << "dab " << k;
            ASSERT_LE(g, c.maxGap) << "dab " << k;
            EXPECT_NEAR(dabs[k].distance, g, 1e-9);
        }
        EXPECT_LT(dabs.back().x, 100.0);
        EXPECT_GT(dabs.back().x, 100.0 - c.maxGap - 1e-6);
    }
}

TEST_F(DabPlacement, RadiusLimits)
{
    struct TCase {
        double curR;
        bool antiAlias;
        double radius;
    } cases[] = {
        {0.6, false, 0.5}, // 0.3 is raised to 0.5 without anti-aliasing
        {0.6, true, 0.3},
        {0.1, true, 0.1}, // 0.05 is raised to 0.1
        {0.1, false, 0.5},
    };
    for (const TCase& c : cases) {
        useKind(kBrushKindPen, c.curR);
        colours.radius = c.curR;
        colours.antiAlias = c.antiAlias;
        const std::vector<TStrokeDab> dabs = place({{0, 0, 1}, {3, 0, 1}});
        ASSERT_FALSE(dabs.empty());
        EXPECT_DOUBLE_EQ(dabs[0].radius, c.radius) << c.curR << " " << c.antiAlias;
    }
    // Soft dabs are boosted by the engine's factor.
    useKind(kBrushKindAirbrush, 20.0);
    const std::vector<TStrokeDab> air = place({{0, 0, 1}, {3, 0, 1}});
    ASSERT_FALSE(air.empty());
    EXPECT_DOUBLE_EQ(air[0].radius, 15.0);
}

// Pressure rising along the stroke goes through the colours' exponent, the
// brush's control, the size inputs with the minimum ratio and the opacity.
TEST_F(DabPlacement, PressureCurves)
{
    useKind(kBrushKindPen, 20.0);
    brush.alpha = 0.8;
    brush.control = 2.0;
    brush.minR = 0.25;
    colours.pressureExponent = 0.5;
    const std::vector<TStrokeDab> dabs = place({{0, 0, 0}, {100, 0, 1}});
    ASSERT_GT(dabs.size(), 20u);
    for (const TStrokeDab& d : dabs) {
        const double raw = d.x / 100.0;
        const double p2 = std::pow(std::pow(raw, 0.5), 2.0);
        EXPECT_NEAR(d.pressure, p2, 1e-9);
        EXPECT_NEAR(d.radius, std::max(0.1, 0.5 * 20.0 * (0.25 + 0.75 * p2)), 1e-9);
        EXPECT_NEAR(d.pressureOpacity, p2, 1e-9);
        EXPECT_NEAR(d.opacity, 0.8 * p2, 1e-9);
    }

    // Size without pressure: the radius stays put and the opacity follows
    // only while its pressure input is on.
    brush.unified.stroke[0].uSizeControl.setEnabled(kInputPressure, false);
    brush.unified.stroke[0].uOpacityControl.setEnabled(kInputPressure, false);
    for (const TStrokeDab& d : place({{0, 0, 0.2}, {50, 0, 0.9}})) {
        EXPECT_DOUBLE_EQ(d.radius, 10.0);
        EXPECT_DOUBLE_EQ(d.opacity, 0.8);
        EXPECT_DOUBLE_EQ(d.pressureOpacity, 1.0);
    }
}

// Image tips that turn along the path wait until the pen is more than
// max(size / 10, 2) pixels from the start point.
TEST_F(DabPlacement, DirectionWait)
{
    useKind(kBrushKindBitmap, 10.0); // rotate along on
    std::vector<TStrokeDab> dabs = place({{0, 0, 1}, {40, 0, 1}});
    ASSERT_FALSE(dabs.empty());
    EXPECT_GT(dabs[0].x, 2.0);
    EXPECT_LE(dabs[0].x, 2.2 + 1e-9);
    EXPECT_TRUE(engine.directionReached(0));

    useKind(kBrushKindBitmap, 60.0);
    dabs = place({{0, 0, 1}, {40, 0, 1}});
    ASSERT_FALSE(dabs.empty());
    EXPECT_GT(dabs[0].x, 6.0);

    engine.setDirectionWaitEnabled(0);
    dabs = place({{0, 0, 1}, {40, 0, 1}});
    ASSERT_FALSE(dabs.empty());
    EXPECT_DOUBLE_EQ(dabs[0].x, 0.0);

    // Without rotation along the path there is nothing to wait for.
    engine.setDirectionWaitEnabled(1);
    brush.options.value[1] = 0;
    dabs = place({{0, 0, 1}, {40, 0, 1}});
    ASSERT_FALSE(dabs.empty());
    EXPECT_DOUBLE_EQ(dabs[0].x, 0.0);
}

// A segment starting before the first sample: a kind that waits for the
// direction skips to position 0 in steps of 1, the pen places at the
// clamped first sample.
TEST_F(DabPlacement, NegativeStart)
{
    useKind(kBrushKindPen, 20.0);
    makeStroke(stroke, brush, {{5, 5, 1}, {30, 5, 1}});
    std::vector<TStrokeDab> dabs;
    ASSERT_TRUE(engine.beginSegment(stroke, colours, -3, 2, cells));
    ASSERT_TRUE(engine.placeDabs(stroke, colours, -3, 2, dabs, 0));
    ASSERT_FALSE(dabs.empty());
    EXPECT_EQ(dabs[0].sampleIndex, -3);
    EXPECT_DOUBLE_EQ(dabs[0].x, 5.0);

    // Positions between -1 and 0 stay on sample 0: no dab lands before the
    // start of the stroke.
    dabs.clear();
    ASSERT_TRUE(engine.beginSegment(stroke, colours, -1, 2, cells));
    ASSERT_TRUE(engine.placeDabs(stroke, colours, -1, 2, dabs, 0));
    ASSERT_FALSE(dabs.empty());
    for (const TStrokeDab& d : dabs)
        EXPECT_GE(d.x, 5.0);

    useKind(kBrushKindBitmap, 10.0);
    dabs.clear();
    ASSERT_TRUE(engine.beginSegment(stroke, colours, -3, 2, cells)); // -3 < 2: a new stroke
    ASSERT_TRUE(engine.placeDabs(stroke, colours, -3, 2, dabs, 0));
    ASSERT_FALSE(dabs.empty());
    EXPECT_GE(dabs[0].sampleIndex, 0);
}

// A pause of the pen gives a segment of no length; it is skipped from its
// start, so the next segment is walked from its own start and the stroke
// keeps its spacing.
TEST_F(DabPlacement, ZeroLengthSegmentKeepsSpacing)
{
    useKind(kBrushKindPen, 20.0);
    const std::vector<TStrokeDab> dabs = place({{0, 0, 1}, {10, 0, 1}, {10, 0, 1}, {110, 0, 1}});
    ASSERT_GT(dabs.size(), 100u);
    for (size_t k = 1; k < dabs.size(); ++k)
        ASSERT_LE(gap(dabs[k - 1], dabs[k]), 1.0 + 1e-6) << "dab " << k << " at " << dabs[k].x;
    // A single sample still gets its one dab.
    EXPECT_EQ(place({{7, 9, 1}}).size(), 1u);
}

// Scatter: the particles of the distance travelled since the last group are
// placed once they add up to one; the fraction carries over.
TEST_F(DabPlacement, ScatterCarry)
{
    useKind(kBrushKindScatter, 20.0);
    brush.options.value[3] = 0; // no rotation along the path, no wait
    const std::vector<TStrokeDab> dabs = place({{0, 0, 1}, {60, 0, 1}, {60, 40, 1}});
    const CBrushStroke& bs = brush.unified.stroke[0];
    ASSERT_GT(dabs.size(), 10u);
    EXPECT_GE(bs.scatterCarry, 0.0);
    EXPECT_LT(bs.scatterCarry, 1.0);
    EXPECT_NEAR(double(dabs.size()), bs.scatterTotal - bs.scatterCarry, 1e-6);
    // Groups of particles share their place on the path and their sequence
    // numbers run on.
    for (size_t k = 0; k < dabs.size(); ++k)
        EXPECT_EQ(dabs[k].sequence, int(k));

    double carry = 0.4;
    EXPECT_EQ(scatterCount(0.5, carry), 0);
    EXPECT_DOUBLE_EQ(carry, 0.4);
    EXPECT_EQ(scatterCount(2.7, carry), 3);
    EXPECT_NEAR(carry, 0.1, 1e-12);
    EXPECT_EQ(scatterCount(std::nan(""), carry), 0);
}

// A scatter amount far outside the editor's range cannot make one step
// place an unbounded number of particles.
TEST_F(DabPlacement, ScatterIsCappedPerStep)
{
    brush.resetUnified();
    useKind(kBrushKindUnified, 10.0);
    CBrushStroke& bs = brush.unified.stroke[0];
    bs.uScatterEnabled = 1;
    bs.uScatterTimes = 1e12;
    const std::vector<TStrokeDab> dabs = place({{0, 0, 1}, {2, 0, 1}});
    ASSERT_FALSE(dabs.empty());
    size_t run = 1, longest = 1;
    for (size_t k = 1; k < dabs.size(); ++k) {
        // One step's particles share their place on the path (each is
        // scattered from it on its own).
        const bool samePlace = dabs[k].sampleIndex == dabs[k - 1].sampleIndex
                               && dabs[k].fraction == dabs[k - 1].fraction;
        run = samePlace ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    EXPECT_EQ(longest, size_t(kMaxScatterDabsPerStep));
    EXPECT_LT(bs.scatterCarry, 1.0);
}

TEST_F(DabPlacement, MinimumSpacingTable)
{
    struct TCase {
        int kind;
        double spacing;
    } cases[] = {{0, 0.1}, {1, 0.15}, {2, 0.15}, {3, 0.1}, {4, 0.1}, {7, 0.2}, {8, 0.05},
                 {10, 0.01}, {13, 0.02}, {15, 0.1}, {17, 0.15}, {20, 0.05}, {25, 0.1}};
    for (const TCase& c : cases) {
        engine.setKind(c.kind);
        EXPECT_DOUBLE_EQ(engine.minDabSpacing(brush, 0), c.spacing) << c.kind;
    }
    brush.unified.stroke[0].tips[0].uSoftEdge = 1;
    engine.setKind(kBrushKindEraser);
    EXPECT_DOUBLE_EQ(engine.minDabSpacing(brush, 0), 0.15);
    brush.setKind(kBrushKindBitmap);
    brush.options.value[0] = 30;
    engine.setKind(kBrushKindBitmap);
    EXPECT_DOUBLE_EQ(engine.minDabSpacing(brush, 0), 0.6);
    engine.setKind(kBrushKindUnified);
    CBrushStroke& bs = brush.unified.stroke[1];
    bs.setInterval(0.25);
    EXPECT_DOUBLE_EQ(engine.minDabSpacing(brush, 1), 0.5);
    bs.uScatterEnabled = 1;
    EXPECT_DOUBLE_EQ(engine.minDabSpacing(brush, 1), 0.02);
    bs.uDraw = CBrushStroke::kDrawRoller;
    EXPECT_DOUBLE_EQ(engine.minDabSpacing(brush, 1), 0.1);
}

// A spacing of 0 (an option value below its range) must still move on.
TEST_F(DabPlacement, ZeroSpacingTerminates)
{
    useKind(kBrushKindBitmap, 10.0);
    brush.options.value[0] = 0;
    brush.options.value[1] = 0;
    EXPECT_GT(engine.stepLength(brush, 5.0, 100.0, 0.0, 0), 0.0);
    const std::vector<TStrokeDab> dabs = place({{0, 0, 1}, {5, 0, 1}});
    EXPECT_GT(dabs.size(), 10u);
}

// Symmetry: copies follow copy 0 in blocks, keep the sequence numbers, and
// are the ruler's images of copy 0.
TEST_F(DabPlacement, SymmetryCopies)
{
    useKind(kBrushKindPen, 20.0);
    CSymmetryRuler ruler;
    ruler.setMode(CSymmetryRuler::kRotational);
    ruler.sectorCount = 3;
    engine.setSymmetry(ruler);
    engine.setCanvasInfo(200, 200, 600, 0.0, 1.0);
    makeStroke(stroke, brush, {{120, 100, 1}, {127, 100, 1}});
    ASSERT_TRUE(engine.beginSegment(stroke, colours, 0, 2, cells));
    std::vector<TStrokeDab> dabs;
    ASSERT_TRUE(engine.placeDabs(stroke, colours, 0, 2, dabs, 0));
    ASSERT_EQ(dabs.size() % 3, 0u);
    const size_t n = dabs.size() / 3;
    ASSERT_GE(n, 5u);
    EXPECT_EQ(engine.strokeDabs(0).size(), dabs.size());
    for (size_t c = 0; c < 3; ++c)
        for (size_t j = 0; j < n; ++j) {
            const TStrokeDab& d = dabs[c * n + j];
            const TStrokeDab& o = dabs[j];
            EXPECT_EQ(d.copy, int(c));
            EXPECT_EQ(d.sequence, o.sequence);
            const double a = c * 2.0 * M_PI / 3.0;
            const double dx = o.x - 100.0, dy = o.y - 100.0;
            EXPECT_NEAR(d.x, 100.0 + dx * std::cos(a) - dy * std::sin(a), 1e-9);
            EXPECT_NEAR(d.y, 100.0 + dx * std::sin(a) + dy * std::cos(a), 1e-9);
        }
}

// The grid ruler places its cells by the stroke's start in document
// coordinates, so a layer offset moves the copies with the layer and
// nothing else.
TEST_F(DabPlacement, GridCopiesIgnoreTheLayerOffset)
{
    useKind(kBrushKindPen, 20.0);
    CSymmetryRuler ruler;
    ruler.setMode(CSymmetryRuler::kGrid);
    ruler.setGridCounts(2, 2);
    engine.setSymmetry(ruler);
    engine.setCanvasInfo(200, 200, 600, 0.0, 1.0);

    makeStroke(stroke, brush, {{110, 110, 1}, {114, 110, 1}});
    std::vector<TStrokeDab> plain;
    ASSERT_TRUE(engine.collectStrokeDabs(plain, stroke, colours, cells, 0));

    engine.setLayerOffset(30, 40);
    makeStroke(stroke, brush, {{80, 70, 1}, {84, 70, 1}});
    std::vector<TStrokeDab> moved;
    ASSERT_TRUE(engine.collectStrokeDabs(moved, stroke, colours, cells, 0));

    ASSERT_EQ(plain.size(), moved.size());
    ASSERT_EQ(plain.size() % 16, 0u);
    for (size_t k = 0; k < plain.size(); ++k) {
        EXPECT_NEAR(moved[k].x + 30, plain[k].x, 1e-9) << k;
        EXPECT_NEAR(moved[k].y + 40, plain[k].y, 1e-9) << k;
    }
}

// Shape strokes restart the steps at every sample.
TEST_F(DabPlacement, SampleAlignedSteps)
{
    useKind(kBrushKindPen, 20.0);
    makeStroke(stroke, brush, {{0, 0, 1}, {10.5, 0, 1}, {21, 0, 1}});
    static std::vector<TStrokeDab> seen;
    seen.clear();
    engine.setDabRendererOverride([](CStrokeEngine&, TStrokeDab& dab, uint8_t& drew) {
        seen.push_back(dab);
        dab.uniteBounds();
        drew = 1;
    });
    TRect dirty;
    ASSERT_TRUE(engine.drawSegmentFlagged(stroke, colours, 0, 3, dirty, cells));
    EXPECT_EQ(engine.sampleAligned(), 0);
    EXPECT_FALSE(dirty.isNull());
    int checked = 0;
    bool firstOfSegment = true;
    for (const TStrokeDab& d : seen) {
        if (d.sampleIndex != 1)
            continue;
        if (firstOfSegment) {
            firstOfSegment = false;
            continue;
        }
        const double k = d.x - 10.5;
        EXPECT_NEAR(k, std::round(k), 1e-6) << d.x;
        ++checked;
    }
    EXPECT_GT(checked, 5);

    // Without the flag the steps run on from the previous segment.
    seen.clear();
    TRect region;
    ASSERT_TRUE(engine.drawFromStart(stroke, colours, 3, region, cells));
    bool offGrid = false;
    for (const TStrokeDab& d : seen)
        if (d.sampleIndex == 1 && std::fabs(d.x - 10.5 - std::round(d.x - 10.5)) > 1e-3)
            offGrid = true;
    EXPECT_TRUE(offGrid);
}

// The tip-index rules of a stroke with several tips: reflect walks back and
// forth, pad stays on the last, descend runs the other way, and the random
// rule follows the tips' weights and repeats for the same seed.
TEST(TipIndexForDab, FollowsTheStrokesRuleOrderAndWeights)
{
    CBrushStroke s;
    s.tips.resize(3);
    auto run = [&](int rule, int order, int count) {
        s.uTipIndex = rule;
        s.uTipOrder = order;
        std::vector<int> out;
        for (int a = 0; a < count; ++a)
            out.push_back(tipIndexForDab(a, 0.5, 0.5, 7, s));
        return out;
    };
    EXPECT_EQ(run(CBrushStroke::kTipReflect, 0, 8), (std::vector<int>{0, 1, 2, 1, 0, 1, 2, 1}));
    EXPECT_EQ(run(CBrushStroke::kTipPad, 0, 5), (std::vector<int>{0, 1, 2, 2, 2}));
    EXPECT_EQ(run(CBrushStroke::kTipRepeat, CBrushStroke::kTipDescend, 6),
              (std::vector<int>{2, 1, 0, 2, 1, 0}));
    s.tips[0].uWeight = 1;
    s.tips[1].uWeight = 0;
    s.tips[2].uWeight = 3;
    const std::vector<int> random = run(CBrushStroke::kTipRandom, 0, 400);
    int counts[3] = {0, 0, 0};
    for (int k : random)
        ++counts[k];
    EXPECT_EQ(counts[1], 0) << "a tip of weight 0 is never chosen";
    EXPECT_GT(counts[2], counts[0]) << "the heavier tip comes up more often";
    EXPECT_EQ(run(CBrushStroke::kTipRandom, 0, 400), random) << "the same seed repeats";
}

// A unified stroke's dabs take their tip, size, turn, random values and
// scatter when they are placed: a scattered particle's diameter is its
// particle size scaled by the tip's size, it lands off the path within the
// spread, and the tip's turn applies against the y-down canvas.
TEST_F(DabPlacement, UnifiedDabsTakeTheirJitterWhenPlaced)
{
    brush.resetUnified();
    useKind(kBrushKindUnified, 40.0);
    CBrushStroke& bs = brush.unified.stroke[0];
    CBrushTip& tip = bs.tips[0];
    tip.uMul = 50;
    tip.uRotAlong = 0;
    tip.uRotDeg = 30.0;
    tip.uRotRandomPer = 0.0;
    std::vector<TStrokeDab> dabs = place({{0, 100, 1}, {200, 100, 1}});
    ASSERT_GT(dabs.size(), 10u);
    bool jittered = false;
    for (const TStrokeDab& d : dabs) {
        EXPECT_DOUBLE_EQ(d.diameter, 2.0 * d.radius * 0.5);
        EXPECT_NEAR(d.angle, -30.0 * kPi / 180.0, 1e-12);
        EXPECT_DOUBLE_EQ(d.y, 100.0) << "no scatter, no spread";
        for (double v : d.random) {
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
            jittered = jittered || v != 0.0;
        }
    }
    EXPECT_TRUE(jittered) << "the tip's colour and alpha jitter read these";

    bs.uScatterEnabled = 1;
    bs.uScatterSizePer = 100.0;
    bs.uScatterRandomPer = 0.0;
    bs.uScatterSpread = 1.0;
    dabs = place({{0, 100, 1}, {200, 100, 1}});
    ASSERT_GT(dabs.size(), 10u);
    double furthest = 0.0;
    for (const TStrokeDab& d : dabs) {
        EXPECT_DOUBLE_EQ(d.diameter, 2.0 * d.radius * 0.5);
        const double off = std::fabs(d.y - 100.0);
        EXPECT_LE(off, d.radius + 1e-9);
        furthest = std::max(furthest, off);
    }
    EXPECT_GT(furthest, 1.0) << "particles spread off the path";
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
