#include "_manga/doc_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

// The stack as "id:parentId" from the bottom, the current layer marked with
// '*' and every selected one with '+'.
std::string flaggedStack(CMangaDoc& doc)
{
    std::string s;
    for (int i = 0; i < doc.layerCount(); ++i) {
        const CMangaLayer* l = doc.layerAt(i);
        s += (i ? " " : "") + std::to_string(l->id()) + ":" + std::to_string(l->parentId())
            + (i == doc.currentLayerIndex() ? "*" : "") + (doc.isLayerFlagged(i) ? "+" : "");
    }
    return s;
}

} // namespace

TEST(MangaDocStack, DeletingKeepsTheCurrentIndexAndSelectsIt)
{
    struct TCase {
        std::vector<TLayerSpec> layers;
        int index;
        std::string expected;
    };
    const TCase cases[] = {
        // The current layer at 3 of 6: the one above moves into its place.
        {{{k32}, {k32}, {k32}, {k32, kTopLevel, kCurrent}, {k32}, {k32}},
         3,
         "1:-1 2:-1 3:-1 5:-1*+ 6:-1"},
        // The top layer while current: the new top.
        {{{k32}, {k32}, {k32, kTopLevel, kCurrent}}, 2, "1:-1 2:-1*+"},
        // A folder at 5 holding 3 and 4 takes three entries; 2 keeps its index.
        {{{k32}, {k32}, {k32}, {k32, 5}, {k32, 5}, {kFolder, kTopLevel, kCurrent}, {k32}},
         5,
         "1:-1 2:-1 3:-1 7:-1*+"},
        // An index outside the stack does nothing.
        {{{k32}, {k32, kTopLevel, kCurrent}}, 2, "1:-1 2:-1*+"},
    };
    for (const TCase& c : cases) {
        CTestDoc doc(c.layers);
        doc->deleteLayer(c.index);
        EXPECT_EQ(flaggedStack(*doc), c.expected) << "index " << c.index;
    }
}

TEST(MangaDocStack, DeletingTheSelection)
{
    // A selected folder takes its unselected member with it; a link that
    // named no layer before ends at the top level.
    CTestDoc doc({{k32, kTopLevel, 0, 50},
                  {k32, 2},
                  {kFolder, kTopLevel, kSelected},
                  {k32, kTopLevel, kCurrent}});
    doc.layer(0).setParentId(77);
    doc->deleteSelected(false);
    EXPECT_EQ(flaggedStack(*doc), "50:-1*+");

    CTestDoc all({{k32, kTopLevel, kSelected}, {k32, kTopLevel, kCurrent}});
    all->deleteSelectedLayers();
    EXPECT_EQ(flaggedStack(*all), "1:-1+ 2:-1*+");
    EXPECT_TRUE(all->hasSeveralSelected());
    all->deleteSelected(true);
    EXPECT_EQ(all->layerCount(), 0);
}

TEST(MangaDocStack, DuplicatingTheCurrentLayer)
{
    CTestDoc doc({{k32}, {kFolder}, {k32, 3, kCurrent}, {kFolder}});
    int pos = -1;
    CMangaLayer* copy = doc->duplicateLayer(pos);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(copy->name(), doc.layer(2).name());
    EXPECT_EQ(flaggedStack(*doc), "1:-1 2:-1 3:4 5:4*+ 4:-1");

    // An empty folder is copied as one layer.
    CTestDoc empty({{k32}, {kFolder, kTopLevel, kCurrent}});
    ASSERT_NE(empty->duplicateLayer(pos), nullptr);
    EXPECT_EQ(flaggedStack(*empty), "1:-1 2:-1 3:-1*+");

    // A folder with contents is copied whole above itself.
    CTestDoc folder({{k32, 1}, {kFolder, kTopLevel, kCurrent}, {k32}});
    pos = -1;
    EXPECT_EQ(folder->duplicateLayer(pos), nullptr);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(flaggedStack(*folder), "1:2 2:-1 4:5 5:-1*+ 3:-1");
}

TEST(MangaDocStack, DuplicatingTheSelectionIntoTheTopmostFolder)
{
    // Layers 1 (top level) and 3 (in folder 4) selected: both copies land in
    // order above layer 3, inside its folder.
    CTestDoc doc({{k32, kTopLevel, kSelected}, {k32}, {k32, 3, kCurrent}, {kFolder}});
    doc->duplicateSelected();
    EXPECT_EQ(flaggedStack(*doc), "1:-1 2:-1 3:4 5:4 6:4*+ 4:-1");

    // A selected folder's copy keeps its copied member inside it.
    CTestDoc block({{k32, 1}, {kFolder, kTopLevel, kCurrent}});
    block->duplicateSelected();
    EXPECT_EQ(flaggedStack(*block), "1:2 2:-1 3:4 4:-1*+");
}

TEST(MangaDocStack, CurrentWithoutDroppingTheSelection)
{
    CTestDoc doc({{k32, kTopLevel, kSelected}, {k32}, {k32, kTopLevel, kCurrent}});
    doc->setCurrentKeepSelection(0);
    EXPECT_EQ(flaggedStack(*doc), "1:-1*+ 2:-1 3:-1+");
    doc->setCurrentKeepSelection(5);
    EXPECT_EQ(flaggedStack(*doc), "1:-1+ 2:-1 3:-1*+");
    doc->setCurrentKeepSelection(1);
    EXPECT_EQ(flaggedStack(*doc), "1:-1 2:-1*+ 3:-1");
}

TEST(MangaDocStack, TheSelectionOverlayFollowsARectangle)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}});
    doc->refreshSelectionOverlay();
    CMangaSelect& selection = *doc->currentSelection();
    selection.mask.setPixel(10, 10, 255);
    selection.mask.setPixel(200, 200, 255);
    doc->updateSelectionOverlay(0, 0, 64, 64);
    EXPECT_EQ(doc->selectionOverlay().getPixel(10, 10), 255);
    EXPECT_EQ(doc->selectionOverlay().getPixel(200, 200), 0);
    doc->updateSelectionOverlay(0, 0, 256, 256);
    EXPECT_EQ(doc->selectionOverlay().getPixel(200, 200), 255);
}
