/*
 * Runs the queries of a layer tree over one fixed stack, a flat list in which each folder stands
 * above its contents. The tests build that stack afresh through nested() and turn the answers into
 * lists of indices or ints, so that whole results can be compared at once. Some calls take an
 * index and others a folder's id, which here is the index plus one. Opening folders and marking
 * ancestors change the tree, while the other calls under test only read it.
 */
#include "_manga/layer_tree.h"

#include "_manga/doc_builder.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace {

// Folders in folders, closed folders and an empty one (ids are index + 1):
//   7 folder A, closed ──┬ 6 folder B, locked ──┬ 5 32-bit, hidden, painted
//                        │                      └ 4 folder E, empty
//                        └ 3 8-bit
//   2 folder C, hidden ──── 1 folder D, closed ─── 0 32-bit (current)
// bFlags go onto folder B besides its lock.
std::vector<TLayerSpec> nested(unsigned bFlags = 0)
{
    // The second value is the parent's index, not its id: {k8, 7} puts layer 3 into folder A at
    // index 7, whose id is 8.
    return {{k32, 1, kCurrent},
            {kFolder, 2, kClosed},
            {kFolder, kTopLevel, kHidden},
            {k8, 7},
            {kFolder, 6},
            {k32, 6, kHidden | kContent},
            {kFolder, 7, kLocked | bFlags},
            {kFolder, kTopLevel, kClosed}};
}

// These are ids, for the calls that take folders by id. Mixing them up with indices goes unnoticed
// easily, as 7 is B's id but A's index.
constexpr int kIdOfB = 7;
constexpr int kIdOfA = 8;
constexpr int kIdOfD = 2;
constexpr int kIdOfE = 5;

std::vector<int> rangeOf(const CLayerTree& tree, int i)
{
    // The 99s would show up in the result if folderRange left an output unwritten.
    int first = 99, last = 99;
    const bool ok = tree.folderRange(i, first, last);
    return {ok ? 1 : 0, first, last};
}

std::vector<int> indicesOf(const CLayerTree& tree, const std::vector<CMangaLayer*>& layers)
{
    std::vector<int> out;
    for (const CMangaLayer* l : layers)
        out.push_back(tree.indexOfLayer(l));
    return out;
}

std::vector<int> shownIndices(const CLayerTree& tree)
{
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    tree.shownRows(layers, indices);
    // The two outputs run in parallel: the layer at each position must be the one its index names.
    EXPECT_EQ(indicesOf(tree, layers), indices);
    return indices;
}

// Turns byte flags into ints so that they compare with a plain list of ints.
std::vector<int> asInts(const std::vector<uint8_t>& flags) { return {flags.begin(), flags.end()}; }

// What the walks answer for one layer of the fixture.
struct TLayerRow {
    int index;
    int depth, parent, top;
    bool visible, locked, editable, shown, effectivelyHidden;
    // Contents reach down to any depth but leave out the folder itself, while the range ends on
    // it: A contains 3 to 6 and its range is 3 to 7.
    std::vector<int> contents;
    std::vector<int> range; // ok, first, last
};

TEST(LayerTree, WalksThroughNestedClosedAndEmptyFolders)
{
    CTestDoc doc(nested());
    const CLayerTree& tree = doc->layerTree();
    // Hiding and locking pass down: layer 0 is invisible through folder C, and layer 4 is locked
    // through B. A layer is editable when it is both visible and unlocked. The hidden column is
    // not the reverse of visible, since A is true in both. Empty folder E has no valid range, yet
    // its last is its own index, 4.
    const TLayerRow rows[] = {
        // i  depth parent top  visible locked editable shown  hidden  contents      range
        {0, 2, 1, 2, false, false, false, false, false, {}, {0, -1, -1}},
        {1, 1, 2, 2, false, false, false, true, false, {0}, {1, 0, 1}},
        {2, 0, -1, 2, false, false, false, true, false, {0, 1}, {1, 0, 2}},
        {3, 1, 7, 7, true, false, true, false, false, {}, {0, -1, -1}},
        {4, 2, 6, 7, true, true, false, false, false, {}, {0, -1, 4}},
        {5, 2, 6, 7, false, true, false, false, true, {}, {0, -1, -1}},
        {6, 1, 7, 7, true, true, false, false, true, {4, 5}, {1, 4, 6}},
        {7, 0, -1, 7, true, false, true, true, true, {3, 4, 5, 6}, {1, 3, 7}},
    };
    for (const TLayerRow& r : rows) {
        SCOPED_TRACE("layer " + std::to_string(r.index));
        EXPECT_EQ(tree.layerDepth(r.index), r.depth);
        EXPECT_EQ(tree.parentIndex(r.index), r.parent);
        EXPECT_EQ(tree.topLevelIndex(r.index), r.top);
        EXPECT_EQ(tree.isLayerVisibleInTree(r.index), r.visible);
        EXPECT_EQ(tree.isLayerLockedInTree(r.index), r.locked);
        EXPECT_EQ(tree.isLayerEditableInTree(r.index), r.editable);
        EXPECT_EQ(tree.isShownInTree(r.index), r.shown);
        EXPECT_EQ(tree.isEffectivelyHidden(r.index), r.effectivelyHidden);
        EXPECT_EQ(tree.folderContents(r.index), r.contents);
        EXPECT_EQ(rangeOf(tree, r.index), r.range);
        EXPECT_TRUE(tree.isInFolder(r.index, -1)); // every chain is whole
    }
    // Membership goes through every level: layer 5 is in B, which is in A.
    EXPECT_TRUE(tree.isInFolder(5, kIdOfA));
    EXPECT_FALSE(tree.isInFolder(0, kIdOfA));
    EXPECT_FALSE(tree.isInFolder(3, kIdOfB));
    // Unlike its neighbours, topFolderOf takes a layer's id and returns the layer itself.
    EXPECT_EQ(tree.topFolderOf(6), tree.layerAt(7)); // the id of layer 5
    EXPECT_EQ(tree.layerDepth(8), 0);                // missing layers
    EXPECT_EQ(tree.topLevelIndex(-1), -1);
    EXPECT_TRUE(tree.folderContents(8).empty());
}

TEST(LayerTree, ListRowsSkipClosedFoldersUntilTheirAncestorsOpen)
{
    CTestDoc doc(nested());
    CLayerTree& tree = doc->layerTree();
    // A closed folder keeps its own row and drops those of its contents: D hides layer 0, and A
    // hides layers 3 to 6.
    EXPECT_EQ(shownIndices(tree), (std::vector<int>{1, 2, 7}));
    tree.openAncestorFolders(5); // opens A; B was open
    EXPECT_EQ(shownIndices(tree), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(tree.isShownInTree(0)); // D stays closed
}

TEST(LayerTree, MembersOfSeveralFoldersInOnePass)
{
    CTestDoc doc(nested());
    const CLayerTree& tree = doc->layerTree();
    // The flags are by layer index. B marks 4 and 5, D marks 0, and neither folder marks itself.
    EXPECT_EQ(asInts(tree.insideAnyFolder({kIdOfB, kIdOfD})),
              (std::vector<int>{1, 0, 0, 0, 1, 1, 0, 0}));
    // Neither the order of the ids nor a repeated one changes the flags.
    EXPECT_EQ(asInts(tree.insideAnyFolder({kIdOfD, kIdOfB, kIdOfD})),
              asInts(tree.insideAnyFolder({kIdOfB, kIdOfD})));
    EXPECT_EQ(asInts(tree.insideAnyFolder({kIdOfE})), std::vector<int>(8, 0));
    EXPECT_EQ(asInts(tree.insideAnyFolder({})), std::vector<int>(8, 0));
}

TEST(LayerTree, AFlaggedFolderSelectsItsContentsAtAnyDepth)
{
    CTestDoc doc(nested(kSelected));
    const CLayerTree& tree = doc->layerTree();
    EXPECT_TRUE(tree.isSelectedInTree(5));
    EXPECT_TRUE(tree.isInSelectedFolder(4));
    EXPECT_FALSE(tree.isInSelectedFolder(6)); // its own flag, not a folder's
    EXPECT_TRUE(tree.isLayerSelectedInTree(6));
    EXPECT_FALSE(tree.isSelectedInTree(3));
    EXPECT_FALSE(tree.isLayerSelectedInTree(-1));
    // Layer 0 is listed as the current layer, though only B carries the selected flag. Layers 4
    // and 5 come in through B.
    EXPECT_EQ(tree.selectedLayerIndices(), (std::vector<int>{0, 4, 5, 6}));
    EXPECT_EQ(tree.selectedIndicesOrdered(), (std::vector<int>{0, 4, 5, 6}));
    // Layers 4 and 5 drop out because B, the folder above them, already stands for them.
    EXPECT_EQ(tree.selectedTopmostIndices(), (std::vector<int>{0, 6}));
    // Layer 5 is hidden and layer 0 is raster: only 0 takes raster commands.
    EXPECT_EQ(tree.selectedRasterLayers(), (std::vector<int>{0}));
}

TEST(LayerTree, AncestorsPassThroughFoldersAndRememberTheCurrentChild)
{
    CTestDoc doc(nested());
    CLayerTree& tree = doc->layerTree();
    // The chain runs from the nearest folder outwards, D and then C.
    EXPECT_EQ(indicesOf(tree, tree.ancestorChain(0, false)), (std::vector<int>{1, 2}));
    EXPECT_EQ(indicesOf(tree, tree.ancestorChain(0, true)), (std::vector<int>{1}));
    EXPECT_EQ(indicesOf(tree, tree.ancestorChain(5, false)), (std::vector<int>{6, 7}));
    EXPECT_TRUE(tree.ancestorChain(6, false).empty()); // a folder lists none

    tree.markAncestorsActive(); // the current layer is 0 (id 1)
    // Both D and C remember layer 0 by its id, 1. C does not remember D, its direct child, and A,
    // which is off the path, remembers nothing.
    EXPECT_EQ(lastActiveChild(*tree.layerAt(1)), 1);
    EXPECT_EQ(lastActiveChild(*tree.layerAt(2)), 1);
    EXPECT_EQ(lastActiveChild(*tree.layerAt(7)), -1);
}

TEST(LayerTree, FolderBoundsUniteTheRasterContentsAtAnyDepth)
{
    CTestDoc doc(nested());
    const CLayerTree& tree = doc->layerTree();
    const TRect tile(0, 0, 128, 128); // the tile of the pixel at (10, 10)
    // Layer 5 is the only painted one and counts although it is hidden. With false the bounds are
    // whole tiles, with true the exact pixel.
    EXPECT_EQ(show(tree.folderContentRect(6, false)), show(tile));
    EXPECT_EQ(show(tree.folderContentRect(7, true)), show(TRect(10, 10, 1, 1)));
    EXPECT_TRUE(tree.folderContentRect(4, false).isNull()); // empty folder
    EXPECT_TRUE(tree.folderContentRect(2, false).isNull()); // nothing painted
    EXPECT_TRUE(tree.folderContentRect(5, false).isNull()); // not a folder
    // The rectangles come back in the order of the ids passed in, with a null one for the empty
    // folder E.
    const std::vector<TRect> rects = tree.folderContentRects({kIdOfE, kIdOfB, kIdOfA}, false);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_TRUE(rects[0].isNull());
    EXPECT_EQ(show(rects[1]), show(tile));
    EXPECT_EQ(show(rects[2]), show(tile));
}

} // namespace
