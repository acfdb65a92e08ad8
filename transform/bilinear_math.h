// The arithmetic of one bilinear sample: the four neighbour weights from the
// position's top fraction bits and the combining rule of each pixel kind.
// The samplers (transform/samplers.h) and the row resampler of Image Size
// (transform/resample_tiles.cpp) share it, so both give the same bits.
#pragma once

#include <cstdint>

namespace vemo {
namespace bilinear_math {

struct TBilinearWeights {
    uint32_t w[4]; // (x0, y0), (x0 + 1, y0), (x0, y0 + 1), (x0 + 1, y0 + 1)
};

// From the fractions fx, fy (0..255) themselves.
inline TBilinearWeights bilinearWeightsOf(uint32_t fx, uint32_t fy)
{
    TBilinearWeights w;
    w.w[0] = ((256 - fx) * (255 - fy)) >> 8;
    w.w[1] = ((fx + 1) * (255 - fy)) >> 8;
    w.w[2] = (fy * (256 - fx)) >> 8;
    w.w[3] = 255 - w.w[0] - w.w[1] - w.w[2];
    return w;
}

inline TBilinearWeights bilinearWeights(int64_t x, int64_t y)
{
    return bilinearWeightsOf(uint32_t((x >> 8) & 255), uint32_t((y >> 8) & 255));
}

// Sums below 65536: the shift form equals floor(s / 255).
inline uint32_t div255Shift(uint32_t s)
{
    return ((s + 1) + ((s + 1) >> 8)) >> 8;
}

// Larger sums: an exact, rounded division. The shift form would return a
// pixel's value one step low even at fraction 0 (four 65535 giving 65534),
// shifting 16-bit data and making opaque 64-bit pixels translucent.
inline uint64_t div255Exact(uint64_t s)
{
    return (s + 127) / 255;
}

struct TCombineGrey8 {
    uint8_t operator()(const uint32_t p[4], const TBilinearWeights& w) const
    {
        const uint32_t s = w.w[0] * p[0] + w.w[1] * p[1] + w.w[2] * p[2] + w.w[3] * p[3];
        return uint8_t(div255Shift(s));
    }
};

struct TCombineGrey16 {
    uint16_t operator()(const uint32_t p[4], const TBilinearWeights& w) const
    {
        uint64_t s = 0;
        for (int k = 0; k < 4; ++k)
            s += uint64_t(w.w[k]) * p[k];
        return uint16_t(div255Exact(s));
    }
};

struct TCombineColour32 {
    uint32_t operator()(const uint32_t p[4], const TBilinearWeights& w) const
    {
        // Four equal alphas (opaque paint mostly) cancel out of each
        // channel's quotient: it is the weighted sum over 255, and the
        // weights sum to 255, so the alpha comes back unchanged. Each sum
        // stays below 65536, so red and blue share one word.
        const uint32_t a0 = p[0] >> 24;
        if (a0 != 0 && (p[1] >> 24) == a0 && (p[2] >> 24) == a0 && (p[3] >> 24) == a0) {
            const uint32_t rb = w.w[0] * (p[0] & 0xFF00FFu) + w.w[1] * (p[1] & 0xFF00FFu)
                                + w.w[2] * (p[2] & 0xFF00FFu) + w.w[3] * (p[3] & 0xFF00FFu);
            const uint32_t g = w.w[0] * ((p[0] >> 8) & 0xFF) + w.w[1] * ((p[1] >> 8) & 0xFF)
                               + w.w[2] * ((p[2] >> 8) & 0xFF) + w.w[3] * ((p[3] >> 8) & 0xFF);
            return (a0 << 24) | (div255Shift(rb >> 16) << 16) | (div255Shift(g) << 8)
                   | div255Shift(rb & 0xFFFF);
        }
        // At most 65025 x 255 per channel: 32 bits suffice.
        uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
        for (int k = 0; k < 4; ++k) {
            const uint32_t a = p[k] >> 24;
            if (a == 0)
                continue;
            const uint32_t u = a * w.w[k];
            sa += u;
            sr += u * ((p[k] >> 16) & 0xFF);
            sg += u * ((p[k] >> 8) & 0xFF);
            sb += u * (p[k] & 0xFF);
        }
        if (sa == 0)
            return 0;
        return (div255Shift(sa) << 24) | ((sr / sa) << 16) | ((sg / sa) << 8) | (sb / sa);
    }
};

struct TCombineColour64 {
    uint64_t operator()(const uint64_t p[4], const TBilinearWeights& w) const
    {
        uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
        for (int k = 0; k < 4; ++k) {
            const uint64_t a = p[k] >> 48;
            if (a == 0)
                continue;
            const uint64_t u = a * w.w[k];
            sa += u;
            sr += u * ((p[k] >> 32) & 0xFFFF);
            sg += u * ((p[k] >> 16) & 0xFFFF);
            sb += u * (p[k] & 0xFFFF);
        }
        if (sa == 0)
            return 0;
        return (div255Exact(sa) << 48) | ((sr / sa) << 32) | ((sg / sa) << 16) | (sb / sa);
    }
};

} // namespace bilinear_math
} // namespace vemo
