// The commands that grow, shrink or outline pixel areas with the mask
// morphology (filter/mask_morphology.h): the border band of the selection
// painted in a colour, and the ink of a 1-bit or 8-bit layer grown or shrunk
// where the selection allows.
//
// Each works out its new pixels first, so a cancelled grow or shrink (a
// refusing progress callback) or a lack of memory records nothing and
// changes nothing; then it pushes one region record under its fixed name
// and paints.
//
// Threads: as every edit command, on the thread that runs the controller;
// the grows and shrinks spread their tile rows over the parallel-for.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "history/update_flags.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CMangaEvent;

// "Fill (Border)": the band of `width` pixels along the selection's edge
// (position 0 inside, 1 outside, 2 centred, the odd pixel outside; round
// chooses the disc forms) painted in `colour` into the current layer's edit
// target: source over at 64 and 32 bits, the value 255 - luma mixed in at 8
// bits and in the mask, bits set where the band covers half at 1 bit. 545
// when it painted; 0 when refused (hidden, locked or vector layer, nothing
// selected, a kind without pixels, a width below 1) or cancelled.
TUpdateFlags fillSelectionBorder(CMangaEvent* controller, uint32_t colour, int position,
                                 int width, uint8_t round, TProgressFunc progress);

// "Layer (Extend)", "Layer (Shrink)", held: the set pixels of a 1-bit or
// 8-bit current layer grown or shrunk by `pixels` (square, or round), put
// back only where the selection allows when it holds anything (in the
// selection grown by the pixel count). Other kinds, or pixels below 1,
// change nothing. True when recorded and changed.
bool extendLayer(CMangaEvent* controller, int pixels, uint8_t round, TProgressFunc progress);
bool shrinkLayer(CMangaEvent* controller, int pixels, uint8_t round, TProgressFunc progress);

// The source's pixels put into the target over the rectangle (layer
// coordinates) where the selection, read at the pixel plus the offset,
// allows: at 1 bit where it is 128 or more; at 8 bits mixed in by it.
void restoreSelected1(const TRect& rect, const CImageTile1& source, CImageTile1& target,
                      const CImageTile8& selection, int offsetX, int offsetY);
void restoreSelected8(const TRect& rect, const CImageTile8& source, CImageTile8& target,
                      const CImageTile8& selection, int offsetX, int offsetY);

} // namespace vemo
