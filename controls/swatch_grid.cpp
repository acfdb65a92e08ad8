/*
 * Draws a scrolled grid of colour cells and turns mouse positions into entry indices and actions.
 * render runs layout, which sets the column and row counts that indexAt and resize read, so hit
 * tests give -1 before the first render. press arms an entry, move tracks the hovered one, and
 * release compares the two to pick, ask for a context action or reorder the bound list in place.
 * The list belongs to the owner, so stored indices are checked against its current size before
 * use.
 */
#include "controls/swatch_grid.h"

#include "color/color_manager.h"
#include "core/ui_utils.h"
#include "image/ui_paint.h"

#include <algorithm>

namespace vemo {

namespace {

constexpr uint32_t kSwatchGridWhite = 0xFFFFFFFFu;
constexpr uint32_t kSwatchRed = 0xFFFF0000u;
constexpr uint32_t kSwatchGridBlue = 0xFF0000FFu;

} // namespace

void CSwatchGridView::bind(CSwatchScroll* scroll, int top, TSwatchList* entries)
{
    m_scroll = scroll;
    m_top = top;
    m_entries = entries;
}

void CSwatchGridView::setSelected(int index)
{
    // Unlike setHover, -1 is ignored here; clearMarks is the way to drop the selection.
    if (index >= 0 && index < count())
        m_selectedIndex = index;
}

void CSwatchGridView::setHover(int index)
{
    if (index == -1 || (index >= 0 && index < count()))
        m_hoverIndex = index;
}

void CSwatchGridView::selectColor(uint32_t color)
{
    for (int i = 0; i < count(); ++i)
        if ((*m_entries)[size_t(i)].color == color) {
            m_selectedIndex = i;
            return;
        }
}

void CSwatchGridView::removeSelected()
{
    if (!hasSelection())
        return;
    m_entries->erase(m_entries->begin() + m_selectedIndex);
    // Entries behind the erased one have moved down by one, so both stored indices are stale.
    clearMarks();
}

bool CSwatchGridView::hasSelection() const
{
    return count() > 0 && m_selectedIndex >= 0 && m_selectedIndex < count();
}

const TSwatchEntry* CSwatchGridView::selectedEntry() const
{
    // The pointer leads into the bound list, so it must not be kept across changes to that list.
    return hasSelection() ? &(*m_entries)[size_t(m_selectedIndex)] : nullptr;
}

// indexAt divides by this size, hence the minimum of 1.
int CSwatchGridView::cellSize() const { return std::max(1, int(scaleUiF(m_large ? 18.2 : 14.0))); }

int CSwatchGridView::indexAt(int x, int y) const
{
    const int cell = cellSize();
    // Widget to content coordinates: with a top of 20 and a scroll of 28, y 34 becomes 42, which
    // is row 3 for 14 pixel cells.
    const int cy = y + scrollValue() - m_top;
    // Tested before dividing, because integer division would turn a small negative x into column
    // 0.
    if (x < 0 || cy < 0 || m_columns <= 0)
        return -1;
    const int column = x / cell, row = cy / cell;
    if (column >= m_columns || row >= m_rows)
        return -1;
    // Column 2 of row 3 with 5 columns is entry 17; with only 17 entries that cell is blank and
    // gives -1.
    const int index = column + m_columns * row;
    return index < count() ? index : -1;
}

TSwatchAction CSwatchGridView::press(int x, int y, int kind)
{
    TSwatchAction a;
    m_pressKind = kind;
    // The flag swallows one press without arming an entry.
    if (m_skipPress) {
        m_skipPress = false;
        return a;
    }
    const int index = indexAt(x, y);
    if (index < 0)
        return a;
    // A left press picks at once, while a right press is only armed and reports on release.
    if (kind == kButtonLeft)
        a = TSwatchAction{TSwatchAction::kPick, index, 0};
    else if (kind != kButtonRight)
        return a;
    m_pressedIndex = index;
    m_pressed = true;
    return a;
}

TSwatchAction CSwatchGridView::move(int x, int y)
{
    m_hoverIndex = indexAt(x, y);
    return TSwatchAction();
}

TSwatchAction CSwatchGridView::release()
{
    TSwatchAction a;
    const int n = count();
    if (m_pressed && m_pressedIndex >= 0 && m_pressedIndex < n && m_hoverIndex >= 0 && m_hoverIndex < n) {
        if (m_pressedIndex == m_hoverIndex) {
            if (m_pressKind == kButtonRight)
                a = TSwatchAction{TSwatchAction::kContext, 0, m_pressedIndex};
            else if (!m_locked)
                a = TSwatchAction{TSwatchAction::kPick, m_hoverIndex, 0};
        } else if (!m_locked) {
            // Rotating moves one entry and keeps the order of the others: in A B C D, dragging 3
            // to 1 gives A D B C, and 0 to 2 gives B C A D. The moved entry ends at m_hoverIndex,
            // which is then picked.
            auto first = m_entries->begin();
            if (m_pressedIndex > m_hoverIndex)
                std::rotate(first + m_hoverIndex, first + m_pressedIndex, first + m_pressedIndex + 1);
            else
                std::rotate(first + m_pressedIndex, first + m_pressedIndex + 1, first + m_hoverIndex + 1);
            a = TSwatchAction{TSwatchAction::kPick, m_hoverIndex, 0};
        }
    }
    m_pressed = false;
    m_pressedIndex = -1;
    return a;
}

void CSwatchGridView::layout(std::vector<std::pair<int, int>>& cells)
{
    const int cell = cellSize();
    cells.clear();
    m_columns = 0;
    int x = 0, y = 0;
    for (int i = 0; i < count(); ++i) {
        cells.emplace_back(x, y);
        // Another cell must fit with a pixel to spare: 14 pixel cells make 5 columns at width 71
        // but 4 at width 70.
        if (x + cell + cell < m_image.width) {
            x += cell;
        } else {
            if (m_columns == 0)
                m_columns = i + 1;
            x = 0;
            y += cell;
        }
    }
    // No wrap happened, so all entries share one row; an empty list leaves 0 columns.
    if (m_columns == 0)
        m_columns = count();
    // Rounds up, so 7 entries in 3 columns take 3 rows. The count test also avoids dividing by 0
    // columns.
    m_rows = count() > 0 ? (count() + m_columns - 1) / m_columns : 1;
}

void CSwatchGridView::drawFrame(int x, int y, uint32_t colour, int opacity)
{
    const int cell = cellSize();
    const int thickness = 2 * uiScaleInt();
    for (int i = 0; i < thickness; ++i)
        drawRectOutline(m_image, x + i, y + i, cell - 2 * i, cell - 2 * i, colour, opacity);
}

void CSwatchGridView::render(CColorManager* cm)
{
    (void)m_image.fillCheckerOffset(themePanelBackground(), themePanelLine(), scaleUiStep(8), 0, 0);
    const int cell = cellSize();
    const int scroll = scrollValue();
    std::vector<std::pair<int, int>> cells;
    layout(cells);
    for (int i = 0; i < count(); ++i) {
        const int x = cells[size_t(i)].first, y = cells[size_t(i)].second - scroll;
        (void)m_image.fillRect(x, y, cell, cell, kSwatchGridWhite);
        (void)m_image.fillRect(x + 1, y + 1, cell - 2, cell - 2, (*m_entries)[size_t(i)].color);
        drawRectOutline(m_image, x, y, cell, cell, 0xFF000000u, 24);
    }
    auto cellOf = [&](int i) { return std::make_pair(cells[size_t(i)].first, cells[size_t(i)].second - scroll); };
    if (m_hoverIndex >= 0 && m_hoverIndex < count())
        drawFrame(cellOf(m_hoverIndex).first, cellOf(m_hoverIndex).second, kSwatchRed, 128);
    if (m_selectedIndex >= 0 && m_selectedIndex < count())
        drawFrame(cellOf(m_selectedIndex).first, cellOf(m_selectedIndex).second, kSwatchRed, 196);
    // Drag preview: the pressed colour appears in the hovered cell, over a paler grid once that is
    // another cell.
    if (m_pressed && !m_locked && m_hoverIndex >= 0 && m_hoverIndex < count() && m_pressedIndex >= 0 &&
        m_pressedIndex < count()) {
        if (m_hoverIndex != m_pressedIndex)
            (void)m_image.blendFill(kSwatchGridWhite, 96);
        const auto [x, y] = cellOf(m_hoverIndex);
        (void)m_image.fillRect(x, y, cell, cell, kSwatchGridWhite);
        (void)m_image.fillRect(x + 1, y + 1, cell - 2, cell - 2, (*m_entries)[size_t(m_pressedIndex)].color);
        drawFrame(x, y, kSwatchGridBlue, 255);
    }
    // Converted last, so that frames and background are included.
    if (cm)
        cm->applyToImage(m_image);
}

TSwatchAction CSwatchGridView::resize(int width, int height)
{
    (void)m_image.resize(std::max(1, width), std::max(1, height));
    if (m_scroll) {
        const int cell = cellSize();
        // With 10 rows of 14 pixels in a height of 100, the range is 0 to 40.
        m_scroll->setRange(0, std::max(0, m_rows * cell - m_image.height), m_image.height, cell);
    }
    return TSwatchAction();
}

} // namespace vemo
