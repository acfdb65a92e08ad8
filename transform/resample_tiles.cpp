#include "transform/resample_tiles.h"

#include "core/parallel_items.h"
#include "transform/resample.h"
#include "transform/samplers.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace vemo {

namespace {

bool resampleTilesBilinear(const CImageTile64& s, int64_t x, int64_t y, uint64_t& o) { return sampleBilinearTile64(s, x, y, o); }
bool resampleTilesBilinear(const CImageTile32& s, int64_t x, int64_t y, uint32_t& o) { return sampleBilinearTile32(s, x, y, o); }
bool resampleTilesBilinear(const CImageTile16& s, int64_t x, int64_t y, uint16_t& o) { return sampleBilinearTile16(s, x, y, o); }
bool resampleTilesBilinear(const CImageTile8& s, int64_t x, int64_t y, uint8_t& o) { return sampleBilinearTile8(s, x, y, o); }
bool area(const CImageTile64& s, int64_t sx, int64_t sy, int x, int y, uint64_t& o) { return sampleAreaTile64(s, sx, sy, x, y, o); }
bool area(const CImageTile32& s, int64_t sx, int64_t sy, int x, int y, uint32_t& o) { return sampleAreaTile32(s, sx, sy, x, y, o); }
bool area(const CImageTile16& s, int64_t sx, int64_t sy, int x, int y, uint16_t& o) { return sampleAreaTile16(s, sx, sy, x, y, o); }
bool area(const CImageTile8& s, int64_t sx, int64_t sy, int x, int y, uint8_t& o) { return sampleAreaTile8(s, sx, sy, x, y, o); }
bool resampleTilesBicubic(const CImageTile64& s, int64_t x, int64_t y, uint64_t& o) { return sampleBicubicTile64(s, x, y, o, false); }
bool resampleTilesBicubic(const CImageTile32& s, int64_t x, int64_t y, uint32_t& o) { return sampleBicubicTile32(s, x, y, o, false); }
bool resampleTilesBicubic(const CImageTile16& s, int64_t x, int64_t y, uint16_t& o) { return sampleBicubicTile16(s, x, y, o, false); }
bool resampleTilesBicubic(const CImageTile8& s, int64_t x, int64_t y, uint8_t& o) { return sampleBicubicTile8(s, x, y, o, false); }

template <class T>
struct TBand {
    CImageTile<T, 128>* dst = nullptr;
    const CImageTile<T, 128>* src = nullptr;
    int kind = kResampleNearest;
    int64_t stepX = 0, stepY = 0;
    int row = 0; // tile row of dst
};

// The source tiles a destination tile reads, widened by the resampleTilesBicubic reach.
// True with fill when none is present and every fill value there is equal.
template <class T>
bool uniformSource(const TBand<T>& b, int c, typename CImageTile<T, 128>::Pixel& fill)
{
    const CImageTile<T, 128>& src = *b.src;
    const int64_t x0 = (int64_t(c) * 128 * b.stepX >> 16) - 2;
    const int64_t x1 = (int64_t(c + 1) * 128 * b.stepX >> 16) + 3;
    const int64_t y0 = (int64_t(b.row) * 128 * b.stepY >> 16) - 2;
    const int64_t y1 = (int64_t(b.row + 1) * 128 * b.stepY >> 16) + 3;
    const int c0 = int(std::max<int64_t>(x0, 0) / 128), c1 = int(std::min<int64_t>(x1, src.width - 1) / 128);
    const int r0 = int(std::max<int64_t>(y0, 0) / 128), r1 = int(std::min<int64_t>(y1, src.height - 1) / 128);
    if (x0 < 0 || y0 < 0 || x1 >= src.width || y1 >= src.height)
        return false; // the edge reads outside the source
    bool first = true;
    for (int r = r0; r <= r1; ++r)
        for (int k = c0; k <= c1; ++k) {
            if (src.tile(k, r))
                return false;
            const auto v = src.fillValue(k, r);
            if (first)
                fill = v;
            else if (v != fill)
                return false;
            first = false;
        }
    return !first;
}

template <class T>
void sampleInto(const TBand<T>& b, int c, int x, int y, typename CImageTile<T, 128>::Pixel& v)
{
    const CImageTile<T, 128>& src = *b.src;
    const int64_t sx = int64_t(x) * b.stepX, sy = int64_t(y) * b.stepY;
    if constexpr (std::is_same_v<T, CImage1>) {
        v = src.getPixel(int((sx + b.stepX / 2) >> 16), int((sy + b.stepY / 2) >> 16));
    } else {
        (void)c;
        switch (b.kind) {
        case kResampleNearest:
            v = src.getPixel(int((sx + b.stepX / 2) >> 16), int((sy + b.stepY / 2) >> 16));
            break;
        case kResampleBicubic:
            (void)resampleTilesBicubic(src, sx, sy, v);
            break;
        case kResampleArea:
            (void)area(src, b.stepX, b.stepY, x, y, v);
            break;
        default:
            if (!resampleTilesBilinear(src, sx, sy, v))
                v = src.getPixel(int(sx >> 16), int(sy >> 16));
            break;
        }
    }
}

template <class T>
void resampleTilesRunBand(TBand<T>& b, int /*slot*/)
{
    CImageTile<T, 128>& dst = *b.dst;
    for (int c = 0; c < dst.cols; ++c) {
        typename CImageTile<T, 128>::Pixel fill{};
        if (uniformSource(b, c, fill)) {
            dst.setTileUniform(c, b.row, fill);
            continue;
        }
        // The band owns its tiles: write them directly.
        T* tile = dst.getOrCreateTileChecked(c, b.row);
        if (!tile)
            continue;
        const int x0 = c * 128, y0 = b.row * 128;
        const int xEnd = std::min(dst.width, x0 + 128);
        const int yEnd = std::min(dst.height, y0 + 128);
        for (int y = y0; y < yEnd; ++y)
            for (int x = x0; x < xEnd; ++x) {
                typename CImageTile<T, 128>::Pixel v{};
                sampleInto(b, c, x, y, v);
                tile->setPixelUnchecked(x - x0, y - y0, v);
            }
    }
}

template <class T>
bool resampleAll(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, int kind,
                 TProgressFunc progress)
{
    int x = 0, y = 0, w = dst.width, h = dst.height;
    int64_t stepX = 0, stepY = 0;
    if (src.width < 1 || src.height < 1)
        return false;
    if constexpr (std::is_same_v<T, CImage1>)
        kind = kResampleNearest;
    if (!scaledCopySteps(src.width, src.height, dst.width, dst.height, x, y, w, h, kind, stepX,
                         stepY))
        return true;
    dst.clear();
    std::vector<TBand<T>> bands(size_t(dst.rows));
    for (int r = 0; r < dst.rows; ++r)
        bands[size_t(r)] = {&dst, &src, kind, stepX, stepY, r};
    parallelForEach<TBand<T>, &resampleTilesRunBand<T>>(bands, progress);
    dst.compact();
    return true;
}

} // namespace

bool resampleTiles(CImageTile64& dst, const CImageTile64& src, int kind, TProgressFunc progress)
{
    return resampleAll(dst, src, kind, progress);
}

bool resampleTiles(CImageTile32& dst, const CImageTile32& src, int kind, TProgressFunc progress)
{
    return resampleAll(dst, src, kind, progress);
}

bool resampleTiles(CImageTile16& dst, const CImageTile16& src, int kind, TProgressFunc progress)
{
    return resampleAll(dst, src, kind, progress);
}

bool resampleTiles(CImageTile8& dst, const CImageTile8& src, int kind, TProgressFunc progress)
{
    return resampleAll(dst, src, kind, progress);
}

bool resampleTiles(CImageTile1& dst, const CImageTile1& src, int kind, TProgressFunc progress)
{
    return resampleAll(dst, src, kind, progress);
}

} // namespace vemo
