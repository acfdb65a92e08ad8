#include "_manga/manga_anime.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "doc_builder.h"
#include "render/layer_compositor.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo::test {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

CMangaAnime& anime(CTestDoc& doc) { return *doc->anime(); }

// ---- The frame list and its queries

TEST(MangaAnime, FramesAreTheTopLevelEntriesBottomFirst)
{
    // [a, b, F, c] with a and b inside F.
    CTestDoc doc({{k32, 2}, {k32, 2}, {kFolder}, {k32}});
    const CMangaAnime& a = anime(doc);
    EXPECT_EQ(show(a.frameLayers()), "[2,3]");
    struct TCase {
        int index;
        int frame;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, -1}, {-1, -1}};
    for (const TCase& c : cases)
        EXPECT_EQ(a.frameIndexOf(c.index), c.frame) << c.index;
    EXPECT_EQ(a.layerOfFrame(0), 2);
    EXPECT_EQ(a.layerOfFrame(1), 3);
    EXPECT_EQ(a.layerOfFrame(2), -1);
    EXPECT_EQ(a.layerOfFrame(-1), -1);

    CTestDoc empty({});
    EXPECT_EQ(anime(empty).frameIndexOf(0), -1);
    EXPECT_EQ(anime(empty).layerOfFrame(0), -1);
    EXPECT_TRUE(anime(empty).frameLayers().empty());
    EXPECT_EQ(anime(empty).nextFrameLayer(), -1);
}

TEST(MangaAnime, FrameRateStaysWithinOneTo120)
{
    CTestDoc doc({{k32}});
    CMangaAnime& a = anime(doc);
    EXPECT_EQ(a.fps(), 24);
    struct TCase {
        int in, stored;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {60, 60}, {120, 120}, {121, 120}, {1 << 30, 120}};
    for (const TCase& c : cases) {
        EXPECT_EQ(a.setFps(c.in), c.stored) << c.in;
        EXPECT_EQ(a.fps(), c.stored) << c.in;
    }
}

TEST(MangaAnime, TheBaseFrameCountsAsCurrentEverywhere)
{
    CTestDoc doc({{k32}, {k32}, {k32}});
    CMangaAnime& a = anime(doc);
    a.setCurrentFrameFromLayer(2);
    EXPECT_EQ(a.currentFrame(), 2);

    a.baseLayer = 0;
    EXPECT_EQ(show(std::vector<int>{a.isCurrentFrame(0), a.isCurrentFrame(1), a.isCurrentFrame(2)}),
              "[0,0,1]");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(a.hasPreviousFrame(i)) << i;
        EXPECT_TRUE(a.isNotBaseFrame(i)) << i;
    }

    a.baseLayer = 1;
    EXPECT_EQ(show(std::vector<int>{a.isCurrentFrame(0), a.isCurrentFrame(1), a.isCurrentFrame(2)}),
              "[1,0,1]");
    // Frame 1's previous frame is the base, which is drawn in full anyway.
    EXPECT_EQ(show(std::vector<int>{a.hasPreviousFrame(0), a.hasPreviousFrame(1),
                                    a.hasPreviousFrame(2)}),
              "[1,0,1]");
    EXPECT_EQ(show(std::vector<int>{a.isNotBaseFrame(0), a.isNotBaseFrame(1), a.isNotBaseFrame(2)}),
              "[0,1,1]");
    EXPECT_FALSE(a.isCurrentFrame(-1));
    EXPECT_FALSE(a.isCurrentFrame(3));
}

TEST(MangaAnime, FrameListWithoutTheBase)
{
    // Frames: folder 2, then 3 and 4.
    CTestDoc doc({{k32, 2}, {k32, 2}, {kFolder}, {k32}, {k32}});
    CMangaAnime& a = anime(doc);
    int base = 99;
    EXPECT_EQ(show(a.frameLayersWithoutBase(base)), "[2,3,4]");
    EXPECT_EQ(base, 0);
    a.baseLayer = 1;
    base = 99;
    EXPECT_EQ(show(a.frameLayersWithoutBase(base)), "[3,4]");
    EXPECT_EQ(base, 2);

    CTestDoc single({{k32, 1}, {kFolder}});
    anime(single).baseLayer = 1;
    base = 99;
    EXPECT_EQ(show(anime(single).frameLayersWithoutBase(base)), "[1]");
    EXPECT_EQ(base, 0);
}

// ---- Stepping

TEST(MangaAnime, SteppingWrapsAroundAtBothEnds)
{
    // Frames: F (a, b), c, d.
    CTestDoc doc({{k32, 2}, {k32, 2}, {kFolder}, {k32}, {k32}});
    doc->setCurrentLayer(1); // b: F remembers it
    EXPECT_EQ(anime(doc).nextFrameLayer(), 3);
    EXPECT_EQ(anime(doc).prevFrameLayer(), -1);

    doc->stepFrame(false); // from the first frame to the last
    EXPECT_EQ(doc->currentLayerIndex(), 4);
    EXPECT_EQ(anime(doc).nextFrameLayer(), -1);
    doc->stepFrame(true); // from the last frame to the first: the remembered b
    EXPECT_EQ(doc->currentLayerIndex(), 1);
    doc->stepFrame(true);
    EXPECT_EQ(doc->currentLayerIndex(), 3);
    doc->stepFrame(false);
    EXPECT_EQ(doc->currentLayerIndex(), 1);
    EXPECT_EQ(show(doc->selectedIndicesOrdered()), "[1]");
}

TEST(MangaAnime, SteppingWithOneFrameDoesNothing)
{
    CTestDoc doc({{k32, 2}, {k32, 2, kCurrent}, {kFolder}});
    doc->stepFrame(true);
    EXPECT_EQ(doc->currentLayerIndex(), 1);
    doc->stepFrame(false);
    EXPECT_EQ(doc->currentLayerIndex(), 1);
}

TEST(MangaAnime, SelectFrameLayerOfAFolder)
{
    // 0 x (top level), then folder 3 holding 1 and 2, then an empty folder 4.
    CTestDoc doc({{k32, kTopLevel, kCurrent}, {k32, 3}, {k32, 3}, {kFolder}, {kFolder}});
    doc->selectFrameLayer(3); // nothing remembered: the lowest child
    EXPECT_EQ(doc->currentLayerIndex(), 1);
    doc->setCurrentLayer(2);
    doc->setCurrentLayer(0);
    doc->selectFrameLayer(3); // the remembered child
    EXPECT_EQ(doc->currentLayerIndex(), 2);

    doc->setCurrentLayer(0);
    doc->selectFrameLayer(4); // a folder without children
    doc->selectFrameLayer(5);
    doc->selectFrameLayer(-1);
    EXPECT_EQ(doc->currentLayerIndex(), 0);
    doc->selectFrameLayer(0); // a layer frame is made current itself
    EXPECT_EQ(doc->currentLayerIndex(), 0);
}

TEST(MangaAnime, AFolderWhoseLastActiveChildWasDeletedStillSteps)
{
    // 0 x, folder 3 holding 1 and 2; 2 was current last, then deleted.
    CTestDoc doc({{k32, kTopLevel}, {k32, 3}, {k32, 3}, {kFolder}});
    doc->setCurrentLayer(2);
    doc->setCurrentLayer(0);
    ASSERT_TRUE(doc->layers().removeAt(2));
    EXPECT_EQ(lastActiveChild(doc.layer(2)), 3); // the id of the deleted layer
    doc->stepFrame(true);
    EXPECT_EQ(doc->currentLayerIndex(), 1);

    // A remembered layer that moved out of the folder is not followed either.
    CTestDoc moved({{k32, kTopLevel}, {k32, 3}, {k32, 3}, {kFolder}});
    moved->setCurrentLayer(2);
    moved.layer(2).setParentId(-1);
    moved->setCurrentLayer(0);
    moved->selectFrameLayer(3);
    EXPECT_EQ(moved->currentLayerIndex(), 1);
}

// ---- The compositor's single-layer rendering

TEST(MangaAnime, ALayerAloneIsDrawnFromItsOwnPixels)
{
    struct TCase {
        int kind;
        uint32_t expected; // at the painted pixel, moved by the offset
    } cases[] = {
        {k1, kBlack}, {k8, 0xC8000000u}, {k32, 0xFF102030u}, {k64, kBlack}, {k16, 0}, {kPen, 0},
    };
    for (const TCase& c : cases) {
        CTestDoc doc({{c.kind, kTopLevel, kContent | kHidden}}, 300, 200);
        CMangaLayer& l = doc.layer(0);
        l.setOpacity(10);
        l.setBlendMode(2);
        l.setOffset(5, 150); // the pixel lands in the second band of rows
        CImageTile32 out;
        ASSERT_TRUE(doc->compositor()->composeLayerToTiles(out, l)) << c.kind;
        EXPECT_EQ(out.width, 300);
        EXPECT_EQ(out.height, 200);
        EXPECT_EQ(out.getPixel(15, 160), c.expected) << c.kind;
        EXPECT_EQ(out.getPixel(10, 10), 0u) << c.kind;
    }
}

// ---- The compositor's folder flatten

struct TFolderCase {
    const char* name;
    std::vector<TLayerSpec> specs; // the folder is the last layer
    uint32_t p1010, p1212, p2020;  // expected pixels
};

// Every painted layer gets black at (10, 10), (12, 12) and (20, 20) unless
// the case paints it otherwise below.
std::vector<TFolderCase> folderCases()
{
    const unsigned mask = kMask | kMaskContent; // hides (20, 20)
    return {
        {"a pass-through folder", {{k32, 1}, {kFolder}}, kBlack, kBlack, kBlack},
        {"an isolated folder", {{k32, 1}, {kFolder, kTopLevel, kIsolated}}, kBlack, kBlack, kBlack},
        {"hidden and draft children", {{k32, 2, kHidden}, {k32, 2, kDraft}, {kFolder}}, 0, 0, 0},
        {"a child in a draft folder", {{k32, 1}, {kFolder, 2, kDraft}, {kFolder}}, 0, 0, 0},
        {"a draft folder rendered itself", {{k32, 1}, {kFolder, kTopLevel, kDraft}}, kBlack, kBlack,
         kBlack},
        {"a hidden folder", {{k32, 1}, {kFolder, kTopLevel, kHidden | kIsolated}}, 0, 0, 0},
        {"a child's mask", {{k32, 1, mask}, {kFolder}}, kBlack, kBlack, 0},
        {"the folder's own mask", {{k32, 1}, {kFolder, kTopLevel, kIsolated | mask}}, kBlack, kBlack,
         0},
        {"a pass-through mask reaches layers inside an isolated folder",
         {{k32, 1}, {kFolder, 2, kIsolated}, {kFolder, kTopLevel, mask}}, kBlack, kBlack, 0},
        // The clipping layer is white at (10, 10) and (30, 30) only.
        {"clipping shows only over the base", {{k32, 2}, {k32, 2, kClipping}, {kFolder}}, kWhite,
         kBlack, kBlack},
        {"a hidden base hides its group", {{k32, 2, kHidden}, {k32, 2, kClipping}, {kFolder}}, 0, 0,
         0},
        {"a clipping layer at the bottom is not drawn", {{k32, 2, kClipping}, {k32, 2}, {kFolder}},
         kBlack, kBlack, kBlack},
        // The masking layers hold 255 at (10, 10) only.
        {"a mask layer erases inside its values", {{k32, 2}, {k8, 2, kMasking}, {kFolder}}, 0, kBlack,
         kBlack},
        {"a stencil erases outside them", {{k32, 2}, {k8, 2, kStencil}, {kFolder}}, kBlack, 0, 0},
    };
}

void paintCase(CMangaLayer& l)
{
    if (l.isMasking()) {
        l.grid8.setPixel(10, 10, 255);
    } else if (l.isClipping()) {
        l.grid32.setPixel(10, 10, kWhite);
        l.grid32.setPixel(30, 30, kWhite);
    } else if (l.is32bpp()) {
        for (int p : {10, 12, 20})
            l.grid32.setPixel(p, p, kBlack);
    }
}

TEST(MangaAnime, AFolderIsFlattenedAsTheCanvasShowsIt)
{
    for (const TFolderCase& c : folderCases()) {
        CTestDoc doc(c.specs);
        for (int i = 0; i < doc->layerCount(); ++i)
            paintCase(doc.layer(i));
        CImageTile32 out;
        ASSERT_TRUE(doc->compositor()->composeLayerToTiles(out, doc.layer(doc->layerCount() - 1)));
        EXPECT_EQ(out.width, 256) << c.name;
        EXPECT_EQ(out.getPixel(10, 10), c.p1010) << c.name;
        EXPECT_EQ(out.getPixel(12, 12), c.p1212) << c.name;
        EXPECT_EQ(out.getPixel(20, 20), c.p2020) << c.name;
        EXPECT_EQ(out.getPixel(30, 30) >> 24, 0u) << c.name;
    }
}

TEST(MangaAnime, FolderOpacityAndBlendModesApply)
{
    // Pass-through folders fold their opacity into each child in turn.
    CTestDoc nested({{k32, 1}, {kFolder, 2}, {kFolder}});
    nested.layer(0).grid32.setPixel(10, 10, kBlack);
    nested.layer(1).setOpacity(128);
    nested.layer(2).setOpacity(128);
    CImageTile32 out;
    ASSERT_TRUE(nested->compositor()->composeLayerToTiles(out, nested.layer(2)));
    EXPECT_EQ(out.getPixel(10, 10), 0x40000000u); // 255 x 128 / 255 x 128 / 255 = 64

    // An isolated folder composes its children first: multiply over white.
    CTestDoc isolated({{k32, 2}, {k32, 2}, {kFolder, kTopLevel, kIsolated}});
    isolated.layer(0).grid32.setPixel(10, 10, kWhite);
    isolated.layer(1).grid32.setPixel(10, 10, 0xFF808080u);
    isolated.layer(1).setBlendMode(2); // multiply
    isolated.layer(2).setOpacity(128);
    ASSERT_TRUE(isolated->compositor()->composeLayerToTiles(out, isolated.layer(2)));
    EXPECT_EQ(out.getPixel(10, 10), 0x80808080u);
}

TEST(MangaAnime, FlattenedFoldersKeepUniformAreasAsSingleValues)
{
    CTestDoc doc({{k32, 1}, {kFolder}});
    doc.layer(0).grid32.fill(kBlack);
    CImageTile32 out;
    ASSERT_TRUE(doc->compositor()->composeLayerToTiles(out, doc.layer(1)));
    for (int r = 0; r < out.rows; ++r)
        for (int c = 0; c < out.cols; ++c) {
            EXPECT_EQ(out.tile(c, r), nullptr) << c << "," << r;
            EXPECT_EQ(out.fillValue(c, r), kBlack) << c << "," << r;
        }
}

// ---- Onion skins

// Frames: 0 a layer, 1 a folder (holding 1), 2 a layer, 3 a layer.
class OnionSkins : public ::testing::Test {
protected:
    CTestDoc doc{{{k32}, {k32, 2}, {kFolder}, {k32}, {k32}}};

    void SetUp() override
    {
        CMangaLayer& f0 = doc.layer(0);
        for (int p : {10, 11})
            for (int q : {10, 11})
                f0.grid32.setPixel(p, q, kBlack);
        f0.grid32.setPixel(40, 40, 0x80000000u); // half-transparent black
        doc.layer(1).grid32.setPixel(30, 30, kBlack);
        doc.layer(3).grid32.setPixel(10, 10, kWhite);
        anime(doc).enabled = 1;
    }

    CImageTile8& prev() { return anime(doc).prevFrameTiles(); }
    CImageTile8& next() { return anime(doc).nextFrameTiles(); }
};

TEST_F(OnionSkins, NeighboursShowTheirDarkness)
{
    doc->setCurrentLayer(1); // frame 1, inside the folder
    EXPECT_EQ(anime(doc).currentFrame(), 1);
    ASSERT_EQ(prev().width, 256);
    ASSERT_EQ(prev().height, 256);
    EXPECT_EQ(prev().getPixel(10, 10), 255);
    EXPECT_EQ(prev().getPixel(40, 40), 128); // (255 x 128 + 1 + ...) >> 8
    EXPECT_EQ(prev().getPixel(0, 0), 0);
    EXPECT_EQ(next().getPixel(10, 10), 0); // opaque white has no darkness
    EXPECT_FALSE(next().hasContent());

    // The levels were rebuilt from the new image.
    const CImageTile8* level1 = anime(doc).prevFrameImage().level(1);
    ASSERT_NE(level1, nullptr);
    EXPECT_EQ(level1->width, 128);
    EXPECT_EQ(level1->getPixel(5, 5), 255);
    EXPECT_EQ(anime(doc).prevFrameImage().base, &prev());
}

TEST_F(OnionSkins, OpacityModeShowsTheAlphaAlone)
{
    anime(doc).setOnionByOpacity(true);
    doc->setCurrentLayer(2);
    EXPECT_EQ(prev().getPixel(10, 10), 255);
    EXPECT_EQ(prev().getPixel(40, 40), 128);
    EXPECT_EQ(next().getPixel(10, 10), 255);
    EXPECT_EQ(next().getPixel(11, 10), 0);
}

TEST_F(OnionSkins, AtEitherEndOneSideIsCleared)
{
    doc->setCurrentLayer(2);
    doc->setCurrentLayer(0); // frame 0: nothing before it
    EXPECT_EQ(prev().width, 256); // cleared, size kept
    EXPECT_FALSE(prev().hasContent());
    EXPECT_FALSE(anime(doc).prevFrameImage().level(1)->hasContent());
    EXPECT_EQ(next().getPixel(30, 30), 255); // the folder frame

    doc->setCurrentLayer(4); // the last frame: nothing after it
    EXPECT_FALSE(next().hasContent());
    EXPECT_EQ(prev().getPixel(10, 10), 0); // frame 2 is white
}

TEST_F(OnionSkins, AHiddenFrameGivesAnEmptyImage)
{
    doc.layer(3).setVisible(false);
    doc->setCurrentLayer(1);
    EXPECT_EQ(next().width, 0);
    EXPECT_EQ(next().height, 0);
    const CImageTile8* level1 = anime(doc).nextFrameImage().level(1);
    ASSERT_NE(level1, nullptr);
    EXPECT_EQ(level1->width, 1);
    EXPECT_EQ(level1->height, 1);
    EXPECT_FALSE(level1->hasContent());
    EXPECT_EQ(prev().getPixel(10, 10), 255);
}

TEST_F(OnionSkins, NothingIsRenderedWhileTheModeIsOff)
{
    anime(doc).enabled = 0;
    doc->setCurrentLayer(1);
    EXPECT_EQ(anime(doc).currentFrame(), 0);
    EXPECT_EQ(prev().width, 0);
    EXPECT_EQ(next().width, 0);
}

} // namespace
} // namespace vemo::test
