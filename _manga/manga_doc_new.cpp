// Filling a constructed document: a blank canvas with one layer, a
// document made from images, and copies of another document (its shape
// only, all of it, or its selected layers cut by its first selection).
// Nothing is recorded: each replaces the whole content.
#include "_manga/manga_doc.h"

#include "_manga/canvas_settings.h"
#include "_manga/document_reshape.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_op.h"
#include "core/core_texts.h"
#include "image/region_blend.h"
#include "image/tile_copy.h"
#include "image/tile_rows.h"
#include "render/overlay_images.h"

#include <memory>

namespace vemo {

// Resets the document to the given size with a single layer of the given kind, named, measured and
// made current. The other init methods build on it: they call it first and then write pixels into
// the layer it leaves.
void CMangaDoc::initNew(int width, int height, int kind)
{
    resetWithSize(width, height);
    // The stack is empty, so the layer limit cannot be reached.
    CMangaLayer* layer = layers().insertNew(0);
    // Without a layer the document stays sized but layerless, which is why the callers below test
    // currentLayer() before they touch a grid.
    if (!layer)
        return;
    // The size is read back from the document rather than taken from the arguments, so the layer
    // matches the canvas even if the stored size differs from the one asked for.
    layer->initAs(kind, m_width, m_height, this);
    layer->setName(uniqueLayerName(coreText(kCoreTextLayer)));
    layer->updateHistogram();
    setCurrentLayer(0);
}

void CMangaDoc::initNewDefault(int width, int height)
{
    // Documents without canvas settings fall back to a 32-bit layer.
    initNew(width, height,
            m_canvasSettings ? m_canvasSettings->defaultColorLayerKind() : kLayerType32Bit);
}

// For callers that wrote straight into a grid after initNew: the histogram taken there describes
// the blank layer, and the caches know nothing of the new pixels, so both are made again here.
void CMangaDoc::refreshAfterInit(CMangaLayer& layer)
{
    rebuildLayerCaches(layer);
    layer.updateCache(true);
    layer.updateHistogram();
    setCurrentLayer(indexOfLayer(&layer));
}

namespace {

// One layer of the kind holding the tile image: the grid takes its size,
// tiles and fills.
template <class TGrid>
void initFromTiles(CMangaDoc& doc, const TGrid& image, int kind, TGrid CMangaLayer::*grid)
{
    // kind and grid must name the same format, as the four callers below pair them; otherwise the
    // pixels would land in a grid the layer does not draw from.
    doc.initNew(image.width, image.height, kind);
    CMangaLayer* layer = doc.currentLayer();
    if (!layer)
        return;
    (void)vemo::copyFrom(layer->*grid, image);
    doc.refreshAfterInit(*layer);
}

} // namespace

void CMangaDoc::initFromTileImage64(const CImageTile<CImage64, 128>& image)
{
    initFromTiles(*this, image, kLayerType64Bit, &CMangaLayer::grid64);
}

void CMangaDoc::initFromTileImage(const CImageTile<CImage32, 128>& image)
{
    initFromTiles(*this, image, kLayerType32Bit, &CMangaLayer::grid32);
}

void CMangaDoc::initFromTileImage8(const CImageTile<CImage8, 128>& image)
{
    initFromTiles(*this, image, kLayerType8Bit, &CMangaLayer::grid8);
}

void CMangaDoc::initFromTileImage1(const CImageTile<CImage1, 128>& image)
{
    initFromTiles(*this, image, kLayerType1Bit, &CMangaLayer::grid1);
}

void CMangaDoc::initFromImage32(const CImage32& image)
{
    initNew(image.width, image.height, kLayerType32Bit);
    if (CMangaLayer* layer = currentLayer()) {
        TBlendParam32 p;
        // The copy operation takes the source pixels as they are instead of blending them with the
        // blank layer.
        p.op = kBlendCopy;
        (void)blendImage32ToTile32(p, layer->grid32, 0, 0, image, 0, 0, image.width, image.height);
        refreshAfterInit(*layer);
    }
}

void CMangaDoc::initFromImage8(const CImage8& image)
{
    initNew(image.width, image.height, kLayerType8Bit);
    if (CMangaLayer* layer = currentLayer()) {
        TBlendParam8 p;
        p.op = kBlendCopy;
        (void)blendImage8ToTile8(p, layer->grid8, 0, 0, image, 0, 0, image.width, image.height);
        refreshAfterInit(*layer);
    }
}

void CMangaDoc::initFromImage1(const CImage1& image)
{
    initNew(image.width, image.height, kLayerType1Bit);
    if (CMangaLayer* layer = currentLayer()) {
        TBlendParam8 p;
        p.op = kBlendCopy;
        (void)blendImage1ToTile1(p, layer->grid1, 0, 0, image, 0, 0, image.width, image.height);
        refreshAfterInit(*layer);
    }
}

// Each image given is turned into a tile image and passed on; a null one stays null, so
// insertImageLayer sees the same combination the caller gave.
CMangaLayer* CMangaDoc::insertPlainImageLayer(int index, const CImage32* image32,
                                              const CImage8* image8, const CImage1* image1)
{
    // Temporary tile images of the plain ones, exact copies row by row.
    std::unique_ptr<CImageTile<CImage32, 128>> tiles32;
    std::unique_ptr<CImageTile<CImage8, 128>> tiles8;
    std::unique_ptr<CImageTile<CImage1, 128>> tiles1;
    if (image32) {
        tiles32 = std::make_unique<CImageTile<CImage32, 128>>(image32->width, image32->height);
        TBlendParam32 p;
        p.op = kBlendCopy;
        (void)blendImage32ToTile32(p, *tiles32, 0, 0, *image32, 0, 0, image32->width,
                                   image32->height);
    }
    if (image8) {
        tiles8 = std::make_unique<CImageTile<CImage8, 128>>(image8->width, image8->height);
        TBlendParam8 p;
        p.op = kBlendCopy;
        (void)blendImage8ToTile8(p, *tiles8, 0, 0, *image8, 0, 0, image8->width, image8->height);
    }
    if (image1) {
        tiles1 = std::make_unique<CImageTile<CImage1, 128>>(image1->width, image1->height);
        TBlendParam8 p;
        p.op = kBlendCopy;
        (void)blendImage1ToTile1(p, *tiles1, 0, 0, *image1, 0, 0, image1->width, image1->height);
    }
    // The pointers are only lent: the temporary tile images are freed when this method returns.
    return insertImageLayer(index, tiles32.get(), tiles8.get(), tiles1.get());
}

// Adds one layer at the end of the stack without giving it a kind or pixels. On failure it returns
// silently with the count unchanged, so a caller that needs the layer has to compare layerCount()
// before and after.
void CMangaDoc::appendEmptyLayer()
{
    TLayerStack& stack = layers();
    CMangaLayer* layer = stack.insertNew(stack.count());
    if (!layer)
        return;
    stack.clearFlags();
    stack.fixSelection();
    // initNew hands the owner over through initAs, which is not called here, so it is set
    // directly.
    layer->setOwner(this);
}

void CMangaDoc::copyStructureFrom(const CMangaDoc& other)
{
    copySettingsFrom(other);
    m_deep = other.m_deep;
    setCanvasSize(other.width(), other.height());
    layers().deleteAll();
    // Layers as the constructor makes them: their contents come from the
    // caller.
    for (int i = 0; i < other.layerCount(); ++i)
        appendEmptyLayer();
    m_selections.deleteAll();
    for (int i = 0; i < other.selectionCount(); ++i) {
        int index = 0;
        // Each added selection becomes current in turn, so the last one ends up current, whichever
        // is current in the other document.
        if (addSelection(&index))
            setCurrentSelection(index);
    }
}

void CMangaDoc::copyFrom(const CMangaDoc& other)
{
    copyStructureFrom(other);
    // Both counts bound the loop because appendEmptyLayer may have added fewer layers than the
    // source has.
    for (int i = 0; i < other.layerCount() && i < layerCount(); ++i) {
        const CMangaLayer& source = *other.layerAt(i);
        CMangaLayer& layer = *layerAt(i);
        layer.copyFrom(source, this);
        // The layer copy brings the source's ids with it, so renumbering has to come after it.
        renumberLayerIds(layer, other, source, 0);
    }
    for (int i = 0; i < other.selectionCount() && i < selectionCount(); ++i)
        (void)selectionAt(i)->copyFrom(*other.selectionAt(i));
    if (m_overlays && other.m_overlays)
        (void)m_overlays->copyFrom(*other.m_overlays);
    setCurrentLayer(other.layerCount() > 0 ? other.currentLayerIndex() : -1);
}

void CMangaDoc::initFromSelectedLayers(const CMangaDoc& other)
{
    copySettingsFrom(other);
    resetWithSize(other.width(), other.height());
    // The first selection, whatever the current one is.
    const CMangaSelect* reference = other.selectionAt(0);
    for (int i : other.selectedLayerIndices()) {
        const int before = layerCount();
        appendEmptyLayer();
        // An unchanged count means no layer was added; the layers copied so far are kept.
        if (layerCount() == before)
            break;
        CMangaLayer& layer = *layerAt(before);
        // Ids unchanged: the paste renumbers them.
        layer.copyFrom(*other.layerAt(i), this);
        if (reference)
            layer.clipToSelection(reference->mask);
    }
    // With nothing selected, or no layer to be had, the result is still a usable document: one
    // blank layer at the other's size.
    if (layerCount() == 0)
        initNew(other.width(), other.height(), kLayerType32Bit);
    // The new selection is added before the crop below, so that the canvas resize carries it along
    // to the new size.
    m_selections.deleteAll();
    if (addSizedSelection(m_width, m_height))
        setCurrentSelection(m_selections.count() - 1);
    if (reference) {
        bool holds = false;
        // A mask counts as holding something if it has a tile or a non-zero fill value; otherwise
        // the bounds stay null and the canvas is not cropped.
        for (size_t t = 0; t < reference->mask.tileCount && !holds; ++t)
            holds = reference->mask.tileAt(t) || reference->mask.fillAt(t) != 0;
        // Bounds of 300 by 200 at (100, 50) give a 300 by 200 canvas on which old pixel (100, 50)
        // becomes (0, 0).
        const TRect bounds = holds ? reference->mask.contentBounds() : TRect();
        if (!bounds.isNull())
            (void)resizeCanvas(*this, bounds, true, nullptr);
    }
    setCurrentLayer(layerCount() - 1);
}

// Builds one 32-bit layer per image on a canvas the size of the first. On false the document keeps
// whatever was built up to the failing image, so the caller must not take it for untouched.
bool CMangaDoc::initFromLayerImages(const std::vector<const CImage32*>& images, bool asFrames)
{
    if (images.empty() || !images.front()) {
        initNew(320, 240, kLayerType32Bit);
        // An empty list is a valid request for a blank document; a null first image gives the same
        // blank document but reports failure.
        return images.empty();
    }
    initNew(images.front()->width, images.front()->height, kLayerType32Bit);
    for (size_t i = 0; i < images.size(); ++i) {
        const CImage32* image = images[i];
        if (!image)
            return false;
        CMangaLayer* layer = nullptr;
        if (i == 0) {
            layer = currentLayer();
            // The first image goes into the layer initNew already made, so no blank layer is left
            // beneath the others.
            if (!layer || !fromImage(layer->grid32, *image))
                return false;
            rebuildLayerCaches(*layer);
            layer->updateHistogram();
        } else {
            // A later image keeps its own size in its layer's grid.
            CImageTile<CImage32, 128> tile;
            if (!fromImage(tile, *image))
                return false;
            // Inserting at layerCount() puts each image after everything added so far, folders
            // included.
            layer = insertImageLayer(layerCount(), &tile, nullptr, nullptr);
            if (!layer)
                return false;
        }
        if (asFrames) {
            setCurrentLayer(layerCount() - 1);
            int pos = 0;
            const CMangaLayer* folder = addFolder(pos, false);
            if (!folder)
                return false;
            // Each image gets a folder of its own, tied by id: three images give three layers and
            // three folders, six entries in the stack.
            layer->setParentId(folder->id());
        }
    }
    setCurrentLayer(layerCount() - 1);
    return true;
}

} // namespace vemo
