// Putting new layers into the stack: empty layers of every kind, copies of
// layers and of whole folders, layers filled from tile images and the
// background layer of a flattened export. Each decides where the layer lands
// in the tree, gives it the next free id and a default name in the interface
// language, and leaves it current and the only selected layer. No undo
// record and no refusal: the edit commands ask first and record.
#include "_manga/manga_doc.h"

#include "_manga/manga_layer.h"
#include "core/core_texts.h"
#include "image/tile_copy.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>

namespace vemo {

namespace {

int kindForBits(int bits)
{
    switch (bits) {
    case 1: return kLayerType1Bit;
    case 8: return kLayerType8Bit;
    case 16: return kLayerType16Bit;
    case 64: return kLayerType64Bit;
    default: return kLayerType32Bit;
    }
}

// The histograms of a new layer: all zero, which is what an empty layer
// (and any kind without histograms) has. A layer that arrives with pixels
// is marked stale instead, so the panels recompute it when they show it.
void resetHistograms(CMangaLayer& layer, bool hasPixels)
{
    for (std::vector<int32_t>& h : layer.histograms)
        h.assign(256, 0);
    layer.setHistogramStale(hasPixels);
}

// The four thumbnails emptied at their sizes.
void clearThumbnails(CMangaLayer& layer)
{
    layer.thumb64.fill(0);
    layer.thumb32.fill(0);
    layer.thumb16.fill(0);
    layer.thumb8.fill(0);
}

} // namespace

namespace {

// Whether any layer of the stack lies in the folder. Something inside it at
// any depth means some layer names it as its direct parent, so one pass
// over the parent ids answers what the content list would.
bool hasChildren(const CMangaDoc& doc, const CMangaLayer* folder)
{
    for (int i = 0; i < doc.layerCount(); ++i)
        if (doc.layerAt(i)->parentId() == folder->id() && doc.layerAt(i) != folder)
            return true;
    return false;
}

} // namespace

CMangaLayer* CMangaDoc::insertPosition(bool& inFolder, bool& below, bool folderKind, bool useTree,
                                       int& pos) const
{
    const int count = layerCount();
    const int cur = currentLayerIndex();
    inFolder = false;
    pos = count > 0 ? cur + 1 : 0;
    if (!useTree)
        return nullptr;

    CMangaLayer* current = layerAt(cur);
    if (!current) {
        // No current layer: appended at the top.
        inFolder = true;
        below = true;
        pos = count > 0 ? cur : -1;
        return nullptr;
    }
    // An open folder takes the new layer as its topmost child, right under
    // the folder entry; an empty one takes no new folder.
    if (current->isFolder() && current->isFolderOpen() && (!folderKind || hasChildren(*this, current))) {
        inFolder = true;
        below = true;
        pos = cur;
        return current;
    }
    inFolder = current->parentId() != -1;
    if (below)
        pos = cur;
    return layerById(current->parentId());
}

namespace {

// The last step of every addition: the new layer made current, then put
// into its folder. Current before the parent is set, so the folder does not
// yet record the new layer as its last active child.
CMangaLayer* placeAddedLayer(CMangaDoc& doc, CMangaLayer* layer, CMangaLayer* parent, int pos)
{
    doc.setCurrentLayer(pos);
    if (parent) {
        layer->setParentId(parent->id());
        doc.openAncestorFolders(pos);
    }
    return layer;
}

} // namespace

void CMangaDoc::initAddedLayer(int bits, int maskingKind, CMangaLayer* parentFolder,
                               CMangaLayer* layer, int pos)
{
    if (!layer)
        return;
    layer->initAs(kindForBits(bits), m_width, m_height, this);
    layer->setId(maxLayerId() + 1);
    int text = kCoreTextLayer;
    if (bits == 8 && (maskingKind == 1 || maskingKind == 2)) {
        layer->setMasking(true);
        layer->setMaskingType(maskingKind - 1);
        text = maskingKind == 1 ? kCoreTextMask : kCoreTextStencil;
    }
    layer->setName(uniqueLayerName(coreText(text)));
    (void)placeAddedLayer(*this, layer, parentFolder, pos);
}

namespace {

// A new layer object put in where insertPosition says (appended at the top
// when that index is outside the stack); pos then holds its index and
// parent the folder that is to hold it. Null at the layer limit.
CMangaLayer* insertNewLayer(CMangaDoc& doc, bool folderKind, bool useTree, bool below, int& pos,
                            CMangaLayer*& parent)
{
    bool inFolder = false;
    parent = doc.insertPosition(inFolder, below, folderKind, useTree, pos);
    CMangaLayer* layer = doc.layers().addNew(pos);
    if (layer)
        pos = doc.currentLayerIndex();
    return layer;
}

// The layer just inserted at pos taken out again and the previous current
// layer made current: an addition that ran out of memory while it set the
// layer up adds nothing.
void dropAddedLayer(CMangaDoc& doc, int pos, int previous)
{
    (void)doc.layers().removeAt(pos);
    if (doc.layerCount() > 0)
        doc.setCurrentLayer(previous >= 0 && previous < doc.layerCount() ? previous : 0);
}

CMangaLayer* addRasterLayer(CMangaDoc& doc, int bits, int& pos, bool useTree, bool below,
                            int maskingKind)
{
    const int previous = doc.currentLayerIndex();
    CMangaLayer* parent = nullptr;
    CMangaLayer* layer = insertNewLayer(doc, false, useTree, below, pos, parent);
    if (!layer)
        return nullptr;
    try {
        doc.initAddedLayer(bits, maskingKind, parent, layer, pos);
    } catch (const std::bad_alloc&) {
        dropAddedLayer(doc, pos, previous);
        return nullptr;
    }
    return layer;
}

// A new empty layer of the type at the canvas size, above the current one,
// with the next free id; init(layer) completes it before it is placed.
template <class Init>
CMangaLayer* addTypedLayer(CMangaDoc& doc, int type, bool folderKind, bool useTree, int& pos,
                           Init init)
{
    const int previous = doc.currentLayerIndex();
    CMangaLayer* parent = nullptr;
    CMangaLayer* layer = insertNewLayer(doc, folderKind, useTree, false, pos, parent);
    if (!layer)
        return nullptr;
    try {
        layer->initAs(type, doc.width(), doc.height(), &doc);
        layer->setId(doc.maxLayerId() + 1);
        init(*layer);
    } catch (const std::bad_alloc&) {
        dropAddedLayer(doc, pos, previous);
        return nullptr;
    }
    return placeAddedLayer(doc, layer, parent, pos);
}

} // namespace

CMangaLayer* CMangaDoc::addLayer32(int& pos, bool useTree, bool below)
{
    return addRasterLayer(*this, 32, pos, useTree, below, 0);
}

CMangaLayer* CMangaDoc::addLayer64(int& pos, bool useTree, bool below)
{
    return addRasterLayer(*this, 64, pos, useTree, below, 0);
}

CMangaLayer* CMangaDoc::addLayer8(int& pos, bool useTree, int maskingKind)
{
    return addRasterLayer(*this, 8, pos, useTree, false, maskingKind);
}

// A new 16-bit layer starts empty like every other depth.
CMangaLayer* CMangaDoc::addLayer16(int& pos, bool useTree, int /*maskingKind*/)
{
    return addRasterLayer(*this, 16, pos, useTree, false, 0);
}

CMangaLayer* CMangaDoc::addLayer1(int& pos, bool useTree)
{
    return addRasterLayer(*this, 1, pos, useTree, false, 0);
}

CMangaLayer* CMangaDoc::addFolder(int& pos, bool useTree)
{
    // A folder added while an animation frame is current is a new frame
    // beside it at the top level.
    const bool frame = isAnimationFolder(currentLayerIndex());
    if (frame)
        useTree = false;
    return addTypedLayer(*this, kLayerTypeFolder, true, useTree, pos, [&](CMangaLayer& layer) {
        layer.setBlendMode(0);
        layer.setName(uniqueLayerName(coreText(kCoreTextFolder)));
        if (frame)
            layer.setName(coreText(kCoreTextFrame) + L" " + std::to_wstring(countTopLevel()));
        resetHistograms(layer, false);
    });
}

CMangaLayer* CMangaDoc::addVectorLayer(int& pos, bool useTree)
{
    return addTypedLayer(*this, kLayerTypeVector, false, useTree, pos, [&](CMangaLayer& layer) {
        // Picks the overview's reduced level again now that vector content
        // can appear.
        resizeOverview(overview().width, overview().height);
        layer.setName(uniqueLayerName(coreText(kCoreTextLayer)));
    });
}

CMangaLayer* CMangaDoc::addTextLayer(int& pos, bool useTree)
{
    return addTypedLayer(*this, kLayerTypeText, false, useTree, pos, [&](CMangaLayer& layer) {
        layer.setName(uniqueLayerName(coreText(kCoreTextLayer)));
    });
}

CMangaLayer* CMangaDoc::addPenLayer(int& pos, bool useTree)
{
    return addTypedLayer(*this, kLayerTypePen, false, useTree, pos, [&](CMangaLayer& layer) {
        layer.setName(uniqueLayerName(coreText(kCoreTextLayer)));
        resetHistograms(layer, false);
    });
}

CMangaLayer* CMangaDoc::addAdjustLayer(int& pos, bool useTree)
{
    CMangaLayer* parent = nullptr;
    CMangaLayer* layer = insertNewLayer(*this, false, useTree, false, pos, parent);
    if (!layer)
        return nullptr;
    // An adjustment carries no pixels: the owner only, at the size a new
    // layer has.
    layer->setOwnerAndSize(layer->canvasWidth(), layer->canvasHeight(), this);
    layer->setType(kLayerTypeAdjust);
    layer->setId(maxLayerId() + 1);
    return placeAddedLayer(*this, layer, parent, pos);
}

CMangaLayer* CMangaDoc::addColorLayer(int& pos, bool useTree, bool below)
{
    if (m_layerChannelBits == 8)
        return addLayer32(pos, useTree, below);
    if (m_layerChannelBits == 16)
        return addLayer64(pos, useTree, below);
    return nullptr;
}

CMangaLayer* CMangaDoc::addGrayLayer(int& pos, bool useTree, int maskingKind)
{
    if (m_layerChannelBits == 8)
        return addLayer8(pos, useTree, maskingKind);
    if (m_layerChannelBits == 16)
        return addLayer16(pos, useTree, maskingKind);
    return nullptr;
}

// ---- Copies

CMangaLayer* CMangaDoc::insertLayerCopy(int index, const CMangaLayer* source)
{
    const int previous = currentLayerIndex();
    CMangaLayer* layer = layers().addNew(index + 1);
    if (layer && source) {
        try {
            layer->copyFrom(*source, this);
        } catch (const std::bad_alloc&) {
            // A copy that ran out of memory half way is no copy.
            dropAddedLayer(*this, indexOfLayer(layer), previous);
            return nullptr;
        }
    }
    return layer;
}

int CMangaDoc::insertLayerCopies(const std::vector<CMangaLayer*>& sources, int index)
{
    if (sources.empty())
        return 0;
    // Fresh ids above every id in the document, keeping the sources'
    // relative order, so the contents point to the copied folders.
    const int base = maxLayerId() + 1;
    int minId = INT_MAX;
    for (const CMangaLayer* s : sources)
        if (s)
            minId = std::min(minId, s->id());
    int made = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        const CMangaLayer* source = sources[i];
        if (!source)
            continue;
        CMangaLayer* copy = insertLayerCopy(index + int(i), source);
        if (!copy)
            continue;
        ++made;
        copy->setId(int(int64_t(source->id()) - minId + base));
        // The folder itself (last) stays beside its source.
        if (i + 1 < sources.size() && source->parentId() != -1)
            copy->setParentId(int(int64_t(source->parentId()) - minId + base));
    }
    return made;
}

// ---- Filled layers

CMangaLayer* CMangaDoc::insertImageLayer(int index, const CImageTile<CImage32, 128>* image32,
                                         const CImageTile<CImage8, 128>* image8,
                                         const CImageTile<CImage1, 128>* image1)
{
    CMangaLayer* layer = layers().addNew(index);
    if (!layer)
        return nullptr;
    // Without any image the layer is an empty canvas-sized 32-bit layer
    // rather than a 1 by 1 one.
    if (!image32 && !image8 && !image1)
        layer->setOwnerAndSize(m_width, m_height, this);
    layer->setId(maxLayerId() + 1);
    layer->setName(uniqueLayerName(coreText(kCoreTextLayer)));
    // The last image given sets the kind.
    if (image32) {
        layer->initAs(kLayerType32Bit, image32->width, image32->height, this);
        (void)vemo::copyFrom(layer->grid32, *image32);
    }
    if (image8) {
        layer->initAs(kLayerType8Bit, image8->width, image8->height, this);
        (void)vemo::copyFrom(layer->grid8, *image8);
    }
    if (image1) {
        layer->initAs(kLayerType1Bit, image1->width, image1->height, this);
        (void)vemo::copyFrom(layer->grid1, *image1);
    }
    resetHistograms(*layer, true);
    clearThumbnails(*layer);
    rebuildLayerCaches(*layer);
    return layer;
}

CMangaLayer* CMangaDoc::addBackgroundLayer(uint32_t colour)
{
    CMangaLayer* layer = layers().addNew(0);
    if (!layer)
        return nullptr;
    layer->initAs(kLayerType1Bit, m_width, m_height, this);
    // Every pixel set, as uniform tiles.
    layer->grid1.fill(1);
    layer->setId(maxLayerId() + 1);
    layer->setColor(colour);
    layer->setName(L"BG");
    rebuildLayerCaches(*layer);
    return layer;
}

} // namespace vemo
