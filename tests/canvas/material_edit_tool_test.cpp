// The path tools on the materials of a raster layer through the pointer
// tool: picking and dragging a material, stretching it by its handles,
// turning a picture by the bar's first button, the bar's order buttons, and
// the records each edit leaves (one, taken only when the material changed,
// undone and redone exactly).
#include "canvas/material_edit_tool.h"

#include "_manga/manga_layer.h"
#include "canvas/tool_rig.h"
#include "canvas/view_overlay.h"
#include "canvas/vector_edit_tool.h"
#include "canvas/view_transform.h"
#include "history/history_apply.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using namespace vemo;
using namespace vemo::test;

const double kPi = std::acos(-1.0);

// A red picture 40 by 20 centred at (100, 100): its handles lie at x 80,
// 100, 120 and y 90, 100, 110; the bar hangs at (40, 115), 150 by 30.
struct TMaterialRig : TToolRig {
    TMaterialRig()
    {
        doc.parts.canvasSettings.handleMarkSize = 7;
        tools().setPath();
        CImage32 pic(40, 20);
        pic.fill(0xFFFF0000u);
        TMaterialPlacement p;
        p.setTransform(100, 100, 1, 1, 0);
        EXPECT_NE(list().addImage(pic, p, true), nullptr);
        showBar();
    }
    CMangaLayer& layer() { return *doc->currentLayer(); }
    CMaterialList& list() { return layer().materials(); }
    CMaterial& current() { return *list().items.currentItem(); }
    TMaterialPlacement& placed() { return current().placement; }
    // The overlay draws the handles and the bar (and so places the bar).
    TRect showBar()
    {
        CImage32 image(view.width(), view.height());
        image.fill(0);
        view.overlayPainter()->drawMaterials(image, layer());
        return view.overlayPainter()->iconBarRect();
    }
    TUpdateFlags dragPath(const std::vector<TPointD>& path, TToolModifiers m = {})
    {
        const TPointD a = path.front(), b = path.back();
        pointer().hover(a.x, a.y, false, TToolModifiers());
        TUpdateFlags flags = pointer().press(kButtonPrimary, TPenInput(a.x, a.y, 1.0, m));
        for (size_t i = 1; i < path.size(); ++i) {
            pointer().hover(path[i].x, path[i].y, false, TToolModifiers());
            flags |= pointer().drag(kButtonPrimary, TPenInput(path[i].x, path[i].y, 1.0, m));
        }
        return flags | pointer().release(kButtonPrimary, TPenInput(b.x, b.y, 0.0, m));
    }
    TUpdateFlags drag(TPointD a, TPointD b, int steps = 4)
    {
        std::vector<TPointD> path{a};
        for (int i = 1; i <= steps; ++i)
            path.push_back({a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
        return dragPath(path);
    }
    std::string lastRecord() { return history.count() ? history.lastEntry()->name : ""; }
};

// A placement's every field, for a bit-for-bit comparison.
std::vector<double> fields(const TMaterialPlacement& p)
{
    std::vector<double> v{p.x, p.y, p.mulx, p.muly, p.rot, p.x0, p.y0, p.x1, p.y1};
    for (const TPointD& q : p.points) {
        v.push_back(q.x);
        v.push_back(q.y);
    }
    return v;
}

// Undo gives the placement before the edit back, redo the one after it.
void expectUndoRedo(TMaterialRig& rig, const std::vector<double>& before)
{
    const std::vector<double> after = fields(rig.placed());
    int type = -1;
    undo(&*rig.doc, nullptr, &rig.history, &type);
    EXPECT_EQ(type, kUndoMaterial);
    EXPECT_EQ(fields(rig.placed()), before);
    redo(&*rig.doc, nullptr, &rig.history, &type);
    EXPECT_EQ(fields(rig.placed()), after);
}

TEST(MaterialEdit, AClickPicksWithoutARecordAndADragMovesWithOne)
{
    TMaterialRig rig;
    TMaterialPlacement frame;
    frame.setFrameRect(150, 150, 200, 200, 2);
    ASSERT_NE(rig.list().add(frame, true, true), nullptr);
    ASSERT_EQ(rig.list().items.current(), 1);
    // A click on the picture makes it current and alone selected; it moves
    // nothing, so it records nothing.
    rig.drag({95, 102}, {95, 102}, 0);
    EXPECT_EQ(rig.list().items.current(), 0);
    EXPECT_EQ(rig.list().items.selectedCount(), 1);
    EXPECT_EQ(rig.history.count(), 0);
    const std::vector<double> before = fields(rig.placed());
    rig.drag({95, 102}, {125.5, 92});
    EXPECT_EQ(rig.history.count(), 1);
    EXPECT_EQ(rig.lastRecord(), "Move Material");
    EXPECT_DOUBLE_EQ(rig.placed().x, 130.5);
    EXPECT_DOUBLE_EQ(rig.placed().y, 90.0);
    EXPECT_EQ(rig.list().composite.getPixel(140, 90), 0xFFFF0000u); // drawn at full size again
    EXPECT_EQ(rig.list().composite.getPixel(85, 100) >> 24, 0u);
    EXPECT_FALSE(rig.pointer().materialMove);
    expectUndoRedo(rig, before);

    // A moved frame comes out whole and ordered.
    rig.showBar();
    rig.drag({175, 151}, {175.4, 160.6});
    const TMaterialPlacement& f = rig.placed();
    EXPECT_EQ((std::vector<double>{f.x0, f.y0, f.x1, f.y1}),
              (std::vector<double>{150, 160, 200, 210}));
    // Over nothing a press picks nothing and records nothing.
    const int records = rig.history.count();
    rig.drag({20, 230}, {60, 240});
    EXPECT_EQ(rig.history.count(), records);
}

// The stretch of a picture by its handles, measured along the canvas axes
// from its centre: corners scale both alike, the edges one axis; past the
// centre it does not turn over, and on the centre line it keeps a scale
// above 0.
TEST(MaterialEdit, HandlesStretchAPicture)
{
    struct TCase {
        const char* what;
        TPointD handle, to;
        double mulx, muly;
    } cases[] = {
        {"bottom right corner to twice its distance", {120, 110}, {140, 120}, 2.0, 2.0},
        {"top left corner to three halves", {80, 90}, {70, 85}, 1.5, 1.5},
        {"right edge", {120, 100}, {150, 104}, 2.5, 1.0},
        {"right edge past the centre", {120, 100}, {60, 100}, 2.0, 1.0},
        {"bottom edge", {100, 110}, {97, 95}, 1.0, 0.5},
        {"top edge onto the centre line", {100, 90}, {100, 100}, 1.0, kMinMaterialScale},
    };
    for (const TCase& c : cases) {
        TMaterialRig rig;
        const std::vector<double> before = fields(rig.placed());
        rig.drag(c.handle, c.to);
        EXPECT_DOUBLE_EQ(rig.placed().mulx, c.mulx) << c.what;
        EXPECT_DOUBLE_EQ(rig.placed().muly, c.muly) << c.what;
        EXPECT_EQ(rig.placed().x, 100.0) << c.what;
        EXPECT_EQ(rig.history.count(), 1) << c.what;
        EXPECT_EQ(rig.lastRecord(), "Stretch Material") << c.what;
        EXPECT_FALSE(rig.ctl->vectorHit.handleHit) << c.what;
        expectUndoRedo(rig, before);
    }
    // A click on a handle changes nothing and records nothing.
    TMaterialRig rig;
    rig.drag({120, 110}, {120, 110}, 0);
    EXPECT_EQ(rig.history.count(), 0);
}

// The handles of a rectangle frame move its edges; the right edge dragged
// past the left one is stored ordered and whole. A polygon frame's point
// handles move a point, its edge handles both ends of the edge.
TEST(MaterialEdit, HandlesReshapeFrames)
{
    TMaterialRig rig;
    TMaterialPlacement frame;
    frame.setFrameRect(150, 120, 210, 160, 1);
    ASSERT_NE(rig.list().add(frame, true, true), nullptr);
    rig.showBar();
    EXPECT_EQ(materialHandleAt(*rig.ctl, 210, 140), 3);
    rig.drag({210, 140}, {120.4, 143});
    const TMaterialPlacement& f = rig.placed();
    EXPECT_EQ((std::vector<double>{f.x0, f.y0, f.x1, f.y1}),
              (std::vector<double>{120, 120, 150, 160}));
    EXPECT_EQ(rig.lastRecord(), "Stretch Material");

    TMaterialPlacement poly;
    poly.setPolygon({{20, 150}, {60, 150}, {40, 190}}, 1);
    ASSERT_NE(rig.list().add(poly, false, true), nullptr);
    rig.showBar();
    EXPECT_EQ(materialHandleAt(*rig.ctl, 40, 190), 2);
    EXPECT_EQ(materialHandleAt(*rig.ctl, 30, 170), 3 + 2); // the closing edge's middle
    rig.drag({40, 150}, {40, 140}); // the middle of edge 0
    const std::vector<TPointD>& pts = rig.placed().points;
    EXPECT_EQ(fields(rig.placed()).size(), 9u + 6u);
    EXPECT_EQ(pts[0].y, 140.0);
    EXPECT_EQ(pts[1].y, 140.0);
    EXPECT_EQ(pts[2].y, 190.0);
}

// A handle is hit within the handle radius (7) on the screen; the bar's
// buttons are as wide as it is high.
TEST(MaterialEdit, HandleAndBarHitTests)
{
    TMaterialRig rig;
    const TRect bar = rig.showBar();
    ASSERT_EQ(bar, TRect(40, 115, 150, 30));
    struct TCase {
        int x, y, handle, button;
    } cases[] = {
        {120, 110, 4, -1}, {126, 110, 4, -1}, {127, 110, -1, -1}, {80, 90, 0, -1},
        {100, 104, 5, -1}, {40, 130, -1, 0},  {69, 130, -1, 0},   {70, 130, -1, 1},
        {99, 144, -1, 1},  {100, 130, -1, 2}, {130, 130, -1, 3},  {189, 130, -1, 4},
        {190, 130, -1, -1}, {39, 130, -1, -1}, {80, 116, 6, 1},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(materialHandleAt(*rig.ctl, c.x, c.y), c.handle) << c.x << "," << c.y;
        EXPECT_EQ(materialBarButtonAt(*rig.ctl, c.x, c.y), c.button) << c.x << "," << c.y;
    }
    // Zoomed in twice, the radius stays 7 screen pixels.
    rig.view.transform()->setZoom(2.0);
    const TPointD corner = rig.view.canvasToScreen(120, 110);
    const int cx = int(std::lround(corner.x)), cy = int(std::lround(corner.y));
    EXPECT_EQ(materialHandleAt(*rig.ctl, cx + 6, cy), 4);
    EXPECT_EQ(materialHandleAt(*rig.ctl, cx + 8, cy), -1);
}

// The cursor over the materials says what a press would do there: size
// along the handle's edge, or every way at a corner, a move over a
// material, nothing elsewhere (the bar included).
TEST(MaterialEdit, TheCursorFollowsWhatAPressWouldDo)
{
    TMaterialRig rig;
    struct TCase {
        double x, y;
        int code;
    } cases[] = {
        {120, 110, kObjectCursorSizeAll}, {100, 90, kObjectCursorSizeVer},
        {80, 100, kObjectCursorSizeHor},  {95, 102, kObjectCursorMove},
        {100, 130, kObjectCursorNone},    {220, 40, kObjectCursorNone},
    };
    for (const TCase& c : cases) {
        rig.pointer().hover(c.x, c.y, false, TToolModifiers());
        EXPECT_EQ(materialCursorCode(*rig.ctl), c.code) << c.x << "," << c.y;
    }
}

// A handle of the current material wins over the bar and over another
// material lying under it.
TEST(MaterialEdit, AHandleWinsOverTheBarAndAnotherMaterial)
{
    TMaterialRig rig;
    CImage32 pic(30, 30);
    pic.fill(0xFF0000FFu);
    TMaterialPlacement p;
    p.setTransform(80, 120, 1, 1, 0);
    ASSERT_NE(rig.list().addImage(pic, p, true), nullptr);
    rig.list().items.setActive(0);
    rig.showBar();
    rig.drag({80, 116}, {70, 121});
    EXPECT_EQ(rig.list().items.current(), 0);
    EXPECT_DOUBLE_EQ(rig.placed().mulx, 1.8); // corner 6: (30 / 20 + 21 / 10) / 2
    EXPECT_EQ(rig.lastRecord(), "Stretch Material");
}

// The first button turns a picture by the pointer's angle about its centre
// on the screen, the other way in a mirrored view; one record holds the
// placement before the turn. A frame does not turn.
TEST(MaterialEdit, TheBarTurnsAPictureWithOneRecord)
{
    for (const bool mirrored : {false, true}) {
        TMaterialRig rig;
        const std::vector<double> before = fields(rig.placed());
        rig.view.transform()->setMirrored(mirrored);
        const TRect bar = rig.showBar();
        ASSERT_GT(bar.width, 0);
        const TPointD press(bar.x + 15, bar.y + 15);
        const TPointD centre = rig.view.canvasToScreen(100, 100);
        // A quarter turn clockwise on the screen about the centre, in steps.
        std::vector<TPointD> path;
        for (int i = 0; i <= 8; ++i) {
            const double a = kPi / 2 * i / 8, c = std::cos(a), s = std::sin(a);
            const double dx = press.x - centre.x, dy = press.y - centre.y;
            path.push_back({centre.x + dx * c - dy * s, centre.y + dx * s + dy * c});
        }
        rig.dragPath(path);
        EXPECT_NEAR(rig.placed().rot, mirrored ? -kPi / 2 : kPi / 2, 1e-9) << mirrored;
        EXPECT_EQ(rig.placed().x, 100.0);
        EXPECT_EQ(rig.history.count(), 1);
        EXPECT_EQ(rig.lastRecord(), "Rot Material");
        EXPECT_FALSE(rig.pointer().materialRotate);
        expectUndoRedo(rig, before);
        // The turned picture is drawn turned: 20 wide, 40 high.
        EXPECT_EQ(rig.list().composite.getPixel(100, 117), 0xFFFF0000u);
        EXPECT_EQ(rig.list().composite.getPixel(115, 100) >> 24, 0u);
    }
    TMaterialRig rig;
    TMaterialPlacement frame;
    frame.setFrameRect(150, 40, 200, 80, 1);
    ASSERT_NE(rig.list().add(frame, true, true), nullptr);
    const TRect bar = rig.showBar();
    rig.drag({bar.x + 15.0, bar.y + 15.0}, {bar.x + 15.0, bar.y + 60.0});
    EXPECT_EQ(rig.placed().x0, 150.0);
    EXPECT_EQ(rig.history.count(), 0);
}

// The order buttons go to the commands and ask for the layer list, the
// navigator and the child windows, even when the material cannot move; the
// fifth asks for the properties.
TEST(MaterialEdit, TheOrderButtonsAndTheProperties)
{
    TMaterialRig rig;
    std::vector<int> asked;
    rig.pointer().setMaterialOrderCommit([&](int button) {
        asked.push_back(button);
        return false;
    });
    int properties = 0;
    rig.ctl->materialPropertyCallback = [&] { ++properties; };
    const TUpdateFlags order = update_flag::LAYER | update_flag::NAVI_R | update_flag::CHILD_R;
    for (int b = 1; b <= 3; ++b)
        EXPECT_EQ(rig.drag({45.0 + 30 * b, 130}, {45.0 + 30 * b, 130}, 0) & order, order) << b;
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
    rig.drag({175, 130}, {175, 130}, 0);
    EXPECT_EQ(properties, 1);
    rig.ctl->materialPropertyCallback = nullptr;
    rig.drag({175, 130}, {175, 130}, 0);
    EXPECT_EQ(rig.history.count(), 0);
}

// A cancel puts the material back where the press found it and records
// nothing; so does a press with a key held (it is no material edit).
TEST(MaterialEdit, CancelPutsTheMaterialBack)
{
    TMaterialRig rig;
    const std::vector<double> before = fields(rig.placed());
    rig.pointer().hover(100, 100, false, TToolModifiers());
    rig.pointer().press(kButtonPrimary, TPenInput(100, 100, 1.0, TToolModifiers()));
    rig.pointer().drag(kButtonPrimary, TPenInput(130, 120, 1.0, TToolModifiers()));
    EXPECT_DOUBLE_EQ(rig.placed().x, 130.0);
    rig.pointer().cancelDrag();
    EXPECT_EQ(fields(rig.placed()), before);
    rig.pointer().release(kButtonPrimary, TPenInput(130, 120, 0.0, TToolModifiers()));
    EXPECT_EQ(fields(rig.placed()), before);
    EXPECT_EQ(rig.history.count(), 0);
    EXPECT_EQ(rig.list().composite.getPixel(85, 100), 0xFFFF0000u);

    TToolModifiers shift;
    shift.shift = true;
    rig.dragPath({{100, 100}, {120, 100}}, shift);
    EXPECT_EQ(fields(rig.placed()), before);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
