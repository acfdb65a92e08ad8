/*
 * Builds the whole menu bar from the action registry and compares what came out with lists written
 * down here. A menu is flattened to name and text pairs by one helper, so order, separators and
 * texts are checked in a single comparison. Further tests set the menus against the row, menu spec
 * and text tables that the program itself supplies. Enabled states are checked by refreshing the
 * registry with a hand-made context, or by emitting a menu's opening signal without showing it.
 * The interface language is shared by the whole process, so the test that switches it also puts it
 * back.
 */
#include "ui/mainwindow/menu_builder.h"
#include "ui/mainwindow/menu_layout.h"

#include "core/ui_language.h"
#include "support/unity_id.h"
#include "ui/actions/action_registry.h"
#include "ui/texts/menu_texts.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// One menu entry as the menu shows it: "-" for a separator, else the object
// name (a submenu's own name) and its English text.
struct TShown {
    std::string name;
    std::string text;
    // Vector comparison in EXPECT_EQ needs this; both parts count, so a right name with a wrong
    // text still fails.
    bool operator==(const TShown& o) const { return name == o.name && text == o.text; }
};

// Lets gtest print a mismatch as readable rows instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const TShown& s) { return os << s.name << " " << s.text; }

// Stands for any separator, whatever object name or text its action carries.
const TShown kSep = {"-", ""};

// Flattens one level only: a submenu appears as a single entry, and its own rows need a call of
// their own.
std::vector<TShown> shown(const QMenu& menu)
{
    std::vector<TShown> out;
    for (QAction* a : menu.actions()) {
        // A submenu's entry is an action too, so it is told apart by menu() and named after the
        // menu, not after that action.
        if (a->isSeparator())
            out.push_back(kSep);
        else if (a->menu())
            out.push_back({a->menu()->objectName().toStdString(), a->menu()->title().toStdString()});
        else
            out.push_back({a->objectName().toStdString(), a->text().toStdString()});
    }
    return out;
}

// Base classes are constructed before members, so WithApplication has been set up by the time bar,
// a widget, is made.
class Menus : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override { buildMenus(bar, registry); }
    // The search goes through all levels, so submenus are found as well as top-level menus. An
    // unknown name gives null.
    QMenu* menu(const char* name) { return bar.findChild<QMenu*>(QLatin1String(name)); }

    // Declared before registry, which takes its address, and therefore destroyed after it; bar
    // goes first of the three.
    QObject owner;
    ActionRegistry registry{&owner};
    QMenuBar bar;
};

} // namespace

TEST_F(Menus, FileMenuHoldsItsRowsInOrder)
{
    // The vectors must match in length and position, so an extra row or a moved separator fails as
    // well. The ampersands are part of the compared text: moving a mnemonic from "Save &As..." to
    // another letter is a mismatch.
    const std::vector<TShown> expected = {
        {"action_FileNew", "&New..."}, {"action_FileNewClip", "New &via Clipboard"}, kSep,
        {"action_FileOpen", "&Open..."}, {"menu_FileRecent", "Open &Recent File"},
        {"menu_FileRecentFolder", "Open Recent &Folder"},
        {"action_FileOpenAsLayer", "Open As a New &Layer..."},
        {"action_FileAutoBackup", "Open the Auto Backup Folder..."}, kSep,
        {"action_FileSave", "&Save"}, {"action_FileSaveAs", "Save &As..."},
        {"action_FileSaveAsDate", "Save As (Specify &Date)..."}, kSep,
        {"action_FileExport", "Export..."}, {"action_FileExportCMYK", "Export as CMYK PSD..."},
        {"action_FileExportICO", "Export as ICO..."},
        {"action_FileExportBase64", "Export as Base64/PNG..."}, kSep,
        {"action_FileExportAGIF", "Export as Animated GIF..."},
        {"action_FileExportAPNG", "Export as APNG..."}, {"action_FileExportMP4", "Export as MP4..."},
        kSep, {"menu_FileLapse", "&Time-lapse"}, kSep,
        {"action_FileRasterize", "Rasteri&ze..."},
        {"action_FileSerial", "Export Layers (Animation Mode)..."}, {"action_FilePrint", "&Print..."},
        kSep, {"action_FileEnv", "&Environment Settings..."},
        {"action_FileEnvBrush", "&Brush Environment Settings..."},
        {"action_FileStylusAPI", "&Stylus Pressure API Settings..."},
        {"action_FileShortcut", "Shortcut Settings..."}, kSep, {"action_FileClose", "&Close"},
    };
    // Ends the test here when the menu is missing, before the next line would dereference null.
    ASSERT_NE(menu("menu_File"), nullptr);
    EXPECT_EQ(shown(*menu("menu_File")), expected);
    EXPECT_EQ(menu("menu_File")->title(), "&File");
}

TEST_F(Menus, SubmenusHoldTheirRows)
{
    std::vector<TShown> recent, folders;
    // Both lists have eight numbered rows counted from 0: the first are action_File0 with "File0"
    // and action_FileFolder0 with "Folder0".
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        recent.push_back({"action_File" + n, "File" + n});
        folders.push_back({"action_FileFolder" + n, "Folder" + n});
    }
    EXPECT_EQ(shown(*menu("menu_FileRecent")), recent);
    EXPECT_EQ(shown(*menu("menu_FileRecentFolder")), folders);
    EXPECT_EQ(shown(*menu("menu_FileLapse")),
              (std::vector<TShown>{{"action_FileLapseBegin", "Start Recording"},
                                   {"action_FileLapseEnd", "End Recording"}}));
    // The submenu is a child object of the File menu, so Qt deletes it together with that menu.
    EXPECT_EQ(menu("menu_FileLapse")->parent(), menu("menu_File"));
}

TEST_F(Menus, EditMenuHoldsItsRowsInOrder)
{
    const std::vector<TShown> expected = {
        {"action_EditUndo", "&Undo"}, {"action_EditRedo", "&Redo"}, kSep,
        {"action_EditCut", "Cu&t"}, {"action_EditCopy", "&Copy (Layer)"},
        {"action_EditCopyMerged", "Copy (Merged)"}, {"action_EditPaste", "&Paste"}, kSep,
        {"action_EditTrimming", "Crop"}, kSep,
        {"action_EditRotateLeft", "Rotate &Left"}, {"action_EditRotateRight", "R&otate Right"},
        {"action_EditMirror", "Flip &Horizontally"}, kSep,
        {"action_EditResolution", "&Image Size..."}, {"action_EditResize", "Canvas &Size..."},
    };
    EXPECT_EQ(shown(*menu("menu_Edit")), expected);
}

TEST_F(Menus, BarHoldsTheTopLevelMenusInOrder)
{
    std::vector<std::string> names;
    // A bare action on the bar has no menu to name; the "?" makes it a readable mismatch instead
    // of a null dereference.
    for (QAction* a : bar.actions())
        names.push_back(a->menu() ? a->menu()->objectName().toStdString() : "?");
    EXPECT_EQ(names, (std::vector<std::string>{"menu_File", "menu_Edit", "menu_Layer", "menu_Filter", "menu_Select",
                                               "menu_Snap", "menu_Color", "menu_Brush", "menu_View", "menu_Anime",
                                               "menu_Tool", "menu_Window", "menu_Help"}));
}

// The menus hold every row but the bars' buttons, each once: a row added to
// the table without its place in the layout shows here.
TEST_F(Menus, EveryMenuRowHasOnePlace)
{
    // Counts by object name over menus of every depth. Separators and submenu entries are left
    // out, since they are not rows of the table.
    std::map<std::string, int> places;
    for (QMenu* m : bar.findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (!a->isSeparator() && !a->menu())
                ++places[a->objectName().toStdString()];
    for (std::size_t i = 0; i < actionRowCount(); ++i) {
        const TActionRow& row = actionRows()[i];
        // Rows of these three groups are the bars' buttons and must be in no menu, so their
        // expected count is 0.
        const bool button = row.group == kGroupTool || row.group == kGroupSnap || row.group == kGroupUndo;
        // Indexing the map creates a 0 for a name no menu held, so a forgotten row compares 0 with
        // 1, and a row placed twice compares 2 with 1.
        EXPECT_EQ(places[row.id], button ? 0 : 1) << row.id;
    }
}

TEST_F(Menus, SubmenusFollowTheirRules)
{
    // A default context stands for nothing open and nothing recent. Whether a submenu can be
    // opened is read from its menuAction, the entry its parent menu shows.
    TRuleContext none;
    registry.refresh(none);
    EXPECT_FALSE(menu("menu_FileRecent")->menuAction()->isEnabled());
    EXPECT_FALSE(menu("menu_FileLapse")->menuAction()->isEnabled());
    TRuleContext some;
    // One recent folder must enable the folder submenu alone; the file submenu stays disabled
    // because this count is not its own.
    some.recentFolderCount = 1;
    registry.refresh(some);
    EXPECT_FALSE(menu("menu_FileRecent")->menuAction()->isEnabled());
    EXPECT_TRUE(menu("menu_FileRecentFolder")->menuAction()->isEnabled());
}

TEST_F(Menus, TopLevelMenusRunTheirRefreshBeforeOpening)
{
    // The menus that show more than their rows' rules have a refresh of
    // their own; every other one opens with the rules' refresh.
    for (std::size_t i = 0; i < menuSpecCount(); ++i) {
        const TMenuSpec& spec = menuSpecs()[i];
        const bool own = spec.menu == kMenuFile || spec.menu == kMenuSnap || spec.menu == kMenuHelp;
        EXPECT_EQ(spec.refresh != nullptr, own) << spec.name;
    }
    QObject receiver;
    connectMenuRefreshes(bar, receiver, registry);
    QAction* undo = registry.action(QStringLiteral("action_EditUndo"));
    ASSERT_TRUE(undo);
    // Switched on by hand, so that finding it off afterwards proves the refresh ran.
    undo->setEnabled(true);
    // Emitting the signal runs the connected refresh at once, with no popup and no event loop.
    Q_EMIT menu("menu_Edit")->aboutToShow();
    EXPECT_FALSE(undo->isEnabled()) << "no document to undo in";
    // The Edit refresh has just switched it off; without this line the File check below would pass
    // even if nothing ran.
    undo->setEnabled(true);
    Q_EMIT menu("menu_File")->aboutToShow();
    EXPECT_FALSE(undo->isEnabled()) << "the File menu's refresh sets every row too";
}

// Built in Japanese, every File and Edit menu entry the text tables name
// shows the table's Japanese text (the menus read the same tables).
TEST(MenusInJapanese, FileAndEditEntriesShowTheTableTexts)
{
    // The Menus fixture is not used, because its SetUp would build the menus before the language
    // is switched.
    uitest::WithApplication app;
    UiLanguage* language = UiLanguage::instance();
    // Both settings are saved for the restore at the end. The checks in between are EXPECT, not
    // ASSERT, so a failed one still reaches that restore.
    const int savedIndex = language->language();
    const bool savedEnabled = language->isEnabled();
    language->setLanguage(1);
    language->setEnabled(true);
    QObject owner;
    ActionRegistry registry{&owner};
    QMenuBar bar;
    buildMenus(bar, registry);
    // Pairs a table's entries with the function that turns an entry's id into its text. That
    // function takes no language, so the comparisons run before the language is restored.
    struct TTable {
        MenuTextEntryList entries;
        QString (*text)(int);
    };
    int checked = 0;
    for (const TTable& t : {TTable{menuTextEntries(kTextTableMenuFile), menuFileTexts},
                            TTable{menuTextEntries(kTextTableMenuEdit), menuEditTexts}}) {
        for (const MenuTextEntry& e : t.entries) {
            const QString name = QLatin1String(e.objectName);
            QString shownText;
            // Menus are looked up first, as their text is a title; other names are looked up as
            // actions in the registry.
            if (const QMenu* m = bar.findChild<QMenu*>(name))
                shownText = m->title();
            else if (const QAction* a = registry.action(name))
                shownText = a->text();
            else
                continue; // a row this build does not show (MP4 and the like)
            EXPECT_EQ(shownText, t.text(e.id)) << e.objectName;
            ++checked;
        }
    }
    // Names that are not found are skipped, so this guards against a loop that compared little or
    // nothing: at least 31 entries must have been checked.
    EXPECT_GT(checked, 30);
    EXPECT_EQ(bar.findChild<QMenu*>(QStringLiteral("menu_File"))->title(), menuFileTexts(0));
    language->setLanguage(savedIndex);
    language->setEnabled(savedEnabled);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID

