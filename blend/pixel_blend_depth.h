#pragma once

#include <cstdint>

#include "blend/blend_tables.h"
#include "blend/div255.h"

namespace vemo {

// The keep-alpha layer modes whose formula is the same at 8 and at 16 bits a
// channel, written once over the pixel word (uint32_t: 0xAARRGGBB; uint64_t:
// four 16-bit channels, blue lowest); pixel_blend32.h and pixel_blend64.h
// name them. What differs by depth is said here and nowhere else:
// - the channel arithmetic: int with div255 at 32 bits, uint32_t with
//   div65535 at 64 bits; the quotient modes (Div, Dodge, Burn) and
//   Exclusion's doubled product need 64-bit arithmetic at 16 bits a channel;
// - a white source leaves a 32-bit pixel unchanged under Mul (kWhiteMulSkips);
// - soft light, hard light, the hue/chroma/luma modes, Inverse and every
//   source-over frame round their own way per depth and stay in the depth's
//   header.
template <class TPixel>
struct TBlendDepth;

template <>
struct TBlendDepth<uint32_t> {
    using Channel = int;
    using Wide = int;
    static constexpr int kMax = 255;
    static constexpr int kShiftR = 16, kShiftG = 8, kShiftA = 24;
    static constexpr uint32_t kAlphaMask = 0xFF000000u;
    static constexpr uint32_t kWhite = 0x00FFFFFFu;
    static constexpr bool kWhiteMulSkips = true;
    static constexpr Channel div(Channel v) { return div255(v); }
    static constexpr Channel divWide(Wide v) { return div255(v); }
};

template <>
struct TBlendDepth<uint64_t> {
    using Channel = uint32_t;
    using Wide = uint64_t;
    static constexpr uint32_t kMax = 65535;
    static constexpr int kShiftR = 32, kShiftG = 16, kShiftA = 48;
    static constexpr uint64_t kAlphaMask = 0xFFFF000000000000ull;
    static constexpr uint64_t kWhite = 0x0000FFFFFFFFFFFFull;
    static constexpr bool kWhiteMulSkips = false;
    static constexpr Channel div(Channel v) { return div65535(v); }
    static constexpr Channel divWide(Wide v) { return Channel(div65535Wide(v)); }
};

namespace blend_depth_detail {

template <class TPixel>
inline typename TBlendDepth<TPixel>::Channel chan(TPixel c, int shift)
{
    using D = TBlendDepth<TPixel>;
    return typename D::Channel((c >> shift) & TPixel(D::kMax));
}

template <class TPixel, class C>
inline TPixel pack(TPixel alphaBits, C r, C g, C b)
{
    using D = TBlendDepth<TPixel>;
    return alphaBits | (TPixel(r) << D::kShiftR) | (TPixel(g) << D::kShiftG) | TPixel(b);
}

// m when the weight is full, else m mixed over d by w.
template <class TPixel, class C>
inline C mix(C m, C d, C w)
{
    using D = TBlendDepth<TPixel>;
    return w == D::kMax ? m : D::div(m * w + d * (D::kMax - w));
}

// The source weight: opacity times source alpha.
template <class TPixel>
inline typename TBlendDepth<TPixel>::Channel weight(TPixel src, unsigned opacity)
{
    using D = TBlendDepth<TPixel>;
    using C = typename D::Channel;
    return D::div(C(opacity) * C(src >> D::kShiftA));
}

// The common keep-alpha frame: nothing when the source weight is 0, else
// each colour channel becomes mix(m(s, d), w).
template <class TPixel, typename F>
inline void keepAlpha(TPixel& dst, TPixel src, unsigned opacity, F m)
{
    using D = TBlendDepth<TPixel>;
    using C = typename D::Channel;
    const C w = weight(src, opacity);
    if (w == 0)
        return;
    const TPixel d = dst;
    const C dr = chan(d, D::kShiftR), dg = chan(d, D::kShiftG), db = chan(d, 0);
    dst = pack(TPixel(d & D::kAlphaMask), mix<TPixel>(C(m(chan(src, D::kShiftR), dr)), dr, w),
               mix<TPixel>(C(m(chan(src, D::kShiftG), dg)), dg, w),
               mix<TPixel>(C(m(chan(src, 0), db)), db, w));
}

template <class TPixel>
inline void weightedAdd(TPixel& dst, TPixel src, unsigned opacity)
{
    using D = TBlendDepth<TPixel>;
    using C = typename D::Channel;
    const C w = weight(src, opacity);
    if (w == 0)
        return;
    const TPixel d = dst;
    auto add = [w](C s, C dc) {
        const C v = dc + D::div(w * s);
        return v > D::kMax ? C(D::kMax) : v;
    };
    dst = pack(TPixel(d & D::kAlphaMask), add(chan(src, D::kShiftR), chan(d, D::kShiftR)),
               add(chan(src, D::kShiftG), chan(d, D::kShiftG)), add(chan(src, 0), chan(d, 0)));
}

template <class C, class M>
inline C saturate(M v, M max)
{
    return v > max ? C(max) : C(v);
}

} // namespace blend_depth_detail

// The shared keep-alpha modes, one per op; TPixel picks the depth.
template <class TPixel>
struct TBlendModes {
    using D = TBlendDepth<TPixel>;
    using C = typename D::Channel;
    using W = typename D::Wide;

    static void normal(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity, [](C s, C) { return s; });
    }

    // The weighted add when premultipliedAdd() is on, else the saturated sum
    // mixed by the source weight.
    static void add(TPixel& dst, TPixel src, unsigned opacity)
    {
        if (premultipliedAdd()) {
            blend_depth_detail::weightedAdd(dst, src, opacity);
            return;
        }
        linearDodge(dst, src, opacity);
    }

    static void addWeighted(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::weightedAdd(dst, src, opacity);
    }

    static void sub(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity,
                                      [](C s, C d) { return d > s ? C(d - s) : C(0); });
    }

    static void mul(TPixel& dst, TPixel src, unsigned opacity)
    {
        if (D::kWhiteMulSkips && (src & D::kWhite) == D::kWhite)
            return;
        blend_depth_detail::keepAlpha(dst, src, opacity, [](C s, C d) { return D::div(s * d); });
    }

    static void div(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity, [](C s, C d) {
            const W v = W(D::kMax + 1) * d / (s + 1);
            return blend_depth_detail::saturate<C>(v, W(D::kMax));
        });
    }

    static void overlay(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity, [](C s, C d) {
            return d < (D::kMax + 1) / 2
                ? D::div(2 * d * s)
                : D::kMax - D::div((D::kMax - s) * (2 * D::kMax + 1 - 2 * d));
        });
    }

    static void screen(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity, [](C s, C d) {
            return D::kMax - D::div((D::kMax - s) * (D::kMax - d));
        });
    }

    static void light(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity, [](C s, C d) { return s > d ? s : d; });
    }

    static void dark(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity, [](C s, C d) { return s < d ? s : d; });
    }

    static void diff(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity,
                                      [](C s, C d) { return s > d ? C(s - d) : C(d - s); });
    }

    static void exclusion(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(
            dst, src, opacity, [](C s, C d) { return C(W(s) + d - D::divWide(W(2) * s * d)); });
    }

    static void dodge(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity, [](C s, C d) {
            const W v = W(D::kMax + 1) * d / (D::kMax + 1 - s);
            return blend_depth_detail::saturate<C>(v, W(D::kMax));
        });
    }

    static void burn(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity, [](C s, C d) {
            const W v = W(D::kMax + 1) * (D::kMax - d) / (s + 1);
            return C(D::kMax - blend_depth_detail::saturate<C>(v, W(D::kMax)));
        });
    }

    static void linearDodge(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity, [](C s, C d) {
            return blend_depth_detail::saturate<C>(C(s + d), C(D::kMax));
        });
    }

    static void linearBurn(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity, [](C s, C d) {
            return s + d > D::kMax ? C(s + d - D::kMax) : C(0);
        });
    }
};

} // namespace vemo
