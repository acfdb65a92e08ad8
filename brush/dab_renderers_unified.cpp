// The unified brush: the dab callback that stamps one brush stroke's dab into
// that stroke's own buffers, and the compositor that merges the strokes'
// buffers into the layer.
#include "brush/dab_renderers_ribbon.h"

#include "blend/blend_modes.h"
#include "blend/blend_op.h"
#include "blend/pixel_average.h"
#include "blend/pixel_color.h"
#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/dab_renderers.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_compose.h"
#include "brush/stroke_dab.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "brush/tip_image_cache.h"
#include "core/numeric.h"
#include "draw/bezier_path.h"
#include "draw/circle_fill.h"
#include "draw/circle_sampling.h"
#include "draw/dab_soft.h"
#include "draw/polygon_fill.h"
#include "image/region_blend.h"
#include "transform/area_sampling.h"
#include "transform/samplers.h"
#include "transform/texture_map.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace vemo {

namespace {

int dabRenderersUnifiedClampStroke(int i)
{
    return i < 0 ? 0 : (i >= CBrushUnified::kStrokeCount ? CBrushUnified::kStrokeCount - 1 : i);
}

// Multiplies two fractions where 65535 stands for one; 65535 times 65535 gives 65535. Both inputs
// must be at most 65535, so that the product and its correction fit 32 bits.
uint32_t mul16(uint32_t a, uint32_t b)
{
    const uint32_t t = a * b;
    return (t + 1 + ((t + 1) >> 16)) >> 16;
}

uint32_t alpha64(uint64_t c)
{
    return uint32_t(c >> 48);
}

// An alpha above 65535 is held there, so it cannot wrap to a small value.
uint64_t dabRenderersUnifiedWithAlpha64(uint64_t c, uint32_t a)
{
    return (c & 0x0000FFFFFFFFFFFFull) | uint64_t(std::min<uint32_t>(a, 65535)) << 48;
}

// Channel 3 is alpha; drawRibbon maps 2, 1 and 0 to red, green and blue.
uint32_t dabRenderersUnifiedChannel64(uint64_t c, int k)
{
    return uint32_t((c >> (16 * k)) & 0xFFFF);
}

// The colour the tip paints: the stroke's, or the tip's own source.
uint64_t tipColour(const CBrushTip& tip, uint64_t strokeColour, const TDabColor& colours)
{
    // The stroke colour flag outranks the tip's own source, and an unlisted source also falls back
    // to the stroke's colour.
    if (tip.strokeColorFlag())
        return strokeColour;
    switch (tip.colorSource()) {
    case CBrushTip::kColorFore:
        return color32To64(colours.foreground);
    case CBrushTip::kColorBg:
        return color32To64(colours.background);
    case CBrushTip::kColorSpec:
        return color32To64(tip.uColorSpec);
    default:
        return strokeColour;
    }
}

// Everything one unified dab works with.
struct TUnifiedDab {
    CBrushInfo* brush = nullptr;
    const TDabColor* colours = nullptr;
    CStrokeBuffers* buffers = nullptr;
    int stroke = 0;
    const CBrushTip* tip = nullptr;
    int tipIndex = 0;
    double pressure = 0.0; // the dab's, for the strip's tip choice
    double speed = 0.0;
    double radius = 0.0;   // R: the stamp radius
    double x = 0.0;        // the offset centre, layer pixels
    double y = 0.0;
    int ox = 0;
    int oy = 0;
    uint8_t antialias = 1;
    int opacity = 0;       // O, 0..65535
    bool roller = false;
    std::vector<TPointD> corners; // the ribbon quad (document pixels)
    double travel = 0.0;
    TRect region;                 // G, document pixels
};

const CBrushStroke& strokeOf(const TUnifiedDab& u)
{
    return u.brush->unified.stroke[u.stroke];
}

// The dab opacity O of the stroke's tip with its jitters.
int dabOpacity(const TUnifiedDab& u, const CStrokeEngine& engine, const TStrokeDab& dab)
{
    const CBrushStroke& s = strokeOf(u);
    double q = u.tip->opacityPercent * s.uOpacity / 100.0;
    const double v = s.interval();
    // Below an interval of 1 the dab is thinned so that overlapping dabs add up to q. For q 0.75
    // at interval 0.5 the result is 1 - sqrt(0.25) = 0.5, and two such dabs cover 0.75 again.
    if (s.uOpacityByInterval && !s.uPrioritizeAA && s.isDrawNormal() && v < 1.0) {
        // A rest of exactly 0 would give full opacity at any interval, so a small rest takes its
        // place; at interval 0.5 it yields about 0.968.
        const double rest = q >= 1.0 ? 0.001 : 1.0 - q;
        q = 1.0 - std::pow(rest, v);
    }
    const double full = std::floor(std::min(1.0, std::max(0.0, dab.opacity)) * 65535.0);
    int o = int(std::floor(std::min(1.0, std::max(0.0, q)) * full));
    // The tip's jitter uses this dab's own draw. Jitter 40 with a draw of 0.5 takes 20 percent
    // off: 50000 becomes 40000.
    if (u.tip->colorJitter.uColorJitterAlpha != 0)
        o = int(std::floor(o * (1.0 - dab.random[2] * u.tip->colorJitter.uColorJitterAlpha / 100.0)));
    // The stroke's jitter takes its draw from the engine, by stroke, and multiplies with the
    // tip's.
    if (s.colorJitter.uColorJitterAlpha != 0)
        o = int(std::floor(o * (1.0 - engine.strokeColorRandom(u.stroke)
                                          * s.colorJitter.uColorJitterAlpha / 100.0)));
    return std::min(65535, std::max(0, o));
}

// The tip's outline turned, scaled to the stamp and moved to the document
// centre, as point lists.
bool pathPolygons(const TUnifiedDab& u, const TStrokeDab& dab, TPointLists& lists)
{
    if (!u.tip->isPath() || !u.tip->path.isBuilt())
        return false;
    // A copy is transformed, since the tip keeps its outline for later dabs.
    TBezierPath outline = u.tip->path.outline();
    // A turn of its own, with fresh random draws; the outline turns the
    // other way round from the image transform.
    double angle = 0.0;
    dabTipAngle(*u.brush, dab, angle, u.stroke);
    outline.rotate(-angle);
    // An outline one unit wide comes out as wide as the stamp's diameter.
    outline.scale(2.0 * u.radius, 2.0 * u.radius);
    // The lists are in document pixels from here on, so callers subtract the layer offset for the
    // dab's rectangle.
    outline.translate(u.x + u.ox, u.y + u.oy);
    outline.flattenSubpaths(lists);
    return !lists.empty();
}

TPolygonFill polygonFill(const TUnifiedDab& u, const CStrokeEngine& engine)
{
    TPolygonFill fill(u.antialias != 0);
    fill.fillRule = u.tip->path.rule() == CPathShape::kNonZero ? kFillRuleNonZero
                                                               : kFillRuleEvenOdd;
    // The same flag selects kBlendMax for picture tips and maxMode for circles, so the three tip
    // kinds overlap alike.
    fill.keepMax = strokeOf(u).uPrioritizeAA;
    fill.mask = engine.selectionMask();
    const CBrushStroke& s = strokeOf(u);
    fill.texture = s.textureImage();
    fill.textureMode = s.textureOp();
    fill.textureStrength = std::min(255, std::max(0, s.textureEffect8()));
    fill.textureX = engine.textureOffsetX(u.stroke);
    fill.textureY = engine.textureOffsetY(u.stroke);
    return fill;
}

// The dab's tip placed by the image-tip placement, at the stamp's size.
bool placeTip(const TUnifiedDab& u, const CStrokeEngine& engine, const TStrokeDab& dab,
              bool mask, TTipPlacement& out)
{
    // The placement takes centre and tip from the dab it is given, so a copy carries the offset
    // centre and the checked index while the caller's dab keeps its own values.
    TStrokeDab d = dab;
    d.x = u.x;
    d.y = u.y;
    d.tipIndex = u.tipIndex;
    if (!placeTipImage(*u.brush, u.stroke, d, engine, mask ? 1 : 0, out, 0, u.antialias))
        return false;
    // The selection is applied to the placement here; the picture blends in stampCoverage and
    // stampColour set no selection of their own.
    clipTipToSelection(engine, out);
    return true;
}

template <class Paint>
void circlePaint(Paint& p, const TUnifiedDab& u, const TStrokeDab& dab)
{
    const CBrushStroke& s = strokeOf(u);
    p.opacity = uint16_t(u.opacity);
    p.antialias = u.antialias;
    p.rimWidth = s.uAASoftness;
    p.maxMode = s.uPrioritizeAA;
    p.subdivisions = dab.subSamples;
    p.stepX = dab.subX;
    p.stepY = dab.subY;
    if (u.tip->uSoftEdge) {
        p.soft = 1;
        p.kernelKind = u.tip->softDabBlocked;
    }
}

// ---- The strip of a roller stroke

// The width a picture takes at the strip's height h, by its aspect.
int stripTileWidth(int width, int height, int h)
{
    // Zero tells toStripHeight to leave its output as it is and drawRibbon to keep its default
    // step.
    if (width <= 0 || height <= 0 || h <= 0)
        return 0;
    // Rounds to the nearest pixel and stays between 1 and 8192: 100 by 50 at height 32 gives 64,
    // and a sliver still gets one column.
    const double w = std::floor(double(width) * h / height + 0.5);
    return int(std::clamp(w, 1.0, 8192.0));
}

// A picture brought to the strip's height by area averaging (a strip of
// several tips lays each at the same height).
template <class Image, class Pixel>
void toStripHeight(Image& out, const Image& picture, int h,
                   bool (*sample)(const Image&, int64_t, int64_t, int, int, Pixel&))
{
    const int w = stripTileWidth(picture.width, picture.height, h);
    if (w <= 0 || !out.resize(w, h))
        return;
    out.fill(0);
    // Source pixels per output pixel in 16.16 fixed point: 100 columns brought to 50 give 131072,
    // or 2.0. The widening to 64 bits comes before the shift, so large pictures do not overflow.
    const int64_t stepX = (int64_t(picture.width) << 16) / w;
    const int64_t stepY = (int64_t(picture.height) << 16) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel v = 0;
            // A pixel the sampler has no value for stays transparent.
            if (sample(picture, stepX, stepY, x, y, v))
                out.setPixel(x, y, v);
        }
}

// The strip of tips from the ribbon's tip on: 8-bit for the coverage route,
// 32-bit (in the colour) for the colour route. False without any picture.
bool buildStrip8(CImage8& strip, const TUnifiedDab& u, double r, int first, int cell)
{
    const CBrushStroke& s = strokeOf(u);
    // Circle and path tips carry the dab's opacity in their value, 65535 becoming 255.
    const int value = u.opacity / 256;
    // x moves by cell and n by one tip, so cell must be above zero or the loop would not end;
    // drawRibbon passes a step of at least 1.
    for (int x = 0, n = first; x < strip.width; ++n) {
        // Pressure and speed are the same for each place, so n alone selects the tip along this
        // strip.
        const int k = tipIndexForDab(n, u.pressure, u.speed, 0, s);
        const CBrushTip& tip = s.tips[size_t(k)];
        CImage8 image;
        if (tip.isCircle()) {
            makeCircleTip8(image, r, value, 255, u.antialias);
        } else if (tip.isPath()) {
            makePathTip8(image, tip.path, r, value, u.antialias);
        } else if (const CImage8* picture = pathTipImageForSize(k, s, 2.0 * u.radius,
                                                                u.antialias != 0)) {
            // The strip was sized from this very picture, so it goes in unscaled.
            if (s.isSingleBitmapTip())
                image = *picture;
            else
                toStripHeight(image, *picture, strip.height - 2, &sampleAreaImage8);
        } else {
            // A missing picture is a failure only at the first place; later, the tips already laid
            // are kept.
            return x > 0;
        }
        // Row 0 stays clear, so the ribbon's edge blends into transparency; parts past the strip's
        // end are cut off.
        for (int j = 0; j < image.height && j + 1 < strip.height; ++j)
            for (int i = 0; i < image.width && x + i < strip.width; ++i)
                strip.setPixel(x + i, j + 1, image.getPixel(i, j));
        x += cell;
    }
    return true;
}

bool buildStrip32(CImage32& strip, const TUnifiedDab& u, double r, int first, int cell,
                  uint32_t colour)
{
    const CBrushStroke& s = strokeOf(u);
    for (int x = 0, n = first; x < strip.width; ++n) {
        const int k = tipIndexForDab(n, u.pressure, u.speed, 0, s);
        const CBrushTip& tip = s.tips[size_t(k)];
        CImage32 image;
        if (tip.isCircle()) {
            // Opacity stays at 255 here, since drawRibbon hands the dab's opacity to the mapping
            // on this route.
            makeCircleTip32(image, r, colour, 255, u.antialias);
        } else if (tip.isPath()) {
            makePathTip32(image, tip.path, r, colour, u.antialias);
        } else if (s.isColorMat()) {
            // Colour pictures keep their own colours; the colour argument goes unused for them.
            const CImage32* picture = pathTipImage32ForSize(k, s, 2.0 * u.radius, u.antialias);
            if (!picture)
                return x > 0;
            if (s.isSingleBitmapTip())
                image = *picture;
            else
                toStripHeight(image, *picture, strip.height - 2, &sampleAreaImage32);
        } else {
            const CImage8* found = pathTipImageForSize(k, s, 2.0 * u.radius, u.antialias);
            if (!found)
                return x > 0;
            CImage8 scaled;
            // The mask is scaled first and coloured after, so the averaging works on coverage
            // alone.
            if (!s.isSingleBitmapTip())
                toStripHeight(scaled, *found, strip.height - 2, &sampleAreaImage8);
            const CImage8* picture = s.isSingleBitmapTip() ? found : &scaled;
            (void)image.resize(picture->width, picture->height);
            image.fill(0);
            colorizeImage8IntoImage32(image, 0, 0, *picture, colour);
        }
        for (int j = 0; j < image.height && j + 1 < strip.height; ++j)
            for (int i = 0; i < image.width && x + i < strip.width; ++i)
                strip.setPixel(x + i, j + 1, image.getPixel(i, j));
        x += cell;
    }
    return true;
}

// The roller stroke's part of the strip mapped onto the ribbon quad.
bool drawRibbon(TUnifiedDab& u, CStrokeEngine& engine, const TStrokeDab& dab, bool colourRoute,
                uint64_t colour)
{
    const CBrushStroke& s = strokeOf(u);
    // Picture tips need their cache; circles and paths are drawn on the spot.
    if (!s.tipImageCache() && s.tips.front().isBitmap())
        return false;
    TRibbonState& ribbon = engine.ribbonState(u.stroke, dab.copy);
    const double r = dab.radius;
    // Room for the stamp plus a pixel on each side: radius 10 gives 22.
    int w = int(std::ceil(2.0 * u.radius)) + 2, h = w;
    if (s.isSingleBitmapTip()) {
        const CImage8* picture = pathTipImageForSize(0, s, 2.0 * u.radius, u.antialias != 0);
        if (!picture)
            return false;
        w = picture->width;
        h = picture->height;
    }
    if (w <= 0 || h <= 0)
        return false;
    // Kept before ribbon.progress advances, since the start within the first tile is measured from
    // the old value.
    const double progress = ribbon.progress;
    const int first = int(std::floor(progress));
    // Tiles follow each other by the cell, or, when the strip's first tile
    // is a picture brought to the strip's height, by that picture's width.
    int step = w;
    if (!s.isSingleBitmapTip()) {
        // Chosen with the same arguments buildStrip8 and buildStrip32 use for their first place,
        // so the step fits the tile that lands there.
        const int k = tipIndexForDab(first, u.pressure, u.speed, 0, s);
        if (s.tips[size_t(k)].isBitmap())
            if (const CImage8* picture = pathTipImageForSize(k, s, 2.0 * u.radius,
                                                             u.antialias != 0))
                if (const int tile = stripTileWidth(picture->width, picture->height, h))
                    step = tile;
    }
    // With h 32, step 64 and travel 1 the dab covers 32 strip pixels and progress grows by 0.5
    // tips, the same stretch, so the next quad continues without a jump.
    ribbon.progress += double(h) / step * u.travel;
    TTexMapParam param;
    param.sampling = u.antialias ? 1 : 0;
    param.wrap = true;
    param.opacity = std::min(255, u.opacity / 256);
    const double start = (progress - first) * step;
    const double span = h * u.travel;
    TTexQuad quad;
    (void)quad.addVertex(u.corners[0].x, u.corners[0].y, start, 0.0);
    (void)quad.addVertex(u.corners[1].x, u.corners[1].y, start + span, 0.0);
    (void)quad.addVertex(u.corners[2].x, u.corners[2].y, start + span, h + 2);
    (void)quad.addVertex(u.corners[3].x, u.corners[3].y, start, h + 2);
    const CImageTile8* selection = engine.selectionMask();
    if (colourRoute) {
        // The strip is two cells wide and wraps, so a start late in the first tile can run on into
        // the next.
        CImage32 strip(2 * w, h + 2);
        strip.fill(0);
        // The top byte of each 16-bit channel is kept: 65535 gives 255.
        const uint32_t c32 = uint32_t(dabRenderersUnifiedChannel64(colour, 3) >> 8) << 24
                             | uint32_t(dabRenderersUnifiedChannel64(colour, 2) >> 8) << 16
                             | uint32_t(dabRenderersUnifiedChannel64(colour, 1) >> 8) << 8
                             | uint32_t(dabRenderersUnifiedChannel64(colour, 0) >> 8);
        if (!buildStrip32(strip, u, r, first, step, c32))
            return false;
        (void)mapTextureImage32ToTile64(&param, u.buffers->color64[u.stroke], strip, selection,
                                        &quad);
    } else {
        CImage8 strip(2 * w, h + 2);
        strip.fill(0);
        if (!buildStrip8(strip, u, r, first, step))
            return false;
        // Circles and paths already hold the opacity from buildStrip8; using it again here would
        // apply it twice.
        param.opacity = 255;
        (void)mapTextureImage8ToTile16(&param, u.buffers->coverage16[u.stroke], strip, selection,
                                       &quad);
    }
    return true;
}

// ---- The watercolour model of destination layer

bool waterColour(TUnifiedDab& u, CStrokeEngine& engine, const TStrokeDab& dab, uint64_t& colour)
{
    // Replaces colour with the mixture to paint: the average under the dab, the stroke's colour
    // and, while water lasts, the first colour picked. False means the result is fully transparent
    // and the dab is dropped.
    CBrushStroke& s = u.brush->unified.stroke[u.stroke];
    // Each symmetry copy picks its own first colour and spends its own water.
    TWaterColourState& wc = engine.waterColourState(u.stroke, dab.copy);
    const CImageTile64& buffer = u.buffers->color64[u.stroke];
    // The picked circle is a tenth wider than the stamp, and at least one pixel: radius 10 picks
    // within 11.
    const int rr = std::max(1, int(std::floor(1.1 * u.radius)));
    const uint64_t picked = circleAverageTile64(buffer, int(std::floor(u.x + u.ox)),
                                                int(std::floor(u.y + u.oy)), rr);
    // The first dab must set both before the code below reads them, or a new stroke would go on
    // with the last one's water.
    if (dab.first) {
        wc.firstColour = picked;
        wc.water = s.uWcExt != 0 ? 1.0 : 0.0;
    }
    if (s.uWcExt != 0) {
        const double e = s.uWcExtControl.evaluate(dab.pressure, dab.speed);
        // Each dab spends a share: with uWcExt 10 and a control value of 1 that is 0.02, so about
        // 50 dabs use it up.
        wc.water = std::min(1.0, std::max(0.0, wc.water - e / s.uWcExt / 5.0));
    }
    // A value of 0 turns the water step below off; a setting of 0 counts as 1, so the step still
    // runs when the flag is not set.
    const double pw = s.uPrioritizeAA ? 0.0 : (s.uWcWater != 0 ? s.uWcWater : 1);
    double m = s.uWcMix;
    // Keeps a hundredth of the stroke's colour in the mixture at full control, unless the water is
    // at 100.
    if (m == 100 && pw != 100)
        m = 99;
    const double eMix = s.uWcMixControl.evaluate(dab.pressure, dab.speed);
    // Mixing uses the alphas as weights: at mix 40 and a control value of 1, the picked colour
    // goes in with 0.4 of its alpha and the stroke's with 0.6 of its own.
    const uint64_t p1 =
        dabRenderersUnifiedWithAlpha64(picked, uint32_t(std::floor(m / 100.0 * eMix * alpha64(picked))));
    const uint64_t c1 = dabRenderersUnifiedWithAlpha64(
        colour, uint32_t(std::floor(alpha64(colour) * std::max(0.0, 1.0 - m / 100.0 * eMix))));
    const uint64_t mixed = averagePixel64Pair(p1, c1);
    uint32_t alpha = alpha64(mixed);
    if (pw >= 1.0) {
        const double eWater = s.uWcWaterControl.evaluate(dab.pressure, dab.speed);
        // d is the pull towards full alpha: at water 100 and control 1 it is 0 and the picked
        // alpha stands, at water 1 the result is nearly opaque.
        const uint32_t d = uint32_t(std::max(0.0, std::floor((1.0 - pw / 100.0 * eWater) * 65535.0)));
        const uint32_t t = d * 65535u + alpha64(picked) * (65535u - d);
        alpha = uint32_t((uint64_t(t) + 1 + ((uint64_t(t) + 1) >> 16)) >> 16);
    }
    uint64_t out = dabRenderersUnifiedWithAlpha64(mixed, alpha);
    if (wc.water > 0.0) {
        const uint64_t f = wc.firstColour;
        const uint32_t w16 = uint32_t(std::floor(wc.water * 65535.0));
        if (alpha != 0) {
            // The first colour is laid over the mixture: a1 and a2 are their alphas and A the
            // alpha of both together.
            const uint32_t a1 = mul16(alpha64(f), w16), a2 = alpha;
            const uint32_t A = a1 + a2 - mul16(a1, a2);
            uint64_t rgb = 0;
            if (A > 0) {
                for (int k = 0; k < 3; ++k) {
                    const uint32_t cm = dabRenderersUnifiedChannel64(mixed, k), cf = dabRenderersUnifiedChannel64(f, k);
                    // Equal channels pass straight through, so the division cannot shift them by
                    // rounding.
                    const uint64_t c =
                        cm == cf ? cm
                                 : (uint64_t(mul16(65535 - a1, a2)) * cm + uint64_t(a1) * cf) / A;
                    rgb |= std::min<uint64_t>(c, 65535) << (16 * k);
                }
            }
            // Unlike the colours, alpha moves linearly from the mixture's to the first colour's by
            // w16: halfway, 20000 and 60000 give about 40000.
            const uint64_t t = uint64_t(65535 - w16) * alpha + uint64_t(alpha64(f)) * w16;
            out = rgb | ((t + 1 + ((t + 1) >> 16)) >> 16) << 48;
        } else {
            // A transparent mixture has no colour worth weighing, so the first colour stands
            // alone, thinned by the remaining water.
            out = w16 == 65535 ? f : dabRenderersUnifiedWithAlpha64(f, mul16(alpha64(f), w16));
        }
    }
    colour = out;
    return alpha64(out) != 0;
}

// Each covered pixel takes, by the tip's coverage, the colour at the same
// offset from the previous dab's centre; the coverage is then cleared.
void smudgePass(const TUnifiedDab& u, CStrokeEngine& engine, const TStrokeDab& dab)
{
    CImageTile64& colour = u.buffers->color64[u.stroke];
    CImageTile16& coverage = u.buffers->coverage16[u.stroke];
    TRect g = u.region;
    if (!clipRectToSize(colour.width, colour.height, g))
        return;
    const double fx = dab.prevX - dab.x, fy = dab.prevY - dab.y;
    // The offset splits into whole pixels, cut towards zero, and a rest with the same sign: -2.5
    // becomes -2 and -0.5.
    const int ix = int(fx), iy = int(fy);
    const int64_t sx = int64_t(std::floor((fx - ix) * 65535.0));
    const int64_t sy = int64_t(std::floor((fy - iy) * 65535.0));
    // Source and destination can overlap, so the source is copied first; otherwise later pixels
    // would pick up colour this loop has just written.
    CImageTile64 moved(g.width, g.height);
    TBlendParam64 copy;
    copy.op = kBlendCopy;
    (void)blendTile64ToTile64(copy, moved, 0, 0, colour, g.x + ix, g.y + iy, g.width, g.height);
    const bool keep = engine.targetFlag() != 0;
    for (int r = g.y; r < g.bottom(); ++r) {
        for (int c = g.x; c < g.right(); ++c) {
            const uint32_t k = coverage.getPixel(c, r);
            if (k == 0)
                continue;
            uint64_t s = 0;
            const int64_t px = std::min(std::max(c - g.x, 0), g.width - 1);
            const int64_t py = std::min(std::max(r - g.y, 0), g.height - 1);
            if (!sampleBilinearTile64(moved, px * 65536 + sx, py * 65536 + sy, s))
                continue;
            // The weight is coverage times the source's alpha, so transparent source pixels change
            // nothing.
            const uint32_t w = mul16(k, alpha64(s));
            if (w == 0)
                continue;
            const uint64_t d = colour.getPixel(c, r);
            const uint32_t da = alpha64(d);
            // The usual over rule. Full coverage of an opaque source gives w 65535, a 65535 and
            // exactly the source's colour.
            const uint32_t a = da + w - mul16(da, w);
            uint64_t out = 0;
            if (a > 0)
                for (int ch = 0; ch < 3; ++ch) {
                    const uint64_t v = (uint64_t(dabRenderersUnifiedChannel64(s, ch)) * w
                                        + uint64_t(dabRenderersUnifiedChannel64(d, ch)) * mul16(da, 65535 - w))
                                       / a;
                    out |= std::min<uint64_t>(v, 65535) << (16 * ch);
                }
            // With keep the layer's transparency stays as it was and only the colour is smeared.
            colour.setPixel(c, r, out | uint64_t(keep ? da : a) << 48);
        }
    }
    // The coverage served this dab alone; left behind, the next dab would smear through it again.
    CImageTile16 empty(coverage.width, coverage.height);
    (void)restoreTileRegion(coverage, empty, g);
}

// Scatter point: a particle within the density radius of paint the stroke
// already laid is dropped, so particles keep their distance.
template <class Grid>
bool particleCrowded(const TUnifiedDab& u, const Grid& buffer,
                     bool (*hasContent)(const Grid&, int, int, int))
{
    // Has to be tested before the stamp is drawn, or the dab would find its own paint. Radius 20
    // with a density of 50 checks 10 pixels around the centre.
    const CBrushStroke& s = strokeOf(u);
    return s.scatterEnabled() && s.uScatterPoint
           && hasContent(buffer, int(u.x + u.ox), int(u.y + u.oy),
                         int(u.radius * s.uScatterPointDensityPer / 100.0));
}

// The path tip's polygons and their fill record; the dab's rectangle grows
// over them. False without a built outline.
bool pathStamp(const TUnifiedDab& u, const CStrokeEngine& engine, TStrokeDab& dab,
               TPointLists& lists, TPolygonFill& fill)
{
    if (!pathPolygons(u, dab, lists))
        return false;
    // Polygons are in document pixels, the dab's rectangle in layer pixels.
    dab.unitePolylines(lists, -u.ox, -u.oy);
    fill = polygonFill(u, engine);
    return true;
}

TDabMask strokeMaskOf(const TUnifiedDab& u, const CStrokeEngine& engine)
{
    TDabMask mask;
    initDabMask(mask, *u.brush, u.stroke, engine.selectionMask(), 0, 0, engine);
    return mask;
}

void stampCoverage(TUnifiedDab& u, CStrokeEngine& engine, TStrokeDab& dab)
{
    const CBrushStroke& s = strokeOf(u);
    CImageTile16& cov = u.buffers->coverage16[u.stroke];
    const double cx = u.x + u.ox, cy = u.y + u.oy;
    // On the coverage route a tip with its own colour counts by its darkness: white drops the
    // opacity to 0, black leaves it whole. This must precede the stamps, which read u.opacity.
    if (!u.tip->strokeColorFlag() && (u.tip->isColorBg() || u.tip->isColorSpec())) {
        const uint32_t c = u.tip->isColorBg() ? u.colours->background : u.tip->uColorSpec;
        u.opacity = (255 - luma32(c)) * u.opacity / 255;
    }
    if (particleCrowded(u, cov, &circleHasContentTile16))
        return;
    if (u.tip->isCircle()) {
        TDabPaint16 p;
        p.value = 65535;
        circlePaint(p, u, dab);
        (void)drawSoftDabTile16(p, cov, TDabPoint(cx, cy, u.radius), strokeMaskOf(u, engine));
    } else if (u.tip->isPath()) {
        TPointLists lists;
        TPolygonFill fill;
        if (pathStamp(u, engine, dab, lists, fill))
            (void)fillPolygonsTile16(&fill, cov, lists, 65535, u.opacity);
    } else {
        TTipPlacement tip;
        if (!placeTip(u, engine, dab, true, tip))
            return;
        dab.rect.unite(TRect(tip.x, tip.y, tip.width, tip.height));
        TBlendParam16 p;
        // For the maximum the opacity has to be in the value itself, since values are what is
        // compared; otherwise the value is full and the opacity scales the blend, so overlapping
        // dabs build up.
        p.op = s.uPrioritizeAA ? kBlendMax : kBlendNormal;
        p.color = s.uPrioritizeAA ? uint16_t(u.opacity) : 65535;
        p.opacity = s.uPrioritizeAA ? 65535 : uint16_t(u.opacity);
        applyStrokeTexture16(p, *u.brush, u.stroke, engine);
        (void)blendImage8ToTile16(p, cov, tip.x + u.ox, tip.y + u.oy, *tip.mask, 0, 0,
                                  tip.width, tip.height);
    }
}

void stampColour(TUnifiedDab& u, CStrokeEngine& engine, TStrokeDab& dab, uint64_t colour,
                 bool mixing)
{
    const CBrushStroke& s = strokeOf(u);
    CImageTile64& col = u.buffers->color64[u.stroke];
    const double cx = u.x + u.ox, cy = u.y + u.oy;
    if (particleCrowded(u, col, &circleHasContentTile64))
        return;
    const bool keep = engine.targetFlag() != 0;
    if (u.tip->isCircle()) {
        TDabPaint64 p;
        p.value = colour;
        circlePaint(p, u, dab);
        p.exponent = 1.0;
        // Both flags apply to watercolour dabs; lockAlpha also needs the engine's target flag,
        // matching the kBlendOverAlphaMix2 choice for pictures below.
        p.alphaLerp = mixing ? 1 : 0;
        p.lockAlpha = mixing && keep ? 1 : 0;
        (void)drawSoftDabTile64(p, col, TDabPoint(cx, cy, u.radius), strokeMaskOf(u, engine));
    } else if (u.tip->isPath()) {
        TPointLists lists;
        TPolygonFill fill;
        if (pathStamp(u, engine, dab, lists, fill))
            (void)fillPolygonsTile64(&fill, col, lists, colour, u.opacity);
    } else {
        // Tinted stamps take the tip's mask and the given colour; a colour tip outside the mixing
        // stamps its own picture instead.
        const bool tinted = mixing || !s.isColorMat();
        TTipPlacement tip;
        if (!placeTip(u, engine, dab, tinted, tip))
            return;
        dab.rect.unite(TRect(tip.x, tip.y, tip.width, tip.height));
        TBlendParam64 p;
        // Mixing outranks the other choices, and without it the flag for the maximum outranks the
        // stroke's own blend mode.
        p.op = mixing ? (keep ? kBlendOverAlphaMix2 : kBlendOverAlphaMix)
               : s.uPrioritizeAA ? kBlendMax
                                 : blendOpForLayerMode(TBlendMode(s.strokeBlend), false);
        p.color = colour;
        p.opacity = uint16_t(u.opacity);
        applyStrokeTexture64(p, *u.brush, u.stroke, engine);
        if (tip.mask)
            (void)blendImage8ToTile64(p, col, tip.x + u.ox, tip.y + u.oy, *tip.mask, 0, 0,
                                      tip.width, tip.height);
        else if (tip.colour)
            (void)blendImage32ToTile64(p, col, tip.x + u.ox, tip.y + u.oy, *tip.colour, 0, 0,
                                       tip.width, tip.height);
    }
}

} // namespace

// ---- Tip pictures of unified strokes

namespace {

// The level of a stroke tip's picture for a stamp of the given size.
int pathTipLevel(const TTipImage& tip, double size, bool reduce)
{
    // The longer side counts here: size 32 on a 128 by 64 picture gives 0.25. An empty picture or
    // no reduction uses level 0.
    const int base = std::max(tip.image.width, tip.image.height);
    return reduce && base > 0 ? tipLevelForScale(size / base) : 0;
}

} // namespace

// Null when the stroke has no picture n or the level is missing, so callers test the result.
const CImage8* pathTipImageForSize(int n, const CBrushStroke& stroke, double size, bool reduce)
{
    const TTipImage* tip = stroke.pathTipImage(n);
    return tip ? tip->maskLevel(pathTipLevel(*tip, size, reduce)) : nullptr;
}

const CImage32* pathTipImage32ForSize(int n, const CBrushStroke& stroke, double size, bool reduce)
{
    const TTipImage* tip = stroke.pathTipImage(n);
    return tip ? tip->imageLevel(pathTipLevel(*tip, size, reduce)) : nullptr;
}

namespace {

// A square of floor(2r) + 2 pixels cleared, with the circle filled in its
// middle by the depth's anti-aliased fill.
template <class Image, class Paint>
void makeCircleTip(Image& image, double r, Paint p, int opacity, uint8_t antialias,
                   bool (*fill)(const Paint&, Image&, const TDabPoint&))
{
    // Radius 10 gives a side of 22 with the centre at 11, one clear pixel all round.
    const int side = int(std::floor(2.0 * r)) + 2;
    if (!image.resize(side, side))
        return;
    image.fill(0);
    p.opacity = uint8_t(std::min(255, std::max(0, opacity)));
    p.antialias = antialias;
    (void)fill(p, image, TDabPoint(side / 2.0, side / 2.0, r));
}

} // namespace

void makeCircleTip8(CImage8& image, double r, int value, int opacity, uint8_t antialias)
{
    TDabPaint8 p;
    p.value = uint8_t(std::min(255, std::max(0, value)));
    makeCircleTip(image, r, p, opacity, antialias, &fillCircleAAImage8);
}

void makeCircleTip32(CImage32& image, double r, uint32_t colour, int opacity, uint8_t antialias)
{
    TDabPaint32 p;
    p.value = colour;
    p.overMode = 1;
    makeCircleTip(image, r, p, opacity, antialias, &fillCircleAAImage32);
}

namespace {

// The image a path tip is filled into and the outline fitted to it; false
// for an outline that is not built or has no area.
template <class Image>
bool fitPathTip(Image& image, const CPathShape& path, double r, TPointLists& lists)
{
    if (!path.isBuilt() || !(r > 0.0) || !std::isfinite(r))
        return false;
    TBezierPath outline = path.outline();
    const TRectD box = outline.boundingRect();
    // A flat outline has no aspect, and its zero height would be divided by below.
    if (!(box.width > 0.0) || !(box.height > 0.0))
        return false;
    // A brush is at most 4000 pixels across; a thin outline's width is held
    // to twice that rather than allocated as asked.
    constexpr double kMaxSide = 8192.0;
    if (2.0 * r + 2.0 > kMaxSide)
        return false;
    const int u = int(std::floor(2.0 * r)) + 2;
    // The height is fixed by the radius and the width follows the outline: radius 10 with a 2 to 1
    // box gives 44 by 22.
    const double w = std::floor(u * box.width / box.height);
    // The negated test also refuses a width that is not a number.
    if (!(w >= 1.0) || w > kMaxSide || !image.resize(int(w), u))
        return false;
    image.fill(0);
    outline.fitToRect(image.width * 0.5, image.height * 0.5, image.width, image.height);
    outline.flattenSubpaths(lists);
    return !lists.empty();
}

TPolygonFill pathTipFill(const CPathShape& path, uint8_t antialias)
{
    TPolygonFill fill(antialias != 0);
    fill.fillRule = path.rule() == CPathShape::kNonZero ? kFillRuleNonZero : kFillRuleEvenOdd;
    return fill;
}

} // namespace

void makePathTip8(CImage8& image, const CPathShape& path, double r, int value, uint8_t antialias)
{
    TPointLists lists;
    // A refused outline draws nothing; in a strip that leaves the place blank and the run goes on.
    if (!fitPathTip(image, path, r, lists))
        return;
    const TPolygonFill fill = pathTipFill(path, antialias);
    (void)fillPolygonsImage8(&fill, image, lists, uint8_t(std::min(255, std::max(0, value))), 255);
}

void makePathTip32(CImage32& image, const CPathShape& path, double r, uint32_t colour,
                   uint8_t antialias)
{
    TPointLists lists;
    if (!fitPathTip(image, path, r, lists))
        return;
    const TPolygonFill fill = pathTipFill(path, antialias);
    (void)fillPolygonsImage32(&fill, image, lists, colour, 255);
}

// ---- The dab

void renderDabUnified(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    static const TDabColor kDefaultColours;
    TUnifiedDab u;
    u.brush = dab.stroke ? dab.stroke->brush() : nullptr;
    u.buffers = engine.buffers();
    // The early returns leave drew as it came, so a skipped dab is not reported as drawn.
    if (!u.brush || !u.buffers)
        return;
    const int mode = engine.targetMode();
    if (mode == kTargetNone)
        return;
    u.colours = dab.colors ? dab.colors : &kDefaultColours;
    u.stroke = dabRenderersUnifiedClampStroke(dab.brushStroke);
    CBrushStroke& s = u.brush->unified.stroke[u.stroke];
    if (s.tips.empty())
        return;
    s.setDabInput(dab.pressure, dab.speed);
    // The empty list was refused above, so the upper bound is at least 0 and std::clamp has a
    // valid range.
    u.tipIndex = std::clamp(dab.tipIndex, 0, s.tipCount() - 1);
    u.tip = &s.tips[size_t(u.tipIndex)];
    u.pressure = dab.pressure;
    u.speed = dab.speed;
    u.roller = s.isDrawRoller();
    // A scattered particle has the size its placement drew for it.
    u.radius = s.scatterEnabled() ? dab.diameter * 0.5 : dab.radius;
    // uMul is a percentage: radius 20 at 50 gives 10. A roller keeps the full radius.
    if (!u.roller)
        u.radius = u.radius * u.tip->uMul / 100.0;
    // Offsets are percentages of the full size: size 40 with 25 moves by 10 pixels, or by 5 at
    // pressure 0.5 with uOfsPressure on.
    const double k = s.uOfsPressure ? dab.pressure : 1.0;
    const double L = u.brush->fullSize(u.stroke);
    u.x = dab.x + L * k * s.uOfsXPer / 100.0;
    u.y = dab.y + L * k * s.uOfsYPer / 100.0;
    u.ox = engine.layerOffsetX();
    u.oy = engine.layerOffsetY();
    u.antialias = uint8_t(s.antialiasFor(u.colours->antiAlias) ? 1 : 0);
    u.opacity = dabOpacity(u, engine, dab);

    if (u.roller) {
        TRibbonState& ribbon = engine.ribbonState(u.stroke, dab.copy);
        // The first two dabs of a ribbon return here; their centres are stored for the third.
        if (!ribbonQuad(ribbon.points, u.x + u.ox, u.y + u.oy, dab.radius, u.corners, u.travel))
            return;
        dab.unitePoints(u.corners, -u.ox, -u.oy);
        TRect box;
        for (const TPointD& p : u.corners)
            box.unitePoint(saturateTrunc(p.x), saturateTrunc(p.y));
        // A margin for the anti-aliased edge and the truncated corners.
        box.inflate(2, 2);
        u.region = box;
    } else {
        TRect cell(int(std::floor(u.x)), int(std::floor(u.y)), 1, 1);
        const int grow = saturateTrunc(u.radius + 2.0);
        // The cell grows twice: at radius 10 the dab's rectangle reaches 12 pixels past the centre
        // pixel and the region 24, which leaves slack for the wider circle waterColour picks from.
        cell.inflate(grow, grow);
        dab.rect.unite(cell);
        cell.inflate(grow, grow);
        u.region = TRect(cell, u.ox, u.oy);
    }

    const CBrushUnified& block = u.brush->unified;
    // Erasers and targets without colour gather coverage in coverage16; the rest paint into
    // color64. compositeDepth decides again which buffers it reads, so the two must be changed
    // together.
    const bool coverageRoute = block.isEraser() || mode == kTarget1 || mode == kTarget8
                               || mode == kTarget16 || block.dest() == CBrushUnified::kDestMono;
    const bool layerMixing = block.isDestLayer() && !coverageRoute;
    const bool smudge = layerMixing && s.isMixSmudge();
    if (layerMixing) {
        // Layer mixing runs in stroke 0 alone; compositeDepth reads color64[0] and uses color64[1]
        // as a work area.
        if (u.stroke != 0)
            return;
        // Once a stroke: a later copy's first dab must not forget the cells
        // the earlier copies already took into the snapshot.
        if (dab.first && dab.copy == 0)
            (void)engine.snapshotProgressAt(0).resize(u.buffers->color64[0].width,
                                                      u.buffers->color64[0].height,
                                                      CDirtyGrid::kDefaultCellSize, true);
        // The layer's pixels must be in the buffer before waterColour and smudgePass read it.
        if (mode == kTarget32)
            engine.snapshotTarget32At(0, u.region);
        else
            engine.snapshotTarget64At(0, u.region);
    }
    uint64_t colour = tipColour(*u.tip, engine.dabColor(u.stroke), *u.colours);
    bool mixing = false;
    if (s.isMixWatercolor() && layerMixing) {
        if (!waterColour(u, engine, dab, colour))
            return;
        mixing = !s.uPrioritizeAA;
    }
    // Jitter comes after the watercolour mixing, so it also shifts the colour picked from the
    // layer.
    colour = u.tip->colorJitter.applyHueLight(colour, dab.random[0], dab.random[1]);

    if (coverageRoute || smudge) {
        if (u.roller) {
            if (!drawRibbon(u, engine, dab, false, colour))
                return;
        } else {
            stampCoverage(u, engine, dab);
        }
        // Spends the coverage that stampCoverage or drawRibbon has just laid.
        if (smudge)
            smudgePass(u, engine, dab);
    } else if (u.roller) {
        if (!drawRibbon(u, engine, dab, true, colour))
            return;
    } else {
        stampColour(u, engine, dab, colour, mixing);
    }
    drew = 1;
}

// ---- The compositor

namespace {

// Maps an image depth to its target, backup and scratch grids, so compositeDepth is written once.
// Using a depth without a specialisation here does not compile.
template <class D>
struct TDepthGrids;
template <>
struct TDepthGrids<CImage16> {
    static CImageTile16* target(const TStrokeTarget& t) { return t.target16; }
    static CImageTile16* backup(const TStrokeTarget& t) { return t.backup16; }
    static CImageTile16& scratch(CStrokeBuffers& b) { return b.scratch16; }
};
template <>
struct TDepthGrids<CImage32> {
    static CImageTile32* target(const TStrokeTarget& t) { return t.target32; }
    static CImageTile32* backup(const TStrokeTarget& t) { return t.backup32; }
    static CImageTile32& scratch(CStrokeBuffers& b) { return b.scratch32; }
};
template <>
struct TDepthGrids<CImage64> {
    static CImageTile64* target(const TStrokeTarget& t) { return t.target64; }
    static CImageTile64* backup(const TStrokeTarget& t) { return t.backup64; }
    static CImageTile64& scratch(CStrokeBuffers& b) { return b.scratch64; }
};

template <class D>
constexpr bool kIs16 = std::is_same<D, CImage16>::value;
template <class D>
constexpr bool kIs32 = std::is_same<D, CImage32>::value;

// The region of a grid made transparent (0), tiles left uniform where whole.
template <class D>
void clearRegion(CImageTile<D, 128>& grid, const TRect& region)
{
    const CImageTile<D, 128> empty(grid.width, grid.height);
    (void)restoreTileRegion(grid, empty, region);
}

template <class D>
TTileBlendParam<D> blendWith(TBlendOp op, int opacity16)
{
    TTileBlendParam<D> p;
    p.op = op;
    // The 32-bit depth takes byte opacities: 65535 / 257 is 255.
    if (kIs32<D>)
        p.opacity = typename TTileBlendParam<D>::opacity_type(opacity16 / 257);
    else
        p.opacity = typename TTileBlendParam<D>::opacity_type(opacity16);
    return p;
}

template <class D>
typename TTileBlendParam<D>::color_type monoValue(uint32_t colour, bool spec)
{
    using C = typename TTileBlendParam<D>::color_type;
    // The 16-bit depth has no colour, so darkness becomes strength: black gives 255 * 257 = 65535,
    // white 0. A special colour counts as full.
    if constexpr (kIs16<D>)
        return C(spec ? 65535 : (255 - luma32(colour)) * 257);
    else if constexpr (kIs32<D>)
        return C(colour);
    else
        return C(color32To64(colour));
}

template <class D>
void compositeDepth(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                    const TRect& region)
{
    using Grid = CImageTile<D, 128>;
    CStrokeBuffers* buffers = engine.buffers();
    Grid* target = TDepthGrids<D>::target(engine.target());
    Grid* backup = TDepthGrids<D>::backup(engine.target());
    if (!buffers || !target)
        return;
    const CBrushUnified& block = brush.unified;
    const int ox = engine.layerOffsetX(), oy = engine.layerOffsetY();
    // Buffers and scratch lie in document pixels, target and backup in layer pixels, so the two
    // regions must not be swapped.
    const TRect bufferRegion(region, ox, oy);
    const bool erasing = engine.eraseMode() || block.isEraser();
    const TEraseThroughStep eraseStep = eraseThroughStep();
    // Falls back to plain erasing when no step is registered or no document is present.
    const bool through = erasing && block.eraseThrough() && engine.document() && eraseStep;
    // An eraser has nothing to lay underneath, so that order is ignored for it.
    const bool below = block.isOrderBelow() && !block.isEraser();
    int dest = block.dest();
    if (dest == CBrushUnified::kDestColor || dest == CBrushUnified::kDestLayer) {
        // renderDabUnified drew these cases as coverage, so they are composited from coverage16.
        if (kIs16<D> || block.isEraser())
            dest = CBrushUnified::kDestMono;
    } else if (dest != CBrushUnified::kDestMono) {
        return;
    }
    const int opacity16 = std::min(65535, std::max(0, colours.opacity16()));
    const bool keep = engine.targetFlag() != 0;
    const TBlendOp eraseOp = kIs16<D> ? kBlendSub : kBlendEraseProportional;

    if constexpr (!kIs16<D>) {
        if (dest == CBrushUnified::kDestLayer) {
            // The whole region gets copied onto the target, so parts no dab has snapshotted must
            // be filled first or they would overwrite the layer without its pixels.
            if (kIs32<D>)
                engine.snapshotTarget32At(0, bufferRegion);
            else
                engine.snapshotTarget64At(0, bufferRegion);
            const TTileBlendParam<D> copy = blendWith<D>(kBlendCopy, 65535);
            // Partial opacity is worked out in color64[1], free because only stroke 0 draws in
            // this mode: first the backup, then the painted buffer over it at the opacity, then
            // the result to the target. Smudge skips this and is copied as it stands.
            if (opacity16 != 65535 && !block.stroke[0].isMixSmudge() && backup) {
                TBlendParam64 fill;
                fill.op = kBlendCopy;
                (void)blendStrokeRegion<D, CImage64>(fill, buffers->color64[1], bufferRegion.x,
                                                     bufferRegion.y, *backup, region.x, region.y,
                                                     region.width, region.height, false);
                TBlendParam64 over;
                over.op = kBlendOverAlphaMix;
                over.opacity = uint16_t(opacity16);
                (void)blendStrokeRect<CImage64, CImage64>(over, buffers->color64[1],
                                                          bufferRegion.x, bufferRegion.y,
                                                          buffers->color64[0], bufferRegion,
                                                          false);
                (void)blendStrokeRect<CImage64, D>(copy, *target, region.x, region.y,
                                                   buffers->color64[1], bufferRegion, true);
            } else {
                (void)blendStrokeRect<CImage64, D>(copy, *target, region.x, region.y,
                                                   buffers->color64[0], bufferRegion, true);
            }
            return;
        }
    }

    const int count = block.enabledStrokeCount();
    // One stroke can blend straight onto the target; several, or an order below, go through the
    // scratch grid first.
    const bool direct = count == 1 && !below;
    Grid& scratch = TDepthGrids<D>::scratch(*buffers);
    if (!direct)
        clearRegion(scratch, bufferRegion);
    // Starting again from the backup makes repeated calls over a region replace the earlier result
    // instead of adding to it. An order below starts from nothing, since the old layer goes on
    // last.
    if (!below) {
        if (!backup || !restoreTileRegion(*target, *backup, region))
            return;
    } else {
        clearRegion(*target, region);
    }
    if (through) {
        // Several strokes erase through by the union of their coverage, so
        // that a stroke that draws is never applied to no layer at all.
        if (count == 1) {
            eraseStep(engine, brush, bufferRegion, buffers->coverage16[0]);
            return;
        }
        // The strokes' coverages are joined in a temporary grid in document pixels, so eraseStep
        // runs once.
        CImageTile16 joined(buffers->coverage16[0].width, buffers->coverage16[0].height);
        for (int i = 0; i < CBrushUnified::kStrokeCount; ++i)
            if (block.stroke[i].isEnabled())
                (void)blendStrokeRect<CImage16, CImage16>(
                    blendWith<CImage16>(kBlendNormal, 65535), joined, bufferRegion.x,
                    bufferRegion.y, buffers->coverage16[i], bufferRegion, false);
        eraseStep(engine, brush, bufferRegion, joined);
        return;
    }
    Grid& into = direct ? *target : scratch;
    const int dx = direct ? region.x : bufferRegion.x;
    const int dy = direct ? region.y : bufferRegion.y;
    // Merge modes need something beneath them, so the first enabled stroke is laid by its blend
    // mode alone.
    bool first = true;
    for (int i = 0; i < CBrushUnified::kStrokeCount; ++i) {
        const CBrushStroke& s = block.stroke[i];
        if (!s.isEnabled())
            continue;
        TBlendOp op;
        if (direct) {
            op = erasing ? eraseOp : blendOpForLayerMode(TBlendMode(brush.blend), keep);
        } else {
            op = blendOpForLayerMode(TBlendMode(s.subMode()), s.isMergeClipping() && !first);
            // A merge mask takes what this stroke covers away from the strokes before it, a
            // stencil what it leaves uncovered.
            if (!first && s.isMergeMask())
                op = eraseOp;
            else if (!first && s.isMergeStencil())
                op = kIs16<D> ? kBlendIntersect : kBlendEraseProportionalOutside;
        }
        // On the scratch route the brush opacity waits for the final blend; applied here as well,
        // it would count twice.
        TTileBlendParam<D> p = blendWith<D>(op, direct ? opacity16 : 65535);
        if (dest == CBrushUnified::kDestMono) {
            uint32_t c = colours.foreground;
            if (s.isColorBg())
                c = colours.background;
            else if (s.isColorSpec())
                c = s.uStrokeColorSpec;
            p.color = monoValue<D>(c, s.isColorSpec());
            (void)blendStrokeRect<CImage16, D>(p, into, dx, dy, buffers->coverage16[i],
                                               bufferRegion, true);
        } else if constexpr (!kIs16<D>) {
            (void)blendStrokeRect<CImage64, D>(p, into, dx, dy, buffers->color64[i],
                                               bufferRegion, true);
        }
        // Set here and not at the loop's top, so disabled strokes do not count as the first.
        first = false;
    }
    if (direct)
        return;
    if (!below) {
        const TTileBlendParam<D> p =
            blendWith<D>(erasing ? eraseOp : blendOpForLayerMode(TBlendMode(brush.blend), keep),
                         opacity16);
        (void)blendStrokeRegion<D, D>(p, *target, region.x, region.y, scratch, bufferRegion.x,
                                      bufferRegion.y, region.width, region.height, true);
    } else {
        // The strokes go onto the emptied target and the old layer over them, which puts the paint
        // underneath.
        const TTileBlendParam<D> p =
            blendWith<D>(blendOpForLayerMode(TBlendMode(brush.blend), keep), opacity16);
        (void)blendStrokeRegion<D, D>(p, *target, region.x, region.y, scratch, bufferRegion.x,
                                      bufferRegion.y, region.width, region.height, true);
        if (backup)
            (void)blendStrokeRegion<D, D>(blendWith<D>(kBlendNormalOver, 65535), *target,
                                          region.x, region.y, *backup, region.x, region.y,
                                          region.width, region.height, true);
    }
}

} // namespace

void compositeUnified(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region, int depth)
{
    switch (depth) {
    case kTarget16:
        compositeDepth<CImage16>(engine, brush, colours, region);
        break;
    case kTarget32:
        compositeDepth<CImage32>(engine, brush, colours, region);
        break;
    case kTarget64:
        compositeDepth<CImage64>(engine, brush, colours, region);
        break;
    // Other depths leave the target untouched.
    default:
        break;
    }
}

// compositeUnified is reached through the pointer set here, so its signature must match what
// setUnifiedCompositor takes.
void registerUnifiedCompositor() { setUnifiedCompositor(&compositeUnified); }

} // namespace vemo
