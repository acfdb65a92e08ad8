/*
 * Turns the toolbar's clicks into commands on the brush list. A handler first asks what it needs,
 * then calls a command with the list and emits changed with the flags that command returned; where
 * it tests them, zero flags mean no signal. The questions and the menu are run through function
 * members, which the constructor points at the modal dialogs here. In eraser mode the add button
 * skips its menu and adds an eraser directly. The list's rowsChanged signal leads back to
 * updatePanel, which keeps the buttons in step with the number of entries.
 */
#include "ui/panels/brushes/widget_brush_bottom.h"

#include "brush/brush_info.h"
#include "core/ui_utils.h"
#include "ui/panels/brushes/brush_list_commands.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/dialog_brush_folder.h"
#include "ui/panels/brushes/dialog_brush_preset.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/texts/brush_panel_texts.h"
#include "ui/texts/brush_preset_texts.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"
#include "ui/widgets/icon_manager.h"

#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>

namespace {

// Only Ok counts as consent; closing the box in another way is a refusal.
bool askQuestion(QWidget* parent, const QString& question)
{
    return vemo::execMessageBox(parent, QMessageBox::Question, question,
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// A button with the desktop theme's icon, or the program's own drawing
// where the theme has none.
QAction* iconAction(QToolBar* bar, const char* theme, const char* own, int tip)
{
    // The action is made but not placed: the caller adds or inserts it, which lets setStoreAction
    // put its button at the front.
    QAction* a = vemo::UIIconManager::instance().createAction(QLatin1String(own), QString(), bar,
                                                             QLatin1String(theme));
    a->setStatusTip(vemo::brushPanelTexts(tip));
    a->setToolTip(vemo::brushPanelTexts(tip));
    return a;
}

} // namespace

// On Cancel *name keeps its old value. A null name is allowed and leaves just the answer whether
// the dialog was accepted.
bool askBrushGroupName(QWidget* parent, const QString& proposed, QString* name)
{
    DialogBrushFolder dialog(parent);
    dialog.setText(proposed);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (name)
        *name = dialog.text();
    return true;
}

namespace {

// Serves both preset dialogs through their common base. The brush is copied out because the dialog
// is a local of the caller and is gone when that returns; on Cancel *brush is left as it was.
bool askChosenBrush(DialogBrushPreset& dialog, vemo::CBrushInfo* brush)
{
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (brush)
        *brush = dialog.brush();
    return true;
}

} // namespace

bool askPresetBrush(QWidget* parent, vemo::CBrushInfo* brush)
{
    DialogBrushPreset dialog(parent);
    return askChosenBrush(dialog, brush);
}

bool askUnifiedPresetBrush(QWidget* parent, vemo::CBrushInfo* brush)
{
    DialogBrushPreset2 dialog(parent);
    return askChosenBrush(dialog, brush);
}

namespace {

// exec blocks until the menu closes, and a chosen row's handler is run through its own triggered
// signal.
void runMenuAtCursor(QMenu* menu)
{
    menu->exec(QCursor::pos());
}

} // namespace

WidgetBrushBottom::WidgetBrushBottom(WidgetBrushList* list, QWidget* parent)
    : QToolBar(parent), m_list(list), m_ask(&askQuestion), m_askName(&askBrushGroupName),
      m_askPreset(&askPresetBrush), m_askUnifiedPreset(&askUnifiedPresetBrush), m_runMenu(&runMenuAtCursor)
{
    setIconSize(QSize(vemo::scaleUi(20), vemo::scaleUi(20)));
    m_add = iconAction(this, "list-add", ":/images/icon_file", vemo::kBrushPanelAddBrush);
    QToolBar::addAction(m_add);
    m_addGroup = iconAction(this, "folder-new", ":/images/layer_folder", vemo::kBrushPanelAddGroup);
    QToolBar::addAction(m_addGroup);
    m_duplicate = iconAction(this, "edit-copy", ":/images/icon_copy", vemo::kBrushPanelDuplicate);
    QToolBar::addAction(m_duplicate);
    addSeparator();
    m_delete = iconAction(this, "edit-delete", ":/images/icon_trash", vemo::kBrushPanelDelete);
    QToolBar::addAction(m_delete);
    // These rows are children of the toolbar, not of the menu, so that clearing the menu in
    // setAddMenu takes them out without deleting them.
    m_addNormal = new QAction(vemo::brushPanelTexts(vemo::kBrushPanelAddBrush) + QStringLiteral("..."), this);
    m_addPreset = new QAction(vemo::brushPanelTexts(vemo::kBrushPanelAddPreset) + QStringLiteral("..."), this);
    m_addPreset->setStatusTip(vemo::brushPanelTexts(vemo::kBrushPanelAddPreset));
    m_addUnifiedPreset = new QAction(vemo::brushPanelTexts(vemo::kBrushPanelAddUnifiedPreset), this);
    m_addUnified = new QAction(vemo::brushPanelTexts(vemo::kBrushPanelAddUnified), this);
    connect(m_add, &QAction::triggered, this, &WidgetBrushBottom::onAdd);
    connect(m_addNormal, &QAction::triggered, this, &WidgetBrushBottom::onAddNormal);
    connect(m_addPreset, &QAction::triggered, this, &WidgetBrushBottom::onAddPreset);
    connect(m_addUnifiedPreset, &QAction::triggered, this, &WidgetBrushBottom::onAddUnifiedPreset);
    connect(m_addUnified, &QAction::triggered, this, &WidgetBrushBottom::onAddUnified);
    connect(m_addGroup, &QAction::triggered, this, &WidgetBrushBottom::onAddGroup);
    connect(m_duplicate, &QAction::triggered, this, &WidgetBrushBottom::onDuplicate);
    connect(m_delete, &QAction::triggered, this, &WidgetBrushBottom::onDelete);
    // Whatever changed the list, or the other list shown, lays its rows out.
    connect(m_list, &WidgetBrushList::rowsChanged, this, &WidgetBrushBottom::updatePanel);
    // Creates the menu, so onAdd has one to run even if no other rows are ever given. It must come
    // after m_addNormal and m_addPreset are made, since it places both.
    setAddMenu({}, nullptr);
    updatePanel();
}

// Rebuilds the add menu from scratch: the plain brush, the given actions in order with nulls
// skipped, a separator, then the presets. With two actions A and B the rows are plain, A, B,
// separator, preset. The QMenu itself is made once and reused.
void WidgetBrushBottom::setAddMenu(const QList<QAction*>& actions, std::function<void()> beforeShow)
{
    if (!m_addMenu) {
        m_addMenu = new QMenu(this);
        m_addMenu->setObjectName(QStringLiteral("brushAddMenu"));
    }
    m_addMenu->clear();
    m_addMenu->addAction(m_addNormal);
    for (QAction* action : actions)
        if (action)
            m_addMenu->addAction(action);
    m_addMenu->addSeparator();
    m_addMenu->addAction(m_addPreset);
    // Drops the hook of an earlier call; otherwise each call would add one more function to run
    // before the menu shows.
    disconnect(m_addMenu, &QMenu::aboutToShow, nullptr, nullptr);
    if (beforeShow)
        connect(m_addMenu, &QMenu::aboutToShow, this, std::move(beforeShow));
}

// Works once: a null row, or a second call after the button exists, changes nothing.
void WidgetBrushBottom::setStoreAction(QAction* row)
{
    if (!row || m_store)
        return;
    // Taken before the new button goes in. Both inserts go in front of this same action, which
    // gives the order store, separator, add. value(0) yields null on an empty bar, and inserting
    // before null appends.
    QAction* first = actions().value(0);
    m_store = iconAction(this, "system-software-install", ":/images/icon_shop", vemo::kBrushPanelStore);
    insertAction(first, m_store);
    insertSeparator(first);
    // The button passes its click on to row. As row is the receiver, Qt ends the connection when
    // row is destroyed.
    connect(m_store, &QAction::triggered, row, &QAction::trigger);
}

// With no entries only adding is possible, with one it can also be duplicated, and from two on the
// current one can be deleted, so the last entry stays. A null list counts as empty.
void WidgetBrushBottom::updatePanel()
{
    const int entries = m_list->list() ? m_list->list()->count() : 0;
    m_add->setEnabled(true);
    m_duplicate->setEnabled(entries >= 1);
    m_delete->setEnabled(entries >= 2);
}

// True means the click has been dealt with and the caller must not go on to its menu or dialog,
// even if the eraser command returned zero flags.
bool WidgetBrushBottom::addedEraserInstead()
{
    // The eraser list offers no menu and no presets: an eraser at once.
    if (m_list->mode() != WidgetBrushList::kEraserMode)
        return false;
    onAddEraser();
    return true;
}

void WidgetBrushBottom::onAdd()
{
    if (!addedEraserInstead())
        m_runMenu(m_addMenu);
}

void WidgetBrushBottom::onAddNormal()
{
    // A zero result skips both the editor and the signal. The editor is shown the new brush before
    // changed goes out.
    if (const unsigned flags = vemo::brushAddAfterCurrent(*m_list, vemo::CBrushInfo())) {
        m_list->showAddedInEditor();
        Q_EMIT changed(flags);
    }
}

void WidgetBrushBottom::onAddEraser()
{
    vemo::CBrushInfo eraser;
    eraser.setEraseKind();
    eraser.name = vemo::brushPresetTexts(vemo::kBrushPresetEraser).toStdWString();
    if (const unsigned flags = vemo::brushAddAfterCurrent(*m_list, eraser))
        Q_EMIT changed(flags);
}

void WidgetBrushBottom::onAddPreset()
{
    if (!addedEraserInstead())
        addChosenBrush(m_askPreset);
}

void WidgetBrushBottom::onAddUnifiedPreset()
{
    addChosenBrush(m_askUnifiedPreset);
}

void WidgetBrushBottom::onAddUnified()
{
    vemo::CBrushInfo brush;
    brush.setKind(vemo::kBrushKindUnified);
    brush.name = vemo::brushPanelTexts(vemo::kBrushPanelUnifiedBrush).toStdWString();
    if (const unsigned flags = vemo::brushAddAfterCurrent(*m_list, brush))
        Q_EMIT changed(flags);
}

// ask tells only whether the dialog was accepted. Accepting without picking a preset therefore
// still adds the brush on offer, while Cancel leaves the list alone.
void WidgetBrushBottom::addChosenBrush(TAskPreset ask)
{
    vemo::CBrushInfo brush;
    if (!ask(this, &brush))
        return;
    if (const unsigned flags = vemo::brushAddAfterCurrent(*m_list, brush))
        Q_EMIT changed(flags);
}

void WidgetBrushBottom::onAddGroup()
{
    const QString proposed = vemo::generalTexts(vemo::kGeneralTextUntitled);
    QString name;
    // The proposed name just fills the field at the start; the group gets the text as accepted,
    // and Cancel makes no group.
    if (m_askName(this, proposed, &name))
        Q_EMIT changed(vemo::brushAddGroup(*m_list, name));
}

void WidgetBrushBottom::onDuplicate()
{
    if (const unsigned flags = vemo::brushDuplicate(*m_list))
        Q_EMIT changed(flags);
}

void WidgetBrushBottom::onDelete()
{
    const vemo::CBrushInfo* current = m_list->list()->current();
    // Repeats the limit of updatePanel for calls that do not come through the button: one entry is
    // refused, two pass.
    if (!current || m_list->list()->count() <= 1)
        return;
    // The name is read before the question opens. The removal afterwards is given the list and not
    // this pointer.
    if (!m_ask(this, vemo::deleteBrushQuestion(QString::fromStdWString(current->name))))
        return;
    if (const unsigned flags = vemo::brushRemoveCurrent(*m_list))
        Q_EMIT changed(flags);
}
