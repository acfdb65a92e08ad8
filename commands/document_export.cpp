/*
 * Turns a document into one flat picture and writes it as an image file, an icon or Base64 text.
 * Every route starts with flatten, which composes the layers into a CImage32 under the given
 * render options. encodeFlatImage then crops or scales the picture and encodes it into memory, and
 * exportFlatImage adds the step to disk; the icon and Base64 routes use plainRender and keep the
 * document's own size. Each step returns a TExportResult, and the first one that isn't
 * kExportWritten ends the export before the target is replaced.
 */
#include "commands/document_export.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "core/base64.h"
#include "core/rect.h"
#include "core/replacing_file.h"
#include "formats/png/ico_writer.h"
#include "image/image32.h"
#include "render/layer_compositor.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vemo {

namespace {

constexpr double kInchesPerMetre = 39.37007874015748;

bool isTransparentFormat(int format) { return format == kExportPngTransparent; }

// The flattened document into flat, or why it could not be made.
int flatten(CMangaDoc& doc, const TRenderOptions& render, CImage32& flat)
{
    // The size is compared as well as the result, because the compositor must get a buffer of
    // exactly the document's size.
    if (!flat.resize(doc.width(), doc.height()) || flat.width != doc.width()
        || flat.height != doc.height())
        return kExportNoMemory;
    if (!doc.compositor() || !doc.compositor()->flattenToImage(flat, render, nullptr))
        return kExportWriteFailed;
    return kExportWritten;
}

// The picture as a QImage of the layout the format writes, carrying the
// document's resolution; a null image when it could not be allocated.
QImage toQImage(const CImage32& flat, bool alpha, int dpi)
{
    QImage image(flat.width, flat.height, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    // Rows are copied one at a time, so the two images may pad their rows differently.
    for (int y = 0; y < flat.height; ++y)
        std::memcpy(image.scanLine(y), flat.pixelPtrConst(0, y), size_t(flat.width) * 4);
    if (dpi > 0) {
        // Qt keeps resolution in dots per metre: 96 dpi becomes 3779.5 and is rounded to 3780. A
        // document without a resolution keeps what QImage starts with.
        const int dpm = int(std::lround(dpi * kInchesPerMetre));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
    }
    // The RGB888 conversion drops the alpha channel, so callers that pass false need a picture
    // already laid on an opaque background.
    return alpha ? image : image.convertToFormat(QImage::Format_RGB888);
}

bool encode(const QImage& image, const char* format, int quality, QByteArray& out)
{
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the writer's default in place; formats other than JPEG pass -1.
    if (quality >= 0)
        writer.setQuality(quality);
    return writer.write(image) && !out.isEmpty();
}

int replaceWith(const std::wstring& path, const QByteArray& bytes)
{
    return replaceFileWith(path, bytes.constData(), size_t(bytes.size())) ? kExportWritten
                                                                           : kExportWriteFailed;
}

// The flattening of the icon and Base64 exports: the document as it shows,
// its transparent background kept, no colour management.
TRenderOptions plainRender(const CMangaDoc& doc)
{
    TRenderOptions render;
    render.activeLayerOnly = doc.showActiveLayerOnly() ? 1 : 0;
    render.setBackground(doc);
    return render;
}

} // namespace

void exportedSize(const CMangaDoc& doc, const TExportOptions& options, int& width, int& height)
{
    width = doc.width();
    height = doc.height();
    // A limit with a side below 1 counts as no limit.
    if (!options.limit || options.limitWidth < 1 || options.limitHeight < 1)
        return;
    // Both sides must fit for the size to stay. A 2000 by 1000 document under a 500 by 1500 limit
    // is still scaled, to 500 by 250.
    if (options.limitWidth >= width && options.limitHeight >= height)
        return;
    TRect fitted;
    fitAspectRect(options.limitWidth, options.limitHeight, width, height, fitted);
    // A very thin picture could round down to nothing: 10000 by 3 fitted into 100 by 100 would be
    // 0.03 high, so each side is held at 1 or more.
    width = std::max(1, fitted.width);
    height = std::max(1, fitted.height);
}

bool hasTintedLayer(const CMangaDoc& doc)
{
    for (int i = 0; i < doc.layerCount(); ++i) {
        const CMangaLayer* layer = doc.layerAt(i);
        const TLayerGridDepth depth = layerGridDepth(layer->type());
        // The full ARGB value is compared, so half-transparent black, 0x80000000, counts as
        // tinted. Visibility isn't looked at, so a hidden tinted layer counts too.
        if ((depth == kLayerGrid1 || depth == kLayerGrid8) && layer->color() != 0xFF000000u
            && layer->color() != 0xFFFFFFFFu)
            return true;
    }
    return false;
}

int exportFlatImage(CMangaDoc& doc, const std::wstring& path, const TExportOptions& options)
{
    QByteArray bytes;
    if (const int result = encodeFlatImage(doc, options, bytes); result != kExportWritten)
        return result;
    return replaceWith(path, bytes);
}

int encodeFlatImage(CMangaDoc& doc, const TExportOptions& options, QByteArray& bytes)
{
    bytes.clear();
    // The format later indexes kWriterFormats, so a value outside the enum has to stop here.
    if (options.format < 0 || options.format >= kExportFormatCount)
        return kExportWriteFailed;
    const bool alpha = isTransparentFormat(options.format);
    TRenderOptions render;
    render.activeLayerOnly = doc.showActiveLayerOnly() ? 1 : 0;
    render.monoLayerColor = options.forceBlackWhite ? 1 : 0;
    render.colorManaged = 1;
    // Formats without alpha need something under the transparent parts, hence the white fallback.
    if (alpha)
        render.setBackground(doc);
    else
        render.setBackgroundOr(doc, 0xFFFFFFFFu);
    CImage32 flat;
    if (const int result = flatten(doc, render, flat); result != kExportWritten)
        return result;

    QImage image = toQImage(flat, alpha, doc.dpi());
    if (image.isNull())
        return kExportNoMemory;
    int width = 0;
    int height = 0;
    exportedSize(doc, options, width, height);
    if (options.cropToSelection) {
        const CMangaSelect* selection = doc.currentSelection();
        // Without an outlined selection the box stays empty, and an empty box means the whole
        // picture is kept. The intersection below trims a selection that reaches past the canvas.
        const TRect box = selection && selection->outline.hasOutline() ? selection->mask.contentBounds() : TRect();
        const QRect kept = QRect(box.x, box.y, box.width, box.height) & image.rect();
        if (!kept.isEmpty() && kept != image.rect()) {
            image = image.copy(kept);
            if (image.isNull())
                return kExportNoMemory;
            width = image.width();
            height = image.height();
        }
    }
    if (width != image.width() || height != image.height()) {
        // Smooth scaling down averages the covered area; premultiplied so that
        // transparent pixels lend no colour to their neighbours.
        const QImage::Format layout = image.format();
        if (alpha)
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Scaling may hand back another pixel layout, so the picture is returned to the one it
        // had, which decides whether the file gets an alpha channel.
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(layout);
        // A failed allocation gives a null image of size 0 by 0, which this comparison catches.
        if (image.width() != width || image.height() != height)
            return kExportNoMemory;
    }

    // Indexed by TExportFormat, so the order must follow the enum. The two PNG kinds share a
    // writer and differ in the layout toQImage gave them.
    static const char* const kWriterFormats[kExportFormatCount] = {"png", "png", "jpg", "bmp"};
    const int quality = options.format == kExportJpeg ? options.jpegQuality : -1;
    return encode(image, kWriterFormats[options.format], quality, bytes) ? kExportWritten : kExportWriteFailed;
}

int exportIcoImage(CMangaDoc& doc, const std::wstring& path)
{
    // Checked before flattening, so an oversized document costs no rendering.
    if (doc.width() > kIcoMaxSide || doc.height() > kIcoMaxSide)
        return kExportTooLarge;
    CImage32 flat;
    if (const int result = flatten(doc, plainRender(doc), flat); result != kExportWritten)
        return result;
    return saveIco(path, flat) ? kExportWritten : kExportWriteFailed;
}

int exportBase64Png(CMangaDoc& doc, const std::wstring& path)
{
    CImage32 flat;
    if (const int result = flatten(doc, plainRender(doc), flat); result != kExportWritten)
        return result;
    const QImage image = toQImage(flat, true, doc.dpi());
    if (image.isNull())
        return kExportNoMemory;
    QByteArray png;
    if (!encode(image, "png", -1, png))
        return kExportWriteFailed;
    // Base64 turns each 3 bytes into 4 characters, so a 3000-byte PNG gives 4000 characters, held
    // in memory beside the PNG.
    const std::string text = base64Encode(png.constData(), size_t(png.size()));
    return replaceFileWith(path, text.data(), text.size()) ? kExportWritten : kExportWriteFailed;
}

} // namespace vemo
