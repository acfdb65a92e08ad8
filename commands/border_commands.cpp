/*
 * Grows or shrinks a layer's ink, and paints a band along the selection's edge. Both work out
 * their result in a separate 8-bit coverage image, then take the edit lock, push an undo record,
 * write the pixels and refresh the view, in that order. Growing and shrinking share morphLayer,
 * while the border goes through paintBand, which picks the mask or the layer's pixels. Selection
 * and band are in canvas coordinates and the grids in their own, so an offset is applied wherever
 * the two meet.
 */
#include "commands/border_commands.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/pixel_color.h"
#include "commands/coverage_blend.h"
#include "commands/edit_command.h"
#include "filter/mask_morphology.h"
#include "history/undo_history.h"
#include "image/region_blend.h"

#include <algorithm>

namespace vemo {

namespace {

constexpr TUpdateFlags kBorderFlags = 545;

// Subtracting an offset takes a canvas rectangle into layer coordinates: with the layer at 10, x
// 50 on the canvas becomes 40 in its grid.
TRect moved(const TRect& r, int dx, int dy) { return TRect(r.x + dx, r.y + dy, r.width, r.height); }

// Paints the band's rectangle `band` (canvas pixels) into the edit target.
// False when the kind takes no paint or the record cannot be stored.
bool paintBand(CMangaEvent* controller, CMangaLayer& layer, int index, const CImageTile8& b,
               const TRect& band, uint32_t colour)
{
    CMangaUndo* history = commandHistory(controller);
    CCanvasView* view = commandView(controller);
    const char* name = "Fill (Border)";
    // Inverted because the grey targets hold ink, not light: luma 0 gives 255 and luma 255 gives
    // 0.
    const uint8_t value = uint8_t(255 - luma32(colour));
    if (layer.isEditingMask()) {
        CLayerMask& mask = *layer.mask();
        const TRect at = moved(band, -mask.offsetX(), -mask.offsetY());
        // The record has to be pushed before the blend, while the mask still holds its old pixels;
        // if it cannot be stored, the mask stays untouched.
        if (!history->pushMaskRect(mask.image, at, index, name))
            return false;
        blendCoverage(mask.image, blendTile8ToTile16Rect, kBlendNormal,
                      uint16_t(value8To16(value)), at, b, band);
        (void)refreshMaskRectR(view, &layer, at);
        return true;
    }
    const TRect at = moved(band, -layer.offsetX(), -layer.offsetY());
    // Colour goes over, grey replaces, bits are set.
    const uint64_t deep = color32To64(colour);
    const uint8_t set = 1;
    const TBlendOp over = kBlendNormalOver, normal = kBlendNormal, bitOr = kBlendOr;
    bool pushed = false;
    // Two failures are kept apart: visitEditedGrid returns false when there is no grid to visit,
    // while pushed tells whether the record was stored for the grid it did visit.
    if (!visitEditedGrid(layer, [&](auto& grid) {
            using TImage = TPlainImageOf<decltype(grid)>;
            // The assignment inside the condition is meant: it carries the result out of the
            // lambda and skips the blend when the push fails.
            if ((pushed = history->pushRect(grid, at, index, name)))
                blendCoverage(grid,
                              pickEditedDepth<TImage>(blendTile8ToTile1Rect, blendTile8ToTile8Rect,
                                                      blendTile8ToTile32Rect,
                                                      blendTile8ToTile64Rect),
                              pickEditedDepth<TImage>(bitOr, normal, over, over),
                              pickEditedDepth<TImage>(set, value, colour, deep), at, b, band);
        }))
        return false; // no pixels of a kind the band paints
    if (pushed)
        refreshLayerRectR(view, &layer, at);
    return pushed;
}

// Changes the mask in place, so a caller passes a working copy; a false return may then simply
// drop it.
bool morphInto(CImageTile8& mask, int pixels, bool round, bool grow, TProgressFunc progress)
{
    if (grow)
        return round ? extendMaskRoundTile8(mask, pixels, progress)
                     : extendMaskTile8(mask, pixels, progress);
    return round ? shrinkMaskTile8(mask, pixels, 1, progress) : shrinkMask(mask, pixels, progress);
}

// The whole result is computed in work before the layer is touched, so a refusal by the progress
// callback leaves both layer and history as they were. A selection then limits only what is
// written back, not what is computed.
bool morphLayer(CMangaEvent* controller, const char* name, int pixels, bool round, bool grow,
                TProgressFunc progress)
{
    (void)commitLiquify(controller);
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    // This check must come before the running scope below, which marks this very command as
    // running.
    if (isCommandRunning(controller) || !context.history || !layer || pixels < 1)
        return false;
    const TLayerType type = layer->type();
    if (type != kLayerType1Bit && type != kLayerType8Bit)
        return false;
    CCommandRunningScope running(controller);
    const CMangaSelect* selection = context.doc->currentSelection();
    const bool limited = selection && selection->mask.hasContent();
    const int ox = layer->offsetX(), oy = layer->offsetY();
    const int index = context.doc->currentLayerIndex();
    const bool oneBit = type == kLayerType1Bit;

    // The grown or shrunk ink, worked out on 0/255 coverage first.
    CImageTile8 work;
    if (oneBit) {
        if (!maskBitsToCoverage(layer->grid1, work))
            return false;
    } else {
        // The copy is judged by its width: one that differs from the layer's grid counts as a
        // failed allocation.
        work = layer->grid8;
        if (work.width != layer->grid8.width)
            return false;
    }
    if (!morphInto(work, pixels, round, grow, progress))
        return false; // cancelled or out of memory: nothing recorded
    TRect region(work.width, work.height);
    if (limited) {
        // The bounds are on the canvas, so they are shifted by minus the offset, then clipped to
        // the grid so that neither the record nor the restoring loops leave it. With 3 pixels and
        // a layer offset of 10, bounds starting at 64 start at 61 once inflated and at 51 in the
        // layer.
        TRect r = selection->mask.tileBounds();
        r.inflate(pixels, pixels);
        region = intersectRects(moved(r, -ox, -oy), region);
    }
    // Taken only after the slow morphology, and held until return so that it spans the push, the
    // pixel change and the refresh.
    CEditLock lock(context.view);
    const bool pushed = oneBit ? context.history->pushRect1(layer->grid1, region, index, name)
                               : context.history->pushRect8(layer->grid8, region, index, name);
    if (!pushed)
        return false;
    if (oneBit) {
        CImageTile1 grown;
        if (!grown.resize(layer->grid1.width, layer->grid1.height))
            return false;
        maskCoverageToBits(work, grown);
        if (limited)
            restoreSelected1(region, grown, layer->grid1, selection->mask, ox, oy);
        else
            layer->grid1 = std::move(grown);
    } else if (limited) {
        restoreSelected8(region, work, layer->grid8, selection->mask, ox, oy);
    } else {
        // Without a selection, region is the whole grid, so the record already covers everything
        // this move replaces.
        layer->grid8 = std::move(work);
    }
    refreshLayer(context.view, layer);
    return true;
}

} // namespace

TUpdateFlags fillSelectionBorder(CMangaEvent* controller, uint32_t colour, int position,
                                 int width, uint8_t round, TProgressFunc progress)
{
    (void)commitLiquify(controller);
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    const CMangaSelect* selection = context.doc ? context.doc->currentSelection() : nullptr;
    // The range check on position has to precede its cast to TBorderPlace below.
    if (!layer || !context.history || !selection || layer->isHiddenOrLocked()
        || layer->isVector() || !selection->mask.hasContent() || width < 1 || position < 0
        || position > 2)
        return 0;
    CImageTile8 band;
    if (!borderMask8(selection->mask, band, width, TBorderPlace(position), round != 0, progress))
        return 0; // cancelled or out of memory: nothing recorded
    // An empty band ends here, before the lock, so no record is pushed for a fill that would
    // change nothing.
    const TRect bounds = band.tileBounds();
    if (bounds.isNull())
        return 0;
    CEditLock lock(context.view);
    if (!paintBand(controller, *layer, context.doc->currentLayerIndex(), band, bounds, colour))
        return 0;
    return kBorderFlags;
}

bool extendLayer(CMangaEvent* controller, int pixels, uint8_t round, TProgressFunc progress)
{
    return morphLayer(controller, "Layer (Extend)", pixels, round != 0, true, progress);
}

bool shrinkLayer(CMangaEvent* controller, int pixels, uint8_t round, TProgressFunc progress)
{
    return morphLayer(controller, "Layer (Shrink)", pixels, round != 0, false, progress);
}

// A bit cannot be mixed, so partial coverage is cut at half: 128 takes the source bit and 127
// keeps the target's. With an offset of 10, layer pixel 5 is decided by selection pixel 15.
void restoreSelected1(const TRect& rect, const CImageTile1& source, CImageTile1& target,
                      const CImageTile8& selection, int offsetX, int offsetY)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            if (selection.getPixel(x + offsetX, y + offsetY) >= 128)
                target.setPixel(x, y, source.getPixel(x, y));
}

void restoreSelected8(const TRect& rect, const CImageTile8& source, CImageTile8& target,
                      const CImageTile8& selection, int offsetX, int offsetY)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            if (const int s = selection.getPixel(x + offsetX, y + offsetY)) {
                // A weighted mean, rounded down: source 100 over old 200 at coverage 128 gives
                // (12800 + 25400) / 255 = 149. Coverage 255 yields the source exactly, and
                // coverage 0 never gets here.
                const int v = source.getPixel(x, y), old = target.getPixel(x, y);
                target.setPixel(x, y, uint8_t((v * s + old * (255 - s)) / 255));
            }
}

} // namespace vemo
