#include "commands/layer_transform_move.h"

#include "_manga/manga_doc.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/manga_layer.h"
#include "commands/edit_command.h"
#include "commands/layer_move.h"
#include "history/layer_extent.h"
#include "history/undo_history.h"
#include "transform/area_sampling.h"
#include "transform/free_transform.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace vemo {

namespace {

// The layer's grid turned by a (clockwise on the screen for a positive
// angle) about the canvas point (cx, cy) through the free transform of tile
// images, from a copy. The grid grows, and its offset moves, to hold all the
// turned content, so nothing is cut; a grid the turned content fits keeps
// its size and place. False (the grid as it was) when memory runs out.
template <class Grid, class Turn>
bool turnGrid(CMangaLayer& layer, Grid& grid, double a, int kind, double cx, double cy,
              TProgressFunc progress, Turn turn)
{
    const Grid copy(grid);
    if (copy.width != grid.width || copy.height != grid.height || grid.width < 1)
        return false;
    const int offX = layer.offsetX(), offY = layer.offsetY();
    const double c = std::cos(a), s = std::sin(a);
    // The content's bounds turned, joined with the grid's place.
    double x0 = offX, y0 = offY, x1 = offX + grid.width, y1 = offY + grid.height;
    const TRect content = intersectRects(copy.tileBounds(), TRect(copy.width, copy.height));
    if (!content.isNull())
        for (int k = 0; k < 4; ++k) {
            const double px = offX + content.x + ((k & 1) ? content.width : 0) - cx;
            const double py = offY + content.y + ((k & 2) ? content.height : 0) - cy;
            const double qx = cx + px * c - py * s, qy = cy + px * s + py * c;
            // Rounding of the sine and cosine must not grow a grid by a pixel.
            constexpr double kSlack = 1e-6;
            x0 = std::min(x0, std::floor(qx + kSlack));
            y0 = std::min(y0, std::floor(qy + kSlack));
            x1 = std::max(x1, std::ceil(qx - kSlack));
            y1 = std::max(y1, std::ceil(qy - kSlack));
        }
    const int newX = int(x0), newY = int(y0);
    const int w = int(x1 - x0), h = int(y1 - y0);
    if (!grid.resize(w, h)) {
        grid = copy;
        return false;
    }
    // Destination pixel X, whose centre lies at canvas newX + X + 0.5, shows
    // the source at the canvas point turned back by a; the member's own
    // mapping is (w / 2, h / 2) + 0.5 + R(-a)(X - W / 2 + offset), so the
    // offset is solved for here. The interpolating samplers put pixel i at
    // i, nearest reads the pixel the point falls in.
    const double shift = kind == 0 ? 0.0 : 0.5;
    const double hx = copy.width / 2.0, hy = copy.height / 2.0;
    const double rx = cx - offX - shift - hx - 0.5, ry = cy - offY - shift - hy - 0.5;
    const double ox = newX + 0.5 + (w / 2) - cx + (rx * c - ry * s);
    const double oy = newY + 0.5 + (h / 2) - cy + (rx * s + ry * c);
    turn(grid, copy, -a, 1.0, kind, nullptr, 0, 0, w, h, hx, hy, ox, oy, progress);
    grid.compact();
    layer.setOffset(newX, newY);
    return true;
}

} // namespace

namespace {

// One preview pixel: the colour layer's average colour, the grey layer's
// average ink as grey on white.
uint32_t previewPixel(const CImageTile32& grid, int64_t stepX, int64_t stepY, int x, int y)
{
    uint32_t p = 0;
    (void)sampleAreaTile32(grid, stepX, stepY, x, y, p);
    return p;
}

uint32_t previewPixel(const CImageTile8& grid, int64_t stepX, int64_t stepY, int x, int y)
{
    uint8_t v = 0;
    (void)sampleAreaTile8(grid, stepX, stepY, x, y, v);
    const uint32_t g = 255u - v;
    return 0xFF000000u | (g << 16) | (g << 8) | g;
}

template <class Grid>
bool previewOf(const Grid& grid, int side, std::vector<uint32_t>& pixels, int& width, int& height)
{
    const int gw = grid.width, gh = grid.height;
    if (gw <= 0 || gh <= 0)
        return false;
    const double scale = double(side) / double(gw > gh ? gw : gh);
    const int w = std::max(1, int(std::lround(gw * scale)));
    const int h = std::max(1, int(std::lround(gh * scale)));
    // Averaged over each preview pixel's share of the layer.
    const int64_t stepX = int64_t(double(gw) / double(w) * 65536.0);
    const int64_t stepY = int64_t(double(gh) / double(h) * 65536.0);
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[size_t(y) * size_t(w) + size_t(x)] = previewPixel(grid, stepX, stepY, x, y);
    pixels.swap(out);
    width = w;
    height = h;
    return true;
}

} // namespace

bool layerRotationPreview(const CMangaDoc& doc, int side, std::vector<uint32_t>& pixels,
                          int& width, int& height)
{
    const CMangaLayer* layer = doc.layerCount() ? doc.currentLayer() : nullptr;
    if (!layer || side < 1)
        return false;
    // Colour and grey layers have a preview; the other depths none.
    return valueOfEditedGrid(*layer, false, [&](const auto& grid) {
        constexpr int bits = TImageBits<TPlainImageOf<decltype(grid)>>::value;
        if constexpr (bits == 32 || bits == 8)
            return previewOf(grid, side, pixels, width, height);
        else
            return false;
    });
}

std::vector<uint32_t> turnedRotationPreview(const std::vector<uint32_t>& preview, int pw, int ph,
                                            double degrees, int width, int height)
{
    CImage32 view(std::max(1, width), std::max(1, height));
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            view.setPixel(x, y, ((x % 8 < 4) == (y % 8 < 4)) ? 0xFFF0F0F0u : 0xFFE0E0E0u);
    if (pw > 0 && ph > 0 && preview.size() >= size_t(pw) * size_t(ph)) {
        CImage32 picture(pw, ph);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                picture.setPixel(x, y, preview[size_t(y) * size_t(pw) + size_t(x)]);
        transformImageView(view, picture, -degrees * M_PI / 180.0, 1.0, degrees == 0.0 ? 0 : 1,
                           nullptr, 0, 0, view.width, view.height, pw / 2, ph / 2, 0, 0,
                           nullptr);
    }
    std::vector<uint32_t> out(size_t(view.width) * size_t(view.height));
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            out[size_t(y) * size_t(view.width) + size_t(x)] = view.getPixel(x, y);
    return out;
}

TUpdateFlags rotateLayerCommand(CMangaEvent* controller, double degrees, int sampling,
                                TProgressFunc progress)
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
    // Quarter and half turns land on whole pixels: nearest keeps them exact.
    const double turns = std::fabs(degrees) / 90.0;
    if (turns == 1.0 || turns == 2.0)
        sampling = 0;
    const double cx = c.doc->width() / 2.0, cy = c.doc->height() / 2.0;
    {
        CEditLock lock(c.view);
        visitGrid(layer->rasterGrid(), [&](auto& grid) {
            using TImage = TPlainImageOf<decltype(grid)>;
            // A 1-bit grid has no in-between values to sample.
            const int kind = std::is_same_v<TImage, CImage1> ? 0 : sampling;
            (void)turnGrid(*layer, grid, a, kind, cx, cy, progress,
                           pickByDepth<TImage>(transformTile1, transformTile8, transformTile16,
                                               transformTile32, transformTile64));
        });
    }
    refreshLayer(c.view, layer);
    return update_flag::NAVI_R | update_flag::CHILD | update_flag::LAYER_R;
}

} // namespace vemo
