// The image-tip callbacks (bitmap and scatter brushes) and the per-dab
// jitter, tip placement, selection clip and tinted stamp they share with the
// other image-tip kinds.
#include "brush/dab_renderers.h"

#include "blend/blend_op.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "brush/brush_info.h"
#include "brush/dab_disc.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/tip_image_cache.h"
#include "core/numeric.h"
#include "core/random.h"
#include "core/rect.h"
#include "image/region_blend.h"
#include "image/region_blend_tile1.h"
#include "transform/free_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vemo {

namespace {

// An index outside the stroke array falls back to stroke 0, so the callers here can index
// `unified.stroke` with the result unchecked.
int strokeIndexOf(int i)
{
    return i < 0 || i >= CBrushUnified::kStrokeCount ? 0 : i;
}

// A slot outside the option array reads as 0, which the callers here take as "off" for the jitter,
// tint and follow options.
int option(const CBrushInfo& brush, int slot)
{
    return slot >= 0 && slot < CBrushOptions::kSlotCount ? brush.options.value[slot] : 0;
}

// The whole part of an image's rotated, scaled side: up to the next
// integer, then the next even number, plus 2.
int workSide(double side)
{
    // A side of 10.2 goes to 11, then 12, and returns 14. The result is even, so placeTipImage can
    // halve it without losing a pixel.
    double c = std::ceil(side);
    // Written as a negated comparison so that NaN also becomes 0; together with the cap below,
    // this keeps the conversion to int in range.
    if (!(c >= 0.0))
        c = 0.0;
    if (c > 1 << 20)
        c = 1 << 20;
    int n = int(c);
    if (n & 1)
        ++n;
    return n + 2;
}

} // namespace

// With radius 10 and size 50 percent the diameter is 10; a random share of 40 percent and a draw
// of 0.5 shrink it to 8. The generator is drawn from only when the random share is above 0, so
// that setting shifts the later draws of the stroke.
double scatterParticleDiameter(double radius, int sizePercent, int randomPercent)
{
    double c = 2.0 * radius * sizePercent / 100.0;
    if (randomPercent > 0)
        c *= 1.0 - random01() * randomPercent / 100.0;
    return c;
}

// An angleOption of 50 adds no turn, 0 adds half a turn and 100 takes half a turn away. Without
// follow, the incoming angle is dropped and the option counts from 0.
void jitterAngle(uint8_t follow, int angleOption, int randomOption, double& angle)
{
    angle = (follow ? angle : 0.0) - (angleOption - 50) / 50.0 * kPi;
    // The lowest bit of this draw picks the side and the next draw the size of the turn. Both are
    // taken even when randomOption is 0, so this setting does not shift the random values that
    // follow.
    const int n = random();
    const double x = random01();
    const double turn = x * randomOption / 100.0 * kPi;
    angle += (n & 1) ? turn : -turn;
}

// Picks the tip for one dab from its place in the stroke, its pressure or a hash. It takes nothing
// from the shared generator here: the random case depends on sequence, seed and weights, so the
// same dab gets the same tip again.
int tipIndexForDab(int sequence, double pressure, double speed, uint32_t seed,
                   const CBrushStroke& stroke)
{
    (void)speed; // the record keeps no input block of its own for the tip index
    const int b = stroke.tipCount();
    if (b <= 1)
        return 0;
    // The return above leaves at least two tips, so d is at least 1 and the modulo by 2 * d below
    // cannot divide by zero.
    const int d = b - 1;
    const int a = sequence < 0 ? 0 : sequence;
    int e = 0;
    switch (stroke.uTipIndex) {
    case CBrushStroke::kTipPad:
        e = std::min(a, d);
        break;
    case CBrushStroke::kTipReflect:
        // Runs up and back without repeating the end tips: four tips give 0 1 2 3 2 1 and start
        // again. At step 4, for example, e = 2 * 4 - 4 - 2 = 2.
        e = a % (2 * d);
        if (e >= b)
            e = 2 * b - e - 2;
        break;
    case CBrushStroke::kTipRandom: {
        std::vector<int> weights;
        weights.reserve(size_t(b));
        for (const CBrushTip& tip : stroke.tips)
            weights.push_back(tip.uWeight);
        e = weightedIndex(weights, uint32_t(hashInt(uint32_t(a), seed)));
        break;
    }
    case CBrushStroke::kTipInput: {
        // Splits the pressure range into b equal steps: with four tips, 0.6 gives 2. Full pressure
        // would give 4 and is held at the last tip, 3; negative or NaN pressure ends at 0.
        const double x = std::floor(pressure * b);
        e = x >= double(d) ? d : (x > 0.0 ? int(x) : 0);
        break;
    }
    default:
        e = a % b;
        break;
    }
    e = std::clamp(e, 0, d);
    // Descending order mirrors the finished index whichever case chose it, so with four tips 0
    // becomes 3.
    return stroke.uTipOrder == CBrushStroke::kTipDescend ? d - e : e;
}

// Same scheme as jitterAngle, but the fixed turn is given in degrees and subtracted as it stands,
// with 0 as neutral. A randomPercent of 100 allows up to half a turn to either side.
void tipAngle(uint8_t follow, double degrees, double randomPercent, double& angle)
{
    angle = (follow ? angle : 0.0) - degToRad(degrees);
    const int n = random();
    const double x = random01();
    const double turn = x * randomPercent / 100.0 * kPi;
    angle += (n & 1) ? turn : -turn;
}

// Starts from the direction of travel since the previous dab and passes it through the tip's own
// rotation settings. It reads dab.tipIndex, so the tip must be chosen first; a stroke without tips
// keeps the plain direction of travel.
void dabTipAngle(const CBrushInfo& brush, const TStrokeDab& dab, double& angle, int brushStroke)
{
    angle = -safeAtan2(dab.y - dab.prevY, dab.x - dab.prevX);
    const CBrushStroke& s = brush.unified.stroke[strokeIndexOf(brushStroke)];
    if (s.tips.empty())
        return;
    const CBrushTip& tip = s.tips[size_t(std::clamp(dab.tipIndex, 0, s.tipCount() - 1))];
    tipAngle(tip.uRotAlong ? 1 : 0, tip.uRotDeg, tip.uRotRandomPer, angle);
}

namespace {

// A unified dab's tip, size, angle, random values and scatter, drawn in
// this order from the one generator so that a stroke replays exactly.
void prepareUnifiedDab(CBrushInfo& brush, CStrokeEngine& engine, TStrokeDab& dab)
{
    const double r = dab.radius;
    // Set before the early return, so that a dab whose stroke has no tips still has a diameter.
    dab.diameter = 2.0 * r;
    const int i = strokeIndexOf(dab.brushStroke);
    const CBrushStroke& s = brush.unified.stroke[i];
    if (s.tips.empty())
        return;
    // The tip comes first because its uMul scales the diameter below and dabTipAngle reads its
    // rotation through dab.tipIndex.
    dab.tipIndex = tipIndexForDab(dab.sequence, dab.pressure, dab.speed, engine.timeMark(), s);
    const CBrushTip& tip = s.tips[size_t(dab.tipIndex)];
    const bool scatter = s.scatterEnabled();
    dab.diameter = scatter ? scatterParticleDiameter(r, saturateTrunc(std::floor(s.uScatterSizePer)),
                                                     saturateTrunc(std::floor(s.uScatterRandomPer)))
                           : 2.0 * r;
    dab.diameter = dab.diameter * tip.uMul / 100.0;
    // Must run before the scatter moves dab.x and dab.y; otherwise the angle would follow the
    // random offset instead of the stroke.
    dabTipAngle(brush, dab, dab.angle, i);
    for (double& v : dab.random)
        v = random01();
    if (scatter) {
        const double u = random01();
        const double w = random01();
        // The distance grows linearly with u, so particles gather towards the centre instead of
        // covering the disc evenly. With radius 20, spread 1 and u = 0.5 the dab moves 10 pixels,
        // in the direction given by w.
        dab.x += r * u * s.uScatterSpread * std::cos(2.0 * kPi * w);
        dab.y += r * u * s.uScatterSpread * std::sin(2.0 * kPi * w);
    }
}

} // namespace

// Fills in the dab's diameter, angle, tip index and scattered position before placeTipImage reads
// them. The draws share one generator, so changing their order or number changes how every later
// random value of the stroke falls.
void prepareImageDab(CBrushInfo& brush, CStrokeEngine& engine, TStrokeDab& dab)
{
    if (brush.isUnified()) {
        prepareUnifiedDab(brush, engine, dab);
        return;
    }
    const bool scatter = brush.isScatterKind();
    if (!scatter && !brush.isBitmapKind())
        return;
    const double r = dab.radius;
    // Taken from the unscattered position, because the scatter at the end of this function moves
    // the dab.
    const double moving = -safeAtan2(dab.y - dab.prevY, dab.x - dab.prevX);
    dab.diameter = 2.0 * r;
    if (scatter) {
        dab.diameter = scatterParticleDiameter(r, option(brush, 1), option(brush, 2));
        dab.angle = moving;
        jitterAngle(option(brush, 3) == 1 ? 1 : 0, option(brush, 4), option(brush, 5), dab.angle);
    } else {
        dab.angle = moving;
        jitterAngle(option(brush, 1) == 1 ? 1 : 0, option(brush, 2), option(brush, 3), dab.angle);
        const int second = option(brush, brushKindRow(brush.type).strokeTurnOption);
        // A strokeRandom() of 0.5 adds no turn, and at 100 percent a value of 0 adds half a turn.
        // This comes on top of the jitter already applied above.
        if (second > 0)
            dab.angle += (0.5 - engine.strokeRandom()) * 2.0 * kPi * second / 100.0;
    }
    const int stroke = dab.brushStroke < 0 || dab.brushStroke >= CBrushUnified::kStrokeCount
                           ? 0
                           : dab.brushStroke;
    const int g = brush.unified.stroke[stroke].cachedTipCount();
    // With no cached tips the index stays as it was, and the modulo by zero is avoided.
    if (g > 0) {
        if (scatter) {
            dab.tipIndex = random() % g;
        } else {
            const int randomTip = brushKindRow(brush.type).randomTipOption;
            // Unless the brush asks for random tips, the dabs step through them in order and start
            // over after the last one.
            dab.tipIndex = option(brush, randomTip) == 1 ? random() % g : dab.sequence % g;
        }
    }
    if (scatter) {
        const double u = random01();
        const double w = random01();
        dab.x += r * u * std::cos(2.0 * kPi * w);
        dab.y += r * u * std::sin(2.0 * kPi * w);
    }
}

// Measures the upright box around the rotated image, scales it and pads it with workSide, so that
// the turned tip fits at any angle.
void tipWorkSize(int w, int h, double scale, double angle, int& width, int& height)
{
    double rw = 0.0, rh = 0.0;
    rotatedExtent(double(w), double(h), angle, rw, rh);
    width = workSide(rw * scale);
    height = workSide(rh * scale);
}

// Works out where the dab's tip image lands in the layer and, unless geometryOnly is set, renders
// the turned and scaled mask or colour image into out. Each false return comes before out is
// written, so a failed call leaves it as it was.
bool placeTipImage(const CBrushInfo& brush, int brushStroke, const TStrokeDab& dab,
                   const CStrokeEngine& engine, uint8_t mask, TTipPlacement& out,
                   uint8_t geometryOnly, uint8_t useLevels)
{
    const int i = brushStroke < 0 || brushStroke >= CBrushUnified::kStrokeCount ? 0 : brushStroke;
    const CBrushStroke& stroke = brush.unified.stroke[i];
    double ratio = 1.0;
    const TTipImage* tip = brush.isUnified() ? stroke.pathTipImage(dab.tipIndex, &ratio)
                                             : stroke.tipImage(dab.tipIndex, &ratio);
    if (!tip)
        return false;
    const int side = std::max(tip->mask.width, tip->mask.height);
    if (side <= 0)
        return false;
    // Fits the longer side of the tip to the dab's diameter: a 100 pixel tip in a 50 pixel dab
    // gives 0.5, times the ratio reported with the tip.
    double scale = dab.diameter / side * ratio;
    if (!std::isfinite(scale) || scale <= 0.0)
        return false;
    const CImage8* source8 = &tip->mask;
    const CImage32* source32 = &tip->image;
    if (useLevels) {
        const int e = tipLevelForScale(scale);
        const CImage8* level8 = tip->maskLevel(e);
        const CImage32* level32 = tip->imageLevel(e);
        if (e > 0 && level8 && level32) {
            source8 = level8;
            source32 = level32;
            // The reduced image needs less shrinking. At level 2, a scale of 0.2 for the full
            // image becomes 0.8 for the level, so the dab keeps its size.
            scale *= std::ldexp(1.0, e);
        }
    }
    const int srcW = mask ? source8->width : source32->width;
    const int srcH = mask ? source8->height : source32->height;
    int width = 0, height = 0;
    tipWorkSize(srcW, srcH, scale, dab.angle, width, height);
    // The even width and height are halved exactly, which puts the dab's centre in the middle of
    // the work image.
    const double X = dab.x - width / 2 - 0.5;
    const double Y = dab.y - height / 2 - 0.5;
    // Rejected here because converting a non-finite or huge double to int is undefined; the limit
    // also leaves room for adding the layer offsets.
    if (!std::isfinite(X) || !std::isfinite(Y) || std::fabs(X) > 1e9 || std::fabs(Y) > 1e9)
        return false;
    out.width = width;
    out.height = height;
    // The conversion cuts towards zero, so -3.25 gives -3 and a remainder of -0.25. The signed
    // remainder goes into the shift below, so the sub-pixel position is kept on both sides of 0.
    out.x = int(X);
    out.y = int(Y);
    out.offsetX = -(out.x + engine.layerOffsetX());
    out.offsetY = -(out.y + engine.layerOffsetY());
    // Size, position and offsets are already set here; images that out held from an earlier call
    // are left alone.
    if (geometryOnly)
        return true;
    out.release();
    // The shift is added to the output position (in source pixels) before
    // the free transform turns it: the sub-pixel part of the position, plus
    // half an output pixel in the source's own frame, by which the transform
    // puts the source's centre before the centre of the output's middle
    // pixel.
    const double c = std::cos(dab.angle), s = std::sin(dab.angle);
    const double half = -0.5 / scale;
    // With angle 0, scale 0.5 and X = 10.25, the remainder gives -0.5 and half gives -1, so the
    // shift is -1.5 source pixels.
    const double shiftX = -(X - out.x) / scale + half * c + half * s;
    const double shiftY = -(Y - out.y) / scale - half * s + half * c;
    TTransformBand whole;
    whole.angle = dab.angle;
    whole.scale = scale;
    // A dab without colour settings counts as antialiased, the same default that placeClippedTip
    // uses.
    whole.kind = dab.colors && dab.colors->antiAlias == 0 ? 0 : 1;
    whole.w = width;
    whole.h = height;
    whole.ox = shiftX;
    whole.oy = shiftY;
    if (mask) {
        out.mask = new CImage8(width, height);
        // Starts from zero so that pixels the turned tip does not reach stay empty when the whole
        // rectangle is stamped.
        out.mask->fill(0);
        whole.dst8 = out.mask;
        whole.src8 = source8;
        whole.cx = source8->width / 2;
        whole.cy = source8->height / 2;
    } else {
        out.colour = new CImage32(width, height);
        out.colour->fill(0);
        whole.dst32 = out.colour;
        whole.src32 = source32;
        whole.cx = source32->width / 2;
        whole.cy = source32->height / 2;
    }
    // Large tips turn in bands of rows on the parallel-for.
    transformImageInBands(whole);
    return true;
}

// Cuts the rendered tip down to the selection, in place. It needs the offsets and images from
// placeTipImage, so it runs after placement and before stamping; without a selection the tip stays
// whole.
void clipTipToSelection(const CStrokeEngine& engine, TTipPlacement& tip)
{
    const CImageTile8* selection = engine.selectionMask();
    if (!selection)
        return;
    // The selection's pixel (X, Y) lands on the image's (X + offset x, Y + offset y).
    const int sx = -tip.offsetX, sy = -tip.offsetY;
    // The two image kinds need different operations: a mask is intersected with the selection,
    // while a colour image is erased outside it.
    if (tip.mask) {
        TBlendParam8 p;
        p.op = kBlendIntersect;
        (void)blendTile8ToImage8(p, *tip.mask, 0, 0, *selection, sx, sy, tip.mask->width,
                                 tip.mask->height);
    }
    if (tip.colour) {
        TBlendParam32 p;
        p.op = kBlendEraseOutside;
        (void)blendTile8ToImage32(p, *tip.colour, 0, 0, *selection, sx, sy, tip.colour->width,
                                  tip.colour->height);
    }
}

// Blends colour towards other by a random weight. At 50 percent a draw of 0.5 gives 63.75, cut to
// 63 of 255. With percent at 0 or below, no random number is drawn.
void jitterColorTowards(uint32_t& colour, uint32_t other, int percent)
{
    if (percent <= 0)
        return;
    const unsigned o = unsigned(random01() * percent * 255.0 / 100.0) & 0xFFu;
    pixelBlend32Normal(colour, other, o);
}

// Converts the colour to hue, saturation and value, moves the hue by a random whole number of
// degrees and converts back. Saturation, value and the alpha byte are kept, apart from rounding
// down to bytes.
void jitterHue(uint32_t& colour, int percent)
{
    const double r = ((colour >> 16) & 0xFF) / 255.0;
    const double g = ((colour >> 8) & 0xFF) / 255.0;
    const double b = (colour & 0xFF) / 255.0;
    const double v = std::max(r, std::max(g, b));
    const double c = v - std::min(r, std::min(g, b));
    // Black and greys keep hue and saturation 0 and come out grey again, yet the random draw below
    // still happens for them.
    double h = 0.0, s = 0.0;
    if (v > 0.0) {
        s = c / v;
        if (s > 0.0) {
            // The largest channel picks the sector: red is centred on 0, green on 120 and blue on
            // 240 degrees. Pure blue gives 0 + 4, times 60 = 240.
            if (r == v)
                h = (g - b) / c;
            else if (g != v)
                h = (r - g) / c + 4.0;
            else
                h = (b - r) / c + 2.0;
            h *= 60.0;
            if (h < 0.0)
                h += 360.0;
        }
    }
    // The range is centred on the old hue: 50 percent gives a span of 180, from which 90 is taken,
    // so a draw of 0.5 leaves the hue unchanged.
    const int span = int(std::floor(percent * 360.0 / 100.0));
    double hue = std::floor(random01() * span) - std::floor(percent * 360.0 / 200.0) + h;
    if (hue > 360.0)
        hue -= 360.0;
    else if (hue < 0.0)
        hue += 360.0;
    double R = v, G = v, B = v;
    if (s > 0.0) {
        const double p1 = v * (1.0 - s);
        // The wrap above lets exactly 360 through. It would fall into sector 6 and come out black
        // through the default case, so it is handled here as pure red's hue.
        if (hue == 360.0) {
            G = p1;
            B = p1;
        } else {
            const int i = int(std::floor(hue / 60.0));
            const double f = hue / 60.0 - i;
            const double q1 = v * (1.0 - s * f), t1 = v * (1.0 - s * (1.0 - f));
            switch (i) {
            case 0: R = v; G = t1; B = p1; break;
            case 1: R = q1; G = v; B = p1; break;
            case 2: R = p1; G = v; B = t1; break;
            case 3: R = p1; G = q1; B = v; break;
            case 4: R = t1; G = p1; B = v; break;
            case 5: R = v; G = p1; B = q1; break;
            default: R = G = B = 0.0; break;
            }
        }
    }
    auto byte = [](double x) { return uint32_t(std::min(255.0, std::max(0.0, std::floor(x * 255.0)))); };
    colour = (colour & 0xFF000000u) | (byte(R) << 16) | (byte(G) << 8) | byte(B);
}

// Stamps the placed tip in one colour. A 32-bit target collects it in the stroke's 64-bit buffer
// using colour, while an 8-bit target is written directly using value; other modes draw nothing.
void stampTipInColour(CStrokeEngine& engine, const TStrokeDab& dab, const TTipPlacement& tip,
                      uint64_t colour, uint8_t value)
{
    const CBrushInfo* brush = dab.stroke ? dab.stroke->brush() : nullptr;
    if (!brush)
        return;
    switch (engine.targetMode()) {
    case kTarget32: {
        CStrokeBuffers* buffers = engine.buffers();
        if (!buffers)
            return;
        TBlendParam64 p;
        p.op = kBlendNormalOver;
        p.color = colour;
        p.opacity = uint16_t(dab_disc::opacity16(dab.opacity));
        applyStrokeTexture64(p, *brush, dab.brushStroke, engine);
        // The stroke buffer is addressed with the layer offset added, while the 8-bit target below
        // takes tip.x and tip.y as they are. A tip at 10 in a layer offset by 100 goes to 110
        // here.
        const int x = tip.x + engine.layerOffsetX(), y = tip.y + engine.layerOffsetY();
        if (tip.mask)
            (void)blendImage8ToTile64(p, buffers->color64[0], x, y, *tip.mask, 0, 0, tip.width,
                                      tip.height);
        if (tip.colour)
            (void)blendImage32ToTile64(p, buffers->color64[0], x, y, *tip.colour, 0, 0,
                                       tip.width, tip.height);
        break;
    }
    case kTarget8: {
        CImageTile8* target = engine.target().target8;
        if (!target)
            return;
        TBlendParam8 p;
        p.op = engine.eraseMode() ? kBlendSub : kBlendNormal;
        p.color = value;
        p.opacity = uint8_t(dab_disc::opacity8(dab.opacity));
        applyStrokeTexture8(p, *brush, dab.brushStroke, engine);
        if (tip.mask)
            (void)blendImage8ToTile8(p, *target, tip.x, tip.y, *tip.mask, 0, 0, tip.width,
                                     tip.height);
        if (tip.colour)
            (void)blendImage32ToTile8(p, *target, tip.x, tip.y, *tip.colour, 0, 0, tip.width,
                                      tip.height);
        break;
    }
    default:
        break;
    }
}

namespace {

// A 1-bit layer takes the tip as it is: dark paint sets the bits the mask
// covers and light paint (or erasing) clears them; a colour tip sets and
// clears by its own pixels. No jitter, no texture.
void stampTipInto1Bit(CStrokeEngine& engine, const TStrokeDab& dab, const TTipPlacement& tip,
                      uint32_t foreground)
{
    CImageTile1* target = engine.target().target1;
    if (!target)
        return;
    const bool erase = engine.eraseMode() != 0;
    TBlendParam8 p;
    p.opacity = uint8_t(dab_disc::opacity8(dab.opacity));
    if (tip.mask) {
        // Foregrounds with luma 0 to 127 count as dark. Erasing clears bits whatever the colour.
        p.op = !erase && luma32(foreground) < 128 ? kBlendOr : kBlendSub;
        (void)blendImage8ToTile1PerTile(p, *target, tip.x, tip.y, *tip.mask, 0, 0, tip.width,
                                        tip.height);
    }
    if (tip.colour) {
        p.op = erase ? kBlendSub : kBlendNormal;
        (void)blendImage32ToTile1PerTile(p, *target, tip.x, tip.y, *tip.colour, 0, 0, tip.width,
                                         tip.height);
    }
}

} // namespace

// Chooses the dab's paint colour, jitters it and hands it on in the form the target needs. The
// 1-bit path leaves before the jitter and so takes no random numbers.
void stampTintedTip(CStrokeEngine& engine, const TStrokeDab& dab, const TTipPlacement& tip,
                    int colourJitter, int hueJitter)
{
    static const TDabColor kDefaultColours;
    const TDabColor& colours = dab.colors ? *dab.colors : kDefaultColours;
    const int mode = engine.targetMode();
    if (mode == kTarget1) {
        stampTipInto1Bit(engine, dab, tip, colours.foreground);
        return;
    }
    if (mode != kTarget32 && mode != kTarget8)
        return;
    uint32_t c = colours.foreground;
    jitterColorTowards(c, colours.background, colourJitter);
    // The hue moves after the mix towards the background, so it acts on the mixed colour. The
    // 8-bit path skips this and draws no random number for it.
    if (mode == kTarget32 && hueJitter > 0)
        jitterHue(c, hueJitter);
    // The 8-bit value is the inverse of the luma: black paint gives 255 and white gives 0.
    stampTipInColour(engine, dab, tip, color32To64(c), uint8_t(255 - luma32(c)));
}

bool placeClippedTip(CStrokeEngine& engine, TStrokeDab& dab, uint8_t mask, TTipPlacement& tip)
{
    const CBrushInfo* brush = dab.stroke ? dab.stroke->brush() : nullptr;
    if (!brush)
        return false;
    const uint8_t antialias = dab.colors ? dab.colors->antiAlias : 1;
    // Antialiasing also decides whether the reduced tip levels may be used; without it the tip is
    // scaled straight from the full image.
    if (!placeTipImage(*brush, 0, dab, engine, mask, tip, 0, antialias))
        return false;
    // The tip's box, corners included, can reach past the dab's disc, so it joins the dab's
    // rectangle. The whole box is added, even where the selection then clips the tip.
    dab.rect.unite(TRect(tip.x, tip.y, tip.width, tip.height));
    clipTipToSelection(engine, tip);
    return true;
}

namespace {

// Both image-tip kinds: one placed, clipped and tinted tip per dab.
void renderImageTip(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew, int tintSlot,
                    int colourJitterSlot, int hueJitterSlot)
{
    const CBrushInfo* brush = dab.stroke ? dab.stroke->brush() : nullptr;
    if (!brush)
        return;
    const int mode = engine.targetMode();
    if (mode != kTarget8 && mode != kTarget32 && mode != kTarget1)
        return;
    TTipPlacement tip;
    // A tint option above 0 asks for the tip's mask, which is painted in the foreground colour;
    // otherwise the tip's colour image is placed.
    if (!placeClippedTip(engine, dab, option(*brush, tintSlot) > 0 ? 1 : 0, tip))
        return;
    stampTintedTip(engine, dab, tip, option(*brush, colourJitterSlot),
                   option(*brush, hueJitterSlot));
    // Reached only once a tip has been placed; the earlier returns leave the caller's flag as it
    // was.
    drew = 1;
}

} // namespace

void renderDabBitmap(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    // Slots 1 to 3 hold the angle settings that prepareImageDab reads for bitmap brushes, so tint,
    // colour jitter and hue jitter follow at 4 to 6.
    renderImageTip(engine, dab, drew, 4, 5, 6);
}

void renderDabScatter(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    // Scatter brushes use slots 1 to 5 for particle size and angle, which moves the same three
    // settings to 6 to 8.
    renderImageTip(engine, dab, drew, 6, 7, 8);
}

} // namespace vemo
