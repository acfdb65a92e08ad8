#include "commands/layer_transform_apply.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_select.h"
#include "_manga/pen_layer_strokes.h"
#include "brush/brush_info.h"
#include "canvas/transform_state.h"
#include "core/parallel_for.h"
#include "core/progress.h"
#include "edit_command_fixture.h"
#include "support/unity_id.h"

#include "core/profiler.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// A 9 by 5 block of distinct values at (20, 30) on the layer's grid.
void paintBlock(CMangaLayer& layer)
{
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            const int v = 1 + x + 9 * y;
            if (layer.is32bpp())
                layer.grid32.setPixel(20 + x, 30 + y, 0xFF000000u | uint32_t(v * 4));
            else if (layer.is64bpp())
                layer.grid64.setPixel(20 + x, 30 + y, (uint64_t(0xFFFF) << 48) | uint64_t(v));
            else if (layer.is8bpp())
                layer.grid8.setPixel(20 + x, 30 + y, uint8_t(v * 5));
            else
                layer.grid1.setPixel(20 + x, 30 + y, (x + y) & 1);
        }
}

uint64_t pixelOf(const CMangaLayer& layer, int x, int y)
{
    if (layer.is32bpp())
        return layer.grid32.getPixel(x, y);
    if (layer.is64bpp())
        return layer.grid64.getPixel(x, y);
    if (layer.is8bpp())
        return layer.grid8.getPixel(x, y);
    return layer.grid1.getPixel(x, y);
}

// One record under the name, and its undo gives back the document as it was
// before the transform began (the capture had already cut the source).
void expectOneRecordUndoneExactly(TCommandBench& b, const std::function<TUpdateFlags()>& run,
                                  const TDocCopy& before, const char* name)
{
    const uint32_t serial = b.history.serial();
    EXPECT_NE(run(), 0u);
    ASSERT_EQ(b.history.serial(), serial + 1);
    EXPECT_EQ(b.history.lastEntry()->name, name);
    EXPECT_NE(compareDocuments(TDocCopy(*b).doc, before.doc), "") << "nothing changed";
    EXPECT_NE(undoStep(b, 0), 0u);
    EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "") << "after undo";
}

struct TGeometryCase {
    const char* what;
    double tx, ty, angle, sx, sy;
    bool flipped;
    // Where the block's pixel (bx, by) lands, as a function of the case.
    int (*mapX)(int bx, int by);
    int (*mapY)(int bx, int by);
};

// Nearest sampling through whole-pixel moves, half turns and mirrors puts
// every pixel exactly where the geometry says.
const TGeometryCase kExact[] = {
    {"moved", 17, -9, 0, 1, 1, false, [](int bx, int) { return 37 + bx; },
     [](int, int by) { return 21 + by; }},
    {"half turn", 0, 0, M_PI, 1, 1, false, [](int bx, int) { return 28 - bx; },
     [](int, int by) { return 34 - by; }},
    {"mirrored", 5, 0, 0, 1, 1, true, [](int bx, int) { return 33 - bx; },
     [](int, int by) { return 30 + by; }},
};

// The record of one layer: named by its depth, or "Transform M" when the
// selection travels with the pixels and the record keeps it too.
const char* nameOf(int kind, bool withSelection)
{
    if (withSelection)
        return "Transform M";
    switch (kind) {
    case k1: return "Transform 1";
    case k8: return "Transform 8";
    case k64: return "Transform 64";
    default: return "Transform 32";
    }
}

// With the block selected, or without a selection (the source is then the
// block's bounds all the same); the selection lands where the pixels do.
TEST(ApplyTransform, ExactGeometriesLandEveryPixelUnderOneRecord)
{
    for (int kind : {k1, k8, k32, k64})
        for (const TGeometryCase& g : kExact)
            for (bool withSelection : {true, false}) {
                SCOPED_TRACE(std::string(g.what) + " kind " + std::to_string(kind)
                             + (withSelection ? " selected" : " unselected"));
                TCommandBench b({{kind, kTopLevel, kCurrent}}, 120, 90);
                paintBlock(b.doc.layer(0));
                if (withSelection) {
                    b.doc.select(TRect(20, 30, 9, 5));
                    b->currentSelection()->mode = kSelectModeRect;
                }
                const TDocCopy before(*b);
                CTransformState& ts = *b.view.transformState();
                ASSERT_TRUE(ts.beginTransform());
                ts.setTranslationX(g.tx);
                ts.setTranslationY(g.ty);
                ts.setAngle(g.angle);
                ts.setScaleX(g.sx);
                ts.setScaleY(g.sy);
                ts.setFlipped(g.flipped);
                const uint32_t serial = b.history.serial();
                EXPECT_NE(applyTransform(&b.controller, 0, true, nullptr), 0u);
                EXPECT_FALSE(ts.isActive());
                ASSERT_EQ(b.history.serial(), serial + 1);
                EXPECT_EQ(b.history.lastEntry()->name, nameOf(kind, withSelection));
                const CMangaLayer& layer = b.doc.layer(0);
                const CMangaLayer& old = *before.doc.layerAt(0);
                const CImageTile8& selected = b->currentSelection()->mask;
                for (int by = 0; by < 5; ++by)
                    for (int bx = 0; bx < 9; ++bx) {
                        ASSERT_EQ(pixelOf(layer, g.mapX(bx, by), g.mapY(bx, by)),
                                  pixelOf(old, 20 + bx, 30 + by))
                            << bx << "," << by;
                        ASSERT_EQ(selected.getPixel(g.mapX(bx, by), g.mapY(bx, by)),
                                  withSelection ? 255 : 0)
                            << bx << "," << by;
                    }
                const TRect bounds = selected.contentBounds();
                EXPECT_EQ(bounds.width * bounds.height, withSelection ? 45 : 0)
                    << "the selection grew or stayed";
                if (g.tx > 9) {
                    EXPECT_EQ(pixelOf(layer, 20, 30), 0u) << "the source stayed";
                }
                EXPECT_NE(undoStep(b, 0), 0u);
                EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "") << "after undo";
            }
}

// The debug window's transform timing reads the commit's six phases.
TEST(ApplyTransform, TheCommitTimesItsPhasesForTheTransformReport)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 120, 90);
    paintBlock(b.doc.layer(0));
    CProfiler& timing = *profiler();
    const bool wasOn = timing.enabled();
    timing.resetSlots57to62();
    timing.setEnabled(true);
    CTransformState& ts = *b.view.transformState();
    ASSERT_TRUE(ts.beginTransform());
    ts.setTranslationX(17);
    EXPECT_NE(applyTransform(&b.controller, 0, true, nullptr), 0u);
    timing.setEnabled(wasOn);
    for (unsigned slot = 57; slot <= 62; ++slot)
        EXPECT_GT(timing.totalTicks(slot), 0) << "slot " << slot;
    timing.resetSlots57to62();
}

TEST(ApplyTransform, NoChangesAndCancelGiveTheDocumentBackWithoutARecord)
{
    for (bool cancel : {false, true}) {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 140, 140);
        paintBlock(b.doc.layer(0));
        b.doc.select(TRect(18, 28, 20, 10));
        b->currentSelection()->mode = kSelectModeShape;
        const TDocCopy before(*b);
        CTransformState& ts = *b.view.transformState();
        ASSERT_TRUE(ts.beginTransform());
        if (cancel) {
            ts.setAngle(0.7);
            ts.setScaleX(1.6);
            EXPECT_NE(cancelTransform(&b.controller), 0u);
        } else {
            EXPECT_EQ(applyTransform(&b.controller, 1, true, nullptr), 0u);
        }
        EXPECT_FALSE(ts.isActive());
        EXPECT_EQ(b.history.count(), 0);
        EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "") << cancel;
    }
}

// A free transform whose corners are the rectangle's own, moved, is a
// move: bilinear sampling at whole-pixel offsets reads texel centres.
TEST(ApplyTransform, FreeCornersMovedByWholePixelsMoveThePixels)
{
    TCommandBench b({{k8, kTopLevel, kCurrent}}, 120, 90);
    paintBlock(b.doc.layer(0));
    b.doc.select(TRect(20, 30, 9, 5));
    b->currentSelection()->mode = kSelectModeRect;
    const TDocCopy before(*b);
    CTransformState& ts = *b.view.transformState();
    ASSERT_TRUE(ts.beginFreeTransform());
    ts.translateAll(30, 20);
    EXPECT_NE(applyTransform(&b.controller, 0, true, nullptr), 0u);
    for (int by = 0; by < 5; ++by)
        for (int bx = 0; bx < 9; ++bx)
            ASSERT_EQ(b.doc.layer(0).grid8.getPixel(50 + bx, 50 + by),
                      before.doc.layerAt(0)->grid8.getPixel(20 + bx, 30 + by));
    EXPECT_EQ(b.doc.layer(0).grid8.getPixel(20, 30), 0);
}

// The free (perspective) and mesh commits of one affine map: a rotation
// and a scale about the block's centre, then a move.
struct TAffine {
    double cx = 40.0, cy = 42.0; // centre of the 40 by 24 block at (20, 30)
    double angle = 0.3, scale = 1.25, tx = 10.0, ty = 6.0;

    TPointD map(double x, double y) const
    {
        const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
        const double dx = x - cx, dy = y - cy;
        return TPointD(cx + tx + dx * c - dy * s, cy + ty + dx * s + dy * c);
    }
    TPointD unmap(double x, double y) const
    {
        const double c = std::cos(angle) / scale, s = std::sin(angle) / scale;
        const double dx = x - cx - tx, dy = y - cy - ty;
        return TPointD(cx + dx * c + dy * s, cy - dx * s + dy * c);
    }
};

// A ramp, so a bilinear read between pixels is exact and every difference
// from the reference is an error of place.
void paintRamp(CMangaLayer& layer)
{
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            layer.grid8.setPixel(20 + x, 30 + y, uint8_t(10 + 3 * x + 2 * y));
}

// The affine map on the running transform: the free transform's corners or
// every mesh point.
void mapTransform(CTransformState& ts, const TAffine& a)
{
    if (ts.isFreeTransform()) {
        for (int i = 0; i < 4; ++i)
            ts.corner(i) = a.map(ts.corner(i).x, ts.corner(i).y);
        return;
    }
    for (int r = 0; r < ts.meshRows; ++r)
        for (int c = 0; c < ts.meshColumns; ++c) {
            TPointD& p = ts.meshPoint(c, r);
            p = a.map(p.x, p.y);
        }
}

bool beginKind(CTransformState& ts, bool mesh)
{
    if (!mesh)
        return ts.beginFreeTransform();
    ts.setMeshSize(4, 3);
    return ts.beginMeshTransform();
}

TEST(ApplyTransform, FreeAndMeshCommitsMatchTheAffineReferenceWithinTheSamplersTolerance)
{
    for (bool mesh : {false, true}) {
        SCOPED_TRACE(mesh ? "mesh" : "free");
        TCommandBench b({{k8, kTopLevel, kCurrent}}, 120, 100);
        paintRamp(b.doc.layer(0));
        b.doc.select(TRect(20, 30, 40, 24));
        b->currentSelection()->mode = kSelectModeRect;
        const TDocCopy before(*b);
        CTransformState& ts = *b.view.transformState();
        ASSERT_TRUE(beginKind(ts, mesh));
        const TAffine a;
        mapTransform(ts, a);
        EXPECT_NE(applyTransform(&b.controller, 1, true, nullptr), 0u);
        const CImageTile8& was = before.doc.layerAt(0)->grid8;
        const CImageTile8& now = b.doc.layer(0).grid8;
        int compared = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x) {
                const TPointD src = a.unmap(x + 0.5, y + 0.5);
                // Away from the block's edges, where coverage decides.
                if (src.x < 21.5 || src.y < 31.5 || src.x > 58.5 || src.y > 52.5)
                    continue;
                const double want = 10 + 3 * (src.x - 0.5 - 20) + 2 * (src.y - 0.5 - 30);
                ASSERT_NEAR(now.getPixel(x, y), want, 1.5) << x << "," << y;
                ++compared;
            }
        EXPECT_GT(compared, 900);
        EXPECT_NE(was.getPixel(20, 30), now.getPixel(20, 30));
    }
}

// Each kind of transform on each depth: one record, undone exactly.
TEST(ApplyTransform, FreeAndMeshCommitsAreOneRecordUndoneExactly)
{
    for (int kind : {k1, k8, k32, k64})
        for (bool mesh : {false, true}) {
            SCOPED_TRACE(std::string(mesh ? "mesh" : "free") + " kind " + std::to_string(kind));
            TCommandBench b({{kind, kTopLevel, kCurrent}}, 120, 90);
            paintBlock(b.doc.layer(0));
            b.doc.select(TRect(20, 30, 9, 5));
            b->currentSelection()->mode = kSelectModeRect;
            const TDocCopy before(*b);
            CTransformState& ts = *b.view.transformState();
            ASSERT_TRUE(beginKind(ts, mesh));
            TAffine a;
            a.cx = 24.5;
            a.cy = 32.5;
            mapTransform(ts, a);
            expectOneRecordUndoneExactly(
                b, [&] { return applyTransform(&b.controller, 1, true, nullptr); }, before,
                nameOf(kind, true));
        }
}

// The largest difference of one channel between two layers' pixels.
int worstChannelDifference(const CMangaLayer& one, const CMangaLayer& two, int w, int h)
{
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint64_t p = pixelOf(one, x, y), q = pixelOf(two, x, y);
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int((p >> (8 * c)) & 0xff) -
                                                 int((q >> (8 * c)) & 0xff)));
        }
    return worst;
}

// Drawing tile by tile on the parallel-for lands the same pixels as drawing
// the cells one after the other, for every kind of transform over a source
// that spans several tiles; a cell moved into a tile's own coordinates may
// interpolate its texture a rounding step differently, which the steep
// edge of the source turns into at most two levels.
// A smooth ramp over 300 by 260 pixels at (30, 40) of an 8- or 32-bit
// layer, several tiles wide.
void paintWideRamp(CMangaLayer& layer)
{
    for (int y = 40; y < 300; ++y)
        for (int x = 30; x < 330; ++x) {
            const int v = 20 + (x - 30) * 2 / 5 + (y - 40) * 3 / 10;
            if (layer.is8bpp())
                layer.grid8.setPixel(x, y, uint8_t(v));
            else
                layer.grid32.setPixel(x, y, 0xFF000000u | uint32_t(v * 0x010101));
        }
}

TEST(ApplyTransform, TiledAndSerialCommitsAgreeToRounding)
{
    struct TCase {
        const char* what;
        int mode; // 0 plain, 1 free, 2 mesh
    };
    const TCase cases[] = {{"plain", 0}, {"free", 1}, {"mesh", 2}};
    const bool threaded = isMultiThreadEnabled();
    for (int kind : {k8, k32})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " kind " + std::to_string(kind));
            std::unique_ptr<TDocCopy> serial;
            for (bool tiled : {false, true}) {
                setMultiThreadEnabled(tiled);
                TCommandBench b({{kind, kTopLevel, kCurrent}}, 600, 500);
                paintWideRamp(b.doc.layer(0));
                b.doc.select(TRect(30, 40, 300, 260));
                b->currentSelection()->mode = kSelectModeRect;
                CTransformState& ts = *b.view.transformState();
                TAffine a;
                a.cx = 180;
                a.cy = 170;
                a.tx = 90;
                a.ty = 60;
                if (c.mode == 0) {
                    ASSERT_TRUE(ts.beginTransform());
                    ts.setAngle(a.angle);
                    ts.setScaleX(a.scale);
                    ts.setScaleY(0.8);
                    ts.setTranslationX(a.tx);
                } else {
                    ASSERT_TRUE(beginKind(ts, c.mode == 2));
                    mapTransform(ts, a);
                }
                ASSERT_NE(applyTransform(&b.controller, 1, true, nullptr), 0u);
                if (!tiled) {
                    serial = std::make_unique<TDocCopy>(*b);
                    continue;
                }
                EXPECT_LE(worstChannelDifference(b.doc.layer(0), *serial->doc.layerAt(0), 600, 500),
                          2);
            }
        }
    setMultiThreadEnabled(threaded);
}

// A one-pixel checkerboard shrunk to 0.3 by nearest sampling: drawn from
// the reduced copy (half size, each pixel the mean of a 2 by 2 block) the
// inside shows the board's mean; at 0.6 the full-size pixels still show.
// Plain and free transforms alike, on every depth that keeps reduced
// copies, each one record undone exactly.
TEST(ApplyTransform, ShrinksToHalfOrLessDrawFromTheReducedCopy)
{
    for (int kind : {k8, k32, k64})
        for (bool free : {false, true})
            for (double scale : {0.3, 0.6}) {
                SCOPED_TRACE(std::string(free ? "free" : "plain") + " kind "
                             + std::to_string(kind) + " scale " + std::to_string(scale));
                TCommandBench b({{kind, kTopLevel, kCurrent}}, 200, 200);
                CMangaLayer& layer = b.doc.layer(0);
                const uint64_t on = kind == k8 ? 240 : kind == k32 ? 0xFF0000F0u
                                                                   : (uint64_t(0xFFFF) << 48) | 0xF000;
                for (int y = 40; y < 140; ++y)
                    for (int x = 40; x < 140; ++x) {
                        const uint64_t v = ((x + y) & 1) ? on : (kind == k8 ? 0 : on & ~0xFFFFull);
                        if (kind == k8)
                            layer.grid8.setPixel(x, y, uint8_t(v));
                        else if (kind == k32)
                            layer.grid32.setPixel(x, y, uint32_t(v));
                        else
                            layer.grid64.setPixel(x, y, v);
                    }
                b.doc.select(TRect(40, 40, 100, 100));
                b->currentSelection()->mode = kSelectModeRect;
                const TDocCopy before(*b);
                CTransformState& ts = *b.view.transformState();
                if (free) {
                    ASSERT_TRUE(ts.beginFreeTransform());
                    for (int i = 0; i < 4; ++i) {
                        TPointD& p = ts.corner(i);
                        p = TPointD(90 + (p.x - 90) * scale, 90 + (p.y - 90) * scale);
                    }
                } else {
                    ASSERT_TRUE(ts.beginTransform());
                    ts.setScaleX(scale);
                    ts.setScaleY(scale);
                }
                expectOneRecordUndoneExactly(
                    b, [&] { return applyTransform(&b.controller, 0, true, nullptr); }, before,
                    nameOf(kind, true));
                ASSERT_NE(undoStep(b, 1), 0u);
                const uint64_t mean = kind == k8 ? 120 : kind == k32 ? 0xFF000078u
                                                                     : (uint64_t(0xFFFF) << 48) | 0x7800;
                int reduced = 0, full = 0;
                for (int y = 80; y < 100; ++y)
                    for (int x = 80; x < 100; ++x) {
                        const uint64_t p = pixelOf(b.doc.layer(0), x, y);
                        reduced += p == mean;
                        full += (p & 0xFFFF) == (on & 0xFFFF) || (p & 0xFFFF) == 0;
                    }
                if (scale < 0.5)
                    EXPECT_EQ(reduced, 400);
                else
                    EXPECT_EQ(full, 400);
            }
}

// A plain transform of the selection moved by (17, -9).
bool beginBlockMove(TCommandBench& b)
{
    CTransformState& ts = *b.view.transformState();
    if (!ts.beginTransform())
        return false;
    ts.setTranslationX(17);
    ts.setTranslationY(-9);
    return true;
}

// A folder's transform moves the pixels of the layers inside it, each
// from its copy taken at the capture, under one "Transform F" record of the
// folder's range ("Transform M" with a selection, which moves with them and
// which the record keeps too); a vector layer inside keeps its place; undo
// gives the document back exactly.
TEST(ApplyTransform, AFolderMovesTheLayersInsideIt)
{
    // Without a selection the source is the folder's content, the block.
    for (bool withSelection : {true, false}) {
        SCOPED_TRACE(withSelection ? "selected" : "unselected");
        TCommandBench b(
            {{k32, 3, 0}, {k8, 3, 0}, {kVector, 3, kContent}, {kFolder, kTopLevel, kCurrent}},
            120, 90);
        paintBlock(b.doc.layer(0));
        paintBlock(b.doc.layer(1));
        if (withSelection) {
            b.doc.select(TRect(20, 30, 9, 5));
            b->currentSelection()->mode = kSelectModeRect;
        }
        const TDocCopy before(*b);
        ASSERT_TRUE(beginBlockMove(b));
        expectOneRecordUndoneExactly(
            b, [&] { return applyTransform(&b.controller, 0, true, nullptr); }, before,
            withSelection ? "Transform M" : "Transform F");
        ASSERT_NE(undoStep(b, 1), 0u);
        if (withSelection) {
            EXPECT_EQ(b->currentSelection()->mask.contentBounds(), TRect(37, 21, 9, 5));
        }
        for (int i : {0, 1}) {
            SCOPED_TRACE(i);
            const CMangaLayer& layer = b.doc.layer(i);
            const CMangaLayer& old = *before.doc.layerAt(i);
            for (int by = 0; by < 5; ++by)
                for (int bx = 0; bx < 9; ++bx)
                    ASSERT_EQ(pixelOf(layer, 37 + bx, 21 + by), pixelOf(old, 20 + bx, 30 + by))
                        << bx << "," << by;
            EXPECT_EQ(pixelOf(layer, 20, 30), 0u) << "the source stayed";
        }
        const TRect vector = b.doc.layer(2).grid32.contentBounds();
        const TRect was = before.doc.layerAt(2)->grid32.contentBounds();
        EXPECT_EQ(vector.x, was.x);
        EXPECT_EQ(vector.y, was.y);
        EXPECT_EQ(vector.width, was.width);
    }
}

// A mask that receives edits moves with the transform under the one
// "Transform M" record; undo gives it back exactly.
TEST(ApplyTransform, TheEditedMaskMovesWithTheTransform)
{
    TCommandBench b({{k32, kTopLevel, kCurrent | kMaskEdit}}, 120, 90);
    CLayerMask& mask = *b.doc.layer(0).mask();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            mask.image.setPixel(20 + x - mask.offsetX(), 30 + y - mask.offsetY(),
                                uint16_t(1000 + 100 * x + 7 * y));
    b.doc.select(TRect(20, 30, 9, 5));
    b->currentSelection()->mode = kSelectModeRect;
    const TDocCopy before(*b);
    ASSERT_TRUE(beginBlockMove(b));
    const uint32_t serial = b.history.serial();
    ASSERT_NE(applyTransform(&b.controller, 0, true, nullptr), 0u);
    ASSERT_EQ(b.history.serial(), serial + 1);
    EXPECT_EQ(b.history.lastEntry()->name, "Transform M");
    const CLayerMask& was = *before.doc.layerAt(0)->mask();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(mask.image.getPixel(37 + x - mask.offsetX(), 21 + y - mask.offsetY()),
                      was.image.getPixel(20 + x - was.offsetX(), 30 + y - was.offsetY()))
                << x << "," << y;
    EXPECT_EQ(mask.image.getPixel(20 - mask.offsetX(), 30 - mask.offsetY()), 0) << "the source stayed";
    EXPECT_NE(undoStep(b, 0), 0u);
    EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "") << "after undo";
}

// A pen layer's strokes move with the plain transform under one
// "Transform Pen" record; undo gives the layer back exactly.
TEST(ApplyTransform, APenLayersStrokesMoveWithThePlainTransform)
{
    TCommandBench b({{kPen, kTopLevel, kCurrent | kContent}}, 200, 150);
    CMangaLayer& pen = b.doc.layer(0);
    CBrushInfo brush;
    brush.setRadius(4, true);
    TDabColor colours;
    colours.initFromBrush(brush);
    CPenStroke samples;
    samples.setBrush(&brush);
    for (const auto& p : {std::array<double, 2>{20, 30}, std::array<double, 2>{60, 50}}) {
        TPenSample sample;
        sample.set(p[0], p[1], 1.0, 1.0, 0);
        samples.addSample(sample);
    }
    pen.penStrokes().appendStroke(samples, colours);
    const TDocCopy before(*b);
    CTransformState& ts = *b.view.transformState();
    ASSERT_TRUE(ts.beginTransform());
    ts.setTranslationX(30);
    ts.setTranslationY(20);
    const uint32_t serial = b.history.serial();
    ASSERT_NE(applyTransform(&b.controller, 1, true, nullptr), 0u);
    ASSERT_EQ(b.history.serial(), serial + 1);
    EXPECT_EQ(b.history.lastEntry()->name, "Transform Pen");
    const CPenStroke& moved = pen.penStrokes().strokes[0].samples;
    EXPECT_DOUBLE_EQ(moved.sample(0).x, 50.0);
    EXPECT_DOUBLE_EQ(moved.sample(0).y, 50.0);
    EXPECT_DOUBLE_EQ(moved.sample(1).x, 90.0);
    EXPECT_NE(undoStep(b, 0), 0u);
    EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "") << "after undo";
}

// Two targets, one of them 1-bit: one "Transform M" record of exactly the
// two, the unselected layer untouched; undo exact.
TEST(ApplyTransform, SeveralTargetsShareOneRecord)
{
    TCommandBench b({{k1, kTopLevel, kSelected}, {k32, kTopLevel, kCurrent}, {k8, kTopLevel}},
                    120, 90);
    for (int i = 0; i < 3; ++i)
        paintBlock(b.doc.layer(i));
    b.doc.select(TRect(20, 30, 9, 5));
    b->currentSelection()->mode = kSelectModeRect;
    const TDocCopy before(*b);
    CTransformState& ts = *b.view.transformState();
    ASSERT_TRUE(ts.beginTransform());
    ASSERT_EQ(ts.targetCount(), 2);
    ts.setTranslationX(30);
    expectOneRecordUndoneExactly(
        b, [&] { return applyTransform(&b.controller, 1, true, nullptr); }, before,
        "Transform M");
    ASSERT_NE(undoStep(b, 1), 0u);
    for (int bx = 0; bx < 9; ++bx)
        EXPECT_EQ(b.doc.layer(0).grid1.getPixel(50 + bx, 32),
                  before.doc.layerAt(0)->grid1.getPixel(20 + bx, 32)) << bx;
    EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc).find("layer 2"), std::string::npos)
        << "the unselected layer changed";
}

// The move tool's cut move moves the selection with the pixels, as a
// shaped selection: by the same whole pixels, a fraction of a pixel
// rounded for both.
TEST(ApplyTransform, ACutMoveMovesTheSelection)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 120, 90);
    paintBlock(b.doc.layer(0));
    b.doc.select(TRect(20, 30, 9, 5));
    b->currentSelection()->mode = kSelectModeRect;
    b->currentSelection()->mask.setPixel(22, 31, 128); // a soft pixel moves as it is
    const TDocCopy before(*b);
    CTransformState& ts = *b.view.transformState();
    ASSERT_TRUE(ts.beginFlagged(true));
    ts.setTranslationX(10.7);
    ts.setTranslationY(-4.2);
    expectOneRecordUndoneExactly(
        b, [&] { return applyTransform(&b.controller, 0, true, nullptr); }, before,
        "Transform M");
    ASSERT_NE(undoStep(b, 1), 0u);
    const CMangaSelect& s = *b->currentSelection();
    EXPECT_EQ(s.mask.contentBounds(), TRect(31, 26, 9, 5));
    EXPECT_EQ(s.mask.getPixel(33, 27), 128);
    EXPECT_EQ(s.mask.getPixel(34, 27), 255);
    EXPECT_EQ(s.mode, kSelectModeShape);
    EXPECT_EQ(pixelOf(b.doc.layer(0), 31, 26), pixelOf(*before.doc.layerAt(0), 20, 30));
    EXPECT_EQ(pixelOf(b.doc.layer(0), 39, 30), pixelOf(*before.doc.layerAt(0), 28, 34));
}

// A refusal of the progress callback while the tiles are drawn leaves no
// half-drawn commit: the layers and the undo list are as they were before
// the transform began, an earlier record still the last one. A callback
// that goes on lets the same commit through.
TEST(ApplyTransform, AProgressRefusalLeavesTheLayersAndTheUndoListAsBefore)
{
    struct TCase {
        const char* what;
        std::vector<TLayerSpec> layers;
        bool cutMove;
    };
    const TCase cases[] = {
        {"one layer", {{k32, kTopLevel, kCurrent}}, false},
        {"several layers", {{k8, kTopLevel, kSelected}, {k32, kTopLevel, kCurrent}}, false},
        {"cut move", {{k32, kTopLevel, kCurrent}}, true},
    };
    const bool threaded = isMultiThreadEnabled();
    setMultiThreadEnabled(true);
    for (const TCase& c : cases)
        for (bool refuse : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (refuse ? " refused" : " going on"));
            TCommandBench b(c.layers, 600, 500);
            for (int i = 0; i < b->layerCount(); ++i)
                paintWideRamp(b.doc.layer(i));
            b.doc.select(TRect(30, 40, 300, 260));
            b->currentSelection()->mode = kSelectModeRect;
            CTransformState& ts = *b.view.transformState();
            ASSERT_TRUE(ts.beginTransform());
            ts.setTranslationX(5);
            ASSERT_NE(applyTransform(&b.controller, 0, true, nullptr), 0u);
            // The record keeps the selection's whole tiles as fill values.
            b->currentSelection()->mask.compact();
            const TDocCopy before(*b);
            const int count = b.history.count();
            const std::string last = b.history.lastEntry()->name;

            ASSERT_TRUE(c.cutMove ? ts.beginFlagged(true) : ts.beginTransform());
            ts.setTranslationX(120);
            ts.setTranslationY(40);
            ts.setAngle(c.cutMove ? 0.0 : 0.4);
            resetProgressThrottleForTest();
            const TProgressFunc progress = refuse ? TProgressFunc([](TProgress) { return 0; })
                                                  : TProgressFunc([](TProgress) { return 1; });
            const TUpdateFlags flags = applyTransform(&b.controller, 1, true, progress);
            EXPECT_FALSE(ts.isActive());
            if (!refuse) {
                EXPECT_NE(flags, 0u);
                EXPECT_EQ(b.history.count(), count + 1);
                EXPECT_NE(compareDocuments(TDocCopy(*b).doc, before.doc), "");
                continue;
            }
            EXPECT_EQ(flags, 0u);
            EXPECT_EQ(b.history.count(), count);
            EXPECT_FALSE(b.history.canRedo());
            EXPECT_EQ(b.history.lastEntry()->name, last);
            EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "");
        }
    setMultiThreadEnabled(threaded);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
