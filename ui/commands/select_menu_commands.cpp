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

#include <cstring>
#include <iterator>

namespace vemo {

namespace {

constexpr int kSelectionDisplayOutline = 1;
constexpr int kSelectionDisplayTint = 3;

TUpdateFlags selectionFlags(bool changed) { return changed ? historyUpdateFlags(kUndoSelection) : 0; }

template <bool (*Command)(CMangaEvent*)>
TUpdateFlags selectionCommand(CMangaEvent* controller)
{
    return selectionFlags(Command(controller));
}

template <int Brightness>
TUpdateFlags fromLayer(CMangaEvent* controller)
{
    const CMangaDoc* doc = controller->document();
    return selectionFlags(doc && doc->layerCount()
                          && selectLayerPixels(controller, doc->currentLayerIndex(), Brightness, 0));
}

const CMangaDoc& doc(const CCanvasCore& canvas) { return *canvas.document(); }

const CMangaLayer* current(const CCanvasCore& canvas)
{
    return doc(canvas).layerCount() ? doc(canvas).currentLayer() : nullptr;
}

bool never(const CCanvasCore&) { return false; }
bool always(const CCanvasCore&) { return true; }
bool selected(const CCanvasCore& c) { return hasSelection(doc(c)); }
bool layerGivesSelection(const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && (layer->isFolder() || (layer->isRaster() && layer->hasContent()));
}
// A box already running, or a current layer with something to move.
bool canTransform(const CCanvasCore& c)
{
    const CTransformState* box = c.view() ? c.view()->transformState() : nullptr;
    const CMangaLayer* layer = current(c);
    return (box && box->isActive()) || (layer && layer->hasContent());
}
bool rasterWithSelection(const CCanvasCore& c)
{
    const CMangaLayer* layer = current(c);
    return layer && layer->isRaster() && hasSelection(doc(c));
}

constexpr int kSel = kLayerMenuTextSelect;
constexpr int kNone = kLayerMenuTextNone;
constexpr const char* kMenu = "menu_Select";

// The expand, contract and border rows open their dialog first: the menu's
// handler gathers the answer and calls the command with it. Transform and
// mesh transform start the canvas's transform and have no command here.
const TLayerMenuRow kRows[] = {
    {"action_SelectAll", kMenu, "&All", kSel, 1, "SelectAll", false, false, selectMenuAll, always, nullptr},
    {"action_SelectDeselect", kMenu, "&Deselect", kSel, 2, "SelectDeselect", false, false, selectMenuDeselect, selected, nullptr},
    {"action_SelectInverse", kMenu, "&Inverse", kSel, 3, "SelectInverse", false, false, selectMenuInverse, selected, nullptr},
    {nullptr, kMenu, nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_SelectExpand", kMenu, "&Expand...", kSel, 4, "SelectExpand", false, false, nullptr, selected, nullptr},
    {"action_SelectContract", kMenu, "&Contract...", kSel, 5, "SelectContract", false, false, nullptr, selected, nullptr},
    {nullptr, kMenu, nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_SelectFromOpacity", kMenu, "Create Selection from Layer / &Opacity", kSel, 6, "SelectFromOpacity", false, false, selectMenuFromOpacity, layerGivesSelection, nullptr},
    {"action_SelectFromBrightness", kMenu, "Create Selection from Layer / &Brightness", kSel, 7, "SelectFromBrightness", false, false, selectMenuFromBrightness, layerGivesSelection, nullptr},
    {"action_SelectFore", kMenu, "Select &Foreground Color Range", kSel, 12, nullptr, false, false, selectMenuForeColour, always, nullptr},
    {nullptr, kMenu, nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_SelectHighlight", kMenu, "&Highlight Outside", kSel, 11, "SelectHighlight", true, false, nullptr, always, nullptr},
    {nullptr, kMenu, nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    {"action_SelectBorder", kMenu, "Draw Selection &Border...", kSel, 9, "SelectBorder", false, false, nullptr, rasterWithSelection, nullptr},
    {nullptr, kMenu, nullptr, kNone, 0, nullptr, false, false, nullptr, never, nullptr},
    // Their handlers start the box on the canvas window (or commit it).
    {"action_SelectTransform", kMenu, "&Transform", kSel, 8, "SelectTransform", false, false, nullptr, canTransform, nullptr},
    {"action_SelectMesh", kMenu, "&Mesh Transform", kSel, 10, "SelectMesh", false, false, nullptr, canTransform, nullptr},
};

bool isHighlightRow(const TLayerMenuRow& row)
{
    return row.id && std::strcmp(row.id, "action_SelectHighlight") == 0;
}

TUpdateFlags selectionMorph(CCanvasCore* canvas, int pixels, bool round, bool grow)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    if (!controller || pixels < 1)
        return committed;
    const bool changed = grow ? selectExtend(controller, pixels, round ? 1 : 0, nullptr)
                              : selectShrink(controller, pixels, round ? 1 : 0, nullptr);
    return committed | selectionFlags(changed);
}

} // namespace

const TLayerMenuRow* selectMenuRows() { return kRows; }

std::size_t selectMenuRowCount() { return std::size(kRows); }

TLayerMenuRowState selectMenuRowState(const TLayerMenuRow& row, const CCanvasCore* canvas,
                                      const CCanvasSettings* settings)
{
    if (isHighlightRow(row)) {
        TLayerMenuRowState state;
        state.enabled = true;
        state.checked = settings && settings->selectionDisplay == kSelectionDisplayTint;
        return state;
    }
    return layerMenuRowState(row, canvas);
}

TUpdateFlags selectMenuAll(CCanvasCore* canvas) { return runMenuCommand<selectionCommand<selectAll>>(canvas); }
TUpdateFlags selectMenuDeselect(CCanvasCore* canvas) { return runMenuCommand<selectionCommand<selectClear>>(canvas); }
TUpdateFlags selectMenuInverse(CCanvasCore* canvas) { return runMenuCommand<selectionCommand<selectInverse>>(canvas); }
TUpdateFlags selectMenuFromOpacity(CCanvasCore* canvas) { return runMenuCommand<fromLayer<0>>(canvas); }
TUpdateFlags selectMenuFromBrightness(CCanvasCore* canvas) { return runMenuCommand<fromLayer<1>>(canvas); }
TUpdateFlags selectMenuForeColour(CCanvasCore* canvas)
{
    return runMenuCommand<selectionCommand<selectByForeColor>>(canvas);
}

TUpdateFlags selectMenuExpand(CCanvasCore* canvas, int pixels, bool round)
{
    return selectionMorph(canvas, pixels, round, true);
}

TUpdateFlags selectMenuContract(CCanvasCore* canvas, int pixels, bool round)
{
    return selectionMorph(canvas, pixels, round, false);
}

TUpdateFlags selectMenuBorder(CCanvasCore* canvas, int position, int width, bool round)
{
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    const CPaintState* paint = controller ? controller->paintState() : nullptr;
    if (!paint)
        return committed;
    return committed
           | fillSelectionBorder(controller, paint->drawColor(), position, width, round ? 1 : 0, nullptr);
}

void selectMenuHighlight(CCanvasSettings& settings, bool checked)
{
    settings.selectionDisplay = checked ? kSelectionDisplayTint : kSelectionDisplayOutline;
}

} // namespace vemo
