/*
 * Checks how a manga document places, names and numbers new layers, copies and imported images. A
 * test builds a small stack from TLayerSpec rows, runs an add or insert call, and compares the
 * outcome with a one-line dump of the stack made by stack(). TAdd wraps the differing add
 * signatures in one callable, so a table row or a list can hold any of them. The current layer
 * steers where an add lands and becomes the new layer afterwards, so successive adds in a test
 * depend on their order.
 */
#include "_manga/doc_builder.h"

#include "_manga/manga_anime.h"
#include "core/core_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

// The stack as "name:id:parentId" from the bottom, the current layer marked
// with '*'.
std::string stack(CMangaDoc& doc)
{
    // The name is copied character by character from wide to narrow, which is exact only for plain
    // ASCII names such as those used here.
    std::string s;
    for (int i = 0; i < doc.layerCount(); ++i) {
        const CMangaLayer* l = doc.layerAt(i);
        std::string name(l->name().begin(), l->name().end());
        // A child with id 1 in the folder with id 2 prints as "L0:1:2"; a top-level layer prints
        // -1 as its parent.
        s += (i ? " " : "") + name + ":" + std::to_string(l->id()) + ":"
             + std::to_string(l->parentId()) + (i == doc.currentLayerIndex() ? "*" : "");
    }
    return s;
}

// One of the add operations with the flags of a table row.
using TAdd = std::function<CMangaLayer*(CMangaDoc&, int&)>;

// The lambda captures both flags by value because it outlives this call inside the tables.
TAdd add32(bool useTree, bool below = false)
{
    return [=](CMangaDoc& d, int& pos) { return d.addLayer32(pos, useTree, below); };
}

TAdd addFolder(bool useTree)
{
    return [=](CMangaDoc& d, int& pos) { return d.addFolder(pos, useTree); };
}

} // namespace

TEST(MangaDocLayers, AddingToAnEmptyDocument)
{
    // The builder is given no size here, so the width checked below is its default of 256.
    CTestDoc doc({});
    // A start value that cannot be a valid index shows that pos is purely an output: the call has
    // to overwrite 99 with 0.
    int pos = 99;
    CMangaLayer* layer = doc->addLayer32(pos, true, false);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(doc->layerAt(0), layer);
    EXPECT_EQ(layer->id(), 1);
    EXPECT_EQ(layer->name(), L"Layer1");
    EXPECT_EQ(layer->type(), kLayerType32Bit);
    EXPECT_EQ(layer->width(), 256);
    EXPECT_EQ(doc->currentLayer(), layer);
    EXPECT_TRUE(doc->isLayerFlagged(0));
    EXPECT_EQ(doc->cachedLayerId(), 1);
}

// Where a new layer lands. Shapes, bottom first; ids are index + 1.
TEST(MangaDocLayers, InsertionFollowsTheFolderRules)
{
    // The parent in a TLayerSpec is an index into the shape, while the expected string shows ids.
    // A child written as {k32, 1} belongs to the second entry, whose id is 2, and so appears as
    // "L0:1:2".
    struct Case {
        const char* what;
        std::vector<TLayerSpec> shape;
        TAdd add;
        const char* expected;
    };
    // The current layer and its state pick the rule. An open folder takes a new layer as its
    // topmost child, directly below the folder's own index. A closed one is treated like a plain
    // layer, and the new layer becomes its sibling. An open but empty folder takes a layer but not
    // another folder.
    const Case cases[] = {
        {"above a top-level layer",
         {{k32, kTopLevel, kCurrent}, {k32}},
         add32(true), "L0:1:-1 Layer1:3:-1* L1:2:-1"},
        {"below a top-level layer",
         {{k32}, {k32, kTopLevel, kCurrent}},
         add32(true, true), "L0:1:-1 Layer1:3:-1* L1:2:-1"},
        {"into an open folder, as its topmost child",
         {{k32, 1}, {kFolder, kTopLevel, kCurrent}},
         add32(true), "L0:1:2 Layer1:3:2* L1:2:-1"},
        {"beside a closed folder, in its own parent",
         {{k32, 1}, {kFolder, 2, kClosed | kCurrent}, {kFolder}},
         add32(true), "L0:1:2 L1:2:3 Layer1:4:3* L2:3:-1"},
        {"a folder beside an open but empty folder",
         {{kFolder, kTopLevel, kCurrent}},
         addFolder(true), "L0:1:-1 Folder1:2:-1*"},
        {"a layer into an open but empty folder",
         {{kFolder, kTopLevel, kCurrent}},
         add32(true), "Layer1:2:1* L0:1:-1"},
        {"a folder into an open folder with contents",
         {{k32, 1}, {kFolder, kTopLevel, kCurrent}},
         addFolder(true), "L0:1:2 Folder1:3:2* L1:2:-1"},
        {"below a layer inside a folder, in that folder",
         {{k32, 2}, {k32, 2, kCurrent}, {kFolder}},
         add32(true, true), "L0:1:3 Layer1:4:3* L1:2:3 L2:3:-1"},
        {"below is ignored for the into-folder case",
         {{k32, 1}, {kFolder, kTopLevel, kCurrent}},
         add32(true, true), "L0:1:2 Layer1:3:2* L1:2:-1"},
        {"without the tree: directly above, at top level",
         {{k32, 2}, {k32, 2, kCurrent}, {kFolder}},
         add32(false), "L0:1:3 L1:2:3 Layer1:4:-1* L2:3:-1"},
        {"without the tree an open folder takes nothing",
         {{k32, 1}, {kFolder, kTopLevel, kCurrent}},
         add32(false), "L0:1:2 L1:2:-1 Layer1:3:-1*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestDoc doc(c.shape);
        // Starts out of range, so layerAt(pos) can only match the returned layer if the add wrote
        // its index.
        int pos = -5;
        CMangaLayer* layer = c.add(*doc, pos);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(stack(*doc), c.expected);
        EXPECT_EQ(doc->layerAt(pos), layer);
        // The builder flagged the old current layer; a count of 1 means the add moved the flag
        // instead of adding a second one.
        EXPECT_EQ(doc->flaggedCount(), 1);
        EXPECT_TRUE(doc->isShownInTree(pos));
    }
}

TEST(MangaDocLayers, RepeatedInsertionsGetFreshIdsAndUniqueNames)
{
    // A closed folder inside an open one; the adds go in and around them.
    CTestDoc doc({{k32, 1, 0, 7}, {kFolder, 2, kClosed, 8}, {kFolder, kTopLevel, kCurrent, 9}});
    // Seeded with the ids already in the document, so a new layer that reuses one of them fails
    // the insert check as well.
    std::set<int> ids{7, 8, 9};
    // Starts empty, so uniqueness is checked among the added layers and not against the names the
    // builder gave.
    std::set<std::wstring> names;
    const std::vector<TAdd> adds = {
        add32(true),
        [](CMangaDoc& d, int& p) { return d.addLayer8(p, true, 0); },
        addFolder(true),
        [](CMangaDoc& d, int& p) { return d.addLayer64(p, true, true); },
        [](CMangaDoc& d, int& p) { return d.addVectorLayer(p, true); },
        [](CMangaDoc& d, int& p) { return d.addTextLayer(p, true); },
    };
    int pos = 0;
    for (int round = 0; round < 3; ++round) {
        for (const TAdd& add : adds) {
            CMangaLayer* l = add(*doc, pos);
            ASSERT_NE(l, nullptr);
            // std::set::insert returns false in second for a value already present, which turns
            // the insertion itself into the duplicate check.
            EXPECT_TRUE(ids.insert(l->id()).second) << l->id();
            EXPECT_TRUE(names.insert(l->name()).second);
            EXPECT_EQ(l, doc->currentLayer());
        }
        // The next round starts again from the top of the stack instead of from the layer added
        // last.
        doc->setCurrentLayer(doc->layerCount() - 1);
    }
    // Three rounds of six adds use 18 ids in sequence above the highest starting id, 9, without
    // skipping a number.
    EXPECT_EQ(doc->maxLayerId(), 9 + 18);
    // Every folder's contents still lie directly below it.
    for (int i = 0; i < doc->layerCount(); ++i) {
        const int p = doc->parentIndex(i);
        if (doc->layerAt(i)->parentId() != -1) {
            // A folder lies above its contents, so a parent's index must be greater than the
            // child's. The layers between the two must also belong to that folder, including those
            // in folders nested inside it.
            ASSERT_GT(p, i);
            for (int k = i + 1; k < p; ++k)
                EXPECT_TRUE(doc->isInFolder(k, doc->layerAt(p)->id())) << i << " " << k;
        }
    }
}

// Mask, Stencil and Folder count in series of their own and start at 1, while the other named
// kinds share the Layer series. The variant argument 1 turns an 8-bit layer into "Mask1" but
// leaves a 16-bit one named "Layer2". Adjust layers get an empty name.
TEST(MangaDocLayers, DefaultNamesPerKind)
{
    struct Case {
        TAdd add;
        int kind;
        const wchar_t* name;
    };
    const Case cases[] = {
        {[](CMangaDoc& d, int& p) { return d.addLayer8(p, true, 0); }, k8, L"Layer2"},
        {[](CMangaDoc& d, int& p) { return d.addLayer8(p, true, 1); }, k8, L"Mask1"},
        {[](CMangaDoc& d, int& p) { return d.addLayer8(p, true, 2); }, k8, L"Stencil1"},
        {[](CMangaDoc& d, int& p) { return d.addLayer16(p, true, 1); }, k16, L"Layer2"},
        {[](CMangaDoc& d, int& p) { return d.addLayer1(p, true); }, k1, L"Layer2"},
        {[](CMangaDoc& d, int& p) { return d.addLayer64(p, true, false); }, k64, L"Layer2"},
        {[](CMangaDoc& d, int& p) { return d.addFolder(p, true); }, kFolder, L"Folder1"},
        {[](CMangaDoc& d, int& p) { return d.addVectorLayer(p, true); }, kVector, L"Layer2"},
        {[](CMangaDoc& d, int& p) { return d.addTextLayer(p, true); }, kText, L"Layer2"},
        {[](CMangaDoc& d, int& p) { return d.addPenLayer(p, true); }, kPen, L"Layer2"},
        {[](CMangaDoc& d, int& p) { return d.addAdjustLayer(p, true); }, kAdjust, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Layer1 exists; layer3 (lower case) blocks nothing.
        CTestDoc doc({{k32}, {k32, kTopLevel, kCurrent}});
        doc.layer(0).setName(L"Layer1");
        // This name differs from "Layer2" only in case. The comparison is case-sensitive, so
        // number 2 is still free for the new layer.
        doc.layer(1).setName(L"layer2");
        int pos = 0;
        CMangaLayer* l = c.add(*doc, pos);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->type(), c.kind);
        EXPECT_EQ(l->name(), c.name);
        EXPECT_EQ(l->id(), 3);
    }
}

// The number is the lowest free one, not the layer count plus one. With 1, 2 and 4 taken the first
// add gets 3, and the next has to step over 4 to 5.
TEST(MangaDocLayers, NamesFillTheFirstGap)
{
    CTestDoc doc({{k32}, {k32}, {k32, kTopLevel, kCurrent}});
    doc.layer(0).setName(L"Layer1");
    doc.layer(1).setName(L"Layer2");
    doc.layer(2).setName(L"Layer4");
    int pos = 0;
    EXPECT_EQ(doc->addLayer32(pos, true, false)->name(), L"Layer3");
    EXPECT_EQ(doc->addLayer32(pos, true, false)->name(), L"Layer5");
    // The name prefix is looked up as a core text, so the literal names expected in these tests
    // hold only while that text is "Layer".
    EXPECT_EQ(coreText(kCoreTextLayer), L"Layer");
}

TEST(MangaDocLayers, AFolderAddedOnAnAnimationFrameIsTheNextFrame)
{
    CTestDoc doc({{k32, 1}, {kFolder, kTopLevel, kCurrent}, {k32}});
    ASSERT_NE(doc->anime(), nullptr);
    // Two layers are at top level, the folder and this one, so the next frame number is 3. This
    // layer already has that name, which shows that frames skip the search for a free name.
    doc.layer(2).setName(L"Frame 3");
    doc->anime()->enabled = 1;
    int pos = 0;
    CMangaLayer* frame = doc->addFolder(pos, true);
    ASSERT_NE(frame, nullptr);
    // At top level above the frame folder, not inside it; numbered by the
    // top-level count, taken or not.
    EXPECT_EQ(stack(*doc), "L0:1:2 L1:2:-1 Frame 3:4:-1* Frame 3:3:-1");
    EXPECT_TRUE(frame->isPassThrough());

    // Outside animation mode the same add goes into the folder.
    doc->anime()->enabled = 0;
    // The new frame became current, so the original folder has to be selected again before the
    // second add can go into it.
    doc->setCurrentLayer(1);
    EXPECT_EQ(doc->addFolder(pos, true)->parentId(), 2);
}

TEST(MangaDocLayers, KindsAndFlagsOfNewLayers)
{
    // A size other than the builder's default, so the width check on the 16-bit layer shows that
    // it was taken from the document.
    CTestDoc doc({{k32, kTopLevel, kCurrent}}, 600, 500);
    int pos = 0;
    CMangaLayer* mask = doc->addLayer8(pos, true, 1);
    EXPECT_TRUE(mask->isMasking());
    // The stored masking type is one less than the argument: 1 gives type 0, a mask, and 2 gives
    // type 1, a stencil. Type 0 alone therefore does not mean that a layer is not masking.
    EXPECT_EQ(mask->maskingType(), 0);
    CMangaLayer* stencil = doc->addLayer8(pos, true, 2);
    EXPECT_TRUE(stencil->isMasking());
    EXPECT_EQ(stencil->maskingType(), 1);
    EXPECT_FALSE(doc->addLayer8(pos, true, 0)->isMasking());

    // A new 16-bit layer is as empty as every other new layer.
    CMangaLayer* deep = doc->addLayer16(pos, true, 0);
    EXPECT_FALSE(deep->grid16.hasContent());
    EXPECT_EQ(deep->grid16.getPixel(150, 150), 0);
    EXPECT_EQ(deep->width(), 600);

    CMangaLayer* folder = doc->addFolder(pos, true);
    EXPECT_TRUE(folder->isPassThrough());
    EXPECT_TRUE(folder->isFolderOpen());

    CMangaLayer* adjust = doc->addAdjustLayer(pos, true);
    EXPECT_EQ(adjust->owner(), &*doc);
    EXPECT_EQ(adjust->type(), kLayerTypeAdjust);

    // The colour and grey adds follow the layer channel bits.
    EXPECT_EQ(doc->addColorLayer(pos, true, false)->type(), kLayerType32Bit);
    EXPECT_EQ(doc->addGrayLayer(pos, true, 0)->type(), kLayerType8Bit);
    // From here on the same two calls return the deeper kinds: colour goes from 32 to 64 bits and
    // grey from 8 to 16.
    doc->setLayerChannelBits(16);
    EXPECT_EQ(doc->addColorLayer(pos, true, false)->type(), kLayerType64Bit);
    EXPECT_EQ(doc->addGrayLayer(pos, true, 2)->type(), kLayerType16Bit);
}

TEST(MangaDocLayers, TheLimitAddsNothingAndCollapsesTheSelection)
{
    // One layer short of the limit, so the next add is the last that can succeed. The 64 by 64
    // canvas keeps this many layers small.
    std::vector<TLayerSpec> shape(CMangaDoc::kMaxLayers - 1, TLayerSpec{k8});
    shape[10].flags = kSelected;
    shape[20].flags = kCurrent;
    CTestDoc doc(shape, 64, 64);
    int pos = 0;
    ASSERT_NE(doc->addLayer1(pos, false), nullptr); // the 1024th
    EXPECT_EQ(doc->layerCount(), CMangaDoc::kMaxLayers);
    // Without the tree the layer goes directly above the current one, from index 20 to 21, and
    // index 21 is then current.
    EXPECT_EQ(pos, 21);
    doc->selectIndices({3, 4});
    // Layers 3 and 4 plus the current layer 21, which stays flagged when others are selected.
    ASSERT_EQ(doc->flaggedCount(), 3);

    const std::vector<TAdd> adds = {
        add32(true), addFolder(true),
        [](CMangaDoc& d, int& p) { return d.addLayer16(p, true, 0); },
        [](CMangaDoc& d, int& p) { return d.addPenLayer(p, true); },
        [](CMangaDoc& d, int&) { return d.insertLayerCopy(5, d.layerAt(0)); },
        [](CMangaDoc& d, int&) { return d.insertImageLayer(5, nullptr, nullptr, nullptr); },
        [](CMangaDoc& d, int&) { return d.addBackgroundLayer(0xFFFFFFFFu); },
    };
    for (size_t k = 0; k < adds.size(); ++k) {
        SCOPED_TRACE(k);
        // Selected anew for each add, because the failed add before it has already collapsed the
        // selection to the current layer.
        doc->selectIndices({3, 4});
        pos = -7;
        EXPECT_EQ(adds[k](*doc, pos), nullptr);
        EXPECT_EQ(doc->layerCount(), CMangaDoc::kMaxLayers);
        EXPECT_EQ(doc->flaggedCount(), 1);
        EXPECT_EQ(doc->currentLayerIndex(), 21);
    }
    // pos still tells where the layer would have gone.
    doc->addLayer32(pos, true, false);
    EXPECT_EQ(pos, 22);
    std::vector<CMangaLayer*> sources{doc->layerAt(0), doc->layerAt(1)};
    EXPECT_EQ(doc->insertLayerCopies(sources, 0), 0);
}

TEST(MangaDocLayers, CopyOfAFolderGetsRemappedIds)
{
    // 0 A (id 9), 1 and 2 children (ids 5, 6) of folder 3 (id 7), which lies
    // in folder 4 (id 3).
    CTestDoc doc({{k32, kTopLevel, 0, 9},
                  {k32, 3, kContent, 5},
                  {k8, 3, 0, 6},
                  {kFolder, 4, 0, 7},
                  {kFolder, kTopLevel, kCurrent, 3}});
    // The sources go from bottom to top with the folder last, the order in which a folder and its
    // contents lie in the stack.
    std::vector<CMangaLayer*> sources{doc->layerAt(1), doc->layerAt(2), doc->layerAt(3)};
    EXPECT_EQ(doc->insertLayerCopies(sources, 3), 3);
    // The highest id is 9, so the copies get 10, 11 and 12. The children's parent 7 is among the
    // sources and becomes 12. The folder's parent 3 is not, so the copied folder stays in the same
    // outer folder.
    EXPECT_EQ(stack(*doc), "L0:9:-1 L1:5:7 L2:6:7 L3:7:3 L1:10:12 L2:11:12 L3:12:3* L4:3:-1");
    EXPECT_EQ(doc->flaggedCount(), 1);
    // Full copies: pixels and kinds with them, independent of the source.
    EXPECT_EQ(doc.layer(4).grid32.getPixel(10, 10), 0xFF102030u);
    doc.layer(1).grid32.setPixel(10, 10, 0);
    EXPECT_EQ(doc.layer(4).grid32.getPixel(10, 10), 0xFF102030u);
    EXPECT_EQ(doc.layer(5).type(), kLayerType8Bit);
    // folderContents takes and returns stack indices, not ids: 6 is the copied folder and 4 and 5
    // are its copied children.
    EXPECT_EQ(doc->folderContents(6), (std::vector<int>{4, 5}));
}

TEST(MangaDocLayers, SingleCopyKeepsTheSourcesIdForItsCaller)
{
    CTestDoc doc({{k32, kTopLevel, kContent | kCurrent, 4}, {k8, kTopLevel, 0, 6}});
    CMangaLayer* copy = doc->insertLayerCopy(0, doc->layerAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(doc->layerAt(1), copy);
    // Source and copy share id 4 after this call, unlike with insertLayerCopies, so a caller that
    // needs unique ids has to assign a new one.
    EXPECT_EQ(copy->id(), 4);
    EXPECT_EQ(copy->name(), L"L0");
    EXPECT_EQ(copy->owner(), &*doc);
    EXPECT_EQ(copy->grid32.getPixel(10, 10), 0xFF102030u);
    EXPECT_EQ(doc->currentLayer(), copy);
}

TEST(MangaDocLayers, ImageLayersTakeTheLastImageGiven)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}, {k32}});
    CImageTile32 colour(300, 200);
    colour.setPixel(5, 5, 0xFF112233u);
    CImageTile8 grey(140, 130);
    grey.setPixel(7, 7, 99);

    CMangaLayer* a = doc->insertImageLayer(1, &colour, nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    // The index is the place the new layer itself takes, whereas insertLayerCopy puts the copy one
    // above the index it is given.
    EXPECT_EQ(doc->layerAt(1), a);
    EXPECT_EQ(a->type(), kLayerType32Bit);
    EXPECT_EQ(a->width(), 300);
    EXPECT_EQ(a->grid32.getPixel(5, 5), 0xFF112233u);
    EXPECT_EQ(a->name(), L"Layer1");
    EXPECT_EQ(a->id(), 3);
    EXPECT_EQ(a->owner(), &*doc);
    // The bounds are in whole tiles: the one pixel set at (5, 5) yields the complete 128 by 128
    // tile around it.
    EXPECT_EQ(a->contentBounds, TRect(0, 0, 128, 128));
    EXPECT_EQ(doc->currentLayer(), a);

    // With both images given the grey one wins, so the kind and the width of 140 come from it and
    // the colour image is ignored.
    CMangaLayer* b = doc->insertImageLayer(0, &colour, &grey, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type(), kLayerType8Bit);
    EXPECT_EQ(b->width(), 140);
    EXPECT_EQ(b->grid8.getPixel(7, 7), 99);
    EXPECT_EQ(b->name(), L"Layer2");
    // The caller keeps its images.
    EXPECT_EQ(colour.getPixel(5, 5), 0xFF112233u);
}

TEST(MangaDocLayers, BackgroundLayerIsFullySetAtTheBottom)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent, 5}}, 300, 200);
    CMangaLayer* bg = doc->addBackgroundLayer(0xFFFF8000u);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(doc->layerAt(0), bg);
    EXPECT_EQ(bg->type(), kLayerType1Bit);
    EXPECT_EQ(bg->name(), L"BG");
    EXPECT_EQ(bg->color(), 0xFFFF8000u);
    // Ids follow the highest one in use, not the position: the layer goes to index 0 but gets 5 +
    // 1.
    EXPECT_EQ(bg->id(), 6);
    // A null tile does not mean empty here. A uniform tile has no pixel block, yet getPixel still
    // returns its fill value of 1.
    EXPECT_EQ(bg->grid1.tile(0, 0), nullptr); // uniform tiles only
    EXPECT_EQ(bg->grid1.getPixel(0, 0), 1);
    EXPECT_EQ(bg->grid1.getPixel(299, 199), 1);
    EXPECT_EQ(doc->currentLayer(), bg);
}
