// Every writer killed at random moments: a child process writes one version
// over the other again and again and is killed with SIGKILL. Each file the
// writer owns is then the whole old or the whole new one, no temporary file
// shows under a visible name, nothing stays in the system temporary folder,
// and the next write removes the hidden files the kills left. And every
// writer on a full disk reports the failure and leaves the old file.
//
// A few kills per writer by default; MARROWLARK_KILL_ROUNDS=N asks for N.
#include "writer_kill_table.h"

#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <algorithm>
#include <random>

using namespace vemo;
using namespace vemo::test;

namespace {

using TFiles = QMap<QString, QByteArray>;

int killRounds()
{
    const int asked = qEnvironmentVariableIntValue("MARROWLARK_KILL_ROUNDS");
    return asked > 0 ? asked : 4;
}

} // namespace

class WriterKill : public testing::TestWithParam<const TKillWriter*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(m_spool.isValid());
        for (const char* folder : {"ref0", "ref1", "work"})
            ASSERT_TRUE(QDir(m_root.path()).mkdir(QString::fromLatin1(folder)));
    }

    QString folder(const char* name) const { return m_root.filePath(QString::fromLatin1(name)); }

    QString target(const char* name) const
    {
        const TKillWriter& w = *GetParam();
        return *w.file ? folder(name) + QLatin1Char('/') + QString::fromLatin1(w.file) : folder(name);
    }

    static QStringList entries(const QString& path, QDir::Filters extra = QDir::Filters())
    {
        return QDir(path).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | extra, QDir::Name);
    }

    static TFiles files(const QString& path)
    {
        TFiles out;
        for (const QString& name : entries(path)) {
            QFile f(path + QLatin1Char('/') + name);
            out.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        return out;
    }

    void start(QProcess& child, const char* into, int version, bool once) const
    {
        // The child's system temporary folder is one the test watches.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), m_spool.path());
        // Qt's own runtime folder would otherwise land there.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        // Under AddressSanitizer the child's own memory errors still stop it;
        // the offscreen platform's objects it never frees are no finding of a
        // test that checks files.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan + QStringLiteral(":detect_leaks=0"));
        child.setProcessEnvironment(env);
        QStringList args{QString::fromLatin1(GetParam()->name), target(into), QString::number(version)};
        if (once)
            args << QStringLiteral("once");
        child.start(QStringLiteral(MARROWLARK_WRITER_CHILD), args);
        ASSERT_TRUE(child.waitForStarted(30000));
        ASSERT_TRUE(child.waitForReadyRead(60000));
        ASSERT_EQ(child.readLine().trimmed(), QByteArray("ready"));
    }

    void runOnce(const char* into, int version) const
    {
        QProcess child;
        start(child, into, version, true);
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    }

    QTemporaryDir m_root;
    QTemporaryDir m_spool;
    QTemporaryDir m_runtime;
};

TEST_P(WriterKill, AKilledWriteLeavesTheOldOrTheNewFile)
{
    const TKillWriter& w = *GetParam();
    ASSERT_NO_FATAL_FAILURE(runOnce("ref0", 0));
    QElapsedTimer clock;
    clock.start();
    ASSERT_NO_FATAL_FAILURE(runOnce("ref1", 1));
    const int runMs = std::max<int>(1, int(clock.elapsed()));
    const TFiles versions[2] = {files(folder("ref0")), files(folder("ref1"))};
    ASSERT_FALSE(versions[0].isEmpty());
    ASSERT_EQ(versions[0].keys(), versions[1].keys());
    ASSERT_NE(versions[0], versions[1]) << "the two versions must differ";
    ASSERT_NO_FATAL_FAILURE(runOnce("work", 0));

    std::mt19937 random(56);
    const int rounds = killRounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << w.name << ", round " << round);
        QProcess child;
        ASSERT_NO_FATAL_FAILURE(start(child, "work", (round + 1) % 2, false));
        // The kill lands anywhere in the first few runs (the child's start
        // counts as part of a run).
        QThread::usleep(std::uniform_int_distribution<unsigned>(0, unsigned(runMs) * 3000u)(random));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        const TFiles now = files(folder("work"));
        if (!w.clearsFolder) {
            EXPECT_EQ(now.keys(), versions[0].keys());
        }
        for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
            ASSERT_TRUE(versions[0].contains(it.key())) << "a file of no version: " << it.key().toStdString();
            EXPECT_TRUE(it.value() == versions[0][it.key()] || it.value() == versions[1][it.key()])
                << it.key().toStdString() << " is neither the old nor the new file";
        }
    }

    // The next write, by a process started after the kills, removes the
    // hidden files they left; none was left where no later write looks.
    // A process start is known to a clock tick, so the next one starts a
    // tick after the last file a killed child touched.
    qint64 latest = 0;
    for (const QFileInfo& info : QDir(folder("work")).entryInfoList(QDir::Files | QDir::Hidden))
        latest = std::max(latest, info.lastModified().toMSecsSinceEpoch());
    const QDateTime limit = QDateTime::currentDateTime().addSecs(60);
    while (QDateTime::currentMSecsSinceEpoch() <= latest + 50 && QDateTime::currentDateTime() < limit)
        QThread::msleep(5);
    ASSERT_NO_FATAL_FAILURE(runOnce("work", 0));
    EXPECT_EQ(entries(folder("work"), QDir::Hidden), versions[0].keys());
    EXPECT_EQ(files(folder("work")), versions[0]);
    EXPECT_EQ(entries(m_spool.path(), QDir::Hidden), QStringList());
}

// Every writer on a full disk: the child's files are capped at half the
// size of the smallest file the write makes, so it runs out of room in the
// middle. The write is reported failed, the previous files stay byte for
// byte and no temporary file is left, here or in the system's folder.
TEST_P(WriterKill, AWriteOnAFullDiskIsReportedAndLeavesTheOldFile)
{
    const TKillWriter& w = *GetParam();
    ASSERT_NO_FATAL_FAILURE(runOnce("ref1", 1));
    ASSERT_NO_FATAL_FAILURE(runOnce("work", 0));
    const TFiles before = files(folder("work"));
    qint64 smallest = -1;
    for (const QByteArray& bytes : files(folder("ref1")))
        smallest = smallest < 0 ? bytes.size() : std::min<qint64>(smallest, bytes.size());
    ASSERT_GT(smallest, 1);

    QProcess child;
    {
        // The cap is inherited by the child, and by any program it starts.
        CFileSizeLimit limit(rlim_t(smallest / 2));
        ASSERT_TRUE(limit.ok());
        ASSERT_NO_FATAL_FAILURE(start(child, "work", 1, true));
    }
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1) << "the failed write was reported as written";
    // A writer that fills a folder of its own clears it first.
    if (!w.clearsFolder) {
        EXPECT_EQ(files(folder("work")), before);
        EXPECT_EQ(entries(folder("work"), QDir::Hidden), before.keys());
    }
    EXPECT_EQ(entries(m_spool.path(), QDir::Hidden), QStringList());
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WriterKill, testing::ValuesIn([] {
                             std::vector<const TKillWriter*> all;
                             for (const TKillWriter& w : killWriters())
                                 all.push_back(&w);
                             return all;
                         }()),
                         [](const testing::TestParamInfo<const TKillWriter*>& info) {
                             std::string name = info.param->name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });
