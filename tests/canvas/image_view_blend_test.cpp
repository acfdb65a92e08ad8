/*
 * Blends 8-bit, 16-bit and 64-bit sources into two screen images and a plain 32-bit image and
 * requires identical pixels. The three targets get the same fill and the same blends in the same
 * order, so a difference made at one step shows in the comparison at the end.
 */
#include "canvas/image_view.h"

#include "blend/blend_op.h"
#include "image/region_blend.h"

#include <gtest/gtest.h>

using namespace vemo;

// The screen images take the 32-bit blends: the same pixels as a plain
// 32-bit image, under both names of the view.
TEST(ImageViewBlend, ScreenImagesBlendAsPlainImages)
{
    CImage8 cov(40, 30);
    CImage16 cov16(40, 30);
    CImage64 colour(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The coverage passes 255 in the far corner and wraps: at (39, 29) it is 263, stored
            // as 7.
            cov.setPixel(x, y, uint8_t(x * 6 + y));
            cov16.setPixel(x, y, uint16_t(x * 1500 + y * 7));
            colour.setPixel(x, y, 0x8000400020001000ull + uint64_t(x * 257 + y));
        }
    CImageView view, viewWin32;
    CImage32 plain;
    ASSERT_TRUE(view.resize(64, 48) && viewWin32.resize(64, 48) && plain.resize(64, 48));
    for (CImage32* img :
         {static_cast<CImage32*>(&view), static_cast<CImage32*>(&viewWin32), &plain})
        img->fill(0xFF204060u);
    TBlendParam32 p;
    p.op = kBlendNormalOver;
    p.color = 0xFFC08020u;
    p.opacity = 180;
    // Separate parameter blocks keep one target's calls from passing state to another's.
    TBlendParam32 a = p, b = p, c = p;
    // At x = -5 the first five source columns fall off the left edge, so source column 5 lands on
    // column 0.
    EXPECT_TRUE(blendImage8ToImageView(a, view, -5, 10, cov, 0, 0, 40, 30));
    EXPECT_TRUE(blendImage8ToImageViewWin32(b, viewWin32, -5, 10, cov, 0, 0, 40, 30));
    EXPECT_TRUE(blendImage8ToImage32(c, plain, -5, 10, cov, 0, 0, 40, 30));
    EXPECT_TRUE(blendImage16ToImageViewWin32(a, view, 30, 0, cov16, 0, 0, 40, 30));
    EXPECT_TRUE(blendImage16ToImageViewWin32(b, viewWin32, 30, 0, cov16, 0, 0, 40, 30));
    EXPECT_TRUE(blendImage16ToImage32(c, plain, 30, 0, cov16, 0, 0, 40, 30));
    EXPECT_TRUE(blendImage64ToImageViewWin32(a, view, 10, 20, colour, 0, 0, 40, 30));
    EXPECT_TRUE(blendImage64ToImageViewWin32(b, viewWin32, 10, 20, colour, 0, 0, 40, 30));
    EXPECT_TRUE(blendImage64ToImage32(c, plain, 10, 20, colour, 0, 0, 40, 30));
    // Column 64 is one past the right edge, so nothing overlaps and the call reports false.
    EXPECT_FALSE(blendImage8ToImageView(a, view, 64, 0, cov, 0, 0, 40, 30));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(view.getPixel(x, y), plain.getPixel(x, y)) << x << "," << y;
            ASSERT_EQ(viewWin32.getPixel(x, y), plain.getPixel(x, y)) << x << "," << y;
        }
    // Rules out a match between targets that were left untouched.
    EXPECT_NE(plain.getPixel(0, 10), 0xFF204060u);
}
