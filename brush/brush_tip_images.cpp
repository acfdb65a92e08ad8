/*
 * Fills the tip image caches of a brush image set from picture files and attaches them to the
 * brush's strokes. loadBrushTipImages picks the strokes by the kind of brush; each picture then
 * passes the name checks of readTip and the size checks of readTipPicture before it goes into a
 * cache slot.
 */
#include "brush/brush_tip_images.h"

#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "brush/tip_image_cache.h"
#include "core/file_name_component.h"
#include "core/qt_picture_size.h"
#include "image/image32.h"

#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <algorithm>
#include <cstdint>

namespace vemo {

namespace {

bool isDocument(const std::wstring& name)
{
    // Only the part after the last dot counts, in any case: "a.png.KVP" is a document.
    return QFileInfo(QString::fromStdWString(name)).suffix().compare(QLatin1String("kvp"), Qt::CaseInsensitive) == 0;
}

// The picture of a tip of that name, when it reads.
bool readTip(const std::wstring& folder, const std::wstring& name, CImage32& out)
{
    // The name is tested first, so a refused name never becomes part of a path that is opened.
    return isPlainFileName(name) && !isDocument(name) && readTipPicture(folder + name, out);
}

} // namespace

bool readTipPicture(const std::wstring& path, CImage32& out)
{
    QImageReader reader(QString::fromStdWString(path));
    const QSize size = decodedPictureSize(reader);
    // The size is checked before decoding, so a huge file is never unpacked.
    if (!size.isValid() || size.width() > kMaxTipSide || size.height() > kMaxTipSide)
        return false;
    // A failed read gives a null image, which stays null through the conversion, so the one test
    // below catches both failures.
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || image.width() > kMaxTipSide || image.height() > kMaxTipSide)
        return false;
    CImage32 picture;
    if (!picture.resize(image.width(), image.height()))
        return false;
    for (int y = 0; y < image.height(); ++y) {
        // Format_ARGB32 holds each pixel as a 32-bit 0xAARRGGBB with straight alpha, so the values
        // are copied as they are.
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            picture.setPixelUnchecked(x, y, row[x]);
    }
    return out.copyFrom(picture);
}

int loadStrokeTipImages(TBrushImageSet& set, CBrushInfo& brush, int stroke, const std::wstring& folder)
{
    if (stroke < 0 || stroke >= CBrushUnified::kStrokeCount)
        return 0;
    TTipImageCache& cache = set.tipCaches[stroke];
    CBrushStroke& s = brush.unified.stroke[stroke];
    // Cleared before loading, so a tip that is skipped or fails does not show an earlier brush's
    // picture.
    clearTipSlots(cache);
    s.setTipImageCache(&cache);
    int read = 0;
    // Tips beyond the number of slots are ignored.
    const int count = std::min(s.tipCount(), TTipImageCache::kSlotCount);
    for (int j = 0; j < count; ++j) {
        const CBrushTip& tip = s.tips[size_t(j)];
        CImage32 picture;
        // Slots keep the tip's own index and are not packed: if tips 0 and 2 load and tip 1 fails,
        // slots 0 and 2 are filled and the result is 2.
        if (tip.isBitmap() && readTip(folder, tip.file(), picture) &&
            loadTipImageSlot(cache, picture, tip.file(), j, 0))
            ++read;
    }
    return read;
}

int loadBrushTipImages(TBrushImageSet& set, CBrushInfo& brush, const std::wstring& folder)
{
    if (brush.isUnified()) {
        int read = 0;
        for (int i = 0; i < CBrushUnified::kStrokeCount; ++i)
            if (brush.unified.stroke[i].isEnabled())
                read += loadStrokeTipImages(set, brush, i, folder);
        return read;
    }
    CBrushStroke& first = brush.unified.stroke[0];
    // Detached first, so a brush that draws without a tip image leaves here with no cache.
    first.setTipImageCache(nullptr);
    if (!brush.usesTipImage())
        return 0;
    TTipImageCache& cache = set.tipCaches[0];
    clearTipSlots(cache);
    first.setTipImageCache(&cache);
    CImage32 picture;
    // A stroke without tips gives an empty name instead of indexing an empty list.
    const std::wstring name = first.tipCount() > 0 ? first.tips[0].file() : std::wstring();
    // The cache stays attached even when this gives 0.
    return readTip(folder, name, picture) && loadTipImageSlot(cache, picture, name, 0, 0) ? 1 : 0;
}

} // namespace vemo
