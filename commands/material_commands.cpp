/*
 * Adds rectangular frame materials to the current raster layer as comic panels, restyles the
 * current frame and divides it into a grid. The edits commit a pending liquify, read the edit
 * context, and change the material list under the view's lock with an undo record. Restyling and
 * dividing store the record before they change anything, while adding stores it afterwards.
 * Rendering and the refresh come last, once for all the panels or cells of a command.
 */
#include "commands/material_commands.h"

#include "_manga/comic_guide.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/pixel_color.h"
#include "brush/paint_state.h"
#include "canvas/manga_event.h"
#include "commands/edit_command.h"
#include "commands/frame_division.h"
#include "core/numeric.h"
#include "history/undo_history.h"

#include <algorithm>

namespace vemo {

namespace {

constexpr TUpdateFlags kPanelsChanged =
    update_flag::NAVI_R | update_flag::CHILD_R | update_flag::LAYER_R;

// Null for a document without layers or a current layer that is not raster, so callers test the
// result before reading its kind.
const CMaterial* currentMaterial(const CMangaDoc& doc)
{
    const CMangaLayer* layer = doc.layerCount() ? doc.currentLayer() : nullptr;
    if (!layer || !layer->isRaster())
        return nullptr;
    return layer->materials().items.currentItem();
}

// A gutter of the divide tool in pixels: unit 0 is pixels, any other
// millimetres at the document's resolution.
int gutterPixels(int value, int unit, int dpi)
{
    // cmToPixel takes centimetres, hence the tenth: a value of 5 millimetres goes in as 0.5.
    return unit == 0 ? value : cmToPixel(value * 0.1, dpi);
}

} // namespace

bool comicGuidePlacesPanels(const CMangaDoc& doc)
{
    // The inner size decides for the outer position too; when this fails, comicPanelRects falls
    // back to a plain margin.
    const TComicGuide& g = doc.comicGuide();
    return g.visible && g.innerWidth > 0.0 && g.innerHeight > 0.0;
}

std::vector<TRect> comicPanelRects(const CMangaDoc& doc, int position)
{
    const int W = doc.width(), H = doc.height();
    if (!comicGuidePlacesPanels(doc) || (position != kPanelInnerFrame && position != kPanelOuterFrame)) {
        // One panel with a thirtieth of the page width as margin on all four sides: 100 pixels for
        // a width of 3000.
        const int m = W / 30;
        return {TRect(m, m, W - 2 * m, H - 2 * m)};
    }
    const TComicGuide& g = doc.comicGuide();
    const int dpi = doc.dpi();
    const bool inner = position == kPanelInnerFrame;
    const int fw = int(inner ? g.innerWidthPx(dpi) : g.outerWidthPx(dpi));
    const int fh = int(inner ? g.innerHeightPx(dpi) : g.outerHeightPx(dpi));
    const int y = H / 2 - fh / 2;
    if (!g.spread)
        return {TRect(W / 2 - fw / 2, y, fw, fh)};
    const int ow = int(g.outerWidthPx(dpi));
    const int sp = cmToPixel(g.spineWidth, dpi);
    // Each panel is centred in its page's outer frame, and the two outer frames lie one spine
    // width apart about the middle. With W 2000, ow 800, fw 600 and sp 40, x is 280 and the second
    // panel starts at 1120; their centres, 580 and 1420, are equally far from 1000.
    const int x = W / 2 - ow / 2 - fw / 2 - sp / 2;
    return {TRect(x, y, fw, fh), TRect(x + ow + sp, y, fw, fh)};
}

// useForeColor counts only for layers that are neither 8-bit nor 1-bit; those two always derive
// the colour from foreColor. The result is opaque in every case.
uint32_t comicPanelColor(const CMangaLayer& layer, uint32_t foreColor, bool useForeColor)
{
    if (layer.is8bpp()) {
        const uint32_t v = uint32_t(luma32(foreColor));
        return 0xFF000000u | (v << 16) | (v << 8) | v;
    }
    if (layer.is1bpp()) {
        // The plain mean of the channels picks black or white: pure blue has a mean of 85 and
        // becomes black.
        const int mean = (int((foreColor >> 16) & 0xFF) + int((foreColor >> 8) & 0xFF)
                          + int(foreColor & 0xFF)) / 3;
        return mean < 128 ? 0xFF000000u : 0xFFFFFFFFu;
    }
    return (useForeColor ? foreColor : 0xFF000000u) | 0xFF000000u;
}

// Adds and records one frame but does not render it; addComicPanels does that after its last
// panel. False means that no frame was added.
bool addComicPanelMaterial(CMangaEvent* controller, int x, int y, int width, int height,
                           int lineWidth, bool useForeColor)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !layer->isRaster() || !context.history)
        return false;
    const CPaintState* paint = controller->paintState();
    TMaterialPlacement placement;
    placement.setFrameRect(double(x), double(y), double(x) + width, double(y) + height, lineWidth);
    placement.color = comicPanelColor(*layer, paint ? paint->foreColor() : 0xFF000000u, useForeColor);
    CMaterialList& list = layer->materials();
    CEditLock lock(context.view);
    // The rollback below removes the list's current item, so it counts on the add having made the
    // new frame current.
    if (!list.add(placement, true, false))
        return false;
    // The record is taken after the add: it holds the new frame, which
    // undo removes and redo makes again.
    if (!context.history->pushMaterialAdded(*layer, context.doc->currentLayerIndex(), CImageTile32(),
                                            "Add Material (Koma)")) {
        (void)list.items.removeAt(list.items.current());
        return false;
    }
    context.doc->setModified();
    return true;
}

TUpdateFlags addComicPanels(CMangaEvent* controller, int position, int lineWidth, bool useForeColor)
{
    const TEditContext context(controller);
    if (!context.doc)
        return 0;
    bool added = false;
    // The call stands before the ||, so a panel that succeeded does not keep the next from being
    // tried. Each panel stores its own undo record, two for a spread, and one success is enough to
    // render.
    for (const TRect& r : comicPanelRects(*context.doc, position))
        added = addComicPanelMaterial(controller, r.x, r.y, r.width, r.height, lineWidth, useForeColor)
                || added;
    if (!added)
        return 0;
    CMangaLayer* layer = context.currentLayer();
    layer->materials().render();
    refreshVectorObject(controller, layer, nullptr);
    return kPanelsChanged;
}

bool canAddComicPanel(const CMangaDoc& doc)
{
    const CMangaLayer* layer = doc.layerCount() ? doc.currentLayer() : nullptr;
    return layer && layer->isRaster() && !layer->isLocked();
}

bool canEditMaterialFrame(const CMangaDoc& doc)
{
    const CMaterial* m = currentMaterial(doc);
    return m && (m->kind == kMaterialFrameRect || m->kind == kMaterialFramePoly);
}

// Rectangles only, because divideMaterialGrid cuts the frame's bounding rectangle and writes
// rectangular frames back; a polygon frame can still be restyled.
bool canDivideMaterialFrame(const CMangaDoc& doc)
{
    const CMaterial* m = currentMaterial(doc);
    return m && m->kind == kMaterialFrameRect;
}

TUpdateFlags setMaterialFrameStyle(CMangaEvent* controller, int lineWidth, uint32_t color)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    if (!context.doc || !context.history || !canEditMaterialFrame(*context.doc))
        return 0;
    CMangaLayer* layer = context.currentLayer();
    CEditLock lock(context.view);
    // Stored before the change so that it holds the old style; if that fails, the frame stays
    // untouched.
    if (!context.history->pushMaterial(*layer, context.doc->currentLayerIndex(), ""))
        return 0;
    context.doc->setModified();
    CMaterial* m = layer->materials().items.currentItem();
    // A width of zero or less becomes 1.
    m->placement.fw = std::max(1, lineWidth);
    m->placement.color = color;
    layer->materials().render();
    refreshVectorObject(controller, layer, nullptr);
    return update_flag::CHILD_R;
}

bool divideMaterialGrid(CMangaEvent* controller, int rows, int columns)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    if (!context.doc || !context.history || rows < 1 || columns < 1
        || !canDivideMaterialFrame(*context.doc))
        return false;
    CMangaLayer* layer = context.currentLayer();
    CMaterialList& list = layer->materials();
    const CPaintState* paint = controller->paintState();
    const CPaintState defaults;
    // Without a paint state the gutters come from a default-constructed one.
    const CPaintState& gaps = paint ? *paint : defaults;
    const int dpi = context.doc->dpi();
    const int hgap = gutterPixels(gaps.divideX, gaps.divideUnitX, dpi);
    const int vgap = gutterPixels(gaps.divideY, gaps.divideUnitY, dpi);
    const int index = list.items.current();
    CMaterial* frame = list.items.currentItem();
    const TRect r = frame->placement.rect();
    // The gutters between the cells come off first, then the rest is shared: height 100, 3 rows
    // and a gap of 5 give (100 - 10) / 3 = 30, with rows at 0, 35 and 70. Division drops the
    // remainder, so up to rows - 1 pixels stay free at the bottom, and likewise at the right.
    // Gutters that leave no room end the command below, before anything is recorded.
    const int cellH = (vgap * (1 - rows) + r.height) / rows;
    const int cellW = ((1 - columns) * hgap + r.width) / columns;
    if (cellW <= 0 || cellH <= 0)
        return false;
    CEditLock lock(context.view);
    if (!context.history->pushLayer(*layer, context.doc->currentLayerIndex(), "Div Frame (Vector)"))
        return false;
    context.doc->setModified();
    // A copy, because the first cell overwrites the frame's placement while the later cells still
    // need its line width and colour.
    const TMaterialPlacement style = frame->placement;
    const auto cell = [&](int i, int j, TMaterialPlacement& p) {
        const double x0 = double(r.x) + double(j) * (cellW + hgap);
        const double y0 = double(r.y) + double(i) * (cellH + vgap);
        p.setFrameRect(x0, y0, x0 + cellW, y0 + cellH, style.fw);
        p.color = style.color;
    };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            // The existing frame shrinks into the top left cell, so a grid of 2 by 3 inserts five
            // new pieces. The frame pointer is not used after this, whatever the inserts do to the
            // list.
            if (i == 0 && j == 0) {
                cell(0, 0, frame->placement);
                continue;
            }
            TMaterialPlacement piece;
            cell(i, j, piece);
            // A full list takes no more pieces; those made so far stay.
            if (!list.insert(index, piece, true, false))
                break;
        }
    list.render();
    refreshVectorObject(controller, layer, nullptr);
    return true;
}

// The point and the gaps passed in reach only a vector layer's frames; on another layer the
// current material is divided with the gutters of the paint state. Returns 0 while another command
// is running.
TUpdateFlags divideVectorFrame(CMangaEvent* controller, int x, int y, int rows, int columns,
                               int horizontalGap, int verticalGap, bool gapsInPixels)
{
    if (!controller || isCommandRunning(controller))
        return 0;
    const TEditContext context(controller);
    const CMangaLayer* layer = context.currentLayer();
    if (!layer)
        return 0;
    if (layer->isVector())
        return divideFrameRectGrid(controller, x, y, rows, columns, horizontalGap, verticalGap,
                                   gapsInPixels)
                   ? kPanelsChanged
                   : 0;
    return divideMaterialGrid(controller, rows, columns) ? kPanelsChanged : 0;
}

} // namespace vemo
