// What File > Environment Settings and Brush Environment Settings do around
// their dialogs in the main window: commit floating work first, and after
// OK bring the current canvas window, the cursors, the navigator, the
// reference panel, autosave and the window titles up to the new values.
#pragma once

#include "ui/dialogs/preferences/dialog_env.h"
#include "ui/dialogs/preferences/dialog_env_brush.h"

class MainWindow;

namespace vemo {

TPreferenceHooks preferenceHooks(MainWindow& window);
TBrushPreferenceHooks brushPreferenceHooks(MainWindow& window);

} // namespace vemo

namespace vemo {

class WidgetReference;

// The reference panel follows two environment settings: the wheel
// direction, and, with reference sync on, the current canvas window's
// mirrored display.
void followEnvironment(MainWindow& window, WidgetReference& reference);

} // namespace vemo
