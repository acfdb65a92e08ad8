#include "ui/commands/brush_menu_commands.h"

#include "ui/panels/brushes/widget_brush_size.h"

#include <QtWidgets/QMainWindow>

namespace vemo {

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

} // namespace vemo
