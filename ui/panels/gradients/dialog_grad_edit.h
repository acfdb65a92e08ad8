// The gradient editor: the list of gradients, the stop bar of the current
// one with buttons that add a stop after the selected one and remove it.
// Edits change the shared gradient list in place (they are not undoable).
//
// In gradient-map mode the same dialog is the gradient map's: OK and Cancel
// show, the canvas previews the map after every completed change (a stop
// released, a stop added or removed, another gradient picked) and OK
// applies it to the current layer as one undo record.
#pragma once

#include "brush/gradient.h"
#include "controls/gradient_stop_bar.h"
#include "ui/dialogs/filters/filter_dialog_host.h"
#include "ui/panels/gradients/grad_list_rows.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QListWidget>

#include <functional>
#include <vector>

class QDialogButtonBox;
class QPushButton;
class QStringList;
class QToolButton;

namespace vemo {

class CPaintState;
class WidgetGradProp;

class WidgetGradEdit : public QWidget {
public:
    // The gradient shown: the one being edited, or none.
    using TGradientSource = std::function<CGradient*()>;

    WidgetGradEdit(TGradientSource gradient, CPaintState& paint, QWidget* parent = nullptr);
    CGradEditView& view() { return m_view; }
    QSize sizeHint() const override;

    // Run at a press (the selection may have changed) and at a release (a
    // completed change).
    std::function<void()> pressed;
    std::function<void()> released;
    // Run while a stop is dragged, after each move.
    std::function<void()> moved;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TGradientSource m_gradient;
    CPaintState& m_paint;
    CGradEditView m_view;
};

// The editor's list of gradients, one full-width swatch per row (the name
// is the row's text, not drawn): a press picks a row as the list does; a
// drag of at least a third of a row up or down carries the pressed row's
// swatch under the pointer and shows a line above the row under it, and the
// release there moves the pressed row's gradient before that row
// (moveGradientRow). A release on the pressed row, above the rows or below
// the last moves nothing. A wheel step scrolls one row. The scroll offset is
// kept across hide and show of any gradient list.
class WidgetGradList : public QListWidget {
public:
    // The gradients the rows show and the colours their fore and back stops
    // take; neither is owned.
    WidgetGradList(const std::vector<CGradient>& gradients, const CPaintState& paint,
                   QWidget* parent = nullptr);
    // A completed drag: the pressed row and the row under the release (-1
    // for none).
    std::function<void(int pressed, int dropRow)> moved;
    // A double click anywhere on the list.
    std::function<void()> doubleClicked;
    bool isDragging() const { return m_dragging; }
    QSize sizeHint() const override;
    // The rows for the gradients as they are now; every swatch is drawn
    // afresh.
    void setRows(const QStringList& names);
    void invalidateRows();
    const CGradRowCache& rowCache() const { return m_cache; }
    static int& keptScroll();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int rowHeight() const;
    const QImage& swatch(int row, int width);

    const std::vector<CGradient>& m_gradients;
    const CPaintState& m_paint;
    CGradRowCache m_cache;
    int m_pressedRow = -1;
    int m_pressY = 0;
    QPoint m_pointer;
    int m_dropRow = -1;
    bool m_dragging = false;
};

class DialogGradEdit : public QDialog {
public:
    // list and current are the program's gradient list and its current
    // index; neither is owned.
    DialogGradEdit(std::vector<CGradient>& list, int& current, CPaintState& paint,
                   QWidget* parent = nullptr);

    // The gradient map's dialog: its title, OK and Cancel, previews through
    // the host, the apply on OK.
    void setGradientMapMode(TFilterDialogHost host);
    // The modeless editor's dialog: its title, shape and spread open, no
    // OK and Cancel.
    void setEditMode();
    // The desktop folder and the gradient's file or own name without its
    // extension.
    QString proposedExportPath();
    bool isGradientMapMode() const { return m_mapMode; }

    CGradient* editedGradient();
    // The list rows from the gradients, the current one selected.
    void refreshList();
    void setCurrent(int index);
    void addStop();
    void removeStop();
    // The list's own operations, each on the current gradient: a new black
    // to white gradient before it (which becomes current), a copy before
    // it, its removal after asking (the list keeps one), its export to a
    // kvg file, and kvg files imported before it. Imports and exports
    // report whether the file was read or written.
    void addGradient();
    void duplicateGradient();
    void removeGradient();
    bool exportCurrent(const QString& path);
    int importFiles(const QStringList& paths);

    // Asked before a removal; unset, the question box.
    std::function<bool(const QString& name)> confirmRemove;
    // After any change of the list, of its current gradient or of that
    // gradient's stops, and when the dialog shows: what shows the gradient
    // elsewhere (the gradient bar's button) follows.
    std::function<void()> gradientChanged;
    // The gradient of row `pressed` moved before row dropRow, made current;
    // false when nothing moved.
    bool moveGradient(int pressed, int dropRow);

    WidgetGradList* list() const { return m_list; }
    WidgetGradEdit* stopBar() const { return m_bar; }
    WidgetGradProp* properties() const { return m_prop; }
    QPushButton* addStopButton() const { return m_addStop; }
    QPushButton* removeStopButton() const { return m_removeStop; }
    QDialogButtonBox* buttons() const { return m_buttons; }
    QToolButton* addGradientButton() const { return m_addGradient; }
    QToolButton* duplicateButton() const { return m_duplicate; }
    QToolButton* removeGradientButton() const { return m_removeGradient; }

    void accept() override;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Shared by every gradient dialog for the rest of the run.
    static QPoint& savedPosition(bool** saved);
    // preview: the gradient map previews again (a reorder changes no
    // colour and leaves it alone).
    void afterChange(bool preview = true);
    void previewGradientMap();
    void applyGradientMap();
    void updateButtons();

    std::vector<CGradient>& m_gradients;
    int& m_current;
    CPaintState& m_paint;
    WidgetGradList* m_list = nullptr;
    WidgetGradEdit* m_bar = nullptr;
    WidgetGradProp* m_prop = nullptr;
    QPushButton* m_addStop = nullptr;
    QPushButton* m_removeStop = nullptr;
    QToolButton* m_addGradient = nullptr;
    QToolButton* m_duplicate = nullptr;
    QToolButton* m_removeGradient = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    TFilterDialogHost m_host;
    bool m_mapMode = false;
};

} // namespace vemo
