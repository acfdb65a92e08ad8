// The coverage path keeps a row's changes in a flat row of cells; the
// sorted change lists it kept before stay as the reference. Both must give
// the same pixels and make the same tiles for every shape and option.
#include "draw/polygon_fill.h"

#include "blend/blend_op.h"
#include "blend/span_color32.h"
#include "image/tile_image.h"
#include "support/unity_id.h"
#include "target_difference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using Poly = std::vector<TPointD>;
using Polys = std::vector<Poly>;

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 300, kHeight = 260; // tile edges at x 128, 256 and y 128

// Resets the hook at the end of a test, whatever happens in it.
struct TSortedCoverage {
    explicit TSortedCoverage(bool on) { setPolygonCoverageSortedForTest(on); }
    ~TSortedCoverage() { setPolygonCoverageSortedForTest(false); }
};

Poly star(double cx, double cy, double r, int points, int step)
{
    Poly p;
    for (int k = 0; k < points; ++k) {
        const double a = -kPi / 2 + 2 * kPi * k * step / points;
        p.push_back(TPointD(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return p;
}

Poly comb(double x0, double y0, int teeth, double pitch, double length)
{
    Poly p{TPointD(x0, y0 + length + 4.3)};
    for (int k = 0; k < teeth; ++k) {
        const double x = x0 + k * pitch;
        p.push_back(TPointD(x, y0 + length));
        p.push_back(TPointD(x + 0.3 * pitch, y0 + 0.25 * k));
        p.push_back(TPointD(x + 0.55 * pitch, y0 + length));
    }
    p.push_back(TPointD(x0 + teeth * pitch, y0 + length + 4.3));
    return p;
}

Poly ellipse(double cx, double cy, double rx, double ry, int n)
{
    Poly p;
    for (int k = 0; k < n; ++k)
        p.push_back(TPointD(cx + rx * std::cos(2 * kPi * k / n), cy + ry * std::sin(2 * kPi * k / n)));
    return p;
}

struct TShape {
    std::string name;
    Polys polys;
};

std::vector<TShape> awkwardShapes()
{
    std::vector<TShape> s = {
        {"thin sliver along a row", {{{10, 5}, {290, 7}, {10, 5.3}}}},
        {"thin sliver down a tile edge", {{{127.9, -3}, {128.1, -3}, {128.05, 250.5}}}},
        {"sliver narrower than a sub-row", {{{20, 60.1}, {280, 60.13}, {280, 60.16}}}},
        {"bow tie", {{{20, 20}, {200, 200}, {200, 20}, {20, 200}}}},
        {"pentagram", {star(150, 130, 110, 5, 2)}},
        {"seven-point star drawn twice round", {star(140, 120, 100, 7, 3)}},
        {"comb of many crossings", {comb(8, 30, 40, 7.1, 180)}},
        {"inside one pixel", {{{50.2, 50.2}, {50.7, 50.3}, {50.4, 50.8}}}},
        {"across both sides", {{{-50.5, 10.3}, {350.7, 40.2}, {100, 250.9}}}},
        {"partial columns on a tile edge", {{{127.5, 100.5}, {128.5, 100.5}, {128.5, 200.25}, {127.5, 200.25}}}},
        {"partial rows on a tile edge", {{{40.3, 127.2}, {290.6, 127.7}, {290.6, 128.9}, {40.3, 128.4}}}},
        {"right edge of the target", {{{255.7, 3}, {300.4, 3}, {299.6, 240}, {256.3, 240}}}},
        {"shallow band", {{{0, 100.1}, {299, 100.9}, {299, 101.7}, {0, 101.2}}}},
        {"far coordinates", {{{-1e9, 30}, {1e9, 31}, {0, 200}}}},
        {"ring", {ellipse(150, 130, 120, 100, 90), ellipse(150, 130, 60, 50, 40)}},
        {"ring turned the other way", {ellipse(150, 130, 120, 100, 90), ellipse(150, 130, -60, 50, 40)}},
        {"the same square twice", {{{30.5, 30.5}, {180.25, 30.5}, {180.25, 150.75}, {30.5, 150.75}},
                                   {{30.5, 30.5}, {180.25, 30.5}, {180.25, 150.75}, {30.5, 150.75}}}},
        {"touching squares", {{{30.5, 30.5}, {100.5, 30.5}, {100.5, 90.5}, {30.5, 90.5}},
                              {{100.5, 30.5}, {170.7, 30.5}, {170.7, 90.5}, {100.5, 90.5}}}},
    };
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> x(-20, kWidth + 20), y(-20, kHeight + 20);
    for (int i = 0; i < 12; ++i) {
        Poly p;
        for (int k = 0; k < 3 + i % 7; ++k)
            p.push_back(TPointD(x(rng), y(rng)));
        s.push_back({"random " + std::to_string(i), {p}});
    }
    return s;
}

// A target with painted pixels of several alphas in some tiles and absent
// tiles elsewhere, so that the blend meets every kind of pixel.
CImageTile32 paintedTarget()
{
    CImageTile32 t;
    EXPECT_TRUE(t.resize(kWidth, kHeight));
    TPolygonFill plain(false);
    (void)fillPolygonTile32(&plain, t, {{0, 0}, {130, 0}, {130, 140}, {0, 140}}, 0xFF80C040u, 255);
    (void)fillPolygonTile32(&plain, t, {{60, 60}, {200, 60}, {200, 110}, {60, 110}}, 0x90204080u,
                            255);
    return t;
}

using draw_test::firstDifference;

} // namespace

// Every option that reaches the coverage rows: 4 to 16 sub-rows, with and
// without antialiased span ends (whole-pixel spans of the sub-rows), one
// sub-row (keep-the-larger without vertical antialiasing), both fill rules,
// partial opacity, the hard edge, over painted and absent tiles.
TEST(PolygonCoverageCells, SameTilesAndPixelsAsTheSortedChanges)
{
    struct TOptions {
        std::string name;
        std::function<void(TPolygonFill&)> set;
    };
    std::vector<TOptions> options;
    for (int q = 1; q <= 4; ++q) {
        options.push_back({"quality " + std::to_string(q), [q](TPolygonFill& f) { f.setQuality(q); }});
    }
    options.push_back({"whole-pixel sub-row spans", [](TPolygonFill& f) { f.antialiasX = 0; }});
    options.push_back({"one sub-row, keep the larger", [](TPolygonFill& f) {
                           f.antialiasY = 0;
                           f.keepMax = 1;
                       }});
    options.push_back({"hard edge", [](TPolygonFill& f) { f.hardEdge = 1; }});

    for (const TShape& shape : awkwardShapes())
        for (const TOptions& o : options)
            for (bool nonZero : {false, true})
                for (uint32_t colour : {0xFF3060C0u, 0xB4C03020u})
                    for (int opacity : {255, 140}) {
                        TPolygonFill f(true);
                        o.set(f);
                        if (nonZero)
                            f.setNonZero();
                        CImageTile32 flat = paintedTarget();
                        CImageTile32 sorted = paintedTarget();
                        bool flatDone = false, sortedDone = false;
                        {
                            TSortedCoverage hook(false);
                            flatDone = fillPolygonsTile32(&f, flat, shape.polys, colour, opacity);
                        }
                        {
                            TSortedCoverage hook(true);
                            sortedDone = fillPolygonsTile32(&f, sorted, shape.polys, colour, opacity);
                        }
                        const std::string what = shape.name + ", " + o.name
                                                 + (nonZero ? ", nonzero" : ", even-odd")
                                                 + ", colour " + std::to_string(colour)
                                                 + ", opacity " + std::to_string(opacity);
                        ASSERT_EQ(flatDone, sortedDone) << what;
                        ASSERT_EQ(firstDifference(flat, sorted), "") << what;
                    }
}

// The generic row plots (8- and 16-bit tiles) take the same runs.
TEST(PolygonCoverageCells, NarrowAndWideTilesMatchTheSortedChanges)
{
    for (const TShape& shape : awkwardShapes())
        for (int q : {1, 3})
            for (bool nonZero : {false, true}) {
                TPolygonFill f(true);
                f.setQuality(q);
                if (nonZero)
                    f.setNonZero();
                CImageTile8 flat8, sorted8;
                CImageTile16 flat16, sorted16;
                ASSERT_TRUE(flat8.resize(kWidth, kHeight) && sorted8.resize(kWidth, kHeight));
                ASSERT_TRUE(flat16.resize(kWidth, kHeight) && sorted16.resize(kWidth, kHeight));
                {
                    TSortedCoverage hook(false);
                    (void)fillPolygonsTile8(&f, flat8, shape.polys, 200, 255);
                    (void)fillPolygonsTile16(&f, flat16, shape.polys, 50000, 65535);
                }
                {
                    TSortedCoverage hook(true);
                    (void)fillPolygonsTile8(&f, sorted8, shape.polys, 200, 255);
                    (void)fillPolygonsTile16(&f, sorted16, shape.polys, 50000, 65535);
                }
                const std::string what = shape.name + ", quality " + std::to_string(q)
                                         + (nonZero ? ", nonzero" : ", even-odd");
                ASSERT_EQ(firstDifference(flat8, sorted8), "") << what;
                ASSERT_EQ(firstDifference(flat16, sorted16), "") << what;
            }
}

// Runs of one strength over paint that holds one value for a stretch, then
// varied pixels, then another stretch (an inside crossing earlier shapes),
// and over an empty target, give pixel for pixel the normal source-over
// blend at the strength read back from the same fill into an empty 8-bit
// image: the results kept per strength, the vector rows and the scalar
// blend all take part.
TEST(PolygonCoverageCells, RunsOverStretchesOfOneValueGiveTheNormalBlend)
{
    const uint32_t values[] = {0u, 0xFF102030u, 0x80FFFFFFu, 0x01000000u, 0xFF3060C0u};
    const int stretches[] = {1, 2, 3, 5, 8, 15, 16, 17, 40, 120};
    constexpr int kW = 300, kH = 60;
    std::mt19937 rng(9);
    CImageTile32 patterned(kW, kH), empty(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW;) {
            const uint32_t v = values[rng() % 5];
            const int n = stretches[rng() % 10];
            for (int k = 0; k < n && x < kW; ++k)
                patterned.setPixel(x++, y, v);
            for (int k = int(rng() % 7); k > 0 && x < kW; --k)
                patterned.setPixel(x++, y, uint32_t(rng()));
        }
    // A slanted quad, and a wedge whose shallow edges give its rows every
    // strength.
    const Poly shapes[] = {{{2.3, 1.6}, {297.7, 8.2}, {280.1, 57.4}, {14.8, 50.9}},
                           {{0.0, 4.0}, {299.9, 5.0}, {299.9, 56.0}, {0.0, 55.0}}};
    struct TCase {
        const CImageTile32* paint;
        const Poly* shape;
        uint32_t colour;
        int opacity;
        bool antialias;
    };
    std::vector<TCase> cases;
    for (const CImageTile32* paint : {&patterned, &empty})
        for (const Poly& shape : shapes)
            for (uint32_t colour : {0xFF3366CCu, 0x80FF2000u, 0x01102030u, 0xC8123456u})
                for (int opacity : {255, 254, 200, 3})
                    for (bool antialias : {true, false})
                        cases.push_back({paint, &shape, colour, opacity, antialias});
    for (const TCase& c : cases) {
        CImageTile32 painted(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                painted.setPixel(x, y, c.paint->getPixel(x, y));
        CImageTile8 strength(kW, kH);
        TPolygonFill f(true); // sub-rows: the coverage path
        f.antialiasX = c.antialias ? 1 : 0;
        ASSERT_TRUE(fillPolygonTile32(&f, painted, *c.shape, c.colour, c.opacity));
        ASSERT_TRUE(fillPolygonTile8(&f, strength, *c.shape, 255, c.opacity));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int s = strength.getPixel(x, y);
                const uint32_t want = draw_test::blendAtStrength(c.paint->getPixel(x, y), c.colour, s);
                ASSERT_EQ(painted.getPixel(x, y), want)
                    << std::hex << "colour " << c.colour << std::dec << " opacity " << c.opacity
                    << (c.antialias ? "" : ", whole-pixel ends")
                    << (c.paint == &empty ? ", empty target" : "") << " at " << x << "," << y
                    << " strength " << s;
            }
    }
}

// A fill keeps its tables (edges, the scan's live edges, runs, crossings)
// on its thread for the next one. A fill whose shape runs on below the
// target stops with edges still live; the next fill on the thread must
// paint as a fill on a fresh thread does, on the span and coverage paths.
TEST(PolygonCoverageCells, FillsAfterOneThatStoppedEarlyPaintAsOnAFreshThread)
{
    const Poly runsOn = ellipse(60, 200, 55, 190, 90); // rows 10..390 of 60
    const Poly next = {{5.5, 3.2}, {95.3, 8.7}, {80.1, 55.4}, {12.6, 40.9}};
    for (bool antialias : {false, true}) {
        TPolygonFill f(antialias);
        auto fill = [&f](const Poly& p) {
            CImageTile32 t(100, 60);
            (void)fillPolygonTile32(&f, t, p, 0xC0306090u, 255);
            return t;
        };
        CImageTile32 fresh;
        std::thread([&] { fresh = fill(next); }).join();
        (void)fill(runsOn);
        EXPECT_EQ(firstDifference(fill(next), fresh), "") << (antialias ? "coverage" : "spans");
    }
}

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
