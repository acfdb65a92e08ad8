/*
 * Paints a stroke's tips as a scrolling row of cells and reports the cell clicked. Painting,
 * clicking and ranging the bar each ask source() anew, so after a change of the tips the owner has
 * to call updateScrollBar and update. Drawing and hit testing use the same scroll value and cell
 * size, which keeps clicks on the cells seen.
 */
#include "ui/dialogs/brush_edit/widget_brush_tip_list.h"

#include "brush/brush_info.h"
#include "controls/brush_stroke_pictures.h"
#include "core/ui_utils.h"
#include "ui/widgets/scroll_range.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

#include <algorithm>

WidgetBrushTipList::WidgetBrushTipList(QWidget* parent)
    : QWidget(parent), m_scroll(new QScrollBar(Qt::Horizontal, this))
{
    m_scroll->setFocusPolicy(Qt::NoFocus);
    connect(m_scroll, &QScrollBar::valueChanged, this, &WidgetBrushTipList::onSliderChanged);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

int WidgetBrushTipList::cell()
{
    return vemo::scaleUi(40);
}

QSize WidgetBrushTipList::sizeHint() const
{
    // At scale 1 the height of 60 holds a cell of 40 and the scroll bar of 20.
    return {vemo::scaleUi(100), vemo::scaleUi(60)};
}

void WidgetBrushTipList::onSliderChanged(int)
{
    // The value is not needed here, since paintEvent reads the bar itself.
    update();
}

void WidgetBrushTipList::updateScrollBar()
{
    const int h = vemo::scaleUi(20);
    m_scroll->setGeometry(0, height() - h, width(), h);
    const TSource s = source();
    // No brush, or a stroke outside the array, counts as no tips.
    const int n = s.brush && s.stroke >= 0 && s.stroke < vemo::CBrushUnified::kStrokeCount
                      ? s.brush->unified.stroke[s.stroke].tipCount()
                      : 0;
    vemo::setScrollRange(*m_scroll, n, cell(), width());
}

void WidgetBrushTipList::resizeEvent(QResizeEvent*)
{
    (void)m_view.resize(std::max(1, width()), std::max(1, height()));
    updateScrollBar();
}

void WidgetBrushTipList::paintEvent(QPaintEvent*)
{
    // A hidden strip is resized without a resize event until it shows.
    if (m_view.width != width() || m_view.height != height())
        (void)m_view.resize(std::max(1, width()), std::max(1, height()));
    const TSource s = source();
    if (s.brush)
        vemo::renderTipList(*s.brush, m_view, s.stroke, s.tip, m_scroll->value(), cell());
    else
        m_view.fill(0xFF808080u);
    QPainter painter(this);
    m_view.drawAt(painter, 0, 0);
}

void WidgetBrushTipList::mousePressEvent(QMouseEvent* event)
{
    const TSource s = source();
    if (!s.brush)
        return;
    const int i = vemo::tipListHit(*s.brush, s.stroke, qRound(event->localPos().x()), m_scroll->value(), cell());
    // The choice runs before the repaint, which asks the source again and so can outline the new
    // tip.
    if (i >= 0 && m_choose)
        m_choose(i);
    update();
}
