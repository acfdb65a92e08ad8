#include "commands/animation_export.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "formats/png/apng_writer.h"
#include "image/image32.h"
#include "image/tile_image.h"
#include "render/flatten.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace vemo {

namespace {

constexpr int kBitOpOver = 5;

// The frame at position into image (the canvas size): rendered, then laid
// over background unless that is 0.
bool renderFrame(CMangaDoc& doc, const std::vector<int>& frames, int position, int base,
                 uint32_t background, CImage32& image)
{
    CImageTile32 tiles;
    if (!tiles.resize(doc.width(), doc.height()))
        return false;
    renderAnimationFrame(tiles, doc, frames, position, base);
    for (int y = 0; y < doc.height(); ++y) {
        uint32_t* row = image.pixelPtr(0, y);
        for (int x = 0; x < doc.width(); ++x)
            row[x] = tiles.getPixel(x, y);
    }
    return background == 0 || image.applyBitOp(kBitOpOver, background);
}

} // namespace

int animationFpsFromText(const std::wstring& text)
{
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != L'\0')
        return 8;
    return int(std::clamp<long>(value, 1, 120));
}

int exportApngAnimation(CMangaDoc& doc, const std::wstring& path, const TApngExportOptions& options)
{
    if (!doc.anime())
        return kAnimationNoFrames;
    int base = 0;
    const std::vector<int> frames = doc.anime()->frameLayersWithoutBase(base);
    if (frames.empty())
        return kAnimationNoFrames;
    uint32_t background = doc.isCheckerBackground() ? 0xFFFFFFFFu : doc.backgroundColor();
    if (doc.isCheckerBackground() && options.transparent)
        background = 0;

    CApngWriter writer;
    if (!writer.open(path, std::max(1, options.fps), std::max(0, options.playCount)))
        return kAnimationWriteFailed;
    CImage32 image;
    if (!image.resize(doc.width(), doc.height()) || image.width != doc.width())
        return kAnimationWriteFailed;
    for (size_t i = 0; i < frames.size(); ++i) {
        const CMangaLayer* layer = doc.layerAt(frames[i]);
        const int length = layer ? std::max(1, layer->frameNum()) : 1;
        if (!renderFrame(doc, frames, int(i), base, background, image) || !writer.addFrame(image, length))
            return kAnimationWriteFailed;
    }
    return writer.finish() ? kAnimationWritten : kAnimationWriteFailed;
}

} // namespace vemo
