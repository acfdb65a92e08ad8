// Small per-pixel colour functions shared by every pixel loop: the opaque
// default of each pixel type, 8/16-bit channel conversions, luma and
// lightness, channel swaps, random colours, area-average accumulators,
// colour distances and the fixed interface colours.
//
// Pixel layouts: a 32-bit pixel is 0xAARRGGBB (bytes B, G, R, A in memory);
// a 64-bit pixel is a uint64_t with blue in bits 0-15, green 16-31, red 32-47
// and alpha 48-63 (so memory order is B, G, R, A as well).
//
// Everything here runs inside pixel loops: nothing allocates.
#pragma once

#include <cstdint>

namespace vemo {

// ---- Channel access of packed pixels.

constexpr unsigned alpha32(uint32_t c) { return c >> 24; }
constexpr unsigned red32(uint32_t c) { return (c >> 16) & 0xFFu; }
constexpr unsigned green32(uint32_t c) { return (c >> 8) & 0xFFu; }
constexpr unsigned blue32(uint32_t c) { return c & 0xFFu; }

constexpr uint32_t makeColor32(unsigned r, unsigned g, unsigned b, unsigned a)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

constexpr unsigned blue64(uint64_t c) { return unsigned(c & 0xFFFFu); }
constexpr unsigned green64(uint64_t c) { return unsigned((c >> 16) & 0xFFFFu); }
constexpr unsigned red64(uint64_t c) { return unsigned((c >> 32) & 0xFFFFu); }
constexpr unsigned alpha64(uint64_t c) { return unsigned(c >> 48); }

constexpr uint64_t makeColor64(unsigned r, unsigned g, unsigned b, unsigned a)
{
    return (uint64_t(a & 0xFFFFu) << 48) | (uint64_t(r & 0xFFFFu) << 32)
        | (uint64_t(g & 0xFFFFu) << 16) | uint64_t(b & 0xFFFFu);
}

// A 64-bit colour as four separate channels (the record form of a 64-bit
// pixel, for code that works channel by channel).
struct TColor64 {
    uint16_t blue = 0;
    uint16_t green = 0;
    uint16_t red = 0;
    uint16_t alpha = 0;
};

// ---- Opaque defaults of each pixel type.

// Each sets its argument and returns it, so a default can be set and used
// in one expression.
inline uint64_t initColor64(uint64_t& c) { return c = uint64_t(0xFFFF) << 48; }
inline uint32_t initColor32(uint32_t& c) { return c = 0xFF000000u; }
inline uint16_t initValue16(uint16_t& v) { return v = 0xFFFF; }
inline uint8_t initValue8(uint8_t& v) { return v = 255; }
inline uint8_t initValue1(uint8_t& v) { return v = 1; }

// ---- Conversions.

// Every channel b becomes b * 257 (0xFF becomes 0xFFFF), alpha included.
uint64_t color32To64(uint32_t c);
uint64_t color32To64(const uint32_t* c);
// Every channel becomes its high byte.
uint32_t color64To32(uint64_t c);

constexpr int value8To16(uint8_t v) { return v * 257; }
constexpr int value16To8(uint16_t v) { return v >> 8; }
constexpr int toByte(unsigned v) { return int(v & 0xFFu); }
// The Qt check-state values: Qt::Checked (2) and Qt::Unchecked (0).
constexpr int toCheckState(bool checked) { return checked ? 2 : 0; }

// ---- Brightness.

// (v + (v >> 16)) >> 16 with v = 19595 R + 38469 G + 7471 B + 1: 0..255, and
// exactly 255 for white because the weights sum to 65535.
int luma32(uint32_t c);
int luma32(const uint32_t* c);
int lumaColor(uint8_t blue, uint8_t green, uint8_t red);
// The same on 16-bit channels in unsigned 32-bit arithmetic (no overflow:
// white gives v + (v >> 16) = 65535 * 65536): 0..65535.
unsigned luma64(uint64_t c);
unsigned luma64(const uint64_t* c);
unsigned luma64Color(const TColor64& c);
// (R + G + B) / 3, truncated.
int average32(uint32_t c);
int average64(uint64_t c);
// (min(R, G, B) + max(R, G, B)) >> 1.
int lightness32(uint32_t c);

// ---- Channel order.

// Exchanges the first and third byte of a 32-bit pixel in memory (blue and
// red), converting between BGRA and RGBA order in place.
void swapRB(void* pixel);
// The same; returns the pointer it was given.
uint32_t* swapRB(uint32_t* pixel);
// The same on a word value.
inline void swapRBWord(uint32_t& w)
{
    w = ((w << 16) & 0xFF0000u) | ((w >> 16) & 0xFFu) | (w & 0xFF00FF00u);
}

// ---- Random colours from vemo::random(), drawn in the order red, green, blue.

uint32_t randomOpaqueColor();
uint64_t randomColor64();

// ---- Area averages. Colour channels are weighted by their pixel's alpha, so
// fully transparent pixels add nothing to the colour but still count for the
// mean alpha.
//
// The sums are 64-bit in every accumulator: an average over a radius of a few
// hundred pixels must not wrap.

struct TPixelAverage64 {
    uint64_t blueSum = 0;
    uint64_t greenSum = 0;
    uint64_t redSum = 0;
    uint64_t alphaSum = 0;
    uint32_t count = 0;

    void clear() { *this = TPixelAverage64(); }
    void add(uint64_t pixel);
    // 0 when nothing with alpha was added.
    uint64_t result() const;
};

struct TPixelAverage32 {
    uint64_t blueSum = 0;
    uint64_t greenSum = 0;
    uint64_t redSum = 0;
    uint64_t alphaSum = 0;
    uint32_t count = 0;

    void clear() { *this = TPixelAverage32(); }
    void add(uint32_t pixel);
    // 0 when nothing with alpha was added.
    uint32_t result() const;
};

struct TPixelAverage16 {
    uint64_t sum = 0;
    uint32_t count = 0;

    void clear() { *this = TPixelAverage16(); }
    void add(uint16_t value)
    {
        ++count;
        sum += value;
    }
    uint32_t result() const { return (sum == 0 || count == 0) ? 0u : uint32_t(sum / count); }
};

struct TPixelAverage8 {
    uint64_t sum = 0;
    uint32_t count = 0;

    void clear() { *this = TPixelAverage8(); }
    void add(uint8_t value)
    {
        ++count;
        sum += value;
    }
    uint32_t result() const { return (sum == 0 || count == 0) ? 0u : uint32_t(sum / count); }
};

struct TPixelAverage1 {
    uint32_t setCount = 0;
    uint32_t count = 0;

    void clear() { *this = TPixelAverage1(); }
    void add(uint8_t value)
    {
        ++count;
        if (value != 0)
            ++setCount;
    }
    // True when some added pixel was set.
    bool result() const { return setCount != 0 && count != 0; }
};

// ---- Distances.

// (dR)^2 + (dG)^2 + (dB)^2; alpha ignored.
int colorDistanceSq(uint32_t p, uint32_t q);

// Tolerance distances 0..255, one per pixel kind, all of one signature so the
// flood fill and the wand can pick one per layer type. Any non-zero
// difference gives at least 1, so a tolerance of 0 accepts only identical
// pixels. The pointers address one pixel of the named kind.
using TPixelDistanceFunc = int (*)(const void* p, const void* q);

int pixelDistance32A(const void* p, const void* q); // |dA|+|dR|+|dG|+|dB|, / 3, 1..255
int pixelDistance32(const void* p, const void* q);  // |dR|+|dG|+|dB|, / 3, 1..255
int pixelDistance8(const void* p, const void* q);   // |p - q| of the bytes
int pixelDistance1(const void* p, const void* q);   // 255 when bit 0 differs, else 0
int pixelDistanceNone(const void* p, const void* q); // always 0

// ---- Fixed interface colours.

constexpr uint32_t highlightColor() { return 0xFF80C4F7u; }
constexpr uint32_t highlightPaleColor() { return 0xFFC8E3F3u; }
constexpr uint32_t accentColor() { return 0xFF3399FFu; }

} // namespace vemo
