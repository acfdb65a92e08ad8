#include "ui/commands/brush_menu_commands.h"

#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/brushes/widget_brush_size.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QMainWindow>

namespace vemo {

namespace {

WidgetBrushList* dockList(QMainWindow& window)
{
    WidgetBrush* dock = window.findChild<WidgetBrush*>();
    return dock ? dock->brushList() : nullptr;
}

} // namespace

void stepBrushSize(QMainWindow& window, bool larger)
{
    WidgetBrushSize* sizes = window.findChild<WidgetBrushSize*>();
    if (!sizes)
        return;
    if (larger)
        sizes->selectNext();
    else
        sizes->selectPrevious();
}

void editBrushSizes(QMainWindow& window)
{
    if (WidgetBrushSize* sizes = window.findChild<WidgetBrushSize*>())
        sizes->onMenuEdit();
}

void stepBrush(QMainWindow& window, int step)
{
    WidgetBrushList* list = dockList(window);
    if (!list)
        return;
    const int to = list->list()->currentIndex() + step;
    if (to >= 0 && to < list->list()->count())
        list->selectBrush(to);
}

void runBrushBarRow(QMainWindow& window, TBrushBarRow row)
{
    WidgetBrush* dock = window.findChild<WidgetBrush*>();
    if (!dock)
        return;
    WidgetBrushBottom* bar = dock->bottomBar();
    QAction* action = nullptr;
    switch (row) {
    case kBrushBarAdd:
        action = bar->addPresetAction();
        break;
    case kBrushBarAddGroup:
        action = bar->addGroupAction();
        break;
    case kBrushBarDuplicate:
        action = bar->duplicateAction();
        break;
    case kBrushBarRemove:
        action = bar->deleteAction();
        break;
    }
    if (action)
        action->trigger();
}

void refreshBrushMenuRows(QMainWindow& window)
{
    WidgetBrushList* list = dockList(window);
    const int n = list ? list->list()->count() : 0;
    const int i = list ? list->list()->currentIndex() : -1;
    if (QAction* previous = window.findChild<QAction*>(QStringLiteral("action_BrushPrev")))
        previous->setEnabled(n > 1 && i > 0);
    if (QAction* next = window.findChild<QAction*>(QStringLiteral("action_BrushNext")))
        next->setEnabled(n > 1 && i >= 0 && i < n - 1);
}

} // namespace vemo
