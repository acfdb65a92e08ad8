/*
 * Turns Layer and Select menu rows into work on the current canvas. A handler that needs answers
 * first tests whether menu commands are forbidden, runs its dialog, and returns 0 when the user
 * cancels, so no update follows. Accepted values go to a command whose update flags travel back to
 * the caller. Two private workers hold the shared steps: materialDialog for the material dialogs
 * and selectAmount for growing and shrinking, and both cancel a transform in progress first. The
 * plain and mesh transform rows hand over to the host instead and return 0.
 */
#include "ui/commands/layer_menu_rows.h"

#include "_manga/canvas_settings.h"
#include "canvas/canvas_core.h"
#include "ui/app/app_state.h"
#include "ui/app/program_title.h"
#include "ui/app/settings_io.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/commands/document_rows.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/commands/select_menu_commands.h"
#include "ui/commands/tool_commands.h"
#include "ui/dialogs/layer_merge/dialog_layer_merge.h"
#include "ui/dialogs/layer_rotation/dialog_layer_rotate.h"
#include "ui/dialogs/material_divide/dialog_material_divide.h"
#include "ui/dialogs/material_koma/dialog_material_koma.h"
#include "ui/dialogs/material_prop/dialog_material_prop.h"
#include "ui/dialogs/selection/dialog_selection_amounts.h"
#include "ui/panels/tool_options/select_option_bar.h"
#include "ui/texts/general_texts.h"
#include "ui/widgets/widget_processing.h"
#include "core/wait_cursor.h"

namespace vemo {

namespace {

constexpr int kGeneralTextExpand = 60;
constexpr int kGeneralTextContract = 61;

// Cancels rather than commits, so unfinished transform work is dropped. With no current canvas
// there is nothing to do.
void putBackTransform(CommandHost& host)
{
    if (WidgetCanvas* canvas = host.currentCanvas())
        canvas->cancelTransform();
}

TUpdateFlags materialDialog(TCommandContext& context, uint32_t (*dialog)(QWidget*, CCanvasCore*))
{
    // Runs before the refusal test, so a transform in progress is cancelled even when the row is
    // then refused.
    putBackTransform(context.host);
    if (context.host.isMenuForbidden())
        return 0;
    return dialog(context.dialogParent, context.canvas);
}

} // namespace

TUpdateFlags canvasCommandRow(TCommandContext& context)
{
    const TActionRow* row = context.row;
    // A missing row, a row without a canvas command, or no canvas gives 0, which makes this
    // callable for any context.
    return row && row->canvasCommand && context.canvas ? row->canvasCommand(*row, context.canvas) : 0;
}

TUpdateFlags onLayerMergeAll(TCommandContext& context)
{
    if (context.host.isMenuForbidden() || !context.canvas)
        return 0;
    DialogLayerMerge dialog;
    // A document shown on the checker background has no background of its own to offer, so the
    // dialog's choice is switched off before it opens.
    dialog.setBackgroundAvailable(!context.canvas->document()->isCheckerBackground());
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return layerMergeAll(context.canvas, dialog.options());
}

TUpdateFlags onLayerFill(TCommandContext& context)
{
    const TCursorHandle cursor = beginWaitCursor();
    const TUpdateFlags flags = canvasCommandRow(context);
    restoreCursor(cursor);
    // Runs whatever the flags are, so a fill that returned 0 still reaches the colour history.
    context.host.pushColorHistory();
    return flags;
}

TUpdateFlags onLayerMaterialProperty(TCommandContext& c)
{
    return materialDialog(c, execMaterialPropDialog);
}
TUpdateFlags onLayerMaterialDivide(TCommandContext& c)
{
    return materialDialog(c, execMaterialDivideDialog);
}

TUpdateFlags onLayerMaterialAddKoma(TCommandContext& context)
{
    if (!context.canvas)
        return 0;
    const TUpdateFlags flags =
        execMaterialKomaDialog(context.dialogParent, context.canvas, context.app.storedSettings().frameWidth);
    // Zero flags mean the dialog changed nothing, and the user's tool is then left alone.
    // setDivTool itself returns 0, so dropping its result loses no update.
    if (flags)
        (void)setDivTool(context);
    return flags;
}

TUpdateFlags onLayerRotateDegree(TCommandContext& context)
{
    if (context.host.isMenuForbidden())
        return 0;
    return layerRotateFromMenu(context.canvas);
}

namespace {

TUpdateFlags selectAmount(TCommandContext& context, bool grow)
{
    putBackTransform(context.host);
    if (context.host.isMenuForbidden() || !context.canvas)
        return 0;
    DialogExpand dialog;
    dialog.setWindowTitle(generalTexts(grow ? kGeneralTextExpand : kGeneralTextContract));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Starts only after the dialog has closed, so the user answers it with the ordinary cursor.
    // The handle must go back to restoreCursor on the way out.
    const TCursorHandle cursor = beginWaitCursor();
    const TUpdateFlags flags = grow ? selectMenuExpand(context.canvas, dialog.amount(), dialog.roundCorner())
                                    : selectMenuContract(context.canvas, dialog.amount(), dialog.roundCorner());
    restoreCursor(cursor);
    return flags;
}

} // namespace

// Any parameter other than 0 grows: 1 calls selectMenuExpand, 0 calls selectMenuContract.
TUpdateFlags onSelectAmountRow(TCommandContext& c) { return selectAmount(c, c.parameter != 0); }

TUpdateFlags onSelectBorder(TCommandContext& context)
{
    if (context.host.isMenuForbidden() || !context.canvas)
        return 0;
    DialogBorder dialog;
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // A wide band on a large selection takes a while: busy, with progress.
    beginBusy();
    const TUpdateFlags flags = selectMenuBorder(context.canvas, dialog.position(), dialog.borderWidth(),
                                                dialog.roundCorner(), progressCallback);
    // Reached only after an accepted dialog, so a cancelled one leaves the remembered values as
    // they were.
    DialogBorder::rememberValues(dialog.position(), dialog.borderWidth(), dialog.roundCorner());
    endBusy();
    return flags;
}

TUpdateFlags onSelectHighlight(TCommandContext& context)
{
    if (CCanvasSettings* settings = context.app.canvasSettings()) {
        selectMenuHighlight(*settings, context.checked);
        // Scenarios wait on this before they look at the screen.
        if (startupTraceEnabled())
            startupTrace(QStringLiteral("selection display %1").arg(settings->selectionDisplay));
    }
    // Returned even when there are no canvas settings and the display mode stayed the same.
    return update_flag::CHILD;
}

TUpdateFlags onSelectTransform(TCommandContext& context)
{
    // The host does the whole job and this row has no flags of its own to report, hence the 0.
    context.host.selectionTransform(kSelectTransformPlain);
    return 0;
}

TUpdateFlags onSelectMesh(TCommandContext& context)
{
    context.host.selectionTransform(kSelectTransformMesh);
    return 0;
}

} // namespace vemo
