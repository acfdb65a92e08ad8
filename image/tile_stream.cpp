#include "image/tile_stream.h"

#include "image/image_base.h"
#include "image/tile_bytes.h"

#include <snappy.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

namespace vemo {

namespace {

using tile_bytes::kTileSide;
using tile_bytes::scratchBytesFor;
using tile_bytes::tileBytes;
using tile_bytes::tileFits;
using tile_bytes::TTileBytes;

template <class T>
constexpr bool kIsBitImage = false;
template <>
constexpr bool kIsBitImage<CImage1> = true;

// A store of more cells than this would need a stream past 2 GiB for its
// empty entries alone, beyond what its 32-bit fields can describe.
constexpr int64_t kMaxEntries = INT32_MAX / 12;

// Growth step of a stream while a store fills it.
constexpr uint32_t kStoreGrowStep = 0x100000;

bool writeValue(CMemoryStream& out, uint64_t value, size_t width)
{
    uint8_t bytes[8];
    for (size_t k = 0; k < width; ++k)
        bytes[k] = uint8_t(value >> (8 * k));
    return out.writeInt32(uint32_t(CTileStream::kKindUniform))
           && out.writeBytes(bytes, int64_t(width)) && out.padTo4(false);
}

bool writeBlock(CMemoryStream& out, int32_t kind, const uint8_t* bytes, size_t n)
{
    return out.writeInt32(uint32_t(kind)) && out.writeInt32(uint32_t(n))
           && out.writeBytes(bytes, int64_t(n)) && out.padTo4(false);
}

// One checked entry of a stream being loaded.
struct TEntry {
    int32_t col;
    int32_t row;
    int32_t kind;
    size_t cell;     // row x cols + col
    uint64_t value;  // kind 255
    size_t offset;   // kinds 0 and 2: the block's bytes in the stream
    size_t length;
};

// What one position ends up as after all its entries: the last entry decides
// the tile, the last empty or uniform entry the fill value.
struct TPlan {
    size_t last;
    size_t fillFrom; // an entry index, or SIZE_MAX for the fill value as it is
};

bool isBlock(int32_t kind)
{
    return kind == CTileStream::kKindRaw || kind == CTileStream::kKindSnappy;
}

} // namespace

CTileStream::CTileStream(int blockMode, CMemoryStream* stream)
    : m_blockMode(blockMode == kBlockRaw ? kBlockRaw : kBlockSnappy),
      m_stream(stream ? stream : new CMemoryStream(kStreamGrowStep))
{
}

CTileStream::~CTileStream()
{
    delete m_stream;
}

void CTileStream::dropSnapshot()
{
    m_valid = false;
    m_defaultFill = 0;
    m_stream->clear();
    if (m_stream->outOfMemory())
        *m_stream = CMemoryStream(m_stream->growStep());
}

template <class T>
bool CTileStream::store(const CImageTile<T, 128>& image, const TRect* rect)
{
    using Image = CImageTile<T, 128>;
    using Traits = tile_detail::TTileTraits<T>;
    using Pixel = typename Image::Pixel;
    constexpr size_t kBytes = TTileBytes<T>::value;
    constexpr size_t kValueWidth = sizeof(Pixel);
    // A 1-bit value is its bit 0, as the 1-bit fill reads it.
    auto stored = [](Pixel v) { return kIsBitImage<T> ? uint64_t(v & 1) : uint64_t(v); };

    TRect cells = rect ? *rect : TRect(0, 0, image.width, image.height);
    cells.toCells(kTileSide);
    const int64_t count = (cells.isNull() || cells.width <= 0 || cells.height <= 0)
                              ? 0
                              : int64_t(cells.width) * int64_t(cells.height);
    if (count > kMaxEntries) {
        dropSnapshot();
        return false;
    }

    // The entries go straight into the record's stream, grown in large steps
    // while it fills and trimmed after, so a snapshot's bytes are written
    // once and never copied.
    dropSnapshot();
    CMemoryStream& out = *m_stream;
    const uint32_t ownStep = out.growStep();
    out.setGrowStep(std::max<uint32_t>(ownStep, kStoreGrowStep));
    bool ok = out.writeInt32(uint32_t(count));
    uint8_t* scratch = nullptr; // imageMalloc'ed on the first Snappy block
    const size_t scratchBytes = scratchBytesFor(kBytes);
    const int64_t r1 = int64_t(cells.y) + (count ? cells.height : 0);
    const int64_t c1 = int64_t(cells.x) + (count ? cells.width : 0);
    for (int64_t r = cells.y; ok && r < r1; ++r) {
        for (int64_t c = cells.x; ok && c < c1; ++c) {
            const int col = int(c), row = int(r);
            const bool inGrid = unsigned(col) < unsigned(image.cols)
                                && unsigned(row) < unsigned(image.rows);
            const T* tile = inGrid ? image.tile(col, row) : nullptr;
            const Pixel fill = inGrid ? image.fillValue(col, row) : image.defaultFill;
            ok = out.writeInt32(uint32_t(col)) && out.writeInt32(uint32_t(row));
            if (!ok)
                break;
            Pixel value = 0;
            if (tile && !Traits::isUniform(*tile, value)) {
                if (!tileFits(*tile)) {
                    ok = false;
                } else if (m_blockMode == kBlockRaw) {
                    ok = writeBlock(out, kKindRaw, tileBytes(*tile), kBytes);
                } else {
                    if (!scratch)
                        scratch = static_cast<uint8_t*>(imageMalloc(scratchBytes));
                    if (!scratch) {
                        ok = false;
                    } else {
                        size_t n = 0;
                        snappy::RawCompress(reinterpret_cast<const char*>(tileBytes(*tile)), kBytes,
                                            reinterpret_cast<char*>(scratch), &n);
                        ok = writeBlock(out, kKindSnappy, scratch, n);
                    }
                }
            } else if (tile) {
                ok = writeValue(out, stored(value), kValueWidth);
            } else if (!inGrid || (fill == 0 && image.defaultFill == 0)) {
                // Outside the grid there is nothing to keep; and "empty"
                // loads as the default fill, so it may stand only for a zero
                // fill of an image whose default is zero.
                ok = out.writeInt32(uint32_t(kKindEmpty));
            } else {
                ok = writeValue(out, stored(fill), kValueWidth);
            }
        }
    }
    std::free(scratch);

    out.setGrowStep(ownStep);
    if (!ok || out.outOfMemory()) {
        dropSnapshot();
        return false;
    }
    out.fitCapacity();
    out.rewind();
    m_valid = true;
    m_defaultFill = uint64_t(image.defaultFill);
    return true;
}

template <class T>
bool CTileStream::load(CImageTile<T, 128>& image)
{
    using Image = CImageTile<T, 128>;
    using Pixel = typename Image::Pixel;
    constexpr size_t kBytes = TTileBytes<T>::value;
    constexpr size_t kValueWidth = sizeof(Pixel);
    const size_t scratchBytes = scratchBytesFor(kBytes);

    m_stream->rewind();
    const uint8_t* data = m_stream->data();
    if (!data || m_stream->length() < 4)
        return false;
    // Only the bytes written count, never the capacity behind them.
    const size_t end = size_t(m_stream->length());
    size_t pos = 0;
    auto readInt = [&](int32_t& v) {
        if (end - pos < 4)
            return false;
        const uint32_t u = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8
                           | uint32_t(data[pos + 2]) << 16 | uint32_t(data[pos + 3]) << 24;
        v = int32_t(u);
        pos += 4;
        return true;
    };
    // Skips n bytes and the padding after them; false when they are not all
    // there.
    auto skip = [&](size_t n) {
        if (end - pos < n)
            return false;
        pos += n;
        const size_t padded = (pos + 3) & ~size_t(3);
        if (padded > end)
            return false;
        pos = padded;
        return true;
    };

    int32_t count = 0;
    if (!readInt(count) || count < 0 || size_t(count) > (end - pos) / 12)
        return false;

    // 1. Check every entry; nothing is touched yet.
    std::vector<TEntry> entries;
    std::vector<size_t> order;
    std::vector<TPlan> plans;
    std::vector<size_t> created;
    try {
        entries.reserve(size_t(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        TEntry e{};
        if (!readInt(e.col) || !readInt(e.row) || !readInt(e.kind))
            return false;
        const bool inGrid =
            unsigned(e.col) < unsigned(image.cols) && unsigned(e.row) < unsigned(image.rows);
        if (e.kind == kKindEmpty) {
            if (!inGrid)
                continue; // a rectangle reaching outside the image
        } else if (!inGrid) {
            return false;
        }
        e.cell = size_t(e.row) * size_t(image.cols) + size_t(e.col);
        switch (e.kind) {
        case kKindEmpty:
            break;
        case kKindUniform: {
            if (end - pos < kValueWidth)
                return false;
            for (size_t k = 0; k < kValueWidth; ++k)
                e.value |= uint64_t(data[pos + k]) << (8 * k);
            if (kIsBitImage<T> && e.value > 1)
                return false;
            if (!skip(kValueWidth))
                return false;
            break;
        }
        case kKindRaw: {
            int32_t n = 0;
            if (!readInt(n) || n < 0 || size_t(n) != kBytes)
                return false;
            e.offset = pos;
            e.length = kBytes;
            if (!skip(kBytes))
                return false;
            break;
        }
        case kKindSnappy: {
            int32_t n = 0;
            if (!readInt(n) || n < 0 || size_t(n) > scratchBytes || end - pos < size_t(n))
                return false;
            e.offset = pos;
            e.length = size_t(n);
            // The block itself is proven by decoding it (step 3); its
            // stated size can be checked at once.
            const char* block = reinterpret_cast<const char*>(data + pos);
            size_t decoded = 0;
            if (!snappy::GetUncompressedLength(block, e.length, &decoded) || decoded != kBytes)
                return false;
            if (!skip(e.length))
                return false;
            break;
        }
        default:
            return false;
        }
        entries.push_back(e); // reserved above: cannot throw
    }

    // 2. Per position, only the net effect of its entries in stream order.
    try {
        order.resize(entries.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return entries[a].cell < entries[b].cell; });
        plans.reserve(entries.size());
        created.reserve(entries.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t k = 0; k < order.size();) {
        const size_t cell = entries[order[k]].cell;
        TPlan p{order[k], SIZE_MAX};
        for (; k < order.size() && entries[order[k]].cell == cell; ++k) {
            p.last = order[k];
            if (!isBlock(entries[order[k]].kind))
                p.fillFrom = order[k];
        }
        plans.push_back(p);
    }

    // 3. Before any pixel changes: every Snappy block that will be applied
    // is decoded into a staging tile of its own, which is what proves it
    // sound; a block a later entry overrides is only validated. Every tile
    // a raw block goes into exists; new tiles hold their fill value, so they
    // show nothing new and are undone by deleting them.
    std::vector<T*> staged;
    try {
        staged.assign(plans.size(), nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto rollBack = [&]() {
        for (T*& t : staged) {
            delete t;
            t = nullptr;
        }
        for (size_t cell : created) {
            const int col = int(cell % size_t(image.cols)), row = int(cell / size_t(image.cols));
            image.setTileUniform(col, row, image.fillValue(col, row));
        }
        return false;
    };
    {
        size_t k = 0; // entries[order[k]] walks the positions in plan order
        for (const TPlan& p : plans) {
            for (; k < order.size() && entries[order[k]].cell == entries[p.last].cell; ++k) {
                const TEntry& o = entries[order[k]];
                if (order[k] != p.last && o.kind == kKindSnappy
                    && !snappy::IsValidCompressedBuffer(
                        reinterpret_cast<const char*>(data + o.offset), o.length))
                    return rollBack();
            }
        }
    }
    for (size_t i = 0; i < plans.size(); ++i) {
        const TEntry& e = entries[plans[i].last];
        if (e.kind == kKindSnappy) {
            T* t = Image::newUnfilledTile();
            if (!t)
                return rollBack();
            staged[i] = t;
            // RawUncompress fails unless it wrote exactly the stated size,
            // which step 1 held to one tile.
            if (!tileFits(*t)
                || !snappy::RawUncompress(reinterpret_cast<const char*>(data + e.offset), e.length,
                                          reinterpret_cast<char*>(tileBytes(*t))))
                return rollBack();
            continue;
        }
        if (e.kind != kKindRaw)
            continue;
        T* t = image.tile(e.col, e.row);
        if (!t) {
            t = image.getOrCreateTileChecked(e.col, e.row);
            if (!t)
                return rollBack();
            created.push_back(e.cell);
        }
        if (!tileFits(*t))
            return rollBack();
    }

    // 4. Apply. Nothing here allocates or fails: every position lies in the
    // grid and every staging tile is a full one.
    for (size_t i = 0; i < plans.size(); ++i) {
        const TPlan& p = plans[i];
        const TEntry& e = entries[p.last];
        if (!isBlock(e.kind)) {
            image.setTileUniform(e.col, e.row,
                                 e.kind == kKindEmpty ? image.defaultFill : Pixel(e.value));
            continue;
        }
        if (p.fillFrom != SIZE_MAX) {
            const TEntry& f = entries[p.fillFrom];
            image.setFillValue(e.col, e.row,
                               f.kind == kKindEmpty ? image.defaultFill : Pixel(f.value));
        }
        if (e.kind == kKindRaw) {
            std::memcpy(tileBytes(*image.tile(e.col, e.row)), data + e.offset, kBytes);
        } else {
            if (!image.adoptTile(e.col, e.row, staged[i]))
                delete staged[i]; // not reached: checked in step 3
            staged[i] = nullptr;
        }
    }
    return true;
}

bool CTileStream::storeTiles1(const CImageTile1& image, const TRect* rect)
{
    return store(image, rect);
}
bool CTileStream::storeTiles8(const CImageTile8& image, const TRect* rect)
{
    return store(image, rect);
}
bool CTileStream::storeTiles16(const CImageTile16& image, const TRect* rect)
{
    return store(image, rect);
}
bool CTileStream::storeTiles32(const CImageTile32& image, const TRect* rect)
{
    return store(image, rect);
}
bool CTileStream::storeTiles64(const CImageTile64& image, const TRect* rect)
{
    return store(image, rect);
}

bool CTileStream::loadTiles1(CImageTile1& image)
{
    return load(image);
}
bool CTileStream::loadTiles8(CImageTile8& image)
{
    return load(image);
}
bool CTileStream::loadTiles16(CImageTile16& image)
{
    return load(image);
}
bool CTileStream::loadTiles32(CImageTile32& image)
{
    return load(image);
}
bool CTileStream::loadTiles64(CImageTile64& image)
{
    return load(image);
}

} // namespace vemo
