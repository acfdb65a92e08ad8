#include "image/quarter_turn.h"

#include "image/image1.h"
#include "image/image32.h"

#include <cstdint>

namespace vemo {

namespace {

bool swapInto(CImage1& image, CImage1& turned)
{
    image.swapPixels(turned);
    return true;
}

bool swapInto(CImage32& image, CImage32& turned)
{
    if (image.swapPixels(turned))
        return true;
    // A screen image keeps its own store: the pixels are copied into it.
    return image.resize(turned.width, turned.height) && image.paste(0, 0, turned);
}

// new (x, y) = old (y, H - 1 - x). The turned pixels go to an image of
// their own, which then trades buffers with the original: when the new size
// cannot be had the original is left as it was.
template <class Image, class Read, class Write>
bool turnImageClockwise(Image& image, TProgressFunc progress, Read read, Write write)
{
    const int w = image.width;
    const int h = image.height;
    Image turned;
    if (!turned.resize(h, w))
        return false;
    for (int y = 0; y < turned.height; ++y) {
        for (int x = 0; x < turned.width; ++x)
            write(turned, x, y, read(image, y, h - 1 - x));
        (void)reportProgressRatio(progress, y, w);
    }
    return swapInto(image, turned);
}

} // namespace

bool rotate90Image1(CImage1& image, TProgressFunc progress)
{
    return turnImageClockwise(
        image, progress,
        [](const CImage1& s, int x, int y) {
            return x >= 0 && y >= 0 && x < s.width && y < s.height ? s.getPixel(x, y) : 0;
        },
        [](CImage1& d, int x, int y, int v) { d.setPixel(x, y, v); });
}

bool rotate90Image32(CImage32& image, TProgressFunc progress)
{
    return turnImageClockwise(
        image, progress,
        [](const CImage32& s, int x, int y) {
            return x >= 0 && y >= 0 && x < s.width && y < s.height ? s.getPixel(x, y) : 0u;
        },
        [](CImage32& d, int x, int y, uint32_t v) { d.setPixel(x, y, v); });
}

bool scaleMaskNearest(CImageTile1& destination, const CImageTile1& source, int x, int y,
                      int width, int height, TProgressFunc progress)
{
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    if (destination.width <= 0 || destination.height <= 0 || width <= 0 || height <= 0)
        return true;
    const int64_t sy = int64_t(double(source.height) / double(destination.height) * 65536.0);
    const int64_t sx = int64_t(double(source.width) / double(destination.width) * 65536.0);
    for (int i = y; i < destination.height && i < y + height; ++i) {
        const int64_t srcY = (sy / 2 + i * sy) >> 16;
        for (int j = x; j < destination.width && j < x + width; ++j) {
            const int64_t srcX = (sx / 2 + j * sx) >> 16;
            // getPixel reads 0 outside the source.
            const int bit = srcX < source.width && srcY < source.height
                                ? int(source.getPixel(int(srcX), int(srcY)))
                                : 0;
            destination.setPixel(j, i, bit);
        }
        (void)reportProgressRatio(progress, i - y, height);
    }
    return true;
}

} // namespace vemo
