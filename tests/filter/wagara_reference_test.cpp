// Every traditional pattern against its geometry written out here: discs,
// rings, polygons, strokes and spans placed where the pattern's rules put
// them, each pixel of one repeat judged ink or paper when its centre lies
// clearly inside or outside the shapes (pixels near an edge, where
// antialiasing and the fill rules decide, are left out).
#include "filter/wagara.h"

#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// Both colours are opaque and differ in every channel, so a judged pixel can be compared exactly,
// and a blend of the two equals neither.
constexpr uint32_t kInk = 0xFF102030u;
constexpr uint32_t kPaper = 0xFFF0E0D0u;
// Distance from an edge, in pixels, within which a pixel is not judged.
constexpr double kMargin = 1.5;

// Three-valued answers: inside, outside, or too near an edge to say.
enum TSide { kOut = -1, kNear = 0, kIn = 1 };

// The union of shapes. One kIn settles it, since ink from one shape is ink whatever the others
// say, while a kNear among kOut answers leaves the point undecided. An empty list gives kOut.
TSide anyOf(std::initializer_list<TSide> sides)
{
    bool allOut = true;
    for (const TSide s : sides) {
        if (s == kIn)
            return kIn;
        allOut = allOut && s == kOut;
    }
    return allOut ? kOut : kNear;
}

// The intersection. A kOut outranks a kNear here, because a point clearly outside one shape is
// outside the overlap however close it lies to the other's edge.
TSide both(TSide a, TSide b)
{
    if (a == kOut || b == kOut)
        return kOut;
    return a == kIn && b == kIn ? kIn : kNear;
}

// Relies on the enum values: negating swaps -1 and 1 and leaves kNear at 0.
TSide notIn(TSide a) { return TSide(-int(a)); }

struct TPt {
    double x, y;
};

// With r = 32, a point is inside below a distance of 30.5, outside above 33.5 and undecided
// between them.
TSide disc(TPt p, double cx, double cy, double r)
{
    const double d = std::hypot(p.x - cx, p.y - cy);
    return d < r - kMargin ? kIn : d > r + kMargin ? kOut : kNear;
}

// Gives the distance to the segment including its ends. The position handed back through along is
// the unclamped one, 0 at a and 1 at b, so that stroke() can tell a point beside the segment from
// one past its ends. A segment of no length counts as the point a.
double segmentDistance(TPt p, TPt a, TPt b, double* along = nullptr)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    if (along)
        *along = t;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A filled polygon, even-odd.
TSide polygon(TPt p, const std::vector<TPt>& pts)
{
    bool inside = false;
    double nearest = 1e9;
    // Starting j at the last point adds the closing side, so callers need not repeat the first
    // point.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const TPt a = pts[j], b = pts[i];
        // Counts the sides crossed by a ray towards larger x. Comparing with > on both ends counts
        // a corner shared by two sides once, and leaves out horizontal sides, for which the
        // division would be by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        nearest = std::min(nearest, segmentDistance(p, a, b));
    }
    // The distance outranks the crossing count, which means little this close to a side.
    if (nearest < kMargin)
        return kNear;
    return inside ? kIn : kOut;
}

TSide rect(TPt p, double x, double y, double w, double h)
{
    return polygon(p, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

// A stroke of width w along a polyline: inside near a segment's middle,
// outside only far from every segment and every joint (mitres reach out).
TSide stroke(TPt p, const std::vector<TPt>& line, double w)
{
    bool far = true;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        double t = 0;
        const double d = segmentDistance(p, line[i], line[i + 1], &t);
        // The unclamped t keeps points past an end from counting as ink, so how the caps are drawn
        // stays unjudged. A width of 3 or less leaves no room inside the margin and would never
        // answer kIn.
        if (t >= 0 && t <= 1 && d < w / 2 - kMargin)
            return kIn;
        if (d < w / 2 + kMargin)
            far = false;
    }
    // Only inner points of the line are joints. Within 3 w of one a point is not called paper, as
    // a mitre may cover it, but the loop above has already returned kIn for points well inside a
    // segment.
    for (size_t i = 1; i + 1 < line.size(); ++i)
        if (std::hypot(p.x - line[i].x, p.y - line[i].y) < 3 * w + kMargin)
            far = false;
    return far ? kOut : kNear;
}

// The six discs of a ring set, each drawn over the last: the value is that
// of the smallest disc holding the point, 255 for discs 0, 2 and 4.
TSide ringSet(TPt p, double cx, double cy, double r, bool* covered)
{
    const double d = std::hypot(p.x - cx, p.y - cy);
    const double sixth = r / 6;
    // The edges lie at r, 5r/6 and so on down to r/6. A point near one counts as covered even when
    // it is just beyond r, so that the uncertainty replaces whatever an earlier ring set answered
    // there.
    for (int k = 0; k < 6; ++k)
        if (std::fabs(d - (6 - k) * sixth) < kMargin) {
            *covered = true;
            return kNear;
        }
    *covered = d < r;
    // The caller ignores this answer, because covered is false: an earlier ring set may still show
    // here.
    if (!*covered)
        return kOut;
    // For r = 64 the discs have radii 64, 53.3, 42.7, 32, 21.3 and 10.7. At d = 45 the smallest
    // one holding the point is disc 1, which is paper, and at d = 40 it is disc 2, which is ink.
    int smallest = 0;
    for (int k = 0; k < 6; ++k)
        if (d < (6 - k) * sixth)
            smallest = k;
    return smallest % 2 == 0 ? kIn : kOut;
}

using TShape = std::function<TSide(TPt)>;

// The index and cell go to drawWagaraPattern as they stand. The shape is asked about points in
// pixels of the resulting picture, with the origin at its top left corner and y growing downwards.
struct TPattern {
    int index, cell;
    TShape shape;
};

// Each shape captures its measures by value, since it is called long after the block that computed
// them has ended. Parts that reach in from neighbouring repeats are listed explicitly, which is
// why many coordinates lie below 0 or beyond the repeat.
std::vector<TPattern> patterns()
{
    const double s3 = std::sqrt(3.0);
    std::vector<TPattern> list;
    {
        // Seigaiha: ring sets of radius a, later ones over earlier ones.
        const int a = 64, h = a / 2;
        // The order of the centres is the drawing order and must be kept.
        list.push_back({0, a, [=](TPt p) {
                            const double centres[4][2] = {{double(a), double(h)}, {0, 2.0 * h}, {2.0 * a, 2.0 * h},
                                                          {double(a), double(a + h)}};
                            TSide side = kOut;
                            for (const auto& c : centres) {
                                bool covered = false;
                                const TSide s = ringSet(p, c[0], c[1], a, &covered);
                                // A covering set replaces the earlier answer even where its own
                                // ring is paper. Joining the sets with anyOf would let hidden ink
                                // show through.
                                if (covered)
                                    side = s;
                            }
                            return side;
                        }});
    }
    {
        // Hishi Seigaiha: strokes of width a / 15.
        const double a = 64, w = a / 15;
        list.push_back({1, 64, [=](TPt p) {
                            std::vector<TSide> sides = {
                                stroke(p, {{a, 0}, {2 * a, a / 2}, {a, a}, {0, a / 2}, {a, 0}}, w),
                                stroke(p, {{-a / 2, a / 2}, {a, 5 * a / 4}}, w),
                                stroke(p, {{-a / 2, 3 * a / 4}, {a, 3 * a / 2}}, w),
                                stroke(p, {{5 * a / 2, a / 2}, {a, 5 * a / 4}}, w),
                                stroke(p, {{5 * a / 2, 3 * a / 4}, {a, 3 * a / 2}}, w),
                                stroke(p, {{a / 4, 5 * a / 8}, {a, a / 4}, {7 * a / 4, 5 * a / 8}}, w),
                                stroke(p, {{a / 2, 3 * a / 4}, {a, a / 2}, {3 * a / 2, 3 * a / 4}}, w),
                                stroke(p, {{3 * a / 4, 7 * a / 8}, {a, 3 * a / 4}, {5 * a / 4, 7 * a / 8}}, w)};
                            // These lines start on the two upper sides of the diamond and leave
                            // upwards at a slope of one in two. For k = 1 they start at (16, 24)
                            // and (80, 8), and both end above the picture, where their caps do not
                            // matter.
                            for (int k = 1; k <= 3; ++k) {
                                sides.push_back(stroke(p, {{k * a / 4, a / 2 - k * a / 8}, {k * a / 4 - 2 * a, a / 2 - k * a / 8 - a}}, w));
                                sides.push_back(stroke(p, {{a + k * a / 4, k * a / 8}, {3 * a + k * a / 4, k * a / 8 - a}}, w));
                            }
                            // The same rule as anyOf, written out because that function takes an
                            // initializer_list and the strokes are in a vector.
                            bool allOut = true;
                            for (const TSide s : sides) {
                                if (s == kIn)
                                    return kIn;
                                allOut = allOut && s == kOut;
                            }
                            return allOut ? kOut : kNear;
                        }});
    }
    {
        // Sippou: the corner discs where the middle disc overlaps them.
        const int a = 64;
        const double h = a / 2;
        list.push_back({2, a, [=](TPt p) {
                            // The result is four leaves. The point (16, 16) lies 22.6 from both
                            // the corner (0, 0) and the middle, so it is ink, while the middle
                            // itself is 45.3 from each corner and stays paper.
                            return both(anyOf({disc(p, 0, 0, h), disc(p, a, 0, h), disc(p, 0, a, h), disc(p, a, a, h)}),
                                        disc(p, h, h, h));
                        }});
    }
    {
        // Sippou 2: rings between 0.93 and 1.07 of half the cell.
        const int a = 64;
        // The radii are 34.24 and 29.76, a ring 4.48 wide. After the margin on both sides,
        // distances from 31.26 to 32.74 are judged as ink.
        const double b = a / 2, r1 = 1.07 * b, r2 = 0.93 * b;
        list.push_back({3, a, [=](TPt p) {
                            const double centres[5][2] = {{b, b}, {0, 0}, {double(a), 0}, {0, double(a)}, {double(a), double(a)}};
                            TSide side = kOut;
                            for (const auto& c : centres) {
                                const TSide ring = both(disc(p, c[0], c[1], r1), notIn(disc(p, c[0], c[1], r2)));
                                side = anyOf({side, ring});
                            }
                            return side;
                        }});
    }
    {
        // Sanki Kuzushi at a multiple of 8: whole rectangles (e = 8, f = 4).
        const int a = 64, e = a / 8, f = a / 16;
        // The four blocks are 64 wide and hold four bars each. A lying block has bars 56 long and
        // 8 high that start at y = 4, 20, 36 and 52 within it, and a standing block has the same
        // turned by a quarter.
        list.push_back({4, a, [=](TPt p) {
                            std::vector<TSide> sides;
                            for (const int qx : {0, a})
                                for (const int qy : {0, a}) {
                                    const bool lying = qx == qy; // I1 at (0, 0) and (a, a)
                                    for (int k = 0; k < 4; ++k)
                                        sides.push_back(lying ? rect(p, qx + f, qy + f + 2 * e * k, a - e, e)
                                                              : rect(p, qx + f + 2 * e * k, qy + f, e, a - e));
                                }
                            bool allOut = true;
                            for (const TSide s : sides) {
                                if (s == kIn)
                                    return kIn;
                                allOut = allOut && s == kOut;
                            }
                            return allOut ? kOut : kNear;
                        }});
    }
    for (const bool feather : {false, true}) {
        // Yagasuri of half cell A = 32.
        const double A = 32, s = double(32 / 5), F = feather ? 3 * A : 2 * A, G = 2 * A + s, R = A + F, W = 2 * G, H = 2 * R;
        // Here s is 6, as 32 / 5 divides whole numbers, so G = 70 and W = 140. R is 96 for the
        // plain pattern and 128 with feather. The column right of G is the left one moved down by
        // R, half the height: the plain left strip is ink from y = 32 to 128, the right one from
        // 128 to 192 and from 0 to 32.
        list.push_back({feather ? 6 : 5, 64, [=](TPt p) {
                            return anyOf({polygon(p, {{0, 0}, {A, 0}, {A, A}}), polygon(p, {{G - A, 0}, {G, 0}, {G - A, A}}),
                                          rect(p, A, A, s, R),
                                          polygon(p, {{0, R}, {A, A + R}, {A, H}, {0, H}}),
                                          polygon(p, {{G, R}, {G, H}, {G - A, H}, {G - A, A + R}}),
                                          polygon(p, {{G, 0}, {G + A, A}, {G + A, 2 * A + F}, {G, R}}),
                                          polygon(p, {{W, 0}, {W, R}, {W - A, 2 * A + F}, {W - A, A}}),
                                          rect(p, G + A, 0, s, A), rect(p, G + A, 2 * A + F, s, F)});
                        }});
    }
    {
        // Uroko: three triangles in a x trunc(a sqrt 3).
        const int a = 64, d = int(a * s3);
        // With d = 110 the rows meet at y = 55. The upper triangle is whole, and the lower two are
        // the halves of one triangle cut by the side of the repeat.
        const double ha = a / 2, hd = d / 2;
        list.push_back({7, a, [=](TPt p) {
                            return anyOf({polygon(p, {{ha, 0}, {double(a), hd}, {0, hd}}),
                                          polygon(p, {{0, hd}, {ha, double(d)}, {0, double(d)}}),
                                          polygon(p, {{double(a), hd}, {double(a), double(d)}, {ha, double(d)}})});
                        }});
    }
    {
        const double a = 64, h = 32;
        // The lower left quarter is all ink and the upper right all paper. The other two carry
        // diagonal bands 32 wide, measured along x + y: ink from 32 to 64 and from 96 to 128 in
        // the upper left quarter, then from 128 to 160 and from 192 to 224 in the lower right.
        list.push_back({8, 64, [=](TPt p) {
                            return anyOf({rect(p, 0, a, a, a), polygon(p, {{h, 0}, {a, 0}, {0, a}, {0, h}}),
                                          polygon(p, {{a, h}, {a, a}, {h, a}}), polygon(p, {{a, a}, {a + h, a}, {a, a + h}}),
                                          polygon(p, {{2 * a, a}, {2 * a, a + h}, {a + h, 2 * a}, {a, 2 * a}})});
                        }});
    }
    {
        // Polka dot, density 40: radius 0.2 a.
        const double a = 64, r = 40.0 / 200 * a;
        // The 40 must match the last argument the test passes to drawWagaraPattern. It gives a
        // radius of 12.8, of which 11.3 is judged as ink.
        list.push_back({9, 64, [=](TPt p) {
                            return anyOf({disc(p, 0, 0, r), disc(p, a, 0, r), disc(p, 0, a, r), disc(p, a, a, r),
                                          disc(p, a / 2, a / 2, r)});
                        }});
    }
    // Suri Bitta has a half-opacity square: it is checked on its own below.
    {
        // Kikkou of half cell 32: d = 55, l = 6; hexagon strokes.
        const double A = 32, d = int(A * s3), l = int(0.2 * A);
        // The first corner is repeated at the end because stroke() does not close a line by
        // itself, unlike polygon().
        const auto hexagon = [](double cx, double cy, double hw, double hu) {
            return std::vector<TPt>{{cx - hw, cy - hu}, {cx, cy - 2 * hu}, {cx + hw, cy - hu}, {cx + hw, cy + hu},
                                    {cx, cy + 2 * hu},  {cx - hw, cy + hu}, {cx - hw, cy - hu}};
        };
        // Truncated like d and l, to 38 and 22, which keeps the inner hexagon on whole pixels.
        const double iw = int(0.7 * d), iu = int(0.7 * A);
        list.push_back({11, 64, [=](TPt p) {
                            std::vector<TSide> sides = {stroke(p, hexagon(d, 3 * A, d, A), 3 * l),
                                                        stroke(p, hexagon(d, 3 * A, iw, iu), l),
                                                        stroke(p, {{d, A}, {d, -A}}, 3 * l),
                                                        stroke(p, {{d, 5 * A}, {d, 7 * A}}, 3 * l)};
                            // The inner hexagons of the neighbouring cells, centred on the corners
                            // of a repeat 110 by 192.
                            for (const double cx : {0.0, 2 * d})
                                for (const double cy : {0.0, 6 * A})
                                    sides.push_back(stroke(p, hexagon(cx, cy, iw, iu), l));
                            bool allOut = true;
                            for (const TSide s : sides) {
                                if (s == kIn)
                                    return kIn;
                                allOut = allOut && s == kOut;
                            }
                            return allOut ? kOut : kNear;
                        }});
    }
    // Two squares on the diagonal of a repeat twice the cell wide and high.
    list.push_back({12, 64, [](TPt p) { return anyOf({rect(p, 0, 0, 64, 64), rect(p, 64, 64, 64, 64)}); }});
    {
        // Asanoha of cell 128: tapered lines of half width a / 30 (the
        // tapered outline takes half widths) and closed parallelogram strokes
        // of width a / 15.
        const double a = 128, c = int(2 * a * s3), f = a / (2 * s3), thin = 2 * a / 30, wide = a / 15;
        // With these measures c is 443 and f about 36.95. The widths thin and wide both come to
        // 8.53, which leaves 2.77 pixels on each side of a centre line judged as ink.
        list.push_back({13, 128, [=](TPt p) {
                            // The four closed outlines meet at (c / 2, a), where the two diagonals
                            // cross as well. The upright lines run on to 3a, so their lower ends
                            // stay well clear of the area the diagonals span.
                            std::vector<TSide> sides = {
                                stroke(p, {{c / 2, 0}, {c / 2, 3 * a}}, thin), stroke(p, {{0, 0}, {0, 3 * a}}, thin),
                                stroke(p, {{c, 0}, {c, 3 * a}}, thin),         stroke(p, {{0, 0}, {c, 2 * a}}, thin),
                                stroke(p, {{0, 2 * a}, {c, 0}}, thin),
                                stroke(p, {{c / 2, a}, {c / 4 - f, a}, {0, 0}, {c / 4 + f, 0}, {c / 2, a}}, wide),
                                stroke(p, {{c / 2, a}, {3 * c / 4 + f, a}, {c, 0}, {3 * c / 4 - f, 0}, {c / 2, a}}, wide),
                                stroke(p, {{c / 2, a}, {c / 4 - f, a}, {0, 2 * a}, {c / 4 + f, 2 * a}, {c / 2, a}}, wide),
                                stroke(p, {{c / 2, a}, {3 * c / 4 + f, a}, {c, 2 * a}, {3 * c / 4 - f, 2 * a}, {c / 2, a}}, wide)};
                            bool allOut = true;
                            for (const TSide s : sides) {
                                if (s == kIn)
                                    return kIn;
                                allOut = allOut && s == kOut;
                            }
                            return allOut ? kOut : kNear;
                        }});
    }
    {
        // Tatewaku: per row two spans of half width a / 16 around the waves;
        // the pixels strictly between a span's end pixels are fully covered.
        const double a = 64, H = int(2.5 * a), pi = std::acos(-1.0);
        list.push_back({14, 64, [=](TPt p) {
                            // The pattern is drawn as whole pixels per row, so the point goes back
                            // to its pixel, and the wave is taken at the row's number rather than
                            // at its centre.
                            const int row = int(p.y), x = int(p.x);
                            const double e = std::cos(2 * pi * row / H);
                            TSide side = kOut;
                            for (const double cx : {a * e / 7 + a / 4, 3 * a / 4 - a * e / 7}) {
                                // In row 0 the cosine is 1 and the first wave is centred at 25.14.
                                // Its span reaches from 21.14 to 29.14, so pixels 22 to 28 are
                                // ink, while 20, 21, 29 and 30 are left undecided.
                                const int first = int(std::floor(cx - a / 16)), last = int(std::floor(cx + a / 16));
                                if (x > first && x < last)
                                    return kIn;
                                if (x >= first - 1 && x <= last + 1)
                                    side = kNear;
                            }
                            return side;
                        }});
    }
    {
        const double a = 64, h = a / 2;
        list.push_back({15, 64, [=](TPt p) {
                            // Takes two opposite corner discs out of the middle one. The point
                            // (16, 16) falls to the corner (0, 0) and is paper, while (48, 16) is
                            // over 50 from both corners and stays ink.
                            return both(disc(p, h, h, h), notIn(anyOf({disc(p, 0, 0, h), disc(p, a, a, h)})));
                        }});
    }
    {
        // Sayagata of cell 64: u = 16 on the oblique grid of 60 degrees.
        const double u = 16, sx = u * std::sin(std::acos(-1.0) / 3), sy = u * 0.5;
        // The four unit moves, 13.86 across and 8 up or down: 0 goes up right, 1 down right, 2
        // down left and 3 up left. Directions 0 and 2 undo each other, as do 1 and 3.
        const TPt dir[4] = {{sx, -sy}, {sx, sy}, {-sx, sy}, {-sx, -sy}};
        const int steps[27][2] = {{1, 7}, {2, 1}, {3, 1}, {2, 1}, {3, 1}, {0, 1}, {3, 1}, {2, 7}, {1, 1},
                                  {0, 1}, {1, 1}, {2, 1}, {1, 1}, {2, 1}, {3, 7}, {0, 1}, {1, 1}, {0, 1},
                                  {1, 1}, {2, 1}, {1, 1}, {0, 7}, {3, 1}, {2, 1}, {3, 1}, {0, 1}, {3, 1}};
        // Adds up moves given as pairs of direction and count. Five steps of 0 and five of 1, for
        // example, end at the same height 138.56 to the right.
        const auto at = [&](std::initializer_list<std::pair<int, int>> moves) {
            TPt p{0, 0};
            for (const auto& [k, n] : moves) {
                p.x += n * dir[k].x;
                p.y += n * dir[k].y;
            }
            return p;
        };
        // The places where copies of the one motif begin. Some lie above or beside the repeat,
        // since the copies there can still reach into it.
        const TPt starts[] = {at({}), at({{0, 10}}), at({{0, 5}, {1, 5}}), at({{0, 5}, {1, 5}, {0, 10}}),
                              at({{0, 5}, {1, 5}, {0, 10}, {2, 20}}), at({{0, 10}, {1, 10}}), at({{0, 10}, {1, 10}, {2, 10}})};
        std::vector<std::vector<TPt>> motifs;
        for (const TPt s : starts) {
            // Walks the 27 steps from the start. They end one step of direction 0 short of it, and
            // polygon() supplies that last side.
            std::vector<TPt> pts{s};
            for (const auto& st : steps) {
                TPt q = pts.back();
                q.x += st[1] * dir[st[0]].x;
                q.y += st[1] * dir[st[0]].y;
                pts.push_back(q);
            }
            motifs.push_back(pts);
        }
        list.push_back({16, 64, [=](TPt p) {
                            // The motifs overlap nowhere, so a point is in at most one.
                            bool allOut = true;
                            for (const auto& m : motifs) {
                                const TSide s = polygon(p, m);
                                if (s == kIn)
                                    return kIn;
                                allOut = allOut && s == kOut;
                            }
                            return allOut ? kOut : kNear;
                        }});
    }
    // Half of the odd cell 63 is truncated, so ink takes 31 columns and paper the other 32. The
    // next pattern is the same with rows.
    list.push_back({17, 63, [](TPt p) { return rect(p, 0, 0, 31, 63); }});
    list.push_back({18, 63, [](TPt p) { return rect(p, 0, 0, 63, 31); }});
    return list;
}

// The pixels around (x, y), as drawn (# ink, . paper, + other) beside the
// judgement (# ink, . paper, ? near an edge), to show where a check failed.
std::string neighbourhood(const CImage32& image, const TShape& shape, int x, int y)
{
    std::string out;
    // The window is 25 by 13 pixels and is cut at the borders of the picture, so a failure in a
    // corner prints fewer rows and columns.
    for (int j = std::max(y - 6, 0); j < std::min(y + 7, image.height); ++j) {
        std::string drawn, judged;
        for (int i = std::max(x - 12, 0); i < std::min(x + 13, image.width); ++i) {
            const uint32_t p = image.getPixel(i, j);
            drawn += p == kInk ? '#' : p == kPaper ? '.' : '+';
            // Asked at the pixel's centre, as the test does, so the two pictures show the very
            // answers that were compared.
            const TSide s = shape({i + 0.5, j + 0.5});
            judged += s == kIn ? '#' : s == kOut ? '.' : '?';
        }
        out += std::to_string(j) + "\t" + drawn + "   " + judged + "\n";
    }
    return out;
}

TEST(WagaraReference, EveryPatternFollowsItsGeometry)
{
    for (const TPattern& pat : patterns()) {
        CImage32 image;
        // Stops the whole test on a refusal, since there is no picture to judge.
        ASSERT_TRUE(drawWagaraPattern(image, pat.index, pat.cell, kInk, kPaper, 40));
        int ink = 0, paper = 0, wrong = 0, firstX = 0, firstY = 0;
        std::string first;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const TSide side = pat.shape({x + 0.5, y + 0.5});
                if (side == kNear)
                    continue;
                const uint32_t want = side == kIn ? kInk : kPaper;
                ++(side == kIn ? ink : paper);
                // The count goes up on a mismatch alone, because && skips it otherwise. The
                // position kept is therefore the first wrong pixel in reading order.
                if (image.getPixel(x, y) != want && wrong++ == 0)
                    firstX = x, firstY = y, first = std::to_string(x) + "," + std::to_string(y) + (side == kIn ? " should be ink" : " should be paper");
            }
        EXPECT_EQ(wrong, 0) << "pattern " << pat.index << ": " << wrong << " pixels differ, first at " << first
                            << "\n" << (wrong ? neighbourhood(image, pat.shape, firstX, firstY) : "");
        // Both kinds judged in numbers, so a blank or flooded repeat fails.
        const int judged = ink + paper;
        EXPECT_GT(ink, judged / 20) << "pattern " << pat.index;
        EXPECT_GT(paper, judged / 20) << "pattern " << pat.index;
        // Guards the geometry rather than the drawing: a shape that answered kNear almost
        // everywhere would leave hardly a pixel to compare, and a count of 0 wrong ones would then
        // prove little.
        EXPECT_GT(judged, image.width * image.height / 3) << "pattern " << pat.index;
    }
}

// Suri Bitta of cell 64: a square of side 0.85 a with corners of radius
// 0.17 a at half opacity, and a disc of radius 0.15 a in the middle.
TEST(WagaraReference, SuriBittaHalfSquareAndDisc)
{
    CImage32 image;
    ASSERT_TRUE(drawWagaraPattern(image, 10, 64, kInk, kPaper, 40));
    // Mixes each channel with weights of 128 and 127 out of 255 and truncates. The lowest channel
    // gives (48 * 128 + 208 * 127) / 255 = 127, and the other two also come to 127, so the
    // expected colour is 0xFF7F7F7F.
    const auto half = [](uint32_t ink, uint32_t paper) {
        uint32_t out = 0xFF000000u;
        for (int k = 0; k < 24; k += 8)
            out |= (((ink >> k) & 255u) * 128u + ((paper >> k) & 255u) * 127u) / 255u << k;
        return out;
    };
    const uint32_t mixed = half(kInk, kPaper);
    const double a = 64, c = a / 2, side = 0.85 * a, corner = 0.17 * a, dot = 0.15 * a;
    int counted[3] = {0, 0, 0};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const TPt p{x + 0.5, y + 0.5};
            // The rounded square: its corner circles' centres lie `corner`
            // inside its sides.
            const double inner = side / 2 - corner;
            // How far the point lies beyond the inner square of half side 16.32, per axis and 0
            // within it. At (32.5, 6.5) this is 0 and 9.18, so out is 9.18 - 10.88 = -1.7 and the
            // point counts as inside.
            const double qx = std::max(std::fabs(p.x - c) - inner, 0.0), qy = std::max(std::fabs(p.y - c) - inner, 0.0);
            const double out = std::hypot(qx, qy) - corner; // < 0 inside
            const TSide square = out < -kMargin ? kIn : out > kMargin ? kOut : kNear;
            const TSide middle = disc(p, c, c, dot);
            uint32_t want = 0;
            int kind = 0;
            // The disc comes first because it covers the square in full ink. Close to its edge
            // neither of the first two branches holds, and as the square is not kOut there, the
            // pixel is skipped.
            if (middle == kIn)
                want = kInk, kind = 0;
            else if (middle == kOut && square == kIn)
                want = mixed, kind = 1;
            else if (square == kOut)
                want = kPaper, kind = 2;
            else
                continue;
            ++counted[kind];
            ASSERT_EQ(image.getPixel(x, y), want) << x << "," << y << " kind " << kind;
        }
    // Makes sure each of the three colours was really compared. The disc is the smallest area,
    // judged out to a radius of 8.1, which is about 200 pixels.
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(counted[k], 100) << k;
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
