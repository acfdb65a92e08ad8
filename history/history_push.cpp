// The push operations: the only way anything enters a document's history.
// Each takes the data of one operation and fills one entry with its type
// code and exactly the fields that the undo step for that code reads.
#include "history/history_push.h"

#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "core/memory_stream.h"
#include "history/undo_history.h"
#include "image/image_base.h"
#include "image/tile_grid_ref.h"
#include "image/tile_memory.h"

#include <snappy.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace vemo {

// ---- The dirty-cell stream writer

namespace {

// Builds the record in the order count, then per cell its column, row, kind and payload. A cell is
// written as raw or compressed pixels, as a single value, or as empty, whichever is the least that
// still reads back the same. The stream's own block mode chooses between raw and compressed.
template <class T>
bool writeDirtyCells(CTileStream& stream, const CImageTile<T, 128>& grid,
                     const std::vector<TRect>& cells)
{
    using Traits = tile_detail::TTileTraits<T>;
    using Pixel = typename CImageTile<T, 128>::Pixel;
    // Full-tile blocks are written from one flat run of this many bytes, so a tile whose storage
    // has another size cannot be written.
    constexpr size_t kBytes = size_t(tileBytes<T>());
    constexpr bool kBits = std::is_same<T, CImage1>::value;

    // Cleared before anything else, so an empty cell list succeeds with an empty stream, without
    // even a count, and a reused stream keeps nothing of its former record.
    stream.stream().clear();
    if (cells.empty())
        return true;
    const bool snappyBlocks = stream.blockMode() != CTileStream::kBlockRaw;
    // The record is assembled here and handed to the caller's stream in one assign at the end, so
    // a failure halfway does not leave a truncated record behind.
    CMemoryStream local(0x100000);
    // The count covers the whole list, so the loop has to write a record for each cell, including
    // one outside the grid; skipping a cell would put the count out of step with the data.
    bool ok = local.writeInt32(uint32_t(cells.size()));
    char* scratch = nullptr;
    if (snappyBlocks) {
        // One buffer sized for the worst case serves all tiles, because data that does not
        // compress can come out larger than it went in.
        scratch = static_cast<char*>(imageMalloc(snappy::MaxCompressedLength(kBytes)));
        ok = ok && scratch != nullptr;
    }
    // Writes a cell of one colour: the kind, then the value with its low byte first whatever the
    // machine's byte order, then padding to four bytes. A two-byte value 0x1234 becomes 34 12 and
    // two bytes of padding.
    auto writeValue = [&](Pixel v) {
        uint8_t bytes[8] = {};
        // A one-bit grid keeps just the lowest bit, so the stored value is 0 or 1 even if the fill
        // has more bits set.
        const uint64_t value = kBits ? uint64_t(v & 1) : uint64_t(v);
        for (size_t k = 0; k < sizeof(Pixel); ++k)
            bytes[k] = uint8_t(value >> (8 * k));
        return local.writeInt32(uint32_t(CTileStream::kKindUniform))
               && local.writeBytes(bytes, int64_t(sizeof(Pixel))) && local.padTo4(false);
    };
    for (size_t i = 0; ok && i < cells.size(); ++i) {
        // Cells come as pixel rectangles, and a shift by 7 divides by the tile side of 128: x =
        // 256 is column 2, and so is x = 300.
        const int col = cells[i].x >> 7, row = cells[i].y >> 7;
        // The unsigned comparison rejects negative positions as well as those past the end, since
        // a column of -1 turns into a huge number.
        const bool inGrid = unsigned(col) < unsigned(grid.cols) && unsigned(row) < unsigned(grid.rows);
        const T* tile = inGrid ? grid.tile(col, row) : nullptr;
        // A cell without a tile may still have its own fill, which can differ from the grid's
        // default. Outside the grid there is no cell to ask, so the default stands in.
        const Pixel fill = inGrid ? grid.fillValue(col, row) : grid.defaultFill;
        ok = local.writeInt32(uint32_t(col)) && local.writeInt32(uint32_t(row));
        Pixel value = 0;
        if (!ok)
            break;
        // The uniform test also delivers the colour in value, and the branch for uniform tiles
        // below depends on that. A tile of one colour therefore costs a few bytes instead of a
        // full block.
        if (tile && !Traits::isUniform(*tile, value)) {
            // The block is copied as one run from tile->data, so the tile must have memory, no
            // gaps between rows and exactly the expected size. Otherwise the whole write fails
            // rather than storing wrong pixels.
            if (!tile->data || !tile->isContiguous() || tile->byteCount() != kBytes) {
                ok = false;
                break;
            }
            const char* pixels = reinterpret_cast<const char*>(tile->data);
            if (snappyBlocks) {
                size_t n = 0;
                snappy::RawCompress(pixels, kBytes, scratch, &n);
                // The compressed length is stored because it differs from tile to tile; the
                // padding after it is not counted in n and brings the next cell back to a
                // four-byte boundary.
                ok = local.writeInt32(uint32_t(CTileStream::kKindSnappy))
                     && local.writeInt32(uint32_t(n)) && local.writeBytes(scratch, int64_t(n))
                     && local.padTo4(false);
            } else {
                ok = local.writeInt32(uint32_t(CTileStream::kKindRaw))
                     && local.writeInt32(uint32_t(kBytes))
                     && local.writeBytes(pixels, int64_t(kBytes)) && local.padTo4(false);
            }
        } else if (tile) {
            ok = writeValue(value);
        } else if (!inGrid || (fill == 0 && grid.defaultFill == 0)) {
            // An empty cell reads back as the grid's default, so it may only
            // stand for a zero fill of a grid whose default is zero.
            ok = local.writeInt32(uint32_t(CTileStream::kKindEmpty));
        } else {
            // Reached when the fill or the default is not zero. With a default of 0xFFFFFFFF and a
            // cell fill of 0, an empty record would read back as the default, so the 0 is written
            // out as a value.
            ok = writeValue(fill);
        }
    }
    std::free(scratch);
    // Running out of memory is also asked of the stream itself, besides the result of the single
    // writes. The assign can fail as well, and in each of these cases the caller's stream ends up
    // empty.
    if (!ok || local.outOfMemory() || !stream.stream().assign(local.data(), local.length())) {
        stream.stream().clear();
        return false;
    }
    return true;
}

// The entry's stream of a grid's depth.
template <class T>
std::unique_ptr<CTileStream>& streamOf(TUndoEntry& e)
{
    return pickByDepth<T>(e.stream1, e.stream8, e.stream16, e.stream32, e.stream64);
}

// The record type of a layer's pixels of a depth; the 16-bit kind has none.
template <class T>
constexpr int kLayerRectRecord = std::is_same_v<T, CImage64>   ? kUndoRect64
                                 : std::is_same_v<T, CImage32> ? kUndoRect32
                                 : std::is_same_v<T, CImage8>  ? kUndoRect8
                                 : std::is_same_v<T, CImage1>  ? kUndoRect1
                                                               : -1;

// The fill of a region entry: the cells of rect of the grid into the
// stream of its depth, the grid's index in ints[0]. The grid outlives the
// push.
template <class T>
auto rectEntry(const CImageTile<T, 128>& grid, const TRect& rect, int index, int mode)
{
    // The grid is held by reference and the rest by value. That is enough because record runs the
    // fill before it returns, while the caller's grid still exists; the lambda must not be kept
    // for later.
    return [&grid, rect, index, mode](TUndoEntry& e) {
        e.rect = rect;
        e.ints[0] = index;
        std::unique_ptr<CTileStream>& stream = streamOf<T>(e);
        stream = storeGridTiles(grid, &rect, mode);
        // A null stream means the tiles could not be stored; record then aborts the push, so no
        // entry without its pixels enters the history.
        return stream != nullptr;
    };
}

// The same from the dirty cells of the grid, the rect their bounds.
template <class T>
auto regionsEntry(const CImageTile<T, 128>& grid, const CDirtyGrid& dirty, int index, int mode)
{
    return [&grid, &dirty, index, mode](TUndoEntry& e) {
        // The bounds can be much larger than what is stored: two dirty cells in opposite corners
        // give a rect that spans the clean cells between them, while the stream holds just the
        // two.
        e.rect = dirty.dirtyBounds();
        e.ints[0] = index;
        std::unique_ptr<CTileStream>& stream = streamOf<T>(e);
        // The new stream carries the block mode, which writeDirtyCells reads back from it, so it
        // has to be created with mode before the cells are written.
        stream = newTileStream(mode);
        if (!stream)
            return false;
        std::vector<TRect> cells;
        dirty.getDirtyCells(cells);
        return writeDirtyCells(*stream, grid, cells);
    };
}

// The fill of an entry that keeps only the values, in ints[0], ints[1], ...
template <class... V>
auto intsEntry(V... values)
{
    // The comma fold runs from left to right, so the argument order at the call is the slot order:
    // intsEntry(3, 1) sets ints[0] = 3 and ints[1] = 1. Swapping arguments changes what undo
    // reads.
    return [values...](TUndoEntry& e) {
        size_t i = 0;
        ((e.ints[i++] = int32_t(values)), ...);
        return true;
    };
}

// A snapshot of the layer into out; false when it could not be had.
bool captureLayer(std::unique_ptr<CUndoLayer>& out, const CMangaLayer& layer)
{
    // The allocation gives null instead of throwing, so both a missing object and a failed capture
    // come out as a plain false.
    out.reset(new (std::nothrow) CUndoLayer());
    return out && out->capture(layer);
}

// The fill of an entry with one layer's snapshot, its index in ints[0].
auto layerEntry(const CMangaLayer& layer, int index)
{
    return [&layer, index](TUndoEntry& e) {
        e.ints[0] = index;
        return captureLayer(e.layerSnapshot, layer);
    };
}

// The fill of an entry with the snapshots of two layers, after the values
// in ints[0], ints[1], ...
template <class... V>
auto twoLayersEntry(const CMangaLayer& a, const CMangaLayer& b, V... values)
{
    return [&a, &b, values...](TUndoEntry& e) {
        (void)intsEntry(values...)(e);
        // The first layer goes to layerSnapshot and the second to layerSnapshot2, matching the
        // order of the index values that callers pass. If the first capture fails the second is
        // not tried.
        return captureLayer(e.layerSnapshot, a) && captureLayer(e.layerSnapshot2, b);
    };
}

// The fill of an entry with a copy of a vector object, its layer and
// position in ints[0] and ints[1].
auto objectEntry(const CVectorObject& object, int layerIndex, int objectIndex)
{
    return [&object, layerIndex, objectIndex](TUndoEntry& e) {
        e.ints[0] = layerIndex;
        e.ints[1] = objectIndex;
        e.object.reset(new (std::nothrow) CVectorObject());
        if (!e.object)
            return false;
        // The entry owns a copy, so later edits of the object in the layer do not reach into the
        // history.
        e.object->copyFrom(object, object.document);
        return true;
    };
}

// The fill of a liquify entry: the layers, the current layer's index and the
// rect; with withLayers the snapshots of the layers' pixels under the rect;
// then the displacement's cells under the rect. Everything outlives the
// push.
auto liquifyEntry(const CMangaDoc& document, const std::vector<int>& indices,
                  const CImageTile64& displacement, const TRect& rect, bool withLayers, int mode)
{
    return [&document, &indices, &displacement, rect, withLayers, mode](TUndoEntry& e) {
        // The list is copied into the entry, since the vector belongs to the caller and is only
        // borrowed for the time of the push.
        e.indices.assign(indices.begin(), indices.end());
        e.ints[0] = document.currentIndexOrNone();
        e.rect = rect;
        // The one difference between the two liquify records: without the layers the entry holds
        // just the displacement, with them also the layers' pixels under the rect as they are at
        // the time of the call.
        if (withLayers) {
            e.docSnapshot.reset(new (std::nothrow) CUndoDocument());
            if (!e.docSnapshot
                || !e.docSnapshot->captureLayersRect(document, indices, rect, true))
                return false;
        }
        e.stream64 = storeGridTiles(displacement, &rect, mode);
        return e.stream64 != nullptr;
    };
}

// The current material of a list, -1 for an empty list.
int currentMaterial(const CMaterialList& list)
{
    // The current index is asked for only when there are materials, so an empty list gives a fixed
    // -1 whatever the list's own index says.
    return list.hasMaterials() ? list.items.current() : -1;
}

// The current material's placement and colour; false without one.
bool storeMaterial(TUndoEntry& e, const CMaterial* m)
{
    if (!m)
        return false;
    const TMaterialPlacement& p = m->placement;
    // The kind takes ints[2], so the pushes that call this keep their own values in ints[0] and
    // ints[1]. It also tells how reals is to be read: slot 4 is the rotation of a bitmap but the
    // fw of a rectangular frame.
    e.ints[2] = m->kind;
    e.materialColor = int32_t(p.color);
    switch (m->kind) {
    case kMaterialBitmap:
        e.reals = {p.x, p.y, p.mulx, p.muly, p.rot, 0.0, 0.0, 0.0};
        break;
    case kMaterialFrameRect:
        e.reals = {p.x0, p.y0, p.x1, p.y1, double(p.fw), 0.0, 0.0, 0.0};
        break;
    case kMaterialFramePoly:
        // A polygon has no fixed number of corners, so they go to points and fw moves to slot 0,
        // unlike the rectangular frame, where it is in slot 4.
        e.reals[0] = double(p.fw);
        e.points = p.points;
        break;
    // Other kinds are still recorded, with just their kind and colour.
    default:
        break;
    }
    return true;
}

// A tile-level copy of image into out; false when it could not be had.
bool copyImage(std::unique_ptr<CImageTile32>& out, const CImageTile32& image)
{
    // Size and tile count are both compared with the source. The size catches a copy that became
    // the empty image, the count one that has the right size but lacks tiles. An image that is
    // empty itself passes.
    out.reset(new (std::nothrow) CImageTile32(image));
    // A copy that ran out of memory is the empty image.
    return out && out->width == image.width && out->height == image.height
           && presentTileCount(*out) == presentTileCount(image);
}

std::vector<int32_t> parentIds(const CMangaDoc& document)
{
    // One parent id per layer, with the position in the list as the layer's index. The list
    // therefore belongs to the stack as it is at the time of the call and has to be read against
    // the same order.
    std::vector<int32_t> ids;
    ids.reserve(size_t(document.layerCount()));
    for (int i = 0; i < document.layerCount(); ++i)
        ids.push_back(document.layerAt(i)->parentId());
    return ids;
}

// Ascending indices of the visible, selected objects of a vector layer.
std::vector<int32_t> selectedVisibleObjects(const CMangaLayer& layer)
{
    // The indices are fixed at the time of the push, so later changes of selection do not alter
    // which objects the entry names. With objects 0, 2 and 3 selected and 2 hidden, the list is
    // {0, 3}.
    std::vector<int32_t> list;
    const TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
    for (int i = 0; i < objects.count(); ++i)
        if (objects.isSelected(i) && objects.at(i)->isVisible())
            list.push_back(i);
    return list;
}

} // namespace

// The template above is local to this source file, so these overloads, one for each grid depth
// from 1 to 64 bits, are how other code reaches it. The result is that of the template: on false
// the stream is empty.
bool storeDirtyCells(CTileStream& stream, const CImageTile1& grid, const std::vector<TRect>& cells)
{
    return writeDirtyCells(stream, grid, cells);
}
bool storeDirtyCells(CTileStream& stream, const CImageTile8& grid, const std::vector<TRect>& cells)
{
    return writeDirtyCells(stream, grid, cells);
}
bool storeDirtyCells(CTileStream& stream, const CImageTile16& grid, const std::vector<TRect>& cells)
{
    return writeDirtyCells(stream, grid, cells);
}
bool storeDirtyCells(CTileStream& stream, const CImageTile32& grid, const std::vector<TRect>& cells)
{
    return writeDirtyCells(stream, grid, cells);
}
bool storeDirtyCells(CTileStream& stream, const CImageTile64& grid, const std::vector<TRect>& cells)
{
    return writeDirtyCells(stream, grid, cells);
}

// ---- The common protocol

template <class F>
bool CMangaUndo::record(int type, const std::string& name, F&& fill)
{
    // Stands before the try, so abortPush is only reached for a push that has begun. Since fill
    // runs here and is not stored, the fills may refer to the caller's grids, layers and local
    // variables.
    TUndoEntry* e = beginPush();
    bool filled = false;
    try {
        // Setting the fields is inside the try because copying the name can itself run out of
        // memory, and the begun push must then be aborted too.
        e->type = type;
        e->name = name;
        filled = fill(*e);
    } catch (const std::bad_alloc&) {
        // Out of memory is a push that could not store its record: the
        // edit sees false and puts back what it began, as for any other
        // record it cannot have.
        filled = false;
    } catch (...) {
        // A push that is begun is always ended: the history stays usable
        // for whoever catches this.
        abortPush();
        throw;
    }
    // Covers both a fill that returned false and one that ran out of memory; either way the caller
    // gets false and no entry is completed.
    if (!filled) {
        abortPush();
        return false;
    }
    endPush();
    return true;
}

// ---- Regions, rectangle variants

template <class TImage>
bool CMangaUndo::pushGridRect(int type, const CImageTile<TImage, 128>& grid, const TRect& rect,
                              int index, const std::string& name)
{
    // A null rect means nothing was touched: the result is true and no push is begun. A caller can
    // therefore not conclude from true that there is a new entry.
    return rect.isNull() || record(type, name, rectEntry(grid, rect, index, m_compressionMode));
}

template <class TImage>
bool CMangaUndo::pushGridRegions(int type, const CImageTile<TImage, 128>& grid,
                                 const CDirtyGrid& dirty, int index, const std::string& name)
{
    // A clean grid is a success without an entry, like a null rect above. Testing it first also
    // avoids beginning a push for an edit that changed nothing.
    return dirty.isClean()
           || record(type, name, regionsEntry(grid, dirty, index, m_compressionMode));
}

template <class TImage>
bool CMangaUndo::pushRect(const CImageTile<TImage, 128>& grid, const TRect& rect, int layerIndex,
                          const std::string& name)
{
    // Decided at compile time: a 16-bit grid has no layer pixel record, so the call returns false
    // before a push begins. Mask pixels use pushMaskRect, which names its type itself.
    if constexpr (kLayerRectRecord<TImage> < 0)
        return false;
    else
        return pushGridRect(kLayerRectRecord<TImage>, grid, rect, layerIndex, name);
}

template <class TImage>
bool CMangaUndo::pushRegions(const CImageTile<TImage, 128>& grid, const CDirtyGrid& dirty,
                             int layerIndex, const std::string& name)
{
    if constexpr (kLayerRectRecord<TImage> < 0)
        return false;
    else
        return pushGridRegions(kLayerRectRecord<TImage>, grid, dirty, layerIndex, name);
}

// The template bodies are in this source file, so other files can link only to the depths
// instantiated here. The 16-bit form is among them so that code written for any depth compiles,
// although it gives false.
template bool CMangaUndo::pushRect(const CImageTile1&, const TRect&, int, const std::string&);
template bool CMangaUndo::pushRect(const CImageTile8&, const TRect&, int, const std::string&);
template bool CMangaUndo::pushRect(const CImageTile16&, const TRect&, int, const std::string&);
template bool CMangaUndo::pushRect(const CImageTile32&, const TRect&, int, const std::string&);
template bool CMangaUndo::pushRect(const CImageTile64&, const TRect&, int, const std::string&);
template bool CMangaUndo::pushRegions(const CImageTile1&, const CDirtyGrid&, int,
                                      const std::string&);
template bool CMangaUndo::pushRegions(const CImageTile8&, const CDirtyGrid&, int,
                                      const std::string&);
template bool CMangaUndo::pushRegions(const CImageTile16&, const CDirtyGrid&, int,
                                      const std::string&);
template bool CMangaUndo::pushRegions(const CImageTile32&, const CDirtyGrid&, int,
                                      const std::string&);
template bool CMangaUndo::pushRegions(const CImageTile64&, const CDirtyGrid&, int,
                                      const std::string&);

// ---- Regions, the named faces

bool CMangaUndo::pushRect64(const CImageTile64& grid, const TRect& rect, int layerIndex,
                            const std::string& name)
{
    return pushRect(grid, rect, layerIndex, name);
}

bool CMangaUndo::pushRect32(const CImageTile32& grid, const TRect& rect, int layerIndex,
                            const std::string& name)
{
    return pushRect(grid, rect, layerIndex, name);
}

bool CMangaUndo::pushRect8(const CImageTile8& grid, const TRect& rect, int layerIndex,
                           const std::string& name)
{
    return pushRect(grid, rect, layerIndex, name);
}

bool CMangaUndo::pushRect1(const CImageTile1& grid, const TRect& rect, int layerIndex,
                           const std::string& name)
{
    return pushRect(grid, rect, layerIndex, name);
}

bool CMangaUndo::pushMaskRect(const CImageTile16& grid, const TRect& rect, int layerIndex,
                              const std::string& name)
{
    // Goes straight to pushGridRect, because pushRect chooses the type by depth and has none for
    // the 16 bits of a mask.
    return pushGridRect(kUndoMaskRect, grid, rect, layerIndex, name);
}

bool CMangaUndo::pushRect32Pen(const CImageTile32& grid, const TRect& rect, int layerIndex,
                               const std::string& name)
{
    // The stored data has the same form as in pushRect32; only the type code differs, and that is
    // what makes undo treat it as a pen record.
    return pushGridRect(kUndoRect32Pen, grid, rect, layerIndex, name);
}

bool CMangaUndo::pushRect64Pen(const CImageTile64& grid, const TRect& rect, int layerIndex,
                               const std::string& name)
{
    return pushGridRect(kUndoRect64Pen, grid, rect, layerIndex, name);
}

bool CMangaUndo::pushSelection(const CImageTile8& grid, const TRect& rect, int selectionIndex,
                               int mode, const std::string& name)
{
    // The fill is built outside so that the mode can be added around it. There is no test for a
    // null rect as in pushGridRect, so this always begins a push.
    const auto fill = rectEntry(grid, rect, selectionIndex, m_compressionMode);
    return record(kUndoSelection, name, [&](TUndoEntry& e) {
        e.selectMode = mode;
        return fill(e);
    });
}

bool CMangaUndo::pushRegions64(const CImageTile64& grid, const CDirtyGrid& dirty, int layerIndex,
                               const std::string& name)
{
    return pushRegions(grid, dirty, layerIndex, name);
}

bool CMangaUndo::pushRegions32(const CImageTile32& grid, const CDirtyGrid& dirty, int layerIndex,
                               const std::string& name)
{
    return pushRegions(grid, dirty, layerIndex, name);
}

bool CMangaUndo::pushRegions8(const CImageTile8& grid, const CDirtyGrid& dirty, int layerIndex,
                              const std::string& name)
{
    return pushRegions(grid, dirty, layerIndex, name);
}

bool CMangaUndo::pushRegions1(const CImageTile1& grid, const CDirtyGrid& dirty, int layerIndex,
                              const std::string& name)
{
    return pushRegions(grid, dirty, layerIndex, name);
}

bool CMangaUndo::pushMaskRegions(const CImageTile16& grid, const CDirtyGrid& dirty,
                                 int layerIndex, const std::string& name)
{
    return pushGridRegions(kUndoMaskRect, grid, dirty, layerIndex, name);
}

bool CMangaUndo::pushRegions32Pen(const CImageTile32& grid, const CDirtyGrid& dirty,
                                  int layerIndex, const std::string& name)
{
    return pushGridRegions(kUndoRect32Pen, grid, dirty, layerIndex, name);
}

bool CMangaUndo::pushRegions64Pen(const CImageTile64& grid, const CDirtyGrid& dirty,
                                  int layerIndex, const std::string& name)
{
    return pushGridRegions(kUndoRect64Pen, grid, dirty, layerIndex, name);
}

bool CMangaUndo::pushSelectionRegions(const CImageTile8& grid, const CDirtyGrid& dirty,
                                      int selectionIndex, const std::string& name)
{
    // Calls record directly, without the test for a clean grid. A selection change with no dirty
    // cells still makes an entry, whose stream is then empty.
    return record(kUndoSelection, name,
                  regionsEntry(grid, dirty, selectionIndex, m_compressionMode));
}

// ---- Parameters

bool CMangaUndo::pushDpi(int before, int after, const std::string& name)
{
    // Both values are kept in one entry: a change from 300 to 600 is stored as ints[0] = 300 and
    // ints[1] = 600.
    return record(kUndoDpi, name, intsEntry(before, after));
}

bool CMangaUndo::pushBackground(const CMangaDoc& document, const std::string& name)
{
    return record(kUndoBackground, name, [&](TUndoEntry& e) {
        // The colour is split into its three low bytes, and the top byte is dropped: 0xFF336699
        // gives 51, 102 and 153 in ints[1] to ints[3]. The checker flag takes ints[0].
        const uint32_t c = document.backgroundColor();
        e.ints[0] = document.isCheckerBackground() ? 1 : 0;
        e.ints[1] = int32_t((c >> 16) & 0xFF);
        e.ints[2] = int32_t((c >> 8) & 0xFF);
        e.ints[3] = int32_t(c & 0xFF);
        return true;
    });
}

bool CMangaUndo::pushRotateCanvas(int mode, const std::string& name)
{
    // No pixels are stored, since a turn can be reversed exactly from its mode. The mode is not
    // checked here; turnDocumentAsRecorded refuses one outside 0 to 4.
    return record(kUndoRotateCanvas, name, [&](TUndoEntry& e) {
        e.rotateMode = mode;
        return true;
    });
}

bool CMangaUndo::pushLayerAdd(int addedIndex, int previousCurrent, const std::string& name)
{
    // An added layer is taken back by removing it, so positions are enough and no snapshot is
    // made.
    return record(kUndoLayerAdd, name, intsEntry(addedIndex, previousCurrent));
}

bool CMangaUndo::pushMaskAdded(int layerIndex, const std::string& name)
{
    return record(kUndoMaskAdded, name, intsEntry(layerIndex));
}

// The flag is read from the layer during the call, so this has to run before the mask is switched;
// afterwards it would record the new state as the old one.
bool CMangaUndo::pushMaskEnabled(const CMangaLayer& layer, int layerIndex, const std::string& name)
{
    return record(kUndoMaskEnabled, name, intsEntry(layerIndex, layer.isMaskEnabled() ? 1 : 0));
}

bool CMangaUndo::pushLayerOffset(const CMangaLayer& /*layer*/, int layerIndex, int dx, int dy,
                                 const std::string& name)
{
    // Keeps the distance, not the former position: a move by (10, -4) is taken back by moving
    // (-10, 4). The layer itself is not read.
    return record(kUndoLayerOffset, name, intsEntry(layerIndex, dx, dy));
}

bool CMangaUndo::pushMaterialOrder(const CMangaLayer& /*layer*/, int layerIndex, int before,
                                   int after, const std::string& name)
{
    // Two positions within the material list describe the change completely, so neither the layer
    // nor its materials are read.
    return record(kUndoMaterialOrder, name, intsEntry(layerIndex, before, after));
}

bool CMangaUndo::pushVectorAdded(int layerIndex, int objectIndex, const std::string& name)
{
    return record(kUndoVectorAdded, name, intsEntry(layerIndex, objectIndex));
}

bool CMangaUndo::pushThreeInts(int a, int b, int c, const std::string& name)
{
    return record(kUndoThreeInts, name, intsEntry(a, b, c));
}

// ---- Snapshots

bool CMangaUndo::pushDocument(const CMangaDoc& document, const std::string& name,
                              TProgressFunc progress)
{
    // The costliest kind of record, as it captures the document as a whole; progress is passed on
    // to the capture.
    return record(kUndoDocument, name, [&](TUndoEntry& e) {
        e.docSnapshot.reset(new (std::nothrow) CUndoDocument());
        return e.docSnapshot && e.docSnapshot->captureAll(document, progress);
    });
}

bool CMangaUndo::pushDocumentTaking(CMangaDoc& document, const std::vector<int>& taken,
                                    const std::string& name)
{
    // Uses the same type code as pushDocument, so undo does not tell the two apart. The document
    // is not const here: the capture may change it, and a caller must not count on the layers in
    // taken being as they were.
    return record(kUndoDocument, name, [&](TUndoEntry& e) {
        e.docSnapshot.reset(new (std::nothrow) CUndoDocument());
        return e.docSnapshot && e.docSnapshot->captureAllTaking(document, taken);
    });
}

bool CMangaUndo::pushLayer(const CMangaLayer& layer, int layerIndex, const std::string& name)
{
    return record(kUndoLayer, name, layerEntry(layer, layerIndex));
}

bool CMangaUndo::pushTwoLayers(const CMangaLayer& a, const CMangaLayer& b, int indexA, int indexB,
                               const std::string& name)
{
    // indexA belongs to layerSnapshot and indexB to layerSnapshot2; layers and indices have to be
    // passed in the same order or each layer would be restored into the other's place.
    return record(kUndoTwoLayers, name, twoLayersEntry(a, b, indexA, indexB));
}

bool CMangaUndo::pushLayerAndSelection(const CMangaLayer& layer, int layerIndex,
                                       const CMangaSelect& selection, const std::string& name)
{
    return record(kUndoLayerAndSelection, name, [&](TUndoEntry& e) {
        e.ints[0] = layerIndex;
        e.selectMode = selection.mode;
        if (!captureLayer(e.layerSnapshot, layer))
            return false;
        // The whole mask is stored, as no rect is given. If this fails after the layer was
        // captured, the entry is given up as a whole, so layer and selection are never recorded
        // one without the other.
        e.stream8 = storeGridTiles(selection.mask, nullptr, m_compressionMode);
        return e.stream8 != nullptr;
    });
}

bool CMangaUndo::pushLayersAt(const CMangaDoc& document, int first, int last,
                              const std::string& name)
{
    return record(kUndoLayersAt, name, [&](TUndoEntry& e) {
        e.ints[0] = first;
        e.ints[1] = last;
        e.docSnapshot.reset(new (std::nothrow) CUndoDocument());
        return e.docSnapshot && e.docSnapshot->captureRange(document, first, last);
    });
}

bool CMangaUndo::pushLayers(const CMangaDoc& document, const std::vector<int>& indices,
                            bool withSelection, const std::string& name)
{
    return record(kUndoLayers, name, [&](TUndoEntry& e) {
        e.indices.assign(indices.begin(), indices.end());
        // Here ints[0] is a flag and not a layer index as in many other records; the layers are
        // named by indices alone.
        e.ints[0] = withSelection ? 1 : 0;
        e.docSnapshot.reset(new (std::nothrow) CUndoDocument());
        return e.docSnapshot && e.docSnapshot->captureLayers(document, indices, withSelection);
    });
}

bool CMangaUndo::pushLayersRegion(const CMangaDoc& document, const std::vector<int>& indices,
                                  const TRect& rect, bool effectCopies, const std::string& name)
{
    return record(kUndoLayersRegion, name, [&](TUndoEntry& e) {
        e.indices.assign(indices.begin(), indices.end());
        e.rect = rect;
        e.docSnapshot.reset(new (std::nothrow) CUndoDocument());
        // effectCopies only steers the capture and is not written into the entry's own fields.
        return e.docSnapshot
               && e.docSnapshot->captureLayersRect(document, indices, rect, effectCopies);
    });
}

bool CMangaUndo::pushLiquify(const CMangaDoc& document, const std::vector<int>& indices,
                             const CImageTile64& displacement, const TRect& rect,
                             const std::string& name)
{
    return record(kUndoLiquify, name,
                  liquifyEntry(document, indices, displacement, rect, false, m_compressionMode));
}

bool CMangaUndo::pushLiquifyDone(const CMangaDoc& document, const std::vector<int>& indices,
                                 const CImageTile64& displacement, const TRect& rect,
                                 const std::string& name)
{
    return record(kUndoLiquifyDone, name,
                  liquifyEntry(document, indices, displacement, rect, true, m_compressionMode));
}

bool CMangaUndo::pushLayerDeleted(const CMangaLayer& layer, int layerIndex,
                                  const std::string& name)
{
    // Holds the same data as pushLayer, but its type makes undo insert a layer instead of
    // overwriting one. The layer must still exist when this is called.
    return record(kUndoLayerDeleted, name, layerEntry(layer, layerIndex));
}

bool CMangaUndo::pushMaskRemoved(const CMangaLayer& layer, int layerIndex, const std::string& name)
{
    return record(kUndoMaskRemoved, name, [&](TUndoEntry& e) {
        e.ints[0] = layerIndex;
        const CLayerMask* mask = layer.mask();
        // A layer without a mask still gives a valid entry, with the index alone and no stream,
        // rather than a failed push.
        if (!mask)
            return true;
        e.ints[1] = mask->enabled ? 1 : 0;
        e.ints[2] = mask->offsetX();
        e.ints[3] = mask->offsetY();
        // The mask's own size, which the restore gives it before reading.
        e.ints[4] = mask->width();
        e.ints[5] = mask->height();
        // The edit target is kept because it can point at the mask that is about to go. The call
        // has to come before the removal, while mask and target can still be read.
        e.ints[6] = layer.editTarget();
        e.stream16 = storeGridTiles(mask->image, nullptr, m_compressionMode);
        return e.stream16 != nullptr;
    });
}

bool CMangaUndo::pushMergeDown(const CMangaLayer& upper, int upperIndex, const CMangaLayer& lower,
                               int lowerIndex, bool flag, const std::string& name)
{
    // The slots are upper index, lower index and flag, and the snapshots follow the same order.
    // Both layers are kept because merging uses up one and changes the other.
    return record(kUndoMergeDown, name,
                  twoLayersEntry(upper, lower, upperIndex, lowerIndex, flag ? 1 : 0));
}

bool CMangaUndo::pushLayerProperty(int layerIndex, const TLayerProperty& property, int effectType,
                                   int effectWidth, int effectAlpha, const std::string& name)
{
    return record(kUndoLayerProperty, name, [&](TUndoEntry& e) {
        e.ints[0] = layerIndex;
        e.property.reset(new (std::nothrow) TLayerProperty(property));
        // The effect's type, width and alpha are kept apart from the property, in this order. Both
        // allocations are tested together below, so the entry is stored with both parts or not at
        // all.
        e.values.reset(new (std::nothrow) std::array<int32_t, 3>{effectType, effectWidth, effectAlpha});
        return e.property && e.values;
    });
}

// ---- Objects, materials, pen strokes

bool CMangaUndo::pushVectorObject(const CVectorObject& object, int layerIndex, int objectIndex,
                                  const std::string& name)
{
    // The same fill serves pushVectorObject2; the two records differ only in their type code.
    return record(kUndoVectorObject, name, objectEntry(object, layerIndex, objectIndex));
}

bool CMangaUndo::pushVectorObject2(const CVectorObject& object, int layerIndex, int objectIndex,
                                   const std::string& name)
{
    return record(kUndoVectorObject2, name, objectEntry(object, layerIndex, objectIndex));
}

bool CMangaUndo::pushObjectProperty(const TVectorObjectProps& props, int layerIndex,
                                    int objectIndex, const std::string& name)
{
    return record(kUndoObjectProperty, name, [&](TUndoEntry& e) {
        e.ints[0] = layerIndex;
        e.ints[1] = objectIndex;
        e.objectProps.reset(new (std::nothrow) TVectorObjectProps(props));
        return e.objectProps != nullptr;
    });
}

bool CMangaUndo::pushVectorShift(const CMangaLayer& layer, int layerIndex, double dx, double dy,
                                 const std::string& name)
{
    return record(kUndoVectorShift, name, [&](TUndoEntry& e) {
        e.ints[0] = layerIndex;
        e.reals[0] = dx;
        e.reals[1] = dy;
        // The shift is stored as a distance plus the objects it applies to. The selection has to
        // be still the one the edit worked on, or undo would move other objects.
        e.indices = selectedVisibleObjects(layer);
        return true;
    });
}

bool CMangaUndo::pushVectorTransform(const CMangaLayer& layer, int layerIndex, double angle,
                                     double centerX, double centerY, const std::string& name)
{
    return record(kUndoVectorTransform, name, [&](TUndoEntry& e) {
        e.ints[0] = layerIndex;
        // Angle and centre are both needed, as turning back by the same angle about another point
        // would leave the objects displaced.
        e.reals[0] = angle;
        e.reals[1] = centerX;
        e.reals[2] = centerY;
        e.indices = selectedVisibleObjects(layer);
        return true;
    });
}

bool CMangaUndo::pushMaterialAdded(const CMangaLayer& layer, int layerIndex,
                                   const CImageTile32& image, const std::string& name)
{
    return record(kUndoMaterialAdded, name, [&](TUndoEntry& e) {
        const CMaterialList& list = layer.materials();
        e.ints[0] = layerIndex;
        e.ints[1] = currentMaterial(list);
        // The placement comes from the list's current material, so the added one has to be current
        // at the time of the call. The pixels are taken from the image that the caller passes.
        return storeMaterial(e, list.items.currentItem()) && copyImage(e.grid32, image);
    });
}

bool CMangaUndo::pushMaterialDeleted(const CMangaLayer& layer, int layerIndex,
                                     const std::string& name)
{
    return record(kUndoMaterialDeleted, name, [&](TUndoEntry& e) {
        const CMaterialList& list = layer.materials();
        const CMaterial* material = list.items.currentItem();
        e.ints[0] = layerIndex;
        e.ints[1] = currentMaterial(list);
        // The order matters: storeMaterial returns false for a null material, and only then is it
        // certain that material->pixels may be read.
        return storeMaterial(e, material) && copyImage(e.grid32, material->pixels);
    });
}

bool CMangaUndo::pushMaterial(const CMangaLayer& layer, int layerIndex, const std::string& name)
{
    return record(kUndoMaterial, name, [&](TUndoEntry& e) {
        const CMaterialList& list = layer.materials();
        e.ints[0] = layerIndex;
        // No test for an empty list is needed here, since storeMaterial refuses the entry when
        // there is no current material. The pixels are not stored, only placement and colour.
        e.ints[1] = list.items.current();
        return storeMaterial(e, list.items.currentItem());
    });
}

bool CMangaUndo::pushPenStrokeMove(int layerIndex, double dx, double dy,
                                   const std::vector<int>& strokes, const std::string& name,
                                   const std::vector<TPointD>& positions)
{
    return record(kUndoPenStrokeMove, name, [&](TUndoEntry& e) {
        e.ints[0] = layerIndex;
        e.reals[0] = dx;
        e.reals[1] = dy;
        e.indices.assign(strokes.begin(), strokes.end());
        // Kept besides the distance in reals, so the entry has the given positions as well as the
        // stroke indices; the caller supplies both lists.
        e.points = positions;
        return true;
    });
}

// ---- Lists of layers

bool CMangaUndo::pushLayerMove(const CMangaDoc& document, int to, int from,
                               const std::string& name)
{
    return record(kUndoLayerMove, name, [&](TUndoEntry& e) {
        // The destination comes first and the origin second, in the order of the parameters. The
        // parents of all layers are kept too, because a move between folders changes more than the
        // position.
        e.ints[0] = to;
        e.ints[1] = from;
        e.indices = parentIds(document);
        return true;
    });
}

bool CMangaUndo::pushLayerStack(const CMangaDoc& document, const std::string& name)
{
    return record(kUndoLayerStack, name, [&](TUndoEntry& e) {
        for (int i = 0; i < document.layerCount(); ++i)
            e.ids.push_back(document.layerAt(i)->id());
        // Runs over the layers in the same order as the loop above, so ids[i] and indices[i] speak
        // of the same layer; both lists have one element per layer.
        e.indices = parentIds(document);
        e.ints[0] = document.currentIndexOrNone();
        return true;
    });
}

bool CMangaUndo::pushLayersProperty(const CMangaDoc& document, const std::vector<int>& indices,
                                    const std::string& name)
{
    return record(kUndoLayersProperty, name, [&](TUndoEntry& e) {
        e.indices.assign(indices.begin(), indices.end());
        // The properties are parallel to indices: for {4, 9, 2} there are three of them, and the
        // second belongs to layer 9 even when that layer is missing.
        for (int index : indices) {
            const CMangaLayer* layer = document.layerAt(index);
            // A missing layer keeps its place in the list; its restore is
            // skipped.
            e.properties.push_back(layer ? layer->property() : TLayerProperty());
        }
        return true;
    });
}

bool CMangaUndo::pushVisibility(const CMangaDoc& document, const std::string& name)
{
    return record(kUndoVisibility, name, [&](TUndoEntry& e) {
        // Flags are stored by position without ids: three layers with the middle one hidden give
        // {1, 0, 1}. They fit only a stack with the same layers in the same order.
        for (int i = 0; i < document.layerCount(); ++i)
            e.indices.push_back(document.layerAt(i)->isVisible() ? 1 : 0);
        return true;
    });
}

bool CMangaUndo::pushLayerOrder(const CMangaDoc& document, const std::string& name)
{
    return record(kUndoLayerOrder, name, [&](TUndoEntry& e) {
        for (int i = 0; i < document.layerCount(); ++i)
            e.properties.push_back(document.layerAt(i)->property());
        // The current layer is kept as an index into the order being recorded, so it has a meaning
        // only together with the properties pushed above.
        e.ints[0] = document.currentIndexOrNone();
        return true;
    });
}

bool CMangaUndo::pushLayersMove(const std::vector<int>& indices, int dx, int dy,
                                const std::string& name)
{
    return record(kUndoLayersMove, name, [&](TUndoEntry& e) {
        // The distance takes slots 1 and 2, the same as in pushLayerOffset. Slot 0, which holds
        // the single layer's index there, is not set, as the layers are listed in indices.
        e.ints[1] = dx;
        e.ints[2] = dy;
        e.indices.assign(indices.begin(), indices.end());
        return true;
    });
}

} // namespace vemo
