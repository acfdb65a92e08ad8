// The brush dock's bottom bar: the brush store, add a brush (a menu of the
// ways to add one; with the eraser list an eraser at once), add a group,
// duplicate and delete the current brush. Icons come from the desktop theme
// and the texts are status tips; without a theme icon a button shows its
// text instead.
#pragma once

#include <QtWidgets/QToolBar>

#include <functional>

class QAction;
class QMenu;
class WidgetBrushList;

namespace vemo {
class CBrushInfo;
}

// The group name dialog: the title and field label from the brush group
// texts, the field filled with the proposed name. False when cancelled.
bool askBrushGroupName(QWidget* parent, const QString& proposed, QString* name);
// The preset dialog run modally: on OK the brush on offer goes to brush.
bool askPresetBrush(QWidget* parent, vemo::CBrushInfo* brush);
// The same with the unified preset dialog.
bool askUnifiedPresetBrush(QWidget* parent, vemo::CBrushInfo* brush);

class WidgetBrushBottom : public QToolBar {
    Q_OBJECT
public:
    WidgetBrushBottom(WidgetBrushList* list, QWidget* parent = nullptr);

    // The bar's add button: the add menu, or an eraser with the eraser list.
    QAction* addButtonAction() const { return m_add; }
    // The menu's first entry: a new brush with the record's defaults,
    // shown in the brush editor.
    QAction* addNormalAction() const { return m_addNormal; }
    // The menu's last entry: a built-in brush chosen in the preset dialog
    // (an eraser at once with the eraser list).
    QAction* addPresetAction() const { return m_addPreset; }
    // Created and connected, but shown in no menu or bar.
    QAction* addUnifiedPresetAction() const { return m_addUnifiedPreset; }
    // "Add Unified": a new unified brush, "Unified Brush", after the current
    // entry; like the preset action it sits in no menu.
    QAction* addUnifiedAction() const { return m_addUnified; }
    QAction* addGroupAction() const { return m_addGroup; }
    QAction* duplicateAction() const { return m_duplicate; }
    QAction* deleteAction() const { return m_delete; }

    // The add menu: a plain brush first, then the window's rows for the
    // other ways (a tip file, a tip made from the canvas, a script), then
    // the preset entry; beforeShow brings their enabled states up to date
    // as the menu opens.
    void setAddMenu(const QList<QAction*>& actions, std::function<void()> beforeShow);
    QMenu* addMenu() const { return m_addMenu; }
    // The store button at the bar's start runs the window's store row.
    void setStoreAction(QAction* row);
    QAction* storeAction() const { return m_store; }
    // Add stays on; duplicate needs an entry, delete two (the last stays).
    void updatePanel();
    // How the add menu is run; tests answer it themselves.
    using TRunMenu = void (*)(QMenu* menu);
    void setMenuRunner(TRunMenu run) { m_runMenu = run; }

    // Asking stands between the delete action and the removal; tests and
    // callers without a user answer it themselves.
    using TAsk = bool (*)(QWidget* parent, const QString& question);
    void setDeleteQuestion(TAsk ask) { m_ask = ask; }
    using TAskName = bool (*)(QWidget* parent, const QString& proposed, QString* name);
    void setGroupNameQuestion(TAskName ask) { m_askName = ask; }
    using TAskPreset = bool (*)(QWidget* parent, vemo::CBrushInfo* brush);
    void setPresetQuestion(TAskPreset ask) { m_askPreset = ask; }
    void setUnifiedPresetQuestion(TAskPreset ask) { m_askUnifiedPreset = ask; }

Q_SIGNALS:
    // The update flags of a command that changed the list.
    void changed(unsigned flags);

private:
    bool addedEraserInstead();
    void onAdd();
    void onAddNormal();
    void onAddEraser();
    void onAddPreset();
    void onAddUnifiedPreset();
    void onAddUnified();
    void addChosenBrush(TAskPreset ask);
    void onAddGroup();
    void onDuplicate();
    void onDelete();

    WidgetBrushList* m_list;
    QAction* m_store = nullptr;
    QAction* m_add;
    QAction* m_addNormal;
    QAction* m_addPreset;
    QAction* m_addUnifiedPreset;
    QAction* m_addUnified;
    QAction* m_addGroup;
    QAction* m_duplicate;
    QAction* m_delete;
    QMenu* m_addMenu = nullptr;
    TAsk m_ask;
    TAskName m_askName;
    TAskPreset m_askPreset;
    TAskPreset m_askUnifiedPreset;
    TRunMenu m_runMenu;
};
