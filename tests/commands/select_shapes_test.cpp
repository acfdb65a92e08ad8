// The selection shapes: rectangle, ellipse and polygon, each combined four
// ways under one exact record, the pixel-exact upright rectangle, shapes of
// no size deselecting, antialiasing on and off, the non-zero winding rule,
// and a rotated view turning the shape.
#include "edit_command_fixture.h"

#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/view_transform.h"
#include "commands/select_commands.h"
#include "image/tile_rows.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The selection is looked up at each call, so a check made after a command reads the mask of the
// selection that is current then.
CImageTile8& maskOf(TCommandBench& b) { return b->currentSelection()->mask; }

// Gathers the distinct values of the whole mask. A hard-edged shape gives exactly 0 and 255, while
// a soft edge adds values between them, so the number of values is enough to tell the two apart.
std::set<int> valuesOf(const CImageTile8& mask)
{
    std::set<int> values;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            values.insert(mask.getPixel(x, y));
    return values;
}

using TShape = std::function<bool(CMangaEvent*, int)>;

// Binds the geometry and leaves the controller and the combining mode open, so one table row can
// be run in several modes. The size is passed twice and may be negative, as the backwards drag
// below shows.
TShape rect(double x, double y, double w, double h)
{
    return [=](CMangaEvent* c, int op) { return selectRect(c, x, y, w, h, w, h, op); };
}
TShape ellipse(double x, double y, double w, double h)
{
    return [=](CMangaEvent* c, int op) { return selectEllipse(c, x, y, w, h, w, h, op); };
}
TShape polygon(std::vector<TPointD> points)
{
    // The points are captured by copy, so the shape outlives the list it was built from and can be
    // run again for the next mode.
    return [points](CMangaEvent* c, int op) { return selectPolygon(c, points, op); };
}

// The starting selection covers 60 to 139 both ways and overlaps the shapes only in part. Replace,
// add, subtract and intersect therefore each have something to change. With the rectangle, for
// instance, intersect leaves columns 60 to 129 and rows 60 to 99.
TEST(SelectShapesTest, EveryShapeAndOperationRecordsOnceAndUndoesExactly)
{
    const struct {
        const char* shape;
        TShape run;
    } shapes[] = {
        {"Rect", rect(30, 40, 100, 60)},
        {"Ellipse", ellipse(30, 40, 100, 60)},
        {"Polygon", polygon({{30, 40}, {150, 50}, {90, 140}})},
        // The lasso records under the polygon's names.
        {"Polygon", [](CMangaEvent* c, int op) {
             return selectPath(c, {{30, 40}, {150, 50}, {90, 140}, {40, 120}}, op);
         }},
    };
    // Indexed by the mode number itself, so the entries must keep the order of the constants from
    // kSelectReplace to kSelectIntersect. Subtracting the rectangle gives "Select (-Rect)", and
    // replacing adds no sign.
    const char* const signs[] = {"", "+", "-", "&"};
    for (const auto& shape : shapes) {
        for (int op = kSelectReplace; op <= kSelectIntersect; ++op) {
            const std::string name = std::string("Select (") + signs[op] + shape.shape + ")";
            TCommandBench b({{k32, kTopLevel, kCurrent}});
            b.doc.select(TRect(60, 60, 80, 80));
            // Starting in rectangle mode gives most steps a mode change to undo as well as a mask
            // change, since only a plain rectangle that replaces the selection leaves this mode
            // behind.
            b->currentSelection()->mode = kSelectModeRect;
            // The bool is turned into the unsigned result that the other commands hand to this
            // helper. The name lives in a local string because the expected record holds only a
            // pointer into it.
            expectRecordedAndReversible(
                b, [&] { return shape.run(&b.controller, op) ? 1u : 0u; },
                {name.c_str(), kUndoSelection}, name);
        }
    }
}

TEST(SelectShapesTest, MasksAndModesTheShapesLeave)
{
    const struct {
        const char* what;
        TShape run;
        int op;
        bool antialias;
        int mode;
        std::function<bool(const CImageTile8&)> check;
    } rows[] = {
        {"plain rectangle: exact pixels even with antialiasing", rect(10, 10, 100, 50),
         kSelectReplace, true, kSelectModeRect,
         [](const CImageTile8& m) {
             // The far edges are exclusive: columns 10 to 109 and rows 10 to 59 must be 255 and
             // the rest 0. One partly covered pixel anywhere fails the row, although antialiasing
             // is on.
             for (int y = 0; y < m.height; ++y)
                 for (int x = 0; x < m.width; ++x)
                     if (m.getPixel(x, y) != (x >= 10 && x < 110 && y >= 10 && y < 60 ? 255 : 0))
                         return false;
             return true;
         }},
        {"a backwards drag is made positive and cut to the canvas",
         rect(100, 100, -150, -150), kSelectReplace, true, kSelectModeRect,
         [](const CImageTile8& m) {
             // From 100 with a size of -150 the drag ends at -50. Made positive it spans -50 to
             // 100, and the part left of and above the canvas is cut off, which leaves 100 by 100
             // pixels at the origin.
             return m.contentBounds() == TRect(0, 0, 100, 100) && m.getPixel(0, 0) == 255;
         }},
        {"ellipse without antialiasing holds only 0 and 255", ellipse(20, 30, 120, 80),
         kSelectReplace, false, kSelectModeShape,
         [](const CImageTile8& m) {
             // The box runs from (20, 30) to (140, 110), so (80, 70) is the centre of the ellipse,
             // while (22, 32) is inside the box but in the corner that the curve cuts off.
             return valuesOf(m) == std::set<int>{0, 255} && m.getPixel(80, 70) == 255
                    && m.getPixel(22, 32) == 0;
         }},
        {"ellipse with antialiasing has partial edges", ellipse(20, 30, 120, 80), kSelectReplace,
         true, kSelectModeShape, [](const CImageTile8& m) { return valuesOf(m).size() > 2; }},
        {"a loop drawn twice stays selected by the non-zero rule",
         polygon({{20, 20}, {120, 20}, {120, 120}, {20, 120}, {20, 20}, {120, 20}, {120, 120},
                  {20, 120}}),
         kSelectReplace, false, kSelectModeShape,
         [](const CImageTile8& m) { return m.getPixel(70, 70) == 255 && m.getPixel(10, 10) == 0; }},
        {"intersect with a shape apart from the selection empties it", rect(150, 150, 50, 50),
         kSelectIntersect, true, kSelectModeShape,
         [](const CImageTile8& m) { return !m.hasContent(); }},
        {"add keeps the selection and adds the shape", rect(150, 150, 50, 50), kSelectAdd, true,
         kSelectModeShape,
         [](const CImageTile8& m) { return m.getPixel(5, 5) == 255 && m.getPixel(160, 160) == 255; }},
        {"subtract cuts the shape out", rect(10, 10, 20, 20), kSelectSubtract, true,
         kSelectModeShape,
         [](const CImageTile8& m) { return m.getPixel(15, 15) == 0 && m.getPixel(5, 5) == 255; }},
        {"a polygon of two points records and clears", polygon({{10, 10}, {50, 50}}),
         kSelectReplace, true, kSelectModeShape,
         [](const CImageTile8& m) { return !m.hasContent(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        // This square is what the add, subtract and intersect rows combine with. Their probe at
        // (5, 5) lies in it but outside their shapes, so it must keep 255 after an add or a
        // subtract.
        b.doc.select(TRect(0, 0, 40, 40));
        b->paintState()->selectAA = row.antialias;
        ASSERT_TRUE(row.run(&b.controller, row.op));
        EXPECT_EQ(b.history.count(), 1);
        // A rectangle keeps rectangle mode only when it replaces the selection. Combined with an
        // earlier selection the result need not be one rectangle, so those rows expect shape mode.
        EXPECT_EQ(b->currentSelection()->mode, row.mode);
        EXPECT_TRUE(row.check(maskOf(b)));
    }
}

// No size means both sides zero, one side zero, or a box wholly off the 256 pixel canvas. All
// three drop the selection even though the mode asked for is add.
TEST(SelectShapesTest, ShapesOfNoSizeDeselect)
{
    for (const bool selected : {true, false}) {
        for (const TShape& shape : {rect(40, 40, 0, 0), ellipse(40, 40, 0, 20), rect(300, 300, 10, 10)}) {
            TCommandBench b({{k32, kTopLevel, kCurrent}});
            if (selected)
                b.doc.select(TRect(0, 0, 40, 40));
            // With nothing selected there is nothing to drop, so the command returns false and
            // leaves the history empty.
            EXPECT_EQ(shape(&b.controller, kSelectAdd), selected);
            EXPECT_EQ(b.history.count(), selected ? 1 : 0);
            if (selected) {
                EXPECT_EQ(b.history.lastEntry()->name, "Select (Clear)");
                EXPECT_FALSE(maskOf(b).hasContent());
            }
        }
    }
}

// On a view turned by 30 degrees the rectangle is turned about its centre,
// and an add records only the square that can hold it.
TEST(SelectShapesTest, ARotatedViewTurnsTheShape)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}});
    b.view.transform()->setRotation(kPi / 6);
    b->paintState()->selectAA = false;
    // The box spans 78 to 178 by 108 to 148, which puts its centre on (128, 128). Nothing is
    // selected before, so the add leaves the turned rectangle alone in the mask.
    ASSERT_TRUE(selectRect(&b.controller, 78, 108, 100, 40, 100, 40, kSelectAdd));
    const CImageTile8& m = maskOf(b);
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            // Back into the shape's own axes about the centre (128, 128).
            const double dx = x + 0.5 - 128, dy = y + 0.5 - 128;
            // Turns the offset back by 30 degrees, so that u runs along the side of 100 and v
            // along the side of 40. An offset of (43.3, 25) gives u = 50 and v = 0, the middle of
            // a short end.
            const double u = dx * c + dy * s, v = -dx * s + dy * c;
            if (std::abs(std::abs(u) - 50) < 1.5 || std::abs(std::abs(v) - 20) < 1.5)
                continue; // the edge
            // Pixels within 1.5 of an edge line were skipped above, because the rounding of a
            // slanted edge may fall either way there. The others must be exactly 0 or 255, which
            // holds because antialiasing is off.
            ASSERT_EQ(m.getPixel(x, y), std::abs(u) < 50 && std::abs(v) < 20 ? 255 : 0)
                << x << ", " << y;
        }
    const TRect record = b.history.lastEntry()->rect;
    const double d = 2.8284271247461903 * std::sqrt(50.0 * 50 + 20.0 * 20) + 10;
    // The half diagonal is the root of 2900, about 53.85, so d is about 162.3. Cut to whole
    // numbers the record is 162 by 162 pixels at (46, 46), centred on the shape and large enough
    // for it at any angle.
    EXPECT_EQ(record, TRect(int(128 - d / 2), int(128 - d / 2), int(d), int(d)));
    EXPECT_EQ(b->currentSelection()->mode, kSelectModeShape);
}

// "RoundCorner" rounds the rectangle (a shape, mode 3) and makes the
// polygon tool's outline a smooth closed curve through its points, which
// bulges past the straight edges; the lasso is never rounded.
TEST(SelectShapesTest, RoundedCornersRoundTheRectangleAndThePolygon)
{
    const std::vector<TPointD> square = {{40, 40}, {140, 40}, {140, 140}, {40, 140}};
    const struct {
        const char* what;
        bool round;
        std::function<bool(CMangaEvent*)> run;
        // The probe (42, 42) is two pixels inside the square's corner, so it is lost once the
        // corner is rounded. The probe (90, 37) is three pixels above the middle of the top edge,
        // so it is selected only when the outline bulges.
        int probeX, probeY, probe;
        int mode;
    } rows[] = {
        {"plain rectangle", false,
         [](CMangaEvent* c) { return selectRect(c, 40, 40, 100, 100, 100, 100, kSelectReplace); },
         42, 42, 255, kSelectModeRect},
        {"rounded rectangle", true,
         [](CMangaEvent* c) { return selectRect(c, 40, 40, 100, 100, 100, 100, kSelectReplace); },
         42, 42, 0, kSelectModeShape},
        {"rounded rectangle added", true,
         [](CMangaEvent* c) { return selectRect(c, 40, 40, 100, 100, 100, 100, kSelectAdd); },
         42, 42, 0, kSelectModeShape},
        {"polygon tool, rounded", true,
         [&](CMangaEvent* c) { return selectPolygon(c, square, kSelectReplace, 1); }, 90, 37, 255,
         kSelectModeShape},
        {"polygon tool, square", false,
         [&](CMangaEvent* c) { return selectPolygon(c, square, kSelectReplace, 1); }, 90, 37, 0,
         kSelectModeShape},
        {"polygon unsmoothed, rounded", true,
         [&](CMangaEvent* c) { return selectPolygon(c, square, kSelectReplace, 0); }, 90, 37, 0,
         kSelectModeShape},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        CPaintState& paint = *b->paintState();
        paint.selectAA = false;
        // This option is the rounding switch. The polygon is smoothed only when the option is on
        // and the last argument of selectPolygon is 1; the last two rows turn off one of them each
        // and expect straight edges.
        paint.selectOption3 = row.round;
        paint.selectScale = 1.0;
        ASSERT_TRUE(row.run(&b.controller));
        EXPECT_EQ(maskOf(b).getPixel(row.probeX, row.probeY), row.probe);
        // Guards against an outline that passes its probe while the inside is left empty, which a
        // probe value of 0 alone would not notice.
        EXPECT_EQ(maskOf(b).getPixel(90, 90), 255) << "the middle";
        EXPECT_EQ(b->currentSelection()->mode, row.mode);
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
