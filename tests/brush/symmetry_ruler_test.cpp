/*
 * Checks where CSymmetryRuler puts the copies of a brush point. The mode decides how many copies
 * copyCount reports, and mapPoint moves a point to copy i within a w by h area. Settings carry
 * over within a test, since its blocks share one ruler.
 */
#include "brush/symmetry_ruler.h"

#include <gtest/gtest.h>

using namespace vemo;

namespace {

TPointD mapped(const CSymmetryRuler& r, double x, double y, int i, int w, int h, TPointD ref = {})
{
    r.mapPoint(x, y, i, w, h, ref);
    return {x, y};
}

} // namespace

TEST(SymmetryRuler, CopyCounts)
{
    CSymmetryRuler r;
    EXPECT_EQ(r.copyCount(), 1);
    r.setMode(CSymmetryRuler::kMirror);
    EXPECT_EQ(r.copyCount(), 2);
    r.setMode(CSymmetryRuler::kRotational);
    r.sectorCount = 2;
    r.kaleidoscope = true;
    EXPECT_EQ(r.copyCount(), 4);
    r.setMode(CSymmetryRuler::kGrid);
    // Both counts are clamped to 1..16. The grid then adds one cell beyond each side, so the
    // copies number (1 + 2) * (16 + 2) = 54.
    r.setGridCounts(0, 40);
    EXPECT_EQ(r.gridColumnCount(), 1);
    EXPECT_EQ(r.gridRowCount(), 16);
    EXPECT_EQ(r.copyCount(), 54);
}

TEST(SymmetryRuler, MirrorAndRotation)
{
    CSymmetryRuler r;
    r.setMode(CSymmetryRuler::kMirror);
    TPointD p = mapped(r, 10, 20, 1, 100, 100);
    EXPECT_EQ(p.x, 90);
    EXPECT_EQ(p.y, 20);
    p = mapped(r, 10, 20, 0, 100, 100);
    EXPECT_EQ(p.x, 10);

    r.setMode(CSymmetryRuler::kRotational);
    r.sectorCount = 4;
    const double expected[4][2] = {{150, 100}, {100, 150}, {50, 100}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
        p = mapped(r, 150, 100, i, 200, 200);
        EXPECT_NEAR(p.x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(p.y, expected[i][1], 1e-9) << i;
    }
    r.kaleidoscope = true;
    for (int i = 0; i < r.copyCount(); ++i) {
        p = mapped(r, 100, 100, i, 200, 200);
        EXPECT_NEAR(p.x, 100, 1e-9);
        EXPECT_NEAR(p.y, 100, 1e-9);
    }
    // Copy 0 is the point itself, so it must come back exact, without rounding from a rotation.
    p = mapped(r, 130, 70, 0, 200, 200);
    EXPECT_EQ(p.x, 130);
    EXPECT_EQ(p.y, 70);
}

TEST(SymmetryRuler, GridCopiesAndStagger)
{
    CSymmetryRuler r;
    r.setMode(CSymmetryRuler::kGrid);
    r.setGridCounts(2, 2);
    const TPointD ref(10, 10);
    // Cells are 100 wide and indices run row by row over columns -1..2: copy 0 is column -1, row
    // -1 (10 - 100 = -90), and copy 5 is the point's own cell.
    TPointD p = mapped(r, 10, 10, 0, 200, 200, ref);
    EXPECT_EQ(p.x, -90);
    EXPECT_EQ(p.y, -90);
    p = mapped(r, 10, 10, 5, 200, 200, ref);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 10);
    r.setGridFlag(true);
    // Columns -1 and 1 move up by half a cell; 0 and 2 do not.
    EXPECT_EQ(mapped(r, 10, 10, 4, 200, 200, ref).y, -40);
    EXPECT_EQ(mapped(r, 10, 10, 5, 200, 200, ref).y, 10);
    EXPECT_EQ(mapped(r, 10, 10, 6, 200, 200, ref).y, -40);
    EXPECT_EQ(mapped(r, 10, 10, 7, 200, 200, ref).y, 10);
}
