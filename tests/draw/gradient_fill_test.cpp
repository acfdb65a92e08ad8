// The two-colour gradient on the worker threads against the same gradient
// drawn row by row, and the gradient table drawn into a plain image.
#include "draw/gradient_fill.h"

#include "blend/pixel_blend32.h"
#include "core/parallel_for.h"
#include "core/progress.h"
#include "draw/gradient_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo {
namespace {

// Checks the two-colour tile fills against drawGradient, pixel for pixel, and then the table
// gradient of a plain image against colours worked out from the table. lineOf builds the line for
// the tests and leaves antialias at its default, so the table test switches it off to get single
// entries. In the comparisons both images start with the same content, each goes through one
// routine with the same arguments, and expectSamePixels judges the result. The progress test
// changes the multithreading switch, which outlives a test, and has to put it back.
TGradientLine lineOf(double x1, double y1, double x2, double y2, int shape, int spread,
                     bool protectAlpha)
{
    TGradientLine line;
    line.start = TPointD(x1, y1);
    line.end = TPointD(x2, y2);
    line.shape = shape;
    line.spread = spread;
    line.protectAlpha = protectAlpha;
    return line;
}

// Stops at the first difference, so a broken fill gives one message and not up to 163,800 for a
// 420 x 390 image. The loops run over the size of a, so b must be at least as large.
template <class Tile>
void expectSamePixels(const Tile& a, const Tile& b)
{
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y)) {
                ADD_FAILURE() << "pixel " << x << "," << y;
                return;
            }
}

// Over every shape, spread and mode, with a mask and protect alpha, each
// depth gives the pixels of the serial gradient over the whole image.
TEST(GradientFillTest, TilesMatchTheRowByRowGradient)
{
    // Larger than the image even with the offsets 7 and 9 added (427 x 399), so no pixel falls
    // outside the mask. About a third of the 37 x 23 cells stay 0 and the others run through the
    // levels, which covers partial selection as well as none.
    CImageTile8 mask(600, 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 600; ++x)
            if ((x / 37 + y / 23) % 3 != 0)
                mask.setPixel(x, y, uint8_t((x + 3 * y) & 255));
    for (int shape : {0, 1})
        for (int spread : {0, 1, 2})
            for (int mode : {0, 1, 2})
                for (bool protect : {false, true}) {
                    // Names the failing combination: 120true is shape 1, spread 2, mode 0 with
                    // alpha protected.
                    SCOPED_TRACE(testing::Message() << shape << spread << mode << protect);
                    const TGradientLine line =
                        lineOf(40.5, 300.25, 260, 90, shape, spread, protect);
                    const TRect all(0, 0, 420, 390);
                    // Gives the blend different ground: one tile set to a half-clear colour, one
                    // with a lone opaque pixel, the others untouched. The copies must be made
                    // after this, so that both routines start from the same pixels.
                    CImageTile32 base(420, 390);
                    base.setTileUniform(1, 1, 0x80102030u);
                    base.setPixel(300, 20, 0xFF405060u);
                    CImageTile32 serial(base), tiles(base);
                    ASSERT_TRUE(drawGradient(serial, &mask, all, 7, 9, line, 0xFFFF0000u,
                                             0x400000FFu, mode, nullptr));
                    ASSERT_TRUE(fillGradientTile32(tiles, &mask, all, 7, 9, line, 0xFFFF0000u,
                                                   0x400000FFu, mode, nullptr));
                    expectSamePixels(serial, tiles);
                    // The region of 420 x 390 is larger than these images, so both routines also
                    // have to cut it to the image.
                    CImageTile16 s16(300, 300), t16(300, 300);
                    ASSERT_TRUE(
                        drawGradient(s16, nullptr, all, 0, 0, line, 1000, 60000, mode, nullptr));
                    ASSERT_TRUE(fillGradientTile16(t16, nullptr, all, 0, 0, line, 1000, 60000, mode,
                                                   nullptr));
                    expectSamePixels(s16, t16);
                }
    const TGradientLine line = lineOf(0, 0, 256, 0, 0, 0, false);
    CImageTile8 a(300, 200), b(300, 200);
    CImageTile64 c(300, 200), d(300, 200);
    ASSERT_TRUE(drawGradient(a, nullptr, TRect(0, 0, 300, 200), 0, 0, line, 0, 255, 0, nullptr));
    ASSERT_TRUE(
        fillGradientTile8(b, nullptr, TRect(0, 0, 300, 200), 0, 0, line, 0, 255, 0, nullptr));
    expectSamePixels(a, b);
    // Column 128 is halfway along the line: 0.5 x 255 = 127.5, expected as 128. A fixed number
    // also catches an error that both routines share.
    EXPECT_EQ(b.getPixel(128, 5), 128);
    ASSERT_TRUE(drawGradient(c, nullptr, TRect(0, 0, 300, 200), 0, 0, line, 0xFFFF000000000000ull,
                             0xFFFFFFFF00000000ull, 0, nullptr));
    ASSERT_TRUE(fillGradientTile64(d, nullptr, TRect(0, 0, 300, 200), 0, 0, line,
                                   0xFFFF000000000000ull, 0xFFFFFFFF00000000ull, 0, nullptr));
    expectSamePixels(c, d);
}

// The region chooses whole tiles; a line of length 0 draws nothing; a
// refusing progress callback reports false.
TEST(GradientFillTest, RegionPicksTilesAndFailures)
{
    const TGradientLine line = lineOf(0, 0, 256, 0, 0, 0, false);
    CImageTile8 image(400, 300);
    // The 5 x 5 region lies within one tile, yet pixel (100, 100), far outside the region, must be
    // filled too: 100 / 256 x 255 = 99.6, expected as 100.
    ASSERT_TRUE(
        fillGradientTile8(image, nullptr, TRect(10, 10, 5, 5), 0, 0, line, 0, 255, 0, nullptr));
    EXPECT_EQ(image.getPixel(100, 100), 100); // inside tile (0, 0)
    EXPECT_EQ(image.getPixel(200, 100), 0);   // tile (1, 0) not touched
    EXPECT_EQ(image.tile(1, 0), nullptr);

    CImageTile8 still(400, 300);
    // Start and end coincide, so the line has no direction to measure along. The fill must refuse
    // before it creates a tile.
    EXPECT_FALSE(fillGradientTile8(still, nullptr, TRect(0, 0, 400, 300), 0, 0,
                                   lineOf(5, 5, 5, 5, 0, 0, false), 0, 255, 0, nullptr));
    EXPECT_EQ(still.tile(0, 0), nullptr);

    // The switch is shared with the other tests. The check in the loop is an EXPECT, which lets
    // the test go on after a failure and reach the line that restores it; an ASSERT would return
    // early.
    const bool saved = isMultiThreadEnabled();
    for (bool threads : {true, false}) {
        setMultiThreadEnabled(threads);
        CImageTile8 big(2048, 2048);
        // Repeated for each run, so that the second does not depend on the throttle state the
        // first one left.
        resetProgressThrottleForTest();
        EXPECT_FALSE(fillGradientTile8(big, nullptr, TRect(0, 0, 2048, 2048), 0, 0, line, 0, 255, 0,
                                       [](TProgress) { return 0; }));
    }
    setMultiThreadEnabled(saved);
}

// The table gradient of a plain image is taken at the offset position and
// gated by the mask at the pixel's own place.
TEST(GradientFillTest, TableGradientIntoPlainImage)
{
    std::vector<uint32_t> table(kGradientTableEntries);
    for (int i = 0; i < kGradientTableEntries; ++i)
        table[size_t(i)] = 0xFF000000u | uint32_t(i >> 8);
    TGradientLine line = lineOf(0, 0, 100, 0, 0, 0, false);
    line.antialias = false;
    CImage32 image;
    ASSERT_TRUE(image.resize(60, 10));
    image.fill(0xFF000000u);
    CImageTile8 mask(60, 10);
    // A mask value of 1 must open the gate fully. If the mask scaled the colour, 1 of 255 would
    // leave the pixel almost black.
    for (int x = 0; x < 30; ++x)
        mask.setPixel(x, 3, 1);
    // Pixel 10 with offset 40 is taken at 50 of 100: 0.5 x 65535 = 32767.5, cut to 32767, whose
    // entry has blue 127. Pixel 40 is past the 30 selected columns and keeps its fill.
    EXPECT_TRUE(drawGradientImage32(image, &mask, TRect(0, 0, 60, 10), 40, 0, line, table));
    EXPECT_EQ(image.getPixel(10, 3), 0xFF000000u | uint32_t(32767 >> 8)); // position 50
    EXPECT_EQ(image.getPixel(10, 4), 0xFF000000u);                        // masked out
    EXPECT_EQ(image.getPixel(40, 3), 0xFF000000u);
    EXPECT_FALSE(drawGradientImage32(image, nullptr, TRect(0, 0, 60, 10), 0, 0,
                                     lineOf(1, 1, 1, 1, 0, 0, false), table));

    // Over an opaque picture (the previews' checkerboard) each pixel is the
    // normal blend of the table colour, its alpha showing.
    for (int i = 0; i < kGradientTableEntries; ++i)
        table[size_t(i)] = (uint32_t(i >> 8) << 24) | uint32_t(i * 2654435761u >> 8);
    CImage32 picture;
    ASSERT_TRUE(picture.resize(70, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 70; ++x)
            picture.setPixel(x, y, 0xFF000000u | uint32_t((x * 40503u + y * 9973u) & 0xFFFFFFu));
    // The draw blends into picture itself, so the pixels underneath are saved first.
    CImage32 before;
    ASSERT_TRUE(before.resize(70, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 70; ++x)
            before.setPixel(x, y, picture.getPixel(x, y));
    TGradientLine across = lineOf(0, 0, 70, 0, 0, 0, false);
    across.antialias = false;
    TGradientGeometry geometry;
    ASSERT_TRUE(geometry.set(across));
    EXPECT_TRUE(drawGradientImage32(picture, nullptr, TRect(0, 0, 70, 20), 0, 0, across, table));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 70; ++x) {
            uint32_t want = before.getPixel(x, y);
            // Blends into want, which therefore starts as the saved pixel. The table's alpha grows
            // along the line, from 0 at x = 0 to 252 at x = 69 (69 / 70 x 65535 = 64598, shifted
            // right by 8).
            pixelBlend32Normal(want, table[size_t(gradientPosition(across, geometry, x, y))], 255);
            ASSERT_EQ(picture.getPixel(x, y), want) << x << "," << y;
        }
    EXPECT_FALSE(drawGradientImage32(image, nullptr, TRect(0, 0, 60, 10), 0, 0, line,
                                     std::vector<uint32_t>(10)));
}

} // namespace
} // namespace vemo
