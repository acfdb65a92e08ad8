#include "ui/panels/brushes/widget_brush_size.h"

#include "brush/paint_state.h"
#include "ui/panels/brushes/dialog_brush_size.h"
#include "ui/texts/dialog_texts.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace {

constexpr int kColumns = 5;

} // namespace

std::vector<double> defaultBrushSizes()
{
    return {0.5, 0.7, 1,  1.5, 2,   3,   4,   5,   7,   10,   12,   15,   20,  25,
            30,  40,  50, 70,  100, 150, 200, 300, 400, 500, 700, 1000, 1500, 2000};
}

WidgetBrushSize::WidgetBrushSize(vemo::CPaintState* paint, std::vector<double> sizes, QWidget* parent)
    : QWidget(parent), m_paint(paint), m_grid(new QGridLayout(this)),
      m_editAction(new QAction(vemo::dialogTexts(vemo::kDialogTextEditBrushSize) + QStringLiteral("..."), this))
{
    m_grid->setSpacing(1);
    connect(m_editAction, &QAction::triggered, this, &WidgetBrushSize::onMenuEdit);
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
    setSizes(dialog.sizes());
    Q_EMIT sizesEdited();
}

void WidgetBrushSize::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu;
    menu.addAction(m_editAction);
    menu.exec(event->globalPos());
}

void WidgetBrushSize::refresh()
{
    const double r = m_paint->currentBrush().curR;
    for (int i = 0; i < m_grid->count(); ++i)
        if (auto* b = qobject_cast<QToolButton*>(m_grid->itemAt(i)->widget()))
            b->setChecked(i < int(m_sizes.size()) && m_sizes[size_t(i)] == r);
}
