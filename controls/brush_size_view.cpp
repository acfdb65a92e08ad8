/*
 * Lays brush sizes out as a grid of cells and draws it into an image the view owns. resize fixes
 * the column and row counts that hoverAt and render work with, so it has to run again when the
 * list or the width changes. Cells are numbered row by row, and that number is also the index into
 * the caller's list. Scroll and hover only change state; the picture follows at the next render.
 */
#include "controls/brush_size_view.h"

#include "core/ui_utils.h"
#include "draw/circle_fill.h"
#include "objects/text_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vemo {

int CBrushSizeView::cellWidth()
{
    return scaleUi(40);
}

int CBrushSizeView::cellHeight()
{
    return scaleUi(50);
}

std::wstring CBrushSizeView::sizeLabel(double size)
{
    char text[64];
    // 7.5 gives "7.5" and 150.7 gives "150". NaN fails the comparison with 100, so it reaches the
    // else branch and becomes 0; the clamp keeps the cast within long long.
    if (size != std::floor(size) && size < 100)
        std::snprintf(text, sizeof text, "%.1f", size);
    else // a size read from settings may be anything
        std::snprintf(text, sizeof text, "%lld",
                      std::isfinite(size) ? static_cast<long long>(std::clamp(size, -1e15, 1e15)) : 0LL);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

double CBrushSizeView::dotRadius(double size, bool dark)
{
    // With a cell height of 50 the light theme's cap is 14, so size 40 gets radius 14 instead of
    // 20.
    const int cap = int(cellHeight() * (dark ? 0.25 : 0.28));
    return std::min(size / 2, double(cap));
}

void CBrushSizeView::resize(const std::vector<double>& sizes, int width, int height)
{
    (void)m_image.resize(std::max(1, width), std::max(1, height));
    m_columns = std::max(1, width / cellWidth());
    // Rounds up: 12 sizes in 5 columns give (12 + 4) / 5 = 3 rows.
    m_rows = int((sizes.size() + size_t(m_columns) - 1) / size_t(m_columns));
}

bool CBrushSizeView::hoverAt(int x, int y)
{
    const int before = m_hoverCell;
    m_hoverCell = -1;
    // Division truncates towards zero, so without the sign test x = -1 would count as column 0.
    if (x < 0 || x / cellWidth() >= m_columns || y < 0)
        return before != -1;
    m_hoverCell = x / cellWidth() + m_columns * ((y + m_scroll) / cellHeight());
    return m_hoverCell != before;
}

bool CBrushSizeView::clearHover()
{
    const bool changed = m_hoverCell != -1;
    m_hoverCell = -1;
    return changed;
}

double CBrushSizeView::hoverSize(const std::vector<double>& sizes) const
{
    return m_hoverCell >= 0 && size_t(m_hoverCell) < sizes.size() ? sizes[size_t(m_hoverCell)] : 0.0;
}

void CBrushSizeView::render(const std::vector<double>& sizes)
{
    const bool dark = isDarkTheme();
    m_image.fill(dark ? 0xFF4A4747u : 0xFFF0F0F0u);
    const uint32_t cellColour = dark ? 0xFF5C5C5Cu : 0xFFFFFFFFu;
    const uint32_t hoverColour = dark ? 0xFF80C4F7u : 0xFFC8E3F3u;
    const uint32_t dotColour = dark ? 0xFFF0F0F0u : 0xFF202020u;
    CTextPainter text;
    text.setHeight(scaleUi(10));
    text.setColor(dark ? 0xFFF0F0F0u : 0xFF404040u);
    const int cw = cellWidth(), ch = cellHeight();
    const int count = int(sizes.size());
    for (int j = 0, i = 0; j < m_rows && i < count; ++j) {
        const int y = ch * j - m_scroll;
        // Rows off the image draw nothing: skip them whole.
        if (y + ch <= 0 || y >= m_image.height) {
            // The index passes over the row too, or the next visible row would show the wrong
            // sizes.
            i += m_columns;
            continue;
        }
        for (int k = 0; k < m_columns && i < count; ++k, ++i) {
            const int x = cw * k;
            (void)m_image.fillRect(x + 1, y + 1, cw - 2, ch - 2, cellColour);
            if (i == m_hoverCell)
                (void)m_image.blendRect(x + 1, y + 1, cw - 2, ch - 2, hoverColour, m_pressed ? 255 : 127);
            const double size = sizes[size_t(i)];
            if (size > 0)
                fillDiscAA(m_image, x + cw / 2, y + ch / 2 - 5, dotRadius(size, dark), dotColour, 255);
            const std::wstring label = sizeLabel(size);
            // The first call supplies the label's extent, which the second needs to centre it.
            TRect measured;
            if (text.drawTextOnImage32(m_image, label, 0, 0, measured, false))
                (void)text.drawTextOnImage32(m_image, label, x + cw / 2 - measured.width / 2,
                                             y + ch - measured.height - 2, measured, true);
        }
    }
}

} // namespace vemo
