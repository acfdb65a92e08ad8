#include "canvas/brush_preview.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/paint_state.h"
#include "brush/pen_stroke.h"
#include "brush/preview_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "core/numeric.h"
#include "core/random.h"
#include "core/text_convert.h"
#include "core/ui_utils.h"
#include "draw/circle_fill.h"
#include "draw/lines.h"
#include "formats/kvp/brush_documents.h"
#include "formats/kvp/tip_documents.h"
#include "image/dirty_grid.h"
#include "image/image32.h"
#include "image/tile_rows.h"
#include "image/ui_paint.h"
#include "image/region_blend.h"
#include "image/tile_image.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vemo {

namespace {

// The edge pens keep black on white whatever the theme.
bool isEdgePen(const CBrushInfo& brush)
{
    return brush.kind() == 5 || brush.kind() == 6;
}

// A brush that is not unified paints with its first stroke's colour mode:
// transparency erases, a specified colour replaces the foreground.
void setStrokeColourMode(const CBrushInfo& brush, CStrokeEngine& engine, TDabColor& colours)
{
    if (brush.isUnified())
        return;
    const CBrushStroke& first = brush.unified.stroke[0];
    if (first.isTransparent())
        engine.setEraseMode(1);
    else if (first.isColorSpec())
        colours.foreground = first.uStrokeColorSpec;
}

// Draws the stroke; gives the script's error text (empty for every other
// brush) and, when asked, its log lines.
std::string strokeOnGrid(CBrushInfo& brush, CImageTile32& grid, std::vector<std::string>* logLines)
{
    const int w = grid.width;
    const int h = grid.height;
    CImageTile32 backup = grid;
    CStrokeBuffers buffers;
    if (!buffers.resize(w, h))
        return {};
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
    setStrokeColourMode(brush, engine, colours);
    CPenStroke stroke;
    buildPreviewStroke(w, h, brush, stroke);
    TRect region;
    CDirtyGrid cells(w, h, 128);
    (void)engine.drawWholeStroke(stroke, colours, region, cells);
    // A script ends its preview stroke as it ends a pen stroke.
    if (brush.isScript() && stroke.count() > 0) {
        const TPenSample& end = stroke.sample(stroke.count() - 1);
        (void)engine.runScriptLast(stroke, colours, end.x, end.y, end.pressure);
    }
    if (!brush.isScript())
        return {};
    if (logLines && engine.scriptStateCount() > 0)
        *logLines = engine.scriptState(0).logLines;
    return engine.scriptError();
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

// The grid starts as the brush's ground, so that erasing and mixing brushes
// have paint to work.
void groundOnGrid(const CBrushInfo& brush, CImageTile32& grid)
{
    CImage32 ground;
    if (!ground.resize(grid.width, grid.height))
        return;
    ground.fill(0);
    fillPreviewBackground(brush, ground);
    (void)fromImage(grid, ground);
}

// The stroke of the preview on a grid of the target's size, blended onto
// the target with op after fill has prepared it.
template <class Fill>
std::wstring previewOnto(const CBrushInfo& brush, CImage32& target, uint32_t seed, Fill fill,
                         TBlendOp op, std::vector<std::string>* logLines)
{
    seedRandom(seed);
    CBrushInfo copy = brush;
    copy.curR = std::min(copy.curR, target.height * 0.5);
    CImageTile32 grid;
    std::string error;
    if (grid.resize(target.width, target.height)) {
        groundOnGrid(copy, grid);
        error = strokeOnGrid(copy, grid, logLines);
    }
    fill();
    TBlendParam32 param;
    param.op = op;
    param.opacity = 255;
    (void)blendTile32ToImage32At(param, target, 0, 0, grid, nullptr);
    return utf8ToWString(error);
}

} // namespace

std::wstring renderBrushPreviewStroke(const CBrushInfo& brush, CImage32& target, uint32_t seed,
                                      std::vector<std::string>& logLines)
{
    logLines.clear();
    if (target.width <= 0 || target.height <= 0)
        return {};
    std::wstring error = previewOnto(
        brush, target, seed, [&target] { fillBrushPreviewGround(target); }, kBlendNormalOver,
        &logLines);
    drawPreviewColourBadge(brush, target);
    return error;
}

std::wstring renderBrushPreview(const CBrushInfo& brush, CImage32& target, uint32_t seed)
{
    std::vector<std::string> discarded;
    return renderBrushPreviewStroke(brush, target, seed, discarded);
}

std::wstring renderStrokePreview(const CBrushInfo& brush, CImage32& target, int strokeIndex, uint32_t seed)
{
    if (strokeIndex < 0 || strokeIndex >= CBrushUnified::kStrokeCount)
        return {};
    // The stroke alone, as it paints by itself.
    CBrushInfo alone = brush;
    for (int i = 0; i < CBrushUnified::kStrokeCount; ++i) {
        alone.unified.stroke[i].setMergeMode(0);
        alone.unified.stroke[i].setEnabled(i == strokeIndex);
    }
    alone.alpha = 1.0;
    return renderBrushPreview(alone, target, seed);
}

void drawPreviewColourBadge(const CBrushInfo& brush, CImage32& target)
{
    if (brush.isUnified())
        return;
    const CBrushStroke& first = brush.unified.stroke[0];
    if (!first.isTransparent() && !first.isColorSpec())
        return;
    const double scale = uiScale();
    const int line = scale < 2.0 ? 1 : scale < 4.0 ? 2 : 4;
    const int b = scaleUi(14);
    CImage32 badge;
    if (!badge.resize(b, b))
        return;
    if (first.isTransparent()) {
        // The colour panels' swatch of no colour.
        const int cell = scale < 2.0 ? 8 : scale < 4.0 ? 16 : 32;
        (void)badge.fillChecker(0xFFFFFFFFu, 0xFFE0E0E0u, 2 * cell);
        drawRectOutlineThick(badge, 0, 0, b, b, 0xFF808080u, 255, line);
    } else {
        badge.fill(first.uStrokeColorSpec | 0xFF000000u);
        drawRectOutlineThick(badge, 0, 0, b, b, 0xFF000000u, 128, line);
    }
    TBlendParam32 param;
    param.op = kBlendNormalOver;
    param.opacity = 255;
    const int c = scaleUi(4);
    (void)blendImage32ToImage32(param, target, c, c, badge, 0, 0, b, b);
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
    // The icon's copy reads its tip pictures into caches of its own: the
    // list's brush may point at the caches of the brush in use, which hold
    // another brush's pictures.
    CBrushInfo copy = brush;
    TBrushImageSet images;
    (void)loadBrushTipImagesWithDocuments(images, copy, brushBitmapFolder());
    // Its textures likewise: a borrowed one may be another brush's, or none.
    (void)loadBrushTexturesWithDocuments(copy, images, brushTextureFolder());
    return previewOnto(copy, target, seed, [&target] { target.fill(0); }, kBlendAddOver, nullptr);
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
