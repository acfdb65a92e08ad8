/*
 * Checks the 16-bit grey image in two ways. The plot members run over chosen pixel values, colours
 * and opacities and must match mix16Ref or an inline formula. Fills, pastes, averages and queries
 * then run on small images whose results can be worked out by hand. Opacity here runs from 0 to
 * 65535, not to 255.
 */
#include "image/image16.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vemo {
namespace {

// The mix of the 16-bit plot members, written from its formula.
int mix16Ref(int pixel, int v, int o)
{
    // The two end cases are needed because the shift divides by 65536 while the weights add up to
    // 65535. Without them an opaque 65535 would come out as 65535 * 65535 >> 16 = 65534.
    if (o == 0)
        return pixel;
    if (o == 65535)
        return v;
    return int((uint64_t(65535 - o) * pixel + uint64_t(o) * v) >> 16);
}

TEST(Image16, PlotMembersMatchTheirFormulas)
{
    CImage16 img(1, 1);
    const int pixels[] = {0, 1, 300, 32768, 65534, 65535};
    const int values[] = {0, 1, 255, 256, 12345, 32767, 32768, 65534, 65535};
    // Opacity goes up by 1 near both ends, where the special cases sit, and by 97 between 512 and
    // 65000 to keep the run short.
    for (int d : pixels)
        for (int v : values)
            for (int o = 0; o < 65536; o += (o < 512 || o > 65000) ? 1 : 97) {
                img.setPixel(0, 0, d);
                img.blendPixel(0, 0, v, o);
                ASSERT_EQ(img.getPixel(0, 0), mix16Ref(d, v, o)) << d << " " << v << " " << o;
                img.setPixel(0, 0, d);
                img.blendPixelKeepAlpha(0, 0, v, o);
                ASSERT_EQ(img.getPixel(0, 0), mix16Ref(d, v, o));
                img.setPixel(0, 0, d);
                img.plotMax(0, 0, v, o);
                // The scale divides by 65535, so full opacity gives v itself; the product needs 64
                // bits.
                const int n = int(uint64_t(v) * o / 65535);
                ASSERT_EQ(img.getPixel(0, 0), n >= d ? n : d);
            }
}

TEST(Image16, FillsBlitsAndQueries)
{
    CImage16 img(6, 5);
    img.fill(1000);
    ASSERT_TRUE(img.fillRect(1, 1, 3, 3, 54321)); // op 4 at full opacity writes
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(img.getPixel(x, y), (x >= 1 && x < 4 && y >= 1 && y < 4) ? 54321 : 1000);
    ASSERT_TRUE(img.fillRect(0, 0, 6, 1, 50000, 40000));
    EXPECT_EQ(img.getPixel(5, 0), mix16Ref(1000, 50000, 40000));
    EXPECT_FALSE(img.fillRect(-6, 0, 6, 1, 0));
    EXPECT_EQ(img.average2x2(1, 1), 54321);
    // The block would need column 6, which is outside, so the answer is 0 and not a partial
    // average.
    EXPECT_EQ(img.average2x2(5, 0), 0);

    CImage16 src(4, 4);
    src.fill(7);
    src.setPixel(3, 0, 65535);
    CImage16 dst(10, 10);
    dst.fill(0);
    ASSERT_TRUE(dst.paste(-2, 9, src));
    EXPECT_EQ(dst.getPixel(0, 9), 7);
    EXPECT_EQ(dst.getPixel(1, 9), 65535);
    EXPECT_EQ(dst.getPixel(2, 9), 0);
    EXPECT_FALSE(dst.paste(10, 0, src));

    int v = 0;
    src.fill(3);
    EXPECT_TRUE(src.isUniform(v));
    EXPECT_EQ(v, 3);
    EXPECT_FALSE(src.isAll(-1));
    src.setPixel(0, 3, 4);
    EXPECT_TRUE(src.hasDistinctCorners());
    EXPECT_FALSE(src.isUniform());
    img.maxPixel(0, 4, 2000);
    EXPECT_EQ(img.getPixel(0, 4), 2000);
    img.minPixel(0, 4, 60000);
    EXPECT_EQ(img.getPixel(0, 4), 2000);
    img.setPixel(-1, 0, 5);
    img.blendPixel(6, 0, 5, 65535);
    EXPECT_EQ(img.getPixel(-1, 0), 0);
}

} // namespace
} // namespace vemo
