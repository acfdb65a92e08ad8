/*
 * Checks spans that paint through a 1-bit mask onto 32-, 64-, 8- and 1-bit rows, and the fills of
 * 1-bit rows, against slow code that works out one pixel or bit at a time. The random tests keep a
 * copy of the row from before the call, then walk the whole row: inside the run the reference
 * result is expected, outside it the old value, so a stray write fails too. For many ops the
 * references call the shared per-pixel blend functions, so there the tests prove the choice of op,
 * the bit addressing and the run limits, not the arithmetic. Generators have fixed seeds, and an
 * added or removed draw in a helper shifts all the random data after it.
 */
#include "blend/span_mask1.h"

#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace vemo;

// Bits count from the lowest bit of byte 0: x = 10 is bit 2 of byte 1. x must not be negative,
// since the cast to size_t would turn it into a huge index. The 1-bit tests read destination rows
// with it as well.
bool maskBit(const std::vector<uint8_t>& mask, int x)
{
    return (mask[size_t(x >> 3)] >> (x & 7)) & 1u;
}

std::vector<uint8_t> randomBytes(std::mt19937& rng, size_t n)
{
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

// Random pixels with the alphas that take the special paths well represented.
std::vector<uint32_t> randomPixels32(std::mt19937& rng, size_t n)
{
    static const uint32_t kAlphas[] = {0, 255, 1, 128, 254};
    std::vector<uint32_t> v(n);
    for (auto& p : v) {
        p = uint32_t(rng());
        // About half of the pixels have their alpha replaced by a listed value; the rest keep a
        // random one, so in-between alphas are covered too.
        if (rng() % 2 == 0)
            p = (p & 0x00FFFFFFu) | (kAlphas[rng() % 5] << 24);
    }
    return v;
}

std::vector<uint64_t> randomPixels64(std::mt19937& rng, size_t n)
{
    static const uint64_t kAlphas[] = {0, 65535, 1, 32768, 65534};
    std::vector<uint64_t> v(n);
    for (auto& p : v) {
        // mt19937 gives 32 bits a draw, so a pixel takes two.
        p = (uint64_t(rng()) << 32) | rng();
        if (rng() % 2 == 0)
            p = (p & 0x0000FFFFFFFFFFFFull) | (kAlphas[rng() % 5] << 48);
    }
    return v;
}

// One pixel of the 32-bit destination, written from the op table.
uint32_t referenceMask32(int op, uint32_t d, bool set, uint32_t c, int o)
{
    const int ca = int(c >> 24);
    const int da = int(d >> 24);
    auto chan = [](uint32_t p, int s) { return int((p >> s) & 0xFF); };
    // Op 51 must come before the tests below: it changes clear pixels and keeps set ones, the
    // reverse of op 50, and it would otherwise count as unlisted and be treated like op 0.
    if (op == 51) {
        if (set)
            return d;
        // Alpha drops by the opacity and stops at 0: 255 at opacity 200 becomes 55, 128 becomes 0.
        // The colour channels stay even when the alpha reaches 0, and the param colour plays no
        // part.
        return o == 255 ? d & 0x00FFFFFFu
                        : (d & 0x00FFFFFFu) | (uint32_t(std::max(0, da - o)) << 24);
    }
    // Op 1, negative ops and ops above 51 fall back to op 0. That overwrites both kinds of pixel,
    // the clear ones with 0, and ignores the opacity.
    const bool listed = op == 0 || (op >= 2 && op <= 50);
    if (!listed || op == 0)
        return set ? c : 0u;
    // From here on a clear mask bit leaves the pixel alone; the cases below deal with set bits
    // only.
    if (!set)
        return d;
    switch (op) {
    case 2:
        return c;
    case 3: {
        // The source is the inverse of the pixel itself, alpha included, so c is unused. d stays
        // unchanged while p is written, so the inverse is that of the old pixel.
        uint32_t p = d;
        if (o == 255)
            return ~d;
        pixelBlend32Normal(p, ~d, unsigned(o));
        return p;
    }
    case 4: {
        // This op keeps the destination alpha, so a fully transparent pixel is returned as it was,
        // hidden colour included.
        if (da == 0)
            return d;
        // The shortcut changes the result and is not just faster: with both values at 255 the
        // weight below is 255, not 256, and a channel of 255 over 0 would give (255 * 255) >> 8 =
        // 254.
        if (ca == 255 && o == 255)
            return (d & 0xFF000000u) | (c & 0x00FFFFFFu);
        // Adding 1 to the opacity makes 255 a factor of 256, so full opacity keeps the colour's
        // alpha as the weight. The two weights add up to 256, so a channel cannot pass 255 and
        // spill into the next one.
        const int g = (ca * (o + 1)) >> 8;
        uint32_t r = d & 0xFF000000u;
        for (int s : {0, 8, 16})
            r |= uint32_t((chan(c, s) * g + (256 - g) * chan(d, s)) >> 8) << s;
        return r;
    }
    case 26: {
        uint32_t r = d & 0xFF000000u;
        for (int s : {0, 8, 16}) {
            // The strength comes from the inverted colour: a white channel gives k = 0 and changes
            // nothing, a black one gives k = o. At k = 255 the destination channel becomes 255 -
            // dc.
            const int k = int(std::floor((255 - chan(c, s)) * o / 255.0));
            const int dc = chan(d, s);
            // The term is negative for dc above 127, and there truncation and floor differ. With
            // dc = 200 and k = 200, -145 * 200 / 255 is -113.7; truncation gives 200 - 113 = 87,
            // floor would give 86.
            r |= uint32_t(dc + int(std::trunc((255 - 2 * dc) * k / 255.0))) << s;
        }
        return r;
    }
    case 27: {
        if (da == 0)
            return o == 255 ? c : (c & 0x00FFFFFFu) | (uint32_t(((o + 1) * ca) >> 8) << 24);
        if (ca == 255 && o == 255)
            return c;
        // An opaque destination stays opaque, so the channels are mixed with plain weights out of
        // 256. Only destination alphas from 1 to 254 go on to the shared function.
        if (da == 255) {
            const int f = ((o + 1) * ca) >> 8;
            uint32_t r = 0xFF000000u;
            for (int s : {0, 8, 16})
                r |= uint32_t((chan(d, s) * (256 - f) + chan(c, s) * f) >> 8) << s;
            return r;
        }
        uint32_t p = d;
        pixelBlend32NormalOver(p, c, unsigned(o));
        return p;
    }
    case 50:
        return o == 255 ? d & 0x00FFFFFFu
                        : (d & 0x00FFFFFFu) | (uint32_t(std::max(0, da - o)) << 24);
    default:
        break;
    }
    uint32_t p = d;
    // A transparent destination has no colour to blend with, so ops 28 to 49 store the source
    // colour. Its own alpha is dropped and the opacity takes its place.
    if (op >= 28 && op <= 49) {
        if (da == 0)
            return (c & 0x00FFFFFFu) | (uint32_t(o) << 24);
    }
    // Ops 5 to 25 and 28 to 49 arrive here. The expected value comes from the shared per-pixel
    // function, so an error inside that function would not show up in this comparison.
    pixelBlend32ForOp(op)(p, c, unsigned(o));
    return p;
}

uint64_t referenceMask64(int op, uint64_t d, bool set, uint64_t c, unsigned o)
{
    // No op writes to clear pixels in the 64-bit form, not even op 0 or 51, which do so in the
    // 32-bit one.
    if (!set)
        return d;
    uint64_t p = d;
    if (op >= 4 && op <= 26) {
        pixelBlend64ForOp(op)(p, c, o);
    } else if (op >= 28 && op <= 49) {
        if ((d >> 48) == 0)
            return (c & 0x0000FFFFFFFFFFFFull) | (uint64_t(o) << 48);
        pixelBlend64ForOp(op)(p, c, o);
    } else {
        // Whatever lies outside 4..26 and 28..49 ends here, including op 27, the small ops 0 to 3
        // and op -1; there is no copy or clear fallback as in the 32-bit table.
        pixelBlend64NormalOver(p, c, o);
    }
    return p;
}

// Every op from -1 to 70 and every start bit of the mask, over runs that
// cross bytes, against the per-pixel table; the pixels around the run stay.
TEST(SpanMask1To32, EveryOpMatchesThePerPixelTable)
{
    std::mt19937 rng(7);
    const uint32_t colors[] = {0xFF102030u, 0x80FF0000u, 0x00406080u, 0xC8C0C0C0u};
    const int opacities[] = {255, 200, 128, 0, 1};
    for (int op = -1; op <= 70; ++op) {
        for (uint32_t c : colors) {
            for (int o : opacities) {
                TBlendParam32 param;
                param.op = op;
                param.color = c;
                param.opacity = uint8_t(o);
                // The function is chosen once for each op, colour and opacity, then reused for all
                // eight mask starts, so the choice must not depend on the position.
                const auto fn = spanOpMask1To32(param);
                for (int maskX = 0; maskX < 8; ++maskX) {
                    // Runs are 1 to 23 pixels long. The last mask bit read is at most 7 + 22 = 29
                    // of 64, and the run ends by pixel 25 of 40, which leaves untouched pixels on
                    // both sides.
                    const int count = 1 + int(rng() % 23);
                    const auto mask = randomBytes(rng, 8);
                    auto row = randomPixels32(rng, 40);
                    const auto before = row;
                    const int dx = 3;
                    runSpanMask1To32(param, fn, mask.data(), maskX, row.data(), dx, count);
                    for (int i = 0; i < 40; ++i) {
                        // The mask is looked up only inside the run. At pixel 0 with mask start 0
                        // its index would be -3, which maskBit cannot take.
                        const bool inside = i >= dx && i < dx + count;
                        const uint32_t want = inside
                            ? referenceMask32(op, before[size_t(i)],
                                              maskBit(mask, maskX + i - dx), c, o)
                            : before[size_t(i)];
                        ASSERT_EQ(row[size_t(i)], want)
                            << "op " << op << " colour " << std::hex << c << std::dec
                            << " opacity " << o << " pixel " << i << " mask bit " << maskX;
                    }
                }
            }
        }
    }
}

TEST(SpanMask1To64, EveryOpMatchesThePerPixelTable)
{
    std::mt19937 rng(11);
    const uint64_t colors[] = {0xFFFF100020003000ull, 0x8000FFFF00000000ull,
                               0x0000400060008000ull};
    const unsigned opacities[] = {65535, 40000, 0};
    for (int op = -1; op <= 70; ++op) {
        for (uint64_t c : colors) {
            for (unsigned o : opacities) {
                TBlendParam64 param;
                param.op = op;
                param.color = c;
                param.opacity = uint16_t(o);
                for (int maskX = 0; maskX < 8; ++maskX) {
                    // With at most 19 pixels from index 2, the run ends by pixel 20 of 30, and the
                    // mask is read no further than bit 25 of 48.
                    const int count = 1 + int(rng() % 19);
                    const auto mask = randomBytes(rng, 6);
                    auto row = randomPixels64(rng, 30);
                    const auto before = row;
                    blendSpanMask1To64(param, mask.data(), maskX, row.data(), 2, count);
                    for (int i = 0; i < 30; ++i) {
                        const bool inside = i >= 2 && i < 2 + count;
                        const uint64_t want = inside
                            ? referenceMask64(op, before[size_t(i)], maskBit(mask, maskX + i - 2),
                                              c, o)
                            : before[size_t(i)];
                        ASSERT_EQ(row[size_t(i)], want) << "op " << op << " pixel " << i;
                    }
                }
            }
        }
    }
}

TEST(SpanMask1To8, OrKeepsClearPixelsEveryOtherOpClearsThem)
{
    const uint8_t mask[] = {0x5A, 0xC3};
    for (int op : {0, 2, 4, 27, 99}) {
        TBlendParam8 param;
        param.op = op;
        // 77 is neither 0 nor 255, so a kept pixel can be told from one that was written.
        std::vector<uint8_t> row(20, 77);
        blendSpanMask1To8(param, mask, 1, row.data(), 2, 14);
        for (int i = 0; i < 20; ++i) {
            uint8_t want = 77;
            if (i >= 2 && i < 16) {
                // The mask starts at bit 1, so pixel 2 reads bit 1 and pixel 9 reads bit 8, the
                // first bit of the second byte.
                const int b = 1 + i - 2;
                const bool set = (mask[b >> 3] >> (b & 7)) & 1;
                want = set ? 255 : (op == 2 ? 77 : 0);
            }
            EXPECT_EQ(row[size_t(i)], want) << "op " << op << " pixel " << i;
        }
    }
}

// The 1-bit combinations for every start bit of mask and destination and for
// runs from 0 to 20 bits; bits outside the run never change.
TEST(SpanMask1To1, BitRunsForEveryAlignment)
{
    // combine takes the old destination bit and the mask bit, both 0 or 1, and returns the bit
    // expected inside the run.
    struct Case {
        int op;
        int (*combine)(int d, int s);
    };
    const Case cases[] = {
        {0, [](int, int s) { return s; }},
        {1, [](int d, int s) { return d & s; }},
        {2, [](int d, int s) { return d | s; }},
        {56, [](int d, int s) { return d | s; }},
        {3, [](int d, int s) { return d ^ s; }},
        {7, [](int d, int s) { return d & ~s & 1; }},
        {27, [](int, int s) { return s; }}, // not listed: copy
    };
    std::mt19937 rng(3);
    for (const Case& k : cases) {
        TBlendParam1 param;
        param.op = k.op;
        const auto fn = spanOpMask1To1(param);
        for (int mx = 0; mx < 8; ++mx) {
            for (int dx = 0; dx < 8; ++dx) {
                // The lengths cover an empty run, runs within one byte, and runs with a partial
                // byte at each end and whole bytes between. The farthest bit touched is 7 + 19 =
                // 26, inside both buffers.
                for (int count = 0; count <= 20; ++count) {
                    const auto mask = randomBytes(rng, 4);
                    auto row = randomBytes(rng, 5);
                    const auto before = row;
                    runSpanMask1To1(param, fn, mask.data(), mx, row.data(), dx, count);
                    for (int x = 0; x < 40; ++x) {
                        int want = maskBit(before, x);
                        if (x >= dx && x < dx + count)
                            want = k.combine(want, maskBit(mask, mx + x - dx));
                        ASSERT_EQ(int(maskBit(row, x)), want)
                            << "op " << k.op << " mask bit " << mx << " dest bit " << dx
                            << " count " << count << " bit " << x;
                    }
                }
            }
        }
    }
}

TEST(SpanMask1, WrappersIgnoreNullRowsAndEmptyCounts)
{
    // All the 32-bit calls share one row that is checked once at the end, so a failure tells that
    // some call wrote but not which one.
    TBlendParam32 param;
    const uint8_t mask[] = {0xFF, 0xFF};
    std::vector<uint32_t> row(8, 0x12345678u);
    blendSpanMask1To32(param, nullptr, 0, row.data(), 0, 8);
    blendSpanMask1To32(param, mask, 0, nullptr, 0, 8);
    runSpanMask1To32(param, spanOpMask1To32(param), nullptr, 0, row.data(), 0, 8);
    runSpanMask1To32(param, spanOpMask1To32(param), mask, 0, row.data(), 0, 0);
    runSpanMask1To32(param, spanOpMask1To32(param), mask, 0, row.data(), 0, -5);
    blendSpanScaledMask1To32(param, nullptr, row.data(), 0, 8, 0, 0, 65536);
    blendSpanScaledMask1To32(param, mask, row.data(), 0, -1, 0, 0, 65536);
    for (uint32_t p : row)
        EXPECT_EQ(p, 0x12345678u);

    TBlendParam1 p1;
    uint8_t bits[2] = {0x0F, 0xF0};
    blendSpanMask1To1(p1, mask, 0, nullptr, 0, 8);
    blendSpanMask1To1(p1, nullptr, 0, bits, 0, 8);
    blendSpanMask1To1(p1, mask, 0, bits, 0, -3);
    fillSpan1(p1, nullptr, 0, 8);
    fillSpan1(p1, bits, 0, 0);
    fillSpanRange1(p1, nullptr, 16, 0.0, 5.0);
    EXPECT_EQ(bits[0], 0x0F);
    EXPECT_EQ(bits[1], 0xF0);
}

// Positions before the row pointer: the wrapper counts back by whole bytes.
TEST(SpanMask1, NegativePositionsCountBackFromTheRowPointer)
{
    const uint8_t maskBuf[] = {0x00, 0x80, 0x01, 0x00};
    std::vector<uint32_t> row(8, 0xFF000000u);
    TBlendParam32 param;
    param.op = 2;
    param.color = 0xFFABCDEFu;
    // Mask bits -1 and 0 relative to byte 2 are set: bit 15 and bit 16.
    blendSpanMask1To32(param, maskBuf + 2, -2, row.data() + 4, -1, 3);
    const uint32_t want[] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u,
                             0xFFABCDEFu, 0xFFABCDEFu, 0xFF000000u, 0xFF000000u};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(row[size_t(i)], want[i]) << i;

    uint8_t bits[3] = {0, 0, 0};
    TBlendParam1 p1;
    // Destination bits -3 .. 0 relative to byte 1: bits 5..8.
    const uint8_t ones[] = {0xFF};
    // Bit -3 lies in byte -1 at bit 5, the result of rounding down. Division that truncates toward
    // zero would pick byte 0 instead. Bits 5 to 7 of the first byte make 0xE0, and the fourth bit
    // lands in bit 0 of the next byte.
    blendSpanMask1To1(p1, ones, 0, bits + 1, -3, 4);
    EXPECT_EQ(bits[0], 0xE0);
    EXPECT_EQ(bits[1], 0x01);
    EXPECT_EQ(bits[2], 0x00);
}

TEST(SpanMask1To32, WorkedExamples)
{
    const uint8_t all[] = {0xFF};
    const uint8_t none[] = {0x00};

    // An unlisted op selects op 0.
    for (int op : {1, 53, 99}) {
        TBlendParam32 param;
        param.op = op;
        param.color = 0xFF112233u;
        const uint8_t half[] = {0x01};
        uint32_t px[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
        blendSpanMask1To32(param, half, 0, px, 0, 2);
        EXPECT_EQ(px[0], 0xFF112233u) << op;
        EXPECT_EQ(px[1], 0u) << op;
    }

    // Op 51 at full opacity clears the alpha outside the mask only.
    {
        TBlendParam32 param;
        // No opacity is set here, so the expected alpha of 0 also depends on the default being
        // 255.
        param.op = 51;
        const uint8_t half[] = {0x01};
        uint32_t px[2] = {0xFF102030u, 0xFF102030u};
        blendSpanMask1To32(param, half, 0, px, 0, 2);
        EXPECT_EQ(px[0], 0xFF102030u);
        EXPECT_EQ(px[1], 0x00102030u);
    }

    // Ops 28..49 onto a transparent pixel take the opacity as alpha; op 27
    // scales the colour's alpha.
    for (int op = 28; op <= 49; ++op) {
        TBlendParam32 param;
        param.op = op;
        param.color = 0x80FF0000u;
        param.opacity = 200;
        uint32_t px = 0;
        blendSpanMask1To32(param, all, 0, &px, 0, 1);
        // 200 is 0xC8; the colour's own alpha of 0x80 leaves no trace.
        EXPECT_EQ(px, 0xC8FF0000u) << op;
    }
    {
        TBlendParam32 param;
        param.op = 27;
        param.color = 0x80FF0000u;
        param.opacity = 200;
        uint32_t px = 0;
        blendSpanMask1To32(param, all, 0, &px, 0, 1);
        EXPECT_EQ(px, 0x64FF0000u); // ((200 + 1) * 128) >> 8 = 100
    }

    // Op 3: at full opacity every bit inverts; at 128 the inverted source of
    // an opaque pixel has alpha 0 and changes nothing.
    {
        TBlendParam32 param;
        param.op = 3;
        uint32_t px = 0xFF204060u;
        blendSpanMask1To32(param, all, 0, &px, 0, 1);
        EXPECT_EQ(px, 0x00DFBF9Fu);
        param.opacity = 128;
        px = 0xFF204060u;
        blendSpanMask1To32(param, all, 0, &px, 0, 1);
        EXPECT_EQ(px, 0xFF204060u);
        // Outside the mask nothing happens.
        px = 0xFF204060u;
        param.opacity = 255;
        blendSpanMask1To32(param, none, 0, &px, 0, 1);
        EXPECT_EQ(px, 0xFF204060u);
    }

    // A mask bit x of 13 is bit 5 of byte 1.
    {
        TBlendParam32 param;
        param.op = 2;
        param.color = 0xFF0000FFu;
        const uint8_t mask[] = {0x00, 0x20};
        std::vector<uint32_t> row(16, 0);
        blendSpanMask1To32(param, mask, 0, row.data(), 0, 16);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(row[size_t(i)], i == 13 ? 0xFF0000FFu : 0u) << i;
    }
}

TEST(SpanMask1To32, ScaledMaskReadsBitsBy16Dot16Steps)
{
    // Bits 0, 2 and 5 set.
    const uint8_t mask[] = {0x25};
    struct Case {
        int op;
        uint32_t onSet;
        uint32_t onClear;
    };
    TBlendParam32 ref;
    ref.color = 0x80FF0000u;
    ref.opacity = 200;
    uint32_t normal = 0xFF00FF00u;
    pixelBlend32Normal(normal, ref.color, ref.opacity);
    uint32_t over = 0xFF00FF00u;
    pixelBlend32NormalOver(over, ref.color, ref.opacity);
    // The scaled form differs from the unscaled one for two ops: op 0 paints opaque black and
    // white whatever the param colour is, and op 2 leaves the row unchanged.
    const Case cases[] = {{0, 0xFF000000u, 0xFFFFFFFFu},
                          {4, normal, 0xFF00FF00u},
                          {27, over, 0xFF00FF00u},
                          {2, 0xFF00FF00u, 0xFF00FF00u}};
    for (const Case& k : cases) {
        TBlendParam32 param = ref;
        param.op = k.op;
        std::vector<uint32_t> row(6, 0xFF00FF00u);
        // The mask bit is the whole part of the position. For the fourth pixel 0x8000 + 3 * 0xC000
        // = 0x2C000, whose upper part is 2, so set bit 2 serves two pixels. Rounding to the
        // nearest would read bit 3, which is clear.
        blendSpanScaledMask1To32(param, mask, row.data(), 0, 6, 0x8000, 12345, 0x8000 + 0x4000);
        // Positions 0.5, 1.25, 2.0, 2.75, 3.5, 4.25 -> bits 0, 1, 2, 2, 3, 4.
        const bool set[] = {true, false, true, true, false, false};
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(row[size_t(j)], set[j] ? k.onSet : k.onClear) << "op " << k.op << " " << j;
    }
}

TEST(FillSpan1, OpsCombineTheColourBit)
{
    struct Case {
        int op;
        int color;
        int (*combine)(int d, int v);
    };
    // The op numbers do not mean the same as in the mask spans: op 56 sets bits there like op 2,
    // but here it leaves the row alone, as op 4 does. Op 27 copies in both.
    const Case cases[] = {
        {0, 1, [](int, int v) { return v; }},    {0, 0, [](int, int v) { return v; }},
        {27, 1, [](int, int v) { return v; }},   {1, 0, [](int d, int v) { return d & v; }},
        {1, 1, [](int d, int v) { return d & v; }}, {2, 1, [](int d, int v) { return d | v; }},
        {3, 1, [](int d, int v) { return d ^ v; }}, {4, 1, [](int d, int) { return d; }},
        {56, 1, [](int d, int) { return d; }},
    };
    std::mt19937 rng(5);
    for (const Case& k : cases) {
        TBlendParam1 param;
        param.op = k.op;
        // The extra bit makes colour 0 arrive as 2, so a fill that merely tested for non-zero
        // would fail the colour 0 cases.
        param.color = uint8_t(k.color | 2); // only bit 0 counts
        for (int x = 0; x < 8; ++x) {
            for (int count = 0; count <= 18; ++count) {
                auto row = randomBytes(rng, 4);
                const auto before = row;
                fillSpan1(param, row.data(), x, count);
                for (int b = 0; b < 32; ++b) {
                    int want = maskBit(before, b);
                    if (b >= x && b < x + count)
                        want = k.combine(want, k.color);
                    ASSERT_EQ(int(maskBit(row, b)), want)
                        << "op " << k.op << " x " << x << " count " << count << " bit " << b;
                }
            }
        }
    }
}

// The run is trunc(hi - lo + 1) bits from trunc(lo), cut to the row: a
// position off either end of the row writes nothing outside it.
TEST(FillSpanRange1, SetsTheRunClippedToTheRow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x0, x1;
        int width;
        uint32_t bits; // expected bits of a 16-bit row (and no guard change)
    };
    // For 5.2 and 2.5 the length is trunc(5.2 - 2.5 + 1) = trunc(3.7) = 3, starting at bit 2, so
    // bit 5 stays clear although 5.2 falls in it. The 1e12 case needs the clipping done before any
    // conversion to int, which cannot hold such a value. A NaN end must write nothing.
    const Case cases[] = {
        {5.2, 2.5, 16, 0x001C},    // bits 2, 3, 4
        {2.5, 5.2, 16, 0x001C},    // either order
        {3.0, 3.0, 16, 0x0008},    // one bit
        {0.0, 15.0, 16, 0xFFFF},   // the whole row
        {-4.0, 2.0, 16, 0x0007},   // run -4 .. 2, cut to 0 .. 2
        {10.0, 40.0, 16, 0xFC00},  // cut at the width
        {-50.0, 1e12, 16, 0xFFFF}, // both ends far off
        {-9.0, -2.0, 16, 0x0000},  // wholly left of the row
        {16.0, 20.0, 16, 0x0000},  // wholly right of the row
        {2.0, 6.0, 5, 0x001C},     // the width cuts the run, not the buffer
        {2.0, 6.0, 0, 0x0000},
        {nan, 3.0, 16, 0x0000},
    };
    for (const Case& k : cases) {
        uint8_t buf[4] = {0, 0, 0, 0}; // row bytes 1..2, guards 0 and 3
        TBlendParam1 param;
        fillSpanRange1(param, buf + 1, k.width, k.x0, k.x1);
        EXPECT_EQ(buf[0], 0) << k.x0 << " " << k.x1;
        EXPECT_EQ(buf[3], 0) << k.x0 << " " << k.x1;
        // Byte 1 of the buffer holds row bits 0 to 7 and byte 2 holds bits 8 to 15, matching the
        // order in the table.
        EXPECT_EQ(uint32_t(buf[1] | (buf[2] << 8)), k.bits) << k.x0 << " " << k.x1;

        // Colour 0 clears the same run.
        uint8_t ones[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        // Starting from all ones shows that the fill clears exactly the bits it set before, and
        // that the guard bytes survive this direction too.
        param.color = 0;
        fillSpanRange1(param, ones + 1, k.width, k.x0, k.x1);
        EXPECT_EQ(ones[0], 0xFF);
        EXPECT_EQ(ones[3], 0xFF);
        EXPECT_EQ(uint32_t(ones[1] | (ones[2] << 8)), 0xFFFFu & ~k.bits) << k.x0 << " " << k.x1;
    }
}

} // namespace
