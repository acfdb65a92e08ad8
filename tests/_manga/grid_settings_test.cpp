// The grid record keeps its sizes in range, and grid snapping puts points
// on the lines of the grid's unit.
#include "_manga/grid_settings.h"
#include "_manga/snap_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vemo;

TEST(GridSettings, SettersKeepTheirRangesAndChooseTheUnit)
{
    TGridSettings g;
    EXPECT_TRUE(g.isCmUnit());
    EXPECT_TRUE(g.isVisible());
    g.setPixelSize(3, 2000);
    EXPECT_TRUE(g.isPixelUnit());
    EXPECT_EQ(g.pixelWidth(), 5);
    EXPECT_EQ(g.pixelHeight(), 1000);
    g.setDivisions(0, 150);
    EXPECT_TRUE(g.isDivisionUnit());
    EXPECT_EQ(g.divisionsX(), 1);
    EXPECT_EQ(g.divisionsY(), 100);
    g.setSubdivisions(0);
    EXPECT_EQ(g.subdivisions(), 1);
    g.setSubdivisions(11);
    EXPECT_EQ(g.subdivisions(), 10);
    g.setMmSize(0.5, 5000);
    EXPECT_TRUE(g.isMmUnit());
    EXPECT_EQ(g.mmWidth(), 1.0);
    EXPECT_EQ(g.mmHeight(), 1000.0);
    // A damaged settings value cannot leave a NaN cell behind.
    g.setCmWidth(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(g.cmWidth(), 0.1);
    // The single setters leave the unit alone.
    g.setPixelWidth(50);
    EXPECT_TRUE(g.isMmUnit());
}

TEST(GridSettings, OnlyAOneCentimetreGridBecomesTooDense)
{
    TGridSettings g;
    // 1 cm at 600 dpi is 236.2 pixels.
    EXPECT_TRUE(g.isTooDense(1.0, 600));
    EXPECT_FALSE(g.isTooDense(0.4, 600));
    g.setCmSize(2, 2);
    EXPECT_FALSE(g.isTooDense(100.0, 600));
    g.setCmSize(1, 1.5);
    EXPECT_FALSE(g.isTooDense(100.0, 600));
}

TEST(GridSnap, StepRoundsToTheNearestMultiple)
{
    const struct {
        double v, step, want;
    } cases[] = {
        {17.6, 10, 20}, {15, 10, 10}, {14.4, 10, 10}, {-17.6, 10, -20}, {0.4, 10, 0},
        // A zero step cannot divide: the value goes to the nearest pixel.
        {7.6, 0, 8},
        // Far off the canvas the thousandths do not wrap round.
        {3.0e7, 10, 3.0e7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(snapToStep(c.v, c.step), c.want) << c.v << " step " << c.step;
}

TEST(GridSnap, PointsLandOnTheGridOfTheUnit)
{
    CSnapState snap;
    snap.setGridSnapMode(1);
    TGridSettings g;
    g.setPixelSize(100, 100);
    g.setSubdivisions(4);
    double x = 0, y = 0;
    snap.snapToGridPoint(g, 1.0, 1000, 1000, 600, 37.4, 62.6, x, y);
    EXPECT_EQ(x, 25);
    EXPECT_EQ(y, 75);
    g.setVisible(false);
    snap.snapToGridPoint(g, 1.0, 1000, 1000, 600, 37.4, 62.6, x, y);
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, 63);

    // A 1 cm grid at 600 dpi: millimetre steps (23.6 px) while too dense,
    // centimetre steps (236.2 px) below.
    g.setVisible(true);
    g.setCmSize(1, 1);
    snap.snapToGridPoint(g, 1.0, 4000, 4000, 600, 50, 50, x, y);
    EXPECT_EQ(x, 47);
    snap.snapToGridPoint(g, 0.25, 4000, 4000, 600, 200, 200, x, y);
    EXPECT_EQ(x, 236);

    // Divisions split the document itself.
    g.setDivisions(4, 2);
    snap.snapToGridPoint(g, 1.0, 400, 300, 600, 130, 100, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 150);
}
