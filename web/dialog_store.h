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
// page of the store's own server.
#pragma once

#include "web/page_host.h"
#include "web/store_download.h"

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
// responding, when its host could not be started (given the reason), and
// when the page has a window of its own. Unset, English ones.
void setStorePageTexts(std::function<QString()> stopped, std::function<QString(const QString& reason)> noHost,
                       std::function<QString()> ownWindow);

} // namespace vemo

class DialogStore : public QDialog {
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
    void showPageWindow(quint64 window);
    void showMessage(const QString& text);
    void setPageWidget(QWidget* widget);

    const QSettings* m_settings = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_page = nullptr;
    vemo::PageHost* m_host = nullptr;
    vemo::StoreBridge* m_bridge = nullptr;
};
