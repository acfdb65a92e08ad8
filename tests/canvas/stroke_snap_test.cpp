// Strokes drawn against a snap ruler or a symmetry ruler follow it: the
// stroke tool is fed samples that wander off the guide, and every dab centre
// of the finished stroke must lie on the ruler's geometry, and every changed
// pixel within the brush's reach of it.
#include "canvas/stroke_tool.h"

#include "_manga/canvas_settings.h"
#include "_manga/doc_builder.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/dab_renderers.h"
#include "brush/paint_state.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_dab.h"
#include "brush/stroke_engine.h"
#include "core/numeric.h"
#include "draw/polyline_smoothing.h"
#include "history/undo_history.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

// Keeps the last finished stroke, whose dabs the tests place again.
class CKeepingHost : public CStrokeToolHost {
public:
    using CStrokeToolHost::CStrokeToolHost;
    void storeLastStroke(const CPenStroke& stroke) override { last.copySamples(stroke); }
    CPenStroke last;
};

// Every dab the engine renders, by copy; the pen's own renderer draws it.
std::vector<TStrokeDab> g_rendered;
void recordDab(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    g_rendered.push_back(dab);
    renderDabPen(engine, dab, drew);
}

constexpr int kSide = 256;
// The dial size 6 gives dabs of radius 3 at full pressure.
constexpr double kDabReach = 3.0 + 1.5;

struct TRig {
    explicit TRig(std::initializer_list<TLayerSpec> layers)
        : doc(layers, kSide, kSide), history(doc.doc.get()), host(doc.doc.get(), &history),
          tool(&host), paint(doc.parts.paintState), snap(doc.parts.snapState)
    {
        paint.setStrokeBrush(&paint.mainBrush);
        paint.mainBrush.setRadius(6.0, true);
        paint.brushCorrection = 0;
        doc.parts.toolState.setBrush();
    }

    void sample(double x, double y)
    {
        TPenSample s;
        s.set(x, y, 1.0, 1.0, 0);
        tool.processSample(s, false, true);
    }
    // A drag along path(t), t from 0 to 1 in n steps, then the release.
    void stroke(const std::function<TPointD(double)>& path, int n = 40)
    {
        for (int i = 0; i <= n; ++i) {
            const TPointD p = path(double(i) / n);
            sample(p.x, p.y);
        }
        const TPointD end = path(1.0);
        TPenSample s;
        s.set(end.x, end.y, 1.0, 1.0, 0);
        (void)tool.finishStroke(s);
    }
    // The dabs of the stroke as it was committed.
    std::vector<TStrokeDab> dabs()
    {
        host.last.setBrush(paint.stroke().brush());
        std::vector<TStrokeDab> out;
        CDirtyGrid cells(kSide, kSide, 128);
        EXPECT_TRUE(paint.engine.collectStrokeDabs(out, host.last, tool.dabColor, cells, 0));
        return out;
    }

    CTestDoc doc;
    CMangaUndo history;
    CKeepingHost host;
    CStrokeTool tool;
    CPaintState& paint;
    CSnapState& snap;
};

// The distance from (x, y) to the line through a and b.
double toLine(const TPointD& a, const TPointD& b, double x, double y)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs((x - a.x) * dy - (y - a.y) * dx) / std::hypot(dx, dy);
}

double toPolyline(const std::vector<TPointD>& line, double x, double y)
{
    double best = 1e300;
    for (size_t i = 1; i < line.size(); ++i) {
        const TPointD a = line[i - 1], b = line[i];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0.0;
        t = std::fmax(0.0, std::fmin(1.0, t));
        best = std::fmin(best, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
    }
    return best;
}

// A path from a to b that strays up to 4 pixels to either side.
std::function<TPointD(double)> wobbly(TPointD a, TPointD b)
{
    return [=](double t) {
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        const double off = 4.0 * std::sin(t * 5.0 * kPi);
        return TPointD{a.x + dx * t - dy / len * off, a.y + dy * t + dx / len * off};
    };
}

// A 3D object on the vector layer 1 with its vanishing points (relative to
// its rectangle at (16, 16)) and fixed angles.
void place3D(TRig& rig, const std::vector<TPointD>& points, const std::vector<double>& angles)
{
    CVectorObject* o = rig.doc.layer(1).vectorObjects().objects().at(0);
    ASSERT_NE(o, nullptr);
    o->props.kind = kVector3D;
    o->rect = TRect(16, 16, 200, 200);
    o->view3D.vanishingPoints = points;
    o->view3D.vanishingAngles = angles;
}

struct TRulerCase {
    std::string name;
    std::function<void(TRig&)> setUp;
    std::function<TPointD(double)> path;
    // How far a point lies from the ruler's guide through the press.
    std::function<double(const TRig&, double, double)> offGuide;
};

std::vector<TRulerCase> rulerCases()
{
    const TPointD p{60, 150};
    const double a = 0.3;
    const TPointD along{p.x + 150 * std::cos(a), p.y - 0 + 150 * std::sin(a)};
    const TPointD across{p.x - 80 * std::sin(a), p.y + 80 * std::cos(a) - 160};
    const TPointD c{128, 128};
    const TPointD v3{16 + 420, 16 - 60};
    return {
        {"parallel along", [=](TRig& r) { r.snap.kind = CSnapState::kParallel; r.snap.angle = a; },
         wobbly(p, along),
         [=](const TRig&, double x, double y) {
             return toLine(p, {p.x + std::cos(a), p.y + std::sin(a)}, x, y);
         }},
        {"parallel across", [=](TRig& r) { r.snap.kind = CSnapState::kParallel; r.snap.angle = a; },
         wobbly(p, {p.x + 20 * std::sin(a), p.y - 120 * std::cos(a)}),
         [=](const TRig&, double x, double y) {
             return toLine(p, {p.x - std::sin(a), p.y + std::cos(a)}, x, y);
         }},
        {"xy horizontal", [](TRig& r) { r.snap.kind = CSnapState::kXY; }, wobbly({40, 100}, {200, 120}),
         [](const TRig&, double, double y) { return std::fabs(y - 100); }},
        {"xy vertical", [](TRig& r) { r.snap.kind = CSnapState::kXY; }, wobbly({100, 30}, {115, 220}),
         [](const TRig&, double x, double) { return std::fabs(x - 100); }},
        {"radial", [=](TRig& r) {
             r.snap.kind = CSnapState::kRadial;
             r.snap.centre = {128, 128};
         },
         wobbly({150, 140}, {230, 200}),
         [=](const TRig&, double x, double y) { return toLine(c, {150, 140}, x, y); }},
        {"perspective, four points", [](TRig& r) {
             r.snap.kind = CSnapState::kFourPoint;
             r.snap.fourPointCount = 4;
             r.snap.vanishingPoint = {20, 30};
         },
         wobbly({100, 120}, {220, 240}),
         [](const TRig&, double x, double y) { return toLine({20, 30}, {100, 120}, x, y); }},
        {"perspective, one vanishing point", [=](TRig& r) {
             r.snap.kind = CSnapState::k3D;
             place3D(r, {{420, -60}}, {});
         },
         wobbly({60, 200}, {240, 60}),
         [=](const TRig&, double x, double y) { return toLine(v3, {60, 200}, x, y); }},
        {"perspective, two vanishing points", [](TRig& r) {
             r.snap.kind = CSnapState::k3D;
             place3D(r, {{-400, 100}, {700, 140}}, {});
         },
         wobbly({40, 80}, {230, 90}),
         [](const TRig&, double x, double y) { return toLine({716, 156}, {40, 80}, x, y); }},
        {"perspective, three vanishing points", [](TRig& r) {
             r.snap.kind = CSnapState::k3D;
             place3D(r, {{-400, 100}, {700, 140}, {110, 900}}, {});
         },
         wobbly({100, 30}, {130, 230}),
         [](const TRig&, double x, double y) { return toLine({126, 916}, {100, 30}, x, y); }},
        {"perspective, fixed angle", [](TRig& r) {
             r.snap.kind = CSnapState::k3D;
             place3D(r, {{-4000, 0}}, {kPi / 2});
         },
         wobbly({90, 30}, {100, 230}),
         [](const TRig&, double x, double) { return std::fabs(x - 90); }},
        {"grid", [](TRig& r) {
             r.snap.kind = CSnapState::kGrid;
             r.doc.parts.canvasSettings.grid.setPixelSize(50, 50);
         },
         // The press at y 88 lies nearest the grid row at 100.
         wobbly({63, 88}, {230, 100}),
         [](const TRig&, double, double y) { return std::fabs(y - 100); }},
        {"concentric circles", [](TRig& r) {
             r.snap.kind = CSnapState::kCircle;
             r.snap.centre = {128, 128};
         },
         [](double t) {
             const double angle = t * 1.5 * kPi, radius = 70 + 5 * std::sin(t * 9);
             return TPointD{128 + radius * std::cos(angle), 128 + radius * std::sin(angle)};
         },
         [](const TRig&, double x, double y) { return std::fabs(std::hypot(x - 128, y - 128) - 70); }},
        {"curve", [](TRig& r) {
             r.snap.kind = CSnapState::kCurve;
             r.snap.curvePoints = {{30, 128}, {80, 60}, {140, 180}, {220, 100}};
             r.snap.curveBackup = r.snap.curvePoints;
         },
         [](double t) { return TPointD{32 + 186 * t, 128 + 30 * std::sin(t * 7)}; },
         [](const TRig& r, double x, double y) {
             std::vector<TPointD> smooth;
             smoothPolylineStep(r.snap.curvePoints, smooth, 0.5);
             return toPolyline(smooth, x, y);
         }},
    };
}

} // namespace

TEST(StrokeSnap, EveryRulerKindHoldsTheStrokeOnItsGuide)
{
    for (const TRulerCase& c : rulerCases()) {
        SCOPED_TRACE(c.name);
        TRig rig({{k32, kTopLevel, kCurrent}, {kVector, kTopLevel, kContent}});
        c.setUp(rig);
        const CImageTile32 before = rig.doc.layer(0).grid32;
        rig.stroke(c.path);
        const std::vector<TStrokeDab> dabs = rig.dabs();
        ASSERT_GT(dabs.size(), 20u);
        double worst = 0.0;
        for (const TStrokeDab& d : dabs)
            worst = std::fmax(worst, c.offGuide(rig, d.x, d.y));
        EXPECT_LE(worst, 0.5);
        // What the stroke drew before a line ruler took over is gone.
        double farthest = 0.0;
        const CImageTile32& after = rig.doc.layer(0).grid32;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (after.getPixel(x, y) != before.getPixel(x, y))
                    farthest = std::fmax(farthest, c.offGuide(rig, x + 0.5, y + 0.5));
        EXPECT_LE(farthest, kDabReach);
    }
}

// A line ruler engages once the stroke is 15 screen pixels long, or at the
// release of a shorter one; before, the samples run free.
TEST(StrokeSnap, ALineRulerEngagesByLengthOrAtTheRelease)
{
    TRig rig({{k32, kTopLevel, kCurrent}});
    rig.snap.kind = CSnapState::kXY;
    rig.sample(50, 50);
    rig.sample(55, 52);
    rig.sample(58, 54);
    EXPECT_FALSE(rig.tool.snapEngaged);
    rig.sample(70, 56);
    EXPECT_TRUE(rig.tool.snapEngaged);
    EXPECT_EQ(rig.snap.axis, 0);
    TPenSample s;
    s.set(70, 56, 1.0, 1.0, 0);
    (void)rig.tool.finishStroke(s);

    rig.sample(100, 100);
    rig.sample(103, 106);
    rig.sample(104, 108);
    EXPECT_FALSE(rig.tool.snapEngaged);
    s.set(105, 110, 1.0, 1.0, 0);
    (void)rig.tool.finishStroke(s);
    EXPECT_EQ(rig.snap.axis, 1);
    for (const TStrokeDab& d : rig.dabs())
        EXPECT_NEAR(d.x, 100, 0.5);
}

TEST(StrokeSnap, RaysTurnTowardTheSamplesSide)
{
    const struct {
        double dx, dy, angle, want;
    } cases[] = {
        {-1, 0, 0, 0},       // the sample lies ahead of the press
        {1, 0, 0, kPi},      // behind it
        {0, 0, 1, 1},        // no direction: unchanged
        {3, 4, 0.2, 0.2 + kPi},
    };
    for (const auto& c : cases) {
        double a = c.angle;
        orientAngleTowards(c.dx, c.dy, a);
        EXPECT_DOUBLE_EQ(a, c.want) << c.dx << "," << c.dy;
    }
}

// The circle guide has two points per pixel of circumference, ten at least.
TEST(StrokeSnap, CircleGuidePointCounts)
{
    CSnapState snap;
    snap.kind = CSnapState::kCircle;
    snap.centre = {100, 100};
    CStrokeSnap guide;
    const struct {
        double x, ox;
        size_t want;
    } cases[] = {{101, 0, 12}, {100.5, 0, 70}, {100, 0, 10}, {91, 10, 12}};
    for (const auto& c : cases) {
        guide.update(&snap, c.x, 100, c.ox, 0);
        EXPECT_EQ(guide.guide().size(), c.want) << c.x;
    }
    // A sample far along the circle brings every guide point in between,
    // the pressure rising evenly.
    guide.update(&snap, 110, 100, 0, 0);
    TPenSample p, s;
    p.set(110, 100, 0.0, 1.0, 0);
    s.set(100, 110, 1.0, 1.0, 0);
    (void)snapStrokeSample(guide, &snap, p, p);
    const std::vector<TPenSample> run = snapStrokeSample(guide, &snap, s, p);
    ASSERT_GT(run.size(), 20u);
    EXPECT_NEAR(run.back().x, 100, 0.3);
    EXPECT_NEAR(run.back().y, 110, 0.3);
    EXPECT_DOUBLE_EQ(run.back().pressure, 1.0);
    EXPECT_NEAR(run[run.size() / 2].pressure, 0.5, 0.05);
}

struct TSymmetryCase {
    std::string name;
    std::function<void(CSymmetryRuler&)> setUp;
    int copies;
    // Whether dab q of copy i is where the ruler puts dab p of copy 0.
    std::function<bool(int, const TStrokeDab&, const TStrokeDab&)> placed;
};

bool near(double a, double b) { return std::fabs(a - b) <= 0.5; }
// Angles equal modulo a turn, at the distance of half a pixel on radius r.
bool sameAngle(double a, double b, double r)
{
    const double d = std::remainder(a - b, 2.0 * kPi);
    return std::fabs(d) * r <= 0.5;
}
double angleOf(const TStrokeDab& d) { return std::atan2(d.y - 128, d.x - 128); }
double radiusOf(const TStrokeDab& d) { return std::hypot(d.x - 128, d.y - 128); }

TEST(StrokeSnap, EverySymmetryCopyIsTheRulersImageOfTheStroke)
{
    const std::vector<TSymmetryCase> cases = {
        {"mirror left-right", [](CSymmetryRuler& r) { r.mode = CSymmetryRuler::kMirror; }, 2,
         [](int, const TStrokeDab& p, const TStrokeDab& q) {
             return near(q.x, kSide - p.x) && near(q.y, p.y);
         }},
        {"mirror top-bottom",
         [](CSymmetryRuler& r) {
             r.mode = CSymmetryRuler::kMirror;
             r.mirrorAxis = 1;
         },
         2,
         [](int, const TStrokeDab& p, const TStrokeDab& q) {
             return near(q.x, p.x) && near(q.y, kSide - p.y);
         }},
        {"rotational, 5 sectors",
         [](CSymmetryRuler& r) {
             r.mode = CSymmetryRuler::kRotational;
             r.sectorCount = 5;
         },
         5,
         [](int i, const TStrokeDab& p, const TStrokeDab& q) {
             return near(radiusOf(q), radiusOf(p))
                    && sameAngle(angleOf(q), angleOf(p) + i * 2 * kPi / 5, radiusOf(p));
         }},
        {"kaleidoscope, 3 sectors",
         [](CSymmetryRuler& r) {
             r.mode = CSymmetryRuler::kRotational;
             r.sectorCount = 3;
             r.kaleidoscope = true;
         },
         6,
         [](int i, const TStrokeDab& p, const TStrokeDab& q) {
             const double s = 2 * kPi / 3;
             const bool turned = i < 3 ? sameAngle(angleOf(q), angleOf(p) + i * s, radiusOf(p))
                                       : sameAngle(angleOf(q), s - angleOf(p) - kPi + (i - 3) * s,
                                                   radiusOf(p));
             return near(radiusOf(q), radiusOf(p)) && turned;
         }},
        {"grid 2 by 2",
         [](CSymmetryRuler& r) {
             r.mode = CSymmetryRuler::kGrid;
             r.setGridCounts(2, 2);
         },
         16,
         [](int i, const TStrokeDab& p, const TStrokeDab& q) {
             // The stroke lies in cell (0, 0); copy i sits u, v cells from
             // it, copy 0 one cell up and left of it.
             const int u = i % 4 - 1, v = i / 4 - 1;
             return near(q.x, p.x + 128 * (u + 1)) && near(q.y, p.y + 128 * (v + 1));
         }},
        {"grid 2 by 1, staggered",
         [](CSymmetryRuler& r) {
             r.mode = CSymmetryRuler::kGrid;
             r.setGridCounts(2, 1);
             r.gridStagger = true;
         },
         12,
         [](int i, const TStrokeDab& p, const TStrokeDab& q) {
             // Odd columns move up half a cell, copy 0's among them.
             const int u = i % 4 - 1, v = i / 4 - 1;
             const double shift = (u % 2 != 0) ? 0 : 128;
             return near(q.x, p.x + 128 * (u + 1)) && near(q.y, p.y + 256 * (v + 1) + shift);
         }},
    };
    for (const TSymmetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRig rig({{k32, kTopLevel, kCurrent}});
        c.setUp(rig.paint.brushSymmetry);
        rig.paint.engine.setDabRendererOverride(&recordDab);
        g_rendered.clear();
        rig.stroke(wobbly({40, 30}, {110, 90}));
        rig.paint.engine.setDabRendererOverride(nullptr);
        std::map<int, std::map<int, TStrokeDab>> byCopy;
        for (const TStrokeDab& d : g_rendered)
            byCopy[d.copy][d.sequence] = d;
        ASSERT_EQ(int(byCopy.size()), c.copies);
        const std::map<int, TStrokeDab>& drawn = byCopy[0];
        ASSERT_GT(drawn.size(), 10u);
        for (int i = 1; i < c.copies; ++i) {
            ASSERT_EQ(byCopy[i].size(), drawn.size()) << "copy " << i;
            for (const auto& [k, p] : drawn)
                EXPECT_TRUE(c.placed(i, p, byCopy[i][k]))
                    << "copy " << i << " dab " << k << " at " << byCopy[i][k].x << ","
                    << byCopy[i][k].y << " from " << p.x << "," << p.y;
        }
    }
}
