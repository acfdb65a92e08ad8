#include "ui/panels/brushes/widget_brush_size.h"

#include "brush/paint_state.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QToolButton>

namespace {

constexpr int kColumns = 5;

} // namespace

std::vector<double> defaultBrushSizes()
{
    return {0.5, 0.7, 1,  1.5, 2,   3,   4,   5,   7,   10,   12,   15,   20,  25,
            30,  40,  50, 70,  100, 150, 200, 300, 400, 500, 700, 1000, 1500, 2000};
}

WidgetBrushSize::WidgetBrushSize(vemo::CPaintState* paint, std::vector<double> sizes, QWidget* parent)
    : QWidget(parent), m_paint(paint), m_grid(new QGridLayout(this))
{
    m_grid->setSpacing(1);
    setSizes(std::move(sizes));
}

void WidgetBrushSize::setSizes(std::vector<double> sizes)
{
    m_sizes = std::move(sizes);
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < int(m_sizes.size()); ++i) {
        auto* button = new QToolButton(this);
        button->setText(QString::number(m_sizes[size_t(i)]));
        button->setCheckable(true);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, i] { chooseSize(i); });
        m_grid->addWidget(button, i / kColumns, i % kColumns);
    }
    refresh();
}

bool WidgetBrushSize::chooseSize(int i)
{
    if (i < 0 || i >= int(m_sizes.size()) || (m_busy && m_busy())) {
        refresh();
        return false;
    }
    m_paint->currentBrush().setCurrentRadius(m_sizes[size_t(i)]);
    refresh();
    Q_EMIT sizeChosen(m_paint->currentBrush().curR);
    return true;
}

void WidgetBrushSize::selectNext()
{
    const double r = m_paint->currentBrush().curR;
    int best = -1;
    for (int i = 0; i < int(m_sizes.size()); ++i)
        if (m_sizes[size_t(i)] > r && (best < 0 || m_sizes[size_t(i)] < m_sizes[size_t(best)]))
            best = i;
    chooseSize(best);
}

void WidgetBrushSize::selectPrevious()
{
    const double r = m_paint->currentBrush().curR;
    int best = -1;
    for (int i = 0; i < int(m_sizes.size()); ++i)
        if (m_sizes[size_t(i)] < r && (best < 0 || m_sizes[size_t(i)] > m_sizes[size_t(best)]))
            best = i;
    chooseSize(best);
}

void WidgetBrushSize::refresh()
{
    const double r = m_paint->currentBrush().curR;
    for (int i = 0; i < m_grid->count(); ++i)
        if (auto* b = qobject_cast<QToolButton*>(m_grid->itemAt(i)->widget()))
            b->setChecked(i < int(m_sizes.size()) && m_sizes[size_t(i)] == r);
}
