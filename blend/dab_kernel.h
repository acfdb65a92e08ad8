// The coverage table of a soft round dab. Entry i holds the coverage at
// normalised distance t = sqrt(i / h), h = trunc(4 r) (1 below r = 0.25), so
// the coverage at distance D from the centre is found at index
// trunc(h D^2 / r^2), about 4 D^2 / r, without a square root per pixel. The
// table has trunc(4 (r + 5)) entries (21 below r = 0.25): it runs a little
// past the edge.
//
// Besides the dab rasterisers, a blend parameter may carry a kernel as its
// radial falloff (falloffCoverage); the spans then read only the integer
// centre, the integer radius, its square and the table.
#pragma once

#include <cstdint>

namespace vemo {

// Allocates and fills a coverage table for a dab of radius `radius`: entry i
// is trunc(scale * v), v the profile of `kind` at t = sqrt(i / h) clamped to
// [0, 1]. Kind 0 is softDabProfile, kind 1 softDabProfileWide, any other kind
// the distance itself (0 at the centre, full at the edge and beyond). The
// exponent is clamped to 1..100 (not a number reads as 1). The entry count
// is written to *count when count is not null. Returns a block of ints the
// caller owns and frees with std::free; null when the radius is not a
// number, larger than kMaxDabRadius, or the block cannot be had.
//
// The profile values v depend on h, the kind and the exponent only, not on
// the radius itself or the scale, and a stroke asks for the same few again
// and again. Each thread therefore keeps the values of its last few
// (h, kind, exponent) keys, so a repeated table costs one multiplication per
// entry instead of a pow and an exp; the entries are exactly those of a
// fresh computation. Being per thread, the cache needs no lock.
[[nodiscard]] int* buildDabKernelTable(double radius, int scale, int kind, double exponent,
                                       int* count = nullptr);

// Forgets the calling thread's cached profile values (the next table of
// every key is computed afresh) and frees their memory.
void clearDabKernelCache();

// The number of entries buildDabKernelTable makes for a radius (0 for one
// it refuses).
int dabKernelTableSize(double radius);

struct TDabKernel {
    double centreX = 0.0;      // as passed to setCenter
    double centreY = 0.0;
    int centreXInt = 0;        // truncated toward zero
    int centreYInt = 0;
    double radius = 1.0;       // as passed to build; 1.0 below 1
    int radiusInt = 1;         // truncated; 1 below 1
    int64_t radiusIntSquared = 1;
    int* table = nullptr;      // owned (std::malloc), or null when not built
    int tableSize = 0;         // entries of table
    int indexScale = 0;        // trunc(4 r) of the radius passed to build; 0 below 0.25

    TDabKernel() = default;
    ~TDabKernel() { clear(); }
    TDabKernel(const TDabKernel&) = delete;
    TDabKernel& operator=(const TDabKernel&) = delete;
    TDabKernel(TDabKernel&& other) noexcept;
    TDabKernel& operator=(TDabKernel&& other) noexcept;

    // Forgets the table without freeing it (table null, indexScale 0).
    void resetCache();
    // Frees the table; centre 0, radius 1. indexScale stays.
    void clear();
    // clear, then the table of buildDabKernelTable; `scale` is the value of
    // full coverage (the paint opacity, or 255 / 65535). When the table
    // cannot be had it stays null and the kernel covers nothing.
    void build(double radius, int scale, int kind, double exponent);
    void setCenter(double x, double y);

    // The radial falloff of a coverage value c at pixel (px, py): with d2
    // the squared distance from the integer centre, div255(c * W[4 d2 / r])
    // when d2 < r^2, else 0 (also without a table). Weights above 255 read
    // as 255, since the falloff is an 8-bit profile.
    int falloffCoverage(int px, int py, int c) const
    {
        const int64_t dx = int64_t(px) - centreXInt;
        const int64_t dy = int64_t(py) - centreYInt;
        const int64_t d2 = dx * dx + dy * dy;
        if (d2 >= radiusIntSquared || table == nullptr)
            return 0;
        const int64_t index = (4 * d2) / radiusInt;
        if (index >= tableSize)
            return 0;
        int w = table[index];
        w = w < 0 ? 0 : (w > 255 ? 255 : w);
        const int v = c * w + 1;
        return (v + (v >> 8)) >> 8;
    }

private:
    void swapWith(TDabKernel& other) noexcept;
};

} // namespace vemo
