#include "ui/panels/navigator/widget_navi.h"

#include "canvas/canvas_core.h"
#include "canvas/view_navigator.h"
#include "core/key_state.h"
#include "core/ui_utils.h"
#include "history/update_flags.h"
#include "ui/mainwindow/command_guards.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QVBoxLayout>

namespace vemo {

namespace {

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
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) && isKeyDown(0x20);
}

} // namespace

WidgetNaviMain::WidgetNaviMain(TCanvasSource canvas, TUpdateSink changed, QWidget* parent)
    : QWidget(parent), m_canvas(std::move(canvas)), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("NaviMain"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize WidgetNaviMain::sizeHint() const { return QSize(scaleUi(260), scaleUi(140)); }

CCanvasView* WidgetNaviMain::view() const
{
    CCanvasCore* core = m_canvas ? m_canvas() : nullptr;
    return core ? core->view() : nullptr;
}

CCanvasView* WidgetNaviMain::idleView() const
{
    CCanvasCore* core = m_canvas ? m_canvas() : nullptr;
    if (!core || hasPendingPenEvents(core))
        return nullptr;
    return core->view();
}

void WidgetNaviMain::redraw(bool force)
{
    m_navigator.update(view(), width(), height(), force);
    update();
}

void WidgetNaviMain::viewChanged()
{
    if (m_changed)
        m_changed(update_flag::NAVI);
    update();
}

void WidgetNaviMain::paintEvent(QPaintEvent*)
{
    m_navigator.paint(view());
    QPainter painter(this);
    m_navigator.overview().drawAt(painter, 0, 0);
}

void WidgetNaviMain::resizeEvent(QResizeEvent*) { redraw(false); }

void WidgetNaviMain::mousePressEvent(QMouseEvent* event)
{
    CCanvasView* v = idleView();
    if (!v)
        return;
    m_dragButton = navigatorButton(event->button());
    m_navigator.mousePress(v, event->pos().x(), event->pos().y(), m_dragButton, zoomChordHeld());
    viewChanged();
}

void WidgetNaviMain::mouseMoveEvent(QMouseEvent* event)
{
    CCanvasView* v = idleView();
    if (!v || m_dragButton == 0)
        return;
    m_navigator.mouseMove(v, event->pos().x(), event->pos().y(), m_dragButton, zoomChordHeld());
    viewChanged();
}

void WidgetNaviMain::mouseReleaseEvent(QMouseEvent*)
{
    m_dragButton = 0;
    m_navigator.mouseRelease(view());
    update();
}

void WidgetNaviMain::wheelEvent(QWheelEvent* event)
{
    CCanvasView* v = idleView();
    if (!v || !v->navigator() || event->angleDelta().y() == 0)
        return;
    if (event->angleDelta().y() > 0)
        v->navigator()->zoomIn();
    else
        v->navigator()->zoomOut();
    v->syncScrollBars();
    viewChanged();
}

WidgetNavi::WidgetNavi(WidgetNaviMain::TCanvasSource canvas, WidgetNaviMain::TUpdateSink changed,
                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WidgetNavi"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_main = new WidgetNaviMain(std::move(canvas), std::move(changed), this);
    box->addWidget(m_main, 100);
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
    if (!closing)
        hidden = true;
    QWidget::hideEvent(event);
}

} // namespace vemo
