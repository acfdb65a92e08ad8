#include "ui/commands/brush_store_commands.h"

#include "brush/brush_info.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/app/data_paths.h"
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

StoreDownloads& storeDownloads(CommandHost& window)
{
    if (StoreDownloads* downloads = window.frame().findChild<StoreDownloads*>())
        return *downloads;
    CommandHost* host = &window;
    auto* downloads = new StoreDownloads(
        [host](const QString& path, const QString& name) {
            debugLog(QStringLiteral("Brush Store: ") + name);
            WidgetBrush* dock = host->commandDocks() ? host->commandDocks()->brushPanel() : nullptr;
            if (!dock)
                return;
            const TCursorHandle cursor = beginWaitCursor();
            (void)installStoreBrush(*dock, path, name, &host->frame());
            restoreCursor(cursor);
        },
        &window.frame());
    downloads->setTimeoutMs(webTimeoutMs(window.settings()));
    return *downloads;
}

TUpdateFlags onBrushStore(TCommandContext& context)
{
    CommandHost& window = context.host;
    window.endFloating(true);
    CommandHost* host = &window;
    runStoreDialog(nullptr, window.settings(), storeClient(window), dialogTexts(kDialogTextStoreTitle),
                   [host](int id) {
                       if (!storeDownloads(*host).start(storeDownloadUrl(host->settings(), storeClient(*host), id)))
                           debugLog(QStringLiteral("Brush Store: no server for the download"));
                   });
    return 0;
}

} // namespace vemo
