// The Select menu: its rows of the action table, the command behind each row
// and the rule that enables it on the current document.
//
// A command takes the current canvas core and returns the update flags of
// the change (0 when nothing changed or there is no canvas); it does nothing
// while a stroke owns the document, and commits a floating paste or
// transform first. "&Highlight Outside" is the one row that needs no canvas:
// it flips the selection display of the canvas settings, and is ticked by it.
#pragma once

#include "core/progress.h"

#include "history/update_flags.h"

#include "ui/actions/action_table.h"

#include <cstddef>
#include <cstdint>

namespace vemo {

class CCanvasCore;
class CCanvasSettings;

const TActionRow* selectMenuRows();
std::size_t selectMenuRowCount();

// ---- The rows' commands

// The expand and contract dialogs' answer: grown or shrunk by pixels
// (at least 1), round corners when asked.
TUpdateFlags selectMenuExpand(CCanvasCore* canvas, int pixels, bool round);
TUpdateFlags selectMenuContract(CCanvasCore* canvas, int pixels, bool round);
// The border dialog's answer: a band of width pixels at position (0 inside,
// 1 outside, 2 centred) in the foreground colour, opaque (the transparent
// colour draws no border).
TUpdateFlags selectMenuBorder(CCanvasCore* canvas, int position, int width, bool round,
                              TProgressFunc progress = nullptr);
// The display mode 3 (outline and tint) when checked, else 1 (outline).
void selectMenuHighlight(CCanvasSettings& settings, bool checked);

} // namespace vemo
