/*
 * Lets the user pick a colour from a saturation and value square plus a hue strip (mode 0) or hue
 * ring (mode 1). layout sizes and builds the pictures, press and drag move the markers and read
 * the colour back from the unmarked square, and render puts the pieces into the view. setColor
 * goes the other way: it stores the colour as given and searches for the marker positions that
 * come nearest. Two slots hold separate colours and markers, and m_slot says which one these steps
 * work on.
 */
#include "controls/color_picker.h"

#include "blend/color_model.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "core/numeric.h"
#include "draw/circle_fill.h"
#include "draw/dab_geometry.h"
#include "draw/dab_paint.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vemo {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// p mixed towards the opaque colour of q by t (0..255), p's alpha kept.
uint32_t mix(uint32_t p, uint32_t q, int t)
{
    pixelBlend32Normal(p, q | 0xFF000000u, unsigned(t));
    return p;
}

int clampInt(int v, int lo, int hi)
{
    return std::max(lo, std::min(v, hi));
}

void fillDisc32(CImage32& image, double x, double y, double radius, uint32_t colour)
{
    TDabPaint32 paint;
    paint.value = colour;
    paint.opacity = 255;
    paint.antialias = 1;
    paint.overMode = 1;
    (void)fillCircleAAImage32(paint, image, TDabPoint(x, y, radius));
}

void fillDisc8(CImage8& image, int centre, int radius, uint8_t value)
{
    TDabPaint8 paint;
    paint.value = value;
    paint.opacity = 255;
    paint.antialias = 1;
    (void)fillCircleAAImage8(paint, image, TDabPoint(centre, centre, radius));
}

} // namespace

// Builds the two side columns first, white to black on the left and hue to black on the right,
// then fills each row by mixing between its ends.
void fillSvSquare(uint32_t hue, CImage32& image)
{
    const int w = image.width;
    const int h = image.height;
    image.fill(0xFFFFFFFFu);
    image.setPixel(w - 1, 0, hue);
    for (int y = 1; y < h; ++y) {
        // Runs from near 0 at the top to 255 on the last row. With a height of 1 the loop is
        // skipped, so h - 1 never divides as zero.
        const int t = int(255.0 * y / (h - 1));
        image.setPixel(0, y, mix(0xFFFFFFFFu, 0xFF000000u, t));
        image.setPixel(w - 1, y, mix(hue, 0xFF000000u, t));
    }
    for (int x = 0; x < w; ++x)
        image.setPixel(x, h - 1, 0xFF000000u);
    // In an image one row high the bottom row is also the top one, so the white corner has to be
    // put back.
    image.setPixel(0, 0, 0xFFFFFFFFu);
    for (int y = 0; y < h; ++y) {
        const uint32_t left = image.getPixel(0, y);
        const uint32_t right = image.getPixel(w - 1, y);
        // The side columns stay untouched; in a square 100 wide, x = 50 mixes in 127 of 255.
        for (int x = 1; x <= w - 2; ++x)
            image.setPixel(x, y, mix(left, right, 255 * x / w));
    }
}

void drawPickerMarker(CImage32& image, int x, int y, double scale)
{
    // Read before the discs cover it, since the innermost disc shows this colour again.
    const uint32_t under = image.getPixel(x, y);
    uint32_t rim = 0xFFD0D0D0u;
    const int luma = luma32(under);
    // Over bright colours the pale rim would be lost, so it darkens: not at all at luma 160, fully
    // to the grey at 255.
    if (luma >= 160)
        rim = mix(rim, 0xFF808080u, (luma - 160) * 255 / 95);
    fillDisc32(image, x, y, 7.0 * scale, rim);
    fillDisc32(image, x, y, 6.0 * scale, 0xFFFFFFFFu);
    fillDisc32(image, x, y, 4.0 * scale, under);
}

// The angle is brought from -pi..pi to 0..2 pi. As y grows downwards, (0, 10) gives hue 90 and (0,
// -10) gives 270.
uint32_t hueColorAt(int dx, int dy)
{
    double a = safeAtan2(dy, dx);
    if (a < 0.0)
        a += kTwoPi;
    uint32_t colour = 0xFF000000u;
    hsvToRgb32(float(a * 360.0 / kTwoPi), 1.0f, 1.0f, colour);
    return colour;
}

CColorPicker::CColorPicker()
{
    (void)m_view.resize(8, 8);
}

// A ring mask 300 wide gives 30, one 100 wide gives the minimum of 18. The mask must have its new
// size before this is asked.
int CColorPicker::ringWidth() const
{
    return std::max(18, m_ringMask.width / 10);
}

// Goes through a whole-pixel offset on the outer radius, the same way layout colours the ring,
// instead of using the exact angle.
uint32_t CColorPicker::hueColorAtAngle(double angle) const
{
    const int r = m_ringMask.width / 2;
    return hueColorAt(int(r * std::cos(angle)), int(r * std::sin(angle)));
}

// The result may be negative; the cosine and sine taken of it later make wrapping unnecessary.
double CColorPicker::angleAt(int x, int y) const
{
    return safeAtan2(y - m_ringMask.height / 2, x - m_ringMask.width / 2);
}

// After a real change of mode layout has to run again; until then setColor only stores its colour.
void CColorPicker::setMode(int m)
{
    const int mode = clampInt(m, 0, 1);
    if (mode != m_mode)
        m_laidOut = false; // the other kind's parts have no size until the next layout
    m_mode = mode;
}

void CColorPicker::layout(int width, int height, double scale)
{
    m_uiScale = scale;
    if (width < 1 || height < 1)
        return;
    (void)m_view.resize(width, height);
    const int n = int(20.0 * scale);
    // Leaves a gap of 4 pixels: a width of 224 at scale 1 gives a square area 200 wide and a strip
    // from 204 to 223. A width with no room for this ends the layout before anything is marked as
    // laid out.
    const int b = width - n - 4;
    if (b <= 0)
        return;
    if (m_mode == 0) {
        m_svRect.set(0, 0, b, height);
        m_hueRect.set(width - n, 0, n, height);
        (void)m_svImage.resize(b, height);
        (void)m_svImageMarked.resize(b, height);
        (void)m_hueStrip.resize(n, height);
        (void)m_hueStripMarked.resize(n, height);
        for (int y = 0; y < m_hueStrip.height; ++y) {
            uint32_t colour = 0xFF000000u;
            // Hue falls from 360 at the top; findMarkers inverts this mapping, so the two must
            // change together.
            hsvToRgb32(float(360.0 - 360.0 * y / m_hueStrip.height), 1.0f, 1.0f, colour);
            for (int x = 0; x < m_hueStrip.width; ++x)
                m_hueStrip.setPixel(x, y, colour);
        }
        // Both slots are clamped because findMarkers below places only the current one again.
        for (int s = 0; s < 2; ++s) {
            m_hueRow[s] = clampInt(m_hueRow[s], 0, height - 1);
            m_svX[s] = clampInt(m_svX[s], 0, b - 1);
            m_svY[s] = clampInt(m_svY[s], 0, height - 1);
        }
    } else {
        const int s = std::min(width, height);
        const int half = s / 2;
        (void)m_ringMask.resize(s, s);
        m_ringMask.fill(0);
        const int ring = ringWidth();
        fillDisc8(m_ringMask, half, half, 255);
        // Clearing the inner disc leaves a ring whose soft edges hold values between 0 and 255.
        fillDisc8(m_ringMask, half, half - ring, 0);
        // A square inside a circle has a side of about 1.414 radii; dividing by 1.43 and doubling
        // gives slightly less, so the corners stay clear of the ring. For a size of 300 that is
        // 120 / 1.43 * 2 = 167.
        const int q = int((half - ring) / 1.43 * 2.0);
        (void)m_svImage.resize(q, q);
        (void)m_svImageMarked.resize(q, q);
        (void)m_ringImage.resize(s, s);
        m_ringImage.fill(0);
        for (int y = 0; y < m_ringMask.height; ++y) {
            for (int x = 0; x < m_ringMask.width; ++x) {
                const uint32_t m = uint32_t(m_ringMask.getPixel(x, y));
                if (m > 0)
                    m_ringImage.setPixel(x, y,
                                         (m << 24) | (hueColorAt(x - half, y - half) & 0xFFFFFFu));
            }
        }
        m_svRect.set(half - m_svImage.width / 2, half - m_svImage.height / 2, m_svImage.width,
                     m_svImage.height);
    }
    m_laidOut = true;
    if (!m_hasColor) {
        resetMarkers();
        return;
    }
    // The square has a new size: the markers are placed from the colour
    // again, so the marker shows the colour held.
    findMarkers();
    redraw(true);
}

// Slot 0 starts at the bottom left, which is black, and slot 1 at the top left, which is white.
// m_colors is not changed here.
void CColorPicker::resetMarkers()
{
    m_hueRow[0] = m_hueRow[1] = 0;
    m_svX[0] = m_svX[1] = 0;
    m_svY[0] = m_svImageMarked.height - 1;
    m_svY[1] = 0;
    m_hueAngle[0] = m_hueAngle[1] = 0.0;
    m_slot = 0;
    redraw(true);
}

void CColorPicker::reset()
{
    m_draggingSv = false;
    m_draggingHue = false;
    resetMarkers();
}

void CColorPicker::toggleSlot()
{
    // The slots may have different hues, so the square is rebuilt.
    m_slot = 1 - m_slot;
    redraw(true);
}

// Moving only the square's marker needs no new square, just a fresh copy to draw on. m_svImage
// itself stays without a marker because drag reads colours from it. In mode 1 the copy stays
// unmarked too, as render draws both markers on the view.
void CColorPicker::redraw(bool force)
{
    if (m_mode == 0) {
        if (force || m_draggingHue)
            fillSvSquare(m_hueStrip.getPixel(0, m_hueRow[m_slot]), m_svImage);
        (void)m_svImageMarked.copyFrom(m_svImage);
        drawPickerMarker(m_svImageMarked, m_svX[m_slot], m_svY[m_slot], m_uiScale);
        (void)m_hueStripMarked.copyFrom(m_hueStrip);
        drawPickerMarker(m_hueStripMarked, m_hueStrip.width / 2, m_hueRow[m_slot], m_uiScale);
        return;
    }
    if (force || m_draggingHue)
        fillSvSquare(hueColorAtAngle(m_hueAngle[m_slot]), m_svImage);
    (void)m_svImageMarked.copyFrom(m_svImage);
}

void CColorPicker::render(uint32_t background)
{
    m_view.fill(background);
    if (m_mode == 0) {
        (void)m_view.paste(m_svRect.x, m_svRect.y, m_svImageMarked);
        (void)m_view.paste(m_hueRect.x, m_hueRect.y, m_hueStripMarked);
        return;
    }
    for (int y = 0; y < m_ringImage.height; ++y) {
        for (int x = 0; x < m_ringImage.width; ++x) {
            const uint32_t p = m_ringImage.getPixel(x, y);
            if (p >> 24)
                m_view.blendPixel(x, y, p, 255);
        }
    }
    (void)m_view.paste(m_ringMask.width / 2 - m_svImageMarked.width / 2,
                       m_ringMask.height / 2 - m_svImageMarked.height / 2, m_svImageMarked);
    const int half = m_ringImage.width / 2;
    // The middle of the ring: with a size of 300 and a ring of 30 the marker sits at radius 135.
    const int r = half - ringWidth() / 2;
    const double a = m_hueAngle[m_slot];
    drawPickerMarker(m_view, half + int(r * std::cos(a)), half + int(r * std::sin(a)), m_uiScale);
    drawPickerMarker(m_view, m_svRect.x + m_svX[m_slot], m_svRect.y + m_svY[m_slot], m_uiScale);
}

uint32_t CColorPicker::press(int x, int y)
{
    m_hasColor = true;
    if (m_svRect.contains(x, y))
        m_draggingSv = true;
    if (m_mode == 0) {
        if (m_hueRect.contains(x, y))
            m_draggingHue = true;
    } else {
        const int c = m_ringMask.width / 2;
        const double dx = x - c;
        const double dy = y - m_ringMask.height / 2;
        const int d = int(std::sqrt(dx * dx + dy * dy));
        // For a size of 300 whole distances from 122 to 150 count as the ring.
        if (c - ringWidth() + 1 < d && d < c + 1)
            m_draggingHue = true;
    }
    // A press beside the square and the hue keeps the colour as it was
    // given, not the nearest one the marker shows.
    if (!m_draggingSv && !m_draggingHue)
        return color();
    return drag(x, y);
}

// Follows the part taken by press even when the pointer leaves it, as positions are clamped to the
// square or strip and the ring uses only the angle.
uint32_t CColorPicker::drag(int x, int y)
{
    auto moveSquareMarker = [&] {
        m_svX[m_slot] = clampInt(x - m_svRect.x, 0, std::max(0, m_svRect.width - 1));
        m_svY[m_slot] = clampInt(y - m_svRect.y, 0, std::max(0, m_svRect.height - 1));
        redraw(false);
    };
    if (m_mode == 0) {
        if (m_draggingSv)
            moveSquareMarker();
        if (m_draggingHue) {
            m_hueRow[m_slot] = clampInt(y - m_svRect.y, 0, std::max(0, m_svRect.height - 1));
            redraw(true);
        }
    } else {
        if (m_draggingHue) {
            m_hueAngle[m_slot] = angleAt(x, y);
            redraw(true);
        }
        if (m_draggingSv)
            moveSquareMarker();
    }
    // Has to come after the redraws: a hue drag rebuilds the square, and the colour is read from
    // the new one at the marker's place.
    m_colors[m_slot] = m_svImage.getPixel(m_svX[m_slot], m_svY[m_slot]) | 0xFF000000u;
    return m_colors[m_slot];
}

void CColorPicker::endDrag()
{
    m_draggingSv = false;
    m_draggingHue = false;
}

void CColorPicker::setColor(uint32_t colour)
{
    m_hasColor = true;
    // Keeps the exact colour, even where the square holds only a near match for the marker.
    m_colors[m_slot] = colour;
    if (!m_laidOut)
        return;
    findMarkers();
    redraw(true);
}

// best carries over from earlier calls, so a later square wins only if it is strictly closer; on a
// tie the first pixel found stays.
bool CColorPicker::searchSquare(const CImage32& square, uint32_t colour, int& best, int& bx,
                                int& by) const
{
    bool found = false;
    for (int y = 0; y < square.height; ++y) {
        for (int x = 0; x < square.width; ++x) {
            const int d = colorDistanceSq(square.getPixel(x, y), colour);
            if (d < best) {
                best = d;
                bx = x;
                by = y;
                found = true;
            }
        }
    }
    return found;
}

void CColorPicker::findMarkers()
{
    const uint32_t colour = m_colors[m_slot];
    float hue = 0.0f, saturation = 0.0f, value = 0.0f;
    (void)rgb32ToHsv(colour, hue, saturation, value);
    // The candidates are drawn here to leave m_svImage alone; the callers rebuild it with
    // redraw(true).
    CImage32 scratch(m_svImage.width, m_svImage.height);
    int best = INT_MAX;
    int bx = 0, by = 0;
    if (m_mode == 0) {
        const int rows = m_hueRect.height;
        // With 200 rows, hue 120 gives 199 - 66 = row 133. Rounding can miss the best row, so two
        // neighbours on either side are tried as well, wrapping round the ends because hue is a
        // circle.
        const int centre = rows - 1 - int(hue / 360.0f * float(rows));
        for (int k = -2; k <= 2; ++k) {
            const int row = ((centre + k) % rows + rows) % rows;
            fillSvSquare(m_hueStrip.getPixel(1, row), scratch);
            if (searchSquare(scratch, colour, best, bx, by))
                m_hueRow[m_slot] = row;
        }
    } else {
        // The angle can hold the hue directly, so a single square is searched.
        m_hueAngle[m_slot] = double(hue) * kTwoPi / 360.0;
        fillSvSquare(hueColorAtAngle(m_hueAngle[m_slot]), scratch);
        (void)searchSquare(scratch, colour, best, bx, by);
    }
    m_svX[m_slot] = bx;
    m_svY[m_slot] = by;
}

} // namespace vemo
