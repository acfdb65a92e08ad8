// A save killed at random moments: a child process saves over the file and
// is killed with SIGKILL, again and again. The file is always the old or
// the new version, no temporary file shows under a visible name, and the
// next save removes the hidden ones the kills left.
#include "formats/kvp/kvp_document.h"

#include "history/doc_compare.h"
#include "kvp_kill_doc.h"
#include "kvp_test_files.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <algorithm>
#include <random>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace vemo::test;

namespace {

class KvpKill : public KvpFileTest {
protected:
    QStringList entries(QDir::Filters extra = QDir::Filters()) const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | extra, QDir::Name);
    }

    void start(QProcess& child, int version, bool once) const
    {
        // The full save's spool goes to the system temporary folder; the
        // child gets one of its own.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), m_spool.path());
        child.setProcessEnvironment(env);
        QStringList args{QString::fromStdWString(path("doc.kvp")), QString::number(version)};
        if (once)
            args << QStringLiteral("once");
        child.start(QStringLiteral(MARROWLARK_SAVE_CHILD), args);
        ASSERT_TRUE(child.waitForStarted(30000));
        ASSERT_TRUE(child.waitForReadyRead(60000));
        ASSERT_EQ(child.readLine().trimmed(), QByteArray("ready"));
    }

    // Which version the file holds: 0, 1, or -1 for neither.
    int versionOnDisk(CMangaDoc* const versions[2])
    {
        TOwnDoc back;
        TKvpLoadParam param;
        if (!openKvp(*back, path("doc.kvp"), param, nullptr))
            return -1;
        for (int v = 0; v < 2; ++v)
            if (compareDocuments(*versions[v], *back) == "")
                return v;
        return -1;
    }

    QTemporaryDir m_spool;
};

} // namespace

TEST_F(KvpKill, AKilledSaveLeavesTheOldOrTheNewFile)
{
    TOwnDoc docs[2];
    CMangaDoc* const versions[2] = {docs[0].doc.get(), docs[1].doc.get()};
    for (int v = 0; v < 2; ++v)
        buildKillDoc(*versions[v], v);
    TKvpSaveParam param;
    ASSERT_TRUE(saveKvpFile(*versions[0], path("doc.kvp"), param));
    ASSERT_TRUE(m_spool.isValid());

    // How long one save takes, to spread the kills over it.
    QElapsedTimer clock;
    {
        QProcess child;
        start(child, 1, true);
        clock.start();
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitCode(), 0);
    }
    const int saveMs = std::max<int>(1, int(clock.elapsed()));
    std::mt19937 random(36);
    int onDisk = 1;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const int version = round % 2;
        QProcess child;
        start(child, version, false);
        QThread::usleep(std::uniform_int_distribution<unsigned>(0, unsigned(saveMs) * 3000u)(random));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(entries(), QStringList{"doc.kvp"});
        const int now = versionOnDisk(versions);
        ASSERT_TRUE(now == onDisk || now == version) << "found " << now;
        onDisk = now;
    }

    // The next save, by a process started after the kills, removes the
    // hidden temporary files they left.
    QProcess child;
    start(child, 0, true);
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(entries(QDir::Hidden), QStringList{"doc.kvp"});
    EXPECT_EQ(versionOnDisk(versions), 0);
    // Nothing of the saves stays in the system temporary folder, where no
    // later save would look for it.
    EXPECT_EQ(QDir(m_spool.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
