// The curve box logic: where a press picks or inserts a point, how a drag
// moves, removes or clamps it, the master curve carried into the colour
// curves, and what the drawing functions put where.
#include "controls/curve_editor.h"

#include "image/image32.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vemo;

// In the 256 by 256 box a pressed pixel (px, py) is the curve point
// (px / 256, (255 - py) / 256).
TEST(CurveEditor, APressAwayFromTheCurveDoesNothing)
{
    CCurve curve;
    CCurveEditor editor;
    editor.press(curve, 128, 20);
    EXPECT_FALSE(editor.isDragging());
    EXPECT_EQ(curve.pointCount(), 2);
    editor.drag(curve, 128, 60);
    EXPECT_TRUE(curve.isIdentity());
}

TEST(CurveEditor, APressOnTheCurveInsertsAPointThatFollowsUntilDraggedOut)
{
    CCurve curve;
    CCurveEditor editor;
    editor.press(curve, 128, 127);
    ASSERT_TRUE(editor.isDragging());
    ASSERT_EQ(curve.pointCount(), 3);
    editor.drag(curve, 128, 63);
    EXPECT_DOUBLE_EQ(curve.controlPoints()[1].x, 0.5);
    EXPECT_DOUBLE_EQ(curve.controlPoints()[1].y, 0.75);
    editor.release();

    editor.press(curve, 128, 63); // on the point: picked, nothing inserted
    EXPECT_EQ(curve.pointCount(), 3);
    editor.drag(curve, 600, 63);  // out of the box: removed
    EXPECT_EQ(curve.pointCount(), 2);
    EXPECT_FALSE(editor.isDragging());
    editor.drag(curve, 128, 63);  // the drag does not come back
    EXPECT_EQ(curve.pointCount(), 2);
}

TEST(CurveEditor, EndPointsStayBetweenTheirNeighboursAndInsideTheBox)
{
    CCurve curve;
    curve.setPoints({{0, 0}, {0.5, 0.5}, {1, 1}});
    CCurveEditor editor;
    editor.press(curve, 0, 255);
    ASSERT_TRUE(editor.isDragging());
    editor.drag(curve, 200, 255);
    EXPECT_DOUBLE_EQ(curve.controlPoints()[0].x, 0.5 - 0.0001);
    editor.release();

    editor.press(curve, 255, 0);
    ASSERT_TRUE(editor.isDragging());
    editor.drag(curve, 255, 400);
    EXPECT_EQ(curve.pointCount(), 3);
    EXPECT_DOUBLE_EQ(curve.controlPoints()[2].y, 0.0);
}

TEST(CurveEditor, DraggingTheMasterCarriesItIntoTheColourCurves)
{
    CToneCurveEditor editor;
    editor.setChannel(1);
    editor.press(128, 127);
    editor.drag(128, 200);
    editor.release();
    EXPECT_FALSE(editor.curve(1).isIdentity());

    editor.setChannel(0);
    editor.press(64, 191);
    editor.drag(64, 100);
    editor.release();
    editor.copyMasterToChannels();
    for (int i = 1; i < CToneCurveEditor::kChannels; ++i)
        EXPECT_EQ(editor.curve(i).controlPoints().size(), editor.curve(0).controlPoints().size()) << i;
    EXPECT_DOUBLE_EQ(editor.curve(1).controlPoints()[1].x, editor.curve(0).controlPoints()[1].x);

    editor.reset();
    EXPECT_EQ(editor.channel(), 0);
    for (int i = 0; i < CToneCurveEditor::kChannels; ++i)
        EXPECT_TRUE(editor.curve(i).isIdentity()) << i;
}

TEST(CurveEditor, TheIdentityCurveIsDrawnOnTheDiagonalWithMarkedEnds)
{
    std::vector<double> table;
    CCurve().makeTable256(table);
    EXPECT_EQ(curveHeightAt(table, 128, 256, 256), 128);
    EXPECT_EQ(curveHeightAt(table, 0, 256, 256), 256);
    EXPECT_EQ(curveHeightAt(table, 1, 256, 256), 256);

    CImage32 image(256, 256);
    image.fill(0xFFFFFFFFu);
    drawCurve(image, CCurve(), 0xFF000000u, 255);
    EXPECT_EQ(image.getPixel(128, 128), 0xFF000000u);
    EXPECT_EQ(image.getPixel(128, 100), 0xFFFFFFFFu);
    drawCurvePoints(image, CCurve());
    EXPECT_EQ(image.getPixel(2, 254), 0xFF000000u);
    EXPECT_EQ(image.getPixel(0, 255), 0xFFFFFFFFu); // the end point's white centre
}

TEST(CurveEditor, OnlyTheCurrentCurveShowsItsPoints)
{
    CToneCurveEditor editor;
    editor.curve(1).setPoints({{0, 0}, {0.5, 0.9}, {1, 1}});
    editor.curve(2).setPoints({{0, 0}, {0.25, 0.75}, {1, 1}});
    editor.setChannel(2);
    CImage32 image(256, 256);
    editor.render(image);
    EXPECT_EQ(image.getPixel(64, 64), 0xFF000000u);   // green's point
    EXPECT_NE(image.getPixel(128, 26), 0xFF000000u);  // red's point is not drawn
    EXPECT_EQ(image.getPixel(10, 10), 0xFFFFFFFFu);   // the grid's white
}

} // namespace
