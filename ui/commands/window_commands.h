// The Window menu's commands: each panel's dock shown or hidden, the status
// bar, and Show/Hide, which hides every shown dock at once and brings the
// same ones back the next time.
#pragma once

#include "history/update_flags.h"

class DocumentWindows;
class QDockWidget;
class QMainWindow;
class QString;
class WidgetCanvas;

namespace vemo {

struct TActionRow;
struct TCommandContext;
struct TRuleContext;

// Each panel's dock shown when hidden and hidden when shown; nothing while
// Show/Hide keeps the docks hidden, or without the dock.
TUpdateFlags onWindowDockRow(TCommandContext& context);
TUpdateFlags onWindowStatus(TCommandContext& context);
// Hides the shown docks, or shows the ones it hid.
TUpdateFlags onWindowShowHide(TCommandContext& context);
// A second document window on the current document.
TUpdateFlags onWindowNewView(TCommandContext& context);
// New View of Canvas: a further window on the current window's document,
// sharing its document and history, registered under the document's name.
// Null without a current window or a free document slot.
WidgetCanvas* openNewView(DocumentWindows& windows);

// Initialize: after the question, every dock shown, the geometry and dock
// arrangement of the start-up snapshot, the window maximised, the status
// bar shown, then the brush tool. Nothing when the question was not
// answered OK.
TUpdateFlags onWindowInitialize(TCommandContext& context);
// Show/Hide keeps the docks hidden now.
bool docksHiddenTogether(const QMainWindow& window);
// The dock is away only while Show/Hide keeps the docks hidden: the
// painter's own choice, which the settings keep, is to show it.
bool dockHiddenByShowHide(const QDockWidget& dock);

// The Window rows' rules over the window the rule context names: a panel
// row is ticked while its dock shows and enabled while its dock exists and
// Show/Hide does not keep the docks hidden (Brush Size stays enabled);
// Status Bar is ticked while the bar shows; Initialize is enabled while
// Show/Hide does not keep the docks hidden.
bool windowDockShown(const TActionRow& row, const TRuleContext& context);
bool windowDockAllowed(const TActionRow& row, const TRuleContext& context);
bool windowStatusShown(const TActionRow& row, const TRuleContext& context);
bool windowLayoutFree(const TActionRow& row, const TRuleContext& context);

} // namespace vemo
