// A page whose scripts may never end, shown by a process of its own: the
// page host (marrowlark_page_host, built beside the program). A script of
// the page that loops for ever freezes the host, never the program: the
// host writes a beat every half second, and one that misses them for
// beatLimitMs is killed and reported stopped. The host holds the page's
// requests to the given limits (web/page_network.h) and its memory to
// addressLimitBytes (a kernel limit it sets itself before the page loads);
// the program ends one whose resident set passes residentLimitBytes. It
// shows the page in a native window of its own, for the program to place
// in a dialog, and ends with its input (the program closing the channel or
// dying) or the program's death signal. The page's address goes to it over
// its input, never on its command line.
//
// Every line the host writes is checked (web/page_host_message.h); a
// malformed one, a second window or a flood of lines counts as a dead
// host. The program reads a few lines per turn of its event loop, so that
// a host writing without end never holds the interface, and watches the
// beat by the clock as it reads. What the page asks for (a brush, a link)
// is only handed on: the caller decides whether the page may. A link is
// handed on at most once per linkIntervalMs (the host itself writes one
// only after a click or key of the user's in the page).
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

// The host's memory. Its address space: WebKit reserves 1 GB for its
// script engine's code at once, and a page of 400 links and pictures with
// a busy script took the host to 1.65 GB of address space under X (1.5 GB
// offscreen), 150 MB of it resident; the limit leaves 1.35 GB above that.
// The resident set the program lets it have is six times what such a page
// holds.
constexpr qint64 kPageHostAddressBytes = qint64(3) << 30;
constexpr qint64 kPageHostResidentBytes = qint64(1) << 30;
// The lines read per turn of the event loop, and the unread bytes a host
// may leave waiting before it counts as flooding the channel.
constexpr int kPageHostLinesPerTurn = 16;
constexpr qint64 kPageHostBacklogBytes = qint64(1) << 20;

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
        // The host wrote something that is no message, or more lines than
        // anybody reads.
        Broken,
        // The host ended or could not start (a host that ran out of its
        // memory limit ends so).
        Ended,
        // The host's resident set grew past residentLimitBytes.
        Memory,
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
    // Tells the host its window has been placed: it maps it now.
    void showWindow();
    // Ends the host as broken, for detail: the program will not have what
    // it named.
    void refuse(const QString& detail);

    // No beat for this long and the host is taken for hung; its start
    // (until it names its window) may take startLimitMs.
    int beatLimitMs = 5000;
    int startLimitMs = 30000;
    // Links closer together than this are dropped: a page clicking on a
    // timer starts no stream of browsers.
    int linkIntervalMs = 1000;
    // The host's address space (what it sets as its own kernel limit, read
    // at start) and the resident set the program lets it have.
    qint64 addressLimitBytes = kPageHostAddressBytes;
    qint64 residentLimitBytes = kPageHostResidentBytes;

Q_SIGNALS:
    void windowReady(quint64 window);
    void loadFinished(bool ok);
    void brushAsked(int id, const QUrl& page);
    void linkClicked(const QUrl& url);
    void closeAsked();
    // Once per host, after it has been killed and reaped (from the event
    // loop: a host killed by the program is reaped there).
    void stopped(vemo::PageHost::Stop why, const QString& detail);

private:
    void readLines();
    // False when the line ended the host.
    bool take(const QByteArray& line);
    void checkBeat();
    void checkMemory();
    void end(Stop why, const QString& detail);

    QProcess* m_process = nullptr;
    QByteArray m_pending;
    QElapsedTimer m_sinceBeat;
    QElapsedTimer m_sinceLink;
    QTimer m_watch;
    // Reads on at the next turn of the event loop.
    QTimer m_readOn;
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
