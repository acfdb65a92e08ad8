/*
 * Draws a layer's thumbnail and carries a property edit from its saved starting state to a
 * recorded change or back again. layerPropertyState takes the snapshot, and the layer may then be
 * altered freely while the edit is tried out. Commit and revert both begin by restoring that
 * snapshot, so they need the one taken before the first change. Commit then records it as the undo
 * state and applies the edit on top.
 */
#include "commands/layer_property_edit.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "history/undo_history.h"
#include "image/tile_image.h"
#include "render/layer_compositor.h"

#include <algorithm>

namespace vemo {

namespace {

// Samples per side averaged into one thumbnail pixel: enough to keep thin
// lines from vanishing, few enough for a large canvas.
constexpr int kThumbnailSamples = 4;

// Colours are weighted by alpha so that transparent pixels do not darken the edges. One opaque red
// sample among 15 empty ones gives alpha (255 + 8) / 16 = 16 with red still 255.
uint32_t averageOf(const CImageTile32& source, double x0, double y0, double stepX, double stepY)
{
    uint64_t a = 0, r = 0, g = 0, b = 0;
    for (int j = 0; j < kThumbnailSamples; ++j)
        for (int i = 0; i < kThumbnailSamples; ++i) {
            // Samples sit at the centres of four equal parts: a step of 8 reads offsets 1, 3, 5
            // and 7. The min keeps a rounded position inside the last column.
            const int x = std::min(source.width - 1, int(x0 + (i + 0.5) * stepX / kThumbnailSamples));
            const int y = std::min(source.height - 1, int(y0 + (j + 0.5) * stepY / kThumbnailSamples));
            const uint32_t p = source.getPixel(x, y);
            const uint32_t alpha = p >> 24;
            a += alpha;
            r += ((p >> 16) & 0xFFu) * alpha;
            g += ((p >> 8) & 0xFFu) * alpha;
            b += (p & 0xFFu) * alpha;
        }
    // Fully transparent, and the division by a below would fail.
    if (a == 0)
        return 0;
    const auto channel = [a](uint64_t c) { return uint32_t((c + a / 2) / a); };
    constexpr uint64_t kCount = kThumbnailSamples * kThumbnailSamples;
    const uint32_t alpha = uint32_t((a + kCount / 2) / kCount);
    return alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

} // namespace

bool layerPropertyThumbnail(CMangaDoc& doc, int index, int width, int height,
                            std::vector<uint32_t>& pixels)
{
    // Cleared first, so a failed call leaves no earlier thumbnail behind.
    pixels.clear();
    const CMangaLayer* layer = doc.layerAt(index);
    CImageTile32 composed;
    if (!layer || width < 1 || height < 1 || !doc.compositor()
        || !doc.compositor()->composeLayerToTiles(composed, *layer) || composed.width < 1
        || composed.height < 1)
        return false;
    // The two steps are independent, so the image is stretched to width by height; keeping the
    // proportions is up to the caller.
    const double stepX = double(composed.width) / width;
    const double stepY = double(composed.height) / height;
    pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                averageOf(composed, x * stepX, y * stepY, stepX, stepY);
    return true;
}

TLayerPropertyState layerPropertyState(const CMangaLayer& layer)
{
    TLayerPropertyState state;
    state.property = layer.property();
    state.effectType = layer.effect().type();
    state.effectWidth = layer.effect().width();
    state.effectAlpha = layer.effect().alpha();
    return state;
}

void restoreLayerPropertyState(CMangaLayer& layer, const TLayerPropertyState& state)
{
    // Must cover the same values that layerPropertyState reads, or a revert would leave part of an
    // edit behind.
    layer.setProperty(state.property);
    layer.effect().setType(state.effectType);
    layer.effect().setWidth(state.effectWidth);
    layer.effect().setAlpha(state.effectAlpha);
}

bool commitLayerPropertyEdit(CMangaDoc& document, CMangaUndo& history, int index,
                             const TLayerPropertyState& before, const TLayerPropertyEdit& edit)
{
    CMangaLayer* layer = document.layerAt(index);
    if (!layer)
        return false;
    // Drops everything tried out on the layer. Otherwise a value that the edit leaves unset, such
    // as the opacity, would keep its trial setting.
    restoreLayerPropertyState(*layer, before);
    if (!history.pushLayerProperty(index, before.property, before.effectType, before.effectWidth,
                                   before.effectAlpha, std::string())) {
        // The layer is back in its earlier state but its cache may still show the trial one, so it
        // is rebuilt even on failure.
        layer->updateCacheAndThumbnail();
        return false;
    }
    if (!edit.name.empty())
        layer->setName(edit.name);
    layer->setDraft(edit.draft);
    if (edit.color)
        layer->setColor(*edit.color);
    // An opacity out of range is clamped, 300 to 255, whereas a blend mode out of range is ignored
    // below.
    if (edit.opacity)
        layer->setOpacity(std::clamp(*edit.opacity, 0, 255));
    if (edit.blend && *edit.blend >= 0 && *edit.blend <= 22)
        layer->setBlendMode(*edit.blend);
    if (layer->type() == kLayerType8Bit) {
        layer->setHalftone(edit.halftoneType, edit.halftoneLines, true);
        layer->updateHalftonePreview();
    }
    // The effect's alpha is not part of the edit and keeps the restored value.
    if (layer->type() == kLayerType32Bit) {
        layer->effect().setType(edit.effectType);
        layer->effect().setWidth(edit.effectWidth);
    }
    const CMangaAnime* anime = document.anime();
    // A frame count is taken only for top-level layers while the animation is enabled.
    if (edit.frames && anime && anime->enabled && layer->isTopLevel())
        layer->setFrameNum(*edit.frames);
    // Runs after all the setters, so the cache is built once from the final values.
    layer->updateCacheAndThumbnail();
    document.markLayerPropertyChanged(layer);
    document.setModified();
    return true;
}

void revertLayerPropertyEdit(CMangaDoc& document, int index, const TLayerPropertyState& before)
{
    CMangaLayer* layer = document.layerAt(index);
    if (!layer)
        return;
    // Nothing is recorded and the document is not marked modified here, since the layer ends where
    // it began.
    restoreLayerPropertyState(*layer, before);
    layer->updateCacheAndThumbnail();
    document.markLayerPropertyChanged(layer);
}

} // namespace vemo
