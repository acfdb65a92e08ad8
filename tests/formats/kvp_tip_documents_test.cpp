// Brush tips that are native documents: every layer that draws becomes one
// tip, cropped to what it covers (the whole canvas for the roller), at most
// 64 of them; a document too large for a tip is refused; and a bitmap brush
// whose tip names a document draws with it.
#include "formats/kvp/tip_documents.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "brush/brush_tip_images.h"
#include "brush/paint_state.h"
#include "brush/tip_image_cache.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "image/image32.h"
#include "kvp_test_files.h"
#include "support/canvas_app_services.h"
#include "support/largest_allocation.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

class KvpTips : public KvpFileTest {
protected:
    // 64 by 48: a red disc on layer 0, nothing on layer 1, a black 10 by 8
    // block on the 8-bit layer 2.
    std::wstring writeTipDocument(const char* name)
    {
        TOwnDoc doc;
        doc->initNew(64, 48, kLayerType32Bit);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if ((x - 20) * (x - 20) + (y - 20) * (y - 20) <= 36)
                    doc->layerAt(0)->grid32.setPixel(x, y, 0xFFFF0000u);
        int pos = 0;
        EXPECT_NE(doc->addLayer32(pos, false, false), nullptr);
        EXPECT_NE(doc->addLayer8(pos, false, 0), nullptr);
        for (int y = 30; y < 38; ++y)
            for (int x = 40; x < 50; ++x)
                doc->layerAt(2)->grid8.setPixel(x, y, 255);
        TKvpSaveParam param;
        const std::wstring file = path(name);
        EXPECT_TRUE(saveKvpFile(*doc, file, param));
        return file;
    }
};

TEST_F(KvpTips, EachDrawingLayerIsOneTipCroppedUnlessTheBrushRolls)
{
    const std::wstring file = writeTipDocument("tips.kvp");
    struct Case {
        int kind;
        int w0, h0, w1, h1;
        int blockX, blockY; // a pixel of the black block in tip 1
    };
    const Case cases[] = {{kBrushKindBitmap, 13, 13, 10, 8, 5, 4}, {kBrushKindRoller, 64, 48, 64, 48, 45, 34}};
    for (const Case& c : cases) {
        TTipImageCache cache;
        ASSERT_EQ(loadKvpTipImages(cache, file, c.kind), 2) << c.kind;
        ASSERT_NE(cache.slot(0), nullptr);
        ASSERT_NE(cache.slot(1), nullptr);
        EXPECT_EQ(cache.slot(2), nullptr);
        EXPECT_EQ(cache.slot(0)->image.width, c.w0) << c.kind;
        EXPECT_EQ(cache.slot(0)->image.height, c.h0) << c.kind;
        EXPECT_EQ(cache.slot(1)->image.width, c.w1) << c.kind;
        EXPECT_EQ(cache.slot(1)->image.height, c.h1) << c.kind;
        // The empty second layer is passed over: slot 1 is layer 2.
        EXPECT_EQ(cache.slot(1)->sourceIndex, 2);
        EXPECT_EQ(cache.slot(1)->image.getPixel(c.blockX, c.blockY), 0xFF000000u) << c.kind;
        EXPECT_EQ(cache.slot(1)->image.getPixel(0, 0) >> 24, c.kind == kBrushKindRoller ? 0u : 255u);
    }
}

TEST_F(KvpTips, AtMostSixtyFourTipsAndNoneFromADocumentTooLargeOrBroken)
{
    TOwnDoc doc;
    doc->initNew(16, 16, kLayerType32Bit);
    for (int i = 1; i < 70; ++i) {
        int pos = 0;
        ASSERT_NE(doc->addLayer32(pos, false, false), nullptr);
    }
    for (int i = 0; i < 70; ++i)
        doc->layerAt(i)->grid32.setPixel(i % 16, i / 16, 0xFF000000u);
    TKvpSaveParam param;
    ASSERT_TRUE(saveKvpFile(*doc, path("many.kvp"), param));
    TTipImageCache cache;
    EXPECT_EQ(loadKvpTipImages(cache, path("many.kvp"), kBrushKindBitmap), 64);
    EXPECT_EQ(cache.occupiedCount(), 64);

    const std::wstring huge =
        writeKvp("huge.kvp", "<Kviapp width=\"5000\" height=\"10\"><Layers/></Kviapp>");
    EXPECT_EQ(loadKvpTipImages(cache, huge, kBrushKindBitmap), 0);
    EXPECT_EQ(cache.occupiedCount(), 0); // emptied first
    writeAll(path("junk.kvp"), QByteArray("kvipack\0not really", 18));
    EXPECT_EQ(loadKvpTipImages(cache, path("junk.kvp"), kBrushKindBitmap), 0);
}

// 64 layers of 4096 by 4096 with one pixel each, a file of a few kilobytes:
// as roller tips they would be 64 whole canvases with their masks and
// halved copies, gigabytes, so the loader refuses them before making any;
// as bitmap tips they are 64 tips of one pixel.
TEST_F(KvpTips, TipsThatWouldTakeMoreThanTheLimitAreRefusedBeforeAnyIsMade)
{
    {
        TOwnDoc doc;
        doc->initNew(kMaxTipSide, kMaxTipSide, kLayerType32Bit);
        for (int i = 1; i < TTipImageCache::kSlotCount; ++i) {
            int pos = 0;
            ASSERT_NE(doc->addLayer32(pos, false, false), nullptr);
        }
        for (int i = 0; i < TTipImageCache::kSlotCount; ++i)
            doc->layerAt(i)->grid32.setPixel(64 * i, 64 * i, 0xFF000000u);
        TKvpSaveParam param;
        ASSERT_TRUE(saveKvpFile(*doc, path("rollers.kvp"), param));
    }
    ASSERT_GT(tipImageBytes(kMaxTipSide, kMaxTipSide) * TTipImageCache::kSlotCount, kMaxKvpTipBytes);
    TTipImageCache cache;
    TKvpTipRefusal refusal = kKvpTipsAccepted;
    {
        CLargestAllocationScope allocations;
        EXPECT_EQ(loadKvpTipImages(cache, path("rollers.kvp"), kBrushKindRoller, &refusal), 0);
        EXPECT_EQ(refusal, kKvpTipsTooLarge);
        // Reading the document takes a little; not a single tip was made.
        EXPECT_LT(allocations.totalRequested(), tipImageBytes(kMaxTipSide, kMaxTipSide));
    }
    EXPECT_EQ(cache.occupiedCount(), 0);
    EXPECT_EQ(loadKvpTipImages(cache, path("rollers.kvp"), kBrushKindBitmap, &refusal), TTipImageCache::kSlotCount);
    EXPECT_EQ(refusal, kKvpTipsAccepted);
    EXPECT_EQ(cache.slot(63)->image.width, 1);
}

// One stroke across the canvas with the brush and the set the paint state
// draws with; the number of pixels it left.
int strokePixels(CBrushInfo& brush, const std::function<void(TBrushImageSet&)>& load)
{
    CCanvasServices services;
    CPaintState& paint = services.parts.paintState;
    paint.setStrokeBrush(&brush);
    load(paint.brushImages);
    CCanvasCore core(&services);
    core.setClock([] { return 100000u; }); // past the mouse guard of the start
    EXPECT_TRUE(core.initDocument32(120, 80, 0));
    core.setViewSize(120, 80);
    CCanvasView* view = core.view();
    double sx = 0, sy = 0;
    for (int i = 0; i <= 20; ++i) {
        view->canvasToScreen(20.0 + 4.0 * i, 40.0, sx, sy);
        if (i == 0)
            core.press(TPenInput(sx, sy, 1.0, -1, kPointerMouseLeft));
        else if (i == 20)
            core.release(TPenInput(sx, sy, 1.0, -1, kPointerMouseLeft));
        else
            core.move(TPenInput(sx, sy, 1.0, -1, kPointerMouseLeft));
    }
    int painted = 0;
    const CMangaLayer* layer = core.document()->layerAt(0);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            painted += (layer->grid32.getPixel(x, y) >> 24) != 0;
    paint.setStrokeBrush(nullptr);
    return painted;
}

TEST_F(KvpTips, ABitmapBrushWhoseTipIsADocumentDraws)
{
    (void)writeTipDocument("stamp.kvp");
    CBrushInfo brush;
    brush.setBitmapKind();
    brush.setRadius(10, true);
    brush.unified.stroke[0].tipAt(0).setType(CBrushTip::kBitmap);
    brush.unified.stroke[0].tipAt(0).setFile(L"stamp.kvp");
    const std::wstring folder = path("") + L"/";
    int read = 0;
    const int painted = strokePixels(brush, [&](TBrushImageSet& set) {
        read = loadBrushTipImagesWithDocuments(set, brush, folder);
    });
    EXPECT_EQ(read, 2);
    EXPECT_GT(painted, 100);
    // The pictures-only loader has nothing for a document, and nothing draws.
    EXPECT_EQ(
        strokePixels(brush,
                     [&](TBrushImageSet& set) { (void)loadBrushTipImages(set, brush, folder); }),
        0);
}

} // namespace
} // namespace vemo::test
