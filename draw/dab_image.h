// Dabs on plain images: the share of one round dab that falls on one plain
// image, in practice one 128 by 128 tile of a tile image (the soft-dab
// wrappers cut a dab into cells and describe each cell's share in a
// TSoftDabJob). Each call is a whole dab pipeline for its pixels: the edge
// coverage, the soft rim, the soft falloff (kernel table, or the exact
// profile for tiny dabs), the selection mask, a texture and the write rule
// of the pixel type. On 64-bit images the same coverage also drives a
// clone-from-source mode and a displacement-map (liquify) mode.
//
// Three paths: a job marked fully covered fills the whole image; radii below
// 50 take the sub-pixel path (edges in eighths of a pixel, sub-sampled
// partial pixels); radii from 50 on the whole-pixel path (one integer
// distance test per pixel).
//
// A pixel whose weight comes out 0 is left as it is on every path, so that
// transparent colour pixels never pick up the colour's channels unseen.
//
// Calls for different images may run at the same time: each writes only its
// own image and reads the paint record, the job, the mask, the texture and
// the 64-bit source or displacement snapshot, which must not be the image
// being drawn.
#pragma once

#include "draw/dab_geometry.h"
#include "draw/dab_paint.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// The share of a dab that falls on one image. Nothing is owned.
struct TSoftDabJob {
    // Position of the image's top-left pixel in the dab's coordinates (for
    // a tile: column * 128, row * 128).
    int originX = 0;
    int originY = 0;
    // The dab, in the dab's coordinates.
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
    // The pixels to visit, in the image's coordinates (cut to the image).
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Non-zero: the image lies wholly inside the dab; fill all of it.
    int fullyCovered = 0;
    // A TDabKernel table for this radius (at least trunc(4 (radius + 5))
    // entries) at scale 255 (8- and 32-bit images) or 65535 (16- and
    // 64-bit), read for soft dabs that are not tiny; null covers nothing.
    const int* kernelTable = nullptr;
    // The selection mask in the image's coordinates (0 outside it), or null.
    const CImage8* mask = nullptr;
    // The mask weight of every pixel when mask is null (255 = no mask).
    uint8_t maskValue = 255;
    // A texture read wrapped at (pixel + origin + offset), or null.
    const CImage8* texture = nullptr;
    int textureOffsetX = 0;
    int textureOffsetY = 0;
    int textureMode = kTextureModeMix; // TTextureMode; other values: none
    int textureStrength = 255; // 0..255
};

// ---- Entries: the fully covered fill, else the path for the radius.
// Nothing is drawn for a radius of 0 or less, one above kMaxDabRadius, or a
// centre or radius that is not a number (the fully covered fill excepted,
// which needs no geometry). On 64-bit images in clone or displacement mode
// a fully covered job still takes the per-pixel path: a uniform fill would
// paint the colour into a copy or a displacement map.

void drawSoftDabImage8(const TDabPaint8& paint, CImage8& image, const TSoftDabJob& job);
void drawSoftDabImage16(const TDabPaint16& paint, CImage16& image, const TSoftDabJob& job);
void drawSoftDabImage32(const TDabPaint32& paint, CImage32& image, const TSoftDabJob& job);
void drawSoftDabImage64(const TDabPaint64& paint, CImage64& image, const TSoftDabJob& job);

// ---- The sub-pixel path (any radius, meant for radii below 50).

void drawSoftDabSmall8(const TDabPaint8& paint, CImage8& image, const TSoftDabJob& job);
void drawSoftDabSmall16(const TDabPaint16& paint, CImage16& image, const TSoftDabJob& job);
void drawSoftDabSmall32(const TDabPaint32& paint, CImage32& image, const TSoftDabJob& job);
void drawSoftDabSmall64(const TDabPaint64& paint, CImage64& image, const TSoftDabJob& job);

// ---- The whole-pixel path (any radius, meant for radii from 50 on).

void drawSoftDabLarge8(const TDabPaint8& paint, CImage8& image, const TSoftDabJob& job);
void drawSoftDabLarge16(const TDabPaint16& paint, CImage16& image, const TSoftDabJob& job);
void drawSoftDabLarge32(const TDabPaint32& paint, CImage32& image, const TSoftDabJob& job);
void drawSoftDabLarge64(const TDabPaint64& paint, CImage64& image, const TSoftDabJob& job);

// A tile-granular dab: every cell wholly inside a hard dab becomes uniform
// in the paint colour (its tile deleted); every other cell the dab reaches
// gets its tile filled whole with the colour at half its alpha. False for a
// radius of 0 or less (or not a number) or bounds outside the image.
bool fillDabTileCoverage32(const TDabPaint32& paint, CImageTile32& image, const TDabPoint& dab);

} // namespace vemo
