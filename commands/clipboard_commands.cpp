/*
 * Moves pixels and layers between the document, the clipboard for images and a second document
 * used as the own clipboard. An image copy fills a TCopiedImage with pixels cut to the selection,
 * puts them on the clipboard in their own depth and keeps their place in the canvas settings,
 * where a paste looks it up. Cuts copy first, then record, then erase. Image pastes all end in
 * insertImage, which adds a layer or, on a vector layer, an image object. The own clipboard
 * instead carries whole layers, with an origin that says where they lay.
 */
#include "commands/clipboard_commands.h"

#include "_manga/canvas_settings.h"
#include "_manga/document_reshape.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "commands/edit_command.h"
#include "commands/rasterize_document.h"
#include "formats/clipboard_image.h"
#include "history/history_refresh.h"
#include "history/layer_extent.h"
#include "history/undo_history.h"
#include "image/image_base.h"
#include "image/region_blend.h"
#include "objects/vector_object.h"
#include "render/layer_compositor.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

constexpr TUpdateFlags kCutFlags = 289;
constexpr TUpdateFlags kPasteFlags = 2464;
constexpr TUpdateFlags kPasteOwnFlags = 0x0AA0;

// Null stands both for no selection and for a selection with an empty mask, so callers handle the
// two alike. The pointer leads into the document's own selection and is valid only as long as that
// mask is.
const CImageTile8* selectionCoverage(const CMangaDoc& doc)
{
    const CMangaSelect* selection = doc.currentSelection();
    return selection && selection->mask.hasContent() ? &selection->mask : nullptr;
}

// The argument order of the blends is parameters, target, target x and y, source, source x and y,
// width, height, cut masks. Holding them as pointers in a rule lets cutGrid serve every depth with
// one body.
template <class Grid, class Param>
using TTileBlend = bool (*)(Param&, Grid&, int, int, const Grid&, int, int, int, int, const TBlendCutMaskList*);
template <class Grid, class Param>
using TCoverageBlend = bool (*)(Param&, Grid&, int, int, const CImageTile8&, int, int, int, int,
                                const TBlendCutMaskList*);

// How one depth is taken: the op that copies the grid and the op that cuts
// the copy to the coverage (keeping only what is selected).
template <class Grid, class Param>
struct TCutRule {
    using TParam = Param;
    TTileBlend<Grid, Param> copy;
    int copyOp;
    TCoverageBlend<Grid, Param> shape;
    int shapeOp;
};

// The grid placed at (ox, oy) in canvas pixels, cut to the bounds of the
// coverage (at the canvas origin) and through it to the selection's shape.
// Without coverage the grid is taken whole, from its first used pixel when
// it lies partly off the canvas's top or left.
template <class Grid, class Param>
bool cutGrid(const TCutRule<Grid, Param>& rule, const Grid& grid, int ox, int oy,
             const CImageTile8* coverage, Grid& out, int& atX, int& atY)
{
    Param copy;
    copy.op = TBlendOp(rule.copyOp);
    if (!coverage) {
        // Example: a grid 200 wide at ox = -20 whose first used pixel is (12, 5) gives a copy 188
        // wide, with that pixel at (0, 0). With both offsets at 0 or more, c stays at zero and
        // nothing is shifted.
        const TRect c = ox < 0 || oy < 0 ? grid.contentBounds() : TRect();
        if (!out.resize(grid.width - c.x, grid.height - c.y))
            return false;
        (void)rule.copy(copy, out, -c.x, -c.y, grid, 0, 0, grid.width, grid.height, nullptr);
        atX = atY = 0;
        return true;
    }
    // Example: bounds starting at (100, 40) and a grid at ox = 80 put the grid at x = -20 in the
    // copy, so its column 20 becomes column 0. The coverage then goes in at (-100, -40), which
    // lines its first used column and row up with the copy's edge.
    const TRect b = coverage->contentBounds();
    if (!out.resize(b.width, b.height))
        return false;
    (void)rule.copy(copy, out, ox - b.x, oy - b.y, grid, 0, 0, grid.width, grid.height, nullptr);
    Param shape;
    shape.op = TBlendOp(rule.shapeOp);
    (void)rule.shape(shape, out, -b.x, -b.y, *coverage, 0, 0, coverage->width, coverage->height, nullptr);
    // The place is given in canvas pixels, so a paste can return the copy to where it was taken.
    atX = b.x;
    atY = b.y;
    return true;
}

// Colour keeps its alpha reduced outside the coverage; grey values and bits
// keep what lies under it.
const TCutRule<CImageTile32, TBlendParam32> kCutColour{blendTile32ToTile32, kBlendCopy,
                                                       blendTile8ToTile32, kBlendEraseOutside};
const TCutRule<CImageTile8, TBlendParam8> kCutGrey{blendTile8ToTile8, kBlendCopy, blendTile8ToTile8,
                                                   kBlendIntersect};
// On a blank target, OR of bits gives the same result as a plain copy. The bits share TBlendParam8
// with the grey rule.
const TCutRule<CImageTile1, TBlendParam8> kCutBits{blendTile1ToTile1, kBlendOr, blendTile8ToTile1,
                                                   kBlendIntersect};

// The depths a copy takes (32, 8 and 1 bits), their cut rules and the
// copy's image of each.
template <class TImage>
constexpr bool kCopiedDepth = TImageBits<TImage>::value == 1 || TImageBits<TImage>::value == 8
                              || TImageBits<TImage>::value == 32;

// Four values are passed though a copy takes only three depths; colour stands twice to fill the
// slot of the depth that the static_assert turns away.
template <class TImage>
const auto& cutRuleOf()
{
    static_assert(kCopiedDepth<TImage>, "a depth the copy takes");
    return pickEditedDepth<TImage>(kCutBits, kCutGrey, kCutColour, kCutColour);
}

// The images must stand in the same order as the rules in cutRuleOf, so that a rule and its target
// always have the same grid type.
template <class TImage>
auto& copiedImageOf(TCopiedImage& copied)
{
    static_assert(kCopiedDepth<TImage>, "a depth the copy takes");
    return pickEditedDepth<TImage>(copied.image1, copied.image8, copied.image32, copied.image32);
}

// A raster layer of a depth the copy takes.
bool takesCopy(const CMangaLayer& layer)
{
    return valueOfEditedGrid(layer, false,
                             [](const auto& grid) { return kCopiedDepth<TPlainImageOf<decltype(grid)>>; });
}

// The coverage (canvas pixels; the grid's pixel (0, 0) at (x, y) of it)
// taken out of a grid: colour loses its alpha, grey and bits their ink.
void eraseCoverage(CImageTile32& grid, const CImageTile8& coverage, int x, int y)
{
    TBlendParam32 p;
    p.op = kBlendErase;
    (void)blendTile8ToTile32(p, grid, x, y, coverage, 0, 0, coverage.width, coverage.height);
}

// Overloads on the grid type let the generic visitor in cutCommand call one name for whichever
// depth the layer has. The caller passes the negated layer offset: for a layer at x = 15 the
// coverage goes in at -15, so its column 15 meets grid column 0.
void eraseCoverage(CImageTile8& grid, const CImageTile8& coverage, int x, int y)
{
    TBlendParam8 p;
    p.op = kBlendSub;
    (void)blendTile8ToTile8(p, grid, x, y, coverage, 0, 0, coverage.width, coverage.height);
}

void eraseCoverage(CImageTile1& grid, const CImageTile8& coverage, int x, int y)
{
    TBlendParam8 p;
    p.op = kBlendSub;
    (void)blendTile8ToTile1(p, grid, x, y, coverage, 0, 0, coverage.width, coverage.height);
}

// The 16-bit mask as 8-bit grey, its high byte.
bool maskAsGrey(const CImageTile16& mask, CImageTile8& grey)
{
    if (!grey.resize(mask.width, mask.height))
        return false;
    // Zero pixels are skipped, since the resized image is taken to read 0 there already. 0x8000
    // becomes 128, while values below 0x0100 have no high byte and become 0.
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (const uint16_t v = mask.getPixel(x, y))
                grey.setPixel(x, y, uint8_t(v >> 8));
    grey.compact();
    return true;
}

// Renders the document into an image of canvas size. The compositor has to be pointed at the
// document first, because flattenToTiles takes no document of its own. Without a compositor, or
// when the image cannot be sized, the result is false.
bool flatten(CMangaDoc& doc, const TRenderOptions& options, CImageTile32& image)
{
    CLayerCompositor* compositor = doc.compositor();
    if (!compositor || !image.resize(doc.width(), doc.height()))
        return false;
    compositor->setDocument(&doc);
    return compositor->flattenToTiles(image, options);
}

// A composed image already starts at the canvas origin, so cutGrid gets the offset (0, 0). The
// copy is 32 bits deep whatever the depth of the layers in it.
bool composedCopy(CMangaDoc& doc, const CImageTile32& composed, TCopiedImage& copied)
{
    copied.depth = 32;
    return cutGrid(kCutColour, composed, 0, 0, selectionCoverage(doc), copied.image32, copied.x, copied.y);
}

// Keeps the place of the copy together with the document's address, which pastePoint later
// presents to ask for it. The settings are optional: without them the copy still counts as made,
// and only its place is not kept.
void rememberCopy(CMangaEvent* controller, const CMangaDoc& doc, const TCopiedImage& copied)
{
    CCanvasSettings* settings = controller->canvasSettings();
    if (!settings)
        return;
    settings->copyOriginX = copied.x;
    settings->copyOriginY = copied.y;
    settings->copySource = &doc;
    settings->setDefaultDpi(doc.dpi());
}

// depth says which of the three images is filled. The 0 that copyLayerImage and copyMergedImage
// start with leads to false, so a copy without pixels never reaches the clipboard.
bool putOnClipboard(const TCopiedImage& copied)
{
    switch (copied.depth) {
    case 32: return copyTileImageToClipboard(copied.image32);
    case 8: return copyTileImage8ToClipboard(copied.image8);
    case 1: return copyTileImage1ToClipboard(copied.image1);
    default: return false;
    }
}

// The common frame of copyCommand and copyMerged; copy is the function that fills the image. The
// place is remembered only once the clipboard has taken the pixels, so a failed copy leaves the
// earlier origin in force.
template <class Copy>
bool copyAndRemember(CMangaEvent* controller, Copy copy)
{
    const TEditContext context(controller);
    if (!context.doc)
        return false;
    CWaitCursorScope cursor;
    TCopiedImage copied;
    if (!copy(controller, copied) || !putOnClipboard(copied))
        return false;
    rememberCopy(controller, *context.doc, copied);
    return true;
}

} // namespace

// The cases are tried in a fixed order: several flagged layers or a folder are composed to colour,
// then an edited mask, then text, then the layer's own grid. Several flagged layers therefore win
// even while the current layer's mask is being edited.
bool copyLayerImage(CMangaEvent* controller, TCopiedImage& copied)
{
    copied.depth = 0;
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer)
        return false;
    CMangaDoc& doc = *context.doc;
    const CImageTile8* coverage = selectionCoverage(doc);
    if (doc.flaggedCount() > 1 || layer->isFolder()) {
        TRenderOptions options;
        options.background = 0;
        options.showDrafts = 1;
        CImageTile32 composed;
        if (doc.flaggedCount() > 1) {
            options.selectedOnly = 1;
            if (!flatten(doc, options, composed))
                return false;
        } else {
            // A single folder is composed by itself, so the compositor is driven directly instead
            // of through flatten, which renders the document.
            CLayerCompositor* compositor = doc.compositor();
            if (!compositor)
                return false;
            compositor->setDocument(&doc);
            if (!compositor->composeLayerToTiles(composed, *layer))
                return false;
        }
        return composedCopy(doc, composed, copied);
    }
    // While the mask is being edited it is the mask that gets copied, as grey, and it is placed by
    // its own offsets rather than the layer's.
    if (layer->isEditingMask()) {
        const CLayerMask& mask = *layer->mask();
        CImageTile8 grey;
        copied.depth = 8;
        return maskAsGrey(mask.image, grey)
               && cutGrid(kCutGrey, grey, mask.offsetX(), mask.offsetY(), coverage, copied.image8,
                          copied.x, copied.y);
    }
    const int ox = layer->offsetX(), oy = layer->offsetY();
    // Text is taken as its whole colour picture, without the coverage. The assignment returns no
    // status, so the widths are compared to tell whether the picture arrived.
    if (layer->isText()) {
        copied.depth = 32;
        copied.image32 = layer->grid32;
        copied.x = copied.y = 0;
        return copied.image32.width == layer->grid32.width;
    }
    return valueOfEditedGrid(*layer, false, [&](const auto& grid) {
        using TImage = TPlainImageOf<decltype(grid)>;
        // This must be if constexpr: cutRuleOf has a static_assert, so its call would not even
        // compile for a depth the copy does not take.
        if constexpr (!kCopiedDepth<TImage>) {
            return false; // no pixels this copy takes
        } else {
            // The depth is set before the cut is tried, so after a failure it may be other than 0.
            // Callers have to go by the return value.
            copied.depth = TImageBits<TImage>::value;
            return cutGrid(cutRuleOf<TImage>(), grid, ox, oy, coverage, copiedImageOf<TImage>(copied), copied.x,
                           copied.y);
        }
    });
}

bool copyMergedImage(CMangaEvent* controller, TCopiedImage& copied)
{
    copied.depth = 0;
    const TEditContext context(controller);
    if (!context.doc)
        return false;
    TRenderOptions options;
    options.background = 0;
    // The merged copy follows the document's setting, so with only the active layer shown, only
    // that layer is rendered.
    options.activeLayerOnly = context.doc->showActiveLayerOnly() ? 1 : 0;
    CImageTile32 composed;
    return flatten(*context.doc, options, composed) && composedCopy(*context.doc, composed, copied);
}

bool copyCommand(CMangaEvent* controller) { return copyAndRemember(controller, copyLayerImage); }

bool copyMerged(CMangaEvent* controller) { return copyAndRemember(controller, copyMergedImage); }

// With wholeLayer false, a call without a selection changes no pixels and returns 0.
TUpdateFlags cutSelection(CMangaEvent* controller) { return cutCommand(controller, false); }

namespace {

// The whole current layer cut: its grid to the clipboard, then emptied,
// under one snapshot of the layer.
TUpdateFlags cutWholeLayer(CMangaEvent* controller, const TEditContext& context, CMangaLayer& layer)
{
    TCopiedImage copied;
    const bool taken = valueOfEditedGrid(layer, false, [&](const auto& grid) {
        using TImage = TPlainImageOf<decltype(grid)>;
        if constexpr (!kCopiedDepth<TImage>) {
            return false;
        } else {
            copied.depth = TImageBits<TImage>::value;
            auto& image = copiedImageOf<TImage>(copied);
            // The grid is copied whole, without cutGrid, because there is no selection to cut it
            // to. Comparing both sizes afterwards detects a copy that did not come out.
            image = grid;
            return image.width == grid.width && image.height == grid.height;
        }
    });
    copied.x = copied.y = 0;
    // Nothing is erased unless the clipboard holds what is taken away.
    if (!taken || !putOnClipboard(copied))
        return 0;
    rememberCopy(controller, *context.doc, copied);
    CEditLock lock(context.view);
    // The layer has to be recorded before its grid is cleared, or undo would have only the empty
    // grid. If the push fails, the clipboard already holds the copy but the layer is still intact.
    if (!context.history->pushLayer(layer, context.doc->currentLayerIndex(), "Cut"))
        return 0;
    visitEditedGrid(layer, [](auto& grid) { grid.clear(); });
    context.doc->markLayerChanged(&layer);
    refreshLayer(context.view, &layer);
    return kCutFlags;
}

} // namespace

// Cuts the selected part of the current layer. wholeLayer matters only when nothing is selected:
// then it allows the full layer to be cut, where otherwise the call returns 0. A failure on the
// way returns before any pixel is erased.
TUpdateFlags cutCommand(CMangaEvent* controller, bool wholeLayer)
{
    (void)commitLiquify(controller);
    // Built after the liquify commit, so the layer and history are read in the state that the
    // commit left.
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !context.history || layer->isHiddenOrLocked() || layer->isEditingMask())
        return 0;
    const CImageTile8* coverage = selectionCoverage(*context.doc);
    // Tested before the clipboard is touched, since the erase below can handle only these depths.
    // Without this test a layer could be copied and then not be cut.
    if (!takesCopy(*layer))
        return 0;
    if (!coverage) {
        if (!wholeLayer)
            return 0;
        CWaitCursorScope cursor;
        return cutWholeLayer(controller, context, *layer);
    }
    CWaitCursorScope cursor;
    TCopiedImage copied;
    // Nothing is erased unless the clipboard holds what is taken away.
    if (!copyLayerImage(controller, copied) || !putOnClipboard(copied))
        return 0;
    rememberCopy(controller, *context.doc, copied);
    const TRect b = coverage->contentBounds();
    const int ox = layer->offsetX(), oy = layer->offsetY();
    // The selection's bounds in the grid's own pixels: a selection starting at x = 100 on a layer
    // at offset 30 gives 70. The record, the compacting and the refresh all use this rectangle.
    const TRect at(b.x - ox, b.y - oy, b.width, b.height);
    const int index = context.doc->currentLayerIndex();
    CEditLock lock(context.view);
    const bool pushed = valueOfEditedGrid(*layer, false, [&](auto& grid) {
        if constexpr (!kCopiedDepth<TPlainImageOf<decltype(grid)>>) {
            return false;
        } else {
            // Recording only this rectangle is enough, because the coverage has no content outside
            // its bounds and the erase changes nothing there. It must come before the erase, so
            // that the record holds the old pixels.
            if (!context.history->pushRect(grid, at, index, "Cut"))
                return false;
            eraseCoverage(grid, *coverage, -ox, -oy);
            grid.compactRect(at);
            return true;
        }
    });
    if (!pushed)
        return 0;
    context.doc->markLayerChanged(layer);
    refreshLayerRectR(context.view, layer, at);
    return kCutFlags;
}

namespace {

// A vector layer takes the image as a new image object at (x, y), after the
// current object, recorded as one object addition.
TUpdateFlags insertImageObject(const TEditContext& c, const CImageTile32* image32,
                               const CImageTile8* image8, const CImageTile1* image1, int x, int y,
                               const std::string& name)
{
    // insertImage has already checked that there is a current layer, that it is a vector layer and
    // that one image is given. image1 is dereferenced without a test when the other two are null,
    // so a new caller must keep to the same conditions.
    CMangaLayer* layer = c.currentLayer();
    const int index = c.doc->currentLayerIndex();
    CEditLock lock(c.view);
    const int at = layer->vectorObjects().insertIndex();
    CVectorObject* object = c.doc->insertVectorObject(layer, at);
    if (!object)
        return 0;
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    // The record and the removal on failure need the index at which the object really stands, so
    // it is searched by address instead of being taken from at.
    int objectIndex = 0;
    while (objectIndex < objects.count() && objects.at(objectIndex) != object)
        ++objectIndex;
    const bool made = image32 ? object->setImage32Grid(*image32, kVectorImage)
                              : (image8 ? object->setImage8Grid(*image8, kVectorImage)
                                        : object->setImage1Grid(*image1, kVectorImage));
    // Nothing is recorded for an object that could not take the image.
    if (!made || !c.history->pushVectorAdded(index, objectIndex, name)) {
        (void)objects.removeAt(objectIndex);
        return 0;
    }
    // The object is placed after the record, which is given only the two indices and the name.
    object->moveTo(x, y);
    object->props.dpi = c.doc->dpi();
    // The canvas shows the layer through the picture of its objects.
    layer->refreshVectorImage();
    updateLayerCaches(*layer);
    c.doc->markLayerChanged(layer);
    refreshLayer(c.view, layer);
    finishDocumentChange(c.controller);
    return kPasteFlags;
}

} // namespace

// Adds one image at (x, y) in canvas pixels as a new layer of the same depth, or as an object when
// the current layer is a vector layer. If more than one image is given, colour wins over grey and
// grey over bits. A current layer is required, as its kind decides the path.
TUpdateFlags insertImage(CMangaEvent* controller, const CImageTile32* image32,
                         const CImageTile8* image8, const CImageTile1* image1, int x, int y,
                         const std::string& name)
{
    (void)commitLiquify(controller);
    const TEditContext c(controller);
    if (!c.doc || !c.history || !c.currentLayer() || (!image32 && !image8 && !image1))
        return 0;
    CWaitCursorScope cursor;
    if (c.currentLayer()->isVector())
        return insertImageObject(c, image32, image8, image1, x, y, name);
    // Both the record and the guard below need the index that was current before the new layer
    // came in. The clip flag is also asked for now, while the document is still without that
    // layer.
    const int previous = c.doc->currentLayerIndex();
    bool clip = false;
    c.doc->clipFlagForNewLayer(clip);
    CEditLock lock(c.view);
    // A layer whose grid or tiles could not be had is no layer to paste in.
    const uint64_t failuresBefore = imageAllocFailureCount();
    int pos = 0;
    CMangaLayer* layer = image32 ? c.doc->addLayer32(pos, true, false)
                                 : (image8 ? c.doc->addLayer8(pos, true, 0) : c.doc->addLayer1(pos, true));
    if (!layer)
        return 0;
    // Until recorded() is called, this guard takes the layer out again when the function returns,
    // so the failures below can simply return 0. It is declared after the lock and therefore
    // destroyed first, which keeps the removal under the lock.
    CUnrecordedLayer added(*c.doc, layer, previous);
    applyClipFlag(*layer, clip);
    // The new grid grows to the right and down to hold the whole image; a
    // layer that cannot hold it, or take its pixels, is taken back.
    const auto place = [&](auto& grid, const auto& image, auto blend, auto& param) {
        // Example: a grid 800 wide with an image 300 wide at x = 700 grows to 1000. At x = -50 the
        // image ends at 250, so the width stays 800 and the image's first 50 columns fall outside
        // the grid.
        const int w = std::max(grid.width, x + image.width);
        const int h = std::max(grid.height, y + image.height);
        if ((w != grid.width || h != grid.height) && !grid.resize(w, h))
            return false;
        // Comes after the resize, when the grid has its final size.
        c.doc->allocLayerLevels(layer);
        param.op = kBlendCopy;
        (void)blend(param, grid, x, y, image, 0, 0, image.width, image.height, nullptr);
        grid.compact();
        // A tile the blend could not have leaves a hole in the picture.
        return imageAllocFailureCount() == failuresBefore;
    };
    // place compares with the failure count read before the layer was made, so an allocation that
    // failed while making the layer counts as much as one that failed in the blend.
    bool placed = false;
    if (image32) {
        TBlendParam32 p;
        placed = place(layer->grid32, *image32, &blendTile32ToTile32, p);
    } else if (image8) {
        TBlendParam8 p;
        placed = place(layer->grid8, *image8, &blendTile8ToTile8, p);
    } else {
        TBlendParam8 p;
        placed = place(layer->grid1, *image1, &blendTile1ToTile1, p);
    }
    const int index = c.doc->indexOfLayer(layer);
    // The addition is recorded only once the pixels are in place, so an image that could not be
    // placed leaves no undo step behind.
    if (!placed || !c.history->pushLayerAdd(index, previous, name))
        return 0;
    added.recorded();
    c.doc->setCurrentLayer(index);
    refreshLayer(c.view, layer);
    finishDocumentChange(c.controller);
    return kPasteFlags;
}

TUpdateFlags importImage8AsLayer(CMangaEvent* controller, const CImageTile8& image, int x, int y,
                                 const std::string& name)
{
    return insertImage(controller, nullptr, &image, nullptr, x, y, name);
}

TUpdateFlags importImage1AsLayer(CMangaEvent* controller, const CImageTile1& image, int x, int y,
                                 const std::string& name)
{
    return insertImage(controller, nullptr, nullptr, &image, x, y, name);
}

namespace {

// Where a paste lands: the copy origin kept for this document.
void pastePoint(CMangaEvent* controller, int& x, int& y)
{
    // The point stays (0, 0) when there is no document or no settings to ask. The document is
    // passed along because the origin is kept for the document that was copied from.
    x = y = 0;
    const TEditContext context(controller);
    if (!context.doc)
        return;
    if (const CCanvasSettings* settings = controller->canvasSettings())
        settings->rememberedPoint(x, y, context.doc);
}

} // namespace

// The image's top left pixel goes to the remembered point: for a copy cut at bounds starting at
// (100, 40), rememberCopy stored exactly that point.
TUpdateFlags pasteImageAtPoint(CMangaEvent* controller, const CImageTile32& image, const std::string& name)
{
    int x = 0, y = 0;
    pastePoint(controller, x, y);
    return insertImage(controller, &image, nullptr, nullptr, x, y, name);
}

TUpdateFlags pasteImage8AtPoint(CMangaEvent* controller, const CImageTile8& image, const std::string& name)
{
    int x = 0, y = 0;
    pastePoint(controller, x, y);
    return insertImage(controller, nullptr, &image, nullptr, x, y, name);
}

TUpdateFlags pasteImage1AtPoint(CMangaEvent* controller, const CImageTile1& image, const std::string& name)
{
    int x = 0, y = 0;
    pastePoint(controller, x, y);
    return insertImage(controller, nullptr, nullptr, &image, x, y, name);
}

// Reads the clipboard once and branches on the depth it reports; only the image of that depth is
// used. The document is tested first, so the clipboard is not read when there is nothing to paste
// into.
TUpdateFlags pasteClipboard(CMangaEvent* controller)
{
    const TEditContext context(controller);
    if (!context.doc)
        return 0;
    CImageTile32 image32;
    CImageTile8 image8;
    CImageTile1 image1;
    int depth = 0;
    if (!pasteClipboardImage(image32, image8, image1, depth))
        return 0;
    switch (depth) {
    case 32: return pasteImageAtPoint(controller, image32, "Paste (32bpp)");
    case 8: return pasteImage8AtPoint(controller, image8, "Paste (8bpp)");
    case 1: return pasteImage1AtPoint(controller, image1, "Paste (1bpp)");
    default: return 0;
    }
}

// ---- The own clipboard

namespace {

// The raster pixels of a copied layer outside the selection taken away, as
// a copy of the selected part keeps them.
void cutLayerToSelection(CMangaLayer& layer, const CImageTile8& coverage)
{
    // The coverage lies at the canvas origin and the grid at the layer's offset, so the coverage
    // goes in at the negated offset: on a layer at x = 40, its column 40 meets grid column 0.
    const int ox = layer.offsetX(), oy = layer.offsetY();
    const auto cut = [&](const auto& rule, auto& grid) {
        // rule arrives as a const reference, and a member type cannot be named through a
        // reference, so both are stripped first. Only the shaping half of the rule is used,
        // because the layer is already a copy and can be cut in place.
        typename std::remove_const_t<std::remove_reference_t<decltype(rule)>>::TParam shape;
        shape.op = TBlendOp(rule.shapeOp);
        (void)rule.shape(shape, grid, -ox, -oy, coverage, 0, 0, coverage.width, coverage.height,
                         nullptr);
        grid.compact();
    };
    const bool cutOut = valueOfEditedGrid(layer, false, [&](auto& grid) {
        using TImage = TPlainImageOf<decltype(grid)>;
        if constexpr (kCopiedDepth<TImage>)
            cut(cutRuleOf<TImage>(), grid);
        // Tells whether the grid was of a depth that can be cut. A layer for which this is false
        // keeps its pixels, and its caches need no update.
        return kCopiedDepth<TImage>;
    });
    if (!cutOut)
        return;
    updateLayerCaches(layer);
}

} // namespace

// Replaces the clipboard's contents with copies of the selected layers, cut and cropped to the
// selection if there is one. origin receives the rectangle they came from, in the source canvas's
// pixels. The old layers are deleted before the first copy is made, so a later failure can leave
// the clipboard empty or partly filled.
bool copyLayersToOwnClipboard(CMangaEvent* controller, CMangaDoc& clipboard, TRect& origin)
{
    const TEditContext c(controller);
    if (!c.doc)
        return false;
    CWaitCursorScope cursor;
    const CMangaDoc& source = *c.doc;
    clipboard.copySettingsFrom(source);
    clipboard.layers().deleteAll();
    std::vector<int> indices = source.selectedLayerIndices();
    // With no layer selected, the current one is copied; with no current layer either, the
    // clipboard ends up without layers and the call still returns true.
    if (indices.empty() && source.currentLayer())
        indices.push_back(source.currentLayerIndex());
    for (int i : indices) {
        // Each copy goes in after the last layer, which keeps the source order: layers 2 and 5
        // become 0 and 1. For the first one the index is -1, as the clipboard is still empty.
        CMangaLayer* copy = clipboard.insertLayerCopy(clipboard.layerCount() - 1, source.layerAt(i));
        if (!copy)
            return false;
    }
    // A folder that did not come along leaves its members at the top level.
    for (int i = 0; i < clipboard.layerCount(); ++i)
        if (CMangaLayer* layer = clipboard.layerAt(i);
            layer->parentId() != -1 && !clipboard.layerById(layer->parentId()))
            layer->setParentId(-1);
    clipboard.setCurrentLayer(clipboard.layerCount() - 1);

    // Without a usable selection the origin is the whole canvas, so its x and y are 0 and a paste
    // shifts nothing.
    origin = TRect(0, 0, source.width(), source.height());
    const CImageTile8* coverage = selectionCoverage(source);
    if (!coverage)
        return true;
    const TRect bounds = coverage->contentBounds();
    if (bounds.isNull())
        return true;
    // The layers are cut before the canvas is resized, because the coverage is in the source
    // canvas's pixels, and the crop moves the clipboard's origin to the corner of bounds.
    for (int i = 0; i < clipboard.layerCount(); ++i)
        cutLayerToSelection(*clipboard.layerAt(i), *coverage);
    if (!resizeCanvas(clipboard, bounds, true, nullptr))
        return false;
    origin = bounds;
    return true;
}

// Simple is a clipboard with at most one layer, and that one without mask, materials, vector
// objects or folder role. A null or empty clipboard counts as simple too, so true does not mean
// that there is something to paste.
bool isClipboardSimple(const CMangaDoc* clipboard)
{
    if (!clipboard || clipboard->layerCount() == 0)
        return true;
    if (clipboard->layerCount() > 1)
        return false;
    const CMangaLayer& layer = *clipboard->layerAt(0);
    return !layer.hasMask() && !layer.materials().hasMaterials() && !layer.isVector()
           && !layer.isFolder();
}

// A single layer goes in after the current one, joins its folder and is recorded as one layer
// addition. Several go to the end of the layer list under a record of the whole document. The
// flags of finishRecordedChange are dropped in both cases in favour of the paste's own.
TUpdateFlags pasteOwnClipboard(CMangaEvent* controller, const CMangaDoc& clipboard,
                               const TRect& origin)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange) || clipboard.layerCount() == 0)
        return 0;
    CWaitCursorScope cursor;
    CMangaDoc& doc = *c.doc;
    const std::string name = "Paste Own Clipboard";
    // Read before anything is inserted, because the copies bring in ids from the clipboard that
    // could raise the maximum. With a highest id of 7, a single pasted layer gets 8.
    const int base = doc.maxLayerId();
    CEditLock lock(c.view);
    if (clipboard.layerCount() == 1) {
        const int previous = doc.currentLayer() ? doc.currentLayerIndex() : -1;
        const int parent = doc.currentLayer() ? doc.currentLayer()->parentId() : -1;
        CMangaLayer* copy = doc.insertLayerCopy(previous, clipboard.layerAt(0));
        if (!copy)
            return 0;
        // From here on, a return without recorded() takes the copy out again, so a failed push
        // leaves the document without it.
        CUnrecordedLayer added(doc, copy, previous);
        fitLayerExtent(*copy, origin.x, origin.y);
        copy->setId(base + 1);
        copy->setParentId(parent);
        const int index = doc.indexOfLayer(copy);
        if (!c.history->pushLayerAdd(index, previous, name))
            return 0;
        added.recorded();
        doc.setCurrentLayer(index);
        refreshLayer(c.view, copy);
        finishRecordedChange(c.controller, kUndoLayerAdd);
        return kPasteOwnFlags;
    }
    // The layer limit is tested before the push, so a paste that would exceed it adds no undo
    // step.
    if (doc.layerCount() + clipboard.layerCount() > CMangaDoc::kMaxLayers
        || !c.history->pushDocument(doc, name, nullptr))
        return 0;
    for (int i = 0; i < clipboard.layerCount(); ++i) {
        const CMangaLayer& layer = *clipboard.layerAt(i);
        CMangaLayer* copy = doc.insertLayerCopy(doc.layerCount() - 1, &layer);
        // A layer that could not be copied is passed over and the rest still go in; the document
        // record already made covers however many arrive.
        if (!copy)
            continue;
        fitLayerExtent(*copy, origin.x, origin.y);
        // The same base is given for every layer of the paste, so their new ids are all worked out
        // from one number, the highest id before the paste.
        renumberLayerIds(*copy, clipboard, layer, base);
    }
    doc.setCurrentLayer(doc.layerCount() - 1);
    finishRecordedChange(c.controller, kUndoDocument);
    return kPasteOwnFlags;
}

// Makes a new document from the clipboard's image, in the depth it reports. No canvas is touched
// when the clipboard gives no image or an unknown depth.
bool initDocumentFromClipboardImage(CCanvasCore& canvas, int dpi)
{
    TCopiedImage image;
    if (!pasteClipboardImage(image.image32, image.image8, image.image1, image.depth))
        return false;
    bool made = false;
    switch (image.depth) {
    case 32: made = initDocumentFromTiles(canvas, image.image32); break;
    case 8: made = initDocumentFromTiles(canvas, image.image8); break;
    case 1: made = initDocumentFromTiles(canvas, image.image1); break;
    default: return false;
    }
    if (!made || !canvas.document())
        return false;
    // The tiles bring no resolution into the calls above, so the dpi is set once the document
    // exists.
    canvas.document()->setDpi(dpi);
    return true;
}

// Makes a new document from the own clipboard, with its size, dpi, settings and layers. Bad sizes
// and an empty clipboard are refused before initDocument, so they leave the present document in
// place; a layer that fails to copy later returns false with the new document already set up.
bool initDocumentFromOwnClipboard(CCanvasCore& canvas, const CMangaDoc& clipboard)
{
    if (clipboard.width() <= 0 || clipboard.height() <= 0 || clipboard.layerCount() == 0
        || !canvas.initDocument(clipboard.width(), clipboard.height(), kLayerType32Bit, clipboard.dpi()))
        return false;
    CMangaDoc& doc = *canvas.document();
    doc.copySettingsFrom(clipboard);
    // Clears out whatever layer initDocument made, so that the document holds the clipboard's
    // layers alone.
    doc.layers().deleteAll();
    for (int i = 0; i < clipboard.layerCount(); ++i)
        if (!doc.insertLayerCopy(doc.layerCount() - 1, clipboard.layerAt(i)))
            return false;
    // The clipboard's index fits here as it is, because all layers were copied in order into an
    // empty list.
    doc.setCurrentLayer(clipboard.currentLayerIndex());
    // Cleared last, so no undo step can lead back into the building of the document or to layers
    // from before it.
    if (canvas.history())
        canvas.history()->clear();
    if (CCanvasView* view = canvas.view())
        view->invalidateAll();
    return true;
}

} // namespace vemo
