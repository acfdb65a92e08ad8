// The row handlers of the Color, Brush, View, Animation, Tool, Window, Help
// and Snap menus and of the tool, snap and undo bars. A family of rows that
// differ only by one argument shares a handler that reads it from the row's
// parameter (a tool, a snap kind, a view command, a language, ...).
#pragma once

#include "history/update_flags.h"

namespace vemo {

struct TCommandContext;

// ---- Color
// Transparent follows the action's checked state.
TUpdateFlags colorTransparentRow(TCommandContext& context);
TUpdateFlags colorSwapRow(TCommandContext& context);
TUpdateFlags colorInitializeRow(TCommandContext& context);
// Neither has an effect of its own: one row is never shown, and Restore's
// check mark is the option itself; both only note a refusal while busy.
TUpdateFlags colorNoEffectRow(TCommandContext& context);
// Parameter: 0 bars, 1 wheel.
TUpdateFlags colorPickerModeRow(TCommandContext& context);
TUpdateFlags colorClearPaletteRow(TCommandContext& context);
TUpdateFlags colorImportPaletteRow(TCommandContext& context);
TUpdateFlags colorExportPaletteRow(TCommandContext& context);
TUpdateFlags colorImportAcoRow(TCommandContext& context);
TUpdateFlags colorExportAcoRow(TCommandContext& context);
TUpdateFlags colorLargePaletteRow(TCommandContext& context);
TUpdateFlags colorLockPaletteRow(TCommandContext& context);
TUpdateFlags colorGradEditRow(TCommandContext& context);

// ---- Brush
TUpdateFlags brushStoreRow(TCommandContext& context);
TUpdateFlags brushScriptEditorRow(TCommandContext& context);
// Parameter: 1 larger, 0 smaller.
TUpdateFlags brushStepSizeRow(TCommandContext& context);
TUpdateFlags brushSizeEditRow(TCommandContext& context);
// Parameter: the step through the list (-1 or 1).
TUpdateFlags brushStepRow(TCommandContext& context);
// Parameter: the brush bar's row (TBrushBarRow).
TUpdateFlags brushBarRow(TCommandContext& context);
TUpdateFlags brushAddMaterialRow(TCommandContext& context);
// Parameter: the tip's kind, 0 the flattened picture, 1 every layer.
TUpdateFlags brushAddCanvasRow(TCommandContext& context);
TUpdateFlags brushAddScriptRow(TCommandContext& context);
TUpdateFlags brushExportRow(TCommandContext& context);
TUpdateFlags brushImportRow(TCommandContext& context);
TUpdateFlags brushInitBaseRow(TCommandContext& context);
// Parameter: 1 large icons, 0 the list.
TUpdateFlags brushListViewRow(TCommandContext& context);
TUpdateFlags brushEditorRow(TCommandContext& context);

// ---- View
// Parameter: the view command (TViewCommand) or the display (TViewDisplay).
TUpdateFlags viewCommandRow(TCommandContext& context);
TUpdateFlags viewDisplayRow(TCommandContext& context);
TUpdateFlags viewGridSettingsRow(TCommandContext& context);
TUpdateFlags viewColorManagementRow(TCommandContext& context);
TUpdateFlags viewComicSettingsRow(TCommandContext& context);
TUpdateFlags viewBackgroundRow(TCommandContext& context);
// The rulers follow the action's checked state.
TUpdateFlags viewRulersRow(TCommandContext& context);

// ---- Animation
// Parameter: the option (TAnimeOption).
TUpdateFlags animeOptionRow(TCommandContext& context);
// Parameter: 1 by opacity, 0 by brightness.
TUpdateFlags animeCompositeRow(TCommandContext& context);
// Parameter: 1 the frame above, 0 the one below.
TUpdateFlags animeStepRow(TCommandContext& context);
TUpdateFlags animeOnionSettingsRow(TCommandContext& context);
TUpdateFlags animePlayRow(TCommandContext& context);

// ---- Tools, snaps, the Snap menu
// Parameter: the tool's place among the tool rows.
TUpdateFlags toolRow(TCommandContext& context);
// Parameter: the snap kind.
TUpdateFlags snapKindRow(TCommandContext& context);
TUpdateFlags snapSettingRow(TCommandContext& context);
TUpdateFlags snapParallelSettingRow(TCommandContext& context);
TUpdateFlags snapAddPerspectiveRow(TCommandContext& context);
TUpdateFlags snapSaveRow(TCommandContext& context);
// Parameter: 1 with the fade, 0 without.
TUpdateFlags snapDrawRow(TCommandContext& context);
// Parameter: the saved ruler's place.
TUpdateFlags snapRecordRow(TCommandContext& context);

// ---- Window
// Parameter: the dock's place in the Window menu's dock rows.
TUpdateFlags windowDockRow(TCommandContext& context);
TUpdateFlags windowStatusRow(TCommandContext& context);
TUpdateFlags windowShowHideRow(TCommandContext& context);
TUpdateFlags onWindowNewView(TCommandContext& context);
// The layout of the first start, then the brush.
TUpdateFlags onWindowInitialize(TCommandContext& context);

// ---- Help
TUpdateFlags helpOfficialRow(TCommandContext& context);
TUpdateFlags helpAboutQtRow(TCommandContext& context);
TUpdateFlags onHelpAbout(TCommandContext& context);
TUpdateFlags onHelpStaff(TCommandContext& context);
// The hidden debug window over the current layer's buffers, made once.
TUpdateFlags helpDebugDialogRow(TCommandContext& context);
// Switches between this edition's settings and the free edition's after a
// question, then closes the window (a restart takes it).
TUpdateFlags onHelpUseMlConfig(TCommandContext& context);
TUpdateFlags helpRestoreBrushesRow(TCommandContext& context);
TUpdateFlags helpRestoreGradientsRow(TCommandContext& context);
// Parameter: the switch (THelpSwitch): the program's switches, or the
// debug displays of the current canvas.
TUpdateFlags helpSwitchRow(TCommandContext& context);
TUpdateFlags helpDebugRow(TCommandContext& context);
// Opens the data folder in the system's file browser.
TUpdateFlags onHelpConfig(TCommandContext& context);
// Parameter: the language choice; after the notice the window closes, and
// the next start shows the chosen language.
TUpdateFlags onHelpLangIndex(TCommandContext& context);

// ---- Layer
// The panel dialog, its frames, then the divide tool (also the divide
// bar's button).
TUpdateFlags onLayerMaterialAddKoma(TCommandContext& context);

} // namespace vemo
