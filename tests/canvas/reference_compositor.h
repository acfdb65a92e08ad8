// A second, deliberately plain statement of how a layer stack composes, for
// checking the band compositor: one canvas pixel at a time, recursing over
// the folder tree, from the one-pixel blend formulas.
//
// It covers the stacks the tests build: 32-bit colour layers (64-bit ones
// for the 64-bit form), 8-bit masking layers (mask and stencil), folders
// pass-through and isolated, layer masks on layers and folders, clipping
// groups, visibility, opacity and every blend mode. Pass-through folders
// never carry or join a clipping group here, and nothing is a draft.
//
// The rules, as the program states them:
// - A folder's children compose bottom to top. An isolated folder composes
//   its children over transparency and lays the result down once with its
//   blend mode, its opacity and its own mask. A pass-through folder hands
//   its visibility and opacity (opacity x folder / 255, innermost folder
//   first) down to every child, and its mask to every layer below it, even
//   inside isolated folders.
// - A layer followed by clipping or masking siblings is a clip base: it is
//   drawn source-over into a transparent buffer, the clipping layers keep
//   that buffer's alpha, masking layers erase it by their values (a stencil
//   outside them), and the buffer is laid down with the base's blend mode.
//   A clipping layer with no base below it in its folder draws nothing.
// - Masks take M / 65535 of a source pixel's alpha (or coverage) away, those
//   of the pass-through folders innermost first, then the layer's own.
// - Layer ops: a source-over op leaves the pixel alone under a transparent
//   source, gives an empty pixel the source with its alpha scaled by the
//   opacity, mixes an opaque pixel by the op's keep-alpha twin and any other
//   by its source-over formula. Inverse does nothing to 64-bit pixels.
#pragma once

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"
#include "blend/pixel_color.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vemo::test {

struct TReference32 {
    using Pixel = uint32_t;
    static constexpr uint32_t kFull = 255;
    static constexpr Pixel kColorBits = 0x00FFFFFFu;
    static constexpr int kAlphaShift = 24;

    static uint32_t alpha(Pixel p) { return p >> kAlphaShift; }
    static Pixel withAlpha(Pixel p, uint32_t a) { return (p & kColorBits) | (Pixel(a) << kAlphaShift); }
    static uint32_t opacity(int o) { return uint32_t(o); }
    static Pixel background(uint32_t c) { return c; }
    static Pixel layerPixel(const CMangaLayer& l, int x, int y) { return l.grid32.getPixel(x, y); }
    static uint32_t scale(uint32_t a, uint32_t o) { return uint32_t(div255(int(a * o))); }
    static void mode(TBlendOp op, Pixel& d, Pixel s, uint32_t o) { pixelBlend32ForOp(op)(d, s, o); }
    static bool modeActs(TBlendOp) { return true; }
    static uint32_t cut(uint32_t a, uint32_t m) { return a - uint32_t(div255(int((m >> 8) * a))); }

    // An 8-bit masking layer's erase, coverage c, opacity o.
    static void erase(Pixel& d, int c, uint32_t o)
    {
        if (c == 0)
            return;
        const int e = o != 255 ? div255(c * int(o)) : c;
        const int da = int(alpha(d));
        d = e < da && e != 255 ? withAlpha(d, uint32_t(da - e)) : 0;
    }
    static void eraseOutside(Pixel& d, int c, uint32_t o)
    {
        int u = 255 - c;
        if (u == 0)
            return;
        if (o == 255 && u == 255) {
            d = 0;
            return;
        }
        if (o != 255)
            u = div255(u * int(o));
        const int a = int(alpha(d)) - u;
        d = a > 0 ? withAlpha(d, uint32_t(a)) : 0;
    }
};

struct TReference64 {
    using Pixel = uint64_t;
    static constexpr uint32_t kFull = 65535;
    static constexpr Pixel kColorBits = 0x0000FFFFFFFFFFFFull;
    static constexpr int kAlphaShift = 48;

    static uint32_t alpha(Pixel p) { return uint32_t(p >> kAlphaShift); }
    static Pixel withAlpha(Pixel p, uint32_t a) { return (p & kColorBits) | (Pixel(a) << kAlphaShift); }
    static uint32_t opacity(int o) { return uint32_t(o) * 257u; }
    static Pixel background(uint32_t c) { return color32To64(c); }
    static Pixel layerPixel(const CMangaLayer& l, int x, int y) { return l.grid64.getPixel(x, y); }
    static uint32_t scale(uint32_t a, uint32_t o) { return div65535(a * o); }
    static void mode(TBlendOp op, Pixel& d, Pixel s, uint32_t o) { pixelBlend64ForOp(op)(d, s, o); }
    static bool modeActs(TBlendOp op) { return op != kBlendInverse && op != kBlendInverseOver; }
    static uint32_t cut(uint32_t a, uint32_t m) { return a - div65535(m * a); }

    // The 64-bit coverage erase takes c x 256 of the alpha (all of it at
    // 255) and no opacity; the tests keep 64-bit masking layers opaque.
    static void erase(Pixel& d, int c, uint32_t)
    {
        if (c == 0)
            return;
        const int a = c == 255 ? 0 : std::max(0, int(alpha(d)) - c * 256);
        d = withAlpha(d, uint32_t(a));
    }
    static void eraseOutside(Pixel& d, int c, uint32_t)
    {
        if (c == 255)
            return;
        const int a = c == 0 ? 0 : std::max(0, int(alpha(d)) - (255 - c) * 256);
        d = withAlpha(d, uint32_t(a));
    }
};

template <class R>
class CReferenceCompositor {
public:
    using Pixel = typename R::Pixel;

    CReferenceCompositor(const CMangaDoc& doc, uint32_t background) : m_doc(doc), m_background(background) {}

    // The merged pixel, with a transparent result read as 0.
    Pixel pixel(int x, int y) const
    {
        Pixel p = R::background(m_background);
        composeChildren(-1, p, TContext(), x, y);
        return R::alpha(p) ? p : 0;
    }

private:
    struct TContext {
        bool hidden = false;
        std::vector<int> opacities;             // of the pass-through folders, outermost first
        std::vector<const CLayerMask*> masks;   // of the pass-through folders, outermost first
    };

    const CMangaDoc& m_doc;
    uint32_t m_background;

    const CMangaLayer& layer(int i) const { return *m_doc.layerAt(i); }
    static bool clipOrMask(const CMangaLayer& l) { return l.isClipping() || l.isMasking(); }

    int folded(int opacity, const TContext& c) const
    {
        for (auto it = c.opacities.rbegin(); it != c.opacities.rend(); ++it)
            opacity = opacity * *it / 255;
        return opacity;
    }

    static uint32_t maskValue(const CLayerMask& m, int x, int y)
    {
        const int mx = x - m.offsetX(), my = y - m.offsetY();
        if (mx < 0 || my < 0 || mx >= m.image.width || my >= m.image.height)
            return 0;
        return m.image.getPixel(mx, my);
    }

    // The layer op on one pixel, with the source-over pattern.
    static void blend(TBlendOp op, Pixel& d, Pixel s, uint32_t o)
    {
        if (!R::modeActs(op))
            return;
        if (op < kBlendNormalOver) {
            R::mode(op, d, s, o);
            return;
        }
        const uint32_t sa = R::alpha(s), da = R::alpha(d);
        if (sa == 0)
            return;
        if (da == 0)
            d = o == R::kFull ? s : R::withAlpha(s, R::scale(sa, o));
        else if (da == R::kFull)
            R::mode(op - kBlendOverOffset, d, s, o);
        else
            R::mode(op, d, s, o);
    }

    void composeChildren(int parentId, Pixel& dst, const TContext& c, int x, int y) const
    {
        std::vector<int> children;
        for (int i = 0; i < m_doc.layerCount(); ++i)
            if (layer(i).parentId() == parentId)
                children.push_back(i);
        for (size_t k = 0; k < children.size();) {
            const CMangaLayer& base = layer(children[k]);
            size_t end = k + 1;
            while (end < children.size() && clipOrMask(layer(children[end])))
                ++end;
            if (clipOrMask(base)) {
                k = end; // clips to nothing
                continue;
            }
            if (end == k + 1) {
                draw(children[k], base.compositeOp(), dst, c, x, y);
            } else {
                Pixel group = 0;
                draw(children[k], kBlendNormalOver, group, c, x, y);
                for (size_t m = k + 1; m < end; ++m) {
                    const CMangaLayer& member = layer(children[m]);
                    draw(children[m], member.isMasking() ? -1 : member.compositeOpKeepAlpha(), group,
                         c, x, y);
                }
                blend(base.compositeOp(), dst, group, R::kFull);
            }
            k = end;
        }
    }

    // op -1: the layer erases (a masking layer).
    void draw(int i, TBlendOp op, Pixel& dst, const TContext& c, int x, int y) const
    {
        const CMangaLayer& l = layer(i);
        if (l.isFolder()) {
            if (l.isPassThrough()) {
                TContext inner = c;
                inner.hidden = c.hidden || !l.isVisible();
                inner.opacities.push_back(l.opacity());
                if (l.isMaskEnabled())
                    inner.masks.push_back(l.mask());
                composeChildren(l.id(), dst, inner, x, y);
                return;
            }
            if (c.hidden || !l.isVisible())
                return;
            TContext inner;
            inner.masks = c.masks;
            Pixel buffer = 0;
            composeChildren(l.id(), buffer, inner, x, y);
            if (l.isMaskEnabled())
                buffer = R::withAlpha(buffer, R::cut(R::alpha(buffer), maskValue(*l.mask(), x, y)));
            blend(op, dst, buffer, R::opacity(folded(l.opacity(), c)));
            return;
        }
        if (c.hidden || !l.isVisible())
            return;
        const int lx = x - l.offsetX(), ly = y - l.offsetY();
        const bool inside = lx >= 0 && ly >= 0 && lx < l.grid32.width && ly < l.grid32.height;
        if (!inside)
            return; // outside the layer's grid nothing is drawn, not even erased
        std::vector<const CLayerMask*> masks(c.masks.rbegin(), c.masks.rend());
        if (l.isMaskEnabled())
            masks.push_back(l.mask());
        const int opacity = folded(l.opacity(), c);
        if (op < 0) {
            uint32_t v = l.grid8.getPixel(lx, ly);
            for (const CLayerMask* m : masks)
                v = TReference32::cut(v, maskValue(*m, x, y)); // coverage loses as 8-bit alpha does
            if (l.maskingType() == kMaskingStencil)
                R::eraseOutside(dst, int(v), uint32_t(opacity));
            else
                R::erase(dst, int(v), uint32_t(opacity));
            return;
        }
        Pixel s = R::layerPixel(l, lx, ly);
        for (const CLayerMask* m : masks)
            s = R::withAlpha(s, R::cut(R::alpha(s), maskValue(*m, x, y)));
        blend(op, dst, s, R::opacity(opacity));
    }
};

} // namespace vemo::test
