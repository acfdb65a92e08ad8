#include "ui/commands/view_commands.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "ui/actions/action_registry.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/program_context.h"
#include "ui/mainwindow/main_window.h"

#include <QtWidgets/QAction>

#include <iterator>

namespace vemo {

namespace {

using TCanvasCommand = void (WidgetCanvas::*)();

// By TViewCommand.
const TCanvasCommand kCommands[] = {
    &WidgetCanvas::zoomIn,      &WidgetCanvas::zoomOut,       &WidgetCanvas::zoomFit,
    &WidgetCanvas::zoom100,     &WidgetCanvas::zoom200,       &WidgetCanvas::rotateLeft,
    &WidgetCanvas::resetRotation, &WidgetCanvas::rotateRight, &WidgetCanvas::flipView,
    &WidgetCanvas::toggleActiveLayerOnly,
};
static_assert(std::size(kCommands) == kViewActiveLayerOnly + 1, "one canvas command per view command");

void setChecked(const ActionRegistry& registry, const char* id, bool checked)
{
    if (QAction* action = registry.action(QLatin1String(id)))
        action->setChecked(checked);
}

} // namespace

void runViewCommand(MainWindow& window, TViewCommand command)
{
    WidgetCanvas* canvas = window.currentCanvas();
    if (!canvas || window.isMenuForbidden() || command < 0 || command > kViewActiveLayerOnly)
        return;
    (canvas->*kCommands[command])();
}

void refreshViewMenu(MainWindow& window, ActionRegistry& registry)
{
    registry.refresh(programRuleContext());
    WidgetCanvas* canvas = window.currentCanvas();
    const CCanvasView* view = canvas && canvas->core() ? canvas->core()->view() : nullptr;
    const CViewTransform* transform = view ? view->transform() : nullptr;
    setChecked(registry, "action_ViewFlip", transform && transform->mirrorX() < 0);
    setChecked(registry, "action_ViewActiveLayer",
               canvas && canvas->document() && canvas->document()->showActiveLayerOnly());
}

} // namespace vemo
