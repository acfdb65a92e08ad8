#include "ui/commands/brush_menu_commands.h"

#include "_manga/manga_doc.h"
#include "brush/brush_info.h"
#include "commands/canvas_brush_tip.h"
#include "core/wait_cursor.h"
#include "brush/paint_state.h"
#include "ui/app/app_state.h"
#include "ui/canvas/save_file_dialog.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/program_context.h"
#include "ui/commands/tool_commands.h"
#include "ui/app/data_paths.h"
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

WidgetBrushList* dockList(QMainWindow& window)
{
    WidgetBrush* dock = window.findChild<WidgetBrush*>();
    return dock ? dock->brushList() : nullptr;
}

// The dock when a brush may change now.
WidgetBrush* dockForCommand(QMainWindow& window)
{
    WidgetBrush* dock = window.findChild<WidgetBrush*>();
    return dock && !dock->brushList()->isBusy() ? dock : nullptr;
}

TBrushFileDialogHook& fileDialogHook()
{
    static TBrushFileDialogHook hook;
    return hook;
}

QStringList askBrushFiles(QWidget& parent, TBrushFileDialog dialog, const QString& proposedName = QString())
{
    if (fileDialogHook())
        return fileDialogHook()(dialog);
    const auto open = [&](const QString& caption, const QString& filter) {
        const QString path = QFileDialog::getOpenFileName(&parent, caption, desktopFolder(), filter, nullptr,
                                                          QFileDialog::DontUseNativeDialog);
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
                                               desktopFolder() + QLatin1Char('/') + proposedName, {brushFilter});
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    case kBrushDialogImport:
        return QFileDialog::getOpenFileNames(&parent, brushPresetTexts(kBrushPresetImportCaption), desktopFolder(),
                                             brushFilter, nullptr, QFileDialog::DontUseNativeDialog);
    }
    return {};
}

// A warning naming the files, each on a line of its own.
void warnAboutFiles(QWidget& parent, int textId, const QStringList& paths)
{
    showMessageBox(&parent, QMessageBox::Warning,
                   brushPanelTexts(textId) + QStringLiteral("\n\n") + paths.join(QLatin1Char('\n')));
}

} // namespace

TBrushFileDialogHook setBrushFileDialogHook(TBrushFileDialogHook hook)
{
    TBrushFileDialogHook before = std::move(fileDialogHook());
    fileDialogHook() = std::move(hook);
    return before;
}

void onBrushAddMaterial(QMainWindow& window)
{
    WidgetBrush* dock = dockForCommand(window);
    if (!dock)
        return;
    const QStringList files = askBrushFiles(window, kBrushDialogMaterial);
    if (!files.isEmpty() && !dock->addMaterialFile(files.first()))
        warnAboutFiles(window, kBrushPanelNoMaterial, files.mid(0, 1));
}

bool addCanvasBrush(CommandHost& host, int kind)
{
    QMainWindow& window = host.frame();
    WidgetBrush* dock = dockForCommand(window);
    WidgetCanvas* canvas = host.currentCanvas();
    CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    if (!dock || !doc || host.isMenuForbidden())
        return false;
    if (canvasTipTooLarge(*doc)) {
        showMessageBox(&window, QMessageBox::Warning, brushPresetTexts(kBrushPresetTipTooLarge));
        return false;
    }
    // The file is written in a folder of its own, so no other user of the
    // temporary folder can put anything in its place; the brush is named
    // after the moment it was made.
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString base = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hhmmss"));
    const QString temp = folder.filePath(base + QStringLiteral(".kvp"));
    const TCursorHandle cursor = beginWaitCursor();
    const bool added = writeCanvasTipFile(*doc, kind, temp.toStdWString()) && dock->addMaterialFile(temp);
    restoreCursor(cursor);
    if (!added)
        warnAboutFiles(window, kBrushPanelNoMaterial, {base + QStringLiteral(".kvp")});
    return added;
}

void onBrushAddScript(QMainWindow& window)
{
    WidgetBrush* dock = dockForCommand(window);
    if (!dock)
        return;
    const QStringList files = askBrushFiles(window, kBrushDialogScript);
    if (!files.isEmpty() && !dock->addScriptFile(files.first()))
        warnAboutFiles(window, kBrushPanelNoMaterial, files.mid(0, 1));
}

void onBrushExport(QMainWindow& window)
{
    WidgetBrush* dock = window.findChild<WidgetBrush*>();
    const CBrushInfo* brush = dock ? dock->brushList()->list()->current() : nullptr;
    if (!brush)
        return;
    const QStringList files = askBrushFiles(window, kBrushDialogExport, QString::fromStdWString(brush->name));
    if (!files.isEmpty() && !dock->exportCurrentBrush(files.first()))
        warnAboutFiles(window, kBrushPanelExportFailed, files.mid(0, 1));
}

void onBrushImport(QMainWindow& window)
{
    WidgetBrush* dock = dockForCommand(window);
    if (!dock)
        return;
    const QStringList files = askBrushFiles(window, kBrushDialogImport);
    if (files.isEmpty())
        return;
    const auto askScript = [&window](const QString& path) {
        return execMessageBox(&window, QMessageBox::Question,
                              brushPanelTexts(kBrushPanelInstallScript) + QStringLiteral("\n\n") + path,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    QStringList damaged;
    (void)dock->importBrushFiles(files, askScript, &damaged);
    if (!damaged.isEmpty())
        warnAboutFiles(window, kBrushPanelNotBrushFiles, damaged);
}

void onBrushInitBase(CommandHost& host)
{
    WidgetBrushList* list = dockList(host.frame());
    if (!list || list->isBusy())
        return;
    CBrushInfo& brush = AppState::instance()->paintState()->currentBrush();
    brush.options.baseX = -1.0;
    brush.options.baseY = -1.0;
    if (WidgetCanvas* canvas = host.currentCanvas())
        canvas->relayout();
}

void setBrushListView(QMainWindow& window, bool large)
{
    if (WidgetBrushList* list = dockList(window))
        list->setLargeRows(large);
}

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

void onBrushSizeEdit(QMainWindow& window)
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
    if (action)
        action->trigger();
}

void onBrushEdit(QMainWindow& window)
{
    if (WidgetBrushList* list = dockList(window))
        list->editBrush();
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
    const TRuleContext context = programRuleContext();
    const bool brushTool = context.currentTool == kToolBrush;
    for (const char* id : {"action_BrushAddMaterial", "action_BrushAddScript"})
        if (QAction* add = window.findChild<QAction*>(QLatin1String(id)))
            add->setEnabled(brushTool);
    // A tip from the canvas needs a document, and one of several layers for
    // a tip of several materials.
    if (QAction* add = window.findChild<QAction*>(QStringLiteral("action_BrushAddCanvas")))
        add->setEnabled(brushTool && context.doc);
    if (QAction* add = window.findChild<QAction*>(QStringLiteral("action_BrushAddCanvasLayers")))
        add->setEnabled(brushTool && context.doc && context.doc->layerCount() > 1);
    if (QAction* base = window.findChild<QAction*>(QStringLiteral("action_BrushInitBase")))
        base->setEnabled(AppState::instance()->paintState()->currentBrush().scriptUsesBase());
    if (QAction* edit = window.findChild<QAction*>(QStringLiteral("action_BrushEdit")))
        edit->setChecked(list && list->editor() && list->isEditorVisible());
    const bool large = list && list->largeRows();
    const std::pair<const char*, bool> views[] = {{"action_BrushType0", false}, {"action_BrushType1", true}};
    for (const auto& view : views) {
        if (QAction* row = window.findChild<QAction*>(QLatin1String(view.first))) {
            row->setVisible(false);
            row->setChecked(large == view.second);
        }
    }
}

} // namespace vemo
