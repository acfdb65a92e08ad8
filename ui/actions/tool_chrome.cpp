/*
 * Switches the window's frame to one tool by clearing all tool checks and option bars, then
 * turning on the single pair that belongs to the index. The same index picks the bar name from a
 * fixed table and the action from the registry's tool group, so both must keep the same tool
 * order.
 */
#include "ui/actions/tool_chrome.h"

#include "ui/actions/action_registry.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>

#include <iterator>
#include <vector>

namespace vemo {

const char* const kOptionBarNames[15] = {
    "BrushBar", "DotBar",    "FillBar",      "FillLassoBar", "BucketBar",
    "WandBar",  "GradBar",   "MoveBar",      "DivideBar",    "SelectBar",
    "SelectPenBar", "TextBar", "SpoitBar",   "LiquifyBar",   "NullBar",
};

namespace {

// The bar each tool row shows, in tool row order.
const char* const kToolBars[] = {
    "BrushBar",  "BrushBar",   "DotBar",       "LiquifyBar",   "MoveBar",
    "BucketBar", "GradBar",    "FillBar",      "FillLassoBar", "SelectBar",
    "SelectBar", "WandBar",    "SelectPenBar", "SelectPenBar", "TextBar",
    "NullBar",   "DivideBar",  "SpoitBar",     "NullBar",
};

} // namespace

const char* optionBarForTool(int toolIndex)
{
    // Indexes 0 to 18 are valid. Tools may share a bar: 0 and 1 both give "BrushBar".
    return toolIndex >= 0 && toolIndex < int(std::size(kToolBars)) ? kToolBars[toolIndex] : nullptr;
}

bool showToolChrome(QMainWindow& window, ActionRegistry& registry, int toolIndex)
{
    const char* barName = optionBarForTool(toolIndex);
    const std::vector<QAction*> tools = registry.actionsInGroup(kGroupTool);
    // Both lookups are checked before the first change, so a refused index leaves the old tool
    // showing.
    if (!barName || toolIndex >= int(tools.size()))
        return false;
    for (QAction* action : tools)
        action->setChecked(false);
    // Bars are found by object name, and one the window lacks is skipped.
    for (const char* name : kOptionBarNames)
        if (QToolBar* bar = window.findChild<QToolBar*>(QLatin1String(name)))
            bar->setVisible(false);
    tools[size_t(toolIndex)]->setChecked(true);
    // Must follow the hiding loop, which also hides this bar.
    if (QToolBar* bar = window.findChild<QToolBar*>(QLatin1String(barName)))
        bar->setVisible(true);
    return true;
}

} // namespace vemo
