#include "image/tile_blocks.h"

#include "core/zlib_codec.h"
#include "image/image_base.h"
#include "image/mipmap.h"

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

constexpr int kTileSide = 128;
constexpr int kMaxTasks = 16;
constexpr uint32_t kTaskStreamStep = 1024; // grow step of an encodeTileBlocksTask stream

// Bytes of one tile's pixel buffer by plain pixel type.
template <class T>
struct TBlockTraits;
template <>
struct TBlockTraits<CImage1> {
    static constexpr size_t kBytes = 2048;
};
template <>
struct TBlockTraits<CImage8> {
    static constexpr size_t kBytes = 16384;
};
template <>
struct TBlockTraits<CImage16> {
    static constexpr size_t kBytes = 32768;
};
template <>
struct TBlockTraits<CImage32> {
    static constexpr size_t kBytes = 65536;
};
template <>
struct TBlockTraits<CImage64> {
    static constexpr size_t kBytes = 131072;
};

// Room for zlib's and Snappy's worst case on one tile.
size_t scratchBytesFor(size_t pixelBytes)
{
    return std::max(pixelBytes * 2, snappy::MaxCompressedLength(pixelBytes));
}

// The tile is the full 128 by 128 contiguous buffer a record describes.
template <class T>
bool tileFits(const T& t)
{
    return t.width == kTileSide && t.height == kTileSide && t.data && t.isContiguous()
           && t.byteCount() == TBlockTraits<T>::kBytes;
}

template <class T>
const uint8_t* tileBytes(const T& t)
{
    return reinterpret_cast<const uint8_t*>(t.data);
}
template <class T>
uint8_t* tileBytes(T& t)
{
    return reinterpret_cast<uint8_t*>(t.data);
}

// A whole tile's pixel buffer holding one value, as a uniform tile lies in
// memory (a 1-bit value with bit 0 set fills every bit).
template <class T, class Pixel>
void fillTileBuffer(uint8_t* buf, Pixel v)
{
    if constexpr (std::is_same<T, CImage1>::value) {
        std::memset(buf, (v & 1) ? 0xFF : 0x00, TBlockTraits<T>::kBytes);
    } else {
        const size_t n = TBlockTraits<T>::kBytes / sizeof(Pixel);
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

// Whether cleaning the transparent pixels of a whole 128 by 128 tile would
// change any. Most tiles have none, and reading them costs less than
// rewriting every pixel.
template <class T>
bool hasUncleanPixels(const T& t)
{
    if constexpr (std::is_same<T, CImage32>::value) {
        // Without a branch a pixel, so that it vectorises: it runs over every
        // tile an open decodes, and a pixel at a time it cost a tenth of the
        // inflating.
        const uint32_t* d = t.data;
        const size_t n = size_t(kTileSide) * size_t(kTileSide);
        uint32_t unclean = 0;
        for (size_t i = 0; i < n; ++i)
            unclean |= d[i] & (0u - uint32_t(d[i] < 0x01000000u));
        return unclean != 0;
    } else if constexpr (std::is_same<T, CImage64>::value) {
        using P = std::remove_const_t<std::remove_pointer_t<decltype(t.data)>>;
        const P* d = t.data;
        const size_t n = size_t(kTileSide) * size_t(kTileSide);
        bool unclean = false;
        for (size_t i = 0; i < n; ++i) {
            P q = d[i];
            T::cleanTransparentPixel(q);
            unclean |= q != d[i];
        }
        return unclean;
    } else {
        (void)t;
        return false;
    }
}

// A tile's clean-up as a compacting image does it: true when it is uniform,
// with the value (transparent cleaned to 0) in v; otherwise its transparent
// pixels are cleaned.
template <class T, class Pixel>
bool compactTileInPlace(T& t, Pixel& v)
{
    if (tile_detail::TTileTraits<T>::isUniform(t, v)) {
        T::cleanTransparentPixel(v);
        return true;
    }
    if (!tileFits(t) || hasUncleanPixels(t))
        t.cleanTransparent();
    return false;
}

const uint8_t kZeros[4] = {0, 0, 0, 0};

size_t padOf(size_t n)
{
    return (4 - (n & 3)) & 3;
}

template <class T>
void encodeTask(void* param)
{
    auto* p = static_cast<TParallelFuncParam*>(param);
    auto* job = static_cast<TTileBlockJob*>(p->item);
    const auto& image = *static_cast<const CImageTile<T, 128>*>(job->image);
    constexpr size_t kBytes = TBlockTraits<T>::kBytes;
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
    constexpr size_t kBytes = TBlockTraits<T>::kBytes;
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
    return std::max<size_t>(1, (size_t(1) << (zlib ? 18 : 20)) / TBlockTraits<T>::kBytes);
}

// Bytes one record can take at most.
template <class T>
size_t maxRecordBytes()
{
    return 16 + scratchBytesFor(TBlockTraits<T>::kBytes) + 3;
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
    constexpr size_t kBytes = TBlockTraits<T>::kBytes;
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

uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Decodes one record's data into exactly kBytes of output.
bool decodeRecord(int32_t kind, const uint8_t* data, size_t n, uint8_t* out, size_t kBytes)
{
    if (kind == kTileBlockZlib)
        return zlibInflateExact(data, n, out, kBytes);
    const char* src = reinterpret_cast<const char*>(data);
    size_t decoded = 0;
    return snappy::GetUncompressedLength(src, n, &decoded) && decoded == kBytes
           && snappy::RawUncompress(src, n, reinterpret_cast<char*>(out));
}

// Largest other tile size a block may declare: one decoded record of 64-bit
// pixels then takes at most 8 MiB.
constexpr int32_t kMaxOtherTileSize = 1024;

// A block of another tile size: each record covers tileSize by tileSize
// pixels at (column x size, row x size), clipped to the image. Every record
// is decoded once to check it before the image is touched, and every tile
// the records reach is created up front, so a failure changes nothing; then
// the records are decoded again and copied in, and the whole image is
// compacted.
template <class T>
bool readOtherSize(CImageTile<T, 128>& image, const uint8_t* data, size_t length, int32_t count,
                   int32_t tileSize)
{
    using Pixel = typename CImageTile<T, 128>::Pixel;
    if (tileSize < 1 || tileSize > kMaxOtherTileSize)
        return false;
    T temp;
    if (!temp.resize(tileSize, tileSize) || !temp.data)
        return false;
    const size_t bytes = temp.byteCount();
    uint8_t* buf = reinterpret_cast<uint8_t*>(temp.data);

    struct TRecord {
        int64_t x, y; // top left in image pixels
        int32_t kind;
        size_t offset, n;
    };
    std::vector<TRecord> records;
    std::vector<size_t> created;
    try {
        records.reserve(size_t(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_t pos = 8;
    for (int32_t i = 0; i < count; ++i) {
        if (length - pos < 16)
            return false;
        const int32_t col = int32_t(readU32(data + pos));
        const int32_t row = int32_t(readU32(data + pos + 4));
        const int32_t kind = int32_t(readU32(data + pos + 8));
        const int32_t n = int32_t(readU32(data + pos + 12));
        pos += 16;
        if (n < 0 || size_t(n) > length - pos)
            return false;
        const size_t offset = pos;
        pos += std::min(size_t(n) + padOf(size_t(n)), length - pos);
        if (kind != kTileBlockZlib && kind != kTileBlockSnappy)
            continue;
        if (!decodeRecord(kind, data + offset, size_t(n), buf, bytes))
            return false;
        records.push_back({int64_t(col) * tileSize, int64_t(row) * tileSize, kind, offset,
                           size_t(n)}); // reserved: cannot throw
    }

    auto clipOf = [&](const TRecord& r, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) {
        x0 = std::max<int64_t>(r.x, 0);
        y0 = std::max<int64_t>(r.y, 0);
        x1 = std::min<int64_t>(r.x + tileSize, image.width);
        y1 = std::min<int64_t>(r.y + tileSize, image.height);
        return x0 < x1 && y0 < y1;
    };
    auto rollBack = [&]() {
        for (size_t cell : created) {
            const int c = int(cell % size_t(image.cols)), r = int(cell / size_t(image.cols));
            image.setTileUniform(c, r, image.fillValue(c, r));
        }
        return false;
    };
    for (const TRecord& r : records) {
        int64_t x0, y0, x1, y1;
        if (!clipOf(r, x0, y0, x1, y1))
            continue;
        for (int64_t tr = y0 / kTileSide; tr <= (y1 - 1) / kTileSide; ++tr) {
            for (int64_t tc = x0 / kTileSide; tc <= (x1 - 1) / kTileSide; ++tc) {
                T* t = image.tile(int(tc), int(tr));
                if (!t) {
                    t = image.getOrCreateTileChecked(int(tc), int(tr));
                    if (t) {
                        try {
                            created.push_back(size_t(tr) * size_t(image.cols) + size_t(tc));
                        } catch (const std::bad_alloc&) {
                            image.setTileUniform(int(tc), int(tr), image.fillValue(int(tc), int(tr)));
                            return rollBack();
                        }
                    }
                }
                if (!t || !tileFits(*t))
                    return rollBack();
            }
        }
    }

    for (const TRecord& r : records) {
        int64_t x0, y0, x1, y1;
        if (!clipOf(r, x0, y0, x1, y1))
            continue;
        // Decoded successfully above, and decoding is deterministic.
        if (!decodeRecord(r.kind, data + r.offset, r.n, buf, bytes))
            return false;
        for (int64_t y = y0; y < y1; ++y)
            for (int64_t x = x0; x < x1; ++x)
                image.setPixel(int(x), int(y), Pixel(temp.getPixel(int(x - r.x), int(y - r.y))));
    }
    image.compact();
    return true;
}

} // namespace

// Not internal: the state of a shared read holds them.
namespace tile_block_read {

// One record of a tile block, checked for framing, waiting to be decoded.
struct TBlockRecord {
    int32_t col;
    int32_t row;
    int32_t kind;
    uint32_t n;
    size_t offset;  // of the record's data in the block
    bool last;      // the last record of its position: the one that stays
};

// A record decoded into a tile that is not in the image yet, or found
// uniform (tile null, value kept).
template <class T>
struct TStagedTile {
    T* tile = nullptr; // owned until committed
    typename CImageTile<T, 128>::Pixel value = 0;
    bool uniform = false;
};

template <class T>
struct TBlockDecode {
    const uint8_t* data = nullptr;
    const std::vector<TBlockRecord>* records = nullptr;
    std::vector<TStagedTile<T>>* staged = nullptr; // per record; filled for last records
    // Set when the image was empty: each staying record goes straight into
    // it, and into the feed of its levels, by the worker that decoded it.
    CImageTile<T, 128>* direct = nullptr;
    typename CMipmap<T>::CLevelFeed* feed = nullptr;
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    // Salvaging: a record whose data does not decode leaves its position
    // as it was and is counted here instead of failing the block.
    bool salvage = false;
    std::atomic<size_t> damaged{0};
};

} // namespace tile_block_read

using tile_block_read::TBlockDecode;
using tile_block_read::TBlockRecord;
using tile_block_read::TStagedTile;

namespace {

// Records per turn of a decoding worker.
constexpr size_t kDecodeStep = 4;

// Decodes record i: the staying record of a position into a new tile,
// compacted as the image would compact it; any other one only to check it.
// False when the block fails: out of memory, or, unless salvaging, a record
// that does not decode.
template <class T>
bool decodeOne(TBlockDecode<T>& d, size_t i, uint8_t*& scratch)
{
    using Image = CImageTile<T, 128>;
    constexpr size_t kBytes = TBlockTraits<T>::kBytes;
    const TBlockRecord& r = (*d.records)[i];
    const uint8_t* body = d.data + r.offset;
    auto damaged = [&]() {
        if (!d.salvage)
            return false;
        d.damaged.fetch_add(1);
        // The position keeps what it had; an empty image fed to its levels
        // still has it fed, so the feed ends complete.
        if (r.last && d.direct)
            d.feed->baseTileWritten(*d.direct, r.col, r.row);
        return true;
    };
    if (!r.last) {
        if (!scratch)
            scratch = static_cast<uint8_t*>(imageMalloc(kBytes));
        if (!scratch)
            return false;
        return decodeRecord(r.kind, body, r.n, scratch, kBytes) || damaged();
    }
    T* t = Image::newUnfilledTile();
    if (!t || !tileFits(*t)) {
        delete t;
        return false;
    }
    if (!decodeRecord(r.kind, body, r.n, tileBytes(*t), kBytes)) {
        delete t;
        return damaged();
    }
    typename Image::Pixel v = 0;
    if (d.direct) {
        // Each position is this record's alone, and its levels' blocks are
        // made while the tile is still in this core's cache.
        Image& image = *d.direct;
        if (compactTileInPlace(*t, v)) {
            delete t;
            image.setTileUniform(r.col, r.row, v);
        } else if (!image.adoptTile(r.col, r.row, t)) {
            delete t;
            return false;
        }
        d.feed->baseTileWritten(image, r.col, r.row);
        return true;
    }
    TStagedTile<T>& out = (*d.staged)[i];
    if (compactTileInPlace(*t, v)) {
        delete t;
        out.uniform = true;
        out.value = v;
    } else {
        out.tile = t;
    }
    return true;
}

template <class T>
void decodeWorker(void* param)
{
    auto* p = static_cast<TParallelFuncParam*>(param);
    auto& d = *static_cast<TBlockDecode<T>*>(p->item);
    const size_t n = d.records->size();
    uint8_t* scratch = nullptr;
    for (;;) {
        const size_t first = d.next.fetch_add(kDecodeStep);
        if (first >= n || d.failed.load())
            break;
        const size_t last = std::min(n, first + kDecodeStep);
        for (size_t i = first; i < last; ++i)
            if (!decodeOne(d, i, scratch)) {
                d.failed.store(true);
                break;
            }
    }
    std::free(scratch);
}

// Whether the image holds nothing but its default fill.
template <class T>
bool isBlank(const CImageTile<T, 128>& image)
{
    if (image.presentTileCount() != 0)
        return false;
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c)
            if (image.fillValue(c, r) != image.defaultFill)
                return false;
    return true;
}

// The first part of a block's read: its header. kEmpty when nothing is to
// change, kOther for another tile size, kBroken when malformed; otherwise
// count holds the number of records.
enum class TBlockHead { kRecords, kEmpty, kOther, kBroken };

TBlockHead readBlockHead(const uint8_t* data, size_t length, int32_t& count, int32_t& tileSize)
{
    if (length == 0)
        return TBlockHead::kEmpty;
    if (!data || length < 4)
        return TBlockHead::kBroken;
    count = int32_t(readU32(data));
    if (count == 0)
        return TBlockHead::kEmpty;
    if (count < 0 || length < 8)
        return TBlockHead::kBroken;
    tileSize = int32_t(readU32(data + 4));
    // Every record needs at least its 16 header bytes.
    if (size_t(count) > (length - 8) / 16)
        return TBlockHead::kBroken;
    return tileSize == kTileBlockTileSize ? TBlockHead::kRecords : TBlockHead::kOther;
}

// Checks the framing of every record of a block of 128-pixel tiles; the
// image is not touched. A position named twice takes its last record; the
// earlier ones are decoded all the same, since a broken one breaks the
// block. lastOf gets, per cell, the index of its record or -1.
//
// With damaged given (salvaging), a record whose framing is broken ends the
// list there instead of failing it, keeping the records before it, and a
// record that cannot hold a tile is left out; each such break counts one.
// False then only when memory runs out.
template <class T>
bool listBlockRecords(const CImageTile<T, 128>& image, const uint8_t* data, size_t length,
                      int32_t count, std::vector<TBlockRecord>& records, std::vector<int32_t>& lastOf,
                      size_t* damaged = nullptr)
{
    constexpr size_t kBytes = TBlockTraits<T>::kBytes;
    try {
        lastOf.assign(image.tileCount, -1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto broken = [&]() {
        if (!damaged)
            return false;
        ++*damaged;
        return true;
    };
    size_t pos = 8;
    for (int32_t i = 0; i < count; ++i) {
        if (length - pos < 16)
            return broken();
        const int32_t col = int32_t(readU32(data + pos));
        const int32_t row = int32_t(readU32(data + pos + 4));
        const int32_t kind = int32_t(readU32(data + pos + 8));
        const int32_t n = int32_t(readU32(data + pos + 12));
        pos += 16;
        if (n < 0 || size_t(n) > length - pos
            || unsigned(col) >= unsigned(image.cols) || unsigned(row) >= unsigned(image.rows))
            return broken();
        const size_t offset = pos;
        // The last record's padding may be missing; nothing follows it.
        pos += std::min(size_t(n) + padOf(size_t(n)), length - pos);
        if (kind != kTileBlockZlib && kind != kTileBlockSnappy)
            continue; // unknown kinds are skipped by their length
        // No empty record decodes to a tile, and a Snappy record states its
        // size up front: both fail here before anything is held for them.
        size_t stated = 0;
        if (n == 0
            || (kind == kTileBlockSnappy
                && !(snappy::GetUncompressedLength(reinterpret_cast<const char*>(data + offset),
                                                   size_t(n), &stated)
                     && stated == kBytes))) {
            if (!broken())
                return false;
            continue;
        }
        const size_t cell = size_t(row) * size_t(image.cols) + size_t(col);
        try {
            if (lastOf[cell] >= 0)
                records[size_t(lastOf[cell])].last = false;
            lastOf[cell] = int32_t(records.size());
            records.push_back({col, row, kind, uint32_t(n), offset, true});
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return true;
}

// Makes d put each staying record straight into the empty image and its
// feed; the positions without a record are fed at once, being final.
template <class T>
void decodeDirectly(TBlockDecode<T>& d, CImageTile<T, 128>& image,
                    typename CMipmap<T>::CLevelFeed& feed, const std::vector<int32_t>& lastOf)
{
    d.direct = &image;
    d.feed = &feed;
    for (int row = 0; row < image.rows; ++row)
        for (int col = 0; col < image.cols; ++col)
            if (lastOf[size_t(row) * size_t(image.cols) + size_t(col)] < 0)
                feed.baseTileWritten(image, col, row);
}

// After a failed direct decode: the image empty again, as it was.
template <class T>
void undoDirectDecode(TBlockDecode<T>& d)
{
    CImageTile<T, 128>& image = *d.direct;
    for (int row = 0; row < image.rows; ++row)
        for (int col = 0; col < image.cols; ++col)
            image.setTileUniform(col, row, image.defaultFill);
    d.feed->reset();
}

// With damaged given, salvages what it can (see readTileBlock32): every
// damaged record or break counts one there, and false means only that
// memory ran out (the image is then as it was).
template <class T>
bool readBlock(CImageTile<T, 128>& image, const uint8_t* data, size_t length,
               typename CMipmap<T>::CLevelFeed* feed = nullptr, size_t* damaged = nullptr)
{
    int32_t count = 0, tileSize = 0;
    switch (readBlockHead(data, length, count, tileSize)) {
    case TBlockHead::kEmpty:
        return true;
    case TBlockHead::kBroken:
        if (!damaged)
            return false;
        ++*damaged; // nothing to be told from it: the image stays as it was
        return true;
    case TBlockHead::kOther:
        // Read whole or not at all: not worth salvaging a form no writer
        // of ours makes.
        if (readOtherSize(image, data, length, count, tileSize))
            return true;
        if (!damaged)
            return false;
        ++*damaged;
        return true;
    case TBlockHead::kRecords:
        break;
    }

    // 1. Check the framing of every record; the image is not touched until
    // every record has decoded, so a malformed block leaves it exactly as it
    // was (salvaging: the records before a break are kept).
    std::vector<TBlockRecord> records;
    std::vector<int32_t> lastOf;
    if (!listBlockRecords(image, data, length, count, records, lastOf, damaged))
        return false;

    // 2. Decode, on several threads when there is enough to share. An
    // empty image fed to its levels takes the tiles as they come; a
    // failure then makes it empty again, as it was.
    TBlockDecode<T> d;
    d.data = data;
    d.records = &records;
    d.salvage = damaged != nullptr;
    std::vector<TStagedTile<T>> staged;
    if (feed && feed->active() && isBlank(image)) {
        decodeDirectly(d, image, *feed, lastOf);
    } else {
        try {
            staged.resize(records.size());
        } catch (const std::bad_alloc&) {
            return false;
        }
        d.staged = &staged;
    }
    const int workers = clampWorkerCount(int(std::min<size_t>(records.size() / (2 * kDecodeStep), kMaxTasks)));
    runWorkerOnEach(&decodeWorker<T>, &d, workers);
    if (d.failed.load()) {
        for (TStagedTile<T>& t : staged)
            delete t.tile;
        if (d.direct)
            undoDirectDecode(d);
        return false;
    }
    if (damaged)
        *damaged += d.damaged.load();
    if (d.direct)
        return true;

    // 3. Apply: nothing can fail from here on.
    for (size_t i = 0; i < records.size(); ++i) {
        const TBlockRecord& r = records[i];
        if (!r.last)
            continue;
        TStagedTile<T>& t = staged[i];
        if (t.uniform)
            image.setTileUniform(r.col, r.row, t.value);
        else if (t.tile && image.adoptTile(r.col, r.row, t.tile)) // none: damaged, kept as it was
            t.tile = nullptr;
    }
    for (TStagedTile<T>& t : staged)
        delete t.tile; // only a tile adoptTile refused, which the checks rule out
    return true;
}

// ---- Compaction on several threads

template <class T>
struct TCompactJob {
    CImageTile<T, 128>* image = nullptr;
    std::atomic<size_t> next{0};
};

// Cells per turn of a compacting worker.
constexpr size_t kCompactStep = 16;

template <class T>
void compactCells(CImageTile<T, 128>& image, size_t first, size_t last)
{
    for (size_t i = first; i < last; ++i) {
        T* t = image.tileAt(i);
        if (!t)
            continue;
        typename CImageTile<T, 128>::Pixel v = 0;
        if (compactTileInPlace(*t, v))
            image.setTileUniform(int(i % size_t(image.cols)), int(i / size_t(image.cols)), v);
    }
}

template <class T>
void compactWorker(void* param)
{
    auto& job = *static_cast<TCompactJob<T>*>(static_cast<TParallelFuncParam*>(param)->item);
    const size_t n = job.image->tileCount;
    for (;;) {
        const size_t first = job.next.fetch_add(kCompactStep);
        if (first >= n)
            break;
        compactCells(*job.image, first, std::min(n, first + kCompactStep));
    }
}

// Each cell is its own: workers never touch the same one.
template <class T>
void compactImage(CImageTile<T, 128>& image)
{
    const size_t present = image.presentTileCount();
    const int workers = clampWorkerCount(int(std::min<size_t>(present / kCompactStep, kMaxTasks)));
    if (workers <= 1 || !isMultiThreadEnabled()) {
        compactCells(image, 0, image.tileCount);
        return;
    }
    TCompactJob<T> job;
    job.image = &image;
    std::vector<void*> items(size_t(workers), &job);
    TParallelJob run(&compactWorker<T>);
    run.threadRequest = workers;
    parallelFor(&run, items);
}

template <class T>
bool writeRows(const CImageTile<T, 128>& image, CMemoryStream& out)
{
    using Image = CImageTile<T, 128>;
    using Traits = tile_detail::TTileTraits<T>;
    if (image.tileCount == 0 || image.width <= 0 || image.height <= 0)
        return true;
    const size_t groups = (size_t(image.width) + 63) / 64;
    // Bytes of 64 pixels: 8 for 1-bit, 64 x pixel size otherwise.
    const size_t groupBytes = std::is_same<T, CImage1>::value ? 8 : 64 * sizeof(typename Image::Row);
    const size_t rowBytes = groups * groupBytes;
    const size_t segBytes = Image::kSegmentBytes;
    const int lastCol = std::min(image.width / kTileSide, image.cols - 1);
    const size_t gathered = size_t(lastCol + 1) * segBytes;
    // A buffer of our own: the image's scratch rows may be in use elsewhere.
    std::vector<uint8_t> buffer;
    try {
        buffer.assign(std::max(gathered, rowBytes), 0);
    } catch (const std::bad_alloc&) {
        return false; // nothing was appended
    }
    for (int y = 0; y < image.height; ++y) {
        const int tileRow = y / kTileSide;
        bool content = false;
        for (int c = 0; c < image.cols && !content; ++c)
            content = image.tile(c, tileRow) || image.fillValue(c, tileRow) != image.defaultFill;
        if (!content)
            continue;
        for (int c = 0; c <= lastCol; ++c) {
            uint8_t* seg = buffer.data() + size_t(c) * segBytes;
            const T* t = image.tile(c, tileRow);
            if (t && tileFits(*t)) {
                std::memcpy(seg, tileBytes(*t) + size_t(y % kTileSide) * size_t(t->pitch), segBytes);
            } else {
                Traits::fillSegment(reinterpret_cast<typename Image::Row*>(seg),
                                    image.fillValue(c, tileRow));
            }
        }
        out.writeInt32(uint32_t(y));
        out.writeBytes(buffer.data(), int64_t(rowBytes));
    }
    return true;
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
        try {
            compressing = std::thread([&run, workers] {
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
        } catch (const std::system_error&) {
            compressing = std::thread(); // written by this thread below
        }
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

struct CSharedTileBlockRead32::TState {
    TBlockDecode<CImage32> d;
    std::vector<TBlockRecord> records;
    std::atomic<size_t> done{0};
};

CSharedTileBlockRead32::CSharedTileBlockRead32() = default;
CSharedTileBlockRead32::~CSharedTileBlockRead32() = default;

CSharedTileBlockRead32::TStart CSharedTileBlockRead32::start(CImageTile32& image, const uint8_t* data,
                                                             size_t length, CMipmap32::CLevelFeed& feed,
                                                             bool salvage)
{
    m.reset();
    m_framingDamage = 0;
    int32_t count = 0, tileSize = 0;
    switch (readBlockHead(data, length, count, tileSize)) {
    case TBlockHead::kEmpty:
        return TStart::kDone;
    case TBlockHead::kBroken:
        if (!salvage)
            return TStart::kBroken;
        m_framingDamage = 1; // nothing to be told from it: the image stays as it was
        return TStart::kDone;
    case TBlockHead::kOther:
        return TStart::kAlone;
    case TBlockHead::kRecords:
        break;
    }
    if (!feed.active() || !isBlank(image))
        return TStart::kAlone;
    std::unique_ptr<TState> state(new (std::nothrow) TState);
    std::vector<int32_t> lastOf;
    if (!state
        || !listBlockRecords(image, data, length, count, state->records, lastOf,
                             salvage ? &m_framingDamage : nullptr))
        return TStart::kBroken;
    state->d.data = data;
    state->d.records = &state->records;
    state->d.salvage = salvage;
    decodeDirectly(state->d, image, feed, lastOf);
    if (state->records.empty())
        return TStart::kDone;
    m = std::move(state);
    return TStart::kShared;
}

bool CSharedTileBlockRead32::hasWork() const
{
    return m && m->d.next.load(std::memory_order_relaxed) < m->records.size();
}

bool CSharedTileBlockRead32::decodeSome()
{
    if (!m)
        return false;
    TBlockDecode<CImage32>& d = m->d;
    const size_t n = m->records.size();
    const size_t first = d.next.fetch_add(kDecodeStep);
    if (first >= n)
        return false;
    const size_t last = std::min(n, first + kDecodeStep);
    uint8_t* scratch = nullptr;
    for (size_t i = first; i < last; ++i)
        if (!d.failed.load(std::memory_order_relaxed) && !decodeOne(d, i, scratch))
            d.failed.store(true);
    std::free(scratch);
    // Records after a failure are counted without being decoded, so that
    // the block still completes once, on the thread that counts its last.
    if (m->done.fetch_add(last - first, std::memory_order_acq_rel) + (last - first) != n)
        return false;
    if (d.failed.load())
        undoDirectDecode(d);
    return true;
}

bool CSharedTileBlockRead32::failed() const
{
    return m && m->d.failed.load();
}

size_t CSharedTileBlockRead32::damaged() const
{
    return m_framingDamage + (m ? m->d.damaged.load() : 0);
}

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

bool readTileBlock1(CImageTile1& image, const uint8_t* data, size_t length, size_t* damaged)
{
    return readBlock(image, data, length, nullptr, damaged);
}
bool readTileBlock8(CImageTile8& image, const uint8_t* data, size_t length, size_t* damaged)
{
    return readBlock(image, data, length, nullptr, damaged);
}
bool readTileBlock16(CImageTile16& image, const uint8_t* data, size_t length, size_t* damaged)
{
    return readBlock(image, data, length, nullptr, damaged);
}
bool readTileBlock32(CImageTile32& image, const uint8_t* data, size_t length, size_t* damaged)
{
    return readBlock(image, data, length, nullptr, damaged);
}
bool readTileBlock64(CImageTile64& image, const uint8_t* data, size_t length, size_t* damaged)
{
    return readBlock(image, data, length, nullptr, damaged);
}

bool readTileBlockFeeding32(CImageTile32& image, const uint8_t* data, size_t length,
                            CMipmap32::CLevelFeed& feed, size_t* damaged)
{
    return readBlock(image, data, length, &feed, damaged);
}

void compactTileImage1(CImageTile1& image)
{
    compactImage(image);
}
void compactTileImage8(CImageTile8& image)
{
    compactImage(image);
}
void compactTileImage16(CImageTile16& image)
{
    compactImage(image);
}
void compactTileImage32(CImageTile32& image)
{
    compactImage(image);
}
void compactTileImage64(CImageTile64& image)
{
    compactImage(image);
}

bool writeTileRows1(const CImageTile1& image, CMemoryStream& out)
{
    return writeRows(image, out);
}
bool writeTileRows8(const CImageTile8& image, CMemoryStream& out)
{
    return writeRows(image, out);
}
bool writeTileRows32(const CImageTile32& image, CMemoryStream& out)
{
    return writeRows(image, out);
}
bool writeTileRows64(const CImageTile64& image, CMemoryStream& out)
{
    return writeRows(image, out);
}

} // namespace vemo
