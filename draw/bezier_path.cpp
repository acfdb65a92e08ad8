/*
 * Stores a path as parallel arrays of x cubics, y cubics and subpath flags, and fills them from
 * drawing calls, path text or lists of points. Text is cut into tokens, numbers gather in a buffer
 * until the current command has enough, and the command then calls a drawing method. The line and
 * curve forms end in lineTo or curveTo, which take a new slot from appendSegment, fill it from the
 * current point and then move that point. setSmooth instead sizes the arrays first and fills them
 * by index. Bounds and subpath lists come from one shared walk, and sampleCount decides how finely
 * curves are cut there and in flattenSegment.
 */
#include "draw/bezier_path.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace vemo {

namespace {

double pointDistance(double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

// The vector (dx, dy) rescaled to `length`; a zero vector stays zero.
TPointD rescaled(double dx, double dy, double length)
{
    const double n = std::sqrt(dx * dx + dy * dy);
    // Without this exit 0 / 0 would put NaN into the control points that setSmooth derives from
    // the result.
    if (n == 0.0)
        return TPointD();
    return TPointD(dx / n * length, dy / n * length);
}

// A path number: digits with at most one '.', optionally after a leading
// '-', finite. Path texts come from brush files and scripts, so a malformed
// token is a plain failure, never an exception.
bool parseNumber(const std::string& token, double& value)
{
    const char* first = token.data();
    const char* last = first + token.size();
    if (first == last)
        return false;
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(first, last, v, std::chars_format::fixed);
    // from_chars stops at the first character it can't use, so the end check is what refuses
    // "1.5.2": it reads 1.5 and leaves ".2". A number too large for a double comes back as an
    // error code. `value` is written only on success.
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Numbers one run of a command consumes, by the kinds of pathCommandKind. applyCommand indexes its
// buffer on the strength of these counts, so the two switches must change together.
int commandArgumentCount(int kind)
{
    switch (kind) {
    case 1:
    case 2:
    case 8:
        return 2;
    case 3:
    case 4:
        return 1;
    case 5:
        return 6;
    case 6:
    case 7:
        return 4;
    default:
        return 0; // no command, or close-path: never runs from the buffer
    }
}

} // namespace

double catmullRom(double p0, double p1, double p2, double p3, double t)
{
    const double l = (p2 - p0) / 2.0;
    const double g = (p3 - p1) / 2.0;
    // The cubic through p1 and p2 with slopes l and g at its ends. At t = 1 the l and g terms
    // cancel and p2 remains. For 0, 0, 1, 1 both slopes are 0.5 and t = 0.5 gives -0.125 + 0.375 +
    // 0.25 = 0.5.
    return p1 + (g + l + 2.0 * p1 - 2.0 * p2) * t * t * t + (-3.0 * p1 + 3.0 * p2 - 2.0 * l - g) * t * t +
           l * t;
}

TPointD curvePointAt(const std::vector<TPointD>& points, int index)
{
    const int n = int(points.size());
    if (n == 0)
        return TPointD();
    if (index >= 0 && index < n)
        return points[size_t(index)];
    // The phantom point needs two edges to measure a turn, hence three points. How far the index
    // lies outside doesn't matter: -1 and -5 give the same result.
    if (n < 3)
        return index < 0 ? points[0] : points[size_t(n - 1)];
    if (index < 0) {
        const double b = pointAngle(points[0], points[1]);
        const double a = pointAngle(points[1], points[2]);
        const double len = pointDistance(points[1].x, points[1].y, points[0].x, points[0].y) / 4.0;
        // 2b - a is b + (b - a): the end edge's angle plus the turn between the two edges. With a
        // = 0.2 and b = 0.5 the phantom edge points along 0.8.
        return TPointD(points[0].x + len * std::cos(2.0 * b - a),
                       points[0].y + len * std::sin(2.0 * b - a));
    }
    const TPointD& last = points[size_t(n - 1)];
    const TPointD& prev = points[size_t(n - 2)];
    const double b = pointAngle(last, prev);
    const double a = pointAngle(prev, points[size_t(n - 3)]);
    const double len = pointDistance(last.x, last.y, prev.x, prev.y) / 4.0;
    return TPointD(last.x + len * std::cos(2.0 * b - a), last.y + len * std::sin(2.0 * b - a));
}

double TCubic::eval(double t) const
{
    const double u = 1.0 - t;
    return u * u * u * c0 + 3.0 * u * u * t * c1 + 3.0 * u * t * t * c2 + t * t * t * c3;
}

double cubicLength(const TCubic& x, const TCubic& y, int n)
{
    // Also keeps the division by n below away from zero.
    if (n <= 0)
        return 0.0;
    double length = 0.0;
    double px = x.eval(0.0);
    double py = y.eval(0.0);
    for (int k = 1; k <= n; ++k) {
        const double t = double(k) / n;
        const double qx = x.eval(t);
        const double qy = y.eval(t);
        length += pointDistance(px, py, qx, qy);
        px = qx;
        py = qy;
    }
    return length;
}

void catmullRomToBezier(const TPointD& p0, const TPointD& p1, const TPointD& p2,
                        const TPointD& p3, TCubic& x, TCubic& y, double k)
{
    // A cubic's slope at its start is 3 (c1 - c0), here 3k (P2 - P0). With k = 1/6 that is (P2 -
    // P0) / 2, the same tangent catmullRom uses.
    x.set(p1.x, p1.x + k * (p2.x - p0.x), p2.x - k * (p3.x - p1.x), p2.x);
    y.set(p1.y, p1.y + k * (p2.y - p0.y), p2.y - k * (p3.y - p1.y), p2.y);
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isNumberChar(char c, bool minusAllowed)
{
    return (c >= '0' && c <= '9') || c == '.' || (minusAllowed && c == '-');
}

void tokenizePath(const std::string& text, std::vector<std::string>& tokens)
{
    tokens.clear();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && text[i] != '\0') {
        const char c = text[i];
        if (isAsciiLetter(c)) {
            tokens.emplace_back(1, c);
            ++i;
        } else if (isNumberChar(c, true)) {
            size_t j = i + 1;
            // A '-' inside a run ends the number and starts the next one, so "10-5" gives "10" and
            // "-5". A second '.' does not end it: "1.5.2" stays one token, which parseNumber
            // refuses. An exponent is not part of a number either: "1e5" becomes "1", "e", "5",
            // and the parser fails at the "e".
            while (j < n && isNumberChar(text[j], false))
                ++j;
            tokens.emplace_back(text, i, j - i);
            i = j;
        } else {
            ++i;
        }
    }
}

int pathCommandKind(const std::string& token, bool& relative)
{
    relative = false;
    if (token.size() != 1)
        return 0;
    // The position in this string plus one is the kind, so its order is tied to the cases in
    // commandArgumentCount and applyCommand. "l" matches at index 1 and gives kind 2 with relative
    // set.
    static const char kUpper[] = "MLHVCSQTZ";
    const char c = token[0];
    for (int k = 0; k < 9; ++k) {
        if (c == kUpper[k])
            return k + 1;
        if (c == char(kUpper[k] - 'A' + 'a')) {
            relative = k != 8; // "z" closes the same way as "Z"
            return k + 1;
        }
    }
    return 0;
}

// ---- TBezierPath

void TBezierPath::clear()
{
    newSubpath = true;
    startX = startY = 0.0;
    curX = curY = 0.0;
    xCubics.clear();
    yCubics.clear();
    subpathFlags.clear();
}

const TCubic* TBezierPath::xCubic(int i) const
{
    // The pointer goes into the vector, so appending or resizing segments can invalidate it.
    return i >= 0 && i < segmentCount() ? &xCubics[size_t(i)] : nullptr;
}

const TCubic* TBezierPath::yCubic(int i) const
{
    // segmentCount counts xCubics only. The arrays are public and may differ in length, so the y
    // side is checked on its own.
    return i >= 0 && i < segmentCount() && size_t(i) < yCubics.size() ? &yCubics[size_t(i)]
                                                                        : nullptr;
}

int TBezierPath::pointAt(int i, double t, double& x, double& y) const
{
    const TCubic* cx = xCubic(i);
    const TCubic* cy = yCubic(i);
    if (!cx || !cy)
        return 0;
    x = cx->eval(t);
    y = cy->eval(t);
    return 1;
}

double TBezierPath::segmentLength(int i, int n) const
{
    const TCubic* cx = xCubic(i);
    const TCubic* cy = yCubic(i);
    return cx && cy ? cubicLength(*cx, *cy, n) : 0.0;
}

int TBezierPath::sampleCount(int i) const
{
    const double length = segmentLength(i, 5);
    // Both range tests must come before the cast, because converting NaN or a value beyond int's
    // range is undefined. A length of 37.9 gives 37 samples, about one per unit of length.
    if (!std::isfinite(length) || length <= 10.0)
        return 10;
    if (length >= double(kMaxSegmentSamples))
        return kMaxSegmentSamples;
    return int(length);
}

bool TBezierPath::hasSeveralSubpaths() const
{
    return std::count(subpathFlags.begin(), subpathFlags.end(), 1) >= 2;
}

void TBezierPath::appendSegment()
{
    xCubics.emplace_back();
    yCubics.emplace_back();
    // Only the first segment after a move or a clear gets flag 1; clearing the pending flag makes
    // the following ones continue its subpath.
    subpathFlags.push_back(newSubpath ? 1 : 0);
    newSubpath = false;
}

void TBezierPath::moveTo(double x, double y)
{
    // A move adds no segment, so of several moves in a row only the last one has an effect on
    // where drawing starts.
    newSubpath = true;
    startX = curX = x;
    startY = curY = y;
}

void TBezierPath::moveToRel(double dx, double dy)
{
    moveTo(curX + dx, curY + dy);
}

void TBezierPath::lineTo(double x, double y)
{
    appendSegment();
    // Controls placed on the end points are what isStraight recognises, so flattening needs just
    // the end point. The parameter does not run evenly along such a line: from 0 to 100, t = 0.25
    // evaluates to 15.625.
    xCubics.back().set(curX, curX, x, x);
    yCubics.back().set(curY, curY, y, y);
    curX = x;
    curY = y;
}

void TBezierPath::lineToRel(double dx, double dy)
{
    lineTo(curX + dx, curY + dy);
}

void TBezierPath::horizontalLineTo(double x)
{
    lineTo(x, curY);
}

void TBezierPath::horizontalLineToRel(double dx)
{
    lineTo(curX + dx, curY);
}

void TBezierPath::verticalLineTo(double y)
{
    lineTo(curX, y);
}

void TBezierPath::verticalLineToRel(double dy)
{
    lineTo(curX, curY + dy);
}

void TBezierPath::closePath()
{
    // Adds a segment even when the current point is already at the start. Afterwards the current
    // point is the start, and later segments carry on from there with flag 0.
    lineTo(startX, startY);
}

void TBezierPath::curveTo(double x1, double y1, double x2, double y2, double x, double y)
{
    appendSegment();
    // The old current point is the segment's start, so it must be read before the two assignments
    // below.
    xCubics.back().set(curX, x1, x2, x);
    yCubics.back().set(curY, y1, y2, y);
    curX = x;
    curY = y;
}

void TBezierPath::curveToRel(double x1, double y1, double x2, double y2, double x, double y)
{
    // The offsets all refer to the current point from before the segment; they are resolved here
    // as arguments, before curveTo moves it.
    curveTo(curX + x1, curY + y1, curX + x2, curY + y2, curX + x, curY + y);
}

void TBezierPath::quadTo(double qx, double qy, double x, double y)
{
    // The second control is the quadratic control itself, which is the point a following
    // smoothQuadTo reflects.
    curveTo(qx, qy, qx, qy, x, y);
}

void TBezierPath::quadToRel(double qx, double qy, double x, double y)
{
    curveToRel(qx, qy, qx, qy, x, y);
}

void TBezierPath::curveToV(double x2, double y2, double x, double y)
{
    curveTo(curX, curY, x2, y2, x, y);
}

void TBezierPath::curveToY(double x1, double y1, double x, double y)
{
    curveTo(x1, y1, x, y, x, y);
}

void TBezierPath::lastControl(double& x, double& y) const
{
    if (xCubics.empty() || yCubics.empty()) {
        x = curX;
        y = curY;
        return;
    }
    // Taken from the last segment whatever command made it. Right after a line this is the line's
    // end, so the reflection falls on the current point.
    x = xCubics.back().c2;
    y = yCubics.back().c2;
}

void TBezierPath::smoothCurveTo(double x2, double y2, double x, double y)
{
    double cx = 0.0;
    double cy = 0.0;
    lastControl(cx, cy);
    // Mirrors the control through the current point, which keeps the tangent direction across the
    // joint. With the current point at (10, 0) and the last control at (8, 3), the new first
    // control is (12, -3).
    curveTo(2.0 * curX - cx, 2.0 * curY - cy, x2, y2, x, y);
}

void TBezierPath::smoothCurveToRel(double x2, double y2, double x, double y)
{
    smoothCurveTo(curX + x2, curY + y2, curX + x, curY + y);
}

void TBezierPath::smoothQuadTo(double x, double y)
{
    double cx = 0.0;
    double cy = 0.0;
    lastControl(cx, cy);
    const double qx = 2.0 * curX - cx;
    const double qy = 2.0 * curY - cy;
    curveTo(qx, qy, qx, qy, x, y);
}

void TBezierPath::smoothQuadToRel(double dx, double dy)
{
    smoothQuadTo(curX + dx, curY + dy);
}

void TBezierPath::translate(double dx, double dy)
{
    for (TCubic& c : xCubics)
        c.translate(dx);
    for (TCubic& c : yCubics)
        c.translate(dy);
}

void TBezierPath::scale(double sx, double sy)
{
    for (TCubic& c : xCubics)
        c.set(c.c0 * sx, c.c1 * sx, c.c2 * sx, c.c3 * sx);
    for (TCubic& c : yCubics)
        c.set(c.c0 * sy, c.c1 * sy, c.c2 * sy, c.c3 * sy);
}

void TBezierPath::rotate(double a)
{
    const double cs = std::cos(a);
    const double sn = std::sin(a);
    const size_t n = std::min(xCubics.size(), yCubics.size());
    for (size_t i = 0; i < n; ++i) {
        double* xs[4] = {&xCubics[i].c0, &xCubics[i].c1, &xCubics[i].c2, &xCubics[i].c3};
        double* ys[4] = {&yCubics[i].c0, &yCubics[i].c1, &yCubics[i].c2, &yCubics[i].c3};
        for (int k = 0; k < 4; ++k) {
            // Both old coordinates are copied first, since each new one depends on both.
            const double x = *xs[k];
            const double y = *ys[k];
            *xs[k] = x * cs - y * sn;
            *ys[k] = x * sn + y * cs;
        }
    }
}

void TBezierPath::centerOnOrigin()
{
    if (xCubics.empty())
        return;
    double sx = 0.0;
    double sy = 0.0;
    for (const TCubic& c : xCubics)
        sx += c.c0 + c.c1 + c.c2 + c.c3;
    for (const TCubic& c : yCubics)
        sy += c.c0 + c.c1 + c.c2 + c.c3;
    // Each segment contributes four values, and a joint between segments counts once for each
    // side. A line from 0 to 10 holds 0, 0, 10, 10, so its mean is 5 and it ends up from -5 to 5.
    translate(-sx / (4.0 * double(xCubics.size())), -sy / (4.0 * double(yCubics.size())));
}

// Walks the points flattenSubpaths would produce, in its order, without
// storing them. A first segment that does not start a subpath still starts
// the first list.
template <class Visit>
void TBezierPath::forEachFlattenedPoint(Visit&& visit) const
{
    const int n = std::min(segmentCount(), int(yCubics.size()));
    bool listEmpty = true;
    bool haveList = false;
    for (int i = 0; i < n; ++i) {
        const bool starts = size_t(i) < subpathFlags.size() && subpathFlags[size_t(i)] == 1;
        if (starts || !haveList) {
            haveList = true;
            listEmpty = true;
            // Segment -1 marks the start of a list and its coordinates mean nothing; visitors must
            // test for it before using the point.
            visit(-1, 0.0, 0.0); // a new list
        }
        const TCubic& cx = xCubics[size_t(i)];
        const TCubic& cy = yCubics[size_t(i)];
        // Only a list's first segment reports its start. For the others it would repeat the end of
        // the segment before, which is also why k starts at 1 below.
        if (listEmpty) {
            visit(i, cx.c0, cy.c0);
            listEmpty = false;
        }
        if (cx.isStraight() && cy.isStraight()) {
            visit(i, cx.c3, cy.c3);
            continue;
        }
        const int count = sampleCount(i);
        for (int k = 1; k <= count; ++k) {
            const double t = double(k) / count;
            visit(i, cx.eval(t), cy.eval(t));
        }
    }
}

TRectD TBezierPath::boundingRect() const
{
    TRectD r;
    // These are bounds of the sampled points, so a curve's true extreme between two samples can
    // lie slightly outside them.
    forEachFlattenedPoint([&r](int segment, double x, double y) {
        if (segment >= 0)
            r.unitePoint(x, y);
    });
    return r;
}

void TBezierPath::fitToRect(double x, double y, double w, double h)
{
    const TRectD r = boundingRect();
    // Zero width or height would divide by zero below, so a purely horizontal or vertical line is
    // not fitted.
    if (r.isEmpty() || r.width * r.height == 0.0)
        return;
    // scale works about the origin, so the centre has to be there first; (x, y) then becomes the
    // centre of the result, not a corner. Bounds of 20 by 10 fitted into 100 by 100 use min(5, 10)
    // = 5 and become 100 by 50.
    translate(-(r.x + r.width / 2.0), -(r.y + r.height / 2.0));
    const double s = std::min(w / r.width, h / r.height);
    scale(s, s);
    translate(x, y);
}

void TBezierPath::resizeSegments(int n)
{
    const size_t count = size_t(std::max(n, 0));
    // Slots that already existed keep their old cubics, so a caller has to set them itself, as
    // setSmooth does. The flags, in contrast, are all rewritten.
    xCubics.resize(count);
    yCubics.resize(count);
    subpathFlags.assign(count, 0);
    if (count > 0)
        subpathFlags[0] = 1;
}

// Makes one segment per pair of neighbours, plus one from the last point to the first when closed.
// The callers guarantee at least two points, or three when closed, which the modulo arithmetic and
// the segment count rely on.
void TBezierPath::setSmooth(const std::vector<TPointD>& points, double tension, bool closed)
{
    const int n = int(points.size());
    const int segments = closed ? n : n - 1;
    const double factor = (closed ? 0.7 : 0.6) * tension;
    resizeSegments(segments);
    for (int j = 0; j < segments; ++j) {
        const TPointD& a = points[size_t(j)];
        const TPointD& b = points[size_t((j + 1) % n)];
        TCubic& cx = xCubics[size_t(j)];
        TCubic& cy = yCubics[size_t(j)];
        // Repeated points still get their segment, of zero length, so segment j keeps starting at
        // point j.
        if (a.x == b.x && a.y == b.y) {
            cx.set(a.x, a.x, b.x, b.x);
            cy.set(a.y, a.y, b.y, b.y);
            continue;
        }
        TPointD before;
        TPointD after;
        if (closed) {
            before = points[size_t((j - 1 + n) % n)];
            after = points[size_t((j + 2) % n)];
        } else {
            before = curvePointAt(points, j - 1);
            after = curvePointAt(points, j + 2);
        }
        // Each tangent takes its direction from the points on both sides of its end, but its
        // length from this segment alone, so a distant neighbour can't stretch the controls. For
        // an open curve through x = -10, 0, 10, 20 with tension 1, the middle segment has half = 5
        // and factor 0.6, giving controls at 3 and 7.
        const double half = pointDistance(a.x, a.y, b.x, b.y) / 2.0;
        const TPointD t1 = rescaled(b.x - before.x, b.y - before.y, half);
        const TPointD t2 = rescaled(after.x - a.x, after.y - a.y, half);
        cx.set(a.x, a.x + t1.x * factor, b.x - t2.x * factor, b.x);
        cy.set(a.y, a.y + t1.y * factor, b.y - t2.y * factor, b.y);
    }
}

void TBezierPath::setSmoothClosed(const std::vector<TPointD>& points, double tension)
{
    if (points.size() < 3)
        return;
    setSmooth(points, tension, true);
}

void TBezierPath::setSmoothOpen(const std::vector<TPointD>& points, double tension)
{
    if (points.size() < 2)
        return;
    // Zero tension puts the controls on the end points, so isStraight holds and the segment
    // flattens to its two ends.
    setSmooth(points, points.size() == 2 ? 0.0 : tension, false);
}

void TBezierPath::flattenSegment(int i, std::vector<TPointD>& points) const
{
    const TCubic* cx = xCubic(i);
    const TCubic* cy = yCubic(i);
    if (!cx || !cy)
        return;
    // An empty list is the only case that adds a start point; with points already present, the
    // segment is taken to continue from the last one.
    if (points.empty())
        points.emplace_back(cx->c0, cy->c0);
    if (cx->isStraight() && cy->isStraight()) {
        points.emplace_back(cx->c3, cy->c3);
        return;
    }
    const int count = sampleCount(i);
    for (int k = 1; k <= count; ++k) {
        const double t = double(k) / count;
        points.emplace_back(cx->eval(t), cy->eval(t));
    }
}

void TBezierPath::flatten(std::vector<TPointD>& points) const
{
    // The list is appended to, not cleared, and subpath flags are not consulted; flattenSubpaths
    // is the form that keeps subpaths apart.
    for (int i = 0; i < segmentCount(); ++i)
        flattenSegment(i, points);
}

void TBezierPath::flattenSubpaths(std::vector<std::vector<TPointD>>& lists) const
{
    lists.clear();
    forEachFlattenedPoint([&lists](int segment, double x, double y) {
        if (segment < 0)
            lists.emplace_back();
        else
            lists.back().emplace_back(x, y);
    });
}

void TBezierPath::applyCommand(int kind, bool relative, std::vector<double>& numbers)
{
    const int needed = commandArgumentCount(kind);
    if (needed == 0 || int(numbers.size()) < needed)
        return;
    const double* v = numbers.data();
    switch (kind) {
    case 1:
        relative ? moveToRel(v[0], v[1]) : moveTo(v[0], v[1]);
        break;
    case 2:
        relative ? lineToRel(v[0], v[1]) : lineTo(v[0], v[1]);
        break;
    case 3:
        relative ? horizontalLineToRel(v[0]) : horizontalLineTo(v[0]);
        break;
    case 4:
        relative ? verticalLineToRel(v[0]) : verticalLineTo(v[0]);
        break;
    case 5:
        relative ? curveToRel(v[0], v[1], v[2], v[3], v[4], v[5])
                 : curveTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    case 6:
        relative ? smoothCurveToRel(v[0], v[1], v[2], v[3]) : smoothCurveTo(v[0], v[1], v[2], v[3]);
        break;
    case 7:
        relative ? quadToRel(v[0], v[1], v[2], v[3]) : quadTo(v[0], v[1], v[2], v[3]);
        break;
    case 8:
        relative ? smoothQuadToRel(v[0], v[1]) : smoothQuadTo(v[0], v[1]);
        break;
    default:
        break;
    }
    // Emptying the buffer lets the same command run again on the next group: "L 1 2 3 4" draws two
    // lines. It must come after the switch, because v points into this buffer.
    numbers.clear();
}

bool TBezierPath::parseSvg(const std::string& text)
{
    // Runs before any check, so a text without tokens leaves an empty path rather than the old
    // one.
    clear();
    std::vector<std::string> tokens;
    tokenizePath(text, tokens);
    if (tokens.empty())
        return false;
    int kind = 0;
    bool relative = false;
    std::vector<double> numbers;
    for (const std::string& token : tokens) {
        // tokenizePath never produces an empty token, so the first character exists. "M 0 0 L 10 0
        // 10 10 z" moves to the origin, draws two lines under the one L, and closes with a third
        // segment, giving the flags 1, 0, 0.
        if (isAsciiLetter(token[0])) {
            kind = pathCommandKind(token, relative);
            if (kind == 0)
                return false;
            // Close-path takes no numbers, so it runs at its letter; the other commands wait for
            // applyCommand.
            if (kind == 9)
                closePath();
            continue;
        }
        double v = 0.0;
        if (!parseNumber(token, v))
            return false;
        numbers.push_back(v);
        applyCommand(kind, relative, numbers);
    }
    return true;
}

} // namespace vemo
