// The fill tool's shapes: each paints its one record into the layer or the
// mask and undoes exactly, with the opacity as coverage, hard or soft
// edges, erasing, the selection limit, and the cases that paint nothing.
#include "edit_command_fixture.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "commands/shape_fill_commands.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"
#include "image/tile_rows.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// Black suits the checks well: at full opacity it gives the highest value in an 8-bit layer and in
// the mask, and 0xFF000000 in a 32-bit layer.
constexpr uint32_t kRed = 0xFFFF0000u, kBlack = 0xFF000000u;

using TFill = std::function<bool(CMangaEvent*, uint32_t, int)>;

TFill rect(double x, double y, double w, double h)
{
    // Only the geometry is bound. Colour and opacity come with the call, so the same shape can
    // paint, erase or become a vector object.
    return [=](CMangaEvent* c, uint32_t colour, int opacity) {
        return fillRectCommand(c, x, y, w, h, w, h, colour, opacity);
    };
}
TFill ellipse(double x, double y, double w, double h)
{
    return [=](CMangaEvent* c, uint32_t colour, int opacity) {
        return fillEllipseCommand(c, x, y, w, h, w, h, colour, opacity);
    };
}
TFill polygon(std::vector<TPointD> points, bool antialias = true)
{
    return [=](CMangaEvent* c, uint32_t colour, int opacity) {
        // The command empties the list it is given, so each run works on a fresh copy. Without it
        // a second run of the same shape would start with no points.
        std::vector<TPointD> list = points;
        const bool ok = fillPolygonCommand(c, list, colour, opacity, antialias);
        // Holds for a polygon that is painted and for one with too few points. A layer that is
        // refused leaves the points alone, so this wrapper is not for such layers; the table of
        // refused cases uses the rectangle there.
        EXPECT_TRUE(list.empty()) << "the points are used up";
        return ok;
    };
}

TFill rectFrame(double x, double y, double w, double h)
{
    return [=](CMangaEvent* c, uint32_t colour, int opacity) {
        return fillRectFrameCommand(c, x, y, w, h, w, h, colour, opacity);
    };
}
// A line or a polygon frame, the points used up either way.
TFill pointShape(bool (*command)(CMangaEvent*, std::vector<TPointD>&, uint32_t, int),
                 std::vector<TPointD> points)
{
    // Serves the two commands that share this signature, the line and the frame. The polygon takes
    // one argument more, for antialiasing, and so has a wrapper of its own.
    return [=](CMangaEvent* c, uint32_t colour, int opacity) {
        std::vector<TPointD> list = points;
        const bool ok = command(c, list, colour, opacity);
        EXPECT_TRUE(list.empty()) << "the points are used up";
        return ok;
    };
}

TEST(ShapeFillCommandsTest, EveryShapeRecordsOnceIntoLayerOrMask)
{
    const struct {
        const char* shape;
        TFill run;
        // One pixel that must be painted and one that must not. The line along y = 50 is 10 wide
        // and covers about 45 to 55, so y = 53 is in it and y = 58 is not. For the two frames the
        // outer probe is in the middle, which must stay empty.
        int insideX, insideY, outsideX, outsideY;
    } shapes[] = {
        {"Rect", rect(20, 30, 100, 50), 25, 35, 125, 35},
        {"Ellipse", ellipse(20, 30, 100, 50), 70, 55, 21, 31},
        {"Polygon", polygon({{20, 20}, {150, 30}, {60, 140}, {20, 20}}), 60, 50, 140, 130},
        // Lines and frames are the paint state's frameWidth (10) wide.
        {"Line", pointShape(fillLineCommand, {{20, 50}, {150, 50}, {150, 120}}), 80, 53, 80, 58},
        {"Frame", pointShape(fillFrameCommand, {{20, 20}, {150, 20}, {150, 140}, {20, 140}}), 23,
         80, 80, 80},
        {"RectFrame", rectFrame(20, 30, 100, 50), 22, 50, 70, 55},
    };
    for (const auto& shape : shapes) {
        for (const bool mask : {false, true}) {
            const std::string name =
                std::string(mask ? "Fill Mask (" : "Fill (") + shape.shape + ")";
            SCOPED_TRACE(name);
            TCommandBench b({{k32, kTopLevel, kCurrent}});
            CMangaLayer& layer = b.doc.layer(0);
            if (mask) {
                // Creating the mask this way also makes it the target: the same command that
                // painted the pixels must now record under "Fill Mask" and as a mask record.
                ASSERT_NE(layer.createMaskForEdit(), nullptr);
            }
            expectRecordedAndReversible(
                b, [&] { return shape.run(&b.controller, kBlack, 255) ? 1u : 0u; },
                {name.c_str(), mask ? kUndoMaskRect : kUndoRect32}, name);
            // Full coverage reads 65535 in the 16-bit mask and opaque black in the pixels. Partly
            // covered pixels count as not painted, so the inside probes stay clear of the edges.
            auto painted = [&](int x, int y) {
                return mask ? layer.mask()->image.getPixel(x, y) == 65535
                            : layer.grid32.getPixel(x, y) == kBlack;
            };
            EXPECT_TRUE(painted(shape.insideX, shape.insideY));
            EXPECT_FALSE(painted(shape.outsideX, shape.outsideY));
        }
    }
}

TEST(ShapeFillCommandsTest, OpacityEdgesErasingAndTheSelection)
{
    {
        // The opacity is the coverage: black at 128 on an 8-bit layer.
        TCommandBench b({{k8, kTopLevel, kCurrent}});
        // Black alone would give 255 on an 8-bit layer. With an opacity of 128 out of 255 the
        // pixel must come out as 128 on the empty layer.
        ASSERT_TRUE(rect(10, 10, 40, 40)(&b.controller, kBlack, 128));
        EXPECT_EQ(b.doc.layer(0).grid8.getPixel(20, 20), 128);
    }
    for (const bool antialias : {false, true}) {
        TCommandBench b({{k8, kTopLevel, kCurrent}});
        b->paintState()->fillAA = antialias;
        ASSERT_TRUE(ellipse(10, 10, 200, 120)(&b.controller, kBlack, 255));
        std::set<int> values;
        const CImageTile8& grid = b.doc.layer(0).grid8;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                values.insert(grid.getPixel(x, y));
        // A hard edge leaves just the two values 0 and 255, and a soft one adds steps between
        // them. The whole grid is read so that no edge pixel is missed.
        EXPECT_EQ(values.size() > 2, antialias) << "antialias " << antialias;
    }
    {
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        fillRect(b.doc.layer(0).grid32, 0, 0, 256, 256, kRed);
        // The erasing colour is 0 while the opacity stays 255. The opacity is the coverage here
        // too, so full coverage takes the alpha down to 0 and does not merely thin the red.
        ASSERT_TRUE(rect(10, 10, 40, 40)(&b.controller, 0u, 255));
        EXPECT_EQ(b.doc.layer(0).grid32.getPixel(20, 20) >> 24, 0u) << "colour 0 erases";
        EXPECT_EQ(b.doc.layer(0).grid32.getPixel(60, 60), kRed);
    }
    {
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        // The selection holds columns 0 to 29 and the rectangle columns 10 to 109. Column 20 is in
        // both and gets painted; column 40 is in the rectangle only and must stay empty.
        b.doc.select(TRect(0, 0, 30, 256));
        ASSERT_TRUE(rect(10, 10, 100, 40)(&b.controller, kRed, 255));
        EXPECT_EQ(b.doc.layer(0).grid32.getPixel(20, 20), kRed);
        EXPECT_EQ(b.doc.layer(0).grid32.getPixel(40, 20), 0u) << "outside the selection";
    }
}

// Two kinds of reason are mixed here: layers that take no fill, and shapes that cover nothing. A
// polygon needs three different points, so three points of which the last repeats the first count
// as too few.
TEST(ShapeFillCommandsTest, WhatPaintsNothingRecordsNothing)
{
    const struct {
        const char* what;
        int kind;
        bool hide;
        TFill run;
    } rows[] = {
        {"a hidden layer", k32, true, rect(10, 10, 40, 40)},
        {"a folder", kFolder, false, rect(10, 10, 40, 40)},
        {"a text layer", kText, false, rect(10, 10, 40, 40)},
        {"an object of no area on a vector layer", kVector, false, rect(10, 10, 0, 40)},
        {"a box of no size", k32, false, rect(10, 10, 0, 40)},
        {"a polygon of two points", k32, false, polygon({{10, 10}, {50, 50}})},
        {"three points closing on the first", k32, false, polygon({{10, 10}, {50, 50}, {10, 10}})},
        {"a box off the canvas", k32, false, rect(400, 400, 40, 40)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        if (row.hide)
            b.doc.layer(0).setVisible(false);
        // Copied after the layer is hidden, so the hiding itself does not show up as a difference.
        // An empty string from the comparison means that nothing differs.
        const TDocCopy before(*b);
        EXPECT_FALSE(row.run(&b.controller, kRed, 255));
        EXPECT_EQ(b.history.count(), 0);
        EXPECT_EQ(compareDocuments(*b, before.doc), "");
    }
}

// The points are used up only once a command has accepted the layer. When it turns the layer down
// first, the caller's list must still hold its three points. A list that comes back empty would
// mean the check on the layer came too late.
TEST(ShapeFillCommandsTest, ARefusedShapeLeavesItsPointsToTheCaller)
{
    using TPointFill = bool (*)(CMangaEvent*, std::vector<TPointD>&, uint32_t, int);
    const TPointFill fills[] = {fillLineCommand, fillFrameCommand};
    const std::vector<TPointD> points = {{10, 10}, {50, 50}, {10, 90}};
    for (TPointFill fill : fills) {
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        b.doc.layer(0).setVisible(false);
        // Each command gets its own copy, so if the first one emptied its list the second would
        // still be tested with three points.
        std::vector<TPointD> list = points;
        EXPECT_FALSE(fill(&b.controller, list, kRed, 255));
        EXPECT_EQ(list.size(), points.size()) << "a guard took the points";
    }
    // The polygon is called on its own because of its extra argument. It is refused by the kind of
    // the layer this time, a text layer, and not by a hidden one.
    TCommandBench b({{kText, kTopLevel, kCurrent}});
    std::vector<TPointD> list = points;
    EXPECT_FALSE(fillPolygonCommand(&b.controller, list, kRed, 255, true));
    EXPECT_EQ(list.size(), points.size()) << "a guard took the points";
}

// Being a target is not a promise that a fill will paint. A folder counts as a target here, yet
// the rectangle filled on a folder in the test above returns false and records nothing.
TEST(ShapeFillCommandsTest, ShapeTargetsAreRasterFolderAndVectorLayers)
{
    const struct {
        int kind;
        bool target;
    } rows[] = {{k1, true},      {k8, true},     {k16, true},   {k32, true},    {k64, true},
                {kFolder, true}, {kVector, true}, {kText, false}, {kPen, false}, {kAdjust, false}};
    for (const auto& r : rows) {
        TCommandBench b({{r.kind, kTopLevel, kCurrent}});
        EXPECT_EQ(isShapeFillTarget(&b.controller), r.target) << "kind " << r.kind;
    }
}

TEST(ShapeFillCommandsTest, OnAVectorLayerEveryShapeAddsOneObject)
{
    const struct {
        const char* shape;
        TFill run;
        int kind;
        // The name expected for the first object of an empty layer: a number, a space and the word
        // for the shape. For the rectangle frame only the number and the space are expected.
        const wchar_t* name;
    } shapes[] = {
        {"Rect", rect(20, 30, 100, 50), kVectorRect, L"1 Rect"},
        {"Ellipse", ellipse(20, 30, 100, 50), kVectorEllipse, L"1 Ellipse"},
        {"Polygon", polygon({{20, 20}, {150, 30}, {60, 140}, {20, 20}}, false), kVectorPolygon,
         L"1 Polygon"},
        {"Line", pointShape(fillLineCommand, {{20, 50}, {150, 50}, {150, 120}}), kVectorLine,
         L"1 Line"},
        {"Frame", pointShape(fillFrameCommand, {{20, 20}, {150, 20}, {150, 140}, {20, 140}}),
         kVectorFrame, L"1 Frame"},
        {"RectFrame", rectFrame(20, 30, 100, 50), kVectorFrameRect, L"1 "},
    };
    for (const auto& shape : shapes) {
        const std::string name = std::string("Add (") + shape.shape + ")";
        SCOPED_TRACE(name);
        TCommandBench b({{kVector, kTopLevel, kCurrent}});
        // Turned on so that the polygon stands out. It is built with antialias false and must keep
        // that, while the other shapes take this setting.
        b->paintState()->fillAA = true;
        CMangaLayer& layer = b.doc.layer(0);
        expectRecordedAndReversible(
            b, [&] { return shape.run(&b.controller, kRed, 200) ? 1u : 0u; },
            {name.c_str(), kUndoVectorAdded}, name);
        ASSERT_EQ(layer.vectorObjects().objects().count(), 1);
        const CVectorObject& o = *layer.vectorObjects().objects().at(0);
        EXPECT_EQ(o.kind(), shape.kind);
        EXPECT_EQ(o.name(), shape.name);
        EXPECT_EQ(o.props.color, kRed);
        // The opacity is kept as the object's alpha beside the colour and is not mixed into it. So
        // 200 is found here while the colour above is still fully opaque red.
        EXPECT_EQ(o.props.alpha, 200);
        EXPECT_EQ(o.props.antialias, std::string(shape.shape) != "Polygon")
            << "the polygon takes its own argument";
        EXPECT_FALSE(layer.grid32.contentBounds().isNull()) << "the layer's picture shows it";
    }
}

// The canvas shows a vector layer through the picture its objects are drawn
// into: an added shape is in it, and undo and redo take it out and put it
// back.
TEST(ShapeFillCommandsTest, AnAddedObjectIsDrawnIntoTheLayersPicture)
{
    TCommandBench b({{kVector, kTopLevel, kCurrent}});
    const CMangaLayer& layer = *b->currentLayer();
    ASSERT_TRUE(fillRectCommand(&b.controller, 20, 30, 100, 50, 100, 50, kBlack, 255));
    EXPECT_EQ(layer.grid32.getPixel(60, 50), kBlack) << "after the add";
    // The second argument picks the direction: 0 undoes and 1 redoes. A result other than 0 means
    // that a step was taken, so the pixel checks after it do not pass on a step that never ran.
    EXPECT_NE(undoStep(b, 0), 0u);
    EXPECT_EQ(layer.grid32.getPixel(60, 50), 0u) << "after undo";
    EXPECT_NE(undoStep(b, 1), 0u);
    EXPECT_EQ(layer.grid32.getPixel(60, 50), kBlack) << "after redo";
}

// The mask goes before the kind of the layer. With the mask being edited the rectangle is painted
// into it and recorded as mask pixels, and the list of objects must stay empty.
TEST(ShapeFillCommandsTest, AVectorLayerWithItsMaskEditedTakesTheShapeIntoTheMask)
{
    TCommandBench b({{kVector, kTopLevel, kCurrent | kMaskEdit}});
    expectRecordedAndReversible(
        b, [&] { return rect(20, 30, 100, 50)(&b.controller, kBlack, 255) ? 1u : 0u; },
        {"Fill Mask (Rect)", kUndoMaskRect}, "mask");
    EXPECT_EQ(b.doc.layer(0).vectorObjects().objects().count(), 0);
}

TEST(ShapeFillCommandsTest, RoundedCornersNeverPassHalfTheShortSide)
{
    const struct {
        const char* what;
        bool round;
        // The corner radius as a share of half the short side. The box is 50 high, so ratio 1
        // gives a radius of 25, and ratio 5 must give the same 25 and not 125.
        double ratio;
        bool cornerPainted;
    } rows[] = {
        {"square corners", false, 1.0, true},
        {"ratio 0 keeps them square", true, 0.0, true},
        {"ratio 1 rounds by half the short side", true, 1.0, false},
        {"ratio 5 is held to 1", true, 5.0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        CPaintState& paint = *b->paintState();
        paint.fillRoundCorner = row.round;
        paint.fillScale = row.ratio;
        ASSERT_TRUE(rect(20, 30, 100, 50)(&b.controller, kBlack, 255));
        const CImageTile32& grid = b.doc.layer(0).grid32;
        // With a radius of 25 the arc of this corner has its centre at (45, 55). The pixel (21,
        // 31) is 24 away both ways, about 34 in all, and so lies well outside the arc.
        EXPECT_EQ(grid.getPixel(21, 31) == kBlack, row.cornerPainted);
        EXPECT_EQ(grid.getPixel(70, 31), kBlack) << "the top edge";
        // Half the short side: the corner arc meets the middle of the ends.
        EXPECT_EQ(grid.getPixel(21, 55), kBlack);
        // This pixel is only just cut off: 15 across and 21 down from the arc's centre is about
        // 25.8, a little over the radius of 25. With a radius of 20 it would still be painted, so
        // it shows that the rounding has its full size.
        EXPECT_EQ(grid.getPixel(30, 34) == kBlack, row.cornerPainted);
    }
}

TEST(ShapeFillCommandsTest, SymmetryRepeatsEveryShape)
{
    const struct {
        const char* what;
        TFill run;
        int x, y; // painted, and its mirror across the middle column
    } rows[] = {
        {"Rect", rect(20, 30, 40, 20), 30, 40},
        {"Ellipse", ellipse(20, 30, 40, 20), 40, 40},
        {"Polygon", polygon({{20, 20}, {60, 20}, {40, 60}}), 40, 30},
        {"Line", pointShape(fillLineCommand, {{20, 100}, {60, 100}}), 40, 102},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        // The mirror is set in the paint state and not passed to the command, so the shapes are
        // called exactly as in the other tests.
        b->paintState()->shapeSymmetry.setMode(CSymmetryRuler::kMirror);
        // The shape and its mirrored copy must share one record, so that one undo removes both.
        // The name is a temporary string that lives until the whole statement ends, which covers
        // the call.
        expectRecordedAndReversible(
            b, [&] { return row.run(&b.controller, kBlack, 255) ? 1u : 0u; },
            {(std::string("Fill (") + row.what + ")").c_str(), kUndoRect32}, row.what);
        const CImageTile32& grid = b.doc.layer(0).grid32;
        EXPECT_EQ(grid.getPixel(row.x, row.y), kBlack);
        // On 256 columns the mirror takes x to 255 - x, so the rectangle's probe at 30 has its
        // partner at 225.
        EXPECT_EQ(grid.getPixel(255 - row.x, row.y), kBlack) << "the mirrored copy";
        // The shapes end far to the left of the middle and their copies begin far to the right of
        // it. An empty pixel here shows that the gap was not filled as one wide shape.
        EXPECT_EQ(grid.getPixel(128, row.y), 0u);
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
