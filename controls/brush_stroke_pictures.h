// The pictures of a unified brush's stroke page: the tip strip, one square
// cell per tip of a stroke with the current one outlined, and the previews
// of a stroke's texture before and after its processing.
#pragma once

#include <cstdint>

namespace vemo {

class CBrushInfo;
class CImage8;
class CImage32;

// ---- Tip strip

// Cells of tips in a row from x = -scroll: each a cell by cell square of
// the theme's tip background with the tip painted in the theme's tip
// outline colour (paintTipCell) and framed in that colour, the current tip
// framed twice in 0xFFFF8080; the rest of the image mid grey.
void renderTipList(const CBrushInfo& brush, CImage32& image, int stroke, int currentTip, int scroll, int cell);
// The tip under x of a strip scrolled by scroll, -1 past the last.
int tipListHit(const CBrushInfo& brush, int stroke, int x, int scroll, int cell);

// ---- Texture previews

// image becomes box by box pixels of mid grey; with a texture, the largest
// rectangle of the texture's aspect, centred, is white with the texture
// resampled into it, dark where its values are high.
void renderTexturePreview(const CImage8* texture, CImage32& image, int box);

} // namespace vemo
