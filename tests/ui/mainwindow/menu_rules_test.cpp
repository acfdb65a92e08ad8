// The File and Edit menus' states as the main window computes them over the
// current document when a menu opens, after undo and redo, and before a key;
// the Select menu's highlight as a start leaves it, and Save Snap over every
// snap kind.
#include "main_window_fixture.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/snap_state.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "history/undo_history.h"
#include "ui/actions/action_registry.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <functional>
#include <map>
#include <string>

using namespace vemo;

namespace {

// Each test changes the window, document or snap state, then has expectEnabledAfter flip the
// listed rows and refresh the menus, and compares the result. Only rows named in a test's map are
// checked; other rows may hold any state. The fixture supplies the window, and addCanvas gives it
// a document.
class MenuRules : public mwtest::MainWindowFixture {
protected:
    QAction* action(const char* id) { return window->actionRegistry()->action(QLatin1String(id)); }
    // Emits the menu's aboutToShow without popping it up, so the slots connected to that signal
    // run with no modal menu loop. A wrong name ends only this helper: the fatal failure is
    // recorded, but the calling test carries on.
    void openMenu(const char* name)
    {
        QMenu* menu = window->menuBar()->findChild<QMenu*>(QLatin1String(name));
        ASSERT_TRUE(menu);
        QMetaObject::invokeMethod(menu, "aboutToShow");
    }
    // Every action named in expected, set to the opposite first, so only the
    // computation can give it the state it shows.
    void expectEnabledAfter(const std::function<void()>& compute, const std::map<std::string, bool>& expected)
    {
        // Every listed row is flipped before compute runs once. A row expected false starts
        // enabled, so a refresh that passes it over leaves it true and fails. Each id must name a
        // registered action, because the lookup's result is dereferenced directly.
        for (const auto& [id, enabled] : expected)
            action(id.c_str())->setEnabled(!enabled);
        compute();
        for (const auto& [id, enabled] : expected)
            EXPECT_EQ(action(id.c_str())->isEnabled(), enabled) << id;
    }
    // Records an undo step for a 64 x 64 area of the bottom layer without changing a pixel; the
    // history entry alone is what Undo and Redo depend on here. The document needs a layer 0 whose
    // pixels are in grid32.
    static void pushStep(CCanvasCore& core)
    {
        const CImageTile32& grid = core.document()->layerAt(0)->grid32;
        ASSERT_TRUE(core.history()->pushRect32(grid, TRect(0, 0, 64, 64), 0, "Brush"));
    }
};

using TStates = std::map<std::string, bool>;

TEST_F(MenuRules, OpeningAMenuComputesItsRowsOverTheCurrentDocument)
{
    // Filled in by the second case and captured by reference, so the later cases reach the same
    // canvas. The cases build on one another and must stay in this order: the selection and undo
    // cases would dereference null if they came before it.
    WidgetCanvas* canvas = nullptr;
    const struct {
        const char* state;
        std::function<void()> set;
        TStates states;
    } cases[] = {
        {"no document", [] {},
         {{"action_FileNew", true}, {"action_FileOpen", true}, {"action_FileSave", false},
          {"action_FileClose", false}, {"action_FileExportAGIF", false}, {"action_EditUndo", false},
          {"action_EditCopy", false}, {"action_EditResize", false}}},
        {"a one-layer document",
         [&] { canvas = addCanvas(); },
         {{"action_FileSave", true}, {"action_FileClose", true}, {"action_FileRasterize", true},
          {"action_FileExportAGIF", false}, {"action_FileExportAPNG", false}, {"action_FileSerial", false},
          {"action_EditUndo", false}, {"action_EditRedo", false}, {"action_EditCut", false},
          {"action_EditTrimming", false}, {"action_EditCopy", true}, {"action_EditResize", true}}},
        {"a second layer",
         [&] {
             int pos = 0;
             ASSERT_TRUE(canvas->document()->addLayer32(pos, false, false));
         },
         {{"action_FileExportAGIF", true}, {"action_FileExportAPNG", true}, {"action_FileSerial", true}}},
        {"a selection",
         [&] {
             CMangaDoc& doc = *canvas->document();
             if (!doc.currentSelection())
                 doc.addSizedSelection(doc.width(), doc.height());
             // One selected pixel is enough to turn on Cut and Trimming, which the one-layer case
             // showed disabled.
             doc.currentSelection()->mask.setPixel(4, 4, 255);
         },
         {{"action_EditCut", true}, {"action_EditTrimming", true}}},
        {"a step to undo", [&] { pushStep(*canvas->core()); },
         {{"action_EditUndo", true}, {"action_EditRedo", false}}},
        {"the step undone", [&] { canvas->core()->undo(); },
         {{"action_EditUndo", false}, {"action_EditRedo", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // The state changes before the rows are flipped, so a refresh caused by the change itself
        // is overwritten and only opening the menus can make the case pass.
        c.set();
        expectEnabledAfter(
            [&] {
                // The maps mix rows of both menus, so both are opened before anything is compared.
                openMenu("menu_File");
                openMenu("menu_Edit");
            },
            c.states);
        // Checked in every case: the MP4 row stays hidden with or without a document, layers or a
        // selection.
        EXPECT_FALSE(action("action_FileExportMP4")->isVisible());
    }
}

// The transform rows ask for selected layers with something to move, an
// open box keeps the conversions away from the pixels it holds, and a turn
// by degrees takes a raster layer whole.
TEST_F(MenuRules, TransformRowsFollowTheSelectedLayersAndAnOpenBoxStopsConversions)
{
    // One document serves all the cases, each adding to the last: the pixel drawn in the second
    // gives the box opened in the third something to move.
    WidgetCanvas* canvas = addCanvas();
    CTransformState* box = canvas->core()->view()->transformState();
    ASSERT_NE(box, nullptr);
    const struct {
        const char* state;
        std::function<void()> set;
        TStates states;
    } cases[] = {
        {"an empty layer", [] {},
         {{"action_SelectTransform", false}, {"action_SelectMesh", false}, {"action_LayerRotateDeg", true}}},
        {"a drawn pixel",
         [&] {
             canvas->document()->layerAt(0)->grid32.setPixel(5, 5, 0xFF102030u);
             // The pixel is written straight into the grid, so the layer's content bounds are
             // brought up to date here before the menus are computed.
             canvas->document()->layerAt(0)->updateContentBounds();
         },
         {{"action_SelectTransform", true}, {"action_SelectMesh", true}, {"action_LayerConvert8", true}}},
        {"a box open", [&] { ASSERT_TRUE(box->beginTransform()); },
         {{"action_SelectTransform", true}, {"action_LayerConvert8", false}, {"action_LayerConvert1", false}}},
        {"a selection, the box closed",
         [&] {
             // Closing the box gives the conversions back, while the selection made next takes
             // Rotate by degrees away, so this case shows both rules at once.
             box->cancel();
             CMangaDoc& doc = *canvas->document();
             if (!doc.currentSelection())
                 doc.addSizedSelection(doc.width(), doc.height());
             doc.currentSelection()->mask.setPixel(4, 4, 255);
         },
         {{"action_LayerRotateDeg", false}, {"action_LayerConvert8", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        c.set();
        expectEnabledAfter(
            [&] {
                openMenu("menu_Layer");
                openMenu("menu_Select");
            },
            c.states);
    }
}

// 100% and 200% are offered at every zoom but exactly their own.
TEST_F(MenuRules, TheFixedZoomsAreOfferedAtEveryOtherZoom)
{
    // With no document there is no zoom to compare, and both rows are off.
    openMenu("menu_View");
    EXPECT_FALSE(action("action_ViewZoom100")->isEnabled());
    EXPECT_FALSE(action("action_ViewZoom200")->isEnabled());
    WidgetCanvas* canvas = addCanvas();
    CViewTransform& view = *canvas->core()->view()->transform();
    const struct {
        double zoom;
        // At 1.0 only 200% is offered, at 2.0 only 100%. The 1.0 + 1e-9 case offers both, which
        // pins the comparison as exact: a tolerance would wrongly disable 100% there.
        bool at100, at200;
    } cases[] = {{1.0, false, true}, {2.0, true, false}, {1.0 + 1e-9, true, true}, {0.5, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        view.setZoom(c.zoom);
        // The expectations hold only if the view keeps the zoom unrounded, so a changed value
        // stops the test here.
        ASSERT_EQ(view.zoom(), c.zoom);
        expectEnabledAfter([&] { openMenu("menu_View"); },
                           {{"action_ViewZoom100", c.at100}, {"action_ViewZoom200", c.at200}});
    }
}

TEST_F(MenuRules, HighlightOutsideStartsCheckedAndSaveSnapNeedsARulerADocumentKeeps)
{
    // A settings file without the choice: the start's, highlighted.
    openMenu("menu_Select");
    EXPECT_TRUE(action("action_SelectHighlight")->isEnabled());
    EXPECT_TRUE(action("action_SelectHighlight")->isChecked());

    CSnapState& snap = *AppState::instance()->snapState();
    // Parallel is a kind whose rows the loop below finds enabled, so their being off here comes
    // from the lack of a document.
    snap.setSnapKind(CSnapState::kParallel);
    expectEnabledAfter([&] { openMenu("menu_Snap"); },
                       {{"action_SnapSave", false}, {"action_SnapSettings", false}, {"snapSettingAction", false}});
    addCanvas();
    for (int kind = CSnapState::kOff; kind <= CSnapState::kGrid; ++kind) {
        SCOPED_TRACE(kind);
        snap.setSnapKind(kind);
        // For example, kParallel enables all three rows, k3D only snapSettingAction, and kOff
        // none.
        const bool stored = kind == CSnapState::kParallel || kind == CSnapState::kFourPoint
                            || kind == CSnapState::kRadial || kind == CSnapState::kCircle
                            || kind == CSnapState::kCurve;
        // The menu's Settings row goes with the kinds a document stores; the
        // bar's button also places the 3D perspective's guide.
        expectEnabledAfter([&] { openMenu("menu_Snap"); },
                           {{"action_SnapSave", stored},
                            {"action_SnapSettings", stored},
                            {"snapSettingAction", stored || kind == CSnapState::k3D}});
    }
    // While points are being placed both settings actions are off, although the same kind with a
    // document had them on in the loop.
    snap.settingPoints = true;
    snap.setSnapKind(CSnapState::kParallel);
    expectEnabledAfter([&] { openMenu("menu_Snap"); }, {{"action_SnapSettings", false}, {"snapSettingAction", false}});
    // The snap state belongs to the AppState singleton, not to this test's window, so the flag is
    // cleared and the kind set to kOff before leaving.
    snap.settingPoints = false;
    snap.setSnapKind(CSnapState::kOff);
}

TEST_F(MenuRules, TheLanguageSubmenuWaitsForTheDocumentsToClose)
{
    QAction* language = action("menu_HelpLanguage");
    ASSERT_TRUE(language);
    expectEnabledAfter([&] { openMenu("menu_Help"); }, {{"menu_HelpLanguage", true}});
    WidgetCanvas* canvas = addCanvas();
    expectEnabledAfter([&] { openMenu("menu_Help"); }, {{"menu_HelpLanguage", false}});
    // Deleting the parent destroys the canvas with it at once, so the pointer must not be used
    // afterwards and the next opening already finds no document.
    delete canvas->parentWidget(); // its document-area window
    expectEnabledAfter([&] { openMenu("menu_Help"); }, {{"menu_HelpLanguage", true}});
}

TEST_F(MenuRules, BrushDisplayUpdatesAreOptimisedFromTheStart)
{
    // The window the fixture made has started: the switch is on and the
    // Help row shows it.
    EXPECT_TRUE(brushDirtyDebug());
    // Unticks the row only; the test relies on this leaving the switch itself on, so that opening
    // Help has to tick the row again from it.
    action("action_HelpBrushDirty")->setChecked(false);
    openMenu("menu_Help");
    EXPECT_TRUE(action("action_HelpBrushDirty")->isChecked());
}

// Calls refreshEditMenu directly instead of going through aboutToShow. With a single step, undoing
// it leaves nothing to undo and one step to redo, so the two rows swap.
TEST_F(MenuRules, UndoAndRedoRefreshTheEditMenu)
{
    CCanvasCore& core = *addCanvas()->core();
    pushStep(core);
    expectEnabledAfter([&] { window->refreshEditMenu(); }, {{"action_EditUndo", true}, {"action_EditRedo", false}});
    core.undo();
    expectEnabledAfter([&] { window->refreshEditMenu(); }, {{"action_EditUndo", false}, {"action_EditRedo", true}});
}

TEST_F(MenuRules, AFullSlotTableDisablesNewAndRasterize)
{
    std::vector<WidgetCanvas*> canvases;
    // Ends only because each new canvas takes a slot; the count is then checked against the limit.
    while (AppState::instance()->hasFreeSlot())
        canvases.push_back(addCanvas(16, 16));
    EXPECT_EQ(AppState::instance()->slotsInUse(), kMaxOpenDocuments);
    // Save stays enabled, so a full table turns off the rows that need a new slot and not the
    // whole menu.
    expectEnabledAfter([&] { openMenu("menu_File"); },
                       {{"action_FileNew", false}, {"action_FileRasterize", false}, {"action_FileSave", true}});
    // One window fewer is enough: a single free slot brings both rows back.
    delete area().subWindowList().back();
    expectEnabledAfter([&] { openMenu("menu_File"); }, {{"action_FileNew", true}, {"action_FileRasterize", true}});
}

} // namespace
