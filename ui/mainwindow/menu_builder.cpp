#include "ui/mainwindow/menu_builder.h"

#include "ui/actions/action_registry.h"
#include "ui/mainwindow/menu_layout.h"

#include <QtCore/QHash>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace vemo {

void buildMenus(QMenuBar& bar, ActionRegistry& registry)
{
    QHash<QString, QMenu*> menus;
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
        if (QMenu* menu = bar.findChild<QMenu*>(QLatin1String(spec.name)))
            menu->setTitle(menuRowText(spec.table, spec.textId, spec.english));
    }
}

QStringList connectMenuRefreshes(QMenuBar& bar, QObject& receiver, const MenuRefreshLookup& refreshFor,
                                 const std::function<void()>& rulesRefresh)
{
    QStringList missing;
    for (std::size_t i = 0; i < menuSpecCount(); ++i) {
        const TMenuSpec& spec = menuSpecs()[i];
        QMenu* menu = bar.findChild<QMenu*>(QLatin1String(spec.name), Qt::FindDirectChildrenOnly);
        if (!spec.refresh) {
            if (menu && rulesRefresh && !spec.parent)
                QObject::connect(menu, &QMenu::aboutToShow, &receiver, rulesRefresh);
            continue;
        }
        std::function<void()> refresh = refreshFor ? refreshFor(spec.refresh) : std::function<void()>();
        if (!menu || !refresh) {
            missing << QLatin1String(spec.refresh);
            continue;
        }
        QObject::connect(menu, &QMenu::aboutToShow, &receiver, std::move(refresh));
    }
    return missing;
}

} // namespace vemo
