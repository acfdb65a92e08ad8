// Comic frames cut along a line and into a grid: the gutter between the
// pieces, the pieces meeting with Ctrl, slanted cuts making two polygons
// that together are the frame, one record per command that undo and redo
// take back exactly, and lines that cut nothing recording nothing.
#include "edit_command_fixture.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_materials.h"
#include "brush/paint_state.h"
#include "commands/frame_division.h"
#include "commands/material_commands.h"
#include "objects/vector_list.h"
#include "transform/plane_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vemo::test {
namespace {

struct TFrameBench : TCommandBench {
    explicit TFrameBench(int width = 3000, int height = 3000)
        : TCommandBench({{kVector, kTopLevel, kCurrent}}, width, height)
    {
        doc->setDpi(600);
    }
    CMangaLayer& layer() { return *doc->currentLayer(); }
    TPtrArray<CVectorObject>& objects() { return layer().vectorObjects().objects(); }
    CVectorObject* frameRect(int x, int y, int w, int h)
    {
        CVectorObject* o = doc->insertVectorObject(&layer(), objects().count());
        o->setFrameRect(x, y, w, h, 3);
        o->props.color = 0xFF102030u;
        // The layer's picture shows its objects, as after any command.
        layer().refreshVectorImage();
        return o;
    }
};

double area(const std::vector<TPointD>& p)
{
    double a = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const TPointD& u = p[i];
        const TPointD& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2.0;
}

// The cut of a frame rectangle along a vertical or horizontal line: the
// gutter is the document's, from millimetres at 600 dpi, split round the
// cut; with Ctrl the pieces meet at it.
TEST(FrameDivision, StraightCutsOfAFrameRectangle)
{
    struct TCase {
        const char* what;
        int x0, y0, x1, y1;
        bool ctrl;
        TRect first, second;
    };
    // 2 mm -> 47 pixels (h 24, odd 1); 6 mm -> 141 pixels (h 71, odd 1).
    const TCase cases[] = {
        {"vertical", 500, 50, 500, 1200, false, TRect(100, 100, 376, 800),
         TRect(523, 100, 477, 800)},
        {"vertical, drawn upwards", 500, 1200, 500, 50, false, TRect(100, 100, 376, 800),
         TRect(523, 100, 477, 800)},
        {"horizontal", 50, 400, 1200, 400, false, TRect(100, 100, 900, 229),
         TRect(100, 470, 900, 430)},
        {"vertical with Ctrl", 500, 50, 500, 1200, true, TRect(100, 100, 400, 800),
         TRect(500, 100, 500, 800)},
        {"horizontal with Ctrl", 50, 401, 1200, 401, true, TRect(100, 100, 900, 301),
         TRect(100, 401, 900, 499)},
    };
    for (const TCase& c : cases) {
        TFrameBench b;
        b.frameRect(100, 100, 900, 800);
        expectRecordedAndReversible(
            b,
            [&] {
                return divideFrameLine(&b.controller, c.x0, c.y0, c.x1, c.y1, c.ctrl) ? 1u : 0u;
            },
            {"Div Frame", kUndoLayer}, c.what);
        ASSERT_EQ(b.objects().count(), 2) << c.what;
        EXPECT_EQ(b.objects().at(0)->rect, c.first) << c.what;
        EXPECT_EQ(b.objects().at(1)->rect, c.second) << c.what;
        EXPECT_EQ(b.objects().at(1)->kind(), kVectorFrameRect) << c.what;
        EXPECT_EQ(b.objects().at(1)->props.color, 0xFF102030u) << c.what;
        EXPECT_EQ(b.objects().current(), 1) << c.what;
        EXPECT_EQ(b.objects().selectedCount(), 1) << c.what;
        if (!c.ctrl) {
            const int between = c.x0 == c.x1 ? c.second.x - (c.first.x + c.first.width)
                                             : c.second.y - (c.first.y + c.first.height);
            EXPECT_EQ(between, c.x0 == c.x1 ? 47 : 141) << c.what;
        }
    }
}

TEST(FrameDivision, EvenGuttersAndPixelUnits)
{
    TFrameBench b;
    b.doc.parts.canvasSettings.divideUnit = 1;
    b.doc.parts.canvasSettings.divideX = 10;
    b.frameRect(0, 0, 200, 100);
    ASSERT_TRUE(divideFrameLine(&b.controller, 100, -5, 100, 105, false));
    EXPECT_EQ(b.objects().at(0)->rect, TRect(0, 0, 95, 100));
    EXPECT_EQ(b.objects().at(1)->rect, TRect(105, 0, 95, 100));
}

// A diagonal cut with Ctrl: two frame polygons that share the cut and
// together cover the frame exactly; with the gutter they keep apart.
TEST(FrameDivision, DiagonalCutGivesTwoPolygonsWhoseUnionIsTheFrame)
{
    TFrameBench b;
    b.frameRect(100, 100, 400, 200);
    ASSERT_TRUE(divideFrameLine(&b.controller, 150, 50, 450, 350, true));
    ASSERT_EQ(b.objects().count(), 2);
    const CVectorObject& first = *b.objects().at(0);
    const CVectorObject& second = *b.objects().at(1);
    EXPECT_EQ(first.kind(), kVectorFrame);
    EXPECT_EQ(second.kind(), kVectorFrame);
    EXPECT_EQ(first.props.lineWidth, 3);
    EXPECT_EQ(second.props.lineWidth, 3);
    EXPECT_NEAR(area(first.points) + area(second.points), 400.0 * 200.0, 1e-6);
    // Every point of the frame away from the cut lies in exactly one piece.
    int outside = 0, both = 0;
    for (int y = 101; y < 300; y += 7)
        for (int x = 101; x < 500; x += 7) {
            if (std::fabs((x - 150) - (y - 50)) < 2.0)
                continue;
            const bool a = pointInConvexPolygon(first.points, x, y) == 1;
            const bool c = pointInConvexPolygon(second.points, x, y) == 1;
            outside += !a && !c;
            both += a && c;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(both, 0);

    TFrameBench gap;
    gap.doc.parts.canvasSettings.divideUnit = 1; // 20 pixels: the cut fits the frame
    gap.doc.parts.canvasSettings.divideY = 20;
    gap.frameRect(100, 100, 400, 200);
    ASSERT_TRUE(divideFrameLine(&gap.controller, 150, 50, 450, 350, false));
    const double cut = area(gap.objects().at(0)->points) + area(gap.objects().at(1)->points);
    EXPECT_LT(cut, 400.0 * 200.0 - 100.0);
    for (int y = 101; y < 300; y += 5)
        for (int x = 101; x < 500; x += 5)
            EXPECT_FALSE(pointInConvexPolygon(gap.objects().at(0)->points, x, y) == 1
                         && pointInConvexPolygon(gap.objects().at(1)->points, x, y) == 1)
                << x << "," << y;
}

TEST(FrameDivision, OneRecordForEveryFrameTheLineCrosses)
{
    TFrameBench b;
    b.frameRect(100, 100, 300, 300);
    b.frameRect(600, 100, 300, 300);
    CVectorObject* other = b.doc->insertVectorObject(&b.layer(), 2);
    other->setRect(100, 500, 20, 20); // not a frame
    b.layer().refreshVectorImage();     // drawn as an open document shows it
    expectRecordedAndReversible(
        b, [&] { return divideFrameLine(&b.controller, 50, 250, 950, 250, false) ? 1u : 0u; },
        {"Div Frame", kUndoLayer}, "two frames");
    EXPECT_EQ(b.objects().count(), 5);
}

TEST(FrameDivision, LinesThatCutNothingRecordNothing)
{
    struct TCase {
        const char* what;
        int x0, y0, x1, y1;
    };
    const TCase cases[] = {
        {"a point", 200, 200, 200, 200},
        {"inside, crossing nothing", 150, 150, 300, 300},
        {"crossing once", 50, 200, 200, 200},
        {"outside", 600, 50, 600, 500},
        {"the gutter is wider than the frame there", 105, 50, 105, 500},
    };
    for (const TCase& c : cases) {
        TFrameBench b;
        b.frameRect(100, 100, 300, 300);
        expectRefused(
            b,
            [&] { return divideFrameLine(&b.controller, c.x0, c.y0, c.x1, c.y1, false) ? 1u : 0u; },
            c.what);
    }
}

TEST(FrameDivision, FramePolygonAndFullList)
{
    TFrameBench b;
    CVectorObject* o = b.doc->insertVectorObject(&b.layer(), 0);
    o->setFramePolygon({{100, 100}, {400, 100}, {400, 400}, {100, 400}}, 2);
    ASSERT_TRUE(divideFrameLine(&b.controller, 250, 50, 250, 450, true));
    ASSERT_EQ(b.objects().count(), 2);
    EXPECT_NEAR(area(b.objects().at(0)->points), 150.0 * 300.0, 1e-6);
    EXPECT_NEAR(area(b.objects().at(1)->points), 150.0 * 300.0, 1e-6);

    // A full list: the frame still takes its first piece.
    TFrameBench full;
    full.frameRect(100, 100, 300, 300);
    while (!full.objects().isFull())
        full.doc->insertVectorObject(&full.layer(), full.objects().count())->setRect(0, 0, 1, 1);
    ASSERT_TRUE(divideFrameLine(&full.controller, 250, 50, 250, 450, true));
    EXPECT_EQ(full.objects().at(0)->rect, TRect(100, 100, 150, 300));
}

TEST(FrameDivision, MaterialsAlongALine)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 1000, 1000);
    b->setDpi(600);
    CMaterialList& list = b->currentLayer()->materials();
    TMaterialPlacement p;
    p.setFrameRect(100, 100, 500, 400, 3);
    p.color = 0xFF0000FFu;
    ASSERT_NE(list.add(p, true, true), nullptr);
    // The divide tool's gutter: 4 pixels (h 2, odd 0).
    expectRecordedAndReversible(
        b, [&] { return divideFrameLine(&b.controller, 300, 50, 300, 450, false) ? 1u : 0u; },
        {"Div Frame (Material)", kUndoLayer}, "vertical");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.items.at(0)->placement.rect(), TRect(100, 100, 198, 300));
    EXPECT_EQ(list.items.at(1)->placement.rect(), TRect(302, 100, 198, 300));
    EXPECT_EQ(list.items.at(1)->placement.color, 0xFF0000FFu);
    EXPECT_EQ(list.items.at(1)->placement.fw, 3);

    // A slant moves each crossing along its edge by h / sin: a 45-degree
    // line counts as horizontal, so its gutter is the vertical one (8, h 4),
    // and on the top edge that is 4 * sqrt(2).
    ASSERT_TRUE(divideFrameLine(&b.controller, 150, 50, 450, 350, false));
    ASSERT_EQ(list.count(), 3);
    const CMaterial& cut = *list.items.at(0);
    EXPECT_EQ(cut.kind, kMaterialFramePoly);
    const std::vector<TPointD>& poly = cut.placement.points;
    ASSERT_EQ(poly.size(), 5u); // the top right corner went to the other piece
    EXPECT_NEAR(poly[1].x, 200.0 - 4.0 * std::sqrt(2.0), 1e-9); // top edge at y 100
    EXPECT_NEAR(poly[1].y, 100.0, 1e-9);
}

TEST(FrameDivision, MenuGridOnAVectorLayer)
{
    // 1000 by 600 at 600 dpi, 1 mm gutters (23 pixels): 2 rows, 3 columns
    // of 318 by 288.
    TFrameBench b;
    b.frameRect(100, 100, 1000, 600);
    expectRecordedAndReversible(
        b, [&] { return divideVectorFrame(&b.controller, 200, 200, 2, 3, 1, 1, false); },
        {"Div Frame (Vector)", kUndoLayer}, "grid");
    ASSERT_EQ(b.objects().count(), 6);
    std::vector<TRect> rects;
    for (int i = 0; i < 6; ++i)
        rects.push_back(b.objects().at(i)->rect);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            const TRect want(100 + i * (318 + 23), 100 + j * (288 + 23), 318, 288);
            EXPECT_NE(std::find(rects.begin(), rects.end(), want), rects.end()) << i << "," << j;
        }
    // Cells of no size change nothing.
    TFrameBench small;
    small.frameRect(0, 0, 40, 40);
    expectRefused(
        small, [&] { return divideVectorFrame(&small.controller, 5, 5, 3, 3, 30, 30, true); },
        "cells of no size");
}

} // namespace
} // namespace vemo::test
