// Brush > Add a Brush from the Brush Store...: the store's page in an
// embedded web view. Every link the user clicks goes to the system browser;
// the page may ask for a brush through the object "dialogStore", whose one
// call brush_dl(id) hands the id to the dialog's download function.
//
// The page is outside code: the object it sees is a small bridge, not the
// dialog, and it is offered only to pages of the store's own server.
#pragma once

#include "web/store_download.h"

#include <QtCore/QUrl>
#include <QtWidgets/QDialog>

#include <functional>

class QSettings;
class QVBoxLayout;

namespace vemo {

class PageView;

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

    vemo::PageView* view() const { return m_view; }
    vemo::StoreBridge* bridge() const { return m_bridge; }

public Q_SLOTS:
    void onLink(const QUrl& url);

private:
    // Each page load clears the page's objects; the bridge joins again when
    // the new page may see it.
    void exposeBridge();

    const QSettings* m_settings = nullptr;
    QVBoxLayout* m_layout = nullptr;
    vemo::PageView* m_view = nullptr;
    vemo::StoreBridge* m_bridge = nullptr;
};

namespace vemo {
// The dialog, modal, gone when it returns.
void runStoreDialog(QWidget* parent, const QSettings* settings, const TStoreClient& client,
                    const QString& title, StoreBridge::TDownload download);
} // namespace vemo
