#include "brush/stroke_raster.h"

#include "blend/blend_modes.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_compose.h"
#include "brush/stroke_engine.h"
#include "filter/filter_scope.h"
#include "filter/gauss_blur.h"
#include "image/pixel_color.h"

#include <atomic>

namespace vemo {

namespace {

std::atomic<int> g_scriptDrawMode{1};
std::atomic<TUnifiedCompositor> g_unifiedCompositor{nullptr};
std::atomic<TEraseThroughStep> g_eraseThroughStep{nullptr};
std::atomic<TLiquifyStep> g_liquifyStep{nullptr};

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// What every rebuild of one region reads, gathered once.
struct TRaster {
    CStrokeEngine& engine;
    const CBrushInfo& brush;
    const TDabColor& colours;
    const TStrokeTarget& target;
    CStrokeBuffers* buffers = nullptr;
    TRect region;       // target-layer pixels
    TRect bufferRegion; // the same in document pixels
    int kind = 0;
    bool erase = false;
    bool protect = false;
    TBlendOp layerOp = kBlendNormalOver;
    uint32_t colour = 0xFF000000u; // the foreground, or the background by stroke 0's colour mode
    int opacity8 = 255;
    int opacity16 = 65535;
    bool scriptMask = false;   // kind 10 reading coverage8
    bool scriptColour = false; // kind 10 reading color32

    TRaster(CStrokeEngine& e, const CBrushInfo& b, const TDabColor& c, const TRect& r)
        : engine(e), brush(b), colours(c), target(e.target()), buffers(e.buffers()), region(r),
          bufferRegion(r, e.layerOffsetX(), e.layerOffsetY())
    {
        kind = e.kind();
        if (kind < 0 || kind >= CBrushInfo::kKindCount)
            kind = 0; // the dab table stamps such kinds as the pen
        erase = e.eraseMode() != 0;
        protect = e.targetFlag() != 0;
        layerOp = blendOpForLayerMode(TBlendMode(b.blend), protect);
        colour = b.unified.stroke[0].isColorBg() ? c.background : c.foreground;
        opacity8 = clampInt(c.opacity8(), 0, 255);
        opacity16 = clampInt(c.opacity16(), 0, 65535);
        if (kind == 10) {
            const int mode = scriptDrawMode();
            scriptMask = mode == 1;
            scriptColour = mode == 0;
        }
    }

    // The pen's row: the pen, and a script in mask mode while painting.
    bool penRow() const { return kind == 0 || (kind == 10 && scriptMask && !erase); }
    // The eraser's row: the eraser, and a script in mask mode while erasing.
    bool eraserRow() const { return kind == 3 || (kind == 10 && scriptMask && erase); }
};

// The restore of the region; false (draw nothing) without a backup of the
// target's size.
template <class T>
bool restore(CImageTile<T, 128>* target, CImageTile<T, 128>* backup, const TRect& region)
{
    return target && backup && restoreTileRegion(*target, *backup, region);
}

// A buffer's part under the region blended into the target at the region.
template <class S, class D>
void blendBuffer(const TRaster& r, CImageTile<D, 128>& target, const CImageTile<S, 128>& buffer,
                 const TTileBlendParam<D>& param, bool parallel)
{
    (void)blendStrokeRect<S, D>(param, target, r.region.x, r.region.y, buffer, r.bufferRegion,
                                parallel);
}

// One buffer blended into another over the buffer region (offset 0).
template <class S, class D>
void blendBetweenBuffers(const TRaster& r, CImageTile<D, 128>& dst, const CImageTile<S, 128>& src,
                         const TTileBlendParam<D>& param)
{
    (void)blendStrokeRect<S, D>(param, dst, r.bufferRegion.x, r.bufferRegion.y, src,
                                r.bufferRegion, true);
}

// Erase-through of the eraser kind; false when the step should fall back to
// erasing the target alone.
bool eraseThrough(const TRaster& r)
{
    if (r.kind != 3 || !r.brush.isEraseThrough() || !r.buffers)
        return false;
    const TEraseThroughStep step = eraseThroughStep();
    if (!step)
        return false;
    step(r.engine, r.brush, r.bufferRegion, r.buffers->coverage16[0]);
    return true;
}

void liquify(CStrokeEngine& engine, const CBrushInfo& brush, const TRect& region)
{
    if (!engine.document())
        return;
    if (const TLiquifyStep step = liquifyStep())
        step(engine, brush, region);
}

void unified(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
             const TRect& region, int depth)
{
    if (const TUnifiedCompositor compositor = unifiedCompositor())
        compositor(engine, brush, colours, region, depth);
}

// The blur kind: the backup around the region blurred, then the target
// rebuilt from the blur and the backup weighted by the coverage.
template <class T, class Gauss, class Merge>
void blurRegion(const TRaster& r, CImageTile<T, 128>& target, const CImageTile<T, 128>& backup,
                CImageTile<T, 128>& blurGrid, Gauss gauss, Merge merge)
{
    if (target.width != backup.width || target.height != backup.height || !r.buffers)
        return;
    int margin = 0;
    const double sigma = strokeBlurSigma(r.brush.radius(), r.brush.options.value[0], margin);
    TRect grown = r.region;
    grown.inflate(margin, margin);
    CImageTile<T, 128> work;
    if (!work.resize(backup.width, backup.height))
        return;
    (void)restoreTileRegion(work, backup, grown);
    TFilterScope scope;
    scope.workRect = grown;
    if (!gauss(scope, work, sigma))
        return;
    // The blur grid follows the current layer; a grid the document has not
    // sized for it is sized here.
    if ((blurGrid.width != target.width || blurGrid.height != target.height)
        && !blurGrid.resize(target.width, target.height))
        return;
    (void)restoreTileRegion(blurGrid, work, r.region);
    merge(r.engine, r.region, target, blurGrid, backup, &r.buffers->coverage8);
}

// ---- 32-bit targets

void composite32(const TRaster& r)
{
    CImageTile32* t = r.target.target32;
    CImageTile32* b = r.target.backup32;
    CStrokeBuffers* buf = r.buffers;
    if (!t || !buf)
        return;
    const int kind = r.kind;
    if (r.penRow()) {
        if (!restore(t, b, r.region))
            return;
        TBlendParam32 p;
        p.op = r.erase ? kBlendErase : r.layerOp;
        p.color = r.colour;
        p.opacity = uint8_t(r.opacity8);
        blendBuffer<CImage8>(r, *t, buf->coverage8, p, false);
        return;
    }
    if (r.eraserRow()) {
        if (eraseThrough(r) || !restore(t, b, r.region))
            return;
        TBlendParam32 p;
        p.op = kBlendEraseProportional;
        if (kind == 3)
            blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, true);
        else
            blendBuffer<CImage8>(r, *t, buf->coverage8, p, true);
        return;
    }
    switch (kind) {
    case 10: {
        if (!r.scriptColour || !restore(t, b, r.region))
            return;
        TBlendParam32 p;
        p.op = r.erase ? kBlendEraseProportional : r.layerOp;
        blendBuffer<CImage32>(r, *t, buf->color32, p, true);
        return;
    }
    case 4: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam32 p;
        p.color = r.colour;
        p.opacity = uint8_t(r.opacity8);
        if (r.colours.antiAlias)
            p.op = r.erase ? kBlendEraseProportional : r.layerOp;
        else
            p.op = r.erase ? kBlendEraseWhereSet
                           : (r.protect ? kBlendNormalWhereSet : kBlendNormalOverWhereSet);
        blendBuffer<CImage8>(r, *t, buf->coverage8, p, false);
        return;
    }
    case 5:
    case 6: {
        if (!restore(t, b, r.region))
            return;
        uint32_t outer = r.colours.foreground, inner = r.colours.background;
        if (r.brush.options.value[1] == 1) {
            outer = r.colours.background;
            inner = r.colours.foreground;
        }
        TBlendParam32 p;
        p.op = kBlendNormalOver;
        p.color = outer;
        blendBetweenBuffers<CImage8>(r, buf->color32, buf->edgeOuter, p);
        p.color = inner;
        blendBetweenBuffers<CImage8>(r, buf->color32, buf->edgeInner, p);
        TBlendParam32 q;
        q.op = r.erase ? kBlendErase : r.layerOp;
        blendBuffer<CImage32>(r, *t, buf->color32, q, true);
        // The composition is made afresh from the marks every time.
        buf->color32.clear();
        return;
    }
    case 1: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam32 p;
        p.op = r.erase ? kBlendEraseProportional : r.layerOp;
        p.color = r.colour;
        blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, true);
        return;
    }
    case 2:
    case 11:
    case 12:
    case 13:
    case 14: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam32 p;
        p.op = r.erase ? kBlendEraseProportional : r.layerOp;
        blendBuffer<CImage64>(r, *t, buf->color64[0], p, true);
        return;
    }
    case 16: {
        if (!restore(t, b, r.region))
            return;
        const CBrushStroke& s0 = r.brush.unified.stroke[0];
        copyMasked32(*t, *b, r.region, buf->coverage8, s0.cloneOffsetX, s0.cloneOffsetY,
                     r.engine.layerOffsetX(), r.engine.layerOffsetY());
        return;
    }
    case 8:
    case 9:
    case 15: {
        r.engine.snapshotTarget32(r.bufferRegion);
        TBlendParam32 p; // op 0: the mixed colours replace the target
        blendBuffer<CImage64>(r, *t, buf->color64[0], p, true);
        return;
    }
    case 7:
        if (b)
            blurRegion(r, *t, *b, buf->blur32, gaussBlurTile32,
                       [](const CStrokeEngine& e, const TRect& region, CImageTile32& dst,
                          const CImageTile32& a, const CImageTile32& bb, const CImageTile8* w) {
                           mergeMasked32(e, region, dst, a, bb, w);
                       });
        return;
    case 17:
        if (restore(t, b, r.region))
            fillPattern32(r.engine, r.brush, r.colours, r.region);
        return;
    case 18: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam32 p;
        p.op = r.erase ? kBlendErase : r.layerOp;
        p.opacity = uint8_t(r.opacity8);
        blendBuffer<CImage32>(r, *t, buf->color32, p, false);
        return;
    }
    default:
        return;
    }
}

// ---- 8-bit targets: ink density, so a colour paints its inverted value.

void composite8(const TRaster& r)
{
    CImageTile8* t = r.target.target8;
    CImageTile8* b = r.target.backup8;
    CStrokeBuffers* buf = r.buffers;
    if (!t || !buf)
        return;
    const int kind = r.kind;
    const uint8_t value = uint8_t(invertedPixelValue(r.colours.foreground));
    const TBlendOp paintOp = r.erase ? kBlendSub : kBlendNormal;
    if (r.penRow()) {
        if (!restore(t, b, r.region))
            return;
        TBlendParam8 p;
        p.op = paintOp;
        p.color = value;
        p.opacity = uint8_t(r.opacity8);
        blendBuffer<CImage8>(r, *t, buf->coverage8, p, false);
        return;
    }
    if (r.eraserRow()) {
        if (eraseThrough(r) || !restore(t, b, r.region))
            return;
        TBlendParam8 p;
        p.op = kBlendEraseProportionalValue;
        p.color = 255;
        if (kind == 3)
            blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, true);
        else
            blendBuffer<CImage8>(r, *t, buf->coverage8, p, true);
        return;
    }
    switch (kind) {
    case 4: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam8 p;
        p.op = r.colours.antiAlias ? paintOp
                                   : (r.erase ? kBlendEraseWhereSet : kBlendNormalWhereSet);
        p.color = value;
        p.opacity = uint8_t(r.opacity8);
        blendBuffer<CImage8>(r, *t, buf->coverage8, p, true);
        return;
    }
    case 5:
    case 6: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam8 p;
        p.op = paintOp;
        p.color = value;
        blendBuffer<CImage8>(r, *t, buf->edgeOuter, p, true);
        p.color = uint8_t(invertedPixelValue(r.colours.background));
        blendBuffer<CImage8>(r, *t, buf->edgeInner, p, true);
        return;
    }
    case 1: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam8 p;
        p.op = kBlendNormal;
        p.color = r.erase ? 0 : value;
        blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, true);
        return;
    }
    case 8:
    case 9:
    case 15: {
        r.engine.snapshotTarget8To16(r.bufferRegion);
        TBlendParam8 p; // op 0: the mixed values replace the target
        blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, true);
        return;
    }
    case 7:
        if (b)
            blurRegion(r, *t, *b, buf->blur8, gaussBlurTile8,
                       [](const CStrokeEngine& e, const TRect& region, CImageTile8& dst,
                          const CImageTile8& a, const CImageTile8& bb, const CImageTile8* w) {
                           mergeMasked8(e, region, dst, a, bb, w);
                       });
        return;
    case 17:
        if (restore(t, b, r.region))
            fillPattern8(r.engine, r.brush, r.colours, r.region);
        return;
    case 18: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam8 p;
        p.op = paintOp;
        p.color = value;
        blendBuffer<CImage8>(r, *t, buf->coverage8, p, false);
        return;
    }
    default:
        // 2, 10 in colour mode, 11 to 14 and 16 (which writes the target
        // itself) leave the target as it is.
        return;
    }
}

// ---- 16-bit targets (layers and layer masks)

void composite16(const TRaster& r)
{
    CImageTile16* t = r.target.target16;
    CImageTile16* b = r.target.backup16;
    CStrokeBuffers* buf = r.buffers;
    if (!t || !buf)
        return;
    const uint16_t fore = uint16_t(alphaFromLuminance(r.colours.foreground));
    const uint16_t back = uint16_t(alphaFromLuminance(r.colours.background));
    const TBlendOp paintOp = r.erase ? kBlendSub : kBlendNormal;
    if (r.penRow()) {
        if (!restore(t, b, r.region))
            return;
        TBlendParam16 p;
        p.op = paintOp;
        p.color = fore;
        p.opacity = uint16_t(r.opacity16);
        blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, false);
        return;
    }
    if (r.eraserRow()) {
        if (eraseThrough(r) || !restore(t, b, r.region))
            return;
        TBlendParam16 p;
        p.op = kBlendSub;
        if (r.kind == 3)
            blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, true);
        else
            blendBuffer<CImage8>(r, *t, buf->coverage8, p, true);
        return;
    }
    switch (r.kind) {
    case 5:
    case 6: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam16 p;
        p.op = paintOp;
        p.color = fore;
        blendBuffer<CImage8>(r, *t, buf->edgeOuter, p, true);
        p.color = back;
        blendBuffer<CImage8>(r, *t, buf->edgeInner, p, true);
        return;
    }
    case 1: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam16 p;
        p.op = kBlendNormalOver;
        p.color = r.erase ? 0 : fore;
        blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, true);
        return;
    }
    default:
        return;
    }
}

// ---- 1-bit targets: a dark colour sets bits (op 2), any other clears them
// (op 7).

void composite1(const TRaster& r)
{
    CImageTile1* t = r.target.target1;
    CImageTile1* b = r.target.backup1;
    CStrokeBuffers* buf = r.buffers;
    if (!t || !buf)
        return;
    auto inkOp = [&r](uint32_t colour) {
        return r.erase || !isDarkColor(colour) ? kBlendSub : kBlendOr;
    };
    switch (r.kind) {
    case 0:
    case 18: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam1 p;
        p.op = inkOp(r.colours.foreground);
        blendBuffer<CImage8>(r, *t, buf->coverage8, p, false);
        return;
    }
    case 3: {
        if (eraseThrough(r) || !restore(t, b, r.region))
            return;
        TBlendParam1 p;
        p.op = kBlendSub;
        blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, true);
        return;
    }
    case 4: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam1 p;
        p.op = r.erase || !isDarkColor(r.colours.foreground) ? kBlendEraseWhereSet
                                                            : kBlendNormalWhereSet;
        blendBuffer<CImage8>(r, *t, buf->coverage8, p, false);
        return;
    }
    case 5:
    case 6: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam1 p;
        p.op = inkOp(r.colours.foreground);
        blendBuffer<CImage8>(r, *t, buf->edgeOuter, p, true);
        p.op = inkOp(r.colours.background);
        blendBuffer<CImage8>(r, *t, buf->edgeInner, p, true);
        return;
    }
    case 17:
        if (restore(t, b, r.region))
            fillPattern1(r.engine, r.brush, r.colours, r.region);
        return;
    default:
        // Scripts and the kinds that write 1-bit targets themselves.
        return;
    }
}

// ---- 64-bit targets

void composite64(const TRaster& r)
{
    CImageTile64* t = r.target.target64;
    CImageTile64* b = r.target.backup64;
    CStrokeBuffers* buf = r.buffers;
    if (!t || !buf)
        return;
    const uint64_t colour = color32To64(r.colour);
    if (r.penRow()) {
        if (!restore(t, b, r.region))
            return;
        TBlendParam64 p;
        p.op = r.erase ? kBlendErase : r.layerOp;
        p.color = colour;
        p.opacity = uint16_t(r.opacity16);
        blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, false);
        return;
    }
    if (r.eraserRow()) {
        if (eraseThrough(r) || !restore(t, b, r.region))
            return;
        TBlendParam64 p;
        p.op = kBlendEraseProportional;
        blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, true);
        return;
    }
    switch (r.kind) {
    case 5:
    case 6: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam64 p;
        p.op = kBlendNormalOver;
        p.color = color32To64(r.colours.foreground);
        blendBetweenBuffers<CImage8>(r, buf->color64[0], buf->edgeOuter, p);
        p.color = color32To64(r.colours.background);
        blendBetweenBuffers<CImage8>(r, buf->color64[0], buf->edgeInner, p);
        TBlendParam64 q;
        q.op = r.erase ? kBlendErase : r.layerOp;
        blendBuffer<CImage64>(r, *t, buf->color64[0], q, true);
        buf->color64[0].clear();
        return;
    }
    case 1: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam64 p;
        p.op = r.erase ? kBlendEraseProportional : r.layerOp;
        p.color = colour;
        blendBuffer<CImage16>(r, *t, buf->coverage16[0], p, true);
        return;
    }
    case 2:
    case 12:
    case 14: {
        if (!restore(t, b, r.region))
            return;
        TBlendParam64 p;
        p.op = r.erase ? kBlendEraseProportional : r.layerOp;
        blendBuffer<CImage64>(r, *t, buf->color64[0], p, true);
        return;
    }
    case 8:
    case 9:
    case 15: {
        r.engine.snapshotTarget64(r.bufferRegion);
        TBlendParam64 p; // op 0
        blendBuffer<CImage64>(r, *t, buf->color64[0], p, true);
        return;
    }
    default:
        return;
    }
}

} // namespace

double strokeBlurSigma(double radius, int amount, int& margin)
{
    const double a = double(clampInt(amount, 0, 100));
    const double h = radius * 0.5;
    double sigma = h / 300.0 + (h / 3.0 - h / 300.0) * a / 100.0;
    if (!(sigma >= 0.5)) {
        margin = 3;
        return 0.5;
    }
    margin = int(3.0 * sigma + 2.0);
    return sigma;
}

void rasteriseStroke(CStrokeEngine& engine, int targetMode, const CBrushInfo& brush,
                     const TDabColor& colours, const TRect& region)
{
    switch (targetMode) {
    case kTarget64:
        compositeTarget64(engine, brush, colours, region);
        break;
    case kTarget32:
        compositeTarget32(engine, brush, colours, region);
        break;
    case kTarget16:
        compositeTarget16(engine, brush, colours, region);
        break;
    case kTarget8:
        compositeTarget8(engine, brush, colours, region);
        break;
    case kTarget1:
        compositeTarget1(engine, brush, colours, region);
        break;
    default:
        break;
    }
}

void registerStrokeRasteriser() { setDefaultStrokeRasteriser(&rasteriseStroke); }

void compositeTarget64(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                       const TRect& region)
{
    if (engine.kind() == 19)
        unified(engine, brush, colours, region, kTarget64);
    else if (engine.kind() == 20)
        liquify(engine, brush, region);
    else
        compositeLayer64(engine, brush, colours, region);
}

void compositeTarget32(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                       const TRect& region)
{
    if (engine.kind() == 19)
        unified(engine, brush, colours, region, kTarget32);
    else if (engine.kind() == 20)
        liquify(engine, brush, region);
    else
        composite32(TRaster(engine, brush, colours, region));
}

void compositeTarget16(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                       const TRect& region)
{
    if (engine.kind() == 19)
        unified(engine, brush, colours, region, kTarget16);
    else if (engine.kind() == 20)
        liquify(engine, brush, region);
    else
        compositeLayer16(engine, brush, colours, region);
}

void compositeTarget8(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region)
{
    if (engine.kind() == 19)
        return;
    if (engine.kind() == 20)
        liquify(engine, brush, region);
    else
        composite8(TRaster(engine, brush, colours, region));
}

void compositeTarget1(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region)
{
    if (engine.kind() == 19)
        return;
    if (engine.kind() == 20)
        liquify(engine, brush, region);
    else
        compositeLayer1(engine, brush, colours, region);
}

void compositeLayer64(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region)
{
    composite64(TRaster(engine, brush, colours, region));
}

void compositeLayer16(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region)
{
    composite16(TRaster(engine, brush, colours, region));
}

void compositeLayer1(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                     const TRect& region)
{
    composite1(TRaster(engine, brush, colours, region));
}

int scriptDrawMode() { return g_scriptDrawMode.load(std::memory_order_relaxed); }
void setScriptDrawMode(int mode) { g_scriptDrawMode.store(mode, std::memory_order_relaxed); }

void setUnifiedCompositor(TUnifiedCompositor compositor) { g_unifiedCompositor.store(compositor); }
void setEraseThroughStep(TEraseThroughStep step) { g_eraseThroughStep.store(step); }
void setLiquifyStep(TLiquifyStep step) { g_liquifyStep.store(step); }
TUnifiedCompositor unifiedCompositor() { return g_unifiedCompositor.load(); }
TEraseThroughStep eraseThroughStep() { return g_eraseThroughStep.load(); }
TLiquifyStep liquifyStep() { return g_liquifyStep.load(); }

} // namespace vemo
