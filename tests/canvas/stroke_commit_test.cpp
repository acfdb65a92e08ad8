// The release of a stroke: one undo record under its name, an undo that
// gives back exactly the earlier pixels, a shadow that follows the target,
// the cancel that puts the target back, and releases that always end the
// stroke (a layer hidden or locked mid-stroke, a record the history cannot
// store).
#include "canvas/stroke_tool.h"

#include "_manga/canvas_settings.h"
#include "_manga/doc_builder.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "brush/stroke_engine.h"
#include "core/random.h"
#include "formats/kvp/pen_stroke_records.h"
#include "history/doc_compare.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "image/image_base.h"
#include "support/same_pixels.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

using test::samePixels;

// A deep copy of a document to compare with later.
struct TSnapshot {
    explicit TSnapshot(const CMangaDoc& source) { copyDocument(source, doc); }
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

// Some content in the kind's grid, crossing a tile border, compacted as the
// edit commands leave grids.
void paintBlock(CMangaLayer& layer, const TRect& r)
{
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x) {
            const int v = (x * 7 + y * 3) % 200 + 40;
            switch (layer.type()) {
            case kLayerType1Bit:
                layer.grid1.setPixel(x, y, uint8_t((x + y) & 1));
                break;
            case kLayerType8Bit:
                layer.grid8.setPixel(x, y, uint8_t(v));
                break;
            case kLayerType64Bit:
                layer.grid64.setPixel(x, y, 0xFFFF000000000000ull | uint64_t(v) << 20);
                break;
            default:
                layer.grid32.setPixel(x, y, 0xFF000000u | uint32_t(v) << 8);
                break;
            }
        }
    layer.grid64.compact();
    layer.grid32.compact();
    layer.grid8.compact();
    layer.grid1.compact();
}

struct TCommitSetup {
    explicit TCommitSetup(const TLayerSpec& layerSpec)
        : TCommitSetup(std::vector<TLayerSpec>{layerSpec})
    {
    }
    explicit TCommitSetup(const std::vector<TLayerSpec>& layerSpecs)
        : doc(layerSpecs), history(doc.doc.get()), host(doc.doc.get(), &history), tool(&host),
          paint(doc.parts.paintState)
    {
        paint.setStrokeBrush(&paint.mainBrush);
        paint.mainBrush.setRadius(6.0, true);
        paint.brushCorrection = 0;
        doc.parts.toolState.setBrush();
    }

    void sample(double x, double y)
    {
        TPenSample s;
        s.set(x, y, 1.0, 1.0, 0);
        tool.processSample(s, false, true);
    }
    void drag(double x0, double y0, double x1, double y1)
    {
        const int n = 1 + int(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 4.0);
        for (int i = 0; i <= n; ++i)
            sample(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
    }
    void release(double x, double y)
    {
        TPenSample s;
        s.set(x, y, 1.0, 1.0, 0);
        EXPECT_EQ(tool.finishStroke(s), 0u);
    }
    void stroke(double x0, double y0, double x1, double y1)
    {
        drag(x0, y0, x1, y1);
        release(x1, y1);
    }
    int undoStep()
    {
        int type = -1;
        (void)undo(doc.doc.get(), nullptr, &history, &type);
        return type;
    }
    int redoStep()
    {
        int type = -1;
        (void)redo(doc.doc.get(), nullptr, &history, &type);
        return type;
    }
    // The newest record's type and name.
    std::string lastRecord()
    {
        TUndoEntry* e = history.lastEntry();
        return e ? std::to_string(e->type) + " " + e->name : "none";
    }

    CTestDoc doc;
    CMangaUndo history;
    CStrokeToolHost host;
    CStrokeTool tool;
    CPaintState& paint;
};

std::string record(int type, const char* name) { return std::to_string(type) + " " + name; }

// The shadow of the layer's depth holds the layer's pixels.
bool shadowFollowsLayer(CMangaDoc& doc, const CMangaLayer& layer)
{
    switch (layer.type()) {
    case kLayerType64Bit:
        return samePixels(doc.compositeCache64(), layer.grid64);
    case kLayerType8Bit:
        return samePixels(doc.compositeCache8(), layer.grid8);
    case kLayerType1Bit:
        return samePixels(doc.compositeCache1(), layer.grid1);
    default:
        return samePixels(doc.compositeCache32(), layer.grid32);
    }
}

} // namespace

// One record per stroke, of the layer's depth, whose undo gives back the
// exact earlier pixels and whose redo the stroke; a second stroke records
// the first one's result.
TEST(StrokeCommit, BrushStrokeRecordsAndUndoes)
{
    struct TCase {
        int kind;
        int undoType;
        int offsetX, offsetY;
        bool postProcessing;
    };
    const TCase cases[] = {
        {k32, kUndoRect32, 0, 0, false}, {k8, kUndoRect8, 0, 0, false},
        {k64, kUndoRect64, 0, 0, false}, {k1, kUndoRect1, 0, 0, false},
        {k32, kUndoRect32, 37, -21, false}, {k32, kUndoRect32, 0, 0, true},
        {kPen, kUndoRect32Pen, 0, 0, false},
    };
    for (const TCase& c : cases) {
        const std::string what = "kind " + std::to_string(c.kind) + " offset "
                                 + std::to_string(c.offsetX) + (c.postProcessing ? " pp" : "");
        TCommitSetup s({c.kind, kTopLevel, kCurrent});
        CMangaLayer& layer = s.doc.layer(0);
        layer.setOffset(c.offsetX, c.offsetY);
        paintBlock(layer, TRect(100, 90, 60, 60));
        s.paint.mainBrush.pp.on = c.postProcessing ? 1 : 0;
        const TSnapshot before(*s.doc);

        s.stroke(60, 120, 200, 128);
        EXPECT_EQ(s.history.count(), 1) << what;
        EXPECT_EQ(s.lastRecord(), record(c.undoType, "Brush")) << what;
        EXPECT_FALSE(compareDocuments(*s.doc, before.doc).empty()) << what;
        EXPECT_TRUE(shadowFollowsLayer(*s.doc, layer)) << what;
        EXPECT_TRUE(s.doc->isModified()) << what;
        // A pen layer keeps the stroke itself, not only its pixels.
        if (c.kind == kPen) {
            ASSERT_EQ(layer.penStrokes().strokeCount(), 1) << what;
            EXPECT_GT(layer.penStrokes().strokes[0].samples.count(), 2) << what;
        }
        const TSnapshot first(*s.doc);

        s.stroke(130, 60, 130, 200);
        EXPECT_EQ(s.history.count(), 2) << what;
        EXPECT_EQ(s.undoStep(), c.undoType) << what;
        EXPECT_EQ(compareDocuments(*s.doc, first.doc), "") << what;
        EXPECT_EQ(s.undoStep(), c.undoType) << what;
        EXPECT_EQ(compareDocuments(*s.doc, before.doc), "") << what;
        EXPECT_EQ(s.redoStep(), c.undoType) << what;
        EXPECT_EQ(compareDocuments(*s.doc, first.doc), "") << what;
    }
}

// The release flushes the smoothing onto the release point (window + 3
// samples), unless the stroke is a click that never moved; the flushed
// samples end at full pressure for the mouse, at 0 for a pen, at 1 without
// pressure and at 0 with both ends at zero.
TEST(StrokeCommit, ReleaseFlush)
{
    // Keeps what the view would keep of the finished stroke.
    class CLastStrokeHost : public CStrokeToolHost {
    public:
        using CStrokeToolHost::CStrokeToolHost;
        void storeLastStroke(const CPenStroke& stroke) override { last.copySamples(stroke); }
        CPenStroke last;
    };
    struct TCase {
        const char* what;
        double releaseX;
        double releasePressure;
        bool usePressure;
        bool bothZero;
        int samples;
        double endPressure;
    };
    const TCase cases[] = {
        {"click", 50.0, 1.0, true, false, 1, 1.0},
        {"click moved a little", 50.25, 1.0, true, false, 4, 1.0},
        {"mouse", 90.0, 1.0, true, false, 5, 1.0},
        {"pen", 90.0, 0.6, true, false, 5, 0.0},
        {"pen without pressure", 90.0, 0.6, false, false, 5, 1.0},
        {"both ends zero", 90.0, 1.0, true, true, 5, 0.0},
    };
    for (const TCase& c : cases) {
        CTestDoc doc({{k32, kTopLevel, kCurrent}});
        CMangaUndo history(doc.doc.get());
        CLastStrokeHost host(doc.doc.get(), &history);
        CStrokeTool tool(&host);
        CPaintState& paint = doc.parts.paintState;
        paint.setStrokeBrush(&paint.mainBrush);
        paint.brushCorrection = 0;
        paint.usePressure = c.usePressure;
        paint.brushBothZero = c.bothZero;
        TPenSample s;
        s.set(50, 50, 1.0, 1.0, 0);
        tool.processSample(s, false, true);
        if (c.releaseX == 90.0) {
            s.set(70, 50, 1.0, 1.0, 0);
            tool.processSample(s, false, true);
        }
        s.set(c.releaseX, 50, c.releasePressure, 1.0, 0);
        (void)tool.finishStroke(s);
        EXPECT_FALSE(tool.strokeActive) << c.what;
        ASSERT_EQ(host.last.count(), c.samples) << c.what;
        const TPenSample& end = host.last.sample(host.last.count() - 1);
        EXPECT_DOUBLE_EQ(end.x, c.releaseX) << c.what;
        EXPECT_DOUBLE_EQ(end.pressure, c.endPressure) << c.what;
        EXPECT_EQ(history.count(), 1) << c.what;
    }
}

namespace {

// The alpha of a 32-bit layer's pixel, the value of any other's.
int strength(const CMangaLayer& layer, int x, int y)
{
    return layer.type() == kLayerType8Bit ? int(layer.grid8.getPixel(x, y))
                                          : int(layer.grid32.getPixel(x, y) >> 24);
}

// Paints r into the given layers and takes the eraser, erasing through the
// layers it reaches when through is set.
void paintThenTakeEraser(TCommitSetup& s, std::initializer_list<int> layers, const TRect& r,
                         bool through)
{
    for (int i : layers) {
        paintBlock(s.doc.layer(i), r);
        s.doc.layer(i).updateCache(false);
    }
    s.doc->refreshCompositeCache();
    s.doc.parts.toolState.setEraser();
    s.paint.mainBrush.setEraseKind();
    s.paint.mainBrush.options.value[0] = through ? 1 : 0;
}

} // namespace

// The eraser and an erase-through eraser on a single layer: both undo to
// the earlier pixels; the erase-through stroke is the layers' "Brushes"
// record.
TEST(StrokeCommit, EraserStrokes)
{
    for (bool through : {false, true}) {
        TCommitSetup s({k32, kTopLevel, kCurrent});
        CMangaLayer& layer = s.doc.layer(0);
        paintThenTakeEraser(s, {0}, TRect(40, 40, 160, 100), through);
        ASSERT_EQ(s.paint.mainBrush.isEraseThrough(), through);
        const TSnapshot before(*s.doc);
        s.stroke(60, 90, 180, 90);
        EXPECT_LT(layer.grid32.getPixel(120, 90) >> 24, 255u) << through;
        EXPECT_EQ(s.history.count(), 1) << through;
        EXPECT_EQ(s.lastRecord(), through ? record(kUndoLayersRegion, "Brushes")
                                          : record(kUndoRect32, "Brush"))
            << through;
        (void)s.undoStep();
        EXPECT_EQ(compareDocuments(*s.doc, before.doc), "") << through;
    }
}

// An erase-through eraser erases the stroke from every layer it reaches,
// not only the current one: the visible unlocked layers (of any depth) in
// its scope lose their pixels along the stroke and keep them beside it;
// hidden and locked layers and, with scope 2, the unselected ones stay as
// they were. The stroke is one "Brushes" record: undo gives every layer
// back its pixels, redo erases them again.
TEST(StrokeCommit, EraseThroughErasesEveryLayerItReaches)
{
    struct TCase {
        const char* what;
        int scope;
        unsigned secondFlags; // of the 8-bit layer beside the current one
        bool erased[4];
    };
    const TCase cases[] = {
        {"every layer", 0, 0, {true, true, false, false}},
        {"selected, one selected", 2, 0, {true, false, false, false}},
        {"selected, both selected", 2, kSelected, {true, true, false, false}},
    };
    for (const TCase& c : cases) {
        TCommitSetup s({{k32, kTopLevel, kCurrent | kSelected},
                        {k8, kTopLevel, c.secondFlags},
                        {k32, kTopLevel, kHidden | kSelected},
                        {k32, kTopLevel, kLocked | kSelected}});
        paintThenTakeEraser(s, {0, 1, 2, 3}, TRect(40, 40, 160, 100), true);
        s.paint.mainBrush.unified.eraseScope = c.scope;
        ASSERT_TRUE(s.paint.mainBrush.isEraseThrough());
        const TSnapshot before(*s.doc);

        s.stroke(60, 90, 180, 90);
        for (int i = 0; i < 4; ++i) {
            const CMangaLayer& layer = s.doc.layer(i);
            const CMangaLayer& old = *before.doc.layerAt(i);
            if (c.erased[i]) {
                EXPECT_EQ(strength(layer, 120, 90), 0) << c.what << ", layer " << i;
                EXPECT_EQ(strength(layer, 120, 120), strength(old, 120, 120))
                    << c.what << ", layer " << i << " beside the stroke";
            } else {
                EXPECT_EQ(compareLayers(layer, old), "") << c.what << ", layer " << i;
            }
        }
        EXPECT_EQ(s.history.count(), 1) << c.what;
        EXPECT_EQ(s.lastRecord(), record(kUndoLayersRegion, "Brushes")) << c.what;
        const TSnapshot erased(*s.doc);

        EXPECT_EQ(s.undoStep(), kUndoLayersRegion) << c.what;
        EXPECT_EQ(compareDocuments(*s.doc, before.doc), "") << c.what << ", undone";
        EXPECT_EQ(s.redoStep(), kUndoLayersRegion) << c.what;
        EXPECT_EQ(compareDocuments(*s.doc, erased.doc), "") << c.what << ", redone";
    }
}

// Scope 1 keeps an erase-through stroke to the current layer's folder:
// with a layer inside the folder current it erases that layer and its
// siblings, with the folder itself current the layers inside it; a
// top-level layer outside stays. Scope 0 reaches it too.
TEST(StrokeCommit, EraseThroughFolderScope)
{
    struct TCase {
        const char* what;
        int scope;
        int current;
        bool erased[4];
    };
    const TCase cases[] = {
        {"a layer in the folder", 1, 1, {true, true, false, false}},
        {"the folder", 1, 2, {true, true, false, false}},
        {"every layer", 0, 1, {true, true, false, true}},
    };
    for (const TCase& c : cases) {
        std::vector<TLayerSpec> specs = {
            {k32, 2, 0}, {k8, 2, 0}, {kFolder, kTopLevel, 0}, {k32, kTopLevel, 0}};
        specs[size_t(c.current)].flags |= kCurrent;
        TCommitSetup s(specs);
        paintThenTakeEraser(s, {0, 1, 3}, TRect(40, 40, 160, 100), true);
        s.paint.mainBrush.unified.eraseScope = c.scope;
        const TSnapshot before(*s.doc);
        s.stroke(60, 90, 180, 90);
        for (int i : {0, 1, 3}) {
            if (c.erased[i])
                EXPECT_EQ(strength(s.doc.layer(i), 120, 90), 0) << c.what << ", layer " << i;
            else
                EXPECT_EQ(compareLayers(s.doc.layer(i), *before.doc.layerAt(i)), "")
                    << c.what << ", layer " << i;
        }
        EXPECT_EQ(s.lastRecord(), record(kUndoLayersRegion, "Brushes")) << c.what;
        EXPECT_EQ(s.undoStep(), kUndoLayersRegion) << c.what;
        EXPECT_EQ(compareDocuments(*s.doc, before.doc), "") << c.what << ", undone";
    }
}

// An erase-through eraser at half opacity erases the current layer as the
// plain eraser does, also where the stroke goes back over itself (each
// redraw starts from the layer's pixels before the stroke). After its undo
// a new erase-through stroke, cancelled, gives back every layer it reached:
// the undo left no stale dirty cells behind. The 8-bit layer it reaches is
// under a halftone screen, whose dots follow what it erased and gave back.
TEST(StrokeCommit, EraseThroughErasesOnceAndCancels)
{
    const auto screenedAfresh = [](CMangaLayer& layer) {
        const CImageTile1 shown(layer.grid1);
        layer.rebuildHalftonePreview();
        return compareGridPixels(shown, layer.grid1);
    };
    int erased[2] = {-1, -1};
    for (bool through : {false, true}) {
        TCommitSetup s({{k8, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
        s.doc.layer(0).setHalftone(kHalftoneCircle, 60, true);
        paintThenTakeEraser(s, {0, 1}, TRect(40, 40, 160, 100), through);
        s.paint.mainBrush.alpha = 0.5;
        TSnapshot before(*s.doc);
        before.doc.layerAt(0)->rebuildHalftonePreview(); // a copy leaves its dots to be made
        s.drag(60, 90, 180, 90);
        s.drag(180, 90, 60, 90);
        s.release(60, 90);
        erased[through] = strength(s.doc.layer(1), 120, 90);
        if (!through)
            continue;
        EXPECT_LT(strength(s.doc.layer(0), 120, 90), strength(*before.doc.layerAt(0), 120, 90));
        EXPECT_EQ(screenedAfresh(s.doc.layer(0)), "") << "erased through";

        (void)s.undoStep();
        s.drag(60, 90, 180, 90);
        ASSERT_LT(strength(s.doc.layer(0), 120, 90), strength(*before.doc.layerAt(0), 120, 90));
        s.tool.cancelStroke();
        EXPECT_EQ(compareDocuments(*s.doc, before.doc), "") << "cancelled";
        EXPECT_EQ(screenedAfresh(s.doc.layer(0)), "") << "cancelled";
    }
    EXPECT_GT(erased[0], 0);
    EXPECT_LT(erased[0], 255);
    EXPECT_EQ(erased[1], erased[0]);
}

namespace {

// How many pixels of the layer in r differ from the other layer's.
int changedIn(const CMangaLayer& layer, const CMangaLayer& old, const TRect& r)
{
    int n = 0;
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x)
            n += strength(layer, x, y) != strength(old, x, y) ? 1 : 0;
    return n;
}

} // namespace

// An erase-through stroke that a line ruler takes over drops what it
// erased off the line from every layer, not only the current one: the
// other layer keeps its pixels where the stroke wandered before the snap
// and loses them along the line; undo gives every layer back exactly.
TEST(StrokeCommit, EraseThroughSnappedToALine)
{
    TCommitSetup s({{k8, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
    paintThenTakeEraser(s, {0, 1}, TRect(40, 40, 200, 130), true);
    s.doc.parts.snapState.kind = CSnapState::kXY;
    ASSERT_TRUE(s.paint.mainBrush.isEraseThrough());
    const TSnapshot before(*s.doc);
    // Below the horizontal line through the press, out of the brush's reach
    // of it.
    const TRect belowLine(40, 95, 200, 75);

    // The first samples stray downwards, short of the length that engages
    // the ruler; they erase both layers there.
    for (int i = 0; i <= 6; ++i)
        s.sample(60 + 2 * i, 90 + i);
    ASSERT_FALSE(s.tool.snapEngaged);
    for (int i = 0; i < 2; ++i)
        ASSERT_GT(changedIn(s.doc.layer(i), *before.doc.layerAt(i), belowLine), 0) << "layer " << i;
    s.drag(74, 97, 180, 97);
    ASSERT_TRUE(s.tool.snapEngaged);
    EXPECT_EQ(s.doc.parts.snapState.axis, 0);
    s.release(180, 97);

    for (int i = 0; i < 2; ++i) {
        const CMangaLayer& layer = s.doc.layer(i);
        const CMangaLayer& old = *before.doc.layerAt(i);
        EXPECT_EQ(strength(layer, 120, 90), 0) << "layer " << i << " on the line";
        EXPECT_EQ(changedIn(layer, old, belowLine), 0) << "layer " << i << " off the line";
    }
    EXPECT_EQ(s.history.count(), 1);
    EXPECT_EQ(s.lastRecord(), record(kUndoLayersRegion, "Brushes"));
    const TSnapshot erased(*s.doc);
    EXPECT_EQ(s.undoStep(), kUndoLayersRegion);
    EXPECT_EQ(compareDocuments(*s.doc, before.doc), "") << "undone";
    EXPECT_EQ(s.redoStep(), kUndoLayersRegion);
    EXPECT_EQ(compareDocuments(*s.doc, erased.doc), "") << "redone";
}

// The selection pen paints the selection, the selection eraser clears it;
// each records the selection under its own name.
TEST(StrokeCommit, SelectionPenAndEraser)
{
    for (bool erase : {false, true}) {
        TCommitSetup s({k32, kTopLevel, kCurrent});
        s.doc.parts.toolState.setSelectPen();
        s.doc.parts.canvasSettings.selectionPenMode = 1;
        s.doc.parts.canvasSettings.selectErase = erase ? 1 : 0;
        if (erase)
            s.doc.select(TRect(20, 20, 200, 200));
        const CImageTile32 layerBefore = s.doc.layer(0).grid32;
        const TSnapshot before(*s.doc);
        s.stroke(50, 100, 170, 100);
        const CMangaSelect& selection = *s.doc->currentSelection();
        if (erase)
            EXPECT_EQ(selection.mask.getPixel(110, 100), 0);
        else
            EXPECT_EQ(selection.mask.getPixel(110, 100), 255);
        EXPECT_EQ(selection.mask.getPixel(110, 150), erase ? 255 : 0);
        EXPECT_TRUE(samePixels(layerBefore, s.doc.layer(0).grid32));
        EXPECT_EQ(s.lastRecord(), record(kUndoSelection, erase ? "SelectErase" : "SelectPen"));
        EXPECT_TRUE(samePixels(s.doc->selectionOverlay(), selection.mask));
        EXPECT_EQ(s.undoStep(), kUndoSelection);
        EXPECT_EQ(compareGrids(s.doc->currentSelection()->mask, before.doc.selectionAt(0)->mask),
                  "");
    }
}

// A stroke on a mask (with an offset of its own) records the mask, and its
// cancel puts back the mask from the mask's shadow, leaving the layer.
TEST(StrokeCommit, MaskStrokeAndCancel)
{
    TCommitSetup s({k32, kTopLevel, kCurrent | kMaskEdit | kMaskContent});
    CMangaLayer& layer = s.doc.layer(0);
    paintBlock(layer, TRect(40, 40, 160, 100));
    layer.mask()->setOffset(12, -7);
    const TSnapshot before(*s.doc);

    s.drag(50, 90, 170, 95);
    ASSERT_TRUE(s.tool.strokeActive);
    EXPECT_FALSE(compareDocuments(*s.doc, before.doc).empty());
    s.tool.cancelStroke();
    EXPECT_FALSE(s.tool.strokeActive);
    EXPECT_EQ(compareDocuments(*s.doc, before.doc), "");
    EXPECT_FALSE(s.history.canUndo());

    s.stroke(50, 90, 170, 95);
    EXPECT_GT(layer.mask()->image.getPixel(110 - 12, 92 + 7), 0);
    EXPECT_EQ(s.lastRecord(), record(kUndoMaskRect, "Brush"));
    EXPECT_TRUE(samePixels(s.doc->maskOverlay(), layer.mask()->image));
    EXPECT_EQ(s.undoStep(), kUndoMaskRect);
    EXPECT_EQ(compareDocuments(*s.doc, before.doc), "");
}

// A cancelled layer stroke leaves the layer as it was and records nothing.
TEST(StrokeCommit, CancelRestoresTheLayer)
{
    TCommitSetup s({k8, kTopLevel, kCurrent});
    paintBlock(s.doc.layer(0), TRect(60, 60, 100, 100));
    const TSnapshot before(*s.doc);
    s.drag(30, 100, 220, 120);
    s.tool.cancelStroke();
    EXPECT_EQ(compareDocuments(*s.doc, before.doc), "");
    EXPECT_FALSE(s.history.canUndo());
    EXPECT_FALSE(s.doc->isModified());
    // The next press starts a new stroke.
    s.sample(40, 40);
    EXPECT_TRUE(s.tool.strokeActive);
    EXPECT_EQ(s.tool.acceptedSamples.size(), 1u);
}

// A layer hidden or locked while the stroke runs: later samples draw
// nothing, the release still ends the stroke and records what was drawn.
TEST(StrokeCommit, LayerHiddenOrLockedMidStroke)
{
    for (bool hide : {true, false}) {
        const char* what = hide ? "hidden" : "locked";
        TCommitSetup s({k32, kTopLevel, kCurrent});
        CMangaLayer& layer = s.doc.layer(0);
        paintBlock(layer, TRect(60, 60, 100, 100));
        const TSnapshot before(*s.doc);
        s.drag(40, 80, 120, 80);
        if (hide)
            layer.setVisible(false);
        else
            layer.setLocked(true);
        const CImageTile32 drawn = layer.grid32;
        s.drag(120, 80, 220, 160);
        EXPECT_TRUE(samePixels(drawn, layer.grid32)) << what;
        s.release(220, 160);
        EXPECT_FALSE(s.tool.strokeActive) << what;
        EXPECT_EQ(s.history.count(), 1) << what;
        EXPECT_EQ(s.lastRecord(), record(kUndoRect32, "Brush")) << what;
        EXPECT_TRUE(shadowFollowsLayer(*s.doc, layer)) << what;

        layer.setVisible(true);
        layer.setLocked(false);
        // A new press starts a new stroke rather than continuing the old.
        s.sample(30, 200);
        EXPECT_EQ(s.tool.acceptedSamples.size(), 1u) << what;
        s.tool.cancelStroke();
        (void)s.undoStep();
        EXPECT_EQ(compareDocuments(*s.doc, before.doc), "") << what;
    }
}

// When the history cannot store the record, the stroke's pixels go back
// to the shadow: nothing changed stays without a record.
TEST(StrokeCommit, UnstorableRecordRestoresTheTarget)
{
    for (bool mask : {true, false}) {
        TCommitSetup s({k32, kTopLevel, kCurrent | (mask ? kMaskEdit | kMaskContent : 0u)});
        paintBlock(s.doc.layer(0), TRect(10, 10, 100, 100));
        const TSnapshot before(*s.doc);
        // Through cells whose earlier pixels are not uniform, so that the
        // record has tiles to store.
        s.drag(15, 20, 200, 60);
        {
            CImageAllocFailScope failAll(0);
            s.release(200, 60);
        }
        EXPECT_FALSE(s.tool.strokeActive) << mask;
        EXPECT_FALSE(s.history.canUndo()) << mask;
        EXPECT_FALSE(s.doc->isModified()) << mask;
        EXPECT_EQ(compareDocuments(*s.doc, before.doc), "") << mask;
    }
}

// A recorded liquify stroke leaves its commit pending: the document's flag
// asks the next press of another tool (or the next command) for the
// "Liquify Done" record. A stroke whose record cannot be stored leaves
// nothing pending. (The stroke's record is taken directly here; the
// strokes themselves follow below.)
TEST(StrokeCommit, LiquifyRecordLeavesItsCommitPending)
{
    for (bool storable : {true, false}) {
        SCOPED_TRACE(storable ? "recorded" : "record refused");
        TCommitSetup s({k32, kTopLevel, kCurrent | kSelected});
        paintBlock(s.doc.layer(0), TRect(10, 10, 100, 100));
        s.doc.parts.toolState.setLiquify();
        s.paint.setStrokeBrush(&s.paint.liquifyBrush);
        s.doc->resizeStrokeBuffers();
        if (!storable)
            s.host.setHistory(nullptr); // nowhere to store the record
        EXPECT_EQ(s.tool.commitLiquify(&s.doc.layer(0), TRect(20, 20, 60, 40)), storable);
        EXPECT_EQ(s.lastRecord(), storable ? record(kUndoLiquify, "Liquify") : "none");
        EXPECT_EQ(s.doc->isLiquifyPending(), storable);
    }
}

namespace {

// The liquify tool over a 32-bit layer holding a black shape on white, with
// the liquify bar's mode and strength.
struct TLiquifySetup : TCommitSetup {
    TLiquifySetup(int mode, int strength, double alpha = 1.0)
        : TCommitSetup({k32, kTopLevel, kCurrent | kSelected})
    {
        doc.parts.toolState.setLiquify();
        paint.setStrokeBrush(&paint.liquifyBrush);
        paint.setLiquifyOptions(false, strength);
        paint.liquifyBrush.options.liquifyMode = mode;
        paint.liquifyBrush.setRadius(24.0, true);
        paint.liquifyBrush.alpha = alpha;
        doc->resizeStrokeBuffers();
    }
    CMangaLayer& layer() { return doc.layer(0); }
    // Black where inside(x, y), white elsewhere.
    template <class F>
    void draw(F inside)
    {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                layer().grid32.setPixel(x, y, inside(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
        layer().grid32.compact();
        layer().updateCache(false);
        doc->refreshCompositeCache();
    }
    bool dark(int x, int y) { return (layer().grid32.getPixel(x, y) & 0xFF) < 128; }
    // The mean x of the dark pixels of row y (-1 when none).
    double darkCentre(int y)
    {
        double sum = 0.0;
        int n = 0;
        for (int x = 0; x < 256; ++x)
            if (dark(x, y)) {
                sum += x;
                ++n;
            }
        return n ? sum / n : -1.0;
    }
    int darkCount()
    {
        int n = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                n += dark(x, y) ? 1 : 0;
        return n;
    }
};

bool inStripe(int x, int /*y*/) { return x >= 96 && x < 104; }
bool inDot(int x, int y) { return (x - 128) * (x - 128) + (y - 128) * (y - 128) < 36; }

} // namespace

// Push drags the content along with the stroke: a vertical stripe crossed
// from left to right bends to the right under the stroke and stays where it
// was far from it. The stroke is one "Liquify" record; undo gives back the
// straight stripe and redo the bent one.
TEST(StrokeCommit, LiquifyPushMovesTheStripeAlongTheDrag)
{
    TLiquifySetup s(2, 80);
    s.draw(&inStripe);
    const CImageTile32 before = s.layer().grid32;
    s.stroke(70, 128, 150, 128);

    EXPECT_GT(s.darkCentre(128), 99.5 + 4.0) << "the stripe follows the drag";
    EXPECT_LT(s.darkCentre(128), 99.5 + 40.0);
    EXPECT_DOUBLE_EQ(s.darkCentre(20), 99.5) << "far from the stroke nothing moves";
    EXPECT_DOUBLE_EQ(s.darkCentre(236), 99.5);
    EXPECT_EQ(s.lastRecord(), record(kUndoLiquify, "Liquify"));
    EXPECT_TRUE(s.doc->isLiquifyPending());
    const CImageTile32 after = s.layer().grid32;

    EXPECT_EQ(s.undoStep(), kUndoLiquify);
    EXPECT_TRUE(samePixels(s.layer().grid32, before)) << "undo straightens the stripe";
    EXPECT_EQ(s.redoStep(), kUndoLiquify);
    EXPECT_TRUE(samePixels(s.layer().grid32, after)) << "redo bends it again";
}

// With the bar's "Fixed per Stroke" set each stroke is its own "Brushes"
// record of the layers, and nothing stays pending.
TEST(StrokeCommit, FixedLiquifyStrokeIsRecordedAsBrushes)
{
    TLiquifySetup s(2, 80);
    s.paint.setLiquifyOptions(true, 80);
    s.draw(&inStripe);
    const CImageTile32 before = s.layer().grid32;
    s.stroke(70, 128, 150, 128);
    EXPECT_GT(s.darkCentre(128), 99.5 + 4.0);
    EXPECT_EQ(s.lastRecord(), record(kUndoLayersRegion, "Brushes"));
    EXPECT_FALSE(s.doc->strokeBuffers().displacement64.hasContent());
    const CImageTile32 bent = s.layer().grid32;
    EXPECT_EQ(s.undoStep(), kUndoLayersRegion);
    EXPECT_TRUE(samePixels(s.layer().grid32, before));
    EXPECT_EQ(s.redoStep(), kUndoLayersRegion);
    EXPECT_TRUE(samePixels(s.layer().grid32, bent));
}

// A cancelled liquify stroke takes back itself alone: the strokes recorded
// before it stay on the layer and in the displacement, and their undo
// still gives back the straight stripe.
TEST(StrokeCommit, CancelledLiquifyStrokeKeepsTheStrokesBeforeIt)
{
    TLiquifySetup s(2, 80);
    s.draw(&inStripe);
    const CImageTile32 before = s.layer().grid32;
    s.drag(70, 128, 150, 128);
    s.tool.cancelStroke();
    EXPECT_TRUE(samePixels(s.layer().grid32, before)) << "a first stroke cancelled";
    EXPECT_FALSE(s.history.canUndo());

    s.stroke(70, 128, 150, 128);
    const CImageTile32 bent = s.layer().grid32;
    const CImageTile64 displacement = s.doc->strokeBuffers().displacement64;

    s.drag(70, 180, 150, 180);
    ASSERT_GT(s.darkCentre(180), 99.5 + 4.0) << "the second stroke bends the stripe too";
    s.tool.cancelStroke();
    EXPECT_TRUE(samePixels(s.layer().grid32, bent)) << "only the cancelled stroke is gone";
    EXPECT_TRUE(samePixels(s.doc->strokeBuffers().displacement64, displacement));
    EXPECT_EQ(s.history.count(), 1);

    EXPECT_EQ(s.undoStep(), kUndoLiquify);
    EXPECT_TRUE(samePixels(s.layer().grid32, before));
}

// Expansion at a dot's centre makes the dot larger, contraction smaller;
// a mode beyond the five buttons and a brush of opacity 0 leave the pixels
// as they were (and still record the stroke).
TEST(StrokeCommit, LiquifyModesGrowShrinkOrLeaveADot)
{
    const struct {
        const char* name;
        int mode;
        double alpha;
        int change; // +1 grows, -1 shrinks, 0 the same pixels
    } cases[] = {
        {"expansion", 0, 1.0, +1},
        {"contraction", 1, 1.0, -1},
        {"mode 5", 5, 1.0, 0},
        {"opacity 0", 0, 0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLiquifySetup s(c.mode, 100, c.alpha);
        s.draw(&inDot);
        const CImageTile32 before = s.layer().grid32;
        const int dot = s.darkCount();
        // Held still at the centre: the dabs pile up on one spot.
        for (int i = 0; i < 60; ++i)
            s.sample(128.0 + (i & 1), 128.0);
        s.release(128.0, 128.0);
        if (c.change > 0)
            EXPECT_GT(s.darkCount(), dot + dot / 2);
        else if (c.change < 0)
            EXPECT_LT(s.darkCount(), dot - dot / 4);
        else
            EXPECT_TRUE(samePixels(s.layer().grid32, before));
        EXPECT_EQ(s.lastRecord(), record(kUndoLiquify, "Liquify"));
    }
}

namespace {

// Drives the layer's render to its end, as the canvas timer does.
void finishPenRender(CMangaLayer& layer)
{
    for (int guard = 0; guard < 1000 && layer.isPenRendering(); ++guard) {
        TRect rect;
        bool done = false;
        layer.continuePenRender(nullptr, 100, rect, done);
    }
    ASSERT_FALSE(layer.isPenRendering());
}

} // namespace

// A pen layer's picture is a render of its strokes: what a stroke leaves on
// the layer at its release is what every later render gives, from the list
// and from the list written to the document XML and read back, for a jittery
// brush and for each way of erasing over it. The stroke keeps the seed its
// random numbers came from, also when other work drew numbers between the
// press and the first drawn segment.
TEST(StrokeCommit, PenLayerStrokesRenderAsTheyWereDrawn)
{
    enum TErase { kNoErase, kTransparentForeground, kEraserKind, kEraserEnd };
    TCommitSetup s({kPen, kTopLevel, kCurrent});
    CMangaLayer& layer = s.doc.layer(0);
    CBrushInfo& brush = s.paint.mainBrush;
    brush.setRadius(9.0, true);
    brush.alpha = 0.8;
    brush.unified.stroke[0].colorJitter.uColorJitterHue = 60;
    brush.unified.stroke[0].colorJitter.uColorJitterLight = 40;

    // A stroke whose first segment is drawn only after other work drew
    // random numbers; altitude -1 is the pen's eraser end.
    const auto stroke = [&](double x0, double y0, double x1, double y1, double altitude) {
        TPenSample p;
        p.set(x0, y0, 1.0, altitude, 0);
        s.tool.processSample(p, false, false);
        for (int i = 0; i < 7; ++i)
            (void)vemo::random();
        const int n = 24;
        for (int i = 1; i <= n; ++i) {
            p.set(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, 1.0 - 0.3 * i / n, altitude, 0);
            s.tool.processSample(p, false, true);
        }
        EXPECT_EQ(s.tool.finishStroke(p), 0u);
    };

    const struct {
        TErase erase;
        double x0, y0, x1, y1;
    } steps[] = {
        {kNoErase, 30, 40, 220, 150},        {kNoErase, 40, 170, 230, 30},
        {kTransparentForeground, 20, 95, 240, 95}, {kEraserKind, 130, 10, 130, 190},
        {kEraserEnd, 60, 20, 200, 180},
    };
    int count = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(int(step.erase));
        s.paint.foreTransparent = step.erase == kTransparentForeground;
        if (step.erase == kEraserKind) {
            s.doc.parts.toolState.setEraser();
            brush.setEraseKind();
        }
        const CImageTile32 before = layer.grid32;
        stroke(step.x0, step.y0, step.x1, step.y1, step.erase == kEraserEnd ? -1.0 : 1.0);
        ASSERT_EQ(layer.penStrokes().strokeCount(), ++count);
        const TPenLayerStroke& stored = layer.penStrokes().strokes.back();
        EXPECT_EQ(stored.seed, int32_t(s.tool.strokeSeed));
        EXPECT_EQ(stored.colors.erase != 0,
                  step.erase == kTransparentForeground || step.erase == kEraserEnd);

        // The live stroke and a collection of the stored one start from the
        // same random numbers.
        CStrokeEngine collector;
        collector.setKind(stored.brush.kind());
        TPenLayerStroke copy(stored);
        std::vector<TStrokeDab> dabs;
        CDirtyGrid cells(layer.width(), layer.height(), 128);
        seedRandom(uint32_t(copy.seed));
        ASSERT_TRUE(collector.collectStrokeDabs(dabs, copy.samples, copy.colors, cells, 0));
        EXPECT_EQ(collector.strokeRandom(), s.paint.engine.strokeRandom());
        EXPECT_EQ(collector.strokeColorRandom(0), s.paint.engine.strokeColorRandom(0));
        EXPECT_EQ(collector.dabColor(0), s.paint.engine.dabColor(0));

        // Erasing strokes take paint away where they pass.
        const int x = int((step.x0 + step.x1) / 2), y = int((step.y0 + step.y1) / 2);
        if (step.erase != kNoErase && (before.getPixel(x, y) >> 24) > 0) {
            EXPECT_LT(layer.grid32.getPixel(x, y) >> 24, before.getPixel(x, y) >> 24);
        }
    }
    const CImageTile32 drawn = layer.grid32;
    EXPECT_GT(drawn.contentBounds().width, 100);

    layer.redrawPenStrokes();
    finishPenRender(layer);
    EXPECT_TRUE(samePixels(layer.grid32, drawn));

    TiXmlElement stored("Layer");
    TiXmlElement* pen = new TiXmlElement("Pen");
    stored.LinkEndChild(pen); // the element owns it
    writeKvpPenStrokes(layer, pen);
    CTestDoc reopened({{kPen, kTopLevel, kCurrent}});
    ASSERT_TRUE(readKvpPenStrokes(reopened.layer(0), &stored));
    finishPenRender(reopened.layer(0));
    EXPECT_TRUE(samePixels(reopened.layer(0).grid32, drawn));

    // Undo takes the strokes off one by one, down to the empty layer.
    for (int i = 0; i < count; ++i)
        (void)s.undoStep();
    EXPECT_EQ(layer.penStrokes().strokeCount(), 0);
    EXPECT_TRUE(layer.grid32.contentBounds().isNull());
}
