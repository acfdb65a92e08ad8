// Turning and mirroring the canvas: the canvas size, where a layer's pixels
// land for each kind, masks and selections turning with it, and the comic
// page exchanging its sides on a quarter turn unless it is a spread.
#include "_manga/layer_mask.h"
#include "_manga/document_reshape.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"

#include <gtest/gtest.h>

using namespace vemo;

namespace {

struct DocumentTurn : ::testing::Test {
    TPartsBundle parts;
    CMangaDoc doc{&parts};

    // A 300 x 200 canvas with a 32-bit layer of 100 x 50 at (10, 20) whose
    // top-left pixel is marked, and an 8-bit layer with one marked pixel.
    void SetUp() override
    {
        doc.initNew(300, 200, kLayerType32Bit);
        CMangaLayer* layer = doc.layerAt(0);
        ASSERT_TRUE(layer->grid32.resize(100, 50));
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                layer->grid32.setPixel(x, y, 0xFF00FF00u);
        layer->grid32.setPixel(0, 0, 0xFFFF0000u);
        layer->setOffset(10, 20);
        int pos = 0;
        ASSERT_TRUE(doc.addLayer8(pos, false, 0));
        doc.layerAt(1)->grid8.setPixel(5, 7, 99);
        doc.selectionAt(0)->mask.setPixel(5, 7, 255);
    }
    uint32_t colourAt(int x, int y) const
    {
        const CMangaLayer* l = doc.layerAt(0);
        return l->grid32.getPixel(x - l->offsetX(), y - l->offsetY());
    }
};

TEST_F(DocumentTurn, EveryKindPlacesTheLayer)
{
    struct Case {
        int kind;
        int width, height;        // the canvas afterwards
        int left, top, right, bottom; // the layer's pixels, inclusive
        int markX, markY;         // the old top-left pixel of the layer
        int grayX, grayY;         // the 8-bit layer's pixel from (5, 7)
    };
    const Case cases[] = {
        {0, 200, 300, 130, 10, 179, 109, 179, 10, 192, 5},
        {1, 200, 300, 20, 190, 69, 289, 20, 289, 7, 294},
        {2, 300, 200, 190, 20, 289, 69, 289, 20, 294, 7},
        {3, 300, 200, 10, 130, 109, 179, 10, 179, 5, 192},
        {4, 300, 200, 190, 130, 289, 179, 289, 179, 294, 192},
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_TRUE(rotateCanvas(doc, c.kind, nullptr));
        EXPECT_EQ(doc.width(), c.width) << c.kind;
        EXPECT_EQ(doc.height(), c.height) << c.kind;
        const CMangaLayer* l = doc.layerAt(0);
        EXPECT_EQ(l->offsetX(), c.left) << c.kind;
        EXPECT_EQ(l->offsetY(), c.top) << c.kind;
        EXPECT_EQ(l->offsetX() + l->width() - 1, c.right) << c.kind;
        EXPECT_EQ(l->offsetY() + l->height() - 1, c.bottom) << c.kind;
        EXPECT_EQ(colourAt(c.markX, c.markY), 0xFFFF0000u) << c.kind;
        EXPECT_EQ(doc.layerAt(1)->grid8.getPixel(c.grayX, c.grayY), 99) << c.kind;
        EXPECT_EQ(doc.selectionAt(0)->mask.getPixel(c.grayX, c.grayY), 255) << c.kind;
        EXPECT_EQ(doc.selectionAt(0)->mask.width, c.width) << c.kind;
    }
    EXPECT_FALSE(rotateCanvas(doc, 5, nullptr));
}

TEST_F(DocumentTurn, FourRightTurnsGiveTheCanvasBack)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(rotateCanvas(doc, kDocumentTurnRight, nullptr));
    EXPECT_EQ(doc.width(), 300);
    EXPECT_EQ(doc.layerAt(0)->offsetX(), 10);
    EXPECT_EQ(doc.layerAt(0)->offsetY(), 20);
    EXPECT_EQ(colourAt(10, 20), 0xFFFF0000u);
    EXPECT_EQ(doc.layerAt(1)->grid8.getPixel(5, 7), 99);
}

TEST_F(DocumentTurn, ASinglePageExchangesItsSides)
{
    for (const bool spread : {false, true}) {
        SetUp();
        TComicGuide& g = doc.comicGuide();
        g.defined = 1;
        g.spread = spread ? 1 : 0;
        g.outerWidth = 21;
        g.outerHeight = 29.7;
        g.innerWidth = 18;
        g.innerHeight = 26.8;
        ASSERT_TRUE(rotateCanvas(doc, kDocumentTurnLeft, nullptr));
        EXPECT_EQ(g.outerWidth, spread ? 21 : 29.7);
        EXPECT_EQ(g.innerHeight, spread ? 26.8 : 18);
        ASSERT_TRUE(rotateCanvas(doc, kDocumentMirror, nullptr));
        EXPECT_EQ(g.outerWidth, spread ? 21 : 29.7) << "a mirror keeps the sides";
    }
}

} // namespace
