#pragma once

#include <cmath>
#include <cstdint>

#include "blend/blend_op.h"
#include "blend/blend_tables.h"
#include "blend/color_model.h"
#include "blend/div255.h"

namespace vemo {

// The layer modes written once over the pixel word (uint32_t: 0xAARRGGBB;
// uint64_t: four 16-bit channels, blue lowest); pixel_blend32.h and
// pixel_blend64.h name them. What differs by depth is said here and nowhere
// else:
// - the channel arithmetic: int with div255 at 32 bits, uint32_t with
//   div65535 at 64 bits; the quotient modes (Div, Dodge, Burn) and
//   Exclusion's doubled product need 64-bit arithmetic at 16 bits a channel;
// - a white source leaves a 32-bit pixel unchanged under Mul (kWhiteMulSkips);
// - soft and hard light: integer with the square-root ramp at 32 bits,
//   single precision truncated at 64 bits (TBlendDepth::softLight,
//   hardLight);
// - the source-over frame rounds its own way per depth (TOverFrame);
// - Inverse and Inverse over change only 32-bit pixels (the specialisations
//   of TBlendModes::inverse and inverseOver below).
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
    static void toHueChromaLuma(uint32_t p, float& h, float& c, float& l)
    {
        rgbToHueChromaLuma32(p, h, c, l);
    }

    // The soft light formula over the square-root ramp, fetched once a pixel.
    static auto softLight()
    {
        const uint8_t* q = blendTables().sqrtRamp();
        return [q](int s, int d) {
            if (s < 128)
                return div255(2 * d * s) + div255(div255(d * d * (255 - 2 * s)));
            return div255(2 * d * (255 - s)) + div255((2 * s - 255) * int(q[d]));
        };
    }

    static int hardLight(int s, int d)
    {
        return s < 128 ? div255(2 * s * d) : 255 - div255((510 - 2 * d) * (255 - s));
    }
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
    static void toHueChromaLuma(uint64_t p, float& h, float& c, float& l)
    {
        rgbToHueChromaLuma64(p, h, c, l);
    }

    // m in 0..1 (single precision) to a channel value, truncated.
    static uint32_t unitToChannel(float m)
    {
        const float v = m * 65535.0f;
        if (!(v > 0.0f))
            return 0;
        return v >= 65535.0f ? 65535u : uint32_t(v);
    }

    static auto softLight()
    {
        return [](uint32_t s, uint32_t d) {
            const float sp = float(s) / 65535.0f;
            const float dp = float(d) / 65535.0f;
            float m;
            if (sp < 0.5f)
                m = sp * (2.0f * dp) + dp * dp * (1.0f - 2.0f * sp);
            else
                m = 2.0f * dp * (1.0f - sp) + std::sqrt(dp) * (2.0f * sp - 1.0f);
            return unitToChannel(m);
        };
    }

    static uint32_t hardLight(uint32_t s, uint32_t d)
    {
        const float sp = float(s) / 65535.0f;
        const float dp = float(d) / 65535.0f;
        float m;
        if (sp < 0.5f)
            m = sp * (2.0f * dp);
        else
            m = 1.0f - (1.0f - dp) * 2.0f * (1.0f - sp);
        return unitToChannel(m);
    }
};

// The source-over frame's numbers for one pixel: the result alpha, the
// weight of the keep-alpha colour and the plain source-over mix of a channel.
template <class TPixel>
struct TOverFrame;

template <>
struct TOverFrame<uint32_t> {
    int P, w, b, L, dw;
    TOverFrame(uint32_t d, uint32_t src, unsigned opacity)
        : P(int(opacity) * int(src >> 24)), w(div255(P)), b(int(d >> 24)), L(255 * b + P - w * b),
          dw(b * (255 - w))
    {
    }
    bool empty() const { return L == 0; }
    uint32_t alphaBits() const { return uint32_t(div255(L)) << 24; }
    // Up to 256 for an opaque destination, where keepOnly holds as at 255.
    int keepWeight() const
    {
        const int v = (L + 510) >> 8;
        return b != 255 ? div255(b * v) : v;
    }
    static bool keepOnly(int v) { return v > 254; }
    int mixed(int s, int dc) const { return s == dc ? s : (P * s + dw * dc) / L; }
};

template <>
struct TOverFrame<uint64_t> {
    uint32_t w, b, A, e;
    TOverFrame(uint64_t d, uint64_t src, unsigned opacity)
    {
        const uint32_t P = uint32_t(opacity) * uint32_t(src >> 48);
        w = div65535(P);
        b = uint32_t(d >> 48);
        // At most 65535 * 65535 + 65534: fits 32 bits.
        A = div65535((65535 - w) * b + P);
        e = div65535((65535 - w) * b);
    }
    bool empty() const { return A == 0; }
    uint64_t alphaBits() const { return uint64_t(A) << 48; }
    uint32_t keepWeight() const { return b == 65535 ? A : div65535(b * A); }
    static bool keepOnly(uint32_t v) { return v == 65535; }
    // A channel equal to the source's keeps its value: without this, painting
    // a colour over itself would drift down by one step per stroke.
    uint32_t mixed(uint32_t s, uint32_t dc) const { return s == dc ? s : (w * s + e * dc) / A; }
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

// Hue/chroma/luma modes: which components come from the source. A grey
// destination is left alone when skipGrey is set. Defined for both pixel
// words in pixel_blend_hcl.cpp.
enum THclPick { kPickHue, kPickSaturation, kPickColor, kPickLuminosity };

template <class TPixel>
void hclBlend(TPixel& dst, TPixel src, unsigned opacity, THclPick pick, bool skipGrey);

// The source-over frame of ops 28..48: keep computes the keep-alpha colour k
// of the same mode on a copy of the destination, mixed in by the frame's
// keep weight over the plain source-over colour.
template <class TPixel, typename K>
inline void sourceOver(TPixel& dst, TPixel src, unsigned opacity, K keep)
{
    using D = TBlendDepth<TPixel>;
    using C = typename D::Channel;
    const TPixel d = dst;
    const TOverFrame<TPixel> f(d, src, opacity);
    if (f.empty())
        return;
    TPixel k = d;
    keep(k, src, opacity);
    const C v = f.keepWeight();
    const TPixel alphaBits = f.alphaBits();
    if (f.keepOnly(v)) {
        dst = alphaBits | (k & D::kWhite);
        return;
    }
    auto channel = [&](int shift) {
        const C n = f.mixed(chan(src, shift), chan(d, shift));
        return D::div(chan(k, shift) * v + n * (D::kMax - v));
    };
    dst = pack(alphaBits, channel(D::kShiftR), channel(D::kShiftG), channel(0));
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

    static void softLight(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity, D::softLight());
    }

    static void hardLight(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::keepAlpha(dst, src, opacity,
                                      [](C s, C d) { return D::hardLight(s, d); });
    }

    static void hue(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::hclBlend(dst, src, opacity, blend_depth_detail::kPickHue, true);
    }

    static void saturation(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::hclBlend(dst, src, opacity, blend_depth_detail::kPickSaturation, false);
    }

    static void color(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::hclBlend(dst, src, opacity, blend_depth_detail::kPickColor, false);
    }

    static void luminosity(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::hclBlend(dst, src, opacity, blend_depth_detail::kPickLuminosity, false);
    }

    static void inverse(TPixel& dst, TPixel src, unsigned opacity);

    // ---- Source-over ops 27..49.

    static void normalOver(TPixel& dst, TPixel src, unsigned opacity)
    {
        using blend_depth_detail::chan;
        const TPixel d = dst;
        const TOverFrame<TPixel> f(d, src, opacity);
        if (f.empty())
            return;
        auto channel = [&](int shift) { return f.mixed(chan(src, shift), chan(d, shift)); };
        dst = blend_depth_detail::pack(f.alphaBits(), channel(D::kShiftR), channel(D::kShiftG),
                                       channel(0));
    }

    // Ops 28..48 but hue: the keep-alpha mode K inside the source-over frame.
    template <void (*K)(TPixel&, TPixel, unsigned)>
    static void over(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::sourceOver(dst, src, opacity, K);
    }

    // Hue over rebuilds a grey destination too (from its chroma 0 and luma).
    static void hueOver(TPixel& dst, TPixel src, unsigned opacity)
    {
        blend_depth_detail::sourceOver(dst, src, opacity, [](TPixel& k, TPixel s, unsigned o) {
            blend_depth_detail::hclBlend(k, s, o, blend_depth_detail::kPickHue, false);
        });
    }

    static void inverseOver(TPixel& dst, TPixel src, unsigned opacity);
};

// Moves the destination toward its inverse by the darkness of the source.
// No zero-weight exit and no mix; the products may be negative and div255
// floors them.
template <>
inline void TBlendModes<uint32_t>::inverse(uint32_t& dst, uint32_t src, unsigned opacity)
{
    using blend_depth_detail::chan;
    const int as = int(src >> 24);
    const uint32_t d = dst;
    int r, g, b;
    if (opacity == 255 && as == 255) {
        auto f = [](int s, int dc) { return dc + div255((255 - 2 * dc) * (255 - s)); };
        r = f(chan(src, 16), chan(d, 16));
        g = f(chan(src, 8), chan(d, 8));
        b = f(chan(src, 0), chan(d, 0));
    } else {
        const int w = div255(int(opacity) * as);
        auto f = [w](int s, int dc) { return dc + div255((255 - 2 * dc) * div255((255 - s) * w)); };
        r = f(chan(src, 16), chan(d, 16));
        g = f(chan(src, 8), chan(d, 8));
        b = f(chan(src, 0), chan(d, 0));
    }
    dst = blend_depth_detail::pack(d & 0xFF000000u, r, g, b);
}

// Inverse over has its own weighting.
template <>
inline void TBlendModes<uint32_t>::inverseOver(uint32_t& dst, uint32_t src, unsigned opacity)
{
    using blend_depth_detail::chan;
    const int P = int(opacity) * int(src >> 24);
    const int w = div255(P);
    const uint32_t d = dst;
    const int b = int(d >> 24);
    const int L = 255 * b + P - w * b;
    if (L == 0)
        return;
    const int A = L / 255;
    const int c = b * ((65025 - P) / 255);
    const int v = A * b / 255;
    auto channel = [&](int shift) {
        const int s = chan(src, shift);
        const int dc = chan(d, shift);
        const int k = dc + div255((255 - 2 * dc) * div255((255 - s) * w));
        const int n = (P * s + dc * c) / L;
        return (v * k + n * (255 - v)) / 255;
    };
    dst = blend_depth_detail::pack(uint32_t(A) << 24, channel(16), channel(8), channel(0));
}

template <>
inline void TBlendModes<uint64_t>::inverse(uint64_t&, uint64_t, unsigned)
{
}

template <>
inline void TBlendModes<uint64_t>::inverseOver(uint64_t&, uint64_t, unsigned)
{
}

template <class TPixel>
using TPixelBlendFunc = void (*)(TPixel& dst, TPixel src, unsigned opacity);

// The formula of a layer op 4..49 at one depth; null for any other op.
template <class TPixel>
TPixelBlendFunc<TPixel> pixelBlendForOp(TBlendOp op)
{
    using M = TBlendModes<TPixel>;
    static constexpr TPixelBlendFunc<TPixel> kTable[] = {
        M::normal,
        M::add,
        M::addWeighted,
        M::sub,
        M::mul,
        M::div,
        M::overlay,
        M::screen,
        M::light,
        M::dark,
        M::diff,
        M::exclusion,
        M::dodge,
        M::burn,
        M::linearDodge,
        M::linearBurn,
        M::softLight,
        M::hardLight,
        M::hue,
        M::saturation,
        M::color,
        M::luminosity,
        M::inverse,
        M::normalOver,
        M::template over<M::add>,
        M::template over<M::addWeighted>,
        M::template over<M::sub>,
        M::template over<M::mul>,
        M::template over<M::div>,
        M::template over<M::overlay>,
        M::template over<M::screen>,
        M::template over<M::light>,
        M::template over<M::dark>,
        M::template over<M::diff>,
        M::template over<M::exclusion>,
        M::template over<M::dodge>,
        M::template over<M::burn>,
        M::template over<M::linearDodge>,
        M::template over<M::linearBurn>,
        M::template over<M::softLight>,
        M::template over<M::hardLight>,
        M::hueOver,
        M::template over<M::saturation>,
        M::template over<M::color>,
        M::template over<M::luminosity>,
        M::inverseOver,
    };
    static_assert(sizeof(kTable) / sizeof(kTable[0]) == kBlendInverseOver - kBlendNormal + 1,
                  "one formula per layer op");
    if (op < kBlendNormal || op > kBlendInverseOver)
        return nullptr;
    return kTable[op - kBlendNormal];
}

} // namespace vemo
