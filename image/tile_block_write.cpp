// The tile block writers: the serial one, the one whose workers compress
// pieces of a block while finished pieces are written, the one that writes
// the blocks of several planes in one run, and the task that gathers records
// in a memory stream.
#include "image/tile_blocks.h"

#include "core/zlib_codec.h"
#include "image/image_base.h"
#include "image/tile_block_parts.h"
#include "image/tile_bytes.h"
#include "core/thread_start.h"

#include <snappy.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vemo {

namespace {

using tile_bytes::scratchBytesFor;
using tile_bytes::tileBytes;
using tile_bytes::tileFits;
using tile_bytes::TTileBytes;
using tile_block_parts::compactCells;
using tile_block_parts::kCompactStep;
using tile_block_parts::kMaxTasks;
using tile_block_parts::padOf;

constexpr uint32_t kTaskStreamStep = 1024; // grow step of an encodeTileBlocksTask stream

// A whole tile's pixel buffer holding one value, as a uniform tile lies in
// memory (a 1-bit value with bit 0 set fills every bit).
template <class T, class Pixel>
void fillTileBuffer(uint8_t* buf, Pixel v)
{
    if constexpr (std::is_same<T, CImage1>::value) {
        std::memset(buf, (v & 1) ? 0xFF : 0x00, TTileBytes<T>::value);
    } else {
        const size_t n = TTileBytes<T>::value / sizeof(Pixel);
        for (size_t i = 0; i < n; ++i)
            std::memcpy(buf + i * sizeof(Pixel), &v, sizeof(Pixel));
    }
}

template <class Image>
bool positionCounts(const Image& image, int col, int row)
{
    return image.tile(col, row) || image.fillValue(col, row) != 0;
}

// Compresses one tile's bytes into scratch; false when zlib fails.
bool compressTile(const uint8_t* bytes, size_t n, bool zlib, uint8_t* scratch, size_t capacity,
                  size_t& outLength)
{
    outLength = 0;
    if (zlib)
        return zlibDeflate(bytes, n, scratch, &outLength, capacity) && outLength > 0;
    snappy::RawCompress(reinterpret_cast<const char*>(bytes), n, reinterpret_cast<char*>(scratch),
                        &outLength);
    return true;
}

// The bytes a position's record compresses: the tile, or a buffer filled
// with its fill value. Null when the position has nothing to write.
template <class T>
const uint8_t* recordSource(const CImageTile<T, 128>& image, int col, int row, uint8_t* uniform)
{
    const T* t = image.tile(col, row);
    if (t)
        return tileFits(*t) ? tileBytes(*t) : nullptr;
    const auto fill = image.fillValue(col, row);
    if (fill == 0)
        return nullptr;
    fillTileBuffer<T>(uniform, fill);
    return uniform;
}

const uint8_t kZeros[4] = {0, 0, 0, 0};

template <class T>
void encodeTask(void* param)
{
    auto* p = static_cast<TParallelFuncParam*>(param);
    auto* job = static_cast<TTileBlockJob*>(p->item);
    const auto& image = *static_cast<const CImageTile<T, 128>*>(job->image);
    constexpr size_t kBytes = TTileBytes<T>::value;
    const std::vector<int32_t>& list = *job->positions;
    const size_t entries = list.size() / 2;
    const size_t step = size_t(job->taskCount > 0 ? job->taskCount : 1);

    uint8_t* uniform = nullptr; // the task's own uniform tile, made on first need
    for (size_t i = size_t(job->taskIndex); i < entries; i += step) {
        const int col = list[2 * i], row = list[2 * i + 1];
        if (unsigned(col) >= unsigned(image.cols) || unsigned(row) >= unsigned(image.rows))
            continue;
        if (!image.tile(col, row) && image.fillValue(col, row) == 0)
            continue;
        if (!image.tile(col, row) && !uniform) {
            uniform = static_cast<uint8_t*>(imageMalloc(kBytes));
            if (!uniform) {
                job->error = true;
                break;
            }
        }
        const uint8_t* src = recordSource(image, col, row, uniform);
        size_t n = 0;
        if (!src || !compressTile(src, kBytes, job->zlib, job->scratch, job->scratchBytes, n)) {
            job->error = true;
            break;
        }
        CMemoryStream& out = *job->out;
        out.writeInt32(uint32_t(col));
        out.writeInt32(uint32_t(row));
        out.writeInt32(uint32_t(job->zlib ? kTileBlockZlib : kTileBlockSnappy));
        out.writeInt32(uint32_t(n));
        out.writeBytes(job->scratch, int64_t(n));
        out.writeBytes(kZeros, int64_t(padOf(n)));
        if (out.outOfMemory()) {
            job->error = true;
            break;
        }
    }
    std::free(uniform);
}

template <class T>
int64_t countPositions(const CImageTile<T, 128>& image)
{
    int64_t n = 0;
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c)
            if (positionCounts(image, c, r))
                ++n;
    return n;
}

// The (column, row) pairs of every position written, row by row, into
// room the caller reserved for countPositions of them.
template <class T>
void listPositions(const CImageTile<T, 128>& image, std::vector<int32_t>& positions)
{
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c)
            if (positionCounts(image, c, r)) {
                positions.push_back(c); // reserved: cannot throw
                positions.push_back(r);
            }
}

template <class T>
bool writeSerial(const CImageTile<T, 128>& image, CFileStream& out, bool zlib)
{
    constexpr size_t kBytes = TTileBytes<T>::value;
    if (image.tileCount == 0)
        return out.writeInt32(0);
    const int64_t count = countPositions(image);
    if (count > INT32_MAX)
        return false;
    if (!out.writeInt32(int32_t(count)))
        return false;
    if (count == 0)
        return true;
    if (!out.writeInt32(kTileBlockTileSize))
        return false;
    const size_t scratchBytes = scratchBytesFor(kBytes);
    uint8_t* scratch = static_cast<uint8_t*>(imageMalloc(scratchBytes));
    if (!scratch)
        return false;
    uint8_t* uniform = nullptr;
    bool ok = true;
    for (int r = 0; r < image.rows; ++r) {
        for (int c = 0; c < image.cols; ++c) {
            if (!positionCounts(image, c, r))
                continue;
            if (!image.tile(c, r) && !uniform) {
                uniform = static_cast<uint8_t*>(imageMalloc(kBytes));
                if (!uniform) {
                    std::free(scratch);
                    return false;
                }
            }
            const uint8_t* src = recordSource(image, c, r, uniform);
            size_t n = 0;
            if (!src || !compressTile(src, kBytes, zlib, scratch, scratchBytes, n)) {
                // Keep the count honest: an empty zlib record (it decodes to
                // nothing and the reader rejects it), and report the failure.
                ok = false;
                n = 0;
            }
            ok = out.writeInt32(c) && ok;
            ok = out.writeInt32(r) && ok;
            ok = out.writeInt32(zlib ? kTileBlockZlib : kTileBlockSnappy) && ok;
            ok = out.writeInt32(int32_t(n)) && ok;
            if (n > 0)
                ok = out.write(scratch, int64_t(n)) && ok;
            if (padOf(n) > 0)
                ok = out.write(kZeros, int64_t(padOf(n))) && ok;
        }
    }
    std::free(uniform);
    std::free(scratch);
    return ok;
}

// ---- The parallel block writer
//
// The records, in the order they go into the file, are cut into pieces.
// Workers take pieces in turn and compress each into
// a buffer of its own; whichever worker finds the next piece due in the
// file writes it, and every piece after it that is ready, while the others
// go on compressing. So the file is written while the compression runs.

// Records per piece: about 1 MiB of pixels, a quarter of that for zlib,
// which is slower, so that the last pieces of a block keep few workers
// waiting.
template <class T>
constexpr size_t piecePositions(bool zlib)
{
    return std::max<size_t>(1, (size_t(1) << (zlib ? 18 : 20)) / TTileBytes<T>::value);
}

// Bytes one record can take at most.
template <class T>
size_t maxRecordBytes()
{
    return 16 + scratchBytesFor(TTileBytes<T>::value) + 3;
}

template <class T>
struct TPieceWrite {
    const CImageTile<T, 128>* image = nullptr;
    const std::vector<int32_t>* positions = nullptr; // column, row pairs
    bool zlib = true;
    CFileStream* out = nullptr;
    size_t pieceCount = 0;
    size_t bufferBytes = 0;
    std::atomic<size_t> nextPiece{0};
    std::atomic<bool> failed{false};

    // Guarded by lock.
    std::mutex lock;
    std::vector<uint8_t*> buffers; // per piece: its records, until written
    std::vector<size_t> lengths;
    std::vector<uint8_t> ready;
    std::vector<uint8_t*> spare;   // written pieces' buffers, for reuse
    size_t spareLimit = 0;
    size_t nextToWrite = 0;
    bool writing = false;

    uint8_t* takeBuffer()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (!spare.empty()) {
                uint8_t* b = spare.back();
                spare.pop_back();
                return b;
            }
        }
        return static_cast<uint8_t*>(std::malloc(bufferBytes));
    }

    // Piece k is in buffer (length bytes); writes what has become due
    // unless another worker is writing already (it will find this piece).
    void finish(size_t k, uint8_t* buffer, size_t length)
    {
        std::unique_lock<std::mutex> hold(lock);
        buffers[k] = buffer;
        lengths[k] = length;
        ready[k] = 1;
        if (writing)
            return;
        writing = true;
        while (nextToWrite < pieceCount && ready[nextToWrite] && !failed.load()) {
            const size_t j = nextToWrite;
            uint8_t* b = buffers[j];
            const size_t n = lengths[j];
            hold.unlock();
            const bool ok = n == 0 || out->write(b, int64_t(n));
            hold.lock();
            buffers[j] = nullptr;
            if (spare.size() < spareLimit)
                spare.push_back(b); // capacity reserved: cannot throw
            else
                std::free(b);
            if (!ok)
                failed.store(true);
            ++nextToWrite;
        }
        writing = false;
    }
};

// The records of piece k into buffer; false when a tile cannot be had or
// compressed.
template <class T>
bool encodePiece(TPieceWrite<T>& w, size_t k, uint8_t* buffer, size_t& length, uint8_t*& uniform)
{
    constexpr size_t kBytes = TTileBytes<T>::value;
    const size_t scratchBytes = scratchBytesFor(kBytes);
    const std::vector<int32_t>& list = *w.positions;
    const size_t entries = list.size() / 2;
    const size_t first = k * piecePositions<T>(w.zlib);
    const size_t last = std::min(entries, first + piecePositions<T>(w.zlib));
    size_t pos = 0;
    for (size_t i = first; i < last; ++i) {
        const int col = list[2 * i], row = list[2 * i + 1];
        if (!w.image->tile(col, row) && !uniform) {
            uniform = static_cast<uint8_t*>(imageMalloc(kBytes));
            if (!uniform)
                return false;
        }
        const uint8_t* src = recordSource(*w.image, col, row, uniform);
        uint8_t* record = buffer + pos;
        size_t n = 0;
        if (!src || !compressTile(src, kBytes, w.zlib, record + 16, scratchBytes, n))
            return false;
        const uint32_t head[4] = {uint32_t(col), uint32_t(row),
                                  uint32_t(w.zlib ? kTileBlockZlib : kTileBlockSnappy), uint32_t(n)};
        std::memcpy(record, head, 16);
        std::memset(record + 16 + n, 0, padOf(n));
        pos += 16 + n + padOf(n);
    }
    length = pos;
    return true;
}

template <class T>
void pieceWorker(void* param)
{
    auto* p = static_cast<TParallelFuncParam*>(param);
    auto& w = *static_cast<TPieceWrite<T>*>(p->item);
    uint8_t* uniform = nullptr; // the worker's own uniform tile, made on first need
    for (;;) {
        const size_t k = w.nextPiece.fetch_add(1);
        if (k >= w.pieceCount || w.failed.load())
            break;
        uint8_t* buffer = w.takeBuffer();
        size_t length = 0;
        if (!buffer || !encodePiece(w, k, buffer, length, uniform)) {
            std::free(buffer);
            w.failed.store(true);
            break;
        }
        w.finish(k, buffer, length);
    }
    std::free(uniform);
}

template <class T>
bool writeBlock(const CImageTile<T, 128>& image, CFileStream& out, bool zlib)
{
    if (image.tileCount == 0)
        return out.writeInt32(0);
    const int64_t count = countPositions(image);
    // Records go in row-major order, as the serial writer puts them, so a
    // block's bytes are the same whatever the number of threads. Pieces are
    // small (a few tiles for zlib), so a layer with little content is shared
    // out too.
    const int64_t perPiece = int64_t(piecePositions<T>(zlib));
    const size_t pieces = size_t((count + perPiece - 1) / perPiece);
    const int workers = clampWorkerCount(int(std::min<size_t>(pieces, kMaxTasks)));
    if (workers <= 1 || !isMultiThreadEnabled() || count > INT32_MAX)
        return writeSerial(image, out, zlib);

    TPieceWrite<T> w;
    std::vector<int32_t> positions;
    try {
        positions.reserve(size_t(count) * 2);
        w.buffers.assign(pieces, nullptr);
        w.lengths.assign(pieces, 0);
        w.ready.assign(pieces, 0);
        w.spareLimit = size_t(workers) + 2;
        w.spare.reserve(w.spareLimit);
    } catch (const std::bad_alloc&) {
        return false;
    }
    listPositions(image, positions);
    if (!out.writeInt32(int32_t(count)) || !out.writeInt32(kTileBlockTileSize))
        return false;

    w.image = &image;
    w.positions = &positions;
    w.zlib = zlib;
    w.out = &out;
    w.pieceCount = pieces;
    w.bufferBytes = size_t(perPiece) * maxRecordBytes<T>();
    std::vector<void*> items(size_t(workers), &w);
    TParallelJob run(&pieceWorker<T>);
    run.threadRequest = workers;
    parallelFor(&run, items);

    // Every worker is done: what is still due can only be a piece whose
    // worker stopped on a failure.
    bool ok = !w.failed.load();
    for (size_t j = w.nextToWrite; ok && j < pieces; ++j)
        ok = w.ready[j] && (w.lengths[j] == 0 || out.write(w.buffers[j], int64_t(w.lengths[j])));
    for (uint8_t* b : w.buffers)
        std::free(b);
    for (uint8_t* b : w.spare)
        std::free(b);
    return ok;
}

// ---- Several blocks in a row
//
// The parallel writer above waits for its workers at the end of every
// block, and the compaction before it waits too; over many layers those
// waits add up. Here every plane is compacted in one shared pass, and the
// workers then compress the pieces of all blocks in file order, running
// ahead of this thread, which only writes them. Pieces not yet written are
// bounded, and so is the memory they hold.

// One plane's part of the run, whatever its pixel type.
class CBlockPlane {
public:
    virtual ~CBlockPlane() = default;
    virtual size_t cells() const = 0;
    virtual void compact(size_t first, size_t last) = 0;
    // Lists the positions with a record; false when the list cannot be had.
    virtual bool list() = 0;
    // Compresses piece k into buffer (at least bufferBytes()).
    virtual bool encode(size_t k, uint8_t* buffer, size_t& length, uint8_t** uniform) = 0;
    virtual size_t bufferBytes() const = 0;
    int32_t count = 0;  // records, once listed
    size_t pieces = 0;
};

// A worker keeps a uniform tile for each pixel type: each has its own size.
constexpr int kUniformSlots = 5;

template <class T>
class CBlockPlaneOf final : public CBlockPlane {
public:
    CBlockPlaneOf(CImageTile<T, 128>& image, bool zlib) : m_image(image)
    {
        m_write.image = &image;
        m_write.positions = &m_positions;
        m_write.zlib = zlib;
    }
    size_t cells() const override { return m_image.tileCount; }
    void compact(size_t first, size_t last) override { compactCells(m_image, first, last); }
    bool list() override
    {
        const int64_t n = countPositions(m_image);
        if (n > INT32_MAX)
            return false;
        try {
            m_positions.reserve(size_t(n) * 2);
        } catch (const std::bad_alloc&) {
            return false;
        }
        listPositions(m_image, m_positions);
        count = int32_t(n);
        const size_t per = piecePositions<T>(m_write.zlib);
        pieces = (size_t(n) + per - 1) / per;
        return true;
    }
    bool encode(size_t k, uint8_t* buffer, size_t& length, uint8_t** uniform) override
    {
        return encodePiece(m_write, k, buffer, length, uniform[kDepthIndex<T>]);
    }
    size_t bufferBytes() const override
    {
        return piecePositions<T>(m_write.zlib) * maxRecordBytes<T>();
    }

private:
    CImageTile<T, 128>& m_image;
    std::vector<int32_t> m_positions;
    TPieceWrite<T> m_write; // only its image, positions and zlib are used
};

std::unique_ptr<CBlockPlane> blockPlaneOf(const TTileGridRef& ref, bool zlib)
{
    std::unique_ptr<CBlockPlane> plane;
    visitGrid(ref, [&](auto& grid) {
        plane = std::make_unique<CBlockPlaneOf<TPlainImageOf<decltype(grid)>>>(grid, zlib);
    });
    return plane;
}

// The compaction of every plane, shared out in groups of cells.
struct TRunCompact {
    std::vector<CBlockPlane*> planes;
    std::vector<size_t> starts; // first group of each plane, and the total
    std::atomic<size_t> next{0};
};

void runCompactWorker(void* param)
{
    auto& job = *static_cast<TRunCompact*>(static_cast<TParallelFuncParam*>(param)->item);
    const size_t total = job.starts.back();
    for (;;) {
        const size_t g = job.next.fetch_add(1);
        if (g >= total)
            break;
        const size_t p = size_t(std::upper_bound(job.starts.begin(), job.starts.end(), g)
                                - job.starts.begin()) - 1;
        CBlockPlane& plane = *job.planes[p];
        const size_t first = (g - job.starts[p]) * kCompactStep;
        plane.compact(first, std::min(plane.cells(), first + kCompactStep));
    }
}

// A compressed piece waiting to be written.
struct TRunPiece {
    uint8_t* buffer = nullptr;
    size_t length = 0;
    bool ready = false;
};

// The pieces of every block in file order, and who has taken what.
struct TBlockRun {
    std::vector<CBlockPlane*> planes;
    std::vector<size_t> starts; // first piece of each plane, and the total
    size_t window = 0;          // most pieces taken and not yet written

    std::mutex lock;
    std::condition_variable roomMade; // a piece was written, or the run failed
    std::condition_variable pieceDone;
    std::vector<TRunPiece> pieces;
    std::vector<std::pair<uint8_t*, size_t>> spare; // written pieces' buffers, with their sizes
    size_t nextToTake = 0;
    size_t written = 0;
    bool failed = false;

    // A buffer of at least bytes, from the spares when one fits; under lock.
    uint8_t* takeSpare(size_t bytes)
    {
        for (size_t i = 0; i < spare.size(); ++i)
            if (spare[i].second >= bytes) {
                uint8_t* b = spare[i].first;
                spare[i] = spare.back();
                spare.pop_back();
                return b;
            }
        return nullptr;
    }
};

void blockRunWorker(void* param)
{
    auto& run = *static_cast<TBlockRun*>(static_cast<TParallelFuncParam*>(param)->item);
    uint8_t* uniform[kUniformSlots] = {};
    const size_t total = run.starts.back();
    std::unique_lock<std::mutex> hold(run.lock);
    for (;;) {
        while (!run.failed && run.nextToTake < total && run.nextToTake - run.written >= run.window)
            run.roomMade.wait(hold);
        if (run.failed || run.nextToTake >= total)
            break;
        const size_t g = run.nextToTake++;
        const size_t p = size_t(std::upper_bound(run.starts.begin(), run.starts.end(), g)
                                - run.starts.begin()) - 1;
        CBlockPlane& plane = *run.planes[p];
        const size_t bytes = plane.bufferBytes();
        uint8_t* buffer = run.takeSpare(bytes);
        hold.unlock();
        if (!buffer)
            buffer = static_cast<uint8_t*>(std::malloc(bytes));
        size_t length = 0;
        const bool ok = buffer && plane.encode(g - run.starts[p], buffer, length, uniform);
        hold.lock();
        if (!ok) {
            std::free(buffer);
            run.failed = true;
            run.roomMade.notify_all();
            run.pieceDone.notify_all();
            break;
        }
        run.pieces[g] = {buffer, length, true};
        run.pieceDone.notify_all();
    }
    hold.unlock();
    for (uint8_t* u : uniform)
        std::free(u);
}

// Writes the blocks of the listed planes while the workers compress.
bool writeRunBlocks(TBlockRun& run, CFileStream& out, const TTileBlockEdge& edge)
{
    bool ok = true;
    for (size_t p = 0; ok && p < run.planes.size(); ++p) {
        const CBlockPlane& plane = *run.planes[p];
        ok = edge(p, false) && out.writeInt32(plane.count)
             && (plane.count == 0 || out.writeInt32(kTileBlockTileSize));
        for (size_t g = run.starts[p]; ok && g < run.starts[p + 1]; ++g) {
            std::unique_lock<std::mutex> hold(run.lock);
            while (!run.pieces[g].ready && !run.failed)
                run.pieceDone.wait(hold);
            if (!run.pieces[g].ready)
                return false;
            const TRunPiece piece = run.pieces[g];
            hold.unlock();
            ok = piece.length == 0 || out.write(piece.buffer, int64_t(piece.length));
            hold.lock();
            run.pieces[g].buffer = nullptr;
            if (run.spare.size() < run.window)
                run.spare.emplace_back(piece.buffer, plane.bufferBytes()); // reserved: cannot throw
            else
                std::free(piece.buffer);
            ++run.written;
            run.roomMade.notify_one();
        }
        ok = ok && edge(p, true);
    }
    return ok;
}

bool writeBlocks(const std::vector<TTileGridRef>& list, CFileStream& out, bool zlib,
                 const TTileBlockEdge& edge)
{
    std::vector<std::unique_ptr<CBlockPlane>> own;
    TRunCompact compact;
    TBlockRun run;
    try {
        own.reserve(list.size());
        for (const TTileGridRef& p : list) {
            own.push_back(blockPlaneOf(p, zlib));
            if (!own.back())
                return false;
            compact.planes.push_back(own.back().get());
        }
        run.planes = compact.planes;
        compact.starts.push_back(0);
        for (const CBlockPlane* p : compact.planes)
            compact.starts.push_back(compact.starts.back()
                                     + (p->cells() + kCompactStep - 1) / kCompactStep);
    } catch (const std::bad_alloc&) {
        return false;
    }

    // 1. Every plane compacted, in one pass shared by all.
    const int workers = clampWorkerCount(kMaxTasks);
    runWorkerOnEach(&runCompactWorker, &compact, workers);

    // 2. The records of every block listed, and the pieces they make.
    try {
        run.starts.push_back(0);
        for (CBlockPlane* p : run.planes) {
            if (!p->list())
                return false;
            run.starts.push_back(run.starts.back() + p->pieces);
        }
        run.pieces.resize(run.starts.back());
        // Room for the workers to go on while the writing thread waits for a
        // core on a busy machine: three pieces a worker kept them waiting.
        run.window = size_t(workers) * 8;
        run.spare.reserve(run.window);
    } catch (const std::bad_alloc&) {
        return false;
    }

    // 3. The workers compress while this thread writes.
    bool ok = true;
    std::thread compressing;
    if (workers > 1 && isMultiThreadEnabled() && run.starts.back() > 1) {
        // Without a thread compressing stays empty and this thread does it all below.
        (void)tryStartThread(compressing, [&run, workers] {
                try {
                    std::vector<void*> items(size_t(workers), &run);
                    TParallelJob job(&blockRunWorker);
                    job.threadRequest = workers;
                    parallelFor(&job, items);
                } catch (...) {
                    // A task could not be started: the run cannot finish.
                    std::lock_guard<std::mutex> hold(run.lock);
                    run.failed = true;
                    run.pieceDone.notify_all();
                    run.roomMade.notify_all();
                }
            });
    }
    if (compressing.joinable()) {
        ok = writeRunBlocks(run, out, edge);
        {
            std::lock_guard<std::mutex> hold(run.lock);
            if (!ok)
                run.failed = true;
            run.roomMade.notify_all();
        }
        compressing.join();
    } else {
        // One thread: compressing every piece first would hold them all, so
        // each block is written as the serial writer writes it.
        for (size_t p = 0; ok && p < list.size(); ++p) {
            ok = edge(p, false);
            visitGrid(list[p], [&](const auto& grid) { ok = ok && writeSerial(grid, out, zlib); });
            ok = ok && edge(p, true);
        }
    }
    for (const TRunPiece& piece : run.pieces)
        std::free(piece.buffer);
    for (const auto& b : run.spare)
        std::free(b.first);
    return ok;
}

} // namespace

bool writeTileBlock1(const CImageTile1& image, CFileStream& out, bool zlib)
{
    return writeBlock(image, out, zlib);
}
bool writeTileBlock8(const CImageTile8& image, CFileStream& out, bool zlib)
{
    return writeBlock(image, out, zlib);
}
bool writeTileBlock16(const CImageTile16& image, CFileStream& out, bool zlib)
{
    return writeBlock(image, out, zlib);
}
bool writeTileBlock32(const CImageTile32& image, CFileStream& out, bool zlib)
{
    return writeBlock(image, out, zlib);
}
bool writeTileBlock64(const CImageTile64& image, CFileStream& out, bool zlib)
{
    return writeBlock(image, out, zlib);
}

bool writeTileBlocks(const std::vector<TTileGridRef>& planes, CFileStream& out, bool zlib,
                     const TTileBlockEdge& edge)
{
    return writeBlocks(planes, out, zlib, edge);
}

bool writeTileBlockSerial1(const CImageTile1& image, CFileStream& out, bool zlib)
{
    return writeSerial(image, out, zlib);
}
bool writeTileBlockSerial8(const CImageTile8& image, CFileStream& out, bool zlib)
{
    return writeSerial(image, out, zlib);
}
bool writeTileBlockSerial16(const CImageTile16& image, CFileStream& out, bool zlib)
{
    return writeSerial(image, out, zlib);
}
bool writeTileBlockSerial32(const CImageTile32& image, CFileStream& out, bool zlib)
{
    return writeSerial(image, out, zlib);
}
bool writeTileBlockSerial64(const CImageTile64& image, CFileStream& out, bool zlib)
{
    return writeSerial(image, out, zlib);
}

void encodeTileBlocksTask1(void* param)
{
    encodeTask<CImage1>(param);
}
void encodeTileBlocksTask8(void* param)
{
    encodeTask<CImage8>(param);
}
void encodeTileBlocksTask16(void* param)
{
    encodeTask<CImage16>(param);
}
void encodeTileBlocksTask32(void* param)
{
    encodeTask<CImage32>(param);
}
void encodeTileBlocksTask64(void* param)
{
    encodeTask<CImage64>(param);
}

} // namespace vemo
