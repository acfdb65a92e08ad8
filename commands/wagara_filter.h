// The traditional pattern filter: one repeat of the chosen pattern
// (filter/wagara.h) filled over the current layer as a texture, turned by
// an angle, inside the selection. The preview paints the reduced pattern
// into the preview's copy of the current layer; the apply is the
// "Fill (Texture)" of the current layer at full scale, one undo record.
//
// Threads: the GUI thread, as the other filter commands.
#pragma once

#include "commands/filter_command.h"
#include "filter/wagara.h"
#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

// What the pattern dialog chooses.
struct TWagaraSettings {
    int index = 0;  // 0 .. 18, the dialog's list order
    int size = 32;  // cell size in pixels
    uint32_t colour = 0xFF000000u;
    uint32_t background = 0xFFFFFFFFu;
    int density = 40; // percent, for the dots
    bool transparent = false; // the background becomes 0
};

// One repeat of the pattern into the tile image, which takes the repeat's
// size; false (the image untouched) for an unknown index or without memory.
bool renderWagaraPattern(CImageTile32& pattern, int index, int size, uint32_t colour,
                         uint32_t background, int density, bool transparent);

// The pattern turned by the angle (radians) into a fresh preview of the
// current layer, reduced to the preview's level; 32-, 8- and 1-bit layers.
void previewWagaraFilter(TFilterCore& core, const CImageTile32& pattern, double angle);
// The pattern turned by the angle over the selection of the current layer
// (the whole layer without one), keeping its alpha when the layer protects
// it; undo name "Fill (Texture)". False, nothing recorded, when the layer
// cannot take it.
bool applyWagaraFilter(TFilterCore& core, const CImageTile32& pattern, double angle);

// The same from the dialog's settings (the pattern rendered and freed).
void previewWagaraPattern(TFilterCore& core, const TWagaraSettings& settings, double angle);
bool applyWagaraPattern(TFilterCore& core, const TWagaraSettings& settings, double angle);

// The dialog's strip of thumbnails: every pattern in black on white,
// fitted into a cell of cell x cell pixels on a dark ground, side by side;
// 0xAARRGGBB pixels, row after row, 19 cells wide. Empty for a cell below 8.
std::vector<uint32_t> wagaraThumbnailStrip(int cell);

// The paint state's foreground and background colours, opaque; black and
// white without a document.
void wagaraPaintColours(const TFilterCore& core, uint32_t& colour, uint32_t& background);
// An opaque colour of random channels.
uint32_t wagaraRandomColour();

} // namespace vemo
