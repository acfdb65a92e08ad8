// The canvas window: construction, layout, repaint, brush outline, cursors
// and timers. Input is canvas_input.cpp, the commands
// canvas_view_commands.cpp, opening and saving widget_canvas_io.cpp.
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/canvas_pen_edge.h"
#include "ui/app/memory_edge.h"
#include "ui/canvas/canvas_pen_windows.h"
#include "ui/canvas/canvas_place_trace.h"

#include "commands/document_from_plain.h"
#include "commands/document_image_files.h"
#include "commands/rasterize_document.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_preview_cache.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "canvas/canvas_view.h"
#include "canvas/debug_overlay.h"
#include "canvas/document_slot.h"
#include "canvas/manga_event.h"
#include "canvas/material_edit_tool.h"
#include "canvas/pen_stroke_tool.h"
#include "canvas/pointer_tool.h"
#include "canvas/stroke_tool.h"
#include "canvas/transform_state.h"
#include "canvas/vector_edit_tool.h"
#include "canvas/view_navigator.h"
#include "canvas/view_transform.h"
#include "commands/tool_commits.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "history/update_flags.h"
#include "ui/app/app_state.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/app/display_profile.h"
#include "ui/app/idle_timers.h"
#include "ui/app/settings_io.h"
#include "ui/app/program_title.h"
#include "ui/canvas/canvas_cursors.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/curve_icons.h"
#include "ui/dialogs/material_prop/dialog_material_prop.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QScrollBar>

#include <cmath>

namespace {

// A window scroll bar as the view drives it.
class CWidgetScrollBar final : public vemo::CViewScrollBar {
public:
    explicit CWidgetScrollBar(QScrollBar* bar) : m_bar(bar) {}
    int maximum() const override { return m_bar->maximum(); }
    int value() const override { return m_bar->value(); }
    void setRange(int minimum, int maximum) override { m_bar->setRange(minimum, maximum); }
    void setPageStep(int step) override { m_bar->setPageStep(step); }
    void setValue(int value) override
    {
        // The bar's own signal must not feed back into the view.
        const QSignalBlocker block(m_bar);
        m_bar->setValue(value);
    }

private:
    QScrollBar* m_bar;
};

// Every canvas window alive, so a window can tell whether it is the last
// view of its document.
QList<WidgetCanvas*>& openWindows()
{
    static QList<WidgetCanvas*> windows;
    return windows;
}

// The share panels' icon side before the interface scale.
constexpr int kShareIconSide = 32;

} // namespace

WidgetCanvas::WidgetCanvas(QWidget* parent, vemo::CDocumentSlot* slot,
                           vemo::CCanvasAppServices* services)
    : QWidget(parent), m_services(services ? services : AppState::instance())
{
    const int side = vemo::scaleUi(kShareIconSide);
    m_shareIconSize = QSize(side, side);
    m_pixivIconSize = QSize(side, side);

    if (slot) {
        m_core = std::make_unique<vemo::CCanvasCore>(m_services, slot);
    } else {
        m_core = std::make_unique<vemo::CCanvasCore>(m_services);
        if (m_core->slot())
            m_core->slot()->createdTime = freeAutosaveId(int32_t(QDateTime::currentSecsSinceEpoch()));
    }
    // The tools of this canvas commit through the engine's edit commands.
    vemo::connectToolCommits(m_core->controller(), &AppState::instance()->bucketChoice(),
                             [] { return AppState::instance()->customGradient(); });

    // The two share panels, hidden until their actions are made; the
    // settings decide from then on.
    if (m_core->view()) {
        setCurveIcons(*m_core->view()->overlayPainter());
        setMaterialIcons(*m_core->view()->overlayPainter());
        for (int i = 0; i < 2; ++i) {
            auto panel = std::make_unique<vemo::TViewPanel>();
            panel->visible = false;
            m_core->view()->addPanel(std::move(panel));
        }
    }

    createShareActions();

    m_worker = std::make_unique<vemo::LarkCanvasThread>();
    m_worker->setCanvas(m_core.get());
    openWindows().append(this);

    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    loadCursors();

    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_vBar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::actionTriggered, this, &WidgetCanvas::onScrollBar);
        connect(bar, &QScrollBar::sliderReleased, this, &WidgetCanvas::onScrollBarReleased);
    }
    m_hScroll = std::make_unique<CWidgetScrollBar>(m_hBar);
    m_vScroll = std::make_unique<CWidgetScrollBar>(m_vBar);

    if (slot)
        setupDocumentView();

    m_fastTimer = new QTimer(this);
    m_fastTimer->setTimerType(Qt::PreciseTimer);
    m_fastTimer->setInterval(20);
    connect(m_fastTimer, &QTimer::timeout, this, &WidgetCanvas::timerBrush);
    // Both ticks sleep while nothing happens and wake on input.
    IdleTimers::instance().add(
        this,
        [this] {
            if (m_slowTimerId == 0)
                m_slowTimerId = startTimer(100, Qt::CoarseTimer);
            if (!m_fastTimer->isActive())
                m_fastTimer->start();
        },
        [this] {
            if (m_slowTimerId != 0)
                killTimer(m_slowTimerId);
            m_slowTimerId = 0;
            m_fastTimer->stop();
        });
}

WidgetCanvas::~WidgetCanvas()
{
    IdleTimers::instance().remove(this);
    if (m_host && m_core && m_core->slot()) {
        // Another view keeps the document (and its autosave) alive.
        if (viewsOfSlot(m_core->slot()) == 1)
            m_host->dropCanvasAutosave(this);
    }
    openWindows().removeAll(this);
    if (m_core && m_core->view())
        m_core->view()->setScrollBars(nullptr, nullptr);
    // The worker goes first: it may still hold the core.
    m_worker.reset();
    m_core.reset();
}

bool WidgetCanvas::recordsTimeLapse(const vemo::CCanvasCore* core)
{
    for (const WidgetCanvas* w : openWindows())
        if (w->core() == core && w->isRecordingTimeLapse())
            return true;
    return false;
}

int WidgetCanvas::viewsOfSlot(const vemo::CDocumentSlot* slot)
{
    int n = 0;
    for (const WidgetCanvas* w : openWindows())
        n += slot && w->slot() == slot ? 1 : 0;
    return n;
}

int32_t WidgetCanvas::freeAutosaveId(int32_t seconds)
{
    // Documents made in the same second would share their autosave files and
    // overwrite each other's recovery copy.
    int32_t id = seconds;
    bool taken = true;
    while (taken) {
        taken = false;
        for (const WidgetCanvas* w : openWindows())
            if (w->slot() && w->slot()->createdTime == id) {
                taken = true;
                ++id;
                break;
            }
    }
    return id;
}

vemo::CMangaDoc* WidgetCanvas::document() const { return m_core ? m_core->document() : nullptr; }
vemo::CDocumentSlot* WidgetCanvas::slot() const { return m_core ? m_core->slot() : nullptr; }
bool WidgetCanvas::isValid() const { return m_core && m_core->isValid(); }

QSettings* WidgetCanvas::settings() const { return m_host ? m_host->settings() : nullptr; }

bool WidgetCanvas::settingOn(const char* key, bool fallback) const
{
    const QSettings* s = settings();
    return s ? s->value(QLatin1String(key), fallback).toBool() : fallback;
}

int WidgetCanvas::settingInt(const char* key, int fallback) const
{
    const QSettings* s = settings();
    return s ? s->value(QLatin1String(key), fallback).toInt() : fallback;
}

// ---- Initialisers

bool WidgetCanvas::initNew(int width, int height, int dpi, int layerKind)
{
    if (!isValid() || !m_core->initDocument(width, height, layerKind, dpi))
        return false;
    setupDocumentView();
    return true;
}

bool WidgetCanvas::initFromImage32(const vemo::CImage32& image)
{
    if (!isValid() || !vemo::initDocumentFromImage32(*m_core, image))
        return false;
    setupDocumentView();
    return true;
}

bool WidgetCanvas::initFromRasterized(const vemo::TRasterizeOptions& result)
{
    if (!isValid() || !vemo::initDocumentFromRasterized(*m_core, result))
        return false;
    setupDocumentView();
    return true;
}

void WidgetCanvas::setupDocumentView()
{
    if (!isValid())
        return;
    m_core->view()->setScrollBars(m_hScroll.get(), m_vScroll.get());
    if (!m_penWindows)
        m_penWindows = std::make_unique<CanvasPenWindows>(this);
    m_core->controller()->canvasWindow = m_penWindows->canvasId();
    m_core->controller()->setPenWindowHook(m_penWindows.get());
    // The material bar's properties button: the dialog opens once the press
    // that asked for it has returned. The click is put to rest first, its
    // release going to the dialog (a release of no press then does nothing).
    m_core->controller()->materialPropertyCallback = [this] {
        QTimer::singleShot(0, this, [this] { openMaterialProperties(); });
    };
    applyDisplayProfile();
}

uint32_t WidgetCanvas::openMaterialProperties()
{
    if (!isValid())
        return 0;
    m_core->cancelDrag();
    const uint32_t flags = execMaterialPropDialog(this, m_core.get());
    if (flags) {
        onUpdateDirty();
        refresh(flags);
    }
    return flags;
}

// The document is shown through the display's profile when the user keeps
// "use monitor profile" on and the desktop publishes one; without it the
// colour manager shows through its built-in sRGB.
void WidgetCanvas::applyDisplayProfile()
{
    vemo::CMangaDoc* doc = document();
    if (!doc || !doc->colorManager())
        return;
    vemo::applyDisplayProfile(*doc->colorManager(), AppState::instance()->storedSettings().useMonitorProfile);
}

// ---- Repaint and layout

void WidgetCanvas::repaintRect(const vemo::TRect& rect)
{
    // The core's hand-off of its dirty list (which it holds locked): the
    // paint it asks for is the window's own.
    const vemo::TRect before = m_appPaintRect;
    const bool nested = m_inAppPaint;
    m_appPaintRect = rect;
    m_inAppPaint = true;
    repaint(QRect(rect.x, rect.y, rect.width, rect.height));
    m_inAppPaint = nested;
    m_appPaintRect = before;
}

void WidgetCanvas::onUpdate()
{
    if (!isValid())
        return;
    debugLog(QStringLiteral("onUpdate()"));
    m_core->view()->updateView();
    (void)m_core->paintToWidget(this);
    // A tool or layer change shows its cursor before the pointer moves.
    updateCursor();
}

void WidgetCanvas::onUpdateDirty()
{
    if (!isValid())
        return;
    debugLog(QStringLiteral("onUpdateDirty()"));
    m_core->view()->invalidateAll();
    onUpdate();
}

void WidgetCanvas::redrawMarks()
{
    if (!isValid())
        return;
    m_core->requestRedraw();
    (void)m_core->paintToWidget(this);
}

void WidgetCanvas::requestRepaint()
{
    if (!isValid())
        return;
    m_core->redrawIfBehind();
    (void)m_core->paintToWidget(this);
}

void WidgetCanvas::repaintNow() { repaint(); }

int WidgetCanvas::barThickness() { return vemo::scaleUi(20); }

void WidgetCanvas::relayout()
{
    if (!isValid())
        return;
    vemo::CMangaDoc* doc = document();
    if (doc->isBusy())
        return;
    if (m_host && m_host->isCentralBusy()) {
        m_core->view()->markScreenDirty();
        return;
    }
    if (m_worker->hasPendingEvents())
        return;

    const vemo::CTransformState* transform = m_core->view()->transformState();
    if (m_host && m_host->takeForceRelayout()) {
        m_keptWidth = width();
        m_keptHeight = height();
    } else if (!(transform && transform->isActive())) {
        m_keptWidth = width();
        m_keptHeight = height();
    }

    const int t = barThickness();
    m_vBar->setGeometry(width() - t, 0, t, std::max(0, height() - t));
    m_hBar->setGeometry(0, height() - t, width(), t);

    m_core->view()->navigator()->resizeView(std::max(1, m_keptWidth - t),
                                            std::max(1, m_keptHeight - t));
    m_core->view()->updateScrollBars();

    placeSharePanels();
    onUpdate();
}

void WidgetCanvas::placeSharePanels()
{
    const auto& panels = m_core->view()->panels();
    if (panels.size() < 2)
        return;
    const int t = barThickness();
    const int x = m_keptWidth - m_shareIconSize.width() - t - 8;
    vemo::TViewPanel& share = *panels[0];
    vemo::TViewPanel& pixiv = *panels[1];
    share.rect = vemo::TRect(x, 8, m_shareIconSize.width(), m_shareIconSize.height());
    share.visible = m_shareActionsReady && settingOn("env/showLarkButton", true);
    const int y = share.visible ? 8 + m_shareIconSize.height() + 16 : 8;
    pixiv.rect = vemo::TRect(x, y, m_pixivIconSize.width(), m_pixivIconSize.height());
    pixiv.visible = m_shareActionsReady && settingOn("env/showPixivButton", true);
    if (startupTraceEnabled()) {
        // For the scenarios: where the two buttons are on the screen.
        const auto traceButton = [this](const char* name, const vemo::TViewPanel& panel) {
            if (!panel.visible)
                return;
            const QPoint at = mapToGlobal(QPoint(panel.rect.x, panel.rect.y));
            startupTrace(QStringLiteral("widget share %1 visible=1 %2x%3+%4+%5")
                             .arg(QLatin1String(name))
                             .arg(panel.rect.width)
                             .arg(panel.rect.height)
                             .arg(at.x())
                             .arg(at.y()));
        };
        traceButton("lark", share);
        traceButton("pixiv", pixiv);
    }
}

void WidgetCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void WidgetCanvas::paintEvent(QPaintEvent* event)
{
    vemo::paintAtMemoryEdge(this, [&] { paintView(event); });
}

void WidgetCanvas::paintView(QPaintEvent* event)
{
    QPainter painter(this);
    // The widget paints all of itself (it is opaque): what the view does not
    // cover, before the window is ready or while a transform keeps the view
    // smaller than the window, shows the window's background.
    const QRegion outside = isValid() && m_ready
                                ? QRegion(event->rect())
                                      - QRect(0, 0, m_core->view()->width(), m_core->view()->height())
                                : QRegion(event->rect());
    for (const QRect& r : outside)
        painter.fillRect(r, palette().window());
    if (!m_ready || !isValid())
        return;
    vemo::CCanvasView& view = *m_core->view();
    if (document()->isBusy() || m_core->controller()->commandRunning) {
        reportPaintRegion(event->rect());
        view.screenImage().drawAt(painter, 0, 0);
        // Inside the core's own repaint the list is its to clear (and its
        // lock is held: taking it again would hang).
        if (!m_inAppPaint) {
            vemo::TRect ignored;
            (void)m_core->takeDirtyBounds(ignored, true);
        }
        return;
    }
    reportPaintRegion(event->rect());
    const int64_t start = vemo::elapsedMs();
    (void)m_core->dirtyRectForPaint(painter, event->rect());
    // Marks any code left for this one repaint.
    (void)vemo::paintDebugOverlay(painter);
    if (isBrushOutlineVisible() || m_centredOutline)
        drawBrushOutline(painter);
    m_centredOutline = false;
    paintPulseIndicator(painter);
    m_paintTimeMs = int(vemo::elapsedMs() - start);
    traceCanvasPlace(*this, *m_core);
}

void WidgetCanvas::reportPaintRegion(const QRect& exposed)
{
    static int paints = 0;
    ++paints;
    const auto line = [](int n, const char* label, int x, int y, int w, int h) {
        return QStringLiteral("%1 : %2 ( %3, %4, %5, %6 )")
            .arg(n)
            .arg(QLatin1String(label))
            .arg(x)
            .arg(y)
            .arg(w)
            .arg(h);
    };
    if (!m_inAppPaint) {
        // Not from the dirty list: the window system asked for this paint.
        debugStatus(4, line(paints, "OS Paint", exposed.x(), exposed.y(), exposed.width(),
                            exposed.height()));
        return;
    }
    const vemo::TRect& r = m_appPaintRect;
    debugStatus(5, line(paints, "App Paint", r.x, r.y, r.width, r.height));
}

// ---- Brush outline

int WidgetCanvas::brushDiameter(double radius, double zoom)
{
    double d = radius * zoom;
    int n = int(d < 0 ? std::ceil(d - 0.5) : std::floor(d + 0.5));
    if (n % 2 == 0)
        ++n;
    return n;
}

int WidgetCanvas::outlineDiameter() const
{
    const vemo::CPaintState* paint = m_services->paintState();
    return brushDiameter(paint->currentBrush().radius(), m_core->view()->transform()->zoom());
}

QRect WidgetCanvas::outlineSquare() const
{
    int d;
    double cx, cy;
    if (m_centredOutline) {
        d = int(m_centredSize * m_core->view()->transform()->zoom());
        cx = m_core->view()->width() / 2;
        cy = m_core->view()->height() / 2;
    } else {
        d = outlineDiameter();
        cx = m_outlineX;
        cy = m_outlineY;
    }
    return QRect(int(cx) - d / 2, int(cy) - d / 2, d, d);
}

void WidgetCanvas::drawBrushOutline(QPainter& painter)
{
    const QRect square = outlineSquare();
    const int d = square.width();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    if (d > 0) {
        painter.setPen(QColor(32, 32, 32));
        painter.drawEllipse(square.x() - 1, square.y() - 1, d, d);
    }
    if (d - 3 >= 0) {
        painter.setPen(Qt::white);
        painter.drawEllipse(square.x(), square.y(), d - 2, d - 2);
    }
}

void WidgetCanvas::repaintBrushOutline()
{
    const int d = outlineDiameter();
    QRect grown(int(m_outlineX) - d / 2, int(m_outlineY) - d / 2, d, d);
    grown.adjust(-8, -8, 8, 8);
    const QRect area = grown.united(m_lastOutline);
    m_lastOutline = grown;
    repaint(area);
}

void WidgetCanvas::showBrushCursorAt(double size, bool centred)
{
    if (centred) {
        m_centredOutline = true;
        m_centredSize = size;
        if (isValid())
            m_core->view()->invalidateAll();
        onUpdate();
        // The paint that drew the outline took the flag; a second paint of
        // the whole view would only wipe it. Without one yet, the next does.
        if (m_centredOutline)
            update();
        return;
    }
    repaintBrushOutline();
}

void WidgetCanvas::showBrushCursorIfInside(double size, bool centred)
{
    if (isBrushOutlineVisible())
        showBrushCursorAt(size, centred);
}

void WidgetCanvas::setOutlineCentre(double x, double y)
{
    m_outlineX = x;
    m_outlineY = y;
}

bool WidgetCanvas::isBrushOutlineVisible() const
{
    if (!isValid())
        return false;
    const vemo::CCanvasView& view = *m_core->view();
    const vemo::CTransformState* transform = view.transformState();
    if (transform && transform->isActive())
        return false;
    const vemo::CMangaEvent& controller = *m_core->controller();
    const vemo::TPointD at = controller.pointerTool()->pointerScreen;
    const bool overPanel = view.overlayPanelAt(int(at.x), int(at.y)) != nullptr;
    if (overPanel != m_overPanel) {
        m_overPanel = overPanel;
        m_panelTransition = true;
    }
    if (overPanel || m_core->isMultiTouch())
        return false;
    if (controller.strokeTool()->isStrokeActive())
        return false;
    // View > Brush Size acts at once: the shared canvas settings hold it, the
    // settings file only at the next save.
    const vemo::CCanvasSettings* settings = m_services->canvasSettings();
    if (!settings || !settings->showBrushSize)
        return false;
    const vemo::CToolState* tool = controller.toolState();
    if (!tool || !tool->isBrushLikeTool() || !view.isPointerInside())
        return false;
    const vemo::CPaintState* paint = m_services->paintState();
    return document()->canPaintCurrentLayer(paint->currentBrush().isEraseThrough(),
                                            tool->brushSub == vemo::CToolState::kLiquifyTool);
}

// ---- Pointer tracking and cursors

void WidgetCanvas::updatePointerInside()
{
    m_globalPointer = QCursor::pos();
    const QPoint local = mapFromGlobal(m_globalPointer);
    m_pointerX = local.x();
    m_pointerY = local.y();
    const bool inside = local.x() >= 0 && local.x() < width() - m_vBar->width() && local.y() >= 0
                        && local.y() < height() - m_hBar->height();
    if (m_pointerInside && !inside)
        setCursor(Qt::ArrowCursor);
    m_pointerInside = inside;
}

void WidgetCanvas::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    pointerEnteredOrLeft(true);
}

void WidgetCanvas::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    pointerEnteredOrLeft(false);
}

void WidgetCanvas::pointerEnteredOrLeft(bool inside)
{
    if (!isValid())
        return;
    m_core->view()->setPointerInside(inside);
    if (!m_worker->hasPendingEvents())
        repaint();
    updatePointerInside();
}

void WidgetCanvas::loadCursors()
{
    const bool rightHanded = settingOn("env/rightHanded", true);
    const int scale = devicePixelRatioF() >= 2.0 || vemo::scaleUi(10) >= 20 ? 2 : 1;
    for (int i = 0; i < kCanvasCursorCount; ++i)
        m_cursors[size_t(i)] = std::make_unique<QCursor>(
            makeCanvasCursor(TCanvasCursor(i), rightHanded, scale));
}

const QCursor* WidgetCanvas::toolCursor(TCanvasCursor which) const
{
    return m_cursors[size_t(which)].get();
}

void WidgetCanvas::updateCursor()
{
    if (!isValid())
        return;
    // Queued pen events run the controller on the worker; the cursor waits
    // for them (the next move or refresh after the drain asks again).
    if (m_worker->hasPendingEvents())
        return;
    const vemo::CMangaEvent& controller = *m_core->controller();
    const TCanvasCursorChoice choice =
        canvasCursorForCode(controller.cursorShape(),
                            controller.pointerTool()->navigationMode() != 0,
                            controller.vectorHit.point);
    const QCursor wanted = choice.drawn && m_cursors[size_t(choice.cursor)]
                               ? *m_cursors[size_t(choice.cursor)]
                               : QCursor(choice.shape);
    // Every pointer move asks again: setting the same cursor is still a
    // request to the display server and a flush, which waits whenever the
    // server is behind.
    const QCursor now = cursor();
    const bool same = wanted.shape() != Qt::BitmapCursor
                          ? now.shape() == wanted.shape()
                          : now.shape() == Qt::BitmapCursor && !wanted.pixmap().isNull()
                                && now.pixmap().cacheKey() == wanted.pixmap().cacheKey()
                                && now.hotSpot() == wanted.hotSpot();
    if (same && testAttribute(Qt::WA_SetCursor))
        return;
    setCursor(wanted);
}

void WidgetCanvas::updateTitle()
{
    if (m_host)
        m_host->updateWindowTitle(this);
}

QString WidgetCanvas::autosaveIdText() const
{
    return slot() ? QString::number(slot()->createdTime) : QString();
}

// ---- Scroll bars

void WidgetCanvas::onScrollBar(int action)
{
    (void)action;
    scrollBarMoved();
}

void WidgetCanvas::onScrollBarReleased() { scrollBarMoved(); }

void WidgetCanvas::scrollBarMoved()
{
    if (!isValid())
        return;
    // actionTriggered comes before the bar takes its new value.
    m_hBar->setValue(m_hBar->sliderPosition());
    m_vBar->setValue(m_vBar->sliderPosition());
    m_core->view()->onScrollBarsMoved();
    onUpdate();
    m_hValue = m_hBar->value();
    m_vValue = m_vBar->value();
    refresh(vemo::update_flag::NAVI);
}

// ---- Timers

bool WidgetCanvas::timersMayRun() const
{
    // A long save, resize or rotation pumps events through its progress
    // reports; the ticks must not reach into the document meanwhile.
    if (!isValid() || document()->isBusy() || m_core->controller()->commandRunning)
        return false;
    return !(m_host && m_host->isCentralBusy());
}

void WidgetCanvas::timerBrush()
{
    if (!isValid() || !m_core->isThreadedInput())
        return;
    // A long command, or pen events on their way, keep the ticks awake.
    if (!timersMayRun()) {
        IdleTimers::instance().stayAwake();
        return;
    }
    if (m_worker->hasPendingEvents())
        IdleTimers::instance().stayAwake();
    atPenEdge([&] { pollWorker(); });
}

void WidgetCanvas::pollWorker()
{
    // The poll's own count, for reading the pen trace beside the log's.
    static int polls = 0;
    if (m_worker->drained()) {
        IdleTimers::instance().stayAwake();
        debugLog(QStringLiteral("[%1] ACT Timer Done").arg(polls++));
        debugLog(QString());
        m_worker->setDrained(false);
        (void)m_core->paintToWidget(this);
        refresh(m_worker->lastResult());
        startupTrace(QStringLiteral("pen drained"));
    } else if (m_worker->lastBusy()) {
        IdleTimers::instance().stayAwake();
        (void)m_core->paintToWidget(this);
        debugLog(QStringLiteral("[%1] ACT Timer -> %2/%3")
                     .arg(polls++)
                     .arg(m_worker->readIndex())
                     .arg(m_worker->queueLength()));
    }
}

void WidgetCanvas::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_slowTimerId)
        return;
    if (!timersMayRun()) {
        IdleTimers::instance().stayAwake();
        return;
    }
    atPenEdge([&] { controllerTick(); });
}

void WidgetCanvas::controllerTick()
{
    bool longPress = false;
    bool screenChanged = false;
    const uint32_t flags = m_core->controllerTimer(longPress, screenChanged);
    if (longPress)
        debugLog(QStringLiteral("Long Hold"));
    if (flags || screenChanged || m_core->isPointerDown() || isRecordingTimeLapse())
        IdleTimers::instance().stayAwake();
    if (flags)
        refresh(flags);
    // Also what was marked dirty without the window being painted: the text
    // dialog's preview renders from the dialog's own event loop.
    (void)m_core->paintToWidget(this);
    captureTimeLapse();
}

void WidgetCanvas::refresh(uint32_t flags)
{
    if (m_host)
        m_host->mangaUpdate(flags);
}

