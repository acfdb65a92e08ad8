/*
 * Prepares the parts of a brush preview: a ground that makes erasing or mixing visible, a
 * synthetic wave-shaped stroke, and a cell showing a single tip. The two predicates pick the
 * ground, with erasing tested before mixing. buildPreviewStroke alters the brush's current radius
 * and leaves the stroke pointing at that brush, so the brush must stay alive while the stroke uses
 * it.
 */
#include "brush/preview_stroke.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "brush/brush_info.h"
#include "brush/brush_kinds.h"
#include "brush/pen_stroke.h"
#include "brush/tip_image_cache.h"
#include "core/numeric.h"
#include "core/ui_utils.h"
#include "draw/bezier_path.h"
#include "draw/circle_fill.h"
#include "draw/polygon_fill.h"
#include "image/image32.h"
#include "image/region_blend.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

constexpr int kPreviewSteps = 64; // 65 samples
constexpr uint32_t kEraserGround = 0xFFB0B0B0u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kMixDark = 0xFF404040u;
constexpr uint32_t kLiquifyLight = 0xFFA0A0A0u;
constexpr uint32_t kStripeGrey = 0xFF808080u;

bool strokeMixes(const CBrushStroke& s)
{
    return s.mixMode() == CBrushStroke::kMixWatercolor || s.mixMode() == CBrushStroke::kMixSmudge;
}

void paintBitmapTip(const CBrushStroke& s, CImage32& cell, int tip, uint32_t colour)
{
    const TTipImageCache* cache = s.tipImageCache();
    const TTipImage* entry = cache ? cache->slot(tip) : nullptr;
    if (!entry)
        return;
    // The picture itself is never drawn: the first halving that fits.
    int w = entry->mask.width;
    int h = entry->mask.height;
    // A 100 x 60 mask in a 30 x 30 cell skips 50 x 30 and uses level 2, 25 x 15. When no level
    // fits, the cell is left untouched.
    for (int k = 1; k <= TTipImage::kLevelCount; ++k) {
        w /= 2;
        h /= 2;
        if (w > cell.width || h > cell.height)
            continue;
        const CImage8* level = entry->maskLevel(k);
        if (!level)
            return;
        TBlendParam32 param;
        param.op = kBlendNormal;
        param.color = colour;
        param.opacity = 255;
        (void)blendImage8ToImage32(param, cell, cell.width / 2 - level->width / 2, cell.height / 2 - level->height / 2,
                                   *level, 0, 0, level->width, level->height);
        return;
    }
}

void paintPathTip(const CBrushTip& tip, CImage32& cell, double r, uint32_t colour)
{
    // A shape read from a file is built only when first stamped.
    CPathShape shape = tip.path;
    // The brush is const here, so building happens on the local shape.
    if (!shape.isBuilt())
        shape.rebuild();
    TBezierPath outline = shape.outline();
    // One unit of the outline becomes 2r pixels, the tip's full diameter.
    outline.scale(2.0 * r, 2.0 * r);
    outline.translate(cell.width * 0.5, cell.height * 0.5);
    TPointLists lists;
    outline.flattenSubpaths(lists);
    TPolygonFill fill;
    fill.setQuality(1);
    if (shape.rule() == CPathShape::kNonZero)
        fill.setNonZero();
    (void)fillPolygonsImage32(&fill, cell, lists, colour, 255);
}

} // namespace

bool isPreviewEraser(const CBrushInfo& brush)
{
    // The kind's table row decides first. Failing that, a unified brush answers for itself, and
    // other kinds are judged by their first stroke.
    if (brushKindRow(brush.kind()).preview == kPreviewEraser)
        return true;
    if (brush.isUnified())
        return brush.unified.isEraser();
    return brush.unified.stroke[0].isTransparent();
}

bool isPreviewMixing(const CBrushInfo& brush)
{
    const TKindPreview preview = brushKindRow(brush.kind()).preview;
    return preview == kPreviewMixing || preview == kPreviewLiquify;
}

void fillPreviewStripes(CImage32& image)
{
    // Bit 1 of x switches every two columns: 0 and 1 are grey, 2 and 3 white, then it repeats.
    for (int x = 0; x < image.width; ++x)
        (void)image.fillRect(x, 0, 1, image.height, (x & 2) ? kWhite : kStripeGrey);
}

void fillPreviewBackground(const CBrushInfo& brush, CImage32& image)
{
    if (image.width <= 0 || image.height <= 0)
        return;
    // A brush that matches none of the branches leaves the image as it was, so the caller's own
    // ground shows.
    if (isPreviewEraser(brush)) {
        image.fill(kEraserGround);
    } else if (isPreviewMixing(brush)) {
        // fillChecker takes the period: two squares.
        const int s = scaleUiStep(4);
        // If the scaled step s is 4, liquify gets a period of 64 pixels and other mixing brushes
        // 8.
        if (brushKindRow(brush.kind()).preview == kPreviewLiquify)
            (void)image.fillChecker(kWhite, kLiquifyLight, 2 * 8 * s);
        else
            (void)image.fillChecker(kWhite, kMixDark, 2 * s);
    } else if (brush.isUnified() && brush.unified.isDestLayer() && strokeMixes(brush.unified.stroke[0])) {
        fillPreviewStripes(image);
    }
}

void buildPreviewStroke(int w, int h, CBrushInfo& brush, CPenStroke& stroke)
{
    // Caps the radius at half the preview's height. The change is made in the caller's brush and
    // is not undone here.
    brush.setCurrentRadius(std::min(brush.curR, h * 0.5));
    stroke.setBrush(&brush);
    // The divisions are integer ones: a 200 x 50 preview gives an amplitude of 12.
    const double amplitude = std::min(w / 4, h / 4);
    for (int k = 0; k <= kPreviewSteps; ++k) {
        const double t = double(k) / kPreviewSteps;
        TPenSample sample;
        // Leaves a margin of 5% at each side: a width of 200 runs from 10 to 190, while y goes
        // through one full sine period.
        sample.x = w * (0.9 * t + 0.05);
        sample.y = h / 2 - std::sin(2.0 * kPi * t) * amplitude;
        // Pressure rises from 0 to 1 at the middle sample and falls back to about 0; k = 16 gives
        // about 0.71. The literal 32 is half of kPreviewSteps, so the two must change together.
        sample.pressure = k == 0 ? 0.0 : std::sin((1.0 - std::fabs(k - 32) / 32.0) * kPi * 0.5);
        sample.extra = t;
        // Samples are appended through the stroke's own smoothing, after whatever it already
        // holds.
        stroke.addSample(sample);
    }
    // Has to follow the loop, because fades and pools are placed by the finished length.
    if (brush.pp.on)
        stroke.applyPressureProcessing(brush.pp);
}

void paintTipCell(const CBrushInfo& brush, CImage32& cell, int stroke, int tip, uint32_t colour)
{
    if (stroke < 0 || stroke >= CBrushUnified::kStrokeCount || cell.width <= 0 || cell.height <= 0)
        return;
    const CBrushStroke& s = brush.unified.stroke[stroke];
    if (tip < 0 || tip >= s.tipCount())
        return;
    const CBrushTip& t = s.tips[size_t(tip)];
    // A full size of 60 in a cell 40 wide gives r = 20, and the circle is then drawn with radius
    // 16 to keep a margin. Bitmap tips ignore r and are sized by their halvings.
    const double r = std::min(brush.fullSize(stroke), double(cell.width)) * 0.5;
    if (t.isCircle()) {
        TDabPaint32 paint;
        paint.value = colour;
        paint.opacity = 255;
        paint.antialias = 1;
        (void)fillCircleAAImage32(paint, cell, TDabPoint(cell.width * 0.5, cell.height * 0.5, 0.8 * r));
    } else if (t.isBitmap()) {
        paintBitmapTip(s, cell, tip, colour);
    } else if (t.isPath()) {
        paintPathTip(t, cell, r, colour);
    }
}

} // namespace vemo
