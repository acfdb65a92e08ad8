// The layer property commands: each records one entry under its name, undo
// gives back the document from before and redo the one from after; refused
// commands record and change nothing.
#include "edit_command_fixture.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_mask.h"
#include "brush/paint_state.h"
#include "commands/layer_property_commands.h"
#include "image/image_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vemo::test
{
namespace
{

using TRun = std::function<TUpdateFlags(TCommandBench&)>;
using TCheck = std::function<void(CMangaDoc&)>;

// One current 32-bit layer over another.
const std::vector<TLayerSpec> kPair = {{k32, kTopLevel, kContent}, {k32, kTopLevel, kCurrent}};
// Layers 0 and 2 selected, 2 current, 1 not.
const std::vector<TLayerSpec> kTwoOfThree = {
    {k32, kTopLevel, kSelected}, {k8, kTopLevel, 0}, {k32, kTopLevel, kCurrent}};

// A new command is covered by adding a row. The row's run is checked for its one record and for a
// clean undo and redo, and its check then looks at what that comparison cannot tell: which layers
// took the new value, and which were left alone.
TEST(LayerPropertyCommandsTest, EachCommandRecordsOnceAndUndoes)
{
    // In specs each layer gives its kind, the index of its parent folder in the same list
    // (kTopLevel for none), and its flags. In record stand the name of the history entry and its
    // undo kind. Where several layers are selected the commands use a second name ending in 2 and
    // the plural kind, so the record also shows which path was taken.
    const struct {
        const char* what;
        std::vector<TLayerSpec> specs;
        TRun run;
        TRecordCheck record;
        TCheck check;
    } table[] = {
        {"opacity, one layer",
         kPair,
         [](TCommandBench& b) { return setOpacityCommand(&b.controller, 0x1280); },
         {"Opacity", kUndoLayerProperty},
         [](CMangaDoc& d) {
             // Only the low byte of the argument is kept: 0x1280 gives 0x80, where clamping to the
             // range would have given 255. Layer 0 is neither current nor selected, so it keeps
             // its full 255.
             EXPECT_EQ(d.layerAt(1)->opacity(), 0x80);
             EXPECT_EQ(d.layerAt(0)->opacity(), 255);
         }},
        {"opacity, selected layers",
         kTwoOfThree,
         [](TCommandBench& b) { return setOpacityCommand(&b.controller, 64); },
         {"Opacity2", kUndoLayersProperty},
         [](CMangaDoc& d) {
             // The unselected layer lies between the two selected ones, so a command that ran over
             // a range of indices instead of the selection would be caught at layer 1.
             EXPECT_EQ(d.layerAt(0)->opacity(), 64);
             EXPECT_EQ(d.layerAt(1)->opacity(), 255);
             EXPECT_EQ(d.layerAt(2)->opacity(), 64);
         }},
        {"lock, one layer",
         kPair,
         [](TCommandBench& b) { return toggleLockCommand(&b.controller); },
         {"Locked", kUndoLayerProperty},
         [](CMangaDoc& d) { EXPECT_TRUE(d.layerAt(1)->isLocked()); }},
        {"lock, the current one locked among three",
         {{k32, kTopLevel, kSelected},
          {k32, kTopLevel, kSelected},
          {k32, kTopLevel, kCurrent | kLocked}},
         [](TCommandBench& b) { return toggleLockCommand(&b.controller); },
         {"Locked2", kUndoLayersProperty},
         [](CMangaDoc& d) {
             // The new state comes from the current layer and is given to the whole selection.
             // Layer 2 is locked, so all three end up unlocked; flipping each layer by itself
             // would have locked layers 0 and 1.
             for (int i = 0; i < 3; ++i)
                 EXPECT_FALSE(d.layerAt(i)->isLocked()) << i;
         }},
        {"protect alpha",
         kPair,
         [](TCommandBench& b) { return toggleProtectAlphaCommand(&b.controller); },
         {"ProtectAlpha", kUndoLayerProperty},
         [](CMangaDoc& d) { EXPECT_TRUE(d.layerAt(1)->isProtectAlpha()); }},
        {"protect alpha, selected layers",
         kTwoOfThree,
         [](TCommandBench& b) { return toggleProtectAlphaCommand(&b.controller); },
         {"ProtectAlpha2", kUndoLayersProperty},
         [](CMangaDoc& d) { EXPECT_TRUE(d.layerAt(0)->isProtectAlpha()); }},
        {"draft",
         kPair,
         [](TCommandBench& b) { return toggleDraftCommand(&b.controller); },
         {"Draft", kUndoLayerProperty},
         [](CMangaDoc& d) { EXPECT_TRUE(d.layerAt(1)->isDraft()); }},
        {"draft, selected layers",
         kTwoOfThree,
         [](TCommandBench& b) { return toggleDraftCommand(&b.controller); },
         {"Draft2", kUndoLayersProperty},
         [](CMangaDoc& d) { EXPECT_FALSE(d.layerAt(1)->isDraft()); }},
        {"clipping",
         kPair,
         [](TCommandBench& b) { return toggleClippingCommand(&b.controller); },
         {"Clipping", kUndoLayerProperty},
         [](CMangaDoc& d) { EXPECT_TRUE(d.layerAt(1)->isClipping()); }},
        {"clipping, a selected layer in a closed folder",
         {{k32, 1, kSelected}, {kFolder, kTopLevel, kClosed}, {k32, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return toggleClippingCommand(&b.controller); },
         {"Clipping2", kUndoLayersProperty},
         [](CMangaDoc& d) {
             // Layer 0 has the folder at index 1 as its parent, and that folder is closed. The
             // layer still counts towards the selection, which is why the plural record is
             // expected although only layer 2 changes.
             EXPECT_FALSE(d.layerAt(0)->isClipping())
                 << "hidden in the tree: recorded, not changed";
             EXPECT_TRUE(d.layerAt(2)->isClipping());
         }},
        {"mask kind on a plain 8-bit layer",
         {{k8, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return toggleMaskingKindCommand(&b.controller, kMaskingMask); },
         {"Layer Property (Masking)", kUndoLayerProperty},
         [](CMangaDoc& d) {
             // This row and the next two cover the three outcomes of the toggle. A layer that is
             // no mask becomes one of the asked kind, a mask of another kind switches to the asked
             // kind, and a mask already of that kind stops being a mask.
             EXPECT_TRUE(d.layerAt(0)->isMasking());
             EXPECT_EQ(d.layerAt(0)->maskingType(), kMaskingMask);
         }},
        {"stencil kind on a mask layer",
         {{k8, kTopLevel, kCurrent | kMasking}},
         [](TCommandBench& b) {
             return toggleMaskingKindCommand(&b.controller, kMaskingStencil);
         },
         {"Layer Property (Masking)", kUndoLayerProperty},
         [](CMangaDoc& d) {
             // Masking has to stay on here: asking for a different kind replaces the kind and does
             // not switch the mask off.
             EXPECT_TRUE(d.layerAt(0)->isMasking());
             EXPECT_EQ(d.layerAt(0)->maskingType(), kMaskingStencil);
         }},
        {"mask kind again on a mask layer",
         {{k8, kTopLevel, kCurrent | kMasking}},
         [](TCommandBench& b) { return toggleMaskingKindCommand(&b.controller, kMaskingMask); },
         {"Layer Property (Masking)", kUndoLayerProperty},
         [](CMangaDoc& d) { EXPECT_FALSE(d.layerAt(0)->isMasking()); }},
        {"blend",
         kPair,
         [](TCommandBench& b) { return setBlendCommand(&b.controller, 3); },
         {"Layer Property (Blend)", kUndoLayerProperty},
         [](CMangaDoc& d) { EXPECT_EQ(d.layerAt(1)->blendMode(), 3); }},
        {"visibility",
         kPair,
         [](TCommandBench& b) { return setLayerVisibleCommand(&b.controller, 0, false); },
         {"Layer Visible", kUndoVisibility},
         [](CMangaDoc& d) { EXPECT_FALSE(d.layerAt(0)->isVisible()); }},
        {"layer colour",
         {{k8, kTopLevel, kSelected},
          {k32, kTopLevel, kSelected},
          {k8, kTopLevel, kSelected | kHidden},
          {k1, kTopLevel, kCurrent}},
         [](TCommandBench& b) {
             // The fore colour is set inside the run because the bench does not exist yet when the
             // table is built. It must come before the command, which reads it from the paint
             // state.
             b->paintState()->setForeColor(0xFF336699u);
             return setLayerColorFromFore(&b.controller);
         },
         {"LayerColor", kUndoLayersProperty},
         [](CMangaDoc& d) {
             // All four layers are selected or current, so what decides is the layer itself. The
             // visible 8-bit and 1-bit layers take the fore colour, while the 32-bit one and the
             // hidden 8-bit one keep opaque black.
             EXPECT_EQ(d.layerAt(0)->color(), 0xFF336699u);
             EXPECT_EQ(d.layerAt(1)->color(), 0xFF000000u) << "not a mono layer";
             EXPECT_EQ(d.layerAt(2)->color(), 0xFF000000u) << "hidden";
             EXPECT_EQ(d.layerAt(3)->color(), 0xFF336699u);
         }},
        {"edit the mask",
         {{k32, kTopLevel, kCurrent | kMask}},
         [](TCommandBench& b) {
             // The arguments after the controller are the layer index, the target (1 for the mask,
             // 0 for the pixels) and the name that the history entry gets. The row starts with a
             // mask that is not being edited; with kMaskEdit the same call is refused, as the
             // refusal table shows.
             return setEditTargetCommand(&b.controller, 0, 1, "Mask Activated");
         },
         {"Mask Activated", kUndoLayerProperty},
         [](CMangaDoc& d) { EXPECT_TRUE(d.layerAt(0)->isEditingMask()); }},
        {"edit the pixels",
         {{k32, kTopLevel, kCurrent | kMaskEdit}},
         [](TCommandBench& b) {
             return setEditTargetCommand(&b.controller, 0, 0, "Layer Activated");
         },
         {"Layer Activated", kUndoLayerProperty},
         [](CMangaDoc& d) { EXPECT_TRUE(d.layerAt(0)->isEditingLayer()); }},
        {"mask link",
         {{k32, kTopLevel, kCurrent | kMask}},
         [](TCommandBench& b) {
             // The command is a toggle and the bench's mask starts out linked, so one call has to
             // leave it unlinked.
             return toggleMaskLinkCommand(&b.controller, 0, "LayerMask Link Changed");
         },
         {"LayerMask Link Changed", kUndoLayerProperty},
         [](CMangaDoc& d) { EXPECT_FALSE(d.layerAt(0)->isMaskLinked()); }},
        {"add a mask",
         kPair,
         [](TCommandBench& b) { return addLayerMaskCommand(&b.controller); },
         {"Layer Mask", kUndoMaskAdded},
         [](CMangaDoc& d) { EXPECT_TRUE(d.layerAt(1)->isEditingMask()); }},
        {"remove the mask",
         {{k32, kTopLevel, kCurrent | kMaskEdit | kMaskContent}},
         [](TCommandBench& b) { return removeMaskCommand(&b.controller); },
         {"Remove Mask", kUndoMaskRemoved},
         [](CMangaDoc& d) { EXPECT_FALSE(d.layerAt(0)->hasMask()); }},
        {"apply the mask",
         {{k32, kTopLevel, kCurrent | kContent | kMask | kMaskContent}},
         [](TCommandBench& b) { return applyMaskCommand(&b.controller); },
         {"Apply Mask", kUndoLayer},
         [](CMangaDoc& d) { EXPECT_FALSE(d.layerAt(0)->hasMask()); }},
        {"disable the mask",
         {{k32, kTopLevel, kCurrent | kMask | kMaskContent}},
         [](TCommandBench& b) { return toggleMaskEnabledCommand(&b.controller); },
         {"Enable LM", kUndoMaskEnabled},
         [](CMangaDoc& d) { EXPECT_FALSE(d.layerAt(0)->isMaskEnabled()); }},
    };
    // Each row gets its own bench, so neither layers nor history entries carry over from one
    // command to the next and the rows can stand in any order.
    for (const auto& row : table) {
        TCommandBench b(row.specs);
        expectRecordedAndReversible(
            b, [&] { return row.run(b); }, row.record, row.what);
        // Redo left the state after the command.
        row.check(*b);
    }
}

// The rows have no record and no check, since a refusal leaves nothing to describe. Most of them
// repeat a call that succeeds in the table above with one precondition taken away, so that the
// missing precondition is what the row tests.
TEST(LayerPropertyCommandsTest, RefusalsRecordAndChangeNothing)
{
    const struct {
        const char* what;
        std::vector<TLayerSpec> specs;
        TRun run;
    } table[] = {
        {"blend mode out of range", kPair,
         [](TCommandBench& b) { return setBlendCommand(&b.controller, 23); }},
        {"mask target while the mask is edited",
         {{k32, kTopLevel, kCurrent | kMaskEdit}},
         [](TCommandBench& b) {
             // Choosing the target that is already active must not count as an edit, or clicking
             // the same thumbnail again would fill the history with steps that undo nothing.
             return setEditTargetCommand(&b.controller, 0, 1, "Mask Activated");
         }},
        {"pixel target while the pixels are edited",
         {{k32, kTopLevel, kCurrent | kMask}},
         [](TCommandBench& b) {
             return setEditTargetCommand(&b.controller, 0, 0, "Layer Activated");
         }},
        {"mask target without a mask", kPair,
         [](TCommandBench& b) {
             // Layer 1 of the pair exists but has no mask, so it is the target that is refused
             // here and not the index.
             return setEditTargetCommand(&b.controller, 1, 1, "Mask Activated");
         }},
        {"a target other than 0 and 1",
         {{k32, kTopLevel, kCurrent | kMask}},
         [](TCommandBench& b) { return setEditTargetCommand(&b.controller, 0, 2, "x"); }},
        {"an index outside the stack", kPair,
         [](TCommandBench& b) {
             // The pair has only the indices 0 and 1, so 9 has to be turned down before any layer
             // is looked up.
             return setEditTargetCommand(&b.controller, 9, 1, "Mask Activated");
         }},
        {"mask link without a mask", kPair,
         [](TCommandBench& b) {
             return toggleMaskLinkCommand(&b.controller, 1, "LayerMask Link Changed");
         }},
        {"a second mask",
         {{k32, kTopLevel, kCurrent | kMask}},
         [](TCommandBench& b) { return addLayerMaskCommand(&b.controller); }},
        {"remove without a mask", kPair,
         [](TCommandBench& b) { return removeMaskCommand(&b.controller); }},
        {"enable without a mask", kPair,
         [](TCommandBench& b) { return toggleMaskEnabledCommand(&b.controller); }},
        {"visibility it already has", kPair,
         [](TCommandBench& b) { return setLayerVisibleCommand(&b.controller, 0, true); }},
        {"layer colour without a raster layer",
         {{kVector, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return setLayerColorFromFore(&b.controller); }},
        {"flags of an empty stack",
         {},
         [](TCommandBench& b) {
             // With no layers there is no current layer for these six commands to work on. Their
             // results are joined with a bitwise or, so a flag returned by any one of them still
             // shows in the row's result. C++ does not fix the order in which the operands run,
             // which does not matter as long as none of them changes anything.
             return setOpacityCommand(&b.controller, 5) | toggleLockCommand(&b.controller) |
                    toggleClippingCommand(&b.controller) | toggleDraftCommand(&b.controller) |
                    toggleProtectAlphaCommand(&b.controller) | setBlendCommand(&b.controller, 2);
         }},
        {"mask kind on a colour layer", kPair,
         [](TCommandBench& b) { return toggleMaskingKindCommand(&b.controller, kMaskingMask); }},
        {"mask kind on a clipping 8-bit layer",
         {{k8, kTopLevel, kContent}, {k8, kTopLevel, kCurrent | kClipping}},
         [](TCommandBench& b) { return toggleMaskingKindCommand(&b.controller, kMaskingMask); }},
        {"a masking kind outside the table",
         {{k8, kTopLevel, kCurrent}},
         [](TCommandBench& b) { return toggleMaskingKindCommand(&b.controller, 2); }},
        {"a record that cannot be stored",
         {{k32, kTopLevel, kCurrent | kContent | kMask | kMaskContent}},
         [](TCommandBench& b) {
             // The layer is the same as in the row that applies a mask successfully, so the
             // failing allocation alone causes the refusal. The scope object lives until the
             // command has returned. Applying a mask alters pixels and drops the mask, so a
             // command that went on without its stored record could not be undone.
             CImageAllocFailScope failAll(0);
             return applyMaskCommand(&b.controller);
         }},
    };
    for (const auto& row : table) {
        TCommandBench b(row.specs);
        expectRefused(
            b, [&] { return row.run(b); }, row.what);
    }
}

// The layer has the same flags as in the row where applying succeeds, and only the mask's enabled
// field differs. A disabled mask has no effect on the picture, so burning it into the pixels would
// change what the user sees.
TEST(LayerPropertyCommandsTest, OnlyAShownMaskIsApplied)
{
    TCommandBench b({{k32, kTopLevel, kCurrent | kContent | kMask | kMaskContent}});
    // The field is written directly because toggleMaskEnabledCommand would leave an entry of its
    // own in the history. It also has to happen before expectRefused, as a change made inside the
    // run would count as one made by the refused command.
    b->currentLayer()->mask()->enabled = 0;
    expectRefused(
        b, [&] { return applyMaskCommand(&b.controller); }, "a disabled mask");
}

// The setting decides only about the record. The command still hides the layer and returns update
// flags, so this case differs from a refusal. The visibility row in the table above does not touch
// the setting and gets its record, which shows that it is on by default.
TEST(LayerPropertyCommandsTest, VisibilityIsRecordedOnlyWhileTheSettingIsOn)
{
    TCommandBench b(kPair);
    b->canvasSettings()->undoLayerVisibility = 0;
    EXPECT_NE(setLayerVisibleCommand(&b.controller, 0, false), 0u);
    EXPECT_FALSE(b->layerAt(0)->isVisible());
    EXPECT_EQ(b.history.count(), 0);
}

// Were the mask to stay the target after being disabled, the next stroke would go into something
// that is no longer shown. The way back is not symmetrical: enabling the mask does not make it the
// target again.
TEST(LayerPropertyCommandsTest, DisablingTheEditedMaskReturnsToThePixels)
{
    TCommandBench b({{k32, kTopLevel, kCurrent | kMaskEdit}});
    ASSERT_NE(toggleMaskEnabledCommand(&b.controller), 0u);
    EXPECT_TRUE(b->currentLayer()->isEditingLayer());
    // Enabling again leaves the target alone.
    ASSERT_NE(toggleMaskEnabledCommand(&b.controller), 0u);
    EXPECT_TRUE(b->currentLayer()->isMaskEnabled());
    EXPECT_TRUE(b->currentLayer()->isEditingLayer());
}

// The checks build on each other and their order matters: first the folder is current, then a
// selection is added, and last layer 0 becomes current and is locked.
TEST(LayerPropertyCommandsTest, Predicates)
{
    TCommandBench b({{k32, kTopLevel, kContent}, {kFolder, kTopLevel, kCurrent}});
    EXPECT_TRUE(canAddMaskView(&b.view));
    EXPECT_FALSE(hasCurrentMaskView(&b.view));
    EXPECT_TRUE(currentLayerHasCopyableContent(&b.view)) << "a folder";
    EXPECT_TRUE(currentLayerTransformable(&b.view)) << "a folder without a selection";
    // Only the selection changes between the two transform checks, so it alone turns the answer
    // for the folder from yes to no.
    b.doc.select(TRect(0, 0, 4, 4));
    EXPECT_FALSE(currentLayerTransformable(&b.view)) << "a folder with a selection";
    // Layer 0 was built with content, so the lock is what makes it fail the copy check that
    // follows.
    b->setCurrentLayer(0);
    b->currentLayer()->setLocked(true);
    EXPECT_FALSE(currentLayerHasCopyableContent(&b.view)) << "locked";
    // A locked current layer does not stop a new layer from being added.
    EXPECT_TRUE(canAddLayerView(&b.view));
    EXPECT_FALSE(isPointerEditActive(&b.controller));
    EXPECT_TRUE(isTransformMoveOrIdle(&b.controller));
    // A parent id that is given comes back unchanged. With -1 the result stays -1 both for a layer
    // at the top level and for no layer at all, so the function has to accept a null layer.
    EXPECT_EQ(resolveParentId(b->layerAt(0), 7), 7);
    EXPECT_EQ(resolveParentId(b->layerAt(0), -1), -1);
    EXPECT_EQ(resolveParentId(nullptr, -1), -1);
}

} // namespace
} // namespace vemo::test
