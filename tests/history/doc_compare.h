// Bit-for-bit comparison of two documents, and a deep copy to compare with
// later. The comparison covers what an edit can change and the history puts
// back: the document's settings, every layer's property block, size, every
// pixel grid (tile presence, tile pixels and the fill values of absent
// tiles), its mask (size, offset, enabled flag, pixels), edge effect,
// material, object and stroke counts and text position, and every
// selection's mask and mode. Derived data (levels, thumbnails, caches) is
// not compared. The result is a description of the first difference, empty
// when the documents are equal, so a failing test says where.
#pragma once

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "image/tile_image.h"

#include <cstring>
#include <sstream>
#include <string>

namespace vemo::test {

struct TDocCompareOptions {
    bool currentLayer = false; // also the current layer index
};

template <class T>
std::string compareGrids(const CImageTile<T, 128>& a, const CImageTile<T, 128>& b)
{
    std::ostringstream s;
    if (a.width != b.width || a.height != b.height) {
        s << "size " << a.width << "x" << a.height << " vs " << b.width << "x" << b.height;
        return s.str();
    }
    if (a.defaultFill != b.defaultFill)
        return "default fill";
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.cols; ++c) {
            const T* ta = a.tile(c, r);
            const T* tb = b.tile(c, r);
            if (!ta != !tb) {
                s << "tile (" << c << "," << r << ") present in " << (ta ? "first" : "second")
                  << " only";
                return s.str();
            }
            if (ta) {
                if (ta->byteCount() != tb->byteCount()
                    || std::memcmp(ta->data, tb->data, ta->byteCount()) != 0) {
                    s << "tile (" << c << "," << r << ") pixels";
                    return s.str();
                }
            } else if (a.fillValue(c, r) != b.fillValue(c, r)) {
                s << "fill (" << c << "," << r << ") " << uint64_t(a.fillValue(c, r)) << " vs "
                  << uint64_t(b.fillValue(c, r));
                return s.str();
            }
        }
    return {};
}

inline std::string compareProperties(const TLayerProperty& a, const TLayerProperty& b)
{
#define VEMO_CMP(f)                                                                                \
    if (!(a.f == b.f))                                                                             \
        return "property " #f;
    VEMO_CMP(id)
    VEMO_CMP(parentId)
    VEMO_CMP(type)
    VEMO_CMP(blend)
    VEMO_CMP(lumi)
    VEMO_CMP(visible)
    VEMO_CMP(opacity)
    VEMO_CMP(color)
    VEMO_CMP(draft)
    VEMO_CMP(locked)
    VEMO_CMP(clipping)
    VEMO_CMP(protectAlpha)
    VEMO_CMP(frameNum)
    VEMO_CMP(folderOpen)
    VEMO_CMP(editTarget)
    VEMO_CMP(maskLink)
    VEMO_CMP(offsetX)
    VEMO_CMP(offsetY)
    VEMO_CMP(moveDeltaX)
    VEMO_CMP(moveDeltaY)
    VEMO_CMP(savedMoveX)
    VEMO_CMP(savedMoveY)
    VEMO_CMP(masking)
    VEMO_CMP(maskingType)
    VEMO_CMP(halftoneType)
    VEMO_CMP(halftoneLine)
    VEMO_CMP(halftoneDensityFixed)
    VEMO_CMP(halftoneDensityValue)
    VEMO_CMP(aa)
    VEMO_CMP(name)
#undef VEMO_CMP
    return {};
}

inline std::string compareLayers(const CMangaLayer& a, const CMangaLayer& b)
{
    std::string d = compareProperties(a.property(), b.property());
    if (!d.empty())
        return d;
    if (a.width() != b.width() || a.height() != b.height())
        return "layer size";
    if (!(d = compareGrids(a.grid64, b.grid64)).empty())
        return "grid64: " + d;
    if (!(d = compareGrids(a.grid32, b.grid32)).empty())
        return "grid32: " + d;
    if (!(d = compareGrids(a.grid16, b.grid16)).empty())
        return "grid16: " + d;
    if (!(d = compareGrids(a.grid8, b.grid8)).empty())
        return "grid8: " + d;
    if (!(d = compareGrids(a.grid1, b.grid1)).empty())
        return "grid1: " + d;
    if (a.hasMask() != b.hasMask())
        return "mask presence";
    if (const CLayerMask* ma = a.mask()) {
        const CLayerMask* mb = b.mask();
        if (ma->offsetX() != mb->offsetX() || ma->offsetY() != mb->offsetY())
            return "mask offset";
        if (ma->enabled != mb->enabled)
            return "mask enabled";
        if (!(d = compareGrids(ma->image, mb->image)).empty())
            return "mask: " + d;
    }
    if (a.effect().type() != b.effect().type() || a.effect().width() != b.effect().width()
        || a.effect().alpha() != b.effect().alpha())
        return "edge effect";
    if (a.materials().count() != b.materials().count())
        return "material count";
    if (a.vectorObjects().objects().count() != b.vectorObjects().objects().count())
        return "object count";
    if (a.penStrokes().strokeCount() != b.penStrokes().strokeCount())
        return "stroke count";
    if (a.textData().x() != b.textData().x() || a.textData().y() != b.textData().y())
        return "text position";
    return {};
}

inline std::string compareDocuments(const CMangaDoc& a, const CMangaDoc& b,
                                    const TDocCompareOptions& options = TDocCompareOptions())
{
    if (a.width() != b.width() || a.height() != b.height())
        return "canvas size";
    if (a.dpi() != b.dpi())
        return "dpi";
    if (a.isCheckerBackground() != b.isCheckerBackground()
        || a.backgroundColor() != b.backgroundColor())
        return "background";
    if (a.layerCount() != b.layerCount())
        return "layer count " + std::to_string(a.layerCount()) + " vs "
               + std::to_string(b.layerCount());
    if (options.currentLayer && a.currentLayerIndex() != b.currentLayerIndex())
        return "current layer";
    for (int i = 0; i < a.layerCount(); ++i) {
        const std::string d = compareLayers(*a.layerAt(i), *b.layerAt(i));
        if (!d.empty())
            return "layer " + std::to_string(i) + ": " + d;
    }
    if (a.selectionCount() != b.selectionCount())
        return "selection count";
    for (int i = 0; i < a.selectionCount(); ++i) {
        const CMangaSelect* sa = a.selectionAt(i);
        const CMangaSelect* sb = b.selectionAt(i);
        if (sa->mode != sb->mode)
            return "selection " + std::to_string(i) + " mode " + std::to_string(sa->mode) + " vs "
                   + std::to_string(sb->mode);
        const std::string d = compareGrids(sa->mask, sb->mask);
        if (!d.empty())
            return "selection " + std::to_string(i) + ": " + d;
    }
    return {};
}

// dst becomes a deep copy of src's settings, layers and selections (dst
// must not share src's layers; its own are deleted first).
inline void copyDocument(const CMangaDoc& src, CMangaDoc& dst)
{
    dst.copySettingsFrom(src);
    dst.layers().deleteAll();
    for (int i = 0; i < src.layerCount(); ++i) {
        auto* layer = new CMangaLayer();
        layer->copyFrom(*src.layerAt(i), &dst);
        // A full copy sizes only the grids of kinds that hold pixels.
        if (layerGridDepth(layer->type()) == kLayerGridNone)
            layer->setCanvasSize(src.layerAt(i)->width(), src.layerAt(i)->height());
        // A full copy keeps its own edit target rule; take the source's.
        layer->setProperty(src.layerAt(i)->property());
        (void)dst.layers().insert(layer, dst.layerCount());
    }
    while (dst.selectionCount() < src.selectionCount())
        (void)dst.addSelection(nullptr);
    for (int i = 0; i < src.selectionCount(); ++i)
        (void)dst.selectionAt(i)->copyFrom(*src.selectionAt(i));
    if (src.layerCount())
        dst.layers().setActive(src.currentLayerIndex());
}

} // namespace vemo::test
