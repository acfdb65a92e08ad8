// One program per user: a later start hands its files to the running one and
// exits; a lock left by a killed run does not stop the next start; a start
// that finds no socket of its own user's opens its files itself; the
// socket lives where only its user reaches it; the hand-over message is
// read as hostile bytes.
#include "app_test_support.h"

#include "ui/app/program_start.h"
#include "ui/app/single_instance.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A listener of another user at a socket path, as only root can make one
// in a test: a child binds the path, becomes "nobody" and then listens, so
// whoever connects finds nobody's credentials at the other end. Every byte
// a connection brings goes back through a pipe.
class ForeignListener {
public:
    explicit ForeignListener(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (name.size() >= static_cast<int>(sizeof address.sun_path) || ::pipe(m_pipe) != 0)
            return;
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        m_child = ::fork();
        if (m_child == 0) {
            // Only system calls from here: the parent has threads.
            ::close(m_pipe[0]);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const gid_t nobody = 65534;
            const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                            ::setgroups(0, nullptr) == 0 && ::setresgid(nobody, nobody, nobody) == 0 &&
                            ::setresuid(nobody, nobody, nobody) == 0 && ::listen(fd, 8) == 0;
            const char state = ok ? 'L' : 'F';
            (void)!::write(m_pipe[1], &state, 1);
            for (;;) {
                const int client = ::accept(fd, nullptr, nullptr);
                char buffer[4096];
                ssize_t n = 0;
                while (client >= 0 && (n = ::read(client, buffer, sizeof buffer)) > 0)
                    (void)!::write(m_pipe[1], buffer, static_cast<size_t>(n));
                ::close(client);
            }
        }
        ::close(m_pipe[1]);
        pollfd ready = {m_pipe[0], POLLIN, 0};
        char state = 0;
        m_listening = m_child > 0 && ::poll(&ready, 1, 30000) == 1 && ::read(m_pipe[0], &state, 1) == 1 &&
                      state == 'L';
        ::fcntl(m_pipe[0], F_SETFL, O_NONBLOCK);
    }

    ~ForeignListener()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        ::close(m_pipe[0]);
    }

    bool listening() const { return m_listening; }

    QByteArray received()
    {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_pipe[0], buffer, sizeof buffer)) > 0)
            m_received.append(buffer, static_cast<int>(n));
        return m_received;
    }

private:
    int m_pipe[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_listening = false;
    QByteArray m_received;
};

// A running program whose socket is not there, or is another user's: a
// later start given a file opens it itself and says why; nothing reaches
// the other user, the running program is not handed the file, and what it
// keeps in the data folder (its start-up marker, its autosaves) stays.
TEST_F(SingleInstanceTest, WithoutASocketOfItsOwnUserALaterStartOpensItsFileItself)
{
    struct Case {
        const char* name;
        bool foreignListener;
        const char* told;
    };
    const Case cases[] = {
        {"another user's socket", true,
         "another instance runs, but its socket belongs to another user; this start opens its 1 file(s) itself"},
        {"no socket", false, "another instance runs but took no files; this start opens its 1 file(s) itself"},
    };
    for (const Case& c : cases) {
        if (c.foreignListener && ::geteuid() != 0) {
            std::printf("%s: only root can make another user's listener; this row is not run\n", c.name);
            continue;
        }
        Program first(root());
        first.start();
        ASSERT_TRUE(first.waitForLine(QStringLiteral("ready"))) << c.name << first.trace().constData();
        const QString path = SingleInstance::socketPath(dataFolder());
        ASSERT_FALSE(path.isEmpty());
        ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0) << c.name << ": " << std::strerror(errno);
        std::unique_ptr<ForeignListener> foreign;
        if (c.foreignListener) {
            foreign = std::make_unique<ForeignListener>(path);
            ASSERT_TRUE(foreign->listening()) << c.name;
        }

        // What the running program keeps in the folder they share: an
        // autosave entry of its own, and its start-up marker while it starts.
        const QString marker = dataFolder() + QStringLiteral("_Abort.dat");
        const QString autosave = dataFolder() + QStringLiteral("autosave/123");
        QFile markerFile(marker);
        ASSERT_TRUE(markerFile.open(QIODevice::WriteOnly));
        markerFile.close();
        ASSERT_TRUE(QDir().mkpath(autosave));

        const QString file = QStringLiteral("/tmp/") + QLatin1String(c.foreignListener ? "a" : "b") +
                             QStringLiteral("-for-me.kvp");
        Program later(root());
        later.start({file});
        EXPECT_TRUE(later.waitForLine(QLatin1String(c.told))) << c.name << later.trace().constData();
        EXPECT_TRUE(later.waitForLine(QStringLiteral("open ") + file)) << c.name << later.trace().constData();
        EXPECT_TRUE(later.waitForLine(QStringLiteral("ready"))) << c.name << later.trace().constData();
        EXPECT_TRUE(QFile::exists(marker)) << c.name << ": the later start took the running one's marker";
        EXPECT_TRUE(QFileInfo::exists(autosave)) << c.name << ": the later start took the running one's autosave";
        if (foreign) {
            EXPECT_TRUE(foreign->received().isEmpty()) << c.name << ": the other user got "
                                                       << foreign->received().constData();
        }
        later.process().terminate();
        EXPECT_EQ(later.waitForExit(), 0) << c.name;
        first.process().terminate();
        EXPECT_EQ(first.waitForExit(), 0) << c.name;
        EXPECT_FALSE(first.trace().contains(("open " + file).toUtf8())) << c.name;
        QFile::remove(marker);
    }
}

// The socket's folder: the session's runtime folder only when it is this
// user's own and closed to everyone else, else the data folder.
TEST_F(SingleInstanceTest, SocketLivesWhereOnlyItsUserReachesIt)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    const QString closed = root() + QStringLiteral("/run-closed");
    const QString open = root() + QStringLiteral("/run-open");
    const QString link = root() + QStringLiteral("/run-link");
    ASSERT_TRUE(QDir().mkpath(closed) && QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(closed, link));
    const QString inData = QDir(dataFolder()).filePath(QStringLiteral("instance.socket"));
    struct Case {
        const char* name;
        QString runtime; // empty: unset
        bool inRuntime;
    };
    const Case cases[] = {
        {"closed runtime folder", closed, true},
        {"runtime folder others may enter", open, false},
        {"runtime folder through a link", link, false},
        {"relative runtime folder", QStringLiteral("run-closed"), false},
        {"no runtime folder", QString(), false},
    };
    for (const Case& c : cases) {
        if (c.runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
        const QString path = SingleInstance::socketPath(dataFolder());
        if (c.inRuntime)
            EXPECT_TRUE(path.startsWith(c.runtime + QStringLiteral("/marrowlark-"))) << c.name << ": " << path.toStdString();
        else
            EXPECT_EQ(path.toStdString(), inData.toStdString()) << c.name;
        EXPECT_FALSE(path.startsWith(QStringLiteral("/tmp/marrowlark-"))) << c.name;
    }
    // A data folder too deep for a socket's address: the runtime folder
    // still serves; without it there is no socket (and later starts open
    // their files themselves).
    const QString deep = root() + QLatin1Char('/') + QString(100, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(closed));
    EXPECT_TRUE(SingleInstance::socketPath(deep).startsWith(closed + QStringLiteral("/marrowlark-")));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(SingleInstance::socketPath(deep).isEmpty()) << SingleInstance::socketPath(deep).toStdString();
    if (hadRuntime)
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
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
