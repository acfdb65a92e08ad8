// The pictures the overlay painter pastes on its panels: the curve ruler's
// buttons and the material panel's icons, drawn from the interface's own
// pictures at their panel's size.
#pragma once

namespace vemo {
class CImage32;
class CViewOverlay;
}

// The interface picture file (":/images/...") painted side by side pixels
// on a white square into image; false when the image cannot be had.
bool pictureOnWhite(const char* file, int side, vemo::CImage32& image);

// Hands the four button pictures (rotate, flip up-down, flip left-right,
// close) to the view's overlay painter, each on a white square.
void setCurveIcons(vemo::CViewOverlay& painter);
// The same for the five material icons (rotate, up, down, delete,
// properties), 30 pixels a side.
void setMaterialIcons(vemo::CViewOverlay& painter);
