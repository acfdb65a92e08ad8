/*
 * Defines the Select menu as a constant table whose rows pair a command with the rule that enables
 * it. Direct commands are wrapped by menuCommandRow and onSelect, which turn their yes or no into
 * update flags; rows that need a dialog or a transform box name a handler instead. Expand,
 * contract and border come back here with the dialog's answer and fetch the controller themselves.
 * They return the flags of what that fetch committed along with their own.
 */
#include "ui/commands/select_menu_commands.h"

#include "_manga/canvas_settings.h"
#include "_manga/command_rules.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "canvas/manga_event.h"
#include "commands/border_commands.h"
#include "commands/select_commands.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "ui/commands/document_rows.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/commands/layer_menu_rows.h"
#include "ui/panels/tool_options/select_option_bar.h"

#include <cstring>
#include <iterator>

namespace vemo {

namespace {

constexpr int kSelectionDisplayOutline = 1;
constexpr int kSelectionDisplayTint = 3;

// Selection commands only say whether they changed something; a change is reported with the flags
// of a selection undo step, no change as 0.
TUpdateFlags selectionFlags(bool changed) { return changed ? historyUpdateFlags(kUndoSelection) : 0; }

// The command is a template argument, so each one becomes a plain function that the constant table
// can point to.
template <bool (*Command)(CMangaEvent*)>
TUpdateFlags onSelect(CMangaEvent* controller)
{
    return selectionFlags(Command(controller));
}

// Brightness is 0 in the opacity row and 1 in the brightness row.
template <int Brightness>
TUpdateFlags onSelectFromLayer(CMangaEvent* controller)
{
    const CMangaDoc* doc = controller->document();
    // The layer count is tested first, so no layer index is asked of a document without layers.
    return selectionFlags(doc && doc->layerCount()
                          && selectLayerPixels(controller, doc->currentLayerIndex(), Brightness, 0));
}

// Dereferences the document unchecked: the rules below may only be called with a canvas that has
// one.
const CMangaDoc& doc(const CCanvasCore& canvas) { return *canvas.document(); }

// Null for a document without layers, which each rule using it has to test.
const CMangaLayer* current(const CCanvasCore& canvas)
{
    return doc(canvas).layerCount() ? doc(canvas).currentLayer() : nullptr;
}

bool always(const TActionRow&, const CCanvasCore&) { return true; }
bool selected(const TActionRow&, const CCanvasCore& c) { return hasSelection(doc(c)); }
// A folder qualifies whatever it holds, while a raster layer must have content; other kinds of
// layer give no selection.
bool layerGivesSelection(const TActionRow&, const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && (layer->isFolder() || (layer->isRaster() && layer->hasContent()));
}
// Selected layers with something to move: what a transform box takes.
bool selectedHaveContent(const TActionRow&, const CCanvasCore& c) { return selectedPenLayersHaveContent(doc(c)); }
// A box already running (the row then commits it), or something to move.
bool canTransform(const TActionRow& row, const CCanvasCore& c)
{
    // An active box is enough by itself, so the row stays enabled to commit it even when the
    // selected layers have nothing to move. The view may be null, which counts as no box.
    const CTransformState* box = c.view() ? c.view()->transformState() : nullptr;
    return (box && box->isActive()) || selectedHaveContent(row, c);
}
bool rasterWithSelection(const TActionRow&, const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && layer->isRaster() && hasSelection(doc(c));
}

constexpr TTextTable kSel = kTextTableMenuSelect;

// A Select menu row: it runs its canvas command (onCanvas) at once, or its
// handler asks first or starts the canvas's transform box (run, given the
// parameter), and is enabled where its rule (allowedOn) holds.
constexpr TActionRowBuilder selectMenuRow(const char* id, const char* english, int textId)
{
    // Sets only what all rows share: group, menu and text. Guard, keys, handler and rule are
    // chained on by each row.
    return documentRow(kGroupSelect, id).inMenu(kMenuSelect).text(kSel, textId, english);
}

// The rows in menu order; the menu layout places them. The expand,
// contract and border rows open their dialog first, then call the command
// with the answer.
constexpr TActionRow kRows[] = {
    selectMenuRow("action_SelectAll", "&All", 1).guardedBy(kGuardSelect).key("SelectAll", 53).defaultKey("A", kKeyCtrl).onCanvas(menuCommandRow<onSelect<selectAll>>).allowedOn(always),
    selectMenuRow("action_SelectDeselect", "&Deselect", 2).guardedBy(kGuardSelect).key("SelectDeselect", 54).defaultKey("D", kKeyCtrl).onCanvas(menuCommandRow<onSelect<selectClear>>).allowedOn(selected),
    selectMenuRow("action_SelectInverse", "&Inverse", 3).guardedBy(kGuardSelect).key("SelectInverse", 55).defaultKey("I", kKeyCtrl | kKeyShift).onCanvas(menuCommandRow<onSelect<selectInverse>>).allowedOn(selected),
    selectMenuRow("action_SelectExpand", "&Expand...", 4).separatorBefore().key("SelectExpand", 56).run(onSelectAmountRow).parameter(1).allowedOn(selected),
    selectMenuRow("action_SelectContract", "&Contract...", 5).key("SelectContract", 57).run(onSelectAmountRow).allowedOn(selected),
    selectMenuRow("action_SelectFromOpacity", "Create Selection from Layer / &Opacity", 6).separatorBefore().key("SelectFromOpacity", 62).onCanvas(menuCommandRow<onSelectFromLayer<0>>).allowedOn(layerGivesSelection),
    selectMenuRow("action_SelectFromBrightness", "Create Selection from Layer / &Brightness", 7).key("SelectFromBrightness", 63).onCanvas(menuCommandRow<onSelectFromLayer<1>>).allowedOn(layerGivesSelection),
    selectMenuRow("action_SelectFore", "Select &Foreground Color Range", 12).onCanvas(menuCommandRow<onSelect<selectByForeColor>>).allowedOn(always),
    // "&Highlight Outside" needs no document: it is ticked while the selection
    // shows as outline and tint.
    selectMenuRow("action_SelectHighlight", "&Highlight Outside", 11).separatorBefore().guardedBy(kGuardNone).key("SelectHighlight", 61)
        .run(onSelectHighlight)
        .enable(kEnableAlways)
        .checkable(kCheckSelectionDisplay)
        .parameter(kSelectionDisplayTint),
    selectMenuRow("action_SelectBorder", "Draw Selection &Border...", 9).separatorBefore().guardedBy(kGuardMenuFirst).key("SelectBorder", 60).defaultKey("B", kKeyCtrl).run(onSelectBorder).allowedOn(rasterWithSelection),
    // They start the box on the canvas window (or commit it).
    selectMenuRow("action_SelectTransform", "&Transform", 8).separatorBefore().guardedBy(kGuardMenuFirst).key("SelectTransform", 58).defaultKey("T", kKeyCtrl).run(onSelectTransform).parameter(kSelectTransformPlain).allowedOn(canTransform),
    selectMenuRow("action_SelectMesh", "&Mesh Transform", 10).guardedBy(kGuardMenuFirst).key("SelectMesh", 59).run(onSelectMesh).parameter(kSelectTransformMesh).allowedOn(selectedHaveContent),
};

// The shared body of expand and contract; grow picks between them.
TUpdateFlags selectionMorph(CCanvasCore* canvas, int pixels, bool round, bool grow)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    // The amount is tested after the controller is fetched, so an amount of 0 changes no selection
    // but still reports what was committed on the way.
    if (!controller || pixels < 1)
        return committed;
    const bool changed = grow ? selectExtend(controller, pixels, round ? 1 : 0, nullptr)
                              : selectShrink(controller, pixels, round ? 1 : 0, nullptr);
    return committed | selectionFlags(changed);
}

} // namespace

// Points into a static table, so it stays valid for the whole run; selectMenuRowCount gives its
// length.
const TActionRow* selectMenuRows() { return kRows; }

std::size_t selectMenuRowCount() { return std::size(kRows); }


TUpdateFlags selectMenuExpand(CCanvasCore* canvas, int pixels, bool round)
{
    return selectionMorph(canvas, pixels, round, true);
}

TUpdateFlags selectMenuContract(CCanvasCore* canvas, int pixels, bool round)
{
    return selectionMorph(canvas, pixels, round, false);
}

TUpdateFlags selectMenuBorder(CCanvasCore* canvas, int position, int width, bool round, TProgressFunc progress)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    // Without a controller the paint state is null too, so the one test below covers both.
    const CPaintState* paint = controller ? controller->paintState() : nullptr;
    if (!paint)
        return committed;
    // fillSelectionBorder returns update flags itself, so its result does not go through
    // selectionFlags.
    return committed
           | fillSelectionBorder(controller, paint->foreColor(), position, width, round ? 1 : 0, progress);
}

void selectMenuHighlight(CCanvasSettings& settings, bool checked)
{
    // Whatever mode was set before is overwritten: ticking gives 3 and unticking gives 1, so
    // another mode does not come back.
    settings.selectionDisplay = checked ? kSelectionDisplayTint : kSelectionDisplayOutline;
}

} // namespace vemo
