// The Color menu's commands: the shared paint colours (the transparent
// foreground, swapping foreground and background, the initial colours), the
// colour picker's form, the palette shown (clear, its files and ACO swatch
// files, large cells, lock) and the gradient editor. Each colour change is
// followed by the colour panels' refresh (update flag COLOR).
#pragma once

#include "history/update_flags.h"

#include <QtCore/QString>

#include <functional>

class QSettings;

namespace vemo {

class CommandHost;

class ActionRegistry;
class CPaintState;

// Swaps the two colours; nothing (false) while the foreground is
// transparent, since there is no colour to hand to the background.
bool swapPaintColors(CPaintState& paint);
// The rows' changes of the program's paint state, with the flags of the
// refresh (COLOR, or none when nothing changed): the foreground erases
// while Transparent is on; Initialize gives opaque black on white with
// Transparent off.
TUpdateFlags onColorTrans(bool on);
TUpdateFlags onColorSwap();
TUpdateFlags onColorInitialize();

// The colour picker as bars (0) or a wheel (1).
void colorPickerModeCommand(CommandHost& window, int mode);
// Asks, then empties the palette shown.
void onColorClearPalette(CommandHost& window);
// A file chosen in a dialog over the window into, or from, the palette
// shown; a cancelled dialog does nothing. An ACO file that does not read,
// or cannot be written, is reported in a box.
void onColorImportPalette(CommandHost& window);
void onColorExportPalette(CommandHost& window);
void onColorImportACO(CommandHost& window);
void onColorExportACO(CommandHost& window);
// Large cells of the palette and colour history lists together.
void onColorLargePalette(CommandHost& window);
void onColorLockPalette(CommandHost& window);
// The gradient editor shown over the gradient tool.
void onColorGradEdit(CommandHost& window);

// At start, after the settings were read: the picker's form, the palette
// lists' cell size and lock, the palette shown, Restore's check mark and
// the navigator's rotation bar from the stored settings; at close the same
// back into them (the rotation option is the environment dialog's). The
// cell size changes only when the file holds it, so a first start keeps
// the small cells its palette dock was laid out for.
void applyColorSettings(CommandHost& window, const QSettings& config);
void keepColorSettings(CommandHost& window);

// What a test puts in place of the palette commands' file dialogs: it gets
// whether a name to save is asked and the caption, and answers the path
// (empty: cancelled). The hook set before comes back; an empty hook
// restores the dialogs.
using TPaletteFileDialogHook = std::function<QString(bool save, const QString& caption)>;
TPaletteFileDialogHook setPaletteFileDialogHook(TPaletteFileDialogHook hook);

// Every row's state from its rules and from what the colour panels show:
// the picker's form, Transparent, the palette's flags, the exports and the
// clear only for a palette with colours, Swap unless the foreground is
// transparent, the gradient editor's row while it is hidden.
void refreshColorMenu(CommandHost& window, ActionRegistry& registry);

} // namespace vemo
