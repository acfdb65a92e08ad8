// The kind table of the dab callbacks and the services the callbacks share.
#include "brush/dab_renderers.h"

#include "brush/brush_info.h"
#include "brush/brush_script.h"
#include "brush/dab_renderer.h"
#include "brush/dab_renderers_ribbon.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"

namespace vemo {

namespace {

// The table is what pulls the callbacks into every program that has a
// stroke engine, so the rasterisers the callbacks feed are registered from
// here too, before main runs.
const bool g_rasteriserRegistered = (registerStrokeRasteriser(), registerUnifiedCompositor(), true);

int clampStroke(int i)
{
    return i < 0 ? 0 : (i >= CBrushUnified::kStrokeCount ? CBrushUnified::kStrokeCount - 1 : i);
}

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

TDabRenderer dabRendererForKind(int kind)
{
    (void)g_rasteriserRegistered;
    switch (kind) {
    case kBrushKindPen:
        return &renderDabPen;
    case kBrushKindAirbrush:
        return &renderDabAirbrush;
    case kBrushKindEraser:
        return &renderDabEraser;
    case kBrushKindDotPen:
        return &renderDabDot;
    case kBrushKindEdgePercent:
        return &renderDabEdge;
    case kBrushKindEdgePixels:
        return &renderDabEdge2;
    case kBrushKindBlur:
        return &renderDabBlur;
    case kBrushKindRestore:
        return &renderDabRestore;
    case kBrushKindPattern:
        return &renderDabPattern;
    case kBrushKindWatercolor:
        return &renderDabWatercolor;
    case kBrushKindFinger:
        return &renderDabFinger;
    case kBrushKindMix:
        return &renderDabMix;
    case kBrushKindBitmap:
        return &renderDabBitmap;
    case kBrushKindScatter:
        return &renderDabScatter;
    case kBrushKindBitmapWatercolor:
        return &renderDabBitmapWatercolor;
    case kBrushKindScatterWatercolor:
        return &renderDabScatterWatercolor;
    case kBrushKindScatterMix:
        return &renderDabScatterMix;
    case kBrushKindRoller:
        return &renderDabRoller;
    case kBrushKindUnified:
        return &renderDabUnified;
    case kBrushKindScript:
        return &renderDabScript;
    // Liquify has no dab renderer: its dabs are placed and stamp nothing.
    case kBrushKindLiquify:
        return nullptr;
    default:
        return &renderDabPen;
    }
}

void initDabMask(TDabMask& mask, const CBrushInfo& brush, int brushStroke,
                 const CImageTile8* selection, int offsetX, int offsetY,
                 const CStrokeEngine& engine)
{
    mask = TDabMask();
    mask.mask = selection;
    mask.offsetX = offsetX;
    mask.offsetY = offsetY;
    applyTexture(mask, brush, brushStroke, engine);
}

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
