// The merged image of a document: the picture as the canvas shows it, read
// by the tools that work on what the user sees rather than on one layer.
//
// Two caches serve the readers that look at many pixels: 128 by 128 tiles
// composed where a pixel is first read (scattered reads), and whole canvas
// rows composed 64 at a time (the line-by-line walks of fills and the magic
// wand). Both are a memo for one operation: nothing marks them stale, so a
// reader empties them with clearMergedCache before its series of reads.
//
// A cached row is never freed or replaced before clearMergedCache: a fill
// holds the pointers of three neighbouring rows while it asks for the next
// one, so refilling a band only adds the rows that are still missing.
#include "_manga/manga_doc.h"

#include "_manga/document_anime.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_op.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "blend/span_cov8.h"
#include "image/clip.h"
#include "image/image_base.h"
#include "render/layer_compositor.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vemo {

namespace {

constexpr int kBandRows = 64; // rows of the row cache composed at once
constexpr int kTileSide = CImageTile<CImage32, 128>::kTileSize;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// What the two caches compose with: the layers over transparency, halftoned
// layers as their grey values, drafts left out.
TRenderOptions cacheOptions(const CMangaDoc& doc)
{
    TRenderOptions o;
    o.background = 0;
    o.ignoreHalftone = 1;
    o.activeLayerOnly = doc.showActiveLayerOnly() ? 1 : 0;
    return o;
}

// One canvas pixel composed on its own: a 1 by 1 band at the pixel's place,
// which the compositor fills exactly as it would fill that pixel of a row
// or a tile. The image's inline cell serves, so nothing is allocated and
// nothing can fail.
uint32_t composePixel(CLayerCompositor& compositor, const TRenderOptions& options, int x, int y)
{
    CImage32 pixel; // 1 by 1
    compositor.composeBandAll(&pixel, nullptr, options, y, -x);
    return pixel.getPixel(0, 0);
}

// p laid over opaque white.
uint32_t overWhite(uint32_t p)
{
    uint32_t r = kOpaqueWhite;
    pixelBlend32Normal(r, p, 255);
    return r;
}

// Lays the selection over the strip whose first row is canvas row `top`:
// every selected pixel has each channel pulled across the middle of its
// range by the coverage, so that a fill's tolerance test separates selected
// from unselected areas. False when the selection row buffer cannot be had
// (the strip is then partly masked and must not be used).
bool maskStripBySelection(CImage32& strip, const CImageTile8& selection, int top)
{
    TBlitRect b(0, top, strip.width, strip.height, 0, 0);
    if (!clipBlit(selection.width, selection.height, strip.width, strip.height, b))
        return true;
    TBlendParam32 param;
    param.op = kBlendFadeToMiddle;
    param.opacity = 255;
    const TSpanCov8To32Func fn = spanOpCov8To32(param);
    // readLine fills whole 128-pixel segments, placed at their image columns.
    uint8_t* line = nullptr;
    bool ok = true;
    for (int j = 0; j < b.height; ++j) {
        const int sy = b.sy + j;
        if (!selection.hasLineData(b.sx, sy, b.width))
            continue; // nothing selected along this row
        if (!line) {
            line = static_cast<uint8_t*>(
                imageMalloc(size_t(selection.cols) * size_t(CImageTile8::kSegmentBytes)));
            if (!line) {
                ok = false;
                break;
            }
        }
        if (!selection.readLine(line, b.sx, sy, b.width))
            continue;
        runSpanCov8To32(param, fn, line, b.sx, strip.pixelAddress(0, b.dy + j), b.dx, b.width);
    }
    std::free(line);
    return ok;
}

// The layers that flatPixelAt draws, bottom first; returns their count. A
// layer is left out when the canvas does not show it (hidden in the tree,
// or outside the current frame in animation mode), when it is a masking
// layer, when its opacity is 0, and when it is of a kind the walk does not
// draw (folders, pen, text and adjustment layers).
int flatLayers(const CMangaDoc& doc, const CMangaLayer** out)
{
    const CMangaAnime* anime = doc.anime();
    const bool byFrame = isDocumentAnimeEnabled(anime);
    int n = 0;
    for (int i = 0; i < doc.layerCount() && n < CMangaDoc::kMaxLayers; ++i) {
        const CMangaLayer* layer = doc.layerAt(i);
        if (!layer || !doc.isLayerVisibleInTree(i))
            continue;
        if (byFrame && !anime->isCurrentFrame(i))
            continue;
        if (layer->isMasking() || layer->opacity() == 0)
            continue;
        if (!(hasEditedGrid(*layer) || layer->isVector()))
            continue;
        out[n++] = layer;
    }
    return n;
}

// (t + (t >> 8)) >> 8 with t = v x o + 1: v x o / 255 rounded as everywhere.
unsigned scaleOpacity(unsigned v, unsigned o)
{
    const unsigned t = v * o + 1;
    return (t + (t >> 8)) >> 8;
}

// The simplified composite of the listed layers at canvas pixel (x, y),
// starting from `start`; not flattened. Colour pixels keep their alpha and
// are drawn at the layer's opacity: the alpha enters once, as it does in the
// compositor.
uint32_t flatPixel(const CMangaLayer* const* layers, int count, uint32_t start, int x, int y)
{
    uint32_t r = start;
    for (int k = 0; k < count; ++k) {
        const CMangaLayer& layer = *layers[k];
        const unsigned o = unsigned(layer.opacity());
        const int64_t lx64 = int64_t(x) - layer.offsetX();
        const int64_t ly64 = int64_t(y) - layer.offsetY();
        if (lx64 < 0 || ly64 < 0 || lx64 > INT32_MAX || ly64 > INT32_MAX)
            continue; // outside every grid
        const int lx = int(lx64), ly = int(ly64);
        uint32_t source = 0;
        unsigned opacity = 0;
        if (layer.is64bpp() || layer.is32bpp() || layer.isVector()) {
            source = layer.is64bpp() ? color64To32(layer.grid64.getPixel(lx, ly))
                                     : layer.grid32.getPixel(lx, ly);
            if ((source >> 24) == 0)
                continue;
            opacity = o;
        } else if (layer.is8bpp()) {
            const unsigned v = layer.grid8.getPixel(lx, ly);
            if (v == 0)
                continue;
            source = layer.color();
            opacity = scaleOpacity(v, o);
        } else { // 1 bit
            if ((layer.grid1.getPixel(lx, ly) & 1) == 0)
                continue;
            source = layer.color();
            opacity = o;
        }
        blendPixelByMode(layer.blendMode(), r, source, opacity);
    }
    return r;
}

} // namespace

// ---- The tile cache

uint32_t CMangaDoc::mergedPixel(int x, int y)
{
    if (unsigned(x) >= unsigned(m_width) || unsigned(y) >= unsigned(m_height) || !m_compositor)
        return 0;
    const int col = x / kTileSide, row = y / kTileSide;
    if (!m_mergedTiles.tile(col, row)) {
        CImage32* tile = m_mergedTiles.getOrCreateTileChecked(col, row);
        // Without a tile the pixel is composed on its own: slower, never
        // wrong, and the next read tries the tile again.
        if (!tile)
            return composePixel(*m_compositor, cacheOptions(*this), x, y);
        m_compositor->composeBandAll(tile, nullptr, cacheOptions(*this), row, -col * kTileSide);
    }
    return m_mergedTiles.getPixel(x, y);
}

// ---- The row cache

const uint32_t* CMangaDoc::mergedRowCached(int y, bool maskBySelection)
{
    if (y < 0 || y >= m_height || !m_mergedRows || y >= m_mergedRowCount)
        return nullptr;
    if (m_mergedRows[y])
        return m_mergedRows[y]; // the mask flag is not part of the key
    const CMangaSelect* selection = nullptr;
    if (maskBySelection) {
        selection = currentSelection();
        if (!selection)
            return nullptr;
    }
    if (!m_compositor)
        return nullptr;

    const int width = m_width;
    CImage32 strip;
    if (width < 1 || !strip.resize(width, kBandRows) || strip.width != width)
        return nullptr;
    const int band = y / kBandRows;
    const int top = band * kBandRows;
    m_compositor->composeBandAll(&strip, nullptr, cacheOptions(*this), band, 0);
    if (selection && !maskStripBySelection(strip, selection->mask, top))
        return nullptr;

    int end = top + kBandRows;
    if (end > m_height)
        end = m_height;
    if (end > m_mergedRowCount)
        end = m_mergedRowCount;
    const size_t rowBytes = size_t(width) * sizeof(uint32_t);
    for (int r = top; r < end; ++r) {
        if (m_mergedRows[r])
            continue; // handed out before: stays as it is until clearMergedCache
        auto* row = static_cast<uint32_t*>(imageMalloc(rowBytes));
        if (!row)
            continue; // stays uncached; null when it is the row asked for
        std::memcpy(row, strip.pixelAddress(0, r - top), rowBytes);
        m_mergedRows[r] = row;
    }
    return m_mergedRows[y];
}

// ---- Single pixels

uint32_t CMangaDoc::samplePixel(int x, int y, bool blackLayerColours, bool skipDrafts,
                                bool clipToCanvas)
{
    if (clipToCanvas && !isInside(x, y))
        return 0;
    TRenderOptions o;
    o.setBackground(*this);
    o.ignoreHalftone = 1;
    o.showDrafts = skipDrafts ? 0 : 1;
    o.blackLayerColor = blackLayerColours ? 1 : 0;
    o.activeLayerOnly = m_showActiveLayerOnly;
    // A column outside the canvas row reads 0.
    const bool inRow = unsigned(x) < unsigned(m_width);
    const uint32_t p = inRow && m_compositor ? composePixel(*m_compositor, o, x, y) : 0;
    if (clipToCanvas && (p >> 24) == 0)
        return p;
    return overWhite(p);
}

uint32_t CMangaDoc::displayPixel(int x, int y)
{
    if (unsigned(x) >= unsigned(m_width) || !m_compositor)
        return 0;
    TRenderOptions o;
    o.setBackground(*this);
    o.ignoreHalftone = 1;
    o.activeLayerOnly = m_showActiveLayerOnly;
    return composePixel(*m_compositor, o, x, y);
}

uint32_t CMangaDoc::mergedPixelUncached(int x, int y)
{
    if (unsigned(x) >= unsigned(m_width) || !m_compositor)
        return 0;
    TRenderOptions o;
    o.background = kOpaqueWhite;
    o.ignoreHalftone = 1;
    o.monoLayerColor = 1;
    o.activeLayerOnly = m_showActiveLayerOnly;
    return composePixel(*m_compositor, o, x, y);
}

// ---- The simplified walk

uint32_t CMangaDoc::flatPixelAt(int x, int y) const
{
    const uint32_t start = m_checkerBG ? 0u : m_bgColor;
    if (!isInside(x, y))
        return start;
    const CMangaLayer* layers[kMaxLayers];
    const int n = flatLayers(*this, layers);
    return overWhite(flatPixel(layers, n, start, x, y));
}

bool CMangaDoc::sampleMergedScaled(const TRect& source, const TRect& size, CImage32& image) const
{
    const int w = size.width, h = size.height;
    if (w < 1 || h < 1 || !image.resize(w, h))
        return false;
    const uint32_t start = m_checkerBG ? 0u : m_bgColor;
    // The layer list does not change between pixels: decided once.
    const CMangaLayer* layers[kMaxLayers];
    const int n = flatLayers(*this, layers);
    for (int i = 0; i < h; ++i) {
        const int64_t sy = int64_t(source.y) + int64_t(i) * source.height / h;
        for (int j = 0; j < w; ++j) {
            const int64_t sx = int64_t(source.x) + int64_t(j) * source.width / w;
            uint32_t p = start;
            if (sx >= 0 && sx < m_width && sy >= 0 && sy < m_height)
                p = overWhite(flatPixel(layers, n, start, int(sx), int(sy)));
            image.setPixelUnchecked(j, i, p);
        }
    }
    return true;
}

} // namespace vemo
