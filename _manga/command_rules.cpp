// The command rules: each predicate as its comment in command_rules.h says,
// and the table that gives every rule id its stored name and its question.
#include "_manga/command_rules.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"

#include <algorithm>
#include <vector>

namespace vemo {

namespace {

// Whether the grid that holds the layer's picture, by its kind, has content.
bool kindGridHasContent(const CMangaLayer& layer)
{
    return valueOfGrid(layer.kindGrid(), false, [](const auto& grid) { return grid.hasContent(); });
}

// Merge down composites into the lower layer by its kind; a lower layer of
// a kind without a pixel rule would receive nothing while the upper layer
// is removed.
bool mergeDownHasRuleFor(const CMangaLayer& lower)
{
    return hasEditedGrid(lower);
}

} // namespace

bool canAddLayer(const CMangaDoc& doc) { return doc.layerCount() != CMangaDoc::kMaxLayers; }

bool canAddLayerNow(const CMangaDoc& doc) { return canAddLayer(doc); }

bool canAddToFolder(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    return doc.layerCount() < CMangaDoc::kMaxLayers && current && current->isFolder()
           && !doc.folderContents(doc.currentLayerIndex()).empty();
}

bool canAddObject(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    return current && (current->isVector() || current->isFolder())
           && doc.layerCount() != CMangaDoc::kMaxLayers;
}

bool canImportAsLayer(const CMangaDoc& doc)
{
    if (doc.layerCount() == CMangaDoc::kMaxLayers)
        return false;
    if (doc.layerCount() == 0)
        return true;
    const CMangaLayer* current = doc.currentLayer();
    if (!current || !current->isTopLevel())
        return false;
    const CMangaLayer* above = doc.layerAt(doc.currentLayerIndex() + 1);
    return !above || !above->isClippingOrMasking();
}

bool canAddMask(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    return current && !current->hasMask();
}

bool hasCurrentMask(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    return current && current->hasMask();
}

bool hasCurrentMask2(const CMangaDoc& doc) { return hasCurrentMask(doc); }

bool isCurrentMaskEnabled(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    return current && current->isRaster() && current->hasMask() && current->mask()->enabled != 0;
}

bool canMergeDown(const CMangaDoc& doc)
{
    const int i = doc.currentLayerIndex();
    const CMangaLayer* upper = doc.layerAt(i);
    const CMangaLayer* lower = doc.layerAt(i - 1);
    if (i < 1 || !upper || !lower || upper->parentId() != lower->parentId())
        return false;
    if (upper->isLocked() || lower->isLocked() || upper->isFolder() || lower->isFolder())
        return false;
    if (lower->isText() || lower->isVector())
        return false;
    if (!upper->isRaster() || !lower->isRaster()) {
        const bool sameKind = upper->type() == lower->type();
        const bool rasterised = (upper->isText() || upper->isVector()) && lower->isRaster();
        if (upper->isRaster() || !(sameKind || rasterised))
            return false;
    }
    if (!mergeDownHasRuleFor(*lower))
        return false;
    if (!lower->isColor() && upper->blendMode() != lower->blendMode())
        return false;
    if (upper->isColor())
        return true;
    if (upper->isMasking())
        return lower->is32bpp();
    return lower->is32bpp() || !upper->isClipping();
}

bool canSetClipping(const CMangaDoc& doc, int i)
{
    const CMangaLayer* current = doc.currentLayer();
    if (!current)
        return false;
    if (current->isClipping())
        return true;
    if (current->isMasking())
        return false;
    for (int k = std::min(i, doc.layerCount()) - 1; k >= 0; --k)
        if (!doc.layerAt(k)->isClipping())
            return true;
    return false;
}

bool canSetMasking(const CMangaDoc& doc, bool flag)
{
    const CMangaLayer* current = doc.currentLayer();
    if (!current)
        return false;
    return current->isMasking() || (current->is8bpp() && !current->isClipping() && flag);
}

bool canPaintCurrentLayer(const CMangaDoc& doc, bool eraseThrough, bool liquify)
{
    const CMangaLayer* current = doc.currentLayer();
    if (!current)
        return false;
    if (!current->isHiddenOrLocked() && current->isPaintable())
        return true;
    return (eraseThrough || liquify || current->isEditingMask())
           && (current->isFolder() || current->isVector());
}

bool canEditCurrentLayer(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    if (!current)
        return false;
    if (!current->isHiddenOrLocked() && (current->isRaster() || current->isVector()))
        return true;
    return current->isFolder() && current->isEditingMask();
}

bool isSingleEditableRaster(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    if (!current || current->isHiddenOrLocked() || doc.flaggedCount() != 1)
        return false;
    return current->isRaster() || (current->isFolder() && current->isEditingMask());
}

bool currentLayerAcceptsPixelOp(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    if (!current || current->isHiddenOrLocked() || doc.flaggedCount() > 1)
        return false;
    if (current->isRaster()) {
        if (current->isEditingMask() ? !current->mask()->image.hasContent()
                                     : !kindGridHasContent(*current))
            return false;
    }
    if (current->isVector() && current->vectorObjects().objects().count() < 1)
        return false;
    if (current->isFolder())
        return current->isEditingMask() && current->mask()->image.hasContent();
    return !current->isText();
}

bool currentLayerHasEditableContent(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    if (!current || doc.flaggedCount() > 1)
        return false;
    return current->isEditingMask() || current->isVector() || hasEditableContent(doc, current);
}

bool hasEditableContent(const CMangaDoc& doc, const CMangaLayer* layer)
{
    if (!layer)
        return false;
    if (layer->isPaintable())
        return kindGridHasContent(*layer);
    if (layer->isFolder())
        return !doc.folderContentRect(doc.indexOfLayer(layer), false).isNull();
    return false;
}

bool selectedPenLayersHaveContent(const CMangaDoc& doc)
{
    const bool selectionEmpty = !hasSelection(doc);
    std::vector<int> folderIds;
    // The layers the first pass found without content: the folder pass
    // need not walk their tile positions again.
    std::vector<uint8_t> emptyFound(size_t(doc.layerCount()), 0);
    for (int i = 0; i < doc.layerCount(); ++i) {
        const CMangaLayer* layer = doc.layerAt(i);
        if (!doc.isLayerFlagged(i) || doc.isLayerLockedInTree(i))
            continue;
        if (layer->isPen() && !selectionEmpty)
            continue;
        if (layer->isFolder())
            folderIds.push_back(layer->id());
        else if (hasEditableContent(doc, layer))
            return true;
        else
            emptyFound[size_t(i)] = 1;
    }
    // A folder has editable content when a raster layer inside it has
    // tiles: all the folders are answered in one pass, and the first tile
    // with content ends a layer's walk (its tile bounds are not needed).
    if (folderIds.empty())
        return false;
    const std::vector<uint8_t> inside = doc.layerTree().insideAnyFolder(folderIds);
    for (int k = 0; k < doc.layerCount(); ++k) {
        const CMangaLayer* layer = doc.layerAt(k);
        if (inside[size_t(k)] && !emptyFound[size_t(k)] && layer->isRaster()
            && kindGridHasContent(*layer))
            return true;
    }
    return false;
}

bool canDuplicateCurrent(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    return current && (!current->isFolder() || doc.folderContents(doc.currentLayerIndex()).empty());
}

bool canDuplicateSelected(const CMangaDoc& doc)
{
    const int n = doc.flaggedCount();
    if (n != 1)
        return doc.layerCount() + n <= CMangaDoc::kMaxLayers;
    if (canDuplicateCurrent(doc))
        return doc.layerCount() != CMangaDoc::kMaxLayers;
    const int contents = int(doc.folderContents(doc.currentLayerIndex()).size());
    return doc.layerCount() + contents + 1 <= CMangaDoc::kMaxLayers;
}

int canDeleteLayer(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    if (!current)
        return 0;
    const int count = doc.layerCount();
    int result = int(doc.selectedLayerIndices().size()) == count ? 0 : (count == 1 ? 0 : 1);
    if (current->isEditingMask())
        result = 1;
    if (doc.isLayerLockedInTree(doc.currentLayerIndex()))
        result = 0;
    if (current->isFolder() && current->isEditingLayer()
        && int(doc.folderContents(doc.currentLayerIndex()).size()) + 1 == count)
        result = 0;
    return result;
}

bool canMoveLayerTo(const CMangaDoc& doc, int drop, int moved)
{
    if (doc.layerCount() <= 1 || drop == moved)
        return false;
    if (doc.flaggedCount() > 1) {
        const std::vector<int> span = doc.selectedLayerIndices();
        if (span.empty())
            return false;
        return drop < span.front() || drop > span.back();
    }
    const CMangaLayer* movedLayer = doc.layerAt(moved);
    const CMangaLayer* dropLayer = doc.layerAt(drop);
    if (!movedLayer || !movedLayer->isFolder() || !dropLayer)
        return true;
    const bool spans = drop >= moved ? drop - moved > 1 : moved - drop > 0;
    // A folder cannot be dropped inside itself.
    if (spans && !dropLayer->isTopLevel() && doc.isInFolder(drop, movedLayer->id()))
        return false;
    return true;
}

bool canMoveCurrentUp(const CMangaDoc& doc)
{
    return doc.layerCount() >= 2 && doc.currentLayerIndex() != doc.layerCount() - 1;
}

bool canMoveCurrentDown(const CMangaDoc& doc)
{
    return doc.layerCount() >= 2 && (doc.currentLayerIndex() != 0 || !doc.layerAt(0)->isTopLevel());
}

bool canRaiseMaterial(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    if (!current)
        return false;
    const CMaterialList& materials = current->materials();
    return materials.count() > 0 && materials.items.current() != materials.count() - 1;
}

bool canLowerMaterial(const CMangaDoc& doc)
{
    const CMangaLayer* current = doc.currentLayer();
    if (!current)
        return false;
    const CMaterialList& materials = current->materials();
    return materials.count() > 0 && materials.items.current() != 0;
}

bool hasSelection(const CMangaDoc& doc)
{
    const CMangaSelect* selection = doc.currentSelection();
    return selection && selection->mask.hasContent();
}

bool hasSelectionOrForce(const CMangaDoc& doc, bool force)
{
    if (force)
        return true;
    const CMangaSelect* selection = doc.currentSelection();
    return selection && selection->outline.hasOutline();
}

bool alwaysEnabled(const CMangaDoc&) { return true; }

// ---- The rule table

namespace {

struct TCommandRuleRow {
    TCommandRule id;
    const char* name;
    bool (*allowed)(const CMangaDoc&);
};

constexpr TCommandRuleRow kRuleRows[] = {
    {kRuleAddLayer, "canAddLayer", &canAddLayer},
    {kRuleAddLayerNow, "canAddLayerNow", &canAddLayerNow},
    {kRuleAddToFolder, "canAddToFolder", &canAddToFolder},
    {kRuleAddObject, "canAddObject", &canAddObject},
    {kRuleImportAsLayer, "canImportAsLayer", &canImportAsLayer},
    {kRuleAddMask, "canAddMask", &canAddMask},
    {kRuleHasCurrentMask, "hasCurrentMask", &hasCurrentMask},
    {kRuleHasCurrentMask2, "hasCurrentMask2", &hasCurrentMask2},
    {kRuleCurrentMaskEnabled, "isCurrentMaskEnabled", &isCurrentMaskEnabled},
    {kRuleMergeDown, "canMergeDown", &canMergeDown},
    {kRuleSetClipping, "canSetClipping",
     [](const CMangaDoc& doc) { return canSetClipping(doc, doc.currentIndexOrNone()); }},
    {kRuleEditCurrentLayer, "canEditCurrentLayer", &canEditCurrentLayer},
    {kRuleSingleEditableRaster, "isSingleEditableRaster", &isSingleEditableRaster},
    {kRuleAcceptsPixelOp, "currentLayerAcceptsPixelOp", &currentLayerAcceptsPixelOp},
    {kRuleCurrentHasEditableContent, "currentLayerHasEditableContent",
     &currentLayerHasEditableContent},
    {kRuleSelectedPenLayersHaveContent, "selectedPenLayersHaveContent",
     &selectedPenLayersHaveContent},
    {kRuleDuplicateCurrent, "canDuplicateCurrent", &canDuplicateCurrent},
    {kRuleDuplicateSelected, "canDuplicateSelected", &canDuplicateSelected},
    {kRuleDeleteLayer, "canDeleteLayer",
     [](const CMangaDoc& doc) { return canDeleteLayer(doc) != 0; }},
    {kRuleMoveCurrentUp, "canMoveCurrentUp", &canMoveCurrentUp},
    {kRuleMoveCurrentDown, "canMoveCurrentDown", &canMoveCurrentDown},
    {kRuleRaiseMaterial, "canRaiseMaterial", &canRaiseMaterial},
    {kRuleLowerMaterial, "canLowerMaterial", &canLowerMaterial},
    {kRuleHasSelection, "hasSelection", &hasSelection},
    {kRuleHasSelectionOutline, "hasSelectionOrForce",
     [](const CMangaDoc& doc) { return hasSelectionOrForce(doc, false); }},
    {kRuleAlways, "alwaysEnabled", &alwaysEnabled},
};

constexpr bool rowsFollowIds()
{
    int i = 0;
    for (const TCommandRuleRow& row : kRuleRows)
        if (row.id != i++)
            return false;
    return i == kCommandRuleCount;
}
static_assert(rowsFollowIds(), "one row per rule id, in the order of the ids");

const TCommandRuleRow* rowOf(TCommandRule rule)
{
    return rule >= 0 && rule < kCommandRuleCount ? &kRuleRows[rule] : nullptr;
}

} // namespace

bool commandAllowed(TCommandRule rule, const CMangaDoc& doc)
{
    const TCommandRuleRow* row = rowOf(rule);
    return row && row->allowed(doc);
}

const char* commandRuleName(TCommandRule rule)
{
    const TCommandRuleRow* row = rowOf(rule);
    return row ? row->name : nullptr;
}

bool findCommandRule(const std::string& name, TCommandRule& rule)
{
    for (const TCommandRuleRow& row : kRuleRows)
        if (name == row.name) {
            rule = row.id;
            return true;
        }
    return false;
}

} // namespace vemo
