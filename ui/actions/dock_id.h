// The main window's docks by name: a Window row names the dock it shows and
// hides, and the dock table (ui/app/dock_table.cpp) holds each dock's row
// under the same name.
#pragma once

namespace vemo {

enum class TDockId : int {
    none, // a row that names no dock
    color,
    colorHistory,
    palette,
    brushPreview,
    brushControl,
    brush,
    navigator,
    layer,
    reference,
    brushSize,
};

} // namespace vemo
