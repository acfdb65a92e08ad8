#include "brush/stroke_engine.h"

#include "blend/pixel_color.h"
#include "brush/brush_info.h"
#include "brush/pen_stroke.h"
#include "core/parallel_for.h"
#include "core/random.h"
#include "core/ui_utils.h"
#include "image/image8.h"
#include "image/tile_rows.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// A recorded pen stream: position, pressure and time of every sample.
struct TRecordedSample {
    double x, y, pressure;
    int32_t timeMs;
};

const std::vector<TRecordedSample>& recordedStroke()
{
    // A hand-drawn curve: speeding up, a hesitation (two samples at one
    // spot), pressure rising and falling.
    static const std::vector<TRecordedSample> samples = {
        {100.0, 200.0, 0.10, 0},   {101.5, 199.0, 0.22, 8},   {104.0, 197.5, 0.35, 16},
        {108.5, 195.0, 0.48, 24},  {115.0, 191.0, 0.60, 32},  {124.0, 186.5, 0.71, 40},
        {135.0, 182.0, 0.80, 48},  {135.0, 182.0, 0.84, 56},  {148.0, 178.5, 0.88, 64},
        {163.0, 176.0, 0.90, 72},  {179.5, 175.5, 0.86, 80},  {196.0, 177.0, 0.78, 88},
        {212.0, 181.0, 0.66, 96},  {226.5, 187.0, 0.52, 104}, {238.0, 194.5, 0.37, 112},
        {246.0, 202.0, 0.21, 120}, {250.0, 207.0, 0.08, 128},
    };
    return samples;
}

void addSamples(CPenStroke& stroke, const std::vector<TRecordedSample>& samples, size_t from,
                size_t to)
{
    for (size_t i = from; i < to && i < samples.size(); ++i) {
        TPenSample s;
        s.set(samples[i].x, samples[i].y, samples[i].pressure, 1.0, samples[i].timeMs);
        stroke.addSample(s);
    }
}

// Dabs as the renderer saw them, per thread so that strokes drawn on
// several threads at once keep their own records.
thread_local std::vector<TStrokeDab> t_rendered;

void recordingRenderer(CStrokeEngine&, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    t_rendered.push_back(dab);
    drew = 1;
}

struct TRasterCall {
    int mode;
    TRect region;
};
thread_local std::vector<TRasterCall> t_rasterised;

void recordingRasteriser(CStrokeEngine&, int mode, const CBrushInfo&, const TDabColor&,
                         const TRect& region)
{
    t_rasterised.push_back({mode, region});
}

TRect unionOfRects(const std::vector<TStrokeDab>& dabs)
{
    TRect r;
    for (const TStrokeDab& d : dabs)
        r.unite(d.rect);
    return r;
}

// "" when the two lists hold the same dabs in the same order, else the
// first that differs.
std::string firstDifferentDab(const std::vector<TStrokeDab>& a, const std::vector<TStrokeDab>& b)
{
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        if (i >= a.size() || i >= b.size())
            return "dab " + std::to_string(i) + " only in one list";
        const TStrokeDab& p = a[i];
        const TStrokeDab& q = b[i];
        if (p.sampleIndex != q.sampleIndex || p.fraction != q.fraction || p.x != q.x
            || p.y != q.y || p.radius != q.radius || p.sequence != q.sequence)
            return "dab " + std::to_string(i) + ": sample " + std::to_string(p.sampleIndex) + " at "
                   + std::to_string(p.fraction) + " against sample "
                   + std::to_string(q.sampleIndex) + " at " + std::to_string(q.fraction);
    }
    return "";
}

class StrokeEngine : public ::testing::Test {
protected:
    CBrushInfo brush;
    CPenStroke stroke;
    TDabColor colours;
    CStrokeEngine engine;
    CStrokeBuffers buffers;
    CImageTile32 layer{1024, 1024};
    CImageTile32 backup{1024, 1024};

    void SetUp() override
    {
        t_rendered.clear();
        t_rasterised.clear();
        brush.setRadius(20.0, true);
        colours.radius = 20.0;
        stroke.setWindowSize(0);
        stroke.setCurved(false);
        stroke.setBrush(&brush);
        engine.setKind(kBrushKindPen);
        engine.setDabRendererOverride(&recordingRenderer);
        engine.setStrokeRasteriser(&recordingRasteriser);
        engine.setTarget(nullptr, &layer, &backup, nullptr, &buffers);
    }

    void addLine(double x0, double y0, double x1, double y1)
    {
        TPenSample s;
        s.set(x0, y0, 1.0, 1.0, 0);
        stroke.addSample(s);
        s.set(x1, y1, 1.0, 1.0, 8);
        stroke.addSample(s);
    }
};

} // namespace

// The calling order of a pen stroke: the first batch begins it, later
// batches continue it, the release redraws it from the start.
TEST_F(StrokeEngine, BeginContinueAndRestart)
{
    const std::vector<TRecordedSample>& rec = recordedStroke();
    addSamples(stroke, rec, 0, 6);
    CDirtyGrid cells(1024, 1024);
    TRect region;
    ASSERT_TRUE(engine.drawSegment(stroke, colours, 0, 5, region, cells));
    const size_t firstPart = engine.strokeDabs(0).size();
    ASSERT_GT(firstPart, 10u);
    const TStrokeDab lastOfFirst = engine.strokeDabs(0).back();
    EXPECT_FALSE(engine.firstDabPending(0));

    addSamples(stroke, rec, 6, 10);
    t_rendered.clear();
    ASSERT_TRUE(engine.drawSegment(stroke, colours, 5, 9, region, cells));
    ASSERT_FALSE(t_rendered.empty());
    // The stroke goes on: the history grows and the segment's first dab is
    // spaced from the last dab of the previous one.
    EXPECT_EQ(engine.strokeDabs(0).size(), firstPart + t_rendered.size());
    EXPECT_EQ(t_rendered.front().first, 0);
    EXPECT_EQ(t_rendered.front().sequence, int(firstPart));
    EXPECT_DOUBLE_EQ(t_rendered.front().prevX, lastOfFirst.x);
    EXPECT_DOUBLE_EQ(t_rendered.front().prevY, lastOfFirst.y);

    // Starting at 0 again begins a new stroke.
    t_rendered.clear();
    ASSERT_TRUE(engine.drawSegment(stroke, colours, 0, 9, region, cells));
    EXPECT_EQ(engine.strokeDabs(0).size(), t_rendered.size());
    EXPECT_EQ(t_rendered.front().first, 1);
    EXPECT_EQ(t_rendered.front().sequence, 0);
    EXPECT_DOUBLE_EQ(t_rendered.front().x, rec[0].x);

    // After the last segment has ended at the last sample, drawFromStart
    // still redraws from sample 0.
    addSamples(stroke, rec, 10, rec.size());
    ASSERT_TRUE(engine.drawSegment(stroke, colours, 9, stroke.count(), region, cells));
    const size_t whole = engine.strokeDabs(0).size();
    t_rendered.clear();
    ASSERT_TRUE(engine.drawFromStart(stroke, colours, stroke.count(), region, cells));
    EXPECT_EQ(t_rendered.front().first, 1);
    EXPECT_EQ(t_rendered.front().sequence, 0);
    EXPECT_EQ(engine.strokeDabs(0).size(), t_rendered.size());
    EXPECT_NEAR(double(t_rendered.size()), double(whole), 3.0);
}

TEST_F(StrokeEngine, NothingToDraw)
{
    CDirtyGrid cells(1024, 1024);
    TRect region(1, 2, 3, 4);
    // No samples.
    EXPECT_FALSE(engine.drawSegment(stroke, colours, 0, 5, region, cells));
    EXPECT_FALSE(engine.drawWholeStroke(stroke, colours, region, cells));
    std::vector<TStrokeDab> dabs;
    EXPECT_FALSE(engine.collectStrokeDabs(dabs, stroke, colours, cells, 0));
    EXPECT_EQ(region, TRect(1, 2, 3, 4));
    EXPECT_TRUE(cells.isClean());

    addLine(10, 10, 60, 10);
    // An empty range places nothing.
    EXPECT_FALSE(engine.drawSegment(stroke, colours, 1, 1, region, cells));
    EXPECT_TRUE(t_rendered.empty());
    // All three brush strokes disabled.
    brush.unified.stroke[0].setEnabled(false);
    EXPECT_FALSE(engine.drawWholeStroke(stroke, colours, region, cells));
    EXPECT_TRUE(t_rendered.empty());
    EXPECT_EQ(region, TRect(1, 2, 3, 4));
    EXPECT_TRUE(cells.isClean());
    EXPECT_TRUE(t_rasterised.empty());
    // A stroke without a brush.
    brush.unified.stroke[0].setEnabled(true);
    stroke.setBrush(nullptr);
    EXPECT_FALSE(engine.drawWholeStroke(stroke, colours, region, cells));
    stroke.setBrush(&brush);
    // Dabs that stamp nothing leave the target alone.
    engine.setDabRendererOverride([](CStrokeEngine&, TStrokeDab&, uint8_t& drew) { drew = 0; });
    EXPECT_FALSE(engine.drawWholeStroke(stroke, colours, region, cells));
    EXPECT_TRUE(t_rasterised.empty());
}

// The region is the union of what the dabs touched, the cells are the cells
// under it; both accumulate in the engine until the caller clears them.
TEST_F(StrokeEngine, DirtyRectangleAndCells)
{
    addLine(100, 50, 300, 50);
    CDirtyGrid cells(1024, 1024);
    TRect region;
    ASSERT_TRUE(engine.drawWholeStroke(stroke, colours, region, cells));
    const TRect expected = unionOfRects(t_rendered);
    EXPECT_EQ(region, expected);
    EXPECT_EQ(cells.dirtyBounds(), expected);
    for (int col = 0; col < cells.cols(); ++col)
        for (int row = 0; row < cells.rows(); ++row)
            EXPECT_EQ(cells.cell(col, row)->dirty, row == 0 && col <= 2) << col << "," << row;
    // One rasteriser call over the whole region, for the bound mode.
    ASSERT_EQ(t_rasterised.size(), 1u);
    EXPECT_EQ(t_rasterised[0].mode, int(kTarget32));
    EXPECT_EQ(t_rasterised[0].region, expected);
    EXPECT_EQ(engine.dirtyRect(), expected);
    EXPECT_EQ(engine.dirtyCells().dirtyBounds(), expected);

    // A second stroke elsewhere, with a fresh grid as the controller makes
    // one per batch: the engine's rectangle and cells hold both.
    stroke.clear();
    addLine(500, 700, 520, 700);
    CDirtyGrid cells2(1024, 1024);
    t_rendered.clear();
    ASSERT_TRUE(engine.drawWholeStroke(stroke, colours, region, cells2));
    EXPECT_EQ(region, unionOfRects(t_rendered));
    TRect both = expected;
    both.unite(region);
    EXPECT_EQ(engine.dirtyRect(), both);
    EXPECT_TRUE(engine.dirtyCells().cell(4, 5)->dirty);
    EXPECT_TRUE(engine.dirtyCells().cell(1, 0)->dirty);
}

// With the dirty-part switch on, a sparse region is rebuilt cell by cell
// (rows merged while there is one copy).
TEST_F(StrokeEngine, CellRectanglesWhenSparse)
{
    setBrushDirtyDebug(true);
    addLine(10, 10, 600, 600);
    CDirtyGrid cells(1024, 1024);
    TRect region;
    const bool drew = engine.drawWholeStroke(stroke, colours, region, cells);
    setBrushDirtyDebug(false);
    ASSERT_TRUE(drew);
    const std::vector<TRect> pieces = cells.dirtyRectList(true);
    ASSERT_GT(pieces.size(), 1u);
    ASSERT_EQ(t_rasterised.size(), pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k)
        EXPECT_EQ(t_rasterised[k].region, pieces[k]);
    EXPECT_EQ(region, cells.dirtyBounds());
}

// A rasteriser that hands the work to another depth is followed by that
// depth's, in the order 64, 32, 16, 8, 1 bits.
TEST_F(StrokeEngine, RasteriserCascade)
{
    static CImageTile8 gray(1024, 1024);
    engine.setStrokeRasteriser([](CStrokeEngine& e, int mode, const CBrushInfo& b,
                                  const TDabColor& c, const TRect& r) {
        recordingRasteriser(e, mode, b, c, r);
        if (mode == kTarget64)
            e.setTarget8(nullptr, &gray, nullptr, nullptr, e.buffers());
    });
    CImageTile64 deep(1024, 1024);
    engine.setTarget64(nullptr, &deep, nullptr, nullptr, &buffers);
    addLine(10, 10, 40, 10);
    CDirtyGrid cells(1024, 1024);
    TRect region;
    ASSERT_TRUE(engine.drawWholeStroke(stroke, colours, region, cells));
    ASSERT_EQ(t_rasterised.size(), 2u);
    EXPECT_EQ(t_rasterised[0].mode, int(kTarget64));
    EXPECT_EQ(t_rasterised[1].mode, int(kTarget8));
}

// Script dabs mark their cells in their script state; the dispatch grows
// the region by 2, always works cell by cell and flags wide regions.
TEST_F(StrokeEngine, ScriptDispatch)
{
    engine.setKind(kBrushKindScript);
    engine.setScriptInterval(5.0);
    engine.setDabRendererOverride([](CStrokeEngine& e, TStrokeDab& dab, uint8_t& drew) {
        TScriptState& s = e.scriptState(e.currentCopy());
        if (s.dirtyCells.width() != 1024)
            (void)s.dirtyCells.resize(1024, 1024, 128, true);
        dab.uniteBounds();
        s.dirtyCells.markRect(dab.rect);
        t_rendered.push_back(dab);
        drew = 1;
    });
    addLine(20, 20, 420, 20);
    CDirtyGrid cells(1024, 1024);
    TRect region;
    ASSERT_TRUE(engine.drawWholeStroke(stroke, colours, region, cells));
    ASSERT_GT(t_rendered.size(), 50u);
    // With a script interval every step of 5 pixels places a dab once the
    // pen has shown its direction.
    EXPECT_GT(t_rendered.front().x, 22.0);
    for (size_t k = 1; k < t_rendered.size(); ++k)
        EXPECT_NEAR(t_rendered[k].x - t_rendered[k - 1].x, 5.0, 1e-9);
    TRect expected = unionOfRects(t_rendered);
    expected.inflate(2, 2);
    EXPECT_EQ(region, expected);
    EXPECT_EQ(engine.scriptState(0).bigRegion, 1);
    EXPECT_TRUE(engine.scriptState(0).dirtyCells.isClean());
    EXPECT_EQ(t_rasterised.size(), cells.dirtyRectList(true).size());
    EXPECT_EQ(engine.scriptStrokeCount(), 1);
}

// Colours and texture offsets of a new stroke come from the random
// generator in a fixed order: per brush stroke the lightness factor, the
// hue factor, the stroke-colour random and the texture offset.
TEST_F(StrokeEngine, StrokeColoursFromTheSeed)
{
    CBrushStroke& s0 = brush.unified.stroke[0];
    s0.colorJitter.uColorJitterHue = 60;
    s0.colorJitter.uColorJitterLight = 40;
    CBrushStroke& s1 = brush.unified.stroke[1];
    s1.uStrokeColor = CBrushStroke::kColorSpec;
    s1.uStrokeColorSpec = 0xFF2060A0u;
    CBrushStroke& s2 = brush.unified.stroke[2];
    s2.uStrokeColor = CBrushStroke::kColorBg;
    CImage8 texSource(40, 30), texWork;
    s0.uTextureRandomOfs = 1;
    s0.setTexture(&texSource, &texWork);
    ASSERT_EQ(texWork.width, 40);
    colours.foreground = 0xFFC03010u;
    colours.background = 0xFF10F0E0u;
    addLine(10, 10, 40, 10);

    seedRandom(4321);
    double expectedRandom[3];
    uint64_t expectedColour[3];
    int texX = 0, texY = 0;
    const uint32_t base[3] = {colours.foreground, 0xFF2060A0u, colours.background};
    for (int i = 0; i < 3; ++i) {
        const double light = random01();
        const double hue = random01();
        expectedColour[i] = brush.unified.stroke[i].colorJitter.applyHueLight(
            color32To64(base[i]), hue, light);
        expectedRandom[i] = random01();
        if (i == 0) {
            texX = vemo::random() % 40;
            texY = vemo::random() % 30;
        }
    }
    const double strokeRandom = random01();

    seedRandom(4321);
    CDirtyGrid cells(1024, 1024);
    TRect region;
    ASSERT_TRUE(engine.drawWholeStroke(stroke, colours, region, cells));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(engine.dabColor(i), expectedColour[i]) << i;
        EXPECT_DOUBLE_EQ(engine.strokeColorRandom(i), expectedRandom[i]) << i;
    }
    EXPECT_NE(expectedColour[0], color32To64(colours.foreground));
    EXPECT_EQ(engine.textureOffsetX(0), texX);
    EXPECT_EQ(engine.textureOffsetY(0), texY);
    EXPECT_EQ(engine.textureOffsetX(1), 0);
    EXPECT_DOUBLE_EQ(engine.strokeRandom(), strokeRandom);
}

// The same samples and seed give the same dabs on every run, on any thread
// and whatever the worker count.
TEST_F(StrokeEngine, Deterministic)
{
    brush.setKind(kBrushKindScatter); // counts depend on the carried fraction
    brush.options.value[3] = 0;
    brush.unified.stroke[0].colorJitter.uColorJitterHue = 50;
    CSymmetryRuler ruler;
    ruler.setMode(CSymmetryRuler::kMirror);
    addSamples(stroke, recordedStroke(), 0, recordedStroke().size());

    auto run = [this, &ruler](int workers) {
        const bool automatic = isThreadCountAutomatic();
        const int previous = threadCount();
        setThreadCount(workers);
        CStrokeEngine e;
        e.setKind(kBrushKindScatter);
        e.setDabRendererOverride(&recordingRenderer);
        e.setSymmetry(ruler);
        e.setCanvasInfo(1024, 1024, 600, 0, 1);
        seedRandom(777);
        t_rendered.clear();
        CDirtyGrid cells(1024, 1024);
        TRect region;
        // The pen feeds the stroke in batches.
        const int n = stroke.count();
        for (int b = 0; b < n; b += 4)
            (void)e.drawSegment(stroke, colours, b, std::min(n, b + 4), region, cells);
        setThreadCount(automatic ? 0 : previous);
        std::vector<double> out;
        for (const TStrokeDab& d : t_rendered) {
            out.push_back(d.x);
            out.push_back(d.y);
            out.push_back(d.radius);
            out.push_back(d.opacity);
            out.push_back(d.sequence);
        }
        out.push_back(e.strokeRandom());
        out.push_back(double(e.dabColor(0) & 0xFFFFFFFFu));
        return out;
    };
    const std::vector<double> first = run(1);
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(run(1), first);
    EXPECT_EQ(run(8), first);
    std::vector<double> onThread;
    std::thread worker([&] { onThread = run(4); });
    worker.join();
    EXPECT_EQ(onThread, first);
}

TEST_F(StrokeEngine, PerCopyStates)
{
    brush.setKind(kBrushKindWatercolor); // a wet kind
    engine.setKind(kBrushKindWatercolor);
    addLine(10, 10, 40, 10);
    CDirtyGrid cells(1024, 1024);
    TRect region;
    ASSERT_TRUE(engine.drawWholeStroke(stroke, colours, region, cells));
    EXPECT_EQ(engine.scriptStateCount(), 1);
    EXPECT_EQ(engine.mixAccumulatorCount(), 1);

    CSymmetryRuler ruler;
    ruler.setMode(CSymmetryRuler::kRotational);
    ruler.sectorCount = 4;
    engine.setSymmetry(ruler);
    ASSERT_TRUE(engine.drawFromStart(stroke, colours, 2, region, cells));
    EXPECT_EQ(engine.scriptStateCount(), 4);
    EXPECT_EQ(engine.mixAccumulatorCount(), 4);

    brush.resetUnified();
    engine.setKind(kBrushKindUnified);
    engine.ribbonState(1, 3).points.push_back(TPointD(1, 1));
    ASSERT_TRUE(engine.drawFromStart(stroke, colours, 2, region, cells));
    EXPECT_TRUE(engine.ribbonState(1, 3).points.empty());

    engine.setSymmetry(CSymmetryRuler());
    ASSERT_TRUE(engine.drawFromStart(stroke, colours, 2, region, cells));
    EXPECT_EQ(engine.scriptStateCount(), 1);
}

// A wet brush starts its paint from the colour under the first point.
TEST_F(StrokeEngine, MixAccumulatorStart)
{
    brush.setKind(kBrushKindWatercolor);
    engine.setKind(kBrushKindWatercolor);
    colours.foreground = 0xFF0000FFu; // blue paint
    (void)fillRect(layer, 0, 0, 64, 64, 0xFFFF0000u); // opaque red under the start
    addLine(20, 20, 40, 20);
    struct TCase {
        int refill; // option 1: 0 keeps all of the picked colour, 100 none
        double red, blue;
    } cases[] = {{0, 255, 0}, {100, 0, 255}, {50, 127.5, 127.5}};
    for (const TCase& c : cases) {
        brush.options.value[1] = c.refill;
        CDirtyGrid cells(1024, 1024);
        TRect region;
        ASSERT_TRUE(engine.drawFromStart(stroke, colours, 2, region, cells));
        const TMixAccumulator& acc = engine.mixAccumulator(0);
        EXPECT_DOUBLE_EQ(acc.amount, 1.0);
        EXPECT_NEAR(acc.red, c.red, 1e-9) << c.refill;
        EXPECT_NEAR(acc.blue, c.blue, 1e-9) << c.refill;
        EXPECT_EQ(acc.paint32, colours.foreground);
    }
    // A transparent canvas gives the paint colour.
    brush.options.value[1] = 0;
    layer.clear();
    CDirtyGrid cells(1024, 1024);
    TRect region;
    ASSERT_TRUE(engine.drawFromStart(stroke, colours, 2, region, cells));
    EXPECT_DOUBLE_EQ(engine.mixAccumulator(0).blue, 255.0);
    EXPECT_DOUBLE_EQ(engine.mixAccumulator(0).red, 0.0);
}

TEST_F(StrokeEngine, CollectStrokeDabsDoesNotRender)
{
    addLine(10, 10, 60, 30);
    CDirtyGrid cells(1024, 1024);
    std::vector<TStrokeDab> dabs;
    ASSERT_TRUE(engine.collectStrokeDabs(dabs, stroke, colours, cells, 0));
    EXPECT_GT(dabs.size(), 20u);
    EXPECT_TRUE(t_rendered.empty());
    EXPECT_TRUE(cells.isClean());
    EXPECT_EQ(dabs.size(), engine.strokeDabs(0).size());
    EXPECT_FALSE(engine.collectStrokeDabs(dabs, stroke, colours, cells, 3));
    // Path length of the centres and the sum of the dab distances.
    EXPECT_NEAR(engine.dabPathLength(0), std::hypot(dabs.back().x - 10, dabs.back().y - 10), 1e-6);
    EXPECT_NEAR(engine.dabDistanceSum(0), engine.dabPathLength(0), 1e-6);
}

// New samples make final what lies 3 samples back on a curved stroke (2 on
// a straight one).
TEST_F(StrokeEngine, DrawPointsHoldsBackTheTail)
{
    stroke.setCurved(true);
    addSamples(stroke, recordedStroke(), 0, 10);
    CDirtyGrid cells(1024, 1024);
    TRect dirty;
    ASSERT_TRUE(engine.drawPoints(stroke, colours, 0, dirty, cells));
    ASSERT_FALSE(t_rendered.empty());
    for (const TStrokeDab& d : t_rendered)
        EXPECT_LT(d.sampleIndex, 7);
    EXPECT_EQ(dirty, unionOfRects(t_rendered));

    t_rendered.clear();
    addSamples(stroke, recordedStroke(), 10, 12);
    ASSERT_TRUE(engine.drawPoints(stroke, colours, 10, dirty, cells));
    ASSERT_FALSE(t_rendered.empty());
    for (const TStrokeDab& d : t_rendered) {
        EXPECT_GE(d.sampleIndex, 7);
        EXPECT_LT(d.sampleIndex, 9);
        EXPECT_EQ(d.first, 0);
    }
}

// A pass that catches up with skipped ones hands drawPoints several new
// samples at once; what it draws must be what one call per sample draws:
// the same dabs in the same order, the same rebuilt regions and cells.
TEST_F(StrokeEngine, DrawPointsGivesTheSameDabsHoweverTheSamplesAreGrouped)
{
    struct TCase {
        const char* name;
        bool curved;
        int kind;
        std::vector<int> callsAfter; // samples after which drawPoints runs
    };
    const int last = int(recordedStroke().size()) - 1;
    const std::vector<TCase> cases = {
        {"straight, one catch-up to the end", false, 0, {0, last}},
        {"curved, catch-ups of several lengths", true, 0, {0, 1, 2, 6, 7, 12, last}},
        {"scatter, a catch-up over the stroke's start", false, 13, {0, 4, last}},
        {"curved scatter, catch-ups of several lengths", true, 13, {0, 3, 4, 9, last}},
    };
    struct TDrawn {
        std::vector<TStrokeDab> dabs;
        std::vector<TRasterCall> rebuilt;
        TRect dirty;
        TRect cells;
    };
    const auto draw = [this](const TCase& c, const std::vector<int>& callsAfter) {
        stroke.clear();
        stroke.setCurved(c.curved);
        brush.setKind(c.kind);
        CStrokeEngine e;
        e.setKind(c.kind);
        e.setDabRendererOverride(&recordingRenderer);
        e.setStrokeRasteriser(&recordingRasteriser);
        e.setTarget(nullptr, &layer, &backup, nullptr, &buffers);
        e.setCanvasInfo(1024, 1024, 600, 0, 1);
        seedRandom(4242);
        t_rendered.clear();
        t_rasterised.clear();
        TDrawn out;
        int drawn = 0;
        for (int i : callsAfter) {
            addSamples(stroke, recordedStroke(), size_t(stroke.count()), size_t(i) + 1);
            // A fresh grid per call, as every stroke pass has.
            CDirtyGrid cells(1024, 1024);
            (void)e.drawPoints(stroke, colours, drawn, out.dirty, cells);
            out.cells.unite(cells.dirtyCellBounds());
            drawn = stroke.count();
        }
        out.dabs = t_rendered;
        out.rebuilt = t_rasterised;
        return out;
    };
    std::vector<int> everySample;
    for (int i = 0; i <= last; ++i)
        everySample.push_back(i);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TDrawn one = draw(c, everySample);
        const TDrawn grouped = draw(c, c.callsAfter);
        ASSERT_GT(one.dabs.size(), 20u);
        EXPECT_EQ(firstDifferentDab(grouped.dabs, one.dabs), "");
        EXPECT_EQ(grouped.rebuilt.size(), one.rebuilt.size());
        for (size_t i = 0; i < one.rebuilt.size() && i < grouped.rebuilt.size(); ++i)
            EXPECT_EQ(grouped.rebuilt[i].region, one.rebuilt[i].region) << "rebuild " << i;
        EXPECT_EQ(grouped.dirty, one.dirty);
        EXPECT_EQ(grouped.cells, one.cells);
    }
}

TEST_F(StrokeEngine, MirrorCopiesThroughTheLayerOffset)
{
    CSymmetryRuler ruler;
    ruler.setMode(CSymmetryRuler::kMirror);
    engine.setSymmetry(ruler);
    engine.setCanvasInfo(400, 300, 600, 0, 1);
    engine.setLayerOffset(25, -10);
    double x = 50, y = 60;
    engine.mapToCopy(1, x, y);
    EXPECT_DOUBLE_EQ(x, 400 - (50 + 25) - 25);
    EXPECT_DOUBLE_EQ(y, 60);
    x = 50;
    engine.mapToCopy(0, x, y);
    EXPECT_DOUBLE_EQ(x, 50);
    EXPECT_FALSE(engine.isSingleCopy());
}

TEST(StrokeEngineRules, KindSupportsLayerDepth)
{
    for (int kind = 0; kind < kBrushKindCount; ++kind) {
        const bool on1 = !(kind == 2 || kind == 7 || kind == 8 || kind == 9 || kind == 12
                           || kind == 14 || kind == 15);
        const bool on16 = kind == 0 || kind == 1 || kind == 3 || kind == 5 || kind == 6
                          || kind == 19;
        EXPECT_EQ(kindSupportsLayerDepth(kind, 1), on1) << kind;
        EXPECT_EQ(kindSupportsLayerDepth(kind, 16), on16) << kind;
        EXPECT_TRUE(kindSupportsLayerDepth(kind, 32));
        EXPECT_TRUE(kindSupportsLayerDepth(kind, 8));
    }
    CStrokeEngine engine;
    EXPECT_EQ(engine.kind(), 21);
    EXPECT_EQ(engine.targetMode(), 0);
    EXPECT_EQ(engine.targetWidth(), 1);
    EXPECT_EQ(engine.canvasWidth(), 100);
    EXPECT_EQ(engine.canvasDpi(), 600);
    EXPECT_DOUBLE_EQ(engine.sizeBoost(), 1.5);
    EXPECT_EQ(engine.scriptStateCount(), 1);
    EXPECT_TRUE(engine.firstDabPending(0));
    for (int kind : {kBrushKindBlur, kBrushKindFinger, kBrushKindMix, kBrushKindRestore,
                     kBrushKindPattern}) {
        engine.setKind(kind);
        EXPECT_TRUE(engine.isSmudgeKind());
    }
    engine.setKind(kBrushKindEraser);
    EXPECT_FALSE(engine.isSmudgeKind());
}

// The carried paint of a wet brush through its dabs: pick-up weighted by
// the picked alpha, reload towards the paint colour, and running dry.
TEST(MixAccumulator, PickUpReloadAndDepletion)
{
    TMixAccumulator acc;
    acc.init32(0, 0xFF0000FFu, 1.0, 1.0); // starts at the blue paint
    const uint32_t clear[4] = {0, 0, 0, 0};
    acc.update32(clear, 0.2, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(acc.blue, 255.0); // transparent picks carry no weight
    const uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    acc.update32(red, 0.2, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(acc.red, 51.0);
    EXPECT_DOUBLE_EQ(acc.blue, 204.0);
    // Two opaque picks of four halve the rate; the mean is theirs alone.
    const uint32_t half[4] = {0xFFFF0000u, 0, 0xFFFF0000u, 0};
    acc.update32(half, 0.2, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(acc.red, 51.0 + 0.1 * (255.0 - 51.0));
    acc.update32(clear, 0.2, 0.15, 0.0);
    EXPECT_NEAR(acc.red, 71.4 * 0.85, 1e-9);
    EXPECT_NEAR(acc.blue, 183.6 + 0.15 * (255.0 - 183.6), 1e-9);

    const double depletions[] = {0.3, 0.3, 0.3, 0.3};
    const double amounts[] = {0.7, 0.4, 0.1, 0.0};
    for (int i = 0; i < 4; ++i) {
        acc.update32(clear, 0.0, 0.0, depletions[i]);
        EXPECT_NEAR(acc.amount, amounts[i], 1e-12) << i;
    }
    acc.amount = 1.0;
    acc.update32(clear, 0.0, 0.0, 2.0); // counts as 1
    EXPECT_DOUBLE_EQ(acc.amount, 0.0);

    acc.amount = 0.5;
    acc.red = 10.7;
    acc.green = 0.0;
    acc.blue = 255.0;
    EXPECT_EQ(acc.color32(), 0x7F0A00FFu);
    EXPECT_EQ(acc.value8(), 5);
}

TEST(MixAccumulator, SixteenBitChannelsAndEightBitValues)
{
    TMixAccumulator acc;
    acc.init64(0, 0xFFFF000000000000ull, 1.0, 1.0); // opaque black paint
    const uint64_t white = 0xFFFFFFFFFFFFFFFFull;
    const uint64_t picked[4] = {white, white, white, white};
    acc.update64(picked, 0.5, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(acc.red, 32767.5);
    EXPECT_EQ(acc.color64(), 0xFFFF7FFF7FFF7FFFull);

    TMixAccumulator grey;
    grey.paint32 = 200u << 16;
    grey.red = 100.0;
    grey.amount = 1.0;
    const uint32_t values[4] = {0u, 0u, 40u << 16, 40u << 16}; // mean 20, no alpha needed
    grey.update8(values, 0.5, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(grey.red, 60.0);
    grey.update8(values, 0.0, 0.5, 0.0);
    EXPECT_DOUBLE_EQ(grey.red, 130.0);
    EXPECT_EQ(grey.value8(), 130);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
