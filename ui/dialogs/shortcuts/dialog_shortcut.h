// The shortcut settings: the shortcut commands by category with their
// bindings, and the Edit, Clear and Initialize buttons. Every change goes to
// the shortcut store at once; the caller keeps a copy to restore on Cancel
// (editShortcuts below does both).
//
// A command whose binding the reserved combination shadows (a hand-edited
// Shortcut.ini can hold one) is listed under the table with the note that
// its key is taken, so the user sees why it does nothing.
#pragma once

#include "ui/actions/shortcut_store.h"

#include <QtWidgets/QDialog>

#include <initializer_list>
#include <vector>

class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class QTableWidget;

class DialogShortcut : public QDialog {
    Q_OBJECT
public:
    explicit DialogShortcut(vemo::ShortcutManager& shortcuts, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

public:
    // The command-id prefix of each category row, in row order.
    static QStringList categoryPrefixes();
    // The binding as the table shows it: "Ctrl+", "Shift+", "Alt+", the key.
    static QString bindingText(const vemo::ShortcutEntry& entry);

private Q_SLOTS:
    void onCategory(const QModelIndex& index);
    void onTable(const QModelIndex& index);
    void onCellChanged(int row, int column, int previousRow, int previousColumn);
    void onEdit();
    void onClear();
    void onInit();

private:
    std::vector<vemo::ShortcutEntry> categoryEntries() const;
    void fillTable();
    void updateButtons();

    vemo::ShortcutManager& m_shortcuts;
    QListView* m_categories = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_reservedNote = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_init = nullptr;
};

namespace vemo {

// Runs the shortcut settings over shortcuts: true when accepted; on Cancel
// every binding is as it was before.
bool editShortcuts(ShortcutManager& shortcuts, QWidget* parent);

// With the start-up trace on: "dialog NAME", then "widget shortcut PART
// visible=1 WxH+X+Y" (screen coordinates) for each named part, once the
// dialog is on screen, so a scenario can find its buttons.
void traceShortcutDialog(QDialog& dialog, const char* name, std::initializer_list<const char*> parts);

// "Category -> Title" of the command holding a combination; the reserved
// combination is named by the File menu's Close row.
QString shortcutHolderText(const ShortcutEntry& holder, bool reserved);

} // namespace vemo
