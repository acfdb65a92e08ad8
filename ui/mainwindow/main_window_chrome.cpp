#include "ui/mainwindow/main_window_chrome.h"

#include "ui/actions/action_registry.h"
#include "ui/mainwindow/menu_builder.h"
#include "ui/mainwindow/tool_bars.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>

namespace vemo {

std::vector<QToolBar*> installMainWindowChrome(QMainWindow& window, ActionRegistry& registry)
{
    buildMenus(*window.menuBar(), registry);
    buildMainToolBar(window, registry);
    buildUndoBar(window, registry);
    std::vector<QToolBar*> optionBars = buildOptionBars(window, registry);
    // Until a document is open: the undo buttons and the snap settings are
    // off, the brush tool and the snap off are checked.
    registry.refresh(TRuleContext());
    return optionBars;
}

void retranslateMainWindowChrome(QMainWindow& window, const ActionRegistry& registry)
{
    registry.retranslate();
    retranslateMenuTitles(*window.menuBar());
    retranslateBarLabels(window);
}

} // namespace vemo
