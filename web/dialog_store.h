// Brush > Add a Brush from the Brush Store...: the store's page, shown by
// the page host (web/page_host.h) in the dialog. Every link the user clicks
// goes to the system browser; the page may ask for a brush through the
// object "dialogStore", whose one call brush_dl(id) hands the id to the
// dialog's download function.
//
// The page is outside code and runs scripts: in a process of its own, so
// that one that never ends stops the page and not the program; the dialog
// then says so in the page's place and stays closable. The object the page
// sees is a small bridge, and the dialog takes a call of it only from a
// page of the store's own server. The host's window is placed in the
// dialog only when it is the host's own (web/page_window.h), and the
// dialog says so in the page's place when it does not show there in time
// or its host later unmaps or destroys it.
//
// The dialog is modal, and the window system's close of another of the
// program's windows (its title bar's close button) would be dropped while
// it shows: such a close closes the store instead, and its opener goes on
// with the window's own close (closeAskedFor).
#pragma once

#include "web/page_host.h"
#include "web/store_download.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtWidgets/QDialog>

#include <functional>

class QSettings;
class QVBoxLayout;

namespace vemo {

// What the store page can call; nothing else of the program.
class StoreBridge : public QObject {
    Q_OBJECT
public:
    using TDownload = std::function<void(int id)>;
    explicit StoreBridge(TDownload download, QObject* parent = nullptr);

    // Ids below 1 are no store item and are dropped.
    Q_INVOKABLE void brush_dl(int id);

private:
    TDownload m_download;
};

// True when the page at url may see the bridge: a page of the store's
// server, the same scheme, host and port, never the shipped page or
// another site.
bool storeBridgeAllowed(const QSettings* settings, const QUrl& url);

// The interface's words in the page's place when the store page stopped
// responding, when its host could not be started (given the reason), when
// the page has a window of its own, and when the host's window is not
// shown in the dialog (given the reason). Unset, English ones.
void setStorePageTexts(std::function<QString()> stopped, std::function<QString(const QString& reason)> noHost,
                       std::function<QString()> ownWindow, std::function<QString(const QString& reason)> notShown);

// The time a placed page has, while the dialog shows, to be shown in it.
constexpr int kStorePageShowMs = 20000;

} // namespace vemo

class DialogStore : public QDialog, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit DialogStore(QWidget* parent = nullptr);
    ~DialogStore() override;

    // Builds the content under the title and loads the store's page (the
    // shipped page while no server is set); the bridge calls download.
    void setup(const QSettings* settings, const vemo::TStoreClient& client, const QString& title,
               vemo::StoreBridge::TDownload download);
    QSize sizeHint() const override;

    // The page's host; null when it could not be started.
    vemo::PageHost* host() const { return m_host; }
    vemo::StoreBridge* bridge() const { return m_bridge; }
    // What the dialog shows in the page's place (the page stopped, or it
    // has no host); empty while the page shows.
    QString pageMessage() const;
    // True once the host's window shows in the dialog.
    bool pageShown() const { return m_pageShown; }
    // The program's window whose close the window system asked for while
    // the store showed, which closed the store; the opener closes it once
    // the dialog has ended. Null when none.
    QWidget* closeAskedFor() const { return m_closeAskedFor; }

public Q_SLOTS:
    void onLink(const QUrl& url);
    // A store item the page at page asked for: only a page of the store's
    // server is heard (ids below 1 the bridge drops).
    void onBrushAsked(int id, const QUrl& page);

Q_SIGNALS:
    // The page's host stopped (its page hung, it broke or it ended): the
    // page asks for nothing more.
    void pageStopped();

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;
    void showPageWindow(quint64 window);
    // The placed window watched until it shows, or the time is up.
    void watchPlacedWindow();
    void failPage(const QString& detail);
    void showMessage(const QString& text);
    void setPageWidget(QWidget* widget);

    const QSettings* m_settings = nullptr;
    bool m_filtering = false;
    QPointer<QWidget> m_closeAskedFor;
    // The host's window while it is being placed.
    quint64 m_window = 0;
    QPointer<QWindow> m_foreign;
    QTimer m_placeWatch;
    QElapsedTimer m_sinceWatch;
    qint64 m_placingMs = 0;
    bool m_showSent = false;
    bool m_pageShown = false;
    // Why the page is not shown, for the page's place once the host ended.
    QString m_failure;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_page = nullptr;
    vemo::PageHost* m_host = nullptr;
    vemo::StoreBridge* m_bridge = nullptr;
};
