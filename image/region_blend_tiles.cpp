/*
 * Blends a plain image or a tile image into a tile image one 128-pixel destination tile at a time,
 * either on the calling thread or spread over tasks. A pair type ties a source kind and
 * destination depth to their span functions, and the templates are written over it. Image sources
 * may land anywhere and are clipped per tile, while tile sources must be offset by whole tiles, so
 * that one local rectangle fits both tiles. The parallel forms create tiles and list the work on
 * the calling thread first, and the tasks then only blend into tiles that exist.
 */
#include "image/region_blend_tiles.h"

#include "blend/span_color32.h"
#include "blend/span_color64.h"
#include "blend/span_cov16.h"
#include "blend/span_cov8.h"
#include "core/numeric.h"
#include "core/parallel_items.h"
#include "image/clip.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

// Must stay equal to the 128 in the CImageTile parameters below: the cell arithmetic, the
// full-tile tests and the uniform row buffer rest on it.
constexpr int kSide = 128;

bool noArea(const TRect& r) { return r.width <= 0 || r.height <= 0; }

// One source-kind and destination-depth pair: its selector, run wrapper and
// (for tile sources) one-pixel form, with the pixel types they take.
template <class P, class Src, class Dst, class F, F (*Select)(const P&),
          void (*Run)(const P&, F, const Src*, int, Dst*, int, int)>
struct TPair {
    using Param = P;
    using SrcPixel = Src;
    using DstRow = Dst;
    using Func = F;
    static F select(const P& p) { return Select(p); }
    // sx and dx are pixel positions kept apart from the row pointers, so that 1-bit rows, whose
    // pixels have no address of their own, fit the same form.
    static void run(const P& p, F f, const Src* s, int sx, Dst* d, int dx, int n)
    {
        Run(p, f, s, sx, d, dx, n);
    }
};

// Builds a pair from names that differ only in Name: Cov8To1 gives TPairCov8To1 from
// TSpanCov8To1Func, spanOpCov8To1 and runSpanCov8To1. Both functions need exactly the signatures
// TPair asks for, or the alias does not compile.
#define VEMO_PAIR(Name, P, Src, Dst)                                                               \
    using TPair##Name = TPair<P, Src, Dst, TSpan##Name##Func, &spanOp##Name, &runSpan##Name>;

// Pixel types are listed source first, then destination. A 1-bit destination is uint8_t because
// its bits are reached through byte rows.
VEMO_PAIR(Cov8To1, TBlendParam8, uint8_t, uint8_t)
VEMO_PAIR(Cov16To1, TBlendParam8, uint16_t, uint8_t)
VEMO_PAIR(Cov16To8, TBlendParam8, uint16_t, uint8_t)
VEMO_PAIR(Cov8To8, TBlendParam8, uint8_t, uint8_t)
VEMO_PAIR(Color32To8, TBlendParam8, uint32_t, uint8_t)
VEMO_PAIR(Cov8To16, TBlendParam16, uint8_t, uint16_t)
VEMO_PAIR(Cov16To16, TBlendParam16, uint16_t, uint16_t)
VEMO_PAIR(Cov8To32, TBlendParam32, uint8_t, uint32_t)
VEMO_PAIR(Cov16To32, TBlendParam32, uint16_t, uint32_t)
VEMO_PAIR(Color64To32, TBlendParam32, uint64_t, uint32_t)
VEMO_PAIR(Color32To32, TBlendParam32, uint32_t, uint32_t)
VEMO_PAIR(Cov8To64, TBlendParam64, uint8_t, uint64_t)
VEMO_PAIR(Color32To64, TBlendParam64, uint32_t, uint64_t)
VEMO_PAIR(Cov16To64, TBlendParam64, uint16_t, uint64_t)
VEMO_PAIR(Color64To64, TBlendParam64, uint64_t, uint64_t)
#undef VEMO_PAIR

template <class T>
auto tileRow(T& tile, int y)
{
    return tile.getLine(0, y);
}

// A tile's share of an image-source request: the request seen from the
// tile's origin, clipped against the source and the 128 by 128 tile; its
// destination part is the tile's local rectangle.
template <class SrcImg>
bool clipToTile(const SrcImg& src, int srcX, int srcY, int width, int height, int dstX, int dstY,
                int c, int r, TBlitRect& b)
{
    // A request at dstX 100 with width 100 reaches tile column 1 as destination x -28; clipping
    // then drops 28 source columns and leaves 72 pixels at local x 0. The callers pass the
    // unclipped request for each tile, so no tile depends on what was cut for another.
    b = TBlitRect(srcX, srcY, width, height, dstX - c * kSide, dstY - r * kSide);
    return clipBlit(src.width, src.height, kSide, kSide, b);
}

// The clipped request's tile range: every tile is inside the destination.
template <class T, class SrcImg>
bool clipRequest(const CImageTile<T, 128>& dst, const SrcImg& src, int srcX, int srcY, int width,
                 int height, int dstX, int dstY, TRect& cells)
{
    TBlitRect b(srcX, srcY, width, height, dstX, dstY);
    if (!clipBlit(src.width, src.height, dst.width, dst.height, b))
        return false;
    // cells holds destination pixels until toCells turns them into tile columns and rows: x 100
    // with width 100 covers pixels 100 to 199, so columns 0 and 1. On failure cells is not set,
    // and the callers return before using it.
    cells = TRect(b.dx, b.dy, b.width, b.height);
    cells.toCells(kSide);
    return true;
}

// The rows of one tile from the source rows of its clipped share; the
// param's x and y follow the spans.
template <class Pair, class SrcImg, class T>
void blendImageRowsIntoTile(typename Pair::Param& param, typename Pair::Func fn, const SrcImg& src,
                            TBlitRect b, int tileX, int tileY, T& tile)
{
    // b is a copy, so its source row can advance together with y without changing the caller's
    // rectangle.
    for (int y = b.dy; y < b.dy + b.height; ++y, ++b.sy) {
        // Tile corner plus local position gives the position in the whole destination, so a
        // texture runs on across tile borders.
        param.x = tileX + b.dx;
        param.y = tileY + y;
        const auto* srow = src.getLine(0, b.sy);
        // A missing source row is passed on as a plain null, never as null plus an offset. The
        // source column is already in the pointer, hence the 0.
        Pair::run(param, fn, srow ? srow + b.sx : nullptr, 0, tileRow(tile, y), b.dx, b.width);
    }
}

template <class Pair, class T, class SrcImg>
bool imageToTilesSerial(typename Pair::Param& param, CImageTile<T, 128>& dst, int dstX, int dstY,
                        const SrcImg& src, int srcX, int srcY, int width, int height)
{
    TRect cells;
    if (!clipRequest(dst, src, srcX, srcY, width, height, dstX, dstY, cells))
        return false;
    const auto fn = Pair::select(param);
    for (int r = cells.y; r < cells.y + cells.height; ++r)
        for (int c = cells.x; c < cells.x + cells.width; ++c) {
            // The tile is created before its share is blended and stays even if no pixel changes.
            // A null result skips this tile only; the call still returns true.
            T* tile = dst.getOrCreateTileChecked(c, r);
            if (!tile)
                continue;
            TBlitRect b;
            if (!clipToTile(src, srcX, srcY, width, height, dstX, dstY, c, r, b))
                continue;
            blendImageRowsIntoTile<Pair>(param, fn, src, b, c * kSide, r * kSide, *tile);
        }
    return true;
}

// ---- Tile sources.

// A source tile position: its tile, or its uniform value (the source's
// default value outside its grid).
template <class S>
struct TSourceCell {
    // Borrowed from the source image, which must keep the tile in place while the cell is in use.
    // When it is set, value is not used.
    const S* tile = nullptr;
    typename CImageTile<S, 128>::Pixel value{};
};

template <class S>
TSourceCell<S> sourceCell(const CImageTile<S, 128>& src, int i, int k)
{
    TSourceCell<S> cell;
    cell.tile = src.tile(i, k);
    cell.value = src.fillValue(i, k);
    return cell;
}

// Whether spans read the row's position (texture or falloff).
template <class Param>
bool readsPosition(const Param& param)
{
    // When both are null, a pixel's result does not depend on where it lies, which is also what
    // lets a uniform tile be blended as a single pixel.
    return param.texture != nullptr || param.falloff != nullptr;
}

// The rows of one destination tile from a source tile or its uniform value.
// `local` is the same in both tiles. With a texture or a falloff the spans
// get each row's destination position through a copy of the param, so that
// the caller's record stays as it was.
template <class Pair, class S, class T>
void blendTileRows(const typename Pair::Param& param, typename Pair::Func fn,
                   const TSourceCell<S>& source, T& tile, const TRect& local, int tileX, int tileY)
{
    using SP = typename Pair::SrcPixel;
    // One row stands for all rows of a uniform tile. Only the columns of local are filled, at
    // their tile positions, because the span is called with local.x as its source column too.
    SP uniform[kSide] = {};
    if (!source.tile)
        std::fill(uniform + local.x, uniform + local.x + local.width, SP(source.value));
    typename Pair::Param moved;
    // Parallel items point at one shared param, so writing x and y into it would race between
    // tasks. The copy is made once per tile, and only when spans read the position.
    const bool positioned = readsPosition(param);
    if (positioned)
        moved = param;
    for (int y = local.y; y < local.y + local.height; ++y) {
        const SP* srow = source.tile ? tileRow(*source.tile, y) : uniform;
        if (positioned) {
            moved.x = tileX + local.x;
            moved.y = tileY + y;
        }
        Pair::run(positioned ? moved : param, fn, srow, local.x, tileRow(tile, y), local.x,
                  local.width);
    }
}

template <class S>
TRect localRect(const TRect& rect, int i, int k)
{
    // With rect x 200 and width 100, column 1 meets pixels 200 to 255, which become local x 72 and
    // width 56; column 2 meets 256 to 299, which become local x 0 and width 44.
    TRect local = intersectRects(rect, TRect(i * kSide, k * kSide, kSide, kSide));
    local.translate(-i * kSide, -k * kSide);
    return local;
}

template <class Pixel>
bool isZeroValue(Pixel v)
{
    // Compares the whole pixel, so a colour with zero alpha but other bits set does not count as
    // empty.
    return v == Pixel(0);
}

template <class Pair, class T, class S>
bool tilesToTilesSerial(const typename Pair::Param& param, CImageTile<T, 128>& dst, int dx, int dy,
                        const CImageTile<S, 128>& src, const TRect& rect)
{
    // With any other offset a source tile would straddle several destination tiles, so the blend
    // is refused before anything is touched. An empty rectangle, by contrast, counts as done and
    // gives true.
    if (!isTileAligned(dx, dy))
        return false;
    TRect cells = rect;
    if (noArea(cells))
        return true;
    cells.toCells(kSide);
    const bool skipEmpty = blendOpSkipsEmptySource(param.op);
    const auto fn = Pair::select(param);
    // The division is exact for negative offsets too, because they are multiples of 128: dx -256
    // gives -2, so source column 3 lands in column 1.
    const int tc = dx / kSide, tr = dy / kSide;
    for (int k = cells.y; k < cells.y + cells.height; ++k)
        for (int i = cells.x; i < cells.x + cells.width; ++i) {
            const TRect local = localRect<S>(rect, i, k);
            if (noArea(local))
                continue;
            const TSourceCell<S> source = sourceCell(src, i, k);
            // A uniform zero tile is dropped before a destination tile is created, but only when
            // the rectangle covers it fully. Partly covered ones, and stored tiles that happen to
            // hold zeros, still go through the spans.
            if (!source.tile && skipEmpty && isZeroValue(source.value) && local.width == kSide
                && local.height == kSide)
                continue;
            T* tile = dst.getOrCreateTileChecked(i + tc, k + tr);
            if (!tile)
                continue;
            blendTileRows<Pair>(param, fn, source, *tile, local, (i + tc) * kSide,
                                (k + tr) * kSide);
        }
    return true;
}

// ---- Parallel forms.

template <class Pair, class T, class SrcImg>
struct TImageBlendItem {
    // Each item has its own copy, because blending writes x and y into it while other tasks run.
    typename Pair::Param param;
    TBlitRect blit;
    int tileX = 0;
    int tileY = 0;
    const SrcImg* source = nullptr;
    T* tile = nullptr;
    TRect local;
};

template <class Pair, class T, class SrcImg>
void imageItemWork(TImageBlendItem<Pair, T, SrcImg>& item, int)
{
    const auto fn = Pair::select(item.param);
    blendImageRowsIntoTile<Pair>(item.param, fn, *item.source, item.blit, item.tileX, item.tileY,
                                 *item.tile);
}

template <class Pair, class T, class SrcImg>
bool imageToTilesParallel(const typename Pair::Param& param, CImageTile<T, 128>& dst, int dstX,
                          int dstY, const SrcImg& src, int srcX, int srcY, int width, int height,
                          TParallelWorker oneItem, TParallelWorker batch)
{
    TRect cells;
    if (!clipRequest(dst, src, srcX, srcY, width, height, dstX, dstY, cells))
        return false;
    // Requests of fewer than 128 rows, counted before clipping, run on the calling thread. The
    // serial form writes positions into its param, so it gets a copy and the caller's stays as it
    // was.
    if (height < kSide) {
        typename Pair::Param copy = param;
        return imageToTilesSerial<Pair>(copy, dst, dstX, dstY, src, srcX, srcY, width, height);
    }
    using Item = TImageBlendItem<Pair, T, SrcImg>;
    std::vector<Item> items;
    for (int r = cells.y; r < cells.y + cells.height; ++r)
        for (int c = cells.x; c < cells.x + cells.width; ++c) {
            // Tiles are created here, before a task starts, so the tasks do not touch the tile
            // grid. A cell yields at most one item, so no two tasks write the same tile.
            T* tile = dst.getOrCreateTileChecked(c, r);
            if (!tile)
                continue;
            TBlitRect b;
            if (!clipToTile(src, srcX, srcY, width, height, dstX, dstY, c, r, b))
                continue;
            items.push_back(Item{param, b, c * kSide, r * kSide, &src, tile,
                                 TRect(b.dx, b.dy, b.width, b.height)});
        }
    // One task per 16 items, at least one and at most the thread count: 100 tiles ask for 6 tasks,
    // 20 tiles for one.
    const int tasks = std::clamp(int(items.size() / 16), 1, threadCount());
    parallelForEachBatched(items, tasks, oneItem, batch);
    return true;
}

template <class Pair, class T, class S>
struct TTileBlendItem {
    // Shared by the items of a call; blendTileRows only reads it and keeps positions in its own
    // copy. It must outlive the tasks.
    const typename Pair::Param* param = nullptr;
    TSourceCell<S> source;
    T* tile = nullptr;
    TRect local;
    int tileX = 0;
    int tileY = 0;
};

template <class Pair, class T, class S>
void tileItemWork(TTileBlendItem<Pair, T, S>& item, int)
{
    const auto fn = Pair::select(*item.param);
    blendTileRows<Pair>(*item.param, fn, item.source, *item.tile, item.local, item.tileX,
                        item.tileY);
}

template <class Pair, class T, class S, class OnePixel>
bool tilesToTilesParallel(const typename Pair::Param& param, CImageTile<T, 128>& dst, int dx,
                          int dy, const CImageTile<S, 128>& src, const TRect& rect,
                          OnePixel onePixel, TParallelWorker oneItem, TParallelWorker batch)
{
    if (!isTileAligned(dx, dy))
        return false;
    TRect cells = rect;
    if (noArea(cells))
        return true;
    cells.toCells(kSide);
    // Fewer than 16 cells go to the serial form; the product is taken in 64 bits so that a huge
    // rectangle cannot overflow it. The serial form has no fill-value shortcut, so it creates
    // tiles where the code below may only change a fill value.
    if (int64_t(cells.width) * cells.height < 16)
        return tilesToTilesSerial<Pair>(param, dst, dx, dy, src, rect);
    const bool skipEmpty = blendOpSkipsEmptySource(param.op);
    // A uniform result stands for the whole tile only when every pixel of it
    // gets the same blend: a texture or a falloff varies across the tile.
    const bool uniformShortcut = !readsPosition(param);
    const int tc = dx / kSide, tr = dy / kSide;
    using Item = TTileBlendItem<Pair, T, S>;
    std::vector<Item> items;
    for (int k = cells.y; k < cells.y + cells.height; ++k)
        for (int i = cells.x; i < cells.x + cells.width; ++i) {
            const TRect local = localRect<S>(rect, i, k);
            if (noArea(local))
                continue;
            const bool full = local.width == kSide && local.height == kSide;
            const TSourceCell<S> source = sourceCell(src, i, k);
            if (!source.tile && skipEmpty && isZeroValue(source.value) && full)
                continue;
            const int c = i + tc, r = k + tr;
            // Cast to unsigned, a column of -1 becomes a huge number, so one comparison refuses
            // both ends. It has to come before the cell's tile and fill value are used.
            if (unsigned(c) >= unsigned(dst.cols) || unsigned(r) >= unsigned(dst.rows))
                continue;
            T* tile = dst.tile(c, r);
            if (!tile) {
                if (full && !source.tile && uniformShortcut) {
                    // Source and destination are both uniform here and the tile is fully covered,
                    // so one blended pixel gives the value of all 16384. Nothing is allocated and
                    // no item is queued: a plain uniform source over 100 empty tiles sets 100 fill
                    // values on the calling thread and leaves the task list empty.
                    dst.setFillValue(c, r, onePixel(param, dst.fillValue(c, r), source.value));
                    continue;
                }
                // The new tile starts out holding the cell's fill value, so the spans blend over
                // the content that value stood for.
                tile = dst.getOrCreateTile(c, r);
                if (!tile)
                    continue;
            }
            items.push_back(Item{&param, source, tile, local, c * kSide, r * kSide});
        }
    // Half as many tasks as for an image source: 100 items ask for 3, fewer than 64 for one.
    const int tasks = std::clamp(int(items.size() / 32), 1, threadCount());
    parallelForEachBatched(items, tasks, oneItem, batch);
    return true;
}

// The one-pixel form of a pair on a fill value: what its span makes of one
// destination pixel under one source pixel. A 1-bit value is bit 0.
template <class Param, class DstPixel, class SrcPixel, class R>
auto onePixel(R (*blend)(const Param&, const DstPixel*, const SrcPixel*))
{
    // The arguments are auto because a fill value need not have the pixel type the blend takes;
    // they are converted into locals whose addresses can be passed, and the result goes back to
    // the fill value's type. The template arguments name the destination first, the reverse of
    // TPair; a swapped pair of different types does not compile.
    return [blend](const Param& param, auto d, auto s) {
        const DstPixel dv = DstPixel(d);
        const SrcPixel sv = SrcPixel(s);
        return decltype(d)(blend(param, &dv, &sv));
    };
}

template <class Param, class SrcPixel>
auto onePixelTo1(uint8_t (*blend)(const Param&, const uint8_t*, const SrcPixel*))
{
    // Only bit 0 counts, so a fill value of 255 is read as 1, and the result is cut to one bit
    // whatever the blend leaves in the others.
    return [blend](const Param& param, auto d, auto s) {
        const uint8_t dv = uint8_t(d & 1);
        const SrcPixel sv = SrcPixel(s);
        return decltype(d)(blend(param, &dv, &sv) & 1);
    };
}

} // namespace

// ---- Serial, image source.

bool blendImage32ToTile8PerTile(TBlendParam8& param, CImageTile8& dst, int dstX, int dstY,
                                const CImage32& src, int srcX, int srcY, int width, int height)
{
    // The param is written to: afterwards its x and y are those of the last span that ran.
    return imageToTilesSerial<TPairColor32To8>(param, dst, dstX, dstY, src, srcX, srcY, width,
                                               height);
}

bool blendImage8ToTile8PerTile(TBlendParam8& param, CImageTile8& dst, int dstX, int dstY,
                               const CImage8& src, int srcX, int srcY, int width, int height)
{
    return imageToTilesSerial<TPairCov8To8>(param, dst, dstX, dstY, src, srcX, srcY, width, height);
}

bool blendImage8ToTile16PerTile(TBlendParam16& param, CImageTile16& dst, int dstX, int dstY,
                                const CImage8& src, int srcX, int srcY, int width, int height)
{
    return imageToTilesSerial<TPairCov8To16>(param, dst, dstX, dstY, src, srcX, srcY, width,
                                             height);
}

bool blendImage8ToTile64PerTile(TBlendParam64& param, CImageTile64& dst, int dstX, int dstY,
                                const CImage8& src, int srcX, int srcY, int width, int height)
{
    return imageToTilesSerial<TPairCov8To64>(param, dst, dstX, dstY, src, srcX, srcY, width,
                                             height);
}

bool blendImage32ToTile64PerTile(TBlendParam64& param, CImageTile64& dst, int dstX, int dstY,
                                 const CImage32& src, int srcX, int srcY, int width, int height)
{
    return imageToTilesSerial<TPairColor32To64>(param, dst, dstX, dstY, src, srcX, srcY, width,
                                                height);
}

// ---- Task bodies of the parallel forms: one item (Worker) or a batch of
// items (WorkerBatch).

#define VEMO_IMAGE_WORKERS(Name, Pair, DstImg, SrcImg)                                            \
    void blend##Name##ParallelWorker(void* param)                                                  \
    {                                                                                              \
        recordWorker<TImageBlendItem<Pair, DstImg, SrcImg>,                                        \
                     &imageItemWork<Pair, DstImg, SrcImg>>(param);                                 \
    }                                                                                              \
    void blend##Name##ParallelWorkerBatch(void* param)                                             \
    {                                                                                              \
        batchWorker<TImageBlendItem<Pair, DstImg, SrcImg>,                                         \
                    &imageItemWork<Pair, DstImg, SrcImg>>(param);                                  \
    }

// A worker receives only a void pointer, so the compiler cannot check that its item type is the
// one that was queued. The pair and image types given here must match those of the parallel call
// that passes the worker on.
VEMO_IMAGE_WORKERS(Image32ToTile8, TPairColor32To8, CImage8, CImage32)
VEMO_IMAGE_WORKERS(Image8ToTile8, TPairCov8To8, CImage8, CImage8)
VEMO_IMAGE_WORKERS(Image8ToTile16, TPairCov8To16, CImage16, CImage8)
VEMO_IMAGE_WORKERS(Image8ToTile64, TPairCov8To64, CImage64, CImage8)
VEMO_IMAGE_WORKERS(Image32ToTile64, TPairColor32To64, CImage64, CImage32)

#undef VEMO_IMAGE_WORKERS

// ---- Parallel, image source.

bool blendImage32ToTile8Parallel(const TBlendParam8& param, CImageTile8& dst, int dstX, int dstY,
                                 const CImage32& src, int srcX, int srcY, int width, int height)
{
    // Unlike the serial form, this one leaves the caller's param unchanged, since positions are
    // written into copies.
    return imageToTilesParallel<TPairColor32To8>(param, dst, dstX, dstY, src, srcX, srcY, width,
                                  height, &blendImage32ToTile8ParallelWorker,
                                  &blendImage32ToTile8ParallelWorkerBatch);
}

bool blendImage8ToTile8Parallel(const TBlendParam8& param, CImageTile8& dst, int dstX, int dstY,
                                const CImage8& src, int srcX, int srcY, int width, int height)
{
    return imageToTilesParallel<TPairCov8To8>(param, dst, dstX, dstY, src, srcX, srcY, width,
                                  height, &blendImage8ToTile8ParallelWorker,
                                  &blendImage8ToTile8ParallelWorkerBatch);
}

bool blendImage8ToTile16Parallel(const TBlendParam16& param, CImageTile16& dst, int dstX, int dstY,
                                 const CImage8& src, int srcX, int srcY, int width, int height)
{
    return imageToTilesParallel<TPairCov8To16>(param, dst, dstX, dstY, src, srcX, srcY, width,
                                  height, &blendImage8ToTile16ParallelWorker,
                                  &blendImage8ToTile16ParallelWorkerBatch);
}

bool blendImage8ToTile64Parallel(const TBlendParam64& param, CImageTile64& dst, int dstX, int dstY,
                                 const CImage8& src, int srcX, int srcY, int width, int height)
{
    return imageToTilesParallel<TPairCov8To64>(param, dst, dstX, dstY, src, srcX, srcY, width,
                                  height, &blendImage8ToTile64ParallelWorker,
                                  &blendImage8ToTile64ParallelWorkerBatch);
}

bool blendImage32ToTile64Parallel(const TBlendParam64& param, CImageTile64& dst, int dstX, int dstY,
                                  const CImage32& src, int srcX, int srcY, int width, int height)
{
    return imageToTilesParallel<TPairColor32To64>(param, dst, dstX, dstY, src, srcX, srcY, width,
                                  height, &blendImage32ToTile64ParallelWorker,
                                  &blendImage32ToTile64ParallelWorkerBatch);
}

bool blendImage8ToTile64ParallelAt(const TBlendParam64& param, CImageTile64& dst, int x, int y,
                                   const CImage8& src)
{
    // Offers the whole source; what falls outside dst is clipped away, and false means that
    // nothing was left.
    return blendImage8ToTile64Parallel(param, dst, x, y, src, 0, 0, src.width, src.height);
}

// ---- Tile sources, serial and parallel.

#define VEMO_TILE_PAIR(Name, Pair, SrcT, DstT, P, OnePixel)                                        \
    bool blendTile##Name##PerTile(const P& param, CImageTile##DstT& dst, int dx, int dy,           \
                                  const CImageTile##SrcT& src, const TRect& rect)                  \
    {                                                                                              \
        return tilesToTilesSerial<Pair>(param, dst, dx, dy, src, rect);                            \
    }                                                                                              \
    void blendTile##Name##ParallelWorker(void* param)                                              \
    {                                                                                              \
        recordWorker<TTileBlendItem<Pair, CImage##DstT, CImage##SrcT>,                             \
                     &tileItemWork<Pair, CImage##DstT, CImage##SrcT>>(param);                      \
    }                                                                                              \
    void blendTile##Name##ParallelWorkerBatch(void* param)                                         \
    {                                                                                              \
        batchWorker<TTileBlendItem<Pair, CImage##DstT, CImage##SrcT>,                              \
                    &tileItemWork<Pair, CImage##DstT, CImage##SrcT>>(param);                       \
    }                                                                                              \
    bool blendTile##Name##Parallel(const P& param, CImageTile##DstT& dst, int dx, int dy,          \
                                   const CImageTile##SrcT& src, const TRect& rect)                 \
    {                                                                                              \
        return tilesToTilesParallel<Pair>(param, dst, dx, dy, src, rect, OnePixel,                 \
                                          &blendTile##Name##ParallelWorker,                        \
                                          &blendTile##Name##ParallelWorkerBatch);                  \
    }

// Name is pasted after blendTile, so 8ToTile1 defines blendTile8ToTile1PerTile, its two workers
// and blendTile8ToTile1Parallel. The 1-bit destinations use onePixelTo1 to keep fill values to one
// bit. The other one-pixel forms stand in parentheses because the commas between their template
// arguments would otherwise split the macro argument. The two depths choose the image classes and
// must agree with the pair's pixel types.
VEMO_TILE_PAIR(8ToTile1, TPairCov8To1, 8, 1, TBlendParam8, onePixelTo1(&blendPixelCov8To1))
VEMO_TILE_PAIR(16ToTile1, TPairCov16To1, 16, 1, TBlendParam8, onePixelTo1(&blendPixelCov16To1))
VEMO_TILE_PAIR(16ToTile8, TPairCov16To8, 16, 8, TBlendParam8,
               (onePixel<TBlendParam8, uint8_t, uint16_t>(&blendPixelCov16To8)))
VEMO_TILE_PAIR(8ToTile8, TPairCov8To8, 8, 8, TBlendParam8,
               (onePixel<TBlendParam8, uint8_t, uint8_t>(&blendPixelCov8To8)))
VEMO_TILE_PAIR(8ToTile16, TPairCov8To16, 8, 16, TBlendParam16,
               (onePixel<TBlendParam16, uint16_t, uint8_t>(&blendPixelCov8To16)))
VEMO_TILE_PAIR(16ToTile16, TPairCov16To16, 16, 16, TBlendParam16,
               (onePixel<TBlendParam16, uint16_t, uint16_t>(&blendPixelCov16To16)))
VEMO_TILE_PAIR(8ToTile32, TPairCov8To32, 8, 32, TBlendParam32,
               (onePixel<TBlendParam32, uint32_t, uint8_t>(&blendPixelCov8To32)))
VEMO_TILE_PAIR(16ToTile32, TPairCov16To32, 16, 32, TBlendParam32,
               (onePixel<TBlendParam32, uint32_t, uint16_t>(&blendPixelCov16To32)))
VEMO_TILE_PAIR(64ToTile32, TPairColor64To32, 64, 32, TBlendParam32,
               (onePixel<TBlendParam32, uint32_t, uint64_t>(&blendPixelColor64To32)))
VEMO_TILE_PAIR(32ToTile32, TPairColor32To32, 32, 32, TBlendParam32,
               (onePixel<TBlendParam32, uint32_t, uint32_t>(&blendPixelColor32To32)))
VEMO_TILE_PAIR(8ToTile64, TPairCov8To64, 8, 64, TBlendParam64,
               (onePixel<TBlendParam64, uint64_t, uint8_t>(&blendPixelCov8To64)))
VEMO_TILE_PAIR(16ToTile64, TPairCov16To64, 16, 64, TBlendParam64,
               (onePixel<TBlendParam64, uint64_t, uint16_t>(&blendPixelCov16To64)))
VEMO_TILE_PAIR(64ToTile64, TPairColor64To64, 64, 64, TBlendParam64,
               (onePixel<TBlendParam64, uint64_t, uint64_t>(&blendPixelColor64To64)))

#undef VEMO_TILE_PAIR

} // namespace vemo
