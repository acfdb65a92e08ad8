/*
 * Scales tiled and flat images by averaging the source area under each destination pixel, or by
 * taking one source pixel for it. Positions and steps are 16.16 fixed point. For an average,
 * TAreaSpan finds the covered columns and rows, walkFootprint feeds their pixels and weights to an
 * accumulator, and the accumulator's result() gives the pixel; its type decides how grey, colour
 * or one-bit pixels combine. Area copies between tiled images run in parallel, one item per
 * destination tile, while single-pixel copies and one-bit to 8-bit copies run in a plain loop. The
 * exported functions only pick the types.
 */
#include "transform/area_sampling.h"

#include "core/parallel_items.h"
#include "image/clip.h"
#include "transform/resample.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

// __extension__ keeps pedantic builds from warning about the non-standard 128-bit type.
__extension__ typedef unsigned __int128 TWideSum;

// The source indices one destination pixel covers along one axis, with the
// 8-bit coverage of the partly covered ends.
struct TAreaSpan {
    int64_t first = 0;
    int64_t last = -1;
    int startFrac = 0; // covered part of `first` begins here (0..255)
    int endFrac = 255; // covered part of `last` ends here (0..255)
    // Set when the footprint runs past the source. endFrac then belongs to a pixel beyond the
    // edge, so weight() ignores it and counts the last real pixel up to its end.
    bool lastClamped = false;

    // Of the 16 fraction bits the upper 8 are kept. With a step of 2.5 (163840), pixel 1 spans 2.5
    // to 5.0: first is 2 with startFrac 128, last is 5 with endFrac 0. Only the far end is
    // clamped; a negative first stays, and readAt supplies 0 there.
    TAreaSpan(int64_t start, int64_t step, int size)
    {
        const int64_t end = start + step;
        first = start >> 16;
        last = end >> 16;
        startFrac = int((start >> 8) & 255);
        endFrac = int((end >> 8) & 255);
        if (last > size - 1) {
            last = size - 1;
            lastClamped = true;
        }
    }
    // True when the footprint starts beyond the last source pixel, because the clamp then pulls
    // last below first.
    bool empty() const { return first > last; }
    // Covered length of pixel i on this axis, 0..255, where 255 is a whole pixel. In the span 2.5
    // to 5.0 the weights are 127, 255, 255 and 0. When first and last are the same pixel both
    // fractions apply, leaving just the part between them.
    int weight(int64_t i) const
    {
        const int a = i == first ? startFrac : 0;
        const int b = (i == last && !lastClamped) ? endFrac : 255;
        return b > a ? b - a : 0;
    }
};

// A source pixel by 64-bit position: 0 outside, an absent tile's fill value
// inside it. The range test comes first so that far positions never narrow
// to int.
template <class S>
uint64_t readAt(const S& src, int64_t x, int64_t y)
{
    if (x < 0 || y < 0 || x >= src.width || y >= src.height)
        return 0;
    return uint64_t(src.getPixel(int(x), int(y)));
}

// Calls add(value, weight) for every pixel of the footprint. A pixel the
// footprint only touches still counts a little, so a footprint ending on a
// pixel edge reads its neighbour as well.
template <class S, class Acc>
bool walkFootprint(const S& src, int64_t stepX, int64_t stepY, int x, int y, Acc& acc)
{
    // On false, add() has not been called, so the accumulator still holds its initial state.
    if (src.width < 1 || src.height < 1)
        return false;
    // Pixel x covers x * step up to (x + 1) * step, so neighbouring footprints meet without gaps.
    // The product is taken in 64 bits because an int would overflow at large positions.
    const TAreaSpan cols(int64_t(x) * stepX, stepX, src.width);
    const TAreaSpan rows(int64_t(y) * stepY, stepY, src.height);
    if (cols.empty() || rows.empty())
        return false;
    for (int64_t r = rows.first; r <= rows.last; ++r) {
        const int rw = rows.weight(r);
        // The two axis weights multiply to at most 255 * 255 = 65025. Products below 255 are
        // raised to 255, so a pixel with zero coverage on one axis still enters with 1/255 of a
        // whole pixel's weight.
        for (int64_t c = cols.first; c <= cols.last; ++c)
            acc.add(readAt(src, c, r), std::max(255, cols.weight(c) * rw));
    }
    return true;
}

// One channel: the weighted mean.
struct TGreyMean {
    uint64_t sum = 0, total = 0, first = 0;
    // uniform stays true while each value equals the first one; result() then returns that value
    // without dividing.
    bool started = false, uniform = true;
    void add(uint64_t v, int w)
    {
        if (!started) {
            first = v;
            started = true;
        } else if (v != first) {
            uniform = false;
        }
        sum += uint64_t(w) * v;
        total += uint64_t(w);
    }
    // The mean is rounded down. With no pixels added it is 0, through first.
    uint64_t result() const { return uniform ? first : (total ? sum / total : 0); }
};

// Alpha and three colour channels of Bits each, alpha on top: colours
// weighted by their pixel's alpha.
template <int Bits>
struct TColourMean {
    static constexpr uint64_t kMax = (uint64_t(1) << Bits) - 1;
    // 8-bit sums stay far inside 64 bits for any footprint; 16-bit ones
    // need more for large footprints.
    using TSum = std::conditional_t<Bits == 8, uint64_t, TWideSum>;
    // Each channel sums colour * alpha * weight, and alphaSum sums alpha * weight. Dividing one by
    // the other gives the colour, while alphaSum / total gives the alpha.
    TSum channel[3] = {0, 0, 0};
    uint64_t alphaSum = 0, total = 0, first = 0;
    bool started = false, uniform = true, alphasEqual = true;
    void add(uint64_t v, int w)
    {
        const uint64_t a = (v >> (3 * Bits)) & kMax;
        if (!started) {
            first = v;
            started = true;
        } else {
            uniform = uniform && v == first;
            alphasEqual = alphasEqual && a == ((first >> (3 * Bits)) & kMax);
        }
        const uint64_t weighted = a * uint64_t(w);
        alphaSum += weighted;
        total += uint64_t(w);
        for (int k = 0; k < 3; ++k)
            channel[k] += TSum(weighted) * ((v >> (k * Bits)) & kMax);
    }
    uint64_t result() const
    {
        // Besides saving the divisions, this keeps the colour bits of a footprint whose pixels are
        // identical but fully transparent; the zero test below would drop them.
        if (uniform)
            return first;
        // Pixels that differ but are all transparent have no colour weight to divide by, so the
        // result is plain 0.
        if (alphaSum == 0)
            return 0;
        const uint64_t alpha = alphasEqual ? (first >> (3 * Bits)) & kMax : alphaSum / total;
        uint64_t out = alpha << (3 * Bits);
        // Dividing by alphaSum rather than total keeps transparent pixels from darkening the edge.
        // For 8 bits, an opaque pixel with a channel at 255 and a transparent one of equal weight
        // give alpha 127, and the channel stays 255. A weighted mean cannot exceed kMax, so no
        // channel spills into the next.
        for (int k = 0; k < 3; ++k)
            out |= uint64_t(channel[k] / alphaSum) << (k * Bits);
        return out;
    }
};

// The share of set pixels, 0..255.
struct TCoverage {
    uint64_t sum = 0, total = 0;
    void add(uint64_t v, int w)
    {
        // Any nonzero value counts as set, and its size does not matter. Two equally weighted
        // pixels with one set give 255 / 2, rounded down to 127.
        if (v)
            sum += uint64_t(w);
        total += uint64_t(w);
    }
    uint64_t result() const { return total ? 255 * sum / total : 0; }
};

// Each call starts a fresh accumulator. out is cleared before the walk, so a false return leaves 0
// there; the copy loops rely on this when they ignore the return value.
template <class Acc, class S, class P>
bool sampleArea(const S& src, int64_t stepX, int64_t stepY, int x, int y, P& out)
{
    Acc acc;
    out = 0;
    if (!walkFootprint(src, stepX, stepY, x, y, acc))
        return false;
    out = P(acc.result());
    return true;
}

// Picks the accumulator from a tile's image type. Types not named here fall through to TGreyMean,
// so a new colour format needs its own branch or its packed channels would be averaged as one
// number.
template <class T>
using TAccOf = std::conditional_t<
    std::is_same_v<T, CImage32>, TColourMean<8>,
    std::conditional_t<std::is_same_v<T, CImage64>, TColourMean<16>,
                       std::conditional_t<std::is_same_v<T, CImage1>, TCoverage, TGreyMean>>>;

// One destination tile's share of an area copy; the tile was made before
// the run, so the worker touches nothing but its own pixels.
template <class T>
struct TScaleTileItem {
    T* tile = nullptr;
    // The tile's origin in destination pixels, not its cell index. The rect x, y, w, h below is in
    // the same coordinates and is the whole copy's, not this tile's.
    int tileX = 0, tileY = 0;
    const CImageTile<T, 128>* source = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
    int64_t stepX = 0, stepY = 0;
};

// Writes only where the tile and the copied rect overlap. A tile at 128 with a rect from 100 to
// 159 fills columns 128..159, which are 0..31 inside the tile. That overlap is what keeps the
// offsets within 0..127, as the unchecked write needs.
template <class T>
void scaleTileWorker(TScaleTileItem<T>& item, int /*slot*/)
{
    const TRect part = intersectRects(TRect(item.tileX, item.tileY, 128, 128),
                                      TRect(item.x, item.y, item.w, item.h));
    for (int dy = part.y; dy < part.y + part.height; ++dy)
        for (int dx = part.x; dx < part.x + part.width; ++dx) {
            typename CImageTile<T, 128>::Pixel v{};
            (void)sampleArea<TAccOf<T>>(*item.source, item.stepX, item.stepY, dx, dy, v);
            item.tile->setPixelUnchecked(dx - item.tileX, dy - item.tileY, v);
        }
}

// Returns true on each path, also when there is nothing to copy, so the result does not tell
// whether pixels were written.
template <class T>
bool scaleParallel(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, int x, int y, int w,
                   int h, int kind, TProgressFunc progress)
{
    int64_t stepX = 0, stepY = 0;
    if (dst.width < 1 || dst.height < 1
        || !scaledCopySteps(src.width, src.height, dst.width, dst.height, x, y, w, h, kind, stepX,
                            stepY))
        return true;
    if (kind == kSampleArea) {
        TRect cells(x, y, w, h);
        cells.toCells(128);
        std::vector<TScaleTileItem<T>> items;
        // Tiles are fetched or created here, on the calling thread, before the workers start. A
        // cell that yields no tile gets no item.
        for (int r = cells.y; r < cells.y + cells.height; ++r)
            for (int c = cells.x; c < cells.x + cells.width; ++c)
                if (T* tile = dst.getOrCreateTileChecked(c, r))
                    items.push_back({tile, c * 128, r * 128, &src, x, y, w, h, stepX, stepY});
        parallelForEach<TScaleTileItem<T>, &scaleTileWorker<T>>(items, progress);
        return true;
    }
    // Every kind other than kSampleArea ends up here and takes the one source pixel under the
    // destination pixel's centre. With a step of 2.0, row 3 reads (3 * 131072 + 65536) >> 16 = 7.
    for (int dy = y; dy < y + h; ++dy) {
        const int64_t sy = (int64_t(dy) * stepY + stepY / 2) >> 16;
        for (int dx = x; dx < x + w; ++dx) {
            const int64_t sx = (int64_t(dx) * stepX + stepX / 2) >> 16;
            dst.setPixel(dx, dy, typename CImageTile<T, 128>::Pixel(readAt(src, sx, sy)));
        }
        (void)reportProgressRatio(progress, dy - y, h);
    }
    return true;
}

// rect is in source pixels and is scaled to the destination here. The size gets one added after
// its fraction is cut, so a width of 3 at a quarter scale (0.75) still asks for one pixel. The
// test for an empty source must precede the divisions.
template <class T>
bool scaleRect(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, const TRect& rect,
               int kind, TProgressFunc progress)
{
    if (src.width < 1 || src.height < 1)
        return true;
    const double fx = double(dst.width) / double(src.width);
    const double fy = double(dst.height) / double(src.height);
    return scaleParallel(dst, src, int(fx * rect.x), int(fy * rect.y), int(fx * rect.width) + 1,
                         int(fy * rect.height) + 1, kind, progress);
}

// A step at which dst - 1 steps span src - 1 pixels: 100 to 34 gives 99 / 33 = 3.0, or 196608. A
// single destination pixel has no second corner, and returning 0 avoids the division by zero.
int64_t cornerStep(int src, int dst)
{
    return dst >= 2 ? int64_t(double(src - 1) / double(dst - 1) * 65536.0) : 0;
}

// Only area sampling gives greys; the other kinds write 0 or 255.
template <class S>
bool scale1To8(CImage8& dst, const S& src, int x, int y, int w, int h, int kind,
               TProgressFunc progress)
{
    if (src.width < 1 || src.height < 1 || !clipRectToSize(dst.width, dst.height, x, y, w, h))
        return true;
    const int x1 = x + w, y1 = y + h;
    int64_t stepX = int64_t(double(src.width) / double(dst.width) * 65536.0);
    int64_t stepY = int64_t(double(src.height) / double(dst.height) * 65536.0);
    bool area = false;
    // This test comes before kind is looked at, so equal sizes and whole enlargements, such as 50
    // to 150, are copied without averaging even for kSampleArea.
    if (dst.width % src.width == 0 && dst.height % src.height == 0) {
        // A whole multiple: nearest with the ratio steps.
    } else if (kind != kSampleNearest && kind != kSampleArea) {
        stepX = cornerStep(src.width, dst.width);
        stepY = cornerStep(src.height, dst.height);
    } else {
        area = kind == kSampleArea;
    }
    for (int dy = y; dy < y1; ++dy) {
        for (int dx = x; dx < x1; ++dx) {
            uint8_t v = 0;
            if (area)
                (void)sampleArea<TCoverage>(src, stepX, stepY, dx, dy, v);
            else
                v = readAt(src, (stepX / 2 + int64_t(dx) * stepX) >> 16,
                           (stepY / 2 + int64_t(dy) * stepY) >> 16)
                        ? 255
                        : 0;
            dst.setPixel(dx, dy, v);
        }
        (void)reportProgressRatio(progress, dy - y, y1 - y);
    }
    return true;
}

} // namespace

// The sampleArea wrappers share one contract: false with out at 0 when the source is empty or the
// footprint starts beyond its far edge.
bool sampleAreaTile8(const CImageTile8& src, int64_t stepX, int64_t stepY, int x, int y,
                     uint8_t& out)
{
    return sampleArea<TGreyMean>(src, stepX, stepY, x, y, out);
}
bool sampleAreaTile16(const CImageTile16& src, int64_t stepX, int64_t stepY, int x, int y,
                      uint16_t& out)
{
    return sampleArea<TGreyMean>(src, stepX, stepY, x, y, out);
}
bool sampleAreaTile32(const CImageTile32& src, int64_t stepX, int64_t stepY, int x, int y,
                      uint32_t& out)
{
    return sampleArea<TColourMean<8>>(src, stepX, stepY, x, y, out);
}
bool sampleAreaTile64(const CImageTile64& src, int64_t stepX, int64_t stepY, int x, int y,
                      uint64_t& out)
{
    return sampleArea<TColourMean<16>>(src, stepX, stepY, x, y, out);
}
bool sampleAreaImage8(const CImage8& src, int64_t stepX, int64_t stepY, int x, int y,
                      uint8_t& out)
{
    return sampleArea<TGreyMean>(src, stepX, stepY, x, y, out);
}
bool sampleAreaImage16(const CImage16& src, int64_t stepX, int64_t stepY, int x, int y,
                       uint16_t& out)
{
    return sampleArea<TGreyMean>(src, stepX, stepY, x, y, out);
}
bool sampleAreaImage32(const CImage32& src, int64_t stepX, int64_t stepY, int x, int y,
                       uint32_t& out)
{
    return sampleArea<TColourMean<8>>(src, stepX, stepY, x, y, out);
}
bool sampleAreaImage64(const CImage64& src, int64_t stepX, int64_t stepY, int x, int y,
                       uint64_t& out)
{
    return sampleArea<TColourMean<16>>(src, stepX, stepY, x, y, out);
}
// One-bit sources yield a coverage from 0 to 255 in out, not a bit.
bool sampleAreaTile1(const CImageTile1& src, int64_t stepX, int64_t stepY, int x, int y,
                     uint8_t& out)
{
    return sampleArea<TCoverage>(src, stepX, stepY, x, y, out);
}
bool sampleAreaImage1(const CImage1& src, int64_t stepX, int64_t stepY, int x, int y,
                      uint8_t& out)
{
    return sampleArea<TCoverage>(src, stepX, stepY, x, y, out);
}

// x, y, w and h are in destination pixels here, unlike the rect of the scaleRect functions. The
// accumulator follows from the tile type through TAccOf.
bool scaleTile8Parallel(CImageTile8& dst, const CImageTile8& src, int x, int y, int w, int h,
                        int kind, TProgressFunc progress)
{
    return scaleParallel(dst, src, x, y, w, h, kind, progress);
}
bool scaleTile16Parallel(CImageTile16& dst, const CImageTile16& src, int x, int y, int w, int h,
                         int kind, TProgressFunc progress)
{
    return scaleParallel(dst, src, x, y, w, h, kind, progress);
}
bool scaleTile32Parallel(CImageTile32& dst, const CImageTile32& src, int x, int y, int w, int h,
                         int kind, TProgressFunc progress)
{
    return scaleParallel(dst, src, x, y, w, h, kind, progress);
}
bool scaleTile64Parallel(CImageTile64& dst, const CImageTile64& src, int x, int y, int w, int h,
                         int kind, TProgressFunc progress)
{
    return scaleParallel(dst, src, x, y, w, h, kind, progress);
}

bool scaleRectTile8(CImageTile8& dst, const CImageTile8& src, const TRect& rect, int kind,
                    TProgressFunc progress)
{
    return scaleRect(dst, src, rect, kind, progress);
}
bool scaleRectTile16(CImageTile16& dst, const CImageTile16& src, const TRect& rect, int kind,
                     TProgressFunc progress)
{
    return scaleRect(dst, src, rect, kind, progress);
}
bool scaleRectTile32(CImageTile32& dst, const CImageTile32& src, const TRect& rect, int kind,
                     TProgressFunc progress)
{
    return scaleRect(dst, src, rect, kind, progress);
}
bool scaleRectTile64(CImageTile64& dst, const CImageTile64& src, const TRect& rect, int kind,
                     TProgressFunc progress)
{
    return scaleRect(dst, src, rect, kind, progress);
}

// The destination is a flat 8-bit image, so this goes through the plain loop of scale1To8 and not
// through tile items.
bool scaleTile1ToImage8(CImage8& dst, const CImageTile1& src, int x, int y, int w, int h,
                        int kind, TProgressFunc progress)
{
    return scale1To8(dst, src, x, y, w, h, kind, progress);
}
bool scaleImage1ToImage8(CImage8& dst, const CImage1& src, int x, int y, int w, int h, int kind,
                         TProgressFunc progress)
{
    return scale1To8(dst, src, x, y, w, h, kind, progress);
}

} // namespace vemo
