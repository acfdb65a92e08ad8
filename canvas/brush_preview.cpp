#include "canvas/brush_preview.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "core/numeric.h"
#include "core/random.h"
#include "core/ui_utils.h"
#include "draw/circle_fill.h"
#include "draw/lines.h"
#include "image/dirty_grid.h"
#include "image/image32.h"
#include "image/region_blend.h"
#include "image/tile_image.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

constexpr int kPreviewSamples = 65;

CPenStroke previewStroke(CBrushInfo& brush, int w, int h)
{
    CPenStroke stroke;
    stroke.setBrush(&brush);
    const double amplitude = std::min(w, h) * 0.25;
    for (int i = 0; i < kPreviewSamples; ++i) {
        const double t = double(i) / (kPreviewSamples - 1);
        TPenSample sample;
        sample.set(w * (0.05 + 0.9 * t), h * 0.5 + amplitude * std::sin(2.0 * kPi * t),
                   1.0 - std::fabs(2.0 * t - 1.0), 1.0, 0);
        stroke.addSample(sample);
    }
    if (brush.pp.on)
        stroke.applyPressureProcessing(brush.pp);
    return stroke;
}

// The edge pens keep black on white whatever the theme.
bool isEdgePen(const CBrushInfo& brush)
{
    return brush.kind() == 5 || brush.kind() == 6;
}

void strokeOnGrid(CBrushInfo& brush, CImageTile32& grid)
{
    const int w = grid.width;
    const int h = grid.height;
    CImageTile32 backup = grid;
    CStrokeBuffers buffers;
    if (!buffers.resize(w, h))
        return;
    CStrokeEngine engine;
    engine.setStrokeRasteriser(&rasteriseStroke);
    engine.setKind(brush.kind());
    engine.setCanvasInfo(w, h, 150, 0.0, 1.0);
    engine.setTarget(nullptr, &grid, &backup, nullptr, &buffers);
    engine.setScriptPreview(true);
    TDabColor colours;
    colours.initFromBrush(brush);
    if (isDarkTheme() && !isEdgePen(brush)) {
        colours.foreground = themeTipOutline();
        colours.background = themeTipBackground();
    }
    const CPenStroke stroke = previewStroke(brush, w, h);
    TRect region;
    CDirtyGrid cells(w, h, 128);
    (void)engine.drawWholeStroke(stroke, colours, region, cells);
    // A script ends its preview stroke as it ends a pen stroke.
    if (brush.isScript() && stroke.count() > 0) {
        const TPenSample& end = stroke.sample(stroke.count() - 1);
        (void)engine.runScriptLast(stroke, colours, end.x, end.y, end.pressure);
    }
}

void disc(CImage32& box, double radius, uint32_t colour)
{
    const int m = std::max(box.width, box.height);
    if (radius > m) {
        box.fill(colour);
        return;
    }
    TDabPaint32 paint;
    paint.value = colour;
    paint.opacity = 255;
    paint.antialias = 1;
    (void)fillCircleAAImage32(paint, box, TDabPoint(box.width * 0.5, box.height * 0.5, radius));
}

} // namespace

namespace {

// The stroke of the preview on a grid of the target's size, blended onto
// the target with op after fill has prepared it.
template <class Fill>
void previewOnto(const CBrushInfo& brush, CImage32& target, uint32_t seed, Fill fill, TBlendOp op)
{
    seedRandom(seed);
    CBrushInfo copy = brush;
    copy.curR = std::min(copy.curR, target.height * 0.5);
    CImageTile32 grid;
    if (grid.resize(target.width, target.height))
        strokeOnGrid(copy, grid);
    fill();
    TBlendParam32 param;
    param.op = op;
    param.opacity = 255;
    (void)blendTile32ToImage32At(param, target, 0, 0, grid, nullptr);
}

} // namespace

std::wstring renderBrushPreview(const CBrushInfo& brush, CImage32& target, uint32_t seed)
{
    if (target.width <= 0 || target.height <= 0)
        return {};
    previewOnto(brush, target, seed, [&target] { fillBrushPreviewGround(target); }, kBlendNormalOver);
    return {};
}

void fillBrushPreviewGround(CImage32& target)
{
    if (target.width > 0 && target.height > 0)
        (void)target.fillChecker(themePanelBackground(), themePanelLine(), 2 * scaleUiStep(8));
}

std::wstring renderBrushListIcon(const CBrushInfo& brush, CImage32& target, uint32_t seed)
{
    if (target.width <= 0 || target.height <= 0)
        return {};
    previewOnto(brush, target, seed, [&target] { target.fill(0); }, kBlendAddOver);
    return {};
}

void drawBrushSizeBox(CImage32& box, double outer, double inner)
{
    box.fill(themePreviewBackground());
    disc(box, outer, themePreviewGrid());
    disc(box, inner, themePreviewStroke());
    const int right = std::max(1, box.width - 1);
    const int bottom = std::max(1, box.height - 1);
    const int lastSide = std::max(0, box.height - 2);
    constexpr uint32_t kFrame = 0xFF000000u;
    constexpr int kFrameOpacity = 96;
    (void)drawLine(box, 0, 0, right, 0, kFrame, kFrameOpacity);
    (void)drawLine(box, 0, bottom, right, bottom, kFrame, kFrameOpacity);
    (void)drawLine(box, 0, 1, 0, lastSide, kFrame, kFrameOpacity);
    (void)drawLine(box, right, 1, right, lastSide, kFrame, kFrameOpacity);
}

} // namespace vemo
