/*
 * Fills a region with fractal noise in two passes: a field function computes one float per pixel
 * and tracks the lowest and highest, then a writer stretches that span over a 256-entry ramp and
 * puts the colours into the layer. The second pass has to wait for the first, since each ramp
 * index depends on the extremes of the whole field. The layer is not touched before the field is
 * complete, so a failed field leaves it unchanged. Both kinds of noise draw from one seeded
 * generator, and the order of the draws fixes the picture.
 */
#include "filter/cloud_sand.h"

#include "core/parallel_items.h"
#include "core/progress.h"
#include "core/random.h"
#include "filter/perlin_noise.h"
#include "image/image_base.h"
#include "transform/samplers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vemo {

namespace {

// The field of a large region is first touched by many threads at once:
// in large pages that is a few dozen faults instead of one per 4 KiB page.
void preferLargePages(void* p, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The range is rounded inwards to 2 MiB borders, so the advice covers only large pages lying
    // wholly in the buffer. A 4 MiB buffer at 3 MiB gives 4 to 6 MiB; one that holds no whole page
    // is left alone.
    const uintptr_t large = uintptr_t(2) << 20;
    const uintptr_t begin = (uintptr_t(p) + large - 1) & ~(large - 1);
    const uintptr_t end = (uintptr_t(p) + bytes) & ~(large - 1);
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p, (void)bytes;
#endif
}

// The field comes from imageMalloc and is released with std::free, not with delete[].
struct TFreeBuffer {
    void operator()(float* p) const { std::free(p); }
};

// The noise of the region, one value per pixel row by row; the extremes.
struct TNoiseField {
    std::unique_ptr<float[], TFreeBuffer> values;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    // The extremes start inverted, so the first value met replaces both.
    double low = 99999, high = -99999;
};

// A band of the field's rows, filled by one task with its own extremes.
struct TCloudFieldBand {
    TNoiseField* field = nullptr;
    const CPerlinPlaneRows* noise = nullptr;
    int y0 = 0, y1 = 0; // layer rows
    double oy = 0, scale = 1;
    // Kept per band so that tasks share no extremes; high still below low after the run marks a
    // band that failed.
    double low = 99999, high = -99999;
};

// Fills the band's rows of the shared buffer. A row's noise position is counted from the top of
// the field and not of the band, so the cut into bands leaves no trace in the picture.
void cloudFieldBand(TCloudFieldBand& band, int)
{
    TNoiseField& field = *band.field;
    CPerlinPlaneRows::TScratch scratch;
    if (!band.noise->prepare(scratch))
        return; // perlinField sees the band fail
    for (int y = band.y0; y < band.y1; ++y) {
        float* v = field.values.get() + size_t(y - field.y0) * size_t(field.w);
        band.noise->row((y - field.y0) / band.scale + band.oy, scratch, v);
        for (int x = 0; x < field.w; ++x) {
            band.low = std::min(band.low, double(v[x]));
            band.high = std::max(band.high, double(v[x]));
        }
    }
}

// The shorter side sets the scale, and both directions use it, so the pattern is not stretched: a
// region of 800 by 300 pixels has scale 300 and spans about 2.67 by 1 noise units.
bool perlinField(const TFilterScope& scope, int width, int height, const TPerlinNoiseParams& params,
                 TNoiseField& field)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!scope.clampedWorkRect(width, height, x0, y0, x1, y1))
        return false;
    field.x0 = x0;
    field.y0 = y0;
    field.w = x1 - x0;
    field.h = y1 - y0;
    const double scale = std::min(512, std::min(field.w, field.h));
    const size_t bytes = size_t(field.w) * size_t(field.h) * sizeof(float);
    field.values.reset(static_cast<float*>(imageMalloc(bytes)));
    if (!field.values)
        return false;
    preferLargePages(field.values.get(), bytes);
    // Seeding comes right before the two draws, and ox is drawn before oy; swapping them would
    // change the picture of a given seed.
    seedRandom(params.seed);
    const double ox = vemo::random() % 255;
    const double oy = vemo::random() % 255;
    // Every row steps along x from the offset, as one pass over it would,
    // so all rows share their points' x.
    std::vector<double> xs;
    try {
        xs.resize(size_t(field.w));
    } catch (...) {
        return false;
    }
    // The positions are summed step by step from the region's left edge, so their rounding is that
    // of the repeated addition and can differ slightly from i / scale + ox.
    double nx = ox;
    for (double& x : xs) {
        x = nx;
        nx += 1.0 / scale;
    }
    const CPerlinPlaneRows noise(std::move(xs), params.octaves, params.persistence);
    if (noise.size() != field.w)
        return false;
    // Rows are independent and the extremes do not depend on the order in
    // which they are met, so bands of rows run side by side.
    constexpr int kBandRows = 16;
    std::vector<TCloudFieldBand> bands;
    // The last band is cut at the region's end: 40 rows make bands of 16, 16 and 8. No band is
    // empty, which the failure test after the run relies on.
    for (int y = y0; y < y1; y += kBandRows)
        bands.push_back({&field, &noise, y, std::min(y1, y + kBandRows), oy, scale});
    (void)reportProgressRange(scope.progress, 0, 0, 2);
    parallelForEachBatched<TCloudFieldBand, &cloudFieldBand>(bands, 0);
    for (const TCloudFieldBand& band : bands) {
        if (band.high < band.low)
            return false; // a band without its scratch row
        field.low = std::min(field.low, band.low);
        field.high = std::max(field.high, band.high);
    }
    (void)reportProgressRange(scope.progress, 1, 0, 2);
    return true;
}

// Sums random lattices from coarse to fine. Unlike the gradient noise, this runs on the calling
// thread throughout.
bool valueNoiseField(const TFilterScope& scope, int width, int height, const TValueNoiseParams& params,
                     TNoiseField& field)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!scope.clampedWorkRect(width, height, x0, y0, x1, y1))
        return false;
    field.x0 = x0;
    field.y0 = y0;
    field.w = x1 - x0;
    field.h = y1 - y0;
    seedRandom(params.seed);
    const TValueNoiseGeometry g = valueNoiseGeometry(std::max(field.w, field.h));
    const size_t bytes = size_t(field.w) * size_t(field.h) * sizeof(float);
    field.values.reset(static_cast<float*>(imageMalloc(bytes)));
    if (!field.values)
        return false;
    // The cap at g.levels keeps a small region from getting ever finer lattices. With zero octaves
    // every value is 0, and the flat field becomes ramp entry 0 throughout.
    const int octaves = std::max(0, std::min(params.octaves, g.levels));

    std::vector<CImage8> lattices;
    std::vector<int64_t> steps;
    try {
        lattices.resize(size_t(octaves));
        steps.resize(size_t(octaves));
    } catch (...) {
        return false;
    }
    int64_t n = g.firstPoints;
    for (int j = 0; j < octaves; ++j, n *= 2) {
        // The step spreads n - 1 lattice intervals over size pixels. For size 1024 the first
        // lattice has 4 points and the step is 3 * 65536 / 1024 = 192, so pixel 1023 samples at
        // 196416 / 65536, just short of point 3.
        steps[size_t(j)] = ((n - 1) << 16) / g.size;
        CImage8& lattice = lattices[size_t(j)];
        // A lattice of 32768 points a side already holds 2^30 pixels; anything finer fails the
        // whole field before the size is cast to int.
        if (n > (int64_t(1) << 15) || !lattice.resize(int(n), int(n)) || lattice.width != int(n))
            return false;
        // Values run from 0 to 254, drawn row by row and lattice after lattice. The draws form one
        // sequence, so these loops cannot be reordered or split over threads without changing the
        // picture.
        for (int y = 0; y < int(n); ++y)
            for (int x = 0; x < int(n); ++x)
                lattice.setPixel(x, y, vemo::random() % 255);
        (void)reportProgressCount(scope.progress, j, octaves);
    }

    // Half a cosine wave over 0 to 255 that flattens the blend near the lattice points: 64 becomes
    // 38, while 128 and 255 stay. Only the bilinear sampler uses it.
    int cosine[256];
    cosine[0] = 0;
    for (int i = 1; i < 256; ++i)
        cosine[i] = int((1.0 - double(float(std::cos(i / 255.0 * M_PI)))) * 0.5 * 255.0 + 0.5);

    for (int y = y0; y < y1; ++y) {
        float* row = field.values.get() + size_t(y - y0) * size_t(field.w);
        const int64_t dy = y - y0;
        for (int x = x0; x < x1; ++x) {
            const int64_t dx = x - x0;
            float value = 0.0f, amplitude = 1.0f;
            for (int j = 0; j < octaves; ++j) {
                uint8_t sample = 0;
                const int64_t step = steps[size_t(j)];
                if (params.bicubic)
                    (void)sampleBicubicImage8(lattices[size_t(j)], dx * step, dy * step, sample, true);
                else
                    (void)sampleBilinearImage8Faded(lattices[size_t(j)], dx * step, dy * step, sample, cosine,
                                                    true);
                // Samples are centred on 0 before weighting. With persistence 0.5, samples 200 and
                // 100 give 72 + 0.5 * -28 = 58.
                value += amplitude * float(int(sample) - 128);
                amplitude *= params.persistence;
            }
            row[x - x0] = value;
            field.low = std::min(field.low, double(value));
            field.high = std::max(field.high, double(value));
        }
        (void)reportProgress(scope.progress, double(y - y0) / double(field.h) * 100.0);
    }
    return true;
}

// One tile's share of the field's pixels.
template <class Write>
struct TCloudWriteTile {
    const TNoiseField* field = nullptr;
    // One functor serves all tasks at once, so it must not keep state between calls.
    const Write* write = nullptr;
    double range = 1;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // layer pixels, inside one tile
};

// Maps low to 0 and high to 255. The factor 255.5 gives the top entry a share of the range, where
// 255 would leave it to the highest value alone. With low -2 and range 5, the value 0.5 gives
// 127.75 and so entry 127.
inline int rampIndex(const TNoiseField& field, float v, double range)
{
    return std::clamp(int((double(v) - field.low) / range * 255.5), 0, 255);
}

template <class Write>
void cloudWriteTile(TCloudWriteTile<Write>& item, int)
{
    const TNoiseField& field = *item.field;
    for (int y = item.y0; y < item.y1; ++y) {
        const float* v = field.values.get() + size_t(y - field.y0) * size_t(field.w) + (item.x0 - field.x0);
        for (int x = item.x0; x < item.x1; ++x, ++v)
            (*item.write)(x, y, rampIndex(field, *v, item.range));
    }
}

// Without a mask or kept transparency every pixel takes its ramp entry,
// so a tile's rows are written whole; a missing tile is made only when an
// entry differs from its fill value, as the pixel write would.
template <class Grid>
struct TCloudPlainTile {
    const TNoiseField* field = nullptr;
    Grid* target = nullptr;
    const typename Grid::Pixel* ramp = nullptr;
    double range = 1;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // layer pixels, inside one tile
};

template <class Grid>
void cloudPlainTile(TCloudPlainTile<Grid>& item, int)
{
    const TNoiseField& field = *item.field;
    const int col = item.x0 >> 7, row = item.y0 >> 7;
    auto* tile = item.target->tile(col, row);
    const auto at = [&](int y) {
        return field.values.get() + size_t(y - field.y0) * size_t(field.w) + (item.x0 - field.x0);
    };
    // The search stops at the first entry that differs, and only then is a buffer made. Each item
    // has a tile of its own, so no two tasks make the same one. If the tile cannot be made, its
    // pixels stay as they are.
    if (!tile) {
        const auto fill = item.target->fillValue(col, row);
        bool differs = false;
        for (int y = item.y0; !differs && y < item.y1; ++y) {
            const float* v = at(y);
            for (int x = item.x0; !differs && x < item.x1; ++x)
                differs = item.ramp[rampIndex(field, v[x - item.x0], item.range)] != fill;
        }
        if (!differs || !(tile = item.target->getOrCreateTile(col, row)))
            return;
    }
    for (int y = item.y0; y < item.y1; ++y) {
        const float* v = at(y);
        auto* line = tile->pixelAddress(item.x0 & 127, y & 127);
        for (int i = 0; i < item.x1 - item.x0; ++i)
            line[i] = item.ramp[rampIndex(field, v[i], item.range)];
    }
}

template <class Grid>
void writeFieldPlain(const TFilterScope& scope, const TNoiseField& field, Grid& target,
                     const typename Grid::Pixel* ramp)
{
    // A flat field has range 0; dividing by 1 instead gives index 0 everywhere, the second colour.
    const double range = field.high - field.low != 0 ? field.high - field.low : 1.0;
    std::vector<TCloudPlainTile<Grid>> tiles;
    const int xEnd = field.x0 + field.w, yEnd = field.y0 + field.h;
    // The region is cut along the layer's tile grid, one task per tile: x from 100 to 300 gives
    // the parts 100 to 128, 128 to 256 and 256 to 300.
    for (int ty = field.y0 & ~127; ty < yEnd; ty += 128)
        for (int tx = field.x0 & ~127; tx < xEnd; tx += 128)
            tiles.push_back({&field, &target, ramp, range, std::max(tx, field.x0), std::max(ty, field.y0),
                             std::min(tx + 128, xEnd), std::min(ty + 128, yEnd)});
    parallelForEachBatched<TCloudPlainTile<Grid>, &cloudPlainTile<Grid>>(tiles, 0);
    (void)reportProgressRange(scope.progress, 2, 0, 2);
}

// The ramp index of every pixel handed to `write`, tile by tile side by
// side: `write` touches only the tile of the pixel it gets.
template <class Write>
void writeField(const TFilterScope& scope, const TNoiseField& field, const Write& write)
{
    const double range = field.high - field.low != 0 ? field.high - field.low : 1.0;
    std::vector<TCloudWriteTile<Write>> tiles;
    const int xEnd = field.x0 + field.w, yEnd = field.y0 + field.h;
    for (int ty = field.y0 & ~127; ty < yEnd; ty += 128)
        for (int tx = field.x0 & ~127; tx < xEnd; tx += 128)
            tiles.push_back({&field, &write, range, std::max(tx, field.x0), std::max(ty, field.y0),
                             std::min(tx + 128, xEnd), std::min(ty + 128, yEnd)});
    parallelForEachBatched<TCloudWriteTile<Write>, &cloudWriteTile<Write>>(tiles, 0);
    (void)reportProgressRange(scope.progress, 2, 0, 2);
}

} // namespace

// For k from 0 to 255 the sum equals b (255 - k) + a k, which is never negative, so the division
// rounds down whichever colour is brighter: a = 200, b = 100 and k = 128 give 38300 / 255 = 150.
// The alphas of both colours are ignored.
uint32_t cloudRampColour(uint32_t first, uint32_t second, int k)
{
    uint32_t out = 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        const int a = int((first >> sh) & 255u), b = int((second >> sh) & 255u);
        out |= uint32_t((b * 255 + k * (a - b)) / 255) << sh;
    }
    return out;
}

namespace {

// The shaded field written into a 32-bit layer. keepUnderMask: how kept
// transparency mixes under a selection, keeping the pixel's alpha (the
// value-noise renderer) or only where it is not 0 (the Perlin renderer).
void writeCloud32(const TFilterScope& scope, const TNoiseField& field, CImageTile32& target, uint32_t first,
                  uint32_t second, bool keep, bool keepAlphaUnderMask)
{
    uint32_t ramp[256];
    for (int k = 0; k < 256; ++k)
        ramp[k] = cloudRampColour(first, second, k);
    const bool masked = scope.mask != nullptr;
    if (!masked && !keep) {
        writeFieldPlain(scope, field, target, ramp);
        return;
    }
    writeField(scope, field, [&](int x, int y, int k) {
        const uint32_t c = ramp[k];
        // Without a mask this point is reached only with kept transparency, at full opacity.
        const int m = masked ? scope.maskValueAt(x, y) : 255;
        if (m == 0)
            return;
        if (!keep) {
            target.blendPixel(x, y, c, m);
            return;
        }
        // Transparent pixels stay as they are, so a transparent uniform
        // tile needs no buffer.
        const int col = x >> 7, row = y >> 7;
        // Only a missing tile is judged by its fill value; transparent pixels in an existing tile
        // go on to the blend calls.
        if (!target.tile(col, row) && (target.fillValue(col, row) >> 24) == 0)
            return;
        if (CImage32* t = target.getOrCreateTile(col, row)) {
            if (masked && keepAlphaUnderMask)
                t->blendPixelKeepAlpha(x & 127, y & 127, c, m);
            else
                t->blendPixelLocked(x & 127, y & 127, c, m);
        }
    });
}

// The 8-bit layers mix the ramp value by the selection or write it.
void writeCloud8(const TFilterScope& scope, const TNoiseField& field, CImageTile8& target, uint32_t first,
                 uint32_t second)
{
    uint8_t ramp[256];
    for (int k = 0; k < 256; ++k)
        ramp[k] = uint8_t(cloudRampColour(first, second, k) & 255u);
    if (!scope.mask) {
        writeFieldPlain(scope, field, target, ramp);
        return;
    }
    writeField(scope, field, [&](int x, int y, int k) {
        const int m = scope.maskValueAt(x, y);
        if (m != 0)
            target.blendPixelKeepAlpha(x, y, ramp[k], m); // the 8-bit mix
    });
}

} // namespace

int cloudPerlinTile32(const TFilterScope& scope, CImageTile32& target, uint32_t first, uint32_t second,
                      const TPerlinNoiseParams& params)
{
    TNoiseField field;
    if (!perlinField(scope, target.width, target.height, params, field))
        return 0;
    writeCloud32(scope, field, target, first, second, params.keepTransparency, false);
    return 1;
}

// keepTransparency is not read here, as an 8-bit pixel has no alpha to keep.
int cloudPerlinTile8(const TFilterScope& scope, CImageTile8& target, uint32_t first, uint32_t second,
                     const TPerlinNoiseParams& params)
{
    TNoiseField field;
    if (!perlinField(scope, target.width, target.height, params, field))
        return 0;
    writeCloud8(scope, field, target, first, second);
    return 1;
}

// For the powers of two that valueNoiseGeometry passes, size / base is 0 below 128, 1 from 128 to
// 512, and doubles with the size from there on.
int valueNoiseGridSize(int n)
{
    if (n >= 512)
        return 512;
    return n < 256 ? 128 : 256;
}

// A side of 800 gives size 1024, levels 11, base 512 and 4 first points. A side of 5 gives size 8
// and levels 4, and as 8 / 128 is 0, the minimum of 2 points.
TValueNoiseGeometry valueNoiseGeometry(int longerSide)
{
    TValueNoiseGeometry g;
    // The second bound stops at 2^30, since one more doubling would overflow int.
    while (g.size < longerSide && g.size < (1 << 30)) {
        g.size *= 2;
        ++g.levels;
    }
    g.base = valueNoiseGridSize(g.size);
    g.firstPoints = g.size / g.base == 0 ? 2 : 2 * (g.size / g.base);
    return g;
}

int cloudValueNoiseTile32(const TFilterScope& scope, CImageTile32& target, uint32_t first, uint32_t second,
                          const TValueNoiseParams& params)
{
    TNoiseField field;
    if (!valueNoiseField(scope, target.width, target.height, params, field))
        return 0;
    // The true picks the blend that keeps the pixel's alpha under a mask, where the Perlin
    // renderer passes false.
    writeCloud32(scope, field, target, first, second, params.keepTransparency, true);
    return 1;
}

int cloudValueNoiseTile8(const TFilterScope& scope, CImageTile8& target, uint32_t first, uint32_t second,
                         const TValueNoiseParams& params)
{
    TNoiseField field;
    if (!valueNoiseField(scope, target.width, target.height, params, field))
        return 0;
    writeCloud8(scope, field, target, first, second);
    return 1;
}

} // namespace vemo
