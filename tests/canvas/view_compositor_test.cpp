#include "canvas/view_compositor.h"

#include "_manga/canvas_settings.h"
#include "_manga/doc_builder.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/pixel_blend32.h"
#include "canvas/filter_preview.h"
#include "canvas/transform_state.h"
#include "core/parallel_for.h"
#include "image/mipmap.h"
#include "render/layer_compositor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

// A value of block (bx, by) of layer `salt`, spread over 0..255.
uint32_t blockHash(int bx, int by, int salt)
{
    uint32_t h = uint32_t(bx) * 73856093u ^ uint32_t(by) * 19349663u ^ uint32_t(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

// Every pixel of an 8 by 8 block gets the same value, so that reducing a
// layer by up to 8 gives exactly the pixels of its blocks, and composing the
// reduced layers gives exactly the reduced composite.
template <class Grid, class F>
void paintBlocks(Grid& grid, F&& value)
{
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            grid.setPixel(x, y, value(x / 8, y / 8));
}

template <class Grid, class V>
void fillRect(Grid& grid, const TRect& r, V value)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            grid.setPixel(x, y, value);
}

uint32_t colourOf(uint32_t h)
{
    static const uint32_t alphas[4] = {0, 96, 200, 255};
    return (alphas[h & 3] << 24) | ((h >> 8) & 0xFFFFFFu);
}

// A stack that exercises what the display shares with the document
// compositor: blend modes, an offset layer, 8-, 1- and 64-bit layers, a
// pass-through folder with opacity and a mask, a clipping group inside it,
// an isolated folder with its own mask, and a layer mask.
//   0 32-bit, offset (40, -16)     5 folder (pass-through), mask, opacity 200
//   1 1-bit                        6 64-bit in 7
//   2 32-bit multiply in 5         7 folder (isolated), mask, opacity 180
//   3 32-bit clipping on 2, in 5   8 32-bit with a mask
//   4 8-bit screen in 5
// (A 1-bit layer goes at full opacity and without a mask: its reduced
// levels are coverage, which rounds a partial opacity or mask a little
// differently from the set bits of level 0.)
std::unique_ptr<CTestDoc> blockDocument()
{
    auto doc = std::make_unique<CTestDoc>(
        std::vector<TLayerSpec>{{k32, kTopLevel, 0},
                                {k1, kTopLevel, 0},
                                {k32, 5, 0, 0, 2},
                                {k32, 5, kClipping},
                                {k8, 5, 0, 0, 8},
                                {kFolder, kTopLevel, kMask},
                                {k64, 7, 0},
                                {kFolder, kTopLevel, kIsolated | kMask},
                                {k32, kTopLevel, kMask | kCurrent}},
        512, 384);
    CTestDoc& d = *doc;
    d->setCheckerBackground(false);
    d->setBackgroundColor(0xFFF0E0D0u);
    for (int i : {0, 2, 3, 8})
        paintBlocks(d.layer(i).grid32, [i](int bx, int by) { return colourOf(blockHash(bx, by, i)); });
    d.layer(0).setOffset(40, -16);
    d.layer(1).setColor(0xFF00AA00u);
    paintBlocks(d.layer(1).grid1, [](int bx, int by) { return uint8_t(blockHash(bx, by, 1) & 1); });
    d.layer(4).setColor(0xFF3366CCu);
    paintBlocks(d.layer(4).grid8, [](int bx, int by) { return uint8_t(blockHash(bx, by, 4)); });
    paintBlocks(d.layer(6).grid64, [](int bx, int by) {
        const uint32_t h = blockHash(bx, by, 6);
        // Alphas in steps of 4: the pyramid's rule weights by alpha / 4.
        return (uint64_t((h & 0x3FFF) << 2) << 48) | (uint64_t(h >> 16) << 16) | 0x1234u;
    });
    d.layer(5).setOpacity(200);
    d.layer(7).setOpacity(180);
    d.layer(3).setOpacity(150);
    for (int i : {5, 7, 8}) {
        CLayerMask* m = d.layer(i).mask();
        paintBlocks(m->image, [i](int bx, int by) {
            const uint32_t h = blockHash(bx, by, 100 + i) & 3;
            return uint16_t(h == 0 ? 0 : h == 1 ? 0xFFFF : h == 2 ? 0x8000 : 0x2000);
        });
        m->updateMipmap();
    }
    for (int i = 0; i < d->layerCount(); ++i) {
        CMangaLayer& l = d.layer(i);
        EXPECT_TRUE(l.mip1.rebuild() && l.mip8.rebuild() && l.mip32.rebuild() && l.mip64.rebuild());
    }
    return doc;
}

struct TTileJob {
    CViewCompositor* compositor;
    CImage32 image{128, 128};
    TRect rect;
    int level;
    double scale;
};

void renderJob(void* p)
{
    int slot = 0, batch = 0, id = 0;
    auto* job = static_cast<TTileJob*>(static_cast<TParallelFuncParam*>(p)->get(slot, batch, id));
    job->compositor->renderTile(job->image, job->rect, job->level, job->scale, slot);
}

} // namespace

// At every level the composed tiles equal the flattened document sampled
// at that level's pixels, whether the tiles are composed one by one or on
// the parallel-for with a worker slot each.
TEST(ViewCompositor, TilesAtEveryLevelMatchTheFlattenedDocument)
{
    auto doc = blockDocument();
    CMangaDoc& d = **doc;
    TRenderOptions options;
    options.setBackground(d);
    CImageTile32 flat;
    ASSERT_TRUE(flat.resize(d.width(), d.height()));
    ASSERT_TRUE(d.compositor()->flattenToTiles(flat, options));

    CViewCompositor compositor(&d, nullptr, nullptr);
    for (int level = 0; level <= 3; ++level) {
        const double scale = std::ldexp(1.0, -level);
        const int span = 128 << level;
        std::vector<std::unique_ptr<TTileJob>> jobs;
        for (int ty = 0; ty * span < d.height(); ++ty)
            for (int tx = 0; tx * span < d.width(); ++tx)
                jobs.push_back(std::make_unique<TTileJob>(
                    TTileJob{&compositor, CImage32(128, 128), TRect(tx * span, ty * span, span, span), level, scale}));
        std::vector<void*> items;
        for (auto& j : jobs)
            items.push_back(j.get());
        TParallelJob parallel(&renderJob);
        parallelFor(&parallel, items);

        int mismatches = 0;
        for (auto& j : jobs) {
            CImage32 serial(128, 128);
            compositor.renderTile(serial, j->rect, level, scale, -1);
            for (int v = 0; v < 128; ++v)
                for (int u = 0; u < 128; ++u) {
                    const int cx = j->rect.x + (u << level), cy = j->rect.y + (v << level);
                    if (cx >= d.width() || cy >= d.height())
                        continue;
                    const uint32_t want = flat.getPixel(cx, cy);
                    if ((serial.getPixel(u, v) != want || j->image.getPixel(u, v) != want)
                        && ++mismatches <= 5)
                        ADD_FAILURE() << "level " << level << " at " << cx << "," << cy << ": "
                                      << std::hex << serial.getPixel(u, v) << " / "
                                      << j->image.getPixel(u, v) << " want " << want;
                }
        }
        EXPECT_EQ(mismatches, 0) << "level " << level;
    }
}

TEST(ViewCompositor, EdgeOfTheCanvasShowsTheOutsideColour)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}}, 200, 300);
    doc->setCheckerBackground(false);
    doc.layer(0).grid32.fill(0xFF102030u);
    ASSERT_TRUE(doc.layer(0).mip32.rebuild());
    CViewCompositor compositor(doc.doc.get(), nullptr, nullptr);
    CImage32 tile(128, 128);
    compositor.renderTileAt(tile, TRect(128, 256, 128, 128), 0, 1.0, -1);
    EXPECT_EQ(tile.getPixel(71, 43), 0xFF102030u);
    EXPECT_EQ(tile.getPixel(72, 0), CViewCompositor::kOutsideColour);
    EXPECT_EQ(tile.getPixel(0, 44), CViewCompositor::kOutsideColour);
    // Level 1: canvas 300 wide lands at level pixel 150, tile pixel 22.
    CTestDoc wide({{k32, kTopLevel, kCurrent}}, 300, 100);
    CViewCompositor second(wide.doc.get(), nullptr, nullptr);
    second.renderTileAt(tile, TRect(256, 0, 256, 256), 1, 0.5, -1);
    EXPECT_NE(tile.getPixel(21, 10), CViewCompositor::kOutsideColour);
    EXPECT_EQ(tile.getPixel(22, 10), CViewCompositor::kOutsideColour);
    EXPECT_EQ(tile.getPixel(10, 50), CViewCompositor::kOutsideColour);
    // A tile wholly beyond the edge is wholly outside.
    second.renderTileAt(tile, TRect(512, 0, 256, 256), 1, 0.5, -1);
    EXPECT_EQ(tile.getPixel(0, 0), CViewCompositor::kOutsideColour);
}

TEST(ViewCompositor, TransparentDocumentsLieOnACheckerboardFixedToTheCanvas)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}}, 512, 512);
    ASSERT_TRUE(doc->isCheckerBackground());
    fillRect(doc.layer(0).grid32, TRect(0, 0, 256, 512), 0x80FF0000u);
    ASSERT_TRUE(doc.layer(0).mip32.rebuild());
    CViewCompositor compositor(doc.doc.get(), nullptr, nullptr);
    const CCanvasSettings& s = *doc->canvasSettings();
    for (bool dark : {false, true}) {
        doc->setCheckerDark(dark);
        const uint32_t a = dark ? s.darkCheckerColor1 : s.checkerColor1;
        const uint32_t b = dark ? s.darkCheckerColor2 : s.checkerColor2;
        for (int level : {0, 1}) {
            const double scale = std::ldexp(1.0, -level);
            CImage32 tile(128, 128);
            const TRect rect(256, 128 << level, 128 << level, 128 << level); // right of the paint
            compositor.renderTile(tile, rect, level, scale, -1);
            for (int v : {0, 7, 8, 21})
                for (int u : {0, 5, 8, 100}) {
                    // Squares of 8 pixels of the level, counted from the canvas origin.
                    const int cu = int(rect.x * scale) + u, cv = int(rect.y * scale) + v;
                    const bool first = ((cu & 15) < 8) == ((cv & 15) < 8);
                    EXPECT_EQ(tile.getPixel(u, v), first ? a : b) << level << " " << u << "," << v;
                }
            // Over the painted half: the paint flattened onto the checker.
            compositor.renderTile(tile, TRect(0, 0, 128 << level, 128 << level), level, scale, -1);
            uint32_t expect = a;
            pixelBlend32NormalOver(expect, 0x80FF0000u, 255);
            EXPECT_EQ(tile.getPixel(0, 0) | 0xFF000000u, tile.getPixel(0, 0));
            EXPECT_NEAR(int((tile.getPixel(0, 0) >> 16) & 255), int((expect >> 16) & 255), 1);
            EXPECT_NEAR(int(tile.getPixel(0, 0) & 255), int(expect & 255), 1);
        }
    }
}

TEST(ViewCompositor, SelectionTintMarksTheSelectionOnlyWhileNoTransformFloats)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}}, 256, 256);
    doc->setCheckerBackground(false);
    doc->setBackgroundColor(0xFFFFFFFFu);
    CTransformState transform(nullptr);
    CViewCompositor compositor(doc.doc.get(), &transform, nullptr);
    CCanvasSettings& s = *doc->canvasSettings();
    CImage32 tile(128, 128);
    const TRect rect(0, 0, 128, 128);

    // An empty selection tints nothing.
    s.selectionDisplay = 3;
    compositor.renderTile(tile, rect, 0, 1.0, -1);
    EXPECT_EQ(tile.getPixel(5, 5), 0xFFFFFFFFu);

    doc.select(TRect(64, 64, 64, 64));
    doc->currentSelection()->rebuildAll();
    for (int level : {0, 1}) {
        const double scale = std::ldexp(1.0, -level);
        const TRect r(0, 0, 128 << level, 128 << level);
        const int inside = int(80 * scale), outside = int(20 * scale);
        s.selectionDisplay = 3;
        compositor.renderTile(tile, r, level, scale, -1);
        EXPECT_EQ(tile.getPixel(inside, inside), 0xFFFFFFFFu) << level;
        uint32_t tinted = 0xFFFFFFFFu;
        pixelBlend32Normal(tinted, s.selectionTintColor, s.selectionTintOpacity);
        EXPECT_EQ(tile.getPixel(outside, outside), tinted) << level;

        // The selection pen shows the selection itself in its colour.
        s.selectionPenMode = 1;
        compositor.renderTile(tile, r, level, scale, -1);
        uint32_t pen = 0xFFFFFFFFu;
        pixelBlend32Normal(pen, s.selectionMaskColor, s.selectionMaskOpacity);
        EXPECT_EQ(tile.getPixel(inside, inside), pen) << level;
        EXPECT_EQ(tile.getPixel(outside, outside), 0xFFFFFFFFu) << level;
        s.selectionPenMode = 0;

        // Outline-only display: no tint.
        s.selectionDisplay = 1;
        compositor.renderTile(tile, r, level, scale, -1);
        EXPECT_EQ(tile.getPixel(outside, outside), 0xFFFFFFFFu);
    }
    s.selectionDisplay = 3;
    transform.active = true;
    compositor.renderTile(tile, rect, 0, 1.0, -1);
    EXPECT_EQ(tile.getPixel(20, 20), 0xFFFFFFFFu);
    transform.active = false;
}

TEST(ViewCompositor, OnionSkinLiesOverTheBackgroundOfAnEmptyStack)
{
    CTestDoc doc(std::vector<TLayerSpec>{}, 256, 256);
    doc->setCheckerBackground(false);
    doc->setBackgroundColor(0xFFFFFFFFu);
    CMangaAnime& anime = *doc->anime();
    anime.enabled = 1;
    ASSERT_TRUE(anime.prevFrameTiles().resize(256, 256));
    ASSERT_TRUE(anime.nextFrameTiles().resize(256, 256));
    fillRect(anime.prevFrameTiles(), TRect(0, 0, 64, 64), uint8_t(255));
    fillRect(anime.nextFrameTiles(), TRect(128, 0, 64, 64), uint8_t(255));
    ASSERT_TRUE(anime.prevFrameImage().resizeLevels() && anime.prevFrameImage().rebuild());
    ASSERT_TRUE(anime.nextFrameImage().resizeLevels() && anime.nextFrameImage().rebuild());
    CViewCompositor compositor(doc.doc.get(), nullptr, nullptr);
    const CCanvasSettings& s = *doc->canvasSettings();
    uint32_t prev = 0xFFFFFFFFu, next = 0xFFFFFFFFu;
    pixelBlend32NormalOver(prev, s.onionPrevColor, uint32_t(s.onionOpacity));
    pixelBlend32NormalOver(next, s.onionNextColor, uint32_t(s.onionOpacity));
    CImage32 tile(128, 128);
    compositor.renderTile(tile, TRect(0, 0, 256, 256), 1, 0.5, -1);
    EXPECT_EQ(tile.getPixel(10, 10), prev);
    EXPECT_EQ(tile.getPixel(70, 10), next);
    EXPECT_EQ(tile.getPixel(10, 70), 0xFFFFFFFFu);
    anime.showNextPrev = 0;
    compositor.renderTile(tile, TRect(0, 0, 256, 256), 1, 0.5, -1);
    EXPECT_EQ(tile.getPixel(10, 10), 0xFFFFFFFFu);
}

// The filter preview's copy of a layer is drawn in its place, at the level
// the copy was taken from only.
TEST(ViewCompositor, FilterPreviewCopiesStandInForTheLayer)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}}, 256, 256);
    doc->setCheckerBackground(false);
    doc.layer(0).grid32.fill(0xFF112233u);
    ASSERT_TRUE(doc.layer(0).mip32.rebuild());
    CFilterPreview preview(nullptr);
    CViewCompositor compositor(doc.doc.get(), nullptr, &preview);
    preview.entries.emplace_back(0);
    TFilterPreviewEntry& e = preview.entries.back();
    e.image32 = new CImageTile32(256, 256);
    e.image32->fill(0xFF445566u);

    CImage32 tile(128, 128);
    compositor.renderTile(tile, TRect(0, 0, 128, 128), 0, 1.0, -1);
    EXPECT_EQ(tile.getPixel(3, 3), 0xFF112233u); // not active yet
    preview.active = true;
    compositor.renderTile(tile, TRect(0, 0, 128, 128), 0, 1.0, -1);
    EXPECT_EQ(tile.getPixel(3, 3), 0xFF445566u);
    compositor.renderTile(tile, TRect(0, 0, 256, 256), 1, 0.5, -1);
    EXPECT_EQ(tile.getPixel(3, 3), 0xFF112233u); // a level-0 copy does not fit level 1
    preview.end();
}

namespace {

// A base layer in grey and, above it, a multiply layer whose 16 by 16 block
// at (32, 32) has been captured (cut from the layer) and floats by (40, 8).
struct TMovedBlock {
    CTestDoc doc{{{k32, kTopLevel, 0}, {k32, kTopLevel, kCurrent, 0, 2}}, 256, 256};
    CTransformState state{nullptr};
    CViewCompositor compositor{doc.doc.get(), &state, nullptr};
    static constexpr uint32_t kGrey = 0xFF808080u;
    static constexpr uint32_t kInk = 0xFF4080C0u;

    TMovedBlock()
    {
        doc->setCheckerBackground(false);
        doc.layer(0).grid32.fill(kGrey);
        EXPECT_TRUE(doc.layer(0).mip32.rebuild());
        EXPECT_TRUE(doc.layer(1).mip32.rebuild()); // empty: the block was cut
        TTransformTarget t;
        t.layerIndex = 1;
        t.floating32 = new CImageTile32(16, 16);
        t.floating32->fill(kInk);
        t.mip32 = new CMipmap32();
        t.mip32->base = t.floating32;
        EXPECT_TRUE(t.mip32->resizeLevels() && t.mip32->rebuild());
        state.targets.push_back(std::move(t));
        state.sourceRect = TRect(32, 32, 16, 16);
        state.setTranslationX(40);
        state.setTranslationY(8);
        state.computeCorners();
        state.computeMesh();
        state.mode = CTransformState::kModeTransform;
        state.active = true;
    }
};

} // namespace

// A pure move looks the same in all three modes, at full size and at half
// size, and the moved pixels keep their layer's blend mode.
TEST(ViewCompositor, TransformPreviewDrawsTheCapturedPixelsAtTheirNewPlace)
{
    TMovedBlock m;
    uint32_t multiplied = TMovedBlock::kGrey;
    pixelBlend32ForOp(kBlendMulOver)(multiplied, TMovedBlock::kInk, 255);
    for (int mode : {CTransformState::kModeTransform, CTransformState::kModeFree,
                     CTransformState::kModeMesh})
        for (int level : {0, 1}) {
            m.state.mode = mode;
            const double scale = std::ldexp(1.0, -level);
            m.compositor.prepareTransformPreview(level);
            CImage32 tile(128, 128);
            m.compositor.renderTile(tile, TRect(0, 0, 128 << level, 128 << level), level, scale, -1);
            auto at = [&](int x, int y) { return tile.getPixel(int(x * scale), int(y * scale)); };
            EXPECT_EQ(at(72, 40), multiplied) << mode << " " << level;
            EXPECT_EQ(at(86, 54), multiplied) << mode << " " << level;
            EXPECT_EQ(at(70, 40), TMovedBlock::kGrey) << mode << " " << level;
            EXPECT_EQ(at(72, 58), TMovedBlock::kGrey) << mode << " " << level;
            EXPECT_EQ(at(34, 34), TMovedBlock::kGrey) << mode << " " << level; // the cut source
        }
    // Idle: the floating pixels are not drawn.
    m.state.active = false;
    CImage32 tile(128, 128);
    m.compositor.renderTile(tile, TRect(0, 0, 128, 128), 0, 1.0, -1);
    EXPECT_EQ(tile.getPixel(72, 40), TMovedBlock::kGrey);
}

TEST(ViewCompositor, FlippedFreeTransformMapsTheFirstColumnToTheRightEdge)
{
    TMovedBlock m;
    // Left half of the block in ink, right half transparent.
    m.state.targets[0].floating32->fill(0);
    fillRect(*m.state.targets[0].floating32, TRect(0, 0, 8, 16), TMovedBlock::kInk);
    ASSERT_TRUE(m.state.targets[0].mip32->rebuild());
    m.state.mode = CTransformState::kModeFree;
    m.state.flipped = true;
    CImage32 tile(128, 128);
    m.compositor.renderTile(tile, TRect(0, 0, 128, 128), 0, 1.0, -1);
    EXPECT_EQ(tile.getPixel(74, 44), TMovedBlock::kGrey);
    EXPECT_NE(tile.getPixel(84, 44), TMovedBlock::kGrey);

    TTexQuad quad;
    CViewCompositor::buildFreeTransformQuad(quad, m.state, 16, 16, 0.5, TRect(64, 0, 256, 256));
    ASSERT_EQ(quad.count, 4);
    EXPECT_EQ(quad.vertices[0].x, (72 - 64) * 0.5);
    EXPECT_EQ(quad.vertices[0].u, 16);
    EXPECT_EQ(quad.vertices[1].u, 0);
}

TEST(ViewCompositor, RegularMeshGivesTheLinearMap)
{
    TMeshGrid grid(3, std::vector<TMeshVertex>(4));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            grid[size_t(r)][size_t(c)] = {10.0 + 20 * c, 5.0 + 30 * r, 8.0 * c, 4.0 * r};
    std::vector<TTexQuad> quads;
    CViewCompositor::smoothMeshQuads(grid, 8, quads);
    ASSERT_EQ(quads.size(), size_t(2 * 3 * 64));
    for (const TTexQuad& q : quads)
        for (int k = 0; k < 4; ++k) {
            const TTexVertex& v = q.vertices[k];
            EXPECT_NEAR(v.x, 10.0 + 20 * v.u / 8.0, 1e-9);
            EXPECT_NEAR(v.y, 5.0 + 30 * v.v / 4.0, 1e-9);
        }
    TMeshGrid single(1, std::vector<TMeshVertex>(4));
    CViewCompositor::smoothMeshQuads(single, 8, quads);
    EXPECT_TRUE(quads.empty());
}

// Only the mask moves: the layer shows without its mask, and the moved mask
// lies over everything as a grey shape.
TEST(ViewCompositor, MaskMovedAloneShowsAsAGreyShape)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent | kMaskEdit}}, 256, 256);
    doc->setCheckerBackground(false);
    doc->setBackgroundColor(0xFFFFFFFFu);
    CMangaLayer& layer = doc.layer(0);
    layer.grid32.fill(0xFF204080u);
    ASSERT_TRUE(layer.mip32.rebuild());
    layer.mask()->image.fill(0xFFFF); // hides the whole layer
    layer.mask()->updateMipmap();
    layer.setMaskLinked(false); // the mask moves without the pixels
    ASSERT_TRUE(layer.isEditingMask());

    CTransformState state(nullptr);
    TTransformTarget t;
    t.layerIndex = 0;
    t.floatingMask = new CImageTile16(16, 16);
    t.floatingMask->fill(0xFFFF);
    t.mipMask = new CMipmap16();
    t.mipMask->base = t.floatingMask;
    ASSERT_TRUE(t.mipMask->resizeLevels() && t.mipMask->rebuild());
    state.targets.push_back(std::move(t));
    state.sourceRect = TRect(32, 32, 16, 16);
    state.setTranslationX(40);
    state.setTranslationY(8);
    CViewCompositor compositor(doc.doc.get(), &state, nullptr);

    CImage32 tile(128, 128);
    compositor.renderTile(tile, TRect(0, 0, 128, 128), 0, 1.0, -1);
    EXPECT_EQ(tile.getPixel(34, 34), 0xFFFFFFFFu); // idle: the mask hides the layer
    state.active = true;
    compositor.renderTile(tile, TRect(0, 0, 128, 128), 0, 1.0, -1);
    EXPECT_EQ(tile.getPixel(34, 34), 0xFF204080u);
    EXPECT_EQ(tile.getPixel(72, 40), CViewCompositor::kMaskOverlayColour);
    EXPECT_EQ(tile.getPixel(87, 55), CViewCompositor::kMaskOverlayColour);
    EXPECT_EQ(tile.getPixel(88, 55), 0xFF204080u);
    state.active = false;
}
