// The colour panel without its widgets: the colour code shown beside the
// picker, the R, G, B fields' edits, the code taken from the clipboard, and
// the swatches that the panel and the brush preview paint.
#pragma once

#include "image/image32.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vemo {

// Six upper-case hexadecimal digits RRGGBB; the alpha is not part of it.
std::string colorCode(uint32_t colour);

// The colour with one channel (0 red, 1 green, 2 blue) replaced by the typed
// text, clamped to 0..255, alpha 255. No value for text that is not a
// base-10 integer (empty, a sign alone), so such an edit changes nothing.
std::optional<uint32_t> colorWithChannelText(uint32_t colour, int channel, const std::string& text);

// What the clipboard's text offers the paste entry: of 6 or 7 characters, a
// 7-character text losing its first one whatever it is, the 6 left all
// hexadecimal digits of either case. `digits` keeps them as they stand.
struct TPastedCode {
    uint32_t colour = 0; // opaque
    std::string digits;
};
std::optional<TPastedCode> pastedColorCode(const std::string& text);

// ---- Swatches. All colours 0xAARRGGBB; the line width is 1, 2 or 4 for an
// interface scale below 2, below 4, or from 4 on. Outlines run one ring per
// pixel of width, inward.

int swatchLineWidth(double scale);
// Two overlapping squares of side `swatch` in an image of side `size`: the
// back one blended at the bottom right with a dim black outline, the front
// one at the top left replaced by `front`, framed twice in red when
// selected, else dimly in black.
void drawSwatchFrame(CImage32& image, uint32_t front, uint32_t back, int size, int swatch,
                     bool selected, double scale);
// A checkerboard (the transparent colour) inset by `inset` with a grey edge
// inside it; a red edge along the image when selected.
void drawPanelFrame(CImage32& image, int inset, bool selected, double scale);
void drawPanelFrameDefault(CImage32& image, double scale);
// The image filled with the colour, with a dim black edge.
void fillWithBorder(CImage32& image, uint32_t colour, double scale);

} // namespace vemo
