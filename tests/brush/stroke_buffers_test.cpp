#include "brush/stroke_buffers.h"

#include <gtest/gtest.h>

using namespace vemo;

TEST(StrokeBuffers, ResizeKeepsAPendingDisplacement)
{
    CStrokeBuffers b;
    EXPECT_EQ(b.memoryUsage(), 0u);
    ASSERT_TRUE(b.resize(300, 200));
    EXPECT_EQ(b.coverage16[1].width, 300);
    EXPECT_EQ(b.displacementSpare.height, 200);
    EXPECT_EQ(b.blur8.width, 0); // sized to the layer, not the document
    b.coverage8.setPixel(1, 1, 9);
    b.displacement64.setPixel(1, 1, 77);
    ASSERT_TRUE(b.resize(300, 200));
    EXPECT_EQ(b.coverage8.getPixel(1, 1), 0);
    EXPECT_EQ(b.displacement64.getPixel(1, 1), 77u);
    ASSERT_TRUE(b.resize(301, 200));
    EXPECT_EQ(b.displacement64.getPixel(1, 1), 0u);
    ASSERT_TRUE(b.resizeTwo(50, 40));
    EXPECT_EQ(b.blur32.height, 40);
}

TEST(StrokeBuffers, ClearByFlagsAndMemory)
{
    CStrokeBuffers b;
    ASSERT_TRUE(b.resize(256, 256));
    ASSERT_TRUE(b.resizeTwo(256, 256));
    b.coverage8.setPixel(0, 0, 1);
    EXPECT_EQ(b.memoryUsage(), 16384u);
    b.color64[2].setPixel(0, 0, 1);
    EXPECT_EQ(b.memoryUsage(), 147456u);
    b.edgeOuter.setPixel(0, 0, 1);
    b.displacement64.setPixel(0, 0, 1);
    b.blur32.setPixel(0, 0, 1);
    b.scratch16.setPixel(200, 200, 1);
    b.clear(false, false);
    EXPECT_FALSE(b.coverage8.hasContent());
    EXPECT_FALSE(b.color64[2].hasContent());
    EXPECT_FALSE(b.scratch16.hasContent());
    EXPECT_TRUE(b.edgeOuter.hasContent());
    EXPECT_TRUE(b.displacement64.hasContent());
    b.clear(true, true);
    EXPECT_FALSE(b.edgeOuter.hasContent());
    EXPECT_FALSE(b.displacement64.hasContent());
    EXPECT_TRUE(b.blur32.hasContent());
    EXPECT_EQ(strokeBufferBytes(b), 65536u);
    b.clearLast();
    EXPECT_EQ(b.memoryUsage(), 0u);
    b.edgeInner.setPixel(5, 5, 1);
    b.releaseMarks();
    EXPECT_FALSE(b.edgeInner.hasContent());
}
