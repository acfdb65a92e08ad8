/*
 * Flattens a document into one image, and makes an image the only content of a canvas's document.
 * rasterizeDocument takes one of three routes: the selected part, the deep picture, which returns
 * at once, or the canvas with its area applied. The first and third leave a 32-bit picture in
 * result32, which the grey and bit kinds convert and then empty. In the other direction,
 * initDocumentFromRasterized picks an image by outputKind, and the four initDocumentFromTiles
 * overloads share the template initFrom.
 */
#include "commands/rasterize_document.h"

#include "_manga/comic_guide.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_op.h"
#include "blend/span_color32.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "commands/edit_command.h"
#include "core/numeric.h"
#include "image/region_blend.h"
#include "render/layer_compositor.h"

#include <utility>

namespace vemo {

namespace {

// The trim marks reach 2 cm beyond the page.
constexpr double kTrimMarkCm = 2.0;

// A copy of the picture put at (x, y) into the picture resized to w by h.
bool replaceInto(CImageTile32& picture, int w, int h, int x, int y)
{
    // The old pixels move aside because the same object is resized and becomes the destination.
    // After a failure they are gone with the copy, so the caller must give up the picture.
    CImageTile32 copy = std::move(picture);
    if (w <= 0 || h <= 0 || !picture.resize(w, h))
        return false;
    TBlendParam32 p;
    p.op = kBlendCopy;
    (void)blendTile32ToTile32(p, picture, x, y, copy, 0, 0, copy.width, copy.height);
    return true;
}

bool applyArea(const CMangaDoc& doc, CImageTile32& picture, int area)
{
    const TComicGuide& guide = doc.comicGuide();
    const int dpi = doc.dpi();
    if (area == kRasterizeToTrimMarks) {
        const int64_t grow = cmToPixel(kTrimMarkCm, dpi);
        // The sides are worked out in 64 bits and checked before they are narrowed to int. With a
        // grow of 200 pixels, a 1000 by 1400 picture becomes 1400 by 1800 with its old corner at
        // (200, 200).
        const int64_t w = picture.width + 2 * grow, h = picture.height + 2 * grow;
        if (w > kMaxImageSide || h > kMaxImageSide
            || !replaceInto(picture, int(w), int(h), int(grow), int(grow)))
            return false;
        guide.draw(picture, dpi);
        return true;
    }
    // The plain canvas, an unknown area value and a spread succeed here with the picture
    // unchanged.
    if ((area != kRasterizeOuterFrame && area != kRasterizeInnerFrame) || guide.spread)
        return true;
    const bool outer = area == kRasterizeOuterFrame;
    // Sizes come from the document file: a frame no image can hold is refused.
    const double fw = outer ? guide.outerWidthPx(dpi) : guide.innerWidthPx(dpi);
    const double fh = outer ? guide.outerHeightPx(dpi) : guide.innerHeightPx(dpi);
    // Written as a negated test so that a NaN size, which fails every comparison, is refused too.
    // It must precede the casts, since converting a double that int cannot hold is undefined.
    if (!(fw >= 1 && fh >= 1 && fw <= kMaxImageSide && fh <= kMaxImageSide))
        return false;
    const int w = int(fw), h = int(fh);
    // The offset goes negative when the frame is smaller: a 1000 pixel wide picture in an 800
    // pixel frame is put at 400 - 500 = -100 and loses 100 columns on each side.
    return replaceInto(picture, w, h, w / 2 - picture.width / 2, h / 2 - picture.height / 2);
}

// The selection's bounds of the picture flattened over the canvas, cut to the
// selection's shape.
bool flattenSelected(CMangaDoc& doc, const TRenderOptions& options, const CImageTile8& mask,
                     CImageTile32& picture)
{
    const TRect b = mask.contentBounds();
    CImageTile32 canvas;
    // The canvas keeps the document's full size so that document coordinates stay valid, but just
    // the rows of the selection's bounds are flattened.
    if (!canvas.resize(doc.width(), doc.height())
        || !doc.compositor()->flattenBandsToTiles(canvas, options, b.y, b.height, nullptr)
        || !picture.resize(b.width, b.height))
        return false;
    TBlendParam32 copy;
    copy.op = kBlendCopy;
    (void)blendTile32ToTile32(copy, picture, -b.x, -b.y, canvas, 0, 0, canvas.width, canvas.height);
    // The mask takes the same shift as the canvas, so each mask value meets its own pixel. With
    // bounds at (300, 200), canvas and mask pixel (310, 205) both fall on (10, 5).
    TBlendParam32 cut;
    cut.op = kBlendEraseOutside;
    (void)blendTile8ToTile32(cut, picture, -b.x, -b.y, mask, 0, 0, mask.width, mask.height);
    return true;
}

// Every pixel of the colour picture as one bit: set where it is opaque
// enough and dark.
bool toBits(const CImageTile32& picture, CImageTile1& bits)
{
    if (!bits.resize(picture.width, picture.height))
        return false;
    TBlendParam8 p;
    p.op = kBlendNormal;
    const TSpanColor32To1Func span = spanOpColor32To1(p);
    for (int r = 0; r < picture.rows; ++r)
        for (int c = 0; c < picture.cols; ++c) {
            const size_t i = picture.cellIndex(c, r);
            const CImage32* from = picture.tileAt(i);
            // A tile without pixels is one colour throughout, so testing a single pixel decides
            // the whole tile. A fill of 0 leaves the bits unset without a test.
            if (!from) {
                const uint32_t v = picture.fillAt(i);
                const uint8_t none = 0;
                if (v != 0 && blendPixelColor32To1(p, &none, &v) & 1)
                    bits.setTileUniform(c, r, 1);
                continue;
            }
            CImage1* to = bits.getOrCreateTile(c, r);
            if (!to)
                return false;
            for (int y = 0; y < from->height; ++y)
                runSpanColor32To1(p, span, from->pixelAddress(0, y), 0, to->rowAddress(y), 0,
                                  from->width);
        }
    bits.compact();
    return true;
}

// Maps a grid type to the layer member that holds it. The general template has no body, so a type
// without a specialisation below fails to link.
template <class Grid>
Grid& layerGrid(CMangaLayer& layer);
template <>
CImageTile64& layerGrid(CMangaLayer& layer) { return layer.grid64; }
template <>
CImageTile32& layerGrid(CMangaLayer& layer) { return layer.grid32; }
template <>
CImageTile8& layerGrid(CMangaLayer& layer) { return layer.grid8; }
template <>
CImageTile1& layerGrid(CMangaLayer& layer) { return layer.grid1; }

template <class Grid>
bool initFrom(CCanvasCore& canvas, const Grid& image, TLayerType kind)
{
    // An image without width or height is refused before the canvas is touched. A failure further
    // down comes after initDocument has already emptied the canvas's document.
    if (image.width <= 0 || image.height <= 0
        || !canvas.initDocument(image.width, image.height, kind, 0))
        return false;
    CMangaDoc* doc = canvas.document();
    CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer)
        return false;
    Grid& grid = layerGrid<Grid>(*layer);
    grid = image;
    if (grid.width != image.width || grid.height != image.height)
        return false; // the copy ran out of memory
    // The pixels were assigned straight to the grid, so the layer's levels are brought up to date
    // for the whole image here.
    layer->updateLevelsXYWH(0, 0, image.width, image.height);
    if (CCanvasView* view = canvas.view())
        view->invalidateAll();
    return true;
}

} // namespace

bool rasterizeDocument(CMangaEvent* controller, TRasterizeOptions& options)
{
    const TEditContext context(controller);
    CMangaDoc* doc = context.doc;
    if (!doc || !doc->compositor())
        return false;
    TRenderOptions render;
    render.init();
    render.activeLayerOnly = doc->showActiveLayerOnly() ? 1 : 0;
    render.monoLayerColor = options.forceBlackWhite ? 1 : 0;
    render.excludeText = options.excludeTextLayers ? 1 : 0;
    render.ignoreHalftone = options.noHalftone ? 1 : 0;
    render.setBackground(*doc);
    doc->compositor()->setDocument(doc);

    const CMangaSelect* selection = doc->currentSelection();
    // A selection with an empty mask counts as none, and the whole canvas is taken.
    if (selection && selection->mask.hasContent()) {
        if (!flattenSelected(*doc, render, selection->mask, options.result32))
            return false;
    } else if (options.outputKind == kRasterizeDeepColour) {
        // The deep picture has no area: the frames and marks are colour work.
        return options.result64.resize(doc->width(), doc->height())
               && doc->compositor()->flattenToTiles64(options.result64, render);
    } else if (!options.result32.resize(doc->width(), doc->height())
               || !doc->compositor()->flattenToTiles(options.result32, render)
               || !applyArea(*doc, options.result32, options.area)) {
        return false;
    }

    CImageTile32& picture = options.result32;
    if (options.outputKind == kRasterizeGrey) {
        if (!options.result8.resize(picture.width, picture.height))
            return false;
        TBlendParam8 p;
        p.op = kBlendNormalOver;
        (void)blendTile32ToTile8(p, options.result8, 0, 0, picture, 0, 0, picture.width,
                                 picture.height);
        options.result8.compact();
        picture.clear();
    } else if (options.outputKind == kRasterizeBits) {
        if (!toBits(picture, options.result1))
            return false;
        // Emptied after the conversion has succeeded, because toBits reads from this same picture.
        picture.clear();
    }
    return true;
}

void copyDocumentSettings(const CMangaDoc& source, CMangaDoc& target)
{
    target.setDpi(source.dpi());
    target.comicGuide() = source.comicGuide();
    // Must follow the assignment, which brings the source's own visible value along.
    target.comicGuide().visible = 0;
}

void copyDocumentSettings(CMangaEvent* controller, CMangaDoc& target)
{
    const TEditContext c(controller);
    // If the target were the controller's own document, the copy would hide that document's guide.
    if (c.doc && c.doc != &target)
        copyDocumentSettings(*c.doc, target);
}

bool initDocumentFromTiles(CCanvasCore& canvas, const CImageTile64& image)
{
    return initFrom(canvas, image, kLayerType64Bit);
}

bool initDocumentFromTiles(CCanvasCore& canvas, const CImageTile32& image)
{
    return initFrom(canvas, image, kLayerType32Bit);
}

bool initDocumentFromTiles(CCanvasCore& canvas, const CImageTile8& image)
{
    return initFrom(canvas, image, kLayerType8Bit);
}

bool initDocumentFromTiles(CCanvasCore& canvas, const CImageTile1& image)
{
    return initFrom(canvas, image, kLayerType1Bit);
}

bool initDocumentFromRasterized(CCanvasCore& canvas, const TRasterizeOptions& result)
{
    switch (result.outputKind) {
    case kRasterizeGrey:
        return initDocumentFromTiles(canvas, result.result8);
    case kRasterizeBits:
        return initDocumentFromTiles(canvas, result.result1);
    case kRasterizeDeepColour:
        return initDocumentFromTiles(canvas, result.result64);
    default:
        return initDocumentFromTiles(canvas, result.result32);
    }
}

} // namespace vemo
