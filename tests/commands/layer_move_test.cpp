#include "commands/layer_move.h"

#include "_manga/canvas_settings.h"
#include "_manga/snap_state.h"
#include "edit_command_fixture.h"
#include "objects/vector_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace vemo::test {
namespace {

// The canvas place of the layer's content: its one pixel put at (10, 10).
std::pair<int, int> contentAt(const CMangaLayer& layer)
{
    const TRect r = layer.is8bpp() ? layer.grid8.contentBounds() : layer.grid32.contentBounds();
    return {r.x + layer.offsetX(), r.y + layer.offsetY()};
}

std::pair<int, int> at(int x, int y) { return {x, y}; }

// A drag of (dx, dy) as the move tool makes it: added step by step, the
// last delta saved, then the commit.
TUpdateFlags dragAndCommit(TCommandBench& b, double dx, double dy)
{
    moveSelectedBy(&b.controller, dx / 2, dy / 2, false);
    moveSelectedBy(&b.controller, dx / 2, dy / 2, false);
    b->currentLayer()->commitMoveDelta();
    return moveLayersCommand(&b.controller, true);
}

TEST(LayerMove, ADragOfOneLayerIsOneMoveRecord)
{
    struct TCase {
        const char* what;
        bool axisLock;
        double dx, dy;
        int x, y; // where the content lands
    };
    const TCase cases[] = {{"free", false, 7.4, -2.6, 17, 7},
                           {"one axis", true, 7.4, -2.0, 17, 10}};
    for (const TCase& c : cases) {
        TCommandBench b({{k32, kTopLevel, kCurrent | kContent}}, 200, 150);
        b->setAxisLock(c.axisLock);
        expectRecordedAndReversible(
            b, [&] { return dragAndCommit(b, c.dx, c.dy); }, {"Move Layer", kUndoLayerOffset},
            c.what);
        EXPECT_EQ(contentAt(b.doc.layer(0)), at(c.x, c.y)) << c.what;
        EXPECT_EQ(b.doc.layer(0).moveDeltaX(), 0.0) << "the pending offset stayed";
    }
}

TEST(LayerMove, NothingIsRecordedForALessThanHalfPixelDragOrAHiddenOrEmptyLayer)
{
    struct TCase {
        const char* what;
        unsigned flags;
        double dx, dy;
        TUpdateFlags result;
    };
    const TCase cases[] = {{"under half a pixel", kContent, 0.4, -0.4, update_flag::CHILD},
                           {"hidden", kContent | kHidden, 5.0, 3.0, 0},
                           {"empty", 0, 5.0, 3.0, update_flag::LAYER | update_flag::OBJECT
                                                      | update_flag::NAVI_R | update_flag::CHILD}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TCommandBench b({{k32, kTopLevel, kCurrent | c.flags}}, 200, 150);
        const TDocCopy before(*b);
        EXPECT_EQ(dragAndCommit(b, c.dx, c.dy), c.result);
        EXPECT_EQ(b.history.count(), 0);
        EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "");
        EXPECT_EQ(b.doc.layer(0).moveSavedX(), 0.0) << "the pending offset stayed";
    }
}

// Two selected layers of different depths and a folder's content move
// together under one record of the moved indices; the unselected layer
// stays.
TEST(LayerMove, SelectedLayersMoveTogetherUnderOneRecord)
{
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "two selected");
        std::vector<TLayerSpec> specs;
        if (folder)
            specs = {{kFolder, kTopLevel, kCurrent},
                     {k32, 0, kContent},
                     {k8, 0, kContent},
                     {k32, kTopLevel, kContent}};
        else
            specs = {{k32, kTopLevel, kSelected | kContent},
                     {k8, kTopLevel, kCurrent | kContent},
                     {k32, kTopLevel, kContent},
                     {k32, kTopLevel, kContent}};
        TCommandBench b(specs, 200, 150);
        expectRecordedAndReversible(
            b, [&] { return moveLayersBy(&b.controller, -4, 9); },
            {"Move Layers", kUndoLayersMove}, "");
        const int first = folder ? 1 : 0;
        EXPECT_EQ(contentAt(b.doc.layer(first)), at(6, 19));
        EXPECT_EQ(contentAt(b.doc.layer(first + 1)), at(6, 19));
        EXPECT_EQ(contentAt(b.doc.layer(3)), at(10, 10));
    }
}

// A vector object's placing point: a rectangle's corner, else its first
// point.
TPointD anchorOf(const CVectorObject& o)
{
    if (isRectLikeKind(o.kind()))
        return TPointD(o.rect.x, o.rect.y);
    return o.points.empty() ? TPointD() : o.points.front();
}

// A drag of a single vector layer moves its selected object under one
// "Move Vector" record; with grid snapping on, the object's placing point
// lands on the grid and undo still gives the document back exactly.
TEST(LayerMove, AVectorLayersSelectedObjectMovesAndSnaps)
{
    for (bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "whole pixels");
        TCommandBench b({{kVector, kTopLevel, kCurrent | kContent}}, 300, 200);
        CMangaLayer& layer = b.doc.layer(0);
        layer.vectorObjects().select({0});
        CVectorObject& object = *layer.vectorObjects().objects().at(0);
        object.setRect(41, 33, 50, 20);
        layer.refreshVectorImage();
        const TPointD start = anchorOf(object);
        if (grid) {
            ASSERT_NE(b->canvasSettings(), nullptr);
            ASSERT_NE(b->snapState(), nullptr);
            b->canvasSettings()->grid.setPixelSize(25, 25);
            b->canvasSettings()->grid.setSubdivisions(1);
            b->canvasSettings()->grid.setVisible(true);
            b->snapState()->setGridSnapMode(1);
        }
        expectRecordedAndReversible(
            b, [&] { return dragAndCommit(b, 31.4, 17.2); }, {"Move Vector", kUndoVectorShift},
            "drag");
        const TPointD end = anchorOf(object);
        if (grid) {
            EXPECT_EQ(std::fmod(end.x, 25.0), 0.0) << end.x;
            EXPECT_EQ(std::fmod(end.y, 25.0), 0.0) << end.y;
            EXPECT_LE(std::fabs(end.x - (start.x + 31)), 12.5);
            EXPECT_LE(std::fabs(end.y - (start.y + 17)), 12.5);
        } else {
            EXPECT_EQ(end.x, start.x + 31);
            EXPECT_EQ(end.y, start.y + 17);
        }
    }
    // A hidden object does not move, and nothing is recorded.
    TCommandBench none({{kVector, kTopLevel, kCurrent | kContent}}, 300, 200);
    none.doc.layer(0).vectorObjects().objects().at(0)->props.visible = false;
    none.doc.layer(0).refreshVectorImage();
    const TDocCopy before(*none);
    EXPECT_EQ(dragAndCommit(none, 9, 9), 0u);
    EXPECT_EQ(none.history.count(), 0);
    EXPECT_EQ(compareDocuments(TDocCopy(*none).doc, before.doc), "");
    // Nor does a comic page, the one kind no transform takes.
    TCommandBench page({{kVector, kTopLevel, kCurrent | kContent}}, 300, 200);
    page.doc.layer(0).vectorObjects().select({0});
    page.doc.layer(0).vectorObjects().objects().at(0)->props.kind = kVectorComic;
    page.doc.layer(0).refreshVectorImage();
    const TDocCopy pageBefore(*page);
    EXPECT_EQ(dragAndCommit(page, 9, 9), 0u);
    EXPECT_EQ(page.history.count(), 0);
    EXPECT_EQ(compareDocuments(TDocCopy(*page).doc, pageBefore.doc), "");
}

// A vector layer moving with others takes all its objects along in the
// one "Move Layers" record.
TEST(LayerMove, AVectorLayerAmongSeveralMovesAllItsObjects)
{
    TCommandBench b({{kVector, kTopLevel, kSelected | kContent},
                     {k32, kTopLevel, kCurrent | kContent}},
                    200, 150);
    b.doc.layer(0).vectorObjects().objects().at(0)->setRect(41, 33, 50, 20);
    b.doc.layer(0).refreshVectorImage();
    const TPointD start = anchorOf(*b.doc.layer(0).vectorObjects().objects().at(0));
    expectRecordedAndReversible(
        b, [&] { return moveLayersBy(&b.controller, -4, 9); }, {"Move Layers", kUndoLayersMove},
        "vector and raster");
    const TPointD end = anchorOf(*b.doc.layer(0).vectorObjects().objects().at(0));
    EXPECT_EQ(end.x, start.x - 4);
    EXPECT_EQ(end.y, start.y + 9);
    EXPECT_EQ(contentAt(b.doc.layer(1)), at(6, 19));
}

// Arrow nudges without a selection wait as a pending offset and become one
// edit when committed.
TEST(LayerMove, ArrowNudgesWaitUntilTheCommit)
{
    TCommandBench b({{k32, kTopLevel, kCurrent | kContent}}, 200, 150);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(moveByArrow(&b.controller, 1, 0));
    ASSERT_TRUE(moveByArrow(&b.controller, 0, -2));
    EXPECT_EQ(b.history.count(), 0);
    EXPECT_EQ(contentAt(b.doc.layer(0)), at(10, 10));
    EXPECT_NE(moveLayersCommand(&b.controller, false), 0u);
    EXPECT_EQ(b.history.count(), 1);
    EXPECT_EQ(contentAt(b.doc.layer(0)), at(13, 8));
}

} // namespace
} // namespace vemo::test
