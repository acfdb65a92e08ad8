// The Layer menu's rows: each command row changes the current document with
// one record, and the rows are enabled, ticked and shown by the document's
// current layer as the menu opens.
#include "_manga/canvas_settings.h"
#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "history/undo_history.h"
#include "support/wait_until.h"
#include "ui/actions/action_table.h"
#include "ui/app/app_state.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/commands/program_context.h"
#include "ui/mainwindow/menu_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace vemo;

// A 64 by 64 document of one 32-bit layer, plus the layers `build` adds.
struct Canvas {
    // core has a default member initialiser, so it exists before this body runs. An empty build
    // means the single layer is enough; it is tested first because calling an empty std::function
    // throws.
    explicit Canvas(const std::function<void(CMangaDoc&)>& build = {})
    {
        EXPECT_TRUE(core.initDocument32(64, 64, 0));
        if (build)
            build(*core.document());
    }
    CMangaDoc& doc() { return *core.document(); }
    // The found row is dereferenced at once, so id must name a row of the action table. The state
    // is worked out anew at each call and so reflects edits made since the last one.
    TActionRowState state(const char* id) { return canvasRowState(*findActionRow(id), &core); }
    CCanvasCore core{AppState::instance()};
};

// pos goes in as 0 and comes back as the new layer's index, which is then made current. The tests
// below use maskingKind 0 for a plain 8-bit layer, 1 for a mask and 2 for a stencil.
void addEight(CMangaDoc& doc, int maskingKind)
{
    int pos = 0;
    ASSERT_NE(doc.addLayer8(pos, true, maskingKind), nullptr);
    doc.setCurrentLayer(pos);
}

// The menu of the layout that places the row, or null.
const char* menuHolding(const char* id)
{
    for (std::size_t m = 0; m < menuSpecCount(); ++m)
        for (std::size_t e = 0; e < menuSpecs()[m].entryCount; ++e) {
            // Names are compared for action entries only; the kind is checked first, so strcmp
            // never reads the name of an entry of another kind.
            const TMenuEntry& entry = menuSpecs()[m].entries[e];
            if (entry.kind == kEntryAction && std::strcmp(entry.name, id) == 0)
                return menuSpecs()[m].name;
        }
    return nullptr;
}

// Hidden rows stay in the action table: findActionRow must still find each of them, and only their
// state keeps them out of sight.
const char* const kHiddenRows[] = {"action_LayerAddPen", "action_LayerAddAdjust", "action_LayerAdd64",
                                   "action_LayerAddLM", "action_LayerRemoveLM", "action_LayerApplyLM",
                                   "action_LayerEnableLM", "action_LayerConvert64"};

TEST(LayerMenu, WithoutADocumentEveryRowIsDisabledAndTheHiddenRowsNeverShow)
{
    for (size_t i = 0; i < layerMenuRowCount(); ++i) {
        const TActionRow& row = layerMenuRows()[i];
        const TActionRowState state = canvasRowState(row, nullptr);
        EXPECT_FALSE(state.enabled) << (row.id ? row.id : "separator");
        EXPECT_FALSE(state.checked);
        // Rows without a command, such as separators, are passed over. A command given no canvas
        // must return 0, meaning nothing to update, rather than reach through the null pointer.
        if (row.canvasCommand) {
            EXPECT_EQ(row.canvasCommand(row, nullptr), 0u) << row.id;
        }
    }
    // The hidden rows are asked again with a real document, since their being invisible and
    // disabled must not depend on the canvas being null.
    Canvas canvas;
    for (const char* id : kHiddenRows) {
        const TActionRow* row = findActionRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_FALSE(canvasRowState(*row, nullptr).visible) << id;
        EXPECT_FALSE(canvas.state(id).visible) << id;
        EXPECT_FALSE(canvas.state(id).enabled) << id;
    }
}

TEST(LayerMenu, EveryShownActionRowHasItsText)
{
    int shown = 0;
    for (size_t i = 0; i < layerMenuRowCount(); ++i) {
        const TActionRow& row = layerMenuRows()[i];
        if (!row.id)
            continue;
        EXPECT_NE(row.english, nullptr) << row.id;
        EXPECT_NE(menuHolding(row.id), nullptr) << row.id;
        if (row.visible != kVisibleNever) {
            // A shown row is checkable exactly when it has a checkedOn rule: a tick without a
            // rule, or a rule without a tick, fails. Hidden rows are exempt.
            EXPECT_EQ(row.checkable, row.checkedOn != nullptr) << row.id;
        }
        shown += row.visible != kVisibleNever;
    }
    // Keeps the test from passing on a table with no shown rows, where the checks for shown rows
    // would never run.
    EXPECT_GT(shown, 0);
}

TEST(LayerMenu, RowsFollowTheCurrentLayer)
{
    struct Case {
        const char* what;
        std::function<void(CMangaDoc&)> build;
        const char* id;
        bool enabled;
        bool checked;
    };
    const auto one = [](CMangaDoc&) {};
    const auto two = [](CMangaDoc& d) {
        int pos = 0;
        ASSERT_NE(d.addLayer32(pos, true, false), nullptr);
    };
    // This one build serves two sets of cases: as a mask layer for the convert rows, and as an
    // 8-bit layer on which alpha protection must be disabled.
    const auto mask = [](CMangaDoc& d) { addEight(d, 1); };
    const auto stencil = [](CMangaDoc& d) { addEight(d, 2); };
    // Fills the document up to 1024 layers, where the add rows must turn off. If an add fails, the
    // ASSERT returns from the lambda, which also ends a loop that could otherwise never reach its
    // count.
    const auto full = [](CMangaDoc& d) {
        while (d.layerCount() < 1024) {
            int pos = 0;
            ASSERT_NE(d.addLayer32(pos, true, false), nullptr);
        }
    };
    // The last two columns are enabled and checked, which vary separately. On a mask layer both
    // convert rows are enabled, but only the mask row is ticked; on a colour layer neither is
    // enabled. Merging all and removing both need a second layer.
    const Case cases[] = {
        {"one layer", one, "action_LayerMergeAll", false, false},
        {"two layers", two, "action_LayerMergeAll", true, false},
        {"one layer", one, "action_LayerAdd32", true, false},
        {"1024 layers", full, "action_LayerAdd32", false, false},
        {"1024 layers", full, "action_LayerAdd8", false, false},
        {"1024 layers", full, "action_LayerAddFolder", false, false},
        {"1024 layers", full, "action_LayerAddStencil", false, false},
        {"a mask layer", mask, "action_LayerConvertMask", true, true},
        {"a mask layer", mask, "action_LayerConvertStencil", true, false},
        {"a stencil layer", stencil, "action_LayerConvertStencil", true, true},
        {"a colour layer", one, "action_LayerConvertMask", false, false},
        {"a colour layer", one, "action_LayerConvertStencil", false, false},
        {"a colour layer", one, "action_LayerProtectAlpha", true, false},
        {"an 8-bit layer", mask, "action_LayerProtectAlpha", false, false},
        {"a visible layer", one, "action_LayerVisible", true, true},
        {"an unlocked layer", one, "action_LayerLock", true, false},
        {"one layer", one, "action_LayerRemove", false, false},
        {"two layers", two, "action_LayerRemove", true, false},
    };
    for (const Case& c : cases) {
        Canvas canvas(c.build);
        const TActionRowState state = canvas.state(c.id);
        EXPECT_EQ(state.enabled, c.enabled) << c.what << ": " << c.id;
        EXPECT_EQ(state.checked, c.checked) << c.what << ": " << c.id;
        EXPECT_TRUE(state.visible);
    }
}

TEST(LayerMenu, CommandRowsChangeTheDocumentWithOneRecord)
{
    // build prepares the layer the command needs, and done looks at the document after the command
    // has run. An empty build leaves the one 32-bit layer.
    struct Case {
        const char* id;
        std::function<void(CMangaDoc&)> build;
        std::function<bool(CMangaDoc&)> done;
    };
    const auto two = [](CMangaDoc& d) {
        int pos = 0;
        ASSERT_NE(d.addLayer32(pos, true, false), nullptr);
        d.setCurrentLayer(1);
    };
    // Makes a folder, adds a layer while the folder is current, and then goes back to the folder.
    // It is looked up by kind, because the second add can shift indexes and so the earlier pos may
    // no longer point to it.
    const auto folderOverLayer = [](CMangaDoc& d) {
        int pos = 0;
        ASSERT_NE(d.addFolder(pos, true), nullptr);
        d.setCurrentLayer(pos);
        int inside = 0;
        ASSERT_NE(d.addLayer32(inside, true, false), nullptr);
        for (int i = 0; i < d.layerCount(); ++i)
            if (d.layerAt(i)->isFolder())
                d.setCurrentLayer(i);
    };
    // Both helpers build a check to be run later. They capture by value because the returned
    // lambda outlives the parameters it uses.
    const auto count = [](int n) { return [n](CMangaDoc& d) { return d.layerCount() == n; }; };
    const auto current = [](std::function<bool(const CMangaLayer&)> test) {
        return [test](CMangaDoc& d) { return test(*d.currentLayer()); };
    };
    const Case cases[] = {
        {"action_LayerAdd32", {}, current([](const CMangaLayer& l) { return l.is32bpp(); })},
        {"action_LayerAdd8", {}, current([](const CMangaLayer& l) { return l.is8bpp() && !l.isMasking(); })},
        {"action_LayerAdd1", {}, current([](const CMangaLayer& l) { return l.is1bpp(); })},
        {"action_LayerAddFolder", {}, current([](const CMangaLayer& l) { return l.isFolder(); })},
        {"action_LayerAddMask", {}, current([](const CMangaLayer& l) {
             return l.is8bpp() && l.isMasking() && l.maskingType() == kMaskingMask;
         })},
        {"action_LayerAddStencil", {}, current([](const CMangaLayer& l) {
             return l.is8bpp() && l.isMasking() && l.maskingType() == kMaskingStencil;
         })},
        {"action_LayerDuplicate", {}, count(2)},
        {"action_LayerMerge", two, count(1)},
        {"action_LayerMergeFolder", folderOverLayer, current([](const CMangaLayer& l) { return !l.isFolder(); })},
        {"action_LayerCombineInFolder", {}, current([](const CMangaLayer& l) { return l.isFolder(); })},
        {"action_LayerRemove", two, count(1)},
        {"action_LayerVisible", {}, current([](const CMangaLayer& l) { return !l.isVisible(); })},
        {"action_LayerProtectAlpha", {}, current([](const CMangaLayer& l) { return l.isProtectAlpha(); })},
        {"action_LayerClipping", two, current([](const CMangaLayer& l) { return l.isClipping(); })},
        {"action_LayerLock", {}, current([](const CMangaLayer& l) { return l.isLocked(); })},
        {"action_LayerDraft", {}, current([](const CMangaLayer& l) { return l.isDraft(); })},
        {"action_LayerConvertMask", [](CMangaDoc& d) { addEight(d, 0); },
         current([](const CMangaLayer& l) { return l.isMasking() && l.maskingType() == kMaskingMask; })},
        {"action_LayerConvertStencil", [](CMangaDoc& d) { addEight(d, 1); },
         current([](const CMangaLayer& l) { return l.isMasking() && l.maskingType() == kMaskingStencil; })},
    };
    vemo::CCanvasSettings& settings = *AppState::instance()->canvasSettings();
    const uint8_t recordVisibility = settings.undoLayerVisibility;
    // The loop wants one record from every row, the visibility row included, so recording of
    // visibility changes is switched on for this test. The settings belong to the shared AppState,
    // so the earlier value is put back after the loop.
    settings.undoLayerVisibility = 1;
    for (const Case& c : cases) {
        Canvas canvas(c.build);
        const TActionRow* row = findActionRow(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        ASSERT_NE(row->canvasCommand, nullptr) << c.id;
        EXPECT_TRUE(canvas.state(c.id).enabled) << c.id;
        // Counted after build has run, so whatever history the preparation left does not matter;
        // only the one record of the command itself is measured.
        const int records = canvas.core.history()->count();
        // A result other than 0 tells the caller that something has to be updated; done and the
        // record count then show that the document really changed.
        EXPECT_NE(row->canvasCommand(*row, &canvas.core), 0u) << c.id;
        EXPECT_TRUE(c.done(canvas.doc())) << c.id;
        EXPECT_EQ(canvas.core.history()->count(), records + 1) << c.id;
    }
    settings.undoLayerVisibility = recordVisibility;
}

// The adds no shown row offers: each one new current layer of its kind in
// one record; the colour and grey kinds follow the 32-bit document's depth,
// the 3D layer is named as the perspective ruler's, the mask goes on the
// current layer.
TEST(LayerMenu, HiddenAddsMakeTheirKind)
{
    const struct {
        const char* name;
        // The commands are called through their functions, not through rows, so hidden rows being
        // disabled has no bearing on this test.
        TUpdateFlags (*add)(CCanvasCore*);
        int type;
    } cases[] = {
        {"64", onLayerAdd64, kLayerType64Bit},      {"ARGB", onLayerAddARGB, kLayerType32Bit},
        {"Density", onLayerAddDensity, kLayerType8Bit}, {"Pen", onLayerAddPen, kLayerTypePen},
        {"Adjust", onLayerAddAdjust, kLayerTypeAdjust}, {"3D", onLayerAdd3D, kLayerTypeVector},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        const int records = canvas.core.history()->count();
        EXPECT_NE(c.add(&canvas.core), 0u);
        // The first 32-bit layer plus the new one: the command must add beside the old layer, not
        // replace it.
        EXPECT_EQ(canvas.doc().layerCount(), 2);
        EXPECT_EQ(canvas.doc().currentLayer()->type(), c.type);
        EXPECT_EQ(canvas.core.history()->count(), records + 1);
        if (c.add == onLayerAdd3D) {
            EXPECT_EQ(canvas.doc().currentLayer()->name(), L"3D Perspective");
        }
    }
    Canvas masked;
    // Without this check first, hasMask() being true afterwards would not prove that the command
    // made the mask. The layer count of 1 at the end shows that no layer was added for it.
    ASSERT_FALSE(masked.doc().currentLayer()->hasMask());
    EXPECT_NE(onLayerAddLM(&masked.core), 0u);
    EXPECT_TRUE(masked.doc().currentLayer()->hasMask());
    EXPECT_EQ(masked.doc().layerCount(), 1);
}

// Add Folder makes the folder kind the preferences choose: pass through
// (blend 0) or normal (blend 1), from the menu's row and the panel's button.
TEST(LayerMenu, AddFolderMakesTheFolderKindThePreferencesChoose)
{
    CCanvasSettings& settings = *AppState::instance()->canvasSettings();
    const int kept = settings.newFolderType;
    const TActionRow* row = findActionRow("action_LayerAddFolder");
    ASSERT_TRUE(row && row->canvasCommand);
    // Both values are tried, so a path that ignores the preference and always makes one kind fails
    // in one of the two rounds. The number serves both as the setting and as the expected blend
    // mode.
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        settings.newFolderType = type;
        Canvas fromPanel;
        EXPECT_NE(onLayerAddFolder(&fromPanel.core), 0u);
        EXPECT_TRUE(fromPanel.doc().currentLayer()->isFolder());
        EXPECT_EQ(fromPanel.doc().currentLayer()->blendMode(), type);
        // A second canvas keeps the menu's folder apart from the panel's, so that each path is
        // seen to read the setting by itself.
        Canvas fromMenu;
        EXPECT_NE(row->canvasCommand(*row, &fromMenu.core), 0u);
        EXPECT_EQ(fromMenu.doc().currentLayer()->blendMode(), type);
    }
    settings.newFolderType = kept;
}

TEST(LayerMenu, MaskAndStencilRowsCycleThroughTheKinds)
{
    Canvas canvas([](CMangaDoc& d) { addEight(d, 1); });
    // The reference is held through four conversions, so the test relies on them changing this
    // layer in place; one that put a new layer in its stead would leave the reference dangling.
    const CMangaLayer& layer = *canvas.doc().currentLayer();
    // The layer starts as a mask. The first stencil command turns it straight into a stencil, and
    // the second, finding it a stencil already, makes it a plain 8-bit layer.
    EXPECT_NE(onLayerConvertStencil(&canvas.core), 0u);
    EXPECT_TRUE(layer.isMasking());
    EXPECT_EQ(layer.maskingType(), kMaskingStencil);
    EXPECT_NE(onLayerConvertStencil(&canvas.core), 0u);
    EXPECT_FALSE(layer.isMasking());
    // From plain, the first mask command makes a mask and the second takes it off again, so each
    // command undoes its own kind.
    EXPECT_NE(onLayerConvertMask(&canvas.core), 0u);
    EXPECT_NE(onLayerConvertMask(&canvas.core), 0u);
    EXPECT_FALSE(layer.isMasking());
}

TEST(LayerMenu, StackCommandsWaitWhilePenEventsAreQueued)
{
    Canvas canvas;
    vemo::CCanvasSettings& settings = *AppState::instance()->canvasSettings();
    const uint8_t threaded = settings.threadedInput;
    // Set before the worker exists, so that the pen input below goes through its queue.
    settings.threadedInput = 1;
    {
        // The worker holds a pointer to canvas.core. The inner block destroys it before the canvas
        // goes and before the threadedInput setting is put back.
        LarkCanvasThread worker;
        worker.setCanvas(&canvas.core);
        // Pausing comes before the press, so the event is sure to be still queued when the
        // commands are tried. Otherwise the worker could take it first and the test would depend
        // on timing.
        worker.setPaused(true);
        (void)worker.press(TPenInput(10, 10, 0.5, -1, kPointerPen));
        ASSERT_TRUE(worker.hasPendingEvents());
        const int records = canvas.core.history()->count();
        // While an event waits, both commands must refuse with 0 and leave the layer count and the
        // history as they were.
        EXPECT_EQ(onLayerDuplicate(&canvas.core), 0u);
        EXPECT_EQ(onLayerAdd32(&canvas.core), 0u);
        EXPECT_EQ(canvas.doc().layerCount(), 1);
        EXPECT_EQ(canvas.core.history()->count(), records);
        (void)worker.release(TPenInput(12, 10, 0.0, -1, kPointerPen));
        // The release is queued before the worker goes on, so the stroke it then draws has an end.
        worker.setPaused(false);
        // The queue is emptied on the worker's side, so the test has to wait here; a duplicate
        // tried at once could still be refused.
        test::waitUntil([&] { return !worker.hasPendingEvents(); });
        // The same command on the same canvas now succeeds, which shows that the earlier refusal
        // came from the queued events and not from the document.
        EXPECT_NE(onLayerDuplicate(&canvas.core), 0u);
    }
    settings.threadedInput = threaded;
}

} // namespace
