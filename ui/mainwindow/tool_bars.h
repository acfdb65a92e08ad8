// The main window's tool bars: the tool bar on the left, the undo bar that
// leads the top line, the fifteen option bars after it (one visible after
// any tool switch) and the snap buttons that two of them share. The bars
// only place the registry's actions, which run their rows' handlers.
#pragma once

#include "ui/actions/tool_chrome.h"

#include <QtCore/QString>

#include <vector>

class QMainWindow;
class QToolBar;

namespace vemo {

class ActionRegistry;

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
std::vector<QToolBar*> buildOptionBars(QMainWindow& window, ActionRegistry& registry);

} // namespace vemo
