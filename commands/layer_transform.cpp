/*
 * Flips the current layer or folder in either direction through one shared path, with a table per
 * direction supplying the functions, record names and update flags. The path first settles what is
 * being flipped: a folder, a vector layer, a whole grid, a rectangle or a masked shape. Each
 * branch then keeps the same order: push the undo record, take the edit lock, change the pixels,
 * refresh the view. The record has to come first because it must hold the state before the flip,
 * and a failed push returns while the layer is still untouched.
 */
#include "commands/layer_transform.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_view.h"
#include "commands/edit_command.h"
#include "history/undo_history.h"
#include "image/masked_flip.h"
#include "image/tile_turns.h"
#include "objects/vector_object.h"

#include <string>
#include <tuple>
#include <vector>

namespace vemo {

namespace {

using namespace update_flag;

// One direction's functions, one per depth: the whole grid, inside a
// rectangle; the selected pixels only flip the same way in either direction.
template <class TImage>
using TWholeFlip = void (*)(CImageTile<TImage, 128>&, TProgressFunc);
template <class TImage>
using TRectFlip = void (*)(CImageTile<TImage, 128>&, const TRect&, TProgressFunc);

// Only the masked flip reads leftRight, since one function per depth serves both directions there;
// the other paths get their direction from the function pointers.
struct TFlipFaces {
    bool leftRight;
    // Entries are looked up by type, not by position, so each depth's image type may occur just
    // once in a tuple; a repeated type would not compile.
    std::tuple<TWholeFlip<CImage1>, TWholeFlip<CImage8>, TWholeFlip<CImage32>, TWholeFlip<CImage64>>
        whole;
    std::tuple<TRectFlip<CImage1>, TRectFlip<CImage8>, TRectFlip<CImage32>, TRectFlip<CImage64>>
        rect;
    void (CVectorObject::*object)();
    const char* layerName;
    const char* folderName;
    TUpdateFlags folderFlags;
};

const TFlipFaces kMirror = {true,
                            {mirrorTile1, mirrorTile8, mirrorTile32, mirrorTile64},
                            {mirrorRectTile1, mirrorRectTile8, mirrorRectTile32, mirrorRectTile64},
                            &CVectorObject::flipHorizontal, "Layer Mirror", "Folder Mirror",
                            NAVI_R | CHILD_R | LAYER_R};
const TFlipFaces kUpsideDown = {false,
                                {flipTile1, flipTile8, flipTile32, flipTile64},
                                {flipRectTile1, flipRectTile8, flipRectTile32, flipRectTile64},
                                &CVectorObject::flipVertical, "Layer Upside Down",
                                "Folder Upside Down",
                                LAYER | NAVI_R | CHILD | CHILD_R | LAYER_R};

// The grid argument serves only to deduce the depth at compile time; its pixels are not read.
template <class TGrid>
auto wholeFlipOf(const TFlipFaces& f, const TGrid&)
{
    return std::get<TWholeFlip<TPlainImageOf<TGrid>>>(f.whole);
}

template <class TGrid>
auto rectFlipOf(const TFlipFaces& f, const TGrid&)
{
    return std::get<TRectFlip<TPlainImageOf<TGrid>>>(f.rect);
}

// The layer's image is refreshed once, after the loop, so it shows every object already flipped.
void flipObjects(CMangaLayer& layer, const TFlipFaces& f)
{
    TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
    for (int i = 0; i < objects.count(); ++i)
        (objects.at(i)->*f.object)();
    layer.refreshVectorImage();
}

void flipWholeGrid(CMangaLayer& layer, const TFlipFaces& f)
{
    visitEditedGrid(layer, [&f](auto& grid) {
        wholeFlipOf(f, grid)(grid, nullptr);
        grid.compact();
    });
}

void flipGridRect(CMangaLayer& layer, const TRect& r, const TFlipFaces& f)
{
    visitEditedGrid(layer, [&](auto& grid) {
        rectFlipOf(f, grid)(grid, r, nullptr);
        grid.compactRect(r);
    });
}

// Mask and bounds are in document pixels while the grid starts at the layer's offset, so the
// negated offset goes along: with an offset of 10, document column 25 is grid column 15.
void flipGridMasked(CMangaLayer& layer, const CImageTile8& mask, const TRect& bounds,
                    const TFlipFaces& f)
{
    const int x = -layer.offsetX(), y = -layer.offsetY();
    visitEditedGrid(layer, [&](auto& grid) {
        using TImage = TPlainImageOf<decltype(grid)>;
        pickEditedDepth<TImage>(flipMaskedTile1, flipMaskedTile8, flipMaskedTile32,
                                flipMaskedTile64)(grid, mask, bounds, x, y, f.leftRight);
        grid.compact();
    });
}

TUpdateFlags flipFolder(const TEditContext& c, int folderIndex, const TFlipFaces& f)
{
    const std::vector<int> contents = c.doc->folderContents(folderIndex);
    if (contents.empty())
        return 0;
    // One record spans the first to the last listed index, so every layer flipped below must lie
    // between those two.
    if (!c.history->pushLayersAt(*c.doc, contents.front(), contents.back(), f.folderName))
        return 0;
    CEditLock lock(c.view);
    for (int index : contents) {
        CMangaLayer* layer = c.layerAt(index);
        if (!layer)
            continue;
        if (layer->isVector())
            flipObjects(*layer, f);
        else if (hasEditedGrid(*layer))
            flipWholeGrid(*layer, f);
        else
            continue;
        // Reached only by layers that were flipped, as the other kinds have already gone on to the
        // next index.
        refreshLayer(c.view, layer);
    }
    return f.folderFlags;
}

TUpdateFlags flipCurrent(CMangaEvent* controller, const TFlipFaces& f)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditNeedsHistory | kEditCommitLiquify | kEditNeedsCurrentLayer))
        return 0;
    CMangaLayer* layer = c.currentLayer();
    const int index = c.doc->currentLayerIndex();
    if (layer->isFolder())
        return flipFolder(c, index, f);
    const TUpdateFlags done = LAYER | NAVI_R | CHILD;
    if (layer->isVector()) {
        if (!c.history->pushLayer(*layer, index, f.layerName))
            return 0;
        CEditLock lock(c.view);
        flipObjects(*layer, f);
        refreshLayer(c.view, layer);
        return done;
    }
    // A kind without a grid this flips (16-bit, text, pen, adjustment) is
    // left alone, and says so.
    if (!hasEditedGrid(*layer))
        return 0;
    CMangaSelect* selection = c.doc->currentSelection();
    // A selection whose mask is empty counts as no selection, so the whole grid flips.
    const bool selected = selection && selection->mask.hasContent();
    if (!selected) {
        if (!c.history->pushLayer(*layer, index, f.layerName))
            return 0;
        CEditLock lock(c.view);
        flipWholeGrid(*layer, f);
        refreshLayer(c.view, layer);
        return done;
    }
    const TRect bounds = selection->mask.contentBounds();
    // The same rectangle in the layer's own pixels: bounds starting at 100 with a layer offset of
    // 30 start at 70 here.
    const TRect local(bounds, -layer->offsetX(), -layer->offsetY());
    // A full rectangle flipped within its own bounds covers the same pixels, so mask and outline
    // stay as they are and the record needs only the layer's region.
    if (selection->mode != kSelectModeShape) {
        if (!pushLayerRect(*c.history, *layer, local, index, f.layerName))
            return 0;
        CEditLock lock(c.view);
        flipGridRect(*layer, local, f);
        refreshLayer(c.view, layer);
        return done;
    }
    if (!c.history->pushLayerAndSelection(*layer, index, *selection, f.layerName))
        return 0;
    CEditLock lock(c.view);
    // The pixels go before the mask, because this call reads the mask to find the selected pixels;
    // a mask flipped earlier would pick their mirror positions instead.
    flipGridMasked(*layer, selection->mask, bounds, f);
    if (f.leftRight)
        mirrorRectTile8(selection->mask, bounds, nullptr);
    else
        flipRectTile8(selection->mask, bounds, nullptr);
    // The outline is rebuilt from the flipped mask, or it would still trace the old shape. The
    // bounds taken earlier still fit, as the mask was flipped inside them.
    selection->outline.reset(&selection->mask);
    refreshSelectionRectR(c.view, selection, bounds);
    refreshLayer(c.view, layer);
    return done;
}

} // namespace

TUpdateFlags flipLayerHorizontal(CMangaEvent* controller) { return flipCurrent(controller, kMirror); }

TUpdateFlags flipLayerVertical(CMangaEvent* controller) { return flipCurrent(controller, kUpsideDown); }

} // namespace vemo
