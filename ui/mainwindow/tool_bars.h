// The main window's tool bars: the tool bar on the left, the undo bar that
// leads the top line, the fifteen option bars after it (one visible after
// any tool switch) and the snap buttons that two of them share. The bars
// only place the registry's actions; their slots are the main window's.
#pragma once

#include <QtCore/QString>

class QMainWindow;
class QToolBar;

namespace vemo {

class ActionRegistry;

// The option bars' object names, in creation order (the saved window layout
// knows them by these names).
extern const char* const kOptionBarNames[15];

// "ToolBar" on the left: eighteen tool buttons in six groups (the liquify
// tool has none), icons scaleUi(24) square.
QToolBar* buildMainToolBar(QMainWindow& window, ActionRegistry& registry);

// "UndoBar" at the top: the undo and redo buttons, which take no focus.
QToolBar* buildUndoBar(QMainWindow& window, ActionRegistry& registry);

// The snap label, the ten snap actions and a separator, at the bar's end.
void addSnapButtons(QToolBar& bar, ActionRegistry& registry);

// Sets the bars' own labels (the snap buttons' label) again in the current
// interface language; the buttons' tips follow their actions.
void retranslateBarLabels(QMainWindow& window);

// The fifteen option bars at the top, after the undo bar; "BrushBar" stays
// visible, the others start hidden.
void buildOptionBars(QMainWindow& window, ActionRegistry& registry);

// The option bar of the tool at index (the tool rows' parameter); null
// outside the tool rows.
const char* optionBarForTool(int toolIndex);

// The frame of a tool switch: unchecks every tool action, hides every option
// bar, then checks the tool's action and shows its bar. False, with nothing
// changed, for an index outside the tool rows.
bool showToolChrome(QMainWindow& window, ActionRegistry& registry, int toolIndex);

} // namespace vemo
