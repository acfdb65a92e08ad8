// The 3D editing dialog: orbit, pan and zoom the camera, select, move,
// rotate and ground objects, add boxes, planes and cameras, edit sizes and
// grid divisions, all on copies; nothing reaches the 3D object until the
// caller applies the accepted edit with updateObject.
#pragma once

#include <QtWidgets/QDialog>

#include <functional>

class QAction;
class QLabel;
class Widget3D;
class Widget3DPanel;

namespace vemo {
class CVectorObject;
}

class Dialog3D : public QDialog {
    Q_OBJECT
public:
    // The one dialog, made at the first call (parent: the main window).
    static Dialog3D* instance(QWidget* parent = nullptr);
    explicit Dialog3D(QWidget* parent = nullptr);

    void setObject(const vemo::CVectorObject& object);
    void updateObject(vemo::CVectorObject& object);
    void updateHint();
    QSize sizeHint() const override;

    Widget3D* viewport() const { return m_viewport; }
    Widget3DPanel* panel() const { return m_panel; }
    QLabel* hint() const { return m_hint; }
    QAction* cameraAction() const { return m_camera; }
    QAction* selectAction() const { return m_select; }
    QAction* moveAction() const { return m_move; }
    QAction* rotateAction() const { return m_rotate; }
    QAction* mergeAction() const { return m_merge; }
    QAction* groundAction() const { return m_ground; }
    // Asks before closing with edits; tests replace it (true closes).
    std::function<bool()> confirmClose;

public Q_SLOTS:
    void onActionCamera(bool on);
    void onActionSelect();
    void onActionMove();
    void onActionRotate();
    void onActionMerge();
    void onActionGround();
    void onButtonOk();
    // Asks first when edits would be dropped (Escape, the title bar's close).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setMode(int mode);
    void followFlags();

    Widget3D* m_viewport = nullptr;
    Widget3DPanel* m_panel = nullptr;
    QLabel* m_hint = nullptr;
    QAction* m_camera = nullptr;
    QAction* m_select = nullptr;
    QAction* m_move = nullptr;
    QAction* m_rotate = nullptr;
    QAction* m_merge = nullptr;
    QAction* m_ground = nullptr;
};
