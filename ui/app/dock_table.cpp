#include "ui/app/dock_table.h"

#include <iterator>

namespace vemo {

namespace {

const TDockEntry kDocks[] = {
    {"DockColor", "color/visible", true},
    {"DockColorHistory", "colorHistory/visible", true},
    {"DockPalette", "palette/visible", true},
    {"DockBrushPreview", "brushPreview/visible", true},
    {"DockBrushControl", "brushControl/visible", true},
    {"DockBrush", "brush/visible", true},
    {"DockNavi", "navi/visible", true},
    {"DockLayer", "layer/visible", true},
    {"DockReference", "reference/visible", true},
    // The brush size list stays usable while the other docks are hidden.
    {"DockBrushSize", "brushSize/visible", false},
};

} // namespace

const TDockEntry* dockEntries() { return kDocks; }

std::size_t dockEntryCount() { return std::size(kDocks); }

const TDockEntry* dockEntryAt(int place)
{
    return place >= 0 && std::size_t(place) < std::size(kDocks) ? &kDocks[place] : nullptr;
}

} // namespace vemo
