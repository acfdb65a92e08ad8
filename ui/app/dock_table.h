// The main window's docks: one row a dock, in the Window menu's order, each
// under the name its Window row gives (ui/actions/dock_id.h). The window
// builds each dock under the row's object name, places it in the row's
// column (each column stacks in the table's order) and keeps its visibility
// under the row's key.
#pragma once

#include "ui/actions/dock_id.h"

#include <cstddef>

namespace vemo {

enum TDockColumn : int { kDockLeft, kDockRight };

struct TDockEntry {
    TDockId id = TDockId::none;
    const char* dock = nullptr;       // the dock's object name
    const char* visibleKey = nullptr; // the setting its visibility is kept under
    TDockColumn column = kDockLeft;   // where it stands at the first start
    bool followsShowHide = true;      // Window > Show/Hide hides it with the others
};

// A row written by name, column by column:
//   dockRow(TDockId::layer, "DockLayer").visibleKey("layer/visible").column(kDockRight)
struct TDockEntryBuilder {
    TDockEntry r;

    constexpr TDockEntryBuilder visibleKey(const char* key) const
    {
        TDockEntryBuilder b = *this;
        b.r.visibleKey = key;
        return b;
    }
    constexpr TDockEntryBuilder column(TDockColumn c) const
    {
        TDockEntryBuilder b = *this;
        b.r.column = c;
        return b;
    }
    // Stays as it is when Window > Show/Hide hides the other docks.
    constexpr TDockEntryBuilder apartFromShowHide() const
    {
        TDockEntryBuilder b = *this;
        b.r.followsShowHide = false;
        return b;
    }

    constexpr operator TDockEntry() const { return r; }
};

constexpr TDockEntryBuilder dockRow(TDockId id, const char* objectName)
{
    TDockEntryBuilder b;
    b.r.id = id;
    b.r.dock = objectName;
    return b;
}

const TDockEntry* dockEntries();
std::size_t dockEntryCount();

// The row of the dock of that name, or null for none.
const TDockEntry* dockEntry(TDockId id);

} // namespace vemo
