/*
 * Shows a list of colour swatches as a scrolling grid and turns mouse and keyboard input into
 * picks and edits. The grid view does the layout and drawing, while the widget feeds it pointer
 * events and hands each returned action to act, which selects the swatch and reports its colour.
 * The grid reaches the scroll bar through CScroll, and a change of the bar's value only schedules
 * a repaint. The bound list is held by pointer, so it must outlive the binding.
 */
#include "ui/panels/palette/swatch_list_widget.h"
#include "ui/widgets/paint_memory_edge.h"

#include "core/ui_utils.h"
#include "ui/panels/palette/dialog_palette_name.h"
#include "ui/widgets/canvas_colors.h"
#include "ui/widgets/keyboard_list.h"

#include <algorithm>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

namespace vemo {

// Lets the grid drive a scroll bar that the widget, not this adapter, owns.
class SwatchListWidget::CScroll : public CSwatchScroll {
public:
    explicit CScroll(QScrollBar* bar) : m_bar(bar) {}
    int value() const override { return m_bar->value(); }
    void setRange(int minimum, int maximum, int pageStep, int singleStep) override
    {
        m_bar->setRange(minimum, maximum);
        m_bar->setPageStep(pageStep);
        m_bar->setSingleStep(singleStep);
    }

private:
    QScrollBar* m_bar;
};

SwatchListWidget::SwatchListWidget(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves would arrive only while a button is held and the grid would hear
    // nothing of plain hovering.
    setMouseTracking(true);
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_scroll = std::make_unique<CScroll>(m_bar);
    bindEntries(nullptr);
    QObject::connect(m_bar, &QScrollBar::valueChanged, this, [this] { update(); });
}

SwatchListWidget::~SwatchListWidget() = default;

void SwatchListWidget::bindEntries(TSwatchList* entries)
{
    m_entries = entries;
    m_grid.clearMarks();
    // With no list the grid gets the empty m_none, while m_entries stays null for the checks in
    // the other methods.
    m_grid.bind(m_scroll.get(), 0, entries ? entries : &m_none);
    m_bar->setValue(0);
    relayout();
}

void SwatchListWidget::relayout()
{
    const int barWidth = scaleUi(20);
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    // The render lays the rows out; the second resize takes their count.
    (void)m_grid.resize(width() - barWidth, height());
    m_grid.render(nullptr);
    (void)m_grid.resize(width() - barWidth, height());
    update();
}

void SwatchListWidget::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        m_grid.render(canvasColorManager());
        QPainter painter(this);
        m_grid.image().drawAt(painter, 0, 0);
        drawKeyboardFocusMark(painter, *this, m_bar->width());
    });
}

int SwatchListWidget::swatchForKey(int key) const
{
    const int count = m_entries ? int(m_entries->size()) : 0;
    if (count == 0)
        return -1;
    const int from = m_grid.selectedIndex();
    // At least 1, as the row arithmetic below divides by it.
    const int columns = std::max(1, m_grid.columns());
    // Without a chosen swatch any key starts at the first (End at the last).
    if (from < 0 || from >= count)
        return key == Qt::Key_End ? count - 1 : 0;
    // With 10 swatches in 4 columns, Down from 7 would reach 11 and stops at 9, while Down from 8,
    // already in the last row, stays. Left from 4 goes to 3, on the row above.
    switch (key) {
    case Qt::Key_Left: return std::max(0, from - 1);
    case Qt::Key_Right: return std::min(count - 1, from + 1);
    case Qt::Key_Up: return from >= columns ? from - columns : from;
    // The last row may be short: Down ends on its last swatch.
    case Qt::Key_Down: return from / columns < (count - 1) / columns ? std::min(count - 1, from + columns) : from;
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return count - 1;
    default: return -1;
    }
}

void SwatchListWidget::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const int key = event->key();
    const bool moves = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                       key == Qt::Key_Home || key == Qt::Key_End;
    if (!moves || mods != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when the choice cannot move, so an arrow at the end of the list does not pass
    // to a parent widget.
    event->accept();
    const int index = swatchForKey(key);
    if (index < 0 || index == m_grid.selectedIndex())
        return;
    act(TSwatchAction{TSwatchAction::kPick, index, 0});
    showSwatch(index);
}

// Scrolls no further than needed to show the whole row. With 4 columns, cells of 20 and a height
// of 100, swatch 22 spans 100 to 120, so the bar goes from 0 to 20.
void SwatchListWidget::showSwatch(int index)
{
    const int cell = m_grid.cellSize();
    const int top = index / std::max(1, m_grid.columns()) * cell;
    if (top < m_bar->value())
        m_bar->setValue(top);
    else if (top + cell > m_bar->value() + height())
        m_bar->setValue(top + cell - height());
}

void SwatchListWidget::resizeEvent(QResizeEvent*) { relayout(); }

void SwatchListWidget::act(const TSwatchAction& action)
{
    // Other kinds of action, and indices outside the list, only repaint. The selection is set
    // before picked is called, so the callback meets the new one.
    if (action.kind == TSwatchAction::kPick && m_entries && action.index >= 0 &&
        action.index < int(m_entries->size())) {
        m_grid.setSelected(action.index);
        if (picked)
            picked((*m_entries)[size_t(action.index)].color);
    }
    update();
}

// Runs after a press, move, release, enter or leave without checking that a mark really changed.
void SwatchListWidget::noteMarks()
{
    if (marksChanged)
        marksChanged();
}

void SwatchListWidget::mousePressEvent(QMouseEvent* event)
{
    const int kind = event->button() == Qt::RightButton ? CSwatchGridView::kButtonRight : CSwatchGridView::kButtonLeft;
    act(m_grid.press(event->pos().x(), event->pos().y(), kind));
    noteMarks();
}

void SwatchListWidget::mouseMoveEvent(QMouseEvent* event)
{
    act(m_grid.move(event->pos().x(), event->pos().y()));
    noteMarks();
}

void SwatchListWidget::mouseReleaseEvent(QMouseEvent*)
{
    act(m_grid.release());
    noteMarks();
}

void SwatchListWidget::enterEvent(QEvent* event)
{
    m_hovered = true;
    QWidget::enterEvent(event);
    noteMarks();
}

void SwatchListWidget::leaveEvent(QEvent* event)
{
    m_hovered = false;
    QWidget::leaveEvent(event);
    noteMarks();
}

// The press the double click began with has picked the swatch under the
// pointer; in a gap the one chosen before is edited.
void SwatchListWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    if (m_grid.hasSelection())
        editEntry(m_grid.selectedIndex());
}

void SwatchListWidget::editEntry(int index)
{
    if (!m_entries || index < 0 || index >= int(m_entries->size()))
        return;
    // A copy is edited, so a cancelled editor leaves the list as it was.
    TSwatchEntry e = (*m_entries)[size_t(index)];
    if (!(nameEditor ? nameEditor(e) : editSwatchEntry(e, window())))
        return;
    // An editor set through nameEditor may return another alpha; 0x003366CC is stored as
    // 0xFF3366CC.
    e.color |= 0xFF000000u;
    (*m_entries)[size_t(index)] = e;
    m_grid.setSelected(index);
    if (picked)
        picked(e.color);
    if (edited)
        edited();
    update();
}

void SwatchListWidget::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units: with a single step of 40, one notch up lowers the value by 40,
    // and the bar clamps it to its range.
    m_bar->setValue(m_bar->value() - event->angleDelta().y() / 120 * m_bar->singleStep());
}

} // namespace vemo
