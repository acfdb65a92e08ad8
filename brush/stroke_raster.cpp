#include "brush/stroke_raster.h"

#include "blend/blend_modes.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/pixel_color.h"
#include "brush/brush_info.h"
#include "brush/brush_kinds.h"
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
    TKindComposite composite = kCompositePen; // the pen's for a kind outside the kinds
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
        composite = e.kindRow().composite;
        erase = e.eraseMode() != 0;
        protect = e.targetFlag() != 0;
        layerOp = blendOpForLayerMode(TBlendMode(b.blend), protect);
        colour = b.unified.stroke[0].isColorBg() ? c.background : c.foreground;
        opacity8 = clampInt(c.opacity8(), 0, 255);
        opacity16 = clampInt(c.opacity16(), 0, 65535);
        if (composite == kCompositeScript) {
            const int mode = e.scriptResources().drawMode;
            scriptMask = mode == 1;
            scriptColour = mode == 0;
        }
    }

    TBlendOp eraseOr() const { return erase ? kBlendErase : layerOp; }
    TBlendOp eraseProportionalOr() const { return erase ? kBlendEraseProportional : layerOp; }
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

// Erase-through of the eraser; false when the step should fall back to
// erasing the target alone. Without a document (a brush's preview picture)
// there are no layers to erase through: the target alone takes the stroke,
// as the unified eraser's does.
bool eraseThrough(const TRaster& r)
{
    if (!r.brush.isEraseThrough() || !r.buffers || !r.engine.document())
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

    // The eraser: erase-through where it applies, else the target erased
    // through the wide coverage.
    void erase(const Param& p) const
    {
        if (!eraseThrough(m_r))
            rebuildCoverage(true, p, true);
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

// The steps of one depth, one per composite in the order of TKindComposite
// (null: the target stays as it is); a step runs only when the depth's
// target and the buffers are bound.
template <class D>
using TStep = void (*)(const TRaster&, const CRebuild<D>&);

template <class D>
void runStep(const TRaster& r, const TStep<D> (&steps)[kCompositeCount], CImageTile<D, 128>* target,
             CImageTile<D, 128>* backup)
{
    const CRebuild<D> rb(r, target, backup);
    const TStep<D> step = steps[r.composite];
    if (step && rb.ready())
        step(r, rb);
}

// A script in mask mode paints as the depth's pen and erases through the
// coverage (the wide one where asked); false for a script in another mode.
template <class D>
bool scriptAsMask(const TRaster& r, const CRebuild<D>& rb, TStep<D> pen, bool wide,
                  const TTileBlendParam<D>& erase)
{
    if (!r.scriptMask)
        return false;
    if (!r.erase)
        pen(r, rb);
    else
        rb.rebuildCoverage(wide, erase, true);
    return true;
}

// ---- 32-bit targets

using TRebuild32 = CRebuild<CImage32>;
using TParam32 = TBlendParam32;

void pen32(const TRaster& r, const TRebuild32& rb)
{
    rb.rebuildCoverage(false, blendParam<TParam32>(r.eraseOr(), r.colour, uint8_t(r.opacity8)),
                       false);
}

void eraser32(const TRaster&, const TRebuild32& rb)
{
    rb.erase(blendParam<TParam32>(kBlendEraseProportional));
}

void script32(const TRaster& r, const TRebuild32& rb)
{
    if (!scriptAsMask(r, rb, pen32, false, blendParam<TParam32>(kBlendEraseProportional))
        && r.scriptColour)
        rb.rebuild(r.buffers->color32, blendParam<TParam32>(r.eraseProportionalOr()), true);
}

void dot32(const TRaster& r, const TRebuild32& rb)
{
    const TBlendOp op = r.colours.antiAlias ? r.eraseProportionalOr()
        : r.erase                           ? kBlendEraseWhereSet
        : r.protect                         ? kBlendNormalWhereSet
                                            : kBlendNormalOverWhereSet;
    rb.rebuild(r.buffers->coverage8, blendParam<TParam32>(op, r.colour, uint8_t(r.opacity8)),
               false);
}

void edges32(const TRaster& r, const TRebuild32& rb)
{
    // Option 1 swaps the edges' colours (on these targets only).
    const bool swap = r.brush.options.value[1] == 1;
    rb.edgesThroughColour(r.buffers->color32, swap ? r.colours.background : r.colours.foreground,
                          swap ? r.colours.foreground : r.colours.background);
}

void airbrush32(const TRaster& r, const TRebuild32& rb)
{
    rb.rebuild(r.buffers->coverage16[0], blendParam<TParam32>(r.eraseProportionalOr(), r.colour),
               true);
}

void colour32(const TRaster& r, const TRebuild32& rb)
{
    rb.rebuild(r.buffers->color64[0], blendParam<TParam32>(r.eraseProportionalOr()), true);
}

void restore32(const TRaster& r, const TRebuild32& rb)
{
    if (rb.restore()) {
        const CBrushStroke& s0 = r.brush.unified.stroke[0];
        copyMasked32(*r.target.target32, *r.target.backup32, r.region, r.buffers->coverage8,
                     s0.cloneOffsetX, s0.cloneOffsetY, r.engine.layerOffsetX(),
                     r.engine.layerOffsetY());
    }
}

void mix32(const TRaster& r, const TRebuild32& rb)
{
    r.engine.snapshotTarget32(r.bufferRegion);
    rb.blend(r.buffers->color64[0], TParam32(), true); // op 0: the mixed colours replace the target
}

void blur32(const TRaster& r, const TRebuild32&)
{
    if (r.target.backup32)
        blurRegion(r, *r.target.target32, *r.target.backup32, r.buffers->blur32, gaussBlurTile32,
                   mergeMasked32);
}

void pattern32(const TRaster& r, const TRebuild32& rb)
{
    if (rb.restore())
        fillPattern32(r.engine, r.brush, r.colours, r.region);
}

void roller32(const TRaster& r, const TRebuild32& rb)
{
    TParam32 p = blendParam<TParam32>(r.eraseOr());
    p.opacity = uint8_t(r.opacity8);
    rb.rebuild(r.buffers->color32, p, false);
}

constexpr TStep<CImage32> kSteps32[kCompositeCount] = {
    pen32,     eraser32, script32, dot32,     edges32,  airbrush32, colour32, colour32,
    restore32, mix32,    blur32,   pattern32, roller32, nullptr,    nullptr};

void composite32(const TRaster& r)
{
    runStep<CImage32>(r, kSteps32, r.target.target32, r.target.backup32);
}

// ---- 8-bit targets: ink density, so a colour paints its inverted value.

using TRebuild8 = CRebuild<CImage8>;
using TParam8 = TBlendParam8;

uint8_t inkValue8(const TRaster& r) { return uint8_t(invertedPixelValue(r.colours.foreground)); }
TBlendOp paintOp(const TRaster& r) { return r.erase ? kBlendSub : kBlendNormal; }

void pen8(const TRaster& r, const TRebuild8& rb)
{
    rb.rebuildCoverage(false, blendParam<TParam8>(paintOp(r), inkValue8(r), uint8_t(r.opacity8)),
                       false);
}

void eraser8(const TRaster&, const TRebuild8& rb)
{
    rb.erase(blendParam<TParam8>(kBlendEraseProportionalValue, 255));
}

void script8(const TRaster& r, const TRebuild8& rb)
{
    (void)scriptAsMask(r, rb, pen8, false, blendParam<TParam8>(kBlendEraseProportionalValue, 255));
}

void dot8(const TRaster& r, const TRebuild8& rb)
{
    const TBlendOp op = r.colours.antiAlias ? paintOp(r)
        : r.erase                           ? kBlendEraseWhereSet
                                            : kBlendNormalWhereSet;
    rb.rebuild(r.buffers->coverage8, blendParam<TParam8>(op, inkValue8(r), uint8_t(r.opacity8)),
               true);
}

void edges8(const TRaster& r, const TRebuild8& rb)
{
    rb.edges(blendParam<TParam8>(paintOp(r), inkValue8(r)),
             blendParam<TParam8>(paintOp(r), uint8_t(invertedPixelValue(r.colours.background))));
}

void airbrush8(const TRaster& r, const TRebuild8& rb)
{
    const uint8_t value = inkValue8(r);
    rb.rebuild(r.buffers->coverage16[0], blendParam<TParam8>(kBlendNormal, r.erase ? 0 : value),
               true);
}

void mix8(const TRaster& r, const TRebuild8& rb)
{
    r.engine.snapshotTarget8To16(r.bufferRegion);
    rb.blend(r.buffers->coverage16[0], TParam8(),
             true); // op 0: the mixed values replace the target
}

void blur8(const TRaster& r, const TRebuild8&)
{
    if (r.target.backup8)
        blurRegion(r, *r.target.target8, *r.target.backup8, r.buffers->blur8, gaussBlurTile8,
                   mergeMasked8);
}

void pattern8(const TRaster& r, const TRebuild8& rb)
{
    if (rb.restore())
        fillPattern8(r.engine, r.brush, r.colours, r.region);
}

void roller8(const TRaster& r, const TRebuild8& rb)
{
    // As the pen, but at full opacity.
    rb.rebuild(r.buffers->coverage8, blendParam<TParam8>(paintOp(r), inkValue8(r)), false);
}

// The wet and image-tip colours, the script's colours and the restore
// (which writes the target itself) leave these targets as they are.
constexpr TStep<CImage8> kSteps8[kCompositeCount] = {
    pen8,    eraser8, script8, dot8,     edges8,  airbrush8, nullptr, nullptr,
    nullptr, mix8,    blur8,   pattern8, roller8, nullptr,   nullptr};

void composite8(const TRaster& r)
{
    runStep<CImage8>(r, kSteps8, r.target.target8, r.target.backup8);
}

// ---- 16-bit targets (layers and layer masks)

using TRebuild16 = CRebuild<CImage16>;
using TParam16 = TBlendParam16;

uint16_t inkValue16(uint32_t colour) { return uint16_t(alphaFromLuminance(colour)); }

void pen16(const TRaster& r, const TRebuild16& rb)
{
    rb.rebuildCoverage(
        true,
        blendParam<TParam16>(paintOp(r), inkValue16(r.colours.foreground), uint16_t(r.opacity16)),
        false);
}

void eraser16(const TRaster&, const TRebuild16& rb) { rb.erase(blendParam<TParam16>(kBlendSub)); }

void script16(const TRaster& r, const TRebuild16& rb)
{
    (void)scriptAsMask(r, rb, pen16, false, blendParam<TParam16>(kBlendSub));
}

void edges16(const TRaster& r, const TRebuild16& rb)
{
    rb.edges(blendParam<TParam16>(paintOp(r), inkValue16(r.colours.foreground)),
             blendParam<TParam16>(paintOp(r), inkValue16(r.colours.background)));
}

void airbrush16(const TRaster& r, const TRebuild16& rb)
{
    const uint16_t fore = inkValue16(r.colours.foreground);
    rb.rebuild(r.buffers->coverage16[0], blendParam<TParam16>(kBlendNormalOver, r.erase ? 0 : fore),
               true);
}

constexpr TStep<CImage16> kSteps16[kCompositeCount] = {
    pen16,   eraser16, script16, nullptr, edges16, airbrush16, nullptr, nullptr,
    nullptr, nullptr,  nullptr,  nullptr, nullptr, nullptr,    nullptr};

void composite16(const TRaster& r)
{
    runStep<CImage16>(r, kSteps16, r.target.target16, r.target.backup16);
}

// ---- 1-bit targets: a dark colour sets bits (op 2), any other clears them
// (op 7).

using TRebuild1 = CRebuild<CImage1>;
using TParam1 = TBlendParam1;

TParam1 ink1(const TRaster& r, uint32_t colour)
{
    return blendParam<TParam1>(r.erase || !isDarkColor(colour) ? kBlendSub : kBlendOr);
}

void pen1(const TRaster& r, const TRebuild1& rb)
{
    rb.rebuild(r.buffers->coverage8, ink1(r, r.colours.foreground), false);
}

void eraser1(const TRaster&, const TRebuild1& rb) { rb.erase(blendParam<TParam1>(kBlendSub)); }

void dot1(const TRaster& r, const TRebuild1& rb)
{
    rb.rebuild(r.buffers->coverage8,
               blendParam<TParam1>(r.erase || !isDarkColor(r.colours.foreground)
                                       ? kBlendEraseWhereSet
                                       : kBlendNormalWhereSet),
               false);
}

void edges1(const TRaster& r, const TRebuild1& rb)
{
    rb.edges(ink1(r, r.colours.foreground), ink1(r, r.colours.background));
}

void pattern1(const TRaster& r, const TRebuild1& rb)
{
    if (rb.restore())
        fillPattern1(r.engine, r.brush, r.colours, r.region);
}

// Scripts and the kinds that write 1-bit targets themselves have no step;
// the roller inks as the pen.
constexpr TStep<CImage1> kSteps1[kCompositeCount] = {pen1,    eraser1,  nullptr, dot1,    edges1,
                                                     nullptr, nullptr,  nullptr, nullptr, nullptr,
                                                     nullptr, pattern1, pen1,    nullptr, nullptr};

void composite1(const TRaster& r)
{
    runStep<CImage1>(r, kSteps1, r.target.target1, r.target.backup1);
}

// ---- 64-bit targets

using TRebuild64 = CRebuild<CImage64>;
using TParam64 = TBlendParam64;

void pen64(const TRaster& r, const TRebuild64& rb)
{
    rb.rebuildCoverage(
        true, blendParam<TParam64>(r.eraseOr(), color32To64(r.colour), uint16_t(r.opacity16)),
        false);
}

void eraser64(const TRaster&, const TRebuild64& rb)
{
    rb.erase(blendParam<TParam64>(kBlendEraseProportional));
}

void script64(const TRaster& r, const TRebuild64& rb)
{
    (void)scriptAsMask(r, rb, pen64, true, blendParam<TParam64>(kBlendEraseProportional));
}

void edges64(const TRaster& r, const TRebuild64& rb)
{
    rb.edgesThroughColour(r.buffers->color64[0], color32To64(r.colours.foreground),
                          color32To64(r.colours.background));
}

void airbrush64(const TRaster& r, const TRebuild64& rb)
{
    rb.rebuild(r.buffers->coverage16[0],
               blendParam<TParam64>(r.eraseProportionalOr(), color32To64(r.colour)), true);
}

void wet64(const TRaster& r, const TRebuild64& rb)
{
    rb.rebuild(r.buffers->color64[0], blendParam<TParam64>(r.eraseProportionalOr()), true);
}

void mix64(const TRaster& r, const TRebuild64& rb)
{
    r.engine.snapshotTarget64(r.bufferRegion);
    rb.blend(r.buffers->color64[0], TParam64(), true); // op 0
}

constexpr TStep<CImage64> kSteps64[kCompositeCount] = {
    pen64,   eraser64, script64, nullptr, edges64, airbrush64, wet64,  nullptr,
    nullptr, mix64,    nullptr,  nullptr, nullptr, nullptr,    nullptr};

void composite64(const TRaster& r)
{
    runStep<CImage64>(r, kSteps64, r.target.target64, r.target.backup64);
}

// One entry per depth: the unified kind to the unified compositor (only the
// 16-, 32- and 64-bit depths have one), liquify to the liquify step, every
// other kind to the depth's step of its composite.
void compositeEntry(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                    const TRect& region, int depth, void (*rebuild)(const TRaster&))
{
    const TKindComposite composite = engine.kindRow().composite;
    if (composite == kCompositeUnified) {
        if (depth >= kTarget16)
            unified(engine, brush, colours, region, depth);
    } else if (composite == kCompositeLiquify) {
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
