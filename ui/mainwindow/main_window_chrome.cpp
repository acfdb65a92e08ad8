#include "ui/mainwindow/main_window.h"

// The menus, the main tool bar's actions and the option bars come from the
// action table. Until they are built the places stay empty: the menu bar,
// "ToolBar" and "NullBar" exist and show nothing.
void MainWindow::installChrome() {}
