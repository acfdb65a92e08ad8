/*
 * Stamps a plain 8-bit or 32-bit image into a 1-bit tile image, walking the destination tile by
 * tile. Both public functions hand a selector and a run function to one shared template, which
 * clips the request, picks the span function from the param and runs one span per row of each
 * tile. The position travels in the param's x and y, which are written before each span, so one
 * param cannot serve two blends at once.
 */
#include "image/region_blend_tile1.h"

#include "blend/span_color32.h"
#include "blend/span_cov8.h"
#include "image/clip.h"

#include <algorithm>

namespace vemo {

namespace {

template <class Src, class Func, class Pixel>
bool blendImageToTile1(TBlendParam8& param, CImageTile1& dst, int dstX, int dstY, const Src& src,
                       int srcX, int srcY, int width, int height,
                       Func (*select)(const TBlendParam8&),
                       void (*run)(const TBlendParam8&, Func, const Pixel*, int, uint8_t*, int,
                                   int))
{
    TBlitRect b(srcX, srcY, width, height, dstX, dstY);
    if (!clipBlit(src.width, src.height, dst.width, dst.height, b))
        return false;
    const Func fn = select(param);
    constexpr int n = CImageTile1::kTileSize;
    // The clipped destination lies inside dst, so its coordinates are not
    // negative and the tile range is a plain division.
    const int c0 = b.dx / n, c1 = (b.dx + b.width - 1) / n;
    // The last covered pixel is divided, not the end: dy 100 with height 28 ends at pixel 127 and
    // stays in tile row 0.
    const int r0 = b.dy / n, r1 = (b.dy + b.height - 1) / n;
    for (int r = r0; r <= r1; ++r) {
        const int top = std::max(b.dy, r * n);
        const int bottom = std::min(b.dy + b.height, (r + 1) * n);
        for (int c = c0; c <= c1; ++c) {
            CImage1* tile = dst.getOrCreateTileChecked(c, r);
            if (!tile)
                continue;
            const int left = std::max(b.dx, c * n);
            const int right = std::min(b.dx + b.width, (c + 1) * n);
            // The source pixel that lands on the tile's first covered pixel.
            const int sx = b.sx + (left - b.dx);
            for (int y = top; y < bottom; ++y) {
                param.x = left;
                param.y = y;
                const Pixel* srow = src.pixelAddress(sx, b.sy + (y - b.dy));
                // The source column is already in srow, while the destination column goes in as a
                // pixel position, since a pointer cannot address a single bit.
                run(param, fn, srow, 0, tile->rowAddress(y - r * n), left - c * n, right - left);
            }
        }
    }
    return true;
}

} // namespace

bool blendImage8ToTile1PerTile(TBlendParam8& param, CImageTile1& dst, int dstX, int dstY,
                               const CImage8& src, int srcX, int srcY, int width, int height)
{
    return blendImageToTile1(param, dst, dstX, dstY, src, srcX, srcY, width, height,
                             &spanOpCov8To1, &runSpanCov8To1);
}

bool blendImage32ToTile1PerTile(TBlendParam8& param, CImageTile1& dst, int dstX, int dstY,
                                const CImage32& src, int srcX, int srcY, int width, int height)
{
    return blendImageToTile1(param, dst, dstX, dstY, src, srcX, srcY, width, height,
                             &spanOpColor32To1, &runSpanColor32To1);
}

} // namespace vemo
