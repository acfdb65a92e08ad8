// The arithmetic of the line blurs: weighted means of a line's pixels, as a
// moving box window (equal weights, running sums) or as a symmetric integer
// kernel. Both cut their window to the pass's range [start, end), so the
// range's ends act as image edges.
//
// Colour pixels are averaged with alpha weights: a pixel of weight v and
// alpha a adds v a to the alpha sum E and v a c to each colour sum; the mean
// is alpha E / V (V the sum of the weights, the pixel count for the box) and
// colour sum / E, truncating; 0 when E is 0. Transparent pixels thus lower
// the mean alpha without darkening the colour. Single-value pixels are the
// plain mean S / V.
//
// A pixel enters the sums as its term: (a, a r, a g, a b) for colour, the
// value for plain pixels. The sums of 32-bit pixels fit 32 bits for every
// window the blurs use in practice; wider windows take 64-bit sums, which
// give the same means. The truncating divisions go through a reciprocal in
// single precision with an exact correction, which is much faster than
// integer division and gives the same quotients.
//
// Internal to the filters; the windows work on the scratch layout of
// tile_lines.h (entry p * g + k is line k of the group at position p).
#pragma once

#include "filter/kernel_window_avx2.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vemo::line_windows {

constexpr int kMaxGroup = 16;

// floor(num / den) for den > 0, num < 2^62 and a quotient below 2^16, given
// inv = 1 / den in single precision: the product is within one of the
// quotient, and the remainder settles it.
template <class Acc>
inline uint32_t divTrunc(Acc num, Acc den, float inv)
{
    uint32_t q = uint32_t(float(num) * inv);
    const int64_t rest = int64_t(num) - int64_t(q) * int64_t(den);
    if (rest >= int64_t(den))
        ++q;
    else if (rest < 0)
        --q;
    return q;
}

template <class Acc>
struct TColourTerm {
    Acc a = 0, r = 0, g = 0, b = 0;

    TColourTerm& operator+=(const TColourTerm& o)
    {
        a += o.a;
        r += o.r;
        g += o.g;
        b += o.b;
        return *this;
    }
    TColourTerm& operator-=(const TColourTerm& o)
    {
        a -= o.a;
        r -= o.r;
        g -= o.g;
        b -= o.b;
        return *this;
    }
    TColourTerm operator+(const TColourTerm& o) const
    {
        TColourTerm t = *this;
        t += o;
        return t;
    }
    TColourTerm operator*(Acc v) const { return {a * v, r * v, g * v, b * v}; }
};

// Colour pixels with 8-bit (Shift 8) or 16-bit (Shift 16) channels, alpha on
// top: 0xAARRGGBB and 0xAAAARRRRGGGGBBBB.
template <class P, int Shift>
struct TFormatColour {
    using Pixel = P;
    static constexpr uint32_t kMask = (1u << Shift) - 1u;
    template <class Acc>
    using Term = TColourTerm<Acc>;

    template <class Acc>
    static Term<Acc> term(Pixel px)
    {
        const Acc a = Acc(uint32_t(px >> (3 * Shift)) & kMask);
        return {a, a * Acc(uint32_t(px >> (2 * Shift)) & kMask),
                a * Acc(uint32_t(px >> Shift) & kMask), a * Acc(uint32_t(px) & kMask)};
    }
    template <class Acc>
    static Pixel mean(const Term<Acc>& s, Acc weight, float invWeight)
    {
        if (s.a == 0 || weight == 0)
            return 0;
        const float inv = 1.0f / float(s.a);
        return Pixel(divTrunc(s.a, weight, invWeight)) << (3 * Shift)
               | Pixel(divTrunc(s.r, s.a, inv)) << (2 * Shift)
               | Pixel(divTrunc(s.g, s.a, inv)) << Shift | Pixel(divTrunc(s.b, s.a, inv));
    }
    // Whether 32-bit sums hold a window of `taps` weights of at most
    // maxWeight.
    static bool fits32(int64_t taps, int64_t maxWeight)
    {
        return taps * maxWeight * int64_t(kMask) * int64_t(kMask) <= int64_t(UINT32_MAX);
    }
};

using TFormat32 = TFormatColour<uint32_t, 8>;
using TFormat64 = TFormatColour<uint64_t, 16>;

// One 8- or 16-bit value.
template <class P>
struct TFormatPlain {
    using Pixel = P;
    template <class Acc>
    using Term = Acc;

    template <class Acc>
    static Term<Acc> term(Pixel px)
    {
        return Acc(px);
    }
    template <class Acc>
    static Pixel mean(Term<Acc> s, Acc weight, float invWeight)
    {
        return (s == 0 || weight == 0) ? Pixel(0) : Pixel(divTrunc(s, weight, invWeight));
    }
};

// The moving box of radius r: the output at i is the mean over positions
// [i - r, i + r] cut to [start, end). Each step adds one entering and drops
// one leaving pixel, so the cost does not grow with r.
template <class F, class Acc>
class TBoxWindow {
public:
    using Pixel = typename F::Pixel;
    using Term = typename F::template Term<Acc>;

    explicit TBoxWindow(int radius) : m_r(radius) {}

    void reset(const Pixel* scratch, int g, int start, int end)
    {
        m_s = scratch;
        m_g = g;
        m_start = start;
        m_end = end;
        m_n = 0;
        for (int k = 0; k < g; ++k)
            m_sums[k] = Term();
        const int last = int(std::min<int64_t>(int64_t(start) + m_r, int64_t(end) - 1));
        for (int p = start; p <= last; ++p) {
            const Pixel* px = m_s + size_t(p) * size_t(g);
            for (int k = 0; k < g; ++k)
                m_sums[k] += F::template term<Acc>(px[k]);
            ++m_n;
        }
    }

    // Outputs for i0 .. i1 - 1, which continue where the last call ended.
    void produce(int i0, int i1, Pixel* out)
    {
        if (m_g == 1)
            produceGroup<1>(i0, i1, out);
        else if (m_g == kMaxGroup)
            produceGroup<kMaxGroup>(i0, i1, out);
        else
            produceGroup<0>(i0, i1, out);
    }

private:
    // G: the group size when known at compile time, else 0.
    template <int G>
    void produceGroup(int i0, int i1, Pixel* out)
    {
        if constexpr (G == kMaxGroup && std::is_same_v<F, TFormat32>
                      && std::is_same_v<Acc, uint32_t>) {
            static_assert(sizeof(Term) == 4 * sizeof(uint32_t), "four sums a line, unpadded");
            if (boxFitsLanes(m_r)
                && boxColour32Avx2(&m_sums[0].a, m_n, m_s, i0, i1, m_r, m_start, m_end, out))
                return;
        }
        const int g = G ? G : m_g;
        Acc lastN = 0;
        float invN = 0;
        for (int i = i0; i < i1; ++i) {
            if (m_n != lastN) {
                lastN = m_n;
                invN = 1.0f / float(m_n);
            }
            Pixel* o = out + size_t(i - i0) * size_t(g);
            for (int k = 0; k < g; ++k)
                o[k] = F::mean(m_sums[k], m_n, invN);
            if (int64_t(i) - m_r >= m_start) {
                const Pixel* px = m_s + size_t(i - m_r) * size_t(g);
                for (int k = 0; k < g; ++k)
                    m_sums[k] -= F::template term<Acc>(px[k]);
                --m_n;
            }
            if (int64_t(i) + m_r + 1 < m_end) {
                const Pixel* px = m_s + size_t(i + m_r + 1) * size_t(g);
                for (int k = 0; k < g; ++k)
                    m_sums[k] += F::template term<Acc>(px[k]);
                ++m_n;
            }
        }
    }

    int m_r;
    const Pixel* m_s = nullptr;
    int m_g = 1;
    int m_start = 0;
    int m_end = 0;
    Acc m_n = 0;
    Term m_sums[kMaxGroup];
};

// The symmetric kernel w[0..n]: the output at i weighs position i + t by
// w[|t|] for t in [-n, n], leaving out (weights included) the positions
// outside [start, end), so the kernel is renormalised at the range's ends.
// The terms of the range are computed once per line into `terms` (at least
// g * (end - start) entries, the caller's), and inside the range the two
// taps of one weight are added before they are weighted. Full groups of
// 32-bit colour lines take a wide loop for the positions whose kernel lies
// inside the range, straight from the pixels, with `work` as its scratch;
// they then need the terms near the range's ends only.
template <class F, class Acc>
class TKernelWindow {
public:
    using Pixel = typename F::Pixel;
    using Term = typename F::template Term<Acc>;

    TKernelWindow(const int* weights, int n, Term* terms, void* work = nullptr,
                  size_t workBytes = 0)
        : m_w(weights), m_n(n), m_t(terms), m_work(work), m_workBytes(workBytes)
    {
        for (int t = 0; t <= n; ++t)
            m_full += Acc(weights[t]) * (t ? 2 : 1);
    }

    void reset(const Pixel* scratch, int g, int start, int end)
    {
        m_s = scratch;
        m_g = g;
        m_start = start;
        m_end = end;
        m_wide = false;
        if constexpr (kWide) {
            m_wide = g == kMaxGroup && int64_t(end) - start > 2 * int64_t(m_n)
                     && int64_t(m_full) * 65025 < (int64_t(1) << 31) && m_work
                     && kernelWindowHaveAvx2() && kernelInteriorChunk(m_n, m_workBytes) > 0;
        }
        // The wide loop reads the pixels themselves, near the ends too.
        if (!m_wide)
            fillTerms(start, end);
    }

    void produce(int i0, int i1, Pixel* out)
    {
        if (m_g == 1)
            produceGroup<1>(i0, i1, out);
        else if (m_g == kMaxGroup)
            produceGroup<kMaxGroup>(i0, i1, out);
        else
            produceGroup<0>(i0, i1, out);
    }

private:
    static constexpr bool kWide = std::is_same_v<F, TFormat32> && std::is_same_v<Acc, uint32_t>;

    // The terms of positions [p0, p1) cut to the range.
    void fillTerms(int p0, int p1)
    {
        p0 = std::max(p0, m_start);
        p1 = std::min(p1, m_end);
        for (size_t k = size_t(p0 - m_start) * size_t(m_g); k < size_t(p1 - m_start) * size_t(m_g);
             ++k)
            m_t[k] = F::template term<Acc>(m_s[size_t(m_start) * size_t(m_g) + k]);
    }

    template <int G>
    void produceGroup(int i0, int i1, Pixel* out)
    {
        if constexpr (kWide && G == kMaxGroup) {
            const int a = int(std::clamp<int64_t>(int64_t(m_start) + m_n, i0, i1));
            const int b = int(std::clamp<int64_t>(int64_t(m_end) - m_n, a, i1));
            if (m_wide) {
                const int done = b > a ? kernelInteriorColour32Avx2(m_s + size_t(a) * G, b - a, m_w, m_n,
                                                                  uint32_t(m_full), nullptr,
                                                                  out + size_t(a - i0) * G, m_work, m_workBytes)
                                       : 0;
                produceEdge(i0, a, out);
                if (a + done < b) {
                    fillTerms(a + done - m_n, b + m_n);
                    producePlain<G>(a + done, b, out + size_t(a + done - i0) * G);
                }
                produceEdge(b, i1, out + size_t(b - i0) * G);
                return;
            }
        }
        producePlain<G>(i0, i1, out);
    }

    // Outputs e0 .. e1 - 1 within n of an end of the range, by the wide loop
    // over a copy of their pixels with 0 beyond the range (which adds
    // nothing to a sum), alpha over the weights inside; the plain loop when
    // it cannot run. The copy and the weights take the term buffer, which
    // the wide loop does not otherwise use.
    void produceEdge(int e0, int e1, Pixel* out)
    {
        if (e0 >= e1)
            return;
        if constexpr (kWide) {
            const int p0 = e0 - m_n, p1 = e1 + m_n;
            auto* pad = reinterpret_cast<uint32_t*>(m_t);
            uint32_t* inside = pad + size_t(p1 - p0) * kMaxGroup;
            for (int p = p0; p < p1; ++p) {
                uint32_t* to = pad + size_t(p - p0) * kMaxGroup;
                if (p >= m_start && p < m_end)
                    std::copy_n(m_s + size_t(p) * kMaxGroup, kMaxGroup, to);
                else
                    std::fill_n(to, kMaxGroup, 0u);
            }
            bool weighed = true;
            for (int i = e0; i < e1; ++i) {
                uint32_t w = 0;
                for (int t = -m_n; t <= m_n; ++t)
                    if (int64_t(i) + t >= m_start && int64_t(i) + t < m_end)
                        w += uint32_t(m_w[t < 0 ? -t : t]);
                inside[i - e0] = w;
                weighed = weighed && w > 0;
            }
            if (weighed
                && kernelInteriorColour32Avx2(pad + size_t(m_n) * kMaxGroup, e1 - e0, m_w, m_n, uint32_t(m_full),
                                           inside, out, m_work, m_workBytes)
                == e1 - e0)
                return;
        }
        fillTerms(e0 - m_n, e1 + m_n);
        producePlain<kMaxGroup>(e0, e1, out);
    }

    template <int G>
    void producePlain(int i0, int i1, Pixel* out)
    {
        const int g = G ? G : m_g;
        const float invFull = 1.0f / float(m_full);
        Term sums[kMaxGroup];
        for (int i = i0; i < i1; ++i) {
            const Term* at = m_t + size_t(i - m_start) * size_t(g);
            Pixel* o = out + size_t(i - i0) * size_t(g);
            if (int64_t(i) - m_n >= m_start && int64_t(i) + m_n < m_end) {
                const Acc w0 = Acc(m_w[0]);
                for (int k = 0; k < g; ++k)
                    sums[k] = at[k] * w0;
                for (int t = 1; t <= m_n; ++t) {
                    const Acc v = Acc(m_w[t]);
                    const Term* lo = at - size_t(t) * size_t(g);
                    const Term* hi = at + size_t(t) * size_t(g);
                    for (int k = 0; k < g; ++k)
                        sums[k] += (lo[k] + hi[k]) * v;
                }
                for (int k = 0; k < g; ++k)
                    o[k] = F::mean(sums[k], m_full, invFull);
                continue;
            }
            const int lo = int(std::max<int64_t>(-int64_t(m_n), int64_t(m_start) - i));
            const int hi = int(std::min<int64_t>(m_n, int64_t(m_end) - 1 - i));
            for (int k = 0; k < g; ++k)
                sums[k] = Term();
            Acc weight = 0;
            for (int t = lo; t <= hi; ++t) {
                const Acc v = Acc(m_w[t < 0 ? -t : t]);
                weight += v;
                const Term* px = at + ptrdiff_t(t) * g;
                for (int k = 0; k < g; ++k)
                    sums[k] += px[k] * v;
            }
            const float invWeight = 1.0f / float(weight);
            for (int k = 0; k < g; ++k)
                o[k] = F::mean(sums[k], weight, invWeight);
        }
    }

    const int* m_w;
    int m_n;
    Term* m_t;
    void* m_work;
    size_t m_workBytes;
    const Pixel* m_s = nullptr;
    Acc m_full = 0;
    int m_g = 1;
    int m_start = 0;
    int m_end = 0;
    bool m_wide = false;
};

} // namespace vemo::line_windows
