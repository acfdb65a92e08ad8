/*
 * Stamps round dabs that copy pixels instead of laying down a colour. cloneDab, shared by the
 * 1-bit and 8-bit entries, takes its source from the target image itself at an offset that wraps
 * around the edges, and blends tile by tile. The 16-bit entry copies from a separate source image,
 * clamped at its edges, and works through a scratch row. Both get their shape from TCopyGeometry,
 * either as a hard edge or from a soft kernel table, and both can be limited by the target's mask.
 */
#include "draw/copy_dabs.h"

#include "blend/dab_kernel.h"
#include "blend/div255.h"
#include "core/rect.h"
#include "draw/dab_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vemo {

namespace {

// What the corner test decides: kFull spares the pixel the sub-sampling, kPartial sends it there.
enum TCoverage { kSkip, kFull, kPartial };

// Sub-sampled coverage 0..255 of pixel (x, y) in 1/m pixel, with steps.
int subSampled(int64_t x, int64_t y, int64_t centreXSub, int64_t centreYSub,
               int64_t radiusSubSquared, int m, int stepX, int stepY)
{
    // The pixel's first sample relative to the centre. With m = 4 and steps of 2 a pixel has 4
    // samples, and 3 of them inside give 3 * 255 / 4 = 191.
    const int64_t sy0 = y * m - centreYSub;
    const int64_t sx0 = x * m - centreXSub;
    int64_t samples = 0, inside = 0;
    for (int64_t sy = sy0; sy - sy0 < m; sy += stepY)
        for (int64_t sx = sx0; sx - sx0 < m; sx += stepX) {
            ++samples;
            inside += sx * sx + sy * sy < radiusSubSquared ? 1 : 0;
        }
    return samples == 0 ? 0 : int(inside * 255 / samples);
}

// The geometry both depths share, in 1/unit pixel (32 or 8).
struct TCopyGeometry {
    int64_t centreX = 0, centreY = 0, radiusSquared = 0;
    int64_t centreXSub = 0, centreYSub = 0, radiusSubSquared = 0;
    int m = 1, stepX = 1, stepY = 1;
    int64_t indexScale = 0;
    bool tiny = false;
    int unit = 32;

    template <class Paint>
    TCopyGeometry(const Paint& paint, const TDabPoint& dab, int unit_) : unit(unit_)
    {
        centreX = int64_t(std::trunc(unit * dab.x));
        centreY = int64_t(std::trunc(unit * dab.y));
        const int64_t r = int64_t(std::trunc(unit * dab.radius));
        radiusSquared = r * r;
        // At least 1 for all three, so that subSampled takes at least one sample and its loops
        // advance.
        m = std::max(1, paint.subdivisions);
        stepX = std::max(1, paint.stepX);
        stepY = std::max(1, paint.stepY);
        const int64_t rs = int64_t(std::trunc(dab.radius * m));
        radiusSubSquared = rs * rs;
        centreXSub = int64_t(std::trunc(dab.x * m));
        centreYSub = int64_t(std::trunc(dab.y * m));
        // Scales the kernel index: the table is addressed with four entries for each pixel of
        // radius.
        indexScale = int64_t(std::trunc(4 * dab.radius));
        tiny = isTinyDab(dab.radius);
    }

    // The hard edge: tiny dabs sample every pixel; others by the four
    // corners of the pixel.
    TCoverage hard(int x, int y) const
    {
        // A tiny dab may cover part of a pixel and yet hold none of its corners, which the test
        // below would take for a miss.
        if (tiny)
            return kPartial;
        const int64_t X = int64_t(unit) * x - centreX, Y = int64_t(unit) * y - centreY;
        int in = 0;
        for (int k = 0; k < 4; ++k) {
            // Bit 0 of k picks the right side and bit 1 the bottom. The comparison is strict, so a
            // corner exactly on the circle counts as outside.
            const int64_t cx = X + (k & 1 ? unit : 0), cy = Y + (k & 2 ? unit : 0);
            in += cx * cx + cy * cy < radiusSquared ? 1 : 0;
        }
        return in == 0 ? kSkip : in == 4 ? kFull : kPartial;
    }

    // The soft table at the pixel's centre; 0 when outside.
    int soft(int x, int y, const TDabKernel& kernel) const
    {
        // Adding unit / 2 measures from the middle of the pixel, not from its top left corner.
        const int64_t dx = centreX - (int64_t(unit) * x + unit / 2);
        const int64_t dy = centreY - (int64_t(unit) * y + unit / 2);
        const int64_t d2 = dx * dx + dy * dy;
        // Below 256 the shifted squared radius would be 0 and the division below would fail. That
        // is a scaled radius under 16: half a pixel at unit 32, two pixels at unit 8.
        if (d2 >= radiusSquared || radiusSquared < 256 || !kernel.table)
            return 0;
        // The index grows with the squared distance, not the distance. At radius 10 and unit 32, a
        // pixel half the radius away has d2 = 25600, so the index is 100 * 40 / 400 = 10 of a
        // scale of 40.
        const int64_t index = (d2 >> 8) * indexScale / (radiusSquared >> 8);
        if (index < 0 || index >= kernel.tableSize)
            return 0;
        return kernel.table[index];
    }

    int sampled(int x, int y) const
    {
        return subSampled(x, y, centreXSub, centreYSub, radiusSubSquared, m, stepX, stepY);
    }
};

int positiveMod(int64_t v, int n)
{
    // The remainder takes the sign of v in C++, so -1 in a width of 100 gives -1 and is moved to
    // 99. n must be at least 1.
    const int64_t r = v % n;
    return int(r < 0 ? r + n : r);
}

// The mask value at (x, y) of the target; 0 outside the mask image.
int maskAt(const TDabTarget& context, int x, int y)
{
    // The callers check that there is a mask before they come here. The unsigned comparisons below
    // reject negative positions along with those past the end.
    const CImageTile8* mask = context.mask;
    const int64_t mx = int64_t(x) + context.offsetX, my = int64_t(y) + context.offsetY;
    if (uint64_t(mx) >= uint64_t(mask->width) || uint64_t(my) >= uint64_t(mask->height))
        return 0;
    return mask->getPixel(int(mx), int(my));
}

template <class T, class Write>
bool cloneDab(const TDabPaint8& paint, CImageTile<T, 128>& image, const TDabPoint& dab,
              const TDabTarget& context, int cloneOffsetX, int cloneOffsetY, Write write)
{
    if (!(dab.radius > 0.0))
        return false;
    // The size test also protects positiveMod, which divides by the width and height.
    TRect bounds;
    if (!dabTileBounds(dab, image, bounds) || image.width < 1 || image.height < 1)
        return false;
    const TCopyGeometry g(paint, dab, 32);
    // Built for soft dabs only; the hard path never looks at it.
    TDabKernel kernel;
    if (paint.soft)
        kernel.build(dab.radius, paint.opacity, paint.kernelKind, paint.exponent);
    for (int y = bounds.y; y < bounds.y + bounds.height; ++y)
        for (int x = bounds.x; x < bounds.x + bounds.width; ++x) {
            int b = paint.opacity;
            TCoverage cover;
            if (paint.soft) {
                b = g.soft(x, y, kernel);
                if (b <= 0)
                    continue;
                b = std::min(b, 255);
                // The kernel already shapes the edge, so only tiny soft dabs are sub-sampled on
                // top of it.
                cover = g.tiny ? kPartial : kFull;
            } else {
                cover = g.hard(x, y);
                if (cover == kSkip)
                    continue;
            }
            // Noise turns strength into a pattern: a pixel passes when b reaches the noise value
            // at its image position, and then counts as 255. The position is the image's, not the
            // dab's.
            if (paint.noise) {
                if (b < noiseAt(unsigned(x), unsigned(y)))
                    continue;
                b = 255;
            }
            const int mv = context.mask ? maskAt(context, x, y) : 255;
            int weight;
            // b enters the weight twice, here and in the partial branch: unmasked, 255 stays 255
            // while 128 becomes 128 * 128 / 255 = 64.
            if (cover == kFull) {
                const int w = context.mask ? div255(b * mv) : b;
                weight = div255(b * w);
            } else {
                int p = g.sampled(x, y);
                if (!paint.antialias) {
                    if (p < 128)
                        continue;
                    p = 255;
                }
                int w = div255(b * p);
                if (context.mask)
                    w = div255(w * mv);
                weight = div255(b * w);
            }
            const int sx = positiveMod(int64_t(x) + cloneOffsetX, image.width);
            const int sy = positiveMod(int64_t(y) + cloneOffsetY, image.height);
            // Read from the image being painted, so an offset of -1 in x alone picks up what the
            // walk has just left in the pixel before.
            const int s = int(image.getPixel(sx, sy));
            // Tiles are 128 pixels wide and high: x = 300 is column 44 of tile 2.
            const int col = x >> 7, row = y >> 7;
            // A cell without a tile reads as its fill value. Blending that same value in would
            // change nothing, so the tile is only created once a source pixel differs.
            if (!image.tile(col, row)) {
                if (s == int(image.fillValue(col, row)))
                    continue;
                if (!image.getOrCreateTileChecked(col, row))
                    continue; // no memory: the cell keeps its value
            }
            write(*image.tile(col, row), x & 127, y & 127, s, weight);
        }
    return true;
}

} // namespace

bool stampKernelDabTile1(const TDabPaint8& paint, CImageTile1& image, const TDabPoint& dab,
                         const TDabTarget& context, int cloneOffsetX, int cloneOffsetY)
{
    const bool over = paint.overMode != 0;
    return cloneDab(paint, image, dab, context, cloneOffsetX, cloneOffsetY,
                    [over](CImage1& t, int x, int y, int s, int weight) {
                        // Set: the bit follows the source from half weight on;
                        // clear: the bit is copied whatever the weight.
                        if (!over || weight >= 128)
                            t.setPixel(x, y, s);
                    });
}

bool stampKernelDabTile8(const TDabPaint8& paint, CImageTile8& image, const TDabPoint& dab,
                         const TDabTarget& context, int cloneOffsetX, int cloneOffsetY)
{
    const bool over = paint.overMode != 0;
    return cloneDab(paint, image, dab, context, cloneOffsetX, cloneOffsetY,
                    [over](CImage8& t, int x, int y, int s, int weight) {
                        const int d = t.getPixel(x, y);
                        // Both branches form the same weighted mean. Source 200 over 100 at weight
                        // 51 gives (10200 + 20400) / 255 = 120.
                        if (over)
                            t.setPixel(x, y, div255(s * weight + d * (255 - weight)));
                        else
                            t.setPixel(x, y,
                                       weight == 255 ? s : (s * weight + (255 - weight) * d) / 255);
                    });
}

bool stampKernelDabTile16(const TDabPaint16& paint, CImageTile16& target, const TDabPoint& dab,
                          const TDabTarget& context, const CImageTile16* source, int sourceX,
                          int sourceY)
{
    if (!(dab.radius > 0.0) || !source || source->width < 1 || source->height < 1)
        return false;
    TRect bounds;
    if (!dabTileBounds(dab, target, bounds))
        return false;
    // One scratch row serves the whole dab. It is indexed by image column, as row[x] below shows,
    // although only the columns of the bounds are loaded.
    uint16_t* row = target.getLine(0, 0);
    if (!row)
        return true;
    const TCopyGeometry g(paint, dab, 8);
    TDabKernel kernel;
    if (paint.soft)
        kernel.build(dab.radius, paint.opacity, paint.kernelKind, paint.exponent);
    // Lines up the whole pixel of the dab's centre with (sourceX, sourceY). With dab.x = 100.7 and
    // sourceX = 40 the shift is -60, so column 105 reads source column 45.
    const int64_t shiftX = int64_t(sourceX) - int64_t(std::trunc(dab.x));
    const int64_t shiftY = int64_t(sourceY) - int64_t(std::trunc(dab.y));
    for (int y = bounds.y; y < bounds.y + bounds.height; ++y) {
        if (!target.readLine(row, bounds.x, y, bounds.width))
            continue;
        if (context.mask) {
            const int64_t my = int64_t(y) + context.offsetY;
            if (uint64_t(my) >= uint64_t(context.mask->height))
                continue; // the whole row lies outside the mask
        }
        // Rows beyond the source repeat its first or last row; columns are treated alike below.
        const int sy = int(std::clamp<int64_t>(int64_t(y) + shiftY, 0, source->height - 1));
        for (int x = bounds.x; x < bounds.x + bounds.width; ++x) {
            int64_t b = paint.opacity;
            TCoverage cover;
            if (paint.soft) {
                b = g.soft(x, y, kernel);
                if (b <= 0)
                    continue;
                // Capped so that the target's share, 65535 - b, cannot turn negative.
                b = std::min<int64_t>(b, 65535);
                cover = g.tiny ? kPartial : kFull;
            } else {
                cover = g.hard(x, y);
                if (cover == kSkip)
                    continue;
            }
            if (context.mask) {
                const int mv = maskAt(context, x, y);
                if (mv == 0)
                    continue;
                // Scales by the mask without exceeding b: 65535 under a mask value of 128 becomes
                // 65536 * 128 / 256 = 32768.
                b = ((b + 1) * mv) >> 8;
            }
            const int sx = int(std::clamp<int64_t>(int64_t(x) + shiftX, 0, source->width - 1));
            const uint64_t s = source->getPixel(sx, sy);
            // Without antialias a pixel that passes keeps b whole, since coverage only decides
            // whether it is painted.
            if (cover == kPartial) {
                const int p = g.sampled(x, y);
                if (paint.antialias)
                    b = b * p / 255;
                else if (p < 128)
                    continue;
            }
            // Pixels skipped above stay in the row as they were read and are written back
            // unchanged.
            const uint64_t d = row[x];
            const uint64_t c = s * uint64_t(b) + d * uint64_t(65535 - b);
            // Divides by 65535 with shifts. The + 1 matters at the top: source and target both
            // 65535 give 65535 again, where leaving it out would give 65534.
            row[x] = uint16_t(((c + 1) + (c >> 16)) >> 16);
        }
        (void)target.writeLine(row, bounds.x, y, bounds.width);
    }
    return true;
}

} // namespace vemo
