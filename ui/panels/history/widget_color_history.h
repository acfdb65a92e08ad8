// The colour history dock: the foreground colours painted with, newest
// first, in a swatch grid. A press on a swatch makes it the foreground; the
// bar deletes the selected entry or, after asking, clears the history. The
// history lives in ColorHistory.ini of the data folder.
#pragma once

#include "ui/panels/palette/swatch_list_widget.h"

#include <functional>

class QAction;
class QToolBar;
class QToolButton;

namespace vemo {

class CPaintState;

class WidgetColorHistory : public QWidget {
public:
    explicit WidgetColorHistory(CPaintState& paint, QWidget* parent = nullptr);

    TSwatchList& entries() { return m_entries; }
    SwatchListWidget* list() const { return m_list; }
    QAction* deleteAction() const { return m_deleteAction; }
    QAction* clearAction() const { return m_clearAction; }
    // The bar's buttons of the two actions.
    QToolButton* deleteButton() const;
    QToolButton* clearButton() const;

    // The foreground colour at the front (colour_history.h).
    void addColor();
    void onDelete();
    // Asks first (confirm); then empties the history and saves it.
    void onClear();
    void updateControl();
    // From the file (a missing one: empty); false, the history empty, when
    // it could not be read.
    bool load(const QString& path);
    bool save(const QString& path) const;
    QSize sizeHint() const override;

    // Asked before a clear; unset, the question box.
    std::function<bool()> confirmClear;
    // Run after the foreground changed here, and after a clear (to save).
    std::function<void()> colorChanged;
    std::function<void()> cleared;

    bool hidden = true;
    bool closing = true;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CPaintState& m_paint;
    TSwatchList m_entries;
    SwatchListWidget* m_list = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_clearAction = nullptr;
};

} // namespace vemo
