/*
 * Fills or clears pixels of the current layer's edit target, or clears several layers at once,
 * through the selection when it holds anything and over the whole target otherwise. The fill and
 * clear commands describe their work as a TSelectionPaint, which applyPaint carries out at the
 * depth of the target, on a layer mask or on a pixel grid. Drawing a layer's materials into its
 * pixels is a separate path. Both paths take the edit lock and push the undo record before the
 * first pixel changes, and a failed push ends the command with the pixels untouched.
 */
#include "commands/selection_fill.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/pixel_color.h"
#include "blend/span_color32.h"
#include "brush/paint_state.h"
#include "brush/pen_stroke.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "commands/coverage_blend.h"
#include "commands/edit_command.h"
#include "history/undo_history.h"
#include "image/region_blend.h"

#include <string>

namespace vemo {

namespace {

// Returned by paintCurrent and clearLayers once their undo record is in; they return 0 when
// nothing was recorded.
constexpr TUpdateFlags kSelectionPaintFlags = 545;

TRect moved(const TRect& r, int dx, int dy) { return TRect(r.x + dx, r.y + dy, r.width, r.height); }

// A missing controller or tool counts as not pressed, so callers need no check of their own.
bool pointerDown(CMangaEvent* controller)
{
    const CPointerTool* tool = controller ? controller->pointerTool() : nullptr;
    return tool && tool->isPointerDown();
}

// The selection's mask when it holds anything; null otherwise.
const CImageTile8* selectionCoverage(const CMangaDoc& doc)
{
    const CMangaSelect* selection = doc.currentSelection();
    return selection && selection->mask.hasContent() ? &selection->mask : nullptr;
}

// What one paint does to one edit target: the blend op and value at each
// depth through the coverage, and what a whole target without a selection
// becomes. A target kind the paint has no rule for is refused before any
// record.
struct TSelectionPaint {
    // Undo name used by paintCurrent; clearLayers passes its own names to the history instead.
    const char* name;
    bool erase;           // without coverage the whole target is cleared
    int op64, op32, op8, op1, opMask;
    // Set by fillSelection only; a clear leaves them at 0. There is no value for 1-bit grids
    // because paintValue supplies it.
    uint64_t value64 = 0;
    uint32_t value32 = 0;
    uint8_t value8 = 0;
    uint16_t valueMask = 0;
};

// While the mask is edited the layer's kind does not matter, since the paint goes to the mask.
bool hasPixelRule(const CMangaLayer& layer)
{
    return layer.isEditingMask() || hasEditedGrid(layer);
}

// The paint's op and value at the depth of TImage; a 1-bit grid takes 1.
template <class TImage>
int paintOp(const TSelectionPaint& paint)
{
    // The candidates run from 1 bit up to 64 bits. All four are plain ints, so two swapped by
    // mistake would still compile and blend with the wrong op.
    return pickEditedDepth<TImage>(paint.op1, paint.op8, paint.op32, paint.op64);
}

template <class TImage>
auto paintValue(const TSelectionPaint& paint)
{
    static const uint8_t kSet = 1;
    return pickEditedDepth<TImage>(kSet, paint.value8, paint.value32, paint.value64);
}

// The region of the edit target the paint touches, in the target's grid.
TRect paintRegion(const CMangaLayer& layer, const CImageTile8* coverage)
{
    // Selection coverage lies in canvas pixels and the target at its edit offset, so the offset is
    // subtracted: bounds starting at x = 256 over a target offset by 100 start at 156 in the grid.
    // These are tile bounds, so the region can be larger than the selected pixels.
    if (coverage)
        return moved(coverage->tileBounds(), -layer.editOffsetX(), -layer.editOffsetY());
    if (layer.isEditingMask())
        return layer.mask()->image.tileBounds();
    return valueOfEditedGrid(layer, TRect(), [](const auto& grid) { return grid.tileBounds(); });
}

// r is in the target's own pixels, as paintRegion returns it. Must run before the change, because
// it stores what undo brings back.
bool pushRegion(CMangaUndo& history, const CMangaLayer& layer, int index, const TRect& r,
                const char* name)
{
    if (layer.isEditingMask())
        return history.pushMaskRect(layer.mask()->image, r, index, name);
    return pushLayerRect(history, layer, r, index, name);
}

// The coverage blended in, and the touched cells compacted.
template <class Grid, class Param, class Value>
void blendThrough(Grid& grid, bool (*blend)(Param&, Grid&, int, int, const CImageTile8&,
                                            const TRect&, const TBlendCutMaskList*),
                  int op, Value value, const TRect& at, const CImageTile8& coverage,
                  const TRect& from)
{
    // `at` is in the grid's pixels and `from` in the coverage's. For a selection they are the same
    // rectangle, apart by the edit offset.
    blendCoverage(grid, blend, TBlendOp(op), value, at, coverage, from);
    grid.compactRect(at);
}

// Whole-target fill or clear; under protect alpha a colour is mixed in
// through full coverage so that the alpha stays.
template <class Grid, class Value>
void fillWhole(Grid& grid, bool erase, Value value)
{
    if (erase)
        grid.clear();
    else
        grid.fill(value);
}

// Callers have checked hasPixelRule, hold the edit lock and have pushed the record. `at` matters
// only together with coverage; without it the entire target is filled or cleared, whatever `at`
// says.
void applyPaint(CCanvasView* view, CMangaLayer& layer, const TSelectionPaint& paint,
                const CImageTile8* coverage, const TRect& at)
{
    if (coverage) {
        const TRect from = coverage->tileBounds();
        // The mask is a 16-bit grid with its own blend function, op and value, so it is handled
        // apart from the depths picked below.
        if (layer.isEditingMask()) {
            blendThrough(layer.mask()->image, blendTile8ToTile16Rect, paint.opMask,
                         paint.valueMask, at, *coverage, from);
            (void)refreshMaskRectR(view, &layer, at);
            return;
        }
        visitEditedGrid(layer, [&](auto& grid) {
            using TImage = TPlainImageOf<decltype(grid)>;
            // Blend function, op and value are all picked by the same TImage, which keeps the
            // three in step for each depth.
            blendThrough(grid,
                         pickEditedDepth<TImage>(blendTile8ToTile1Rect, blendTile8ToTile8Rect,
                                                 blendTile8ToTile32Rect, blendTile8ToTile64Rect),
                         paintOp<TImage>(paint), paintValue<TImage>(paint), at, *coverage, from);
        });
        refreshLayerRectR(view, &layer, at);
        return;
    }
    if (layer.isEditingMask()) {
        fillWhole(layer.mask()->image, paint.erase, paint.valueMask);
        refreshLayerAndMask(view, &layer);
        return;
    }
    // Protect alpha keeps the alpha of a colour fill: full coverage mixed
    // in with the keeping op instead of a plain fill.
    const bool keepAlpha = !paint.erase && layer.isProtectAlpha()
                           && (layer.type() == kLayerType64Bit || layer.type() == kLayerType32Bit);
    if (keepAlpha) {
        CImageTile8 full;
        if (!full.resize(layer.width(), layer.height()))
            return;
        full.fill(255);
        // The second call has coverage and so ends in the first branch; it cannot recurse further.
        // The op that keeps the alpha is the one fillSelection put into op64 and op32. The
        // rectangle is in the grid's own pixels, hence no offset.
        applyPaint(view, layer, paint, &full, TRect(0, 0, layer.width(), layer.height()));
        return;
    }
    visitEditedGrid(layer, [&paint](auto& grid) {
        fillWhole(grid, paint.erase, paintValue<TPlainImageOf<decltype(grid)>>(paint));
    });
    refreshEditTargetLevels(view, &layer);
}

TUpdateFlags paintCurrent(CMangaEvent* controller, const TSelectionPaint& paint)
{
    (void)commitLiquify(controller);
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    // Every refusal comes before the record, so a hidden or locked layer, a kind without a rule or
    // a pressed pointer leaves no undo entry.
    if (!layer || !context.history || layer->isHiddenOrLocked() || !hasPixelRule(*layer)
        || pointerDown(controller))
        return 0;
    const CImageTile8* coverage = selectionCoverage(*context.doc);
    // A colour fill without a selection covers the whole grid, not just its
    // used tiles.
    const TRect at = coverage || paint.erase
                         ? paintRegion(*layer, coverage)
                         : TRect(0, 0, layer->editWidth(), layer->editHeight());
    // Held over both the record and the change, so that whoever takes the lock next finds them
    // both done.
    CEditLock lock(context.view);
    if (!pushRegion(*context.history, *layer, context.doc->currentLayerIndex(), at, paint.name))
        return 0;
    applyPaint(context.view, *layer, paint, coverage, at);
    return kSelectionPaintFlags;
}

TSelectionPaint clearPaint(const char* name, int maskOp)
{
    // Colour grids are erased, 8-bit and 1-bit grids subtracted from. The mask op is the caller's,
    // since the single clear and the clear of many layers use different ones. These ops apply only
    // through a selection; without one the grid is simply cleared.
    TSelectionPaint paint{name, true, kBlendErase, kBlendErase, kBlendSub, kBlendSub, maskOp};
    return paint;
}

// The pixels of the layer's edit target in canvas pixels; null for a kind
// the clear has no rule for.
TRect editContentRect(const CMangaLayer& layer)
{
    if (!hasPixelRule(layer))
        return TRect();
    // Goes from grid to canvas pixels, the opposite way to the coverage case of paintRegion, so
    // the offset is added: content starting at 0 in a layer offset by 100 starts at canvas 100.
    return moved(paintRegion(layer, nullptr), layer.editOffsetX(), layer.editOffsetY());
}

} // namespace

TUpdateFlags fillSelection(CMangaEvent* controller, uint32_t colour)
{
    TSelectionPaint paint{"Fill (Selected)", false, kBlendNormalOver, kBlendNormalOver,
                          kBlendNormal, kBlendOr, kBlendNormal};
    const CMangaLayer* layer = TEditContext(controller).currentLayer();
    // The "over" op may raise alpha, so a protected layer takes the plain normal op. applyPaint
    // relies on this swap when it fills a protected layer without a selection.
    if (layer && layer->isProtectAlpha())
        paint.op64 = paint.op32 = kBlendNormal;
    // 8-bit layers and masks take the inverted brightness: black (luma 0) gives 255, white (luma
    // 255) gives 0.
    const uint8_t grey = uint8_t(255 - luma32(colour));
    paint.value64 = color32To64(colour);
    paint.value32 = colour;
    paint.value8 = grey;
    paint.valueMask = uint16_t(value8To16(grey));
    return paintCurrent(controller, paint);
}

TUpdateFlags fillSelectionWithForeColor(CMangaEvent* controller)
{
    const CPaintState* paint = controller ? controller->paintState() : nullptr;
    return paint ? fillSelection(controller, paint->foreColorValue) : TUpdateFlags(0);
}

TUpdateFlags clearSelected(CMangaEvent* controller)
{
    return paintCurrent(controller, clearPaint("Clear (Selected)", kBlendEraseProportionalValue));
}

TUpdateFlags clearLayers(CMangaEvent* controller, const std::vector<int>& indices)
{
    (void)commitLiquify(controller);
    TEditContext context(controller);
    if (!context.doc || !context.history || indices.empty())
        return 0;
    const CImageTile8* coverage = selectionCoverage(*context.doc);
    CEditLock lock(context.view);
    // One record covers all the layers, so a single undo brings them all back. With a selection
    // only the region under its tile bounds is stored, otherwise the whole layers.
    const bool pushed =
        coverage ? context.history->pushLayersRegion(*context.doc, indices, coverage->tileBounds(),
                                                     false, "Clear (Many R)")
                 : context.history->pushLayers(*context.doc, indices, false, "Clear (Many)");
    if (!pushed)
        return 0;
    const TSelectionPaint paint = clearPaint("Clear (Many)", kBlendSub);
    for (int index : indices) {
        CMangaLayer* layer = context.layerAt(index);
        // Checked per layer, so one that cannot be painted is passed over and the rest are still
        // cleared.
        if (!layer || layer->isHiddenOrLocked() || !hasPixelRule(*layer))
            continue;
        // Worked out anew for each layer, because each has its own edit offset.
        applyPaint(context.view, *layer, paint, coverage, paintRegion(*layer, coverage));
    }
    return kSelectionPaintFlags;
}

TUpdateFlags clearCommand(CMangaEvent* controller)
{
    const TEditContext context(controller);
    // The pointer is tested here already, because the stroke is emptied before paintCurrent would
    // test it, and clearLayers does not test it at all.
    if (!context.doc || pointerDown(controller))
        return 0;
    // The samples the view draws of the last stroke go with what is cleared.
    if (CPaintState* paint = commandPaintState(controller))
        paint->stroke().clear();
    // With a single flagged layer the clear goes to the current layer, not to the flagged one.
    if (context.doc->flaggedCount() > 1)
        return clearLayers(controller, context.doc->selectedIndicesOrdered());
    return clearSelected(controller);
}

// The three kinds match the branches of rasterizeMaterials, whose last `else` takes whatever is
// left as 1-bit. A kind added here needs its own branch there.
bool canRasterizeMaterials(const CMangaLayer& layer)
{
    return (layer.type() == kLayerType32Bit || layer.type() == kLayerType8Bit
            || layer.type() == kLayerType1Bit)
           && layer.materials().hasMaterials();
}

namespace {

// The composite (canvas pixels) drawn into a 1-bit grid whose pixel (0, 0)
// lies at canvas (-x, -y): a bit is set where the colour shows dark enough.
void drawMaterialsInto(CImageTile1& bits, int x, int y, const CImageTile32& composite)
{
    TBlendParam8 p;
    p.op = kBlendNormal;
    // The composite's bounds are shifted into grid pixels and cut to the grid. For a layer at
    // offset 30, x is -30: composite column 100 lands in grid column 70, and col - x finds 100
    // again below.
    const TRect area = intersectRects(TRect(composite.tileBounds(), x, y),
                                      TRect(bits.width, bits.height));
    for (int row = area.y; row < area.bottom(); ++row)
        for (int col = area.x; col < area.right(); ++col) {
            const uint32_t colour = composite.getPixel(col - x, row - y);
            // Fully transparent pixels leave the bit that is there, so the layer's own drawing
            // stays visible between materials.
            if (colour >> 24 == 0)
                continue;
            // The blend reads its destination through a byte pointer, so the bit is copied out
            // first and only the lowest bit of the result goes back.
            const uint8_t bit = bits.getPixel(col, row) ? 1 : 0;
            bits.setPixel(col, row, blendPixelColor32To1(p, &bit, &colour) & 1);
        }
}

} // namespace

TUpdateFlags rasterizeMaterials(CMangaEvent* controller, const char* name)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !context.history || !name || !canRasterizeMaterials(*layer))
        return 0;
    CEditLock lock(context.view);
    if (!context.history->pushLayer(*layer, context.doc->currentLayerIndex(), name))
        return 0;
    context.doc->setModified();
    // The composite lies in canvas pixels; the grid at the layer offset.
    const CImageTile32& composite = layer->materials().composite;
    // Negated because the blends want the place of the composite's origin inside the grid, not the
    // grid's place on the canvas.
    const int x = -layer->offsetX(), y = -layer->offsetY();
    if (layer->type() == kLayerType32Bit) {
        TBlendParam32 p;
        p.op = kBlendNormalOver;
        (void)blendTile32ToTile32(p, layer->grid32, x, y, composite, 0, 0, composite.width, composite.height);
        layer->grid32.compact();
    } else if (layer->type() == kLayerType8Bit) {
        TBlendParam8 p;
        p.op = kBlendNormalOver;
        (void)blendTile32ToTile8(p, layer->grid8, x, y, composite, 0, 0, composite.width, composite.height);
        layer->grid8.compact();
    } else {
        drawMaterialsInto(layer->grid1, x, y, composite);
        layer->grid1.compact();
    }
    // Has to follow the drawing: `composite` is a reference into these materials.
    layer->materials().clear();
    refreshLayer(context.view, layer);
    return update_flag::NAVI_R | update_flag::CHILD_R | update_flag::LAYER_R;
}

TUpdateFlags clearThrough(CMangaEvent* controller)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    if (!context.doc)
        return 0;
    const CImageTile8* coverage = selectionCoverage(*context.doc);
    // Without a selection nothing happens, unlike the other clears, which would then empty whole
    // targets.
    if (!coverage)
        return 0;
    const TRect bounds = coverage->tileBounds();
    std::vector<int> indices;
    for (int i = 0; i < context.doc->layerCount(); ++i) {
        const CMangaLayer* layer = context.layerAt(i);
        // Filtered out before clearLayers, so that these layers do not enter its record either.
        if (!layer || layer->isHiddenOrLocked())
            continue;
        const TRect content = editContentRect(*layer);
        // Compares tile bounds, not pixels, so a layer can be listed although none of its pixels
        // is selected.
        if (!content.isNull() && !intersectRects(content, bounds).isNull())
            indices.push_back(i);
    }
    return indices.empty() ? 0 : clearLayers(controller, indices);
}

} // namespace vemo
