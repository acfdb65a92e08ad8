// The texture fill's hue shift: a small texture is turned once, a large one
// texel by texel as it is painted, with the same colours either way.
#include "filter/texture_fill.h"

#include "draw/halftone.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(TextureHue, ShiftOfOneTexel)
{
    // Red turned by 120 degrees becomes green and by 240 becomes blue, with the alpha of 0x80
    // carried over. A grey has no hue to turn, and a shift of 0 must hand the texel back bit for
    // bit.
    const struct {
        uint32_t in;
        double shift;
        uint32_t out;
    } cases[] = {{0xFFFF0000u, 120, 0xFF00FF00u}, {0x80FF0000u, 240, 0x800000FFu},
                 {0xFF808080u, 90, 0xFF808080u}, {0xFF00FF00u, 0, 0xFF00FF00u}};
    for (const auto& c : cases)
        EXPECT_EQ(hueShiftTexel32(c.in, c.shift), c.out) << std::hex << c.in << " by " << c.shift;
}

TEST(TextureHue, SmallAndLargeTexturesPaintTheSameTurnedColours)
{
    TTextureFill param;
    param.hueShift = 120;
    for (const int side : {16, 256}) { // 256 texels, 65536 texels
        CImageTile32 texture(side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                texture.setPixel(x, y, (x + y) % 2 ? 0xFFFF0000u : 0xFF0000FFu);
        // At side 256 the texture is too large, so hueShiftTexture32 has to decline.
        EXPECT_EQ(hueShiftTooLarge(side, side, param), side == 256);
        CImageTile32 copy;
        EXPECT_EQ(hueShiftTexture32(copy, texture, param), side == 16);
        CImageTile32 target(64, 64);
        TTextureTarget t;
        t.grid32 = &target;
        // The unturned texture goes in for both sizes, so the fill has to do the turning itself.
        // Blue turns to red and red to green, so a blue texel left unturned fails the check below.
        textureFillTile32(t, TRect(0, 0, 64, 64), nullptr, texture, param, THalftone());
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t p = target.getPixel(x, y);
                ASSERT_TRUE(p == 0xFF00FF00u || p == 0xFFFF0000u) << side << ": " << std::hex << p;
            }
    }
    // A default fill asks for no shift.
    TTextureFill none;
    CImageTile32 dst, src(4, 4);
    EXPECT_FALSE(hueShiftTexture32IfNeeded(dst, src, none));
}

} // namespace
} // namespace vemo
