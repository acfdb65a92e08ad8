/*
 * Counts pixels into 256-bin histograms and plots the counts as bars. The colour counters share
 * one path: countTiles hands stored tiles to countImage and fill values to countValue, which drops
 * pixels of alpha 0 and passes the rest to an adder from combined or perChannel. The 8-bit forms
 * index the bins directly. Both plots scale bars by the largest bin and shade columns outside
 * low..high last, over the finished bars.
 */
#include "filter/layer_histogram.h"

#include <algorithm>

namespace vemo {

namespace {

// Used only to weigh absent tiles; it must equal the real tile side, or absent and stored tiles
// would count differently.
constexpr int kLayerHistogramTile = 128;
constexpr uint32_t kShade = 0xFFA0A0A0u;

// The channel bytes of a pixel (red, green, blue) and whether it counts.
struct TBytes {
    uint32_t r, g, b;
    bool counted;
};

TBytes bytesOf(uint32_t p) { return {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, (p >> 24) != 0}; }

// Shifting by 40, 24 and 8 takes the high byte of each 16-bit channel: red 0x12FF lands in bin
// 0x12. Alpha is tested in full, so 0x0001 still counts although its high byte is 0.
TBytes bytesOf(uint64_t p)
{
    return {uint32_t(p >> 40) & 0xFF, uint32_t(p >> 24) & 0xFF, uint32_t(p >> 8) & 0xFF, (p >> 48) != 0};
}

// The pixel's type picks the bytesOf overload, so one template serves both depths.
template <class Pixel, class Add>
void countValue(Pixel p, uint32_t times, Add&& add)
{
    const TBytes b = bytesOf(p);
    if (b.counted)
        add(b, times);
}

template <class Image, class Add>
void countImage(const Image& image, Add&& add)
{
    for (int y = 0; y < image.height; ++y) {
        const auto* row = image.pixelAddress(0, y);
        // A row without an address is skipped and adds nothing.
        if (!row)
            continue;
        for (int x = 0; x < image.width; ++x)
            countValue(row[x], 1u, add);
    }
}

template <class Grid, class Add>
void countTiles(const Grid& tiles, Add&& add)
{
    for (int r = 0; r < tiles.rows; ++r)
        for (int c = 0; c < tiles.cols; ++c) {
            if (const auto* t = tiles.tile(c, r))
                countImage(*t, add);
            else
                countValue(tiles.fillValue(c, r), uint32_t(kLayerHistogramTile * kLayerHistogramTile), add);
        }
}

// The returned adder holds a reference to the caller's array, so it must not outlive it.
auto combined(THistogram& counts)
{
    return [&counts](const TBytes& b, uint32_t n) {
        counts[b.r] += n;
        counts[b.g] += n;
        counts[b.b] += n;
    };
}

auto perChannel(THistogram& red, THistogram& green, THistogram& blue)
{
    return [&](const TBytes& b, uint32_t n) {
        red[b.r] += n;
        green[b.g] += n;
        blue[b.b] += n;
    };
}

// Needs width above 0. At width 512, column 511 gives 255.5 and so bin 255; at width 100, column
// 99 gives 253.44 and bin 253, so narrow plots skip bins.
int binOf(int x, int width) { return std::min(255, int(double(x) / double(width) * 256.0)); }

void shade(CImage32& image, int x, int bin, int low, int high)
{
    // Both limits are inclusive: 0 and 255 shade nothing, while low above high shades every
    // column.
    if (bin < low || bin > high)
        (void)image.drawVLine(x, 0, image.height - 1, kShade, 64);
}

} // namespace

void histogramLumaImage64(THistogram& counts, const CImage64& image) { countImage(image, combined(counts)); }

void histogramLumaImage32(THistogram& counts, const CImage32& image) { countImage(image, combined(counts)); }

void histogramImage8(THistogram& counts, const CImage8& image)
{
    for (int y = 0; y < image.height; ++y)
        if (const uint8_t* row = image.pixelAddress(0, y))
            for (int x = 0; x < image.width; ++x)
                ++counts[row[x]];
}

void histogramRgbImage64(THistogram& red, THistogram& green, THistogram& blue, const CImage64& image)
{
    countImage(image, perChannel(red, green, blue));
}

void histogramRgbImage32(THistogram& red, THistogram& green, THistogram& blue, const CImage32& image)
{
    countImage(image, perChannel(red, green, blue));
}

void histogramLumaTile64(THistogram& counts, const CImageTile64& tiles) { countTiles(tiles, combined(counts)); }

void histogramLumaTile32(THistogram& counts, const CImageTile32& tiles) { countTiles(tiles, combined(counts)); }

void histogramTile8(THistogram& counts, const CImageTile8& tiles)
{
    for (int r = 0; r < tiles.rows; ++r)
        for (int c = 0; c < tiles.cols; ++c) {
            // Stored tiles add one count per pixel, whatever the value, as there is no alpha to
            // test.
            if (const CImage8* t = tiles.tile(c, r))
                histogramImage8(counts, *t);
            else
                counts[tiles.fillValue(c, r)] += uint32_t(kLayerHistogramTile * kLayerHistogramTile);
        }
}

void histogramRgbTile64(THistogram& red, THistogram& green, THistogram& blue, const CImageTile64& tiles)
{
    countTiles(tiles, perChannel(red, green, blue));
}

void histogramRgbTile32(THistogram& red, THistogram& green, THistogram& blue, const CImageTile32& tiles)
{
    countTiles(tiles, perChannel(red, green, blue));
}

void drawHistogram(const THistogram& counts, CImage32& image, double scale, uint32_t colour,
                   uint32_t background, int low, int high)
{
    const uint32_t most = *std::max_element(counts, counts + 256);
    image.fill(background);
    const int h = image.height;
    for (int x = 0; x < image.width; ++x) {
        const int bin = binOf(x, image.width);
        // Guards the division by most when all bins are empty.
        if (most != 0) {
            // With h = 100, scale 1 and a bin of 50 against a largest of 200, n is 25 and the bar
            // runs from row 74 to row 99, 26 rows.
            const int n = int(scale * (double(counts[bin]) / double(most) * h));
            (void)image.drawVLine(x, h - 1 - n, h - 1, colour, 255);
        }
        shade(image, x, bin, low, high);
    }
}

void drawHistogramRgb(const THistogram& red, const THistogram& green, const THistogram& blue,
                      CImage32& image, double scale, int low, int high)
{
    const uint32_t most = std::max({*std::max_element(red, red + 256), *std::max_element(green, green + 256),
                                    *std::max_element(blue, blue + 256)});
    image.fill(0xFF404040u);
    const int h = image.height;
    const struct {
        const THistogram& counts;
        uint32_t colour;
    } channels[] = {{red, 0xFFFF0000u}, {green, 0xFF00FF00u}, {blue, 0xFF0000FFu}};
    for (int x = 0; x < image.width; ++x) {
        const int bin = binOf(x, image.width);
        if (most != 0)
            for (const auto& ch : channels) {
                // Capped at the height so that a scale above 1 cannot climb past the top row. Here
                // n is the exact number of rows, so an empty bin draws nothing.
                const int n = std::min(h, int(scale * (h * (double(ch.counts[bin]) / double(most)))));
                for (int k = 0; k < n; ++k)
                    image.addPixel(x, h - 1 - k, ch.colour, 162);
            }
        shade(image, x, bin, low, high);
    }
}

} // namespace vemo
