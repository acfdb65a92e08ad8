// Brush tips made from an open document: the flattened picture as one
// layer, or every layer as its own material; the size limit; and the
// document left exactly as it was, so its own next save still writes the
// layers changed since the last one.
#include "commands/canvas_brush_tip.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "brush/tip_image_cache.h"
#include "core/file_system.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/tip_documents.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vemo;

namespace {

// Builds a small three-layer document in memory, writes it as a tip file of either kind, and
// checks the file by its layer count, through the tip loader and by opening it again as a
// document. Each test calls makeDoc first, because the fixture itself fills nothing in. The tests
// then share that one document, so whatever a write did to it would show in the checks that
// follow.
class CanvasBrushTip : public TempFolderTest {
protected:
    // Three 32-bit layers, each inked in its own corner; the paper white.
    void makeDoc(int width, int height)
    {
        doc.initNew(width, height, kLayerType32Bit);
        doc.setCheckerBackground(false);
        doc.setBackgroundColor(0xFFFFFFFFu);
        int pos = 0;
        ASSERT_TRUE(doc.addLayer32(pos, false, false));
        ASSERT_TRUE(doc.addLayer32(pos, false, false));
        // Layer i inks a 4 by 4 block starting at x = 8 * i in its own colour byte: layer 2 covers
        // x 16 to 19 with 0xFF400000. The blocks never overlap, so a pixel of the merged picture
        // tells which layer it came from.
        for (int i = 0; i < 3; ++i)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    doc.layerAt(i)->grid32.setPixel(x + 8 * i, y, 0xFF000000u | (0x40u << (8 * i)));
        for (int i = 0; i < 3; ++i)
            doc.layerAt(i)->setChanged(true);
    }
    int tipsIn(const std::wstring& file)
    {
        // A fresh cache for each call, so the count comes from the file and not from an earlier
        // load.
        TTipImageCache cache;
        return loadKvpTipImages(cache, file, kBrushKindBitmap);
    }

    // Declared before the document that points to it, so it is built first and destroyed last.
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

TEST_F(CanvasBrushTip, TheFlattenedPictureIsOneLayerTheLayersKindKeepsEach)
{
    makeDoc(32, 16);
    const std::wstring merged = path("merged.kvp");
    const std::wstring layers = path("layers.kvp");
    ASSERT_TRUE(writeCanvasTipFile(doc, kCanvasTipMerged, merged));
    ASSERT_TRUE(writeCanvasTipFile(doc, kCanvasTipLayers, layers));
    EXPECT_TRUE(verifyKvpLayers(merged, 1));
    EXPECT_TRUE(verifyKvpLayers(layers, 3));
    EXPECT_EQ(tipsIn(layers), 3);
    EXPECT_EQ(tipsIn(merged), 1);

    // The merged layer shows every layer's ink over the paper.
    auto readParts = std::make_unique<TPartsBundle>();
    CMangaDoc back(readParts.get());
    TKvpLoadParam load;
    ASSERT_TRUE(openKvp(back, merged, load, nullptr));
    ASSERT_EQ(back.layerCount(), 1);
    const CImageTile32& grid = back.layerAt(0)->grid32;
    // The x values 1, 9 and 17 fall in the blocks of layers 0, 1 and 2; (30, 12) lies outside all
    // three.
    EXPECT_EQ(grid.getPixel(1, 1), 0xFF000040u);
    EXPECT_EQ(grid.getPixel(9, 1), 0xFF004000u);
    EXPECT_EQ(grid.getPixel(17, 1), 0xFF400000u);
    EXPECT_EQ(grid.getPixel(30, 12), 0xFFFFFFFFu) << "the paper";
}

TEST_F(CanvasBrushTip, TheDocumentKeepsItsChangedLayers)
{
    makeDoc(32, 16);
    // The document is not rebuilt between the kinds, so the second pass also starts from what the
    // first write left behind.
    for (int kind : {kCanvasTipMerged, kCanvasTipLayers}) {
        ASSERT_TRUE(writeCanvasTipFile(doc, kind, path("tip.kvp"))) << kind;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(doc.layerAt(i)->isChanged()) << kind << " layer " << i;
            EXPECT_FALSE(doc.layerAt(i)->isStored()) << kind << " layer " << i;
        }
    }
    EXPECT_EQ(doc.layerCount(), 3);
}

TEST_F(CanvasBrushTip, SidesOver1024AreRefusedWithNothingWritten)
{
    struct Case {
        int width, height;
        bool made;
    };
    // Each side is tried alone against a short one: 1024 is the last length accepted, 1025 the
    // first refused.
    const Case cases[] = {{1024, 8, true}, {8, 1024, true}, {1025, 8, false}, {8, 1025, false}};
    for (const Case& c : cases) {
        makeDoc(c.width, c.height);
        const std::wstring file = path("sized.kvp");
        // Every case uses the same name, so a file left by the case before would make fileExists
        // answer for the wrong one.
        removeFile(file);
        for (int kind : {kCanvasTipMerged, kCanvasTipLayers}) {
            EXPECT_EQ(canvasTipTooLarge(doc), !c.made);
            EXPECT_EQ(writeCanvasTipFile(doc, kind, file), c.made) << c.width << "x" << c.height;
            EXPECT_EQ(fileExists(file), c.made) << c.width << "x" << c.height;
        }
    }
    EXPECT_FALSE(writeCanvasTipFile(doc, 2, path("unknown.kvp")));
}

} // namespace
