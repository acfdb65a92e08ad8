/*
 * Loads a picture file into a 32-bit image, choosing the reader by extension, and scales images to
 * the user interface. PSD and TIFF have readers of their own and everything else goes to Qt. Each
 * path decodes into a local image and copies it over only after the read succeeded.
 */
#include "formats/image_files.h"

#include "formats/psd/psd_merged_reader.h"
#include "formats/qimage_convert.h"
#include "formats/tiff/tiff_reader.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"
#include "core/ui_utils.h"
#include "transform/resample.h"

#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <cmath>
#include <cwctype>

namespace vemo {

namespace {

constexpr int kDefaultDpi = 600;

// Qt's readers by content; the size is checked before decoding.
bool loadThroughQt(CImage32& image, const std::wstring& path, int& dpi)
{
    QImageReader reader(QString::fromStdWString(path));
    // The size can be invalid when the format does not report it up front, so the decoded picture
    // is checked again below.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxImageFileSide || size.height() > kMaxImageFileSide))
        return false;
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() > kMaxImageFileSide
        || picture.height() > kMaxImageFileSide)
        return false;
    if (picture.depth() != 32)
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    CImage32 read;
    if (!copyQImageToImage(picture, read) || !image.copyFrom(read))
        return false;
    // Dots per metre to dots per inch: 11811 * 0.0254 = 299.9994, rounded to 300. A result of 0
    // falls back to the default.
    const int declared = int(std::lround(picture.dotsPerMeterX() * 0.0254));
    dpi = declared > 0 ? declared : kDefaultDpi;
    return true;
}

} // namespace

// The extension must be in lower case with its dot. bits is written only on the TIFF path; the
// others leave the caller's value.
bool loadImageFile(CImage32& image, const std::wstring& path, const std::wstring& extension,
                   int& dpi, int& bits)
{
    dpi = kDefaultDpi;
    if (extension == L".psd") {
        CImage32 read;
        return readPsdMergedImage(path, read) && image.copyFrom(read);
    }
    if (extension == L".tif" || extension == L".tiff") {
        CImage32 colour;
        CImage8 grey;
        CImage1 bilevel;
        int fileDpi = 0;
        // Of the three targets only the colour one is used, so a TIFF that is not 24-bit is
        // refused.
        if (!readTiff(&colour, &grey, &bilevel, fileDpi, bits, path, nullptr, nullptr)
            || bits != 24)
            return false;
        if (fileDpi > 0)
            dpi = fileDpi;
        return image.copyFrom(colour);
    }
    // BMP among them: its pixels are read, not made up.
    return loadThroughQt(image, path, dpi);
}

bool loadImageFileByPath(CImage32& image, const std::wstring& path, int& dpi, int& bits)
{
    const size_t dot = path.rfind(L'.');
    const size_t slash = path.find_last_of(L"/\\");
    std::wstring extension;
    // A dot before the last slash belongs to a folder: "scans.tif/page" has no extension and goes
    // to Qt.
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) {
        extension = path.substr(dot);
        for (wchar_t& c : extension)
            c = wchar_t(std::towlower(c));
    }
    return loadImageFile(image, path, extension, dpi, bits);
}

void scaleImageToUi(CImage32* image)
{
    if (!image || uiScale() == 1.0)
        return;
    // The result is built apart from the source, so a failed resize or resample leaves the image
    // at its old size.
    CImage32 scaled;
    if (!scaled.resize(scaleUi(image->width), scaleUi(image->height)))
        return;
    if (resampleRegion(scaled, *image, 0, 0, scaled.width, scaled.height, kResampleArea, nullptr))
        (void)image->copyFrom(scaled);
}

} // namespace vemo
