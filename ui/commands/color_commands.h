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
struct TCommandContext;

class ActionRegistry;
class CPaintState;
struct TActionRow;
struct TRuleContext;

// Swaps the two colours; nothing (false) while the foreground is
// transparent, since there is no colour to hand to the background.
bool swapPaintColors(CPaintState& paint);
// The rows' changes of the program's paint state, with the flags of the
// refresh (COLOR, or none when nothing changed): the foreground erases
// while Transparent is on (the action's checked state); Initialize gives
// opaque black on white with Transparent off. All three wait while the
// current canvas refuses commands (a stroke, a pressed pointer, running
// work, queued pen events); a refused Transparent puts its check mark back.
TUpdateFlags onColorTrans(TCommandContext& context);
TUpdateFlags onColorSwap(TCommandContext& context);
TUpdateFlags onColorInitialize(TCommandContext& context);

// Neither has an effect of its own: one row is never shown, and Restore's
// check mark is the option itself; both only note a refusal while busy.
TUpdateFlags onColorRestore(TCommandContext& context);
TUpdateFlags onColorSelectedPalette(TCommandContext& context);
// The colour picker as bars or as a wheel.
TUpdateFlags onColourPickerRow(TCommandContext& context);
// Asks, then empties the palette shown.
TUpdateFlags onColorClearPalette(TCommandContext& context);
// A file chosen in a dialog over the window into, or from, the palette
// shown; a cancelled dialog does nothing. An ACO file that does not read,
// or cannot be written, is reported in a box.
TUpdateFlags onColorImportPalette(TCommandContext& context);
TUpdateFlags onColorExportPalette(TCommandContext& context);
TUpdateFlags onColorImportACO(TCommandContext& context);
TUpdateFlags onColorExportACO(TCommandContext& context);
// Large cells of the palette and colour history lists together.
TUpdateFlags onColorLargePalette(TCommandContext& context);
TUpdateFlags onColorLockPalette(TCommandContext& context);
// The gradient editor shown over the gradient tool.
TUpdateFlags onColorGradEdit(TCommandContext& context);

// At start, after the settings were read: the picker's form, the palette
// lists' cell size and lock, the palette shown, Restore's check mark and
// the navigator's rotation bar from the stored settings; at close the same
// back into them (the rotation option is the environment dialog's). The
// cell size changes only when the file holds it, so a first start keeps
// the small cells its palette dock was laid out for.
void applyColorSettings(CommandHost& window, const QSettings& config);
void keepColorSettings(CommandHost& window);

// What a test puts in place of the palette commands' file dialogs: it gets
// whether a name to save is asked, the caption and the folder the dialog
// starts in, and answers the path (empty: cancelled). The hook set before
// comes back; an empty hook restores the dialogs.
using TPaletteFileDialogHook = std::function<QString(bool save, const QString& caption, const QString& folder)>;
TPaletteFileDialogHook setPaletteFileDialogHook(TPaletteFileDialogHook hook);

// The Colour rows' rules over what the colour panels show: Transparent
// ticked while the foreground is transparent and Swap offered unless it
// is; the picker's form rows ticked by the form they show (their
// parameter); the exports and the clear offered only for a palette with
// colours, the palette's flags ticked by its cells; the gradient editor's
// row offered while the editor is hidden.
bool colourTransparentTicked(const TActionRow& row, const TRuleContext& context);
// "Restore Colors at Startup" shows the kept setting the handler writes.
bool colourRestoreTicked(const TActionRow& row, const TRuleContext& context);
bool colourSwapAllowed(const TActionRow& row, const TRuleContext& context);
bool colourPickerFormTicked(const TActionRow& row, const TRuleContext& context);
bool paletteHoldsColours(const TActionRow& row, const TRuleContext& context);
bool paletteCellsLarge(const TActionRow& row, const TRuleContext& context);
bool paletteLocked(const TActionRow& row, const TRuleContext& context);
bool gradientEditorClosed(const TActionRow& row, const TRuleContext& context);

} // namespace vemo
