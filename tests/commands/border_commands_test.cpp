// The border band of the selection painted at every depth and into the
// mask, the ink of a layer grown and shrunk where the selection allows, one
// exact record each, and what is refused or cancelled recording nothing.
#include "edit_command_fixture.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_select.h"
#include "blend/pixel_color.h"
#include "canvas/command_frame.h"
#include "commands/border_commands.h"
#include "core/progress.h"
#include "image/tile_rows.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu;

// The box is half open: x1 and y1 lie one past the last pixel. So (20, 20, 30, 30) covers pixels
// 20 .. 29, the same ones as TRect(20, 20, 10, 10), and a band is an outer box minus an inner one.
bool inBox(int x, int y, int x0, int y0, int x1, int y1)
{
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

// The selected square is (20, 20) .. (29, 29).
TEST(BorderCommandsTest, TheBandLiesWhereItsPositionPutsIt)
{
    // The position decides how the width of 3 is split about the selection's edge. Inside takes
    // columns 20 .. 22 at the left, outside 17 .. 19, and centred 18 .. 20, where the odd pixel
    // goes to the outer side.
    const struct {
        const char* what;
        int position;
        uint8_t round;
        std::function<bool(int, int)> band;
    } rows[] = {
        {"inside, width 3", 0, 0,
         [](int x, int y) { return inBox(x, y, 20, 20, 30, 30) && !inBox(x, y, 23, 23, 27, 27); }},
        {"outside, width 3, square corners", 1, 0,
         [](int x, int y) { return inBox(x, y, 17, 17, 33, 33) && !inBox(x, y, 20, 20, 30, 30); }},
        {"centred, width 3: two outside, one inside", 2, 0,
         [](int x, int y) { return inBox(x, y, 18, 18, 32, 32) && !inBox(x, y, 21, 21, 29, 29); }},
        {"outside, width 3, round corners", 1, 1,
         [](int x, int y) {
             // dx and dy count the pixels to the nearest selected column and row, and are 0
             // alongside the square. There the round band is as straight as the square one, and
             // the two differ at the corners alone.
             const int dx = x < 20 ? 20 - x : (x > 29 ? x - 29 : 0);
             const int dy = y < 20 ? 20 - y : (y > 29 ? y - 29 : 0);
             // The limit 9 is the width squared. Pixel (18, 18) gives 4 + 4 = 8 and is painted,
             // while (17, 18) gives 9 + 4 = 13 and stays empty, though the square-cornered band
             // would hold it.
             return !inBox(x, y, 20, 20, 30, 30) && dx * dx + dy * dy <= 9;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        b.doc.select(TRect(20, 20, 10, 10));
        expectRecordedAndReversible(
            b, [&] { return fillSelectionBorder(&b.controller, kRed, row.position, 3, row.round, nullptr); },
            {"Fill (Border)", kUndoRect32}, row.what);
        const CImageTile32& grid = b.doc.layer(0).grid32;
        // The window leaves a wide margin round the largest band, 17 .. 32, so paint that strays
        // is caught too. A pixel must be exactly red or exactly 0, which rules out soft edges even
        // on the round corners. ASSERT ends the test at the first wrong pixel.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(grid.getPixel(x, y), row.band(x, y) ? kRed : 0u) << x << ", " << y;
    }
}

TEST(BorderCommandsTest, EveryDepthAndTheMaskTakeTheBand)
{
    // The mask row uses a 32-bit layer like any other. What sends the fill to the mask is the mask
    // created before the call, and the record type must then be kUndoMaskRect, not kUndoRect32.
    const struct {
        const char* what;
        int kind;
        bool mask;
        int type;
        std::function<int(CMangaLayer&)> inBand; // the value at (21, 21), inside the band
    } rows[] = {
        {"8 bits: 255 minus the luma of red", k8, false, kUndoRect8,
         [](CMangaLayer& l) { return int(l.grid8.getPixel(21, 21)); }},
        {"1 bit: the bits set, whatever the colour", k1, false, kUndoRect1,
         [](CMangaLayer& l) { return int(l.grid1.getPixel(21, 21)); }},
        {"64 bits: red", k64, false, kUndoRect64,
         [](CMangaLayer& l) { return int(l.grid64.getPixel(21, 21) == color32To64(kRed)); }},
        {"the mask as edit target", k32, true, kUndoMaskRect,
         [](CMangaLayer& l) { return int(l.mask()->image.getPixel(21, 21)); }},
    };
    // These values pair with the rows by position through i, so a row added or moved above needs
    // the same change here. The 64-bit entry is 1 because its lambda returns the result of a
    // comparison, not a pixel.
    const int want[] = {255 - luma32(kRed), 1, 1, value8To16(uint8_t(255 - luma32(kRed)))};
    int i = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        CMangaLayer& layer = b.doc.layer(0);
        if (row.mask) {
            ASSERT_NE(layer.createMaskForEdit(), nullptr);
        }
        b.doc.select(TRect(20, 20, 10, 10));
        // White on the 1-bit layer shows that the border sets bits for a light colour as well. The
        // 1-bit coverage fill in the bucket tests differs: there a light colour clears.
        const uint32_t colour = row.kind == k1 ? kWhite : kRed;
        expectRecordedAndReversible(
            b, [&] { return fillSelectionBorder(&b.controller, colour, 0, 3, 0, nullptr); },
            {"Fill (Border)", row.type}, row.what);
        // With position 0 and width 3 the band covers 20 .. 22 on the left and top, so (21, 21) is
        // in its middle.
        EXPECT_EQ(row.inBand(layer), want[i++]);
        if (row.mask) {
            EXPECT_FALSE(layer.grid32.hasContent()) << "the layer's pixels stay as they were";
        }
    }
}

// Returning 0 asks the running command to stop, so a command given this callback is cancelled the
// first time it reports progress.
int refuse(TProgress) { return 0; }

TEST(BorderCommandsTest, RefusedOrCancelledBordersRecordNothing)
{
    // Each row spoils one condition and keeps the others usable, so a row that fails points at the
    // check that went missing.
    const struct {
        const char* what;
        int kind;
        bool select, hide;
        int width;
        TProgressFunc progress;
    } rows[] = {
        {"nothing selected", k32, false, false, 3, nullptr},
        {"a hidden layer", k32, true, true, 3, nullptr},
        {"a vector layer", kVector, true, false, 3, nullptr},
        {"a 16-bit layer", k16, true, false, 3, nullptr},
        {"width 0", k32, true, false, 0, nullptr},
        {"a refused progress", k32, true, false, 3, refuse},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        if (row.select)
            b.doc.select(TRect(20, 20, 10, 10));
        if (row.hide)
            b.doc.layer(0).setVisible(false);
        // The copy is taken after the selection and the visibility are set. Taken earlier, it
        // would count the test's own set-up as a change made by the command.
        const TDocCopy before(*b);
        // Progress reports are throttled. Without the reset, a report made shortly before could
        // keep the last row's callback from being called, and the border would then be painted.
        resetProgressThrottleForTest();
        EXPECT_EQ(fillSelectionBorder(&b.controller, kRed, 1, row.width, 1, row.progress), 0u);
        EXPECT_EQ(b.history.count(), 0);
        EXPECT_EQ(compareDocuments(*b, before.doc), "");
    }
}

// A horizontal line of ink (rows 50 .. 53, columns 10 .. 99) grown and
// shrunk; a selection over the left half keeps the right half as it was.
TEST(BorderCommandsTest, LayerInkGrowsAndShrinksWhereSelected)
{
    // The ink starts as the box (10, 50, 100, 54). Growing by 2 moves all four sides out, to (8,
    // 48, 102, 56), with the corners filled in; shrinking by 1 gives (11, 51, 99, 53).
    const struct {
        const char* what;
        int kind;
        bool grow, select;
        std::function<bool(int, int)> ink;
    } rows[] = {
        {"8 bits grown by 2", k8, true, false,
         [](int x, int y) { return inBox(x, y, 8, 48, 102, 56); }},
        {"8 bits shrunk by 1", k8, false, false,
         [](int x, int y) { return inBox(x, y, 11, 51, 99, 53); }},
        {"1 bit shrunk by 1 in the left half only", k1, false, true,
         [](int x, int y) {
             // Column 54 is the last one selected. It loses its top and bottom rows but keeps rows
             // 51 and 52, because the unselected ink beside it still counts as ink; no gap opens
             // along the selection's edge.
             return x < 55 ? inBox(x, y, 11, 51, 99, 53) : inBox(x, y, 10, 50, 100, 54);
         }},
        {"1 bit grown by 1", k1, true, false,
         [](int x, int y) { return inBox(x, y, 9, 49, 101, 55); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        CMangaLayer& layer = b.doc.layer(0);
        for (int y = 50; y < 54; ++y)
            for (int x = 10; x < 100; ++x)
                paintContent(layer, x, y);
        // The selection covers columns 0 .. 54 over a height of 256, so no horizontal edge of it
        // comes near the line.
        if (row.select)
            b.doc.select(TRect(0, 0, 55, 256));
        // The comparison counts as 1 or 0: growing uses 2 on the 8-bit layer and 1 on the 1-bit
        // layer, while shrinking uses 1 on both. The boxes in the rows rest on these amounts.
        const int n = row.grow ? 2 - (row.kind == k1) : 1;
        const char* name = row.grow ? "Layer (Extend)" : "Layer (Shrink)";
        expectRecordedAndReversible(
            b,
            [&] {
                return (row.grow ? extendLayer(&b.controller, n, 0, nullptr)
                                 : shrinkLayer(&b.controller, n, 0, nullptr))
                           ? 1u
                           : 0u;
            },
            {name, row.kind == k1 ? kUndoRect1 : kUndoRect8}, row.what);
        for (int y = 40; y < 64; ++y)
            for (int x = 0; x < 110; ++x) {
                // The test looks at where ink is, not how dark it is: an 8-bit value other than 0
                // counts as ink.
                const int v = row.kind == k1 ? layer.grid1.getPixel(x, y) : layer.grid8.getPixel(x, y);
                ASSERT_EQ(v != 0, row.ink(x, y)) << x << ", " << y;
            }
    }
}

TEST(BorderCommandsTest, RestoreSelectedMixesBySelection)
{
    CImageTile8 source, target, selection;
    // The selection is larger than the two images because it is read at an offset: image pixel (3,
    // 0) meets selection pixel (13, 5), the last one in a 14 by 6 image.
    ASSERT_TRUE(source.resize(4, 1) && target.resize(4, 1) && selection.resize(14, 6));
    for (int x = 0; x < 4; ++x) {
        source.setPixel(x, 0, 200);
        target.setPixel(x, 0, 100);
    }
    const int sel[] = {0, 128, 255, 64};
    for (int x = 0; x < 4; ++x)
        selection.setPixel(x + 10, 5, uint8_t(sel[x]));
    restoreSelected8(TRect(4, 1), source, target, selection, 10, 5);
    // The selection value weighs source against target, and the division drops the remainder. 128
    // gives (25600 + 12700) / 255 = 150 and 64 gives (12800 + 19100) / 255 = 125; 0 keeps the
    // target's 100 and 255 takes the source's 200. The target is both an input and the result.
    const int want[] = {100, (200 * 128 + 100 * 127) / 255, 200, (200 * 64 + 100 * 191) / 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(target.getPixel(x, 0), want[x]) << x;
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
