// The option bars of the main window joined to the program's paint state:
// the controls write it as they change, applyOptionBars shows it on them,
// and the bars' values are kept in the configuration between runs.
#pragma once

class QMainWindow;
class QSettings;

namespace vemo {

class CCanvasCore;
class CommandHost;

// Connects every option bar's controls to
// the application state's paint state and kept settings. Once, after the window's option bars exist.
void connectOptionBars(CommandHost& window);

// The bars' buttons and boxes that follow the current canvas: the deselect
// buttons while it has a selection, the transform buttons while its current
// layer has unlocked content, the grid-snap boxes while the grid shows,
// "Determine Position" while a move waits, the one-pixel moves, "Add Koma
// Material" and, while a liquify waits, "Fix". All off without a canvas.
void updateOptionBarStates(QMainWindow& window);

// One of the move bar's one-pixel moves. With "Determine by Each Drag" on,
// whatever floats is committed first and the selected layers move as one
// complete edit, so nothing is left waiting; off, it nudges as an arrow key.
bool nudgeFromMoveBar(CCanvasCore& canvas, int dx, int dy, bool determineEach);

// The paint state shown on those bars.
void applyOptionBars(CommandHost& window);

// The bars' keys of the configuration into the paint state, then shown on
// the bars; and the paint state's values back into the configuration.
void loadOptionBarSettings(const QSettings& config, CommandHost& window);
void saveOptionBarSettings(QSettings& config, CommandHost& window);

} // namespace vemo
