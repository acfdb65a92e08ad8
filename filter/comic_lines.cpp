/*
 * Generates the strokes of three comic effects from seeded random numbers and fills each as a
 * small polygon into the targets the record points to. A drawing entry stores its target and
 * colour, then calls render, which restarts the random sequence, empties the line list, settles
 * the drawing rectangle and derives a line count and step. The loop then works out two end points
 * per line in unscaled coordinates and tests them against the clip rectangle. A rejected line is
 * only noted in the list; the others go to drawLine, which scales, records and fills them. All of
 * this state lives in the record, so one record serves one drawing at a time.
 */
#include "filter/comic_lines.h"

#include "draw/polygon_fill.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

constexpr double kComicLinesTwoPi = 6.283185307179586;

// The line count of an expression: its integer part, at least 1. The step
// is the period over the count, or the whole period for a single line that
// the expression did not ask for.
void countAndStep(double expression, double period, int& count, double& step)
{
    // A NaN or infinite expression counts as 0 and ends as a single line. An expression of 12.9
    // over a period of 360 gives 12 lines, 30 apart.
    const double c = std::isfinite(expression) ? std::trunc(expression) : 0.0;
    // Far more lines than any picture holds pixels: a cap keeps the int.
    count = c <= 0 ? 1 : int(std::min(c, 1.0e7));
    step = c <= 0 ? period : period / count;
}

TPointD operator+(TPointD a, TPointD b) { return {a.x + b.x, a.y + b.y}; }
TPointD operator-(TPointD a, TPointD b) { return {a.x - b.x, a.y - b.y}; }
TPointD operator*(TPointD a, double s) { return {a.x * s, a.y * s}; }

} // namespace

// The point of a rectangle farthest from any given point is a corner, so a circle of this radius
// around (cx, cy) covers the whole rectangle, even with the centre outside it. For a 400 by 300
// rectangle at the origin and centre (100, 100) the corner (400, 300) wins with about 360.6.
double farthestCorner(double cx, double cy, const TRect& r)
{
    double best = 0;
    for (const TPointD c : {TPointD(r.x, r.y), TPointD(r.x + r.width, r.y), TPointD(r.x, r.y + r.height),
                            TPointD(r.x + r.width, r.y + r.height)})
        best = std::max(best, std::hypot(c.x - cx, c.y - cy));
    return best;
}

// The state wraps modulo 2^32 and bits 16 to 30 form the result, so both 0 and 1 can come out.
// From seed 1 the state becomes 2745024, which shifts down to 41 and returns about 0.00125.
double TMangaLines::random01()
{
    // The classic C runtime sequence, as core/random.h draws it.
    m_random = m_random * 214013u + 2531011u;
    return double((m_random >> 16) & 0x7FFFu) / 32767.0;
}

// The generator's state is left alone here, because each render restarts it from the seed.
void TMangaLines::reset()
{
    clipRect = TRect();
    seed = 1;
    lineMode = false;
    antialias = false;
    target32 = nullptr;
    target8 = nullptr;
    target1 = nullptr;
    mask = nullptr;
    offsetX = offsetY = 0;
    progress = nullptr;
    edgeAntialias = 1;
    length = 0.5;
    lineWidth = 10.0;
    density = 0.5;
    lengthRandom = 0.1;
    densityRandom = 0.2;
    widthRandom = 0.0;
    waveCount = 0;
    waveAmplitude = 0.1;
    wavePhase = 0.0;
    lines.clear();
}

// Writes through the caller's pointer, so the caller sees the mask's bounds in its own rectangle
// afterwards. With a null rect the mask has no effect on the geometry.
void TMangaLines::adoptMaskBounds(TRect* rect) const
{
    if (mask && rect)
        *rect = mask->contentBounds();
}

// Moves the centre and the clip rectangle from document to target coordinates: with offset (100,
// 50) a centre of (300, 200) becomes (200, 150). The clip rectangle is changed in place, so this
// may run once per drawing; a second run without a fresh clipRect would shift it twice.
void TMangaLines::applyOffsets(double& cx, double& cy)
{
    cx -= offsetX;
    cy -= offsetY;
    if (!clipRect.isNull()) {
        clipRect.x -= offsetX;
        clipRect.y -= offsetY;
    }
}

// A cheap test that may keep a line missing the rectangle, for instance one passing a corner
// diagonally, but rejects only lines with both ends beyond the same side. An end exactly on an
// edge is not beyond it.
bool TMangaLines::clipped(const TPointD& p, const TPointD& q, int grow) const
{
    if (clipRect.isNull())
        return false;
    const double x = clipRect.x - grow, y = clipRect.y - grow;
    const double w = clipRect.width + 2.0 * grow, h = clipRect.height + 2.0 * grow;
    return (p.x < x && q.x < x) || (p.x > x + w && q.x > x + w) || (p.y < y && q.y < y)
           || (p.y > y + h && q.y > y + h);
}

void TMangaLines::drawLine(TPointD p, TPointD q, double scale, double widthRandomValue, TOutline kind,
                           double position, int index, int count)
{
    // Everything below is in target pixels, so scaling has to come before the length, the normal
    // and the outline are taken.
    p = p * scale;
    q = q * scale;
    // The random part only widens when both factors are positive: with lineWidth 10, scale 1,
    // widthRandom 0.5 and a random value of 1 the half width is 10 * (1 + 1.5) = 25.
    const double w = lineWidth * scale * (1 + 3 * widthRandomValue * widthRandom);
    lines.push_back({p, q, w, true});
    const TPointD d = q - p;
    const double len = std::hypot(d.x, d.y);
    // Coinciding end points have no direction; a zero normal avoids the division by zero and lets
    // the outline collapse onto the point.
    const TPointD n = len > 0 ? TPointD(-d.y / len, d.x / len) : TPointD();
    TPointList outline;
    if (lineMode) {
        // A band one pixel wide stands for the plain line.
        const TPointD h = n * 0.5;
        outline = {p + h, p - h, q - h, q + h};
    } else if (kind == TOutline::wedge) {
        outline = {p + n * w, p - n * w, q};
    } else if (kind == TOutline::band) {
        outline = {p + n * w, p - n * w, q - n * w, q + n * w};
    } else {
        // The spindle is at full width over a twentieth of its length around position. A position
        // of 0.5 gives 0.475 to 0.525. Near an end the stretch is slid back inside without getting
        // shorter: position 0 gives 0 to 0.05, position 1 gives 0.95 to 1.
        double a = position - 0.025, b = position + 0.025;
        if (a < 0) {
            b -= a;
            a = 0;
        }
        if (b > 1) {
            a -= b - 1;
            b = 1;
        }
        outline = {p, p + d * a + n * w, p + d * b + n * w, q, p + d * b - n * w, p + d * a - n * w};
    }
    TPolygonFill fill(edgeAntialias != 0);
    if (antialias)
        fill.setQuality(4);
    // The same outline goes into each target that is set. The results of the fills and of the
    // progress report are discarded, so the remaining lines are drawn whatever they say.
    if (target32)
        (void)fillPolygonTile32(&fill, *target32, outline, colour32, 255);
    if (target8)
        (void)fillPolygonTile8(&fill, *target8, outline, value8, 255);
    if (target1)
        (void)fillPolygonTile1(&fill, *target1, outline, value1, 255);
    (void)reportProgressCount(progress, index, count);
}

// ---- Concentration lines

void TConcentLines::reset()
{
    TMangaLines::reset();
    aspect = 0.0;
}

// The record still points at target after the return, so that image must stay alive until the
// record is reset or draws no more.
void TConcentLines::drawTile32(CImageTile32& target, TRect* rect, double scale, double cx, double cy,
                               uint32_t colour)
{
    target32 = &target;
    colour32 = colour;
    render(rect, scale, cx, cy);
}

void TConcentLines::drawTile8(CImageTile8& target, TRect* rect, double scale, double cx, double cy,
                              uint8_t value)
{
    target8 = &target;
    value8 = value;
    render(rect, scale, cx, cy);
}

void TConcentLines::drawPreview(CImageTile1& target, TRect* rect, double scale, double cx, double cy,
                                uint8_t value)
{
    target1 = &target;
    value1 = value;
    render(rect, scale, cx, cy);
}

void TConcentLines::render(TRect* rect, double scale, double cx, double cy)
{
    startRandom();
    lines.clear();
    adoptMaskBounds(rect);
    const TRect r = rect ? *rect : TRect();
    // Must be measured before applyOffsets: the rectangle stays in document coordinates, and only
    // there do centre and corners belong together.
    const double r0 = farthestCorner(cx, cy, r);
    applyOffsets(cx, cy);
    int count = 0;
    double step = 0;
    // The circumference over the spacing unit, thinned by the density: radius 500, lineWidth 10
    // and density 0.5 give 157.08, so 157 lines. A lineWidth of 0 or less yields a single line
    // instead of a division by zero.
    countAndStep(lineWidth > 0 ? r0 * kComicLinesTwoPi / lineWidth * density : 0.0, kComicLinesTwoPi, count, step);
    // The sign of aspect picks the axis to squeeze, and the radius grows to make up for part of
    // it: 0.5 gives sy 0.75, sx 1 and an outer radius of 1.25 r0.
    const double sy = aspect > 0 ? 1 - aspect / 2 : 1.0;
    const double sx = aspect < 0 ? 1 + aspect / 2 : 1.0;
    const double outer = r0 * (1 + std::fabs(aspect) / 2);
    for (int i = 0; i < count; ++i) {
        const double theta = i * step + random01() * step * densityRandom;
        // f is the inner end's distance as a share of the outer radius. With length 0.5 and
        // lengthRandom 0.1 it runs from 0.5 to 0.55, so the random part shortens lines.
        double f = std::min(1.0, 1 - (1 - random01() * lengthRandom) * length);
        // With a positive amplitude the wave only pulls the inner ends towards the centre, by 0 to
        // twice the amplitude. wavePhase is counted in full turns.
        if (waveCount != 0)
            f = f - std::sin((theta - kComicLinesTwoPi * wavePhase) * waveCount) * waveAmplitude - waveAmplitude;
        f = std::clamp(f, 0.0, 1.0);
        const double inner = f * outer;
        const TPointD p(outer * std::cos(theta) * sx + cx, outer * std::sin(theta) * sy + cy);
        const TPointD q(inner * std::cos(theta) * sx + cx, inner * std::sin(theta) * sy + cy);
        // Taken before the clip test, so that a skipped line uses up its three random values as
        // well.
        const double wr = random01();
        if (clipped(p, q, 0)) {
            // Skipped lines are recorded too, which keeps lines[i] the line of step i.
            lines.push_back({p * scale, q * scale, 0, false});
            continue;
        }
        drawLine(p, q, scale, wr, TOutline::wedge, 0, i, count);
    }
}

// ---- Sea-urchin flash

void TUrchinLines::reset()
{
    TMangaLines::reset();
    pointedOuter = true;
    pointedInner = true;
    fadePosition = 0.5;
    offsetRandom = 0.0;
}

void TUrchinLines::drawTile32(CImageTile32& target, TRect* rect, double scale, double cx, double cy,
                              uint32_t colour)
{
    target32 = &target;
    colour32 = colour;
    render(rect, scale, cx, cy);
}

void TUrchinLines::drawTile8(CImageTile8& target, TRect* rect, double scale, double cx, double cy,
                             uint8_t value)
{
    target8 = &target;
    value8 = value;
    render(rect, scale, cx, cy);
}

void TUrchinLines::drawPreview(CImageTile1& target, TRect* rect, double scale, double cx, double cy,
                               uint8_t value)
{
    target1 = &target;
    value1 = value;
    render(rect, scale, cx, cy);
}

// Only the size of the rectangle matters here; the ring's place comes from (cx, cy). A 400 by 300
// rectangle gives half sizes 200 and 150 and a counting radius of 250, hence 78 lines at the
// default width and density.
void TUrchinLines::render(TRect* rect, double scale, double cx, double cy)
{
    startRandom();
    lines.clear();
    adoptMaskBounds(rect);
    const TRect r = rect ? *rect : TRect();
    const int rx = r.width / 2, ry = r.height / 2;
    applyOffsets(cx, cy);
    int count = 0;
    double step = 0;
    const double around = std::sqrt(double(rx) * rx + double(ry) * ry);
    countAndStep(lineWidth > 0 ? around * kComicLinesTwoPi / lineWidth * density : 0.0, kComicLinesTwoPi, count, step);
    const TOutline kind = pointedOuter && pointedInner ? TOutline::spindle
                          : (!pointedOuter && !pointedInner ? TOutline::band : TOutline::wedge);
    for (int i = 0; i < count; ++i) {
        const double theta = i * step + random01() * step * densityRandom;
        const double l = (1 - random01() * lengthRandom) * length;
        // Half of what a spike lost in length is added at its outer end, so shorter spikes stay
        // centred in the ring. With length 0.5 and l 0.45 the ends are 0.975 and 0.525, around the
        // same middle 0.75 as 1 and 0.5.
        const double s = random01() * offsetRandom + (length - l) / 2;
        double fo = 1 - s, fi = 1 - l - s;
        if (waveCount != 0) {
            const double drop = std::sin((theta - kComicLinesTwoPi * wavePhase) * waveCount) * waveAmplitude + waveAmplitude;
            fo -= drop;
            fi -= drop;
        }
        fo = std::clamp(fo, 0.0, 1.0);
        fi = std::clamp(fi, 0.0, 1.0);
        const TPointD p(std::cos(theta) * fo * rx + cx, std::sin(theta) * fo * ry + cy);
        const TPointD q(std::cos(theta) * fi * rx + cx, std::sin(theta) * fi * ry + cy);
        const double wr = random01();
        if (clipped(p, q, 0)) {
            lines.push_back({p * scale, q * scale, 0, false});
            continue;
        }
        // A wedge's base is its blunt end: the end that is not pointed.
        if (kind == TOutline::wedge && pointedOuter)
            drawLine(q, p, scale, wr, kind, fadePosition, i, count);
        else
            drawLine(p, q, scale, wr, kind, fadePosition, i, count);
    }
}

// ---- Speed lines

void TRyusenLines::reset()
{
    TMangaLines::reset();
    pointedEnd = true;
    direction = 0.0;
}

void TRyusenLines::drawTile32(CImageTile32& target, TRect* rect, double scale, uint32_t colour)
{
    target32 = &target;
    colour32 = colour;
    render(rect, scale);
}

void TRyusenLines::drawTile8(CImageTile8& target, TRect* rect, double scale, uint8_t value)
{
    target8 = &target;
    value8 = value;
    render(rect, scale);
}

void TRyusenLines::drawPreview(CImageTile1& target, TRect* rect, double scale, uint8_t value)
{
    target1 = &target;
    value1 = value;
    render(rect, scale);
}

// Lays the lines out in a square of side 2 * radius around the rectangle's centre, which covers
// the rectangle at any angle. For 400 by 300 the radius is 250 and the band 500, so lineWidth 10
// and density 0.5 give 25 lines, 20 apart.
void TRyusenLines::render(TRect* rect, double scale)
{
    startRandom();
    lines.clear();
    adoptMaskBounds(rect);
    const TRect r = rect ? *rect : TRect();
    double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    const double radius = farthestCorner(cx, cy, r);
    applyOffsets(cx, cy);
    const double band = 2 * radius;
    int count = 0;
    double step = 0;
    countAndStep(lineWidth > 0 ? density * (band / lineWidth) : 0.0, band, count, step);
    const double c = std::cos(direction), s = std::sin(direction);
    // The clip test sees only the centre lines, so the margin keeps strokes that run just outside
    // the clip rectangle but reach into it with their width.
    const int grow = int(2 * step);
    for (int i = 0; i < count; ++i) {
        // The length's value is drawn before the shift's, the reverse of the other effects;
        // swapping them would change the picture for a given seed.
        const double u1 = random01(), u2 = random01();
        const double t = i * step - radius + 2 * step * u2 * densityRandom;
        // a runs along the line and t across it, both from the centre. With length 0.5 and radius
        // 250 a line starts at -250 and ends at 0, or at -25 when lengthRandom is 0.1 and u1 is 1.
        const double a0 = -radius, a1 = (1 - u1 * lengthRandom) * length * band - radius;
        // Turns (a, t) by direction; at 0 the lines run towards growing x.
        const TPointD start(a0 * c - t * s + cx, a0 * s + t * c + cy);
        const TPointD end(a1 * c - t * s + cx, a1 * s + t * c + cy);
        const double wr = random01();
        if (clipped(start, end, grow)) {
            lines.push_back({start * scale, end * scale, 0, false});
            continue;
        }
        drawLine(start, end, scale, wr, pointedEnd ? TOutline::wedge : TOutline::band, 0, i, count);
    }
}

} // namespace vemo
