/*
 * Checks how a filter's scope is derived from a selection mask, and how results are then copied
 * into a target through that scope. The set-up tests paint small tile masks and compare the mask
 * pointer, offsets and work rectangle with worked-out numbers. maskValueAt is first tested alone
 * and then serves as the slow reference for maskRow, maskUniformOver and the masked copies. Tiles
 * are 128 pixels on a side, so expected rectangles are built from multiples of 128, shifted by the
 * offset or cut at an image edge.
 */
#include "filter/filter_scope.h"

#include "filter_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vemo {
namespace {

std::string rectText(const TRect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width)
           + ", " + std::to_string(r.height) + ")";
}

// ---- Set-up

struct TSetupCase {
    const char* name;
    // Pixels, not tiles: 512 x 384 gives 4 x 3 tiles, while 300 x 200 leaves a cut last column and
    // row.
    int maskW, maskH;
    // Draws on a fresh mask before set-up. Whether a tile gets a buffer or just a fill value is
    // part of what the cases vary.
    std::function<void(CImageTile8&)> paint;
    // Added to a target position to find the mask position, so the expected rectangle moves the
    // opposite way.
    int offsetX, offsetY;
    // False when the mask is 0 throughout, 255 throughout or without pixels; set-up then leaves
    // the pointer null.
    bool keepsMask;
    TRect workRect; // expected; the whole 300 x 200 target when no mask is kept
};

TEST(FilterScopeSetup, MaskAndWorkRectFromTheSelectionTiles)
{
    const TRect whole(0, 0, 300, 200);
    const std::vector<TSetupCase> cases = {
        {"uniform 0", 512, 384, [](CImageTile8&) {}, 0, 0, false, whole},
        {"uniform 255", 512, 384, [](CImageTile8& m) { m.fill(255); }, 7, 9, false, whole},
        // A rectangle on the tile grid compacts to fill values alone; it
        // still limits the filter.
        {"mixed fills", 512, 384,
         [](CImageTile8& m) {
             // Tiles (1, 0) and (2, 2) are the non-zero ones. Their bounding box covers columns 1
             // to 2 and rows 0 to 2, hence x 128, width 256 and height 384.
             m.setTileUniform(1, 0, 255);
             m.setTileUniform(2, 2, 40);
         },
         0, 0, true, TRect(128, 0, 256, 384)},
        {"uniform 128", 256, 256, [](CImageTile8& m) { m.fill(128); }, 0, 0, true,
         TRect(0, 0, 256, 256)},
        {"one buffer tile", 512, 384, [](CImageTile8& m) { m.setPixel(300, 150, 9); }, 0, 0,
         true, TRect(256, 128, 128, 128)},
        {"buffer of zeros", 512, 384,
         [](CImageTile8& m) { (void)m.getOrCreateTile(2, 1); }, 0, 0, true,
         TRect(256, 128, 128, 128)},
        {"cut to the mask", 300, 200, [](CImageTile8& m) { m.setPixel(260, 130, 255); }, 0, 0,
         true, TRect(256, 128, 44, 72)},
        {"buffer and full tile", 512, 384,
         [](CImageTile8& m) {
             // Tile (0, 0) gets a buffer and tile (3, 2) a fill value; both kinds count, so the
             // box between these two corners is the whole mask.
             m.setPixel(5, 5, 1);
             m.setTileUniform(3, 2, 255);
         },
         0, 0, true, TRect(0, 0, 512, 384)},
        {"offsets", 512, 384,
         [](CImageTile8& m) {
             // The pixels fall in tiles (0, 0) and (1, 0), a box of 256 x 128 in mask coordinates.
             // Taking off the offset (100, 40) puts it at (-100, -40); set-up does not clip it to
             // the target.
             m.setPixel(0, 0, 255);
             m.setPixel(200, 100, 255);
         },
         100, 40, true, TRect(-100, -40, 256, 128)},
        {"empty mask", 0, 0, [](CImageTile8&) {}, 0, 0, false, whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CImageTile8 mask(c.maskW, c.maskH);
        c.paint(mask);
        // Every target type reads only the target's size.
        CImageTile8 t8(300, 200);
        CImageTile16 t16(300, 200);
        CImageTile32 t32(300, 200);
        CImageTile64 t64(300, 200);
        TFilterScope s[4];
        // The four set-up functions get the same mask and offsets, so one expected row of the
        // table must hold for all of them.
        s[0].setupTile8(t8, c.offsetX, c.offsetY, &mask, nullptr);
        s[1].setupTile16(t16, c.offsetX, c.offsetY, &mask, nullptr);
        s[2].setupTile32(t32, c.offsetX, c.offsetY, &mask, nullptr);
        s[3].setupTile64(t64, c.offsetX, c.offsetY, &mask, nullptr);
        for (const TFilterScope& scope : s) {
            EXPECT_EQ(scope.mask != nullptr, c.keepsMask);
            if (c.keepsMask) {
                EXPECT_EQ(scope.mask, &mask);
            }
            EXPECT_EQ(scope.workRect, c.workRect) << rectText(scope.workRect);
            // The offsets are stored even when the mask is dropped, as "uniform 255" with 7 and 9
            // shows.
            EXPECT_EQ(scope.maskOffsetX, c.offsetX);
            EXPECT_EQ(scope.maskOffsetY, c.offsetY);
        }
    }
}

int countingProgress(TProgress)
{
    return 1;
}

TEST(FilterScopeSetup, FreshScopeWholeTargetAndIntersection)
{
    TFilterScope fresh;
    EXPECT_EQ(fresh.mask, nullptr);
    EXPECT_EQ(fresh.progress, nullptr);
    EXPECT_TRUE(fresh.workRect.isNull());
    EXPECT_EQ(fresh.maskOffsetX, 0);

    CImageTile8 mask(256, 256);
    mask.setPixel(1, 1, 200);
    CImageTile32 target(300, 200);
    TFilterScope s;
    // A null mask is accepted and means the whole target is worked on.
    s.setupTile32(target, 3, 4, nullptr, countingProgress);
    EXPECT_EQ(s.mask, nullptr);
    EXPECT_EQ(s.workRect, TRect(0, 0, 300, 200));
    EXPECT_EQ(s.progress, countingProgress);

    // setupWhole keeps mask and offsets, works for plain images too.
    TFilterScope w;
    w.mask = &mask;
    w.maskOffsetX = 5;
    CImage8 plain(70, 30);
    w.setupWhole(plain, nullptr);
    EXPECT_EQ(w.workRect, TRect(0, 0, 70, 30));
    EXPECT_EQ(w.mask, &mask);
    EXPECT_EQ(w.maskOffsetX, 5);

    // The second rectangle spans x 60 to 160 and y -10 to 10. Cut with 70 x 30 this leaves x 60 to
    // 70 and y 0 to 10.
    w.intersectWorkRect(TRect(60, -10, 100, 20));
    EXPECT_EQ(w.workRect, TRect(60, 0, 10, 10));
    // Rectangles that do not meet give a null rectangle, not one of negative size.
    w.intersectWorkRect(TRect(200, 200, 5, 5));
    EXPECT_TRUE(w.workRect.isNull());
}

TEST(FilterScopeSetup, ClampedWorkRectAndMaskLookUp)
{
    TFilterScope s;
    s.workRect = TRect(-100, -40, 256, 128);
    int x0, y0, x1, y1;
    // The outputs are a half-open range: -100 + 256 = 156 and -40 + 128 = 88 are the ends, and the
    // negative starts become 0.
    ASSERT_TRUE(s.clampedWorkRect(300, 200, x0, y0, x1, y1));
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 156);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(y1, 88);
    s.workRect = TRect(250, 150, 1000, 1000);
    ASSERT_TRUE(s.clampedWorkRect(300, 200, x0, y0, x1, y1));
    EXPECT_EQ(x1, 300);
    EXPECT_EQ(y1, 200);
    // Starts at x 400, right of the 300-pixel image, so nothing is left and the call returns
    // false.
    s.workRect = TRect(400, 0, 10, 10);
    EXPECT_FALSE(s.clampedWorkRect(300, 200, x0, y0, x1, y1));

    EXPECT_EQ(s.maskValueAt(5, 5), 255); // no mask: everything selected
    CImageTile8 mask(100, 100);
    mask.setPixel(10, 20, 77);
    s.mask = &mask;
    s.maskOffsetX = 5;
    s.maskOffsetY = 10;
    // (5, 10) plus the offset (5, 10) reads mask pixel (10, 20).
    EXPECT_EQ(s.maskValueAt(5, 10), 77);
    // -6 + 5 = -1 is left of the mask, and 95 + 5 = 100 below is one past its last column. With a
    // mask set, positions outside it count as not selected.
    EXPECT_EQ(s.maskValueAt(-6, 0), 0);
    EXPECT_EQ(s.maskValueAt(95, 0), 0);
}

// The row and the uniform answer against maskValueAt, pixel by pixel, on a
// mask of absent tiles filled 0 and 255, a present tile all 255, a present
// tile with one pixel off, a mixed tile and a cut last column, at offsets
// that move rectangles across tile edges and out of the mask.
TEST(FilterScopeSetup, MaskRowsAndUniformAnswersEqualTheLookUp)
{
    CImageTile8 mask(300, 260); // three tile columns, the last cut
    ASSERT_EQ(mask.width, 300);
    // Sets the value without a buffer, so tile (1, 0) answers 255 while staying absent.
    mask.setFillValue(1, 0, 255);
    // Fills three tiles in one loop. The cut tile is 44 pixels wide, so x % 44 writes its columns
    // repeatedly; 44 is even, so the repeats have the same parity and store the same value.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            mask.setPixel(x, 128 + y, 255);           // present, all 255
            mask.setPixel(128 + x, 128 + y, 255);     // present, one pixel off
            mask.setPixel(256 + (x % 44), y, uint8_t((x + y) & 1 ? 255 : 9)); // mixed
        }
    // Spoils tile (1, 1) with a single 254, which a test of just the corners or first row would
    // miss.
    mask.setPixel(128 + 70, 128 + 3, 254);
    // Guards the set-up: the comparison below is meant to meet both a present and an absent tile
    // of 255.
    ASSERT_NE(mask.tile(0, 1), nullptr);
    ASSERT_EQ(mask.tile(1, 0), nullptr);
    const struct {
        int offsetX, offsetY;
    } offsets[] = {{0, 0}, {-128, -128}, {37, -5}, {-300, 0}, {0, 400}, {-20, 130}};
    const TRect rects[] = {{0, 0, 128, 128},  {128, 0, 128, 128}, {0, 128, 128, 128},
                           {128, 128, 128, 128}, {256, 0, 128, 128}, {100, 120, 60, 20},
                           {-10, 0, 20, 5},   {290, 250, 40, 40}, {140, 10, 1, 1}};
    for (const auto& o : offsets) {
        TFilterScope s;
        s.mask = &mask;
        s.maskOffsetX = o.offsetX;
        s.maskOffsetY = o.offsetY;
        for (const TRect& r : rects) {
            // No mask value can be -2, so it marks that no pixel has been read yet.
            int first = -2;
            bool same = true;
            for (int y = r.y; y < r.y + r.height; ++y) {
                // 77 does not occur in this mask, so a byte that maskRow fails to write shows up
                // as a mismatch.
                std::vector<uint8_t> row(size_t(r.width), 77);
                s.maskRow(r.x, y, r.width, row.data());
                for (int x = r.x; x < r.x + r.width; ++x) {
                    const int v = s.maskValueAt(x, y);
                    ASSERT_EQ(row[size_t(x - r.x)], v) << "row at " << x << "," << y << " offset "
                                                       << o.offsetX << "," << o.offsetY;
                    if (first == -2)
                        first = v;
                    same &= v == first;
                }
            }
            // The uniform answer is 0 or 255 when the whole rectangle has that value and -1
            // otherwise; a rectangle of nothing but 9 would also be -1.
            const int want = same && (first == 0 || first == 255) ? first : -1;
            EXPECT_EQ(s.maskUniformOver(r.x, r.y, r.width, r.height), want)
                << rectText(r) << " offset " << o.offsetX << "," << o.offsetY;
        }
    }
    TFilterScope none;
    // Starts at 0 so that the 255s expected without a mask must have been written by the call.
    std::vector<uint8_t> row(5, 0);
    none.maskRow(-3, 9, 5, row.data());
    EXPECT_EQ(row, std::vector<uint8_t>(5, 255));
    EXPECT_EQ(none.maskUniformOver(0, 0, 128, 128), 255);
}

TEST(FilterTileRange, CoversRectanglesOffTheGrid)
{
    // The expected counts equal the size divided by 128, rounded up, plus 2: 100 gives 3, 129
    // gives 4 and an empty rectangle gives 2. The first tile is the start divided by 128 with the
    // fraction dropped, so 200 gives 1 and -300 gives -2.
    const struct {
        TRect rect;
        int c, r, nc, nr;
    } cases[] = {
        {TRect(200, 0, 100, 100), 1, 0, 3, 3},
        {TRect(), 0, 0, 2, 2},
        {TRect(-100, -300, 128, 129), 0, -2, 3, 4},
        {TRect(128, 256, 256, 1), 1, 2, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rectText(c.rect));
        // Values that no case expects, so an output left unset is noticed.
        int fc = -9, fr = -9, nc = -9, nr = -9;
        filterTileRange(c.rect, fc, fr, nc, nr);
        EXPECT_EQ(fc, c.c);
        EXPECT_EQ(fr, c.r);
        EXPECT_EQ(nc, c.nc);
        EXPECT_EQ(nr, c.nr);
    }
}

// ---- Masked copies

TEST(MaskedCopy, MixesOfEveryDepth)
{
    // 8-bit: the add-and-shift division.
    EXPECT_EQ(maskMix8(255, 0, 128), 128);
    // 255 * 1 / 255 is exactly 1, so the smallest selection still has an effect; the next line is
    // the mirrored case.
    EXPECT_EQ(maskMix8(255, 0, 1), 1);
    EXPECT_EQ(maskMix8(0, 255, 254), 1);
    for (uint32_t v : {0u, 1u, 77u, 254u, 255u})
        for (uint32_t m : {1u, 128u, 254u})
            EXPECT_EQ(maskMix8(v, v, m), v);
    // 16-bit: equal values stay, whatever the selection.
    for (uint32_t v : {0u, 1u, 257u, 40000u, 65534u, 65535u})
        for (uint32_t m : {1u, 128u, 254u})
            EXPECT_EQ(maskMix16(v, v, m), v) << v << " at " << m;
    EXPECT_EQ(maskMix16(65535, 0, 128), 32896); // 65535 * 128 / 255 rounded
    // The destination weighs 254 here: 65535 * 254 / 255 = 257 * 254 = 65278.
    EXPECT_EQ(maskMix16(0, 65535, 1), 65278);
    // 32-bit: colour taken from the source over a transparent pixel; alpha
    // mixed; equal channels kept.
    EXPECT_EQ(maskMix32(0xFF204080u, 0x00000000u, 128), 0x80204080u);
    // Blue mixes 0x33 and 0x99, that is (51 * 100 + 153 * 155) / 255 = 113 = 0x71, while the equal
    // channels stay put.
    EXPECT_EQ(maskMix32(0xFF112233u, 0xFF112299u, 100), 0xFF112271u);
    EXPECT_EQ(maskMix32(0xFFFFFFFFu, 0xFFFFFFFFu, 17), 0xFFFFFFFFu);
    // 64-bit: an opaque pair stays opaque.
    const uint64_t opaque = 0xFFFF123456789ABCull;
    EXPECT_EQ(maskMix64(opaque, opaque, 128), opaque);
    // Full selection must return the source bit for bit.
    EXPECT_EQ(maskMix64(0xFFFF100020003000ull, 0, 255), 0xFFFF100020003000ull);
    EXPECT_EQ(maskMix64(0xFFFF000000000000ull, 0xFFFFFFFF00000000ull, 128) >> 32,
              0xFFFF7F7Full); // red mixes 65535 and 0 by 127 / 255
}

// dst and src filled, a mask with 0, 255 and a partial value, offsets.
// Then tile-sized blocks of the mask wholly selected, wholly left out or
// mixed, on and off the tile grid, over a destination and a source with
// absent tiles.
template <class T>
void checkMaskedCopy(void (*copy)(const TFilterScope&, CImageTile<T, 128>&,
                                  const CImageTile<T, 128>&),
                     filter_test::Px<T> (*mix)(filter_test::Px<T>, filter_test::Px<T>, uint32_t))
{
    using P = filter_test::Px<T>;
    CImageTile8 mask(180, 180);
    // 7x + 3y is divisible by 3 exactly when x is, so every third column is 0. Elsewhere odd x + y
    // gives 255 and even x + y gives a partial value from 1 to 253.
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 180; ++x)
            mask.setPixel(x, y, (x * 7 + y * 3) % 3 == 0 ? 0 : ((x + y) % 2 ? 255 : (x * y) % 253 + 1));
    // Tile (0, 0) is a buffer of 255, (1, 0) a bare fill value of 255, (1, 1) a mix of 255 and 40,
    // and the others stay 0.
    CImageTile8 blocks(300, 300);
    blocks.setFillValue(1, 0, 255);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            blocks.setPixel(x, y, 255);
            blocks.setPixel(128 + x, 128 + y, (x + y) % 3 ? 255 : 40);
        }
    const struct {
        const CImageTile8* mask;
        int offsetX, offsetY;
        bool holes; // absent tiles in dst and src
    } cases[] = {{&mask, -10, 20, false}, {&blocks, 0, 0, true}, {&blocks, -10, 20, true},
                 {&blocks, 128, 0, false}};
    for (const auto& c : cases) {
        CImageTile<T, 128> dst(200, 150), src(200, 150);
        // With holes the destination lacks its lower tiles and the source its right ones, so the
        // four tiles cover each pairing of present and absent.
        filter_test::fillRandom(dst, c.holes ? TRect(0, 0, 200, 128) : TRect(0, 0, 200, 150), 11);
        filter_test::fillRandom(src, c.holes ? TRect(0, 0, 128, 150) : TRect(0, 0, 200, 150), 12);
        if (c.holes)
            src.setFillValue(1, 0, P(5)); // an absent tile that holds a value
        const auto before = filter_test::pixelsOf(dst);
        TFilterScope scope;
        scope.mask = c.mask;
        scope.maskOffsetX = c.offsetX;
        scope.maskOffsetY = c.offsetY;
        // Reaches past the left and bottom edges on purpose; in the 200 x 150 image it leaves x 0
        // to 144 and y 5 to 149.
        scope.workRect = TRect(-5, 5, 150, 500);
        copy(scope, dst, src);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                // Read from the copy taken before the call, because a partial selection mixes with
                // the old destination value.
                const P old = before[size_t(y) * 200 + size_t(x)];
                P want = old;
                if (scope.workRect.contains(x, y)) {
                    const int m = scope.maskValueAt(x, y);
                    if (m == 255)
                        want = src.getPixel(x, y);
                    else if (m != 0)
                        want = mix(src.getPixel(x, y), old, uint32_t(m));
                }
                ASSERT_EQ(dst.getPixel(x, y), want)
                    << x << ", " << y << " offset " << c.offsetX << ", " << c.offsetY;
            }
        if (c.holes) {
            // The source's absent tiles hold 0, which leaves the absent
            // destination tile under them absent.
            EXPECT_EQ(dst.tile(1, 1), nullptr);
        }
    }
}

// These give the mixes the exact pixel types that the function pointer in checkMaskedCopy demands.
uint8_t mix8(uint8_t s, uint8_t d, uint32_t m) { return maskMix8(s, d, m); }
uint16_t mix16(uint16_t s, uint16_t d, uint32_t m) { return maskMix16(s, d, m); }
uint32_t mix32(uint32_t s, uint32_t d, uint32_t m) { return maskMix32(s, d, m); }
uint64_t mix64(uint64_t s, uint64_t d, uint32_t m) { return maskMix64(s, d, m); }

TEST(MaskedCopy, WritesThroughTheMaskInsideTheWorkRect)
{
    checkMaskedCopy<CImage8>(maskedCopyTile8, mix8);
    checkMaskedCopy<CImage16>(maskedCopyTile16, mix16);
    checkMaskedCopy<CImage32>(maskedCopyTile32, mix32);
    checkMaskedCopy<CImage64>(maskedCopyTile64, mix64);
}

TEST(MaskedCopy, KeepsUniformTilesAndSurvivesAllocationFailure)
{
    CImageTile8 mask(256, 256);
    mask.fill(128);
    TFilterScope scope;
    scope.mask = &mask;
    scope.workRect = TRect(0, 0, 256, 256);

    // Values equal to the destination's fill value create no tile.
    CImageTile16 dst(256, 256), src(256, 256);
    // Mixing 4000 with 4000 gives 4000 at any selection, so writing would change nothing.
    dst.fill(4000);
    src.fill(4000);
    maskedCopyTile16(scope, dst, src);
    EXPECT_EQ(dst.presentTileCount(), 0u);
    EXPECT_EQ(dst.getPixel(100, 100), 4000);

    // A tile that cannot be had keeps its fill value.
    CImageTile8 d8(256, 256), s8(256, 256);
    s8.fill(255);
    {
        // Refuses allocations from the first one on, until the block ends.
        CImageAllocFailScope fail(0);
        maskedCopyTile8(scope, d8, s8);
    }
    EXPECT_EQ(d8.tile(0, 0), nullptr);
    EXPECT_EQ(d8.getPixel(3, 3), 0);
    // The same call succeeds once allocation works again: 255 over 0 at selection 128 gives 128.
    maskedCopyTile8(scope, d8, s8);
    EXPECT_EQ(d8.getPixel(3, 3), 128);

    // Without a mask the work rectangle is copied whole.
    TFilterScope plain;
    plain.workRect = TRect(10, 10, 5, 5);
    CImageTile32 d32(64, 64), s32(64, 64);
    s32.fill(0xFF010203u);
    maskedCopyTile32(plain, d32, s32);
    EXPECT_EQ(d32.getPixel(12, 12), 0xFF010203u);
    // x = 9 lies one column left of the rectangle, which starts at 10.
    EXPECT_EQ(d32.getPixel(9, 12), 0u);
}

} // namespace
} // namespace vemo
