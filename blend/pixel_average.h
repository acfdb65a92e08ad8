#pragma once

#include <cstddef>
#include <cstdint>

#include "blend/div255.h"

namespace vemo {

// ---- 2 by 2 averages. p points at the top-left pixel; pitch is the row
// length in pixels (in elements for 8- and 16-bit data).

// Alpha-weighted: 0 when the four alphas sum to 0; all opaque gives the
// plain mean; else each colour channel is sum(a * c) / sum(a) and the alpha
// sum(a) >> 2.
uint32_t average2x2Pixel32(const uint32_t* p, std::ptrdiff_t pitch);
// Plain mean of every channel, alpha 255.
uint32_t average2x2Pixel32Opaque(const uint32_t* p, std::ptrdiff_t pitch);
// As the 32-bit form with weights a >> 2 and divisor sum(a) >> 2 (also the
// result alpha); 0 when the alphas sum to 3 or less.
uint64_t average2x2Pixel64(const uint64_t* p, std::ptrdiff_t pitch);
// Plain mean of every 16-bit channel, alpha 65535.
uint64_t average2x2Pixel64Opaque(const uint64_t* p, std::ptrdiff_t pitch);

inline uint16_t average2x2Pixel16(const uint16_t* p, std::ptrdiff_t pitch)
{
    return uint16_t((unsigned(p[0]) + p[1] + p[pitch] + p[pitch + 1]) >> 2);
}

inline uint8_t average2x2Pixel8(const uint8_t* p, std::ptrdiff_t pitch)
{
    return uint8_t((unsigned(p[0]) + p[1] + p[pitch] + p[pitch + 1]) >> 2);
}

// Alpha-weighted average of two pixels: 0 when both alphas are 0; else each
// colour channel (c1 * a1 + c2 * a2) / (a1 + a2) and alpha (a1 + a2) >> 1.
uint32_t averagePixel32Pair(uint32_t p1, uint32_t p2);
uint64_t averagePixel64Pair(uint64_t p1, uint64_t p2);

// ---- Scalar mixes; the destination value changes in place.

// d becomes div255(s * a + (255 - a) * d).
inline void mixValue8(uint8_t& d, unsigned s, unsigned a)
{
    d = uint8_t(div255(int(s * a + (255 - a) * d)));
}

// 0 leaves d, 65535 gives s; else ((65535 - a) * d + a * s) >> 16 (a
// division by 65536, not 65535).
inline void mixValue16(uint16_t& d, unsigned s, unsigned a)
{
    if (a == 0)
        return;
    if (a >= 65535) {
        d = uint16_t(s);
        return;
    }
    d = uint16_t(((65535 - a) * uint32_t(d) + a * s) >> 16);
}

// d becomes min(255, d + div255(a * s)).
inline void addWeighted8(uint8_t& d, unsigned s, unsigned a)
{
    const int v = d + div255(int(a * s));
    d = uint8_t(v > 255 ? 255 : v);
}

// d becomes max(0, d - div255(s * a)).
inline void subtractWeighted8(uint8_t& d, unsigned s, unsigned a)
{
    const int v = d - div255(int(s * a));
    d = uint8_t(v < 0 ? 0 : v);
}

// ---- Colour tests on a 32-bit colour (alpha ignored).

inline bool isBlackRgb(uint32_t c) { return (c & 0x00FFFFFFu) == 0; }
inline bool isWhiteRgb(uint32_t c) { return (c & 0x00FFFFFFu) == 0x00FFFFFFu; }
inline bool isBlackOrWhiteRgb(uint32_t c) { return isBlackRgb(c) || isWhiteRgb(c); }

// True when every one of count pixels has red = green = blue (true for a
// count of 0 or less).
bool isGreyRow32(const uint32_t* row, int count);

} // namespace vemo
