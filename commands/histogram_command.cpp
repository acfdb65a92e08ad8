/*
 * Counts the pixels of the current layer into histograms and draws them into a QImage. The grid's
 * pixel type selects a counting overload, which also sets depth; drawing later reads depth to
 * choose between the three-channel plot and the single one. A folder is first composed into a
 * 32-bit image and then counted like a colour layer.
 */
#include "commands/histogram_command.h"

#include "_manga/manga_doc.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/manga_layer.h"
#include "image/image32.h"
#include "render/layer_compositor.h"

#include <cstring>

namespace vemo {

namespace {

// The histograms of a layer's pixels: luma and RGB of colour pixels (shown
// as 32-bit), the values of grey ones. 1-bit layers have none.
void histogramsOfGrid(TLayerHistograms& h, const CImageTile64& grid)
{
    histogramLumaTile64(h.combined, grid);
    histogramRgbTile64(h.red, h.green, h.blue, grid);
    h.depth = 32;
}

void histogramsOfGrid(TLayerHistograms& h, const CImageTile32& grid)
{
    histogramLumaTile32(h.combined, grid);
    histogramRgbTile32(h.red, h.green, h.blue, grid);
    h.depth = 32;
}

void histogramsOfGrid(TLayerHistograms& h, const CImageTile8& grid)
{
    histogramTile8(h.combined, grid);
    h.depth = 8;
}

// Leaves depth at 0, which updateHistogramWidget reports as false.
void histogramsOfGrid(TLayerHistograms&, const CImageTile1&) {}

} // namespace

bool updateHistogramWidget(CMangaDoc& document, TLayerHistograms& h)
{
    // The caller may pass in a struct that was counted before; without the reset, old counts and
    // an old depth would survive an early return.
    h = TLayerHistograms();
    CMangaLayer* layer = document.layerCount() ? document.currentLayer() : nullptr;
    if (!layer)
        return false;
    if (layer->isFolder()) {
        CLayerCompositor* compositor = document.compositor();
        CImageTile32 composed;
        if (!compositor || !composed.resize(document.width(), document.height()))
            return false;
        TRenderOptions options;
        options.init();
        options.background = 0;
        options.rootLayerId = layer->id();
        compositor->setDocument(&document);
        if (!compositor->flattenToTiles(composed, options))
            return false;
        histogramsOfGrid(h, composed);
        return true;
    }
    visitEditedGrid(*layer, [&h](const auto& grid) { histogramsOfGrid(h, grid); });
    // depth is still 0 when the 1-bit overload ran or no grid was visited.
    return h.depth != 0;
}

QImage renderHistogramImage(const TLayerHistograms& h, int width, int height, int low, int high,
                            bool dark)
{
    if (h.depth == 0 || width < 1 || height < 1)
        return QImage();
    CImage32 plot(width, height);
    // The plot's own size tells whether its pixels were obtained; the row copy below relies on it.
    if (plot.width != width || plot.height != height)
        return QImage();
    // Colour layers have combined counted as well, but it is not drawn here.
    if (h.depth == 32)
        drawHistogramRgb(h.red, h.green, h.blue, plot, 1.0, low, high);
    else
        drawHistogram(h.combined, plot, 1.0, 0xFFA0A0A0u, dark ? 0xFF404040u : 0xFFFFFFFFu, low, high);
    // Format_ARGB32 holds 0xAARRGGBB words, as the plot does.
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    // Copied row by row, so the two images need not share a row stride; a width of 256 copies 1024
    // bytes a row.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), plot.pixelAddress(0, y), size_t(width) * 4);
    return image;
}

} // namespace vemo
