#include "commands/layer_transform.h"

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
#include <vector>

namespace vemo {

namespace {

using namespace update_flag;

// One direction's functions per depth: the whole grid, inside a rectangle,
// and the selected pixels only.
struct TFlipFaces {
    bool leftRight;
    void (*whole64)(CImageTile64&, TProgressFunc);
    void (*whole32)(CImageTile32&, TProgressFunc);
    void (*whole8)(CImageTile8&, TProgressFunc);
    void (*whole1)(CImageTile1&, TProgressFunc);
    void (*rect64)(CImageTile64&, const TRect&, TProgressFunc);
    void (*rect32)(CImageTile32&, const TRect&, TProgressFunc);
    void (*rect8)(CImageTile8&, const TRect&, TProgressFunc);
    void (*rect1)(CImageTile1&, const TRect&, TProgressFunc);
    void (CVectorObject::*object)();
    const char* layerName;
    const char* folderName;
    TUpdateFlags folderFlags;
};

const TFlipFaces kMirror = {true, mirrorTile64, mirrorTile32, mirrorTile8, mirrorTile1,
                            mirrorRectTile64, mirrorRectTile32, mirrorRectTile8, mirrorRectTile1,
                            &CVectorObject::flipHorizontal, "Layer Mirror", "Folder Mirror",
                            NAVI_R | CHILD_R | LAYER_R};
const TFlipFaces kUpsideDown = {false, flipTile64, flipTile32, flipTile8, flipTile1,
                                flipRectTile64, flipRectTile32, flipRectTile8, flipRectTile1,
                                &CVectorObject::flipVertical, "Layer Upside Down",
                                "Folder Upside Down",
                                LAYER | NAVI_R | CHILD | CHILD_R | LAYER_R};

bool hasPixelGrid(const CMangaLayer& layer)
{
    return layer.is64bpp() || layer.is32bpp() || layer.is8bpp() || layer.is1bpp();
}

void flipObjects(CMangaLayer& layer, const TFlipFaces& f)
{
    TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
    for (int i = 0; i < objects.count(); ++i)
        (objects.at(i)->*f.object)();
    layer.refreshVectorImage();
}

void flipWholeGrid(CMangaLayer& layer, const TFlipFaces& f)
{
    if (layer.is64bpp()) {
        f.whole64(layer.grid64, nullptr);
        layer.grid64.compact();
    } else if (layer.is32bpp()) {
        f.whole32(layer.grid32, nullptr);
        layer.grid32.compact();
    } else if (layer.is8bpp()) {
        f.whole8(layer.grid8, nullptr);
        layer.grid8.compact();
    } else if (layer.is1bpp()) {
        f.whole1(layer.grid1, nullptr);
        layer.grid1.compact();
    }
}

bool pushRectOfDepth(CMangaUndo& history, const CMangaLayer& layer, int index, const TRect& r,
                     const std::string& name)
{
    if (layer.is64bpp())
        return history.pushRect64(layer.grid64, r, index, name);
    if (layer.is32bpp())
        return history.pushRect32(layer.grid32, r, index, name);
    if (layer.is8bpp())
        return history.pushRect8(layer.grid8, r, index, name);
    return history.pushRect1(layer.grid1, r, index, name);
}

void flipGridRect(CMangaLayer& layer, const TRect& r, const TFlipFaces& f)
{
    if (layer.is64bpp()) {
        f.rect64(layer.grid64, r, nullptr);
        layer.grid64.compactRect(r);
    } else if (layer.is32bpp()) {
        f.rect32(layer.grid32, r, nullptr);
        layer.grid32.compactRect(r);
    } else if (layer.is8bpp()) {
        f.rect8(layer.grid8, r, nullptr);
        layer.grid8.compactRect(r);
    } else if (layer.is1bpp()) {
        f.rect1(layer.grid1, r, nullptr);
        layer.grid1.compactRect(r);
    }
}

void flipGridMasked(CMangaLayer& layer, const CImageTile8& mask, const TRect& bounds,
                    const TFlipFaces& f)
{
    const int x = -layer.offsetX(), y = -layer.offsetY();
    if (layer.is64bpp()) {
        flipMaskedTile64(layer.grid64, mask, bounds, x, y, f.leftRight);
        layer.grid64.compact();
    } else if (layer.is32bpp()) {
        flipMaskedTile32(layer.grid32, mask, bounds, x, y, f.leftRight);
        layer.grid32.compact();
    } else if (layer.is8bpp()) {
        flipMaskedTile8(layer.grid8, mask, bounds, x, y, f.leftRight);
        layer.grid8.compact();
    } else if (layer.is1bpp()) {
        flipMaskedTile1(layer.grid1, mask, bounds, x, y, f.leftRight);
        layer.grid1.compact();
    }
}

TUpdateFlags flipFolder(const TEditContext& c, int folderIndex, const TFlipFaces& f)
{
    const std::vector<int> contents = c.doc->folderContents(folderIndex);
    if (contents.empty())
        return 0;
    if (!c.history->pushLayersAt(*c.doc, contents.front(), contents.back(), f.folderName))
        return 0;
    CEditLock lock(c.view);
    for (int index : contents) {
        CMangaLayer* layer = c.layerAt(index);
        if (!layer)
            continue;
        if (layer->isVector())
            flipObjects(*layer, f);
        else if (hasPixelGrid(*layer))
            flipWholeGrid(*layer, f);
        else
            continue;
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
    if (!hasPixelGrid(*layer))
        return 0;
    CMangaSelect* selection = c.doc->currentSelection();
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
    const TRect local(bounds, -layer->offsetX(), -layer->offsetY());
    if (selection->mode != kSelectModeShape) {
        if (!pushRectOfDepth(*c.history, *layer, index, local, f.layerName))
            return 0;
        CEditLock lock(c.view);
        flipGridRect(*layer, local, f);
        refreshLayer(c.view, layer);
        return done;
    }
    if (!c.history->pushLayerAndSelection(*layer, index, *selection, f.layerName))
        return 0;
    CEditLock lock(c.view);
    flipGridMasked(*layer, selection->mask, bounds, f);
    if (f.leftRight)
        mirrorRectTile8(selection->mask, bounds, nullptr);
    else
        flipRectTile8(selection->mask, bounds, nullptr);
    selection->outline.reset(&selection->mask);
    refreshSelectionRectR(c.view, selection, bounds);
    refreshLayer(c.view, layer);
    return done;
}

} // namespace

TUpdateFlags flipLayerHorizontal(CMangaEvent* controller) { return flipCurrent(controller, kMirror); }

TUpdateFlags flipLayerVertical(CMangaEvent* controller) { return flipCurrent(controller, kUpsideDown); }

} // namespace vemo
