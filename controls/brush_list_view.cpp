/*
 * Paints the brush list, turns pointer input into model calls and keeps a small thumbnail cache.
 * rows() flattens groups and brushes into the visible order; hitTest, rowOf and render all work
 * from it, so what is drawn and what is hit agree. A drag runs press, move, release: press records
 * the brush, move updates travel and hover, and release drops by that hover, so a move to the drop
 * point has to come first. render reads the same press and hover fields. CBrushThumbSlots stands
 * apart and reuses its fixed set of images by age.
 */
#include "controls/brush_list_view.h"

#include "blend/blend_param.h"
#include "core/numeric.h"
#include "core/ui_utils.h"
#include "image/region_blend.h"
#include "image/ui_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace vemo {

CBrushThumbSlots::CBrushThumbSlots() { clear(); }

void CBrushThumbSlots::clear()
{
    for (int i = 0; i < kSlots; ++i) {
        m_ticks[i] = 0;
        m_keys[i] = -1;
    }
}

int CBrushThumbSlots::slotOf(int id) const
{
    // -1 marks a free slot, so it cannot serve as an id: a search for it would find a free slot.
    for (int i = 0; i < kSlots; ++i)
        if (m_keys[i] == id)
            return i;
    return -1;
}

int CBrushThumbSlots::count() const
{
    return int(std::count_if(std::begin(m_keys), std::end(m_keys), [](int k) { return k != -1; }));
}

const CImage32* CBrushThumbSlots::get(int id, uint32_t now, const std::function<bool(CImage32&)>& draw)
{
    // A tick of 0 means never used: a real one is at least 1.
    const uint32_t tick = std::max<uint32_t>(now, 1);
    const int held = slotOf(id);
    if (held >= 0) {
        m_ticks[held] = tick;
        return &m_images[held];
    }
    // No slot holds the id, so the one with the lowest tick is taken: ticks 5, 0, 7 give slot 1.
    // Free slots have tick 0 and go first; on a tie the lower index wins.
    int slot = 0;
    for (int i = 1; i < kSlots; ++i)
        if (m_ticks[i] < m_ticks[slot])
            slot = i;
    // Freed before drawing, because draw works on the old image. If it fails, the slot stays free
    // and its pixels are not passed off as the former brush.
    m_keys[slot] = -1;
    m_ticks[slot] = 0;
    if (!draw(m_images[slot]))
        return nullptr;
    m_keys[slot] = id;
    m_ticks[slot] = tick;
    // Points into the slot, so a later call that reuses the slot changes the image behind it.
    return &m_images[slot];
}

int CBrushListView::modeRowHeight(int mode)
{
    return scaleUi(mode == 0 ? 20 : 35);
}

std::wstring CBrushListView::sizeText(double size)
{
    wchar_t text[64];
    // From 100 up the fraction is cut: 150.7 gives "150". 99.96 is still below and gives "100.0".
    // Infinities and NaN take the other branch, as casting them to an integer is undefined.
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

// Each group gets a header, even when closed or empty, and brushes of no group come last. With
// group 0 open and holding brushes 0 and 2, group 1 closed and holding brush 1, and brush 3 in no
// group, the rows are header 0, brush 0, brush 2, header 1, brush 3.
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
        // Counts what rows() would list without building it, so the two must change together. A
        // brush whose group does not exist has no row in either. hasGroup has to come first, as it
        // guards the indexing.
        if (g == -1 || (hasGroup(g) && groups[size_t(g)].expand))
            ++count;
    }
    return count;
}

int CBrushListView::hitTest(int x, int y, bool& isGroup) const
{
    isGroup = false;
    const int h = rowHeight();
    // Distance from the top of the first row, scrolled-off part included: with m_origin 0,
    // m_scroll 10, rows of 20 and y 35 it is 45, so row index 2. A negative distance is refused
    // before dividing, as -5 / 20 is 0 and would hit the first row.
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
    // Header rows carry -1 as their brush, so a search for brush -1 would find the first header.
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
    // An index out of range leaves the hover cleared and the model's selection alone; a valid one
    // becomes the hovered brush without waiting for a move.
    m_hoverRow = -1;
    if (!m_model || index < 0 || index >= m_model->brushCount())
        return;
    m_hoverRow = index;
    m_model->selectBrush(index);
}

void CBrushListView::move(int x, int y)
{
    // Only vertical movement counts, and it adds up: 5 down and 5 back up make 10.
    m_travel += std::abs(y - m_pointerY);
    m_pointerX = x;
    m_pointerY = y;
    bool isGroup = false;
    const int hit = hitTest(x, y, isGroup);
    // Despite its name this is a brush index, not a row number, and -1 over a header. m_hoverHit
    // keeps the hit of either sort and means something only together with m_hoverIsGroup.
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
    // A header returns before m_pressed is set, so a group cannot be dragged.
    if (isGroup) {
        // An empty group has nothing to show: it stays closed.
        if (button == kBrushButtonLeft && !brushesInGroup(n).empty())
            m_model->setGroupExpanded(n, !m_model->groups()[size_t(n)].expand);
        return {};
    }
    TBrushListPress result;
    // Pressing the current brush reports no change but still arms the drag below. The right button
    // arms it too, without selecting.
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
    // The drop target is the hover left by the last move; x and y serve only the option icon.
    // m_pressedIndex is checked against the present count, as the model may have changed since the
    // press.
    if (m_pressed && m_travel > dragThreshold() && m_pressedIndex >= 0 && m_pressedIndex < count) {
        if (m_hoverIsGroup && hasGroup(m_hoverHit)) {
            // Into the group, keeping its place in the list.
            m_model->setBrushGroup(m_pressedIndex, m_hoverHit);
            // Opened so that the dropped brush can be seen in its new group.
            m_model->setGroupExpanded(m_hoverHit, true);
        } else if (m_hoverRow >= 0 && m_hoverRow < count && m_hoverRow != m_pressedIndex) {
            // The target's group is read before the move, so the brush joins it; afterwards t is
            // taken as the moved brush's own index.
            const int t = m_hoverRow;
            m_model->moveBrush(m_pressedIndex, t, m_model->brushGroup(t));
            select(t);
            result = {kBrushReleaseMoved, t};
        }
    }
    // Over a row's option icon a click opens the brush's options; after a
    // drop the moved brush is the current one and nothing else opens, so
    // the caller's choice of the moved brush is not skipped.
    if (result.code != kBrushReleaseMoved && m_optionWidth > 0 && x >= m_width - m_optionWidth - 4) {
        // With m_width 200 and an icon 16 wide, x from 180 on gets here. The 4 is the margin
        // drawOptionIcon leaves at the right edge, so both must change together.
        bool isGroup = false;
        const int hit = hitTest(x, y, isGroup);
        if (hit >= 0 && !isGroup)
            result = {kBrushReleaseOption, hit};
    }
    // The press ends here whether or not anything was dropped.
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
    // m_hoverHit is a group index here, so it must not be compared with m_pressedIndex, a brush
    // index.
    if (m_hoverIsGroup && m_hoverHit >= 0)
        return true;
    return m_hoverRow >= 0 && m_hoverRow != m_pressedIndex;
}

int CBrushListView::dropRow() const
{
    if (!dragging())
        return -1;
    // Looked up as a header, since group 2 and brush 2 are different rows.
    if (m_hoverIsGroup && m_hoverHit >= 0)
        return rowOf(m_hoverHit, true);
    return m_hoverRow >= 0 ? rowOf(m_hoverRow, false) : -1;
}

} // namespace vemo

namespace vemo {

namespace {

// The expander: a small equilateral triangle around (cx, cy), pointing
// down when the group is open and right when it is closed.
void drawExpander(CImage32& image, double cx, double cy, double r, bool open, int opacity)
{
    // Half the side length, which puts the corners at distance r from the centre. Open with r 4,
    // the flat side lies at cy - 2 and the tip at cy + 4.
    const double s = r * 0.8660254037844386; // r sin 60
    double ax, ay, bx, by, qx, qy;
    if (open) {
        ax = cx - s, ay = cy - r / 2, bx = cx + s, by = cy - r / 2, qx = cx, qy = cy + r;
    } else {
        ax = cx - r / 2, ay = cy - s, bx = cx - r / 2, by = cy + s, qx = cx + r, qy = cy;
    }
    const auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    for (int y = int(std::floor(cy - r)); y <= int(std::ceil(cy + r)); ++y)
        for (int x = int(std::floor(cx - r)); x <= int(std::ceil(cx + r)); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d1 = side(ax, ay, bx, by, px, py), d2 = side(bx, by, qx, qy, px, py),
                         d3 = side(qx, qy, ax, ay, px, py);
            // Inside the triangle the three cross products share a sign, whichever way round the
            // corners run. A zero lies on an edge and counts as inside.
            const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(negative && positive))
                (void)image.blendRect(x, y, 1, 1, 0xFF000000u, opacity);
        }
}

} // namespace

int CBrushListView::indentOf(int brush) const
{
    return m_model && m_model->brushGroup(brush) >= 0 ? scaleUi(20) : 0;
}

void CBrushListView::drawLabel(const std::wstring& text, int x, int y, int height, uint32_t colour, bool bold)
{
    // m_text is shared by all labels, so each property is set again and nothing carries over from
    // the label before.
    m_text.setHeight(height);
    m_text.setColor(colour);
    m_text.setBold(bold);
    m_text.setAntialias(true);
    TRect drawn;
    (void)m_text.drawTextOnImage32(m_image, text, x, y, drawn, true);
}

void CBrushListView::drawHeader(int y, int group)
{
    const int w = m_image.width, h = rowHeight(), unit = scaleUi(20);
    (void)m_image.fillRect(0, y, w, h, 0xFFDBDBDBu);
    if (m_hoverIsGroup && m_hoverHit == group)
        (void)m_image.blendRect(0, y, w, h, 0xFF80C4F7u, 32);
    const TBrushGroup& g = m_model->groups()[size_t(group)];
    const size_t count = brushesInGroup(group).size();
    // Faint for an empty group, matching press, which does not open one.
    drawExpander(m_image, unit / 2.0, y + h / 2.0, unit / 4.0, g.expand, count ? 255 : 32);
    // One pixel taller than the row, so its lower edge falls on the next row's upper edge and
    // neighbours share a line.
    drawRectOutline(m_image, 0, y, w, h + 1, 0xFF808080u, 255);
    std::wstring name = g.name;
    if (count)
        name += L" [" + std::to_wstring(count) + L"]";
    drawLabel(name, scaleUi(24), y + h / 2 - unit / 3 + 1, (unit / 3) * 2, 0xFF000000u, false);
}

void CBrushListView::drawBrushRow(int x, int y, int brush, bool selected, bool hover)
{
    const int w = m_image.width - x, h = rowHeight();
    // Nothing to paint when the indent uses up the width or the row lies above or below the image.
    if (w <= 0 || y + h <= 0 || y >= m_image.height)
        return;
    (void)m_image.fillRect(x, y, w, h, themeListBackground());
    if (selected)
        drawThemeBox(m_image, x, y, w, h, true);
    else if (hover)
        drawThemeHover(m_image, x, y, w, h);
    TBrushRowLook look;
    // Without a look from the model the row still gets its background, outline and icon, but no
    // mark, text or stroke.
    const bool known = m_model->brushLook(brush, look);
    const CImage32* stroke = known ? m_model->brushStroke(brush) : nullptr;
    const bool dark = isDarkTheme();
    const std::wstring size = sizeText(look.size);
    // A changed size is red; on the current row's box a deep red in the
    // light theme and a pale one on the dark theme's deep blue, as the
    // plain reds vanish on either.
    const uint32_t selectedChanged = dark ? 0xFFFFB8B8u : 0xFF700000u;
    const uint32_t changedColour = selected ? selectedChanged : (dark ? 0xFFFF8080u : 0xFFFF0000u);
    const uint32_t sizeColour = look.size != look.baseSize ? changedColour : themeListText();
    TBlendParam32 over;
    over.op = kBlendNormalOver;
    over.opacity = 255;
    if (known && m_mode == 0) {
        // A row of 20 gets a mark of 14 with 3 above it and to its left.
        const int m = int(h * 0.7), t = h / 2 - m / 2;
        (void)m_image.fillRect(x + t, y + t, m, m, kindColor(look.kind));
        for (int i = 0; i < uiScaleInt(); ++i)
            drawRectOutline(m_image, x + t + i, y + t + i, m - 2 * i, m - 2 * i, 0xFF000000u, 128);
        if (stroke) // the stroke at the row's right end, behind the texts
            (void)blendImage32ToImage32(over, m_image, x + w - stroke->width - 2, y + (h - stroke->height) / 2,
                                        *stroke, 0, 0, stroke->width, stroke->height);
        // Texts keep the small row's height in taller rows, centred.
        // and right of a mark grown with them.
        const int base = modeRowHeight(0), th = (std::min(h, base) / 3) * 2;
        const int ty = y + scaleUi(5) + std::max(0, h - base) / 2;
        // How far the mark ends beyond its place in a base row. With base 20 and h 40 it ends at 6
        // + 28 = 34 instead of 17, so the texts move 17 to the right; at h 20 the shift is 0.
        const int baseMark = int(base * 0.7), shift = std::max(0, t + m - (base / 2 - baseMark / 2 + baseMark));
        drawLabel(size, x + scaleUi(22) + shift, ty, th, sizeColour, selected);
        drawLabel(look.label, x + scaleUi(54) + shift, ty, th, themeListText(), false);
    } else if (known && m_mode == 1) {
        if (stroke)
            (void)blendImage32ToImage32(over, m_image, x, y + (h - stroke->height) / 2, *stroke, 0, 0,
                                        stroke->width, stroke->height);
        const std::wstring label = look.label + L" <" + size + L">";
        const int th = int(h * 0.35);
        // Height and weight must match the drawLabel call below, or the measured width would not
        // fit the text drawn.
        m_text.setHeight(th);
        m_text.setBold(selected);
        TRect measured;
        if (m_text.drawTextOnImage32(m_image, label, 0, 0, measured, false)) {
            const int right = x + w - m_optionWidth - 4 - scaleUi(10);
            // Right-aligned to end short of the option icon. The translucent plate behind the
            // label sets it off from the stroke.
            const int lx = right - measured.width, ly = y + h - th - scaleUi(2), g = scaleUi(2);
            (void)m_image.blendRect(lx - g, ly - g, measured.width + 2 * g, measured.height + 2 * g,
                                    dark ? 0xFF000000u : 0xFFFFFFFFu, dark ? 64 : 196);
            drawLabel(label, lx, ly, th, themeListText(), selected);
        }
    }
    drawRectOutline(m_image, x, y, w, h + 1, 0xFF808080u, 255);
    drawOptionIcon(y, selected, hover);
}

void CBrushListView::drawOptionIcon(int y, bool selected, bool hover)
{
    const CImage32& icon = m_optionIcon;
    // An icon no wider than 1 counts as none.
    if (icon.width <= 1 || !(selected || hover))
        return;
    // Faint on a hovered row while the pointer is on it, plain on the
    // current row and full there while the pointer is on it: the gear
    // answers the pointer without crowding every row.
    const int ix = m_width - icon.width - 4, iy = y + rowHeight() / 2 - icon.height / 2 + 1;
    const bool over = pointerOnOptionIcon();
    TBlendParam32 over27;
    over27.op = kBlendNormalOver;
    const auto draw = [&](int opacity) {
        over27.opacity = opacity;
        (void)blendImage32ToImage32(over27, m_image, ix, iy, icon, 0, 0, icon.width, icon.height);
    };
    if (hover && over)
        draw(kOptionHoverOpacity);
    if (selected)
        draw(over ? 255 : kOptionRestOpacity);
}

void CBrushListView::setOptionIcon(const CImage32& icon)
{
    (void)m_optionIcon.copyFrom(icon);
    // At 0, release does not look for a click on the icon.
    m_optionWidth = icon.width;
}

CImage32 makeGearIcon(int size, uint32_t colour)
{
    CImage32 icon;
    if (size <= 0 || !icon.resize(size, size))
        return icon;
    icon.fill(0);
    // Each pixel sampled 4 by 4 times: inside the body or a tooth, outside
    // the hole.
    constexpr int kSub = 4;
    constexpr int kTeeth = 8;
    const double c = size * 0.5;
    // Shares of the size: the teeth reach the image's edge, the body stops short of it.
    const double body = size * 0.36, tooth = size * 0.5, hole = size * 0.16;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            int inside = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const double dx = px + (sx + 0.5) / kSub - c, dy = py + (sy + 0.5) / kSub - c;
                    const double r = std::sqrt(dx * dx + dy * dy);
                    // The angle counted in teeth: each whole number is an eighth of a turn, its
                    // first half tooth and its second half gap. floor also handles the negative
                    // angles of atan2: -0.3 leaves 0.7, a gap.
                    const double turn = std::atan2(dy, dx) / (2.0 * kPi) * kTeeth;
                    const bool onTooth = turn - std::floor(turn) < 0.5;
                    inside += r >= hole && r <= (onTooth ? tooth : body);
                }
            // The share of samples inside becomes the alpha, which smooths the edges: 8 of 16 give
            // 127. The alpha byte of colour itself is dropped.
            const uint32_t alpha = uint32_t(inside * 255 / (kSub * kSub));
            icon.setPixel(px, py, (colour & 0xFFFFFFu) | (alpha << 24));
        }
    return icon;
}

void CBrushListView::render(int height)
{
    (void)m_image.resize(std::max(1, m_width), std::max(1, height));
    m_image.fill(themeListBorder());
    if (!m_model)
        return;
    const int h = rowHeight();
    const int current = m_model->currentBrush();
    const std::vector<TBrushListRow> shown = rows();
    // The image begins at the list's own top, so m_origin, which hitTest takes off, plays no part
    // here.
    int y = -m_scroll;
    for (const TBrushListRow& row : shown) {
        if (y + h > 0 && y < m_image.height) {
            if (row.header())
                drawHeader(y, row.group);
            else
                drawBrushRow(indentOf(row.brush), y, row.brush, row.brush == current, row.brush == m_hoverRow);
        }
        // Advances for skipped rows too, or the rows after them would move up.
        y += h;
    }
    // The screen image is opaque.
    for (int py = 0; py < m_image.height; ++py) {
        uint32_t* line = m_image.pixelAddress(0, py);
        for (int px = 0; px < m_image.width; ++px)
            line[px] |= 0xFF000000u;
    }
    if (!m_pressed)
        return;
    // Comes before the drop row is painted, so that row keeps its full strength over the paled
    // list.
    if (washed())
        (void)m_image.blendRect(0, 0, m_image.width, m_image.height, 0xFFFFFFFFu, 128);
    const int target = dropRow();
    if (target < 0 || m_pressedIndex < 0 || m_pressedIndex >= m_model->brushCount())
        return;
    // Target row 3 with rows of 20 and m_scroll 10 gives 50. The pressed brush is painted over the
    // row it would drop on, with its own present indent, and the two nested outlines make a frame
    // two pixels thick.
    const int ty = target * h - m_scroll;
    drawBrushRow(indentOf(m_pressedIndex), ty, m_pressedIndex, true, false);
    drawRectOutline(m_image, 0, ty, m_image.width, h, 0xFF0000FFu, 255);
    drawRectOutline(m_image, 1, ty + 1, m_image.width - 2, h - 2, 0xFF0000FFu, 255);
}

} // namespace vemo
