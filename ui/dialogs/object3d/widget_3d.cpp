/*
 * Shows a private copy of a 3D scene and lets the mouse, the wheel and the object commands change
 * it. Input goes to m_control, which is attached to m_view, and that view is set on m_scene; the
 * handlers then repaint and call back to the owner. refresh fits the picture to the widget and
 * renews the canvas background, while redraw keeps both. Commands that alter the scene set the
 * control's changed mark, which the dialog checks before it drops edits.
 */
#include "ui/dialogs/object3d/widget_3d.h"

#include "_manga/canvas_settings.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "formats/qimage_convert.h"
#include "objects/vector_object.h"
#include "ui/app/app_state.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace vemo;

namespace {

// The wheel movement not yet spent on a zoom step. It is one sum for all viewports, and it
// outlives each event so that small steps add up.
int g_widget3DWheel = 0;

int viewPixel(double v) { return int(std::lround(v)); }

// An axis badge at the interface scale. Nearest-pixel scaling keeps the
// corners exactly the key colour the view leaves out; an icon that cannot be
// read stays empty and the view then draws no badge for that axis.
bool loadAxisIcon(const QString& path, CImage32& icon)
{
    QImage image(path);
    if (image.isNull())
        return false;
    const double scale = uiScale();
    if (scale != 1.0 && scale > 0.0) {
        // At a scale of 1.5 a 16 pixel icon becomes 24 pixels; the lower bound keeps a tiny icon
        // from vanishing.
        const int w = std::max(1, int(std::lround(image.width() * scale)));
        const int h = std::max(1, int(std::lround(image.height() * scale)));
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return copyQImageToImage(image.convertToFormat(QImage::Format_ARGB32), icon);
}

} // namespace

Widget3D::Widget3D(QWidget* parent) : QWidget(parent)
{
    m_view.setScene(&m_scene);
    const char* const iconPaths[3] = {":/images/obj3d_x.png", ":/images/obj3d_y.png",
                                      ":/images/obj3d_z.png"};
    // The view gets pointers into m_axisIcons, so the pictures must stay in place as long as the
    // view uses them.
    for (int i = 0; i < 3; ++i)
        m_view.axisIcons[i] =
            loadAxisIcon(QString::fromLatin1(iconPaths[i]), m_axisIcons[i]) ? &m_axisIcons[i]
                                                                            : nullptr;
    m_control.attach(&m_view, uiScale());
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    setContentsMargins(0, 0, 0, 0);
    setMinimumSize(200, 150);
}

void Widget3D::loadObject(const CVectorObject& object)
{
    if (object.scene)
        m_scene.copyFrom(*object.scene);
    else
        m_scene.clear();
    m_view.copyFrom(object.view3D);
    // The control gets the size alone, at least 1 by 1 even for an empty rectangle. The true
    // position stays in m_objectRect, which must be set before refresh samples the canvas there.
    m_control.setViewport(TRect(0, 0, std::max(1, object.rect.width), std::max(1, object.rect.height)));
    m_control.mode = C3DViewControl::kModeSelect;
    m_objectRect = object.rect;
    refresh();
}

void Widget3D::storeObject(CVectorObject& object)
{
    if (!object.scene)
        object.scene = std::make_unique<C3DScene>();
    object.scene->copyFrom(m_scene);
    object.view3D.copyFrom(m_view);
    // The stored view must refer to the object's own scene, not to this widget's, which changes
    // with the next object loaded.
    object.view3D.setScene(object.scene.get());
    // Done on the stored scene only; the selection in the widget's copy stays.
    object.scene->selectFirstIfCamera();
}

void Widget3D::refresh()
{
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    // Dropped first, so that with merging off, no sampler or a failed sampling the old canvas
    // picture doesn't remain.
    m_control.setBackground(nullptr);
    if (mergeOn && m_objectRect.width > 0 && m_objectRect.height > 0 && sampleCanvas) {
        const TCursorHandle cursor = beginWaitCursor();
        // The canvas is sampled at the size the picture will have inside the widget, not at the
        // widget's full size.
        const TRect fitted = m_control.fitViewport(w, h);
        if (sampleCanvas(m_objectRect, fitted.width, fitted.height, m_background))
            m_control.setBackground(&m_background);
        restoreCursor(cursor);
    }
    m_control.resize(nullptr, w, h);
    update();
}

void Widget3D::redraw()
{
    m_control.redraw(nullptr);
    update();
}

void Widget3D::afterSceneEdit()
{
    redraw();
    // Set before the callback, so the owner's refresh already sees the scene as edited.
    m_control.changed = true;
    if (afterEdit)
        afterEdit();
}

void Widget3D::addBox()
{
    if (C3DObject* o = addBoxObject(m_scene, default3DObjectColor)) {
        // The counter moves only when an object was really made, so a failed attempt uses up no
        // number.
        o->name = L"Box" + std::to_wstring(++m_scene.counters.box);
        afterSceneEdit();
    }
}

void Widget3D::addPlane()
{
    if (C3DObject* o = addPlaneObject(m_scene, default3DObjectColor)) {
        o->name = L"Plane" + std::to_wstring(++m_scene.counters.plane);
        afterSceneEdit();
    }
}

void Widget3D::addCamera()
{
    int index = -1;
    if (C3DObject* o = m_scene.addObject(&index)) {
        // The new camera takes over the viewport's present view.
        o->setCamera(m_view);
        o->name = L"Camera" + std::to_wstring(++m_scene.counters.camera);
        // The count already includes the new object, so 1 means it is the first camera, and that
        // one becomes the default.
        if (m_scene.countOfKind(k3DObjectCamera) == 1)
            m_scene.setDefaultCamera(index);
        afterSceneEdit();
    }
}

void Widget3D::duplicateCurrent()
{
    const C3DObject* o = m_scene.currentObject();
    // Turned away before afterSceneEdit, so a refused request doesn't mark the scene as changed.
    if (!o || o->isStage() || m_scene.isFull())
        return;
    if (m_scene.duplicateCurrent())
        afterSceneEdit();
}

void Widget3D::deleteCurrent()
{
    const C3DObject* o = m_scene.currentObject();
    if (!o || o->isStage())
        return;
    m_scene.deleteCurrent();
    afterSceneEdit();
}

// Doesn't go through afterSceneEdit, so afterEdit isn't called; the dialog updates its list
// itself.
void Widget3D::groundCurrent()
{
    C3DObject* o = m_scene.currentObject();
    if (!o || o->isStage())
        return;
    o->placeOnGround(0.0);
    refresh();
    m_control.changed = true;
}

// Later tests win: camera mode overrides the tools. A stage or camera object shows the forbidden
// cursor under move and rotate, while rotating another object keeps the arrow.
void Widget3D::updateCursor()
{
    const C3DObject* o = m_scene.currentObject();
    const bool fixed = o && (o->isStage() || o->kind == k3DObjectCamera);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (moveOn)
        shape = fixed ? Qt::ForbiddenCursor : Qt::SizeAllCursor;
    if (rotateOn && fixed)
        shape = Qt::ForbiddenCursor;
    if (cameraOn)
        shape = m_pressed ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    setCursor(shape);
}

void Widget3D::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_control.paintTo(&painter);
}

void Widget3D::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void Widget3D::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    // Any button other than the right one, the middle one included, acts as the left.
    const int button = event->button() == Qt::RightButton ? C3DViewControl::kRight
                                                          : C3DViewControl::kLeft;
    m_control.press(nullptr, viewPixel(event->localPos().x()), viewPixel(event->localPos().y()), button);
    update();
    if (afterPointer)
        afterPointer();
    updateCursor();
}

void Widget3D::mouseMoveEvent(QMouseEvent* event)
{
    m_control.drag(nullptr, viewPixel(event->localPos().x()), viewPixel(event->localPos().y()));
    update();
    // Mouse tracking sends moves without a button too. They reach the control, but the owner's
    // panels are refreshed only during a press.
    if (afterPointer && m_pressed)
        afterPointer();
    updateCursor();
}

void Widget3D::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
    m_control.endDrag();
    update();
    updateCursor();
}

void Widget3D::wheelEvent(QWheelEvent* event)
{
    if (!cameraOn)
        return;
    // The canvas windows' wheel direction holds here too.
    const CCanvasSettings* settings = AppState::instance()->canvasSettings();
    const int delta = event->angleDelta().y();
    // Steps of 50 add up to 50, 100 and 150; the third passes 120 and zooms once, and the
    // remaining 30 is dropped. A negative sum zooms in, a positive one out, and the inverted
    // setting swaps them.
    g_widget3DWheel += settings && settings->invertZoomDirection ? -delta : delta;
    if (std::abs(g_widget3DWheel) < 120)
        return;
    if (g_widget3DWheel < 0)
        m_control.zoomIn(nullptr);
    else
        m_control.zoomOut(nullptr);
    g_widget3DWheel = 0;
    update();
    if (afterPointer)
        afterPointer();
}

void resetWidget3DWheel() { g_widget3DWheel = 0; }
