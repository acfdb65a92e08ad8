// The pictures the overlay painter pastes on its panels: the curve ruler's
// buttons and the material panel's icons, drawn from the interface's own
// pictures at their panel's size.
#pragma once

namespace vemo {
class CViewOverlay;
}

// Hands the four button pictures (rotate, flip up-down, flip left-right,
// close) to the view's overlay painter, each on a white square.
void setCurveIcons(vemo::CViewOverlay& painter);
// The same for the five material icons (rotate, up, down, delete,
// properties), 30 pixels a side.
void setMaterialIcons(vemo::CViewOverlay& painter);
