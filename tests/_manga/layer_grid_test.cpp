/*
 * Checks the pixel storage of CMangaLayer: one tiled grid per depth, a pyramid of ten reduced
 * levels over each, the halftone patterns and the edge effect. An edit goes into a grid first;
 * updateLevelsRect then carries the changed rectangle into the levels of the layer's kind and,
 * when an effect is on, into the effect's output. Partial updates are compared with a full rebuild
 * of the same pixels, so both paths have to agree bit for bit. The remaining tests pin sizes,
 * released tiles and exact colour values.
 */
#include "_manga/manga_layer.h"

#include "draw/tone_patterns.h"
#include "image/tile_copy.h"
#include "support/same_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace vemo {
namespace {

using test::samePixels;

// Empty here means that no tile is allocated and each tile's fill value is 0. A tile full of zero
// pixels still fails, so the checks below prove that storage was released and not just cleared.
template <class T>
bool isEmptyGrid(const CImageTile<T, 128>& g)
{
    for (size_t i = 0; i < g.tileCount; ++i)
        if (g.tileAt(i) || g.fillAt(i) != 0)
            return false;
    return true;
}

template <class T>
void expectSized(const CImageTile<T, 128>& g, int w, int h)
{
    EXPECT_EQ(g.width, w);
    EXPECT_EQ(g.height, h);
    EXPECT_TRUE(isEmptyGrid(g));
}

// Levels count from 1 while the arrays count from 0, hence the i - 1.
template <class T>
void expectLevelSizes(const CMipmap<T>& mip, const int (&w)[10], const int (&h)[10])
{
    for (unsigned i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mip.level(i)->width, w[i - 1]);
        EXPECT_EQ(mip.level(i)->height, h[i - 1]);
        EXPECT_TRUE(isEmptyGrid(*mip.level(i)));
    }
}

TEST(LayerGridSizing, CanvasSizeEmptiesEveryGridAndSizesAllLevels)
{
    CMangaLayer l;
    l.initAs(kLayerType32Bit, 64, 64, nullptr);
    // Puts something into grids, levels, saved tiles, dirty cells, effect output and mask, so that
    // the checks after setCanvasSize can tell emptied storage from storage that was never used.
    l.grid32.setPixel(1, 1, 0xFFFFFFFFu);
    l.grid1.setPixel(1, 1, 1);
    l.grid64.fill(5);
    (void)l.mip32.rebuild();
    l.savedTiles.grid32.setPixel(2, 2, 1u);
    l.dirtyCells.markRect(TRect(0, 0, 10, 10));
    l.effect().output.setPixel(3, 3, 1u);
    CLayerMask* mask = l.createMask(0);
    mask->image.setPixel(4, 4, 77);
    mask->setOffset(9, 9);

    l.setCanvasSize(300, 200);
    EXPECT_EQ(l.canvasWidth(), 300);
    expectSized(l.grid1, 300, 200);
    expectSized(l.grid8, 300, 200);
    expectSized(l.grid16, 300, 200);
    expectSized(l.grid32, 300, 200);
    expectSized(l.grid64, 300, 200);
    // 300 by 200 pixels need 3 by 2 tiles of 128; the last column and row are only partly covered.
    EXPECT_EQ(l.grid32.cols, 3);
    EXPECT_EQ(l.grid32.rows, 2);
    // These sizes equal the canvas size shifted right by the level, with odd results raised to the
    // next even number and 0 raised to 1. For the width, 300 >> 3 = 37 gives 38, 300 >> 4 gives 18
    // and 300 >> 9 = 0 gives 1.
    const int w[10] = {150, 76, 38, 18, 10, 4, 2, 2, 1, 1};
    const int h[10] = {100, 50, 26, 12, 6, 4, 2, 1, 1, 1};
    expectLevelSizes(l.mip1, w, h);
    expectLevelSizes(l.mip8, w, h);
    expectLevelSizes(l.mip16, w, h);
    expectLevelSizes(l.mip32, w, h);
    expectLevelSizes(l.mip64, w, h);
    expectSized(l.savedTiles.grid64, 300, 200);
    expectSized(l.savedTiles.grid32, 300, 200);
    expectSized(l.savedTiles.grid1, 300, 200);
    EXPECT_EQ(l.dirtyCells.width(), 300);
    EXPECT_TRUE(l.dirtyCells.isClean());
    expectSized(l.effect().output, 300, 200);
    expectSized(l.effect().edgeMap, 300, 200);
    expectLevelSizes(l.effect().outputLevels, w, h);
    expectSized(l.materials().composite, 300, 200);
    // The mask keeps its size, offset and pixels.
    EXPECT_EQ(mask->width(), 64);
    EXPECT_EQ(mask->offsetX(), 9);
    EXPECT_EQ(mask->image.getPixel(4, 4), 77);

    // Resizing to the same size empties all the same.
    l.grid32.setPixel(1, 1, 0xFFFFFFFFu);
    l.setCanvasSize(300, 200);
    EXPECT_TRUE(isEmptyGrid(l.grid32));
}

TEST(LayerGridSizing, OwnKindLevelsResizeAlone)
{
    CMangaLayer l;
    l.initAs(kLayerTypePen, 300, 200, nullptr);
    // Resizing the grid directly makes it differ from the 300-pixel canvas, which shows which of
    // the two each later call goes by.
    ASSERT_TRUE(l.grid32.resize(1000, 20));
    l.resizeLevelsOfKind();
    // The 32-bit levels follow the new grid, 1000 / 2, while mip8 keeps half of the 300 that grid8
    // still has.
    EXPECT_EQ(l.mip32.level(1)->width, 500);
    EXPECT_EQ(l.mip8.level(1)->width, 150);
    // Text layers keep their levels over grid32 like the other 32-bit kinds.
    CMangaLayer text;
    text.initAs(kLayerTypeText, 300, 200, nullptr);
    ASSERT_TRUE(text.grid32.resize(1000, 20));
    text.resizeLevelsOfKind();
    EXPECT_EQ(text.mip32.level(1)->width, 500);
    // A pen layer reports the canvas size, so its saved tiles keep it.
    l.resizeSavedTiles();
    EXPECT_EQ(l.savedTiles.grid32.width, 300);
}

TEST(LayerGridSizing, HalftoneOnlyOnEightBitLayers)
{
    CMangaLayer l;
    l.initAs(kLayerType8Bit, 300, 200, nullptr);
    l.setHalftone(kHalftoneCircle, 3, false);
    // 3 lines are below the lowest count a layer accepts and are raised to 5.
    EXPECT_EQ(l.halftoneLines(), 5);
    EXPECT_EQ(l.halftoneType(), 1);
    EXPECT_EQ(l.tonePatterns.kind(), 1);
    EXPECT_FALSE(l.tonePatterns.isEmpty());

    // Clearing the screen leaves the 1-bit grid alone.
    l.grid1.setPixel(3, 3, 1);
    // The last argument asks for a rebuild of the 1-bit grid, yet with no screen chosen grid1
    // keeps its pixel.
    l.setHalftone(kHalftoneNone, 60, true);
    EXPECT_TRUE(l.tonePatterns.isEmpty());
    EXPECT_EQ(l.grid1.getPixel(3, 3), 1);

    // With rebuild the 1-bit grid takes the 8-bit grid's size, emptied.
    ASSERT_TRUE(l.grid8.resize(90, 40));
    l.rebuildHalftone();
    EXPECT_TRUE(l.tonePatterns.isEmpty());
    l.setHalftone(kHalftoneXLine, 60, true);
    EXPECT_EQ(l.grid1.width, 90);
    EXPECT_EQ(l.grid1.getPixel(3, 3), 0);
    // 90 / 2 = 45 is odd and goes up to 46.
    EXPECT_EQ(l.mip1.level(1)->width, 46);
    EXPECT_EQ(l.tonePatterns.cellWidth(), 10); // 600 dpi / 60 lines

    CMangaLayer colour;
    colour.initAs(kLayerType32Bit, 30, 30, nullptr);
    colour.setHalftone(kHalftoneCircle, 3, true);
    // The call on a 32-bit layer is ignored as a whole: lines and type keep their defaults and no
    // patterns are built.
    EXPECT_EQ(colour.halftoneLines(), 60);
    EXPECT_EQ(colour.halftoneType(), 0);
    EXPECT_TRUE(colour.tonePatterns.isEmpty());
}

TEST(LayerGridSizing, TonePatterns)
{
    TTonePatterns lines;
    // The arguments are kind, lines per inch and dots per inch; 600 / 60 gives a cell of 10 by 10
    // pixels, which is why full ink counts 100 below.
    lines.build(2, 60, 600);
    ASSERT_EQ(lines.cellWidth(), 10);
    auto inked = [](const TTonePatterns& t, int v) {
        int n = 0;
        for (int y = 0; y < t.cellHeight(); ++y)
            for (int x = 0; x < t.cellWidth(); ++x)
                n += t.pixelOn(x, y, v) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(inked(lines, 0), 0);
    EXPECT_EQ(inked(lines, 255), 100);
    // Level 128 inks the first five rows and one pixel more.
    EXPECT_EQ(inked(lines, 128), 51);
    EXPECT_TRUE(lines.pixelOn(0, 5, 128));
    EXPECT_FALSE(lines.pixelOn(1, 5, 128));
    TTonePatterns vertical;
    vertical.build(3, 60, 600);
    // Kind 3 fills by columns where kind 2 fills by rows, so the one extra pixel of level 128 sits
    // at the top of the sixth column.
    EXPECT_TRUE(vertical.pixelOn(5, 0, 128));
    EXPECT_FALSE(vertical.pixelOn(5, 1, 128));

    TTonePatterns dots;
    dots.build(1, 60, 600);
    // Dot cells are smaller than the line spacing, by about the square root of two: a spacing of
    // 10 gives 7, and 30 gives the 21 of the next screen.
    EXPECT_EQ(dots.cellWidth(), 7);
    TTonePatterns big;
    big.build(1, 20, 600); // cell 21: the large-cell screen
    EXPECT_EQ(big.cellWidth(), 21);
    for (const TTonePatterns* t : {&lines, &dots, &big}) {
        // Darker levels ink more over a patch of cells; the ends are fixed.
        int previous = -1;
        for (int v : {0, 40, 100, 128, 160, 220, 255}) {
            int n = 0;
            // The 84-pixel patch is larger than any of the three cells, so pixelOn has to repeat
            // its pattern for coordinates past the cell. It holds whole dot cells: 12 of 7 or 4 of
            // 21 to a side.
            for (int y = 0; y < 84; ++y)
                for (int x = 0; x < 84; ++x)
                    n += t->pixelOn(x, y, v) ? 1 : 0;
            EXPECT_GT(n, previous) << "kind " << t->kind() << " level " << v;
            previous = n;
        }
        EXPECT_FALSE(t->pixelOn(3, 4, 0));
        EXPECT_TRUE(t->pixelOn(3, 4, 255));
    }
    TTonePatterns huge;
    // 1000000 / 5 would ask for a cell of 200000 pixels.
    huge.build(2, 5, 1000000); // a resolution no screen has: the cell is capped
    EXPECT_EQ(huge.cellWidth(), 512);
    TTonePatterns tiny;
    tiny.build(2, 600, 300); // half a pixel, raised to 2
    EXPECT_EQ(tiny.cellWidth(), 2);
    tiny.clear();
    EXPECT_TRUE(tiny.isEmpty());
    // After clear there is no pattern to look up, and the answer is no ink.
    EXPECT_FALSE(tiny.pixelOn(0, 0, 128));
}

template <class T>
void fillTilesEverywhere(CImageTile<T, 128>& g)
{
    // Allocates two tiles, (0, 0) and (1, 1), which the 300 by 200 grids of the caller both hold.
    // A release that handled only the first tile would be noticed.
    g.setPixel(5, 5, 1);
    g.setPixel(200, 150, 1);
}

TEST(LayerGridSizing, ConversionReleasesTheOtherGrids)
{
    CMangaLayer l;
    l.initAs(kLayerType8Bit, 300, 200, nullptr);
    fillTilesEverywhere(l.grid1);
    fillTilesEverywhere(l.grid8);
    fillTilesEverywhere(l.grid16);
    fillTilesEverywhere(l.grid32);
    fillTilesEverywhere(l.grid64);
    (void)l.mip8.rebuild();
    (void)l.mip1.rebuild();
    // The kind has to change before the release, because releaseOtherGrids keeps the grid of the
    // kind the layer has at that moment.
    l.setType(kLayerType32Bit);
    l.releaseOtherGrids();
    EXPECT_TRUE(isEmptyGrid(l.grid1));
    EXPECT_TRUE(isEmptyGrid(l.grid8));
    EXPECT_TRUE(isEmptyGrid(l.grid16));
    EXPECT_TRUE(isEmptyGrid(l.grid64));
    EXPECT_TRUE(isEmptyGrid(*l.mip8.level(1)));
    EXPECT_TRUE(isEmptyGrid(*l.mip1.level(1)));
    EXPECT_EQ(l.grid32.getPixel(200, 150), 1u);
    EXPECT_EQ(l.grid8.width, 300); // sizes stay

    // Kinds without a grid of their own release nothing.
    fillTilesEverywhere(l.grid8);
    l.setType(kLayerTypeText);
    l.releaseOtherGrids();
    EXPECT_FALSE(isEmptyGrid(l.grid8));

    l.savedTiles.grid8.setPixel(1, 1, 1);
    l.dirtyCells.markRect(TRect(1, 1, 1, 1));
    // Saved tiles and dirty marks go together: one call drops both.
    l.clearSavedTiles();
    EXPECT_TRUE(isEmptyGrid(l.savedTiles.grid8));
    EXPECT_TRUE(l.dirtyCells.isClean());
}

TEST(LayerGridSizing, CompactionFoldsUniformTiles)
{
    CMangaLayer l;
    l.initAs(kLayerType8Bit, 300, 200, nullptr);
    CImage8* t = l.grid8.getOrCreateTile(1, 0);
    ASSERT_NE(t, nullptr);
    // A tile with one value throughout needs no storage: compaction drops it and keeps 255 as the
    // fill value of its slot. The pointer t is therefore not used after compactTiles.
    t->fill(255);
    l.grid8.setPixel(5, 5, 9); // tile (0, 0) holds two values
    l.compactTiles();
    EXPECT_EQ(l.grid8.tile(1, 0), nullptr);
    EXPECT_EQ(l.grid8.fillValue(1, 0), 255);
    EXPECT_NE(l.grid8.tile(0, 0), nullptr);

    // Kinds 6 to 10 are left alone, their 32-bit grid included.
    CMangaLayer pen;
    pen.initAs(kLayerTypePen, 300, 200, nullptr);
    // This tile is uniform too and would be folded on a 32-bit layer, so its survival shows that
    // the kind decides.
    pen.grid32.getOrCreateTile(0, 0)->fill(0xFF000000u);
    pen.compactTiles();
    EXPECT_NE(pen.grid32.tile(0, 0), nullptr);

    CMangaLayer mono;
    mono.initAs(kLayerType1Bit, 300, 200, nullptr);
    mono.grid1.getOrCreateTile(2, 1)->fill(1);
    mono.compactTiles();
    EXPECT_EQ(mono.grid1.tile(2, 1), nullptr);
    // Only the lowest bit is compared, as a 1-bit fill may carry others; a fill of 1 and one of
    // 0xFF would both pass.
    EXPECT_EQ(mono.grid1.fillValue(2, 1) & 1, 1);
}

// Pixels whose 2 by 2 blocks reduce the same way by cells and by pixels:
// colours are opaque or transparent.
template <class T>
void scatter(CImageTile<T, 128>& g, std::mt19937& rng, const TRect& r,
             typename CImageTile<T, 128>::Pixel (*value)(std::mt19937&))
{
    // Positions may repeat, in which case the later value stands. The rectangle must not be empty,
    // since the remainder below divides by its width and height.
    for (int i = 0; i < 400; ++i) {
        const int x = r.x + int(rng() % unsigned(r.width));
        const int y = r.y + int(rng() % unsigned(r.height));
        g.setPixel(x, y, value(rng));
    }
}

uint8_t value1(std::mt19937& rng) { return uint8_t(rng() & 1); }
uint8_t value8(std::mt19937& rng) { return uint8_t(rng()); }
uint16_t value16(std::mt19937& rng) { return uint16_t(rng()); }
// One draw picks opaque or transparent, and a second supplies the 24 colour bits, so no partial
// alpha appears.
uint32_t value32(std::mt19937& rng) { return rng() & 1 ? 0xFF000000u | (rng() & 0xFFFFFFu) : 0u; }
uint64_t value64(std::mt19937& rng)
{
    // The two draws together reach no higher than bit 47, so the 16 alpha bits on top stay all
    // ones.
    return rng() & 1 ? 0xFFFF000000000000ull | (uint64_t(rng()) << 16 | rng()) : 0ull;
}

// Rebuilds a pyramid over a copy of the grid from nothing: by whole cells
// for the kinds whose update works by cells (the cell kernels also fill the
// parts of a level's last tiles beyond its size, which the next level
// reads), else pixel by pixel.
template <class T>
bool levelsMatchRebuild(const CImageTile<T, 128>& grid, const CMipmap<T>& levels, bool byCells)
{
    // Declared before the pyramid that points to it, so it is destroyed after it.
    CImageTile<T, 128> copy;
    if (!copyFrom(copy, grid))
        return false;
    CMipmap<T> fresh;
    // The base has to be set first, because resizeLevels derives the level sizes from it.
    fresh.base = &copy;
    if (!fresh.resizeLevels())
        return false;
    if (byCells)
        fresh.update();
    else if (!fresh.rebuild())
        return false;
    for (unsigned i = 1; i <= 10; ++i)
        if (!samePixels(*fresh.level(i), *levels.level(i)))
            return false;
    return true;
}

// The member pointers choose the grid and the pyramid that belong to the kind, so one body serves
// all depths. The byCells flag must match how updateLevelsRect treats that kind.
template <class T>
void checkLevelUpdate(int kind, CImageTile<T, 128> CMangaLayer::*grid, CMipmap<T> CMangaLayer::*mip,
                      typename CImageTile<T, 128>::Pixel (*value)(std::mt19937&), bool byCells)
{
    SCOPED_TRACE(kind);
    // A fixed seed per kind makes a failure repeat with the same pixels.
    std::mt19937 rng(uint32_t(kind) * 7919u);
    CMangaLayer l;
    l.initAs(kind, 700, 500, nullptr);
    scatter(l.*grid, rng, TRect(0, 0, 700, 500), value);
    // The starting levels are built the same way as levelsMatchRebuild builds its own. Otherwise
    // pixels outside the updated rectangles could differ though the update was right.
    if (byCells)
        (l.*mip).update();
    else
        (void)(l.*mip).rebuild();
    // A small change, then one wider than two cells.
    for (const TRect& r : {TRect(130, 60, 9, 7), TRect(50, 200, 420, 260)}) {
        // The new pixels stay inside r, the rectangle handed to the update; a change outside it
        // would leave stale levels. The first rectangle lies within tile (1, 0), the second covers
        // tile columns 0 to 3 and rows 1 to 3. The second pass starts from the levels the first
        // one left, so an error there carries over.
        scatter(l.*grid, rng, r, value);
        l.updateLevelsRect(r);
        EXPECT_TRUE(levelsMatchRebuild(l.*grid, l.*mip, byCells));
    }
}

TEST(LayerGridLevels, UpdateOverRectEqualsRebuild)
{
    // The 1-bit and 16-bit kinds are checked pixel by pixel, the others by cells. Pen, vector and
    // text layers run through grid32 and mip32.
    checkLevelUpdate(kLayerType1Bit, &CMangaLayer::grid1, &CMangaLayer::mip1, value1, false);
    checkLevelUpdate(kLayerType8Bit, &CMangaLayer::grid8, &CMangaLayer::mip8, value8, true);
    checkLevelUpdate(kLayerType16Bit, &CMangaLayer::grid16, &CMangaLayer::mip16, value16, false);
    checkLevelUpdate(kLayerType32Bit, &CMangaLayer::grid32, &CMangaLayer::mip32, value32, true);
    checkLevelUpdate(kLayerTypePen, &CMangaLayer::grid32, &CMangaLayer::mip32, value32, true);
    checkLevelUpdate(kLayerTypeVector, &CMangaLayer::grid32, &CMangaLayer::mip32, value32, true);
    checkLevelUpdate(kLayerTypeText, &CMangaLayer::grid32, &CMangaLayer::mip32, value32, true);
    checkLevelUpdate(kLayerType64Bit, &CMangaLayer::grid64, &CMangaLayer::mip64, value64, true);
}

TEST(LayerGridLevels, TextLayerUpdatesLevelsAndEffect)
{
    CMangaLayer l;
    l.initAs(kLayerTypeText, 300, 200, nullptr);
    l.effect().setType(5); // an output without edges: a plain copy
    l.grid32.setPixel(10, 10, 0xFF123456u);
    l.updateLevelsRect(TRect(0, 0, 64, 64));
    // One opaque pixel among three transparent ones leaves a quarter of the alpha, 255 / 4 = 63 =
    // 0x3F. The colour is not thinned, so 0x123456 comes through unchanged. Pixel (10, 10) falls
    // on (5, 5) at half size.
    EXPECT_EQ(l.mip32.level(1)->getPixel(5, 5), 0x3F123456u);
    EXPECT_EQ(l.effect().output.getPixel(10, 10), 0xFF123456u);
    EXPECT_EQ(l.effect().outputLevels.level(1)->getPixel(5, 5), 0x3F123456u);

    // Off, nothing is computed.
    CMangaLayer off;
    off.initAs(kLayerType32Bit, 300, 200, nullptr);
    off.grid32.setPixel(10, 10, 0xFF123456u);
    off.updateLevelsRect(TRect(0, 0, 64, 64));
    EXPECT_EQ(off.effect().output.getPixel(10, 10), 0u);
    // With the effect off, the layer's own levels are still brought up to date.
    EXPECT_EQ(off.mip32.level(1)->getPixel(5, 5), 0x3F123456u);
}

TEST(LayerGridLevels, ScaleOneBitRegion)
{
    CImageTile1 src(100, 100), dst(200, 200);
    src.fill(1);
    // The scale comes from the image sizes, 200 / 100 = 2. Source pixels 10 to 14 land on 20 to
    // 29, and the region takes in one more pixel at the far edge, hence 11 by 11 = 121.
    scaleTile1Region(dst, src, TRect(10, 10, 5, 5), nullptr);
    int set = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (dst.getPixel(x, y)) {
                ++set;
                EXPECT_TRUE(TRect(20, 20, 11, 11).contains(x, y)) << x << "," << y;
            }
    EXPECT_EQ(set, 121);

    // Shrinking samples near each destination pixel's centre.
    CImageTile1 fine(256, 256), coarse(128, 128);
    fine.setPixel(3, 5, 1);
    fine.setPixel(2, 4, 1);
    scaleTile1Region(coarse, fine, TRect(0, 0, 256, 256), nullptr);
    // At half size, pixel (1, 2) covers fine pixels 2 to 3 by 4 to 5, where both set pixels lie;
    // (1, 1) covers rows 2 to 3, which are blank.
    EXPECT_EQ(coarse.getPixel(1, 2), 1);
    EXPECT_EQ(coarse.getPixel(1, 1), 0);

    // Empty images do nothing.
    CImageTile1 none;
    // No expectation follows: these calls pass by returning, first with an empty destination, then
    // with an empty source.
    scaleTile1Region(none, src, TRect(0, 0, 5, 5), nullptr);
    scaleTile1Region(dst, none, TRect(0, 0, 5, 5), nullptr);
}

// ---- The edge effect that the level update hands on to

TEST(LayerGridEffect, SettingsAndEdgeTable)
{
    CLayerEffect e;
    EXPECT_EQ(e.type(), 0);
    EXPECT_EQ(e.width(), 3);
    EXPECT_EQ(e.alpha(), 255);
    // Widths are held to 1 to 10, so 0 becomes 1 and 25 becomes 10.
    e.setWidth(0);
    EXPECT_EQ(e.width(), 1);
    e.setWidth(25);
    EXPECT_EQ(e.width(), 10);
    e.setType(3);
    // A type other than 0 is not enough to enable the effect.
    EXPECT_FALSE(e.isEnabled());
    e.setType(2);
    EXPECT_TRUE(e.isEnabled());
    CLayerEffect copy;
    copy.copySettings(e);
    EXPECT_EQ(copy.type(), 2);
    EXPECT_EQ(copy.width(), 10);
    EXPECT_EQ(e.outputLevels.level(10)->width, 1);

    // The table through one pixel: an inner alpha step of h over a 3-pixel
    // row of opaque neighbours.
    struct {
        // The table has a threshold: a step of 86 stores nothing, while 87 jumps straight to 17.
        int h, stored;
    } const steps[] = {{86, 0}, {87, 17}, {128, 45}, {200, 138}, {255, 255}};
    for (const auto& s : steps) {
        CImageTile32 src(8, 8);
        CImageTile8 map(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                src.setPixel(x, y, 0xFF000000u);
        // Lowers the alpha of the left neighbour of (3, 3) by h, so a step of 87 means an alpha of
        // 168 beside 255.
        src.setPixel(2, 3, uint32_t(255 - s.h) << 24);
        edgeMapFromAlpha(src, map, nullptr, 16);
        EXPECT_EQ(map.getPixel(3, 3), s.stored) << s.h;
        EXPECT_EQ(map.getPixel(5, 5), 0); // all neighbours equal: h = 0
        EXPECT_EQ(map.getPixel(0, 5), 255); // the border
    }
}

TEST(LayerGridEffect, WideningRamps)
{
    CImageTile8 map(20, 20);
    map.setPixel(10, 10, 255);
    ASSERT_TRUE(widenEdgeMap(map, 1, true, nullptr));
    EXPECT_EQ(map.getPixel(10, 10), 255);
    // With width 1 the value halves per step: 128 beside the edge pixel, 64 on the diagonal, which
    // is a step in both directions, and 0 two pixels away.
    EXPECT_EQ(map.getPixel(11, 10), 128);
    EXPECT_EQ(map.getPixel(10, 9), 128);
    EXPECT_EQ(map.getPixel(11, 11), 64);
    EXPECT_EQ(map.getPixel(12, 10), 0);

    CImageTile8 wide(20, 20);
    wide.setPixel(10, 10, 255);
    ASSERT_TRUE(widenEdgeMap(wide, 2, true, nullptr));
    // Width 2 moves the ramp out by one pixel: the direct neighbour keeps the full 255 and the
    // fall starts at the next.
    EXPECT_EQ(wide.getPixel(11, 10), 255);
    EXPECT_EQ(wide.getPixel(12, 10), 127);
    EXPECT_EQ(wide.getPixel(12, 12), 63);
    // A width of 10 is refused, so the result has to be checked.
    EXPECT_FALSE(widenEdgeMap(wide, 10, true, nullptr));
}

uint32_t afterEdge(uint32_t pixel, int edge, int type, int strength)
{
    CImageTile8 map(4, 4);
    CImageTile32 out(4, 4);
    map.setPixel(1, 1, uint8_t(edge));
    out.setPixel(1, 1, pixel);
    // The third argument sets how much darkness a full edge brings, one part in that number: 255
    // drops to 230 with 10 and to 170 with 3.
    applyEdgeMap(map, out, type == 1 ? 10 : 3, strength, nullptr);
    return out.getPixel(1, 1);
}

TEST(LayerGridEffect, EdgesSaturateAndDarken)
{
    // Alpha passes through unchanged, and a fully transparent pixel stays 0. In a coloured pixel
    // the weaker channels fall further, which raises saturation: with type 1, 0x80 beside a red of
    // 0xFF ends at 0x39, while 0x80 in a grey ends at 0x73. A weaker edge or strength takes away
    // less: edge 100 gives 0xF5 and strength 128 gives 0xF3, against 0xE6 for both at 255.
    struct {
        uint32_t in;
        int edge, type, strength;
        uint32_t out;
    } const rows[] = {
        {0xFFFF0000u, 255, 1, 255, 0xFFE60000u},
        {0xFFFF8080u, 255, 1, 255, 0xFFE63939u},
        {0xFFFF0000u, 255, 2, 255, 0xFFAA0000u},
        {0xFFFF8080u, 255, 2, 255, 0xFFAA2A2Au},
        {0xFF808080u, 255, 1, 255, 0xFF737373u},
        {0xFF808080u, 255, 2, 255, 0xFF555555u},
        {0x80FF8080u, 255, 1, 255, 0x80E63939u},
        {0xFFFF0000u, 100, 1, 255, 0xFFF50000u},
        {0xFFFF0000u, 255, 1, 128, 0xFFF30000u},
        {0x00000000u, 255, 1, 255, 0x00000000u},
    };
    for (const auto& r : rows)
        EXPECT_EQ(afterEdge(r.in, r.edge, r.type, r.strength), r.out)
            << std::hex << r.in << " edge " << std::dec << r.edge << " type " << r.type;
}

TEST(LayerGridEffect, LayersShowTheirEffectOutput)
{
    // An 8-bit layer shows its values in the layer colour, no edges, after a
    // full rebuild and after a partial update.
    CMangaLayer eight;
    eight.initAs(kLayerType8Bit, 200, 150, nullptr);
    eight.setColor(0xFF0000FFu);
    eight.effect().setType(1);
    eight.grid8.setPixel(20, 20, 200);
    eight.updateEffect(nullptr);
    // The grid value becomes the alpha over the layer's colour: 200 is 0xC8.
    EXPECT_EQ(eight.effect().output.getPixel(20, 20), 0xC80000FFu);
    EXPECT_EQ(eight.effect().output.getPixel(21, 20) >> 24, 0u);
    EXPECT_EQ(eight.effect().output.tile(1, 0), nullptr); // nothing there to show
    // This pixel lies in tile (1, 0), which the output had not allocated so far, so the partial
    // update has to create it.
    eight.grid8.setPixel(150, 100, 10);
    eight.updateLevelsRect(TRect(150, 100, 1, 1));
    EXPECT_EQ(eight.effect().output.getPixel(150, 100), 0x0A0000FFu);

    // 1-bit: the whole colour where set.
    CMangaLayer mono;
    mono.initAs(kLayerType1Bit, 200, 150, nullptr);
    mono.setColor(0x80FF0000u);
    mono.effect().setType(2);
    mono.grid1.setPixel(3, 4, 1);
    // Wipes the pixel at (3, 4) again, so that only the one in the second tile is left to show.
    mono.grid1.fill(0);
    mono.grid1.setPixel(130, 4, 1);
    mono.updateEffect(nullptr);
    EXPECT_EQ(mono.effect().output.getPixel(130, 4), 0x80FF0000u);
    EXPECT_EQ(mono.effect().output.getPixel(3, 4), 0u);
    mono.grid1.setPixel(130, 4, 0);
    // Erasing has to reach the output too: the update must write transparent pixels over the old
    // colour, not only add new ones.
    mono.updateLevelsRect(TRect(128, 0, 10, 10));
    EXPECT_EQ(mono.effect().output.getPixel(130, 4), 0u);

    // A 32-bit layer with an unknown non-zero type shows an exact copy.
    CMangaLayer plain;
    plain.initAs(kLayerType32Bit, 200, 150, nullptr);
    plain.effect().setType(5);
    plain.grid32.setPixel(7, 7, 0x80123456u);
    plain.updateEffect(nullptr);
    EXPECT_TRUE(samePixels(plain.effect().output, plain.grid32));

    // wcEdge on an opaque square: its rim darkens, its inside stays.
    CMangaLayer wc;
    wc.initAs(kLayerType32Bit, 200, 150, nullptr);
    wc.effect().setType(1);
    wc.effect().setWidth(1);
    // The square covers 40 to 79 both ways. (40, 50) is on its left rim and takes the full edge,
    // 0xFF to 0xE6, while (60, 60) is too far in for width 1 to reach.
    for (int y = 40; y < 80; ++y)
        for (int x = 40; x < 80; ++x)
            wc.grid32.setPixel(x, y, 0xFFFF0000u);
    wc.updateEffect(nullptr);
    EXPECT_EQ(wc.effect().output.getPixel(40, 50), 0xFFE60000u);
    EXPECT_EQ(wc.effect().output.getPixel(60, 60), 0xFFFF0000u);
    EXPECT_EQ(wc.effect().edgeMap.getPixel(40, 50), 255);
    // A partial update over the rim gives the same as the whole rebuild.
    CImageTile32 whole;
    ASSERT_TRUE(copyFrom(whole, wc.effect().output));
    // The rectangle crosses the top left corner of the square, and the grid has not changed.
    // Darkening the old output a second time would show here, so the update has to start again
    // from grid32.
    wc.updateLevelsRect(TRect(30, 30, 20, 20));
    EXPECT_TRUE(samePixels(whole, wc.effect().output));
    // Switched off, the renderers only clear.
    wc.effect().setType(0);
    wc.effect().render32(wc.grid32, nullptr);
    EXPECT_EQ(wc.effect().output.getPixel(40, 50), 0u);
}

} // namespace
} // namespace vemo
