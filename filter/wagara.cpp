/*
 * Draws one repeat of a tiling pattern into an image, so that copies laid side by side join
 * without a seam. drawWagaraPattern picks a draw function by index; each derives the repeat's size
 * from the cell, has startRepeat resize and clear the image, and returns early if that fails.
 * Shapes then go straight onto the image as polygons, strokes and discs, or into 8-bit masks that
 * are combined first and painted once in the colour. Shapes crossing an edge are drawn again at
 * the opposite edge or run past it, which is what makes the repeat tile.
 */
#include "filter/wagara.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "core/numeric.h"
#include "draw/circle_fill.h"
#include "draw/polygon_fill.h"
#include "draw/shape_outlines.h"
#include "image/image8.h"
#include "image/region_blend.h"
#include "transform/band_outlines.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

using TPts = std::vector<TPointD>;

const double kSqrt3 = std::sqrt(3.0);

// Sizes the repeat and fills it with the background; false when the
// pixels could not be had (the image is then left as it came back).
bool startRepeat(CImage32& image, int w, int h, uint32_t background)
{
    // A computed side of 0 is raised to 1: drawWagaraYagasuri with a half of 0 asks for 0 by 2 x 0
    // and gets a single background pixel.
    if (!image.resize(std::max(1, w), std::max(1, h)))
        return false;
    image.fill(background);
    return true;
}

// Holds the cell to at least 1 before anything is derived from it, so a zero or negative size
// still gives a repeat with positive sides.
int cellOf(int a) { return std::max(1, a); }

// The fill joins the last point to the first, so callers list each corner once; drawSayagataMotif
// relies on this for its final edge.
void fillPoly(CImage32& image, const TPts& points, uint32_t colour, bool antialias, int opacity = 255)
{
    const TPolygonFill record(antialias);
    (void)fillPolygonImage32(&record, image, points, colour, opacity);
}

// A stroke of width w along an open polyline, anti-aliased.
void stroke(CImage32& image, const TPts& points, double w, uint32_t colour)
{
    TPts outline;
    offsetOutline(points, w, outline);
    fillPoly(image, outline, colour, true);
}

// A closed band from offsetOutlineClosed (outer ring forward, inner ring
// backward), anti-aliased. Its two rings are filled together as two
// contours: filled as the one outline, the two edges that join the rings
// at the first corner leave a faint seam across the band there.
void fillBand(CImage32& image, const TPts& band, uint32_t colour)
{
    // Both rings hold the same number of points, so the middle of the list is where the outer one
    // ends. Rings of fewer than three points enclose nothing and are skipped.
    const size_t n = band.size() / 2;
    if (n < 3)
        return;
    const TPointLists rings = {TPts(band.begin(), band.begin() + std::ptrdiff_t(n)),
                               TPts(band.begin() + std::ptrdiff_t(n), band.end())};
    const TPolygonFill record(true);
    (void)fillPolygonsImage32(&record, image, rings, colour, 255);
}

// A stroke of width w along a closed polyline (its first point repeated
// last), anti-aliased.
void closedStroke(CImage32& image, const TPts& points, double w, uint32_t colour)
{
    TPts outline;
    offsetOutlineClosed(points, w, outline);
    fillBand(image, outline, colour);
}

// Gives the same width w to both ends, so the line keeps one thickness along its length.
void tapered(CImage32& image, double x1, double y1, double x2, double y2, double w, uint32_t colour)
{
    TPts outline;
    taperedLineOutline(outline, x1, y1, w, x2, y2, w);
    fillPoly(image, outline, colour, true);
}

// A value of 0 cuts a hole in what the mask already holds. drawRingSet8 and
// drawWagaraHundouTsunagi depend on this, and so on the order of their calls.
void discInto(CImage8& mask, double x, double y, double r, int value, uint8_t antialias)
{
    TDabPaint8 paint;
    paint.value = uint8_t(value);
    paint.antialias = antialias;
    (void)fillCircleAAImage8(paint, mask, TDabPoint(x, y, r));
}

void discInto(CImage32& image, double x, double y, double r, uint32_t colour, uint8_t antialias,
              int opacity = 255)
{
    TDabPaint32 paint;
    paint.value = colour;
    paint.opacity = uint8_t(opacity);
    paint.antialias = antialias;
    paint.overMode = 1;
    (void)fillCircleAAImage32(paint, image, TDabPoint(x, y, r));
}

// A coverage mask of the repeat's size, cleared; false without memory.
bool newMask(CImage8& mask, const CImage32& image)
{
    // Takes its size from the image, so it must run after startRepeat; callers chain the two with
    // ||, which keeps that order and skips the mask when the resize failed.
    if (!mask.resize(image.width, image.height))
        return false;
    mask.fill(0);
    return true;
}

// The result lands in dst and src is left as it was; both start at 0, 0 and have the repeat's
// size.
void combineMasks(CImage8& dst, const CImage8& src, TBlendOp op)
{
    TBlendParam8 param;
    param.op = op;
    (void)blendImage8ToImage8At(param, dst, 0, 0, src);
}

// The mask's values act as the colour's coverage. Shapes that overlap in the mask therefore reach
// the image in one blend, and cleared parts leave the background as it is.
void paintThrough(CImage32& image, const CImage8& mask, uint32_t colour)
{
    TBlendParam32 param;
    param.op = kBlendNormalOver;
    param.color = colour;
    param.opacity = 255;
    (void)blendImage8ToImage32At(param, image, 0, 0, mask);
}

// Six concentric discs alternating 255 and 0: three rings.
void drawRingSet8(CImage8& mask, double x, double y, double r, uint8_t antialias)
{
    // For r = 60 the radii are 60, 50, 40, 30, 20 and 10. The rings cover 50 to 60, 30 to 40 and
    // 10 to 20, and the middle 10 is cleared. Large discs must come first, since each smaller one
    // overwrites the centre of the one before.
    const double step = r / 6.0;
    for (int k = 0; k < 6; ++k)
        discInto(mask, x, y, k == 0 ? r : (6 - k) * step, (k % 2) ? 0 : 255, antialias);
}

// A hexagon standing on a point: hw is half its width and hu half the length of its upright sides,
// so the tips lie 2 * hu from the centre. It is regular when hw is hu times the square root of 3.
// The first corner is repeated last, as offsetOutlineClosed is given it elsewhere.
void hexagonOutline(TPts& points, double cx, double cy, double hw, double hu, double width)
{
    const TPts ring{{cx - hw, cy - hu}, {cx, cy - 2 * hu}, {cx + hw, cy - hu}, {cx + hw, cy + hu},
                    {cx, cy + 2 * hu},  {cx - hw, cy + hu}, {cx - hw, cy - hu}};
    offsetOutlineClosed(ring, width, points);
}

// The point count steps from p along one of the four directions; p itself is passed by value and
// the caller's copy stays.
TPointD stepOblique(const TPointD dirs[4], TPointD p, int direction, int count)
{
    return TPointD(p.x + count * dirs[direction].x, p.y + count * dirs[direction].y);
}

void drawSayagataMotif(CImage32& image, const TPointD dirs[4], TPointD start, uint32_t colour,
                       uint8_t antialias)
{
    // Each entry is a direction and a step count. The third row is the first turned half round
    // (each direction plus 2, modulo 4), and the fourth is the second turned likewise but lacking
    // its last step, {0, 1}. The 27 steps thus end one step of direction 2 from the start, and the
    // fill's closing edge supplies the missing one. Changing a row without its partner would leave
    // the outline skewed.
    static const int kSteps[][2] = {{1, 7}, {2, 1}, {3, 1}, {2, 1}, {3, 1}, {0, 1}, {3, 1},
                                    {2, 7}, {1, 1}, {0, 1}, {1, 1}, {2, 1}, {1, 1}, {2, 1},
                                    {3, 7}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {2, 1}, {1, 1},
                                    {0, 7}, {3, 1}, {2, 1}, {3, 1}, {0, 1}, {3, 1}};
    TPts points{start};
    TPointD p = start;
    for (const auto& s : kSteps) {
        p = stepOblique(dirs, p, s[0], s[1]);
        points.push_back(p);
    }
    fillPoly(image, points, colour, antialias != 0);
}

// Nearest integer, halves away from zero, at least 1.
int nearestAtLeast1(double v) { return std::max(1, int(std::lround(v))); }

TPts rectPoly(double x0, double y0, double x1, double y1)
{
    return TPts{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

} // namespace

// Four steps of length u, 30 degrees off the horizontal: 0 goes up right, 1 down right, 2 down
// left, 3 up left, with y growing downward. Directions 0 and 2 cancel, as do 1 and 3. For u = 10,
// direction 0 is about (8.66, -5).
void obliqueDirections(double u, TPointD out[4])
{
    const double s = std::sin(degToRad(60.0)), c = std::cos(degToRad(60.0));
    out[0] = TPointD(u * s, -u * c);
    out[1] = TPointD(u * s, u * c);
    out[2] = TPointD(-u * s, u * c);
    out[3] = TPointD(-u * s, -u * c);
}

void drawWagaraSeigaiha(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias)
{
    a = cellOf(a);
    const int h = a / 2;
    CImage8 mask;
    if (!startRepeat(image, 2 * a, a, background) || !newMask(mask, image))
        return;
    // Later scales cover the earlier ones.
    drawRingSet8(mask, a, h, a, antialias);
    // The sets at x = 0 and 2 * a are the two halves of one scale split by the repeat's sides.
    // They lie half a cell below the first set, so they go on after it.
    drawRingSet8(mask, 0, 2 * h, a, antialias);
    drawRingSet8(mask, 2 * a, 2 * h, a, antialias);
    // The first set again, one repeat lower, so that its top covers the lower part of the image
    // just as it does in the copy below.
    drawRingSet8(mask, a, a + h, a, antialias);
    paintThrough(image, mask, colour);
}

void drawWagaraHishiSeigaiha(CImage32& image, int cell, uint32_t colour, uint32_t background, uint8_t)
{
    cell = cellOf(cell);
    if (!startRepeat(image, 2 * cell, cell, background))
        return;
    // A double copy of the cell, so that fractions such as 5 * a / 8 below are not cut to whole
    // numbers.
    const double a = cell, w = a / 15.0;
    // The lozenge touches the middle of all four edges. What remains in the corners belongs to the
    // neighbouring lozenges.
    closedStroke(image, {{a, 0}, {2 * a, a / 2}, {a, a}, {0, a / 2}, {a, 0}}, w, colour);
    // These four lines are the sides of chevrons in the lower corners' lozenges. They begin
    // outside the repeat and so cross its edge at full width.
    stroke(image, {{-a / 2, a / 2}, {a, 5 * a / 4}}, w, colour);
    stroke(image, {{-a / 2, 3 * a / 4}, {a, 3 * a / 2}}, w, colour);
    stroke(image, {{5 * a / 2, a / 2}, {a, 5 * a / 4}}, w, colour);
    stroke(image, {{5 * a / 2, 3 * a / 4}, {a, 3 * a / 2}}, w, colour);
    // Three nested chevrons inside the lozenge, with peaks a / 4 apart and feet on its lower
    // edges: at x = a / 4 that edge has come down to 5 * a / 8.
    stroke(image, {{a / 4, 5 * a / 8}, {a, a / 4}, {7 * a / 4, 5 * a / 8}}, w, colour);
    stroke(image, {{a / 2, 3 * a / 4}, {a, a / 2}, {3 * a / 2, 3 * a / 4}}, w, colour);
    stroke(image, {{3 * a / 4, 7 * a / 8}, {a, 3 * a / 4}, {5 * a / 4, 7 * a / 8}}, w, colour);
    // Lines for the upper left corner, each starting on the lozenge's edge and leaving the repeat.
    // With a = 80 and k = 1 it runs from (20, 30) to (-140, -50). The next loop mirrors them on
    // the right.
    for (int k = 1; k <= 3; ++k)
        stroke(image, {{k * a / 4, a / 2 - k * a / 8}, {k * a / 4 - 2 * a, a / 2 - k * a / 8 - a}}, w, colour);
    for (int k = 1; k <= 3; ++k)
        stroke(image, {{a + k * a / 4, k * a / 8}, {3 * a + k * a / 4, k * a / 8 - a}}, w, colour);
}

void drawWagaraSippou(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias)
{
    a = cellOf(a);
    const int h = a / 2;
    CImage8 lens, centre;
    if (!startRepeat(image, a, a, background) || !newMask(lens, image) || !newMask(centre, image))
        return;
    // Corner discs of radius h meet at the middle of the edges without overlapping each other, but
    // each overlaps the centre disc. The product keeps just what lies in both.
    for (const TPointD& p : {TPointD(0, 0), TPointD(a, 0), TPointD(0, a), TPointD(a, a)})
        discInto(lens, p.x, p.y, h, 255, antialias);
    discInto(centre, h, h, h, 255, antialias);
    // What is left are the four lens-shaped overlaps.
    combineMasks(lens, centre, kBlendMul);
    paintThrough(image, lens, colour);
}

void drawWagaraSippou2(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias)
{
    a = cellOf(a);
    const int b = a / 2;
    // Each circle becomes a ring around radius b: with b = 50 it runs from 46.5 to 53.5.
    const double r1 = 1.07 * b, r2 = 0.93 * b;
    CImage8 result, outer, inner;
    if (!startRepeat(image, a, a, background) || !newMask(result, image))
        return;
    for (const TPointD& p : {TPointD(b, b), TPointD(0, 0), TPointD(a, 0), TPointD(0, a), TPointD(a, a)}) {
        // Both masks are cleared for each circle. The hole is cut from outer before the ring is
        // added to result; cutting it from result would erase the rings already there where they
        // cross.
        if (!newMask(outer, image) || !newMask(inner, image))
            return;
        discInto(outer, p.x, p.y, r1, 255, antialias);
        discInto(inner, p.x, p.y, r2, 255, antialias);
        combineMasks(outer, inner, kBlendSub);
        combineMasks(result, outer, kBlendAdd);
    }
    paintThrough(image, result, colour);
}

void drawWagaraSankiKuzushi(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias)
{
    a = cellOf(a);
    CImage32 across(a, a), down(a, a);
    // The two cell images are checked by their width, as their constructors return nothing to
    // test.
    if (across.width != a || down.width != a || !startRepeat(image, 2 * a, 2 * a, background))
        return;
    across.fill(background);
    down.fill(background);
    if (antialias && a % 8 != 0) {
        // Bars at real coordinates so that every cell size keeps even gaps.
        const double s = a / 16.0;
        for (int k = 0; k < 4; ++k) {
            fillPoly(across, rectPoly(s, k * a / 4.0 + s, 15 * s, k * a / 4.0 + 3 * s), colour, false);
            fillPoly(down, rectPoly(k * a / 4.0 + s, s, k * a / 4.0 + 3 * s, 15 * s), colour, false);
        }
    } else {
        // Whole-pixel bars: a = 32 gives e = 4 and f = 2, hence bars at 2, 10, 18 and 26, each 4
        // thick and 28 long.
        const int e = a / 8, f = a / 16;
        for (int k = 0; k < 4; ++k) {
            (void)across.fillRect(f, f + 2 * e * k, a - e, e, colour);
            (void)down.fillRect(f + 2 * e * k, f, e, a - e, colour);
        }
    }
    (void)image.paste(0, 0, across);
    (void)image.paste(a, a, across);
    (void)image.paste(a, 0, down);
    (void)image.paste(0, a, down);
}

void drawWagaraYagasuri(CImage32& image, int half, uint32_t colour, uint32_t background, bool feather,
                        uint8_t)
{
    const int A = std::max(0, half);
    // s is the shaft's width, F the vane length term, G the width of one arrow column and R half
    // the vertical period. With A = 20 and no feather: s = 4, F = 40, G = 44, R = 60, so the
    // repeat is 88 by 120; feather makes F = 60 and the height 160.
    const int s = A / 5;
    const int F = feather ? 3 * A : 2 * A;
    const int G = 2 * A + s, R = A + F, W = 2 * G, H = 2 * R;
    if (!startRepeat(image, W, H, background))
        return;
    const auto poly = [&](const TPts& p) { fillPoly(image, p, colour, false); };
    // These two triangles are the tails of the first column's coloured vanes, which start at R
    // below and run over the bottom edge. The shaft is coloured from A to A + R, just where the
    // vanes beside it are background.
    poly({{0, 0}, {double(A), 0}, {double(A), double(A)}});
    poly({{double(G - A), 0}, {double(G), 0}, {double(G - A), double(A)}});
    (void)image.blendRect(A, A, s, R, colour, 255);
    poly({{0, double(R)}, {double(A), double(A + R)}, {double(A), double(H)}, {0, double(H)}});
    poly({{double(G), double(R)}, {double(G), double(H)}, {double(G - A), double(H)}, {double(G - A), double(A + R)}});
    // The second column is the first shifted by R, so its vanes fit inside the repeat, while its
    // coloured shaft wraps round the bottom edge and needs two pieces.
    poly({{double(G), 0}, {double(G + A), double(A)}, {double(G + A), double(2 * A + F)}, {double(G), double(R)}});
    poly({{double(W), 0}, {double(W), double(R)}, {double(W - A), double(2 * A + F)}, {double(W - A), double(A)}});
    // The second shaft, split by the repeat's edge.
    (void)image.blendRect(G + A, 0, s, A, colour, 255);
    (void)image.blendRect(G + A, 2 * A + F, s, F, colour, 255);
}

void drawWagaraUroko(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t)
{
    a = cellOf(a);
    // Two rows of equilateral triangles with side a, each a * sqrt(3) / 2 high. For a = 40, d is
    // 69 and the rows meet at m = 34.
    const int d = int(a * kSqrt3);
    if (!startRepeat(image, a, d, background))
        return;
    // a / 2 and d / 2 are integer divisions, so the corners fall on whole pixels.
    const double h = a / 2, m = d / 2, A = a, D = d;
    fillPoly(image, {{h, 0}, {A, m}, {0, m}}, colour, false);
    // The lower row is shifted by half a triangle: this is the right half of one with its tip at
    // the left edge, and the next call draws the left half at the right edge.
    fillPoly(image, {{0, m}, {h, D}, {0, D}}, colour, false);
    fillPoly(image, {{A, m}, {A, D}, {h, D}}, colour, false);
}

void drawWagaraHoundsTooth(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t)
{
    a = cellOf(a);
    if (!startRepeat(image, 2 * a, 2 * a, background))
        return;
    const double h = a / 2, A = a;
    (void)image.fillRect(0, a, a, a, colour);
    // The upper left cell gets diagonal stripes, the lower right one the opposite stripes. For a =
    // 40, measured by x + y from each cell's corner, the first is coloured from 20 to 40 and past
    // 60, the second below 20 and from 40 to 60. The upper right cell stays background.
    fillPoly(image, {{h, 0}, {A, 0}, {0, A}, {0, h}}, colour, false);
    fillPoly(image, {{A, h}, {A, A}, {h, A}}, colour, false);
    fillPoly(image, {{A, A}, {A + h, A}, {A, A + h}}, colour, false);
    fillPoly(image, {{2 * A, A}, {2 * A, A + h}, {A + h, 2 * A}, {A, 2 * A}}, colour, false);
}

void drawWagaraPolkaDot(CImage32& image, int a, uint32_t colour, uint32_t background, int density,
                        uint8_t antialias)
{
    a = cellOf(a);
    if (!startRepeat(image, a, a, background))
        return;
    const double A = a;
    // Density is the dot's diameter in percent of the cell, held to 5..100: 50 in a cell of 80
    // gives a radius of 20. Dividing by 200.0 keeps the fraction.
    const double r = density < 5 ? 0.025 * A : (density <= 100 ? density / 200.0 * A : 0.5 * A);
    for (const TPointD& p : {TPointD(0, 0), TPointD(A, 0), TPointD(0, A), TPointD(A, A), TPointD(A / 2, A / 2)})
        discInto(image, p.x, p.y, r, colour, antialias);
}

void drawWagaraSuriBitta(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias)
{
    a = cellOf(a);
    if (!startRepeat(image, a, a, background))
        return;
    const double A = a;
    TPts square;
    roundRectOutline(square, A / 2, A / 2, 0.85 * A, 0.85 * A, 0.0, 0.4);
    // The square goes on at about half strength, 128 of 255, and the full-strength disc after it,
    // so the disc is not dimmed.
    fillPoly(image, square, colour, false, 128);
    discInto(image, A / 2, A / 2, 0.15 * A, colour, antialias);
}

void drawWagaraKikkou(CImage32& image, int half, uint32_t colour, uint32_t background, uint8_t)
{
    const int A = std::max(1, half);
    // The line width is held to 1: below a half cell of 5 it would truncate
    // to 0 and the shell would not be drawn at all.
    const int d = int(A * kSqrt3), l = std::max(1, int(0.2 * A));
    if (!startRepeat(image, 2 * d, 6 * A, background))
        return;
    const int hw = int(0.7 * d), hu = int(0.7 * A);
    TPts outline;
    // The full shell, 2 * d wide and reaching from A to 5 * A, with a line three times as thick as
    // the inner hexagons' l. For A = 20, d is 34 and l is 4, in a repeat of 68 by 120.
    hexagonOutline(outline, d, 3 * A, d, A, 3 * l);
    fillBand(image, outline, colour);
    for (const TPointD& c : {TPointD(d, 3 * A), TPointD(0, 0), TPointD(2 * d, 0), TPointD(0, 6 * A),
                             TPointD(2 * d, 6 * A)}) {
        hexagonOutline(outline, c.x, c.y, hw, hu, l);
        fillBand(image, outline, colour);
    }
    // The upright walls shared by the corner shells, which otherwise have only their inner
    // hexagons drawn here. They start at the tips of the central shell and run past the top and
    // bottom edges so that no line end shows.
    stroke(image, {{double(d), double(A)}, {double(d), double(-A)}}, 3 * l, colour);
    stroke(image, {{double(d), double(5 * A)}, {double(d), double(7 * A)}}, 3 * l, colour);
}

void drawWagaraCheckerBoard(CImage32& image, int a, uint32_t colour, uint32_t background)
{
    a = cellOf(a);
    if (!startRepeat(image, 2 * a, 2 * a, background))
        return;
    (void)image.fillRect(0, 0, a, a, colour);
    (void)image.fillRect(a, a, a, a, colour);
}

void drawWagaraAsanoha(CImage32& image, int cell, uint32_t colour, uint32_t background, uint8_t)
{
    cell = cellOf(cell);
    const int cw = int(2 * cell * kSqrt3);
    if (!startRepeat(image, cw, 2 * cell, background))
        return;
    // f places the rhombus corners: c / 4 + f is about 1.155 * a, which makes all four sides equal
    // apart from the truncation of cw. Inner lines are half as thick as the edges.
    const double a = cell, c = cw, f = a / (2 * kSqrt3), line = a / 30.0, edge = a / 15.0;
    // The lines go down first and the thicker rhombus edges over them. Uprights run to 3 * a, past
    // the repeat's height of 2 * a, so their lower ends are not seen.
    tapered(image, c / 2, 0, c / 2, 3 * a, line, colour);
    tapered(image, 0, 0, 0, 3 * a, line, colour);
    tapered(image, c, 0, c, 3 * a, line, colour);
    tapered(image, 0, 0, c, 2 * a, line, colour);
    tapered(image, 0, 2 * a, c, 0, line, colour);
    const TPointD m(c / 2, a);
    // One rhombus for each corner of the repeat, all meeting at the centre m; the long diagonals
    // above run through them.
    closedStroke(image, {m, {c / 4 - f, a}, {0, 0}, {c / 4 + f, 0}, m}, edge, colour);
    closedStroke(image, {m, {3 * c / 4 + f, a}, {c, 0}, {3 * c / 4 - f, 0}, m}, edge, colour);
    closedStroke(image, {m, {c / 4 - f, a}, {0, 2 * a}, {c / 4 + f, 2 * a}, m}, edge, colour);
    closedStroke(image, {m, {3 * c / 4 + f, a}, {c, 2 * a}, {3 * c / 4 - f, 2 * a}, m}, edge, colour);
}

void drawWagaraTatewaku(CImage32& image, int cell, uint32_t colour, uint32_t background, uint8_t antialias)
{
    cell = cellOf(cell);
    const int H = std::max(1, int(2.5 * cell));
    if (!startRepeat(image, cell, H, background))
        return;
    const double a = cell, half = a / 16.0, pi = std::acos(-1.0);
    for (int i = 0; i < H; ++i) {
        // One full cosine period over H rows, so the row after the last equals row 0 and the lines
        // join vertically. For a = 112 they stand at 44 and 68 where e is 1, and at 12 and 100
        // where e is -1, each 14 wide.
        const double e = std::cos(2 * pi * i / H);
        // The two wavy lines swell toward each other where e is 1.
        for (double x : {a * e / 7 + a / 4, 3 * a / 4 - a * e / 7}) {
            if (antialias)
                (void)image.drawHLineAA(x - half, x + half, i, colour, 255);
            else
                (void)image.drawHLine(int(x - half), int(x + half), i, colour, 255);
        }
    }
}

void drawWagaraHundouTsunagi(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias)
{
    a = cellOf(a);
    CImage8 mask;
    if (!startRepeat(image, a, a, background) || !newMask(mask, image))
        return;
    const double h = a / 2.0;
    // The disc must be in the mask before the two corner discs of value 0 bite into it. The other
    // two corners are left uncut.
    discInto(mask, h, h, h, 255, antialias);
    discInto(mask, 0, 0, h, 0, antialias);
    discInto(mask, a, a, h, 0, antialias);
    paintThrough(image, mask, colour);
}

void drawWagaraSayagata(CImage32& image, int a, uint32_t colour, uint32_t background, uint8_t antialias)
{
    a = cellOf(a);
    TPointD d[4];
    // The directions come first because the repeat's size is measured in steps: a = 40 gives steps
    // of 10 and a repeat of 87 by 100, rounded from 86.6 by 100.
    obliqueDirections(a / 4.0, d);
    if (!startRepeat(image, nearestAtLeast1(10 * d[0].x), nearestAtLeast1(20 * d[1].y), background))
        return;
    const auto at = [](double x, double y) { return TPointD(x, y); };
    // Five steps each of directions 0 and 1 cancel vertically and amount to one repeat width W.
    // With H the unrounded height, the starts below are (0, 0), (W, -H/2), (W, 0), (2W, -H/2), (0,
    // H/2), (2W, 0) and (W, H/2).
    const TPointD s01 = at(5 * (d[0].x + d[1].x), 5 * (d[0].y + d[1].y));
    const TPointD starts[] = {
        at(0, 0),
        at(10 * d[0].x, 10 * d[0].y),
        s01,
        at(s01.x + 10 * d[0].x, s01.y + 10 * d[0].y),
        at(s01.x + 10 * d[0].x + 20 * d[2].x, s01.y + 10 * d[0].y + 20 * d[2].y),
        at(2 * s01.x, 2 * s01.y),
        at(2 * s01.x + 10 * d[2].x, 2 * s01.y + 10 * d[2].y),
    };
    for (const TPointD& s : starts)
        drawSayagataMotif(image, d, s, colour, antialias);
}

void drawWagaraVerticalStripes(CImage32& image, int a, uint32_t colour, uint32_t background)
{
    // The stripe takes a / 2 rounded down, here and in the horizontal version: a cell of 5 has 2
    // coloured pixels and 3 of background.
    a = cellOf(a);
    if (startRepeat(image, a, a, background))
        (void)image.fillRect(0, 0, a / 2, a, colour);
}

void drawWagaraHorizontalStripes(CImage32& image, int a, uint32_t colour, uint32_t background)
{
    a = cellOf(a);
    if (startRepeat(image, a, a, background))
        (void)image.fillRect(0, 0, a, a / 2, colour);
}

void drawWagaraDiagonalLines(CImage32& image, int cell, uint32_t colour, uint32_t background, uint8_t)
{
    cell = cellOf(cell);
    const int wi = int(2.1 * cell);
    if (!startRepeat(image, wi, cell, background))
        return;
    const double a = cell, W = wi, w = a / 24.0;
    tapered(image, W / 2, a, W, 0, w, colour);
    tapered(image, W / 2, a, 0, 0, w, colour);
    // Branches from the middle of the V's right arm up through the top edge; the next line does
    // the same from the left arm down through the bottom left corner.
    tapered(image, 3 * W / 4, a / 2, W / 4, -a / 2, w, colour);
    tapered(image, W / 4, a / 2, -W / 4, 3 * a / 2, w, colour);
    // The previous line moved one repeat to the right. It touches the image just at the lower
    // right corner, where the stroke's width would otherwise be cut off.
    tapered(image, W / 2, 2 * a, 3 * W / 2, 0, w, colour);
}

// Returns false, with the image untouched, for an index outside 0 to 18. True means the index was
// known, not that the pixels could be had, as the draw functions report nothing. Density matters
// to index 9 alone.
bool drawWagaraPattern(CImage32& image, int index, int size, uint32_t colour, uint32_t background,
                       int density)
{
    const uint8_t aa = 1;
    switch (index) {
    case 0: drawWagaraSeigaiha(image, size, colour, background, aa); break;
    case 1: drawWagaraHishiSeigaiha(image, size, colour, background, aa); break;
    case 2: drawWagaraSippou(image, size, colour, background, aa); break;
    case 3: drawWagaraSippou2(image, size, colour, background, aa); break;
    case 4: drawWagaraSankiKuzushi(image, size, colour, background, aa); break;
    // This function takes half a cell, as does index 11, so the size is halved with truncation: 40
    // and 41 both give 20.
    case 5: drawWagaraYagasuri(image, size / 2, colour, background, false, aa); break;
    case 6: drawWagaraYagasuri(image, size / 2, colour, background, true, aa); break;
    case 7: drawWagaraUroko(image, size, colour, background, aa); break;
    case 8: drawWagaraHoundsTooth(image, size, colour, background, aa); break;
    case 9: drawWagaraPolkaDot(image, size, colour, background, density, aa); break;
    case 10: drawWagaraSuriBitta(image, size, colour, background, aa); break;
    case 11: drawWagaraKikkou(image, int(size * 0.5), colour, background, aa); break;
    case 12: drawWagaraCheckerBoard(image, size, colour, background); break;
    case 13: drawWagaraAsanoha(image, size, colour, background, aa); break;
    case 14: drawWagaraTatewaku(image, size, colour, background, aa); break;
    case 15: drawWagaraHundouTsunagi(image, size, colour, background, aa); break;
    case 16: drawWagaraSayagata(image, size, colour, background, aa); break;
    case 17: drawWagaraVerticalStripes(image, size, colour, background); break;
    case 18: drawWagaraHorizontalStripes(image, size, colour, background); break;
    default: return false;
    }
    return true;
}

} // namespace vemo
