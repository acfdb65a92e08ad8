// The curve ruler's panel buttons, drawn from the interface's own pictures
// at the panel's button size.
#pragma once

namespace vemo {
class CViewOverlay;
}

// Hands the four button pictures (rotate, flip up-down, flip left-right,
// close) to the view's overlay painter, each on a white square.
void setCurveIcons(vemo::CViewOverlay& painter);
