#include "ui/panels/brushes/widget_brush_bottom.h"

#include "ui/commands/brush_list_commands.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/dialog_brush_folder.h"
#include "ui/panels/brushes/dialog_brush_preset.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/texts/brush_panel_texts.h"
#include "ui/texts/brush_preset_texts.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"

#include <QtGui/QIcon>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace {

bool askQuestion(QWidget* parent, const QString& question)
{
    return vemo::execMessageBox(parent, QMessageBox::Question, question,
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

QAction* iconAction(QToolBar* bar, const char* theme, int tip)
{
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(theme));
    // Without an icon theme the button would be blank: it shows its text.
    QAction* a = bar->addAction(icon, icon.isNull() ? vemo::brushPanelTexts(tip) : QString());
    a->setStatusTip(vemo::brushPanelTexts(tip));
    a->setToolTip(vemo::brushPanelTexts(tip));
    return a;
}

} // namespace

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

WidgetBrushBottom::WidgetBrushBottom(WidgetBrushList* list, QWidget* parent)
    : QToolBar(parent), m_list(list), m_ask(&askQuestion), m_askName(&askBrushGroupName),
      m_askPreset(&askPresetBrush), m_askUnifiedPreset(&askUnifiedPresetBrush)
{
    setIconSize(QSize(16, 16));
    m_addPreset = iconAction(this, "list-add", vemo::kBrushPanelAddPreset);
    m_addGroup = iconAction(this, "folder-new", vemo::kBrushPanelAddGroup);
    m_duplicate = iconAction(this, "edit-copy", vemo::kBrushPanelDuplicate);
    addSeparator();
    m_delete = iconAction(this, "edit-delete", vemo::kBrushPanelDelete);
    m_addUnifiedPreset = new QAction(vemo::brushPanelTexts(vemo::kBrushPanelAddUnifiedPreset), this);
    connect(m_addPreset, &QAction::triggered, this, &WidgetBrushBottom::onAddPreset);
    connect(m_addUnifiedPreset, &QAction::triggered, this, &WidgetBrushBottom::onAddUnifiedPreset);
    connect(m_addGroup, &QAction::triggered, this, &WidgetBrushBottom::onAddGroup);
    connect(m_duplicate, &QAction::triggered, this, &WidgetBrushBottom::onDuplicate);
    connect(m_delete, &QAction::triggered, this, &WidgetBrushBottom::onDelete);
}

void WidgetBrushBottom::setAddMenu(const QList<QAction*>& actions, std::function<void()> beforeShow)
{
    if (!m_addMenu) {
        m_addMenu = new QMenu(this);
        m_addMenu->setObjectName(QStringLiteral("brushAddMenu"));
    }
    m_addMenu->clear();
    for (QAction* action : actions)
        if (action)
            m_addMenu->addAction(action);
    m_addMenu->addSeparator();
    m_addMenu->addAction(m_addPreset);
    disconnect(m_addMenu, &QMenu::aboutToShow, nullptr, nullptr);
    if (beforeShow)
        connect(m_addMenu, &QMenu::aboutToShow, this, std::move(beforeShow));
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(m_addPreset))) {
        button->setMenu(m_addMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void WidgetBrushBottom::onAddPreset()
{
    // The eraser list offers no presets: the button adds an eraser at once.
    if (m_list->mode() == WidgetBrushList::kEraserMode) {
        vemo::CBrushInfo eraser;
        eraser.setEraseKind();
        eraser.name = vemo::brushPresetTexts(vemo::kBrushPresetEraser).toStdWString();
        if (const unsigned flags = vemo::brushAddAfterCurrent(*m_list, eraser))
            Q_EMIT changed(flags);
        return;
    }
    addChosenBrush(m_askPreset);
}

void WidgetBrushBottom::onAddUnifiedPreset()
{
    addChosenBrush(m_askUnifiedPreset);
}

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
    if (!current || m_list->list()->count() <= 1)
        return;
    if (!m_ask(this, vemo::deleteBrushQuestion(QString::fromStdWString(current->name))))
        return;
    if (const unsigned flags = vemo::brushRemoveCurrent(*m_list))
        Q_EMIT changed(flags);
}
