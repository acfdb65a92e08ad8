#include "transform/perspective.h"

#include "transform/texture_map.h"
#include "transform/warp_reference.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo {
namespace {

TTexQuad quadWith(const double (&xy)[4][2], const double (&uv)[4][2])
{
    TTexQuad q;
    for (int i = 0; i < 4; ++i)
        (void)q.addVertex(xy[i][0], xy[i][1], uv[i][0], uv[i][1]);
    return q;
}

void expectVertex(const TTexQuad& cell, int i, double x, double y, double u, double v)
{
    SCOPED_TRACE(i);
    EXPECT_NEAR(cell.vertex(i)->x, x, 1e-9);
    EXPECT_NEAR(cell.vertex(i)->y, y, 1e-9);
    EXPECT_NEAR(cell.vertex(i)->u, u, 1e-12);
    EXPECT_NEAR(cell.vertex(i)->v, v, 1e-12);
}

TEST(PerspectiveSplit, OneLevelOfARectangleHalvesIt)
{
    const TTexQuad q = quadWith({{10, 20}, {110, 20}, {110, 220}, {10, 220}},
                                {{0, 0}, {100, 0}, {100, 200}, {0, 200}});
    TPerspectiveSplit split;
    split.levels = 1;
    std::vector<TTexQuad> cells;
    ASSERT_TRUE(split.split(q, cells));
    ASSERT_EQ(cells.size(), 4u);
    // Top-left cell: corner, top midpoint, centre, left midpoint.
    expectVertex(cells[0], 0, 10, 20, 0, 0);
    expectVertex(cells[0], 1, 60, 20, 50, 0);
    expectVertex(cells[0], 2, 60, 120, 50, 100);
    expectVertex(cells[0], 3, 10, 120, 0, 100);
    // Bottom-right cell: centre, right midpoint, corner, bottom midpoint.
    expectVertex(cells[3], 0, 60, 120, 50, 100);
    expectVertex(cells[3], 1, 110, 120, 100, 100);
    expectVertex(cells[3], 2, 110, 220, 100, 200);
    expectVertex(cells[3], 3, 60, 220, 50, 200);
}

TEST(PerspectiveSplit, TrapezoidUsesItsVanishingPoint)
{
    const TTexQuad q = quadWith({{40, 0}, {160, 0}, {200, 100}, {0, 100}},
                                {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    TPerspectiveSplit split;
    split.levels = 1;
    std::vector<TTexQuad> cells;
    ASSERT_TRUE(split.split(q, cells));
    ASSERT_EQ(cells.size(), 4u);
    // The centre is the diagonals' crossing; top and bottom are parallel, so
    // left and right lie on the horizontal through it; top and bottom lie on
    // the line to the side edges' crossing (100, -150).
    expectVertex(cells[0], 1, 100, 0, 50, 0);    // top
    expectVertex(cells[0], 2, 100, 37.5, 50, 50); // centre
    expectVertex(cells[0], 3, 25, 37.5, 0, 50);   // left
    expectVertex(cells[3], 1, 175, 37.5, 100, 50); // right
    expectVertex(cells[3], 3, 100, 100, 50, 100); // bottom
}

TEST(PerspectiveSplit, LevelsGiveTheCellCount)
{
    const TTexQuad q = quadWith({{10, 20}, {110, 20}, {110, 220}, {10, 220}},
                                {{0, 0}, {100, 0}, {100, 200}, {0, 200}});
    struct Case {
        int levels;
        size_t cells;
    };
    for (const Case& c : {Case{0, 1}, Case{-2, 1}, Case{3, 64}, Case{6, 4096}, Case{40, 65536}}) {
        TPerspectiveSplit split;
        split.levels = c.levels;
        std::vector<TTexQuad> cells;
        ASSERT_TRUE(split.split(q, cells)) << c.levels;
        EXPECT_EQ(cells.size(), c.cells) << c.levels;
    }
    // No halving: the input vertices in their order.
    TPerspectiveSplit none;
    std::vector<TTexQuad> cells;
    ASSERT_TRUE(none.split(q, cells));
    for (int i = 0; i < 4; ++i)
        expectVertex(cells[0], i, q.vertices[i].x, q.vertices[i].y, q.vertices[i].u,
                     q.vertices[i].v);
}

TEST(PerspectiveSplit, GridPointsFollowTheProjectiveMap)
{
    // No line of this quad comes near vertical, so no snap applies.
    const TTexQuad q = warp_test::sourceQuad({{10, 5}, {120, 20}, {100, 90}, {0, 70}}, 64, 48);
    const warp_test::THomography H(q);
    TPerspectiveSplit split;
    split.levels = 4;
    std::vector<TTexQuad> cells;
    ASSERT_TRUE(split.split(q, cells));
    const int n = 16;
    ASSERT_EQ(cells.size(), size_t(n * n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const TTexVertex& v = cells[size_t(i * n + j)].vertices[0]; // grid point (i, j)
            double x = 0, y = 0;
            H.map(double(j) / n, double(i) / n, x, y);
            EXPECT_NEAR(v.x, x, 1e-9) << i << "," << j;
            EXPECT_NEAR(v.y, y, 1e-9) << i << "," << j;
            EXPECT_DOUBLE_EQ(v.u, 64.0 * j / n);
            EXPECT_DOUBLE_EQ(v.v, 48.0 * i / n);
        }
}

TEST(PerspectiveSplit, RefusesQuadsThatAreNotConvex)
{
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        double xy[4][2];
        bool ok;
    };
    const Case cases[] = {
        {{{10, 220}, {110, 220}, {110, 20}, {10, 20}}, true}, // the other turning direction
        {{{0, 0}, {100, 0}, {50, 20}, {0, 100}}, false},      // concave
        {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}, false},    // crossing edges
        {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, false},            // on one line
    };
    for (const Case& c : cases) {
        TPerspectiveSplit split;
        split.levels = 2;
        std::vector<TTexQuad> cells(1); // refusals append nothing
        EXPECT_EQ(split.split(quadWith(c.xy, uv), cells), c.ok);
        EXPECT_EQ(cells.size(), c.ok ? 17u : 1u);
    }
}

TEST(PerspectiveSplit, NearVerticalLinesSnap)
{
    const double uv[4][2] = {{0, 0}, {100, 0}, {100, 1000}, {0, 1000}};
    // The left edge is 0.0286 degree from vertical and snaps to x = 0
    // through its lower end; its midpoint lies at the diagonals' height.
    TPerspectiveSplit split;
    split.levels = 1;
    std::vector<TTexQuad> cells;
    ASSERT_TRUE(split.split(quadWith({{0.5, 0}, {100, 0}, {100, 1000}, {0, 1000}}, uv), cells));
    EXPECT_EQ(cells[0].vertices[3].x, 0.0);
    EXPECT_EQ(cells[0].vertices[3].y, cells[0].vertices[2].y);

    // Both diagonals of a thin tall quad snap to vertical and never cross.
    cells.clear();
    EXPECT_FALSE(split.split(quadWith({{0, 0}, {1, 0}, {1, 2000}, {0, 2000}}, uv), cells));
    EXPECT_TRUE(cells.empty());
    // At half the height they are 0.0573 degree off and the split works.
    EXPECT_TRUE(split.split(quadWith({{0, 0}, {1, 0}, {1, 1000}, {0, 1000}}, uv), cells));

    TSegment a(0.5, 0, 0, 1000), b(0, 0, 1000, 0.5), c(3, 3, 3, 3);
    TPerspectiveSplit::snapVertical(a, b);
    EXPECT_EQ(a.x1, 0.0);
    EXPECT_EQ(b.x1, 0.0); // near horizontal: unchanged
    EXPECT_EQ(b.y2, 0.5);
    TPerspectiveSplit::snapVertical(c, c);
    EXPECT_EQ(c.x1, 3.0);
}

TEST(PerspectiveSplit, ParallelogramCellsSplitAtMidpoints)
{
    TPointD centre, top, bottom, left, right;
    ASSERT_TRUE(TPerspectiveSplit::splitCell({0, 0}, {10, 2}, {4, 8}, {14, 10}, centre, top,
                                             bottom, left, right));
    EXPECT_NEAR(centre.x, 7, 1e-12);
    EXPECT_NEAR(centre.y, 5, 1e-12);
    EXPECT_NEAR(top.x, 5, 1e-12);
    EXPECT_NEAR(top.y, 1, 1e-12);
    EXPECT_NEAR(bottom.x, 9, 1e-12);
    EXPECT_NEAR(bottom.y, 9, 1e-12);
    EXPECT_NEAR(left.x, 2, 1e-12);
    EXPECT_NEAR(left.y, 4, 1e-12);
    EXPECT_NEAR(right.x, 12, 1e-12);
    EXPECT_NEAR(right.y, 6, 1e-12);
}

TEST(PerspectiveSplit, WarpedImageMatchesTheInverseProjectiveMap)
{
    // The commit's route: 6 levels, every cell drawn with bilinear sampling.
    // Every pixel well inside the quad must equal the source sampled at the
    // position the exact inverse projective map gives, within one level.
    const CImageTile32 src = warp_test::rampImage(64, 48);
    const TTexQuad q = warp_test::sourceQuad({{12, 10}, {150, 30}, {135, 120}, {4, 95}}, 64, 48);
    TPerspectiveSplit split;
    split.levels = 6;
    std::vector<TTexQuad> cells;
    ASSERT_TRUE(split.split(q, cells));
    CImageTile32 dst(160, 128);
    TTexMapParam p;
    p.sampling = 1;
    for (const TTexQuad& cell : cells)
        ASSERT_EQ(mapTextureTile32ToTile32(&p, dst, src, nullptr, &cell), 1);

    const warp_test::THomography H(q);
    const warp_test::TComparison r = warp_test::compareWithReference(
        dst, src, [&](double x, double y, double& s, double& t) { H.unmap(x, y, s, t); });
    EXPECT_GT(r.compared, 5000);
    EXPECT_EQ(r.missing, 0);
    EXPECT_EQ(r.stray, 0);
    EXPECT_LE(r.worst, 1);
}

} // namespace
} // namespace vemo
