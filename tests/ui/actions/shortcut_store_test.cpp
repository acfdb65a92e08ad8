/*
 * Checks the table of keyboard bindings: its defaults, the text shown for a binding, the search
 * for clashes and reserved combinations, and the round trip through an ini file. A new
 * ShortcutManager starts with the defaults, and setBinding, clearBinding and load change it from
 * there. In the file each command is a numbered record, and load reads the records from 0 until a
 * number is absent. The file tests therefore care about the numbering as much as about the values.
 */
#include "ui/actions/shortcut_store.h"

#include "support/temp_folder.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QSettings>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// The id is not checked here, so a test may pass a name that is no command, such as "x", when it
// only wants to search for a combination.
ShortcutEntry binding(const char* id, const char* key, bool ctrl, bool shift = false,
                      bool alt = false)
{
    ShortcutEntry e;
    e.name = QString::fromLatin1(id);
    e.key = QString::fromLatin1(key);
    e.ctrl = ctrl;
    e.shift = shift;
    e.alt = alt;
    return e;
}

class ShortcutFile : public TempFolderTest {
protected:
    QString file(const char* name) const { return QString::fromStdWString(path(name)); }

    // Writes the records as given: id, key, ctrl under the record's number.
    void writeRecords(const QString& p, const std::vector<std::tuple<int, QString, QString, bool>>& rows)
    {
        // The settings object writes its file at the latest when it is destroyed at the end of
        // this function, so a load that follows sees every record. The numbers come from the
        // caller, which lets a test leave a gap.
        QSettings ini(p, QSettings::IniFormat);
        for (const auto& [n, id, key, ctrl] : rows) {
            const QString prefix = QString::number(n) + QLatin1Char('/');
            ini.setValue(prefix + "id", id);
            ini.setValue(prefix + "key", key);
            ini.setValue(prefix + "ctrl", ctrl);
        }
    }
};

} // namespace

TEST(ShortcutStore, DefaultBindingsRenderAsKeyTexts)
{
    const ShortcutManager store;
    // Modifiers come first, each with its own plus, so Ctrl and the plus key give "Ctrl++". An
    // empty text stands both for a command with no default key and for an unknown id.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"FileNew", "Ctrl+N"},      {"EditResize", "Ctrl+Alt+C"}, {"ViewZoomIn", "Ctrl++"},
        {"ToolHand", "H"},          {"FileNewClip", "Ctrl+Shift+N"}, {"ViewZoom100", ""},
        {"LayerClearThrough", "Shift+Delete"}, {"NotACommand", ""},
    };
    for (const auto& [id, text] : cases)
        EXPECT_EQ(store.shortcutText(id), QString::fromLatin1(text)) << id;
}

TEST(ShortcutStore, ModifierWithoutKeyKeepsItsPlus)
{
    ShortcutManager store;
    store.setBinding(binding("FileOpen", "", true));
    EXPECT_EQ(store.shortcutText("FileOpen"), "Ctrl+");
}

TEST(ShortcutStore, EveryCommandOnceAndGroupsByPrefix)
{
    const ShortcutManager store;
    QStringList ids = ShortcutManager::commandIds();
    EXPECT_EQ(ids.size(), 141);
    // removeDuplicates returns how many entries it took out, so 0 means that every id is unique.
    EXPECT_EQ(ids.removeDuplicates(), 0);
    std::vector<ShortcutEntry> filters, layers;
    store.entriesWithPrefix("Filter", filters);
    store.entriesWithPrefix("Layer", layers);
    EXPECT_EQ(filters.size(), 17u); // colour balance has a command of its own
    EXPECT_EQ(layers.size(), 24u);
}

TEST(ShortcutStore, AskingForAReservedBindingChangesNothing)
{
    ShortcutManager store;
    store.setBinding(binding("FileSave", "W", true)); // Ctrl+W is reserved
    EXPECT_EQ(store.shortcutText("FileSave"), "");
    // Asked twice on purpose: a reserved combination reads as empty, and the first question must
    // not have altered the stored entry, which still holds W with Ctrl.
    EXPECT_EQ(store.shortcutText("FileSave"), "");
    EXPECT_EQ(store.entry("FileSave")->key, "W");
    EXPECT_TRUE(store.entry("FileSave")->ctrl);
    EXPECT_EQ(store.reservedCollisions(), QStringList{"FileSave"});

    // Only the explicit drop clears it.
    EXPECT_EQ(store.dropReservedBindings(), QStringList{"FileSave"});
    EXPECT_FALSE(store.entry("FileSave")->isBound());
    EXPECT_TRUE(store.reservedCollisions().isEmpty());
}

TEST(ShortcutStore, ConflictsFindTheFirstHolder)
{
    const ShortcutManager store;
    ShortcutEntry found;
    ASSERT_TRUE(store.findConflict(binding("x", "N", true), found));
    EXPECT_EQ(found.name, "FileNew");
    // The modifiers must match exactly: Ctrl+N is taken, but Ctrl+Alt+N is free.
    EXPECT_FALSE(store.findConflict(binding("x", "N", true, false, true), found));
    EXPECT_TRUE(store.findReserved(binding("x", "W", true), found));
}

TEST_F(ShortcutFile, SaveWritesEveryCommandAndLoadReadsItBack)
{
    const QString p = file("Shortcut.ini");
    {
        // The inner scope destroys this object, and so writes the file, before save replaces the
        // contents.
        QSettings old(p, QSettings::IniFormat);
        old.setValue("stale/key", 1);
    }
    ShortcutManager store;
    store.setBinding(binding("ViewZoom100", "F5", false, true));
    store.clearBinding("FileNew");
    ASSERT_TRUE(store.save(p));

    QSettings ini(p, QSettings::IniFormat);
    EXPECT_FALSE(ini.contains("stale/key"));
    // With 141 commands the records run from 0 to 140. FileNew has no key but still gets record 0,
    // since a skipped number would end the list for load.
    EXPECT_EQ(ini.value("140/id").toString(), "ToolHand");
    EXPECT_FALSE(ini.contains("141/id"));
    EXPECT_EQ(ini.value("0/id").toString(), "FileNew");
    EXPECT_EQ(ini.value("0/key").toString(), "");

    ShortcutManager loaded;
    loaded.load(p);
    EXPECT_EQ(loaded.shortcutText("ViewZoom100"), "Shift+F5");
    EXPECT_EQ(loaded.shortcutText("FileNew"), "");
    EXPECT_EQ(loaded.shortcutText("FileOpen"), "Ctrl+O");
}

TEST_F(ShortcutFile, LoadTakesOnlyWhatTheFileNamesUpToAGap)
{
    const QString p = file("Shortcut.ini");
    // Record 2 is absent, so reading stops there and record 3 is not reached. The unknown command
    // in record 1 is passed over without ending the list.
    writeRecords(p, {{0, "EditUndo", "Q", true},
                     {1, "NoSuchCommand", "R", true},
                     {3, "EditRedo", "P", true}});
    ShortcutManager store;
    store.load(p);
    EXPECT_EQ(store.shortcutText("EditUndo"), "Ctrl+Q");
    EXPECT_EQ(store.shortcutText("EditRedo"), ""); // after the gap
    EXPECT_EQ(store.shortcutText("FileNew"), "");  // not named: unbound, not default
}

TEST_F(ShortcutFile, HostileRecordsLeaveTheirCommandUnbound)
{
    const QString p = file("Shortcut.ini");
    // The overlong key costs only its own command; the ordinary record after it shows that reading
    // goes on.
    writeRecords(p, {{0, "FileNew", QString(5000, QLatin1Char('x')), true},
                     {1, "FileOpen", "O", true}});
    ShortcutManager store;
    store.load(p);
    EXPECT_EQ(store.shortcutText("FileNew"), "");
    EXPECT_EQ(store.shortcutText("FileOpen"), "Ctrl+O");
}

TEST_F(ShortcutFile, MissingFileKeepsTheBindings)
{
    ShortcutManager store;
    store.load(file("absent.ini"));
    // A missing file leaves the defaults, whereas a file that exists but does not name a command
    // leaves that command unbound.
    EXPECT_EQ(store.shortcutText("FileNew"), "Ctrl+N");
}

TEST(ShortcutStore, NoTwoDefaultsShareACombinationAndNoneIsReserved)
{
    const ShortcutManager store;
    int bound = 0;
    for (const ShortcutEntry& e : store.entries()) {
        if (!e.isBound())
            continue;
        ++bound;
        ShortcutEntry first;
        // The search covers the entry itself, so it has to succeed. It returns the first holder,
        // so a different name means that an earlier command has the same combination.
        ASSERT_TRUE(store.findConflict(e, first));
        EXPECT_EQ(first.name, e.name) << e.name.toStdString() << " shares " << store.shortcutText(e.name).toStdString();
        EXPECT_FALSE(store.findReserved(e, first)) << e.name.toStdString();
    }
    EXPECT_EQ(bound, 71);
}

TEST_F(ShortcutFile, EveryCommandTakesABindingOfItsOwnThatSurvivesTheFile)
{
    ShortcutManager store;
    const QStringList ids = ShortcutManager::commandIds();
    // F13 to F24 under the eight modifier sets, then F1 to F12 under those
    // with Alt: one combination per command.
    for (int i = 0; i < ids.size(); ++i) {
        // Twelve keys under eight modifier sets cover the first 96 commands; the four sets with
        // Alt on F1 to F12 add 48, enough for 144 in all. Bits 1, 2 and 4 of mods are Ctrl, Shift
        // and Alt. Command 17 has mods 1 and gets Ctrl+F18; command 140 has mods 4 | 3 = 7 and
        // gets F9 with all three.
        const bool high = i < 96;
        const int mods = high ? i / 12 : 4 | ((i - 96) / 12);
        ShortcutEntry e = binding(ids[i].toLatin1().constData(), "", mods & 1, mods & 2, mods & 4);
        e.key = QStringLiteral("F%1").arg((high ? 13 : 1) + i % 12);
        store.setBinding(e);
    }
    for (const QString& id : ids) {
        ShortcutEntry holder;
        ASSERT_TRUE(store.findConflict(*store.entry(id), holder)) << id.toStdString();
        EXPECT_EQ(holder.name, id);
        // A reserved combination would read as empty, so this also shows that none of the
        // generated ones is reserved.
        EXPECT_FALSE(store.shortcutText(id).isEmpty()) << id.toStdString();
    }
    ASSERT_TRUE(store.save(file("Shortcut.ini")));
    ShortcutManager again;
    again.load(file("Shortcut.ini"));
    for (const QString& id : ids)
        EXPECT_TRUE(again.entry(id)->sameBinding(*store.entry(id))) << id.toStdString();
}

TEST_F(ShortcutFile, AnOddIdIsNoGap)
{
    // A settings reader takes "@Invalid()" for no value, which would end
    // the list there.
    const QString p = file("Shortcut.ini");
    // Written as raw text because QSettings escapes a string that begins with @, so the literal
    // @Invalid() could not be stored through writeRecords.
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[0]\nid=@Invalid()\nkey=A\n"
            "[1]\nid=EditUndo\nkey=Q\nctrl=true\n");
    // Closing flushes the text to disk before the store opens the same file.
    f.close();
    ShortcutManager store;
    store.load(p);
    EXPECT_EQ(store.shortcutText("EditUndo"), "Ctrl+Q");
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
