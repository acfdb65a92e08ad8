#include "brush/stroke_raster.h"

#include "blend/blend_modes.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/pixel_color.h"
#include "brush/brush_info.h"
#include "brush/brush_script.h"
#include "brush/dab_renderer.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_compose.h"
#include "brush/stroke_engine.h"
#include "filter/filter_scope.h"
#include "filter/gauss_blur.h"

#include <atomic>

namespace vemo {

namespace {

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
    bool scriptMask = false;   // a script reading coverage8
    bool scriptColour = false; // a script reading color32

    TRaster(CStrokeEngine& e, const CBrushInfo& b, const TDabColor& c, const TRect& r)
        : engine(e), brush(b), colours(c), target(e.target()), buffers(e.buffers()), region(r),
          bufferRegion(r, e.layerOffsetX(), e.layerOffsetY())
    {
        kind = e.kind();
        if (kind < 0 || kind >= CBrushInfo::kKindCount)
            kind = kBrushKindPen; // the dab table stamps such kinds as the pen
        erase = e.eraseMode() != 0;
        protect = e.targetFlag() != 0;
        layerOp = blendOpForLayerMode(TBlendMode(b.blend), protect);
        colour = b.unified.stroke[0].isColorBg() ? c.background : c.foreground;
        opacity8 = clampInt(c.opacity8(), 0, 255);
        opacity16 = clampInt(c.opacity16(), 0, 65535);
        if (kind == kBrushKindScript) {
            const int mode = e.scriptResources().drawMode;
            scriptMask = mode == 1;
            scriptColour = mode == 0;
        }
    }

    // The pen's row: the pen, and a script in mask mode while painting.
    bool penRow() const
    {
        return kind == kBrushKindPen || (kind == kBrushKindScript && scriptMask && !erase);
    }
    // The eraser's row: the eraser, and a script in mask mode while erasing.
    bool eraserRow() const
    {
        return kind == kBrushKindEraser || (kind == kBrushKindScript && scriptMask && erase);
    }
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

// A blend record with the op, and the colour and opacity where given; the
// rest keeps the record's defaults.
template <class P>
P blendParam(TBlendOp op)
{
    P p;
    p.op = op;
    return p;
}
template <class P>
P blendParam(TBlendOp op, typename P::color_type colour)
{
    P p = blendParam<P>(op);
    p.color = colour;
    return p;
}
template <class P>
P blendParam(TBlendOp op, typename P::color_type colour, typename P::opacity_type opacity)
{
    P p = blendParam<P>(op, colour);
    p.opacity = opacity;
    return p;
}

// Erase-through of the eraser kind; false when the step should fall back to
// erasing the target alone.
bool eraseThrough(const TRaster& r)
{
    if (r.kind != kBrushKindEraser || !r.brush.isEraseThrough() || !r.buffers)
        return false;
    const TEraseThroughStep step = eraseThroughStep();
    if (!step)
        return false;
    step(r.engine, r.brush, r.bufferRegion, r.buffers->coverage16[0]);
    return true;
}

// The rebuild steps every depth is made of, over the target of one depth,
// its backup and the stroke buffers.
template <class D>
class CRebuild {
public:
    using Image = CImageTile<D, 128>;
    using Param = TTileBlendParam<D>;

    CRebuild(const TRaster& r, Image* target, Image* backup)
        : m_r(r), m_target(target), m_backup(backup)
    {
    }

    // Nothing is drawn without a target or buffers.
    bool ready() const { return m_target && m_r.buffers; }

    bool restore() const { return vemo::restore(m_target, m_backup, m_r.region); }

    // A buffer blended over the target as it is.
    template <class S>
    void blend(const CImageTile<S, 128>& buffer, const Param& p, bool parallel) const
    {
        blendBuffer<S>(m_r, *m_target, buffer, p, parallel);
    }

    // The region restored, then one buffer blended over it.
    template <class S>
    void rebuild(const CImageTile<S, 128>& buffer, const Param& p, bool parallel) const
    {
        if (restore())
            blend(buffer, p, parallel);
    }

    // The same through the 16-bit (wide) or the 8-bit coverage.
    void rebuildCoverage(bool wide, const Param& p, bool parallel) const
    {
        if (wide)
            rebuild(m_r.buffers->coverage16[0], p, parallel);
        else
            rebuild(m_r.buffers->coverage8, p, parallel);
    }

    // The eraser's row: erase-through where it applies, else the target
    // erased through the coverage.
    void erase(bool wide, const Param& p) const
    {
        if (!eraseThrough(m_r))
            rebuildCoverage(wide, p, true);
    }

    // The edge pens straight into the target: the outer edge, then the
    // inner one over it.
    void edges(const Param& outer, const Param& inner) const
    {
        if (!restore())
            return;
        blend(m_r.buffers->edgeOuter, outer, true);
        blend(m_r.buffers->edgeInner, inner, true);
    }

    // The edge pens of colour targets: both edges painted into the colour
    // buffer, which is then blended into the target.
    void edgesThroughColour(Image& colourBuffer, typename Param::color_type outer,
                            typename Param::color_type inner) const
    {
        if (!restore())
            return;
        blendBetweenBuffers<CImage8>(m_r, colourBuffer, m_r.buffers->edgeOuter,
                                     blendParam<Param>(kBlendNormalOver, outer));
        blendBetweenBuffers<CImage8>(m_r, colourBuffer, m_r.buffers->edgeInner,
                                     blendParam<Param>(kBlendNormalOver, inner));
        blend(colourBuffer, blendParam<Param>(m_r.erase ? kBlendErase : m_r.layerOp), true);
        // The composition is made afresh from the marks every time.
        colourBuffer.clear();
    }

private:
    const TRaster& m_r;
    Image* m_target;
    Image* m_backup;
};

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
    using P = TBlendParam32;
    CImageTile32* t = r.target.target32;
    CImageTile32* b = r.target.backup32;
    const CRebuild<CImage32> rb(r, t, b);
    if (!rb.ready())
        return;
    CStrokeBuffers& buf = *r.buffers;
    const TBlendOp eraseOr = r.erase ? kBlendErase : r.layerOp;
    const TBlendOp eraseProportionalOr = r.erase ? kBlendEraseProportional : r.layerOp;
    if (r.penRow()) {
        rb.rebuildCoverage(false, blendParam<P>(eraseOr, r.colour, uint8_t(r.opacity8)), false);
        return;
    }
    if (r.eraserRow()) {
        rb.erase(r.kind == kBrushKindEraser, blendParam<P>(kBlendEraseProportional));
        return;
    }
    switch (r.kind) {
    case kBrushKindScript:
        if (r.scriptColour)
            rb.rebuild(buf.color32, blendParam<P>(eraseProportionalOr), true);
        return;
    case kBrushKindDotPen: {
        const TBlendOp op = r.colours.antiAlias ? eraseProportionalOr
                            : r.erase           ? kBlendEraseWhereSet
                            : r.protect         ? kBlendNormalWhereSet
                                                : kBlendNormalOverWhereSet;
        rb.rebuild(buf.coverage8, blendParam<P>(op, r.colour, uint8_t(r.opacity8)), false);
        return;
    }
    case kBrushKindEdgePercent:
    case kBrushKindEdgePixels: {
        // Option 1 swaps the edges' colours (on these targets only).
        const bool swap = r.brush.options.value[1] == 1;
        rb.edgesThroughColour(buf.color32, swap ? r.colours.background : r.colours.foreground,
                              swap ? r.colours.foreground : r.colours.background);
        return;
    }
    case kBrushKindAirbrush:
        rb.rebuild(buf.coverage16[0], blendParam<P>(eraseProportionalOr, r.colour), true);
        return;
    case kBrushKindWatercolor:
    case kBrushKindBitmap:
    case kBrushKindBitmapWatercolor:
    case kBrushKindScatter:
    case kBrushKindScatterWatercolor:
        rb.rebuild(buf.color64[0], blendParam<P>(eraseProportionalOr), true);
        return;
    case kBrushKindRestore:
        if (rb.restore()) {
            const CBrushStroke& s0 = r.brush.unified.stroke[0];
            copyMasked32(*t, *b, r.region, buf.coverage8, s0.cloneOffsetX, s0.cloneOffsetY,
                         r.engine.layerOffsetX(), r.engine.layerOffsetY());
        }
        return;
    case kBrushKindFinger:
    case kBrushKindMix:
    case kBrushKindScatterMix:
        r.engine.snapshotTarget32(r.bufferRegion);
        rb.blend(buf.color64[0], P(), true); // op 0: the mixed colours replace the target
        return;
    case kBrushKindBlur:
        if (b)
            blurRegion(r, *t, *b, buf.blur32, gaussBlurTile32, mergeMasked32);
        return;
    case kBrushKindPattern:
        if (rb.restore())
            fillPattern32(r.engine, r.brush, r.colours, r.region);
        return;
    case kBrushKindRoller: {
        P p = blendParam<P>(eraseOr);
        p.opacity = uint8_t(r.opacity8);
        rb.rebuild(buf.color32, p, false);
        return;
    }
    default:
        return;
    }
}

// ---- 8-bit targets: ink density, so a colour paints its inverted value.

void composite8(const TRaster& r)
{
    using P = TBlendParam8;
    CImageTile8* t = r.target.target8;
    CImageTile8* b = r.target.backup8;
    const CRebuild<CImage8> rb(r, t, b);
    if (!rb.ready())
        return;
    CStrokeBuffers& buf = *r.buffers;
    const uint8_t value = uint8_t(invertedPixelValue(r.colours.foreground));
    const TBlendOp paintOp = r.erase ? kBlendSub : kBlendNormal;
    if (r.penRow()) {
        rb.rebuildCoverage(false, blendParam<P>(paintOp, value, uint8_t(r.opacity8)), false);
        return;
    }
    if (r.eraserRow()) {
        rb.erase(r.kind == kBrushKindEraser, blendParam<P>(kBlendEraseProportionalValue, 255));
        return;
    }
    switch (r.kind) {
    case kBrushKindDotPen: {
        const TBlendOp op = r.colours.antiAlias ? paintOp
                            : r.erase           ? kBlendEraseWhereSet
                                                : kBlendNormalWhereSet;
        rb.rebuild(buf.coverage8, blendParam<P>(op, value, uint8_t(r.opacity8)), true);
        return;
    }
    case kBrushKindEdgePercent:
    case kBrushKindEdgePixels:
        rb.edges(blendParam<P>(paintOp, value),
                 blendParam<P>(paintOp, uint8_t(invertedPixelValue(r.colours.background))));
        return;
    case kBrushKindAirbrush:
        rb.rebuild(buf.coverage16[0], blendParam<P>(kBlendNormal, r.erase ? 0 : value), true);
        return;
    case kBrushKindFinger:
    case kBrushKindMix:
    case kBrushKindScatterMix:
        r.engine.snapshotTarget8To16(r.bufferRegion);
        rb.blend(buf.coverage16[0], P(), true); // op 0: the mixed values replace the target
        return;
    case kBrushKindBlur:
        if (b)
            blurRegion(r, *t, *b, buf.blur8, gaussBlurTile8, mergeMasked8);
        return;
    case kBrushKindPattern:
        if (rb.restore())
            fillPattern8(r.engine, r.brush, r.colours, r.region);
        return;
    case kBrushKindRoller:
        // As the pen, but at full opacity.
        rb.rebuild(buf.coverage8, blendParam<P>(paintOp, value), false);
        return;
    default:
        // 2, 10 in colour mode, 11 to 14 and 16 (which writes the target
        // itself) leave the target as it is.
        return;
    }
}

// ---- 16-bit targets (layers and layer masks)

void composite16(const TRaster& r)
{
    using P = TBlendParam16;
    const CRebuild<CImage16> rb(r, r.target.target16, r.target.backup16);
    if (!rb.ready())
        return;
    const uint16_t fore = uint16_t(alphaFromLuminance(r.colours.foreground));
    const uint16_t back = uint16_t(alphaFromLuminance(r.colours.background));
    const TBlendOp paintOp = r.erase ? kBlendSub : kBlendNormal;
    if (r.penRow()) {
        rb.rebuildCoverage(true, blendParam<P>(paintOp, fore, uint16_t(r.opacity16)), false);
        return;
    }
    if (r.eraserRow()) {
        rb.erase(r.kind == kBrushKindEraser, blendParam<P>(kBlendSub));
        return;
    }
    switch (r.kind) {
    case kBrushKindEdgePercent:
    case kBrushKindEdgePixels:
        rb.edges(blendParam<P>(paintOp, fore), blendParam<P>(paintOp, back));
        return;
    case kBrushKindAirbrush:
        rb.rebuild(r.buffers->coverage16[0], blendParam<P>(kBlendNormalOver, r.erase ? 0 : fore),
                   true);
        return;
    default:
        return;
    }
}

// ---- 1-bit targets: a dark colour sets bits (op 2), any other clears them
// (op 7).

void composite1(const TRaster& r)
{
    using P = TBlendParam1;
    CImageTile1* t = r.target.target1;
    CImageTile1* b = r.target.backup1;
    const CRebuild<CImage1> rb(r, t, b);
    if (!rb.ready())
        return;
    CStrokeBuffers& buf = *r.buffers;
    auto ink = [&r](uint32_t colour) {
        return blendParam<P>(r.erase || !isDarkColor(colour) ? kBlendSub : kBlendOr);
    };
    switch (r.kind) {
    case kBrushKindPen:
    case kBrushKindRoller:
        rb.rebuild(buf.coverage8, ink(r.colours.foreground), false);
        return;
    case kBrushKindEraser:
        rb.erase(true, blendParam<P>(kBlendSub));
        return;
    case kBrushKindDotPen:
        rb.rebuild(buf.coverage8,
                   blendParam<P>(r.erase || !isDarkColor(r.colours.foreground)
                                     ? kBlendEraseWhereSet
                                     : kBlendNormalWhereSet),
                   false);
        return;
    case kBrushKindEdgePercent:
    case kBrushKindEdgePixels:
        rb.edges(ink(r.colours.foreground), ink(r.colours.background));
        return;
    case kBrushKindPattern:
        if (rb.restore())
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
    using P = TBlendParam64;
    const CRebuild<CImage64> rb(r, r.target.target64, r.target.backup64);
    if (!rb.ready())
        return;
    CStrokeBuffers& buf = *r.buffers;
    const uint64_t colour = color32To64(r.colour);
    const TBlendOp eraseProportionalOr = r.erase ? kBlendEraseProportional : r.layerOp;
    if (r.penRow()) {
        rb.rebuildCoverage(true,
                           blendParam<P>(r.erase ? kBlendErase : r.layerOp, colour,
                                         uint16_t(r.opacity16)),
                           false);
        return;
    }
    if (r.eraserRow()) {
        rb.erase(true, blendParam<P>(kBlendEraseProportional));
        return;
    }
    switch (r.kind) {
    case kBrushKindEdgePercent:
    case kBrushKindEdgePixels:
        rb.edgesThroughColour(buf.color64[0], color32To64(r.colours.foreground),
                              color32To64(r.colours.background));
        return;
    case kBrushKindAirbrush:
        rb.rebuild(buf.coverage16[0], blendParam<P>(eraseProportionalOr, colour), true);
        return;
    case kBrushKindWatercolor:
    case kBrushKindBitmapWatercolor:
    case kBrushKindScatterWatercolor:
        rb.rebuild(buf.color64[0], blendParam<P>(eraseProportionalOr), true);
        return;
    case kBrushKindFinger:
    case kBrushKindMix:
    case kBrushKindScatterMix:
        r.engine.snapshotTarget64(r.bufferRegion);
        rb.blend(buf.color64[0], P(), true); // op 0
        return;
    default:
        return;
    }
}

// One entry per depth: the unified kind to the unified compositor (only the
// 16-, 32- and 64-bit depths have one), liquify to the liquify step, every
// other kind to the depth's rebuild.
void compositeEntry(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                    const TRect& region, int depth, void (*rebuild)(const TRaster&))
{
    if (engine.kind() == kBrushKindUnified) {
        if (depth >= kTarget16)
            unified(engine, brush, colours, region, depth);
    } else if (engine.kind() == kBrushKindLiquify) {
        liquify(engine, brush, region);
    } else {
        rebuild(TRaster(engine, brush, colours, region));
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
    compositeEntry(engine, brush, colours, region, kTarget64, composite64);
}

void compositeTarget32(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                       const TRect& region)
{
    compositeEntry(engine, brush, colours, region, kTarget32, composite32);
}

void compositeTarget16(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                       const TRect& region)
{
    compositeEntry(engine, brush, colours, region, kTarget16, composite16);
}

void compositeTarget8(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region)
{
    compositeEntry(engine, brush, colours, region, kTarget8, composite8);
}

void compositeTarget1(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region)
{
    compositeEntry(engine, brush, colours, region, kTarget1, composite1);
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

void setUnifiedCompositor(TUnifiedCompositor compositor) { g_unifiedCompositor.store(compositor); }
void setEraseThroughStep(TEraseThroughStep step) { g_eraseThroughStep.store(step); }
void setLiquifyStep(TLiquifyStep step) { g_liquifyStep.store(step); }
TUnifiedCompositor unifiedCompositor() { return g_unifiedCompositor.load(); }
TEraseThroughStep eraseThroughStep() { return g_eraseThroughStep.load(); }
TLiquifyStep liquifyStep() { return g_liquifyStep.load(); }

} // namespace vemo
