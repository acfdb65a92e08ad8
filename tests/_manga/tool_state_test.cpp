/*
 * Checks which tool a CToolState reports after its setters run and how the grouped questions about
 * it are answered. The state holds one current group plus a separate sub-tool for each group, so a
 * predicate has to look at both. Some answers also depend on the brush shape mode in CPaintState,
 * which is passed in by the caller and not stored with the tool.
 */
#include "_manga/tool_state.h"

#include "brush/paint_state.h"

#include <gtest/gtest.h>

using namespace vemo;

TEST(ToolState, StartsWithTheBrush)
{
    CToolState t;
    EXPECT_TRUE(t.isBrushGroup());
    EXPECT_TRUE(t.isBrush());
    EXPECT_FALSE(t.isEraser());
    EXPECT_FALSE(t.isFillShape0()); // fillSub is 0, but the group is not fill
    EXPECT_FALSE(t.isHand());
    EXPECT_TRUE(t.isBrushLikeTool());
    EXPECT_TRUE(t.isBrushOrSelectPen());
    EXPECT_TRUE(t.isBrushGroupOrSelectPen());
    EXPECT_EQ(t.modifierOverride, 0);
}

TEST(ToolState, EachGroupKeepsItsSubTool)
{
    CToolState t;
    t.setFillShape1();
    // Switching to the path group leaves fillSub alone, so setting the group back by hand brings
    // the ellipse tool back.
    t.setPath();
    EXPECT_TRUE(t.isPathGroup());
    EXPECT_TRUE(t.isPathSub0());
    EXPECT_EQ(t.fillSub, CToolState::kFillEllipseTool);
    t.group = CToolState::kFillGroup;
    EXPECT_TRUE(t.isFillShape1());
    t.setSelectPen();
    // Choosing the tool that is already current must change neither the group nor the sub-tool.
    const CToolState before = t;
    t.setSelectPen();
    EXPECT_EQ(t.group, before.group);
    EXPECT_EQ(t.selectSub, before.selectSub);
}

TEST(ToolState, CompositePredicates)
{
    CToolState t;
    CPaintState paint;
    t.setDot();
    EXPECT_FALSE(t.isBrushLikeTool());
    EXPECT_TRUE(t.allowsAltSpoit());
    t.setLiquify();
    EXPECT_TRUE(t.isBrushLikeTool());
    t.setEraser();
    EXPECT_FALSE(t.isBrushOrSelectPen());
    t.setBrushSub3();
    EXPECT_FALSE(t.allowsAltSpoit());

    t.setFillShape0();
    EXPECT_FALSE(t.shapeFillMode(paint));
    EXPECT_TRUE(t.hasShape1());
    EXPECT_TRUE(t.hasShape2());
    EXPECT_TRUE(t.isRectOrEllipseTool());
    EXPECT_TRUE(t.isFillShapeOrSub56());
    t.setFillShape2();
    EXPECT_TRUE(t.shapeFillMode(paint));
    EXPECT_FALSE(t.hasShape1());
    t.setBucket();
    EXPECT_FALSE(t.isFillShapeOrSub56());
    t.setFillLasso();
    EXPECT_TRUE(t.isFreehandTool());

    t.setBrush();
    EXPECT_FALSE(t.shapeFillMode(paint));
    // For the brush, the paint state decides: a polygon fills, while a line is dragged out and a
    // curve has its own mode.
    paint.brushShapeMode = CPaintState::kShapePolygon;
    EXPECT_TRUE(t.shapeFillMode(paint));
    paint.brushShapeMode = CPaintState::kShapeLine;
    EXPECT_TRUE(t.isLineDragTool(paint));
    paint.brushShapeMode = CPaintState::kShapeCurve;
    EXPECT_TRUE(t.isBrushCurveMode(paint));
    // The shape mode in paint is still the curve here, so this line drag answer comes from the
    // view tool itself.
    t.setViewSub5();
    EXPECT_TRUE(t.isLineDragTool(paint));
    EXPECT_FALSE(t.hasShape1());

    t.setMoveLayer();
    // The argument matters for the move tool only: with the hand, guides stay hidden even when it
    // is true.
    EXPECT_FALSE(t.guidesVisible(false));
    EXPECT_TRUE(t.guidesVisible(true));
    EXPECT_TRUE(t.isLayerEditingTool());
    t.setHand();
    EXPECT_FALSE(t.isLayerEditingTool());
    EXPECT_FALSE(t.guidesVisible(true));
}
