// Regions with the gaps of their outline closed, and the barrier tests
// they start from.
#include "filter/closed_region.h"

#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// A white canvas over two by two tiles with a black frame two pixels thick
// from (40, 30) to (159, 119), broken on its top side by `gap` pixels from
// x = 100 on.
CImageTile32 frameWithGap(int gap)
{
    CImageTile32 image;
    EXPECT_TRUE(image.resize(200, 150));
    image.fill(kWhite);
    for (int y = 30; y < 120; ++y)
        for (int x = 40; x < 160; ++x) {
            const bool onFrame = x < 42 || x >= 158 || y < 32 || y >= 118;
            const bool inGap = y < 32 && x >= 100 && x < 100 + gap;
            if (onFrame && !inGap)
                image.setPixel(x, y, kBlack);
        }
    return image;
}

// The gap sizes the option bars offer.
TEST(ClosedRegionTest, BreaksUpToTwiceTheGapSizeAreBridged)
{
    for (const int g : {2, 4, 8, 15}) {
        for (int gap = 1; gap <= 2 * g + 2; ++gap) {
            SCOPED_TRACE("gap size " + std::to_string(g) + ", break " + std::to_string(gap));
            const CImageTile32 image = frameWithGap(gap);
            CImageTile8 region;
            ASSERT_TRUE(closedRegionImage32(image, 100, 75, region, 1, g));
            const bool bridged = gap <= 2 * g;
            EXPECT_EQ(region.getPixel(100, 75), 255);
            EXPECT_EQ(region.getPixel(42, 32), 255) << "the region reaches the frame";
            EXPECT_EQ(region.getPixel(157, 117), 255);
            EXPECT_EQ(region.getPixel(5, 5), bridged ? 0 : 255);
            EXPECT_EQ(region.getPixel(100, 20), bridged ? 0 : 255);
            for (int x = 40; x < 160; ++x)
                ASSERT_EQ(region.getPixel(x, 118), 0) << "frame pixel " << x;
        }
    }
}

TEST(ClosedRegionTest, WithoutGapClosingOrOutsideNothingIsFound)
{
    const CImageTile32 image = frameWithGap(3);
    const struct {
        const char* what;
        int x, y, g;
    } rows[] = {
        {"gap size 0", 100, 75, 0},
        {"negative gap size", 100, 75, -2},
        {"seed left of the canvas", -1, 75, 2},
        {"seed below the canvas", 100, 150, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CImageTile8 region;
        EXPECT_FALSE(closedRegionImage32(image, row.x, row.y, region, 1, row.g));
        EXPECT_FALSE(region.hasContent());
    }
}

TEST(ClosedRegionTest, OneBitLineArtIsClosedTheSameWay)
{
    CImageTile1 art;
    ASSERT_TRUE(art.resize(200, 150));
    const CImageTile32 image = frameWithGap(3);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixel(x, y) == kBlack)
                art.setPixel(x, y, 1);
    CImageTile8 region;
    ASSERT_TRUE(closedRegionImage1(art, 100, 75, region, 2));
    EXPECT_EQ(region.getPixel(100, 75), 255);
    EXPECT_EQ(region.getPixel(5, 5), 0);
}

TEST(ClosedRegionTest, BarrierFollowsTheLikeTheSeedRule)
{
    const struct {
        const char* what;
        uint32_t seed, other;
        int tolerance;
        bool barrier;
    } colours[] = {
        {"tolerance 1 on colours is exact", 0xFF808080u, 0xFF808081u, 1, true},
        {"equal colours", 0xFF808080u, 0xFF808080u, 1, false},
        {"alpha 250 white beside opaque white at 10", kWhite, 0xFAFFFFFFu, 10, false},
        {"transparent beside opaque white at 10", kWhite, 0x00FFFFFFu, 10, true},
        {"transparent colours all alike", 0x00000000u, 0x00123456u, 1, false},
    };
    for (const auto& row : colours) {
        SCOPED_TRACE(row.what);
        for (const bool uniform : {false, true}) {
            CImageTile32 ref;
            ASSERT_TRUE(ref.resize(256, 128));
            ref.setPixel(0, 0, row.seed);
            if (uniform) {
                ref.setTileUniform(1, 0, row.other);
            } else {
                for (int y = 0; y < 128; ++y)
                    for (int x = 128; x < 256; ++x)
                        ref.setPixel(x, y, row.other);
            }
            CImageTile8 barrier;
            ASSERT_TRUE(barrier.resize(256, 128));
            markSeedMismatch32(ref, barrier, 0, 0, row.tolerance);
            EXPECT_EQ(barrier.getPixel(0, 0), 0);
            EXPECT_EQ(barrier.getPixel(200, 70), row.barrier ? 255 : 0) << "uniform " << uniform;
            EXPECT_EQ(barrier.tile(1, 0) == nullptr, uniform);
        }
    }
    const struct {
        int value, tolerance;
        bool barrier;
    } values[] = {{101, 1, false}, {99, 1, false}, {102, 1, true}, {110, 10, false}, {111, 10, true}};
    for (const auto& row : values) {
        CImageTile8 ref, barrier;
        ASSERT_TRUE(ref.resize(4, 1));
        ASSERT_TRUE(barrier.resize(4, 1));
        ref.setPixel(0, 0, 100);
        ref.setPixel(1, 0, uint8_t(row.value));
        markSeedMismatch8(ref, barrier, 0, 0, row.tolerance);
        EXPECT_EQ(barrier.getPixel(1, 0), row.barrier ? 255 : 0) << row.value << " at " << row.tolerance;
    }
    CImageTile16 mask;
    CImageTile8 barrier;
    ASSERT_TRUE(mask.resize(3, 1));
    ASSERT_TRUE(barrier.resize(3, 1));
    mask.setPixel(0, 0, 1000);
    mask.setPixel(1, 0, 1000 + 256 * 2);
    mask.setPixel(2, 0, 1000 + 256 * 2 + 1);
    markSeedMismatch16(mask, barrier, 0, 0, 2);
    EXPECT_EQ(barrier.getPixel(1, 0), 0);
    EXPECT_EQ(barrier.getPixel(2, 0), 255);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
