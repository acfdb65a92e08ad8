// The barriers the gap-closing fills start from: a layer's edit target
// placed on the canvas pixel for pixel at any offset, kinds without a
// barrier, and the merged image with the selection as barrier.
#include "edit_command_fixture.h"

#include "_manga/layer_materials.h"
#include "_manga/manga_select.h"
#include "commands/fill_regions.h"
#include "filter/closed_region.h"
#include "image/tile_rows.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// Each row paints the same 6 by 4 block at layer (30, 40) and moves the layer, so the block must
// land at that point plus the offset: with (127, 129) it covers canvas x 157 to 162 and y 169 to
// 172.
TEST(FillRegionsTest, LayerBarrierLandsAtTheExactOffset)
{
    const struct {
        int kind, ox, oy;
    } rows[] = {{k32, 0, 0}, {k32, 10, 20}, {k32, 100, 50}, {k8, 130, 7}, {k1, -5, 60},
                {k64, 127, 129}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " at " + std::to_string(row.ox) + ", "
                     + std::to_string(row.oy));
        TCommandBench b({{row.kind, kTopLevel, kCurrent}}, 300, 260);
        CMangaLayer& layer = b.doc.layer(0);
        layer.setOffset(row.ox, row.oy);
        // One marked block in layer coordinates; the seed is elsewhere.
        for (int y = 40; y < 44; ++y)
            for (int x = 30; x < 36; ++x)
                paintContent(layer, x, y);
        CImageTile8 barrier;
        ASSERT_TRUE(barrier.resize(300, 260));
        // The seed goes in as canvas coordinates and is layer pixel (5, 5) in each row, clear of
        // the block. At offset -5 it sits on canvas column 0, so a smaller x offset would need
        // another seed to stay on the canvas.
        buildLayerBarrierOnCanvas(layer, barrier, row.ox + 5, row.oy + 5, 1);
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 300; ++x) {
                // Every canvas pixel is traced back to the layer, including those the moved layer
                // does not cover: at offset 100 canvas column 0 is layer column -100 and has to
                // read 0.
                const int lx = x - row.ox, ly = y - row.oy;
                const bool block = lx >= 30 && lx < 36 && ly >= 40 && ly < 44;
                ASSERT_EQ(barrier.getPixel(x, y), block ? 255 : 0) << x << ", " << y;
            }
    }
}

TEST(FillRegionsTest, ThirtyTwoBitLayersBarTheirMaterialsToo)
{
    // A 32-bit layer's barrier includes the material composite, whether it is built on the layer
    // or on the canvas; an 8-bit layer's does not.
    const struct {
        int kind;
        bool onCanvas;
        bool materialBars;
    } rows[] = {{k32, false, true}, {k32, true, true}, {k8, true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + (row.onCanvas ? " on the canvas" : " on the layer"));
        TCommandBench b({{row.kind, kTopLevel, kCurrent}}, 300, 260);
        CMangaLayer& layer = b.doc.layer(0);
        layer.setOffset(10, 20);
        CMaterialList& materials = layer.materials();
        ASSERT_NE(materials.add(TMaterialPlacement(), true, false), nullptr);
        ASSERT_TRUE(materials.composite.resize(300, 260));
        // The composite is painted directly, so no material has to be drawn. The layer's own grid
        // stays blank, which leaves the composite as the one possible source of a barrier pixel.
        fillRect(materials.composite, 60, 70, 5, 5, kBlack); // canvas pixels
        CImageTile8 barrier;
        ASSERT_TRUE(barrier.resize(row.onCanvas ? 300 : layer.width(),
                                   row.onCanvas ? 260 : layer.height()));
        // The composite keeps canvas coordinates while a layer barrier starts at the layer's
        // corner, so the probe moves by minus the offset: canvas (62, 72) becomes layer (52, 52).
        // The seeds match in the same way, canvas (15, 25) being layer (5, 5).
        const int dx = row.onCanvas ? 0 : -10, dy = row.onCanvas ? 0 : -20;
        if (row.onCanvas)
            buildLayerBarrierOnCanvas(layer, barrier, 15, 25, 1);
        else
            buildLayerBarrier(layer, barrier, 5, 5, 1);
        EXPECT_EQ(barrier.getPixel(62 + dx, 72 + dy), row.materialBars ? 255 : 0);
        EXPECT_EQ(barrier.getPixel(40 + dx, 72 + dy), 0);
        EXPECT_TRUE(layer.grid32.contentBounds().isNull()) << "the layer's pixels stay";
    }
}

TEST(FillRegionsTest, SixteenBitLayersGiveNoBarrier)
{
    TCommandBench b({{k16, kTopLevel, kCurrent}});
    // The layer does have content; an empty barrier therefore comes from the kind and not from a
    // blank layer.
    paintContent(b.doc.layer(0), 3, 3);
    CImageTile8 barrier;
    ASSERT_TRUE(barrier.resize(256, 256));
    buildLayerBarrier(b.doc.layer(0), barrier, 0, 0, 1);
    EXPECT_FALSE(barrier.hasContent());
}

TEST(FillRegionsTest, MergedBarrierTakesTheSelectionWhenAsked)
{
    for (const bool selectionBarrier : {false, true}) {
        TCommandBench b({{k32, kTopLevel, kCurrent}}, 200, 150);
        b->setCanvasSize(200, 150);
        fillRect(b.doc.layer(0).grid32, 50, 0, 10, 150, kBlack);
        // The line fills columns 50 to 59 and the selection x 100 to 129, y 20 to 49, so they do
        // not overlap: probe (110, 30) can only be set by the selection and (55, 70) only by the
        // line.
        b.doc.select(TRect(100, 20, 30, 30));
        CImageTile8 barrier;
        ASSERT_TRUE(barrier.resize(200, 150));
        ASSERT_TRUE(buildMergedBarrier(*b, barrier, 5, 5, 1, selectionBarrier));
        EXPECT_EQ(barrier.getPixel(55, 70), 255) << "the line";
        EXPECT_EQ(barrier.getPixel(5, 70), 0);
        EXPECT_EQ(barrier.getPixel(110, 30), selectionBarrier ? 255 : 0);
        EXPECT_EQ(barrier.getPixel(150, 100), 0);
    }
}

// The bucket's merged barrier near its plain region: only the cells round a
// small region are compared, far lines are left out, and the closed region
// is the one the whole barrier gives. A region that reaches the size limit
// takes the whole barrier.
TEST(FillRegionsTest, MergedBarrierNearAPlainRegionGivesTheSameClosedRegion)
{
    // The first seed is inside the frame, so its region ends at the frame. The second is outside
    // at (50, 50), and its region runs over the rest of the canvas.
    const struct {
        const char* what;
        int size;
        TRect frame;
        int seedX, seedY;
        bool farLineKept;
    } rows[] = {
        {"a small frame", 1200, TRect(100, 100, 200, 150), 200, 175, false},
        {"the empty canvas reaches the limit", 2100, TRect(100, 100, 200, 150), 50, 50, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32, kTopLevel, kCurrent}}, row.size, row.size);
        b->setCanvasSize(row.size, row.size); // the merged rows' table
        CImageTile32& grid = b.doc.layer(0).grid32;
        const TRect& f = row.frame;
        fillRect(grid, f.x, f.y, f.width, 3, kBlack);
        fillRect(grid, f.x, f.bottom() - 3, f.width, 3, kBlack);
        fillRect(grid, f.x, f.y, 3, f.height, kBlack);
        fillRect(grid, f.right() - 3, f.y, 3, f.height, kBlack);
        fillRect(grid, row.size - 100, row.size - 100, 50, 2, kBlack); // far away
        CImageTile8 near, whole;
        ASSERT_TRUE(near.resize(row.size, row.size) && whole.resize(row.size, row.size));
        ASSERT_TRUE(buildMergedBarrierNear(*b, near, row.seedX, row.seedY, 1));
        ASSERT_TRUE(buildMergedBarrier(*b, whole, row.seedX, row.seedY, 1, false));
        EXPECT_EQ(near.getPixel(f.x + 1, f.y + 1), 255) << "the frame";
        EXPECT_EQ(near.getPixel(row.size - 80, row.size - 99), row.farLineKept ? 255 : 0)
            << "the far line";
        CImageTile8 nearRegion, wholeRegion;
        ASSERT_TRUE(nearRegion.resize(row.size, row.size) && wholeRegion.resize(row.size, row.size));
        // Both floods share seed and gap size, so any difference between the regions comes from a
        // barrier pixel that the near version left out although it matters.
        ASSERT_TRUE(floodFillClosingGaps(row.seedX, row.seedY, nullptr, near, nearRegion, 2));
        ASSERT_TRUE(floodFillClosingGaps(row.seedX, row.seedY, nullptr, whole, wholeRegion, 2));
        EXPECT_EQ(nearRegion.contentBounds(), wholeRegion.contentBounds());
        // The bounds are compared exactly, the pixels on every seventh row and column, which for
        // size 2100 is 300 by 300 points in place of 4.4 million.
        for (int y = 0; y < row.size; y += 7)
            for (int x = 0; x < row.size; x += 7)
                ASSERT_EQ(nearRegion.getPixel(x, y), wholeRegion.getPixel(x, y)) << x << "," << y;
    }
}

} // namespace
} // namespace vemo::test
