/*
 * Carries out the File and Edit menu rows, most of them through a few helpers that take the
 * command as a function or member pointer. The helpers differ in what they settle first: some
 * commit what floats, some refuse while the host forbids menus, and some end a transform. A new
 * row therefore has to pick the helper whose preparation suits its command. Rows that work on a
 * document window return 0, while cut, paste, trim and the size dialogs pass on the flags of the
 * document change. Where a commit may come first, the host is asked for the current window only
 * afterwards.
 */
#include "ui/commands/file_edit_rows.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "core/replacing_file.h"
#include "core/timer.h"
#include "ui/actions/ui_registry.h"
#include "ui/app/data_paths.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/commands/document_size_commands.h"
#include "ui/commands/document_windows.h"
#include "ui/commands/edit_commands.h"
#include "ui/commands/file_commands.h"
#include "ui/commands/own_clipboard.h"
#include "ui/commands/recent_commands.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/print/print_document.h"
#include "ui/dialogs/shortcuts/dialog_shortcut.h"
#include "ui/dialogs/tablet_api/dialog_tablet_api.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"
#include "ui/widgets/widget_processing.h"

namespace vemo {

namespace {

// The current document window once what floats on it is committed (when
// asked), or null.
WidgetCanvas* documentWindow(TCommandContext& context, bool commitFloating)
{
    if (commitFloating)
        context.host.endFloating(true);
    // Read after the commit, so the caller gets the window that is current once the commit is
    // over.
    return context.host.currentCanvas();
}

// The command's bool is dropped: with no window, or after a command that did nothing, the row
// still returns 0, so a command run through here has to report its own failures and do its own
// repainting.
TUpdateFlags onCanvas(TCommandContext& context, bool commitFloating, bool (WidgetCanvas::*run)())
{
    if (WidgetCanvas* canvas = documentWindow(context, commitFloating))
        (void)(canvas->*run)();
    return 0;
}

// For commands that change the document and answer with flags. The Edit menu is refreshed whatever
// the flags are, even 0.
TUpdateFlags clipboardEdit(TCommandContext& context, uint32_t (*command)(CCanvasCore*))
{
    if (context.host.isMenuForbidden())
        return 0;
    const TUpdateFlags flags = command(context.canvas);
    context.host.refreshEditMenu();
    return flags;
}

// For commands that only read the document: they answer with a bool, so there are no flags to pass
// on. The busy check stands first in the condition, which keeps a refused copy from running at
// all, and the menu is refreshed only after a copy that succeeded.
TUpdateFlags clipboardCopy(TCommandContext& context, bool (*command)(CCanvasCore*))
{
    if (!context.host.isMenuForbidden() && command(context.canvas))
        context.host.refreshEditMenu();
    return 0;
}

// The document windows' command, when the window has them.
template <typename TResult>
TUpdateFlags onDocumentWindows(TCommandContext& context, TResult (DocumentWindows::*command)())
{
    if (DocumentWindows* windows = context.host.documentWindows())
        (void)(windows->*command)();
    return 0;
}

// The current document window's save: the one of the context, with what
// floats on it (a move, a transform) committed first, so the file holds
// what the canvas shows.
TUpdateFlags saveWindow(TCommandContext& context, bool (WidgetCanvas::*save)())
{
    // Runs even when the context has no window; only the save itself depends on one.
    context.host.endFloating(true);
    if (context.window)
        (void)(context.window->*save)();
    return 0;
}

// Gives undo and redo the window to step on, or null when there is none or the host forbids menus.
WidgetCanvas* canvasForHistoryStep(CommandHost& host)
{
    if (WidgetCanvas* canvas = host.currentCanvas())
        canvas->commitTransformKey();
    // Checked only after the transform is committed, so a transform is settled even when the step
    // itself is then refused.
    if (host.isMenuForbidden())
        return nullptr;
    return host.currentCanvas();
}

using TSizeDialog = TUpdateFlags (*)(QWidget*, CMangaDoc&, CMangaUndo&, const TDocumentDialogHooks&);

// Shared course of the resolution and canvas size dialogs: end the transform, refuse if busy,
// commit what floats, run the dialog, then lay the canvas out again if something changed.
TUpdateFlags sizeDialog(TCommandContext& context, TSizeDialog dialog)
{
    CommandHost& host = context.host;
    // Here a transform in progress is cancelled, where undo and redo commit it. This comes before
    // the busy check, so it happens even if the dialog is then refused.
    if (WidgetCanvas* canvas = host.currentCanvas())
        canvas->cancelTransform();
    if (host.isMenuForbidden())
        return 0;
    host.endFloating(true);
    // Fetched again because the pointer above was taken before the commit. The dialog needs the
    // document and its history by reference, so a missing one ends the row here.
    WidgetCanvas* canvas = host.currentCanvas();
    CMangaUndo* history = context.canvas ? context.canvas->history() : nullptr;
    if (!canvas || !context.document || !history)
        return 0;
    // Kept because the flags alone can miss a change: going from 300 to 350 dpi with flags 0 still
    // reaches the layout below, while flags 0 and an equal dpi skip it.
    const int dpiBefore = context.document->dpi();
    const TUpdateFlags flags = dialog(context.dialogParent, *context.document, *history, {});
    // A new resolution alone refreshes no panel, but the rulers and the
    // status line's dpi and centimetres follow it at once.
    if (flags != 0 || context.document->dpi() != dpiBefore) {
        canvas->relayout();
        if (CanvasWindowHost* windowHost = canvas->host())
            windowHost->updateStatusText();
    }
    return flags;
}

} // namespace

TUpdateFlags onFileNew(TCommandContext& c) { return onDocumentWindows(c, &DocumentWindows::newCanvas); }

// The dialogs commit what floats themselves and bring the windows up to
// date after OK; nothing is left for the refresh.
TUpdateFlags onFileEnv(TCommandContext& context)
{
    context.host.runPreferences(false);
    return 0;
}

TUpdateFlags onFileEnvBrush(TCommandContext& context)
{
    context.host.runPreferences(true);
    return 0;
}

TUpdateFlags onFileNewClip(TCommandContext& context)
{
    // Refused before the commit, so a busy canvas keeps what floats on it.
    if (context.host.isMenuForbidden())
        return 0;
    context.host.endFloating(true);
    return onDocumentWindows(context, &DocumentWindows::newCanvasFromClipboard);
}

TUpdateFlags onFileOpen(TCommandContext& c) { return onDocumentWindows(c, &DocumentWindows::openFileDialog); }

TUpdateFlags onFileOpenAsLayer(TCommandContext& context)
{
    // Uses the context's window and commits nothing beforehand, unlike the saves.
    if (context.window)
        context.window->openAsLayer();
    return 0;
}

TUpdateFlags onFileAutoBackup(TCommandContext& context)
{
    showFolderInFileBrowser(context.host.paths().autosaveBackup);
    return 0;
}

TUpdateFlags onFileSave(TCommandContext& c) { return saveWindow(c, &WidgetCanvas::save); }
TUpdateFlags onFileSaveAs(TCommandContext& c) { return saveWindow(c, &WidgetCanvas::saveAs); }
TUpdateFlags onFileSaveAsDate(TCommandContext& c) { return saveWindow(c, &WidgetCanvas::saveAsDate); }
TUpdateFlags onFileClose(TCommandContext& c) { return onDocumentWindows(c, &DocumentWindows::closeCurrent); }

// This row and the ones down to the time-lapse pair pass true, so what floats is already part of
// the document when the window's command reads it.
TUpdateFlags onFileExport(TCommandContext& c) { return onCanvas(c, true, &WidgetCanvas::exportImage); }
TUpdateFlags onFileExportCMYK(TCommandContext& c) { return onCanvas(c, true, &WidgetCanvas::exportCmykPsd); }
TUpdateFlags onFileExportICO(TCommandContext& c) { return onCanvas(c, true, &WidgetCanvas::exportIco); }
TUpdateFlags onFileExportBase64(TCommandContext& c) { return onCanvas(c, true, &WidgetCanvas::exportBase64); }
TUpdateFlags onFileExportAGIF(TCommandContext& c) { return onCanvas(c, true, &WidgetCanvas::exportAnimatedGif); }
TUpdateFlags onFileExportAPNG(TCommandContext& c) { return onCanvas(c, true, &WidgetCanvas::exportApng); }
TUpdateFlags onFileExportMP4(TCommandContext& c) { return onCanvas(c, true, &WidgetCanvas::fileExportMP4); }
TUpdateFlags onFileSerial(TCommandContext& c) { return onCanvas(c, true, &WidgetCanvas::exportSerialImages); }
TUpdateFlags onFileLapseBegin(TCommandContext& c) { return onCanvas(c, true, &WidgetCanvas::beginTimeLapse); }
TUpdateFlags onFileLapseEnd(TCommandContext& c) { return onCanvas(c, true, &WidgetCanvas::endTimeLapse); }

TUpdateFlags onFilePrint(TCommandContext& context)
{
    // The document comes from the window returned after the commit, not from the context.
    if (WidgetCanvas* canvas = documentWindow(context, true))
        (void)printDocument(context.dialogParent, canvas->document());
    return 0;
}

TUpdateFlags onFileStylusAPI(TCommandContext& context)
{
    (void)execTabletApiDialog(context.dialogParent);
    return 0;
}

TUpdateFlags onFileShortcut(TCommandContext& context)
{
    context.host.endFloating(true);
    ShortcutManager& shortcuts = UIRegistry::instance()->shortcuts;
    if (!editShortcuts(shortcuts, nullptr))
        return 0;
    // The actions take the new keys before the file is written, so a failed write still leaves
    // them working.
    context.host.reapplyShortcuts();
    const QString& file = context.host.paths().shortcut;
    // Cleared first so that the error text read below belongs to this save and not to an earlier
    // replacement.
    clearLastReplaceFailure();
    if (!shortcuts.save(file)) {
        qWarning("Marrowlark: the shortcuts could not be written to %s", qPrintable(file));
        // They hold for this run only: the painter is told, or the next
        // start would bring the old keys back without a word.
        execMessageBox(context.dialogParent, QMessageBox::Warning,
                       settingsNotSavedText(file, lastReplaceFailure().systemError));
    }
    return 0;
}

TUpdateFlags onFileMRU(TCommandContext& context, int index)
{
    context.host.endFloating(true);
    openRecentFile(context.dialogParent, index);
    return 0;
}
TUpdateFlags onFileMRURow(TCommandContext& c) { return onFileMRU(c, c.parameter); }

TUpdateFlags onFileMRUFolder(TCommandContext& context, int index)
{
    context.host.endFloating(true);
    openRecentFolder(context.dialogParent, index);
    return 0;
}
TUpdateFlags onFileMRUFolderRow(TCommandContext& c) { return onFileMRUFolder(c, c.parameter); }

TUpdateFlags onEditUndo(TCommandContext& context)
{
    if (WidgetCanvas* canvas = canvasForHistoryStep(context.host))
        canvas->undo();
    return 0;
}

TUpdateFlags onEditRedo(TCommandContext& context)
{
    if (WidgetCanvas* canvas = canvasForHistoryStep(context.host))
        canvas->redo();
    return 0;
}

TUpdateFlags editCutRow(TCommandContext& c) { return clipboardEdit(c, onEditCut); }
TUpdateFlags editCopyRow(TCommandContext& c)
{
    // The time covers the menu refresh too, and a line is logged even when the copy was refused.
    const int64_t start = elapsedMs();
    const TUpdateFlags flags = clipboardCopy(c, onEditCopy);
    debugLog(QStringLiteral("Copy: %1 [ms]").arg(elapsedMs() - start));
    // Counts what the program's own clipboard holds now; after a refused copy that is whatever was
    // there before.
    if (const CMangaDoc* own = ownClipboard())
        debugLog(QStringLiteral("Copy Layers: %1").arg(own->layerCount()));
    return flags;
}
TUpdateFlags editCopyMergedRow(TCommandContext& c) { return clipboardCopy(c, onEditCopyMerged); }
TUpdateFlags editPasteRow(TCommandContext& c) { return clipboardEdit(c, onEditPaste); }

TUpdateFlags onEditTrimming(TCommandContext& context)
{
    CommandHost& host = context.host;
    if (host.isMenuForbidden() || !context.canvas)
        return 0;
    const QMessageBox::StandardButton answer =
        execMessageBox(context.dialogParent, QMessageBox::Question, saveMessageTexts(kSaveMessageDeleteCropped),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // Only Cancel leaves. Yes and No both trim and differ just in the flag given to editTrim.
    if (answer == QMessageBox::Cancel)
        return 0;
    const int64_t start = elapsedMs();
    beginBusy();
    const TUpdateFlags flags = editTrim(context.canvas, answer == QMessageBox::Yes, progressCallback);
    benchLog(QStringLiteral("Trimming: %1 [ms]").arg(elapsedMs() - start));
    // Ends the busy state before the result is looked at, so the early return for an unchanged
    // document cannot leave it on.
    endBusy();
    if (!flags)
        return 0;
    // The cropped picture sits in the middle of the view.
    if (CCanvasView* view = context.canvas->view())
        view->centerCanvas();
    // The extra flags join only a trim that changed something; a result of 0 has already returned
    // without moving the view.
    return flags | update_flag::CHILD_SCROLL | update_flag::NAVI_R | update_flag::LAYER_R;
}

// Nothing is checked or committed here: the turn goes straight to the current window, as do the
// right turn and the mirror.
TUpdateFlags onEditRotateLeft(TCommandContext& context)
{
    if (WidgetCanvas* canvas = context.host.currentCanvas())
        canvas->rotateCanvasLeft();
    return 0;
}

TUpdateFlags onEditRotateRight(TCommandContext& context)
{
    if (WidgetCanvas* canvas = context.host.currentCanvas())
        canvas->rotateCanvasRight();
    return 0;
}

TUpdateFlags onEditMirror(TCommandContext& context)
{
    if (WidgetCanvas* canvas = context.host.currentCanvas())
        canvas->mirrorCanvas();
    return 0;
}

TUpdateFlags onEditResolution(TCommandContext& c) { return sizeDialog(c, execResolutionDialog); }
TUpdateFlags onEditResize(TCommandContext& c) { return sizeDialog(c, execCanvasResizeDialog); }

} // namespace vemo
