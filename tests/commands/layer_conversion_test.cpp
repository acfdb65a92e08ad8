// Layers rewritten as another kind by the pixel rules, under one record
// that undo and redo reverse exactly; kinds without a rule never change.
#include "edit_command_fixture.h"

#include "blend/pixel_color.h"
#include "commands/layer_conversion.h"
#include "draw/tone_patterns.h"
#include "_manga/manga_select.h"
#include "canvas/command_frame.h"
#include "_manga/layer_materials.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

// Every case paints a single pixel, converts the layer and reads the same position back from the
// target kind's grid. The helper also undoes and redoes the command, and the checks after it
// expect the converted state, so it has to leave the command applied.
TEST(LayerConversionTest, PixelRulesOfEachTarget)
{
    struct Case {
        const char* what;
        int from, to;
        uint64_t in;  // the source pixel at (5, 5)
        uint64_t out; // the target pixel there
    };
    // One and 8 bits hold darkness while 32 bits hold colour, so the direction flips between them.
    // Opaque grey 127 gives darkness 255 - 127 = 128, which reaches the threshold of 128 and sets
    // the bit; grey 128 gives 127 and leaves it clear. Alpha scales the darkness: black at alpha
    // 0x80 becomes 128. Going from 64 to 32 bits keeps the high byte of each 16-bit channel, so
    // 0x5678 becomes 0x56 with no rounding.
    const Case cases[] = {
        {"8 bits 127 to a clear bit", k8, k1, 127, 0},
        {"8 bits 128 to a set bit", k8, k1, 128, 1},
        {"opaque grey 127 to a set bit", k32, k1, 0xFF7F7F7Fu, 1},
        {"opaque grey 128 to a clear bit", k32, k1, 0xFF808080u, 0},
        {"a set bit to 255", k1, k8, 1, 255},
        {"opaque black to 255", k32, k8, 0xFF000000u, 255},
        {"opaque white to 0", k32, k8, 0xFFFFFFFFu, 0},
        {"half-transparent black to half", k32, k8, 0x80000000u, 128},
        {"255 to 64 bits at opacity 0xFF00", k8, k64, 255, 0xFF00000000000000ull},
        {"a set bit to the layer colour", k1, k32, 1, 0xFF000000u},
        {"8 bits 200 to black at alpha 200", k8, k32, 200, 0xC8000000u},
        {"64 bits to the high bytes", k64, k32, 0xFFFF123456789ABCull, 0xFF12569Au},
        {"32 bits widened", k32, k64, 0x80102030u, color32To64(0x80102030u)},
    };
    for (const Case& c : cases) {
        TCommandBench b({{c.from, kTopLevel, kCurrent}});
        CMangaLayer& l = b.doc.layer(0);
        // A layer keeps its pixels in the grid of its own kind, so the source value must go into
        // the grid that matches c.from. The default branch stands for k64, the only other source
        // kind in the table.
        switch (c.from) {
        case k1: l.grid1.setPixel(5, 5, uint8_t(c.in)); break;
        case k8: l.grid8.setPixel(5, 5, uint8_t(c.in)); break;
        case k32: l.grid32.setPixel(5, 5, uint32_t(c.in)); break;
        default: l.grid64.setPixel(5, 5, c.in); break;
        }
        // Indexed by the target kind itself, so the test relies on k1, k8, k32 and k64 having the
        // values 1, 2, 4 and 5. The empty strings fill the indexes that no case uses as a target.
        const char* names[] = {"", "Layer (to 1bpp)", "Layer (to 8bpp)", "", "Layer (to 32bpp)", "Layer (to 64bpp)"};
        expectRecordedAndReversible(b, [&] { return convertLayersCommand(&b.controller, c.to); },
                                    {names[c.to], kUndoLayers}, c.what);
        EXPECT_EQ(l.type(), c.to) << c.what;
        // Wide enough for a 64-bit pixel; narrower values are zero-extended, so one comparison
        // serves all four kinds.
        uint64_t got = 0;
        switch (c.to) {
        case k1: got = l.grid1.getPixel(5, 5); break;
        case k8: got = l.grid8.getPixel(5, 5); break;
        case k32: got = l.grid32.getPixel(5, 5); break;
        default: got = l.grid64.getPixel(5, 5); break;
        }
        EXPECT_EQ(got, c.out) << c.what;
    }
}

TEST(LayerConversionTest, GreyModeCarriesTheDotColourIntoTheValues)
{
    for (int mode : {0, 1}) {
        TCommandBench b({{k1, kTopLevel, kCurrent}});
        CMangaLayer& l = b.doc.layer(0);
        l.setColor(0xFF808080u);
        l.grid1.setPixel(5, 5, 1);
        expectRecordedAndReversible(b, [&] { return convertLayersTo8bpp(&b.controller, mode); },
                                    {"Layer (to 8bpp)", kUndoLayers}, "grey mode");
        // Mode 0 writes a dot as full 255 and leaves the grey in the layer colour. Mode 1 moves
        // the grey into the value, 255 - 128 = 127, and the layer colour turns black. Doing both
        // would apply the grey twice.
        EXPECT_EQ(l.grid8.getPixel(5, 5), mode ? 255 - luma32(0xFF808080u) : 255) << mode;
        EXPECT_EQ(l.color(), mode ? 0xFF000000u : 0xFF808080u) << mode;
    }
}

TEST(LayerConversionTest, KindsWithoutARuleAreNeverOffered)
{
    for (int kind : {k16, kVector, kPen, kAdjust}) {
        TCommandBench b({{kind, kTopLevel, kCurrent | kContent}});
        // The rule is checked at three levels: the list of candidates is empty, the command
        // refuses, and the call for a single layer returns false even though it skips the list.
        EXPECT_TRUE(layersToConvert(*b, k32).empty()) << kind;
        expectRefused(b, [&] { return convertLayersCommand(&b.controller, k32); }, "no rule");
        EXPECT_EQ(b.doc.layer(0).type(), kind);
        EXPECT_FALSE(convertLayerKind(*b, b.doc.layer(0), k8));
    }
    // A text layer has a rule for 32 bits alone.
    TCommandBench b({{kText, kTopLevel, kCurrent | kContent}});
    for (int kind : {k1, k8, k64})
        EXPECT_TRUE(layersToConvert(*b, kind).empty()) << kind;
    EXPECT_EQ(b.doc.layer(0).type(), kText);
}

TEST(LayerConversionTest, ATextLayerBecomesItsTextOnTheCanvas)
{
    TCommandBench b({{kText, kTopLevel, kCurrent}});
    CMangaLayer& l = b.doc.layer(0);
    // The rendered text: a 20 by 10 image that sits at (30, 40).
    ASSERT_TRUE(l.grid32.resize(20, 10));
    l.grid32.setPixel(2, 3, 0xFF112233u);
    // The position must be added when the text is drawn on the canvas: image pixel (2, 3) lands at
    // (2 + 30, 3 + 40) = (32, 43).
    l.textData().setPosition(30, 40);
    EXPECT_EQ(layersToConvert(*b, k32), (std::vector<int>{0}));
    expectRecordedAndReversible(b, [&] { return convertLayersCommand(&b.controller, k32); },
                                {"Layer (to 32bpp)", kUndoLayers}, "text");
    CMangaLayer& converted = b.doc.layer(0);
    EXPECT_EQ(converted.type(), k32);
    // The grid grows from the 20 by 10 text image to the full 256 by 256 size.
    EXPECT_EQ(converted.grid32.width, 256);
    EXPECT_EQ(converted.grid32.height, 256);
    EXPECT_EQ(converted.grid32.getPixel(32, 43), 0xFF112233u);
    // Empty here shows that the text was moved to its position, not also left at the image's own
    // coordinates.
    EXPECT_EQ(converted.grid32.getPixel(2, 3), 0u);
}

TEST(LayerConversionTest, AScreenedLayerKeepsItsDotsInOneBit)
{
    // The screen stays on the canvas: the picture becomes the dots shown,
    // also for a grid that starts above the canvas (10-pixel line cells at 600 dpi, a
    // grid at y -101: the screen's phase is 9).
    for (const int offsetY : {0, -101}) {
        SCOPED_TRACE(offsetY);
        TCommandBench b({{k8, kTopLevel, kCurrent}});
        CMangaLayer& l = b.doc.layer(0);
        l.setOffset(0, offsetY);
        l.setHalftone(kHalftoneXLine, 60, true);
        // The phase of 9 used below holds only for a cell height of 10, so the test stops here if
        // the screen comes out differently.
        ASSERT_EQ(l.tonePatterns.cellHeight(), 10);
        // A flat value of 128 would pass the plain threshold everywhere, so any clear pixel in the
        // result must come from the screen. The 32 rows span more than three cells.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                l.grid8.setPixel(x, y, 128);
        l.updateCacheAndThumbnail();
        // Copied before the conversion, so the expected dots come from the screen as it was set,
        // whatever the command does to the layer's own.
        const TTonePatterns screen = l.tonePatterns;
        // The phase is the offset modulo the cell height, rounded down: -101 = -11 * 10 + 9. The
        // C++ remainder would give -1 instead. With phase 9, grid row 0 shows the cell's last row
        // and row 1 starts the next cell.
        const int phase = offsetY == 0 ? 0 : 9;
        expectRecordedAndReversible(b, [&] { return convertLayersCommand(&b.controller, k1); },
                                    {"Layer (to 1bpp)", kUndoLayers}, "screened");
        // The comparison with the screen alone would also pass if the screen itself were solid or
        // blank, so the set pixels are counted too.
        int set = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool on = b.doc.layer(0).grid1.getPixel(x, y) != 0;
                EXPECT_EQ(on, screen.pixelOn(x, y + phase, 128)) << x << "," << y;
                set += on;
            }
        // Lines of half the cell: neither the threshold's solid block nor nothing.
        EXPECT_GT(set, 0);
        EXPECT_LT(set, 32 * 32);
    }
}

TEST(LayerConversionTest, OnlyTheSelectedShownUnlockedLayersChange)
{
    TCommandBench b({{k8, kTopLevel, kCurrent | kContent},
                     {k8, kTopLevel, kContent},
                     {k8, kTopLevel, kSelected | kContent | kLocked},
                     {k1, kTopLevel, kSelected | kContent}});
    // The current layer counts without being marked selected. Layer 1 is neither current nor
    // selected, and layer 2 is selected but locked, so indexes 0 and 3 remain. They are of
    // different kinds and still share one record.
    EXPECT_EQ(layersToConvert(*b, k32), (std::vector<int>{0, 3}));
    expectRecordedAndReversible(b, [&] { return convertLayersCommand(&b.controller, k32); },
                                {"Layer (to 32bpp)", kUndoLayers}, "selected");
    EXPECT_EQ(b.doc.layer(1).type(), k8);
    EXPECT_EQ(b.doc.layer(2).type(), k8);
    EXPECT_EQ(b.doc.layer(3).type(), k32);
}

// A layer that becomes 8- or 1-bit greys its pictures with it, and the
// composite shows them grey at once; to 32 bits they keep their colour.
TEST(LayerConversionTest, PicturesTurnGreyWithTheLayer)
{
    for (int to : {k8, k1, k64}) {
        TCommandBench b({{k32, kTopLevel, kCurrent | kContent}});
        CMaterialList& materials = b.doc.layer(0).materials();
        materials.resize(b.doc.layer(0).grid32.width, b.doc.layer(0).grid32.height);
        CImage32 pic(4, 4);
        // A uniform, opaque picture: every pixel inside it has the same value, so the composite
        // can be compared with the picture directly.
        pic.fill(0xFFFF0000u);
        TMaterialPlacement place;
        place.setTransform(20, 20, 1, 1, 0);
        ASSERT_NE(materials.addImage(pic, place, true), nullptr);
        ASSERT_NE(convertLayersCommand(&b.controller, to), 0u) << to;
        // 19595 * 255 = 4996725, and shifted right by 16 that is 76, or 0x4C. The same grey is
        // expected for 1 bit: the pictures are greyed, not thresholded to black and white.
        const uint32_t grey = 0xFF4C4C4Cu; // luma of red: 19595 * 255 >> 16
        const uint32_t want = to == k64 ? 0xFFFF0000u : grey;
        EXPECT_EQ(materials.items.at(0)->pixels.getPixel(1, 1), want) << to;
        // Read straight after the command with no refresh in between, so the conversion itself
        // must rebuild the composite.
        EXPECT_EQ(materials.composite.getPixel(20, 20), want) << to;
    }
}

// Homogenize: painted values take one value, empty pixels stay empty, only
// inside the selection when there is one; one record undone exactly.
TEST(LayerConversionTest, HomogenizeEvensThePaintedPixels)
{
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "whole layer");
        TCommandBench b({{k8, kTopLevel, kCurrent}});
        CImageTile8& grid = b.doc.layer(0).grid8;
        grid.setPixel(10, 10, 50);
        grid.setPixel(11, 10, 200);
        // Lies outside the 64 by 64 selection used in the second pass, so it keeps 90 there and
        // becomes 128 when the whole layer is treated.
        grid.setPixel(200, 200, 90);
        if (selected)
            b.doc.select(TRect(0, 0, 64, 64));
        expectRecordedAndReversible(
            b, [&] { return TUpdateFlags(homogenizeLayer(&b.controller, 128, nullptr)); },
            {"Layer (Homogenize)", kUndoRect8}, "homogenize");
        EXPECT_EQ(grid.getPixel(10, 10), 128);
        EXPECT_EQ(grid.getPixel(11, 10), 128);
        EXPECT_EQ(grid.getPixel(12, 10), 0) << "an empty pixel stays empty";
        EXPECT_EQ(grid.getPixel(200, 200), selected ? 90 : 128);
        // The running state must be cleared when the command ends, or the next one would be
        // refused as in the last block below.
        EXPECT_FALSE(isCommandRunning(&b.controller));
    }
    {
        TCommandBench b({{k32, kTopLevel, kCurrent | kContent}});
        expectRefused(b, [&] { return TUpdateFlags(homogenizeLayer(&b.controller, 128, nullptr)); },
                      "not an 8-bit layer");
    }
    {
        TCommandBench b({{k8, kTopLevel, kCurrent | kContent}});
        // Marks a command as running until the block ends. It is declared after the bench, so it
        // is destroyed first, while the controller it points to still exists.
        CCommandRunningScope running(&b.controller);
        expectRefused(b, [&] { return TUpdateFlags(homogenizeLayer(&b.controller, 128, nullptr)); },
                      "while a command runs");
    }
}

} // namespace
} // namespace vemo::test
