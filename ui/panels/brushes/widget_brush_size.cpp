/*
 * Turns clicks, commands and the wheel into a current size for the brush or a scroll of the preset
 * grid. Clicks, chooseSize and the next and previous commands end in applySize, which refuses
 * while the busy check holds and otherwise sets the brush, repaints and emits sizeChosen. The
 * scroll bar's value is the master scroll position, copied into the grid view before each hit test
 * and paint. A new list or panel size goes through relayout, since the grid and the bar's range
 * depend on both.
 */
#include "ui/panels/brushes/widget_brush_size.h"
#include "ui/widgets/paint_memory_edge.h"

#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "ui/panels/brushes/dialog_brush_size.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/scroll_range.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <algorithm>

std::vector<double> defaultBrushSizes()
{
    return {0.5, 0.7, 1,  1.5, 2,   3,   4,   5,   7,   10,   12,   15,   20,  25,
            30,  40,  50, 70,  100, 150, 200, 300, 400, 500, 700, 1000, 1500, 2000};
}

WidgetBrushSize::WidgetBrushSize(vemo::CPaintState* paint, std::vector<double> sizes, QWidget* parent)
    : QWidget(parent), m_paint(paint), m_bar(new QScrollBar(Qt::Vertical, this)),
      m_editAction(new QAction(vemo::dialogTexts(vemo::kDialogTextEditBrushSize) + QStringLiteral("..."), this))
{
    // Names the scenarios find the grid and its menu row by.
    setObjectName(QStringLiteral("BrushSizeGrid"));
    m_editAction->setObjectName(QStringLiteral("brushSizeEdit"));
    // Without tracking, Qt sends moves only while a button is held, and plain hovering would show
    // nothing.
    setMouseTracking(true);
    setMinimumHeight(vemo::scaleUi(50));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_bar->setFocusPolicy(Qt::NoFocus);
    connect(m_bar, &QScrollBar::valueChanged, this, [this] { update(); });
    connect(m_editAction, &QAction::triggered, this, &WidgetBrushSize::onMenuEdit);
    setSizes(std::move(sizes));
}

QSize WidgetBrushSize::sizeHint() const
{
    return {vemo::scaleUi(260), vemo::scaleUi(200)};
}

void WidgetBrushSize::setSizes(std::vector<double> sizes)
{
    m_sizes = std::move(sizes);
    relayout();
}

void WidgetBrushSize::relayout()
{
    const int bar = vemo::scaleUi(20);
    m_bar->setGeometry(width() - bar, 0, bar, height());
    // The view is resized first because the scroll range is then computed from its new rows(). A
    // panel narrower than the bar still gets a grid width of 1.
    m_view.resize(m_sizes, std::max(1, width() - bar), height());
    vemo::setScrollRange(*m_bar, m_view.rows(), vemo::CBrushSizeView::cellHeight(), height());
    update();
}

bool WidgetBrushSize::chooseSize(int i)
{
    // Busy is tested here as well as in applySize so that a refusal returns false.
    if (i < 0 || i >= int(m_sizes.size()) || (m_busy && m_busy())) {
        refresh();
        return false;
    }
    applySize(m_sizes[size_t(i)]);
    return true;
}

void WidgetBrushSize::applySize(double size)
{
    if (m_busy && m_busy()) {
        refresh();
        return;
    }
    m_paint->currentBrush().setCurrentRadius(size);
    refresh();
    Q_EMIT sizeChosen(m_paint->currentBrush().curR);
}

// With the default list, 6 goes to 7 (first entry not below it), 7 equals an entry and goes on to
// 10, and 2000 is applied again because the index is capped at n - 1. Above 2000, or with an empty
// list, nothing is applied or emitted.
void WidgetBrushSize::selectNext()
{
    const double c = m_paint->currentBrush().curR;
    const size_t n = m_sizes.size();
    for (size_t i = 0; i < n; ++i) {
        if (c <= m_sizes[i]) {
            applySize(c == m_sizes[i] ? m_sizes[std::min(i + 1, n - 1)] : m_sizes[i]);
            return;
        }
    }
}

void WidgetBrushSize::selectPrevious()
{
    const double c = m_paint->currentBrush().curR;
    // The test comes before the decrement, so the unsigned index runs from the last entry to 0
    // without wrapping. With the default list 6 gives 5, and 5 gives 4.
    for (size_t i = m_sizes.size(); i-- > 0;) {
        if (c >= m_sizes[i]) {
            applySize(c == m_sizes[i] ? m_sizes[i == 0 ? 0 : i - 1] : m_sizes[i]);
            return;
        }
    }
}

void WidgetBrushSize::onMenuEdit()
{
    DialogBrushSize dialog(m_sizes, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The list is replaced before the signal, so a listener that calls sizes() reads the new one.
    setSizes(dialog.sizes());
    Q_EMIT sizesEdited();
}

void WidgetBrushSize::applyHoverSize()
{
    const double size = hoverSize();
    if (size != 0)
        applySize(size);
}

void WidgetBrushSize::mousePressEvent(QMouseEvent* event)
{
    if (busy() || event->button() != Qt::LeftButton)
        return;
    m_view.setScroll(m_bar->value());
    (void)m_view.hoverAt(qRound(event->localPos().x()), qRound(event->localPos().y()));
    m_view.setPressed(true);
    // The size is applied at the press and again at the release, so dragging to another cell ends
    // with that cell's size.
    applyHoverSize();
    update();
}

void WidgetBrushSize::mouseMoveEvent(QMouseEvent* event)
{
    if (busy())
        return;
    m_view.setScroll(m_bar->value());
    if (!m_view.hoverAt(qRound(event->localPos().x()), qRound(event->localPos().y())))
        return;
    update();
    const double size = hoverSize();
    if (size != 0 && m_showHover)
        m_showHover(size);
}

void WidgetBrushSize::mouseReleaseEvent(QMouseEvent* event)
{
    if (busy())
        return;
    if (event->button() == Qt::LeftButton) {
        // Only a press on the grid chose: a release after a press elsewhere
        // (the scroll bar's) does not.
        if (m_view.pressed())
            applyHoverSize();
        m_view.setPressed(false);
        update();
    } else if (event->button() == Qt::RightButton) {
        QMenu menu;
        menu.setObjectName(QStringLiteral("brushSizeMenu"));
        menu.addAction(m_editAction);
        menu.exec(event->globalPos());
    }
}

// QWidget's own handler passes a double click on to mousePressEvent; this empty one keeps the
// second press from choosing again.
void WidgetBrushSize::mouseDoubleClickEvent(QMouseEvent*) {}

void WidgetBrushSize::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().isNull() && event->pixelDelta().isNull())
        return;
    m_wheel += event->angleDelta().y();
    // Small deltas add up until they reach 120: three events of 40 scroll once, by half a cell.
    // The sum then restarts at 0, so one event of 240 also scrolls once.
    if (m_wheel > -120 && m_wheel < 120)
        return;
    const int step = vemo::CBrushSizeView::cellHeight() / 2;
    m_bar->setValue(m_bar->value() + (m_wheel > 0 ? -step : step));
    m_wheel = 0;
    update();
}

void WidgetBrushSize::leaveEvent(QEvent*)
{
    if (m_view.clearHover())
        update();
}

void WidgetBrushSize::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        m_view.setScroll(m_bar->value());
        m_view.render(m_sizes);
        QPainter painter(this);
        m_view.image().drawAt(painter, 0, 0);
    });
}

void WidgetBrushSize::resizeEvent(QResizeEvent*)
{
    relayout();
}

void WidgetBrushSize::refresh()
{
    update();
}
