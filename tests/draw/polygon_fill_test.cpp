#include "draw/polygon_fill.h"

#include "blend/blend_op.h"
#include "blend/dab_kernel.h"
#include "blend/div255.h"
#include "blend/span_color32.h"
#include "draw/polygon_scan.h"
#include "image/tile_copy.h"
#include "image/tile_rows.h"
#include "support/unity_id.h"
#include "target_difference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using Poly = std::vector<TPointD>;

// ---- Reference geometry, written independently of the scan converter.

double signedArea(const Poly& p)
{
    double a = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const TPointD& u = p[i];
        const TPointD& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2.0;
}

// Sutherland-Hodgman against one half-plane: keep points where
// sign * (coordinate - c) >= 0 on axis (0 x, 1 y).
Poly clipHalf(const Poly& in, int axis, double c, double sign)
{
    Poly out;
    auto coord = [axis](const TPointD& p) { return axis == 0 ? p.x : p.y; };
    for (size_t i = 0; i < in.size(); ++i) {
        const TPointD& a = in[i];
        const TPointD& b = in[(i + 1) % in.size()];
        const double da = sign * (coord(a) - c), db = sign * (coord(b) - c);
        if (da >= 0)
            out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out.push_back(TPointD(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)));
        }
    }
    return out;
}

// The exact area of a simple polygon inside pixel (px, py).
double pixelArea(const Poly& p, int px, int py)
{
    Poly c = clipHalf(p, 0, px, 1.0);
    c = clipHalf(c, 0, px + 1, -1.0);
    c = clipHalf(c, 1, py, 1.0);
    c = clipHalf(c, 1, py + 1, -1.0);
    return c.size() < 3 ? 0.0 : std::fabs(signedArea(c));
}

// A filled region as simple polygons added (+1) or cut out (-1).
struct TRegion {
    std::vector<std::pair<Poly, int>> parts;
    double coverage(int px, int py) const
    {
        double a = 0.0;
        for (const auto& part : parts)
            a += part.second * pixelArea(part.first, px, py);
        return a;
    }
};

bool ruleInside(int winding, bool nonZero)
{
    return nonZero ? winding != 0 : (winding & 1) != 0;
}

// The filled intervals of the horizontal line y under the rule.
std::vector<std::pair<double, double>> lineIntervals(const std::vector<Poly>& polys, double y,
                                                     bool nonZero)
{
    std::vector<std::pair<double, int>> xs;
    for (const Poly& p : polys)
        for (size_t i = 0; i < p.size(); ++i) {
            const TPointD& a = p[i];
            const TPointD& b = p[(i + 1) % p.size()];
            if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
                xs.push_back({a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y ? 1 : -1});
        }
    std::sort(xs.begin(), xs.end());
    std::vector<std::pair<double, double>> out;
    int winding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        winding += xs[i].second;
        if (ruleInside(winding, nonZero))
            out.push_back({xs[i].first, xs[i + 1].first});
    }
    return out;
}

double lineCoverage(const std::vector<std::pair<double, double>>& spans, int px)
{
    double len = 0.0;
    for (const auto& s : spans)
        len += std::max(0.0, std::min(s.second, px + 1.0) - std::max(s.first, double(px)));
    return len;
}

bool pointInside(const std::vector<Poly>& polys, double x, double y, bool nonZero)
{
    for (const auto& s : lineIntervals(polys, y, nonZero))
        if (s.first <= x && x < s.second)
            return true;
    return false;
}

// ---- Shapes

Poly rectPoly(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
Poly reversed(Poly p)
{
    std::reverse(p.begin(), p.end());
    return p;
}

// A five-pointed star as one self-crossing polygon (every second point).
Poly starPoly(double cx, double cy, double r)
{
    Poly p;
    for (int k = 0; k < 5; ++k) {
        const double a = -M_PI / 2 + k * 4 * M_PI / 5;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}
// Its outline (points and the inner crossing points alternating) and the
// centre pentagon, as simple polygons.
double starInnerRadius(double r)
{
    return r * std::cos(2 * M_PI / 5) / std::cos(M_PI / 5);
}
Poly starOutline(double cx, double cy, double r)
{
    Poly p;
    const double ri = starInnerRadius(r);
    for (int k = 0; k < 10; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 5;
        const double d = (k & 1) ? ri : r;
        p.push_back({cx + d * std::cos(a), cy + d * std::sin(a)});
    }
    return p;
}
Poly starCentre(double cx, double cy, double r)
{
    Poly p;
    const double ri = starInnerRadius(r);
    for (int k = 0; k < 5; ++k) {
        const double a = -M_PI / 2 + M_PI / 5 + k * 2 * M_PI / 5;
        p.push_back({cx + ri * std::cos(a), cy + ri * std::sin(a)});
    }
    return p;
}

// ---- Target kinds: how to make one, fill it at full value and opacity,
// and read a pixel back as an 8-bit coverage.

template <class Target>
struct TKind;

template <>
struct TKind<CImage8> {
    static const char* name() { return "CImage8"; }
    static void make(CImage8& t, int w, int h)
    {
        ASSERT_TRUE(t.resize(w, h));
        t.fill(0);
    }
    static bool one(const TPolygonFill* f, CImage8& t, const Poly& p)
    {
        return fillPolygonImage8(f, t, p, 255, 255);
    }
    static bool list(const TPolygonFill* f, CImage8& t, const std::vector<Poly>& p)
    {
        return fillPolygonsImage8(f, t, p, 255, 255);
    }
    static int read(const CImage8& t, int x, int y) { return t.getPixel(x, y); }
};
template <>
struct TKind<CImage32> {
    static const char* name() { return "CImage32"; }
    static void make(CImage32& t, int w, int h)
    {
        ASSERT_TRUE(t.resize(w, h));
        t.fill(0);
    }
    static bool one(const TPolygonFill* f, CImage32& t, const Poly& p)
    {
        return fillPolygonImage32(f, t, p, 0xFF000000u, 255);
    }
    static bool list(const TPolygonFill* f, CImage32& t, const std::vector<Poly>& p)
    {
        return fillPolygonsImage32(f, t, p, 0xFF000000u, 255);
    }
    static int read(const CImage32& t, int x, int y) { return int(t.getPixel(x, y) >> 24); }
};

// A screen image stands on the 32-bit image; the test needs only the type.
class TTestView : public CImage32 {
};
template <>
struct TKind<TTestView> {
    static const char* name() { return "view"; }
    static void make(TTestView& t, int w, int h) { TKind<CImage32>::make(t, w, h); }
    static bool one(const TPolygonFill* f, TTestView& t, const Poly& p)
    {
        return fillPolygonImageView(f, t, p, 0xFF000000u, 255);
    }
    static bool list(const TPolygonFill* f, TTestView& t, const std::vector<Poly>& p)
    {
        return fillPolygonsImageView(f, t, p, 0xFF000000u, 255);
    }
    static int read(const TTestView& t, int x, int y) { return TKind<CImage32>::read(t, x, y); }
};

template <class T>
struct TTileKindBase {
    static void make(CImageTile<T, 128>& t, int w, int h) { ASSERT_TRUE(t.resize(w, h)); }
};
template <>
struct TKind<CImageTile1> : TTileKindBase<CImage1> {
    static const char* name() { return "tile1"; }
    static bool one(const TPolygonFill* f, CImageTile1& t, const Poly& p)
    {
        return fillPolygonTile1(f, t, p, 1, 255);
    }
    static bool list(const TPolygonFill* f, CImageTile1& t, const std::vector<Poly>& p)
    {
        return fillPolygonsTile1(f, t, p, 1, 255);
    }
    static int read(const CImageTile1& t, int x, int y) { return t.getPixel(x, y) ? 255 : 0; }
};
template <>
struct TKind<CImageTile8> : TTileKindBase<CImage8> {
    static const char* name() { return "tile8"; }
    static bool one(const TPolygonFill* f, CImageTile8& t, const Poly& p)
    {
        return fillPolygonTile8(f, t, p, 255, 255);
    }
    static bool list(const TPolygonFill* f, CImageTile8& t, const std::vector<Poly>& p)
    {
        return fillPolygonsTile8(f, t, p, 255, 255);
    }
    static int read(const CImageTile8& t, int x, int y) { return t.getPixel(x, y); }
};
template <>
struct TKind<CImageTile16> : TTileKindBase<CImage16> {
    static const char* name() { return "tile16"; }
    static bool one(const TPolygonFill* f, CImageTile16& t, const Poly& p)
    {
        return fillPolygonTile16(f, t, p, 65535, 65535);
    }
    static bool list(const TPolygonFill* f, CImageTile16& t, const std::vector<Poly>& p)
    {
        return fillPolygonsTile16(f, t, p, 65535, 65535);
    }
    static int read(const CImageTile16& t, int x, int y) { return t.getPixel(x, y) >> 8; }
};
template <>
struct TKind<CImageTile32> : TTileKindBase<CImage32> {
    static const char* name() { return "tile32"; }
    static bool one(const TPolygonFill* f, CImageTile32& t, const Poly& p)
    {
        return fillPolygonTile32(f, t, p, 0xFF000000u, 255);
    }
    static bool list(const TPolygonFill* f, CImageTile32& t, const std::vector<Poly>& p)
    {
        return fillPolygonsTile32(f, t, p, 0xFF000000u, 255);
    }
    static int read(const CImageTile32& t, int x, int y) { return int(t.getPixel(x, y) >> 24); }
};
template <>
struct TKind<CImageTile64> : TTileKindBase<CImage64> {
    static const char* name() { return "tile64"; }
    static bool one(const TPolygonFill* f, CImageTile64& t, const Poly& p)
    {
        return fillPolygonTile64(f, t, p, 0xFFFF000000000000ull, 65535);
    }
    static bool list(const TPolygonFill* f, CImageTile64& t, const std::vector<Poly>& p)
    {
        return fillPolygonsTile64(f, t, p, 0xFFFF000000000000ull, 65535);
    }
    static int read(const CImageTile64& t, int x, int y) { return int(t.getPixel(x, y) >> 56); }
};

template <class T>
int tileCount(const CImageTile<T, 128>& im)
{
    int n = 0;
    for (int r = 0; r < im.rows; ++r)
        for (int c = 0; c < im.cols; ++c)
            n += im.tile(c, r) ? 1 : 0;
    return n;
}

// The whole picture of an 8-bit plain fill, for the worked examples.
struct TPicture {
    CImage8 im;
    TPicture(int w, int h)
    {
        EXPECT_TRUE(im.resize(w, h));
        im.fill(0);
    }
    int at(int x, int y) const { return im.getPixel(x, y); }
    int count(int v = 255) const
    {
        int n = 0;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                n += im.getPixel(x, y) == v ? 1 : 0;
        return n;
    }
    bool blank() const { return count(0) == im.width * im.height; }
};

TPolygonFill coverageFill(int quality, bool nonZero)
{
    TPolygonFill f(true);
    f.setQuality(quality);
    if (nonZero)
        f.setNonZero();
    return f;
}

// ---- The record and the edge table

TEST(PolygonFillRecord, DefaultsSwitchAndPlainness)
{
    const TPolygonFill d;
    EXPECT_EQ(d.qualityLevel(), 1);
    EXPECT_EQ(d.paint, 1);
    EXPECT_EQ(d.fillRule, kFillRuleEvenOdd);
    EXPECT_EQ(d.textureStrength, 255);
    EXPECT_TRUE(d.isPlain());

    const TPolygonFill on(true);
    EXPECT_EQ(on.antialiasX, 1);
    EXPECT_EQ(on.antialiasY, 1);
    EXPECT_FALSE(on.isPlain());

    TPolygonFill off(false);
    off.hardEdge = 1;
    off.antialiasX = 1;
    off.setQuality(4);
    off.paint = 0;
    off.setNonZero();
    EXPECT_TRUE(off.isPlain()) << "hard edge, horizontal antialiasing, quality, paint and rule "
                                  "do not leave the span path";

    CImage8 texture(4, 4);
    CImageTile8 mask(8, 8);
    TDabKernel kernel;
    const std::vector<std::function<void(TPolygonFill&)>> perPixel = {
        [](TPolygonFill& f) { f.antialiasY = 1; },
        [](TPolygonFill& f) { f.keepMax = 1; },
        [](TPolygonFill& f) { f.touchOnly = 1; },
        [&](TPolygonFill& f) { f.kernel = &kernel; },
        [&](TPolygonFill& f) { f.mask = &mask; },
        [&](TPolygonFill& f) { f.texture = &texture; },
    };
    for (size_t i = 0; i < perPixel.size(); ++i) {
        TPolygonFill f;
        perPixel[i](f);
        EXPECT_FALSE(f.isPlain()) << "option " << i;
    }
}

TEST(PolygonFillRecord, SetQualityClamps)
{
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {-3, 1}, {1, 1}, {3, 3},
                                                    {4, 4}, {5, 4}, {7, 4}};
    for (const auto& c : cases) {
        TPolygonFill f;
        f.setQuality(c.first);
        EXPECT_EQ(f.qualityLevel(), c.second) << c.first;
    }
    TPolygonFill f;
    f.setNonZero();
    EXPECT_EQ(f.fillRule, kFillRuleNonZero);
    f.setEvenOdd();
    EXPECT_EQ(f.fillRule, kFillRuleEvenOdd);
}

TEST(PolygonEdgeList, CrossingsAndFlags)
{
    const TPointD p0(0, 0), p10(10, 10), h0(0, 5), h1(10, 5);
    TPolygonEdgeList e;
    EXPECT_TRUE(e.add(&p0, &p10));
    EXPECT_TRUE(e.add(&p10, &p0));
    EXPECT_TRUE(e.add(&h0, &h1));
    e.prepare();
    double x = 0.0;
    ASSERT_TRUE(e.crossingAt(0, 5.0, x));
    EXPECT_DOUBLE_EQ(x, 5.0 + kPolygonScanOffset);
    EXPECT_TRUE(e.isDown(0));
    ASSERT_TRUE(e.crossingAt(1, 5.0, x));
    EXPECT_DOUBLE_EQ(x, 5.0 + kPolygonScanOffset) << "the reversed edge crosses at the same x";
    EXPECT_FALSE(e.isDown(1));
    for (double y : {4.0, 5.0, 5.0 - kPolygonScanOffset, 6.0})
        EXPECT_FALSE(e.crossingAt(2, y, x)) << "a horizontal edge never crosses, y " << y;
    EXPECT_FALSE(e.crossingAt(0, 10.0, x)) << "the line sits below the edge's end";
    EXPECT_FALSE(e.crossingAt(0, -1.0, x));
    EXPECT_EQ(e.size(), 3);
    e.clear();
    EXPECT_EQ(e.size(), 0);
}

TEST(PolygonEdgeList, VertexOnTheScanlineIsPassedBelowIt)
{
    // An outline passing the vertex (5, 5) downwards: only the edge below
    // it crosses y = 5.
    const TPointD a(0, 0), v(5, 5), b(0, 10);
    // A vertex with both edges below it, and one with both above it.
    const TPointD l(0, 9), top(5, 5), r(10, 9);
    const TPointD l2(0, 1), bottom(5, 5), r2(10, 1);
    TPolygonEdgeList e;
    (void)e.add(&a, &v);
    (void)e.add(&v, &b);
    (void)e.add(&l, &top);
    (void)e.add(&top, &r);
    (void)e.add(&l2, &bottom);
    (void)e.add(&bottom, &r2);
    e.prepare();
    double x = 0.0;
    const bool expected[] = {false, true, true, true, false, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(e.crossingAt(i, 5.0, x), expected[i]) << "edge " << i;
}

TEST(PolygonEdgeList, CollectActiveTakesClosedBand)
{
    const TPointD a(0, 32), b(0, 40), c(0, 33), d(0, 40), e0(0, 0), e1(0, 100), f0(3, 20),
        f1(3, 8);
    TPolygonEdgeList edges, active;
    (void)edges.add(&a, &b);   // touches the band's end: taken
    (void)edges.add(&c, &d);   // wholly below: skipped
    (void)edges.add(&e1, &e0); // spans the band upwards: taken
    (void)edges.add(&f0, &f1); // partly inside: taken
    edges.collectActive(active, 16, 16);
    ASSERT_EQ(active.size(), 3);
    EXPECT_EQ(active.edge(0).a, &a);
    EXPECT_EQ(active.edge(1).a, &e1);
    EXPECT_EQ(active.edge(2).a, &f0);
    active.prepare();
    EXPECT_TRUE(active.isDown(0));
    EXPECT_FALSE(active.isDown(1));
}

// ---- The span path: worked examples

TEST(PolygonFillSpans, SquaresOnAndOffTheGrid)
{
    TPicture p(20, 20);
    EXPECT_TRUE(fillPolygonImage8(nullptr, p.im, rectPoly(0, 0, 10, 10), 255, 255));
    EXPECT_EQ(p.count(), 100);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(p.at(x, y), 255) << x << "," << y;

    // The scanline of row 0 sits above 0.3; columns trunc(0.3 + 0.5) = 0 to
    // trunc(10.3 + 0.5) - 1 = 9.
    TPicture q(20, 20);
    const TPolygonFill plain;
    EXPECT_TRUE(fillPolygonImage8(&plain, q.im, rectPoly(0.3, 0.3, 10.3, 10.3), 255, 255));
    EXPECT_EQ(q.count(), 100);
    EXPECT_EQ(q.at(0, 0), 0);
    EXPECT_EQ(q.at(0, 1), 255);
    EXPECT_EQ(q.at(9, 10), 255);
    EXPECT_EQ(q.at(10, 5), 0);
}

TEST(PolygonFillSpans, NarrowSpanPaintsOnePixel)
{
    TPicture p(10, 4);
    EXPECT_TRUE(fillPolygonImage8(nullptr, p.im, rectPoly(3.6, 0.5, 3.9, 2.5), 255, 255));
    EXPECT_EQ(p.at(4, 1), 255);
    EXPECT_EQ(p.at(4, 2), 255);
    EXPECT_EQ(p.count(), 2);
}

TEST(PolygonFillSpans, RefusedPolygonsAndEmptyLists)
{
    TPicture p(10, 10);
    const Poly two = {{1, 1}, {8, 8}};
    EXPECT_FALSE(fillPolygonImage8(nullptr, p.im, two, 255, 255));
    EXPECT_TRUE(fillPolygonsImage8(nullptr, p.im, {two}, 255, 255)) << "skipped in a list";
    EXPECT_TRUE(fillPolygonsImage8(nullptr, p.im, {}, 255, 255));
    EXPECT_FALSE(fillPolygonImage8(nullptr, p.im, rectPoly(1, -5, 8, -1), 255, 255));
    EXPECT_FALSE(fillPolygonImage8(nullptr, p.im, rectPoly(1, 10, 8, 15), 255, 255));
    // Rows in (-1, 0) pass the row test and paint nothing.
    EXPECT_TRUE(fillPolygonImage8(nullptr, p.im, rectPoly(1, -0.9, 8, -0.1), 255, 255));
    EXPECT_TRUE(p.blank());
}

TEST(PolygonFillSpans, OverlapUnderBothRules)
{
    const Poly a = rectPoly(2, 2, 12, 12);
    const Poly b = rectPoly(6, 6, 16, 16);
    struct TCase {
        const char* what;
        bool nonZero;
        Poly second;
        int overlap;
    };
    const std::vector<TCase> cases = {
        {"even-odd", false, b, 0},
        {"nonzero, same orientation", true, b, 255},
        {"nonzero, opposite orientation", true, reversed(b), 0},
    };
    for (const TCase& c : cases) {
        TPicture p(20, 20);
        TPolygonFill f;
        if (c.nonZero)
            f.setNonZero();
        EXPECT_TRUE(fillPolygonsImage8(&f, p.im, {a, c.second}, 255, 255));
        EXPECT_EQ(p.at(8, 8), c.overlap) << c.what;
        EXPECT_EQ(p.at(3, 3), 255) << c.what;
        EXPECT_EQ(p.at(14, 14), 255) << c.what;
    }
}

TEST(PolygonFillSpans, StarCentreUnderBothRules)
{
    for (bool nonZero : {false, true}) {
        TPicture p(64, 64);
        TPolygonFill f;
        if (nonZero)
            f.setNonZero();
        EXPECT_TRUE(fillPolygonImage8(&f, p.im, starPoly(32, 32, 28), 255, 255));
        EXPECT_EQ(p.at(32, 33), nonZero ? 255 : 0);
        EXPECT_EQ(p.at(32, 8), 255) << "a point of the star";
    }
}

TEST(PolygonFillSpans, CrossingLimitStopsAtTheRow)
{
    // A bar from y 2 whose lower edge zigzags between y 10 and 20 with 128
    // teeth: the rows from 10 meet more than 255 crossings.
    Poly p = {{0, 2}, {260, 2}, {260, 20}};
    for (int k = 128; k > 0; --k) {
        p.push_back({2.0 * k, 10});
        p.push_back({2.0 * k - 1, 20});
    }
    p.push_back({0, 10});
    for (const TPolygonFill& f : {TPolygonFill(false), TPolygonFill(true)}) {
        TPicture pic(300, 30);
        EXPECT_FALSE(fillPolygonImage8(&f, pic.im, p, 255, 255));
        EXPECT_GT(pic.at(100, 5), 0) << "rows above the failing row stay painted";
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(pic.at(x, 12), 0) << "rows from the failing row on are not painted";
    }
}

TEST(PolygonFillSpans, PaintOffScansOnly)
{
    TPicture p(20, 20);
    TPolygonFill f;
    f.paint = 0;
    EXPECT_TRUE(fillPolygonImage8(&f, p.im, rectPoly(2, 2, 12, 12), 255, 255));
    TPolygonFill g(true);
    g.paint = 0;
    EXPECT_TRUE(fillPolygonImage8(&g, p.im, starPoly(10, 10, 9), 255, 255));
    EXPECT_TRUE(p.blank());
}

TEST(PolygonFillSpans, NonZeroAntialiasedJointHasNoSeam)
{
    // Two bars in one row range, the same orientation: the winding goes
    // 1, 2, 1 across the row.
    TPicture p(20, 4);
    TPolygonFill f;
    f.antialiasX = 1;
    f.setNonZero();
    EXPECT_TRUE(fillPolygonsImage8(&f, p.im, {rectPoly(2.5, 0, 10.5, 3), rectPoly(6.3, 0, 14.7, 3)},
                                   255, 255));
    EXPECT_NEAR(p.at(2, 1), 127, 1);
    EXPECT_EQ(p.at(6, 1), 255) << "the pixel where the winding steps up";
    EXPECT_EQ(p.at(10, 1), 255) << "the pixel where it steps down";
    EXPECT_NEAR(p.at(14, 1), 178, 1);
    EXPECT_EQ(p.at(15, 1), 0);
}

TEST(PolygonFillSpans, SpansBeyondTheSidesAreClamped)
{
    for (bool aa : {false, true}) {
        TPicture p(10, 3);
        TPolygonFill f;
        f.antialiasX = aa ? 1 : 0;
        EXPECT_TRUE(fillPolygonImage8(&f, p.im, rectPoly(-5, 0, 25, 3), 255, 255));
        EXPECT_EQ(p.count(), 30) << "aa " << aa;
    }
}

// Workers given an edge table whose rows cross an odd number of edges.
TEST(PolygonFillWorkers, OddCrossingCounts)
{
    const TPointD t0(2, 0), b0(2, 10), t1(6, 0), b1(6, 10), t2(9, 0), b2(9, 10);
    TPolygonEdgeList edges;
    (void)edges.add(&t0, &b0);
    (void)edges.add(&t1, &b1);
    (void)edges.add(&t2, &b2);
    const TPolygonFill plain;
    const TPolygonFill sampled(true);
    TPolygonFill sampledNonZero(true);
    sampledNonZero.setNonZero();

    TPicture span(12, 10);
    EXPECT_TRUE(fillPolygonSpansEvenOdd(&plain, span.im, edges, 255, 255, -1, 10));
    EXPECT_TRUE(span.blank()) << "the span path skips rows with an odd count";

    TPicture even(12, 10);
    EXPECT_TRUE(fillPolygonCoverageEvenOdd(&sampled, even.im, edges, 255, 255, -1, 10));
    EXPECT_EQ(even.at(3, 5), 255) << "the coverage path fills the first pair";
    EXPECT_EQ(even.at(7, 5), 0);

    TPicture nz(12, 10);
    EXPECT_TRUE(fillPolygonCoverageNonZero(&sampledNonZero, nz.im, edges, 255, 255, -1, 10));
    for (int x = 2; x < 9; ++x)
        EXPECT_EQ(nz.at(x, 5), 255) << x;
    EXPECT_EQ(nz.at(9, 5), 0);
}

// ---- The coverage path: worked examples

TEST(PolygonFillCoverage, SubRowsAndHardEdge)
{
    struct TCase {
        int quality;
        double top;
        bool hard;
        int row;
    };
    // 4 sub-rows at .125 .375 .625 .875: a top at 10.5 covers two of them
    // (255 * 2 / 4 = 127); at 10.2 three (191). 16 sub-rows at
    // (j + 0.5) / 16: a top at 10.2 covers 13 (207).
    const std::vector<std::pair<TCase, int>> cases = {
        {{1, 10.5, false, 10}, 127}, {{1, 10.2, false, 10}, 191}, {{4, 10.2, false, 10}, 207},
        {{4, 10.5, false, 10}, 127}, {{1, 10.5, true, 10}, 0},    {{1, 10.2, true, 10}, 255},
        {{1, 10.5, false, 11}, 255},
    };
    for (const auto& c : cases) {
        TPicture p(20, 20);
        TPolygonFill f = coverageFill(c.first.quality, false);
        f.hardEdge = c.first.hard ? 1 : 0;
        EXPECT_TRUE(fillPolygonImage8(&f, p.im, rectPoly(2, c.first.top, 12, 15), 255, 255));
        EXPECT_EQ(p.at(6, c.first.row), c.second)
            << "quality " << c.first.quality << " top " << c.first.top << " hard "
            << c.first.hard;
    }
    // A left edge at 5.5 covers 128 of pixel 5 on every sub-row, which the
    // hard edge turns into 255.
    for (bool hard : {false, true}) {
        TPicture p(20, 20);
        TPolygonFill f = coverageFill(1, false);
        f.hardEdge = hard ? 1 : 0;
        EXPECT_TRUE(fillPolygonImage8(&f, p.im, rectPoly(5.5, 2, 12, 15), 255, 255));
        EXPECT_EQ(p.at(5, 6), hard ? 255 : 128);
    }
}

TEST(PolygonFillCoverage, OneSubRowSamplesTheRowMiddle)
{
    // With only a mask the row is sampled once at r + 0.5: a top edge at
    // 10.4 covers row 10, one at 10.6 does not.
    CImageTile8 mask(32, 32);
    mask.fill(255);
    for (const auto& c : std::vector<std::pair<double, int>>{{10.4, 255}, {10.6, 0}}) {
        TPicture p(20, 20);
        TPolygonFill f;
        f.mask = &mask;
        EXPECT_TRUE(fillPolygonImage8(&f, p.im, rectPoly(2, c.first, 12, 15), 255, 255));
        EXPECT_EQ(p.at(6, 10), c.second) << c.first;
    }
}

TEST(PolygonFillCoverage, TextureModes)
{
    struct TCase {
        int mode, strength, texel, expected;
    };
    const std::vector<TCase> cases = {
        {1, 255, 255, 255}, // subtracting the inverse of a full texel changes nothing
        {1, 255, 0, 0},     // ... of an empty texel leaves nothing
        {1, 128, 0, 127},   // 255 - div255(128 x 255)
        {2, 0, 200, 0},     // multiply at strength 0
        {2, 255, 128, 128}, // div255(255 x 128)
        {0, 255, 128, 128}, // mix at full strength is the product
        {0, 0, 0, 255},     // mix at strength 0 keeps the coverage
        {7, 255, 0, 255},   // an unknown mode keeps it
    };
    for (const TCase& c : cases) {
        CImage8 texture(3, 5);
        texture.fill(c.texel);
        TPicture p(16, 16);
        TPolygonFill f = coverageFill(1, false);
        f.texture = &texture;
        f.textureMode = c.mode;
        f.textureStrength = c.strength;
        f.textureX = -1000;
        EXPECT_TRUE(fillPolygonImage8(&f, p.im, rectPoly(2, 2, 12, 12), 255, 255));
        EXPECT_EQ(p.at(6, 6), c.expected)
            << "mode " << c.mode << " strength " << c.strength << " texel " << c.texel;
    }
    // The texture is read at (x + textureX, y + textureY), wrapped.
    CImage8 stripes(2, 1);
    stripes.setPixel(0, 0, 0);
    stripes.setPixel(1, 0, 255);
    TPicture p(16, 16);
    TPolygonFill f = coverageFill(1, false);
    f.texture = &stripes;
    f.textureMode = kTextureModeMultiply;
    f.textureX = 1;
    EXPECT_TRUE(fillPolygonImage8(&f, p.im, rectPoly(2, 2, 12, 12), 255, 255));
    EXPECT_EQ(p.at(6, 6), 255);
    EXPECT_EQ(p.at(7, 6), 0);
}

TEST(PolygonFillCoverage, MaskCutsAndScales)
{
    CImageTile8 mask(10, 32);
    mask.fill(255);
    mask.setPixel(3, 3, 100);
    TPicture p(32, 16);
    TPolygonFill f = coverageFill(1, false);
    f.mask = &mask;
    f.maskX = 2; // target x reads mask x + 2: the mask ends at target x 8
    EXPECT_TRUE(fillPolygonImage8(&f, p.im, rectPoly(0, 0, 20, 10), 255, 255));
    EXPECT_EQ(p.at(0, 5), 255);
    EXPECT_EQ(p.at(7, 5), 255);
    EXPECT_EQ(p.at(8, 5), 0) << "outside the mask nothing is painted";
    EXPECT_EQ(p.at(15, 5), 0);
    EXPECT_EQ(p.at(1, 3), 100) << "div255(255 x 100)";
}

TEST(PolygonFillCoverage, KernelShapesAndBoundsTheFill)
{
    TDabKernel kernel;
    kernel.build(10.0, 255, 0, 1.0);
    kernel.setCenter(20.5, 20.5);
    ASSERT_NE(kernel.table, nullptr);
    TPicture p(40, 40);
    TPolygonFill f = coverageFill(1, false);
    f.kernel = &kernel;
    EXPECT_TRUE(fillPolygonImage8(&f, p.im, rectPoly(0, 0, 40, 40), 255, 255));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int d2 = (x - 20) * (x - 20) + (y - 20) * (y - 20);
            if (d2 >= 100) {
                ASSERT_EQ(p.at(x, y), 0) << x << "," << y;
            } else {
                const int w = kernel.table[d2 * 4 / 10];
                ASSERT_EQ(p.at(x, y), div255(255 * w)) << x << "," << y;
            }
        }
    EXPECT_EQ(p.at(20, 20), 255);
}

TEST(PolygonFillCoverage, MissingTilesThatCannotChangeStayMissing)
{
    const Poly square = rectPoly(10, 10, 50, 50);
    {
        CImageTile8 t(256, 256);
        t.setTileUniform(0, 0, 200);
        TPolygonFill f = coverageFill(1, false);
        f.keepMax = 1;
        EXPECT_TRUE(fillPolygonTile8(&f, t, square, 100, 255));
        EXPECT_EQ(t.tile(0, 0), nullptr) << "keep-max below the uniform value";
        EXPECT_EQ(t.getPixel(20, 20), 200);
        t.setTileUniform(0, 0, 50);
        EXPECT_TRUE(fillPolygonTile8(&f, t, square, 100, 255));
        ASSERT_NE(t.tile(0, 0), nullptr);
        EXPECT_EQ(t.getPixel(20, 20), 100);
        EXPECT_EQ(t.getPixel(5, 5), 50);
    }
    {
        CImageTile8 t(256, 256);
        t.setTileUniform(0, 0, 77);
        const TPolygonFill f = coverageFill(1, false);
        EXPECT_TRUE(fillPolygonTile8(&f, t, square, 77, 255));
        EXPECT_EQ(t.tile(0, 0), nullptr) << "blending a uniform tile's own value";
    }
    {
        // A translucent colour over itself raises the alpha: the tile must
        // be made.
        CImageTile32 t(256, 256);
        t.setTileUniform(0, 0, 0x80FF0000u);
        const TPolygonFill f = coverageFill(1, false);
        EXPECT_TRUE(fillPolygonTile32(&f, t, square, 0x80FF0000u, 255));
        ASSERT_NE(t.tile(0, 0), nullptr);
        EXPECT_GT(t.getPixel(20, 20) >> 24, 0x80u);
    }
}

TEST(PolygonFillCoverage, TouchOnlyMakesTilesWithoutPainting)
{
    const Poly square = rectPoly(100, 100, 300, 140);
    TPolygonFill f;
    f.touchOnly = 1;
    CImageTile8 t8(512, 512);
    EXPECT_TRUE(fillPolygonTile8(&f, t8, square, 255, 255));
    for (int c = 0; c <= 2; ++c)
        EXPECT_NE(t8.tile(c, 0), nullptr) << c;
    EXPECT_NE(t8.tile(0, 1), nullptr);
    EXPECT_EQ(t8.tile(3, 0), nullptr);
    EXPECT_EQ(t8.tile(0, 2), nullptr);
    EXPECT_TRUE(t8.contentBounds().isNull()) << "no pixel changes";

    // On 64-bit tiles this mode paints.
    CImageTile64 t64(512, 512);
    EXPECT_TRUE(fillPolygonTile64(&f, t64, square, 0xFFFF000000000000ull, 65535));
    EXPECT_EQ(t64.getPixel(150, 120) >> 48, 0xFFFFu);
}

TEST(PolygonFillCoverage, OneBitThresholdAndWideStrength)
{
    // Row 10 under a top at 10.5 has coverage 127; pixel 5 under a left
    // edge at 5.5 has 128.
    CImageTile1 bits(32, 32);
    const TPolygonFill f = coverageFill(1, false);
    EXPECT_TRUE(fillPolygonTile1(&f, bits, rectPoly(5.5, 10.5, 20, 20), 1, 255));
    EXPECT_EQ(bits.getPixel(8, 10), 0);
    EXPECT_EQ(bits.getPixel(5, 14), 1);
    EXPECT_EQ(bits.getPixel(8, 14), 1);

    // Full coverage at full 16-bit opacity reaches the value exactly.
    CImageTile16 wide(32, 32);
    EXPECT_TRUE(fillPolygonTile16(&f, wide, rectPoly(2, 2, 20, 20), 65535, 65535));
    EXPECT_EQ(wide.getPixel(8, 8), 65535);
    // Opacity 255 on the 16-bit scale is a faint strength of at most 255.
    CImageTile16 faint(32, 32);
    EXPECT_TRUE(fillPolygonTile16(&f, faint, rectPoly(2, 2, 20, 20), 65535, 255));
    EXPECT_EQ(faint.getPixel(8, 8), (255 * 65535) >> 16);
    // Subtracting the inverted texture works on the 16-bit scale too: an
    // empty texel at full strength leaves nothing, a full one everything.
    for (int texel : {0, 255}) {
        CImage8 texture(4, 4);
        texture.fill(texel);
        TPolygonFill t = coverageFill(1, false);
        t.texture = &texture;
        t.textureMode = kTextureModeSubtract;
        CImageTile16 textured(32, 32);
        EXPECT_TRUE(fillPolygonTile16(&t, textured, rectPoly(2, 2, 20, 20), 65535, 65535));
        EXPECT_EQ(textured.getPixel(8, 8), texel ? 65535 : 0) << "texel " << texel;
    }
    // A 64-bit opaque colour at full coverage and opacity stays opaque.
    CImageTile64 deep(32, 32);
    EXPECT_TRUE(fillPolygonTile64(&f, deep, rectPoly(2, 2, 20, 20), 0xFFFF123456789ABCull, 65535));
    EXPECT_EQ(deep.getPixel(8, 8), 0xFFFF123456789ABCull);
}

TEST(PolygonFillCoverage, UncoveredPixelsBetweenSpansStayUntouched)
{
    // A ring: the row through the hole has pixels of coverage 0 between
    // its two spans; they keep their value (not the colour at alpha 0).
    const Poly outer = rectPoly(2, 2, 30, 30);
    const Poly inner = rectPoly(10, 10, 22, 22);
    CImage32 im(32, 32);
    im.fill(0);
    const TPolygonFill f = coverageFill(2, false);
    EXPECT_TRUE(fillPolygonsImage32(&f, im, {outer, inner}, 0xFF336699u, 128));
    EXPECT_EQ(im.getPixel(16, 16), 0u);
    EXPECT_EQ(im.getPixel(5, 16) >> 24, 128u);
}

// ---- Against the reference rasteriser

struct TReferenceShape {
    const char* name;
    std::vector<Poly> polys; // as handed to the fill
    bool nonZero;
    TRegion region; // the same area as simple polygons
};

std::vector<TReferenceShape> referenceShapes()
{
    std::vector<TReferenceShape> s;
    const Poly rect = rectPoly(3.3, 4.7, 41.6, 29.25);
    s.push_back({"rectangle", {rect}, false, {{{rect, 1}}}});
    const Poly tri = {{5.2, 40.7}, {30.9, 3.1}, {46.3, 33.8}};
    s.push_back({"triangle", {tri}, true, {{{tri, 1}}}});
    const Poly star = starPoly(24.3, 25.1, 22.6);
    s.push_back({"star even-odd",
                 {star},
                 false,
                 {{{starOutline(24.3, 25.1, 22.6), 1}, {starCentre(24.3, 25.1, 22.6), -1}}}});
    s.push_back({"star nonzero", {star}, true, {{{starOutline(24.3, 25.1, 22.6), 1}}}});
    const Poly outer = {{2.5, 3.2}, {45.1, 6.8}, {40.3, 44.6}, {4.4, 38.1}};
    const Poly inner = {{14.2, 15.5}, {30.7, 13.9}, {27.4, 30.2}};
    s.push_back({"hole, even-odd", {outer, inner}, false, {{{outer, 1}, {inner, -1}}}});
    s.push_back({"hole, nonzero opposite",
                 {outer, reversed(inner)},
                 true,
                 {{{outer, 1}, {inner, -1}}}});
    return s;
}

// The coverage path against exact areas. Each of the n sub-rows stands for
// a band 1/n of a pixel high, sampled on its middle line; x is exact up to
// the span ends' 8-bit weights. Where a band's coverage changes linearly
// with y (sloped edges) the middle line gives the band's exact area; a
// horizontal edge inside a band is off by at most half the band, 1/(2n) of
// the pixel, and a pixel holds at most two of them (top and bottom): so the
// coverage is within 255/n levels, plus one level each for the end weights
// and the division by n. Where two span ends of one sub-row share a pixel
// (the star's inner corners under even-odd) the second is mixed over the
// first instead of added, which can take a further quarter of the band:
// 255/(4n) per such band, two bands at most.
TEST(PolygonFillReference, CoverageMatchesExactArea)
{
    for (const TReferenceShape& shape : referenceShapes())
        for (int quality : {1, 2, 4}) {
            const int n = 4 * quality;
            TPicture p(48, 48);
            const TPolygonFill f = coverageFill(quality, shape.nonZero);
            EXPECT_TRUE(fillPolygonsImage8(&f, p.im, shape.polys, 255, 255));
            const bool corners = std::string(shape.name) == "star even-odd";
            const double bound = 255.0 / n + 2.0 + (corners ? 2.0 * 255.0 / (4 * n) : 0.0);
            double worst = 0.0, total = 0.0, exactTotal = 0.0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x) {
                    const double exact = 255.0 * shape.region.coverage(x, y);
                    const double err = std::fabs(p.at(x, y) - exact);
                    worst = std::max(worst, err);
                    total += p.at(x, y);
                    exactTotal += exact;
                    ASSERT_LE(err, bound) << shape.name << " quality " << quality << " at " << x
                                          << "," << y << ": " << p.at(x, y) << " vs " << exact;
                }
            // Errors of the edges partly cancel over the shape: the painted
            // area is within 1 %.
            EXPECT_NEAR(total, exactTotal, exactTotal * 0.01) << shape.name << " q" << quality;
        }
}

// The span path samples each row once, at r + the scan offset. With
// antialiased ends a pixel holds the part of that line inside it (to the end
// weights' 8-bit steps, and the one mix where two ends share a pixel);
// without them a pixel is painted when the line's filled part holds its
// centre, or holds a stretch too short to reach any centre.
TEST(PolygonFillReference, SpansMatchTheSampledLine)
{
    for (const TReferenceShape& shape : referenceShapes()) {
        TPicture aa(48, 48), hard(48, 48);
        TPolygonFill f;
        if (shape.nonZero)
            f.setNonZero();
        EXPECT_TRUE(fillPolygonsImage8(&f, hard.im, shape.polys, 255, 255));
        f.antialiasX = 1;
        EXPECT_TRUE(fillPolygonsImage8(&f, aa.im, shape.polys, 255, 255));
        for (int y = 0; y < 48; ++y) {
            const double line = y + kPolygonScanOffset;
            const auto spans = lineIntervals(shape.polys, line, shape.nonZero);
            // Abutting intervals (the winding stepping between non-zero
            // values) are one filled stretch.
            std::vector<std::pair<double, double>> merged;
            for (const auto& s : spans) {
                if (!merged.empty() && merged.back().second == s.first)
                    merged.back().second = s.second;
                else
                    merged.push_back(s);
            }
            for (int x = 0; x < 48; ++x) {
                const double exact = 255.0 * lineCoverage(spans, x);
                // Ends of two separate stretches in one pixel: the second is
                // mixed over the first, at most a quarter off (a x b <= 1/4).
                int stretches = 0;
                for (size_t i = 0; i < merged.size(); ++i)
                    stretches += int(std::floor(merged[i].first)) == x
                              || int(std::floor(merged[i].second)) == x;
                const double bound = stretches >= 2 ? 64.0 : 2.0;
                ASSERT_NEAR(aa.at(x, y), exact, bound) << shape.name << " at " << x << "," << y;
                const bool centre = pointInside(shape.polys, x + 0.5, line, shape.nonZero);
                if (centre) {
                    ASSERT_EQ(hard.at(x, y), 255) << shape.name << " at " << x << "," << y;
                } else if (hard.at(x, y) != 0) {
                    ASSERT_GT(exact, 0.0) << shape.name << " at " << x << "," << y;
                }
            }
        }
    }
}

// ---- The coverage path against its plain form

// The crossings of the sampled line (scan offset included) with every edge,
// in polygon order, and the spans the rule makes of them: even-odd pairs
// (a last odd crossing left over), nonzero pairs of non-zero winding with
// abutting ones joined.
std::vector<std::pair<double, double>> sampledSpans(const std::vector<Poly>& polys, double line,
                                                    bool nonZero, size_t& crossings)
{
    std::vector<std::pair<double, int>> xs; // crossing, +1 downwards
    for (const Poly& p : polys)
        for (size_t i = 0; i < p.size(); ++i) {
            const TPointD& a = p[i];
            const TPointD& b = p[(i + 1) % p.size()];
            if (a.y == b.y || line < std::min(a.y, b.y) || line > std::max(a.y, b.y))
                continue;
            const TPointD& top = a.y > b.y ? b : a;
            const double x = top.x + (b.x - a.x) / (b.y - a.y) * (line - top.y);
            xs.push_back({std::clamp(x, -1073741824.0, 1073741824.0), b.y > a.y ? 1 : -1});
        }
    std::stable_sort(xs.begin(), xs.end(),
                     [](const auto& u, const auto& v) { return u.first < v.first; });
    crossings = xs.size();
    std::vector<std::pair<double, double>> spans;
    int winding = 0;
    for (size_t k = 1; k < xs.size(); ++k) {
        if (!nonZero) {
            if (k % 2 == 1)
                spans.push_back({xs[k - 1].first, xs[k].first});
            continue;
        }
        winding += xs[k - 1].second;
        if (winding == 0)
            continue;
        if (!spans.empty() && spans.back().second == xs[k - 1].first)
            spans.back().second = xs[k].first;
        else
            spans.push_back({xs[k - 1].first, xs[k].first});
    }
    return spans;
}

// The coverage path written the plain way: each sub-row painted into its
// own byte row with the byte image's span operations, the column sums of
// the rows divided by n, the hard edge and opacity applied, and every pixel
// of non-zero strength plotted with the target's own blendPixel. The fill
// must give the same pixels and the same tiles. (Shapes inside the rows
// scanned only; the crossing limit is tested above.)
template <class Target, class Value>
void plainCoverageFill(const TPolygonFill& f, Target& target, const std::vector<Poly>& polys,
                       Value value, int opacity, bool wide)
{
    const int w = target.width, h = target.height;
    const int n = f.antialiasY ? 4 * std::clamp(int(f.quality), 1, 4) : 1;
    const bool nonZero = f.fillRule != kFillRuleEvenOdd;
    opacity = std::clamp(opacity, 0, wide ? 65535 : 255);
    CImage8 rows(std::max(w, 1), n);
    for (int r = 0; r < h; ++r) {
        rows.fill(0);
        bool any = false;
        double minLeft = 0, maxRight = 0;
        int lastColumn = 0;
        for (int j = 0; j < n; ++j) {
            const double line = r + (j + 0.5) * (1.0 / n) + kPolygonScanOffset;
            size_t crossings = 0;
            for (auto [left, right] : sampledSpans(polys, line, nonZero, crossings)) {
                if (right < 0.0 || left >= double(w) || left == right)
                    continue;
                left = std::max(left, -1.0);
                right = std::min(right, double(w) + 1.0);
                minLeft = any ? std::min(minLeft, left) : left;
                maxRight = any ? std::max(maxRight, right) : right;
                any = true;
                if (f.antialiasX) {
                    rows.drawHLineAA(left, right, j, 255, 255);
                    continue;
                }
                const int a = int(left + 0.5), b = int(right + 0.5);
                rows.drawHLine(a, b > a ? b - 1 : a, j, 255, 255);
                if (b <= a)
                    lastColumn = std::max(lastColumn, a);
            }
        }
        if (!any)
            continue;
        const int x0 = std::min(std::max(0, int(minLeft)), w - 1);
        const int x1 = std::min(std::max({0, int(maxRight), lastColumn}), w - 1);
        for (int x = x0; x <= x1; ++x) {
            int g = 0;
            for (int j = 0; j < n; ++j)
                g += rows.getPixel(x, j);
            g /= n;
            if (f.hardEdge)
                g = g < 128 ? 0 : 255;
            if (opacity != 255)
                g = wide ? int(uint32_t(opacity) * uint32_t(g) / 255u) : div255(opacity * g);
            if (g != 0)
                target.blendPixel(x, r, value, g);
        }
    }
}

// The target's own span operations, as the span path uses them.
template <class T, class Value>
void spanOf(CImageTile<T, 128>& t, double a, double b, int y, Value v, int o, bool aa)
{
    if (aa)
        (void)drawHLineAA(t, a, b, y, v, TTileOpacity<T>(o));
    else
        (void)drawHLine(t, int(a), int(b), y, v, TTileOpacity<T>(o));
}
template <class Plain, class Value>
void spanOf(Plain& t, double a, double b, int y, Value v, int o, bool aa)
{
    if (aa)
        (void)t.drawHLineAA(a, b, y, v, o);
    else
        (void)t.drawHLine(int(a), int(b), y, v, o);
}

// The span path written the plain way: each row sampled once at its top
// (rows with an odd number of crossings skipped), every span clamped to the
// row and painted with the target's span operation.
template <class Target, class Value>
void plainSpanFill(const TPolygonFill& f, Target& target, const std::vector<Poly>& polys,
                   Value value, int opacity, bool wide)
{
    const int w = target.width;
    opacity = std::clamp(opacity, 0, wide ? 65535 : 255);
    for (int r = 0; r < target.height; ++r) {
        size_t crossings = 0;
        const auto spans = sampledSpans(polys, r + kPolygonScanOffset,
                                        f.fillRule != kFillRuleEvenOdd, crossings);
        if (crossings % 2 != 0)
            continue;
        for (auto [left, right] : spans) {
            if (right < 0.0 || left >= double(w) || left == right)
                continue;
            left = std::max(left, 0.0);
            right = std::min(right, double(w));
            if (f.antialiasX) {
                spanOf(target, left, right, r, value, opacity, true);
                continue;
            }
            const int a = int(left + 0.5), b = int(right + 0.5);
            spanOf(target, a, b > a ? b - 1 : a, r, value, opacity, false);
        }
    }
}

bool fillAny(const TPolygonFill* f, CImage8& t, const std::vector<Poly>& p, uint8_t v, int o)
{
    return fillPolygonsImage8(f, t, p, v, o);
}
bool fillAny(const TPolygonFill* f, CImage32& t, const std::vector<Poly>& p, uint32_t v, int o)
{
    return fillPolygonsImage32(f, t, p, v, o);
}
bool fillAny(const TPolygonFill* f, CImageTile1& t, const std::vector<Poly>& p, uint8_t v, int o)
{
    return fillPolygonsTile1(f, t, p, v, o);
}
bool fillAny(const TPolygonFill* f, CImageTile8& t, const std::vector<Poly>& p, uint8_t v, int o)
{
    return fillPolygonsTile8(f, t, p, v, o);
}
bool fillAny(const TPolygonFill* f, CImageTile16& t, const std::vector<Poly>& p, uint16_t v,
             int o)
{
    return fillPolygonsTile16(f, t, p, v, o);
}
bool fillAny(const TPolygonFill* f, CImageTile32& t, const std::vector<Poly>& p, uint32_t v,
             int o)
{
    return fillPolygonsTile32(f, t, p, v, o);
}
bool fillAny(const TPolygonFill* f, CImageTile64& t, const std::vector<Poly>& p, uint64_t v,
             int o)
{
    return fillPolygonsTile64(f, t, p, v, o);
}

using draw_test::TIsTiles;

template <class Target>
void makeTarget(Target& t, int w, int h)
{
    ASSERT_TRUE(t.resize(w, h));
    if constexpr (!TIsTiles<Target>::value)
        t.fill(0);
}

using draw_test::firstDifference;

Poly ellipsePoly(double cx, double cy, double rx, double ry, int points)
{
    Poly p;
    for (int k = 0; k < points; ++k) {
        const double a = 2 * M_PI * k / points;
        p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return p;
}
Poly turned(const Poly& p, double cx, double cy, double angle)
{
    Poly out;
    for (const TPointD& q : p) {
        const double dx = q.x - cx, dy = q.y - cy;
        out.push_back({cx + dx * std::cos(angle) - dy * std::sin(angle),
                       cy + dx * std::sin(angle) + dy * std::cos(angle)});
    }
    return out;
}

// Shapes over a 260 x 200 target (tile edges at x = 128 and 256, y = 128).
std::vector<std::vector<Poly>> plainFormShapes()
{
    // Teeth 0.3 pixels wide: many span ends share one pixel of a sub-row.
    Poly comb = {{20, 150}, {20, 140}};
    for (int k = 0; k < 30; ++k) {
        comb.push_back({20.4 + 0.7 * k, 140});
        comb.push_back({20.55 + 0.7 * k, 152.5});
        comb.push_back({20.7 + 0.7 * k, 140});
    }
    comb.push_back({45, 140});
    comb.push_back({45, 150});
    return {
        // First, ending on the edge of tile (1, 0) while that is absent.
        {rectPoly(100.3, 20.2, 128.0, 60.4)},
        {starPoly(128.4, 100.3, 95.2)},
        {ellipsePoly(120.7, 90.2, 88.4, 51.3, 96)},
        {{{8.2, 6.9}, {250.6, 190.1}, {250.9, 190.3}, {8.5, 7.1}}}, // a thin line
        {turned(rectPoly(90.3, 95.6, 170.2, 160.4), 128, 128, 0.3)},
        {rectPoly(30.5, 20.25, 230.75, 180.5), reversed(rectPoly(80, 60.5, 180.5, 140))},
        {rectPoly(30.5, 20.25, 230.75, 180.5), rectPoly(80, 60.5, 180.5, 140)},
        {{{50.2, 50.3}, {50.7, 50.4}, {50.5, 50.9}}}, // inside one pixel
        {rectPoly(-1e6, -1e6, 1e6, 1e6)},
        {{{-30.5, 40.2}, {150, -20.7}, {300.3, 100.1}, {200, 230.6}}},
        {{{128, 118.5}, {138.25, 128}, {128, 137.75}, {117.5, 128}},
         {{256, 118.5}, {266.25, 128}, {256, 137.75}, {245.5, 128}}},
        {comb},
        {rectPoly(10, 10, 100, 100.5)},
        // Fractions whose 255ths fall just below a whole step.
        {rectPoly(140.2, 150, 200.6, 190.5)},
    };
}

template <class Target, class Value>
void expectSameAsPlainForm(const char* kind, Value value, int opacity, bool wide)
{
    // Coverage path: with and without antialiased ends, with the hard edge.
    // Span path: with and without antialiased ends.
    for (bool nonZero : {false, true})
        for (int quality : {1, 4})
            for (int variant = 0; variant < 5; ++variant) {
                TPolygonFill f(true);
                f.setQuality(quality);
                if (nonZero)
                    f.setNonZero();
                f.antialiasX = variant != 1 && variant != 3;
                f.antialiasY = variant <= 2;
                f.hardEdge = variant == 2;
                Target got, want;
                makeTarget(got, 260, 200);
                makeTarget(want, 260, 200);
                if constexpr (TIsTiles<Target>::value) {
                    // An absent tile that already holds the value, beside
                    // a present one.
                    got.setTileUniform(1, 0, value);
                    want.setTileUniform(1, 0, value);
                    ASSERT_TRUE(got.getOrCreateTile(0, 0) && want.getOrCreateTile(0, 0));
                }
                // Each shape over the ones before, so that blends meet
                // painted pixels too.
                int index = 0;
                for (const std::vector<Poly>& shape : plainFormShapes()) {
                    ASSERT_TRUE(fillAny(&f, got, shape, value, opacity));
                    if (f.isPlain())
                        plainSpanFill(f, want, shape, value, opacity, wide);
                    else
                        plainCoverageFill(f, want, shape, value, opacity, wide);
                    const std::string d = firstDifference(got, want);
                    ASSERT_EQ(d, "") << kind << " shape " << index << (nonZero ? " nonzero" : "")
                                     << " quality " << quality << " variant " << variant;
                    ++index;
                }
            }
}

TEST(PolygonFillPlainForm, SamePixelsAndTilesOnEveryTarget)
{
    expectSameAsPlainForm<CImageTile32>("tile32", uint32_t(0xFF3366CCu), 255, false);
    expectSameAsPlainForm<CImageTile32>("tile32 at 128", uint32_t(0xFF3366CCu), 128, false);
    expectSameAsPlainForm<CImageTile32>("tile32 translucent", uint32_t(0x80C08040u), 200, false);
    expectSameAsPlainForm<CImage32>("image32", uint32_t(0xFF3366CCu), 128, false);
    expectSameAsPlainForm<CImage8>("image8", uint8_t(200), 255, false);
    expectSameAsPlainForm<CImageTile8>("tile8", uint8_t(255), 128, false);
    expectSameAsPlainForm<CImageTile16>("tile16", uint16_t(50000), 65535, true);
    expectSameAsPlainForm<CImageTile64>("tile64", uint64_t(0xFFFF123456789ABCull), 32768, true);
    expectSameAsPlainForm<CImageTile1>("tile1", uint8_t(1), 255, false);
}

// Random polygons, partly outside the target, one over another.
TEST(PolygonFillPlainForm, SamePixelsForRandomPolygons)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> px(-40.0, 300.0), py(-40.0, 240.0);
    CImageTile32 got, want;
    makeTarget(got, 260, 200);
    makeTarget(want, 260, 200);
    for (int i = 0; i < 150; ++i) {
        std::vector<Poly> shape(1 + rng() % 2);
        for (Poly& p : shape)
            for (int k = 3 + int(rng() % 7); k > 0; --k)
                p.push_back({px(rng), py(rng)});
        TPolygonFill f(true);
        f.setQuality(1 + int(rng() % 4));
        f.antialiasX = rng() % 4 != 0;
        f.antialiasY = rng() % 4 != 0;
        if (rng() % 2)
            f.setNonZero();
        const uint32_t colour = uint32_t(rng()) | (rng() % 2 ? 0xFF000000u : 0u);
        const int opacity = rng() % 3 ? 255 : int(rng() % 256);
        ASSERT_TRUE(fillAny(&f, got, shape, colour, opacity));
        if (f.isPlain())
            plainSpanFill(f, want, shape, colour, opacity, false);
        else
            plainCoverageFill(f, want, shape, colour, opacity, false);
        ASSERT_EQ(firstDifference(got, want), "") << "polygon " << i;
    }
}

// Fills into separate targets may run at once, sharing the record and the
// points: each thread's picture is the one a lone fill makes.
TEST(PolygonFillPlainForm, FillsIntoSeparateTargetsMayRunAtOnce)
{
    const std::vector<std::vector<Poly>> shapes = plainFormShapes();
    TPolygonFill f(true);
    f.setNonZero();
    CImageTile32 alone;
    makeTarget(alone, 260, 200);
    for (const std::vector<Poly>& shape : shapes)
        ASSERT_TRUE(fillAny(&f, alone, shape, 0xC0306090u, 200));
    std::vector<CImageTile32> targets(6);
    for (CImageTile32& t : targets)
        makeTarget(t, 260, 200);
    std::vector<std::thread> threads;
    for (CImageTile32& t : targets)
        threads.emplace_back([&f, &shapes, &t] {
            for (int k = 0; k < 3; ++k) {
                t.clear();
                for (const std::vector<Poly>& shape : shapes)
                    (void)fillAny(&f, t, shape, 0xC0306090u, 200);
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const CImageTile32& t : targets)
        ASSERT_EQ(firstDifference(t, alone), "");
}

// ---- Every target kind gives the same picture

template <class Target>
class PolygonFillKinds : public ::testing::Test {
};
using TKinds = ::testing::Types<CImage8, CImage32, TTestView, CImageTile1, CImageTile8,
                                CImageTile16, CImageTile32, CImageTile64>;
TYPED_TEST_SUITE(PolygonFillKinds, TKinds);

TYPED_TEST(PolygonFillKinds, SameCoverageAsThePlainByteImage)
{
    using K = TKind<TypeParam>;
    const std::vector<Poly> hole = {rectPoly(3.5, 2.25, 140.75, 60.5), rectPoly(20, 20, 130, 40)};
    const Poly star = starPoly(70.2, 32.7, 30.4);
    struct TCase {
        const char* what;
        TPolygonFill fill;
        bool list;
    };
    std::vector<TCase> cases;
    for (bool nonZero : {false, true})
        for (bool sampled : {false, true}) {
            TPolygonFill f(sampled);
            if (nonZero)
                f.setNonZero();
            cases.push_back({"star", f, false});
            cases.push_back({"hole", f, true});
        }
    for (const TCase& c : cases) {
        TPicture ref(150, 64);
        TypeParam target;
        K::make(target, 150, 64);
        bool refOk = false, ok = false;
        if (c.list) {
            refOk = fillPolygonsImage8(&c.fill, ref.im, hole, 255, 255);
            ok = K::list(&c.fill, target, hole);
        } else {
            refOk = fillPolygonImage8(&c.fill, ref.im, star, 255, 255);
            ok = K::one(&c.fill, target, star);
        }
        ASSERT_TRUE(refOk);
        ASSERT_TRUE(ok) << K::name() << " " << c.what;
        const bool oneBit = std::is_same<TypeParam, CImageTile1>::value;
        int painted = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 150; ++x) {
                const int want = ref.at(x, y);
                const int got = K::read(target, x, y);
                painted += got != 0;
                if (oneBit) {
                    // Bits are set where the strength reaches 128; the span
                    // path sets every pixel of a span.
                    ASSERT_EQ(got != 0, c.fill.isPlain() ? want != 0 : want >= 128)
                        << K::name() << " " << c.what << " at " << x << "," << y;
                } else {
                    ASSERT_NEAR(got, want, 1)
                        << K::name() << " " << c.what << " at " << x << "," << y;
                }
            }
        EXPECT_GT(painted, 500) << K::name() << " " << c.what;
    }
}

// ---- Tiles are made only where paint arrives

template <class T>
void expectTilesOnlyUnderPaint(const CImageTile<T, 128>& im, const TPicture& ref, const char* what)
{
    for (int r = 0; r < im.rows; ++r)
        for (int c = 0; c < im.cols; ++c) {
            bool paint = false;
            for (int y = r * 128; y < std::min(im.height, r * 128 + 128) && !paint; ++y)
                for (int x = c * 128; x < std::min(im.width, c * 128 + 128) && !paint; ++x)
                    paint = ref.at(x, y) != 0;
            EXPECT_EQ(im.tile(c, r) != nullptr, paint) << what << " tile " << c << "," << r;
        }
}

TEST(PolygonFillTiles, CreatedOnlyWherePaintArrives)
{
    // A ring whose hole holds whole tiles, and a small triangle far off.
    const std::vector<Poly> shapes = {rectPoly(60.5, 70.5, 900.5, 880.5),
                                      rectPoly(300.25, 290.75, 800.5, 790.5),
                                      {{1000, 1000}, {1020.5, 1003}, {1010, 1015.5}}};
    for (bool sampled : {false, true}) {
        TPolygonFill f(sampled);
        TPicture ref(1100, 1100);
        ASSERT_TRUE(fillPolygonsImage8(&f, ref.im, shapes, 255, 255));
        CImageTile1 t1(1100, 1100);
        CImageTile8 t8(1100, 1100);
        CImageTile32 t32(1100, 1100);
        CImageTile64 t64(1100, 1100);
        EXPECT_TRUE(fillPolygonsTile1(&f, t1, shapes, 1, 255));
        EXPECT_TRUE(fillPolygonsTile8(&f, t8, shapes, 255, 255));
        EXPECT_TRUE(fillPolygonsTile32(&f, t32, shapes, 0xFF204080u, 255));
        EXPECT_TRUE(fillPolygonsTile64(&f, t64, shapes, 0xFFFF000000000000ull, 65535));
        const char* what = sampled ? "coverage path" : "span path";
        expectTilesOnlyUnderPaint(t8, ref, what);
        expectTilesOnlyUnderPaint(t32, ref, what);
        expectTilesOnlyUnderPaint(t64, ref, what);
        if (!sampled)
            expectTilesOnlyUnderPaint(t1, ref, what);
        EXPECT_EQ(t8.tile(4, 4), nullptr) << "inside the hole";
        EXPECT_LE(tileCount(t1), tileCount(t8));
    }
}

// ---- Hostile input: no crash, no hang, a clear result

TEST(PolygonFillRobustness, NonFiniteVerticesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Poly> bad = {
        {{1, 1}, {nan, 5}, {8, 8}},
        {{1, 1}, {5, nan}, {8, 8}},
        {{1, 1}, {inf, 5}, {8, 8}},
        {{1, -inf}, {5, inf}, {8, 8}},
    };
    const Poly good = rectPoly(2, 2, 6, 6);
    for (const Poly& p : bad)
        for (const TPolygonFill& f : {TPolygonFill(false), TPolygonFill(true)}) {
            TPicture pic(10, 10);
            EXPECT_FALSE(fillPolygonImage8(&f, pic.im, p, 255, 255));
            EXPECT_TRUE(pic.blank());
            CImageTile32 t(10, 10);
            EXPECT_FALSE(fillPolygonTile32(&f, t, p, 0xFF000000u, 255));
            EXPECT_TRUE(fillPolygonsImage8(&f, pic.im, {p, good}, 255, 255));
            EXPECT_EQ(pic.count(), 16) << "the bad polygon is skipped, the good one filled";
        }
}

TEST(PolygonFillRobustness, HugeCoordinatesClipToTheTarget)
{
    const std::vector<Poly> cover = {
        rectPoly(-1e12, -1e12, 1e12, 1e12),
        rectPoly(-1e300, -1e300, 1e300, 1e300),
        rectPoly(-2147483648.0, -2147483648.0, 4294967296.0, 4294967296.0),
        {{-1e200, -1e200}, {1e200, -1e200}, {5, 1e250}},
    };
    for (const Poly& p : cover)
        for (const TPolygonFill& f : {TPolygonFill(false), TPolygonFill(true)}) {
            TPicture pic(12, 9);
            EXPECT_TRUE(fillPolygonImage8(&f, pic.im, p, 255, 255));
            EXPECT_EQ(pic.count(), 12 * 9) << "the whole target lies inside";
            CImageTile16 t(300, 200);
            EXPECT_TRUE(fillPolygonTile16(&f, t, p, 65535, 65535));
            EXPECT_EQ(t.getPixel(299, 199), 65535);
        }
    // Far off the target: nothing, no time spent on rows that do not exist.
    TPicture pic(12, 9);
    EXPECT_FALSE(fillPolygonImage8(nullptr, pic.im, rectPoly(0, 1e15, 5, 1e16), 255, 255));
    EXPECT_TRUE(fillPolygonImage8(nullptr, pic.im, rectPoly(1e15, 0, 1e16, 5), 255, 255));
    // An almost horizontal edge so steep in slope that it overflows.
    const Poly steep = {{0, 2}, {1e308, 2 + 1e-300}, {-1e308, 7}};
    for (const TPolygonFill& f : {TPolygonFill(false), TPolygonFill(true)})
        (void)fillPolygonImage8(&f, pic.im, steep, 255, 255);
    EXPECT_TRUE(pic.blank());
}

TEST(PolygonFillRobustness, OutOfRangeArgumentsAreSafe)
{
    // Opacities beyond the scale are clamped into it.
    TPicture over(10, 10), neg(10, 10);
    EXPECT_TRUE(fillPolygonImage8(nullptr, over.im, rectPoly(1, 1, 9, 9), 255, 100000));
    EXPECT_EQ(over.at(4, 4), 255);
    const TPolygonFill sampled(true);
    EXPECT_TRUE(fillPolygonImage8(&sampled, neg.im, rectPoly(1, 1, 9, 9), 255, -7));
    EXPECT_TRUE(neg.blank());

    // Offsets near the ends of int, a mask far away, an unbuilt kernel, an
    // out-of-range quality and texture strength.
    CImage8 texture(7, 3);
    texture.fill(90);
    CImageTile8 mask(16, 16);
    mask.fill(255);
    TDabKernel unbuilt;
    TPolygonFill f(true);
    f.quality = 99;
    f.texture = &texture;
    f.textureX = 2147483647;
    f.textureY = -2147483647 - 1;
    f.textureStrength = 1000;
    f.textureMode = kTextureModeMultiply;
    f.mask = &mask;
    f.maskX = 2147483647;
    f.maskY = -2147483647 - 1;
    TPicture pic(10, 10);
    EXPECT_TRUE(fillPolygonImage8(&f, pic.im, rectPoly(1, 1, 9, 9), 255, 255));
    EXPECT_TRUE(pic.blank()) << "every point reads outside the mask";
    f.mask = nullptr;
    EXPECT_TRUE(fillPolygonImage8(&f, pic.im, rectPoly(1, 1, 9, 9), 255, 255));
    EXPECT_EQ(pic.at(4, 4), 90);
    f.kernel = &unbuilt;
    TPicture none(10, 10);
    EXPECT_TRUE(fillPolygonImage8(&f, none.im, rectPoly(1, 1, 9, 9), 255, 255));
    EXPECT_TRUE(none.blank()) << "a kernel without a table covers nothing";

    // Empty targets.
    CImageTile8 empty;
    EXPECT_FALSE(fillPolygonTile8(&sampled, empty, rectPoly(1, 1, 9, 9), 255, 255));
    EXPECT_TRUE(fillPolygonsTile8(&sampled, empty, {rectPoly(1, 1, 9, 9)}, 255, 255));
}

// Runs of one strength over paint of every alpha give, pixel for pixel, the
// normal source-over blend at that strength: the strength read back from
// the same fill into an empty 8-bit image (a plot of 255 over 0 leaves the
// strength). The runs cross tile columns and are long enough for the
// vector rows; the colours have some alpha.
TEST(PolygonFillCoverage, RunsOverPaintOfEveryAlphaGiveTheNormalBlendAtTheirStrength)
{
    struct TCase {
        uint32_t colour;
        int opacity;
        bool antialias;
    };
    const TCase cases[] = {
        {0xFF3366CCu, 200, true}, {0x80FF2000u, 255, true}, {0x01102030u, 128, true},
        {0xFF00FF00u, 255, true}, {0xC0405060u, 77, false}, {0xFFFFFFFFu, 1, false},
    };
    const Poly shape = {{3.3, 2.6}, {290.7, 5.2}, {287.1, 37.4}, {9.8, 33.9}};
    constexpr int kW = 300, kH = 40;
    std::mt19937 rng(4242);
    for (const TCase& c : cases) {
        CImageTile32 paint(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                paint.setPixel(x, y, (uint32_t((x * 7 + y * 13) & 0xFF) << 24) | (rng() & 0xFFFFFFu));
        CImageTile32 painted(kW, kH);
        ASSERT_TRUE(copyFrom(painted, paint));
        CImageTile8 strength(kW, kH);
        TPolygonFill f = coverageFill(1, false);
        f.setAntialias(c.antialias);
        ASSERT_TRUE(fillPolygonTile32(&f, painted, shape, c.colour, c.opacity));
        ASSERT_TRUE(fillPolygonTile8(&f, strength, shape, 255, c.opacity));
        int blended = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int s = strength.getPixel(x, y);
                const uint32_t want = draw_test::blendAtStrength(paint.getPixel(x, y), c.colour, s);
                blended += s != 0 ? 1 : 0;
                ASSERT_EQ(painted.getPixel(x, y), want)
                    << std::hex << "colour " << c.colour << std::dec << " opacity " << c.opacity
                    << " at " << x << "," << y << " strength " << s;
            }
        EXPECT_GT(blended, 250 * 25) << "the shape covers most of the image";
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
