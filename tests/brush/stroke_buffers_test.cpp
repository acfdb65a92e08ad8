#include "brush/stroke_buffers.h"

#include "brush/stroke_engine.h"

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

// The binding of one segment: one depth at a time, and binding anew drops
// everything of the previous binding.
TEST(StrokeTarget, BindingReplacesThePreviousOne)
{
    CStrokeEngine engine;
    CStrokeBuffers set;
    EXPECT_EQ(engine.targetMode(), int(kTargetNone));
    EXPECT_EQ(engine.targetWidth(), 1);
    EXPECT_EQ(engine.targetHeight(), 1);

    CImageTile64 layer64(300, 200), backup64(300, 200);
    CImageTile8 selection(300, 200);
    engine.setTarget64(nullptr, &layer64, &backup64, &selection, &set);
    EXPECT_EQ(engine.targetMode(), int(kTarget64));
    EXPECT_EQ(engine.targetWidth(), 300);
    EXPECT_EQ(engine.targetHeight(), 200);
    EXPECT_EQ(engine.target().backup64, &backup64);
    EXPECT_EQ(engine.selectionMask(), &selection);
    EXPECT_EQ(engine.buffers(), &set);

    CImageTile8 layer8(64, 32);
    engine.setTarget8(nullptr, &layer8, nullptr, nullptr, &set);
    EXPECT_EQ(engine.targetMode(), int(kTarget8));
    EXPECT_EQ(engine.targetWidth(), 64);
    EXPECT_EQ(engine.target().target64, nullptr);
    EXPECT_EQ(engine.target().backup64, nullptr);
    EXPECT_EQ(engine.selectionMask(), nullptr);

    engine.bindBuffers(kTarget32, &set);
    EXPECT_EQ(engine.targetMode(), int(kTarget32));
    EXPECT_EQ(engine.target().target8, nullptr);
    EXPECT_EQ(engine.targetWidth(), 1); // a mode without its grid
}

namespace {

// A 300 by 300 document with a 64-bit layer at offset (10, 20), the
// engine's progress grids sized as the renderers size them.
uint64_t pixel64(int x, int y)
{
    return (uint64_t(0xFFFF) << 48) | (uint64_t(x) << 16) | uint64_t(y);
}

// The 32-to-64-bit copy of the region blends: each channel moved to the
// high byte.
uint64_t widenByShift(uint32_t c)
{
    return (uint64_t(c >> 24) << 56) | (uint64_t((c >> 16) & 0xFF) << 40)
           | (uint64_t((c >> 8) & 0xFF) << 24) | (uint64_t(c & 0xFF) << 8);
}

struct TSnapshotFixture {
    CStrokeEngine engine;
    CStrokeBuffers set;
    CImageTile64 layer64{300, 300};
    CImageTile32 layer32{300, 300};
    CImageTile8 layer8{300, 300};

    TSnapshotFixture()
    {
        EXPECT_TRUE(set.resize(300, 300));
        engine.setLayerOffset(10, 20);
        (void)engine.snapshotProgress().resize(300, 300, 128, true);
        for (int i = 0; i < 3; ++i)
            (void)engine.snapshotProgressAt(i).resize(300, 300, 128, true);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x) {
                layer64.setPixel(x, y, pixel64(x, y));
                layer32.setPixel(x, y, 0xFF000000u | uint32_t(x << 8) | uint32_t(y & 0xFF));
                layer8.setPixel(x, y, uint8_t(x + y));
            }
    }
};

} // namespace

// A snapshot copies each cell once per stroke, from layer pixel
// (x - ox, y - oy) to buffer pixel (x, y).
TEST(StrokeTarget, SnapshotCopiesNewCellsOnce)
{
    TSnapshotFixture f;
    f.engine.setTarget64(nullptr, &f.layer64, nullptr, nullptr, &f.set);
    f.engine.snapshotTarget64(TRect(130, 140, 10, 10)); // cell (1, 1)
    EXPECT_EQ(f.set.color64[0].getPixel(150, 150), f.layer64.getPixel(140, 130));
    EXPECT_EQ(f.set.color64[0].getPixel(128, 128), f.layer64.getPixel(118, 108));
    EXPECT_EQ(f.set.color64[0].getPixel(100, 100), 0u); // cell (0, 0) untouched

    // The layer changes under the stroke; the copied cell keeps the pixels
    // it had, the cell copied now takes the new ones.
    f.layer64.setPixel(140, 130, 7);
    f.layer64.setPixel(90, 80, 9);
    f.engine.snapshotTarget64(TRect(100, 100, 50, 50)); // cells (0, 0) to (1, 1)
    EXPECT_EQ(f.set.color64[0].getPixel(150, 150), pixel64(140, 130));
    EXPECT_EQ(f.set.color64[0].getPixel(100, 100), 9u);
    EXPECT_EQ(f.set.color64[1].getPixel(100, 100), 0u);

    // Each indexed snapshot has its own progress and buffer.
    f.engine.snapshotTarget64At(2, TRect(100, 100, 1, 1));
    EXPECT_EQ(f.set.color64[2].getPixel(100, 100), 9u);
    f.engine.snapshotTarget64At(5, TRect(100, 100, 1, 1)); // no such buffer: nothing
}

TEST(StrokeTarget, SnapshotWidensShallowTargets)
{
    TSnapshotFixture f;
    f.engine.setTarget(nullptr, &f.layer32, nullptr, nullptr, &f.set);
    f.engine.snapshotTarget32(TRect(50, 60, 4, 4));
    EXPECT_EQ(f.set.color64[0].getPixel(60, 70), widenByShift(f.layer32.getPixel(50, 50)));
    f.engine.snapshotTarget32At(1, TRect(200, 200, 4, 4));
    EXPECT_EQ(f.set.color64[1].getPixel(210, 230), widenByShift(f.layer32.getPixel(200, 210)));

    f.engine.setTarget8(nullptr, &f.layer8, nullptr, nullptr, &f.set);
    (void)f.engine.snapshotProgress().resize(300, 300, 128, true);
    f.engine.snapshotTarget8To16(TRect(10, 20, 100, 100));
    for (int x : {12, 40, 127}) {
        const int v = f.layer8.getPixel(x - 10, 30 - 20);
        EXPECT_EQ(f.set.coverage16[0].getPixel(x, 30), v == 255 ? 65535 : v << 8) << x;
    }
    // Cells outside the layer read 0.
    EXPECT_EQ(f.set.coverage16[0].getPixel(5, 5), 0);

    // Without a target of the snapshot's depth nothing is copied or marked.
    CStrokeEngine bare;
    (void)bare.snapshotProgress().resize(300, 300, 128, true);
    bare.setTarget8(nullptr, nullptr, nullptr, nullptr, &f.set);
    bare.snapshotTarget64(TRect(0, 0, 10, 10));
    EXPECT_TRUE(bare.snapshotProgress().isClean());
}
