/*
 * Draws one repeat of a pattern and fills it as a texture over the current layer, either into the
 * preview's copy or into the layer's own pixels. previewWagaraPattern and applyWagaraPattern
 * render the repeat from the settings and hand it on to previewWagaraFilter and applyWagaraFilter.
 * Both routes share the layer lookup, the fill parameters and the fill call, but take the mask
 * offsets and target pixels from different places, and only the preview shrinks the pattern first.
 * The apply route settles whether it can run before it pushes the undo record, then fills, then
 * commits. The thumbnail strip and the paint colours touch no layer.
 */
#include "commands/wagara_filter.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/pixel_color.h"
#include "brush/paint_state.h"
#include "canvas/filter_preview.h"
#include "commands/filter_rows.h"
#include "draw/halftone.h"
#include "filter/texture_fill.h"
#include "filter/wagara.h"
#include "image/image32.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vemo {

namespace {

using filter_rows::rowTakesLayer;
using filter_rows::TRowKinds;
using filter_rows::visitRowCopies;
using filter_rows::visitRowGrid;

constexpr int kWagaraPreviewMargin = 32;

// The pattern fills colour, grey and 1-bit layers.
struct TWagaraKinds {
    static constexpr TRowKinds kinds{false, true, true, true, false};
};

// The texture fill's target of the grid's depth.
void aimWagara(TTextureTarget& target, CImageTile32& grid) { target.grid32 = &grid; }
// The row visitors hand over pixels of differing types, so overload choice decides which pointer
// of the target is set.
void aimWagara(TTextureTarget& target, CImageTile8& grid) { target.grid8 = &grid; }
void aimWagara(TTextureTarget& target, CImageTile1& grid) { target.grid1 = &grid; }
// Cap on the halvings for a preview: ten of them correspond to a scale of 1/1024, and smaller
// scales use the same level.
constexpr int kPyramidLevels = 10;

// Returns a reference, so the fallback is static to outlive the call; the other one is good only
// as long as the document's settings.
const THalftone& wagaraHalftoneOf(const CMangaDoc& document)
{
    static const THalftone plain;
    const CCanvasSettings* settings = document.canvasSettings();
    return settings ? settings->halftone : plain;
}

// Filled in a local image and moved at the end, so a failed resize leaves the caller's tile as it
// was.
bool wagaraImageToTile(CImageTile32& tile, const CImage32& image)
{
    CImageTile32 out;
    if (!out.resize(image.width, image.height))
        return false;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out.setPixel(x, y, image.getPixelUnchecked(x, y));
    tile = std::move(out);
    return true;
}

// A level of the pattern's pyramid: each side halved, lowered to even and
// at least 1; every pixel the alpha-weighted mean of its 2 by 2 block.
bool halveWagaraTile(CImageTile32& dst, const CImageTile32& src)
{
    // A side of 10 gives 5, lowered to 4; a side of 2 or 3 gives 1, lowered to 0 and raised back
    // to 1.
    const auto side = [](int v) { return std::max(1, (v / 2) - ((v / 2) % 2)); };
    const int w = side(src.width), h = side(src.height);
    // dst and src may be the same image, as in the preview's loop, so the result is built apart
    // and moved in after the last read.
    CImageTile32 out;
    if (!out.resize(w, h))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                // The clamp matters for a source side of 1, where the block's second column or row
                // would lie outside.
                const int sx = std::min(src.width - 1, 2 * x + (k & 1));
                const int sy = std::min(src.height - 1, 2 * y + (k >> 1));
                const uint32_t p = src.getPixel(sx, sy);
                const uint32_t pa = p >> 24;
                a += pa;
                r += pa * ((p >> 16) & 0xff);
                g += pa * ((p >> 8) & 0xff);
                b += pa * (p & 0xff);
            }
            // A fully clear block has no colour to average, and the divisions below would be by
            // zero.
            if (!a)
                continue;
            // Alpha is averaged over four pixels, colour over the alpha sum. One opaque red pixel
            // beside three clear ones gives alpha 255 / 4 = 63 and red 255 * 255 / 255 = 255, so
            // clear pixels do not darken the edges.
            out.setPixel(x, y, uint32_t((a / 4) << 24 | (r / a) << 16 | (g / a) << 8 | (b / a)));
        }
    dst = std::move(out);
    return true;
}

CMangaLayer* wagaraLayer(const TFilterCore& core)
{
    if (!core.document || !core.document->layerCount())
        return nullptr;
    return core.document->currentLayer();
}

bool takesWagaraPattern(const CMangaLayer& layer)
{
    return layer.isEditingLayer() && rowTakesLayer<TWagaraKinds>(layer);
}

TTextureFill wagaraFillParams(const CMangaLayer& layer, double angle)
{
    // The mask offsets are left to the caller. reset comes first, as it would otherwise undo the
    // values set here.
    TTextureFill param;
    param.reset();
    param.angle = angle;
    // Only an angle of exactly 0 leaves smoothing off.
    param.smooth = angle != 0.0;
    param.keepAlpha = layer.isProtectAlpha();
    return param;
}

} // namespace

bool renderWagaraPattern(CImageTile32& pattern, int index, int size, uint32_t colour,
                         uint32_t background, int density, bool transparent)
{
    if (index < 0 || index >= kWagaraPatternCount)
        return false;
    CImage32 repeat;
    if (!drawWagaraPattern(repeat, index, size, colour, transparent ? 0u : background, density))
        return false;
    return wagaraImageToTile(pattern, repeat);
}

void previewWagaraFilter(TFilterCore& core, const CImageTile32& pattern, double angle)
{
    CFilterPreview* preview = core.preview;
    CMangaLayer* layer = wagaraLayer(core);
    // Checked before the preview begins, so a refused call leaves the current preview alone.
    if (!preview || !layer || !std::isfinite(angle))
        return;
    (void)preview->beginCurrentLayer(kWagaraPreviewMargin);
    const int e = preview->findEntry(core.document->currentLayerIndex());
    TFilterPreviewEntry* entry = e < 0 ? nullptr : preview->entryAt(e);
    if (entry && takesWagaraPattern(*layer)) {
        TFilterScope scope;
        preview->setupScope(*layer, scope);
        const double s = preview->scale;
        // Scale 1 gives level 0, 0.5 gives 1, and 0.3 gives 1.74, rounded to 2. Scales above 1
        // come out negative and are held at 0.
        const int level = std::max(0, std::min(kPyramidLevels, int(std::lround(-std::log2(s)))));
        // The reduced copies of the pattern live for this call only.
        CImageTile32 reduced;
        const CImageTile32* texture = &pattern;
        for (int k = 0; k < level; ++k) {
            // The first pass reads the caller's pattern, later ones read reduced and overwrite it.
            // When a halving fails, texture still points at the last good level.
            if (!halveWagaraTile(reduced, *texture))
                break;
            texture = &reduced;
        }
        TTextureFill param = wagaraFillParams(*layer, angle);
        param.maskOffsetX = preview->offsetX;
        param.maskOffsetY = preview->offsetY;
        // A 1-bit layer below full size is previewed on its 8-bit level.
        TTextureTarget target;
        visitRowCopies<TWagaraKinds>(*entry, *layer, [&](auto& copy) { aimWagara(target, copy); });
        if (target.grid32 || target.grid8 || target.grid1)
            textureFillTile32(target, scope.workRect, scope.mask, *texture, param,
                              wagaraHalftoneOf(*core.document));
    }
    // Runs even when the layer took no pattern, since the preview was begun anew above.
    core.redrawAll();
}

bool applyWagaraFilter(TFilterCore& core, const CImageTile32& pattern, double angle)
{
    CMangaLayer* layer = wagaraLayer(core);
    if (!layer || !core.history || !takesWagaraPattern(*layer) || !std::isfinite(angle)
        || layer->isHiddenOrLocked())
        return false;
    TFilterScope scope;
    setupLayerFilterScope(scope, core, *layer, nullptr);
    TTextureFill param = wagaraFillParams(*layer, angle);
    param.maskOffsetX = scope.maskOffsetX;
    param.maskOffsetY = scope.maskOffsetY;
    // The target points straight at the layer's pixels, so that grid has to stay in place until
    // the fill below is done.
    TTextureTarget target;
    TRect grid;
    visitRowGrid<TWagaraKinds>(*layer, [&](auto& pixels) {
        aimWagara(target, pixels);
        grid = TRect(pixels.width, pixels.height);
    });
    // The fill is held to the layer's own grid; an empty overlap ends here, before anything is
    // recorded.
    const TRect rect = intersectRects(scope.workRect, grid);
    if (rect.isNull())
        return false;
    const std::vector<int> targets{core.document->currentLayerIndex()};
    // The undo record must precede the fill, which overwrites the pixels it is to bring back.
    if (!pushUndoLayers(core, targets, "Fill (Texture)"))
        return false;
    textureFillTile32(target, rect, scope.mask, pattern, param, wagaraHalftoneOf(*core.document));
    commitLayers(core, targets);
    return true;
}

void previewWagaraPattern(TFilterCore& core, const TWagaraSettings& s, double angle)
{
    CImageTile32 pattern;
    if (renderWagaraPattern(pattern, s.index, s.size, s.colour, s.background, s.density, s.transparent))
        previewWagaraFilter(core, pattern, angle);
}

bool applyWagaraPattern(TFilterCore& core, const TWagaraSettings& s, double angle)
{
    CImageTile32 pattern;
    // A failed render stops here, with the layer and the history not yet touched.
    return renderWagaraPattern(pattern, s.index, s.size, s.colour, s.background, s.density, s.transparent)
           && applyWagaraFilter(core, pattern, angle);
}

std::vector<uint32_t> wagaraThumbnailStrip(int cell)
{
    std::vector<uint32_t> strip;
    if (cell < 8)
        return strip;
    const int width = kWagaraPatternCount * cell;
    strip.assign(size_t(width) * size_t(cell), 0xFF404040u);
    // Leaves a border of 3 pixels: with a cell of 32 the box is 26, and a thumbnail 26 wide starts
    // at 16 - 13 = 3 and ends at column 28.
    const int box = cell - 6;
    for (int i = 0; i < kWagaraPatternCount; ++i) {
        CImage32 repeat;
        // A pattern that cannot be drawn leaves its cell as plain ground, and the later ones keep
        // their places.
        if (!drawWagaraPattern(repeat, i, cell, 0xFF000000u, 0xFFFFFFFFu, 30))
            continue;
        TRect fit;
        fitAspectRect(box, box, repeat.width, repeat.height, fit);
        const int w = std::max(1, fit.width), h = std::max(1, fit.height);
        const int x0 = i * cell + cell / 2 - w / 2, y0 = cell / 2 - h / 2;
        // Area average of the repeat over each thumbnail pixel.
        for (int y = 0; y < h; ++y) {
            // Neighbouring ranges meet without gaps: 100 rows shrunk to 26 give thumbnail row 1
            // the source rows 3 to 6. When the repeat is enlarged the range could be empty, so it
            // is widened to one row.
            const int sy0 = y * repeat.height / h, sy1 = std::max(sy0 + 1, (y + 1) * repeat.height / h);
            for (int x = 0; x < w; ++x) {
                const int sx0 = x * repeat.width / w, sx1 = std::max(sx0 + 1, (x + 1) * repeat.width / w);
                uint64_t r = 0, g = 0, b = 0, n = 0;
                for (int sy = sy0; sy < sy1; ++sy)
                    for (int sx = sx0; sx < sx1; ++sx) {
                        const uint32_t p = repeat.getPixel(sx, sy);
                        r += (p >> 16) & 0xff;
                        g += (p >> 8) & 0xff;
                        b += p & 0xff;
                        ++n;
                    }
                const int dx = x0 + x, dy = y0 + y;
                if (n && dx >= 0 && dx < width && dy >= 0 && dy < cell)
                    strip[size_t(dy) * size_t(width) + size_t(dx)] =
                        0xFF000000u | uint32_t(r / n) << 16 | uint32_t(g / n) << 8 | uint32_t(b / n);
            }
        }
    }
    return strip;
}

void wagaraPaintColours(const TFilterCore& core, uint32_t& colour, uint32_t& background)
{
    // A document without a paint state gives black and white as well.
    const CPaintState* paint = core.document ? core.document->paintState() : nullptr;
    colour = paint ? paint->foreColor() : 0xFF000000u;
    background = paint ? paint->backColor() : 0xFFFFFFFFu;
}

uint32_t wagaraRandomColour() { return randomOpaqueColor(); }

} // namespace vemo
