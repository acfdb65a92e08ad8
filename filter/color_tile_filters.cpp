#include "filter/color_tile_filters.h"

#include "blend/color_model.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "core/parallel_for.h"
#include "core/parallel_items.h"
#include "filter/colour_adjust_avx2.h"
#include "image/color_hls.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vemo {

namespace {

constexpr int kColorTileFiltersTile = 128;

uint32_t colorTileFiltersMix8(uint32_t n, uint32_t o, uint32_t m)
{
    const uint32_t s = n * m + o * (255u - m) + 1u;
    return (s + (s >> 8)) >> 8;
}

uint32_t colorTileFiltersMix16(uint32_t n, uint32_t o, uint32_t m)
{
    return maskMix16(n, o, m);
}

// Colour channels (not alpha) of old mixed towards neu by m.
uint32_t mixColour32(uint32_t o, uint32_t n, uint32_t m)
{
    return (o & 0xFF000000u) | colorTileFiltersMix8((n >> 16) & 0xFF, (o >> 16) & 0xFF, m) << 16
           | colorTileFiltersMix8((n >> 8) & 0xFF, (o >> 8) & 0xFF, m) << 8 | colorTileFiltersMix8(n & 0xFF, o & 0xFF, m);
}

uint64_t mixColour64(uint64_t o, uint64_t n, uint32_t m)
{
    const auto ch = [&](int shift) {
        return uint64_t(colorTileFiltersMix16(uint32_t(n >> shift) & 0xFFFFu, uint32_t(o >> shift) & 0xFFFFu, m))
               << shift;
    };
    return (o & 0xFFFF000000000000ull) | ch(32) | ch(16) | ch(0);
}

uint32_t mixAll32(uint32_t o, uint32_t n, uint32_t m)
{
    return colorTileFiltersMix8(n >> 24, o >> 24, m) << 24 | (mixColour32(o, n, m) & 0x00FFFFFFu);
}

uint64_t mixAll64(uint64_t o, uint64_t n, uint32_t m)
{
    return uint64_t(colorTileFiltersMix16(uint32_t(n >> 48), uint32_t(o >> 48), m)) << 48
           | (mixColour64(o, n, m) & 0x0000FFFFFFFFFFFFull);
}

template <class Pixel>
uint32_t colorTileFiltersAlphaOf(Pixel p)
{
    return sizeof(Pixel) == 4 ? uint32_t(p >> 24) : uint32_t(uint64_t(p) >> 48);
}

// ---- The tile walk and the worker every per-pixel filter shares. An Op
// says which pixels it takes, computes the filtered pixel and mixes it in
// by a mask value below 255.

template <class Image, class Op>
struct TColorTileItem {
    Image* tile = nullptr;
    int x = 0; // the tile's position in the layer
    int y = 0;
    const Op* op = nullptr;
    const TFilterScope* scope = nullptr;
};

template <class Image, class Op>
void colorTileWorker(TColorTileItem<Image, Op>& item, int)
{
    using Pixel = typename Op::Pixel;
    const Op& op = *item.op;
    const TFilterScope& scope = *item.scope;
    // A tile the selection leaves out is done; one it covers fully goes as
    // without a selection (the mix by 255 takes the result as it is).
    const int uniform = scope.maskUniformOver(item.x, item.y, item.tile->width, item.tile->height);
    if (uniform == 0)
        return;
    const bool masked = uniform < 0;
    uint8_t maskValues[kColorTileFiltersTile];
    if constexpr (Op::kWide) {
        if (colourAdjustHaveAvx2()) {
            if (!masked) {
                // The rows lie end to end: the whole tile is one row for the
                // wide loop, which writes it in place, leaves the pixels the
                // op does not take and skips the groups it takes none of.
                Pixel* all = item.tile->pixelAddress(0, 0);
                const int count = all ? item.tile->width * item.tile->height : 0;
                for (int j = op.wide(all, all, count); j < count; ++j)
                    if (op.takes(all[j]))
                        all[j] = op.compute(all[j]);
                return;
            }
            // Eight at a time into a row of results, then taken pixel by
            // pixel as the look-back loop takes them. Groups of eight that
            // the op takes none of are not converted: their results are
            // never read.
            Pixel results[kColorTileFiltersTile];
            for (int i = 0; i < item.tile->height; ++i) {
                Pixel* row = item.tile->pixelAddress(0, i);
                if (!row)
                    continue;
                const int width = std::min(item.tile->width, kColorTileFiltersTile);
                const int groups = width & ~7;
                scope.maskRow(item.x, item.y + i, width, maskValues);
                // Nothing to convert where the op takes no pixel or the
                // selection leaves every pixel out.
                const auto idle = [&](int g) {
                    bool none = true;
                    for (int k = g; k < g + 8; ++k)
                        none &= maskValues[k] == 0 || !op.takes(row[k]);
                    return none;
                };
                // Below done every pixel the op takes has its result.
                int done = groups;
                for (int g = 0; g < groups;) {
                    if (idle(g)) {
                        g += 8;
                        continue;
                    }
                    int e = g + 8;
                    while (e < groups && !idle(e))
                        e += 8;
                    const int wide = op.wide(row + g, results + g, e - g);
                    if (wide != e - g) {
                        done = g + wide; // the rest one by one
                        break;
                    }
                    g = e;
                }
                for (int j = 0; j < width; ++j) {
                    const uint32_t m = maskValues[j];
                    Pixel& p = row[j];
                    if (m == 0 || !op.takes(p))
                        continue;
                    const Pixel out = j < done ? results[j] : op.compute(p);
                    p = m == 255 ? out : op.mix(p, out, m);
                }
            }
            return;
        }
    }
    if (Op::kCheap && !masked) {
        // A result cheaper than the look-back: every pixel straight.
        for (int i = 0; i < item.tile->height; ++i)
            if (Pixel* row = item.tile->pixelAddress(0, i))
                for (int j = 0; j < item.tile->width; ++j)
                    if (op.takes(row[j]))
                        row[j] = op.compute(row[j]);
        return;
    }
    // Flat areas repeat one colour: keep the last result.
    Pixel lastIn = 0, lastOut = 0;
    bool haveLast = false;
    for (int i = 0; i < item.tile->height; ++i) {
        Pixel* row = item.tile->pixelAddress(0, i);
        if (!row)
            continue;
        const int width = std::min(item.tile->width, kColorTileFiltersTile);
        if (masked)
            scope.maskRow(item.x, item.y + i, width, maskValues);
        for (int j = 0; j < width; ++j) {
            const uint32_t m = masked ? uint32_t(maskValues[j]) : 255u;
            if (m == 0)
                continue;
            Pixel& p = row[j];
            if (!op.takes(p))
                continue;
            if (!haveLast || p != lastIn) {
                lastIn = p;
                lastOut = op.compute(p);
                haveLast = true;
            }
            p = m == 255 ? lastOut : op.mix(p, lastOut, m);
        }
    }
}

// The tile items in about four rounds, the progress callback running (and
// able to cancel) between them. Within a round the worker tasks take tiles
// one at a time from a shared counter: a task that is held up (a busy
// machine, more tasks than cores) delays one tile, not a share fixed in
// advance, and the round's end waits for the last tile only.
template <class Item, void (*Op)(Item&, int)>
void runTileItems(std::vector<Item>& items, TProgressFunc progress)
{
    constexpr size_t kRounds = 4;
    const size_t per = std::max<size_t>((items.size() + kRounds - 1) / kRounds, 1);
    const int rounds = int((items.size() + per - 1) / per);
    for (int k = 0; k < rounds; ++k) {
        parallelForEachPulled<Item, Op>(items, size_t(k) * per, size_t(k + 1) * per);
        if (!reportProgressRatio(progress, k + 1, rounds))
            return;
    }
}

template <class Grid, class F>
void forEachRangeTile(const TFilterScope& scope, Grid& grid, F&& f)
{
    int c0 = 0, r0 = 0, nc = 0, nr = 0;
    filterTileRange(scope.workRect, c0, r0, nc, nr);
    for (int r = std::max(r0, 0); r < std::min(r0 + nr, grid.rows); ++r)
        for (int c = std::max(c0, 0); c < std::min(c0 + nc, grid.cols); ++c) {
            const size_t i = grid.cellIndex(c, r);
            if (!grid.tileAt(i) && grid.fillAt(i) == 0)
                continue;
            if (auto* t = grid.getOrCreateTile(c, r))
                f(*t, c * kColorTileFiltersTile, r * kColorTileFiltersTile);
        }
}

template <class Grid, class Op>
void runColorTiles(const TFilterScope& scope, Grid& grid, const Op& op)
{
    using Image = std::remove_reference_t<decltype(*grid.tileAt(0))>;
    using Item = TColorTileItem<Image, Op>;
    std::vector<Item> items;
    forEachRangeTile(scope, grid, [&](Image& t, int x, int y) { items.push_back({&t, x, y, &op, &scope}); });
    runTileItems<Item, &colorTileWorker<Image, Op>>(items, scope.progress);
}

// ---- The ops

// kCheap: the op's result costs less than keeping the last one.
// kWide: the op has a row loop eight pixels wide (wide, returning the
// pixels it did), which leaves the pixels the op does not take and so may
// write over its input.
struct TColour32 {
    using Pixel = uint32_t;
    static constexpr bool kCheap = false;
    static constexpr bool kWide = false;
    static bool takes(Pixel p) { return (p >> 24) != 0; }
    static Pixel mix(Pixel o, Pixel n, uint32_t m) { return mixColour32(o, n, m); }
};

struct TColour64 {
    using Pixel = uint64_t;
    static constexpr bool kCheap = false;
    static constexpr bool kWide = false;
    static bool takes(Pixel p) { return (p >> 48) != 0; }
    static Pixel mix(Pixel o, Pixel n, uint32_t m) { return mixColour64(o, n, m); }
};

uint32_t grey32(uint32_t p, uint32_t g) { return (p & 0xFF000000u) | g << 16 | g << 8 | g; }
uint64_t grey64(uint64_t p, uint64_t g)
{
    return (p & 0xFFFF000000000000ull) | g << 32 | g << 16 | g;
}

struct TMonoLuma32 : TColour32 {
    static constexpr bool kCheap = true;
    Pixel compute(Pixel p) const { return grey32(p, uint32_t(luma32(p))); }
};
struct TMonoMean32 : TColour32 {
    static constexpr bool kCheap = true;
    Pixel compute(Pixel p) const { return grey32(p, uint32_t(average32(p))); }
};
struct TMonoLuma64 : TColour64 {
    static constexpr bool kCheap = true;
    Pixel compute(Pixel p) const { return grey64(p, luma64(p)); }
};
struct TMonoMean64 : TColour64 {
    static constexpr bool kCheap = true;
    Pixel compute(Pixel p) const { return grey64(p, uint64_t(average64(p))); }
};

struct TLineExtract32 {
    using Pixel = uint32_t;
    static constexpr bool kCheap = true;
    static constexpr bool kWide = false;
    TColorTable8 table{};
    static bool takes(Pixel p) { return (p >> 24) == 255; }
    Pixel compute(Pixel p) const
    {
        const int l = lumaColor(table[p & 0xFF], table[(p >> 8) & 0xFF], table[(p >> 16) & 0xFF]);
        return uint32_t(255 - l) << 24;
    }
    static Pixel mix(Pixel o, Pixel n, uint32_t m) { return m >= 128 ? n : o; }
};

// A hue turn brought into one circle, [0, 360): the filters add it to a hue
// in 0..360 and take off one circle at most, so a negative turn or one of a
// circle or more would leave the circle (a negative hue converts to black).
// A turn that is not finite turns nothing.
double turnInOneCircle(double turn)
{
    if (!std::isfinite(turn))
        return 0.0;
    double t = std::fmod(turn, 360.0);
    if (t < 0.0)
        t += 360.0;
    return t >= 360.0 ? 0.0 : t;
}

// Hue turned once, kept below 360.
float turnHue(float h, double turn)
{
    h += float(turn);
    return h >= 360.0f ? h - 360.0f : h;
}

struct THsv32 : TColour32 {
    static constexpr bool kWide = true;
    double hue, saturation, value;
    int wide(const Pixel* in, Pixel* out, int count) const
    {
        return hsvAdjust32Wide(in, out, count, int(hue * 10.0), int(saturation * 1000.0),
                               int(value * 1000.0), true);
    }
    Pixel compute(Pixel p) const
    {
        int h = 0, s = 0, v = 0;
        (void)rgbToHsv(p, h, s, v);
        h += int(hue * 10.0);
        if (h >= 3600)
            h -= 3600;
        s = std::min(int(saturation * 1000.0) * s / 1000, 1000);
        v = std::min(int(value * 1000.0) * v / 1000, 255);
        int r = 0, g = 0, b = 0;
        hsvToRgbInts(h, std::max(s, 0), std::max(v, 0), r, g, b);
        return (p & 0xFF000000u) | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
    }
};

// Hue, chroma and luma in the model of the hue and saturation blend modes;
// grey (hue -1) stays grey whatever the turn.
struct THcl32 : TColour32 {
    double hue, chroma, luma;
    Pixel compute(Pixel p) const
    {
        float h = 0, c = 0, l = 0;
        rgbToHueChromaLuma32(p, h, c, l);
        if (h >= 0)
            h = turnHue(h, hue);
        c = std::min(c * float(chroma), 1.0f);
        l = std::min(l * float(luma), 1.0f);
        int r = 0, g = 0, b = 0;
        hueChromaLumaToRgb(h, c, l, 255, r, g, b);
        return (p & 0xFF000000u) | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
    }
};

struct THsv64 : TColour64 {
    double hue, saturation, value;
    Pixel compute(Pixel p) const
    {
        float h = 0, s = 0, v = 0;
        (void)rgb64ToHsv(p, h, s, v);
        h = turnHue(h, hue);
        s = std::min(s * float(saturation), 1.0f);
        v = std::min(v * float(value), 1.0f);
        (void)hsvToRgb64(h, s, v, p);
        return p;
    }
};

template <class Base>
struct THls : Base {
    using Pixel = typename Base::Pixel;
    static constexpr bool kWide = sizeof(Pixel) == 4;
    double hue, lightness, saturation;
    int wide(const Pixel* in, Pixel* out, int count) const
    {
        if constexpr (kWide)
            return hlsAdjust32Wide(in, out, count, float(hue), float(lightness), float(saturation),
                                   true);
        return 0;
    }
    Pixel compute(Pixel p) const
    {
        float h = 0, l = 0, s = 0;
        if constexpr (sizeof(Pixel) == 4)
            (void)rgb32ToHls(p, h, l, s);
        else
            (void)rgb64ToHls(p, h, l, s);
        h = turnHue(h, hue);
        l = std::min(l * float(lightness), 1.0f);
        s = std::min(s * float(saturation), 1.0f);
        if constexpr (sizeof(Pixel) == 4)
            (void)hlsToRgb32(h, l, s, p);
        else
            (void)hlsToRgb64(h, l, s, p);
        return p;
    }
};

template <class Base>
struct THue : Base {
    using Pixel = typename Base::Pixel;
    static constexpr bool kWide = sizeof(Pixel) == 4;
    double hue, brightness, saturation;
    // The turn and the saturation through the HLS adjustment with the
    // lightness kept (a factor of 1 leaves it exactly), then the
    // brightness.
    int wide(const Pixel* in, Pixel* out, int count) const
    {
        if constexpr (kWide) {
            const int done =
                hlsAdjust32Wide(in, out, count, float(hue), 1.0f, float(saturation), true);
            // At brightness 1 brighten keeps every pixel: the row is not
            // walked again for it (a call per pixel, a sixth of the row).
            if (std::clamp(brightness, 0.0, 2.0) != 1.0)
                for (int k = 0; k < done; ++k)
                    if (Base::takes(out[k])) // a clear pixel stays as it was
                        out[k] = brighten(out[k]);
            return done;
        }
        return 0;
    }
    Pixel compute(Pixel p) const
    {
        float h = 0, l = 0, s = 0;
        constexpr bool deep = sizeof(Pixel) == 8;
        if constexpr (!deep)
            (void)rgb32ToHls(p, h, l, s);
        else
            (void)rgb64ToHls(p, h, l, s);
        h = turnHue(h, hue);
        s = std::min(s * float(saturation), 1.0f);
        if constexpr (!deep)
            (void)hlsToRgb32(h, l, s, p);
        else
            (void)hlsToRgb64(h, l, s, p);
        return brighten(p);
    }
    Pixel brighten(Pixel p) const
    {
        constexpr bool deep = sizeof(Pixel) == 8;
        const double d = std::clamp(brightness, 0.0, 2.0);
        if (d == 1.0)
            return p;
        constexpr int bits = deep ? 16 : 8;
        constexpr uint64_t full = (uint64_t(1) << bits) - 1;
        Pixel out = p & (Pixel(full) << (3 * bits));
        for (int k = 0; k < 3; ++k) {
            const uint64_t c = (uint64_t(p) >> (k * bits)) & full;
            const uint64_t n = d <= 1.0 ? uint64_t(d * double(c))
                                        : c + uint64_t((d - 1.0) * double(full - c));
            out |= Pixel(std::min(n, full)) << (k * bits);
        }
        return out;
    }
};

struct TBalance32 : TColour32 {
    TBalanceAmounts amounts;
    // The balanced colour, with the pixel's own alpha, goes in through the
    // keep-alpha normal blend at the selection's coverage: the weight is
    // the coverage times the pixel's alpha, so a semi-transparent pixel
    // takes the change only by its alpha fraction, with or without a
    // selection.
    Pixel into(Pixel p, uint32_t coverage) const
    {
        Pixel n = p;
        colorBalancePixel32(n, amounts);
        pixelBlend32Normal(p, n, coverage);
        return p;
    }
    Pixel compute(Pixel p) const { return into(p, 255); }
    Pixel mix(Pixel old, Pixel, uint32_t m) const { return into(old, m); }
};

struct TChannels32 {
    using Pixel = uint32_t;
    static constexpr bool kCheap = true;
    static constexpr bool kWide = false;
    int a, r, g, b;
    static bool takes(Pixel) { return true; }
    Pixel compute(Pixel p) const { return channelOperationPixel32(p, a, r, g, b); }
    static Pixel mix(Pixel o, Pixel n, uint32_t m) { return mixAll32(o, n, m); }
};

struct TChannels64 {
    using Pixel = uint64_t;
    static constexpr bool kCheap = true;
    static constexpr bool kWide = false;
    int a, r, g, b;
    static bool takes(Pixel) { return true; }
    Pixel compute(Pixel p) const { return channelOperationPixel64(p, a, r, g, b); }
    static Pixel mix(Pixel o, Pixel n, uint32_t m) { return mixAll64(o, n, m); }
};

// One output channel from the old channels (alpha, red, green, blue).
uint32_t channelFrom(int source, const uint32_t (&c)[4], uint32_t full, uint32_t keep)
{
    switch (source) {
    case kChannelAlpha:
    case kChannelRed:
    case kChannelGreen:
    case kChannelBlue:
        return c[source];
    case kChannelInvertedAlpha:
    case kChannelInvertedRed:
    case kChannelInvertedGreen:
    case kChannelInvertedBlue:
        return full - c[source - 4];
    case kChannelZero:
        return 0;
    case kChannelFull:
        return full;
    case kChannelMean:
        return (c[1] + c[2] + c[3]) / 3;
    case kChannelInvertedMean:
        return full - (c[1] + c[2] + c[3]) / 3;
    default:
        return keep;
    }
}

// ---- Chromatic aberration

template <class Image, class Grid>
struct TAberrationTileItem {
    Image* tile = nullptr;
    const Grid* source = nullptr;
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
    const TFilterScope* scope = nullptr;
};

// A row at a time: the two shifted source segments (and the pixels
// themselves where their source tile is absent) are read into buffers of
// the worker's own, as getPixel reads them; the source's scratch rows are
// not the worker's to use.
template <class Image, class Grid>
void aberrationWorker(TAberrationTileItem<Image, Grid>& item, int)
{
    using Pixel = typename Grid::Pixel;
    constexpr bool wide = sizeof(Pixel) == 8;
    constexpr int bits = wide ? 16 : 8;
    constexpr uint64_t full = (uint64_t(1) << bits) - 1;
    constexpr int redShift = 2 * bits;
    constexpr Pixel redBits = Pixel(full << redShift), blueBits = Pixel(full);
    const Grid& src = *item.source;
    const TFilterScope& scope = *item.scope;
    // The tile's part inside the image; the rest of an edge tile stays.
    const int w = std::min({item.tile->width, kColorTileFiltersTile, src.width - item.x});
    const int h = std::min(item.tile->height, src.height - item.y);
    if (w <= 0 || h <= 0)
        return;
    const int uniform = scope.maskUniformOver(item.x, item.y, w, h);
    if (uniform == 0)
        return;
    const bool masked = uniform < 0;
    Pixel ownRow[kColorTileFiltersTile], red[kColorTileFiltersTile], blue[kColorTileFiltersTile];
    uint8_t maskValues[kColorTileFiltersTile];
    // The pixels themselves lie in one source tile: read in place when it
    // is there.
    const Image* srcTile = src.tile(item.x / kColorTileFiltersTile, item.y / kColorTileFiltersTile);
    for (int i = 0; i < h; ++i) {
        Pixel* row = item.tile->pixelAddress(0, i);
        if (!row)
            continue;
        const int y = item.y + i;
        const Pixel* own = srcTile ? srcTile->pixelAddress(0, i) : nullptr;
        if (!own) {
            readPixelsAsGetPixel(src, item.x, y, w, ownRow);
            own = ownRow;
        }
        readPixelsAsGetPixel(src, item.x + item.dx, y + item.dy, w, red);
        readPixelsAsGetPixel(src, item.x - item.dx, y + item.dy, w, blue);
        if (!masked) {
            // Branch-free, so that the loop goes in vector registers.
            for (int j = 0; j < w; ++j) {
                const Pixel p = own[j];
                const Pixel v =
                    (p & ~(redBits | blueBits)) | (red[j] & redBits) | (blue[j] & blueBits);
                row[j] = colorTileFiltersAlphaOf(p) == 0 ? row[j] : v;
            }
            continue;
        }
        scope.maskRow(item.x, y, w, maskValues);
        for (int j = 0; j < w; ++j) {
            const uint32_t m = maskValues[j];
            const Pixel p = own[j];
            if (m == 0 || colorTileFiltersAlphaOf(p) == 0)
                continue;
            uint64_t r = (uint64_t(red[j]) >> redShift) & full;
            uint64_t b = uint64_t(blue[j]) & full;
            if (m < 255) {
                const uint32_t pr = uint32_t(uint64_t(p) >> redShift) & uint32_t(full);
                const uint32_t pb = uint32_t(p) & uint32_t(full);
                r = wide ? colorTileFiltersMix16(uint32_t(r), pr, m) : colorTileFiltersMix8(uint32_t(r), pr, m);
                b = wide ? colorTileFiltersMix16(uint32_t(b), pb, m) : colorTileFiltersMix8(uint32_t(b), pb, m);
            }
            const uint64_t keep = uint64_t(p) & ~((full << redShift) | full);
            row[j] = Pixel(keep | r << redShift | b);
        }
    }
}

template <class Grid>
void runAberration(const TFilterScope& scope, Grid& grid, const Grid& source, int dx, int dy)
{
    if (source.width != grid.width || source.height != grid.height)
        return;
    using Image = std::remove_reference_t<decltype(*grid.tileAt(0))>;
    using Item = TAberrationTileItem<Image, Grid>;
    std::vector<Item> items;
    forEachRangeTile(scope, grid, [&](Image& t, int x, int y) {
        items.push_back({&t, &source, x, y, dx, dy, &scope});
    });
    runTileItems<Item, &aberrationWorker<Image, Grid>>(items, scope.progress);
}

} // namespace

void monoLumaTile32(const TFilterScope& scope, CImageTile32& grid)
{
    runColorTiles(scope, grid, TMonoLuma32{});
}

void monoMeanTile32(const TFilterScope& scope, CImageTile32& grid)
{
    runColorTiles(scope, grid, TMonoMean32{});
}

void monoLumaTile64(const TFilterScope& scope, CImageTile64& grid)
{
    runColorTiles(scope, grid, TMonoLuma64{});
}

void monoMeanTile64(const TFilterScope& scope, CImageTile64& grid)
{
    runColorTiles(scope, grid, TMonoMean64{});
}

void lineExtractTile32(const TFilterScope& scope, const TLevelParams& levels, CImageTile32& grid)
{
    TLineExtract32 op;
    buildLevelTable8(op.table, levels);
    runColorTiles(scope, grid, op);
}

void hsvAdjustTile32(const TFilterScope& scope, CImageTile32& grid, double hue, double saturation,
                     double value)
{
    THsv32 op;
    op.hue = turnInOneCircle(hue);
    op.saturation = saturation;
    op.value = value;
    runColorTiles(scope, grid, op);
}

void hclAdjustTile32(const TFilterScope& scope, CImageTile32& grid, double hue, double chroma,
                     double luma)
{
    THcl32 op;
    op.hue = turnInOneCircle(hue);
    op.chroma = chroma;
    op.luma = luma;
    runColorTiles(scope, grid, op);
}

void hsvAdjustTile64(const TFilterScope& scope, CImageTile64& grid, double hue, double saturation,
                     double value)
{
    THsv64 op;
    op.hue = turnInOneCircle(hue);
    op.saturation = saturation;
    op.value = value;
    runColorTiles(scope, grid, op);
}

template <class Op, class Grid>
void runThree(const TFilterScope& scope, Grid& grid, double p1, double p2, double p3)
{
    Op op;
    op.hue = turnInOneCircle(p1);
    if constexpr (std::is_same_v<Op, THls<TColour32>> || std::is_same_v<Op, THls<TColour64>>)
        op.lightness = p2;
    else
        op.brightness = p2;
    op.saturation = p3;
    runColorTiles(scope, grid, op);
}

void hlsAdjustTile32(const TFilterScope& scope, CImageTile32& grid, double hue, double lightness,
                     double saturation)
{
    runThree<THls<TColour32>>(scope, grid, hue, lightness, saturation);
}

void hlsAdjustTile64(const TFilterScope& scope, CImageTile64& grid, double hue, double lightness,
                     double saturation)
{
    runThree<THls<TColour64>>(scope, grid, hue, lightness, saturation);
}

void hueAdjustTile32(const TFilterScope& scope, CImageTile32& grid, double hue, double brightness,
                     double saturation)
{
    runThree<THue<TColour32>>(scope, grid, hue, brightness, saturation);
}

void hueAdjustTile64(const TFilterScope& scope, CImageTile64& grid, double hue, double brightness,
                     double saturation)
{
    runThree<THue<TColour64>>(scope, grid, hue, brightness, saturation);
}

void colorBalancePixel32(uint32_t& pixel, const TBalanceAmounts& amounts)
{
    const int l = lightness32(pixel);
    if (l < 2 || l > 253)
        return;
    float hue = 0, chroma = 0, luma = 0;
    rgbToHueChromaLuma32(pixel, hue, chroma, luma);
    const int w = 128 - std::abs(l - 128);
    const struct {
        int amount;
        uint32_t colour;
    } targets[] = {{amounts.red, 0xFFFF0000u},   {amounts.yellow, 0xFFFFFF00u},
                   {amounts.green, 0xFF00FF00u}, {amounts.cyan, 0xFF00FFFFu},
                   {amounts.blue, 0xFF0000FFu},  {amounts.magenta, 0xFFFF00FFu}};
    uint32_t mixed = pixel;
    for (const auto& t : targets)
        if (t.amount > 0)
            pixelBlend32Normal(mixed, t.colour, unsigned((t.amount * w) >> 9) & 0xFFu);
    float h = 0, c = 0, unusedLuma = 0;
    rgbToHueChromaLuma32(mixed, h, c, unusedLuma);
    int r = 0, g = 0, b = 0;
    hueChromaLumaToRgb(h, c, luma, 255, r, g, b);
    pixel = (pixel & 0xFF000000u) | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
}

void colorBalanceTile32(const TFilterScope& scope, CImageTile32& grid,
                        const TBalanceAmounts& amounts)
{
    TBalance32 op;
    op.amounts = amounts;
    runColorTiles(scope, grid, op);
}

void chromaticAberrationTile32(const TFilterScope& scope, CImageTile32& grid,
                               const CImageTile32& source, int dx, int dy)
{
    runAberration(scope, grid, source, dx, dy);
}

void chromaticAberrationTile64(const TFilterScope& scope, CImageTile64& grid,
                               const CImageTile64& source, int dx, int dy)
{
    runAberration(scope, grid, source, dx, dy);
}

uint32_t channelOperationPixel32(uint32_t pixel, int alpha, int red, int green, int blue)
{
    const uint32_t c[4] = {pixel >> 24, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
    return channelFrom(alpha, c, 255, c[0]) << 24 | channelFrom(red, c, 255, c[1]) << 16
           | channelFrom(green, c, 255, c[2]) << 8 | channelFrom(blue, c, 255, c[3]);
}

uint64_t channelOperationPixel64(uint64_t pixel, int alpha, int red, int green, int blue)
{
    const uint32_t c[4] = {uint32_t(pixel >> 48), uint32_t(pixel >> 32) & 0xFFFF,
                           uint32_t(pixel >> 16) & 0xFFFF, uint32_t(pixel) & 0xFFFF};
    return uint64_t(channelFrom(alpha, c, 65535, c[0])) << 48
           | uint64_t(channelFrom(red, c, 65535, c[1])) << 32
           | uint64_t(channelFrom(green, c, 65535, c[2])) << 16
           | uint64_t(channelFrom(blue, c, 65535, c[3]));
}

void channelOperationTile32(const TFilterScope& scope, CImageTile32& grid, int alpha, int red,
                            int green, int blue)
{
    runColorTiles(scope, grid, TChannels32{alpha, red, green, blue});
}

void channelOperationTile64(const TFilterScope& scope, CImageTile64& grid, int alpha, int red,
                            int green, int blue)
{
    runColorTiles(scope, grid, TChannels64{alpha, red, green, blue});
}

} // namespace vemo
