// Thick rectangle outlines: nested one-pixel rings, each inset by one pixel,
// nothing for no count, and never past the rectangle however many rings.
#include "image/ui_paint.h"

#include "image/image32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vemo;

// Which pixels one outline set, row by row ('#' or '.'), on a plain image
// and at (120 + x, y) across two tiles of a tile image, which must agree.
std::string singleOutline(int x, int y, int w, int h)
{
    CImage32 image;
    EXPECT_TRUE(image.resize(8, 8));
    image.fill(0);
    drawRectOutline(image, x, y, w, h, 0xFF000000u, 255);
    CImageTile32 tiles(300, 8);
    drawRectOutline(tiles, 120 + x, y, w, h, 0xFF000000u, 255);
    std::string out;
    for (int py = 0; py < 8; ++py) {
        for (int px = 0; px < 8; ++px) {
            out += image.getPixel(px, py) >> 24 ? '#' : '.';
            EXPECT_EQ(tiles.getPixel(120 + px, py), image.getPixel(px, py)) << px << "," << py;
        }
        out += '\n';
    }
    return out;
}

TEST(UiPaintOutline, OneRingAndTheSmallestOne)
{
    EXPECT_EQ(singleOutline(0, 0, 5, 4), "#####...\n"
                                         "#...#...\n"
                                         "#...#...\n"
                                         "#####...\n"
                                         "........\n"
                                         "........\n"
                                         "........\n"
                                         "........\n");
    // A width and height of 1 still give a 2 by 2 square.
    EXPECT_EQ(singleOutline(2, 1, 1, 1), "........\n"
                                         "..##....\n"
                                         "..##....\n"
                                         "........\n"
                                         "........\n"
                                         "........\n"
                                         "........\n"
                                         "........\n");
}

// Which pixels the outline set, row by row ('#' or '.').
std::string outlinePicture(int x, int y, int w, int h, int count)
{
    CImage32 image;
    EXPECT_TRUE(image.resize(12, 12));
    image.fill(0);
    drawRectOutlineThick(image, x, y, w, h, 0xFF000000u, 255, count);
    std::string out;
    for (int py = 0; py < 12; ++py) {
        for (int px = 0; px < 12; ++px)
            out += image.getPixel(px, py) >> 24 ? '#' : '.';
        out += '\n';
    }
    return out;
}

TEST(UiPaintOutline, RingsNestByOnePixelAndStayInsideTheRectangle)
{
    // Three rings of a 10 by 10 square: (0, 0, 10, 10), (1, 1, 8, 8), (2, 2, 6, 6).
    const std::string three = outlinePicture(0, 0, 10, 10, 3);
    EXPECT_EQ(three.substr(0, 13), "##########..\n");
    EXPECT_EQ(three.substr(13 * 2, 13), "##########..\n"); // the third ring's top
    EXPECT_EQ(three.substr(13 * 3, 13), "###....###..\n");
    EXPECT_EQ(three.substr(13 * 6, 13), "###....###..\n");
    EXPECT_EQ(three.substr(13 * 7, 13), "##########..\n");
    EXPECT_EQ(three.substr(13 * 10, 13), "............\n");
    EXPECT_EQ(outlinePicture(0, 0, 10, 10, 0), outlinePicture(0, 0, 0, 0, -1));
    EXPECT_EQ(outlinePicture(0, 0, 10, 10, 0).find('#'), std::string::npos);
    // Far more rings than fit fill the 6 by 4 rectangle and go no further.
    const std::string many = outlinePicture(1, 1, 6, 4, 50);
    EXPECT_EQ(many.substr(13, 13), ".######.....\n");
    EXPECT_EQ(many.substr(13 * 4, 13), ".######.....\n");
    EXPECT_EQ(many.substr(13 * 5, 13), "............\n");
}

} // namespace
