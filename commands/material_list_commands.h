// The order of a raster layer's materials and the place of a vector layer's
// objects: removing the current material, moving it one place up or down,
// and centring the selected objects on the canvas. Each records one undo
// entry, or nothing when it has nothing to do.
#pragma once

#include "history/update_flags.h"

#include <string>

namespace vemo {

class CImage32;
class CMangaEvent;
class CTextInfo;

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

// The image as a new placed-image material of the current raster layer,
// centred at (x, y), turned grey by luma on an 8- or 1-bit layer ("Add
// Material"). False on any other layer or when it cannot be recorded.
bool addImageMaterial(CMangaEvent* controller, const CImage32& image, int x, int y);
// The current material's scale (both back to 1) and or rotation (back to 0)
// reset under the name; false without a current material.
bool resetMaterialTransform(CMangaEvent* controller, bool resetScale, bool resetRotation,
                            const std::string& name);

// A new object of the current vector layer at its insert place, recorded
// after the addition: the image as an image object at the document's
// resolution ("Vector (Add)"), or the text as a text object with the text's
// colour and antialiasing whose box starts at (x, y) ("Vector (Add Text)").
// False when no object can be added or recorded.
bool addVectorImageObject(CMangaEvent* controller, const CImage32& image, const std::wstring& name);
bool addVectorTextObject(CMangaEvent* controller, const CTextInfo& text, int x, int y,
                         const std::wstring& name);

} // namespace vemo
