// The stroke rasterisers: the last step of every stroke segment. The dab
// callbacks have stamped the segment's dabs into the document's stroke
// buffers, which hold the whole stroke so far; the rasteriser of the
// target's depth rebuilds one region of the target layer from scratch:
// first the region is restored from the backup grid (the layer as it was
// when the stroke began), then the buffers are blended over it with the
// layer's blend mode, the erase mode and the protect-alpha flag. What the
// layer shows therefore depends only on the buffers, not on how often a
// region was rebuilt, and the brush opacity, applied here once, caps the
// whole stroke.
//
// Regions are in target-layer pixels; the buffers are in document pixels,
// so buffer pixel (x, y) lands on layer pixel (x - ox, y - oy) with (ox, oy)
// the engine's layer offset.
//
// When the target and its backup differ in size (or there is no backup),
// the kinds that rebuild from the backup draw nothing for the region:
// blending the whole stroke again onto the current pixels would darken it
// with every segment.
//
// The unified brush, erase-through and liquify steps belong to their own
// compositors, which register here; until one is registered its step draws
// nothing (erase-through then erases the target layer alone).
//
// Threads: the thread that drives the stroke; the parallel blends spread
// tile rows over the parallel-for and return when they are done. No state
// is kept between calls except the registered hooks and the script draw
// mode, which are process-wide and set at start-up or by the script host.
#pragma once

#include "core/rect.h"
#include "image/tile_image.h"

namespace vemo {

class CBrushInfo;
class CStrokeEngine;
struct TDabColor;

// The rasteriser of the engine's stroke (TStrokeRasteriser): by target mode
// 5, 4, 3, 2, 1 compositeTarget64 .. compositeTarget1; nothing for any other
// mode.
void rasteriseStroke(CStrokeEngine& engine, int targetMode, const CBrushInfo& brush,
                     const TDabColor& colours, const TRect& region);

// Makes rasteriseStroke the rasteriser of engines made from now on. Done
// once at start-up (the dab-renderer table does it when the program loads);
// calling it again changes nothing.
void registerStrokeRasteriser();

// One entry per target depth. Kind 19 goes to the unified compositor, kind
// 20 to the liquify step (8- and 1-bit targets: kind 19 draws nothing);
// every other kind is rebuilt here. Kinds outside 0..20 draw as the pen, as
// the dab-renderer table stamps them.
void compositeTarget64(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                       const TRect& region);
void compositeTarget32(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                       const TRect& region);
void compositeTarget16(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                       const TRect& region);
void compositeTarget8(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region);
void compositeTarget1(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region);

// The per-depth rebuilds behind the entries above, for the kinds other than
// 19 and 20.
void compositeLayer64(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region);
void compositeLayer16(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region);
void compositeLayer1(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                     const TRect& region);

// The blur kind's Gaussian sigma for a radius and option 0 (0..100), and the
// margin of backup pixels around the region that feeds it.
double strokeBlurSigma(double radius, int amount, int& margin);

// ---- Steps built by other compositors

// Unified compositing of a kind-19 stroke into a 16-, 32- or 64-bit target
// (depth 3, 4 or 5); region in target-layer pixels.
using TUnifiedCompositor = void (*)(CStrokeEngine& engine, const CBrushInfo& brush,
                                    const TDabColor& colours, const TRect& region, int depth);
// Erasing the stroke from every eligible layer of the document; region in
// document (buffer) pixels, coverage the 16-bit erase coverage.
using TEraseThroughStep = void (*)(CStrokeEngine& engine, const CBrushInfo& brush,
                                   const TRect& bufferRegion, const CImageTile16& coverage);
// The liquify update of the document over the region (target-layer pixels).
using TLiquifyStep = void (*)(CStrokeEngine& engine, const CBrushInfo& brush, const TRect& region);
// The sampling of the liquify warp (0 nearest, 1 bilinear, 2 bicubic): a
// new liquify brush's bilinear, since the brush record keeps no setting.
constexpr int kLiquifyWarpSampling = 1;

// Null clears a hook.
void setUnifiedCompositor(TUnifiedCompositor compositor);
void setEraseThroughStep(TEraseThroughStep step);
void setLiquifyStep(TLiquifyStep step);
TUnifiedCompositor unifiedCompositor();
TEraseThroughStep eraseThroughStep();
TLiquifyStep liquifyStep();

} // namespace vemo
