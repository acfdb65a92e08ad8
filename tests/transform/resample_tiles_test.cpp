// Image Size's bilinear resampling of tile images reads its source rows once
// per destination row instead of sampling pixel by pixel: every destination
// pixel must still be the bilinear sampler's value at its position, on
// every depth, across tile edges, absent tiles, the last row and column,
// and translucent, transparent and opaque neighbours alike.
#include "transform/resample_tiles.h"

#include "transform/bilinear_rows.h"
#include "transform/resample.h"
#include "transform/samplers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {
namespace resample_tiles_test {
namespace {

constexpr int kW = 300, kH = 200; // three by two tiles, the last ones partly used

// Alpha varies by block: opaque, a shared translucent alpha, mixed alphas
// and transparent pixels with colour left in them.
uint32_t alphaAt(int x, int y)
{
    switch ((x / 37 + y / 29) % 4) {
    case 0: return 255;
    case 1: return 128;
    case 2: return uint32_t((x * 13 + y * 7) % 256);
    default: return 0;
    }
}

uint32_t colour32(int x, int y)
{
    return alphaAt(x, y) << 24 | uint32_t((x * 5 + y) & 255) << 16
           | uint32_t((y * 3) & 255) << 8 | uint32_t((x ^ y) & 255);
}
uint64_t colour64(int x, int y)
{
    const uint64_t a = alphaAt(x, y) * 257u;
    return a << 48 | uint64_t((x * 211 + y) & 0xFFFF) << 32
           | uint64_t((y * 397) & 0xFFFF) << 16 | uint64_t((x * y) & 0xFFFF);
}
uint16_t grey16(int x, int y) { return uint16_t(x * 173 + y * 331); }
uint8_t grey8(int x, int y) { return uint8_t(x * 3 + y * 7); }

bool sample(const CImageTile32& s, int64_t x, int64_t y, uint32_t& o) { return sampleBilinearTile32(s, x, y, o); }
bool sample(const CImageTile64& s, int64_t x, int64_t y, uint64_t& o) { return sampleBilinearTile64(s, x, y, o); }
bool sample(const CImageTile16& s, int64_t x, int64_t y, uint16_t& o) { return sampleBilinearTile16(s, x, y, o); }
bool sample(const CImageTile8& s, int64_t x, int64_t y, uint8_t& o) { return sampleBilinearTile8(s, x, y, o); }

// The grid's compaction after the resample clears the colour of transparent
// colour pixels, as it always did.
void clean(uint32_t& p) { CImage32::cleanTransparentPixel(p); }
void clean(uint64_t& p) { CImage64::cleanTransparentPixel(p); }
void clean(uint16_t&) {}
void clean(uint8_t&) {}

// The pattern, with tile (1, 0) absent under a fill value the sampler gives
// back for four equal neighbours, and one tile of a single colour.
template <class Grid, class F>
Grid source(F pattern, typename Grid::Pixel fill)
{
    Grid g(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            g.setPixel(x, y, pattern(x, y));
    g.setTileUniform(1, 0, fill);
    for (int y = 128; y < 200; ++y)
        for (int x = 0; x < 128; ++x)
            g.setPixel(x, y, pattern(5, 5));
    return g;
}

template <class Grid>
std::string firstDifference(const Grid& src, int w, int h)
{
    Grid dst(w, h);
    if (!resampleTiles(dst, src, kResampleBilinear, nullptr))
        return "refused";
    int x = 0, y = 0, cw = w, ch = h, kind = kResampleBilinear;
    int64_t stepX = 0, stepY = 0;
    if (!scaledCopySteps(src.width, src.height, w, h, x, y, cw, ch, kind, stepX, stepY))
        return "no steps";
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            typename Grid::Pixel want = 0;
            const int64_t sx = int64_t(px) * stepX, sy = int64_t(py) * stepY;
            if (!sample(src, sx, sy, want))
                want = src.getPixel(int(sx >> 16), int(sy >> 16));
            clean(want);
            if (dst.getPixel(px, py) != want)
                return std::to_string(px) + "," + std::to_string(py) + " of " + std::to_string(w)
                       + "x" + std::to_string(h);
        }
    return "";
}

TEST(ResampleTiles, BilinearIsTheSamplerAtEveryPixel)
{
    const CImageTile32 s32 = source<CImageTile32>(colour32, 0x80402010u);
    const CImageTile64 s64 = source<CImageTile64>(colour64, 0x8000123456789ABCull);
    const CImageTile16 s16 = source<CImageTile16>(grey16, 0x1234);
    const CImageTile8 s8 = source<CImageTile8>(grey8, 77);
    const struct {
        int w, h;
    } sizes[] = {{450, 310}, {190, 130}, {301, 7}, {1, 50}, {299, 199}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        EXPECT_EQ(firstDifference(s32, size.w, size.h), "");
        EXPECT_EQ(firstDifference(s64, size.w, size.h), "");
        EXPECT_EQ(firstDifference(s16, size.w, size.h), "");
        EXPECT_EQ(firstDifference(s8, size.w, size.h), "");
    }
}

// The vector row against the scalar one on every fraction down and a row of
// every neighbour kind across.
TEST(ResampleTiles, VectorRowGivesTheScalarRowsBits)
{
    std::vector<uint32_t> upper(130), lower(130);
    for (int i = 0; i < 130; ++i) {
        upper[size_t(i)] = colour32(i * 7, i % 5 == 0 ? 0 : 3);
        lower[size_t(i)] = i % 9 == 0 ? upper[size_t(i)] : colour32(i * 5 + 40, 60);
    }
    int32_t k[127];
    uint32_t fx[127];
    for (int i = 0; i < 127; ++i) {
        k[i] = i * 128 / 127;
        fx[i] = uint32_t(i * 37 % 256);
    }
    for (uint32_t fy = 0; fy < 256; fy += 15) {
        uint32_t want[127], got[127];
        bilinearRow32Scalar(upper.data(), lower.data(), k, fx, fy, 127, want);
        bilinearRow32(upper.data(), lower.data(), k, fx, fy, 127, got);
        for (int i = 0; i < 127; ++i)
            ASSERT_EQ(got[i], want[i]) << "pixel " << i << " fy " << fy;
    }
}

} // namespace
} // namespace resample_tiles_test
} // namespace vemo
