// The cubic path behind path tips, and the tip outline built from it.
#include "brush/brush_stroke.h"
#include "draw/bezier_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vemo;

namespace {

// The size check comes first so that the loop cannot read past the end of the shorter list. ASSERT
// leaves only this helper, so the calling test goes on after a mismatch.
void expectPoints(const std::vector<TPointD>& got, const std::vector<TPointD>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].x, want[i].x) << i;
        EXPECT_DOUBLE_EQ(got[i].y, want[i].y) << i;
    }
}

} // namespace

TEST(BezierPath, SquareParsesIntoFourLines)
{
    TBezierPath p;
    ASSERT_TRUE(p.parseSvg(squarePath));
    ASSERT_EQ(p.segmentCount(), 4);
    // A 1 marks a segment that begins a subpath. The closing Z adds the fourth line and takes the
    // current point back to the start, hence the zeros below.
    EXPECT_EQ(p.subpathFlags, (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(p.curX, 0.0);
    EXPECT_EQ(p.curY, 0.0);
    std::vector<TPointD> flat;
    p.flatten(flat);
    // A straight segment adds only its end point, so four lines give five points, with the start
    // repeated at the end.
    expectPoints(flat, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    EXPECT_FALSE(p.hasSeveralSubpaths());
}

TEST(BezierPath, CurvesFlattenToTheirSampleCount)
{
    TBezierPath p;
    ASSERT_TRUE(p.parseSvg("M0,0 C 10,0 10,10 0,10"));
    ASSERT_EQ(p.segmentCount(), 1);
    // A curve gets about one sample per unit of its estimated length, but not fewer than 10, so
    // short curves stay round.
    const int n = p.sampleCount(0);
    EXPECT_EQ(n, std::max(10, int(p.segmentLength(0, 5))));
    std::vector<TPointD> flat;
    p.flatten(flat);
    ASSERT_EQ(int(flat.size()), n + 1);
    EXPECT_EQ(flat.front().x, 0.0);
    EXPECT_DOUBLE_EQ(flat.back().x, 0.0);
    EXPECT_DOUBLE_EQ(flat.back().y, 10.0);
    double x = 0.0;
    double y = 0.0;
    // At 0.5 the four points of a cubic weigh 1/8, 3/8, 3/8 and 1/8. So x is 3/8 * 10 + 3/8 * 10 =
    // 7.5 and y is 3/8 * 10 + 1/8 * 10 = 5.
    ASSERT_EQ(p.pointAt(0, 0.5, x, y), 1);
    EXPECT_DOUBLE_EQ(x, 7.5);
    EXPECT_DOUBLE_EQ(y, 5.0);
    // An index outside the path is answered with 0 or null, so callers have to check the result
    // before they use it.
    EXPECT_EQ(p.pointAt(1, 0.5, x, y), 0);
    EXPECT_EQ(p.xCubic(1), nullptr);
    EXPECT_EQ(p.segmentLength(-1, 5), 0.0);
}

TEST(BezierPath, SubpathsAndRelativeCommands)
{
    TBezierPath p;
    ASSERT_TRUE(p.parseSvg("M 0 0 L 5 5 M 20 20 L 25 25"));
    EXPECT_TRUE(p.hasSeveralSubpaths());
    std::vector<std::vector<TPointD>> lists;
    p.flattenSubpaths(lists);
    ASSERT_EQ(lists.size(), 2u);
    expectPoints(lists[0], {{0, 0}, {5, 5}});
    expectPoints(lists[1], {{20, 20}, {25, 25}});
    std::vector<TPointD> flat;
    // As one list the two parts run together and the start at (20, 20) is lost. A path with
    // several subpaths needs flattenSubpaths to keep its gaps.
    p.flatten(flat);
    expectPoints(flat, {{0, 0}, {5, 5}, {25, 25}}); // the move adds no point

    // Parsing starts afresh on a used object: the current point is back at the origin and not at
    // (25, 25), where the last path ended.
    ASSERT_TRUE(p.parseSvg("L 10 10"));
    expectPoints({{p.xCubic(0)->c0, p.yCubic(0)->c0}}, {{0, 0}}); // from the origin

    // The Z adds a segment even though it has no length, which makes two with the line after it.
    ASSERT_TRUE(p.parseSvg("M 0 0 Z L 5 0"));
    ASSERT_EQ(p.segmentCount(), 2);
    EXPECT_EQ(p.subpathFlags, (std::vector<int>{1, 0})); // the subpath goes on

    // Each small letter counts from the current point: (1, 1), plus 2 across gives (3, 1), plus 3
    // gives (6, 1), plus 4 down gives (6, 5), and z returns to (1, 1).
    ASSERT_TRUE(p.parseSvg("m 1 1 l 2 0 h 3 v 4 z"));
    flat.clear();
    p.flatten(flat);
    expectPoints(flat, {{1, 1}, {3, 1}, {6, 1}, {6, 5}, {1, 1}});

    // A command letter, a comma or a minus sign ends the number before it, so no spaces are
    // needed, and a number may begin with its decimal point.
    ASSERT_TRUE(p.parseSvg("M10-5L-3.5,.5"));
    ASSERT_EQ(p.segmentCount(), 1);
    EXPECT_EQ(p.xCubic(0)->c0, 10.0);
    EXPECT_EQ(p.yCubic(0)->c0, -5.0);
    EXPECT_EQ(p.xCubic(0)->c3, -3.5);
    EXPECT_EQ(p.yCubic(0)->c3, 0.5);

    // Smooth forms reflect the previous control point, or use the current
    // point when there is none.
    ASSERT_TRUE(p.parseSvg("S 5 5 10 0"));
    EXPECT_EQ(p.xCubic(0)->c1, 0.0);
    // The control point (5, 5) is mirrored about the joint (10, 0): 2 * 10 - 5 = 15 and 2 * 0 - 5
    // = -5.
    ASSERT_TRUE(p.parseSvg("M 0 0 C 0 5 5 5 10 0 S 15 -5 20 0"));
    EXPECT_EQ(p.xCubic(1)->c1, 15.0);
    EXPECT_EQ(p.yCubic(1)->c1, -5.0);
    ASSERT_TRUE(p.parseSvg("M 0 0 Q 5 5 10 0 t 10 0"));
    EXPECT_EQ(p.xCubic(1)->c1, 15.0);
    EXPECT_EQ(p.yCubic(1)->c1, -5.0);
    EXPECT_EQ(p.xCubic(1)->c3, 20.0);
}

TEST(BezierPath, NumberBufferAndFailures)
{
    TBezierPath p;
    // Numbers before the first command wait for it; the extra one is dropped.
    ASSERT_TRUE(p.parseSvg("10 20 M 30 40"));
    EXPECT_EQ(p.curX, 10.0);
    EXPECT_EQ(p.curY, 20.0);
    EXPECT_EQ(p.segmentCount(), 0);
    // One command letter serves as many pairs as follow it, so this draws two lines.
    ASSERT_TRUE(p.parseSvg("L 0 0 10 10"));
    EXPECT_EQ(p.segmentCount(), 2);
    ASSERT_TRUE(p.parseSvg("M 0 0 5 5"));
    EXPECT_EQ(p.segmentCount(), 0); // moves twice

    struct Row {
        const char* text;
        int segments; // built before the failure
    };
    // Segments built before the bad token stay in the path, so false does not mean that the path
    // is empty.
    const Row bad[] = {
        {"", 0},
        {" , \t", 0},
        {"M 0 0 A 1 1 0 0 1 5 5", 0},
        {"M 1e5 0", 0},
        {"M 0 0 L 1.5.5 2", 0},
        {"M 0 0 L 3 3 L - 4", 1},
        {"M 0 0 L 3 3 L . 4", 1},
        {"M 0 0 L 1", 0}, // not a failure: the command waits for its second number
    };
    for (const Row& r : bad) {
        SCOPED_TRACE(r.text);
        const bool ok = p.parseSvg(r.text);
        EXPECT_EQ(ok, std::string(r.text) == "M 0 0 L 1");
        EXPECT_EQ(p.segmentCount(), r.segments);
    }
    // A number too large for a double is refused instead of becoming infinity.
    EXPECT_FALSE(p.parseSvg("M 0 0 L " + std::string(400, '9') + " 0"));

    std::vector<std::string> tokens;
    // The zero byte ends the text, so "L 1" gives no tokens. A plus sign is dropped and a minus
    // kept, while "1.5.5" passes as one token: the splitter does not judge numbers, and parseSvg
    // refuses it later.
    tokenizePath("M10-5+5 1.5.5 x\0L 1", tokens);
    EXPECT_EQ(tokens, (std::vector<std::string>{"M", "10", "-5", "5", "1.5.5", "x"}));
    bool relative = false;
    EXPECT_EQ(pathCommandKind("c", relative), 5);
    EXPECT_TRUE(relative);
    // Closing takes no coordinates, so a small z is not reported as relative. The flag was still
    // true from the call before, which shows that it is written again each time.
    EXPECT_EQ(pathCommandKind("z", relative), 9);
    EXPECT_FALSE(relative);
    EXPECT_EQ(pathCommandKind("a", relative), 0);
    EXPECT_EQ(pathCommandKind("MM", relative), 0);
}

TEST(BezierPath, HugeCoordinatesFlattenBounded)
{
    TBezierPath p;
    // At one sample per unit of length this curve would ask for a huge number of points. The cap
    // bounds the memory used, while the points still span the full size.
    ASSERT_TRUE(p.parseSvg("M 0 0 C 1000000000000 0 0 1000000000000 5 5"));
    EXPECT_EQ(p.sampleCount(0), TBezierPath::kMaxSegmentSamples);
    std::vector<TPointD> flat;
    p.flatten(flat);
    EXPECT_EQ(int(flat.size()), TBezierPath::kMaxSegmentSamples + 1);
    const TRectD r = p.boundingRect();
    EXPECT_GT(r.width, 1e11);
}

TEST(BezierPath, FitAndTransforms)
{
    TBezierPath p;
    ASSERT_TRUE(p.parseSvg("M 0 0 L 20 0 L 20 10 L 0 10 Z"));
    // The longer side sets one scale for both axes: 20 wide becomes 1, so 10 high becomes 0.5, and
    // centring on the origin puts the corner at (-0.5, -0.25).
    p.fitToRect(0.0, 0.0, 1.0, 1.0);
    const TRectD r = p.boundingRect();
    EXPECT_DOUBLE_EQ(r.x, -0.5);
    EXPECT_DOUBLE_EQ(r.y, -0.25);
    EXPECT_DOUBLE_EQ(r.width, 1.0);
    EXPECT_DOUBLE_EQ(r.height, 0.5);

    TBezierPath line;
    ASSERT_TRUE(line.parseSvg("M 3 4 H 10"));
    line.fitToRect(0.0, 0.0, 1.0, 1.0); // no area: unchanged
    EXPECT_EQ(line.xCubic(0)->c0, 3.0);

    TBezierPath empty;
    EXPECT_TRUE(empty.boundingRect().isEmpty());
    empty.fitToRect(0, 0, 1, 1);
    EXPECT_EQ(empty.segmentCount(), 0);

    ASSERT_TRUE(line.parseSvg("M 1 0 L 2 0"));
    // A quarter turn takes the end (2, 0) to (0, 2). Its y is then followed through the next
    // steps: 2 * 3 = 6, and 6 + 1 = 7. The tolerance covers the rounding in the sine and cosine.
    line.rotate(std::acos(-1.0) / 2.0);
    EXPECT_NEAR(line.xCubic(0)->c0, 0.0, 1e-12);
    EXPECT_NEAR(line.yCubic(0)->c3, 2.0, 1e-12);
    line.scale(2.0, 3.0);
    EXPECT_NEAR(line.yCubic(0)->c3, 6.0, 1e-12);
    line.translate(1.0, 1.0);
    EXPECT_NEAR(line.yCubic(0)->c3, 7.0, 1e-12);
    line.centerOnOrigin();
    EXPECT_NEAR(line.yCubic(0)->c0 + line.yCubic(0)->c3, 0.0, 1e-12);
}

TEST(BezierPath, SmoothCurvesThroughPoints)
{
    TBezierPath p;
    // A closed curve needs at least three points and stays empty with two. The open form below
    // accepts two and joins them with a straight line.
    p.setSmoothClosed({{0, 0}, {10, 0}}, 1.0);
    EXPECT_EQ(p.segmentCount(), 0);
    p.setSmoothClosed({{0, 0}, {10, 0}, {5, 8}}, 1.0);
    ASSERT_EQ(p.segmentCount(), 3);
    EXPECT_EQ(p.xCubic(2)->c3, 0.0); // back to the first point
    EXPECT_EQ(p.yCubic(2)->c3, 0.0);
    std::vector<std::vector<TPointD>> lists;
    p.flattenSubpaths(lists);
    EXPECT_EQ(lists.size(), 1u);

    p.setSmoothOpen({{0, 0}, {10, 0}}, 1.0);
    ASSERT_EQ(p.segmentCount(), 1);
    EXPECT_TRUE(p.xCubic(0)->isStraight());
    p.setSmoothOpen({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1.0);
    ASSERT_EQ(p.segmentCount(), 3);
    EXPECT_EQ(p.xCubic(1)->c0, 10.0);
    EXPECT_EQ(p.yCubic(1)->c3, 10.0);
    // Tangent at (10, 0) along (10, 10) - (0, 0), half the edge long, times 0.6.
    EXPECT_NEAR(p.xCubic(1)->c1, 10.0 + 5.0 / std::sqrt(2.0) * 0.6, 1e-12);

    // Indices -1 and 3 lie just outside these three points, so the function has to work out a
    // point beyond each end. With two points there is no bend to go by and the end point itself is
    // returned; an empty list gives zero.
    const std::vector<TPointD> bend = {{0, 0}, {10, 0}, {10, 10}};
    const TPointD before = curvePointAt(bend, -1);
    const TPointD after = curvePointAt(bend, 3);
    EXPECT_NEAR(before.x, 0.0, 1e-12);
    EXPECT_NEAR(before.y, 2.5, 1e-12);
    EXPECT_NEAR(after.x, 7.5, 1e-12);
    EXPECT_NEAR(after.y, 10.0, 1e-12);
    EXPECT_EQ(curvePointAt({{1, 2}, {3, 4}}, -1).x, 1.0);
    EXPECT_EQ(curvePointAt({}, 0).x, 0.0);
}

// ---- Path tip outlines

TEST(PathShape, BuiltOutlines)
{
    CPathShape s;
    // A new shape already holds the arrow text, but its outline does not exist until setPath or
    // rebuild is called.
    EXPECT_EQ(s.pathText(), defaultArrowPath);
    EXPECT_FALSE(s.isBuilt());
    s.setPath("");
    EXPECT_FALSE(s.isBuilt());
    s.setPath(squarePath);
    ASSERT_TRUE(s.isBuilt());
    TRectD r = s.outline().boundingRect();
    EXPECT_DOUBLE_EQ(r.width, 1.0);
    EXPECT_DOUBLE_EQ(r.height, 1.0);
    EXPECT_DOUBLE_EQ(r.x, -0.5);

    // A text that does not parse is still kept, so pathText returns it although there is no
    // outline to draw. Check isBuilt, not the text.
    s.setPath("M 0 0 L 1.5.5 3");
    EXPECT_FALSE(s.isBuilt());
    EXPECT_EQ(s.pathText(), "M 0 0 L 1.5.5 3");
    s.clear();
    EXPECT_TRUE(s.pathText().empty());
    EXPECT_EQ(s.outline().segmentCount(), 0);

    for (const char* text : {defaultArrowPath, squarePath, diamondPath, heartPath}) {
        SCOPED_TRACE(text);
        CPathShape shape;
        shape.setPath(text);
        ASSERT_TRUE(shape.isBuilt());
        // Curves are measured by their flattened points, which are denser
        // before the fit than after it: the fitted bounds of the heart miss
        // the box by a hair.
        r = shape.outline().boundingRect();
        EXPECT_NEAR(std::max(r.width, r.height), 1.0, 1e-3);
        EXPECT_NEAR(r.x + r.width / 2.0, 0.0, 1e-3);
        EXPECT_NEAR(r.y + r.height / 2.0, 0.0, 1e-3);
    }

    // The heart's lobes meet at the top centre and its tip is at the bottom.
    TBezierPath heart;
    ASSERT_TRUE(heart.parseSvg(heartPath));
    const TRectD h = heart.boundingRect();
    // The heart is centred on x = 256, so its lobes must reach more than 150 to both sides. The y
    // axis points down, which makes the lower edge at 480 the tip.
    EXPECT_LE(h.x, 256.0 - 150.0);
    EXPECT_NEAR(h.y + h.height, 480.0, 1.0);
    EXPECT_EQ(heart.xCubic(0)->c0, 256.0);
    EXPECT_EQ(heart.yCubic(0)->c0, 139.0);
    EXPECT_GT(h.x + h.width, 256.0 + 150.0);

    CPathShape rebuilt;
    rebuilt.setRule(CPathShape::kNonZero);
    // No path was set, so this builds the outline from the default arrow text.
    rebuilt.rebuild();
    EXPECT_TRUE(rebuilt.isBuilt());
    EXPECT_EQ(rebuilt.rule(), CPathShape::kNonZero);
    // A number that is no known rule falls back to even-odd and does not keep the non-zero rule
    // set before.
    rebuilt.setRule(7);
    EXPECT_EQ(rebuilt.rule(), CPathShape::kEvenOdd);
}
