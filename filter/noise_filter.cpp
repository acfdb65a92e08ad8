/*
 * Adds seeded noise to a tiled image through one template path for four pixel formats. Each entry
 * point turns the amount into levels, wraps them in a small op that accepts, alters and mixes one
 * pixel type, and hands it to runNoise. That gathers the tiles under the work rectangle on the
 * calling thread, then runs noiseWorker over them in parallel. The workers read the same op, scope
 * and seed, and each writes to its own tile.
 */
#include "filter/noise_filter.h"

#include "core/parallel_items.h"
#include "core/random.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace vemo {

namespace {

constexpr int kNoiseFilterTile = 128;

std::atomic<uint32_t> g_seed{0};

// The products wrap modulo 2^32. As the multipliers are odd and each shift-xor can be undone, no
// two pixels of one row get the same seed.
uint32_t pixelSeed(uint32_t seed, int x, int y)
{
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

struct TNoiseLevels {
    int v = 1;
    int h = 0;
    int a = 0;
    TNoiseLevels(double amount, int scale)
    {
        const double s = amount * double(scale);
        // Clamping before the cast keeps a huge amount from overflowing int; NaN and infinity
        // count as 0. Amount 0.5 at scale 255 gives a = 127, v = 127 and h = 63, thus offsets from
        // -63 to 63.
        a = std::isfinite(s) ? int(std::clamp(s, -1.0, double(scale))) : 0;
        v = a <= 0 ? 1 : a;
        h = a <= 0 ? 0 : a >> 1;
    }
    int offset(int r) const { return r % v - h; }
};

uint32_t noiseFilterMix8(uint32_t n, uint32_t o, uint32_t m)
{
    // The + 1 lets full values survive: n = o = 255 gives s = 65026, and (65026 + 254) >> 8 = 255,
    // where 65025 would end at 254.
    const uint32_t s = n * m + o * (255u - m) + 1u;
    return (s + (s >> 8)) >> 8;
}

struct TNoise32 {
    using Pixel = uint32_t;
    TNoiseLevels levels;
    int mode;
    bool takes(Pixel p) const { return (p >> 24) != 0; }
    Pixel noisy(Pixel p) const
    {
        int d[3] = {0, 0, 0};
        if (mode == 0) {
            for (int& k : d)
                k = levels.offset(random());
        } else if (mode == 1) {
            d[0] = d[1] = d[2] = levels.offset(random());
        } else {
            return p;
        }
        const auto ch = [&](int shift, int off) {
            return uint32_t(std::clamp(int((p >> shift) & 0xFF) + off, 0, 255)) << shift;
        };
        return (p & 0xFF000000u) | ch(16, d[0]) | ch(8, d[1]) | ch(0, d[2]);
    }
    static Pixel mix(Pixel n, Pixel o, uint32_t m)
    {
        Pixel out = 0;
        for (int k = 0; k < 32; k += 8)
            out |= noiseFilterMix8((n >> k) & 0xFF, (o >> k) & 0xFF, m) << k;
        return out;
    }
};

struct TNoise16 {
    using Pixel = uint16_t;
    TNoiseLevels levels;
    static bool takes(Pixel) { return true; }
    Pixel noisy(Pixel p) const
    {
        // A single 15-bit draw is at most 32767, so with amount 1 (h = 32767) no offset could rise
        // above 0.
        const int r = random() << 15 | random();
        return Pixel(std::clamp(int(p) + levels.offset(r), 0, 65535));
    }
    static Pixel mix(Pixel n, Pixel o, uint32_t m) { return maskMix16(n, o, m); }
};

struct TNoise8 {
    using Pixel = uint8_t;
    TNoiseLevels levels;
    static bool takes(Pixel) { return true; }
    Pixel noisy(Pixel p) const { return Pixel(std::clamp(int(p) + levels.offset(random()), 0, 255)); }
    static Pixel mix(Pixel n, Pixel o, uint32_t m) { return Pixel(noiseFilterMix8(n, o, m)); }
};

struct TNoise1 {
    using Pixel = uint8_t;
    int e;
    static bool takes(Pixel) { return true; }
    Pixel noisy(Pixel p) const { return (random() & 255) < e ? Pixel(p ^ 1) : p; }
    static Pixel mix(Pixel n, Pixel o, uint32_t m) { return m >= 128 ? n : o; }
};

template <class Image, class Op>
struct TNoiseTileItem {
    Image* tile = nullptr;
    int x = 0;
    int y = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the clamped work rectangle
    uint32_t seed = 0;
    const Op* op = nullptr;
    const TFilterScope* scope = nullptr;
};

template <class Image, class Op>
void noiseWorker(TNoiseTileItem<Image, Op>& item, int)
{
    const Op& op = *item.op;
    // The work rectangle in tile-local terms: x0 = 100 and x1 = 300 give columns 100..127 of the
    // first tile, 0..127 of the second and 0..43 of the third.
    const int ya = std::max(item.y0 - item.y, 0), yb = std::min(item.y1 - item.y, kNoiseFilterTile);
    const int xa = std::max(item.x0 - item.x, 0), xb = std::min(item.x1 - item.x, kNoiseFilterTile);
    if (xa >= xb || ya >= yb)
        return;
    const int uniform = item.scope->maskUniformOver(item.x + xa, item.y + ya, xb - xa, yb - ya);
    if (uniform == 0)
        return;
    uint8_t maskValues[kNoiseFilterTile];
    // These 255s stand when the mask is uniform and not 0; a negative result has each row's mask
    // read over them.
    std::memset(maskValues, 255, sizeof maskValues);
    for (int i = ya; i < yb; ++i) {
        if (uniform < 0)
            item.scope->maskRow(item.x + xa, item.y + i, xb - xa, maskValues + xa);
        for (int j = xa; j < xb; ++j) {
            const int x = item.x + j, y = item.y + i;
            const uint32_t m = maskValues[j];
            if (m == 0)
                continue;
            const auto o = typename Op::Pixel(item.tile->getPixel(j, i));
            if (!op.takes(o))
                continue;
            // Seeding anew for each pixel means that skipped pixels do not shift the draws of
            // later ones.
            seedRandom(pixelSeed(item.seed, x, y));
            const auto n = op.noisy(o);
            item.tile->setPixel(j, i, m == 255 ? n : Op::mix(n, o, m));
        }
    }
}

template <class Grid, class Op>
void runNoise(const TFilterScope& scope, Grid& grid, const Op& op, bool skipsEmpty)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!scope.clampedWorkRect(grid.width, grid.height, x0, y0, x1, y1))
        return;
    using Image = std::remove_reference_t<decltype(*grid.tileAt(0))>;
    using Item = TNoiseTileItem<Image, Op>;
    std::vector<Item> items;
    // Read once, so that a setNoiseSeed during the run cannot split the layer between two seeds.
    const uint32_t seed = noiseSeed();
    for (int r = y0 / kNoiseFilterTile; r <= (y1 - 1) / kNoiseFilterTile; ++r)
        for (int c = x0 / kNoiseFilterTile; c <= (x1 - 1) / kNoiseFilterTile; ++c) {
            const size_t i = grid.cellIndex(c, r);
            // A 32-bit tile of fill 0 has alpha 0 throughout, so creating it would cost memory for
            // pixels that takes refuses. In the other formats 0 is a value that receives noise.
            if (skipsEmpty && !grid.tileAt(i) && grid.fillAt(i) == 0)
                continue;
            if (Image* t = grid.getOrCreateTile(c, r))
                items.push_back({t, c * kNoiseFilterTile, r * kNoiseFilterTile, x0, y0, x1, y1, seed, &op, &scope});
        }
    (void)parallelForEach<Item, &noiseWorker<Image, Op>>(items, scope.progress);
}

} // namespace

void setNoiseSeed(uint32_t seed) { g_seed.store(seed, std::memory_order_relaxed); }

uint32_t noiseSeed() { return g_seed.load(std::memory_order_relaxed); }

void noiseTile32(const TFilterScope& scope, CImageTile32& grid, double amount, int mode)
{
    runNoise(scope, grid, TNoise32{TNoiseLevels(amount, 255), mode}, true);
}

void noiseTile16(const TFilterScope& scope, CImageTile16& grid, double amount)
{
    runNoise(scope, grid, TNoise16{TNoiseLevels(amount, 65535)}, false);
}

void noiseTile8(const TFilterScope& scope, CImageTile8& grid, double amount)
{
    runNoise(scope, grid, TNoise8{TNoiseLevels(amount, 255)}, false);
}

void noiseTile1(const TFilterScope& scope, CImageTile1& grid, double amount)
{
    // The clamp below brings amounts of 0 or less to e = 1, and those above about half to 128.
    const int a = TNoiseLevels(amount, 255).a;
    runNoise(scope, grid, TNoise1{std::clamp(a, 1, 128)}, false);
}

} // namespace vemo
