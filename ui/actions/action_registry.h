// Builds every action of the action table once and keeps it for the life of
// its parent (the main window). The menus and bars only place these actions;
// the refresh sets their enabled, checked and visible states from the rules;
// the shortcut binding gives the command-bound ones their keys.
#pragma once

#include "ui/actions/action_table.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QObject;

namespace vemo {

class ShortcutManager;

class ActionRegistry {
public:
    // Every row's action, parented to parent, with its object name, text or
    // tip, icon and checkable flag; none has a key yet.
    explicit ActionRegistry(QObject* parent);
    ActionRegistry(const ActionRegistry&) = delete;
    ActionRegistry& operator=(const ActionRegistry&) = delete;

    // The action of the row (or of a submenu added below), or null.
    QAction* action(const QString& id) const;
    // The group's actions in table order.
    std::vector<QAction*> actionsInGroup(TActionGroup group) const;

    // A submenu's own action, enabled by rule at each refresh.
    void addMenuAction(const QString& menuName, QAction* menuAction, TEnableRule rule);

    // Sets enabled, checked and visible states from the rules.
    void refresh(const TRuleContext& context) const;
    // The same for one group's rows only, for refreshes that run after
    // every edit.
    void refreshGroup(TActionGroup group, const TRuleContext& context) const;

    // Sets every row's text or tip again from its table in the current
    // interface language (rows without a table keep theirs).
    void retranslate() const;

    // The recent rows show the lists' paths in list order (at most eight
    // each); refresh shows as many rows as the counts say.
    void setRecentTexts(const QStringList& files, const QStringList& folders) const;

    // What a triggered row runs: its handler, in the window, with the
    // action's checked state.
    using TRowRunner = std::function<void(const TActionRow& row, bool checked)>;
    // Every row's action runs runner when triggered; a later call replaces
    // the runner rather than adding a second one.
    void connectRows(TRowRunner runner);

    // Removes the key of every command-bound action (others keep theirs).
    void clearShortcuts() const;
    // Gives every command-bound action its command's current binding;
    // an unbound command leaves the action's key as it is.
    void applyShortcuts(const ShortcutManager& shortcuts) const;

private:
    struct TMenuAction {
        QAction* action;
        TEnableRule rule;
    };
    std::vector<QAction*> m_actions; // in row order
    QHash<QString, QAction*> m_byId;
    std::vector<TMenuAction> m_menuActions;
    std::shared_ptr<TRowRunner> m_runner; // shared with the connections
};

} // namespace vemo
