// One program per user: a later start hands its files to the running one and
// exits; a lock left by a killed run does not stop the next start; the
// hand-over message is read as hostile bytes.
#include "app_test_support.h"

#include "ui/app/program_start.h"
#include "ui/app/single_instance.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>

using apptest::Program;

namespace {

class SingleInstanceTest : public apptest::XdgFoldersTest {};

TEST_F(SingleInstanceTest, LaterStartHandsItsFilesToTheRunningOneAndExits)
{
    Program first(root());
    first.start();
    ASSERT_TRUE(first.waitForLine(QStringLiteral("ready"))) << first.trace().constData();

    // A relative name is taken against the later start's own folder; names
    // outside ASCII arrive as they were typed.
    Program second(root());
    second.start({QStringLiteral("neue Datei ä.kvp"), QStringLiteral("/srv/画像/ü.psd")});
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_FALSE(second.trace().contains("main window")) << second.trace().constData();

    EXPECT_TRUE(first.waitForLine(QStringLiteral("open ") + QDir(root()).filePath(QStringLiteral("neue Datei ä.kvp"))));
    EXPECT_TRUE(first.waitForLine(QStringLiteral("open /srv/画像/ü.psd")));
    EXPECT_EQ(first.process().state(), QProcess::Running);

    // Ending it by signal closes the window the ordinary way: the settings
    // are written.
    first.process().terminate();
    EXPECT_EQ(first.waitForExit(), 0);
    QSettings config(dataFolder() + QStringLiteral("Config.ini"), QSettings::IniFormat);
    EXPECT_FALSE(config.value(QStringLiteral("main/geometry2")).toByteArray().isEmpty());
}

TEST_F(SingleInstanceTest, LockOfAKilledRunDoesNotStopTheNextStart)
{
    Program first(root());
    first.start();
    ASSERT_TRUE(first.waitForLine(QStringLiteral("ready")));
    first.process().kill();
    first.waitForExit();
    ASSERT_TRUE(QFile::exists(SingleInstance::lockFilePath(dataFolder())));

    Program next(root());
    next.start({QStringLiteral("/tmp/after.kvp")});
    ASSERT_TRUE(next.waitForLine(QStringLiteral("ready"))) << next.trace().constData();
    EXPECT_TRUE(next.waitForLine(QStringLiteral("open /tmp/after.kvp")));

    // And it is the first instance again: a later start hands over to it.
    Program later(root());
    later.start({QStringLiteral("/tmp/later.kvp")});
    EXPECT_EQ(later.waitForExit(), 0);
    EXPECT_TRUE(next.waitForLine(QStringLiteral("open /tmp/later.kvp")));
    next.process().terminate();
    EXPECT_EQ(next.waitForExit(), 0);
}

TEST_F(SingleInstanceTest, TwoStartsAtOnceGiveOneProgramWithBothFiles)
{
    Program a(root());
    Program b(root());
    a.start({QStringLiteral("/tmp/from-a.kvp")});
    b.start({QStringLiteral("/tmp/from-b.kvp")});
    // Whichever took the lock runs; the other hands its file over and ends.
    const QDeadlineTimer limit(60000);
    while (!a.process().waitForFinished(5) && !b.process().waitForFinished(5))
        ASSERT_FALSE(limit.hasExpired()) << "neither start ended within a minute";
    Program& ended = a.process().state() == QProcess::Running ? b : a;
    Program& running = &ended == &a ? b : a;
    EXPECT_EQ(ended.waitForExit(), 0) << ended.trace().constData();
    EXPECT_TRUE(running.waitForLine(QStringLiteral("open /tmp/from-a.kvp"))) << running.trace().constData();
    EXPECT_TRUE(running.waitForLine(QStringLiteral("open /tmp/from-b.kvp")));
    running.process().terminate();
    EXPECT_EQ(running.waitForExit(), 0);
}

TEST_F(SingleInstanceTest, OnlyOneOfTwoLocksInTheSameFolderIsTaken)
{
    SingleInstance a(dataFolder());
    SingleInstance b(dataFolder());
    EXPECT_TRUE(a.acquire());
    EXPECT_FALSE(b.acquire());
}

TEST_F(SingleInstanceTest, FolderWithoutRoomForALockDoesNotStopTheStart)
{
    // A plain file where the folder should be: no lock can be made inside.
    QFile blocker(root() + QStringLiteral("/not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance instance(blocker.fileName());
    EXPECT_TRUE(instance.acquire());
}

TEST(SingleInstanceMessage, RoundTripKeepsEveryName)
{
    const QStringList files = {QStringLiteral("/a b/c.kvp"), QStringLiteral("/ü/画像.png"), QString()};
    QStringList back;
    ASSERT_EQ(SingleInstance::decodeFiles(SingleInstance::encodeFiles(files), &back),
              SingleInstance::Decode::Complete);
    EXPECT_EQ(back, files);
}

QByteArray u32(quint32 v)
{
    return QByteArray(1, char(v >> 24)) + char(v >> 16) + char(v >> 8) + char(v);
}

TEST(SingleInstanceMessage, HostileOrPartialBytes)
{
    const QByteArray whole = SingleInstance::encodeFiles({QStringLiteral("/x.kvp")});
    struct Case {
        const char* name;
        QByteArray bytes;
        SingleInstance::Decode expected;
    };
    const Case cases[] = {
        {"empty", QByteArray(), SingleInstance::Decode::Incomplete},
        {"magic only", "MLK1", SingleInstance::Decode::Incomplete},
        {"cut inside a name", whole.left(whole.size() - 2), SingleInstance::Decode::Incomplete},
        {"wrong magic", "HTTP/1.1 200", SingleInstance::Decode::Bad},
        {"wrong first byte", "X", SingleInstance::Decode::Bad},
        {"too many files", "MLK1" + u32(SingleInstance::kMaxFiles + 1), SingleInstance::Decode::Bad},
        {"count near 2^32", "MLK1" + u32(0xFFFFFFFFu), SingleInstance::Decode::Bad},
        {"name too long", "MLK1" + u32(1) + u32(SingleInstance::kMaxPathBytes + 1), SingleInstance::Decode::Bad},
        {"length near 2^32", "MLK1" + u32(1) + u32(0xFFFFFFF0u) + "abc", SingleInstance::Decode::Bad},
        {"bytes after the last name", whole + "junk", SingleInstance::Decode::Bad},
        {"whole", whole, SingleInstance::Decode::Complete},
    };
    for (const Case& c : cases) {
        QStringList files = {QStringLiteral("untouched")};
        EXPECT_EQ(SingleInstance::decodeFiles(c.bytes, &files), c.expected) << c.name;
        if (c.expected != SingleInstance::Decode::Complete) {
            EXPECT_EQ(files, QStringList{QStringLiteral("untouched")}) << c.name;
        }
    }
}

TEST(CommandLineFiles, DecodedArgumentsMadeAbsolute)
{
    const QString here = QDir::currentPath();
    EXPECT_EQ(commandLineFiles({QStringLiteral("marrowlark"), QStringLiteral("bild ä.kvp"), QString(),
                                QStringLiteral("/abs/画.png")}),
              (QStringList{QDir(here).filePath(QStringLiteral("bild ä.kvp")), QStringLiteral("/abs/画.png")}));
    EXPECT_TRUE(commandLineFiles({QStringLiteral("marrowlark")}).isEmpty());
    // A file manager's URI is the file it names, its escapes decoded.
    EXPECT_EQ(commandLineFiles({QStringLiteral("marrowlark"), QStringLiteral("file:///abs/bild%20%C3%A4.kvp")}),
              QStringList{QStringLiteral("/abs/bild ä.kvp")});
}

} // namespace
