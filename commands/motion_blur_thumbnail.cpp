/*
 * Draws the current layer small on a white picture and blurs that picture instead of the layer.
 * The layer is fitted and centred, each thumbnail pixel averages a sparse set of samples from its
 * cell of the layer, and the blur length is scaled by the same reduction. A layer of a kind that
 * the row visitor does not take leaves the picture white.
 */
#include "commands/motion_blur_thumbnail.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "commands/filter_rows.h"
#include "blend/pixel_blend32.h"
#include "filter/filter_scope.h"
#include "filter/motion_blur.h"
#include "image/tile_image.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// Samples per thumbnail pixel side: enough to average away the detail a
// thumbnail cannot show without reading every pixel of a large layer.
constexpr int kThumbSamples = 4;

// The thumbnail shows the layers the motion blur takes.
struct TBlurThumbKinds {
    static constexpr filter_rows::TRowKinds kinds{false, true, true, false, false};
};

uint32_t thumbColour(const CImageTile32& grid, int x, int y) { return grid.getPixel(x, y); }

// Grey layers hold ink: black at the value's strength.
uint32_t thumbColour(const CImageTile8& grid, int x, int y) { return uint32_t(grid.getPixel(x, y)) << 24; }

// Averages the samples of one cell and lays the result over white. Colours are weighted by alpha,
// so transparent pixels lend no tint: one opaque red and one clear sample give pure red at alpha
// 127.
template <class Grid>
uint32_t thumbPixel(const Grid& grid, int x0, int y0, int x1, int y1)
{
    uint32_t out = 0xFFFFFFFFu;
    // The step never falls below 1, or the loops would not end. A span of 40 steps by 10 and takes
    // 4 samples; a span of 7 steps by 1 and takes 7.
    const int stepX = std::max(1, (x1 - x0) / kThumbSamples), stepY = std::max(1, (y1 - y0) / kThumbSamples);
    uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; y += stepY)
        for (int x = x0; x < x1; x += stepX) {
            const uint32_t p = thumbColour(grid, x, y);
            const uint32_t pa = p >> 24;
            a += pa;
            r += pa * ((p >> 16) & 0xff);
            g += pa * ((p >> 8) & 0xff);
            b += pa * (p & 0xff);
            ++n;
        }
    // A fully transparent cell has a sum of 0, which must not be divided by; it stays white.
    if (n && a)
        pixelBlend32Normal(out, uint32_t(r / a) << 16 | uint32_t(g / a) << 8 | uint32_t(b / a) | 0xFF000000u,
                           unsigned(a / n));
    return out;
}

} // namespace

std::vector<uint32_t> motionBlurThumbnail(const TFilterCore& core, int w, int h, double distance,
                                          double angle)
{
    std::vector<uint32_t> out;
    if (!core.document || !core.document->layerCount() || w < 1 || h < 1 || !std::isfinite(distance)
        || !std::isfinite(angle))
        return out;
    const CMangaLayer* layer = core.document->currentLayer();
    if (!layer)
        return out;
    // A layer the thumbnail cannot show still sizes it by its colour grid.
    int lw = layer->grid32.width, lh = layer->grid32.height;
    filter_rows::visitRowGrid<TBlurThumbKinds>(*layer, [&](const auto& grid) {
        lw = grid.width;
        lh = grid.height;
    });
    lw = std::max(1, lw);
    lh = std::max(1, lh);
    const TRect fit = fitAspect(w, h, lw, lh);
    const int tw = std::max(1, fit.width), th = std::max(1, fit.height);
    CImageTile32 picture;
    if (!picture.resize(w, h))
        return out;
    picture.fill(0xFFFFFFFFu);
    const int ox = w / 2 - tw / 2, oy = h / 2 - th / 2;
    filter_rows::visitRowGrid<TBlurThumbKinds>(*layer, [&](const auto& grid) {
        for (int y = 0; y < th; ++y) {
            // The cell's rows in the layer, multiplied in 64 bits against overflow. Each cell gets
            // at least one row, which matters when the layer is smaller than the thumbnail: 2 rows
            // shown as 4 would otherwise give an empty cell 0..0.
            const int y0 = int(int64_t(y) * lh / th), y1 = std::max(y0 + 1, int(int64_t(y + 1) * lh / th));
            for (int x = 0; x < tw; ++x) {
                const int x0 = int(int64_t(x) * lw / tw), x1 = std::max(x0 + 1, int(int64_t(x + 1) * lw / tw));
                picture.setPixel(ox + x, oy + y, thumbPixel(grid, x0, y0, x1, y1));
            }
        }
    });
    // A distance of 100 on a layer 3000 wide, shown 150 wide, becomes 5; a distance of 10 gives
    // 0.5, floored to 0 and raised to 1.
    const double d = std::max(1.0, std::floor(distance * tw / lw));
    TFilterScope scope;
    scope.workRect = TRect(w, h);
    (void)motionBlurTile32(scope, picture, d, angle);
    out.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[size_t(y) * size_t(w) + size_t(x)] = picture.getPixel(x, y);
    return out;
}

} // namespace vemo
