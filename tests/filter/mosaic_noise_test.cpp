/*
 * Checks the mosaic and noise filters at several pixel depths, against values worked out by hand
 * or a slow recomputation written out in the test. The cases build a layer, describe the part to
 * change with a scope, sometimes narrow it with a mask or a smaller work rectangle, and then
 * compare the results. The mosaic reads one grid and writes another, while the noise changes its
 * layer in place, so noise cases that need the old pixels keep a copy. The noise also depends on a
 * seed shared by the whole process, so a case that changes it has to put it back.
 */
#include "filter/mosaic_filter.h"
#include "filter/noise_filter.h"

#include "filter_test_util.h"

#include <gtest/gtest.h>

#include <random>

namespace vemo {
namespace {

using filter_test::fillRandom;

// Leaves the mask unset, which means full strength everywhere; tests assign a mask or a smaller
// workRect afterwards.
TFilterScope whole(int w, int h)
{
    TFilterScope s;
    s.workRect.setSize(w, h);
    return s;
}

// The result starts as a copy of the source, so pixels the filter leaves alone still compare equal
// to it. wholeCells decides whether a mask acts on a cell as a unit or on each pixel by itself.
template <class Grid>
Grid mosaicOf(const Grid& src, int cell, const TFilterScope& scope, bool wholeCells = true)
{
    Grid dst(src);
    // The branches not taken are discarded at compile time; a plain if would make every grid type
    // compile all four calls. Any other type falls through to the 8-bit call, so a new depth needs
    // its own branch.
    if constexpr (std::is_same_v<Grid, CImageTile32>)
        mosaicTile32(scope, src, dst, cell, cell, wholeCells);
    else if constexpr (std::is_same_v<Grid, CImageTile64>)
        mosaicTile64(scope, src, dst, cell, cell, wholeCells);
    else if constexpr (std::is_same_v<Grid, CImageTile16>)
        mosaicTile16(scope, src, dst, cell, cell, wholeCells);
    else
        mosaicTile8(scope, src, dst, cell, cell, wholeCells);
    return dst;
}

TEST(Mosaic, CellValues)
{
    // One opaque red pixel and three transparent ones: red of alpha 63.
    CImageTile32 a(2, 2);
    // Mean alpha is 255 / 4 = 63, or 0x3F. Red is weighted by alpha, 255 * 255 / 255 = 255, so
    // transparent neighbours thin the cell without darkening it.
    a.setPixel(1, 1, 0xFFFF0000u);
    // Colour bits under alpha 0 must weigh nothing; if they counted, green and blue would show up
    // in the expected value.
    a.setPixel(0, 0, 0x00123456u);
    const CImageTile32 ra = mosaicOf(a, 2, whole(2, 2));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ra.getPixel(i & 1, i >> 1), 0x3FFF0000u);
    // A fully transparent cell becomes 0 whatever its colour bits.
    CImageTile32 t(4, 4);
    t.setPixel(1, 2, 0x00FFFFFFu);
    EXPECT_EQ(mosaicOf(t, 4, whole(4, 4)).getPixel(1, 2), 0u);
    // 64-bit: alpha-weighted colour.
    CImageTile64 w(2, 1);
    w.setPixel(0, 0, 0xFFFF100000000000ull);
    w.setPixel(1, 0, 0x5555200000000000ull);
    const uint64_t c = mosaicOf(w, 2, whole(2, 1)).getPixel(1, 0);
    EXPECT_EQ(c >> 48, (0xFFFFull + 0x5555) / 2);
    // The alphas stand 3 to 1, so red is (3 * 0x1000 + 0x2000) / 4 = 0x1400, where an unweighted
    // mean would give 0x1800.
    EXPECT_EQ((c >> 32) & 0xFFFF, (0xFFFFull * 0x1000 + 0x5555ull * 0x2000) / (0xFFFFull + 0x5555));
}

// Cells cut by the right and bottom edges average only what lies inside.
TEST(Mosaic, CellsAtTheLayersEdge)
{
    // Cells of 4 split this layer into columns 4, 4 and 2 wide and rows 4 and 3 high, so the
    // corner cell is a mean of 6 pixels, not 16.
    CImageTile8 g(10, 7);
    fillRandom(g, TRect(0, 0, 10, 7), 4);
    const CImageTile8 r = mosaicOf(g, 4, whole(10, 7));
    for (int cy = 0; cy < 7; cy += 4)
        for (int cx = 0; cx < 10; cx += 4) {
            uint32_t sum = 0, n = 0;
            for (int y = cy; y < std::min(cy + 4, 7); ++y)
                for (int x = cx; x < std::min(cx + 4, 10); ++x, ++n)
                    sum += g.getPixel(x, y);
            for (int y = cy; y < std::min(cy + 4, 7); ++y)
                for (int x = cx; x < std::min(cx + 4, 10); ++x)
                    ASSERT_EQ(r.getPixel(x, y), sum / n) << x << "," << y;
        }
    // The second cell is one pixel wide and three high, hence the division by 3 below.
    CImageTile16 m(5, 3);
    fillRandom(m, TRect(0, 0, 5, 3), 5);
    const CImageTile16 rm = mosaicOf(m, 4, whole(5, 3));
    uint32_t sum = 0;
    for (int y = 0; y < 3; ++y)
        sum += m.getPixel(4, y);
    EXPECT_EQ(rm.getPixel(4, 2), sum / 3);
}

// One pixel weighted by its own alpha divides back to exactly itself, but with alpha 0 there is no
// weight to divide by and the result is 0. A width of 130 also crosses the tile edge at 128.
TEST(Mosaic, CellSizeOneCopiesButClearsTransparentColour)
{
    CImageTile32 g(130, 3);
    fillRandom(g, TRect(0, 0, 130, 3), 6);
    const CImageTile32 r = mosaicOf(g, 1, whole(130, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 130; ++x) {
            const uint32_t p = g.getPixel(x, y);
            ASSERT_EQ(r.getPixel(x, y), (p >> 24) ? p : 0u);
        }
}

// Whole cells: a cell changes as a whole when its mean mask value reaches
// 1, and stays byte for byte otherwise, so every pixel of a cell that the
// selection does not reach stays.
// Over a million cells of one pixel take more than one band: the band seam
// changes no pixel, with or without a selection.
TEST(Mosaic, CellsOfOnePixelAcrossBands)
{
    const int w = 1030, h = 1030;
    CImageTile32 g(w, h);
    fillRandom(g, TRect(0, 0, w, h), 8);
    CImageTile8 mask(w, h);
    // The odd steps make the mask run through all values from 0 to 255, both ends included.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask.setPixel(x, y, uint8_t((x * 5 + y * 3) & 255));
    for (const bool masked : {false, true}) {
        TFilterScope scope = whole(w, h);
        if (masked)
            scope.mask = &mask;
        // wholeCells is false, so the mask mixes each pixel separately.
        const CImageTile32 r = mosaicOf(g, 1, scope, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = g.getPixel(x, y), cell = (p >> 24) ? p : 0u;
                uint32_t want = cell;
                if (masked && mask.getPixel(x, y) != 255) {
                    const uint32_t m = mask.getPixel(x, y);
                    want = 0;
                    for (int k = 0; k < 32; k += 8) {
                        // The + 1 and the two shifts divide by 255, rounding down, without a
                        // division. With cell 0, source 200 and mask 55, t is 200 * 200 + 1 =
                        // 40001, and (40001 + 156) >> 8 = 156, as 40000 / 255 gives.
                        const uint32_t t = ((cell >> k) & 255) * m + ((p >> k) & 255) * (255 - m) + 1;
                        want |= ((t + (t >> 8)) >> 8) << k;
                    }
                }
                ASSERT_EQ(r.getPixel(x, y), want) << x << "," << y << (masked ? " masked" : "");
            }
    }
}

TEST(Mosaic, WholeCellsUnderASelection)
{
    CImageTile32 g(64, 32);
    fillRandom(g, TRect(0, 0, 64, 32), 7);
    CImageTile8 mask(64, 32);
    mask.setPixel(3, 3, 255); // one pixel in the 16x16 cell (0,0): 255/256 < 1
    for (int x = 16; x < 20; ++x)
        mask.setPixel(x, 0, 255); // four in cell (1,0): mean 3
    mask.setPixel(40, 2, 255);    // two inside a row of cell (2,0): mean 2
    mask.setPixel(41, 2, 255);
    TFilterScope s = whole(64, 32);
    s.mask = &mask;
    // The rectangle ends inside the cells, at x 44 and y 4, yet cells (1,0) and (2,0) must change
    // in full, out to x 47 and down to y 15.
    s.workRect = TRect(0, 0, 44, 4);
    const CImageTile32 r = mosaicOf(g, 16, s);
    // The run without a mask supplies the expected means. Matching it shows that the clipped run
    // still averages all 256 pixels of a cell, not just those inside the work rectangle.
    const CImageTile32 full = mosaicOf(g, 16, whole(64, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool changed = x >= 16 && x < 48 && y < 16;
            ASSERT_EQ(r.getPixel(x, y), changed ? full.getPixel(x, y) : g.getPixel(x, y)) << x << "," << y;
        }
}

// Cells that are not square, over a work rectangle off the origin and over
// many bands of cell rows, with each pixel mixed by its mask or with whole
// cells: every pixel as the definition gives it, cell by cell.
TEST(Mosaic, EveryPixelMatchesTheDefinitionAcrossBands)
{
    const int w = 300, h = 700, cw = 7, ch = 5;
    CImageTile32 g(w, h);
    fillRandom(g, TRect(0, 0, w, h), 21);
    CImageTile8 mask(w, h);
    // In each row one pixel in seven gets mask 0, so every row of a cell holds a pixel that the
    // pixel mask must keep.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask.setPixel(x, y, uint8_t((x * 3 + y * 5) % 7 == 0 ? 0 : (x + 2 * y) & 255));
    const TRect work(20, 31, 250, 600);
    for (int mode = 0; mode < 3; ++mode) { // no mask, pixel mask, whole cells
        TFilterScope scope = whole(w, h);
        scope.workRect = work;
        if (mode > 0)
            scope.mask = &mask;
        CImageTile32 r(g);
        mosaicTile32(scope, g, r, cw, ch, mode == 2);
        CImageTile32 want(g);
        // Cells are laid out from the layer's origin, not from the work rectangle: x 20 and y 31
        // round down to a first cell at 14, 30.
        const int x0 = (work.x / cw) * cw, y0 = (work.y / ch) * ch;
        // The bounds lie one cell past the rectangle, so an extra column or row can count: the
        // rectangle ends at x 270, but the cell starting at 273 is still below 277 and is expected
        // to change.
        const int xEnd = work.x + work.width + cw, yEnd = work.y + work.height + ch;
        for (int top = y0; top < yEnd; top += ch)
            for (int left = x0; left < xEnd; left += cw) {
                uint64_t a = 0, rr = 0, gg = 0, bb = 0, n = 0, maskSum = 0;
                for (int y = top; y < top + ch; ++y)
                    for (int x = left; x < left + cw; ++x) {
                        // Mask outside the layer adds 0, yet the sum is later divided by the full
                        // cell size, whereas the mean alpha divides by n, the pixels inside the
                        // layer.
                        maskSum += x < w && y < h ? mask.getPixel(x, y) : 0;
                        if (x >= w || y >= h)
                            continue;
                        const uint32_t p = g.getPixel(x, y), al = p >> 24;
                        ++n;
                        a += al;
                        rr += al * ((p >> 16) & 255);
                        gg += al * ((p >> 8) & 255);
                        bb += al * (p & 255);
                    }
                // A cell wholly outside the layer has no pixels, and a / n would divide by zero.
                if (n == 0)
                    continue;
                // Alpha is a mean over the pixels, colour a mean over the alpha, so a sum of 0 has
                // to be handled first. A sum below n still keeps its colour, although its alpha
                // rounds down to 0.
                const uint32_t value =
                    a == 0 ? 0u
                           : (uint32_t(a / n) << 24 | uint32_t(rr / a) << 16 | uint32_t(gg / a) << 8 | uint32_t(bb / a));
                for (int y = top; y < std::min(top + ch, h); ++y)
                    for (int x = left; x < std::min(left + cw, w); ++x) {
                        uint32_t m = 255;
                        if (mode == 1)
                            m = mask.getPixel(x, y);
                        // The division drops the remainder, so a cell of 35 pixels changes once
                        // its mask values add up to 35, and then at full strength.
                        if (mode == 2)
                            m = maskSum / uint64_t(cw * ch) >= 1 ? 255 : 0;
                        uint32_t out = value;
                        if (m != 255) {
                            const uint32_t src = g.getPixel(x, y);
                            out = 0;
                            for (int k = 0; k < 32; k += 8) {
                                const uint32_t t = ((value >> k) & 255) * m + ((src >> k) & 255) * (255 - m) + 1;
                                out |= ((t + (t >> 8)) >> 8) << k;
                            }
                        }
                        want.setPixel(x, y, out);
                    }
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(r.getPixel(x, y), want.getPixel(x, y)) << x << "," << y << " mode " << mode;
    }
}

// A uniform area whose cells keep its value allocates nothing.
TEST(Mosaic, UniformAreasStayUniform)
{
    // The uniform tile spans 128 to 255 both ways and 16 divides 128, so no cell straddles its
    // edge and each mean is exactly 77 or 0.
    CImageTile8 g(512, 256);
    g.setTileUniform(1, 1, 77);
    const CImageTile8 r = mosaicOf(g, 16, whole(512, 256));
    EXPECT_EQ(r.presentTileCount(), 0u);
    EXPECT_EQ(r.getPixel(200, 200), 77);
}

// ---- Noise

TEST(Noise, AmountZeroChangesNothingAndAmountOneStaysInRange)
{
    CImageTile32 c(140, 20);
    fillRandom(c, TRect(0, 0, 140, 20), 1);
    CImageTile8 g(140, 20);
    fillRandom(g, TRect(0, 0, 140, 20), 2);
    CImageTile16 m(140, 20);
    fillRandom(m, TRect(0, 0, 140, 20), 3);
    CImageTile32 c2(c);
    CImageTile8 g2(g);
    CImageTile16 m2(m);
    noiseTile32(whole(140, 20), c2, 0.0, 0);
    noiseTile8(whole(140, 20), g2, 0.0);
    noiseTile16(whole(140, 20), m2, 0.0);
    EXPECT_EQ(filter_test::firstDifference(c, c2), "");
    EXPECT_EQ(filter_test::firstDifference(g, g2), "");
    EXPECT_EQ(filter_test::firstDifference(m, m2), "");

    // From 128 an offset of up to 127 either way stays in range, so the extremes show the noise
    // itself and not clamping.
    CImageTile8 flat(256, 256);
    flat.fill(128);
    noiseTile8(whole(256, 256), flat, 1.0);
    int lo = 255, hi = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            lo = std::min(lo, int(flat.getPixel(x, y)));
            hi = std::max(hi, int(flat.getPixel(x, y)));
        }
    EXPECT_GE(lo, 1);   // 128 - 127
    EXPECT_LE(hi, 255); // 128 + 127
    // With 65536 draws, values close to both ends are expected; weaker or one-sided noise would
    // miss one of these bounds.
    EXPECT_LT(lo, 10);
    EXPECT_GT(hi, 245);
}

// Offsets reach both ends of the 16-bit range: the draws cover 0..65535.
TEST(Noise, SixteenBitOffsetsCoverTheRange)
{
    CImageTile16 m(256, 256);
    m.fill(32768);
    noiseTile16(whole(256, 256), m, 1.0);
    int lo = 65535, hi = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            lo = std::min(lo, int(m.getPixel(x, y)));
            hi = std::max(hi, int(m.getPixel(x, y)));
        }
    EXPECT_LT(lo, 2000);
    EXPECT_GT(hi, 63000);
}

// The same seed gives the same noise, and part of a layer (the preview of
// the visible part) gets exactly the noise of the whole.
TEST(Noise, SameSeedSameNoiseInAPartAndTheWhole)
{
    CImageTile32 base(300, 200);
    fillRandom(base, TRect(0, 0, 300, 200), 8);
    CImageTile32 a(base), b(base), part(base);
    noiseTile32(whole(300, 200), a, 0.5, 0);
    noiseTile32(whole(300, 200), b, 0.5, 0);
    EXPECT_EQ(filter_test::firstDifference(a, b), "");
    TFilterScope s = whole(300, 200);
    // The rectangle starts off the tile corners and crosses the tile edges at 128, so the noise
    // must follow a pixel's place in the layer, not the order in which pixels are visited.
    s.workRect = TRect(77, 40, 150, 100);
    noiseTile32(s, part, 0.5, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool inside = x >= 77 && x < 227 && y >= 40 && y < 140;
            ASSERT_EQ(part.getPixel(x, y), inside ? a.getPixel(x, y) : base.getPixel(x, y)) << x << "," << y;
        }
    setNoiseSeed(1234);
    CImageTile32 other(base);
    noiseTile32(whole(300, 200), other, 0.5, 0);
    // The seed goes back to 0 before the last check, and no ASSERT lies between the two calls, so
    // a failure here cannot leave 1234 behind for later tests.
    setNoiseSeed(0);
    EXPECT_NE(filter_test::firstDifference(a, other), "");
}

TEST(Noise, TransparentPixelsAndMonochromeMode)
{
    CImageTile32 g(64, 64);
    fillRandom(g, TRect(0, 0, 64, 64), 9);
    const CImageTile32 before(g);
    CImageTile32 mono(g);
    noiseTile32(whole(64, 64), g, 1.0, 0);
    noiseTile32(whole(64, 64), mono, 1.0, 1);
    int changed = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t o = before.getPixel(x, y), n = g.getPixel(x, y), m = mono.getPixel(x, y);
            // Pixels of alpha 0 keep their colour bits too, in both modes; elsewhere alpha stays
            // and only colour may move.
            if ((o >> 24) == 0) {
                ASSERT_EQ(n, o);
                ASSERT_EQ(m, o);
                continue;
            }
            ASSERT_EQ(n >> 24, o >> 24);
            ASSERT_EQ(m >> 24, o >> 24);
            changed += n != o;
        }
    EXPECT_GT(changed, 0);
    // Monochrome noise on grey (no clamping at amount 0.5) stays grey.
    CImageTile32 grey(64, 64);
    // The three channels start equal, so one offset shared by all keeps them equal, while separate
    // draws would pull them apart. The moved count rules out a filter that does nothing.
    grey.fill(0xFF808080u);
    noiseTile32(whole(64, 64), grey, 0.5, 1);
    int moved = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t p = grey.getPixel(x, y);
            ASSERT_EQ((p >> 16) & 255, p & 255);
            ASSERT_EQ((p >> 8) & 255, p & 255);
            moved += p != 0xFF808080u;
        }
    EXPECT_GT(moved, 0);
}

TEST(Noise, OneBitFlips)
{
    // Unlike the other depths, amount 0 still flips some bits here: a share of 0.001 to 0.01 of
    // 65536 means 66 to 655 of them.
    const struct {
        double amount;
        double low, high; // share of flipped bits
    } cases[] = {{1.0, 0.45, 0.55}, {0.001, 0.001, 0.01}, {0.0, 0.001, 0.01}};
    for (const auto& c : cases) {
        // A new grid is all 0, so the bits set afterwards are exactly the flipped ones.
        CImageTile1 g(256, 256);
        noiseTile1(whole(256, 256), g, c.amount);
        int set = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                set += g.getPixel(x, y);
        const double share = set / 65536.0;
        EXPECT_GE(share, c.low) << c.amount;
        EXPECT_LE(share, c.high) << c.amount;
    }
}

// Inside a partial selection the noisy value is mixed with the old one by
// the mask value; outside it nothing changes.
TEST(Noise, SelectionMixes)
{
    CImageTile8 g(100, 50);
    fillRandom(g, TRect(0, 0, 100, 50), 10);
    // Full-strength noise serves as the reference. It fits the masked runs only because the same
    // seed gives the same noise at the same pixel.
    CImageTile8 noisy(g);
    noiseTile8(whole(100, 50), noisy, 0.8);
    CImageTile8 mask(100, 50);
    std::mt19937 rng(1);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            mask.setPixel(x, y, rng() % 3 == 0 ? 0 : uint8_t(rng()));
    // The whole layer, then a work rectangle off the tile's corner.
    for (const TRect& work : {TRect(0, 0, 100, 50), TRect(30, 5, 60, 40)}) {
        CImageTile8 sel(g);
        TFilterScope s = whole(100, 50);
        s.mask = &mask;
        s.workRect = work;
        noiseTile8(s, sel, 0.8);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x) {
                // Outside the work rectangle the mask counts as 0, whatever it holds there, so the
                // old value must stay.
                const uint32_t m = work.contains(x, y) ? mask.getPixel(x, y) : 0u;
                const uint32_t o = g.getPixel(x, y), n = noisy.getPixel(x, y);
                const uint32_t t = n * m + o * (255 - m) + 1;
                ASSERT_EQ(uint32_t(sel.getPixel(x, y)), m == 0 ? o : (t + (t >> 8)) >> 8)
                    << x << "," << y << " in " << work.x << "," << work.y;
            }
    }
    // The worked value: 100 with noise 200 under 128 gives 150.
    const uint32_t t = 200 * 128 + 100 * 127 + 1;
    // t is 38301 and t >> 8 is 149; their sum 38450 shifted right by 8 gives 150.
    EXPECT_EQ((t + (t >> 8)) >> 8, 150u);
}

} // namespace
} // namespace vemo
