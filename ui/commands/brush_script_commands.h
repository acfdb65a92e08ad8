// Brush > Brush Script Editor...: the editor window, made on first use with
// the main window as its parent and kept for the run; each call hides it
// when it shows and shows it otherwise. Its row is checked while it shows.
#pragma once

#include "history/update_flags.h"

class DialogBS;

namespace vemo {

class CommandHost;
struct TActionRow;
struct TCommandContext;
struct TRuleContext;

TUpdateFlags onBrushBS(TCommandContext& context);
// The editor, or null before its first use.
DialogBS* brushScriptEditor(CommandHost& window);
// The Brush Script Editor row's tick: the context's window shows its editor.
bool brushScriptEditorShown(const TActionRow& row, const TRuleContext& context);

} // namespace vemo
