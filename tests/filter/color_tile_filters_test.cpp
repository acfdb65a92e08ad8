/*
 * Checks the colour filters for 32- and 64-bit layers against worked values and against plain
 * one-pixel versions written out here. Small helpers build a layer and a scope, a filter changes
 * the layer in place, and the result is compared pixel by pixel with a copy kept from before.
 * plainHls, plainHls2 and plainHsv are the common measure: the wide row loops are held against
 * them directly, and the tile filters again with masks and transparent runs. Tests of the wide
 * loops take their functions from wideForms() and skip where the processor runs none. Random input
 * comes from fixed seeds, so a failure can be repeated.
 */
#include "filter/color_tile_filters.h"

#include "blend/color_model.h"
#include "filter/colour_adjust_avx2.h"
#include "filter_test_util.h"
#include "image/color_hls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>

namespace vemo {
namespace {

using filter_test::fillRandom;

// Writes w by h pixels one at a time; the parts of edge tiles beyond the image are not written.
template <class Grid>
Grid gridOf(int w, int h, typename Grid::Pixel value)
{
    Grid g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g.setPixel(x, y, value);
    return g;
}

// Only the size of the work rectangle is set. A test that wants a selection stores a pointer to
// its mask in the result, so the mask has to live as long as the scope is used.
TFilterScope wholeScope(int w, int h)
{
    TFilterScope s;
    s.workRect.setSize(w, h);
    return s;
}

using TFilter32 = std::function<void(const TFilterScope&, CImageTile32&)>;
using TFilter64 = std::function<void(const TFilterScope&, CImageTile64&)>;

// Under these levels line extraction turns white into a clear pixel and keeps black as it is,
// which the worked cases below rely on.
const TLevelParams kIdentityLevels{0.0, 0.5, 1.0, 0.0, 1.0, 1.0};

// Runs a filter on a layer of a single pixel and hands that pixel back, so a case needs just an
// input and an output value.
uint32_t run32(const TFilter32& f, uint32_t pixel)
{
    CImageTile32 g = gridOf<CImageTile32>(1, 1, pixel);
    f(wholeScope(1, 1), g);
    return g.getPixel(0, 0);
}

TEST(ColorTileFilters, WorkedValues32)
{
    // Each maker binds a filter's settings and returns it in the common two-argument form. The
    // settings are captured by value because the returned function outlives the maker's
    // parameters.
    const auto hls = [](double h, double l, double s) {
        return TFilter32([=](const TFilterScope& sc, CImageTile32& g) { hlsAdjustTile32(sc, g, h, l, s); });
    };
    const auto hue = [](double h, double b, double s) {
        return TFilter32([=](const TFilterScope& sc, CImageTile32& g) { hueAdjustTile32(sc, g, h, b, s); });
    };
    const auto channels = [](int a, int r, int gr, int b) {
        return TFilter32([=](const TFilterScope& sc, CImageTile32& g) { channelOperationTile32(sc, g, a, r, gr, b); });
    };
    const auto hcl = [](double h, double c, double l) {
        return TFilter32([=](const TFilterScope& sc, CImageTile32& g) { hclAdjustTile32(sc, g, h, c, l); });
    };
    const TFilter32 monoY = monoLumaTile32, monoRgb = monoMeanTile32;
    const TFilter32 lines = [](const TFilterScope& s, CImageTile32& g) { lineExtractTile32(s, kIdentityLevels, g); };
    const TFilter32 hsvValue2 = [](const TFilterScope& s, CImageTile32& g) { hsvAdjustTile32(s, g, 0, 1, 2); };
    const TFilter32 strongBalance = [](const TFilterScope& s, CImageTile32& g) {
        colorBalanceTile32(s, g, TBalanceAmounts{255, 255, 0, 255, 0, 255});
    };
    // Pixels are written alpha, red, green, blue from the top byte down. Red has a luma of 76
    // (0x4C) and a mean of 255 / 3 = 85 (0x55). For the channel operation, codes 0 to 3 pick
    // alpha, red, green and blue, so (0, 3, 2, 1) swaps red and blue; 4 to 7 give their
    // complements, 0x80 becoming 0x7F and 0x12 becoming 0xED; 9 gives full alpha. That filter also
    // works on a pixel of alpha 0, while the grey, HLS2 and HCL filters leave one alone.
    const struct {
        const char* what;
        TFilter32 filter;
        uint32_t in, out;
    } cases[] = {
        {"Mono/Y of red", monoY, 0xFFFF0000u, 0xFF4C4C4Cu},
        {"Mono/RGB of red", monoRgb, 0xFFFF0000u, 0xFF555555u},
        {"Mono/Y of white", monoY, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"Mono/RGB of white", monoRgb, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"Mono/Y keeps a transparent pixel", monoY, 0x00FF0000u, 0x00FF0000u},
        {"Mono/RGB keeps a transparent pixel", monoRgb, 0x00FF0000u, 0x00FF0000u},
        {"lines: white paper", lines, 0xFFFFFFFFu, 0x00000000u},
        {"lines: black stroke", lines, 0xFF000000u, 0xFF000000u},
        {"lines: half-transparent stroke", lines, 0x80000000u, 0x80000000u},
        {"HLS turn 120 of red", hls(120, 1, 1), 0xFFFF0000u, 0xFF00FF00u},
        {"HLS2 brightness 0", hue(0, 0, 1), 0x80336699u, 0x80000000u},
        {"HLS2 brightness 2", hue(0, 2, 1), 0x80336699u, 0x80FFFFFFu},
        {"HLS2 leaves grey grey", hue(120, 1, 2), 0xFF777777u, 0xFF777777u},
        {"HLS2 keeps a transparent pixel", hue(120, 0, 1), 0x00336699u, 0x00336699u},
        {"HCL chroma 0 keeps the luma of red", hcl(0, 0, 1), 0xFFFF0000u, 0xFF4C4C4Cu},
        {"HCL luma 0 is black", hcl(0, 1, 0), 0x80336699u, 0x80000000u},
        {"HCL leaves grey grey", hcl(120, 2, 1), 0xFF777777u, 0xFF777777u},
        {"HCL keeps a transparent pixel", hcl(120, 0, 0), 0x00336699u, 0x00336699u},
        {"HSV value x2", hsvValue2, 0xFF400000u, 0xFF800000u},
        {"HSV value x2 caps at 255", hsvValue2, 0xFFC00000u, 0xFFFF0000u},
        {"channels (0,1,2,3)", channels(0, 1, 2, 3), 0x80123456u, 0x80123456u},
        {"channels (0,3,2,1)", channels(0, 3, 2, 1), 0x80123456u, 0x80563412u},
        {"channels (9,10,10,10)", channels(9, 10, 10, 10), 0x00302010u, 0xFF202020u},
        {"channels inverted", channels(4, 5, 6, 7), 0x80123456u, 0x7FEDCBA9u},
        {"balance: black", strongBalance, 0xFF000000u, 0xFF000000u},
        {"balance: lightness 1", strongBalance, 0xFF010101u, 0xFF010101u},
        {"balance: lightness 254", strongBalance, 0xFFFEFEFEu, 0xFFFEFEFEu},
        {"balance: white", strongBalance, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    // The whole pixel is compared, so a change of alpha or of hidden colour bits fails as well.
    for (const auto& c : cases)
        EXPECT_EQ(run32(c.filter, c.in), c.out) << c.what << std::hex << " got " << run32(c.filter, c.in);
}

TEST(ColorTileFilters, WorkedValuesUnderASelection)
{
    // The weights 128 and 127 lie on either side of the line extraction threshold; 0 is the
    // unselected pixel.
    CImageTile8 mask = gridOf<CImageTile8>(3, 1, 0);
    mask.setPixel(0, 0, 128);
    mask.setPixel(1, 0, 127);
    mask.setPixel(2, 0, 0);
    TFilterScope s = wholeScope(3, 1);
    s.mask = &mask;

    CImageTile32 g = gridOf<CImageTile32>(3, 1, 0xFFFF0000u);
    // At weight 128 red goes from 255 towards 76: (76 * 128 + 255 * 127) / 255 = 165. Green and
    // blue go from 0 towards 76 and reach 38.
    monoLumaTile32(s, g);
    EXPECT_EQ(g.getPixel(0, 0), 0xFFA52626u); // (165, 38, 38)
    EXPECT_EQ(g.getPixel(2, 0), 0xFFFF0000u);

    // The selection alone weighs the mix: a half-transparent pixel moves as
    // far as an opaque one.
    CImageTile32 half = gridOf<CImageTile32>(3, 1, 0x80FF0000u);
    // The table operations differ here: their mix multiplies the mask by the pixel's alpha, while
    // these filters use the mask value as it is.
    monoLumaTile32(s, half);
    EXPECT_EQ(half.getPixel(0, 0), 0x80A52626u);

    // 16-bit channels mix without drift: white stays white at any weight.
    CImageTile64 white = gridOf<CImageTile64>(3, 1, ~uint64_t(0));
    // The grey of white is white, so both sides of the mix are 65535. Weights and divisor have to
    // match, or the result would fall to 65534.
    monoLumaTile64(s, white);
    EXPECT_EQ(white.getPixel(0, 0), ~uint64_t(0));
    EXPECT_EQ(white.getPixel(1, 0), ~uint64_t(0));

    // Line extraction is a threshold at 128.
    CImageTile32 l = gridOf<CImageTile32>(3, 1, 0xFFFFFFFFu);
    // Weight 128 takes the full result and 127 leaves the pixel as it was; nothing is mixed in
    // between.
    lineExtractTile32(s, kIdentityLevels, l);
    EXPECT_EQ(l.getPixel(0, 0), 0x00000000u);
    EXPECT_EQ(l.getPixel(1, 0), 0xFFFFFFFFu);
}

TEST(ColorTileFilters, Hls2AtNeutralSettingsChangesAtMostOneLevel)
{
    CImageTile32 g(300, 150);
    fillRandom(g, TRect(0, 0, 300, 150), 11);
    const CImageTile32 before(g);
    // A turn of 0 and factors of 1 may still send a pixel through HLS and back, where a channel
    // can lose a level to rounding.
    hueAdjustTile32(wholeScope(300, 150), g, 0, 1, 1);
    CImageTile64 w(130, 130);
    fillRandom(w, TRect(0, 0, 130, 130), 12);
    const CImageTile64 before64(w);
    hueAdjustTile64(wholeScope(130, 130), w, 0, 1, 1);
    // Both loops over k include alpha. In the 64-bit layer one level is a step of 1 in 65535, so
    // the wide filter is held to a far finer limit.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 300; ++x)
            for (int k = 0; k < 32; k += 8)
                ASSERT_LE(std::abs(int((g.getPixel(x, y) >> k) & 0xFF) - int((before.getPixel(x, y) >> k) & 0xFF)), 1)
                    << x << "," << y;
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 130; ++x)
            for (int k = 0; k < 64; k += 16)
                ASSERT_LE(std::abs(int((w.getPixel(x, y) >> k) & 0xFFFF) - int((before64.getPixel(x, y) >> k) & 0xFFFF)), 1);
}

TEST(ColorTileFilters, ColourBalanceKeepsTheLuma)
{
    std::mt19937 rng(5);
    for (int i = 0; i < 5000; ++i) {
        // The pixel is opaque and its colour random; the six amounts below are drawn over the
        // whole range 0..255.
        uint32_t p = 0xFF000000u | (rng() & 0xFFFFFFu);
        const uint32_t before = p;
        TBalanceAmounts a{int(rng() % 256), int(rng() % 256), int(rng() % 256),
                          int(rng() % 256), int(rng() % 256), int(rng() % 256)};
        // Changes p in place, which is why the old value is saved first.
        colorBalancePixel32(p, a);
        const auto luma = [](uint32_t c) {
            return 0.3 * ((c >> 16) & 0xFF) + 0.59 * ((c >> 8) & 0xFF) + 0.11 * (c & 0xFF);
        };
        // The balance moves channels against each other, so each may change a lot while the
        // weighted sum stays. One level of slack covers rounding the three channels to whole
        // numbers.
        ASSERT_NEAR(luma(p), luma(before), 1.0) << std::hex << before;
        ASSERT_EQ(p >> 24, before >> 24);
    }
}

TEST(ColorTileFilters, ChromaticAberrationShiftsRedAndBlue)
{
    const int w = 9, h = 5;
    CImageTile32 src(w, h);
    // Red is 10 * x + y, so with y below 5 every position has its own value, and blue is the same
    // plus 100. The largest values are 84 and 184, so nothing runs into the next channel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src.setPixel(x, y, 0xFF000000u | uint32_t(10 * x + y) << 16 | 0x4000u | uint32_t(100 + 10 * x + y));
    const struct {
        int dx, dy;
    } shifts[] = {{3, 0}, {0, 2}, {-2, 1}};
    for (const auto& sh : shifts) {
        CImageTile32 g(src);
        chromaticAberrationTile32(wholeScope(w, h), g, src, sh.dx, sh.dy);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = g.getPixel(x, y);
                // Red is read dx to the right and blue dx to the left, both dy down. With dx 3,
                // pixel (4, 0) takes red from (7, 0) and blue from (1, 0).
                EXPECT_EQ((p >> 16) & 0xFF, (src.getPixel(x + sh.dx, y + sh.dy) >> 16) & 0xFF) << x << "," << y;
                EXPECT_EQ(p & 0xFF, src.getPixel(x - sh.dx, y + sh.dy) & 0xFF) << x << "," << y;
                // Alpha and green stay with the pixel itself.
                EXPECT_EQ(p & 0xFF00FF00u, 0xFF004000u);
            }
        // Beyond the edge a sample reads 0.
        if (sh.dx == 3) {
            // For the last column, x 8, the red sample would lie at x 11 in a layer 9 wide.
            EXPECT_EQ((g.getPixel(w - 1, 0) >> 16) & 0xFF, 0u);
        }
    }
}

// The aberration one pixel at a time from getPixel, as the header states it.
template <class Grid>
Grid plainAberration(const Grid& src, const CImageTile8* mask, int dx, int dy)
{
    using Pixel = typename Grid::Pixel;
    // The channel width follows from the pixel size, and the shifts below are multiples of it:
    // blue at 0, green at 1, red at 2 and alpha at 3 times bits.
    constexpr int bits = sizeof(Pixel) == 8 ? 16 : 8;
    constexpr uint64_t full = (uint64_t(1) << bits) - 1;
    // The two widths round differently: 16-bit channels go to the nearest value, 8-bit ones are
    // cut off. Moving from 0 towards 1 at weight 128 gives (128 + 127) / 255 = 1 in the first form
    // and 0 in the second, so the forms cannot be exchanged.
    const auto mix = [](uint64_t n, uint64_t o, uint64_t m) -> uint64_t {
        if (bits == 16)
            return (n * m + o * (255 - m) + 127) / 255;
        const uint64_t t = n * m + o * (255 - m) + 1;
        return (t + (t >> 8)) >> 8;
    };
    Grid out(src);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            // No mask means every pixel is fully selected.
            const uint64_t m = mask ? mask->getPixel(x, y) : 255;
            const uint64_t p = src.getPixel(x, y);
            if (m == 0 || (p >> (3 * bits)) == 0)
                continue;
            // Samples come from src, not from out, so a pixel already written cannot feed a later
            // one.
            uint64_t r = (uint64_t(src.getPixel(x + dx, y + dy)) >> (2 * bits)) & full;
            uint64_t b = uint64_t(src.getPixel(x - dx, y + dy)) & full;
            if (m < 255) {
                r = mix(r, (p >> (2 * bits)) & full, m);
                b = mix(b, p & full, m);
            }
            // Clears the old red and blue, keeps alpha and green, and puts the new values in.
            out.setPixel(x, y, Pixel((p & ~((full << (2 * bits)) | full)) | r << (2 * bits) | b));
        }
    return out;
}

// Every pixel of every tile, also the parts of edge tiles beyond the image,
// which the filter leaves as they are: "" when a and b agree.
template <class Grid>
std::string tileDifference(const Grid& a, const Grid& b)
{
    // Goes through the tiles instead of the layer's getPixel, which reads 0 beyond the image. An
    // absent tile counts as its fill value, so a real tile holding the same pixels is equal to it.
    // The first difference found is reported in layer coordinates.
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.cols; ++c)
            for (int ty = 0; ty < 128; ++ty)
                for (int tx = 0; tx < 128; ++tx) {
                    const auto* ta = a.tile(c, r);
                    const auto* tb = b.tile(c, r);
                    const auto pa = ta ? ta->getPixel(tx, ty) : a.fillValue(c, r);
                    const auto pb = tb ? tb->getPixel(tx, ty) : b.fillValue(c, r);
                    if (pa != pb)
                        return "(" + std::to_string(c * 128 + tx) + ", " + std::to_string(r * 128 + ty)
                               + "): " + std::to_string(uint64_t(pa)) + " vs " + std::to_string(uint64_t(pb));
                }
    return "";
}

// The row reads against the pixel-by-pixel reference, on a layer of three
// by three tiles whose last column and row are cut: shifts past every edge
// and by more than a tile, a source tile absent with a fill value that is
// not 0, the parts of edge tiles beyond the image holding pixels (which
// read 0 there), and a selection with a tile wholly in, one wholly out and
// the rest mixed.
template <class Grid>
void checkAberrationRows(typename Grid::Pixel fill, typename Grid::Pixel beyond,
                         void (*filter)(const TFilterScope&, Grid&, const Grid&, int, int))
{
    // Gives a last column of 44 pixels and a last row of 14, so both kinds of cut edge tile occur.
    const int w = 300, h = 270;
    Grid src(w, h);
    fillRandom(src, TRect(0, 0, w, h), 31);
    // Comes after the random fill because it replaces what was drawn in the centre tile. The loop
    // below then finds no image there and passes it by.
    src.setTileUniform(1, 1, fill);
    for (int r = 0; r < src.rows; ++r)
        for (int c = 0; c < src.cols; ++c)
            if (auto* t = src.tile(c, r))
                for (int ty = 0; ty < 128; ++ty)
                    for (int tx = 0; tx < 128; ++tx)
                        if (c * 128 + tx >= w || r * 128 + ty >= h)
                            t->setPixelUnchecked(tx, ty, beyond);
    // About a quarter of the mask is 0, a quarter 255 and the rest any byte, so full, empty and
    // partial weights stand side by side.
    CImageTile8 mask(w, h);
    std::mt19937 rng(32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t k = rng() % 4;
            mask.setPixel(x, y, k == 0 ? 0 : k == 1 ? 255 : uint8_t(rng()));
        }
    // These two calls overwrite the random values of their tiles, so they must follow the loop.
    mask.setTileUniform(0, 0, 255);
    mask.setTileUniform(1, 0, 0);
    TFilterScope masked = wholeScope(w, h);
    masked.mask = &mask;
    // A shift of 130 passes a whole tile of 128, 400 passes the layer's width of 300 and -300 its
    // height of 270, so that some or all samples fall outside. With 0, 0 each pixel reads itself
    // and nothing may change.
    const struct {
        int dx, dy;
    } shifts[] = {{130, 129}, {-130, -129}, {130, -129}, {-130, 129}, {5, -3}, {0, 0}, {400, 0}, {-1, -300}};
    const CImageTile8* const selections[] = {nullptr, &mask};
    for (const auto& sh : shifts)
        for (const CImageTile8* sel : selections) {
            // The filter writes to g while it samples src, so the source stays the same for all
            // shifts.
            Grid g(src);
            filter(sel ? masked : wholeScope(w, h), g, src, sh.dx, sh.dy);
            EXPECT_EQ(tileDifference(g, plainAberration(src, sel, sh.dx, sh.dy)), "")
                << "shift " << sh.dx << ", " << sh.dy << (sel ? " through the selection" : "");
        }
}

TEST(ColorTileFilters, ChromaticAberrationRowsEqualThePixelReads)
{
    // Both the fill and the value beyond the edge are opaque and not 0. Pixels of the absent tile
    // therefore take part themselves, and a sample wrongly taken from beyond the image differs
    // from the expected 0.
    checkAberrationRows<CImageTile32>(0xFF3366CCu, 0xFFFFFFFFu, &chromaticAberrationTile32);
    checkAberrationRows<CImageTile64>(0xFFFF1234ABCD5678ull, 0xFFFFFFFFFFFFFFFFull, &chromaticAberrationTile64);
}

// Every filter, on both widths: pixels outside the selection stay byte for
// byte, alpha stays where the filter keeps it, and a fully selected pixel
// gets exactly what the filter gives without a selection.
template <class Grid>
struct TFilterRow {
    const char* name;
    std::function<void(const TFilterScope&, Grid&)> run;
    // False for filters that write alpha as a result, such as line extraction and the channel
    // operation; their alpha checks are left out.
    bool keepsAlpha;
};

// Runs each filter twice from the same source, once with no mask and once with one, and uses the
// unmasked result as the expected value for fully selected pixels. Partly selected ones are
// checked for alpha alone, so this needs no knowledge of a filter's mixing formula.
template <class Grid>
void checkSelectionAndAlpha(const std::vector<TFilterRow<Grid>>& rows, const Grid& chromaSource)
{
    const int w = chromaSource.width, h = chromaSource.height;
    // A value drawn for every pixel; then the same with the first tile
    // wholly selected and the last wholly left out, which filters may take
    // a tile at a time.
    for (bool wholeTiles : {false, true}) {
    // The generator is seeded anew in each round and drawn from before a value is overruled, so
    // the two masks differ only in the first and last tile.
    CImageTile8 mask(w, h);
    std::mt19937 rng(9);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t r = rng() % 4;
            uint8_t v = r == 0 ? 0 : r == 1 ? 255 : uint8_t(rng());
            if (wholeTiles && x < 128 && y < 128)
                v = 255;
            // (w - 1) / 128 * 128 is the left edge of the last tile column: 128 for a width of 200
            // as well as 150.
            if (wholeTiles && x >= (w - 1) / 128 * 128 && y >= (h - 1) / 128 * 128)
                v = 0;
            mask.setPixel(x, y, v);
        }
    TFilterScope masked = wholeScope(w, h);
    masked.mask = &mask;
    for (const auto& row : rows) {
        Grid plain(chromaSource), sel(chromaSource);
        row.run(wholeScope(w, h), plain);
        row.run(masked, sel);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto old = chromaSource.getPixel(x, y), got = sel.getPixel(x, y);
                const int m = mask.getPixel(x, y);
                if (m == 0) {
                    // Also holds for filters that change alpha: outside the selection no bit may
                    // move.
                    ASSERT_EQ(got, old) << row.name << " outside the selection at " << x << "," << y;
                }
                if (m == 255) {
                    ASSERT_EQ(got, plain.getPixel(x, y)) << row.name << " fully selected at " << x << "," << y;
                }
                if (row.keepsAlpha) {
                    // Alpha is the top byte of a 32-bit pixel and the top 16 bits of a 64-bit one.
                    constexpr int shift = sizeof(old) == 4 ? 24 : 48;
                    ASSERT_EQ(uint64_t(got) >> shift, uint64_t(old) >> shift) << row.name << " alpha at " << x << "," << y;
                    ASSERT_EQ(uint64_t(plain.getPixel(x, y)) >> shift, uint64_t(old) >> shift) << row.name;
                    if ((uint64_t(old) >> shift) == 0) {
                        // A filter that keeps alpha must also keep the colour hidden under an
                        // alpha of 0.
                        ASSERT_EQ(plain.getPixel(x, y), old) << row.name << " changed a transparent pixel";
                    }
                }
            }
    }
    }
}

TEST(ColorTileFilters, SelectionAndAlpha32)
{
    CImageTile32 src(200, 140); // two tile columns, the second cut
    fillRandom(src, TRect(0, 0, 200, 140), 21);
    std::vector<TFilterRow<CImageTile32>> rows = {
        {"mono luma", monoLumaTile32, true},
        {"mono mean", monoMeanTile32, true},
        {"lines", [](const TFilterScope& s, CImageTile32& g) { lineExtractTile32(s, kIdentityLevels, g); }, false},
        {"hsv", [](const TFilterScope& s, CImageTile32& g) { hsvAdjustTile32(s, g, 200, 0.5, 1.5); }, true},
        {"hls", [](const TFilterScope& s, CImageTile32& g) { hlsAdjustTile32(s, g, 90, 1.2, 0.7); }, true},
        {"hls2", [](const TFilterScope& s, CImageTile32& g) { hueAdjustTile32(s, g, 300, 1.4, 1.3); }, true},
        {"hcl", [](const TFilterScope& s, CImageTile32& g) { hclAdjustTile32(s, g, 150, 0.6, 1.2); }, true},
        {"balance", [](const TFilterScope& s, CImageTile32& g) { colorBalanceTile32(s, g, {200, 0, 90, 0, 255, 30}); }, true},
        {"channels", [](const TFilterScope& s, CImageTile32& g) { channelOperationTile32(s, g, 11, 3, 9, 1); }, false},
        {"aberration", [&](const TFilterScope& s, CImageTile32& g) { chromaticAberrationTile32(s, g, src, 5, -3); }, true},
    };
    checkSelectionAndAlpha(rows, src);
}

TEST(ColorTileFilters, SelectionAndAlpha64)
{
    // Both directions are cut here: the second column is 22 pixels wide and the second row 2 high.
    CImageTile64 src(150, 130);
    fillRandom(src, TRect(0, 0, 150, 130), 22);
    std::vector<TFilterRow<CImageTile64>> rows = {
        {"mono luma", monoLumaTile64, true},
        {"mono mean", monoMeanTile64, true},
        {"hsv", [](const TFilterScope& s, CImageTile64& g) { hsvAdjustTile64(s, g, 200, 0.5, 1.5); }, true},
        {"hls", [](const TFilterScope& s, CImageTile64& g) { hlsAdjustTile64(s, g, 90, 1.2, 0.7); }, true},
        {"hls2", [](const TFilterScope& s, CImageTile64& g) { hueAdjustTile64(s, g, 300, 1.4, 1.3); }, true},
        {"channels", [](const TFilterScope& s, CImageTile64& g) { channelOperationTile64(s, g, 11, 3, 9, 1); }, false},
        {"aberration", [&](const TFilterScope& s, CImageTile64& g) { chromaticAberrationTile64(s, g, src, -4, 2); }, true},
    };
    checkSelectionAndAlpha(rows, src);
}

// The 64-bit members use the same models on 16-bit channels.
TEST(ColorTileFilters, WideMembersMatchTheNarrowOnesOnWidenedPixels)
{
    // Pure red, a mixed colour, a half-transparent one and white.
    const uint32_t pixels[] = {0xFFFF0000u, 0xFF336699u, 0x80C08040u, 0xFFFFFFFFu};
    // A factor of 257 repeats the byte, 0x66 becoming 0x6666, so 0 and 255 land exactly on 0 and
    // 65535.
    const auto widen = [](uint32_t p) {
        uint64_t q = 0;
        for (int k = 0; k < 4; ++k)
            q |= uint64_t(((p >> (8 * k)) & 0xFF) * 257u) << (16 * k);
        return q;
    };
    for (uint32_t p : pixels) {
        CImageTile64 g(1, 1);
        g.setPixel(0, 0, widen(p));
        monoLumaTile64(wholeScope(1, 1), g);
        const uint64_t grey = g.getPixel(0, 0) & 0xFFFF;
        // Dividing by 257 brings the wide grey back to 8-bit steps but keeps a fraction that the
        // narrow result has lost, so up to one level of difference is allowed.
        EXPECT_NEAR(double(grey) / 257.0, double(run32(monoLumaTile32, p) & 0xFF), 1.0) << std::hex << p;
        CImageTile64 c(1, 1);
        c.setPixel(0, 0, widen(p));
        channelOperationTile64(wholeScope(1, 1), c, 9, 10, 10, 10);
        // Code 9 gives full alpha whatever the pixel had, also for the half-transparent one.
        EXPECT_EQ(c.getPixel(0, 0) >> 48, 0xFFFFu);
    }
    CImageTile64 red(1, 1);
    // Opaque red turned by 120 degrees is opaque green, with no rounding at the ends of the range.
    red.setPixel(0, 0, 0xFFFFFFFF00000000ull);
    hlsAdjustTile64(wholeScope(1, 1), red, 120, 1, 1);
    EXPECT_EQ(red.getPixel(0, 0), 0xFFFF0000FFFF0000ull);
}

// Uniform tiles: a transparent one is never made real; one of another
// value takes part.
TEST(ColorTileFilters, UniformTiles)
{
    // Two tiles, neither with an image: the first keeps the value 0 of a new layer, the second is
    // set to red.
    CImageTile32 g(256, 128);
    g.setTileUniform(1, 0, 0xFFFF0000u);
    monoLumaTile32(wholeScope(256, 128), g);
    EXPECT_EQ(g.tile(0, 0), nullptr);
    // Column 200 lies in the second tile, whose red has become its grey.
    EXPECT_EQ(g.getPixel(200, 5), 0xFF4C4C4Cu);
}

// The hue, saturation and lightness turns one pixel at a time through the
// plain conversions, as the filters define them.
uint32_t plainHls(uint32_t p, double turn, double lightness, double saturation)
{
    float h = 0, l = 0, s = 0;
    (void)rgb32ToHls(p, h, l, s);
    // One subtraction is enough because callers pass turns from 0 to below 360: a hue of 350
    // turned by 40 is 390 and wraps to 30.
    h += float(turn);
    if (h >= 360.0f)
        h -= 360.0f;
    // Factors above 1 are capped at full lightness and saturation; there is no lower limit, so the
    // factors must not be negative.
    l = std::min(l * float(lightness), 1.0f);
    s = std::min(s * float(saturation), 1.0f);
    (void)hlsToRgb32(h, l, s, p);
    return p;
}

uint32_t plainHls2(uint32_t p, double turn, double brightness, double saturation)
{
    // Hue and saturation go through HLS with the lightness untouched; brightness is then applied
    // to the red, green and blue values, not to the HLS lightness.
    p = plainHls(p, turn, 1.0, saturation);
    const double d = std::clamp(brightness, 0.0, 2.0);
    // At exactly 1 the channels need no second step.
    if (d == 1.0)
        return p;
    uint32_t out = p & 0xFF000000u;
    for (int k = 0; k < 24; k += 8) {
        const uint64_t c = (p >> k) & 255u;
        // Up to 1 a channel is scaled towards 0, above 1 it covers part of the way to 255, cut off
        // to a whole number. Channel 100 gives 50 at 0.5 and 100 + 77 = 177 at 1.5.
        const uint64_t n = d <= 1.0 ? uint64_t(d * double(c)) : c + uint64_t((d - 1.0) * double(255 - c));
        out |= uint32_t(std::min<uint64_t>(n, 255)) << k;
    }
    return out;
}

// The wide forms of the row loops and their pieces, each where this
// processor runs it: the eight-lane one also where there are sixteen.
struct TWideForm {
    const char* name;
    // The member types are taken from the eight-lane functions, so the sixteen-lane ones must keep
    // the same signatures to fit the table.
    decltype(&hlsAdjust32Avx2) hls;
    decltype(&hsvAdjust32Avx2) hsv;
    decltype(&hlsOfRgb32Avx2) hlsOf;
    decltype(&hsvOfRgb32Avx2) hsvOf;
    decltype(&levels255Avx2) levels;
    decltype(&quotientsByAvx2) quotientsBy;
};

// A form is added only when the processor reports it, since running its instructions elsewhere
// would stop the program. The two checks are independent, and an empty list makes the calling
// tests skip.
std::vector<TWideForm> wideForms()
{
    std::vector<TWideForm> forms;
    if (colourAdjustHaveAvx2())
        forms.push_back({"eight lanes", hlsAdjust32Avx2, hsvAdjust32Avx2, hlsOfRgb32Avx2,
                         hsvOfRgb32Avx2, levels255Avx2, quotientsByAvx2});
    if (colourAdjustHaveAvx512())
        forms.push_back({"sixteen lanes", hlsAdjust32Avx512, hsvAdjust32Avx512, hlsOfRgb32Avx512,
                         hsvOfRgb32Avx512, levels255Avx512, quotientsByAvx512});
    return forms;
}

// The wide row loops against the plain conversions on a stride through
// every colour, for turns and factors that reach each branch (no turn, a
// turn past 360, factors that cap, zero saturation).
TEST(ColorTileFilters, WideHlsRowEqualsThePlainConversions)
{
    const std::vector<TWideForm> forms = wideForms();
    if (forms.empty())
        GTEST_SKIP() << "no wide instructions here";
    // Turn 359 wraps nearly every hue; the factors 1.7 and 2 reach the caps; saturation 0 gives
    // greys and lightness 0 gives black.
    const struct {
        float turn, lightness, saturation;
    } cases[] = {{0, 1, 1}, {40, 1, 1.2f}, {359, 0.5f, 2}, {180, 1.7f, 0}, {1, 2, 0.3f}, {300, 0, 1}};
    std::vector<uint32_t> in, out;
    // A stride of 7 visits about 2.4 million colours and, being odd, reaches all values of the low
    // byte. The multiplication wraps at 32 bits and its top byte serves as a varied alpha.
    for (uint32_t c = 0; c < (1u << 24); c += 7)
        in.push_back(((c * 2654435761u) & 0xFF000000u) | c);
    for (uint32_t g = 0; g < 256; ++g)
        in.push_back(0xFF000000u | g * 0x010101u); // greys
    // The loops return how many pixels they converted. A length that divides by 16 is made of
    // whole groups for both forms, so the test can demand that the count equals the full size.
    while (in.size() % 16)
        in.push_back(0xFFFFFFFFu);
    out.resize(in.size());
    for (const TWideForm& form : forms)
        for (const auto& c : cases) {
            // The last argument is leaveClear: with false, pixels of alpha 0 are converted like
            // the others, and the comparison below expects that.
            ASSERT_EQ(form.hls(in.data(), out.data(), int(in.size()), c.turn, c.lightness,
                               c.saturation, false),
                      int(in.size()));
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(out[i], plainHls(in[i], c.turn, c.lightness, c.saturation))
                    << form.name << ": " << std::hex << in[i] << std::dec << " turn " << c.turn
                    << " l " << c.lightness << " s " << c.saturation;
        }
}

// The integer HSV of the filter, one pixel through the plain conversions.
uint32_t plainHsv(uint32_t p, int turn, int saturation, int value)
{
    // Hue counts in tenths of a degree, a full circle being 3600; the two factors count in
    // thousandths, 1000 leaving a value as it is.
    int h = 0, s = 0, v = 0;
    (void)rgbToHsv(p, h, s, v);
    h += turn;
    // Takes off one circle at most: 3500 + 400 becomes 300. A hue that is negative or still too
    // large goes to hsvToRgbInts as it is, and the wide loops have to give the same result for it.
    if (h >= 3600)
        h -= 3600;
    // The product is divided first and capped after: saturation 800 at factor 1200 gives 960, at
    // factor 1500 it gives 1200 and is held to 1000. Negative results are raised to 0 in the call
    // below.
    s = std::min(saturation * s / 1000, 1000);
    v = std::min(value * v / 1000, 255);
    int r = 0, g = 0, b = 0;
    hsvToRgbInts(h, std::max(s, 0), std::max(v, 0), r, g, b);
    return (p & 0xFF000000u) | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
}

// The same for the wide HSV loops, turns and factors reaching a hue of
// exactly 3600, negative hues and hues past a turn, caps, no saturation
// or value at all, and factors far from 1 either way.
TEST(ColorTileFilters, WideHsvRowEqualsThePlainConversions)
{
    const std::vector<TWideForm> forms = wideForms();
    if (forms.empty())
        GTEST_SKIP() << "no wide instructions here";
    // The large factors test the width of the products: 2000000 times a saturation of 1000 is
    // 2,000,000,000, just inside an int. Negative factors must end at 0, not wrap.
    const struct {
        int turn, saturation, value;
    } cases[] = {{0, 1000, 1000}, {400, 1200, 1000}, {3590, 500, 2000}, {1800, 0, 700},
                 {-900, 1000, 1000}, {3600, 3000, 0}, {7, 999, 1001}, {5000, 1000, 1000},
                 // Factors whose products leave the small range, negative ones.
                 {100, 2000000, 1000}, {0, 1000, 300000}, {900, -500, 1000}, {0, 1000, -2000}};
    std::vector<uint32_t> in, out;
    // A stride of 5, about 3.4 million colours, with a spread-out alpha.
    for (uint32_t c = 0; c < (1u << 24); c += 5)
        in.push_back(((c * 2654435761u) & 0xFF000000u) | c);
    for (uint32_t g = 0; g < 256; ++g)
        in.push_back(0xFF000000u | g * 0x010101u);
    // Fills the row to a multiple of 16, so that no pixel is left over from the last group.
    while (in.size() % 16)
        in.push_back(0xFF00FF00u);
    out.resize(in.size());
    for (const TWideForm& form : forms)
        for (const auto& c : cases) {
            ASSERT_EQ(form.hsv(in.data(), out.data(), int(in.size()), c.turn, c.saturation, c.value,
                               false),
                      int(in.size()));
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(out[i], plainHsv(in[i], c.turn, c.saturation, c.value))
                    << form.name << ": " << std::hex << in[i] << std::dec << " turn " << c.turn
                    << " s " << c.saturation << " v " << c.value;
        }
}

// The wide conversions to HLS and HSV give the plain ones' values for
// every colour there is (the single-precision HLS quotients stand for
// double-precision ones, which only this shows alike), and the HSV
// adjustment's divisions by its constants are exact over every numerator
// they are given.
TEST(ColorTileFilters, WideConversionsEqualThePlainOnesForEveryColour)
{
    const std::vector<TWideForm> forms = wideForms();
    if (forms.empty())
        GTEST_SKIP() << "no wide instructions here";
    for (const TWideForm& form : forms) {
        // The 2^24 colours are taken in 16 chunks of 2^20, which limits the size of the buffers.
        constexpr int kChunk = 1 << 20;
        std::vector<uint32_t> in(kChunk);
        std::vector<float> h(kChunk), l(kChunk), s(kChunk);
        std::vector<int> hi(kChunk), si(kChunk), vi(kChunk);
        // Floats are compared by their bits, which is stricter than ==: 0.0 and -0.0 count as
        // different. memcpy is the defined way to read a float's bits.
        const auto bits = [](float f) {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            return u;
        };
        for (uint32_t first = 0; first < (1u << 24); first += kChunk) {
            for (int i = 0; i < kChunk; ++i)
                in[size_t(i)] = 0xFF000000u | (first + uint32_t(i));
            // Both conversions must report the whole chunk as done before their values are
            // compared.
            ASSERT_EQ(form.hlsOf(in.data(), h.data(), l.data(), s.data(), kChunk), kChunk);
            ASSERT_EQ(form.hsvOf(in.data(), hi.data(), si.data(), vi.data(), kChunk), kChunk);
            for (size_t i = 0; i < size_t(kChunk); ++i) {
                float ph = 0, pl = 0, ps = 0;
                (void)rgb32ToHls(in[i], ph, pl, ps);
                ASSERT_TRUE(bits(h[i]) == bits(ph) && bits(l[i]) == bits(pl)
                            && bits(s[i]) == bits(ps))
                    << form.name << ": " << std::hex << in[i] << std::dec << " hls " << h[i] << " "
                    << l[i] << " " << s[i] << " against " << ph << " " << pl << " " << ps;
                int qh = 0, qs = 0, qv = 0;
                (void)rgbToHsv(in[i], qh, qs, qv);
                ASSERT_TRUE(hi[i] == qh && si[i] == qs && vi[i] == qv)
                    << form.name << ": " << std::hex << in[i] << std::dec << " hsv " << hi[i] << " "
                    << si[i] << " " << vi[i] << " against " << qh << " " << qs << " " << qv;
            }
        }
        // The level a channel is stored at, for every float from 2^-9 (below
        // it every channel is level 0) to past 1, and for the awkward rest.
        const auto plainLevel = [](float c) {
            // The small addition lifts a product that float rounding left just under a whole
            // level, so that 99.99999 is stored as 100 and not as 99.
            const double v = double(c) * 255.0 + 1e-4;
            // Written as !(v > 0) so that NaN ends at 0 too. The test against 255 comes before the
            // cast because casting an infinite or huge double to int is undefined.
            return !(v > 0.0) ? 0 : v >= 255.0 ? 255 : int(v);
        };
        std::vector<float> c(kChunk);
        std::vector<int> level(kChunk);
        // Checks the first count entries of c. The count has to be made of whole groups, as the
        // function must report all of them.
        const auto checkLevels = [&](size_t count) {
            ASSERT_EQ(form.levels(c.data(), level.data(), int(count)), int(count));
            for (size_t i = 0; i < count; ++i)
                ASSERT_EQ(level[i], plainLevel(c[i]))
                    << form.name << ": " << c[i] << " (" << std::hex << bits(c[i]) << ")";
        };
        // Positive floats have bit patterns in the order of their values, so counting the pattern
        // up by 1 visits each float of the range once. The last chunk may run past 1.01.
        for (uint32_t first = bits(0x1p-9f); first <= bits(1.01f); first += kChunk) {
            for (uint32_t i = 0; i < uint32_t(kChunk); ++i) {
                const uint32_t u = first + i;
                std::memcpy(&c[i], &u, 4);
            }
            checkLevels(size_t(kChunk));
        }
        // Among these are both zeros, -4e-7, whose product just outweighs the added 1e-4, values
        // that this addition brings right up to a whole level, and infinities and NaN, which must
        // reach 255 or 0 without a failing cast.
        const float awkward[] = {0.0f,
                                 -0.0f,
                                 -1e-9f,
                                 -4e-7f,
                                 -0.5f,
                                 -3.0f,
                                 0.5f / 255.0f,
                                 1.0f,
                                 1.5f,
                                 2.0f,
                                 300.0f / 255.0f,
                                 1e10f,
                                 -1e10f,
                                 INFINITY,
                                 -INFINITY,
                                 NAN,
                                 254.9999f / 255.0f,
                                 (254.0f - 1e-4f) / 255.0f,
                                 (1.0f - 1e-4f) / 255.0f};
        // Zeros fill the places after the 19 awkward values, so the 32 checked below make whole
        // groups.
        std::fill(c.begin(), c.end(), 0.0f);
        std::copy(std::begin(awkward), std::end(awkward), c.begin());
        checkLevels(32);
        // The length is a multiple of 16. Entries 0 to 1001000 are each their own index, and the
        // last seven repeat 1001000 to fill the final group.
        std::vector<int> n(1001008), q(n.size());
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = int(std::min<size_t>(i, 1001000));
        for (int d : {6, 600, 1000}) {
            ASSERT_EQ(form.quotientsBy(n.data(), q.data(), int(n.size()), d), int(n.size()));
            // All numerators are at least 0, so the plain integer division is a simple cut-off,
            // and the wide one must match it without any tolerance.
            for (size_t i = 0; i < n.size(); ++i)
                ASSERT_EQ(q[i], n[i] / d) << form.name << ": " << n[i] << " / " << d;
        }
    }
}

// Adjusted with leaveClear, in place or into another row, a row keeps its
// clear pixels as they were (colour and all), also whole groups of them
// (which the loops skip), and the others come out as the plain conversions.
TEST(ColorTileFilters, WideRowsInPlaceLeaveClearPixels)
{
    const std::vector<TWideForm> forms = wideForms();
    if (forms.empty())
        GTEST_SKIP() << "no wide instructions here";
    std::vector<uint32_t> in;
    for (uint32_t i = 0; i < 4096; ++i) {
        // Every third pixel is clear, which mixes clear and visible ones inside a group, and the
        // stretch from 1000 to 1099 makes whole groups clear.
        const bool clear = i % 3 == 0 || (i >= 1000 && i < 1100);
        // Clear pixels still get colour bits, so losing them would be noticed. The alpha of the
        // others is 0 when i is a multiple of 256; the checks therefore go by the alpha in the
        // data, not by the flag.
        in.push_back((clear ? 0u : (i * 37u & 0xFFu) << 24) | (i * 2654435761u & 0xFFFFFFu));
    }
    for (const TWideForm& form : forms)
        for (bool inPlace : {true, false}) {
            // The other row starts with a marker value, so a group that is skipped without being
            // copied across shows up.
            std::vector<uint32_t> row = in, other(in.size(), 0x12345678u);
            uint32_t* out = inPlace ? row.data() : other.data();
            const char* how = inPlace ? " in place: " : " into another row: ";
            ASSERT_EQ(form.hls(row.data(), out, int(row.size()), 40, 1.3f, 0.7f, true),
                      int(row.size()));
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(out[i], (in[i] >> 24) ? plainHls(in[i], 40, 1.3, 0.7) : in[i])
                    << form.name << how << i;
            // In place, the HLS call has overwritten row, so the input is restored before the HSV
            // call.
            std::copy(in.begin(), in.end(), row.begin());
            std::fill(other.begin(), other.end(), 0x12345678u);
            // The whole-number settings 400, 1200 and 900 mean a turn of 40 degrees and factors of
            // 1.2 and 0.9.
            ASSERT_EQ(form.hsv(row.data(), out, int(row.size()), 400, 1200, 900, true),
                      int(row.size()));
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(out[i], (in[i] >> 24) ? plainHsv(in[i], 400, 1200, 900) : in[i])
                    << form.name << how << i;
        }
}

// The HLS, HLS2 and HSV tile filters, with and without a selection, equal
// the plain conversions pixel for pixel; transparent pixels stay as they were.
// A hue turn is a turn of the colour circle: a negative turn or one of a
// full circle or more gives the colour of the same turn inside 0..360, on
// every filter that turns the hue (a negative hue used to come out black).
TEST(ColorTileFilters, HueTurnsOutsideOneCircleWrapAround)
{
    using TTurn32 = void (*)(const TFilterScope&, CImageTile32&, double, double, double);
    using TTurn64 = void (*)(const TFilterScope&, CImageTile64&, double, double, double);
    // All of these take the turn in degrees first and then two factors; the factors stay at 1 so
    // that the turn alone is tested.
    const std::pair<const char*, TTurn32> filters32[] = {
        {"hsv", hsvAdjustTile32}, {"hls", hlsAdjustTile32}, {"hls2", hueAdjustTile32},
        {"hcl", hclAdjustTile32}};
    const std::pair<const char*, TTurn64> filters64[] = {
        {"hsv", hsvAdjustTile64}, {"hls", hlsAdjustTile64}, {"hls2", hueAdjustTile64}};
    struct Turn {
        double outside, inside;
    };
    // Adding or taking off full circles leads from the first number to the second: -90 + 360 = 270
    // and 450 - 360 = 90. For 720 it takes two circles, so a single correction is not enough.
    const Turn turns[] = {{-90.0, 270.0}, {-300.0, 60.0}, {450.0, 90.0}, {720.0, 0.0}, {-360.0, 0.0}};
    // Wide enough for the eight-pixel rows of the wide members.
    constexpr int kW = 37, kH = 5;
    // A width of 37 leaves 5 pixels after four groups of eight, so the leftover pixels of a row
    // are covered as well.
    CImageTile32 colours(kW, kH);
    fillRandom(colours, TRect(kW, kH), 17u);
    CImageTile64 deep(kW, kH);
    fillRandom(deep, TRect(kW, kH), 18u);
    const TFilterScope scope = wholeScope(kW, kH);
    for (const Turn& t : turns) {
        for (const auto& [name, f] : filters32) {
            // Each filter is compared with itself at the turn inside the circle, so the test does
            // not depend on how the filter converts or rounds.
            CImageTile32 out = colours, want = colours;
            f(scope, out, t.outside, 1.0, 1.0);
            f(scope, want, t.inside, 1.0, 1.0);
            EXPECT_EQ(filter_test::firstDifference(out, want), "") << name << " turn " << t.outside;
        }
        for (const auto& [name, f] : filters64) {
            CImageTile64 out = deep, want = deep;
            f(scope, out, t.outside, 1.0, 1.0);
            f(scope, want, t.inside, 1.0, 1.0);
            EXPECT_EQ(filter_test::firstDifference(out, want), "") << "64-bit " << name << " turn " << t.outside;
        }
    }
}

TEST(ColorTileFilters, HlsFiltersEqualThePlainConversions)
{
    // The meaning of the two factors follows the filter: lightness and saturation for HLS,
    // brightness and saturation for HLS2, saturation and value for HSV.
    const struct {
        double hue, second, third;
    } cases[] = {{0, 1, 1}, {40, 1, 1.2}, {359, 0.4, 2}, {120, 1.6, 0.7}};
    // Selections: by columns, every tile mixed; then a first tile wholly
    // selected and a last one wholly left out.
    CImageTile8 columns(200, 150), tiles(200, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            // Grows by 5 per column and 1 per row and wraps at 256, so neighbouring pixels have
            // different weights.
            const uint8_t v = uint8_t((x * 5 + y) & 255);
            columns.setPixel(x, y, x < 100 ? 255 : v);
            tiles.setPixel(x, y, x < 128 && y < 128 ? 255 : x >= 128 && y >= 128 ? 0 : v);
        }
    const CImageTile8* const masks[] = {nullptr, &columns, &tiles};
    for (const auto& c : cases)
        for (int kind = 0; kind < 3; ++kind) // HLS, HLS2, HSV
            for (const CImageTile8* mask : masks) {
                const bool masked = mask != nullptr;
                CImageTile32 g(200, 150);
                fillRandom(g, TRect(0, 0, 200, 150), 11);
                const CImageTile32 before(g);
                TFilterScope scope = wholeScope(200, 150);
                scope.mask = mask;
                if (kind == 0)
                    hlsAdjustTile32(scope, g, c.hue, c.second, c.third);
                else if (kind == 1)
                    hueAdjustTile32(scope, g, c.hue, c.second, c.third);
                else
                    hsvAdjustTile32(scope, g, c.hue, c.second, c.third);
                for (int y = 0; y < 150; ++y)
                    for (int x = 0; x < 200; ++x) {
                        const uint32_t p = before.getPixel(x, y);
                        const uint32_t m = masked ? mask->getPixel(x, y) : 255u;
                        uint32_t want = p;
                        // Unselected and transparent pixels keep their old value, hidden colour
                        // included.
                        if (m != 0 && (p >> 24) != 0) {
                            // The HSV filter takes degrees and plain factors, while plainHsv takes
                            // whole numbers: 40 and 1.2 become 400 and 1200.
                            const uint32_t n =
                                kind == 0 ? plainHls(p, c.hue, c.second, c.third)
                                : kind == 1
                                    ? plainHls2(p, c.hue, c.second, c.third)
                                    : plainHsv(p, int(c.hue * 10.0), int(c.second * 1000.0), int(c.third * 1000.0));
                            want = p & 0xFF000000u;
                            for (int k = 0; k < 24; k += 8) {
                                // The mask alone is the weight, and the division by 255 cuts off:
                                // n 200 over p 100 at m 128 gives t = 38301 and 150.
                                const uint32_t t = ((n >> k) & 255u) * m + ((p >> k) & 255u) * (255u - m) + 1u;
                                want |= ((t + (t >> 8)) >> 8) << k;
                            }
                            // A fully selected pixel is expected to be the plain result as a
                            // whole, including the alpha that the conversion hands back.
                            if (m == 255)
                                want = n;
                        }
                        ASSERT_EQ(g.getPixel(x, y), want)
                            << "at " << x << "," << y << " kind " << kind << (masked ? " masked" : "");
                    }
            }
}

// Runs of fully transparent pixels, on and off the groups of eight the
// wide rows convert, beside visible ones: the transparent pixels keep their
// colour bits, every visible pixel still equals the plain conversion, also
// the first and last visible pixel next to a transparent run and the odd
// pixels of a narrow layer's last group.
TEST(ColorTileFilters, TransparentRunsBesideVisiblePixels)
{
    const struct {
        int x0, x1; // transparent columns [x0, x1) of every row
    } runs[] = {{0, 8}, {8, 24}, {3, 21}, {40, 41}, {64, 128}, {120, 133}};
    const int width = 133, height = 3;
    // With 133 columns the second tile is just 5 wide, fewer than one group of eight.
    CImageTile32 g(width, height);
    fillRandom(g, TRect(0, 0, width, height), 5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Setting the lowest alpha bit makes each pixel visible; the runs then clear alpha but
            // leave the colour, so a filter that zeroes or converts clear pixels is caught.
            uint32_t p = g.getPixel(x, y) | 0x01000000u; // visible unless in a run
            for (const auto& r : runs)
                if (x >= r.x0 && x < r.x1)
                    p &= 0x00FFFFFFu;
            g.setPixel(x, y, p);
        }
    for (int kind = 0; kind < 3; ++kind) { // HLS, HLS2, HSV
        // Each filter starts from a copy, so g stays the input for all three.
        CImageTile32 t(g);
        if (kind == 0)
            hlsAdjustTile32(wholeScope(width, height), t, 40, 0.8, 1.3);
        else if (kind == 1)
            hueAdjustTile32(wholeScope(width, height), t, 200, 1.4, 0.6);
        else
            hsvAdjustTile32(wholeScope(width, height), t, 300, 1.2, 0.9);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = g.getPixel(x, y);
                // No selection is set, so a visible pixel must equal the plain conversion exactly,
                // with no mixing step in between.
                const uint32_t want = (p >> 24) == 0 ? p
                                      : kind == 0    ? plainHls(p, 40, 0.8, 1.3)
                                      : kind == 1    ? plainHls2(p, 200, 1.4, 0.6)
                                                     : plainHsv(p, int(300 * 10.0), int(1.2 * 1000.0), int(0.9 * 1000.0));
                ASSERT_EQ(t.getPixel(x, y), want) << "at " << x << "," << y << " kind " << kind;
            }
    }
}

} // namespace
} // namespace vemo
