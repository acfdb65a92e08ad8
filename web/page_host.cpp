#include "web/page_host.h"

#include "web/page_host_message.h"
#include "web/page_view.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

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
    connect(&m_watch, &QTimer::timeout, this, &PageHost::checkBeat);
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
            [this](int code, QProcess::ExitStatus) {
                end(Stop::Ended, QStringLiteral("the page host ended (%1)").arg(code));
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
    };
    if (!setup.ownWindowTitle.isEmpty())
        arguments << QStringLiteral("--own-window") << setup.ownWindowTitle;
    if (!setup.bridgeOrigin.isEmpty())
        arguments << QStringLiteral("--bridge-origin") << QString::fromLatin1(setup.bridgeOrigin.toEncoded());
    // After "--" the page alone: an address is never read as an option.
    arguments << QStringLiteral("--") << QString::fromLatin1(setup.page.toEncoded());
    m_sinceBeat.start();
    m_watch.start();
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(10000)) {
        if (failure)
            *failure = m_process->errorString();
        end(Stop::Ended, m_process->errorString());
        return false;
    }
    return true;
}

bool PageHost::running() const { return m_process && m_process->state() != QProcess::NotRunning && !m_ended; }

qint64 PageHost::processId() const { return running() ? m_process->processId() : 0; }

void PageHost::readLines()
{
    while (!m_ended && m_process) {
        const QByteArray chunk = m_process->read(kMaxPageHostLine);
        if (chunk.isEmpty())
            return;
        m_pending += chunk;
        int from = 0;
        for (int newline = m_pending.indexOf('\n'); newline >= 0; newline = m_pending.indexOf('\n', from)) {
            TPageHostMessage message;
            if (!parsePageHostLine(m_pending.mid(from, newline - from), &message)) {
                end(Stop::Broken, QStringLiteral("the page host wrote a line that is no message"));
                return;
            }
            from = newline + 1;
            switch (message.kind) {
            case TPageHostMessage::Beat:
                // Only a beat shows the host's page idle: a script looping
                // on the bridge writes other lines.
                m_sinceBeat.restart();
                break;
            case TPageHostMessage::Window:
                // One page, one window: a host naming another wants some
                // other window placed in the dialog.
                if (m_windowNamed) {
                    end(Stop::Broken, QStringLiteral("the page host named a second window"));
                    return;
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
                Q_EMIT linkClicked(message.url);
                break;
            case TPageHostMessage::Close:
                Q_EMIT closeAsked();
                break;
            }
            // A receiver may have ended the host.
            if (m_ended)
                return;
        }
        m_pending.remove(0, from);
        if (m_pending.size() >= kMaxPageHostLine) {
            end(Stop::Broken, QStringLiteral("the page host wrote a line longer than %1 bytes").arg(kMaxPageHostLine));
            return;
        }
    }
}

void PageHost::checkBeat()
{
    if (m_ended)
        return;
    const int limit = m_windowNamed ? beatLimitMs : std::max(beatLimitMs, startLimitMs);
    if (m_sinceBeat.elapsed() > limit)
        end(Stop::Hung, QStringLiteral("the page host missed its beats for %1 ms").arg(m_sinceBeat.elapsed()));
}

void PageHost::end(Stop why, const QString& detail)
{
    if (m_ended)
        return;
    m_ended = true;
    m_watch.stop();
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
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
