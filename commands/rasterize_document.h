// File > Rasterize: the whole picture (or its selected part) flattened into
// one image of 32, 8 or 1 bits, which the main window opens as a new
// document. Nothing of the source document changes, so nothing is recorded.
//
// Threads: the GUI thread, while no pen events are pending.
#pragma once

#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CCanvasCore;
class CMangaDoc;
class CMangaEvent;

enum TRasterizeArea : int32_t {
    kRasterizeCanvas = 0,
    kRasterizeToTrimMarks = 1, // grown by 2 cm on every side, the trim marks drawn
    kRasterizeOuterFrame = 2,  // cut or grown, centred, to the page guide's frames
    kRasterizeInnerFrame = 3,  // (a spread keeps the canvas)
};

// The depth of the flattened picture.
enum TRasterizeKind : int32_t {
    kRasterizeBits = 1,
    kRasterizeGrey = 2,
    kRasterizeColour = 4,
    kRasterizeDeepColour = 5,
};

struct TRasterizeOptions {
    bool forceBlackWhite = false;   // 1- and 8-bit layers drawn black or white
    bool excludeTextLayers = false;
    bool noHalftone = false;        // halftoned 8-bit layers drawn from their values
    int32_t outputKind = kRasterizeColour; // a TRasterizeKind
    int32_t area = kRasterizeCanvas;
    CImageTile64 result64; // kind 5
    CImageTile32 result32; // kind 4, and the picture the other kinds start from
    CImageTile8 result8;   // kind 2
    CImageTile1 result1;   // kind 1
};

// Flattens the controller's document over its background into the record's
// result of its kind. With a selection, only the selection's bounds are
// taken, cut to its shape, and the area is not applied. Kinds 2 and 1 leave
// result32 empty. False without a document or when memory ran out (the
// results are then not to be used).
bool rasterizeDocument(CMangaEvent* controller, TRasterizeOptions& options);

// The target takes the source's resolution and comic page guide, the guide
// hidden. Not recorded: the target is a document just made.
void copyDocumentSettings(const CMangaDoc& source, CMangaDoc& target);
// The same from the controller's document.
void copyDocumentSettings(CMangaEvent* controller, CMangaDoc& target);

// The canvas's document emptied to the image's size with one layer of the
// image's depth holding its pixels, its history emptied. False when the
// layer cannot be made or filled.
[[nodiscard]] bool initDocumentFromTiles(CCanvasCore& canvas, const CImageTile64& image);
[[nodiscard]] bool initDocumentFromTiles(CCanvasCore& canvas, const CImageTile32& image);
[[nodiscard]] bool initDocumentFromTiles(CCanvasCore& canvas, const CImageTile8& image);
[[nodiscard]] bool initDocumentFromTiles(CCanvasCore& canvas, const CImageTile1& image);
// The same with the result of its kind of a rasterize run.
[[nodiscard]] bool initDocumentFromRasterized(CCanvasCore& canvas, const TRasterizeOptions& result);

} // namespace vemo
