#include "commands/layer_commands.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "commands/edit_command.h"
#include "commands/layer_property_commands.h"
#include "history/history_apply.h"
#include "history/history_refresh.h"
#include "history/undo_history.h"
#include "image/image_base.h"
#include "objects/scene3d.h"
#include "objects/vector_object.h"
#include "render/layer_compositor.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <numeric>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

using namespace update_flag;

// The guards of a stack change without the liquify commit: for the commands
// that only choose which command runs (that one commits it).
constexpr unsigned kStackGuards = kEditRefuseDuringStroke | kEditNeedsHistory;

// The index of the current layer after layers went: the one below the
// lowest removed index, clamped into the stack.
void selectAfterRemoval(CMangaDoc& doc, int lowestRemoved)
{
    if (doc.layerCount() > 0)
        doc.setCurrentLayer(std::clamp(lowestRemoved - 1, 0, doc.layerCount() - 1));
}

// The indices a layer occupies with its contents: a folder's block from its
// lowest content up to itself, any other layer alone.
std::vector<int> blockOf(const CMangaDoc& doc, int index)
{
    int first = index, last = index;
    if (!doc.folderRange(index, first, last))
        first = last = index;
    std::vector<int> block;
    for (int i = first; i <= last; ++i)
        block.push_back(i);
    return block;
}

// Whether giving layer `index` the parent `parentId` keeps the stack a tree:
// -1 always does; otherwise the parent must be a folder that is neither the
// layer nor one of its descendants.
bool isAllowedParent(const CMangaDoc& doc, int index, int parentId)
{
    if (parentId == -1)
        return true;
    const CMangaLayer* layer = doc.layerAt(index);
    const CMangaLayer* parent = doc.layerById(parentId);
    if (!layer || !parent || !parent->isFolder() || parent == layer)
        return false;
    return !doc.isInFolder(doc.indexOfLayer(parent), layer->id());
}

// Whether a layer dropped into the gap below `above` (the first layer that
// stays above the moved ones; -1 none) may belong to folder parentId: its
// contents must stay directly below it, so the layer above the gap must be
// that folder or lie inside it. -1 (top level) fits anywhere.
bool fitsBelow(const CMangaDoc& doc, int above, int parentId)
{
    if (parentId == -1)
        return true;
    const CMangaLayer* layer = doc.layerAt(above);
    if (!layer)
        return false;
    return layer->id() == parentId || doc.isInFolder(above, parentId);
}

// The first index at or above `from` not in the sorted list, -1 when none.
int firstOutside(const CMangaDoc& doc, int from, const std::vector<int>& sorted)
{
    for (int i = std::max(from, 0); i < doc.layerCount(); ++i)
        if (!std::binary_search(sorted.begin(), sorted.end(), i))
            return i;
    return -1;
}

// The block move on the layer array and its flags together: the sorted
// indices M go to one block by target slot t, the others keep their order
// around it. The current index is left to the caller.
void moveBlock(CMangaDoc& doc, const std::vector<int>& moving, int target)
{
    const int n = doc.layerCount();
    const int size = int(moving.size());
    if (size == 0 || n < 2)
        return;
    target = std::clamp(target, 0, n);
    int start = target >= moving.front() ? target - size : target;
    start = std::clamp(start, 0, n - size);
    // The final order as the layers now in the stack.
    std::vector<CMangaLayer*> order(size_t(n), nullptr);
    for (int k = 0; k < size; ++k)
        order[size_t(start + k)] = doc.layerAt(moving[size_t(k)]);
    int next = 0;
    for (int i = 0; i < n; ++i) {
        if (std::binary_search(moving.begin(), moving.end(), i))
            continue;
        while (order[size_t(next)])
            ++next;
        order[size_t(next)] = doc.layerAt(i);
    }
    // Each step brings the layer due at p down to p; the flags travel with
    // the layers and nothing below p moves again.
    for (int p = 0; p < n; ++p) {
        const int q = doc.indexOfLayer(order[size_t(p)]);
        if (q > p)
            (void)doc.layers().move(p, q);
    }
}

std::vector<int> idsOf(const CMangaDoc& doc, const std::vector<int>& indices)
{
    std::vector<int> ids;
    for (int i : indices)
        ids.push_back(doc.layerAt(i)->id());
    return ids;
}

bool contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// ---- Merging

// A copy of source for a scratch document (owned by the caller): top level,
// shown, with its pixels, mask and settings.
CMangaLayer* scratchCopy(const CMangaLayer& source, CMangaDoc& scratch)
{
    CMangaLayer* copy = new (std::nothrow) CMangaLayer();
    if (!copy)
        return nullptr;
    copy->copyFrom(source, &scratch);
    copy->setParentId(-1);
    copy->setVisible(true);
    return copy;
}

// The picture that merging upper down into lower gives, composed as the
// canvas shows the two (the upper one's blend mode, opacity, mask, clipping
// and masking over the lower one's pixels and mask), in a scratch document
// so that nothing else of the stack enters. The lower layer's own opacity,
// blend mode and edge effect stay its properties and are left out.
// Canvas-sized; false when memory ran out.
template <class TGrid>
bool composeMergeDown(const CMangaDoc& doc, const CMangaLayer& upper, const CMangaLayer& lower,
                      TGrid& result)
{
    TPartsBundle parts;
    parts.canvasSettings = *doc.canvasSettings();
    CMangaDoc scratch(&parts);
    scratch.resetWithSize(doc.width(), doc.height());
    scratch.setDpi(doc.dpi());
    CMangaLayer* base = scratchCopy(lower, scratch);
    CMangaLayer* top = scratchCopy(upper, scratch);
    if (!base || !top) {
        delete base;
        delete top;
        return false;
    }
    base->setOpacity(255);
    base->setBlendMode(1);
    base->setClipping(false);
    base->setMasking(false);
    base->effect().setType(0);
    if (!scratch.layers().insert(base, 0)) {
        delete base;
        delete top;
        return false;
    }
    if (!scratch.layers().insert(top, 1)) {
        delete top;
        return false;
    }
    TRenderOptions options;
    options.background = 0;
    options.showDrafts = 1;
    // A 1- or 8-bit result keeps coverage, not the screen's dots.
    options.ignoreHalftone = lower.isMono() ? 1 : 0;
    CLayerCompositor* compositor = scratch.compositor();
    compositor->setDocument(&scratch);
    if (!result.resize(scratch.width(), scratch.height()))
        return false;
    if constexpr (std::is_same_v<TGrid, CImageTile64>)
        return compositor->flattenToTiles64(result, options);
    else
        return compositor->flattenToTiles(result, options);
}

// The alpha of a composed picture as 8-bit coverage, or as 1-bit (alpha at
// least 128), into the grid of a mono layer.
void coverageFromAlpha(const CImageTile32& picture, CImageTile8& target)
{
    target.clear();
    for (int y = 0; y < picture.height && y < target.height; ++y)
        for (int x = 0; x < picture.width && x < target.width; ++x)
            if (const uint32_t a = picture.getPixel(x, y) >> 24)
                target.setPixel(x, y, uint8_t(a));
    target.compact();
}

void coverageFromAlpha(const CImageTile32& picture, CImageTile1& target)
{
    target.clear();
    for (int y = 0; y < picture.height && y < target.height; ++y)
        for (int x = 0; x < picture.width && x < target.width; ++x)
            if ((picture.getPixel(x, y) >> 24) >= 128)
                target.setPixel(x, y, 1);
    target.compact();
}

// The merge's result for the lower layer, made before anything is recorded.
struct TMergeResult {
    CImageTile64 grid64;
    CImageTile32 grid32;
};

bool prepareMergeDown(const CMangaDoc& doc, const CMangaLayer& upper, const CMangaLayer& lower,
                      TMergeResult& out)
{
    // A deep lower layer takes the deep picture, the others the colour one.
    return valueOfEditedGrid(lower, false, [&](const auto& grid) {
        auto& picture = pickEditedDepth<TPlainImageOf<decltype(grid)>>(out.grid32, out.grid32, out.grid32,
                                                                        out.grid64);
        return composeMergeDown(doc, upper, lower, picture) && picture.width == grid.width
               && picture.height == grid.height;
    });
}

void installMergeDown(CMangaLayer& lower, TMergeResult& result)
{
    visitEditedGrid(lower, [&result](auto& grid) {
        constexpr int bits = TImageBits<TPlainImageOf<decltype(grid)>>::value;
        if constexpr (bits == 64)
            grid = std::move(result.grid64);
        else if constexpr (bits == 32)
            grid = std::move(result.grid32);
        else
            coverageFromAlpha(result.grid32, grid);
    });
    // The picture was composed in canvas pixels, the lower layer's enabled
    // mask applied to its part of it.
    lower.setOffset(0, 0);
    if (lower.isMaskEnabled())
        (void)lower.removeMask();
}

// The whole document, or only its selected layers, flattened over the
// background given (0 transparent) into a canvas-sized grid, the grid's
// levels fed from each tile as the flatten's worker writes it: read back
// later, a canvas-sized grid came from memory again.
bool flattenDocument(CMangaDoc& doc, TRenderOptions options, CImageTile32& image,
                     CMipmap32::CLevelFeed& feed)
{
    CLayerCompositor* compositor = doc.compositor();
    if (!compositor || !image.resize(doc.width(), doc.height()))
        return false;
    compositor->setDocument(&doc);
    if (!feed.begin(image.width, image.height, image.defaultFill))
        return compositor->flattenToTiles(image, options);
    return compositor->flattenToTiles(image, options, [&image, &feed](int row, int first, int end) {
        for (int col = first; col < end; ++col)
            feed.baseTileWritten(image, col, row);
    });
}

// A new 32bpp layer at index holding the image, which it takes over (a
// copy of a canvas-sized picture costs as much as a tenth of a merge),
// current; null, the image left alone, at the layer limit. Its levels start
// from the feed the flatten of the image gave, when there is one.
CMangaLayer* insertMergedLayer(CMangaDoc& doc, int index, CImageTile32&& image,
                               CMipmap32::CLevelFeed* feed = nullptr)
{
    CMangaLayer* layer = doc.insertImageLayer(index, nullptr, nullptr, nullptr);
    if (!layer)
        return nullptr;
    layer->initAs(kLayerType32Bit, image.width, image.height, &doc);
    const uint32_t fill = layer->grid32.defaultFill;
    layer->grid32 = std::move(image);
    layer->grid32.defaultFill = fill;
    // Levels compacted as they are written: a separate compaction pass read
    // every level tile again.
    if (feed)
        updateLayerCachesCompacted(*layer, *feed);
    else
        updateLayerCachesCompacted(*layer);
    // Its pre-edit copy waits for a stroke on it: the merge's undo takes the
    // layer away, and a canvas-sized copy was a sixth of the merge.
    doc.setCurrentLayerCopyingLater(doc.indexOfLayer(layer));
    return layer;
}

// Whether a layer inside the folder (at any depth) makes merge all keep the
// folder.
bool folderHoldsPreserved(const CMangaDoc& doc, int folder, const TMergeAllOptions& options)
{
    for (int i : doc.folderContents(folder)) {
        const CMangaLayer* layer = doc.layerAt(i);
        if (options.preserveInvisible && !layer->isVisible())
            return true;
        if (options.preserveText
            && (layer->isText() || (layer->isVector() && layer->vectorObjects().hasTextObject())))
            return true;
    }
    return false;
}

// ---- Adding

CMangaLayer* createLayerOfKind(CMangaDoc& doc, int kind, int& pos)
{
    switch (kind) {
    case kAddFolder:
    case kAddFolderNormal:
        return doc.addFolder(pos, true);
    case kAddLayer1:
        return doc.addLayer1(pos, true);
    case kAddLayer8:
        return doc.addLayer8(pos, true, 0);
    case kAddLayer16:
        return doc.addLayer16(pos, true, 0);
    case kAddLayer32:
        return doc.addLayer32(pos, true, false);
    case kAddLayer64:
        return doc.addLayer64(pos, true, false);
    case kAddColorLayer:
        return doc.isDeep() ? doc.addLayer64(pos, true, false) : doc.addLayer32(pos, true, false);
    case kAddGrayLayer:
        return doc.isDeep() ? doc.addLayer16(pos, true, 0) : doc.addLayer8(pos, true, 0);
    case kAddVectorLayer:
    case kAdd3DLayer:
        return doc.addVectorLayer(pos, true);
    case kAddTextLayer:
        return doc.addTextLayer(pos, true);
    case kAddPenLayer:
        return doc.addPenLayer(pos, true);
    case kAddAdjustLayer:
        return doc.addAdjustLayer(pos, true);
    case kAddMaskLayer:
        return doc.addLayer8(pos, true, 1);
    case kAddStencilLayer:
        return doc.addLayer8(pos, true, 2);
    default:
        return nullptr;
    }
}

// The 3D stage of a new 3D layer: a ground plane and a box in one object,
// centred on the view.
void build3DStage(CMangaDoc& doc, CCanvasView* view, CMangaLayer& layer)
{
    CVectorObject* object = doc.insertVectorObject(&layer, 0);
    if (!object)
        return;
    object->set3D(L"3D");
    if (C3DScene* scene = object->scene.get()) {
        if (C3DObject* plane = scene->addObject()) {
            plane->setPlane(364.0, 273.0, 1, 1);
            plane->color = 0xFFD0D0D0u;
            plane->name = L"Stage";
            plane->divLong = 4;
            plane->divShort = 3;
            plane->placeOnGround(0.0);
            plane->stage = true;
        }
        if (C3DObject* box = scene->addObject()) {
            box->setBox(100.0, 100.0, 100.0);
            box->color = 0xFF40FF40u;
            box->name = L"Box1";
            box->placeOnGround(0.0);
        }
    }
    int x = doc.width() / 2, y = doc.height() / 2;
    if (view) {
        const TPointD centre = view->screenToCanvas(view->width() / 2, view->height() / 2);
        x = std::clamp(int(centre.x), 0, doc.width());
        y = std::clamp(int(centre.y), 0, doc.height());
    }
    object->rect = TRect(x - 320, y - 240, 640, 480);
    object->render3DImage();
    object->resetThumbnail();
    object->updateThumbnail();
    // The canvas shows the layer through the image of its objects.
    layer.updateCacheAndThumbnail();
}

} // namespace

const char* addLayerUndoName(int kind)
{
    static const char* const kNames[] = {
        "Layer Add (Folder)", "",  "Layer Add (1bpp)",   "Layer Add (8bpp)",
        "Layer Add (16bpp)",  "Layer Add (32bpp)",   "Layer Add (64bpp)",  "",
        "",                   "Layer Add (Vector)",  "Layer Add (3D)",     "Layer Add (Text)",
        "Layer Add (Pen)",    "Layer Add (Adjust)",  "Layer Add (Mask)",   "Layer Add (Stencil)",
    };
    return kind >= 0 && kind < int(std::size(kNames)) ? kNames[kind] : nullptr;
}

// ---- Adding

TUpdateFlags addLayerCommand(CMangaEvent* controller, int kind)
{
    const char* name = addLayerUndoName(kind);
    const TEditContext c(controller);
    if (!name || !beginEdit(c, kEditStackChange))
        return 0;
    const int previous = c.doc->currentIndexOrNone();
    bool clip = false;
    c.doc->clipFlagForNewLayer(clip);
    CWaitCursorScope cursor;
    CEditLock lock(c.view);
    // A layer whose pixels could not be had would take no stroke: it is
    // taken back as one that could not be recorded.
    const uint64_t failures = imageAllocFailureCount();
    int pos = 0;
    CMangaLayer* layer = createLayerOfKind(*c.doc, kind, pos);
    if (!layer)
        return 0;
    // No record: the addition is taken back.
    CUnrecordedLayer added(*c.doc, layer, previous);
    if (kind == kAddFolderNormal)
        layer->setBlendMode(1);
    if (kind == kAdd3DLayer)
        build3DStage(*c.doc, c.view, *layer);
    applyClipFlag(*layer, clip);
    const int index = c.doc->indexOfLayer(layer);
    if (imageAllocFailureCount() != failures || !c.history->pushLayerAdd(index, previous, name))
        return 0;
    added.recorded();
    c.doc->setCurrentLayer(index);
    return finishRecordedChange(c.controller, kUndoLayerAdd);
}

TUpdateFlags addFolderAboveCommand(CMangaEvent* controller, bool normalBlend)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    CMangaLayer* current = c.doc->currentLayer();
    if (!current)
        return 0;
    const int previous = c.doc->currentLayerIndex();
    const int parentId = current->parentId();
    CWaitCursorScope cursor;
    CEditLock lock(c.view);
    int pos = 0;
    CMangaLayer* folder = c.doc->addFolder(pos, false);
    if (!folder)
        return 0;
    // True gives a pass-through folder, false a normal one.
    folder->setBlendMode(normalBlend ? 0 : 1);
    folder->setParentId(parentId);
    const int index = c.doc->indexOfLayer(folder);
    if (!c.history->pushLayerAdd(index, previous, "Layer Add Above (Folder)")) {
        (void)c.doc->layers().removeAt(index);
        c.doc->setCurrentLayer(previous);
        return 0;
    }
    c.doc->setCurrentLayer(index);
    return finishRecordedChange(c.controller, kUndoLayerAdd);
}

// ---- Duplicating

TUpdateFlags duplicateLayersCommand(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kStackGuards) || !c.doc->currentLayer() || !c.doc->canDuplicateSelected())
        return 0;
    CWaitCursorScope cursor;
    const TUpdateFlags flags = c.doc->flaggedCount() == 1 ? duplicateCurrentLayer(controller)
                                                          : duplicateSelectedLayers(controller);
    if (flags)
        c.doc->setModified();
    return flags;
}

TUpdateFlags duplicateCurrentLayer(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    CMangaLayer* current = c.doc->currentLayer();
    if (!current)
        return 0;
    const int index = c.doc->currentLayerIndex();
    const std::vector<int> block = blockOf(*c.doc, index);
    if (c.doc->layerCount() + int(block.size()) > CMangaDoc::kMaxLayers)
        return 0;
    CEditLock lock(c.view);
    if (block.size() > 1) {
        if (!c.history->pushDocument(*c.doc, "Folder (Duplicate)", nullptr))
            return 0;
        std::vector<CMangaLayer*> sources;
        for (int i : block)
            sources.push_back(c.doc->layerAt(i));
        const int made = c.doc->insertLayerCopies(sources, index);
        c.doc->setCurrentLayer(index + made);
        return finishRecordedChange(c.controller, kUndoDocument);
    }
    const uint64_t failures = imageAllocFailureCount();
    CMangaLayer* copy = c.doc->insertLayerCopy(index, current);
    if (!copy)
        return 0;
    CUnrecordedLayer added(*c.doc, copy, index);
    copy->setId(c.doc->maxLayerId() + 1);
    const int copyIndex = c.doc->indexOfLayer(copy);
    // A copy missing pixels it could not have is no copy.
    if (imageAllocFailureCount() != failures || !c.history->pushLayerAdd(copyIndex, index, "Layer (Duplicate)"))
        return 0;
    added.recorded();
    updateLayerCaches(*copy);
    c.doc->setCurrentLayer(copyIndex);
    return finishRecordedChange(c.controller, kUndoLayerAdd);
}

TUpdateFlags duplicateSelectedLayers(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    const std::vector<int> tops = c.doc->selectedTopmostIndices();
    if (tops.empty())
        return 0;
    int needed = 0;
    for (int top : tops)
        needed += int(blockOf(*c.doc, top).size());
    if (c.doc->layerCount() + needed > CMangaDoc::kMaxLayers)
        return 0;
    CEditLock lock(c.view);
    if (!c.history->pushDocument(*c.doc, "Layers (Duplicate)", nullptr))
        return 0;
    // Top first, so the indices still to copy stay where they are.
    std::vector<int> copyIds;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        std::vector<CMangaLayer*> sources;
        for (int i : blockOf(*c.doc, *it))
            sources.push_back(c.doc->layerAt(i));
        const int made = c.doc->insertLayerCopies(sources, *it);
        if (CMangaLayer* copy = c.doc->layerAt(*it + made); made > 0 && copy)
            copyIds.push_back(copy->id());
    }
    // The copies become the selection, the topmost one current.
    TPtrArray<CMangaLayer>& layers = c.doc->layers();
    if (!copyIds.empty())
        c.doc->setCurrentLayerById(copyIds.front());
    for (int id : copyIds)
        layers.setFlag(c.doc->layerIndexById(id), true);
    layers.fixSelection();
    return finishRecordedChange(c.controller, kUndoDocument);
}

// ---- Deleting

TUpdateFlags deleteLayersCommand(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kStackGuards) || !c.doc->canDeleteLayer())
        return 0;
    CWaitCursorScope cursor;
    return c.doc->flaggedCount() == 1 ? deleteCurrentLayer(controller)
                                      : deleteSelectedLayersCommand(controller);
}

TUpdateFlags deleteCurrentLayer(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    CMangaLayer* current = c.doc->currentLayer();
    if (!current || !c.doc->canDeleteLayer())
        return 0;
    if (current->isEditingMask())
        return removeMaskCommand(controller);
    const int index = c.doc->currentLayerIndex();
    CEditLock lock(c.view);
    if (current->isFolder()) {
        const std::vector<int> block = blockOf(*c.doc, index);
        if (!c.history->pushDocumentTaking(*c.doc, block, "Layer (Deletes)"))
            return 0;
        selectAfterRemoval(*c.doc, block.front());
        return finishRecordedChange(c.controller, kUndoDocument);
    }
    if (!c.history->pushLayerDeleted(*current, index, "Layer (Delete)"))
        return 0;
    (void)c.doc->layers().removeAt(index);
    selectAfterRemoval(*c.doc, index);
    return finishRecordedChange(c.controller, kUndoLayerDeleted);
}

TUpdateFlags deleteSelectedLayersCommand(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    const std::vector<int> doomed = c.doc->selectedLayerIndices();
    // Never the last layer, never while the current one is locked.
    if (doomed.empty() || int(doomed.size()) >= c.doc->layerCount()
        || c.doc->isLayerLockedInTree(c.doc->currentLayerIndex()))
        return 0;
    CEditLock lock(c.view);
    if (!c.history->pushDocumentTaking(*c.doc, doomed, "Layer (Deletes)"))
        return 0;
    selectAfterRemoval(*c.doc, doomed.front());
    return finishRecordedChange(c.controller, kUndoDocument);
}

bool canDeleteDraftLayers(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!c.doc || c.doc->layerCount() == 0)
        return false;
    bool draft = false, other = false;
    for (int i = 0; i < c.doc->layerCount(); ++i)
        (c.doc->layerAt(i)->isDraft() ? draft : other) = true;
    return draft && other;
}

TUpdateFlags deleteDraftLayers(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange) || !canDeleteDraftLayers(controller))
        return 0;
    // Every draft with its block; a draft inside a draft folder goes with it.
    std::vector<bool> doomed(size_t(c.doc->layerCount()), false);
    for (int i = 0; i < c.doc->layerCount(); ++i)
        if (c.doc->layerAt(i)->isDraft())
            for (int j : blockOf(*c.doc, i))
                doomed[size_t(j)] = true;
    std::vector<int> taken;
    for (int i = 0; i < int(doomed.size()); ++i)
        if (doomed[size_t(i)])
            taken.push_back(i);
    // Non-draft layers inside draft folders go too: something must stay.
    if (int(taken.size()) >= c.doc->layerCount())
        return 0;
    CWaitCursorScope cursor;
    CEditLock lock(c.view);
    if (!c.history->pushDocumentTaking(*c.doc, taken, "Delete Draft"))
        return 0;
    c.doc->setCurrentLayer(c.doc->layerCount() - 1);
    return finishRecordedChange(c.controller, kUndoDocument);
}

// ---- Merging

TUpdateFlags mergeDownCommand(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    const int index = c.doc->currentLayerIndex();
    CMangaLayer* upper = c.doc->currentLayer();
    CMangaLayer* lower = c.doc->layerAt(index - 1);
    // Only a merge the document has a pixel rule for: any other would drop
    // the upper layer without drawing it into the lower one.
    if (!upper || !lower || !c.doc->canMergeDown())
        return 0;
    CWaitCursorScope cursor;
    TMergeResult result;
    if (!prepareMergeDown(*c.doc, *upper, *lower, result))
        return 0;
    CEditLock lock(c.view);
    if (!c.history->pushMergeDown(*upper, index, *lower, index - 1, false, "Merge Down"))
        return 0;
    installMergeDown(*lower, result);
    (void)c.doc->layers().removeAt(index);
    c.doc->setCurrentLayer(index - 1);
    refreshLayer(c.view, lower);
    return finishRecordedChange(c.controller, kUndoMergeDown);
}

TUpdateFlags mergeFolderCommand(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    CMangaLayer* folder = c.doc->currentLayer();
    if (!folder || !folder->isFolder() || !c.doc->compositor())
        return 0;
    CWaitCursorScope cursor;
    // The folder as the canvas shows it, also while it is hidden: the
    // merged layer keeps the folder's visibility instead.
    CImageTile32 image;
    const bool visible = folder->isVisible();
    folder->setVisible(true);
    c.doc->compositor()->setDocument(c.doc);
    const bool composed = c.doc->compositor()->composeLayerToTiles(image, *folder);
    folder->setVisible(visible);
    if (!composed)
        return 0;
    const TLayerProperty props = folder->property();
    const int index = c.doc->currentLayerIndex();
    CEditLock lock(c.view);
    const std::vector<int> block = blockOf(*c.doc, index);
    if (!c.history->pushDocumentTaking(*c.doc, block, "Merge Folder"))
        return 0;
    if (CMangaLayer* merged = insertMergedLayer(*c.doc, block.front(), std::move(image))) {
        merged->setParentId(props.parentId);
        merged->setName(props.name);
        merged->setBlendMode(props.blend == 0 ? 1 : props.blend);
        merged->setLuminous(props.lumi != 0);
        merged->setVisible(props.visible != 0);
        merged->setClipping(props.clipping != 0);
        merged->setMasking(props.masking != 0);
        merged->setMaskingType(props.maskingType);
    }
    return finishRecordedChange(c.controller, kUndoDocument);
}

TUpdateFlags mergeSelectedCommand(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    const std::vector<int> merged = c.doc->selectedLayerIndices();
    const std::vector<int> tops = c.doc->selectedTopmostIndices();
    if (merged.size() < 2 || tops.empty() || !c.doc->compositor())
        return 0;
    CWaitCursorScope cursor;
    TRenderOptions options;
    options.background = 0;
    options.selectedOnly = 1;
    CImageTile32 image;
    CMipmap32::CLevelFeed levels;
    if (!flattenDocument(*c.doc, options, image, levels))
        return 0;
    // The merged layer takes the place and folder of the topmost selected
    // block, which keeps every folder's contents together.
    const int top = tops.back();
    const int parentId = c.doc->layerAt(top)->parentId();
    const int blockStart = blockOf(*c.doc, top).front();
    int place = 0;
    for (int i = 0; i < blockStart; ++i)
        place += contains(merged, i) ? 0 : 1;
    CEditLock lock(c.view);
    if (!c.history->pushDocumentTaking(*c.doc, merged, "Merge Selected"))
        return 0;
    if (CMangaLayer* layer = insertMergedLayer(*c.doc, place, std::move(image), &levels))
        layer->setParentId(parentId);
    return finishRecordedChange(c.controller, kUndoDocument);
}

TUpdateFlags mergeAllWithOptions(CMangaEvent* controller, const TMergeAllOptions& options)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    if (c.doc->layerCount() == 0 || !c.doc->compositor())
        return 0;
    CWaitCursorScope cursor;
    TRenderOptions render;
    render.setBackground(*c.doc);
    if (!options.includeBackground)
        render.background = 0;
    render.excludeText = options.preserveText ? 1 : 0;
    CImageTile32 image;
    CMipmap32::CLevelFeed levels;
    if (!flattenDocument(*c.doc, render, image, levels))
        return 0;

    std::vector<int> doomed;
    for (int i = 0; i < c.doc->layerCount(); ++i) {
        const CMangaLayer* layer = c.doc->layerAt(i);
        const bool preserved =
            (options.preserveInvisible && !c.doc->isLayerVisibleInTree(i))
            || (options.preserveText
                && (layer->isText()
                    || (layer->isVector() && layer->vectorObjects().hasTextObject())))
            || (layer->isFolder() && folderHoldsPreserved(*c.doc, i, options));
        if (!preserved)
            doomed.push_back(i);
    }
    CEditLock lock(c.view);
    // The record takes the merged-away layers out of the stack.
    if (!c.history->pushDocumentTaking(*c.doc, doomed, "Merge All"))
        return 0;
    if (options.preserveText)
        for (int i = 0; i < c.doc->layerCount(); ++i)
            if (CMangaLayer* layer = c.doc->layerAt(i); layer->isVector()) {
                // Text objects stay in their layer; everything else is in
                // the merged image now.
                TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
                for (int j = objects.count() - 1; j >= 0; --j)
                    if (objects.at(j)->kind() != kVectorText)
                        (void)objects.removeAt(j);
                updateLayerCaches(*layer);
            }
    // A preserved layer never outlives its folder here, but a parent that
    // went would leave a broken chain: such a layer moves to the top level.
    for (int i = 0; i < c.doc->layerCount(); ++i)
        if (CMangaLayer* layer = c.doc->layerAt(i);
            layer->parentId() != -1 && !c.doc->layerById(layer->parentId()))
            layer->setParentId(-1);
    (void)insertMergedLayer(*c.doc, 0, std::move(image), &levels);
    if (options.includeBackground) {
        c.doc->setCheckerBackground(true);
        c.doc->setBackgroundColor(0);
    }
    return finishRecordedChange(c.controller, kUndoDocument);
}

TUpdateFlags mergeAllCommand(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    if (c.doc->layerCount() == 0 || !c.doc->compositor())
        return 0;
    CWaitCursorScope cursor;
    TRenderOptions render;
    render.setBackground(*c.doc);
    CImageTile32 image;
    CMipmap32::CLevelFeed levels;
    if (!flattenDocument(*c.doc, render, image, levels))
        return 0;
    CEditLock lock(c.view);
    std::vector<int> all(size_t(c.doc->layerCount()));
    std::iota(all.begin(), all.end(), 0);
    if (!c.history->pushDocumentTaking(*c.doc, all, "Merge All"))
        return 0;
    (void)insertMergedLayer(*c.doc, 0, std::move(image), &levels);
    return finishRecordedChange(c.controller, kUndoDocument);
}

// ---- Folders

TUpdateFlags combineInFolder(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    const std::vector<int> members = c.doc->selectedLayerIndices();
    if (members.empty() || !c.doc->layers().isValid(members.back())
        || c.doc->layerCount() >= CMangaDoc::kMaxLayers)
        return 0;
    CWaitCursorScope cursor;
    CEditLock lock(c.view);
    if (!c.history->pushLayerOrder(*c.doc, "Combine In Folder"))
        return 0;
    const std::vector<int> memberIds = idsOf(*c.doc, members);
    const int parentId = c.doc->layerAt(members.back())->parentId();
    c.doc->setCurrentLayer(members.back());
    int pos = 0;
    CMangaLayer* folder = c.doc->addFolder(pos, false);
    if (!folder)
        return 0; // not reached: the room was checked
    folder->setParentId(parentId);
    const CCanvasSettings* settings = c.doc->canvasSettings();
    folder->setBlendMode(settings && settings->newFolderType == 1 ? 1 : 0);
    moveBlock(*c.doc, members, c.doc->indexOfLayer(folder));
    for (int id : memberIds) {
        CMangaLayer* layer = c.doc->layerById(id);
        // Layers inside a moved folder stay in it.
        if (layer && !contains(memberIds, layer->parentId()))
            layer->setParentId(folder->id());
    }
    const int index = c.doc->indexOfLayer(folder);
    c.doc->setCurrentLayer(index);
    c.doc->openAncestorFolders(index);
    return finishRecordedChange(c.controller, kUndoLayerOrder);
}

TUpdateFlags dissolveFolder(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    CMangaLayer* folder = c.doc->currentLayer();
    if (!folder || !folder->isFolder() || c.doc->flaggedCount() > 1)
        return 0;
    const int index = c.doc->currentLayerIndex();
    CEditLock lock(c.view);
    // Later records address layers by index, so the removal is recorded.
    if (!c.history->pushDocument(*c.doc, "Dissolve Folder", nullptr))
        return 0;
    for (int i : c.doc->selectedLayerIndices())
        if (CMangaLayer* layer = c.doc->layerAt(i); layer->parentId() == folder->id())
            layer->setParentId(folder->parentId());
    (void)c.doc->layers().removeAt(index);
    selectAfterRemoval(*c.doc, index);
    return finishRecordedChange(c.controller, kUndoDocument);
}

// ---- Moves

TUpdateFlags moveLayersTo(CMangaEvent* controller, int target, int source, int newParentId)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kStackGuards) || target < 0 || target > c.doc->layerCount()
        || !c.doc->layers().isValid(source) || !c.doc->canMoveLayerTo(target, source))
        return 0;
    const TUpdateFlags done = c.doc->flaggedCount() == 1
                                  ? moveLayerTo(controller, target, source, newParentId)
                                  : moveSelectedLayersTo(controller, target, newParentId);
    return done ? (NAVI_R | CHILD | LAYER_R) : 0;
}

TUpdateFlags moveLayerTo(CMangaEvent* controller, int target, int source, int newParentId)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    CMangaLayer* layer = c.doc->layerAt(source);
    const int n = c.doc->layerCount();
    if (!layer || target < 0 || target > n)
        return 0;
    const int id = layer->id();
    CMangaLayer* below = c.doc->layerAt(target - 1);
    // A folder dropped inside its own contents would become its own
    // ancestor.
    if (layer->isFolder() && below && c.doc->isInFolder(target - 1, id))
        return 0;
    const int parentId = newParentId != -1 ? newParentId : (below ? below->parentId() : -1);
    const std::vector<int> block = blockOf(*c.doc, source);
    if (!isAllowedParent(*c.doc, source, parentId)
        || !fitsBelow(*c.doc, firstOutside(*c.doc, target, block), parentId))
        return 0;
    CEditLock lock(c.view);
    if (layer->isFolder()) {
        if (!c.history->pushLayerStack(*c.doc, "Layer (Inserts)"))
            return 0;
        moveBlock(*c.doc, block, target);
    } else {
        const int to = source < target ? target - 1 : target;
        if (to == source) {
            // The order stays; the record of the whole order also keeps the
            // parent ids, which a move record of one index cannot put back.
            if (!c.history->pushLayerStack(*c.doc, "Layer (Insert)"))
                return 0;
        } else {
            if (!c.history->pushLayerMove(*c.doc, to, source, "Layer (Insert)"))
                return 0;
            if (n >= 2 && c.doc->layers().isValid(to))
                (void)c.doc->layers().move(to, source);
        }
    }
    layer->setParentId(parentId);
    c.doc->setCurrentLayerById(id);
    finishDocumentChange(c.controller);
    return NAVI_R | CHILD | LAYER_R;
}

TUpdateFlags moveSelectedLayersTo(CMangaEvent* controller, int target, int newParentId)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return 0;
    const std::vector<int> members = c.doc->selectedLayerIndices();
    const int n = c.doc->layerCount();
    if (members.empty() || target < 0 || target > n)
        return 0;
    const std::vector<int> memberIds = idsOf(*c.doc, members);
    const CMangaLayer* below = c.doc->layerAt(target - 1);
    const int fallbackParent = below ? below->parentId() : -1;
    const int parentId = newParentId != -1 ? newParentId : fallbackParent;
    // The new parent may be none of the moved layers nor inside one, and
    // must keep its contents together.
    for (int i : members)
        if (!isAllowedParent(*c.doc, i, parentId))
            return 0;
    if (contains(memberIds, parentId)
        || !fitsBelow(*c.doc, firstOutside(*c.doc, target, members), parentId))
        return 0;
    const CMangaLayer* current = c.doc->currentLayer();
    const int currentId = current ? current->id() : -1;
    CEditLock lock(c.view);
    if (!c.history->pushLayerStack(*c.doc, "Layer (Inserts)"))
        return 0;
    for (int i : members) {
        CMangaLayer* layer = c.doc->layerAt(i);
        // Layers inside a moved folder keep their parent, whatever their
        // depth, so the folder arrives whole.
        if (!contains(memberIds, layer->parentId()))
            layer->setParentId(parentId);
    }
    if (n > 1)
        moveBlock(*c.doc, members, target);
    c.doc->setCurrentLayerById(currentId);
    TPtrArray<CMangaLayer>& layers = c.doc->layers();
    for (int id : memberIds) {
        layers.setFlag(c.doc->layerIndexById(id), true);
        layers.fixSelection();
    }
    finishDocumentChange(c.controller);
    return NAVI_R | CHILD | LAYER_R;
}

} // namespace vemo
