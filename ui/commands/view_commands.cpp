/*
 * Carries out the view rows and answers whether they are ticked or enabled. The handlers take the
 * row's parameter, or open a dialog, and change the current canvas's view, the shared canvas
 * settings, or the document with its colour manager. They repaint or relayout the canvas
 * themselves and return update flags for the other views that must follow. The rule functions at
 * the end read that same state through a TRuleContext and change nothing, so a tick always shows
 * the state itself and is not kept anywhere else.
 */
#include "ui/commands/view_commands.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "color/color_manager.h"
#include "commands/document_settings.h"
#include "history/undo_history.h"
#include "history/update_flags.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/document_size_commands.h"
#include "ui/commands/program_context.h"
#include "brush/paint_state.h"
#include "ui/dialogs/color_management/dialog_cms.h"
#include "ui/dialogs/comic_guide/dialog_comic_guide.h"
#include "ui/dialogs/grid/dialog_grid.h"
#include "ui/app/data_paths.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/panels/history/widget_color_history.h"
#include "ui/panels/palette/widget_palette.h"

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
// The table is indexed by the command's value, so its order must match the enum. This check
// catches a missing or extra entry, but not two that are swapped.
static_assert(std::size(kCommands) == kViewActiveLayerOnly + 1, "one canvas command per view command");

// Any nonzero value counts as on: 1 or 2 becomes 0, and 0 becomes 1.
void flip(uint8_t& flag) { flag = flag ? 0 : 1; }

// Does nothing without a canvas, since the shared switches can be flipped with no document open.
void repaintCanvas(CommandHost& window)
{
    if (WidgetCanvas* canvas = window.currentCanvas())
        canvas->onUpdateDirty();
}

// The switches of the shared settings; false for a document's.
bool toggleSharedDisplay(TCommandContext& context, TViewDisplay which)
{
    // Both are references into the shared settings, so each flip below takes effect in place.
    CCanvasSettings& settings = *context.app.canvasSettings();
    TGridSettings& grid = settings.grid;
    // The grid kept for the next start follows the one shown.
    switch (which) {
    case kViewGrid:
        grid.setVisible(!grid.isVisible());
        storeGrid(grid, context.app.storedSettings().grid);
        context.host.updateActionStates();
        return true;
    case kViewPixelGrid:
        grid.setPixelGridVisible(!grid.isPixelGridVisible());
        storeGrid(grid, context.app.storedSettings().grid);
        return true;
    case kViewGuides:
        flip(settings.showGuides);
        return true;
    case kViewBrushSize:
        flip(settings.showBrushSize);
        return true;
    // Nothing was changed here; toggleViewDisplay goes on to the document's own switches.
    default:
        return false;
    }
}

// After the colour manager changed: its cache dropped, the palette, the
// colour history and the title drawn again, and the flags of the rest that
// shows colours (canvas, navigator, colour panels).
TUpdateFlags colorManagerChanged(CommandDocks* docks, WidgetCanvas& canvas, CColorManager& manager)
{
    // Comes before the redraws, so that what they paint is converted with the manager's new
    // settings.
    manager.invalidate();
    // The docks and each panel may be missing; one that is absent does not keep the other from
    // being updated.
    if (WidgetPalette* palette = docks ? docks->palettePanel() : nullptr)
        palette->update();
    if (WidgetColorHistory* history = docks ? docks->historyPanel() : nullptr)
        history->list()->update();
    canvas.updateTitle();
    // The canvas is not repainted here: the caller must return these flags or hand them to
    // mangaUpdate.
    return update_flag::CHILD_R | update_flag::NAVI_R | update_flag::COLOR;
}

// The colour manager's switch flipped, then the views drawn again.
TUpdateFlags toggleColorManagement(CommandDocks* docks, WidgetCanvas& canvas, CColorManager& manager, bool proof)
{
    // The two switches are independent: turning management off leaves the proofing flag as it was,
    // and viewDisplayAllowed then disables the proof row.
    if (proof)
        manager.setProofing(!manager.isProofing());
    else
        manager.setEnabled(!manager.isEnabled());
    return colorManagerChanged(docks, canvas, manager);
}

TUpdateFlags runViewCommand(TCommandContext& context, TViewCommand command)
{
    WidgetCanvas* canvas = context.host.currentCanvas();
    // The range test must come before the lookup, because the command is cast from a plain row
    // parameter and indexes the table directly.
    if (!canvas || context.host.isMenuForbidden() || command < 0 || command > kViewActiveLayerOnly)
        return 0;
    (canvas->*kCommands[command])();
    return 0;
}

// Inverts the switch and repaints. The grid, pixel grid, brush outline,
// transparency and checkerboard wait while the canvas refuses commands; the
// document's switches need a canvas window.
TUpdateFlags toggleViewDisplay(TCommandContext& context, TViewDisplay which)
{
    CommandHost& window = context.host;
    const bool guarded =
        which != kViewGuides && which != kViewComicGuide && which != kViewColorManaged && which != kViewSoftProof;
    if (guarded && window.isMenuForbidden())
        return 0;
    // The shared switches are tried first because they need neither a canvas nor a document.
    if (toggleSharedDisplay(context, which)) {
        repaintCanvas(window);
        return 0;
    }
    WidgetCanvas* canvas = window.currentCanvas();
    CMangaDoc* doc = canvas ? canvas->document() : nullptr;
    if (which == kViewColorManaged || which == kViewSoftProof) {
        // The document was taken from the canvas, so a non-null document means that the canvas is
        // there too.
        if (doc && doc->colorManager())
            return toggleColorManagement(context.docks(), *canvas, *doc->colorManager(), which == kViewSoftProof);
        return 0;
    }
    if (which == kViewComicGuide) {
        if (doc) {
            // Flipped directly in the document; no undo history takes part, unlike the
            // transparency switch below.
            flip(doc->comicGuide().visible);
            canvas->relayout();
        }
        return 0;
    }
    if (doc && which == kViewTransparent) {
        // This switch runs as a command on the undo history. Without a history, or when the
        // command reports no change, nothing is repainted and no flags are returned.
        CMangaUndo* history = canvas->core() ? canvas->core()->history() : nullptr;
        if (!history || !toggleCheckerBackgroundCommand(*doc, *history))
            return 0;
        canvas->onUpdateDirty();
    } else if (doc && which == kViewCheckerDark) {
        toggleCheckerDark(*doc);
        canvas->onUpdateDirty();
    }
    return update_flag::NAVI_R;
}

} // namespace

// The cast needs no check here; runViewCommand refuses values outside its table.
TUpdateFlags onViewCommandRow(TCommandContext& context) { return runViewCommand(context, TViewCommand(context.parameter)); }

TUpdateFlags onViewDisplayRow(TCommandContext& context) { return toggleViewDisplay(context, TViewDisplay(context.parameter)); }

TUpdateFlags onViewGridSettings(TCommandContext& context)
{
    // The dialog works on the shared grid itself, so it needs no canvas; a canvas that is open is
    // laid out again once the dialog reports true.
    TGridSettings& grid = context.app.canvasSettings()->grid;
    if (!runGridDialog(context.dialogParent, grid))
        return 0;
    storeGrid(grid, context.app.storedSettings().grid);
    if (WidgetCanvas* canvas = context.host.currentCanvas())
        canvas->relayout();
    return 0;
}

TUpdateFlags onViewCMSSettings(TCommandContext& context)
{
    CommandHost& window = context.host;
    WidgetCanvas* canvas = window.currentCanvas();
    CMangaDoc* doc = context.document;
    CColorManager* manager = canvas && doc ? doc->colorManager() : nullptr;
    if (!manager)
        return 0;
    // The dialog edits the document's live manager, so its state is copied before the dialog is
    // built; Cancel has nothing else to go back to.
    CColorManager backup;
    backup.copyFrom(*manager);
    CommandDocks* docks = context.docks();
    // The dialog previews each change live.
    const auto refresh = [&window, docks, canvas, manager] {
        // Sent at once rather than returned, because this handler returns only after the dialog
        // has closed.
        window.mangaUpdate(colorManagerChanged(docks, *canvas, *manager));
    };
    DialogCMS dialog(*manager, context.app.paintState()->colorProfileSettings(), refresh,
                     window.paths().profileFolder, context.dialogParent);
    dialog.updateControls();
    if (dialog.exec() == QDialog::Accepted) {
        // Not an undo step: no undo brings the saved file's settings back.
        noteUnrecordedChange(*doc, context.canvas ? context.canvas->history() : nullptr);
        // This choice belongs to the program's stored settings, not to the document, and is kept
        // only on OK.
        context.app.storedSettings().useMonitorProfile = dialog.useMonitorProfile();
    } else {
        manager->copyFrom(backup);
    }
    // Needed after Cancel as well: the views may still show the last preview, and the restored
    // settings must reach them.
    return colorManagerChanged(docks, *canvas, *manager);
}

TUpdateFlags onViewComicSettings(TCommandContext& context)
{
    WidgetCanvas* canvas = context.host.currentCanvas();
    CMangaUndo* history = context.canvas ? context.canvas->history() : nullptr;
    if (!canvas || !context.document || !history)
        return 0;
    if (execComicGuideDialog(context.dialogParent, *context.document, *history))
        canvas->relayout();
    return 0;
}

TUpdateFlags onViewBG(TCommandContext& context)
{
    WidgetCanvas* canvas = context.host.currentCanvas();
    CMangaUndo* history = context.canvas ? context.canvas->history() : nullptr;
    if (!canvas || !context.document || !history || context.host.isMenuForbidden())
        return 0;
    // The callback lets the dialog repaint the canvas while it is open. It holds a bare canvas
    // pointer, which is used only during this call.
    const TUpdateFlags flags = execBackgroundColorDialog(context.dialogParent, *context.document, *history,
                                                         [canvas] { canvas->onUpdateDirty(); });
    // Done whatever flags the dialog returned, together with the navigator's update.
    canvas->relayout();
    return flags | update_flag::NAVI_R;
}

namespace {

// Null when the canvas, its view or the transform is missing; the rules below then answer false.
const CViewTransform* ruleTransform(const TRuleContext& context)
{
    const CCanvasView* view = context.canvas ? context.canvas->view() : nullptr;
    return view ? view->transform() : nullptr;
}

CColorManager* ruleColorManager(const TRuleContext& context)
{
    return context.doc ? context.doc->colorManager() : nullptr;
}

bool ruleTransparent(const TRuleContext& context) { return context.doc && context.doc->isCheckerBackground(); }

} // namespace

// Only the mirrored view and the single-layer display are lasting states; zooming and turning are
// single steps and never ticked. A negative horizontal mirror factor, such as -1, means flipped.
bool viewCommandTicked(const TActionRow& row, const TRuleContext& context)
{
    switch (row.parameter) {
    case kViewFlip: {
        const CViewTransform* transform = ruleTransform(context);
        return transform && transform->mirrorX() < 0;
    }
    case kViewActiveLayerOnly:
        return context.doc && context.doc->showActiveLayerOnly();
    default:
        return false;
    }
}

bool viewTransformed(const TActionRow&, const TRuleContext& context)
{
    const CViewTransform* transform = ruleTransform(context);
    return transform && transform->isTransformed();
}

// At zoom 1.0 the 100% row is disabled and the 200% row enabled; at 1.001 both are enabled. A row
// other than kViewZoom200 is compared with 1.0.
bool viewZoomStepAllowed(const TActionRow& row, const TRuleContext& context)
{
    const CViewTransform* transform = ruleTransform(context);
    if (!transform)
        return false;
    // Exactly the zoom it sets: any other, however close, is a step.
    const double target = row.parameter == kViewZoom200 ? 2.0 : 1.0;
    return transform->zoom() != target;
}

// The grid, pixel grid, guides and brush size come from the shared settings and can be ticked
// without a document; the others are then unticked.
bool viewDisplayTicked(const TActionRow& row, const TRuleContext& context)
{
    AppState* app = ruleApp(context);
    if (!app)
        return false;
    const CCanvasSettings& settings = *app->canvasSettings();
    const CMangaDoc* doc = context.doc;
    const CColorManager* manager = ruleColorManager(context);
    switch (row.parameter) {
    case kViewGrid:
        return settings.grid.isVisible();
    case kViewPixelGrid:
        return settings.grid.isPixelGridVisible();
    case kViewGuides:
        return settings.showGuides != 0;
    case kViewBrushSize:
        return settings.showBrushSize != 0;
    case kViewComicGuide:
        return doc && doc->comicGuide().visible;
    case kViewTransparent:
        return ruleTransparent(context);
    case kViewCheckerDark:
        return doc && doc->isCheckerDark();
    case kViewColorManaged:
        return manager && manager->isEnabled();
    case kViewSoftProof:
        return manager && manager->isProofing();
    }
    return false;
}

// A switch is offered only when it has something to show: guides need at least one guide, the dark
// checkerboard needs the checkerboard on, and soft proof needs both colour management on and a
// CMYK profile. The remaining rows use the enable rule of their own table row.
bool viewDisplayAllowed(const TActionRow& row, const TRuleContext& context)
{
    const CMangaDoc* doc = context.doc;
    const CColorManager* manager = ruleColorManager(context);
    switch (row.parameter) {
    case kViewGuides:
        return doc && !doc->guides().empty();
    case kViewComicGuide:
        return doc && doc->comicGuide().defined;
    case kViewCheckerDark:
        return ruleTransparent(context);
    case kViewColorManaged:
        return manager && manager->hasDisplayProfile();
    case kViewSoftProof:
        return manager && manager->isEnabled() && manager->hasCmykProfile();
    default:
        return enableAllowed(row.enable, context);
    }
}

bool viewBackgroundAllowed(const TActionRow&, const TRuleContext& context)
{
    // The document is tested separately because ruleTransparent is false without one, which alone
    // would enable the row.
    return context.doc && !ruleTransparent(context);
}

} // namespace vemo
