/*
 * Colours pixels by looking up their position along a gradient line in a colour table.
 * TGradientGeometry::set prepares the line once per call and has to succeed first;
 * gradientPosition then turns a point into an index, sampleGradient optionally smooths it, and
 * writePixel blends the colour in. fillTable does this for tile images, one row of tiles at a time
 * with a task per tile, while drawGradientImage32 runs the same steps on the calling thread.
 * Geometry, table, mask and line are shared by the tasks and only read.
 */
#include "draw/gradient_table.h"

#include "core/parallel_items.h"

#include <cmath>
#include <cstdlib>

namespace vemo {

namespace {

// Has to equal the tile size of the tile image types, or fillTable would not accept them.
constexpr int kTile = 128;
constexpr double kTwoPi = 6.283185307179586;

// Brings a position, where 65535 is the end of the line, into the table's range 0 to 65535. Spread
// 1 repeats: 65536 gives 0 and -1 gives 65535. Spread 2 reflects, and other values hold the end
// colours.
int spreadPosition(int64_t p, int spread)
{
    switch (spread) {
    case 1:
        return int(p & 0xFFFF);
    case 2: {
        // The sign is dropped because the reflection is symmetric about the start. Bit 16 tells
        // the backward runs: 65537 has it set with t = 1, giving 65534, and 131072 is back at 0.
        // Negating cannot overflow, as truncPosition keeps p within 9.0e18.
        const int64_t a = p < 0 ? -p : p;
        const int t = int(a & 0xFFFF);
        return (a & 0x10000) ? 0xFFFF - t : t;
    }
    default:
        return p < 0 ? 0 : (p > 0xFFFF ? 0xFFFF : int(p));
    }
}

// A double truncated into 64 bits, held in range (and 0 for NaN).
int64_t truncPosition(double v)
{
    // Converting NaN or a value beyond the 64-bit range to an integer is undefined, so both are
    // handled before the cast.
    if (!(v == v))
        return 0;
    if (v >= 9.0e18)
        return int64_t(9000000000000000000LL);
    if (v <= -9.0e18)
        return -int64_t(9000000000000000000LL);
    return int64_t(v);
}

// Channel c (0..3, each `bits` wide) of a table entry.
template <class Pixel>
int channel(Pixel p, int c, int bits)
{
    return int((p >> (c * bits)) & ((Pixel(1) << bits) - 1));
}

// Looks up the pixel's four corners first and takes the 100 samples only where they differ enough,
// which keeps flat and slowly changing areas cheap.
template <class Pixel>
Pixel sampleGradient(const TGradientLine& line, const TGradientGeometry& g, const Pixel* table,
                     int x, int y)
{
    constexpr int bits = sizeof(Pixel) == 4 ? 8 : 16;
    const Pixel c0 = table[gradientPosition(line, g, x, y)];
    const Pixel c1 = table[gradientPosition(line, g, x + 1, y)];
    const Pixel c2 = table[gradientPosition(line, g, x, y + 1)];
    const Pixel c3 = table[gradientPosition(line, g, x + 1, y + 1)];
    if (c0 == c1 && c0 == c2 && c0 == c3)
        return c0;
    bool near = true;
    for (int c = 0; c < 4 && near; ++c) {
        const int v = channel(c0, c, bits);
        const int diff = std::abs(v - channel(c1, c, bits)) + std::abs(v - channel(c2, c, bits))
                         + std::abs(v - channel(c3, c, bits));
        // The three corner differences of one channel are added: 5 + 5 + 6 = 16 still counts as
        // near, 17 does not. One channel beyond the bound is enough to start sampling.
        near = diff <= 16;
    }
    if (near)
        return c0;
    // Sums need 64 bits: with 16-bit channels, 100 products of 65535 by 65535 exceed 32 bits.
    uint64_t alpha = 0, sum[3] = {0, 0, 0};
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const Pixel p = table[gradientPosition(line, g, x + j / 10.0, y + i / 10.0)];
            const uint64_t a = uint64_t(channel(p, 3, bits));
            alpha += a;
            for (int c = 0; c < 3; ++c)
                sum[c] += a * uint64_t(channel(p, c, bits));
        }
    // Without any alpha there is no weight to divide by below.
    if (alpha == 0)
        return 0;
    // Alpha is averaged over all 100 samples, but colour is divided by the alpha sum, so
    // transparent samples do not darken it. With 50 samples of opaque red and 50 transparent ones,
    // alpha is 12750 / 100 = 127 and red stays 255.
    Pixel out = Pixel(alpha / 100) << (3 * bits);
    for (int c = 0; c < 3; ++c)
        out |= Pixel(sum[c] / alpha) << (c * bits);
    return out;
}

// The work for one tile. Pixel (j, i) of the tile is image pixel (tileX + j, tileY + i). The
// pointers are borrowed and must stay valid until the parallel-for returns.
template <class T, class Pixel>
struct TTableItem {
    T* tile = nullptr;
    int tileX = 0;
    int tileY = 0;
    TRect span; // tile coordinates
    const CImageTile8* mask = nullptr;
    int maskX = 0;
    int maskY = 0;
    const TGradientLine* line = nullptr;
    const TGradientGeometry* geometry = nullptr;
    const Pixel* table = nullptr;
};

void writePixel(CImage32& tile, int x, int y, uint32_t c, bool keepAlpha)
{
    if (keepAlpha)
        tile.blendPixelKeepAlpha(x, y, c, 255);
    else
        tile.blendPixel(x, y, c, 255);
}

// Overloaded on the tile type so that fillTableItem serves both depths; full opacity is 65535
// here, against 255 for 32-bit tiles.
void writePixel(CImage64& tile, int x, int y, uint64_t c, bool keepAlpha)
{
    if (keepAlpha)
        tile.blendPixelKeepAlpha(x, y, c, 65535);
    else
        tile.blendPixelOver(x, y, c, 65535);
}

template <class T, class Pixel>
void fillTableItem(TTableItem<T, Pixel>& item, int /*slot*/)
{
    const TGradientLine& line = *item.line;
    for (int i = item.span.y; i < item.span.bottom(); ++i) {
        const int y = item.tileY + i;
        for (int j = item.span.x; j < item.span.right(); ++j) {
            const int x = item.tileX + j;
            if (item.mask) {
                const int mx = x + item.maskX, my = y + item.maskY;
                // The unsigned casts turn a negative coordinate into a huge one, so one comparison
                // covers both sides. Pixels outside the mask are skipped like those with value 0,
                // and before the costly sampling.
                if (unsigned(mx) >= unsigned(item.mask->width)
                    || unsigned(my) >= unsigned(item.mask->height) || item.mask->getPixel(mx, my) == 0)
                    continue;
            }
            const Pixel c = line.antialias
                                ? sampleGradient(line, *item.geometry, item.table, x, y)
                                : item.table[gradientPosition(line, *item.geometry, x, y)];
            writePixel(*item.tile, j, i, c, line.protectAlpha);
        }
    }
}

template <class T, class Pixel>
bool fillTable(CImageTile<T, kTile>& image, const CImageTile8* mask, const TRect& rect, int maskX,
               int maskY, const TGradientLine& line, const std::vector<Pixel>& table,
               TProgressFunc progress)
{
    TGradientGeometry geometry;
    // Checked before any tile is created. The size test is what lets each later lookup index the
    // table unchecked, since positions reach 65535.
    if (!geometry.set(line) || table.size() < size_t(kGradientTableEntries))
        return false;
    const TRect area = intersectRects(rect, TRect(image.width, image.height));
    if (area.isNull())
        return true;
    // The last pixel, not right(), picks the last column: with right() at 256 it is 255, so column
    // 1. Using 256 would add a column with an empty span.
    const int col0 = area.x / kTile, col1 = (area.right() - 1) / kTile;
    const int row0 = area.y / kTile, row1 = (area.bottom() - 1) / kTile;
    for (int row = row0; row <= row1; ++row) {
        std::vector<TTableItem<T, Pixel>> items;
        for (int col = col0; col <= col1; ++col) {
            TTableItem<T, Pixel> item;
            item.tile = image.getOrCreateTileChecked(col, row);
            if (!item.tile)
                continue;
            item.tileX = col * kTile;
            item.tileY = row * kTile;
            // For an area covering x 100 to 299, column 0 gets a span starting at 100, 28 wide,
            // and column 1 a full 128.
            const TRect cell = intersectRects(area, TRect(item.tileX, item.tileY, kTile, kTile));
            item.span = TRect(cell.x - item.tileX, cell.y - item.tileY, cell.width, cell.height);
            item.mask = mask;
            item.maskX = maskX;
            item.maskY = maskY;
            item.line = &line;
            item.geometry = &geometry;
            item.table = table.data();
            items.push_back(item);
        }
        parallelForEach<TTableItem<T, Pixel>, &fillTableItem<T, Pixel>>(items);
        // Asked after the final row too, so a refusal there returns false although everything is
        // drawn.
        if (progress && reportProgressRatio(progress, row - row0 + 1, row1 - row0 + 1) == 0)
            return false;
    }
    return true;
}

} // namespace

// On false the inverse length, angle and linear factors are not updated, so the geometry must not
// be used.
bool TGradientGeometry::set(const TGradientLine& line)
{
    startX = line.start.x;
    startY = line.start.y;
    endX = line.end.x;
    endY = line.end.y;
    const double dx = endX - startX, dy = endY - startY;
    lengthSquared = dx * dx + dy * dy;
    length = std::sqrt(lengthSquared);
    // Written as a negated comparison so that NaN fails as well; a length that overflowed to
    // infinity is also refused.
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    inverseLength = 1.0 / length;
    angle = std::atan2(dy, dx);
    const double c = std::cos(angle), s = std::sin(angle);
    // Projects a point onto the line and scales by its length. From (10, 0) to (110, 0), ax is
    // 0.01 and a0 is -0.1, so x = 60 lies at 0.5.
    ax = c / length;
    ay = s / length;
    a0 = -(line.start.x * c + line.start.y * s) / length;
    return true;
}

// Shape and start come from line, length and angle from g, so g must have been set from the same
// line.
int gradientPosition(const TGradientLine& line, const TGradientGeometry& g, double x, double y)
{
    double p = 0.0;
    switch (line.shape) {
    case 1: {
        const double ex = x - line.start.x, ey = y - line.start.y;
        p = std::sqrt(ex * ex + ey * ey) * 65535.0 / g.length;
        break;
    }
    case 2: {
        // Both angles lie within -pi to pi, so one added turn is enough. A line pointing at 90
        // degrees and a point at 0 degrees give -90, then 270 degrees, index 49151.
        double a = std::atan2(y - line.start.y, x - line.start.x) - g.angle;
        if (a < 0.0)
            a += kTwoPi;
        // A tiny negative angle can round up to a full turn when it is added; this takes it back
        // to 0.
        if (a >= kTwoPi)
            a -= kTwoPi;
        p = a * 65535.0 / kTwoPi;
        break;
    }
    default:
        p = (x * g.ax + y * g.ay + g.a0) * 65535.0;
        break;
    }
    return spreadPosition(truncPosition(p), line.spread);
}

// Neither the table's size nor the geometry is checked here: the caller supplies 65536 entries and
// a geometry whose set returned true.
uint32_t sampleGradient32(const TGradientLine& line, const TGradientGeometry& geometry,
                          const uint32_t* table, int x, int y)
{
    return sampleGradient(line, geometry, table, x, y);
}

uint64_t sampleGradient64(const TGradientLine& line, const TGradientGeometry& geometry,
                          const uint64_t* table, int x, int y)
{
    return sampleGradient(line, geometry, table, x, y);
}

bool fillGradientTile32Parallel(CImageTile32& image, const CImageTile8* mask, const TRect& rect,
                                int maskX, int maskY, const TGradientLine& line,
                                const std::vector<uint32_t>& table, TProgressFunc progress)
{
    return fillTable(image, mask, rect, maskX, maskY, line, table, progress);
}

bool fillGradientTile64Parallel(CImageTile64& image, const CImageTile8* mask, const TRect& rect,
                                int maskX, int maskY, const TGradientLine& line,
                                const std::vector<uint64_t>& table, TProgressFunc progress)
{
    return fillTable(image, mask, rect, maskX, maskY, line, table, progress);
}

bool drawGradientImage32(CImage32& image, const CImageTile8* mask, const TRect& rect, int offsetX,
                         int offsetY, const TGradientLine& line,
                         const std::vector<uint32_t>& table)
{
    TGradientGeometry geometry;
    if (!geometry.set(line) || table.size() < size_t(kGradientTableEntries))
        return false;
    const TRect area = intersectRects(rect, TRect(image.width, image.height));
    for (int y = area.y; y < area.bottom(); ++y)
        for (int x = area.x; x < area.right(); ++x) {
            if (mask
                && (unsigned(x) >= unsigned(mask->width) || unsigned(y) >= unsigned(mask->height)
                    || mask->getPixel(x, y) == 0))
                continue;
            // The offset moves only the gradient, so a preview showing part of a picture can keep
            // the gradient aligned with the whole.
            const int gx = x + offsetX, gy = y + offsetY;
            const uint32_t c = line.antialias
                                   ? sampleGradient(line, geometry, table.data(), gx, gy)
                                   : table[size_t(gradientPosition(line, geometry, gx, gy))];
            writePixel(image, x, y, c, line.protectAlpha);
        }
    return true;
}

} // namespace vemo
