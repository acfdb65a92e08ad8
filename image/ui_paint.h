// The engine's painters of list pictures (the drop indicator and the theme's
// row boxes, after the theme switches of core/ui_utils.h) and the test of
// whether a dirty grid is refreshed part by part.
#pragma once

#include "image/image32.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CDirtyGrid;

// ---- Drop indicator

// A soft horizontal band, rows y-5 .. y+4, darkest in the middle, blended
// source-over into the image while a list item is dragged between rows.
void drawDropIndicator(CImage32& image, int x, int y, int width, uint32_t colour);

// ---- Theme row boxes

// The selected-row box of the brush and layer lists: the highlight colour
// (kDarkThemeHighlight in the dark theme) at opacity 196 when selected, 148
// otherwise.
void drawThemeBox(CImage32& image, int x, int y, int w, int h, bool selected);
// The hover tint of an unselected row: white at 12 in the dark theme, the
// highlight colour at 24 in the light one.
void drawThemeHover(CImage32& image, int x, int y, int w, int h);

// ---- Frames

// The rectangle's border as four one-pixel lines blended at the opacity,
// clipped to the image, each pixel once; a width or height below 2 counts
// as 2, so the smallest outline is a 2 by 2 square. On a tile image an
// absent tile stays absent where the blend would not change it.
void drawRectOutline(CImage32& image, int x, int y, int w, int h, uint32_t colour, int opacity);
void drawRectOutline(CImageTile32& image, int x, int y, int w, int h, uint32_t colour,
                     int opacity);
// count nested outlines, ring i inset by i pixels on every side; nothing for
// a count of 0 or less. Rings stop where the inset leaves no area, so the
// frame never reaches outside the rectangle.
void drawRectOutlineThick(CImage32& image, int x, int y, int w, int h, uint32_t colour, int opacity, int count);

// ---- Dirty-part refresh

// Whether a change recorded in `grid` is refreshed part by part: never while
// the dirty-part switch is off; always when `check` is false; with `check`,
// only for a large sparse change (dirty bounds of 16384 pixels or more, filled
// at most half by the dirty parts). Small or dense changes go as one
// rectangle.
bool useDirtyRectPath(const CDirtyGrid& grid, bool check);

} // namespace vemo
