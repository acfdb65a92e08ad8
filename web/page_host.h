// A page whose scripts may never end, shown by a process of its own: the
// page host (marrowlark_page_host, built beside the program). A script of
// the page that loops for ever freezes the host, never the program: the
// host writes a beat every half second, and one that misses them for
// beatLimitMs is killed and reported stopped. The host holds the page's
// requests to the given limits (web/page_network.h), shows the page in a
// native window of its own, for the program to place in a dialog, and ends
// with its input (the program closing the channel or dying) or the
// program's death signal.
//
// Every line the host writes is checked (web/page_host_message.h); a
// malformed one, or a second window, counts as a dead host. What the page asks for (a brush, a
// link) is only handed on: the caller decides whether the page may.
#pragma once

#include "web/page_network.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include <functional>

namespace vemo {

struct TPageHostStart {
    QUrl page;
    // Pages of this scheme, host and port see the bridge object
    // "dialogStore"; none for an empty one.
    QUrl bridgeOrigin;
    double zoom = 1.0;
    TPageLimits limits;
    // Not empty: the host shows the page in a window of its own under this
    // title, for a display whose windows cannot be placed in another
    // program's (anything but X11).
    QString ownWindowTitle;
};

class PageHost : public QObject {
    Q_OBJECT
public:
    enum class Stop {
        // The host missed its beats: the page's script never ended.
        Hung,
        // The host wrote something that is no message.
        Broken,
        // The host ended or could not start.
        Ended,
    };
    Q_ENUM(Stop)

    explicit PageHost(QObject* parent = nullptr);
    // Kills a host still running and waits for it.
    ~PageHost() override;

    // Starts program (an absolute path) with the page; false, with the
    // reason in failure, when it does not start.
    bool start(const QString& program, const TPageHostStart& setup, QString* failure = nullptr);
    bool running() const;
    // The host's process id while it runs, else 0.
    qint64 processId() const;

    // No beat for this long and the host is taken for hung; its start
    // (until it names its window) may take startLimitMs.
    int beatLimitMs = 5000;
    int startLimitMs = 30000;

Q_SIGNALS:
    void windowReady(quint64 window);
    void loadFinished(bool ok);
    void brushAsked(int id, const QUrl& page);
    void linkClicked(const QUrl& url);
    void closeAsked();
    // Once per host, after it has been killed and reaped.
    void stopped(vemo::PageHost::Stop why, const QString& detail);

private:
    void readLines();
    void checkBeat();
    void end(Stop why, const QString& detail);

    QProcess* m_process = nullptr;
    QByteArray m_pending;
    QElapsedTimer m_sinceBeat;
    QTimer m_watch;
    bool m_windowNamed = false;
    bool m_ended = false;
};

// The host's file in the first of folders that holds one (absolute folders
// only, never a search path); empty when none does.
QString findPageHost(const QStringList& folders);

// Where the program looks for its page host: beside the web view library
// (pageViewLibraryFolders), unless a test set another file.
QString pageHostProgram();
void setPageHostProgram(const QString& path);

// The name of the host's file.
constexpr char kPageHostName[] = "marrowlark_page_host";

} // namespace vemo
