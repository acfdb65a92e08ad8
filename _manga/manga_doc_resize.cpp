// Changing the whole canvas: its size around the content by a rectangle or
// an anchor.
#include "_manga/document_reshape.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "core/ui_utils.h"
#include "image/image_base.h"
#include "image/tile_rows.h"
#include "transform/resample_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vemo {

namespace {

// moved made a w by h grid whose pixel (X, Y) will be grid's pixel
// (X - dx, Y - dy); what falls outside is cut. grid is only read: on a
// tile-multiple shift the whole source tiles are left for
// handOverWholeTiles, which moves them without a copy and cannot fail, and
// only the partly used tiles of the right and bottom edges are copied here.
// False when memory ran out.
template <class T>
bool shiftedGrid(const CImageTile<T, 128>& grid, int dx, int dy, int w, int h,
                 CImageTile<T, 128>& moved)
{
    moved.defaultFill = grid.defaultFill;
    const uint64_t failures = imageAllocFailureCount();
    if (!moved.resize(w, h))
        return false;
    if (grid.width <= 0 || grid.height <= 0)
        return true;
    const TTileBlendParam<T> copy;
    if (dx % 128 != 0 || dy % 128 != 0) {
        (void)blitImage(moved, copy, dx, dy, grid);
    } else {
        const int fullCols = grid.width / 128, fullRows = grid.height / 128;
        if (fullCols * 128 < grid.width)
            (void)blit(moved, copy, dx + fullCols * 128, dy, grid, fullCols * 128, 0,
                       grid.width - fullCols * 128, grid.height);
        if (fullRows * 128 < grid.height)
            (void)blit(moved, copy, dx, dy + fullRows * 128, grid, 0, fullRows * 128,
                       fullCols * 128, grid.height - fullRows * 128);
    }
    // A blit leaves out a tile it could not have without saying so.
    return imageAllocFailureCount() == failures;
}

// The whole tiles of grid handed over to moved, made by shiftedGrid with
// the same shift, and moved put in grid's place.
template <class T>
void handOverWholeTiles(CImageTile<T, 128>& grid, int dx, int dy, CImageTile<T, 128>& moved)
{
    if (grid.width > 0 && grid.height > 0 && dx % 128 == 0 && dy % 128 == 0) {
        const int fullCols = grid.width / 128, fullRows = grid.height / 128;
        const int dc = dx / 128, dr = dy / 128;
        for (int r = 0; r < fullRows; ++r)
            for (int c = 0; c < fullCols; ++c) {
                const int tc = c + dc, tr = r + dr;
                if (tc < 0 || tr < 0 || tc >= moved.cols || tr >= moved.rows)
                    continue;
                const auto fill = grid.fillValue(c, r);
                if (T* tile = grid.takeTile(c, r)) {
                    if (!moved.adoptTile(tc, tr, tile))
                        delete tile;
                }
                moved.setFillValue(tc, tr, fill);
            }
    }
    grid = std::move(moved);
}

// f on the grid that carries the layer's pixels (the 32-bit one for pen,
// vector and text layers).
template <class F>
void withKindGrid(CMangaLayer& layer, F&& f)
{
    if (!visitGrid(layer.kindGrid(), f))
        f(layer.grid32);
}

// Every material placement of the layer mapped by f(x, y).
template <class F>
void mapMaterials(CMangaLayer& layer, F&& f)
{
    CMaterialList& list = layer.materials();
    if (!list.hasMaterials())
        return;
    for (int i = 0; i < list.items.count(); ++i) {
        TMaterialPlacement& p = list.items.at(i)->placement;
        f(p.x, p.y);
        f(p.x0, p.y0);
        f(p.x1, p.y1);
        for (TPointD& point : p.points)
            f(point.x, point.y);
    }
}

// Sizing emptied the materials' picture: draw it again.
void redrawMaterials(CMangaLayer& layer)
{
    if (layer.materials().hasMaterials())
        layer.materials().render();
}

bool carriesPixels(const CMangaLayer& layer)
{
    return layer.isRaster() || layer.isPen();
}

// Every grid takes the canvas size and is emptied, except the one a raster,
// pen or text layer keeps its pixels in, which keeps its own size.
void setCanvasSizeKeepingPixels(CMangaLayer& layer, int w, int h)
{
    const bool keep = carriesPixels(layer) || layer.isText();
    if (!keep) {
        layer.setCanvasSize(w, h);
        return;
    }
    withKindGrid(layer, [&](auto& grid) {
        auto kept = std::move(grid);
        layer.setCanvasSize(w, h);
        grid = std::move(kept);
    });
}

// Where destination (x, y) of a turned w by h grid reads its source.
void turnSource(int kind, int w, int h, int x, int y, int& sx, int& sy)
{
    switch (kind) {
    case 0: sx = y; sy = h - 1 - x; break;
    case 1: sx = w - 1 - y; sy = x; break;
    case 2: sx = w - 1 - x; sy = y; break;
    case 3: sx = x; sy = h - 1 - y; break;
    default: sx = w - 1 - x; sy = h - 1 - y; break;
    }
}

// grid turned by the kind into turned, the grid untouched; a destination
// tile whose source holds no tile takes the source's common fill value
// without a pixel being read. made is false for a grid of no size (there is
// nothing to turn); false when memory for the turned grid ran out.
template <class T>
bool turnedGrid(const CImageTile<T, 128>& grid, int kind, CImageTile<T, 128>& turned, bool& made)
{
    made = false;
    const int w = grid.width, h = grid.height;
    const bool quarter = kind == 0 || kind == 1;
    turned.defaultFill = grid.defaultFill;
    if (w <= 0 || h <= 0)
        return true;
    if (!turned.resize(quarter ? h : w, quarter ? w : h))
        return false;
    for (int r = 0; r < turned.rows; ++r)
        for (int c = 0; c < turned.cols; ++c) {
            const int x0 = c * 128, y0 = r * 128;
            const int x1 = std::min(turned.width, x0 + 128) - 1;
            const int y1 = std::min(turned.height, y0 + 128) - 1;
            int ax = 0, ay = 0, bx = 0, by = 0;
            turnSource(kind, w, h, x0, y0, ax, ay);
            turnSource(kind, w, h, x1, y1, bx, by);
            const int tc0 = std::min(ax, bx) / 128, tc1 = std::max(ax, bx) / 128;
            const int tr0 = std::min(ay, by) / 128, tr1 = std::max(ay, by) / 128;
            bool uniform = true;
            const auto fill = grid.fillValue(tc0, tr0);
            for (int tr = tr0; tr <= tr1 && uniform; ++tr)
                for (int tc = tc0; tc <= tc1 && uniform; ++tc)
                    uniform = !grid.tile(tc, tr) && grid.fillValue(tc, tr) == fill;
            if (uniform) {
                turned.setTileUniform(c, r, fill);
                continue;
            }
            T* tile = turned.getOrCreateTileChecked(c, r);
            if (!tile)
                return false;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    int sx = 0, sy = 0;
                    turnSource(kind, w, h, x, y, sx, sy);
                    tile->setPixelUnchecked(x - x0, y - y0, grid.getPixel(sx, sy));
                }
        }
    made = true;
    return true;
}

template <class T>
bool turnGrid(CImageTile<T, 128>& grid, int kind)
{
    CImageTile<T, 128> turned;
    bool made = false;
    if (!turnedGrid(grid, kind, turned, made))
        return false;
    if (made)
        grid = std::move(turned);
    return true;
}

} // namespace

// Named, as the resize state a header declares holds them.
namespace reshape_detail {

// A layer's pixels and mask turned, shifted or scaled, made before any
// layer of the document changes, so that a turn or a resize that runs out
// of memory changes nothing.
struct TPreparedLayer {
    CImageTile64 grid64;
    CImageTile32 grid32;
    CImageTile16 grid16;
    CImageTile8 grid8;
    CImageTile1 grid1;
    CImageTile16 mask;
    bool pixels = false;
    bool masked = false;
    // For a resize: the layer's other grids, empty at the new canvas size,
    // so that none is left without its arrays when memory runs out later.
    struct {
        CImageTile64 grid64;
        CImageTile32 grid32;
        CImageTile16 grid16;
        CImageTile8 grid8;
        CImageTile1 grid1;
        bool made = false;
    } blank;
};

} // namespace reshape_detail

namespace {

using reshape_detail::TPreparedLayer;

CImageTile64& preparedSlot(TPreparedLayer& t, const CImageTile64&) { return t.grid64; }
CImageTile32& preparedSlot(TPreparedLayer& t, const CImageTile32&) { return t.grid32; }
CImageTile16& preparedSlot(TPreparedLayer& t, const CImageTile16&) { return t.grid16; }
CImageTile8& preparedSlot(TPreparedLayer& t, const CImageTile8&) { return t.grid8; }
CImageTile1& preparedSlot(TPreparedLayer& t, const CImageTile1&) { return t.grid1; }

// The offset of a lw by lh item at (ox, oy) on a W by H canvas once turned.
void turnOffset(int kind, int W, int H, int lw, int lh, int& ox, int& oy)
{
    const int x = ox, y = oy;
    switch (kind) {
    case 0: ox = H - lh - y; oy = x; break;
    case 1: ox = y; oy = W - lw - x; break;
    case 2: ox = W - lw - x; break;
    case 3: oy = H - lh - y; break;
    default: ox = W - lw - x; oy = H - lh - y; break;
    }
}

// The layer's turned pixels and mask made; false when memory ran out.
bool prepareLayerTurn(CMangaLayer& layer, int kind, TPreparedLayer& t)
{
    if (carriesPixels(layer)) {
        bool ok = true;
        withKindGrid(layer, [&](auto& grid) { ok = turnedGrid(grid, kind, preparedSlot(t, grid), t.pixels); });
        if (!ok)
            return false;
    }
    if (CLayerMask* mask = layer.mask())
        return turnedGrid(mask->image, kind, t.mask, t.masked);
    return true;
}

// The prepared pixels and mask put in, and the layer's offsets, pen
// strokes and objects turned against the canvas size before the turn.
void turnLayer(CMangaLayer& layer, int kind, int W, int H, TPreparedLayer& t)
{
    if (carriesPixels(layer)) {
        int ox = layer.offsetX(), oy = layer.offsetY();
        turnOffset(kind, W, H, layer.width(), layer.height(), ox, oy);
        if (t.pixels)
            withKindGrid(layer, [&](auto& grid) { grid = std::move(preparedSlot(t, grid)); });
        layer.setOffset(ox, oy);
    }
    if (CLayerMask* mask = layer.mask()) {
        int ox = mask->offsetX(), oy = mask->offsetY();
        turnOffset(kind, W, H, mask->width(), mask->height(), ox, oy);
        if (t.masked)
            mask->image = std::move(t.mask);
        mask->setOffset(ox, oy);
        mask->allocMipmaps();
        mask->updateMipmap();
    }
    if (layer.isPen())
        layer.penStrokes().rotateAll(kind, W, H);
    if (layer.isVector()) {
        TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
        for (int i = 0; i < objects.count(); ++i) {
            CVectorObject* o = objects.at(i);
            switch (kind) {
            case 0: o->rotateRight(); break;
            case 1: o->rotateLeft(); break;
            case 2: o->flipHorizontal(); break;
            case 3: o->flipVertical(); break;
            default: o->rotate180(); break;
            }
        }
    }
}

// The grid that keeps the layer's pixels through a canvas change (none for
// layers whose picture is drawn again from what they hold).
const void* keptGrid(CMangaLayer& layer)
{
    if (!carriesPixels(layer) && !layer.isText())
        return nullptr;
    const void* kept = nullptr;
    withKindGrid(layer, [&](auto& grid) { kept = &grid; });
    return kept;
}

template <class T>
bool blankGrid(const CImageTile<T, 128>& grid, const void* kept, int w, int h, CImageTile<T, 128>& blank)
{
    if (&grid == kept)
        return true;
    blank.defaultFill = grid.defaultFill;
    return blank.resize(w, h);
}

// Every grid of the layer but the kept one made empty at w by h.
bool prepareBlankGrids(CMangaLayer& layer, int w, int h, TPreparedLayer& t)
{
    const void* kept = keptGrid(layer);
    auto& b = t.blank;
    b.made = blankGrid(layer.grid64, kept, w, h, b.grid64) && blankGrid(layer.grid32, kept, w, h, b.grid32)
             && blankGrid(layer.grid16, kept, w, h, b.grid16) && blankGrid(layer.grid8, kept, w, h, b.grid8)
             && blankGrid(layer.grid1, kept, w, h, b.grid1);
    return b.made;
}

template <class T>
void putBlankGrid(CImageTile<T, 128>& grid, const void* kept, CImageTile<T, 128>& blank)
{
    if (&grid != kept)
        grid = std::move(blank);
}

// The blank grids put in and the layer given the canvas size they have;
// false when there were none, and the layer's grids were sized here.
bool putBlankGrids(CMangaLayer& layer, int w, int h, TPreparedLayer& t)
{
    const void* kept = keptGrid(layer);
    auto& b = t.blank;
    if (!b.made) {
        setCanvasSizeKeepingPixels(layer, w, h);
        return false;
    }
    putBlankGrid(layer.grid64, kept, b.grid64);
    putBlankGrid(layer.grid32, kept, b.grid32);
    putBlankGrid(layer.grid16, kept, b.grid16);
    putBlankGrid(layer.grid8, kept, b.grid8);
    putBlankGrid(layer.grid1, kept, b.grid1);
    layer.adoptCanvasGrids(w, h);
    return true;
}

// The layer's pixels and mask laid into grids of the new canvas for a
// resize with crop; false when memory ran out. Without crop they only move.
bool prepareLayerShift(CMangaLayer& layer, const TRect& rect, TPreparedLayer& t)
{
    if (carriesPixels(layer)) {
        const int dx = layer.offsetX() - rect.x, dy = layer.offsetY() - rect.y;
        bool ok = true;
        withKindGrid(layer, [&](auto& grid) {
            ok = shiftedGrid(grid, dx, dy, rect.width, rect.height, preparedSlot(t, grid));
        });
        if (!ok)
            return false;
        t.pixels = true;
    }
    if (CLayerMask* mask = layer.mask()) {
        if (!shiftedGrid(mask->image, mask->offsetX() - rect.x, mask->offsetY() - rect.y,
                         rect.width, rect.height, t.mask))
            return false;
        t.masked = true;
    }
    return true;
}

// A raster or pen layer (and its mask) re-placed for the canvas rect, the
// cropped grids coming from prepareLayerShift.
void replaceLayer(CMangaLayer& layer, const TRect& rect, bool crop, TPreparedLayer& t)
{
    const bool pixels = carriesPixels(layer);
    if (pixels && crop && t.pixels) {
        const int dx = layer.offsetX() - rect.x, dy = layer.offsetY() - rect.y;
        withKindGrid(layer, [&](auto& grid) { handOverWholeTiles(grid, dx, dy, preparedSlot(t, grid)); });
        layer.setOffset(0, 0);
    } else if (pixels) {
        layer.setOffset(layer.offsetX() - rect.x, layer.offsetY() - rect.y);
    }
    if (CLayerMask* mask = layer.mask()) {
        if (crop && t.masked) {
            handOverWholeTiles(mask->image, mask->offsetX() - rect.x, mask->offsetY() - rect.y, t.mask);
            mask->setOffset(0, 0);
            mask->allocMipmaps();
            mask->updateMipmap();
        } else {
            mask->setOffset(mask->offsetX() - rect.x, mask->offsetY() - rect.y);
        }
    }
    if (layer.isText())
        layer.textData().movePosition(-rect.x, -rect.y);
    mapMaterials(layer, [&rect](double& x, double& y) {
        x -= rect.x;
        y -= rect.y;
    });
    if (layer.isPen())
        layer.penStrokes().moveAll(-rect.x, -rect.y);
    if (layer.isVector()) {
        TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
        for (int i = 0; i < objects.count(); ++i)
            objects.at(i)->translate(-rect.x, -rect.y);
    }
}

int scaledSide(int side, double factor)
{
    return std::max(1, int(std::lround(side * factor)));
}

// scaled made a w by h grid of grid's pixels resampled, grid untouched;
// false when memory ran out.
template <class T>
bool scaledGrid(const CImageTile<T, 128>& grid, int w, int h, int kind, CImageTile<T, 128>& scaled)
{
    scaled.defaultFill = grid.defaultFill;
    const uint64_t failures = imageAllocFailureCount();
    if (!scaled.resize(w, h))
        return false;
    if (grid.width > 0 && grid.height > 0)
        (void)resampleTiles(scaled, grid, kind, nullptr);
    return imageAllocFailureCount() == failures;
}

bool prepareLayerScale(CMangaLayer& layer, double sx, double sy, int kind, TPreparedLayer& t)
{
    if (carriesPixels(layer)) {
        const int w = scaledSide(layer.width(), sx), h = scaledSide(layer.height(), sy);
        bool ok = true;
        withKindGrid(layer, [&](auto& grid) { ok = scaledGrid(grid, w, h, kind, preparedSlot(t, grid)); });
        if (!ok)
            return false;
        t.pixels = true;
    }
    if (CLayerMask* mask = layer.mask()) {
        if (!scaledGrid(mask->image, scaledSide(mask->width(), sx), scaledSide(mask->height(), sy),
                        kind, t.mask))
            return false;
        t.masked = true;
    }
    return true;
}

// The prepared scaled pixels and mask put in, and every position of the
// layer scaled with them.
void scaleLayer(CMangaLayer& layer, double sx, double sy, TPreparedLayer& t)
{
    if (carriesPixels(layer)) {
        if (t.pixels)
            withKindGrid(layer, [&](auto& grid) { grid = std::move(preparedSlot(t, grid)); });
        layer.setOffset(int(std::lround(layer.offsetX() * sx)),
                        int(std::lround(layer.offsetY() * sy)));
    }
    if (CLayerMask* mask = layer.mask()) {
        if (t.masked)
            mask->image = std::move(t.mask);
        mask->setOffset(int(std::lround(mask->offsetX() * sx)),
                        int(std::lround(mask->offsetY() * sy)));
        mask->allocMipmaps();
        mask->updateMipmap();
    }
    if (layer.isText())
        layer.textData().setPosition(int(std::lround(layer.textData().x() * sx)),
                                     int(std::lround(layer.textData().y() * sy)));
    if (layer.isPen())
        (void)layer.penStrokes().scaleAll(sx, sy, true);
    mapMaterials(layer, [sx, sy](double& x, double& y) {
        x *= sx;
        y *= sy;
    });
    if (layer.isVector()) {
        TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
        for (int i = 0; i < objects.count(); ++i)
            objects.at(i)->scale(sx, sy, false);
    }
}

// What a layer derives from its pixels and the canvas, made again at the
// new size. Memory that runs out here costs derived data (levels, caches,
// the materials' picture), which whoever meets the shortage rebuilds; the
// pixels are in place and the change stands.
void refitLayer(CMangaDoc& doc, CMangaLayer& layer, TPreparedLayer& t)
{
    try {
        // With its blank grids made the layer takes the size at once
        // (levels, saved tiles, materials and caches with it).
        if (putBlankGrids(layer, doc.width(), doc.height(), t))
            return doc.markLayerChanged(&layer);
        redrawMaterials(layer);
        layer.resizeSavedTiles();
        layer.resizeLevelsOfKind();
        layer.updateCache(true);
    } catch (const std::bad_alloc&) {
    }
    doc.markLayerChanged(&layer);
}

} // namespace

namespace {

// The document busy for the scope's life: memory that runs out part way
// must not leave it busy for good, when nothing would paint or save it.
class CBusyScope {
public:
    explicit CBusyScope(CMangaDoc& doc) : m_doc(doc) { m_doc.setBusy(true); }
    ~CBusyScope() { m_doc.setBusy(false); }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    CMangaDoc& m_doc;
};

} // namespace

bool rotateCanvas(CMangaDoc& doc, int kind, TProgressFunc progress)
{
    if (kind < 0 || kind > 4)
        return false;
    CBusyScope busy(doc);
    const int W = doc.width(), H = doc.height();
    const bool quarter = kind == 0 || kind == 1;
    const int total = doc.layerCount() + doc.selectionCount();
    int done = 0;
    // Every layer's turned pixels are made before any layer changes: a
    // turn that runs out of memory leaves the document as it was and
    // reports failure. Objects turn against the canvas size from before.
    std::vector<TPreparedLayer> turned;
    try {
        turned.resize(size_t(doc.layerCount()));
        for (int i = 0; i < doc.layerCount(); ++i)
            if (!prepareLayerTurn(*doc.layerAt(i), kind, turned[size_t(i)]))
                return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int i = 0; i < doc.layerCount(); ++i)
        turnLayer(*doc.layerAt(i), kind, W, H, turned[size_t(i)]);
    turned.clear();
    if (quarter) {
        doc.setCanvasSize(H, W);
        if (doc.comicGuide().defined && !doc.comicGuide().spread) {
            std::swap(doc.comicGuide().innerWidth, doc.comicGuide().innerHeight);
            std::swap(doc.comicGuide().outerWidth, doc.comicGuide().outerHeight);
        }
    } else {
        doc.setCanvasSize(W, H);
    }
    // The pixels are turned: from here memory that runs out costs derived
    // data (levels, caches, a selection's outline), which whoever meets the
    // shortage rebuilds, and the turn stands.
    for (int i = 0; i < doc.layerCount(); ++i) {
        CMangaLayer* layer = doc.layerAt(i);
        try {
            setCanvasSizeKeepingPixels(*layer, doc.width(), doc.height());
            redrawMaterials(*layer);
            layer->resizeSavedTiles();
            layer->resizeLevelsOfKind();
            layer->updateCache(true);
        } catch (const std::bad_alloc&) {
        }
        doc.markLayerChanged(layer);
        (void)reportProgressCount(progress, ++done, total);
    }
    for (int i = 0; i < doc.selectionCount(); ++i) {
        CMangaSelect* selection = doc.selectionAt(i);
        try {
            (void)turnGrid(selection->mask, kind);
            selection->mask.compact();
            (void)selection->resizeLevels();
            selection->rebuildAll();
            selection->outline.clearPaths();
            selection->outline.reset(&selection->mask);
        } catch (const std::bad_alloc&) {
        }
        (void)reportProgressCount(progress, ++done, total);
    }
    doc.setCurrentLayer(doc.currentLayerIndex());
    return true;
}

struct CDocumentResize::TState {
    bool image = false;
    TRect rect;   // the new canvas in the old one's coordinates (canvas resize)
    bool crop = false;
    int width = 0, height = 0; // the new size, clamped (image resize)
    double sx = 1, sy = 1;
    std::vector<reshape_detail::TPreparedLayer> layers;
};

CDocumentResize::CDocumentResize() = default;
CDocumentResize::~CDocumentResize() = default;

bool CDocumentResize::prepareCanvas(CMangaDoc& doc, const TRect& rect, bool crop)
{
    m_state.reset();
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    auto state = std::make_unique<TState>();
    state->rect = rect;
    // The size the document will store, so that cropped grids match it.
    clampImageSize(state->rect.width, state->rect.height);
    state->crop = crop;
    try {
        state->layers.resize(size_t(doc.layerCount()));
        for (int i = 0; i < doc.layerCount(); ++i) {
            CMangaLayer& layer = *doc.layerAt(i);
            TPreparedLayer& t = state->layers[size_t(i)];
            if (!prepareBlankGrids(layer, state->rect.width, state->rect.height, t)
                || (crop && !prepareLayerShift(layer, state->rect, t)))
                return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_state = std::move(state);
    return true;
}

bool CDocumentResize::prepareCanvasAnchored(CMangaDoc& doc, int width, int height, int anchor,
                                            bool crop)
{
    m_state.reset();
    if (anchor < 0 || anchor > 8)
        return false;
    int x = 0, y = 0;
    doc.anchorOffset(width, height, anchor, x, y);
    return prepareCanvas(doc, TRect(x, y, width, height), crop);
}

bool CDocumentResize::prepareImage(CMangaDoc& doc, int width, int height, int kind,
                                   TProgressFunc progress)
{
    m_state.reset();
    if (doc.width() <= 0 || doc.height() <= 0)
        return false;
    auto state = std::make_unique<TState>();
    state->image = true;
    clampImageSize(width, height);
    state->width = width;
    state->height = height;
    // From the stored size: a clamped side must not leave layers larger
    // than the canvas.
    state->sx = double(width) / double(doc.width());
    state->sy = double(height) / double(doc.height());
    const int total = doc.layerCount();
    bool ok = true;
    try {
        state->layers.resize(size_t(total));
        for (int i = 0; i < total && ok; ++i) {
            setProgressPhase(i, total);
            CMangaLayer& layer = *doc.layerAt(i);
            TPreparedLayer& t = state->layers[size_t(i)];
            ok = prepareBlankGrids(layer, width, height, t)
                 && prepareLayerScale(layer, state->sx, state->sy, kind, t);
            (void)reportProgress(progress, 100.0);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    setProgressPhase(0, 0);
    if (!ok)
        return false;
    m_state = std::move(state);
    return true;
}

void CDocumentResize::apply(CMangaDoc& doc, TProgressFunc progress)
{
    if (!m_state)
        return;
    TState& st = *m_state;
    CBusyScope busy(doc);
    const int total = doc.layerCount() + doc.selectionCount();
    int done = 0;
    if (st.image) {
        doc.setCanvasSize(st.width, st.height);
        for (int i = 0; i < doc.layerCount(); ++i) {
            CMangaLayer& layer = *doc.layerAt(i);
            scaleLayer(layer, st.sx, st.sy, st.layers[size_t(i)]);
            refitLayer(doc, layer, st.layers[size_t(i)]);
            (void)reportProgressCount(progress, ++done, total);
        }
        for (int i = 0; i < doc.selectionCount(); ++i) {
            try {
                (void)doc.selectionAt(i)->resizeImage(doc.width(), doc.height(), nullptr);
            } catch (const std::bad_alloc&) {
            }
            (void)reportProgressCount(progress, ++done, total);
        }
        for (TGuideLine& guide : doc.guides()) {
            if (guide.dir == 0)
                guide.pos *= st.sx;
            else if (guide.dir == 1)
                guide.pos *= st.sy;
        }
        for (TSnapRecord& snap : doc.snaps())
            snap.scale(st.sx, st.sy);
        if (CSnapState* snapState = doc.snapState())
            snapState->scale(st.sx, st.sy);
    } else {
        doc.setCanvasSize(st.rect.width, st.rect.height);
        const TRect canvas(st.rect.x, st.rect.y, doc.width(), doc.height());
        for (int i = 0; i < doc.layerCount(); ++i) {
            CMangaLayer& layer = *doc.layerAt(i);
            replaceLayer(layer, canvas, st.crop, st.layers[size_t(i)]);
            refitLayer(doc, layer, st.layers[size_t(i)]);
            (void)reportProgressCount(progress, ++done, total);
        }
        for (int i = 0; i < doc.selectionCount(); ++i) {
            try {
                (void)doc.selectionAt(i)->resizeCanvas(canvas);
            } catch (const std::bad_alloc&) {
            }
            (void)reportProgressCount(progress, ++done, total);
        }
        for (TGuideLine& guide : doc.guides()) {
            if (guide.dir == 0)
                guide.pos -= st.rect.x;
            else if (guide.dir == 1)
                guide.pos -= st.rect.y;
        }
        for (TSnapRecord& snap : doc.snaps())
            snap.translate(-st.rect.x, -st.rect.y);
        if (CSnapState* snapState = doc.snapState())
            snapState->translate(-st.rect.x, -st.rect.y);
    }
    m_state.reset();
    doc.setCurrentLayer(doc.currentLayerIndex());
}

bool resizeImage(CMangaDoc& doc, int width, int height, int kind, TProgressFunc progress)
{
    CDocumentResize resize;
    if (!resize.prepareImage(doc, width, height, kind, progress))
        return false;
    resize.apply(doc, nullptr);
    return true;
}

bool resizeCanvas(CMangaDoc& doc, const TRect& rect, bool crop, TProgressFunc progress)
{
    CDocumentResize resize;
    if (!resize.prepareCanvas(doc, rect, crop))
        return false;
    resize.apply(doc, progress);
    return true;
}

bool resizeCanvasAnchored(CMangaDoc& doc, int width, int height, int anchor, bool crop,
                          TProgressFunc progress)
{
    if (anchor < 0 || anchor > 8)
        return false;
    int x = 0, y = 0;
    doc.anchorOffset(width, height, anchor, x, y);
    return resizeCanvas(doc, TRect(x, y, width, height), crop, progress);
}

} // namespace vemo
