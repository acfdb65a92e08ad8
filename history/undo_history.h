// The undo history of one document: a ring of 128 slots in two banks of
// entries, a few counters and a byte budget.
//
// Every change an edit makes is recorded by exactly one push (history_push.cpp)
// before the change is made; an addition is recorded after it, with the index
// it produced. Each entry records one operation: its type code, the name the
// caller gives it and the data its undo needs. Nothing is kept for redo at
// push time: the undo step captures the state it is about to overwrite into
// the entry's twin, the slot of the same number in the redo bank
// (history_redo_capture.cpp), and redo applies that twin.
//
// Slots wrap at 128. The live entries are the `count` slots head - count ..
// head - 1; the last -redoOffset of them are undone. The next undo takes
// slot head + redoOffset - 1, the next redo the twin at head + redoOffset.
//
// A push is all or nothing: it is filled in a staging entry, and only a
// complete entry enters the ring (endPush). A push that cannot store what
// its undo needs (out of memory) reports false and leaves the history,
// undone entries included, exactly as it was; the edit then reports failure
// instead of running without a record.
//
// `serial` grows by one with every push, undo and redo and is never reset,
// so callers can tell whether anything was recorded. `position` counts
// pushes and redo steps minus undo steps since the last clear. The document's
// change counter moves with them: +1 per push and redo, -1 per undo.
//
// Memory: every entry reports what it holds (tile streams by their buffer
// sizes, copied tiles by count); after each push the oldest entries are
// trimmed until the rest fits the budget, and the newest entry always stays.
// Sums are 64-bit.
//
// No lock: all pushes, undo and redo steps of one document run one at a time
// on one thread (the interface thread, or the canvas worker thread for
// strokes and queued undo and redo events).
#pragma once

#include "_manga/layer_property.h"
#include "_manga/pen_layer_strokes.h"
#include "core/progress.h"
#include "core/rect.h"
#include "history/undo_snapshot.h"
#include "image/dirty_grid.h"
#include "image/tile_image.h"
#include "image/tile_stream.h"
#include "objects/vector_object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaLayer;
class CMangaSelect;

// The operation an entry records.
enum TUndoType : int32_t {
    kUndoDocument = 0,
    kUndoDpi = 1,
    kUndoBackground = 2,
    kUndoRotateCanvas = 3,
    kUndoRect32 = 4,
    kUndoRect8 = 5,
    kUndoRect1 = 6,
    kUndoSelection = 7,
    kUndoRect64 = 8,
    kUndoMaskRect = 9,
    kUndoLayer = 10,
    kUndoTwoLayers = 11,
    kUndoLayerAndSelection = 12,
    kUndoLayersAt = 13,
    kUndoLayers = 14,
    kUndoLayersRegion = 15,
    kUndoLiquify = 16,
    kUndoLiquifyDone = 17,
    kUndoLayerAdd = 18,
    kUndoLayerDeleted = 19,
    kUndoLayerMove = 20,
    kUndoLayerStack = 21,
    kUndoMaskAdded = 22,
    kUndoMaskRemoved = 23,
    kUndoMergeDown = 24,
    kUndoLayerProperty = 25,
    kUndoLayersProperty = 26,
    kUndoMaskEnabled = 27,
    kUndoVisibility = 28,
    kUndoLayerOrder = 29,
    kUndoLayerOffset = 30,
    kUndoLayersMove = 31,
    kUndoVectorObject = 32,
    kUndoVectorAdded = 33,
    kUndoVectorObject2 = 34,
    kUndoObjectProperty = 35,
    kUndoThreeInts = 36,
    kUndoVectorShift = 37,
    kUndoVectorTransform = 38,
    kUndoMaterialAdded = 39,
    kUndoMaterialDeleted = 40,
    kUndoMaterial = 41,
    kUndoMaterialOrder = 42,
    kUndoRect32Pen = 43,
    kUndoRect64Pen = 44,
    kUndoPenStrokeMove = 45,
    kUndoLastType = 45,
};

// Canvas rotation modes of kUndoRotateCanvas.
enum TRotateMode : int32_t {
    kRotateRight = 0,
    kRotateLeft = 1,
    kRotate180 = 2,
    kRotateMirror = 3,     // horizontal flip
    kRotateUpsideDown = 4, // vertical flip
};

// One recorded operation. Every pointer is owned by the entry and freed by
// clear; an entry is never copied, only cleared and refilled (or moved into
// its slot).
struct TUndoEntry {
    int32_t type = -1;
    std::string name; // as the caller passed it; never read back by the history
    std::unique_ptr<CImageTile32> grid32; // a material's image (codes 39, 40)
    TRect rect;                           // the region of the change
    std::unique_ptr<CTileStream> stream64, stream32, stream16, stream8, stream1;
    std::unique_ptr<CUndoDocument> docSnapshot;
    std::unique_ptr<CUndoLayer> layerSnapshot;
    std::unique_ptr<CUndoLayer> layerSnapshot2;
    std::unique_ptr<CVectorObject> object;
    std::unique_ptr<TLayerProperty> property;
    std::unique_ptr<TVectorObjectProps> objectProps;
    std::unique_ptr<std::array<int32_t, 3>> values; // edge effect type, width, alpha
    std::unique_ptr<TPenLayerStroke> penStroke;
    std::vector<TLayerProperty> properties;
    std::array<int32_t, 8> ints{};
    std::array<double, 8> reals{};
    std::vector<int32_t> indices;
    std::vector<int32_t> ids;
    std::vector<TPointD> points;
    int32_t materialColor = 0;
    int32_t selectMode = 0;
    int32_t rotateMode = 0;

    TUndoEntry() = default;
    ~TUndoEntry() = default;
    TUndoEntry(const TUndoEntry&) = delete;
    TUndoEntry& operator=(const TUndoEntry&) = delete;
    TUndoEntry(TUndoEntry&&) noexcept = default;
    TUndoEntry& operator=(TUndoEntry&&) noexcept = default;

    // Frees everything the entry holds and resets every field.
    void clear();
    // Bytes held: copied tiles by count, tile streams by their allocated
    // buffers, snapshots by their own count.
    int64_t memoryUsage() const;
    // Copies type, name, rect, ints and reals from other.
    void copyHeaderFrom(const TUndoEntry& other);
};

class CMangaUndo {
public:
    static constexpr int kSlots = 128;
    static constexpr int64_t kDefaultMemoryLimit = int64_t(64) * 1024 * 1024;

    // The document is not owned; its change counter moves with the history.
    explicit CMangaUndo(CMangaDoc* document);
    ~CMangaUndo();
    CMangaUndo(const CMangaUndo&) = delete;
    CMangaUndo& operator=(const CMangaUndo&) = delete;

    // ---- Settings

    CMangaDoc* document() const { return m_document; }
    void setDocument(CMangaDoc* document) { m_document = document; }
    // Block mode of every tile stream a push creates: CTileStream::kBlockSnappy
    // (the default) or kBlockRaw.
    int compressionMode() const { return m_compressionMode; }
    void setCompressionMode(int mode) { m_compressionMode = mode; }
    int64_t memoryLimit() const { return m_memoryLimit; }
    void setMemoryLimit(int64_t bytes) { m_memoryLimit = bytes; }

    // ---- State

    uint32_t serial() const { return m_serial; }
    int count() const { return m_count; }
    int head() const { return m_head; }
    int redoOffset() const { return m_redoOffset; }
    int position() const { return m_position; }
    // The position the document's file was last written at, so that undo
    // and redo can tell when the document is back to what the file holds.
    // A new history counts as saved; a push made after undoing past that
    // position drops the state for good (kNoSavedPosition).
    static constexpr int kNoSavedPosition = -0x7FFFFFFF;
    void markSaved() { m_savedPosition = m_position; }
    void forgetSavedPosition() { m_savedPosition = kNoSavedPosition; }
    bool isAtSavedPosition() const { return m_position == m_savedPosition; }
    bool canUndo() const { return m_count != 0 && m_count + m_redoOffset != 0; }
    bool canRedo() const { return m_redoOffset != 0; }
    // The entry the next undo would take, or null; the twin the next redo
    // would return, or null. Counters are not touched; the history keeps
    // ownership.
    TUndoEntry* lastEntry();
    TUndoEntry* nextRedoEntry();
    // Slot s of either bank, s wrapped into 0..127 (for inspection).
    TUndoEntry& entryAt(int slot) { return m_entries[size_t(wrap(slot))]; }
    TUndoEntry& redoEntryAt(int slot) { return m_redoEntries[size_t(wrap(slot))]; }
    // Bytes held by all 256 entries, including entries dropped by a push
    // whose slots were not reused yet.
    int64_t memoryUsage() const;

    // Every entry of both banks cleared; count, head, redoOffset and
    // position 0. serial, the budget, the block mode and the document stay.
    void clear();

    // ---- The two halves of a push

    // Returns the cleared staging entry for the caller to fill (owned by the
    // history). Then exactly one of endPush (record it) or abortPush (drop
    // it) follows, with nothing else on this history between.
    TUndoEntry* beginPush();
    // Drops the undone entries, puts the staging entry into slot head (the
    // oldest entry goes when the ring is full), moves the counters and the
    // document's change counter, trims to the budget.
    void endPush();
    // Discards the staging entry; the history is unchanged.
    void abortPush();

    // ---- Undo and redo steps (applyHistory calls them)

    // One step back: the counters move, the entry's twin is recaptured from
    // the document (the state the undo will overwrite), and the entry is
    // returned (owned by the history). Null, nothing changed, when there is
    // nothing to undo. When the twin could not be captured, twinLost()
    // says so until the next step.
    TUndoEntry* takeUndoEntry(CMangaDoc* document);
    // One step forward: the twin to apply (owned by the history), or null.
    TUndoEntry* takeRedoEntry();
    // The last undo step could not keep the state for its redo.
    bool twinLost() const { return m_twinLost; }
    // Takes back the counter moves of the last undo (direction 0) or redo
    // (1) step, for a step whose entry could not be applied at all; an
    // undo's twin is cleared.
    void cancelStep(int direction);
    // Forgets every undone entry (they cannot be redone any more).
    void dropRedo();

    // ---- Push operations (history_push.cpp). Each is called before the
    // command changes what it records (additions after, with the produced
    // index); each records at most one entry. True when recorded or when
    // there was nothing to record; false, and no entry, when what the undo
    // needs could not be stored.

    // A layer's pixels in a grid of any depth, for code written once for
    // every depth: the record of the grid's depth, as pushRect64 .. pushRect1
    // and pushRegions64 .. pushRegions1 below. A 16-bit layer's pixels have
    // no record type: nothing is recorded and the push fails.
    template <class TImage>
    [[nodiscard]] bool pushRect(const CImageTile<TImage, 128>& grid, const TRect& rect,
                                int layerIndex, const std::string& name);
    template <class TImage>
    [[nodiscard]] bool pushRegions(const CImageTile<TImage, 128>& grid, const CDirtyGrid& dirty,
                                   int layerIndex, const std::string& name);

    // Regions of one grid, rectangle variants: rect in the grid's pixels.
    [[nodiscard]] bool pushRect64(const CImageTile64& grid, const TRect& rect, int layerIndex,
                                  const std::string& name);
    [[nodiscard]] bool pushRect32(const CImageTile32& grid, const TRect& rect, int layerIndex,
                                  const std::string& name);
    [[nodiscard]] bool pushRect8(const CImageTile8& grid, const TRect& rect, int layerIndex,
                                 const std::string& name);
    [[nodiscard]] bool pushRect1(const CImageTile1& grid, const TRect& rect, int layerIndex,
                                 const std::string& name);
    [[nodiscard]] bool pushMaskRect(const CImageTile16& grid, const TRect& rect, int layerIndex,
                                    const std::string& name);
    [[nodiscard]] bool pushRect32Pen(const CImageTile32& grid, const TRect& rect, int layerIndex,
                                     const std::string& name);
    [[nodiscard]] bool pushRect64Pen(const CImageTile64& grid, const TRect& rect, int layerIndex,
                                     const std::string& name);
    // Records even a null rectangle (its stream then holds 0 cells).
    [[nodiscard]] bool pushSelection(const CImageTile8& grid, const TRect& rect,
                                     int selectionIndex, int mode, const std::string& name);

    // Regions of one grid, dirty-cell variants: only the dirty cells.
    [[nodiscard]] bool pushRegions64(const CImageTile64& grid, const CDirtyGrid& dirty,
                                     int layerIndex, const std::string& name);
    [[nodiscard]] bool pushRegions32(const CImageTile32& grid, const CDirtyGrid& dirty,
                                     int layerIndex, const std::string& name);
    [[nodiscard]] bool pushRegions8(const CImageTile8& grid, const CDirtyGrid& dirty,
                                    int layerIndex, const std::string& name);
    [[nodiscard]] bool pushRegions1(const CImageTile1& grid, const CDirtyGrid& dirty,
                                    int layerIndex, const std::string& name);
    [[nodiscard]] bool pushMaskRegions(const CImageTile16& grid, const CDirtyGrid& dirty,
                                       int layerIndex, const std::string& name);
    [[nodiscard]] bool pushRegions32Pen(const CImageTile32& grid, const CDirtyGrid& dirty,
                                        int layerIndex, const std::string& name);
    [[nodiscard]] bool pushRegions64Pen(const CImageTile64& grid, const CDirtyGrid& dirty,
                                        int layerIndex, const std::string& name);
    // Records even a clean dirty grid; sets no mode.
    [[nodiscard]] bool pushSelectionRegions(const CImageTile8& grid, const CDirtyGrid& dirty,
                                            int selectionIndex, const std::string& name);

    // Parameters.
    [[nodiscard]] bool pushDpi(int before, int after, const std::string& name);
    [[nodiscard]] bool pushBackground(const CMangaDoc& document, const std::string& name);
    [[nodiscard]] bool pushRotateCanvas(int mode, const std::string& name);
    [[nodiscard]] bool pushLayerAdd(int addedIndex, int previousCurrent, const std::string& name);
    [[nodiscard]] bool pushMaskAdded(int layerIndex, const std::string& name);
    [[nodiscard]] bool pushMaskEnabled(const CMangaLayer& layer, int layerIndex,
                                       const std::string& name);
    [[nodiscard]] bool pushLayerOffset(const CMangaLayer& layer, int layerIndex, int dx, int dy,
                                       const std::string& name);
    [[nodiscard]] bool pushMaterialOrder(const CMangaLayer& layer, int layerIndex, int before,
                                         int after, const std::string& name);
    [[nodiscard]] bool pushVectorAdded(int layerIndex, int objectIndex, const std::string& name);
    [[nodiscard]] bool pushThreeInts(int a, int b, int c, const std::string& name);

    // Snapshots.
    [[nodiscard]] bool pushDocument(const CMangaDoc& document, const std::string& name,
                                    TProgressFunc progress);
    // pushDocument for a command that removes the listed layers: the record
    // takes them out of the document (the command does not remove them
    // again) instead of copying them. The undo moves them back, the redo
    // takes them back into the record. False, the document unchanged, when
    // the rest could not be recorded.
    [[nodiscard]] bool pushDocumentTaking(CMangaDoc& document, const std::vector<int>& taken,
                                          const std::string& name);
    [[nodiscard]] bool pushLayer(const CMangaLayer& layer, int layerIndex, const std::string& name);
    [[nodiscard]] bool pushTwoLayers(const CMangaLayer& a, const CMangaLayer& b, int indexA,
                                     int indexB, const std::string& name);
    [[nodiscard]] bool pushLayerAndSelection(const CMangaLayer& layer, int layerIndex,
                                             const CMangaSelect& selection,
                                             const std::string& name);
    [[nodiscard]] bool pushLayersAt(const CMangaDoc& document, int first, int last,
                                    const std::string& name);
    [[nodiscard]] bool pushLayers(const CMangaDoc& document, const std::vector<int>& indices,
                                  bool withSelection, const std::string& name);
    [[nodiscard]] bool pushLayersRegion(const CMangaDoc& document, const std::vector<int>& indices,
                                        const TRect& rect, bool effectCopies,
                                        const std::string& name);
    // The liquify displacement grid over rect (canvas pixels).
    [[nodiscard]] bool pushLiquify(const CMangaDoc& document, const std::vector<int>& indices,
                                   const CImageTile64& displacement, const TRect& rect,
                                   const std::string& name);
    [[nodiscard]] bool pushLiquifyDone(const CMangaDoc& document, const std::vector<int>& indices,
                                       const CImageTile64& displacement, const TRect& rect,
                                       const std::string& name);
    [[nodiscard]] bool pushLayerDeleted(const CMangaLayer& layer, int layerIndex,
                                        const std::string& name);
    [[nodiscard]] bool pushMaskRemoved(const CMangaLayer& layer, int layerIndex,
                                       const std::string& name);
    [[nodiscard]] bool pushMergeDown(const CMangaLayer& upper, int upperIndex,
                                     const CMangaLayer& lower, int lowerIndex, bool flag,
                                     const std::string& name);
    [[nodiscard]] bool pushLayerProperty(int layerIndex, const TLayerProperty& property,
                                         int effectType, int effectWidth, int effectAlpha,
                                         const std::string& name);

    // Objects, materials, pen strokes.
    [[nodiscard]] bool pushVectorObject(const CVectorObject& object, int layerIndex,
                                        int objectIndex, const std::string& name);
    [[nodiscard]] bool pushVectorObject2(const CVectorObject& object, int layerIndex,
                                         int objectIndex, const std::string& name);
    [[nodiscard]] bool pushObjectProperty(const TVectorObjectProps& props, int layerIndex,
                                          int objectIndex, const std::string& name);
    [[nodiscard]] bool pushVectorShift(const CMangaLayer& layer, int layerIndex, double dx,
                                       double dy, const std::string& name);
    [[nodiscard]] bool pushVectorTransform(const CMangaLayer& layer, int layerIndex, double angle,
                                           double centerX, double centerY,
                                           const std::string& name);
    // image: what the new material was made from (empty for a frame).
    [[nodiscard]] bool pushMaterialAdded(const CMangaLayer& layer, int layerIndex,
                                         const CImageTile32& image, const std::string& name);
    [[nodiscard]] bool pushMaterialDeleted(const CMangaLayer& layer, int layerIndex,
                                           const std::string& name);
    [[nodiscard]] bool pushMaterial(const CMangaLayer& layer, int layerIndex,
                                    const std::string& name);
    // The listed strokes moved by (dx, dy). positions, when given, holds
    // every sample of the listed strokes (in list order) where it was before
    // the move, then all of them after it: undo and redo then put them there
    // exactly, where subtracting the move again could round each one by a
    // bit. Without it (or when it does not fit the strokes) the move is
    // applied by the offset.
    [[nodiscard]] bool pushPenStrokeMove(int layerIndex, double dx, double dy,
                                         const std::vector<int>& strokes, const std::string& name,
                                         const std::vector<TPointD>& positions = {});

    // Lists of layers.
    // The command moved the layer from index `from` to index `to`
    // (TPtrArray::move(to, from)); records the parent ids before the move.
    [[nodiscard]] bool pushLayerMove(const CMangaDoc& document, int to, int from,
                                     const std::string& name);
    [[nodiscard]] bool pushLayerStack(const CMangaDoc& document, const std::string& name);
    [[nodiscard]] bool pushLayersProperty(const CMangaDoc& document,
                                          const std::vector<int>& indices,
                                          const std::string& name);
    [[nodiscard]] bool pushVisibility(const CMangaDoc& document, const std::string& name);
    [[nodiscard]] bool pushLayerOrder(const CMangaDoc& document, const std::string& name);
    [[nodiscard]] bool pushLayersMove(const std::vector<int>& indices, int dx, int dy,
                                      const std::string& name);

private:
    static int wrap(int slot) { return ((slot % kSlots) + kSlots) % kSlots; }
    void trimToMemoryLimit();
    // The redo capture of one entry into its twin (history_redo_capture.cpp).
    [[nodiscard]] bool captureRedo(const TUndoEntry& entry, TUndoEntry& twin, CMangaDoc& document);
    // beginPush, fill, then endPush when fill succeeded, else abortPush.
    template <class F>
    bool record(int type, const std::string& name, F&& fill);
    // One grid's rectangle or dirty cells as a record of the given type, in
    // the stream of the grid's depth; nothing to record is success.
    template <class TImage>
    bool pushGridRect(int type, const CImageTile<TImage, 128>& grid, const TRect& rect, int index,
                      const std::string& name);
    template <class TImage>
    bool pushGridRegions(int type, const CImageTile<TImage, 128>& grid, const CDirtyGrid& dirty,
                         int index, const std::string& name);

    CMangaDoc* m_document = nullptr; // not owned
    int m_compressionMode = CTileStream::kBlockSnappy;
    int64_t m_memoryLimit = kDefaultMemoryLimit;
    uint32_t m_serial = 1;
    std::vector<TUndoEntry> m_entries;
    std::vector<TUndoEntry> m_redoEntries;
    int m_count = 0;
    int m_head = 0;
    int m_redoOffset = 0;
    int m_position = 0;
    int m_savedPosition = 0;
    TUndoEntry m_staging;
    bool m_pushOpen = false;
    bool m_twinLost = false;
};

} // namespace vemo
