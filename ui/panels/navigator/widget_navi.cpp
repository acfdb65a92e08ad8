/*
 * Shows an overview of the current canvas and turns mouse, wheel, button and slider input into
 * changes of its view. Each widget asks a callback for the canvas whenever it needs it, so a
 * switched or closed canvas leaves no pointer behind here. View changes go to a sink as
 * update_flag::NAVI, and WidgetNavi wraps that sink so that an overview drag also refreshes
 * sliders and buttons, and a slider move the buttons. Presses, drags, wheel steps, buttons and
 * sliders do nothing while pen events are queued. The sliders both set and follow the view, so a
 * flag stops followed values from being applied back.
 */
#include "ui/panels/navigator/widget_navi.h"
#include "ui/widgets/paint_memory_edge.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/manga_event.h"
#include "canvas/transform_state.h"
#include "render/view_cache.h"
#include "ui/dialogs/logs/debug_log.h"
#include "canvas/view_navigator.h"
#include "core/key_state.h"
#include "core/numeric.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "canvas/view_transform.h"
#include "ui/app/idle_timers.h"
#include "ui/panels/palette/panel_icons.h"
#include "ui/texts/document_dialog_texts.h"
#include "history/update_flags.h"
#include "ui/app/command_guards.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtCore/QTimerEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace vemo {

namespace {

// The least height of the overview, before the interface scale: beside the
// layer and reference docks on a laptop's screen the dock would otherwise
// keep only its tool bar.
constexpr int kMinOverviewHeight = 50;

// Any button other than right and middle counts as left. The result is kept as the drag state,
// where 0 means no drag, so the button codes must differ from 0.
int navigatorButton(Qt::MouseButton b)
{
    if (b == Qt::RightButton)
        return CNavigator::kButtonRight;
    if (b == Qt::MiddleButton)
        return CNavigator::kButtonMiddle;
    return CNavigator::kButtonLeft;
}

// Ctrl and Space held together turn a left drag into a zoom drag.
bool zoomChordHeld()
{
    // Asks for the modifiers held right now instead of those of the last event Qt delivered, so
    // that both halves of the chord describe the same moment.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) && isKeyDown(0x20);
}

} // namespace

WidgetNaviMain::WidgetNaviMain(TCanvasSource canvas, TUpdateSink changed, QWidget* parent)
    : QWidget(parent), m_canvas(std::move(canvas)), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("NaviMain"));
    // Without tracking, Qt sends moves only while a button is down, and the open hand and the
    // status line would not follow a hovering pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize WidgetNaviMain::sizeHint() const { return QSize(scaleUi(260), scaleUi(140)); }

CCanvasView* WidgetNaviMain::view() const
{
    // Calling an empty std::function throws, so the source is tested before each call.
    CCanvasCore* core = m_canvas ? m_canvas() : nullptr;
    return core ? core->view() : nullptr;
}

// Null stands for three cases alike: no canvas, queued pen events, or a canvas without a view.
// Handlers that change the view start here, while drawing uses view() and goes on during pen
// input.
CCanvasView* WidgetNaviMain::idleView() const
{
    CCanvasCore* core = m_canvas ? m_canvas() : nullptr;
    if (!core || hasPendingPenEvents(core))
        return nullptr;
    return core->view();
}

void WidgetNaviMain::redraw(bool force)
{
    // The view may be null here, and the widget's size goes along, which is why a resize needs
    // nothing but this call.
    m_navigator.update(view(), width(), height(), force);
    update();
}

void WidgetNaviMain::refreshMipmap()
{
    // After the drawing went idle: nothing while the document is busy or a
    // transform floats (its pixels are not where they will land), and
    // nothing when the edits left no change to show.
    CCanvasView* v = view();
    const CMangaDoc* doc = v ? v->document() : nullptr;
    if (!doc || doc->isBusy() || (v->transformState() && v->transformState()->isActive()))
        return;
    // A document without a view cache has no change rectangle to ask, so it is redrawn anyway.
    if (const CViewCache* cache = doc->viewCache())
        if (cache->changeRect().isNull())
            return;
    const int64_t started = elapsedMs();
    redraw(false);
    // Only building the overview is timed: update() merely queues the paint, which runs later from
    // the event loop.
    const int64_t spent = elapsedMs() - started;
    if (spent > kSlowOverviewMs)
        debugLog(QStringLiteral("Navi DrawMipmap (Slow): ") + QString::number(spent) + QStringLiteral(" [ms]"));
}

void WidgetNaviMain::viewChanged()
{
    if (m_changed)
        m_changed(update_flag::NAVI);
    update();
}

void WidgetNaviMain::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        m_navigator.paint(view());
        QPainter painter(this);
        m_navigator.overview().drawAt(painter, 0, 0);
    });
}

void WidgetNaviMain::resizeEvent(QResizeEvent*) { redraw(false); }

void WidgetNaviMain::mousePressEvent(QMouseEvent* event)
{
    CCanvasView* v = idleView();
    // A refused press leaves the drag button as it was, normally 0, so the moves that follow count
    // as hovering and not as a drag begun halfway.
    if (!v)
        return;
    m_dragButton = navigatorButton(event->button());
    m_navigator.mousePress(v, event->pos().x(), event->pos().y(), m_dragButton, zoomChordHeld());
    viewChanged();
    setCursor(Qt::ClosedHandCursor);
}

void WidgetNaviMain::mouseMoveEvent(QMouseEvent* event)
{
    // A missing view is told apart from a busy one: without a view the cursor goes back to the
    // arrow, while queued pen events only skip this move and leave the cursor alone.
    if (!view()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    CCanvasView* v = idleView();
    if (!v)
        return;
    if (m_dragButton == 0) {
        setCursor(Qt::OpenHandCursor);
    } else {
        m_navigator.mouseMove(v, event->pos().x(), event->pos().y(), m_dragButton,
                              zoomChordHeld());
        viewChanged();
    }
    // The status line shows the view's zoom and position.
    if (m_statusSink)
        m_statusSink();
}

void WidgetNaviMain::mouseReleaseEvent(QMouseEvent*)
{
    // Cleared before any check, even with pen events queued, or later hover moves would go on
    // dragging. Releasing any button ends the drag, also when another is still held.
    m_dragButton = 0;
    m_navigator.mouseRelease(view());
    // A filter whose preview runs applies again to the part now in view,
    // as after a navigation on the canvas itself.
    CCanvasCore* core = m_canvas ? m_canvas() : nullptr;
    if (core && core->controller() && !hasPendingPenEvents(core))
        core->controller()->runCommandCallback();
    update();
    setCursor(Qt::OpenHandCursor);
}

void WidgetNaviMain::wheelEvent(QWheelEvent* event)
{
    // An event without any movement would have a delta of 0 and fall into the zoom-out branch
    // below.
    if (event->angleDelta().isNull() && event->pixelDelta().isNull())
        return;
    CCanvasView* v = idleView();
    if (!v || !v->navigator())
        return;
    // One event, one step, the way the canvas windows turn: towards the
    // painter zooms in. A touchpad's pixel-only scroll has no angle and
    // zooms out.
    int delta = event->angleDelta().y();
    // With a y angle of -120 the view zooms in; inverted, the delta becomes 120 and it zooms out.
    if (wheelInverted && wheelInverted())
        delta = -delta;
    if (delta < 0)
        v->navigator()->zoomIn();
    else
        v->navigator()->zoomOut();
    v->syncScrollBars();
    viewChanged();
}

WidgetNaviPanel::WidgetNaviPanel(WidgetNaviMain::TCanvasSource canvas, TCommand command, QWidget* parent)
    : QWidget(parent), m_canvas(std::move(canvas))
{
    setObjectName(QStringLiteral("NaviPanel"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(scaleUi(20), scaleUi(20)));
    box->addWidget(bar);
    struct TRow {
        TNaviCommand command;
        const char* icon;
        TPanelIcon fallback;
        int tip;
    };
    // The rows stand in the order of the bar; the last number picks the text for both the status
    // tip and the tool tip.
    const TRow rows[] = {
        {TNaviCommand::ZoomIn, "zoom-in", TPanelIcon::Plus, 0},
        {TNaviCommand::ZoomOut, "zoom-out", TPanelIcon::Minus, 1},
        {TNaviCommand::Fit, "zoom-fit-best", TPanelIcon::Square, 2},
        {TNaviCommand::RotateLeft, "object-rotate-left", TPanelIcon::Left, 3},
        {TNaviCommand::ResetRotation, "view-refresh", TPanelIcon::Ring, 4},
        {TNaviCommand::RotateRight, "object-rotate-right", TPanelIcon::Right, 5},
        {TNaviCommand::Flip, "object-flip-horizontal", TPanelIcon::Flip, 6},
    };
    for (const TRow& r : rows) {
        // Splits the bar into zoom, rotation and flip groups.
        if (r.command == TNaviCommand::RotateLeft || r.command == TNaviCommand::Flip)
            bar->addSeparator();
        QAction* a = bar->addAction(panelIcon(r.icon, r.fallback), QString());
        a->setStatusTip(navigatorTexts(r.tip));
        a->setToolTip(navigatorTexts(r.tip));
        a->setCheckable(r.command == TNaviCommand::Flip);
        // Copied because the lambda outlives the local table that r refers to.
        const TNaviCommand c = r.command;
        QObject::connect(a, &QAction::triggered, this, [this, command, c] {
            CCanvasCore* core = m_canvas ? m_canvas() : nullptr;
            if (!core || hasPendingPenEvents(core) || !command)
                return;
            command(c);
            // Must follow the command: the reset button and the flip mark are read from the
            // transform it has just changed.
            updatePanel();
        });
        // The command's value is the index, so m_actions needs a place for each command, whatever
        // the order of the rows.
        m_actions[int(c)] = a;
    }
    updatePanel();
}

void WidgetNaviPanel::updatePanel()
{
    CCanvasCore* core = m_canvas ? m_canvas() : nullptr;
    const CViewTransform* t = core && core->view() ? core->view()->transform() : nullptr;
    // Goes first, as the reset action is narrowed afterwards to views that are really transformed.
    for (QAction* a : m_actions)
        a->setEnabled(t != nullptr);
    action(TNaviCommand::ResetRotation)->setEnabled(t && t->isTransformed());
    // setChecked() emits toggled but not triggered, so following the view does not run the flip
    // command again.
    action(TNaviCommand::Flip)->setChecked(t && t->isMirrored());
}

WidgetNaviSliders::WidgetNaviSliders(WidgetNaviMain::TCanvasSource canvas, WidgetNaviMain::TUpdateSink changed,
                                     QWidget* parent)
    : QWidget(parent), m_canvas(std::move(canvas)), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("NaviSliders"));
    // Pairs of slider share and zoom factor: position 50 of 100 gives 1.0 (100 %), 65 gives 2.0
    // and 100 gives 8.0. Half of the slider thus serves the zooms below 100 %.
    const double points[][2] = {{0.0, 0.1}, {0.25, 0.5}, {0.5, 1.0}, {0.65, 2.0}, {0.85, 4.0}, {1.0, 8.0}};
    for (const auto& p : points)
        m_map.addPoint(p[0], p[1]);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_zoom = new QSlider(Qt::Horizontal, this);
    m_zoom->setRange(0, 100);
    m_zoomLabel = new QLabel(this);
    m_rotation = new QSlider(Qt::Horizontal, this);
    m_rotation->setRange(-180, 180);
    m_rotationLabel = new QLabel(this);
    for (auto [slider, label] : {std::pair<QSlider*, QLabel*>{m_zoom, m_zoomLabel}, {m_rotation, m_rotationLabel}}) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(2, 0, 2, 0);
        row->addWidget(slider, 1);
        row->addWidget(label);
        box->addLayout(row);
    }
    // Drags, groove clicks, keys and the wheel all reach the view.
    QObject::connect(m_zoom, &QSlider::valueChanged, this, [this](int v) { applyZoom(v); });
    QObject::connect(m_rotation, &QSlider::valueChanged, this, [this](int v) { applyRotation(v); });
    // The signals are already connected, but refresh() raises m_refreshing, so the first values do
    // not reach the view or the sink.
    refresh();
    // The catch-up tick sleeps while nothing happens and wakes on input.
    IdleTimers::instance().add(
        this,
        [this] {
            // The test on m_timer lets waking be called repeatedly without starting a second
            // timer, whose id would be lost.
            if (m_timer == 0)
                m_timer = startTimer(100, Qt::CoarseTimer);
        },
        [this] {
            if (m_timer != 0)
                killTimer(m_timer);
            m_timer = 0;
        });
}

// isHidden() tells whether the bar itself was switched off. isVisible() would also be false while
// the dock is hidden, and setShowRotation() would then turn the zoom bar off by mistake.
bool WidgetNaviSliders::zoomBarShown() const { return !m_zoom->isHidden(); }

bool WidgetNaviSliders::rotationBarShown() const { return !m_rotation->isHidden(); }

void WidgetNaviSliders::showBars(bool zoom, bool rotation)
{
    m_zoom->setVisible(zoom);
    m_zoomLabel->setVisible(zoom);
    m_rotation->setVisible(rotation);
    m_rotationLabel->setVisible(rotation);
    // With both bars off the whole strip hides, so the layout gives its room to the overview.
    setVisible(zoom || rotation);
}

// Applies slider values the view has not taken yet. If the zoom slider goes from 50 to 70 while
// pen events are queued, applyZoom() refuses and m_lastZoom stays 50; a later tick sees the
// difference and applies 70.
void WidgetNaviSliders::catchUp(int64_t nowMs)
{
    // Keeps the tick from going to sleep while a value still waits.
    if (m_zoom->value() != m_lastZoom || m_rotation->value() != m_lastRotation)
        IdleTimers::instance().stayAwake();
    // Counts from the last value that was applied. A refused attempt does not move that time, so
    // it is tried again at the next tick.
    if (nowMs - m_lastApplyMs < 300)
        return;
    if (m_zoom->value() != m_lastZoom)
        (void)applyZoom(m_zoom->value());
    if (m_rotation->value() != m_lastRotation)
        (void)applyRotation(m_rotation->value());
}

void WidgetNaviSliders::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer && m_timer != 0)
        catchUp(m_clock());
    else
        QWidget::timerEvent(event);
}

double WidgetNaviSliders::zoomAt(int position) const { return m_map.valueAt(position, 100.0); }

// The cast drops the fraction, so a position is at or just below the exact zoom.
int WidgetNaviSliders::positionOf(double zoom) const { return int(m_map.positionOf(zoom, 100.0)); }

CCanvasView* WidgetNaviSliders::idleView() const
{
    CCanvasCore* core = m_canvas ? m_canvas() : nullptr;
    return core && !hasPendingPenEvents(core) ? core->view() : nullptr;
}

bool WidgetNaviSliders::applyZoom(int value)
{
    CCanvasView* v = idleView();
    // Returning before m_lastZoom is set is what lets catchUp() find the value later.
    if (m_refreshing || !v || !v->navigator())
        return false;
    const double zoom = zoomAt(value);
    v->navigator()->setZoom(zoom);
    v->updateScrollBars();
    m_zoomLabel->setText(QString::number(int(zoom * 100.0)) + QStringLiteral(" %"));
    m_lastZoom = value;
    m_lastApplyMs = m_clock();
    if (m_changed)
        m_changed(update_flag::NAVI);
    return true;
}

bool WidgetNaviSliders::applyRotation(int value)
{
    CCanvasView* v = idleView();
    if (m_refreshing || !v || !v->navigator() || !v->transform())
        return false;
    // Brings the angle into the range above -pi up to pi, so -180 degrees becomes 180, the same
    // turn.
    double a = value * kPi / 180.0;
    while (a <= -kPi)
        a += 2 * kPi;
    while (a > kPi)
        a -= 2 * kPi;
    // Unless mirrored, the slider runs against the view's own angle: 30 on the slider sets -30
    // degrees. refresh() flips the sign by the same rule, and the two must change together or the
    // slider would jump to the other side.
    v->navigator()->setRotation(v->transform()->isMirrored() ? a : -a, false);
    v->updateScrollBars();
    m_rotationLabel->setText(QStringLiteral("%1 ").arg(value, 4) + rotateAngleTexts(2));
    m_lastRotation = value;
    m_lastApplyMs = m_clock();
    if (m_changed)
        m_changed(update_flag::NAVI);
    return true;
}

void WidgetNaviSliders::refresh()
{
    // setValue() below emits valueChanged, which would write the rounded slider value back to the
    // view. Each way out of this method must clear the flag, or the sliders would stay dead.
    m_refreshing = true;
    CCanvasCore* core = m_canvas ? m_canvas() : nullptr;
    const CViewTransform* t = core && core->view() ? core->view()->transform() : nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{m_zoom, m_zoomLabel, m_rotation, m_rotationLabel})
        w->setEnabled(t != nullptr);
    if (!t) {
        m_zoom->setValue(50);
        m_zoomLabel->setText(QStringLiteral("100 %"));
        m_rotation->setValue(0);
        m_rotationLabel->setText(QStringLiteral("0 ") + rotateAngleTexts(2));
        // Matching last values leave catchUp() nothing to apply once a canvas appears.
        m_lastZoom = 50;
        m_lastRotation = 0;
        m_refreshing = false;
        return;
    }
    m_zoom->setValue(positionOf(t->zoom()));
    // Read back from the slider, which clamps to its range, so that no false difference is left
    // for catchUp().
    m_lastZoom = m_zoom->value();
    // Uses the view's own zoom instead of the slider's, so 1.25 reads 125 % even where no whole
    // position matches it.
    m_zoomLabel->setText(QString::number(int(t->zoom() * 100.0)) + QStringLiteral(" %"));
    // Rounded to whole degrees, then moved by one turn into the slider's range: a view at 190
    // degrees gives -170, shown as 170 when not mirrored.
    int d = int(std::lround(t->rotation() * 180.0 / kPi));
    if (d < -180)
        d += 360;
    if (d > 180)
        d -= 360;
    const int v = t->isMirrored() ? d : -d;
    if (m_rotation->value() != v)
        m_rotation->setValue(v);
    m_lastRotation = v;
    m_rotationLabel->setText(QStringLiteral("%1 ").arg(v, 4) + rotateAngleTexts(2));
    m_refreshing = false;
}

WidgetNavi::WidgetNavi(WidgetNaviMain::TCanvasSource canvas, WidgetNaviMain::TUpdateSink changed,
                       WidgetNaviPanel::TCommand command, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WidgetNavi"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Panel, sliders and overview are created in this order because each later sink uses the
    // widgets made before it. The canvas source is copied twice and moved only into the last.
    m_panel = new WidgetNaviPanel(canvas, std::move(command), this);
    // A turn from the rotation bar may start or end a rotation: the reset
    // action follows.
    m_sliders = new WidgetNaviSliders(
        canvas,
        [this, changed](uint32_t flags) {
            if (changed)
                changed(flags);
            m_panel->updatePanel();
        },
        this);
    // A drag on the overview moves the view: the bars follow it.
    m_main = new WidgetNaviMain(
        std::move(canvas),
        [this, changed](uint32_t flags) {
            if (changed)
                changed(flags);
            // Does not loop back: refresh() blocks the sliders' own handlers while it sets them.
            m_sliders->refresh();
            m_panel->updatePanel();
        },
        this);
    box->addWidget(m_panel, 1);
    box->addWidget(m_sliders, 1);
    // The stretch of 100 against 1 and 1 gives nearly all spare height to the overview.
    box->addWidget(m_main, 100);
    m_main->setMinimumHeight(scaleUi(kMinOverviewHeight));
    // Until the pointer comes over the navigator, the overview has the room.
    m_sliders->showBars(false, false);
}

void WidgetNavi::setShowRotation(bool on)
{
    m_showRotation = on;
    // The zoom bar keeps its present state; only the rotation bar changes at once.
    m_sliders->showBars(m_sliders->zoomBarShown(), on);
}

void WidgetNavi::updateControls()
{
    m_panel->updatePanel();
    m_sliders->refresh();
    m_main->redraw(false);
}

void WidgetNavi::enterEvent(QEvent* event)
{
    // Refreshed before they are shown, so the bars appear with the view's current values.
    m_sliders->refresh();
    m_sliders->showBars(true, true);
    QWidget::enterEvent(event);
}

void WidgetNavi::leaveEvent(QEvent* event)
{
    // With the rotation option on, nothing is hidden here, so the zoom bar stays as well.
    if (!m_showRotation)
        m_sliders->showBars(false, false);
    QWidget::leaveEvent(event);
}

QSize WidgetNavi::sizeHint() const { return QSize(scaleUi(260), scaleUi(160)); }

void WidgetNavi::showEvent(QShowEvent* event)
{
    if (!closing)
        hidden = false;
    QWidget::showEvent(event);
}

void WidgetNavi::hideEvent(QHideEvent* event)
{
    // Hiding during shutdown leaves the flag as it was, so it still tells whether the navigator
    // was shown before closing began.
    if (!closing)
        hidden = true;
    QWidget::hideEvent(event);
}

} // namespace vemo
