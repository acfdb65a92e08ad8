/*
 * Replaces the canvas's document with a one-layer document filled from an 8-bit or 1-bit image.
 * Both public functions go through initFromPlain and differ in the layer kind, the grid member and
 * the blend function, which must all name the same depth.
 */
#include "commands/document_from_plain.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "image/image1.h"
#include "image/image8.h"
#include "image/region_blend.h"

namespace vemo {

namespace {

template <class Image, class Grid, class Blend>
bool initFromPlain(CCanvasCore& canvas, const Image& image, int kind, Grid CMangaLayer::*grid,
                   Blend blend)
{
    if (image.width <= 0 || image.height <= 0
        || !canvas.initDocument(image.width, image.height, kind, 0))
        return false;
    CMangaDoc* doc = canvas.document();
    CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer)
        return false;
    Grid& target = layer->*grid;
    // The grid must match the image exactly, since the copy below covers the image's full size
    // from the origin.
    if (target.width != image.width || target.height != image.height)
        return false;
    // A plain copy at full opacity: every value lands as it is.
    TBlendParam8 param;
    param.op = kBlendCopy;
    param.opacity = 255;
    if (!blend(param, target, 0, 0, image, 0, 0, image.width, image.height, nullptr))
        return false;
    // Runs after the copy because the levels are derived from the grid's pixels; the view is
    // redrawn last, when there is one.
    layer->updateLevelsXYWH(0, 0, image.width, image.height);
    if (CCanvasView* view = canvas.view())
        view->invalidateAll();
    return true;
}

} // namespace

bool initDocumentFromImage8(CCanvasCore& canvas, const CImage8& image)
{
    return initFromPlain(canvas, image, kLayerType8Bit, &CMangaLayer::grid8, blendImage8ToTile8);
}

bool initDocumentFromImage1(CCanvasCore& canvas, const CImage1& image)
{
    return initFromPlain(canvas, image, kLayerType1Bit, &CMangaLayer::grid1, blendImage1ToTile1);
}

} // namespace vemo
