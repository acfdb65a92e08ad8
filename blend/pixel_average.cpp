/*
 * Averages pixels of straight alpha by weighting each colour with its alpha, so that clear pixels
 * do not tint the result. The 2 by 2 forms gather four pixels, leave early when there is too
 * little alpha to divide by, and hand fully opaque blocks to the plain-mean forms. All divisions
 * truncate.
 */
#include "blend/pixel_average.h"

namespace vemo {

namespace {

inline uint32_t ch32(uint32_t c, int shift) { return (c >> shift) & 0xFFu; }
inline uint64_t ch64(uint64_t c, int shift) { return (c >> shift) & 0xFFFFu; }

} // namespace

uint32_t average2x2Pixel32(const uint32_t* p, std::ptrdiff_t pitch)
{
    const uint32_t q[4] = {p[0], p[1], p[pitch], p[pitch + 1]};
    uint32_t sumA = 0;
    for (uint32_t c : q)
        sumA += c >> 24;
    if (sumA == 0)
        return 0;
    if (sumA == 4 * 255)
        return average2x2Pixel32Opaque(p, pitch);
    uint32_t result = (sumA >> 2) << 24;
    // With alphas 255, 0, 0, 0 and a first red of 200, red stays 255 * 200 / 255 = 200 while alpha
    // drops to 63.
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t sum = 0;
        for (uint32_t c : q)
            sum += (c >> 24) * ch32(c, shift);
        result |= (sum / sumA) << shift;
    }
    return result;
}

uint32_t average2x2Pixel32Opaque(const uint32_t* p, std::ptrdiff_t pitch)
{
    const uint32_t q[4] = {p[0], p[1], p[pitch], p[pitch + 1]};
    uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        result |= ((ch32(q[0], shift) + ch32(q[1], shift) + ch32(q[2], shift) + ch32(q[3], shift)) >> 2)
            << shift;
    return result;
}

uint64_t average2x2Pixel64(const uint64_t* p, std::ptrdiff_t pitch)
{
    const uint64_t q[4] = {p[0], p[1], p[pitch], p[pitch + 1]};
    uint64_t sumA = 0;
    for (uint64_t c : q)
        sumA += c >> 48;
    // A sum of 3 or less would make the divisor e below 0.
    if (sumA <= 3)
        return 0;
    // This exit changes the result: weighted, opaque white would give 4 * 16383 * 65535 / 65535 =
    // 65532 per channel, not 65535.
    if (sumA == 4 * 65535)
        return average2x2Pixel64Opaque(p, pitch);
    const uint64_t e = sumA >> 2;
    uint64_t result = e << 48;
    for (int shift = 0; shift < 48; shift += 16) {
        uint64_t sum = 0;
        for (uint64_t c : q)
            sum += ((c >> 48) >> 2) * ch64(c, shift);
        result |= (sum / e) << shift;
    }
    return result;
}

uint64_t average2x2Pixel64Opaque(const uint64_t* p, std::ptrdiff_t pitch)
{
    const uint64_t q[4] = {p[0], p[1], p[pitch], p[pitch + 1]};
    uint64_t result = 0xFFFF000000000000ull;
    for (int shift = 0; shift < 48; shift += 16)
        result |= ((ch64(q[0], shift) + ch64(q[1], shift) + ch64(q[2], shift) + ch64(q[3], shift)) >> 2)
            << shift;
    return result;
}

uint32_t averagePixel32Pair(uint32_t p1, uint32_t p2)
{
    const uint32_t a1 = p1 >> 24, a2 = p2 >> 24;
    const uint32_t sumA = a1 + a2;
    if (sumA == 0)
        return 0;
    uint32_t result = (sumA >> 1) << 24;
    // Alphas 255 and 85 with channel values 100 and 200 give (25500 + 17000) / 340 = 125, nearer
    // the more opaque pixel.
    for (int shift = 0; shift < 24; shift += 8)
        result |= ((ch32(p1, shift) * a1 + ch32(p2, shift) * a2) / sumA) << shift;
    return result;
}

uint64_t averagePixel64Pair(uint64_t p1, uint64_t p2)
{
    const uint64_t a1 = p1 >> 48, a2 = p2 >> 48;
    const uint64_t sumA = a1 + a2;
    if (sumA == 0)
        return 0;
    uint64_t result = (sumA >> 1) << 48;
    // Two products of 16-bit values can sum beyond 32 bits, hence the 64-bit channels and alphas.
    for (int shift = 0; shift < 48; shift += 16)
        result |= ((ch64(p1, shift) * a1 + ch64(p2, shift) * a2) / sumA) << shift;
    return result;
}

bool isGreyRow32(const uint32_t* row, int count)
{
    // Stops at the first coloured pixel; alpha plays no part.
    for (int i = 0; i < count; ++i) {
        const uint32_t c = row[i];
        const uint32_t r = ch32(c, 16), g = ch32(c, 8), b = ch32(c, 0);
        if (r != g || g != b)
            return false;
    }
    return true;
}

} // namespace vemo
