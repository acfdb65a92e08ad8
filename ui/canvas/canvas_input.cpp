// The canvas window's input: mouse, wheel, tablet, touch and the keys the
// main window forwards, turned into pen events for the canvas core through
// the window's worker.
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/canvas_pen_edge.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "brush/pen_sample.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/pen_state.h"
#include "canvas/pointer_tool.h"
#include "canvas/stroke_reports.h"
#include "canvas/stroke_tool.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "core/key_state.h"
#include "core/timer.h"
#include "core/wait_cursor.h"
#include "history/undo_history.h"
#include "ui/app/memory_edge.h"
#include "ui/app/program_title.h"
#include "ui/canvas/canvas_tablet.h"
#include "ui/canvas/canvas_window_host.h"
#include "core/numeric.h"
#include "ui/dialogs/logs/debug_log.h"
#include "commands/layer_move.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTabletEvent>
#include <QtGui/QTouchEvent>
#include <QtGui/QWheelEvent>

#include <cmath>
#include <new>
#include <utility>

void vemo::tiltToAzimuthAltitude(double xTiltDegrees, double yTiltDegrees, double& azimuth, double& altitude)
{
    constexpr double kPi = 3.14159265358979323846;
    const double sx = std::sin(xTiltDegrees * kPi / 180.0);
    const double sy = std::sin(yTiltDegrees * kPi / 180.0);
    double a = vemo::safeAtan2(sy, sx) / (2.0 * kPi);
    if (a < 0.0)
        a += 1.0;
    azimuth = a + 0.25;
    if (azimuth >= 1.0)
        azimuth -= 1.0;
    const double squared = sx * sx + sy * sy;
    const double l = std::sqrt(squared);
    if (squared <= 0.0)
        altitude = 1.0;
    else if (l > 1.0)
        altitude = 0.0;
    else
        altitude = std::min(1.0, std::acos(l) / (kPi / 2.0));
}

TTabletAngles tabletAngles(double xTiltDegrees, double yTiltDegrees, bool eraserEnd)
{
    TTabletAngles a;
    vemo::tiltToAzimuthAltitude(xTiltDegrees, yTiltDegrees, a.azimuth, a.altitude);
    if (eraserEnd)
        a.altitude = -a.altitude;
    return a;
}

namespace {

uint32_t pushCounter(const vemo::CCanvasCore& core)
{
    return core.history() ? core.history()->serial() : 0;
}

// For the scenarios: the tool the held keys stand for, when it changed.
void traceKeys(const vemo::CMangaEvent& controller, int modeBefore)
{
    if (startupTraceEnabled() && controller.heldKeyMode != modeBefore)
        startupTrace(QStringLiteral("keys mode %1").arg(controller.heldKeyMode));
}

// For the scenarios: where the view went after input that moved it.
void traceView(const vemo::CCanvasCore& core, uint32_t flags)
{
    constexpr uint32_t kMoved = vemo::update_flag::NAVI | vemo::update_flag::CHILD_SCROLL;
    if (!startupTraceEnabled() || !(flags & kMoved) || !core.view())
        return;
    const vemo::CViewTransform& t = *core.view()->transform();
    startupTrace(QStringLiteral("view zoom %1 rotation %2 scroll %3 %4")
                     .arg(t.zoom(), 0, 'f', 4)
                     .arg(t.rotation() * 180.0 / 3.14159265358979323846, 0, 'f', 2)
                     .arg(t.scrollX(), 0, 'f', 1)
                     .arg(t.scrollY(), 0, 'f', 1));
}

} // namespace

// ---- The three entries every pointer road shares

vemo::TToolModifiers WidgetCanvas::modifiersOf(Qt::KeyboardModifiers held) const
{
    vemo::TToolModifiers m;
    m.shift = (held & Qt::ShiftModifier) != 0;
    m.ctrl = (held & Qt::ControlModifier) != 0;
    m.alt = (held & Qt::AltModifier) != 0;
    // Qt reports no modifier for Space; this window's key events came in
    // the same order as its pointer events.
    m.space = m_spaceHeld;
    return m;
}

vemo::TPenInput WidgetCanvas::penInput(double x, double y, double pressure, int pointerId,
                                       int pointerType, Qt::KeyboardModifiers held) const
{
    vemo::TPenInput pen(x, y, pressure, pointerId, pointerType, modifiersOf(held));
    if (const vemo::CPenState* state = m_services->penState()) {
        pen.altitude = state->altitude;
        pen.azimuth = state->azimuth;
        pen.twist = state->twist;
        pen.inProximity = state->isInProximity();
    }
    pen.timeMs = int32_t(vemo::elapsedMs());
    pen.road = m_contactRoad;
    return pen;
}

void WidgetCanvas::inputPress(const vemo::TPenInput& pen)
{
    if (!isValid() || m_core->ignorePressAt(pen.x, pen.y) || m_rightButton)
        return;
    atPenEdge([&] {
        if (pen.pointerType == vemo::kPointerMouseRight)
            m_rightButton = true;
        const uint32_t flags = penStep(&vemo::LarkCanvasThread::press, pen);
        afterPointerInput(flags, true);
    });
}

void WidgetCanvas::inputMove(const vemo::TPenInput& pen)
{
    if (isValid())
        atPenEdge([&] { moveAtEdge(pen); });
}

void WidgetCanvas::moveAtEdge(const vemo::TPenInput& pen)
{
    const double x = pen.x;
    const double y = pen.y;
    setOutlineCentre(x, y);
    if (m_panelTransition) {
        m_panelTransition = false;
        repaint();
        debugLog(QStringLiteral("Canvas Button transitioned"));
    }
    const uint32_t flags = penStep(&vemo::LarkCanvasThread::move, pen);
    // The snap rulers read the pointer's document position; while queued
    // events are pending the worker owns the controller's state.
    vemo::CSnapState* snap = m_core->controller()->snapState();
    if (snap && !m_worker->hasPendingEvents()) {
        const vemo::TPointD at = m_core->view()->screenToCanvas(x, y);
        snap->pointer = vemo::TPointD(std::trunc(at.x), std::trunc(at.y));
    }
    afterPointerInput(flags, (flags & vemo::update_flag::BRUSHCONTROL) != 0);
    showBrushCursorIfInside(0, false);
}

void WidgetCanvas::inputRelease(const vemo::TPenInput& pen)
{
    if (!isValid())
        return;
    if (pen.pointerType == vemo::kPointerMouseLeft && m_rightButton)
        return;
    atPenEdge([&] { releaseAtEdge(pen); });
}

void WidgetCanvas::releaseAtEdge(const vemo::TPenInput& pen)
{
    const bool rightRelease = pen.pointerType == vemo::kPointerMouseRight;
    if (rightRelease)
        m_rightButton = false;
    const int64_t releaseStart = vemo::elapsedMs();
    const uint32_t flags = penStep(&vemo::LarkCanvasThread::release, pen);
    {
        const vemo::CToolState* tool = m_core->controller()->toolState();
        const vemo::CPaintState* paint = m_services->paintState();
        if (tool && tool->isBrushGroup() && paint && paint->brushShapeMode != vemo::CPaintState::kFreehand
            && m_core->controller()->heldKeysText.empty())
            benchLog(QStringLiteral("Shape Brush: %1 [ms]").arg(vemo::elapsedMs() - releaseStart));
    }
    // Scenarios wait for the stroke's end here, or, while the worker still
    // holds it, for the drain after it ("pen drained").
    if (startupTraceEnabled())
        startupTrace(QStringLiteral("pen up queued=%1").arg(m_worker->hasPendingEvents() ? 1 : 0));
    afterPointerInput(flags, true);
    if (m_host)
        m_host->updateSnapButton();

    const vemo::CToolState* tool = m_core->controller()->toolState();
    if (m_host && tool && pushCounter(*m_core) != m_pushCountAtPress && !tool->isMoveGroup()
        && tool->brushSub != vemo::CToolState::kLiquifyTool && !tool->isSelectGroup())
        m_host->pushColorHistory();
    if (rightRelease) {
        if (vemo::CPenState* pen = m_services->penState())
            pen->setSample(pen->x, pen->y, pen->pressure, 1.0);
        updateCursor();
    }
    m_autosave.noteInput();
}

uint32_t WidgetCanvas::penStep(uint32_t (vemo::LarkCanvasThread::*step)(const vemo::TPenInput&),
                               const vemo::TPenInput& pen)
{
    try {
        return (m_worker.get()->*step)(pen);
    } catch (const std::bad_alloc&) {
        m_penOutOfMemory = true;
    }
    // The stroke is cut off and puts back what it drew, as when the window
    // loses the pointer: a press or move that did not get through left
    // pixels its record does not hold, and a release that did not would
    // leave the pointer down for good, every command refused. The rest of
    // the stroke's events find no stroke.
    try {
        m_core->cancelDrag();
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

void WidgetCanvas::settlePenMemory(const vemo::TMemoryMark& mark)
{
    if (vemo::ranOutSince(mark) || m_worker->takeRanOutOfMemory())
        m_penOutOfMemory = true;
    // A box shown while the pointer is down would take its release; the
    // worker owns the document while it holds queued events.
    if (!m_penOutOfMemory || m_core->isPointerDown() || m_worker->hasPendingEvents())
        return;
    // A settle that meets the shortage again (the screen buffers, the
    // panels' pictures) is tried again at the next event, without a second
    // warning for the same shortage.
    const vemo::TMemoryMark settling = vemo::memoryMark(m_core.get());
    const int warnings = m_penWarned ? -1 : vemo::memoryWarningsShown();
    afterPointerInput(vemo::afterMemoryRanOut(m_core.get(), mark, warnings, this), true);
    m_penOutOfMemory = vemo::ranOutSince(settling);
    m_penWarned = m_penOutOfMemory;
}

void WidgetCanvas::afterPointerInput(uint32_t flags, bool refreshPanels)
{
    traceView(*m_core, flags);
    (void)m_core->paintToWidget(this);
    updateTitle();
    if (m_host)
        m_host->updateStatusText();
    if (refreshPanels)
        refresh(flags);
    updateCursor();
}

// ---- Mouse

bool WidgetCanvas::acceptsMouseInput() const
{
    if (!isValid() || !m_core->isThreadedInput())
        return true;
    const vemo::CCanvasSettings* settings = m_services->canvasSettings();
    const vemo::CMangaEvent& controller = *m_core->controller();
    if (settings->isNonTouchMode() && controller.isPenInProximity()
        && controller.strokeTool()->isStrokeActive())
        return false;
    if (settings->isPenTabletMode())
        return !(m_host && m_host->isPenContact());
    return true;
}

double WidgetCanvas::mousePressure(bool forRelease) const
{
    if (!isValid())
        return 1.0;
    const vemo::CCanvasSettings* settings = m_services->canvasSettings();
    if (settings->isNonTouchMode() && m_core->controller()->isPenInProximity()) {
        if (forRelease)
            return 0.0;
        const vemo::CPenState* pen = m_services->penState();
        return pen ? pen->pressure : 1.0;
    }
    return 1.0;
}

void WidgetCanvas::mousePressEvent(QMouseEvent* event)
{
    if (m_host && m_host->isPointerInputActive()) {
        debugLog(QStringLiteral("mousePress Canceled"));
        return;
    }
    if (isValid())
        m_pushCountAtPress = pushCounter(*m_core);
    if (!acceptsMouseInput())
        return;
    const int type = event->button() == Qt::RightButton ? vemo::kPointerMouseRight
                                                         : vemo::kPointerMouseLeft;
    if (type == vemo::kPointerMouseLeft)
        notePressForText(event->localPos().x(), event->localPos().y());
    // A contact of the mouse, or of the pointer events Qt makes of the pen
    // (the tablet's own samples may have chosen it a moment before).
    if (m_contactRoad == vemo::TPenRoad::kUnset && isValid())
        m_contactRoad = m_worker->roadForContact();
    const int64_t start = vemo::elapsedMs();
    inputPress(penInput(event->localPos().x(), event->localPos().y(), mousePressure(false), -1, type,
                        event->modifiers()));
    debugStatusFps(0, QStringLiteral("mousePress"), uint32_t(vemo::elapsedMs() - start));
    debugLog(QStringLiteral("mousePressEvent"));
}

void WidgetCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (m_host && m_host->isPointerInputActive())
        return;
    if (!acceptsMouseInput())
        return;
    const int64_t start = vemo::elapsedMs();
    inputMove(penInput(event->localPos().x(), event->localPos().y(), mousePressure(false), -1,
                       vemo::kPointerMouseLeft, event->modifiers()));
    debugStatusFps(1, QStringLiteral("mouseMove"), uint32_t(vemo::elapsedMs() - start));
    if (m_host)
        m_host->followTransformAngle();
}

void WidgetCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_host && m_host->isPointerInputActive()) {
        debugLog(QStringLiteral("mouseRelease Canceled"));
        return;
    }
    if (!acceptsMouseInput() && event->button() == Qt::LeftButton)
        return;
    const int type = event->button() == Qt::RightButton ? vemo::kPointerMouseRight
                                                         : vemo::kPointerMouseLeft;
    const int64_t start = vemo::elapsedMs();
    inputRelease(penInput(event->localPos().x(), event->localPos().y(), mousePressure(true), -1, type,
                          event->modifiers()));
    if (!m_tabletContact)
        m_contactRoad = vemo::TPenRoad::kUnset;
    debugStatusFps(2, QStringLiteral("mouseRelease"), uint32_t(vemo::elapsedMs() - start));
    debugLog(QStringLiteral("mouseReleaseEvent"));
    writeStrokeBenchmarks();
    if (type == vemo::kPointerMouseLeft)
        placeTextOnRelease(event->localPos().x(), event->localPos().y());
    if (m_host)
        m_host->followTransformAngle();
}

void WidgetCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!isValid())
        return;
    if (event->button() == Qt::LeftButton && editTextUnder(event->localPos().x(), event->localPos().y()))
        return;
    uint32_t flags = 0;
    if (event->button() == Qt::LeftButton)
        flags |= m_core->doubleClick(modifiersOf(event->modifiers()));
    // The second press of a double click arrives as this event; it goes to
    // the core directly, as the first press of the pair did through the
    // worker's road.
    if (!m_worker->hasPendingEvents())
        flags |= m_core->press(penInput(event->localPos().x(), event->localPos().y(), 1.0, -1,
                                        vemo::kPointerMouseLeft, event->modifiers()));
    (void)m_core->paintToWidget(this);
    refresh(flags);
    debugLog(QStringLiteral("DoubleClickEvent"));
}

void WidgetCanvas::writeStrokeBenchmarks()
{
    // Space held means the view was dragged, not drawn: nothing to report.
    if (!isValid() || m_spaceHeld)
        return;
    const vemo::CToolState* tool = m_core->controller()->toolState();
    if (!tool)
        return;
    if (tool->isBrushGroup()) {
        const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
        benchLog(QString());
        benchLog(QStringLiteral("Brush Bench:"));
        benchLogLines(vemo::canvasDebugReport(*m_core));
        vemo::beginStrokeTiming();
        benchLog(QString());
        benchLog(QStringLiteral("View Bench:"));
        benchLogLines(vemo::strokeTimingReport());
        vemo::resetStrokeTimers();
        vemo::restoreCursor(cursor);
    } else if (tool->isBucket()) {
        benchLog(QString());
        benchLog(QStringLiteral("Bucket Bench:"));
        benchLogLines(vemo::fillTimingReport());
        vemo::endStrokeTimers();
    } else if (tool->isFillLasso()) {
        benchLog(QString());
        benchLog(QStringLiteral("Lasso Bench:"));
        benchLogLines(vemo::selectionTimingReport());
        vemo::endViewTimers();
    }
}

void WidgetCanvas::wheelEvent(QWheelEvent* event)
{
    if (!isValid() || (m_host && m_host->isWheelForbidden()) || m_worker->hasPendingEvents())
        return;
    if (event->angleDelta().isNull() && event->pixelDelta().isNull())
        return;
    int delta = event->angleDelta().y();
    if (settingOn("env/wheel", false))
        delta = -delta;
    const uint32_t flags = m_core->wheelZoom(delta);
    (void)m_core->paintToWidget(this);
    refresh(flags);
    updateTitle();
    if (m_host)
        m_host->updateStatusText();
}

// ---- Tablet

void WidgetCanvas::tabletEvent(QTabletEvent* event)
{
    if (!isValid())
        return;
    const vemo::CCanvasSettings* settings = m_services->canvasSettings();
    if (settings->tabletMode() == 2) {
        event->ignore();
        return;
    }
    const bool ownPositions = settingInt("env/brushCoord", 0) == 0;
    // Strokes drawn from the mouse events Qt makes of the pen count as
    // costly: the direct tablet road keeps out of them.
    if (vemo::CPaintState* paint = m_services->paintState())
        paint->tabletEraser = !ownPositions;
    const bool eraserEnd = event->pointerType() == QTabletEvent::Eraser;
    if (m_host)
        m_host->setEraserTail(eraserEnd);

    const QEvent::Type kind = event->type();
    const double pressure
        = (kind == QEvent::TabletPress || kind == QEvent::TabletRelease) ? 0.0 : event->pressure();
    TTabletAngles angles = tabletAngles(event->xTilt(), event->yTilt(), eraserEnd);
    if (m_rightButton)
        angles.altitude = -1.0;
    if (vemo::CPenState* pen = m_services->penState()) {
        pen->setSample(event->posF().x(), event->posF().y(), pressure, angles.altitude);
        pen->setAzimuth(angles.azimuth);
    }

    const bool sample = kind == QEvent::TabletMove || kind == QEvent::TabletPress
                        || kind == QEvent::TabletRelease;
    if (sample && ownPositions) {
        static int samples = 0;
        debugStatus(6, QStringLiteral("tabletEvent: [%1] %2, %3, %4")
                           .arg(samples++)
                           .arg(event->posF().x(), 0, 'g', 6)
                           .arg(event->posF().y(), 0, 'g', 6)
                           .arg(pressure, 0, 'g', 6));
        vemo::TPenSample s;
        s.x = event->posF().x();
        s.y = event->posF().y();
        s.pressure = pressure;
        s.altitude = angles.altitude;
        s.azimuth = angles.azimuth;
        s.timeMs = int32_t(vemo::elapsedMs());
        if (feedTabletSample(s, modifiersOf(event->modifiers()))) {
            // The samples drove the stroke; the mouse events Qt would make
            // of them would press a second time.
            event->accept();
            return;
        }
    }
    // The mouse events Qt makes of the pen, with the pen state's pressure,
    // press and release the pointer tool (and draw the strokes the direct
    // road leaves).
    event->ignore();
}

vemo::TPenRoad WidgetCanvas::tabletRoad(bool contact)
{
    if (contact)
        m_worker->updateQueueMode();
    const vemo::CMangaEvent& controller = *m_core->controller();
    const bool pending = m_worker->hasPendingEvents();
    // Behind queued events, or with no pen Qt reports near the tablet, the
    // samples go as pen records, queued or at once.
    if (!controller.isPenInProximity() || pending)
        return pending || m_worker->isQueuing() ? vemo::TPenRoad::kQueued : vemo::TPenRoad::kAtOnce;
    if (!m_worker->queueMode())
        return vemo::TPenRoad::kUnset; // the tool takes the mouse events alone
    if (m_worker->isQueuing())
        return vemo::TPenRoad::kQueued;
    // The controller takes the samples itself, at once on this thread,
    // unless the stroke is costly: its pointer events draw it then.
    return controller.takesTabletSamplesAtOnce() ? vemo::TPenRoad::kTablet : vemo::TPenRoad::kUnset;
}

bool WidgetCanvas::feedTabletSample(const vemo::TPenSample& sample,
                                    const vemo::TToolModifiers& modifiers)
{
    vemo::CMangaEvent& controller = *m_core->controller();
    // A contact's road is chosen once, by the sample that begins it; the
    // contact's other samples, and the pointer events Qt makes of them,
    // take the same road to its end.
    vemo::TPenRoad road = m_contactRoad;
    if (road == vemo::TPenRoad::kUnset) {
        const bool begins = sample.pressure > 0.0;
        road = tabletRoad(begins);
        if (begins)
            m_contactRoad = road;
    } else if (!m_tabletContact && road != vemo::TPenRoad::kTablet) {
        return false; // the pointer events carry this contact
    }
    if (road == vemo::TPenRoad::kUnset)
        return false;
    if (road == vemo::TPenRoad::kTablet) {
        vemo::TPenSample direct = sample;
        bool ended = false;
        const uint32_t flags = controller.penSample(direct, modifiers, ended);
        (void)m_core->paintToWidget(this);
        if (flags)
            refresh(flags);
        return false;
    }
    // Whether the worker queues or runs the events at once, they take the
    // same road into the core; only the thread differs.
    dispatchTabletSample(sample, -1, vemo::kPointerPen, modifiers);
    return true;
}

void WidgetCanvas::dispatchTabletSample(const vemo::TPenSample& sample, int pointerId,
                                        int pointerType, const vemo::TToolModifiers& modifiers)
{
    const double p = sample.pressure;
    vemo::TPenInput pen(sample.x, sample.y, p, pointerId, pointerType, modifiers);
    pen.altitude = sample.altitude;
    pen.azimuth = sample.azimuth;
    pen.twist = sample.twist;
    pen.timeMs = sample.timeMs;
    pen.road = m_contactRoad;
    if (const vemo::CPenState* state = m_services->penState())
        pen.inProximity = state->isInProximity();
    if (!m_tabletContact) {
        if (p > 0.0) {
            m_tabletContact = true;
            pen.pressure = 0.0;
            inputPress(pen);
        } else {
            inputMove(pen);
        }
        return;
    }
    if (p == 0.0) {
        m_tabletContact = false;
        inputRelease(pen);
        m_contactRoad = vemo::TPenRoad::kUnset;
    } else {
        inputMove(pen);
    }
}

void WidgetCanvas::tabletProximity(QTabletEvent* event)
{
    const bool eraserEnd = event->pointerType() == QTabletEvent::Eraser;
    vemo::CPaintState* paint = m_services->paintState();
    if (event->type() == QEvent::TabletEnterProximity) {
        if (paint)
            paint->tabletEraser = settingInt("env/brushCoord", 0) == 1;
        if (m_host)
            m_host->setEraserTail(eraserEnd);
        debugLog(QStringLiteral("QEvent::TabletEnterProximity"));
    } else if (event->type() == QEvent::TabletLeaveProximity) {
        m_rightButton = false;
        // A contact whose pointer release never came ends with the pen's
        // leaving.
        if (!m_tabletContact && !(isValid() && m_core->isPointerDown()))
            m_contactRoad = vemo::TPenRoad::kUnset;
        if (m_host)
            m_host->setEraserTail(false);
        debugLog(QStringLiteral("QEvent::TabletLeaveProximity"));
    }
    // A pen near the tablet is Qt's, not a pointer-message pen.
    if (paint)
        paint->pointerPenInput = false;
}

// ---- Touch

bool WidgetCanvas::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touchInput(static_cast<QTouchEvent*>(event));
        event->accept();
        return true;
    case QEvent::ActivationChange:
        // A Space released while another window had the keyboard never
        // comes here.
        m_spaceHeld = false;
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

void WidgetCanvas::touchInput(QTouchEvent* event)
{
    if (!isValid())
        return;
    if (event->type() == QEvent::TouchCancel) {
        m_core->cancelDrag();
        return;
    }
    // Touch is the pointer road's: the "PC + Pen Tablet" mode takes only
    // the tablet's events, and a pen Qt reports near the tablet keeps the
    // fingers off the canvas.
    const vemo::CCanvasSettings* settings = m_services->canvasSettings();
    if (settings && !settings->isPenTabletMode())
        return;
    if (m_core->controller()->isPenInProximity()) {
        debugLogWM(QStringLiteral("WM_POINTER Canceled"));
        return;
    }
    for (const QTouchEvent::TouchPoint& point : event->touchPoints()) {
        const QPointF at = point.pos();
        const double pressure = point.pressure() > 0.0 ? point.pressure() : 1.0;
        // Presses and releases are traced; a move writes nothing, so a
        // finger's samples cost no text.
        switch (point.state()) {
        case Qt::TouchPointPressed: {
            const QPoint screen = point.screenPos().toPoint();
            debugLogWM(QStringLiteral("WM_POINTERDOWN (PT_TOUCH) -> Id: %1 / XY: %2, %3")
                           .arg(point.id())
                           .arg(screen.x())
                           .arg(screen.y()));
            inputPress(penInput(at.x(), at.y(), pressure, point.id(), vemo::kPointerTouch, event->modifiers()));
            break;
        }
        case Qt::TouchPointMoved:
            inputMove(penInput(at.x(), at.y(), pressure, point.id(), vemo::kPointerTouch, event->modifiers()));
            break;
        case Qt::TouchPointReleased:
            debugLogWM(QStringLiteral("WM_POINTERLEAVE (PT_TOUCH) -> Id: %1").arg(point.id()));
            inputRelease(penInput(at.x(), at.y(), 0.0, point.id(), vemo::kPointerTouch, event->modifiers()));
            break;
        default:
            break;
        }
    }
}

// ---- Keys the main window forwards

namespace {

// The one-pixel step of an arrow key; null for other keys.
QPoint arrowStep(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return QPoint(-1, 0);
    case Qt::Key_Right:
        return QPoint(1, 0);
    case Qt::Key_Up:
        return QPoint(0, -1);
    case Qt::Key_Down:
        return QPoint(0, 1);
    default:
        return QPoint();
    }
}

} // namespace

int WidgetCanvas::virtualKeyOf(const QKeyEvent& event)
{
    return vemo::qtKeyToVirtualKey(event.key(),
                                   (event.modifiers() & Qt::KeypadModifier) != 0);
}

bool WidgetCanvas::keysRefused(const QKeyEvent& event) const
{
    if (!isValid() || event.isAutoRepeat())
        return true;
    if (m_worker->hasPendingEvents())
        return true;
    return false;
}

void WidgetCanvas::keyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        m_spaceHeld = true;
    if (keysRefused(*event) || m_core->isStroking())
        return;
    atPenEdge([&] { keyPressAtEdge(event); });
}

void WidgetCanvas::keyPressAtEdge(QKeyEvent* event)
{
    vemo::CMangaEvent& controller = *m_core->controller();
    uint32_t flags = 0;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        commitTransformKey();
        flags |= controller.commitFloating();
        flags |= controller.pointerTool()->finishPolygon();
        relayout();
    } else if (key == Qt::Key_Escape) {
        const vemo::CTransformState* transform = m_core->view()->transformState();
        if (transform && transform->isActive()) {
            cancelTransform();
        } else {
            refresh(controller.cancelFloating() | vemo::update_flag::NAVI_R | vemo::update_flag::CHILD_R);
            m_rightButton = false;
            if (m_host)
                m_host->setEraserTail(false);
            vemo::CPointerTool& pointer = *controller.pointerTool();
            if (pointer.isPointerDown())
                flags |= controller.pointerRelease(
                    pointer.dragState(), vemo::TPenInput(pointer.pointerScreen.x, pointer.pointerScreen.y,
                                                         0.0, controller.heldModifiers()));
            controller.cancelDrag();
        }
    } else if (key == Qt::Key_Semicolon && (event->modifiers() & Qt::ControlModifier)) {
        zoomIn();
        return;
    } else if (const QPoint step = arrowStep(key);
               !step.isNull() && controller.toolState() && controller.toolState()->isMoveGroup()) {
        // The move tool nudges by one pixel, as the move bar's buttons do.
        (void)vemo::nudgeCanvas(*m_core, step.x(), step.y());
        flags |= vemo::update_flag::LAYER | vemo::update_flag::NAVI;
    }
    const int virtualKey = virtualKeyOf(*event);
    const int modeBefore = controller.heldKeyMode;
    if (virtualKey != 0)
        flags |= m_worker->keyPress(virtualKey);
    traceKeys(controller, modeBefore);
    traceView(*m_core, flags);
    (void)m_core->paintToWidget(this);
    refresh(flags);
    updateCursor();
    if (m_host)
        m_host->canvasKeyChanged(true);
    updateTitle();
    if (m_host)
        m_host->updateStatusText();
}

void WidgetCanvas::keyRelease(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        m_spaceHeld = false;
    if (keysRefused(*event))
        return;
    atPenEdge([&] { keyReleaseAtEdge(event); });
}

void WidgetCanvas::keyReleaseAtEdge(QKeyEvent* event)
{
    const int virtualKey = virtualKeyOf(*event);
    const int modeBefore = m_core->controller()->heldKeyMode;
    const uint32_t flags = virtualKey != 0 ? m_worker->keyRelease(virtualKey) : 0;
    traceKeys(*m_core->controller(), modeBefore);
    traceView(*m_core, flags);
    (void)m_core->paintToWidget(this);
    refresh(flags);
    if (m_host)
        m_host->updateSnapButton();
    updateCursor();
    if (m_host)
        m_host->canvasKeyChanged(false);
    updateTitle();
    if (m_host)
        m_host->updateStatusText();
}
