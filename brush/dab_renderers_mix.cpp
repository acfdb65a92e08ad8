// The callbacks of the kinds that take colour from the canvas: the
// watercolour brushes (disc and image tips) carry paint that picks up what
// lies under it, the mixing brush re-stamps the mean colour under the dab,
// the scatter mixing brush stamps each particle in the mean colour under it
// and the finger drags the pixels under the previous dab to the current one. They work on the
// stroke's colour buffer, which the snapshots fill lazily from the layer.
#include "brush/dab_renderers.h"

#include "blend/blend_op.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"
#include "blend/pixel_color.h"
#include "brush/dab_disc.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_engine.h"
#include "core/numeric.h"
#include "draw/circle_sampling.h"
#include "draw/dab_dispatch.h"
#include "draw/dab_soft.h"
#include "image/dirty_grid.h"
#include "image/region_blend.h"

#include <algorithm>
#include <cmath>

namespace vemo {

using namespace dab_disc;

namespace {

// The four corners of the square of half-side a around the dab, truncated
// toward zero (layer pixels).
void dabRenderersMixCornersOf(const TStrokeDab& dab, double a, int xs[4], int ys[4])
{
    const int left = saturateTrunc(dab.x - a);
    const int right = saturateTrunc(dab.x + a);
    const int top = saturateTrunc(dab.y - a);
    const int bottom = saturateTrunc(dab.y + a);
    const int cx[4] = {left, right, right, left};
    const int cy[4] = {top, top, bottom, bottom};
    std::copy(cx, cx + 4, xs);
    std::copy(cy, cy + 4, ys);
}

// The pick-up and refill rates of a watercolour kind's option slots.
struct TWetRates {
    double pickup = 0.0;
    double refill = 0.0;
};

TWetRates wetRates(const CBrushInfo& brush, int mixSlot, int refillSlot)
{
    TWetRates r;
    r.pickup = brush.options.value[mixSlot] / 100.0 * 0.2;
    r.refill = brush.options.value[refillSlot] / 100.0 * 0.15;
    return r;
}

// The 1 by 1 cell at the truncated point grown by trunc(r + 2), moved by
// the layer offset: the document region a dab around that point reads.
TRect regionAround(double x, double y, double r, const TDisc& d)
{
    TRect rect(int(std::floor(x)) + d.ox, int(std::floor(y)) + d.oy, 1, 1);
    const int grow = saturateTrunc(r + 2.0);
    rect.inflate(grow, grow);
    return rect;
}

// The plain snapshot progress sized to the buffer, every cell clean.
template <class Grid>
void resetProgress(CStrokeEngine& engine, const Grid& buffer)
{
    (void)engine.snapshotProgress().resize(buffer.width, buffer.height,
                                           CDirtyGrid::kDefaultCellSize, true);
}

} // namespace

namespace {

// The four corners as the layer will show them: the target's pixel with the
// colour buffer's pixel at the same document position laid over it by
// over(target pixel, buffer pixel). False without a target or buffers.
template <class Pixel, class Target, class Over>
bool pickCorners(const CStrokeEngine& engine, const TStrokeDab& dab, double a, const Target* target,
                 Over over, Pixel picked[4])
{
    const CStrokeBuffers* buffers = engine.buffers();
    if (!target || !buffers)
        return false;
    int xs[4], ys[4];
    dabRenderersMixCornersOf(dab, a, xs, ys);
    for (int i = 0; i < 4; ++i) {
        picked[i] = target->getPixel(xs[i], ys[i]);
        over(picked[i],
             buffers->color64[0].getPixel(xs[i] + engine.layerOffsetX(),
                                          ys[i] + engine.layerOffsetY()));
    }
    return true;
}

} // namespace

void pickCornerColors64(CStrokeEngine& engine, const TStrokeDab& dab, TMixAccumulator& acc,
                        double a, double pickup, double refill, double depletion)
{
    uint64_t picked[4];
    auto over = [](uint64_t& p, uint64_t buffer) { pixelBlend64NormalOver(p, buffer, 65535); };
    if (pickCorners(engine, dab, a, engine.target().target64, over, picked))
        acc.update64(picked, pickup, refill, depletion);
}

void pickCornerColors32(CStrokeEngine& engine, const TStrokeDab& dab, TMixAccumulator& acc,
                        double a, double pickup, double refill, double depletion)
{
    uint32_t picked[4];
    auto over = [](uint32_t& p, uint64_t buffer) {
        pixelBlend32NormalOver(p, color64To32(buffer), 255);
    };
    if (pickCorners(engine, dab, a, engine.target().target32, over, picked))
        acc.update32(picked, pickup, refill, depletion);
}

void pickCornerValues8(CStrokeEngine& engine, const TStrokeDab& dab, TMixAccumulator& acc, double a,
                       double pickup, double refill, double depletion)
{
    const CImageTile8* target = engine.target().target8;
    if (!target)
        return;
    int xs[4], ys[4];
    dabRenderersMixCornersOf(dab, a, xs, ys);
    uint32_t picked[4];
    for (int i = 0; i < 4; ++i)
        picked[i] = uint32_t(target->getPixel(xs[i], ys[i])) << 16;
    acc.update8(picked, pickup, refill, depletion);
}

void renderDabWatercolor(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d) || !d.buffers)
        return;
    TMixAccumulator& acc = engine.mixAccumulator(dab.copy);
    const double a = dab.radius / engine.sizeBoost();
    const TWetRates rates = wetRates(*d.brush, 0, 1);
    const bool soft = firstTipSoft(*d.brush);
    if (d.mode == kTarget64 || d.mode == kTarget32) {
        uint64_t colour = 0;
        if (d.mode == kTarget64) {
            pickCornerColors64(engine, dab, acc, a, rates.pickup, rates.refill, 0.0);
            colour = acc.color64();
        } else {
            pickCornerColors32(engine, dab, acc, a, rates.pickup, rates.refill, 0.0);
            colour = color32To64(acc.color32());
        }
        TDabPaint64 p;
        p.value = colour;
        p.opacity = uint16_t(opacity16(dab.opacity));
        p.antialias = d.antialias ? 1 : 0;
        p.soft = soft ? 1 : 0;
        p.noise = d.brush->options.noise ? 1 : 0;
        (void)drawSoftDabTile64(p, d.buffers->color64[0], d.document, strokeMask(engine, d, dab));
        drew = 1;
    } else if (d.mode == kTarget8) {
        CImageTile8* target = engine.target().target8;
        if (!target)
            return;
        pickCornerValues8(engine, dab, acc, a, rates.pickup, rates.refill, 0.0);
        TDabPaint8 p;
        p.value = engine.eraseMode() ? 0 : acc.value8();
        p.opacity = uint8_t(opacity8(dab.opacity));
        p.antialias = d.antialias ? 1 : 0;
        p.soft = soft ? 1 : 0;
        p.noise = d.brush->options.noise ? 1 : 0;
        (void)drawSoftDabTile8(p, *target, d.layer, selectionOnly(d, d.ox, d.oy));
        drew = 1;
    }
}

void renderDabMix(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d) || !d.buffers)
        return;
    if (d.mode != kTarget64 && d.mode != kTarget32 && d.mode != kTarget8)
        return;
    const TRect region = regionAround(dab.x, dab.y, dab.radius, d);
    const int radius =
        std::max(1, saturateTrunc(std::floor(dab.radius / engine.sizeBoost() + 0.5)));
    const int cx = saturateTrunc(d.document.x);
    const int cy = saturateTrunc(d.document.y);
    const bool soft = firstTipSoft(*d.brush);
    drew = 1;
    // Every symmetry copy's first dab carries the first flag; the progress
    // is reset before copy 0's only, so a later copy's snapshot does not copy
    // the layer back over what copy 0 mixed in a cell they share.
    const bool startsStroke = dab.first && engine.isFirstCopy();
    if (d.mode == kTarget8) {
        CImageTile16& buffer = d.buffers->coverage16[0];
        if (startsStroke)
            resetProgress(engine, buffer);
        engine.snapshotTarget8To16(region);
        const uint64_t mean = circleAverageTile16(buffer, cx, cy, radius);
        if (mean == 0)
            return;
        TDabPaint16 p;
        p.value = uint16_t(std::min<uint64_t>(mean, 65535));
        p.opacity = uint16_t(opacity16(dab.opacity));
        p.antialias = d.antialias ? 1 : 0;
        p.subdivisions = 3;
        p.soft = soft ? 1 : 0;
        (void)drawDabTile16(p, buffer, d.document, selectionOnly(d, 0, 0));
        return;
    }
    CImageTile64& buffer = d.buffers->color64[0];
    if (startsStroke)
        resetProgress(engine, buffer);
    if (d.mode == kTarget64)
        engine.snapshotTarget64(region);
    else
        engine.snapshotTarget32(region);
    const uint64_t mean = circleAverageTile64(buffer, cx, cy, radius);
    if ((mean >> 48) == 0)
        return;
    TDabPaint64 p;
    p.value = mean;
    p.opacity = uint16_t(opacity16(dab.opacity));
    p.antialias = d.antialias ? 1 : 0;
    p.subdivisions = 3;
    p.soft = soft ? 1 : 0;
    p.alphaLerp = 1;
    p.lockAlpha = engine.targetFlag();
    (void)drawSoftDabTile64(p, buffer, d.document, selectionOnly(d, 0, 0));
}

namespace {

// A grey 64-bit pixel of a 16-bit value, fully opaque.
uint64_t greyOf16(uint16_t v)
{
    return uint64_t(v) | uint64_t(v) << 16 | uint64_t(v) << 32 | uint64_t(0xFFFF) << 48;
}

// The 16-bit values of rect into grey pixels of grid (same size as from).
void copyValuesToGrey(CImageTile64& grid, const CImageTile16& from, const TRect& rect)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            grid.setPixel(x, y, greyOf16(from.getPixel(x, y)));
}

} // namespace

void renderDabFinger(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    dab.uniteBounds();
    TDisc d;
    if (!setUp(engine, dab, d) || !d.buffers || (d.mode != kTarget32 && d.mode != kTarget8))
        return;
    const bool eightBit = d.mode == kTarget8;
    const int width = eightBit ? d.buffers->coverage16[0].width : d.buffers->color64[0].width;
    const int height = eightBit ? d.buffers->coverage16[0].height : d.buffers->color64[0].height;
    if (dab.first && engine.isFirstCopy()) {
        if (eightBit)
            resetProgress(engine, d.buffers->coverage16[0]);
        else
            resetProgress(engine, d.buffers->color64[0]);
    }
    const TRect region = regionAround(dab.prevX, dab.prevY, dab.radius, d);
    if (eightBit)
        engine.snapshotTarget8To16(region);
    else
        engine.snapshotTarget32(region);
    TRect clipped;
    clipped.intersectWithSize(region, width, height);
    // The pixels under the previous dab as they were before this one, so a
    // dab that overlaps its source drags the old pixels, not its own.
    CImageTile64 before(width, height);
    // An 8-bit layer's values are dragged as grey colours: the smudge stamp
    // of the colour buffer then serves both depths, and the grey comes back
    // as the value. Only that route needs it.
    CImageTile64 grey;
    TRect stamped;
    if (eightBit) {
        (void)grey.resize(width, height);
        const CImageTile16& values = d.buffers->coverage16[0];
        if (!clipped.isNull())
            copyValuesToGrey(before, values, clipped);
        stamped.intersectWithSize(regionAround(dab.x, dab.y, dab.radius, d), width, height);
        if (!stamped.isNull())
            copyValuesToGrey(grey, values, stamped);
    } else if (!clipped.isNull()) {
        (void)copyTile64ToTile64(before, clipped.x, clipped.y, d.buffers->color64[0], clipped);
    }
    const double softness = d.brush->options.value[0];
    TDabPaint64 p;
    p.opacity = uint16_t(std::min(opacity8(dab.opacity), 250) * 256);
    p.antialias = d.antialias ? 1 : 0;
    p.subdivisions = 3;
    p.soft = 1;
    p.exponent = softness / 100.0 * 2.0 + 1.0;
    p.source = &before;
    p.sourceX = int(std::floor(dab.prevX)) + d.ox;
    p.sourceY = int(std::floor(dab.prevY)) + d.oy;
    p.sourceKeepAlpha = eightBit ? 0 : engine.targetFlag();
    CImageTile64& target = eightBit ? grey : d.buffers->color64[0];
    (void)drawSoftDabTile64(p, target, d.document, selectionOnly(d, 0, 0));
    if (eightBit) {
        CImageTile16& values = d.buffers->coverage16[0];
        for (int y = stamped.y; y < stamped.y + stamped.height; ++y)
            for (int x = stamped.x; x < stamped.x + stamped.width; ++x) {
                const uint16_t v = uint16_t(grey.getPixel(x, y) & 0xFFFF);
                if (v != values.getPixel(x, y))
                    values.setPixel(x, y, v);
            }
    }
    drew = 1;
}


void stampMixedTip(CStrokeEngine& engine, const TStrokeDab& dab, const TTipPlacement& tip,
                   const TMixAccumulator& acc)
{
    stampTipInColour(engine, dab, tip, color32To64(acc.color32()), acc.value8());
}

void stampAveragedTip(CStrokeEngine& engine, const TStrokeDab& dab, const TTipPlacement& tip)
{
    const CBrushInfo* brush = dab.stroke ? dab.stroke->brush() : nullptr;
    CStrokeBuffers* buffers = engine.buffers();
    if (!brush || !buffers || !tip.mask)
        return;
    const int x = tip.x + engine.layerOffsetX(), y = tip.y + engine.layerOffsetY();
    const TRect rect(x, y, tip.width, tip.height);
    const int cx = x + tip.width / 2, cy = y + tip.height / 2;
    const int radius = std::max(1, (tip.width + tip.height) / 4);
    const uint16_t opacity = uint16_t(opacity16(dab.opacity));
    switch (engine.targetMode()) {
    case kTarget32: {
        CImageTile64& buffer = buffers->color64[0];
        engine.snapshotTarget32(rect);
        const uint64_t mean = circleAverageTile64(buffer, cx, cy, radius);
        if ((mean >> 48) == 0)
            return;
        TBlendParam64 p;
        p.op = engine.targetFlag() ? kBlendOverAlphaMix2 : kBlendOverAlphaMix;
        p.color = mean;
        p.opacity = opacity;
        applyStrokeTexture64(p, *brush, dab.brushStroke, engine);
        (void)blendImage8ToTile64(p, buffer, x, y, *tip.mask, 0, 0, tip.width, tip.height);
        break;
    }
    case kTarget8: {
        // The value is stamped whatever the mean: an 8-bit value of 0 is
        // paper, which the particle carries like any other value.
        CImageTile16& buffer = buffers->coverage16[0];
        engine.snapshotTarget8To16(rect);
        TBlendParam16 p;
        p.op = kBlendOverAlphaMix;
        p.color = uint16_t(std::min<uint64_t>(circleAverageTile16(buffer, cx, cy, radius), 65535));
        p.opacity = opacity;
        applyStrokeTexture16(p, *brush, dab.brushStroke, engine);
        (void)blendImage8ToTile16(p, buffer, x, y, *tip.mask, 0, 0, tip.width, tip.height);
        break;
    }
    default:
        break;
    }
}

namespace {

// Kinds 12 and 14: the placed tip's mask in the paint the dab's copy
// carries, after that paint has picked up from the four corners of the
// square of half-side r / the size boost.
void renderWetTip(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew, int mixSlot,
                  int refillSlot)
{
    const CBrushInfo* brush = dab.stroke ? dab.stroke->brush() : nullptr;
    const int mode = engine.targetMode();
    if (!brush || (mode != kTarget32 && mode != kTarget8))
        return;
    TTipPlacement tip;
    if (!placeClippedTip(engine, dab, 1, tip))
        return;
    TMixAccumulator& acc = engine.mixAccumulator(dab.copy);
    const double a = dab.radius / engine.sizeBoost();
    const TWetRates rates = wetRates(*brush, mixSlot, refillSlot);
    if (mode == kTarget32)
        pickCornerColors32(engine, dab, acc, a, rates.pickup, rates.refill, 0.0);
    else
        pickCornerValues8(engine, dab, acc, a, rates.pickup, rates.refill, 0.0);
    stampMixedTip(engine, dab, tip, acc);
    drew = 1;
}

} // namespace

void renderDabBitmapWatercolor(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    renderWetTip(engine, dab, drew, 4, 5);
}

void renderDabScatterWatercolor(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    renderWetTip(engine, dab, drew, 6, 7);
}

void renderDabScatterMix(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    CStrokeBuffers* buffers = engine.buffers();
    const int mode = engine.targetMode();
    if (!buffers || (mode != kTarget32 && mode != kTarget8))
        return;
    // Every particle of the stroke's first spray, in every symmetry copy,
    // carries the first flag; the progress is reset before the first of
    // them only, so the next one's snapshot does not copy the layer back
    // over what the earlier ones mixed.
    if (dab.first && dab.sequence == 0 && engine.isFirstCopy()) {
        if (mode == kTarget32)
            resetProgress(engine, buffers->color64[0]);
        else
            resetProgress(engine, buffers->coverage16[0]);
    }
    TTipPlacement tip;
    if (!placeClippedTip(engine, dab, 1, tip))
        return;
    stampAveragedTip(engine, dab, tip);
    drew = 1;
}

} // namespace vemo
