#include "formats/kvp/layer_chunks.h"

#include "_manga/manga_layer.h"
#include "core/parallel_for.h"
#include "core/profiler.h"
#include "core/timer.h"
#include "formats/kvp/row_blocks.h"
#include "image/image_base.h"
#include "image/mipmap.h"
#include "image/pixel_chunks.h"
#include "image/tile_blocks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

// Room an open leaves beside the pixels it reads, at least: what a save of
// a small document probes for.
constexpr uint64_t kOpenHeadroomBytes = uint64_t(64) << 20;

// Profiler slots of the document reader and writer.
constexpr unsigned kSlotDecodePixels = 38;
constexpr unsigned kSlotEncodePixels = 39;
constexpr unsigned kSlotBuildCaches = 40;

bool writeBlock(const CImageTile64& g, CFileStream& out, bool zlib) { return writeTileBlock64(g, out, zlib); }
bool writeBlock(const CImageTile32& g, CFileStream& out, bool zlib) { return writeTileBlock32(g, out, zlib); }
bool writeBlock(const CImageTile16& g, CFileStream& out, bool zlib) { return writeTileBlock16(g, out, zlib); }
bool writeBlock(const CImageTile8& g, CFileStream& out, bool zlib) { return writeTileBlock8(g, out, zlib); }
bool writeBlock(const CImageTile1& g, CFileStream& out, bool zlib) { return writeTileBlock1(g, out, zlib); }

// Salvaging reads: what a damaged block still holds is kept, and counted.
bool readBlock(CImageTile64& g, const uint8_t* d, size_t n, size_t& bad) { return readTileBlock64(g, d, n, &bad); }
bool readBlock(CImageTile32& g, const uint8_t* d, size_t n, size_t& bad) { return readTileBlock32(g, d, n, &bad); }
bool readBlock(CImageTile16& g, const uint8_t* d, size_t n, size_t& bad) { return readTileBlock16(g, d, n, &bad); }
bool readBlock(CImageTile8& g, const uint8_t* d, size_t n, size_t& bad) { return readTileBlock8(g, d, n, &bad); }
bool readBlock(CImageTile1& g, const uint8_t* d, size_t n, size_t& bad) { return readTileBlock1(g, d, n, &bad); }

bool decodeRows(CImageTile64& g, const void* d, size_t n) { return decodeRowBlocks64(g, d, n); }
bool decodeRows(CImageTile32& g, const void* d, size_t n) { return decodeRowBlocks32(g, d, n); }
bool decodeRows(CImageTile16& g, const void* d, size_t n) { return decodeRowBlocks16(g, d, n); }
bool decodeRows(CImageTile8& g, const void* d, size_t n) { return decodeRowBlocks8(g, d, n); }
bool decodeRows(CImageTile1& g, const void* d, size_t n) { return decodeRowBlocks1(g, d, n); }

// Whether a tile block's record holds one value: the uniformity check of
// the grid's depth.
bool recordIsUniform(const CImageTile64&, int32_t k, const uint8_t* d, size_t n)
{
    return tileRecordIsUniform64(k, d, n);
}
bool recordIsUniform(const CImageTile32&, int32_t k, const uint8_t* d, size_t n)
{
    return tileRecordIsUniform32(k, d, n);
}
bool recordIsUniform(const CImageTile16&, int32_t k, const uint8_t* d, size_t n)
{
    return tileRecordIsUniform16(k, d, n);
}
bool recordIsUniform(const CImageTile8&, int32_t k, const uint8_t* d, size_t n)
{
    return tileRecordIsUniform8(k, d, n);
}
bool recordIsUniform(const CImageTile1&, int32_t k, const uint8_t* d, size_t n)
{
    return tileRecordIsUniform1(k, d, n);
}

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

// Blocks of large chunks given back by the layers of one open, for the
// next layers to read into: a freshly mapped block costs the kernel's
// zeroing of every page, one written before costs nothing. It never holds
// more than the open's layers held at once, and gives everything back
// when the open's reads end.
class CChunkBlockSpares {
public:
    CChunkBlockSpares() = default;
    CChunkBlockSpares(const CChunkBlockSpares&) = delete;
    CChunkBlockSpares& operator=(const CChunkBlockSpares&) = delete;
    ~CChunkBlockSpares()
    {
        for (const TBlock& b : m_blocks)
            freeFrameBuffer(b.data, b.size);
    }
    // A kept block of size bytes or a little more (its own size in
    // *blockSize); null when none fits.
    void* take(size_t size, size_t* blockSize)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (size_t k = 0; k < m_blocks.size(); ++k) {
            const TBlock b = m_blocks[k];
            if (b.size >= size && b.size - size <= size / 4) {
                m_blocks[k] = m_blocks.back();
                m_blocks.pop_back();
                *blockSize = b.size;
                return b.data;
            }
        }
        return nullptr;
    }
    // Keeps a block mapped for itself; false for a smaller one (the C
    // library reuses those by itself) or when there is no room, and
    // the caller gives it back.
    bool keep(void* data, size_t size)
    {
        if (size < kMappedFrameBufferBytes)
            return false;
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_blocks.size() >= kMaxKept)
            return false;
        m_blocks.push_back({data, size}); // room reserved at the first
        return true;
    }
    // Room for every block kept, so that keeping one never allocates.
    bool reserve()
    {
        try {
            m_blocks.reserve(kMaxKept);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

private:
    static constexpr size_t kMaxKept = 8;
    struct TBlock {
        void* data;
        size_t size;
    };
    std::mutex m_lock;
    std::vector<TBlock> m_blocks;
};

// A layer's chunk block while it decodes, given back when the read is
// done. A large one is mapped for itself on 2 MiB pages (a frame buffer):
// an open reads a block of tens of megabytes for every layer, and on small
// pages each costs thousands of first touches.
struct TChunkData {
    void* data = nullptr;
    size_t size = 0;              // as taken: the size it is given back with
    CChunkBlockSpares* spares = nullptr; // where it goes when done, if anywhere
    TChunkData() = default;
    TChunkData(const TChunkData&) = delete;
    TChunkData& operator=(const TChunkData&) = delete;
    ~TChunkData() { release(); }
    void release()
    {
        if (data && !(spares && spares->keep(data, size)))
            freeFrameBuffer(data, size);
        data = nullptr;
        size = 0;
    }
    // The located chunk's bytes; false, with noMemory set when no block
    // could be had, else for a chunk that does not read.
    bool read(const CPacReader& reader, const TPacHeader& header, int64_t dataOffset, bool* noMemory)
    {
        release();
        *noMemory = false;
        if (header.rawSize == 0)
            return false;
        size_t blockSize = header.rawSize;
        void* block = spares ? spares->take(header.rawSize, &blockSize) : nullptr;
        if (!block)
            block = allocateFrameBuffer(blockSize = header.rawSize);
        if (!block) {
            *noMemory = true;
            return false;
        }
        data = block;
        size = blockSize;
        if (reader.readChunkDataInto(header, dataOffset, data, noMemory))
            return true;
        release();
        return false;
    }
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

// Reads and decodes the chunk into the read's layer, setting its ok and
// noMemory. A damaged tile block keeps every tile that still decodes; a
// chunk that cannot be read, or row blocks that do not decode, leave the
// grid as it was.
void decodePixels(CLayerPixelReads::TRead& r, CChunkBlockSpares* spares = nullptr)
{
    r.ok = false;
    (void)withKindGrid(*r.layer, [&](auto& grid, auto&) {
        TChunkData chunk;
        chunk.spares = spares;
        bool noMemory = false;
        if (!chunk.read(*r.reader, r.header, r.dataOffset, &noMemory)) {
            r.noMemory = noMemory;
            return;
        }
        const size_t size = r.header.rawSize;
        if (r.rowBlocks) {
            r.ok = decodeRows(grid, chunk.data, size);
            return;
        }
        size_t damaged = 0;
        r.noMemory = !readBlock(grid, static_cast<const uint8_t*>(chunk.data), size, damaged);
        r.ok = !r.noMemory && damaged == 0;
    });
}

void finishLevels(const CLayerPixelReads::TRead& r)
{
    resetLayerLevels(*r.layer);
    if (r.buildCaches)
        rebuildLayerLevels(*r.layer);
}

// One layer's read in a shared run.
struct TSharedRead {
    CLayerPixelReads::TRead* read = nullptr;
    // Set once its tiles are shared out, before the run hears of it.
    std::atomic<bool> sharing{false};
    CSharedTileBlockRead32 block;
    CMipmap32::CLevelFeed feed;
    TChunkData chunk;
    uint32_t started = 0;
};

// Every layer of the run read on the same workers: each worker helps the
// earliest layer whose tiles are not all taken, else takes the next layer
// (reading its chunk and framing it), so that no worker waits for the last
// tiles of one layer and a layer's chunk is held only while it decodes. A
// layer without a shareable tile block is read whole by the worker that
// takes it.
struct TSharedRun {
    CChunkBlockSpares spares; // outlives the reads, whose blocks it may keep
    std::vector<std::unique_ptr<TSharedRead>> reads;
    std::mutex lock;
    std::condition_variable news;
    size_t nextTake = 0;   // under lock
    int taking = 0;        // takes not yet done, under lock
    uint64_t published = 0; // takes done, under lock
};

void completeRead(TSharedRead& s, bool ok, bool noMemory = false)
{
    s.read->ok = ok;
    s.read->noMemory = noMemory;
    s.read->ms += int32_t(uint32_t(elapsedMs()) - s.started);
    s.chunk.release();
}

// A fed 32-bit layer whose pixels are all in: its levels from the feed,
// its bounds and edge effect.
void finishFed(TSharedRead& s)
{
    s.chunk.release(); // given back before the levels take memory
    CMangaLayer& layer = *s.read->layer;
    (void)withKindGrid(layer, [&](auto& grid, auto& levels) {
        if constexpr (std::is_same_v<std::decay_t<decltype(grid)>, CImageTile32>) {
            (void)levels.resizeLevels();
            levels.rebuildCompactedWith(s.feed); // a feed that missed a tile: rebuilt whole
            layer.contentBounds = grid.tileBounds();
        }
    });
    layer.updateEffect(nullptr);
}

// Takes the layer's read: true when its tiles are shared out, false when
// it was read here.
bool takeRead(TSharedRead& s)
{
    s.started = uint32_t(elapsedMs());
    const CLayerPixelReads::TRead& r = *s.read;
    // read: the grid holds what the chunk gave (the feed may be used);
    // ok: and nothing of it was damaged.
    bool fed = false, read = false, ok = false, shared = false, noMemory = false;
    (void)withKindGrid(*r.layer, [&](auto& grid, auto&) {
        if constexpr (std::is_same_v<std::decay_t<decltype(grid)>, CImageTile32>) {
            if (r.rowBlocks || !r.buildCaches || !s.feed.begin(grid.width, grid.height, grid.defaultFill))
                return;
            fed = true;
            if (!s.chunk.read(*r.reader, r.header, r.dataOffset, &noMemory))
                return;
            const auto* data = static_cast<const uint8_t*>(s.chunk.data);
            switch (s.block.start(grid, data, r.header.rawSize, s.feed, true)) {
            case CSharedTileBlockRead32::TStart::kShared:
                shared = true;
                return;
            case CSharedTileBlockRead32::TStart::kDone:
                read = true;
                ok = s.block.damaged() == 0;
                break;
            case CSharedTileBlockRead32::TStart::kAlone: {
                size_t damaged = 0;
                read = readTileBlockFeeding32(grid, data, r.header.rawSize, s.feed, &damaged);
                noMemory = !read;
                ok = read && damaged == 0;
                break;
            }
            case CSharedTileBlockRead32::TStart::kBroken: // salvaging: no memory
                noMemory = true;
                return;
            }
        } else {
            (void)grid;
        }
    });
    if (shared)
        return true;
    // A damaged layer still opens: its levels are made from what it holds.
    if (fed) {
        if (read)
            finishFed(s);
        else
            finishLevels(r);
    } else {
        decodePixels(*s.read, s.chunk.spares);
        ok = r.ok;
        noMemory = r.noMemory;
        finishLevels(r);
    }
    completeRead(s, ok, noMemory);
    return false;
}

// A layer whose tiles are shared out and not all taken, earliest first.
TSharedRead* layerToHelp(TSharedRun& run)
{
    for (const auto& s : run.reads)
        if (s->sharing.load(std::memory_order_acquire) && s->block.hasWork())
            return s.get();
    return nullptr;
}

void sharedReadWorker(void* param)
{
    auto& run = *static_cast<TSharedRun*>(static_cast<TParallelFuncParam*>(param)->item);
    const size_t count = run.reads.size();
    for (;;) {
        if (TSharedRead* s = layerToHelp(run)) {
            if (s->block.decodeSome()) {
                // Failed: out of memory, the grid empty again and the feed
                // reset; damaged: the feed still went over every position.
                const bool failed = s->block.failed();
                if (failed)
                    finishLevels(*s->read);
                else
                    finishFed(*s);
                completeRead(*s, !failed && s->block.damaged() == 0, failed);
            }
            continue;
        }
        size_t k = count;
        {
            std::lock_guard<std::mutex> hold(run.lock);
            if (run.nextTake < count) {
                k = run.nextTake++;
                ++run.taking;
            }
        }
        if (k < count) {
            // Counted done even when the take throws, so that no worker
            // waits for it for ever.
            struct TTakeDone {
                TSharedRun& run;
                ~TTakeDone()
                {
                    {
                        std::lock_guard<std::mutex> hold(run.lock);
                        --run.taking;
                        ++run.published;
                    }
                    run.news.notify_all();
                }
            } done{run};
            TSharedRead& s = *run.reads[k];
            if (takeRead(s))
                s.sharing.store(true, std::memory_order_release);
            continue;
        }
        // Every layer taken: wait while a take may still share its tiles out.
        std::unique_lock<std::mutex> hold(run.lock);
        if (run.taking == 0) {
            hold.unlock();
            if (!layerToHelp(run))
                break;
            continue;
        }
        const uint64_t seen = run.published;
        run.news.wait(hold, [&] { return run.published != seen; });
    }
}

// Runs the reads on the workers; each read's ok and ms are set.
bool runShared(const std::vector<CLayerPixelReads::TRead*>& reads)
{
    TSharedRun run;
    // Without room for the spares every block is mapped anew.
    CChunkBlockSpares* spares = run.spares.reserve() ? &run.spares : nullptr;
    try {
        for (CLayerPixelReads::TRead* r : reads) {
            run.reads.push_back(std::make_unique<TSharedRead>());
            run.reads.back()->read = r;
            run.reads.back()->chunk.spares = spares;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Memory that ran out inside a worker ends the whole run here: the
    // document is not opened, and nothing else is touched.
    try {
        runWorkerOnEach(&sharedReadWorker, &run, clampWorkerCount(kMaxParallelTasks));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

uint32_t littleU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// How many of a tile block's `count` records hold pixels once read: a
// record that decodes to one value is kept as that value, and the writers
// store one-colour tiles as whole tiles of it. Only records small enough
// to be one colour are decoded (a whole tile of one value packs to well
// under a sixteenth), and one answer stands for every record of the same
// bytes, as the tiles of a one-colour layer all are. A block that cannot
// be walked counts every record from where it broke.
template <class Grid>
uint64_t recordsWithPixels(const Grid& grid, const CLayerPixelReads::TRead& r, uint32_t count)
{
    constexpr uint64_t kTileBytes = uint64_t(Grid::kSegmentBytes) * Grid::kTileSize;
    constexpr uint32_t kSmallest = 16; // column, row, kind, length
    uint8_t head[8];
    if (!r.reader->readChunkBytesAt(r.header, r.dataOffset, 0, head, sizeof head)
        || littleU32(head + 4) != uint32_t(kTileBlockTileSize))
        return count;
    std::vector<uint8_t> record, last;
    int32_t lastKind = -1;
    bool lastUniform = false;
    uint64_t at = 8;
    uint64_t withPixels = 0;
    for (uint32_t k = 0; k < count; ++k) {
        uint8_t fields[kSmallest];
        if (!r.reader->readChunkBytesAt(r.header, r.dataOffset, at, fields, sizeof fields))
            return withPixels + (count - k);
        const int32_t kind = int32_t(littleU32(fields + 8));
        const uint32_t n = littleU32(fields + 12);
        const uint64_t dataAt = at + kSmallest;
        at = dataAt + n + (4 - n % 4) % 4;
        if (n > kTileBytes / 16) {
            ++withPixels;
            continue;
        }
        try {
            record.resize(n);
        } catch (const std::bad_alloc&) {
            return withPixels + (count - k);
        }
        if (!r.reader->readChunkBytesAt(r.header, r.dataOffset, dataAt, record.data(), n))
            return withPixels + (count - k);
        if (kind != lastKind || record != last) {
            lastUniform = recordIsUniform(grid, kind, record.data(), n);
            lastKind = kind;
            last.swap(record);
        }
        withPixels += lastUniform ? 0 : 1;
    }
    return withPixels;
}

// What a waiting read's pixels will take: its stored tiles (a tile block
// counts them first; with `uniformAsValues`, a tile it stores as one
// colour takes nothing) or, for an older writer's rows, the whole plane; a
// third more for the reduced levels.
uint64_t readPixelBytes(const CLayerPixelReads::TRead& r, bool uniformAsValues)
{
    uint64_t bytes = 0;
    (void)withKindGrid(*r.layer, [&](auto& grid, auto&) {
        using Grid = std::decay_t<decltype(grid)>;
        const uint64_t tileBytes = uint64_t(Grid::kSegmentBytes) * Grid::kTileSize;
        uint64_t tiles = grid.tileCount;
        uint32_t count = 0;
        if (!r.rowBlocks && r.reader
            && r.reader->readChunkPrefixAt(r.header, r.dataOffset, &count, sizeof count)) {
            tiles = count;
            if (uniformAsValues && count > 0)
                tiles = recordsWithPixels(grid, r, count);
            tiles = std::min<uint64_t>(tiles, grid.tileCount);
        }
        bytes = tiles * tileBytes;
    });
    return bytes + bytes / 3;
}

} // namespace

bool writeLayerTiles(CPacWriter& writer, const std::string& name, const CMangaLayer& layer,
                     const TKvpSaveParam& param)
{
    if (!param.writeLayerPixels)
        return true;
    if (param.changedLayersOnly && !layer.needsChunksWritten())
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
        // A damaged chunk is no reason to lose the rest of the picture: the
        // layer keeps what could be read and is named, like a missing one.
        // Memory running out is no damage of the file: that refuses it.
        decodePixels(read);
        if (read.noMemory)
            param.noMemory = true;
        else if (!read.ok)
            param.missingLayers.push_back(layer.name());
        ok = !read.noMemory;
        if (!text)
            prof->end(kSlotDecodePixels);
    } else {
        // Missing: named and empty. Broken here means a size out of range
        // or unlike the grid's, which refuses the file.
        param.missingLayers.push_back(layer.name());
        ok = got == TChunkRead::kMissing;
    }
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
        r.done = true;
        if (!runShared({&r})) {
            r.ok = false;
            r.noMemory = true;
            finishLevels(r);
        }
        return !r.noMemory; // damage is told by runAll, and opens all the same
    }
    return true;
}

bool CLayerPixelReads::runAll(TKvpLoadParam& param)
{
    std::vector<TRead*> batch;
    try {
        for (TRead& r : m_reads)
            if (!r.done)
                batch.push_back(&r);
    } catch (const std::bad_alloc&) {
        m_reads.clear();
        param.noMemory = true;
        return false;
    }
    // Pixels that cannot fit are not begun: reading them would fail half
    // way, after every other program on the machine had been pushed out.
    // Nor are pixels that would leave no room to work on them: a document
    // opened into the last bytes could not even be saved again (a save
    // probes for 64 MB at least), and its painter would lose the work.
    auto count = [&](bool uniformAsValues) {
        uint64_t bytes = 0;
        for (const TRead* r : batch)
            bytes += readPixelBytes(*r, uniformAsValues);
        return bytes;
    };
    auto withRoom = [](uint64_t bytes) {
        return bytes + std::max<uint64_t>(kOpenHeadroomBytes, bytes / 4);
    };
    const uint64_t cap = imageMemoryCap();
    uint64_t needed = count(false);
    // One-colour tiles are held as their value: when the plain count does
    // not fit, the blocks are walked for them before the open is refused.
    if (needed > 0 && withRoom(needed) > cap)
        needed = count(true);
    // What is asked for is what a refusal names.
    if (!batch.empty())
        param.neededBytes = withRoom(needed);
    if (needed > 0 && withRoom(needed) > cap) {
        m_reads.clear();
        param.noMemory = true;
        return false;
    }
    // Each layer's levels right after its pixels: a second pass over all
    // layers waited for the slowest decode first.
    CProfiler* prof = profiler();
    prof->begin(kSlotDecodePixels);
    const bool ran = runShared(batch);
    prof->end(kSlotDecodePixels);
    for (TRead* r : batch) {
        r->done = true;
        if (!ran) {
            r->ok = false;
            r->noMemory = true;
            finishLevels(*r);
        }
    }

    bool ok = true;
    for (const TRead& r : m_reads) {
        // A layer memory ran out on is no damage of the file.
        if (r.noMemory)
            ok = false;
        else if (!r.ok)
            param.missingLayers.push_back(r.layer->name());
        if (r.timesIndex < param.layerTimes.size())
            param.layerTimes[r.timesIndex].first += r.ms;
    }
    m_reads.clear();
    if (!ok)
        param.noMemory = true;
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
