/*
 * Turns 1- and 8-bit grids into 32-bit black whose alpha carries the value. Both entry points hand
 * their pixel conversion to one shared tile walk, which applies it to stored pixels and fill
 * values alike.
 */
#include "image/tile_copy.h"

#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"

namespace vemo {

namespace {

constexpr uint32_t fromBit(int bit)
{
    return bit ? 0xFF000000u : 0u;
}

constexpr uint32_t fromCoverage(int v)
{
    // Unsigned before the shift, so values from 128 up stay clear of a sign bit: 128 gives
    // 0x80000000.
    return uint32_t(v & 0xFF) << 24;
}

template <class TSource, class ToPixel>
bool convertTo32(CImageTile<CImage32, 128>& dst, const CImageTile<TSource, 128>& src, ToPixel toPixel)
{
    if (dst.width != src.width || dst.height != src.height)
        return false;
    for (int r = 0; r < src.rows; ++r)
        for (int c = 0; c < src.cols; ++c) {
            const TSource* from = src.tile(c, r);
            const int fill = int(src.fillValue(c, r));
            if (!from && fill == 0) {
                // A tile dst still holds from earlier would otherwise show here.
                dst.releaseTile(c, r);
                continue;
            }
            CImage32* to = dst.getOrCreateTile(c, r);
            if (!to)
                continue;
            if (!from) {
                to->fill(toPixel(fill));
                continue;
            }
            for (int y = 0; y < 128; ++y) {
                uint32_t* row = to->pixelPtr(0, y);
                for (int x = 0; x < 128; ++x)
                    row[x] = toPixel(from->getPixel(x, y));
            }
        }
    // Says only that the sizes matched; positions skipped above are not reported.
    return true;
}

} // namespace

bool convertTileImage1To32(CImageTile<CImage32, 128>& dst, const CImageTile<CImage1, 128>& src)
{
    // Bit 0 alone picks the pixel, so a fill value of 255 converts as 1 does.
    return convertTo32(dst, src, [](int bit) { return fromBit(bit & 1); });
}

bool convertTileImage8To32(CImageTile<CImage32, 128>& dst, const CImageTile<CImage8, 128>& src)
{
    return convertTo32(dst, src, fromCoverage);
}

} // namespace vemo
