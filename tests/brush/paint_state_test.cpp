#include "brush/paint_state.h"

#include <gtest/gtest.h>

using namespace vemo;

TEST(PaintState, ForegroundTransparencyAndSwaps)
{
    CPaintState p;
    p.setForeColor(0xFF102030u);
    p.setForeColor(0x00FF0000u);
    EXPECT_TRUE(p.foreTransparent);
    EXPECT_EQ(p.drawColor(), 0u);
    EXPECT_EQ(p.foreColor(), 0xFF102030u);
    p.setForeColor(0x80112233u);
    EXPECT_FALSE(p.foreTransparent);
    EXPECT_EQ(p.foreColor(), 0xFF112233u);
    p.setBackColor(0x00445566u);
    EXPECT_EQ(p.backColor(), 0xFF445566u);
    p.swapColors();
    p.swapColors();
    EXPECT_EQ(p.foreColor(), 0xFF112233u);
    EXPECT_EQ(p.backColor(), 0xFF445566u);
    p.resetColors();
    EXPECT_EQ(p.foreColor(), 0xFF000000u);
    EXPECT_EQ(p.backColor(), 0xFFFFFFFFu);
}

TEST(PaintState, InkValuesOfTheColours)
{
    CPaintState p;
    p.setForeColor(0xFF646464u);
    EXPECT_EQ(p.foreColorContrast() & 0xFFu, 1u);
    EXPECT_EQ(p.foreColorInverted() & 0xFFu, 155u);
    p.setForeColor(0xFFC8C8C8u);
    EXPECT_EQ(p.foreColorContrast() & 0xFFu, 0u);
    EXPECT_EQ(p.backColorInverted() & 0xFFu, 0u);
}

TEST(PaintState, LeakSizesAndProfileDescriptions)
{
    EXPECT_EQ(countForIndex(0), 2);
    EXPECT_EQ(countForIndex(1), 4);
    EXPECT_EQ(countForIndex(4), 15);
    EXPECT_EQ(countForIndex(5), 2);
    TColorProfileSettings s;
    s.rgbDescriptions = {"fourteen chars", "ten chars!"};
    s.cmykDescriptions = {"a much longer description"};
    s.truncateDescriptions(10);
    EXPECT_EQ(s.rgbDescriptions[0], "fourteen c...");
    EXPECT_EQ(s.rgbDescriptions[1], "ten chars!");
    EXPECT_EQ(s.cmykDescriptions[0], "a much lon...");
    s.clear();
    EXPECT_TRUE(s.rgbDescriptions.empty());
}
