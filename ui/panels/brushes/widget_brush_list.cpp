#include "ui/panels/brushes/widget_brush_list.h"

#include "brush/paint_state.h"
#include "ui/panels/brushes/brush_list_data.h"

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;

} // namespace

WidgetBrushList::WidgetBrushList(CBrushListData* list, vemo::CPaintState* paint, QWidget* parent)
    : QListWidget(parent), m_list(list), m_paint(paint)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, &WidgetBrushList::onRowChanged);
    relayout();
}

int WidgetBrushList::entryAtRow(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(kEntryRole).toInt() : -1;
}

bool WidgetBrushList::selectBrush(int entry)
{
    if (isBusy())
        return false;
    if (!m_list->select(entry))
        return false;
    m_paint->setStrokeBrush(m_list->current());
    for (int row = 0; row < count(); ++row) {
        if (entryAtRow(row) == entry && currentRow() != row) {
            m_filling = true;
            setCurrentRow(row);
            m_filling = false;
        }
    }
    Q_EMIT brushSelected(entry);
    return true;
}

int WidgetBrushList::duplicateBrush(int entry)
{
    if (isBusy())
        return -1;
    const int copy = m_list->duplicate(entry);
    if (copy >= 0) {
        relayout();
        selectBrush(copy);
    }
    return copy;
}

int WidgetBrushList::insertBrushAfterCurrent(const vemo::CBrushInfo& brush)
{
    if (isBusy())
        return -1;
    vemo::CBrushInfo copy = brush;
    // Placed after the current entry, the brush joins its group.
    if (const vemo::CBrushInfo* current = m_list->current())
        copy.group = current->group;
    const int entry = m_list->insert(copy, m_list->currentIndex() + 1);
    if (entry >= 0) {
        relayout();
        selectBrush(entry);
    }
    return entry;
}

bool WidgetBrushList::removeBrush(int entry)
{
    if (isBusy())
        return false;
    // The stroke must not keep drawing with a brush that is gone.
    if (m_list->at(entry) == &m_paint->currentBrush())
        m_paint->setStrokeBrush(nullptr);
    if (!m_list->remove(entry))
        return false;
    relayout();
    if (m_list->current())
        selectBrush(m_list->currentIndex());
    return true;
}

bool WidgetBrushList::moveBrush(int from, int to)
{
    if (isBusy())
        return false;
    if (!m_list->move(from, to))
        return false;
    relayout();
    selectBrush(m_list->currentIndex());
    return true;
}

void WidgetBrushList::relayout()
{
    m_filling = true;
    clear();
    const auto addEntries = [this](int group) {
        for (int entry = 0; entry < m_list->count(); ++entry) {
            if (m_list->at(entry)->group != group)
                continue;
            auto* it = new QListWidgetItem(QString::fromStdWString(m_list->at(entry)->name), this);
            it->setData(kEntryRole, entry);
            if (entry == m_list->currentIndex())
                setCurrentItem(it);
        }
    };
    addEntries(-1);
    // Every group keeps its header, folded or empty, so it can be opened.
    for (int g = 0; g < int(m_list->groups().size()); ++g) {
        const vemo::TBrushGroup& group = m_list->groups()[size_t(g)];
        auto* header = new QListWidgetItem(QString::fromStdWString(group.name), this);
        header->setData(kEntryRole, -1);
        header->setFlags(Qt::ItemIsEnabled);
        QFont f = header->font();
        f.setBold(true);
        header->setFont(f);
        if (group.expand)
            addEntries(g);
    }
    m_filling = false;
}

void WidgetBrushList::onRowChanged(int row)
{
    if (m_filling)
        return;
    const int entry = entryAtRow(row);
    // A refused choice puts the highlight back on the brush in use.
    if (entry >= 0 && !selectBrush(entry))
        relayout();
}
