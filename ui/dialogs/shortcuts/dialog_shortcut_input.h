// The key capture of the shortcut settings: records one key combination for
// a command, shows which command already holds it, and can take it over.
//
// A capture starts with the first press while no key is held. OK is enabled
// only after a named key whose combination no command holds; a combination
// another command holds is taken over only with Overwrite, which unbinds
// that command; the reserved combination (Ctrl+W) is shown as taken and
// can be neither accepted nor taken over.
#pragma once

#include "ui/actions/shortcut_store.h"

#include <QtWidgets/QDialog>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class WidgetResource;

class DialogShortcutInput : public QDialog {
    Q_OBJECT
public:
    // Changes reach shortcuts only through Overwrite; the caller stores an
    // accepted capture.
    explicit DialogShortcutInput(vemo::ShortcutManager& shortcuts, QWidget* parent = nullptr);

    // The command being edited; its binding is replaced by the capture.
    void setEntry(const vemo::ShortcutEntry& entry) { m_entry = entry; }
    const vemo::ShortcutEntry& entry() const { return m_entry; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Backtab are keys to capture here, not focus moves.
    bool focusNextPrevChild(bool next) override;

private Q_SLOTS:
    void onOverwirte();

private:
    void startCapture();
    void showTaken(const QString& holder, bool canTakeOver);

    vemo::ShortcutManager& m_shortcuts;
    vemo::ShortcutEntry m_entry;
    int pressCount = 0;
    WidgetResource* m_picture = nullptr;
    QLabel* m_keyLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_conflictLabel = nullptr;
    QPushButton* m_overwrite = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
