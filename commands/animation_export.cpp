/*
 * Renders a document's animation frame by frame into an animated PNG, an animated GIF or a folder
 * of numbered PNG files, and turns a recorded animated PNG into a GIF. The three document exports
 * share one path: hasFrames refuses an empty animation before a target is touched, forEachFrame
 * renders each frame in turn, and a lambda hands the picture to the writer. GIF output goes to the
 * temporary path of a CReplacingFile, committed only after the encoder has ended well.
 */
#include "commands/animation_export.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/file_stream.h"
#include "core/replacing_file.h"
#include "formats/gif/gif_encoder.h"
#include "formats/png/apng_writer.h"
#include "formats/png/png_reader.h"
#include "image/image32.h"
#include "image/tile_image.h"
#include "render/flatten.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>

#include <cmath>
#include <cstring>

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
    // The loop below overwrites every canvas pixel of image, so nothing of an earlier frame
    // survives in it although the caller reuses it.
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

// Renders every frame of the animation in turn over background into one
// image of the canvas size and hands it to put with the frame's length.
template <typename TPut>
int forEachFrame(CMangaDoc& doc, uint32_t background, TPut put)
{
    if (!doc.anime())
        return kAnimationNoFrames;
    int base = 0;
    const std::vector<int> frames = doc.anime()->frameLayersWithoutBase(base);
    if (frames.empty())
        return kAnimationNoFrames;
    CImage32 image;
    // One image serves the whole run, so put has to be done with the pixels before it returns: the
    // next frame is rendered over them.
    if (!image.resize(doc.width(), doc.height()) || image.width != doc.width())
        return kAnimationWriteFailed;
    for (size_t i = 0; i < frames.size(); ++i) {
        const CMangaLayer* layer = doc.layerAt(frames[i]);
        // A missing layer, or a length of 0 or less, counts as one animation frame.
        const int length = layer ? std::max(1, layer->frameNum()) : 1;
        // The order matters: put is not called for a frame that failed to render, and a false from
        // either ends the run.
        if (!renderFrame(doc, frames, int(i), base, background, image) || !put(image, length))
            return kAnimationWriteFailed;
    }
    return kAnimationWritten;
}

bool hasFrames(CMangaDoc& doc)
{
    int base = 0;
    return doc.anime() && !doc.anime()->frameLayersWithoutBase(base).empty();
}

// R, G, B, A bytes of the image, row by row from the top.
void imageToRgbaBytes(const CImage32& image, std::vector<uint8_t>& bytes)
{
    bytes.resize(size_t(image.width) * size_t(image.height) * 4);
    uint8_t* o = bytes.data();
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = image.pixelPtr(0, y);
        for (int x = 0; x < image.width; ++x, o += 4) {
            // The pixel is 0xAARRGGBB: 0x80FF4020 is written as FF, 40, 20, 80, the alpha moving
            // from the top to the end.
            o[0] = uint8_t(row[x] >> 16);
            o[1] = uint8_t(row[x] >> 8);
            o[2] = uint8_t(row[x]);
            o[3] = uint8_t(row[x] >> 24);
        }
    }
}

std::wstring joinPath(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty() || folder.back() == L'/')
        return folder + name;
    return folder + L'/' + name;
}

// The frame as PNG bytes carrying the document's resolution.
bool encodeFrame(const CImage32& image, int dpi, QByteArray& out)
{
    QImage picture(image.width, image.height, QImage::Format_ARGB32);
    if (picture.isNull())
        return false;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(picture.scanLine(y), image.pixelPtrConst(0, y), size_t(image.width) * 4);
    if (dpi > 0) {
        // QImage takes the resolution in dots per metre, so 300 dpi becomes 300 x 39.37 = 11811.
        // Without a positive dpi the picture keeps QImage's default.
        const int dpm = int(std::lround(dpi * 39.37007874015748));
        picture.setDotsPerMeterX(dpm);
        picture.setDotsPerMeterY(dpm);
    }
    // The caller reuses out for each frame; emptying it keeps the bytes of an earlier PNG from
    // passing the isEmpty test below.
    out.clear();
    QBuffer buffer(&out);
    return buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG") && !out.isEmpty();
}

} // namespace

int animationFpsFromText(const std::wstring& text)
{
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    // The whole text has to be a number: "24fps" stops at the f and gives 8. Empty text needs its
    // own test, because wcstol then leaves end on the terminator, just as after a full parse.
    if (text.empty() || !end || *end != L'\0')
        return 8;
    // 0 becomes 1 and 500 becomes 120.
    return int(std::clamp<long>(value, 1, 120));
}

int exportApngAnimation(CMangaDoc& doc, const std::wstring& path, const TApngExportOptions& options)
{
    if (!hasFrames(doc))
        return kAnimationNoFrames;
    uint32_t background = doc.isCheckerBackground() ? 0xFFFFFFFFu : doc.backgroundColor();
    // Only a checkered document can lose its backing; with a plain background colour the
    // transparent option has no effect. A background of 0 tells renderFrame to lay nothing under
    // the frame.
    if (doc.isCheckerBackground() && options.transparent)
        background = 0;

    CApngWriter writer;
    if (!writer.open(path, std::max(1, options.fps), std::max(0, options.playCount)))
        return kAnimationWriteFailed;
    const int result =
        forEachFrame(doc, background, [&](const CImage32& image, int length) { return writer.addFrame(image, length); });
    if (result != kAnimationWritten)
        return result;
    return writer.finish() ? kAnimationWritten : kAnimationWriteFailed;
}

// Both arguments are raised to at least 1, which rules out a division by zero, and the product is
// taken in 64 bits before dividing. A length of 5 at 24 fps gives 500 / 24 = 20.
int gifFrameDelay(int length, int fps)
{
    // In whole numbers: a double's 3 x (100 / 12) falls just short of 25.
    return int(int64_t(std::max(1, length)) * 100 / std::max(1, fps));
}

int exportGifAnimation(CMangaDoc& doc, const std::wstring& path, const TGifExportOptions& options)
{
    if (!hasFrames(doc))
        return kAnimationNoFrames;
    if (doc.width() > kGifMaxSide || doc.height() > kGifMaxSide)
        return kAnimationWriteFailed;
    const uint32_t background = doc.isCheckerBackground() ? 0xFFFFFFFFu : doc.backgroundColor();
    CReplacingFile target;
    if (!target.begin(path))
        return kAnimationWriteFailed;
    FILE* file = openFileW(target.tempPath(), L"wb");
    GifEncoder encoder;
    // Until begin succeeds the file belongs to this function, which closes it here if it was
    // opened at all; afterwards that is left to the encoder's end.
    if (!encoder.begin(file, doc.width(), doc.height(), options.loop ? 1 : 0, false, nullptr)) {
        if (file)
            std::fclose(file);
        return kAnimationWriteFailed;
    }
    std::vector<uint8_t> bytes;
    const int result = forEachFrame(doc, background, [&](const CImage32& image, int length) {
        imageToRgbaBytes(image, bytes);
        return encoder.writeFrame(bytes.data(), image.width, image.height, gifFrameDelay(length, options.fps), 8,
                                  false);
    });
    // The encoder closes the file either way; only a complete one replaces the target.
    const bool ended = encoder.end();
    if (result != kAnimationWritten)
        return result;
    return ended && target.commit() ? kAnimationWritten : kAnimationWriteFailed;
}

int convertApngToGif(const std::wstring& apngPath, const std::wstring& gifPath, int seconds, double duration,
                     TProgressFunc progress)
{
    int width = 0, height = 0, frameCount = 0, playCount = 0;
    if (!readApngInfo(apngPath, width, height, frameCount, playCount) || frameCount < 1)
        return kAnimationNoFrames;
    CPngReader reader;
    if (!reader.open(apngPath))
        return kAnimationNoFrames;
    if (width > kGifMaxSide || height > kGifMaxSide)
        return kAnimationWriteFailed;
    CReplacingFile target;
    if (!target.begin(gifPath))
        return kAnimationWriteFailed;
    FILE* file = openFileW(target.tempPath(), L"wb");
    GifEncoder encoder;
    if (!encoder.begin(file, width, height, 1, false, nullptr)) {
        if (file)
            std::fclose(file);
        return kAnimationWriteFailed;
    }
    // 0 stands for keeping every frame, so asking for the full play time or more is turned into
    // it.
    if (seconds >= duration)
        seconds = 0;
    // Each frame adds step to the accumulator and each written one takes 1 away. With 3 seconds of
    // 12 the step is 0.25: frame 0 is written from the starting 1.0, then the sum climbs through
    // 0.25, 0.5 and 0.75 to 1.0 and frame 4 is next. A negative step never gets back to 1, which
    // leaves the first and last frames.
    const double step = duration > 0 ? seconds / duration : 0;
    double accumulator = 1.0;
    bool ok = true;
    bool more = true;
    std::vector<uint8_t> bytes;
    while (more && ok) {
        CImage32 image;
        bool isFrame = false;
        int index = 0, numerator = 0, denominator = 0;
        more = reader.readFrame(image, isFrame, index, numerator, denominator);
        // The loop tests more only at its top, so a frame delivered together with a false is still
        // handled. A zero denominator is passed over before the division below.
        if (!isFrame || denominator == 0)
            continue;
        if (seconds == 0 || accumulator >= 1.0 || index == frameCount - 1) {
            imageToRgbaBytes(image, bytes);
            // The delay is the frame's own, 1/12 second giving 8 hundredths; the time of skipped
            // frames is not added, so a thinned GIF plays shorter.
            const int delay = int(double(numerator) / denominator * 100);
            // A recording's clear pixels stay clear in the GIF.
            ok = encoder.writeFrameWithClear(bytes.data(), image.width, image.height, delay, 8);
            accumulator -= 1.0;
        }
        accumulator += step;
        (void)reportProgress(progress, double(index) / frameCount * 100);
    }
    const bool ended = encoder.end();
    return ok && ended && target.commit() ? kAnimationWritten : kAnimationWriteFailed;
}

std::wstring serialFrameName(int position)
{
    // 7 gives 007.png and 1000 keeps its four digits; a negative position is taken as 0.
    std::wstring digits = std::to_wstring(std::max(0, position));
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), L'0');
    return digits + L".png";
}

std::wstring firstExistingSerialFrame(CMangaDoc& doc, const std::wstring& folder)
{
    int base = 0;
    const size_t count = doc.anime() ? doc.anime()->frameLayersWithoutBase(base).size() : 0;
    for (size_t i = 0; i < count; ++i) {
        const std::wstring file = joinPath(folder, serialFrameName(int(i)));
        if (QFileInfo::exists(QString::fromStdWString(file)))
            return file;
    }
    return std::wstring();
}

int exportSerialFrames(CMangaDoc& doc, const std::wstring& folder, bool transparent, std::wstring* problemPath)
{
    if (!hasFrames(doc))
        return kSerialNoFrames;
    const std::wstring existing = firstExistingSerialFrame(doc, folder);
    if (!existing.empty()) {
        if (problemPath)
            *problemPath = existing;
        return kSerialFileExists;
    }
    uint32_t background = doc.isCheckerBackground() ? 0xFFFFFFFFu : doc.backgroundColor();
    if (doc.isCheckerBackground() && transparent)
        background = 0;
    // The lambda counts the positions itself, once per frame in list order, which keeps its names
    // in step with those firstExistingSerialFrame tested. The length is ignored: a long frame is
    // still one file.
    int position = 0;
    QByteArray png;
    const int result = forEachFrame(doc, background, [&](const CImage32& image, int) {
        const std::wstring file = joinPath(folder, serialFrameName(position++));
        // Set before the attempt, so a failed encode or write leaves it naming this file; success
        // clears it after the last frame.
        if (problemPath)
            *problemPath = file;
        return encodeFrame(image, doc.dpi(), png) && replaceFileWith(file, png.constData(), size_t(png.size()));
    });
    if (result == kAnimationWritten && problemPath)
        problemPath->clear();
    return result == kAnimationWritten ? kSerialWritten : kSerialWriteFailed;
}

} // namespace vemo
