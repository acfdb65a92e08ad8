// The document's layers as a tree: a flat stack of at most 1024 owned
// layers with a selected flag each and a current index, and every query that
// reads the folders out of it.
//
// Stack order: index 0 is the bottom layer; a folder's contents occupy the
// indices directly below the folder. Every layer has an id and the id of its
// folder (-1 at top level), and every tree query walks these parent ids. A
// walk up the chain takes at most count - 1 steps (the deepest a real tree
// can be), so parent ids that form a cycle read as a broken chain instead of
// hanging the query; fixDuplicateIds and breakParentCycles repair such a
// stack after a file was read.
//
// Parents are found by id through a hash table, so a walk costs its depth
// and a query over every layer one table plus one walk per layer. An entry
// of the shared table counts only while its slot still holds a layer with
// that id, and a stale one brings a new table, so edits made straight to the
// layer array need no notice. Tables are swapped whole, never changed in
// place, so const queries may run on several threads at once; changes run on
// one thread at a time, as the document's do.
//
// A missing layer (an index outside 0..count-1) gives false, -1, null or an
// empty list; no query dereferences one. Lists are ascending indices.
#pragma once

#include "core/ptr_array.h"
#include "core/rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vemo {

class CImage32;
class CImage64;
class CMangaLayer;

class CLayerTree {
public:
    using TLayerStack = TPtrArray<CMangaLayer>;

    static constexpr int kMaxLayers = 1024;
    // minLayerId of an empty stack.
    static constexpr int kNoMinLayerId = 9999999;

    CLayerTree();
    // Deletes the layers left.
    ~CLayerTree();
    CLayerTree(const CLayerTree&) = delete;
    CLayerTree& operator=(const CLayerTree&) = delete;

    // ---- The stack and the current layer

    TLayerStack& layers() { return m_layers; }
    const TLayerStack& layers() const { return m_layers; }
    int count() const { return m_layers.count(); }
    // The layer at i (owned by the tree), or null outside 0..count-1.
    CMangaLayer* layerAt(int i) const { return m_layers.at(i); }
    // The current index; 0 for an empty stack.
    int currentIndex() const { return m_layers.current(); }
    CMangaLayer* currentLayer() const { return m_layers.at(m_layers.current()); }

    // Every listed valid index other than the current one selected (other
    // flags untouched), then the selection repaired.
    void selectIndices(const std::vector<int>& indices);
    // Puts layer into slot i without deleting the old layer, which is
    // returned to the caller (who then owns it); every flag cleared and the
    // selection repaired. Null, and nothing changed, for an invalid i or a
    // null layer.
    CMangaLayer* replaceLayerAt(int i, CMangaLayer* layer);
    // Each folder above the current layer records it as its last active
    // child; nothing when the current layer is a folder.
    void markAncestorsActive();
    // The changed flag of the layer and of every ancestor.
    void markLayerChanged(CMangaLayer* layer);
    // markLayerChanged for the layer's property block alone: the layer keeps
    // its saved chunks, the folders above it are marked changed as for any
    // change (what they show is composed from it).
    void markLayerPropertyChanged(CMangaLayer* layer);

    // ---- Lookups

    // The first layer (lowest index) with the id; null for -1 or none.
    CMangaLayer* layerById(int id) const;
    int layerIndexById(int id) const;
    // The index of a layer of this stack, -1 for another pointer.
    int indexOfLayer(const CMangaLayer* layer) const;
    // The index of layer i's folder; -1 at top level or when absent.
    int parentIndex(int i) const;
    // i for a top-level layer, else its outermost ancestor; -1 for a broken
    // chain or a missing layer.
    int topLevelIndex(int i) const;
    // From the layer with the id upwards, the first top-level folder; null
    // when the walk reaches a top-level non-folder or a missing id.
    CMangaLayer* topFolderOf(int id) const;
    int maxLayerId() const; // 0 for an empty stack
    int minLayerId() const; // 9999999 for an empty stack
    // After reading a file: while two layers share an id, the later of the
    // first such pair gets the largest id + 1 and every layer under a folder
    // of the old id moves to the top level; then parent cycles are broken.
    void fixDuplicateIds();
    // Breaks every cycle of parent ids: in each cycle the member with the
    // highest index moves to the top level (a layer naming itself as its
    // folder too). Returns the number of links broken.
    int breakParentCycles();

    // ---- Folders and the walks through them

    // The parent id of layer i or of an ancestor equals folderId (-1: the
    // walk ends normally). False for a missing layer.
    bool isInFolder(int i, int folderId) const;
    // For a folder with contents: first = the lowest index inside it, last =
    // i. False for a non-folder (both -1) or an empty folder (first -1).
    bool folderRange(int i, int& first, int& last) const;
    // Every index inside the folder of layer i, at any depth, ascending.
    std::vector<int> folderContents(int i) const;
    // Per index: whether the layer lies, at any depth, inside a folder whose
    // id is listed (in any order). One pass for all the folders.
    std::vector<uint8_t> insideAnyFolder(std::vector<int> folderIds) const;
    // Ancestors found by the walk (those before a break); 0 when missing.
    int layerDepth(int i) const;
    // The depth; clipped = the layer clips or masks (untouched when missing).
    int layerDepthAndClip(int i, bool& clipped) const;
    // The pass-through folders among the ancestors, innermost first; empty
    // for a missing layer or a folder. With foldersOnly the walk ends at the
    // first folder, so at most the direct parent is listed.
    std::vector<CMangaLayer*> ancestorChain(int i, bool foldersOnly) const;
    // Every layer's ancestor list replaced by its ancestorChain.
    void cacheAncestorChains(bool foldersOnly);
    void openAncestorFolders(int i);
    // Every ancestor found is open (the row shows in the layer list).
    bool isShownInTree(int i) const;
    // Appends the rows of the layer list in stack order with their indices.
    void shownRows(std::vector<CMangaLayer*>& layers, std::vector<int>& indices) const;
    // Walks up by parent index: the first ancestor that is not pass-through
    // is returned; pass-through ancestors (but the one at stop) fold their
    // visibility and opacity (opacity x theirs / 255) in. -1 at the top.
    int nextOpaqueAncestor(int i, bool& visible, int& opacity, int stop) const;
    // The layer and every ancestor visible; false for a broken chain.
    bool isLayerVisibleInTree(int i) const;
    bool isLayerLockedInTree(int i) const;
    bool isDraftInTree(int i) const;
    // A vector layer: visible and not locked in the tree. A folder: it and
    // every ancestor visible and unlocked. Any other kind: every ancestor
    // (its own flags are the caller's concern). A broken chain ends the
    // test with what was found.
    bool isLayerEditableInTree(int i) const;
    // The own flag or an ancestor's flag is set.
    bool isLayerSelectedInTree(int i) const;
    bool isInSelectedFolder(int i) const;
    bool isSelectedInTree(int i) const;
    // A non-folder not visible; a folder holding a hidden raster layer.
    bool isEffectivelyHidden(int i) const;

    // ---- Clipping groups

    // For a clipping or masking layer: the nearest lower sibling that does
    // neither (found), or -1 (not found). For any other or a missing layer:
    // -1, found.
    int clipBaseFor(int i, bool& found) const;
    // clipBaseFor, but -1 unless i is the topmost member of its group
    // (pass-through folders above it aside).
    int clipBaseIndex(int i) const;
    bool hasClippingAbove(int i) const;
    // The first clip-base sibling at or below i: its index, its reduced-image
    // rectangle and its 32-bit (64-bit) clip buffer of the level (below 0 the
    // first level; above 15 none). The buffers are owned by that layer.
    CImage32* clipBaseImage(int i, TRect& rect, int& baseIndex, int level) const;
    CImage64* clipBaseImage64(int i, TRect& rect, int& baseIndex, int level) const;
    // Whether a layer added above the current one should clip.
    void clipFlagForNewLayer(bool& flag) const;
    // The layer directly above when it is an 8-bit masking layer (stencil:
    // its masking type is 1).
    CMangaLayer* maskingLayerAbove(const CMangaLayer* layer, bool& stencil) const;

    // ---- Index lists, ascending

    std::vector<int> selectedIndicesOrdered() const;
    // The flagged layers and everything inside a flagged folder.
    std::vector<int> selectedLayerIndices() const;
    // Selected in the tree and not inside another such layer.
    std::vector<int> selectedTopmostIndices() const;
    std::vector<int> selectedLayerList(bool paintableOnly) const;
    // Selected in the tree, not hidden or locked, raster.
    std::vector<int> selectedRasterLayers() const;
    std::vector<int> layersForConversion(int kind) const;
    // Layers (not folders) visible and unlocked in the tree, selected in it
    // with selectedOnly, not clipping with dropClipping, whose content
    // bounds meet the rectangle (canvas coordinates).
    std::vector<int> layersInRect(const TRect& rect, bool selectedOnly, bool dropClipping) const;

    // ---- Bounds

    // The union, over the folder's contents and the folder itself, of each
    // raster layer's grid bounds moved by its offset (exact: pixel-exact,
    // else by tiles); null for a non-folder or an empty folder.
    TRect folderContentRect(int i, bool exact) const;
    // The same for the folders with each listed id (sorted, unique), in
    // that order, from one pass over the tree.
    std::vector<TRect> folderContentRects(const std::vector<int>& sortedIds, bool exact) const;

private:
    enum class TWalkEnd { top, broken, stopped };
    // Calls visit(index) for each ancestor of layer i, innermost first,
    // until it returns false. The walk ends at parent -1 (top), at an id no
    // layer has, or after count - 1 steps (both broken).
    template <class F>
    TWalkEnd walkAncestors(int i, F&& visit) const;

    // Layer id -> index for the lookups and walks.
    struct TLayerIdIndex;

    TLayerStack m_layers; // 1024 slots
    mutable std::shared_ptr<const TLayerIdIndex> m_idIndex;
};

// The grid of the layer's kind: pixel-exact bounds of its non-zero pixels,
// or the bounds of its tiles, in the layer's coordinates; null for the kinds
// without a grid.
TRect kindGridBounds(const CMangaLayer& layer, bool exact);
// A raster layer's grid bounds moved by its offset into canvas coordinates;
// null for the other kinds.
TRect rasterBounds(const CMangaLayer& layer, bool exact);

// The last active child of a folder: the id of the layer inside it that was
// current last, -1 when none. Kept in the layer's first spare value.
int lastActiveChild(const CMangaLayer& folder);
void setLastActiveChild(CMangaLayer& folder, int id);

} // namespace vemo
