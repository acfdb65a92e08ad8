// Pixels between a document and the system clipboard: copy the selected part
// of the current layer (or of the selected layers merged), copy the selected
// part of the whole picture, cut, and paste as a new layer at the point the
// copy came from; and the image import they share, which adds an image as a
// new layer above the current one.
//
// The copy origin and its document live in the canvas settings, shared by
// every document: a paste into the document copied from puts the pixels back
// where they were, a paste into any other document puts them at (0, 0).
//
// Threads: the GUI thread (the clipboard lives there), while no pen events
// are pending.
#pragma once

#include "core/rect.h"
#include "history/update_flags.h"
#include "image/tile_image.h"

#include <string>

namespace vemo {

class CCanvasCore;
class CMangaDoc;
class CMangaEvent;

// What a copy takes: an image of one depth (32, 8 or 1; 0 when nothing can be
// copied) and the canvas point its top-left corner came from.
struct TCopiedImage {
    int depth = 0;
    CImageTile32 image32;
    CImageTile8 image8;
    CImageTile1 image1;
    int x = 0;
    int y = 0;
};

// The current layer's pixels (or its mask, as 8-bit grey) cut to the
// selection's bounds and coverage; a text layer whole; a folder, or several
// selected layers, composed into one colour image. False (depth 0) for a
// layer without pixels to copy (64 bits, vector, pen, adjustment).
bool copyLayerImage(CMangaEvent* controller, TCopiedImage& copied);
// The whole picture over a transparent background, cut to the selection.
bool copyMergedImage(CMangaEvent* controller, TCopiedImage& copied);

// The copies put on the clipboard; false (the copy origin unchanged) when
// there was nothing to copy or no clipboard took it.
bool copyCommand(CMangaEvent* controller);
bool copyMerged(CMangaEvent* controller);

// "Cut": the selected part of the current 32-, 8- or 1-bit layer copied, and
// erased only once the clipboard holds it. 289; 0 when nothing is selected,
// the layer is hidden, locked or of another kind, or the copy did not reach
// the clipboard (then nothing is recorded or erased).
TUpdateFlags cutSelection(CMangaEvent* controller);
// cutSelection with the whole-layer form: without a selection, wholeLayer
// cuts the whole layer (its whole grid to the clipboard, the layer emptied)
// under one snapshot of the layer named "Cut"; without it nothing happens.
TUpdateFlags cutCommand(CMangaEvent* controller, bool wholeLayer);

// A new layer of the image's depth (exactly one image given) above the
// current layer, holding the image at (x, y) in canvas pixels, its grid grown
// to the right and down to take it; recorded as one addition under the name.
// 2464; 0 without a current layer, for a full stack or no image.
TUpdateFlags insertImage(CMangaEvent* controller, const CImageTile32* image32,
                         const CImageTile8* image8, const CImageTile1* image1, int x, int y,
                         const std::string& name);
// insertImage with an 8-bit or a 1-bit image at (x, y).
TUpdateFlags importImage8AsLayer(CMangaEvent* controller, const CImageTile8& image, int x, int y,
                                 const std::string& name);
TUpdateFlags importImage1AsLayer(CMangaEvent* controller, const CImageTile1& image, int x, int y,
                                 const std::string& name);
// insertImage at the point the canvas settings keep for this document
// ((0, 0) when that point belongs to another document).
TUpdateFlags pasteImageAtPoint(CMangaEvent* controller, const CImageTile32& image, const std::string& name);
TUpdateFlags pasteImage8AtPoint(CMangaEvent* controller, const CImageTile8& image, const std::string& name);
TUpdateFlags pasteImage1AtPoint(CMangaEvent* controller, const CImageTile1& image, const std::string& name);

// ---- The program's own clipboard: a document of whole layers

// clipboard (an empty document the caller made with the shared parts)
// becomes the selected layers of the controller's document (folders with
// their contents), raster pixels cut to the selection and the canvas cropped
// to the selection's bounds; origin is where that crop lay (the whole canvas
// without a selection). False, clipboard then unusable, without a document
// or when a layer could not be copied.
bool copyLayersToOwnClipboard(CMangaEvent* controller, CMangaDoc& clipboard, TRect& origin);

// Whether the own clipboard holds no more than the system clipboard can:
// nothing (null), or one raster layer without a mask and materials.
bool isClipboardSimple(const CMangaDoc* clipboard);

// "Paste Own Clipboard": copies of the clipboard's layers, moved back to
// where they were copied from (origin's x and y). One layer goes above the
// current one, into its folder, recorded as an addition; several go on top
// of the stack with fresh ids under one whole-document record. 0x0AA0; 0
// when nothing could be pasted.
TUpdateFlags pasteOwnClipboard(CMangaEvent* controller, const CMangaDoc& clipboard,
                               const TRect& origin);

// The clipboard's image inserted at the copy origin of this document,
// "Paste (32bpp)", "Paste (8bpp)" or "Paste (1bpp)". 0 without an image.
TUpdateFlags pasteClipboard(CMangaEvent* controller);

// ---- New documents from a clipboard (File > New from Clipboard). Each
// makes the canvas's document afresh with an empty history; false, and the
// document not to be shown, when there is nothing to make it from or memory
// ran out.

// One layer of the system clipboard image's depth at the image's size, at
// the resolution given.
[[nodiscard]] bool initDocumentFromClipboardImage(CCanvasCore& canvas, int dpi);
// A copy of the own clipboard's document: its size, settings, layers and
// current layer.
[[nodiscard]] bool initDocumentFromOwnClipboard(CCanvasCore& canvas, const CMangaDoc& clipboard);

} // namespace vemo
