// The layer stack commands: each records one entry under its name, undo
// gives back the document from before and redo the one from after; refused
// commands record and change nothing, and no move makes a folder its own
// ancestor.
#include "edit_command_fixture.h"

#include "_manga/layer_mask.h"
#include "_manga/tool_state.h"
#include "canvas/stroke_tool.h"
#include "commands/layer_commands.h"
#include "commands/layer_property_commands.h"
#include "history/history_refresh.h"
#include "image/image_base.h"
#include "image/mipmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vemo::test
{
namespace
{

using namespace update_flag;
using TRun = std::function<TUpdateFlags(TCommandBench&)>;
using TCheck = std::function<void(CMangaDoc&)>;

// Ids from the bottom of the stack to the top. The bench numbers its layers from 1 in the order of
// their specs, so the spec at index 2 has id 3. An expected list thus shows both which layers are
// left and where they went.
std::vector<int> idsInOrder(const CMangaDoc& d)
{
    std::vector<int> ids;
    for (int i = 0; i < d.layerCount(); ++i)
        ids.push_back(d.layerAt(i)->id());
    return ids;
}

TEST(LayerCommandsTest, EveryAddKindRecordsItsName)
{
    const struct {
        int kind;
        // Switches the document to deep colour before the command. The general colour and grey
        // kinds then give 64 and 16 bits instead of 32 and 8; the kinds that name a depth are
        // listed without it.
        bool deep;
        int type; // of the new layer
    } table[] = {
        {kAddFolder, false, kFolder},  {kAddFolderNormal, false, kFolder},
        {kAddLayer1, false, k1},       {kAddLayer8, false, k8},
        {kAddLayer16, false, k16},     {kAddLayer32, false, k32},
        {kAddLayer64, false, k64},     {kAddColorLayer, false, k32},
        {kAddColorLayer, true, k64},   {kAddGrayLayer, false, k8},
        {kAddGrayLayer, true, k16},    {kAddVectorLayer, false, kVector},
        {kAdd3DLayer, false, kVector}, {kAddTextLayer, false, kText},
        {kAddPenLayer, false, kPen},   {kAddAdjustLayer, false, kAdjust},
        {kAddMaskLayer, false, k8},    {kAddStencilLayer, false, k8},
    };
    for (const auto& row : table) {
        TCommandBench b({{k32, kTopLevel, kCurrent | kContent}});
        if (row.deep)
            b->setDeep(1);
        const std::string what = "kind " + std::to_string(row.kind) + (row.deep ? " deep" : "");
        // The expected record name comes from the same function that the table's kinds index, so
        // this checks that the command uses it, not how the names are spelled.
        expectRecordedAndReversible(
            b, [&] { return addLayerCommand(&b.controller, row.kind); },
            {addLayerUndoName(row.kind), kUndoLayerAdd}, what);
        ASSERT_EQ(b->layerCount(), 2) << what;
        // The bench holds a single layer at index 0, so the new one must land directly above it at
        // index 1 and become the current layer.
        const CMangaLayer& added = *b->layerAt(1);
        EXPECT_EQ(added.type(), row.type) << what;
        EXPECT_EQ(b->currentLayerIndex(), 1) << what;
        // Both folder kinds give the same layer type and differ in blend mode alone: 1 for the
        // normal folder, 0 for the other.
        if (row.kind == kAddFolder || row.kind == kAddFolderNormal) {
            EXPECT_EQ(added.blendMode(), row.kind == kAddFolderNormal ? 1 : 0);
        }
        // Mask and stencil layers are plain 8-bit layers with masking switched on; the masking
        // type, 0 or 1, is what separates them.
        if (row.kind == kAddMaskLayer || row.kind == kAddStencilLayer) {
            EXPECT_TRUE(added.isMasking());
            EXPECT_EQ(added.maskingType(), row.kind == kAddStencilLayer ? 1 : 0);
        }
        // A 3D layer is stored as a vector layer holding one object. The count is asserted first
        // because the next lines read object 0.
        if (row.kind == kAdd3DLayer) {
            ASSERT_EQ(added.vectorObjects().objects().count(), 1);
            const CVectorObject& stage = *added.vectorObjects().objects().at(0);
            EXPECT_EQ(stage.rect.width, 640);
            EXPECT_EQ(stage.rect.height, 480);
        }
    }
    // An empty name and no name mean different things: the colour layer kind is known but has an
    // empty name, while 16 is not a kind and gives null. addLayerCommand refuses 16 in the
    // refusals below.
    EXPECT_EQ(addLayerUndoName(kAddColorLayer), std::string());
    EXPECT_EQ(addLayerUndoName(16), nullptr);
}

TEST(LayerCommandsTest, NewLayerGoesIntoAnOpenFolderOnly)
{
    for (bool open : {true, false}) {
        // The second number of a spec is the index of the parent, so layer 0 lies in the folder at
        // index 1. The folder is current, and its closed flag is all that changes between the two
        // runs.
        TCommandBench b({{k32, 1}, {kFolder, kTopLevel, kCurrent | (open ? 0u : kClosed)}});
        ASSERT_NE(addLayerCommand(&b.controller, kAddLayer32), 0u);
        const int index = b->currentLayerIndex();
        // A folder sits above its contents. In an open one the new layer takes index 1 and pushes
        // the folder up to 2, with the folder as its parent; with a closed one it goes above the
        // folder, to index 2 at the top level.
        EXPECT_EQ(index, open ? 1 : 2);
        EXPECT_EQ(b->layerAt(index)->parentId(), open ? b->layerAt(2)->id() : -1);
    }
}

TEST(LayerCommandsTest, EachCommandRecordsOnceAndUndoes)
{
    const std::vector<TLayerSpec> pair = {{k32, kTopLevel, kContent},
                                          {k32, kTopLevel, kCurrent | kContent}};
    // A folder (id 2) over its one layer (id 1), with a separate layer (id 3) on top. Commands on
    // the folder must treat ids 1 and 2 as a unit and leave 3 alone.
    const std::vector<TLayerSpec> folder = {
        {k32, 1, kContent}, {kFolder, kTopLevel, kCurrent}, {k32, kTopLevel, kContent}};
    // Five layers at the top level, ids 1 to 5, with id 3 at index 2 as the current one.
    const std::vector<TLayerSpec> fourFlat = {
        {k32}, {k32}, {k32, kTopLevel, kCurrent}, {k32}, {k32}};
    const struct {
        const char* what;
        std::vector<TLayerSpec> specs;
        TRun run;
        // The name and the kind of record expected. The kind depends on how far the change
        // reaches: deleting one layer is recorded as that layer, deleting several as the document.
        TRecordCheck record;
        TCheck check;
    } table[] = {
        {"delete a layer",
         pair,
         [](TCommandBench& b) { return deleteLayersCommand(&b.controller); },
         {"Layer (Delete)", kUndoLayerDeleted},
         [](CMangaDoc& d) { EXPECT_EQ(d.layerCount(), 1); }},
        {"delete a folder with its contents",
         folder,
         [](TCommandBench& b) { return deleteLayersCommand(&b.controller); },
         {"Layer (Deletes)", kUndoDocument},
         [](CMangaDoc& d) { EXPECT_EQ(idsInOrder(d), std::vector<int>{3}); }},
        {"delete the selected layers",
         {{k32, kTopLevel, kSelected}, {k32}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return deleteLayersCommand(&b.controller); },
         {"Layer (Deletes)", kUndoDocument},
         [](CMangaDoc& d) { EXPECT_EQ(idsInOrder(d), std::vector<int>{2}); }},
        {"delete while the mask is edited",
         {{k32}, {k32, kTopLevel, kCurrent | kMaskEdit | kMaskContent}},
         [](TCommandBench& b) { return deleteLayersCommand(&b.controller); },
         {"Remove Mask", kUndoMaskRemoved},
         [](CMangaDoc& d) {
             // With the mask as the edit target, delete removes the mask and keeps the layer, so
             // the count must stay at 2.
             EXPECT_EQ(d.layerCount(), 2);
             EXPECT_FALSE(d.layerAt(1)->hasMask());
         }},
        {"duplicate a layer",
         pair,
         [](TCommandBench& b) { return duplicateLayersCommand(&b.controller); },
         {"Layer (Duplicate)", kUndoLayerAdd},
         [](CMangaDoc& d) {
             ASSERT_EQ(d.layerCount(), 3);
             // The copy goes directly above its source with the same pixels but an id of its own.
             // Parents are referred to by id, so a shared id would make such links ambiguous.
             EXPECT_EQ(d.layerAt(2)->grid32.getPixel(10, 10), 0xFF102030u);
             EXPECT_NE(d.layerAt(2)->id(), d.layerAt(1)->id());
         }},
        {"duplicate an empty folder",
         {{k32}, {kFolder, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return duplicateLayersCommand(&b.controller); },
         {"Layer (Duplicate)", kUndoLayerAdd},
         [](CMangaDoc& d) { EXPECT_TRUE(d.layerAt(2)->isFolder()); }},
        {"duplicate a folder with contents",
         folder,
         [](TCommandBench& b) { return duplicateLayersCommand(&b.controller); },
         {"Folder (Duplicate)", kUndoDocument},
         [](CMangaDoc& d) {
             // Two layers are added to the three. The copied pair lands above the original at
             // indices 2 and 3, and the copied layer must point to the copied folder, not to the
             // one it came from.
             ASSERT_EQ(d.layerCount(), 5);
             EXPECT_TRUE(d.layerAt(3)->isFolder());
             EXPECT_EQ(d.layerAt(2)->parentId(), d.layerAt(3)->id());
             EXPECT_EQ(d.layerAt(0)->parentId(), d.layerAt(1)->id());
         }},
        {"duplicate the selected layers",
         {{k32, kTopLevel, kSelected}, {k32}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return duplicateLayersCommand(&b.controller); },
         {"Layers (Duplicate)", kUndoDocument},
         [](CMangaDoc& d) { EXPECT_EQ(d.layerCount(), 5); }},
        {"merge down",
         {{k32}, {k32, kTopLevel, kCurrent | kContent}},
         [](TCommandBench& b) { return mergeDownCommand(&b.controller); },
         {"Merge Down", kUndoMergeDown},
         [](CMangaDoc& d) {
             ASSERT_EQ(d.layerCount(), 1);
             EXPECT_EQ(d.layerAt(0)->grid32.getPixel(10, 10), 0xFF102030u);
             // The result keeps the lower layer's id, since that layer takes in the pixels and the
             // upper one goes away.
             EXPECT_EQ(d.layerAt(0)->id(), 1);
         }},
        {"merge down into coverage",
         {{k8, kTopLevel, 0}, {k8, kTopLevel, kCurrent | kContent}},
         [](TCommandBench& b) { return mergeDownCommand(&b.controller); },
         {"Merge Down", kUndoMergeDown},
         [](CMangaDoc& d) {
             ASSERT_EQ(d.layerCount(), 1);
             EXPECT_EQ(d.layerAt(0)->grid8.getPixel(10, 10), 200);
         }},
        {"merge a folder",
         folder,
         [](TCommandBench& b) { return mergeFolderCommand(&b.controller); },
         {"Merge Folder", kUndoDocument},
         [](CMangaDoc& d) {
             ASSERT_EQ(d.layerCount(), 2);
             EXPECT_TRUE(d.layerAt(0)->is32bpp());
             EXPECT_EQ(d.layerAt(0)->name(), L"L1");
             EXPECT_EQ(d.layerAt(0)->grid32.getPixel(10, 10), 0xFF102030u);
         }},
        {"merge the selected layers",
         {{k32, kTopLevel, kSelected | kContent}, {k32}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return mergeSelectedCommand(&b.controller); },
         {"Merge Selected", kUndoDocument},
         [](CMangaDoc& d) {
             // The selected layer (id 1) and the current one (id 3) are merged although id 2 lies
             // between them. Id 2 drops to the bottom, and the result takes the place above it.
             ASSERT_EQ(d.layerCount(), 2);
             EXPECT_EQ(d.layerAt(0)->id(), 2);
             EXPECT_EQ(d.layerAt(1)->grid32.getPixel(10, 10), 0xFF102030u);
         }},
        {"merge all",
         folder,
         [](TCommandBench& b) { return mergeAllCommand(&b.controller); },
         {"Merge All", kUndoDocument},
         [](CMangaDoc& d) {
             ASSERT_EQ(d.layerCount(), 1);
             EXPECT_EQ(d.layerAt(0)->grid32.getPixel(10, 10), 0xFF102030u);
             EXPECT_EQ(d.layerAt(0)->grid32.getPixel(100, 100), 0u) << "a transparent background";
         }},
        {"merge all, hidden layers kept",
         {{k32, kTopLevel, kContent},
          {k32, 2, kHidden | kContent},
          {kFolder, kTopLevel, 0},
          {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) {
             // Hidden layers are otherwise not kept by this merge, so the option has to be set
             // here for the hidden layer and its folder to survive.
             TMergeAllOptions options;
             options.preserveInvisible = true;
             return mergeAllWithOptions(&b.controller, options);
         },
         {"Merge All", kUndoDocument},
         [](CMangaDoc& d) {
             // The merged layer at the bottom, the hidden one with its folder.
             ASSERT_EQ(d.layerCount(), 3);
             EXPECT_EQ(d.layerAt(1)->id(), 2);
             EXPECT_EQ(d.layerAt(2)->id(), 3);
             EXPECT_EQ(d.layerAt(1)->parentId(), 3);
             EXPECT_EQ(d.layerAt(0)->grid32.getPixel(10, 10), 0xFF102030u);
         }},
        {"combine in a folder",
         {{k32, kTopLevel, kSelected}, {k32}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return combineInFolder(&b.controller); },
         {"Combine In Folder", kUndoLayerOrder},
         [](CMangaDoc& d) {
             ASSERT_EQ(d.layerCount(), 4);
             // The new folder's id is not known beforehand, so it is read from the top of the
             // stack. Ids 1 and 3 move together below the folder, and id 2, which was not
             // selected, ends up at the bottom.
             EXPECT_EQ(idsInOrder(d), (std::vector<int>{2, 1, 3, d.layerAt(3)->id()}));
             EXPECT_TRUE(d.layerAt(3)->isFolder());
             EXPECT_EQ(d.layerAt(1)->parentId(), d.layerAt(3)->id());
             EXPECT_EQ(d.layerAt(2)->parentId(), d.layerAt(3)->id());
         }},
        {"dissolve a folder",
         {{k32, 1}, {kFolder, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return dissolveFolder(&b.controller); },
         {"Dissolve Folder", kUndoDocument},
         [](CMangaDoc& d) {
             ASSERT_EQ(d.layerCount(), 1);
             // The folder goes, and its layer stays with parent -1, the top level. A parent id
             // left behind would point to a folder that no longer exists.
             EXPECT_EQ(d.layerAt(0)->parentId(), -1);
         }},
        {"move a layer up",
         fourFlat,
         [](TCommandBench& b) {
             // The target is a gap counted before the layer is taken out, so 5 means above all
             // five layers. The source is an index, while the last argument is a parent id, or -1
             // for the top level.
             const TUpdateFlags flags = moveLayersTo(&b.controller, 5, 2, -1);
             // The flags tell the caller what to refresh. They are compared exactly here, where
             // the other rows need no more than a non-zero result.
             EXPECT_EQ(flags, NAVI_R | CHILD | LAYER_R);
             return flags;
         },
         {"Layer (Insert)", kUndoLayerMove},
         [](CMangaDoc& d) {
             EXPECT_EQ(idsInOrder(d), (std::vector<int>{1, 2, 4, 5, 3}));
         }},
        {"move a layer into a folder",
         {{k32}, {k32, 2}, {kFolder}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return moveLayersTo(&b.controller, 2, 3, 3); },
         {"Layer (Insert)", kUndoLayerMove},
         [](CMangaDoc& d) {
             // Gap 2 is directly below the folder at index 2, and parent 3 is that folder's id.
             // The layer with id 4 therefore becomes the folder's topmost content, and the folder
             // moves up by one.
             EXPECT_EQ(idsInOrder(d), (std::vector<int>{1, 2, 4, 3}));
             EXPECT_EQ(d.layerAt(2)->parentId(), 3);
         }},
        {"move a folder with its contents",
         {{k32, 1}, {kFolder, kTopLevel, kCurrent}, {k32}, {k32}},
         [](TCommandBench& b) { return moveLayersTo(&b.controller, 4, 1, -1); },
         {"Layer (Inserts)", kUndoLayerStack},
         [](CMangaDoc& d) {
             // Moving the folder at index 1 to gap 4 takes its layer along: ids 1 and 2 keep their
             // order and their parent link. More than one layer moves, so the record is of the
             // stack and not of a single move.
             EXPECT_EQ(idsInOrder(d), (std::vector<int>{3, 4, 1, 2}));
             EXPECT_EQ(d.layerAt(2)->parentId(), 2);
         }},
        {"move the selected layers",
         {{k32, kTopLevel, kSelected}, {k32, kTopLevel, kCurrent}, {k32}, {k32}},
         [](TCommandBench& b) { return moveLayersTo(&b.controller, 4, 1, -1); },
         {"Layer (Inserts)", kUndoLayerStack},
         [](CMangaDoc& d) {
             // The source is index 1, but the layer selected along with it moves too, and the two
             // keep their order.
             EXPECT_EQ(idsInOrder(d), (std::vector<int>{3, 4, 1, 2}));
         }},
    };
    // The check runs after the helper has done, undone and redone the command, so it looks at the
    // redone document, not just at the first result.
    for (const auto& row : table) {
        TCommandBench b(row.specs);
        expectRecordedAndReversible(
            b, [&] { return row.run(b); }, row.record, row.what);
        SCOPED_TRACE(row.what);
        row.check(*b);
    }
}

TEST(LayerCommandsTest, MovedLayersStaySelected)
{
    TCommandBench b({{k32, kTopLevel, kSelected}, {k32, kTopLevel, kCurrent}, {k32}, {k32}});
    ASSERT_NE(moveLayersTo(&b.controller, 4, 1, -1), 0u);
    // The two moved layers went from indices 0 and 1 to 2 and 3. The current layer and the
    // selection flags must follow the layers; kept by index, they would now mark ids 3 and 4.
    EXPECT_EQ(b->currentLayer()->id(), 2);
    EXPECT_EQ(b->flaggedCount(), 2);
    EXPECT_TRUE(b->isLayerFlagged(2));
    EXPECT_TRUE(b->isLayerFlagged(3));
}

// The stack: 0 in F1, F1 (1) in F2, 2 in F2, F2 (3) current, 4 at the top.
const std::vector<TLayerSpec> kNested = {
    {k32, 1}, {kFolder, 3}, {k32, 3}, {kFolder, kTopLevel, kCurrent}, {k32}};

TEST(LayerCommandsTest, NoFolderBecomesItsOwnAncestor)
{
    const int f1 = 2, f2 = 4, top = 5; // ids
    const struct {
        const char* what;
        // The gap to move to. Gaps 1, 2 and 3 lie among the contents of F2 itself, so moving F2
        // there is refused even with the top level as the parent.
        int target;
        int parent;
        bool selectTop;  // layer 4 selected too: the several-layer form
        bool dispatcher; // through moveLayersTo
    } table[] = {
        {"into its lowest content", 1, -1, false, false},
        {"below its sub-folder", 1, -1, false, true},
        {"above its sub-folder", 2, -1, false, false},
        {"above its last content", 3, -1, false, false},
        {"above itself, under its sub-folder", 5, f1, false, false},
        {"above itself, under itself", 5, f2, false, false},
        {"under a layer that is no folder", 5, top, false, false},
        {"with the top layer, under its sub-folder", 0, f1, true, false},
        {"with the top layer, under itself", 0, f2, true, true},
    };
    for (const auto& row : table) {
        TCommandBench b(kNested);
        // The flag is set by hand, then the selection is put in order, so that layer 4 and the
        // current folder count as selected together before the several-layer form runs.
        if (row.selectTop) {
            b->layers().setFlag(4, true);
            b->layers().fixSelection();
        }
        // The index of F2, the folder that each row tries to move into or under its own contents.
        const int source = 3;
        expectRefused(
            b,
            [&] {
                // The inner functions are also called directly, because each must refuse a cycle
                // by itself and not depend on the dispatcher to have checked first.
                if (row.dispatcher)
                    return moveLayersTo(&b.controller, row.target, source, row.parent);
                return row.selectTop ? moveSelectedLayersTo(&b.controller, row.target, row.parent)
                                     : moveLayerTo(&b.controller, row.target, source, row.parent);
            },
            row.what);
        // Every parent chain still ends at the top level.
        for (int i = 0; i < b->layerCount(); ++i)
            EXPECT_LE(b->layerDepth(i), 2) << row.what;
    }
}

// "Delete Draft" removes every draft layer and draft folder (with its
// contents) under one record and makes the topmost remaining layer current;
// a document of drafts alone, or without drafts, is left as it is.
TEST(LayerCommandsTest, DeleteDraftLayers)
{
    const struct {
        const char* what;
        std::vector<TLayerSpec> specs;
        // The ids that must be left, from bottom to top. In the row with a draft folder, id 1 is
        // no draft itself but goes with the folder, so id 3 alone remains.
        std::vector<int> kept; // ids
    } table[] = {
        {"one draft among three", {{k32}, {k32, kTopLevel, kDraft}, {k32, kTopLevel, kCurrent}}, {1, 3}},
        {"the current layer is a draft", {{k32}, {k8, kTopLevel, kDraft | kCurrent}}, {1}},
        {"drafts next to each other", {{k32, kTopLevel, kDraft}, {k32, kTopLevel, kDraft}, {k8}}, {3}},
        {"a draft folder goes with its contents",
         {{k32, 1}, {kFolder, kTopLevel, kDraft}, {k32, kTopLevel, kCurrent}}, {3}},
        {"a draft inside a folder", {{k32, 2, kDraft}, {k8, 2}, {kFolder, kTopLevel, kCurrent}}, {2, 3}},
    };
    for (const auto& row : table) {
        TCommandBench b(row.specs);
        EXPECT_TRUE(canDeleteDraftLayers(&b.controller)) << row.what;
        expectRecordedAndReversible(
            b, [&] { return deleteDraftLayers(&b.controller); }, {"Delete Draft", kUndoDocument}, row.what);
        EXPECT_EQ(idsInOrder(*b), row.kept) << row.what;
        // The topmost remaining layer becomes current whether or not the old current layer was a
        // draft: with ids 1 and 3 left, the current index is 1.
        EXPECT_EQ(b->currentLayerIndex(), b->layerCount() - 1) << row.what;
    }

    // A document may not be left without layers, so the command refuses as a whole when drafts, or
    // a draft folder with its contents, make up the entire stack. It does not keep one of them
    // back.
    const struct {
        const char* what;
        std::vector<TLayerSpec> specs;
    } refused[] = {
        {"no draft", {{k32}, {k32, kTopLevel, kCurrent}}},
        {"only drafts", {{k32, kTopLevel, kDraft}, {k32, kTopLevel, kDraft | kCurrent}}},
        {"a draft folder holding every other layer", {{k32, 1}, {kFolder, kTopLevel, kDraft | kCurrent}}},
    };
    for (const auto& row : refused) {
        TCommandBench b(row.specs);
        expectRefused(
            b, [&] { return deleteDraftLayers(&b.controller); }, row.what);
    }
}

TEST(LayerCommandsTest, RefusalsRecordAndChangeNothing)
{
    const struct {
        const char* what;
        std::vector<TLayerSpec> specs;
        TRun run;
    } table[] = {
        {"delete the only layer",
         {{k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return deleteLayersCommand(&b.controller); }},
        {"delete a folder holding every layer",
         {{k32, 1}, {kFolder, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return deleteCurrentLayer(&b.controller); }},
        {"delete every selected layer",
         {{k32, kTopLevel, kSelected}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return deleteSelectedLayersCommand(&b.controller); }},
        {"delete a locked layer",
         {{k32}, {k32, kTopLevel, kCurrent | kLocked}},
         [](TCommandBench& b) { return deleteLayersCommand(&b.controller); }},
        {"merge down the bottom layer",
         {{k32, kTopLevel, kCurrent}, {k32}},
         [](TCommandBench& b) { return mergeDownCommand(&b.controller); }},
        {"merge down onto a vector layer",
         {{kVector}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return mergeDownCommand(&b.controller); }},
        {"merge a layer as a folder",
         {{k32}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return mergeFolderCommand(&b.controller); }},
        {"merge one selected layer",
         {{k32}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return mergeSelectedCommand(&b.controller); }},
        {"dissolve a layer",
         {{k32}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return dissolveFolder(&b.controller); }},
        {"an unknown add kind",
         {{k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return addLayerCommand(&b.controller, 16); }},
        {"move onto itself",
         {{k32}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return moveLayersTo(&b.controller, 1, 1, -1); }},
        {"into a folder the gap is not in",
         {{k32}, {kFolder}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return moveLayersTo(&b.controller, 0, 2, 2); }},
        {"move to a slot outside the stack",
         {{k32}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return moveLayersTo(&b.controller, 7, 1, -1); }},
        {"delete without room for the record",
         {{k32}, {k32, kTopLevel, kCurrent | kContent}},
         [](TCommandBench& b) {
             // With 0 allowed, every image allocation fails from the first on. The scope ends with
             // the lambda, so the comparison afterwards can allocate again. Deleting must give up
             // before it removes the layer, since without its record the deletion could not be
             // undone.
             CImageAllocFailScope failAll(0);
             return deleteLayersCommand(&b.controller);
         }},
        {"duplicate a folder without room for the record",
         {{k32, 1, kContent}, {kFolder, kTopLevel, kCurrent}},
         [](TCommandBench& b) {
             // Duplicating a folder is recorded as the document, which needs image memory. The
             // command must stop without leaving some of the copies in the stack.
             CImageAllocFailScope failAll(0);
             return duplicateLayersCommand(&b.controller);
         }},
        {"merge down without memory",
         {{k32, kTopLevel, kContent}, {k32, kTopLevel, kCurrent | kContent}},
         [](TCommandBench& b) {
             // Both layers have content, so the merge needs memory. If it gave up halfway, the
             // lower layer could be left changed with no record to bring it back.
             CImageAllocFailScope failAll(0);
             return mergeDownCommand(&b.controller);
         }},
    };
    for (const auto& row : table) {
        TCommandBench b(row.specs);
        expectRefused(
            b, [&] { return row.run(b); }, row.what);
    }
}

// A command that moves, replaces or retargets the current layer while a
// freehand stroke runs would leave the stroke's pixels without their record:
// each is refused, and the stroke still ends with exactly one record.
TEST(LayerCommandsTest, StackAndTargetChangesWaitForTheStroke)
{
    const struct {
        const char* what;
        TRun run;
    } table[] = {
        {"add", [](TCommandBench& b) { return addLayerCommand(&b.controller, kAddLayer32); }},
        {"duplicate", [](TCommandBench& b) { return duplicateLayersCommand(&b.controller); }},
        {"delete", [](TCommandBench& b) { return deleteLayersCommand(&b.controller); }},
        {"merge down", [](TCommandBench& b) { return mergeDownCommand(&b.controller); }},
        {"move", [](TCommandBench& b) { return moveLayersTo(&b.controller, 0, 1, -1); }},
        {"edit the mask",
         [](TCommandBench& b) { return setEditTargetCommand(&b.controller, 1, 1, "Edit Mask"); }},
        {"remove the mask", [](TCommandBench& b) { return removeMaskCommand(&b.controller); }},
        {"apply the mask", [](TCommandBench& b) { return applyMaskCommand(&b.controller); }},
        {"disable the mask",
         [](TCommandBench& b) { return toggleMaskEnabledCommand(&b.controller); }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        // The current layer has a mask and another layer lies below it, so that every command in
        // the table would be possible if no stroke were running.
        TCommandBench b({{k32, kTopLevel, kContent}, {k32, kTopLevel, kCurrent | kMask}});
        b->toolState()->setBrush();
        // Copied before the pen goes down: this is the state that undoing the finished stroke must
        // give back, whatever was tried in the meantime.
        const TDocCopy before(*b);
        b.controller.pointerPress(kButtonPrimary, TPenInput(40, 40, 0.8));
        // Six steps of (6, 4) take the pen from (40, 40) to (76, 64), where it is released below.
        // That is enough movement for the stroke to be active when the command is tried.
        for (int i = 1; i <= 6; ++i)
            b.controller.pointerDrag(kButtonPrimary, TPenInput(40 + 6 * i, 40 + 4 * i, 0.8));
        ASSERT_TRUE(b.controller.strokeTool()->strokeActive);
        // The helper compares the document around the command alone. The pixels the unfinished
        // stroke has already painted are there both before and after, so they do not count as a
        // change.
        expectRefused(
            b, [&] { return row.run(b); }, "during the stroke");

        b.controller.pointerRelease(kButtonPrimary, TPenInput(76, 64, 0.8));
        // One record in total: the refused command added none, and the stroke has not been split
        // in two.
        ASSERT_EQ(b.history.count(), 1);
        EXPECT_EQ(b.history.lastEntry()->name, "Brush");
        // The second argument of undoStep gives the direction, 0 for undo and 1 for redo.
        EXPECT_NE(undoStep(b, 0), 0u);
        EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "") << "the stroke's undo";
        EXPECT_NE(undoStep(b, 1), 0u);
        // The same command now succeeds on the same bench, which shows that it was the running
        // stroke, and not the setup, that held it back before.
        EXPECT_NE(row.run(b), 0u) << "allowed once the stroke has ended";
    }
}

// Each layer paints a block across four tiles, different per layer.
void paintBlocksAcrossTiles(TCommandBench& b)
{
    for (int i = 0; i < b->layerCount(); ++i) {
        CMangaLayer& layer = *b->layerAt(i);
        // The block spans x up to 169 and y from 100 to 159, so it crosses the tile border at 128
        // both ways. Channel values over 255 spill into the channel above, and from red into the
        // alpha, which is already full; the pixels stay opaque.
        for (int y = 100; y < 160; ++y)
            for (int x = 90 + 10 * i; x < 170; ++x)
                layer.grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 3 + i * 50) << 16
                                                | uint32_t(y * 5) << 8 | uint32_t(i * 70));
        // The pixels were set directly on the grid, past the commands that keep the derived data
        // in step, so the caches have to be brought up to date by hand.
        updateLayerCaches(layer);
    }
}

// A brush stroke over the blocks, from (95, 105) to (167, 153).
void drawBrushStrokeAcrossBlocks(TCommandBench& b)
{
    b->toolState()->setBrush();
    b.controller.pointerPress(kButtonPrimary, TPenInput(95, 105, 1.0));
    // Eight steps of (9, 6) from (95, 105) end at (167, 153). The fourth reaches (131, 129), past
    // the border at 128 in both directions, so the stroke touches more than one tile.
    for (int i = 1; i <= 8; ++i)
        b.controller.pointerDrag(kButtonPrimary, TPenInput(95 + 9 * i, 105 + 6 * i, 1.0));
    b.controller.pointerRelease(kButtonPrimary, TPenInput(167, 153, 1.0));
}

// The current layer's pre-edit copy is taken on first use after a merge or
// an undo changed the current layer. A stroke over the tiles the merged
// layers held must still record the pixels from before it: undoing the
// stroke and then the merge gives each document back bit for bit.
TEST(LayerCommandsTest, StrokeAfterMergeOrItsUndoRecordsThePixelsBeforeIt)
{
    const struct {
        const char* what;
        bool undoMergeFirst; // paint on the restored layer instead of the merged one
    } table[] = {{"on the merged layer", false}, {"on a layer the undo brought back", true}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{k32}, {k32}, {k32, kTopLevel, kCurrent}});
        paintBlocksAcrossTiles(b);
        // Taken before the merge, because the last undo in the first row has to get back to three
        // separate layers.
        const TDocCopy original(*b);
        ASSERT_NE(mergeAllCommand(&b.controller), 0u);
        if (row.undoMergeFirst) {
            // After this the current layer is one that the undo put back. A pre-edit copy still
            // holding the merged pixels would then be wrong for it.
            ASSERT_NE(undoStep(b, 0), 0u);
        }
        const TDocCopy beforeStroke(*b);

        drawBrushStrokeAcrossBlocks(b);
        ASSERT_EQ(b.history.lastEntry()->name, "Brush");
        // The stroke must have changed something; otherwise the undo check below would pass
        // without proving anything.
        ASSERT_NE(compareDocuments(TDocCopy(*b).doc, beforeStroke.doc), "") << "the stroke painted";

        EXPECT_NE(undoStep(b, 0), 0u);
        EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, beforeStroke.doc), "") << "the stroke's undo";
        // In the other row the merge was undone before the stroke, so no merge is left in the
        // history to undo at this point.
        if (!row.undoMergeFirst) {
            EXPECT_NE(undoStep(b, 0), 0u);
            EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, original.doc), "") << "the merge's undo";
        }
    }
}

// The merged layer's levels, which the flatten's workers build, are
// those a whole rebuild of its pixels gives, for every merge that flattens
// the stack. On a canvas of several bands and partial edge tiles, and on an
// odd-sized one whose last tile column is a pixel wide (it reaches no pixel
// of the first level) and whose merged picture has empty tiles, tiles of
// one colour, and faint pixels whose reductions turn transparent.
TEST(LayerCommandsTest, MergedLayersLevelsEqualAWholeRebuild)
{
    using TPaint = void (*)(CImageTile32& grid, int layer);
    const struct {
        const char* name;
        int width, height;
        TPaint paint;
    } documents[] = {
        {"700 by 420, painted everywhere", 700, 420,
         [](CImageTile32& grid, int i) {
             // Layer i starts at x = 60 * i and stops 40 * i short of the right edge, so the
             // overlap varies across the picture. Some pixels have alpha 0x40, which makes the
             // flatten blend instead of just taking the topmost layer.
             for (int y = 0; y < grid.height; y += 3)
                 for (int x = (y / 3) % 5 + 60 * i; x < grid.width - 40 * i; x += 2)
                     grid.setPixel(x, y, (x * 7 + y * 13) % 9 == 0 ? 0x40FFFFFFu : 0xFF000000u | uint32_t(x * y + i));
         }},
        {"1025 by 643, with empty and one-colour tiles", 1025, 643,
         [](CImageTile32& grid, int i) {
             // Tile rows 0 and 1 stay empty; a block of whole tiles of one
             // colour; faint pixels beside transparent ones; noise elsewhere.
             for (int y = 256; y < grid.height; ++y)
                 for (int x = 0; x < grid.width; ++x) {
                     // The block left of 512 and above it is opaque on layer 0 and empty on the
                     // others, so its tiles stay one colour after the merge. Below it, pixels of
                     // alpha 1 stand among transparent ones, and averaging them can round the
                     // alpha down to 0.
                     uint32_t p = 0;
                     if (x < 512 && y < 512)
                         p = i == 0 ? 0xFF3366CCu : 0;
                     else if ((x + y + i) % 7 == 0)
                         p = 0x01FFFFFFu;
                     else if (x >= 512 && (x * 3 + y * 5 + i) % 4 != 0)
                         p = 0xFF000000u | uint32_t(x * 31 + y * 17 + i * 5);
                     // Transparent pixels are skipped and not written, so the tiles that no layer
                     // paints are left untouched, which is the empty case the comparison needs.
                     if (p != 0)
                         grid.setPixel(x, y, p);
                 }
         }},
    };
    // Three ways into the flatten. All three layers are selected or current, so merging the
    // selection covers the same layers as the other two and must give levels just as exact.
    const struct {
        const char* name;
        TRun run;
    } merges[] = {
        {"merge all", [](TCommandBench& b) { return mergeAllCommand(&b.controller); }},
        {"merge visible", [](TCommandBench& b) { return mergeAllWithOptions(&b.controller, TMergeAllOptions()); }},
        {"merge selected", [](TCommandBench& b) { return mergeSelectedCommand(&b.controller); }},
    };
    for (const auto& document : documents)
        for (const auto& merge : merges) {
            SCOPED_TRACE(testing::Message() << document.name << ", " << merge.name);
            TCommandBench b({{k32, kTopLevel, kSelected}, {k32, kTopLevel, kSelected}, {k32, kTopLevel, kCurrent}},
                            document.width, document.height);
            for (int i = 0; i < b->layerCount(); ++i) {
                document.paint(b->layerAt(i)->grid32, i);
                // The sources' own caches have to match the painted pixels before the merge, so
                // that any difference found later comes from the merge itself.
                updateLayerCaches(*b->layerAt(i));
            }
            ASSERT_NE(merge.run(b), 0u);
            const CMangaLayer& merged = *b->currentLayer();
            // The reference levels are built from a separate copy of the merged pixels. This
            // leaves the layer's own levels as the merge made them, ready to be compared.
            CImageTile32 pixels(merged.grid32);
            CMipmap32 whole;
            whole.base = &pixels;
            whole.rebuildCompacted();
            for (unsigned k = 1; k <= 10; ++k) {
                const CImageTile32* fed = merged.mip32.level(k);
                const CImageTile32* rebuilt = whole.level(k);
                // Level sizes are compared before any tile, because the loop below uses one tile
                // index for both grids and that requires the same layout.
                ASSERT_TRUE(fed && rebuilt && fed->width == rebuilt->width && fed->height == rebuilt->height);
                for (size_t i = 0; i < fed->tileCount; ++i) {
                    const CImage32* a = fed->tileAt(i);
                    const CImage32* c = rebuilt->tileAt(i);
                    // A tile without pixels of its own is described by its fill value. Both sides
                    // must agree on which tiles have pixels: a tile stored on one side and reduced
                    // to a fill on the other counts as a difference, even if it looks the same.
                    // The assertion also protects the read of c below.
                    ASSERT_EQ(a != nullptr, c != nullptr) << "level " << k << " tile " << i;
                    EXPECT_EQ(fed->fillAt(i), rebuilt->fillAt(i)) << "level " << k << " tile " << i;
                    if (a) {
                        // A tile is 128 by 128 pixels of 4 bytes, 65536 bytes in all, compared
                        // without tolerance. Rounding in the flatten's workers must therefore be
                        // the same as in the whole rebuild.
                        EXPECT_EQ(std::memcmp(a->data, c->data, size_t(128) * 128 * 4), 0)
                            << "level " << k << " tile " << i;
                    }
                }
            }
        }
}

// The merged layer's pre-edit copy is left for its first stroke to take.
// Merge Visible, its undo and redo, a stroke on the merged layer and two
// undos give each document back bit for bit, with the stroke right after
// the merge or after an undo and redo of it.
TEST(LayerCommandsTest, MergeVisibleUndoRedoStrokeAndUndosGiveEachDocumentBack)
{
    // The two runs differ in how the merged layer came to be current, by the command itself or by
    // its redo. The first stroke must take a correct pre-edit copy in both cases.
    for (const bool undoRedoFirst : {false, true}) {
        SCOPED_TRACE(undoRedoFirst ? "after undo and redo" : "right after the merge");
        TCommandBench b({{k32}, {k32}, {k32, kTopLevel, kCurrent}});
        paintBlocksAcrossTiles(b);
        const TDocCopy original(*b);
        ASSERT_NE(mergeAllWithOptions(&b.controller, TMergeAllOptions()), 0u);
        // The state that the merge's redo and, later, the stroke's undo must both give back.
        const TDocCopy merged(*b);
        if (undoRedoFirst) {
            ASSERT_NE(undoStep(b, 0), 0u);
            EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, original.doc), "") << "the merge's undo";
            // The redo puts the merge back on top of the history, so both runs reach the stroke
            // with the same document and the same undo steps beneath it.
            ASSERT_NE(undoStep(b, 1), 0u);
            EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, merged.doc), "") << "the merge's redo";
        }

        drawBrushStrokeAcrossBlocks(b);
        ASSERT_EQ(b.history.lastEntry()->name, "Brush");
        ASSERT_NE(compareDocuments(TDocCopy(*b).doc, merged.doc), "") << "the stroke painted";

        // The undos run in reverse order, the stroke first and then the merge. Had the stroke
        // recorded wrong pixels, the first comparison would show it before the merge's undo
        // replaces the layer.
        EXPECT_NE(undoStep(b, 0), 0u);
        EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, merged.doc), "") << "the stroke's undo";
        EXPECT_NE(undoStep(b, 0), 0u);
        EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, original.doc), "") << "the merge's undo";
    }
}

} // namespace
} // namespace vemo::test
