// The main window's periodic work and event hooks: five timers started at
// the first show (the periodic four sleep while nothing happens, see
// ui/app/idle_timers.h), the start-up tick, activation changes, keys and
// the menu refresh before every key press and shortcut.
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/main_window_docks.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/manga_event.h"
#include "core/timer.h"
#include "history/undo_history.h"
#include "ui/app/idle_timers.h"
#include "ui/app/memory_edge.h"
#include "ui/app/program_title.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/commands/tool_commands.h"
#include "ui/mainwindow/window_layout.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/widget_central.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/app/command_guards.h"
#include "ui/mainwindow/transform_strip_link.h"

#include <QtCore/QTimerEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QShowEvent>
#include <QtGui/QTabletEvent>

#include <algorithm>
#include <new>
#include <utility>

namespace {

uint32_t nowMs()
{
    return uint32_t(vemo::elapsedMs());
}

// The layer rested this long before the navigator refreshes its mipmap
// (vector layers render slowly, so they wait longer), and before the layer
// list draws its new thumbnail.
constexpr uint32_t kNaviRestMs = 1000;
constexpr uint32_t kNaviRestVectorMs = 3000;
constexpr uint32_t kThumbnailRestMs = 2000;

// The idle step's next interval from what the step and its repaint took.
uint32_t idleIntervalAfter(uint32_t tookMs)
{
    if (tookMs <= 100)
        return 150;
    if (tookMs <= 200)
        return 500;
    if (tookMs <= 300)
        return 1000;
    return 1500;
}

} // namespace

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_firstShowPending)
        return;
    m_firstShowPending = false;
    // The restored frame was fitted before the window had its borders.
    if (m_refitRestoredFrame)
        vemo::bringInsideScreen(*this);
    m_idleLastRun = 0;
    m_idleInterval = 150;
    startTimers();
    // The periodic ticks sleep while nothing happens and wake on input; the
    // start-up tick runs once and stays out of it.
    IdleTimers::instance().add(
        this,
        [this] {
            if (m_debugTimer != 0)
                return;
            m_debugTimer = startTimer(50, Qt::CoarseTimer);
            m_panelTimer = startTimer(200, Qt::CoarseTimer);
            m_idleTimer = startTimer(100, Qt::CoarseTimer);
            m_scrollTimer = startTimer(80, Qt::CoarseTimer);
        },
        [this] {
            for (int* id : {&m_debugTimer, &m_panelTimer, &m_idleTimer, &m_scrollTimer}) {
                if (*id)
                    killTimer(*id);
                *id = 0;
            }
        });
    startupTrace(QStringLiteral("main window shown"));
}

void MainWindow::startTimers()
{
    m_debugTimer = startTimer(50, Qt::CoarseTimer);
    m_panelTimer = startTimer(200, Qt::CoarseTimer);
    m_idleTimer = startTimer(100, Qt::CoarseTimer);
    m_scrollTimer = startTimer(80, Qt::CoarseTimer);
    m_startupTimer = startTimer(500, Qt::CoarseTimer);
}

void MainWindow::stopTimers()
{
    IdleTimers::instance().remove(this);
    for (int* id : {&m_debugTimer, &m_panelTimer, &m_idleTimer, &m_scrollTimer, &m_startupTimer}) {
        if (*id)
            killTimer(*id);
        *id = 0;
    }
}

bool MainWindow::timerEventsHeld() const
{
    // A long command, save or resize lets events in through its progress
    // reports; no tick may touch the document meanwhile. A held start-up
    // tick comes again, since its timer is killed only when it runs.
    return vemo::isEventLocked(currentCanvasCore()) || (m_central && m_central->isBusy());
}

template <class Handler>
void MainWindow::atMemoryEdge(Handler&& handler)
{
    const vemo::TUpdateFlags flags =
        vemo::runAtMemoryEdge([this] { return currentCanvasCore(); }, this, [&] {
            std::forward<Handler>(handler)();
            return vemo::TUpdateFlags(0);
        });
    try {
        if (flags)
            mangaUpdate(flags);
    } catch (const std::bad_alloc&) {
        // The warning is up; closing it draws everything again.
    }
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    const bool own = id != 0 && (id == m_debugTimer || id == m_panelTimer || id == m_idleTimer ||
                                 id == m_scrollTimer || id == m_startupTimer);
    if (!own) {
        QMainWindow::timerEvent(event);
        return;
    }
    if (timerEventsHeld()) {
        IdleTimers::instance().stayAwake();
        return;
    }
    // A held button may drag at the edge without moving.
    if (const vemo::CCanvasCore* core = currentCanvasCore())
        if (core->isPointerDown())
            IdleTimers::instance().stayAwake();
    atMemoryEdge([&] {
        if (id == m_debugTimer)
            onDebugTimer();
        else if (id == m_panelTimer)
            onPanelTimer();
        else if (id == m_idleTimer)
            onIdleTimer();
        else if (id == m_scrollTimer)
            autoScrollAtEdge();
        else
            onStartupTimer();
    });
}

void MainWindow::onDebugTimer()
{
    WidgetCanvas* canvas = currentCanvas();
    if (!canvas)
        return;
    const vemo::CCanvasCore* core = canvas->core();
    const vemo::CMangaDoc* doc = core->document();
    if (canvas->isReady() && doc && !doc->isBusy() && !vemo::isEventLocked(core))
        canvas->updatePointerInside();
    const vemo::CMangaUndo* history = core->history();
    QString text = QStringLiteral("Touch: %1, MouseDown: %2, UndoIndex: %3")
                       .arg(core->touchPointCount())
                       .arg(core->pressCounter())
                       .arg(history ? history->position() : 0);
    if (core->eventCounter() != 0)
        text += QStringLiteral(", BCC: %1").arg(core->eventCounter());
    if (core->mouseEventCounter() != 0)
        text += QStringLiteral(", IMC: %1").arg(core->mouseEventCounter());
    if (core->isStroking())
        text += QStringLiteral(", [Brushing]");
    if (core->isPointerDown())
        text += QStringLiteral(", [MouseDown]");
    debugStatus(3, text);
}

void MainWindow::onPanelTimer()
{
    WidgetCanvas* canvas = currentCanvas();
    if (static_cast<const void*>(canvas) != m_lastCanvasSeen) {
        IdleTimers::instance().stayAwake();
        m_lastCanvasSeen = canvas;
        refreshPanelsForNewCanvas();
        // A transform left running in a window that lost the focus is put
        // back, so no window keeps an unapplied transform in the background.
        for (WidgetCanvas* c : canvasWindows())
            c->cancelTransform();
        hideTransformStrips();
    }
    if (TransformStripLink* strips = TransformStripLink::of(*this))
        strips->followTransform();
    if (!canvas || !canvas->isReady())
        return;
    vemo::CCanvasCore* core = canvas->core();
    const vemo::CMangaDoc* doc = core->document();
    vemo::CMangaLayer* layer = doc && !doc->isBusy() ? doc->currentLayer() : nullptr;
    if (!layer || core->isPointerDown())
        return;
    const uint32_t rested = nowMs() - uint32_t(layer->changeTime());
    // The navigator and the thumbnail wait for the layer to rest.
    if (rested <= std::max(kNaviRestVectorMs, kThumbnailRestMs) + 200)
        IdleTimers::instance().stayAwake();
    if (rested > (layer->isVector() ? kNaviRestVectorMs : kNaviRestMs))
        refreshNavigatorMipmap();
    // The unsaved mark is not asked: a save right after a stroke clears it
    // before the layer has rested, and the thumbnail would never be drawn.
    if (rested > kThumbnailRestMs && !vemo::isEventLocked(core) && layer->takeChangedFlag())
        repaintLayerThumbnails();
}

void MainWindow::onIdleTimer()
{
    showPendingStatus();
    const uint32_t now = nowMs();
    if (now - m_idleLastRun < m_idleInterval)
        return;
    m_idleLastRun = now;
    WidgetCanvas* canvas = currentCanvas();
    vemo::CCanvasCore* core = canvas ? canvas->core() : nullptr;
    if (!core || !canvas->isReady() || vemo::isEventLocked(core) || vemo::hasPendingPenEvents(core) ||
        core->isPointerDown())
        return;
    const vemo::CMangaDoc* doc = core->document();
    if (!doc || doc->isBusy())
        return;
    if (core->statusInfo() != 0) {
        IdleTimers::instance().stayAwake();
        repaintCurrentCanvas();
        m_idleInterval = idleIntervalAfter(nowMs() - now);
    }
}

void MainWindow::onStartupTimer()
{
    killTimer(m_startupTimer);
    m_startupTimer = 0;
    runStartupStep();
}

bool MainWindow::event(QEvent* event)
{
    bool taken = false;
    switch (event->type()) {
    case QEvent::ActivationChange:
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        atMemoryEdge([&] { taken = ownEvent(event); });
        break;
    default:
        break;
    }
    return taken || QMainWindow::event(event);
}

bool MainWindow::ownEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ActivationChange:
        if (vemo::CCanvasCore* core = currentCanvasCore())
            if (core->controller())
                core->controller()->resetKeys();
        break;
    case QEvent::ShortcutOverride: {
        debugStatus(7, QStringLiteral("QEvent::ShortcutOverride"));
        // An auto-repeated key reaches no shortcut: the override is taken,
        // and the key press that follows is swallowed below.
        if (static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            event->accept();
            return true;
        }
        refreshAllMenus();
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat())
            return true;
        refreshAllMenus();
        debugStatus(7, QStringLiteral("QEvent::KeyPress: %1").arg(key->key()));
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat())
            return true;
        debugStatus(7, QStringLiteral("QEvent::KeyRelease: %1").arg(key->key()));
        break;
    }
    default:
        break;
    }
    return false;
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Tip images may have been changed in their folder while the program
    // was in the background.
    if (isActiveWindow()) {
        if (DialogBrushEdit* editor = DialogBrushEdit::instance())
            editor->reloadTipsIfVisible();
    }
    vemo::CCanvasCore* core = currentCanvasCore();
    if (!core)
        return;
    if (isActiveWindow())
        core->cancelDragOnFocusLoss();
    else
        core->cancelDrag();
}

void MainWindow::tabletProximity(QTabletEvent* event)
{
    // The canvas window writes the debug log's line and clears its flags.
    if (WidgetCanvas* canvas = currentCanvas())
        canvas->tabletProximity(event);
}

void MainWindow::setEraserTail(bool on)
{
    AppState& app = appState();
    if (app.storedSettings().tabletWorkaround)
        return;
    const auto tool = [&app] { return vemo::toolIndexOf(*app.toolState(), *app.canvasSettings()); };
    const int t = tool();
    if (on) {
        if (m_eraserTailActive || t == vemo::kToolEraser || t == vemo::kToolSelectErase)
            return;
        // Refused during a stroke or a long operation: nothing remembered.
        (void)vemo::switchToTool(*this, t == vemo::kToolSelectPen ? vemo::kToolSelectErase : vemo::kToolEraser);
        if (tool() != t) {
            m_eraserTailActive = true;
            m_toolBeforeEraserTail = t;
        }
        debugLog(QStringLiteral("Begin Tail"));
        return;
    }
    if (!m_eraserTailActive)
        return;
    // Refused, the flag stays, and the next lift tries again.
    (void)vemo::switchToTool(*this, m_toolBeforeEraserTail);
    if (tool() != t)
        m_eraserTailActive = false;
    debugLog(QStringLiteral("End Tail"));
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    forwardKeyToCanvas(event, true);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
    forwardKeyToCanvas(event, false);
}
