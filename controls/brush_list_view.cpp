#include "controls/brush_list_view.h"

#include "core/ui_utils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vemo {

int CBrushListView::modeRowHeight(int mode)
{
    return scaleUi(mode == 0 ? 20 : 35);
}

std::wstring CBrushListView::sizeText(double size)
{
    wchar_t text[64];
    if (std::fabs(size) >= 100.0 && std::isfinite(size))
        std::swprintf(text, 64, L"%lld", static_cast<long long>(size));
    else
        std::swprintf(text, 64, L"%.1f", size);
    return text;
}

uint32_t CBrushListView::kindColor(int kind)
{
    switch (kind) {
    case 0: return 0xFF303030;
    case 1: return 0xFFD0D0D0;
    case 2: return 0xFF83E6FF;
    case 3: return 0xFFFFFFFF;
    case 5: return 0xFF1BBB00;
    case 6: return 0xFF107300;
    case 7: return 0xFFFFB4FE;
    case 8: return 0xFFFFE4CF;
    case 9: return 0xFFC0B5FF;
    case 10: return 0xFFFF3A3A;
    case 11: return 0xFFEEE323;
    case 12: return 0xFFC6ED74;
    case 13: return 0xFF3A59F8;
    case 14: return 0xFFBE22FF;
    case 15: return 0xFF8976FF;
    case 17: return 0xFFFFAC00;
    case 18: return 0xFFC7AA72;
    case 19: return 0xFFC2FF00;
    default: return 0xFFFFFFFF;
    }
}

bool CBrushListView::hasGroup(int group) const
{
    return m_model && group >= 0 && group < int(m_model->groups().size());
}

std::vector<int> CBrushListView::brushesInGroup(int group) const
{
    std::vector<int> out;
    if (!m_model)
        return out;
    for (int i = 0; i < m_model->brushCount(); ++i)
        if (m_model->brushGroup(i) == group)
            out.push_back(i);
    return out;
}

std::vector<TBrushListRow> CBrushListView::rows() const
{
    std::vector<TBrushListRow> out;
    if (!m_model)
        return out;
    const std::vector<TBrushGroup>& groups = m_model->groups();
    for (int g = 0; g < int(groups.size()); ++g) {
        out.push_back({-1, g});
        if (groups[size_t(g)].expand)
            for (int brush : brushesInGroup(g))
                out.push_back({brush, g});
    }
    for (int brush : brushesInGroup(-1))
        out.push_back({brush, -1});
    return out;
}

int CBrushListView::rowCount() const
{
    if (!m_model)
        return 0;
    const std::vector<TBrushGroup>& groups = m_model->groups();
    int count = int(groups.size());
    for (int i = 0; i < m_model->brushCount(); ++i) {
        const int g = m_model->brushGroup(i);
        if (g == -1 || (hasGroup(g) && groups[size_t(g)].expand))
            ++count;
    }
    return count;
}

int CBrushListView::hitTest(int x, int y, bool& isGroup) const
{
    isGroup = false;
    const int h = rowHeight();
    const int top = y - (m_origin - m_scroll);
    if (top < 0 || h <= 0)
        return -1;
    const std::vector<TBrushListRow> shown = rows();
    const size_t r = size_t(top / h);
    if (r >= shown.size())
        return -1;
    const TBrushListRow& row = shown[r];
    if (row.header()) {
        isGroup = true;
        return row.group;
    }
    // Only the rows of no group also ask for x inside the list.
    if (row.group < 0 && (x < 0 || x >= m_width))
        return -1;
    return row.brush;
}

int CBrushListView::rowOf(int index, bool isGroup) const
{
    if (index < 0)
        return -1;
    const std::vector<TBrushListRow> shown = rows();
    for (size_t r = 0; r < shown.size(); ++r)
        if (isGroup ? shown[r].header() && shown[r].group == index : shown[r].brush == index)
            return int(r);
    return -1;
}

void CBrushListView::select(int index)
{
    m_hoverRow = -1;
    if (!m_model || index < 0 || index >= m_model->brushCount())
        return;
    m_hoverRow = index;
    m_model->selectBrush(index);
}

void CBrushListView::move(int x, int y)
{
    m_travel += std::abs(y - m_pointerY);
    m_pointerX = x;
    m_pointerY = y;
    bool isGroup = false;
    const int hit = hitTest(x, y, isGroup);
    m_hoverRow = isGroup ? -1 : hit;
    m_hoverHit = hit;
    m_hoverIsGroup = isGroup;
}

TBrushListPress CBrushListView::press(int x, int y, int button)
{
    m_travel = 0;
    m_pointerX = x;
    m_pointerY = y;
    bool isGroup = false;
    const int n = hitTest(x, y, isGroup);
    if (n < 0 || !m_model)
        return {};
    if (isGroup) {
        // An empty group has nothing to show: it stays closed.
        if (button == kBrushButtonLeft && !brushesInGroup(n).empty())
            m_model->setGroupExpanded(n, !m_model->groups()[size_t(n)].expand);
        return {};
    }
    TBrushListPress result;
    if (button == kBrushButtonLeft && n != m_model->currentBrush()) {
        select(n);
        result = {true, n};
    }
    if (button == kBrushButtonLeft || button == kBrushButtonRight) {
        m_pressed = true;
        m_pressedIndex = n;
    }
    return result;
}

TBrushListRelease CBrushListView::release(int x, int y, int button)
{
    (void)button;
    TBrushListRelease result;
    const int count = m_model ? m_model->brushCount() : 0;
    if (m_pressed && m_travel > dragThreshold() && m_pressedIndex >= 0 && m_pressedIndex < count) {
        if (m_hoverIsGroup && hasGroup(m_hoverHit)) {
            // Into the group, keeping its place in the list.
            m_model->setBrushGroup(m_pressedIndex, m_hoverHit);
            m_model->setGroupExpanded(m_hoverHit, true);
        } else if (m_hoverRow >= 0 && m_hoverRow < count && m_hoverRow != m_pressedIndex) {
            const int t = m_hoverRow;
            m_model->moveBrush(m_pressedIndex, t, m_model->brushGroup(t));
            select(t);
            result = {kBrushReleaseMoved, t};
        }
    }
    if (m_optionWidth > 0 && x >= m_width - m_optionWidth - 4) {
        bool isGroup = false;
        const int hit = hitTest(x, y, isGroup);
        if (hit >= 0 && !isGroup)
            result = {kBrushReleaseOption, hit};
    }
    m_pressed = false;
    m_pressedIndex = -1;
    return result;
}

void CBrushListView::cancel()
{
    m_pressed = false;
    m_pressedIndex = -1;
}

bool CBrushListView::washed() const
{
    if (!m_pressed)
        return false;
    if (m_hoverIsGroup && m_hoverHit >= 0)
        return true;
    return m_hoverRow >= 0 && m_hoverRow != m_pressedIndex;
}

int CBrushListView::dropRow() const
{
    if (!dragging())
        return -1;
    if (m_hoverIsGroup && m_hoverHit >= 0)
        return rowOf(m_hoverHit, true);
    return m_hoverRow >= 0 ? rowOf(m_hoverRow, false) : -1;
}

} // namespace vemo
