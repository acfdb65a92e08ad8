/*
 * Keeps the fixed table of docks, each row tying an id and a name to a visibility key and a
 * column, and gives it out as an array with its count or by id. The rows are constant and have
 * static storage, so returned pointers stay valid while the program runs.
 */
#include "ui/app/dock_table.h"

#include <iterator>

namespace vemo {

namespace {

const TDockEntry kDocks[] = {
    dockRow(TDockId::color, "DockColor").visibleKey("color/visible").column(kDockLeft),
    dockRow(TDockId::colorHistory, "DockColorHistory").visibleKey("colorHistory/visible").column(kDockLeft),
    dockRow(TDockId::palette, "DockPalette").visibleKey("palette/visible").column(kDockLeft),
    dockRow(TDockId::brushPreview, "DockBrushPreview").visibleKey("brushPreview/visible").column(kDockLeft),
    dockRow(TDockId::brushControl, "DockBrushControl").visibleKey("brushControl/visible").column(kDockLeft),
    dockRow(TDockId::brush, "DockBrush").visibleKey("brush/visible").column(kDockLeft),
    dockRow(TDockId::navigator, "DockNavi").visibleKey("navi/visible").column(kDockRight),
    dockRow(TDockId::layer, "DockLayer").visibleKey("layer/visible").column(kDockRight),
    dockRow(TDockId::reference, "DockReference").visibleKey("reference/visible").column(kDockRight),
    // The brush size list stays usable while the other docks are hidden.
    dockRow(TDockId::brushSize, "DockBrushSize").visibleKey("brushSize/visible").column(kDockRight).apartFromShowHide(),
};

} // namespace

const TDockEntry* dockEntries() { return kDocks; }

// Taken from the array itself, so a row added to the table is counted without a change here.
std::size_t dockEntryCount() { return std::size(kDocks); }

const TDockEntry* dockEntry(TDockId id)
{
    // The test for none keeps that id from ever matching a row, so looking it up gives null, like
    // an id without a row.
    for (const TDockEntry& row : kDocks)
        if (row.id == id && id != TDockId::none)
            return &row;
    return nullptr;
}

} // namespace vemo
