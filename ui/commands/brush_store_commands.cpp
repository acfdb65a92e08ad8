#include "ui/commands/brush_store_commands.h"

#include "brush/brush_info.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/app/data_paths.h"
#include "ui/app/program_title.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/texts/brush_panel_texts.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/message_box.h"
#include "web/dialog_store.h"
#include "web/store_download.h"
#include "web/web_service.h"

#include <QtWidgets/QMainWindow>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <memory>

namespace vemo {

namespace {

constexpr int kDialogTextStoreTitle = 2800;

} // namespace

TStoreClient storeClient(const CommandHost& window)
{
    TStoreClient client;
    const UiLanguage* language = UiLanguage::instance();
    client.languageCode = language->code();
    client.country = QLocale::countryToString(language->locale().country());
    client.installationId = window.installationId();
    client.darkStyle = isDarkTheme();
    return client;
}

bool installStoreBrush(WidgetBrush& dock, const QString& path, const QString& name, QWidget* parent)
{
    const auto askScript = [parent, &name](const QString&) {
        return execMessageBox(parent, QMessageBox::Question,
                              brushPanelTexts(kBrushPanelInstallScript) + QStringLiteral("\n\n") + name,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    QStringList damaged;
    if (dock.importBrushFiles({path}, askScript, &damaged) < 1) {
        if (!damaged.isEmpty())
            showMessageBox(parent, QMessageBox::Warning,
                           brushPanelTexts(kBrushPanelNotBrushFiles) + QStringLiteral("\n\n") + name);
        return false;
    }
    if (CBrushInfo* brush = dock.brushList()->list()->current())
        brush->name = name.toStdWString();
    dock.brushList()->relayout();
    return true;
}

namespace {

bool askForAnotherStoreBrush(const QString& name, QWidget* parent)
{
    return execMessageBox(parent, QMessageBox::Question,
                          dialogTexts(kDialogTextStoreAnotherBrush) + QStringLiteral("\n\n") + name,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

StoreDownloads& storeDownloads(CommandHost& window)
{
    if (StoreDownloads* downloads = window.frame().findChild<StoreDownloads*>())
        return *downloads;
    CommandHost* host = &window;
    auto* downloads = new StoreDownloads(
        [host](const TStoreDelivery& delivery) {
            debugLog(QStringLiteral("Brush Store: ") + delivery.name);
            WidgetBrush* dock = host->commandDocks() ? host->commandDocks()->brushPanel() : nullptr;
            if (!dock)
                return;
            // One brush per visit the page may add by itself; it asks for
            // any more in the user's name, so the user is asked. A no ends
            // what the page may ask for until the store is opened again.
            if (delivery.earlier > 0 && !askForAnotherStoreBrush(delivery.name, &host->frame())) {
                const int dropped = storeDownloads(*host).endVisit(delivery.visit);
                debugLog(QStringLiteral("Brush Store: another brush refused; %1 waiting dropped").arg(dropped));
                // For a scenario, which otherwise could only wait and see
                // that nothing came.
                startupTrace(QStringLiteral("store brush refused: %1").arg(delivery.name));
                return;
            }
            const TCursorHandle cursor = beginWaitCursor();
            (void)installStoreBrush(*dock, delivery.path, delivery.name, &host->frame());
            restoreCursor(cursor);
        },
        &window.frame());
    downloads->setTimeoutMs(webTimeoutMs(window.settings()));
    return *downloads;
}

std::unique_ptr<DialogStore> makeStoreDialog(CommandHost& window)
{
    CommandHost* host = &window;
    const quint64 visit = storeDownloads(window).beginVisit();
    // The page's requests past the limits, traced at 1, 10, 100, ... so
    // that a flood writes a few lines, not one each.
    auto dropped = std::make_shared<qint64>(0);
    auto dialog = std::make_unique<DialogStore>();
    dialog->setup(window.settings(), storeClient(window), dialogTexts(kDialogTextStoreTitle),
                  [host, visit, dropped](int id) {
                      const QUrl url = storeDownloadUrl(host->settings(), storeClient(*host), id);
                      switch (storeDownloads(*host).start(url, visit)) {
                      case TStoreAsk::Started:
                      case TStoreAsk::Waiting:
                          return;
                      case TStoreAsk::NotWeb:
                          debugLog(QStringLiteral("Brush Store: no server for the download"));
                          return;
                      case TStoreAsk::Dropped:
                      case TStoreAsk::Closed:
                          break;
                      }
                      ++*dropped;
                      // For a scenario: each one, the page's id with it.
                      startupTrace(QStringLiteral("store request dropped: %1").arg(id));
                      for (qint64 step = 1; step <= *dropped; step *= 10)
                          if (step == *dropped)
                              debugLog(QStringLiteral("Brush Store: %1 requests of the page dropped").arg(*dropped));
                  });
    // The visit ends with the page: its host stopped, or the dialog went.
    const auto end = [host, visit] {
        const int waiting = storeDownloads(*host).endVisit(visit);
        if (waiting > 0)
            debugLog(QStringLiteral("Brush Store: %1 waiting downloads dropped with the page").arg(waiting));
    };
    QObject::connect(dialog.get(), &DialogStore::pageStopped, &window.frame(), end);
    QObject::connect(dialog.get(), &QObject::destroyed, &window.frame(), end);
    return dialog;
}

TUpdateFlags onBrushStore(TCommandContext& context)
{
    CommandHost& window = context.host;
    window.endFloating(true);
    std::unique_ptr<DialogStore> dialog = makeStoreDialog(window);
    dialog->exec();
    // A window closed while the store showed closed the store: its own
    // close (and its questions) goes on once the dialog has gone.
    if (QPointer<QWidget> closing = dialog->closeAskedFor())
        QTimer::singleShot(0, closing, [widget = closing.data()] { widget->close(); });
    return 0;
}

} // namespace vemo
