#include "transform/mesh_split.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vemo {
namespace {

// A rows by cols lattice over a w by h texture, each point where its
// texture lies, moved by (ox, oy).
TMeshGrid lattice(int rows, int cols, double w, double h, double ox = 0, double oy = 0)
{
    auto g = TMeshGrid(size_t(rows), std::vector<TMeshPoint>(size_t(cols)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double u = c * (w / (cols - 1)), v = r * (h / (rows - 1));
            g[size_t(r)][size_t(c)] = {u + ox, v + oy, u, v};
        }
    return g;
}

TEST(MeshSplit, ALatticeGivesCellsOnTheirTexture)
{
    struct TCase {
        int rows, cols, divisions;
        size_t cells;
    };
    const TCase cases[] = {{2, 2, 1, 1}, {3, 4, 40, 9600}, {5, 5, 8, 1024}, {3, 3, 40, 6400}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " / " << c.divisions);
        std::vector<TTexQuad> cells;
        TMeshSplit{c.divisions}.split(lattice(c.rows, c.cols, 200, 100), cells);
        ASSERT_EQ(cells.size(), c.cells);
        for (const TTexQuad& q : cells) {
            ASSERT_EQ(q.size(), 4);
            for (int k = 0; k < 4; ++k) {
                ASSERT_NEAR(q.vertex(k)->x, q.vertex(k)->u, 1e-9);
                ASSERT_NEAR(q.vertex(k)->y, q.vertex(k)->v, 1e-9);
            }
            // Corner order: top left, top right, bottom right, bottom left.
            EXPECT_LT(q.vertex(0)->u, q.vertex(1)->u);
            EXPECT_LT(q.vertex(1)->v, q.vertex(2)->v);
            EXPECT_GT(q.vertex(2)->u, q.vertex(3)->u);
        }
    }
}

TEST(MeshSplit, TheSurfacePassesThroughEveryPointAndBendsSmoothly)
{
    TMeshGrid g = lattice(3, 3, 200, 100);
    g[1][1].x += 30;
    g[1][1].y -= 12;
    std::vector<TTexQuad> cells;
    const int s = 4;
    TMeshSplit{s}.split(g, cells);
    ASSERT_EQ(cells.size(), size_t(4 * s * s));
    // Grid cell (0, 0): its last cell ends on the moved point, the first
    // cell of grid cell (1, 1) starts there.
    const TTexVertex* end = cells[size_t(s * s - 1)].vertex(2);
    EXPECT_NEAR(end->x, 130, 1e-9);
    EXPECT_NEAR(end->y, 38, 1e-9);
    const TTexVertex* start = cells[size_t(3 * s * s)].vertex(0);
    EXPECT_NEAR(start->x, 130, 1e-9);
    EXPECT_NEAR(start->y, 38, 1e-9);
    // The middle of grid cell (0, 0) on the Catmull-Rom surface: along each
    // row the segment's midpoint (p1 + p2) / 2 + (p1 + p2 - p0 - p3) / 16,
    // then the same down the column. Control rows -1..2 and columns -1..2
    // around the grid cell, x only; the row above the grid continues the
    // first two rows, so the moved point bends it the other way.
    const auto mid = [](double p0, double p1, double p2, double p3) {
        return (p1 + p2) / 2 + (p1 + p2 - p0 - p3) / 16;
    };
    const double rowAbove = mid(-100, 0, 70, 200);
    const double rowLattice = mid(-100, 0, 100, 200);
    const double rowMoved = mid(-130, 0, 130, 200);
    const double x = mid(rowAbove, rowLattice, rowMoved, rowLattice);
    const TTexVertex* centre = cells[size_t((s / 2 - 1) * s + s / 2)].vertex(3);
    EXPECT_NEAR(centre->u, 50, 1e-9);
    EXPECT_NEAR(centre->v, 25, 1e-9);
    EXPECT_NEAR(centre->x, x, 1e-9);
    // Bilinear interpolation of the corners would put it at 57.5.
    EXPECT_GT(std::fabs(centre->x - 57.5), 1.0);
    // Texture coordinates never follow the points.
    std::vector<TTexQuad> flat;
    TMeshSplit{s}.split(lattice(3, 3, 200, 100), flat);
    for (size_t i = 0; i < flat.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(flat[i].vertex(k)->u, cells[i].vertex(k)->u);
            ASSERT_EQ(flat[i].vertex(k)->v, cells[i].vertex(k)->v);
        }
}

TEST(MeshSplit, DegenerateGridsGiveNoCells)
{
    std::vector<TTexQuad> cells(3);
    TMeshSplit{8}.split(lattice(1, 4, 10, 10), cells);
    EXPECT_TRUE(cells.empty());
    cells.resize(2);
    TMeshSplit{8}.split(TMeshGrid(3, std::vector<TMeshPoint>(1)), cells);
    EXPECT_TRUE(cells.empty());
    cells.resize(2);
    TMeshSplit{0}.split(lattice(3, 3, 10, 10), cells);
    EXPECT_TRUE(cells.empty());
    TMeshGrid ragged = lattice(3, 3, 10, 10);
    ragged[2].pop_back();
    TMeshSplit{2}.split(ragged, cells);
    EXPECT_TRUE(cells.empty());
}

} // namespace
} // namespace vemo
