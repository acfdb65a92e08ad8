// The mipmap pyramid of a tile image: ten reduced copies, each about half the
// size of the one before, so that a picture can be drawn at small zoom
// without reading every pixel of the full-size image.
//
// CMipmap<T> is made over the plain pixel class T of its base tile image
// (CImage1, 8, 16, 32 or 64). Level 0 is the base, which the owner keeps and
// points the pyramid at; levels 1 to 10 are owned tile images of the level
// class: CImage8 for a 1-bit base, the base's own class otherwise. Level k
// is E(W >> k) by E(H >> k), where E(n) makes n even (n + 1 when odd) and
// gives 1 for 0; every level size comes from the base, so a base 1000 wide
// has levels 500, 250, 126, 62, 32, 16, 8, 4, 2 and 1 wide.
//
// Pixel (x, y) of level k + 1 reduces the 2 by 2 block at (2x, 2y) of level
// k: 1-bit coverage (0, 64, 128, 192, 255), the plain mean of four for 8 and
// 16 bits, the alpha-weighted mean for 32 and 64 bits. A source tile of 128
// by 128 pixels reduces into one 64 by 64 quarter of a destination tile;
// uniform and absent source tiles become one fill of their quarter, so empty
// areas cost nothing.
//
// Two families of updates:
//   pixel by pixel  rebuild, updatePixels and the static reduce* operations:
//                   they never write destination pixels beyond the level's
//                   size;
//   by cells        update, updateRect, updateCells, reduceCells and
//                   rebuildFull: the levels' last tiles are reduced whole,
//                   also where they reach past the level's size. reduceCells
//                   and rebuildFull redo whole quarters; the updates redo,
//                   in each cell a dirty rectangle touches, only the 2 by 2
//                   blocks under the rectangle (halved level by level), which
//                   gives the same levels as redoing the whole quarters; a
//                   level with 16 or more cells to redo runs them in
//                   parallel.
// A block across the picture's edge takes its last column (row) twice, not
// the clear one beyond, so a picture one to a few pixels thin keeps its
// opacity on every level: along a base side under a tile the edge is the
// picture's own extent halved level by level (a level it fills one and a
// half pixels of counts its straddling pixel); along a longer side only a
// source one pixel wide (high) has such blocks. Both families reduce by the same rule. For 64-bit
// pixels four equal alphas give the plain mean of the colours (so four equal
// pixels give themselves back), unequal ones the mean weighted by the
// quartered alphas.
// The 1-bit pyramid has no level 0 of the level class, so its cell updates
// do nothing: it is kept with updatePixels, rebuild or rebuildFull.
//
// The owner sets base, calls resizeLevels after every change of the base's
// size, rebuilds, then updates per dirty rectangle and compacts the same
// rectangle. No lock: the owner serialises all calls and keeps the base
// unchanged while one runs.
#pragma once

#include "core/rect.h"
#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace vemo {

namespace mipmap_detail {

template <class T>
struct TLevelClass {
    using type = T;
};
template <>
struct TLevelClass<CImage1> {
    using type = CImage8;
};

} // namespace mipmap_detail

// One cell to reduce: a source tile, or a value, into one quarter, or a part
// of each: width by height destination pixels (64 by 64: the whole quarter)
// from the 2 width by 2 height source pixels at src. P is the level's pixel
// (uint8_t, uint16_t, uint32_t or uint64_t; a 64-bit value holds the low half
// in its low 32 bits). Rows of the source tile and of the destination tile
// are 128 pixels apart.
template <class P>
struct TReduceTileJob {
    // First source pixel in its tile (pixel (0, 0) for a whole tile); null
    // when the source is uniform.
    const P* src = nullptr;
    // First destination pixel (the quarter's top-left for a whole tile).
    P* dst = nullptr;
    P value = 0;            // written into the whole block when src is null
    int width = 64;         // destination pixels per row, 1 to 64
    int height = 64;        // destination rows, 1 to 64
};
using TReduceTileJob8 = TReduceTileJob<uint8_t>;
using TReduceTileJob16 = TReduceTileJob<uint16_t>;
using TReduceTileJob32 = TReduceTileJob<uint32_t>;
using TReduceTileJob64 = TReduceTileJob<uint64_t>;

// The cell kernels: 64 by 64 reduced pixels from a 128 by 128 source tile
// into a quarter, or, for a null src, the quarter filled with the value.
void reduceTile8(const uint8_t* src, uint8_t* dst, uint8_t value);
void reduceTile16(const uint16_t* src, uint16_t* dst, uint16_t value);
void reduceTile32(const uint32_t* src, uint32_t* dst, uint32_t value);
void reduceTile64(const uint64_t* src, uint64_t* dst, uint32_t low, uint32_t high);

// Task bodies of the parallel cell updates: one job (Worker) or a batch of
// jobs (Batch, a TParallelBatch of jobs) through the kernel of the pixel
// width.
void reduceTile8Worker(void* param);
void reduceTile8Batch(void* param);
void reduceTile16Worker(void* param);
void reduceTile16Batch(void* param);
void reduceTile32Worker(void* param);
void reduceTile32Batch(void* param);
void reduceTile64Worker(void* param);
void reduceTile64Batch(void* param);

template <class T>
class CMipmap {
public:
    using TBase = CImageTile<T, 128>;
    using TLevelImage = typename mipmap_detail::TLevelClass<T>::type;
    using TLevel = CImageTile<TLevelImage, 128>;
    using Pixel = typename TLevel::Pixel; // a level pixel

    static constexpr int kLevelCount = 10;
    // Cells of one level at which updateRect goes parallel.
    static constexpr int kParallelCells = 16;

    TBase* base = nullptr;                 // level 0; the owner's, may be null
    TLevel* levels[kLevelCount] = {};      // levels 1..10, owned; null when gone

    // No base; ten empty levels (0 by 0, no tiles, defaultFill 0). A level
    // that cannot be allocated stays null and every operation skips it.
    CMipmap();
    ~CMipmap();
    CMipmap(const CMipmap&) = delete;
    CMipmap& operator=(const CMipmap&) = delete;

    // Deletes every level (tiles, arrays, scratch rows, object) and leaves
    // its pointer null. The base is not touched.
    void destroyLevels();
    // Bytes held by the allocated tiles of the ten levels (a tile of 128 by
    // 128 level pixels each; fill values and the base cost nothing). Counted
    // in 64 bits: a large chain passes 2 GiB.
    int64_t memoryUsage() const;

    // 0: the base when it is of the level class (null for the 1-bit
    // pyramid); 1..10: that level; null for any other index. The pyramid
    // keeps ownership.
    TLevel* level(unsigned i) const;

    // E(n >> k), the size of level k along a side of n base pixels.
    static int levelSize(int n, int k);

    // Sizes every level for the base (which clears them). False without a
    // base, and false when a level could not be resized (it is then the
    // empty 0 by 0 image, on which every operation is a safe no-op).
    [[nodiscard]] bool resizeLevels();
    // Deletes every tile of every level (fill values back to 0); the sizes
    // stay. Nothing without a base.
    void releaseLevelTiles();

    // ---- Pixel by pixel

    // Rebuilds level 1 from the base and each further level from the one
    // before with the whole-level reduction. Does not resize: the owner
    // calls resizeLevels first when the base's size changed. False without a
    // base.
    bool rebuild();
    // Reduces again, level after level, what the base rectangle covers.
    void updatePixels(int x, int y, int w, int h);
    // Compacts the tiles of every level under the base rectangle: uniform
    // tiles become fill values, the others get their transparent pixels
    // cleaned.
    void compactLevels(int x, int y, int w, int h);

    // Clears dst and rebuilds it wholly from src (or from the base). Null
    // arguments do nothing.
    static void reduceLevel(TLevel* dst, const TLevel* src);
    static void reduceBaseLevel(TLevel* dst, const TBase* base);
    // Reduces the part of src under the rectangle (source pixels) into dst
    // without clearing anything else. The rectangle is clipped to src and
    // grown to even edges; below a width plus height of 256 it is reduced
    // pixel by pixel, else by the whole cells it touches.
    static void reduceRect(TLevel* dst, const TLevel* src, int x, int y, int w, int h);
    static void reduceBaseRect(TLevel* dst, const TBase* base, int x, int y, int w, int h);

    // ---- By whole cells

    // Reduces every cell of the cell rectangle (source tiles) of src into
    // dst, whole quarters, serially.
    static void reduceCells(TLevel* dst, const TLevel* src, const TRect& cells);
    // Brings every level in turn up to date after a change of a base
    // rectangle, serially: in each cell the rectangle touches, only the
    // blocks under it. The levels come out as if the touched cells had been
    // reduced whole (with reduceCells), given that they held the reduction
    // of the base before the change.
    void updateCells(int x, int y, int w, int h);
    // The same, a level's cells in parallel when there are 16 or more.
    void updateRect(int x, int y, int w, int h);
    void updateRect(const TRect& rect) { updateRect(rect.x, rect.y, rect.width, rect.height); }
    // updateRect over the whole base; nothing without a base.
    void update();
    // Resizes and clears every level and rebuilds them all from the base,
    // each destination tile from its four source tiles. Nothing without a
    // base.
    void rebuildFull();
    // rebuildFull followed by compactLevels over the whole base, with the
    // same result, each level tile compacted as soon as it is written.
    void rebuildCompacted();

    class CLevelFeed;
    // rebuildCompacted taking its first levels from a feed that saw every
    // tile of a base of this size and default fill; any other feed is
    // dropped and the pyramid rebuilt whole. The feed is left empty.
    void rebuildCompactedWith(CLevelFeed& feed);

private:
    void updateLevels(int x, int y, int w, int h, bool parallel);
    void rebuildCompactedFrom(int first, bool compacting);
};

// The levels of a pyramid built while its base is being written, tile by
// tile, from each base tile just after it was written (while its pixels are
// still in the writer's cache): a canvas-sized base made by a flatten's
// workers was otherwise read again from memory for the rebuild. The worker
// that feeds a base tile reduces it level after level into its own block of
// each fed level's tile (64 by 64 pixels on the first, 32 on the second, and
// so on), each block from the one it just made, and cleans each block
// there: taking a level tile's four quarters from the cores that wrote them
// to reduce or compact it cost as much as reducing them. The worker that
// brings in the last of a level tile's four sources (base tiles, or tiles
// of the level before) finishes it as rebuildCompacted would: the parts no
// present base tile covers get the fill values the rebuild would have given
// them, and a tile of one value becomes its fill. So the levels are
// rebuildCompacted's. Feed a base tile only once it holds its final pixels
// and fill value; different base tiles may be fed from different threads
// at once.
template <class T>
class CMipmap<T>::CLevelFeed {
public:
    CLevelFeed() = default;
    ~CLevelFeed() { reset(); }
    CLevelFeed(const CLevelFeed&) = delete;
    CLevelFeed& operator=(const CLevelFeed&) = delete;

    // Ready for a base of the size and default fill. False, and no feed, for
    // a base below one tile a side or a 1-bit base.
    bool begin(int baseWidth, int baseHeight, typename TBase::Pixel baseDefaultFill);
    bool active() const { return m_active; }
    // Base tile (col, row) of base, written for good.
    void baseTileWritten(const TBase& base, int col, int row);
    // Whether every base tile was fed, and every tile of the first level
    // could be had, for a base of this size and default fill.
    bool complete(const TBase& base) const;
    // How many levels from the first are whole, and level k of them (0 the
    // first), null past the fed ones.
    int finishedLevels() const;
    TLevel* level(int k);
    void reset();

private:
    // A base tile's block on this level: whether its pixels, before
    // cleaning, are all one value, and that value.
    struct TBlock {
        Pixel value = 0;
        bool uniform = false;
    };

    bool start(int k, int sourceWidth, int sourceHeight, typename TBase::Pixel sourceFill,
               int baseWidth, int baseHeight);
    bool finished() const;
    TLevelImage* levelTile(size_t i);
    void sourceDone(const TBase& base, int col, int row);
    bool finishLevelTile(const TBase& base, int col, int row);
    template <class F>
    void forEachPart(const TBase& base, const CLevelFeed* level, int j, int col, int row, int x, int y,
                     int side, F&& part) const;

    TLevel m_level;
    // Per level tile: its tile while blocks are still coming (made by the
    // first feed that has pixels to reduce), and how many are to come.
    std::unique_ptr<std::atomic<TLevelImage*>[]> m_tiles;
    std::unique_ptr<std::atomic<int>[]> m_pending;
    std::unique_ptr<TBlock[]> m_blocks; // per base tile position
    std::atomic<size_t> m_finished{0};
    std::atomic<bool> m_failed{false};
    std::unique_ptr<CLevelFeed> m_next; // the level after this one, when fed
    const CLevelFeed* m_prev = nullptr; // the level before, null on the first
    int m_depth = 0; // the level's number, 1 for the first
    int m_baseWidth = 0; // of this level's source
    int m_baseHeight = 0;
    typename TBase::Pixel m_baseFill = 0;
    bool m_active = false;
};

extern template class CMipmap<CImage1>;
extern template class CMipmap<CImage8>;
extern template class CMipmap<CImage16>;
extern template class CMipmap<CImage32>;
extern template class CMipmap<CImage64>;

using CMipmap1 = CMipmap<CImage1>;
using CMipmap8 = CMipmap<CImage8>;
using CMipmap16 = CMipmap<CImage16>;
using CMipmap32 = CMipmap<CImage32>;
using CMipmap64 = CMipmap<CImage64>;

} // namespace vemo
