// The document's faces over its layer tree (layer_tree.h says what each
// answers): the stack, the current layer, lookups and ancestry, visibility,
// locks and selection through folders, clipping groups, the index lists
// commands act on and folder bounds. The document derives from it, so these
// are the document's members; it owns the tree here.
#pragma once

#include "_manga/layer_tree.h"
#include "core/rect.h"

#include <vector>

namespace vemo {

// Declarations are enough here, since these types appear only as pointers; code that looks inside
// a layer or image needs its full header.
class CImage32;
class CImage64;
class CMangaLayer;

// Nearly every method passes its arguments unchanged to m_tree, so the rules behind an answer are
// changed in the tree, not here. The few that add something combine other faces, such as
// currentFolderContentRect. Const protects the tree object only: lookups on a const document still
// return pointers through which a layer can be changed.
class CDocumentTreeFaces {
public:
    using TLayerStack = CLayerTree::TLayerStack;

    CDocumentTreeFaces(const CDocumentTreeFaces&) = delete;
    CDocumentTreeFaces& operator=(const CDocumentTreeFaces&) = delete;

    CLayerTree& layerTree() { return m_tree; }
    const CLayerTree& layerTree() const { return m_tree; }
    TLayerStack& layers() { return m_tree.layers(); }
    const TLayerStack& layers() const { return m_tree.layers(); }
    int layerCount() const { return m_tree.count(); }
    // The current index; 0 for an empty stack.
    int currentLayerIndex() const { return m_tree.currentIndex(); }
    // The current index, or -1 when the stack is empty (as files store it).
    int currentIndexOrNone() const { return layerCount() ? currentLayerIndex() : -1; }
    CMangaLayer* currentLayer() const { return m_tree.currentLayer(); }
    // Whether layer i's own selected flag is set.
    bool isLayerFlagged(int i) const { return layers().isSelected(i); }
    int flaggedCount() const { return layers().selectedCount(); }


    CMangaLayer* layerAt(int i) const { return m_tree.layerAt(i); }
    void selectIndices(const std::vector<int>& indices) { m_tree.selectIndices(indices); }
    CMangaLayer* replaceLayerAt(int i, CMangaLayer* layer) { return m_tree.replaceLayerAt(i, layer); }
    void markAncestorsActive() { m_tree.markAncestorsActive(); }
    CMangaLayer* layerById(int id) const { return m_tree.layerById(id); }
    // The same lookup as layerById, so the two cannot disagree.
    CMangaLayer* layerById2(int id) const { return m_tree.layerById(id); }
    int layerIndexById(int id) const { return m_tree.layerIndexById(id); }
    int indexOfLayer(const CMangaLayer* layer) const { return m_tree.indexOfLayer(layer); }
    int parentIndex(int i) const { return m_tree.parentIndex(i); }
    int topLevelIndex(int i) const { return m_tree.topLevelIndex(i); }
    CMangaLayer* topFolderOf(int id) const { return m_tree.topFolderOf(id); }
    int maxLayerId() const { return m_tree.maxLayerId(); }
    int minLayerId() const { return m_tree.minLayerId(); }
    // Computes an id without reserving it. With a highest id of 7 this gives 8, and gives 8 again
    // until a layer with that id is in the tree, so add each new layer before asking for the next
    // id.
    int nextLayerId() const { return maxLayerId() + 1; }
    void fixDuplicateIds() { m_tree.fixDuplicateIds(); }
    int breakParentCycles() { return m_tree.breakParentCycles(); }

    bool isInFolder(int i, int folderId) const { return m_tree.isInFolder(i, folderId); }
    // The same test as isInFolder, with the same arguments.
    bool isInFolder2(int i, int folderId) const { return m_tree.isInFolder(i, folderId); }
    bool folderRange(int i, int& first, int& last) const { return m_tree.folderRange(i, first, last); }
    std::vector<int> folderContents(int i) const { return m_tree.folderContents(i); }
    int layerDepth(int i) const { return m_tree.layerDepth(i); }
    int layerDepthAndClip(int i, bool& clipped) const { return m_tree.layerDepthAndClip(i, clipped); }
    std::vector<CMangaLayer*> ancestorChain(int i, bool foldersOnly) const
    {
        return m_tree.ancestorChain(i, foldersOnly);
    }
    // Not const, unlike ancestorChain, so it cannot be called through a const document.
    void cacheAncestorChains(bool foldersOnly) { m_tree.cacheAncestorChains(foldersOnly); }
    void openAncestorFolders(int i) { m_tree.openAncestorFolders(i); }
    bool isShownInTree(int i) const { return m_tree.isShownInTree(i); }
    void shownRows(std::vector<CMangaLayer*>& layers, std::vector<int>& indices) const
    {
        m_tree.shownRows(layers, indices);
    }
    // Gives three results at once: the return value, and visible and opacity through the
    // references.
    int nextOpaqueAncestor(int i, bool& visible, int& opacity, int stop) const
    {
        return m_tree.nextOpaqueAncestor(i, visible, opacity, stop);
    }
    bool isLayerVisibleInTree(int i) const { return m_tree.isLayerVisibleInTree(i); }
    bool isLayerLockedInTree(int i) const { return m_tree.isLayerLockedInTree(i); }
    bool isDraftInTree(int i) const { return m_tree.isDraftInTree(i); }
    bool isLayerEditableInTree(int i) const { return m_tree.isLayerEditableInTree(i); }
    bool isLayerSelectedInTree(int i) const { return m_tree.isLayerSelectedInTree(i); }
    bool isInSelectedFolder(int i) const { return m_tree.isInSelectedFolder(i); }
    bool isSelectedInTree(int i) const { return m_tree.isSelectedInTree(i); }
    bool isEffectivelyHidden(int i) const { return m_tree.isEffectivelyHidden(i); }

    int clipBaseFor(int i, bool& found) const { return m_tree.clipBaseFor(i, found); }
    int clipBaseIndex(int i) const { return m_tree.clipBaseIndex(i); }
    bool hasClippingAbove(int i) const { return m_tree.hasClippingAbove(i); }
    // This and clipBaseImage64 take the same arguments and differ in the pixel type they return;
    // rect and baseIndex are references the tree can write to.
    CImage32* clipBaseImage(int i, TRect& rect, int& baseIndex, int level) const
    {
        return m_tree.clipBaseImage(i, rect, baseIndex, level);
    }
    CImage64* clipBaseImage64(int i, TRect& rect, int& baseIndex, int level) const
    {
        return m_tree.clipBaseImage64(i, rect, baseIndex, level);
    }
    // Returns nothing: the answer comes back in flag, so the caller passes a variable of its own.
    void clipFlagForNewLayer(bool& flag) const { m_tree.clipFlagForNewLayer(flag); }
    CMangaLayer* maskingLayerAbove(const CMangaLayer* layer, bool& stencil) const
    {
        return m_tree.maskingLayerAbove(layer, stencil);
    }

    // The lists below are returned by value, as snapshots. Once a layer is added, removed or
    // moved, their indices may name other layers, so fetch a list again after such a change or
    // work in an order that keeps the remaining indices right.
    std::vector<int> selectedIndicesOrdered() const { return m_tree.selectedIndicesOrdered(); }
    std::vector<int> selectedLayerIndices() const { return m_tree.selectedLayerIndices(); }
    std::vector<int> selectedTopmostIndices() const { return m_tree.selectedTopmostIndices(); }
    std::vector<int> selectedLayerList(bool paintableOnly) const
    {
        return m_tree.selectedLayerList(paintableOnly);
    }
    std::vector<int> selectedRasterLayers() const { return m_tree.selectedRasterLayers(); }
    std::vector<int> layersForConversion(int kind) const { return m_tree.layersForConversion(kind); }

    void markLayerChanged(CMangaLayer* layer) { m_tree.markLayerChanged(layer); }
    // Looks the layer up at the moment of the call, so the index must match the stack as it is
    // now. A literal 0 picks this overload and means index 0; nullptr picks the pointer one.
    void markLayerChanged(int index) { markLayerChanged(layerAt(index)); }
    void markLayerPropertyChanged(CMangaLayer* layer) { m_tree.markLayerPropertyChanged(layer); }

    TRect folderContentRect(int i, bool exact) const { return m_tree.folderContentRect(i, exact); }
    // Uses currentIndexOrNone because currentLayerIndex is 0 for an empty stack: the tree is then
    // asked about -1, not about a layer 0 that does not exist.
    TRect currentFolderContentRect(bool exact) const
    {
        return folderContentRect(currentIndexOrNone(), exact);
    }

protected:
    // Protected, so this class exists only as a base, and a document cannot be deleted through a
    // pointer to it; the destructor is not virtual.
    CDocumentTreeFaces() = default;
    ~CDocumentTreeFaces() = default;

    // Held by value in a base class, so it is built before the document's own members and
    // destroyed after them: the document's destructor can still use the tree.
    CLayerTree m_tree; // the layer stack, 1024 slots
};

} // namespace vemo
