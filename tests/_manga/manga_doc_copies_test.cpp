/*
 * Tests the ways a CMangaDoc takes its content from elsewhere: from a plain or tiled image, from
 * another document in full or in shape alone, and from the selected layers of another document cut
 * by its first selection. The target mostly starts as an empty CTestDoc, and layers it held before
 * are replaced. Results are read by layer index, since a full copy gives new ids.
 */
#include "_manga/doc_builder.h"

#include "image/tile_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

// Gives "id:parentId" for each layer in stack order, such as "1:-1 2:5"; a layer at the top level
// has the parent -1.
std::string copiedIds(const CMangaDoc& doc)
{
    std::string s;
    for (int i = 0; i < doc.layerCount(); ++i)
        s += (i ? " " : "") + std::to_string(doc.layerAt(i)->id()) + ":"
            + std::to_string(doc.layerAt(i)->parentId());
    return s;
}

} // namespace

TEST(MangaDocCopies, DocumentsFromImagesTakeTheirKindAndSize)
{
    CImageTile8 tiles(300, 200);
    tiles.setPixel(299, 199, 77);
    CImage8 plain(40, 30);
    plain.fill(0);
    plain.setPixel(39, 29, 9);

    CTestDoc doc({});
    doc->initFromTileImage8(tiles);
    EXPECT_EQ(doc->width(), 300);
    EXPECT_EQ(doc->currentLayer()->type(), kLayerType8Bit);
    EXPECT_EQ(doc->currentLayer()->grid8.getPixel(299, 199), 77);

    // The second call starts the document afresh: the 300 x 200 layer is gone and one layer
    // remains.
    doc->initFromImage8(plain);
    EXPECT_EQ(doc->height(), 30);
    ASSERT_EQ(doc->layerCount(), 1);
    EXPECT_EQ(doc->currentLayer()->grid8.getPixel(39, 29), 9);

    // A plain image appended as a layer of its own size.
    CImage32 colour(10, 10);
    colour.fill(0xFF112233);
    CMangaLayer* layer = doc->insertPlainImageLayer(doc->layerCount(), &colour, nullptr, nullptr);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(doc->layerAt(1), layer);
    EXPECT_EQ(layer->grid32.getPixel(9, 9), 0xFF112233u);
}

TEST(MangaDocCopies, AFullCopyRenumbersFromOne)
{
    // Ids 5, 6 and 9 with 9 the parent of 6; a fourth layer names a parent
    // that is no layer.
    CTestDoc source({{k32, kTopLevel, 0, 5},
                     {k32, 2, 0, 6},
                     {kFolder, kTopLevel, kCurrent, 9},
                     {k8, kTopLevel, 0, 12}});
    source.layer(3).setParentId(40);
    paintContent(source.layer(0), 3, 4);
    source->addSizedSelection(256, 256);

    CTestDoc copy({});
    copy->copyFrom(*source);
    // The lowest id, 5, becomes 1 and the others shift by the same 4, gaps included: 6, 9 and 12
    // give 2, 5 and 8. The parent 9 moves to 5 with its layer, and 40, which names no layer,
    // becomes -1.
    EXPECT_EQ(copiedIds(*copy), "1:-1 2:5 5:-1 8:-1");
    EXPECT_EQ(copy->selectionCount(), 2);
    EXPECT_EQ(copy->currentLayerIndex(), 2);
    EXPECT_NE(copy->layerAt(0)->grid32.getPixel(3, 4), 0u);
    EXPECT_EQ(copy->layerAt(0)->owner(), &*copy);

    // The shape alone: empty layers and selections as many as the other's.
    CTestDoc shape({{k32}});
    shape->copyStructureFrom(*source);
    EXPECT_EQ(shape->layerCount(), 4);
    EXPECT_EQ(shape->selectionCount(), 2);
    EXPECT_EQ(shape->layerAt(0)->grid32.getPixel(3, 4), 0u);
}

TEST(MangaDocCopies, TheSelectedLayersCutAndCroppedByTheFirstSelection)
{
    CTestDoc source({{k32, kTopLevel, kSelected}, {k32}, {k8, kTopLevel, kCurrent}});
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            source.layer(0).grid32.setPixel(x, y, 0xFF0000FF);
            source.layer(2).grid8.setPixel(x, y, 200);
        }
    // The first selection a 20 by 10 rectangle at (30, 40); a second,
    // current one selects nothing.
    for (int y = 40; y < 50; ++y)
        for (int x = 30; x < 50; ++x)
            source->selectionAt(0)->mask.setPixel(x, y, 255);
    source->addSizedSelection(256, 256);
    source->setCurrentSelection(1);

    CTestDoc part({});
    // Layers 0 and 2 are taken, so the current one moves from index 2 to 1. The crop puts (30, 40)
    // at (0, 0) and (49, 49) at (19, 9).
    part->initFromSelectedLayers(*source);
    EXPECT_EQ(part->width(), 20);
    EXPECT_EQ(part->height(), 10);
    ASSERT_EQ(part->layerCount(), 2);
    EXPECT_EQ(part->selectionCount(), 1);
    EXPECT_EQ(part->currentLayerIndex(), 1);
    EXPECT_EQ(part->layerAt(0)->grid32.getPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(part->layerAt(1)->grid8.getPixel(19, 9), 200);
    // The selected pixels stay, those outside the selection go.
    CTestDoc whole({});
    source->selectionAt(0)->mask.clear();
    // Two lone pixels make a box from x = 0 to 59, 60 wide; (30, 0) lies inside the box but is not
    // selected, so its alpha goes to 0.
    source->selectionAt(0)->mask.setPixel(0, 0, 255);
    source->selectionAt(0)->mask.setPixel(59, 0, 255);
    whole->initFromSelectedLayers(*source);
    EXPECT_EQ(whole->width(), 60);
    EXPECT_EQ(whole->layerAt(0)->grid32.getPixel(59, 0), 0xFF0000FFu);
    EXPECT_EQ(whole->layerAt(0)->grid32.getPixel(30, 0) >> 24, 0u);

    // With an empty first selection the canvas and the layers stay whole.
    source->selectionAt(0)->mask.clear();
    CTestDoc uncut({});
    uncut->initFromSelectedLayers(*source);
    EXPECT_EQ(uncut->width(), 256);
    EXPECT_EQ(uncut->layerAt(1)->grid8.getPixel(59, 59), 200);
}
