// The document's side of its layer tree (layer_tree.h holds the tree and
// its walks): making a layer current, the animation frames among the
// folders, whole-stack predicates, counts and bulk updates, the selection
// bounds, a few small operations and the free helpers of the document.
#include "_manga/manga_doc.h"

#include "_manga/document_anime.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_modes.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace vemo {

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kMangaDocTreeOpaqueWhite = 0xFFFFFFFFu;

// The whole 32-bit value is compared, alpha byte included, so 0xFF000000 counts as black while
// 0x00000000 counts as a colour.
bool isBlackOrWhite(uint32_t c) { return c == kOpaqueBlack || c == kMangaDocTreeOpaqueWhite; }

// Layer numbers are worked out in 64 bits and brought back here, so a sum beyond the int range
// stops at its end instead of wrapping.
int mangaDocTreeClampToInt(int64_t v) { return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v)); }

// A null rectangle comes back unmoved, so an empty layer or mask reaches the union still null and
// not as a shifted position.
TRect mangaDocTreeMovedBy(TRect r, int dx, int dy)
{
    if (!r.isNull())
        r.translate(dx, dy);
    return r;
}

// selectionBounds searches the result with lower_bound, which needs the ascending order.
void mangaDocTreeSortUnique(std::vector<int>& list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

} // namespace

// ---- Current layer

void CMangaDoc::setCurrentLayer(int i)
{
    selectCurrentLayer(i, true);
}

void CMangaDoc::setCurrentLayerCopyingLater(int i)
{
    selectCurrentLayer(i, false);
}

// The index is clamped first: with 3 layers, 7 becomes 2 and -4 becomes 0. The copyPixels flag is
// only handed on to refreshCopiesFor; the stack changes are the same for both callers.
void CMangaDoc::selectCurrentLayer(int i, bool copyPixels)
{
    const int n = layerCount();
    if (i >= n)
        i = n - 1;
    if (i < 0)
        i = 0;
    TLayerStack& stack = layers();
    if (stack.isValid(i)) {
        stack.setCurrent(i);
        // The selection flags may cover fewer entries than the stack has layers. Past their end
        // the current layer still moves, but the flags stay as they were.
        if (i < stack.flagCount()) {
            stack.setFlagCurrent(i);
            // A selection of several layers collapses to this one. setCurrentKeepSelection is the
            // way to move the current layer inside a selection without losing it.
            stack.clearFlags();
            stack.setFlag(i, true);
            stack.fixSelection();
        }
    }
    // On an empty stack the clamping has left i at 0, so the count decides, and -1 stands for no
    // layer.
    refreshCopiesFor(n > 0 ? i : -1, copyPixels);
    markAncestorsActive();
}

void CMangaDoc::setCurrentLayerById(int id)
{
    // An id that no layer carries leaves the current layer and the selection as they are.
    const int i = layerIndexById(id);
    if (i >= 0)
        setCurrentLayer(i);
}

void CMangaDoc::ensureCurrentMask()
{
    CMangaLayer* current = currentLayer();
    if (current && !current->hasMask())
        current->createMaskForEdit();
}

bool CMangaDoc::isAnimationFolder(int i) const
{
    // A folder is a frame only at the top level and only while animation is on for the document; a
    // folder inside another folder is never one.
    const CMangaLayer* layer = layerAt(i);
    return isDocumentAnimeEnabled(m_anime) && layer && layer->isFolder() && layer->isTopLevel();
}

// ---- Whole-stack predicates, counts and bulk updates

namespace {

// Stops at the first match and gives false for an empty stack. Each slot is dereferenced without a
// test, so the stack must hold no null entry.
template <class P>
bool anyLayer(const CMangaDoc::TLayerStack& layers, P predicate)
{
    for (int i = 0; i < layers.count(); ++i)
        if (predicate(*layers.at(i)))
            return true;
    return false;
}

template <class P>
int countLayers(const CMangaDoc::TLayerStack& layers, P predicate)
{
    int n = 0;
    for (int i = 0; i < layers.count(); ++i)
        n += predicate(*layers.at(i)) ? 1 : 0;
    return n;
}

} // namespace

bool CMangaDoc::hasColoredMonoLayer() const
{
    return anyLayer(layers(), [](const CMangaLayer& l) {
        return l.isMono() && !isBlackOrWhite(l.color());
    });
}

bool CMangaDoc::hasTextLayer() const
{
    return anyLayer(layers(), [](const CMangaLayer& l) { return l.isText(); });
}

bool CMangaDoc::hasVectorLayer() const
{
    return anyLayer(layers(), [](const CMangaLayer& l) { return l.isVector(); });
}

bool CMangaDoc::has64bppLayer() const
{
    return anyLayer(layers(), [](const CMangaLayer& l) { return l.is64bpp(); });
}

bool CMangaDoc::hasClippingLayer() const
{
    return anyLayer(layers(), [](const CMangaLayer& l) { return l.isClipping(); });
}

bool CMangaDoc::hasMaskingLayer() const
{
    return anyLayer(layers(), [](const CMangaLayer& l) { return l.isMasking(); });
}

bool CMangaDoc::hasHalftoneLayer() const
{
    return anyLayer(layers(), [](const CMangaLayer& l) {
        return l.is8bpp() && l.halftoneType() != kHalftoneNone;
    });
}

bool CMangaDoc::hasOffCanvasLayer() const
{
    // Any difference in place or size counts, even for a layer lying wholly inside the canvas: a
    // 100 x 100 raster at the origin of a 200 x 200 document gives true.
    return anyLayer(layers(), [this](const CMangaLayer& l) {
        return l.isRaster() && (!l.isAtOrigin() || l.width() != m_width || l.height() != m_height);
    });
}

// The answer is a depth, 32 or 8, not a yes or no. One visible layer that needs colour is enough
// for 32.
int CMangaDoc::needsColorOutput() const
{
    const bool colour = anyLayer(layers(), [](const CMangaLayer& l) {
        if (!l.isVisible())
            return false;
        if (l.isColor())
            return true;
        if (l.isMono() && !isBlackOrWhite(l.color()))
            return true;
        if (!l.isVector())
            return false;
        const TPtrArray<CVectorObject>& objects = l.vectorObjects().objects();
        for (int j = 0; j < objects.count(); ++j) {
            const CVectorObject* o = objects.at(j);
            // An image object counts as colour whatever its pixels hold; other objects are judged
            // by their colour property alone.
            if (!isBlackOrWhite(o->props.color) || o->kind() == kVectorImage)
                return true;
        }
        return false;
    });
    return colour ? 32 : 8;
}

// Gives the greatest depth among the selected raster layers that are neither hidden nor locked, or
// 0 if there are none. Colour ends the search at once; a 1-bit layer never lowers an 8 already
// found, so 1-bit, grey, 1-bit gives 8.
int CMangaDoc::maxSelectedDepth() const
{
    int depth = 0;
    for (int i : m_tree.selectedIndicesOrdered()) {
        const CMangaLayer* l = layerAt(i);
        if (l->isHiddenOrLocked() || !l->isRaster())
            continue;
        if (l->isColor())
            return 32;
        if (l->isGray())
            depth = 8;
        else if (l->is1bpp() && depth < 1)
            depth = 1;
    }
    return depth;
}

int CMangaDoc::countNonFolders() const
{
    return countLayers(layers(), [](const CMangaLayer& l) { return !l.isFolder(); });
}

int CMangaDoc::countTopLevel() const
{
    return countLayers(layers(), [](const CMangaLayer& l) { return l.isTopLevel(); });
}

int CMangaDoc::countVisibleObjects() const
{
    int n = 0;
    for (int i = 0; i < layerCount(); ++i) {
        const CMangaLayer* l = layerAt(i);
        if (l->isVector() && l->isVisible())
            n += l->vectorObjects().objects().count();
    }
    return n;
}

// Counts the kVectorComic objects, on hidden layers too, unlike countVisibleObjects.
int CMangaDoc::countObjectsOfKind11() const
{
    int n = 0;
    for (int i = 0; i < layerCount(); ++i) {
        const CMangaLayer* l = layerAt(i);
        if (!l->isVector())
            continue;
        const TPtrArray<CVectorObject>& objects = l->vectorObjects().objects();
        for (int j = 0; j < objects.count(); ++j)
            n += objects.at(j)->kind() == kVectorComic ? 1 : 0;
    }
    return n;
}

void CMangaDoc::markAllLayersChanged()
{
    for (int i = 0; i < layerCount(); ++i)
        layerAt(i)->markChanged();
}

void CMangaDoc::rebuildHalftones()
{
    for (int i = 0; i < layerCount(); ++i) {
        CMangaLayer* l = layerAt(i);
        if (l->is8bpp()) {
            l->rebuildHalftone();
            l->updateHalftonePreview();
        }
        if (!l->isVector())
            continue;
        // Of the vector objects only text is rebuilt. The result is dropped, so one failed rebuild
        // does not keep the rest from their turn.
        const TPtrArray<CVectorObject>& objects = l->vectorObjects().objects();
        for (int j = 0; j < objects.count(); ++j)
            if (objects.at(j)->kind() == kVectorText)
                (void)objects.at(j)->rebuild();
    }
}

// Only sets the two flags for this level on every layer; no pixels are recomputed here.
void CMangaDoc::invalidateLevel(int level)
{
    for (int i = 0; i < layerCount(); ++i) {
        layerAt(i)->setLevelFlag(true, level);
        layerAt(i)->setClipBaseFlag(true, level);
    }
}

void CMangaDoc::updateLayersInRect(const TRect& rect)
{
    for (int i = 0; i < layerCount(); ++i) {
        CMangaLayer* layer = layerAt(i);
        // The rectangle arrives in document coordinates and each layer needs it in its own: for a
        // layer at offset (100, 50), the point (120, 60) becomes (20, 10). A fresh copy per layer
        // keeps the offsets from adding up.
        TRect r = rect;
        r.translate(-layer->offsetX(), -layer->offsetY());
        if (intersectRects(r, layer->contentBounds).isNull())
            continue;
        layer->updateLevelsRect(r);
        // Dots follow the grey values of a layer under a screen.
        if (layer->is8bpp())
            layer->updateHalftoneRect(intersectRects(r, TRect(layer->width(), layer->height())));
    }
}

// ---- Bounds

TRect CMangaDoc::selectionBounds(bool exact) const
{
    // A pixel selection with content decides alone, and the layer flags are not looked at. The
    // tile bounds are returned as they are; only the exact bounds get the margin.
    const CMangaSelect* selection = currentSelection();
    if (selection && selection->mask.hasContent()) {
        if (!exact)
            return selection->mask.tileBounds();
        TRect r = selection->mask.contentBounds();
        r.inflate(1, 1);
        return r;
    }
    const bool pathTool = m_toolState && m_toolState->isPathGroup();
    // The rectangles of the targeted folders, all from one view of the tree.
    std::vector<int> folderIds;
    // First pass: collect the ids of the targeted folders, so that the tree is asked once for all
    // of them.
    for (int i = 0; i < layerCount(); ++i) {
        const CMangaLayer* l = layerAt(i);
        bool targetLayer = false, targetMask = false;
        if (isLayerFlagged(i) && l->isFolder()) {
            l->editTargets(targetLayer, targetMask);
            if (targetLayer)
                folderIds.push_back(l->id());
        }
    }
    mangaDocTreeSortUnique(folderIds);
    std::vector<TRect> folderRects;
    if (!folderIds.empty())
        folderRects = m_tree.folderContentRects(folderIds, exact);
    TRect bounds;
    for (int i = 0; i < layerCount(); ++i) {
        if (!isLayerFlagged(i))
            continue;
        const CMangaLayer* l = layerAt(i);
        bool targetLayer = false, targetMask = false;
        l->editTargets(targetLayer, targetMask);
        if (targetLayer && l->isFolder()) {
            // No test for a missing id is needed, because the first pass gathered every folder
            // that meets these same conditions. The two passes must change together, or the index
            // may run past folderRects, which is matched to folderIds by position.
            const auto at = std::lower_bound(folderIds.begin(), folderIds.end(), l->id());
            bounds.unite(folderRects[size_t(at - folderIds.begin())]);
        } else if (targetLayer && l->isPaintable()) {
            TRect r;
            if (l->isPen()) {
                TRect strokes;
                for (const TPenLayerStroke& s : l->penStrokes().strokes)
                    if (s.selected)
                        strokes.unite(s.bounds);
                // With a path tool the selected strokes alone set the bounds. Otherwise the whole
                // pen layer does, measured exactly even when the caller asked for the rough
                // bounds.
                r = (pathTool && !strokes.isNull()) ? strokes : kindGridBounds(*l, true);
            } else {
                r = kindGridBounds(*l, exact);
            }
            bounds.unite(mangaDocTreeMovedBy(r, l->offsetX(), l->offsetY()));
        }
        // Not an else branch: one layer can add both its pixels and its mask, and the mask moves
        // by its own offset, not the layer's.
        if (targetMask && l->hasMask()) {
            const CLayerMask* mask = l->mask();
            const TRect r = exact ? mask->image.contentBounds() : mask->image.tileBounds();
            bounds.unite(mangaDocTreeMovedBy(r, mask->offsetX(), mask->offsetY()));
        }
    }
    bounds.inflate(1, 1);
    return bounds;
}

// ---- Small operations

void CMangaDoc::anchorOffset(int w, int h, int anchor, int& x, int& y) const
{
    // Anchors 0 to 8 run through a three by three grid, row by row from the top left. Any other
    // value leaves x and y untouched, so the caller must have set them.
    if (anchor < 0 || anchor > 8)
        return;
    // Anchor 5 is column 2, row 1: a 50 x 20 box in a 200 x 100 document lands at x = 150, y = 50
    // - 10 = 40. A box larger than the document gets negative offsets.
    const int column = anchor % 3, row = anchor / 3;
    x = column == 0 ? 0 : (column == 1 ? m_width / 2 - w / 2 : m_width - w);
    y = row == 0 ? 0 : (row == 1 ? m_height / 2 - h / 2 : m_height - h);
}

// Turns a place in the list into a stack index. With the list {2, 5} and 9 layers, -1 gives 0, 1
// gives 5 and 2 gives 9, the position after the top layer.
int CMangaDoc::indexOrCount(const std::vector<int>& list, int i) const
{
    if (i < 0)
        return 0;
    if (size_t(i) >= list.size())
        return layerCount();
    return list[size_t(i)];
}

CVectorObject* CMangaDoc::vectorObjectAt(int i, int j) const
{
    const CMangaLayer* layer = layerAt(i);
    return layer ? layer->vectorObjects().objects().at(j) : nullptr;
}

CVectorList* CMangaDoc::currentVectorList() const
{
    CMangaLayer* current = currentLayer();
    return current && current->isVector() ? &current->vectorObjects() : nullptr;
}

CVectorObject* CMangaDoc::insertVectorObject(CMangaLayer* layer, int pos)
{
    if (!layer || !layer->isVector())
        return nullptr;
    // The layer's list keeps the object; the caller only borrows the pointer. The link back to the
    // document is set here, before anyone else sees the object.
    CVectorObject* object = layer->vectorObjects().objects().insertNew(pos);
    if (object)
        object->document = this;
    return object;
}

// ---- Free helpers

void renumberLayerIds(CMangaLayer& layer, const CMangaDoc& source, const CMangaLayer& sourceLayer,
                      int base)
{
    // Ids shift by one fixed distance, so links between copied layers still fit. With base 20 and
    // lowest source id 3, layer 5 becomes 23 and its parent 7 becomes 25, the same number the
    // parent gets on its own turn.
    const int64_t oldId = sourceLayer.id();
    const int64_t newId = int64_t(base) + (oldId - source.minLayerId() + 1);
    layer.setId(mangaDocTreeClampToInt(newId));
    const int oldParent = sourceLayer.parentId();
    // A parent id that names no layer in the source becomes -1, since after the shift it might
    // match a stranger in the target.
    if (oldParent != -1 && !source.layerById(oldParent))
        layer.setParentId(-1);
    else if (oldParent != -1)
        layer.setParentId(mangaDocTreeClampToInt(newId + oldParent - oldId));
    else
        layer.setParentId(-1);
}

// Only ever switches clipping on; false leaves the layer's present state alone.
void applyClipFlag(CMangaLayer& layer, bool flag)
{
    if (flag)
        layer.setClipping(true);
}

uint32_t blackOrWhiteFor(uint32_t argb) { return luma32(argb) < 128 ? kOpaqueBlack : kMangaDocTreeOpaqueWhite; }

uint64_t blackOrWhiteFor64(uint64_t colour)
{
    // The 16-bit counterpart of the 128 threshold; all bits set is opaque white.
    return luma64(colour) < 0x8000u ? makeColor64(0, 0, 0, 0xFFFF) : ~uint64_t(0);
}

void blendPixelByMode(int mode, uint32_t& destination, uint32_t source, unsigned opacity)
{
    // An unknown mode, or one with no blend function, leaves the destination as it was.
    if (mode < kModeNormal || mode > kModeLuminosity)
        return;
    if (TPixelBlend32Func f = pixelBlend32ForOp(blendOpForLayerMode(mode, false)))
        f(destination, source, opacity);
}

int findIndex(const std::vector<int>& list, int value)
{
    // Negative values count as not found even if the list holds them, so an id of -1 never
    // matches. For duplicates the first position is returned.
    if (value < 0)
        return -1;
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : int(it - list.begin());
}

} // namespace vemo
