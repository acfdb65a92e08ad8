/*
 * Blends stroke buffers into layer grids, fills targets from patterns through the coverage buffer,
 * and mixes or copies grids under a mask. blendStrokeRegion clips its rectangle, picks one span
 * function for the pair of pixel types and cuts the rows into bands, which runBand works through
 * directly or as parallel tasks. The pattern fills and masked mixes go pixel by pixel instead,
 * through one shared clipping loop that calls a lambda. Thin wrappers at the end take grids,
 * offsets and flags from a stroke engine and hand them to those same loops. No state is kept
 * between calls.
 */
#include "brush/stroke_compose.h"

#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "blend/span_color32.h"
#include "blend/span_color64.h"
#include "blend/span_cov16.h"
#include "blend/span_cov8.h"
#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/stroke_engine.h"
#include "brush/tip_image_cache.h"
#include "core/parallel_for.h"
#include "image/clip.h"

#include <type_traits>
#include <vector>

namespace vemo {

namespace {

// ---- The span family of each (source, destination) pair of pixel types.

template <class S, class D>
struct TSpanPair;

// Gives each pair the same two entry points, select and run, so the row loop need not know which
// span family it uses. The primary template is only declared, so using a pair without a
// specialisation fails to compile.
#define VEMO_STROKE_SPAN_PAIR(S, D, FuncT, selectFn, runFn)                                      \
    template <>                                                                                  \
    struct TSpanPair<S, D> {                                                                     \
        using Param = TTileBlendParam<D>;                                                        \
        using Func = FuncT;                                                                      \
        static Func select(const Param& p) { return selectFn(p); }                               \
        static void run(const Param& p, Func fn, const typename CImageTile<S, 128>::Row* src,    \
                        int sx, typename CImageTile<D, 128>::Row* dst, int dx, int n)            \
        {                                                                                        \
            runFn(p, fn, src, sx, dst, dx, n);                                                   \
        }                                                                                        \
    };

VEMO_STROKE_SPAN_PAIR(CImage8, CImage1, TSpanCov8To1Func, spanOpCov8To1, runSpanCov8To1)
VEMO_STROKE_SPAN_PAIR(CImage8, CImage8, TSpanCov8To8Func, spanOpCov8To8, runSpanCov8To8)
VEMO_STROKE_SPAN_PAIR(CImage8, CImage16, TSpanCov8To16Func, spanOpCov8To16, runSpanCov8To16)
VEMO_STROKE_SPAN_PAIR(CImage8, CImage32, TSpanCov8To32Func, spanOpCov8To32, runSpanCov8To32)
VEMO_STROKE_SPAN_PAIR(CImage8, CImage64, TSpanCov8To64Func, spanOpCov8To64, runSpanCov8To64)
VEMO_STROKE_SPAN_PAIR(CImage16, CImage1, TSpanCov16To1Func, spanOpCov16To1, runSpanCov16To1)
VEMO_STROKE_SPAN_PAIR(CImage16, CImage8, TSpanCov16To8Func, spanOpCov16To8, runSpanCov16To8)
VEMO_STROKE_SPAN_PAIR(CImage16, CImage16, TSpanCov16To16Func, spanOpCov16To16, runSpanCov16To16)
VEMO_STROKE_SPAN_PAIR(CImage16, CImage32, TSpanCov16To32Func, spanOpCov16To32, runSpanCov16To32)
VEMO_STROKE_SPAN_PAIR(CImage16, CImage64, TSpanCov16To64Func, spanOpCov16To64, runSpanCov16To64)
VEMO_STROKE_SPAN_PAIR(CImage32, CImage32, TSpanColor32To32Func, spanOpColor32To32,
                      runSpanColor32To32)
VEMO_STROKE_SPAN_PAIR(CImage32, CImage64, TSpanColor32To64Func, spanOpColor32To64,
                      runSpanColor32To64)
VEMO_STROKE_SPAN_PAIR(CImage64, CImage32, TSpanColor64To32Func, spanOpColor64To32,
                      runSpanColor64To32)
VEMO_STROKE_SPAN_PAIR(CImage64, CImage64, TSpanColor64To64Func, spanOpColor64To64,
                      runSpanColor64To64)

#undef VEMO_STROKE_SPAN_PAIR

// The rows [y0, y1) of one blend, all in one destination tile row when the
// blend is spread over tasks.
template <class S, class D>
struct TRowBand {
    using Pair = TSpanPair<S, D>;

    // Borrowed from the caller of blendStrokeRegion and shared by every band, so a task must not
    // write through it.
    const typename Pair::Param* param = nullptr;
    typename Pair::Func fn = nullptr;
    bool mayskip = false;
    CImageTile<D, 128>* dst = nullptr;
    const CImageTile<S, 128>* src = nullptr;
    // The whole clipped rectangle, the same in every band; only y0 and y1 tell the bands apart.
    // Both count destination rows.
    TBlitRect blit;
    int y0 = 0;
    int y1 = 0;
};

// Gathers, blends and writes back one row at a time. The slot picks the scratch rows in both
// grids, so two bands running at once need different slots.
template <class S, class D>
void runBand(const TRowBand<S, D>& band, int slot)
{
    using Pair = TSpanPair<S, D>;
    const TBlitRect& b = band.blit;
    typename CImageTile<S, 128>::Row* srcRow = band.src->getLine(slot, 0);
    typename CImageTile<D, 128>::Row* dstRow = band.dst->getLine(slot, 0);
    // Without both scratch rows the whole band is left undrawn, and the caller is not told.
    if (!srcRow || !dstRow)
        return;
    // A private copy, because x and y change with every row while other tasks may be reading the
    // shared parameter.
    typename Pair::Param p = *band.param;
    for (int y = band.y0; y < band.y1; ++y) {
        // The source row for destination row y: with dy = 100 and sy = 20, y = 130 reads row 50.
        const int s = y - b.dy + b.sy;
        // Tested before anything is gathered, so an empty source row costs neither a read nor a
        // write of the destination.
        if (band.mayskip && !band.src->hasLineData(b.sx, s, b.width))
            continue;
        // The blend uses the pointers readLine returns, not srcRow and dstRow themselves; a null
        // one skips just this row.
        const typename CImageTile<S, 128>::Row* from = band.src->readLine(srcRow, b.sx, s, b.width);
        typename CImageTile<D, 128>::Row* to = band.dst->readLine(dstRow, b.dx, y, b.width);
        if (!from || !to)
            continue;
        p.x = b.dx;
        p.y = y;
        Pair::run(p, band.fn, from, b.sx, to, b.dx, b.width);
        band.dst->writeLine(to, b.dx, y, b.width);
    }
}

// Task entry for parallelFor: the item is a band, and the task's index in its batch serves as the
// scratch slot.
template <class S, class D>
void bandWorker(void* taskParam)
{
    const TParallelFuncParam* task = static_cast<const TParallelFuncParam*>(taskParam);
    if (const TRowBand<S, D>* band = static_cast<const TRowBand<S, D>*>(task->item))
        runBand(*band, task->indexInBatch);
}

} // namespace

template <class S, class D>
bool blendStrokeRegion(const TTileBlendParam<D>& param, CImageTile<D, 128>& dst, int dx, int dy,
                       const CImageTile<S, 128>& src, int sx, int sy, int width, int height,
                       bool parallel)
{
    using Pair = TSpanPair<S, D>;
    // Only equal pixel types can name the same grid, so the test is compiled for those pairs
    // alone.
    if constexpr (std::is_same<S, D>::value) {
        if (static_cast<const void*>(&src) == static_cast<const void*>(&dst))
            return false; // a buffer is never blended onto itself
    }
    TBlitRect b(sx, sy, width, height, dx, dy);
    // Everything below relies on a non-empty rectangle inside both grids: bottom - 1 is then at
    // least top, and the shifts work on non-negative rows.
    if (!clipBlit(src.width, src.height, dst.width, dst.height, b))
        return false;
    TRowBand<S, D> band;
    band.param = &param;
    // Chosen once for the whole region, before any row sets x and y, so all bands blend with the
    // same function.
    band.fn = Pair::select(param);
    band.mayskip = blendOpSkipsEmptySource(param.op);
    band.dst = &dst;
    band.src = &src;
    band.blit = b;
    const int top = b.dy, bottom = b.dy + b.height;
    // A shift by 7 divides by the tile size of 128. Rows 130 to 249 all lie in tile row 1, so
    // spreading them would give a single task and they run here instead.
    if (!parallel || (top >> 7) == ((bottom - 1) >> 7)) {
        band.y0 = top;
        band.y1 = bottom;
        runBand(band, 0);
        return true;
    }
    // One task per destination tile row: each writes only its own tiles and
    // uses its own scratch slot of both grids.
    std::vector<TRowBand<S, D>> bands;
    // Cuts the rows at tile borders: top = 100 and bottom = 300 give the bands [100, 128), [128,
    // 256) and [256, 300).
    for (int r = top >> 7; r <= (bottom - 1) >> 7; ++r) {
        band.y0 = r * 128 > top ? r * 128 : top;
        band.y1 = (r + 1) * 128 < bottom ? (r + 1) * 128 : bottom;
        bands.push_back(band);
    }
    std::vector<void*> items;
    items.reserve(bands.size());
    // Addresses are taken only once bands is complete, since a push_back could move its elements
    // and leave earlier pointers dangling.
    for (TRowBand<S, D>& item : bands)
        items.push_back(&item);
    TParallelJob job(&bandWorker<S, D>);
    // The tasks point into bands and through it to param, so this frame has to stay alive until
    // the call returns with all of them done.
    parallelFor(&job, items);
    return true;
}

#define VEMO_STROKE_REGION(S, D)                                                                 \
    template bool blendStrokeRegion<S, D>(const TTileBlendParam<D>&, CImageTile<D, 128>&, int,   \
                                          int, const CImageTile<S, 128>&, int, int, int, int,    \
                                          bool);

// The template body lives in this source file, so other files can link only to the pairs
// instantiated here. A new pair needs a line here and a TSpanPair specialisation above.
VEMO_STROKE_REGION(CImage8, CImage1)
VEMO_STROKE_REGION(CImage8, CImage8)
VEMO_STROKE_REGION(CImage8, CImage16)
VEMO_STROKE_REGION(CImage8, CImage32)
VEMO_STROKE_REGION(CImage8, CImage64)
VEMO_STROKE_REGION(CImage16, CImage1)
VEMO_STROKE_REGION(CImage16, CImage8)
VEMO_STROKE_REGION(CImage16, CImage16)
VEMO_STROKE_REGION(CImage16, CImage32)
VEMO_STROKE_REGION(CImage16, CImage64)
VEMO_STROKE_REGION(CImage32, CImage32)
VEMO_STROKE_REGION(CImage32, CImage64)
VEMO_STROKE_REGION(CImage64, CImage32)
VEMO_STROKE_REGION(CImage64, CImage64)

#undef VEMO_STROKE_REGION

// ---- Pattern fills

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

uint32_t alphaOf(uint32_t c) { return c >> 24; }
// Expects a in 0 to 255; higher bits are shifted out, so 256 would give alpha 0.
uint32_t withAlpha(uint32_t c, uint32_t a) { return (c & 0x00FFFFFFu) | (a << 24); }

// A translucent pattern pixel as it shows over white paper.
uint32_t overWhite(uint32_t c)
{
    uint32_t w = kOpaqueWhite;
    pixelBlend32Normal(w, c, 255);
    return w;
}

// Ranges from 0 to 765 and ignores alpha.
int sumRGB(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }

// Which pattern source a fill without a tip reads: the last one set in the
// order 32, 8, 1 bit.
enum TPatternKind { kNoPattern, kPattern32, kPattern8, kPattern1 };

// Tests in reverse order of precedence, so the first hit wins: with all three sources set the
// 1-bit one is used.
TPatternKind patternKind(const TPatternFill& f)
{
    if (f.source1)
        return kPattern1;
    if (f.source8)
        return kPattern8;
    if (f.source32)
        return kPattern32;
    return kNoPattern;
}

// visit(x, y) for each pixel of the region clipped to the grid, row by row.
template <class T, class Visit>
void forRegionPixels(const CImageTile<T, 128>& grid, const TRect& region, Visit visit)
{
    // Clipped on a copy; right() and bottom() are exclusive.
    TRect r = region;
    if (!clipRectToSize(grid.width, grid.height, r))
        return;
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x)
            visit(x, y);
}

// visit(x, y, h) for each pixel of the region (clipped to the target) whose
// coverage h is not 0; nothing without a coverage buffer.
template <class T, class Visit>
void forCoveredPixels(const TPatternFill& f, const CImageTile<T, 128>& target,
                      const TRect& region, Visit visit)
{
    if (!f.coverage)
        return;
    // The region is clipped to the target, not to the coverage grid. With an offset of (100, 50),
    // target pixel (10, 5) reads coverage at (110, 55), and a position outside that grid reads 0
    // and is skipped.
    forRegionPixels(target, region, [&](int x, int y) {
        if (const int h = f.coverage->getPixel(x + f.offsetX, y + f.offsetY))
            visit(x, y, h);
    });
}

} // namespace

void fillPatternTile32(const TPatternFill& f, CImageTile32& target, const TRect& region)
{
    const TPatternKind kind = patternKind(f);
    forCoveredPixels(f, target, region, [&](int x, int y, int h) {
        uint32_t c = 0;
        // A tip overrides the pattern sources. It is read at the layer pixel, not relative to the
        // dab, so neighbouring dabs continue one seamless pattern.
        if (f.tip) {
            c = f.mono ? withAlpha(f.foreground, uint32_t(f.tip->mask.getPixelWrapped(x, y)))
                       : f.tip->image.getPixelWrapped(x, y);
        } else {
            // With no source set this colour stays as it is, which makes a plain fill through the
            // coverage.
            c = f.mono ? f.foreground : 0xFF000000u;
            if (kind == kPattern32) {
                const uint32_t p = f.source32->getPixelWrapped(x, y);
                // Darkness becomes alpha: black gives 255 and white 0. Laying the pixel over white
                // first makes a transparent one count as white, whatever colour its hidden
                // channels hold.
                c = f.mono ? withAlpha(c, uint32_t(255 - average32(overWhite(p)))) : p;
            } else if (kind == kPattern8) {
                c = withAlpha(c, uint32_t(f.source8->getPixelWrapped(x, y)) & 0xFFu);
            } else if (kind == kPattern1) {
                c = withAlpha(c, (f.source1->getPixelWrapped(x, y) & 1) ? 255u : 0u);
            }
        }
        // Leaves black whose alpha is the pixel's darkness scaled by its own alpha: an opaque
        // pixel of luma 55 becomes alpha 200, a white one alpha 0.
        if (f.option1)
            c = uint32_t(div255((255 - luma32(c)) * int(alphaOf(c)))) << 24;
        if (f.erase) {
            // Integer division drops weak products: h = 1 with alpha 254 gives 0, and the pixel is
            // then left unwritten.
            const uint32_t e = uint32_t(h) * alphaOf(c) / 255u;
            if (e == 0)
                return;
            const uint32_t d = target.getPixel(x, y);
            const uint32_t a = alphaOf(d);
            // Only alpha falls, stopping at 0 instead of wrapping round: alpha 100 less 128 gives
            // 0. The colour channels stay.
            target.setPixel(x, y, withAlpha(d, a > e ? a - e : 0u));
        } else if (alphaOf(c) == 0) {
            return; // a transparent pattern pixel paints nothing
        } else if (f.protectAlpha) {
            target.blendPixelKeepAlpha(x, y, c, h);
        } else {
            target.blendPixel(x, y, c, h);
        }
    });
}

void fillPatternTile8(const TPatternFill& f, CImageTile8& target, const TRect& region)
{
    const TPatternKind kind = patternKind(f);
    forCoveredPixels(f, target, region, [&](int x, int y, int l) {
        // Full ink, kept when there is neither a tip nor a source.
        int v = 255;
        if (f.tip) {
            // The cache keeps every picture in colour: its ink is the
            // complement of the mean channel, thinned by its alpha.
            const uint32_t p = f.tip->image.getPixelWrapped(x, y);
            v = 255 - average32(p);
            // Alpha thins the coverage rather than the ink: l = 200 at alpha 128 becomes 100.
            if (alphaOf(p) < 255)
                l = l * int(alphaOf(p)) / 255;
        } else if (kind == kPattern1) {
            const bool set = (f.source1->getPixelWrapped(x, y) & 1) != 0;
            // A clear bit has no ink to erase with. When painting it goes on with v = 0 and so
            // pulls the target toward 0.
            if (!set && f.erase)
                return;
            v = set ? 255 : 0;
        } else if (kind == kPattern8) {
            // Taken as ink directly, while the colour pictures are complemented because there
            // bright means little ink.
            v = f.source8->getPixelWrapped(x, y) & 0xFF;
        } else if (kind == kPattern32) {
            const uint32_t p = f.source32->getPixelWrapped(x, y);
            const int a = int(alphaOf(p));
            if (a == 0)
                return;
            if (a == 255) {
                v = 255 - average32(p);
            } else {
                v = 255 - average32(overWhite(p));
                l = l * a / 255;
            }
        }
        // The alpha scaling can bring l down to 0, as l = 1 at alpha 254 does.
        if (l == 0)
            return;
        if (f.erase) {
            const int e = div255(l * v);
            if (e == 0)
                return;
            const int t = target.getPixel(x, y);
            target.setPixel(x, y, uint8_t(t > e ? t - e : 0));
            return;
        }
        // Multiplies the two complements, so the ink never drops below v or the target's value. v
        // = 0 yields the target's own value and leaves it unchanged, and a target of 255 stays
        // 255.
        if (f.option1)
            v = 255 - div255((255 - v) * (255 - int(target.getPixel(x, y))));
        target.blendPixelKeepAlpha(x, y, uint8_t(v), l);
    });
}

void fillPatternTile1(const TPatternFill& f, CImageTile1& target, const TRect& region)
{
    const TPatternKind kind = patternKind(f);
    forCoveredPixels(f, target, region, [&](int x, int y, int h) {
        // Without a tip or a source every covered pixel counts as ink.
        bool b = true;
        if (f.tip || kind == kPattern32) {
            const uint32_t p = f.tip ? f.tip->image.getPixelWrapped(x, y)
                                     : f.source32->getPixelWrapped(x, y);
            if (alphaOf(p) < 128)
                return;
            // Splits the range of 0 to 765 in the middle: grey 127 sums to 381 and is ink, grey
            // 128 sums to 384 and is not.
            b = sumRGB(p) <= 383;
        } else if (kind == kPattern1) {
            b = (f.source1->getPixelWrapped(x, y) & 1) != 0;
        } else if (kind == kPattern8) {
            b = (f.source8->getPixelWrapped(x, y) & 0xFF) >= 128;
        }
        if (f.erase) {
            // Erasing needs at least half coverage, whereas the drawing branches below accept any
            // coverage other than 0.
            if (b && h >= 128)
                target.setPixel(x, y, 0);
        } else if (f.option1) {
            // Clear pattern bits leave the target alone here; in the branch below they clear it.
            if (b)
                target.setPixel(x, y, 1);
        } else {
            target.setPixel(x, y, b ? 1 : 0);
        }
    });
}

// ---- Masked mixes and copies

namespace {

// A missing weight grid counts as weight 0 everywhere, which makes the mixes return b.
int weightAt(const CImageTile8* weight, int x, int y)
{
    return weight ? int(weight->getPixel(x, y)) : 0;
}

// m = 255 gives a's channel and m = 0 gives b's. The shift is 0, 8, 16 or 24.
int mixChannel(uint32_t a, uint32_t b, int shift, int m)
{
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    return div255(ca * m + cb * (255 - m));
}

} // namespace

void mergeMaskedTile8(CImageTile8& dst, const CImageTile8& a, const CImageTile8& b,
                      const CImageTile8* weight, int weightDx, int weightDy, const TRect& region)
{
    forRegionPixels(dst, region, [&](int x, int y) {
        const int m = weightAt(weight, x + weightDx, y + weightDy);
        // With a = 200, b = 100 and m = 51 this is (10200 + 20400) / 255 = 120. Both inputs are
        // read at the pixel about to be written and nowhere else, so dst may be the same grid as a
        // or b.
        const int v = div255(int(a.getPixel(x, y)) * m + int(b.getPixel(x, y)) * (255 - m));
        dst.setPixel(x, y, uint8_t(v));
    });
}

void mergeMaskedTile32(CImageTile32& dst, const CImageTile32& a, const CImageTile32& b,
                       const CImageTile8* weight, int weightDx, int weightDy, bool protectAlpha,
                       const TRect& region)
{
    forRegionPixels(dst, region, [&](int x, int y) {
        const int m = weightAt(weight, x + weightDx, y + weightDy);
        const uint32_t pa = a.getPixel(x, y), pb = b.getPixel(x, y);
        const uint32_t alpha = protectAlpha ? alphaOf(pb) : uint32_t(mixChannel(pa, pb, 24, m));
        // A fully transparent b has no visible colour, and mixing its channels in would tint the
        // result. Opaque red over an all-zero b at m = 51 therefore stays pure red, with alpha 51
        // unless alpha is protected.
        uint32_t rgb = pa & 0x00FFFFFFu;
        if (alphaOf(pb) != 0)
            rgb = uint32_t(mixChannel(pa, pb, 16, m)) << 16
                  | uint32_t(mixChannel(pa, pb, 8, m)) << 8 | uint32_t(mixChannel(pa, pb, 0, m));
        dst.setPixel(x, y, rgb | alpha << 24);
    });
}

void copyMasked32(CImageTile32& dst, const CImageTile32& source, const TRect& region,
                  const CImageTile8& mask, int sourceDx, int sourceDy, int maskDx, int maskDy)
{
    // With a displacement, a shared grid would have pixels overwritten before they were read as
    // source.
    if (&dst == &source)
        return;
    forRegionPixels(dst, region, [&](int x, int y) {
        if (const int k = mask.getPixel(x + maskDx, y + maskDy))
            dst.blendPixel(x, y, source.getPixel(x + sourceDx, y + sourceDy), k);
    });
}

// ---- Bound to an engine

namespace {

// Collects the fill's inputs anew on each call. The pointers are borrowed, so the result is meant
// to be used at once and not kept.
TPatternFill patternFillFor(const CStrokeEngine& engine, const CBrushInfo& brush,
                            const TDabColor& colours)
{
    TPatternFill f;
    // Without buffers the coverage stays null, which makes the fills return before visiting a
    // pixel.
    f.coverage = engine.buffers() ? &engine.buffers()->coverage8 : nullptr;
    f.offsetX = engine.layerOffsetX();
    f.offsetY = engine.layerOffsetY();
    f.tip = brush.unified.stroke[0].tipImage(0);
    f.source32 = engine.patternSource32();
    f.source8 = engine.patternSource8();
    f.source1 = engine.patternSource1();
    // Only the exact value 1 turns these options on, while any nonzero erase mode or target flag
    // counts as set.
    f.mono = brush.options.value[0] == 1;
    f.option1 = brush.options.value[1] == 1;
    f.foreground = colours.foreground;
    f.erase = engine.eraseMode() != 0;
    f.protectAlpha = engine.targetFlag() != 0;
    return f;
}

} // namespace

void fillPattern32(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                   const TRect& region)
{
    // A target binding sets only the grid of its own depth, so calling the fill of another depth
    // does nothing.
    if (CImageTile32* target = engine.target().target32)
        fillPatternTile32(patternFillFor(engine, brush, colours), *target, region);
}

void fillPattern8(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                  const TRect& region)
{
    if (CImageTile8* target = engine.target().target8)
        fillPatternTile8(patternFillFor(engine, brush, colours), *target, region);
}

void fillPattern1(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                  const TRect& region)
{
    if (CImageTile1* target = engine.target().target1)
        fillPatternTile1(patternFillFor(engine, brush, colours), *target, region);
}

void mergeMasked8(const CStrokeEngine& engine, const TRect& region, CImageTile8& dst,
                  const CImageTile8& a, const CImageTile8& b, const CImageTile8* weight)
{
    // Only the weight is shifted by the layer offset; dst, a and b share layer coordinates.
    mergeMaskedTile8(dst, a, b, weight, engine.layerOffsetX(), engine.layerOffsetY(), region);
}

void mergeMasked32(const CStrokeEngine& engine, const TRect& region, CImageTile32& dst,
                   const CImageTile32& a, const CImageTile32& b, const CImageTile8* weight)
{
    // The same engine flag that makes the 32-bit pattern fill keep the target's alpha makes this
    // mix keep b's.
    mergeMaskedTile32(dst, a, b, weight, engine.layerOffsetX(), engine.layerOffsetY(),
                      engine.targetFlag() != 0, region);
}

} // namespace vemo
