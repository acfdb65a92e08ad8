// What the 8- and 16-bit coverage families (span_cov8.*, span_cov16.*) share,
// written once over the source value type: the thresholded spans into 1-bit
// rows and their selector and the raising fill. Where the two widths
// differ, TCovDepth says so.
#pragma once

#include "blend/blend_param.h"
#include "blend/div255.h"
#include "blend/span_common.h"

#include <cstdint>

namespace vemo {

template <class T>
struct TCovDepth;

template <>
struct TCovDepth<uint8_t> {
    using Param = TBlendParam8;
    static constexpr uint32_t kMax = 255;
    // Op 50 into a 1-bit row takes the default (sets bits) from 8-bit
    // coverage and clears them from 16-bit coverage.
    static constexpr bool kEraseClearsBits = false;
    static constexpr uint32_t div(uint32_t v) { return uint32_t(div255(int(v))); }
};

template <>
struct TCovDepth<uint16_t> {
    using Param = TBlendParam16;
    static constexpr uint32_t kMax = 65535;
    static constexpr bool kEraseClearsBits = true;
    static constexpr uint32_t div(uint32_t v) { return div65535(v); }
};

namespace span_cov_detail {

// Into a 1-bit row: the coverage is thresholded at half its range; where it
// is high (or low, by kHigh) the bit is set or cleared.
template <class Src, bool kSetWhereHigh, bool kHigh>
void spanCovTo1Bits(const TBlendParam8&, uint8_t* dstRow, int dstBit, const Src* src, int count)
{
    constexpr uint32_t kHalf = TCovDepth<Src>::kMax / 2 + 1;
    for (int i = 0; i < count; ++i) {
        const bool high = src[i] >= kHalf;
        if (high != kHigh)
            continue;
        const int x = dstBit + i;
        uint8_t& byte = *bitRowByte(dstRow, x);
        const uint8_t bit = uint8_t(1u << bitRowBit(x));
        if (kSetWhereHigh)
            byte = uint8_t(byte | bit);
        else
            byte = uint8_t(byte & ~bit);
    }
}

template <class Src>
TSpanFuncTo1<TBlendParam8, Src> spanOpCovTo1(const TBlendParam8& param)
{
    switch (param.op) {
    case kBlendErase:
        if (!TCovDepth<Src>::kEraseClearsBits)
            return spanCovTo1Bits<Src, true, true>;
        return spanCovTo1Bits<Src, false, true>;
    case kBlendSub:
    case kBlendEraseWhereSet:
        return spanCovTo1Bits<Src, false, true>;
    case kBlendIntersect:
        return spanCovTo1Bits<Src, false, false>;
    case kBlendOr:
    case kBlendNormalWhereSet:
    default:
        return spanCovTo1Bits<Src, true, true>;
    }
}

// Op 56 fill: each value raised to at least the colour scaled by the opacity.
template <class T>
void fillSpanMax(const typename TCovDepth<T>::Param& param, T* row, int x, int count)
{
    using D = TCovDepth<T>;
    const uint32_t o = param.opacity;
    const T t = T(o == D::kMax ? param.color : D::div(uint32_t(param.color) * o));
    T* p = row + x;
    for (int i = 0; i < count; ++i)
        if (p[i] < t)
            p[i] = t;
}

} // namespace span_cov_detail

} // namespace vemo
