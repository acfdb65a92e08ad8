// The canvas core's pointer entry: press, move, release, double click,
// wheel, touch and the two-finger pinch.

#include "canvas/canvas_core.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/tool_state.h"
#include "canvas/canvas_hooks.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/debug_overlay.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/stroke_tool.h"
#include "canvas/view_navigator.h"
#include "canvas/view_transform.h"
#include "core/numeric.h"
#include "core/wait_cursor.h"

#include <QtCore/QSettings>

#include <cmath>

namespace vemo {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Rotation snap: a pinch that ends this close to upright snaps to 0.
constexpr double kRotateSnap = 3.0 / 360.0 * kTwoPi;
constexpr int kWheelStep = 120;

const char* const kSingleTouchKey = "env/singleTouchPaint";
const char* const kMultiTouchKey = "env/multiTouchRotate";
const char* const kRotateSnapKey = "env/rotateSnap";

double lengthOf(double dx, double dy)
{
    const double sq = dx * dx + dy * dy;
    return sq > 0.0 ? std::sqrt(sq) : 0.0;
}

// The view transform's scroll, zoom and rotation, kept and put back.
struct TSavedTransform {
    explicit TSavedTransform(CViewTransform& t)
        : transform(t), scrollX(t.scrollX()), scrollY(t.scrollY()), zoom(t.zoom()),
          rotation(t.rotation())
    {
    }
    void restore()
    {
        transform.setScroll(scrollX, scrollY);
        transform.setZoom(zoom);
        transform.setRotation(rotation);
    }
    CViewTransform& transform;
    double scrollX, scrollY, zoom, rotation;
};

// The mean of the pinching (first two) pointers' positions, read through
// px and py; (0, 0) when there is no pointer.
void pinchCentre(const std::vector<TCanvasPointer>& pointers, double TCanvasPointer::*px,
                 double TCanvasPointer::*py, double& x, double& y)
{
    x = y = 0.0;
    const size_t n = std::min<size_t>(pointers.size(), 2);
    if (n == 0)
        return;
    for (size_t i = 0; i < n; ++i) {
        x += pointers[i].*px;
        y += pointers[i].*py;
    }
    x /= double(n);
    y /= double(n);
}

} // namespace

// ---- Settings

void loadCanvasTouchSettings(const QSettings& settings, TCanvasTouchOptions& options,
                             CCanvasSettings& canvasSettings)
{
    options.singleTouchPaint = settings.value(kSingleTouchKey, true).toBool();
    options.multiTouchRotate = settings.value(kMultiTouchKey, true).toBool();
    canvasSettings.rotateSnap = settings.value(kRotateSnapKey, true).toBool() ? 1 : 0;
}

void saveCanvasTouchSettings(QSettings& settings, const TCanvasTouchOptions& options,
                             const CCanvasSettings& canvasSettings)
{
    settings.setValue(kSingleTouchKey, options.singleTouchPaint);
    settings.setValue(kMultiTouchKey, options.multiTouchRotate);
    settings.setValue(kRotateSnapKey, canvasSettings.rotateSnap != 0);
}

// ---- The pointer list

TCanvasPointer* CCanvasCore::findPointer(int pointerId)
{
    for (TCanvasPointer& p : m_pointers) {
        if (p.pointerId == pointerId)
            return &p;
    }
    return nullptr;
}

const TCanvasPointer* CCanvasCore::pointerById(int pointerId) const
{
    for (const TCanvasPointer& p : m_pointers) {
        if (p.pointerId == pointerId)
            return &p;
    }
    return nullptr;
}

int CCanvasCore::pointerIndex(int pointerId) const
{
    for (size_t i = 0; i < m_pointers.size(); ++i) {
        if (m_pointers[i].pointerId == pointerId)
            return int(i);
    }
    return -1;
}

bool CCanvasCore::hasPointerType(int pointerType) const
{
    for (const TCanvasPointer& p : m_pointers) {
        if (p.pointerType == pointerType)
            return true;
    }
    return false;
}

const TCanvasPointer* CCanvasCore::firstMousePointer() const
{
    for (const TCanvasPointer& p : m_pointers) {
        if (isMouseType(p.pointerType))
            return &p;
    }
    return nullptr;
}

void CCanvasCore::removePointer(int pointerId)
{
    const int i = pointerIndex(pointerId);
    if (i >= 0)
        m_pointers.erase(m_pointers.begin() + i);
}

int CCanvasCore::buttonForPointer(int pointerId) const
{
    int button = m_appState && m_appState->singleTouchPaint() ? kButtonPrimary : kButtonNone;
    for (const TCanvasPointer& p : m_pointers) {
        if (p.pointerId != pointerId)
            continue;
        switch (p.pointerType) {
        case kPointerPen:
        case kPointerMouseLeft:
            button = kButtonPrimary;
            break;
        case kPointerPenSecondary:
        case kPointerMouseRight:
            button = kButtonSecondary;
            break;
        case kPointerMouseMiddle:
            button = kButtonMiddle;
            break;
        default:
            break;
        }
    }
    return button;
}

// ---- Press, move, release

uint32_t CCanvasCore::press(const TPenInput& pen)
{
    const double x = pen.x;
    const double y = pen.y;
    const double pressure = pen.pressure;
    const int pointerId = pen.pointerId;
    const int pointerType = pen.pointerType;
    if (!m_controller)
        return 0;
    // A liquify of another tool is committed before anything else happens.
    vemo::commitLiquifyIfPending(m_controller);

    const uint32_t t = now();
    if (isMouseType(pointerType) &&
        (t - m_lastTouchReleaseMs < m_mouseGuardMs || t - m_lastPenReleaseMs < m_mouseGuardMs))
        return 0;

    TCanvasPointer* known = findPointer(pointerId);
    if (known) {
        known->x = x;
        known->y = y;
        known->pressure = pressure;
        known->timeMs = t;
    }
    if (!m_pointers.empty()) {
        if (hasPointerType(kPointerPen))
            return 0; // nothing else presses while a pen is down
        if (hasPointerType(kPointerTouch)) {
            if (isMouseType(pointerType)) {
                ++m_mousePressesIgnored;
                return 0;
            }
            if (isPenType(pointerType))
                return 0;
        }
    }
    if (isTouchType(pointerType)) {
        if (isStroking())
            ++m_touchPressesDuringStroke;
        m_controller->cancelDrag();
    }
    if (!known) {
        if (!m_pointers.empty())
            m_controller->pointerTool()->bucketSuppressed = true;
        TCanvasPointer p;
        p.x = p.startX = x;
        p.y = p.startY = y;
        p.pressure = p.startPressure = pressure;
        p.timeMs = t;
        p.pointerId = pointerId;
        p.pointerType = pointerType;
        m_pointers.push_back(p);
    }

    const size_t n = m_pointers.size();
    if (n == 1) {
        const int button = buttonForPointer(pointerId);
        if (button == 0)
            return 0;
        const uint32_t r = m_controller->pointerPress(button, pen);
        ++m_pressBalance;
        return r;
    }
    if (n == 2) {
        // The gesture starts here.
        for (TCanvasPointer& p : m_pointers) {
            p.startX = p.x;
            p.startY = p.y;
            p.startPressure = p.pressure;
        }
    }
    computePinchFactors(m_pinchScale, m_pinchRotation);
    m_pinchActive = true;
    return 0;
}

uint32_t CCanvasCore::move(const TPenInput& pen)
{
    const double x = pen.x;
    const double y = pen.y;
    const int pointerId = pen.pointerId;
    const TToolModifiers& modifiers = pen.modifiers;
    if (!m_controller)
        return 0;
    if (m_pointers.empty())
        return m_controller->pointerMove(x, y, false, modifiers); // hovering
    const int index = pointerIndex(pointerId);
    if (index < 0)
        return m_controller->pointerMove(x, y, false, modifiers);
    uint32_t r = index == 0 ? m_controller->pointerMove(x, y, true, modifiers) : 0;
    TCanvasPointer& p = m_pointers[size_t(index)];
    p.x = x;
    p.y = y;
    p.pressure = pen.pressure;
    p.timeMs = now();
    if (m_pointers.size() >= 2) {
        computePinchFactors(m_pinchScale, m_pinchRotation);
        // The view is redrawn once per pass over the fingers.
        const CCanvasSettings* settings = m_controller->canvasSettings();
        if (size_t(index) == m_pointers.size() - 1 && settings && settings->liveNavigation)
            applyPinchLive();
    } else {
        r |= m_controller->pointerDrag(buttonForPointer(pointerId), pen);
    }
    m_controller->previewPendingCommand();
    return r;
}

uint32_t CCanvasCore::release(const TPenInput& pen)
{
    const int pointerId = pen.pointerId;
    if (!m_controller)
        return 0;
    const TCanvasPointer* p = pointerById(pointerId);
    if (!p)
        return 0;
    // The record's type, not the event's, says what was released.
    if (isTouchType(p->pointerType))
        m_lastTouchReleaseMs = now();
    else if (isPenType(p->pointerType))
        m_lastPenReleaseMs = now();

    uint32_t r = 0;
    if (m_pointers.size() == 1) {
        m_controller->pointerTool()->bucketSuppressed = false;
        const int button = buttonForPointer(pointerId);
        if (button != 0) {
            r = m_controller->pointerRelease(button, pen);
            --m_pressBalance;
        }
    }
    if (m_pinchActive && m_pointers.size() <= 2) {
        double zoom, rotation, cx, cy, sx, sy;
        pinchTarget(zoom, rotation, cx, cy, sx, sy);
        applyViewTransform(zoom, rotation, cx, cy, sx, sy);
        m_view->updateView();
        m_pinchActive = false;
        resetPinch();
    }
    m_controller->runCommandCallback();
    removePointer(pointerId);
    // What a debug view marked for the drag goes with it.
    clearDebugOverlay();
    return r;
}

uint32_t CCanvasCore::doubleClick(const TToolModifiers& modifiers)
{
    return m_controller && !workerBusy() ? m_controller->doubleClick(modifiers) : 0;
}

bool CCanvasCore::ignorePressAt(double x, double y)
{
    return m_controller && !workerBusy() && m_controller->pointerTool()->clickOverlayPanel(x, y);
}

// ---- Pinch

void CCanvasCore::pinchReferenceCentre(double& x, double& y) const
{
    pinchCentre(m_pointers, &TCanvasPointer::startX, &TCanvasPointer::startY, x, y);
}

void CCanvasCore::pinchCurrentCentre(double& x, double& y) const
{
    pinchCentre(m_pointers, &TCanvasPointer::x, &TCanvasPointer::y, x, y);
}

void CCanvasCore::computePinchFactors(double& scale, double& rotation) const
{
    scale = 1.0;
    rotation = 0.0;
    if (m_pointers.size() < 2)
        return;
    const TCanvasPointer& a = m_pointers[0];
    const TCanvasPointer& b = m_pointers[1];
    const double startLength = lengthOf(a.startX - b.startX, a.startY - b.startY);
    const double length = lengthOf(a.x - b.x, a.y - b.y);
    if (m_appState && m_appState->multiTouchRotate()) {
        rotation = safeAtan2(a.startY - b.startY, a.startX - b.startX) -
                   safeAtan2(a.y - b.y, a.x - b.x);
        if (m_view && m_view->transform()->isMirrored())
            rotation = -rotation;
    }
    if (startLength > 0.0 && length > 0.0)
        scale = length / startLength;
}

void CCanvasCore::pinchTarget(double& zoom, double& rotation, double& canvasX, double& canvasY,
                              double& screenX, double& screenY) const
{
    const CViewTransform& t = *m_view->transform();
    zoom = t.zoom() * m_pinchScale;
    rotation = t.rotation() + m_pinchRotation;
    normalizeAngle(rotation);
    double rx, ry;
    pinchReferenceCentre(rx, ry);
    m_view->screenToCanvas(rx, ry, canvasX, canvasY);
    pinchCurrentCentre(screenX, screenY);
}

void CCanvasCore::applyViewTransform(double zoom, double rotation, double canvasX, double canvasY,
                                     double screenX, double screenY)
{
    if (!m_view)
        return;
    CViewTransform& t = *m_view->transform();
    t.setZoom(zoom);
    t.setRotation(rotation);
    m_view->zoomAt(canvasX, canvasY, double(int(screenX)), double(int(screenY)));
}

void CCanvasCore::applyPinchLive()
{
    if (!m_view)
        return;
    CViewTransform& t = *m_view->transform();
    TSavedTransform saved(t);
    double rx, ry, cx, cy, sx, sy;
    pinchReferenceCentre(rx, ry);
    m_view->screenToCanvas(rx, ry, cx, cy);
    pinchCurrentCentre(sx, sy);
    t.setZoom(saved.zoom * m_pinchScale);
    // Not normalised: the release does that.
    t.setRotation(saved.rotation + m_pinchRotation);
    m_view->zoomAt(cx, cy, double(int(sx)), double(int(sy)));
    m_view->updateView();
    saved.restore();
}

void CCanvasCore::resetPinch()
{
    m_pinchScale = 1.0;
    m_pinchRotation = 0.0;
}

void CCanvasCore::normalizeAngle(double& a) const
{
    if (a < 0.0)
        a += (std::trunc(-a / kTwoPi) + 1.0) * kTwoPi;
    if (a > kTwoPi)
        a -= (std::trunc((a - kTwoPi) / kTwoPi) + 1.0) * kTwoPi;
    const CCanvasSettings* settings = m_controller ? m_controller->canvasSettings() : nullptr;
    if (settings && settings->rotateSnap && (a < kRotateSnap || a > kTwoPi - kRotateSnap))
        a = 0.0;
}

void CCanvasCore::canvasToScreenPinched(double x, double y, double& sx, double& sy)
{
    if (!m_pinchActive) {
        m_view->canvasToScreen(x, y, sx, sy);
        return;
    }
    CViewTransform& t = *m_view->transform();
    TSavedTransform saved(t);
    double zoom, rotation, cx, cy, px, py;
    pinchTarget(zoom, rotation, cx, cy, px, py);
    applyViewTransform(zoom, rotation, cx, cy, px, py);
    m_view->canvasToScreen(x, y, sx, sy);
    saved.restore();
}

void CCanvasCore::screenToCanvasPinched(double sx, double sy, double& x, double& y)
{
    if (!m_pinchActive) {
        m_view->screenToCanvas(sx, sy, x, y);
        return;
    }
    CViewTransform& t = *m_view->transform();
    TSavedTransform saved(t);
    double zoom, rotation, cx, cy, px, py;
    pinchTarget(zoom, rotation, cx, cy, px, py);
    applyViewTransform(zoom, rotation, cx, cy, px, py);
    m_view->screenToCanvas(sx, sy, x, y);
    saved.restore();
}

// ---- Wheel

uint32_t CCanvasCore::zoomStepAt(double x, double y, bool zoomIn)
{
    // The wait cursor does nothing off the GUI thread.
    const TCursorHandle cursor = beginWaitCursor();
    const uint32_t flags = zoomIn ? m_controller->zoomInAt(int(x), int(y))
                                  : m_controller->zoomOutAt(int(x), int(y));
    restoreCursor(cursor);
    return flags;
}

uint32_t CCanvasCore::wheelSteps(int delta, double x, double y)
{
    if (!m_controller || workerBusy())
        return 0;
    m_wheelAccumulator += delta;
    uint32_t r = 0;
    if (m_wheelAccumulator <= -kWheelStep)
        r = zoomStepAt(x, y, true);
    if (m_wheelAccumulator >= kWheelStep)
        r |= zoomStepAt(x, y, false);
    m_controller->runCommandCallback();
    // One crossing gives one step; the excess is dropped.
    if (std::abs(m_wheelAccumulator) >= kWheelStep)
        m_wheelAccumulator = 0;
    return r;
}

uint32_t CCanvasCore::wheelZoom(int delta)
{
    if (!m_controller)
        return 0;
    const TPointD& p = m_controller->pointerTool()->pointerScreen;
    return wheelSteps(delta, p.x, p.y);
}

uint32_t CCanvasCore::wheelZoomAt(double x, double y, int delta)
{
    return wheelSteps(delta, x, y);
}

uint32_t CCanvasCore::wheelZoomAtCentre(int delta)
{
    if (!m_view)
        return 0;
    return wheelSteps(delta, double(m_view->width() / 2), double(m_view->height() / 2));
}

} // namespace vemo
