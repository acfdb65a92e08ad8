// The overlay painter: the grid lines of each unit where the document puts
// them, the snap rulers' guides and the symmetry lines, and the marks.
#include "canvas/view_overlay.h"

#include "_manga/canvas_settings.h"
#include "_manga/doc_builder.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/brush_info.h"
#include "brush/symmetry_ruler.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "core/numeric.h"
#include "core/ui_utils.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace vemo::test;
// A batch mate may keep a kPi of its own inside vemo; this one is the engine's.
using vemo::kPi;

namespace {

// A view of the document's size at zoom 1 before any render: the work
// buffer's scale is 1 and its origin the document's corner.
struct TOverlayRig {
    explicit TOverlayRig(int w = 256, int h = 256)
        : doc({{k32, kTopLevel, kCurrent}}, w, h), view(doc.doc.get()), painter(&view)
    {
        view.resize(w, h);
        grid().setVisible(true);
        (void)image.resize(w, h);
        image.fill(0);
    }
    TGridSettings& grid() { return doc.parts.canvasSettings.grid; }
    CSnapState& snap() { return doc.parts.snapState; }
    TRect all() const { return TRect(0, 0, image.width, image.height); }

    // Where lines of the colour's hue cross the probe row (or, for rows,
    // the probe column).
    std::set<int> linesAt(uint32_t rgb, int probe, bool rows = false) const
    {
        std::set<int> out;
        const int n = rows ? image.height : image.width;
        for (int i = 0; i < n; ++i) {
            const uint32_t p = rows ? image.getPixel(probe, i) : image.getPixel(i, probe);
            if ((p >> 24) != 0 && (p & 0xFFFFFFu) == rgb)
                out.insert(i);
        }
        return out;
    }

    CTestDoc doc;
    CCanvasView view;
    CViewOverlay painter;
    CImage32 image;
};

constexpr uint32_t kBlueRgb = 0x0000FF, kRedRgb = 0xFF0000, kGreenRgb = 0x00B000;

} // namespace

// Cell lines run from the document's corner, none on its edges.
TEST(ViewOverlay, PixelCellsLieEveryCellInsideTheDocument)
{
    TOverlayRig rig(250, 120);
    rig.grid().setPixelSize(100, 100);
    rig.painter.drawGrid(rig.image, rig.all());
    EXPECT_EQ(rig.linesAt(kBlueRgb, 50), (std::set<int>{100, 200}));
    EXPECT_EQ(rig.linesAt(kBlueRgb, 50, true), (std::set<int>{100}));
    // A clip keeps the lines outside it away.
    rig.image.fill(0);
    rig.painter.drawGrid(rig.image, TRect(150, 0, 100, 120));
    EXPECT_EQ(rig.linesAt(kBlueRgb, 50), (std::set<int>{200}));
}

// However small the cells on screen, a grid draws no more lines than the
// view has pixels across and down (lines that land on the pixel of the one
// before are left out), so its cost follows the view's size and no pixel
// is painted twice: nothing comes out more opaque than where one strong
// line of each family crosses.
TEST(ViewOverlay, ADenseGridPaintsEachPixelColumnAndRowOnce)
{
    const auto mostOpaque = [](int cell) {
        TOverlayRig rig(2048, 2048);
        rig.view.resize(256, 256);
        rig.view.transform()->setZoom(1.0 / 8.0);
        rig.view.updateView();
        rig.grid().setPixelSize(cell, cell);
        rig.painter.drawGrid(rig.image, TRect(0, 0, 256, 256));
        uint32_t most = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                most = std::max(most, rig.image.getPixel(x, y) >> 24);
        return most;
    };
    const uint32_t onePerPixel = mostOpaque(8);
    ASSERT_GT(onePerPixel, 0u);
    for (int cell : {1, 2, 3})
        EXPECT_LE(mostOpaque(cell), onePerPixel) << "cells of " << cell << " px at 1/8";
}

TEST(ViewOverlay, DivisionsOverThePixelGridAndNoneForOnePart)
{
    TOverlayRig rig(240, 240);
    rig.grid().setDivisions(3, 1);
    rig.grid().setPixelGridVisible(true);
    rig.painter.drawGrid(rig.image, rig.all());
    EXPECT_EQ(rig.linesAt(kBlueRgb, 50), (std::set<int>{80, 160}));
    EXPECT_TRUE(rig.linesAt(kBlueRgb, 50, true).empty()); // vertical lines only
    // From zoom 6 the pixel grid replaces unit lines, divisions stay on top.
    auto blueish = [&](int x) {
        const uint32_t p = rig.image.getPixel(x, 50);
        return (p & 0xFF) > ((p >> 16) & 0xFF);
    };
    rig.view.transform()->setZoom(6.0);
    rig.image.fill(0);
    rig.painter.drawGrid(rig.image, rig.all());
    EXPECT_TRUE(blueish(80) && blueish(160));
    EXPECT_FALSE(blueish(40));
    EXPECT_NE(rig.image.getPixel(40, 50), 0u);
    // The pixel grid shows with the grid hidden too.
    rig.grid().setVisible(false);
    rig.image.fill(0);
    rig.painter.drawGrid(rig.image, rig.all());
    EXPECT_FALSE(blueish(80));
    EXPECT_NE(rig.image.getPixel(40, 50), 0u);
}

// A 1 cm grid at 600 dpi (236.2 px) shows millimetre lines while it is that
// dense.
TEST(ViewOverlay, CentimetreGridShowsMillimetresWhenDense)
{
    TOverlayRig rig(600, 100);
    rig.grid().setCmSize(1, 1);
    rig.painter.drawGrid(rig.image, rig.all());
    // 2.5 cm across: 25 millimetre lines, two of them centimetre lines.
    const std::set<int> lines = rig.linesAt(kBlueRgb, 50);
    EXPECT_EQ(lines.count(236), 1u);
    EXPECT_EQ(lines.count(23), 1u);
    EXPECT_EQ(lines.size(), 25u);
    rig.grid().setCmSize(2, 2);
    rig.image.fill(0);
    rig.painter.drawGrid(rig.image, rig.all());
    EXPECT_EQ(rig.linesAt(kBlueRgb, 50), (std::set<int>{472}));
}

// While the brush draws with grid snapping the grid is the snap guide's,
// in red, shown even with the grid hidden.
TEST(ViewOverlay, GridSnappingDrawsTheGridInRed)
{
    TOverlayRig rig(250, 250);
    rig.grid().setPixelSize(100, 100);
    rig.grid().setVisible(false);
    rig.doc.parts.toolState.setBrush();
    rig.snap().kind = CSnapState::kGrid;
    rig.painter.drawGrid(rig.image, rig.all());
    EXPECT_TRUE(rig.linesAt(kBlueRgb, 50).empty());
    rig.painter.drawSnapGuides(rig.image, rig.all());
    EXPECT_EQ(rig.linesAt(kRedRgb, 50), (std::set<int>{100, 200}));
    // No snap guide for a tool outside the brush group.
    rig.image.fill(0);
    rig.doc.parts.toolState.setFillShape0();
    rig.painter.drawSnapGuides(rig.image, rig.all());
    EXPECT_TRUE(rig.linesAt(kRedRgb, 50).empty());
}

TEST(ViewOverlay, RulerGuides)
{
    {
        // Parallel at angle 0 on a screen 500 high: 20 lines 50 apart.
        TOverlayRig rig(500, 500);
        rig.doc.parts.toolState.setBrush();
        rig.snap().kind = CSnapState::kParallel;
        rig.snap().angle = 0;
        rig.painter.drawSnapGuides(rig.image, rig.all());
        const std::set<int> rows = rig.linesAt(kRedRgb, 100, true);
        // From 0 to 450; the one on the top edge is cut away.
        EXPECT_EQ(rows.size(), 9u);
        for (int r : rows)
            EXPECT_EQ(positiveMod(r - 250, 50), 0) << r;
    }
    {
        // Radial: 32 rays, the first pointing right.
        TOverlayRig rig(400, 400);
        rig.doc.parts.toolState.setBrush();
        rig.snap().kind = CSnapState::kRadial;
        rig.snap().centre = {200, 200};
        rig.painter.drawSnapGuides(rig.image, rig.all());
        EXPECT_NE(rig.image.getPixel(300, 200) & 0xFFFFFF, 0u);
        auto marked = [&](double a) {
            const int cx = int(200 + 150 * std::cos(a)), cy = int(200 + 150 * std::sin(a));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((rig.image.getPixel(cx + dx, cy + dy) >> 24) != 0)
                        return true;
            return false;
        };
        for (int i = 0; i < 32; ++i) {
            EXPECT_TRUE(marked(2 * kPi * i / 32)) << i;
            EXPECT_FALSE(marked(2 * kPi * (i + 0.5) / 32)) << i;
        }
    }
    {
        // Four points on two parallel lines: no vanishing point, the points go.
        TOverlayRig rig;
        rig.doc.parts.toolState.setBrush();
        rig.snap().kind = CSnapState::kFourPoint;
        rig.snap().fourPointCount = 4;
        rig.snap().fourPoints[0] = {0, 0};
        rig.snap().fourPoints[1] = {10, 0};
        rig.snap().fourPoints[2] = {0, 10};
        rig.snap().fourPoints[3] = {10, 10};
        rig.painter.drawSnapGuides(rig.image, rig.all());
        EXPECT_EQ(rig.snap().fourPointCount, 0);
        rig.snap().fourPointCount = 4;
        rig.snap().fourPoints[3] = {10, 20};
        rig.painter.drawSnapGuides(rig.image, rig.all());
        EXPECT_EQ(rig.snap().vanishingPoint.x, -10);
        EXPECT_EQ(rig.snap().vanishingPoint.y, 0);
    }
}

// The base point of a script brush shows as a red cross with a square at
// its middle, where the Ctrl click put it, whatever snap ruler is on; not
// with a tool outside the brush group, nor before a base point is set.
TEST(ViewOverlay, AScriptBrushsBasePointIsMarkedWhereItLies)
{
    TOverlayRig rig(200, 200);
    rig.doc.parts.toolState.setBrush();
    CBrushInfo brush;
    brush.type = kBrushKindScript;
    brush.options.usesBase = 1;
    rig.view.setCursorBrush(&brush);
    // Red over anything: its red well above its green and blue.
    auto red = [&](int x, int y) {
        const uint32_t p = rig.image.getPixel(x, y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return (p >> 24) != 0 && r > g + 0x60 && r > b + 0x60;
    };
    auto marked = [&] {
        int n = 0;
        for (int y = 0; y < rig.image.height; ++y)
            for (int x = 0; x < rig.image.width; ++x)
                n += (rig.image.getPixel(x, y) >> 24) != 0;
        return n;
    };
    rig.painter.drawSnapGuides(rig.image, rig.all());
    EXPECT_EQ(marked(), 0) << "no base point yet";
    brush.options.baseX = 70;
    brush.options.baseY = 120;
    for (int kind : {int(CSnapState::kOff), int(CSnapState::kXY)}) {
        rig.image.fill(0);
        rig.snap().kind = kind;
        rig.painter.drawSnapGuides(rig.image, rig.all());
        const int r = int(scaleUiF(30));
        // The middle, and both arms of the cross to their ends.
        EXPECT_TRUE(red(70, 120)) << kind;
        // The white square's corner, one beyond the red one's.
        const int u3 = scaleUi(3);
        EXPECT_EQ(rig.image.getPixel(70 + u3, 120 + u3) & 0xFFFFFFu, 0xFFFFFFu) << kind;
        EXPECT_TRUE(red(70 + u3 - 1, 120 + u3 - 1)) << kind;
        for (int d : {-r + 1, -r / 2, r / 2, r - 1}) {
            EXPECT_TRUE(red(70 + d, 120)) << kind << " across " << d;
            EXPECT_TRUE(red(70, 120 + d)) << kind << " down " << d;
        }
        EXPECT_FALSE(red(70 + r + 3, 120)) << kind;
        EXPECT_FALSE(red(70 + 10, 120 + 10)) << kind;
    }
    // Nothing of it for the fill tool.
    rig.snap().kind = CSnapState::kOff;
    rig.image.fill(0);
    rig.doc.parts.toolState.setFillShape0();
    rig.painter.drawSnapGuides(rig.image, rig.all());
    EXPECT_EQ(marked(), 0);
}

TEST(ViewOverlay, SymmetryLines)
{
    {
        TOverlayRig rig(200, 200);
        rig.doc.parts.toolState.setBrush();
        CSymmetryRuler ruler;
        ruler.mode = CSymmetryRuler::kRotational;
        ruler.sectorCount = 4;
        rig.painter.drawSymmetryRuler(rig.image, rig.all(), ruler);
        // Up, right, down and left from the centre (lines sit one pixel up
        // and left).
        const struct {
            int x, y;
        } along[] = {{99, 20}, {180, 99}, {99, 180}, {20, 99}};
        for (const auto& p : along)
            EXPECT_EQ(rig.image.getPixel(p.x, p.y) & 0xFFFFFF, kGreenRgb) << p.x << "," << p.y;
        EXPECT_EQ(rig.image.getPixel(40, 40), 0u);
    }
    {
        // Staggered 2 by 1: lines at x 0 and W/2, half-width segments at 0
        // and H/2.
        TOverlayRig rig(200, 200);
        rig.doc.parts.toolState.setBrush();
        CSymmetryRuler ruler;
        ruler.mode = CSymmetryRuler::kGrid;
        ruler.setGridCounts(2, 1);
        ruler.gridStagger = true;
        rig.painter.drawSymmetryRuler(rig.image, rig.all(), ruler);
        EXPECT_EQ(rig.image.getPixel(99, 150) & 0xFFFFFF, kGreenRgb);
        EXPECT_EQ(rig.image.getPixel(150, 99) & 0xFFFFFF, kGreenRgb);
        EXPECT_EQ(rig.image.getPixel(50, 99), 0u);
    }
}

TEST(ViewOverlay, HandlesAndWrapping)
{
    TOverlayRig rig(40, 40);
    rig.painter.drawHandle(rig.image, 20, 20, false);
    int dark = 0, light = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            dark += rig.image.getPixel(x, y) == 0xFF000000u;
            light += rig.image.getPixel(x, y) == 0xFFF0F0F0u;
        }
    EXPECT_EQ(dark, 64 - 16);
    EXPECT_EQ(light, 16);

    const struct {
        int x, y, wantX, wantY;
    } cases[] = {{-1, 3, 9, 3}, {-20, -5, 0, 5}, {25, 12, 5, 2}};
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        wrapPoint(x, y, 10, 10);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
