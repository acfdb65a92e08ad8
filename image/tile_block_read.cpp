// The tile block reader: the plain read, the one that feeds an image's
// levels, the salvaging read of a damaged block, and the shared read that
// spreads one block's records over the workers of an open.
#include "image/tile_blocks.h"

#include "core/zlib_codec.h"
#include "image/image_base.h"
#include "image/mipmap.h"
#include "image/tile_block_parts.h"
#include "image/tile_bytes.h"

#include <snappy.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace vemo {

namespace {

using tile_bytes::kTileSide;
using tile_bytes::tileBytes;
using tile_bytes::tileFits;
using tile_bytes::TTileBytes;
using tile_block_parts::compactTileInPlace;
using tile_block_parts::kMaxTasks;
using tile_block_parts::padOf;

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
    constexpr size_t kBytes = TTileBytes<T>::value;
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
    constexpr size_t kBytes = TTileBytes<T>::value;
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

namespace {

template <class T>
bool recordIsUniform(int32_t kind, const uint8_t* data, size_t n)
{
    using Image = CImageTile<T, 128>;
    if (kind != kTileBlockZlib && kind != kTileBlockSnappy)
        return false;
    std::unique_ptr<T> t(Image::newUnfilledTile());
    if (!t || !tileFits(*t) || !decodeRecord(kind, data, n, tileBytes(*t), TTileBytes<T>::value))
        return false;
    typename Image::Pixel v = 0;
    return compactTileInPlace(*t, v);
}

} // namespace

bool tileRecordIsUniform1(int32_t kind, const uint8_t* data, size_t n)
{
    return recordIsUniform<CImage1>(kind, data, n);
}
bool tileRecordIsUniform8(int32_t kind, const uint8_t* data, size_t n)
{
    return recordIsUniform<CImage8>(kind, data, n);
}
bool tileRecordIsUniform16(int32_t kind, const uint8_t* data, size_t n)
{
    return recordIsUniform<CImage16>(kind, data, n);
}
bool tileRecordIsUniform32(int32_t kind, const uint8_t* data, size_t n)
{
    return recordIsUniform<CImage32>(kind, data, n);
}
bool tileRecordIsUniform64(int32_t kind, const uint8_t* data, size_t n)
{
    return recordIsUniform<CImage64>(kind, data, n);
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

} // namespace vemo
