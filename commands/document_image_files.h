// Whole documents to and from flat image files: a raster file read into a
// plain 32-bit image for a new document, and a document flattened into a
// PNG, JPEG or BMP file. Every file is written through the replacing file,
// so a failed write leaves the previous file as it was.
#pragma once

#include "core/progress.h"

#include <functional>
#include <string>

namespace vemo {

class CCanvasCore;
class CImage32;
class CMangaDoc;
struct TApngFrameList;
struct TPsdWriteOption;

// Longest side of an image read through the system's image readers: they
// would otherwise allocate whatever a hostile header claims.
constexpr int kRasterMaxSide = 20000;

enum TRasterOpenResult : int {
    kRasterOpened = 0,
    kRasterUnreadable,  // not an image of its kind, damaged or cut short
    kRasterTooLarge,    // a side over kRasterMaxSide, or more than its reader takes
    kRasterRefused,     // the consumer could not take the image
    kRasterUnsupported, // a sound file of a kind its reader does not take
    kRasterNoMemory,    // the picture could not be had in memory
    kRasterSystemError, // the file could not be opened or read (see systemError)
};

// Which reader a file goes to. The engine reads PNG and TIFF itself; only
// the kinds it has no reader of go to the system's image readers.
enum TRasterReader : int {
    kRasterReaderPng,
    kRasterReaderTiff,
    kRasterReaderSystem,
};

// The reader of a file by its suffix (without the dot, any case): its
// format row's raster reader ("png" and "apng" the PNG reader, "tif" and
// "tiff" the TIFF reader), the system's readers for the rest.
TRasterReader rasterReaderForSuffix(const std::wstring& suffix);

// The image and its resolution in dots per inch (0 when the file names
// none), for the consumer to build a document from. It returns false when
// it could not.
using TRasterConsumer = std::function<bool(const CImage32& image, int dpi)>;

// Reads the file with the reader: PNG through the engine's reader (a file
// that does not decode cleanly is refused); TIFF through the engine's TIFF
// reader, grey and bilevel pictures as opaque grey; every other kind by
// its first bytes: BMP and ICO through the engine's readers, JPEG and GIF
// (refused when cut short, broken, or declaring more pixels than their
// length can hold) and the rest through the system's image readers after
// the announced size passed the limit, turned upright as the EXIF
// orientation says. A TRasterOpenResult; for kRasterSystemError,
// systemError (when given) receives the errno. A picture that opened
// although the file was damaged (its missing pixels clear) sets *damaged,
// for the user to be told.
int loadRasterImage(const std::wstring& path, TRasterReader reader, const TRasterConsumer& consume,
                    int* systemError = nullptr, bool* damaged = nullptr);

// The canvas's document emptied to the image's size with one 32-bit layer
// holding the image's pixels, its history emptied. False, with the document
// as initDocument left it, when the layer cannot be made or filled.
[[nodiscard]] bool initDocumentFromImage32(CCanvasCore& canvas, const CImage32& image);

enum TApngLoadResult : int {
    kApngLoaded = 0,
    kApngNotAnimated, // no PNG, or no animation control before the image
    kApngNoMemory,    // the frames and the layers made of them would not fit
    kApngNoFrames,    // nothing could be decoded
};

// Every frame of the animated PNG into list (at most its 1024), once the
// header's size times the announced frame count, kept twice (the frames and
// the layers made of them), fits into the memory the system can still give:
// a small file may announce gigabytes of frames.
int loadApngFrameList(const std::wstring& path, TApngFrameList& list);

// The canvas's document made of the frames, one 32-bit layer each, bottom
// first, each in a frame folder of its own with asFrames; its history
// emptied. With asFrames only the first 512 frames fit into the layer stack.
[[nodiscard]] bool initDocumentFromFrames(CCanvasCore& canvas, const TApngFrameList& list, bool asFrames);

enum TFlatFormat : int { kFlatPng, kFlatJpeg, kFlatBmp };

struct TFlatSaveOptions {
    TFlatFormat format = kFlatPng;
    // PNG only: a transparent background instead of the document's paper.
    bool transparent = false;
    int jpegQuality = 90;
};

enum TFlatSaveResult : int {
    kFlatSaved = 0,
    kFlatNoMemory,    // the flattened image could not be allocated
    kFlatWriteFailed, // encoding or the replacement of the file failed
};

// The document flattened with its colour management and written to path.
int saveFlatImage(CMangaDoc& doc, const std::wstring& path, const TFlatSaveOptions& options);

// The layered PSD writer with the document's thumbnail (fitted into 112 by
// 112 at its aspect, as JPEG) in the file's thumbnail resource; a file
// browser shows that picture without reading the layers.
[[nodiscard]] bool savePsdDocument(CMangaDoc& doc, const std::wstring& path, const TPsdWriteOption& options,
                                   TProgressFunc progress);

} // namespace vemo
