// The dab callbacks of the disc kinds (pen, airbrush, eraser, dot pen, the
// two edge pens, blur, the restore brush and the pattern brush), the
// services every callback shares (the render context of a brush stroke's
// selection and texture, the dab rectangles of the tile rasterisers) and
// the tile-by-tile drawing of stored pen-layer dabs.
//
// A callback stamps one dab into the engine's stroke buffers (document
// pixels, centre at the dab's layer position plus the layer offset) or, for
// a few kinds on 1- and 8-bit layers, straight into the target (layer
// pixels); it grows the dab's rectangle (layer pixels) over what it may
// have touched and sets drew to 1 when its target mode is one it handles,
// also when the rasteriser then finds nothing to draw. The callbacks keep no
// state between dabs and run on the stroke's thread.
//
// Also the colour-mixing kinds (watercolour, finger, mix, the image-tip
// watercolours and scatter mix) and the corner pick-up they feed their
// carried paint with.
//
// Also the image-tip kinds (bitmap, scatter) and the jitter, placement and
// stamping of tip images that every image-tip kind shares.
//
// The kinds' rows (brush/brush_kinds.cpp) give 0 to 9, 11 to 17, 20 and
// every value outside 0..20 these callbacks, and 18 and 19 to the ribbon
// kinds (brush/dab_renderers_ribbon.h), 10 to the script dab
// (brush/brush_script.h).
#pragma once

#include "blend/blend_param.h"
#include "core/rect.h"
#include "draw/dab_geometry.h"
#include "draw/dab_paint.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CBrushInfo;
class CBrushStroke;
class CDirtyGrid;
class CStrokeEngine;
struct TMixAccumulator;
struct TStrokeDab;

// ---- The disc kinds (TDabRenderer)

// Kind 0: a hard disc of the pressure opacity, raise-only, into coverage16[0]
// on 16- and 64-bit targets and into coverage8 on the others.
void renderDabPen(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kind 1: soft accumulating dabs into coverage16[0]; on 1-bit targets soft
// dabs straight into the target.
void renderDabAirbrush(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kind 3: erase coverage into coverage16[0].
void renderDabEraser(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kind 4: a square of the brush's dot size in whole pixels, placed to 1/17
// pixel, into coverage8 (1-, 8- and 32-bit targets).
void renderDabDot(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kinds 5 and 6: the full disc into edge outer and the disc shrunk by the
// edge width (percent of the radius, or pixels) into edge inner.
void renderDabEdge(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
void renderDabEdge2(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kind 7: soft weight dabs into coverage8 (8- and 32-bit targets).
void renderDabBlur(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kind 16: on 32-bit targets coverage through which the rasteriser copies
// displaced pixels; on 8- and 1-bit targets the displaced pixels straight
// into the target.
void renderDabRestore(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kind 17: coverage through which the rasteriser fills the pattern (1-, 8-
// and 32-bit targets).
void renderDabPattern(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);

// Kind 20: no pixels; the displacement field of the stroke buffers
// (displacement64, document pixels) under the dab moves by the brush's
// liquify mode and strength, read from a snapshot of the field taken before
// the dab. Any target mode.
void renderDabLiquify(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);

// ---- The colour-mixing kinds (TDabRenderer). They work on color64[0] on
// 32- and 64-bit targets, on coverage16[0] as a value buffer or straight on
// the layer on 8-bit targets, and draw nothing on other depths.

// Kind 2: the paint the dab's copy carries (its accumulator picks up from
// the four corners of the square of half-side r / the size boost and
// refills from the paint colour), stamped at the dab opacity; on 8-bit
// targets straight into the target.
void renderDabWatercolor(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kind 8, 32-bit targets: each covered pixel mixed, by its coverage (at
// most 250/255), towards the pixel at the same offset from the previous
// dab's centre as it was before this dab.
void renderDabFinger(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kind 9: the mean colour inside the circle of radius r / the size boost
// stamped back with the mixing composite; nothing over transparent canvas.
void renderDabMix(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);

// Kinds 12 (bitmap watercolour) and 14 (scatter watercolour): the mask of
// the placed tip (one per dab, or one per sprayed particle) stamped in the
// paint the dab's copy carries, after that paint has picked up from the
// four corners as kind 2's does; 32- and 8-bit targets only.
void renderDabBitmapWatercolor(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
void renderDabScatterWatercolor(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kind 15: each sprayed particle's mask stamped with the mixing op in the
// mean colour found under it (over transparent canvas nothing, on 32-bit
// targets); 32- and 8-bit targets only.
void renderDabScatterMix(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);

// Feed the accumulator the four corner colours of the square of half-side
// a around the dab (layer pixels): the target's pixel with the colour
// buffer's pixel blended over it, as the layer will show it (8-bit: the
// target value in the red byte). A corner outside the grid reads 0.
void pickCornerColors64(CStrokeEngine& engine, const TStrokeDab& dab, TMixAccumulator& acc,
                        double a, double pickup, double refill, double depletion);
void pickCornerColors32(CStrokeEngine& engine, const TStrokeDab& dab, TMixAccumulator& acc,
                        double a, double pickup, double refill, double depletion);
void pickCornerValues8(CStrokeEngine& engine, const TStrokeDab& dab, TMixAccumulator& acc,
                       double a, double pickup, double refill, double depletion);

// ---- The image-tip kinds (TDabRenderer). Their tips come from the tip
// image cache of brush stroke 0; 32-bit targets take the tinted tip into
// color64[0], 8- and 1-bit targets straight into the layer, other depths
// nothing.

// Kind 11: one tip image per dab, scaled to the dab's diameter and turned by
// its angle.
void renderDabBitmap(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kind 13: the same for each of the smaller, turned and displaced particles
// that dab placement sprays per dab.
void renderDabScatter(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);

// One tip image placed for a dab: exactly one of the two images is made
// (both freed with the record). x, y: layer position of the image's
// top-left pixel; offsetX, offsetY: where the document origin falls in the
// image's coordinates.
struct TTipPlacement {
    CImage8* mask = nullptr;
    CImage32* colour = nullptr;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int offsetX = 0;
    int offsetY = 0;

    TTipPlacement() = default;
    TTipPlacement(const TTipPlacement&) = delete;
    TTipPlacement& operator=(const TTipPlacement&) = delete;
    ~TTipPlacement() { release(); }
    void release() { deleteImagePair(mask, colour); }
};

// 2r x size% / 100, shrunk by up to random% at random.
double scatterParticleDiameter(double radius, int sizePercent, int randomPercent);
// angle = (follow ? angle : 0) - (angleOption - 50) / 50 x pi, then turned
// either way by up to randomOption% of pi.
void jitterAngle(uint8_t follow, int angleOption, int randomOption, double& angle);
// The tip a dab of the stroke stamps by its tip-index rule (repeat, pad,
// reflect, random by the tips' weights, or input: the dab's pressure), in
// the stroke's order. The random rule hashes the sequence number with the
// seed, so the same stroke with the same seed repeats its tips.
int tipIndexForDab(int sequence, double pressure, double speed, uint32_t seed,
                   const CBrushStroke& stroke);
// angle = (follow ? angle : 0) - degrees, then turned either way by up to
// randomPercent% of pi.
void tipAngle(uint8_t follow, double degrees, double randomPercent, double& angle);
// The movement angle of the dab (y down), turned by the rotation of brush
// stroke i's tip at the dab's tip index.
void dabTipAngle(const CBrushInfo& brush, const TStrokeDab& dab, double& angle, int brushStroke);
// The bounding box of a w x h image turned by angle, times scale, each side
// up to the next even whole number plus 2.
void tipWorkSize(int w, int h, double scale, double angle, int& width, int& height);
// The tip of brush stroke i at the dab's tip index, scaled to the dab's
// diameter and turned by its angle, its centre on the dab's (sub-pixel)
// centre; mask: the coverage mask, else the colour picture. With
// geometryOnly only the size and position are set; with useLevels the
// pre-halved level nearest above the size is transformed. False when the
// stroke has no tip image.
[[nodiscard]] bool placeTipImage(const CBrushInfo& brush, int brushStroke, const TStrokeDab& dab,
                                 const CStrokeEngine& engine, uint8_t mask, TTipPlacement& out,
                                 uint8_t geometryOnly, uint8_t useLevels);
// The placed image cut to the engine's selection (nothing without one).
void clipTipToSelection(const CStrokeEngine& engine, TTipPlacement& tip);
// The placed tip stamped by the target mode: on 32-bit targets the
// foreground (jittered towards the background and in hue) source-over into
// color64[0]; on 8-bit targets the ink of the jittered foreground straight
// into the layer (subtracted in erase mode); on 1-bit targets the mask sets
// bits for dark paint and clears them for light paint or in erase mode (a
// colour tip sets and clears by its own pixels); other depths nothing.
void stampTintedTip(CStrokeEngine& engine, const TStrokeDab& dab, const TTipPlacement& tip,
                    int colourJitter, int hueJitter);
// The placed tip stamped in one paint: on 32-bit targets colour
// source-over into color64[0] at the dab opacity, on 8-bit targets the ink
// value straight into the layer (subtracted in erase mode), both through
// the dab's brush-stroke texture; other depths nothing.
void stampTipInColour(CStrokeEngine& engine, const TStrokeDab& dab, const TTipPlacement& tip,
                      uint64_t colour, uint8_t value);
// The tip of brush stroke 0 placed for the dab (mask: the coverage mask,
// else the colour picture, at the pre-halved levels when the colours
// anti-alias), the dab's rectangle grown over it and the tip cut to the
// selection. False when the dab has no brush or the stroke no tip image.
[[nodiscard]] bool placeClippedTip(CStrokeEngine& engine, TStrokeDab& dab, uint8_t mask,
                                   TTipPlacement& tip);
// The placed mask in the paint the accumulator carries (its colour on
// 32-bit targets, its value on 8-bit ones), as stampTipInColour.
void stampMixedTip(CStrokeEngine& engine, const TStrokeDab& dab, const TTipPlacement& tip,
                   const TMixAccumulator& acc);
// The placed mask with the mixing op in the mean colour of the circle of
// radius (width + height) / 4 around the tip's centre, read from the colour
// buffer after snapshotting the tip's rectangle: into color64[0] on 32-bit
// targets (nothing when the mean is transparent), into coverage16[0] on
// 8-bit ones; other depths nothing.
void stampAveragedTip(CStrokeEngine& engine, const TStrokeDab& dab, const TTipPlacement& tip);
// A random step of up to percent% from colour towards other, alpha kept.
void jitterColorTowards(uint32_t& colour, uint32_t other, int percent);
// The hue moved at random by up to 1.8 x percent degrees either way.
void jitterHue(uint32_t& colour, int percent);

// ---- Shared services

// The render context of brush stroke i's dabs: the selection (null for
// none) read with the given offset, and the stroke's texture, its op, its
// effect at the stroke's current dab inputs and the engine's texture offset
// of the stroke.
void initDabMask(TDabMask& mask, const CBrushInfo& brush, int brushStroke,
                 const CImageTile8* selection, int offsetX, int offsetY,
                 const CStrokeEngine& engine);

// The same texture written into a blend parameter of each width.
void applyStrokeTexture64(TBlendParam64& param, const CBrushInfo& brush, int brushStroke,
                          const CStrokeEngine& engine);
void applyStrokeTexture32(TBlendParam32& param, const CBrushInfo& brush, int brushStroke,
                          const CStrokeEngine& engine);
void applyStrokeTexture16(TBlendParam16& param, const CBrushInfo& brush, int brushStroke,
                          const CStrokeEngine& engine);
void applyStrokeTexture8(TBlendParam8& param, const CBrushInfo& brush, int brushStroke,
                         const CStrokeEngine& engine);

// The pixels a dab may touch on a grid: floor(x - r), floor(y - r) to
// ceil(x + r), ceil(y + r), clipped to the grid; false when nothing is left
// (or the dab is not finite).
[[nodiscard]] bool dabRect8(const TDabPoint& dab, const CImageTile8& grid, TRect& rect);
[[nodiscard]] bool dabRect16(const TDabPoint& dab, const CImageTile16& grid, TRect& rect);
[[nodiscard]] bool dabRect64(const TDabPoint& dab, const CImageTile64& grid, TRect& rect);

// ---- Pen-layer tiles: a pen layer renders its stored dabs one 128-pixel
// cell at a time, the engine bound to the layer's 32-bit render grid.

// Clears grid and rect, then marks and unites, for every dab, the 1 by 1
// square at its truncated centre grown by trunc(r) + 2.
void unionTileRects(const std::vector<TStrokeDab>& dabs, CDirtyGrid& grid, TRect& rect);
// The tile of the engine's 32-bit target holding the cell's top-left corner
// is released (nothing when the corner lies outside the grid).
void clearTileOfGrid(CStrokeEngine& engine, const TRect& cell);
// The square of side ceil(2r) around the dab's truncated centre, grown by 2.
void penLayerDabRect(TRect& rect, const CStrokeEngine& engine, const TStrokeDab& dab,
                     int brushStroke);
// The dab as an antialiased filled circle into the cell's coverage16[0]
// tile (made when missing), raise-only, at the dab opacity (thinned by the
// dab's third random value when stroke 0 scatters).
void drawPenLayerDab16(CStrokeEngine& engine, const TStrokeDab& dab, const TRect& cell);
// When the cell has a coverage16[0] tile: blended source-over in the
// foreground of the dab's colours into the cell's 32-bit target tile (an
// eraser-kind brush erases in proportion through it instead, and colours in
// erase mode erase through it), then the coverage tile released.
void compositePenLayerTile32(CStrokeEngine& engine, const TStrokeDab& first, const TRect& cell);

} // namespace vemo
