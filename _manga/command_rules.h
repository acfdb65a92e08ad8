// The tests that tell whether a command can run now: one named predicate per
// command over a const document. Menus, panels and the commands themselves
// ask them before they act; none changes the document.
//
// A predicate that looks at the current layer answers false when there is
// none, unless its comment says otherwise.
//
// The interface's action table names a rule by its id (or its stored name)
// and asks commandAllowed. The few tests that take the command's own
// arguments (a drop position, a brush's kind, a flag) are plain functions
// only; an id fixes the arguments the menus use where a menu asks.
#pragma once

#include <string>

namespace vemo {

class CMangaDoc;
class CMangaLayer;

// ---- The predicates

// Layer count below 1024 (add layer, add folder, combine in folder).
bool canAddLayer(const CMangaDoc& doc);
bool canAddLayerNow(const CMangaDoc& doc);
// Merge folder: room for a layer, and the current layer is a folder with
// at least one layer inside.
bool canAddToFolder(const CMangaDoc& doc);
// Add an object: the current layer is a vector layer or a folder, and there
// is room for a layer.
bool canAddObject(const CMangaDoc& doc);
// Import as layer: room for a layer, the current layer at top level and the
// layer above it (if any) neither clipping nor masking; an empty stack may.
bool canImportAsLayer(const CMangaDoc& doc);
// Add a layer mask: the current layer has none.
bool canAddMask(const CMangaDoc& doc);
// Remove (apply) the layer mask: the current layer has one.
bool hasCurrentMask(const CMangaDoc& doc);
bool hasCurrentMask2(const CMangaDoc& doc);
// Enable the layer mask: a raster current layer whose mask is enabled.
bool isCurrentMaskEnabled(const CMangaDoc& doc);
// Merge down: the current layer and the one below share a folder, neither
// is locked or a folder, the lower one is no text or vector layer, and the
// kinds and blend modes pair as the merge can composite them.
bool canMergeDown(const CMangaDoc& doc);
// Clipping toggle at index i: the current layer clips (so it can be unset),
// or it does not mask and some layer below i does not clip.
bool canSetClipping(const CMangaDoc& doc, int i);
// Masking toggle: the current layer masks, or it is 8-bit, does not clip,
// and flag is set.
bool canSetMasking(const CMangaDoc& doc, bool flag);
// A stroke on the current layer: an unlocked visible paintable layer, or a
// folder or vector layer for an erase-through or liquify brush, or when its
// mask is the edit target.
bool canPaintCurrentLayer(const CMangaDoc& doc, bool eraseThrough, bool liquify);
// Edits of the current layer: unlocked, visible, raster or vector; or a
// folder whose mask is the edit target.
bool canEditCurrentLayer(const CMangaDoc& doc);
// Fill: one flagged layer, unlocked and visible, raster or a folder whose
// mask is the edit target.
bool isSingleEditableRaster(const CMangaDoc& doc);
// Clear and the other pixel commands of the layer menu: one unlocked
// visible layer whose edit target holds something (a vector layer an
// object); a folder only through its mask; never a text layer.
bool currentLayerAcceptsPixelOp(const CMangaDoc& doc);
// At most one flagged layer, and its mask is the edit target, it is a
// vector layer, or hasEditableContent.
bool currentLayerHasEditableContent(const CMangaDoc& doc);
// A paintable layer with content, or a folder whose contents' tiles are
// not empty (the current layer's folder rectangle); false otherwise.
bool hasEditableContent(const CMangaDoc& doc, const CMangaLayer* layer);
// Selection transform and mesh: some flagged layer not locked in the tree
// has editable content; a pen layer counts only while nothing is selected.
bool selectedPenLayersHaveContent(const CMangaDoc& doc);
// Duplicate the current layer: not a folder, or an empty one.
bool canDuplicateCurrent(const CMangaDoc& doc);
// Duplicate: the copies of the flagged layers (a flagged folder with its
// contents) fit below 1024.
bool canDuplicateSelected(const CMangaDoc& doc);
// Delete layer: 1 or 0. Not every layer selected and more than one layer,
// or the mask is the edit target (the mask goes); never a layer locked in
// the tree, nor a folder holding the whole stack.
int canDeleteLayer(const CMangaDoc& doc);
// Dragging row moved onto row drop in the layer list: more than one layer
// and a real move; several flagged layers only outside their span; a folder
// never into itself.
bool canMoveLayerTo(const CMangaDoc& doc, int drop, int moved);
// Move up: two layers or more and the current one not at the top.
bool canMoveCurrentUp(const CMangaDoc& doc);
// Move down: two layers or more, and the current one not at index 0 or the
// bottom layer inside a folder.
bool canMoveCurrentDown(const CMangaDoc& doc);
// Raise (lower) material: the current layer has materials and its current
// one is not the last (first).
bool canRaiseMaterial(const CMangaDoc& doc);
bool canLowerMaterial(const CMangaDoc& doc);
// The current selection mask holds anything (a tile or a non-zero fill).
bool hasSelection(const CMangaDoc& doc);
// Cut: force, or the current selection has an outline.
bool hasSelectionOrForce(const CMangaDoc& doc, bool force);
// An edit-menu entry that is never refused.
bool alwaysEnabled(const CMangaDoc& doc);

// ---- Rule ids for the action table

enum TCommandRule : int {
    kRuleAddLayer,
    kRuleAddLayerNow,
    kRuleAddToFolder,
    kRuleAddObject,
    kRuleImportAsLayer,
    kRuleAddMask,
    kRuleHasCurrentMask,
    kRuleHasCurrentMask2,
    kRuleCurrentMaskEnabled,
    kRuleMergeDown,
    kRuleSetClipping, // at the current index (-1 for an empty stack)
    kRuleEditCurrentLayer,
    kRuleSingleEditableRaster,
    kRuleAcceptsPixelOp,
    kRuleCurrentHasEditableContent,
    kRuleSelectedPenLayersHaveContent,
    kRuleDuplicateCurrent,
    kRuleDuplicateSelected,
    kRuleDeleteLayer,
    kRuleMoveCurrentUp,
    kRuleMoveCurrentDown,
    kRuleRaiseMaterial,
    kRuleLowerMaterial,
    kRuleHasSelection,
    kRuleHasSelectionOutline, // hasSelectionOrForce without force
    kRuleAlways,
    kCommandRuleCount
};

// The rule's answer for the document; false for an id outside the table.
bool commandAllowed(TCommandRule rule, const CMangaDoc& doc);
// The stored name an action row may give instead of the id (the name of the
// predicate, e.g. "canMergeDown"); null outside the table.
const char* commandRuleName(TCommandRule rule);
// The id of a stored name; false, rule untouched, for an unknown name.
bool findCommandRule(const std::string& name, TCommandRule& rule);

} // namespace vemo
