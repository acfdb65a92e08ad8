// The canvas cursor as held keys and the selection combine mode change it.
#include "_manga/tool_state.h"
#include "canvas/vector_edit_tool.h"
#include "ui/canvas/canvas_cursors.h"

#include <gtest/gtest.h>

namespace {

using T = vemo::CToolState;

TEST(CanvasCursors, HeldKeysAndTheCombineModeChooseTheCursor)
{
    struct TCase {
        const char* name;
        void (T::*tool)();
        int heldKeyMode;
        bool navigating;
        int combine;
        bool drawn;
        TCanvasCursor cursor;
        Qt::CursorShape shape;
    };
    const TCase cases[] = {
        {"brush", &T::setBrush, 0, false, 0, true, kCursorBrush, Qt::ArrowCursor},
        {"Space: open hand", &T::setBrush, 1, false, 0, false, kCursorCross, Qt::OpenHandCursor},
        {"Space dragging: closed hand", &T::setBucket, 1, true, 0, false, kCursorCross,
         Qt::ClosedHandCursor},
        {"rotation keys", &T::setFillShape0, 2, false, 0, true, kCursorRot, Qt::ArrowCursor},
        {"Alt picks", &T::setSelectShape0, 3, false, 0, true, kCursorSpoit, Qt::ArrowCursor},
        {"Alt sets the pattern origin", &T::setBrushSub3, 3, false, 0, true, kCursorBrush,
         Qt::ArrowCursor},
        {"zoom in keys", &T::setBrush, 6, false, 0, true, kCursorZoomIn, Qt::ArrowCursor},
        {"zoom out keys", &T::setBrush, 7, false, 0, true, kCursorZoomOut, Qt::ArrowCursor},
        {"A picks a layer", &T::setMoveLayer, 12, false, 0, true, kCursorLayer, Qt::ArrowCursor},
        {"rectangle adds", &T::setSelectShape0, 0, false, 1, true, kCursorSelectPlus,
         Qt::ArrowCursor},
        {"ellipse subtracts", &T::setSelectShape1, 0, false, 2, true, kCursorSellipseMinus,
         Qt::ArrowCursor},
        {"polygon intersects", &T::setSelectShape2, 0, false, 3, true, kCursorSpolygonAnd,
         Qt::ArrowCursor},
        {"lasso adds", &T::setLasso, 0, false, 1, true, kCursorSropePlus, Qt::ArrowCursor},
        {"wand subtracts", &T::setWand, 0, false, 2, true, kCursorWandMinus, Qt::ArrowCursor},
        {"the selection pen does not combine", &T::setSelectPen, 0, false, 1, true, kCursorBrush,
         Qt::ArrowCursor},
        {"a fill does not combine", &T::setFillShape0, 0, false, 1, true, kCursorCross,
         Qt::ArrowCursor},
        {"Alt with the pattern brush: its origin", &T::setBrushSub3, 5, false, 0, true,
         kCursorCross, Qt::ArrowCursor},
        {"Shift: a straight brush line", &T::setBrush, 8, false, 0, true, kCursorBrushStr,
         Qt::ArrowCursor},
        {"Shift means nothing to the bucket", &T::setBucket, 8, false, 0, true, kCursorBucket,
         Qt::ArrowCursor},
        {"Alt+Ctrl sizes the brush", &T::setBrush, 10, false, 0, false, kCursorCross,
         Qt::SizeHorCursor},
    };
    for (const TCase& c : cases) {
        T tools;
        (tools.*c.tool)();
        TCanvasCursorState state;
        state.heldKeyMode = c.heldKeyMode;
        state.navigating = c.navigating;
        state.combineMode = c.combine;
        const TCanvasCursorChoice choice = canvasCursorFor(tools, state);
        EXPECT_EQ(choice.drawn, c.drawn) << c.name;
        if (c.drawn)
            EXPECT_EQ(choice.cursor, c.cursor) << c.name;
        else
            EXPECT_EQ(choice.shape, c.shape) << c.name;
    }
}

// The path tools show what a press would do over the objects.
TEST(CanvasCursors, PathToolsFollowTheObjectUnderThePointer)
{
    struct TCase {
        int code;
        int point;
        bool drawn;
        TCanvasCursor cursor;
        Qt::CursorShape shape;
    };
    const TCase cases[] = {
        {vemo::kObjectCursorRefused, 0, false, kCursorCross, Qt::ForbiddenCursor},
        {vemo::kObjectCursorMove, 0, true, kCursorMove, Qt::ArrowCursor},
        {vemo::kObjectCursorSizeHor, 3, false, kCursorCross, Qt::SizeHorCursor},
        {vemo::kObjectCursorSizeVer, 1, false, kCursorCross, Qt::SizeVerCursor},
        {vemo::kObjectCursorPoint, 0, false, kCursorCross, Qt::SizeFDiagCursor},
        {vemo::kObjectCursorPoint, 4, false, kCursorCross, Qt::SizeFDiagCursor},
        {vemo::kObjectCursorPoint, 6, false, kCursorCross, Qt::SizeBDiagCursor},
        {vemo::kObjectCursorPoint, 7, false, kCursorCross, Qt::SizeHorCursor},
        {vemo::kObjectCursorAddAnchor, 0, false, kCursorCross, Qt::ArrowCursor},
        {vemo::kObjectCursorPath, 0, false, kCursorCross, Qt::ArrowCursor},
        {vemo::kObjectCursorSizeAll, 0, false, kCursorCross, Qt::SizeAllCursor},
    };
    for (const TCase& c : cases) {
        T tools;
        tools.setPath();
        TCanvasCursorState state;
        state.objectCursor = c.code;
        state.objectPoint = c.point;
        const TCanvasCursorChoice choice = canvasCursorFor(tools, state);
        EXPECT_EQ(choice.drawn, c.drawn) << c.code << " " << c.point;
        if (c.drawn)
            EXPECT_EQ(choice.cursor, c.cursor) << c.code;
        else
            EXPECT_EQ(choice.shape, c.shape) << c.code << " " << c.point;
    }
}

// A brush that would paint nothing under the pointer shows the forbidden
// cursor, one that places its shape by clicks the straight brush; the keys
// that stand for another tool still win.
TEST(CanvasCursors, TheBrushShowsWhereItIsRefusedOrPlacesItsShape)
{
    const struct {
        bool refused;
        bool places;
        int heldKeyMode;
        bool drawn;
        TCanvasCursor cursor;
        Qt::CursorShape shape;
    } cases[] = {
        {false, false, 0, true, kCursorBrush, Qt::ArrowCursor},
        {true, false, 0, false, kCursorCross, Qt::ForbiddenCursor},
        {true, true, 0, false, kCursorCross, Qt::ForbiddenCursor},
        {false, true, 0, true, kCursorBrushStr, Qt::ArrowCursor},
        {true, false, 1, false, kCursorCross, Qt::OpenHandCursor},
        {true, false, 12, true, kCursorLayer, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        T tools;
        tools.setBrush();
        TCanvasCursorState state;
        state.brushRefused = c.refused;
        state.brushPlaces = c.places;
        state.heldKeyMode = c.heldKeyMode;
        const TCanvasCursorChoice choice = canvasCursorFor(tools, state);
        EXPECT_EQ(choice.drawn, c.drawn) << c.refused << c.places << c.heldKeyMode;
        if (c.drawn)
            EXPECT_EQ(choice.cursor, c.cursor) << c.refused << c.places << c.heldKeyMode;
        else
            EXPECT_EQ(choice.shape, c.shape) << c.refused << c.places << c.heldKeyMode;
    }
    // Refusal is the brush's: the path tools keep their own cursor.
    T path;
    path.setPath();
    TCanvasCursorState state;
    state.brushRefused = true;
    EXPECT_NE(canvasCursorFor(path, state).shape, Qt::ForbiddenCursor);
}

} // namespace
