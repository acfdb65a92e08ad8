#include "formats/kvp/layer_chunks.h"

#include "_manga/manga_layer.h"
#include "core/parallel_for.h"
#include "core/profiler.h"
#include "core/timer.h"
#include "formats/kvp/row_blocks.h"
#include "image/mipmap.h"
#include "image/tile_blocks.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace vemo {

namespace {

// Profiler slots of the document reader and writer.
constexpr unsigned kSlotDecodePixels = 38;
constexpr unsigned kSlotEncodePixels = 39;
constexpr unsigned kSlotBuildCaches = 40;

bool writeBlock(const CImageTile64& g, CFileStream& out, bool zlib) { return writeTileBlock64(g, out, zlib); }
bool writeBlock(const CImageTile32& g, CFileStream& out, bool zlib) { return writeTileBlock32(g, out, zlib); }
bool writeBlock(const CImageTile16& g, CFileStream& out, bool zlib) { return writeTileBlock16(g, out, zlib); }
bool writeBlock(const CImageTile8& g, CFileStream& out, bool zlib) { return writeTileBlock8(g, out, zlib); }
bool writeBlock(const CImageTile1& g, CFileStream& out, bool zlib) { return writeTileBlock1(g, out, zlib); }

bool readBlock(CImageTile64& g, const uint8_t* d, size_t n) { return readTileBlock64(g, d, n); }
bool readBlock(CImageTile32& g, const uint8_t* d, size_t n) { return readTileBlock32(g, d, n); }
bool readBlock(CImageTile16& g, const uint8_t* d, size_t n) { return readTileBlock16(g, d, n); }
bool readBlock(CImageTile8& g, const uint8_t* d, size_t n) { return readTileBlock8(g, d, n); }
bool readBlock(CImageTile1& g, const uint8_t* d, size_t n) { return readTileBlock1(g, d, n); }

bool decodeRows(CImageTile64& g, const void* d, size_t n) { return decodeRowBlocks64(g, d, n); }
bool decodeRows(CImageTile32& g, const void* d, size_t n) { return decodeRowBlocks32(g, d, n); }
bool decodeRows(CImageTile16& g, const void* d, size_t n) { return decodeRowBlocks16(g, d, n); }
bool decodeRows(CImageTile8& g, const void* d, size_t n) { return decodeRowBlocks8(g, d, n); }
bool decodeRows(CImageTile1& g, const void* d, size_t n) { return decodeRowBlocks1(g, d, n); }

// Calls f(grid, levels) with the grid of the layer's kind and its pyramid;
// false for a kind without pixels.
template <class Layer, class F>
bool withKindGrid(Layer& layer, F&& f)
{
    // A text layer's rendered text is saved with it; vector and pen layers
    // draw theirs again from their records.
    return visitGrid(layer.isText() ? layer.kindGrid() : layer.rasterGrid(),
                     [&](auto& grid) { f(grid, layer.levelsLike(grid)); });
}

// Frees a chunk block of the PAC reader when the read is done.
struct TChunkData {
    void* data = nullptr;
    ~TChunkData() { std::free(data); }
};

enum class TChunkRead { kFound, kMissing, kBroken };

// Where the chunk's bytes lie: found (with data to read), missing (or
// without data).
TChunkRead locatePixelChunk(CPacReader* reader, const std::string& name, TPacHeader& header,
                            int64_t& dataOffset)
{
    if (!reader || name.empty() || !reader->locateChunk(name, header, dataOffset))
        return TChunkRead::kMissing;
    return header.rawSize == 0 ? TChunkRead::kMissing : TChunkRead::kFound;
}

// Reads and decodes the chunk into the layer's grid; false when the chunk
// cannot be read or does not decode (the grid is then as it was).
bool decodePixels(const CLayerPixelReads::TRead& r)
{
    bool ok = false;
    (void)withKindGrid(*r.layer, [&](auto& grid, auto&) {
        TChunkData chunk;
        if (!r.reader->readChunkDataAt(r.header, r.dataOffset, chunk.data) || !chunk.data)
            return;
        const size_t size = r.header.rawSize;
        ok = r.rowBlocks ? decodeRows(grid, chunk.data, size)
                         : readBlock(grid, static_cast<const uint8_t*>(chunk.data), size);
    });
    return ok;
}

void finishLevels(const CLayerPixelReads::TRead& r)
{
    resetLayerLevels(*r.layer);
    if (r.buildCaches)
        rebuildLayerLevels(*r.layer);
}

// The reads shared out: each worker takes the next read until none is left,
// so a large layer does not hold up a batch of small ones.
struct TReadBatch {
    std::vector<CLayerPixelReads::TRead*> reads;
    void (*step)(CLayerPixelReads::TRead&) = nullptr;
    std::atomic<size_t> next{0};
};

void readBatchWorker(void* param)
{
    auto& batch = *static_cast<TReadBatch*>(static_cast<TParallelFuncParam*>(param)->item);
    for (;;) {
        const size_t k = batch.next.fetch_add(1);
        if (k >= batch.reads.size())
            break;
        CLayerPixelReads::TRead& r = *batch.reads[k];
        const uint32_t start = uint32_t(elapsedMs());
        batch.step(r);
        r.ms += int32_t(uint32_t(elapsedMs()) - start);
    }
}

void runBatch(TReadBatch& batch)
{
    const int workers = clampWorkerCount(int(std::min<size_t>(batch.reads.size(), kMaxParallelTasks)));
    if (workers > 1 && isMultiThreadEnabled()) {
        std::vector<void*> items(size_t(workers), &batch);
        TParallelJob run(&readBatchWorker);
        run.threadRequest = workers;
        parallelFor(&run, items);
    } else {
        TParallelFuncParam one;
        one.item = &batch;
        readBatchWorker(&one);
    }
}

// decodePixels and finishLevels in one: a 32-bit layer's levels are fed
// from each tile by the worker that decoded it, while the tile is in its
// cache; a rebuild afterwards read the whole layer from memory again.
bool decodeWithLevels(const CLayerPixelReads::TRead& r)
{
    bool ok = false;
    bool fed = false;
    (void)withKindGrid(*r.layer, [&](auto& grid, auto& levels) {
        if constexpr (std::is_same_v<std::decay_t<decltype(grid)>, CImageTile32>) {
            if (r.rowBlocks || !r.buildCaches)
                return;
            CMipmap32::CLevelFeed feed;
            if (!feed.begin(grid.width, grid.height, grid.defaultFill))
                return;
            TChunkData chunk;
            fed = true;
            if (!r.reader->readChunkDataAt(r.header, r.dataOffset, chunk.data) || !chunk.data)
                return;
            ok = readTileBlockFeeding32(grid, static_cast<const uint8_t*>(chunk.data),
                                        r.header.rawSize, feed);
            if (!ok)
                return;
            std::free(chunk.data); // freed before the levels take memory
            chunk.data = nullptr;
            (void)levels.resizeLevels();
            levels.rebuildCompactedWith(feed); // a feed that missed a tile: rebuilt whole
            r.layer->contentBounds = grid.tileBounds();
            r.layer->updateEffect(nullptr);
        } else {
            (void)grid;
            (void)levels;
        }
    });
    if (fed)
        return ok;
    ok = decodePixels(r);
    if (ok)
        finishLevels(r);
    return ok;
}

void decodeAndLevelsStep(CLayerPixelReads::TRead& r)
{
    r.ok = decodeWithLevels(r);
}

} // namespace

bool writeLayerTiles(CPacWriter& writer, const std::string& name, const CMangaLayer& layer,
                     const TKvpSaveParam& param)
{
    if (!param.writeLayerPixels)
        return true;
    if (param.changedLayersOnly && !layer.isChanged() && !layer.isStored())
        return true;
    bool ok = true;
    const bool zlib = param.zlibTiles != 0;
    withKindGrid(layer, [&](const auto& grid, const auto&) {
        CProfiler* prof = profiler();
        prof->begin(kSlotEncodePixels);
        int64_t offset = 0;
        ok = writer.reserveHeader(offset);
        const int64_t start = writer.position();
        ok = ok && writeBlock(grid, writer, zlib);
        ok = ok && writer.patchHeader(offset, writer.position() - start, name);
        prof->end(kSlotEncodePixels);
    });
    return ok;
}

bool readLayerTiles(CMangaLayer& layer, int width, int height, const std::string& bin,
                    const std::string& binType, CPacReader* reader, TKvpLoadParam& param,
                    bool buildCaches, CLayerPixelReads* later)
{
    if (!param.loadPixels)
        return true;
    const bool text = layer.isText();
    bool ok = true;
    CLayerPixelReads::TRead read;
    read.layer = &layer;
    read.reader = reader;
    read.rowBlocks = binType != "2";
    read.buildCaches = buildCaches;
    TChunkRead got = TChunkRead::kBroken;
    const bool hasGrid = withKindGrid(layer, [&](auto& grid, auto& levels) {
        if (!isKvpPlaneSizeValid(width, height)) {
            ok = false;
        } else if (text) {
            // Text layers get no canvas size of their own: their grid
            // follows the record.
            ok = grid.resize(width, height);
            (void)levels.resizeLevels();
        } else {
            ok = grid.width == width && grid.height == height;
        }
        if (ok)
            got = locatePixelChunk(reader, bin, read.header, read.dataOffset);
    });
    if (!hasGrid)
        return true;
    if (got == TChunkRead::kFound) {
        if (later && !text) {
            read.timesIndex = param.layerTimes.size();
            try {
                later->m_reads.push_back(read);
                return true;
            } catch (const std::bad_alloc&) {
                // Read it now instead.
            }
        }
        CProfiler* prof = profiler();
        if (!text)
            prof->begin(kSlotDecodePixels);
        // Both decoders leave the grid as it was when they fail.
        ok = decodePixels(read);
        if (!text)
            prof->end(kSlotDecodePixels);
    } else {
        ok = false;
    }
    if (got != TChunkRead::kFound || !ok)
        param.missingLayers.push_back(layer.name());
    if (got == TChunkRead::kMissing)
        ok = true;
    resetLayerLevels(layer);
    if (buildCaches) {
        CProfiler* prof = profiler();
        if (!text)
            prof->begin(kSlotBuildCaches);
        rebuildLayerLevels(layer);
        if (!text)
            prof->end(kSlotBuildCaches);
    }
    return ok;
}

bool CLayerPixelReads::runNow(const CMangaLayer& layer)
{
    for (TRead& r : m_reads) {
        if (r.layer != &layer || r.done)
            continue;
        const uint32_t start = uint32_t(elapsedMs());
        r.done = true;
        r.ok = decodeWithLevels(r);
        r.ms += int32_t(uint32_t(elapsedMs()) - start);
        return r.ok;
    }
    return true;
}

bool CLayerPixelReads::runAll(TKvpLoadParam& param)
{
    TReadBatch batch;
    try {
        for (TRead& r : m_reads)
            if (!r.done)
                batch.reads.push_back(&r);
    } catch (const std::bad_alloc&) {
        m_reads.clear();
        return false;
    }
    // Each layer's levels right after its pixels, by the same worker: a
    // second pass over all layers waited for the slowest decode first.
    CProfiler* prof = profiler();
    batch.step = &decodeAndLevelsStep;
    prof->begin(kSlotDecodePixels);
    runBatch(batch);
    prof->end(kSlotDecodePixels);
    for (TRead* r : batch.reads)
        r->done = true;

    bool ok = true;
    for (const TRead& r : m_reads) {
        if (!r.ok) {
            ok = false;
            param.missingLayers.push_back(r.layer->name());
        }
        if (r.timesIndex < param.layerTimes.size())
            param.layerTimes[r.timesIndex].first += r.ms;
    }
    m_reads.clear();
    return ok;
}

void resetLayerLevels(CMangaLayer& layer)
{
    (void)withKindGrid(layer, [](auto&, auto& levels) { (void)levels.resizeLevels(); });
}

void rebuildLayerLevels(CMangaLayer& layer)
{
    const bool hasGrid = withKindGrid(layer, [&layer](auto& grid, auto& levels) {
        levels.rebuildFull();
        levels.compactLevels(0, 0, grid.width, grid.height);
        layer.contentBounds = grid.tileBounds();
    });
    if (!hasGrid)
        layer.contentBounds = TRect();
    layer.updateEffect(nullptr);
}

} // namespace vemo
