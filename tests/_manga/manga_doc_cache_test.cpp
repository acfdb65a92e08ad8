/*
 * Tests the state a CMangaDoc keeps beside its layers: composite caches and overlays, the liquify
 * warp, canvas sizes, memory figures, layer names and the settings that layers read back. A stack
 * is built from specs through CTestDoc, which gives the document by its arrow and a layer by its
 * index. Pixels are mostly written straight into the grids, so a cache shows them after a refresh,
 * a rectangle update or a change of current layer. In the warp tests a displacement goes into the
 * stroke buffers, a marking warp saves and dirties cells, and a flush or reset ends it.
 */
#include "_manga/doc_builder.h"

#include "_manga/layer_owner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

// Which composite caches hold anything: "64 32 16 8 1" with '-' for empty.
std::string filledCaches(CMangaDoc& doc)
{
    std::string s;
    s += doc.compositeCache64().hasContent() ? "64" : "-";
    s += doc.compositeCache32().hasContent() ? " 32" : " -";
    s += doc.compositeCache16().hasContent() ? " 16" : " -";
    s += doc.compositeCache8().hasContent() ? " 8" : " -";
    s += doc.compositeCache1().hasContent() ? " 1" : " -";
    return s;
}

// A displacement pixel: x and y offsets in 16.16.
uint64_t displacement(int32_t dx, int32_t dy)
{
    // The casts to 32 bits come before the widening so that a negative offset is not sign-extended
    // over the other half: dx = -(1 << 16) becomes 0xFFFF0000 in the low word and leaves dy alone
    // in the high word.
    return uint64_t(uint32_t(dx)) | (uint64_t(uint32_t(dy)) << 32);
}

// The pixel of the grid of the layer's kind, whatever its depth.
uint64_t pixelAt(const CMangaLayer& layer, int x, int y)
{
    switch (layerGridDepth(layer.type())) {
    case kLayerGrid1: return layer.grid1.getPixel(x, y);
    case kLayerGrid8: return layer.grid8.getPixel(x, y);
    case kLayerGrid16: return layer.grid16.getPixel(x, y);
    case kLayerGrid32: return layer.grid32.getPixel(x, y);
    case kLayerGrid64: return layer.grid64.getPixel(x, y);
    default: return 0;
    }
}

} // namespace

// ---- Composite caches

TEST(MangaDocCache, RefreshFillsOnlyTheCacheOfTheCurrentDepth)
{
    struct Case {
        int kind;
        const char* filled;
    };
    const Case cases[] = {
        {k64, "64 - - - -"}, {k32, "- 32 - - -"}, {kPen, "- 32 - - -"},
        {k16, "- - 16 - -"}, {k8, "- - - 8 -"},   {k1, "- - - - 1"},
        {kFolder, "- - - - -"}, {kText, "- - - - -"}, {kVector, "- - - - -"},
        {kAdjust, "- - - - -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Content everywhere, so a cache left full from before would show.
        CTestDoc doc({{k32, kTopLevel, kContent}, {c.kind, kTopLevel, kContent, 42}});
        // Selecting layer 0 first fills the 32-bit cache, so the move to layer 1 has to empty it
        // as well as fill its own.
        doc->setCurrentLayer(0);
        doc->setCurrentLayer(1);
        EXPECT_EQ(filledCaches(*doc), c.filled);
        // The id, the fourth field of the spec, is recorded even for a kind that fills no cache.
        EXPECT_EQ(doc->cachedLayerId(), 42);
    }
}

TEST(MangaDocCache, ChangingFromA32BitToAn8BitLayerSwapsTheCaches)
{
    // kContent puts a pixel at (10, 10): 0xFF102030 in a 32-bit layer and 200 in an 8-bit one,
    // values that later tests rely on too.
    CTestDoc doc({{k32, kTopLevel, kContent}, {k8, kTopLevel, kContent}}, 300, 200);
    doc->setCurrentLayer(0);
    EXPECT_EQ(doc->compositeCache32().getPixel(10, 10), 0xFF102030u);
    doc->setCurrentLayer(1);
    EXPECT_EQ(filledCaches(*doc), "- - - 8 -");
    EXPECT_EQ(doc->compositeCache8().getPixel(10, 10), 200);
    EXPECT_EQ(doc->compositeCache8().width, 300);
}

TEST(MangaDocCache, RectUpdateCopiesWholeTilesAndOnlyBetweenEqualSizes)
{
    // The layer is 300 x 200; the cache, after setCanvasSize, 256 x 256.
    CTestDoc doc({{k32, kTopLevel, kCurrent}}, 300, 200);
    CMangaLayer& layer = doc.layer(0);
    // Refreshing while the layer is empty gives a cache of the layer's size without content, so
    // what appears in it later came through a rectangle update.
    doc->refreshCompositeCache();
    // Tiles are 128 pixels wide: x = 140 falls in column 1 (128 to 255) and x = 270 in column 2.
    layer.grid32.setPixel(140, 5, 0xFF0000FFu);
    layer.grid32.setPixel(270, 5, 0xFF00FF00u);

    // The null rectangle and any rectangle but the whole layer leave a
    // cache of the same size alone where they do not reach.
    doc->updateCompositeRect(0, 0, 0, 0);
    EXPECT_FALSE(doc->compositeCache32().hasContent());
    // (130, 0, 1, 1) touches tile column 1, row 0: the whole tile arrives,
    // pixel 140 with it, but not column 2.
    doc->updateCompositeRect(130, 0, 1, 1);
    EXPECT_EQ(doc->compositeCache32().getPixel(140, 5), 0xFF0000FFu);
    EXPECT_EQ(doc->compositeCache32().getPixel(270, 5), 0u);
    EXPECT_EQ(doc->cachedLayerId(), layer.id());

    // A tile missing in the layer but present in the cache goes, and the
    // cache takes the layer's fill value there.
    layer.grid32.setTileUniform(1, 0, 0x80FFFFFFu);
    doc->updateCompositeRect(128, 0, 128, 128);
    EXPECT_EQ(doc->compositeCache32().tile(1, 0), nullptr);
    EXPECT_EQ(doc->compositeCache32().fillValue(1, 0), 0x80FFFFFFu);

    // Other sizes: only the whole-layer rectangle copies (and resizes).
    doc->setCanvasSize(256, 256);
    // The canvas change has made the cache 256 x 256 while the layer stays 300 x 200, so this
    // partial update changes neither the size nor the content.
    doc->updateCompositeRect(128, 0, 128, 128);
    EXPECT_EQ(doc->compositeCache32().width, 256);
    EXPECT_FALSE(doc->compositeCache32().hasContent());
    doc->updateCompositeRect(0, 0, 300, 200);
    EXPECT_EQ(doc->compositeCache32().width, 300);
    EXPECT_EQ(doc->compositeCache32().getPixel(270, 5), 0xFF00FF00u);
}

TEST(MangaDocCache, SelectionAndMaskOverlaysFollowTheCurrentLayer)
{
    CTestDoc doc({{k32, kTopLevel, kMask | kMaskContent}, {k32, kTopLevel, kCurrent}});
    doc.select(TRect(5, 5, 2, 2));
    doc->refreshForLayer(1);
    EXPECT_EQ(doc->selectionOverlay().getPixel(5, 5), 255);
    EXPECT_FALSE(doc->maskOverlay().hasContent());

    doc->setCurrentLayer(0);
    EXPECT_EQ(doc->maskOverlay().getPixel(20, 20), 0xFFFF);

    // A rectangle of the mask: only what it covers is copied.
    CLayerMask* mask = doc.layer(0).mask();
    // The overlay is a copy, so these writes reach it through an update. The rectangle spans 25 to
    // 34 both ways and leaves (200, 200) for the whole-mask update.
    mask->image.setPixel(30, 30, 0x1234);
    mask->image.setPixel(200, 200, 0x4321);
    doc->updateMaskOverlayRect(25, 25, 10, 10);
    EXPECT_EQ(doc->maskOverlay().getPixel(30, 30), 0x1234);
    EXPECT_EQ(doc->maskOverlay().getPixel(200, 200), 0);
    doc->updateMaskOverlayRect(0, 0, mask->width(), mask->height());
    EXPECT_EQ(doc->maskOverlay().getPixel(200, 200), 0x4321);
}

TEST(MangaDocCache, MaskCommandsMergeOrDropTheMask)
{
    struct Case {
        int kind;
        bool apply;
        bool maskKept;
        bool pixelKept; // the content pixel at (20, 20) under a full mask value
    };
    // A full mask value hides: applying the mask erases the pixel under it, while removing the
    // mask leaves the pixel in the grid. The vector row is a kind on which applying changes
    // nothing, so mask, overlay and pixel stay.
    const Case cases[] = {
        {k32, true, false, false}, {k32, false, false, true},  {k64, true, false, false},
        {k8, true, false, false},  {k1, true, false, false},   {k16, true, false, false},
        {kVector, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.apply ? " apply" : " remove"));
        CTestDoc doc({{c.kind, kTopLevel, kCurrent | kMask | kMaskContent}});
        CMangaLayer& layer = doc.layer(0);
        paintContent(layer, 20, 20);
        paintContent(layer, 60, 20); // not under the mask
        doc->refreshCurrent();
        // Without a pixel here to begin with, the rows that expect it gone would pass whatever the
        // command did.
        ASSERT_NE(pixelAt(layer, 20, 20), 0u);
        if (c.apply)
            doc->applyCurrentMask();
        else
            doc->removeCurrentMask();
        EXPECT_EQ(layer.hasMask(), c.maskKept);
        EXPECT_EQ(doc->maskOverlay().hasContent(), c.maskKept);
        EXPECT_EQ(pixelAt(layer, 20, 20) != 0, c.pixelKept);
        EXPECT_NE(pixelAt(layer, 60, 20), 0u);
    }
}

// ---- Liquify

TEST(MangaDocCache, MaxDisplacementLooksAtAllocatedTilesOnly)
{
    CImageTile64 grid(512, 512);
    int mx = 0, my = 0;
    // With no tile allocated both results are 1, not 0: the figures in these checks fit the whole
    // part of the largest offset plus one.
    CMangaDoc::maxDisplacement(grid, TRect(0, 0, 512, 512), mx, my);
    EXPECT_EQ(mx, 1);
    EXPECT_EQ(my, 1);

    // A uniform cell is not looked at, whatever its value.
    grid.setTileUniform(0, 0, displacement(50 << 16, 50 << 16));
    CMangaDoc::maxDisplacement(grid, TRect(0, 0, 512, 512), mx, my);
    EXPECT_EQ(mx, 1);

    // The offsets are -5.5 and 2, then 1 and -3. Signs are dropped and the axes taken apart, so x
    // gives 5 + 1 = 6 from the first pixel and y gives 3 + 1 = 4 from the second.
    grid.setPixel(300, 300, displacement(-(5 << 16) - 0x8000, 2 << 16));
    grid.setPixel(310, 300, displacement(1 << 16, -(3 << 16)));
    // The rectangle holds neither pixel, but both lie in the tile it touches (256 to 383 both
    // ways), and the whole tile is examined.
    CMangaDoc::maxDisplacement(grid, TRect(290, 290, 1, 1), mx, my);
    EXPECT_EQ(mx, 6);
    EXPECT_EQ(my, 4);
    // Outside the rectangle's cells nothing counts.
    CMangaDoc::maxDisplacement(grid, TRect(0, 0, 10, 10), mx, my);
    EXPECT_EQ(mx, 1);
}

TEST(MangaDocCache, WarpMovesSelectedEditableLayersAndACancelPutsThemBack)
{
    // 0 hidden, 1 locked, 2 not selected, 3 selected, 4 current: all 32-bit
    // with the pixel (10, 10).
    CTestDoc doc({{k32, kTopLevel, kContent | kHidden | kSelected},
                  {k32, kTopLevel, kContent | kLocked | kSelected},
                  {k32, kTopLevel, kContent},
                  {k32, kTopLevel, kContent | kSelected},
                  {k32, kTopLevel, kContent | kCurrent}});
    doc->resizeStrokeBuffers();
    // Pixel (12, 10) takes its colour from two pixels to the left.
    doc->strokeBuffers().displacement64.setPixel(12, 10, displacement(-(2 << 16), 0));

    // With true as the last argument the warp saves the cells it touches and marks them dirty; the
    // flush below needs both.
    doc->warpSelectedLayers(0, TRect(12, 10, 1, 1), true);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The current layer counts as selected without the flag.
        const bool warped = i >= 3;
        EXPECT_EQ(doc.layer(i).grid32.getPixel(12, 10), warped ? 0xFF102030u : 0u);
        EXPECT_EQ(doc.layer(i).grid32.getPixel(10, 10), 0xFF102030u);
        EXPECT_EQ(doc.layer(i).dirtyCells.isClean(), !warped);
    }
    EXPECT_TRUE(doc->anyDirtyRegions());

    // A cancel restores the pixels from the effect copies.
    doc->flushDirtyRegions();
    EXPECT_FALSE(doc->anyDirtyRegions());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.layer(i).grid32.getPixel(12, 10), 0u) << i;
}

TEST(MangaDocCache, AWarpWithoutMarkingSamplesTheEffectCopyAsItIs)
{
    CTestDoc doc({{k8, kTopLevel, kContent | kCurrent}});
    doc->resizeStrokeBuffers();
    // Just (11, 10) is displaced, by one pixel to the left. (10, 10) has offset 0 and samples
    // itself, which is why it keeps 200 after the warps.
    doc->strokeBuffers().displacement64.setPixel(11, 10, displacement(-(1 << 16), 0));
    // Nothing saved yet: the layer is left alone.
    doc->warpSelectedLayers(1, TRect(0, 0, 20, 20), false);
    EXPECT_EQ(doc.layer(0).grid8.getPixel(10, 10), 200);
    EXPECT_EQ(doc.layer(0).grid8.getPixel(11, 10), 0);
    doc->warpSelectedLayers(1, TRect(0, 0, 20, 20), true);
    EXPECT_EQ(doc.layer(0).grid8.getPixel(11, 10), 200);
    // A second pass with the cells already saved warps from the same copy.
    doc->warpSelectedLayers(1, TRect(0, 0, 20, 20), false);
    EXPECT_EQ(doc.layer(0).grid8.getPixel(11, 10), 200);
    EXPECT_EQ(doc.layer(0).grid8.getPixel(10, 10), 200);
}

TEST(MangaDocCache, StrokeBufferResetKeepsAPendingLiquify)
{
    CTestDoc doc({{k32, kTopLevel, kContent | kCurrent}});
    doc->resizeStrokeBuffers();
    CStrokeBuffers& buffers = doc->strokeBuffers();
    buffers.displacement64.setPixel(12, 10, displacement(-(2 << 16), 0));
    buffers.displacementSpare.setPixel(12, 10, displacement(-(2 << 16), 0));
    buffers.coverage8.setPixel(1, 1, 9);
    buffers.edgeOuter.setPixel(1, 1, 9);
    doc->warpSelectedLayers(0, TRect(12, 10, 1, 1), true);

    // With false the plain stroke data goes, but a pending liquify keeps its displacement and its
    // dirty cells.
    doc->resetStrokeBuffers(false);
    EXPECT_FALSE(buffers.coverage8.hasContent());
    EXPECT_FALSE(buffers.edgeOuter.hasContent());
    EXPECT_TRUE(buffers.displacement64.hasContent());
    EXPECT_TRUE(doc->anyDirtyRegions());

    // With true the dirty marks and the saved tiles go too. The displacement stays even then, and
    // the warp below uses it again.
    doc->resetStrokeBuffers(true);
    EXPECT_TRUE(buffers.displacement64.hasContent());
    EXPECT_FALSE(doc->anyDirtyRegions());
    EXPECT_FALSE(doc.layer(0).savedTiles.grid32.hasContent());

    doc->warpSelectedLayers(0, TRect(12, 10, 1, 1), true);
    // Dropping the displacement takes this call, which empties both displacement grids along with
    // the marks.
    doc->clearLiquifyCache();
    EXPECT_FALSE(buffers.displacement64.hasContent());
    EXPECT_FALSE(buffers.displacementSpare.hasContent());
    EXPECT_FALSE(doc->anyDirtyRegions());
}

TEST(MangaDocCache, NoDirtyRegionsInAnEmptyStack)
{
    CTestDoc doc({});
    EXPECT_FALSE(doc->anyDirtyRegions());
    doc->flushDirtyRegions();
    doc->clearEffectCopies();
    doc->warpSelectedLayers(0, TRect(0, 0, 10, 10), true);
    EXPECT_EQ(doc->maxLayerBytes(), 0u);
}

// ---- Sizes

TEST(MangaDocCache, CanvasSizeIsClampedAndEveryCacheFollows)
{
    CTestDoc doc({{k32, kTopLevel, kContent | kCurrent}});
    // Sides are held to 1 to 32760. The reduced overview is a quarter of each side, 32760 / 4 =
    // 8190, and a width of 1 stays 1 instead of falling to 0.
    doc->setCanvasSize(0, 50000);
    EXPECT_EQ(doc->width(), 1);
    EXPECT_EQ(doc->height(), 32760);
    EXPECT_EQ(doc->overviewReduced().width, 1);
    EXPECT_EQ(doc->overviewReduced().height, 8190);
    EXPECT_EQ(doc->compositeCache32().height, 32760);
    EXPECT_FALSE(doc->compositeCache32().hasContent());
    EXPECT_EQ(doc->selectionOverlay().width, 1);
    EXPECT_EQ(doc->maskOverlay().height, 32760);
    EXPECT_EQ(doc->mergedTiles().height, 32760);
    EXPECT_EQ(doc->strokeBuffers().coverage8.height, 32760);
    // Layers and selections are the callers' to re-place.
    EXPECT_EQ(doc.layer(0).width(), 256);
    EXPECT_EQ(doc->currentSelection()->mask.width, 256);

    doc->setCanvasSize(640, 480);
    EXPECT_EQ(doc->overviewReduced().width, 160);
    EXPECT_EQ(doc->overviewReduced().height, 120);
}

TEST(MangaDocCache, ResetGivesAnEmptyDocumentWithOneSelection)
{
    CTestDoc doc({{k32}, {kFolder, kTopLevel, kSelected}});
    doc->addSizedSelection(256, 256);
    doc->comicGuide().visible = 1;
    doc->resetWithSize(800, 600);
    EXPECT_EQ(doc->layerCount(), 0);
    EXPECT_EQ(doc->flaggedCount(), 0);
    EXPECT_EQ(doc->selectionCount(), 1);
    EXPECT_EQ(doc->currentSelectionIndex(), 0);
    EXPECT_EQ(doc->currentSelection()->mask.width, 800);
    EXPECT_EQ(doc->currentSelection()->mask.height, 600);
    // &*doc is the address of the CMangaDoc, not of the CTestDoc around it.
    EXPECT_EQ(doc->currentSelection()->owner, &*doc);
    EXPECT_EQ(doc->comicGuide().visible, 0);
    EXPECT_EQ(doc->width(), 800);
}

TEST(MangaDocCache, SeventeenthSelectionChangesNothing)
{
    CTestDoc doc({});
    // A new document already has one selection, so fifteen more reach the limit of 16.
    for (int i = 1; i < 16; ++i)
        ASSERT_NE(doc->addSizedSelection(64, 64), nullptr);
    // Index 3 is neither the first nor the last, so a refused call that moved the current
    // selection would show.
    doc->setCurrentSelection(3);
    EXPECT_EQ(doc->addSizedSelection(64, 64), nullptr);
    EXPECT_EQ(doc->selectionCount(), 16);
    EXPECT_EQ(doc->currentSelectionIndex(), 3);
}

TEST(MangaDocCache, LayerLevelsTakeTheHalvingRule)
{
    CTestDoc doc({{k8, kTopLevel, kCurrent}}, 100, 100);
    doc->allocLayerLevels(&doc.layer(0));
    // The widths fit 100 >> k rounded up to an even number, and 1 once the shift gives 0: 100 >> 2
    // = 25 gives 26, 100 >> 5 = 3 gives 4. Halving the level above instead would turn 26 into 13
    // at level 3, not 12.
    const int expected[] = {50, 26, 12, 6, 4, 2, 1, 1, 1, 1};
    for (unsigned k = 1; k <= 10; ++k) {
        ASSERT_NE(doc.layer(0).mip8.level(k), nullptr);
        EXPECT_EQ(doc.layer(0).mip8.level(k)->width, expected[k - 1]) << k;
    }
}

// ---- Memory

TEST(MangaDocCache, MemoryCountsImagesCachesAndLayersIn64Bits)
{
    CTestDoc doc({});
    doc->setCanvasSize(400, 400);
    const uint64_t fresh = uint64_t(doc->overview().pitch) * uint64_t(doc->overview().height)
                           + uint64_t(doc->overviewReduced().pitch)
                                 * uint64_t(doc->overviewReduced().height)
                           + doc->strokeBuffers().memoryUsage();
    EXPECT_EQ(doc->memoryUsage(), fresh);

    int pos = 0;
    CMangaLayer* layer = doc->addLayer32(pos, true, false);
    ASSERT_NE(layer, nullptr);
    // One pixel allocates one tile of 128 x 128 x 4 = 65536 bytes.
    layer->grid32.setPixel(1, 1, 0xFF000000u);
    doc->refreshCompositeCache();
    // The layer's tile and the composite cache's copy of it.
    EXPECT_EQ(doc->memoryUsage(), fresh + 2 * 65536u);

    // A full 32-bit canvas at the size limit needs more than 4 GiB.
    layer->initAs(k32, 32760, 32760, &*doc);
    // 32760 / 128 rounds up to 256 tiles each way, and 256 x 256 x 65536 is 2^32, which would wrap
    // to 0 in 32 bits.
    EXPECT_EQ(doc->maxLayerBytes(), uint64_t(256) * 256 * 65536);
}

// ---- Names

TEST(MangaDocCache, UniqueNamesTakeTheFirstFreeNumber)
{
    struct Case {
        std::vector<std::wstring> names;
        const wchar_t* expected;
    };
    // The number is the lowest gap from 1 up, whatever the order of the layers, and not the count
    // or the highest number plus one. The last row holds a number too big for 32 bits, which must
    // not upset the search.
    const Case cases[] = {
        {{}, L"B1"},
        {{L"B1", L"B2"}, L"B3"},
        {{L"B1", L"B3"}, L"B2"},
        {{L"B2", L"B1", L"B4"}, L"B3"},
        // Names are compared exactly.
        {{L"b1", L"B01", L"B", L"B1 ", L"xB1"}, L"B1"},
        {{L"B1", L"B10", L"B2", L"B3", L"B4", L"B5", L"B6", L"B7", L"B8", L"B9"}, L"B11"},
        {{L"B99999999999", L"B1"}, L"B2"},
    };
    for (const Case& c : cases) {
        std::vector<TLayerSpec> specs(c.names.size(), TLayerSpec{});
        CTestDoc doc(specs);
        for (size_t i = 0; i < c.names.size(); ++i)
            doc.layer(int(i)).setName(c.names[i]);
        EXPECT_EQ(doc->uniqueLayerName(L"B"), c.expected);
    }
}

// ---- What a layer reads of its document

TEST(MangaDocCache, LayersReadTheirDocumentsSettings)
{
    CTestDoc doc({{k32}});
    EXPECT_EQ(documentDpi(&*doc), 600);
    EXPECT_FALSE(documentAxisLocked(&*doc));
    EXPECT_EQ(documentThumbnailBox(&*doc), doc->canvasSettings()->layerThumbSize);
    doc->setDpi(350);
    doc->setAxisLock(true);
    doc->canvasSettings()->layerThumbSize = 64;
    EXPECT_EQ(documentDpi(&*doc), 350);
    EXPECT_TRUE(documentAxisLocked(&*doc));
    EXPECT_EQ(documentThumbnailBox(&*doc), 64);
    // A null document is allowed and gives 600 dpi and a box of 36.
    EXPECT_EQ(documentDpi(nullptr), 600);
    EXPECT_EQ(documentThumbnailBox(nullptr), 36);
}
