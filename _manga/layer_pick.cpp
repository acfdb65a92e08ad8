// Which layers show a drawn pixel at a canvas point: the layer pick of the
// canvas (the A key's click), topmost first.
#include "_manga/layer_edit_grid.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "objects/object_outline.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"

namespace vemo {

namespace {

// The pixel is not transparent (colour) or holds ink (grey and 1 bit).
bool pixelDrawn(const CImageTile64& grid, int x, int y) { return (grid.getPixel(x, y) >> 48) != 0; }
bool pixelDrawn(const CImageTile32& grid, int x, int y) { return (grid.getPixel(x, y) >> 24) != 0; }
bool pixelDrawn(const CImageTile8& grid, int x, int y) { return grid.getPixel(x, y) != 0; }
bool pixelDrawn(const CImageTile1& grid, int x, int y) { return grid.getPixel(x, y) != 0; }

} // namespace

int CMangaDoc::vectorObjectAt(int index, int x, int y)
{
    CMangaLayer* layer = layerAt(index);
    if (!layer || !layer->isVector() || x < 0 || x >= width())
        return -1;
    const TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    CImageTile32 row;
    TObjectRenderParam param;
    param.aaMode = layer->antialias() ? 1u : 2u;
    for (int i = objects.count() - 1; i >= 0; --i) {
        CVectorObject* o = objects.at(i);
        // A fresh row for each object: the first that covers the pixel is
        // the answer.
        if (!o || !o->isVisible() || !row.resize(width(), 1))
            continue;
        (void)o->renderClipped(row, param, -y);
        if ((row.getPixel(x, 0) >> 24) != 0)
            return i;
    }
    return -1;
}

bool CMangaDoc::layerHasPixelAt(int index, int x, int y)
{
    CMangaLayer* layer = layerAt(index);
    if (!layer)
        return false;
    // A frame has no pixels: the pick sees only the pictures' own.
    int material = -1;
    if (layer->materials().hasMaterials()
        && (layer->materials().pixelHitTest(x, y, material) >> 24) != 0)
        return true;
    const int lx = x - layer->offsetX(), ly = y - layer->offsetY();
    if (layer->isText())
        return (layer->grid32.getPixel(lx - layer->textData().x(), ly - layer->textData().y())
                >> 24)
               != 0;
    if (layer->isVector())
        return vectorObjectAt(index, x, y) >= 0;
    // 16-bit layers show nothing to pick.
    bool drawn = false;
    visitPaintedGrid(*layer, [&](const auto& grid) { drawn = pixelDrawn(grid, lx, ly); });
    return drawn;
}

bool CMangaDoc::pickLayersAt(int x, int y, bool skipDrafts, std::vector<int>& found)
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return false;
    found.clear();
    for (int i = layerCount() - 1; i >= 0; --i) {
        const CMangaLayer* layer = layerAt(i);
        if (!layer || layer->opacity() == 0 || !isLayerVisibleInTree(i) || layer->isFolder()
            || layer->isMasking() || (skipDrafts && layer->isDraft()))
            continue;
        if (layer->isClipping()) {
            // A clipping layer shows only where its base has a pixel.
            bool baseFound = false;
            const int base = clipBaseFor(i, baseFound);
            if (base < 0 || !isLayerVisibleInTree(base) || !layerHasPixelAt(base, x, y))
                continue;
        }
        if (layerHasPixelAt(i, x, y))
            found.push_back(i);
    }
    return !found.empty();
}

} // namespace vemo
