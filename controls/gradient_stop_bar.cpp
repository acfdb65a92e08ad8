/*
 * Draws a gradient as a horizontal strip with square stop markers and lets the pointer pick and
 * slide the stops. Markers, hit tests and drags share one mapping, position times strip width
 * after the margin. A press sets both the selected and the dragged stop; release clears the
 * dragged one, so the selection stays for the next render.
 */
#include "controls/gradient_stop_bar.h"

#include "core/ui_utils.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

constexpr uint32_t kCheckerLight = 0xFFFFFFFFu;
constexpr uint32_t kCheckerDark = 0xFFD0D0D0u;
constexpr uint32_t kAccent = 0xFF3399FFu;

// colour (straight alpha) over an opaque pixel.
uint32_t over(uint32_t colour, uint32_t under)
{
    const uint32_t a = colour >> 24;
    uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        const uint32_t c = (colour >> s) & 0xFF, u = (under >> s) & 0xFF;
        // Adding 127 rounds the division: 255 at alpha 128 over 0 gives 128.
        out |= ((c * a + u * (255 - a) + 127) / 255) << s;
    }
    return out;
}

} // namespace

void CGradEditView::resizeBar(int w, int h) { (void)resize(std::max(1, w), std::max(1, h)); }

int CGradEditView::markerX(const CGradient& gradient, int i) const
{
    const TGradientStop* s = gradient.stopAt(i);
    // In a bar 220 wide the strip is 200, so position 0.5 lands at 110. An index without a stop
    // gives the left margin.
    return s ? int(stripWidth() * s->position) + kMargin : kMargin;
}

void CGradEditView::render(const CGradient& gradient, uint32_t fore, uint32_t back, uint32_t background)
{
    CGradient once = gradient;
    once.setRepeat(1); // the bar shows one period
    once.buildTable(m_table, fore | 0xFF000000u, back | 0xFF000000u);
    fill(background);
    const int ws = stripWidth();
    const int cell = scaleUiStep(8);
    for (int x = 0; x < ws && x + kMargin < width; ++x) {
        // Spreads the columns so the first reads entry 0 and the last 65535. The product needs 64
        // bits from column 32769 on, and a one-pixel strip skips the division by zero.
        const int index = ws > 1 ? int(int64_t(x) * 65535 / (ws - 1)) : 0;
        const uint32_t c = m_table.entries[size_t(index)];
        for (int y = 0; y < height; ++y) {
            const bool dark = ((x / std::max(1, cell / 2)) + (y / std::max(1, cell / 2))) & 1;
            setPixel(x + kMargin, y, over(c, dark ? kCheckerDark : kCheckerLight));
        }
    }
    const int outer = scaleUi(9), inner = scaleUi(5);
    for (int i = 0; i < gradient.stopCount(); ++i) {
        const int cx = markerX(gradient, i), cy = markerY();
        (void)fillRect(cx - outer / 2, cy - outer / 2, outer, outer, 0xFF000000u);
        (void)fillRect(cx - inner / 2, cy - inner / 2, inner, inner, i == m_selected ? kAccent : 0xFFFFFFFFu);
    }
}

int CGradEditView::hitStop(const CGradient& gradient, int x, int y) const
{
    const double reach = scaleUiF(7.0);
    for (int i = 0; i < gradient.stopCount(); ++i) {
        const double dx = int(stripWidth() * gradient.stopAt(i)->position) - (x - kMargin);
        const double dy = markerY() - y;
        // Truncation widens the reach: at 7.0, a distance of 7.9 still hits.
        if (std::trunc(std::sqrt(dx * dx + dy * dy)) <= reach)
            return i;
    }
    return -1;
}

void CGradEditView::press(const CGradient& gradient, int x, int y)
{
    const int i = hitStop(gradient, x, y);
    // A miss keeps the old selection and starts no drag.
    if (i >= 0)
        m_selected = m_dragged = i;
}

void CGradEditView::drag(CGradient& gradient, int x, int y)
{
    (void)y;
    const int k = m_dragged, n = gradient.stopCount();
    if (k < 0 || k >= n)
        return;
    const double t = std::clamp(double(x - kMargin) / stripWidth(), 0.0, 1.0);
    TGradientStop& s = *gradient.stopAt(k);
    // A stop moves only to a place strictly between its neighbours; otherwise it stays where it
    // was. Between 0.2 and 0.6, a pointer at 0.7 changes nothing.
    const bool afterLeft = k == 0 || gradient.stopAt(k - 1)->position < t;
    const bool beforeRight = k == n - 1 || t < gradient.stopAt(k + 1)->position;
    if (afterLeft && beforeRight)
        s.position = t;
    // The end stops are put back after the move, so dragging them has no lasting effect on their
    // position.
    if (k == 0)
        s.position = 0.0;
    if (k == n - 1)
        s.position = 1.0;
}

} // namespace vemo
