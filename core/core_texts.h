// The engine's own words in the interface language: default names of new
// layers, folders and masks, the kind words of vector objects and the status
// hints of the canvas controller.
//
// Ids: 0 layer, 1 paste, 2 folder, 3 frame folder, 4 mask, 5 stencil, 6 to 10
// the vector object kinds (rectangle, ellipse, polygon, line, frame),
// 12 stroke, 13 to 35 status hints and warnings. 11 has no text.
#pragma once

#include <string>

namespace vemo {

// The ids the engine asks for by name: the default names of new layers.
enum TCoreTextId : int {
    kCoreTextLayer = 0,
    kCoreTextPaste = 1,
    kCoreTextFolder = 2,
    kCoreTextFrame = 3, // a frame folder, numbered after it
    kCoreTextMask = 4,
    kCoreTextStencil = 5,
};

// The text of id in the current interface language, English where that
// language has none or its translation comes back empty; empty for an id
// without a text.
std::wstring coreTexts(int id);

// How the engine asks for its texts; the same as coreTexts.
std::wstring coreText(int id);

} // namespace vemo
