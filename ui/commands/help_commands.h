// The Help menu's commands that reach outside the program: the website in
// the system's browser. The address comes from Config.ini ("help/officialUrl")
// so a build can name its own; without one it is a neutral placeholder.
#pragma once

#include "history/update_flags.h"

#include <QtCore/QUrl>

class QSettings;
struct DataPaths;
class QWidget;

namespace vemo {

class ActionRegistry;
struct TActionRow;
struct TCommandContext;
struct TRuleContext;

// The website's address: the settings' value when it is an http or https
// address, else the placeholder.
QUrl officialWebsiteUrl(const QSettings* settings);

// Opens it with the system's handler, under the wait cursor.
TUpdateFlags onHelpOfficial(TCommandContext& context);
// The program's about box, Qt's, and the staff page.
TUpdateFlags onHelpAbout(TCommandContext& context);
TUpdateFlags onHelpAboutQt(TCommandContext& context);
TUpdateFlags onHelpStaff(TCommandContext& context);

// The Help menu's program switches. Multi-threading and the display-update
// optimisation are process-wide, the separate brush thread a canvas setting
// (none of these is kept across a restart), and the fast kvp writer a
// setting kept in Config.ini ("tool/saveKvpFast").
enum THelpSwitch : int {
    kHelpMultiThreading,
    kHelpBrushDirty,
    kHelpFastKvp,
    kHelpEventThread,
    // The Debug submenu's displays: the canvas's redrawn rectangles, the
    // last stroke's samples and its dabs (canvas settings), and the layer
    // status (process-wide). None is kept across a restart.
    kHelpDebugUpdateRegion,
    kHelpDebugShowStroke,
    kHelpDebugShowFragment,
    kHelpDebugLayer,
};

bool helpSwitchOn(THelpSwitch which);
// A switch row's tick: its switch (the row's parameter) is on.
bool helpSwitchTicked(const TActionRow& row, const TRuleContext& context);
// The switches' rows: each inverts the switch of its parameter; the fast kvp writer's choice
// also goes to the open Config.ini at once, where the canvas windows read it
// when they save.
TUpdateFlags onHelpSwitchRow(TCommandContext& context);
// A Debug submenu display (the row's parameter) inverted, then what shows it drawn again: the
// current canvas for the stroke and dab marks, the layer panel for the
// layer status.
TUpdateFlags onHelpDebugRow(TCommandContext& context);

// Initialize Settings: each asks first (OK or Cancel) and on OK puts back
// the built-in set, under the wait cursor. The brushes: both lists rebuilt,
// the first entry of each current, and both written to their files. The
// gradients: the list replaced, the current index kept when the new list
// still holds it, else the last one. Nothing on Cancel.
TUpdateFlags onHelpRestoreBrushML(TCommandContext& context);
TUpdateFlags onHelpRestoreGrads(TCommandContext& context);

// A language choice other than the current one: the notice that the program
// closes to change it, then true. The same choice: nothing, false.
bool confirmLanguageChange(QWidget* parent, int current, int chosen);
// The language choice (its place in the Help menu's language rows); after
// the notice the window closes, and the next start shows the chosen language.
TUpdateFlags onHelpLangIndex(TCommandContext& context, int index);
// A language row: the choice of its parameter.
TUpdateFlags onHelpLanguageRow(TCommandContext& context);

// The marker file in the data folder that asks a later start to use the
// free edition's settings files: present or not, made (empty) or removed.
bool hasStandardConfigMarker(const DataPaths& paths);
bool setStandardConfigMarker(const DataPaths& paths, bool present);
// The question matching the marker (to use the free edition's settings, or
// to go back); on OK the marker switches over and true tells the caller to
// close. False on Cancel, or when the marker could not be switched.
bool switchFreeEditionConfig(QWidget* parent, const DataPaths& paths);
// Switches between this edition's settings and the free edition's after a
// question, then closes the window (a restart takes it).
TUpdateFlags onHelpUseMlConfig(TCommandContext& context);

// The debug dialog of the window over the current layer's buffers, made on
// first use and kept, then shown.
TUpdateFlags onHelpDebugDialog(TCommandContext& context);
// Opens the data folder in the system's file browser.
TUpdateFlags onHelpConfig(TCommandContext& context);

// A language row's tick: its choice (the row's parameter) is the window's.
bool helpLanguageChosen(const TActionRow& row, const TRuleContext& context);

// Every row's state from its rules (the switches' and the language rows'
// ticks among them), then the Language submenu always enabled (a choice
// closes the window, which asks to save each modified document first).
// The Debug submenu shows only once the debug log has been opened.
void refreshHelpMenu(ActionRegistry& registry);

} // namespace vemo
