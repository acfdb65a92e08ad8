// The main window's texts follow the interface language: the menus, rows and
// bar tips are set again from the text tables, and the shortcut settings name
// the commands after the menus' rows.
#include "app_test_support.h"

#include "core/ui_language.h"
#include "ui/actions/shortcut_store.h"
#include "ui/actions/ui_registry.h"
#include "ui/mainwindow/main_window.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/language_setting.h"
#include "ui/texts/menu_texts.h"

#include <QtCore/QMap>
#include <QtWidgets/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace {

// Every text the window's menus, actions and labels show, by object name.
QMap<QString, QString> shownTexts(const MainWindow& window)
{
    QMap<QString, QString> out;
    // Menus are taken in without a name check, so menus without an object name share the empty
    // key, and insert keeps the last one.
    for (const QMenu* menu : window.findChildren<QMenu*>())
        out.insert(menu->objectName(), menu->title());
    for (const QAction* a : window.findChildren<QAction*>()) {
        if (a->objectName().isEmpty())
            continue;
        // The three texts form one value, so a change in the tool tip or status tip alone already
        // makes two maps differ.
        out.insert(a->objectName(), a->text() + QLatin1Char('|') + a->toolTip() + QLatin1Char('|') +
                                        a->statusTip());
    }
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (!label->objectName().isEmpty())
            out.insert(label->objectName(), label->text());
    return out;
}

// The language object is shared by the whole process, so its index and enabled flag are noted
// before each test and put back after it.
class MainWindowTexts : public apptest::XdgFoldersTest {
protected:
    void SetUp() override
    {
        apptest::XdgFoldersTest::SetUp();
        m_index = vemo::UiLanguage::instance()->language();
        m_enabled = vemo::UiLanguage::instance()->isEnabled();
    }
    void TearDown() override
    {
        vemo::UiLanguage::instance()->setLanguage(m_index);
        vemo::UiLanguage::instance()->setEnabled(m_enabled);
    }
    // The language the next window starts in ("language/index": 1 English,
    // 2 Japanese).
    void startIn(int setting) const
    {
        // The setting counts from 1 but language() counts from 0: setting 1 starts the window in
        // language 0, setting 2 in language 1. It has to be written before the window is built. A
        // failed assertion here ends only this helper, so the tests check language() again
        // themselves.
        ASSERT_TRUE(vemo::writeLanguageSetting(vemo::languageSettingsFile(dataFolder()), setting));
    }
    static void use(int index)
    {
        vemo::UiLanguage::instance()->setLanguage(index);
        vemo::UiLanguage::instance()->setEnabled(true);
    }

    int m_index = 0;
    bool m_enabled = true;
};

TEST_F(MainWindowTexts, EnglishThenJapaneseThenEnglishAgain)
{
    startIn(1);
    MainWindow window;
    ASSERT_EQ(vemo::UiLanguage::instance()->language(), 0);
    // This snapshot serves twice: the texts must differ from it after the switch and equal it
    // again after the switch back.
    const QMap<QString, QString> english = shownTexts(window);
    const auto menu = [&](const char* name) { return window.findChild<QMenu*>(QLatin1String(name)); };
    const auto action = [&](const char* name) { return window.findChild<QAction*>(QLatin1String(name)); };
    ASSERT_NE(menu("menu_File"), nullptr);
    EXPECT_EQ(menu("menu_File")->title(), QStringLiteral("&File"));
    ASSERT_NE(action("action_File0"), nullptr);
    const QString recentText = action("action_File0")->text();

    use(1);
    window.retranslateMenus();
    // The tables take a row number and no language, so they answer in the language use(1) has just
    // set.
    EXPECT_EQ(menu("menu_File")->title(), vemo::menuFileTexts(0));
    EXPECT_EQ(menu("menu_FileRecent")->title(), vemo::menuFileTexts(4));
    EXPECT_EQ(menu("menu_Edit")->title(), vemo::menuEditTexts(0));
    EXPECT_EQ(action("action_FileNew")->text(), vemo::menuFileTexts(1));
    EXPECT_EQ(action("action_EditCopyMerged")->text(), vemo::menuEditTexts(12));
    EXPECT_EQ(action("brushToolAction")->statusTip(), vemo::generalTexts(1));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("SnapLabel"))->text(), vemo::generalTexts(65));
    // The recent rows show paths, never a table's text.
    EXPECT_EQ(action("action_File0")->text(), recentText);
    // The checks above only show that window and tables agree. This one shows that the texts
    // really changed.
    EXPECT_NE(shownTexts(window), english);

    use(0);
    window.retranslateMenus();
    // Comparing the whole map also covers the named rows that are not checked singly above.
    EXPECT_EQ(shownTexts(window), english);
}

TEST_F(MainWindowTexts, ShortcutCommandsAreNamedAfterTheirMenuRows)
{
    startIn(2);
    MainWindow window;
    ASSERT_EQ(vemo::UiLanguage::instance()->language(), 1);
    const vemo::ShortcutManager& shortcuts = vemo::UIRegistry::instance()->shortcuts;
    const vemo::ShortcutEntry* save = shortcuts.entry(QStringLiteral("FileSave"));
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->title.isEmpty());
    // A title equal to the name would mean the command shows its identifier instead of a menu
    // text.
    EXPECT_NE(save->title, save->name);
    // Japanese menu texts usually carry their access key at the end, as "(&S)". The title leaves
    // that part out, so the menu text has to begin with the title.
    EXPECT_FALSE(save->title.contains(QStringLiteral("(&")));
    EXPECT_TRUE(vemo::menuFileTexts(5).startsWith(save->title)) << save->title.toStdString();

    use(0);
    window.registerShortcutCommands();
    // The entries are looked up again after the registration, not read through the earlier
    // pointer.
    const vemo::ShortcutEntry* trim = shortcuts.entry(QStringLiteral("EditTrim"));
    ASSERT_NE(trim, nullptr);
    // The menu's own title is "&File" in English, while the category is the plain word without the
    // access key mark.
    EXPECT_EQ(trim->category, QStringLiteral("Edit"));
    EXPECT_EQ(shortcuts.entry(QStringLiteral("FileNew"))->title, QStringLiteral("New"));
    EXPECT_EQ(shortcuts.entry(QStringLiteral("FileNew"))->category, QStringLiteral("File"));
}

} // namespace
