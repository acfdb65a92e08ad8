#include "filter/cloud_sand.h"

#include "core/parallel_items.h"
#include "core/progress.h"
#include "core/random.h"
#include "filter/perlin_noise.h"
#include "image/image_base.h"

#include <algorithm>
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
    const uintptr_t large = uintptr_t(2) << 20;
    const uintptr_t begin = (uintptr_t(p) + large - 1) & ~(large - 1);
    const uintptr_t end = (uintptr_t(p) + bytes) & ~(large - 1);
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p, (void)bytes;
#endif
}

struct TFreeBuffer {
    void operator()(float* p) const { std::free(p); }
};

// The noise of the region, one value per pixel row by row; the extremes.
struct TNoiseField {
    std::unique_ptr<float[], TFreeBuffer> values;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    double low = 99999, high = -99999;
};

// A band of the field's rows, filled by one task with its own extremes.
struct TCloudFieldBand {
    TNoiseField* field = nullptr;
    const CPerlinPlaneRows* noise = nullptr;
    int y0 = 0, y1 = 0; // layer rows
    double oy = 0, scale = 1;
    double low = 99999, high = -99999;
};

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

// One tile's share of the field's pixels.
template <class Write>
struct TCloudWriteTile {
    const TNoiseField* field = nullptr;
    const Write* write = nullptr;
    double range = 1;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // layer pixels, inside one tile
};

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
    const double range = field.high - field.low != 0 ? field.high - field.low : 1.0;
    std::vector<TCloudPlainTile<Grid>> tiles;
    const int xEnd = field.x0 + field.w, yEnd = field.y0 + field.h;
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

uint32_t cloudRampColour(uint32_t first, uint32_t second, int k)
{
    uint32_t out = 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        const int a = int((first >> sh) & 255u), b = int((second >> sh) & 255u);
        out |= uint32_t((b * 255 + k * (a - b)) / 255) << sh;
    }
    return out;
}

int cloudPerlinTile32(const TFilterScope& scope, CImageTile32& target, uint32_t first, uint32_t second,
                      const TPerlinNoiseParams& params)
{
    TNoiseField field;
    if (!perlinField(scope, target.width, target.height, params, field))
        return 0;
    uint32_t ramp[256];
    for (int k = 0; k < 256; ++k)
        ramp[k] = cloudRampColour(first, second, k);
    const bool masked = scope.mask != nullptr;
    const bool keep = params.keepTransparency;
    if (!masked && !keep) {
        writeFieldPlain(scope, field, target, ramp);
        return 1;
    }
    writeField(scope, field, [&](int x, int y, int k) {
        const uint32_t c = ramp[k];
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
        if (!target.tile(col, row) && (target.fillValue(col, row) >> 24) == 0)
            return;
        if (CImage32* t = target.getOrCreateTile(col, row))
            t->blendPixelLocked(x & 127, y & 127, c, m);
    });
    return 1;
}

int cloudPerlinTile8(const TFilterScope& scope, CImageTile8& target, uint32_t first, uint32_t second,
                     const TPerlinNoiseParams& params)
{
    TNoiseField field;
    if (!perlinField(scope, target.width, target.height, params, field))
        return 0;
    uint8_t ramp[256];
    for (int k = 0; k < 256; ++k)
        ramp[k] = uint8_t(cloudRampColour(first, second, k) & 255u);
    const bool masked = scope.mask != nullptr;
    if (!masked) {
        writeFieldPlain(scope, field, target, ramp);
        return 1;
    }
    writeField(scope, field, [&](int x, int y, int k) {
        const int m = scope.maskValueAt(x, y);
        if (m != 0)
            target.blendPixelKeepAlpha(x, y, ramp[k], m); // the 8-bit mix
    });
    return 1;
}

} // namespace vemo
