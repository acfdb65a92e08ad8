#include "image/mipmap.h"

#include "blend/pixel_average.h"
#include "core/parallel_for.h"
#include "image/clip.h"
#include "image/mip_chain.h"
#include "image/tile_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using vemo::CImage1;
using vemo::CImage16;
using vemo::CImage32;
using vemo::CImage64;
using vemo::CImage8;
using vemo::CImageTile;
using vemo::CMipmap;
using vemo::TRect;

constexpr uint64_t px64(uint32_t b, uint32_t g, uint32_t r, uint32_t a)
{
    return CImage64::makeColor(b, g, r, a);
}

// ---- Per pixel class: random pixels and the value a pixel stands for (a
// transparent colour pixel is the same as 0 once compacted).

template <class T>
struct TPix;

template <>
struct TPix<CImage1> {
    using P = uint8_t;
    static P random(std::mt19937& g) { return P(g() & 1); }
    static P clean(P v) { return v; }
};
template <>
struct TPix<CImage8> {
    using P = uint8_t;
    static P random(std::mt19937& g)
    {
        const uint32_t k = g() % 8;
        return k == 0 ? 0 : (k == 1 ? 255 : P(g()));
    }
    static P clean(P v) { return v; }
};
template <>
struct TPix<CImage16> {
    using P = uint16_t;
    static P random(std::mt19937& g)
    {
        const uint32_t k = g() % 8;
        return k == 0 ? 0 : (k == 1 ? 65535 : P(g()));
    }
    static P clean(P v) { return v; }
};
template <>
struct TPix<CImage32> {
    using P = uint32_t;
    static P random(std::mt19937& g)
    {
        const uint32_t k = g() % 6;
        const uint32_t rgb = g() & 0x00FFFFFFu;
        const uint32_t a = k == 0 ? 0 : (k <= 2 ? 255 : (k == 3 ? 0x80 : g() & 0xFF));
        return rgb | (a << 24);
    }
    static P clean(P v) { return (v >> 24) ? v : 0; }
};
template <>
struct TPix<CImage64> {
    using P = uint64_t;
    static P random(std::mt19937& g)
    {
        const uint32_t k = g() % 6;
        const uint32_t a = k == 0 ? 0 : (k <= 2 ? 65535 : (k == 3 ? 1 + g() % 3 : g() & 0xFFFF));
        return px64(g() & 0xFFFF, g() & 0xFFFF, g() & 0xFFFF, a);
    }
    static P clean(P v) { return (v >> 48) ? v : 0; }
};

// Every pixel of every tile of every level of a and b, also beyond the level
// sizes (where the cell updates write and the next level reads).
template <class T>
testing::AssertionResult sameTiles(const CMipmap<T>& a, const CMipmap<T>& b)
{
    using Pix = TPix<typename CMipmap<T>::TLevelImage>;
    for (unsigned k = 1; k <= 10; ++k) {
        const auto* la = a.level(k);
        const auto* lb = b.level(k);
        if (!la || !lb || la->cols != lb->cols || la->rows != lb->rows)
            return testing::AssertionFailure() << "level " << k << " grids differ";
        for (int r = 0; r < la->rows; ++r)
            for (int c = 0; c < la->cols; ++c) {
                const auto* ta = la->tile(c, r);
                const auto* tb = lb->tile(c, r);
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x) {
                        const auto va = Pix::clean(ta ? ta->getPixel(x, y) : la->fillValue(c, r));
                        const auto vb = Pix::clean(tb ? tb->getPixel(x, y) : lb->fillValue(c, r));
                        if (va != vb)
                            return testing::AssertionFailure()
                                   << "level " << k << " pixel (" << c * 128 + x << ", "
                                   << r * 128 + y << "): " << std::hex << uint64_t(va)
                                   << " != " << uint64_t(vb);
                    }
            }
    }
    return testing::AssertionSuccess();
}

// Every level of a and b, pixel by pixel inside the level sizes.
template <class T>
testing::AssertionResult sameLevels(const CMipmap<T>& a, const CMipmap<T>& b)
{
    using Pix = TPix<typename CMipmap<T>::TLevelImage>;
    for (unsigned k = 1; k <= 10; ++k) {
        const auto* la = a.level(k);
        const auto* lb = b.level(k);
        if (!la || !lb)
            return testing::AssertionFailure() << "level " << k << " missing";
        if (la->width != lb->width || la->height != lb->height)
            return testing::AssertionFailure() << "level " << k << " sizes differ";
        for (int y = 0; y < la->height; ++y)
            for (int x = 0; x < la->width; ++x) {
                const auto va = Pix::clean(la->getPixel(x, y));
                const auto vb = Pix::clean(lb->getPixel(x, y));
                if (va != vb)
                    return testing::AssertionFailure()
                           << "level " << k << " pixel (" << x << ", " << y << "): " << std::hex
                           << uint64_t(va) << " != " << uint64_t(vb);
            }
    }
    return testing::AssertionSuccess();
}

// Fills a base with a bit of everything: absent tiles with zero and other
// fill values, uniform tiles, noisy tiles (also beyond the image's edge,
// inside its last tiles, which reductions read as they stand).
template <class T>
void randomBase(CImageTile<T, 128>& base, std::mt19937& g)
{
    using Pix = TPix<T>;
    for (int row = 0; row < base.rows; ++row)
        for (int col = 0; col < base.cols; ++col) {
            const uint32_t k = g() % 10;
            if (k < 4) {
                base.releaseTile(col, row);
            } else if (k < 5) {
                base.setTileUniform(col, row, Pix::random(g));
            } else if (k < 6) {
                base.setTileUniform(col, row, Pix::random(g));
                ASSERT_NE(base.getOrCreateTile(col, row), nullptr);
            } else {
                base.setTileUniform(col, row, Pix::random(g));
                T* t = base.getOrCreateTile(col, row);
                ASSERT_NE(t, nullptr);
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x)
                        if (g() % 3 != 0)
                            t->setPixel(x, y, Pix::random(g));
            }
        }
}

// One random change of the base; returns the rectangle it touched.
template <class T>
TRect randomEdit(CImageTile<T, 128>& base, std::mt19937& g, int step)
{
    using Pix = TPix<T>;
    const int W = base.width, H = base.height;
    switch (step % 5) {
    case 0: { // a large rectangle of one value: many cells on level 0
        const int w = int(g() % 600) + 1, h = int(g() % 600) + 1;
        const TRect r(int(g() % W) - 50, int(g() % H) - 50, w, h);
        const auto v = Pix::random(g);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                base.setPixel(x, y, v);
        return r;
    }
    case 1: { // scattered pixels in a small rectangle
        const TRect r(int(g() % W), int(g() % H), int(g() % 40) + 1, int(g() % 40) + 1);
        for (int n = 0; n < 60; ++n)
            base.setPixel(r.x + int(g() % r.width), r.y + int(g() % r.height), Pix::random(g));
        return r;
    }
    case 2: { // one pixel, often near a cell edge
        const int x = (g() % 2) ? int(g() % W) : std::min(W - 1, 127 + 128 * int(g() % 8));
        const int y = int(g() % H);
        base.setPixel(x, y, Pix::random(g));
        return TRect(x, y, 1, 1);
    }
    case 3: { // a whole tile made uniform or released
        // Only tiles inside the image: a tile operation on an edge tile also
        // changes the pixels beyond the image's edge, which no dirty
        // rectangle reports, and the pixel-by-pixel updates (unlike a
        // rebuild) rightly never look at them.
        const int col = int(g() % base.cols), row = int(g() % base.rows);
        const TRect r(col * 128, row * 128, 128, 128);
        const auto v = Pix::random(g);
        if (r.right() > W || r.bottom() > H) {
            for (int y = r.y; y < std::min(r.bottom(), H); ++y)
                for (int x = r.x; x < std::min(r.right(), W); ++x)
                    base.setPixel(x, y, v);
        } else if (g() % 2) {
            base.releaseTile(col, row);
        } else {
            base.setTileUniform(col, row, v);
        }
        return r;
    }
    default: { // compaction changes no value that reductions see
        const TRect r(int(g() % W), int(g() % H), 300, 300);
        base.compactRect(r);
        TRect cells = r;
        cells.toCells(128);
        return TRect(cells.x * 128, cells.y * 128, (cells.width + 1) * 128, (cells.height + 1) * 128);
    }
    }
}

class Mipmap : public ::testing::Test {
protected:
    void SetUp() override
    {
        vemo::setThreadCount(0);
        vemo::setMultiThreadEnabled(true);
    }
    void TearDown() override
    {
        vemo::setThreadCount(0);
        vemo::setMultiThreadEnabled(true);
    }
};

// ---- Structure

TEST_F(Mipmap, LevelSizesComeFromTheBase)
{
    struct TCase {
        int side;
        int sizes[10];
    };
    const TCase cases[] = {
        {1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {129, {64, 32, 16, 8, 4, 2, 2, 1, 1, 1}},
        {1000, {500, 250, 126, 62, 32, 16, 8, 4, 2, 1}},
    };
    for (const TCase& c : cases) {
        CImageTile<CImage32, 128> base(c.side, 3);
        vemo::CMipmap32 mip;
        mip.base = &base;
        ASSERT_TRUE(mip.resizeLevels());
        for (unsigned k = 1; k <= 10; ++k) {
            EXPECT_EQ(mip.level(k)->width, c.sizes[k - 1]) << c.side << " level " << k;
            EXPECT_EQ(mip.level(k)->height, k == 1 ? 2 : 1) << c.side << " level " << k;
        }
    }
}

TEST_F(Mipmap, LevelAccess)
{
    CImageTile<CImage1, 128> base1(10, 10);
    CImageTile<CImage32, 128> base32(10, 10);
    vemo::CMipmap1 mip1;
    vemo::CMipmap32 mip32;
    mip1.base = &base1;
    mip32.base = &base32;
    EXPECT_EQ(mip1.level(0), nullptr);
    EXPECT_EQ(mip32.level(0), &base32);
    EXPECT_EQ(mip32.level(1), mip32.levels[0]);
    EXPECT_EQ(mip32.level(10), mip32.levels[9]);
    EXPECT_EQ(mip32.level(11), nullptr);
    EXPECT_EQ(mip1.level(11), nullptr);
    mip32.destroyLevels();
    for (unsigned k = 1; k <= 10; ++k)
        EXPECT_EQ(mip32.level(k), nullptr);
    mip32.update(); // levels gone: nothing to do
    mip32.rebuildFull();
    EXPECT_TRUE(mip32.rebuild());
}

TEST_F(Mipmap, WithoutBaseNothingChanges)
{
    vemo::CMipmap8 mip;
    EXPECT_FALSE(mip.resizeLevels());
    EXPECT_FALSE(mip.rebuild());
    mip.update();
    mip.updateRect(0, 0, 100, 100);
    mip.updateCells(0, 0, 100, 100);
    mip.updatePixels(0, 0, 100, 100);
    mip.rebuildFull();
    mip.releaseLevelTiles();
    for (unsigned k = 1; k <= 10; ++k) {
        ASSERT_NE(mip.level(k), nullptr);
        EXPECT_EQ(mip.level(k)->width, 0);
        EXPECT_EQ(mip.level(k)->tileCount, 0u);
    }
    vemo::CMipmap8::reduceLevel(nullptr, mip.level(1));
    vemo::CMipmap8::reduceRect(mip.level(1), nullptr, 0, 0, 4, 4);
}

TEST_F(Mipmap, ResizeClearsAndReleaseKeepsSizes)
{
    CImageTile<CImage8, 128> base(300, 300);
    base.setTileUniform(0, 0, 200);
    vemo::CMipmap8 mip;
    mip.base = &base;
    ASSERT_TRUE(mip.resizeLevels());
    ASSERT_TRUE(mip.rebuild());
    EXPECT_EQ(mip.level(1)->getPixel(10, 10), 200);
    mip.releaseLevelTiles();
    EXPECT_EQ(mip.level(1)->width, 150);
    EXPECT_EQ(mip.level(1)->getPixel(10, 10), 0);
    mip.update();
    EXPECT_EQ(mip.level(1)->getPixel(10, 10), 200);
    ASSERT_TRUE(mip.resizeLevels());
    EXPECT_EQ(mip.level(1)->getPixel(10, 10), 0);
}

// ---- The reduction rule, through every way of building the levels

// Builds level 1 of a 256 by 256 base holding the four pixels at (0, 0) by
// rebuild, update, rebuildFull and updatePixels; each gives out[i].
constexpr int kWays = 4;
template <class T, class P>
void reduceBlockFourWays(const P (&block)[4], P out[kWays])
{
    CImageTile<T, 128> base(256, 256);
    base.setPixel(0, 0, block[0]);
    base.setPixel(1, 0, block[1]);
    base.setPixel(0, 1, block[2]);
    base.setPixel(1, 1, block[3]);
    CMipmap<T> mip;
    mip.base = &base;
    ASSERT_TRUE(mip.resizeLevels());
    ASSERT_TRUE(mip.rebuild());
    out[0] = mip.level(1)->getPixel(0, 0);
    ASSERT_TRUE(mip.resizeLevels());
    mip.update();
    out[1] = mip.level(1)->getPixel(0, 0);
    mip.rebuildFull();
    out[2] = mip.level(1)->getPixel(0, 0);
    ASSERT_TRUE(mip.resizeLevels());
    mip.updatePixels(0, 0, 2, 2);
    out[3] = mip.level(1)->getPixel(0, 0);
}

TEST_F(Mipmap, Reduce32)
{
    struct TCase {
        uint32_t block[4]; // top-left, top-right, bottom-left, bottom-right
        uint32_t expected;
    };
    const TCase cases[] = {
        {{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}, 0xFF7F7F7F},
        {{0x00000000, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF}, 0x7FFFFFFF},
        {{0x00123456, 0x00000000, 0x00FFFFFF, 0x00000000}, 0x00000000},
        {{0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030}, 0xFF102030},
        // equal alphas: the plain mean, alpha kept
        {{0x80102030, 0x80203040, 0x80304050, 0x80405060}, 0x80283848},
        // unequal: weighted by alpha, alpha S >> 2
        {{0xFF0000FF, 0x01000000, 0x00000000, 0x00000000}, 0x400000FE},
    };
    for (const TCase& c : cases) {
        uint32_t out[kWays] = {};
        reduceBlockFourWays<CImage32>(c.block, out);
        for (int i = 0; i < kWays; ++i)
            EXPECT_EQ(out[i], c.expected) << std::hex << c.block[0] << " way " << i;
    }
}

TEST_F(Mipmap, Reduce8And16ArePlainMeans)
{
    const uint8_t b8[4] = {10, 20, 30, 41};
    uint8_t o8[kWays] = {};
    reduceBlockFourWays<CImage8>(b8, o8);
    const uint16_t b16[4] = {65535, 65535, 65535, 65534};
    uint16_t o16[kWays] = {};
    reduceBlockFourWays<CImage16>(b16, o16);
    for (int i = 0; i < kWays; ++i) {
        EXPECT_EQ(o8[i], 25);
        EXPECT_EQ(o16[i], 65535 - 1); // (4 * 65535 - 1) >> 2, summed without overflow
    }
}

// Equal alphas take the plain mean of the colours, unequal ones the mean
// weighted by a >> 2 with divisor and alpha e = sum >> 2; every way of
// building the levels agrees.
TEST_F(Mipmap, Reduce64)
{
    struct TCase {
        uint64_t block[4];
        uint64_t expected;
    };
    const uint64_t odd = px64(0x1234, 0x433D, 0xFFFF, 0x7FFF);
    const TCase cases[] = {
        // four equal pixels whose alpha is no multiple of 4 stay as they are
        {{odd, odd, odd, odd}, odd},
        {{px64(9, 8, 7, 3), px64(9, 8, 7, 3), px64(9, 8, 7, 3), px64(9, 8, 7, 3)}, px64(9, 8, 7, 3)},
        {{px64(100, 0, 0, 1), px64(100, 0, 0, 1), px64(100, 0, 0, 1), px64(104, 0, 0, 1)},
         px64(101, 0, 0, 1)},
        // The weighted sums here are the largest there are (4 x 16383 x
        // 65535), which a signed 32-bit sum would overflow; divided by e =
        // 65534 they give 65532.
        {{px64(65535, 65535, 65535, 65535), px64(65535, 65535, 65535, 65535),
          px64(65535, 65535, 65535, 65535), px64(65535, 65535, 65535, 65532)},
         px64(65532, 65532, 65532, 65534)},
        {{px64(9, 9, 9, 1), px64(9, 9, 9, 2), 0, 0}, 0}, // e = 3 >> 2 = 0
        {{px64(400, 0, 0, 8), px64(0, 0, 0, 4), 0, 0}, px64(266, 0, 0, 3)},
    };
    for (const TCase& c : cases) {
        uint64_t out[kWays] = {};
        reduceBlockFourWays<CImage64>(c.block, out);
        for (int i = 0; i < kWays; ++i)
            EXPECT_EQ(out[i], c.expected) << std::hex << c.block[3] << " way " << i;
    }
}

// A tile of one value (kept from being uniform by one other pixel, so that
// every level reduces it pixel by pixel) gives that value on every level
// that does not reach the other pixel, in every pixel class and by every way
// of building the levels.
template <class T>
void checkEqualPixelsStay(typename CMipmap<T>::Pixel value, typename CImageTile<T, 128>::Pixel raw)
{
    CImageTile<T, 128> base(128, 128);
    base.fill(raw);
    base.setPixel(127, 127, typename CImageTile<T, 128>::Pixel(0));
    CMipmap<T> mip;
    mip.base = &base;
    for (int way = 0; way < 4; ++way) {
        ASSERT_TRUE(mip.resizeLevels());
        if (way == 0)
            ASSERT_TRUE(mip.rebuild());
        else if (way == 1)
            mip.update();
        else if (way == 2)
            mip.rebuildFull();
        else
            mip.updatePixels(0, 0, 128, 128);
        if (way == 1 && std::is_same<T, CImage1>::value)
            continue; // the cell updates leave a 1-bit pyramid alone
        for (unsigned k = 1; k <= 6; ++k)
            EXPECT_EQ(uint64_t(mip.level(k)->getPixel(0, 0)), uint64_t(value))
                << std::hex << uint64_t(value) << " way " << way << " level " << k;
    }
}

TEST_F(Mipmap, EqualPixelsKeepTheirValueOnEveryLevel)
{
    checkEqualPixelsStay<CImage1>(255, 1);
    checkEqualPixelsStay<CImage8>(0x9B, 0x9B);
    checkEqualPixelsStay<CImage16>(0x4335, 0x4335);
    for (uint32_t v : {0x7F433D12u, 0x01FFFFFFu, 0xFF102030u})
        checkEqualPixelsStay<CImage32>(v, v);
    for (uint32_t a : {1u, 2u, 3u, 5u, 0x7FFFu, 0x8001u, 0xFFFEu, 0xFFFFu}) {
        const uint64_t v = px64(0x1234, 0x433D, 0xFFFF, a);
        checkEqualPixelsStay<CImage64>(v, v);
    }
}

// The cell kernels straight on buffers: each output equals the pixel rule
// of the plain images' 2 by 2 means (for 64 bits where alphas differ), the
// quarter's rows are 128 apart, and nothing outside the quarter is written.
TEST_F(Mipmap, KernelsWriteOneQuarterByTheRule)
{
    std::mt19937 g(99);
    constexpr uint32_t kMarker = 0xA5A5A5A5u;
    for (int round = 0; round < 40; ++round) {
        std::vector<uint32_t> src32(128 * 128), dst32(128 * 128, kMarker);
        for (uint32_t& p : src32)
            p = (round & 1) ? TPix<CImage32>::random(g) : uint32_t(g());
        const int qx = 64 * (round & 1), qy = 64 * ((round >> 1) & 1);
        vemo::reduceTile32(src32.data(), dst32.data() + qy * 128 + qx, 0);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const uint32_t got = dst32[size_t(y * 128 + x)];
                if (x < qx || x >= qx + 64 || y < qy || y >= qy + 64) {
                    ASSERT_EQ(got, kMarker);
                    continue;
                }
                const uint32_t* block = src32.data() + (2 * (y - qy)) * 128 + 2 * (x - qx);
                ASSERT_EQ(got, vemo::average2x2Pixel32(block, 128)) << x << ", " << y;
            }

        std::vector<uint64_t> src64(128 * 128), dst64(128 * 128, 0);
        for (uint64_t& p : src64)
            p = (uint64_t(g()) << 32 | g()) | (uint64_t(round) << 48); // alphas differ
        vemo::reduceTile64(src64.data(), dst64.data(), 0, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint64_t* block = src64.data() + (2 * y) * 128 + 2 * x;
                const uint64_t a = block[0] >> 48;
                if (a == block[1] >> 48 && a == block[128] >> 48 && a == block[129] >> 48)
                    continue;
                ASSERT_EQ(dst64[size_t(y * 128 + x)], vemo::average2x2Pixel64(block, 128));
            }
    }
    // A null source fills the quarter with the value, and only the quarter.
    std::vector<uint64_t> dst64(128 * 128, 1);
    vemo::reduceTile64(nullptr, dst64.data() + 64, 0x11112222u, 0x33334444u);
    EXPECT_EQ(dst64[64], 0x3333444411112222ull);
    EXPECT_EQ(dst64[63 * 128 + 127], 0x3333444411112222ull);
    EXPECT_EQ(dst64[63], 1u);
    EXPECT_EQ(dst64[64 * 128 + 64], 1u);
    std::vector<uint8_t> dst8(128 * 128, 9);
    vemo::reduceTile8(nullptr, dst8.data(), 200);
    EXPECT_EQ(dst8[63 * 128 + 63], 200);
    EXPECT_EQ(dst8[64], 9);
    std::vector<uint16_t> src16(128 * 128, 65535), dst16(128 * 128, 0);
    vemo::reduceTile16(src16.data(), dst16.data(), 0);
    EXPECT_EQ(dst16[63 * 128 + 63], 65535);
    EXPECT_EQ(dst16[64], 0);
}

TEST_F(Mipmap, OneBitCoverage)
{
    CImageTile<CImage1, 128> base(512, 256);
    // Blocks at x = 0, 2, 4, 6, 8 with 0..4 set pixels.
    const int setPattern[5][4] = {
        {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}};
    for (int b = 0; b < 5; ++b) {
        base.setPixel(2 * b, 0, setPattern[b][0]);
        base.setPixel(2 * b + 1, 0, setPattern[b][1]);
        base.setPixel(2 * b, 1, setPattern[b][2]);
        base.setPixel(2 * b + 1, 1, setPattern[b][3]);
    }
    base.setTileUniform(1, 0, 1); // absent, set: 255
    base.setTileUniform(2, 0, 1);
    ASSERT_NE(base.getOrCreateTile(2, 0), nullptr); // uniform tile, set: 255
    const int expected[5] = {0, 64, 128, 192, 255};
    vemo::CMipmap1 mip;
    mip.base = &base;
    for (int way = 0; way < 3; ++way) {
        ASSERT_TRUE(mip.resizeLevels());
        if (way == 0)
            ASSERT_TRUE(mip.rebuild());
        else if (way == 1)
            mip.updatePixels(0, 0, 512, 256);
        else
            mip.rebuildFull();
        for (int b = 0; b < 5; ++b)
            EXPECT_EQ(mip.level(1)->getPixel(b, 0), expected[b]) << "way " << way;
        EXPECT_EQ(mip.level(1)->getPixel(70, 30), 255) << "way " << way;
        EXPECT_EQ(mip.level(1)->getPixel(130, 30), 255) << "way " << way;
        EXPECT_EQ(mip.level(1)->getPixel(200, 30), 0) << "way " << way;
        EXPECT_EQ(mip.level(2)->getPixel(40, 10), 255) << "way " << way;
    }
    // The cell updates start from level 0, which a 1-bit pyramid lacks.
    ASSERT_TRUE(mip.resizeLevels());
    mip.update();
    EXPECT_EQ(mip.level(1)->getPixel(70, 30), 0);
}

// ---- Whole-level and rectangle reductions

TEST_F(Mipmap, ReduceLevelKeepsEmptyAreasWithoutTiles)
{
    CImageTile<CImage8, 128> src(512, 128);
    src.setTileUniform(0, 0, 0);
    ASSERT_NE(src.getOrCreateTile(0, 0), nullptr); // uniform 0: a fill of 0, no tile
    src.releaseTile(1, 0);                         // absent 0: skipped
    src.setTileUniform(2, 0, 90);                  // absent 90: a fill of 90
    src.setTileUniform(3, 0, 0);
    ASSERT_NE(src.getOrCreateTile(3, 0), nullptr);
    src.setPixel(3 * 128 + 5, 0, 255); // one non-zero block in a zero tile
    CImageTile<CImage8, 128> dst(256, 64);
    dst.setTileUniform(0, 0, 77); // cleared first
    vemo::CMipmap8::reduceLevel(&dst, &src);
    EXPECT_EQ(dst.tile(0, 0), nullptr);
    EXPECT_EQ(dst.getPixel(10, 10), 0);
    EXPECT_EQ(dst.getPixel(40, 10), 0);
    ASSERT_NE(dst.tile(1, 0), nullptr);
    EXPECT_EQ(dst.getPixel(128 + 10, 10), 90);
    EXPECT_EQ(dst.getPixel(3 * 64 + 2, 0), 63);
    EXPECT_EQ(dst.getPixel(3 * 64 + 3, 0), 0);
}

TEST_F(Mipmap, ReduceRectPixelByPixelOrByCells)
{
    std::mt19937 g(7);
    CImageTile<CImage8, 128> src(256, 256);
    randomBase(src, g);
    ASSERT_NE(src.getOrCreateTile(0, 0), nullptr);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            src.setPixel(x, y, uint8_t(x + 3 * y + 1));
    auto block = [&](int x, int y) {
        return (src.getPixel(x, y) + src.getPixel(x + 1, y) + src.getPixel(x, y + 1) +
                src.getPixel(x + 1, y + 1)) >> 2;
    };
    auto fresh = [](CImageTile<CImage8, 128>& dst) {
        ASSERT_TRUE(dst.resize(128, 128));
        dst.fill(7); // marks what a reduction did not write
    };
    CImageTile<CImage8, 128> dst;

    // A 1 by 1 rectangle reduces its 2 by 2 block, also from an odd corner.
    for (int start : {10, 11}) {
        fresh(dst);
        vemo::CMipmap8::reduceRect(&dst, &src, start, start, 1, 1);
        EXPECT_EQ(dst.getPixel(5, 5), block(10, 10)) << start;
        EXPECT_EQ(dst.getPixel(6, 5), 7) << start;
        EXPECT_EQ(dst.getPixel(5, 6), 7) << start;
        EXPECT_EQ(dst.getPixel(4, 4), 7) << start;
    }
    // 200 + 55 = 255: pixel by pixel, the rest of the cell stays.
    fresh(dst);
    vemo::CMipmap8::reduceRect(&dst, &src, 0, 0, 200, 55);
    EXPECT_EQ(dst.getPixel(20, 27), block(40, 54));
    EXPECT_EQ(dst.getPixel(20, 40), 7);
    EXPECT_EQ(dst.getPixel(99, 27), block(198, 54));
    // 200 + 56: the whole cells, the part outside the rectangle included.
    fresh(dst);
    vemo::CMipmap8::reduceRect(&dst, &src, 0, 0, 200, 56);
    EXPECT_EQ(dst.getPixel(20, 27), block(40, 54));
    EXPECT_EQ(dst.getPixel(20, 40), block(40, 80));
    EXPECT_EQ(dst.getPixel(20, 70), 7); // cell row 1 was not touched
    // Clipped to the source: nothing outside it happens.
    fresh(dst);
    vemo::CMipmap8::reduceRect(&dst, &src, 300, 0, 50, 50);
    vemo::CMipmap8::reduceRect(&dst, &src, -60, -60, 50, 50);
    EXPECT_EQ(dst.getPixel(0, 0), 7);
}

// ---- Cell updates

class MipmapCells : public Mipmap {
protected:
    void SetUp() override
    {
        Mipmap::SetUp();
        ASSERT_TRUE(base.resize(256, 256));
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                base.setPixel(x, y, 0xFF000000u | uint32_t(x * 256 + y));
        mip.base = &base;
        ASSERT_TRUE(mip.resizeLevels());
        mip.update();
        level1 = mip.level(1);
    }
    CImageTile<CImage32, 128> base;
    vemo::CMipmap32 mip;
    CImageTile<CImage32, 128>* level1 = nullptr;
};

TEST_F(MipmapCells, AbsentZeroSourceClearsAnExistingQuarter)
{
    ASSERT_NE(level1->tile(0, 0), nullptr);
    const uint32_t before = level1->getPixel(10, 10);
    base.releaseTile(1, 0);
    mip.updateRect(128, 0, 128, 128);
    EXPECT_EQ(level1->getPixel(64 + 10, 10), 0u);
    EXPECT_EQ(level1->getPixel(127, 63), 0u);
    EXPECT_EQ(level1->getPixel(10, 10), before);
    EXPECT_NE(level1->getPixel(10, 64 + 10), 0u);
}

TEST_F(MipmapCells, AbsentZeroSourceOverUniformDestinationCreatesTheTile)
{
    level1->setTileUniform(0, 0, 0xFF112233u);
    base.releaseTile(0, 0);
    mip.updateRect(0, 0, 128, 128);
    ASSERT_NE(level1->tile(0, 0), nullptr);
    EXPECT_EQ(level1->getPixel(10, 10), 0u);
    EXPECT_EQ(level1->getPixel(64 + 10, 10), 0xFF112233u);
    EXPECT_EQ(level1->getPixel(10, 64 + 10), 0xFF112233u);
}

TEST_F(MipmapCells, AbsentZeroSourceOverEmptyDestinationDoesNothing)
{
    level1->releaseTile(0, 0);
    base.releaseTile(0, 0);
    mip.updateCells(0, 0, 128, 128);
    EXPECT_EQ(level1->tile(0, 0), nullptr);
    EXPECT_EQ(level1->getPixel(10, 10), 0u);
}

TEST_F(MipmapCells, UniformSourceOverMatchingFillStaysWithoutTile)
{
    level1->setTileUniform(0, 0, 0xFF445566u);
    base.setTileUniform(0, 0, 0xFF445566u);
    mip.updateRect(0, 0, 128, 128);
    EXPECT_EQ(level1->tile(0, 0), nullptr);
    EXPECT_EQ(level1->getPixel(10, 10), 0xFF445566u);
}

// A change of one pixel must reach every level, wherever it lies in its cell
// (rounding the level rectangles inward would lose it past level 1).
TEST_F(Mipmap, OnePixelChangeReachesEveryLevel)
{
    const int spots[][2] = {{0, 0}, {127, 0}, {128, 127}, {1023, 1023}, {511, 640}};
    for (int way = 0; way < 3; ++way)
        for (const auto& s : spots) {
            CImageTile<CImage8, 128> base(1024, 1024);
            vemo::CMipmap8 mip, fresh;
            mip.base = fresh.base = &base;
            ASSERT_TRUE(mip.resizeLevels());
            ASSERT_TRUE(mip.rebuild());
            base.setPixel(s[0], s[1], 255);
            if (way == 0)
                mip.updateRect(s[0], s[1], 1, 1);
            else if (way == 1)
                mip.updateCells(s[0], s[1], 1, 1);
            else
                mip.updatePixels(s[0], s[1], 1, 1);
            ASSERT_TRUE(fresh.resizeLevels());
            ASSERT_TRUE(fresh.rebuild());
            EXPECT_EQ(fresh.level(3)->getPixel(s[0] >> 3, s[1] >> 3), 3);
            EXPECT_TRUE(sameLevels(mip, fresh)) << "way " << way << " at " << s[0] << ", " << s[1];
        }
}

// A rebuild whose levels are wide enough to share out over worker threads
// gives the single-threaded levels tile for tile, whole tiles included
// (what lies past a level's edge is read by the next one).
template <class T>
void checkSharedRebuild(int w, int h, uint32_t seed)
{
    std::mt19937 g(seed);
    CImageTile<T, 128> base(w, h);
    randomBase(base, g);
    CMipmap<T> shared, serial;
    shared.base = serial.base = &base;
    vemo::setMultiThreadEnabled(true);
    shared.rebuildFull();
    vemo::setMultiThreadEnabled(false);
    serial.rebuildFull();
    vemo::setMultiThreadEnabled(true);
    for (unsigned k = 1; k <= 10; ++k) {
        const auto* a = shared.level(k);
        const auto* b = serial.level(k);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->cols * a->rows, b->cols * b->rows);
        for (int r = 0; r < a->rows; ++r)
            for (int c = 0; c < a->cols; ++c) {
                SCOPED_TRACE("level " + std::to_string(k) + " tile " + std::to_string(c) + ", "
                             + std::to_string(r));
                const auto* ta = a->tile(c, r);
                const auto* tb = b->tile(c, r);
                ASSERT_EQ(ta == nullptr, tb == nullptr);
                ASSERT_EQ(a->fillValue(c, r), b->fillValue(c, r));
                if (ta) {
                    ASSERT_EQ(std::memcmp(ta->getLine(0, 0), tb->getLine(0, 0),
                                          size_t(128) * size_t(ta->pitch)),
                              0);
                }
            }
    }
}

TEST_F(Mipmap, SharedRebuildEqualsSerial)
{
    checkSharedRebuild<CImage8>(2100, 1500, 21);
    checkSharedRebuild<CImage16>(1300, 2100, 22);
    checkSharedRebuild<CImage32>(2100, 1500, 23);
    checkSharedRebuild<CImage64>(1500, 1300, 24);
    checkSharedRebuild<CImage1>(2100, 1500, 25);
}

// Tile for tile (presence, fill value, every byte of every tile) over every
// level.
template <class T>
testing::AssertionResult sameTileForTile(const CMipmap<T>& a, const CMipmap<T>& b)
{
    for (unsigned k = 1; k <= 10; ++k) {
        const auto* la = a.level(k);
        const auto* lb = b.level(k);
        if (!la || !lb || la->width != lb->width || la->height != lb->height)
            return testing::AssertionFailure() << "level " << k << " grids differ";
        for (int r = 0; r < la->rows; ++r)
            for (int c = 0; c < la->cols; ++c) {
                const auto* ta = la->tile(c, r);
                const auto* tb = lb->tile(c, r);
                if ((ta == nullptr) != (tb == nullptr) || la->fillValue(c, r) != lb->fillValue(c, r)
                    || (ta && std::memcmp(ta->getLine(0, 0), tb->getLine(0, 0),
                                          size_t(128) * size_t(ta->pitch)) != 0))
                    return testing::AssertionFailure()
                           << "level " << k << " tile " << c << ", " << r << " differs";
            }
    }
    return testing::AssertionSuccess();
}

// The rebuild that compacts each level tile as it is written leaves what a
// rebuild followed by a whole compaction leaves, on one thread and on
// several, for every pixel class; mostly opaque content takes the opaque
// shortcut of the 32-bit kernel.
template <class T>
void checkCompactedRebuild(int w, int h, uint32_t seed, bool opaque)
{
    std::mt19937 g(seed);
    CImageTile<T, 128> base(w, h);
    randomBase(base, g);
    if constexpr (std::is_same_v<T, CImage32>) {
        if (opaque)
            for (int r = 0; r < base.rows; ++r)
                for (int c = 0; c < base.cols; ++c)
                    if (CImage32* t = base.tile(c, r))
                        for (int i = 0; i < 128 * 128; ++i)
                            t->data[i] |= (g() % 64 == 0 ? 0x7F000000u : 0xFF000000u);
    }
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(testing::Message() << w << " by " << h << (threaded ? " threaded" : " serial"));
        vemo::setMultiThreadEnabled(threaded);
        CMipmap<T> plain, compacted;
        plain.base = compacted.base = &base;
        plain.rebuildFull();
        plain.compactLevels(0, 0, w, h);
        compacted.rebuildCompacted();
        EXPECT_TRUE(sameTileForTile(plain, compacted));
    }
    vemo::setMultiThreadEnabled(true);
}

TEST_F(Mipmap, CompactedRebuildEqualsRebuildThenCompaction)
{
    const struct {
        int w, h;
    } sizes[] = {{2100, 1500}, {1023, 1023}, {389, 450}, {100, 60}, {1, 1}};
    uint32_t seed = 40;
    for (const auto& s : sizes) {
        checkCompactedRebuild<CImage8>(s.w, s.h, ++seed, false);
        checkCompactedRebuild<CImage16>(s.w, s.h, ++seed, false);
        checkCompactedRebuild<CImage32>(s.w, s.h, ++seed, false);
        checkCompactedRebuild<CImage32>(s.w, s.h, ++seed, true);
        checkCompactedRebuild<CImage64>(s.w, s.h, ++seed, false);
        checkCompactedRebuild<CImage1>(s.w, s.h, ++seed, false);
    }
}

// Levels fed tile by tile (the first from the base, each next from the one
// before), in any order and from several threads at once, give
// rebuildCompacted's levels; a feed that missed a tile, or a
// base too small for one, falls back to the whole rebuild.
template <class T>
void checkFedBase(CImageTile<T, 128>& base, std::mt19937& g, bool skipOne)
{
    const int w = base.width, h = base.height;
    CMipmap<T> plain, fed;
    plain.base = fed.base = &base;
    plain.rebuildCompacted();
    typename CMipmap<T>::CLevelFeed feed;
    if (feed.begin(w, h, base.defaultFill)) {
        std::vector<std::pair<int, int>> order;
        for (int r = 0; r < base.rows; ++r)
            for (int c = 0; c < base.cols; ++c)
                order.emplace_back(c, r);
        std::shuffle(order.begin(), order.end(), g);
        if (skipOne)
            order.pop_back();
        std::vector<std::thread> feeders;
        for (size_t t = 0; t < 4; ++t)
            feeders.emplace_back([&, t] {
                for (size_t i = t; i < order.size(); i += 4)
                    feed.baseTileWritten(base, order[i].first, order[i].second);
            });
        for (std::thread& f : feeders)
            f.join();
        EXPECT_EQ(feed.complete(base), !skipOne);
        // Every level whose source is a tile or more a side is fed, down
        // to the one where a base tile's block is a pixel: a level that
        // fell back to the rebuild would hide a feed that lost its way.
        int whole = 0;
        for (int k = 1; k <= 7; ++k) {
            const int sw = k == 1 ? w : CMipmap<T>::levelSize(w, k - 1);
            const int sh = k == 1 ? h : CMipmap<T>::levelSize(h, k - 1);
            if (sw < 128 || sh < 128)
                break;
            ++whole;
        }
        EXPECT_EQ(feed.finishedLevels(), skipOne ? 0 : whole);
    }
    fed.rebuildCompactedWith(feed);
    EXPECT_TRUE(sameTileForTile(plain, fed));
    EXPECT_FALSE(feed.active());
}

template <class T>
void checkFedRebuild(int w, int h, uint32_t seed, bool skipOne)
{
    std::mt19937 g(seed);
    CImageTile<T, 128> base(w, h);
    randomBase(base, g);
    checkFedBase(base, g, skipOne);
}

TEST_F(Mipmap, FedLevelsEqualCompactedRebuild)
{
    const struct {
        int w, h;
        bool skipOne;
    } cases[] = {{1100, 900, false}, {1100, 900, true}, {389, 450, false},
                 {257, 300, false}, {128, 128, false}, {100, 60, false}};
    uint32_t seed = 90;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " by " << c.h << (c.skipOne ? ", a tile missed" : ""));
        checkFedRebuild<CImage32>(c.w, c.h, ++seed, c.skipOne);
        checkFedRebuild<CImage8>(c.w, c.h, ++seed, c.skipOne);
        checkFedRebuild<CImage64>(c.w, c.h, ++seed, c.skipOne);
        checkFedRebuild<CImage1>(c.w, c.h, ++seed, c.skipOne);
    }
}

// Transparent fill values that keep a colour stay as they are where a level
// tile is made of four of them, and reduce to transparent black below a
// level tile that had pixels: fed levels keep both, also where a level
// tile's only colour comes from such fills under a tile of the level
// before (the tile there is all transparent, and so is the one reduced
// from it).
TEST_F(Mipmap, FedLevelsKeepColouredTransparentFillsAsTheRebuild)
{
    constexpr uint32_t kColoured = 0x00123456u;
    std::mt19937 g(5);
    CImageTile<CImage32, 128> base(1024, 1024);
    // Left: base tile (0, 0) transparent in many colours beside three
    // coloured transparent fills, in a block of empty tiles.
    CImage32* t = base.getOrCreateTile(0, 0);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 128 * 128; ++i)
        t->data[i] = uint32_t(i * 2654435761u) & 0x00FFFFFFu;
    base.setTileUniform(1, 0, kColoured);
    base.setTileUniform(0, 1, kColoured);
    base.setTileUniform(1, 1, kColoured);
    // Right: whole four-tile groups of the coloured fill.
    for (int r = 0; r < 8; ++r)
        for (int c = 4; c < 8; ++c)
            base.setTileUniform(c, r, kColoured);
    checkFedBase(base, g, false);
}

// An opaque pixel alone in its square fades level after level (alpha 255,
// 63, 15, 3) until its reduction is transparent but coloured, on the fourth
// level; a 2 by 2 dot on the fifth, a 4 by 4 one on the sixth. One every 16,
// 32 or 64 pixels gives such pixels in blocks of 8, 4 and 2 pixels a side,
// which the fed levels clean as the rebuild does.
TEST_F(Mipmap, FedLevelsCleanTheFadedPixelsOfLoneDots)
{
    std::mt19937 g(6);
    CImageTile<CImage32, 128> base(4096, 4096);
    for (int k = 0; k < 3; ++k) {
        const int dot = 1 << k, spacing = 16 << k;
        CImage32* t = base.getOrCreateTile(3 * k, 3 * k + 1);
        ASSERT_NE(t, nullptr);
        for (int y = 0; y < 128; y += spacing)
            for (int x = 0; x < 128; x += spacing)
                for (int d = 0; d < dot * dot; ++d)
                    t->setPixel(x + d % dot, y + d / dot, 0xFF000000u | (g() & 0x00FFFFFFu));
    }
    checkFedBase(base, g, false);
}

// Opaque rows take the 32-bit kernel's plain-mean shortcut four outputs at a
// time: whole quarters and narrowed blocks of every width up to 9 give the
// per-pixel rule's levels.
TEST_F(Mipmap, OpaqueRowsReduceAsThePerPixelRule)
{
    std::mt19937 g(77);
    CImageTile<CImage32, 128> base(1023, 1023);
    for (int y = 0; y < base.height; ++y)
        for (int x = 0; x < base.width; ++x)
            base.setPixel(x, y, 0xFF000000u | (g() & 0x00FFFFFFu));
    CMipmap<CImage32> cells, pixels;
    cells.base = pixels.base = &base;
    ASSERT_TRUE(cells.resizeLevels());
    ASSERT_TRUE(pixels.resizeLevels());
    cells.update();
    ASSERT_TRUE(pixels.rebuild());
    ASSERT_TRUE(sameLevels(cells, pixels));
    for (int width = 2; width <= 18; width += 2) {
        SCOPED_TRACE(width);
        const TRect r(130 + 7 * width, 300 + 3 * width, width, 40);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                base.setPixel(x, y, 0xFF000000u | (g() & 0x00FFFFFFu));
        cells.updateCells(r.x, r.y, r.width, r.height);
        pixels.updatePixels(r.x, r.y, r.width, r.height);
        ASSERT_TRUE(sameLevels(cells, pixels));
    }
}

TEST_F(Mipmap, RebuildFullOfEmptyOrUniformBaseCreatesNoTiles)
{
    for (uint32_t fill : {0u, 0xFFFFFFFFu}) {
        CImageTile<CImage32, 128> base(1000, 700);
        base.fill(fill);
        vemo::CMipmap32 mip;
        mip.base = &base;
        mip.rebuildFull();
        for (unsigned k = 1; k <= 10; ++k) {
            const auto* l = mip.level(k);
            // Level 1 comes from four absent tiles of one value everywhere;
            // further down the grid's edge brings in outside positions.
            for (int r = 0; r < l->rows; ++r)
                for (int c = 0; c < l->cols; ++c)
                    if (k == 1 || fill == 0) {
                        EXPECT_EQ(l->tile(c, r), nullptr) << k;
                    }
            // Level 10 is 1 by 1 and covers 1024 by 1024 base pixels, more
            // than the base.
            if (k <= 9) {
                EXPECT_EQ(l->getPixel(0, 0), fill) << k;
            }
        }
    }
}

TEST_F(Mipmap, CompactLevelsTurnsUniformTilesIntoFills)
{
    CImageTile<CImage32, 128> base(512, 512);
    base.fill(0xFF336699u);
    vemo::CMipmap32 mip;
    mip.base = &base;
    ASSERT_TRUE(mip.resizeLevels());
    mip.update();
    ASSERT_NE(mip.level(1)->tile(0, 0), nullptr); // the jobs made tiles
    mip.compactLevels(0, 0, 512, 512);
    // Levels 1 and 2 are wholly covered by reduced quarters; the smaller
    // ones hold one quarter in a tile of zeros, which stays a tile.
    for (unsigned k = 1; k <= 10; ++k) {
        if (k <= 2) {
            EXPECT_EQ(mip.level(k)->tile(0, 0), nullptr) << k;
        }
        // A pixel of level 10 covers 1024 by 1024: a quarter of it is base.
        EXPECT_EQ(mip.level(k)->getPixel(0, 0), k < 10 ? 0xFF336699u : 0x3F336699u) << k;
    }
    mip.update(); // an absent tile that reads right stays absent
    EXPECT_EQ(mip.level(1)->tile(0, 0), nullptr);
}

// ---- Randomized: after random edits, every incremental update equals a
// fresh build of its own family, the block updates (serial and parallel,
// whatever the thread count) equal redoing every touched cell whole, tile
// pixel for tile pixel.

// The changed rectangle's cells of every level reduced whole: level i redoes
// the cells under the base rectangle divided by 2^i, rounded outward.
template <class T>
void updateWholeCells(CMipmap<T>& m, const TRect& r)
{
    TRect clipped = r;
    if (!m.base || !vemo::clipRectToSize(m.base->width, m.base->height, clipped))
        return;
    for (unsigned i = 0; i < 10; ++i) {
        auto* s = m.level(i);
        auto* d = m.level(i + 1);
        if (!s || !d)
            return;
        TRect cells = clipped;
        cells.alignToCell(1 << i);
        cells.divide(1 << i);
        cells.toCells(128);
        CMipmap<T>::reduceCells(d, s, cells);
    }
}

template <class T>
void checkIncrementalUpdates(int width, int height, bool crossFamilies, uint32_t seed)
{
    std::mt19937 g(seed);
    CImageTile<T, 128> base(width, height);
    randomBase(base, g);
    CMipmap<T> byRect, byCells, byWhole, byPixels;
    for (CMipmap<T>* m : {&byRect, &byCells, &byWhole, &byPixels}) {
        m->base = &base;
        ASSERT_TRUE(m->resizeLevels());
    }
    const bool cells = !std::is_same<T, CImage1>::value;
    byRect.update();
    byCells.update();
    updateWholeCells(byWhole, TRect(0, 0, width, height));
    if (cells) {
        ASSERT_TRUE(sameTiles(byRect, byWhole));
    }
    ASSERT_TRUE(byPixels.rebuild());
    const int threads[] = {1, 2, 4, 16};
    for (int step = 0; step < 15; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        const TRect r = randomEdit(base, g, step);
        vemo::setThreadCount(threads[step % 4]);
        vemo::setMultiThreadEnabled(step % 7 != 6);
        byRect.updateRect(r);
        byCells.updateCells(r.x, r.y, r.width, r.height);
        updateWholeCells(byWhole, r);
        byPixels.updatePixels(r.x, r.y, r.width, r.height);
        if (step % 3 == 1)
            for (CMipmap<T>* m : {&byRect, &byCells, &byWhole, &byPixels})
                m->compactLevels(r.x, r.y, r.width, r.height);
        if (cells) {
            ASSERT_TRUE(sameTiles(byRect, byWhole));
            ASSERT_TRUE(sameTiles(byCells, byWhole));
        }

        CMipmap<T> freshCells, freshPixels;
        freshCells.base = freshPixels.base = &base;
        ASSERT_TRUE(freshCells.resizeLevels());
        ASSERT_TRUE(freshPixels.resizeLevels());
        freshCells.update();
        ASSERT_TRUE(freshPixels.rebuild());
        if (cells) {
            ASSERT_TRUE(sameLevels(byRect, freshCells));
            ASSERT_TRUE(sameLevels(byCells, freshCells));
        }
        ASSERT_TRUE(sameLevels(byPixels, freshPixels));
        if (crossFamilies) {
            CMipmap<T> full;
            full.base = &base;
            full.rebuildFull();
            ASSERT_TRUE(sameLevels(full, freshPixels));
            if (cells) {
                ASSERT_TRUE(sameLevels(freshCells, freshPixels));
            }
        }
    }
}

// 1023 is the side on which no level reads beyond the size of the level
// before (every W >> k is odd), so the two families must agree there pixel
// for pixel; on other sides they may differ in the last column or row.
TEST_F(Mipmap, RandomEditsMatchFreshBuild8) { checkIncrementalUpdates<CImage8>(1023, 1023, true, 1); }
TEST_F(Mipmap, RandomEditsMatchFreshBuild16) { checkIncrementalUpdates<CImage16>(1023, 1023, true, 2); }
TEST_F(Mipmap, RandomEditsMatchFreshBuild32) { checkIncrementalUpdates<CImage32>(1023, 1023, true, 3); }
TEST_F(Mipmap, RandomEditsMatchFreshBuild64) { checkIncrementalUpdates<CImage64>(1023, 1023, true, 4); }
TEST_F(Mipmap, RandomEditsMatchFreshBuild1) { checkIncrementalUpdates<CImage1>(1023, 1023, true, 5); }

TEST_F(Mipmap, RandomEditsMatchFreshBuildOddSizes)
{
    checkIncrementalUpdates<CImage8>(333, 201, false, 11);
    checkIncrementalUpdates<CImage16>(700, 129, false, 12);
    checkIncrementalUpdates<CImage32>(389, 450, false, 13);
    checkIncrementalUpdates<CImage64>(258, 514, false, 14);
    checkIncrementalUpdates<CImage1>(333, 255, false, 15);
}

// ---- Mip chains of plain images

TEST(MipChain, LevelSizesRoundUp)
{
    CImage32 base(300, 1);
    vemo::CMipChain32 chain;
    chain.base = &base;
    ASSERT_TRUE(chain.resizeLevels());
    const int widths[10] = {150, 75, 38, 19, 10, 5, 3, 2, 1, 1};
    for (unsigned k = 1; k <= 10; ++k) {
        EXPECT_EQ(chain.level(k)->width, widths[k - 1]) << k;
        EXPECT_EQ(chain.level(k)->height, 1) << k;
    }
    EXPECT_EQ(chain.level(0), &base);
    EXPECT_EQ(chain.level(11), nullptr);

    CImage8 base8(5, 9);
    vemo::CMipChain8 chain8;
    chain8.base = &base8;
    ASSERT_TRUE(chain8.resizeLevels());
    EXPECT_EQ(chain8.level(1)->width, 3);
    EXPECT_EQ(chain8.level(1)->height, 5);
    EXPECT_EQ(chain8.level(1)->getPixel(2, 4), 0);
}

TEST(MipChain, Rebuild32)
{
    vemo::CMipChain32 chain;
    EXPECT_FALSE(chain.rebuild());

    CImage32 one(1, 1);
    one.setPixel(0, 0, 0xFF204060u);
    chain.base = &one;
    ASSERT_TRUE(chain.resizeLevels());
    ASSERT_TRUE(chain.rebuild());
    EXPECT_EQ(chain.level(1)->getPixel(0, 0), 0x3F204060u);
    EXPECT_EQ(chain.level(2)->getPixel(0, 0), 0x0F204060u);

    // 3 by 3: the inner block is averaged, the blocks leaving the image take
    // their edge pixel.
    CImage32 base(3, 3);
    base.fill(0);
    base.setPixel(0, 0, 0xFF000000u);
    base.setPixel(1, 0, 0xFF000000u);
    base.setPixel(0, 1, 0xFFFFFFFFu);
    base.setPixel(1, 1, 0xFFFFFFFFu);
    base.setPixel(2, 0, 0xFF0000FFu);
    base.setPixel(2, 2, 0x80FF0000u);
    chain.base = &base;
    ASSERT_TRUE(chain.resizeLevels());
    ASSERT_TRUE(chain.rebuild());
    const CImage32* l1 = chain.level(1);
    ASSERT_EQ(l1->width, 2);
    EXPECT_EQ(l1->getPixel(0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(l1->getPixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(l1->getPixel(0, 1), 0u);
    EXPECT_EQ(l1->getPixel(1, 1), 0x80FF0000u);
}

TEST(PixelPtr, NamesOfThePixelAddress)
{
    CImage32 im(4, 3);
    EXPECT_EQ(im.pixelPtr(-1, 0), nullptr);
    EXPECT_EQ(im.pixelPtr(4, 0), nullptr);
    EXPECT_EQ(im.pixelPtr(3, 2), im.data + 11);
    EXPECT_EQ(im.pixelPtrConst(3, 2), im.data + 11);
    EXPECT_EQ(im.pixelPtrUnchecked(1, 1), im.data + 5);
    EXPECT_EQ(im.pixelPtrUncheckedConst(1, 1), im.data + 5);
    CImage64 im64(4, 3);
    EXPECT_EQ(im64.pixelPtr(0, 3), nullptr);
    EXPECT_EQ(im64.pixelPtrUnchecked(2, 1), im64.data + 6);
    EXPECT_EQ(im64.pixelPtrUncheckedConst(2, 1), im64.data + 6);
}

// ---- Thin pictures

// A picture one to three pixels high (or wide) keeps its opacity on every
// level, whichever way the levels are made: a block across the picture's
// edge takes its last pixel twice instead of the clear one beyond, also on
// a level that the picture fills one and a half pixels of.
TEST_F(Mipmap, AThinPictureKeepsItsOpacityOnEveryLevel)
{
    using TMake = void (*)(vemo::CMipmap32&);
    const struct {
        const char* name;
        TMake make;
    } ways[] = {
        {"rebuild", [](vemo::CMipmap32& m) { ASSERT_TRUE(m.rebuild()); }},
        {"rebuildFull", [](vemo::CMipmap32& m) { m.rebuildFull(); }},
        {"rebuildCompacted", [](vemo::CMipmap32& m) { m.rebuildCompacted(); }},
        {"update", [](vemo::CMipmap32& m) { m.update(); }},
        {"updatePixels", [](vemo::CMipmap32& m) { m.updatePixels(0, 0, m.base->width, m.base->height); }},
        {"updateRect of a part", [](vemo::CMipmap32& m) {
             m.update();
             m.updateRect(m.base->width / 3, m.base->height / 3, 200, 200);
         }},
    };
    for (const TRect size : {TRect(4000, 1), TRect(1, 3000), TRect(1, 1), TRect(2, 3000), TRect(4000, 2),
                             TRect(3, 3000), TRect(4000, 3), TRect(3, 3), TRect(5, 100)}) {
        CImageTile<CImage32, 128> base(size.width, size.height);
        // An opaque red to blue gradient along the long side.
        const int along = std::max(size.width, size.height);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const uint32_t t = uint32_t(255 * std::max(x, y) / std::max(1, along - 1));
                base.setPixel(x, y, 0xFF000000u | (255 - t) << 16 | t);
            }
        for (const auto& way : ways) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " + way.name);
            vemo::CMipmap32 mip;
            mip.base = &base;
            ASSERT_TRUE(mip.resizeLevels());
            way.make(mip);
            for (unsigned k = 1; k <= 10; ++k) {
                const auto* level = mip.level(k);
                ASSERT_NE(level, nullptr);
                // The pixels whose blocks lie wholly on the picture.
                const int w = std::max(1, size.width >> k), h = std::max(1, size.height >> k);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint32_t p = level->getPixel(x, y);
                        ASSERT_EQ(p >> 24, 0xFFu) << "level " << k << " (" << x << ", " << y << ")";
                        ASSERT_EQ((p >> 8) & 0xFF, 0u) << "level " << k << " (" << x << ", " << y << ")";
                    }
            }
            // Halfway along, the colour is the gradient's there.
            const auto* one = mip.level(1);
            const uint32_t mid = one->getPixel(std::max(1, size.width >> 1) / 2, std::max(1, size.height >> 1) / 2);
            if (along > 100) {
                EXPECT_NEAR(int((mid >> 16) & 0xFF), 128, 2) << std::hex << mid;
                EXPECT_NEAR(int(mid & 0xFF), 128, 2) << std::hex << mid;
            }
        }
    }
}

// The same for grey coverage and for 1-bit pixels, whose levels are
// coverage too.
TEST_F(Mipmap, AThinMaskOrLineKeepsItsCoverageOnEveryLevel)
{
    CImageTile<CImage8, 128> grey(3000, 3);
    CImageTile<CImage1, 128> bits(2, 2000);
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x)
            grey.setPixel(x, y, 255);
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
            bits.setPixel(x, y, 1);
    vemo::CMipmap8 mip8;
    vemo::CMipmap1 mip1;
    mip8.base = &grey;
    mip1.base = &bits;
    ASSERT_TRUE(mip8.resizeLevels());
    ASSERT_TRUE(mip1.resizeLevels());
    mip8.rebuildFull();
    ASSERT_TRUE(mip1.rebuild());
    for (unsigned k = 1; k <= 10; ++k) {
        const auto* g = mip8.level(k);
        const auto* b = mip1.level(k);
        ASSERT_TRUE(g && b);
        for (int x = 0; x < std::max(1, grey.width >> k); ++x)
            ASSERT_EQ(g->getPixel(x, 0), 255) << "level " << k << " x " << x;
        for (int y = 0; y < std::max(1, bits.height >> k); ++y)
            ASSERT_EQ(b->getPixel(0, y), 255) << "level " << k << " y " << y;
    }
}

} // namespace

namespace {

// ---- Memory count

template <class M>
int64_t usageWithFourTiles()
{
    typename M::TBase base(1024, 1024);
    M mip;
    mip.base = &base;
    if (!mip.resizeLevels())
        return -1;
    EXPECT_EQ(mip.memoryUsage(), 0);
    for (const auto& [col, row] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}})
        mip.level(1)->getOrCreateTile(col, row);
    mip.level(2)->getOrCreateTile(0, 0);
    return mip.memoryUsage();
}

TEST_F(Mipmap, MemoryUsageCountsTheLevelTilesAtTheirPixelWidth)
{
    // Tiles of 128 by 128 level pixels: a 1-bit base has 8-bit levels.
    EXPECT_EQ(usageWithFourTiles<vemo::CMipmap1>(), 4 * 16384);
    EXPECT_EQ(usageWithFourTiles<vemo::CMipmap16>(), 4 * 32768);
    EXPECT_EQ(usageWithFourTiles<vemo::CMipmap32>(), 4 * 65536);
    EXPECT_EQ(usageWithFourTiles<vemo::CMipmap64>(), 4 * 131072);
}

} // namespace
