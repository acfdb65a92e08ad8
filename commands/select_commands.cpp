/*
 * Changes the document's current selection, an 8-bit coverage mask with a mode, an outline and
 * levels. A command passes beginSelectCommand for its pointers, and the history push comes before
 * the first change to the mask, so a failed push leaves the selection as it was. Commands that
 * compute a whole new mask do so aside and swap it in through recordAndReplace; rectangles,
 * ellipses and polygons become a TShapeJob for runShapeCommand. Layer pixels of the five depths
 * pass through selectionFromGrid. Levels, outline and overlay are refreshed last, while the edit
 * lock is still held.
 */
#include "commands/select_commands.h"

#include "core/long_operation.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/layer_text_vector.h"
#include "draw/bezier_path.h"
#include "_manga/merged_row_source.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/pixel_color.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "core/ui_utils.h"
#include "commands/edit_command.h"
#include "commands/fill_regions.h"
#include "core/numeric.h"
#include "core/parallel_for.h"
#include "core/rect.h"
#include "draw/flood_fill.h"
#include "draw/polygon_fill.h"
#include "draw/polyline_smoothing.h"
#include "draw/shape_outlines.h"
#include "filter/filter_scope.h"
#include "filter/gauss_blur.h"
#include "filter/mask_edges.h"
#include "filter/mask_morphology.h"
#include "history/undo_history.h"
#include "image/region_blend.h"
#include "image/clip.h"
#include "image/tile_copy.h"
#include "image/tile_rows.h"
#include "render/layer_compositor.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace vemo {

namespace {

// selectionFromGrid accepts grids with 128 pixel tiles and steps through them by this constant, so
// the two must stay equal.
constexpr int kTile = CImageTile8::kTileSize;

// ---- The command frame of a selection command

struct TSelectTarget {
    // After beginSelectCommand returns true, document, history and selection are set. The view can
    // still be null, which viewRotation allows for.
    CMangaDoc* document = nullptr;
    CMangaUndo* history = nullptr;
    CCanvasView* view = nullptr;
    CMangaSelect* selection = nullptr;
};

// Commits a pending liquify, then the guards: the flag when the command
// tests it, and a document with its current selection and a history.
bool beginSelectCommand(CMangaEvent* controller, bool testsRunning, TSelectTarget& t)
{
    (void)commitLiquify(controller);
    // A command refused here has still committed the liquify. selectLayerPixels and selectToRect
    // pass false and so also run while another command holds the running flag.
    if (testsRunning && isCommandRunning(controller))
        return false;
    t.document = commandDocument(controller);
    t.history = commandHistory(controller);
    t.view = commandView(controller);
    t.selection = t.document ? t.document->currentSelection() : nullptr;
    return t.selection && t.history;
}

// The one record of every selection command: the whole mask and the mode
// from before the change.
bool pushSelectionRecord(const TSelectTarget& t, const char* name)
{
    const CImageTile8& mask = t.selection->mask;
    return t.history->pushSelection(mask, TRect(mask.width, mask.height),
                                    t.document->currentSelectionIndex(), t.selection->mode, name);
}

// Records, then puts the worked-out mask in place of the selection's (the
// selection object stays, so its levels keep their base). False, nothing
// changed, when the record cannot be stored. The caller holds the edit lock.
bool recordAndReplace(const TSelectTarget& t, const char* name, CImageTile8& result, int mode)
{
    // Checked before the push, so a mask of the wrong size leaves no record behind.
    if (result.width != t.selection->mask.width || result.height != t.selection->mask.height)
        return false;
    if (!pushSelectionRecord(t, name))
        return false;
    // The result is moved from, so callers take its bounds beforehand. The mask object itself
    // stays at its address, which keeps the callers' references to it valid; after this line they
    // see the new pixels.
    t.selection->mask = std::move(result);
    t.selection->mode = mode;
    return true;
}

TRect wholeMask(const CImageTile8& mask) { return TRect(mask.width, mask.height); }

TRect unitedRects(TRect a, const TRect& b)
{
    a.unite(b);
    return a;
}

// An empty mask of the selection's size; false when it cannot be had.
bool makeEmptyLike(CImageTile8& image, const CImageTile8& like)
{
    return image.resize(like.width, like.height) && image.width == like.width;
}

// ---- Grow and shrink of a coverage mask

// The mask grown (or shrunk) by n pixels over a square or a disc into
// result, an image of the mask's size; the canvas edge neither feeds a grow
// nor eats into a shrink. False, the result incomplete, when cancelled or
// out of memory.
bool morphMask(const CImageTile8& mask, CImageTile8& result, int n, bool round, bool grow,
               TProgressFunc progress)
{
    // Beyond the whole canvas every pixel already sees every other one.
    n = std::min(n, mask.width + mask.height);
    // The cap also bounds the size of the element: on a 1000 by 800 mask, a request for 50000
    // pixels builds one for 1800.
    const TMaskElement element = round ? fullDiscMaskElement(n) : squareMaskElement(n);
    return morphMask8(mask, result, element, grow, TMaskEdge::kEdgeIgnored, progress);
}

// ---- The members

// Walks the source tiles with content and hands each selection pixel under
// them, with the source pixel, to the value rule.
template <class T, class ValueOf>
void selectionFromGrid(CImageTile8& mask, const CImageTile<T, 128>& source, int offsetX,
                       int offsetY, bool add, ValueOf valueOf)
{
    using Pixel = typename CImageTile<T, 128>::Pixel;
    // A canvas position is the source position plus the offset, worked out in 64 bits so that
    // large offsets cannot overflow. Take source column 1, which covers x 128 to 255, with an
    // offset of -200: it would land on -72 to 55, is clipped to 0 to 55, and canvas x 0 reads tile
    // x 0 + 200 - 128 = 72.
    if (mask.tileCount == 0 || source.tileCount == 0)
        return;
    // Indexed by canvas x, not by the position in the tile, hence as wide as the whole mask
    // rounded up to full tiles.
    std::vector<uint8_t> row(size_t(mask.cols) * kTile);
    for (int r = 0; r < source.rows; ++r) {
        for (int c = 0; c < source.cols; ++c) {
            const T* tile = source.tile(c, r);
            const Pixel fill = source.fillValue(c, r);
            // Empty source tiles are skipped even without add, so the mask under them keeps its
            // values. A caller that wants a replacement must therefore pass an empty mask, as
            // addLayerPixels is given by selectLayerPixels.
            if (!tile && fill == 0)
                continue;
            const int64_t sx0 = int64_t(c) * kTile, sy0 = int64_t(r) * kTile;
            const int64_t sx1 = std::min<int64_t>(sx0 + kTile, source.width);
            const int64_t sy1 = std::min<int64_t>(sy0 + kTile, source.height);
            const int64_t dx0 = std::max<int64_t>(sx0 + offsetX, 0);
            const int64_t dx1 = std::min<int64_t>(sx1 + offsetX, mask.width);
            const int64_t dy0 = std::max<int64_t>(sy0 + offsetY, 0);
            const int64_t dy1 = std::min<int64_t>(sy1 + offsetY, mask.height);
            if (dx0 >= dx1 || dy0 >= dy1)
                continue;
            const int x = int(dx0), w = int(dx1 - dx0);
            for (int64_t y = dy0; y < dy1; ++y) {
                if (!mask.readLine(row.data(), x, int(y), w))
                    continue;
                const int ty = int(y - offsetY - sy0);
                for (int64_t px = dx0; px < dx1; ++px) {
                    const int tx = int(px - offsetX - sx0);
                    const Pixel p = tile ? Pixel(tile->getPixel(tx, ty)) : fill;
                    const uint8_t v = uint8_t(valueOf(p));
                    uint8_t& d = row[size_t(px)];
                    // Adding takes the larger value and so never weakens a selection: 200 meeting
                    // 90 stays 200. Without add, the 90 would replace it.
                    d = add ? std::max(d, v) : v;
                }
                mask.writeLine(row.data(), x, int(y), w);
            }
        }
    }
}

// ---- Layer pixels

// A vector layer's objects drawn into a canvas-sized image as the canvas
// shows them, with the layer's antialias setting.
bool drawVectorObjects(const CMangaLayer& layer, CImageTile32& image)
{
    return renderVectorLayer(layer, image, 0, 0, false, false, -1);
}

// The layer's contribution to the selection mask, or false when its source
// image could not be made.
bool addLayerPixels(CMangaDoc& document, const CMangaLayer& layer, CImageTile8& mask,
                    bool brightness, bool add)
{
    // What is being edited on the layer decides the source: its picture here, its mask further
    // down. When neither applies, nothing is added and the call still succeeds.
    if (layer.isEditingLayer()) {
        if (layer.isFolder()) {
            CImageTile32 composed;
            CLayerCompositor* compositor = document.compositor();
            if (!compositor || !compositor->composeLayerToTiles(composed, layer))
                return false;
            // The composed folder, like the drawn vector layer below, is in canvas coordinates and
            // needs no offset, unlike the raster grids, which lie at the layer's own offset.
            selectionFromTiles32(mask, composed, 0, 0, add, brightness);
            return true;
        }
        if (layer.isVector()) {
            CImageTile32 drawn;
            if (!drawn.resize(document.width(), document.height()))
                return false;
            if (drawVectorObjects(layer, drawn))
                selectionFromTiles32(mask, drawn, 0, 0, add, brightness);
            return true;
        }
        const int ox = layer.offsetX(), oy = layer.offsetY();
        // 16-bit, text, pen and adjustment layers add nothing.
        visitEditedGrid(layer, [&](const auto& grid) {
            // The depth is settled at compile time, so each grid type compiles against just the
            // reader that accepts it. The 8-bit and 1-bit readers take no brightness: their stored
            // value is the coverage either way.
            constexpr int bits = TImageBits<TPlainImageOf<decltype(grid)>>::value;
            if constexpr (bits == 64)
                selectionFromTiles64(mask, grid, ox, oy, add, brightness);
            else if constexpr (bits == 32)
                selectionFromTiles32(mask, grid, ox, oy, add, brightness);
            else if constexpr (bits == 8)
                selectionFromTiles8(mask, grid, ox, oy, add);
            else
                selectionFromTiles1(mask, grid, ox, oy, add);
        });
        return true;
    }
    if (layer.isEditingMask() && layer.hasMask()) {
        const CLayerMask& layerMask = *layer.mask();
        // The mask has an offset of its own, separate from the layer's, and the brightness setting
        // plays no part for it.
        selectionFromTiles16(mask, layerMask.image, layerMask.offsetX(), layerMask.offsetY(), add);
    }
    return true;
}

// ---- Select by colour

// Marks in `work` (empty, canvas-sized) the canvas pixels of the 128 by 128
// cell whose merged colour is opaque and equal to rgb.
void markColourInCell(CMangaDoc& document, CImageTile8& work, int col, int row, uint32_t rgb)
{
    const int x0 = col * kTile, y0 = row * kTile;
    const int x1 = std::min(x0 + kTile, document.width());
    const int y1 = std::min(y0 + kTile, document.height());
    // The first read composes the cell's merged tile; without one (out of
    // memory) every pixel is composed on its own.
    (void)document.mergedPixel(x0, y0);
    const CImage32* merged = document.mergedTiles().tile(col, row);
    CImage8* target = nullptr;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint32_t p =
                merged ? merged->getPixel(x - x0, y - y0) : document.mergedPixel(x, y);
            // A half transparent pixel does not match even when its colour does: for rgb FF0000,
            // the pixel FFFF0000 is marked and 80FF0000 is passed over.
            if ((p >> 24) != 0xFFu || (p & 0xFFFFFFu) != rgb)
                continue;
            // The tile is made at the first match, so a cell without the colour takes no memory in
            // the work mask.
            if (!target && !(target = work.getOrCreateTile(col, row)))
                return; // no memory for the tile: the cell stays unselected
            target->setPixel(x - x0, y - y0, 255);
        }
    }
}

// ---- Select by shape of the mask

template <class Op>
bool runMorphCommand(CMangaEvent* controller, const char* name, int pixels, bool round, bool grow,
                     TProgressFunc progress, Op chooseRefresh)
{
    // Shared by extend and shrink. chooseRefresh gets the tile bounds from before and after and
    // returns the area to refresh: a grown mask covers the old one, a shrunk mask lies within it,
    // so one of the two is enough.
    TSelectTarget t;
    if (!beginSelectCommand(controller, true, t) || pixels < 1)
        return false;
    CCommandRunningScope running(controller);
    CImageTile8& mask = t.selection->mask;
    // Must be read before recordAndReplace, after which this reference shows the new mask.
    const TRect before = mask.tileBounds();
    CImageTile8 result;
    if (!morphMask(mask, result, pixels, round, grow, progress))
        return false; // cancelled or out of memory: the selection stays as it was
    result.compact();
    const TRect after = result.tileBounds();
    // Taken after the morph, so the view is not locked while the slow part runs and reports
    // progress.
    CEditLock lock(t.view);
    if (!recordAndReplace(t, name, result, kSelectModeShape))
        return false;
    t.selection->outline.reset(&mask);
    refreshSelectionRectR(t.view, t.selection, chooseRefresh(before, after));
    return true;
}

// ---- The magic wand

// The region the wand finds into `region`, and where it lies on the canvas.
bool findWandRegion(CMangaEvent* controller, const TSelectTarget& t, int x, int y,
                    CImageTile8& region, int& ox, int& oy)
{
    // Mode 0 reads the merged picture and mode 1 the current layer; another mode finds nothing.
    // The region comes back in the coordinates of the picture that was searched, and ox, oy is
    // what the caller adds to reach the canvas.
    const CPaintState* paint = commandPaintState(controller);
    CMangaDoc& doc = *t.document;
    ox = oy = 0;
    if (!paint)
        return false;
    if (paint->wandMode == 0) {
        // With a leak size the closed region search takes over. Its last argument tells it whether
        // the clicked pixel is still unselected.
        if (paint->wandLeakSize != 0)
            return closedRegionMergedForSelect(controller, x, y, region,
                                               t.selection->mask.getPixel(x, y) == 0);
        if (!region.resize(doc.width(), doc.height()))
            return false;
        // Merged tiles can be older than the document, so the fill must start from an empty cache.
        // Emptying it again afterwards lets go of the tiles the fill composed.
        doc.clearMergedCache();
        const bool found = floodFillDocumentRef(doc, region, x, y, 255, paint->wandThreshold,
                                                true, nullptr, nullptr);
        doc.clearMergedCache();
        return found;
    }
    const CMangaLayer* layer = doc.currentLayer();
    if (paint->wandMode != 1 || !layer)
        return false;
    // With the layer at (40, -10), a click at canvas (100, 50) searches from layer pixel (60, 60),
    // and adding the offset later puts the region back in place.
    ox = layer->editOffsetX();
    oy = layer->editOffsetY();
    if (paint->wandLeakSize == 0 && layer->isEditingLayer()) {
        // The layer as the canvas shows it: a vector layer's drawn objects
        // on the canvas, a 32-bit layer's materials over its pixels.
        if (layer->isVector()) {
            // The objects are drawn on a canvas-sized image, so the layer's offset must not be
            // applied a second time by the caller.
            ox = oy = 0;
            CImageTile32 drawn;
            return drawn.resize(doc.width(), doc.height()) && region.resize(doc.width(), doc.height())
                   && drawVectorObjects(*layer, drawn)
                   && floodFillTile32(drawn, region, x, y, uint8_t(255), paint->wandThreshold,
                                      nullptr, nullptr);
        }
        if (layer->type() == kLayerType32Bit && layer->materials().hasMaterials()) {
            // A copy, because the materials are blended into it and the layer's own pixels must
            // not change. The composite is in canvas coordinates, hence the shift by the negative
            // offset.
            CImageTile32 seen(layer->grid32);
            if (seen.width != layer->grid32.width || !region.resize(seen.width, seen.height))
                return false;
            const CImageTile32& composite = layer->materials().composite;
            TBlendParam32 over;
            over.op = kBlendNormalOver;
            (void)blendTile32ToTile32(over, seen, -ox, -oy, composite, 0, 0, composite.width,
                                      composite.height);
            return floodFillTile32(seen, region, x - ox, y - oy, uint8_t(255), paint->wandThreshold,
                                   nullptr, nullptr);
        }
    }
    // Also reached by a vector layer or one with materials when a leak size is set, and while the
    // layer's mask is being edited.
    return layerRegion(*layer, x - ox, y - oy, paint->wandThreshold, paint->wandLeakSize, region);
}

// ---- Selection shapes

// The view's rotation in radians; 0 without a view.
double viewRotation(const TSelectTarget& t)
{
    const CViewTransform* transform = t.view ? t.view->transform() : nullptr;
    return transform ? transform->rotation() : 0.0;
}

// The square that holds a turned shape of the given extent about c.
TRect marginSquare(double cx, double cy, double shapeWidth, double shapeHeight)
{
    // q is the squared half diagonal, the farthest a turned shape reaches from its centre. The
    // side is 2√2 half diagonals plus 10, which holds the shape at any angle. For 60 by 80, q is
    // 900 + 1600 = 2500, the half diagonal 50 and the side 151 pixels, about 75 on each side of
    // the centre.
    const double q = (shapeWidth / 2) * (shapeWidth / 2) + (shapeHeight / 2) * (shapeHeight / 2);
    const double d = q <= 0 ? 10.0 : 2.8284271247461903 * std::sqrt(q) + 10.0;
    return TRect(int(cx - d / 2), int(cy - d / 2), int(d), int(d));
}

// What a shape command works out before it records: the region it may
// change, how it draws, and the mode it leaves when replacing.
struct TShapeJob {
    // Must hold everything draw can touch: when adding or subtracting, this area alone is
    // recorded, and a pixel changed outside it could not be undone.
    TRect region;                                 // canvas pixels
    // Called once, inside runShapeCommand, so it may refer to locals of the command that built the
    // job.
    std::function<void(CImageTile8&)> draw;       // into an empty canvas-sized mask
    int replaceMode = kSelectModeShape;
    // Read just when the operation is a replace and replaceMode is kSelectModeRect.
    TRect plainRect;                              // for the outline of a plain rectangle
};

// The selection bar's round-corner ratio when its "RoundCorner" is on, else
// a negative number. A ratio beyond 0..1 would put a corner radius past
// half the short side.
double selectCornerRatio(const CPaintState* paint)
{
    if (!paint || !paint->selectOption3)
        return -1.0;
    // The lower bound of 0 also keeps a negative ratio from being taken for the switched-off
    // value: -0.5 becomes 0, 1.7 becomes 1, and NaN or infinity becomes 1.
    return std::isfinite(paint->selectScale) ? std::clamp(paint->selectScale, 0.0, 1.0) : 1.0;
}

TPolygonFill shapeFill(const CPaintState* paint, bool nonZero)
{
    TPolygonFill fill(true);
    // Without a paint state the edges stay smooth.
    fill.hardEdge = paint && !paint->selectAA ? 1 : 0;
    // Asked for by selectPolygon, whose outline may cross itself: under the non-zero rule, a part
    // that the line circles twice in the same direction stays filled.
    if (nonZero)
        fill.setNonZero();
    return fill;
}

// Records, draws and combines a shape under the name for op.
bool runShapeCommand(const TSelectTarget& t, int op, const std::string& name,
                     const TShapeJob& job)
{
    CImageTile8& mask = t.selection->mask;
    const TRect canvas = wholeMask(mask);
    const TRect old = mask.tileBounds();
    const TRect region = intersectRects(job.region, canvas);
    // The record has to cover each pixel the operation can change. Adding and subtracting stay
    // within the shape's region. Replacing clears the whole mask, and intersecting also wipes the
    // old selection outside the shape. With old tiles over x 0 to 255 and a region over 200 to
    // 299, adding records 200 to 299 and intersecting 0 to 299.
    TRect record = region;
    if (op == kSelectReplace)
        record = canvas;
    else if (op == kSelectIntersect)
        record = intersectRects(unitedRects(region, old), canvas);
    // Made before the push, so running out of memory here leaves no record. A replace needs no
    // second mask, as it draws straight into the cleared one.
    CImageTile8 shape;
    if (op != kSelectReplace && !makeEmptyLike(shape, mask))
        return false;
    CEditLock lock(t.view);
    if (!t.history->pushSelection(mask, record, t.document->currentSelectionIndex(),
                                  t.selection->mode, name))
        return false;
    if (op == kSelectReplace) {
        mask.clear();
        job.draw(mask);
        t.selection->mode = job.replaceMode;
        mask.compact();
        // The old bounds are included because the pixels that were selected there have just been
        // cleared.
        rebuildSelectionRectR(t.view, t.selection, unitedRects(region, old));
        if (job.replaceMode == kSelectModeRect) {
            // A plain rectangle's outline is set from its numbers; the other shapes hand over the
            // mask instead.
            const TRect& r = job.plainRect;
            t.selection->outline.resetForRect(&mask, r.x, r.y, r.width, r.height);
        } else {
            t.selection->outline.reset(&mask);
        }
        return true;
    }
    // The shape is drawn apart and then combined, since draw expects an empty mask and would
    // otherwise mix with the old selection.
    job.draw(shape);
    (void)combineSelection(mask, shape, op, false);
    t.selection->mode = kSelectModeShape;
    refreshSelectionRectR(t.view, t.selection, unitedRects(region, old));
    t.selection->outline.reset(&mask);
    return true;
}

// The start of a rectangle or ellipse: the guards, then the rectangle made
// positive.
bool beginBoxShape(CMangaEvent* controller, TSelectTarget& t, double& x, double& y, double& w,
                   double& h)
{
    if (!beginSelectCommand(controller, true, t))
        return false;
    normalizeRectF(x, y, w, h);
    return true;
}

// Deselects for a shape of no size: "Select (Clear)" when anything is
// selected.
bool deselectForEmptyShape(CMangaEvent* controller, const TSelectTarget& t)
{
    // selectClear runs the guards again and refuses while the running flag is set, so a caller
    // must not hold a CCommandRunningScope here. With nothing selected the result is false and no
    // record is made.
    return t.selection->mask.hasContent() && selectClear(controller);
}

} // namespace

// ---- Combining

std::string selectUndoName(int op, const std::string& shape)
{
    // Indexed by op, so the order must follow the values from kSelectReplace to kSelectIntersect.
    // The sign "+" with the shape "Rect" gives "Select (+Rect)". Any other op gives an empty name,
    // which the commands take as a refusal before they touch anything.
    static const char* const kSigns[] = {"", "+", "-", "&"};
    if (op < kSelectReplace || op > kSelectIntersect)
        return {};
    return std::string("Select (") + kSigns[op] + shape + ")";
}

bool combineSelection(CImageTile8& mask, const CImageTile8& shape, int op, bool saturatingAdd)
{
    // Replace does not use this record: it clears the mask and pastes the shape. The other
    // operations differ just in the blend mode, and an unknown op returns false with the mask
    // unchanged.
    TBlendParam8 param;
    param.opacity = 255;
    param.color = 255;
    switch (op) {
    case kSelectReplace:
        mask.clear();
        (void)paste(mask, 0, 0, shape);
        return true;
    case kSelectAdd:
        // The shape commands ask for the normal blend. The saturating sum is there for callers
        // that pass true.
        param.op = saturatingAdd ? kBlendAdd : kBlendNormal;
        break;
    case kSelectSubtract:
        param.op = kBlendSub;
        break;
    case kSelectIntersect:
        param.op = kBlendMul;
        break;
    default:
        return false;
    }
    (void)blitImage(mask, param, 0, 0, shape);
    return true;
}

// ---- The members

void selectionFromTiles64(CImageTile8& mask, const CImageTile64& source, int offsetX, int offsetY,
                          bool add, bool brightness)
{
    selectionFromGrid(mask, source, offsetX, offsetY, add, [brightness](uint64_t p) {
        // The top 8 of the 16 alpha bits become the coverage. With brightness on, it is scaled by
        // darkness: an opaque pixel gives 255 for black, 0 for white, and 255 * 32767 / 65535 =
        // 127 for a luma of 32768.
        const unsigned v = alpha64(p) >> 8;
        return brightness ? unsigned(uint64_t(v) * (65535u - luma64(p)) / 65535u) : v;
    });
}

void selectionFromTiles32(CImageTile8& mask, const CImageTile32& source, int offsetX, int offsetY,
                          bool add, bool brightness)
{
    selectionFromGrid(mask, source, offsetX, offsetY, add, [brightness](uint32_t p) {
        const unsigned v = alpha32(p);
        // Dark pixels select strongly and light ones weakly: alpha 200 with luma 100 gives 200 *
        // 155 / 255 = 121, rounded down. Without brightness the alpha alone counts, giving 200.
        return brightness ? v * unsigned(255 - luma32(p)) / 255u : v;
    });
}

void selectionFromTiles16(CImageTile8& mask, const CImageTile16& source, int offsetX, int offsetY,
                          bool add)
{
    // The high byte is kept, so 65535 becomes 255 and mask values below 256 select nothing.
    selectionFromGrid(mask, source, offsetX, offsetY, add,
                      [](uint16_t p) { return unsigned(p) >> 8; });
}

void selectionFromTiles8(CImageTile8& mask, const CImageTile8& source, int offsetX, int offsetY,
                         bool add)
{
    selectionFromGrid(mask, source, offsetX, offsetY, add, [](uint8_t p) { return unsigned(p); });
}

void selectionFromTiles1(CImageTile8& mask, const CImageTile1& source, int offsetX, int offsetY,
                         bool add)
{
    // A fill value other than 0 stands for a tile of set bits.
    selectionFromGrid(mask, source, offsetX, offsetY, add,
                      [](uint8_t p) { return p != 0 ? 255u : 0u; });
}

// ---- Commands

bool selectAll(CMangaEvent* controller)
{
    TSelectTarget t;
    if (!beginSelectCommand(controller, true, t))
        return false;
    CEditLock lock(t.view);
    if (!pushSelectionRecord(t, "Select (All)"))
        return false;
    CMangaSelect& s = *t.selection;
    s.mask.fill(255);
    s.mode = kSelectModeAll;
    refreshSelectionAll(t.view, &s);
    s.outline.resetForSelection(&s.mask);
    return true;
}

// Records even when nothing is selected, which is why deselectForEmptyShape looks at the mask
// first.
bool selectClear(CMangaEvent* controller)
{
    TSelectTarget t;
    if (!beginSelectCommand(controller, true, t))
        return false;
    CEditLock lock(t.view);
    if (!pushSelectionRecord(t, "Select (Clear)"))
        return false;
    t.selection->clear();
    t.selection->mode = kSelectModeNone;
    refreshSelectionNone(t.view, t.selection);
    return true;
}

bool selectInverse(CMangaEvent* controller)
{
    TSelectTarget t;
    if (!beginSelectCommand(controller, true, t))
        return false;
    CEditLock lock(t.view);
    if (!pushSelectionRecord(t, "Select (Inverse)"))
        return false;
    CImageTile8& mask = t.selection->mask;
    // Present tiles byte by byte, absent ones through their fill value.
    for (int r = 0; r < mask.rows; ++r)
        for (int c = 0; c < mask.cols; ++c) {
            // A uniform area is inverted through its fill value alone and needs no tile: 0 becomes
            // 255, and 200 becomes 55.
            if (CImage8* tile = mask.tile(c, r))
                tile->applyBitOp(3, 0);
            else
                mask.setFillValue(c, r, uint8_t(255 - mask.fillValue(c, r)));
        }
    t.selection->mode = kSelectModeShape;
    t.selection->outline.reset(&mask);
    // A byte never equals its own complement, so each pixel of the canvas has changed and the
    // whole mask is refreshed.
    refreshSelectionRectR(t.view, t.selection, wholeMask(mask));
    return true;
}

bool selectGauss(CMangaEvent* controller, int radius, TProgressFunc progress)
{
    TSelectTarget t;
    if (!beginSelectCommand(controller, true, t) || radius < 1)
        return false;
    // Keeps commands that test the flag from starting while the blur runs and reports progress.
    // The edit lock is taken later, for the swap alone.
    CCommandRunningScope running(controller);
    CImageTile8& mask = t.selection->mask;
    const TRect before = mask.tileBounds();
    // The blur works on a copy: a blur that fails half-way leaves nothing
    // behind.
    CImageTile8 blurred;
    if (!copyFrom(blurred, mask) || blurred.width != mask.width)
        return false;
    TFilterScope scope;
    scope.setupWhole(blurred, progress);
    if (!gaussBlurTile8(scope, blurred, double(radius)))
        return false;
    // Compacted before the bounds are read, as those go into the refresh area below.
    blurred.compact();
    const TRect after = blurred.tileBounds();
    CEditLock lock(t.view);
    if (!recordAndReplace(t, "Select (Gauss)", blurred, kSelectModeShape))
        return false;
    t.selection->outline.reset(&mask);
    // Faint edges can round away to nothing: the levels are brought up to
    // date where the selection was, too.
    refreshSelectionRectR(t.view, t.selection, unitedRects(after, before));
    return true;
}

bool selectByForeColor(CMangaEvent* controller)
{
    TSelectTarget t;
    if (!beginSelectCommand(controller, true, t))
        return false;
    const CPaintState* paint = commandPaintState(controller);
    if (!paint)
        return false;
    CCommandRunningScope running(controller);
    CMangaDoc& document = *t.document;
    CImageTile8& mask = t.selection->mask;
    CImageTile8 work;
    if (!makeEmptyLike(work, mask))
        return false;
    // The paint colour's alpha is dropped, because markColourInCell compares colour alone and
    // demands an opaque picture pixel.
    const uint32_t rgb = paint->foreColor() & 0xFFFFFFu;
    // Cached merged tiles may be older than the document; each cell's tile
    // is let go once read, so the cache never holds the whole canvas.
    document.clearMergedCache();
    // Rounded up so that a partly filled last cell is visited: 1000 pixels give 1127 / 128 = 8
    // columns. The smaller of the two sizes keeps the walk inside both the document and the mask.
    const int cols = (std::min(document.width(), mask.width) + kTile - 1) / kTile;
    const int rows = (std::min(document.height(), mask.height) + kTile - 1) / kTile;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            markColourInCell(document, work, c, r, rgb);
            document.mergedTiles().releaseTile(c, r);
        }
    }
    document.clearMergedCache();
    work.compact();
    CEditLock lock(t.view);
    if (!recordAndReplace(t, "Select (ForeColor)", work, kSelectModeShape))
        return false;
    // Matches can lie anywhere on the canvas, so the levels are rebuilt as a whole and not for a
    // rectangle.
    t.selection->rebuildAll();
    t.selection->outline.reset(&mask);
    if (t.selection == document.currentSelection())
        document.refreshSelectionOverlay();
    return true;
}

bool selectLayerPixels(CMangaEvent* controller, int layerIndex, int brightness, uint8_t add)
{
    TSelectTarget t;
    if (!beginSelectCommand(controller, false, t))
        return false;
    const CMangaLayer* layer = t.document->layerAt(layerIndex);
    if (!layer)
        return false;
    CImageTile8& mask = t.selection->mask;
    CImageTile8 work;
    // Adding starts from a copy of the selection, which addLayerPixels can then just raise.
    // Replacing starts from an empty mask, since the layer's empty tiles are skipped and would
    // leave old values standing.
    const bool ready = add ? copyFrom(work, mask) && work.width == mask.width
                           : makeEmptyLike(work, mask);
    if (!ready || !addLayerPixels(*t.document, *layer, work, brightness != 0, add != 0))
        return false;
    work.compact();
    const TRect before = mask.tileBounds();
    const TRect after = work.tileBounds();
    CEditLock lock(t.view);
    if (!recordAndReplace(t, "Select Pixels", work, kSelectModeShape))
        return false;
    // Both bounds are needed: a replacement can drop pixels in the old area as well as set them in
    // the new one.
    refreshSelectionRectR(t.view, t.selection, unitedRects(before, after));
    t.selection->outline.reset(&mask);
    return true;
}

bool selectMove(CMangaEvent* controller, int dx, int dy)
{
    TSelectTarget t;
    if (!beginSelectCommand(controller, true, t))
        return false;
    CWaitCursorScope cursor;
    CImageTile8& mask = t.selection->mask;
    CImageTile8 moved;
    if (!makeEmptyLike(moved, mask))
        return false;
    // Whatever moves wholly off the canvas is simply gone.
    if (std::abs(int64_t(dx)) < mask.width && std::abs(int64_t(dy)) < mask.height) {
        // OR into an empty mask copies the values unchanged, as 0 | 200 is 200. The shifts are
        // widened before abs because the lowest int has no positive counterpart. On a mask 1000
        // pixels wide, a dx of 1000 skips the blit, and the empty selection that results is still
        // recorded.
        TBlendParam8 param;
        param.op = kBlendOr;
        param.opacity = 255;
        (void)blitImage(moved, param, dx, dy, mask);
    }
    moved.compact();
    const TRect after = moved.tileBounds();
    CEditLock lock(t.view);
    // A moved selection is a shape, whatever it was before.
    if (!recordAndReplace(t, "Select (Move)", moved, kSelectModeShape))
        return false;
    t.selection->outline.reset(&mask);
    rebuildSelectionRectR(t.view, t.selection, after);
    return true;
}

bool selectToRect(CMangaEvent* controller)
{
    TSelectTarget t;
    if (!beginSelectCommand(controller, false, t))
        return false;
    CEditLock lock(t.view);
    if (!pushSelectionRecord(t, "Select (to Rect)"))
        return false;
    CImageTile8& mask = t.selection->mask;
    // Must be read before the clear. Two selected pixels at (10, 10) and (50, 30) give a rectangle
    // at (10, 10) of 41 by 21.
    TRect rect = mask.contentBounds();
    mask.clear();
    // An empty selection stays empty but is still recorded and ends in rectangle mode.
    if (rect.isNull() || !clipRectToSize(mask.width, mask.height, rect))
        rect = TRect();
    else
        (void)fillRectOpacity(mask, rect.x, rect.y, rect.width, rect.height, uint8_t(255),
                              uint8_t(255));
    t.selection->mode = kSelectModeRect;
    t.selection->outline.resetForRect(&mask, rect.x, rect.y, rect.width, rect.height);
    // The old pixels lay within their own bounding box, so this one rectangle covers what was
    // removed as well as what was filled.
    refreshSelectionRectR(t.view, t.selection, rect);
    return true;
}

bool selectExtend(CMangaEvent* controller, int pixels, uint8_t round, TProgressFunc progress)
{
    return runMorphCommand(controller, "Select (Extend)", pixels, round != 0, true, progress,
                           [](const TRect&, const TRect& after) { return after; });
}

bool selectShrink(CMangaEvent* controller, int pixels, uint8_t round, TProgressFunc progress)
{
    return runMorphCommand(controller, "Select (Shrink)", pixels, round != 0, false, progress,
                           [](const TRect& before, const TRect&) { return before; });
}

bool selectAuto(CMangaEvent* controller, int x, int y, int op, int expand,
                TProgressFunc progress)
{
    TSelectTarget t;
    const std::string name = selectUndoName(op, "Auto");
    // Tested before the guards, so an unknown op does not even commit a pending liquify.
    if (name.empty() || !beginSelectCommand(controller, true, t))
        return false;
    CCommandRunningScope running(controller);
    const CLongOperationScope busy(1);
    CImageTile8 region;
    int ox = 0, oy = 0;
    if (!findWandRegion(controller, t, x, y, region, ox, oy))
        return false;
    // A positive expand grows the region, a negative one shrinks it and 0 leaves it. Either way
    // this works on the region before it meets the selection, so the existing selection is not
    // grown or shrunk along with it.
    if (expand > 0 && !extendMaskTile8(region, expand, progress))
        return false;
    if (expand < 0 && !shrinkMask(region, -expand, progress))
        return false;
    idleHook();
    // Fetched anew after the idle hook and checked for null again; without a paint state the edges
    // are not smoothed.
    const CPaintState* paint = commandPaintState(controller);
    if (paint && paint->wandAA
        && !smoothMaskEdges(region, intersectRects(region.tileBounds(), wholeMask(region))))
        return false;

    CImageTile8& mask = t.selection->mask;
    const TRect bounds = region.tileBounds();
    // The bounds are in the searched picture's coordinates. Bounds at (60, 60) in a layer at (40,
    // -10) lie at (100, 50) on the canvas.
    TRect placed(bounds.x + ox, bounds.y + oy, bounds.width, bounds.height);
    placed = intersectRects(placed, wholeMask(mask));
    // Replacing and intersecting can change the mask outside the region, so they record all of it.
    // So does a region that is empty or wholly off the canvas, which has no rectangle to record.
    const bool wholeRecord = op == kSelectReplace || op == kSelectIntersect || placed.isNull();
    CEditLock lock(t.view);
    if (!t.history->pushSelection(mask, wholeRecord ? wholeMask(mask) : placed,
                                  t.document->currentSelectionIndex(), t.selection->mode, name))
        return false;
    t.selection->mode = kSelectModeShape;
    TBlendParam8 param;
    param.opacity = 255;
    param.color = 255;
    // Replace shares the add mode: on the mask cleared below, the sum is the region itself.
    param.op = op == kSelectSubtract ? kBlendSub : op == kSelectIntersect ? kBlendMul : kBlendAdd;
    // Intersecting blits the whole region, because its zeros are what removes the selection. For
    // the other operations zeros change nothing, so the tile bounds are enough.
    if (op == kSelectIntersect) {
        (void)blitImage(mask, param, ox, oy, region);
        refreshSelectionRectR(t.view, t.selection, TRect(ox, oy, region.width, region.height));
    } else {
        if (op == kSelectReplace)
            mask.clear();
        (void)blitFromRect(mask, param, bounds.x + ox, bounds.y + oy, region, bounds);
        if (op == kSelectReplace)
            rebuildSelectionRectR(t.view, t.selection, placed);
        else
            refreshSelectionRectR(t.view, t.selection, placed);
    }
    t.selection->outline.reset(&mask);
    return true;
}

bool selectRect(CMangaEvent* controller, double x, double y, double width, double height,
                double shapeWidth, double shapeHeight, int op)
{
    TSelectTarget t;
    const std::string name = selectUndoName(op, "Rect");
    if (name.empty() || !beginBoxShape(controller, t, x, y, width, height))
        return false;
    const double a = viewRotation(t);
    const double cx = x + width / 2, cy = y + height / 2;
    // The dragged box and the shape's own size are tested separately, and an area in either one is
    // enough. In a turned view the shape is drawn from shapeWidth and shapeHeight about the box's
    // centre.
    const bool sized = width * height != 0 || shapeWidth * shapeHeight != 0;
    const double ratio = selectCornerRatio(commandPaintState(controller));
    TShapeJob job;
    // Turned or rounded rectangles are filled as polygons and end in shape mode. An upright,
    // square-cornered one is filled directly and can keep rectangle mode. A NaN rotation takes the
    // polygon route with an angle of 0.
    if (a != 0.0 || std::isnan(a) || ratio >= 0.0) {
        if (!sized)
            return deselectForEmptyShape(controller, t);
        const double angle = std::isnan(a) ? 0.0 : a;
        job.region = a != 0.0 ? marginSquare(cx, cy, shapeWidth, shapeHeight)
                              : TRect(int(x), int(y), int(width), int(height));
        const TPolygonFill fill = shapeFill(commandPaintState(controller), false);
        job.draw = [=](CImageTile8& target) {
            TPointList outline;
            if (ratio >= 0.0)
                roundRectOutline(outline, cx, cy, shapeWidth, shapeHeight, angle, ratio);
            else
                rectOutline(outline, cx, cy, shapeWidth, shapeHeight, angle);
            (void)fillPolygonTile8(&fill, target, outline, 255, 255);
        };
    } else {
        // Corner and size are cut to whole pixels, then clipped to the mask. A rectangle that lies
        // wholly off the canvas is treated like one without size and deselects, whatever op is.
        int ix = int(x), iy = int(y), iw = int(width), ih = int(height);
        const CImageTile8& mask = t.selection->mask;
        if (!clipRectToSize(mask.width, mask.height, ix, iy, iw, ih) || !sized)
            return deselectForEmptyShape(controller, t);
        job.region = TRect(ix, iy, iw, ih);
        job.plainRect = job.region;
        job.replaceMode = kSelectModeRect;
        job.draw = [=](CImageTile8& target) { (void)fillRect(target, ix, iy, iw, ih, uint8_t(255)); };
    }
    return runShapeCommand(t, op, name, job);
}

bool selectEllipse(CMangaEvent* controller, double x, double y, double width, double height,
                   double shapeWidth, double shapeHeight, int op)
{
    TSelectTarget t;
    const std::string name = selectUndoName(op, "Ellipse");
    if (name.empty() || !beginBoxShape(controller, t, x, y, width, height))
        return false;
    if (width * height == 0 && shapeWidth * shapeHeight == 0)
        return deselectForEmptyShape(controller, t);
    const double a = viewRotation(t);
    const double cx = x + width / 2, cy = y + height / 2;
    TShapeJob job;
    // In an upright view, the margin of 2 pixels makes up for the truncation and the soft edge.
    // For x 10.7 and width 5.6 the region starts at 8 and is 9 wide, so it ends at 17, past the
    // ellipse's right end at 16.3.
    job.region = a != 0.0 ? marginSquare(cx, cy, shapeWidth, shapeHeight)
                          : TRect(int(x) - 2, int(y) - 2, int(width) + 4, int(height) + 4);
    // In a turned view the dragged box is not the ellipse's size, so its own width and height are
    // used.
    const double ew = a != 0.0 ? shapeWidth : width, eh = a != 0.0 ? shapeHeight : height;
    const TPolygonFill fill = shapeFill(commandPaintState(controller), false);
    job.draw = [=](CImageTile8& target) {
        TPointList outline;
        ellipseOutline(outline, cx, cy, ew, eh, a);
        (void)fillPolygonTile8(&fill, target, outline, 255, 255);
    };
    return runShapeCommand(t, op, name, job);
}

bool selectPolygon(CMangaEvent* controller, const std::vector<TPointD>& given, int op,
                   uint8_t smooth)
{
    TSelectTarget t;
    const std::string name = selectUndoName(op, "Polygon");
    if (name.empty() || !beginSelectCommand(controller, true, t))
        return false;
    const double ratio = selectCornerRatio(commandPaintState(controller));
    std::vector<TPointD> rounded;
    // Rounding needs the smooth argument, the RoundCorner option and at least three points.
    // Otherwise the given points are used as they are.
    if (smooth && ratio >= 0.0 && given.size() >= 3) {
        TBezierPath path;
        path.setSmoothClosed(given, ratio);
        path.flatten(rounded);
    }
    // Binds to one of the two lists without copying. An empty flattened path falls back to the
    // given points.
    const std::vector<TPointD>& points = rounded.empty() ? given : rounded;
    TShapeJob job;
    // Each point counts as one pixel. The conversion saturates, so a coordinate beyond the range
    // of int cannot overflow, and runShapeCommand later clips the region to the canvas.
    for (const TPointD& p : points)
        job.region.unite(TRect(saturateTrunc(p.x), saturateTrunc(p.y), 1, 1));
    // One pixel all round takes in the truncated fractions and the soft edge of the outline.
    job.region.inflate(1, 1);
    const TPolygonFill fill = shapeFill(commandPaintState(controller), true);
    // Holds points by reference, which works because runShapeCommand calls it before this function
    // returns. The job must not be kept for later.
    job.draw = [&points, fill](CImageTile8& target) {
        // With fewer than three points nothing is drawn, but the command still runs: a replace
        // then leaves an empty selection with its record.
        if (points.size() >= 3)
            (void)fillPolygonTile8(&fill, target, points, 255, 255);
    };
    return runShapeCommand(t, op, name, job);
}

bool selectPath(CMangaEvent* controller, const std::vector<TPointD>& points, int op)
{
    std::vector<TPointD> smooth;
    // The smoothed copy goes on as a polygon, so the history shows the same name as for
    // selectPolygon, and fewer than three points are handled there.
    smoothPolyline(points, smooth);
    return selectPolygon(controller, smooth, op);
}

} // namespace vemo
