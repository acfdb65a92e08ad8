// The callbacks of the disc kinds: pen, airbrush, eraser, dot pen, edge
// pens, blur, restore brush and pattern brush; and the liquify kind's,
// whose disc moves the displacement field instead of painting.
#include "brush/dab_renderers.h"

#include "blend/dab_kernel.h"
#include "blend/div255.h"
#include "brush/brush_info.h"
#include "brush/dab_disc.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "draw/circle_spans.h"
#include "draw/dab_dispatch.h"
#include "draw/dab_small.h"
#include "draw/dab_soft.h"
#include "draw/liquify_dab.h"
#include "image/tile_copy.h"

#include <cmath>
#include <type_traits>
#include <vector>

namespace vemo {

using namespace dab_disc;

void renderDabPen(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d) || !d.buffers)
        return;
    const TDabMask mask = strokeMask(engine, d, dab);
    TSoftDabWork work;
    if (d.mode == kTarget16 || d.mode == kTarget64) {
        TDabPaint16 p;
        p.value = 65535;
        p.opacity = uint16_t(opacity16(dab.pressureOpacity));
        discPaint(p, d, dab);
        p.maxMode = 1;
        (void)drawSoftDabTile16Rect(p, d.buffers->coverage16[0], d.document, mask, work);
    } else {
        TDabPaint8 p;
        p.value = 255;
        p.opacity = uint8_t(opacity8(dab.pressureOpacity));
        discPaint(p, d, dab);
        p.maxMode = 1;
        (void)drawSoftDabTile8Rect(p, d.buffers->coverage8, d.document, mask, work);
    }
    drew = 1;
}

void renderDabAirbrush(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d))
        return;
    if (d.mode == kTarget1) {
        CImageTile1* target = engine.target().target1;
        if (!target)
            return;
        TDabPaint8 p;
        p.value = isDarkColor(d.colours->foreground) && !engine.eraseMode() ? 1 : 0;
        p.opacity = uint8_t(opacity8(dab.opacity));
        p.soft = 1;
        p.noise = d.brush->options.noise ? 1 : 0;
        (void)drawDabTile1(p, *target, d.layer, selectionOnly(d, d.ox, d.oy));
        drew = 1;
        return;
    }
    if (!d.buffers || d.mode == kTargetNone)
        return;
    TDabPaint16 p;
    p.value = 65535;
    p.opacity = uint16_t(opacity16(dab.opacity));
    discPaint(p, d, dab);
    p.subdivisions = 5; // airbrush dabs sample on the default pattern, not the dab's
    p.stepX = 1;
    p.stepY = 1;
    p.soft = 1;
    (void)drawSoftDabTile16(p, d.buffers->coverage16[0], d.document, strokeMask(engine, d, dab));
    drew = 1;
}

void renderDabEraser(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d) || !d.buffers || d.mode == kTargetNone)
        return;
    const bool soft = firstTipSoft(*d.brush);
    TDabPaint16 p;
    p.value = 65535;
    p.opacity = uint16_t(opacity16(dab.opacity));
    discPaint(p, d, dab);
    p.soft = soft ? 1 : 0;
    p.maxMode = soft ? 0 : 1;
    const bool wide = d.mode == kTarget16 || d.mode == kTarget64;
    if (!wide && p.noise) {
        (void)drawDabTile16(p, d.buffers->coverage16[0], d.document, selectionOnly(d, 0, 0));
        drew = 1;
        return;
    }
    const TDabMask mask = strokeMask(engine, d, dab);
    // A hard edge without antialiasing, mask or texture is whole spans of
    // the coverage; an antialiased edge keeps the sub-sampled dab.
    if (!soft && !p.antialias && !p.noise && !mask.mask && !mask.texture) {
        (void)fillCircleTile16(p, d.buffers->coverage16[0], d.document);
    } else {
        TSoftDabWork work;
        (void)drawSoftDabTile16Rect(p, d.buffers->coverage16[0], d.document, mask, work);
    }
    drew = 1;
}

void renderDabDot(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d))
        return;
    if (d.mode != kTarget1 && d.mode != kTarget8 && d.mode != kTarget32)
        return;
    drew = 1;
    if (!d.buffers)
        return;
    CImageTile8& coverage = d.buffers->coverage8;
    // A square of n x n whole pixels placed to 1/17 pixel.
    int n = d.brush->options.dotSize;
    n = n < 1 ? 1 : (n > 4096 ? 4096 : n);
    const double half = n / 2.0;
    double hx = 0.0, hy = 0.0;
    {
        const double u = std::trunc(d.document.x * 17.0);
        const double v = std::trunc(d.document.y * 17.0);
        if (!std::isfinite(u) || !std::isfinite(v) || std::fabs(u) > 1e9 || std::fabs(v) > 1e9)
            return;
        hx = u / 17.0 + 1.0 / 34.0 - half;
        hy = v / 17.0 + 1.0 / 34.0 - half;
    }
    const double flx = std::floor(hx), fly = std::floor(hy);
    const int c0 = int(flx), r0 = int(fly);
    const double fx = std::floor((hx - flx) * 17.0) / 17.0;
    const double fy = std::floor((hy - fly) * 17.0) / 17.0;
    // The square can be wider than the dab's disc: its pixels join the
    // rectangle too (layer pixels).
    dab.rect.unite(TRect(c0 - d.ox, r0 - d.oy, n + 1, n + 1));
    for (int j = 0; j <= n; ++j) {
        const int y = r0 + j;
        if (y < 0 || y >= coverage.height)
            continue;
        const double wy = j == 0 ? 1.0 - fy : (j == n ? fy : 1.0);
        for (int i = 0; i <= n; ++i) {
            const int x = c0 + i;
            if (x < 0 || x >= coverage.width)
                continue;
            const double wx = i == 0 ? 1.0 - fx : (i == n ? fx : 1.0);
            const int w = int(wx * wy * 256.0);
            int c = w;
            if (d.selection) {
                const int s = d.selection->getPixel(x, y);
                const int t = w * s;
                c = (t + ((t + 1) >> 8) + 1) >> 8;
            }
            c = c > 255 ? 255 : c;
            if (c > int(coverage.getPixel(x, y)))
                coverage.setPixel(x, y, uint8_t(c));
        }
    }
}

namespace {

void renderEdges(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew, bool inPixels)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d) || !d.buffers || d.mode == kTargetNone)
        return;
    TDabPaint8 p;
    p.value = 255;
    p.opacity = uint8_t(opacity8(dab.opacity));
    discPaint(p, d, dab);
    p.maxMode = 1;
    const TDabMask mask = selectionOnly(d, 0, 0);
    (void)drawSoftDabTile8(p, d.buffers->edgeOuter, d.document, mask);
    const int width = d.brush->options.value[0];
    double inner = 0.0;
    if (inPixels) {
        inner = dab.radius - width;
        inner = inner > 0.0 ? inner : 0.0;
    } else {
        const int percent = width < 0 ? 0 : (width > 100 ? 100 : width);
        inner = dab.radius * (1.0 - percent / 100.0);
    }
    if (inner > 0.0) {
        TDabPoint core = d.document;
        core.radius = inner;
        (void)drawSoftDabTile8(p, d.buffers->edgeInner, core, mask);
    }
    drew = 1;
}

} // namespace

void renderDabEdge(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    renderEdges(engine, dab, drew, false);
}

void renderDabEdge2(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    renderEdges(engine, dab, drew, true);
}

void renderDabBlur(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d) || !d.buffers)
        return;
    if (d.mode != kTarget8 && d.mode != kTarget32)
        return;
    TDabPaint8 p;
    p.value = 255;
    p.opacity = uint8_t(opacity8(dab.opacity));
    p.antialias = d.antialias ? 1 : 0;
    p.subdivisions = 3;
    p.stepX = 1;
    p.stepY = 1;
    p.soft = 1;
    (void)drawSoftDabTile8(p, d.buffers->coverage8, d.document, selectionOnly(d, 0, 0));
    drew = 1;
}

namespace {

// The restore brush straight into an 8- or 1-bit target: each pixel under
// the dab takes the target's pixel (dx, dy) away, wrapped around the
// target, weighted by the dab's coverage (1-bit: taken where the coverage
// reaches half). The displaced pixels are all read before any is written,
// so a dab that overlaps its own source copies the pixels as they were.
template <class T>
void stampDisplaced(const TDabPaint8& paint, CImageTile<T, 128>& target, const TDabPoint& dab,
                    const TDabMask& mask, int dx, int dy)
{
    TRect bounds;
    if (!(dab.radius > 0.0) || dab.radius > kMaxDabRadius || target.width <= 0
        || target.height <= 0 || !dabTileBounds(dab, target, bounds))
        return;
    TDabKernel kernel;
    if (paint.soft)
        kernel.build(dab.radius, 255, paint.kernelKind, paint.exponent);
    const int m = paint.subdivisions < 1 ? 1 : (paint.subdivisions > 16 ? 16 : paint.subdivisions);
    const double r2 = dab.radius * dab.radius;
    std::vector<uint8_t> weights(size_t(bounds.width) * size_t(bounds.height), 0);
    std::vector<typename CImageTile<T, 128>::Pixel> sources(weights.size(), 0);
    for (int j = 0; j < bounds.height; ++j) {
        const int y = bounds.y + j;
        for (int i = 0; i < bounds.width; ++i) {
            const int x = bounds.x + i;
            int w = 0;
            if (paint.soft) {
                const double ddx = x + 0.5 - dab.x, ddy = y + 0.5 - dab.y;
                const double d2 = ddx * ddx + ddy * ddy;
                if (d2 < r2 && kernel.table) {
                    const int64_t index = int64_t(d2 * kernel.indexScale / r2);
                    if (index >= 0 && index < kernel.tableSize)
                        w = kernel.table[index];
                }
            } else {
                int inside = 0;
                for (int sy = 0; sy < m; ++sy)
                    for (int sx = 0; sx < m; ++sx) {
                        const double px = x + (sx + 0.5) / m - dab.x;
                        const double py = y + (sy + 0.5) / m - dab.y;
                        inside += px * px + py * py < r2 ? 1 : 0;
                    }
                w = paint.antialias ? 255 * inside / (m * m) : (2 * inside >= m * m ? 255 : 0);
            }
            w = w < 0 ? 0 : (w > 255 ? 255 : w);
            w = div255(w * paint.opacity);
            if (mask.mask) {
                const int sxm = x + mask.offsetX, sym = y + mask.offsetY;
                const bool in = unsigned(sxm) < unsigned(mask.mask->width)
                                && unsigned(sym) < unsigned(mask.mask->height);
                w = in ? div255(w * int(mask.mask->getPixel(sxm, sym))) : 0;
            }
            const size_t k = size_t(j) * size_t(bounds.width) + size_t(i);
            weights[k] = uint8_t(w);
            if (w != 0) {
                const int64_t w0 = target.width, h0 = target.height;
                const int64_t wx = ((int64_t(x) + dx) % w0 + w0) % w0;
                const int64_t wy = ((int64_t(y) + dy) % h0 + h0) % h0;
                sources[k] = target.getPixel(int(wx), int(wy));
            }
        }
    }
    for (int j = 0; j < bounds.height; ++j)
        for (int i = 0; i < bounds.width; ++i) {
            const size_t k = size_t(j) * size_t(bounds.width) + size_t(i);
            const int w = weights[k];
            if (w == 0)
                continue;
            const int x = bounds.x + i, y = bounds.y + j;
            if constexpr (std::is_same<T, CImage1>::value) {
                if (w >= 128)
                    target.setPixel(x, y, uint8_t(sources[k] & 1));
            } else {
                const int old = target.getPixel(x, y);
                target.setPixel(x, y, uint8_t(div255(int(sources[k]) * w + old * (255 - w))));
            }
        }
}

} // namespace

void renderDabRestore(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d))
        return;
    TDabPaint8 p;
    p.value = 255;
    p.opacity = uint8_t(opacity8(dab.opacity));
    discPaint(p, d, dab);
    p.soft = firstTipSoft(*d.brush) ? 1 : 0;
    if (d.mode == kTarget32) {
        if (!d.buffers)
            return;
        (void)stampDabTile8(p, d.buffers->coverage8, d.document, selectionOnly(d, 0, 0));
        drew = 1;
        return;
    }
    if (d.mode != kTarget8 && d.mode != kTarget1)
        return;
    p.subdivisions = 4;
    p.stepX = 1;
    p.stepY = 1;
    const CBrushStroke& s0 = d.brush->unified.stroke[0];
    const TDabMask mask = selectionOnly(d, d.ox, d.oy);
    if (d.mode == kTarget8) {
        if (CImageTile8* target = engine.target().target8)
            stampDisplaced(p, *target, d.layer, mask, s0.cloneOffsetX, s0.cloneOffsetY);
    } else if (CImageTile1* target = engine.target().target1) {
        stampDisplaced(p, *target, d.layer, mask, s0.cloneOffsetX, s0.cloneOffsetY);
    }
    drew = 1;
}

void renderDabPattern(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d) || !d.buffers)
        return;
    if (d.mode != kTarget1 && d.mode != kTarget8 && d.mode != kTarget32)
        return;
    TDabPaint8 p;
    p.value = 255;
    p.opacity = uint8_t(opacity8(dab.opacity));
    discPaint(p, d, dab);
    p.soft = firstTipSoft(*d.brush) ? 1 : 0;
    p.maxMode = 1;
    (void)drawDabTile8(p, d.buffers->coverage8, d.document, selectionOnly(d, 0, 0));
    drew = 1;
}

// ---- Liquify: the dabs paint no pixels but move the stored source
// positions of the stroke buffers' displacement field; the rasteriser's
// liquify step then has the document rebuild the layers from that field.

void renderDabLiquify(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d) || !d.buffers)
        return;
    drew = 1;
    CImageTile64& field = d.buffers->displacement64;
    const TDabPoint& c = d.document;
    if (!(c.radius > 0.0) || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.radius)
        || field.width <= 0 || field.height <= 0)
        return;

    // The dab reads the field as it was before the dab, so its result does
    // not depend on the order its pixels are visited in. Only the cells
    // the dab samples are copied, the rest of the snapshot stays uniform 0:
    // the cells under the dab grown by the push step, and for contraction,
    // whose samples lie up to 2.2 radii out, by the further 1.2 radii (a
    // sample in an uncopied cell would pull towards the undisplaced
    // position there). A snapshot that cannot be had stays empty, with the
    // same pull.
    const int mode = d.brush->options.liquifyMode;
    const double reach = c.radius + (mode == 1 ? 1.2 * c.radius : 0.0) + 3.0;
    const auto clampTo = [](double v, int end) {
        return int(std::fmin(std::fmax(v, 0.0), double(end)));
    };
    const int x0 = clampTo(std::floor(c.x - reach), field.width);
    const int y0 = clampTo(std::floor(c.y - reach), field.height);
    const int x1 = clampTo(std::ceil(c.x + reach), field.width);
    const int y1 = clampTo(std::ceil(c.y + reach), field.height);
    if (x1 <= x0 || y1 <= y0)
        return;
    CImageTile64 snapshot(field.width, field.height);
    const TRect under(x0, y0, x1 - x0, y1 - y0);
    copyTilesInRect(snapshot, field, &under);

    TDabPaint64 p;
    p.value = 0xFFFF000000000000ull; // opaque black; the displacement mode reads no colour
    p.opacity = uint16_t(opacity16(dab.opacity));
    discPaint(p, d, dab);
    p.subdivisions = 5;
    p.stepX = 1;
    p.stepY = 1;
    p.soft = 1;
    p.exponent = 1.0;
    p.liquifySource = &snapshot;
    p.liquifyMode = mode;
    p.liquifyStrength = d.brush->options.liquifyAmount;
    p.directionX = dab.x - dab.prevX;
    p.directionY = dab.y - dab.prevY;
    (void)stampKernelDabTile64(p, field, c, strokeMask(engine, d, dab));
}

} // namespace vemo
