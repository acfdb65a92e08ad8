// Merging layers: a layer into the one below it by the lower layer's kind,
// a folder into one 32-bit layer, the selected layers into one 32-bit
// layer. No undo record: the commands record first.
#include "_manga/manga_doc.h"

#include "_manga/layer_effect.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "image/region_blend.h"
#include "image/tile_copy.h"
#include "render/layer_compositor.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vemo {

namespace {

// The upper mask laid into the lower one, each value joined as
// m + c - m c / 65535, rounded; a lower layer without a mask gets one.
void mergeMaskDown(const CMangaLayer& upper, CMangaLayer& lower)
{
    // Without an upper mask there is nothing to join, and the lower layer keeps its mask, or its
    // lack of one.
    const CLayerMask* from = upper.mask();
    if (!from)
        return;
    CLayerMask* into = lower.mask() ? lower.mask() : lower.createMask(0);
    if (!into)
        return;
    // Turns upper mask coordinates into lower ones: offsets 10 and 4 give 6, so column 0 lands in
    // column 6. The lower mask does not grow; what falls outside it is cut off.
    const int dx = from->offsetX() - into->offsetX(), dy = from->offsetY() - into->offsetY();
    const CImageTile16& src = from->image;
    CImageTile16& dst = into->image;
    for (int y = 0; y < src.height; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= dst.height)
            continue;
        for (int x = 0; x < src.width; ++x) {
            const int tx = x + dx;
            const uint32_t c = uint32_t(src.getPixel(x, y));
            // A zero would leave the lower value unchanged, so skipping it only saves work.
            if (c == 0 || tx < 0 || tx >= dst.width)
                continue;
            const uint32_t m = uint32_t(dst.getPixel(tx, ty));
            // The + 1 and the two shifts stand in for a division by 65535. Two values of 32768
            // join to 49151, and 65535 with anything stays 65535. The sum is at most 65535 * 65535
            // + 1, so even with the added high half it fits 32 bits.
            const uint32_t v = 0xFFFFu * c + m * (0xFFFFu - c) + 1;
            dst.setPixel(tx, ty, uint16_t((v + (v >> 16)) >> 16));
        }
    }
    dst.compact();
    into->updateMipmap();
}

} // namespace

bool CMangaDoc::mergeDown(int i)
{
    // Index 0 has nothing below it. The -1 that mergeDownCurrent passes for an empty stack is
    // refused here as well.
    if (i < 1 || i >= layerCount())
        return false;
    CMangaLayer* upper = layerAt(i);
    CMangaLayer* lower = layerAt(i - 1);
    if (!upper || !lower)
        return false;
    const int lowerKind = lower->type();
    // Only a lower kind with a rule takes the pixels: any other merge would
    // drop the upper layer unmerged.
    if (lowerKind != kLayerType64Bit && lowerKind != kLayerType32Bit && lowerKind != kLayerType8Bit
        && lowerKind != kLayerType1Bit)
        return false;
    const int dx = upper->offsetX() - lower->offsetX(), dy = upper->offsetY() - lower->offsetY();
    // A clipped layer over an unclipped one must not paint outside the pixels of its base, so it
    // uses the operation that keeps the lower alpha. If both are clipped, the ordinary operation
    // is used.
    const bool keepAlpha = upper->isClipping() && !lower->isClipping();
    const bool needsRaster = upper->isText() || upper->isVector();
    if (upper->type() != lowerKind && !upper->isFolder()) {
        // Text and vector layers go through 32-bit first, then the switch takes them on to the
        // lower kind: text above an 8-bit layer becomes 32-bit, then grey.
        if (needsRaster || lowerKind == kLayerType32Bit)
            (void)convertTo32bpp(*upper, nullptr);
        switch (lowerKind) {
        case kLayerType64Bit:
            (void)convertTo64bpp(*upper, nullptr);
            break;
        // Mode 1 puts the grey of the upper colour into the values, because only values are
        // carried into the lower layer.
        case kLayerType8Bit:
            (void)convertTo8bpp(*upper, 1, nullptr);
            break;
        case kLayerType1Bit:
            (void)convertTo1bpp(*upper, nullptr);
            break;
        default:
            break;
        }
    }
    // The conversion results are ignored above, and this one test decides. It also stops folders,
    // which are not converted, and 16-bit layers, which have no rule.
    if (upper->type() != lowerKind)
        return false;
    switch (lowerKind) {
    case kLayerType64Bit: {
        TBlendParam64 p;
        p.op = keepAlpha ? upper->compositeOpKeepAlpha() : upper->compositeOp();
        p.opacity = uint16_t(upper->opacity16());
        const CImageTile64& src = upper->grid64;
        (void)blendTile64ToTile64(p, lower->grid64, dx, dy, src, 0, 0, src.width, src.height);
        break;
    }
    case kLayerType32Bit: {
        TBlendParam32 p;
        p.op = keepAlpha ? upper->compositeOpKeepAlpha() : upper->compositeOp();
        p.opacity = uint8_t(upper->opacity());
        // A masking layer cuts into the lower pixels instead of painting, which overrides both its
        // blend mode and the clipping choice.
        if (upper->isMasking())
            p.op = upper->maskingType() == 0 ? kBlendErase : kBlendEraseOutside;
        // The pixels with the watercolour edge, unless the lower layer draws
        // its own edge over the merged pixels.
        const bool edge = upper->effect().isEnabled() && !lower->effect().isEnabled()
            && upper->effect().output.width == upper->grid32.width;
        // The effect output is used only when its width matches the grid, so one of another size
        // never replaces the pixels.
        const CImageTile32* src = edge ? &upper->effect().output : &upper->grid32;
        // Declared outside the block because src may point to it until the final blend. The
        // materials are drawn into this copy at minus the layer offset, since their composite is
        // laid out from the canvas origin: offset 12 puts it at -12.
        CImageTile32 withMaterials;
        if (upper->materials().hasMaterials() && vemo::copyFrom(withMaterials, *src)) {
            TBlendParam32 m;
            m.op = kBlendNormalOver;
            const CImageTile32& composite = upper->materials().composite;
            (void)blendTile32ToTile32(m, withMaterials, -upper->offsetX(), -upper->offsetY(),
                                      composite, 0, 0, composite.width, composite.height);
            src = &withMaterials;
        }
        (void)blendTile32ToTile32(p, lower->grid32, dx, dy, *src, 0, 0, src->width, src->height);
        break;
    }
    // Opacity is the only setting of the upper layer that counts here; its blend mode is not
    // consulted.
    case kLayerType8Bit: {
        TBlendParam8 p;
        p.op = kBlendNormal;
        p.opacity = uint8_t(upper->opacity());
        p.color = 255;
        const CImageTile8& src = upper->grid8;
        (void)blendTile8ToTile8(p, lower->grid8, dx, dy, src, 0, 0, src.width, src.height);
        break;
    }
    // Only 1-bit layers get here, given the kind test at the start. A dot set in either layer is
    // set in the result.
    default: {
        TBlendParam1 p;
        p.op = kBlendOr;
        const CImageTile1& src = upper->grid1;
        (void)blendTile1ToTile1(p, lower->grid1, dx, dy, src, 0, 0, src.width, src.height);
        break;
    }
    }
    // Has to come before the upper layer is removed, as it reads that layer's mask, and before the
    // lower caches are rebuilt.
    mergeMaskDown(*upper, *lower);
    lower->updateCacheAndThumbnail();
    markLayerChanged(lower);
    (void)layers().removeAt(i);
    // Removing the layer at i leaves everything below it in place, so i - 1 is still the merged
    // layer.
    if (layerCount() > 0)
        setCurrentLayer(i - 1);
    setModified();
    return true;
}

bool CMangaDoc::mergeDownCurrent()
{
    return mergeDown(layerCount() > 0 ? currentLayerIndex() : -1);
}

bool CMangaDoc::mergeFolder()
{
    CMangaLayer* folder = currentLayer();
    if (!folder || !folder->isFolder() || !m_compositor)
        return false;
    // Copied by value, since the folder is deleted before most of these are applied to the merged
    // layer.
    const std::wstring name = folder->name();
    const bool clipping = folder->isClipping(), masking = folder->isMasking();
    const int maskingType = folder->maskingType(), parent = folder->parentId();
    const int blend = folder->blendMode();
    const int index = currentLayerIndex();
    CImageTile32 picture;
    m_compositor->setDocument(this);
    // Composed before the stack changes, so a failure here leaves the layers as they were.
    if (!m_compositor->composeLayerToTiles(picture, *folder))
        return false;
    int pos = 0;
    // Without the tree rule the layer goes directly above the folder and gets no parent, so the
    // folder's own parent is set explicitly below.
    CMangaLayer* merged = addLayer32(pos, false, false);
    if (!merged)
        return false;
    merged->grid32 = std::move(picture);
    merged->setParentId(parent);
    merged->updateCacheAndThumbnail();
    // Kept as an id because deleting the folder shifts the indices.
    const int id = merged->id();
    // The new layer became current when it was added, so the folder has to be looked up and made
    // current again before deletion.
    setCurrentLayer(indexOfLayer(folder) >= 0 ? indexOfLayer(folder) : index);
    deleteLayer(currentLayerIndex());
    setCurrentLayerById(id);
    merged->setName(name);
    // Pass-through has no meaning for pixels.
    merged->setBlendMode(blend == 0 ? 1 : blend);
    merged->setClipping(clipping);
    if (masking) {
        merged->setMasking(true);
        merged->setMaskingType(maskingType);
    }
    return true;
}

bool CMangaDoc::mergeSelected()
{
    const std::vector<int> selected = selectedLayerIndices();
    int lowest = -1;
    // Stops at the first flagged layer from the bottom.
    for (int i = 0; i < layerCount() && lowest < 0; ++i)
        if (isLayerFlagged(i))
            lowest = i;
    if (lowest < 0 || !m_compositor)
        return false;
    const int parent = layerAt(lowest)->parentId();
    CImageTile32 picture(m_width, m_height);
    TRenderOptions options;
    options.background = 0;
    options.selectedOnly = 1;
    m_compositor->setDocument(this);
    // The width test catches a picture that did not get its canvas size. The flattening needs the
    // selected layers, so it runs before they are deleted.
    if (picture.width != m_width || !m_compositor->flattenToTiles(picture, options))
        return false;
    // The merged layer stands where the lowest selected layer stood, in its
    // folder while that folder stays, else at the top level.
    int place = 0;
    // Counts only the layers below that survive the deletion: with lowest 3 and index 1 also in
    // the list, 0 and 2 remain and the place is 2.
    for (int i = 0; i < lowest; ++i)
        place += std::find(selected.begin(), selected.end(), i) == selected.end() ? 1 : 0;
    deleteSelected(true);
    // Looked up after the deletion, since the folder may have been among the deleted layers.
    const bool parentStays = parent != -1 && layerById(parent);
    CMangaLayer* merged = insertImageLayer(place, nullptr, nullptr, nullptr);
    if (!merged)
        return false;
    merged->initAs(kLayerType32Bit, m_width, m_height, this);
    merged->grid32 = std::move(picture);
    merged->setParentId(parentStays ? parent : -1);
    // insertImageLayer built the caches for an empty layer, so they are made again from the
    // moved-in picture.
    merged->updateCacheAndThumbnail();
    setCurrentLayerById(merged->id());
    return true;
}

} // namespace vemo
