// Pixel-for-pixel comparison of two images in a test.
#pragma once

#include <gtest/gtest.h>

namespace vemo {
namespace test {

// Whether two images of one kind (anything with width, height and
// getPixel) hold the same pixels; a failure names the two sizes or the
// first pixel that differs.
template <class Image>
::testing::AssertionResult samePixels(const Image& a, const Image& b)
{
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure() << "size " << a.width << "x" << a.height << " vs "
                                             << b.width << "x" << b.height;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

} // namespace test
} // namespace vemo
