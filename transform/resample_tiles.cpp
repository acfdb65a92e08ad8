/*
 * Scales a whole tile image onto another of the same depth, one row of destination tiles (a band)
 * at a time. resampleAll settles the steps and the kind, clears the destination and hands the
 * bands to parallelForEach; resampleTilesRunBand then fills its row tile by tile. For each tile it
 * first tries uniformSource, which may answer with a single fill value. Failing that it computes
 * the pixels, by bilinearTile for bilinear and by sampleInto otherwise, and ends with
 * compactComputedTile. Bands share the source, which they only read, so they may run in any order.
 */
#include "transform/resample_tiles.h"

#include "core/parallel_items.h"
#include "transform/bilinear_math.h"
#include "transform/bilinear_rows.h"
#include "transform/resample.h"
#include "transform/samplers.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace vemo {

namespace {

// The shared name lets sampleInto call the sampler of its depth without naming it: the source's
// type picks the overload.
bool resampleTilesBilinear(const CImageTile64& s, int64_t x, int64_t y, uint64_t& o) { return sampleBilinearTile64(s, x, y, o); }
bool resampleTilesBilinear(const CImageTile32& s, int64_t x, int64_t y, uint32_t& o) { return sampleBilinearTile32(s, x, y, o); }
bool resampleTilesBilinear(const CImageTile16& s, int64_t x, int64_t y, uint16_t& o) { return sampleBilinearTile16(s, x, y, o); }
bool resampleTilesBilinear(const CImageTile8& s, int64_t x, int64_t y, uint8_t& o) { return sampleBilinearTile8(s, x, y, o); }
// Area averaging takes the steps and the destination pixel's own coordinates, not a source
// position as the other two samplers do.
bool area(const CImageTile64& s, int64_t sx, int64_t sy, int x, int y, uint64_t& o) { return sampleAreaTile64(s, sx, sy, x, y, o); }
bool area(const CImageTile32& s, int64_t sx, int64_t sy, int x, int y, uint32_t& o) { return sampleAreaTile32(s, sx, sy, x, y, o); }
bool area(const CImageTile16& s, int64_t sx, int64_t sy, int x, int y, uint16_t& o) { return sampleAreaTile16(s, sx, sy, x, y, o); }
bool area(const CImageTile8& s, int64_t sx, int64_t sy, int x, int y, uint8_t& o) { return sampleAreaTile8(s, sx, sy, x, y, o); }
// The final false turns wrapping off: neighbours beyond a source edge read as 0 instead of coming
// from the opposite side.
bool resampleTilesBicubic(const CImageTile64& s, int64_t x, int64_t y, uint64_t& o) { return sampleBicubicTile64(s, x, y, o, false); }
bool resampleTilesBicubic(const CImageTile32& s, int64_t x, int64_t y, uint32_t& o) { return sampleBicubicTile32(s, x, y, o, false); }
bool resampleTilesBicubic(const CImageTile16& s, int64_t x, int64_t y, uint16_t& o) { return sampleBicubicTile16(s, x, y, o, false); }
bool resampleTilesBicubic(const CImageTile8& s, int64_t x, int64_t y, uint8_t& o) { return sampleBicubicTile8(s, x, y, o, false); }

// One tile row of work. The image pointers are borrowed from resampleAll's arguments; kind and
// steps are what scaledCopySteps left, so a whole-multiple scale arrives here as nearest.
template <class T>
struct TBand {
    CImageTile<T, 128>* dst = nullptr;
    const CImageTile<T, 128>* src = nullptr;
    int kind = kResampleNearest;
    int64_t stepX = 0, stepY = 0;
    int row = 0; // tile row of dst
};

// The source tiles a destination tile reads, widened by the bicubic reach.
// True with fill when none is present and every fill value there is equal.
template <class T>
bool uniformSource(const TBand<T>& b, int c, typename CImageTile<T, 128>::Pixel& fill)
{
    const CImageTile<T, 128>& src = *b.src;
    // Bicubic reads from one pixel before its position to two after it, and the margins cover
    // that. Doubling (stepX 32768) with c = 1 gives 64 - 2 = 62 to 128 + 3 = 131, so source tile
    // columns 0 and 1 are examined.
    const int64_t x0 = (int64_t(c) * 128 * b.stepX >> 16) - 2;
    const int64_t x1 = (int64_t(c + 1) * 128 * b.stepX >> 16) + 3;
    const int64_t y0 = (int64_t(b.row) * 128 * b.stepY >> 16) - 2;
    const int64_t y1 = (int64_t(b.row + 1) * 128 * b.stepY >> 16) + 3;
    const int c0 = int(std::max<int64_t>(x0, 0) / 128), c1 = int(std::min<int64_t>(x1, src.width - 1) / 128);
    const int r0 = int(std::max<int64_t>(y0, 0) / 128), r1 = int(std::min<int64_t>(y1, src.height - 1) / 128);
    // The samplers read 0 there, which need not equal the fill value, so such a destination tile
    // is computed pixel by pixel.
    if (x0 < 0 || y0 < 0 || x1 >= src.width || y1 >= src.height)
        return false; // the edge reads outside the source
    bool first = true;
    for (int r = r0; r <= r1; ++r)
        for (int k = c0; k <= c1; ++k) {
            // A present tile refuses the shortcut even if all its pixels are equal;
            // compactComputedTile still finds a uniform result after the computing.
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
    // The sampler overloads above have none for 1-bit tiles, so the switch must not be
    // instantiated for them; resampleAll has already forced nearest.
    if constexpr (std::is_same_v<T, CImage1>) {
        v = src.getPixel(int((sx + b.stepX / 2) >> 16), int((sy + b.stepY / 2) >> 16));
    } else {
        (void)c;
        switch (b.kind) {
        case kResampleNearest:
            // Half a step moves the sample to the middle of the span a destination pixel covers.
            // Halving (stepX 131072), x = 3 reads (393216 + 65536) >> 16 = 7; at equal size
            // (65536) it reads 229376 >> 16 = 3.
            v = src.getPixel(int((sx + b.stepX / 2) >> 16), int((sy + b.stepY / 2) >> 16));
            break;
        case kResampleBicubic:
            (void)resampleTilesBicubic(src, sx, sy, v);
            break;
        case kResampleArea:
            (void)area(src, b.stepX, b.stepY, x, y, v);
            break;
        // resampleTilesRunBand sends kResampleBilinear to bilinearTile beforehand, so this branch
        // serves the remaining kind values, with the per-pixel form of the same rule.
        default:
            if (!resampleTilesBilinear(src, sx, sy, v))
                v = src.getPixel(int(sx >> 16), int(sy >> 16));
            break;
        }
    }
}

// ---- Bilinear by rows

// The neighbour type and combining rule the bilinear sampler of each pixel
// kind uses (transform/samplers.cpp), and whether four equal neighbours are
// taken as they are.
template <class T>
struct TBilinearRule;
// Type, rule and flag repeat what sampleBilinearTile8 passes to bilinearAt, and likewise for the
// other depths. Change both places together, or the rows stop matching the per-pixel sampler.
template <>
struct TBilinearRule<CImage8> {
    using Neighbour = uint32_t;
    using Combine = bilinear_math::TCombineGrey8;
    static constexpr bool kEqualShortcut = true;
};
template <>
struct TBilinearRule<CImage16> {
    using Neighbour = uint32_t;
    using Combine = bilinear_math::TCombineGrey16;
    static constexpr bool kEqualShortcut = false;
};
template <>
struct TBilinearRule<CImage32> {
    using Neighbour = uint32_t;
    using Combine = bilinear_math::TCombineColour32;
    static constexpr bool kEqualShortcut = true;
};
template <>
struct TBilinearRule<CImage64> {
    using Neighbour = uint64_t;
    using Combine = bilinear_math::TCombineColour64;
    static constexpr bool kEqualShortcut = false;
};

// Source row r, columns a..b (a >= 0), as the sampler reads its neighbours:
// a tile's pixel, an absent tile's fill value, 0 outside the source.
template <class T, class P>
void readSourceRow(const CImageTile<T, 128>& src, int64_t r, int64_t a, int64_t b, P* out)
{
    // Ordinary scaling gets here too: a destination row lying on the last source row asks for the
    // row after it as its lower neighbour.
    if (r < 0 || r >= src.height) {
        std::fill(out, out + (b - a + 1), P(0));
        return;
    }
    const size_t rowBase = size_t(r >> 7) * size_t(src.cols);
    const int ty = int(r & 127);
    const int64_t inEnd = std::min<int64_t>(b, src.width - 1);
    int64_t x = a;
    while (x <= inEnd) {
        const size_t i = rowBase + size_t(x >> 7);
        // x | 127 is the last column of x's tile, so each pass stays inside one tile. For a = 100,
        // b = 300 and width 280 the runs are 100..127, 128..255 and 256..279, and 280..300 become
        // 0.
        const int64_t segEnd = std::min<int64_t>(inEnd, (x | 127));
        P* o = out + (x - a);
        const size_t n = size_t(segEnd - x + 1);
        if (const T* t = src.tileAt(i)) {
            const auto* line = t->getLine(0, ty) + (x & 127);
            for (size_t j = 0; j < n; ++j)
                o[j] = P(line[j]);
        } else {
            std::fill(o, o + n, P(src.fillAt(i)));
        }
        x = segEnd + 1;
    }
    // Also covers a span that begins past the right edge: the loop has not run and x is still a.
    if (x <= b)
        std::fill(out + (x - a), out + (b - a + 1), P(0));
}

// The destination tile's pixels x0..xEnd - 1, y0..yEnd - 1 by the bilinear
// sampler's rule, bit for bit: the two source rows a destination row reads
// are fetched once into lines (kept while the row stays), and each pixel
// combines its four neighbours from them without a tile look-up.
template <class T>
void bilinearTile(const TBand<T>& b, T& tile, int x0, int xEnd, int y0, int yEnd,
                  std::vector<typename TBilinearRule<T>::Neighbour>& lines)
{
    using Rule = TBilinearRule<T>;
    using P = typename Rule::Neighbour;
    const CImageTile<T, 128>& src = *b.src;
    const typename Rule::Combine combine;
    const int n = xEnd - x0;
    int64_t col[128];
    uint32_t fx[128];
    for (int i = 0; i < n; ++i) {
        const int64_t sx = int64_t(x0 + i) * b.stepX;
        col[i] = sx >> 16;
        // The top 8 bits of the fraction are the weight. With stepX 32768, column 129 lies at
        // 64.5: col is 64 and fx is 128.
        fx[i] = uint32_t((sx >> 8) & 255);
    }
    // One column beyond the last position is fetched, for the right-hand neighbour. first is not
    // negative because x0 and the step are not, as readSourceRow requires.
    const int64_t first = col[0], last = col[n - 1] + 1;
    const size_t span = size_t(last - first + 1);
    // The buffer is resized before upper and lower are taken, since growing it may move it. Old
    // contents don't matter: cached starts at a value no row has, so the first row read fills both
    // halves.
    lines.resize(2 * span);
    P* upper = lines.data();
    P* lower = upper + span;
    // Columns only grow along the row: those past the source come last.
    int inside = n;
    while (inside > 0 && col[inside - 1] >= src.width)
        --inside;
    int32_t k[128];
    for (int i = 0; i < inside; ++i)
        k[i] = int32_t(col[i] - first);
    int64_t cached = std::numeric_limits<int64_t>::min();
    for (int y = y0; y < yEnd; ++y) {
        const int64_t sy = int64_t(y) * b.stepY;
        const int64_t r = sy >> 16;
        const uint32_t fy = uint32_t((sy >> 8) & 255);
        auto* out = tile.getLine(0, y - y0);
        using Out = std::remove_reference_t<decltype(*out)>;
        if (r >= src.height) {
            // Past the source the sampler refuses and the pixel read is 0.
            std::fill(out, out + n, Out(0));
            continue;
        }
        if (r != cached) {
            // Moving down one source row turns the old lower line into the new upper one, so one
            // fetch is enough. Swapping the pointers avoids copying; a larger jump fetches both
            // lines.
            if (r == cached + 1) {
                std::swap(upper, lower);
                readSourceRow(src, r + 1, first, last, lower);
            } else {
                readSourceRow(src, r, first, last, upper);
                readSourceRow(src, r + 1, first, last, lower);
            }
            cached = r;
        }
        // 32-bit rows go to bilinearRow32 in one call. It gets just the columns inside the source,
        // as offsets from first, and the rest of the row is zeroed here.
        if constexpr (std::is_same_v<T, CImage32>) {
            bilinearRow32(upper, lower, k, fx, fy, inside, out);
            std::fill(out + inside, out + n, Out(0));
            continue;
        }
        for (int i = 0; i < n; ++i) {
            if (col[i] >= src.width) {
                out[i] = Out(0);
                continue;
            }
            const size_t k = size_t(col[i] - first);
            const P p[4] = {upper[k], upper[k + 1], lower[k], lower[k + 1]};
            if (Rule::kEqualShortcut && p[0] == p[1] && p[0] == p[2] && p[0] == p[3])
                out[i] = Out(p[0]);
            else
                out[i] = Out(combine(p, bilinear_math::bilinearWeightsOf(fx[i], fy)));
        }
    }
}

// The grid's compaction of one tile (a uniform tile becomes its fill value,
// any other has its transparent pixels cleaned), done by the band that
// computed it instead of over the whole grid afterwards on one thread.
template <class T>
void compactComputedTile(CImageTile<T, 128>& dst, int c, int r, T& tile)
{
    using Pixel = typename CImageTile<T, 128>::Pixel;
    Pixel v{};
    bool uniform = false;
    // Colour tiles report their uniform value as a pixel, the other depths as an int that has to
    // be narrowed.
    if constexpr (std::is_same_v<T, CImage32> || std::is_same_v<T, CImage64>) {
        uniform = tile.isUniform(v);
    } else {
        int i = 0;
        uniform = tile.isUniform(i);
        v = Pixel(i);
    }
    if (uniform) {
        // The value is cleaned before it becomes the fill value, as cleanTransparent does for the
        // pixels of a tile that stays.
        T::cleanTransparentPixel(v);
        dst.setTileUniform(c, r, v);
    } else {
        tile.cleanTransparent();
    }
}

template <class T>
void resampleTilesRunBand(TBand<T>& b, int /*slot*/)
{
    CImageTile<T, 128>& dst = *b.dst;
    constexpr bool kRows = !std::is_same_v<T, CImage1>;
    // Declared outside the loop so that the tiles of a band reuse one allocation. TBilinearRule
    // has no 1-bit form, so CImage8 stands in there and the vector stays empty.
    std::vector<typename TBilinearRule<std::conditional_t<kRows, T, CImage8>>::Neighbour> lines;
    for (int c = 0; c < dst.cols; ++c) {
        typename CImageTile<T, 128>::Pixel fill{};
        if (uniformSource(b, c, fill)) {
            dst.setTileUniform(c, b.row, fill);
            continue;
        }
        // The band owns its tiles: write them directly.
        T* tile = dst.getOrCreateTileChecked(c, b.row);
        // A tile that cannot be had is skipped and the rest of the band goes on; resampleAll still
        // returns true.
        if (!tile)
            continue;
        const int x0 = c * 128, y0 = b.row * 128;
        // The last column and row of tiles may be partial: at a width of 300, tile 2 computes
        // columns 256..299.
        const int xEnd = std::min(dst.width, x0 + 128);
        const int yEnd = std::min(dst.height, y0 + 128);
        bool byRows = false;
        if constexpr (kRows) {
            if (b.kind == kResampleBilinear) {
                bilinearTile(b, *tile, x0, xEnd, y0, yEnd, lines);
                byRows = true;
            }
        }
        if (!byRows)
            for (int y = y0; y < yEnd; ++y)
                for (int x = x0; x < xEnd; ++x) {
                    // Zeroed for each pixel, so a sampler that writes nothing cannot pass on the
                    // previous pixel's value.
                    typename CImageTile<T, 128>::Pixel v{};
                    sampleInto(b, c, x, y, v);
                    tile->setPixelUnchecked(x - x0, y - y0, v);
                }
        compactComputedTile(dst, c, b.row, *tile);
    }
}

template <class T>
bool resampleAll(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, int kind,
                 TProgressFunc progress)
{
    int x = 0, y = 0, w = dst.width, h = dst.height;
    int64_t stepX = 0, stepY = 0;
    // Tested before scaledCopySteps, whose false does not tell an empty source from an empty
    // destination. The first must return false, the second true.
    if (src.width < 1 || src.height < 1)
        return false;
    // Set before the steps are computed, because nearest needs the box steps and not the
    // corner-to-corner ones.
    if constexpr (std::is_same_v<T, CImage1>)
        kind = kResampleNearest;
    if (!scaledCopySteps(src.width, src.height, dst.width, dst.height, x, y, w, h, kind, stepX,
                         stepY))
        return true;
    // The destination is cleared before any source pixel is read, so the two must be different
    // images.
    dst.clear();
    std::vector<TBand<T>> bands(size_t(dst.rows));
    for (int r = 0; r < dst.rows; ++r)
        bands[size_t(r)] = {&dst, &src, kind, stepX, stepY, r};
    // Each band compacts the tiles it computed.
    parallelForEach<TBand<T>, &resampleTilesRunBand<T>>(bands, progress);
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
