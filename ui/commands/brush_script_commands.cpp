/*
 * Shows or hides the script editor, a child of the main window's frame that is found by searching
 * that frame, so no pointer is stored here. The tick rule makes the same search but never creates
 * the editor.
 */
#include "ui/commands/brush_script_commands.h"

#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/dialogs/brush_script/dialog_bs.h"
#include "ui/app/data_paths.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/enable_rules.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_list.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QAction>

namespace vemo {

DialogBS* brushScriptEditor(CommandHost& window) { return window.frame().findChild<DialogBS*>(); }

TUpdateFlags onBrushBS(TCommandContext& context)
{
    CommandHost& window = context.host;
    DialogBS* editor = brushScriptEditor(window);
    if (!editor) {
        WidgetBrush* dock = context.docks() ? context.docks()->brushPanel() : nullptr;
        WidgetBrushList* list = dock ? dock->brushList() : nullptr;
        // The list is looked up once, when the editor is made, and must live as long as the editor
        // uses it; its current brush is asked for anew at each call.
        editor = new DialogBS(
            [list]() -> const CBrushInfo* { return list ? list->list()->current() : nullptr; },
            window.settings(), QString::fromStdWString(brushScriptFolder()), &window.frame());
        // Set before the first show, because changing window flags hides a widget.
        editor->setWindowFlags(Qt::Tool);
        if (list)
            QObject::connect(list, &WidgetBrushList::brushSelected, editor, &DialogBS::updateButtons);
    }
    // A new editor is not yet visible, so the first call shows it.
    editor->setVisible(!editor->isVisible());
    return 0;
}

bool brushScriptEditorShown(const TActionRow&, const TRuleContext& context)
{
    const DialogBS* editor = context.host ? brushScriptEditor(*context.host) : nullptr;
    return editor && editor->isVisible();
}

} // namespace vemo
