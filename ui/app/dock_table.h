// The main window's docks: one row a dock, in the Window menu's order. The
// Window menu's dock rows take their dock by place in this table (the row's
// parameter), and the window keeps each dock's visibility under its key.
#pragma once

#include <cstddef>

namespace vemo {

struct TDockEntry {
    const char* dock;       // the dock's object name
    const char* visibleKey; // the setting its visibility is kept under
    bool followsShowHide;   // Window > Show/Hide hides it with the others
};

const TDockEntry* dockEntries();
std::size_t dockEntryCount();

// The entry at a Window row's parameter, or null outside the table.
const TDockEntry* dockEntryAt(int place);

} // namespace vemo
