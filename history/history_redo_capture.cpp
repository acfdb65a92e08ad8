// The redo capture: at the moment of an undo, the state the undo is about to
// overwrite goes into the entry's twin in the redo bank, so that redo can
// bring it back. Nothing is kept for redo at push time; only undone steps
// ever carry redo data, and the twin is recaptured at every undo.
//
// The twin already holds a copy of the entry's header (type, name, rect,
// ints, reals). A header naming a layer, selection, object or material the
// document lacks captures nothing for it, and the redo then restores
// nothing there. False only when something could not be stored.
#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "history/undo_history.h"
#include "image/tile_memory.h"

#include <new>

namespace vemo {

namespace {

template <class T>
bool storeRect(std::unique_ptr<CTileStream>& out, const CImageTile<T, 128>& grid,
               const TRect& rect, int mode)
{
    out = storeGridTiles(grid, &rect, mode);
    return out != nullptr;
}

bool captureLayer(std::unique_ptr<CUndoLayer>& out, const CMangaLayer* layer)
{
    if (!layer)
        return true;
    out.reset(new (std::nothrow) CUndoLayer());
    return out && out->capture(*layer);
}

bool newDocSnapshot(std::unique_ptr<CUndoDocument>& out)
{
    out.reset(new (std::nothrow) CUndoDocument());
    return out != nullptr;
}

std::vector<int> toIntList(const std::vector<int32_t>& v)
{
    return std::vector<int>(v.begin(), v.end());
}

} // namespace

bool CMangaUndo::captureRedo(const TUndoEntry& entry, TUndoEntry& twin, CMangaDoc& doc)
{
    const int mode = m_compressionMode;
    const CMangaLayer* layer = doc.layerAt(entry.ints[0]);
    switch (entry.type) {
    case kUndoDocument: {
        if (!newDocSnapshot(twin.docSnapshot))
            return false;
        // The undo replaces every layer, so the redo can hold the live ones
        // instead of copies; but only when the undo will take place, since
        // they leave the document now.
        if (!entry.docSnapshot || !entry.docSnapshot->canRestoreAll())
            return twin.docSnapshot->captureAll(doc, nullptr);
        std::vector<int> all(size_t(doc.layerCount()));
        for (int i = 0; i < doc.layerCount(); ++i)
            all[size_t(i)] = i;
        return twin.docSnapshot->captureAllTaking(doc, all);
    }
    case kUndoDpi:
        twin.ints[0] = entry.ints[1];
        return true;
    case kUndoBackground: {
        const uint32_t c = doc.backgroundColor();
        twin.ints[0] = doc.isCheckerBackground() ? 1 : 0;
        twin.ints[1] = int32_t((c >> 16) & 0xFF);
        twin.ints[2] = int32_t((c >> 8) & 0xFF);
        twin.ints[3] = int32_t(c & 0xFF);
        return true;
    }
    case kUndoRotateCanvas:
        twin.rotateMode = entry.rotateMode;
        return true;
    case kUndoRect32:
    case kUndoRect32Pen:
    case kUndoRect64:
    case kUndoRect64Pen: {
        if (!layer)
            return true;
        const bool deep = entry.type == kUndoRect64 || entry.type == kUndoRect64Pen;
        const bool ok = deep ? storeRect(twin.stream64, layer->grid64, entry.rect, mode)
                             : storeRect(twin.stream32, layer->grid32, entry.rect, mode);
        if (!ok)
            return false;
        if (entry.type == kUndoRect32Pen || entry.type == kUndoRect64Pen) {
            const std::vector<TPenLayerStroke>& strokes = layer->penStrokes().strokes;
            if (!strokes.empty()) {
                twin.penStroke.reset(new (std::nothrow) TPenLayerStroke(strokes.back()));
                return twin.penStroke != nullptr;
            }
        }
        return true;
    }
    case kUndoRect8:
        return !layer || storeRect(twin.stream8, layer->grid8, entry.rect, mode);
    case kUndoRect1:
        return !layer || storeRect(twin.stream1, layer->grid1, entry.rect, mode);
    case kUndoSelection: {
        const CMangaSelect* selection = doc.selectionAt(entry.ints[0]);
        if (!selection)
            return true;
        // The undo restores the recorded pixels whatever the mode, so the
        // mode is kept as it is, as data.
        twin.selectMode = selection->mode;
        return storeRect(twin.stream8, selection->mask, entry.rect, mode);
    }
    case kUndoMaskRect:
        return !layer || !layer->mask()
               || storeRect(twin.stream16, layer->mask()->image, entry.rect, mode);
    case kUndoLayer:
        return captureLayer(twin.layerSnapshot, layer);
    case kUndoTwoLayers:
        return captureLayer(twin.layerSnapshot, layer)
               && captureLayer(twin.layerSnapshot2, doc.layerAt(entry.ints[1]));
    case kUndoLayerAndSelection: {
        if (!captureLayer(twin.layerSnapshot, layer))
            return false;
        const CMangaSelect* selection = doc.currentSelection();
        if (!selection)
            return true;
        twin.selectMode = selection->mode;
        twin.stream8 = storeGridTiles(selection->mask, nullptr, mode);
        return twin.stream8 != nullptr;
    }
    case kUndoLayersAt:
        return newDocSnapshot(twin.docSnapshot)
               && twin.docSnapshot->captureRange(doc, entry.ints[0], entry.ints[1]);
    case kUndoLayers:
        twin.indices = entry.indices;
        return newDocSnapshot(twin.docSnapshot)
               && twin.docSnapshot->captureLayers(doc, toIntList(entry.indices),
                                                  entry.ints[0] == 1);
    case kUndoLayersRegion:
        twin.indices = entry.indices;
        return newDocSnapshot(twin.docSnapshot)
               && twin.docSnapshot->captureLayersRect(doc, toIntList(entry.indices), entry.rect,
                                                      false);
    case kUndoLiquify:
        twin.indices = entry.indices;
        return storeRect(twin.stream64, doc.strokeBuffers().displacement64, entry.rect, mode);
    case kUndoLiquifyDone:
        twin.indices = entry.indices;
        return newDocSnapshot(twin.docSnapshot)
               && twin.docSnapshot->captureLayersRect(doc, toIntList(entry.indices), entry.rect,
                                                      true)
               && storeRect(twin.stream64, doc.strokeBuffers().displacement64, entry.rect, mode);
    case kUndoLayerAdd:
        return captureLayer(twin.layerSnapshot, layer);
    case kUndoLayerMove:
        for (int i = 0; i < doc.layerCount(); ++i)
            twin.indices.push_back(doc.layerAt(i)->parentId());
        return true;
    case kUndoLayerStack:
        for (int i = 0; i < doc.layerCount(); ++i) {
            twin.ids.push_back(doc.layerAt(i)->id());
            twin.indices.push_back(doc.layerAt(i)->parentId());
        }
        twin.ints[0] = doc.currentIndexOrNone();
        return true;
    case kUndoMergeDown:
        // The merged lower layer, which redo puts back instead of merging
        // again.
        return captureLayer(twin.layerSnapshot2, doc.layerAt(entry.ints[1]));
    case kUndoLayerProperty:
        if (!layer)
            return true;
        twin.property.reset(new (std::nothrow) TLayerProperty(layer->property()));
        twin.values.reset(new (std::nothrow) std::array<int32_t, 3>{
            layer->effect().type(), layer->effect().width(), layer->effect().alpha()});
        return twin.property && twin.values;
    case kUndoLayersProperty:
        twin.indices = entry.indices;
        for (int32_t index : entry.indices) {
            const CMangaLayer* l = doc.layerAt(index);
            twin.properties.push_back(l ? l->property() : TLayerProperty());
        }
        return true;
    case kUndoMaskEnabled:
        twin.ints[1] = layer && layer->isMaskEnabled() ? 1 : 0;
        return true;
    case kUndoVisibility:
        for (int i = 0; i < doc.layerCount(); ++i)
            twin.indices.push_back(doc.layerAt(i)->isVisible() ? 1 : 0);
        return true;
    case kUndoLayerOrder:
        for (int i = 0; i < doc.layerCount(); ++i)
            twin.properties.push_back(doc.layerAt(i)->property());
        twin.ints[0] = doc.currentIndexOrNone();
        return true;
    case kUndoLayersMove:
    case kUndoVectorShift:
    case kUndoVectorTransform:
        twin.indices = entry.indices;
        return true;
    case kUndoPenStrokeMove:
        // The samples' places before and after the move go with it both ways.
        twin.indices = entry.indices;
        twin.points = entry.points;
        return true;
    case kUndoVectorObject:
    case kUndoVectorAdded: {
        const CVectorObject* object = doc.vectorObjectAt(entry.ints[0], entry.ints[1]);
        if (!object)
            return true;
        twin.object.reset(new (std::nothrow) CVectorObject());
        if (!twin.object)
            return false;
        twin.object->copyFrom(*object, &doc);
        return true;
    }
    case kUndoObjectProperty: {
        const CVectorObject* object = doc.vectorObjectAt(entry.ints[0], entry.ints[1]);
        if (!object)
            return true;
        twin.objectProps.reset(new (std::nothrow) TVectorObjectProps(object->props));
        return twin.objectProps != nullptr;
    }
    case kUndoMaterialAdded:
        twin.materialColor = entry.materialColor;
        // A polygon frame is re-created from its points.
        twin.points = entry.points;
        if (!entry.grid32)
            return true;
        twin.grid32.reset(new (std::nothrow) CImageTile32(*entry.grid32));
        return twin.grid32 && twin.grid32->width == entry.grid32->width
               && presentTileCount(*twin.grid32) == presentTileCount(*entry.grid32);
    case kUndoMaterialDeleted:
        twin.materialColor = entry.materialColor;
        return true;
    case kUndoMaterial: {
        const CMaterial* m = layer ? layer->materials().items.at(entry.ints[1]) : nullptr;
        if (!m)
            return true;
        const TMaterialPlacement& p = m->placement;
        switch (entry.ints[2]) {
        case kMaterialBitmap:
            twin.reals = {p.x, p.y, p.mulx, p.muly, p.rot, 0.0, 0.0, 0.0};
            break;
        case kMaterialFrameRect:
            twin.reals = {p.x0, p.y0, p.x1, p.y1, double(p.fw), 0.0, 0.0, 0.0};
            break;
        case kMaterialFramePoly:
            twin.reals[0] = double(p.fw);
            twin.points = p.points;
            break;
        default:
            break;
        }
        twin.materialColor = int32_t(p.color);
        return true;
    }
    default:
        // Deleted layers, masks, offsets and orders are redone from the
        // header's indices and offsets.
        return true;
    }
}

} // namespace vemo
