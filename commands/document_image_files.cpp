/*
 * Opens pictures into documents and saves documents as flat pictures or PSD files. loadRasterImage
 * first asks openError whether the path is a readable regular file, then sends it to the TIFF,
 * system or PNG route; each route decodes into a CImage32 and passes it with its dpi to the
 * caller's consumer, whose refusal becomes kRasterRefused. The system route tries
 * loadThroughEngine before Qt. The initDocumentFrom functions fill a canvas from decoded pictures,
 * and the save functions flatten or walk the document and write the result.
 */
#include "commands/document_image_files.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "commands/file_formats.h"
#include "core/qt_picture_size.h"
#include "core/replacing_file.h"
#include "core/rect.h"
#include "formats/bmp/bmp_reader.h"
#include "formats/bmp/ico_reader.h"
#include "formats/kvp/autosave.h"
#include "formats/kvp/document_xml.h"
#include "formats/png/apng_writer.h"
#include "formats/png/png_encoder.h"
#include "formats/png/png_reader.h"
#include "formats/psd/psd_layout.h"
#include "formats/picture_integrity.h"
#include "formats/psd/psd_writer.h"
#include "formats/png/png_image_loader.h"
#include "formats/tiff/tiff_reader.h"
#include "image/image1.h"
#include "image/image8.h"
#include "image/image32.h"
#include "image/tile_rows.h"
#include "render/layer_compositor.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemo {

namespace {

constexpr double kFileInchesPerMetre = 39.37007874015748;

int dpiOf(const QImage& image)
{
    // The horizontal resolution stands for both axes: 2835 dots per metre gives 72 dpi, and 0
    // means none is known.
    return image.dotsPerMeterX() > 0 ? int(std::lround(image.dotsPerMeterX() / kFileInchesPerMetre)) : 0;
}

int bmpResult(int read)
{
    switch (read) {
    case kBmpRead:
    // A damaged bitmap still opens with what could be read; loadThroughEngine reports the damage
    // through its flag.
    case kBmpDamaged:
        return kRasterOpened;
    case kBmpTooLarge:
        return kRasterTooLarge;
    case kBmpNoMemory:
        return kRasterNoMemory;
    case kBmpUnsupported:
        return kRasterUnsupported;
    default:
        return kRasterUnreadable;
    }
}

// Bitmaps and icons are read by the engine; a JPEG or GIF is walked to its
// end and its declared size held against its length before the system's
// readers, which would allocate any size and fill a cut file as they
// please, see it. The file is mapped, so nothing it names is allocated.
// -1 when the system's readers are to read it.
int loadThroughEngine(const std::wstring& path, const TRasterConsumer& consume, bool* damaged)
{
    QFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::ReadOnly))
        return kRasterUnreadable;
    const qint64 length = file.size();
    // Mapping needs a length above zero, so an empty file ends as unreadable.
    uchar* bytes = length > 0 ? file.map(0, length) : nullptr;
    if (!bytes)
        return kRasterUnreadable;
    const size_t size = size_t(length);
    const TPictureKind kind = pictureKindOf(bytes, size);
    // Stays -1 for kinds the engine doesn't decode and for a JPEG or GIF that passes its check,
    // which sends the file on to Qt.
    int result = -1;
    if (kind == kPictureBmp || kind == kPictureIco) {
        CImage32 image;
        TBmpReadInfo info;
        const int read = kind == kPictureBmp ? readBmpImage(bytes, size, image, &info) : readIcoImage(bytes, size, image);
        // The decoded image owns its pixels, so the mapping can go before the result is looked at
        // and before the consumer runs.
        file.unmap(bytes);
        result = bmpResult(read);
        if (result == kRasterOpened) {
            if (damaged)
                *damaged = read == kBmpDamaged;
            result = consume(image, info.dpi) ? kRasterOpened : kRasterRefused;
        }
        return result;
    }
    if (kind == kPictureJpeg || kind == kPictureGif) {
        const TPictureCheck check = kind == kPictureJpeg ? checkJpeg(bytes, size) : checkGif(bytes, size);
        // A file that is cut short, or whose declared size doesn't fit its length, is refused here
        // and never reaches Qt.
        if (!check.whole || !check.fits)
            result = kRasterUnreadable;
    }
    file.unmap(bytes);
    return result;
}

int documentImageFilesLoadThroughQt(const std::wstring& path, const TRasterConsumer& consume, bool* damaged)
{
    // Zero and above is a final TRasterResult-style answer, refusals included; a negative value
    // alone lets Qt try.
    const int engine = loadThroughEngine(path, consume, damaged);
    if (engine >= 0)
        return engine;
    QImageReader reader(QString::fromStdWString(path));
    // A camera's JPEG says how it was held; the picture opens upright.
    reader.setAutoTransform(true);
    const QSize size = decodedPictureSize(reader);
    if (!size.isValid() || size.isEmpty())
        return kRasterUnreadable;
    // Tested from the header's size, before the pixels are decoded and memory is taken for them.
    if (size.width() > kRasterMaxSide || size.height() > kRasterMaxSide)
        return kRasterTooLarge;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return kRasterUnreadable;
    // The size asked before may be a frame's: a GIF's picture is its
    // screen, which can be far larger.
    if (image.width() > kRasterMaxSide || image.height() > kRasterMaxSide)
        return kRasterTooLarge;
    // Brings each Qt layout to 32-bit ARGB with plain alpha, so the rows below can be copied as 4
    // bytes a pixel.
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return kRasterNoMemory;
    CImage32 target(image.width(), image.height());
    if (target.width != image.width() || target.height != image.height())
        return kRasterNoMemory;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(target.pixelPtr(0, y), image.constScanLine(y), size_t(image.width()) * 4);
    return consume(target, dpiOf(image)) ? kRasterOpened : kRasterRefused;
}

int tiffResult(TTiffError error)
{
    // There is no default case, so the three broken-file errors and any unlisted value end as
    // unreadable below.
    switch (error) {
    case kTiffOk:
        return kRasterOpened;
    case kTiffUnsupported:
    case kTiffNoTarget:
        return kRasterUnsupported;
    case kTiffTooLarge:
        return kRasterTooLarge;
    case kTiffNoMemory:
        return kRasterNoMemory;
    case kTiffOpenFailed:
    case kTiffNotTiff:
    case kTiffDamaged:
        break;
    }
    return kRasterUnreadable;
}

// A grey or bilevel picture becomes opaque grey: the document is a colour one.
int loadThroughTiffReader(const std::wstring& path, const TRasterConsumer& consume, bool* damaged)
{
    CImage32 colour;
    CImage8 grey;
    CImage1 bilevel;
    int dpi = 0, bits = 0;
    TTiffError error = kTiffOk;
    if (!readTiff(&colour, &grey, &bilevel, dpi, bits, path, nullptr, &error, damaged))
        return tiffResult(error);
    // For other depths the reader has already filled colour, and this step is skipped.
    if (bits == 8 || bits == 1) {
        const int w = bits == 8 ? grey.width : bilevel.width;
        const int h = bits == 8 ? grey.height : bilevel.height;
        if (!colour.resize(w, h) || colour.width != w || colour.height != h)
            return kRasterNoMemory;
        for (int y = 0; y < h; ++y) {
            uint32_t* row = colour.pixelPtr(0, y);
            for (int x = 0; x < w; ++x) {
                // The plain images store ink, so values are turned round: a stored 200 becomes 55,
                // the pixel 0xFF373737, and a set bit becomes black.
                const uint32_t v = bits == 8 ? 255u - *grey.pixelAddress(x, y) : bilevel.getPixel(x, y) ? 0u : 255u;
                row[x] = 0xFF000000u | v << 16 | v << 8 | v;
            }
        }
    }
    return consume(colour, dpi) ? kRasterOpened : kRasterRefused;
}

// Whether the file can be opened for reading at all; errno when it cannot,
// which names the reason better than any reader could. Only a regular file
// is a picture: a pipe or a device would keep a reader waiting for ever.
int openError(const std::wstring& path)
{
    const QByteArray name = QFile::encodeName(QString::fromStdWString(path));
    // Without O_NONBLOCK, opening a pipe that has no writer would hang right here, before fstat
    // could tell what it is. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno != 0 ? errno : EIO;
    struct stat st;
    // The answer is stored before close, which may change errno. A folder gives EISDIR, a regular
    // file 0, and a pipe, socket or device EINVAL.
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? 0 : EINVAL;
    ::close(fd);
    return error;
}

bool encodeThroughQt(const CImage32& flat, const TFlatSaveOptions& options, int dpi, QByteArray& out)
{
    QImage image(flat.width, flat.height, QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    for (int y = 0; y < flat.height; ++y)
        std::memcpy(image.scanLine(y), flat.pixelPtrConst(0, y), size_t(flat.width) * 4);
    // Dots per metre are whole numbers: 300 dpi becomes 11811.
    const int dpm = int(std::lround(dpi * kFileInchesPerMetre));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Anything but JPEG is written as BMP, so PNG has to be handled before this call, as
    // saveFlatImage does.
    QImageWriter writer(&buffer, options.format == kFlatJpeg ? "JPG" : "BMP");
    if (options.format == kFlatJpeg) {
        writer.setQuality(options.jpegQuality);
        // Neither target layout carries alpha, so the flattened picture must already lie on an
        // opaque background.
        return writer.write(image.convertToFormat(QImage::Format_RGB888));
    }
    return writer.write(image.convertToFormat(QImage::Format_RGB32));
}

} // namespace

bool initDocumentFromImage32(CCanvasCore& canvas, const CImage32& image)
{
    // From here the old document is gone, even when a later step fails and the function returns
    // false.
    if (!canvas.initDocument32(image.width, image.height, 0))
        return false;
    CMangaDoc* doc = canvas.document();
    CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer || !fromImage(layer->grid32, image))
        return false;
    // The levels come from the layer's pixels, so they are updated after fromImage and before the
    // view redraws.
    layer->updateLevelsXYWH(0, 0, image.width, image.height);
    if (CCanvasView* view = canvas.view())
        view->invalidateAll();
    return true;
}

int loadApngFrameList(const std::wstring& path, TApngFrameList& list)
{
    int width = 0, height = 0, frames = 0, plays = 0;
    if (!readApngInfo(path, width, height, frames, plays))
        return kApngNotAnimated;
    // A file may declare no frames or far more than are loaded, so the count is held between 1 and
    // kMaxFrames for the estimate.
    const int64_t kept = std::min<int64_t>(std::max(frames, 1), TApngFrameList::kMaxFrames);
    // Twice the kept frames, and the reader's own canvas, frame and backup.
    const int64_t needed = int64_t(width) * height * 4 * (2 * kept + 3);
    if (needed > availableMemoryBytes())
        return kApngNoMemory;
    return loadApngFrames(path, list) ? kApngLoaded : kApngNoFrames;
}

bool initDocumentFromFrames(CCanvasCore& canvas, const TApngFrameList& list, bool asFrames)
{
    // A frame takes a folder and a layer, and the stack holds 1024.
    const int room = asFrames ? TApngFrameList::kMaxFrames / 2 : TApngFrameList::kMaxFrames;
    std::vector<const CImage32*> images;
    // Frames past the room are left out without an error. The vector holds pointers into list,
    // which must stay alive until the layers are made.
    for (int i = 0; i < std::min(list.count, room); ++i)
        images.push_back(list.frame(i));
    // The first frame sets the canvas size; an empty list gives a 320 by 240 document.
    const int width = images.empty() ? 320 : images.front()->width;
    const int height = images.empty() ? 240 : images.front()->height;
    if (!canvas.initDocument32(width, height, 0))
        return false;
    CMangaDoc* doc = canvas.document();
    if (!doc || !doc->initFromLayerImages(images, asFrames))
        return false;
    if (CCanvasView* view = canvas.view())
        view->invalidateAll();
    return true;
}

TRasterReader rasterReaderForSuffix(const std::wstring& suffix)
{
    const TFileFormat* format = fileFormatForSuffix(suffix);
    // An unknown suffix goes to the system route, which looks at the file's content to find its
    // kind.
    return format ? format->raster : kRasterReaderSystem;
}

int loadRasterImage(const std::wstring& path, TRasterReader reader, const TRasterConsumer& consume,
                    int* systemError, bool* damaged)
{
    // Cleared before any route runs, so the caller gets a definite value even when the file can't
    // be opened.
    if (damaged)
        *damaged = false;
    // Runs ahead of the readers because they can't say why a file won't open. systemError is
    // written on this path alone.
    if (const int error = openError(path)) {
        if (systemError)
            *systemError = error;
        return kRasterSystemError;
    }
    if (reader == kRasterReaderTiff)
        return loadThroughTiffReader(path, consume, damaged);
    if (reader == kRasterReaderSystem)
        return documentImageFilesLoadThroughQt(path, consume, damaged);
    // What is left is the PNG reader; this route leaves damaged at false.
    CImage32 image;
    TPngLoadInfo info;
    if (!loadPngImage(path, image, &info))
        return kRasterUnreadable;
    const int dpi = int(std::lround(info.dotsPerMetre / kFileInchesPerMetre));
    return consume(image, dpi) ? kRasterOpened : kRasterRefused;
}

int saveFlatImage(CMangaDoc& doc, const std::wstring& path, const TFlatSaveOptions& options)
{
    TRenderOptions render;
    render.activeLayerOnly = doc.showActiveLayerOnly() ? 1 : 0;
    render.colorManaged = 1;
    // The checkerboard is how transparency is shown on screen, not a colour, so white takes its
    // place in the file.
    render.background = doc.isCheckerBackground() ? 0xFFFFFFFFu : doc.backgroundColor();
    // A background of 0 is fully transparent, so empty areas keep their alpha in the PNG.
    if (options.format == kFlatPng && options.transparent)
        render.background = 0;
    CImage32 flat(doc.width(), doc.height());
    if (flat.width != doc.width() || flat.height != doc.height())
        return kFlatNoMemory;
    if (!doc.compositor() || !doc.compositor()->flattenToImage(flat, render, nullptr))
        return kFlatWriteFailed;

    if (options.format == kFlatPng) {
        // The 24-bit answer is the picture on its paper: no alpha channel.
        const bool saved = options.transparent ? savePng(path, flat, doc.colorManager(), doc.dpi())
                                               : savePng(path, TPngOpaqueImage(flat), doc.colorManager(), doc.dpi());
        return saved ? kFlatSaved : kFlatWriteFailed;
    }
    // The file is encoded completely in memory first, so an encoding failure leaves the file at
    // the path alone.
    QByteArray bytes;
    if (!encodeThroughQt(flat, options, doc.dpi(), bytes))
        return kFlatWriteFailed;
    return replaceFileWith(path, bytes.constData(), size_t(bytes.size())) ? kFlatSaved : kFlatWriteFailed;
}

bool savePsdDocument(CMangaDoc& doc, const std::wstring& path, const TPsdWriteOption& options,
                     TProgressFunc progress)
{
    constexpr int kThumbnailBox = 112;
    // The thumbnail keeps the document's shape inside the box: 2000 by 1000 gives 112 by 56. A
    // 10000 by 10 document would come out 0.1 high, so the sides are raised to at least 1 below.
    const TRect box = fitAspect(kThumbnailBox, kThumbnailBox, doc.width(), doc.height());
    CImage32 thumbnail;
    // Without room for the thumbnail the file is written without one.
    const bool haveThumbnail = thumbnail.resize(std::max(1, box.width), std::max(1, box.height));
    if (haveThumbnail)
        renderDocumentThumbnail(doc, thumbnail);
    // A null thumbnail pointer tells writePsd there is none. encodeJpegInMemory is handed over as
    // a function, so the PSD writer needs no image encoder of its own.
    return writePsd(path, doc, options, haveThumbnail ? &thumbnail : nullptr, encodeJpegInMemory, progress);
}

} // namespace vemo
