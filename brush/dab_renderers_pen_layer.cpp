// The stored dabs of a pen layer drawn one 128-pixel cell at a time: every
// stroke becomes the maximum of its dabs' coverage in coverage16[0], laid in
// its own colour over the layer's 32-bit render grid (or erased out of it,
// for a stroke that erased), stroke after stroke.
#include "brush/dab_renderers.h"

#include "blend/blend_op.h"
#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "core/numeric.h"
#include "draw/circle_fill.h"
#include "image/dirty_grid.h"
#include "image/region_blend.h"

#include <cmath>

namespace vemo {

namespace {

int floorToInt(double v) { return saturateTrunc(std::floor(v)); }

bool cellIndex(const TRect& cell, int& col, int& row)
{
    if (cell.x < 0 || cell.y < 0)
        return false;
    col = cell.x >> 7;
    row = cell.y >> 7;
    return true;
}

const CBrushInfo* brushOf(const TStrokeDab& dab)
{
    return dab.stroke ? dab.stroke->brushConst() : nullptr;
}

} // namespace

void unionTileRects(const std::vector<TStrokeDab>& dabs, CDirtyGrid& grid, TRect& rect)
{
    grid.clear();
    rect.clear();
    for (const TStrokeDab& dab : dabs) {
        TRect s(floorToInt(dab.x), floorToInt(dab.y), 1, 1);
        const int grow = saturateTrunc(dab.radius) + 2;
        s.inflate(grow, grow);
        grid.markRect(s);
        rect.unite(s);
    }
}

void clearTileOfGrid(CStrokeEngine& engine, const TRect& cell)
{
    CImageTile32* target = engine.target().target32;
    int col = 0, row = 0;
    if (!target || !cellIndex(cell, col, row))
        return;
    target->releaseTile(col, row); // nothing outside the grid
}

void penLayerDabRect(TRect& rect, const CStrokeEngine& /*engine*/, const TStrokeDab& dab,
                     int /*brushStroke*/)
{
    // A unified stroke that scatters would take its placed tip's rectangle;
    // tips are not placed yet, so every dab takes its disc's square.
    const int b = saturateTrunc(std::ceil(2.0 * dab.radius));
    const int c = -b / 2;
    rect = TRect(floorToInt(dab.x) + c, floorToInt(dab.y) + c, b, b);
    rect.inflate(2, 2);
}

void drawPenLayerDab16(CStrokeEngine& engine, const TStrokeDab& dab, const TRect& cell)
{
    CStrokeBuffers* buffers = engine.buffers();
    const CBrushInfo* brush = brushOf(dab);
    int col = 0, row = 0;
    if (!buffers || !brush || !cellIndex(cell, col, row))
        return;
    CImage16* tile = buffers->coverage16[0].getOrCreateTileChecked(col, row);
    if (!tile)
        return;
    const bool scatter = brush->unified.stroke[0].scatterEnabled();
    const double radius = scatter ? dab.diameter * 0.5 : dab.radius;
    double opacity = std::floor(dab.opacity * 65535.0);
    if (scatter)
        opacity *= 1.0 - dab.random[2];
    opacity = !(opacity > 0.0) ? 0.0 : (opacity > 65535.0 ? 65535.0 : opacity);
    TDabPaint16 p;
    p.value = 65535;
    p.opacity = uint16_t(opacity);
    p.antialias = dab.colors && !dab.colors->antiAlias ? 0 : 1;
    p.subdivisions = dab.subSamples;
    p.stepX = dab.subX;
    p.stepY = dab.subY;
    p.maxMode = 1;
    const TDabPoint circle(dab.x + engine.layerOffsetX() - cell.x,
                           dab.y + engine.layerOffsetY() - cell.y, radius);
    (void)fillCircleAAImage16(p, *tile, circle);
}

void compositePenLayerTile32(CStrokeEngine& engine, const TStrokeDab& first, const TRect& cell)
{
    CStrokeBuffers* buffers = engine.buffers();
    CImageTile32* target = engine.target().target32;
    int col = 0, row = 0;
    if (!buffers || !target || !cellIndex(cell, col, row))
        return;
    CImageTile16& coverage = buffers->coverage16[0];
    const CImage16* source = coverage.tile(col, row);
    if (!source)
        return;
    CImage32* tile = target->getOrCreateTileChecked(col, row);
    if (!tile)
        return;
    static const TDabColor kDefaultColours;
    const TDabColor& colours = first.colors ? *first.colors : kDefaultColours;
    TBlendParam32 p;
    p.op = kBlendNormalOver;
    p.color = colours.foreground;
    // A stroke that erased when it was painted erases when it is drawn
    // again, through its coverage as the painting did: the eraser kind in
    // proportion to what is there, any other kind in erase mode outright.
    const CBrushInfo* brush = brushOf(first);
    const bool eraserKind = brush && brush->isErase();
    if (eraserKind)
        p.op = kBlendEraseProportional;
    else if (colours.erase)
        p.op = kBlendErase;
    (void)blendImage16ToImage32(p, *tile, 0, 0, *source, 0, 0, 128, 128);
    coverage.releaseTile(col, row);
}

} // namespace vemo
