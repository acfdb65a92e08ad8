// The Window menu's commands: each panel's dock shown or hidden, the status
// bar, and Show/Hide, which hides every shown dock at once and brings the
// same ones back the next time.
#pragma once

class DocumentWindows;
class QMainWindow;
class QString;
class WidgetCanvas;

namespace vemo {

class ActionRegistry;

// The dock of this object name shown when hidden and hidden when shown;
// nothing while Show/Hide keeps the docks hidden, or without such a dock.
void toggleDock(QMainWindow& window, const char* dockName);
void onWindowStatus(QMainWindow& window);
// Hides the shown docks, or shows the ones it hid.
void onWindowShowHide(QMainWindow& window);
// New View of Canvas: a further window on the current window's document,
// sharing its document and history, registered under the document's name.
// Null without a current window or a free document slot.
WidgetCanvas* openNewView(DocumentWindows& windows);

// Initialize: after the question, every dock shown, the geometry and dock
// arrangement of the start-up snapshot (snapshotFile), the window maximised
// and the status bar shown. False when the question was not answered OK.
bool restoreInitialLayout(QMainWindow& window, const QString& snapshotFile);
// Show/Hide keeps the docks hidden now.
bool docksHiddenTogether(const QMainWindow& window);

// Every row's state from its rules, then the Window menu's: a panel row is
// checked while its dock shows and enabled while its dock exists and
// Show/Hide does not keep the docks hidden (Brush Size stays enabled);
// Status Bar checked while the bar shows.
void refreshWindowMenu(QMainWindow& window, ActionRegistry& registry);

} // namespace vemo
