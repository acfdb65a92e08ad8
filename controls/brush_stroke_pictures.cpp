/*
 * Draws a stroke's tips as a scrolled strip of square cells, finds the tip under a pointer
 * position, and draws a texture as a small dark-on-white preview. Strip drawing and hit test share
 * the same cell arithmetic, so they have to be given the same scroll and cell size to agree.
 */
#include "controls/brush_stroke_pictures.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "brush/brush_info.h"
#include "brush/preview_stroke.h"
#include "core/rect.h"
#include "core/ui_utils.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/region_blend.h"
#include "image/ui_paint.h"
#include "transform/resample.h"

namespace vemo {

namespace {

constexpr uint32_t kGround = 0xFF808080u;
constexpr uint32_t kCurrent = 0xFFFF8080u;

// A stroke index out of range counts as having no tips, which leaves the strip grey and makes the
// hit test return -1.
int tipCountOf(const CBrushInfo& brush, int stroke)
{
    return stroke >= 0 && stroke < CBrushUnified::kStrokeCount ? brush.unified.stroke[stroke].tipCount() : 0;
}

} // namespace

void renderTipList(const CBrushInfo& brush, CImage32& image, int stroke, int currentTip, int scroll, int cell)
{
    image.fill(kGround);
    if (cell <= 0)
        return;
    const int n = tipCountOf(brush, stroke);
    const uint32_t outline = themeTipOutline();
    CImage32 tile;
    if (!tile.resize(cell, cell))
        return;
    for (int i = 0; i < n; ++i) {
        const int x = i * cell - scroll;
        // A cell that ends exactly at x = 0 is still drawn, since its frame is one pixel wider
        // than the cell and reaches column 0.
        if (x + cell < 0 || x >= image.width)
            continue;
        // The one tile serves the whole strip, so the fill also wipes the previous tip.
        tile.fill(themeTipBackground());
        paintTipCell(brush, tile, stroke, i, outline);
        (void)image.paste(x, 0, tile);
        drawRectOutline(image, x, 0, i == n - 1 ? cell : cell + 1, cell, outline, 255);
    }
    // Framed after the loop, because the next cell's paste would cover the right edge.
    if (currentTip >= 0 && currentTip < n) {
        const int x = currentTip * cell - scroll;
        drawRectOutline(image, x, 0, cell + 1, cell, kCurrent, 255);
        drawRectOutline(image, x + 1, 1, cell - 1, cell - 2, kCurrent, 255);
    }
}

int tipListHit(const CBrushInfo& brush, int stroke, int x, int scroll, int cell)
{
    if (cell <= 0 || x + scroll < 0)
        return -1;
    // With cell 32 and scroll 40, x = 30 gives 70 / 32 = tip 2.
    const int i = (x + scroll) / cell;
    return i < tipCountOf(brush, stroke) ? i : -1;
}

void renderTexturePreview(const CImage8* texture, CImage32& image, int box)
{
    if (box <= 0 || !image.resize(box, box))
        return;
    image.fill(kGround);
    if (!texture || texture->width <= 0 || texture->height <= 0)
        return;
    const TRect fit = fitAspect(box, box, texture->width, texture->height);
    if (fit.width <= 0 || fit.height <= 0)
        return;
    CImage8 scaled;
    if (!scaled.resize(fit.width, fit.height))
        return;
    scaled.fill(0);
    (void)resampleRegion(scaled, *texture, 0, 0, fit.width, fit.height, kResampleArea, nullptr);
    const int x = box / 2 - fit.width / 2;
    const int y = box / 2 - fit.height / 2;
    (void)image.fillRect(x, y, fit.width, fit.height, 0xFFFFFFFFu);
    // The scaled texture acts as the coverage of black over the white rectangle: 0 stays white,
    // 255 turns black.
    TBlendParam32 param;
    param.op = kBlendNormal;
    param.color = 0xFF000000u;
    param.opacity = 255;
    (void)blendImage8ToImage32(param, image, x, y, scaled, 0, 0, fit.width, fit.height);
}

} // namespace vemo
