#include "_manga/pen_layer_strokes.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "core/parallel_for.h"
#include "core/random.h"
#include "doc_builder.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <initializer_list>

using namespace vemo;
using namespace vemo::test;

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

constexpr int kW = 384;
constexpr int kH = 256;

// A pen stroke through the points (x, y, pressure).
CPenStroke makeSamples(CBrushInfo* brush, std::initializer_list<std::array<double, 3>> points)
{
    CPenStroke s;
    s.setBrush(brush);
    for (const auto& p : points) {
        TPenSample sample;
        sample.set(p[0], p[1], p[2], 1.0, 0);
        s.addSample(sample);
    }
    return s;
}

// Paints the stroke into the grid as the stroke tool does: the engine over
// a copy of the grid from before the stroke.
void paintWithEngine(CImageTile32& grid, const CPenStroke& stroke, const TDabColor& colours,
                     TRect& region, CDirtyGrid& cells)
{
    CImageTile32 backup = grid;
    CStrokeBuffers buffers;
    ASSERT_TRUE(buffers.resize(grid.width, grid.height));
    seedRandom(0);
    CStrokeEngine engine;
    engine.setStrokeRasteriser(&rasteriseStroke);
    engine.setKind(stroke.brushConst()->kind());
    engine.setCanvasInfo(grid.width, grid.height, 600, 0.0, 1.0);
    engine.setTarget(nullptr, &grid, &backup, nullptr, &buffers);
    ASSERT_TRUE(engine.drawWholeStroke(stroke, colours, region, cells));
}

// Drives the layer's render to its end, as the canvas timer does.
void finishRender(CMangaLayer& layer, CImageTile32* backup = nullptr)
{
    for (int guard = 0; guard < 1000 && layer.isPenRendering(); ++guard) {
        TRect rect;
        bool done = false;
        layer.continuePenRender(backup, 100, rect, done);
    }
    ASSERT_FALSE(layer.isPenRendering());
}

int differingPixels(const CImageTile32& a, const CImageTile32& b)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += a.getPixel(x, y) != b.getPixel(x, y);
    return n;
}

// A pen layer with two crossing strokes in two colours, added as the stroke
// tool adds them after painting them.
class PenLayerFixture : public ::testing::Test {
protected:
    PenLayerFixture() : doc({{kPen, kTopLevel, kCurrent}}, kW, kH), painted(kW, kH)
    {
        red.setRadius(6, true);
        blue.setRadius(3.5, true);
        blue.alpha = 0.6;
        add(red, 0xFFC02010u, {{20, 30, 1}, {120, 90, 0.8}, {250, 140, 0.6}, {300, 200, 1}});
        add(blue, 0xFF1030D0u, {{40, 200, 1}, {200, 60, 1}, {360, 20, 0.7}});
    }

    void add(CBrushInfo& brush, uint32_t colour, std::initializer_list<std::array<double, 3>> pts)
    {
        TDabColor colours;
        colours.initFromBrush(brush);
        colours.foreground = colour;
        const CPenStroke samples = makeSamples(&brush, pts);
        TRect region;
        CDirtyGrid cells(kW, kH, 128);
        paintWithEngine(painted, samples, colours, region, cells);
        pen().penStrokes().addStroke(samples, colours, region, cells);
    }

    CMangaLayer& pen() { return doc.layer(0); }
    CPenLayerStrokes& list() { return pen().penStrokes(); }

    CTestDoc doc;
    CBrushInfo red, blue;
    CImageTile32 painted; // what the engine painted
};

TEST_F(PenLayerFixture, AddedStrokesOwnTheirBrushAndCopiesOwnTheirs)
{
    ASSERT_EQ(list().strokeCount(), 2);
    const TPenLayerStroke& a = list().strokes[0];
    EXPECT_EQ(a.rebuild, 1);
    EXPECT_EQ(a.seed, 0);
    EXPECT_TRUE(a.dabs.empty());
    EXPECT_EQ(a.samples.count(), 4);
    EXPECT_EQ(a.samples.brushConst(), &a.brush);
    EXPECT_EQ(a.colors.foreground, 0xFFC02010u);
    EXPECT_FALSE(a.bounds.isNull());
    // The painting brush changing later leaves the stroke as painted.
    red.setRadius(40, true);
    EXPECT_DOUBLE_EQ(a.brush.radius(), 6);

    pen().redrawPenStrokes();
    finishRender(pen());
    ASSERT_FALSE(list().strokes[0].dabs.empty());

    // A copied list, a copy-constructed stroke and a vector that moved its
    // strokes while growing: all of them point into themselves.
    CMangaLayer copy;
    copy.copyFrom(pen(), doc.doc.get());
    std::vector<TPenLayerStroke> grown;
    for (int i = 0; i < 40; ++i)
        grown.push_back(list().strokes[size_t(i % 2)]);
    std::vector<const TPenLayerStroke*> all;
    for (const TPenLayerStroke& s : copy.penStrokes().strokes)
        all.push_back(&s);
    for (const TPenLayerStroke& s : grown)
        all.push_back(&s);
    TPenLayerStroke constructed(list().strokes[1]);
    all.push_back(&constructed);
    for (const TPenLayerStroke* s : all) {
        EXPECT_EQ(s->samples.brushConst(), &s->brush);
        ASSERT_FALSE(s->dabs.empty());
        for (const TStrokeDab& d : s->dabs) {
            ASSERT_EQ(d.stroke, &s->samples);
            ASSERT_EQ(d.colors, &s->colors);
        }
    }

    // Moving a stroke of the copy leaves the source's stroke and dabs.
    const double x0 = list().strokes[0].samples.sample(0).x;
    const double dab0 = list().strokes[0].dabs[0].x;
    copy.penStrokes().moveStroke(0, 25, 5);
    EXPECT_DOUBLE_EQ(copy.penStrokes().strokes[0].samples.sample(0).x, x0 + 25);
    EXPECT_DOUBLE_EQ(copy.penStrokes().strokes[0].dabs[0].x, dab0 + 25);
    EXPECT_DOUBLE_EQ(list().strokes[0].samples.sample(0).x, x0);
    EXPECT_DOUBLE_EQ(list().strokes[0].dabs[0].x, dab0);
}

TEST_F(PenLayerFixture, RenderShowsWhatTheEnginePainted)
{
    pen().redrawPenStrokes();
    finishRender(pen());
    // The same picture: the render's 16-bit coverage rounds a little
    // differently from the painting's 8-bit one, but where the painting is
    // opaque (also where the strokes cross) it is the same to the bit.
    int covered = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t want = painted.getPixel(x, y), got = pen().grid32.getPixel(x, y);
            const int wantAlpha = int(want >> 24), gotAlpha = int(got >> 24);
            covered += gotAlpha > 0;
            ASSERT_LE(std::abs(wantAlpha - gotAlpha), 8) << x << "," << y;
            if (wantAlpha == 255) {
                ASSERT_EQ(want, got) << x << "," << y;
            }
        }
    EXPECT_GT(covered, 1000);

    // Two collections of the unchanged strokes give the same dabs.
    const std::vector<TStrokeDab> first = list().strokes[1].dabs;
    pen().redrawPenStrokes();
    finishRender(pen());
    ASSERT_EQ(list().strokes[1].dabs.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(list().strokes[1].dabs[i].x, first[i].x);
        EXPECT_EQ(list().strokes[1].dabs[i].radius, first[i].radius);
    }
}

TEST_F(PenLayerFixture, EditsRedrawExactlyTheOldAndNewCells)
{
    // The reference: the blue stroke added where the drag will take it.
    CTestDoc other({{kPen, kTopLevel, kCurrent}}, kW, kH);
    {
        CPenLayerStrokes& ref = other.layer(0).penStrokes();
        ref.strokes = list().strokes;
        for (TPenSample& p : ref.strokes[1].samples.samplesRef()) {
            p.x += 30;
            p.y += 40;
        }
        other.layer(0).redrawPenStrokes();
        finishRender(other.layer(0));
    }

    pen().redrawPenStrokes();
    finishRender(pen());
    const CImageTile32 before = pen().grid32;
    // A drag in three steps, each rendered before the next.
    list().moveStroke(1, 10, 10);
    ASSERT_TRUE(pen().renderPenStrokes());
    finishRender(pen());
    list().moveStroke(1, 10, 10);
    list().moveStroke(1, 10, 20);
    ASSERT_TRUE(pen().renderPenStrokes());
    finishRender(pen());
    EXPECT_EQ(differingPixels(pen().grid32, other.layer(0).grid32), 0);

    // A zero move queues nothing.
    list().moveStroke(1, 0, 0);
    list().moveStroke(7, 5, 5);
    EXPECT_TRUE(list().pendingCells.isClean());

    // And back again: the picture from before.
    list().moveStroke(1, -30, -40);
    ASSERT_TRUE(pen().renderPenStrokes());
    finishRender(pen());
    EXPECT_EQ(differingPixels(pen().grid32, before), 0);
}

TEST_F(PenLayerFixture, ScalingScalesSamplesAndBrushWithinItsLimits)
{
    list().strokes[0].brush.setRadius(1500, true);
    EXPECT_EQ(list().scaleAll(2.0, 1.0, true), 2);
    const TPenLayerStroke& a = list().strokes[0];
    const TPenLayerStroke& b = list().strokes[1];
    EXPECT_DOUBLE_EQ(a.samples.sample(1).x, 240);
    EXPECT_DOUBLE_EQ(a.samples.sample(1).y, 90);
    EXPECT_DOUBLE_EQ(a.brush.radius(), 2000); // 1500 x 1.5, limited
    EXPECT_DOUBLE_EQ(b.brush.radius(), 3.5 * 1.5);
    EXPECT_DOUBLE_EQ(b.brush.R, 3.5 * 1.5);
    EXPECT_TRUE(a.rebuild && b.rebuild);
    // The next redraw draws the scaled strokes with their scaled width.
    pen().redrawPenStrokes();
    finishRender(pen());
    EXPECT_DOUBLE_EQ(b.colors.radius, 3.5 * 1.5);
    EXPECT_GT(b.bounds.width, 320);

    // The transform keeps the radius within the limits too.
    TPenStrokeTransform t;
    t.scaleX = t.scaleY = 0.0;
    list().transform(t, true);
    EXPECT_DOUBLE_EQ(b.brush.radius(), CBrushInfo::kMinRadius);
    EXPECT_DOUBLE_EQ(b.samples.sample(0).x, 0);
}

TEST(PenLayerStrokesGeometry, RotationsAndFlipsMapEverySample)
{
    struct Case {
        int mode;
        double x, y;
    } cases[] = {{0, 780, 10}, {1, 20, 990}, {2, 990, 20}, {3, 10, 780}, {4, 990, 780}, {5, 10, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CPenLayerStrokes list;
        CBrushInfo brush;
        list.appendStroke(makeSamples(&brush, {{10, 20, 1}}), TDabColor());
        list.strokes[0].rebuild = 0;
        list.rotateAll(c.mode, 1000, 800);
        EXPECT_DOUBLE_EQ(list.strokes[0].samples.sample(0).x, c.x);
        EXPECT_DOUBLE_EQ(list.strokes[0].samples.sample(0).y, c.y);
        EXPECT_EQ(list.strokes[0].rebuild, c.mode <= 4 ? 1 : 0);
    }
}

TEST(PenLayerStrokesGeometry, SelectionHandlesAndHits)
{
    CPenLayerStrokes list;
    CBrushInfo brush;
    list.appendStroke(makeSamples(&brush, {{100, 100, 1}, {200, 100, 1}}), TDabColor());
    list.appendStroke(makeSamples(&brush, {{100, 150, 1}, {100, 250, 1}}), TDabColor());
    list.appendStroke(makeSamples(&brush, {{300, 300, 1}}), TDabColor());

    list.strokes[2].selected = 1;
    // A click away from every sample picks the nearest stroke only.
    list.selectInRect(TRect(150, 130, 1, 1), 0);
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{1}));
    // Removing with a rectangle that meets nothing still selects the nearest.
    list.selectInRect(TRect(290, 290, -1, -1), 2);
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{1, 2}));
    list.selectInRect(TRect(90, 90, 20, 20), 1);
    EXPECT_EQ(list.selectedCount(), 3);
    list.selectInRect(TRect(295, 295, 10, 10), 2);
    EXPECT_EQ(list.selectedIndices(), (std::vector<int>{0, 1}));

    // Frame (95, 95, 111, 161): handle 4 is the middle of the right edge,
    // hit within 3.5 canvas pixels at zoom 2.
    EXPECT_EQ(list.selectedBounds(), TRect(95, 95, 111, 161));
    EXPECT_EQ(list.handleAt(206 - 3.4, 175.5, 2.0), 4);
    EXPECT_EQ(list.handleAt(206 - 3.6, 175.5, 2.0), -1);
    EXPECT_EQ(list.handleAt(95, 256, 1.0), 5);
    EXPECT_TRUE(list.selectionContains(205.9, 255.9));
    EXPECT_FALSE(list.selectionContains(206, 100));

    // A segment is hit between its samples, the topmost stroke first.
    EXPECT_EQ(list.strokeAt(150, 104, 1.0), 0);
    EXPECT_EQ(list.strokeAt(150, 108, 1.0), -1);
    EXPECT_EQ(list.strokeAt(150, 108, 0.5), 0);
    EXPECT_EQ(list.strokeAt(100, 125, 0.25), 1); // both within reach
    list.clearSelection();
    EXPECT_TRUE(list.selectedBounds().isNull());
    EXPECT_EQ(list.handleAt(95, 95, 1.0), -1);
}

TEST(PenLayerStrokesGeometry, StretchingMapsTheFrameOntoTheDrag)
{
    CPenLayerStrokes list;
    CBrushInfo brush;
    list.appendStroke(makeSamples(&brush, {{10, 10, 1}, {30, 50, 1}}), TDabColor());
    list.appendStroke(makeSamples(&brush, {{70, 70, 1}}), TDabColor());
    list.strokes[0].selected = 1;
    const std::vector<TPenLayerStroke> start = list.strokes;
    const TRect frame(0, 0, 40, 60);
    // Bottom-right to (80, 30): x doubles, y halves; the unselected stroke stays.
    list.stretchSelected(start, frame, 7, 80, 30);
    EXPECT_DOUBLE_EQ(list.strokes[0].samples.sample(1).x, 60);
    EXPECT_DOUBLE_EQ(list.strokes[0].samples.sample(1).y, 25);
    EXPECT_DOUBLE_EQ(list.strokes[1].samples.sample(0).x, 70);
    // Top-middle moves only y, about the bottom edge.
    list.stretchSelected(start, frame, 1, 999, 30);
    EXPECT_DOUBLE_EQ(list.strokes[0].samples.sample(0).x, 20);
    EXPECT_DOUBLE_EQ(list.strokes[0].samples.sample(0).y, 30 + 30 * 10.0 / 60);
    // An empty frame or a list of another length changes nothing.
    list.stretchSelected(start, TRect(0, 0, 0, 60), 7, 500, 500);
    list.stretchSelected({}, frame, 7, 500, 500);
    EXPECT_DOUBLE_EQ(list.strokes[0].samples.sample(0).x, 20);
}

class PenLayerSlices : public ::testing::Test {
protected:
    // 13 by 10 cells.
    PenLayerSlices() : doc({{kPen, kTopLevel, kCurrent}}, 13 * 128, 10 * 128) {}
    ~PenLayerSlices() override { setMultiThreadEnabled(true); }

    int renderedCells(CPenLayerStrokes& list)
    {
        std::vector<TRect> cells;
        list.changedCells.getDirtyCells(cells);
        return int(cells.size());
    }

    CTestDoc doc;
};

TEST_F(PenLayerSlices, BatchesOf64UntilTheQueueIsEmpty)
{
    CMangaLayer& pen = doc.layer(0);
    CPenLayerStrokes& list = pen.penStrokes();
    setMultiThreadEnabled(true);
    pen.redrawPenStrokes();
    ASSERT_TRUE(pen.isPenRendering());

    TRect rect(1, 2, 3, 4);
    bool done = true;
    list.continueRender(pen.grid32, nullptr, done, 0);
    EXPECT_FALSE(done);
    EXPECT_EQ(renderedCells(list), 64);
    list.continueRender(pen.grid32, nullptr, done, 100000);
    EXPECT_TRUE(done);
    EXPECT_EQ(renderedCells(list), 66);
    EXPECT_FALSE(list.isRendering());
    EXPECT_TRUE(list.pendingCells.isClean());

    // Nothing pending: done at once, even with no budget.
    pen.redrawPenStrokes();
    list.pendingCells.clear();
    list.continueRender(pen.grid32, nullptr, done, 0);
    EXPECT_TRUE(done);
    EXPECT_FALSE(list.isRendering());

    // Not rendering: the layer returns at once, rect untouched.
    pen.continuePenRender(nullptr, 100, rect, done);
    EXPECT_FALSE(done);
    EXPECT_EQ(rect, TRect(1, 2, 3, 4));

    // One cell at a time without multi-threading.
    setMultiThreadEnabled(false);
    pen.redrawPenStrokes();
    list.continueRender(pen.grid32, nullptr, done, 0);
    EXPECT_FALSE(done);
    EXPECT_EQ(renderedCells(list), 1);
}

TEST_F(PenLayerSlices, CellsRenderTheSameInAnyBatchAndOnlyIntoTheirOwnLayersBackup)
{
    // A second layer, current, whose pre-edit copy the pen render must not
    // touch.
    CTestDoc two({{kPen, kTopLevel, 0}, {k32, kTopLevel, kCurrent}}, 13 * 128, 10 * 128);
    CMangaLayer& pen = two.layer(0);
    CBrushInfo brush;
    brush.setRadius(30, true);
    TDabColor colours;
    colours.initFromBrush(brush);
    colours.foreground = 0xFF0080FFu;
    const CPenStroke s =
        makeSamples(&brush, {{10, 10, 1}, {900, 400, 1}, {1600, 1200, 0.5}, {200, 1250, 1}});
    pen.penStrokes().appendStroke(s, colours);
    two->refreshCompositeCache();
    CImageTile32& backup = two->compositeCache32();
    const CImageTile32 untouched = backup;

    setMultiThreadEnabled(true);
    pen.redrawPenStrokes();
    finishRender(pen, &backup);
    EXPECT_EQ(differingPixels(backup, untouched), 0);
    ASSERT_GT(pen.grid32.contentBounds().width, 1500);

    setMultiThreadEnabled(false);
    const CImageTile32 threaded = pen.grid32;
    two->setCurrentLayer(0);
    two->refreshCompositeCache();
    pen.redrawPenStrokes();
    finishRender(pen, &backup);
    EXPECT_EQ(differingPixels(pen.grid32, threaded), 0);
    // The pen layer is current now: its copy follows the render.
    EXPECT_EQ(differingPixels(backup, threaded), 0);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
