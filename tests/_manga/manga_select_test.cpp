/*
 * Exercises a canvas selection held as an 8-bit mask of 128 by 128 tiles, together with the
 * reduced levels, small preview and outline cache that depend on it. The tests change the mask
 * directly and then call an update or rebuild, because the levels do not follow the mask by
 * themselves. A tile either holds pixels of its own or stands for one fill value, and several
 * tests check that both kinds behave alike. The remaining tests cover resizing, copying, memory
 * counts and failed allocations, mostly by comparing single pixels whose positions can be worked
 * out by hand.
 */
#include "_manga/manga_select.h"

#include "image/tile_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

namespace vemo {
namespace {

// The document's way of making a selection for a canvas of w by h.
void makeSelection(CMangaSelect& sel, int w, int h)
{
    // The mask must have its size before the other calls, since the level and preview sizes follow
    // from it. A failed ASSERT returns from this helper only, so the calling test would carry on.
    ASSERT_TRUE(sel.mask.resize(w, h));
    ASSERT_TRUE(sel.resizeLevels());
    sel.updatePreviewSize();
    sel.clearPreview();
}

// Counts tiles that hold their own pixels. A tile standing for a fill value is not counted, so a
// fully selected mask can give 0.
int presentTiles(const CImageTile8& im)
{
    return int(im.presentTileCount());
}

// Valid for an existing level only, as the pointer is followed unchecked. The tests pass 1 to 10.
const CImageTile8& level(const CMangaSelect& sel, int i)
{
    return *sel.levels.level(unsigned(i));
}

// A plain reduction of the mask, for masks whose sides halve exactly down to
// an even level 10 (multiples of 2048), so no level reads past its source's
// size.
std::vector<std::vector<uint8_t>> referenceLevels(const CImageTile8& mask)
{
    // Entry 0 is a flat copy of the mask and entries 1 to 10 are the levels, so entry k is always
    // computed from entry k - 1.
    std::vector<std::vector<uint8_t>> out(11);
    int w = mask.width, h = mask.height;
    out[0].resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[0][size_t(y) * size_t(w) + size_t(x)] = mask.getPixel(x, y);
    for (int k = 1; k <= 10; ++k) {
        const int nw = w / 2, nh = h / 2;
        out[size_t(k)].resize(size_t(nw) * size_t(nh));
        // This reference stays valid while entry k is resized, because the outer vector got its
        // full length at the start.
        const std::vector<uint8_t>& s = out[size_t(k - 1)];
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                // Index of the top left pixel of the 2 by 2 source block. The row stride is w, the
                // width of level k - 1, not nw.
                const size_t i = size_t(2 * y) * size_t(w) + size_t(2 * x);
                // The sum is formed as int, so four pixels of 255 give 1020 without overflow and
                // 1020 >> 2 is 255 again. The shift drops the remainder: one 255 among three zeros
                // gives 63.
                out[size_t(k)][size_t(y) * size_t(nw) + size_t(x)] =
                    uint8_t((s[i] + s[i + 1] + s[i + size_t(w)] + s[i + size_t(w) + 1]) >> 2);
            }
        w = nw;
        h = nh;
    }
    return out;
}

// Reduces the mask afresh on each call, so it checks the levels whichever update produced them.
// ASSERT ends the comparison at the first wrong pixel instead of reporting thousands. The mask
// sides must be multiples of 2048, as for referenceLevels.
void expectLevelsMatch(const CMangaSelect& sel)
{
    const auto ref = referenceLevels(sel.mask);
    int w = sel.mask.width, h = sel.mask.height;
    for (int k = 1; k <= 10; ++k) {
        w /= 2;
        h /= 2;
        const CImageTile8& lv = level(sel, k);
        ASSERT_EQ(lv.width, w);
        ASSERT_EQ(lv.height, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(lv.getPixel(x, y), ref[size_t(k)][size_t(y) * size_t(w) + size_t(x)])
                    << "level " << k << " at " << x << "," << y;
    }
}

TEST(MangaSelect, NewSelectionAndItsLevelSizes)
{
    CMangaSelect sel;
    EXPECT_EQ(sel.mode, kSelectModeNone);
    EXPECT_EQ(sel.owner, nullptr);
    EXPECT_EQ(sel.activeMask(), nullptr);
    EXPECT_FALSE(sel.hasShapedMask());
    // The levels read the mask, and the outline reads the levels, through pointers into the same
    // selection. That is why a change to the mask alone can change what the outline reports.
    EXPECT_EQ(sel.levels.base, &sel.mask);
    EXPECT_EQ(sel.outline.source, &sel.levels);
    EXPECT_EQ(sel.preview.width, 1);
    EXPECT_EQ(sel.preview.height, 1);
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(level(sel, k).width, 1);
        EXPECT_EQ(level(sel, k).height, 1);
    }

    makeSelection(sel, 1000, 600);
    // These sizes match the exact quotient taken to the nearest even number, with 1 as the least:
    // 1000 / 8 = 125 gives 126, 1000 / 16 = 62.5 gives 62, and 1000 / 1024 gives 1. A level can
    // therefore be wider than half its source, as 126 is for a source of 250.
    const int widths[] = {500, 250, 126, 62, 32, 16, 8, 4, 2, 1};
    const int heights[] = {300, 150, 76, 38, 18, 10, 4, 2, 2, 1};
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(level(sel, k).width, widths[k - 1]) << k;
        EXPECT_EQ(level(sel, k).height, heights[k - 1]) << k;
    }
    EXPECT_EQ(sel.activeMask(), nullptr);
    EXPECT_EQ(sel.memoryUsage(), 0);
}

TEST(MangaSelect, PreviewSize)
{
    struct Case {
        int w, h, pw, ph;
    };
    // The longer side becomes 50 and the shorter one keeps the proportion, rounded down: 1000 by
    // 10 gives 50 * 10 / 1000 = 0.5, hence 0. A canvas of 0 by 0 counts as square.
    const Case cases[] = {
        {1000, 10, 50, 0}, {10, 1000, 0, 50}, {600, 600, 50, 50},
        {100, 50, 50, 25}, {50, 100, 25, 50}, {0, 0, 50, 50},
    };
    for (const Case& c : cases) {
        // Starting from -1, which no case expects, shows up an output that was left unwritten.
        int pw = -1, ph = -1;
        CMangaSelect::previewSizeFor(c.w, c.h, pw, ph);
        EXPECT_EQ(pw, c.pw) << c.w << "x" << c.h;
        EXPECT_EQ(ph, c.ph) << c.w << "x" << c.h;
    }
    // The image keeps at least one pixel on a side computed as 0, and a
    // preview of a new size starts empty.
    CMangaSelect sel;
    makeSelection(sel, 1000, 10);
    EXPECT_EQ(sel.preview.width, 50);
    EXPECT_EQ(sel.preview.height, 1);
    EXPECT_TRUE(sel.preview.isAll(0));
}

TEST(MangaSelect, SelectAllAndSelectNone)
{
    CMangaSelect sel;
    makeSelection(sel, 1000, 600);
    sel.mask.fill(255);
    sel.mode = kSelectModeAll;
    // Sets the levels and the preview to 255 to match the filled mask, without giving any level
    // tiles of its own.
    sel.fillLevels();
    // Null means that nothing is restricted, so a full selection and an empty one look the same
    // here. The mode and hasOutline tell them apart.
    EXPECT_EQ(sel.activeMask(), nullptr);
    EXPECT_FALSE(sel.hasShapedMask());
    EXPECT_TRUE(sel.outline.hasOutline());
    EXPECT_EQ(sel.memoryUsage(), 0);
    EXPECT_TRUE(sel.preview.isAll(255));
    for (int k = 1; k <= 10; ++k) {
        const CImageTile8& lv = level(sel, k);
        EXPECT_EQ(presentTiles(lv), 0) << k;
        // The last pixel is the critical one in a level that was rounded up: column 125 of level 3
        // corresponds to columns 250 and 251 of a source only 250 wide.
        EXPECT_EQ(lv.getPixel(lv.width - 1, lv.height - 1), 255) << k;
    }

    // Select none: everything back to 0; the outline is emptied but keeps
    // its valid flags, and the preview stays.
    sel.outline.valid[0] = 1;
    sel.outline.activeLevel = 0;
    sel.outline.records[0].edges.push_back(TOutlineEdge{1, 2, 1});
    fillRect(sel.mask, 5, 5, 300, 3, 255);
    sel.clear();
    EXPECT_EQ(sel.mode, kSelectModeNone);
    EXPECT_FALSE(sel.mask.hasContent());
    EXPECT_EQ(sel.activeMask(), nullptr);
    EXPECT_FALSE(sel.outline.hasOutline());
    for (int k = 1; k <= 10; ++k)
        EXPECT_FALSE(level(sel, k).hasContent()) << k;
    EXPECT_TRUE(sel.outline.records[0].edges.empty());
    EXPECT_EQ(sel.outline.activeLevel, -1);
    EXPECT_TRUE(sel.outline.isValid(0));
    EXPECT_TRUE(sel.preview.isAll(255));

    // Unlike clear, this resets the preview as well.
    sel.clearLevels();
    EXPECT_TRUE(sel.preview.isAll(0));
}

// The mended fault: a selection made only of fill values (its edges on the
// tile grid, compacted) still restricts its users and survives both size
// changes.
TEST(MangaSelect, GridAlignedSelectionIsASelection)
{
    CMangaSelect sel;
    makeSelection(sel, 1000, 600);
    fillRect(sel.mask, 128, 128, 256, 256, 255);
    sel.mask.compact();
    // The rectangle covers columns and rows 128 to 383, exactly four tiles, so compacting leaves
    // fill values only. Without this precondition the test would pass through ordinary tiles and
    // prove nothing about fills.
    ASSERT_EQ(presentTiles(sel.mask), 0);
    sel.mode = kSelectModeShape;
    sel.rebuildAll();

    EXPECT_EQ(sel.activeMask(), &sel.mask);
    EXPECT_TRUE(sel.hasShapedMask());
    // Only the mode changes: hasShapedMask depends on it, while activeMask goes by the content of
    // the mask.
    sel.mode = kSelectModeRect;
    EXPECT_FALSE(sel.hasShapedMask());
    EXPECT_EQ(sel.activeMask(), &sel.mask);
    // Level 1 halves the coordinates, so 128 to 383 becomes 64 to 191.
    EXPECT_EQ(level(sel, 1).getPixel(64, 64), 255);
    EXPECT_EQ(level(sel, 1).getPixel(191, 191), 255);
    EXPECT_EQ(level(sel, 1).getPixel(63, 100), 0);
    EXPECT_EQ(level(sel, 1).getPixel(192, 100), 0);

    CMangaSelect moved;
    makeSelection(moved, 1000, 600);
    ASSERT_TRUE(moved.copyFrom(sel));
    // The rectangle's corner is the new origin in old coordinates, so content moves by (+100,
    // +50). The square now starts at (228, 178) and ends at (483, 433), off the tile grid.
    ASSERT_TRUE(moved.resizeCanvas(TRect(-100, -50, 1200, 700)));
    EXPECT_EQ(moved.mode, kSelectModeRect);
    EXPECT_EQ(moved.mask.getPixel(228, 178), 255);
    EXPECT_EQ(moved.mask.getPixel(483, 433), 255);
    EXPECT_EQ(moved.mask.getPixel(227, 178), 0);
    EXPECT_EQ(moved.mask.getPixel(484, 433), 0);
    EXPECT_EQ(level(moved, 1).getPixel(114, 89), 255);

    // Doubling takes 128 to 383 to 256 to 767, which lies on tile borders again.
    ASSERT_TRUE(sel.resizeImage(2000, 1200, nullptr));
    EXPECT_EQ(sel.mask.getPixel(256, 256), 255);
    EXPECT_EQ(sel.mask.getPixel(767, 767), 255);
    EXPECT_EQ(sel.mask.getPixel(255, 300), 0);
    EXPECT_EQ(sel.mask.getPixel(768, 300), 0);
    // Whole tiles of the result are compacted again, and still select.
    EXPECT_EQ(presentTiles(sel.mask), 0);
    EXPECT_EQ(sel.activeMask(), &sel.mask);
    EXPECT_EQ(level(sel, 2).getPixel(64, 64), 255);
}

TEST(MangaSelect, WhichFillPatternsRestrict)
{
    struct Case {
        uint8_t first, rest;
        bool restricts;
    };
    const Case cases[] = {
        {0, 0, false},     // nothing selected
        {255, 255, false}, // everything
        {128, 128, true},  // everything half covered
        {255, 0, true},    // one whole tile
        {0, 255, true},    // all but one tile
    };
    for (const Case& c : cases) {
        CMangaSelect sel;
        makeSelection(sel, 300, 300);
        sel.mask.fill(c.rest);
        // A side of 300 needs three tiles, so this changes one of nine. The mask stops restricting
        // only when all of them are 0 or all are 255.
        sel.mask.setTileUniform(0, 0, c.first);
        EXPECT_EQ(sel.activeMask() != nullptr, c.restricts) << int(c.first) << "/" << int(c.rest);
    }
    // A present tile restricts even when it holds nothing.
    CMangaSelect sel;
    makeSelection(sel, 300, 300);
    // Creating the tile gives it storage without selecting a pixel, and its presence alone makes
    // activeMask return the mask.
    ASSERT_NE(sel.mask.getOrCreateTile(1, 1), nullptr);
    EXPECT_EQ(sel.activeMask(), &sel.mask);
}

TEST(MangaSelect, SelectAllSurvivesResizes)
{
    struct Case {
        int w, h;
    };
    // A whole multiple and a free scale, and a canvas crop.
    for (const Case& c : {Case{2000, 1200}, Case{1500, 700}}) {
        CMangaSelect sel;
        makeSelection(sel, 1000, 600);
        sel.mask.fill(255);
        sel.mode = kSelectModeAll;
        sel.fillLevels();
        ASSERT_TRUE(sel.resizeImage(c.w, c.h, nullptr));
        EXPECT_EQ(sel.mode, kSelectModeAll);
        EXPECT_EQ(sel.mask.width, c.w);
        EXPECT_EQ(sel.mask.getPixel(0, 0), 255);
        EXPECT_EQ(sel.mask.getPixel(c.w - 1, c.h - 1), 255);
        // Tiles left present would make activeMask return the mask, and selecting everything would
        // turn into a restriction.
        EXPECT_EQ(presentTiles(sel.mask), 0);
        EXPECT_EQ(sel.activeMask(), nullptr);
        EXPECT_EQ(level(sel, 3).getPixel(10, 10), 255);
    }
    CMangaSelect sel;
    makeSelection(sel, 1000, 600);
    sel.mask.fill(255);
    // The crop lies wholly inside the selected 1000 by 600 area, so the smaller mask is still
    // fully selected.
    ASSERT_TRUE(sel.resizeCanvas(TRect(10, 10, 500, 500)));
    EXPECT_EQ(sel.activeMask(), nullptr);
    EXPECT_EQ(sel.mask.getPixel(499, 499), 255);
    // Growing the canvas leaves the new border unselected.
    ASSERT_TRUE(sel.resizeCanvas(TRect(-20, 0, 600, 500)));
    // Old column 0 lands on column 20 and the 500 old columns end at 519. The new strips on both
    // sides are 0, so the mask restricts from now on.
    EXPECT_EQ(sel.mask.getPixel(19, 5), 0);
    EXPECT_EQ(sel.mask.getPixel(20, 5), 255);
    EXPECT_EQ(sel.mask.getPixel(519, 5), 255);
    EXPECT_EQ(sel.mask.getPixel(520, 5), 0);
    EXPECT_EQ(sel.activeMask(), &sel.mask);
}

TEST(MangaSelect, SinglePixelFadesOutOfTheLevels)
{
    CMangaSelect sel;
    makeSelection(sel, 1000, 1000);
    sel.mask.setPixel(5, 5, 255);
    sel.updateXYWH(5, 5, 1, 1);
    // Each level keeps a quarter, rounded down: 255, 63, 15, 3, then 0. The position halves as
    // well, from 5 to 2 to 1 to 0.
    EXPECT_EQ(level(sel, 1).getPixel(2, 2), 63);
    EXPECT_EQ(level(sel, 2).getPixel(1, 1), 15);
    EXPECT_EQ(level(sel, 3).getPixel(0, 0), 3);
    for (int k = 4; k <= 10; ++k)
        EXPECT_EQ(level(sel, k).getPixel(0, 0), 0) << k;
    EXPECT_EQ(level(sel, 1).getPixel(3, 2), 0);

    // Erasing it and updating brings every level back to 0.
    sel.mask.setPixel(5, 5, 0);
    sel.updateRect(TRect(5, 5, 1, 1));
    for (int k = 1; k <= 10; ++k)
        EXPECT_TRUE(level(sel, k).contentBounds().isNull()) << k;
}

TEST(MangaSelect, UpdatesOverRectanglesMatchAPlainReduction)
{
    CMangaSelect sel;
    makeSelection(sel, 2048, 2048);
    // The fixed seed makes a failure repeatable with the same build. The distribution and the
    // order in which arguments are evaluated are left to the implementation, so another compiler
    // may draw other rectangles.
    std::mt19937 rng(7);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Small values test the rounding: a single 3 in a block gives 3 >> 2 = 0, while two of them
    // give 6 >> 2 = 1.
    const uint8_t values[] = {0, 255, 1, 3, 128, 200};
    for (int step = 0; step < 40; ++step) {
        const uint8_t v = values[pick(0, 5)];
        TRect r;
        switch (pick(0, 3)) {
        case 0: { // a small rectangle
            // The rectangle may lie partly or wholly outside the mask, so both the painting and
            // the later update have to clip it.
            r = TRect(pick(-20, 2050), pick(-20, 2050), pick(1, 40), pick(1, 40));
            fillRect(sel.mask, r.x, r.y, r.width, r.height, v);
            break;
        }
        case 1: { // a large one, then compacted as the commands do
            r = TRect(pick(0, 1900), pick(0, 1900), pick(100, 700), pick(100, 900));
            fillRect(sel.mask, r.x, r.y, r.width, r.height, v);
            // Compacting before the update makes the update read fill values where tiles have
            // become uniform.
            sel.mask.compactRect(r);
            break;
        }
        case 2: { // a whole tile set to a fill value
            const int c = pick(0, sel.mask.cols - 1), rw = pick(0, sel.mask.rows - 1);
            sel.mask.setTileUniform(c, rw, v);
            r = TRect(c * 128, rw * 128, 128, 128);
            break;
        }
        default: { // one pixel
            r = TRect(pick(0, 2047), pick(0, 2047), 1, 1);
            sel.mask.setPixel(r.x, r.y, v);
            break;
        }
        }
        // Only the changed rectangle is passed on. Everything else in the levels must still be
        // right from earlier steps, so an error made in one step can stay visible until the next
        // check.
        sel.updateRect(r);
        // Runs after steps 19 and 39 only, because each check reduces all 4194304 mask pixels
        // again.
        if (step % 20 == 19)
            expectLevelsMatch(sel);
    }

    // A full rebuild and a region rebuild over the whole mask agree.
    sel.rebuildAll();
    expectLevelsMatch(sel);
    sel.rebuildRegion(0, 0, 2048, 2048);
    expectLevelsMatch(sel);
    sel.updateXYWH(0, 0, 2048, 2048);
    expectLevelsMatch(sel);
}

TEST(MangaSelect, RectanglesOutsideTheMask)
{
    CMangaSelect sel;
    makeSelection(sel, 1000, 1000);
    fillRect(sel.mask, 100, 100, 50, 50, 255);
    sel.rebuildAll();
    // Pixel (60, 60) of level 1 covers mask pixels 120 and 121 each way, well inside the painted
    // square.
    const int before = level(sel, 1).getPixel(60, 60);
    ASSERT_EQ(before, 255);

    // Outside the mask, or a negative size: nothing to update.
    sel.mask.setPixel(120, 120, 0);
    // The mask pixel just cleared makes level 1 out of date on purpose. If either call updated it
    // after all, the value would become 765 >> 2 = 191 instead of 255.
    sel.updateXYWH(1100, 0, 50, 50);
    sel.updateXYWH(100, 100, -5, 10);
    EXPECT_EQ(level(sel, 1).getPixel(60, 60), 255);

    // A region rebuild outside the mask leaves every level empty.
    sel.rebuildRegion(2000, 2000, 10, 10);
    // The mask still holds its square, yet the levels are now empty: rebuildRegion does not keep
    // what lies outside its region, where updateXYWH left the levels alone.
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(presentTiles(level(sel, k)), 0) << k;
        EXPECT_FALSE(level(sel, k).hasContent()) << k;
    }
}

TEST(MangaSelect, ResizeCanvasMovesAndCrops)
{
    CMangaSelect sel;
    makeSelection(sel, 1000, 600);
    fillRect(sel.mask, 10, 20, 30, 40, 255);
    sel.mode = kSelectModeShape;
    sel.rebuildAll();
    // Plants edges and valid flags in every record, so the checks after the resize can see them
    // dropped. A canvas resize clears the flags too, whereas clear keeps them.
    for (int i = 0; i < CSelectOutline::kRecords; ++i) {
        sel.outline.valid[i] = 1;
        sel.outline.records[i].edges.push_back(TOutlineEdge{i, i, 0});
    }
    sel.outline.activeLevel = 2;

    // Content at (10, 20) to (39, 59) moves by (+100, +50) to (110, 70) to (139, 109).
    ASSERT_TRUE(sel.resizeCanvas(TRect(-100, -50, 1200, 700)));
    EXPECT_EQ(sel.mask.width, 1200);
    EXPECT_EQ(sel.mask.height, 700);
    EXPECT_EQ(sel.mask.getPixel(110, 70), 255);
    EXPECT_EQ(sel.mask.getPixel(139, 109), 255);
    EXPECT_EQ(sel.mask.getPixel(109, 70), 0);
    EXPECT_EQ(sel.mask.getPixel(140, 109), 0);
    EXPECT_EQ(sel.mask.getPixel(10, 20), 0);
    EXPECT_EQ(sel.mode, kSelectModeShape);
    EXPECT_EQ(level(sel, 1).width, 600);
    EXPECT_EQ(level(sel, 1).height, 350);
    EXPECT_EQ(level(sel, 1).getPixel(55, 35), 255);
    EXPECT_EQ(level(sel, 1).getPixel(5, 10), 0);
    for (int i = 0; i < CSelectOutline::kRecords; ++i) {
        EXPECT_TRUE(sel.outline.records[i].edges.empty()) << i;
        EXPECT_FALSE(sel.outline.isValid(i)) << i;
    }
    EXPECT_EQ(sel.outline.activeLevel, -1);

    // This rectangle is in the coordinates of the canvas already resized. The content would now
    // run from (-10, -30) to (19, 9), so the part before 0 is cut off.
    ASSERT_TRUE(sel.resizeCanvas(TRect(120, 100, 100, 100)));
    EXPECT_EQ(sel.mask.getPixel(0, 0), 255);
    EXPECT_EQ(sel.mask.getPixel(19, 9), 255);
    EXPECT_EQ(sel.mask.getPixel(20, 9), 0);
    EXPECT_EQ(sel.mask.getPixel(19, 10), 0);

    // An empty selection only changes size.
    CMangaSelect empty;
    makeSelection(empty, 300, 300);
    ASSERT_TRUE(empty.resizeCanvas(TRect(-5, -5, 400, 100)));
    EXPECT_EQ(empty.mask.width, 400);
    EXPECT_FALSE(empty.mask.hasContent());
    EXPECT_EQ(level(empty, 1).width, 200);
}

// The callback gets no pointer to the test's own data, so it counts in a global that must be set
// to 0 before use.
int g_progressCalls = 0;
int countProgress(TProgress)
{
    ++g_progressCalls;
    return 1;
}

TEST(MangaSelect, ResizeImageScalesTheContentTiles)
{
    CMangaSelect sel;
    makeSelection(sel, 1000, 1000);
    fillRect(sel.mask, 128, 128, 128, 128, 255);
    ASSERT_EQ(sel.mask.tileBounds(), TRect(128, 128, 128, 128));
    // Both resets come right before the resize, so the count belongs to this call and does not
    // depend on earlier tests.
    g_progressCalls = 0;
    resetProgressThrottleForTest();
    ASSERT_TRUE(sel.resizeImage(2000, 2000, countProgress));
    EXPECT_GE(g_progressCalls, 1);
    EXPECT_EQ(sel.mask.width, 2000);
    EXPECT_EQ(sel.mask.getPixel(256, 256), 255);
    EXPECT_EQ(sel.mask.getPixel(511, 511), 255);
    EXPECT_EQ(sel.mask.getPixel(512, 300), 0);
    EXPECT_EQ(sel.mask.getPixel(255, 300), 0);
    // One source tile becomes exactly two by two tiles, with no stray tiles left around them.
    EXPECT_EQ(sel.mask.tileBounds(), TRect(256, 256, 256, 256));
    EXPECT_EQ(level(sel, 1).width, 1000);
    EXPECT_EQ(level(sel, 1).getPixel(128, 128), 255);

    // A free scale averages the edge.
    CMangaSelect half;
    makeSelection(half, 100, 100);
    fillRect(half.mask, 0, 0, 50, 100, 255);
    // At a scale of 1.5 the edge at column 50 moves to 75. The checks take columns 74 and 76 and
    // leave open the averaged value right at the edge.
    ASSERT_TRUE(half.resizeImage(150, 150, nullptr));
    EXPECT_EQ(half.mask.getPixel(0, 0), 255);
    EXPECT_EQ(half.mask.getPixel(74, 140), 255);
    EXPECT_EQ(half.mask.getPixel(76, 140), 0);
    EXPECT_EQ(half.mask.getPixel(149, 149), 0);

    // An empty selection comes out empty at the new size.
    CMangaSelect empty;
    makeSelection(empty, 100, 100);
    ASSERT_TRUE(empty.resizeImage(40, 30, nullptr));
    EXPECT_EQ(empty.mask.width, 40);
    EXPECT_EQ(empty.mask.height, 30);
    EXPECT_FALSE(empty.mask.hasContent());
    EXPECT_EQ(level(empty, 1).width, 20);
}

TEST(MangaSelect, CopyKeepsNoStaleTiles)
{
    CMangaSelect a, b;
    makeSelection(a, 600, 400);
    makeSelection(b, 600, 400);
    b.mask.setPixel(300, 300, 9); // b has a tile a does not
    fillRect(a.mask, 0, 0, 10, 10, 255);
    // Tile column 3, row 1 starts at (384, 128), so the pixel read at (400, 200) below comes from
    // a fill value and not from a stored tile.
    a.mask.setTileUniform(3, 1, 255);
    a.mode = kSelectModeShape;
    a.rebuildAll();
    // Written after the rebuild, so 77 can reach b only if the preview itself is copied, not
    // worked out again from the mask.
    a.preview.fill(77);
    a.outline.records[4].edges.push_back(TOutlineEdge{7, 8, 1});
    // Serves only as a recognisable address and is compared, never followed. It shows that
    // copyFrom leaves the owner of the target as it was.
    CMangaDoc* const docB = reinterpret_cast<CMangaDoc*>(&b);
    b.owner = docB;

    ASSERT_TRUE(b.copyFrom(a));
    // The tile itself must be gone, not just its pixel: a leftover tile would count as memory and
    // as a restriction.
    EXPECT_EQ(b.mask.tile(2, 2), nullptr);
    EXPECT_EQ(b.mask.getPixel(300, 300), 0);
    EXPECT_EQ(b.mask.getPixel(5, 5), 255);
    EXPECT_EQ(b.mask.getPixel(400, 200), 255);
    EXPECT_EQ(b.mode, kSelectModeShape);
    EXPECT_EQ(b.owner, docB);
    EXPECT_TRUE(b.preview.isAll(77));
    ASSERT_EQ(b.outline.records[4].edges.size(), 1u);
    EXPECT_EQ(b.outline.records[4].edges[0].y, 8);
    EXPECT_EQ(b.memoryUsage(), a.memoryUsage());
    for (int k = 1; k <= 10; ++k) {
        const CImageTile8& la = level(a, k);
        const CImageTile8& lb = level(b, k);
        ASSERT_EQ(lb.width, la.width);
        for (int y = 0; y < la.height; ++y)
            for (int x = 0; x < la.width; ++x)
                ASSERT_EQ(lb.getPixel(x, y), la.getPixel(x, y)) << k;
    }

    // A copy of another size takes that size, levels included.
    CMangaSelect c;
    makeSelection(c, 50, 50);
    ASSERT_TRUE(c.copyFrom(a));
    EXPECT_EQ(c.mask.width, 600);
    EXPECT_EQ(level(c, 2).width, 150);
    EXPECT_EQ(c.activeMask(), &c.mask);
}

TEST(MangaSelect, MemoryUsageCountsPresentTiles)
{
    static_assert(std::is_same<decltype(std::declval<CMangaSelect>().memoryUsage()), int64_t>::value,
                  "memory counts are 64-bit");
    CMangaSelect sel;
    makeSelection(sel, 1000, 1000);
    sel.mask.setPixel(1, 1, 1);
    sel.mask.setPixel(200, 1, 1);
    sel.mask.setPixel(1, 200, 1);
    sel.mask.setTileUniform(5, 5, 255); // a fill value costs nothing
    sel.levels.level(1)->setPixel(0, 0, 4);
    // Four present tiles, three in the mask and one in level 1, at 128 * 128 = 16384 bytes each.
    EXPECT_EQ(sel.memoryUsage(), 65536);
}

// Allocation failures at any point leave a usable selection: a tile that
// could not be had stays absent, a table that could not be had leaves the
// empty image, and the call reports false instead of crashing.
TEST(MangaSelect, AllocationFailuresAreSafe)
{
    // The values let the calls get further and further before allocations fail, so the failure
    // falls at different steps of the copy and the resizes.
    for (int succeed : {0, 1, 3, 8, 20, 60}) {
        SCOPED_TRACE(succeed);
        CMangaSelect a, b;
        makeSelection(a, 700, 500);
        makeSelection(b, 300, 300);
        fillRect(a.mask, 0, 0, 400, 300, 200);
        a.mask.setTileUniform(4, 3, 255);
        a.rebuildAll();
        bool copied = false, moved = false, scaled = false;
        {
            // The inner braces end the failing period before the checks. The selections were set
            // up earlier, with memory available.
            CImageAllocFailScope fail(succeed);
            copied = b.copyFrom(a);
            moved = a.resizeCanvas(TRect(-30, -30, 800, 600));
            scaled = a.resizeImage(350, 250, nullptr);
            // Runs even if the resize before it failed, so the rectangle need not match the size
            // the mask really has.
            a.updateXYWH(0, 0, 350, 250);
        }
        // Only with no allocation at all is the result of each call certain. For the other counts
        // it depends on how many allocations each step makes.
        if (succeed == 0) {
            EXPECT_FALSE(copied);
            EXPECT_FALSE(moved);
            EXPECT_FALSE(scaled);
        }
        // Whatever survived is consistent with its own size.
        for (const CMangaSelect* s : {&a, &b}) {
            // A tile table is either missing altogether or complete for its columns and rows,
            // whatever failed before.
            EXPECT_TRUE(s->mask.tileCount == 0
                        || s->mask.tileCount == size_t(s->mask.cols) * size_t(s->mask.rows));
            (void)s->activeMask();
            (void)s->memoryUsage();
        }
    }
    // With memory back, the selection works again.
    CMangaSelect a;
    makeSelection(a, 700, 500);
    fillRect(a.mask, 0, 0, 10, 10, 255);
    ASSERT_TRUE(a.resizeCanvas(TRect(0, 0, 200, 200)));
    EXPECT_EQ(a.mask.getPixel(9, 9), 255);
}

TEST(MangaSelect, OutlineCacheUpkeep)
{
    CMangaSelect a;
    makeSelection(a, 200, 200);
    CSelectOutline& o = a.outline;
    // Records run from 0 to 9, and an index outside that gives null. The image levels, in
    // contrast, go up to 10.
    EXPECT_EQ(o.level(10), nullptr);
    EXPECT_EQ(o.level(-1), nullptr);
    ASSERT_NE(o.level(9), nullptr);
    EXPECT_EQ(o.level(0)->clip, TRect(0, 0, 99999, 99999));
    EXPECT_FALSE(o.hasOutline());

    // Select all without tiles still has an outline.
    a.mask.fill(255);
    // Only the mask was filled, so the outline finds this out through its source, without any
    // update call.
    EXPECT_TRUE(o.hasOutline());

    for (int i = 0; i < CSelectOutline::kRecords; ++i)
        o.valid[i] = 1;
    o.activeLevel = 3;
    // Even a small rectangle makes every record invalid, not only those near it.
    o.resetForRect(&a.mask, 0, 0, 5, 5);
    for (int i = 0; i < CSelectOutline::kRecords; ++i)
        EXPECT_FALSE(o.isValid(i));
    EXPECT_EQ(o.activeLevel, -1);

    // An outline that belongs to no selection reports none.
    CSelectOutline none;
    EXPECT_FALSE(none.hasOutline());
}

} // namespace
} // namespace vemo
