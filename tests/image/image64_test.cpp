/*
 * Checks the 64-bit image class against reference functions that redo its blend arithmetic with
 * truncating 64-bit division. The grid test stores a pixel, runs one plot member and compares the
 * value read back with the matching reference; the fill test reuses one reference for a clipped
 * rectangle. The other tests use small images and fixed numbers for clipping, copies, averages and
 * signed component ranges. Last, a derived class with its own pixel storage goes through the same
 * members.
 */
#include "image/image64.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace vemo {
namespace {

using C = CImage64;

uint64_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return C::makeColor(b, g, r, a);
}

// References written from the formulas with exact integer division.
uint64_t blendRef(uint64_t p, uint64_t c, uint64_t o)
{
    const uint64_t a = C::alphaOf(c), d = C::alphaOf(p);
    if (d == 0)
        return o == 65535 ? c : (c & 0xFFFFFFFFFFFFull) | (a * o / 65535) << 48;
    const uint64_t w = a * o / 65535;
    // t is the combined coverage of pixel and colour and serves only as the divisor for the
    // channels. The alpha stored at the end is a separate interpolation from d to a by o.
    const uint64_t t = (d * 65535 + a * o - w * d) / 65535;
    if (t == 0)
        return p;
    const uint64_t k = d * (65535 - w) / 65535;
    // w and k are truncated separately, so w + k can fall one short of t. An equal channel could
    // then sink, hence it is returned as it stands.
    auto ch = [&](uint32_t cc, uint32_t pc) {
        return cc == pc ? pc : uint32_t((cc * w + pc * k) / t);
    };
    return C::makeColor(ch(C::blueOf(c), C::blueOf(p)), ch(C::greenOf(c), C::greenOf(p)),
                        ch(C::redOf(c), C::redOf(p)), uint32_t(((65535 - o) * d + a * o) / 65535));
}

uint64_t plotMaxAlphaRef(uint64_t p, uint64_t c, uint64_t o)
{
    const uint64_t a = C::alphaOf(c), d = C::alphaOf(p);
    const uint64_t n = o * a / 65535;
    if (n > d)
        return (c & 0xFFFFFFFFFFFFull) | n << 48;
    // n <= d holds from here on. So d = 0 means n = 0, and the colour is taken over under alpha 0;
    // n = 65535 means that d is 65535 too.
    if (d == 0 || (n == 65535 && a == 65535))
        return (c & 0xFFFFFFFFFFFFull) | d << 48;
    // The colour weight applies a a second time, as n already contains it: a = 32768 and o = 65535
    // give n = 32768 but w = 16384.
    const uint64_t w = n * a / 65535;
    if (d == 65535) {
        auto ch = [&](uint64_t cc, uint64_t pc) {
            return uint32_t((cc * w + pc * (65535 - w)) / 65535);
        };
        return C::makeColor(ch(C::blueOf(c), C::blueOf(p)), ch(C::greenOf(c), C::greenOf(p)),
                            ch(C::redOf(c), C::redOf(p)), uint32_t(d));
    }
    const uint64_t t = (d * 65535 + n * a - w * d) / 65535;
    if (t == 0)
        return p;
    const uint64_t k = d * (65535 - w) / 65535;
    auto ch = [&](uint32_t cc, uint32_t pc) {
        return cc == pc ? pc : uint32_t((pc * k + uint64_t(cc) * w) / t);
    };
    return C::makeColor(ch(C::blueOf(c), C::blueOf(p)), ch(C::greenOf(c), C::greenOf(p)),
                        ch(C::redOf(c), C::redOf(p)), uint32_t(d));
}

// pixelBlend64Normal as the blend services describe it.
uint64_t keepAlphaRef(uint64_t p, uint64_t c, uint64_t o)
{
    const uint64_t a = C::alphaOf(c);
    if (a == 65535 && o == 65535)
        return (c & 0xFFFFFFFFFFFFull) | (p & 0xFFFF000000000000ull);
    // All three cases equal o * a / 65535, since a factor of 65535 cancels exactly. The alpha of p
    // neither enters the mix nor changes.
    const uint64_t w = a == 65535 ? o : (o == 65535 ? a : o * a / 65535);
    auto ch = [&](uint64_t cc, uint64_t pc) {
        return uint32_t((cc * w + pc * (65535 - w)) / 65535);
    };
    return C::makeColor(ch(C::blueOf(c), C::blueOf(p)), ch(C::greenOf(c), C::greenOf(p)),
                        ch(C::redOf(c), C::redOf(p)), C::alphaOf(p));
}

// Both ends with their neighbours, the step from 255 to 256 and the two sides of the middle, where
// truncation and special cases show. The grid uses the list for a, o and d: 5 x 12 x 12 x 12 =
// 8640 combinations.
const uint32_t kLevels[] = {0, 1, 2, 255, 256, 4096, 32767, 32768, 40000, 65279, 65534, 65535};

TEST(Image64, BlendPixelAndPlotMaxAlphaMatchTheFormulasOnAGrid)
{
    C img(1, 1);
    const uint64_t pixels[] = {rgba(100, 50000, 65535, 0), rgba(100, 50000, 65535, 1),
                               rgba(0, 0, 0, 30000), rgba(65535, 1, 20000, 65535),
                               rgba(3, 60000, 7, 65534)};
    for (uint64_t p0 : pixels)
        for (uint32_t a : kLevels)
            for (uint32_t o : kLevels)
                for (uint32_t d : kLevels) {
                    const uint64_t p = (p0 & 0xFFFFFFFFFFFFull) | uint64_t(d) << 48;
                    const uint64_t c = rgba(65535, 200, 40000, a);
                    img.setPixel(0, 0, p);
                    img.blendPixel(0, 0, c, int(o));
                    ASSERT_EQ(img.getPixel(0, 0), blendRef(p, c, o))
                        << std::hex << p << " " << c << " o " << std::dec << o;
                    img.setPixel(0, 0, p);
                    img.plotMaxAlpha(0, 0, c, int(o));
                    ASSERT_EQ(img.getPixel(0, 0), plotMaxAlphaRef(p, c, o))
                        << std::hex << p << " " << c << " o " << std::dec << o;
                    img.setPixel(0, 0, p);
                    img.blendPixelKeepAlpha(0, 0, c, int(o));
                    ASSERT_EQ(img.getPixel(0, 0), keepAlphaRef(p, c, o))
                        << std::hex << p << " " << c << " o " << std::dec << o;
                }
}

TEST(Image64, PlotWorkedExamples)
{
    C img(2, 1);
    const uint64_t c = rgba(1000, 2000, 3000, 50000);
    img.setPixel(0, 0, rgba(9, 9, 9, 0));
    img.blendPixel(0, 0, c, 30000);
    EXPECT_EQ(img.getPixel(0, 0), (c & 0xFFFFFFFFFFFFull) | uint64_t(50000ull * 30000 / 65535)
                                                                << 48);
    img.setPixel(0, 0, rgba(9, 9, 9, 0));
    img.blendPixel(0, 0, c, 65535);
    EXPECT_EQ(img.getPixel(0, 0), c);

    // n <= d: the alpha stays while the channels move towards the colour.
    const uint64_t p = rgba(0, 0, 0, 60000);
    img.setPixel(1, 0, p);
    // n = w = 30000 and d = 60000 give t = 62533, so by the reference each channel becomes 65535 *
    // 30000 / 62533 = 31440.
    img.plotMaxAlpha(1, 0, rgba(65535, 65535, 65535, 65535), 30000);
    const uint64_t q = img.getPixel(1, 0);
    EXPECT_EQ(C::alphaOf(q), 60000u);
    EXPECT_GT(C::redOf(q), 0u);
    // n > d: replaced with alpha n.
    img.plotMaxAlpha(1, 0, rgba(5, 6, 7, 65535), 65535);
    EXPECT_EQ(img.getPixel(1, 0), rgba(5, 6, 7, 65535));

    img.setPixel(0, 0, rgba(1, 2, 3, 0));
    EXPECT_EQ(img.getPixelCleared(0, 0), 0u);
    EXPECT_EQ(img.getPixel(0, 0), rgba(1, 2, 3, 0));
    img.setPixel(0, 0, rgba(1, 2, 3, 4));
    EXPECT_EQ(img.getPixelCleared(0, 0), rgba(1, 2, 3, 4));
    EXPECT_EQ(img.getPixelCleared(2, 0), 0u);

    unsigned seen = 0;
    // The callable gets the pixel by reference and does the writing itself. For x = -1 it must not
    // be called at all, so seen stays 12.
    img.plotWith([&](uint64_t& px, uint64_t col, unsigned o) { px = col; seen = o; }, 1, 0, 77, 12);
    EXPECT_EQ(img.getPixel(1, 0), 77u);
    EXPECT_EQ(seen, 12u);
    img.plotWith([&](uint64_t&, uint64_t, unsigned) { seen = 999; }, -1, 0, 77, 12);
    EXPECT_EQ(seen, 12u);

    // 2 is the first column past the end and also lies below the single row. The extreme values
    // would expose a bounds check that overflows before it compares.
    for (int x : {-1, 2, INT_MIN, INT_MAX}) {
        img.blendPixel(x, 0, c, 65535);
        img.blendPixelOver(x, 0, c, 65535);
        img.blendPixelKeepAlpha(0, x, c, 65535);
        img.plotMaxAlpha(x, x, c, 65535);
        img.setPixel(x, 0, c);
    }
    EXPECT_EQ(img.getPixel(0, 0), rgba(1, 2, 3, 4));
    EXPECT_EQ(img.getPixel(1, 0), 77u);
}

TEST(Image64, OverOnAnOpaquePixelKeepsItOpaque)
{
    C img(1, 1);
    for (uint32_t a : kLevels)
        for (uint32_t o : kLevels) {
            img.setPixel(0, 0, rgba(100, 200, 300, 65535));
            img.blendPixelOver(0, 0, rgba(60000, 0, 30000, a), int(o));
            ASSERT_EQ(C::alphaOf(img.getPixel(0, 0)), 65535u) << a << " " << o;
        }
}

TEST(Image64, FillsBlitsAndQueries)
{
    C img(5, 4);
    const uint64_t base = rgba(10000, 20000, 30000, 40000);
    img.fill(base);
    EXPECT_TRUE(img.isAll(base));
    uint64_t u = 0;
    EXPECT_TRUE(img.isUniform(u));
    EXPECT_EQ(u, base);
    EXPECT_FALSE(img.hasDistinctCorners());

    const uint64_t c = rgba(65535, 0, 1234, 50000);
    ASSERT_TRUE(img.fillRect(3, 2, 10, 10, c, 20000)); // op 4, clipped to (3, 2, 2, 2)
    // With w = 50000 * 20000 / 65535 = 15259, red inside the rectangle goes from 10000 to 22930
    // while alpha stays 40000.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(img.getPixel(x, y), (x >= 3 && y >= 2) ? keepAlphaRef(base, c, 20000) : base)
                << x << "," << y;
    EXPECT_TRUE(img.hasDistinctCorners());
    // Without an opacity the value is stored as it is, alpha 50000 included; the check after
    // blendFill relies on that alpha.
    ASSERT_TRUE(img.fillRect(0, 0, 1, 1, c));
    EXPECT_EQ(img.getPixel(0, 0), c);
    EXPECT_FALSE(img.fillRect(5, 0, 1, 1, c));
    EXPECT_TRUE(img.blendFill(rgba(1, 1, 1, 65535), 65535)); // op 4 keeps each alpha
    EXPECT_EQ(img.getPixel(0, 0), rgba(1, 1, 1, 50000));
    EXPECT_EQ(img.getPixel(4, 3), rgba(1, 1, 1, 40000));

    C src(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel(x, y, rgba(x, y, 0, 65535));
    C dst(10, 10);
    dst.fill(0);
    // Two columns are cut off on the left and three rows at the bottom, which leaves source pixels
    // (2, 0) and (3, 0).
    ASSERT_TRUE(dst.paste(-2, 9, src));
    EXPECT_EQ(dst.getPixel(0, 9), src.getPixel(2, 0));
    EXPECT_EQ(dst.getPixel(1, 9), src.getPixel(3, 0));
    EXPECT_EQ(dst.getPixel(2, 9), 0u);
    EXPECT_EQ(dst.getPixel(0, 8), 0u);
    EXPECT_FALSE(dst.pasteFrom(0, 0, src, 0, 4, 4, 4));
    C copy(src);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(copy.getPixel(x, y), src.getPixel(x, y));

    C avg(2, 2);
    avg.fill(rgba(100, 200, 300, 65535));
    EXPECT_EQ(avg.average2x2(0, 0), rgba(100, 200, 300, 65535));
    EXPECT_EQ(avg.average2x2(1, 0), 0u);
    avg.setPixel(1, 1, rgba(0, 0, 0, 0));
    avg.setPixel(1, 0, rgba(50, 0, 0, 0));
    avg.cleanTransparent();
    EXPECT_EQ(avg.getPixel(1, 0), 0u);
    EXPECT_EQ(avg.getPixel(0, 0), rgba(100, 200, 300, 65535));
}

TEST(Image64, ComponentRange)
{
    C img(2, 1);
    // Here a pixel holds two signed 32-bit numbers, makeColor's first argument being the A
    // component and its second B. The ranges of the two are tracked separately.
    img.setPixel(0, 0, C::makeColor(uint32_t(-5), 7u));
    img.setPixel(1, 0, C::makeColor(3u, uint32_t(-2)));
    int minA, maxA, minB, maxB;
    img.componentRange(minA, maxA, minB, maxB);
    EXPECT_EQ(minA, -5);
    EXPECT_EQ(maxA, 3);
    EXPECT_EQ(minB, -2);
    EXPECT_EQ(maxB, 7);
    int a, b;
    img.maxAbsComponents(a, b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 7);
    // The magnitude of INT_MIN does not fit in an int, so the result is held at INT_MAX.
    img.setPixel(1, 0, C::makeColor(uint32_t(INT_MIN), 0u));
    img.maxAbsComponents(a, b);
    EXPECT_EQ(a, INT_MAX);
}

// An image keeping its pixels in storage of its own: the members must reach
// them through the virtual pixel access.
class CVectorImage64 : public CImage64 {
public:
    CVectorImage64(int w, int h) : CImage64(true), store(size_t(w) * h)
    {
        setSize(w, h, 8.0);
    }
    // Overrides of this class no longer dispatch once the base destructor runs, so data is nulled
    // beforehand; the pixels are freed with store.
    ~CVectorImage64() override { data = nullptr; }
    void releaseBuffer() override {}
    bool resize(int, int) override { return false; }
    uint64_t* pixelAddress(int x, int y) override
    {
        // The cast turns a negative coordinate into a huge unsigned value, so one comparison per
        // axis rejects both sides.
        return unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height)
                   ? &store[size_t(y) * width + x]
                   : nullptr;
    }
    const uint64_t* pixelAddress(int x, int y) const override
    {
        return const_cast<CVectorImage64*>(this)->pixelAddress(x, y);
    }
    // Nothing is checked here: callers must have clipped x and y, or the index hits another row or
    // leaves the vector.
    uint64_t* pixelAddressUnchecked(int x, int y) override { return &store[size_t(y) * width + x]; }
    const uint64_t* pixelAddressUnchecked(int x, int y) const override
    {
        return &store[size_t(y) * width + x];
    }
    std::vector<uint64_t> store;
};

TEST(Image64, MembersUseTheVirtualAccessOfADerivedStore)
{
    CVectorImage64 img(3, 2);
    EXPECT_EQ(img.data, nullptr);
    img.fill(rgba(1, 2, 3, 65535));
    // In a 3-wide image (2, 1) is element 1 * 3 + 2 = 5, the last one. Column 3 would be element
    // 6, past the end, and must read as 0.
    EXPECT_EQ(img.store[5], rgba(1, 2, 3, 65535));
    img.setPixel(2, 1, 42);
    EXPECT_EQ(img.store[5], 42u);
    EXPECT_EQ(img.getPixel(2, 1), 42u);
    EXPECT_EQ(img.getPixel(3, 1), 0u);
    ASSERT_TRUE(img.fillRect(0, 0, 1, 1, 7));
    EXPECT_EQ(img.store[0], 7u);
    C plain(3, 2);
    plain.fill(9);
    ASSERT_TRUE(img.paste(1, 0, plain));
    EXPECT_EQ(img.store[1], 9u);
    EXPECT_EQ(img.store[0], 7u);
}

} // namespace
} // namespace vemo
