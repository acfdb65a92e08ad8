// The ribbon kinds: the roller brush, which lays the tip pictures of stroke 0
// side by side along the path like a paint roller, and the unified brush,
// whose up to three brush strokes each stamp circles, pictures, outlines or a
// ribbon of their own into their own buffers (coverage16[i] or color64[i]),
// which the unified compositor then merges into the layer by the brush's
// destination, order and merge modes.
//
// A ribbon segment is the part of a strip of tips that the pen travelled
// since the previous dab, mapped onto the quadrilateral between the last
// three dab centres; the engine keeps the window of centres and the progress
// (in tips) per brush stroke and symmetry copy, so the pattern runs on
// seamlessly from dab to dab and the first two dabs of a stroke draw nothing.
//
// Threads: the stroke's thread; the texture maps and region blends may spread
// over the parallel-for and return when done.
#pragma once

#include "core/rect.h"
#include "image/image32.h"
#include "image/image8.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CBrushInfo;
class CBrushStroke;
class CPathShape;
class CStrokeEngine;
struct TDabColor;
struct TStrokeDab;
struct TTipImage;

// ---- Ribbon utilities

// The picture of stroke 0's tip cache for a tip index: with option 5 (at
// random) a hash of the index and the seed (of the last index once the
// ribbon has reached it, unless option 4 repeats); otherwise the index,
// held at last once reached unless option 4 repeats. Null without pictures.
const TTipImage* tipImageForDab(int index, int last, const CBrushInfo& brush, int seed);

// Recolours a tip picture for the roller's options: duotone (option 0: black
// becomes the foreground, white the background, alpha kept), then a hue
// shift of option 1 x 3.6 degrees plus up to option 2 % of a random half
// turn drawn from the seeds (grey pixels keep their colour).
void recolorTipImage(int seed, CImage32& image, const TStrokeDab& dab, int seed2);

// Appends (x, y) to the window (dropping the oldest of four); false while it
// holds fewer than three. Otherwise corners receives the quadrilateral of
// half-width w along the window's first two segments (p0 left, p1 left,
// p1 right, p0 right of the direction of travel) and ratio the first
// segment's length over 2w.
bool ribbonQuad(std::vector<TPointD>& points, double x, double y, double w,
                std::vector<TPointD>& corners, double& ratio);

// The grey and colour pictures of tip n of a unified stroke for a stamp of
// the given size: the base picture when size / base side > 0.5 or reduce is
// off, else the first halved level whose ratio still exceeds a quarter of
// the one before (level 10 at most). Null without a picture.
const CImage8* pathTipImageForSize(int n, const CBrushStroke& stroke, double size, bool reduce);
const CImage32* pathTipImage32ForSize(int n, const CBrushStroke& stroke, double size,
                                      bool reduce);

// A filled anti-aliased circle of radius r centred in a square of floor(2r)
// + 2 pixels (8-bit: the value; 32-bit: the colour, on transparency), at the
// given opacity.
void makeCircleTip8(CImage8& image, double r, int value, int opacity, uint8_t antialias);
void makeCircleTip32(CImage32& image, double r, uint32_t colour, int opacity, uint8_t antialias);
// A path tip's outline filled (by its rule) into an image floor(2r) + 2
// pixels high and as wide as the outline's aspect asks, centred, cleared
// first (8-bit: the value; 32-bit: the colour, on transparency).
void makePathTip8(CImage8& image, const CPathShape& path, double r, int value, uint8_t antialias);
void makePathTip32(CImage32& image, const CPathShape& path, double r, uint32_t colour,
                   uint8_t antialias);

// ---- The callbacks (TDabRenderer)

// Kind 18: on 32-bit targets the (recoloured) tip pictures into color32, on
// 8- and 1-bit targets their masks into coverage8; nothing on 16- and 64-bit
// targets, where the ribbon does not advance either.
void renderDabRoller(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);
// Kind 19: one dab of brush stroke i into coverage16[i] (the coverage route:
// the eraser, destination mono and every layer below 32 bits) or color64[i]
// (the colour route; with destination layer over a snapshot of the layer,
// so that watercolour mixes with it and smudge pushes it along).
void renderDabUnified(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);

// ---- The unified compositor (TUnifiedCompositor)

// Rebuilds the region (target-layer pixels) of a 16-, 32- or 64-bit target
// (depth 3, 4, 5) from its backup and the strokes' buffers.
void compositeUnified(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                      const TRect& region, int depth);
// Makes compositeUnified the rasterisers' unified step; dab_renderers.cpp
// does it when the program loads.
void registerUnifiedCompositor();

} // namespace vemo
