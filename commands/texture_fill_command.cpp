/*
 * Fills a region of the current layer with up to three textures. fillTexture settles the region,
 * mask and halftone, then valueOfEditedGrid hands the layer's grid to a lambda that sets the
 * target field matching its depth. fillGrid cuts the region, pushes the undo record and paints
 * through paintTextures, in that order.
 */
#include "commands/texture_fill_command.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "commands/edit_command.h"
#include "draw/halftone.h"
#include "history/undo_history.h"

namespace vemo {

namespace {

const char* const kName = "Fill (Texture)";

struct TTextures {
    const CImageTile32* colour = nullptr;
    const CImageTile8* coverage = nullptr;
    const CImageTile1* bits = nullptr;
};

// The tests are independent, so several textures can be painted in one call, each over the result
// of the one before.
void paintTextures(const TTextureTarget& target, const TRect& rect, const CImageTile8* mask,
                   const TTextures& textures, const TTextureFill& param,
                   const THalftone& halftone)
{
    if (textures.colour)
        textureFillTile32(target, rect, mask, *textures.colour, param, halftone);
    if (textures.coverage)
        textureFillBilinear(target, rect, mask, *textures.coverage, param, halftone);
    if (textures.bits)
        textureFillNearest(target, rect, mask, *textures.bits, param, halftone);
}

// Records the region of the grid (rect, cut to the grid), paints and
// compacts it.
template <class T, class Push>
bool fillGrid(CImageTile<T, 128>& grid, TTextureTarget target, TRect& rect,
              const CImageTile8* mask, const TTextures& textures, const TTextureFill& param,
              const THalftone& halftone, CCanvasView* view, Push push)
{
    // rect is changed for the caller too: fillTexture refreshes the cut region afterwards.
    rect = intersectRects(rect, TRect(grid.width, grid.height));
    if (rect.isNull())
        return false;
    CEditLock lock(view);
    // The record must hold the pixels from before the fill, so it is pushed first, and a failure
    // leaves the grid unpainted.
    if (!push(grid, rect))
        return false;
    paintTextures(target, rect, mask, textures, param, halftone);
    grid.compactRect(rect);
    return true;
}

} // namespace

bool fillTexture(CMangaEvent* controller, const CImageTile32* colourTexture,
                 const CImageTile8* coverageTexture, const CImageTile1* bitTexture,
                 TTextureFill param)
{
    (void)commitLiquify(controller);
    if (isCommandRunning(controller))
        return false;
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !context.history || layer->isHiddenOrLocked())
        return false;
    const TTextures textures{colourTexture, coverageTexture, bitTexture};
    if (!textures.colour && !textures.coverage && !textures.bits)
        return false;

    const CMangaSelect* selection = context.doc->currentSelection();
    const CImageTile8* mask = nullptr;
    TRect rect(context.doc->width(), context.doc->height());
    if (selection) {
        const CImageTile8& m = selection->mask;
        rect = TRect(m.width, m.height);
        const TRect used = intersectRects(m.tileBounds(), rect);
        // A selection whose mask has no tiles within its bounds counts as no selection: mask stays
        // null and the whole area is filled.
        if (!used.isNull()) {
            rect = used;
            mask = &m;
        }
    }
    const int ox = layer->offsetX(), oy = layer->offsetY();
    // Moves the region from canvas to layer coordinates. With a layer offset of 30, a region
    // starting at canvas x 128 starts at layer x 98; maskOffsetX keeps the 30 that leads from 98
    // back to mask column 128.
    rect = TRect(rect.x - ox, rect.y - oy, rect.width, rect.height);
    param.maskOffsetX = ox;
    param.maskOffsetY = oy;
    param.keepAlpha = layer->isProtectAlpha();

    // Stands in when the document has no canvas settings; static, so it is built once.
    static const THalftone plainHalftone;
    const CCanvasSettings* settings = context.doc->canvasSettings();
    const THalftone& halftone = settings ? settings->halftone : plainHalftone;
    CMangaUndo& history = *context.history;
    const int index = context.doc->currentLayerIndex();
    auto fillInto = [&](auto& grid, const TTextureTarget& target) {
        return fillGrid(grid, target, rect, mask, textures, param, halftone, context.view,
                        [&](const auto& g, const TRect& r) {
                            return history.pushRect(g, r, index, kName);
                        });
    };
    // Colour, grey and bit layers take a texture; deep ones none.
    const bool done = valueOfEditedGrid(*layer, false, [&](auto& grid) {
        constexpr int bits = TImageBits<TPlainImageOf<decltype(grid)>>::value;
        // Decided at compile time, so fillInto is never instantiated for a 64-bit grid.
        if constexpr (bits == 64) {
            return false;
        } else {
            TTextureTarget target;
            // grid32 is passed twice just to fill the four slots; a 64-bit grid has already left
            // above.
            pickEditedDepth<TPlainImageOf<decltype(grid)>>(target.grid1, target.grid8, target.grid32,
                                                            target.grid32) = &grid;
            return fillInto(grid, target);
        }
    });
    if (done)
        refreshLayerRectR(context.view, layer, rect);
    return done;
}

} // namespace vemo
