// A brush script reads the layers around the one it paints on through the
// reader the document registers: the same canvas pixel, whatever each
// layer's offset, answered by the layer's own kind.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_script.h"

#include <gtest/gtest.h>

using namespace vemo;

TEST(ScriptLayerPixel, ReadsTheLayersAboveAndBelowAtTheSameCanvasPixel)
{
    TPartsBundle parts;
    CMangaDoc doc{&parts};
    doc.initNew(64, 64, kLayerType8Bit);
    int pos = 0;
    ASSERT_NE(doc.addLayer32(pos, false, false), nullptr);
    ASSERT_NE(doc.addLayer1(pos, false), nullptr);
    ASSERT_EQ(doc.layerCount(), 3);
    CMangaLayer& grey = *doc.layerAt(0);
    CMangaLayer& colour = *doc.layerAt(1);
    CMangaLayer& mono = *doc.layerAt(2);
    grey.grid8.setPixel(5, 6, 200);
    colour.setOffset(10, 20);
    colour.grid32.setPixel(0, 0, 0x80112233u);
    mono.grid1.setPixel(10, 20, 1);
    doc.setCurrentLayer(1);

    const TScriptLayerPixelReader read = scriptLayerPixelReader();
    ASSERT_NE(read, nullptr);
    struct TCase {
        int relative, x, y;
        bool found;
        uint32_t argb;
    };
    const TCase cases[] = {
        {0, 10, 20, true, 0x80112233u},  // the current layer, through its offset
        {0, 0, 0, true, 0u},             // outside a 32-bit layer
        {-1, 5, 6, true, 0xFF373737u},   // 8-bit: grey 255 - v
        {-1, -1, 6, true, 0xFFFFFFFFu},  // outside an 8-bit layer: white
        {1, 10, 20, true, 0xFF000000u},  // 1-bit set
        {1, 11, 20, true, 0xFFFFFFFFu},  // 1-bit clear
        {2, 10, 20, false, 0u},          // past the top
        {-2, 10, 20, false, 0u},         // below the bottom
    };
    for (const TCase& c : cases) {
        uint32_t argb = 0xDEADBEEFu;
        EXPECT_EQ(read(doc, c.relative, c.x, c.y, argb), c.found) << c.relative << " " << c.x;
        if (c.found) {
            EXPECT_EQ(argb, c.argb) << c.relative << " " << c.x << "," << c.y;
        }
    }
}
