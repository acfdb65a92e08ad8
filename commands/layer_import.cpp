/*
 * Brings a file or an image in memory into the open document as layers. importFileAsLayer picks
 * the way by the file's suffix: a picture is decoded and handed to importImageAsLayer, which adds
 * the layer first and records it afterwards, while a kvp document is read straight into the open
 * one after a snapshot of the whole document. importImageFitted is a separate entry that shrinks
 * an image to the canvas and leaves the insertion and its record to insertImage.
 */
#include "commands/layer_import.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/command_frame.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "commands/clipboard_commands.h"
#include "commands/document_image_files.h"
#include "commands/edit_command.h"
#include "commands/file_formats.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "history/undo_history.h"
#include "image/image32.h"
#include "image/region_blend.h"
#include "image/tile_rows.h"
#include "transform/resample.h"

#include <algorithm>

namespace vemo {

TUpdateFlags importImageAsLayer(CMangaEvent* controller, const CImage32& image, const std::wstring& name,
                                const std::string& undoName)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange) || c.doc->layerCount() >= CMangaDoc::kMaxLayers)
        return 0;
    const int previous = c.doc->currentIndexOrNone();
    bool clip = false;
    // Asked before the layer is added, because the answer depends on the layer above the current
    // one, and that place is about to go to the new layer.
    c.doc->clipFlagForNewLayer(clip);
    CEditLock lock(c.view);
    int pos = 0;
    CMangaLayer* layer = c.doc->addLayer32(pos, true, false);
    if (!layer)
        return 0;
    applyClipFlag(*layer, clip);
    const int index = c.doc->indexOfLayer(layer);
    // Without its pixels, or without its record, the layer is taken back.
    const auto takeBack = [&] {
        (void)c.doc->layers().removeAt(index);
        // The new layer went in above the previous one, so the old index still names the same
        // layer once the new one is gone. It is negative when no layer was current, and then there
        // is nothing to restore.
        if (previous >= 0)
            c.doc->setCurrentLayer(previous);
        return TUpdateFlags(0);
    };
    // The grid keeps at least the canvas size and grows to hold the image.
    CImageTile<CImage32, 128> pixels;
    // The steps rely on stopping at the first failure: the paste needs the enlarged grid. On a
    // 1000 x 800 canvas, a 1200 x 600 image gives a 1200 x 800 grid.
    if (!fromImage(pixels, image)
        || !layer->grid32.resize(std::max(image.width, c.doc->width()), std::max(image.height, c.doc->height()))
        || !paste(layer->grid32, 0, 0, pixels))
        return takeBack();
    layer->setOffset(0, 0);
    layer->setName(name);
    layer->updateHistogram();
    refreshLayer(c.view, layer);
    if (!c.history->pushLayerAdd(index, previous, undoName))
        return takeBack();
    c.doc->setCurrentLayer(index);
    return finishRecordedChange(c.controller, kUndoLayerAdd);
}

namespace {

// Either separator counts, whichever comes last: "a\b/c.png" gives "c.png". A path without one is
// returned whole.
std::wstring fileNameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

int importKvpLayers(CMangaEvent* controller, const std::wstring& path, TProgressFunc progress,
                    TUpdateFlags& flags)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditStackChange))
        return kLayerImportNothing;
    if (!c.doc->canImportAsLayer())
        return kLayerImportRefused;
    // A file that is no kvp must not leave a record behind.
    if (!isKvpSizeValid(path))
        return kLayerImportNothing;
    CEditLock lock(c.view);
    // The snapshot must precede openKvp, which changes the document itself; the cheaper checks
    // stand before it so that a refused file costs no snapshot.
    if (!c.history->pushDocument(*c.doc, std::string(), progress))
        return kLayerImportNothing;
    TKvpLoadParam param;
    param.importLayers = true;
    if (!openKvp(*c.doc, path, param, progress))
        return kLayerImportNothing;
    flags = finishRecordedChange(c.controller, kUndoDocument);
    // Layers whose pixels were damaged or missing came in with what could
    // be read: the user hears of it.
    return param.missingLayers.empty() ? kLayerImported : kLayerImportedDamaged;
}

} // namespace

int importFileAsLayer(CMangaEvent* controller, const std::wstring& path, TProgressFunc progress,
                      TUpdateFlags& flags)
{
    // Cleared first, so each early return leaves the caller with no update to show.
    flags = 0;
    const TFileFormat* format = fileFormatForPath(path);
    const TLayerRoad road = format ? format->layerRoad : kLayerNone;
    if (road == kLayerDocument)
        return importKvpLayers(controller, path, progress, flags);
    if (road != kLayerPicture)
        return kLayerImportNothing;
    const TRasterReader reader = rasterReaderForSuffix(fileSuffixOf(path));
    bool damaged = false;
    const int read = loadRasterImage(
        path, reader,
        [&](const CImage32& image, int) {
            // The result goes out through flags, and the returned bool tells the loader whether
            // the layer was made.
            flags = importImageAsLayer(controller, image, fileNameOf(path), std::string());
            return flags != 0;
        },
        nullptr, &damaged);
    if (read != kRasterOpened)
        return kLayerImportNothing;
    return damaged ? kLayerImportedDamaged : kLayerImported;
}

TUpdateFlags importImageFitted(CMangaEvent* controller, const CImage32& image, bool centre,
                               const std::string& undoName, TProgressFunc progress)
{
    const CMangaDoc* doc = commandDocument(controller);
    if (!doc || image.width <= 0 || image.height <= 0)
        return 0;
    const int canvasW = doc->width(), canvasH = doc->height();
    CImageTile32 whole;
    if (!whole.resize(image.width, image.height))
        return 0;
    TBlendParam32 copy;
    copy.op = kBlendCopy;
    (void)blendImage32ToTile32(copy, whole, 0, 0, image, 0, 0, image.width, image.height);
    CImageTile32 fitted;
    const CImageTile32* placed = &whole;
    // Images are only ever shrunk; one that fits the canvas keeps its size. A 2000 x 1000 image on
    // a 1000 x 800 canvas becomes 1000 x 500.
    if (image.width > canvasW || image.height > canvasH) {
        const TRect box = fitAspect(canvasW, canvasH, image.width, image.height);
        // Area averaging: the kind that keeps fine lines when shrinking.
        constexpr int kAreaAverage = 3;
        if (box.width < 1 || box.height < 1 || !fitted.resize(box.width, box.height)
            || !resampleTileImage(fitted, whole, 0, 0, box.width, box.height, kAreaAverage,
                                  progress))
            return 0;
        placed = &fitted;
    }
    // Each half is rounded down by itself: a canvas 100 wide and an image 51 wide give 50 - 25 =
    // 25. The shrunk size counts here, not the original one.
    const int x = centre ? canvasW / 2 - placed->width / 2 : 0;
    const int y = centre ? canvasH / 2 - placed->height / 2 : 0;
    return insertImage(controller, placed, nullptr, nullptr, x, y, undoName);
}

} // namespace vemo
