// The blend-mode items of the layer panel's box (and the brush editor's):
// 20 modes in the box's order, "Pass Through" first for a folder. An item's
// position is its only link to its mode (comboIndexToBlendMode and
// blendModeToComboIndex of brush/brush_info.h).
#pragma once

#include <string>

class QComboBox;

namespace vemo {

// Appends the 20 items of a layer that is not a folder.
void addLayerBlend(QComboBox* box);
// Clears the box and fills it for a layer (with "Pass Through" first for a
// folder), signals blocked, so that showing a layer never reports a choice.
void fillLayerBlend(QComboBox* box, bool folder);
// The name of a blend mode (0..22) as the layer panel's box shows it, as a
// wide string; empty for pass through (0), for 5 and 15, which have no
// name, and for any number outside 0..22.
std::wstring blendModeText(int mode);
} // namespace vemo
