// "Fill (Texture)": the selection of the current layer (the whole layer
// when nothing is selected) filled with repeating textures
// (filter/texture_fill.h), under one region record.
//
// Threads: the GUI thread, as the menus and filters that call it.
#pragma once

#include "filter/texture_fill.h"
#include "image/tile_image.h"

namespace vemo {

class CMangaEvent;

// Up to three textures, painted in this order: a colour texture, an 8-bit
// coverage texture and a 1-bit texture (each may be null). The parameters'
// mask offsets are set to the layer's offset; a layer with protect alpha
// keeps its alpha. The region is the selection's tile bounds moved into the
// layer's coordinates, or the whole grid; 1-bit layers take their ink from
// the canvas settings' halftone. False, nothing changed or recorded, for a
// running command, a hidden or locked layer, a layer that is not of 32, 8
// or 1 bits, no texture, a region outside the layer, or a record that
// could not be stored.
bool fillTexture(CMangaEvent* controller, const CImageTile32* colourTexture,
                 const CImageTile8* coverageTexture, const CImageTile1* bitTexture,
                 TTextureFill param);

} // namespace vemo
