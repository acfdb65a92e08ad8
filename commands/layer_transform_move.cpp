#include "commands/layer_transform_move.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "commands/edit_command.h"
#include "commands/layer_move.h"
#include "history/layer_extent.h"
#include "history/undo_history.h"
#include "transform/quad.h"
#include "transform/texture_map.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// The grid drawn turned into itself from a copy.
template <class Grid, class Map>
void turnGrid(Grid& grid, const TQuadTransform& t, int sampling, Map map)
{
    const Grid copy(grid);
    if (copy.width != grid.width || copy.height != grid.height)
        return;
    grid.clear();
    TTexQuad quad;
    setQuadFromRect(t, 0.0, 0.0, grid.width, grid.height, quad);
    TTexMapParam param;
    param.sampling = sampling;
    (void)map(&param, grid, copy, nullptr, &quad);
    grid.compact();
}

} // namespace

bool layerRotationPreview(const CMangaDoc& doc, int side, std::vector<uint32_t>& pixels,
                          int& width, int& height)
{
    const CMangaLayer* layer = doc.layerCount() ? doc.currentLayer() : nullptr;
    if (!layer || side < 1 || !(layer->is32bpp() || layer->is8bpp()))
        return false;
    const int gw = layer->is32bpp() ? layer->grid32.width : layer->grid8.width;
    const int gh = layer->is32bpp() ? layer->grid32.height : layer->grid8.height;
    if (gw <= 0 || gh <= 0)
        return false;
    const double scale = double(side) / double(gw > gh ? gw : gh);
    const int w = std::max(1, int(std::lround(gw * scale)));
    const int h = std::max(1, int(std::lround(gh * scale)));
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(gw - 1, int((x + 0.5) / scale));
            const int sy = std::min(gh - 1, int((y + 0.5) / scale));
            uint32_t p = 0;
            if (layer->is32bpp()) {
                p = layer->grid32.getPixel(sx, sy);
            } else {
                const uint32_t g = 255u - layer->grid8.getPixel(sx, sy);
                p = 0xFF000000u | (g << 16) | (g << 8) | g;
            }
            out[size_t(y) * size_t(w) + size_t(x)] = p;
        }
    pixels.swap(out);
    width = w;
    height = h;
    return true;
}

TUpdateFlags rotateLayerCommand(CMangaEvent* controller, double degrees, int sampling,
                                TProgressFunc /*progress*/)
{
    const TEditContext c(controller);
    if (degrees == 0.0 || !std::isfinite(degrees)
        || !beginEdit(c, kEditNeedsHistory | kEditCommitLiquify | kEditNeedsCurrentLayer))
        return 0;
    CMangaLayer* layer = c.currentLayer();
    if (!layer->isRaster() || layer->isHiddenOrLocked())
        return 0;
    if (!c.history->pushLayer(*layer, c.doc->currentLayerIndex(), "Rotate Layer"))
        return 0;
    const double a = degrees * M_PI / 180.0;
    // The grid's centre turned about the canvas centre, in layer pixels.
    const double cx = c.doc->width() / 2.0 - layer->offsetX();
    const double cy = c.doc->height() / 2.0 - layer->offsetY();
    const auto centreOf = [&](int w, int h) {
        const double dx = w / 2.0 - cx, dy = h / 2.0 - cy;
        TQuadTransform t;
        t.centerX = cx + dx * std::cos(a) - dy * std::sin(a);
        t.centerY = cy + dx * std::sin(a) + dy * std::cos(a);
        t.angle = a;
        return t;
    };
    {
        CEditLock lock(c.view);
        if (layer->is64bpp())
            turnGrid(layer->grid64, centreOf(layer->grid64.width, layer->grid64.height), sampling,
                     mapTextureTile64ToTile64);
        else if (layer->is32bpp())
            turnGrid(layer->grid32, centreOf(layer->grid32.width, layer->grid32.height), sampling,
                     mapTextureTile32ToTile32);
        else if (layer->is16bpp())
            turnGrid(layer->grid16, centreOf(layer->grid16.width, layer->grid16.height), sampling,
                     mapTextureTile16ToTile16);
        else if (layer->is8bpp())
            turnGrid(layer->grid8, centreOf(layer->grid8.width, layer->grid8.height), sampling,
                     mapTextureTile8ToTile8);
        else
            turnGrid(layer->grid1, centreOf(layer->grid1.width, layer->grid1.height), 0,
                     mapTextureTile1ToTile1);
    }
    refreshLayer(c.view, layer);
    return update_flag::NAVI_R | update_flag::CHILD | update_flag::LAYER_R;
}

} // namespace vemo
