#include "image/tile_blocks.h"

#include "core/zlib_codec.h"
#include "image/image_base.h"

#include <snappy.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

constexpr int kTileSide = 128;
constexpr int kMaxTasks = 16;
constexpr uint32_t kTaskStreamStep = 1024;

// Bytes of one tile's pixel buffer and the task split shift (one task per
// 4 MiB of uncompressed tiles) by plain pixel type.
template <class T>
struct TBlockTraits;
template <>
struct TBlockTraits<CImage1> {
    static constexpr size_t kBytes = 2048;
    static constexpr int kTaskShift = 11;
};
template <>
struct TBlockTraits<CImage8> {
    static constexpr size_t kBytes = 16384;
    static constexpr int kTaskShift = 8;
};
template <>
struct TBlockTraits<CImage16> {
    static constexpr size_t kBytes = 32768;
    static constexpr int kTaskShift = 7;
};
template <>
struct TBlockTraits<CImage32> {
    static constexpr size_t kBytes = 65536;
    static constexpr int kTaskShift = 6;
};
template <>
struct TBlockTraits<CImage64> {
    static constexpr size_t kBytes = 131072;
    static constexpr int kTaskShift = 5;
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

template <class T>
bool writeSerial(const CImageTile<T, 128>& image, CFileStream& out, bool zlib)
{
    constexpr size_t kBytes = TBlockTraits<T>::kBytes;
    if (!image.tiles || image.tileCount == 0)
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

template <class T>
bool writeBlock(const CImageTile<T, 128>& image, CFileStream& out, bool zlib)
{
    constexpr size_t kBytes = TBlockTraits<T>::kBytes;
    if (!image.tiles || image.tileCount == 0)
        return out.writeInt32(0);
    const int64_t count = countPositions(image);
    const int64_t wanted = count >> TBlockTraits<T>::kTaskShift;
    const int tasks = std::min(
        clampWorkerCount(int(std::min<int64_t>(wanted, kMaxTasks))), kMaxTasks);
    if (tasks <= 1 || !isMultiThreadEnabled() || count > INT32_MAX)
        return writeSerial(image, out, zlib);

    if (!out.writeInt32(int32_t(count)) || !out.writeInt32(kTileBlockTileSize))
        return false;

    std::vector<int32_t> positions;
    std::vector<TTileBlockJob> jobs;
    std::vector<CMemoryStream> streams;
    std::vector<void*> items;
    try {
        positions.reserve(size_t(count) * 2);
        jobs.resize(size_t(tasks));
        streams.reserve(size_t(tasks));
        for (int k = 0; k < tasks; ++k)
            streams.emplace_back(kTaskStreamStep);
        items.resize(size_t(tasks));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c)
            if (positionCounts(image, c, r)) {
                positions.push_back(c); // reserved: cannot throw
                positions.push_back(r);
            }

    const size_t scratchBytes = scratchBytesFor(kBytes);
    bool ok = true;
    for (int k = 0; k < tasks; ++k) {
        TTileBlockJob& job = jobs[size_t(k)];
        job.image = &image;
        job.scratch = static_cast<uint8_t*>(imageMalloc(scratchBytes));
        job.scratchBytes = scratchBytes;
        job.positions = &positions;
        job.zlib = zlib;
        job.out = &streams[size_t(k)];
        job.taskIndex = k;
        job.taskCount = tasks;
        items[size_t(k)] = &job;
        if (!job.scratch)
            ok = false;
    }
    if (ok) {
        TParallelJob run(&encodeTask<T>);
        run.threadRequest = tasks;
        parallelFor(&run, items);
        for (const TTileBlockJob& job : jobs) {
            if (job.error)
                ok = false;
            if (job.out->length() > 0 && !out.write(job.out->data(), job.out->length()))
                ok = false;
        }
    }
    for (TTileBlockJob& job : jobs)
        std::free(job.scratch);
    return ok;
}

uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One decoded record waiting to be applied.
struct TDecoded {
    int col;
    int row;
    uint8_t* pixels; // imageMalloc'ed tile buffer, owned by the list
};

void freeDecoded(std::vector<TDecoded>& list)
{
    for (TDecoded& d : list)
        std::free(d.pixels);
    list.clear();
}

// Decodes one record's data into exactly kBytes of output.
bool decodeRecord(int32_t kind, const uint8_t* data, size_t n, uint8_t* out, size_t kBytes)
{
    if (kind == kTileBlockZlib) {
        size_t got = 0;
        return zlibInflate(data, n, out, &got, kBytes) && got == kBytes;
    }
    const char* src = reinterpret_cast<const char*>(data);
    size_t decoded = 0;
    return snappy::GetUncompressedLength(src, n, &decoded) && decoded == kBytes
           && snappy::RawUncompress(src, n, reinterpret_cast<char*>(out));
}

// Turns a tile into its fill value when uniform, else cleans its
// transparent pixels, as a compacting tile image does.
template <class T>
void compactTile(CImageTile<T, 128>& image, int col, int row)
{
    T* t = image.tile(col, row);
    if (!t)
        return;
    typename CImageTile<T, 128>::Pixel v = 0;
    if (tile_detail::TTileTraits<T>::isUniform(*t, v)) {
        T::cleanTransparentPixel(v);
        image.setTileUniform(col, row, v);
    } else {
        t->cleanTransparent();
    }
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

template <class T>
bool readBlock(CImageTile<T, 128>& image, const uint8_t* data, size_t length)
{
    constexpr size_t kBytes = TBlockTraits<T>::kBytes;
    if (length == 0)
        return true;
    if (!data || length < 4)
        return false;
    const int32_t count = int32_t(readU32(data));
    if (count == 0)
        return true;
    if (count < 0 || length < 8)
        return false;
    const int32_t tileSize = int32_t(readU32(data + 4));
    // Every record needs at least its 16 header bytes.
    if (size_t(count) > (length - 8) / 16)
        return false;
    if (tileSize != kTileBlockTileSize)
        return readOtherSize(image, data, length, count, tileSize);
    size_t pos = 8;

    // 1. Check and decode every record aside; the image is not touched yet,
    // so a malformed block leaves it exactly as it was.
    // A position named twice keeps one buffer (the later record wins), so
    // the staged pixels never exceed one image's worth.
    std::vector<TDecoded> decoded;
    std::vector<int32_t> slotOf; // per cell: index into decoded, or -1
    try {
        decoded.reserve(std::min(size_t(count), image.tileCount));
        slotOf.assign(image.tileCount, -1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (length - pos < 16) {
            freeDecoded(decoded);
            return false;
        }
        const int32_t col = int32_t(readU32(data + pos));
        const int32_t row = int32_t(readU32(data + pos + 4));
        const int32_t kind = int32_t(readU32(data + pos + 8));
        const int32_t n = int32_t(readU32(data + pos + 12));
        pos += 16;
        if (n < 0 || size_t(n) > length - pos
            || unsigned(col) >= unsigned(image.cols) || unsigned(row) >= unsigned(image.rows)) {
            freeDecoded(decoded);
            return false;
        }
        const uint8_t* body = data + pos;
        // The last record's padding may be missing; nothing follows it.
        pos += std::min(size_t(n) + padOf(size_t(n)), length - pos);
        if (kind != kTileBlockZlib && kind != kTileBlockSnappy)
            continue; // unknown kinds are skipped by their length
        const size_t cell = size_t(row) * size_t(image.cols) + size_t(col);
        const bool reused = slotOf[cell] >= 0;
        uint8_t* pixels = reused ? decoded[size_t(slotOf[cell])].pixels
                                 : static_cast<uint8_t*>(imageMalloc(kBytes));
        if (!pixels || !decodeRecord(kind, body, size_t(n), pixels, kBytes)) {
            if (!reused)
                std::free(pixels);
            freeDecoded(decoded);
            return false;
        }
        if (!reused) {
            slotOf[cell] = int32_t(decoded.size());
            decoded.push_back({col, row, pixels}); // reserved: at most one per cell
        }
    }

    // 2. Make sure every tile a record goes into exists and has the
    // expected buffer; undo the creations when one cannot be had.
    std::vector<size_t> created;
    try {
        created.reserve(decoded.size());
    } catch (const std::bad_alloc&) {
        freeDecoded(decoded);
        return false;
    }
    bool ok = true;
    for (const TDecoded& d : decoded) {
        T* t = image.tile(d.col, d.row);
        if (!t) {
            t = image.getOrCreateTileChecked(d.col, d.row);
            if (t)
                created.push_back(size_t(d.row) * size_t(image.cols) + size_t(d.col));
        }
        if (!t || !tileFits(*t)) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        for (size_t cell : created) {
            const int col = int(cell % size_t(image.cols)), row = int(cell / size_t(image.cols));
            image.setTileUniform(col, row, image.fillValue(col, row));
        }
        freeDecoded(decoded);
        return false;
    }

    // 3. Apply, then compact each written tile.
    for (const TDecoded& d : decoded)
        std::memcpy(tileBytes(*image.tile(d.col, d.row)), d.pixels, kBytes);
    for (const TDecoded& d : decoded)
        compactTile(image, d.col, d.row);
    freeDecoded(decoded);
    return true;
}

template <class T>
bool writeRows(const CImageTile<T, 128>& image, CMemoryStream& out)
{
    using Image = CImageTile<T, 128>;
    using Traits = tile_detail::TTileTraits<T>;
    if (!image.tiles || image.width <= 0 || image.height <= 0)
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

bool readTileBlock1(CImageTile1& image, const uint8_t* data, size_t length)
{
    return readBlock(image, data, length);
}
bool readTileBlock8(CImageTile8& image, const uint8_t* data, size_t length)
{
    return readBlock(image, data, length);
}
bool readTileBlock16(CImageTile16& image, const uint8_t* data, size_t length)
{
    return readBlock(image, data, length);
}
bool readTileBlock32(CImageTile32& image, const uint8_t* data, size_t length)
{
    return readBlock(image, data, length);
}
bool readTileBlock64(CImageTile64& image, const uint8_t* data, size_t length)
{
    return readBlock(image, data, length);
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
