// The option bars by name and the tool switch's chrome: which bar each tool
// row shows, and the one checked tool action with its one shown bar.
#pragma once

class QMainWindow;

namespace vemo {

class ActionRegistry;

// The option bars' object names, in creation order (the saved window layout
// knows them by these names).
extern const char* const kOptionBarNames[15];

// The option bar of the tool at index (the tool rows' parameter); null
// outside the tool rows.
const char* optionBarForTool(int toolIndex);

// The frame of a tool switch: unchecks every tool action, hides every option
// bar, then checks the tool's action and shows its bar. False, with nothing
// changed, for an index outside the tool rows.
bool showToolChrome(QMainWindow& window, ActionRegistry& registry, int toolIndex);

} // namespace vemo
