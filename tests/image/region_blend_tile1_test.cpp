#include "image/region_blend_tile1.h"

#include "blend/blend_op.h"

#include <gtest/gtest.h>

using namespace vemo;

namespace {

// Coverage high (>= 128) on a diagonal band of the image, low elsewhere.
bool bandAt(int x, int y) { return ((x + y) / 5) % 2 == 0; }

CImage8 bandImage(int w, int h)
{
    CImage8 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, bandAt(x, y) ? 128 + (x % 100) : x % 128);
    return img;
}

} // namespace

// The coverage is thresholded into bits, one tile at a time, across tile
// borders and clipped at both images' edges; bits outside the placed image
// keep their state.
TEST(RegionBlendTile1, CoverageSetsAndClearsThresholdedBits)
{
    struct Row {
        int op;
        bool startSet;
        int x, y; // where the image's top-left pixel lands
    } rows[] = {
        {kBlendOr, false, 100, 50},   // spans four tiles
        {kBlendOr, false, -30, -20},  // cut at the left and top
        {kBlendOr, false, 250, 170},  // cut at the right and bottom
        {kBlendSub, true, 100, 50},
        {kBlendSub, true, -30, 170},
    };
    const CImage8 img = bandImage(90, 70);
    for (const Row& row : rows) {
        CImageTile1 dst(300, 200);
        if (row.startSet)
            dst.fill(1);
        TBlendParam8 p;
        p.op = TBlendOp(row.op);
        ASSERT_TRUE(blendImage8ToTile1PerTile(p, dst, row.x, row.y, img, 0, 0, img.width,
                                              img.height))
            << row.x;
        int wrong = 0;
        for (int y = 0; y < dst.height; ++y)
            for (int x = 0; x < dst.width; ++x) {
                const int u = x - row.x, v = y - row.y;
                const bool inside = u >= 0 && v >= 0 && u < img.width && v < img.height;
                const bool hit = inside && bandAt(u, v);
                const bool want =
                    row.op == kBlendOr ? (row.startSet || hit) : (row.startSet && !hit);
                if ((dst.getPixel(x, y) != 0) != want)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << row.x << "," << row.y;
    }
}

// A sub-rectangle of the source lands at the destination position; a
// request wholly outside changes nothing and reports it.
TEST(RegionBlendTile1, SourceRectangleAndNothingLeft)
{
    CImage8 img(40, 40);
    img.fill(0);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 30; ++x)
            img.setPixel(x, y, 255);
    CImageTile1 dst(256, 256);
    TBlendParam8 p;
    p.op = kBlendOr;
    ASSERT_TRUE(blendImage8ToTile1PerTile(p, dst, 120, 125, img, 10, 10, 20, 10));
    int set = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (dst.getPixel(x, y)) {
                ++set;
                EXPECT_TRUE(x >= 120 && x < 140 && y >= 125 && y < 135) << x << "," << y;
            }
    EXPECT_EQ(set, 200);
    // The range covers four tiles, all created.
    EXPECT_EQ(dst.presentTileCount(), 4u);

    CImageTile1 empty(256, 256);
    EXPECT_FALSE(blendImage8ToTile1PerTile(p, empty, 256, 0, img, 0, 0, 40, 40));
    EXPECT_FALSE(blendImage8ToTile1PerTile(p, empty, -40, 0, img, 0, 0, 40, 40));
    EXPECT_EQ(empty.presentTileCount(), 0u);
}

// Colour pixels: opaque dark ones set their bit, opaque light ones clear it,
// transparent ones leave it; op 7 only clears under dark pixels.
TEST(RegionBlendTile1, ColourSetsDarkAndClearsLight)
{
    CImage32 img(3, 1);
    img.setPixel(0, 0, 0xFF101010u); // dark
    img.setPixel(1, 0, 0xFFF0F0F0u); // light
    img.setPixel(2, 0, 0x20101010u); // nearly transparent
    struct Row {
        int op;
        int start;
        int want[3];
    } rows[] = {
        {kBlendNormal, 0, {1, 0, 0}},
        {kBlendNormal, 1, {1, 0, 1}},
        {kBlendSub, 1, {0, 1, 1}},
    };
    for (const Row& row : rows) {
        CImageTile1 dst(200, 10);
        dst.fill(row.start);
        TBlendParam8 p;
        p.op = TBlendOp(row.op);
        ASSERT_TRUE(blendImage32ToTile1PerTile(p, dst, 126, 4, img, 0, 0, 3, 1));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(int(dst.getPixel(126 + i, 4)), row.want[i]) << row.op << " " << i;
        EXPECT_EQ(int(dst.getPixel(125, 4)), row.start);
        EXPECT_EQ(int(dst.getPixel(129, 4)), row.start);
    }
}
