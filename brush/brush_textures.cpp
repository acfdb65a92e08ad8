/*
 * Turns the texture files named by a brush's strokes into 8-bit images held in the brush image
 * set, and points the strokes at them. loadBrushTextures walks the strokes, and readPngTexture
 * decodes each PNG, passing its pixels through textureValue.
 */
#include "brush/brush_textures.h"

#include "blend/pixel_color.h"
#include "brush/paint_state.h"
#include "core/qt_picture_size.h"
#include "image/image8.h"

#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

namespace vemo {

int textureValue(uint32_t argb)
{
    // Alpha times darkness, divided by 255 without a division; the added 1 makes exact multiples
    // come out whole. A product of 32640 (128 * 255) gives t = 32641, then (32641 + 127) >> 8 =
    // 128.
    const uint32_t t = (argb >> 24) * uint32_t(255 - luma32(argb)) + 1;
    return int((t + (t >> 8)) >> 8);
}

bool readPngTexture(const std::wstring& path, CImage8& out)
{
    QImageReader reader(QString::fromStdWString(path), "png");
    const QSize size = decodedPictureSize(reader);
    if (!size.isValid() || size.width() > kMaxTextureSide || size.height() > kMaxTextureSide)
        return false;
    QImage image;
    // The limit was tested on the announced size, so a picture that decodes to another size is
    // refused.
    if (!reader.read(&image) || image.size() != size)
        return false;
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Filled apart from out, so a failure up to here leaves the caller's image alone.
    CImage8 texture;
    if (!texture.resize(image.width(), image.height()))
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            texture.setPixelUnchecked(x, y, textureValue(row[x]));
    }
    return out.copyFrom(texture);
}

int loadBrushTextures(CBrushInfo& brush, TBrushImageSet& set, const std::wstring& folder)
{
    int found = 0;
    for (int i = 0; i < CBrushUnified::kStrokeCount; ++i) {
        CBrushStroke& stroke = brush.unified.stroke[i];
        const std::wstring& name = stroke.textureFile();
        const QString path = QString::fromStdWString(folder + name);
        if (name.empty() || !QFileInfo(path).isFile()) {
            stroke.setTexture(nullptr, nullptr);
            continue;
        }
        // Counted before the suffix is looked at, so native documents and unreadable PNGs count
        // too.
        ++found;
        const QString suffix = QFileInfo(path).suffix().toLower();
        CImage8& source = set.textures[i];
        // The second image of a stroke lies kStrokeCount further on: with three strokes, stroke 1
        // has images 1 and 4.
        CImage8& work = set.textures[i + CBrushUnified::kStrokeCount];
        if (suffix == QLatin1String("kvp"))
            stroke.setTexture(nullptr, nullptr);
        else if (suffix == QLatin1String("png") && readPngTexture(path.toStdWString(), source))
            stroke.setTexture(&source, &work);
    }
    return found;
}

} // namespace vemo
