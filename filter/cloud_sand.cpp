#include "filter/cloud_sand.h"

#include "core/progress.h"
#include "core/random.h"
#include "filter/perlin_noise.h"
#include "image/image_base.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vemo {

namespace {

struct TFreeBuffer {
    void operator()(float* p) const { std::free(p); }
};

// The noise of the region, one value per pixel row by row; the extremes.
struct TNoiseField {
    std::unique_ptr<float[], TFreeBuffer> values;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    double low = 99999, high = -99999;
};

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
    field.values.reset(static_cast<float*>(imageMalloc(size_t(field.w) * size_t(field.h) * sizeof(float))));
    if (!field.values)
        return false;
    seedRandom(params.seed);
    const double ox = vemo::random() % 255;
    const double oy = vemo::random() % 255;
    float* v = field.values.get();
    for (int y = y0; y < y1; ++y) {
        const double ny = (y - y0) / scale + oy;
        double nx = ox;
        for (int x = x0; x < x1; ++x, ++v) {
            *v = float(perlinOctaveNoise(nx, ny, 0, params.octaves, params.persistence));
            field.low = std::min(field.low, double(*v));
            field.high = std::max(field.high, double(*v));
            nx += 1.0 / scale;
        }
        (void)reportProgressRange(scope.progress, y, y0, y1);
    }
    return true;
}

// The ramp index of every pixel, in the field's order, handed to `write`.
template <class Write>
void writeField(const TFilterScope& scope, const TNoiseField& field, Write&& write)
{
    const double range = field.high - field.low != 0 ? field.high - field.low : 1.0;
    const float* v = field.values.get();
    for (int y = field.y0; y < field.y0 + field.h; ++y) {
        for (int x = field.x0; x < field.x0 + field.w; ++x, ++v)
            write(x, y, std::clamp(int((double(*v) - field.low) / range * 255.5), 0, 255));
        (void)reportProgressRange(scope.progress, y, field.y0, field.y0 + field.h);
    }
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
    writeField(scope, field, [&](int x, int y, int k) {
        const uint32_t c = ramp[k];
        const int m = masked ? scope.maskValueAt(x, y) : 255;
        if (m == 0)
            return;
        if (!keep) {
            if (masked)
                target.blendPixel(x, y, c, m);
            else
                target.setPixel(x, y, c);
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
    writeField(scope, field, [&](int x, int y, int k) {
        if (!masked) {
            target.setPixel(x, y, ramp[k]);
            return;
        }
        const int m = scope.maskValueAt(x, y);
        if (m != 0)
            target.blendPixelKeepAlpha(x, y, ramp[k], m); // the 8-bit mix
    });
    return 1;
}

} // namespace vemo
