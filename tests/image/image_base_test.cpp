#include "image/image1.h"
#include "image/image16.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/image_base.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace vemo {
namespace {

TEST(ImageBufferSize, PitchAndPow2FollowTheGeometry)
{
    struct Case {
        int w, h;
        double bpp;
        int pitch;
        bool pow2;
    };
    const Case cases[] = {
        {128, 64, 4.0, 512, true}, {128, 96, 4.0, 512, false}, {1, 1, 1.0, 1, true},
        {9, 3, 0.125, 2, false},   {8, 8, 0.125, 1, true},     {7, 2, 8.0, 56, false},
        {3, 5, 2.0, 6, false},
    };
    for (const Case& c : cases) {
        CImage8 probe; // any concrete image: setSize is the base's
        probe.setSize(c.w, c.h, c.bpp);
        EXPECT_EQ(probe.pitch, c.pitch) << c.w << "x" << c.h << " bpp " << c.bpp;
        EXPECT_EQ(probe.pow2, c.pow2) << c.w << "x" << c.h;
    }
}

TEST(ImageBufferSize, RefusesSizesThatCannotBeRepresented)
{
    size_t pitch = 0, bytes = 0;
    EXPECT_TRUE(imageBufferSize(kMaxImageSide, kMaxImageSide, 8.0, pitch, bytes));
    EXPECT_EQ(pitch, size_t(kMaxImageSide) * 8);
    EXPECT_EQ(bytes, size_t(kMaxImageSide) * kMaxImageSide * 8); // beyond 32 bits: size_t
    EXPECT_FALSE(imageBufferSize(kMaxImageSide + 1, 1, 1.0, pitch, bytes));
    EXPECT_FALSE(imageBufferSize(1, INT_MAX, 1.0, pitch, bytes));
    EXPECT_FALSE(imageBufferSize(0, 5, 1.0, pitch, bytes));
    EXPECT_FALSE(imageBufferSize(-3, 5, 1.0, pitch, bytes));
    EXPECT_FALSE(imageBufferSize(5, 5, 3.0, pitch, bytes));
    EXPECT_TRUE(imageBufferSize(9, 2, 0.125, pitch, bytes));
    EXPECT_EQ(bytes, 4u);
}

TEST(ImageBase, IntersectsRectLeavesItsArgumentsAlone)
{
    CImage8 img(10, 10);
    EXPECT_TRUE(img.intersectsRect(-3, 2, 5, 20));
    EXPECT_FALSE(img.intersectsRect(10, 0, 5, 5));
    EXPECT_FALSE(img.intersectsRect(0, 0, 0, 5));
    EXPECT_FALSE(img.intersectsRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX));
}

// The same allocation contract for every plain image class.
template <class T>
class ImageAllocation : public ::testing::Test {};
using PlainImages = ::testing::Types<CImage1, CImage8, CImage16, CImage64>;
TYPED_TEST_SUITE(ImageAllocation, PlainImages);

template <class T>
uint64_t px(const T& img, int x, int y)
{
    return uint64_t(img.getPixel(x, y));
}

template <class T>
const void* fallbackOf(const T& img)
{
    return &img.fallback;
}

TYPED_TEST(ImageAllocation, SizesBelowOneAllocateOneByOne)
{
    TypeParam img;
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, 1);
    EXPECT_TRUE(img.resize(0, -5));
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, 1);
    EXPECT_NE(static_cast<const void*>(img.data), fallbackOf(img));
}

TYPED_TEST(ImageAllocation, ResizeToTheSameSizeKeepsThePixels)
{
    TypeParam img(12, 3);
    img.setPixel(11, 2, 1);
    const void* before = img.data;
    EXPECT_TRUE(img.resize(12, 3));
    EXPECT_EQ(static_cast<const void*>(img.data), before);
    EXPECT_EQ(px(img, 11, 2), 1u);
}

TYPED_TEST(ImageAllocation, FailedAllocationFallsBackToTheInlineCell)
{
    TypeParam img(4, 4);
    {
        CImageAllocFailScope failAll(0);
        EXPECT_FALSE(img.resize(40, 30));
    }
    EXPECT_TRUE(imageAllocFailed()); // stays set from now on
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, 1);
    EXPECT_EQ(static_cast<const void*>(img.data), fallbackOf(img));
    EXPECT_EQ(px(img, 0, 0), 0u);
    img.setPixel(0, 0, 1);
    EXPECT_EQ(px(img, 0, 0), 1u);
    EXPECT_EQ(px(img, 1, 0), 0u);
    // A 1 by 1 request keeps the inline storage; another size allocates again.
    EXPECT_TRUE(img.resize(1, 1));
    EXPECT_EQ(static_cast<const void*>(img.data), fallbackOf(img));
    EXPECT_TRUE(img.resize(5, 6));
    EXPECT_NE(static_cast<const void*>(img.data), fallbackOf(img));
    // The destructor of a fallback image frees nothing (the sanitizer build
    // would report a bad free).
    {
        CImageAllocFailScope failAll(0);
        TypeParam failed(100, 100);
        EXPECT_EQ(failed.width, 1);
        EXPECT_EQ(static_cast<const void*>(failed.data), fallbackOf(failed));
    }
}

TYPED_TEST(ImageAllocation, CopyAfterFailedAllocationPastesTheTopLeftPixel)
{
    TypeParam source(8, 8);
    source.fill(0);
    source.setPixel(0, 0, 1);
    TypeParam copy;
    {
        CImageAllocFailScope failAll(0);
        EXPECT_TRUE(copy.copyFrom(source));
    }
    EXPECT_EQ(copy.width, 1);
    EXPECT_EQ(px(copy, 0, 0), 1u);
}

TYPED_TEST(ImageAllocation, UnrepresentableSizesFailWithoutTryingToAllocate)
{
    static std::vector<size_t> requests;
    requests.clear();
    CImageAllocFailScope record([](size_t n) {
        requests.push_back(n);
        return false;
    });
    TypeParam img(3, 3);
    requests.clear();
    const std::pair<int, int> sizes[] = {{INT_MAX, INT_MAX}, {kMaxImageSide + 1, 1}, {1, INT_MAX}};
    for (auto [w, h] : sizes) {
        EXPECT_FALSE(img.resize(w, h)) << w << "x" << h;
        EXPECT_EQ(img.width, 1);
        EXPECT_EQ(img.height, 1);
        img.setPixel(0, 0, 1); // the fallback cell is writable
    }
    EXPECT_TRUE(requests.empty());
}

TEST(ImageAllocation, LargeRequestsWithinAvailableMemorySucceed)
{
    // Above the size from which the memory probe runs, well below what any
    // test machine has free.
    if (imageMemoryCap() < (size_t(512) << 20))
        GTEST_SKIP() << "less than 512 MiB available";
    CImage8 big(8192, 8200);
    EXPECT_EQ(big.width, 8192);
    EXPECT_EQ(big.height, 8200);
    big.setPixel(8191, 8199, 7);
    EXPECT_EQ(big.getPixel(8191, 8199), 7);
}

TEST(ImageAllocation, RequestsBeyondAvailableMemoryAreRefused)
{
    // 2^17 x 2^17 x 8 bytes = 128 GiB: Linux would overcommit it, so the
    // refusal must come from the memory probe, not from malloc.
    const size_t bytes = size_t(kMaxImageSide) * kMaxImageSide * 8;
    if (imageMemoryCap() >= bytes)
        GTEST_SKIP() << "this machine reports more free memory than the probe size";
    CImage64 img(2, 2);
    EXPECT_FALSE(img.resize(kMaxImageSide, kMaxImageSide));
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, 1);
    EXPECT_EQ(imageMalloc(bytes), nullptr);
}

TEST(ImageAllocation, HookSeesTheBufferSizeAndTheCountdownFailsLaterCalls)
{
    static size_t seen = 0;
    {
        CImageAllocFailScope record([](size_t n) {
            seen = n;
            return false;
        });
        CImage16 img(10, 3);
        EXPECT_EQ(seen, 60u);
        CImage1 bits(9, 5);
        EXPECT_EQ(seen, 10u);
    }
    {
        CImageAllocFailScope afterOne(1);
        CImage8 first(6, 6);
        CImage8 second(6, 6);
        EXPECT_EQ(first.width, 6);
        EXPECT_EQ(second.width, 1);
    }
    CImage8 afterScope(6, 6);
    EXPECT_EQ(afterScope.width, 6);
}

TYPED_TEST(ImageAllocation, ReleasedImageHasNoPixelsUntilResized)
{
    TypeParam img(5, 5);
    img.releaseBuffer();
    EXPECT_EQ(img.data, nullptr);
    EXPECT_EQ(px(img, 0, 0), 0u);
    img.setPixel(0, 0, 1); // ignored, no crash
    EXPECT_TRUE(img.resize(0, 0));
    EXPECT_EQ(img.width, 1);
    EXPECT_NE(img.data, nullptr);
}

TYPED_TEST(ImageAllocation, CoordinatesOutsideReadZeroAndWriteNothing)
{
    TypeParam img(4, 3);
    img.fill(0);
    const int xs[] = {-1, 4, INT_MIN, INT_MAX};
    for (int x : xs) {
        img.setPixel(x, 0, 1);
        img.setPixel(0, x, 1);
        EXPECT_EQ(px(img, x, 1), 0u);
        EXPECT_EQ(px(img, 1, x), 0u);
    }
    EXPECT_TRUE(img.isAll(0));
}

} // namespace
} // namespace vemo
