// The canvas tools connected to the edit commands: a drag of each tool on a
// small document leaves exactly one undo record under the command's name,
// with the pixels or the selection the drag asked for.
#include "commands/tool_commits.h"

#include "canvas/tool_rig.h"
#include "commands/frame_division.h"
#include "image/tile_rows.h"
#include "objects/vector_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

// Drives the canvas tools with pointer input after connectToolCommits has tied the controller to
// the edit commands, then reads the history and the layer or selection to see what came of it. The
// tests take the history's serial after choosing the tool and just before the drag, so setup does
// not count as a record. The bucket's choice is shared by address between a test and the connected
// tools. The last test leaves the connection out and expects a fill gesture to change nothing.
constexpr uint32_t kRed = 0xFFFF0000u;

// A tool rig with the commits connected and the drawing colour set to kRed, so that the pixel
// checks can tell a fill from an empty layer.
struct TCommitRig : TToolRig {
    // Its address is handed over in the constructor, and a test may change it afterwards, up to
    // the drag that uses it.
    TBucketChoice bucket;

    explicit TCommitRig(int kind = k32) : TToolRig(kind)
    {
        doc->setCanvasSize(doc->width(), doc->height());
        paint().setForeColor(kRed);
        connectToolCommits(ctl.get(), &bucket);
    }
    // A press, a drag through the points and a release at the last one.
    void drag(const std::vector<TPointD>& path)
    {
        // The path must hold at least one point. With exactly one, the loop below does not run and
        // the gesture is a click, as in the bucket cases.
        pointer().press(kButtonPrimary, TPenInput(path.front().x, path.front().y, 1.0));
        for (size_t i = 1; i < path.size(); ++i)
            pointer().drag(kButtonPrimary, TPenInput(path[i].x, path[i].y, 1.0));
        pointer().release(kButtonPrimary, TPenInput(path.back().x, path.back().y, 1.0));
    }
    // Reads the 32-bit grid of layer 0, so it has no use on a rig built for a vector layer.
    uint32_t pixel(int x, int y) { return doc.layer(0).grid32.getPixel(x, y); }
    // The mask holds 255 for a fully selected pixel and 0 outside the selection.
    int selected(int x, int y) { return doc->currentSelection()->mask.getPixel(x, y); }
};

// The outline of the square from (20, 20) to (80, 80), with points between
// the corners so that the smoothed lasso keeps near it.
std::vector<TPointD> squareOutline()
{
    std::vector<TPointD> path;
    const TPointD corners[] = {{20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 20}};
    // Four sides of six points each: the first side gives x = 20, 30, 40, 50, 60, 70 at y = 20.
    // Its end corner is left to the next side, so no point comes twice in a row.
    for (int c = 0; c + 1 < 5; ++c)
        for (int i = 0; i < 6; ++i) {
            const double t = i / 6.0;
            path.push_back({corners[c].x + (corners[c + 1].x - corners[c].x) * t,
                            corners[c].y + (corners[c + 1].y - corners[c].y) * t});
        }
    // The last corner equals the first and closes the outline, which makes 25 points.
    path.push_back(corners[4]);
    return path;
}

TEST(ToolCommits, EachToolsDragRecordsOnceWithWhatItDrew)
{
    using TCheck = std::function<bool(TCommitRig&)>;
    // The checks probe the edges of each shape. The rectangle from (10, 10) to (30, 20) holds
    // pixel (29, 19) but not (30, 20), whichever way it is dragged. The ellipse in the box from 10
    // to 50 has its centre at 30 and radius 20, so (11, 11), about 27 away, is inside the box but
    // outside the ellipse. The frame paints its left edge at (10, 60) and leaves its middle empty.
    const struct {
        const char* name;
        std::function<void(CToolState&)> choose;
        std::vector<TPointD> path;
        const char* record;
        TCheck check;
    } cases[] = {
        {"selection rectangle", [](CToolState& t) { t.setSelectShape0(); },
         {{10, 10}, {20, 15}, {30, 20}}, "Select (Rect)",
         [](TCommitRig& r) { return r.selected(10, 10) == 255 && r.selected(29, 19) == 255
                                    && r.selected(30, 20) == 0 && r.selected(9, 10) == 0; }},
        {"selection rectangle dragged up and left", [](CToolState& t) { t.setSelectShape0(); },
         {{30, 20}, {20, 15}, {10, 10}}, "Select (Rect)",
         [](TCommitRig& r) { return r.selected(10, 10) == 255 && r.selected(29, 19) == 255
                                    && r.selected(30, 20) == 0; }},
        {"selection ellipse", [](CToolState& t) { t.setSelectShape1(); },
         {{10, 10}, {30, 30}, {50, 50}}, "Select (Ellipse)",
         [](TCommitRig& r) { return r.selected(30, 30) == 255 && r.selected(11, 11) == 0; }},
        {"fill rectangle", [](CToolState& t) { t.setFillShape0(); },
         {{10, 10}, {20, 15}, {30, 20}}, "Fill (Rect)",
         [](TCommitRig& r) { return r.pixel(20, 15) == kRed && r.pixel(40, 15) == 0; }},
        {"fill ellipse", [](CToolState& t) { t.setFillShape1(); },
         {{10, 10}, {30, 30}, {50, 50}}, "Fill (Ellipse)",
         [](TCommitRig& r) { return r.pixel(30, 30) == kRed && r.pixel(11, 11) == 0; }},
        {"fill rectangle frame", [](CToolState& t) { t.setFillSub6(); },
         {{10, 10}, {60, 40}, {110, 110}}, "Fill (RectFrame)",
         [](TCommitRig& r) { return r.pixel(10, 60) == kRed && r.pixel(60, 60) == 0; }},
        {"selection lasso", [](CToolState& t) { t.setLasso(); }, squareOutline(),
         "Select (Polygon)",
         [](TCommitRig& r) { return r.selected(50, 50) == 255 && r.selected(100, 100) == 0; }},
        {"fill lasso", [](CToolState& t) { t.setFillLasso(); }, squareOutline(), "Fill (Polygon)",
         [](TCommitRig& r) { return r.pixel(50, 50) == kRed && r.pixel(100, 100) == 0; }},
        {"bucket click", [](CToolState& t) { t.setBucket(); }, {{40, 40}}, "Fill (Bucket)",
         [](TCommitRig& r) { return r.pixel(0, 0) == kRed && r.pixel(255, 255) == kRed; }},
        {"gradation", [](CToolState& t) { t.setGradation(); }, {{0, 10}, {100, 10}, {200, 10}},
         "Gradation",
         [](TCommitRig& r) { return r.pixel(0, 100) != r.pixel(199, 100) && r.pixel(10, 0) != 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCommitRig rig;
        c.choose(rig.tools());
        const uint32_t serial = rig.history.serial();
        rig.drag(c.path);
        // An exact step of one catches a drag that recorded nothing as well as one that recorded
        // twice.
        ASSERT_EQ(rig.history.serial(), serial + 1) << "not one record";
        ASSERT_NE(rig.history.lastEntry(), nullptr);
        EXPECT_EQ(rig.history.lastEntry()->name, std::string(c.record));
        EXPECT_TRUE(c.check(rig));
    }
}

// On a vector layer: the path tool moves an anchor and an object, a drag
// over nothing selects by a box (no record), and the divide tool cuts the
// frame it crosses.
TEST(ToolCommits, PathAndDivideToolsOnAVectorLayer)
{
    TCommitRig rig(kVector);
    CMangaLayer& layer = *rig.doc->currentLayer();
    TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
    CVectorObject* triangle = rig.doc->insertVectorObject(&layer, 0);
    triangle->setPolygon({{20, 20}, {120, 30}, {60, 120}}, false, 1.0);
    CVectorObject* frame = rig.doc->insertVectorObject(&layer, 1);
    // The frame spans x 140 to 240 and y 40 to 140, clear of the triangle, so the drags below can
    // reach one without the other.
    frame->setFrameRect(140, 40, 100, 100, 2);
    // Makes the triangle the active object before the first step drags one of its anchors.
    objects.setActive(0);
    rig.tools().setPath();
    // The steps run in order on the same objects and build on each other. The last box crosses the
    // frame's bottom edge at y = 140 and stays to the right of the moved triangle.
    const struct {
        const char* what;
        std::vector<TPointD> path;
        const char* record; // null: nothing recorded
    } steps[] = {
        {"anchor", {{120, 30}, {130, 40}, {140, 50}}, "Anchor (Move)"},
        {"object", {{60, 60}, {70, 65}, {80, 70}}, "Move Vector"},
        {"box", {{180, 130}, {190, 140}, {200, 150}}, nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const uint32_t serial = rig.history.serial();
        rig.pointer().hover(step.path.front().x, step.path.front().y, false, TToolModifiers());
        rig.drag(step.path);
        // A step without a record must leave the serial as it was, so a mere change of selection
        // may not enter the history.
        ASSERT_EQ(rig.history.serial(), serial + (step.record ? 1 : 0));
        if (step.record) {
            EXPECT_EQ(rig.history.lastEntry()->name, std::string(step.record));
        }
    }
    // The anchor drag adds (20, 20) to (120, 30), giving (140, 50), and the object drag then adds
    // (20, 10), giving (160, 60).
    EXPECT_DOUBLE_EQ(objects.at(0)->points[1].x, 160.0); // moved, then moved along
    EXPECT_DOUBLE_EQ(objects.at(0)->points[1].y, 60.0);
    // The box has made the frame, at index 1, the current and sole selected object before the
    // divide tool is used.
    EXPECT_EQ(objects.current(), 1);
    EXPECT_EQ(objects.selectedCount(), 1);

    rig.tools().setDivide();
    const uint32_t serial = rig.history.serial();
    // A vertical cut through the frame's middle that starts above its top edge and ends below its
    // bottom edge.
    rig.drag({{190, 20}, {190, 90}, {190, 160}});
    ASSERT_EQ(rig.history.serial(), serial + 1);
    EXPECT_EQ(rig.history.lastEntry()->name, std::string("Div Frame"));
    ASSERT_EQ(objects.count(), 3);
    // Half the gap, rounded up: a gap of 5 gives 3 and a gap of 4 gives 2. The gap is asked from
    // the document, so the test does not depend on its size.
    const int half = (documentFrameGap(rig.ctl.get(), true) + 1) / 2;
    // Index 1 now holds the left part, whose right edge stops half a gap short of the cut at 190.
    EXPECT_EQ(objects.at(1)->rect.x + objects.at(1)->rect.width, 190 - half);
}

// The move tool without a selection drags the layer, shown by its pending
// offset, and its release records one "Move Layer" of the rounded drag.
TEST(ToolCommits, TheMoveToolDragsTheLayerAsOneMove)
{
    TCommitRig rig;
    // A single painted pixel makes contentBounds() an exact marker of where the layer's content
    // is.
    rig.doc.layer(0).grid32.setPixel(20, 20, kRed);
    rig.tools().setMoveLayer();
    const uint32_t serial = rig.history.serial();
    rig.pointer().press(kButtonPrimary, TPenInput(40, 40, 1.0));
    rig.pointer().drag(kButtonPrimary, TPenInput(45, 43, 1.0));
    // The pending offset is the distance from the press so far, 45 - 40 = 5, while the history is
    // still untouched.
    EXPECT_EQ(rig.doc.layer(0).moveDx(), 5) << "the drag shows as a pending offset";
    EXPECT_EQ(rig.history.serial(), serial) << "recorded before the release";
    rig.pointer().drag(kButtonPrimary, TPenInput(52, 47, 1.0));
    rig.pointer().release(kButtonPrimary, TPenInput(52, 47, 1.0));
    ASSERT_EQ(rig.history.serial(), serial + 1);
    EXPECT_EQ(rig.history.lastEntry()->name, std::string("Move Layer"));
    const CMangaLayer& layer = rig.doc.layer(0);
    const TRect at = layer.grid32.contentBounds();
    // Grid position and layer offset are added, so the check holds whether the move lands in the
    // pixels or in the offset. The drag from (40, 40) to (52, 47) takes the pixel from (20, 20) to
    // (32, 27).
    EXPECT_EQ(at.x + layer.offsetX(), 32);
    EXPECT_EQ(at.y + layer.offsetY(), 27);
    // A pending offset left after the release would shift the layer a second time.
    EXPECT_EQ(layer.moveDx(), 0);
}

// The text tool's drag on a text layer's letters moves the text as one
// "Move Text" record, which undo takes back.
TEST(ToolCommits, TheTextToolDragsATextLayerAsOneMove)
{
    // The text layer is at index 0 but the 32-bit layer above it is current, so the press also has
    // to find the text and make its layer current, which is checked at the end.
    TToolRig rig({{kText, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
    TBucketChoice bucket;
    connectToolCommits(rig.ctl.get(), &bucket);
    rig.tools().setText();
    CMangaLayer& text = rig.doc.layer(0);
    const int x0 = text.textData().x(), y0 = text.textData().y();
    const TRect r = text.textData().rect(text.grid32);
    // Two pixels in from the corner of the text's rectangle, so that the press falls on the text.
    const double px = r.x + 2.0, py = r.y + 2.0;
    const uint32_t serial = rig.history.serial();
    rig.pointer().press(kButtonPrimary, TPenInput(px, py, 1.0));
    rig.pointer().drag(kButtonPrimary, TPenInput(px + 12, py + 7, 1.0));
    rig.pointer().release(kButtonPrimary, TPenInput(px + 12, py + 7, 1.0));
    ASSERT_EQ(rig.history.serial(), serial + 1);
    EXPECT_EQ(rig.history.lastEntry()->name, std::string("Move Text"));
    EXPECT_EQ(rig.doc->currentLayerIndex(), 0);
    // As with the move tool, text position and layer offset count together, since either may carry
    // the move.
    EXPECT_EQ(text.textData().x() + text.offsetX(), x0 + 12);
    EXPECT_EQ(text.textData().y() + text.offsetY(), y0 + 7);
}

TEST(ToolCommits, TheBucketTakesItsEraseAndReferenceChoice)
{
    const struct {
        const char* name;
        TBucketChoice choice;
        bool erased;
    } cases[] = {
        {"fill", {0, false}, false},
        {"erase", {0, true}, true},
        {"fill on the active layer", {1, false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCommitRig rig;
        // Filled with an opaque colour other than kRed first; on an empty layer an erased pixel
        // could not be told from an untouched one.
        fillRect(rig.doc.layer(0).grid32, 0, 0, 256, 256, 0xFF0000FFu);
        // Set after the tools were connected, so the bucket has to read the choice when it is
        // used, not when it was connected.
        rig.bucket = c.choice;
        rig.tools().setBucket();
        rig.drag({{40, 40}});
        EXPECT_EQ(rig.pixel(40, 40), c.erased ? 0u : kRed);
    }
}

TEST(ToolCommits, AnUnconnectedControllerCommitsNothing)
{
    // The plain rig, without connectToolCommits; the same tool leaves a "Fill (Rect)" record once
    // connected.
    TToolRig rig;
    rig.tools().setFillShape0();
    const uint32_t serial = rig.history.serial();
    rig.pointer().press(kButtonPrimary, TPenInput(10, 10, 1.0));
    rig.pointer().drag(kButtonPrimary, TPenInput(30, 30, 1.0));
    rig.pointer().release(kButtonPrimary, TPenInput(30, 30, 1.0));
    EXPECT_EQ(rig.history.serial(), serial);
    // The point lies in the middle of the dragged rectangle, where a fill would have painted.
    EXPECT_EQ(rig.doc.layer(0).grid32.getPixel(20, 20), 0u);
}

} // namespace
