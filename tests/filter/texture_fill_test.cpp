// The texture fill: where each target pixel reads the texture, what a
// texture that does not repeat leaves alone, the mask's coverage, and how
// each kind of texel paints into each kind of target.
#include "filter/texture_fill.h"

#include "draw/halftone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace vemo {
namespace {

// A colour texture whose texel (x, y) spells its own position.
CImageTile32 positionTexture(int w, int h)
{
    // Column in the second byte, row in the lowest. The row must stay below 256 or it would spill
    // into the column's bits and two texels could look alike.
    CImageTile32 t;
    EXPECT_TRUE(t.resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.setPixel(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
    return t;
}

// The same encoding as positionTexture, so a test can state an expected pixel as the texel it
// should have read.
uint32_t texel(int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); }

// The tests count on a new grid reading as 0 where nothing was painted.
template <class Grid>
Grid blank(int w, int h)
{
    Grid g;
    EXPECT_TRUE(g.resize(w, h));
    return g;
}

TEST(TextureFillTest, TheTextureCentreSitsAtTheOriginAndRepeats)
{
    // The halves of 33 and 5 round down to 16 and 2, so pixel (0, 0) reads texel (16, 2) and pixel
    // (17, 3) wraps round to texel (0, 0). The target is wide enough for the texture to repeat
    // four times.
    const CImageTile32 texture = positionTexture(33, 5);
    CImageTile32 target = blank<CImageTile32>(140, 12);
    TTextureTarget t;
    t.grid32 = &target;
    const TTextureFill param;
    const THalftone halftone;
    // With no mask the whole rectangle is painted.
    textureFillTile32(t, TRect(140, 12), nullptr, texture, param, halftone);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 140; ++x)
            ASSERT_EQ(target.getPixel(x, y), texel((x + 16) % 33, (y + 2) % 5))
                << "at (" << x << ", " << y << ")";
}

TEST(TextureFillTest, WithoutRepeatOnlyTheTexturesOwnBlockChanges)
{
    const CImageTile32 texture = positionTexture(10, 6);
    CImageTile32 target = blank<CImageTile32>(20, 20);
    TTextureTarget t;
    t.grid32 = &target;
    TTextureFill param;
    param.wrap = false;
    textureFillTile32(t, TRect(20, 20), nullptr, texture, param, THalftone());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // Centred on the origin, the 10 by 6 texture spans columns -5 to 4 and rows -3 to 2.
            // Pixel (0, 0) reads texel (5, 3) and pixel (4, 2) reads the last one, (9, 5).
            const bool inside = x < 5 && y < 3; // the quarter at non-negative positions
            ASSERT_EQ(target.getPixel(x, y), inside ? texel(x + 5, y + 3) : 0u)
                << "at (" << x << ", " << y << ")";
        }
}

TEST(TextureFillTest, OnlyTheRectangleAndTheMaskedPixelsChange)
{
    CImageTile8 texture = blank<CImageTile8>(4, 4);
    // With full coverage in each texel the blending between them has no effect, so the target
    // shows the mask's values alone.
    texture.fill(255);
    CImageTile8 mask = blank<CImageTile8>(300, 300);
    mask.setPixel(12, 12, 128); // half selected
    mask.setPixel(13, 12, 255);
    mask.setPixel(14, 12, 255); // outside the rectangle
    CImageTile8 target = blank<CImageTile8>(200, 200);
    TTextureTarget t;
    t.grid8 = &target;
    TTextureFill param;
    // The mask pixels set at (12, 12), (13, 12) and (14, 12) therefore belong to target pixels (2,
    // 2), (3, 2) and (4, 2).
    param.maskOffsetX = 10; // mask pixel (x + 10, y + 10)
    param.maskOffsetY = 10;
    textureFillBilinear(t, TRect(0, 0, 4, 4), &mask, texture, param, THalftone());
    EXPECT_EQ(target.getPixel(2, 2), 128);
    EXPECT_EQ(target.getPixel(3, 2), 255);
    EXPECT_EQ(target.getPixel(4, 2), 0) << "outside the rectangle";
    EXPECT_EQ(target.getPixel(0, 0), 0) << "not selected";
    // Two pixels in one row are the whole painted area, which rules out stray changes anywhere
    // else in the grid.
    EXPECT_EQ(target.contentBounds(), TRect(2, 2, 2, 1));
}

TEST(TextureFillTest, EachTexelKindPaintsEachTarget)
{
    // One texel of each kind under full coverage and half opacity.
    CImageTile32 grey = blank<CImageTile32>(1, 1);
    grey.setPixel(0, 0, 0xFF404040u); // luma 64: value 191
    // A single texel that repeats covers the target evenly, so the pixel looked at later could be
    // any of them.
    CImageTile8 cover = blank<CImageTile8>(1, 1);
    cover.setPixel(0, 0, 255);
    CImageTile1 bit = blank<CImageTile1>(1, 1);
    bit.setPixel(0, 0, 1);

    // Opacity 128 shows up as alpha 0x80 in a 32-bit target and as the value 128 in an 8-bit one.
    // Binarising raises that same partial value to 255.
    const struct {
        const char* what;
        int texture; // 0 colour, 1 coverage, 2 bit
        int target;  // 32, 8, 1
        bool binarise;
        int opacity;
        uint32_t expected; // the pixel at (3, 3)
    } rows[] = {
        {"colour into 32 bits keeps the colour at the coverage", 0, 32, false, 128,
         0x80404040u},
        {"colour into 8 bits takes 255 - luma", 0, 8, false, 255, 191},
        {"colour into 8 bits, binarised", 0, 8, true, 255, 255},
        {"coverage into 32 bits is black", 1, 32, false, 128, 0x80000000u},
        {"coverage into 8 bits is 255", 1, 8, false, 128, 128},
        {"coverage into 8 bits, binarised", 1, 8, true, 128, 255},
        {"a bit into 1 bit inks it", 2, 1, false, 255, 1},
        {"a bit at low opacity inks no halftone dot", 2, 1, false, 1, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        CImageTile32 t32 = blank<CImageTile32>(8, 8);
        CImageTile8 t8 = blank<CImageTile8>(8, 8);
        CImageTile1 t1 = blank<CImageTile1>(8, 8);
        // The target is chosen by which grid is set, and each row sets exactly one of the three.
        TTextureTarget t;
        if (r.target == 32)
            t.grid32 = &t32;
        else if (r.target == 8)
            t.grid8 = &t8;
        else
            t.grid1 = &t1;
        TTextureFill param;
        param.opacity = r.opacity;
        param.binarise = r.binarise;
        THalftone threshold;
        threshold.setMode(1);
        // The kind of texel decides the function: colour, coverage and bit textures each have
        // their own entry point.
        if (r.texture == 0)
            textureFillTile32(t, TRect(8, 8), nullptr, grey, param, threshold);
        else if (r.texture == 1)
            textureFillBilinear(t, TRect(8, 8), nullptr, cover, param, threshold);
        else
            textureFillNearest(t, TRect(8, 8), nullptr, bit, param, threshold);
        // Widened to 32 bits so that one expected column serves the three depths.
        const uint32_t got = r.target == 32  ? t32.getPixel(3, 3)
                             : r.target == 8 ? uint32_t(t8.getPixel(3, 3))
                                             : uint32_t(t1.getPixel(3, 3));
        EXPECT_EQ(got, r.expected);
    }
}

TEST(TextureFillTest, ATransparentTexelLeavesThePixelAndLightTexelsFadeOut)
{
    CImageTile32 texture = blank<CImageTile32>(2, 1);
    texture.setPixel(0, 0, 0x00000000u); // transparent
    texture.setPixel(1, 0, 0xFFFFFFFFu); // white
    for (const bool background : {false, true}) {
        CImageTile8 target = blank<CImageTile8>(2, 1);
        // Built afresh for each setting. The 77 is neither 0 nor 255, so a pixel left alone cannot
        // be mistaken for a painted one.
        target.fill(77);
        TTextureTarget t;
        t.grid8 = &target;
        TTextureFill param;
        // White has the value 255 - 255 = 0. Without this flag that 0 is painted over the 77; with
        // it, the white texel has no coverage and the 77 stays.
        param.transparentBackground = background;
        textureFillTile32(t, TRect(2, 1), nullptr, texture, param, THalftone());
        // Pixel 0 reads texel 1 and pixel 1 texel 0 (the centre sits at 0).
        EXPECT_EQ(target.getPixel(1, 0), 77) << "transparent texel";
        EXPECT_EQ(target.getPixel(0, 0), background ? 77 : 0)
            << "white: value 0, or no coverage at all with the transparent background";
    }
}

TEST(TextureFillTest, ABitTextureOnlySetsBitsAndAColourTextureAlsoClearsThem)
{
    // Texel 0 is set here and black in the colour texture, texel 1 is clear here and white there,
    // so the two rounds differ in the kind of texture and not in the picture.
    CImageTile1 bits = blank<CImageTile1>(2, 1);
    bits.setPixel(0, 0, 1);
    CImageTile32 colours = blank<CImageTile32>(2, 1);
    colours.setPixel(0, 0, 0xFF000000u);
    colours.setPixel(1, 0, 0xFFFFFFFFu);
    THalftone threshold;
    threshold.setMode(1);
    for (const bool fromColour : {false, true}) {
        CImageTile1 target = blank<CImageTile1>(4, 1);
        // Starts fully inked, since on an empty target clearing a bit and leaving it alone would
        // look the same.
        target.fill(1);
        TTextureTarget t;
        t.grid1 = &target;
        if (fromColour)
            textureFillTile32(t, TRect(4, 1), nullptr, colours, TTextureFill(), threshold);
        else
            textureFillNearest(t, TRect(4, 1), nullptr, bits, TTextureFill(), threshold);
        // Pixels 0 and 2 read texel 1, pixels 1 and 3 texel 0.
        EXPECT_EQ(target.getPixel(0, 0), fromColour ? 0 : 1) << "white clears, a clear bit keeps";
        // Reads the set bit or the black texel, and either one keeps the ink.
        EXPECT_EQ(target.getPixel(1, 0), 1);
    }
}

TEST(TextureFillTest, AQuarterTurnMapsColumnsToRows)
{
    const CImageTile32 texture = positionTexture(8, 8);
    CImageTile32 target = blank<CImageTile32>(8, 8);
    TTextureTarget t;
    t.grid32 = &target;
    TTextureFill param;
    // In radians. The texture repeats by default, so the three pixels probed below are painted
    // wherever the turn sends them.
    param.angle = std::acos(-1.0) / 2;
    textureFillTile32(t, TRect(8, 8), nullptr, texture, param, THalftone());
    // Moving right steps the texture's rows, moving down its columns back.
    const uint32_t a = target.getPixel(2, 2), right = target.getPixel(3, 2),
                   down = target.getPixel(2, 3);
    // Bits 8 to 15 hold the texel's column and the lowest byte its row. A step right keeps the
    // column and changes the row, and a step down does the opposite. The checks do not fix the
    // direction of the turn.
    EXPECT_EQ((a >> 8) & 0xFF, (right >> 8) & 0xFF);
    EXPECT_NE(a & 0xFF, right & 0xFF);
    EXPECT_EQ(a & 0xFF, down & 0xFF);
    EXPECT_NE((a >> 8) & 0xFF, (down >> 8) & 0xFF);
}

TEST(TextureFillTest, AnEmptyTextureOrAZeroZoomChangesNothingHarmful)
{
    // A texture without a size has no texel to read, so the target must stay without content.
    const CImageTile32 none;
    CImageTile32 target = blank<CImageTile32>(8, 8);
    TTextureTarget t;
    t.grid32 = &target;
    TTextureFill param;
    textureFillTile32(t, TRect(8, 8), nullptr, none, param, THalftone());
    EXPECT_TRUE(target.contentBounds().isNull());
    // Set after the first fill, so the empty texture was tried at the default zoom. The target is
    // still blank here, and any colour found below comes from the second fill.
    param.zoom = 0.0;
    const CImageTile32 texture = positionTexture(3, 3);
    textureFillTile32(t, TRect(8, 8), nullptr, texture, param, THalftone());
    // At zoom 1 a 3 by 3 texture has its centre texel (1, 1) on the origin.
    EXPECT_EQ(target.getPixel(0, 0), texel(1, 1)) << "a zoom of 0 counts as 1";
}

} // namespace
} // namespace vemo
