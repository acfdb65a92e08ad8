// Dab placement: how the stroke engine walks the sample path of one brush
// stroke and decides where dabs fall, how large and how opaque they are, how
// many (scatter) and in which symmetry copies. The walk itself is made of
// members of CStrokeEngine (placeDabs, computeDab, stepLength,
// minDabSpacing, defined with these helpers in dab_placement.cpp); this
// header holds what they share with their callers.
#pragma once

namespace vemo {

class CBrushInfo;

// The most particles one evaluation of a scatter brush places. A stored
// amount far outside the editor's range cannot make one step allocate
// without bound; the fraction still carries over.
constexpr int kMaxScatterDabsPerStep = 256;

// Scatter placement: the scatter kinds 13, 14 and 15, and unified brush
// strokes with scatter enabled (draw mode normal).
bool isScatterPlacement(const CBrushInfo& brush, int kind, int brushStroke);

// The number of whole particles due for h particles travelled on top of the
// carried fraction; carry receives what is left over. 0 (carry unchanged)
// below one particle; at most kMaxScatterDabsPerStep.
int scatterCount(double h, double& carry);

} // namespace vemo
