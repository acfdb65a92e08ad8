/*
 * Draws single frames of a document's animation, scaled to fit a preview box. playbackFrames
 * supplies the frame list and base index that renderPlaybackFrame takes back together with a
 * position. The frame is rendered at canvas size, scaled, and only then laid over the paper
 * colour.
 */
#include "commands/animation_playback.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "core/rect.h"
#include "image/tile_image.h"
#include "render/flatten.h"
#include "transform/resample.h"
#include "transform/resample_tiles.h"

#include <QtGui/QPainter>

namespace vemo {

namespace {

constexpr QRgb kPaperWhite = 0xFFFFFFFFu;
constexpr int kEdgeAlpha = 64;

} // namespace

std::vector<int> playbackFrames(const CMangaDoc& doc, int& baseIndex)
{
    baseIndex = 0;
    return doc.anime() ? doc.anime()->frameLayersWithoutBase(baseIndex) : std::vector<int>();
}

QImage renderPlaybackFrame(CMangaDoc& doc, const std::vector<int>& frames, int position, int baseIndex,
                           int boxWidth, int boxHeight, bool highQuality)
{
    // Checked before any work, since position indexes frames and a canvas or box without area
    // cannot be fitted.
    if (boxWidth <= 0 || boxHeight <= 0 || position < 0 || position >= int(frames.size()) || doc.width() <= 0 ||
        doc.height() <= 0)
        return QImage();
    CImageTile32 frame;
    if (!frame.resize(doc.width(), doc.height()))
        return QImage();
    renderAnimationFrame(frame, doc, frames, position, baseIndex);
    const TRect fit = fitAspect(boxWidth, boxHeight, doc.width(), doc.height());
    // A very long, thin canvas could otherwise get a side of 0.
    const int width = std::max(1, fit.width), height = std::max(1, fit.height);
    CImageTile32 scaled;
    if (!scaled.resize(width, height) ||
        !resampleTiles(scaled, frame, highQuality ? kResampleArea : kResampleNearest, nullptr))
        return QImage();
    QImage picture(width, height, QImage::Format_ARGB32);
    if (picture.isNull())
        return picture;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = scaled.getPixel(x, y);
    }
    QImage shown(width, height, QImage::Format_ARGB32);
    if (shown.isNull())
        return shown;
    // The paper is forced opaque, so clear pixels of the frame show it.
    shown.fill(QColor::fromRgba(doc.isCheckerBackground() ? kPaperWhite : (doc.backgroundColor() | 0xFF000000u)));
    QPainter painter(&shown);
    painter.drawImage(0, 0, picture);
    painter.setPen(QColor(0, 0, 0, kEdgeAlpha));
    // A one-pixel outline reaches one pixel past the given size, hence the minus 1.
    painter.drawRect(0, 0, width - 1, height - 1);
    return shown;
}

} // namespace vemo
