/*
 * Implements three sliders that convert between mouse pixels and values and draw themselves into
 * their own images. A press must fall inside the track and starts a drag, which then goes on
 * outside the track until release. CTrackbar moves the nearest of its knobs and waits for the
 * caller to render, while CTrackbarFill and CTrackbarStep render again after each change by mouse.
 * Each setGeometry keeps the rectangle and the image at the same requested size, since hit tests
 * use the first and drawing the second.
 */
#include "controls/trackbar.h"

#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "draw/polygon_fill.h"
#include "image/ui_paint.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

constexpr uint32_t kDisabledTrack = 0xFFC0C0C0u;
constexpr uint32_t kTrackFrame = 0xFF606060u;

// A failed resize leaves the 1 by 1 image, which still renders safely.
void resizeTrack(CImage32& image, CImage32& back, int w, int h)
{
    (void)image.resize(w, h);
    (void)back.resize(w, h);
    // render pastes this white image first, which erases the previous bar or markers.
    back.fill(0xFFFFFFFFu);
}

void drawTrackFrame(CImage32& image, const TRect& rect)
{
    // The outline is in image coordinates, so only the size of the rectangle counts, not its
    // position.
    drawRectOutline(image, 0, 0, rect.width, rect.height, kTrackFrame, 255);
}

} // namespace

void fillTrackGradient(CImage32& image, int n)
{
    const int w = image.width;
    if (w <= 0)
        return;
    for (int y = 0; y < image.height; ++y) {
        for (int c = 0; c <= n && c < w; ++c) {
            uint32_t colour = highlightPaleColor();
            // The ramp depends on the whole width, so a longer bar reveals more of it instead of
            // stretching it: column 50 of 100 blends at 127.
            pixelBlend32Normal(colour, highlightColor(), unsigned(c * 255 / w));
            image.setPixel(c, y, c == n ? accentColor() : colour);
        }
    }
}

// ---- CTrackbar

CTrackbar::CTrackbar()
{
    setGeometry(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
}

void CTrackbar::setGeometry(int x, int y, int w, int h)
{
    m_rect.set(x, y, w, h);
    resizeTrack(*this, m_back, w, h);
}

void CTrackbar::setRange(double minimum, double maximum, double upperClamp)
{
    // Equal ends would make pixelOfValue divide by zero.
    if (minimum == maximum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    m_upperClamp = upperClamp;
    m_lowerClamp = minimum;
}

void CTrackbar::addKnob(double v)
{
    // The lower clamp is applied last and wins if the two clamps conflict.
    m_knobs.push_back(std::max(std::min(v, m_upperClamp), m_lowerClamp));
}

double CTrackbar::value(int i) const
{
    return i >= 0 && i < knobCount() ? m_knobs[size_t(i)] : 0.0;
}

void CTrackbar::setValue(int i, double v)
{
    if (i < 0 || i >= knobCount())
        return;
    if (m_keepOrder) {
        // The gap applies only when a neighbour is reached or passed: between knobs at 10 and 30,
        // 8 becomes 11 and 35 becomes 29, but 10.5 stays.
        if (i > 0 && v <= m_knobs[size_t(i - 1)])
            v = m_knobs[size_t(i - 1)] + m_gap;
        if (i + 1 < knobCount() && v >= m_knobs[size_t(i + 1)])
            v = m_knobs[size_t(i + 1)] - m_gap;
    }
    // Clamping comes after ordering, so the range takes precedence over the gap.
    v = std::min(v, m_upperClamp);
    v = std::max(v, m_lowerClamp);
    m_knobs[size_t(i)] = v;
}

void CTrackbar::centerKnob(int i)
{
    // The first and last knobs lack a neighbour and stay where they are.
    if (i - 1 >= 0 && i + 1 < knobCount())
        setValue(i, (value(i - 1) + value(i + 1)) * 0.5);
}

double CTrackbar::valueOfPixel(int px) const
{
    if (m_rect.width <= 0)
        return m_minimum;
    // For a range of 0 to 255 on 100 pixels, pixel 20 gives 51.
    return m_minimum + px * ((m_maximum - m_minimum) / m_rect.width);
}

double CTrackbar::pixelOfValue(double v) const
{
    return (m_rect.width / (m_maximum - m_minimum)) * (v - m_minimum);
}

int CTrackbar::nearestKnob(int px) const
{
    if (m_knobs.empty())
        return -1;
    const double v = valueOfPixel(px);
    int best = 0;
    for (int i = 1; i < knobCount(); ++i) {
        // The strict comparison keeps the lower index on a tie.
        if (std::fabs(m_knobs[size_t(i)] - v) < std::fabs(m_knobs[size_t(best)] - v))
            best = i;
    }
    return best;
}

void CTrackbar::press(int x, int y)
{
    if (!m_enabled || m_knobs.empty() || !m_rect.contains(x, y))
        return;
    // Must be set before drag is called, which otherwise returns at once; that call moves the knob
    // to the pressed point.
    m_dragging = true;
    m_draggedKnob = nearestKnob(x - m_rect.x);
    drag(x, y);
}

void CTrackbar::drag(int x, int /*y*/)
{
    if (!m_enabled || m_knobs.empty() || !m_dragging || m_draggedKnob == -1)
        return;
    // Pixels beyond the track give values outside the range, which setValue pulls back.
    setValue(m_draggedKnob, valueOfPixel(x - m_rect.x));
}

void CTrackbar::release(int /*x*/, int /*y*/)
{
    // m_draggedKnob is kept, so draggedKnob still names the last one moved.
    m_dragging = false;
}

void CTrackbar::render(double scale)
{
    if (!m_enabled) {
        fill(kDisabledTrack);
        return;
    }
    (void)paste(0, 0, m_back);
    if (knobCount() == 1) {
        fillTrackGradient(*this, int(pixelOfValue(value(0))));
    } else {
        for (double v : m_knobs) {
            const double p = pixelOfValue(v);
            // A triangle with its tip on the top edge at the knob's pixel, 6 wide and 7 high
            // before scaling.
            const TPointList marker{{p, 0.0}, {p + 3.0 * scale, 7.0 * scale},
                                    {p - 3.0 * scale, 7.0 * scale}};
            (void)fillPolygonImageView(nullptr, *this, marker, 0xFF000000u, 255);
        }
    }
    drawTrackFrame(*this, m_rect);
}

void CTrackbar::paint(QPainter& painter, double scale)
{
    render(scale);
    drawAt(painter, m_rect.x, m_rect.y);
}

// ---- CTrackbarFill

CTrackbarFill::CTrackbarFill()
{
    setGeometry(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
}

void CTrackbarFill::setGeometry(int x, int y, int w, int h)
{
    m_rect.set(x, y, w, h);
    resizeTrack(*this, m_back, w, h);
}

void CTrackbarFill::setValue(double v)
{
    m_value = std::max(m_lowerLimit, v);
    // The bar length depends on the track width, so it has to be worked out again after
    // setGeometry; updatePosition does that.
    m_position = m_map.positionOf(m_value, m_rect.width);
}

void CTrackbarFill::press(int x, int y)
{
    if (!m_enabled || !m_rect.contains(x, y))
        return;
    m_dragging = true;
    setFromPixel(x);
}

void CTrackbarFill::drag(int x, int /*y*/)
{
    if (m_dragging)
        setFromPixel(x);
}

void CTrackbarFill::release(int /*x*/, int /*y*/)
{
    m_dragging = false;
}

void CTrackbarFill::setFromPixel(int x)
{
    // The position is taken from the mouse and the value derived from it, the reverse of setValue.
    // Left of the track counts as 0.
    m_position = std::max(0, x - m_rect.x);
    m_value = m_map.valueAt(m_position, m_rect.width);
    render();
}

void CTrackbarFill::render()
{
    if (!m_enabled) {
        fill(kDisabledTrack);
        return;
    }
    (void)paste(0, 0, m_back);
    fillTrackGradient(*this, int(m_position));
    drawTrackFrame(*this, m_rect);
}

void CTrackbarFill::paint(QPainter& painter)
{
    render();
    drawAt(painter, m_rect.x, m_rect.y);
}

// ---- CTrackbarStep

CTrackbarStep::CTrackbarStep()
{
    setGeometry(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
}

void CTrackbarStep::setGeometry(int x, int y, int w, int h)
{
    m_rect.set(x, y, w, h);
    (void)resize(w, h);
}

void CTrackbarStep::setRange(int minimum, int maximum, int value)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_value = value;
}

void CTrackbarStep::setValue(int v)
{
    m_value = std::max(m_minimum, std::min(double(v), m_maximum));
}

int CTrackbarStep::cellCount() const
{
    // Both ends count, so 0 to 4 gives 5 cells; a reversed range falls back to 1.
    const int n = int(m_maximum - m_minimum) + 1;
    return n > 0 ? n : 1;
}

int CTrackbarStep::cellWidth() const
{
    // setFromPixel divides by this width. 7 cells on 100 pixels are 14 wide, leaving 2 pixels
    // unused at the right.
    return std::max(1, width / cellCount());
}

void CTrackbarStep::press(int x, int y)
{
    if (!m_enabled || !m_rect.contains(x, y))
        return;
    m_dragging = true;
    setFromPixel(x);
}

void CTrackbarStep::drag(int x, int /*y*/)
{
    if (m_enabled && m_dragging)
        setFromPixel(x);
}

void CTrackbarStep::release(int /*x*/, int /*y*/)
{
    m_dragging = false;
}

void CTrackbarStep::setFromPixel(int x)
{
    const int px = std::min(x - m_rect.x, m_rect.width);
    // For 0 to 4 on 100 pixels, cells are 20 wide: pixel 47 gives 2.35 and so 2, while pixel 100
    // gives 5, which the next line clamps to 4.
    const double v = std::trunc(m_minimum + double(px) / cellWidth());
    m_value = std::max(m_minimum, std::min(v, m_maximum));
    render();
}

void CTrackbarStep::render()
{
    if (!m_enabled) {
        fill(kDisabledTrack);
        return;
    }
    // This grey stays visible as the border around each cell.
    fill(0xFF808080u);
    uint32_t filled = highlightPaleColor();
    pixelBlend32Normal(filled, highlightColor(), 128);
    const int cell = cellWidth();
    for (int s = int(m_minimum); s <= m_maximum; ++s) {
        // Leaves one pixel free on each side: with 20 pixel cells starting from 0, cell 2 covers
        // columns 41 to 58.
        const int x = int((s - m_minimum) * cell) + 1;
        (void)blendRect(x, 1, cell - 2, height - 2, s > m_value ? 0xFFFFFFFFu : filled, 255);
    }
}

void CTrackbarStep::paint(QPainter& painter)
{
    render();
    drawAt(painter, m_rect.x, m_rect.y);
}

} // namespace vemo
