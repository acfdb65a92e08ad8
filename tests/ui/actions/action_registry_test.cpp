/*
 * Drives the action registry through sets of program state and checks the resulting Qt actions:
 * enabled, visible, ticked, their texts, shortcuts and the row a trigger runs. Most tests fill a
 * TRuleContext, hand it to refresh and then read the actions by id or by group. Nothing follows
 * the state by itself, so a changed context shows only after another refresh. The trigger,
 * shortcut and text tests work without a refresh, on the actions as they were built.
 */
#include "ui/actions/action_registry.h"

#include "ui/actions/shortcut_store.h"
#include "ui/actions/ui_registry.h"
#include "ui/ui_test_app.h"

#include "_manga/doc_builder.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <QtWidgets/QAction>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace vemo::test;

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override { uitest::application(); }
    // Declared before the registry, so it is destroyed after it; the registry is given its
    // address.
    QObject owner;
    ActionRegistry registry{&owner};
};

// The File, time-lapse and Edit rows enabled in the state; every other row
// of those groups is disabled.
struct TStateCase {
    const char* state;
    // Built from the document only when the case runs, since the context keeps a plain pointer to
    // it. The caller must hold the document until refresh has returned.
    std::function<TRuleContext(const CMangaDoc*)> context;
    // May give null, for a state with no current document.
    std::function<std::unique_ptr<CTestDoc>()> doc;
    std::set<std::string> enabled;
};

// These stay enabled both with no document and with the maximum number open. action_FileNew is
// left out because it goes off at that maximum.
const std::set<std::string> kAlwaysInFile = {"action_FileOpen", "action_FileAutoBackup",
    "action_FileEnv", "action_FileEnvBrush", "action_FileStylusAPI", "action_FileShortcut"};

// Takes the base set by value, so the shared constants stay unchanged. An id that is already
// present is simply kept once.
std::set<std::string> with(std::set<std::string> base, std::initializer_list<const char*> more)
{
    for (const char* id : more)
        base.insert(id);
    return base;
}

// What a document of a single layer adds, with no selection, history or clipboard content. Two of
// these can still go off while a document is open: action_FileRasterize at the document limit and
// action_FileLapseBegin during a recording.
const std::set<std::string> kDocumentRows = {"action_FileOpenAsLayer", "action_FileSave",
    "action_FileSaveAs", "action_FileSaveAsDate", "action_FileExport", "action_FileExportCMYK",
    "action_FileExportICO", "action_FileExportBase64", "action_FilePrint", "action_FileClose",
    "action_FileRasterize", "action_FileLapseBegin", "action_EditCopy", "action_EditCopyMerged",
    "action_EditRotateLeft", "action_EditRotateRight", "action_EditMirror",
    "action_EditResolution", "action_EditResize"};

std::set<std::string> documentRows(std::initializer_list<const char*> more)
{
    std::set<std::string> s = kAlwaysInFile;
    s.insert(kDocumentRows.begin(), kDocumentRows.end());
    s.insert("action_FileNew");
    return with(s, more);
}

std::unique_ptr<CTestDoc> oneLayer() { return std::make_unique<CTestDoc>(std::vector<TLayerSpec>{{k32, kTopLevel, kCurrent}}); }

std::vector<TStateCase> stateCases()
{
    // Fills in the document and a count of 0 or 1 before calling f, so a case can override either
    // value. The limit cases rely on this order: they replace the count with kMaxOpenDocuments,
    // and the opposite order would set it back.
    auto ctx = [](std::function<void(TRuleContext&)> f) {
        return [f](const CMangaDoc* doc) {
            TRuleContext c;
            c.doc = doc;
            c.openDocuments = doc ? 1 : 0;
            f(c);
            return c;
        };
    };
    auto none = [] { return std::unique_ptr<CTestDoc>(); };
    return {
        {"no document", ctx([](TRuleContext&) {}), none, with(kAlwaysInFile, {"action_FileNew"})},
        {"no document, clipboard full", ctx([](TRuleContext& c) { c.clipboardHasContent = true; }),
         none, with(kAlwaysInFile, {"action_FileNew", "action_FileNewClip"})},
        {"32 documents, clipboard full", ctx([](TRuleContext& c) {
             // The limit wins over the clipboard: action_FileNewClip is expected off here, though
             // the same clipboard enables it in the case before.
             c.openDocuments = kMaxOpenDocuments;
             c.clipboardHasContent = true;
         }),
         none, kAlwaysInFile},
        {"one layer", ctx([](TRuleContext&) {}), oneLayer, documentRows({})},
        {"one layer, full of documents",
         ctx([](TRuleContext& c) { c.openDocuments = kMaxOpenDocuments; }), oneLayer,
         [] {
             // Only these two rows are lost at the limit; saving, exporting and editing the open
             // document stay enabled.
             std::set<std::string> s = documentRows({});
             s.erase("action_FileNew");
             s.erase("action_FileRasterize");
             return s;
         }()},
        {"two layers", ctx([](TRuleContext&) {}),
         [] { return std::make_unique<CTestDoc>(std::vector<TLayerSpec>{{k32}, {k32, kTopLevel, kCurrent}}); },
         // The MP4 export is never shown, and a hidden action is never enabled.
         documentRows({"action_FileExportAGIF", "action_FileExportAPNG", "action_FileSerial"})},
        {"selection, history, clipboard, recording", ctx([](TRuleContext& c) {
             c.canUndo = c.canRedo = c.clipboardHasContent = c.recordingLapse = true;
         }),
         [] {
             auto d = oneLayer();
             d->select({4, 4, 8, 8});
             return d;
         },
         [] {
             // Copy needs no selection and is already in the document rows, while Cut and Trimming
             // appear only in this case. Beginning and ending a recording exclude each other, so
             // one is added and the other erased.
             std::set<std::string> s = documentRows({"action_FileNewClip", "action_FileLapseEnd",
                 "action_EditUndo", "action_EditRedo", "action_EditCut", "action_EditTrimming",
                 "action_EditPaste"});
             s.erase("action_FileLapseBegin");
             return s;
         }()},
    };
}

} // namespace

TEST_F(Registry, RowsAreEnabledByTheirRulesOverSmallDocuments)
{
    for (const TStateCase& c : stateCases()) {
        SCOPED_TRACE(c.state);
        // Held in a local through the refresh and the checks, because the context only points into
        // it.
        const std::unique_ptr<CTestDoc> doc = c.doc();
        registry.refresh(c.context(doc ? doc->doc.get() : nullptr));
        for (TActionGroup g : {kGroupFile, kGroupFileLapse, kGroupEdit})
            for (QAction* a : registry.actionsInGroup(g))
                EXPECT_EQ(a->isEnabled(), c.enabled.count(a->objectName().toStdString()) == 1)
                    << a->objectName().toStdString();
    }
}

// The counts in the context decide which rows show, and setRecentTexts decides what they say; the
// two are set separately. The folder count stays at its default, and no folder row may show.
TEST_F(Registry, RecentRowsShowAsManyAsTheListsHold)
{
    TRuleContext c;
    c.recentFileCount = 3;
    registry.refresh(c);
    const std::vector<QAction*> files = registry.actionsInGroup(kGroupFileRecent);
    ASSERT_EQ(files.size(), 8u);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i]->isVisible(), i < 3) << i;
    for (QAction* a : registry.actionsInGroup(kGroupFileRecentFolder))
        EXPECT_FALSE(a->isVisible());
    registry.setRecentTexts({"/a/one.kvp", "/b/R&D.png", "/c/three.kvp"}, {});
    // Qt reads a single ampersand in an action's text as the mark of a mnemonic, so the one in the
    // path has to be doubled to appear as itself.
    EXPECT_EQ(files[1]->text(), "/b/R&&D.png");
    EXPECT_EQ(files[2]->text(), "/c/three.kvp");
    // Index 3 lies past the three given paths, so the row keeps its own text.
    EXPECT_EQ(files[3]->text(), "File3");
    EXPECT_FALSE(registry.action("action_FileExportMP4")->isVisible());
}

// currentTool is compared with the position in the tool group, so the order of that group is part
// of what is checked: tool 4 ticks the fifth action and no other.
TEST_F(Registry, ToolAndSnapChecksFollowTheState)
{
    TRuleContext c;
    c.currentTool = 4;
    c.snapKind = 2;
    registry.refresh(c);
    const std::vector<QAction*> tools = registry.actionsInGroup(kGroupTool);
    ASSERT_EQ(tools.size(), 19u);
    for (std::size_t i = 0; i < tools.size(); ++i)
        EXPECT_EQ(tools[i]->isChecked(), i == 4) << i;
    EXPECT_TRUE(registry.action("snapXYAction")->isChecked());
    EXPECT_FALSE(registry.action("snapOffAction")->isChecked());
    // This button shares the snap prefix but opens settings rather than choosing a kind, so it
    // must not carry a tick.
    EXPECT_FALSE(registry.action("snapSettingAction")->isCheckable());
}

TEST_F(Registry, SnapSettingsAndSaveSnapNeedADocumentAndAKindWithAGuide)
{
    CTestDoc doc({});
    // The tool bar's settings button places the 3D perspective too; Save
    // Snap takes only the five rulers a document stores.
    const struct {
        // Columns: a document is open, the snap kind, whether a guide is being placed, then the
        // expected state of the settings button and of Save Snap. Kinds 1 and 3 to 6 enable both;
        // kind 7 enables the settings alone; 0, 2 and 8 enable neither. Placing turns both off, as
        // the two rows for kind 5 show.
        bool hasDoc;
        int kind;
        bool placing;
        bool settings;
        bool save;
    } cases[] = {
        {false, 1, false, false, false}, {true, 0, false, false, false}, {true, 1, false, true, true},
        {true, 2, false, false, false},  {true, 3, false, true, true},   {true, 4, false, true, true},
        {true, 5, false, true, true},    {true, 6, false, true, true},   {true, 7, false, true, false},
        {true, 8, false, false, false},  {true, 5, true, false, false},
    };
    for (const auto& c : cases) {
        // A new context for each case, so no value carries over from the one before.
        TRuleContext context;
        context.doc = c.hasDoc ? doc.doc.get() : nullptr;
        context.snapKind = c.kind;
        context.snapSettingMode = c.placing;
        registry.refresh(context);
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.hasDoc ? "" : ", no document")
                                        << (c.placing ? ", placing" : ""));
        EXPECT_EQ(registry.action("snapSettingAction")->isEnabled(), c.settings);
        EXPECT_EQ(registry.action("action_SnapSave")->isEnabled(), c.save);
    }
}

// A triggered action runs its own row with the action's checked state, and
// a second runner takes the place of the first rather than joining it.
TEST_F(Registry, ATriggeredActionRunsItsRowOnceWithItsCheckedState)
{
    // Stores the address of the row, so the comparison with findActionRow checks that the very
    // table entry is passed and not a copy. The runners capture locals by reference, so no action
    // may be triggered after this test has returned.
    std::vector<std::pair<const TActionRow*, bool>> runs;
    registry.connectRows([&runs](const TActionRow& row, bool checked) { runs.push_back({&row, checked}); });
    registry.action("action_FileNew")->trigger();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, findActionRow("action_FileNew"));
    EXPECT_FALSE(runs[0].second);

    QAction* snapOff = registry.action("snapOffAction");
    // Starts from unticked so that the trigger ticks it and the runner receives true. setChecked
    // does not emit triggered, so only the next line adds a run.
    snapOff->setChecked(false);
    snapOff->trigger();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].first, findActionRow("snapOffAction"));
    EXPECT_TRUE(runs[1].second);

    int second = 0;
    registry.connectRows([&second](const TActionRow&, bool) { ++second; });
    registry.action("action_FileNew")->trigger();
    // The first runner would have raised this to 3 if it were still connected.
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(second, 1);
}

TEST_F(Registry, ShortcutsAreClearedAndAppliedByCommand)
{
    ShortcutManager store;
    registry.applyShortcuts(store);
    EXPECT_EQ(registry.action("action_FileNew")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(registry.action("action_EditTrimming")->shortcut(), QKeySequence());
    // This action follows no shortcut command, so its key is set by hand here; clearing and
    // applying must both leave it alone.
    QAction* noCommand = registry.action("action_FileClose");
    noCommand->setShortcut(QKeySequence("Tab"));

    store.clearBinding("FileNew");
    registry.clearShortcuts();
    // Clearing empties action_FileOpen too, and applying gives it Ctrl+O again from the store.
    // action_FileNew stays empty because its binding was removed from the store itself.
    registry.applyShortcuts(store);
    EXPECT_TRUE(registry.action("action_FileNew")->shortcut().isEmpty());
    EXPECT_EQ(registry.action("action_FileOpen")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(noCommand->shortcut(), QKeySequence("Tab"));
}

TEST_F(Registry, TextsComeFromTheRowsInEnglish)
{
    EXPECT_EQ(registry.action("action_FileNew")->text(), "&New...");
    EXPECT_EQ(registry.action("action_File3")->text(), "File3");
    // A tool button has no label; its English text goes to the status tip instead.
    EXPECT_TRUE(registry.action("brushToolAction")->text().isEmpty());
    EXPECT_EQ(registry.action("brushToolAction")->statusTip(), "Brush Tool");
    EXPECT_EQ(registry.action("snap3DAction")->toolTip(), "3D Perspective Snap");
    // Ticked without any refresh, so this is the state the row starts with.
    EXPECT_TRUE(registry.action("brushToolAction")->isChecked());
}

// The instance is shared by the whole test process, so a test that sets its window or changes its
// bindings must restore them, or these checks depend on the order of the tests.
TEST(UiRegistry, OneInstanceWithItsShortcuts)
{
    UIRegistry* r = UIRegistry::instance();
    EXPECT_EQ(r, UIRegistry::instance());
    EXPECT_EQ(r->mainWindow, nullptr);
    EXPECT_EQ(r->shortcuts.shortcutText("FileNew"), "Ctrl+N");
}

} // namespace
} // namespace MARROWLARK_UNITY_ID

