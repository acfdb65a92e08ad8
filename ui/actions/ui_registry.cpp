/*
 * Holds the shared pointers to the window and its panels, filled in one call, beside the shortcut
 * store that is built together with the registry.
 */
#include "ui/actions/ui_registry.h"

namespace vemo {

UIRegistry* UIRegistry::instance()
{
    static UIRegistry* registry = new UIRegistry;
    return registry;
}

// Eleven parameters share the type QWidget*, so two swapped arguments still compile; check the
// order at the call whenever a panel is added.
void UIRegistry::setPanels(QMainWindow* mainWindow_, QWidget* navi_, QWidget* layer_,
                           QWidget* brush_, QWidget* brushControl_, QWidget* brushPreview_,
                           QWidget* brushSize_, QWidget* color_, QWidget* colorHistory_,
                           QWidget* palette_, QWidget* central_, QWidget* reference_)
{
    mainWindow = mainWindow_;
    navi = navi_;
    layer = layer_;
    brush = brush_;
    brushControl = brushControl_;
    brushPreview = brushPreview_;
    brushSize = brushSize_;
    color = color_;
    colorHistory = colorHistory_;
    palette = palette_;
    central = central_;
    reference = reference_;
}

void setPenServiceProperty(QWidget*) {}

} // namespace vemo
