// Brush previews for the brush panels: a stroke of the brush drawn by the
// stroke engine on a private grid, and the size box that shows the brush's
// size as two discs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CBrushInfo;
class CImage32;

// Fills the target with a checkerboard of the panel colours and draws over
// it one stroke of the brush (buildPreviewStroke) on the brush's own ground
// (fillPreviewBackground: grey for erasers, a checkerboard for mixing
// brushes), then the colour badge. A copy of the brush draws, so a canvas
// may be painting with the brush meanwhile. The same seed gives the same
// picture. Returns the error text of a failing script brush (empty
// otherwise: its last failed call's message, or the stop's when a limit
// ended it); an empty target draws nothing.
std::wstring renderBrushPreview(const CBrushInfo& brush, CImage32& target, uint32_t seed);
// The same, handing back the lines the script wrote to its debug log (the
// first symmetry copy's; none for other brushes).
std::wstring renderBrushPreviewStroke(const CBrushInfo& brush, CImage32& target, uint32_t seed,
                                      std::vector<std::string>& logLines);

// The preview of stroke strokeIndex of a unified brush alone: in a copy the
// other strokes are off, every stroke merges normally and the brush is
// fully opaque. An index outside 0..2 draws nothing.
std::wstring renderStrokePreview(const CBrushInfo& brush, CImage32& target, int strokeIndex, uint32_t seed);

// The small swatch in the preview's top-left corner of a brush that is not
// unified and whose first stroke paints transparency (the colour panels'
// swatch of no colour) or a colour of its own (that colour, outlined).
void drawPreviewColourBadge(const CBrushInfo& brush, CImage32& target);

// The ground renderBrushPreview draws the stroke on, alone: what the
// preview shows until its stroke is drawn.
void fillBrushPreviewGround(CImage32& target);

// The brush list's icon: the same stroke on a transparent image, without the
// checkerboard.
std::wstring renderBrushListIcon(const CBrushInfo& brush, CImage32& target, uint32_t seed);

// The size box: the preview background, an outer disc of radius outer and
// an inner disc of radius inner, both centred (a disc larger than the
// box's larger side fills the box) and a faint frame.
void drawBrushSizeBox(CImage32& box, double outer, double inner);

} // namespace vemo
