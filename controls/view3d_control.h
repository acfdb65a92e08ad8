// The logic of the 3D dialog's viewport: it composes the picture (a
// checkerboard, the canvas under the 3D object when asked, the wireframe
// with its shadows, the frame of the object's picture and three rotation
// dials) and turns mouse gestures into camera orbit, pan and zoom, object
// selection, moves on the ground and up or down, and dial rotations. The
// widget hands it integer positions and paints its screen image; it knows
// no widgets, so it is tested with plain positions.
//
// Held keys are read through isKeyDown (core/key_state.h) at each event:
// Space or the camera mode orbits (left) and pans (right), Space or Alt with
// Ctrl zooms, none of Alt, Ctrl and Space selects.
//
// Threads: the GUI thread.
#pragma once

#include "canvas/image_view.h"
#include "core/rect.h"
#include "image/image32.h"

class QPainter;

namespace vemo {

class C3DObject;
class C3DView;

class C3DViewControl {
public:
    enum TMode : int { kModeSelect = 0, kModeMove = 1, kModeRotate = 2 };
    enum TButton : int { kLeft = 1, kRight = 2 };

    C3DViewControl();

    // Drives view (not owned) at the interface scale; viewport (0, 0, 640,
    // 480), every flag off, mode select, no background.
    void attach(C3DView* view, double uiScale);
    // Frees the three images.
    void destroyImages();

    // The render images take the viewport's aspect fitted into w by h, the
    // screen w by h; then redraw.
    void resize(QPainter* painter, int w, int h);
    // The largest rectangle of the viewport's aspect inside w by h.
    TRect fitViewport(int w, int h) const;
    // Composes the screen; nothing at all without a current object. Paints
    // to painter when one is given.
    void redraw(QPainter* painter);
    void paintTo(QPainter* painter) const;

    void press(QPainter* painter, int x, int y, int button);
    void drag(QPainter* painter, int x, int y);
    void endDrag();
    void zoomIn(QPainter* painter);
    void zoomOut(QPainter* painter);
    // Zoom (Page Up/Down, plus, minus) and, in rotate mode, whole-degree
    // turns on the arrows; key is a virtual key code.
    void keyStep(QPainter* painter, int key);

    // The scene object under screen pixel (x, y), or the stage, or -1.
    int pickAt(int x, int y);

    TRect yawDialRect() const;
    TRect pitchDialRect() const;
    TRect rollDialRect() const;

    bool canRotateObject(const C3DObject* object) const;
    bool canYaw(const C3DObject* object) const;
    bool isOrbitKey() const;
    bool isZoomKey() const;
    static bool isSelectKey();

    // The step tables, by the absolute distance.
    static double distanceStep(double distance);
    static double zoomDragStep(double distance);
    static double panStep(double distance);
    static double moveStep(double distance);

    // The background (the merged canvas under the object), not owned; null
    // for none.
    void setBackground(const CImage32* image) { m_background = image; }
    void setViewport(const TRect& rect) { m_viewport = rect; }
    const TRect& viewport() const { return m_viewport; }

    const CImageView& screen() const { return m_screen; }
    const CImage32& renderImage() const { return m_render; }
    C3DView* view() const { return m_view; }

    bool changed = false;
    bool cameraMode = false;
    int mode = kModeSelect;

private:
    C3DObject* current() const;
    TRect dialRect(int which) const;
    void drawDials(const C3DObject& object);

    C3DView* m_view = nullptr;
    double m_scale = 1.0;
    CImageView m_screen;
    CImage32 m_render;
    CImage32 m_shadow;
    const CImage32* m_background = nullptr;
    TRect m_viewport{0, 0, 640, 480};
    bool m_dragging = false;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_button = kLeft;
    bool m_dialYaw = false;
    bool m_dialPitch = false;
    bool m_dialRoll = false;
};

} // namespace vemo
