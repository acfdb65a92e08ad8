// Layer and document snapshots of the undo history.
//
// A history entry that cannot describe its change by a few values or by the
// tiles of one region keeps a snapshot. CUndoLayer puts one layer back as it
// was: a copy of the layer object without pixels (properties, text, vector
// objects and pen strokes travel with it), the pixels of the layer's kind as
// a compressed tile stream, its mask with the mask's own size and offset,
// its materials and its dirty-cell grid. Filled for one rectangle only it is
// a region snapshot, optionally with the layer's saved tiles (the untouched
// pixels a liquify stroke resamples from). CUndoDocument holds the
// document's settings, layer snapshots of all, a range or a list of the
// layers and, for a whole-document snapshot, every selection, the snap state
// and the current layer.
//
// Pixels are only ever kept as tile streams of the touched 128-pixel cells:
// a whole-layer snapshot stores the cells that hold content, a region
// snapshot the cells its rectangle touches.
//
// A capture either succeeds completely or reports false and leaves the
// snapshot released, so an edit never records a snapshot that would restore
// only part of the state (out of memory is the usual cause). Restores do not
// change the snapshot, so one snapshot can be restored again after a redo
// and a second undo; only the live layers a whole-document snapshot holds
// move into the document and are taken back at the redo. A restore reports false when a part could not be put
// back; what was restored before that stays.
//
// No lock: captures and restores run on the thread of the push or of the
// undo or redo step.
#pragma once

#include "_manga/comic_guide.h"
#include "_manga/manga_doc.h"
#include "_manga/snap_state.h"
#include "core/progress.h"
#include "core/rect.h"
#include "image/dirty_grid.h"
#include "image/tile_stream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vemo {

class CMangaLayer;
class CMangaSelect;
class CMaterialList;

// The content rectangle of a tile grid: the union of the 128-pixel cells
// that hold a tile or a fill value other than the grid's default, cut to the
// grid; null when there is none.
template <class T>
TRect gridContentRect(const CImageTile<T, 128>& grid)
{
    return grid.tileBounds();
}

// True when the stream exists and holds bytes to load (a stored snapshot, or
// the cells a region-list push wrote).
bool hasTileData(const CTileStream* stream);

// Tile-stream readers: the stream's cells go into the grid, which must have
// the grid the stream was stored from. A stream without data leaves the grid
// alone and counts as read. False, with the grid unchanged, for a malformed
// stream or when memory runs out. Reading rewinds the stream, nothing else
// changes in it.
bool restoreTiles1(CTileStream* stream, CImageTile1& grid);
bool restoreTiles8(CTileStream* stream, CImageTile8& grid);
bool restoreTiles16(CTileStream* stream, CImageTile16& grid);
bool restoreTiles32(CTileStream* stream, CImageTile32& grid);
bool restoreTiles64(CTileStream* stream, CImageTile64& grid);

// A new empty tile stream with the block mode; null when it cannot be made.
// The caller owns it.
std::unique_ptr<CTileStream> newTileStream(int compressionMode);

// A new stream holding the grid's cells under rect (the whole grid for
// null; a null rectangle gives 0 cells); null when it could not be stored.
// The caller owns it.
std::unique_ptr<CTileStream> storeGridTiles(const CImageTile1& grid, const TRect* rect, int mode);
std::unique_ptr<CTileStream> storeGridTiles(const CImageTile8& grid, const TRect* rect, int mode);
std::unique_ptr<CTileStream> storeGridTiles(const CImageTile16& grid, const TRect* rect, int mode);
std::unique_ptr<CTileStream> storeGridTiles(const CImageTile32& grid, const TRect* rect, int mode);
std::unique_ptr<CTileStream> storeGridTiles(const CImageTile64& grid, const TRect* rect, int mode);

// The sizes of a layer's five grids, in the order 1, 8, 16, 32, 64 bits.
struct TGridSize {
    int32_t width = 0;
    int32_t height = 0;
};
using TGridSizes = std::array<TGridSize, 5>;

class CUndoLayer {
public:
    CUndoLayer() = default;
    ~CUndoLayer();
    CUndoLayer(const CUndoLayer&) = delete;
    CUndoLayer& operator=(const CUndoLayer&) = delete;

    // Whole-layer snapshot. False (the snapshot released) when a part could
    // not be stored.
    [[nodiscard]] bool capture(const CMangaLayer& layer);
    // The same in two steps: the record (properties, attached data, sizes)
    // and then the pixel streams of the kind's grid and the mask. The
    // second only reads the layer, so snapshots of several layers can
    // compress their pixels at the same time. False when a part could not
    // be stored; captureRecord then releases the snapshot, capturePixels
    // leaves that to its caller.
    [[nodiscard]] bool captureRecord(const CMangaLayer& layer);
    [[nodiscard]] bool capturePixels(const CMangaLayer& layer);
    // Region snapshot of rect, given in canvas coordinates; with
    // effectCopies also the layer's saved tiles of its depth when they hold
    // anything.
    [[nodiscard]] bool captureRect(const CMangaLayer& layer, const TRect& rect, bool effectCopies);
    // Puts a whole-layer snapshot back into layer (of document). Nothing,
    // and false, without a layer copy or without a target.
    bool restoreTo(CMangaLayer* layer, CMangaDoc* document) const;
    // Puts a region snapshot back: only the captured cells change.
    bool restoreRectTo(CMangaLayer* layer, CMangaDoc* document) const;
    void release();
    // Bytes held: the streams' buffers, the layer copy's objects and the
    // materials.
    int64_t memoryUsage() const;

    bool isEmpty() const { return !layer; }

    std::unique_ptr<CMangaLayer> layer; // properties and attached data, no pixels
    int32_t compressionMode = CTileStream::kBlockSnappy;
    int32_t width = 0; // the captured layer's size
    int32_t height = 0;
    // Each grid's own size (1, 8, 16, 32 and 64 bits): a canvas change
    // leaves the grid a text, pen or raster layer keeps its picture in at
    // its size, so the grids of one layer need not share the layer's.
    TGridSizes gridSizes{};
    TRect region;      // region snapshots: the captured rectangle in layer coordinates
    bool isRegion = false;
    // The pixels of the layer's kind, in the stream of its depth.
    std::unique_ptr<CTileStream> stream64, stream32, stream16, stream8, stream1;
    // Region snapshots with effect copies: the saved tiles of the depth.
    std::unique_ptr<CTileStream> effect64, effect32, effect16, effect8, effect1;
    // The mask's 16-bit tiles; null when the layer has none.
    std::unique_ptr<CTileStream> maskStream;
    int32_t maskWidth = 0; // the mask's own size, which may differ from the layer's
    int32_t maskHeight = 0;
    int32_t editTarget = 0;
    int32_t maskOffsetX = 0;
    int32_t maskOffsetY = 0;
    int32_t maskEnabled = 0;
    std::unique_ptr<CMaterialList> materials; // null when the layer has none
    std::unique_ptr<CDirtyGrid> dirtyGrid;
};

// The document's own settings as a whole-document snapshot keeps them. The
// name, the file identity (create time, save revision), the modified flag
// and the change counter are not part of an edit's state and stay.
struct TDocumentSettings {
    int32_t width = 0;
    int32_t height = 0;
    int32_t dpi = CMangaDoc::kDefaultDpi;
    int32_t layerChannelBits = 8;
    int32_t deep = 0;
    bool checkerBackground = true;
    uint32_t backgroundColor = 0xFFFFFFFFu;
    TComicGuide comicGuide;
    std::vector<TSnapRecord> snaps;
    std::vector<TGuideLine> guides;

    void captureFrom(const CMangaDoc& document);
    void applyTo(CMangaDoc& document) const;
};

// One selection mask as a snapshot keeps it.
struct TSelectionSnapshot {
    int32_t index = 0; // position in the document's selection list
    int32_t width = 0;
    int32_t height = 0;
    int32_t mode = 0;
    std::unique_ptr<CTileStream> stream;
};

class CUndoDocument {
public:
    CUndoDocument() = default;
    ~CUndoDocument();
    CUndoDocument(const CUndoDocument&) = delete;
    CUndoDocument& operator=(const CUndoDocument&) = delete;

    // Whole-document snapshot: settings, every layer, every selection, the
    // snap state and the current layer. Progress once per layer.
    [[nodiscard]] bool captureAll(const CMangaDoc& document, TProgressFunc progress);
    // The same for a command that removes the listed layers (any order):
    // those are not copied but taken out of the document into the snapshot,
    // only once everything else was captured. A layer copy costs a
    // compression of its pixels, a taken layer nothing. False, with the
    // document unchanged, when a part could not be had.
    [[nodiscard]] bool captureAllTaking(CMangaDoc& document, const std::vector<int>& taken);
    // The layers first .. last (none when last < first).
    [[nodiscard]] bool captureRange(const CMangaDoc& document, int first, int last);
    // The listed layers in list order, and the current selection when asked.
    [[nodiscard]] bool captureLayers(const CMangaDoc& document, const std::vector<int>& indices,
                                     bool withSelection);
    // Region snapshots of the listed layers over rect (canvas coordinates).
    [[nodiscard]] bool captureLayersRect(const CMangaDoc& document, const std::vector<int>& indices,
                                         const TRect& rect, bool effectCopies);
    // The current selection mask (replacing any selection captured before).
    [[nodiscard]] bool captureSelection(const CMangaDoc& document);

    // The matching restores. Each reports false when a part could not be
    // put back; a missing part restores nothing.
    //
    // restoreAll moves the held layers into the document (the snapshot then
    // lacks them until reclaimHeld gives them back) and rebuilds the others
    // from their copies; it refuses, changing nothing, while a held layer is
    // away (canRestoreAll).
    bool restoreAll(CMangaDoc& document, TProgressFunc progress);
    bool canRestoreAll() const;
    // Takes the layers this snapshot lent to the document back out of it,
    // when the stack still has the shape the restore gave it; false, and
    // nothing taken, when it has not.
    bool reclaimHeld(CMangaDoc& document);
    bool restoreRange(CMangaDoc& document, int first) const;
    bool restoreListed(CMangaDoc& document, const std::vector<int>& indices) const;
    bool restoreListedRect(CMangaDoc& document, const std::vector<int>& indices) const;
    bool restoreSelection(CMangaDoc& document) const;

    void release();
    int64_t memoryUsage() const;

    std::unique_ptr<TDocumentSettings> settings; // whole-document and partial snapshots
    std::vector<std::unique_ptr<CUndoLayer>> layers; // in capture order
    int32_t compressionMode = CTileStream::kBlockSnappy;
    int32_t layerCount = 0;
    int32_t currentLayer = -1;      // whole-document snapshot; -1 without layers
    std::vector<TSelectionSnapshot> selections;
    int32_t selectionCount = -1;    // whole-document snapshot: the list's length
    int32_t currentSelection = -1;
    bool hasSnap = false;
    CSnapState snap;                // whole-document snapshot
    // Whole-document snapshots: the live layers held instead of copies, by
    // stack position (layers[i] is then empty). heldAt marks the positions;
    // held[i] is null while its layer is back in the document.
    std::vector<std::unique_ptr<CMangaLayer>> held;
    std::vector<uint8_t> heldAt;

private:
    [[nodiscard]] bool beginCapture(const CMangaDoc& document);
    // captureAll with an empty snapshot at the marked positions.
    [[nodiscard]] bool captureAllExcept(const CMangaDoc& document,
                                        const std::vector<uint8_t>& skip, TProgressFunc progress);
    bool isHeld(int i) const;
    [[nodiscard]] bool captureSelectionAt(const CMangaDoc& document, int index);
};

// Captures one selection mask over its content rectangle into a new stream.
[[nodiscard]] bool captureSelectionMask(const CMangaSelect& selection, int compressionMode,
                                        TSelectionSnapshot& out);
// Puts a captured selection mask back into selection: emptied, sized to the
// captured size, read, its levels, preview and outline rebuilt, its mode set.
bool restoreSelectionMask(const TSelectionSnapshot& snapshot, CMangaSelect& selection);

// Re-creates the layer held by snapshot at index of the layer stack (at the
// end for an index outside 0 .. count): it becomes current and the only
// selected layer and is marked changed. False, and nothing inserted, when
// the stack is full or a layer cannot be made.
bool reinsertLayer(CMangaDoc& document, const CUndoLayer& snapshot, int index);

} // namespace vemo
