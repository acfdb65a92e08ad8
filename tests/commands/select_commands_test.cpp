// The selection commands: one record under the fixed name and exact undo
// and redo for each, the masks and modes they leave, Select Pixels placing a
// layer at its exact pixel offset, and the commands that decline or are
// cancelled leaving the selection exactly as it was.
#include "edit_command_fixture.h"

#include "_manga/manga_select.h"
#include "blend/pixel_color.h"
#include "brush/paint_state.h"
#include "commands/edit_command.h"
#include "commands/select_commands.h"
#include "core/progress.h"
#include "image/image_base.h"
#include "image/tile_rows.h"

#include "objects/vector_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vemo::test {
namespace {

// Opaque red as alpha, red, green, blue. It serves both as painted pixels and as the foreground
// colour, so the two match bit for bit.
constexpr uint32_t kRed = 0xFFFF0000u;

// This and maskOf dereference the current selection without a null check, so the bench must
// already have one.
CMangaSelect& selectionOf(TCommandBench& b) { return *b->currentSelection(); }
CImageTile8& maskOf(TCommandBench& b) { return b->currentSelection()->mask; }

// A shaped selection: a block across the first tile edge with a half-covered
// column on its right, and a lone half-covered pixel.
void selectShape(TCommandBench& b)
{
    // The rectangle is x, y, width, height: columns 20 to 129 and rows 30 to 89, so it crosses the
    // tile edge at 128 and column 130 touches its right side.
    b.doc.select(TRect(20, 30, 110, 60));
    for (int y = 30; y < 90; ++y)
        maskOf(b).setPixel(130, y, 128);
    // Far from the block, so it shows whether a command handles separate parts, and whether
    // partial coverage survives without a full neighbour.
    maskOf(b).setPixel(200, 200, 128);
    // The mode is stored beside the mask, not in it, so writing pixels leaves it alone and it has
    // to be set by hand.
    selectionOf(b).mode = kSelectModeShape;
}

// A canvas position and the mask value there, 1 to 255 in lists from selectedPixels, since zero is
// skipped.
struct TSelected {
    int x, y, v;
};

// Every pixel with a non-zero value, row by row.
std::vector<TSelected> selectedPixels(const CImageTile8& mask)
{
    std::vector<TSelected> list;
    // The order is by y, then x. Expected lists are compared as text, so they must be written in
    // the same order.
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (const int v = mask.getPixel(x, y))
                list.push_back({x, y, v});
    return list;
}

// Turns a list into text such as "(5,5)=255 ", so that a failed comparison prints the pixels that
// differ.
std::string showPixels(const std::vector<TSelected>& list)
{
    std::string s;
    for (const TSelected& p : list)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")="
             + std::to_string(p.v) + " ";
    return s;
}

// Asks about tile storage, not about selected pixels: a tile can stand for 255 throughout by its
// fill value alone, so a full mask may have no allocated tile.
bool hasAllocatedTile(const CImageTile8& mask)
{
    return mask.presentTileCount() != 0;
}

using TCommand = std::function<bool(CMangaEvent*)>;

TEST(SelectCommandsTest, EveryCommandRecordsOnceAndUndoesExactly)
{
    const struct {
        // Both the record name the helper expects and the text shown on failure. Variants of one
        // command, such as square and round extend, share it.
        const char* name;
        int modeAfter;
        TCommand run;
    } table[] = {
        {"Select (All)", kSelectModeAll, [](CMangaEvent* c) { return selectAll(c); }},
        {"Select (Clear)", kSelectModeNone, [](CMangaEvent* c) { return selectClear(c); }},
        {"Select (Inverse)", kSelectModeShape, [](CMangaEvent* c) { return selectInverse(c); }},
        {"Select (Gauss)", kSelectModeShape,
         [](CMangaEvent* c) { return selectGauss(c, 3, nullptr); }},
        {"Select (ForeColor)", kSelectModeShape,
         [](CMangaEvent* c) { return selectByForeColor(c); }},
        {"Select Pixels", kSelectModeShape,
         [](CMangaEvent* c) { return selectLayerPixels(c, 0, 0, 0); }},
        {"Select Pixels", kSelectModeShape,
         [](CMangaEvent* c) { return selectLayerPixels(c, 0, 1, 1); }},
        {"Select (Move)", kSelectModeShape, [](CMangaEvent* c) { return selectMove(c, 7, -5); }},
        {"Select (to Rect)", kSelectModeRect, [](CMangaEvent* c) { return selectToRect(c); }},
        {"Select (Extend)", kSelectModeShape,
         [](CMangaEvent* c) { return selectExtend(c, 3, 0, nullptr); }},
        {"Select (Extend)", kSelectModeShape,
         [](CMangaEvent* c) { return selectExtend(c, 3, 1, nullptr); }},
        {"Select (Shrink)", kSelectModeShape,
         [](CMangaEvent* c) { return selectShrink(c, 1, 0, nullptr); }},
        {"Select (Shrink)", kSelectModeShape,
         [](CMangaEvent* c) { return selectShrink(c, 1, 1, nullptr); }},
    };
    for (const auto& row : table) {
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        // Columns 40 to 59 and rows 100 to 109, below the selected block, which ends at row 89.
        // The colour and layer pixel commands thus find pixels that the starting selection does
        // not hold.
        fillRect(b.doc.layer(0).grid32, 40, 100, 20, 10, kRed);
        b->paintState()->foreColorValue = kRed;
        selectShape(b);
        expectRecordedAndReversible(
            b,
            [&] {
                const bool ok = row.run(&b.controller);
                // Read inside the callback, straight after the command, so that it sees the mode
                // the command left and not one restored by a later undo.
                EXPECT_EQ(selectionOf(b).mode, row.modeAfter);
                // The helper works with update flags while the selection commands return bool, so
                // success is passed on as CHILD and refusal as 0.
                return ok ? update_flag::CHILD : 0u;
            },
            {row.name, kUndoSelection}, row.name);
    }
}

TEST(SelectCommandsTest, MasksAndModesTheCommandsLeave)
{
    // Each row prepares a fresh bench, runs one command on it, then checks the mode and the mask.
    // Setup alone may use other commands, whose results are not checked.
    const struct {
        const char* what;
        std::function<void(TCommandBench&)> setup;
        TCommand run;
        int mode;
        std::function<void(TCommandBench&)> check;
    } table[] = {
        {"all, then inverse: nothing, in fill values only",
         [](TCommandBench& b) { (void)selectAll(&b.controller); },
         [](CMangaEvent* c) { return selectInverse(c); }, kSelectModeShape,
         [](TCommandBench& b) {
             // The mode is still the shape mode, not none: inverse does not look whether anything
             // remains selected.
             EXPECT_FALSE(maskOf(b).hasContent());
             // The complement of a uniform tile is uniform too, so 255 becomes 0 as a fill value
             // and no tile needs storage.
             EXPECT_FALSE(hasAllocatedTile(maskOf(b)));
         }},
        {"inverse complements an antialiased edge", selectShape,
         [](CMangaEvent* c) { return selectInverse(c); }, kSelectModeShape,
         [](TCommandBench& b) {
             // 255 - 128 = 127: the half-covered edge is complemented, not rounded to selected or
             // unselected.
             EXPECT_EQ(maskOf(b).getPixel(130, 40), 127);
             EXPECT_EQ(maskOf(b).getPixel(25, 35), 0);
             EXPECT_EQ(maskOf(b).getPixel(0, 0), 255);
         }},
        {"to rect of a diagonal line, a faint end included",
         [](TCommandBench& b) {
             for (int i = 10; i <= 60; ++i)
                 maskOf(b).setPixel(i, i, 255);
             // The smallest non-zero value. If faint coverage were ignored, the bounds would end
             // at 59 instead of 60.
             maskOf(b).setPixel(60, 60, 1);
         },
         [](CMangaEvent* c) { return selectToRect(c); }, kSelectModeRect,
         [](TCommandBench& b) {
             // From 10 to 60 inclusive is 60 - 10 + 1 = 51 pixels a side.
             EXPECT_EQ(show(maskOf(b).contentBounds()), show(TRect(10, 10, 51, 51)));
             // These two corners are off the diagonal and were 0, so they show that the whole
             // rectangle is filled, and at full coverage.
             EXPECT_EQ(maskOf(b).getPixel(60, 10), 255);
             EXPECT_EQ(maskOf(b).getPixel(10, 60), 255);
         }},
        {"to rect of nothing stays empty", [](TCommandBench&) {},
         [](CMangaEvent* c) { return selectToRect(c); }, kSelectModeRect,
         [](TCommandBench& b) { EXPECT_FALSE(maskOf(b).hasContent()); }},
        {"move off the canvas leaves nothing",
         [](TCommandBench& b) { b.doc.select(TRect(10, 10, 80, 80)); },
         [](CMangaEvent* c) { return selectMove(c, -200, 0); }, kSelectModeShape,
         [](TCommandBench& b) { EXPECT_FALSE(maskOf(b).hasContent()); }},
        {"moving everything by a tile: a shape of whole fill values",
         [](TCommandBench& b) { (void)selectAll(&b.controller); },
         [](CMangaEvent* c) { return selectMove(c, 128, 0); }, kSelectModeShape,
         [](TCommandBench& b) {
             // The distance is exactly one tile of 128 pixels, so fill values can move from tile
             // to tile without pixels being written out.
             EXPECT_FALSE(hasAllocatedTile(maskOf(b)));
             // The indices are tile column and row. Column 0 is vacated and becomes 0, while
             // column 1 receives the 255 that column 0 had.
             EXPECT_EQ(maskOf(b).fillValue(0, 1), 0);
             EXPECT_EQ(maskOf(b).fillValue(1, 1), 255);
         }},
        {"move keeps coverage", selectShape, [](CMangaEvent* c) { return selectMove(c, 3, 4); },
         kSelectModeShape,
         [](TCommandBench& b) {
             // The lone pixel of selectShape goes from (200, 200) to (203, 204) with its 128
             // unchanged, and its old place is emptied.
             EXPECT_EQ(maskOf(b).getPixel(203, 204), 128);
             EXPECT_EQ(maskOf(b).getPixel(200, 200), 0);
         }},
        {"square grow of a pixel keeps its coverage",
         [](TCommandBench& b) { maskOf(b).setPixel(50, 50, 128); },
         [](CMangaEvent* c) { return selectExtend(c, 2, 0, nullptr); }, kSelectModeShape,
         [](TCommandBench& b) {
             // Growing by 2 reaches 2 pixels to each side of 50, so 48 to 52, which is 2 * 2 + 1 =
             // 5 pixels.
             EXPECT_EQ(show(maskOf(b).contentBounds()), show(TRect(48, 48, 5, 5)));
             // Growing takes the largest value in reach, so a lone 128 spreads as 128 and does not
             // become full.
             EXPECT_EQ(maskOf(b).getPixel(52, 52), 128);
         }},
        {"round grow leaves the corners out",
         [](TCommandBench& b) { maskOf(b).setPixel(50, 50, 255); },
         [](CMangaEvent* c) { return selectExtend(c, 2, 1, nullptr); }, kSelectModeShape,
         [](TCommandBench& b) {
             // The bounds equal those of the square grow, because the points straight left, right,
             // up and down at distance 2 are within the radius of 2.5.
             EXPECT_EQ(show(maskOf(b).contentBounds()), show(TRect(48, 48, 5, 5)));
             // The corner is 2 off both ways: 4 + 4 = 8 exceeds 2.5 squared, 6.25. One step nearer
             // gives 4 + 1 = 5, which is inside.
             EXPECT_EQ(maskOf(b).getPixel(52, 52), 0);
             EXPECT_EQ(maskOf(b).getPixel(52, 51), 255);
             EXPECT_EQ(maskOf(b).getPixel(51, 52), 255);
         }},
        {"grow across a tile edge",
         [](TCommandBench& b) { maskOf(b).setPixel(127, 127, 255); },
         [](CMangaEvent* c) { return selectExtend(c, 1, 0, nullptr); }, kSelectModeShape,
         [](TCommandBench& b) {
             EXPECT_EQ(show(maskOf(b).contentBounds()), show(TRect(126, 126, 3, 3)));
             // This pixel lies in the diagonally neighbouring tile, so growth has to reach past
             // both the right and the lower tile edge.
             EXPECT_EQ(maskOf(b).getPixel(128, 128), 255);
         }},
        {"square shrink of a block",
         [](TCommandBench& b) { b.doc.select(TRect(40, 40, 7, 5)); },
         [](CMangaEvent* c) { return selectShrink(c, 1, 0, nullptr); }, kSelectModeShape,
         [](TCommandBench& b) {
             // One pixel goes from every side: 40 to 46 becomes 41 to 45, and 40 to 44 becomes 41
             // to 43.
             EXPECT_EQ(show(maskOf(b).contentBounds()), show(TRect(41, 41, 5, 3)));
         }},
        {"shrink by 5 of a 4 pixel wide stripe leaves nothing, levels included",
         [](TCommandBench& b) { b.doc.select(TRect(60, 10, 4, 200)); },
         [](CMangaEvent* c) { return selectShrink(c, 5, 1, nullptr); }, kSelectModeShape,
         [](TCommandBench& b) {
             EXPECT_FALSE(maskOf(b).hasContent());
             // The new mask is empty and so are its bounds. A refresh limited to those would leave
             // the old stripe in level 1.
             EXPECT_FALSE(selectionOf(b).levels.level(1)->hasContent())
                 << "the refresh must cover the former bounds";
         }},
        {"the canvas edge does not eat into a shrink",
         [](TCommandBench& b) { (void)selectAll(&b.controller); },
         [](CMangaEvent* c) { return selectShrink(c, 3, 0, nullptr); }, kSelectModeShape,
         [](TCommandBench& b) {
             // Pixels off the canvas are left out of the minimum. Were they counted as 0, a shrink
             // by 3 would clear a border 3 pixels wide, corners first.
             EXPECT_EQ(maskOf(b).getPixel(0, 0), 255);
             EXPECT_EQ(maskOf(b).getPixel(255, 255), 255);
         }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        row.setup(b);
        ASSERT_TRUE(row.run(&b.controller));
        EXPECT_EQ(selectionOf(b).mode, row.mode);
        row.check(b);
    }
}

// The grow and shrink against the plain definition: every pixel takes the
// largest (smallest) value over the square of side 2n + 1, or over the disc
// of the points within n + 1/2, pixels off the canvas taking no part. The
// canvas is no multiple of the tile size and the blobs touch its edges.
TEST(SelectCommandsTest, GrowAndShrinkMatchTheirDefinition)
{
    // With tiles of 128 pixels the last column is 300 - 256 = 44 wide and the last row 200 - 128 =
    // 72 high, so partly used tiles are tested too.
    const int width = 300, height = 200;
    // A fixed seed, and a generator whose output the standard fixes, give the same blobs on every
    // run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<uint8_t> start(size_t(width) * height, 0);
    for (int blob = 0; blob < 12; ++blob) {
        const int x0 = int(random() % width), y0 = int(random() % height);
        const int w = 1 + int(random() % 40), h = 1 + int(random() % 30);
        // 1 to 255, so no blob is invisible. Where blobs overlap, the later one replaces the
        // earlier.
        const uint8_t v = uint8_t(1 + random() % 255);
        // The minimum clips blobs that would run past the right or lower edge, which keeps the
        // array index in range.
        for (int y = y0; y < std::min(height, y0 + h); ++y)
            for (int x = x0; x < std::min(width, x0 + w); ++x)
                start[size_t(y) * width + size_t(x)] = v;
    }
    for (const bool grow : {true, false}) {
        for (const uint8_t round : {uint8_t(0), uint8_t(1)}) {
            for (const int n : {1, 3, 7}) {
                SCOPED_TRACE(std::string(grow ? "grow" : "shrink") + (round ? " round " : " ")
                             + std::to_string(n));
                TCommandBench b({{k32, kTopLevel, kCurrent}}, width, height);
                // The mask is a copy: the command changes it in place, while start keeps the input
                // from which the expected values are worked out.
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        maskOf(b).setPixel(x, y, start[size_t(y) * width + size_t(x)]);
                ASSERT_TRUE(grow ? selectExtend(&b.controller, n, round, nullptr)
                                 : selectShrink(&b.controller, n, round, nullptr));
                int wrong = 0;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        // The neutral start for each case: any value is at least 0 for the maximum
                        // and at most 255 for the minimum. The pixel itself is always in reach, so
                        // at least one value is taken.
                        int expected = grow ? 0 : 255;
                        for (int dy = -n; dy <= n; ++dy) {
                            for (int dx = -n; dx <= n; ++dx) {
                                const int px = x + dx, py = y + dy;
                                if (px < 0 || py < 0 || px >= width || py >= height)
                                    continue;
                                // For n = 1 the limit is 2.25, so the corner at 1 + 1 = 2 counts
                                // and round equals square. For n = 3 it is 12.25: (3, 1) gives 10
                                // and is in, (3, 2) gives 13 and is out.
                                if (round && dx * dx + dy * dy > (n + 0.5) * (n + 0.5))
                                    continue;
                                const int v = start[size_t(py) * width + size_t(px)];
                                expected = grow ? std::max(expected, v) : std::min(expected, v);
                            }
                        }
                        // Adds 1 for each differing pixel. One total is checked at the end, so a
                        // broken command gives one failure per case and not one for each of 60000
                        // pixels.
                        wrong += maskOf(b).getPixel(x, y) != expected;
                    }
                }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

// A layer whose offset is not a multiple of the tile size is placed at its
// pixel offset, not at the whole tiles below it.
TEST(SelectCommandsTest, SelectPixelsPlacesTheLayerAtItsExactOffset)
{
    // Which store the painted pixels go to. The first four go with a layer kind, and kLayerMask
    // uses a 32-bit layer whose mask is being edited.
    enum TSource { kGrid32, kGrid64, kGrid8, kGrid1, kLayerMask };
    const struct {
        TSource source;
        int offsetX, offsetY;
        int v; // the value a painted pixel gives
    } table[] = {
        {kGrid32, 10, 20, 0xC0}, {kGrid32, 100, 50, 0xC0}, {kGrid32, 128, 0, 0xC0},
        {kGrid32, -5, -7, 0xC0}, {kGrid64, 10, 20, 0x80},  {kGrid8, 100, 50, 200},
        {kGrid1, 10, 20, 255},   {kLayerMask, 100, 50, 156},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.source) + " at " + std::to_string(row.offsetX) + ","
                     + std::to_string(row.offsetY));
        const int kind = row.source == kGrid64 ? k64
                         : row.source == kGrid8 ? k8
                         : row.source == kGrid1 ? k1
                                                : k32;
        // The mask edit flag makes the command read the layer's mask instead of its colour pixels.
        TCommandBench b({{kind, kTopLevel,
                          kCurrent | (row.source == kLayerMask ? unsigned(kMaskEdit) : 0u)}});
        CMangaLayer& layer = b.doc.layer(0);
        // With offset (10, 20) the first point stays in its tile at (13, 24), while the second
        // goes from x = 120 to 130 and crosses into the next one.
        for (const auto& [x, y] : {std::pair{3, 4}, std::pair{120, 100}}) {
            switch (row.source) {
            case kGrid32: layer.grid32.setPixel(x, y, 0xC0102030u); break;
            case kGrid64: layer.grid64.setPixel(x, y, makeColor64(0, 0, 0, 0x8000)); break;
            case kGrid8: layer.grid8.setPixel(x, y, 200); break;
            case kGrid1: layer.grid1.setPixel(x, y, 1); break;
            // The mask image holds 16-bit values: 40000 is 0x9C40, and its high byte 0x9C is the
            // 156 expected in the table.
            case kLayerMask: layer.mask()->image.setPixel(x, y, 40000); break;
            }
        }
        // The mask has an offset of its own. Only that one is set in this case, so the result must
        // follow the mask's position.
        if (row.source == kLayerMask)
            layer.mask()->setOffset(row.offsetX, row.offsetY);
        else
            layer.setOffset(row.offsetX, row.offsetY);
        // The last argument of selectLayerPixels is 0 below, meaning replace, so these four pixels
        // must be gone from the result.
        b.doc.select(TRect(0, 0, 2, 2)); // replaced: cleared
        ASSERT_TRUE(selectLayerPixels(&b.controller, 0, 0, 0));
        std::vector<TSelected> expected;
        for (const auto& [x, y] : {std::pair{3, 4}, std::pair{120, 100}})
            if (x + row.offsetX >= 0 && y + row.offsetY >= 0)
                expected.push_back({x + row.offsetX, y + row.offsetY, row.v});
        // The whole mask is compared, so a stray pixel anywhere fails as well as a missing one.
        EXPECT_EQ(showPixels(selectedPixels(maskOf(b))), showPixels(expected));
    }
}

TEST(SelectCommandsTest, SelectPixelsValues)
{
    const struct {
        const char* what;
        int kind;
        // Wide enough for either kind; for a 32-bit layer the low half is taken.
        uint64_t pixel; // 32-bit colour, or the 64-bit one
        // Non-zero selects by darkness scaled by opacity, zero by opacity alone. Black at alpha
        // 0x80 gives 0x80 either way, but opaque white gives 0 by darkness and would give 255 by
        // opacity.
        int brightness;
        // Non-zero keeps the larger of the old and new values: alpha 0x64 is 100, so 200 stays 200
        // but 50 rises to 100. Zero replaces the old value.
        uint8_t add;
        int before, after;
    } table[] = {
        {"opacity", k32, 0x80FFFFFFu, 0, 0, 255, 0x80},
        {"opaque black by brightness", k32, 0xFF000000u, 1, 0, 0, 255},
        {"opaque white by brightness", k32, 0xFFFFFFFFu, 1, 0, 0, 0},
        {"half transparent black by brightness", k32, 0x80000000u, 1, 0, 0, 0x80},
        {"transparent by brightness", k32, 0, 1, 0, 255, 0},
        {"64 bits: high byte of the alpha", k64, makeColor64(0, 0, 0, 0x8000), 0, 0, 0, 0x80},
        {"64 bits by brightness", k64, makeColor64(0, 0, 0, 0xFFFF), 1, 0, 0, 255},
        {"add keeps the larger", k32, 0x64000000u, 0, 1, 200, 200},
        {"add takes the larger", k32, 0x64000000u, 0, 1, 50, 100},
        {"adding light pixels deselects nothing", k32, 0xFFFFFFFFu, 1, 1, 255, 255},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        CMangaLayer& layer = b.doc.layer(0);
        if (row.kind == k64)
            layer.grid64.setPixel(5, 5, row.pixel);
        else
            layer.grid32.setPixel(5, 5, uint32_t(row.pixel));
        layer.grid32.setPixel(6, 6, 0xFF000000u); // a tile even for the transparent pixel
        layer.grid64.setPixel(6, 6, makeColor64(0, 0, 0, 0xFFFF));
        // Only (5, 5) is set beforehand and checked afterwards; the pixel at (6, 6) plays no part
        // in the expected value.
        maskOf(b).setPixel(5, 5, uint8_t(row.before));
        ASSERT_TRUE(selectLayerPixels(&b.controller, 0, row.brightness, row.add));
        EXPECT_EQ(maskOf(b).getPixel(5, 5), row.after);
    }
}

// Having nothing to add is not a refusal when replacing: the command succeeds, clears the old
// shape and makes one record, so the clearing can be undone.
TEST(SelectCommandsTest, SelectPixelsReplacingWithAKindThatAddsNothingClears)
{
    TCommandBench b({{k16, kTopLevel, kCurrent | kContent}});
    selectShape(b);
    ASSERT_TRUE(selectLayerPixels(&b.controller, 0, 0, 0));
    EXPECT_EQ(b.history.count(), 1);
    EXPECT_FALSE(maskOf(b).hasContent());
}

TEST(SelectCommandsTest, SelectPixelsOfAVectorLayerTakesItsDrawnObjects)
{
    TCommandBench b({{kVector, kTopLevel, kCurrent}});
    CMangaLayer& layer = *b->currentLayer();
    CVectorObject* o = b->insertVectorObject(&layer, 0);
    // The pointer is used directly below, so the test stops here if no object was made.
    ASSERT_NE(o, nullptr);
    o->setRect(40, 50, 30, 20);
    // Opaque black gives 255 both by opacity and by darkness, so the two runs below can expect the
    // same value.
    o->props.color = 0xFF000000u;
    o->props.alpha = 255;
    ASSERT_TRUE(selectLayerPixels(&b.controller, 0, 0, 0));
    EXPECT_EQ(maskOf(b).getPixel(55, 60), 255) << "inside the rectangle";
    EXPECT_EQ(maskOf(b).getPixel(10, 10), 0) << "outside it";
    // This run replaces the selection, so the 255 checked next comes from the brightness rule and
    // is not left over from the first run.
    ASSERT_TRUE(selectLayerPixels(&b.controller, 0, 1, 0));
    EXPECT_EQ(maskOf(b).getPixel(55, 60), 255) << "black is selected by brightness";
}

TEST(SelectCommandsTest, SelectByForeColorTakesOnlyOpaqueExactMatches)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}});
    CMangaLayer& layer = b.doc.layer(0);
    layer.grid32.setPixel(5, 5, kRed);
    // Each near miss differs by one step: here the alpha is 0xFE, and in the next pixel the red is
    // 0xFE. Any tolerance would select them.
    layer.grid32.setPixel(6, 5, 0xFEFF0000u);
    layer.grid32.setPixel(7, 5, 0xFFFE0000u);
    // A second match not connected to the first, so the whole picture must be searched and not
    // just one area of colour.
    layer.grid32.setPixel(200, 150, kRed);
    b->paintState()->foreColorValue = kRed;
    // Not a match, so it must disappear: the command replaces the selection instead of adding to
    // it.
    maskOf(b).setPixel(100, 100, 255);
    ASSERT_TRUE(selectByForeColor(&b.controller));
    EXPECT_EQ(showPixels(selectedPixels(maskOf(b))),
              showPixels(std::vector<TSelected>{{5, 5, 255}, {200, 150, 255}}));
    EXPECT_FALSE(b->mergedTiles().hasContent()) << "the merged cache is let go";
}

// The callback receives only a TProgress, so the test shares its count, the flag it saw and the
// controller to ask through globals.
int g_progressCalls = 0;
bool g_flagSeen = false;
const CMangaEvent* g_controller = nullptr;

int refuseProgress(TProgress)
{
    ++g_progressCalls;
    // Each call overwrites the last, so the test sees the flag as it was at the final progress
    // call.
    g_flagSeen = isCommandRunning(g_controller);
    // Returning 0 asks the command to stop, so it is cancelled at its first report.
    return 0;
}

// A grow or shrink cancelled half-way leaves the selection and the history
// as they were, and gives the command-running flag back.
TEST(SelectCommandsTest, CancelledGrowOrShrinkLeavesTheSelection)
{
    const struct {
        const char* what;
        bool extend;
        uint8_t round;
    } table[] = {
        {"extend", true, 0},
        {"round extend", true, 1},
        {"shrink", false, 0},
        {"round shrink", false, 1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        selectShape(b);
        // Taken after selectShape, so the comparison at the end covers the selection as well as
        // the rest of the document.
        const TDocCopy before(*b);
        // The globals outlive a row, so they are reset before each command. g_controller must also
        // be set anew, because it points into this row's bench, which is destroyed when the row
        // ends.
        g_progressCalls = 0;
        g_flagSeen = false;
        g_controller = &b.controller;
        resetProgressThrottleForTest();
        const bool ran = row.extend ? selectExtend(&b.controller, 4, row.round, refuseProgress)
                                    : selectShrink(&b.controller, 4, row.round, refuseProgress);
        EXPECT_FALSE(ran);
        EXPECT_GT(g_progressCalls, 0);
        EXPECT_TRUE(g_flagSeen) << "the flag is held while the command runs";
        EXPECT_FALSE(isCommandRunning(&b.controller));
        EXPECT_EQ(b.history.count(), 0);
        EXPECT_EQ(compareDocuments(*b, before.doc), "");
    }
}

TEST(SelectCommandsTest, DeclinedCommandsChangeNothing)
{
    const struct {
        const char* what;
        // Two ways to make a command decline: another command already running, or image
        // allocations failing. Rows with neither rely on arguments that leave nothing to do, such
        // as layer index 1 on a bench with a single layer.
        bool holdFlag;
        bool failMemory;
        TCommand run;
    } table[] = {
        {"all while a command runs", true, false, [](CMangaEvent* c) { return selectAll(c); }},
        {"clear while a command runs", true, false, [](CMangaEvent* c) { return selectClear(c); }},
        {"inverse while a command runs", true, false,
         [](CMangaEvent* c) { return selectInverse(c); }},
        {"gauss while a command runs", true, false,
         [](CMangaEvent* c) { return selectGauss(c, 2, nullptr); }},
        {"colour while a command runs", true, false,
         [](CMangaEvent* c) { return selectByForeColor(c); }},
        {"move while a command runs", true, false,
         [](CMangaEvent* c) { return selectMove(c, 1, 1); }},
        {"extend while a command runs", true, false,
         [](CMangaEvent* c) { return selectExtend(c, 1, 0, nullptr); }},
        {"shrink while a command runs", true, false,
         [](CMangaEvent* c) { return selectShrink(c, 1, 0, nullptr); }},
        {"pixels of no layer", false, false,
         [](CMangaEvent* c) { return selectLayerPixels(c, 1, 0, 0); }},
        {"pixels of index -1", false, false,
         [](CMangaEvent* c) { return selectLayerPixels(c, -1, 0, 0); }},
        {"extend by nothing", false, false,
         [](CMangaEvent* c) { return selectExtend(c, 0, 0, nullptr); }},
        {"gauss of radius 0", false, false,
         [](CMangaEvent* c) { return selectGauss(c, 0, nullptr); }},
        {"all without memory for the record", false, true,
         [](CMangaEvent* c) { return selectAll(c); }},
        {"clear without memory for the record", false, true,
         [](CMangaEvent* c) { return selectClear(c); }},
        {"inverse without memory for the record", false, true,
         [](CMangaEvent* c) { return selectInverse(c); }},
        {"to rect without memory for the record", false, true,
         [](CMangaEvent* c) { return selectToRect(c); }},
        {"move without memory", false, true, [](CMangaEvent* c) { return selectMove(c, 1, 1); }},
        {"extend without memory", false, true,
         [](CMangaEvent* c) { return selectExtend(c, 2, 1, nullptr); }},
    };
    for (const auto& row : table) {
        TCommandBench b({{k32, kTopLevel, kCurrent | kContent}});
        selectShape(b);
        // Held by pointer so that only some rows take the flag. It is declared after the bench, so
        // it is released before the controller it refers to is destroyed.
        std::unique_ptr<CCommandRunningScope> running;
        if (row.holdFlag)
            running = std::make_unique<CCommandRunningScope>(&b.controller);
        expectRefused(
            b,
            [&] {
                // Created inside the callback so that allocations fail only while the command
                // runs, and not during the setup or the helper's work around it.
                std::unique_ptr<CImageAllocFailScope> noMemory;
                if (row.failMemory)
                    noMemory = std::make_unique<CImageAllocFailScope>(0);
                return row.run(&b.controller) ? update_flag::CHILD : 0u;
            },
            row.what);
    }
}

// The commands that do not test the flag still run while it is held.
TEST(SelectCommandsTest, UntestedCommandsRunWhileACommandRuns)
{
    const TCommand untested[] = {
        [](CMangaEvent* c) { return selectLayerPixels(c, 0, 0, 1); },
        [](CMangaEvent* c) { return selectToRect(c); },
    };
    for (const TCommand& run : untested) {
        TCommandBench b({{k32, kTopLevel, kCurrent | kContent}});
        selectShape(b);
        // Stays in force to the end of the loop body, so the flag is held during the whole
        // command.
        CCommandRunningScope running(&b.controller);
        EXPECT_TRUE(run(&b.controller));
        EXPECT_EQ(b.history.count(), 1);
    }
}

TEST(SelectCommandsTest, CombiningAShapeWithTheSelection)
{
    const struct {
        int op;
        bool saturating;
        // Subtract takes the difference and stops at 0, so 100 - 128 gives 0. Intersect
        // multiplies: 100 * 128 / 255 is about 50, where taking the smaller value would give 100.
        // Saturating add gives 100 + 128 = 228, and 100 + 255 is capped at 255.
        int full, half, none; // the result where the shape is 255, 128 and 0 over d = 100
    } table[] = {
        {kSelectReplace, false, 255, 128, 0},
        {kSelectAdd, false, 255, 178, 100}, // 255 - 155 * 127 / 255
        {kSelectAdd, true, 255, 228, 100},
        {kSelectSubtract, false, 0, 0, 100},
        {kSelectIntersect, false, 100, 50, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(selectUndoName(row.op, "Rect") + (row.saturating ? " saturating" : ""));
        CImageTile8 mask(256, 256), shape(256, 256);
        // The same value 100 at three places, one for each shape value; the shape is left at 0 at
        // x = 200.
        for (int x : {10, 20, 200})
            mask.setPixel(x, 10, 100);
        shape.setPixel(10, 10, 255);
        shape.setPixel(20, 10, 128);
        ASSERT_TRUE(combineSelection(mask, shape, row.op, row.saturating));
        EXPECT_EQ(mask.getPixel(10, 10), row.full);
        // Partial coverage may round either way, so one step of difference is allowed. The full
        // and empty cases must be exact.
        EXPECT_NEAR(mask.getPixel(20, 10), row.half, 1);
        EXPECT_EQ(mask.getPixel(200, 10), row.none);
    }
    CImageTile8 mask(16, 16), shape(16, 16);
    // 4 is none of the four operations, so combining reports failure, and the undo name for it
    // below is empty.
    EXPECT_FALSE(combineSelection(mask, shape, 4, false));
    EXPECT_EQ(selectUndoName(kSelectReplace, "Rect"), "Select (Rect)");
    EXPECT_EQ(selectUndoName(kSelectAdd, "Rect"), "Select (+Rect)");
    EXPECT_EQ(selectUndoName(kSelectSubtract, "Ellipse"), "Select (-Ellipse)");
    EXPECT_EQ(selectUndoName(kSelectIntersect, "Rect"), "Select (&Rect)");
    EXPECT_EQ(selectUndoName(4, "Rect"), "");
}

} // namespace
} // namespace vemo::test
