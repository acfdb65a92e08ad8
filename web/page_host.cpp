#include "web/page_host.h"

#include "web/page_host_message.h"
#include "web/page_view.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <unistd.h>

namespace vemo {

namespace {

QString& hostProgramOverride()
{
    static QString path;
    return path;
}

} // namespace

PageHost::PageHost(QObject* parent) : QObject(parent)
{
    // For queued receivers of stopped.
    qRegisterMetaType<PageHost::Stop>("vemo::PageHost::Stop");
    m_watch.setInterval(kPageHostBeatMs / 2);
    connect(&m_watch, &QTimer::timeout, this, [this] {
        checkBeat();
        checkMemory();
    });
    m_readOn.setSingleShot(true);
    m_readOn.setInterval(0);
    connect(&m_readOn, &QTimer::timeout, this, &PageHost::readLines);
}

PageHost::~PageHost()
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool PageHost::start(const QString& program, const TPageHostStart& setup, QString* failure)
{
    if (m_process || program.isEmpty() || QDir::isRelativePath(program)) {
        if (failure)
            *failure = QStringLiteral("no page host program (%1)").arg(program);
        return false;
    }
    m_process = new QProcess(this);
    // What the host says to itself (Qt's and WebKit's warnings) is no
    // message: it goes to the program's own error output.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &PageHost::readLines);
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this](int code, QProcess::ExitStatus status) {
                // A host out of its memory limit dies of a signal.
                end(Stop::Ended, status == QProcess::CrashExit
                                     ? QStringLiteral("the page host died (out of memory, or a fault of its own)")
                                     : QStringLiteral("the page host ended (%1)").arg(code));
            });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(Stop::Ended, QStringLiteral("the page host did not start: %1").arg(m_process->errorString()));
    });
    QStringList arguments = {
        QStringLiteral("--zoom"), QString::number(setup.zoom),
        QStringLiteral("--answer-bytes"), QString::number(setup.limits.answerBytes),
        QStringLiteral("--view-bytes"), QString::number(setup.limits.viewBytes),
        QStringLiteral("--answer-ms"), QString::number(setup.limits.answerTimeoutMs),
        QStringLiteral("--address-bytes"), QString::number(addressLimitBytes),
    };
    if (!setup.ownWindowTitle.isEmpty())
        arguments << QStringLiteral("--own-window") << setup.ownWindowTitle;
    if (!setup.bridgeOrigin.isEmpty())
        arguments << QStringLiteral("--bridge-origin") << QString::fromLatin1(setup.bridgeOrigin.toEncoded());
    const QByteArray pageLine = pageHostPageLine(setup.page);
    if (pageLine.isEmpty()) {
        if (failure)
            *failure = QStringLiteral("the page's address is too long");
        delete m_process;
        m_process = nullptr;
        return false;
    }
    m_sinceBeat.start();
    m_watch.start();
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(10000)) {
        if (failure)
            *failure = m_process->errorString();
        end(Stop::Ended, m_process->errorString());
        return false;
    }
    // The page on the host's input, where no other user sees it.
    m_process->write(pageLine);
    return true;
}

bool PageHost::running() const { return m_process && m_process->state() != QProcess::NotRunning && !m_ended; }

qint64 PageHost::processId() const { return running() ? m_process->processId() : 0; }

void PageHost::showWindow()
{
    if (running())
        m_process->write(pageHostShowLine());
}

void PageHost::refuse(const QString& detail) { end(Stop::Broken, detail); }

void PageHost::readLines()
{
    if (m_ended || !m_process)
        return;
    // By the clock, whatever the lines: a host that writes no beat among
    // them is hung even while it floods the channel.
    checkBeat();
    for (int lines = 0; !m_ended && lines < kPageHostLinesPerTurn;) {
        const int newline = m_pending.indexOf('\n');
        if (newline >= 0) {
            const QByteArray line = m_pending.left(newline);
            m_pending.remove(0, newline + 1);
            ++lines;
            if (!take(line))
                return;
            continue;
        }
        if (m_pending.size() >= kMaxPageHostLine) {
            end(Stop::Broken, QStringLiteral("the page host wrote a line longer than %1 bytes").arg(kMaxPageHostLine));
            return;
        }
        const QByteArray chunk = m_process->read(kMaxPageHostLine - m_pending.size());
        // All read: the next lines come with the next readyRead.
        if (chunk.isEmpty())
            return;
        m_pending += chunk;
    }
    if (m_ended)
        return;
    // More waits: the rest at the next turn, after the interface's own
    // events. A host writing faster than that is flooding.
    if (m_process->bytesAvailable() > kPageHostBacklogBytes) {
        end(Stop::Broken, QStringLiteral("the page host wrote more than %1 bytes nobody has read yet")
                              .arg(kPageHostBacklogBytes));
        return;
    }
    m_readOn.start();
}

bool PageHost::take(const QByteArray& line)
{
    TPageHostMessage message;
    if (!parsePageHostLine(line, &message)) {
        end(Stop::Broken, QStringLiteral("the page host wrote a line that is no message"));
        return false;
    }
    switch (message.kind) {
    case TPageHostMessage::Beat:
        // Only a beat shows the host's page idle: a script looping on the
        // bridge writes other lines.
        m_sinceBeat.restart();
        break;
    case TPageHostMessage::Window:
        // One page, one window: a host naming another wants some other
        // window placed in the dialog.
        if (m_windowNamed) {
            end(Stop::Broken, QStringLiteral("the page host named a second window"));
            return false;
        }
        m_windowNamed = true;
        Q_EMIT windowReady(message.window);
        break;
    case TPageHostMessage::Loaded:
        Q_EMIT loadFinished(message.ok);
        break;
    case TPageHostMessage::Brush:
        Q_EMIT brushAsked(message.id, message.url);
        break;
    case TPageHostMessage::Link:
        // Each one starts a browser: the host asks for them after a click
        // of the user's alone, and no more than once in a while is heard.
        if (m_sinceLink.isValid() && m_sinceLink.elapsed() < linkIntervalMs)
            break;
        m_sinceLink.start();
        Q_EMIT linkClicked(message.url);
        break;
    case TPageHostMessage::Close:
        Q_EMIT closeAsked();
        break;
    }
    // A receiver may have ended the host.
    return !m_ended;
}

void PageHost::checkBeat()
{
    if (m_ended)
        return;
    const int limit = m_windowNamed ? beatLimitMs : std::max(beatLimitMs, startLimitMs);
    if (m_sinceBeat.elapsed() > limit)
        end(Stop::Hung, QStringLiteral("the page host missed its beats for %1 ms").arg(m_sinceBeat.elapsed()));
}

void PageHost::checkMemory()
{
    if (m_ended || !m_process || residentLimitBytes <= 0)
        return;
    // The second field: pages resident.
    QFile statm(QStringLiteral("/proc/%1/statm").arg(m_process->processId()));
    if (!statm.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> fields = statm.read(256).split(' ');
    const qint64 resident = fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
    if (resident > residentLimitBytes)
        end(Stop::Memory, QStringLiteral("the page host held %1 MB, above its limit of %2 MB")
                              .arg(resident >> 20)
                              .arg(residentLimitBytes >> 20));
}

void PageHost::end(Stop why, const QString& detail)
{
    if (m_ended)
        return;
    m_ended = true;
    m_watch.stop();
    m_readOn.stop();
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            // Reaped from the event loop: the system may take a while to
            // free a large host's memory, and the interface goes on.
            connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
                    [this, why, detail] { Q_EMIT stopped(why, detail); });
            m_process->kill();
            return;
        }
    }
    Q_EMIT stopped(why, detail);
}

QString findPageHost(const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (QDir::isRelativePath(folder))
            continue;
        const QFileInfo file(QDir(folder).absoluteFilePath(QLatin1String(kPageHostName)));
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
    }
    return QString();
}

QString pageHostProgram()
{
    if (!hostProgramOverride().isEmpty())
        return hostProgramOverride();
    return findPageHost(pageViewLibraryFolders());
}

void setPageHostProgram(const QString& path) { hostProgramOverride() = path; }

} // namespace vemo
