/*
 * Turns mouse points into a colour and draws the picker that shows it. The state is kept as
 * positions, a marker in the square plus a strip row or ring angle, and squareColor computes the
 * colour from them. The owner picks the mode and then calls layout, which sizes the image and
 * places the markers. press starts a drag, drag moves it and endDrag ends it; none of them draws,
 * so render must follow before image() shows the change.
 */
#include "ui/widgets/color_picker.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

constexpr double kPi = 3.14159265358979323846;

// fmod keeps the sign, so the negative angles that atan2 gives are turned round: -90 becomes 270.
// 360 becomes 0, the same red.
quint32 hueColor(double degrees)
{
    double h = std::fmod(degrees, 360.0);
    if (h < 0)
        h += 360.0;
    return QColor::fromHsvF(h / 360.0, 1.0, 1.0).rgb() | 0xFF000000u;
}

// Draws three discs, the largest first so that each leaves a rim of the one below. A light colour
// such as white gets the darker grey rim to stay visible. The 0.5 centres the discs on the pixel.
void marker(QPainter& painter, int x, int y, quint32 color, double scale)
{
    const QColor c = QColor::fromRgb(color);
    const bool light = c.lightness() > 200;
    const QColor outer = light ? QColor(0xA8, 0xA8, 0xA8) : QColor(0xD0, 0xD0, 0xD0);
    const QColor fills[3] = {outer, Qt::white, c};
    const double radii[3] = {7, 6, 4};
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(fills[i]);
        const double r = radii[i] * scale;
        painter.drawEllipse(QPointF(x + 0.5, y + 0.5), r, r);
    }
}

} // namespace

double CBackgroundColorPicker::hue() const
{
    if (m_mode == 1)
        return m_hueAngle;
    // Row 0 is 360 degrees and the hue falls downwards: row 50 of 200 gives 270.
    return m_height > 0 ? 360.0 - double(m_huePos) / m_height * 360.0 : 0.0;
}

// Dividing by the size less one lets the edges reach exactly 0 and 1: in a square 201 wide, x =
// 100 gives saturation 0.5. A side of one pixel would divide by zero and takes a fixed value.
quint32 CBackgroundColorPicker::squareColor(int x, int y) const
{
    const double s = m_squareW > 1 ? double(x) / (m_squareW - 1) : 0.0;
    const double v = m_squareH > 1 ? 1.0 - double(y) / (m_squareH - 1) : 1.0;
    double h = std::fmod(hue(), 360.0);
    if (h < 0)
        h += 360.0;
    return QColor::fromHsvF(h / 360.0, std::clamp(s, 0.0, 1.0), std::clamp(v, 0.0, 1.0)).rgb() |
           0xFF000000u;
}

bool CBackgroundColorPicker::inSquare(int x, int y) const
{
    return x >= m_squareX && x < m_squareX + m_squareW && y >= m_squareY &&
           y < m_squareY + m_squareH;
}

void CBackgroundColorPicker::takeMarkerColor()
{
    m_color = squareColor(m_markerX, m_markerY);
}

// Puts the marker in the bottom left corner, which is black, and the hue on red. m_color and
// m_hasColor stay as they are.
void CBackgroundColorPicker::reset()
{
    m_dragSquare = m_dragHue = false;
    m_markerX = 0;
    m_markerY = std::max(m_squareH - 1, 0);
    m_huePos = 0;
    m_hueAngle = 0.0;
}

// Keeps the given colour exactly, apart from the alpha forced to opaque, though the marker is
// rounded to a pixel. Only a later drag replaces it with the marker's colour. Greys have no hue
// (Qt answers -1) and go to 0.
void CBackgroundColorPicker::setColor(quint32 color)
{
    m_hasColor = true;
    m_color = color | 0xFF000000u;
    const QColor c = QColor::fromRgb(m_color);
    const double h = c.hsvHueF() < 0 ? 0.0 : c.hsvHueF() * 360.0;
    // Only the current mode's hue is stored. On the strip the remainder brings red back to row 0:
    // hue 0 at height 200 gives 200, one past the last row. Hue 120 gives row 133.
    if (m_mode == 1)
        m_hueAngle = h;
    else
        m_huePos = std::clamp(int(std::lround((360.0 - h) / 360.0 * m_height)) % std::max(m_height, 1),
                              0, std::max(m_height - 1, 0));
    m_markerX = int(std::lround(c.hsvSaturationF() * std::max(m_squareW - 1, 0)));
    m_markerY = int(std::lround((1.0 - c.valueF()) * std::max(m_squareH - 1, 0)));
}

// Must run again after setMode, since the square, strip and ring are measured here for one mode. A
// size below 1 keeps the former image and geometry.
void CBackgroundColorPicker::layout(int width, int height, double scale)
{
    m_scale = scale;
    if (width < 1 || height < 1)
        return;
    m_width = width;
    m_height = height;
    m_image = QImage(width, height, QImage::Format_ARGB32);
    if (m_mode == 0) {
        m_stripW = int(20 * scale);
        m_squareX = m_squareY = 0;
        m_squareW = width - m_stripW - 4;
        m_squareH = height;
        m_stripX = width - m_stripW;
        if (m_squareW <= 0)
            return;
    } else {
        const int side = std::min(width, height);
        m_ringOuter = side / 2;
        m_ringWidth = std::max(18, side / 10);
        // Dividing by 1.43, just over the square root of 2, keeps the corners inside the ring. For
        // a side of 200 the ring is 20 wide, its inner radius is 80 and the square is 111, with
        // corners about 78.5 from the centre.
        const int square = std::max(int((side / 2 - m_ringWidth) / 1.43 * 2), 1);
        m_squareW = m_squareH = square;
        m_squareX = width / 2 - square / 2;
        m_squareY = height / 2 - square / 2;
    }
    // The markers are stored in pixels, so a new size has to place them again from the colour.
    if (m_hasColor)
        setColor(m_color);
    else
        reset();
}

void CBackgroundColorPicker::press(int x, int y, int button)
{
    m_hasColor = true;
    if (inSquare(x, y)) {
        m_dragSquare = true;
    } else if (m_mode == 0) {
        m_dragHue = x >= m_stripX && x < m_stripX + m_stripW && y >= 0 && y < m_height;
    } else {
        // The distance is cut to a whole number: with an outer radius of 100 and a width of 20, 82
        // to 100 start a drag.
        const int d = int(std::hypot(x - m_width / 2, y - m_height / 2));
        m_dragHue = m_ringOuter - m_ringWidth + 1 < d && d < m_ringOuter + 1;
    }
    (void)drag(x, y, button);
}

// The point is clamped, so a drag goes on outside the square or strip. Without a drag the colour
// is returned unchanged.
quint32 CBackgroundColorPicker::drag(int x, int y, int)
{
    if (m_dragSquare) {
        m_markerX = std::clamp(x - m_squareX, 0, std::max(m_squareW - 1, 0));
        m_markerY = std::clamp(y - m_squareY, 0, std::max(m_squareH - 1, 0));
    } else if (m_dragHue && m_mode == 0) {
        m_huePos = std::clamp(y, 0, std::max(m_height - 1, 0));
    } else if (m_dragHue) {
        // y is subtracted from the centre because rows count downwards; a point straight above
        // gives 90, one straight below -90, then 270.
        m_hueAngle = std::atan2(double(m_height / 2 - y), double(x - m_width / 2)) * 180.0 / kPi;
        if (m_hueAngle < 0)
            m_hueAngle += 360.0;
    }
    // Dragging the hue also changes the colour, as the unmoved marker now lies on another square.
    if (isDragging())
        takeMarkerColor();
    return m_color;
}

void CBackgroundColorPicker::endDrag(int, int, int)
{
    m_dragSquare = m_dragHue = false;
}

// Redraws the whole image each time; before the first successful layout there is none and nothing
// happens.
void CBackgroundColorPicker::render(quint32 background)
{
    if (m_image.isNull())
        return;
    m_image.fill(background);
    for (int y = 0; y < m_squareH; ++y) {
        auto* row = reinterpret_cast<quint32*>(m_image.scanLine(m_squareY + y));
        for (int x = 0; x < m_squareW; ++x)
            row[m_squareX + x] = squareColor(x, y);
    }
    if (m_mode == 1) {
        const int cx = m_width / 2, cy = m_height / 2;
        // The bounds are cut to the image, because an even side puts the ring's far edge one pixel
        // outside.
        for (int y = std::max(cy - m_ringOuter, 0); y <= std::min(cy + m_ringOuter, m_height - 1); ++y)
            for (int x = std::max(cx - m_ringOuter, 0); x <= std::min(cx + m_ringOuter, m_width - 1); ++x) {
                const double d = std::hypot(x - cx, y - cy);
                if (d > m_ringOuter || d < m_ringOuter - m_ringWidth)
                    continue;
                const double a = std::atan2(double(cy - y), double(x - cx)) * 180.0 / kPi;
                m_image.setPixel(x, y, hueColor(a));
            }
    }
    // Opened after the square and ring pixels are written, so the markers lie on top.
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_mode == 0) {
        for (int y = 0; y < m_height; ++y) {
            // The same formula as hue(), so the strip's row matches the hue picked there.
            painter.setPen(QColor::fromRgb(hueColor(360.0 - double(y) / m_height * 360.0)));
            painter.drawLine(m_stripX, y, m_stripX + m_stripW - 1, y);
        }
        marker(painter, m_stripX + m_stripW / 2, m_huePos, hueColor(hue()), m_scale);
    } else {
        const int cx = m_width / 2, cy = m_height / 2;
        const double r = m_ringOuter - m_ringWidth / 2.0, a = m_hueAngle * kPi / 180.0;
        marker(painter, cx + int(r * std::cos(a)), cy - int(r * std::sin(a)), hueColor(hue()),
               m_scale);
    }
    marker(painter, m_squareX + m_markerX, m_squareY + m_markerY, m_color, m_scale);
}

} // namespace vemo
