// Imported layers brought down to the smallest kind that holds their pixels.
#include "_manga/manga_layer.h"
#include "doc_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vemo;
using namespace vemo::test;

TEST(LayerReduce, OneColourBecomesItsNarrowestKindAndTwoStayWide)
{
    const struct {
        const char* name;
        int kind;
        std::function<void(CMangaLayer&)> paint;
        bool reduced;
        int after;
        // A colour of 0 means that the layer must keep the colour it had before painting.
        uint32_t colour;
    } cases[] = {
        {"opaque red, with a uniform tile", k32,
         [](CMangaLayer& l) {
             l.grid32.setPixel(10, 10, 0xFFFF0000u);
             // Tiles are 128 pixels wide, so tile (1, 0) covers x from 128 to 255. The check at
             // (130, 5) reads it and shows that a tile held as a single value is converted too.
             l.grid32.setTileUniform(1, 0, 0xFFFF0000u);
         },
         true, k1, 0xFFFF0000u},
        {"red of varying alpha", k32,
         [](CMangaLayer& l) {
             l.grid32.setPixel(10, 10, 0xFFFF0000u);
             // The colour is the same and only alpha differs, so the alphas 0xFF, 0x40 and 0x80
             // become the 8-bit values while the layer's colour turns opaque red.
             l.grid32.setPixel(11, 10, 0x40FF0000u);
             l.grid32.setTileUniform(1, 0, 0x80FF0000u);
         },
         true, k8, 0xFFFF0000u},
        {"a red and a blue pixel", k32,
         [](CMangaLayer& l) {
             l.grid32.setPixel(10, 10, 0xFFFF0000u);
             l.grid32.setPixel(11, 10, 0xFF0000FFu);
         },
         false, k32, 0},
        {"nothing visible", k32, [](CMangaLayer& l) { l.grid32.setPixel(3, 3, 0x00123456u); }, true, k1,
         0xFF000000u},
        {"8-bit of 0 and 255", k8,
         [](CMangaLayer& l) {
             l.grid8.setPixel(10, 10, 255);
             l.grid8.setTileUniform(1, 0, 255);
         },
         true, k1, 0},
        {"8-bit with one 128", k8,
         [](CMangaLayer& l) {
             l.grid8.setPixel(10, 10, 255);
             // One value between 0 and 255 is enough to keep the layer 8-bit.
             l.grid8.setPixel(12, 10, 128);
         },
         false, k8, 0},
        {"a 16-bit layer", k16, [](CMangaLayer& l) { l.grid16.setPixel(10, 10, 65535); }, false, k16, 0},
    };
    for (const auto& c : cases) {
        CTestDoc doc({{c.kind, kTopLevel, 0}});
        CMangaLayer& layer = *doc->layerAt(0);
        // Taken before painting and reducing, for the cases that expect the colour to stay.
        const uint32_t before = layer.color();
        c.paint(layer);
        EXPECT_EQ(layer.reduceKind(), c.reduced) << c.name;
        EXPECT_EQ(int(layer.type()), c.after) << c.name;
        EXPECT_EQ(layer.color(), c.colour ? c.colour : before) << c.name;
        // A layer that was not reduced still holds its pixels in the wide grid, so the checks
        // below do not fit it.
        if (!c.reduced)
            continue;
        if (c.after == k1) {
            // Opaque black is expected only in the case with nothing visible, where the 1-bit grid
            // must be blank. The other 1-bit cases painted this pixel.
            EXPECT_EQ(layer.grid1.getPixel(10, 10), c.colour == 0xFF000000u ? 0 : 1) << c.name;
            EXPECT_EQ(layer.grid1.getPixel(11, 11), 0) << c.name;
            EXPECT_EQ(layer.grid1.getPixel(130, 5), c.colour == 0xFF000000u ? 0 : 1) << c.name;
        } else {
            EXPECT_EQ(layer.grid8.getPixel(10, 10), 255) << c.name;
            EXPECT_EQ(layer.grid8.getPixel(11, 10), 0x40) << c.name;
            EXPECT_EQ(layer.grid8.getPixel(130, 5), 0x80) << c.name;
        }
        // The wide grid is empty afterwards.
        EXPECT_FALSE(c.kind == k32 ? layer.grid32.hasContent() : layer.grid8.hasContent()) << c.name;
    }
}

} // namespace
