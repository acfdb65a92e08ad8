#include "ui/commands/window_commands.h"

#include "ui/actions/action_registry.h"
#include "_manga/manga_doc.h"
#include "ui/app/ini_settings.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/app/data_paths.h"
#include "ui/app/dock_table.h"
#include "ui/actions/action_table.h"
#include "ui/commands/command_context.h"
#include "ui/commands/command_host.h"
#include "ui/commands/document_windows.h"
#include "ui/commands/program_context.h"
#include "ui/commands/tool_commands.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"

#include <QtCore/QSettings>
#include <QtCore/QVariant>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>

#include <cstddef>
#include <iterator>

namespace vemo {

namespace {

// The docks Show/Hide hid, by object name, kept on the window itself.
const char* const kHiddenDocksProperty = "marrowlarkDocksHiddenTogether";
// The window's state as Show/Hide found it, given back on the second press.
const char* const kShownLayoutProperty = "marrowlarkLayoutBeforeShowHide";
// On a dock: Show/Hide hid it, not the painter.
const char* const kHiddenByShowHide = "marrowlarkHiddenByShowHide";
constexpr int kGeneralTextInitializeLayout = 62;

QDockWidget* dock(const QMainWindow& window, const char* name)
{
    return window.findChild<QDockWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

} // namespace

bool docksHiddenTogether(const QMainWindow& window)
{
    return window.property(kHiddenDocksProperty).isValid();
}

WidgetCanvas* openNewView(DocumentWindows& windows)
{
    WidgetCanvas* current = windows.currentCanvasWindow();
    if (!current || !current->slot() || !current->document() || !windows.hasFreeSlot())
        return nullptr;
    auto* view = new WidgetCanvas(nullptr, current->slot());
    view->setHost(current->host());
    windows.addCanvasWindow(view, QString::fromStdWString(current->document()->name()));
    return view;
}

namespace {

bool restoreInitialLayout(QMainWindow& window, const QString& snapshotFile)
{
    if (execMessageBox(&window, QMessageBox::Question, generalTexts(kGeneralTextInitializeLayout),
                       QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    // Every dock comes back, so Show/Hide has nothing left to bring back.
    window.setProperty(kHiddenDocksProperty, QVariant());
    window.setProperty(kShownLayoutProperty, QVariant());
    for (QDockWidget* d : window.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        d->setProperty(kHiddenByShowHide, QVariant());
        d->show();
    }
    if (const std::unique_ptr<QSettings> snapshot = newIniSettings(snapshotFile)) {
        window.restoreGeometry(snapshot->value(QStringLiteral("main/geometry2")).toByteArray());
        window.restoreState(snapshot->value(QStringLiteral("main/windowState2")).toByteArray(), 0);
        window.showMaximized();
    }
    window.statusBar()->show();
    return true;
}

// The dock shown when hidden and hidden when shown; nothing while Show/Hide
// keeps the docks hidden, or without such a dock.
TUpdateFlags toggleDock(TCommandContext& context, const TDockEntry& entry)
{
    QMainWindow& window = context.host.frame();
    QDockWidget* d = dock(window, entry.dock);
    if (!d || (entry.followsShowHide && docksHiddenTogether(window)))
        return 0;
    // From now on the painter's own choice.
    d->setProperty(kHiddenByShowHide, QVariant());
    d->setVisible(!d->isVisible());
    return 0;
}

} // namespace

TUpdateFlags onWindowDockRow(TCommandContext& context)
{
    const TDockEntry* entry = context.row ? dockEntry(context.row->dock) : nullptr;
    return entry ? toggleDock(context, *entry) : 0;
}

TUpdateFlags onWindowStatus(TCommandContext& context)
{
    QStatusBar* bar = context.host.frame().statusBar();
    bar->setVisible(!bar->isVisible());
    return 0;
}

TUpdateFlags onWindowShowHide(TCommandContext& context)
{
    QMainWindow& window = context.host.frame();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (docksHiddenTogether(window)) {
        // The layout as it was, sizes and places included: showing the docks
        // one by one would give each its default size and squeeze the column.
        const QByteArray state = window.property(kShownLayoutProperty).toByteArray();
        window.setProperty(kHiddenDocksProperty, QVariant());
        window.setProperty(kShownLayoutProperty, QVariant());
        if (!window.restoreState(state, 0))
            for (QDockWidget* d : window.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
                d->setVisible(!d->isHidden() || d->property(kHiddenByShowHide).toBool());
        for (QDockWidget* d : window.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
            d->setProperty(kHiddenByShowHide, QVariant());
    } else {
        window.setProperty(kShownLayoutProperty, window.saveState(0));
        QStringList hidden;
        for (QDockWidget* d : window.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!d->isHidden()) {
                hidden << d->objectName();
                d->setProperty(kHiddenByShowHide, true);
                d->hide();
            }
        window.setProperty(kHiddenDocksProperty, hidden);
    }
    QApplication::restoreOverrideCursor();
    return 0;
}

bool dockHiddenByShowHide(const QDockWidget& dock)
{
    return dock.property(kHiddenByShowHide).toBool();
}

TUpdateFlags onWindowNewView(TCommandContext& context)
{
    (void)context.host.openNewView();
    return 0;
}

TUpdateFlags onWindowInitialize(TCommandContext& context)
{
    if (restoreInitialLayout(context.host.frame(), context.host.paths().initialize))
        (void)setBrushTool(context);
    return 0;
}

namespace {

// The dock a panel row names, in the window the rules read; null without
// a window or a dock.
const QDockWidget* ruleDock(const TActionRow& row, const TRuleContext& context, const TDockEntry** entry)
{
    *entry = row.run == &onWindowDockRow ? dockEntry(row.dock) : nullptr;
    return context.host && *entry ? dock(context.host->frame(), (*entry)->dock) : nullptr;
}

} // namespace

bool windowDockShown(const TActionRow& row, const TRuleContext& context)
{
    const TDockEntry* entry = nullptr;
    const QDockWidget* d = ruleDock(row, context, &entry);
    return d && d->isVisible();
}

bool windowDockAllowed(const TActionRow& row, const TRuleContext& context)
{
    // Without a window (the menus as first built) nothing is refused yet.
    if (!context.host)
        return true;
    const TDockEntry* entry = nullptr;
    const QDockWidget* d = ruleDock(row, context, &entry);
    return d && !(entry->followsShowHide && docksHiddenTogether(context.host->frame()));
}

bool windowStatusShown(const TActionRow&, const TRuleContext& context)
{
    return context.host && context.host->frame().statusBar()->isVisible();
}

bool windowLayoutFree(const TActionRow&, const TRuleContext& context)
{
    return !context.host || !docksHiddenTogether(context.host->frame());
}

} // namespace vemo
