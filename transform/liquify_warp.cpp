/*
 * Re-renders one tile per call for 1-, 8- and 32-bit layers. The three workers are instances of
 * one template, which turns each destination pixel into a position in the source copy, adds that
 * pixel's displacement and stores the one sample found there. Overloads chosen by source type lead
 * to the matching interpolating sampler; the 1-bit instance compiles without them.
 */
#include "transform/liquify_warp.h"

#include "transform/samplers.h"

namespace vemo {

namespace {

constexpr int kWarpTileSide = 128;

// The pixel at a whole position: 0 outside the copy, an absent tile's fill
// value inside it. The test comes first so that far positions never narrow.
template <class S>
typename S::Pixel nearestAt(const S& src, int64_t x, int64_t y)
{
    if (x < 0 || y < 0 || x >= src.width || y >= src.height)
        return 0;
    return src.getPixel(int(x), int(y));
}

bool bilinearAt(const CImageTile8& s, int64_t x, int64_t y, uint8_t& v)
{
    return sampleBilinearTile8(s, x, y, v);
}
bool bilinearAt(const CImageTile32& s, int64_t x, int64_t y, uint32_t& v)
{
    return sampleBilinearTile32(s, x, y, v);
}
bool bicubicAt(const CImageTile8& s, int64_t x, int64_t y, uint8_t& v)
{
    return sampleBicubicTile8(s, x, y, v, false);
}
bool bicubicAt(const CImageTile32& s, int64_t x, int64_t y, uint32_t& v)
{
    return sampleBicubicTile32(s, x, y, v, false);
}

template <class S, class D, bool NearestOnly>
void warpTile(void* param)
{
    int index = 0, batch = 0, id = 0;
    const auto* item = static_cast<const TWarpTileItem*>(
        static_cast<const TParallelFuncParam*>(param)->get(index, batch, id));
    if (!item || !item->source || !item->destination)
        return;
    const int kind = NearestOnly ? int(kSampleNearest) : item->kind;
    if (kind != kSampleNearest && kind != kSampleBilinear && kind != kSampleBicubic)
        return;
    const S& src = *static_cast<const S*>(item->source);
    D& dst = *static_cast<D*>(item->destination);
    const CImage64* field = item->displacement;
    // Tile pixels count in document space and the source in layer space, so the offset is taken
    // off: column 1 with originX 10 gives 118, the source column under the tile's left edge.
    const int64_t baseX = int64_t(item->col) * kWarpTileSide - item->originX;
    const int64_t baseY = int64_t(item->row) * kWarpTileSide - item->originY;
    for (int i = 0; i < kWarpTileSide; ++i) {
        for (int j = 0; j < kWarpTileSide; ++j) {
            const int64_t sx = baseX + j, sy = baseY + i;
            const uint64_t d = field ? field->getPixel(j, i) : 0;
            // The casts bring back the sign of each half: a low word of 0xFFFE8000 becomes -98304,
            // or -1.5 pixels, where plain widening would give a huge positive offset.
            const int64_t dx = int32_t(uint32_t(d & 0xFFFFFFFFu));
            const int64_t dy = int32_t(uint32_t(d >> 32));
            typename S::Pixel v = 0;
            if (kind == kSampleNearest) {
                // The shifts floor: -1.5 pixels reads two columns to the left.
                v = nearestAt(src, sx + (dx >> 16), sy + (dy >> 16));
            } else if constexpr (!NearestOnly) {
                // The product is well defined for negative positions too: column -2 with an offset
                // of 32768 gives -98304, which is -1.5 in 16.16.
                const int64_t px = sx * 65536 + dx, py = sy * 65536 + dy;
                if (kind == kSampleBilinear)
                    (void)bilinearAt(src, px, py, v);
                else
                    (void)bicubicAt(src, px, py, v);
            }
            // Zero samples are stored as well, so a pixel whose content has moved away is cleared.
            dst.setPixel(j, i, v);
        }
    }
}

} // namespace

void warpTile1Worker(void* param)
{
    warpTile<CImageTile1, CImage1, true>(param);
}

void warpTile8Worker(void* param)
{
    warpTile<CImageTile8, CImage8, false>(param);
}

void warpTile32Worker(void* param)
{
    warpTile<CImageTile32, CImage32, false>(param);
}

} // namespace vemo
