// What the brush previews draw before and besides the stroke engine: the
// ground a preview stroke is drawn on (so that erasing and mixing brushes
// have something to work), the fixed S-shaped pen stroke itself, and the
// picture of one tip in the brush editor's tip list.
#pragma once

#include <cstdint>

namespace vemo {

class CBrushInfo;
class CImage32;
class CPenStroke;

// The eraser kind; a unified brush with its eraser flag; any other brush
// whose first stroke paints transparency.
bool isPreviewEraser(const CBrushInfo& brush);
// The kinds that only move the paint that is there: blur, finger, mix,
// scatter-mix and liquify.
bool isPreviewMixing(const CBrushInfo& brush);
// Columns of white and mid grey, two pixels each, starting with grey.
void fillPreviewStripes(CImage32& image);
// The ground for the brush: opaque 0xFFB0B0B0 for erasers; a checkerboard
// for the mixing kinds (white and 0xFF404040 in squares of scaleUiStep(4),
// for liquify white and 0xFFA0A0A0 in squares eight times larger); stripes
// for a unified brush painting on the layer whose first stroke mixes.
// Other brushes leave the image as it is.
void fillPreviewBackground(const CBrushInfo& brush, CImage32& image);

// Makes `stroke` the preview stroke of a w by h image drawn with `brush`:
// the brush's current size is clamped to h / 2 (its base size stays) and
// it becomes the stroke's brush; 65 samples trace one sine period from 5 %
// to 95 % of the width, rising first (screen y up), with an amplitude of a
// quarter of the smaller side; the pressure swells from 0 at both ends to 1
// in the middle along a quarter sine; the speed runs from 0 to 1. The
// brush's pressure post-processing is applied when it is on.
void buildPreviewStroke(int w, int h, CBrushInfo& brush, CPenStroke& stroke);

// Tip `tip` of stroke `stroke` painted centred into a cell the caller has
// filled, in `colour`, at the stroke's full-pressure size clamped to the
// cell's width: a circle tip as a disc of 0.8 times that radius, a bitmap
// tip from the first halved level of its picture that fits the cell (none
// when the stroke has no cached picture for it), a path tip as its filled
// outline. Other tips, and indices out of range, paint nothing.
void paintTipCell(const CBrushInfo& brush, CImage32& cell, int stroke, int tip, uint32_t colour);

} // namespace vemo
