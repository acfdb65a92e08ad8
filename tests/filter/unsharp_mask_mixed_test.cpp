// The 32-bit unsharp mask that sharpens inside the blur's column pass,
// against the blurred copy of the whole layer mixed in afterwards, tile by
// tile, with the same skipping of missing tiles.
#include "filter/unsharp_mask.h"

#include "core/parallel_for.h"
#include "filter/gauss_blur.h"
#include "filter_test_util.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// The layer sharpened from a blurred copy: every tile of the scope's tile
// range that exists or has a fill value other than 0, pixel by pixel.
CImageTile32 fromBlurredCopy(const TFilterScope& scope, const CImageTile32& layer, double radius, int amount)
{
    CImageTile32 out(layer);
    CImageTile32 blurred(layer);
    EXPECT_TRUE(gaussBlurTile32(scope, blurred, radius));
    int firstCol = 0, firstRow = 0, colCount = 0, rowCount = 0;
    filterTileRange(scope.workRect, firstCol, firstRow, colCount, rowCount);
    for (int row = std::max(0, firstRow); row < std::min(out.rows, firstRow + rowCount); ++row)
        for (int col = std::max(0, firstCol); col < std::min(out.cols, firstCol + colCount); ++col) {
            if (!out.tile(col, row) && out.fillValue(col, row) == 0)
                continue;
            for (int y = row * 128; y < std::min(out.height, row * 128 + 128); ++y)
                for (int x = col * 128; x < std::min(out.width, col * 128 + 128); ++x) {
                    const uint32_t u = out.getPixel(x, y), b = blurred.getPixel(x, y);
                    if (u == b)
                        continue;
                    uint32_t v = u & 0xFF000000u;
                    for (int sh = 0; sh < 24; sh += 8)
                        v |= uint32_t(unsharpChannel(int((u >> sh) & 255u), int((b >> sh) & 255u), amount, 255))
                             << sh;
                    out.setPixel(x, y, v);
                }
        }
    return out;
}

} // namespace

TEST(UnsharpMaskMixed, SharpensAsTheBlurredCopyDoes)
{
    // 300 by 270 with edge tiles cut short: random pixels over the top,
    // missing tiles below, of fill 0 on the left and a grey on the right.
    CImageTile32 layer(300, 270);
    filter_test::fillRandom(layer, TRect(0, 0, 300, 256), 21);
    for (int y = 0; y < 256; y += 7)
        for (int x = 0; x < 300; x += 5)
            layer.setPixel(x, y, 0); // clear pixels among them
    for (int row = 0; row < layer.rows; ++row)
        for (int col = 0; col < layer.cols; ++col)
            if (!layer.tile(col, row) && col >= 1)
                layer.setFillValue(col, row, 0xFF707070u);
    struct Case {
        double radius;
        int amount;
        TRect work;
    };
    const Case cases[] = {
        {5.0, 100, TRect(0, 0, 300, 270)},     // the whole layer
        {0.6, 300, TRect(0, 0, 300, 270)},     // a one-tap kernel
        {8.9, -80, TRect(0, 0, 300, 270)},     // the widest kernel, pulling towards the blur
        {2.5, 150, TRect(100, 230, 90, 40)},   // across tile edges, into the filled tiles
        {3.0, 100, TRect(-20, 250, 400, 100)}, // off the layer, the bottom rows only
    };
    for (const Case& c : cases) {
        TFilterScope scope;
        scope.setupWhole(layer, nullptr);
        scope.workRect = c.work;
        const CImageTile32 want = fromBlurredCopy(scope, layer, c.radius, c.amount);
        for (const int threads : {0, 1, 8}) {
            setMultiThreadEnabled(threads != 0);
            setThreadCount(threads);
            CImageTile32 im(layer);
            ASSERT_TRUE(unsharpMaskTile32(scope, im, c.radius, c.amount));
            EXPECT_EQ(filter_test::firstDifference(im, want), "")
                << "radius " << c.radius << " work " << c.work.x << "," << c.work.y << " threads " << threads;
            // Missing tiles of fill 0 stay missing, as the copy leaves them.
            EXPECT_EQ(im.tile(0, 2), nullptr);
        }
    }
    setThreadCount(0);
    setMultiThreadEnabled(true);
}

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
