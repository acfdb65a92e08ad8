/*
 * Turns the menu layout into live menus in two passes, one creating the QMenu objects and one
 * filling them, and later finds them again by object name to retitle them or to refresh their
 * actions before they open. buildMenus has to run first: the later searches silently skip a name
 * the bar does not hold.
 */
#include "ui/mainwindow/menu_builder.h"

#include "ui/actions/action_registry.h"
#include "ui/commands/program_context.h"
#include "ui/mainwindow/menu_layout.h"

#include <QtCore/QHash>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace vemo {

void buildMenus(QMenuBar& bar, ActionRegistry& registry)
{
    QHash<QString, QMenu*> menus;
    // A parent has to precede its submenus in the layout: menu_FileRecent gets menu_File as its
    // parent only because menu_File is already in the hash. Entries wait for the second pass, when
    // every submenu exists.
    for (std::size_t i = 0; i < menuSpecCount(); ++i) {
        const TMenuSpec& spec = menuSpecs()[i];
        QWidget* parent = spec.parent ? static_cast<QWidget*>(menus.value(QLatin1String(spec.parent)))
                                      : static_cast<QWidget*>(&bar);
        auto* menu = new QMenu(parent ? parent : &bar);
        menu->setObjectName(QLatin1String(spec.name));
        menu->setTitle(menuRowText(spec.table, spec.textId, spec.english));
        menus.insert(menu->objectName(), menu);
        // A submenu's row is named after its menu, so the traces name it.
        if (spec.parent) {
            menu->menuAction()->setObjectName(menu->objectName());
            registry.addMenuAction(menu->objectName(), menu->menuAction(), spec.enable);
        }
        else
            bar.addAction(menu->menuAction());
    }
    for (std::size_t i = 0; i < menuSpecCount(); ++i) {
        const TMenuSpec& spec = menuSpecs()[i];
        QMenu* menu = menus.value(QLatin1String(spec.name));
        for (std::size_t e = 0; e < spec.entryCount; ++e) {
            const TMenuEntry& entry = spec.entries[e];
            switch (entry.kind) {
            case kEntrySeparator:
                menu->addSeparator();
                break;
            case kEntrySubmenu:
                if (QMenu* submenu = menus.value(QLatin1String(entry.name)))
                    menu->addAction(submenu->menuAction());
                break;
            case kEntryAction:
                if (QAction* action = registry.action(QLatin1String(entry.name)))
                    menu->addAction(action);
                break;
            }
        }
    }
}

void retranslateMenuTitles(QMenuBar& bar)
{
    for (std::size_t i = 0; i < menuSpecCount(); ++i) {
        const TMenuSpec& spec = menuSpecs()[i];
        // The search is recursive, so it also reaches submenus, which are children of their parent
        // menu and not of the bar.
        if (QMenu* menu = bar.findChild<QMenu*>(QLatin1String(spec.name)))
            menu->setTitle(menuRowText(spec.table, spec.textId, spec.english));
    }
}

void refreshMenu(const TMenuSpec& spec, ActionRegistry& registry)
{
    // A menu's own refresh runs instead of the registry's, not in addition to it.
    if (spec.refresh)
        spec.refresh(registry);
    else
        registry.refresh(programRuleContext());
}

void connectMenuRefreshes(QMenuBar& bar, QObject& receiver, ActionRegistry& registry)
{
    for (std::size_t i = 0; i < menuSpecCount(); ++i) {
        const TMenuSpec& spec = menuSpecs()[i];
        if (spec.parent)
            continue;
        // Each call adds a connection, so calling this twice would refresh twice per opening. The
        // captured spec stays valid because the layout is a static list; the registry must live as
        // long as the connection.
        if (QMenu* menu = bar.findChild<QMenu*>(QLatin1String(spec.name), Qt::FindDirectChildrenOnly))
            QObject::connect(menu, &QMenu::aboutToShow, &receiver, [&spec, &registry] { refreshMenu(spec, registry); });
    }
}

} // namespace vemo
