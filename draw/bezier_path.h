// The program's vector path: cubic Bezier segments grouped into subpaths,
// built by drawing operations (move, line, curve and their short and
// relative forms), by parsing a compact path text, or by fitting a smooth
// curve through points. It can be moved, scaled, rotated, centred, fitted
// into a box, measured and flattened into point lists for the polygon fill.
//
// Path brush tips keep their shape as path text that comes from brush files,
// and brush scripts build paths from numbers they compute, so nothing here
// trusts its input: the parser never throws and refuses numbers that are not
// finite, and flattening takes at most kMaxSegmentSamples points per segment
// however long a segment is.
//
// A path is used by one thread at a time; nothing here keeps global state.
#pragma once

#include "core/rect.h"

#include <string>
#include <vector>

namespace vemo {

// ---- Catmull-Rom helpers that the smooth curves and the pen stroke build on.

// The Hermite span from p1 (t = 0) to p2 (t = 1) with tangents (p2 - p0) / 2
// and (p3 - p1) / 2.
double catmullRom(double p0, double p1, double p2, double p3, double t);

// The point at `index`; past either end of three or more points a phantom
// point a quarter of the end edge away that turns again by the angle the path
// turned at its neighbour; past the ends of fewer points the end point
// itself; (0, 0) for an empty list.
TPointD curvePointAt(const std::vector<TPointD>& points, int index);

// ---- One coordinate of one cubic segment.

struct TCubic {
    double c0 = 0.0; // start
    double c1 = 0.0; // first control
    double c2 = 0.0; // second control
    double c3 = 0.0; // end

    // (1 - t)^3 c0 + 3 (1 - t)^2 t c1 + 3 (1 - t) t^2 c2 + t^3 c3.
    double eval(double t) const;
    void set(double a, double b, double c, double d)
    {
        c0 = a;
        c1 = b;
        c2 = c;
        c3 = d;
    }
    void translate(double d)
    {
        c0 += d;
        c1 += d;
        c2 += d;
        c3 += d;
    }
    // c0 = c1 and c2 = c3, compared exactly.
    bool isStraight() const { return c0 == c1 && c2 == c3; }
};

// Length of the polyline through the points at t = k / n, k = 0..n; 0 for
// n <= 0.
double cubicLength(const TCubic& x, const TCubic& y, int n);

// Per coordinate c0 = P1, c1 = P1 + k (P2 - P0), c2 = P2 - k (P3 - P1),
// c3 = P2; k = 1/6 is the uniform Catmull-Rom span from P1 to P2.
void catmullRomToBezier(const TPointD& p0, const TPointD& p1, const TPointD& p2,
                        const TPointD& p3, TCubic& x, TCubic& y, double k);

// ---- Tokens of the path text.

// A to Z and a to z.
bool isAsciiLetter(char c);
// Digits and '.', and '-' where minusAllowed.
bool isNumberChar(char c, bool minusAllowed);
// Splits a path text into one-letter command tokens and number tokens (a
// '-' only as a number's first character); every other character separates.
// A NUL character ends the text.
void tokenizePath(const std::string& text, std::vector<std::string>& tokens);
// The command kind of a token: 1 M, 2 L, 3 H, 4 V, 5 C, 6 S, 7 Q, 8 T, 9 Z,
// 0 anything else; relative is set for the lower-case letters except "z".
int pathCommandKind(const std::string& token, bool& relative);

class TBezierPath {
public:
    // The most points one segment flattens into: bounds the work for paths
    // with absurd coordinates.
    static constexpr int kMaxSegmentSamples = 4096;

    bool newSubpath = true; // the next appended segment starts a subpath
    double startX = 0.0;    // start of the current subpath: the target of close-path
    double startY = 0.0;
    double curX = 0.0; // end of the last drawing operation
    double curY = 0.0;
    std::vector<TCubic> xCubics; // one entry per segment
    std::vector<TCubic> yCubics;
    std::vector<int> subpathFlags; // 1 where a segment starts a subpath

    TBezierPath() = default;

    // No segments, a new subpath pending, start and current point (0, 0);
    // the storage stays.
    void clear();

    // ---- Queries

    int segmentCount() const { return int(xCubics.size()); }
    // Null when i is out of range.
    const TCubic* xCubic(int i) const;
    const TCubic* yCubic(int i) const;
    // The point of segment i at t: 1, or 0 with nothing written when i is out
    // of range.
    int pointAt(int i, double t, double& x, double& y) const;
    // cubicLength of segment i with n steps; 0 when i is out of range.
    double segmentLength(int i, int n) const;
    // max(10, trunc(5-step length)), at most kMaxSegmentSamples; 10 when the
    // length is not a finite number.
    int sampleCount(int i) const;
    // At least two segments start a subpath.
    bool hasSeveralSubpaths() const;

    // ---- Building (the Rel forms add the current point to every coordinate)

    void moveTo(double x, double y);
    void moveToRel(double dx, double dy);
    void lineTo(double x, double y);
    void lineToRel(double dx, double dy);
    void horizontalLineTo(double x);
    void horizontalLineToRel(double dx);
    void verticalLineTo(double y);
    void verticalLineToRel(double dy);
    // A line back to the subpath's start; the subpath goes on.
    void closePath();
    void curveTo(double x1, double y1, double x2, double y2, double x, double y);
    void curveToRel(double x1, double y1, double x2, double y2, double x, double y);
    // Both controls at the quadratic control point.
    void quadTo(double qx, double qy, double x, double y);
    void quadToRel(double qx, double qy, double x, double y);
    // First control at the current point.
    void curveToV(double x2, double y2, double x, double y);
    // Second control at the end point.
    void curveToY(double x1, double y1, double x, double y);
    // First control reflected from the last segment's second control (the
    // current point when there is no segment).
    void smoothCurveTo(double x2, double y2, double x, double y);
    void smoothCurveToRel(double x2, double y2, double x, double y);
    void smoothQuadTo(double x, double y);
    void smoothQuadToRel(double dx, double dy);
    // Appends a zero segment with the pending subpath flag and clears it.
    void appendSegment();

    // ---- Whole-path operations (segments only; points and flags stay)

    void translate(double dx, double dy);
    void scale(double sx, double sy);
    // Every control point rotated by a radians about the origin.
    void rotate(double a);
    // Moves the mean of all control values of each axis to 0.
    void centerOnOrigin();
    // Bounds of every flattened point; empty (width and height -1) for a path
    // without segments.
    TRectD boundingRect() const;
    // The bounds centred on the origin, scaled uniformly to fit w by h, then
    // moved by (x, y); a path whose bounds have no area is left as it is.
    void fitToRect(double x, double y, double w, double h);
    // A smooth closed curve through three or more points (fewer: nothing).
    void setSmoothClosed(const std::vector<TPointD>& points, double tension);
    // A smooth open curve through two or more points (fewer: nothing); two
    // points give a straight segment.
    void setSmoothOpen(const std::vector<TPointD>& points, double tension);
    // n segments (new ones zero); the first segment starts a subpath and the
    // others continue it.
    void resizeSegments(int n);

    // ---- Flattening

    // Appends segment i's points: its start point when the list is empty,
    // then its end point (straight) or sampleCount points up to the end.
    void flattenSegment(int i, std::vector<TPointD>& points) const;
    // Every segment into one list.
    void flatten(std::vector<TPointD>& points) const;
    // One list per subpath.
    void flattenSubpaths(std::vector<std::vector<TPointD>>& lists) const;

    // ---- Parsing

    // Replaces the path by the one the text describes. False for a text
    // without tokens, at a letter that is no command, and at a number that is
    // not a complete finite decimal; the path then holds what was built so
    // far.
    [[nodiscard]] bool parseSvg(const std::string& text);
    // Runs the command of `kind` on the first numbers of the buffer when it
    // holds enough of them, and empties the buffer; otherwise waits.
    void applyCommand(int kind, bool relative, std::vector<double>& numbers);

private:
    template <class Visit>
    void forEachFlattenedPoint(Visit&& visit) const;
    void setSmooth(const std::vector<TPointD>& points, double tension, bool closed);
    void lastControl(double& x, double& y) const;
};

} // namespace vemo
