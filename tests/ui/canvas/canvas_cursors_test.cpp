// The cursor the canvas window shows for each cursor code of the controller.
#include "ui/canvas/canvas_cursors.h"
#include "support/offscreen_application.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(CanvasCursors, EachCodeShowsItsCursor)
{
    // Drawn cursors by code; every code not listed here or below is the arrow.
    const std::map<int, TCanvasCursor> drawn = {
        {3, kCursorEraser},        {4, kCursorMove},          {5, kCursorRot},
        {7, kCursorDiv},           {8, kCursorBucket},        {9, kCursorSpoit},
        {11, kCursorGrad},         {12, kCursorCross},        {13, kCursorBrush},
        {14, kCursorBrushStr},     {15, kCursorBrushStr},     {16, kCursorBrushDis},
        {19, kCursorZoomIn},       {20, kCursorZoomOut},      {21, kCursorSelect},
        {22, kCursorSelectMove},   {23, kCursorSelectPlus},   {24, kCursorSelectMinus},
        {25, kCursorSelectAnd},    {26, kCursorWand},         {27, kCursorWandPlus},
        {28, kCursorWandMinus},    {29, kCursorWandAnd},      {30, kCursorSrope},
        {31, kCursorSropePlus},    {32, kCursorSropeMinus},   {33, kCursorSropeAnd},
        {34, kCursorSpolygon},     {35, kCursorSpolygonPlus}, {36, kCursorSpolygonMinus},
        {37, kCursorSpolygonAnd},  {38, kCursorSellipse},     {39, kCursorSellipsePlus},
        {40, kCursorSellipseMinus}, {41, kCursorSellipseAnd}, {45, kCursorMove},
        {46, kCursorMoveSelect},   {58, kCursorLayer},
    };
    // The entries for 17, 18 and 55 hold for the arguments used in the loop, not navigating and
    // point 0. The next test varies those arguments.
    const std::map<int, Qt::CursorShape> shapes = {
        {1, Qt::ForbiddenCursor}, {6, Qt::IBeamCursor},    {17, Qt::OpenHandCursor},
        {18, Qt::OpenHandCursor}, {49, Qt::SizeAllCursor}, {53, Qt::SizeHorCursor},
        {54, Qt::SizeVerCursor},  {55, Qt::SizeFDiagCursor},
    };
    // The range begins below zero and ends past 58, the highest code listed, so gaps such as -1,
    // 0, 2, 10 and 60 check the arrow fallback.
    for (int code = -1; code <= 60; ++code) {
        const TCanvasCursorChoice c = canvasCursorForCode(code, false, 0);
        const auto d = drawn.find(code);
        if (d != drawn.end()) {
            // The drawn flag says which field counts: the cursor is compared only when it is true,
            // the shape only when it is false.
            EXPECT_TRUE(c.drawn) << code;
            EXPECT_EQ(c.cursor, d->second) << code;
            continue;
        }
        EXPECT_FALSE(c.drawn) << code;
        const auto s = shapes.find(code);
        EXPECT_EQ(c.shape, s != shapes.end() ? s->second : Qt::ArrowCursor) << code;
    }
}

TEST(CanvasCursors, TheHandClosesWhileNavigatingAndPointHandlesFollowTheirDirection)
{
    // The same two codes gave the open hand in the sweep above, where the navigating argument was
    // false.
    EXPECT_EQ(canvasCursorForCode(17, true, 0).shape, Qt::ClosedHandCursor);
    EXPECT_EQ(canvasCursorForCode(18, true, 0).shape, Qt::ClosedHandCursor);
    // Indexed by handle point. The shapes repeat after four because opposite handles share an
    // axis: points 0 and 4 both give SizeFDiagCursor, 1 and 5 both SizeVerCursor.
    const Qt::CursorShape byPoint[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                       Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                       Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    for (int point = 0; point < 8; ++point)
        EXPECT_EQ(canvasCursorForCode(55, false, point).shape, byPoint[point]) << point;
}

// Moving selected pixels and moving the selection have pictures of their
// own, apart from the plain move.
TEST(CanvasCursors, TheSelectionMovesHaveTheirOwnPictures)
{
    // A QPixmap needs a running GUI application, so this must come before the first cursor is
    // made.
    vemo::test::offscreenApplication();
    // Converted to QImage because its comparison looks at the pixels, which QPixmap does not
    // offer. The other arguments stay the same for each picture, so a difference can come only
    // from the cursor asked for.
    const QImage move = makeCanvasCursor(kCursorMove, true, 1).pixmap().toImage();
    const QImage pixels = makeCanvasCursor(kCursorMoveSelect, true, 1).pixmap().toImage();
    const QImage selection = makeCanvasCursor(kCursorSelectMove, true, 1).pixmap().toImage();
    EXPECT_NE(pixels, move);
    EXPECT_NE(selection, move);
    // Needed as well as the two checks above: both pictures could differ from the plain move and
    // still be equal to each other.
    EXPECT_NE(pixels, selection);
    // The brush that would paint nothing has to look different from the working one.
    EXPECT_NE(makeCanvasCursor(kCursorBrushDis, true, 1).pixmap().toImage(),
              makeCanvasCursor(kCursorBrush, true, 1).pixmap().toImage());
}

} // namespace
