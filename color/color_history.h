// The colour history's rule: the colour painted with goes to the front;
// one already in the list moves there (as a new, unnamed entry), and a new
// one pushes out the 256th entry when the list is full.
#pragma once

#include "color/swatch_entry.h"

namespace vemo {

constexpr size_t kColorHistoryMax = 256;

// colour with alpha forced to 255 at the front of history.
void addHistoryColor(TSwatchList& history, uint32_t colour);

} // namespace vemo
