// The busy indicator's pulse: empty at the start of a pulse, a half-faded
// circle of a quarter of the width's radius halfway, the same every 800 ms.
#include "commands/loading_pattern.h"

#include "image/image32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace vemo;

namespace {

uint32_t at(const CImage32& image, int x, int y) { return *image.pixelPtrConst(x, y); }

bool allClear(const CImage32& image)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (at(image, x, y) != 0)
                return false;
    return true;
}

} // namespace

TEST(LoadingPattern, PulsesFromTheMiddleEvery800Ms)
{
    CImage32 image;
    ASSERT_TRUE(image.resize(100, 100));
    image.fill(0xFF123456u);
    drawLoadingPattern(image, 0);
    EXPECT_TRUE(allClear(image));

    drawLoadingPattern(image, 400);
    const uint32_t middle = at(image, 50, 50);
    // Half opacity (b = 127), a colour halfway between white and grey.
    EXPECT_NEAR(double(middle >> 24), 127.0, 2.0);
    const int red = int((middle >> 16) & 0xFF);
    EXPECT_NEAR(red, (0xFF + 0x60) / 2, 3);
    EXPECT_EQ(red, int((middle >> 8) & 0xFF));
    // Radius 0.24 of the width: inside at 22 from the middle, outside at 26.
    EXPECT_NE(at(image, 50 + 22, 50), 0u);
    EXPECT_EQ(at(image, 50 + 26, 50), 0u);
    EXPECT_EQ(at(image, 0, 0), 0u);

    CImage32 later;
    ASSERT_TRUE(later.resize(100, 100));
    drawLoadingPattern(later, 1200);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(at(later, x, y), at(image, x, y)) << x << "," << y;
    drawLoadingPattern(later, 800);
    EXPECT_TRUE(allClear(later));

    const QImage frame = loadingPatternImage(40, 400);
    EXPECT_EQ(frame.size(), QSize(40, 40));
    EXPECT_TRUE(loadingPatternImage(0, 400).isNull());
}
