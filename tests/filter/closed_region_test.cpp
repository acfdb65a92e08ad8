// Regions with the gaps of their outline closed, and the barrier tests
// they start from.
#include "filter/closed_region.h"
#include "filter_test_util.h"

#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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
    // A function that returns a value cannot hold ASSERT_TRUE, which leaves by a plain return;
    // EXPECT_TRUE notes the failure and goes on.
    EXPECT_TRUE(image.resize(200, 150));
    image.fill(kWhite);
    for (int y = 30; y < 120; ++y)
        for (int x = 40; x < 160; ++x) {
            const bool onFrame = x < 42 || x >= 158 || y < 32 || y >= 118;
            // The gap goes through both rows of the top side, 30 and 31; cutting one would leave
            // the frame closed.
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
        // For g = 2 the breaks run from 1 to 6: 1..4 are bridged, 5 and 6 let the region out. For
        // g = 15 the breaks from 29 pixels on also cross the tile edge at x = 128.
        for (int gap = 1; gap <= 2 * g + 2; ++gap) {
            SCOPED_TRACE("gap size " + std::to_string(g) + ", break " + std::to_string(gap));
            const CImageTile32 image = frameWithGap(gap);
            CImageTile8 region;
            ASSERT_TRUE(closedRegionImage32(image, 100, 75, region, 1, g));
            const bool bridged = gap <= 2 * g;
            EXPECT_EQ(region.getPixel(100, 75), 255);
            // (42, 32) and (157, 117) are the frame's inner corners. A fill kept g pixels away
            // from the barrier would stop short of them, so the region has to be widened back to
            // the line.
            EXPECT_EQ(region.getPixel(42, 32), 255) << "the region reaches the frame";
            EXPECT_EQ(region.getPixel(157, 117), 255);
            EXPECT_EQ(region.getPixel(5, 5), bridged ? 0 : 255);
            EXPECT_EQ(region.getPixel(100, 20), bridged ? 0 : 255);
            // The bottom side is line, so it stays out of the region even when the fill leaks and
            // comes to lie on both sides of it.
            for (int x = 40; x < 160; ++x)
                ASSERT_EQ(region.getPixel(x, 118), 0) << "frame pixel " << x;
        }
    }
}

TEST(ClosedRegionTest, WithoutGapClosingOrOutsideNothingIsFound)
{
    const CImageTile32 image = frameWithGap(3);
    // The first two rows fail by gap size at a good seed, the last two by a seed one step off the
    // canvas, since rows run from 0 to 149. A refused call returns false and leaves the region
    // without content.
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
    // The 1-bit form takes no tolerance, as a pixel either equals the seed or does not. A break of
    // 3 is within 2 * 2 and is bridged.
    ASSERT_TRUE(closedRegionImage1(art, 100, 75, region, 2));
    EXPECT_EQ(region.getPixel(100, 75), 255);
    EXPECT_EQ(region.getPixel(5, 5), 0);
}

TEST(ClosedRegionTest, BarrierFollowsTheLikeTheSeedRule)
{
    const struct {
        const char* what;
        uint32_t seed, other;
        // Tolerance works unlike the 8-bit case below: on colours 1 asks for equality, so blue
        // 0x80 against 0x81 is a barrier. At 10, alpha 250 beside 255 differs by 5 and passes, and
        // 0 beside 255 does not.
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
        // The neighbour tile is stored once pixel by pixel and once as a uniform tile; the marks
        // must not depend on the storage.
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
            // A uniform reference tile must yield a barrier tile without its own pixels, whose
            // value still reads as 255 or 0; a tile with pixels yields one with pixels, even if
            // none is marked.
            EXPECT_EQ(barrier.tile(1, 0) == nullptr, uniform);
        }
    }
    const struct {
        // The seed value is 100. Here a difference up to the tolerance passes, so 101 and 99 are
        // alike at 1, and 102 is a barrier.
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
    // A 16-bit mask scales the tolerance by 256: 2 allows 512, so 1512 passes and 1513 is a
    // barrier.
    mask.setPixel(1, 0, 1000 + 256 * 2);
    mask.setPixel(2, 0, 1000 + 256 * 2 + 1);
    markSeedMismatch16(mask, barrier, 0, 0, 2);
    EXPECT_EQ(barrier.getPixel(1, 0), 0);
    EXPECT_EQ(barrier.getPixel(2, 0), 255);
}

// ---- The search near the seed against the whole picture at once

// Black bars two pixels thick on a white canvas.
struct TBar {
    int x0, y0, x1, y1; // the bar's rectangle, end excluded
};

// The bars drawn on white; `openings` are then cut out of them again.
CImageTile32 drawing(int w, int h, const std::vector<TBar>& bars, const std::vector<TBar>& openings)
{
    CImageTile32 image;
    EXPECT_TRUE(image.resize(w, h));
    image.fill(kWhite);
    auto paint = [&image](const TBar& b, uint32_t colour) {
        // Clipped to the canvas, so a rectangle may reach past its edges.
        for (int y = std::max(b.y0, 0); y < std::min(b.y1, image.height); ++y)
            for (int x = std::max(b.x0, 0); x < std::min(b.x1, image.width); ++x)
                image.setPixel(x, y, colour);
    };
    // Bars first, then openings: an opening painted earlier would be covered again by its bar.
    for (const TBar& b : bars)
        paint(b, kBlack);
    for (const TBar& b : openings)
        paint(b, kWhite);
    return image;
}

// A frame two pixels thick around [x0, x1) x [y0, y1).
std::vector<TBar> frame(int x0, int y0, int x1, int y1)
{
    // The four bars overlap at the corners, which does no harm as they share one colour; x1 and y1
    // are the first column and row outside.
    return {{x0, y0, x1, y0 + 2}, {x0, y1 - 2, x1, y1}, {x0, y0, x0 + 2, y1}, {x1 - 2, y0, x1, y1}};
}

std::vector<TBar> joined(std::vector<TBar> a, const std::vector<TBar>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Ten by ten tiles (some rows and columns of the second size partial), the
// seed's first window being the five by five tiles around its own. Each
// row's region comes near a side of that window, or leaves it, in its own
// way.
TEST(ClosedRegionTest, SearchNearTheSeedFindsWhatTheWholePictureGives)
{
    const struct {
        const char* what;
        int w, h;
        // The seed at 500 lies in tile 3 (384..511), so the first window spans tiles 1 to 5,
        // pixels 128..767. A frame ending at 766 stops two columns short of its side; the break
        // 766..769 lies across it. The openings are sized against 2g: 4 is bridged at gap size 2
        // and 5 is not, 31 is too wide at 15 and 30 just fits.
        std::vector<TBar> bars, openings;
        int x, y, g;
        bool limited;
        // Left, top, width and height, read when limited is set: (-100, 200, 5000, 320) covers
        // rows 200..519 and runs past both sides of the canvas, so it has to be clipped.
        TRect limit;
    } rows[] = {
        {"a closed frame well inside the first window", 1280, 1280, frame(300, 300, 700, 700), {},
         500, 500, 2, false, {}},
        {"two closed frames side by side, a tile apart", 1280, 1280,
         joined(frame(440, 440, 560, 560), frame(330, 440, 420, 560)), {}, 500, 500, 2, false, {}},
        {"a break of exactly 2g is bridged", 1280, 1280, frame(300, 300, 700, 700),
         {{500, 300, 504, 302}}, 500, 500, 2, false, {}},
        {"a break of 2g + 1 lets the region out over the whole canvas", 1280, 1280,
         frame(300, 300, 700, 700), {{500, 300, 505, 302}}, 500, 500, 2, false, {}},
        {"the same at gap size 15", 1280, 1280, frame(300, 300, 700, 700),
         {{500, 698, 531, 700}}, 500, 500, 15, false, {}},
        {"a frame up to the first window's right side", 1280, 1280, frame(300, 300, 766, 700),
         {{764, 400, 766, 403}}, 500, 500, 2, false, {}},
        {"a break right at the first window's right side", 1280, 1280, frame(300, 300, 900, 700),
         {{766, 300, 770, 302}}, 500, 500, 2, false, {}},
        {"a break just past the first window's bottom", 1280, 1280, frame(300, 300, 700, 900),
         {{300, 770, 302, 800}}, 500, 500, 15, false, {}},
        {"a slot of the closing leads from the frame far to the right", 1280, 1280,
         joined(frame(300, 300, 700, 700), {{698, 500, 1200, 502}, {698, 505, 1200, 507}}),
         {{698, 502, 700, 505}}, 500, 500, 2, false, {}},
        {"a corner cell against the canvas edges", 1280, 1280,
         {{100, 0, 102, 400}, {0, 100, 400, 102}}, {{100, 50, 102, 53}}, 20, 20, 2, false, {}},
        {"partial tiles at the right and bottom", 1250, 1190,
         {{1000, 900, 1002, 1190}, {1000, 900, 1250, 902}}, {{1100, 900, 1103, 902}}, 1200, 1100,
         2, false, {}},
        {"a limit rectangle that holds a leaking region", 1280, 1280, frame(300, 300, 700, 700),
         {{500, 300, 510, 302}}, 500, 500, 2, true, TRect(250, 250, 500, 500)},
        {"a limit rectangle reaching outside the canvas", 1280, 1280, frame(300, 300, 700, 700),
         {{500, 300, 510, 302}}, 500, 500, 4, true, TRect(-100, 200, 5000, 320)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const CImageTile32 image = drawing(row.w, row.h, row.bars, row.openings);
        const TRect* limit = row.limited ? &row.limit : nullptr;
        CImageTile8 barrier, expected;
        ASSERT_TRUE(barrier.resize(row.w, row.h));
        ASSERT_TRUE(expected.resize(row.w, row.h));
        markSeedMismatch32(image, barrier, row.x, row.y, 1);
        // The whole-picture search is the reference; the window search must match it pixel for
        // pixel and in its result.
        const bool found = closed_region_detail::floodFillClosingGapsWhole(row.x, row.y, limit,
                                                                           barrier, expected, row.g);
        EXPECT_TRUE(found);
        EXPECT_EQ(expected.getPixel(row.x, row.y), 255);

        CImageTile8 fromBarrier;
        // Marked afresh, so that the second search starts from the same barrier whatever the first
        // one left in it.
        ASSERT_TRUE(barrier.resize(row.w, row.h));
        ASSERT_TRUE(fromBarrier.resize(row.w, row.h));
        markSeedMismatch32(image, barrier, row.x, row.y, 1);
        EXPECT_EQ(floodFillClosingGaps(row.x, row.y, limit, barrier, fromBarrier, row.g), found);
        EXPECT_EQ(filter_test::firstDifference(fromBarrier, expected), "") << "from a barrier";
        EXPECT_FALSE(barrier.hasContent()) << "the barrier is cleared";
        // closedRegionImage32 takes no limit rectangle, so only rows without one can be compared
        // with it.
        if (!limit) {
            CImageTile8 direct;
            EXPECT_EQ(closedRegionImage32(image, row.x, row.y, direct, 1, row.g), found);
            EXPECT_EQ(filter_test::firstDifference(direct, expected), "") << "from the picture";
        }
    }
}

TEST(ClosedRegionTest, OneBitSearchNearTheSeedFindsWhatTheWholePictureGives)
{
    const CImageTile32 image =
        drawing(1280, 1280, joined(frame(300, 300, 766, 700), {{698, 500, 1200, 502}}),
                {{764, 400, 766, 404}, {500, 698, 505, 700}});
    CImageTile1 art;
    ASSERT_TRUE(art.resize(1280, 1280));
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 1280; ++x)
            if (image.getPixel(x, y) == kBlack)
                art.setPixel(x, y, 1);
    // The breaks are 4 pixels high on the right side and 5 wide at the bottom. Gap size 1 bridges
    // up to 2 and leaks through both, 2 closes the first alone, and 3, good for 6, closes both.
    for (const int g : {1, 2, 3}) {
        SCOPED_TRACE("gap size " + std::to_string(g));
        CImageTile8 barrier, expected, region;
        ASSERT_TRUE(barrier.resize(1280, 1280));
        ASSERT_TRUE(expected.resize(1280, 1280));
        markSeedMismatch1(art, barrier, 500, 500);
        ASSERT_TRUE(closed_region_detail::floodFillClosingGapsWhole(500, 500, nullptr, barrier,
                                                                    expected, g));
        ASSERT_TRUE(closedRegionImage1(art, 500, 500, region, g));
        EXPECT_EQ(filter_test::firstDifference(region, expected), "");
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
