/*
 * Carries out the Brush menu's rows by finding the brush dock through the context and handing the
 * work to the dock, its list, its size panel or its bottom bar. The commands return 0 whether or
 * not they did something, so failures show in message boxes, not in the result. The file rows
 * share one chooser, which a hook can replace. The rules near the end reach the same panels from a
 * rule context to decide whether a row is offered or ticked, and they change nothing.
 */
#include "ui/commands/brush_menu_commands.h"

#include "_manga/manga_doc.h"
#include "brush/brush_info.h"
#include "commands/canvas_brush_tip.h"
#include "core/file_name_component.h"
#include "core/wait_cursor.h"
#include "brush/paint_state.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/canvas/save_file_dialog.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/program_context.h"
#include "ui/commands/tool_commands.h"
#include "ui/app/data_paths.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/panels/brushes/widget_brush_size.h"

#include "ui/texts/brush_panel_texts.h"
#include "ui/texts/brush_preset_texts.h"
#include "ui/texts/message_box.h"
#include "ui/widgets/dialog_glue.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAction>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMainWindow>

#include <utility>

namespace vemo {

namespace {

WidgetBrush* brushDock(const TCommandContext& context)
{
    CommandDocks* docks = context.docks();
    return docks ? docks->brushPanel() : nullptr;
}

WidgetBrushList* dockList(const TCommandContext& context)
{
    WidgetBrush* dock = brushDock(context);
    return dock ? dock->brushList() : nullptr;
}

// The dock when a brush may change now.
WidgetBrush* dockForCommand(const TCommandContext& context)
{
    WidgetBrush* dock = brushDock(context);
    // A busy list gives null just as a missing dock does, so callers need a single test before
    // they change brushes.
    return dock && !dock->brushList()->isBusy() ? dock : nullptr;
}

// The static is returned by reference, so the setter swaps the same object that the chooser reads.
TBrushFileDialogHook& fileDialogHook()
{
    static TBrushFileDialogHook hook;
    return hook;
}

// A cancelled dialog gives an empty list, whatever its kind. A hook is told the kind alone: the
// parent and the proposed name do not reach it.
QStringList askBrushFiles(QWidget& parent, TBrushFileDialog dialog, const QString& proposedName = QString())
{
    if (fileDialogHook())
        return fileDialogHook()(dialog);
    const auto open = [&](const QString& caption, const QString& filter) {
        const QString path = QFileDialog::getOpenFileName(&parent, caption, desktopFolder(), filter, nullptr,
                                                          QFileDialog::DontUseNativeDialog);
        // A cancel comes back as an empty path; wrapped in a list it would count as one chosen
        // file, since callers test the list and not the path.
        return path.isEmpty() ? QStringList() : QStringList{path};
    };
    const QString brushFilter = brushPresetTexts(kBrushPresetFileFilter);
    switch (dialog) {
    case kBrushDialogMaterial:
        return open(QString(), QStringLiteral("PNG/KVP (*.png *.kvp)"));
    case kBrushDialogScript:
        return open(QString(), QStringLiteral("Brush Script (*.bs)"));
    case kBrushDialogExport: {
        const QString path = runSaveFileDialog(&parent, brushPresetTexts(kBrushPresetExportCaption),
                                               brushExportProposal(desktopFolder(), proposedName), {brushFilter});
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    case kBrushDialogImport:
        return QFileDialog::getOpenFileNames(&parent, brushPresetTexts(kBrushPresetImportCaption), desktopFolder(),
                                             brushFilter, nullptr, QFileDialog::DontUseNativeDialog);
    }
    // Reached with a value outside the enum, which then reads as a cancel.
    return {};
}

// A warning naming the files, each on a line of its own.
void warnAboutFiles(QWidget& parent, int textId, const QStringList& paths)
{
    showMessageBox(&parent, QMessageBox::Warning,
                   brushPanelTexts(textId) + QStringLiteral("\n\n") + paths.join(QLatin1Char('\n')));
}

// The brush panel's size list, docked on its own.
WidgetBrushSize* sizePanel(const TCommandContext& context)
{
    CommandDocks* docks = context.docks();
    WidgetBrush* brushes = docks ? docks->brushPanel() : nullptr;
    return brushes ? brushes->brushSize() : nullptr;
}

TUpdateFlags stepBrushSize(const TCommandContext& context, bool larger)
{
    WidgetBrushSize* sizes = sizePanel(context);
    if (!sizes)
        return 0;
    if (larger)
        sizes->selectNext();
    else
        sizes->selectPrevious();
    return 0;
}

TUpdateFlags stepBrush(const TCommandContext& context, int step)
{
    WidgetBrushList* list = dockList(context);
    if (!list)
        return 0;
    // The step does not wrap: with five brushes and the current one at index 4, a step of 1 gives
    // 5, outside 0 to 4, and the selection stays.
    const int to = list->list()->currentIndex() + step;
    if (to >= 0 && to < list->list()->count())
        list->selectBrush(to);
    return 0;
}

// Triggers the bar's own action instead of calling the dock, so that the menu row and the bar's
// button run the same code.
TUpdateFlags runBrushBarRow(const TCommandContext& context, TBrushBarRow row)
{
    WidgetBrush* dock = brushDock(context);
    if (!dock)
        return 0;
    WidgetBrushBottom* bar = dock->bottomBar();
    QAction* action = nullptr;
    switch (row) {
    case kBrushBarAdd:
        action = bar->addNormalAction();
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
    // Stays null for a row number outside the enum, as the number comes from a plain int
    // parameter.
    if (action)
        action->trigger();
    return 0;
}

TUpdateFlags setBrushListView(const TCommandContext& context, bool large)
{
    if (WidgetBrushList* list = dockList(context))
        list->setLargeRows(large);
    return 0;
}

} // namespace

TBrushFileDialogHook setBrushFileDialogHook(TBrushFileDialogHook hook)
{
    // A moved-from function is left in an unspecified state, so the assignment after this must
    // follow before the hook is read again.
    TBrushFileDialogHook before = std::move(fileDialogHook());
    fileDialogHook() = std::move(hook);
    return before;
}

TUpdateFlags onBrushAddMaterial(TCommandContext& context)
{
    WidgetBrush* dock = dockForCommand(context);
    if (!dock)
        return 0;
    QWidget& parent = *context.dialogParent;
    const QStringList files = askBrushFiles(parent, kBrushDialogMaterial);
    // One brush is made, from the first path, even if a hook returns several; mid(0, 1) makes the
    // warning name that path alone.
    if (!files.isEmpty() && !dock->addMaterialFile(files.first()))
        warnAboutFiles(parent, kBrushPanelNoMaterial, files.mid(0, 1));
    return 0;
}

TUpdateFlags onBrushAddCanvas(TCommandContext& context)
{
    WidgetBrush* dock = dockForCommand(context);
    CMangaDoc* doc = context.document;
    if (!dock || !doc || context.host.isMenuForbidden())
        return 0;
    QWidget& parent = *context.dialogParent;
    // Tested before the folder is made and the wait cursor set, so a refusal has nothing to undo.
    if (canvasTipTooLarge(*doc)) {
        showMessageBox(&parent, QMessageBox::Warning, brushPresetTexts(kBrushPresetTipTooLarge));
        return 0;
    }
    // The file is written in a folder of its own, so no other user of the
    // temporary folder can put anything in its place; the brush is named
    // after the moment it was made.
    QTemporaryDir folder;
    if (!folder.isValid())
        return 0;
    // The time is written without colons, which Windows does not allow in file names.
    const QString base = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hhmmss"));
    const QString temp = folder.filePath(base + QStringLiteral(".kvp"));
    const TCursorHandle cursor = beginWaitCursor();
    // The dock is asked only once the file has been written. The folder is deleted with its
    // contents when this function returns, so the dock must have taken what it needs from the file
    // by the end of this call.
    const bool added = writeCanvasTipFile(*doc, context.parameter, temp.toStdWString()) && dock->addMaterialFile(temp);
    // Restored before the warning, which would otherwise wait for an answer under the wait cursor.
    restoreCursor(cursor);
    // Names the file without its folder, a temporary place that the user did not choose.
    if (!added)
        warnAboutFiles(parent, kBrushPanelNoMaterial, {base + QStringLiteral(".kvp")});
    return 0;
}

TUpdateFlags onBrushAddScript(TCommandContext& context)
{
    WidgetBrush* dock = dockForCommand(context);
    if (!dock)
        return 0;
    QWidget& parent = *context.dialogParent;
    const QStringList files = askBrushFiles(parent, kBrushDialogScript);
    if (!files.isEmpty() && !dock->addScriptFile(files.first()))
        warnAboutFiles(parent, kBrushPanelNoMaterial, files.mid(0, 1));
    return 0;
}

TUpdateFlags onBrushExport(TCommandContext& context)
{
    WidgetBrush* dock = brushDock(context);
    const CBrushInfo* brush = dock ? dock->brushList()->list()->current() : nullptr;
    if (!brush)
        return 0;
    QWidget& parent = *context.dialogParent;
    const QStringList files = askBrushFiles(parent, kBrushDialogExport, QString::fromStdWString(brush->name));
    if (!files.isEmpty() && !dock->exportCurrentBrush(files.first()))
        warnAboutFiles(parent, kBrushPanelExportFailed, files.mid(0, 1));
    return 0;
}

TUpdateFlags onBrushImport(TCommandContext& context)
{
    WidgetBrush* dock = dockForCommand(context);
    if (!dock)
        return 0;
    QWidget& parent = *context.dialogParent;
    const QStringList files = askBrushFiles(parent, kBrushDialogImport);
    if (files.isEmpty())
        return 0;
    // Anything but a clear Yes refuses the script; No is the default button, so Enter alone does
    // not install it.
    const auto askScript = [&parent](const QString& path) {
        return execMessageBox(&parent, QMessageBox::Question,
                              brushPanelTexts(kBrushPanelInstallScript) + QStringLiteral("\n\n") + path,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    // Gathers the files that could not be read as brushes over the whole import, so that one
    // message lists them together instead of one box for each.
    QStringList damaged;
    (void)dock->importBrushFiles(files, askScript, &damaged);
    if (!damaged.isEmpty())
        warnAboutFiles(parent, kBrushPanelNotBrushFiles, damaged);
    return 0;
}

TUpdateFlags onBrushInitBase(TCommandContext& context)
{
    WidgetBrushList* list = dockList(context);
    if (!list || list->isBusy())
        return 0;
    CBrushInfo& brush = context.app.paintState()->currentBrush();
    // The pair of -1.0 stands for no base point. It is set on the paint state's current brush, not
    // through the list's entry.
    brush.options.baseX = -1.0;
    brush.options.baseY = -1.0;
    if (WidgetCanvas* canvas = context.host.currentCanvas())
        canvas->relayout();
    return 0;
}

TUpdateFlags onBrushListViewRow(TCommandContext& context) { return setBrushListView(context, context.parameter != 0); }

// Parameter 0 steps to the smaller size, any other value to the larger.
TUpdateFlags onBrushSizeStepRow(TCommandContext& context) { return stepBrushSize(context, context.parameter != 0); }

TUpdateFlags onBrushSizeEdit(TCommandContext& context)
{
    if (WidgetBrushSize* sizes = sizePanel(context))
        sizes->onMenuEdit();
    return 0;
}

// The parameter is the signed step itself: -1 for the brush before, 1 for the one after.
TUpdateFlags onBrushStepRow(TCommandContext& context) { return stepBrush(context, context.parameter); }

TUpdateFlags onBrushBarRow(TCommandContext& context) { return runBrushBarRow(context, TBrushBarRow(context.parameter)); }

TUpdateFlags onBrushEdit(TCommandContext& context)
{
    if (WidgetBrushList* list = dockList(context))
        list->editBrush();
    return 0;
}

namespace {

WidgetBrushList* ruleList(const TRuleContext& context)
{
    CommandDocks* docks = ruleDocks(context);
    WidgetBrush* dock = docks ? docks->brushPanel() : nullptr;
    return dock ? dock->brushList() : nullptr;
}

} // namespace

bool brushStepAllowed(const TActionRow& row, const TRuleContext& context)
{
    WidgetBrushList* list = ruleList(context);
    const int n = list ? list->list()->count() : 0;
    const int i = list ? list->list()->currentIndex() : -1;
    // With three brushes, index 0 offers Next alone (0 < 2), index 1 both, index 2 Previous alone.
    // Without a list the count is 0 and the index -1, which refuses both.
    return row.parameter < 0 ? n > 1 && i > 0 : n > 1 && i >= 0 && i < n - 1;
}

bool brushToolCurrent(const TActionRow&, const TRuleContext& context) { return context.currentTool == kToolBrush; }

bool brushSizeStepAllowed(const TActionRow& row, const TRuleContext& context)
{
    CommandDocks* docks = ruleDocks(context);
    WidgetBrush* dock = docks ? docks->brushPanel() : nullptr;
    const WidgetBrushSize* panel = dock ? dock->brushSize() : nullptr;
    AppState* app = ruleApp(context);
    // The empty test must come before front() and back(), which need at least one entry.
    if (!panel || !app || panel->sizes().empty())
        return false;
    // A step that would leave the size where it is, past an end of the list,
    // is not offered.
    const double size = app->paintState()->currentBrush().curR;
    // Relies on the sizes being in ascending order. The brush need not match an entry: with a list
    // from 5 to 100, a size of 7 offers both steps, while 3 offers only the larger one.
    return row.parameter != 0 ? size < panel->sizes().back() : size > panel->sizes().front();
}

bool brushTipFromCanvasAllowed(const TActionRow& row, const TRuleContext& context)
{
    return brushToolCurrent(row, context) && context.doc;
}

bool brushTipFromLayersAllowed(const TActionRow& row, const TRuleContext& context)
{
    // The first test also proves the document is there, so it must stay on the left of the layer
    // count.
    return brushTipFromCanvasAllowed(row, context) && context.doc->layerCount() > 1;
}

bool brushBasePointUsed(const TActionRow&, const TRuleContext& context)
{
    AppState* app = ruleApp(context);
    // Asks the paint state's current brush, the same one whose base point the command resets.
    return app && app->paintState()->currentBrush().scriptUsesBase();
}

bool brushEditorShown(const TActionRow&, const TRuleContext& context)
{
    WidgetBrushList* list = ruleList(context);
    return list && list->isEditorVisible();
}

bool brushListViewTicked(const TActionRow& row, const TRuleContext& context)
{
    WidgetBrushList* list = ruleList(context);
    // Comparing the two truths ticks exactly one of the rows with parameters 0 and 1. Without a
    // list the left side is false, so the row with parameter 0 is ticked.
    return (list && list->largeRows()) == (row.parameter == 1);
}

QString brushExportProposal(const QString& folder, const QString& brushName)
{
    // The name alone is made safe; the folder is used as given. "Brush" is the fallback for a name
    // with nothing usable left.
    return folder + QLatin1Char('/') + safeFileNameComponent(brushName, QStringLiteral("Brush"));
}

} // namespace vemo
