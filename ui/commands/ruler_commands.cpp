/*
 * Writes the ruler switch into the shared canvas settings and reads it back for the menu tick.
 */
#include "ui/commands/ruler_commands.h"

#include "_manga/canvas_settings.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/app/data_paths.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/commands/program_context.h"

#include <QtWidgets/QAction>

namespace vemo {

TUpdateFlags onViewRulers(TCommandContext& context)
{
    context.app.canvasSettings()->showRulers = context.checked ? 1 : 0;
    // The switch is stored first, because the windows lay themselves out by it.
    for (WidgetCanvas* canvas : context.host.canvasWindows())
        canvas->relayout();
    return 0;
}

bool viewRulersTicked(const TActionRow&, const TRuleContext& context)
{
    AppState* app = ruleApp(context);
    // A context without a host leaves the row unticked.
    return app && app->canvasSettings()->showRulers != 0;
}

} // namespace vemo
