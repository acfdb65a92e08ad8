// Canvas Size on a small document with content on every raster kind: each
// anchor places the old content where it says, crop cuts and no crop keeps,
// guides follow, one undo gives the document back, and a size whose memory
// cannot be had changes nothing.
#include "commands/document_size.h"

#include "_manga/document_reshape.h"
#include "_manga/manga_doc.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "history/history_apply.h"
#include "image/tile_copy.h"
#include "history/undo_history.h"
#include "support/same_pixels.h"
#include "transform/resample_tiles.h"

#include <gtest/gtest.h>

using namespace vemo;

namespace {

constexpr int kW = 101, kH = 60;

// One layer of each raster kind, each with one marked pixel at (x, y) in
// the old canvas, a pen layer, a vector layer and a guide of each direction.
struct SizeDocument : ::testing::Test {
    TPartsBundle parts;
    CMangaDoc doc{&parts};

    void SetUp() override
    {
        doc.initNew(kW, kH, kLayerType32Bit);
        int pos = 0;
        ASSERT_TRUE(doc.addLayer64(pos, false, false));
        ASSERT_TRUE(doc.addLayer16(pos, false, 0));
        ASSERT_TRUE(doc.addLayer8(pos, false, 0));
        ASSERT_TRUE(doc.addLayer1(pos, false));
        mark(30, 20);
        doc.guides().clear();
        doc.guides().push_back({0, 40.0});
        doc.guides().push_back({1, 10.0});
    }
    void mark(int x, int y)
    {
        doc.layerAt(0)->grid32.setPixel(x, y, 0xFF112233u);
        doc.layerAt(1)->grid64.setPixel(x, y, 0xFFFF111122223333ull);
        doc.layerAt(2)->grid16.setPixel(x, y, 0x8000);
        doc.layerAt(3)->grid8.setPixel(x, y, 200);
        doc.layerAt(4)->grid1.setPixel(x, y, 1);
    }
    // Whether every raster layer shows the mark at canvas (x, y).
    bool markedAt(int x, int y) const
    {
        const auto at = [this](int i, int& lx, int& ly, int x0, int y0) {
            const CMangaLayer* l = doc.layerAt(i);
            lx = x0 - l->offsetX();
            ly = y0 - l->offsetY();
        };
        int lx = 0, ly = 0;
        at(0, lx, ly, x, y);
        bool ok = doc.layerAt(0)->grid32.getPixel(lx, ly) == 0xFF112233u;
        at(1, lx, ly, x, y);
        ok = ok && doc.layerAt(1)->grid64.getPixel(lx, ly) == 0xFFFF111122223333ull;
        at(2, lx, ly, x, y);
        ok = ok && doc.layerAt(2)->grid16.getPixel(lx, ly) == 0x8000;
        at(3, lx, ly, x, y);
        ok = ok && doc.layerAt(3)->grid8.getPixel(lx, ly) == 200;
        at(4, lx, ly, x, y);
        return ok && doc.layerAt(4)->grid1.getPixel(lx, ly) == 1;
    }
};

TEST_F(SizeDocument, EveryAnchorPlacesTheOldContent)
{
    // Growing 101 x 60 to 201 x 100: the old canvas lands at (-x, -y).
    struct Case {
        int anchor;
        int x, y; // the new canvas in old coordinates
    };
    const Case cases[] = {
        {0, 0, 0},     {1, -50, 0},     {2, -100, 0},    {3, 0, -20},  {4, -50, -20},
        {5, -100, -20}, {6, 0, -40},    {7, -50, -40},   {8, -100, -40},
    };
    for (const Case& c : cases) {
        for (const bool crop : {true, false}) {
            SetUp();
            ASSERT_TRUE(resizeCanvasAnchored(doc, 201, 100, c.anchor, crop, nullptr));
            EXPECT_EQ(doc.width(), 201);
            EXPECT_EQ(doc.height(), 100);
            EXPECT_TRUE(markedAt(30 - c.x, 20 - c.y)) << "anchor " << c.anchor << " crop " << crop;
            EXPECT_EQ(doc.guides()[0].pos, 40.0 - c.x);
            EXPECT_EQ(doc.guides()[1].pos, 10.0 - c.y);
            EXPECT_EQ(doc.selectionAt(0)->mask.width, 201);
            if (crop) {
                EXPECT_FALSE(doc.hasOffCanvasLayer()) << c.anchor;
            }
        }
    }
}

TEST_F(SizeDocument, CropCutsAndNoCropKeeps)
{
    // Shrinking to 50 x 50 at the centre takes columns 25..74 (101 / 2 - 50 / 2).
    mark(10, 5); // falls outside the new canvas
    for (const bool crop : {true, false}) {
        SetUp();
        mark(10, 5);
        ASSERT_TRUE(resizeCanvasAnchored(doc, 50, 50, 4, crop, nullptr));
        EXPECT_TRUE(markedAt(30 - 25, 20 - 5));
        ASSERT_TRUE(resizeCanvasAnchored(doc, 101, 60, 4, crop, nullptr));
        EXPECT_TRUE(markedAt(30, 20));
        EXPECT_EQ(markedAt(10, 5), !crop) << "crop " << crop;
    }
}

TEST_F(SizeDocument, OneUndoRecordGivesTheDocumentBack)
{
    CMangaUndo history(&doc);
    const TDocumentSizeResult r = canvasSizeCommand(doc, history, 300, 200, 8, true, nullptr);
    ASSERT_TRUE(r.changed);
    EXPECT_EQ(doc.width(), 300);
    EXPECT_TRUE(markedAt(30 + 199, 20 + 140));
    (void)undo(&doc, nullptr, &history, nullptr);
    EXPECT_EQ(doc.width(), kW);
    EXPECT_EQ(doc.height(), kH);
    EXPECT_EQ(doc.layerCount(), 5);
    EXPECT_TRUE(markedAt(30, 20));
    EXPECT_EQ(doc.guides()[0].pos, 40.0);
}

// The canvas size, then every layer's offset and every pixel of each of its
// grids over the canvas: two equal lists are the same raster content.
std::vector<uint64_t> rasterContent(const CMangaDoc& doc)
{
    std::vector<uint64_t> values = {uint64_t(doc.width()), uint64_t(doc.height())};
    for (int i = 0; i < doc.layerCount(); ++i) {
        const CMangaLayer* layer = doc.layerAt(i);
        values.push_back(uint64_t(int64_t(layer->offsetX())));
        values.push_back(uint64_t(int64_t(layer->offsetY())));
        for (int y = 0; y < doc.height(); ++y)
            for (int x = 0; x < doc.width(); ++x) {
                values.push_back(layer->grid32.getPixel(x, y));
                values.push_back(layer->grid64.getPixel(x, y));
                values.push_back(uint64_t(layer->grid16.getPixel(x, y)) << 16 | layer->grid8.getPixel(x, y) << 1
                                 | layer->grid1.getPixel(x, y));
            }
    }
    return values;
}

TEST_F(SizeDocument, EachTurnIsOneRecordThatGivesBackEveryPixel)
{
    // A pattern over the 32-bit layer, so a pixel out of place shows.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            doc.layerAt(0)->grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 977 + y * 131));
    mark(30, 20);
    doc.selectionAt(0)->mask.setPixel(30, 20, 255);
    const std::vector<uint64_t> kept = rasterContent(doc);
    struct Case {
        int kind;
        int width, height;
        int x, y; // where the mark at (30, 20) lands
    };
    const Case cases[] = {
        {0, kH, kW, kH - 1 - 20, 30},          {1, kH, kW, 20, kW - 1 - 30},
        {2, kW, kH, kW - 1 - 30, kH - 1 - 20}, {3, kW, kH, kW - 1 - 30, 20},
        {4, kW, kH, 30, kH - 1 - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CMangaUndo history(&doc);
        const TDocumentSizeResult r = rotateDocumentCommand(doc, history, c.kind, nullptr);
        ASSERT_TRUE(r.changed);
        EXPECT_EQ(doc.width(), c.width);
        EXPECT_EQ(doc.height(), c.height);
        EXPECT_TRUE(markedAt(c.x, c.y));
        EXPECT_EQ(doc.selectionAt(0)->mask.getPixel(c.x, c.y), 255);
        EXPECT_TRUE(doc.isModified());
        (void)undo(&doc, nullptr, &history, nullptr);
        EXPECT_FALSE(history.canUndo());
        EXPECT_TRUE(rasterContent(doc) == kept);
        EXPECT_EQ(doc.selectionAt(0)->mask.getPixel(30, 20), 255);
    }
    CMangaUndo history(&doc);
    EXPECT_FALSE(rotateDocumentCommand(doc, history, 5, nullptr).changed);
    EXPECT_FALSE(history.canUndo());
}

TEST_F(SizeDocument, WhatCountsAsAChange)
{
    CMangaUndo history(&doc);
    EXPECT_FALSE(canvasSizeCommand(doc, history, kW, kH, 0, true, nullptr).changed)
        << "the anchor alone is no change";
    doc.layerAt(0)->setOffset(5, 0);
    EXPECT_FALSE(canvasSizeCommand(doc, history, kW, kH, 4, false, nullptr).changed);
    EXPECT_TRUE(canvasSizeCommand(doc, history, kW, kH, 4, true, nullptr).changed)
        << "crop cuts a layer that reaches beyond the canvas";
    EXPECT_FALSE(doc.hasOffCanvasLayer());

    const TDocumentSizeResult huge = canvasSizeCommand(doc, history, 30000, 0, 4, true, nullptr);
    EXPECT_TRUE(huge.changed);
    EXPECT_EQ(doc.width(), kMaxDocumentSide);
    EXPECT_EQ(doc.height(), 1);
}

TEST_F(SizeDocument, MemoryThatCannotBeHadIsRefusedBeforeAnyChange)
{
    CMangaUndo history(&doc);
    const TDocumentSizeResult r =
        canvasSizeCommand(doc, history, 20000, 20000, 4, true, nullptr, 1 << 20);
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(doc.width(), kW);
    EXPECT_EQ(undo(&doc, nullptr, &history, nullptr), 0u) << "no record was pushed";
}

} // namespace

namespace {

// Image Size on a 64 x 32 document whose raster layers hold a uniform block
// in columns 0..31 and a single marked pixel elsewhere.
struct ImageSizeDocument : SizeDocument {
    void SetUp() override
    {
        doc.initNew(64, 32, kLayerType32Bit);
        int pos = 0;
        ASSERT_TRUE(doc.addLayer64(pos, false, false));
        ASSERT_TRUE(doc.addLayer16(pos, false, 0));
        ASSERT_TRUE(doc.addLayer8(pos, false, 0));
        ASSERT_TRUE(doc.addLayer1(pos, false));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                mark(x, y);
        doc.guides().clear();
        doc.guides().push_back({0, 40.0});
        doc.guides().push_back({1, 10.0});
        doc.setDpi(300);
    }
};

// grid as the sampler scales it to w by h with the interpolation kind.
template <class Grid>
Grid sampled(const Grid& grid, int w, int h, int kind)
{
    Grid scaled;
    scaled.defaultFill = grid.defaultFill;
    EXPECT_TRUE(scaled.resize(w, h));
    EXPECT_TRUE(resampleTiles(scaled, grid, kind, nullptr));
    return scaled;
}

TEST_F(ImageSizeDocument, EveryInterpolationScalesEveryLayerKind)
{
    std::vector<std::vector<uint64_t>> scaledByKind;
    for (const int kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(kind);
        SetUp();
        // Ramps beside the block, so that each interpolation comes out its
        // own way.
        for (int y = 0; y < 32; ++y)
            for (int x = 32; x < 64; ++x) {
                doc.layerAt(0)->grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 977 + y * 131));
                doc.layerAt(1)->grid64.setPixel(x, y, 0xFFFF000000000000ull | uint64_t(x * 40009 + y * 7001));
                doc.layerAt(2)->grid16.setPixel(x, y, uint16_t(x * 1000 + y * 300));
                doc.layerAt(3)->grid8.setPixel(x, y, uint8_t(x * 7 + y * 5));
                doc.layerAt(4)->grid1.setPixel(x, y, (x + y) % 3 == 0);
            }
        const std::vector<uint64_t> kept = rasterContent(doc);
        const CImageTile32 want32 = sampled(doc.layerAt(0)->grid32, 96, 48, kind);
        const CImageTile64 want64 = sampled(doc.layerAt(1)->grid64, 96, 48, kind);
        const CImageTile16 want16 = sampled(doc.layerAt(2)->grid16, 96, 48, kind);
        const CImageTile8 want8 = sampled(doc.layerAt(3)->grid8, 96, 48, kind);
        const CImageTile1 want1 = sampled(doc.layerAt(4)->grid1, 96, 48, kind);

        CMangaUndo history(&doc);
        const TDocumentSizeResult r = imageSizeCommand(doc, history, 96, 48, 600, kind, nullptr);
        ASSERT_TRUE(r.changed);
        EXPECT_EQ(doc.width(), 96);
        EXPECT_EQ(doc.height(), 48);
        EXPECT_EQ(doc.dpi(), 600);
        EXPECT_TRUE(test::samePixels(doc.layerAt(0)->grid32, want32));
        EXPECT_TRUE(test::samePixels(doc.layerAt(1)->grid64, want64));
        EXPECT_TRUE(test::samePixels(doc.layerAt(2)->grid16, want16));
        EXPECT_TRUE(test::samePixels(doc.layerAt(3)->grid8, want8));
        EXPECT_TRUE(test::samePixels(doc.layerAt(4)->grid1, want1));
        EXPECT_TRUE(markedAt(10, 20)) << "inside the block";
        EXPECT_EQ(doc.guides()[0].pos, 60.0);
        EXPECT_EQ(doc.guides()[1].pos, 15.0);
        EXPECT_EQ(doc.selectionAt(0)->mask.width, 96);
        scaledByKind.push_back(rasterContent(doc));

        (void)undo(&doc, nullptr, &history, nullptr);
        EXPECT_EQ(doc.dpi(), 300);
        EXPECT_TRUE(rasterContent(doc) == kept) << "undo gives back every bit";
        EXPECT_EQ(doc.selectionAt(0)->mask.width, 64);
        EXPECT_EQ(doc.guides()[0].pos, 40.0);
    }
    // No two interpolations agree on this picture: one lost on the way to
    // the sampler shows above.
    for (size_t i = 0; i < scaledByKind.size(); ++i)
        for (size_t j = i + 1; j < scaledByKind.size(); ++j)
            EXPECT_FALSE(scaledByKind[i] == scaledByKind[j]) << i << " and " << j;
}

TEST_F(ImageSizeDocument, AResolutionAloneIsItsOwnRecord)
{
    CMangaUndo history(&doc);
    EXPECT_FALSE(imageSizeCommand(doc, history, 64, 32, 300, 1, nullptr).changed);
    EXPECT_TRUE(imageSizeCommand(doc, history, 64, 32, 72, 1, nullptr).changed);
    EXPECT_EQ(doc.dpi(), 72);
    EXPECT_EQ(doc.width(), 64);
    EXPECT_TRUE(markedAt(31, 31));
    (void)undo(&doc, nullptr, &history, nullptr);
    EXPECT_EQ(doc.dpi(), 300);
    EXPECT_TRUE(imageSizeCommand(doc, history, 64, 32, 0, 1, nullptr).changed);
    EXPECT_EQ(doc.dpi(), CMangaDoc::kDefaultDpi) << "0 dpi is stored as the default";
}

TEST_F(ImageSizeDocument, AHalftoneScreenFollowsTheNewResolution)
{
    // The 8-bit layer (index 3) screened with lines at 60 per inch: its
    // cells are dpi / 60 pixels, so they change with the resolution.
    CMangaLayer* screened = doc.layerAt(3);
    ASSERT_TRUE(screened->is8bpp());
    screened->setHalftone(kHalftoneXLine, 60, true);
    ASSERT_EQ(screened->tonePatterns.cellHeight(), 5);
    CMangaUndo history(&doc);
    for (const int w : {64, 32}) {
        SCOPED_TRACE(w);
        const int before = doc.dpi();
        ASSERT_TRUE(imageSizeCommand(doc, history, w, 32, before * 2, 1, nullptr).changed);
        EXPECT_EQ(screened->tonePatterns.cellHeight(), before * 2 / 60);
        (void)undo(&doc, nullptr, &history, nullptr);
        screened = doc.layerAt(3);
        EXPECT_EQ(screened->tonePatterns.cellHeight(), before / 60);
    }
}

TEST_F(ImageSizeDocument, LayersNeverOutgrowAClampedCanvas)
{
    resizeImage(doc, 40000, 32, 0, nullptr);
    EXPECT_EQ(doc.width(), 32760);
    for (int i = 0; i < doc.layerCount(); ++i)
        EXPECT_EQ(doc.layerAt(i)->width(), 32760) << i;
    CMangaUndo history(&doc);
    EXPECT_TRUE(imageSizeCommand(doc, history, 20000, 20000, 300, 1, nullptr, 1 << 20).refused);
    EXPECT_EQ(doc.width(), 32760);
}

} // namespace

namespace {

// A whole-tile shift hands tiles over: every pixel lands where a copy would
// put it, in whole tiles and in the partly used edge tiles alike.
TEST(CanvasSizeTileShift, EveryPixelLandsAsACopyWouldPutIt)
{
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    doc.initNew(300, 200, kLayerType32Bit);
    CImageTile32& grid = doc.layerAt(0)->grid32;
    const int points[][2] = {{5, 5}, {127, 127}, {128, 0}, {290, 10}, {10, 195}, {299, 199}};
    for (const auto& p : points)
        grid.setPixel(p[0], p[1], 0xFF000000u | uint32_t(p[0] * 1000 + p[1]));
    grid.setTileUniform(1, 0, 0xFF00FF00u); // a uniform whole tile
    for (const auto& shift : {std::pair<int, int>{8, 128}, {0, 256}, {4, 0}}) {
        TPartsBundle p2;
        CMangaDoc copy(&p2);
        copy.initNew(300, 200, kLayerType32Bit);
        (void)vemo::copyFrom(copy.layerAt(0)->grid32, grid);
        const int anchor = shift.first;
        const int grow = shift.second;
        ASSERT_TRUE(resizeCanvasAnchored(copy, 300 + grow, 200 + grow, anchor, true, nullptr));
        int x0 = 0, y0 = 0;
        if (anchor == 8) {
            x0 = grow;
            y0 = grow;
        } else if (anchor == 4) {
            x0 = (300 + grow) / 2 - 150;
            y0 = (200 + grow) / 2 - 100;
        }
        const CImageTile32& moved = copy.layerAt(0)->grid32;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(moved.getPixel(x + x0, y + y0), grid.getPixel(x, y))
                    << "anchor " << anchor << " at " << x << "," << y;
        EXPECT_EQ(moved.getPixel(x0 - 1, y0 - 1), 0u);
    }
}

} // namespace

namespace {

// Panel frames move with Canvas Size and scale with Image Size, and their
// picture is drawn again at the new size.
TEST(DocumentSizeMaterials, FramesFollowTheCanvas)
{
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    doc.initNew(200, 100, kLayerType32Bit);
    CMangaLayer* layer = doc.layerAt(0);
    TMaterialPlacement frame;
    frame.setFrameRect(20, 10, 60, 50, 4);
    ASSERT_TRUE(layer->materials().insert(0, frame, true, true));
    ASSERT_TRUE(resizeCanvasAnchored(doc, 300, 100, 8, true, nullptr)); // x = -100
    const TMaterialPlacement& moved = layer->materials().items.at(0)->placement;
    EXPECT_EQ(moved.x0, 120);
    EXPECT_EQ(moved.x1, 160);
    EXPECT_EQ(moved.y0, 10);
    resizeImage(doc, 600, 200, 1, nullptr);
    EXPECT_EQ(moved.x0, 240);
    EXPECT_EQ(moved.y1, 100);
    EXPECT_TRUE(layer->materials().hasFrames());
}

} // namespace
