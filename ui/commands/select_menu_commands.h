// The Select menu: its rows in menu order (with its separators), the command
// behind each row and the rule that enables and ticks it when the menu opens;
//
// The rows share the Layer menu's row type, so the same builder makes both
// menus. A command takes the current canvas core and returns the update
// flags of the change (0 when nothing changed or there is no canvas); it does
// nothing while a stroke owns the document, and commits a floating paste or
// transform first. "&Highlight Outside" is the one row that needs no canvas:
// it flips the selection display of the canvas settings.
#pragma once

#include "history/update_flags.h"

#include "ui/commands/layer_menu_commands.h"

#include <cstddef>
#include <cstdint>

namespace vemo {

class CCanvasCore;
class CCanvasSettings;

const TLayerMenuRow* selectMenuRows();
std::size_t selectMenuRowCount();

// The row's state as the menu shows it: without a canvas every row is
// disabled but "&Highlight Outside", which is enabled and ticked by the
// display mode of the settings (null settings: unticked).
TLayerMenuRowState selectMenuRowState(const TLayerMenuRow& row, const CCanvasCore* canvas,
                                      const CCanvasSettings* settings);

// ---- The rows' commands

TUpdateFlags selectMenuAll(CCanvasCore* canvas);
TUpdateFlags selectMenuDeselect(CCanvasCore* canvas);
TUpdateFlags selectMenuInverse(CCanvasCore* canvas);
TUpdateFlags selectMenuFromOpacity(CCanvasCore* canvas);
TUpdateFlags selectMenuFromBrightness(CCanvasCore* canvas);
TUpdateFlags selectMenuForeColour(CCanvasCore* canvas);
// The expand and contract dialogs' answer: grown or shrunk by pixels
// (at least 1), round corners when asked.
TUpdateFlags selectMenuExpand(CCanvasCore* canvas, int pixels, bool round);
TUpdateFlags selectMenuContract(CCanvasCore* canvas, int pixels, bool round);
// The border dialog's answer: a band of width pixels at position (0 inside,
// 1 outside, 2 centred) in the drawing colour.
TUpdateFlags selectMenuBorder(CCanvasCore* canvas, int position, int width, bool round);
// The display mode 3 (outline and tint) when checked, else 1 (outline).
void selectMenuHighlight(CCanvasSettings& settings, bool checked);

} // namespace vemo
