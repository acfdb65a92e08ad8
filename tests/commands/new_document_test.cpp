// New documents: a blank canvas with one layer, and the documents the new
// canvas dialog's pages describe (background, animation frames, comic guide).
#include "commands/new_document.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_select.h"

#include <gtest/gtest.h>

using namespace vemo;

namespace {

// Checks how documents are set up from scratch, directly by initNew or from a TNewDocumentSpec by
// buildNewDocument. The tests fill a spec, build it into the fixture's document and read back the
// layers, background, animation settings, guide or panel frames. The document is new for each
// test, but within a test it is often built several times, so a build must also replace what the
// one before left. The parts bundle is declared ahead of the document, which takes its address,
// and so outlives it.
struct NewDocument : ::testing::Test {
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

TEST_F(NewDocument, InitNewGivesOneCurrentSelectedLayer)
{
    doc.initNew(800, 600, kLayerType32Bit);
    EXPECT_EQ(doc.width(), 800);
    EXPECT_EQ(doc.height(), 600);
    ASSERT_EQ(doc.layerCount(), 1);
    const CMangaLayer* layer = doc.layerAt(0);
    EXPECT_EQ(layer->type(), kLayerType32Bit);
    EXPECT_EQ(layer->name(), L"Layer1");
    EXPECT_EQ(layer->id(), 0);
    EXPECT_EQ(layer->width(), 800);
    EXPECT_EQ(doc.currentLayerIndex(), 0);
    EXPECT_TRUE(doc.isLayerFlagged(0));
    EXPECT_EQ(doc.selectionCount(), 1);

    // The second size and type differ from the first, so a leftover of the old document would show
    // in the layer count, type or width.
    doc.initNew(100, 50, kLayerType8Bit); // replaces the whole content
    ASSERT_EQ(doc.layerCount(), 1);
    EXPECT_EQ(doc.layerAt(0)->type(), kLayerType8Bit);
    EXPECT_EQ(doc.width(), 100);
}

TEST_F(NewDocument, SpecsAreLimitedToTheDocumentRange)
{
    struct Case {
        int width, height, dpi, frames;
        // The values expected after clamping, in the same order as the inputs above.
        int cw, ch, cdpi, cframes;
    };
    // Zero and negative values rise to 1. The upper limits are 20000 for a side, 2400 for the dpi
    // and 180 for the frames; 20001 tests the height just past its limit. The last row lies within
    // the ranges and must come back unchanged.
    const Case cases[] = {
        {0, -5, 0, 0, 1, 1, 1, 1},
        {50000, 20001, 9999, 500, 20000, 20000, 2400, 180},
        {640, 480, 72, 24, 640, 480, 72, 24},
    };
    for (const Case& c : cases) {
        TNewDocumentSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.dpi = c.dpi;
        spec.frames = c.frames;
        const TNewDocumentSpec s = clampedSpec(spec);
        EXPECT_EQ(s.width, c.cw);
        EXPECT_EQ(s.height, c.ch);
        EXPECT_EQ(s.dpi, c.cdpi);
        EXPECT_EQ(s.frames, c.cframes);
    }
}

TEST_F(NewDocument, BackgroundChoices)
{
    TNewDocumentSpec spec;
    spec.width = 64;
    spec.height = 32;
    // Built with just the size set, so the three checks below pin the spec's defaults: checker on,
    // white behind it, 350 dpi.
    buildNewDocument(doc, spec);
    EXPECT_TRUE(doc.isCheckerBackground());
    EXPECT_EQ(doc.backgroundColor(), 0xFFFFFFFFu);
    EXPECT_EQ(doc.dpi(), 350);

    // A plain colour takes both switches here: transparency off and the background marked as set.
    spec.transparent = false;
    spec.setBackground = true;
    spec.background = 0xFF3366CCu;
    spec.dpi = 600;
    buildNewDocument(doc, spec);
    EXPECT_FALSE(doc.isCheckerBackground());
    EXPECT_EQ(doc.backgroundColor(), 0xFF3366CCu);
    EXPECT_EQ(doc.dpi(), 600);
}

TEST_F(NewDocument, AnimationFrames)
{
    struct Case {
        int frames;
        bool folders;
        int layers;
    };
    // Layers are frames times one, or times two when each frame gets a folder: 24 frames give 24
    // or 48. The last row uses 180, the most that clampedSpec lets through.
    const Case cases[] = {{1, false, 1}, {1, true, 2}, {24, false, 24}, {24, true, 48},
                          {180, true, 360}};
    for (const Case& c : cases) {
        TNewDocumentSpec spec;
        spec.width = 64;
        spec.height = 64;
        spec.animation = true;
        spec.frames = c.frames;
        spec.folderPerFrame = c.folders;
        spec.fps = 12;
        buildNewDocument(doc, spec);
        ASSERT_EQ(doc.layerCount(), c.layers) << c.frames << " " << c.folders;
        // Index 0 is the first frame's drawing layer, with or without folders.
        EXPECT_EQ(doc.currentLayerIndex(), 0);
        EXPECT_EQ(doc.anime()->enabled, 1);
        EXPECT_EQ(doc.anime()->fps(), 12);
        if (c.folders) {
            for (int f = 0; f < c.frames; ++f) {
                // A folder lies directly above its layer in the list, so frame f takes indices 2f
                // and 2f + 1. Folder names count from 1: index 1 is "Frame 1", index 3 is "Frame
                // 2".
                const CMangaLayer* layer = doc.layerAt(2 * f);
                const CMangaLayer* folder = doc.layerAt(2 * f + 1);
                EXPECT_EQ(layer->name(), L"Layer");
                EXPECT_EQ(folder->type(), kLayerTypeFolder);
                EXPECT_EQ(folder->name(), L"Frame " + std::to_wstring(f + 1));
                // The link goes by layer id, not by index, so list order alone does not put a
                // layer into its folder.
                EXPECT_EQ(layer->parentId(), folder->id());
            }
        } else {
            for (int i = 0; i < c.layers; ++i)
                EXPECT_EQ(doc.layerAt(i)->type(), kLayerType32Bit);
        }
    }
}

TEST_F(NewDocument, ComicPageGetsItsGuide)
{
    TNewDocumentSpec spec;
    spec.width = 6307;
    spec.height = 8835;
    spec.dpi = 600;
    spec.comic = true;
    spec.guide.visible = 1;
    spec.guide.defined = 1;
    spec.guide.outerWidth = 25.7;
    spec.guide.innerHeight = 30;
    spec.guide.nuritashi = 0.5;
    buildNewDocument(doc, spec);
    // The guide must arrive exactly as given, with no rounding or unit conversion on the way, so
    // the doubles are compared for equality.
    EXPECT_EQ(doc.comicGuide().visible, 1);
    EXPECT_EQ(doc.comicGuide().outerWidth, 25.7);
    EXPECT_EQ(doc.comicGuide().innerHeight, 30);
    EXPECT_EQ(doc.comicGuide().nuritashi, 0.5);
}

} // namespace

namespace {

TEST_F(NewDocument, FourPanelPagesGetTheirFramesUnderADrawingLayer)
{
    struct Case {
        int fourPanel;
        int frames;
        double firstTop, firstBottom; // the first panel of the second column
    };
    // Kind 1 has two columns of four panels. Kind 2 puts one more frame on top of each column,
    // making ten, so its first panel starts lower: 1491.95 instead of 874.19.
    const Case cases[] = {{1, 8, 874.19, 2516.74}, {2, 10, 1491.95, 2995.68}};
    for (const Case& c : cases) {
        TNewDocumentSpec spec;
        spec.width = 6307;
        spec.height = 8835;
        spec.dpi = 600;
        spec.comic = true;
        spec.guide.defined = 1;
        spec.guide.innerWidth = 21.2;
        // An inner height of 30 stands for 300 mm: 300 / 25.4 * 600 = 7086.61 pixels. Centred on
        // the page, that leaves (8835 - 7086.61) / 2 = 874.19 above. The width of 21.2 gives
        // 5007.87 pixels and a left edge at 649.56 in the same way.
        spec.guide.innerHeight = 30;
        spec.fourPanel = c.fourPanel;
        spec.frameWidth = 16;
        buildNewDocument(doc, spec);
        ASSERT_EQ(doc.layerCount(), 2);
        EXPECT_EQ(doc.currentLayerIndex(), 1) << "the drawing layer is current";
        const CMangaLayer* panels = doc.layerAt(0);
        EXPECT_EQ(panels->name(), L"Panels");
        const CMaterialList& materials = panels->materials();
        ASSERT_EQ(materials.count(), c.frames);
        // Inserted at the front: the last one laid out (the second column's
        // bottom panel) comes first, the first column's top one last.
        const TMaterialPlacement& topLeft = materials.items.at(c.frames - 1)->placement;
        EXPECT_NEAR(topLeft.x0, 649.56, 0.01);
        EXPECT_NEAR(topLeft.x1, 649.56 + 2356.09, 0.01);
        // With eight frames the second column takes indices 3 down to 0 from top to bottom, and
        // the first column 7 down to 4, so half the count less one is the second column's top.
        const TMaterialPlacement& topRight = materials.items.at(c.frames / 2 - 1)->placement;
        EXPECT_NEAR(topRight.x0, 3301.35, 0.01);
        // For kind 2 the extra frame sits at that top index, so the first real panel is one index
        // lower: 3 of ten.
        const TMaterialPlacement& firstPanel =
            materials.items.at(c.frames / 2 - 1 - (c.fourPanel == 2 ? 1 : 0))->placement;
        EXPECT_NEAR(firstPanel.y0, c.firstTop, 0.01);
        EXPECT_NEAR(firstPanel.y1, c.firstBottom, 0.01);
        EXPECT_EQ(firstPanel.fw, 16);
        const TMaterialPlacement& lastPanel = materials.items.at(0)->placement;
        // The tolerance is doubled because the expected value adds two figures that are each
        // rounded to hundredths.
        EXPECT_NEAR(lastPanel.y1, 874.19 + 7086.61, 0.02) << "ends on the safe line";
    }
}

} // namespace
