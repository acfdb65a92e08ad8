#include "blend/span_cov8.h"

#include "blend/div255.h"
#include "image/image8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace vemo;

// mix8 as written: floor(((255 - a) * d + a * v) / 255).
int mix8Ref(int d, int v, int a)
{
    return ((255 - a) * d + a * v) / 255;
}

int referenceCov8To8(int op, int d, int s, int v, int o)
{
    switch (op) {
    case 2:
        return d | s;
    case 4:
    case 27:
        if (s == 0)
            return d;
        if (s == 255 && o == 255)
            return v;
        return mix8Ref(d, v, o == 255 ? s : s * o / 255);
    case 56:
        return std::max(d, mix8Ref(d, s, o));
    default:
        return s; // op 0 and every op not present: copy
    }
}

TEST(SpanCov8To8, EveryPresentOpAgainstThePerPixelFormula)
{
    std::mt19937 rng(1);
    for (int op : {0, 2, 4, 27, 56, 1, 99, -3}) {
        for (int o : {255, 254, 128, 1, 0}) {
            TBlendParam8 param;
            param.op = op;
            param.opacity = uint8_t(o);
            param.color = uint8_t(rng());
            const auto fn = spanOpCov8To8(param);
            // Every destination value against every coverage, run at an odd
            // offset so the guard pixels show a stray write.
            for (int d = 0; d < 256; d += 5) {
                std::vector<uint8_t> src(260);
                for (int i = 0; i < 256; ++i)
                    src[size_t(i) + 1] = uint8_t(i);
                std::vector<uint8_t> dst(260, uint8_t(d));
                runSpanCov8To8(param, fn, src.data(), 1, dst.data(), 2, 256);
                ASSERT_EQ(dst[0], d);
                ASSERT_EQ(dst[1], d);
                for (int s = 0; s < 256; ++s)
                    ASSERT_EQ(dst[size_t(s) + 2], referenceCov8To8(op, d, s, param.color, o))
                        << "op " << op << " o " << o << " d " << d << " s " << s;
                ASSERT_EQ(dst[258], d);
                const uint8_t dv = uint8_t(d);
                const uint8_t sv = uint8_t(rng());
                EXPECT_EQ(blendPixelCov8To8(param, &dv, &sv),
                          referenceCov8To8(op, d, sv, param.color, o));
            }
        }
    }
}

// Ops 4 and 27 shape the coverage by the texture, read with wrap-around at
// the span's destination position plus the texture offset.
TEST(SpanCov8To8, TextureShapesTheCoverageOfTheMix)
{
    CImage8 texture(4, 2);
    const int texels[2][4] = {{0, 64, 128, 255}, {255, 200, 100, 10}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            texture.setPixel(x, y, texels[y][x]);
    auto texel = [&](int x, int y) { return texels[((y % 2) + 2) % 2][((x % 4) + 4) % 4]; };
    struct Case {
        int mode, strength;
    };
    const Case cases[] = {{0, 255}, {0, 100}, {0, 0}, {1, 255}, {1, 90},
                          {2, 255}, {2, 60},  {2, 0}, {7, 255}};
    for (const Case& k : cases) {
        for (int o : {255, 150}) {
            TBlendParam8 param;
            param.op = 27;
            param.color = 250;
            param.opacity = uint8_t(o);
            param.texture = &texture;
            param.textureMode = k.mode;
            param.textureStrength = k.strength;
            param.textureOffsetX = 2;
            param.textureOffsetY = -3;
            param.x = -5;
            param.y = 7;
            const uint8_t src[6] = {255, 200, 0, 128, 255, 30};
            uint8_t dst[6] = {10, 20, 30, 40, 50, 60};
            const uint8_t before[6] = {10, 20, 30, 40, 50, 60};
            blendSpanCov8To8(param, src, 0, dst, 0, 6);
            for (int i = 0; i < 6; ++i) {
                int want = before[i];
                int c = src[i];
                if (c != 0) {
                    const int t = texel(param.x + i + 2, param.y - 3);
                    const int kk = k.strength;
                    if (k.mode == 0)
                        c = ((255 - kk) * c + kk * (t * c / 255)) / 255;
                    else if (k.mode == 1) {
                        const int inv = kk == 255 ? 255 - t : (255 - t) * kk / 255;
                        c = inv < c ? c - inv : 0;
                    } else if (k.mode == 2) {
                        c = kk == 255 ? t * c / 255 : kk * (t * c / 255) / 255;
                    }
                    if (c == 255 && o == 255)
                        want = 250;
                    else
                        want = mix8Ref(before[i], 250, o == 255 ? c : c * o / 255);
                }
                EXPECT_EQ(dst[i], want)
                    << "mode " << k.mode << " strength " << k.strength << " o " << o << " at " << i;
            }
        }
    }
}

TEST(SpanCov8To8, WrappersIgnoreNullRowsAndEmptyCounts)
{
    TBlendParam8 param;
    uint8_t src[4] = {1, 2, 3, 4};
    uint8_t dst[4] = {9, 9, 9, 9};
    blendSpanCov8To8(param, nullptr, 0, dst, 0, 4);
    blendSpanCov8To8(param, src, 0, nullptr, 0, 4);
    blendSpanCov8To8(param, src, 0, dst, 0, 0);
    blendSpanCov8To8(param, src, 0, dst, 0, -1);
    runSpanCov8To8(param, spanOpCov8To8(param), src, 0, dst, 0, -7);
    fillSpan8(param, nullptr, 0, 4);
    fillSpan8(param, dst, 0, -2);
    fillSpanAA8(param, nullptr, 4, 0.0, 3.0);
    for (uint8_t v : dst)
        EXPECT_EQ(v, 9);
    // Source and destination x are separate; a negative one counts back.
    blendSpanCov8To8(param, src + 2, -1, dst + 1, 1, 2);
    EXPECT_EQ(dst[2], 2);
    EXPECT_EQ(dst[3], 3);
    EXPECT_EQ(dst[1], 9);
}

TEST(FillSpan8, OpsWriteMixOrRaise)
{
    for (int op : {0, 4, 27, 56, 3, 70}) {
        for (int o : {255, 100, 0}) {
            TBlendParam8 param;
            param.op = op;
            param.opacity = uint8_t(o);
            param.color = 180;
            std::vector<uint8_t> row(256);
            for (int i = 0; i < 256; ++i)
                row[size_t(i)] = uint8_t(i);
            fillSpan8(param, row.data(), 10, 200);
            for (int i = 0; i < 256; ++i) {
                int want = i;
                if (i >= 10 && i < 210) {
                    if (op == 4 || op == 27)
                        want = o == 255 ? 180 : mix8Ref(i, 180, o);
                    else if (op == 56)
                        want = std::max(i, o == 255 ? 180 : 180 * o / 255);
                    else
                        want = 180;
                }
                ASSERT_EQ(row[size_t(i)], want) << "op " << op << " o " << o << " at " << i;
            }
        }
    }
}

// The end pixels of an antialiased span are weighted by the part they cover;
// with the colour 255 over 0 the written byte is the weight itself.
TEST(FillSpanAA8, EndWeightsFromTheCoveredFractions)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x0, x1;
        int width;
        std::vector<int> weights; // per pixel of an 8-pixel row
    };
    const std::vector<Case> cases = {
        {2.0, 5.0, 8, {0, 0, 255, 255, 255, 0, 0, 0}},
        {5.0, 2.0, 8, {0, 0, 255, 255, 255, 0, 0, 0}}, // either order
        {2.25, 2.75, 8, {0, 0, 127, 0, 0, 0, 0, 0}},   // inside one pixel
        {-3.0, 1.5, 8, {255, 127, 0, 0, 0, 0, 0, 0}},  // off the left end
        {1.5, 2.25, 8, {0, 128, 63, 0, 0, 0, 0, 0}},
        {6.5, 20.0, 8, {0, 0, 0, 0, 0, 0, 128, 255}}, // off the right end
        {-0.5, 0.5, 8, {127, 0, 0, 0, 0, 0, 0, 0}},   // clamped start, one pixel
        {0.0, 8.0, 8, {255, 255, 255, 255, 255, 255, 255, 255}},
        {-1e30, 1e30, 8, {255, 255, 255, 255, 255, 255, 255, 255}},
        {-2.0, -0.5, 8, {0, 0, 0, 0, 0, 0, 0, 0}},
        {8.0, 9.0, 8, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1.0, 3.0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {nan, 3.0, 8, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1.0, 6.0, 4, {0, 255, 255, 255, 0, 0, 0, 0}}, // the width, not the buffer
    };
    for (const Case& k : cases) {
        for (int o : {255, 128}) {
            TBlendParam8 param;
            param.op = 99; // not consulted
            param.opacity = uint8_t(o);
            param.color = 255;
            std::vector<uint8_t> row(8, 0);
            fillSpanAA8(param, row.data(), k.width, k.x0, k.x1);
            for (int i = 0; i < 8; ++i) {
                const int w = k.weights[size_t(i)];
                const int want = o == 255 ? w : w * o / 255;
                EXPECT_EQ(row[size_t(i)], want)
                    << k.x0 << ".." << k.x1 << " o " << o << " pixel " << i;
            }
        }
    }
}

TEST(FillSpanAA8, MixesTowardTheColour)
{
    TBlendParam8 param;
    param.color = 40;
    param.opacity = 200;
    std::vector<uint8_t> row(4, 240);
    fillSpanAA8(param, row.data(), 4, 0.5, 2.5);
    EXPECT_EQ(row[0], mix8Ref(240, 40, (255 - 127) * 200 / 255));
    EXPECT_EQ(row[1], mix8Ref(240, 40, 200));
    EXPECT_EQ(row[2], mix8Ref(240, 40, 127 * 200 / 255));
    EXPECT_EQ(row[3], 240);
}

} // namespace
