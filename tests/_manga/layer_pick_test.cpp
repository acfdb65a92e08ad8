// The layers that show a drawn pixel at a canvas point, topmost first: what
// the A key's click of the canvas picks from.
#include "_manga/manga_doc.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_layer.h"
#include "doc_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

// Every layer of the stack holds one pixel at (10, 10); the flags say
// which of them count.
TEST(LayerPick, TheLayersWithAPixelThereTopmostFirst)
{
    const struct {
        const char* name;
        std::vector<TLayerSpec> layers;
        bool skipDrafts;
        std::vector<int> found;
    } cases[] = {
        {"all of a kind count", {{k32, kTopLevel, kContent}, {k64, kTopLevel, kContent},
                                 {k8, kTopLevel, kContent}, {k1, kTopLevel, kContent}},
         true, {3, 2, 1, 0}},
        {"hidden and empty layers do not", {{k32, kTopLevel, kContent}, {k32, kTopLevel, kContent | kHidden},
                                            {k32, kTopLevel, 0}},
         true, {0}},
        {"drafts only when asked", {{k32, kTopLevel, kContent}, {k32, kTopLevel, kContent | kDraft}},
         true, {0}},
        {"drafts when not skipped", {{k32, kTopLevel, kContent}, {k32, kTopLevel, kContent | kDraft}},
         false, {1, 0}},
        {"a folder is no layer to pick", {{k32, 1, kContent}, {kFolder, kTopLevel, 0}}, true, {0}},
        {"a clipping layer over its base's pixel", {{k32, kTopLevel, kContent}, {k32, kTopLevel, kContent | kClipping}},
         true, {1, 0}},
        {"a clipping layer over an empty base", {{k32, kTopLevel, 0}, {k32, kTopLevel, kContent | kClipping}},
         true, {}},
    };
    for (const auto& c : cases) {
        CTestDoc doc(c.layers);
        std::vector<int> found{99};
        EXPECT_EQ(doc->pickLayersAt(10, 10, c.skipDrafts, found), !c.found.empty()) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_FALSE(doc->pickLayersAt(11, 10, c.skipDrafts, found)) << c.name;
        EXPECT_TRUE(found.empty()) << c.name;
    }
}

TEST(LayerPick, OpacityZeroAndPointsOffTheCanvasPickNothing)
{
    CTestDoc doc({{k32, kTopLevel, kContent}});
    doc->layerAt(0)->setOpacity(0);
    std::vector<int> found{7};
    EXPECT_FALSE(doc->pickLayersAt(10, 10, true, found));
    doc->layerAt(0)->setOpacity(255);
    for (const auto& p : {std::pair<int, int>{-1, 10}, {10, -1}, {doc->width(), 10}, {10, doc->height()}}) {
        found = {7};
        EXPECT_FALSE(doc->pickLayersAt(p.first, p.second, true, found));
        EXPECT_EQ(found, std::vector<int>{7}) << "left alone";
    }
}

// A layer's pixel is found where it lies on the canvas: at its offset.
TEST(LayerPick, AMovedLayerIsFoundWhereItLies)
{
    CTestDoc doc({{k32, kTopLevel, kContent}});
    doc->layerAt(0)->setOffset(5, 7);
    std::vector<int> found;
    EXPECT_FALSE(doc->pickLayersAt(10, 10, true, found));
    EXPECT_TRUE(doc->pickLayersAt(15, 17, true, found));
}

// A layer's materials count by their pictures' own pixels: a panel frame
// is no pixel to pick, even on its band.
TEST(LayerPick, APictureIsPickedAndAFrameIsNot)
{
    CTestDoc doc({{k32, kTopLevel, 0}});
    CMaterialList& materials = doc->layerAt(0)->materials();
    TMaterialPlacement frame;
    frame.setFrameRect(0, 0, 40, 40, 4);
    ASSERT_NE(materials.add(frame, true, true), nullptr);
    std::vector<int> found;
    EXPECT_FALSE(doc->pickLayersAt(1, 20, true, found)) << "on the frame's band";
    CImage32 pic(6, 6);
    pic.fill(0xFF0000FFu);
    TMaterialPlacement place;
    place.setTransform(20, 20, 1, 1, 0);
    ASSERT_NE(materials.addImage(pic, place, true), nullptr);
    EXPECT_TRUE(doc->pickLayersAt(20, 20, true, found));
    EXPECT_EQ(found, std::vector<int>{0});
    EXPECT_FALSE(doc->pickLayersAt(1, 20, true, found));
}

} // namespace
