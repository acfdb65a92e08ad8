// Row-wise drawing into a tile image: rectangle fills, horizontal lines with
// and without anti-aliasing, blits and pastes from another tile image of the
// same pixel type, and the conversion of a plain 32-bit image.
//
// The model of every operation is the row path: for each affected image row
// load the touched tile segments into a scratch row (readLine), let a span
// function of the blending code change the buffer, and store the segments
// back (writeLine), which creates tiles only where content arrives. The pixel
// arithmetic lives in the span functions; here are the clipping, the order of
// the steps, the blend parameters and which rows may be skipped.
//
// Fills and copying blits (op 0, and pastes) take shorter ways to the same
// result, tile for tile: the same pixels, also in the parts of edge tiles
// beyond the image, and the same tiles created. A fill works on each tile's
// own rows (its span functions do not depend on the position), writing whole
// tiles at once where it overwrites them. A copy never reads the destination
// rows it overwrites: grid-aligned whole tiles are copied as blocks, other
// rows go straight from the gathered source row into present tiles, and only
// segments over absent tiles are composed in the scratch row and stored by
// writeLine's rule. Other blits keep the row path.
//
// These operations never delete a tile or change a fill value (fromImage
// excepted, through its resize); compaction is what turns uniform tiles back
// into fill values.
//
// Threads: every operation uses scratch slot 0 of each image involved (a blit
// of an image onto itself also slot 1; a large copy shares its destination
// tile rows out on the parallel-for, whose tasks use the destination's slots
// by their position), so none may run on an image another thread uses.
#pragma once

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/span_color32.h"
#include "blend/span_color64.h"
#include "blend/span_cov16.h"
#include "blend/span_cov8.h"
#include "blend/span_mask1.h"
#include "core/parallel_for.h"
#include "core/rect.h"
#include "image/clip.h"
#include "image/tile_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemo {

namespace tile_rows_detail {

// The blend parameter and span functions that serve each plain pixel type.
template <class T>
struct TRowOps;

template <>
struct TRowOps<CImage1> {
    using Param = TBlendParam8;
    using Row = uint8_t;
    using Func = TSpanMask1To1Func;
    static Param defaults() { return TBlendParam1(); }
    static Func select(const Param& p) { return spanOpMask1To1(p); }
    static void run(const Param& p, Func fn, const Row* src, int sx, Row* dst, int dx, int n)
    {
        runSpanMask1To1(p, fn, src, sx, dst, dx, n);
    }
    static void fill(const Param& p, Row* row, int x, int n) { fillSpan1(p, row, x, n); }
    // Whether the fill sets every pixel to the colour, whatever it held.
    static bool fillWrites(const Param& p) { return p.op == kBlendCopy || p.op == kBlendNormalOver; }
    // The 1-bit range fill does not keep to the image by itself: its ends are
    // cut to the row first, and a span wholly outside is skipped.
    static void fillAA(const Param& p, Row* row, int width, double x0, double x1)
    {
        if (x1 < 0.0 || x0 > double(width - 1))
            return;
        const double a = x0 < 0.0 ? 0.0 : x0;
        const double b = x1 > double(width - 1) ? double(width - 1) : x1;
        fillSpanRange1(p, row, width, a, b);
    }
};

template <>
struct TRowOps<CImage8> {
    using Param = TBlendParam8;
    using Row = uint8_t;
    using Func = TSpanCov8To8Func;
    static Param defaults() { return Param(); }
    static Func select(const Param& p) { return spanOpCov8To8(p); }
    static void run(const Param& p, Func fn, const Row* src, int sx, Row* dst, int dx, int n)
    {
        runSpanCov8To8(p, fn, src, sx, dst, dx, n);
    }
    static void fill(const Param& p, Row* row, int x, int n) { fillSpan8(p, row, x, n); }
    static bool fillWrites(const Param& p) { return fillSpanOp8(p) == fillSpanOp8(Param()); }
    static void fillAA(const Param& p, Row* row, int width, double x0, double x1)
    {
        fillSpanAA8(p, row, width, x0, x1);
    }
};

template <>
struct TRowOps<CImage16> {
    using Param = TBlendParam16;
    using Row = uint16_t;
    using Func = TSpanCov16To16Func;
    static Param defaults() { return Param(); }
    static Func select(const Param& p) { return spanOpCov16To16(p); }
    static void run(const Param& p, Func fn, const Row* src, int sx, Row* dst, int dx, int n)
    {
        runSpanCov16To16(p, fn, src, sx, dst, dx, n);
    }
    static void fill(const Param& p, Row* row, int x, int n) { fillSpan16(p, row, x, n); }
    static bool fillWrites(const Param& p) { return fillSpanOp16(p) == fillSpanOp16(Param()); }
    static void fillAA(const Param& p, Row* row, int width, double x0, double x1)
    {
        fillSpanAA16(p, row, width, x0, x1);
    }
};

template <>
struct TRowOps<CImage32> {
    using Param = TBlendParam32;
    using Row = uint32_t;
    using Func = TSpanColor32To32Func;
    static Param defaults() { return Param(); }
    static Func select(const Param& p) { return spanOpColor32To32(p); }
    static void run(const Param& p, Func fn, const Row* src, int sx, Row* dst, int dx, int n)
    {
        runSpanColor32To32(p, fn, src, sx, dst, dx, n);
    }
    static void fill(const Param& p, Row* row, int x, int n) { fillSpan32(p, row, x, n); }
    static bool fillWrites(const Param& p) { return fillSpanOp32(p) == fillSpanOp32(Param()); }
    static void fillAA(const Param& p, Row* row, int width, double x0, double x1)
    {
        fillSpanAA32(p, row, width, x0, x1);
    }
};

template <>
struct TRowOps<CImage64> {
    using Param = TBlendParam64;
    using Row = uint64_t;
    using Func = TSpanColor64To64Func;
    static Param defaults() { return Param(); }
    static Func select(const Param& p) { return spanOpColor64To64(p); }
    static void run(const Param& p, Func fn, const Row* src, int sx, Row* dst, int dx, int n)
    {
        runSpanColor64To64(p, fn, src, sx, dst, dx, n);
    }
    static void fill(const Param& p, Row* row, int x, int n) { fillSpan64(p, row, x, n); }
    static bool fillWrites(const Param& p) { return fillSpanOp64(p) == fillSpanOp64(Param()); }
    static void fillAA(const Param& p, Row* row, int width, double x0, double x1)
    {
        fillSpanAA64(p, row, width, x0, x1);
    }
};

// A real end of an anti-aliased span kept inside a range where its
// conversion to int and the span length cannot overflow; ends that far out
// lie beyond any image, so the pixels drawn are the same.
inline double clampSpanEnd(double v)
{
    constexpr double kLow = -536870912.0;  // -2^29
    constexpr double kHigh = 1073741824.0; // 2^30
    return v < kLow ? kLow : (v > kHigh ? kHigh : v);
}

// ---- Shorter ways of the fills and copies, each giving what the row path
// gives (see the file comment).

// Whether a segment of value v is blank (all bytes zero).
template <class T>
bool valueIsBlank(typename CImageTile<T, 128>::Pixel v)
{
    using Image = CImageTile<T, 128>;
    typename Image::Row seg[Image::kSegmentElems];
    tile_detail::TTileTraits<T>::fillSegment(seg, v);
    return Image::isBlank(seg);
}

// (c, r), inside the grid, made to hold v in every pixel: its tile filled,
// or a new tile holding v (never first filled with the fill value, which
// stays). Nothing when no tile can be had.
template <class T>
void fillWholeTile(CImageTile<T, 128>& im, int c, int r, typename CImageTile<T, 128>::Pixel v)
{
    using Traits = tile_detail::TTileTraits<T>;
    if (T* t = im.tile(c, r)) {
        Traits::fillTile(*t, v);
        return;
    }
    T* t = CImageTile<T, 128>::newUnfilledTile();
    if (!t)
        return;
    Traits::fillTile(*t, v);
    if (!im.adoptTile(c, r, t))
        delete t;
}

// The fill of the piece [px, px + n) x [ty0, ty1) of tile (c, r), in tile
// coordinates; n is 0 for the segment just past a rectangle that ends on a
// tile boundary, which the row path loads and stores unchanged.
template <class T>
void fillTilePiece(CImageTile<T, 128>& im, const typename TRowOps<T>::Param& param, bool writes,
                   int c, int r, int px, int n, int ty0, int ty1)
{
    using Image = CImageTile<T, 128>;
    using Ops = TRowOps<T>;
    const bool whole = n == Image::kTileSize && ty0 == 0 && ty1 == Image::kTileSize;
    if (T* t = im.tile(c, r)) {
        if (n <= 0)
            return;
        if (whole && writes) {
            tile_detail::TTileTraits<T>::fillTile(*t, typename Image::Pixel(param.color));
            return;
        }
        for (int ty = ty0; ty < ty1; ++ty)
            Ops::fill(param, t->getLine(0, ty), px, n);
        return;
    }
    // Every row of an absent tile starts as its fill value, so every row of
    // the piece comes out as this one segment; writeLine's rule on it
    // decides whether the tile is made at all.
    typename Image::Row seg[Image::kSegmentElems];
    const typename Image::Pixel f = im.fillValue(c, r);
    tile_detail::TTileTraits<T>::fillSegment(seg, f);
    if (n > 0)
        Ops::fill(param, seg, px, n);
    if (f == im.defaultFill && Image::isBlank(seg))
        return;
    if (whole && writes) {
        fillWholeTile(im, c, r, typename Image::Pixel(param.color));
        return;
    }
    T* t = im.getOrCreateTile(c, r);
    if (!t)
        return;
    for (int ty = ty0; ty < ty1; ++ty)
        std::memcpy(t->getLine(0, ty), seg, Image::kSegmentBytes);
}

// A copy of src's tile (sc, sr) over the whole of dst's tile (c, r); both lie
// wholly inside their images.
template <class T>
void pasteWholeTile(CImageTile<T, 128>& dst, int c, int r, const CImageTile<T, 128>& src, int sc,
                    int sr)
{
    using Image = CImageTile<T, 128>;
    const T* from = src.tile(sc, sr);
    const bool content = dst.tile(c, r) || dst.fillValue(c, r) != dst.defaultFill;
    if (!from) {
        const typename Image::Pixel fs = src.fillValue(sc, sr);
        if (content || !valueIsBlank<T>(fs))
            fillWholeTile(dst, c, r, fs);
        return;
    }
    if (content) {
        (void)dst.copyIntoTile(c, r, *from);
        return;
    }
    // Over a position without content writeLine skips blank rows until the
    // first row with data makes the tile; the skipped rows then hold the
    // fill value, which equals the blank source rows unless it is not zero.
    int k = 0;
    while (k < Image::kTileSize && Image::isBlank(from->getLine(0, k)))
        ++k;
    if (k == Image::kTileSize)
        return;
    if (k == 0 || valueIsBlank<T>(dst.fillValue(c, r))) {
        (void)dst.copyIntoTile(c, r, *from);
        return;
    }
    T* t = dst.getOrCreateTile(c, r);
    if (!t)
        return;
    for (int y = k; y < Image::kTileSize; ++y)
        std::memcpy(t->getLine(0, y), from->getLine(0, y), Image::kSegmentBytes);
}

// A block copy through the C library's memcpy. Its size is bounded here by a
// tile row, and for bounded sizes the compiler inlines a string move, which
// is several times slower for the unaligned pieces of an off-grid copy.
[[gnu::noinline]] inline void copyPiece(void* to, const void* from, size_t bytes)
{
    std::memcpy(to, from, bytes);
}

// n pixels of source row s from x = sx into `to`, straight from the source
// tiles (an absent tile gives its fill value): what readLine and the copying
// span would leave there, for the pixel-addressed types.
template <class T>
void copySourcePixels(const CImageTile<T, 128>& src, int sx, int s, int n,
                      typename TRowOps<T>::Row* to)
{
    using Image = CImageTile<T, 128>;
    const int r = s >> Image::kTileShift, ty = s & Image::kTileMask;
    while (n > 0) {
        const int c = sx >> Image::kTileShift, off = sx & Image::kTileMask;
        const int m = std::min(n, Image::kTileSize - off);
        if (const T* t = src.tile(c, r))
            copyPiece(to, t->getLine(0, ty) + off, size_t(m) * sizeof(*to));
        else
            std::fill_n(to, m, src.fillValue(c, r));
        to += m;
        sx += m;
        n -= m;
    }
}

// Asks for the cache lines of what copySourcePixels(src, sx, s, n, ...) will
// read.
template <class T>
void prefetchSourcePixels(const CImageTile<T, 128>& src, int sx, int s, int n)
{
    using Image = CImageTile<T, 128>;
    using Row = typename TRowOps<T>::Row;
    constexpr int kLine = 64;
    if (unsigned(s) >= unsigned(src.height))
        return;
    const int r = s >> Image::kTileShift, ty = s & Image::kTileMask;
    while (n > 0) {
        const int c = sx >> Image::kTileShift, off = sx & Image::kTileMask;
        const int m = std::min(n, Image::kTileSize - off);
        if (const T* t = src.tile(c, r)) {
            const char* from = reinterpret_cast<const char*>(t->getLine(0, ty) + off);
            const char* end = from + size_t(m) * sizeof(Row);
            for (; from < end; from += kLine)
                __builtin_prefetch(from);
            __builtin_prefetch(end - 1);
        }
        sx += m;
        n -= m;
    }
}

// Destination row y, tile columns ca..cb, of a copying blit whose clipped
// destination columns are [x0, x1) and whose source lies shiftX pixels to
// the right and at row s. Present tiles take their piece straight into their
// row, absent ones are composed in the scratch row and stored by writeLine's
// rule. The source pixels come straight from its tiles; 1-bit rows, whose
// pieces need not start on a byte, are gathered into the source's scratch
// row first and copied by the span.
template <class T>
void copyRowRun(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src,
                const typename TRowOps<T>::Param& param, typename TRowOps<T>::Func fn,
                typename TRowOps<T>::Row* srcRow, typename TRowOps<T>::Row* dstRow, int y, int s,
                int shiftX, int x0, int x1, int ca, int cb)
{
    using Image = CImageTile<T, 128>;
    using Ops = TRowOps<T>;
    constexpr int kSide = Image::kTileSize;
    constexpr bool kBits = Image::kSegmentElems != kSide;
    if constexpr (kBits) {
        const int runX0 = std::max(x0, ca * kSide), runX1 = std::min(x1, cb * kSide + kSide);
        if (runX1 > runX0 && !src.readLine(srcRow, runX0 + shiftX, s, runX1 - runX0))
            return;
    }
    // The pixels [px0, px0 + n) of the row into `row`, which holds pixel
    // `base` at its start.
    auto put = [&](typename Ops::Row* row, int base, int px0, int n) {
        if constexpr (kBits)
            Ops::run(param, fn, srcRow, px0 + shiftX, row, px0 - base, n);
        else
            copySourcePixels(src, px0 + shiftX, s, n, row + (px0 - base));
    };
    const int r = y >> Image::kTileShift, ty = y & Image::kTileMask;
    for (int c = ca; c <= cb; ++c) {
        const int px0 = std::max(x0, c * kSide), n = std::min(x1, c * kSide + kSide) - px0;
        if (T* t = dst.tile(c, r)) {
            if (n > 0)
                put(t->getLine(0, ty), c * kSide, px0, n);
            continue;
        }
        tile_detail::TTileTraits<T>::fillSegment(dstRow + size_t(c) * Image::kSegmentElems,
                                                 dst.fillValue(c, r));
        if (n > 0)
            put(dstRow, 0, px0, n);
        (void)dst.writeLine(dstRow, c * kSide, y, 1);
    }
}

// How many rows ahead a copied tile column asks for its lines.
constexpr int kCopyRowsAhead = 12;

// One whole destination tile row of `bytes` (a multiple of 64, `to` on a
// 16-byte boundary) from the pieces [p1, p1 + b1) and [p2, p2 + bytes - b1)
// in one pass of 16-byte moves, each loaded unaligned and stored aligned,
// inline: no call and no size dispatch per piece. The one move that straddles the two
// pieces is put together on the stack from the 16 bytes that end piece 1
// and the 16 that start piece 2, which both pieces have since each lies in
// a row of `bytes`.
inline void copyRowPieces(char* to, size_t bytes, const char* p1, size_t b1, const char* p2)
{
#if defined(__SSE2__)
    auto put = [to](size_t k, __m128i v) {
        _mm_store_si128(reinterpret_cast<__m128i*>(to + k), v);
    };
    auto get = [](const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    size_t k = 0;
    for (; k + 64 <= b1; k += 64) {
        const __m128i a = get(p1 + k), b = get(p1 + k + 16), c = get(p1 + k + 32),
                      d = get(p1 + k + 48);
        put(k, a);
        put(k + 16, b);
        put(k + 32, c);
        put(k + 48, d);
    }
    for (; k + 16 <= b1; k += 16)
        put(k, get(p1 + k));
    if (k < b1) {
        alignas(16) char joint[32];
        _mm_store_si128(reinterpret_cast<__m128i*>(joint), get(p1 + b1 - 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(joint + 16), get(p2));
        put(k, get(joint + 16 - (b1 - k)));
        k += 16;
    }
    const char* q = p2 - b1;
    for (; k < bytes && (k & 63) != 0; k += 16)
        put(k, get(q + k));
    for (; k < bytes; k += 64) {
        const __m128i a = get(q + k), b = get(q + k + 16), c = get(q + k + 32),
                      d = get(q + k + 48);
        put(k, a);
        put(k + 16, b);
        put(k + 32, c);
        put(k + 48, d);
    }
#else
    std::memcpy(to, p1, b1);
    std::memcpy(to + b1, p2, bytes - b1);
#endif
}

// copyRowPieces with 32-byte moves, for processors with AVX2 (the one-thread
// copy waits on memory, and half as many moves keep more of the row's lines
// on their way at once). The same bytes; callers ask cpuHasAvx2() first.
void copyRowPiecesAvx2(char* to, size_t bytes, const char* p1, size_t b1, const char* p2);

// copyRowPiecesAvx2 with stores that go round the caches (the plain form
// where `to` is off a 32-byte boundary): a copy far larger than the caches
// then writes its rows without first reading the lines they overwrite.
// endStreamedCopy must follow the copy before another thread reads it.
void copyRowPiecesStreamAvx2(char* to, size_t bytes, const char* p1, size_t b1, const char* p2);
void endStreamedCopy();

// The row copy this processor takes, streaming or through the caches.
using TCopyRowPieces = void (*)(char*, size_t, const char*, size_t, const char*);
TCopyRowPieces copyRowPiecesForThisProcessor(bool streaming);

// Where the source rows of a destination tile that a copy covers from edge
// to edge come from: the two source tile columns the rows cross, over the
// two source tile rows the tile's rows can reach, as a first row and a row
// step; an absent tile reads one row of its fill value over and over.
template <class T>
struct TWholeRowSource {
    using Image = CImageTile<T, 128>;
    using Row = typename TRowOps<T>::Row;
    static constexpr size_t kRowBytes = Image::kSegmentBytes;
    const char* base[2][2] = {};
    size_t step[2][2] = {};
    alignas(64) Row fill[2][2][Image::kTileSize];

    // Source tile columns sc and sc + 1 (the second only when `two`), rows
    // sr and sr + 1 (each only when inside the grid).
    void bind(const Image& src, int sc, int sr, bool two)
    {
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < (two ? 2 : 1); ++k) {
                const int c = sc + k, r = sr + i;
                if (unsigned(r) >= unsigned(src.rows))
                    continue;
                if (const T* t = src.tile(c, r)) {
                    base[i][k] = reinterpret_cast<const char*>(t->getLine(0, 0));
                    step[i][k] = size_t(t->pitch);
                } else {
                    std::fill_n(fill[i][k], Image::kTileSize, src.fillValue(c, r));
                    base[i][k] = reinterpret_cast<const char*>(fill[i][k]);
                    step[i][k] = 0;
                }
            }
    }
    const char* row(int i, int k, int ty) const { return base[i][k] + size_t(ty) * step[i][k]; }
    bool present(int i, int k) const { return step[i][k] != 0; }
};

// A destination tile that a copy covers from edge to edge, present and with
// its rows on 16-byte boundaries, with the source rows bound: each of its
// rows then goes over in one pass (see copyRowPieces).
template <class T>
struct TWholeRowTile {
    using Image = CImageTile<T, 128>;
    using Source = TWholeRowSource<T>;
    static constexpr size_t kRowBytes = Source::kRowBytes;
    Source from;
    char* toRows = nullptr;
    size_t toStep = 0, skip = 0, b1 = 0;
    int off = 0, sr0 = 0;

    // Tile column c of tile row r, for the rows from y0 on of a copy laid
    // out as in copyRowRun; false, nothing bound, for a tile that does not
    // take whole rows.
    bool bind(Image& dst, const Image& src, int c, int r, int y0, int shiftX, int shiftY, int x0,
              int x1)
    {
        constexpr int kSide = Image::kTileSize;
        const int px0 = std::max(x0, c * kSide), n = std::min(x1, c * kSide + kSide) - px0;
        T* t = dst.tile(c, r);
        if (!t || n != kSide
            || ((reinterpret_cast<uintptr_t>(t->getLine(0, 0)) | uintptr_t(t->pitch)) & 15) != 0)
            return false;
        const int sx = px0 + shiftX;
        off = sx & Image::kTileMask;
        skip = size_t(off) * sizeof(typename Source::Row);
        b1 = kRowBytes - skip;
        sr0 = (y0 + shiftY) >> Image::kTileShift;
        from.bind(src, sx >> Image::kTileShift, sr0, off != 0);
        toRows = reinterpret_cast<char*>(t->getLine(0, 0));
        toStep = size_t(t->pitch);
        return true;
    }
    // Destination row y from source row s.
    void copy(TCopyRowPieces copyRow, int y, int s) const
    {
        const int i = (s >> Image::kTileShift) - sr0, ty = s & Image::kTileMask;
        const char* p1 = from.row(i, 0, ty) + skip;
        const char* p2 = off != 0 ? from.row(i, 1, ty) : p1;
        copyRow(toRows + size_t(y & Image::kTileMask) * toStep, kRowBytes, p1, b1, p2);
    }
    // Asks for the lines of source row s that copy reads.
    void askFor(int s) const
    {
        constexpr size_t kLine = 64;
        const int i = (s >> Image::kTileShift) - sr0, ty = s & Image::kTileMask;
        if (from.present(i, 0)) {
            const char* p = from.row(i, 0, ty);
            for (size_t k = skip & ~(kLine - 1); k < kRowBytes; k += kLine)
                __builtin_prefetch(p + k);
        }
        if (off != 0 && from.present(i, 1)) {
            const char* p = from.row(i, 1, ty);
            for (size_t k = 0; k < skip; k += kLine)
                __builtin_prefetch(p + k);
        }
    }
};

// Rows y0..y1 (excluded) of destination tile column c, of a copying blit of
// pixel-addressed rows laid out as in copyRowRun. A tile at a time rather
// than a row across the image: the copies then walk one destination tile and
// two source tiles in order, which the memory prefetch follows, instead of
// touching every tile of the row band once per row. Rows of a present tile
// that the copy covers from edge to edge go over in one pass each (see
// copyRowPieces); the others piece by piece.
template <class T>
void copyTileColumn(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src,
                    typename TRowOps<T>::Row* dstRow, int c, int r, int y0, int y1, int shiftX,
                    int shiftY, int x0, int x1, TCopyRowPieces copyRow)
{
    using Image = CImageTile<T, 128>;
    constexpr int kSide = Image::kTileSize;
    TWholeRowTile<T> whole;
    if (whole.bind(dst, src, c, r, y0, shiftX, shiftY, x0, x1)) {
        // The source rows ahead asked for, as the piecewise path below asks
        // and for the same reason.
        for (int y = y0 + 1; y < std::min(y1, y0 + kCopyRowsAhead); ++y)
            whole.askFor(y + shiftY);
        for (int y = y0; y < y1; ++y) {
            if (y + kCopyRowsAhead < y1)
                whole.askFor(y + kCopyRowsAhead + shiftY);
            whole.copy(copyRow, y, y + shiftY);
        }
        return;
    }
    const int px0 = std::max(x0, c * kSide), n = std::min(x1, c * kSide + kSide) - px0;
    T* t = dst.tile(c, r);
    // The source rows sit a tile row apart in memory, each read in two
    // pieces that start inside a line: a pattern the processor's own
    // prefetch misses, which left the copy waiting on memory at every row
    // (a third of memcpy's rate). The rows ahead are asked for, source and
    // destination.
    auto askFor = [&](int y) {
        prefetchSourcePixels(src, px0 + shiftX, y + shiftY, n);
        if (t) {
            const char* to = reinterpret_cast<const char*>(t->getLine(0, y & Image::kTileMask)
                                                           + (px0 - c * kSide));
            for (size_t k = 0; k < size_t(n) * sizeof(*dstRow); k += 64)
                __builtin_prefetch(to + k, 1);
        }
    };
    if (n > 0)
        for (int y = y0 + 1; y < std::min(y1, y0 + kCopyRowsAhead); ++y)
            askFor(y);
    for (int y = y0; y < y1; ++y) {
        if (n > 0 && y + kCopyRowsAhead < y1)
            askFor(y + kCopyRowsAhead);
        if (t) {
            if (n > 0)
                copySourcePixels(src, px0 + shiftX, y + shiftY, n,
                                 t->getLine(0, y & Image::kTileMask) + (px0 - c * kSide));
            continue;
        }
        tile_detail::TTileTraits<T>::fillSegment(dstRow + size_t(c) * Image::kSegmentElems,
                                                 dst.fillValue(c, r));
        if (n > 0)
            copySourcePixels(src, px0 + shiftX, y + shiftY, n, dstRow + px0);
        if (dst.writeLine(dstRow, c * kSide, y, 1))
            t = dst.tile(c, r);
    }
}

// How many destination tiles side by side copyTileGroups takes row by row.
constexpr int kCopyTileGroup = 4;

// Tile columns c0..c1 of tile row r, rows y0..y1 (excluded), of a copying
// blit of pixel-addressed rows whose source rows cross source tile rows
// (shiftY off the grid). Tiles that take whole rows go in groups of up to
// kCopyTileGroup, one row of each in turn, the others by copyTileColumn.
// Tile by tile, each such tile starts on the last rows of the source tiles
// above and turns to those below within its own rows, its lines waiting on
// memory at both starts; a group has several tiles' lines on their way at
// once (the one-thread 48 MB paste by (37, 19), old and new order taking
// turns in one process, measured 3 to 15% faster; groups of 3 about as
// fast, of 6 or 8 slower). Without the crossing the tile-by-tile order, its
// rows asked for ahead, was faster at most offsets.
template <class T>
void copyTileGroups(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src,
                    typename TRowOps<T>::Row* dstRow, int r, int y0, int y1, int shiftX,
                    int shiftY, int x0, int x1, int c0, int c1, TCopyRowPieces copyRow)
{
    TWholeRowTile<T> group[kCopyTileGroup];
    for (int c = c0; c <= c1;) {
        int m = 0;
        while (m < kCopyTileGroup && c + m <= c1
               && group[m].bind(dst, src, c + m, r, y0, shiftX, shiftY, x0, x1))
            ++m;
        if (m == 0) {
            copyTileColumn(dst, src, dstRow, c, r, y0, y1, shiftX, shiftY, x0, x1, copyRow);
            ++c;
            continue;
        }
        for (int y = y0; y < y1; ++y)
            for (int j = 0; j < m; ++j)
                group[j].copy(copyRow, y, y + shiftY);
        c += m;
    }
}

// Destination tile rows ra..rb (both included) of the blit b (clipped) of
// src into dst through the copying span fn, with srcRow and dstRow the
// scratch rows it may use; src is not dst. Writes only the destination
// tiles of those rows and the parts of dstRow over them.
template <class T>
void copyBlitRows(CImageTile<T, 128>& dst, const typename TRowOps<T>::Param& param,
                  typename TRowOps<T>::Func fn, const TBlitRect& b, const CImageTile<T, 128>& src,
                  typename TRowOps<T>::Row* srcRow, typename TRowOps<T>::Row* dstRow, int ra,
                  int rb, bool streaming)
{
    using Image = CImageTile<T, 128>;
    constexpr int kSide = Image::kTileSize;
    const TCopyRowPieces copyRow = copyRowPiecesForThisProcessor(streaming);
    const int shiftX = b.sx - b.dx, shiftY = b.sy - b.dy;
    const bool aligned = shiftX % kSide == 0 && shiftY % kSide == 0;
    const int x0 = b.dx, x1 = b.dx + b.width;
    const int c0 = x0 >> Image::kTileShift;
    const int c1 = std::min(x1 >> Image::kTileShift, dst.cols - 1);
    // The columns whose whole width the blit covers.
    const int wc0 = (x0 + kSide - 1) >> Image::kTileShift, wc1 = (x1 >> Image::kTileShift) - 1;
    for (int r = ra; r <= rb; ++r) {
        const int y0 = std::max(b.dy, r * kSide), y1 = std::min(b.dy + b.height, r * kSide + kSide);
        const bool wholeRows = aligned && y0 == r * kSide && y1 == r * kSide + kSide;
        const int w0 = wholeRows ? wc0 : c1 + 1, w1 = wholeRows ? wc1 : c1;
        for (int c = w0; c <= w1; ++c)
            pasteWholeTile(dst, c, r, src, c + shiftX / kSide, r + shiftY / kSide);
        if constexpr (Image::kSegmentElems == kSide) {
            // Off the grid vertically no column is copied as whole tiles.
            if (shiftY % kSide != 0) {
                copyTileGroups(dst, src, dstRow, r, y0, y1, shiftX, shiftY, x0, x1, c0, c1,
                               copyRow);
                continue;
            }
            for (int c = c0; c <= c1; ++c)
                if (c < w0 || c > w1)
                    copyTileColumn(dst, src, dstRow, c, r, y0, y1, shiftX, shiftY, x0, x1,
                                   copyRow);
            continue;
        }
        for (int y = y0; y < y1; ++y) {
            if (w0 > w1) {
                copyRowRun(dst, src, param, fn, srcRow, dstRow, y, y + shiftY, shiftX, x0, x1, c0,
                           c1);
                continue;
            }
            if (c0 < w0)
                copyRowRun(dst, src, param, fn, srcRow, dstRow, y, y + shiftY, shiftX, x0, x1, c0,
                           w0 - 1);
            if (w1 < c1)
                copyRowRun(dst, src, param, fn, srcRow, dstRow, y, y + shiftY, shiftX, x0, x1,
                           w1 + 1, c1);
        }
    }
    if (streaming)
        endStreamedCopy();
}

// Destination tile bytes a copy must cover before it is shared out among
// the parallel-for's workers. Smaller copies stay in the processor's caches,
// where one core copies about as fast as two and the tasks' start and
// barrier are not paid back (a 4 MB paste measured slower on two threads,
// 8 MB and more faster).
constexpr size_t kParallelCopyBytes = size_t(8) << 20;

// Destination tile bytes from which a copy's whole rows are stored round the
// caches: a copy larger than the last-level cache leaves little of its
// destination there anyway, and the plain stores first read every line
// they overwrite, a third more traffic for a memory-bound copy. A fixed
// size rather than the cache size the system reports: in a virtual machine
// sysconf(_SC_LEVEL3_CACHE_SIZE) can give the host's whole cache (256 MB on
// a guest that has 32 MB), which would keep the 48 MB paste on plain stores,
// about a third slower.
constexpr size_t kStreamedCopyBytes = size_t(32) << 20;

// One worker's share of a shared-out copy: a band of destination tile rows.
template <class T>
struct TCopyBand {
    CImageTile<T, 128>* dst;
    const CImageTile<T, 128>* src;
    const TBlitRect* b;
    const typename TRowOps<T>::Param* param;
    typename TRowOps<T>::Func fn;
    int ra, rb;
    bool streaming;
};

// The blit b (clipped) of src into dst through the copying span fn; src is
// not dst. A large copy of pixel-addressed rows runs on the parallel-for in
// bands of whole destination tile rows, each band on its own scratch slot of
// dst: the bands write disjoint tiles and read src alone, and the result is
// the band-by-band one of the calling thread. (A task waiting for its batch
// runs the queued ones itself, so a copy started inside a worker is safe.)
template <class T>
void copyBlit(CImageTile<T, 128>& dst, const typename TRowOps<T>::Param& param,
              typename TRowOps<T>::Func fn, const TBlitRect& b, const CImageTile<T, 128>& src)
{
    using Image = CImageTile<T, 128>;
    constexpr int kSide = Image::kTileSize;
    // Pixel-addressed rows never use the source's scratch row, so none is
    // allocated for it: the source only has to have its rows.
    typename TRowOps<T>::Row* srcRow = nullptr;
    if constexpr (Image::kSegmentElems == kSide) {
        if (!src.hasScratchRows())
            return;
    } else if (!(srcRow = src.getLine(0, 0))) {
        return;
    }
    typename TRowOps<T>::Row* dstRow = dst.getLine(0, 0);
    if (!dstRow)
        return;
    const int r0 = b.dy >> Image::kTileShift, r1 = (b.dy + b.height - 1) >> Image::kTileShift;
    bool streaming = false;
    if constexpr (Image::kSegmentElems == kSide) {
        const int c0 = b.dx >> Image::kTileShift, c1 = (b.dx + b.width - 1) >> Image::kTileShift;
        const size_t tiles = size_t(r1 - r0 + 1) * size_t(c1 - c0 + 1);
        const size_t bytes = tiles * Image::kSegmentBytes * kSide;
        streaming = bytes >= kStreamedCopyBytes;
        const int n = std::min(threadCount(), r1 - r0 + 1);
        if (n >= 2 && bytes >= kParallelCopyBytes && isMultiThreadEnabled()) {
            std::vector<TCopyBand<T>> bands;
            const int rows = r1 - r0 + 1;
            for (int k = 0; k < n; ++k)
                bands.push_back({&dst, &src, &b, &param, fn, r0 + k * rows / n,
                                 r0 + (k + 1) * rows / n - 1, streaming});
            std::vector<void*> items;
            for (TCopyBand<T>& band : bands)
                items.push_back(&band);
            TParallelJob job([](void* p) {
                int slot = 0, batch = 0, id = 0;
                auto* band = static_cast<TCopyBand<T>*>(
                    static_cast<TParallelFuncParam*>(p)->get(slot, batch, id));
                // Pixel-addressed rows never use the source's scratch row.
                if (typename TRowOps<T>::Row* row = band->dst->getLine(slot, 0))
                    copyBlitRows(*band->dst, *band->param, band->fn, *band->b, *band->src,
                                 nullptr, row, band->ra, band->rb, band->streaming);
            });
            job.threadRequest = n;
            parallelFor(&job, items);
            return;
        }
    }
    copyBlitRows(dst, param, fn, b, src, srcRow, dstRow, r0, r1, streaming);
}

} // namespace tile_rows_detail

// n pixels of row y from x into `to`, as getPixel reads them: the span may
// reach outside the image on any side, where it reads 0 (also in the part of
// an edge tile beyond the image), and an absent tile gives its fill value.
// For the pixel-addressed types; for a caller's own buffer, where readLine
// needs one as wide as the grid.
template <class T>
void readPixelsAsGetPixel(const CImageTile<T, 128>& src, int x, int y, int n,
                          typename tile_rows_detail::TRowOps<T>::Row* to)
{
    using Row = typename tile_rows_detail::TRowOps<T>::Row;
    if (n <= 0)
        return;
    const int64_t x0 = x, x1 = x0 + n;
    const int64_t a = std::max<int64_t>(x0, 0), b = std::min<int64_t>(x1, src.width);
    if (unsigned(y) >= unsigned(src.height) || b <= a) {
        std::fill_n(to, n, Row(0));
        return;
    }
    std::fill(to, to + (a - x0), Row(0));
    tile_rows_detail::copySourcePixels(src, int(a), y, int(b - a), to + (a - x0));
    std::fill(to + (b - x0), to + n, Row(0));
}

// The blend parameter record that the row operations of a tile image over T
// take.
template <class T>
using TTileBlendParam = typename tile_rows_detail::TRowOps<T>::Param;

// The opacity type of that record: 8-bit for 1-, 8- and 32-bit pixels, 16-bit
// for 16- and 64-bit pixels.
template <class T>
using TTileOpacity = typename TTileBlendParam<T>::opacity_type;

// Blends the rectangle (sx, sy, sw, sh) of src into dst with its corner at
// (dx, dy), through the span function that param's op selects (chosen once).
// The rectangle is clipped against both images. Rows whose source span has
// no content are skipped, without loading anything, when param's op leaves
// the destination unchanged on an empty source. False when nothing of the
// rectangle lies inside both images. param's slot is not used: the rows go
// through scratch slot 0 of each image (slot 1 for the source when src is
// dst, whose overlapping rows are then visited in the order that reads each
// source row before it is overwritten).
template <class T>
bool blit(CImageTile<T, 128>& dst, const TTileBlendParam<T>& param, int dx, int dy,
          const CImageTile<T, 128>& src, int sx, int sy, int sw, int sh)
{
    using Ops = tile_rows_detail::TRowOps<T>;
    TBlitRect b(sx, sy, sw, sh, dx, dy);
    if (!clipBlit(src.width, src.height, dst.width, dst.height, b))
        return false;
    const typename Ops::Func fn = Ops::select(param);
    const bool mayskip = blendOpSkipsEmptySource(param.op);
    const bool self = &src == &dst;
    if (!self && !mayskip && fn == Ops::select(Ops::defaults())) {
        // A plain copy overwrites what it covers: no destination reads.
        tile_rows_detail::copyBlit(dst, param, fn, b, src);
        return true;
    }
    typename Ops::Row* srcRow = src.getLine(self ? 1 : 0, 0);
    typename Ops::Row* dstRow = dst.getLine(0, 0);
    const bool upward = self && b.dy > b.sy;
    for (int k = 0; k < b.height; ++k) {
        const int j = upward ? b.height - 1 - k : k;
        const int y = b.dy + j;
        const int s = b.sy + j;
        if (mayskip && !src.hasLineData(b.sx, s, b.width))
            continue;
        const typename Ops::Row* from = src.readLine(srcRow, b.sx, s, b.width);
        const typename Ops::Row* to = dst.readLine(dstRow, b.dx, y, b.width);
        if (!from || !to)
            continue;
        Ops::run(param, fn, from, b.sx, dstRow, b.dx, b.width);
        dst.writeLine(dstRow, b.dx, y, b.width);
    }
    return true;
}

// blit of the whole of src.
template <class T>
bool blitImage(CImageTile<T, 128>& dst, const TTileBlendParam<T>& param, int dx, int dy,
               const CImageTile<T, 128>& src)
{
    return blit(dst, param, dx, dy, src, 0, 0, src.width, src.height);
}

// blit with the source rectangle given as a rectangle.
template <class T>
bool blitFromRect(CImageTile<T, 128>& dst, const TTileBlendParam<T>& param, int dx, int dy,
                  const CImageTile<T, 128>& src, const TRect& rect)
{
    return blit(dst, param, dx, dy, src, rect.x, rect.y, rect.width, rect.height);
}

// Copies the whole of src into dst with its corner at (dx, dy) (op 0): every
// row is copied, absent source tiles arriving as their fill values.
template <class T>
bool paste(CImageTile<T, 128>& dst, int dx, int dy, const CImageTile<T, 128>& src)
{
    return blitImage(dst, tile_rows_detail::TRowOps<T>::defaults(), dx, dy, src);
}

// Copies the rectangle of src to the same position in dst (op 0).
template <class T>
bool pasteRect(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, const TRect& rect)
{
    return blitFromRect(dst, tile_rows_detail::TRowOps<T>::defaults(), rect.x, rect.y, src, rect);
}

// Fills the rectangle (x, y, w, h), clipped to the image, through the fill
// span with param's op, colour and opacity. False when nothing of it lies
// inside the image. A fill never replaces tiles by fill values: it creates
// every tile whose stored segments are not blank, and writes whole tiles it
// overwrites in one go.
template <class T>
bool fillRectWith(CImageTile<T, 128>& im, const TTileBlendParam<T>& param, int x, int y, int w,
                  int h)
{
    using Ops = tile_rows_detail::TRowOps<T>;
    using Image = CImageTile<T, 128>;
    constexpr int kSide = Image::kTileSize;
    if (!clipRectToSize(im.width, im.height, x, y, w, h))
        return false;
    // As the row path, an image without scratch rows is left alone. The
    // tiles are written in place, so no row is needed.
    if (!im.hasScratchRows())
        return true;
    const bool writes = Ops::fillWrites(param);
    // Tile by tile, down to the segment just past a rectangle ending on a
    // tile boundary, which the row path also stores.
    const int c0 = x >> Image::kTileShift, c1 = std::min((x + w) >> Image::kTileShift, im.cols - 1);
    const int r0 = y >> Image::kTileShift, r1 = (y + h - 1) >> Image::kTileShift;
    for (int r = r0; r <= r1; ++r) {
        const int ty0 = std::max(y, r * kSide) - r * kSide;
        const int ty1 = std::min(y + h, r * kSide + kSide) - r * kSide;
        for (int c = c0; c <= c1; ++c) {
            const int px0 = std::max(x, c * kSide);
            const int n = std::min(x + w, c * kSide + kSide) - px0;
            tile_rows_detail::fillTilePiece(im, param, writes, c, r, px0 - c * kSide, n, ty0, ty1);
        }
    }
    return true;
}

// Overwrites the rectangle with value (op 0, full opacity).
template <class T>
bool fillRect(CImageTile<T, 128>& im, int x, int y, int w, int h,
              typename CImageTile<T, 128>::Pixel value)
{
    TTileBlendParam<T> p = tile_rows_detail::TRowOps<T>::defaults();
    p.color = value;
    return fillRectWith(im, p, x, y, w, h);
}

// Mixes value into the rectangle by opacity (op 4: for 8-bit values a mix,
// for colours normal blending that keeps the destination's alpha).
template <class T>
bool fillRectOpacity(CImageTile<T, 128>& im, int x, int y, int w, int h,
                     typename CImageTile<T, 128>::Pixel value, TTileOpacity<T> opacity)
{
    TTileBlendParam<T> p = tile_rows_detail::TRowOps<T>::defaults();
    p.op = kBlendNormal;
    p.color = value;
    p.opacity = opacity;
    return fillRectWith(im, p, x, y, w, h);
}

// Pixels x0 to x1 of row y, both included and in either order, source-over
// with value and opacity (op 27; on 1-bit images the bits take the value's
// bit). False when the row or the whole span lies outside the image.
template <class T>
bool drawHLine(CImageTile<T, 128>& im, int x0, int x1, int y,
               typename CImageTile<T, 128>::Pixel value, TTileOpacity<T> opacity)
{
    using Ops = tile_rows_detail::TRowOps<T>;
    if (unsigned(y) >= unsigned(im.height))
        return false;
    if (x1 < x0) {
        const int t = x0;
        x0 = x1;
        x1 = t;
    }
    if (x1 < 0 || x0 >= im.width)
        return false;
    const int a = x0 > 0 ? x0 : 0;
    const int b = x1 < im.width - 1 ? x1 : im.width - 1;
    const int n = b - a + 1;
    typename Ops::Param p = Ops::defaults();
    p.op = kBlendNormalOver;
    p.color = value;
    p.opacity = opacity;
    typename Ops::Row* row = im.readLine(im.getLine(0, 0), a, y, n);
    if (!row)
        return true;
    Ops::fill(p, row, a, n);
    im.writeLine(row, a, y, n);
    return true;
}

// An anti-aliased span of value between the real positions x0 and x1 of row
// y (op 0, the given opacity); the span function weighs the end pixels by
// their covered part (1-bit images: every bit of the span is set). False when
// the row is outside the image or a position is not a finite number; true,
// without touching anything, when the span lies wholly left of the image.
template <class T>
bool drawHLineAA(CImageTile<T, 128>& im, double x0, double x1, int y,
                 typename CImageTile<T, 128>::Pixel value, TTileOpacity<T> opacity)
{
    using Ops = tile_rows_detail::TRowOps<T>;
    if (unsigned(y) >= unsigned(im.height))
        return false;
    // A NaN or infinite end has no pixel to convert to.
    if (!std::isfinite(x0) || !std::isfinite(x1))
        return false;
    if (x1 < x0) {
        const double t = x0;
        x0 = x1;
        x1 = t;
    }
    x0 = tile_rows_detail::clampSpanEnd(x0);
    x1 = tile_rows_detail::clampSpanEnd(x1);
    typename Ops::Param p = Ops::defaults();
    p.color = value;
    p.opacity = opacity;
    const int a = int(x0);
    const int n = int(x1 - x0 + 1.0);
    typename Ops::Row* row = im.getLine(0, 0);
    if (int64_t(a) + n <= 0 || !row)
        return true;
    if (!im.readLine(row, a, y, n))
        return true;
    Ops::fillAA(p, row, im.width, x0, x1);
    im.writeLine(row, a, y, n);
    return true;
}

// Makes im a tile copy of the plain 32-bit image src: its size, and tiles
// only where a row segment holds a non-zero pixel, so transparent black areas
// stay absent. False (nothing drawn) when the resize fails or the scratch
// row cannot be had.
bool fromImage(CImageTile<CImage32, 128>& im, const CImage32& src);

} // namespace vemo
