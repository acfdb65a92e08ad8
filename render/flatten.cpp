#include "render/flatten.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "core/parallel_for.h"
#include "core/parallel_items.h"
#include "core/progress.h"
#include "core/rect.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/region_blend.h"
#include "render/layer_compositor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

constexpr int kBand = CLayerCompositor::kBandRows;

using rect_detail::clampToInt;

// Bands that hold canvas rows: 0 .. ceil(height / 128) - 1.
int bandCount(int height) { return height <= 0 ? 0 : int((int64_t(height) + kBand - 1) / kBand); }

// The tile row's compaction: a tile whose pixels are all equal becomes its
// (cleaned) value, every other tile has its transparent pixels cleaned.
// Unlike CImageTile::compactRect, which reaches one tile row further, it
// stays inside the row, so workers can compact the rows they have just
// written while others write theirs.
bool uniformValue(const CImage32& tile, uint32_t& v) { return tile.isUniform(v); }
bool uniformValue(const CImage64& tile, uint64_t& v) { return tile.isUniform(v); }
bool uniformValue(const CImage8& tile, uint8_t& v)
{
    int value = 0;
    const bool uniform = tile.isUniform(value);
    v = uint8_t(value);
    return uniform;
}

// Every tile of the row released to the default fill: a band is written
// onto an empty row even when the target held an earlier picture there.
template <class T>
void emptyTileRow(CImageTile<T, 128>& image, int row)
{
    for (int c = 0; c < image.cols; ++c)
        image.releaseTile(c, row);
}

template <class T>
void compactTileRow(CImageTile<T, 128>& image, int row)
{
    for (int c = 0; c < image.cols; ++c) {
        T* tile = image.tile(c, row);
        if (!tile)
            continue;
        typename CImageTile<T, 128>::Pixel v = 0;
        if (uniformValue(*tile, v)) {
            T::cleanTransparentPixel(v);
            image.setTileUniform(c, row, v);
        } else {
            tile->cleanTransparent();
        }
    }
}

// One scratch band per slot, sized on first use and reused for every band
// its worker composes. A failure is remembered for the caller.
template <class Image>
class CBandScratch {
public:
    Image* band(int slot, int width)
    {
        Image& b = m_bands[size_t(slot < 0 ? 0 : slot % kMaxParallelTasks)];
        if (b.resize(width, kBand))
            return &b;
        m_failed.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    bool failed() const { return m_failed.load(std::memory_order_relaxed); }
    // A failure of the caller's own (a tile that could not be had).
    void noteFailure() { m_failed.store(true, std::memory_order_relaxed); }

private:
    std::array<Image, kMaxParallelTasks> m_bands;
    std::atomic<bool> m_failed{false};
};

// A band job of the parallel forms: the band index and what to do with it
// (band, slot). The body is the caller's and outlives the run.
using TBandBody = std::function<void(int band, int slot)>;

struct TBandJob {
    const TBandBody* body = nullptr;
    int band = 0;
};

void composeBandJob(TBandJob& job, int slot) { (*job.body)(job.band, slot); }

std::vector<TBandJob> jobsFor(const TBandBody& body, int bands,
                              const std::function<bool(int)>& include)
{
    std::vector<TBandJob> jobs;
    jobs.reserve(size_t(std::max(bands, 0)));
    for (int i = 0; i < bands; ++i)
        if (!include || include(i))
            jobs.push_back({&body, i});
    return jobs;
}

// Every job, the bands pulled by the workers one at a time: with shares
// dealt out in advance, a worker held up by another program held up the
// whole flatten.
void composeBandBatch(std::vector<TBandJob>& jobs)
{
    parallelForEachPulled<TBandJob, composeBandJob>(jobs, 0, jobs.size());
}

// Bands 0 .. total (the last may lie below the canvas and is then left out
// by include), one batch of workers at a time, with progress (i, total)
// reported on the calling thread before or after each band.
void composeBandsReporting(const TBandBody& body, int total, const std::function<bool(int)>& include,
                           TProgressFunc progress, bool reportBefore)
{
    const int workers = isMultiThreadEnabled() ? threadCount() : 1;
    std::vector<TBandJob> jobs;
    for (int start = 0; start <= total; start += workers) {
        const int end = std::min(total + 1, start + workers);
        if (reportBefore)
            for (int i = start; i < end; ++i)
                (void)reportProgressCount(progress, i, total);
        jobs.clear();
        for (int i = start; i < end; ++i)
            if (include(i))
                jobs.push_back({&body, i});
        parallelForEach<TBandJob, composeBandJob>(jobs);
        if (!reportBefore)
            for (int i = start; i < end; ++i)
                (void)reportProgressCount(progress, i, total);
    }
}

// ---- Bands

// Band i composed into the slot's scratch band of the width; null when the
// scratch band could not be had (the scratch remembers the failure).
CImage32* composedBand(const CComposition& composition, CBandScratch<CImage32>& scratch, int i,
                       int slot, int width)
{
    CImage32* band = scratch.band(slot, width);
    if (band)
        composition.composeBand(band, nullptr, i, 0, slot);
    return band;
}

CImage64* composedBand(const CComposition& composition, CBandScratch<CImage64>& scratch, int i,
                       int slot, int width)
{
    CImage64* band = scratch.band(slot, width);
    if (band)
        composition.composeBand(nullptr, band, i, 0, slot);
    return band;
}

// ---- A band as a tile row in one pass

// The band's rows of one tile column, x0 .. x0 + w by 0 .. h (the part of
// the tile inside the target); the rest of the tile reads as 0.
template <class Pixel>
struct TBandBlock {
    const std::array<const Pixel*, kBand>& rows;
    int x0;
    int w;
    int h;

    bool whole() const { return w == kBand && h == kBand; }
};

// Whether every pixel of the block's tile equals the first, which comes back
// in v; a tile reaching past the target holds 0 there.
template <class Pixel>
bool blockUniform(const TBandBlock<Pixel>& b, Pixel& v)
{
    v = b.whole() ? b.rows[0][b.x0] : Pixel(0);
    for (int y = 0; y < b.h; ++y) {
        const Pixel* p = b.rows[size_t(y)] + b.x0;
        Pixel differs = 0;
        for (int x = 0; x < b.w; ++x)
            differs |= p[x] ^ v;
        if (differs)
            return false;
    }
    return true;
}

// n pixels cleaned (transparent ones become 0) on their way to the tile.
template <class Image, class Pixel>
inline void copyCleanedRow(Pixel* to, const Pixel* from, int n)
{
    for (int x = 0; x < n; ++x) {
        Pixel p = from[x];
        Image::cleanTransparentPixel(p);
        to[x] = p;
    }
}

// The block's tile with its transparent pixels cleaned; false when a row of
// the tile cannot be reached.
template <class Image, class Pixel>
bool copyBlockCleaned(const TBandBlock<Pixel>& b, Image& tile)
{
    for (int y = 0; y < kBand; ++y) {
        Pixel* to = tile.pixelAddress(0, y);
        if (!to)
            return false;
        const int done = y < b.h ? b.w : 0;
        // A whole row takes the loop of constant length, which vectorises.
        if (done == kBand)
            copyCleanedRow<Image>(to, b.rows[size_t(y)] + b.x0, kBand);
        else if (done > 0)
            copyCleanedRow<Image>(to, b.rows[size_t(y)] + b.x0, done);
        std::fill(to + done, to + kBand, Pixel(0));
    }
    return true;
}

// A composed band of the target's width as the new content of tile row i,
// when the target's default fill is 0: the picture of emptying the row's
// tiles, or-ing the band onto them and compacting them, without the gather into scratch rows, the
// scatter into tiles and the two passes of the compaction. A tile whose
// pixels (0 past the target) are all equal becomes its cleaned value; any
// other tile holds the band cleaned, with fill value 0. A tile that cannot
// be had is left transparent.
template <class Image>
void writeTileRow(CImageTile<Image, 128>& target, const Image& band, int i)
{
    using Pixel = typename CImageTile<Image, 128>::Pixel;
    std::array<const Pixel*, kBand> rows{};
    const int h = std::min(kBand, target.height - i * kBand);
    for (int y = 0; y < h; ++y) {
        rows[size_t(y)] = band.pixelAddress(0, y);
        if (!rows[size_t(y)])
            return;
    }
    const int endCol = std::min(target.cols, (band.width + kBand - 1) / kBand);
    for (int c = 0; c < endCol; ++c) {
        const TBandBlock<Pixel> block{rows, c * kBand,
                                      std::min(kBand, target.width - c * kBand), h};
        Pixel v = 0;
        if (blockUniform(block, v)) {
            Image::cleanTransparentPixel(v);
            target.setTileUniform(c, i, v);
            continue;
        }
        Image* tile = target.takeTile(c, i);
        if (!tile)
            tile = CImageTile<Image, 128>::newUnfilledTile();
        if (!tile || !copyBlockCleaned(block, *tile) || !target.adoptTile(c, i, tile)) {
            delete tile;
            target.setTileUniform(c, i, 0);
            continue;
        }
        target.setFillValue(c, i, 0);
    }
}

// A composed band as the new content of tile row i the general way, for a
// target whose default fill is not 0: or-ing onto the emptied row copies,
// and blank segments stay absent; each band writes only its own row of
// tiles.
void orOntoEmptiedRow(CImageTile32& target, CImage32& band, int i, int slot)
{
    emptyTileRow(target, i);
    TBlendParam32 param;
    param.slot = slot;
    param.op = kBlendOr;
    (void)blendImage32ToTile32At(param, target, 0, i * kBand, band);
    compactTileRow(target, i);
}

void orOntoEmptiedRow(CImageTile64& target, CImage64& band, int i, int slot)
{
    emptyTileRow(target, i);
    TBlendParam64 param;
    param.slot = slot;
    param.op = kBlendOr;
    (void)blendImage64ToTile64(param, target, 0, i * kBand, band, 0, 0, band.width, band.height);
    compactTileRow(target, i);
}

// A band of the target's width as the new content of tile row i.
template <class Image>
void replaceTileRow(CImageTile<Image, 128>& target, Image& band, int i, int slot)
{
    if (target.defaultFill == 0)
        writeTileRow(target, band, i);
    else
        orOntoEmptiedRow(target, band, i, slot);
}

// ---- A tile row composed tile by tile

// The tile itself is the composition's target: it stays in the cache from
// the background to the last layer, each layer's tile on the grid meets it
// in one stretch of memory (one span call, not one per row), and its pixels
// need no copy into the tile afterwards.
void composeInto(const CComposition& composition, CImage32& tile, int i, int c, int slot)
{
    composition.composeBand(&tile, nullptr, i, -c * kBand, slot);
}

void composeInto(const CComposition& composition, CImage64& tile, int i, int c, int slot)
{
    composition.composeBand(nullptr, &tile, i, -c * kBand, slot);
}

// The tile's pixels from column w and from row h on (those past the target)
// become 0; false when a row cannot be reached.
template <class Image>
bool clearPastTarget(Image& tile, int w, int h)
{
    using Pixel = typename CImageTile<Image, 128>::Pixel;
    if (w == kBand && h == kBand)
        return true;
    for (int y = 0; y < kBand; ++y) {
        Pixel* row = tile.pixelAddress(0, y);
        if (!row)
            return false;
        std::fill(row + (y < h ? w : 0), row + kBand, Pixel(0));
    }
    return true;
}

// Whether every pixel of the tile equals the first, which comes back in v;
// the rows are of constant length so that the test vectorises.
template <class Image, class Pixel>
bool tileUniform(const Image& tile, Pixel& v)
{
    const Pixel* first = tile.pixelAddress(0, 0);
    if (!first)
        return false;
    v = first[0];
    for (int y = 0; y < kBand; ++y) {
        const Pixel* p = tile.pixelAddress(0, y);
        if (!p)
            return false;
        Pixel differs = 0;
        for (int x = 0; x < kBand; ++x)
            differs |= p[x] ^ v;
        if (differs)
            return false;
    }
    return true;
}

// The tile's transparent pixels cleaned in place; false when a row cannot
// be reached. Every pixel is stored back, cleaned or not, so that the loop
// vectorises (a store only where the pixel changes did not).
template <class Image>
bool cleanTile(Image& tile)
{
    using Pixel = typename CImageTile<Image, 128>::Pixel;
    for (int y = 0; y < kBand; ++y) {
        Pixel* row = tile.pixelAddress(0, y);
        if (!row)
            return false;
        for (int x = 0; x < kBand; ++x) {
            Pixel p = row[x];
            Image::cleanTransparentPixel(p);
            row[x] = p;
        }
    }
    return true;
}

// Tile (c, i) of a target whose default fill is 0 composed afresh in its
// own tile (the one there, or a new one), with writeTileRow's outcome: a
// tile whose pixels (0 past the target) are all equal becomes its cleaned
// value, any other holds the composed pixels cleaned, with fill value 0.
// False, the tile left transparent, when no tile can be had.
template <class Image>
bool composeTileAt(const CComposition& composition, CImageTile<Image, 128>& target, int i, int c,
                   int slot)
{
    using Pixel = typename CImageTile<Image, 128>::Pixel;
    Image* tile = target.takeTile(c, i);
    if (!tile)
        tile = CImageTile<Image, 128>::newUnfilledTile();
    if (!tile) {
        target.setTileUniform(c, i, 0);
        return false;
    }
    composeInto(composition, *tile, i, c, slot);
    const int w = std::min(kBand, target.width - c * kBand);
    const int h = std::min(kBand, target.height - i * kBand);
    Pixel v = 0;
    const bool ok = clearPastTarget(*tile, w, h);
    if (ok && tileUniform(*tile, v)) {
        Image::cleanTransparentPixel(v);
        // Adopted, the tile goes where the image lets its tiles go.
        if (!target.adoptTile(c, i, tile))
            delete tile;
        target.setTileUniform(c, i, v);
        return true;
    }
    if (!ok || !cleanTile(*tile) || !target.adoptTile(c, i, tile)) {
        delete tile;
        target.setTileUniform(c, i, 0);
        return false;
    }
    target.setFillValue(c, i, 0);
    return true;
}

// The band job that composes band i and makes it the target's tile row i,
// tile by tile when it can. The composition, the scratch and the target
// outlive the run.
// written, when given, hears of each tile once it is final (a tile row may
// be cut short by a failed scratch band: those tiles go unreported).
template <class Band, class T>
TBandBody tileRowBody(const CComposition& composition, CBandScratch<Band>& scratch,
                      CImageTile<T, 128>& target,
                      const CLayerCompositor::TTilesWritten* written = nullptr)
{
    return [&composition, &scratch, &target, written](int i, int slot) {
        if (target.defaultFill == 0 && composition.composesInPieces()) {
            for (int c = 0; c < target.cols; ++c) {
                if (!composeTileAt(composition, target, i, c, slot))
                    scratch.noteFailure();
                if (written)
                    (*written)(i, c, c + 1);
            }
            return;
        }
        if (Band* band = composedBand(composition, scratch, i, slot, target.width)) {
            replaceTileRow(target, *band, i, slot);
            if (written)
                (*written)(i, 0, target.cols);
        }
    };
}

// Every tile row of the target composed afresh, on the batch form; false
// when a scratch band could not be had.
template <class Band, class T>
bool composeAllTileRows(const CComposition& composition, CImageTile<T, 128>& target,
                        const CLayerCompositor::TTilesWritten* written = nullptr)
{
    CBandScratch<Band> scratch;
    const TBandBody body = tileRowBody(composition, scratch, target, written);
    std::vector<TBandJob> jobs = jobsFor(body, bandCount(target.height), nullptr);
    composeBandBatch(jobs);
    return !scratch.failed();
}

// The key-mask blend into an 8-bit target: where the composed colour lies
// within the tolerance of the reference colour.
TBlendParam8 keyMaskParam(uint32_t referenceColour, int tolerance, int slot)
{
    TBlendParam8 param;
    param.slot = slot;
    param.op = kBlendKeyMask;
    param.keyColor32 = referenceColour;
    param.tolerance = tolerance;
    return param;
}

// ---- A single layer's own pixels

// No tile-to-tile blend reads 1-bit sources, so the set bits go through a
// band of the target's width, one tile row at a time.
void drawBits(CImageTile32& target, const CImageTile1& bits, int x, int y)
{
    const int64_t first = y < 0 ? 0 : y;
    const int64_t end = std::min<int64_t>(int64_t(y) + bits.height, target.height);
    if (first >= end)
        return;
    CImage32 band;
    if (!band.resize(target.width, kBand))
        return;
    for (int64_t top = first & ~int64_t(kBand - 1); top < end; top += kBand) {
        band.fill(0);
        TBlendParam32 param; // opaque black
        param.op = kBlendOr;
        (void)blendTile1ToImage32At(param, band, x, clampToInt(int64_t(y) - top), bits);
        TBlendParam32 copy;
        copy.op = kBlendOr;
        (void)blendImage32ToTile32(copy, target, 0, int(top), band, 0, 0, band.width, kBand);
    }
}

void drawOwnPixels(CImageTile32& target, const CMangaLayer& layer)
{
    TBlendParam32 param; // slot -1, opacity 255, opaque black
    const int x = layer.offsetX();
    const int y = layer.offsetY();
    visitGrid(layer.rasterGrid(), [&](const auto& grid) {
        using TImage = TPlainImageOf<decltype(grid)>;
        if (!grid.hasContent())
            return;
        if constexpr (std::is_same_v<TImage, CImage1>) {
            drawBits(target, grid, x, y);
        } else if constexpr (!std::is_same_v<TImage, CImage16>) {
            // 32 bits land on the empty target as a copy; 8 and 64 bits
            // composite.
            param.op = std::is_same_v<TImage, CImage32> ? kBlendOr : kBlendNormalOver;
            (void)blendRegionAt(param, target, x, y, grid);
        }
    });
}

// Whether a change grid holds anything in the 3 by 3 cells around (c, r);
// cells outside the grid hold nothing.
bool changedNear(const CImageTile8& changes, int c, int r)
{
    for (int rr = r - 1; rr <= r + 1; ++rr)
        for (int cc = c - 1; cc <= c + 1; ++cc)
            if (changes.tile(cc, rr) || changes.fillValue(cc, rr) != changes.defaultFill)
                return true;
    return false;
}

} // namespace

// ---- The compositor's flatten family

bool CLayerCompositor::flattenToImage(CImage32& target, const TRenderOptions& options,
                                      TProgressFunc progress)
{
    if (!m_document)
        return false;
    const CComposition composition(*m_document, options);
    CBandScratch<CImage32> scratch;
    const int bands = bandCount(target.height);
    const TBandBody body = [&](int i, int slot) {
        // Different bands write different rows of the target.
        if (CImage32* band = composedBand(composition, scratch, i, slot, target.width))
            (void)target.paste(0, i * kBand, *band);
    };
    composeBandsReporting(body, target.height / kBand, [bands](int i) { return i < bands; },
                          progress, false);
    return !scratch.failed();
}

bool CLayerCompositor::flattenToTiles(CImageTile32& target, const TRenderOptions& options)
{
    if (!m_document)
        return false;
    const CComposition composition(*m_document, options);
    return composeAllTileRows<CImage32>(composition, target);
}

bool CLayerCompositor::flattenToTiles(CImageTile32& target, const TRenderOptions& options,
                                      const TTilesWritten& written)
{
    if (!m_document)
        return false;
    const CComposition composition(*m_document, options);
    return composeAllTileRows<CImage32>(composition, target, written ? &written : nullptr);
}

bool CLayerCompositor::flattenToTiles64(CImageTile64& target, const TRenderOptions& options)
{
    if (!m_document)
        return false;
    const CComposition composition(*m_document, options);
    return composeAllTileRows<CImage64>(composition, target);
}

bool CLayerCompositor::flattenBandsToTiles(CImageTile32& target, const TRenderOptions& options,
                                           int y, int rows, TProgressFunc progress)
{
    if (!m_document)
        return false;
    const CComposition composition(*m_document, options);
    CBandScratch<CImage32> scratch;
    const int bands = bandCount(target.height);
    const TBandBody body = tileRowBody(composition, scratch, target);
    const auto meets = [&](int i) {
        const int64_t top = int64_t(i) * kBand;
        return i < bands && top + kBand >= y && top < int64_t(y) + rows;
    };
    composeBandsReporting(body, target.height / kBand, meets, progress, true);
    return !scratch.failed();
}

void CLayerCompositor::composeTilesNear(CImageTile8& target, const CImageTile8* changes,
                                        const TRenderOptions& options, uint32_t referenceColour)
{
    if (!m_document)
        return;
    const CComposition composition(*m_document, options);
    CImage32 tile;
    if (!tile.resize(kBand, kBand))
        return;
    for (int r = 0; r < target.rows; ++r)
        for (int c = 0; c < target.cols; ++c) {
            if (changes && !changedNear(*changes, c, r))
                continue;
            composition.composeBand(&tile, nullptr, r, clampToInt(-int64_t(kBand) * c), -1);
            TBlendParam8 param = keyMaskParam(referenceColour, options.tolerance, -1);
            (void)blendImage32ToTile8At(param, target, c * kBand, r * kBand, tile);
        }
}

bool CLayerCompositor::composeLayerToTiles(CImageTile32& target, const CMangaLayer& layer)
{
    target.clear();
    if (!m_document)
        return false;
    if (!target.resize(m_document->width(), m_document->height()))
        return false;
    if (!layer.isFolder()) {
        drawOwnPixels(target, layer);
        return true;
    }
    TRenderOptions options;
    options.background = 0;
    options.rootLayerId = layer.id();
    return flattenToTiles(target, options);
}

// ---- The parallel and single-layer forms

void flattenToTilesParallel(CImageTile8& target, CMangaDoc& document, const TRenderOptions& options,
                            uint32_t referenceColour, const TRect* rect, TProgressFunc progress)
{
    const CComposition composition(document, options);
    CBandScratch<CImage32> scratch;
    const int width = document.width();
    const TBandBody body = [&](int i, int slot) {
        if (CImage32* band = composedBand(composition, scratch, i, slot, width)) {
            TBlendParam8 param = keyMaskParam(referenceColour, options.tolerance, slot);
            (void)blendImage32ToTile8At(param, target, 0, i * kBand, *band);
        }
    };
    const auto meets = [rect](int i) {
        if (!rect)
            return true;
        const int64_t top = int64_t(i) * kBand;
        return !(top + kBand < rect->y || top > int64_t(rect->y) + rect->height);
    };
    std::vector<TBandJob> jobs = jobsFor(body, bandCount(document.height()), meets);
    parallelForEach<TBandJob, composeBandJob>(jobs, progress);
}

void composeLayerParallel(CImageTile32* target32, CImageTile8* target8, CMangaDoc& document,
                          const TRenderOptions& options, TProgressFunc progress)
{
    const CComposition composition(document, options);
    CBandScratch<CImage32> scratch;
    const int width = document.width();
    const TBandBody body = [&](int i, int slot) {
        CImage32* band = composedBand(composition, scratch, i, slot, width);
        if (!band)
            return;
        if (target32) {
            TBlendParam32 param;
            param.slot = slot;
            param.op = kBlendCopy;
            (void)blendImage32ToTile32At(param, *target32, 0, i * kBand, *band);
            compactTileRow(*target32, i);
        }
        if (target8) {
            // The copy into 8 bits is the ink coverage.
            TBlendParam8 param;
            param.slot = slot;
            param.op = kBlendCopy;
            (void)blendImage32ToTile8At(param, *target8, 0, i * kBand, *band);
            compactTileRow(*target8, i);
        }
    };
    std::vector<TBandJob> jobs = jobsFor(body, bandCount(document.height()), nullptr);
    if (progress)
        parallelForEach<TBandJob, composeBandJob>(jobs, progress);
    else
        composeBandBatch(jobs);
}

void renderLayerSolo(int layerIndex, CImageTile32& target32, CImageTile8* target8,
                     CMangaDoc& document, TProgressFunc progress)
{
    CMangaLayer* folder = document.layerAt(layerIndex);
    if (!folder || !folder->isFolder())
        return;
    target32.clear();
    if (!target32.resize(document.width(), document.height()))
        return;
    TRenderOptions options;
    options.background = 0;
    options.rootLayerId = folder->id();
    options.rasterOnly = 1;
    // The folder's opacity is left out for the duration of the run.
    const int opacity = folder->opacity();
    folder->setOpacity(255);
    composeLayerParallel(&target32, target8, document, options, progress);
    folder->setOpacity(opacity);
}

void renderAnimationFrame(CImageTile32& target, CMangaDoc& document, const std::vector<int>& frames,
                          int position, int baseLayerIndex)
{
    if (position < 0 || size_t(position) >= frames.size())
        return;
    const int frameIndex = frames[size_t(position)];
    const CMangaLayer* frame = document.layerAt(frameIndex);
    CLayerCompositor* compositor = document.compositor();
    if (!frame || !compositor)
        return;
    if (!frame->isVisible()) {
        // A hidden frame is fully transparent.
        target.clear();
        (void)target.resize(document.width(), document.height());
        return;
    }
    (void)compositor->composeLayerToTiles(target, *frame);
    const CMangaAnime* anime = document.anime();
    const CMangaLayer* base = document.layerAt(baseLayerIndex);
    if (baseLayerIndex == frameIndex || !anime || !anime->baseLayer || !base || !base->isVisible())
        return;
    // The frame laid over the base layer.
    const CImageTile32 frameCopy(target);
    if (frameCopy.width != target.width || frameCopy.height != target.height)
        return; // no memory for the copy: the frame alone
    (void)compositor->composeLayerToTiles(target, *base);
    TBlendParam32 param;
    param.op = kBlendNormalOver;
    (void)blendTile32ToTile32(param, target, 0, 0, frameCopy, 0, 0, frameCopy.width,
                              frameCopy.height);
    target.compact();
}

} // namespace vemo
