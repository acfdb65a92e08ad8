/*
 * Copies pixels one by one between the core images and QImage and, towards Qt, sets the resolution
 * as well. The three tile copies work on the area common to both sides, while the CImage32 copy
 * does nothing unless the sizes agree. In the other direction the image is resized to the source
 * first, and a false result may come after that resize has been tried. Loading from a path is a
 * QImage load followed by the same conversion.
 */
#include "formats/qimage_convert.h"

#include "blend/pixel_color.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <cmath>
#include <cwctype>

namespace vemo {

namespace {

// The negated test also turns away NaN. 72 dpi gives 2834.65 and is stored as 2835 dots per metre,
// 300 dpi gives 11811.02 and is stored as 11811.
void setResolution(QImage& image, double dpi)
{
    if (!(dpi > 0.0))
        return;
    const double e = dpi * 39.37007874015748;
    const double whole = std::trunc(e);
    const int perMetre = int(e - whole >= 0.5 ? whole + 1.0 : whole);
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
}

} // namespace

void copyImageToQImage(const CImage32& image, QImage& target, double dpi)
{
    // On a size mismatch the resolution is left alone too, because the return comes before
    // setResolution.
    if (image.width != target.width() || image.height != target.height())
        return;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            target.setPixel(x, y, image.getPixel(x, y));
    setResolution(target, dpi);
}

void copyTileImageToQImage(const CImageTile32& image, QImage& target, double dpi)
{
    // Clipping to the smaller side keeps setPixel inside the target; target pixels beyond the tile
    // image keep their values.
    const int w = std::min(image.width, target.width());
    const int h = std::min(image.height, target.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            target.setPixel(x, y, image.getPixel(x, y));
    setResolution(target, dpi);
}

void copyTileImage8ToQImage(const CImageTile8& image, QImage& target, double dpi)
{
    const int w = std::min(image.width, target.width());
    const int h = std::min(image.height, target.height());
    // For an indexed target setPixel takes a palette index, so full cover 255 becomes index 0. The
    // target's colour table is not touched here.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            target.setPixel(x, y, 255u - image.getPixel(x, y));
    setResolution(target, dpi);
}

void copyTileImage1ToQImage(const CImageTile1& image, QImage& target, double dpi)
{
    const int w = std::min(image.width, target.width());
    const int h = std::min(image.height, target.height());
    // The colour table is left to the caller, as in the 8-bit copy; a set bit becomes index 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            target.setPixel(x, y, image.getPixel(x, y) ? 0u : 1u);
    setResolution(target, dpi);
}

bool copyQImageToImage(const QImage& source, CImage32& image)
{
    if (source.isNull())
        return false;
    // Palette, grey, 16-bit and premultiplied images read as what they show.
    const QImage argb = source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
                            ? source
                            : source.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull() || !image.resize(argb.width(), argb.height()))
        return false;
    // Qt does not define the top byte of an RGB32 pixel, so it is forced to 255 below; otherwise
    // such pixels could come out transparent.
    const bool opaque = argb.format() == QImage::Format_RGB32;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            image.setPixel(x, y, opaque ? row[x] | 0xFF000000u : row[x]);
    }
    return true;
}

bool copyQImageToImage8(const QImage& source, CImage8& image)
{
    if (source.depth() != 8 || source.format() != QImage::Format_Indexed8
        || !image.resize(source.width(), source.height()))
        return false;
    // The table is fetched once, ahead of the loops. An entry of luma 0 gives 255, one of luma 200
    // gives 55; a pixel whose index lies past the table is not written.
    const QVector<QRgb> table = source.colorTable();
    for (int y = 0; y < source.height(); ++y) {
        const uchar* row = source.constScanLine(y);
        for (int x = 0; x < source.width(); ++x)
            if (row[x] < table.size())
                image.setPixel(x, y, 255 - luma32(table[row[x]]));
    }
    return true;
}

bool copyQImageToImage1(const QImage& source, CImage1& image)
{
    if (source.isNull() || source.depth() != 1 || !image.resize(source.width(), source.height()))
        return false;
    // pixelIndex hides which of Qt's two bit orders the source has, so both monochrome formats go
    // through the same loop.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            image.setPixel(x, y, source.pixelIndex(x, y));
    return true;
}

bool loadImageViaPixmap(const QString& path, CImage32& image)
{
    // A file that cannot be loaded leaves a null QImage, which copyQImageToImage answers with
    // false before touching the image.
    const QImage loaded(path);
    return copyQImageToImage(loaded, image);
}

// The caller's string stays lower-cased even when the answer is false. The extension is compared
// without a dot, so ".png" does not match.
bool isImageExtension(std::wstring& extension)
{
    for (wchar_t& c : extension)
        c = wchar_t(std::towlower(wint_t(c)));
    return extension == L"jpg" || extension == L"jpeg" || extension == L"jpe" || extension == L"png"
           || extension == L"bmp" || extension == L"gif";
}

} // namespace vemo
