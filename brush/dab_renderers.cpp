// The dab callback of a kind (its row's) and the services the callbacks share.
#include "brush/dab_renderers.h"

#include "brush/brush_info.h"
#include "brush/brush_kinds.h"
#include "brush/brush_script.h"
#include "brush/dab_renderer.h"
#include "brush/dab_renderers_ribbon.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"

namespace vemo {

namespace {

// Every program that has a stroke engine asks dabRendererForKind for its
// callbacks, so the rasterisers the callbacks feed are registered from here
// too, before main runs.
const bool g_rasteriserRegistered = (registerStrokeRasteriser(), registerUnifiedCompositor(), true);

// Out-of-range indices fall on the nearest stroke, so -1 reads stroke 0 and the array is never
// left.
int clampStroke(int i)
{
    return i < 0 ? 0 : (i >= CBrushUnified::kStrokeCount ? CBrushUnified::kStrokeCount - 1 : i);
}

// One body for the dab mask and the four blend parameters, which name their texture fields alike.
// textureEffect8 depends on the inputs last given to the stroke, so setDabInput has to come
// before; the image, mode, strength and offsets then all come from the same clamped index.
template <class Param>
void applyTexture(Param& param, const CBrushInfo& brush, int brushStroke,
                  const CStrokeEngine& engine)
{
    const int i = clampStroke(brushStroke);
    const CBrushStroke& s = brush.unified.stroke[i];
    const int strength = s.textureEffect8();
    param.texture = s.textureImage();
    param.textureMode = s.textureOp();
    param.textureStrength = strength < 0 ? 0 : (strength > 255 ? 255 : strength);
    param.textureOffsetX = engine.textureOffsetX(i);
    param.textureOffsetY = engine.textureOffsetY(i);
}

} // namespace

// The kind's row supplies the callback; the registration constant is only named here, its value
// decides nothing.
TDabRenderer dabRendererForKind(int kind)
{
    (void)g_rasteriserRegistered;
    return brushKindRow(kind).renderer;
}

void initDabMask(TDabMask& mask, const CBrushInfo& brush, int brushStroke,
                 const CImageTile8* selection, int offsetX, int offsetY,
                 const CStrokeEngine& engine)
{
    // The reset comes first so that a reused mask keeps nothing of its last dab in fields not set
    // below.
    mask = TDabMask();
    mask.mask = selection;
    mask.offsetX = offsetX;
    mask.offsetY = offsetY;
    applyTexture(mask, brush, brushStroke, engine);
}

// The template is private to this file, so callers elsewhere reach it through one plain function
// per parameter width.
void applyStrokeTexture64(TBlendParam64& param, const CBrushInfo& brush, int brushStroke,
                          const CStrokeEngine& engine)
{
    applyTexture(param, brush, brushStroke, engine);
}

void applyStrokeTexture32(TBlendParam32& param, const CBrushInfo& brush, int brushStroke,
                          const CStrokeEngine& engine)
{
    applyTexture(param, brush, brushStroke, engine);
}

void applyStrokeTexture16(TBlendParam16& param, const CBrushInfo& brush, int brushStroke,
                          const CStrokeEngine& engine)
{
    applyTexture(param, brush, brushStroke, engine);
}

void applyStrokeTexture8(TBlendParam8& param, const CBrushInfo& brush, int brushStroke,
                         const CStrokeEngine& engine)
{
    applyTexture(param, brush, brushStroke, engine);
}

// dab and grid have to share one pixel space: the layer position for a target grid, the document
// position for the stroke buffers.
bool dabRect8(const TDabPoint& dab, const CImageTile8& grid, TRect& rect)
{
    return dabTileBounds(dab, grid, rect);
}

bool dabRect16(const TDabPoint& dab, const CImageTile16& grid, TRect& rect)
{
    return dabTileBounds(dab, grid, rect);
}

bool dabRect64(const TDabPoint& dab, const CImageTile64& grid, TRect& rect)
{
    return dabTileBounds(dab, grid, rect);
}

} // namespace vemo
