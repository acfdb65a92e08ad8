// Changing the whole canvas: its size around the content by a rectangle or
// an anchor.
#include "_manga/document_reshape.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "image/tile_rows.h"
#include "transform/resample_tiles.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace vemo {

namespace {

// grid replaced by a grid of w by h whose pixel (X, Y) is the old pixel
// (X - dx, Y - dy); what falls outside is cut. Whole tiles move when the
// shift is a tile multiple.
template <class T>
void shiftGrid(CImageTile<T, 128>& grid, int dx, int dy, int w, int h)
{
    CImageTile<T, 128> moved;
    moved.defaultFill = grid.defaultFill;
    if (!moved.resize(w, h))
        return;
    if (grid.width <= 0 || grid.height <= 0) {
        grid = std::move(moved);
        return;
    }
    if (dx % 128 != 0 || dy % 128 != 0) {
        (void)blitImage(moved, TTileBlendParam<T>(), dx, dy, grid);
        grid = std::move(moved);
        return;
    }
    // A whole-tile shift hands the whole source tiles over without a copy;
    // the partly used tiles of the right and bottom edges are copied.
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
    const TTileBlendParam<T> copy;
    if (fullCols * 128 < grid.width)
        (void)blit(moved, copy, dx + fullCols * 128, dy, grid, fullCols * 128, 0,
                   grid.width - fullCols * 128, grid.height);
    if (fullRows * 128 < grid.height)
        (void)blit(moved, copy, dx, dy + fullRows * 128, grid, 0, fullRows * 128,
                   fullCols * 128, grid.height - fullRows * 128);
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

// A raster or pen layer (and its mask) re-placed for the canvas rect.
void replaceLayer(CMangaLayer& layer, const TRect& rect, bool crop)
{
    const bool pixels = carriesPixels(layer);
    if (pixels && crop) {
        const int dx = layer.offsetX() - rect.x, dy = layer.offsetY() - rect.y;
        withKindGrid(layer, [&](auto& grid) { shiftGrid(grid, dx, dy, rect.width, rect.height); });
        layer.setOffset(0, 0);
    } else if (pixels) {
        layer.setOffset(layer.offsetX() - rect.x, layer.offsetY() - rect.y);
    }
    if (CLayerMask* mask = layer.mask()) {
        if (crop) {
            shiftGrid(mask->image, mask->offsetX() - rect.x, mask->offsetY() - rect.y,
                      rect.width, rect.height);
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

// grid replaced by its pixels resampled to w by h.
template <class T>
void scaleGrid(CImageTile<T, 128>& grid, int w, int h, int kind)
{
    CImageTile<T, 128> scaled;
    scaled.defaultFill = grid.defaultFill;
    if (!scaled.resize(w, h))
        return;
    if (grid.width > 0 && grid.height > 0)
        (void)resampleTiles(scaled, grid, kind, nullptr);
    grid = std::move(scaled);
}

void scaleLayer(CMangaLayer& layer, double sx, double sy, int kind)
{
    if (carriesPixels(layer)) {
        const int w = scaledSide(layer.width(), sx), h = scaledSide(layer.height(), sy);
        withKindGrid(layer, [&](auto& grid) { scaleGrid(grid, w, h, kind); });
        layer.setOffset(int(std::lround(layer.offsetX() * sx)),
                        int(std::lround(layer.offsetY() * sy)));
    }
    if (CLayerMask* mask = layer.mask()) {
        scaleGrid(mask->image, scaledSide(mask->width(), sx), scaledSide(mask->height(), sy),
                  kind);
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

// A layer's pixels and mask turned, made before any layer of the document
// changes, so that a turn that runs out of memory changes nothing.
struct TTurnedLayer {
    CImageTile64 grid64;
    CImageTile32 grid32;
    CImageTile16 grid16;
    CImageTile8 grid8;
    CImageTile1 grid1;
    CImageTile16 mask;
    bool pixels = false;
    bool masked = false;
};

CImageTile64& turnedSlot(TTurnedLayer& t, const CImageTile64&) { return t.grid64; }
CImageTile32& turnedSlot(TTurnedLayer& t, const CImageTile32&) { return t.grid32; }
CImageTile16& turnedSlot(TTurnedLayer& t, const CImageTile16&) { return t.grid16; }
CImageTile8& turnedSlot(TTurnedLayer& t, const CImageTile8&) { return t.grid8; }
CImageTile1& turnedSlot(TTurnedLayer& t, const CImageTile1&) { return t.grid1; }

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
bool prepareLayerTurn(CMangaLayer& layer, int kind, TTurnedLayer& t)
{
    if (carriesPixels(layer)) {
        bool ok = true;
        withKindGrid(layer, [&](auto& grid) { ok = turnedGrid(grid, kind, turnedSlot(t, grid), t.pixels); });
        if (!ok)
            return false;
    }
    if (CLayerMask* mask = layer.mask())
        return turnedGrid(mask->image, kind, t.mask, t.masked);
    return true;
}

// The prepared pixels and mask put in, and the layer's offsets, pen
// strokes and objects turned against the canvas size before the turn.
void turnLayer(CMangaLayer& layer, int kind, int W, int H, TTurnedLayer& t)
{
    if (carriesPixels(layer)) {
        int ox = layer.offsetX(), oy = layer.offsetY();
        turnOffset(kind, W, H, layer.width(), layer.height(), ox, oy);
        if (t.pixels)
            withKindGrid(layer, [&](auto& grid) { grid = std::move(turnedSlot(t, grid)); });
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
    std::vector<TTurnedLayer> turned;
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

void resizeImage(CMangaDoc& doc, int width, int height, int kind, TProgressFunc progress)
{
    CBusyScope busy(doc);
    const int oldWidth = doc.width(), oldHeight = doc.height();
    doc.setCanvasSize(width, height);
    // From the stored size: a clamped side must not leave layers larger
    // than the canvas.
    const double sx = double(doc.width()) / double(oldWidth);
    const double sy = double(doc.height()) / double(oldHeight);
    const int total = doc.layerCount() + doc.selectionCount();
    for (int i = 0; i < doc.layerCount(); ++i) {
        setProgressPhase(i, total);
        CMangaLayer* layer = doc.layerAt(i);
        scaleLayer(*layer, sx, sy, kind);
        setCanvasSizeKeepingPixels(*layer, doc.width(), doc.height());
        redrawMaterials(*layer);
        layer->resizeSavedTiles();
        layer->resizeLevelsOfKind();
        layer->updateCache(true);
        doc.markLayerChanged(layer);
        (void)reportProgress(progress, 100.0);
    }
    for (int i = 0; i < doc.selectionCount(); ++i) {
        setProgressPhase(doc.layerCount() + i, total);
        (void)doc.selectionAt(i)->resizeImage(doc.width(), doc.height(), progress);
    }
    setProgressPhase(0, 0);
    for (TGuideLine& guide : doc.guides()) {
        if (guide.dir == 0)
            guide.pos *= sx;
        else if (guide.dir == 1)
            guide.pos *= sy;
    }
    for (TSnapRecord& snap : doc.snaps())
        snap.scale(sx, sy);
    if (CSnapState* snapState = doc.snapState())
        snapState->scale(sx, sy);
    doc.setCurrentLayer(doc.currentLayerIndex());
}

bool resizeCanvas(CMangaDoc& doc, const TRect& rect, bool crop, TProgressFunc progress)
{
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    CBusyScope busy(doc);
    doc.setCanvasSize(rect.width, rect.height);
    const TRect canvas(rect.x, rect.y, doc.width(), doc.height());
    const int total = doc.layerCount() + doc.selectionCount();
    int done = 0;
    for (int i = 0; i < doc.layerCount(); ++i) {
        CMangaLayer* layer = doc.layerAt(i);
        setCanvasSizeKeepingPixels(*layer, doc.width(), doc.height());
        replaceLayer(*layer, canvas, crop);
        redrawMaterials(*layer);
        layer->resizeSavedTiles();
        layer->resizeLevelsOfKind();
        layer->updateCache(true);
        doc.markLayerChanged(layer);
        (void)reportProgressCount(progress, ++done, total);
    }
    for (int i = 0; i < doc.selectionCount(); ++i) {
        (void)doc.selectionAt(i)->resizeCanvas(canvas);
        (void)reportProgressCount(progress, ++done, total);
    }
    for (TGuideLine& guide : doc.guides()) {
        if (guide.dir == 0)
            guide.pos -= rect.x;
        else if (guide.dir == 1)
            guide.pos -= rect.y;
    }
    for (TSnapRecord& snap : doc.snaps())
        snap.translate(-rect.x, -rect.y);
    if (CSnapState* snapState = doc.snapState())
        snapState->translate(-rect.x, -rect.y);
    doc.setCurrentLayer(doc.currentLayerIndex());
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
