// The derived data of a layer: the reduced levels of the grid of its kind,
// the four thumbnails, the histograms, the content bounds by whole tiles, the
// level accessors the compositor reads, the memory estimates, and the
// screened halftone preview of 8-bit layers.
//
// Everything here is rebuilt from the pixels on request; nothing is stored
// with a document and nothing marks anything stale.
#include "_manga/canvas_settings.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/layer_owner.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/pixel_color.h"
#include "core/parallel_items.h"
#include "image/clip.h"
#include "image/tile_memory.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace vemo {

namespace {

constexpr int kTile = 128;
constexpr int kLevels = 10;
// Histograms are taken from the first level whose halved size fits this.
constexpr int kHistogramHalfSide = 768;

bool thumbnailsFitContent(const CMangaDoc* document)
{
    const CCanvasSettings* settings = document ? document->canvasSettings() : nullptr;
    return settings && settings->fitThumbnailToContent != 0;
}

// The first level k of 0..lastLevel - 1 whose halved size, w / 2^(k + 1) by
// h / 2^(k + 1) (not rounded), fits the box; lastLevel when none does. A
// level so chosen is at most twice the box.
int levelFitting(double w, double h, double boxW, double boxH, int lastLevel)
{
    double f = 0.5;
    for (int k = 0; k < lastLevel; ++k, f *= 0.5)
        if (w * f <= boxW && h * f <= boxH)
            return k;
    return lastLevel;
}

// Content in the sense of the caches: a present tile or a non-zero fill
// value, whatever the grid's default fill.
template <class T>
bool holdsContent(const CImageTile<T, kTile>& grid)
{
    for (size_t i = 0; i < grid.tileCount; ++i)
        if (grid.tileAt(i) || grid.fillAt(i) != 0)
            return true;
    return false;
}

template <class T>
bool holdsContentIn(const CImageTile<T, kTile>& grid, const TRect& rect)
{
    TRect r = rect;
    if (!clipRectToSize(grid.width, grid.height, r))
        return false;
    r.toCells(kTile);
    for (int64_t row = r.y; row < r.bottom64() && row < grid.rows; ++row)
        for (int64_t col = r.x; col < r.right64() && col < grid.cols; ++col) {
            const size_t i = size_t(row) * size_t(grid.cols) + size_t(col);
            if (grid.tileAt(i) || grid.fillAt(i) != 0)
                return true;
        }
    return false;
}

// ---- Area averaging for the thumbnails
//
// Each thumbnail pixel is the mean of the source box it covers, at least one
// source pixel (an enlargement repeats pixels). Colours are weighted by
// alpha, so transparent pixels darken nothing. The sources are small (a
// level at most twice the thumbnail), so reading pixel by pixel is cheap.

struct TAverageCoverage {
    TPixelAverage8 a;
    void add(uint8_t bit) { a.add(bit ? 255 : 0); }
    int result() const { return int(a.result()); }
};
struct TAverage8 {
    TPixelAverage8 a;
    void add(uint8_t v) { a.add(v); }
    int result() const { return int(a.result()); }
};
struct TAverage16 {
    TPixelAverage16 a;
    void add(uint16_t v) { a.add(v); }
    int result() const { return int(a.result()); }
};
struct TAverage32 {
    TPixelAverage32 a;
    void add(uint32_t v) { a.add(v); }
    uint32_t result() const { return a.result(); }
};
struct TAverage64 {
    TPixelAverage64 a;
    void add(uint64_t v) { a.add(v); }
    uint64_t result() const { return a.result(); }
};

// Averages the part `from` of the source grid into the whole destination.
template <class TAcc, class TGrid, class TImage>
void averageInto(TImage& dst, const TGrid& src, const TRect& from)
{
    const int tw = dst.width, th = dst.height;
    const int64_t sw = from.width, sh = from.height;
    if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0)
        return;
    for (int y = 0; y < th; ++y) {
        const int64_t y0 = int64_t(y) * sh / th;
        const int64_t y1 = std::max(y0 + 1, int64_t(y + 1) * sh / th);
        for (int x = 0; x < tw; ++x) {
            const int64_t x0 = int64_t(x) * sw / tw;
            const int64_t x1 = std::max(x0 + 1, int64_t(x + 1) * sw / tw);
            TAcc acc;
            for (int64_t sy = y0; sy < y1; ++sy)
                for (int64_t sx = x0; sx < x1; ++sx)
                    acc.add(src.getPixel(int(from.x + sx), int(from.y + sy)));
            dst.setPixel(x, y, acc.result());
        }
    }
}

// Nothing for a level that is missing or holds nothing (the image stays
// cleared); else the whole level, or with a content rectangle that rectangle
// scaled to the level, averaged into the image.
template <class TAcc, class TGrid, class TImage>
void thumbnailFromLevel(TImage& image, const TGrid* level, int k, const TRect* content)
{
    if (!level || !holdsContent(*level))
        return;
    TRect from(level->width, level->height);
    if (content) {
        TRect scaled = *content;
        scaled.divide(1 << k);
        // A content side that halves to nothing still shows its pixel.
        scaled.width = std::max(scaled.width, 1);
        scaled.height = std::max(scaled.height, 1);
        if (!clipRectToSize(level->width, level->height, scaled))
            return;
        from = scaled;
    }
    averageInto<TAcc>(image, *level, from);
}

// ---- Histograms

struct THistogramCounts {
    int64_t bins[4][256] = {};

    void store(std::array<std::vector<int32_t>, 4>& out) const
    {
        for (int h = 0; h < 4; ++h) {
            out[size_t(h)].assign(256, 0);
            for (int i = 0; i < 256; ++i)
                out[size_t(h)][size_t(i)] = int32_t(std::min<int64_t>(bins[h][i], INT32_MAX));
        }
    }
    // Combined into 0 (each channel once) and per channel into 1..3.
    void addColor(int r, int g, int b, int64_t n)
    {
        bins[0][r] += n;
        bins[0][g] += n;
        bins[0][b] += n;
        bins[1][r] += n;
        bins[2][g] += n;
        bins[3][b] += n;
    }
    void add(uint32_t v, int64_t n)
    {
        if (v >> 24)
            addColor(int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255), n);
    }
    void add(uint64_t v, int64_t n)
    {
        if (v >> 48)
            addColor(int((v >> 40) & 255), int((v >> 24) & 255), int((v >> 8) & 255), n);
    }
    void add(uint8_t v, int64_t n) { bins[0][v] += n; }
};

// Every pixel inside the grid's size, an absent tile counting its fill value
// once for each of its pixels.
template <class T>
void countPixels(const CImageTile<T, kTile>& grid, THistogramCounts& counts)
{
    using Pixel = typename CImageTile<T, kTile>::Pixel;
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
            const int w = std::min(kTile, grid.width - c * kTile);
            const int h = std::min(kTile, grid.height - r * kTile);
            if (w <= 0 || h <= 0)
                continue;
            const T* t = grid.tile(c, r);
            if (!t) {
                counts.add(Pixel(grid.fillValue(c, r)), int64_t(w) * h);
                continue;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    counts.add(Pixel(t->getPixel(x, y)), 1);
        }
}

// ---- Halftone screening

struct THalftoneJob {
    const CImage8* source = nullptr; // null: the whole tile has `value`
    uint8_t value = 0;
    CImage1* target = nullptr;
    int x = 0; // screen position of the tile's pixel (0, 0)
    int y = 0;
    const TTonePatterns* patterns = nullptr;
};

void screenTile(THalftoneJob& job, int /*slot*/)
{
    for (int j = 0; j < kTile; ++j)
        for (int i = 0; i < kTile; ++i) {
            const int v = job.source ? job.source->getPixel(i, j) : job.value;
            job.target->setPixel(i, j, job.patterns->pixelOn(job.x + i, job.y + j, v) ? 1 : 0);
        }
}

// The screen's phase along one axis: keeps the pattern fixed to the canvas
// when the grid starts left of or above it.
int screenPhase(int offset, int cell)
{
    if (offset >= 0 || cell <= 0)
        return 0;
    const int64_t m = (-int64_t(offset)) % cell;
    return m == 0 ? 0 : int(cell - m);
}

} // namespace

// ---- Full and partial rebuilds

void CMangaLayer::rebuildTextLevels()
{
    mip32.base = &grid32;
    if (mip32.resizeLevels() && mip32.rebuild())
        mip32.compactLevels(0, 0, grid32.width, grid32.height);
}

void CMangaLayer::updateCache(bool withThumbnail)
{
    const bool painted = visitGrid(paintedGrid(), [this](const auto& grid) {
        auto& levels = levelsLike(grid);
        // Rebuilt the way the depth's rectangle updates reduce.
        if constexpr (kLevelsByPixel<TPlainImageOf<decltype(grid)>>) {
            if (levels.resizeLevels() && levels.rebuild())
                levels.compactLevels(0, 0, grid.width, grid.height);
        } else {
            levels.rebuildFull();
            levels.compactLevels(0, 0, grid.width, grid.height);
        }
    });
    if (!painted && isText())
        rebuildTextLevels();
    else if (!painted && isVector())
        renderVectorObjects();
    updateEffect(nullptr);
    if (is8bpp())
        rebuildHalftonePreview();
    contentBounds = tileBounds();
    if (withThumbnail)
        updateThumbnail();
}

void CMangaLayer::updateCacheArea(int x, int y, int w, int h, bool withThumbnail)
{
    const bool changed = w > 0 && h > 0;
    if (changed) {
        visitGrid(paintedGrid(), [&](const auto& grid) {
            auto& levels = levelsLike(grid);
            updateLevelsOf(levels, x, y, w, h);
            levels.compactLevels(x, y, w, h);
        });
    }
    // Objects may have moved anywhere: the whole layer is drawn again.
    if (isVector())
        renderVectorObjects();
    if (changed) {
        const TRect r(x, y, w, h);
        updateEffect(&r);
        updateHalftoneRect(r);
    }
    contentBounds = tileBounds();
    if (withThumbnail)
        updateThumbnail();
}

void CMangaLayer::clearLevels()
{
    if (isEditingMask()) {
        m_mask->mipmap.releaseLevelTiles();
        m_mask->preview.fill(0);
        return;
    }
    visitGrid(paintedGrid(),
              [this](const auto& grid) { levelsLike(grid).releaseLevelTiles(); });
    if (m_effect.type() > 0)
        m_effect.clear();
    clearThumbnails();
    if (is8bpp())
        rebuildHalftonePreview();
}

// ---- Thumbnails

void CMangaLayer::renderThumbnail(CImage64& image64, CImage32& image32, CImage16& image16,
                                  CImage8& image8) const
{
    const int kind = m_property.type;
    const bool raster = kind >= kLayerType1Bit && kind <= kLayerType64Bit;
    int w = 1, h = 1;
    TRect content;
    bool fit = false;
    if (raster) {
        w = width();
        h = height();
        if (thumbnailsFitContent(m_owner)) {
            content = tileBounds();
            fit = !content.isNull();
            if (fit) {
                w = content.width;
                h = content.height;
            }
        }
    } else if (kind == kLayerTypeText) {
        w = grid32.width;
        h = grid32.height;
    } else if (kind == kLayerTypeFolder || kind == kLayerTypeVector || kind == kLayerTypePen) {
        w = m_canvasWidth;
        h = m_canvasHeight;
    }

    const int box = documentThumbnailBox(m_owner);
    TRect fitted;
    fitAspectRect(box, box, w, h, fitted);
    // A sliver of a layer still gets a pixel to show.
    const int tw = std::max(fitted.width, 1), th = std::max(fitted.height, 1);
    (void)image64.resize(tw, th);
    (void)image32.resize(tw, th);
    (void)image16.resize(tw, th);
    (void)image8.resize(tw, th);
    // A new size leaves undefined pixels: every image starts cleared, and
    // only the image of the kind is drawn below.
    image64.fill(0);
    image32.fill(0);
    image16.fill(0);
    image8.fill(0);

    const int k = levelFitting(w, h, tw, th, kLevels);
    const unsigned level = unsigned(k);
    const TRect* c = fit ? &content : nullptr;
    if (kind == kLayerTypeVector) {
        // Drawn from the objects at thumbnail scale: right even before the
        // objects were drawn into grid32 (a document just read).
        (void)renderVectorLayerThumbnail(*this, image32);
        return;
    }
    visitGrid(kindGrid(), [&](const auto& grid) {
        using TImage = TPlainImageOf<decltype(grid)>;
        if constexpr (std::is_same_v<TImage, CImage1>) {
            // Level 0 is the bits themselves, averaged into coverage; the
            // reduced levels already hold coverage.
            if (k == 0)
                thumbnailFromLevel<TAverageCoverage>(image8, &grid, k, c);
            else
                thumbnailFromLevel<TAverage8>(image8, mip1.level(level), k, c);
        } else {
            using TAverage = std::tuple_element_t<kDepthIndex<TImage>,
                std::tuple<TAverageCoverage, TAverage8, TAverage16, TAverage32, TAverage64>>;
            thumbnailFromLevel<TAverage>(pickByDepth<TImage>(image8, image8, image16, image32, image64),
                k == 0 ? &grid : levelsLike(grid).level(level), k, c);
        }
    });
}

void CMangaLayer::updateThumbnail()
{
    renderThumbnail(thumb64, thumb32, thumb16, thumb8);
}

void CMangaLayer::clearThumbnails()
{
    thumb64.fill(0);
    thumb32.fill(0);
    thumb16.fill(0);
    thumb8.fill(0);
}

// ---- Histograms

void CMangaLayer::updateHistogram()
{
    m_histogramStale = 0;
    const int k = levelFitting(width(), height(), kHistogramHalfSide, kHistogramHalfSide, kLevels);
    const unsigned level = unsigned(k);
    THistogramCounts counts;
    // 1- and 16-bit layers keep empty histograms.
    visitGrid(std::as_const(*this).rasterGrid(), [&](const auto& grid) {
        using TImage = TPlainImageOf<decltype(grid)>;
        if constexpr (!std::is_same_v<TImage, CImage1> && !std::is_same_v<TImage, CImage16>) {
            if (const auto* g = k == 0 ? &grid : levelsLike(grid).level(level))
                countPixels(*g, counts);
        }
    });
    counts.store(histograms);
}

// ---- Level accessors

CImageTile32* CMangaLayer::colorLevel(int level)
{
    return const_cast<CImageTile32*>(static_cast<const CMangaLayer*>(this)->colorLevel(level));
}

const CImageTile32* CMangaLayer::colorLevel(int level) const
{
    if (level < 0 || level > kLevels)
        return nullptr;
    if (hasEffect())
        return level == 0 ? &m_effect.output : m_effect.outputLevels.level(unsigned(level));
    return level == 0 ? &grid32 : mip32.level(unsigned(level));
}

CImageTile64* CMangaLayer::color64Level(int level)
{
    return const_cast<CImageTile64*>(static_cast<const CMangaLayer*>(this)->color64Level(level));
}

const CImageTile64* CMangaLayer::color64Level(int level) const
{
    if (level < 0 || level > kLevels)
        return nullptr;
    return level == 0 ? &grid64 : mip64.level(unsigned(level));
}

// ---- Sizes and content

int64_t CMangaLayer::maxBytes() const
{
    return valueOfGrid(paintedGrid(), int64_t(0), [](const auto& grid) { return fullTileImageBytes(grid); });
}

int64_t CMangaLayer::memoryUsageKB() const
{
    int64_t grid = 0, levels = 0;
    // The 1-bit grid's levels hold 8-bit coverage.
    visitGrid(paintedGrid(), [&](const auto& g) {
        grid = tileImageBytes(g);
        levels = mipmapLevelBytes(levelsLike(g));
    });
    int64_t kb = grid / 1024 + levels / 1024;
    if (m_materials.hasMaterials())
        kb += m_materials.memoryUsage() / 1024;
    return kb;
}

bool CMangaLayer::hasContent() const
{
    return valueOfGrid(paintedGrid(), false, [](const auto& grid) { return holdsContent(grid); });
}

bool CMangaLayer::hasContentIn(const TRect& rect) const
{
    return valueOfGrid(rasterGrid(), false, [&rect](const auto& grid) { return holdsContentIn(grid, rect); });
}

TRect CMangaLayer::tileBounds() const
{
    TRect bounds;
    if (visitGrid(paintedGrid(), [&bounds](const auto& grid) { bounds = grid.tileBounds(); }))
        return bounds;
    if (isText())
        return m_textData.rect(grid32);
    return TRect(width(), height());
}

// ---- Halftone preview

void CMangaLayer::rebuildHalftonePreview()
{
    if (!is8bpp())
        return;
    grid1.clear();
    mip1.releaseLevelTiles();
    const TRect b = grid8.tileBounds();
    if (!b.isNull())
        renderHalftoneRect(b.x, b.y, b.width, b.height);
}

void CMangaLayer::renderHalftoneRect(int x, int y, int w, int h)
{
    if (!is8bpp() || m_property.halftoneType == kHalftoneNone || tonePatterns.isEmpty())
        return;
    TRect r(x, y, w, h);
    if (!clipRectToSize(grid1.width, grid1.height, r))
        return;
    TRect cells = r;
    cells.toCells(kTile);

    // Dot screens repeat over two cells (the lattice is turned).
    const int cw = tonePatterns.cellWidth() * (tonePatterns.kind() == kHalftoneCircle ? 2 : 1);
    const int ch = tonePatterns.cellHeight() * (tonePatterns.kind() == kHalftoneCircle ? 2 : 1);
    const int px = screenPhase(m_property.offsetX, cw);
    const int py = screenPhase(m_property.offsetY, ch);

    std::vector<THalftoneJob> jobs;
    for (int64_t row = cells.y; row < cells.bottom64() && row < grid1.rows; ++row)
        for (int64_t col = cells.x; col < cells.right64() && col < grid1.cols; ++col) {
            const int c = int(col), rr = int(row);
            const bool inSource = c < grid8.cols && rr < grid8.rows;
            const CImage8* source = inSource ? grid8.tile(c, rr) : nullptr;
            const uint8_t value = inSource ? grid8.fillValue(c, rr) : 0;
            if (!source && value == 0) {
                grid1.releaseTile(c, rr);
                continue;
            }
            CImage1* target = grid1.getOrCreateTile(c, rr);
            if (!target)
                continue; // no memory for it: this tile keeps what it showed
            THalftoneJob job;
            job.source = source;
            job.value = value;
            job.target = target;
            job.x = c * kTile + px;
            job.y = rr * kTile + py;
            job.patterns = &tonePatterns;
            jobs.push_back(job);
        }
    parallelForEach<THalftoneJob, screenTile>(jobs);
    mip1.updatePixels(r.x, r.y, r.width, r.height);
}

} // namespace vemo
