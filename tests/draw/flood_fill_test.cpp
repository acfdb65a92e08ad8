#include "draw/flood_fill.h"

#include "blend/pixel_color.h"
#include "image/image_base.h"
#include "support/same_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <vector>

namespace vemo {
namespace {

// ---- A plain model of a flood fill: breadth first over single pixels.

struct TRegion {
    std::vector<uint8_t> in; // one flag per pixel, row major
    int64_t count = 0;
    bool edge = false;
};

// The four-connected pixels reachable from the seed through pixels for
// which `inside` holds, inside [x0, x1) x [y0, y1).
TRegion modelRegion(int w, int h, int sx, int sy, const std::function<bool(int, int)>& inside,
                    int x0, int x1, int y0, int y1)
{
    TRegion r;
    r.in.assign(size_t(w) * size_t(h), 0);
    auto ok = [&](int x, int y) {
        return x >= x0 && x < x1 && y >= y0 && y < y1 && !r.in[size_t(y) * w + x] && inside(x, y);
    };
    if (!ok(sx, sy))
        return r;
    std::deque<std::pair<int, int>> q;
    r.in[size_t(sy) * w + sx] = 1;
    q.emplace_back(sx, sy);
    while (!q.empty()) {
        const auto [x, y] = q.front();
        q.pop_front();
        ++r.count;
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
            r.edge = true;
        const int nx[4] = {x - 1, x + 1, x, x};
        const int ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k)
            if (ok(nx[k], ny[k])) {
                r.in[size_t(ny[k]) * w + nx[k]] = 1;
                q.emplace_back(nx[k], ny[k]);
            }
    }
    return r;
}

TRegion modelRegion(int w, int h, int sx, int sy, const std::function<bool(int, int)>& inside)
{
    return modelRegion(w, h, sx, sy, inside, 0, w, 0, h);
}

// Mismatches between the mask and the model region (value inside, 0 out).
int64_t maskDifferences(const CImageTile8& mask, const TRegion& r, int w, int h, uint8_t value)
{
    int64_t bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask.getPixel(x, y) != (r.in[size_t(y) * w + x] ? value : 0))
                ++bad;
    return bad;
}

// Deterministic pseudo-random numbers for the pictures.
struct TLcg {
    uint32_t s;
    explicit TLcg(uint32_t seed) : s(seed) {}
    uint32_t next()
    {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    int below(int n) { return int(next() % uint32_t(n)); }
};

// A picture of patches: some tiles left uniform (absent), the rest painted
// pixel by pixel from the palette, biased to the first entry so that the
// regions are large and winding.
template <class Image>
Image patchwork(int w, int h, const std::vector<typename Image::Pixel>& palette, uint32_t seed)
{
    Image im(w, h);
    TLcg rng(seed);
    for (int r = 0; r < im.rows; ++r)
        for (int c = 0; c < im.cols; ++c) {
            const int kind = rng.below(3);
            if (kind == 0) {
                im.setTileUniform(c, r, palette[size_t(rng.below(int(palette.size())))]);
                continue;
            }
            for (int y = r * 128; y < std::min(h, r * 128 + 128); ++y)
                for (int x = c * 128; x < std::min(w, c * 128 + 128); ++x) {
                    const int k = rng.below(8);
                    im.setPixel(x, y, palette[size_t(k < 5 ? 0 : rng.below(int(palette.size())))]);
                }
        }
    return im;
}

// ---- Colour tests

struct TColorCase {
    uint32_t a, b;
    int tolerance;
    bool outside;
};

TEST(FloodFillColor, ToleranceTable)
{
    const TColorCase cases[] = {
        {0xFF102030u, 0xFF102030u, 0, false},  // equal colours always match
        {0x00FF0000u, 0x00FF0000u, 0, false},
        {0xFF102030u, 0xFF102031u, 0, true},   // 0 and 1 ask for equality
        {0xFF102030u, 0xFF102031u, 1, true},
        {0xFF102030u, 0xFF102031u, 2, false},
        {0x00FF0000u, 0x00000000u, 1, true},   // transparent: both white, but 1 is exact
        {0x00FF0000u, 0x00000000u, 2, false},
        {0x00FF0000u, 0x0000FF00u, 40, false},
        {0xFF000000u, 0xFC000000u, 2, true},   // alphas 3 apart
        {0xFF000000u, 0xFC000000u, 3, false},  // over white: 3,3,3 against 0,0,0
        {0xFF000000u, 0xFF030303u, 3, false},  // channel sum 9 = 3 x 3
        {0xFF000000u, 0xFF030304u, 3, true},   // 10
        {0x80FF0000u, 0x80FF0000u, 2, false},
        {0x80FF0000u, 0xFFFF8080u, 2, true},   // alphas far apart
        {0x80FF0000u, 0x82FF0000u, 2, false},  // half red over white, near enough
    };
    for (const TColorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " " << c.b << std::dec << " t "
                                        << c.tolerance);
        EXPECT_EQ(colorOutsideTolerance(c.a, c.b, c.tolerance), c.outside);
        EXPECT_EQ(colorOutsideTolerance(c.b, c.a, c.tolerance), c.outside);
    }
}

TEST(FloodFillColor, SixtyFourBitTable)
{
    const uint64_t black = 0xFFFF000000000000ull;
    struct {
        uint64_t a, b;
        int tolerance;
        bool outside;
    } cases[] = {
        {black, black, 0, false},
        {black, black | 1, 1, true},
        {black, black | 1, 2, false},
        {black, 0xFCFF000000000000ull, 3, false},          // alphas 768 apart
        {black, 0xFCFE000000000000ull, 3, true},           // 769
        {black, black | 0x030003000300ull, 3, false},      // 3 x 768
        {black, black | 0x030003000301ull, 3, true},       // one more
        {0x0000FFFF00000000ull, 0, 1, true},
        {0x0000FFFF00000000ull, 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " " << c.b);
        EXPECT_EQ(colorOutsideTolerance64(c.a, c.b, c.tolerance), c.outside);
    }
}

// ---- The tile fills against the model

struct TFillCase {
    int seedX, seedY;
    int tolerance;
    bool limited;
    TRect limit;
};

const TFillCase kFillCases[] = {
    {5, 5, 0, false, {}},        {150, 130, 1, false, {}},      {299, 259, 2, false, {}},
    {0, 200, 0, false, {}},      {140, 10, 3, false, {}},       {20, 20, 1, true, {3, 7, 200, 150}},
    {260, 250, 0, true, {100, 100, 500, 500}}, {60, 120, 0, true, {-5, 110, 70, 15}},
};

template <class Image, class Fill, class Match>
void checkAgainstModel(const Image& ref, Fill fill, Match matches)
{
    const int w = ref.width, h = ref.height;
    for (const TFillCase& c : kFillCases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seedX << "," << c.seedY << " tolerance "
                                        << c.tolerance << (c.limited ? " limited" : ""));
        CImageTile8 mask(w, h);
        TFloodFillStats st;
        ASSERT_TRUE(fill(ref, mask, c.seedX, c.seedY, uint8_t(200), c.tolerance,
                         c.limited ? &c.limit : nullptr, &st));
        const auto seed = ref.getPixel(c.seedX, c.seedY);
        auto inside = [&](int x, int y) { return matches(ref.getPixel(x, y), seed, c.tolerance); };
        int x0 = 0, x1 = w, y0 = 0, y1 = h;
        if (c.limited) {
            x0 = std::max(0, c.limit.x);
            x1 = std::min(w, c.limit.x + c.limit.width);
            y0 = std::max(0, c.limit.y);
            y1 = std::min(h, c.limit.y + c.limit.height);
        }
        const TRegion r = modelRegion(w, h, c.seedX, c.seedY, inside, x0, x1, y0, y1);
        EXPECT_EQ(maskDifferences(mask, r, w, h, 200), 0);
        EXPECT_EQ(st.count, r.count);
        EXPECT_EQ(bool(st.edgeTouched), r.edge);
        EXPECT_GT(r.count, 0);
    }
}

// The picture is 300 x 260: 3 x 3 tiles, the last column and row partial.
constexpr int kW = 300, kH = 260;

TEST(FloodFillTile, EightBitMatchesModel)
{
    const auto ref = patchwork<CImageTile8>(kW, kH, {10, 11, 12, 40, 255}, 1);
    checkAgainstModel(ref, floodFillTile8,
                      [](int v, int s, int t) { return std::abs(v - s) <= t; });
}

TEST(FloodFillTile, OneBitMatchesModel)
{
    const auto ref = patchwork<CImageTile1>(kW, kH, {0, 1}, 2);
    checkAgainstModel(ref, floodFillTile1, [](int v, int s, int) { return v == s; });
}

TEST(FloodFillTile, SixteenBitMatchesModel)
{
    const auto ref = patchwork<CImageTile16>(kW, kH, {1000, 1256, 1257, 1512, 9000}, 3);
    checkAgainstModel(ref, floodFillTile16,
                      [](int v, int s, int t) { return std::abs(v - s) <= t * 256; });
}

TEST(FloodFillTile, ThirtyTwoBitMatchesModel)
{
    const auto ref = patchwork<CImageTile32>(
        kW, kH, {0xFF102030u, 0xFF112131u, 0xFF102032u, 0x80102030u, 0u, 0x00FF0000u}, 4);
    auto cleared = [](uint32_t v) { return (v >> 24) ? v : 0u; };
    checkAgainstModel(ref, floodFillTile32, [&](uint32_t v, uint32_t s, int t) {
        return !colorOutsideTolerance(cleared(v), cleared(s), t);
    });
}

TEST(FloodFillTile, SixtyFourBitMatchesModel)
{
    const auto ref = patchwork<CImageTile64>(
        kW, kH,
        {color32To64(0xFF102030u), color32To64(0xFF112131u), color32To64(0x80102030u), 0,
         0x0000123412341234ull},
        5);
    auto cleared = [](uint64_t v) { return (v >> 48) ? v : uint64_t(0); };
    checkAgainstModel(ref, floodFillTile64, [&](uint64_t v, uint64_t s, int t) {
        return !colorOutsideTolerance64(cleared(v), cleared(s), t);
    });
}

// ---- The cases the fills are known by

TEST(FloodFillTile, SeedOutsideFailsAndPaintsNothing)
{
    CImageTile8 ref(300, 200);
    const int seeds[][2] = {{-1, 0}, {0, -1}, {300, 0}, {0, 200}, {300, 200}, {-5, -5}};
    for (const auto& s : seeds) {
        SCOPED_TRACE(testing::Message() << s[0] << "," << s[1]);
        CImageTile8 mask(300, 200);
        TFloodFillStats st;
        EXPECT_FALSE(floodFillTile8(ref, mask, s[0], s[1], 255, 0, nullptr, &st));
        EXPECT_FALSE(mask.hasContent());
        EXPECT_EQ(st.count, 0);
    }
}

TEST(FloodFillTile, UniformImageFillsEverything)
{
    CImageTile8 ref(300, 200);
    ref.fill(77);
    const int seeds[][2] = {{0, 0}, {299, 199}, {150, 100}, {128, 127}};
    for (const auto& s : seeds) {
        CImageTile8 mask(300, 200);
        TFloodFillStats st;
        ASSERT_TRUE(floodFillTile8(ref, mask, s[0], s[1], 255, 0, nullptr, &st));
        EXPECT_EQ(st.count, 60000);
        EXPECT_EQ(st.edgeTouched, 1);
        EXPECT_EQ(mask.contentBounds(), TRect(0, 0, 300, 200));
        int64_t set = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                set += mask.getPixel(x, y) == 255;
        EXPECT_EQ(set, 60000);
    }
}

// Two pixels side by side, seed value 100 and its neighbour `other`: joined
// or not under the tolerance.
struct TPairCase {
    int depth;
    uint64_t other;
    int tolerance;
    bool joined;
};

TEST(FloodFillTile, ToleranceAdmitsNeighbours)
{
    const TPairCase cases[] = {
        {8, 101, 0, false},       {8, 101, 1, true},          {8, 99, 1, true},
        {8, 102, 1, false},       {8, 100, 0, true},          {8, 150, -3, false},
        {16, 100 + 256, 1, true}, {16, 100 + 257, 1, false},  {16, 101, 0, false},
        {32, 101, 1, false},      {32, 101, 0, false},        {32, 101, 2, true},
        {64, 101, 1, false},      {64, 101, 0, false},
    };
    for (const TPairCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << "-bit other " << c.other << " tolerance "
                                        << c.tolerance);
        CImageTile8 mask(2, 1);
        TFloodFillStats st;
        bool ok = false;
        switch (c.depth) {
        case 8: {
            CImageTile8 ref(2, 1);
            ref.setPixel(0, 0, 100);
            ref.setPixel(1, 0, uint8_t(c.other));
            ok = floodFillTile8(ref, mask, 0, 0, 255, c.tolerance, nullptr, &st);
            break;
        }
        case 16: {
            CImageTile16 ref(2, 1);
            ref.setPixel(0, 0, 100);
            ref.setPixel(1, 0, uint16_t(c.other));
            ok = floodFillTile16(ref, mask, 0, 0, 255, c.tolerance, nullptr, &st);
            break;
        }
        case 32: {
            // Opaque colours whose blue channels are 100 and `other`: on
            // 32-bit references 0 and 1 both ask for the same colour.
            CImageTile32 ref(2, 1);
            ref.setPixel(0, 0, 0xFF000000u | 100u);
            ref.setPixel(1, 0, 0xFF000000u | uint32_t(c.other));
            ok = floodFillTile32(ref, mask, 0, 0, 255, c.tolerance, nullptr, &st);
            break;
        }
        default: {
            CImageTile64 ref(2, 1);
            ref.setPixel(0, 0, 0xFFFF000000000000ull | 100u);
            ref.setPixel(1, 0, 0xFFFF000000000000ull | c.other);
            ok = floodFillTile64(ref, mask, 0, 0, 255, c.tolerance, nullptr, &st);
            break;
        }
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(mask.getPixel(0, 0), 255);
        EXPECT_EQ(mask.getPixel(1, 0), c.joined ? 255 : 0);
        EXPECT_EQ(st.count, c.joined ? 2 : 1);
    }
}

TEST(FloodFillTile, TransparentPixelsAreAllAlike)
{
    // A transparent area whose colour channels hold leftovers is one area,
    // at tolerance 0 too, however the scans reach it.
    CImageTile32 ref(40, 30);
    ref.fill(0xFF000000u);
    TLcg rng(9);
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 35; ++x)
            ref.setPixel(x, y, rng.next() & 0x00FFFFFFu);
    CImageTile8 mask(40, 30);
    TFloodFillStats st;
    ASSERT_TRUE(floodFillTile32(ref, mask, 20, 15, 255, 0, nullptr, &st));
    EXPECT_EQ(st.count, 30 * 20);
    EXPECT_EQ(mask.contentBounds(), TRect(5, 5, 30, 20));
    EXPECT_EQ(st.edgeTouched, 0);

    // At tolerance 2 stored transparent colours match too: both flatten to
    // white.
    CImageTile32 pair(2, 1);
    pair.setPixel(0, 0, 0);
    pair.setPixel(1, 0, 0x00FF0000u);
    CImageTile8 m2(2, 1);
    ASSERT_TRUE(floodFillTile32(pair, m2, 0, 0, 255, 2, nullptr, nullptr));
    EXPECT_EQ(m2.getPixel(1, 0), 255);
}

TEST(FloodFillTile, CornersDoNotJoin)
{
    // A checkerboard: every cell is its own region.
    CImageTile8 ref(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ref.setPixel(x, y, uint8_t(((x + y) & 1) ? 200 : 10));
    CImageTile8 mask(8, 8);
    TFloodFillStats st;
    ASSERT_TRUE(floodFillTile8(ref, mask, 3, 3, 255, 0, nullptr, &st));
    EXPECT_EQ(st.count, 1);
    EXPECT_EQ(mask.contentBounds(), TRect(3, 3, 1, 1));
}

TEST(FloodFillTile, LimitRectangle)
{
    CImageTile8 ref(100, 100);
    ref.fill(5);
    const TRect limit(10, 10, 20, 5);
    CImageTile8 mask(100, 100);
    TFloodFillStats st;
    ASSERT_TRUE(floodFillTile8(ref, mask, 15, 12, 255, 0, &limit, &st));
    EXPECT_EQ(mask.contentBounds(), TRect(10, 10, 20, 5));
    EXPECT_EQ(st.count, 100);
    EXPECT_EQ(st.edgeTouched, 0);

    // A seed outside the rectangle, beside it or above it, fills nothing.
    const int outside[][2] = {{5, 12}, {30, 12}, {15, 9}, {15, 15}};
    for (const auto& s : outside) {
        CImageTile8 m(100, 100);
        TFloodFillStats s2;
        EXPECT_TRUE(floodFillTile8(ref, m, s[0], s[1], 255, 0, &limit, &s2));
        EXPECT_FALSE(m.hasContent()) << s[0] << "," << s[1];
        EXPECT_EQ(s2.count, 0);
    }

    // A rectangle that reaches the border still reports the border.
    const TRect corner(-10, -10, 30, 30);
    CImageTile8 m3(100, 100);
    TFloodFillStats s3;
    ASSERT_TRUE(floodFillTile8(ref, m3, 5, 5, 255, 0, &corner, &s3));
    EXPECT_EQ(m3.contentBounds(), TRect(0, 0, 20, 20));
    EXPECT_EQ(s3.edgeTouched, 1);
}

TEST(FloodFillTile, SeedAlreadyInMaskPaintsNothing)
{
    CImageTile8 ref(50, 50);
    CImageTile8 mask(50, 50);
    mask.setPixel(20, 20, 9);
    TFloodFillStats st;
    EXPECT_TRUE(floodFillTile8(ref, mask, 20, 20, 255, 0, nullptr, &st));
    EXPECT_EQ(st.count, 0);
    EXPECT_EQ(mask.contentBounds(), TRect(20, 20, 1, 1));
}

TEST(FloodFillTile, RefusesWhatCouldNeverEnd)
{
    // A fill value of 0 marks nothing, and a mask smaller than the
    // reference cannot record the region: both would fill for ever.
    CImageTile8 ref(50, 40);
    CImageTile8 mask(50, 40);
    EXPECT_FALSE(floodFillTile8(ref, mask, 1, 1, 0, 0, nullptr, nullptr));
    CImageTile8 small(50, 39);
    EXPECT_FALSE(floodFillTile8(ref, small, 1, 1, 255, 0, nullptr, nullptr));
    CImageTile8 none;
    EXPECT_FALSE(floodFillTile8(ref, none, 1, 1, 255, 0, nullptr, nullptr));
    EXPECT_FALSE(mask.hasContent());
    EXPECT_FALSE(small.hasContent());
    // A larger mask is fine.
    CImageTile8 big(60, 60);
    EXPECT_TRUE(floodFillTile8(ref, big, 1, 1, 255, 0, nullptr, nullptr));
    EXPECT_EQ(big.contentBounds(), TRect(0, 0, 50, 40));
}

// ---- Memory

// 1-pixel columns hanging from a top row: the top run queues one entry per
// column at once, so the queue must grow past its first block.
CImageTile8 comb(int columns, int height)
{
    CImageTile8 ref(columns * 2, height);
    for (int x = 0; x < columns * 2; ++x)
        ref.setPixel(x, 0, 1);
    for (int y = 1; y < height; ++y)
        for (int x = 0; x < columns * 2; x += 2)
            ref.setPixel(x, y, 1);
    return ref;
}

void createAllTiles(CImageTile8& im)
{
    for (int r = 0; r < im.rows; ++r)
        for (int c = 0; c < im.cols; ++c)
            ASSERT_NE(im.getOrCreateTile(c, r), nullptr);
}

TEST(FloodFillMemory, QueueThatCannotGrowFailsTheFill)
{
    const CImageTile8 ref = comb(3000, 4);
    {
        CImageTile8 mask(ref.width, ref.height);
        createAllTiles(mask);
        TFloodFillStats st;
        ASSERT_TRUE(floodFillTile8(ref, mask, 0, 0, 255, 0, nullptr, &st));
        EXPECT_EQ(st.count, 6000 + 3000 * 3);
    }
    // With the mask's tiles made beforehand, the queue's blocks are the
    // only allocations: the first succeeds, growing fails.
    CImageTile8 mask(ref.width, ref.height);
    createAllTiles(mask);
    {
        CImageAllocFailScope failAfterOne(1);
        EXPECT_FALSE(floodFillTile8(ref, mask, 0, 0, 255, 0, nullptr, nullptr));
    }
    CImageTile8 mask2(ref.width, ref.height);
    {
        CImageAllocFailScope failAll(0);
        EXPECT_FALSE(floodFillTile8(ref, mask2, 0, 0, 255, 0, nullptr, nullptr));
    }
    EXPECT_FALSE(mask2.hasContent());
}

TEST(FloodFillMemory, QueueReusesConsumedEntries)
{
    // A uniform strip 20 000 rows tall pushes some 80 000 seeds in all, but
    // only a few are ever waiting: no block of 64 KiB or more is needed.
    CImageTile8 ref(100, 20000);
    ref.fill(3);
    CImageTile8 mask(100, 20000);
    TFloodFillStats st;
    {
        CImageAllocFailScope capped([](size_t n) { return n >= 65536; });
        ASSERT_TRUE(floodFillTile8(ref, mask, 50, 10000, 255, 0, nullptr, &st));
    }
    EXPECT_EQ(st.count, 100 * 20000);
}

// The merged-image fill's own memory: its tables, then the blocks of row
// bits it takes as the region spreads (a region of some 900 segments needs
// four blocks). Each failure fails the fill; with room it fills everything.
TEST(FloodFillMemory, MergedFillFailsWhenItsBitsCannotBeHad)
{
    CImage32 im;
    ASSERT_TRUE(im.resize(2100, 300));
    im.fill(0xFF808080u);
    CImageRowSource rows(im);
    for (int allowed : {0, 1, 2, 3, 4, 5}) {
        CImageTile8 mask(im.width, im.height);
        createAllTiles(mask);
        CImageAllocFailScope failAfter(allowed);
        EXPECT_FALSE(floodFillDocumentRef(rows, mask, 1000, 150, 255, 0, nullptr, nullptr))
            << allowed;
    }
    CImageTile8 mask(im.width, im.height);
    createAllTiles(mask);
    CImageAllocFailScope roomy(100);
    ASSERT_TRUE(floodFillDocumentRef(rows, mask, 1000, 150, 255, 0, nullptr, nullptr));
    EXPECT_EQ(mask.contentBounds(), TRect(0, 0, 2100, 300));
}

TEST(FloodFillMemory, MaskTileThatCannotBeHadFailsTheFill)
{
    CImageTile8 ref(300, 300);
    CImageTile8 mask(300, 300);
    CImageAllocFailScope failAfterOne(1); // the queue; no mask tile
    EXPECT_FALSE(floodFillTile8(ref, mask, 10, 10, 255, 0, nullptr, nullptr));
}

// ---- The merged image

// A row source over a plain image that refuses some rows, counting the
// rows asked for.
class CFlakyRows final : public CFloodRowSource {
public:
    CFlakyRows(const CImage32& im, int badRow) : m_inner(im), m_bad(badRow) {}
    int width() const override { return m_inner.width(); }
    int height() const override { return m_inner.height(); }
    const uint32_t* row(int y) override
    {
        ++asked;
        return y == m_bad ? nullptr : m_inner.row(y);
    }
    int asked = 0;

private:
    CImageRowSource m_inner;
    int m_bad;
};

CImage32 plainPicture(int w, int h, uint32_t seed)
{
    CImage32 im;
    EXPECT_TRUE(im.resize(w, h));
    TLcg rng(seed);
    const uint32_t palette[] = {0xFFE0E0E0u, 0xFFE1E0E0u, 0xFF202020u, 0x00FF0000u, 0u};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = rng.below(10);
            im.setPixel(x, y, palette[k < 6 ? 0 : rng.below(5)]);
        }
    return im;
}

TEST(FloodFillMerged, RowSourcesMatchModel)
{
    const CImage32 pic = plainPicture(kW, kH, 11);
    CImageTile32 tiles(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            tiles.setPixel(x, y, pic.getPixel(x, y));
    for (const TFillCase& c : kFillCases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seedX << "," << c.seedY);
        const uint32_t seed = pic.getPixel(c.seedX, c.seedY);
        // Colours as stored: 0x00FF0000 and 0 differ at tolerance 0 and 1.
        auto inside = [&](int x, int y) {
            return !colorOutsideTolerance(pic.getPixel(x, y), seed, c.tolerance);
        };
        int x0 = 0, x1 = kW, y0 = 0, y1 = kH;
        if (c.limited) {
            x0 = std::max(0, c.limit.x);
            x1 = std::min(kW, c.limit.x + c.limit.width);
            y0 = std::max(0, c.limit.y);
            y1 = std::min(kH, c.limit.y + c.limit.height);
        }
        const TRegion r = modelRegion(kW, kH, c.seedX, c.seedY, inside, x0, x1, y0, y1);
        const TRect* limit = c.limited ? &c.limit : nullptr;

        CImageRowSource plain(pic);
        CImageTile8 m1(kW, kH);
        ASSERT_TRUE(floodFillDocumentRef(plain, m1, c.seedX, c.seedY, 7, c.tolerance, limit,
                                         nullptr));
        EXPECT_EQ(maskDifferences(m1, r, kW, kH, 7), 0);

        CTileRowSource fromTiles(tiles);
        CImageTile8 m2(kW, kH);
        const int64_t roomy = int64_t(kW) * kH + 1;
        ASSERT_TRUE(floodFillDocumentRef(fromTiles, m2, c.seedX, c.seedY, 7, c.tolerance, limit,
                                         &roomy));
        EXPECT_EQ(maskDifferences(m2, r, kW, kH, 7), 0);
    }
}

// One-pixel corridors that wind through a picture larger than a tile, with
// dead ends, loops and stretches that come back beside themselves: the
// entries wait long and in every order, and the region must still be the
// model's whatever order the fill takes them in. Both the tile fill and the
// merged-image fill, with and without a limit rectangle.
TEST(FloodFillMerged, WindingCorridorsMatchModel)
{
    constexpr int w = 301, h = 267;
    CImage32 pic;
    ASSERT_TRUE(pic.resize(w, h));
    CImageTile8 ref8(w, h);
    uint32_t rng = 99;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            rng = rng * 1103515245u + 12345u;
            // Odd cells are corridor; about three walls in four between them
            // are open.
            const bool cell = (x & 1) && (y & 1);
            const bool door = ((x ^ y) & 1) && ((rng >> 16) & 3) < 3;
            const bool open = cell || door;
            pic.setPixel(x, y, open ? 0xFFFFFFFFu : 0xFF000000u);
            ref8.setPixel(x, y, open ? 200 : 0);
        }
    auto inside = [&](int x, int y) { return pic.getPixel(x, y) == 0xFFFFFFFFu; };
    const TRect box(40, 33, 150, 170);
    for (const TRect* limit : {static_cast<const TRect*>(nullptr), &box}) {
        SCOPED_TRACE(limit ? "limited" : "whole");
        const int x0 = limit ? box.x : 0, x1 = limit ? box.x + box.width : w;
        const int y0 = limit ? box.y : 0, y1 = limit ? box.y + box.height : h;
        const TRegion r = modelRegion(w, h, 41, 35, inside, x0, x1, y0, y1);
        ASSERT_GT(r.count, 1000);
        CImageRowSource rows(pic);
        CImageTile8 m1(w, h);
        ASSERT_TRUE(floodFillDocumentRef(rows, m1, 41, 35, 9, 0, limit, nullptr));
        EXPECT_EQ(maskDifferences(m1, r, w, h, 9), 0);
        CImageTile8 m2(w, h);
        TFloodFillStats st;
        ASSERT_TRUE(floodFillTile8(ref8, m2, 41, 35, 9, 0, limit, &st));
        EXPECT_EQ(maskDifferences(m2, r, w, h, 9), 0);
        EXPECT_EQ(st.count, r.count);
        EXPECT_EQ(bool(st.edgeTouched), r.edge);
    }
}

// The merged-image fill paints what the tile fill paints on the same opaque
// picture, byte for byte, also into masks that hold pixels already (where
// which neighbours get an entry shows in the result): widths around a word
// of 64 pixels and beyond 4096, tolerances, limit rectangles, and fills one
// after another into the same masks.
TEST(FloodFillMerged, PaintsWhatTheTileFillPaints)
{
    struct TPicture {
        int w, h;
    };
    const TPicture pictures[] = {{1, 70}, {63, 50}, {65, 64}, {300, 200}, {4200, 30}};
    const uint32_t palette[] = {0xFFE0E0E0u, 0xFFE1E0E0u, 0xFF202020u, 0xFFE0E0E3u};
    TLcg rng(5);
    for (const TPicture& p : pictures)
        for (int tolerance : {0, 3})
            for (bool limited : {false, true}) {
                SCOPED_TRACE(testing::Message() << p.w << "x" << p.h << " tolerance "
                                                << tolerance << (limited ? " limited" : ""));
                CImage32 pic;
                ASSERT_TRUE(pic.resize(p.w, p.h));
                CImageTile32 tiles(p.w, p.h);
                CImageTile8 m1(p.w, p.h), m2(p.w, p.h);
                if (m1.tileCount > 1) {
                    m1.setTileUniform(1, 0, 5);
                    m2.setTileUniform(1, 0, 5);
                }
                for (int y = 0; y < p.h; ++y)
                    for (int x = 0; x < p.w; ++x) {
                        const int k = rng.below(10);
                        const uint32_t c = palette[k < 6 ? 0 : rng.below(4)];
                        pic.setPixel(x, y, c);
                        tiles.setPixel(x, y, c);
                        if (rng.below(50) == 0) {
                            m1.setPixel(x, y, 3);
                            m2.setPixel(x, y, 3);
                        }
                    }
                const TRect box(p.w / 3, p.h / 4, p.w / 2 + 1, p.h / 2);
                const TRect* limit = limited ? &box : nullptr;
                CImageRowSource rows(pic);
                for (int k = 0; k < 6; ++k) {
                    const int sx = rng.below(p.w), sy = rng.below(p.h);
                    const uint8_t value = uint8_t(7 + k);
                    ASSERT_TRUE(floodFillTile32(tiles, m1, sx, sy, value, tolerance, limit,
                                                nullptr));
                    ASSERT_TRUE(
                        floodFillDocumentRef(rows, m2, sx, sy, value, tolerance, limit, nullptr));
                }
                EXPECT_TRUE(test::samePixels(m1, m2));
            }
}

TEST(FloodFillMerged, AreaLimitStopsTheFill)
{
    CImage32 im;
    ASSERT_TRUE(im.resize(64, 48));
    im.fill(0xFF336699u);
    CImageRowSource rows(im);
    // A limit of 1 stops after the first run: the seed's row.
    const int64_t one = 1;
    CImageTile8 mask(64, 48);
    EXPECT_FALSE(floodFillDocumentRef(rows, mask, 10, 20, 255, 0, nullptr, &one));
    EXPECT_EQ(mask.contentBounds(), TRect(0, 20, 64, 1));
    // Just below the whole picture's area it stops late; at the area it
    // completes.
    const int64_t all = 64 * 48;
    const int64_t lessThanAll = all - 1;
    CImageTile8 m2(64, 48);
    EXPECT_FALSE(floodFillDocumentRef(rows, m2, 10, 20, 255, 0, nullptr, &lessThanAll));
    CImageTile8 m3(64, 48);
    const int64_t more = all + 1;
    EXPECT_TRUE(floodFillDocumentRef(rows, m3, 10, 20, 255, 0, nullptr, &more));
    EXPECT_EQ(m3.contentBounds(), TRect(0, 0, 64, 48));
}

TEST(FloodFillMerged, MissingRowsFailTheFill)
{
    CImage32 im;
    ASSERT_TRUE(im.resize(40, 30));
    im.fill(0xFFFFFFFFu);
    // The seed's row, a neighbour row of the seed, and a row far away.
    const int bad[] = {10, 11, 29};
    for (int b : bad) {
        CFlakyRows rows(im, b);
        CImageTile8 mask(40, 30);
        EXPECT_FALSE(floodFillDocumentRef(rows, mask, 5, 10, 255, 0, nullptr, nullptr)) << b;
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(mask.getPixel(x, b), 0) << b;
    }
    // A region that never reaches the bad row does not need it.
    CImage32 walled;
    ASSERT_TRUE(walled.copyFrom(im));
    for (int x = 0; x < 40; ++x)
        walled.setPixel(x, 20, 0xFF000000u);
    CFlakyRows rows(walled, 25);
    CImageTile8 mask(40, 30);
    EXPECT_TRUE(floodFillDocumentRef(rows, mask, 5, 5, 255, 0, nullptr, nullptr));
    EXPECT_EQ(mask.contentBounds(), TRect(0, 0, 40, 20));

    // Seeds outside the rows' size.
    CImageRowSource plain(im);
    CImageTile8 m(40, 30);
    EXPECT_FALSE(floodFillDocumentRef(plain, m, 40, 0, 255, 0, nullptr, nullptr));
    EXPECT_FALSE(floodFillDocumentRef(plain, m, 0, -1, 255, 0, nullptr, nullptr));
    EXPECT_FALSE(m.hasContent());
}

TEST(FloodFillMerged, TileRowSourceGivesRowsOrNothing)
{
    CImageTile32 tiles(200, 140);
    tiles.setTileUniform(1, 0, 0xFF00FF00u);
    tiles.setPixel(5, 3, 0xFF0000FFu);
    tiles.setPixel(199, 139, 0x80FFFFFFu);
    CTileRowSource rows(tiles);
    for (int y : {0, 3, 127, 128, 139}) {
        const uint32_t* r = rows.row(y);
        ASSERT_NE(r, nullptr);
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(r[x], tiles.getPixel(x, y)) << x << "," << y;
        EXPECT_EQ(rows.row(y), r); // kept
    }
    EXPECT_EQ(rows.row(-1), nullptr);
    EXPECT_EQ(rows.row(140), nullptr);

    CTileRowSource starved(tiles);
    CImageTile8 mask(200, 140);
    {
        CImageAllocFailScope failAll(0);
        EXPECT_EQ(starved.row(3), nullptr);
        EXPECT_FALSE(floodFillDocumentRef(starved, mask, 3, 3, 255, 0, nullptr, nullptr));
    }
}

// ---- The commands' pictures: a box of line art, 16 x 12, open by two
// pixels in its top edge, on a 32 x 24 canvas.

constexpr int kCW = 32, kCH = 24;

bool boxLine(int x, int y)
{
    const bool onEdge = ((y == 4 || y == 15) && x >= 4 && x <= 19)
                        || ((x == 4 || x == 19) && y >= 4 && y <= 15);
    const bool inGap = y == 4 && (x == 10 || x == 11);
    return onEdge && !inGap;
}
bool boxGap(int x, int y) { return y == 4 && (x == 10 || x == 11); }

template <class Image>
Image drawBox(typename Image::Pixel line, typename Image::Pixel paper)
{
    Image im(kCW, kCH);
    im.fill(paper);
    for (int y = 0; y < kCH; ++y)
        for (int x = 0; x < kCW; ++x)
            if (boxLine(x, y))
                im.setPixel(x, y, line);
    return im;
}

template <class Image>
Image marks(bool (*where)(int, int), typename Image::Pixel v)
{
    Image im(kCW, kCH);
    for (int y = 0; y < kCH; ++y)
        for (int x = 0; x < kCW; ++x)
            if (where(x, y))
                im.setPixel(x, y, v);
    return im;
}

// Paper texture: isolated dots of a slightly different colour.
bool textured(int x, int y) { return !boxLine(x, y) && x % 4 == 1 && y % 4 == 2; }
int64_t texturedCount()
{
    int64_t n = 0;
    for (int y = 0; y < kCH; ++y)
        for (int x = 0; x < kCW; ++x)
            n += textured(x, y);
    return n;
}

bool everywhere(int, int) { return true; }
bool nowhere(int, int) { return false; }
bool boxAndMargin(int x, int y) { return x >= 2 && x <= 21 && y >= 2 && y <= 17; }
bool leftHalfOfInside(int x, int y) { return x <= 11 && boxAndMargin(x, y); }

constexpr int kInside = 14 * 10;
constexpr int kOutside = kCW * kCH - (2 * 16 + 2 * 10 - 2) - kInside;

struct TCommandCase {
    const char* what;
    std::function<bool(CImageTile8& mask, TFloodFillStats& st)> fill;
    int64_t count; // pixels in the region; -1: checked pixel by pixel elsewhere
    int gapCount;
    bool edge;
    bool blocked;
};

TEST(FloodFillCommands, RegionMasksOfTheCommands)
{
    const auto layer8 = drawBox<CImageTile8>(255, 0);
    const auto layer1 = drawBox<CImageTile1>(1, 0);
    // Paper with a faint texture, ink nearly black: tolerance decides.
    auto layer32 = drawBox<CImageTile32>(0xFF101010u, 0xFFF0F0F0u);
    for (int y = 0; y < kCH; ++y)
        for (int x = 0; x < kCW; ++x)
            if (textured(x, y))
                layer32.setPixel(x, y, 0xFFF2F1F0u);
    CImage32 merged;
    EXPECT_TRUE(merged.resize(kCW, kCH));
    for (int y = 0; y < kCH; ++y)
        for (int x = 0; x < kCW; ++x)
            merged.setPixel(x, y, layer32.getPixel(x, y));
    const auto gap8 = marks<CImageTile8>(boxGap, 255);
    const auto gap1 = marks<CImageTile1>(boxGap, 1);
    const auto permitAll = marks<CImageTile8>(everywhere, 255);
    const auto permitBox = marks<CImageTile8>(boxAndMargin, 255);
    const auto permitHalf = marks<CImageTile8>(leftHalfOfInside, 255);
    const auto noGap8 = marks<CImageTile8>(nowhere, 255);
    const TRect selection(0, 0, 16, 24);

    const TCommandCase cases[] = {
        {"bucket fill, 8-bit layer, leaks through the gap",
         [&](CImageTile8& m, TFloodFillStats& st) {
             return floodFillTile8(layer8, m, 8, 8, 255, 0, nullptr, &st);
         },
         kInside + kOutside, 0, true, false},
        {"bucket fill, 8-bit layer, inside the selection's bounds",
         [&](CImageTile8& m, TFloodFillStats& st) {
             return floodFillTile8(layer8, m, 8, 8, 255, 0, &selection, &st);
         },
         // Columns 0..15 only: stated as a picture in the next test.
         -1, 0, true, false},
        {"automatic selection, 32-bit layer, texture within tolerance",
         [&](CImageTile8& m, TFloodFillStats& st) {
             return floodFillTile32(layer32, m, 8, 8, 255, 3, nullptr, &st);
         },
         kInside + kOutside, 0, true, false},
        {"automatic selection, 32-bit layer, exact colour only",
         [&](CImageTile8& m, TFloodFillStats& st) {
             return floodFillTile32(layer32, m, 6, 6, 255, 0, nullptr, &st);
         },
         kInside + kOutside - texturedCount(), 0, true, false},
        {"bucket fill on the merged image",
         [&](CImageTile8& m, TFloodFillStats&) {
             CImageRowSource rows(merged);
             return floodFillDocumentRef(rows, m, 8, 8, 255, 3, nullptr, nullptr);
         },
         kInside + kOutside, 0, false, false},
        {"bucket fill with gap closing",
         [&](CImageTile8& m, TFloodFillStats& st) {
             return floodFillMultiRef(layer8, m, gap8, permitAll, 8, 8, 255, nullptr, &st);
         },
         kInside + 2, 0, false, false},
        {"bucket fill with gap closing, no gap marks",
         [&](CImageTile8& m, TFloodFillStats& st) {
             return floodFillMultiRef(layer8, m, noGap8, permitAll, 8, 8, 255, nullptr, &st);
         },
         kInside + kOutside, 0, true, false},
        {"automatic selection with gap closing, forbidden half",
         [&](CImageTile8& m, TFloodFillStats& st) {
             return floodFillMultiRef(layer8, m, gap8, permitHalf, 8, 8, 255, nullptr, &st);
         },
         7 * 10 + 2, 0, false, true},
        {"fill lasso, lasso around the box",
         [&](CImageTile8& m, TFloodFillStats& st) {
             return floodFillMasked(8, 8, layer1, m, permitBox, 120, 0, &st);
         },
         // Leaks through the gap into the lasso's ring: the next test.
         -1, 0, false, true},
        {"fill lasso with gap closing",
         [&](CImageTile8& m, TFloodFillStats& st) {
             return floodFillMultiRefMasked(8, 8, layer1, m, permitBox, gap1, 120, 0, &st);
         },
         kInside + 2, 2, false, false},
        {"fill lasso with gap closing, lasso cuts the box",
         [&](CImageTile8& m, TFloodFillStats& st) {
             return floodFillMultiRefMasked(8, 8, layer1, m, permitHalf, gap1, 120, 0, &st);
         },
         7 * 10, 0, false, true},
    };
    for (const TCommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        CImageTile8 mask(kCW, kCH);
        TFloodFillStats st;
        ASSERT_TRUE(c.fill(mask, st));
        int64_t set = 0;
        for (int y = 0; y < kCH; ++y)
            for (int x = 0; x < kCW; ++x) {
                const int v = mask.getPixel(x, y);
                if (v) {
                    ++set;
                    EXPECT_FALSE(boxLine(x, y)) << x << "," << y;
                }
            }
        if (c.count >= 0) {
            EXPECT_EQ(set, c.count);
        }
        EXPECT_EQ(st.gapCount, c.gapCount);
        EXPECT_EQ(bool(st.edgeTouched), c.edge);
        EXPECT_EQ(bool(st.blocked), c.blocked);
        // The seed's neighbourhood is always in.
        EXPECT_NE(mask.getPixel(8, 8) | mask.getPixel(6, 6), 0);
    }
}

TEST(FloodFillCommands, SelectionBoundsAndExactColourRegions)
{
    // The rows of the table whose regions are easier to state as pictures.
    const auto layer8 = drawBox<CImageTile8>(255, 0);
    const TRect selection(0, 0, 16, 24);
    CImageTile8 m1(kCW, kCH);
    ASSERT_TRUE(floodFillTile8(layer8, m1, 8, 8, 255, 0, &selection, nullptr));
    const TRegion r1 = modelRegion(
        kCW, kCH, 8, 8, [](int x, int y) { return !boxLine(x, y); }, 0, 16, 0, kCH);
    EXPECT_EQ(maskDifferences(m1, r1, kCW, kCH, 255), 0);

    // The lasso around the box reaches the gap and is blocked there; the
    // region is the inside and the paper of the lasso's ring.
    const auto layer1 = drawBox<CImageTile1>(1, 0);
    const auto permitBox = marks<CImageTile8>(boxAndMargin, 255);
    CImageTile8 m3(kCW, kCH);
    ASSERT_TRUE(floodFillMasked(8, 8, layer1, m3, permitBox, 120, 0, nullptr));
    const TRegion r3 = modelRegion(
        kCW, kCH, 8, 8, [](int x, int y) { return !boxLine(x, y) && boxAndMargin(x, y); });
    EXPECT_EQ(maskDifferences(m3, r3, kCW, kCH, 120), 0);
}

// ---- Permit and gap masks in detail

TEST(FloodFillMasked, ForbiddenPixelBlocks)
{
    // A forbidden pixel on the seed's row, straight above, straight below,
    // and one out of reach behind line art.
    struct {
        int x, y;
        bool blocked;
    } cases[] = {{15, 5, true}, {8, 4, true}, {3, 6, true}, {18, 1, false}, {-1, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        CImageTile8 permit(20, 10);
        permit.fill(255);
        if (c.x >= 0)
            permit.setPixel(c.x, c.y, 0);
        // A one-row area: the fill runs along row 5 only when rows 4 and 6
        // are line art except under the forbidden pixel.
        CImageTile1 one(20, 10);
        one.fill(1);
        for (int x = 0; x < 17; ++x)
            one.setPixel(x, 5, 0);
        if (c.y == 4 || c.y == 6)
            one.setPixel(c.x, c.y, 0);
        CImageTile8 mask(20, 10);
        TFloodFillStats st;
        ASSERT_TRUE(floodFillMasked(1, 5, one, mask, permit, 255, 0, &st));
        EXPECT_EQ(bool(st.blocked), c.blocked);
        EXPECT_EQ(mask.getPixel(c.x < 0 ? 0 : c.x, c.y < 0 ? 0 : c.y), 0);
    }
}

TEST(FloodFillMasked, PermitSmallerThanReferenceEndsAtItsBorder)
{
    CImageTile1 ref(200, 150);
    CImageTile8 permit(150, 100);
    permit.fill(255);
    CImageTile8 mask(200, 150);
    TFloodFillStats st;
    ASSERT_TRUE(floodFillMasked(10, 10, ref, mask, permit, 255, 0, &st));
    EXPECT_EQ(mask.contentBounds(), TRect(0, 0, 150, 100));
    EXPECT_EQ(st.count, 150 * 100);
    EXPECT_EQ(st.blocked, 1);
}

TEST(FloodFillMasked, GapNeighbourDoesNotHideWhatLiesBeyondIt)
{
    // Row 1 is the seed's run. Row 0 above it: paper cut into three pieces by
    // two gap pixels; row 2 below is line art. Every paper piece of row 0 is
    // reached from row 1, also the middle one, which touches no end of the
    // run.
    constexpr int w = 13;
    CImageTile1 ref(w, 3);
    CImageTile8 ref8(w, 3);
    for (int x = 0; x < w; ++x) {
        ref.setPixel(x, 2, 1);
        ref8.setPixel(x, 2, 255);
    }
    CImageTile1 gap(w, 3);
    CImageTile8 gap8(w, 3);
    for (int x : {4, 8}) {
        gap.setPixel(x, 0, 1);
        gap8.setPixel(x, 0, 255);
    }
    CImageTile8 permit(w, 3);
    permit.fill(255);
    for (int sx : {0, 6, 12}) {
        SCOPED_TRACE(testing::Message() << "seed x " << sx);
        CImageTile8 mask(w, 3);
        TFloodFillStats st;
        ASSERT_TRUE(floodFillMultiRefMasked(sx, 1, ref, mask, permit, gap, 50, 0, &st));
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(mask.getPixel(x, 0), 50) << x;
            EXPECT_EQ(mask.getPixel(x, 1), 50) << x;
        }
        EXPECT_EQ(st.count, w + 11);
        EXPECT_EQ(st.gapCount, 2);

        CImageTile8 m8(w, 3);
        TFloodFillStats s8;
        ASSERT_TRUE(floodFillMultiRef(ref8, m8, gap8, permit, sx, 1, 50, nullptr, &s8));
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(m8.getPixel(x, 0), 50) << x;
        EXPECT_EQ(s8.count, w + 11 + 2);
    }
}

TEST(FloodFillMasked, BlockedFirstPhaseLeavesGapsAlone)
{
    const auto layer1 = drawBox<CImageTile1>(1, 0);
    const auto gap1 = marks<CImageTile1>(boxGap, 1);
    const auto permitHalf = marks<CImageTile8>(leftHalfOfInside, 255);
    CImageTile8 mask(kCW, kCH);
    TFloodFillStats st;
    ASSERT_TRUE(floodFillMultiRefMasked(6, 8, layer1, mask, permitHalf, gap1, 9, 0, &st));
    EXPECT_EQ(st.blocked, 1);
    EXPECT_EQ(st.gapCount, 0);
    EXPECT_EQ(mask.getPixel(10, 4), 0);
    EXPECT_EQ(mask.getPixel(11, 4), 0);
}

TEST(FloodFillMultiRef, SecondPhaseFollowsOnlyFullGapValues)
{
    // A vertical band of paper, cut across at row 10 by a gap line whose
    // left half is marked 255 and right half 128; below it the paper goes
    // on. The second phase fills the 255 part only and stops there.
    CImageTile8 ref(20, 20);
    CImageTile8 gap(20, 20);
    for (int x = 0; x < 20; ++x)
        gap.setPixel(x, 10, uint8_t(x < 10 ? 255 : 128));
    CImageTile8 permit(20, 20);
    permit.fill(1);
    CImageTile8 mask(20, 20);
    TFloodFillStats st;
    ASSERT_TRUE(floodFillMultiRef(ref, mask, gap, permit, 5, 5, 255, nullptr, &st));
    EXPECT_EQ(mask.contentBounds(), TRect(0, 0, 20, 11));
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(mask.getPixel(x, 10), x < 10 ? 255 : 0) << x;
    EXPECT_EQ(st.count, 200 + 10);
    EXPECT_EQ(st.edgeTouched, 1);
    EXPECT_EQ(st.blocked, 0);

    // Inside a limit rectangle the second phase keeps to its columns too.
    const TRect limit(2, 0, 5, 20);
    CImageTile8 m2(20, 20);
    ASSERT_TRUE(floodFillMultiRef(ref, m2, gap, permit, 3, 3, 255, &limit, nullptr));
    EXPECT_EQ(m2.contentBounds(), TRect(2, 0, 5, 11));

    // Exact matching: a value one away is a border.
    CImageTile8 ref2(20, 20);
    ref2.setPixel(7, 5, 1);
    CImageTile8 m3(20, 20);
    ASSERT_TRUE(floodFillMultiRef(ref2, m3, gap, permit, 5, 5, 255, nullptr, nullptr));
    EXPECT_EQ(m3.getPixel(7, 5), 0);
    EXPECT_EQ(m3.getPixel(8, 5), 255);
    EXPECT_FALSE(floodFillMultiRef(ref2, m3, gap, permit, 20, 5, 255, nullptr, nullptr));
}

} // namespace
} // namespace vemo
