// The autosave folders: backups, ids, clean-up and recovery at start.
#include "ui/canvas/autosave_manager.h"

#include "_manga/manga_doc.h"
#include "canvas/document_slot.h"
#include "formats/kvp/autosave.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/document_file_fixtures.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using uitest::MessageRecorder;

// Plays the windows' side of the manager. A test sets ids and refuseOpen before a call and looks
// at windows afterwards; currentCanvas() and messageParent() give null, so no real main window is
// needed.
class FakeHost : public AutosaveHost {
public:
    WidgetCanvas* currentCanvas() override { return nullptr; }
    WidgetCanvas* openRecovered(const QString& path) override
    {
        opened << path;
        // A null return tells the manager that the document did not open. The recovery case for
        // folder 102 uses it to check that the folder then stays.
        if (refuseOpen)
            return nullptr;
        // The canvas joins windows only after its document has opened. A failed open destroys it
        // here, so the size of windows counts successful recoveries alone.
        auto canvas = std::make_unique<WidgetCanvas>();
        if (!canvas->openKvpDocument(path.toStdWString()))
            return nullptr;
        windows.push_back(std::move(canvas));
        // The plain pointer stays good when windows grows, because the vector moves the owning
        // pointers and not the canvases. It ends with windows.clear().
        return windows.back().get();
    }
    std::vector<int32_t> openDocumentIds() override { return ids; }
    void showStatusMessage(const QString&) override {}
    QWidget* messageParent() override { return nullptr; }

    bool refuseOpen = false;
    QStringList opened;
    // Filled by hand: openRecovered() does not add to it, so a test that wants an id to count as
    // open has to list it.
    std::vector<int32_t> ids;
    std::vector<std::unique_ptr<WidgetCanvas>> windows;
};

// Gives each test a temporary data folder, a host and a manager of its own, so ids and files of
// one test cannot meet those of another.
class AutosaveFolders : public ::testing::Test, public uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        m_manager.createFolders(m_data.path() + QLatin1Char('/'));
    }

    // The id is appended without a separator, which works because autosaveFolder() ends in one;
    // the first test holds the manager to that.
    QString idFolder(const QString& id) const { return m_manager.autosaveFolder() + id; }
    QString inFolder(const QString& id, const char* name) const
    {
        return idFolder(id) + QLatin1Char('/') + QLatin1String(name);
    }
    QString backupOf(const QString& id) const { return m_manager.backupFolder() + id + QStringLiteral(".kvp"); }

    // An id folder as a finished pass leaves it, minus what the case omits.
    void makeEntry(const QString& id, bool parts, bool index, bool kvp)
    {
        // The manager names the files, so they lie where it will look for them. The tests spell
        // the names out themselves, which also checks the naming. A failed ASSERT below leaves
        // only this helper, not the calling test.
        const TAutosavePaths paths = m_manager.filePaths(id);
        if (parts) {
            ASSERT_TRUE(uitest::writeSampleParts(QString::fromStdWString(paths.kvi)));
        }
        if (index) {
            // Recovery must show this path at the end of its question and give it to the document
            // as its name.
            ASSERT_TRUE(vemo::writeAutoSaveIndex(paths.index, L"/home/jane.doe/Pictures/cat.kvp"));
        }
        if (kvp) {
            ASSERT_TRUE(uitest::writeSampleKvp(QString::fromStdWString(paths.kvp)));
        }
    }

    QTemporaryDir m_data;
    // Declared before the manager, which takes its address: members are destroyed in reverse
    // order, so the host outlives the manager.
    FakeHost m_host;
    AutosaveManager m_manager{&m_host};
};

TEST_F(AutosaveFolders, TheFoldersSitInTheDataFolderAndEndInASeparator)
{
    EXPECT_EQ(m_manager.autosaveFolder(), m_data.path() + QStringLiteral("/autosave/"));
    EXPECT_EQ(m_manager.backupFolder(), m_data.path() + QStringLiteral("/autosave_backup/"));
    EXPECT_TRUE(QFileInfo(m_manager.autosaveFolder()).isDir());
    EXPECT_TRUE(QFileInfo(m_manager.backupFolder()).isDir());
}

// backup() reports whether a packed copy was there to take. With none it returns false and must
// leave the older backup untouched.
TEST_F(AutosaveFolders, ABackupReplacesTheOldCopyOnlyWithAWholeNewOne)
{
    struct Case {
        const char* name;
        bool newCopyThere;
    };
    for (const Case& c : {Case{"packed copy present", true}, Case{"packed copy missing", false}}) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("1700000000");
        ASSERT_TRUE(uitest::writeFile(backupOf(id), "the old backup"));
        // Both cases use the same id, so the packed copy of the first would still be there for the
        // second and hide the missing file it is about.
        m_manager.removeFiles(id, true);
        makeEntry(id, false, false, c.newCopyThere);

        EXPECT_EQ(m_manager.backup(id), c.newCopyThere);
        if (c.newCopyThere)
            EXPECT_EQ(uitest::readFile(backupOf(id)), uitest::readFile(inFolder(id, "auto_save.kvp")));
        else
            EXPECT_EQ(uitest::readFile(backupOf(id)), QByteArray("the old backup"));
    }
}

// The folder is filled to the limit with numbers from 1000 up. Backing up 2000 makes one too many,
// so 1000 goes while 1001 and the new one stay.
TEST_F(AutosaveFolders, ThirtyBackupsStayAndOnlyNumberedOnesAreTrimmed)
{
    for (int i = 0; i < AutosaveManager::kMaxBackups; ++i)
        ASSERT_TRUE(uitest::writeFile(backupOf(QString::number(1000 + i)), "old"));
    ASSERT_TRUE(uitest::writeFile(m_manager.backupFolder() + QStringLiteral("notes.kvp"), "mine"));
    // A number parser that detects the base would read this name as 16. It must count as the
    // user's file, like notes.kvp, and survive the trimming.
    ASSERT_TRUE(uitest::writeFile(m_manager.backupFolder() + QStringLiteral("0x10.kvp"), "mine"));
    const QString id = QStringLiteral("2000");
    makeEntry(id, false, false, true);

    ASSERT_TRUE(m_manager.backup(id));
    EXPECT_FALSE(QFileInfo::exists(backupOf(QStringLiteral("1000"))));
    EXPECT_TRUE(QFileInfo::exists(backupOf(QStringLiteral("1001"))));
    EXPECT_TRUE(QFileInfo::exists(backupOf(id)));
    EXPECT_TRUE(QFileInfo::exists(m_manager.backupFolder() + QStringLiteral("notes.kvp")));
    EXPECT_TRUE(QFileInfo::exists(m_manager.backupFolder() + QStringLiteral("0x10.kvp")));
}

// A wanted id that is taken is raised by one until no open document, autosave folder or backup has
// it: 500 with 500, 501 and 502 open gives 503.
TEST_F(AutosaveFolders, IdsAreUniqueAmongOpenDocumentsFoldersAndBackups)
{
    // The index alone is enough here, since the folder's existence is what makes 600 taken.
    makeEntry(QStringLiteral("600"), false, true, false);
    ASSERT_TRUE(uitest::writeFile(backupOf(QStringLiteral("700")), "old"));
    struct Case {
        const char* name;
        int32_t wanted;
        std::vector<int32_t> open;
        int32_t expected;
    };
    const Case cases[] = {
        {"nothing uses it", 500, {}, 500},
        {"two documents in the same second", 500, {500}, 501},
        {"a run of documents in the same second", 500, {500, 501, 502}, 503},
        {"a folder left by a crash", 600, {}, 601},
        {"a backup of an older document", 700, {}, 701},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_manager.uniqueId(c.wanted, c.open), c.expected);
    }
}

TEST_F(AutosaveFolders, TwoNewDocumentsOfTheSameSecondTakeTwoIds)
{
    WidgetCanvas first;
    WidgetCanvas second;
    first.slot()->createdTime = 1700000000;
    second.slot()->createdTime = 1700000000;
    m_manager.adoptNewDocument(&first);
    // The host does not know the canvases this test makes, so the first one's id is entered by
    // hand before the second asks for its own.
    m_host.ids = {first.slot()->createdTime};
    m_manager.adoptNewDocument(&second);
    EXPECT_NE(first.autosaveIdText(), second.autosaveIdText());
}

// With false, removeFiles() deletes the two parts and keeps the index and the packed copy; with
// true the packed copy goes as well. A file the manager did not write stays in either case.
TEST_F(AutosaveFolders, RemovingKeepsWhatTheCallerDidNotAskToRemove)
{
    const QString id = QStringLiteral("42");
    makeEntry(id, true, true, true);
    m_manager.removeFiles(id, false);
    EXPECT_FALSE(QFileInfo::exists(inFolder(id, "auto_save.kvi")));
    EXPECT_FALSE(QFileInfo::exists(inFolder(id, "auto_save.kvibin")));
    EXPECT_TRUE(QFileInfo::exists(inFolder(id, "auto_save_path.xml")));
    EXPECT_TRUE(QFileInfo::exists(inFolder(id, "auto_save.kvp")));

    ASSERT_TRUE(uitest::writeFile(inFolder(id, "mine.txt"), "kept"));
    m_manager.removeFiles(id, true);
    EXPECT_FALSE(QFileInfo::exists(inFolder(id, "auto_save.kvp")));
    EXPECT_TRUE(QFileInfo::exists(inFolder(id, "mine.txt")));
}

// The packed copy may be the only one left of the user's work, so a folder goes only when the user
// declines or when it has no index. After a successful open it stays too, now serving the
// recovered document.
TEST_F(AutosaveFolders, RecoveryOffersEachNumberedFolderAndNeverLosesTheOnlyCopy)
{
    struct Case {
        const char* name;
        const char* folder;
        bool parts, index, kvp;
        QMessageBox::StandardButton answer;
        bool refuseOpen;
        int questions;
        bool folderStays;
        bool recovered;
    };
    const Case cases[] = {
        {"the packed copy opens", "100", true, true, true, QMessageBox::Yes, false, 1, true, true},
        {"only the two parts: packed, then opened", "101", true, true, false, QMessageBox::Yes, false, 1, true, true},
        {"the open fails: the folder stays", "102", true, true, true, QMessageBox::Yes, true, 1, true, false},
        {"the user declines", "103", true, true, true, QMessageBox::No, false, 1, false, false},
        {"no index: removed unasked", "104", true, false, true, QMessageBox::Yes, false, 0, false, false},
        {"not a number: left alone", "notes", true, true, true, QMessageBox::Yes, false, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QString::fromLatin1(c.folder);
        makeEntry(id, c.parts, c.index, c.kvp);
        // The host is shared by all cases, so its refusal and its windows are set afresh; a canvas
        // left from the case before would spoil the count below.
        m_host.refuseOpen = c.refuseOpen;
        m_host.windows.clear();
        MessageRecorder messages(c.answer);

        m_manager.restore();

        EXPECT_EQ(messages.texts.size(), c.questions) << messages.joined().toStdString();
        if (c.questions) {
            EXPECT_TRUE(messages.texts.first().endsWith(QStringLiteral("/home/jane.doe/Pictures/cat.kvp")));
        }
        EXPECT_EQ(QFileInfo::exists(idFolder(id)), c.folderStays);
        // For folder 101 this shows that restore() packed the parts, as makeEntry() wrote no
        // packed copy there.
        if (c.folderStays && c.index) {
            EXPECT_TRUE(QFileInfo::exists(inFolder(id, "auto_save.kvp")));
        }
        // An ASSERT, because front() on an empty vector is undefined.
        ASSERT_EQ(m_host.windows.size(), c.recovered ? 1u : 0u);
        if (c.recovered) {
            WidgetCanvas& canvas = *m_host.windows.front();
            // The recovered document keeps the id of its folder instead of taking a new one.
            EXPECT_EQ(canvas.autosaveIdText(), id);
            EXPECT_EQ(canvas.document()->name(), std::wstring(L"/home/jane.doe/Pictures/cat.kvp"));
            // The recovered state is not yet in the user's own file, so the document must count as
            // unsaved.
            EXPECT_TRUE(canvas.askToSave());
            EXPECT_EQ(canvas.document()->layerCount(), 1);
        }
        // Each case stands alone: the next restore sees only its own folder.
        QDir(idFolder(id)).removeRecursively();
    }
}

} // namespace
