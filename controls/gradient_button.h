// The gradient bar's preview and the editor list's reordering: the logic of
// the two gradient controls that have no widget logic of their own.
#pragma once

#include "brush/gradient.h"
#include "image/image32.h"

#include <vector>

namespace vemo {

class CPaintState;

// The gradient button's picture: a checkerboard (white and 0xD0 grey cells
// of 8 at scale 1) under the gradient the tool would draw with the paint
// state's bar choices. The custom fill (3) shows `custom` with its own type
// and spread; the other fills show the two-colour gradient of that kind
// (0 foreground to background, 1 foreground fading out, 2 fading in) in the
// bar's shape (0 linear, else radial) and spread (0 none, 1 repeat, 2
// reflect). A line runs across the whole width when linear without spread,
// from 20 % to 80 % of the width when spread, and from (20 %, 20 %) to
// (60 %, 80 %) when not linear. Without a custom gradient the custom fill
// shows the checkerboard alone.
void drawGradientButton(CImage32& image, const CPaintState& paint, const CGradient* custom);

// A drag in the editor's list from row `pressed` released over row
// `dropRow` (-1 above or below the rows): the gradient lands just before
// the gradient of the drop row, so moving down it goes to dropRow - 1. The
// new index of the moved gradient, or -1 when nothing moved (no drop row,
// the pressed row itself, or a row outside the list).
int moveGradientRow(std::vector<CGradient>& list, int pressed, int dropRow);

} // namespace vemo
