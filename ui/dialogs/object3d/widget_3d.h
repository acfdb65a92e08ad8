// The viewport of the 3D dialog: it owns the working copies of the scene
// and its camera, forwards mouse gestures to the viewport logic
// (controls/view3d_control.h) and paints its screen image. The dialog's
// edits stay in these copies until it is accepted.
#pragma once

#include "controls/view3d_control.h"
#include "core/rect.h"
#include "objects/camera3d.h"
#include "objects/scene3d.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace vemo {
class CVectorObject;
}

// The wheel's running total starts again (the dialog's show).
void resetWidget3DWheel();

class Widget3D : public QWidget {
    Q_OBJECT
public:
    explicit Widget3D(QWidget* parent = nullptr);

    // Working copies of the object's scene and camera; select mode.
    void loadObject(const vemo::CVectorObject& object);
    // The copies written back into the object; a camera never stays current.
    void storeObject(vemo::CVectorObject& object);
    void refresh();
    void redraw();

    void addBox();
    void addPlane();
    void addCamera();
    void duplicateCurrent();
    void deleteCurrent();
    void groundCurrent();

    // The merged canvas under the object for the merge action; set by the
    // dialog before a refresh that shows it (empty: none).
    std::function<bool(const vemo::TRect& rect, int width, int height, vemo::CImage32& out)>
        sampleCanvas;
    bool mergeOn = false;
    bool cameraOn = false;
    bool moveOn = false;
    bool rotateOn = false;
    // Called after every scene edit and after presses (the panel follows).
    std::function<void()> afterEdit;
    std::function<void()> afterPointer;

    vemo::C3DScene& scene() { return m_scene; }
    vemo::C3DView& view() { return m_view; }
    vemo::C3DViewControl& control() { return m_control; }
    void updateCursor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void afterSceneEdit();

    vemo::C3DScene m_scene;
    vemo::C3DView m_view;
    vemo::C3DViewControl m_control;
    vemo::TRect m_objectRect;
    vemo::CImage32 m_background;
    vemo::CImage32 m_axisIcons[3]; // X, Y, Z badges the view draws on the current object
    bool m_pressed = false;
};
