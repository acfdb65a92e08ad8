/*
 * Pulls the pixels under a round brush part of the way toward other pixels' source positions, one
 * map row at a time. Each row is copied from the map into a scratch row that spans whole tiles,
 * changed there, then written back tile by tile. For each pixel, weightAt combines the opacity or
 * soft table, the rim and the mask into a weight. The mode picks which pixel to aim at, and weight
 * over divisor is the share of the way moved. Current positions come from the scratch row and aims
 * from the snapshot.
 */
#include "draw/liquify_dab.h"

#include "blend/dab_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vemo {

namespace {

// Rounds down: 254 gives 0 and 255 gives 1.
uint32_t div255(uint32_t v) { return ((v + 1) + ((v + 1) >> 8)) >> 8; }

int32_t lowHalf(uint64_t p) { return int32_t(uint32_t(p & 0xFFFFFFFFu)); }

int32_t highHalf(uint64_t p) { return int32_t(uint32_t(p >> 32)); }

// Saturates each half, since a wrapped value would point to the opposite side. The cast through
// uint32_t keeps a negative x out of the y half: dx = -1 fills only the low 32 bits.
uint64_t packDisplacement(int64_t dx, int64_t dy)
{
    const auto clamp32 = [](int64_t v) {
        return uint32_t(int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
    };
    return uint64_t(clamp32(dx)) | (uint64_t(clamp32(dy)) << 32);
}

// The snapshot's displacement at (x, y); the identity outside it.
uint64_t snapshotAt(const CImageTile<CImage64, 128>* snapshot, int x, int y)
{
    if (!snapshot || unsigned(x) >= unsigned(snapshot->width)
        || unsigned(y) >= unsigned(snapshot->height))
        return 0;
    return snapshot->getPixel(x, y);
}

} // namespace

bool stampKernelDabTile64(const TDabPaint64& paint, CImageTile<CImage64, 128>& map,
                          const TDabPoint& dab, const TDabTarget& context)
{
    // Written as a negation so that a NaN radius is refused too.
    if (!(dab.radius > 0.0))
        return false;
    TRect bounds;
    if (!dabTileBounds(dab, map, bounds) || bounds.isNull())
        return false;

    double dirX = paint.directionX, dirY = paint.directionY;
    if (const double l2 = dirX * dirX + dirY * dirY; l2 != 0.0) {
        const double l = std::sqrt(l2);
        dirX /= l;
        dirY /= l;
    }
    const int s = paint.liquifyStrength;
    // Strength shrinks the divisor and so lengthens the move: k runs from 2048 at strength 0 to 64
    // at 100. In mode 0 a weight of 65535 then covers 65535 / 4096000, about 1.6% of the way, or
    // 65535 / 128000, about 51%.
    const int64_t k = 2048 - int64_t(s) * 1984 / 100;
    const int64_t pushBase = (k * 10000) / std::max<int64_t>(1, int64_t(dab.radius));
    int64_t divisor = 1;
    switch (paint.liquifyMode) {
    case 0:
        divisor = k * 2000;
        break;
    case 1:
        divisor = k * 10000;
        break;
    case 3:
    case 4:
        divisor = (2048 - int64_t(s) * 1792 / 100) * 2000;
        break;
    default:
        break;
    }
    // The aim lies opposite the drag: direction (1, 0) gives pushX = -2, two columns back. A zero
    // direction gives no offset.
    const int pushX = -int((int64_t(dirX * 65536.0) * 2) >> 16);
    const int pushY = -int((int64_t(dirY * 65536.0) * 2) >> 16);
    const double turnSin = paint.liquifyMode == 3 ? -0.479425538604203 : 0.479425538604203;
    const double turnCos = 0.8775825618903728;

    // The dab in eighths of a pixel and in sub-samples, 64-bit throughout.
    const int64_t centreX8 = int64_t(dab.x * 8.0), centreY8 = int64_t(dab.y * 8.0);
    const int64_t r8 = int64_t(dab.radius * 8.0);
    const int64_t radius8Squared = r8 * r8;
    // A pixel whose top left corner is nearer than radius - 2 is fully covered, as its diagonal is
    // shorter than 2 pixels; weightAt skips the corner test there. At radius 2 or less, inner8 is
    // 0 and every pixel is tested.
    const int64_t inner8 = dab.radius > 2.0 ? int64_t((dab.radius - 2.0) * 8.0) : 0;
    const int64_t inner8Squared = inner8 * inner8;
    const bool tiny = isTinyDab(dab.radius);
    const int64_t indexScale = int64_t(dab.radius * 4.0);
    const int m = std::max(1, paint.subdivisions);
    const int stepX = std::max(1, paint.stepX), stepY = std::max(1, paint.stepY);
    const int64_t radiusSub = int64_t(dab.radius * m);
    const int64_t radiusSubSquared = radiusSub * radiusSub;
    const int64_t centreXSub = int64_t(dab.x * m), centreYSub = int64_t(dab.y * m);
    const int fx = int(std::floor(dab.x)), fy = int(std::floor(dab.y));
    TDabKernel kernel;
    kernel.resetCache();
    if (paint.soft)
        kernel.build(dab.radius, paint.opacity, paint.kernelKind, paint.exponent);

    // The weight of pixel (x, row) on the 16-bit scale; 0 leaves it alone.
    const auto weightAt = [&](int x, int row) -> uint32_t {
        uint32_t w = 0;
        bool partial = tiny;
        if (paint.soft) {
            const int64_t dx = centreX8 - (8 * int64_t(x) + 4),
                          dy = centreY8 - (8 * int64_t(row) + 4);
            const int64_t d2 = dx * dx + dy * dy;
            // Below 256 the divisor radius8Squared >> 8 would be 0, so a soft dab with a radius
            // under 2 weighs nothing.
            if (d2 >= radius8Squared || radius8Squared < 256 || !kernel.table)
                return 0;
            // The table is indexed by squared distance, so no root is needed. At radius 16, a
            // pixel 8 away has d2 = 4096 and gets 16 * 64 / 64 = 16.
            const int64_t index = (d2 >> 8) * indexScale / (radius8Squared >> 8);
            if (index < 0 || index >= kernel.tableSize)
                return 0;
            w = uint32_t(std::max(0, kernel.table[index]));
            if (w == 0)
                return 0;
        } else {
            w = paint.opacity;
            if (!tiny) {
                const int64_t X = 8 * int64_t(x) - centreX8, Y = 8 * int64_t(row) - centreY8;
                if (X * X + Y * Y >= inner8Squared) {
                    // Bits 0 and 1 of c choose the right and bottom corners. With one to three
                    // corners inside, the pixel goes on to sub-sampling.
                    int corners = 0;
                    for (int c = 0; c < 4; ++c) {
                        const int64_t cx = X + ((c & 1) ? 8 : 0), cy = Y + ((c & 2) ? 8 : 0);
                        corners += cx * cx + cy * cy < radius8Squared ? 1 : 0;
                    }
                    if (corners == 0)
                        return 0;
                    partial = corners < 4;
                }
            }
        }
        if (context.mask) {
            // Only the column is checked here; the row loop has already skipped rows outside the
            // mask.
            const int mx = x + context.offsetX;
            if (mx < 0 || mx >= context.mask->width)
                return 0;
            const uint32_t mv = uint32_t(context.mask->getPixel(mx, row + context.offsetY));
            if (mv == 0)
                return 0;
            w = div255(mv * w);
        }
        if (partial) {
            const int64_t sy0 = int64_t(row) * m - centreYSub, sx0 = int64_t(x) * m - centreXSub;
            int samples = 0, inside = 0;
            for (int64_t sy = sy0; sy - sy0 < m; sy += stepY)
                for (int64_t sx = sx0; sx - sx0 < m; sx += stepX) {
                    ++samples;
                    inside += sx * sx + sy * sy < radiusSubSquared ? 1 : 0;
                }
            // With 16 samples, 8 inside give p = 127 and 9 give 143. Antialiasing scales the
            // weight by p; without it the first pixel is dropped and the second keeps its full
            // weight.
            const uint32_t p = uint32_t(inside * 255 / samples);
            if (paint.antialias)
                w = div255(p * w);
            else if (p < 128)
                return 0;
        }
        return w;
    };

    const int firstCol = bounds.x / 128;
    const int endCol = std::min(map.cols, (bounds.x + bounds.width + 127) / 128);
    const int rowStart = firstCol * 128;
    // Starts at the first tile's left edge, not at bounds.x, so each tile's 128 values can be
    // written back as one block.
    std::vector<uint64_t> scratch(size_t(endCol - firstCol) * 128);
    for (int row = bounds.y; row < bounds.y + bounds.height; ++row) {
        const int maskRow = row + context.offsetY;
        if (context.mask && unsigned(maskRow) >= unsigned(context.mask->height))
            continue;
        for (size_t i = 0; i < scratch.size(); ++i) {
            const int x = rowStart + int(i);
            // Pixels the dab leaves alone are written back too, so they must hold their current
            // values.
            scratch[i] = x < map.width ? map.getPixel(x, row) : 0;
        }
        for (int x = bounds.x; x < bounds.x + bounds.width; ++x) {
            const uint32_t w = weightAt(x, row);
            if (w == 0)
                continue;
            int sx = x, sy = row;
            switch (paint.liquifyMode) {
            case 0:
                // Aims 1.2 times the distance to the centre: from x = 100 with fx = 110, sx is
                // 112. The weighted step covers only part of that.
                sx = x + int(12 * int64_t(fx - x) / 10);
                sy = row + int(12 * int64_t(fy - row) / 10);
                break;
            case 1:
                sx = x + int(12 * int64_t(x - fx) / 10);
                sy = row + int(12 * int64_t(row - fy) / 10);
                break;
            case 2:
                sx = x + pushX;
                sy = row + pushY;
                break;
            case 3:
            case 4:
                sx = fx + int((x - fx) * turnCos - (row - fy) * turnSin);
                sy = fy + int((x - fx) * turnSin + (row - fy) * turnCos);
                break;
            default:
                // An unknown mode leaves the pixel as it is.
                continue;
            }
            // Push never moves a pixel past its target.
            const int64_t d = paint.liquifyMode == 2 ? std::max<int64_t>(pushBase, w)
                                                     : std::max<int64_t>(1, divisor);
            uint64_t& pixel = scratch[size_t(x - rowStart)];
            const uint64_t target = snapshotAt(paint.liquifySource, sx, sy);
            const int64_t oldX = int64_t(x) * 65536 + lowHalf(pixel),
                          oldY = int64_t(row) * 65536 + highHalf(pixel);
            const int64_t toX = int64_t(sx) * 65536 + lowHalf(target),
                          toY = int64_t(sy) * 65536 + highHalf(target);
            // Positions are absolute 16.16 values. With both displacements 0, x = 100, sx = 112, w
            // = 65535 and d = 128000, the step is 786432 * 65535 / 128000 = 402647, about 6.14
            // pixels.
            const int64_t newX = oldX + (toX - oldX) * int64_t(w) / d;
            const int64_t newY = oldY + (toY - oldY) * int64_t(w) / d;
            pixel = packDisplacement(newX - int64_t(x) * 65536, newY - int64_t(row) * 65536);
        }
        for (int col = firstCol; col < endCol; ++col) {
            const uint64_t* from = scratch.data() + size_t(col - firstCol) * 128;
            // An all-zero row does not create an absent tile that has the default fill.
            if (!map.tile(col, row / 128) && map.fillValue(col, row / 128) == map.defaultFill
                && std::all_of(from, from + 128, [](uint64_t v) { return v == 0; }))
                continue;
            CImage64* tile = map.getOrCreateTile(col, row / 128);
            if (!tile)
                continue;
            const int ty = row % 128;
            // The last tile may reach past the map's right edge, so the copy stops at the width.
            for (int i = 0; i < 128 && col * 128 + i < map.width; ++i)
                tile->setPixel(i, ty, from[i]);
        }
    }
    // Nothing returns between the build and this call; an early return added there would skip the
    // clear.
    kernel.clear();
    return true;
}

} // namespace vemo
