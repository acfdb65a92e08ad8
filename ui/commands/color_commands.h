// The Color menu's commands on the shared paint colours: the transparent
// foreground, swapping foreground and background, and the initial colours.
// Each is followed by the colour panels' refresh (update flag COLOR).
#pragma once

class MainWindow;

namespace vemo {

class ActionRegistry;
class CPaintState;

// Swaps the two colours; nothing (false) while the foreground is
// transparent, since there is no colour to hand to the background.
bool swapPaintColors(CPaintState& paint);
// The slots' bodies on the program's paint state, with the refresh: the
// foreground erases while Transparent is on; Initialize gives opaque black
// on white with Transparent off.
void colorTransparentCommand(MainWindow& window, bool on);
void colorSwapCommand(MainWindow& window);
void colorInitializeCommand(MainWindow& window);

// Every row's state from its rules, then Transparent checked from the paint
// state.
void refreshColorMenu(ActionRegistry& registry);

} // namespace vemo
