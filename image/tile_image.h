// The tile image: an image of any size cut into 128 by 128 tiles, each a plain
// image of type T. A tile whose pixels all share one value need not exist:
// every tile position keeps a fill value, and an absent tile reads as 16 384
// pixels of it. Layers, layer masks and selections live in these, so an empty
// or single-coloured layer costs one pointer and one value per tile.
//
// Tile (c, r) covers pixels 128c..128c + 127 by 128r..128r + 127 and is entry
// r x cols + c of the grid, cols = (width + 127) / 128. Every tile object is a
// full 128 by 128 image, also at the right and bottom edges.
//
// A position "has content" unless its tile is absent and its fill value equals
// defaultFill; row skipping and writeLine's choice of which blank segments may
// stay absent both follow that test. Creating a tile fills it with its
// position's fill value, so it never changes what the image shows.
//
// Besides pixel access the class offers the row-access protocol of the plain
// images (getLine, readLine, writeLine, hasLineData): for a tile image the row
// buffer is one of 16 scratch rows as wide as the whole grid, readLine gathers
// a row's pieces from the tiles and writeLine scatters them back. Parallel
// tasks each pass their own slot (0..15) so that no two share a scratch row.
// A row is allocated the first time its slot is asked for: a layer makes
// dozens of grids (depths, reduced levels, saved tiles) and most of their
// slots are never used.
//
// Ownership: the image owns its tiles outright for now. Every creation and
// deletion of a tile object goes through newUnfilledTile / adoptTile /
// deleteTileAt (createTileAt builds on the first) so that sharing tiles with
// the history later (reference-counted, copy on write) is a change of those
// places and of the writers that reach into a tile. The tile, fill and
// scratch-row arrays are private for that reason: callers reach a position
// through the members below (by column and row, or by index for scans).
//
// Copies are deep: copying an image copies every tile. A copy that runs out
// of memory is the empty 0 by 0 image (see the copy constructor); moves take
// the arrays over and cannot fail.
//
// Failure: allocations go through imageMalloc. A failed resize frees whatever
// it had allocated and leaves the empty 0 by 0 image (no arrays, no scratch
// rows), on which every operation is a safe no-op. A tile whose pixels cannot
// be had stays absent and the operation that needed it does nothing there.
// A scratch row that cannot be had on its slot's first use makes getLine
// return null, as for an image without rows; nothing else changes.
//
// No locks: structural changes (resize, clear, fill, compaction, deleting
// tiles) must not overlap any other use of the same image.
#pragma once

#include "blend/fill_row.h"
#include "core/invariant.h"
#include "core/rect.h"
#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/image_base.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vemo {

// Deletes the image in each slot (through its virtual destructor) and leaves
// both slots null.
template <class A, class B>
void deleteImagePair(A*& first, B*& second)
{
    delete first;
    delete second;
    first = nullptr;
    second = nullptr;
}

// Frees every non-null entry among the first *count of *array with std::free,
// then the array itself, and leaves *array null and *count 0. Nothing happens
// (the count included) when *array is null.
template <class E>
void freePointerArray(E*** array, int* count)
{
    if (!array || !*array)
        return;
    for (int i = 0; i < *count; ++i) {
        std::free((*array)[i]);
        (*array)[i] = nullptr;
    }
    std::free(*array);
    *array = nullptr;
    *count = 0;
}

namespace tile_detail {

// A full 128 by 128 tile whose rows lie back to back, rowBytes apart, gets
// its first row from fillRow and the others as copies of it, in blocks that
// double each time: a few block copies beat a store per pixel. False, with
// nothing done, for any other image.
template <class T, class FillRow>
bool fillByRowCopies(T& t, size_t rowBytes, FillRow fillRow)
{
    if (!t.data || t.width != 128 || t.height != 128 || size_t(t.pitch) != rowBytes
        || !t.isContiguous())
        return false;
    unsigned char* p = reinterpret_cast<unsigned char*>(t.data);
    fillRow(p, int(rowBytes));
    const size_t total = rowBytes * 128;
    for (size_t done = rowBytes; done < total;) {
        const size_t n = done < total - done ? done : total - done;
        std::memcpy(p + done, p, n);
        done += n;
    }
    return true;
}

// What the tile image needs to know of each plain pixel type: the pixel value
// (the type of every fill value), the element of a row buffer, the size of one
// tile's piece of a row, and the tile operations the pixel members hand on to.
template <class T>
struct TTileTraits;

template <>
struct TTileTraits<CImage1> {
    using Pixel = uint8_t; // bit 0 is the pixel
    using Row = uint8_t;
    static constexpr int kSegmentElems = 16; // 128 bits, least significant first

    static Pixel read(const CImage1& t, int x, int y) { return Pixel(t.getPixel(x, y)); }
    static void fillTile(CImage1& t, Pixel v) { t.fill(int(v)); }
    static void fillSegment(Row* seg, Pixel v) { fillRow1(seg, kSegmentElems, v); }
    static bool isUniform(const CImage1& t, Pixel& v)
    {
        int i = 0;
        const bool u = t.isUniform(i);
        v = Pixel(i);
        return u;
    }
    static bool isZero(Pixel v) { return v == 0; }
    // Whether blending v over a pixel of value v leaves it unchanged.
    static bool blendKeeps(Pixel) { return true; }

    static void setPixel(CImage1& t, int x, int y, Pixel v) { t.setPixelUnchecked(x, y, v); }
    static void blendPixel(CImage1& t, int x, int y, Pixel v, int o) { t.blendPixel(x, y, v, o); }
    static void plotMax(CImage1& t, int x, int y, Pixel v, int o)
    {
        t.blendPixelLocked(x, y, v, o);
    }
};

template <>
struct TTileTraits<CImage8> {
    using Pixel = uint8_t;
    using Row = uint8_t;
    static constexpr int kSegmentElems = 128;

    static Pixel read(const CImage8& t, int x, int y) { return Pixel(t.getPixel(x, y)); }
    static void fillTile(CImage8& t, Pixel v) { t.fill(int(v)); }
    static void fillSegment(Row* seg, Pixel v) { fillRow8(seg, kSegmentElems, v); }
    static bool isUniform(const CImage8& t, Pixel& v)
    {
        int i = 0;
        const bool u = t.isUniform(i);
        v = Pixel(i);
        return u;
    }
    static bool isZero(Pixel v) { return v == 0; }
    static bool blendKeeps(Pixel) { return true; }

    static void setPixel(CImage8& t, int x, int y, Pixel v) { t.setPixelUnchecked(x, y, v); }
    static void blendPixel(CImage8& t, int x, int y, Pixel v, int o) { t.blendPixel(x, y, v, o); }
    static void blendPixelKeepAlpha(CImage8& t, int x, int y, Pixel v, int o)
    {
        t.blendValue(x, y, v, o);
    }
    static void plotMax(CImage8& t, int x, int y, Pixel v, int o) { t.plotMax(x, y, v, o); }
};

template <>
struct TTileTraits<CImage16> {
    using Pixel = uint16_t;
    using Row = uint16_t;
    static constexpr int kSegmentElems = 128;

    static Pixel read(const CImage16& t, int x, int y) { return Pixel(t.getPixel(x, y)); }
    static void fillTile(CImage16& t, Pixel v)
    {
        if (!fillByRowCopies(t, kSegmentElems * 2, [v](void* row, int n) { fillRow16(row, n, v); }))
            t.fill(int(v));
    }
    static void fillSegment(Row* seg, Pixel v) { fillRow16(seg, kSegmentElems * 2, v); }
    static bool isUniform(const CImage16& t, Pixel& v)
    {
        int i = 0;
        const bool u = t.isUniform(i);
        v = Pixel(i);
        return u;
    }
    static bool isZero(Pixel v) { return v == 0; }
    static bool blendKeeps(Pixel) { return true; }

    static void setPixel(CImage16& t, int x, int y, Pixel v) { t.setPixelUnchecked(x, y, v); }
    static void blendPixel(CImage16& t, int x, int y, Pixel v, int o)
    {
        t.blendPixel(x, y, v, o);
    }
    static void blendPixelKeepAlpha(CImage16& t, int x, int y, Pixel v, int o)
    {
        t.blendPixelKeepAlpha(x, y, v, o);
    }
};

template <>
struct TTileTraits<CImage32> {
    using Pixel = uint32_t; // 0xAARRGGBB, straight alpha
    using Row = uint32_t;
    static constexpr int kSegmentElems = 128;

    static Pixel read(const CImage32& t, int x, int y) { return t.getPixel(x, y); }
    static void fillTile(CImage32& t, Pixel v)
    {
        if (!fillByRowCopies(t, kSegmentElems * 4, [v](void* row, int n) { fillRow32(row, n, v); }))
            t.fill(v);
    }
    static void fillSegment(Row* seg, Pixel v) { fillRow32(seg, kSegmentElems * 4, v); }
    static bool isUniform(const CImage32& t, Pixel& v) { return t.isUniform(v); }
    static bool isZero(Pixel v) { return v == 0; }
    // Source-over of a translucent colour onto itself raises the alpha, so
    // only a transparent or opaque colour leaves its own pixel unchanged.
    static bool blendKeeps(Pixel v)
    {
        const uint32_t a = v >> 24;
        return a == 0 || a == 255;
    }

    static void setPixel(CImage32& t, int x, int y, Pixel v) { t.setPixelUnchecked(x, y, v); }
    static void blendPixel(CImage32& t, int x, int y, Pixel v, int o)
    {
        t.blendPixel(x, y, v, o);
    }
    static void blendPixelKeepAlpha(CImage32& t, int x, int y, Pixel v, int o)
    {
        t.blendPixelKeepAlpha(x, y, v, o);
    }
    static void plotMax(CImage32& t, int x, int y, Pixel v, int o)
    {
        t.plotMaxAlpha(x, y, v, o);
    }
};

template <>
struct TTileTraits<CImage64> {
    using Pixel = uint64_t; // blue, green, red, alpha; 16 bits each from the low end
    using Row = uint64_t;
    static constexpr int kSegmentElems = 128;

    static Pixel read(const CImage64& t, int x, int y) { return t.getPixel(x, y); }
    static void fillTile(CImage64& t, Pixel v)
    {
        auto fillRow = [v](void* row, int n) { fillRow64(row, n, uint32_t(v), uint32_t(v >> 32)); };
        if (!fillByRowCopies(t, kSegmentElems * 8, fillRow))
            t.fill(v);
    }
    static void fillSegment(Row* seg, Pixel v)
    {
        fillRow64(seg, kSegmentElems * 8, uint32_t(v), uint32_t(v >> 32));
    }
    static bool isUniform(const CImage64& t, Pixel& v) { return t.isUniform(v); }
    static bool isZero(Pixel v) { return v == 0; }
    static bool blendKeeps(Pixel v)
    {
        const uint64_t a = v >> 48;
        return a == 0 || a == 65535;
    }

    static void setPixel(CImage64& t, int x, int y, Pixel v) { t.setPixelUnchecked(x, y, v); }
    static void blendPixel(CImage64& t, int x, int y, Pixel v, int o)
    {
        t.blendPixelOver(x, y, v, o);
    }
    static void blendPixelKeepAlpha(CImage64& t, int x, int y, Pixel v, int o)
    {
        t.blendPixelKeepAlpha(x, y, v, o);
    }
};

} // namespace tile_detail

template <class T, int TileSize>
class CImageTile;

// The tile image over the plain pixel type T, in tiles of 128 by 128.
template <class T>
class CImageTile<T, 128> {
    using Traits = tile_detail::TTileTraits<T>;

public:
    using Pixel = typename Traits::Pixel; // one pixel's value; every fill value
    using Row = typename Traits::Row;     // element of a row buffer

    static constexpr int kTileSize = 128;
    static constexpr int kTileShift = 7;
    static constexpr int kTileMask = 127;
    static constexpr int kScratchSlots = 16;
    // Row elements (bytes for 1-bit, pixels otherwise) of one tile's piece of
    // a row: the segment.
    static constexpr int kSegmentElems = Traits::kSegmentElems;
    static constexpr size_t kSegmentBytes = size_t(kSegmentElems) * sizeof(Row);

    // Geometry, read-only for callers: consistent with the private arrays at
    // all times, either the empty 0 by 0 image without arrays, or a grid
    // whose tile and fill arrays hold tileCount entries and whose 16 scratch
    // rows are cols segments wide.
    int width = 0;
    int height = 0;
    int cols = 0;          // (width + 127) / 128
    int rows = 0;          // (height + 127) / 128
    size_t tileCount = 0;  // cols x rows; 0 exactly when there are no arrays
    Pixel defaultFill = 0; // the value standing for no content

    CImageTile() = default;
    // Construction followed by resize; a failure leaves the empty image.
    CImageTile(int w, int h) { (void)resize(w, h); }
    ~CImageTile()
    {
        freeTiles();
        freeScratchRows();
    }
    // A deep copy: src's size, a separate copy of each of its tiles and its
    // fill values. defaultFill is 0, as for any new image. When memory runs
    // out the result is the empty 0 by 0 image holding no tiles, so a copy
    // whose size differs from a sized source is a failed one.
    CImageTile(const CImageTile& src)
    {
        if (!(resize(src.width, src.height) && copyGridFrom(src)))
            releaseAll();
    }
    // This image becomes a copy of src as the copy constructor makes one,
    // except that its own defaultFill stays (as the free copyFrom of the
    // tile copies does). Out of memory it is left as the empty 0 by 0 image.
    CImageTile& operator=(const CImageTile& src)
    {
        if (this == &src)
            return *this;
        // The same size keeps the grid, and present tiles take the copy in
        // place.
        const bool sameSize = width == src.width && height == src.height;
        if (!((sameSize || resize(src.width, src.height)) && copyGridFrom(src)))
            releaseAll();
        return *this;
    }
    // Moves take over the arrays; the source is left the empty 0 by 0 image
    // with defaultFill 0.
    CImageTile(CImageTile&& src) noexcept { swapWith(src); }
    CImageTile& operator=(CImageTile&& src) noexcept
    {
        if (this != &src) {
            releaseAll();
            defaultFill = 0;
            swapWith(src);
        }
        return *this;
    }

    // ---- Life cycle and grid

    // Sets the size and empties the image: every tile deleted, every fill
    // value defaultFill. The same size only empties. A size of 0 (either
    // side) gives the empty image without arrays. False for a negative size
    // or when an allocation fails; the image is then the empty 0 by 0 image.
    [[nodiscard]] bool resize(int w, int h)
    {
        clear();
        if (w == width && h == height) {
            if (tileCount == 0)
                releaseAll(); // no grid: drop scratch rows a freeTiles left
            return true;
        }
        releaseAll();
        if (w < 0 || h < 0)
            return false;
        if (w == 0 || h == 0)
            return true;

        const int64_t c = (int64_t(w) + kTileMask) >> kTileShift;
        const int64_t r = (int64_t(h) + kTileMask) >> kTileShift;
        const size_t count = size_t(c) * size_t(r);
        const size_t rowBytes = size_t(c) * kSegmentBytes;

        T** newTiles = static_cast<T**>(allocArray(count, sizeof(T*)));
        Pixel* newFills = static_cast<Pixel*>(allocArray(count, sizeof(Pixel)));
        void* rowArray = allocArray(kScratchSlots, sizeof(TScratchEntry));
        if (!(newTiles && newFills && rowArray)) {
            std::free(newTiles);
            std::free(newFills);
            std::free(rowArray);
            return false;
        }
        TScratchEntry* newRows = static_cast<TScratchEntry*>(rowArray);
        for (int k = 0; k < kScratchSlots; ++k)
            new (&newRows[k]) TScratchEntry(nullptr);
        for (size_t i = 0; i < count; ++i) {
            newTiles[i] = nullptr;
            newFills[i] = 0;
        }
        width = w;
        height = h;
        cols = int(c);
        rows = int(r);
        tileCount = count;
        tiles = newTiles;
        fills = newFills;
        scratchRows = newRows;
        scratchRowCount = kScratchSlots;
        scratchRowBytes = rowBytes;
        return true;
    }

    // Every tile deleted, every fill value defaultFill; the size stays.
    void clear() { fill(defaultFill); }

    // Every tile deleted, every fill value `value`. defaultFill stays, so a
    // value other than it gives every position content.
    void fill(Pixel value)
    {
        for (size_t i = 0; i < tileCount; ++i) {
            deleteTileAt(i);
            fills[i] = value;
        }
    }

    // Deletes every tile and frees the tile and fill arrays, leaving both
    // absent. The scratch rows stay (a slot first used later gets the old
    // width). Without arrays there is no grid, so the geometry becomes 0 by
    // 0 too: every later operation finds nothing, and a resize allocates
    // afresh.
    void freeTiles()
    {
        if (tiles)
            for (size_t i = 0; i < tileCount; ++i)
                deleteTileAt(i);
        std::free(tiles);
        std::free(fills);
        tiles = nullptr;
        fills = nullptr;
        tileCount = 0;
        width = height = cols = rows = 0;
    }

    // Back to the empty 0 by 0 image without arrays: tiles, tile and fill
    // arrays and scratch rows all freed. A later resize allocates afresh.
    void releaseAll()
    {
        freeTiles();
        freeScratchRows();
    }

    // ---- Tiles

    // The tile at (col, row), created holding its fill value when absent;
    // null only when its pixels cannot be allocated. The position must lie
    // inside the grid. The image keeps ownership.
    T* getOrCreateTile(int col, int row) { return tileOrNewAt(cellIndex(col, row)); }
    // The same, null for a position outside the grid.
    T* getOrCreateTileChecked(int col, int row)
    {
        if (unsigned(col) >= unsigned(cols) || unsigned(row) >= unsigned(rows))
            return nullptr;
        return tileOrNewAt(size_t(row) * size_t(cols) + size_t(col));
    }
    // The tile at (col, row) when present, else null (also outside the
    // grid); never creates.
    T* tile(int col, int row)
    {
        if (unsigned(col) >= unsigned(cols) || unsigned(row) >= unsigned(rows))
            return nullptr;
        return tiles[size_t(row) * size_t(cols) + size_t(col)];
    }
    const T* tile(int col, int row) const { return const_cast<CImageTile*>(this)->tile(col, row); }
    // The fill value of (col, row); defaultFill outside the grid.
    Pixel fillValue(int col, int row) const
    {
        if (unsigned(col) >= unsigned(cols) || unsigned(row) >= unsigned(rows))
            return defaultFill;
        return fills[size_t(row) * size_t(cols) + size_t(col)];
    }
    // Outside the grid nothing; else the tile goes and the position reads as
    // `value`.
    void setTileUniform(int col, int row, Pixel value)
    {
        if (unsigned(col) >= unsigned(cols) || unsigned(row) >= unsigned(rows))
            return;
        const size_t i = size_t(row) * size_t(cols) + size_t(col);
        deleteTileAt(i);
        fills[i] = value;
    }
    // setTileUniform with defaultFill.
    void releaseTile(int col, int row) { setTileUniform(col, row, defaultFill); }
    // The fill value of (col, row) becomes `value`; a present tile stays and
    // goes on showing its pixels. For writers that give a position its tile
    // and its fill value separately (a decoder, a whole-tile copy). The
    // position must lie inside the grid.
    void setFillValue(int col, int row, Pixel value) { fills[cellIndex(col, row)] = value; }

    // ---- Positions by index, for scans over the grid: position i is entry
    // r x cols + c, and i must lie in 0..tileCount - 1. The readers check
    // nothing, since per-pixel readers use them.

    // The index of (col, row), which must lie inside the grid.
    size_t cellIndex(int col, int row) const
    {
        VEMO_ASSERT(unsigned(col) < unsigned(cols) && unsigned(row) < unsigned(rows));
        return size_t(row) * size_t(cols) + size_t(col);
    }
    // The tile at position i when present, else null; never creates.
    T* tileAt(size_t i) { return tiles[i]; }
    const T* tileAt(size_t i) const { return tiles[i]; }
    // The fill value of position i.
    Pixel fillAt(size_t i) const { return fills[i]; }
    // compact() for position i alone; positions apart may be compacted on
    // threads of their own.
    void compactIndex(size_t i)
    {
        VEMO_ASSERT(i < tileCount);
        compactAt(i);
    }
    // Whether position i has content: a tile, or a fill value other than
    // defaultFill.
    bool hasContentAt(size_t i) const { return tiles[i] || fills[i] != defaultFill; }
    // Position i of this image and of `other`, whose grid must have the same
    // columns and rows, trade tiles and fill values; no tile is copied,
    // created or deleted, and each image's defaultFill stays.
    void swapTileAt(size_t i, CImageTile& other)
    {
        VEMO_ASSERT(other.cols == cols && other.rows == rows && i < tileCount);
        std::swap(tiles[i], other.tiles[i]);
        std::swap(fills[i], other.fills[i]);
    }
    // Calls f(i, tile) for each present tile in index order; f must not add
    // or delete tiles of this image.
    template <class F>
    void forEachTile(F&& f)
    {
        for (size_t i = 0; i < tileCount; ++i)
            if (T* t = tiles[i])
                f(i, *t);
    }
    template <class F>
    void forEachTile(F&& f) const
    {
        for (size_t i = 0; i < tileCount; ++i)
            if (const T* t = tiles[i])
                f(i, *t);
    }
    // The number of present tiles.
    size_t presentTileCount() const
    {
        size_t n = 0;
        for (size_t i = 0; i < tileCount; ++i)
            n += tiles[i] ? 1 : 0;
        return n;
    }

    // A new 128 by 128 tile that belongs to no image yet and whose pixels are
    // undefined: for a writer that sets every pixel before adoptTile places
    // it (a decoder, a whole-tile copy or fill). Null when it cannot be had.
    // The caller owns it (plain delete) until adoptTile takes it.
    static T* newUnfilledTile()
    {
        T* t = new (std::nothrow) T();
        if (!t)
            return nullptr;
        const CTilePixelsScope tilePixels;
        if (!t->resize(kTileSize, kTileSize)) {
            delete t;
            return nullptr;
        }
        return t;
    }
    // Makes `t`, a 128 by 128 tile owned by the caller until now (from
    // newUnfilledTile), the tile at (col, row): the tile there is deleted,
    // the fill value stays. False, with t still the caller's, for a null or
    // wrongly sized tile or a position outside the grid.
    bool adoptTile(int col, int row, T* t)
    {
        if (!t || t->width != kTileSize || t->height != kTileSize
            || unsigned(col) >= unsigned(cols) || unsigned(row) >= unsigned(rows))
            return false;
        const size_t i = size_t(row) * size_t(cols) + size_t(col);
        if (tiles[i] == t)
            return true;
        deleteTileAt(i);
        tiles[i] = t;
        return true;
    }
    // The tile at (col, row) handed to the caller (who owns it from now on,
    // for adoptTile or plain delete); the position is left without a tile,
    // its fill value kept. Null for an absent tile or outside the grid.
    T* takeTile(int col, int row)
    {
        if (unsigned(col) >= unsigned(cols) || unsigned(row) >= unsigned(rows))
            return nullptr;
        const size_t i = size_t(row) * size_t(cols) + size_t(col);
        T* t = tiles[i];
        tiles[i] = nullptr;
        return t;
    }
    // Gives (col, row) the pixels of `from`: copied into the tile there, or
    // into a new tile that is never first filled with the fill value, which
    // stays. The tile, or null (the position unchanged) outside the grid or
    // when no tile can be had.
    T* copyIntoTile(int col, int row, const T& from)
    {
        if (unsigned(col) >= unsigned(cols) || unsigned(row) >= unsigned(rows))
            return nullptr;
        const size_t i = size_t(row) * size_t(cols) + size_t(col);
        if (T* t = tiles[i]) {
            copyPixels(*t, from);
            return t;
        }
        T* t = newUnfilledTile();
        if (!t)
            return nullptr;
        copyPixels(*t, from);
        tiles[i] = t;
        return t;
    }

    // Every position of src's grid copied into this image, whose grid must
    // have the same columns and rows: a present tile as a separate copy, an
    // absent one as no tile; every fill value taken over. defaultFill stays.
    // False when the grids differ (nothing copied) or a tile could not be
    // had (that position is left without a tile, reading as src's fill
    // value there; the others are copied).
    [[nodiscard]] bool copyGridFrom(const CImageTile& src)
    {
        if (&src == this)
            return true;
        if (src.cols != cols || src.rows != rows)
            return false;
        return copyGridRangeFrom(src, 0, tileCount);
    }

    // copyGridFrom for the positions first..last - 1 alone, grids of the
    // same columns and rows assumed; disjoint ranges may run on different
    // threads at once.
    [[nodiscard]] bool copyGridRangeFrom(const CImageTile& src, size_t first, size_t last)
    {
        bool ok = true;
        for (size_t i = first; i < last && i < tileCount; ++i) {
            fills[i] = src.fills[i];
            if (const T* from = src.tiles[i]) {
                const int c = int(i % size_t(cols)), r = int(i / size_t(cols));
                if (!copyIntoTile(c, r, *from))
                    ok = false;
            } else {
                deleteTileAt(i);
            }
        }
        return ok;
    }

    // ---- Compaction

    // Every tile of the grid whose pixels are all equal goes, its value kept
    // as the fill value (transparent colours cleaned to 0); the others get
    // their transparent pixels cleaned.
    void compact()
    {
        for (size_t i = 0; i < tileCount; ++i)
            compactAt(i);
    }
    // The same for the tiles the rectangle touches, and one tile column and
    // one tile row beyond them.
    void compactRect(const TRect& rect)
    {
        const TCellSpan s = compactCells(rect);
        for (int64_t r = s.r0; r <= s.r1; ++r)
            for (int64_t c = s.c0; c <= s.c1; ++c)
                compactAt(size_t(r) * size_t(cols) + size_t(c));
    }
    // The positions compactRect visits: columns c0..c1 of rows r0..r1, both
    // inclusive and inside the grid (none when c0 > c1 or r0 > r1).
    struct TCellSpan {
        int64_t c0, c1, r0, r1;
    };
    TCellSpan compactCells(const TRect& rect) const
    {
        TRect cells = rect;
        cells.toCells(kTileSize);
        const int64_t c1 = int64_t(cells.x) + cells.width, r1 = int64_t(cells.y) + cells.height;
        return {cells.x < 0 ? 0 : cells.x, c1 < cols ? c1 : int64_t(cols) - 1,
                cells.y < 0 ? 0 : cells.y, r1 < rows ? r1 : int64_t(rows) - 1};
    }

    // ---- Pixel access. Outside the image readers give 0 and writers do
    // nothing. Opacities are 8-bit for 1-, 8- and 32-bit pixels, 16-bit for
    // 16- and 64-bit pixels.

    // The tile's pixel, or the position's fill value (unchanged) when the
    // tile is absent.
    Pixel getPixel(int x, int y) const
    {
        if (!inside(x, y))
            return 0;
        const size_t i = indexOf(x, y);
        const T* t = tiles[i];
        return t ? Traits::read(*t, x & kTileMask, y & kTileMask) : fills[i];
    }

    // An absent tile stays absent when value equals its fill value.
    void setPixel(int x, int y, Pixel value)
    {
        if (T* t = tileFor(x, y, [value](Pixel f) { return value == f; }))
            Traits::setPixel(*t, x & kTileMask, y & kTileMask, value);
    }
    // An absent tile stays absent when blending value onto its fill value
    // changes nothing (value equals it, and for colour pixels is transparent
    // or opaque).
    void blendPixel(int x, int y, Pixel value, int opacity)
    {
        if (T* t = tileFor(x, y, [value](Pixel f) { return value == f && Traits::blendKeeps(f); }))
            Traits::blendPixel(*t, x & kTileMask, y & kTileMask, value, opacity);
    }
    // 8-, 16-, 32- and 64-bit: mixes value in and keeps the alpha (8-bit: the
    // plain mix, blendValue). An absent tile stays absent when value equals
    // its fill value.
    void blendPixelKeepAlpha(int x, int y, Pixel value, int opacity)
    {
        if (T* t = tileFor(x, y, [value](Pixel f) { return value == f; }))
            Traits::blendPixelKeepAlpha(*t, x & kTileMask, y & kTileMask, value, opacity);
    }
    // 1-, 8- and 32-bit: the maximum plot (1-bit: nothing is drawn). An
    // absent tile stays absent when value is below its fill value.
    void plotMax(int x, int y, Pixel value, int opacity)
    {
        if (T* t = tileFor(x, y, [value](Pixel f) { return value < f; }))
            Traits::plotMax(*t, x & kTileMask, y & kTileMask, value, opacity);
    }
    // Draws nothing; only creates the pixel's tile.
    void plotNop(int x, int y, Pixel /*value*/, int /*opacity*/)
    {
        (void)tileFor(x, y, [](Pixel) { return false; });
    }

    // ---- Row access

    // Scratch row `slot` (-1 reads as 0), cols x 128 pixels wide with pixel x
    // of the image at position x; y selects nothing. Null for another slot,
    // an image without scratch rows, or when the row, allocated on the
    // slot's first use, cannot be had (a later call tries again). The image
    // owns the row and keeps it until the grid is released or resized to
    // another size. The rows are workspace, not content, so a const image (a
    // blit's source) hands them out writable too.
    Row* getLine(int slot, int /*y*/) const
    {
        if (slot == -1)
            slot = 0;
        if (slot < 0 || slot >= scratchRowCount)
            return nullptr;
        if (Row* row = scratchRows[slot].load(std::memory_order_acquire))
            return row;
        return firstUseOfRow(slot);
    }

    // Whether the image has its 16 scratch slots (a sized grid; after
    // freeTiles, until the release): what "no scratch rows" means for
    // getLine, asked without allocating a row.
    bool hasScratchRows() const { return scratchRowCount != 0; }

    // Loads the segments of image row y that the span [x, x + w) touches into
    // `row`, from the segment holding x to the one holding x + w (a span
    // ending on a tile boundary loads one segment more). An absent tile's
    // segment is its fill value. Null (nothing loaded) for a null row, a row
    // outside the image or a span wholly left of it; else `row`.
    Row* readLine(Row* row, int x, int y, int w) const
    {
        if (!row)
            return nullptr;
        int64_t sx = x, sw = w;
        if (sx < 0) {
            sw += sx;
            if (sw <= 0)
                return nullptr;
            sx = 0;
        }
        if (sx + sw >= width)
            sw = width - sx;
        if (unsigned(y) >= unsigned(height))
            return nullptr;
        int first = 0, last = -1;
        segmentRange(sx, sx + sw, first, last);
        const size_t base = size_t(y >> kTileShift) * size_t(cols);
        const int ty = y & kTileMask;
        for (int c = first; c <= last; ++c) {
            Row* seg = row + size_t(c) * kSegmentElems;
            if (const T* t = tiles[base + size_t(c)])
                std::memcpy(seg, t->getLine(0, ty), kSegmentBytes);
            else
                Traits::fillSegment(seg, fills[base + size_t(c)]);
        }
        return row;
    }

    // Stores the segments from the one holding x to the one holding x + w
    // back into row y of their tiles. An all-zero segment over a position
    // without content is skipped; any other segment over an absent tile
    // creates it (dropped when that fails). True when a segment was stored.
    bool writeLine(const Row* row, int x, int y, int w)
    {
        if (!row || unsigned(y) >= unsigned(height))
            return false;
        int first = 0, last = -1;
        segmentRange(x, int64_t(x) + w, first, last);
        const int tr = y >> kTileShift;
        const size_t base = size_t(tr) * size_t(cols);
        const int ty = y & kTileMask;
        bool stored = false;
        for (int c = first; c <= last; ++c) {
            const Row* seg = row + size_t(c) * kSegmentElems;
            const size_t i = base + size_t(c);
            if (!tiles[i] && fills[i] == defaultFill && isBlank(seg))
                continue;
            T* t = getOrCreateTileChecked(c, tr);
            if (!t)
                continue;
            std::memcpy(t->getLine(0, ty), seg, kSegmentBytes);
            stored = true;
        }
        return stored;
    }

    // Whether the segment's bytes are all zero: writeLine's test for a
    // segment that may stay absent.
    static bool isBlank(const Row* seg)
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(seg);
        for (size_t k = 0; k < kSegmentBytes; k += 4) {
            uint32_t word;
            std::memcpy(&word, p + k, 4);
            if (word != 0)
                return false;
        }
        return true;
    }

    // Whether row y may hold data in [x, x + w): false outside the rows;
    // else whether a position of the tile columns from the one holding x to
    // the one holding x + w (cut to the grid) has content. The whole row
    // (x 0, w width) looks at every column. Reads no pixels.
    bool hasLineData(int x, int y, int w) const
    {
        if (unsigned(y) >= unsigned(height))
            return false;
        int first = 0, last = cols - 1;
        if (!(x == 0 && w == width)) {
            first = x / kTileSize;
            if (first < 0)
                first = 0;
            const int64_t end = (int64_t(x) + w) / kTileSize;
            last = end >= cols ? cols - 1 : int(end);
        }
        const size_t base = size_t(y >> kTileShift) * size_t(cols);
        for (int c = first; c <= last; ++c)
            if (hasContentAt(base + size_t(c)))
                return true;
        return false;
    }

    // ---- Queries (read no pixels except contentBounds)

    // Whether any position has content, in index order.
    bool hasContent() const
    {
        for (size_t i = 0; i < tileCount; ++i)
            if (hasContentAt(i))
                return true;
        return false;
    }

    // The union of the tile squares with content, cut to the image; the null
    // rectangle when none has content.
    TRect tileBounds() const
    {
        int c0 = cols, r0 = rows, c1 = -1, r1 = -1;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (hasContentAt(size_t(r) * size_t(cols) + size_t(c))) {
                    c0 = c < c0 ? c : c0;
                    c1 = c > c1 ? c : c1;
                    r0 = r < r0 ? r : r0;
                    r1 = r > r1 ? r : r1;
                }
        if (c1 < 0)
            return TRect();
        const int x0 = c0 * kTileSize, y0 = r0 * kTileSize;
        const int64_t x1 = int64_t(c1 + 1) * kTileSize, y1 = int64_t(r1 + 1) * kTileSize;
        return TRect(x0, y0, int((x1 < width ? x1 : width) - x0),
                     int((y1 < height ? y1 : height) - y0));
    }

    // The exact bounding box of the pixels whose whole value is not 0 (fill
    // values count for absent tiles); the null rectangle when there is none,
    // also when tiles exist but hold only zeros.
    TRect contentBounds() const
    {
        const TRect b = tileBounds();
        if (b.isNull())
            return TRect();
        const int bx1 = b.x + b.width, by1 = b.y + b.height;
        int top = -1;
        for (int y = b.y; y < by1 && top < 0; ++y)
            if (rowHasNonZero(y, b.x, bx1))
                top = y;
        if (top < 0)
            return TRect();
        int bottom = top;
        for (int y = by1 - 1; y > top; --y)
            if (rowHasNonZero(y, b.x, bx1)) {
                bottom = y;
                break;
            }
        int left = b.x;
        for (int x = b.x; x < bx1; ++x)
            if (columnHasNonZero(x, top, bottom + 1)) {
                left = x;
                break;
            }
        int right = left;
        for (int x = bx1 - 1; x > left; --x)
            if (columnHasNonZero(x, top, bottom + 1)) {
                right = x;
                break;
            }
        return TRect(left, top, right - left + 1, bottom - top + 1);
    }

private:
    // An entry is written by the const getLine on first use. The tasks of a
    // parallel-for each use their own slot, so entries are not contended;
    // being atomic, two threads that do ask for one fresh slot at once still
    // end up with one row and no leak.
    using TScratchEntry = std::atomic<Row*>;
    TScratchEntry* scratchRows = nullptr; // owned (imageMalloc) array; entries owned, null until used
    int scratchRowCount = 0;              // 0 without the array, else 16
    size_t scratchRowBytes = 0;           // bytes of each row: cols x kSegmentBytes at the resize
    T** tiles = nullptr;         // owned (imageMalloc); entry r x cols + c, null when absent
    Pixel* fills = nullptr;      // owned (imageMalloc); tileCount fill values

    bool inside(int x, int y) const
    {
        return unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height);
    }
    size_t indexOf(int x, int y) const
    {
        return size_t(y >> kTileShift) * size_t(cols) + size_t(x >> kTileShift);
    }

    // n entries of `size` bytes; null when the count overflows or the
    // allocation fails.
    static void* allocArray(size_t n, size_t size)
    {
        if (size != 0 && n > SIZE_MAX / size)
            return nullptr;
        return imageMalloc(n * size);
    }

    // Tile creation: a 128 by 128 T holding the position's fill value, or
    // null (position left absent) when it cannot be had.
    T* createTileAt(size_t i)
    {
        VEMO_ASSERT(i < tileCount && !tiles[i]);
        T* t = newUnfilledTile();
        if (!t)
            return nullptr;
        Traits::fillTile(*t, fills[i]);
        tiles[i] = t;
        return t;
    }

    // Tiles share one geometry, so a copy is one block copy; anything else
    // takes the plain image's own copy.
    static void copyPixels(T& to, const T& from)
    {
        if (to.width == from.width && to.height == from.height && to.pitch == from.pitch
            && to.data && from.data && to.isContiguous() && from.isContiguous())
            std::memcpy(to.data, from.data, from.byteCount());
        else
            (void)to.copyFrom(from);
    }

    // The row of a slot asked for the first time. Kept out of line: getLine
    // is inlined into every row loop's set-up.
    __attribute__((noinline)) Row* firstUseOfRow(int slot) const
    {
        Row* fresh = static_cast<Row*>(imageMalloc(scratchRowBytes));
        if (!fresh)
            return nullptr;
        Row* expected = nullptr;
        if (scratchRows[slot].compare_exchange_strong(expected, fresh, std::memory_order_acq_rel,
                                                      std::memory_order_acquire))
            return fresh;
        std::free(fresh); // another thread's row came first
        return expected;
    }

    void freeScratchRows()
    {
        if (scratchRows) {
            for (int k = 0; k < scratchRowCount; ++k)
                std::free(scratchRows[k].load(std::memory_order_relaxed));
            std::free(scratchRows); // the entries are trivially destructible
        }
        scratchRows = nullptr;
        scratchRowCount = 0;
        scratchRowBytes = 0;
    }

    void swapWith(CImageTile& o) noexcept
    {
        std::swap(width, o.width);
        std::swap(height, o.height);
        std::swap(scratchRows, o.scratchRows);
        std::swap(scratchRowCount, o.scratchRowCount);
        std::swap(scratchRowBytes, o.scratchRowBytes);
        std::swap(tiles, o.tiles);
        std::swap(cols, o.cols);
        std::swap(rows, o.rows);
        std::swap(tileCount, o.tileCount);
        std::swap(fills, o.fills);
        std::swap(defaultFill, o.defaultFill);
    }
    void deleteTileAt(size_t i)
    {
        VEMO_ASSERT(i < tileCount);
        // Its buffer goes straight back to the pixel door, which keeps freed
        // tile memory warm for the next tiles (of any image) and gives it
        // back to the system once a document's are all gone; a pool of whole
        // tiles in front of it measured no faster and kept 256 MB for good.
        delete tiles[i];
        tiles[i] = nullptr;
    }
    T* tileOrNewAt(size_t i) { return tiles[i] ? tiles[i] : createTileAt(i); }

    // The tile of pixel (x, y) for a pixel operation: null outside the image,
    // when the tile is absent and stays so (keepsAbsent(fill value)), or when
    // it cannot be created.
    template <class KeepsAbsent>
    T* tileFor(int x, int y, KeepsAbsent keepsAbsent)
    {
        if (!inside(x, y))
            return nullptr;
        const size_t i = indexOf(x, y);
        if (T* t = tiles[i])
            return t;
        if (keepsAbsent(fills[i]))
            return nullptr;
        return createTileAt(i);
    }

    void compactAt(size_t i)
    {
        T* t = tiles[i];
        if (!t)
            return;
        Pixel v = 0;
        if (Traits::isUniform(*t, v)) {
            T::cleanTransparentPixel(v);
            deleteTileAt(i);
            fills[i] = v;
        } else {
            t->cleanTransparent();
        }
    }

    // Columns of the segments holding pixels x0 and x1, each cut to the grid.
    void segmentRange(int64_t x0, int64_t x1, int& first, int& last) const
    {
        auto column = [this](int64_t x) {
            int64_t c = x / kTileSize;
            if (c < 0)
                c = 0;
            if (c >= cols)
                c = cols - 1;
            return int(c);
        };
        first = column(x0);
        last = column(x1);
    }

    bool rowHasNonZero(int y, int x0, int x1) const
    {
        for (int x = x0; x < x1; ++x)
            if (!Traits::isZero(getPixel(x, y)))
                return true;
        return false;
    }
    bool columnHasNonZero(int x, int y0, int y1) const
    {
        for (int y = y0; y < y1; ++y)
            if (!Traits::isZero(getPixel(x, y)))
                return true;
        return false;
    }
};

using CImageTile1 = CImageTile<CImage1, 128>;
using CImageTile8 = CImageTile<CImage8, 128>;
using CImageTile16 = CImageTile<CImage16, 128>;
using CImageTile32 = CImageTile<CImage32, 128>;
using CImageTile64 = CImageTile<CImage64, 128>;

} // namespace vemo
