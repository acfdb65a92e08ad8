// Comic panel frames on raster layers: where the comic guide puts them, the
// colour each layer kind gives them, how they are drawn, their restyling and
// their division into a grid; one exact record per command, and the refused
// cases recording nothing.
#include "edit_command_fixture.h"

#include "_manga/comic_guide.h"
#include "_manga/layer_materials.h"
#include "blend/pixel_color.h"
#include "brush/paint_state.h"
#include "canvas/command_frame.h"
#include "commands/material_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vemo::test {
namespace {

// The index is the place in the layer's material list, which after a division differs from the
// reading order of the cells.
TRect frameRect(const CMangaLayer& l, int i) { return l.materials().items.at(i)->placement.rect(); }

// The comic guide in centimetres, shown, at 600 dpi on the canvas size.
void showGuide(CMangaDoc& doc, double innerW, double innerH, double outerW, double outerH,
               bool spread, double spine)
{
    // At 600 dpi lengths become whole pixels by dropping the fraction: 21.2 cm gives 5007, 25.7 cm
    // gives 6070 and 1 cm gives 236. The unit fields are left at their defaults, so the expected
    // rectangles hold only while those defaults mean centimetres.
    doc.setDpi(600);
    TComicGuide& g = doc.comicGuide();
    g.visible = 1;
    g.defined = 1;
    g.innerWidth = innerW;
    g.innerHeight = innerH;
    g.outerWidth = outerW;
    g.outerHeight = outerH;
    g.spread = spread ? 1 : 0;
    g.spineWidth = spine;
}

// Without a usable guide, or with an unspecified position, the frame keeps a margin of width / 30
// on all four sides: 6307 / 30 = 210. Otherwise it is centred by halving canvas and frame
// separately, each rounded down: 6307 / 2 - 5007 / 2 = 3153 - 2503 = 650. Halving the difference
// instead can give a result one pixel off for other sizes.
TEST(MaterialCommandsTest, PanelsArePlacedByTheComicGuide)
{
    // B4 page sizes at 600 dpi: inner 21.2 x 30.0 cm, outer 25.7 x 36.4 cm.
    const struct {
        const char* what;
        int width, height;
        bool guide;
        double innerW;
        bool spread;
        double spine;
        int position;
        std::vector<TRect> rects;
    } rows[] = {
        {"no guide: a margin of a thirtieth of the width", 4961, 7323, false, 21.2, false, 0, kPanelInnerFrame,
         {TRect(165, 165, 4631, 6993)}},
        {"unspecified with a guide", 6307, 8835, true, 21.2, false, 0, kPanelUnspecified,
         {TRect(210, 210, 6307 - 420, 8835 - 420)}},
        {"inner frame, centred", 6307, 8835, true, 21.2, false, 0, kPanelInnerFrame,
         {TRect(650, 874, 5007, 7086)}},
        {"outer frame, centred", 6307, 8835, true, 21.2, false, 0, kPanelOuterFrame,
         {TRect(6307 / 2 - 6070 / 2, 8835 / 2 - 8598 / 2, 6070, 8598)}},
        {"a guide whose inner width is 0 counts as none", 6307, 8835, true, 0.0, false, 0, kPanelOuterFrame,
         {TRect(210, 210, 6307 - 420, 8835 - 420)}},
        {"spread without a spine: the second a page to the right", 12614, 8835, true, 21.2, true, 0.0,
         kPanelOuterFrame, {TRect(237, 118, 6070, 8598), TRect(237 + 6070, 118, 6070, 8598)}},
        {"spread with a 1 cm spine", 12614, 8835, true, 21.2, true, 1.0, kPanelInnerFrame,
         {TRect(6307 - 3035 - 2503 - 118, 874, 5007, 7086),
          TRect(6307 - 3035 - 2503 - 118 + 6070 + 236, 874, 5007, 7086)}},
    };
    for (const auto& row : rows) {
        CTestDoc doc({{k32, kTopLevel, kCurrent}}, 8, 8);
        doc->setSize(row.width, row.height);
        if (row.guide)
            showGuide(*doc, row.innerW, 30.0, 25.7, 36.4, row.spread, row.spine);
        // In a spread the pages meet at the canvas centre, 12614 / 2 = 6307, and a spine pushes
        // each out by half its width, 118. An inner frame is centred on its own page, so the left
        // one starts at 6307 - 118 - 3035 - 2503 = 651. The right one follows a page and a spine
        // later, at 651 + 6070 + 236 = 6957.
        EXPECT_EQ(comicPanelRects(*doc, row.position), row.rects) << row.what;
    }
}

TEST(MaterialCommandsTest, AddPanelIsOneRecordPerFrameWithTheLayersColour)
{
    const uint32_t red = 0xFFC81414u; // mean 80: dark
    const uint32_t pale = 0xFFE0E0F0u;
    // Multiplying the luma by 0x010101 copies it into red, green and blue, which gives the opaque
    // grey an 8-bit layer is expected to store.
    const uint32_t paleGrey = 0xFF000000u | 0x010101u * uint32_t(luma32(pale));
    const struct {
        const char* what;
        int kind;
        uint32_t fore;
        bool useFore;
        // The flag for the foreground colour decides only on 32 and 64 bit layers; 8 and 1 bit
        // layers follow the foreground either way, as a grey or as the nearer of black and white.
        // The stored colour is opaque even when the foreground's alpha is 0, as in the second row.
        uint32_t color;
    } rows[] = {
        {"32 bits, black", k32, red, false, 0xFF000000u},
        {"32 bits, foreground", k32, 0x00C81414u, true, red},
        {"64 bits, foreground", k64, pale, true, pale},
        {"8 bits take the grey of the foreground even for black", k8, pale, false, paleGrey},
        {"1 bit, dark foreground: black", k1, red, true, 0xFF000000u},
        {"1 bit, pale foreground: white", k1, pale, false, 0xFFFFFFFFu},
    };
    for (const auto& row : rows) {
        TCommandBench b({{row.kind, kTopLevel, kCurrent}}, 120, 90);
        b.controller.paintState()->foreColorValue = row.fore;
        expectRecordedAndReversible(
            b, [&] { return addComicPanels(&b.controller, kPanelUnspecified, 3, row.useFore); },
            {"Add Material (Koma)", kUndoMaterialAdded}, row.what);
        const CMangaLayer& l = b.doc.layer(0);
        ASSERT_EQ(l.materials().count(), 1) << row.what;
        const CMaterial& m = *l.materials().items.at(0);
        EXPECT_EQ(m.kind, kMaterialFrameRect) << row.what;
        // With no guide set the margin is 120 / 30 = 4, which leaves 120 - 8 = 112 by 90 - 8 = 82.
        EXPECT_EQ(m.placement.rect(), TRect(4, 4, 112, 82)) << row.what;
        EXPECT_EQ(m.placement.fw, 3) << row.what;
        EXPECT_EQ(m.placement.color, row.color) << row.what;
    }

    // A spread gives two frames, each its own record.
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 400, 200);
    TComicGuide& g = b->comicGuide();
    g.visible = 1;
    g.spread = 1;
    g.spineWidth = 0.0;
    // The inner size matters although the outer frame is asked for, because a guide whose inner
    // width is 0 counts as none and would give a single frame with a margin.
    g.innerWidth = g.innerHeight = 100.0;
    g.outerWidth = g.outerHeight = 150.0;
    // In pixel units the sizes do not depend on the resolution. The pages meet at 400 / 2 = 200,
    // so the left frame starts at 200 - 150 = 50, and both start at row (200 - 150) / 2 = 25.
    g.innerWidthUnit = g.innerHeightUnit = g.outerWidthUnit = g.outerHeightUnit = kGuideUnitPixel;
    EXPECT_NE(addComicPanels(&b.controller, kPanelOuterFrame, 2, false), 0u);
    EXPECT_EQ(b.history.count(), 2);
    ASSERT_EQ(b.doc.layer(0).materials().count(), 2);
    EXPECT_EQ(frameRect(b.doc.layer(0), 0), TRect(50, 25, 150, 150));
    EXPECT_EQ(frameRect(b.doc.layer(0), 1), TRect(200, 25, 150, 150));
}

TEST(MaterialCommandsTest, AddPanelIsRefusedOffRasterLayers)
{
    // The command and the check behind the menu have to agree on these kinds, so both are asked.
    for (int kind : {kFolder, kVector, kText}) {
        TCommandBench b({{kind, kTopLevel, kCurrent}}, 64, 64);
        expectRefused(b, [&] { return addComicPanels(&b.controller, kPanelUnspecified, 3, false); },
                      "kind " + std::to_string(kind));
        EXPECT_FALSE(canAddComicPanel(*b));
    }
    TCommandBench locked({{k32, kTopLevel, kCurrent | kLocked}}, 64, 64);
    EXPECT_FALSE(canAddComicPanel(*locked)) << "a locked layer takes no frame from the menu";
}

TEST(MaterialCommandsTest, AFrameIsABandOfItsLineWidthInsideTheOutline)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 64, 64);
    ASSERT_TRUE(addComicPanelMaterial(&b.controller, 10, 10, 30, 20, 3, false));
    CMaterialList& list = b.doc.layer(0).materials();
    list.render();
    // A reference, so the later probes see what has been drawn since without fetching the
    // composite again.
    const CImageTile32& c = list.composite;
    // The frame covers columns 10 to 39 and rows 10 to 29. Its band of 3 lies wholly inside, on
    // columns 10 to 12 and 37 to 39 and rows 10 to 12 and 27 to 29. The probes sit on both sides
    // of these limits: 12 is drawn and 13 is clear, 37 is drawn and 36 is clear, and 9 and 40 are
    // outside.
    const struct {
        int x, y;
        uint32_t value;
    } probes[] = {
        {10, 10, 0xFF000000u}, {12, 25, 0xFF000000u}, {13, 25, 0u}, {39, 29, 0xFF000000u},
        {37, 27, 0xFF000000u}, {36, 26, 0u},          {9, 10, 0u},  {40, 10, 0u},
        {25, 30, 0u},          {25, 15, 0u},
    };
    for (const auto& p : probes)
        EXPECT_EQ(c.getPixel(p.x, p.y), p.value) << p.x << ", " << p.y;

    // A line wider than half the frame fills it whole.
    ASSERT_TRUE(addComicPanelMaterial(&b.controller, 50, 50, 6, 6, 4, false));
    list.render();
    // Bands of 4 from both sides of a 6 pixel frame cover columns 50 to 53 and 52 to 55, so they
    // overlap and leave no hole.
    EXPECT_EQ(c.getPixel(53, 53), 0xFF000000u);

    // A polygon frame (a triangle) has its band inside as well.
    TMaterialPlacement tri;
    tri.setPolygon({{0, 40}, {30, 40}, {0, 63}}, 2);
    ASSERT_NE(list.add(tri, false, true), nullptr);
    // Read without another render(), so adding the polygon has to have brought the composite up to
    // date. Column 1 is within 2 pixels of the left edge, while (5, 45) is at least 5 from the
    // left and top edges and farther still from the slanted one.
    EXPECT_EQ(c.getPixel(1, 50), 0xFF000000u);
    EXPECT_EQ(c.getPixel(5, 45), 0u);
}

TEST(MaterialCommandsTest, FrameStyleIsOneRecordAndOnlyForFrames)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}}, 64, 64);
    ASSERT_TRUE(addComicPanelMaterial(&b.controller, 4, 4, 40, 40, 2, false));
    b.doc.layer(0).materials().render();
    // Adding the frame made a record of its own; clearing it leaves the restyling as the one
    // record under test.
    b.history.clear();
    EXPECT_TRUE(canEditMaterialFrame(*b));
    expectRecordedAndReversible(b, [&] { return setMaterialFrameStyle(&b.controller, 5, 0xFF3050A0u); },
                                {"", kUndoMaterial}, "width and colour");
    const CMaterial& m = *b.doc.layer(0).materials().items.at(0);
    EXPECT_EQ(m.placement.fw, 5);
    EXPECT_EQ(m.placement.color, 0xFF3050A0u);
    // A line of 5 from column 4 covers columns 4 to 8, so 8 has the new colour and 9 is clear.
    // There is no render() in between, so the command itself has to redraw the composite.
    EXPECT_EQ(b.doc.layer(0).materials().composite.getPixel(8, 20), 0xFF3050A0u);
    EXPECT_EQ(b.doc.layer(0).materials().composite.getPixel(9, 20), 0u);

    // The same values still make a record.
    const int records = b.history.count();
    EXPECT_NE(setMaterialFrameStyle(&b.controller, 5, 0xFF3050A0u), 0u);
    EXPECT_EQ(b.history.count(), records + 1);

    // A picture is a material without a frame line, so having a material on the layer is not
    // enough: both the check and the command have to look at its kind.
    TCommandBench picture({{k32, kTopLevel, kCurrent}}, 64, 64);
    CImage32 image(4, 4);
    image.fill(0xFF101010u);
    ASSERT_NE(picture.doc.layer(0).materials().addImage(image, TMaterialPlacement(), true), nullptr);
    EXPECT_FALSE(canEditMaterialFrame(*picture));
    expectRefused(picture, [&] { return setMaterialFrameStyle(&picture.controller, 5, 0xFF3050A0u); },
                  "a picture material");
    TCommandBench empty({{k32, kTopLevel, kCurrent}}, 64, 64);
    expectRefused(empty, [&] { return setMaterialFrameStyle(&empty.controller, 5, 0xFF3050A0u); },
                  "no material");
}

TEST(MaterialCommandsTest, DivisionCutsTheFrameIntoAGridWithTheGutters)
{
    // A cell is what remains after the gutters, divided evenly: 98 - 2 * 4 = 90 gives three
    // columns of 30, and 80 - 8 = 72 gives two rows of 36. Each next cell starts one cell and one
    // gutter on, so the columns begin at 10, 44 and 78. With 2 mm between two rows it is (107 -
    // 47) / 2 = 30, and the second row begins at 10 + 30 + 47 = 87.
    const struct {
        const char* what;
        TRect frame;
        int rows, columns;
        int gapX, unitX, gapY, unitY;
        std::vector<TRect> cells; // row by row, the frame's own cell first
    } rows[] = {
        {"2 by 3 in pixels", TRect(10, 10, 98, 80), 2, 3, 4, 0, 8, 0,
         {TRect(10, 10, 30, 36), TRect(44, 10, 30, 36), TRect(78, 10, 30, 36), TRect(10, 54, 30, 36),
          TRect(44, 54, 30, 36), TRect(78, 54, 30, 36)}},
        // At 600 dpi 2 mm are 47 pixels and 1 mm 23.
        {"2 rows, 1 column, millimetres", TRect(10, 10, 100, 107), 2, 1, 1, 1, 2, 1,
         {TRect(10, 10, 100, 30), TRect(10, 87, 100, 30)}},
        {"1 row, 2 columns, millimetres", TRect(0, 0, 123, 20), 1, 2, 1, 1, 2, 1,
         {TRect(0, 0, 50, 20), TRect(73, 0, 50, 20)}},
    };
    for (const auto& row : rows) {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 128, 128);
        b->setDpi(600);
        CPaintState& paint = *b.controller.paintState();
        // The gutters are read from the paint state, not passed to the command, so they have to be
        // set before it runs. X is the gap between columns and Y the gap between rows, each with
        // its own unit, 0 for pixels and 1 for millimetres. With one column or one row the
        // matching gap has no effect.
        paint.divideX = row.gapX;
        paint.divideUnitX = row.unitX;
        paint.divideY = row.gapY;
        paint.divideUnitY = row.unitY;
        const TRect& f = row.frame;
        ASSERT_TRUE(addComicPanelMaterial(&b.controller, f.x, f.y, f.width, f.height, 3, true));
        b.history.clear();
        EXPECT_TRUE(canDivideMaterialFrame(*b));
        // However many cells come out, the whole division is one record of the layer, so a single
        // undo brings the undivided frame back.
        expectRecordedAndReversible(
            b, [&] { return divideVectorFrame(&b.controller, 0, 0, row.rows, row.columns, 1, 1, false); },
            {"Div Frame (Vector)", kUndoLayer}, row.what);
        const CMaterialList& list = b.doc.layer(0).materials();
        ASSERT_EQ(list.count(), int(row.cells.size())) << row.what;
        std::vector<TRect> got;
        for (int i = 0; i < list.count(); ++i) {
            got.push_back(frameRect(b.doc.layer(0), i));
            // Each cell keeps the line width of the frame it was cut from and is a rectangular
            // frame itself.
            EXPECT_EQ(list.items.at(i)->placement.fw, 3);
            EXPECT_EQ(list.items.at(i)->kind, kMaterialFrameRect);
        }
        // Every piece went in under the frame, so the list holds the cells
        // last first, and the frame, with the first cell, on top.
        std::vector<TRect> want(row.cells.begin() + 1, row.cells.end());
        // For the 2 by 3 grid this puts the cell at (78, 54) at index 0 and the first one, at (10,
        // 10), at index 5.
        std::reverse(want.begin(), want.end());
        want.push_back(row.cells.front());
        EXPECT_EQ(got, want) << row.what;
    }
}

TEST(MaterialCommandsTest, DivisionIsRefusedWhereItCannotCut)
{
    const auto frame = [](TCommandBench& b, int w) {
        // A failed assertion leaves only this lambda, not the test that called it.
        ASSERT_TRUE(addComicPanelMaterial(&b.controller, 0, 0, w, 40, 1, false));
        b.history.clear();
    };
    {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 64, 64);
        frame(b, 40);
        expectRefused(b, [&] { return divideVectorFrame(&b.controller, 0, 0, 0, 2, 1, 1, false); }, "no rows");
        // 40 pixels over 20 columns are 2 each before the 19 gutters are taken off. The gutters
        // are the paint state's defaults here, so the case depends on them being wide enough.
        expectRefused(b, [&] { return divideVectorFrame(&b.controller, 0, 0, 1, 20, 1, 1, false); },
                      "cells narrower than a pixel");
    }
    {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 64, 64);
        TMaterialPlacement tri;
        tri.setPolygon({{0, 0}, {30, 0}, {0, 30}}, 2);
        ASSERT_NE(b.doc.layer(0).materials().add(tri, false, true), nullptr);
        // The two checks differ on purpose for a polygon: its line can be restyled, but only a
        // rectangular frame can be cut into a grid.
        EXPECT_TRUE(canEditMaterialFrame(*b));
        EXPECT_FALSE(canDivideMaterialFrame(*b));
        expectRefused(b, [&] { return divideVectorFrame(&b.controller, 0, 0, 2, 2, 1, 1, false); },
                      "a polygon frame");
    }
    {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 64, 64);
        frame(b, 40);
        // The scope marks a command as running until the block ends, so it has to be alive while
        // the division is tried. The frame is added before it, outside the running state.
        CCommandRunningScope running(&b.controller);
        expectRefused(b, [&] { return divideVectorFrame(&b.controller, 0, 0, 2, 2, 1, 1, false); },
                      "while a command runs");
    }
}

} // namespace
} // namespace vemo::test
