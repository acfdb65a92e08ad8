// Where a layer's grid lies: after a move its grid and its mask's are
// re-fitted so that each starts at an offset on multiples of 128, not
// positive, and covers both the canvas and all content; nothing moved off
// the canvas is lost and moving back is exact.
#include "_manga/manga_layer.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"

#include <cstdlib>
#include <type_traits>
#include <utility>

namespace vemo {

namespace {

// The pixels of src inside rect into dst at (x, y); dst keeps the rest.
template <class T>
void pastePixels(CImageTile<T, 128>& dst, int x, int y, const CImageTile<T, 128>& src,
                 const TRect& rect)
{
    for (int j = 0; j < rect.height; ++j)
        for (int i = 0; i < rect.width; ++i)
            dst.setPixel(x + i, y + j, src.getPixel(rect.x + i, rect.y + j));
}

// What a grid's re-fit decided: the new offset and size, and where its
// content goes.
struct TFit {
    bool empty = true;
    int offsetX = 0, offsetY = 0;
    int pasteX = 0, pasteY = 0;
    int width = 0, height = 0;
    TRect content; // in the old grid
};

template <class T>
TFit planFit(const CImageTile<T, 128>& grid, int offsetX, int offsetY, int dx, int dy, int w0,
             int h0)
{
    TFit fit;
    fit.content = grid.contentBounds();
    if (fit.content.isNull()) {
        fit.width = w0;
        fit.height = h0;
        return fit;
    }
    fit.empty = false;
    const TRect moved(fit.content, offsetX + dx, offsetY + dy);
    fitRect(moved.x, moved.width, w0, fit.offsetX, fit.pasteX, fit.width);
    fitRect(moved.y, moved.height, h0, fit.offsetY, fit.pasteY, fit.height);
    return fit;
}

// The grid re-sized by resize() and refilled with its old content per fit.
template <class T, class Resize>
void applyFit(CImageTile<T, 128>& grid, const TFit& fit, Resize&& resize)
{
    CImageTile<T, 128> old(std::move(grid));
    resize(fit.width, fit.height);
    if (fit.empty)
        return;
    pastePixels(grid, fit.pasteX, fit.pasteY, old, fit.content);
    grid.compact();
}

template <class T>
void fitLayerGrid(CMangaLayer& layer, CImageTile<T, 128>& grid, int dx, int dy, int w0, int h0)
{
    const TFit fit = planFit(grid, layer.offsetX(), layer.offsetY(), dx, dy, w0, h0);
    applyFit(grid, fit, [&](int w, int h) { layer.setCanvasSize(w, h); });
    layer.setOffset(fit.offsetX, fit.offsetY);
}

} // namespace

void fitRect(int x, int w, int w0, int& offset, int& paste, int& size)
{
    paste = x > 0 ? x : 0;
    offset = x < 0 ? x : 0;
    const int rest = std::abs(offset) % 128;
    const int g = rest == 0 ? 0 : 128 - rest;
    offset -= g;
    paste += g;
    size = w0;
    if (x < 0)
        size = size + g - x;
    if (int64_t(x) + w + g >= w0)
        size = std::abs(x) + w + g;
    if (int64_t(w0) - offset > size)
        size = w0 - offset;
}

void CMangaLayer::fitExtent(int dx, int dy)
{
    const CMangaDoc* document = owner();
    const int w0 = document ? document->width() : width();
    const int h0 = document ? document->height() : height();
    bool onLayer = false, onMask = false;
    editTargets(onLayer, onMask);

    if (onLayer) {
        if (isText()) {
            textData().movePosition(dx, dy);
        } else {
            // 16-bit layers keep their grid where it is.
            visitGrid(rasterGrid(), [&](auto& grid) {
                if constexpr (!std::is_same_v<TPlainImageOf<decltype(grid)>, CImage16>)
                    fitLayerGrid(*this, grid, dx, dy, w0, h0);
            });
        }
        updateCache(true);
    }
    // A pen layer's strokes move with every re-fit.
    if (isPen() && (dx != 0 || dy != 0)) {
        m_penStrokes.moveAll(dx, dy);
        (void)renderPenStrokes();
    }

    CLayerMask* layerMask = mask();
    if (layerMask && onMask) {
        const TFit fit =
            planFit(layerMask->image, layerMask->offsetX(), layerMask->offsetY(), dx, dy, w0, h0);
        applyFit(layerMask->image, fit, [&](int w, int h) { layerMask->resize(w, h); });
        layerMask->setOffset(fit.offsetX, fit.offsetY);
        layerMask->updateMipmap();
    }
}

void CMangaLayer::fitToCanvas(int w, int h)
{
    if (offsetX() == 0 && offsetY() == 0 && width() == w && height() == h)
        return;
    fitExtent(0, 0);
    updateCache(true);
}

void CMangaLayer::adoptCanvasSize(int w, int h)
{
    m_canvasWidth = w;
    m_canvasHeight = h;
    resizeExtras(w, h);
    resizeLevelsOfKind();
    resizeSavedTiles();
    updateCache(true);
    if (CLayerMask* layerMask = mask()) {
        layerMask->allocMipmaps();
        layerMask->updateMipmap();
    }
}

void CMangaLayer::scaleVectorObjects(double sx, double sy, bool selectedOnly, bool keepAspect)
{
    TPtrArray<CVectorObject>& objects = m_vectorObjects.objects();
    for (int i = 0; i < objects.count(); ++i)
        if (CVectorObject* o = objects.at(i); o && (!selectedOnly || objects.isSelected(i)))
            o->scale(sx, sy, keepAspect);
    updateCache(true);
}

} // namespace vemo
