// The right-hand side of the 3D dialog: the current object's property rows,
// the list of the scene's objects, the tool bar that adds, duplicates and
// deletes objects, and the Ok button. Everything works on the dialog's
// working copies held by its Widget3D.
#pragma once

#include "controls/panel_list_view3d.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class Widget3D;

// The object name dialog of the list.
class Dialog3DProp : public QDialog {
    Q_OBJECT
public:
    explicit Dialog3DProp(QWidget* parent = nullptr);
    void setName(const QString& name);
    QString name() const;
    QLineEdit* nameEdit() const { return m_name; }
    // The tiny hint leaves the size to the layout, which keeps a window from getting smaller than
    // its contents need; the dialog so opens as small as they allow.
    QSize sizeHint() const override { return QSize(1, 1); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLineEdit* m_name = nullptr;
};

// The scrolling object list. m_list holds the rows and draws them, while this widget feeds it the
// pointer, the scroll value and the Ctrl state and paints the result.
class Widget3DPanelList : public QWidget {
    Q_OBJECT
public:
    explicit Widget3DPanelList(Widget3D* viewport, QWidget* parent = nullptr);
    vemo::C3DPanelListView& list() { return m_list; }
    // Called after a press changed the selection or a visibility.
    std::function<void()> afterPress;
    // Runs the rename dialog; tests replace it.
    std::function<bool(QString& name)> askName;

public Q_SLOTS:
    void onScroll(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateScroll();

    // Not owned. It is used at each press, release and rename, so it must outlive the events sent
    // here.
    Widget3D* m_viewport;
    vemo::C3DPanelListView m_list;
    QScrollBar* m_scroll = nullptr;
};

// The property rows of the current object. The rows for all kinds are created once and then shown
// or hidden by kind. loadCurrent must run after another object becomes current, or the rows go on
// showing the old one.
class Widget3DPanelProp : public QWidget {
    Q_OBJECT
public:
    explicit Widget3DPanelProp(Widget3D* viewport, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    void loadCurrent();
    void setKind(int kind);
    void showRowsFor(int kind);
    // Both division updates expect the sizes to be in the object already and m_updating to be
    // raised, as they may set a spin box.
    void updateDivisionsForBox();
    void updateDivisionsForPlane();
    void updateUpdateButton();
    // Called after a box or plane edit, a new default camera or an updated camera; moving the
    // angle slider does not call it, as that changes only the view.
    std::function<void()> afterEdit;

    // The axis must be 0, 1 or 2 for X, Y or Z; a plane uses 0 and 2.
    QLineEdit* sizeEdit(int axis) const { return m_size[axis]; }
    QSpinBox* divLong() const { return m_divLong; }
    QSpinBox* divShort() const { return m_divShort; }
    QPushButton* updateButton() const { return m_update; }
    QCheckBox* defaultCamera() const { return m_default; }

public Q_SLOTS:
    void onEditControl();
    void onSlider(int value);
    void onCheck();
    void onButton();

private:
    Widget3D* m_viewport;
    // True while code and not the user sets the controls; the edit slots then return at once.
    bool m_updating = false;
    // The kind whose rows are showing, -1 until the first setKind.
    int m_kind = -1;
    QWidget* m_sizeRow[3] = {nullptr, nullptr, nullptr};
    QLineEdit* m_size[3] = {nullptr, nullptr, nullptr};
    // Index 0 is the row of the long divisions, 1 that of the short ones.
    QWidget* m_divRow[2] = {nullptr, nullptr};
    QSpinBox* m_divLong = nullptr;
    QSpinBox* m_divShort = nullptr;
    QWidget* m_angleRow = nullptr;
    QSlider* m_angle = nullptr;
    QLabel* m_angleValue = nullptr;
    QWidget* m_checkRow = nullptr;
    QCheckBox* m_default = nullptr;
    QWidget* m_buttonRow = nullptr;
    QPushButton* m_update = nullptr;
};

// Stacks the property rows, the list, the tool bar and the Ok button, and exposes them so that the
// owner can connect them and set their callbacks.
class Widget3DPanel : public QWidget {
    Q_OBJECT
public:
    explicit Widget3DPanel(Widget3D* viewport, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    void updateActions();

    Widget3DPanelProp* prop() const { return m_prop; }
    Widget3DPanelList* list() const { return m_list; }
    QPushButton* okButton() const { return m_ok; }
    QAction* addBoxAction() const { return m_addBox; }
    QAction* addPlaneAction() const { return m_addPlane; }
    QAction* addCameraAction() const { return m_addCamera; }
    QAction* duplicateAction() const { return m_duplicate; }
    QAction* deleteAction() const { return m_delete; }

private:
    Widget3D* m_viewport;
    Widget3DPanelProp* m_prop = nullptr;
    Widget3DPanelList* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QAction* m_addBox = nullptr;
    QAction* m_addPlane = nullptr;
    QAction* m_addCamera = nullptr;
    QAction* m_duplicate = nullptr;
    QAction* m_delete = nullptr;
};
