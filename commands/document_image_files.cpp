#include "commands/document_image_files.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "core/replacing_file.h"
#include "core/rect.h"
#include "formats/kvp/autosave.h"
#include "formats/kvp/document_xml.h"
#include "formats/png/apng_writer.h"
#include "formats/png/png_reader.h"
#include "formats/psd/psd_layout.h"
#include "formats/psd/psd_writer.h"
#include "formats/png/png_image_loader.h"
#include "image/image32.h"
#include "image/tile_rows.h"
#include "render/layer_compositor.h"

#include <QtCore/QBuffer>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vemo {

namespace {

constexpr double kInchesPerMetre = 39.37007874015748;

int dpiOf(const QImage& image)
{
    return image.dotsPerMeterX() > 0 ? int(std::lround(image.dotsPerMeterX() / kInchesPerMetre)) : 0;
}

int loadThroughQt(const std::wstring& path, const TRasterConsumer& consume)
{
    QImageReader reader(QString::fromStdWString(path));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return kRasterUnreadable;
    if (size.width() > kRasterMaxSide || size.height() > kRasterMaxSide)
        return kRasterTooLarge;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return kRasterUnreadable;
    image = image.convertToFormat(QImage::Format_ARGB32);
    CImage32 target(image.width(), image.height());
    if (target.width != image.width() || target.height != image.height())
        return kRasterRefused;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(target.pixelPtr(0, y), image.constScanLine(y), size_t(image.width()) * 4);
    return consume(target, dpiOf(image)) ? kRasterOpened : kRasterRefused;
}

bool encodeThroughQt(const CImage32& flat, const TFlatSaveOptions& options, int dpi, QByteArray& out)
{
    QImage image(flat.width, flat.height, QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    for (int y = 0; y < flat.height; ++y)
        std::memcpy(image.scanLine(y), flat.pixelPtrConst(0, y), size_t(flat.width) * 4);
    const int dpm = int(std::lround(dpi * kInchesPerMetre));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, options.format == kFlatJpeg ? "JPG" : "BMP");
    if (options.format == kFlatJpeg) {
        writer.setQuality(options.jpegQuality);
        return writer.write(image.convertToFormat(QImage::Format_RGB888));
    }
    return writer.write(image.convertToFormat(QImage::Format_RGB32));
}

} // namespace

bool initDocumentFromImage32(CCanvasCore& canvas, const CImage32& image)
{
    if (!canvas.initDocument32(image.width, image.height, 0))
        return false;
    CMangaDoc* doc = canvas.document();
    CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer || !fromImage(layer->grid32, image))
        return false;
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
    for (int i = 0; i < std::min(list.count, room); ++i)
        images.push_back(list.frame(i));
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

int loadRasterImage(const std::wstring& path, bool png, const TRasterConsumer& consume)
{
    if (!png)
        return loadThroughQt(path, consume);
    CImage32 image;
    TPngLoadInfo info;
    if (!loadPngImage(path, image, &info))
        return kRasterUnreadable;
    // The engine's reader does not report the file's resolution.
    return consume(image, 0) ? kRasterOpened : kRasterRefused;
}

int saveFlatImage(CMangaDoc& doc, const std::wstring& path, const TFlatSaveOptions& options)
{
    TRenderOptions render;
    render.activeLayerOnly = doc.showActiveLayerOnly() ? 1 : 0;
    render.colorManaged = 1;
    render.background = doc.isCheckerBackground() ? 0xFFFFFFFFu : doc.backgroundColor();
    if (options.format == kFlatPng && options.transparent)
        render.background = 0;
    CImage32 flat(doc.width(), doc.height());
    if (flat.width != doc.width() || flat.height != doc.height())
        return kFlatNoMemory;
    if (!doc.compositor() || !doc.compositor()->flattenToImage(flat, render, nullptr))
        return kFlatWriteFailed;

    if (options.format == kFlatPng)
        return savePng(path, flat, doc.colorManager()) ? kFlatSaved : kFlatWriteFailed;
    QByteArray bytes;
    if (!encodeThroughQt(flat, options, doc.dpi(), bytes))
        return kFlatWriteFailed;
    return replaceFileWith(path, bytes.constData(), size_t(bytes.size())) ? kFlatSaved : kFlatWriteFailed;
}

bool savePsdDocument(CMangaDoc& doc, const std::wstring& path, const TPsdWriteOption& options,
                     TProgressFunc progress)
{
    constexpr int kThumbnailBox = 112;
    const TRect box = fitAspect(kThumbnailBox, kThumbnailBox, doc.width(), doc.height());
    CImage32 thumbnail;
    // Without room for the thumbnail the file is written without one.
    const bool haveThumbnail = thumbnail.resize(std::max(1, box.width), std::max(1, box.height));
    if (haveThumbnail)
        renderDocumentThumbnail(doc, thumbnail);
    return writePsd(path, doc, options, haveThumbnail ? &thumbnail : nullptr, encodePsdThumbnailJpeg, progress);
}

} // namespace vemo
