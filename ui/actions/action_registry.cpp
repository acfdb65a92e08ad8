/*
 * Turns each row of the static action table into one QAction and then works on those actions by
 * row position: entry i of m_actions belongs to row i of actionRows(). The refresh, retranslate
 * and shortcut passes walk both arrays together, reading the rule, text or command from the row
 * and writing the result to the action. Submenu actions sit in a list of their own, so only name
 * lookup and the full refresh reach them. Triggering goes through a single shared runner that
 * receives the row, which keeps handlers out of this class.
 */
#include "ui/actions/action_registry.h"

#include "ui/actions/shortcut_store.h"
#include "ui/widgets/icon_manager.h"

#include <QtWidgets/QAction>

namespace vemo {

namespace {

QString rowText(const TActionRow& row)
{
    // Label rows carry an English text in the table and pass it along; the tip rows have none
    // there and are looked up by table and id alone.
    return row.textUse == kTextIsLabel ? menuRowText(row.table, row.textId, row.english)
                                       : actionText(row.table, row.textId);
}

// Writes exactly one of the three text properties, so a tip row's label is not touched here.
// Construction and retranslate share this path and so agree on where a row's text goes.
void setRowText(const TActionRow& row, QAction* action)
{
    const QString text = rowText(row);
    switch (row.textUse) {
    case kTextIsLabel:
        action->setText(text);
        break;
    case kTextIsStatusTip:
        action->setStatusTip(text);
        break;
    case kTextIsToolTip:
        action->setToolTip(text);
        break;
    }
}

QAction* makeAction(const TActionRow& row, QObject* parent)
{
    QAction* action = nullptr;
    if (row.icon) {
        // The icon column holds a bare resource name: "tool_brush" becomes ":/images/tool_brush".
        // The label stays empty because setRowText fills in the proper property below.
        action = UIIconManager::instance().createAction(
            QStringLiteral(":/images/") + QLatin1String(row.icon), QString(), parent,
            row.themeIcon ? QString::fromLatin1(row.themeIcon) : QString());
    } else {
        action = new QAction(parent);
    }
    action->setObjectName(QString::fromLatin1(row.id));
    setRowText(row, action);
    // Has to precede setChecked, since a check mark only takes effect on a checkable action.
    action->setCheckable(row.checkable);
    action->setChecked(row.checkedAtStart);
    return action;
}

} // namespace

ActionRegistry::ActionRegistry(QObject* parent)
{
    m_actions.reserve(actionRowCount());
    for (std::size_t i = 0; i < actionRowCount(); ++i) {
        // One push per row, without skipping any, is what keeps m_actions aligned with the table.
        // Ids must be unique too: a repeated one would replace the earlier entry in m_byId while
        // both actions stayed in m_actions.
        QAction* action = makeAction(actionRows()[i], parent);
        m_actions.push_back(action);
        m_byId.insert(action->objectName(), action);
    }
}

QAction* ActionRegistry::action(const QString& id) const { return m_byId.value(id, nullptr); }

std::vector<QAction*> ActionRegistry::actionsInGroup(TActionGroup group) const
{
    // Table order is kept, and setRecentTexts depends on it to match the n-th path with the n-th
    // row.
    std::vector<QAction*> out;
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (actionRows()[i].group == group)
            out.push_back(m_actions[i]);
    return out;
}

void ActionRegistry::addMenuAction(const QString& menuName, QAction* menuAction, TEnableRule rule)
{
    if (!menuAction)
        return;
    // Kept apart from m_actions because a submenu has no table row; adding it there would break
    // the shared index.
    m_menuActions.push_back({menuAction, rule});
    m_byId.insert(menuName, menuAction);
}

namespace {

void applyRowState(const TActionRow& row, QAction* action, const TRuleContext& context)
{
    const TActionRowState state = actionRowState(row, context);
    action->setEnabled(state.enabled);
    action->setVisible(state.visible);
    // Rows without a check rule keep their mark. setChecked emits toggled but not triggered, so a
    // refresh never starts a row's handler.
    if (state.setsCheck)
        action->setChecked(state.checked);
}

} // namespace

// Submenu actions are left out here; their enabled state changes only in refresh.
void ActionRegistry::refreshGroup(TActionGroup group, const TRuleContext& context) const
{
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (actionRows()[i].group == group)
            applyRowState(actionRows()[i], m_actions[i], context);
}

void ActionRegistry::refresh(const TRuleContext& context) const
{
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        applyRowState(actionRows()[i], m_actions[i], context);
    // Submenus get the enabled state alone; their visibility and check mark are left as they are.
    for (const TMenuAction& m : m_menuActions)
        m.action->setEnabled(enableAllowed(m.rule, context));
}

void ActionRegistry::retranslate() const
{
    // A row without a table keeps its text: the recent rows show paths.
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (actionRows()[i].table != kTextTableNone)
            setRowText(actionRows()[i], m_actions[i]);
}

void ActionRegistry::setRecentTexts(const QStringList& files, const QStringList& folders) const
{
    // A "&" in a path is shown as it stands, not taken as an accelerator.
    const auto show = [](const std::vector<QAction*>& rows, const QStringList& paths) {
        // Stops at the shorter of the two lists. With eight rows and three paths, rows 3 to 7 keep
        // their old texts, so the visible rule in refresh has to hide them.
        for (std::size_t i = 0; i < rows.size() && int(i) < paths.size(); ++i)
            rows[i]->setText(QString(paths[int(i)]).replace(QLatin1Char('&'), QStringLiteral("&&")));
    };
    show(actionsInGroup(kGroupFileRecent), files);
    show(actionsInGroup(kGroupFileRecentFolder), folders);
}

void ActionRegistry::connectRows(TRowRunner runner)
{
    // The connections already exist and share this object, so assigning through the pointer
    // switches them all at once. Replacing the pointer instead would leave them calling the old
    // runner, and connecting again would run each handler twice.
    if (m_runner) {
        *m_runner = std::move(runner);
        return;
    }
    m_runner = std::make_shared<TRowRunner>(std::move(runner));
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        const TActionRow* row = &actionRows()[i];
        // The action is also the context object, so the connection ends with it. The lambda holds
        // the runner by shared pointer and the row by a pointer into the static table, and
        // captures nothing of the registry itself.
        QObject::connect(m_actions[i], &QAction::triggered, m_actions[i],
                         [runner = m_runner, row](bool checked) {
                             // An empty runner is allowed and makes the trigger do nothing.
                             if (*runner)
                                 (*runner)(*row, checked);
                         });
    }
}

void ActionRegistry::clearShortcuts() const
{
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (actionRows()[i].command)
            m_actions[i]->setShortcut(QKeySequence());
}

namespace {

void applyCommandShortcut(QAction& action, const ShortcutManager& shortcuts, const char* command)
{
    const QKeySequence keys =
        QKeySequence::fromString(shortcuts.shortcutText(QString::fromLatin1(command)), QKeySequence::NativeText);
    // An empty sequence is skipped, not written, so a command that lost its binding would keep its
    // former key. Call clearShortcuts before applyShortcuts when bindings may have been removed.
    if (!keys.isEmpty())
        action.setShortcut(keys);
}

} // namespace

void ActionRegistry::applyShortcuts(const ShortcutManager& shortcuts) const
{
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (const char* command = actionRows()[i].command)
            applyCommandShortcut(*m_actions[i], shortcuts, command);
}

} // namespace vemo
