// The order of a raster layer's materials and the place of a vector layer's
// objects: removing the current material, moving it one place up or down,
// and centring the selected objects on the canvas. Each records one undo
// entry, or nothing when it has nothing to do.
#pragma once

#include "history/update_flags.h"

#include <string>

namespace vemo {

class CMangaEvent;

// The current material removed ("Delete Material"); the one that takes its
// index, or the new top one, becomes current. False without materials.
bool deleteMaterial(CMangaEvent* controller);
// The current material one place up or down under the name; false at the
// top (raise) or at index 0 (lower), or without materials.
bool raiseMaterial(CMangaEvent* controller, const std::string& name);
bool lowerMaterial(CMangaEvent* controller, const std::string& name);

// The selected objects of the current vector layer moved by one shift so
// that the mean of their centres lies at the canvas centre ("Vector
// Centering"). 0 when the layer is hidden or locked, else LAYER | OBJECT |
// NAVI_R | CHILD (also when nothing was selected to move).
TUpdateFlags centerVectorObjects(CMangaEvent* controller);

} // namespace vemo
