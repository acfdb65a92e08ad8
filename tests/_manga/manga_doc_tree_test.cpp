/*
 * Checks how a document answers questions about its layer tree, where the stack is a flat array
 * from the bottom up and each layer names its parent by id, with -1 for the top level. One large
 * table pairs small stacks with queries and the expected answer as text. Further tests cover the
 * current layer and selected flags, the repair of parent cycles and duplicate ids, whole-stack
 * predicates, bounds and small helpers. The last part edits the layer array directly and compares
 * each tree query with CReferenceTree, which recomputes the answers by plain search, so a lookup
 * left stale by an edit shows up as a difference.
 */
#include "_manga/doc_builder.h"

#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace vemo;
using namespace vemo::test;

namespace {

// ---- Document shapes

// Every kind, with a folder inside a folder:
//   10 adjust
//    9 folder F ─┬ 8 vector, 7 text
//                ├ 6 folder G ─┬ 5 pen, 4 64-bit
//                └ 3 32-bit, 2 16-bit
//    1 8-bit
//    0 1-bit
std::vector<TLayerSpec> allKinds()
{
    // The second field of a spec is the index of the parent within this list, not its id. The
    // builder turns it into that entry's id, and ids run from 1 by default, so folder F at index 9
    // has id 10. That is why the table asks folderRange about 9 but isInFolder about 10.
    return {{k1}, {k8}, {k16, 9}, {k32, 9}, {k64, 6}, {kPen, 6},
            {kFolder, 9}, {kText, 9}, {kVector, 9}, {kFolder}, {kAdjust}};
}

// A (id 1), B (id 3, in F), F (id 2).
std::vector<TLayerSpec> threeWithIds()
{
    // The ids 1, 3, 2 do not follow the indices, so a query that mixes up an id with an index plus
    // one gives a wrong answer here. B is at index 1 and names index 2, whose id happens to be 2
    // as well.
    return {{k32, kTopLevel, 0, 1}, {k32, 2, 0, 3}, {kFolder, kTopLevel, 0, 2}};
}

// 6 folder F3 (locked) ─ 5 vector
// 4 32-bit draft
// 3 folder F1 (closed) ─┬ 2 folder F2 (hidden) ─ 1 8-bit (hidden, locked)
//                       └ 0 32-bit
std::vector<TLayerSpec> visibility()
{
    // Three separate properties pass down the tree here. Hiding F2 hides layer 1, locking F3 locks
    // the vector layer 5, and closing F1 only takes rows 0 to 2 out of the layer list: layer 0
    // still counts as visible, while shownRows leaves 3, 4, 5 and 6.
    return {{k32, 3}, {k8, 2, kHidden | kLocked}, {kFolder, 3, kHidden}, {kFolder, kTopLevel, kClosed},
            {k32, kTopLevel, kDraft}, {kVector, 6}, {kFolder, kTopLevel, kLocked}};
}

// Flags on the folder 2, on 3 and (current) on 4.
std::vector<TLayerSpec> selection()
{
    // Being current also flags layer 4 as selected. Layers 0 and 1 carry no flag but count as
    // selected through folder 2, so the ordered list is 0 to 4, while the topmost list names only
    // 2, 3 and 4 because the folder stands for its contents.
    return {{k32, 2}, {k8, 2}, {kFolder, kTopLevel, kSelected}, {k1, kTopLevel, kSelected},
            {k32, kTopLevel, kCurrent}, {k16}};
}

// 0 other, 1 base L, 2 and 3 clipping onto it, 4 an empty pass-through
// folder that clips too.
std::vector<TLayerSpec> clipping()
{
    // The two base queries differ for a direct clipper. For layer 2, clipBaseFor gives 1 but
    // clipBaseIndex gives -1, while layer 3 gets 1 from clipBaseIndex. Code that needs the base of
    // the lowest clipping layer cannot swap one for the other.
    return {{k32}, {k32}, {k32, kTopLevel, kClipping}, {k32, kTopLevel, kClipping},
            {kFolder, kTopLevel, kClipping}};
}

// 0 base, 1 mask layer, 2 stencil layer.
std::vector<TLayerSpec> masking() { return {{k32}, {k8, kTopLevel, kMasking}, {k8, kTopLevel, kStencil}}; }

// Two-layer stacks for merge down: lower, upper (current).
std::vector<TLayerSpec> pair(TLayerSpec lower, TLayerSpec upper)
{
    // The flag is added with OR, so clipping, masking or selected flags given by the case stay in
    // place. In these specs the fourth field is the id, where 0 asks for the default numbering,
    // and the fifth is the blend mode. A lower layer with mode 2 therefore differs from an upper
    // one that leaves the field out.
    upper.flags |= kCurrent;
    return {lower, upper};
}

std::vector<TLayerSpec> one(TLayerSpec only)
{
    // The layer is both the whole stack and the current layer, which matters for the delete cases:
    // the last layer may not go, but with its mask under edit the answer becomes 1 unless the
    // layer is locked.
    only.flags |= kCurrent;
    return {only};
}

// Wraps an expression in a function without captures, so it is evaluated later, against the
// document that the test has just built from the row's specs. Each expression has to call its
// document d, the name of the parameter.
#define Q(...) [](CTestDoc& d) { return show(__VA_ARGS__); }

struct TQueryCase {
    // The shape name and the query text only label a failure; the specs and the function do the
    // work. Answers are compared as the text that show makes, so that numbers, booleans and lists
    // share one column.
    const char* shape;
    std::vector<TLayerSpec> specs;
    const char* query;
    std::function<std::string(CTestDoc&)> run;
    std::string expected;
};

// Packs the result, the first index and the last index into one list. The last index is the folder
// itself, so F gives [1,2,9] for contents 2 to 8. Starting both at 99 shows whether the call
// writes them even when it fails: a layer that is not a folder must give -1 for both.
std::vector<int> rangeOf(const CMangaDoc& doc, int i)
{
    int first = 99, last = 99;
    const bool ok = doc.folderRange(i, first, last);
    return {ok ? 1 : 0, first, last};
}

// The flag does not mean that a base exists. A layer that does not clip, or a missing index, gives
// [-1,1], while a clipping layer with nothing to clip onto gives [-1,0]. Only the two values read
// together tell those cases apart.
std::vector<int> clipBase(const CMangaDoc& doc, int i)
{
    bool found = false;
    const int base = doc.clipBaseFor(i, found);
    return {base, found ? 1 : 0};
}

// The document returns layer pointers; turning them into indices makes the chain printable and
// keeps its order, innermost ancestor first.
std::vector<int> chainIndices(const CMangaDoc& doc, int i, bool foldersOnly)
{
    std::vector<int> out;
    for (const CMangaLayer* l : doc.ancestorChain(i, foldersOnly))
        out.push_back(doc.indexOfLayer(l));
    return out;
}

std::vector<int> shownIndices(const CMangaDoc& doc)
{
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    doc.shownRows(layers, indices);
    return indices;
}

// Folds two answers into one number: ten times the index of the masking layer, plus one if it is a
// stencil. So 10 is layer 1 as a plain mask and 21 is layer 2 as a stencil; -1 means there is none
// above.
int maskingAbove(const CMangaDoc& doc, int i)
{
    bool stencil = false;
    const int above = doc.indexOfLayer(doc.maskingLayerAbove(doc.layerAt(i), stencil));
    return above < 0 ? -1 : above * 10 + (stencil ? 1 : 0);
}

bool newLayerClips(const CMangaDoc& doc)
{
    // Starting from true means that an expected false proves the call wrote the flag.
    bool flag = true;
    doc.clipFlagForNewLayer(flag);
    return flag;
}

int clipBaseImageIndex(const CMangaDoc& doc, int i)
{
    // Only the base index is of interest, so the returned image is dropped. The value 99 would
    // reveal a call that left the index unwritten. For the clipping folder at 4 the answer is its
    // own index, not the base below it.
    TRect rect;
    int base = 99;
    (void)doc.clipBaseImage(i, rect, base, 0);
    return base;
}

const std::vector<TQueryCase>& queryTable()
{
    // The table is built once, on the first call, and then shared by reference. Rows hold specs
    // rather than documents, so a query cannot affect the row after it. Several rows reuse a query
    // under another shape; when a rule changes, look for all rows with that query text, since they
    // pin both sides of each condition.
    static const std::vector<TQueryCase> table = {
        // Ancestry and folders.
        {"allKinds", allKinds(), "layerDepth(0)", Q(d->layerDepth(0)), "0"},
        {"allKinds", allKinds(), "layerDepth(2)", Q(d->layerDepth(2)), "1"},
        {"allKinds", allKinds(), "layerDepth(4)", Q(d->layerDepth(4)), "2"},
        {"allKinds", allKinds(), "layerDepth(missing)", Q(d->layerDepth(42)), "0"},
        {"allKinds", allKinds(), "parentIndex(4)", Q(d->parentIndex(4)), "6"},
        {"allKinds", allKinds(), "parentIndex(6)", Q(d->parentIndex(6)), "9"},
        {"allKinds", allKinds(), "parentIndex(top)", Q(d->parentIndex(0)), "-1"},
        {"allKinds", allKinds(), "topLevelIndex(4)", Q(d->topLevelIndex(4)), "9"},
        {"allKinds", allKinds(), "topLevelIndex(top)", Q(d->topLevelIndex(10)), "10"},
        {"allKinds", allKinds(), "topLevelIndex(missing)", Q(d->topLevelIndex(-1)), "-1"},
        {"allKinds", allKinds(), "folderRange(F)", Q(rangeOf(*d, 9)), "[1,2,9]"},
        {"allKinds", allKinds(), "folderRange(G)", Q(rangeOf(*d, 6)), "[1,4,6]"},
        {"allKinds", allKinds(), "folderRange(non-folder)", Q(rangeOf(*d, 3)), "[0,-1,-1]"},
        {"allKinds", allKinds(), "folderContents(F)", Q(d->folderContents(9)), "[2,3,4,5,6,7,8]"},
        {"allKinds", allKinds(), "folderContents(G)", Q(d->folderContents(6)), "[4,5]"},
        {"allKinds", allKinds(), "folderContents(32-bit)", Q(d->folderContents(3)), "[]"},
        {"allKinds", allKinds(), "isInFolder(4, F)", Q(d->isInFolder(4, 10)), "true"},
        {"allKinds", allKinds(), "isInFolder(0, F)", Q(d->isInFolder(0, 10)), "false"},
        {"allKinds", allKinds(), "isInFolder(4, -1)", Q(d->isInFolder(4, -1)), "true"},
        {"allKinds", allKinds(), "isInFolder(0, -1)", Q(d->isInFolder(0, -1)), "true"},
        {"allKinds", allKinds(), "topFolderOf(64-bit)", Q(d->indexOfLayer(d->topFolderOf(5))), "9"},
        {"allKinds", allKinds(), "topFolderOf(F itself)", Q(d->indexOfLayer(d->topFolderOf(10))), "9"},
        {"allKinds", allKinds(), "topFolderOf(top 1-bit)", Q(d->indexOfLayer(d->topFolderOf(1))), "-1"},
        {"allKinds", allKinds(), "topFolderOf(missing id)", Q(d->indexOfLayer(d->topFolderOf(77))), "-1"},
        {"allKinds", allKinds(), "ancestorChain(64-bit)", Q(chainIndices(*d, 4, false)), "[6,9]"},
        {"allKinds", allKinds(), "ancestorChain(64-bit, folders only)", Q(chainIndices(*d, 4, true)), "[6]"},
        {"allKinds", allKinds(), "ancestorChain(folder)", Q(chainIndices(*d, 6, false)), "[]"},
        {"allKinds", allKinds(), "countTopLevel", Q(d->countTopLevel()), "4"},
        {"allKinds", allKinds(), "countNonFolders", Q(d->countNonFolders()), "9"},
        {"allKinds", allKinds(), "maxLayerId", Q(d->maxLayerId()), "11"},
        {"allKinds", allKinds(), "minLayerId", Q(d->minLayerId()), "1"},
        {"allKinds", allKinds(), "layerIndexById(7)", Q(d->layerIndexById(7)), "6"},
        {"allKinds", allKinds(), "layerIndexById(-1)", Q(d->layerIndexById(-1)), "-1"},
        {"allKinds", allKinds(), "hasTextLayer", Q(d->hasTextLayer()), "true"},
        {"allKinds", allKinds(), "has64bppLayer", Q(d->has64bppLayer()), "true"},
        {"allKinds", allKinds(), "hasClippingLayer", Q(d->hasClippingLayer()), "false"},
        {"allKinds", allKinds(), "needsColorOutput", Q(d->needsColorOutput()), "32"},
        {"allKinds", allKinds(), "maxSelectedDepth (adjust current)", Q(d->maxSelectedDepth()), "0"},
        {"threeWithIds", threeWithIds(), "folderRange(F)", Q(rangeOf(*d, 2)), "[1,1,2]"},
        {"threeWithIds", threeWithIds(), "folderContents(F)", Q(d->folderContents(2)), "[1]"},
        {"threeWithIds", threeWithIds(), "layerDepth(B)", Q(d->layerDepth(1)), "1"},
        {"threeWithIds", threeWithIds(), "parentIndex(B)", Q(d->parentIndex(1)), "2"},
        {"threeWithIds", threeWithIds(), "topLevelIndex(B)", Q(d->topLevelIndex(1)), "2"},
        {"threeWithIds", threeWithIds(), "countTopLevel", Q(d->countTopLevel()), "2"},

        // Visibility, locks, drafts and the rows of the layer list.
        {"visibility", visibility(), "visibleInTree(0)", Q(d->isLayerVisibleInTree(0)), "true"},
        {"visibility", visibility(), "visibleInTree(1)", Q(d->isLayerVisibleInTree(1)), "false"},
        {"visibility", visibility(), "visibleInTree(2)", Q(d->isLayerVisibleInTree(2)), "false"},
        {"visibility", visibility(), "visibleInTree(missing)", Q(d->isLayerVisibleInTree(9)), "false"},
        {"visibility", visibility(), "lockedInTree(0)", Q(d->isLayerLockedInTree(0)), "false"},
        {"visibility", visibility(), "lockedInTree(1)", Q(d->isLayerLockedInTree(1)), "true"},
        {"visibility", visibility(), "lockedInTree(5)", Q(d->isLayerLockedInTree(5)), "true"},
        {"visibility", visibility(), "draftInTree(4)", Q(d->isDraftInTree(4)), "true"},
        {"visibility", visibility(), "draftInTree(0)", Q(d->isDraftInTree(0)), "false"},
        {"visibility", visibility(), "shownInTree(0)", Q(d->isShownInTree(0)), "false"},
        {"visibility", visibility(), "shownInTree(3)", Q(d->isShownInTree(3)), "true"},
        {"visibility", visibility(), "shownRows", Q(shownIndices(*d)), "[3,4,5,6]"},
        {"visibility", visibility(), "editableInTree(0)", Q(d->isLayerEditableInTree(0)), "true"},
        {"visibility", visibility(), "editableInTree(1)", Q(d->isLayerEditableInTree(1)), "false"},
        {"visibility", visibility(), "editableInTree(hidden folder)", Q(d->isLayerEditableInTree(2)), "false"},
        {"visibility", visibility(), "editableInTree(open folder)", Q(d->isLayerEditableInTree(3)), "true"},
        {"visibility", visibility(), "editableInTree(vector in locked)", Q(d->isLayerEditableInTree(5)), "false"},
        {"visibility", visibility(), "effectivelyHidden(F1)", Q(d->isEffectivelyHidden(3)), "true"},
        {"visibility", visibility(), "effectivelyHidden(0)", Q(d->isEffectivelyHidden(0)), "false"},
        {"visibility", visibility(), "effectivelyHidden(1)", Q(d->isEffectivelyHidden(1)), "true"},
        {"visibility", visibility(), "effectivelyHidden(missing)", Q(d->isEffectivelyHidden(-1)), "false"},
        {"empty folder", {{kFolder, kTopLevel, kHidden}}, "effectivelyHidden", Q(d->isEffectivelyHidden(0)), "false"},

        // Selection through folders, and the index lists.
        {"selection", selection(), "selectedInTree(0)", Q(d->isLayerSelectedInTree(0)), "true"},
        {"selection", selection(), "selectedInTree(5)", Q(d->isLayerSelectedInTree(5)), "false"},
        {"selection", selection(), "selectedInTree(-1)", Q(d->isLayerSelectedInTree(-1)), "false"},
        {"selection", selection(), "inSelectedFolder(1)", Q(d->isInSelectedFolder(1)), "true"},
        {"selection", selection(), "inSelectedFolder(2)", Q(d->isInSelectedFolder(2)), "false"},
        {"selection", selection(), "selectedIndicesOrdered", Q(d->selectedIndicesOrdered()), "[0,1,2,3,4]"},
        {"selection", selection(), "selectedLayerIndices", Q(d->selectedLayerIndices()), "[0,1,2,3,4]"},
        {"selection", selection(), "selectedTopmostIndices", Q(d->selectedTopmostIndices()), "[2,3,4]"},
        {"selection", selection(), "selectedLayerList(paintable)", Q(d->selectedLayerList(true)), "[0,1,3,4]"},
        {"selection", selection(), "selectedRasterLayers", Q(d->selectedRasterLayers()), "[0,1,3,4]"},
        {"selection", selection(), "layersForConversion(32)", Q(d->layersForConversion(k32)), "[1,3]"},
        {"selection", selection(), "layersForConversion(8)", Q(d->layersForConversion(k8)), "[0,3,4]"},
        {"selection", selection(), "maxSelectedDepth", Q(d->maxSelectedDepth()), "32"},
        {"selection", selection(), "canDuplicateSelected", Q(d->canDuplicateSelected()), "true"},
        {"selection", selection(), "canDeleteLayer (one unselected)", Q(d->canDeleteLayer()), "1"},
        {"selection", selection(), "canMoveLayerTo(5, 4) past the span", Q(d->canMoveLayerTo(5, 4)), "true"},
        {"selection", selection(), "canMoveLayerTo(3, 4) into the span", Q(d->canMoveLayerTo(3, 4)), "false"},
        {"text to 32", {{kText, kTopLevel, kCurrent}}, "layersForConversion(32)", Q(d->layersForConversion(k32)), "[0]"},
        {"text to 8", {{kText, kTopLevel, kCurrent}}, "layersForConversion(8)", Q(d->layersForConversion(k8)), "[]"},
        {"hidden", {{k8, kTopLevel, kCurrent | kHidden}}, "selectedRasterLayers", Q(d->selectedRasterLayers()), "[]"},

        // Clipping groups and masking layers.
        {"clipping", clipping(), "clipBaseFor(C1)", Q(clipBase(*d, 2)), "[1,1]"},
        {"clipping", clipping(), "clipBaseFor(base)", Q(clipBase(*d, 1)), "[-1,1]"},
        {"clipping", clipping(), "clipBaseFor(missing)", Q(clipBase(*d, 99)), "[-1,1]"},
        {"clipping", clipping(), "clipBaseIndex(C1)", Q(d->clipBaseIndex(2)), "-1"},
        {"clipping", clipping(), "clipBaseIndex(C2)", Q(d->clipBaseIndex(3)), "1"},
        {"clipping", clipping(), "clipBaseIndex(pass-through folder)", Q(d->clipBaseIndex(4)), "1"},
        {"clipping", clipping(), "clipBaseIndex(base)", Q(d->clipBaseIndex(1)), "-1"},
        {"clipping", clipping(), "hasClippingAbove(base)", Q(d->hasClippingAbove(1)), "true"},
        {"clipping", clipping(), "hasClippingAbove(other)", Q(d->hasClippingAbove(0)), "false"},
        {"clipping", clipping(), "hasClippingAbove(C2)", Q(d->hasClippingAbove(3)), "false"},
        {"clipping", clipping(), "clipBaseImage(C2)", Q(clipBaseImageIndex(*d, 3)), "1"},
        {"clipping", clipping(), "clipBaseImage(folder)", Q(clipBaseImageIndex(*d, 4)), "4"},
        {"clipping", clipping(), "hasClippingLayer", Q(d->hasClippingLayer()), "true"},
        {"no base", {{k32, kTopLevel, kClipping}}, "clipBaseFor", Q(clipBase(*d, 0)), "[-1,0]"},
        {"base outside the folder", {{k32}, {k32, 2, kClipping}, {kFolder}}, "clipBaseFor", Q(clipBase(*d, 1)), "[-1,0]"},
        {"masking", masking(), "clipBaseIndex(mask)", Q(d->clipBaseIndex(1)), "-1"},
        {"masking", masking(), "clipBaseIndex(stencil)", Q(d->clipBaseIndex(2)), "0"},
        {"masking", masking(), "maskingLayerAbove(base)", Q(maskingAbove(*d, 0)), "10"},
        {"masking", masking(), "maskingLayerAbove(mask)", Q(maskingAbove(*d, 1)), "21"},
        {"masking", masking(), "maskingLayerAbove(top)", Q(maskingAbove(*d, 2)), "-1"},
        {"masking", masking(), "hasMaskingLayer", Q(d->hasMaskingLayer()), "true"},
                {"current below clipping", {{k32, kTopLevel, kCurrent}, {k32, kTopLevel, kClipping}}, "clipFlagForNewLayer", Q(newLayerClips(*d)), "true"},
        {"current below clipping folder", {{k32, kTopLevel, kCurrent}, {kFolder, kTopLevel, kClipping}}, "clipFlagForNewLayer", Q(newLayerClips(*d)), "false"},
        {"current on top", {{k32}, {k32, kTopLevel, kClipping | kCurrent}}, "clipFlagForNewLayer", Q(newLayerClips(*d)), "false"},

        // Merge down: lower, upper (current).
        {"32 over 8, other blend", pair({k8, kTopLevel, 0, 0, 2}, {k32}), "canMergeDown", Q(d->canMergeDown()), "false"},
        {"32 over 8, same blend", pair({k8}, {k32}), "canMergeDown", Q(d->canMergeDown()), "true"},
        {"8 over 32, other blend", pair({k32, kTopLevel, 0, 0, 2}, {k8}), "canMergeDown", Q(d->canMergeDown()), "true"},
        {"clipping 8 over 8", pair({k8}, {k8, kTopLevel, kClipping}), "canMergeDown", Q(d->canMergeDown()), "false"},
        {"clipping 8 over 32", pair({k32}, {k8, kTopLevel, kClipping}), "canMergeDown", Q(d->canMergeDown()), "true"},
        {"mask over 8", pair({k8}, {k8, kTopLevel, kMasking}), "canMergeDown", Q(d->canMergeDown()), "false"},
        {"mask over 32", pair({k32}, {k8, kTopLevel, kMasking}), "canMergeDown", Q(d->canMergeDown()), "true"},
        {"1 over 1", pair({k1}, {k1}), "canMergeDown", Q(d->canMergeDown()), "true"},
        {"32 over 64, other blend", pair({k64, kTopLevel, 0, 0, 2}, {k32}), "canMergeDown", Q(d->canMergeDown()), "true"},
        {"text over 32", pair({k32}, {kText}), "canMergeDown", Q(d->canMergeDown()), "true"},
        {"vector over 8", pair({k8}, {kVector}), "canMergeDown", Q(d->canMergeDown()), "true"},
        {"32 over text", pair({kText}, {k32}), "canMergeDown", Q(d->canMergeDown()), "false"},
        {"pen over 32", pair({k32}, {kPen}), "canMergeDown", Q(d->canMergeDown()), "false"},
        {"32 over pen", pair({kPen}, {k32}), "canMergeDown", Q(d->canMergeDown()), "false"},
        {"pen over pen (no pixel rule)", pair({kPen}, {kPen}), "canMergeDown", Q(d->canMergeDown()), "false"},
        {"16 over 16 (no pixel rule)", pair({k16}, {k16}), "canMergeDown", Q(d->canMergeDown()), "false"},
        {"adjust over adjust (no pixel rule)", pair({kAdjust}, {kAdjust}), "canMergeDown", Q(d->canMergeDown()), "false"},
        {"locked lower", pair({k32, kTopLevel, kLocked}, {k32}), "canMergeDown", Q(d->canMergeDown()), "false"},
        {"onto a folder", pair({kFolder}, {k32}), "canMergeDown", Q(d->canMergeDown()), "false"},
        {"lower outside the folder", {{k32}, {k32, 2, kCurrent}, {kFolder}}, "canMergeDown", Q(d->canMergeDown()), "false"},
        {"bottom layer", {{k32, kTopLevel, kCurrent}, {k32}}, "canMergeDown", Q(d->canMergeDown()), "false"},

        // Deleting, duplicating and moving.
        {"single layer", one({k32}), "canDeleteLayer", Q(d->canDeleteLayer()), "0"},
        {"single layer, mask edited", one({k32, kTopLevel, kMaskEdit}), "canDeleteLayer", Q(d->canDeleteLayer()), "1"},
        {"single locked, mask edited", one({k32, kTopLevel, kMaskEdit | kLocked}), "canDeleteLayer", Q(d->canDeleteLayer()), "0"},
        {"two layers", pair({k32}, {k32}), "canDeleteLayer", Q(d->canDeleteLayer()), "1"},
        {"two, both selected", pair({k32, kTopLevel, kSelected}, {k32}), "canDeleteLayer", Q(d->canDeleteLayer()), "0"},
        {"folder is the stack", {{k32, 1}, {kFolder, kTopLevel, kCurrent}}, "canDeleteLayer", Q(d->canDeleteLayer()), "0"},
        {"folder and another", {{k32}, {k32, 2}, {kFolder, kTopLevel, kCurrent}}, "canDeleteLayer", Q(d->canDeleteLayer()), "1"},
        {"in a locked folder", {{k32, 1, kCurrent}, {kFolder, kTopLevel, kLocked}, {k32}}, "canDeleteLayer", Q(d->canDeleteLayer()), "0"},
        {"empty", {}, "canDeleteLayer", Q(d->canDeleteLayer()), "0"},
        {"folder with contents", {{k32, 1}, {kFolder, kTopLevel, kCurrent}}, "canDuplicateCurrent", Q(d->canDuplicateCurrent()), "false"},
        {"empty folder", one({kFolder}), "canDuplicateCurrent", Q(d->canDuplicateCurrent()), "true"},
        {"raster", one({k8}), "canDuplicateCurrent", Q(d->canDuplicateCurrent()), "true"},
        {"folder move", {{k32}, {k32, 3}, {k32, 3}, {kFolder, kTopLevel, kCurrent}, {k32}}, "canMoveLayerTo(1, 3) into itself", Q(d->canMoveLayerTo(1, 3)), "false"},
        {"folder move", {{k32}, {k32, 3}, {k32, 3}, {kFolder, kTopLevel, kCurrent}, {k32}}, "canMoveLayerTo(4, 3)", Q(d->canMoveLayerTo(4, 3)), "true"},
        {"folder move", {{k32}, {k32, 3}, {k32, 3}, {kFolder, kTopLevel, kCurrent}, {k32}}, "canMoveLayerTo(0, 3)", Q(d->canMoveLayerTo(0, 3)), "true"},
        {"folder move", {{k32}, {k32, 3}, {k32, 3}, {kFolder, kTopLevel, kCurrent}, {k32}}, "canMoveLayerTo(3, 3)", Q(d->canMoveLayerTo(3, 3)), "false"},
        {"single layer", one({k32}), "canMoveLayerTo(0, 0)", Q(d->canMoveLayerTo(1, 0)), "false"},
        {"top current", pair({k32}, {k32}), "canMoveCurrentUp", Q(d->canMoveCurrentUp()), "false"},
        {"bottom current", {{k32, kTopLevel, kCurrent}, {k32}}, "canMoveCurrentUp", Q(d->canMoveCurrentUp()), "true"},
        {"bottom current", {{k32, kTopLevel, kCurrent}, {k32}}, "canMoveCurrentDown", Q(d->canMoveCurrentDown()), "false"},
        {"bottom in a folder", {{k32, 1, kCurrent}, {kFolder}}, "canMoveCurrentDown", Q(d->canMoveCurrentDown()), "true"},
        {"top current", pair({k32}, {k32}), "canMoveCurrentDown", Q(d->canMoveCurrentDown()), "true"},

        // Adding and importing.
        {"empty", {}, "canImportAsLayer", Q(d->canImportAsLayer()), "true"},
        {"top level", one({k32}), "canImportAsLayer", Q(d->canImportAsLayer()), "true"},
        {"under a clipping layer", {{k32, kTopLevel, kCurrent}, {k32, kTopLevel, kClipping}}, "canImportAsLayer", Q(d->canImportAsLayer()), "false"},
        {"in a folder", {{k32, 1, kCurrent}, {kFolder}}, "canImportAsLayer", Q(d->canImportAsLayer()), "false"},
        {"folder with contents", {{k32, 1}, {kFolder, kTopLevel, kCurrent}}, "canAddToFolder", Q(d->canAddToFolder()), "true"},
        {"empty folder", one({kFolder}), "canAddToFolder", Q(d->canAddToFolder()), "false"},
        {"raster", one({k32}), "canAddToFolder", Q(d->canAddToFolder()), "false"},
        {"vector", one({kVector}), "canAddObject", Q(d->canAddObject()), "true"},
        {"folder", one({kFolder}), "canAddObject", Q(d->canAddObject()), "true"},
        {"raster", one({k32}), "canAddObject", Q(d->canAddObject()), "false"},

        // Masks, clipping and masking switches.
        {"with mask", one({k32, kTopLevel, kMask}), "canAddMask", Q(d->canAddMask()), "false"},
        {"with mask", one({k32, kTopLevel, kMask}), "hasCurrentMask", Q(d->hasCurrentMask()), "true"},
        {"with mask", one({k32, kTopLevel, kMask}), "isCurrentMaskEnabled", Q(d->isCurrentMaskEnabled()), "true"},
        {"folder with mask", one({kFolder, kTopLevel, kMask}), "isCurrentMaskEnabled", Q(d->isCurrentMaskEnabled()), "false"},
        {"without mask", one({k32}), "canAddMask", Q(d->canAddMask()), "true"},
        {"empty", {}, "canAddMask", Q(d->canAddMask()), "false"},
        {"above a plain layer", pair({k32}, {k32}), "canSetClipping(1)", Q(d->canSetClipping(1)), "true"},
        {"above a clipping layer", pair({k32, kTopLevel, kClipping}, {k32}), "canSetClipping(1)", Q(d->canSetClipping(1)), "false"},
        {"clipping current", pair({k32, kTopLevel, kClipping}, {k32, kTopLevel, kClipping}), "canSetClipping(1)", Q(d->canSetClipping(1)), "true"},
        {"masking current", pair({k32}, {k8, kTopLevel, kMasking}), "canSetClipping(1)", Q(d->canSetClipping(1)), "false"},
        {"8-bit", one({k8}), "canSetMasking(true)", Q(d->canSetMasking(true)), "true"},
        {"8-bit", one({k8}), "canSetMasking(false)", Q(d->canSetMasking(false)), "false"},
        {"clipping 8-bit", one({k8, kTopLevel, kClipping}), "canSetMasking(true)", Q(d->canSetMasking(true)), "false"},
        {"32-bit", one({k32}), "canSetMasking(true)", Q(d->canSetMasking(true)), "false"},
        {"masking", one({k8, kTopLevel, kMasking}), "canSetMasking(false)", Q(d->canSetMasking(false)), "true"},

        // Painting and editing the current layer.
        {"32-bit", one({k32}), "canPaintCurrentLayer", Q(d->canPaintCurrentLayer(false, false)), "true"},
        {"hidden 32-bit", one({k32, kTopLevel, kHidden}), "canPaintCurrentLayer", Q(d->canPaintCurrentLayer(false, false)), "false"},
        {"pen", one({kPen}), "canPaintCurrentLayer", Q(d->canPaintCurrentLayer(false, false)), "true"},
        {"text", one({kText}), "canPaintCurrentLayer", Q(d->canPaintCurrentLayer(false, false)), "false"},
        {"folder", one({kFolder}), "canPaintCurrentLayer", Q(d->canPaintCurrentLayer(false, false)), "false"},
        {"folder", one({kFolder}), "canPaintCurrentLayer(a)", Q(d->canPaintCurrentLayer(true, false)), "true"},
        {"folder, mask edited", one({kFolder, kTopLevel, kMaskEdit}), "canPaintCurrentLayer", Q(d->canPaintCurrentLayer(false, false)), "true"},
        {"vector", one({kVector}), "canEditCurrentLayer", Q(d->canEditCurrentLayer()), "true"},
        {"locked 32-bit", one({k32, kTopLevel, kLocked}), "canEditCurrentLayer", Q(d->canEditCurrentLayer()), "false"},
        {"folder", one({kFolder}), "canEditCurrentLayer", Q(d->canEditCurrentLayer()), "false"},
        {"folder, mask edited", one({kFolder, kTopLevel, kMaskEdit}), "canEditCurrentLayer", Q(d->canEditCurrentLayer()), "true"},
        {"32-bit", one({k32}), "isSingleEditableRaster", Q(d->isSingleEditableRaster()), "true"},
        {"two selected", pair({k32, kTopLevel, kSelected}, {k32}), "isSingleEditableRaster", Q(d->isSingleEditableRaster()), "false"},
        {"empty 32-bit", one({k32}), "acceptsPixelOp", Q(d->currentLayerAcceptsPixelOp()), "false"},
        {"painted 32-bit", one({k32, kTopLevel, kContent}), "acceptsPixelOp", Q(d->currentLayerAcceptsPixelOp()), "true"},
        {"painted 16-bit", one({k16, kTopLevel, kContent}), "acceptsPixelOp", Q(d->currentLayerAcceptsPixelOp()), "true"},
        {"painted, empty mask edited", one({k32, kTopLevel, kContent | kMaskEdit}), "acceptsPixelOp", Q(d->currentLayerAcceptsPixelOp()), "false"},
        {"painted mask edited", one({k32, kTopLevel, kMaskEdit | kMaskContent}), "acceptsPixelOp", Q(d->currentLayerAcceptsPixelOp()), "true"},
        {"empty vector", one({kVector}), "acceptsPixelOp", Q(d->currentLayerAcceptsPixelOp()), "false"},
        {"vector with an object", one({kVector, kTopLevel, kContent}), "acceptsPixelOp", Q(d->currentLayerAcceptsPixelOp()), "true"},
        {"folder", one({kFolder}), "acceptsPixelOp", Q(d->currentLayerAcceptsPixelOp()), "false"},
        {"folder, painted mask edited", one({kFolder, kTopLevel, kMaskEdit | kMaskContent}), "acceptsPixelOp", Q(d->currentLayerAcceptsPixelOp()), "true"},
        {"text", one({kText, kTopLevel, kContent}), "acceptsPixelOp", Q(d->currentLayerAcceptsPixelOp()), "false"},
        {"two selected", pair({k32, kTopLevel, kSelected | kContent}, {k32, kTopLevel, kContent}), "acceptsPixelOp", Q(d->currentLayerAcceptsPixelOp()), "false"},
        {"painted 8-bit", one({k8, kTopLevel, kContent}), "hasEditableContent", Q(d->currentLayerHasEditableContent()), "true"},
        {"empty 8-bit", one({k8}), "hasEditableContent", Q(d->currentLayerHasEditableContent()), "false"},
        {"vector", one({kVector}), "hasEditableContent", Q(d->currentLayerHasEditableContent()), "true"},
        {"folder over paint", {{k32, 1, kContent}, {kFolder, kTopLevel, kCurrent}}, "hasEditableContent", Q(d->currentLayerHasEditableContent()), "true"},
        {"folder over nothing", {{k32, 1}, {kFolder, kTopLevel, kCurrent}}, "hasEditableContent", Q(d->currentLayerHasEditableContent()), "false"},
        {"painted pen", one({kPen, kTopLevel, kContent}), "selectedPenLayersHaveContent", Q(d->selectedPenLayersHaveContent()), "true"},
        {"empty pen", one({kPen}), "selectedPenLayersHaveContent", Q(d->selectedPenLayersHaveContent()), "false"},
        {"selected folder over paint", {{k32, 1, kContent}, {kFolder, kTopLevel, kSelected}, {k8, kTopLevel, kCurrent}}, "selectedPenLayersHaveContent", Q(d->selectedPenLayersHaveContent()), "true"},
        {"selected folder over a painted layer and an empty selected one", {{k32, 2, kContent}, {k32, 2, kSelected}, {kFolder, kTopLevel, kSelected}, {k8, kTopLevel, kCurrent}}, "selectedPenLayersHaveContent", Q(d->selectedPenLayersHaveContent()), "true"},
        {"selected folder over a painted locked selected layer", {{k32, 1, kContent | kLocked | kSelected}, {kFolder, kTopLevel, kSelected}, {k8, kTopLevel, kCurrent}}, "selectedPenLayersHaveContent", Q(d->selectedPenLayersHaveContent()), "true"},
        {"selected folder over a painted pen", {{kPen, 1, kContent}, {kFolder, kTopLevel, kSelected}, {k8, kTopLevel, kCurrent}}, "selectedPenLayersHaveContent", Q(d->selectedPenLayersHaveContent()), "false"},
        {"selected folder over empty selected layers", {{k32, 2, kSelected}, {k16, 2, kSelected}, {kFolder, kTopLevel, kSelected}, {k8, kTopLevel, kCurrent}}, "selectedPenLayersHaveContent", Q(d->selectedPenLayersHaveContent()), "false"},
        {"empty", {}, "hasSelection", Q(d->hasSelection()), "false"},
        {"empty", {}, "hasSelectionOrForce(true)", Q(d->hasSelectionOrForce(true)), "true"},
    };
    return table;
}

} // namespace

TEST(MangaDocTree, QueriesAnswerAsTheTablesSay)
{
    // Each row gets its own document on a small 64 by 64 canvas. The message names shape and query
    // together because neither is unique in the table.
    for (const TQueryCase& c : queryTable()) {
        CTestDoc doc(c.specs, 64, 64);
        EXPECT_EQ(c.run(doc), c.expected) << c.shape << ": " << c.query;
    }
}

// ---- The current layer and the selected flags

TEST(MangaDocTree, SetCurrentLayerClampsAndSelectsAlone)
{
    // Two other layers start out selected, so the checks show that the call clears every earlier
    // flag as well as moving the current index. Out-of-range values are clamped to the nearest
    // end: -5 becomes 0 and 99 becomes 2.
    CTestDoc doc({{k32, kTopLevel, kSelected}, {k32, kTopLevel, kSelected}, {k32}});
    doc->setCurrentLayer(-5);
    EXPECT_EQ(doc->currentLayerIndex(), 0);
    EXPECT_EQ(show(doc->selectedIndicesOrdered()), "[0]");
    doc->setCurrentLayer(99);
    EXPECT_EQ(doc->currentLayerIndex(), 2);
    EXPECT_EQ(show(doc->selectedIndicesOrdered()), "[2]");
    EXPECT_EQ(doc->layers().flagCurrent(), 2);

    CTestDoc empty({});
    // With no layers there is nothing to clamp to, so the index reads as -1 and the pointer as
    // null. Callers have to test the pointer before using it.
    empty->setCurrentLayer(3);
    EXPECT_EQ(empty->currentIndexOrNone(), -1);
    EXPECT_EQ(empty->currentLayer(), nullptr);
}

TEST(MangaDocTree, SetCurrentLayerRefillsThePreEditCopies)
{
    // The copies hold the current layer as it was before an edit, one cache for each pixel format.
    // Moving to another layer must fill the cache that matches its format and empty the rest, or a
    // later restore would bring back pixels of the previous layer.
    CTestDoc doc({{k32, kTopLevel, kContent}, {k8, kTopLevel, kContent | kMask | kMaskContent}, {kFolder}});
    doc->setCurrentLayer(0);
    EXPECT_TRUE(doc->compositeCache32().hasContent());
    EXPECT_EQ(doc->cachedLayerId(), 1);
    doc->setCurrentLayer(1);
    EXPECT_FALSE(doc->compositeCache32().hasContent());
    // The builder paints layer content at (10,10) and mask content at (20,20), so these two pixels
    // show that the layer and its mask went to their own copies.
    EXPECT_EQ(doc->compositeCache8().getPixel(10, 10), 200);
    EXPECT_EQ(doc->maskOverlay().getPixel(20, 20), 0xFFFF);
    doc->setCurrentLayer(2);
    EXPECT_FALSE(doc->compositeCache8().hasContent());
    EXPECT_FALSE(doc->maskOverlay().hasContent());
    // A folder has no pixels to copy, yet its id is still recorded. The caches therefore count as
    // belonging to layer id 3 while being empty, and the id alone does not say that there is
    // content.
    EXPECT_EQ(doc->cachedLayerId(), 3);
    EXPECT_EQ(doc->strokeBuffers().coverage8.width, 256);
}

TEST(MangaDocTree, FoldersRememberTheirLastActiveChild)
{
    // 3 outer ─ 2 inner ─ 1, 0
    CTestDoc doc({{k32, 2}, {k32, 2}, {kFolder, 3}, {kFolder}});
    // The record holds a layer id, not an index, and is -1 until a child has been made current.
    EXPECT_EQ(lastActiveChild(doc.layer(2)), -1);
    doc->setCurrentLayer(0);
    EXPECT_EQ(lastActiveChild(doc.layer(2)), 1);
    // The outer folder records the layer itself and not the folder between them, so every ancestor
    // ends up with the same id.
    EXPECT_EQ(lastActiveChild(doc.layer(3)), 1);
    doc->setCurrentLayer(1);
    EXPECT_EQ(lastActiveChild(doc.layer(3)), 2);
    doc->setCurrentLayer(2); // a folder records nothing
    EXPECT_EQ(lastActiveChild(doc.layer(3)), 2);
    // This takes an id: 1 is the bottom layer, at index 0.
    doc->setCurrentLayerById(1);
    EXPECT_EQ(doc->currentLayerIndex(), 0);
}

TEST(MangaDocTree, SelectIndicesAndReplaceLayerAt)
{
    CTestDoc doc({{k32}, {k32}, {k32}, {k32, kTopLevel, kCurrent}});
    // Indices outside the stack, here 7 and -1, are skipped without giving up the rest of the
    // list. The current layer stays at 3.
    doc->selectIndices({0, 2, 3, 7, -1});
    EXPECT_EQ(show(doc->selectedIndicesOrdered()), "[0,2,3]");
    EXPECT_EQ(doc->currentLayerIndex(), 3);

    auto* replacement = new CMangaLayer();
    // Ownership changes hands in both directions: the document takes the replacement, and the
    // caller gets the old layer and must delete it. The selection also shrinks to the current
    // layer, so a caller that needs the earlier flags has to save them first.
    CMangaLayer* old = doc->replaceLayerAt(1, replacement);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->id(), 2);
    EXPECT_EQ(doc->layerAt(1), replacement);
    EXPECT_EQ(show(doc->selectedIndicesOrdered()), "[3]");
    delete old;
    // A bad index returns null and takes nothing. The replacement still belongs to the document
    // from the call above and must not be deleted here.
    EXPECT_EQ(doc->replaceLayerAt(9, replacement), nullptr);
}

TEST(MangaDocTree, AncestorChainsAreCachedIntoEveryLayer)
{
    // A chain lists the pass-through folders above a layer. Layer 0 sits in the isolated folder 1,
    // which sits in the pass-through folder 3. Without the flag the walk goes on past the isolated
    // folder and finds 3. With the flag it ends at the first folder, and since that one is
    // isolated, the chain is empty.
    CTestDoc doc({{k32, 1}, {kFolder, 3, kIsolated}, {k32, 3}, {kFolder}});
    doc->cacheAncestorChains(false);
    ASSERT_EQ(doc.layer(0).ancestorChain.size(), 1u); // the isolated folder is skipped
    EXPECT_EQ(doc.layer(0).ancestorChain[0], &doc.layer(3));
    EXPECT_EQ(doc.layer(2).ancestorChain.size(), 1u);
    doc->cacheAncestorChains(true);
    EXPECT_TRUE(doc.layer(0).ancestorChain.empty()); // stops at the isolated parent
    // A folder at the top level has nothing above it, and its chain must be emptied too, not left
    // from the earlier pass.
    EXPECT_TRUE(doc.layer(3).ancestorChain.empty());
}

TEST(MangaDocTree, NextOpaqueAncestorFoldsPassThroughFolders)
{
    // 3 isolated ─ 2 pass-through (hidden, opacity 128) ─ 1 pass-through ─ 0
    CTestDoc doc({{k32, 1}, {kFolder, 2}, {kFolder, 3, kHidden}, {kFolder, kTopLevel, kIsolated}});
    // Visibility and opacity of the pass-through folders are folded into the caller's two values
    // on the way up to the isolated folder, because such folders have no image of their own to
    // apply them to.
    doc.layer(1).setOpacity(255);
    doc.layer(2).setOpacity(128);
    bool visible = true;
    int opacity = 200;
    EXPECT_EQ(doc->nextOpaqueAncestor(0, visible, opacity, -1), 3);
    EXPECT_FALSE(visible);
    // The expression repeats the order of the whole-number steps: 200 * 255 / 255 is 200, then 200
    // * 128 / 255 is 100. Multiplying everything first or rounding could give a different value.
    EXPECT_EQ(opacity, 200 * 255 / 255 * 128 / 255);

    // Both values are changed in place, so they have to be set again before the next walk. With 2
    // as the last argument the hidden folder's state is left out: the result is still 3, but the
    // caller's values stay as they were.
    visible = true;
    opacity = 200;
    EXPECT_EQ(doc->nextOpaqueAncestor(0, visible, opacity, 2), 3);
    EXPECT_TRUE(visible);
    EXPECT_EQ(opacity, 200);

    CTestDoc top({{k32, 1}, {kFolder}});
    visible = true;
    opacity = 255;
    // When every folder above passes through, no isolated ancestor exists and the answer is -1,
    // which means the document itself.
    EXPECT_EQ(top->nextOpaqueAncestor(0, visible, opacity, -1), -1);
}

TEST(MangaDocTree, OpenAncestorFoldersAndDepthWithClip)
{
    CTestDoc doc({{k32, 1, kClipping}, {kFolder, 2, kClosed}, {kFolder, kTopLevel, kClosed}});
    EXPECT_FALSE(doc->isShownInTree(0));
    // Both closed folders have to be opened. Opening just the direct parent would still leave the
    // layer's row inside the closed outer folder.
    doc->openAncestorFolders(0);
    EXPECT_TRUE(doc->isShownInTree(0));
    bool clipped = false;
    EXPECT_EQ(doc->layerDepthAndClip(0, clipped), 2);
    EXPECT_TRUE(clipped);
    // For a missing layer the depth is 0 and the flag is not written, so it must keep the true
    // given here. A caller has to set it before the call.
    clipped = true;
    EXPECT_EQ(doc->layerDepthAndClip(7, clipped), 0);
    EXPECT_TRUE(clipped);
}

// ---- Parent cycles and ids

// Every query that walks the tree, on every index: must return.
void walkEverything(const CMangaDoc& doc)
{
    // The range includes one index past each end, so the missing-layer path of each query is run
    // as well. Results are thrown away: with a cycle in the stack, the point is that each walk
    // comes to an end.
    for (int i = -1; i <= doc.layerCount(); ++i) {
        bool b = false;
        int n = 0;
        int first = 0, last = 0;
        (void)doc.layerDepth(i);
        (void)doc.parentIndex(i);
        (void)doc.topLevelIndex(i);
        (void)doc.isInFolder(i, -1);
        (void)doc.isInFolder(i, 12345);
        (void)doc.folderRange(i, first, last);
        (void)doc.folderContents(i);
        (void)doc.ancestorChain(i, false);
        (void)doc.isShownInTree(i);
        (void)doc.nextOpaqueAncestor(i, b, n, -1);
        (void)doc.isLayerVisibleInTree(i);
        (void)doc.isLayerLockedInTree(i);
        (void)doc.isDraftInTree(i);
        (void)doc.isLayerEditableInTree(i);
        (void)doc.isLayerSelectedInTree(i);
        (void)doc.isEffectivelyHidden(i);
        (void)doc.folderContentRect(i, true);
        // Out of range there is no layer to take an id from, so the pointer has to be tested
        // first.
        if (const CMangaLayer* l = doc.layerAt(i))
            (void)doc.topFolderOf(l->id());
    }
    (void)doc.selectedIndicesOrdered();
    (void)doc.selectedLayerIndices();
    (void)doc.selectedTopmostIndices();
    (void)doc.canDeleteLayer();
    (void)doc.selectionBounds(true);
}

TEST(MangaDocTree, ALayerNamingItselfIsABrokenChainUntilRepaired)
{
    CTestDoc doc({{kFolder}});
    // The parent is an id, and the only layer has id 1, so the folder now lies inside itself.
    // Until repaired, its chain does not reach the top level: it has no top-level index, does not
    // count as visible and is not even inside -1, which otherwise holds for any layer with a whole
    // chain.
    doc.layer(0).setParentId(1);
    walkEverything(*doc);
    // A whole chain in a stack of one layer can have no ancestors, so the walk stops before
    // counting any.
    EXPECT_EQ(doc->layerDepth(0), 0);
    EXPECT_EQ(doc->topLevelIndex(0), -1);
    EXPECT_FALSE(doc->isLayerVisibleInTree(0));
    EXPECT_FALSE(doc->isInFolder(0, -1));

    // The result is the number of links that were cut. The second call below returns 0, so
    // repeating the repair changes nothing.
    EXPECT_EQ(doc->breakParentCycles(), 1);
    EXPECT_EQ(doc.layer(0).parentId(), -1);
    EXPECT_TRUE(doc->isLayerVisibleInTree(0));
    EXPECT_EQ(doc->topLevelIndex(0), 0);
    EXPECT_EQ(doc->breakParentCycles(), 0);
}

TEST(MangaDocTree, TwoFoldersInsideEachOtherAreRepairedAfterReading)
{
    // 2 F2 (in F1) ─ 1 F1 (in F2) ─ 0: the chain of 0 loops.
    CTestDoc doc({{k32, 1}, {kFolder, 2}, {kFolder, 1}});
    // Each query must end even before the repair, since a document can be asked about its layers
    // while the loop is still there.
    walkEverything(*doc);
    EXPECT_FALSE(doc->isLayerVisibleInTree(0));
    EXPECT_FALSE(doc->isInFolder(0, -1));
    EXPECT_EQ(doc->topLevelIndex(0), -1);
    // With three layers a whole chain has at most two ancestors. The walk from 0 finds 1 and 2,
    // and then stops instead of meeting 1 again.
    EXPECT_EQ(doc->layerDepth(0), 2); // the two ancestors found before the loop closes

    // No id occurs twice here, so this shows that the call also breaks parent cycles.
    doc->fixDuplicateIds(); // the step every reader runs
    // The member of the cycle highest in the stack goes to the top level.
    EXPECT_EQ(doc.layer(2).parentId(), -1);
    // Only one link of the loop is cut. The other folder keeps its parent, so the nesting survives
    // as far as it can: layer 0 in folder 1 in folder 2.
    EXPECT_EQ(doc.layer(1).parentId(), 3);
    EXPECT_EQ(doc->topLevelIndex(0), 2);
    EXPECT_EQ(doc->layerDepth(0), 2);
    EXPECT_TRUE(doc->isLayerVisibleInTree(0));
    EXPECT_EQ(show(doc->folderContents(2)), "[0,1]");
}

TEST(MangaDocTree, LongCyclesAndChainsRunningIntoThemEndEveryWalk)
{
    // 40 folders in a ring (each inside the one above, the top one inside the
    // bottom one) with 20 layers hanging off the ring, and a self-loop.
    std::vector<TLayerSpec> specs;
    // Parents are given as indices: layers 0 to 19 sit in folders 20 to 39, folders 20 to 58 each
    // sit in the next one up, and folder 59 closes the ring by naming 20. Each layer thus enters
    // the ring at a different point.
    for (int i = 0; i < 20; ++i)
        specs.push_back({k32, 20 + i});
    for (int i = 0; i < 40; ++i)
        specs.push_back({kFolder, i == 39 ? 20 : 21 + i});
    specs.push_back({kFolder});
    CTestDoc doc(specs, 8, 8);
    // The link is set by id after building, which makes the last folder its own parent and gives a
    // second loop apart from the ring.
    doc.layer(60).setParentId(doc.layer(60).id());
    walkEverything(*doc);
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(doc->isLayerVisibleInTree(i)) << i;

    // There are two loops, so two links are cut: the one of folder 59, the highest in its ring,
    // and the one of the self-loop. The 20 layers below are not counted, as their own links were
    // fine.
    EXPECT_EQ(doc->breakParentCycles(), 2);
    EXPECT_EQ(doc.layer(59).parentId(), -1);
    EXPECT_EQ(doc.layer(60).parentId(), -1);
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(doc->isLayerVisibleInTree(i)) << i;
        EXPECT_EQ(doc->topLevelIndex(i), 59) << i;
    }
    // From layer 0 the chain now runs through folders 20 to 59, which makes 40 ancestors.
    EXPECT_EQ(doc->layerDepth(0), 40);
}

TEST(MangaDocTree, FixDuplicateIdsRenumbersInScanOrder)
{
    {
        // Two top-level layers with id 5, the stack's largest id 9.
        CTestDoc doc({{k32, kTopLevel, 0, 5}, {k32, kTopLevel, 0, 9}, {k32, kTopLevel, 0, 5}});
        // The lower of two equal layers keeps its id, and the later one gets the largest id in the
        // stack plus one: 9 + 1 = 10.
        doc->fixDuplicateIds();
        EXPECT_EQ(doc.layer(0).id(), 5);
        EXPECT_EQ(doc.layer(2).id(), 10);
    }
    {
        // Ids 5, 7, 7, 5: the first pair is (0, 3), then (1, 2).
        CTestDoc doc({{k32, kTopLevel, 0, 5}, {k32, kTopLevel, 0, 7}, {k32, kTopLevel, 0, 7},
                      {k32, kTopLevel, 0, 5}});
        // The order of the pairs decides the numbers. The scan starts from layer 0 and finds its
        // twin at 3, which gets 7 + 1 = 8. Only then does it come to layer 1, whose twin at 2 gets
        // 9. Renumbering from the bottom up would give 8 and 9 the other way round.
        doc->fixDuplicateIds();
        EXPECT_EQ(doc.layer(0).id(), 5);
        EXPECT_EQ(doc.layer(1).id(), 7);
        EXPECT_EQ(doc.layer(2).id(), 9);
        EXPECT_EQ(doc.layer(3).id(), 8);
    }
    {
        // A folder sharing its id with a later layer: everything under a
        // folder of that id, at any depth, moves to the top level.
        CTestDoc doc({{k32, 1}, {kFolder, 2}, {kFolder, kTopLevel, 0, 5}, {k32, kTopLevel, 0, 5},
                      {k32, kTopLevel, 0, 8}});
        // The folder keeps id 5, yet its contents still leave it, because a parent of 5 no longer
        // says which of the two layers was meant. Layer 0 moves out as well, although its direct
        // parent has a unique id: the test covers the whole chain, not just the first step.
        doc->fixDuplicateIds();
        EXPECT_EQ(doc.layer(2).id(), 5);
        EXPECT_EQ(doc.layer(3).id(), 9);
        EXPECT_EQ(doc.layer(0).parentId(), -1);
        EXPECT_EQ(doc.layer(1).parentId(), -1);
        EXPECT_EQ(doc.layer(4).parentId(), -1);
    }
}

TEST(MangaDocTree, FixDuplicateIdsEndsOnHostileIds)
{
    // Every layer clashes with every other, so the repair has to allow for many layers sharing one
    // id, not just pairs. The run must end with 300 different ids.
    std::vector<TLayerSpec> same(300, TLayerSpec{k32, kTopLevel, 0, 3});
    CTestDoc doc(same, 8, 8);
    doc->fixDuplicateIds();
    std::vector<int> ids;
    for (int i = 0; i < doc->layerCount(); ++i)
        ids.push_back(doc.layer(i).id());
    // Sorting puts equal ids next to each other, so one pass over neighbours finds any that are
    // left.
    std::sort(ids.begin(), ids.end());
    EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end()) == ids.end());

    CTestDoc top({{k32, kTopLevel, 0, INT_MAX}, {k32, kTopLevel, 0, INT_MAX}, {k32}});
    // In a spec an id of 0 asks for the default numbering, so a real id of 0 has to be set after
    // building. With 0 and INT_MAX taken, the next free one is 1.
    top.layer(2).setId(0);
    top->fixDuplicateIds();
    EXPECT_EQ(top.layer(0).id(), INT_MAX);
    EXPECT_EQ(top.layer(1).id(), 1); // the smallest free id: INT_MAX + 1 would wrap
}

TEST(MangaDocTree, RenumberedCopiesKeepRelativeIdsAndParents)
{
    CTestDoc source({{k32, 2, 0, 5}, {k32, kTopLevel, 0, 6}, {kFolder, kTopLevel, 0, 4}});
    CMangaLayer copy;
    // The new id is the base plus the distance from the source's smallest id plus one. That
    // smallest id is 4, so layer 5 becomes 20 + 1 + 1 = 22 and its folder 4 becomes 21. Parent
    // links are mapped by the same rule, so a copied layer still names the copy of its folder, in
    // whatever order the layers are copied.
    renumberLayerIds(copy, *source, source.layer(0), 20);
    EXPECT_EQ(copy.id(), 22);
    EXPECT_EQ(copy.parentId(), 21);
    renumberLayerIds(copy, *source, source.layer(1), 20);
    EXPECT_EQ(copy.id(), 23);
    EXPECT_EQ(copy.parentId(), -1);
    // A parent that names no source layer would be turned into an id that could belong to
    // something else in the target, so the copy goes to the top level. With a base of 0 the id is
    // 0 + (6 - 4) + 1 = 3.
    source.layer(1).setParentId(77); // names no layer of the source
    renumberLayerIds(copy, *source, source.layer(1), 0);
    EXPECT_EQ(copy.id(), 3);
    EXPECT_EQ(copy.parentId(), -1);

    CTestDoc empty({});
    // On an empty stack the minimum is larger than the maximum. The two do not form a range there,
    // and code that subtracts the minimum has to check for layers first.
    EXPECT_EQ(empty->minLayerId(), 9999999);
    EXPECT_EQ(empty->maxLayerId(), 0);
    EXPECT_EQ(empty->nextLayerId(), 1);
}

// ---- Whole-stack predicates and updates

TEST(MangaDocTree, ColourOutputAndColouredMonoLayers)
{
    // The two queries treat hidden layers differently. Output depth depends on what can be seen,
    // so hidden red still allows 8, while the search for coloured mono layers looks at the layer's
    // colour alone. Black and white both count as colourless.
    struct TCase {
        const char* what;
        uint32_t colour;
        bool hidden;
        int expectedOutput;
        bool coloured;
    } cases[] = {
        {"black", 0xFF000000u, false, 8, false},
        {"white", 0xFFFFFFFFu, false, 8, false},
        {"red", 0xFFFF0000u, false, 32, true},
        {"hidden red", 0xFFFF0000u, true, 8, true},
    };
    for (const TCase& c : cases) {
        CTestDoc doc({{k8, kTopLevel, c.hidden ? kHidden : 0u}, {k1}});
        doc.layer(0).setColor(c.colour);
        EXPECT_EQ(doc->needsColorOutput(), c.expectedOutput) << c.what;
        EXPECT_EQ(doc->hasColoredMonoLayer(), c.coloured) << c.what;
    }

    CTestDoc vector({{kVector, kTopLevel, kContent}});
    CVectorObject* object = vector->vectorObjectAt(0, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(vector->needsColorOutput(), 8);
    object->props.color = 0xFF00FF00u;
    EXPECT_EQ(vector->needsColorOutput(), 32);
    // The colour goes back to white so that the kind alone has to cause the result: an image
    // object needs 32-bit output whatever its colour property says.
    object->props.color = 0xFFFFFFFFu;
    object->props.kind = kVectorImage;
    EXPECT_EQ(vector->needsColorOutput(), 32);
}

TEST(MangaDocTree, HalftoneOffCanvasAndObjectCounts)
{
    CTestDoc doc({{k8}, {k32}, {kVector, kTopLevel, kContent}, {kVector, kTopLevel, kHidden | kContent}});
    EXPECT_FALSE(doc->hasHalftoneLayer());
    // The property is read as a copy, so the change has no effect until it is set back on the
    // layer.
    TLayerProperty p = doc.layer(0).property();
    p.halftoneType = kHalftoneCircle;
    doc.layer(0).setProperty(p);
    EXPECT_TRUE(doc->hasHalftoneLayer());

    EXPECT_FALSE(doc->hasOffCanvasLayer());
    // The layer is empty, so the offset alone makes it count: any shift moves part of its
    // canvas-sized area over the edge.
    doc.layer(1).setOffset(3, 0);
    EXPECT_TRUE(doc->hasOffCanvasLayer());

    // Both vector layers hold one object, but the one in the hidden layer is left out here. The
    // count by kind below does include it, as the object it finds is in that same hidden layer.
    EXPECT_EQ(doc->countVisibleObjects(), 1);
    EXPECT_EQ(doc->countObjectsOfKind11(), 0);
    doc->vectorObjectAt(3, 0)->props.kind = kVectorComic;
    EXPECT_EQ(doc->countObjectsOfKind11(), 1);
    // A missing object and a missing layer both give null, so the caller does not need to check
    // the indices beforehand.
    EXPECT_EQ(doc->vectorObjectAt(2, 5), nullptr);
    EXPECT_EQ(doc->vectorObjectAt(9, 0), nullptr);
}

TEST(MangaDocTree, InsertVectorObjectMakesItCurrentAndAlone)
{
    CTestDoc doc({{k32}, {kVector, kTopLevel, kCurrent}});
    // A layer that is not a vector layer is refused with null.
    EXPECT_EQ(doc->insertVectorObject(&doc.layer(0), 0), nullptr);
    ASSERT_NE(doc->currentVectorList(), nullptr);
    CVectorObject* a = doc->insertVectorObject(&doc.layer(1), 0);
    CVectorObject* b = doc->insertVectorObject(&doc.layer(1), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const TPtrArray<CVectorObject>& objects = doc.layer(1).vectorObjects().objects();
    // Both objects were inserted at position 0, so the second pushed the first up to 1. Inserting
    // also moves the current index and the selection to the new object, and the first one loses
    // its flag.
    EXPECT_EQ(objects.at(0), b);
    EXPECT_EQ(objects.at(1), a);
    EXPECT_EQ(objects.current(), 0);
    EXPECT_EQ(objects.selectedCount(), 1);
    EXPECT_EQ(b->document, doc.doc.get());
    doc->setCurrentLayer(0);
    EXPECT_EQ(doc->currentVectorList(), nullptr);
}

TEST(MangaDocTree, ChangeMarksReachTheFoldersAbove)
{
    CTestDoc doc({{k32, 1}, {kFolder, 2}, {kFolder}, {k32}});
    // A folder's image depends on its contents, so the mark has to go all the way up the chain.
    // The unrelated layer 3 stays unmarked; marking it too would only cause needless work.
    doc->markLayerChanged(0);
    EXPECT_TRUE(doc.layer(0).isChanged());
    EXPECT_TRUE(doc.layer(1).isChanged());
    EXPECT_TRUE(doc.layer(2).isChanged());
    EXPECT_FALSE(doc.layer(3).isChanged());
    doc->markAllLayersChanged();
    EXPECT_TRUE(doc.layer(3).isChanged());
    doc->clearChangedFlags();
    EXPECT_FALSE(doc.layer(1).isChanged());

    // Invalidation is per level: the flag for level 3 and its clip-base counterpart are set, while
    // level 4 keeps its state.
    doc->invalidateLevel(3);
    EXPECT_TRUE(doc.layer(2).levelFlag(3));
    EXPECT_TRUE(doc.layer(2).clipBaseFlag(3));
    EXPECT_FALSE(doc.layer(2).levelFlag(4));
}

TEST(MangaDocTree, MaterialOrderTests)
{
    CTestDoc doc({{k32}});
    // With no materials there is no current one to move, so both directions are refused.
    EXPECT_FALSE(doc->canRaiseMaterial());
    EXPECT_FALSE(doc->canLowerMaterial());
    CMaterialList& materials = doc.layer(0).materials();
    ASSERT_NE(materials.add(TMaterialPlacement(), true, false), nullptr);
    ASSERT_NE(materials.add(TMaterialPlacement(), true, false), nullptr);
    // The material added last becomes current and lies at the top, so it can go down but not up.
    // With the bottom one active the answers swap.
    EXPECT_EQ(materials.items.current(), 1);
    EXPECT_FALSE(doc->canRaiseMaterial());
    EXPECT_TRUE(doc->canLowerMaterial());
    materials.items.setActive(0);
    EXPECT_TRUE(doc->canRaiseMaterial());
    EXPECT_FALSE(doc->canLowerMaterial());
}

TEST(MangaDocTree, DuplicatingAFolderNearTheLimit)
{
    // 969 top-level layers and a selected folder of 30: 999 + 1000 + 30 + 1.
    std::vector<TLayerSpec> specs(969, TLayerSpec{k32});
    // The number 999 is the index of the folder that is added after this loop: 969 layers and 30
    // contents come before it.
    for (int i = 0; i < 30; ++i)
        specs.push_back({k32, 999});
    specs.push_back({kFolder, kTopLevel, kCurrent});
    CTestDoc doc(specs, 1, 1);
    ASSERT_EQ(doc->layerCount(), 1000);
    // Copying the folder needs 30 layers for its contents and one for the folder itself, which
    // makes 1031. A single layer still fits, so the two limits have to be tested separately.
    EXPECT_FALSE(doc->canDuplicateSelected()); // 1000 + 30 + 1 > 1024
    EXPECT_TRUE(doc->canAddLayer());
}

// ---- Bounds

TEST(MangaDocTree, FolderContentRectUnitesRasterContents)
{
    CTestDoc doc({{k32, 2, kContent}, {k16, 2, kContent}, {kFolder, kTopLevel, kCurrent}, {k32, kTopLevel, kContent}},
                 512, 512);
    doc.layer(0).setOffset(100, 50);
    // The exact form goes by painted pixels. Layer 1 has one at (10,10), and layer 0 has the same
    // one shifted to (110,60), so the union is 110 - 10 + 1 = 101 wide and 60 - 10 + 1 = 51 high.
    EXPECT_EQ(show(doc->folderContentRect(2, true)), "(10,10,101,51)");
    // The coarse form goes by whole tiles of 128: one at (0,0) and one moved to (100,50), which
    // together reach 228 and 178. It is larger than the paint but does not have to look at pixels.
    EXPECT_EQ(show(doc->folderContentRect(2, false)), "(0,0,228,178)");
    EXPECT_EQ(show(doc->currentFolderContentRect(true)), "(10,10,101,51)");
    EXPECT_TRUE(doc->folderContentRect(3, true).isNull());
}

TEST(MangaDocTree, SelectionBoundsFromTheMaskOrTheSelectedLayers)
{
    CTestDoc doc({{k32, kTopLevel, kContent | kCurrent}}, 512, 512);
    // Without a selection the bounds come from the selected layers, grown by one pixel on each
    // side: the pixel at (10,10) gives (9,9,3,3). The coarse form grows a whole tile in the same
    // way, from 128 to 130.
    EXPECT_EQ(show(doc->selectionBounds(true)), "(9,9,3,3)");
    EXPECT_EQ(show(doc->selectionBounds(false)), "(-1,-1,130,130)");
    doc.select(TRect(200, 210, 5, 6));
    EXPECT_TRUE(doc->hasSelection());
    // As soon as something is selected, the selection replaces the layer content as the source.
    // The exact bounds grow by one on each side again, while the coarse form is the plain tile at
    // (128,128) without the extra pixel.
    EXPECT_EQ(show(doc->selectionBounds(true)), "(199,209,7,8)");
    EXPECT_EQ(show(doc->selectionBounds(false)), "(128,128,128,128)");

    // A linked mask as the edit target adds its own bounds at its offset.
    CTestDoc masked({{k32, kTopLevel, kContent | kCurrent | kMaskEdit | kMaskContent}}, 512, 512);
    masked.layer(0).mask()->setOffset(5, 0);
    // The mask pixel at (20,20) moves to (25,20) by its offset. Together with the layer's (10,10)
    // that spans 16 by 11, and one pixel more on each side gives 18 by 13.
    EXPECT_EQ(show(masked->selectionBounds(true)), "(9,9,18,13)");
}

TEST(MangaDocTree, LayersInRectSkipHiddenLockedFoldersAndOptionallyClipping)
{
    CTestDoc doc({{k32, kTopLevel, kContent}, {k32, kTopLevel, kContent | kHidden},
                  {k32, kTopLevel, kContent | kLocked}, {k32, kTopLevel, kContent | kClipping},
                  {kFolder, kTopLevel, kCurrent}, {k32, kTopLevel, kContent}});
    // Moving this layer away shows that offsets count in the search: it is missing from the
    // rectangle at the origin and is the only one found at 300.
    doc.layer(5).setOffset(300, 0);
    // The content pixel at (10,10) lies just outside a rectangle covering 0 to 9, yet layers 0 and
    // 3 are found, so the search does not go by exact pixels. Layer 1 is hidden, 2 is locked and 4
    // is a folder.
    EXPECT_EQ(show(doc->layersInRect(TRect(0, 0, 10, 10), false, true)), "[0,3]");
    doc.parts.canvasSettings.pickSkipsClipping = 1;
    EXPECT_EQ(show(doc->layersInRect(TRect(0, 0, 10, 10), false, true)), "[0]");
    // The setting takes effect only if the last argument asks for it. With false, the clipping
    // layer 3 is found again although the setting is still on.
    EXPECT_EQ(show(doc->layersInRect(TRect(0, 0, 10, 10), false, false)), "[0,3]");
    EXPECT_EQ(show(doc->layersInRect(TRect(300, 0, 10, 10), false, false)), "[5]");
    // Only the folder is selected, and folders are not reported, so limiting the search to
    // selected layers leaves nothing.
    EXPECT_EQ(show(doc->layersInRect(TRect(0, 0, 10, 10), true, false)), "[]");
}

TEST(MangaDocTree, UpdateLayersInRectReducesOnlyLayersItMeets)
{
    CTestDoc doc({{k8, kTopLevel, kContent}, {k8}}, 256, 256);
    // The block is written straight to the layer's pixel grid, so the smaller levels know nothing
    // of it until the update below. Each pixel of level 1 stands for a 2 by 2 block, and (1,1)
    // lies inside the filled area, so it comes out as a full 255.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            doc.layer(0).grid8.setPixel(x, y, 255);
    doc->updateLayersInRect(TRect(0, 0, 8, 8));
    ASSERT_NE(doc.layer(0).mip8.level(1), nullptr);
    EXPECT_EQ(doc.layer(0).mip8.level(1)->getPixel(1, 1), 255);
    // The second layer has its level but no content in the rectangle, so the level must stay empty
    // instead of being filled with blank tiles.
    EXPECT_FALSE(doc.layer(1).mip8.level(1)->hasContent());
}

// ---- Small operations

TEST(MangaDocTree, AnchorOffsets)
{
    CTestDoc doc({});
    doc->setSize(10, 10);
    // Anchors 0 to 8 run through a three by three grid row by row. For a size of 5 on a canvas of
    // 10 the free space is 5: none of it is used at the left or top, all of it at the right or
    // bottom, and the middle takes half, where 2.5 comes out as 3. Anchors outside the grid leave
    // both outputs as they were, hence the -7.
    struct TCase {
        int anchor, x, y;
    } cases[] = {{0, 0, 0}, {1, 3, 0}, {2, 5, 0}, {3, 0, 3}, {4, 3, 3},
                 {5, 5, 3}, {6, 0, 5}, {7, 3, 5}, {8, 5, 5}, {9, -7, -7}, {-1, -7, -7}};
    for (const TCase& c : cases) {
        int x = -7, y = -7;
        doc->anchorOffset(5, 5, c.anchor, x, y);
        EXPECT_EQ(x, c.x) << c.anchor;
        EXPECT_EQ(y, c.y) << c.anchor;
    }
    EXPECT_TRUE(doc->isInside(9, 0));
    // The right edge does not belong to the canvas: on a width of 10, x = 9 is the last column
    // inside.
    EXPECT_TRUE(doc->isOutside(10, 0));
    EXPECT_TRUE(doc->isOutside(0, -1));
}

TEST(MangaDocTree, BlackOrWhiteAndPixelBlendByMode)
{
    // The limit lies between 0x7F and 0x80: the brighter grey turns white and the darker one
    // black. The 64-bit form has the same limit at 0x8000. Both results are fully opaque.
    EXPECT_EQ(blackOrWhiteFor(0xFF808080u), 0xFFFFFFFFu);
    EXPECT_EQ(blackOrWhiteFor(0xFF7F7F7Fu), 0xFF000000u);
    EXPECT_EQ(blackOrWhiteFor64(makeColor64(0x8000, 0x8000, 0x8000, 0xFFFF)), ~uint64_t(0));
    EXPECT_EQ(blackOrWhiteFor64(makeColor64(0x7FFF, 0x7FFF, 0x7FFF, 0xFFFF)),
              makeColor64(0, 0, 0, 0xFFFF));

    // Numbers that stand for no pixel blend, on either side of the valid range, must leave the
    // target pixel unchanged, even with an opaque white source at full strength.
    for (int mode : {0, 23, -1, 100}) {
        uint32_t d = 0x80112233u;
        blendPixelByMode(mode, d, 0xFFFFFFFFu, 255);
        EXPECT_EQ(d, 0x80112233u) << mode;
    }
    uint32_t normal = 0xFF112233u;
    blendPixelByMode(1, normal, 0xFF445566u, 255);
    EXPECT_EQ(normal, 0xFF445566u);
    uint32_t multiply = 0xFF808080u, expected = multiply;
    blendPixelByMode(2, multiply, 0xFF808080u, 200);
    // The expected value comes from the blend function itself, run on the same start value. This
    // checks that mode 2 picks that function and passes the opacity on, not the arithmetic inside
    // it.
    pixelBlend32MulOver(expected, 0xFF808080u, 200);
    EXPECT_EQ(multiply, expected);
}

TEST(MangaDocTree, FindIndexAndIndexOrCount)
{
    EXPECT_EQ(findIndex({4, 7, 9}, 7), 1);
    EXPECT_EQ(findIndex({4, 7, 9}, 5), -1);
    // Looking for -1 gives -1 although the list has it at position 0. The value means that there
    // is no layer, so it counts as not found.
    EXPECT_EQ(findIndex({-1, 7}, -1), -1);
    CTestDoc doc({{k32}, {k32}, {k32}});
    // The second argument is a position in the list. Position 1 holds 0; a position past the end
    // gives the layer count, 3, which is an insert point above the whole stack. A negative
    // position gives 0, which is not the first entry, 2.
    EXPECT_EQ(doc->indexOrCount({2, 0}, 1), 0);
    EXPECT_EQ(doc->indexOrCount({2, 0}, 2), 3);
    EXPECT_EQ(doc->indexOrCount({2, 0}, -4), 0);
}

// ---- Edits made straight to the layer array

namespace {

// The tree queries answered the slow way, from their definitions: every
// parent found by a search of the stack from the bottom, every walk bounded
// by the layer count.
class CReferenceTree {
public:
    // Only a reference to the document is kept and no answers are stored, so the object stays
    // right across edits, as long as the document lives.
    explicit CReferenceTree(const CMangaDoc& doc) : m_doc(doc) {}

    int indexById(int id) const
    {
        // The value -1 marks the top level and is not an id, so it is answered before the search.
        // With duplicate ids the search from the bottom returns the lowest slot, and the document
        // has to make the same choice.
        if (id == -1)
            return -1;
        for (int k = 0; k < m_doc.layerCount(); ++k)
            if (m_doc.layerAt(k)->id() == id)
                return k;
        return -1;
    }

    // Every ancestor the walk from i meets, innermost first.
    std::vector<int> ancestors(int i, bool& broken) const
    {
        std::vector<int> found;
        // The chain counts as broken until the walk has reached -1. Every early return below then
        // reports it correctly: a missing layer, a parent id that no layer has, or a loop.
        broken = true;
        const CMangaLayer* layer = m_doc.layerAt(i);
        if (!layer)
            return found;
        for (int parent = layer->parentId(); parent != -1;) {
            const int a = indexById(parent);
            // Among n layers a chain without a loop has at most n - 1 ancestors, so reaching for
            // one more proves a loop. In a stack of three where two folders contain each other,
            // the walk stops after two. The ancestors found so far are still returned, since
            // depth, lock and selection use them.
            if (int(found.size()) >= m_doc.layerCount() - 1 || a < 0)
                return found;
            found.push_back(a);
            parent = m_doc.layerAt(a)->parentId();
        }
        broken = false;
        return found;
    }

    // For queries that accept a partial chain and do not care whether it was broken.
    std::vector<int> ancestors(int i) const
    {
        bool broken = false;
        return ancestors(i, broken);
    }

    int topLevel(int i) const
    {
        bool broken = false;
        const std::vector<int> up = ancestors(i, broken);
        if (!m_doc.layerAt(i) || broken)
            return -1;
        // The last ancestor found is the outermost one; a layer without ancestors is its own top
        // level. A broken chain was ruled out above, since its last entry would only be the place
        // where the walk gave up.
        return up.empty() ? i : up.back();
    }

    bool inFolder(int i, int folderId) const
    {
        const CMangaLayer* layer = m_doc.layerAt(i);
        if (!layer)
            return false;
        // The test compares parent ids, not slots, so it also works for -1: each whole chain ends
        // in a parent of -1, while a loop never has one. On a broken chain a folder below the
        // break still counts.
        if (layer->parentId() == folderId)
            return true;
        for (int a : ancestors(i))
            if (m_doc.layerAt(a)->parentId() == folderId)
                return true;
        return false;
    }

    std::vector<int> contents(int i) const
    {
        std::vector<int> list;
        const CMangaLayer* layer = m_doc.layerAt(i);
        // Going through the stack in order gives ascending indices, with gaps where contents are
        // not next to each other. The layer itself is left out, as a loop would otherwise list it
        // as its own content. It need not be a folder, because any layer can be named as a parent.
        for (int k = 0; layer && k < m_doc.layerCount(); ++k)
            if (k != i && inFolder(k, layer->id()))
                list.push_back(k);
        return list;
    }

    bool visible(int i) const
    {
        bool broken = false;
        const std::vector<int> up = ancestors(i, broken);
        const CMangaLayer* layer = m_doc.layerAt(i);
        if (!layer || !layer->isVisible())
            return false;
        for (int a : up)
            if (!m_doc.layerAt(a)->isVisible())
                return false;
        // Even if everything found is visible, a broken chain makes the layer invisible, as it
        // hangs from nothing that is drawn.
        return !broken;
    }

    bool locked(int i) const
    {
        const CMangaLayer* layer = m_doc.layerAt(i);
        if (!layer)
            return false;
        bool locked = layer->isLocked();
        // Unlike visibility, a lock does not depend on the chain being whole: one locked ancestor
        // before the break is enough, and the break itself locks nothing.
        for (int a : ancestors(i))
            locked = locked || m_doc.layerAt(a)->isLocked();
        return locked;
    }

    bool shown(int i) const
    {
        if (!m_doc.layerAt(i))
            return false;
        // The layer's own open state does not matter, since a closed folder still has a row of its
        // own. Only the ancestors count, and a broken chain hides nothing by itself.
        for (int a : ancestors(i))
            if (!m_doc.layerAt(a)->isFolderOpen())
                return false;
        return true;
    }

    bool selected(int i) const
    {
        if (!m_doc.layerAt(i))
            return false;
        // Starts from the layer's own flag and adds those of its ancestors, whether or not they
        // are folders.
        bool selected = m_doc.isLayerFlagged(i);
        for (int a : ancestors(i))
            selected = selected || m_doc.isLayerFlagged(a);
        return selected;
    }

    std::vector<int> chain(int i, bool foldersOnly) const
    {
        std::vector<int> list;
        const CMangaLayer* layer = m_doc.layerAt(i);
        // Folders have no chain of their own, which is why the query for a folder inside another
        // one gives an empty list.
        if (!layer || layer->isFolder())
            return list;
        for (int a : ancestors(i)) {
            const CMangaLayer* up = m_doc.layerAt(a);
            // The order of the two tests matters. A pass-through folder is added before the walk
            // may end at it, so with foldersOnly the innermost folder is still in the list; an
            // isolated one ends the walk without being added. Ancestors that are not folders are
            // stepped over in both modes.
            if (up->isFolder() && up->isPassThrough())
                list.push_back(a);
            if (foldersOnly && up->isFolder())
                break;
        }
        return list;
    }

private:
    const CMangaDoc& m_doc;
};

// Each query over every index (one past each end too), as one line of text
// per query, against the reference.
void expectQueriesMatchReference(const CMangaDoc& doc)
{
    const CReferenceTree ref(doc);
    const int n = doc.layerCount();
    // Fixed ids cover the top-level mark, zero, an id that no layer is expected to have and both
    // ends of the integer range, where a table indexed by id could run out of bounds.
    std::vector<int> probeIds = {-1, 0, 99999, INT_MIN, INT_MAX};
    std::vector<int> folderIds = {-1, 99999};
    for (int k = 0; k < n; ++k) {
        probeIds.push_back(doc.layerAt(k)->id());
        // Parent ids are added as they stand, so ids that are named but belong to no layer are
        // looked up too.
        probeIds.push_back(doc.layerAt(k)->parentId());
        if (doc.layerAt(k)->isFolder())
            folderIds.push_back(doc.layerAt(k)->id());
    }

    std::vector<int> got, want;
    for (int id : probeIds) {
        got.push_back(doc.layerIndexById(id));
        want.push_back(ref.indexById(id));
        // The pointer lookup is turned back into an index, so both lookups can be held against one
        // reference, and a missing layer gives -1 in each.
        got.push_back(doc.indexOfLayer(doc.layerById(id)));
        want.push_back(ref.indexById(id));
    }
    EXPECT_EQ(show(got), show(want)) << "layerIndexById, layerById";

    // Both arguments are generic because the queries return numbers, booleans or lists. The
    // answers for -1 to n are joined into one line, so a failure shows the whole stack at once;
    // the first entry belongs to index -1, the second to layer 0.
    auto expectOverIndices = [&](const char* name, auto query, auto reference) {
        std::string g, w;
        for (int i = -1; i <= n; ++i) {
            g += show(query(i)) + ' ';
            w += show(reference(i)) + ' ';
        }
        EXPECT_EQ(g, w) << name;
    };
    expectOverIndices(
        "parentIndex", [&](int i) { return doc.parentIndex(i); },
        [&](int i) { return doc.layerAt(i) ? ref.indexById(doc.layerAt(i)->parentId()) : -1; });
    expectOverIndices(
        "topLevelIndex", [&](int i) { return doc.topLevelIndex(i); }, [&](int i) { return ref.topLevel(i); });
    expectOverIndices(
        "layerDepth", [&](int i) { return doc.layerDepth(i); },
        [&](int i) { return int(ref.ancestors(i).size()); });
    expectOverIndices(
        "folderContents", [&](int i) { return doc.folderContents(i); }, [&](int i) { return ref.contents(i); });
    expectOverIndices(
        "folderRange",
        [&](int i) {
            int first = 99, last = 99;
            const bool ok = doc.folderRange(i, first, last);
            return std::vector<int>{ok ? 1 : 0, first, last};
        },
        [&](int i) {
            const CMangaLayer* l = doc.layerAt(i);
            if (!l || !l->isFolder())
                return std::vector<int>{0, -1, -1};
            const std::vector<int> c = ref.contents(i);
            // An empty folder fails too, but still reports its own index as the last one, unlike a
            // layer that is not a folder. The first index is the lowest of the contents; since
            // random stacks may scatter them, the range can also enclose layers that are not in
            // the folder.
            return c.empty() ? std::vector<int>{0, -1, i} : std::vector<int>{1, c.front(), i};
        });
    expectOverIndices(
        "isInFolder",
        [&](int i) {
            // One entry for each folder id, so that a wrong answer can be traced to its folder by
            // position.
            std::vector<int> r;
            for (int f : folderIds)
                r.push_back(doc.isInFolder(i, f) ? 1 : 0);
            return r;
        },
        [&](int i) {
            std::vector<int> r;
            for (int f : folderIds)
                r.push_back(ref.inFolder(i, f) ? 1 : 0);
            return r;
        });
    expectOverIndices(
        "isLayerVisibleInTree", [&](int i) { return doc.isLayerVisibleInTree(i); },
        [&](int i) { return ref.visible(i); });
    expectOverIndices(
        "isLayerLockedInTree", [&](int i) { return doc.isLayerLockedInTree(i); },
        [&](int i) { return ref.locked(i); });
    expectOverIndices(
        "isShownInTree", [&](int i) { return doc.isShownInTree(i); }, [&](int i) { return ref.shown(i); });
    expectOverIndices(
        "isSelectedInTree", [&](int i) { return doc.isSelectedInTree(i); },
        [&](int i) { return ref.selected(i); });
    expectOverIndices(
        "ancestorChain",
        [&](int i) {
            std::vector<int> r = chainIndices(doc, i, false);
            // The marker keeps the two chains apart; without it, an entry moving from the end of
            // one to the start of the other would go unnoticed.
            r.push_back(-9);
            for (int a : chainIndices(doc, i, true))
                r.push_back(a);
            return r;
        },
        [&](int i) {
            std::vector<int> r = ref.chain(i, false);
            r.push_back(-9);
            for (int a : ref.chain(i, true))
                r.push_back(a);
            return r;
        });

    // These four lists are built from the reference and the raw flags, in ascending order, which
    // the document's lists have to match as well.
    std::vector<int> shown, selected, flaggedOrInside, topmost;
    for (int i = 0; i < n; ++i) {
        if (ref.shown(i))
            shown.push_back(i);
        if (ref.selected(i))
            selected.push_back(i);
        bool inside = doc.isLayerFlagged(i);
        // This differs from being selected in the tree: a flagged layer passes its state on only
        // if it is a folder. A layer whose parent is a flagged 32-bit layer is therefore in the
        // ordered list but not in this one.
        for (int f = 0; f < n && !inside; ++f)
            inside = doc.isLayerFlagged(f) && doc.layerAt(f)->isFolder() && ref.inFolder(i, doc.layerAt(f)->id());
        if (inside)
            flaggedOrInside.push_back(i);
    }
    // A selected layer is dropped when any of its ancestors is in the list, since an operation on
    // that ancestor already covers it. Checking only the direct parent would give the same result
    // for whole chains, but this follows the definition.
    for (int i : selected) {
        bool under = false;
        for (int a : ref.ancestors(i))
            under = under || std::find(selected.begin(), selected.end(), a) != selected.end();
        if (!under)
            topmost.push_back(i);
    }
    EXPECT_EQ(show(shownIndices(doc)), show(shown)) << "shownRows";
    EXPECT_EQ(show(doc.selectedIndicesOrdered()), show(selected)) << "selectedIndicesOrdered";
    EXPECT_EQ(show(doc.selectedLayerIndices()), show(flaggedOrInside)) << "selectedLayerIndices";
    EXPECT_EQ(show(doc.selectedTopmostIndices()), show(topmost)) << "selectedTopmostIndices";
}

// Small and reproducible: the same stacks and edits on every run.
struct TTestRandom {
    uint64_t state;
    int below(int n)
    {
        // The multiplication wraps around, which is well defined for unsigned numbers. The shift
        // leaves the upper 31 bits, so the remainder fits an int. A limit of zero or less gives 0
        // instead of dividing by zero.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return n > 0 ? int((state >> 33) % uint64_t(n)) : 0;
    }
};

CMangaLayer* newTreeLayer(CMangaDoc& doc, int kind, int id, int parent)
{
    // The caller owns the new layer until a layer array takes it. Here the parent is given as an
    // id, unlike in the specs, so it may also name a layer that does not exist.
    auto* l = new CMangaLayer();
    l->initAs(kind, doc.width(), doc.height(), &doc);
    l->setId(id);
    l->setParentId(parent);
    if (kind == kFolder)
        l->setBlendMode(0);
    return l;
}

} // namespace

TEST(MangaDocTree, QueriesFollowEditsMadeStraightToTheLayerArray)
{
    // 4 H
    // 3 F ─┬ 2 G ─ 1 B
    //      └ 0 A
    CTestDoc doc({{k32, 3}, {k32, 2}, {kFolder, 3}, {kFolder}, {k32}});
    ASSERT_EQ(doc->topLevelIndex(1), 3); // every lookup has been through the table now
    expectQueriesMatchReference(*doc);

    // F and H swap slots through the array.
    CMangaLayer* f = doc->layers().replaceAt(3, doc->layerAt(4));
    // For a moment H is in both slots, and F is held only by this pointer. The second call puts F
    // into slot 4 and hands back H, which is still in slot 3, so nothing may be deleted here.
    ASSERT_NE(f, nullptr);
    ASSERT_NE(doc->layers().replaceAt(4, f), nullptr);
    // Parents are named by id, so A and G now have to find F in slot 4. An index remembered from
    // before the swap would point at H.
    EXPECT_EQ(doc->parentIndex(0), 4);
    EXPECT_EQ(doc->topLevelIndex(1), 4);
    EXPECT_EQ(doc->layerDepth(1), 2);
    EXPECT_EQ(show(doc->folderContents(4)), "[0,1,2]");
    EXPECT_EQ(show(doc->folderContents(3)), "[]");
    expectQueriesMatchReference(*doc);

    // G takes a new id: B's chain breaks at it, A's stays whole.
    doc.layer(2).setId(30);
    // B still names id 3, which nobody has now. Its chain is broken, so it loses its top level and
    // visibility and leaves F's contents. A names F directly and is not affected.
    EXPECT_EQ(doc->parentIndex(1), -1);
    EXPECT_EQ(doc->topLevelIndex(1), -1);
    EXPECT_FALSE(doc->isLayerVisibleInTree(1));
    EXPECT_EQ(show(doc->folderContents(4)), "[0,2]");
    EXPECT_EQ(doc->layerById(3), nullptr);
    expectQueriesMatchReference(*doc);

    // B follows the new id; the old one goes to H, and A moves into H.
    doc.layer(1).setParentId(30);
    doc.layer(3).setId(3);
    doc.layer(0).setParentId(3);
    // H is a 32-bit layer, yet it can be found as a parent: the lookup goes by id and does not ask
    // for a folder. The old id 3 must now lead to H and not to G, which had it before.
    EXPECT_EQ(doc->parentIndex(1), 2);
    EXPECT_EQ(doc->parentIndex(0), 3);
    EXPECT_EQ(doc->topLevelIndex(0), 3);
    EXPECT_EQ(show(doc->folderContents(4)), "[1,2]");
    expectQueriesMatchReference(*doc);

    // A move through the array shifts every slot between.
    ASSERT_TRUE(doc->layers().move(0, 4)); // F to the bottom: A B G H F -> F A B G H
    // G is at 3 and finds F at 0, and A is at 1 and finds H at 4. All five slots changed, so one
    // stale entry in the lookup would be enough to fail.
    EXPECT_EQ(doc->parentIndex(3), 0);
    EXPECT_EQ(doc->parentIndex(1), 4);
    EXPECT_EQ(show(doc->folderContents(0)), "[2,3]");
    expectQueriesMatchReference(*doc);

    // A layer removed under its contents leaves their chains broken.
    ASSERT_TRUE(doc->layers().removeAt(0));
    // The order is now A, B, G, H. G still names the id of the removed F, so neither G nor B above
    // it reaches the top level.
    EXPECT_EQ(doc->topLevelIndex(2), -1);
    EXPECT_EQ(doc->layerDepth(1), 1); // G found, then its folder is gone
    expectQueriesMatchReference(*doc);
}

TEST(MangaDocTree, DuplicateIdsFromAFileResolveToTheLowestSlotAfterSwaps)
{
    // Two layers with id 7, before the reader repairs them; 2 sits in the first.
    CTestDoc doc({{kFolder, kTopLevel, 0, 7}, {k32, kTopLevel, 0, 9}, {k32, 0, 0, 4}, {kFolder, kTopLevel, 0, 7}});
    EXPECT_EQ(doc->layerIndexById(7), 0);
    EXPECT_EQ(doc->topLevelIndex(2), 0);
    // The two layers with id 7 are told apart by address, as their ids cannot show which one a
    // lookup has found.
    const CMangaLayer* first = doc->layerAt(0);
    const CMangaLayer* second = doc->layerAt(3);

    ASSERT_TRUE(doc->layers().move(0, 1)); // 9 7 4 7
    // The layer from slot 0 moved up to 1 but is still the lower of the two, so the lookup must
    // keep returning it.
    EXPECT_EQ(doc->layerById(7), first);
    EXPECT_EQ(doc->parentIndex(2), 1);
    expectQueriesMatchReference(*doc);

    // Between the two calls the second layer is in both slots, and the first is held only by this
    // pointer until it goes back into slot 3.
    CMangaLayer* a = doc->layers().replaceAt(1, doc->layerAt(3)); // 9 7' 4 7
    ASSERT_NE(doc->layers().replaceAt(3, a), nullptr);
    EXPECT_EQ(doc->layerById(7), second);
    // The index is the same as before the swap, but it now belongs to the other layer. A lookup
    // that remembered the pointer would give the wrong one here.
    EXPECT_EQ(doc->parentIndex(2), 1);
    expectQueriesMatchReference(*doc);

    // Taking the id away from the lowest holder must bring up the other one instead of reporting
    // the id as missing.
    doc.layer(1).setId(12); // the other one is the only 7 now
    EXPECT_EQ(doc->layerById(7), first);
    EXPECT_EQ(doc->parentIndex(2), 3);
    expectQueriesMatchReference(*doc);
}

TEST(MangaDocTree, QueriesFollowRandomEditsOfTheArray)
{
    // Random stacks whose folders need not be contiguous, with parents that
    // are missing, loop or name non-folders, as hostile files have them;
    // after every edit the queries must match the reference. Ids stay
    // unique, as every document's are once read.
    TTestRandom rng{12345};
    // The generator is not reset between rounds, so each round works on a different stack.
    for (int round = 0; round < 4; ++round) {
        TPartsBundle parts;
        CMangaDoc doc(&parts);
        doc.setSize(8, 8);
        int nextId = 1;
        // Of ten draws, three give the top level, one an id that no layer has, and six the id of
        // some layer, folder or not. The empty stack is tested first, since there would be no
        // layer to take an id from.
        auto someParent = [&]() {
            const int pick = rng.below(10);
            if (pick < 3 || doc.layerCount() == 0)
                return -1;
            if (pick == 3)
                return 100000 + rng.below(5); // no layer has it
            return doc.layerAt(rng.below(doc.layerCount()))->id();
        };
        auto someLayer = [&]() {
            return newTreeLayer(doc, rng.below(5) < 2 ? kFolder : k32, nextId++, someParent());
        };
        for (int i = 0; i < 30; ++i) {
            // The pointer is released only after the array has accepted the layer. On a refusal it
            // still owns the layer and frees it; releasing earlier would leak, and not releasing
            // at all would free it twice.
            std::unique_ptr<CMangaLayer> l(someLayer());
            if (doc.layers().insert(l.get(), rng.below(doc.layerCount() + 1)))
                l.release();
        }
        // While the stack was being filled, a parent had to exist before its child, so no loop
        // could arise. Giving some top-level layers a parent afterwards, possibly one from their
        // own contents, is what closes loops.
        for (int k = 0; k < doc.layerCount(); ++k)
            if (doc.layerAt(k)->parentId() == -1 && rng.below(4) == 0)
                doc.layerAt(k)->setParentId(someParent()); // loops, often

        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
            // The first step checks the stack as built, and each later step checks the result of
            // the edit before it. Stopping at the first failure keeps the trace on the edit that
            // caused it.
            expectQueriesMatchReference(doc);
            if (HasFailure())
                return;
            CMangaDoc::TLayerStack& layers = doc.layers();
            const int n = layers.count();
            // Both indices are valid slots: the stack starts with 30 layers, and layers are
            // removed only while there are more than 10.
            const int i = rng.below(n), j = rng.below(n);
            CMangaLayer* layer = layers.at(i);
            switch (rng.below(9)) {
            case 0:
                layers.move(i, j);
                break;
            case 1:
                if (i != j) {
                    // After the first call one layer is in both slots and the other is held only
                    // by this pointer, so the second call has to follow before any query runs.
                    CMangaLayer* old = layers.replaceAt(i, layers.at(j));
                    layers.replaceAt(j, old);
                }
                break;
            case 2:
                layer->setId(nextId++);
                break;
            case 3:
                layer->setParentId(someParent());
                break;
            case 4: {
                // The replaced layer is freed at the end of the case. Its children keep naming its
                // id and become broken chains, which the next check has to find.
                std::unique_ptr<CMangaLayer> old(layers.replaceAt(i, someLayer()));
                break;
            }
            case 5:
                if (n > 10)
                    layers.removeAt(i);
                break;
            case 6: {
                std::unique_ptr<CMangaLayer> l(someLayer());
                if (layers.insert(l.get(), i))
                    l.release();
                break;
            }
            case 7:
                // These states change no id, parent or slot, so the queries must read them fresh
                // even if the structure is remembered.
                layer->setVisible(!layer->isVisible());
                layer->setFolderOpen(rng.below(2) == 0);
                layer->setLocked(rng.below(4) == 0);
                break;
            default:
                // Flips the flag in the array itself, without making the layer current or clearing
                // the others, so flags can end up on any mix of folders and contents.
                layers.setFlag(i, !layers.isSelected(i));
                break;
            }
        }
    }
}
