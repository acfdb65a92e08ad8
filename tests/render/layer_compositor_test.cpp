/*
 * Builds small layered documents, composes them into bands, tiles and single rows, and compares
 * exact pixels with worked-out colours or with a second way of drawing the same content. Each test
 * makes its own documents, paints a few points into the layers' grids and calls the document's
 * compositor with a set of render options. Larger tests hold tiles, one row and a 64-bit band
 * against a 32-bit band. Options and documents are often changed step by step inside a test, so
 * later expectations depend on earlier settings. The last test checks per-layer decisions instead
 * of pixels.
 */
#include "render/layer_compositor.h"

#include "_manga/doc_builder.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "blend/pixel_color.h"
#include "image/region_blend.h"
#include "render/overlay_images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace vemo::test {
namespace {

// Alpha is the top byte, then red, green and blue, so the tests read alpha with a shift by 24, and
// a plain 0 is fully transparent.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// One canvas row composed alone.
uint32_t pixelAt(CMangaDoc& doc, const TRenderOptions& options, int x, int y)
{
    // The target's height sets the unit of the band index: with one row per band, band y is canvas
    // row y. A 128-row target at index 1 starts at row 128 instead.
    CImage32 row;
    // EXPECT rather than ASSERT, because a fatal googletest assertion returns no value and does
    // not compile in a function that must return one.
    EXPECT_TRUE(row.resize(doc.width(), 1));
    doc.compositor()->composeBandAll(&row, nullptr, options, y, 0);
    return row.getPixel(x, 0);
}

// With a zero background an undrawn or erased pixel reads 0 and cannot be mistaken for white
// paint.
TRenderOptions transparent()
{
    TRenderOptions o;
    o.background = 0;
    return o;
}

TEST(LayerCompositor, AnEmptyDocumentIsTheBackground)
{
    CTestDoc doc({}, 200, 140);
    CImage32 band;
    ASSERT_TRUE(band.resize(200, 128));
    TRenderOptions options;
    options.background = 0xFF336699u;
    // Band 1 of 128 rows covers canvas rows 128 to 255 while the document ends at 140, so rows
    // past its lower edge must hold the background too.
    doc->compositor()->composeBandAll(&band, nullptr, options, 1, 0);
    EXPECT_TRUE(band.isAll(0xFF336699u));

    CImage64 deep;
    ASSERT_TRUE(deep.resize(200, 128));
    doc->compositor()->composeBandAll(nullptr, &deep, options, 0, 0);
    EXPECT_EQ(deep.getPixel(5, 5), color32To64(0xFF336699u));
}

// Clipping groups and masking layers, one canvas pixel each: (10, 10) has
// the base, (30, 30) only the upper layer.
struct TClipCase {
    const char* name;
    // Listed from the bottom up. The second value of a spec is its parent folder's index or
    // kTopLevel, and a folder comes after its contents: in the last case layer 1 names folder 2.
    std::vector<TLayerSpec> specs;
    uint32_t at1010, at3030;
};

TEST(LayerCompositor, ClippingGroupsAndMaskingLayers)
{
    // In the first case the red layer has paint at both points but its base only at (10, 10), so
    // red shows there and 0 at (30, 30). In the last case the clipping layer has no base inside
    // its folder, so it does not draw and the black outside the folder stays.
    const TClipCase cases[] = {
        {"a clipping layer shows only over its base", {{k32}, {k32, kTopLevel, kClipping}}, kRed, 0},
        {"a clipping layer at the bottom is not drawn", {{k32, kTopLevel, kClipping}, {k32}}, kBlue, kBlue},
        {"a hidden base hides its group", {{k32, kTopLevel, kHidden}, {k32, kTopLevel, kClipping}}, 0, 0},
        {"a hidden clipping layer leaves its base", {{k32}, {k32, kTopLevel, kClipping | kHidden}}, kBlack, 0},
        {"a mask layer erases inside its values", {{k32}, {k8, kTopLevel, kMasking}}, 0, 0},
        {"a stencil erases outside them", {{k32}, {k8, kTopLevel, kStencil}}, kBlack, 0},
        {"groups end at the next plain layer", {{k32}, {k32, kTopLevel, kClipping}, {k32}}, kBlue, kBlue},
        {"a clipping layer in a folder clips to its own siblings",
         {{k32}, {k32, 2, kClipping}, {kFolder, kTopLevel, kIsolated}}, kBlack, 0},
    };
    for (const TClipCase& c : cases) {
        CTestDoc doc(c.specs, 64, 64);
        for (int i = 0; i < doc->layerCount(); ++i) {
            CMangaLayer& l = doc.layer(i);
            // Masking and clipping are tested before the index, so a clipping layer at the bottom
            // is painted red, not black. If it were drawn by mistake at either point, its colour
            // would differ from the base's.
            if (l.isMasking())
                l.grid8.setPixel(10, 10, 255);
            else if (l.isClipping())
                for (int p : {10, 30})
                    l.grid32.setPixel(p, p, kRed);
            else if (i == 0)
                l.grid32.setPixel(10, 10, kBlack);
            else if (!l.isFolder())
                for (int p : {10, 30})
                    l.grid32.setPixel(p, p, kBlue);
        }
        EXPECT_EQ(pixelAt(*doc, transparent(), 10, 10), c.at1010) << c.name;
        EXPECT_EQ(pixelAt(*doc, transparent(), 30, 30), c.at3030) << c.name;
    }
}

TEST(LayerCompositor, OnlyTheActiveLayerDrawsUnclipped)
{
    CTestDoc doc({{k32}, {k32, kTopLevel, kClipping | kCurrent}}, 64, 64);
    doc.layer(0).grid32.setPixel(10, 10, kBlack);
    // The base has no paint at (30, 30), so this grey can only appear there if clipping is
    // ignored. Multiplied by the white background, 0x80 stays 0x80.
    doc.layer(1).grid32.setPixel(30, 30, 0xFF808080u);
    doc.layer(1).setBlendMode(2); // multiply over white
    TRenderOptions options;
    options.activeLayerOnly = 1;
    EXPECT_EQ(pixelAt(*doc, options, 10, 10), kWhite);
    EXPECT_EQ(pixelAt(*doc, options, 30, 30), 0xFF808080u);
}

TEST(LayerCompositor, SelectedLayersAndLayersInSelectedFoldersDraw)
{
    CTestDoc doc({{k32}, {k32, 3}, {k32, 3}, {kFolder, kTopLevel, kSelected}, {k32, kTopLevel, kCurrent}}, 64, 64);
    // Layer i paints column i of row 0, so one row tells which layers drew. Index 3 is the folder
    // and gets no paint; layers 1 and 2 are selected only through it.
    for (int i : {0, 1, 2, 4})
        doc.layer(i).grid32.setPixel(i, 0, kBlack);
    TRenderOptions options = transparent();
    options.selectedOnly = 1;
    EXPECT_EQ(pixelAt(*doc, options, 0, 0), 0u);
    EXPECT_EQ(pixelAt(*doc, options, 1, 0), kBlack);
    EXPECT_EQ(pixelAt(*doc, options, 2, 0), kBlack);
    EXPECT_EQ(pixelAt(*doc, options, 4, 0), kBlack); // the current layer is selected
}

TEST(LayerCompositor, LayerKindsAndTheirColours)
{
    CTestDoc doc({{k1}, {k8}, {k8}, {k16}, {kAdjust}, {k64}, {kPen}, {kText}}, 64, 64);
    // Most layers paint in the column of their own index, so a wrong column points to its layer.
    // The adjustment layer at index 4 stays unpainted.
    doc.layer(0).grid1.setPixel(0, 0, 1);
    doc.layer(0).setColor(0xFF204080u);
    doc.layer(1).grid8.setPixel(1, 0, 255);
    doc.layer(1).setColor(0xFFC0C0C0u); // light: white in black-or-white
    CMangaLayer& halftoned = doc.layer(2);
    // The 8-bit source and the 1-bit preview are painted in different rows, so the result shows
    // which grid was read: row 1 with the halftone, row 0 when it is ignored.
    halftoned.grid8.setPixel(2, 0, 255);
    halftoned.grid1.setPixel(2, 1, 1); // the screened preview
    halftoned.setHalftone(kHalftoneCircle, 60, false);
    doc.layer(3).grid16.setPixel(3, 0, 0xFFFF);
    // Sixteen bits per channel: full alpha and full blue, which narrows to 0xFF0000FF in a 32-bit
    // target.
    doc.layer(5).grid64.setPixel(5, 0, 0xFFFF00000000FFFFull);
    doc.layer(6).grid32.setPixel(6, 0, kGreen);
    CMangaLayer& text = doc.layer(7);
    text.grid32.setPixel(0, 0, kRed);
    text.textData().setPosition(7, 2);
    // The text pixel at grid (0, 0) lands on (0 + 7 + 0, 0 + 2 + 1) = (7, 3).
    text.setOffset(0, 1);

    TRenderOptions options = transparent();
    EXPECT_EQ(pixelAt(*doc, options, 0, 0), 0xFF204080u);
    EXPECT_EQ(pixelAt(*doc, options, 1, 0), 0xFFC0C0C0u);
    EXPECT_EQ(pixelAt(*doc, options, 2, 0), 0u);      // the halftone draws
    EXPECT_EQ(pixelAt(*doc, options, 2, 1), kBlack);
    EXPECT_EQ(pixelAt(*doc, options, 3, 0), 0u);      // 16-bit adds nothing
    EXPECT_EQ(pixelAt(*doc, options, 5, 0), kBlue);
    EXPECT_EQ(pixelAt(*doc, options, 6, 0), kGreen);
    EXPECT_EQ(pixelAt(*doc, options, 7, 3), kRed);    // offset plus text position

    // The same kinds into 64 bits.
    CImage64 deep;
    // Four rows make band 0 cover canvas rows 0 to 3, just enough to reach the text pixel.
    ASSERT_TRUE(deep.resize(64, 4));
    doc->compositor()->composeBandAll(nullptr, &deep, options, 0, 0);
    const uint32_t opaque[][3] = {{0, 0, 0xFF204080u}, {1, 0, 0xFFC0C0C0u}, {2, 1, kBlack},
                                  {6, 0, kGreen}, {7, 3, kRed}};
    for (const auto& p : opaque)
        EXPECT_EQ(deep.getPixel(int(p[0]), int(p[1])), color32To64(p[2])) << p[0] << "," << p[1];
    EXPECT_EQ(deep.getPixel(5, 0), 0xFFFF00000000FFFFull);

    // From here the options pile up, and the earlier ones stay set for the later checks.
    options.ignoreHalftone = 1;
    EXPECT_EQ(pixelAt(*doc, options, 2, 0), kBlack);
    EXPECT_EQ(pixelAt(*doc, options, 2, 1), 0u);
    options.monoLayerColor = 1;
    EXPECT_EQ(pixelAt(*doc, options, 0, 0), kBlack);
    EXPECT_EQ(pixelAt(*doc, options, 1, 0), kWhite);
    // With both colour options set, this one wins: the light grey that just came out white is now
    // black.
    options.blackLayerColor = 1;
    EXPECT_EQ(pixelAt(*doc, options, 1, 0), kBlack);
    options.excludeText = 1;
    EXPECT_EQ(pixelAt(*doc, options, 7, 3), 0u);
}

TEST(LayerCompositor, DraftsFramesAndRootFolders)
{
    // Frames: 0 a draft layer, 1 a folder holding a layer, 2 a text layer.
    CTestDoc doc({{k32, kTopLevel, kDraft}, {k32, 2}, {kFolder, kTopLevel, kIsolated | kMask | kMaskContent}, {kText}}, 64, 64);
    doc.layer(0).grid32.setPixel(0, 0, kBlack);
    doc.layer(1).grid32.setPixel(1, 0, kRed);
    // The folder's mask hides (20, 20) but lets (1, 0) through, so these two red points tell
    // whether the mask was applied.
    doc.layer(1).grid32.setPixel(20, 20, kRed);
    doc.layer(3).grid32.setPixel(3, 0, kGreen);
    TRenderOptions options = transparent();
    EXPECT_EQ(pixelAt(*doc, options, 0, 0), 0u);
    options.showDrafts = 1;
    EXPECT_EQ(pixelAt(*doc, options, 0, 0), kBlack);
    EXPECT_EQ(pixelAt(*doc, options, 20, 20), 0u); // the folder's mask

    CMangaAnime& anime = *doc->anime();
    anime.enabled = 1;
    // Layer 1 lies in folder 2, so this picks frame 1. The draft in frame 0 and the text in frame
    // 2 drop out, although showDrafts is still set.
    anime.setCurrentFrameFromLayer(1);
    EXPECT_EQ(pixelAt(*doc, options, 0, 0), 0u);
    EXPECT_EQ(pixelAt(*doc, options, 1, 0), kRed);
    EXPECT_EQ(pixelAt(*doc, options, 3, 0), 0u);
    // Frame 0 now draws along with the current frame.
    anime.baseLayer = 1;
    EXPECT_EQ(pixelAt(*doc, options, 0, 0), kBlack);

    // A root folder: its contents alone, animation or not; with rasterOnly
    // and the folder current, without its own mask.
    TRenderOptions root = transparent();
    // The root is given by layer id, not by index. These are fresh options, but the document's
    // animation is still enabled.
    root.rootLayerId = doc.layer(2).id();
    EXPECT_EQ(pixelAt(*doc, root, 0, 0), 0u);
    EXPECT_EQ(pixelAt(*doc, root, 1, 0), kRed);
    EXPECT_EQ(pixelAt(*doc, root, 20, 20), 0u);
    doc->setCurrentLayer(2);
    root.rasterOnly = 1;
    EXPECT_EQ(pixelAt(*doc, root, 20, 20), kRed);
    root.rootLayerId = 12345; // no such folder: nothing
    EXPECT_EQ(pixelAt(*doc, root, 1, 0), 0u);
}

TEST(LayerCompositor, MaterialsAndOverlaysLieInCanvasCoordinates)
{
    CTestDoc doc({{k32}}, 300, 300);
    CMangaLayer& l = doc.layer(0);
    l.setOffset(50, 50);
    ASSERT_NE(l.materials().add(TMaterialPlacement(), true, false), nullptr);
    l.materials().resize(300, 300);
    // The layer's offset of (50, 50) does not move its materials: this pixel is expected at canvas
    // (200, 10), not (250, 60).
    l.materials().composite.setPixel(200, 10, kGreen);
    COverlayImage* overlay = doc->overlays()->add();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->image.resize(10, 10));
    // Canvas position (260 + 1, 140 + 1) = (261, 141). Tile column 2, row 1 starts at (256, 128),
    // so the pixel is at (5, 13) in that tile.
    overlay->image.setPixel(1, 1, kBlue);
    overlay->x = 260;
    overlay->y = 140;

    // In a tile of column 2 the same canvas points come out.
    CImage32 tile;
    ASSERT_TRUE(tile.resize(128, 128));
    doc->compositor()->composeTile(tile, transparent(), 1, 0);
    EXPECT_EQ(tile.getPixel(200 - 128, 10), kGreen);
    doc->compositor()->composeTile(tile, transparent(), 2, 1);
    EXPECT_EQ(tile.getPixel(261 - 256, 141 - 128), kBlue);
    CImage64 deep;
    ASSERT_TRUE(deep.resize(128, 128));
    // The last argument shifts the canvas horizontally: -256 puts canvas column 256 at target
    // column 0, the same area as tile (2, 1).
    doc->compositor()->composeBandAll(nullptr, &deep, transparent(), 1, -256);
    EXPECT_EQ(deep.getPixel(261 - 256, 141 - 128), color32To64(kBlue));
    EXPECT_EQ(deep.getPixel(0, 0), 0u);

    // Any other size leaves the target as it was.
    CImage32 odd;
    ASSERT_TRUE(odd.resize(100, 128));
    odd.fill(0x12345678u);
    doc->compositor()->composeTile(odd, transparent(), 0, 0);
    EXPECT_TRUE(odd.isAll(0x12345678u));
}

TEST(LayerCompositor, TilesAndRowsMatchTheBandWithMaskedFolders)
{
    // A masked isolated folder and a layer mask, both off the origin.
    CTestDoc doc({{k32, 1, kMask}, {kFolder, kTopLevel, kIsolated | kMask}}, 400, 300);
    CMangaLayer& inner = doc.layer(0);
    // The colour encodes the position: a painted step in x adds 14 and one in y adds 3, so reading
    // a neighbouring source pixel changes the value.
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 400; x += 2)
            inner.grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 7 + y));
    inner.setOffset(-5, 9);
    inner.mask()->setOffset(30, -20);
    // Values climb along a diagonal from 0 to 199 * 300 = 59700, which fits 16 bits, so partial
    // mask strengths are covered as well.
    for (int y = 0; y < 200; ++y)
        inner.mask()->image.setPixel(y + 100, y, uint16_t(y * 300));
    CLayerMask* folderMask = doc.layer(1).mask();
    folderMask->setOffset(-40, 25);
    // Mask row 150 moved down by 25 falls on canvas row 175. That is why the single row is
    // composed at 175 and the band is read at 175 - 128 = 47.
    for (int x = 0; x < 400; ++x)
        folderMask->image.setPixel(x, 150, 0xFFFF);

    CImage32 band;
    ASSERT_TRUE(band.resize(400, 128));
    doc->compositor()->composeBandAll(&band, nullptr, transparent(), 1, 0);
    CImage32 tile;
    ASSERT_TRUE(tile.resize(128, 128));
    doc->compositor()->composeTile(tile, transparent(), 3, 1);
    CImage32 row;
    ASSERT_TRUE(row.resize(400, 1));
    doc->compositor()->composeBandAll(&row, nullptr, transparent(), 175, 0);
    // Mismatches are counted and checked once, so a shifted result gives one failure instead of
    // thousands. Tile column 3 starts at canvas column 384, which leaves 400 - 384 = 16 columns to
    // compare.
    int differences = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 400 - 384; ++x)
            differences += tile.getPixel(x, y) != band.getPixel(x + 384, y);
    for (int x = 0; x < 400; ++x)
        differences += row.getPixel(x, 0) != band.getPixel(x, 175 - 128);
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(band.getPixel(50, 175 - 128) >> 24, 0u); // the folder mask's row

    // Slots give the same bits, and so does a 64-bit band.
    CImage32 onSlot;
    ASSERT_TRUE(onSlot.resize(400, 128));
    doc->compositor()->composeBand(&onSlot, nullptr, transparent(), 1, 0, 7);
    EXPECT_TRUE(onSlot.equals(band));
    CImage64 deep;
    ASSERT_TRUE(deep.resize(400, 128));
    CImage32 both;
    ASSERT_TRUE(both.resize(400, 128));
    doc->compositor()->composeBandAll(&both, &deep, transparent(), 1, 0);
    EXPECT_TRUE(both.equals(band));
    EXPECT_EQ(deep.getPixel(50, 175 - 128) >> 48, 0u);
    // Only opaque pixels must widen exactly, since partial alpha can round differently at 16 bits
    // per channel. The count keeps the check from passing on an empty band: about a third of the
    // 26 sampled rows hold paint, with nearly 200 pixels in each.
    int opaque = 0;
    for (int y = 0; y < 128; y += 5)
        for (int x = 0; x < 400; ++x)
            if ((band.getPixel(x, y) >> 24) == 255) {
                ++opaque;
                EXPECT_EQ(deep.getPixel(x, y), color32To64(band.getPixel(x, y))) << x << "," << y;
            }
    EXPECT_GT(opaque, 1000);
}

// A normal 32-bit layer on and off the tile grid, with painted tiles, absent
// ones of a transparent and of a coloured fill, composed into a band and
// tile by tile (where a source tile on the grid meets the target tile in one
// stretch, across two source tile rows when the layer is moved down): the
// bits of the general tile blit of the same layer onto the background.
TEST(LayerCompositor, ANormalLayerGivesTheTileBlitsBits)
{
    struct TCase {
        const char* name;
        uint32_t background;
        int opacity;
        int offsetX, offsetY;
        int band;
    };
    // The offsets choose which source rows meet the band. With offset 40, band 1 (canvas rows 128
    // to 255) reads source rows 88 to 215 and crosses from tile row 0 to 1. With offset -3, band 0
    // reads rows 3 to 130 and crosses the same border.
    const TCase cases[] = {
        {"opaque background, full opacity, on the grid", 0xFFFFFFFFu, 255, 0, 0, 0},
        {"opaque background, off the grid", 0xFF336699u, 200, -5, 9, 1},
        {"transparent background", 0, 128, 37, -70, 1},
        {"translucent background", 0x80204060u, 77, 130, 3, 0},
        {"on the grid across two tile rows", 0xFFFFFFFFu, 255, 128, 40, 1},
        {"translucent background, on the grid, moved up", 0x80204060u, 200, -256, -3, 0},
    };
    // The fixed seed repeats the same pixels on each run, and the generator runs on through the
    // cases, so they do not share one picture.
    std::mt19937 rng(99);
    for (const TCase& c : cases) {
        CTestDoc doc({{k32}}, 420, 300);
        CMangaLayer& layer = doc.layer(0);
        layer.grid32.clear();
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 420; ++x) {
                // In tile column 1 only row 1 is painted. Rows 0 and 2 stay absent and take the
                // fill values set below.
                if ((x >> 7) == 1 && (y >> 7) != 1)
                    continue; // tiles left absent
                // Roughly a third of the pixels are clear, a third opaque and the rest of random
                // alpha, so the blend's extremes and its middle range are all met.
                const uint32_t a = (rng() % 3 == 0) ? 0u : (rng() % 2 == 0 ? 255u : rng() % 256u);
                layer.grid32.setPixel(x, y, (a << 24) | (rng() & 0xFFFFFFu));
            }
        layer.grid32.setFillValue(1, 2, 0xC0FF8000u);
        // Alpha 0 with colour bits left in: a transparent fill that is not simply zero.
        layer.grid32.setFillValue(1, 0, 0x00FF8000u);
        layer.setOpacity(c.opacity);
        layer.setOffset(c.offsetX, c.offsetY);
        TRenderOptions options;
        options.background = c.background;

        CImage32 band;
        ASSERT_TRUE(band.resize(420, 128));
        doc->compositor()->composeBandAll(&band, nullptr, options, c.band, 0);

        CImage32 want;
        ASSERT_TRUE(want.resize(420, 128));
        want.fill(c.background);
        TBlendParam32 param;
        param.op = kBlendNormalOver;
        param.opacity = uint8_t(c.opacity);
        // The vertical offset is turned from canvas to band rows: 40 in band 1 becomes 40 - 128 =
        // -88, so target row 0 takes source row 88.
        blendTile32ToImage32At(param, want, c.offsetX, c.offsetY - 128 * c.band, layer.grid32, nullptr);
        EXPECT_TRUE(band.equals(want)) << c.name;

        // Columns 0 to 3. The last tile starts at 384 and reaches past the canvas, so only its
        // first 36 columns are compared.
        for (int col = 0; col * 128 < 420; ++col) {
            CImage32 tile;
            ASSERT_TRUE(tile.resize(128, 128));
            doc->compositor()->composeTile(tile, options, col, c.band);
            int wrong = 0;
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128 && col * 128 + x < 420; ++x)
                    wrong += tile.getPixel(x, y) != want.getPixel(col * 128 + x, y);
            EXPECT_EQ(wrong, 0) << c.name << ", tile " << col;
        }
    }
}

TEST(LayerCompositor, A64BitBandLeavesOutMaskingLayersItCannotErase)
{
    // A 32-bit layer flagged masking: the 32-bit band erases with it, the
    // 64-bit band leaves it out instead of painting it.
    CTestDoc doc({{k32}, {k32, kTopLevel, kMasking}}, 64, 64);
    doc.layer(0).grid32.fill(kBlack);
    doc.layer(1).grid32.setPixel(5, 5, kWhite);
    CImage32 band;
    CImage64 deep;
    ASSERT_TRUE(band.resize(64, 64));
    ASSERT_TRUE(deep.resize(64, 64));
    // One call fills both targets, so the document and options are the same and only the depth can
    // account for the difference.
    doc->compositor()->composeBandAll(&band, &deep, transparent(), 0, 0);
    EXPECT_EQ(band.getPixel(5, 5) >> 24, 0u);
    EXPECT_EQ(band.getPixel(6, 6), kBlack);
    EXPECT_EQ(deep.getPixel(5, 5), color32To64(kBlack));
}

TEST(LayerCompositor, DecisionsFollowTheDocumentsClippingQueries)
{
    // Every clipping and masking pattern over three siblings and a folder.
    const unsigned flags[] = {0, kClipping, kMasking, kHidden};
    // Four choices for a, b and c and two for isolated give 128 documents. The value b is used
    // twice, once below the inner folder and once above it.
    for (unsigned a : flags)
        for (unsigned b : flags)
            for (unsigned c : flags)
                for (bool isolated : {false, true}) {
                    CTestDoc doc({{k8, 4, a}, {k8, 4, b}, {kFolder, 4, c | (isolated ? kIsolated : 0u)},
                                  {k8, 4, b}, {kFolder}},
                                 16, 16);
                    // Building the composition is enough to read its decisions; no pixels are
                    // drawn here.
                    const CComposition run(*doc, TRenderOptions());
                    for (int i = 0; i < doc->layerCount(); ++i) {
                        const TLayerRun& r = run.layers()[size_t(i)];
                        TRect rect;
                        // Starts negative, so a query that finds no base leaves it below zero,
                        // which must match a layer that takes no part.
                        int base = -1;
                        (void)doc->clipBaseImage(i, rect, base, 0);
                        EXPECT_EQ(r.takesPart, base >= 0) << a << b << c << isolated << i;
                        // The remaining fields are compared only for layers that take part.
                        if (!r.takesPart)
                            continue;
                        EXPECT_EQ(r.drawMode == kDrawClipBase, doc->hasClippingAbove(i)) << i;
                        const bool member = doc.layer(i).isClippingOrMasking() != 0;
                        // A plain layer expects -1 here; a clipping or masking one expects the
                        // index of the base it belongs to.
                        EXPECT_EQ(r.flushBase, member ? doc->clipBaseIndex(i) : -1) << i;
                        if (r.drawMode == kDrawClipped || r.drawMode == kDrawMasking) {
                            EXPECT_EQ(r.clipOwner, base) << i;
                        }
                    }
                }
}

} // namespace
} // namespace vemo::test
