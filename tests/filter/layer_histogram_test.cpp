#include "filter/layer_histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace vemo {
namespace {

uint64_t total(const THistogram& h) { return std::accumulate(h, h + 256, uint64_t(0)); }

TEST(LayerHistogram, CountsByTheAlphaRule)
{
    // A transparent layer: nothing counted.
    CImageTile32 empty(300, 200);
    THistogram c{}, r{}, g{}, b{};
    histogramLumaTile32(c, empty);
    histogramRgbTile32(r, g, b, empty);
    EXPECT_EQ(total(c) + total(r) + total(g) + total(b), 0u);

    // One opaque red pixel.
    CImageTile32 one(64, 64);
    one.setPixel(5, 5, 0xFFFF0000u);
    one.setPixel(6, 5, 0x00FFFFFFu); // transparent: not counted
    THistogram c1{}, r1{}, g1{}, b1{};
    histogramLumaTile32(c1, one);
    histogramRgbTile32(r1, g1, b1, one);
    EXPECT_EQ(c1[255], 1u);
    EXPECT_EQ(c1[0], 2u);
    EXPECT_EQ(total(c1), 3u);
    EXPECT_EQ(r1[255], 1u);
    EXPECT_EQ(g1[0], 1u);
    EXPECT_EQ(b1[0], 1u);

    // The smallest 64-bit alpha counts; channels by their high byte.
    CImageTile64 wide(10, 10);
    wide.setPixel(1, 1, 0x000101FF00000000ull);
    THistogram r2{}, g2{}, b2{};
    histogramRgbTile64(r2, g2, b2, wide);
    EXPECT_EQ(r2[1], 1u);
    EXPECT_EQ(total(r2), 1u);

    // An 8-bit layer of one uniform tile: the whole tile counts.
    CImageTile8 grey(100, 100);
    grey.fill(40);
    THistogram c3{};
    histogramTile8(c3, grey);
    EXPECT_EQ(c3[40], 16384u);
}

TEST(LayerHistogram, PlotsScaleToTheLargestBinAndShadeOutsideTheRange)
{
    THistogram h{};
    h[10] = 100;
    h[200] = 50;
    CImage32 plot(512, 100);
    drawHistogram(h, plot, 1.0, 0xFF000000u, 0xFFFFFFFFu, 0, 255);
    // Bin 10 fills columns 20 and 21 to the top; bin 200 half of them.
    EXPECT_EQ(plot.getPixel(20, 0), 0xFF000000u);
    EXPECT_EQ(plot.getPixel(21, 0), 0xFF000000u);
    EXPECT_EQ(plot.getPixel(22, 0), 0xFFFFFFFFu);
    EXPECT_EQ(plot.getPixel(400, 99), 0xFF000000u);
    EXPECT_EQ(plot.getPixel(400, 30), 0xFFFFFFFFu);
    EXPECT_EQ(plot.getPixel(300, 99), 0xFF000000u) << "an empty bin still marks the bottom row";
    // Low 128: the left half shaded, the right half not.
    CImage32 shaded(512, 100);
    drawHistogram(h, shaded, 1.0, 0xFF000000u, 0xFFFFFFFFu, 128, 255);
    EXPECT_NE(shaded.getPixel(100, 50), 0xFFFFFFFFu);
    EXPECT_EQ(shaded.getPixel(300, 50), 0xFFFFFFFFu);
    // All zero: the background and the shading only.
    THistogram none{};
    CImage32 blank(128, 20);
    drawHistogramRgb(none, none, none, blank, 1.0, 0, 255);
    for (int x = 0; x < 128; ++x)
        ASSERT_EQ(blank.getPixel(x, 19), 0xFF404040u);
    // Overlapping channels add up.
    THistogram red{}, green{};
    red[0] = 10;
    green[0] = 10;
    CImage32 rgb(256, 10);
    drawHistogramRgb(red, green, none, rgb, 1.0, 0, 255);
    const uint32_t p = rgb.getPixel(0, 9);
    EXPECT_GT((p >> 16) & 0xFF, 0x40u);
    EXPECT_GT((p >> 8) & 0xFF, 0x40u);
    EXPECT_EQ(p & 0xFF, 0x40u);
}

} // namespace
} // namespace vemo
