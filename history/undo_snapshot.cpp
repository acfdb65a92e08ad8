/*
 * Turns live layers, selections and document settings into compressed tile streams and plain
 * record copies, and writes them back on undo or redo. A layer capture first copies the record,
 * then compresses the grid that holds its picture; a restore goes the other way, setting kind and
 * sizes before tiles are read. Document captures start from a cleared snapshot, build a list of
 * layer snapshots whose positions stand for stack or list positions, and clear everything again if
 * a step fails. Restores carry on after a failed read and report the failure at the end. Layers
 * may also be moved into the snapshot instead of copied, so ownership passes back and forth
 * between it and the layer stack.
 */
#include "history/undo_snapshot.h"

#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "core/parallel_items.h"
#include "history/history_refresh.h"
#include "render/view_cache.h"

#include <algorithm>
#include <new>

namespace vemo {

namespace {

// One overloaded name over the depth-specific stream calls, so the templates below can be written
// once and let the grid type choose the call.
bool store(CTileStream& s, const CImageTile1& g, const TRect* r) { return s.storeTiles1(g, r); }
bool store(CTileStream& s, const CImageTile8& g, const TRect* r) { return s.storeTiles8(g, r); }
bool store(CTileStream& s, const CImageTile16& g, const TRect* r) { return s.storeTiles16(g, r); }
bool store(CTileStream& s, const CImageTile32& g, const TRect* r) { return s.storeTiles32(g, r); }
bool store(CTileStream& s, const CImageTile64& g, const TRect* r) { return s.storeTiles64(g, r); }

bool load(CTileStream& s, CImageTile1& g) { return s.loadTiles1(g); }
bool load(CTileStream& s, CImageTile8& g) { return s.loadTiles8(g); }
bool load(CTileStream& s, CImageTile16& g) { return s.loadTiles16(g); }
bool load(CTileStream& s, CImageTile32& g) { return s.loadTiles32(g); }
bool load(CTileStream& s, CImageTile64& g) { return s.loadTiles64(g); }

// Null stands for both a stream that could not be made and one that could not be filled; in the
// second case the half-written stream is destroyed on return, so callers see a complete stream or
// none.
template <class T>
std::unique_ptr<CTileStream> storeTiles(const CImageTile<T, 128>& grid, const TRect* rect, int mode)
{
    std::unique_ptr<CTileStream> s = newTileStream(mode);
    if (!s || !store(*s, grid, rect))
        return nullptr;
    return s;
}

template <class T>
bool undoSnapshotRestoreTiles(CTileStream* stream, CImageTile<T, 128>& grid)
{
    // Having nothing to read is success, because a snapshot fills only the streams its kind needs
    // and leaves the others null.
    if (!hasTileData(stream))
        return true;
    return load(*stream, grid);
}

// The content cells of the grid into out; false when they could not be
// stored.
template <class T>
bool storeContent(std::unique_ptr<CTileStream>& out, const CImageTile<T, 128>& grid, int mode)
{
    // A blank grid has a null content rectangle, which stores 0 cells but still yields a stream. A
    // null out therefore means failure, not emptiness.
    const TRect content = gridContentRect(grid);
    out = storeTiles(grid, &content, mode);
    return out != nullptr;
}

// The cells of rect into out, only when the grid holds anything (the saved
// tiles of a layer outside an operation do not).
template <class T>
bool storeIfContent(std::unique_ptr<CTileStream>& out, const CImageTile<T, 128>& grid,
                    const TRect& rect, int mode)
{
    // out stays null here, and the restore later takes that null stream as nothing to read.
    if (!grid.hasContent())
        return true;
    out = storeTiles(grid, &rect, mode);
    return out != nullptr;
}

// A layer's grid and its saved copy read back (each also when the other
// fails); false when either read failed.
template <class T>
bool undoSnapshotRestoreRegion(const std::unique_ptr<CTileStream>& stream,
                   const std::unique_ptr<CTileStream>& effect, CImageTile<T, 128>& grid,
                   CImageTile<T, 128>& saved)
{
    // The first result is kept in a variable and the second read stands left of the &&, so a
    // failed first read does not short-circuit the second.
    const bool ok = undoSnapshotRestoreTiles(stream.get(), grid);
    return undoSnapshotRestoreTiles(effect.get(), saved) && ok;
}

// A snapshot's stream, or effect stream, of a grid's depth (const follows
// the snapshot).
template <class TSnapshot, class TGrid>
auto& streamLike(TSnapshot& s, const TGrid&)
{
    // The grid argument serves only for its type, which selects the member at compile time. The
    // result is a reference to the unique_ptr itself, so a capture can assign to it and a restore
    // can read from it.
    return pickByDepth<TPlainImageOf<TGrid>>(s.stream1, s.stream8, s.stream16, s.stream32,
                                             s.stream64);
}
template <class TSnapshot, class TGrid>
auto& effectLike(TSnapshot& s, const TGrid&)
{
    return pickByDepth<TPlainImageOf<TGrid>>(s.effect1, s.effect8, s.effect16, s.effect32,
                                             s.effect64);
}

using TLayerSnapshots = std::vector<std::unique_ptr<CUndoLayer>>;

// One layer's pixels compressed into its snapshot, on a task of its own.
struct TPixelCapture {
    // Borrowed pointers: the snapshot belongs to the list being filled and the layer to the
    // document, and both must outlive the parallel run. A task writes ok only in its own job, so
    // the tasks share no result.
    CUndoLayer* snapshot = nullptr;
    const CMangaLayer* layer = nullptr;
    bool ok = false;
};

void capturePixelsTask(TPixelCapture& job, int /*slot*/)
{
    job.ok = job.snapshot->capturePixels(*job.layer);
}

// One more snapshot at the end of the list, taken by capture(snapshot,
// layer); a layer outside the stack (null) keeps an empty snapshot, which
// restores nothing. False when the snapshot could not be had.
template <class Capture>
bool appendSnapshot(TLayerSnapshots& layers, const CMangaLayer* layer, Capture capture)
{
    // A failed capture returns before the push, so the list does not gain a half-filled entry; the
    // new snapshot is freed by its unique_ptr.
    std::unique_ptr<CUndoLayer> s(new (std::nothrow) CUndoLayer());
    if (!s || (layer && !capture(*s, *layer)))
        return false;
    layers.push_back(std::move(s));
    return true;
}

// The first count snapshots restored by restore into the layers at
// indexOf(i), empty ones skipped; false when any restore failed.
template <class IndexOf>
bool restoreEach(const TLayerSnapshots& layers, size_t count, CMangaDoc& document,
                 IndexOf indexOf, bool (CUndoLayer::*restore)(CMangaLayer*, CMangaDoc*) const)
{
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        // Skipping keeps i counting, so later snapshots still go to their own places: with
        // snapshot 1 empty, snapshot 2 is still restored at indexOf(2).
        if (layers[i]->isEmpty())
            continue;
        // The restore stands left of the && so that it runs even after an earlier one failed; one
        // bad layer does not keep the rest from coming back.
        ok = ((*layers[i]).*restore)(document.layerAt(indexOf(i)), &document) && ok;
    }
    return ok;
}

// Whole-layer snapshots of the layers (null ones, outside the stack, keep
// an empty snapshot) at the end of the list. The records are copied here,
// the pixels, the bulk of the work, are compressed one layer per task. False
// when any part could not be had; progress once per layer.
bool appendWholeSnapshots(TLayerSnapshots& layers, const std::vector<const CMangaLayer*>& sources,
                          TProgressFunc progress)
{
    // The jobs keep raw pointers to the snapshots. These stay valid while the list grows, since
    // the vector moves the unique_ptrs and not the objects they own.
    std::vector<TPixelCapture> jobs;
    jobs.reserve(sources.size());
    layers.reserve(layers.size() + sources.size());
    const int n = int(sources.size());
    for (int i = 0; i < n; ++i) {
        const CMangaLayer* layer = sources[size_t(i)];
        const auto record = [](CUndoLayer& s, const CMangaLayer& l) { return s.captureRecord(l); };
        // On failure the entries appended so far stay in the list; the callers clear them by
        // releasing the whole document snapshot.
        if (!appendSnapshot(layers, layer, record))
            return false;
        if (layer)
            jobs.push_back({layers.back().get(), layer, false});
        (void)reportProgressCount(progress, i, n);
    }
    // The results are read straight after this call, so it has to return only when the jobs are
    // done. With no jobs all_of gives true, so a list of null layers succeeds.
    parallelForEach<TPixelCapture, capturePixelsTask>(jobs);
    return std::all_of(jobs.begin(), jobs.end(), [](const TPixelCapture& j) { return j.ok; });
}

int64_t undoSnapshotStreamBytes(const std::unique_ptr<CTileStream>& s)
{
    // The capacity is counted rather than the length, because the whole allocated buffer is what
    // the history keeps in memory.
    return s ? s->stream().capacity() : 0;
}

// A layer object holding layer's properties and attached data but no pixels.
std::unique_ptr<CMangaLayer> copyLayerRecord(const CMangaLayer& layer)
{
    std::unique_ptr<CMangaLayer> copy(new (std::nothrow) CMangaLayer());
    if (!copy)
        return nullptr;
    copy->copyProperties(layer, layer.owner());
    // The object copy reports no failure of its own; a short list is one.
    if (layer.isVector()
        && copy->vectorObjects().objects().count() != layer.vectorObjects().objects().count())
        return nullptr;
    return copy;
}

// visit(i, grid) for each of the layer's grids in TGridSizes order.
template <class Layer, class Visit>
void eachGrid(Layer& layer, Visit visit)
{
    // The numbers index TGridSizes, and both gridSizesOf and applyGridSizes go through this
    // function, so the order used to save sizes is the order used to apply them.
    visit(0, layer.grid1);
    visit(1, layer.grid8);
    visit(2, layer.grid16);
    visit(3, layer.grid32);
    visit(4, layer.grid64);
}

TGridSizes gridSizesOf(const CMangaLayer& layer)
{
    TGridSizes sizes;
    eachGrid(layer, [&sizes](int i, const auto& grid) { sizes[size_t(i)] = {grid.width, grid.height}; });
    return sizes;
}

// Every grid of layer emptied at its size in sizes, with its levels; false
// when a grid could not take its size.
bool applyGridSizes(CMangaLayer& layer, const TGridSizes& sizes)
{
    // Both calls below stand left of && ok, so a grid that cannot take its size does not stop the
    // remaining grids. The levels are resized after their grid because they are derived from its
    // size.
    bool ok = true;
    eachGrid(layer, [&](int i, auto& grid) {
        const TGridSize& size = sizes[size_t(i)];
        if (grid.width == size.width && grid.height == size.height)
            return;
        ok = grid.resize(size.width, size.height) && ok;
        ok = layer.levelsLike(grid).resizeLevels() && ok;
    });
    return ok;
}

} // namespace

bool hasTileData(const CTileStream* stream)
{
    // The bound is inclusive: a stream of 3 bytes counts as empty, one of 4 bytes is handed to the
    // reader.
    return stream && stream->stream().length() >= 4;
}

bool restoreTiles1(CTileStream* stream, CImageTile1& grid) { return undoSnapshotRestoreTiles(stream, grid); }
bool restoreTiles8(CTileStream* stream, CImageTile8& grid) { return undoSnapshotRestoreTiles(stream, grid); }
bool restoreTiles16(CTileStream* stream, CImageTile16& grid) { return undoSnapshotRestoreTiles(stream, grid); }
bool restoreTiles32(CTileStream* stream, CImageTile32& grid) { return undoSnapshotRestoreTiles(stream, grid); }
bool restoreTiles64(CTileStream* stream, CImageTile64& grid) { return undoSnapshotRestoreTiles(stream, grid); }

std::unique_ptr<CTileStream> newTileStream(int compressionMode)
{
    return std::unique_ptr<CTileStream>(new (std::nothrow) CTileStream(compressionMode));
}

// The storing template is local to this source file; these overloads make it available to other
// code for the five depths.
std::unique_ptr<CTileStream> storeGridTiles(const CImageTile1& grid, const TRect* rect, int mode)
{
    return storeTiles(grid, rect, mode);
}
std::unique_ptr<CTileStream> storeGridTiles(const CImageTile8& grid, const TRect* rect, int mode)
{
    return storeTiles(grid, rect, mode);
}
std::unique_ptr<CTileStream> storeGridTiles(const CImageTile16& grid, const TRect* rect, int mode)
{
    return storeTiles(grid, rect, mode);
}
std::unique_ptr<CTileStream> storeGridTiles(const CImageTile32& grid, const TRect* rect, int mode)
{
    return storeTiles(grid, rect, mode);
}
std::unique_ptr<CTileStream> storeGridTiles(const CImageTile64& grid, const TRect* rect, int mode)
{
    return storeTiles(grid, rect, mode);
}

// ---- Layer snapshots

CUndoLayer::~CUndoLayer()
{
    release();
}

void CUndoLayer::release()
{
    // Captures rely on this to start from a blank state, so a mask, material list or region flag
    // of an earlier capture cannot leak into the next. compressionMode is left alone, so a mode
    // set by the caller survives.
    layer.reset();
    width = height = 0;
    gridSizes = TGridSizes{};
    region = TRect();
    isRegion = false;
    stream64.reset();
    stream32.reset();
    stream16.reset();
    stream8.reset();
    stream1.reset();
    effect64.reset();
    effect32.reset();
    effect16.reset();
    effect8.reset();
    effect1.reset();
    maskStream.reset();
    maskWidth = maskHeight = 0;
    editTarget = 0;
    maskOffsetX = maskOffsetY = 0;
    maskEnabled = 0;
    materials.reset();
    dirtyGrid.reset();
}

bool CUndoLayer::capture(const CMangaLayer& source)
{
    // Pixels are tried only when the record succeeded. captureRecord cleans up after itself but
    // capturePixels does not, which is why the release is needed here.
    const bool ok = captureRecord(source) && capturePixels(source);
    if (!ok)
        release();
    return ok;
}

bool CUndoLayer::captureRecord(const CMangaLayer& source)
{
    release();
    layer = copyLayerRecord(source);
    bool ok = layer != nullptr;
    width = source.width();
    height = source.height();
    // Taken per grid because a stream can be read back only into a grid of the size it was stored
    // from; restoreTo applies these sizes before it loads.
    gridSizes = gridSizesOf(source);
    editTarget = source.editTarget();
    // Only the mask's numbers are taken here, its pixels follow in capturePixels. Without a mask
    // maskStream stays null, and restoreTo takes that as the order to remove the target's mask.
    if (const CLayerMask* mask = source.mask()) {
        maskWidth = mask->width();
        maskHeight = mask->height();
        maskOffsetX = mask->offsetX();
        maskOffsetY = mask->offsetY();
        maskEnabled = mask->enabled;
    }
    if (ok && source.materials().hasMaterials()) {
        materials.reset(new (std::nothrow) CMaterialList());
        if (materials) {
            materials->copyFrom(source.materials());
            // copyFrom is not asked for a result, so a copy that ran short is recognised by its
            // count.
            ok = materials->count() == source.materials().count();
        } else {
            ok = false;
        }
    }
    if (ok) {
        dirtyGrid.reset(new (std::nothrow) CDirtyGrid(source.dirtyCells));
        ok = dirtyGrid != nullptr;
    }
    if (!ok)
        release();
    return ok;
}

bool CUndoLayer::capturePixels(const CMangaLayer& source)
{
    // Snapshots of different layers may run this at the same time, so it must write only to this
    // object and only read the source.
    const int mode = compressionMode;
    bool ok = true;
    // Every kind whose picture lives in a grid keeps it: 16-bit layers too,
    // and vector layers, whose pixels are a rendering of their objects that
    // is cheaper to keep than to redo.
    visitGrid(source.kindGrid(), [&](const auto& grid) {
        ok = storeContent(streamLike(*this, grid), grid, mode);
    });
    // The mask is skipped once the layer's pixels have failed. A mask without content still gets a
    // stream, which keeps a blank mask distinct from no mask.
    if (const CLayerMask* mask = source.mask())
        ok = ok && storeContent(maskStream, mask->image, mode);
    return ok;
}

bool CUndoLayer::captureRect(const CMangaLayer& source, const TRect& rect, bool effectCopies)
{
    release();
    // Set after the release, which would otherwise put it back to false.
    isRegion = true;
    layer = copyLayerRecord(source);
    bool ok = layer != nullptr;
    width = source.width();
    height = source.height();
    // Shifts the canvas rectangle into the layer's own coordinates. With the layer at offset (30,
    // 20), a rectangle whose corner is at (100, 50) starts at (70, 30) in the layer.
    region = TRect(rect, -source.offsetX(), -source.offsetY());
    const int mode = compressionMode;
    const TLayerSavedTiles& saved = source.savedTiles;

    // The cells of the region, and with effectCopies those of the saved
    // copy when it holds anything.
    const auto store = [&](auto& stream, auto& effect, const auto& grid, const auto& copy) {
        // The region is stored even where it is blank, so that undo can empty cells the edit
        // painted; the content rectangle used for whole layers would lose that information.
        stream = storeTiles(grid, &region, mode);
        return stream != nullptr && (!effectCopies || storeIfContent(effect, copy, region, mode));
    };
    visitGrid(source.rasterGrid(), [&](const auto& grid) {
        // Layer tiles and saved tiles go through one call of the same depth, so restoreRectTo can
        // find both again from the grid type alone.
        ok = ok
             && store(streamLike(*this, grid), effectLike(*this, grid), grid,
                      sameDepthGrid(saved, grid));
    });

    if (const CLayerMask* mask = source.mask()) {
        // The mask has its own offset, so region cannot be reused. For a rectangle starting at x =
        // 100, a layer at x offset 30 gives 70 while a mask at x offset 10 gives 90.
        const TRect onMask(rect, -mask->offsetX(), -mask->offsetY());
        ok = ok && (maskStream = storeTiles(mask->image, &onMask, mode)) != nullptr;
        maskWidth = mask->width();
        maskHeight = mask->height();
    }
    if (ok) {
        dirtyGrid.reset(new (std::nothrow) CDirtyGrid(source.dirtyCells));
        ok = dirtyGrid != nullptr;
    }
    if (!ok)
        release();
    return ok;
}

bool CUndoLayer::restoreTo(CMangaLayer* target, CMangaDoc* document) const
{
    if (!layer || !target)
        return false;
    // The kind first, so that the pixels go into the grid of the captured kind.
    target->copyProperties(*layer, document);
    // Comes before the grid sizes, since those may differ from the canvas size and must have the
    // last word. A layer of 1000 x 800 may hold its picture in a grid of 600 x 400, and the stream
    // needs the latter.
    target->setCanvasSize(width, height);

    bool ok = applyGridSizes(*target, gridSizes);
    // The depth comes from the captured type, the same one that chose the stream, so tiles are
    // read into a grid of matching depth.
    visitGrid(gridRefOf(*target, layerGridDepth(layer->type())), [&](auto& grid) {
        ok = undoSnapshotRestoreTiles(streamLike(*this, grid).get(), grid) && ok;
    });
    // Runs after the tiles are read, so that the rebuild works on the restored pixels and not on
    // the previous ones.
    if (layer->is8bpp() && target->halftoneType() != kHalftoneNone)
        target->rebuildHalftone();

    // A snapshot without materials means the layer had none, so materials added since the capture
    // have to be cleared rather than left in place.
    if (materials)
        target->materials().copyFrom(*materials);
    else if (target->materials().hasMaterials())
        target->materials().clear();

    if (maskStream) {
        CLayerMask* mask = target->createMask(editTarget);
        if (mask) {
            // The mask has its own size; reading its cells into a mask of
            // the layer's size would lose those beyond it.
            if (mask->width() != maskWidth || mask->height() != maskHeight)
                mask->resize(maskWidth, maskHeight);
            else
                mask->clear();
            // The stream holds content cells only. A tile painted into another cell since the
            // capture is not overwritten by the read, which is why a mask that already fits is
            // cleared first.
            ok = restoreTiles16(maskStream.get(), mask->image) && ok;
            mask->setOffset(maskOffsetX, maskOffsetY);
            mask->enabled = uint8_t(maskEnabled ? 1 : 0);
            // As captured, also when the mask is disabled (setEditTarget
            // would then force the layer).
            TLayerProperty property = target->property();
            property.editTarget = editTarget;
            target->setProperty(property);
        } else {
            ok = false;
        }
    } else {
        (void)target->removeMask();
    }

    // The caches depend on the tiles, so this waits until layer and mask pixels are in. The
    // captured dirty cells are assigned last, so they replace whatever the preceding steps left
    // there.
    updateLayerCaches(*target);
    markLayerRestored(document, target);
    if (dirtyGrid)
        target->dirtyCells = *dirtyGrid;
    return ok;
}

bool CUndoLayer::restoreRectTo(CMangaLayer* target, CMangaDoc* document) const
{
    // A target that no longer exists, such as a null from a layer lookup, is reported as failure
    // without touching the document.
    if (!layer || !target)
        return false;
    // Only the property block: the pixel grids keep their size, and the
    // cells outside the captured rectangle their pixels.
    target->setProperty(layer->property());
    TLayerSavedTiles& saved = target->savedTiles;
    bool ok = true;
    // The grid of the captured kind: only raster kinds take region snapshots.
    const int kind = layer->type();
    // The test treats the raster types as one unbroken range, so a non-raster type with a value
    // between these two constants would be taken for raster.
    const bool raster = kind >= kLayerType1Bit && kind <= kLayerType64Bit;
    visitGrid(raster ? gridRefOf(*target, layerGridDepth(kind)) : TTileGridRef(),
              [&](auto& grid) {
                  // When effect copies were not asked for, or the saved tiles were empty, the
                  // effect stream is null and the target's saved tiles stay as they are.
                  ok = undoSnapshotRestoreRegion(streamLike(*this, grid), effectLike(*this, grid), grid,
                                     sameDepthGrid(saved, grid));
              });
    // region is already in layer coordinates, as the tiles are, so only the caches over the
    // captured area are recomputed.
    updateLayerCachesRect(*target, region);
    // The mask is used at its present size and offset; unlike restoreTo, this path neither creates
    // nor resizes one.
    if (maskStream) {
        if (CLayerMask* mask = target->mask()) {
            ok = restoreTiles16(maskStream.get(), mask->image) && ok;
            mask->updateMipmap();
        }
    }
    // The cells differ from what the file holds now, as after the edit: the
    // fast save must write the layer again, not copy its old chunks.
    markLayerRestored(document, target);
    if (dirtyGrid)
        target->dirtyCells = *dirtyGrid;
    return ok;
}

int64_t CUndoLayer::memoryUsage() const
{
    // Null streams count as 0, so all eleven can be added without asking which kind of snapshot
    // this is.
    int64_t bytes = undoSnapshotStreamBytes(stream64) + undoSnapshotStreamBytes(stream32) + undoSnapshotStreamBytes(stream16)
                    + undoSnapshotStreamBytes(stream8) + undoSnapshotStreamBytes(stream1) + undoSnapshotStreamBytes(effect64)
                    + undoSnapshotStreamBytes(effect32) + undoSnapshotStreamBytes(effect16) + undoSnapshotStreamBytes(effect8)
                    + undoSnapshotStreamBytes(effect1) + undoSnapshotStreamBytes(maskStream);
    if (layer)
        bytes += layer->vectorObjects().memoryUsage();
    if (materials)
        bytes += materials->memoryUsage();
    return bytes;
}

// ---- Selections

bool captureSelectionMask(const CMangaSelect& selection, int compressionMode,
                          TSelectionSnapshot& out)
{
    out.width = selection.mask.width;
    out.height = selection.mask.height;
    out.mode = selection.mode;
    // An empty selection gives a stream of 0 cells, which restores to an empty mask instead of
    // failing.
    const TRect content = gridContentRect(selection.mask);
    out.stream = storeTiles(selection.mask, &content, compressionMode);
    return out.stream != nullptr;
}

bool restoreSelectionMask(const TSelectionSnapshot& snapshot, CMangaSelect& selection)
{
    if (!snapshot.stream)
        return false;
    // Read into a grid of its own first, so a failed read leaves the
    // selection as it was.
    CImageTile8 grid;
    if (!grid.resize(snapshot.width, snapshot.height))
        return false;
    if (!restoreTiles8(snapshot.stream.get(), grid))
        return false;
    // Done before the new mask moves in, because resizing afterwards would act on the freshly
    // loaded pixels. The selection is still unchanged if the snapshot is refused up to this point.
    if (selection.mask.width != snapshot.width || selection.mask.height != snapshot.height) {
        if (!selection.resize(snapshot.width, snapshot.height))
            return false;
    }
    // The move replaces the whole grid including its default fill, so the live value is carried
    // over first; otherwise the mask would take the fill of a newly made grid.
    grid.defaultFill = selection.mask.defaultFill;
    selection.mask = std::move(grid);
    // Preview, levels and outline are derived from the mask, so they are redone only after the
    // move. The outline gets the address of the member, which the move assignment does not change.
    selection.updatePreviewSize();
    selection.rebuildAll();
    selection.outline.clearPaths();
    selection.outline.reset(&selection.mask);
    selection.mode = snapshot.mode;
    return true;
}

// ---- Document settings

void TDocumentSettings::captureFrom(const CMangaDoc& document)
{
    // This list and the one in applyTo must stay in step: a setting captured but not applied would
    // be silently lost on undo.
    width = document.width();
    height = document.height();
    dpi = document.dpi();
    layerChannelBits = document.layerChannelBits();
    deep = document.deepFlag();
    checkerBackground = document.isCheckerBackground();
    backgroundColor = document.backgroundColor();
    comicGuide = document.comicGuide();
    snaps = document.snaps();
    guides = document.guides();
}

void TDocumentSettings::applyTo(CMangaDoc& document) const
{
    document.setSize(width, height);
    document.setDpi(dpi);
    document.setLayerChannelBits(layerChannelBits);
    document.setDeep(deep);
    document.setCheckerBackground(checkerBackground);
    document.setBackgroundColor(backgroundColor);
    // These accessors return references, so the assignments replace the complete guide and snap
    // lists, dropping entries added since the capture.
    document.comicGuide() = comicGuide;
    document.snaps() = snaps;
    document.guides() = guides;
}

// ---- Document snapshots

CUndoDocument::~CUndoDocument()
{
    release();
}

void CUndoDocument::release()
{
    settings.reset();
    layers.clear();
    // Destroys the live layers the snapshot still owns. Entries already lent to the document are
    // null, so those layers are unaffected.
    held.clear();
    heldAt.clear();
    layerCount = 0;
    currentLayer = -1;
    selections.clear();
    // -1 marks a snapshot that did not record the selection list; canRestoreAll uses it to turn
    // down range and list snapshots.
    selectionCount = -1;
    currentSelection = -1;
    hasSnap = false;
    snap = CSnapState();
}

bool CUndoDocument::beginCapture(const CMangaDoc& document)
{
    // Starting a new capture discards the old contents even if the new one then fails.
    release();
    settings.reset(new (std::nothrow) TDocumentSettings());
    if (!settings)
        return false;
    settings->captureFrom(document);
    return true;
}

bool CUndoDocument::captureSelectionAt(const CMangaDoc& document, int index)
{
    const CMangaSelect* selection = document.selectionAt(index);
    // Having no selection at the index is not an error; the list merely gets no entry. That covers
    // capturing the current selection of a document without one.
    if (!selection)
        return true;
    TSelectionSnapshot s;
    s.index = index;
    if (!captureSelectionMask(*selection, compressionMode, s))
        return false;
    selections.push_back(std::move(s));
    return true;
}

bool CUndoDocument::captureAll(const CMangaDoc& document, TProgressFunc progress)
{
    return captureAllExcept(document, {}, progress);
}

bool CUndoDocument::captureAllTaking(CMangaDoc& document, const std::vector<int>& taken)
{
    const int n = document.layerCount();
    // Flags absorb duplicates and any order. With 5 layers and taken = {3, 1, 3, 9} the marks
    // become 0, 1, 0, 1, 0, and the 9 is ignored as out of range.
    std::vector<uint8_t> marks(size_t(n), 0);
    for (int i : taken)
        if (i >= 0 && i < n)
            marks[size_t(i)] = 1;
    if (!captureAllExcept(document, marks, nullptr))
        return false;
    // The slots are allocated before the first layer is taken out. If memory runs out here, the
    // stack is still complete and the snapshot can simply be released.
    try {
        held.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        release();
        return false;
    }
    heldAt = std::move(marks);
    // Top first, so that the indices below stay valid.
    for (int i = n - 1; i >= 0; --i)
        if (heldAt[size_t(i)])
            held[size_t(i)].reset(document.layers().takeAt(i));
    return true;
}

bool CUndoDocument::captureAllExcept(const CMangaDoc& document, const std::vector<uint8_t>& skip,
                                     TProgressFunc progress)
{
    if (!beginCapture(document))
        return false;
    const int n = document.layerCount();
    std::vector<const CMangaLayer*> sources;
    // Skipped layers are passed as null and so get an empty snapshot, which keeps layers[i] in
    // line with stack position i. An empty skip list means that no layer is skipped.
    for (int i = 0; i < n; ++i)
        sources.push_back(size_t(i) < skip.size() && skip[size_t(i)] ? nullptr
                                                                      : document.layerAt(i));
    if (!appendWholeSnapshots(layers, sources, progress)) {
        release();
        return false;
    }
    layerCount = n;
    currentLayer = document.currentIndexOrNone();
    // The list's length is kept apart from the captured masks, because restoreAll uses it to
    // decide how many selections to add and which ones are extra.
    selectionCount = document.selectionCount();
    currentSelection = document.currentSelectionIndex();
    for (int i = 0; i < selectionCount; ++i)
        if (!captureSelectionAt(document, i)) {
            release();
            return false;
        }
    if (const CSnapState* state = document.snapState()) {
        snap = *state;
        hasSnap = true;
    }
    return true;
}

bool CUndoDocument::captureRange(const CMangaDoc& document, int first, int last)
{
    if (!beginCapture(document))
        return false;
    // Both ends are included: 2 .. 4 gives 3 layers. With first = 5 and last = 3 the count is -1,
    // the loop does not run, and layerCount is set to 0.
    const int n = last - first + 1;
    std::vector<const CMangaLayer*> sources;
    for (int i = 0; i < n; ++i)
        sources.push_back(document.layerAt(first + i));
    if (!appendWholeSnapshots(layers, sources, nullptr)) {
        release();
        return false;
    }
    layerCount = n > 0 ? n : 0;
    return true;
}

bool CUndoDocument::captureLayers(const CMangaDoc& document, const std::vector<int>& indices,
                                  bool withSelection)
{
    if (!beginCapture(document))
        return false;
    std::vector<const CMangaLayer*> sources;
    for (int index : indices)
        sources.push_back(document.layerAt(index));
    if (!appendWholeSnapshots(layers, sources, nullptr)) {
        release();
        return false;
    }
    // Counts empty snapshots too, so position i still corresponds to indices[i] when a listed
    // layer was not found.
    layerCount = int(layers.size());
    if (withSelection && !captureSelection(document)) {
        release();
        return false;
    }
    return true;
}

bool CUndoDocument::captureLayersRect(const CMangaDoc& document, const std::vector<int>& indices,
                                      const TRect& rect, bool effectCopies)
{
    if (!beginCapture(document))
        return false;
    // rect is captured by reference, which is fine because the lambda is used only within this
    // call.
    const auto captureRect = [&rect, effectCopies](CUndoLayer& s, const CMangaLayer& layer) {
        return s.captureRect(layer, rect, effectCopies);
    };
    for (int index : indices)
        if (!appendSnapshot(layers, document.layerAt(index), captureRect)) {
            release();
            return false;
        }
    layerCount = int(layers.size());
    return true;
}

bool CUndoDocument::captureSelection(const CMangaDoc& document)
{
    // Leaves settings and layers alone, so this works both as a step of captureLayers and as a
    // capture of its own.
    selections.clear();
    return captureSelectionAt(document, document.currentSelectionIndex());
}

bool CUndoDocument::isHeld(int i) const
{
    // A negative i becomes a huge unsigned value and fails the size test, and so does any index
    // when no layers were taken.
    return size_t(i) < heldAt.size() && heldAt[size_t(i)];
}

bool CUndoDocument::canRestoreAll() const
{
    // Checked before restoreAll touches the document, since that call deletes the current stack
    // and could not go back.
    if (!settings || int(layers.size()) != layerCount || selectionCount < 0)
        return false;
    for (int i = 0; i < layerCount; ++i)
        if (isHeld(i) && !held[size_t(i)])
            return false;
    return true;
}

bool CUndoDocument::reclaimHeld(CMangaDoc& document)
{
    if (heldAt.empty())
        return true;
    // The positions in heldAt describe the captured stack, so they mean nothing once the number of
    // layers differs.
    if (document.layerCount() != layerCount)
        return false;
    // A separate pass before anything is moved: if a marked slot still owns its layer, taking
    // would overwrite and destroy that layer.
    for (int i = 0; i < layerCount; ++i)
        if (isHeld(i) && held[size_t(i)])
            return false;
    // Goes from the top because taking a layer shifts those above it. With layers 1 and 3 held,
    // taking 1 first would move the other to position 2.
    for (int i = layerCount - 1; i >= 0; --i)
        if (isHeld(i))
            held[size_t(i)].reset(document.layers().takeAt(i));
    return true;
}

bool CUndoDocument::restoreAll(CMangaDoc& document, TProgressFunc progress)
{
    if (!canRestoreAll())
        return false;
    // Compared before the settings are applied; afterwards the sizes would match and the view
    // cache would not be reset.
    const bool sizeChanged =
        document.width() != settings->width || document.height() != settings->height;
    settings->applyTo(document);

    // A stack of the captured shape, made of the held layers and of fresh
    // ones for the copies, so that nothing of the replaced ones lingers.
    bool ok = true;
    document.layers().deleteAll();
    for (int i = 0; i < layerCount; ++i) {
        if (isHeld(i)) {
            // The layer itself, exactly as it left the stack.
            CMangaLayer* layer = held[size_t(i)].get();
            // Inserting at the current count appends, so walking i upwards rebuilds the captured
            // order. Ownership is given up only after the insert succeeded, so a refused layer
            // remains in the snapshot.
            if (!document.layers().insert(layer, document.layerCount())) {
                ok = false;
                break;
            }
            (void)held[size_t(i)].release();
            markLayerRestored(&document, layer);
            continue;
        }
        CMangaLayer* layer = new (std::nothrow) CMangaLayer();
        // A failed insert ends the loop, because later layers would land at wrong positions,
        // whereas a failed restoreTo only lowers ok. Deleting a null layer is harmless.
        if (!layer || !document.layers().insert(layer, document.layerCount())) {
            delete layer;
            ok = false;
            break;
        }
        ok = layers[size_t(i)]->restoreTo(layer, &document) && ok;
        (void)reportProgressCount(progress, i, layerCount);
    }

    // The list is brought up to its captured length before masks are restored, since they are
    // looked up by index, and before the current selection is set.
    while (document.selectionCount() < selectionCount)
        if (!document.addSelection(nullptr)) {
            ok = false;
            break;
        }
    // Selections the document gained since cannot leave the list; they are
    // emptied to the captured canvas.
    for (int i = selectionCount; i < document.selectionCount(); ++i) {
        CMangaSelect* extra = document.selectionAt(i);
        if (!extra->resize(settings->width, settings->height))
            ok = false;
    }
    for (const TSelectionSnapshot& s : selections)
        if (CMangaSelect* selection = document.selectionAt(s.index))
            ok = restoreSelectionMask(s, *selection) && ok;
    document.setCurrentSelection(currentSelection);
    // Applied only when a state was captured and the document has one to receive it.
    if (hasSnap && document.snapState())
        *document.snapState() = snap;

    // Follows the new document size and layer stack, as do the view cache and the overlay after
    // it. A captured current layer of -1 is passed on as 0.
    document.resizeStrokeBuffers();
    if (sizeChanged && document.viewCache())
        ok = document.viewCache()->reset(settings->width, settings->height) && ok;
    document.setCurrentLayer(currentLayer < 0 ? 0 : currentLayer);
    document.refreshSelectionOverlay();
    return ok;
}

bool CUndoDocument::restoreRange(CMangaDoc& document, int first) const
{
    // Snapshot i goes to stack position first + i: with first = 2, three snapshots are restored
    // into layers 2, 3 and 4. The layers must already be there, as none are inserted.
    return restoreEach(layers, layers.size(), document,
                       [first](size_t i) { return first + int(i); }, &CUndoLayer::restoreTo);
}

bool CUndoDocument::restoreListed(CMangaDoc& document, const std::vector<int>& indices) const
{
    // The smaller count guards both lists against reading past their end. The result is held in a
    // variable so that the selection is restored even when a layer failed.
    const bool ok = restoreEach(layers, std::min(layers.size(), indices.size()), document,
                                [&indices](size_t i) { return indices[i]; },
                                &CUndoLayer::restoreTo);
    return restoreSelection(document) && ok;
}

bool CUndoDocument::restoreListedRect(CMangaDoc& document, const std::vector<int>& indices) const
{
    return restoreEach(layers, std::min(layers.size(), indices.size()), document,
                       [&indices](size_t i) { return indices[i]; }, &CUndoLayer::restoreRectTo);
}

bool CUndoDocument::restoreSelection(CMangaDoc& document) const
{
    bool ok = true;
    for (const TSelectionSnapshot& s : selections)
        if (CMangaSelect* selection = document.selectionAt(s.index)) {
            ok = restoreSelectionMask(s, *selection) && ok;
            // The overlay is refreshed only for the current selection; restoring another one does
            // not call for it.
            if (selection == document.currentSelection())
                document.refreshSelectionOverlay();
        }
    return ok;
}

int64_t CUndoDocument::memoryUsage() const
{
    int64_t bytes = 0;
    for (const std::unique_ptr<CUndoLayer>& s : layers)
        bytes += s->memoryUsage();
    for (const TSelectionSnapshot& s : selections)
        bytes += undoSnapshotStreamBytes(s.stream);
    // Counts only layers the snapshot owns at the moment; a lent one is null here. Pixel memory
    // comes in KB, so 3 becomes 3072 bytes, and the vector objects are added separately.
    for (const std::unique_ptr<CMangaLayer>& layer : held)
        if (layer)
            bytes += layer->memoryUsageKB() * 1024 + layer->vectorObjects().memoryUsage();
    return bytes;
}

// ---- Re-inserting a layer

bool reinsertLayer(CMangaDoc& document, const CUndoLayer& snapshot, int index)
{
    if (snapshot.isEmpty() || document.layers().isFull())
        return false;
    CMangaLayer* layer = new (std::nothrow) CMangaLayer();
    if (!layer)
        return false;
    layer->setOwnerAndSize(document.width(), document.height(), &document);
    const int count = document.layerCount();
    // An index equal to the count is valid and appends. With 3 layers, 3 stays 3, while -1 and 7
    // both become 3.
    const int at = (index < 0 || index > count) ? count : index;
    if (!document.layers().insert(layer, at)) {
        delete layer;
        return false;
    }
    // The layer is in the stack by now and stays there even if some part fails to restore, so
    // false can also mean that an incomplete layer was inserted.
    const bool ok = snapshot.restoreTo(layer, &document);
    document.setCurrentLayer(at);
    return ok;
}

} // namespace vemo
