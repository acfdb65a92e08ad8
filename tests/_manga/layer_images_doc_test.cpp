// A document made from a list of images, one layer each: the stack order,
// the canvas size, and the frame folders of an animation.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vemo;

namespace {

// A w x h image whose every pixel is colour.
std::unique_ptr<CImage32> filled(int w, int h, uint32_t colour)
{
    auto image = std::make_unique<CImage32>();
    // A fatal assertion needs a void function, so a failed resize is only recorded here and the
    // loop still runs.
    EXPECT_TRUE(image->resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel(x, y, colour);
    return image;
}

struct LayerImagesDoc : ::testing::Test {
    // The bundle is declared before the document that keeps its address in the initialiser, so it
    // is built first and destroyed last.
    TPartsBundle parts;
    CMangaDoc doc{&parts};
    // This list owns the images, and images holds bare pointers to them. Growing the vector moves
    // the unique_ptrs but not the images, so the pointers stay good.
    std::vector<std::unique_ptr<CImage32>> owned;
    std::vector<const CImage32*> images;

    void SetUp() override
    {
        owned.push_back(filled(40, 30, 0xFFFF0000u));
        owned.push_back(filled(40, 30, 0x8000FF00u));
        owned.push_back(filled(20, 10, 0xFF0000FFu));
        for (const auto& image : owned)
            images.push_back(image.get());
    }
};

TEST_F(LayerImagesDoc, EmptyListGivesOneBlankLayer)
{
    // Even with frame folders asked for, an empty list makes no folder: the stack is one 32-bit
    // layer on a 320 x 240 canvas.
    ASSERT_TRUE(doc.initFromLayerImages({}, true));
    EXPECT_EQ(doc.width(), 320);
    EXPECT_EQ(doc.height(), 240);
    ASSERT_EQ(doc.layerCount(), 1);
    EXPECT_EQ(doc.layerAt(0)->type(), kLayerType32Bit);
}

TEST_F(LayerImagesDoc, ImagesBecomeLayersBottomFirst)
{
    ASSERT_TRUE(doc.initFromLayerImages(images, false));
    EXPECT_EQ(doc.width(), 40);
    EXPECT_EQ(doc.height(), 30);
    ASSERT_EQ(doc.layerCount(), 3);
    const uint32_t colours[] = {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu};
    const wchar_t* names[] = {L"Layer1", L"Layer2", L"Layer3"};
    for (int i = 0; i < 3; ++i) {
        const CMangaLayer* layer = doc.layerAt(i);
        EXPECT_EQ(layer->type(), kLayerType32Bit);
        EXPECT_EQ(layer->name(), names[i]);
        EXPECT_TRUE(layer->isTopLevel());
        // (5, 5) lies inside all three images, the 20 x 10 one included, so its colour shows which
        // image became which layer.
        EXPECT_EQ(layer->grid32.getPixel(5, 5), colours[i]) << i;
    }
    // The smaller image keeps its size inside the larger canvas.
    EXPECT_EQ(doc.layerAt(2)->grid32.width, 20);
    EXPECT_EQ(doc.layerAt(2)->grid32.height, 10);
}

TEST_F(LayerImagesDoc, FramesSitInTheirOwnFolders)
{
    ASSERT_TRUE(doc.initFromLayerImages(images, true));
    // Three images give 3 x 2 = 6 entries. Image i lands at 2i and its folder just above it at 2i
    // + 1, so the last pair is 4 and 5.
    ASSERT_EQ(doc.layerCount(), 6);
    const wchar_t* folders[] = {L"Folder1", L"Folder2", L"Folder3"};
    for (int i = 0; i < 3; ++i) {
        const CMangaLayer* image = doc.layerAt(2 * i);
        const CMangaLayer* folder = doc.layerAt(2 * i + 1);
        ASSERT_TRUE(folder->isFolder()) << i;
        EXPECT_TRUE(folder->isTopLevel());
        EXPECT_EQ(folder->name(), folders[i]);
        EXPECT_EQ(image->type(), kLayerType32Bit);
        EXPECT_EQ(image->parentId(), folder->id()) << i;
    }
}

} // namespace
