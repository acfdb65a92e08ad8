// The one drawing routine behind every view update: the mip level or
// power-of-two magnification of the zoom, the screen tiles the rectangle
// touches (composed through the tile cache, in parallel from 16 tiles), the
// work buffer at that scale, the rotated, mirrored and scaled draw into the
// back buffer, and the overlay pass that finishes the screen.
//
// The work buffer holds the canvas at mip scale times magnification, so
// tiles are composed at 128 by 128 pixels of their level and enlarged only
// by whole powers of two; the one non-integer scale (the residual zoom, in
// (0.5, 1] on the zoom step list) and the rotation are applied once per
// screen pixel in the final draw.

#include "canvas/canvas_view.h"
#include "canvas/view_overlay.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/pen_layer_strokes.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "blend/blend_op.h"
#include "blend/pixel_color.h"
#include "canvas/screen_tile_cache.h"
#include "canvas/transform_state.h"
#include "canvas/view_compositor.h"
#include "canvas/view_transform.h"
#include "core/numeric.h"
#include "core/parallel_for.h"
#include "core/parallel_items.h"
#include "core/profiler.h"
#include "image/clip.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

namespace vemo {

namespace {

// From this many tiles a render composes them on the parallel-for.
constexpr size_t kParallelTileCount = 16;

// The screen pixels a document pixel's band needs to hold a screen pixel's
// centre, and whether the document at this zoom is thinner than that along
// a side (its work-buffer size comes back in w and h).
int thinBandNeed(double residual) { return int(std::ceil(1.0 / residual - 1e-9)); }
bool isThinAtZoom(const CMangaDoc& doc, double scale, int mag, double residual, int& w, int& h)
{
    const double k = scale * mag;
    w = std::max(1, int(doc.width() * k));
    h = std::max(1, int(doc.height() * k));
    const int need = thinBandNeed(residual);
    return w < need || h < need;
}
// Whether a smooth draw would show the document nowhere at its own opacity:
// a band whose pixel centres lie less than a screen pixel apart, end to
// end, may hold no screen pixel's centre between two of its own pixels, and
// each screen pixel it covers then mixes it with the clear ones beside it
// (a 2-pixel picture at 51 % showed as two rows at half its opacity).
bool isTooThinToSmooth(const CMangaDoc& doc, double scale, int mag, double residual)
{
    int w = 0, h = 0;
    (void)isThinAtZoom(doc, scale, mag, residual, w, h);
    const int need = thinBandNeed(residual);
    return w <= need || h <= need;
}
// Above this many pixels a partial final draw is split into row bands.
constexpr int64_t kSerialDrawPixels = 262143;

// Profiler slots of the render's phases and its count of composed tiles.
constexpr unsigned kPhaseWorkBuffer = 1;
constexpr unsigned kPhaseRefreshTiles = 2;
constexpr unsigned kCountComposedTiles = 3;
constexpr unsigned kPhaseComposeScreen = 4;
constexpr unsigned kPhaseCanvasMarks = 5;
constexpr unsigned kPhaseFinalDraw = 6;
constexpr unsigned kPhaseOverlay = 7;

// ---- The rotated draw

struct TRotatedDraw {
    CImage32* destination;
    const CImage32* source;
    double angle;
    double scale;
    bool smooth;
    double mirrorX;
    double mirrorY;
    double cx;
    double cy;
};

uint32_t bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, unsigned wx,
                  unsigned wy)
{
    uint32_t out = 0;
    for (unsigned shift = 0; shift < 32; shift += 8) {
        const unsigned a = (p00 >> shift) & 0xFF, b = (p10 >> shift) & 0xFF;
        const unsigned c = (p01 >> shift) & 0xFF, d = (p11 >> shift) & 0xFF;
        const unsigned top = a * (256 - wx) + b * wx;
        const unsigned bottom = c * (256 - wx) + d * wx;
        const unsigned v = (top * (256 - wy) + bottom * wy + 32768) >> 16;
        out |= uint32_t(v) << shift;
    }
    return out;
}

// Rows y .. y + h - 1, columns x .. x + w - 1 of the destination, already
// clipped to it.
void drawRotatedRows(const TRotatedDraw& d, int x, int y, int w, int h)
{
    const CImage32& src = *d.source;
    const double inv = 1.0 / d.scale;
    const double c = std::cos(d.angle), s = std::sin(d.angle);
    const double halfW = d.destination->width * 0.5, halfH = d.destination->height * 0.5;
    // Per destination pixel the source point moves by (stepX, stepY).
    const double stepX = d.mirrorX * c * inv, stepY = d.mirrorX * s * inv;
    const double t0 = (x + 0.5 - halfW) * d.mirrorX;
    const int sw = src.width, sh = src.height;
    // The work buffer is a plain image: rows of sw pixels one after another.
    const uint32_t* pixels = src.pixelPtrUnchecked(0, 0);
    for (int row = y; row < y + h; ++row) {
        uint32_t* out = d.destination->pixelPtr(x, row);
        if (!out)
            continue;
        const double u = (row + 0.5 - halfH) * d.mirrorY;
        const double sx0 = d.cx + (t0 * c - u * s) * inv;
        const double sy0 = d.cy + (t0 * s + u * c) * inv;
        for (int i = 0; i < w; ++i) {
            const double px = sx0 + i * stepX, py = sy0 + i * stepY;
            if (!d.smooth) {
                if (!(px >= 0.0 && py >= 0.0 && px < sw && py < sh))
                    continue;
                out[i] = pixels[size_t(int(py)) * size_t(sw) + size_t(int(px))];
                continue;
            }
            // Inside the source's outer half pixel the nearest edge pixel
            // stands for its missing neighbour, so the last row and column
            // show as themselves instead of fading out.
            if (!(px >= 0.0 && py >= 0.0 && px < sw && py < sh)) {
                out[i] = 0;
                continue;
            }
            const double fx = std::clamp(px - 0.5, 0.0, double(sw - 1));
            const double fy = std::clamp(py - 0.5, 0.0, double(sh - 1));
            const int ix = int(fx), iy = int(fy);
            const unsigned wx = unsigned((fx - ix) * 256.0), wy = unsigned((fy - iy) * 256.0);
            const int ix1 = std::min(ix + 1, sw - 1), iy1 = std::min(iy + 1, sh - 1);
            const uint32_t* r0 = pixels + size_t(iy) * size_t(sw);
            const uint32_t* r1 = pixels + size_t(iy1) * size_t(sw);
            out[i] = bilinear(r0[ix], r0[ix1], r1[ix], r1[ix1], wx, wy);
        }
    }
}

bool clipDraw(const CImage32& destination, const CImage32& source, double scale, int& x, int& y,
              int& w, int& h)
{
    if (!(std::isfinite(scale) && scale != 0.0) || !source.isContiguous())
        return false;
    return clipRectToSize(destination.width, destination.height, x, y, w, h);
}

struct TDrawBand {
    const TRotatedDraw* draw;
    int x, y, w, h;
};

void drawBand(TDrawBand& band, int)
{
    drawRotatedRows(*band.draw, band.x, band.y, band.w, band.h);
}

// Bands this many rows high at least, pulled by the workers: a worker held
// up by another program delays one band, not a share fixed in advance.
constexpr int kDrawBandRows = 32;

void drawInBands(const TRotatedDraw& d, int x, int y, int w, int h)
{
    const int n = std::min(threadCount(), h);
    if (n < 2 || !isMultiThreadEnabled()) {
        drawRotatedRows(d, x, y, w, h);
        return;
    }
    const int bandHeight = std::max(kDrawBandRows, (h + 4 * n - 1) / (4 * n));
    std::vector<TDrawBand> bands;
    for (int top = y; top < y + h; top += bandHeight)
        bands.push_back({&d, x, top, w, std::min(bandHeight, y + h - top)});
    parallelForEachPulled<TDrawBand, &drawBand>(bands, 0, bands.size());
}

// ---- Tile jobs

struct TTileJobItem {
    CScreenTileCache* cache;
    CViewCompositor* compositor;
    int slot;
    int x, y, level;
    double scale;
};

void renderTileJob(TTileJobItem& job, int workerSlot)
{
    job.cache->renderTile(job.compositor, job.slot, job.x, job.y, job.level, job.scale,
                          workerSlot);
}

} // namespace

void drawImageRotated(CImage32& destination, const CImage32& source, double angle, double scale,
                      bool smooth, double mirrorX, double mirrorY, int x, int y, int w, int h,
                      double cx, double cy)
{
    if (!clipDraw(destination, source, scale, x, y, w, h))
        return;
    const TRotatedDraw d{&destination, &source, angle, scale, smooth, mirrorX, mirrorY, cx, cy};
    drawRotatedRows(d, x, y, w, h);
}

void drawImageRotatedFull(CImage32& destination, const CImage32& source, double angle,
                          double scale, bool smooth, double mirrorX, double mirrorY, double cx,
                          double cy)
{
    drawImageRotated(destination, source, angle, scale, smooth, mirrorX, mirrorY, 0, 0,
                     destination.width, destination.height, cx, cy);
}

void drawImageRotatedParallel(CImage32& destination, const CImage32& source, double angle,
                              double scale, bool smooth, double mirrorX, double mirrorY, int x,
                              int y, int w, int h, double cx, double cy)
{
    if (!clipDraw(destination, source, scale, x, y, w, h))
        return;
    const TRotatedDraw d{&destination, &source, angle, scale, smooth, mirrorX, mirrorY, cx, cy};
    drawInBands(d, x, y, w, h);
}

void drawImageRotatedParallelFull(CImage32& destination, const CImage32& source, double angle,
                                  double scale, bool smooth, double mirrorX, double mirrorY,
                                  double cx, double cy)
{
    drawImageRotatedParallel(destination, source, angle, scale, smooth, mirrorX, mirrorY, 0, 0,
                             destination.width, destination.height, cx, cy);
}

bool isOffRightAngle(double radians)
{
    if (radians == 0.0)
        return false;
    const double degrees = radToDeg(radians);
    for (double a : {90.0, 180.0, 270.0, 360.0})
        if (std::fabs(degrees - a) < 0.1)
            return false;
    return true;
}

// ---- The render

void CCanvasView::render(int x, int y, int w, int h, const TViewUpdateOptions& options)
{
    if (!m_document)
        return;
    CProfiler* prof = profiler();
    bool full = false;
    if (!clampUpdateRect(x, y, w, h, full))
        return;
    const TRect rect(x, y, w, h);
    const CViewTransform& t = *m_transform;
    const double zoom = t.zoom();
    const TMipLevel mip(zoom);
    // Level -1 (a zoom below every level) composes at full size.
    const int level = mip.level < 0 ? 0 : mip.level;
    int mag = 1;
    double residual = mip.residualZoom;
    if (zoom > 1.0) {
        mag = 128;
        for (int m = 2; m < 128; m *= 2)
            if (m >= zoom) {
                mag = m;
                break;
            }
        residual = zoom / mag;
    }
    m_renderScale = zoom > 1.0 ? mag : mip.scale;
    m_residualZoom = residual;

    if (full) {
        prof->begin(kPhaseWorkBuffer);
        prepareWorkBuffer(residual);
        prof->end(kPhaseWorkBuffer);
    }
    buildTileList(mip.scale, mag, residual, rect);
    TRect drawnOnWork;
    {
        // The tiles of the document are read from here to the end of the
        // composition; edits that free tiles wait. The exclusive side: the
        // compositor's per-slot folder and clip buffers live in the layers,
        // so two views of one document must not compose at the same time.
        CDocumentWriteLocker lock(*m_documentLock);
        if (full)
            m_compositor->prepareTransformPreview(level);
        if (full)
            m_screenBehind = false;
        takeDocumentChanges(mip.scale, full ? TRect() : rect);
        prof->begin(kPhaseRefreshTiles);
        refreshTiles(mip.scale, level);
        prof->end(kPhaseRefreshTiles);
        prof->begin(kPhaseComposeScreen);
        drawnOnWork = composeScreen(rect, level, mip.scale, mag);
        widenThinDocument(mip.scale, mag, residual);
        prof->end(kPhaseComposeScreen);
    }
    // The grid and the snap-ruler lines lie on the canvas: drawn into the
    // work buffer over what was composed, they turn and scale with it.
    prof->begin(kPhaseCanvasMarks);
    if (options.flags[kUpdateRotating] == 0) {
        const TRect clip = intersectRects(
            full ? TRect(0, 0, m_workBuffer.width, m_workBuffer.height) : drawnOnWork,
            TRect(0, 0, m_workBuffer.width, m_workBuffer.height));
        if (!clip.isNull()) {
            m_overlayPainter->drawGrid(m_workBuffer, clip);
            m_overlayPainter->drawSnapGuides(m_workBuffer, clip);
        }
    }
    prof->end(kPhaseCanvasMarks);

    prof->begin(kPhaseFinalDraw);
    // A thin band (widened or not) is taken pixel for pixel: a smooth draw
    // would mix it with the clear pixels beside it, at a fraction of its
    // opacity.
    const bool smooth = chooseInterpolation(residual, t.rotation(), options)
                        && !isTooThinToSmooth(*m_document, mip.scale, mag, residual);
    const double cx = int(m_workBuffer.width * 0.5), cy = int(m_workBuffer.height * 0.5);
    TRect area;
    if (full) {
        if (isMultiThreadEnabled())
            drawImageRotatedParallelFull(m_backBuffer, m_workBuffer, t.rotation(), residual, smooth,
                                         t.mirrorX(), t.mirrorY(), cx, cy);
        else
            drawImageRotatedFull(m_backBuffer, m_workBuffer, t.rotation(), residual, smooth,
                                 t.mirrorX(), t.mirrorY(), cx, cy);
        area.set(0, 0, m_width, m_height);
    } else {
        area = intersectRects(screenRectOf(x, y, w, h),
                              TRect(0, 0, m_backBuffer.width, m_backBuffer.height));
        if (area.isNull()) {
            prof->end(kPhaseFinalDraw);
            return;
        }
        if (isMultiThreadEnabled() && area.area() > kSerialDrawPixels)
            drawImageRotatedParallel(m_backBuffer, m_workBuffer, t.rotation(), residual, smooth,
                                     t.mirrorX(), t.mirrorY(), area.x, area.y, area.width,
                                     area.height, cx, cy);
        else
            drawImageRotated(m_backBuffer, m_workBuffer, t.rotation(), residual, smooth,
                             t.mirrorX(), t.mirrorY(), area.x, area.y, area.width, area.height,
                             cx, cy);
    }
    prof->end(kPhaseFinalDraw);

    prof->begin(kPhaseOverlay);
    // The rulers measure the view as a whole; a partial pass leaves them.
    if (full && rulersShown())
        m_overlayPainter->drawRulers();
    paintOverlay(area, options);
    redrawOverlay(area, options);
    prof->end(kPhaseOverlay);
}

bool CCanvasView::TLayout::operator==(const TLayout& o) const
{
    return zoom == o.zoom && rotation == o.rotation && mirrorX == o.mirrorX
           && mirrorY == o.mirrorY && scrollX == o.scrollX && scrollY == o.scrollY
           && screenW == o.screenW && screenH == o.screenH && documentW == o.documentW
           && documentH == o.documentH;
}

CCanvasView::TLayout CCanvasView::currentLayout() const
{
    const CViewTransform& t = *m_transform;
    TLayout l;
    l.zoom = t.zoom();
    l.rotation = t.rotation();
    l.mirrorX = t.mirrorX();
    l.mirrorY = t.mirrorY();
    l.scrollX = t.scrollX();
    l.scrollY = t.scrollY();
    l.screenW = m_screen.width;
    l.screenH = m_screen.height;
    l.documentW = m_document->width();
    l.documentH = m_document->height();
    return l;
}

bool CCanvasView::clampUpdateRect(int& x, int& y, int& w, int& h, bool& full)
{
    full = x == 0 && y == 0 && w == 0 && h == 0;
    // A partial render draws into the layout of the last full pass; after
    // a change of zoom, rotation, scroll or size it would put the pixels in
    // the wrong place, so the whole view is drawn instead.
    const TLayout layout = currentLayout();
    if (!full && !(layout == m_layout)) {
        TRect r(x, y, w, h);
        if (!clipRectToSize(m_document->width(), m_document->height(), r))
            return false;
        full = true;
    }
    if (full) {
        m_layout = layout;
        x = 0;
        y = 0;
        w = m_document->width();
        h = m_document->height();
        m_backBuffer.fill(settings().viewBackground);
        return true;
    }
    return clipRectToSize(m_document->width(), m_document->height(), x, y, w, h);
}

void CCanvasView::workBufferSize(int screenW, int screenH, double residual, int& w, int& h) const
{
    const double rotation = m_transform->rotation();
    if (rotation == 0.0 && residual == 1.0) {
        w = screenW;
        h = screenH;
        return;
    }
    double ew = 0.0, eh = 0.0;
    rotatedExtent(screenW + 2.0, screenH + 2.0, rotation, ew, eh);
    const double limit = kMaxImageSide - 2;
    w = int(std::min(ew / residual + 1.0, limit));
    h = int(std::min(eh / residual + 1.0, limit));
    w += w & 1;
    h += h & 1;
}

void CCanvasView::prepareWorkBuffer(double residual)
{
    int w = 1, h = 1;
    workBufferSize(m_screen.width, m_screen.height, residual, w, h);
    (void)m_workBuffer.resize(w, h);
    m_workBuffer.fill(settings().viewBackground);
}

void CCanvasView::buildTileList(double scale, int mag, double residual, const TRect& rect)
{
    CScreenTileCache& cache = *m_tileCache;
    cache.tileList.clear();
    cache.placementList.clear();
    const CViewTransform& t = *m_transform;
    const int span = CScreenTileCache::tileSpan(scale);
    const double k = scale * mag;
    m_workOriginX = int(t.scrollX() / residual + m_workBuffer.width * 0.5
                        - m_document->width() * 0.5 * k);
    m_workOriginY = int(t.scrollY() / residual + m_workBuffer.height * 0.5
                        - m_document->height() * 0.5 * k);
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const int onScreen = int(std::ceil(mag * 128.0));
    const int c0 = rect.x / span, c1 = int((rect.right64() - 1) / span);
    const int r0 = rect.y / span, r1 = int((rect.bottom64() - 1) / span);
    for (int row = r0; row <= r1; ++row) {
        const int64_t py = m_workOriginY + int64_t(double(row) * 128.0 * mag);
        if (py + onScreen < 0 || py >= m_workBuffer.height)
            continue;
        for (int col = c0; col <= c1; ++col) {
            const int64_t px = m_workOriginX + int64_t(double(col) * 128.0 * mag);
            if (px + onScreen < 0 || px >= m_workBuffer.width)
                continue;
            cache.tileList.push_back(TRect(col * span, row * span, span, span));
            cache.placementList.push_back(TRect(int(px), int(py), onScreen, onScreen));
        }
    }
}

void CCanvasView::refreshTiles(double scale, int level)
{
    // Nothing here writes the document beyond the compositor's scratch
    // buffers; the layers' ancestor chains are worked out by the
    // compositor itself, not cached into the layers.
    CScreenTileCache& cache = *m_tileCache;
    CProfiler* prof = profiler();
    const std::vector<TRect>& tiles = cache.tileList;
    size_t hits = 0;
    if (tiles.size() >= kParallelTileCount && isMultiThreadEnabled()) {
        std::vector<TTileJobItem> jobs;
        jobs.reserve(tiles.size());
        for (const TRect& tile : tiles) {
            const int slot = cache.reserveTile(tile.x, tile.y, scale);
            if (slot < 0) {
                // Cached and clean, unless no image could be had at all.
                if (cache.findTile(tile.x, tile.y, scale) >= 0)
                    ++hits;
                continue;
            }
            prof->count(kCountComposedTiles);
            jobs.push_back({&cache, m_compositor.get(), slot, tile.x, tile.y, level, scale});
        }
        // Pulled, not in batches: with a barrier per batch one worker held up
        // by another program stalled every batch of a drag's preview.
        parallelForEachPulled<TTileJobItem, &renderTileJob>(jobs, 0, jobs.size());
    } else {
        for (const TRect& tile : tiles) {
            bool upToDate = false;
            (void)cache.getTile(m_compositor.get(), tile.x, tile.y, level, scale, upToDate);
            if (upToDate)
                ++hits;
            else
                prof->count(kCountComposedTiles);
        }
    }
    cache.hitPercentage = tiles.empty() ? 100 : int(hits * 100 / tiles.size());
}

TRect CCanvasView::composeScreen(const TRect& rect, int level, double scale, int mag)
{
    CScreenTileCache& cache = *m_tileCache;
    TBlendParam32 copy;
    copy.op = kBlendCopy;
    TRect drawn;
    for (size_t i = 0; i < cache.tileList.size(); ++i) {
        const TRect tile = cache.tileList[i];
        const TRect place = cache.placementList[i];
        bool upToDate = false;
        const CImage32* image =
            cache.getTile(m_compositor.get(), tile.x, tile.y, level, scale, upToDate);
        if (!image)
            continue;
        if (level == 0) {
            // Only the part inside the update, so that what the work buffer
            // holds around it stays.
            const TRect part = intersectRects(tile, rect);
            if (part.width < CScreenTileCache::kTileSize
                || part.height < CScreenTileCache::kTileSize) {
                const int ox = part.x - tile.x, oy = part.y - tile.y;
                const TRect to(place.x + ox * mag, place.y + oy * mag, part.width * mag,
                               part.height * mag);
                if (mag == 1)
                    (void)m_workBuffer.pasteFrom(to.x, to.y, *image, ox, oy, part.width,
                                                 part.height);
                else
                    (void)m_workBuffer.drawScaled(copy, to.x, to.y, to.width, to.height, *image,
                                                  ox, oy, part.width, part.height);
                drawn.unite(to);
                continue;
            }
        }
        if (mag == 1)
            (void)m_workBuffer.paste(place.x, place.y, *image);
        else
            (void)m_workBuffer.stretchInto(place.x, place.y, place.width, place.height, *image);
        drawn.unite(place);
    }
    return drawn;
}

void CCanvasView::widenThinDocument(double scale, int mag, double residual)
{
    // The final draw samples the work buffer at each screen pixel's centre:
    // a band narrower than a screen pixel can fall between two centres.
    const int need = thinBandNeed(residual);
    int w = 0, h = 0;
    if (!isThinAtZoom(*m_document, scale, mag, residual, w, h))
        return;
    const int x0 = m_workOriginX, y0 = m_workOriginY;
    const int bw = m_workBuffer.width, bh = m_workBuffer.height;
    const int shownW = std::max(w, need);
    for (int y = std::max(y0, 0); y < std::min(y0 + h, bh); ++y) {
        uint32_t* row = m_workBuffer.pixelPtr(0, y);
        const int last = x0 + w - 1;
        if (!row || last < 0 || last >= bw)
            continue;
        for (int x = std::max(last + 1, 0); x < std::min(x0 + shownW, bw); ++x)
            row[x] = row[last];
    }
    const int last = y0 + h - 1;
    if (last < 0 || last >= bh)
        return;
    const int from = std::max(x0, 0), to = std::min(x0 + shownW, bw);
    const uint32_t* source = m_workBuffer.pixelPtr(0, last);
    for (int y = std::max(last + 1, 0); y < std::min(y0 + need, bh) && source && from < to; ++y)
        if (uint32_t* row = m_workBuffer.pixelPtr(0, y))
            std::copy(source + from, source + to, row + from);
}

TRect CCanvasView::screenRectOf(int x, int y, int w, int h) const
{
    const TPointD c = canvasToScreen(x + w / 2.0, y + h / 2.0);
    const double s = m_renderScale;
    if (m_transform->isTransformed()) {
        const int n = int(s * std::max(w, h) * 1.4142135623730951 + 2);
        return TRect(int(c.x - n / 2), int(c.y - n / 2), n, n);
    }
    return TRect(int(c.x - int(s * w * 0.5) - 1), int(c.y - int(s * h * 0.5) - 1),
                 int(s * w) + 2, int(s * h) + 2);
}

bool CCanvasView::chooseInterpolation(double residualZoom, double rotation,
                                      const TViewUpdateOptions& options) const
{
    const CCanvasSettings& cs = settings();
    const bool rotating = options.flags[kUpdateRotating] != 0;
    const bool forced = options.flags[kUpdateForcedQuality] != 0;
    const bool offRightAngle = isOffRightAngle(rotation);
    bool smooth = offRightAngle || residualZoom != 1.0;
    if (rotating && offRightAngle)
        smooth = false;
    if (forced || cs.noSmoothing || !options.flags[kUpdateSmoothingAllowed])
        smooth = false;
    if (forced)
        return cs.smoothWhileRotating != 0;
    if (rotating && cs.smoothWhileRotating)
        smooth = true;
    return smooth;
}

// ---- The overlay pass

void CCanvasView::paintOverlay(const TRect& rect, const TViewUpdateOptions& options)
{
    if (options.values[kUpdateOverlayOn] == 0 || settings().hideOverlay)
        return;
    const TRect r = intersectRects(rect, TRect(0, 0, m_overlay.width, m_overlay.height));
    if (r.isNull())
        return;
    const TViewUpdateOptions plain = viewOptionsDefault();
    const bool plainOptions = options.flags[kUpdateRotating] == plain.flags[kUpdateRotating]
                              && options.flags[kUpdateExtras] == plain.flags[kUpdateExtras]
                              && options.flags[kUpdateStrokePoints] == plain.flags[kUpdateStrokePoints]
                              && options.values[kUpdateHighlightedStroke]
                                     == plain.values[kUpdateHighlightedStroke];
    // A partial pass is not trusted: the marks that cross its rectangle
    // are drawn whole and blend twice over what lies outside it.
    m_overlayPlain = plainOptions && r == TRect(0, 0, m_overlay.width, m_overlay.height);
    // What lay under the ants is painted anew (a partial pass makes the
    // next ants whole, which forgets them too).
    if (m_overlayPlain)
        m_antsUnder.clear();
    (void)m_overlay.fillTRect(r, 0);
    const bool rotating = options.flags[kUpdateRotating] != 0;
    const CMangaLayer* layer = m_document ? m_document->currentLayer() : nullptr;
    if (!rotating && layer && m_document->isLayerVisibleInTree(m_document->currentLayerIndex()))
        m_overlayPainter->drawVectorHandles(m_overlay, *layer);
    if (!rotating && transformState() && settings().showTransformOutline)
        m_overlayPainter->drawTransformBox(m_overlay, *transformState());
    // The material frames show on a turning view too.
    if (layer)
        m_overlayPainter->drawMaterials(m_overlay, *layer);
    if (!rotating && m_document && m_document->comicGuide().visible) {
        m_overlayPainter->setClipRect(r);
        m_overlayPainter->drawPageGuides(m_overlay);
    }
    const CToolState* tools = m_document ? m_document->toolState() : nullptr;
    const CPaintState* paint = m_document ? m_document->paintState() : nullptr;
    if (!rotating && tools && paint && layer && layer->isPen() && tools->isPathGroup())
        paintStrokeMarks(options, paint->brushSymmetry);
    // The debug switches of the Help menu.
    if (!rotating && paint && settings().showDabMarks)
        m_overlayPainter->drawDabMarks(m_overlay, paint->engine);
    if (!rotating && paint && settings().showStrokeSamples)
        m_overlayPainter->drawStrokeSamples(m_overlay, paint->stroke());
    if (tools && paint)
        m_overlayPainter->drawSymmetryRuler(
            m_overlay, r, tools->isFillShapeOrSub56() ? paint->shapeSymmetry : paint->brushSymmetry);
    if (options.flags[kUpdateExtras] != 0) {
        m_overlayPainter->drawCurveRuler(m_overlay, r, rotating);
        m_overlayPainter->drawGuideLines(m_overlay, r, rotating);
    }
}

void CCanvasView::paintStrokeMarks(const TViewUpdateOptions& options, const CSymmetryRuler& ruler)
{
    CViewOverlay& painter = *m_overlayPainter;
    const CPenLayerStrokes& strokes = m_document->currentLayer()->penStrokes();
    if (options.flags[kUpdateStrokePoints] != 0)
        painter.drawPenStrokePaths(m_overlay, ruler);
    painter.drawSelectedStrokesBox(m_overlay);
    if (strokes.selectedCount() == 1)
        painter.drawSelectedStrokePoints(m_overlay, ruler);
    if (options.values[kUpdateHighlightedStroke] != -1)
        painter.drawStrokePath(m_overlay, ruler, options.values[kUpdateHighlightedStroke]);
    painter.drawStrokeDirtyCells(m_overlay);
}

void CCanvasView::drawOverlay(const TViewUpdateOptions& options)
{
    paintOverlay(TRect(0, 0, m_width, m_height), options);
}

void CCanvasView::drawOverlayDefault()
{
    drawOverlay(viewOptionsDefault());
}

void CCanvasView::redrawOverlay(const TRect& rect, const TViewUpdateOptions& options)
{
    const TRect r = intersectRects(rect, TRect(0, 0, m_screen.width, m_screen.height));
    if (r.isNull())
        return;
    // The window's repaint reads the screen under the same mutex, so it
    // never shows a half-built rectangle.
    CDirtyListLocker lock(m_dirtyMutex);
    composeScreenLocked(r, options.values[kUpdateMarkDirty] != 0);
}

void CCanvasView::composeScreenLocked(const TRect& r, bool markDirty)
{
    TBlendParam32 over;
    over.op = kBlendNormalOver;
    (void)m_screen.pasteRect(m_backBuffer, r);
    (void)m_screen.blitRect(over, m_overlay, r);
    drawToolGuide(r);
    drawRulers(m_screen, r);
    if (settings().redrawHighlight)
        (void)m_screen.blendTRect(r, randomOpaqueColor(), 64);
    drawPanels(m_screen, r);
    if (markDirty)
        markDirtyLocked(&m_screen, r);
    const TRect copied = intersectRects(r, TRect(0, 0, m_screenCopy.width, m_screenCopy.height));
    if (!copied.isNull())
        (void)m_screenCopy.pasteRect(m_screen, copied);
}

void CCanvasView::redrawOverlayAll()
{
    redrawOverlay(TRect(0, 0, m_width, m_height), viewOptionsDefault());
}

void CCanvasView::restoreFromBackBuffer()
{
    CDirtyListLocker lock(m_dirtyMutex);
    // The screen no longer shows the overlay: the next ants redraw it all.
    m_antsKept = false;
    (void)m_screen.paste(0, 0, m_backBuffer);
    // The curve ruler's panel stays while the hover marks are wiped, and so
    // does the tool's guide.
    m_overlayPainter->drawCurveRuler(m_screen, TRect(0, 0, m_screen.width, m_screen.height),
                                     false);
    drawToolGuide(TRect(0, 0, m_screen.width, m_screen.height));
    drawRulers(m_screen, TRect(0, 0, m_screen.width, m_screen.height));
    drawPanels(m_screen, TRect(0, 0, m_screen.width, m_screen.height));
    markDirtyLocked(&m_screen, TRect(0, 0, m_screen.width, m_screen.height));
}

// ---- The tool's guide and the crosshair

void CCanvasView::drawToolGuide(const TRect& clip)
{
    if (!m_toolGuide.lines.empty())
        CViewOverlay::drawGuideMarks(m_screen, clip, m_toolGuide);
    if (m_crosshairShown)
        CViewOverlay::drawCrosshair(m_screen, clip, m_crosshairAt);
}

void CCanvasView::redrawRects(const TRect& a, const TRect& b)
{
    // Where the marks were and are; two far apart are drawn apart, so a
    // small guide that jumps does not redraw all between.
    if (a.isNull() && b.isNull())
        return;
    const TViewUpdateOptions options = viewOptionsDefault();
    TRect both = a;
    both.unite(b);
    if (a.isNull() || b.isNull()
        || double(both.area()) <= 2.0 * (double(a.area()) + double(b.area()))) {
        redrawOverlay(both, options);
        return;
    }
    redrawOverlay(a, options);
    redrawOverlay(b, options);
}

namespace {

bool guideLineBefore(const TDebugLine& a, const TDebugLine& b)
{
    return std::tie(a.x1, a.y1, a.x2, a.y2, a.colour) < std::tie(b.x1, b.y1, b.x2, b.y2, b.colour);
}

// The boxes of the lines only the old guide has and of those only the new
// one has: a lasso that grows by a point changes its last segment and its
// rubber band, not the outline drawn so far.
void changedGuideLines(std::vector<TDebugLine> was, std::vector<TDebugLine> now, TRect& gone,
                       TRect& come)
{
    std::sort(was.begin(), was.end(), guideLineBefore);
    std::sort(now.begin(), now.end(), guideLineBefore);
    TDebugOverlay only;
    std::set_difference(was.begin(), was.end(), now.begin(), now.end(),
                        std::back_inserter(only.lines), guideLineBefore);
    gone = overlayLinesBounds(only);
    only.lines.clear();
    std::set_difference(now.begin(), now.end(), was.begin(), was.end(),
                        std::back_inserter(only.lines), guideLineBefore);
    come = overlayLinesBounds(only);
}

} // namespace

void CCanvasView::setToolGuide(TDebugOverlay guide)
{
    std::vector<TDebugLine> was;
    {
        CDirtyListLocker lock(m_dirtyMutex);
        if (guide.lines == m_toolGuide.lines)
            return;
        was.swap(m_toolGuide.lines);
        m_toolGuide.lines = guide.lines;
    }
    TRect gone, come;
    changedGuideLines(std::move(was), std::move(guide.lines), gone, come);
    redrawRects(gone, come);
}

TDebugOverlay CCanvasView::toolGuide()
{
    CDirtyListLocker lock(m_dirtyMutex);
    return m_toolGuide;
}

void CCanvasView::setCrosshair(bool shown, TPointD at)
{
    TRect wasAcross, wasDown, across, down;
    {
        CDirtyListLocker lock(m_dirtyMutex);
        if (shown == m_crosshairShown && (!shown || (at.x == m_crosshairAt.x && at.y == m_crosshairAt.y)))
            return;
        if (m_crosshairShown)
            CViewOverlay::crosshairStrips(m_screen, m_crosshairAt, wasAcross, wasDown);
        m_crosshairShown = shown;
        m_crosshairAt = at;
        if (shown)
            CViewOverlay::crosshairStrips(m_screen, at, across, down);
    }
    redrawRects(wasAcross, across);
    redrawRects(wasDown, down);
}

bool CCanvasView::rulersShown() const
{
    const CCanvasSettings& s = settings();
    return s.showRulers != 0 && s.liveNavigation != 0;
}

void CCanvasView::drawRulers(CImage32& target, const TRect& rect)
{
    if (!rulersShown())
        return;
    (void)target.pasteRect(m_overlayPainter->horizontalRuler(), rect);
    (void)target.pasteRect(m_overlayPainter->verticalRuler(), rect);
}

void CCanvasView::drawRulersAndMarkDirty()
{
    CDirtyListLocker lock(m_dirtyMutex);
    const TRect all(0, 0, m_screen.width, m_screen.height);
    drawRulers(m_screen, all);
    markDirtyLocked(&m_screen, all);
}

void CCanvasView::drawImageAt(int x, int y, const CImage32& image)
{
    const TRect r = intersectRects(TRect(x, y, image.width, image.height),
                                   TRect(0, 0, m_screen.width, m_screen.height));
    if (r.isNull())
        return;
    TBlendParam32 normal;
    normal.op = kBlendNormal;
    CDirtyListLocker lock(m_dirtyMutex);
    m_antsKept = false; // the next ants compose the screen whole, as before
    (void)m_screen.pasteRect(m_screenCopy, r);
    (void)m_screen.blitImage(normal, x, y, image);
    markDirtyLocked(&m_screen, r);
}

void CCanvasView::drawPanels(CImage32& target, const TRect& clip)
{
    // Clipped, so that a panel outside a partial redraw is not blended
    // again over what the screen already shows of it.
    TBlendParam32 normal;
    normal.op = kBlendNormal;
    for (const auto& panel : m_panels) {
        if (!panel->visible)
            continue;
        const TRect part = intersectRects(
            clip, TRect(panel->rect.x, panel->rect.y, panel->image.width, panel->image.height));
        if (!part.isNull())
            (void)target.blit(normal, part.x, part.y, panel->image, part.x - panel->rect.x,
                              part.y - panel->rect.y, part.width, part.height);
    }
}

// ---- The marching ants

namespace {

// Side of the screen cells a tick of the ants composes again.
constexpr int kAntsCell = 32;

} // namespace

void CCanvasView::drawSelectionAnts(CSelectOutline& outline, int phase, int dx, int dy, bool whole)
{
    constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
    if (whole || !m_antsKept || !m_overlayPlain || settings().hideOverlay) {
        drawOverlayDefault();
        m_antsUnder.clear();
        outline.draw(m_overlay, phase, kWhite, kBlack, dx, dy, &m_antsUnder);
        redrawOverlayAll();
        // A hidden overlay is never cleared, so what lies under its ants
        // is not known.
        m_antsKept = !settings().hideOverlay;
        return;
    }
    const int cols = (m_overlay.width + kAntsCell - 1) / kAntsCell;
    const int rows = (m_overlay.height + kAntsCell - 1) / kAntsCell;
    m_antsCells.assign(size_t(cols) * size_t(rows), 0);
    auto mark = [&](const TOutlinePixel& p) {
        m_antsCells[size_t(p.y / kAntsCell) * size_t(cols) + size_t(p.x / kAntsCell)] = 1;
    };
    // Backwards, so a pixel written twice gets what lay under the first.
    for (auto it = m_antsUnder.rbegin(); it != m_antsUnder.rend(); ++it) {
        m_overlay.setPixelUnchecked(it->x, it->y, it->under);
        mark(*it);
    }
    m_antsUnder.clear();
    outline.draw(m_overlay, phase, kWhite, kBlack, dx, dy, &m_antsUnder);
    for (const TOutlinePixel& p : m_antsUnder)
        mark(p);
    const TRect screen(0, 0, m_screen.width, m_screen.height);
    CDirtyListLocker lock(m_dirtyMutex);
    for (int row = 0; row < rows; ++row) {
        const uint8_t* cell = &m_antsCells[size_t(row) * size_t(cols)];
        for (int c = 0; c < cols;) {
            if (!cell[c]) {
                ++c;
                continue;
            }
            // A run of marked cells along the row as one rectangle.
            const int c0 = c;
            while (c < cols && cell[c])
                ++c;
            const TRect r = intersectRects(
                TRect(c0 * kAntsCell, row * kAntsCell, (c - c0) * kAntsCell, kAntsCell), screen);
            if (!r.isNull())
                composeScreenLocked(r, true);
        }
    }
}

} // namespace vemo
