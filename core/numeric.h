// Small numeric helpers used across the program: physical units for a
// document resolution, percentages of 0..255 values, angles, integer and
// memory helpers, a MurmurHash3 hash for repeatable brush randomness, the code
// of an interface language and the name of the display's colour profile.
//
// The per-thread random numbers and the byte-order swaps live in their own
// headers; they are included here so that one include finds everything.
#pragma once

#include "core/byte_order.h"
#include "core/random.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vemo {

constexpr double kPi = 3.14159265358979323846;

// Double to int, truncated toward zero, saturated to the int range; NaN gives
// 0. Lengths and resolutions come from files and dialogs, and an out-of-range
// double-to-int conversion is undefined behaviour.
int saturateTrunc(double v);

// Double to int, rounded to nearest with halves away from zero, saturated like
// saturateTrunc.
int saturateRound(double v);

// ---- Units. 1 inch = 2.54 cm = 25.4 mm; dpi is an integer.

int inchToPixel(double inches, int dpi);     // trunc(dpi * inches)
double inchToPixelF(double inches, int dpi); // dpi * inches
int cmToPixel(double cm, int dpi);           // trunc(dpi * cm / 2.54)
double cmToPixelF(double cm, int dpi);       // dpi * cm / 2.54
double mmToPixelF(double mm, int dpi);       // dpi * mm / 25.4
double pixelToInch(double pixels, int dpi);  // pixels / dpi; 0 when dpi is 0
double pixelToCm(double pixels, int dpi);    // pixels * 2.54 / dpi; 0 when dpi is 0
double pixelToMm(double pixels, int dpi);    // pixels * 25.4 / dpi; 0 when dpi is 0
double inchToCm(double inches);
double cmToInch(double cm);

// The resolution fields of BMP headers (pixels per metre), rounded.
int dpiToPixelsPerMeter(int dpi);
int pixelsPerMeterToDpi(int pixelsPerMeter);

// ---- Percentages and angles.

int byteToPercent(int v);    // rnd(v * 100 / 255), clamped to 0..100
int percentToByte(double p); // rnd(p * 255 / 100), clamped to 0..255

double degToRad(double degrees);
double radToDeg(double radians);

// The angle of the i-th of n equal sectors: i * 2pi / n; 0 when n is 0.
double sectorAngle(int i, int n);

// atan2 with the axes spelled out: 0 for (0, 0), +-pi/2 by the sign of y when
// x is 0.
double safeAtan2(double y, double x);

// ---- Integers and memory.

// a mod n in 0..n-1, also for negative a. 0 when n is not positive.
int positiveMod(int a, int n);

// True when at most one bit of v is set (0 included).
constexpr bool hasSingleBit(uint32_t v) { return (v & (v - 1u)) == 0; }

// |v| is a multiple of 128 (tile size).
constexpr bool isMultipleOf128(int v) { return (v & 127) == 0; }

// Both coordinates lie on tile corners.
constexpr bool isTileAligned(int x, int y) { return isMultipleOf128(x) && isMultipleOf128(y); }

// Row stride of a device-independent bitmap of `bits` bits per row: stride in
// bytes rounded up to a multiple of 4, and the bits that pad the row to a
// multiple of 32. A negative bit count gives 0 and 0.
void dibRowStride(int bits, int& stride, int& padBits);

// The same for rows padded to 16 bits (stride a multiple of 2).
void rowStride16(int bits, int& stride, int& padBits);

constexpr uint16_t makeWord(uint8_t low, uint8_t high)
{
    return static_cast<uint16_t>(low | (high << 8));
}

constexpr uint32_t makeDword(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
}

inline void fillMemory(void* dst, int value, size_t n)
{
    if (n)
        std::memset(dst, value, n);
}

inline void copyMemory(void* dst, const void* src, size_t n)
{
    if (n)
        std::memcpy(dst, src, n);
}

inline void pushInt(std::vector<int>& list, int v)
{
    list.push_back(v);
}

// Picks an index with probability proportional to its weight: r (taken as
// unsigned) modulo the sum falls into the cumulative range of the result.
// Zero (and negative) weights are never chosen; an empty list or a zero sum
// gives 0.
int weightedIndex(const std::vector<int>& weights, uint32_t r);

// ---- Hashes: MurmurHash3, x86 32-bit variant.

uint32_t murmurHash3(const void* data, size_t n, uint32_t seed);

// The hash of the 4 bytes of v in little-endian order, seed 0 or the given one.
uint32_t hashU32(uint32_t v);
uint32_t hashU32Seed(uint32_t v, uint32_t seed);

// The same with the top bit cleared: 0..2^31 - 1. hashInt is the one the brush
// engine uses for repeatable per-dab randomness.
int hashInt31(uint32_t v);
int hashInt(uint32_t v, uint32_t seed);

// The hash divided by 4294967295.0: 0..1.
double hashUnit(uint32_t v);
double hashUnitSeed(uint32_t v, uint32_t seed);

// ---- Interface language.

// The code of interface language `index` for the language files and web
// requests ("en", "ja", "zh_Hans", ...); empty for an unknown index.
std::string languageCode(int index);

// ---- Display colour profile.

// The file path of the display's ICC profile; empty until set. Guarded, so a
// worker may read it while start-up writes it.
void setDisplayProfileName(const std::wstring& name);
std::wstring displayProfileName();

// Finds the display profile and stores its path with setDisplayProfileName;
// leaves the name as it is when none is found. See numeric.cpp for where it
// looks.
void enumDisplayProfiles();

} // namespace vemo
