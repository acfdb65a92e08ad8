/*
 * Checks the readers of a document's merged image against a full flatten by the compositor, which
 * serves as the reference. mergedPixel goes through a cache of tiles and mergedRowCached through a
 * cache of rows filled in bands of 64; the other pixel readers are compared under their own render
 * options. Neither cache notices edits, so a test that changes pixels, frames or the mask flag has
 * to call clearMergedCache before it reads again. Further tests refuse memory through allocation
 * hooks, and the last ones run the bucket fill on these rows.
 */
#include "_manga/doc_builder.h"

#include "_manga/manga_anime.h"
#include "_manga/merged_row_source.h"
#include "blend/blend_modes.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "image/image_base.h"
#include "render/layer_compositor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

// 301 wide, so that a canvas row (1204 bytes) has a size no other block of
// these tests has, and neither side is a multiple of a band or a tile.
constexpr int kW = 301;
// Bands of 64 rows leave a short last band of 8 rows, 192 to 199.
constexpr int kH = 200;
constexpr size_t kRowBytes = size_t(kW) * 4;

std::string hex(uint32_t v)
{
    char s[16];
    std::snprintf(s, sizeof s, "%08X", v);
    return s;
}

// A pattern with varied colours, alphas (0 included) and values over rect,
// in the grid of the layer's kind.
void paintPattern(CMangaLayer& layer, const TRect& r, int seed)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t a = uint32_t(x * 3 + y * 5 + seed * 17) & 0xFF;
            const uint32_t c = (a << 24) | (uint32_t(x + seed * 40) & 0xFF) << 16
                               | (uint32_t(y * 2) & 0xFF) << 8 | uint32_t(seed * 70 & 0xFF);
            switch (layerGridDepth(layer.type())) {
            case kLayerGrid1:
                layer.grid1.setPixel(x, y, (x + y + seed) % 3 == 0 ? 1 : 0);
                break;
            case kLayerGrid8:
                layer.grid8.setPixel(x, y, uint8_t(x * 7 + y * 3 + seed));
                break;
            case kLayerGrid32:
                layer.grid32.setPixel(x, y, c);
                break;
            case kLayerGrid64:
                // The XOR changes the low six bits of one 16-bit channel, so the pixels hold
                // values that a plain widening from 8 bits would not give.
                layer.grid64.setPixel(x, y, color32To64(c) ^ (uint64_t(x & 0x3F) << 16));
                break;
            // Kinds without one of these grids, such as folders, are left unpainted.
            default:
                break;
            }
        }
}

// A test document whose merged caches are sized (the builder only stores
// the size).
struct TMergedDoc {
    explicit TMergedDoc(std::initializer_list<TLayerSpec> specs, int w = kW, int h = kH)
        : doc(specs, w, h)
    {
        // Without this call mergedRowCached returns null, as RowCacheNeedsItsTable shows.
        doc->setCanvasSize(w, h);
    }
    CTestDoc doc;
};

// The options under which the flatten must equal the two caches: a transparent background and
// halftones ignored. The other readers start from these and change single fields.
TRenderOptions cacheOptions()
{
    TRenderOptions o;
    o.background = 0;
    o.ignoreHalftone = 1;
    return o;
}

// The whole document through the compositor's flatten, the reference every
// merged read must agree with.
CImage32 flattened(CMangaDoc& doc, TRenderOptions o)
{
    // The flatten takes this setting from the options and not from the document, so it is copied
    // over; o is a by-value copy and the caller's options stay as they are.
    o.activeLayerOnly = doc.showActiveLayerOnly() ? 1 : 0;
    CImage32 image(doc.width(), doc.height());
    // EXPECT and not ASSERT, since a fatal gtest assertion returns without a value and does not
    // compile in a function that returns an image.
    EXPECT_TRUE(doc.compositor()->flattenToImage(image, o, nullptr));
    return image;
}

uint32_t overWhite(uint32_t p)
{
    uint32_t r = 0xFFFFFFFFu;
    pixelBlend32Normal(r, p, 255);
    return r;
}

// Fails every allocation of one canvas row's size; counts them.
std::atomic<int> g_rowAllocs{0};
std::atomic<int> g_failRowNumber{-1}; // -1: fail every row allocation
bool failRows(size_t size)
{
    if (size != kRowBytes)
        return false;
    // Row-sized requests are numbered from 0, so g_failRowNumber = 1 refuses only the second. Both
    // globals outlive a test, so a test that installs this hook must set them first.
    const int n = g_rowAllocs++;
    return g_failRowNumber < 0 || n == g_failRowNumber;
}
// Refuses blocks of every size, where failRows lets all but the row-sized ones through.
bool failAll(size_t) { return true; }

// ---- Documents to compare against the flatten

struct TDocCase {
    const char* name;
    std::vector<TLayerSpec> specs;
    // Runs after the document is built and does what a TLayerSpec cannot express, such as
    // painting, opacity, offsets and document settings.
    std::function<void(CTestDoc&)> setup;
};

std::vector<TDocCase> docCases()
{
    // Captured by value in the lambda below, because the cases outlive this function.
    const TRect all(0, 0, kW, kH);
    return {
        {"one colour layer", {{k32}}, [all](CTestDoc& d) { paintPattern(d.layer(0), all, 1); }},
        {"mono, grey and multiply over a background",
         {{k1}, {k8}, {k32, kTopLevel, 0, 0, kModeMul}},
         [](CTestDoc& d) {
             d.layer(0).grid1.fill(1);
             d.layer(0).setColor(0xFFF0E0D0u);
             d.layer(1).setColor(0xFF2040C0u);
             paintPattern(d.layer(1), TRect(10, 20, 200, 150), 2);
             // Starts at x 100 and is 201 wide, so it ends exactly at the canvas edge of 301 and
             // reaches the partial last column of tiles.
             paintPattern(d.layer(2), TRect(100, 0, 201, 200), 3);
             d.layer(2).setOpacity(200);
             d->setCheckerBackground(false);
             d->setBackgroundColor(0xFF336699u);
         }},
        {"isolated folder at half opacity, hidden and draft layers",
         {{k32, 3}, {k8, 3, kHidden}, {k1, 3, kDraft}, {kFolder, kTopLevel, kIsolated}, {k32}},
         [](CTestDoc& d) {
             paintPattern(d.layer(0), TRect(0, 0, 150, 200), 4);
             paintPattern(d.layer(1), TRect(0, 0, 301, 200), 5);
             paintPattern(d.layer(2), TRect(50, 50, 200, 100), 6);
             d.layer(3).setOpacity(128);
             paintPattern(d.layer(4), TRect(140, 60, 161, 140), 7);
         }},
        {"clipping and masking layers",
         {{k32}, {k32, kTopLevel, kClipping}, {k8, kTopLevel, kMasking}},
         [](CTestDoc& d) {
             paintPattern(d.layer(0), TRect(30, 30, 200, 120), 8);
             paintPattern(d.layer(1), TRect(0, 0, 301, 200), 9);
             paintPattern(d.layer(2), TRect(60, 0, 60, 200), 10);
         }},
        {"64-bit layer and a layer moved off the origin",
         {{k64}, {k32}},
         [](CTestDoc& d) {
             paintPattern(d.layer(0), TRect(0, 0, 301, 200), 11);
             paintPattern(d.layer(1), TRect(0, 0, 200, 120), 12);
             // The negative x offset pushes part of the layer off the canvas, so the readers have
             // to clip as well as shift.
             d.layer(1).setOffset(-40, 25);
         }},
        {"layer mask and a vector layer",
         {{k32, kTopLevel, kMask | kMaskContent}, {kVector, kTopLevel, kContent}},
         [](CTestDoc& d) { paintPattern(d.layer(0), TRect(0, 0, 301, 200), 13); }},
        {"only the current layer shown",
         {{k32}, {k8, kTopLevel, kCurrent}, {k32}},
         [](CTestDoc& d) {
             paintPattern(d.layer(0), TRect(0, 0, 301, 200), 14);
             paintPattern(d.layer(1), TRect(0, 0, 301, 200), 15);
             paintPattern(d.layer(2), TRect(0, 0, 301, 200), 16);
             d->setShowActiveLayerOnly(true);
         }},
    };
}

} // namespace

// ---- Agreement with the flatten

TEST(MangaDocMerged, MergedPixelsAndRowsEqualTheFlatten)
{
    for (const TDocCase& c : docCases()) {
        SCOPED_TRACE(c.name);
        CTestDoc d(c.specs, kW, kH);
        d->setCanvasSize(kW, kH);
        c.setup(d);
        const CImage32 ref = flattened(*d, cacheOptions());
        // Starts both caches empty, so the reads below compose their own pixels.
        d->clearMergedCache();
        int wrongPixels = 0, wrongRows = 0;
        for (int y = 0; y < kH; ++y) {
            const uint32_t* row = d->mergedRowCached(y, false);
            ASSERT_NE(row, nullptr) << "row " << y;
            bool rowOk = true;
            for (int x = 0; x < kW; ++x) {
                // The counter goes up for each wrong pixel, but only the first three are printed,
                // so a broken composite does not flood the log.
                if (d->mergedPixel(x, y) != ref.getPixel(x, y) && wrongPixels++ < 3)
                    ADD_FAILURE() << "mergedPixel(" << x << ", " << y << ") "
                                  << hex(d->mergedPixel(x, y)) << " != " << hex(ref.getPixel(x, y));
                rowOk = rowOk && row[x] == ref.getPixel(x, y);
            }
            if (!rowOk && wrongRows++ < 3)
                ADD_FAILURE() << "row " << y << " differs from the flatten";
        }
        EXPECT_EQ(wrongPixels, 0);
        EXPECT_EQ(wrongRows, 0);
    }
}

TEST(MangaDocMerged, SinglePixelReadersEqualTheFlattenWithTheirOptions)
{
    for (const TDocCase& c : docCases()) {
        SCOPED_TRACE(c.name);
        CTestDoc d(c.specs, kW, kH);
        d->setCanvasSize(kW, kH);
        c.setup(d);
        TRenderOptions shown = cacheOptions();
        // Has to come before the eyedropper options are copied from shown, which need the same
        // background.
        shown.setBackground(*d);
        TRenderOptions mono = cacheOptions();
        // mergedPixelUncached works over opaque white with the mono layer colour, so despite its
        // name it is not an uncached mergedPixel, which has a transparent background.
        mono.background = 0xFFFFFFFFu;
        mono.monoLayerColor = 1;
        TRenderOptions eyedropper = shown;
        eyedropper.blackLayerColor = 1;
        eyedropper.showDrafts = 1;
        const CImage32 refShown = flattened(*d, shown);
        const CImage32 refMono = flattened(*d, mono);
        const CImage32 refEye = flattened(*d, eyedropper);
        int wrong = 0;
        auto check = [&wrong](const char* what, int x, int y, uint32_t got, uint32_t want) {
            if (got != want && wrong++ < 5)
                ADD_FAILURE() << what << "(" << x << ", " << y << ") " << hex(got)
                              << " != " << hex(want);
        };
        // Steps of 7 and 5 share no factor with 64 or 128, so the samples fall on changing offsets
        // within bands and tiles.
        for (int y = 0; y < kH; y += 7)
            for (int x = 0; x < kW; x += 5) {
                check("displayPixel", x, y, d->displayPixel(x, y), refShown.getPixel(x, y));
                check("mergedPixelUncached", x, y, d->mergedPixelUncached(x, y),
                      refMono.getPixel(x, y));
                const uint32_t e = refEye.getPixel(x, y);
                // With the last argument true a fully transparent pixel is returned as it is, and
                // anything else is laid over white. With false, as in the next check, even a
                // transparent pixel comes back as white.
                check("samplePixel clipped", x, y, d->samplePixel(x, y, true, false, true),
                      (e >> 24) ? overWhite(e) : e);
                check("samplePixel", x, y, d->samplePixel(x, y, false, true, false),
                      overWhite(refShown.getPixel(x, y)));
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(MangaDocMerged, SamplePixelAtTheCanvasEdges)
{
    TMergedDoc m({{k32}}, 64, 64); // nothing painted, transparent background
    CMangaDoc& doc = *m.doc;
    EXPECT_EQ(doc.samplePixel(5, 5, false, true, true) >> 24, 0u);
    EXPECT_EQ(doc.samplePixel(5, 5, false, true, false), 0xFFFFFFFFu);
    EXPECT_EQ(doc.samplePixel(-1, 5, false, true, true), 0u);
    // Row 64 is the first one outside a canvas 64 high; with the clip on, the answer is
    // transparent and not white.
    EXPECT_EQ(doc.samplePixel(5, 64, false, true, true), 0u);
    // Without the clip a column outside the row reads 0 and shows white.
    EXPECT_EQ(doc.samplePixel(-1, 5, false, true, false), 0xFFFFFFFFu);
    EXPECT_EQ(doc.displayPixel(64, 5), 0u);
    EXPECT_EQ(doc.mergedPixelUncached(-3, 5), 0u);
}

// ---- The caches

TEST(MangaDocMerged, TileCacheComposesTouchedTilesOnceUntilCleared)
{
    TMergedDoc m({{k32}});
    CMangaDoc& doc = *m.doc;
    CMangaLayer& layer = m.doc.layer(0);
    layer.grid32.setPixel(10, 10, 0xFF112233u);
    // With tiles of 128 pixels this point lies in tile (1, 1), away from the tile (0, 0) that
    // holds the first one.
    layer.grid32.setPixel(200, 150, 0xFF445566u);

    EXPECT_EQ(doc.mergedPixel(-1, 0), 0u);
    EXPECT_EQ(doc.mergedPixel(kW, 0), 0u);
    EXPECT_EQ(doc.mergedPixel(0, kH), 0u);
    EXPECT_FALSE(doc.mergedTiles().hasContent()) << "out-of-range reads compose nothing";

    EXPECT_EQ(doc.mergedPixel(10, 10), 0xFF112233u);
    EXPECT_NE(doc.mergedTiles().tile(0, 0), nullptr);
    EXPECT_EQ(doc.mergedTiles().tile(1, 1), nullptr) << "only the touched tile is composed";

    // The tile is a memo: an edit does not reach it until the cache is cleared.
    layer.grid32.setPixel(10, 10, 0xFF778899u);
    layer.grid32.setPixel(11, 11, 0xFF778899u);
    EXPECT_EQ(doc.mergedPixel(10, 10), 0xFF112233u);
    // This pixel was set after tile (0, 0) had been composed, so the memo still shows it empty.
    EXPECT_EQ(doc.mergedPixel(11, 11), 0u);
    // The first read in tile (1, 1) composes that tile now, independently of the stale one.
    EXPECT_EQ(doc.mergedPixel(200, 150), 0xFF445566u);
    doc.clearMergedCache();
    EXPECT_FALSE(doc.mergedTiles().hasContent());
    EXPECT_EQ(doc.mergedPixel(11, 11), 0xFF778899u);
}

TEST(MangaDocMerged, RowCacheFillsBandsOf64RowsUntilCleared)
{
    TMergedDoc m({{k32}});
    CMangaDoc& doc = *m.doc;
    CMangaLayer& layer = m.doc.layer(0);
    auto paintRow = [&layer](int y, uint32_t c) {
        for (int x = 0; x < kW; ++x)
            layer.grid32.setPixel(x, y, c);
    };
    const uint32_t oldC = 0xFF0000FFu, newC = 0xFFFF0000u;
    // The rows on either side of the band edges at 64, 128 and 192, one row inside a band and the
    // last row of the canvas.
    for (int y : {63, 64, 100, 127, 128, 192, 199})
        paintRow(y, oldC);

    // This read has to come before the repaint below: it stores the band in the old colour, and
    // that is what tells cached rows from freshly composed ones.
    const uint32_t* row100 = doc.mergedRowCached(100, false);
    ASSERT_NE(row100, nullptr);
    EXPECT_EQ(row100[kW - 1], oldC);
    for (int y : {63, 64, 100, 127, 128, 192, 199})
        paintRow(y, newC);
    // Rows 64..127 came with row 100; 63 and 128 belong to other bands.
    EXPECT_EQ(doc.mergedRowCached(64, false)[0], oldC);
    EXPECT_EQ(doc.mergedRowCached(127, false)[0], oldC);
    EXPECT_EQ(doc.mergedRowCached(100, false), row100) << "a cached row is handed out as it is";
    EXPECT_EQ(doc.mergedRowCached(63, false)[0], newC);
    EXPECT_EQ(doc.mergedRowCached(128, false)[0], newC);
    // The last band is short.
    EXPECT_EQ(doc.mergedRowCached(199, false)[5], newC);
    // Rows below or above the canvas give null, so a caller has to check before it reads through
    // the pointer.
    EXPECT_EQ(doc.mergedRowCached(200, false), nullptr);
    EXPECT_EQ(doc.mergedRowCached(-1, false), nullptr);

    doc.clearMergedCache();
    EXPECT_EQ(doc.mergedRowCached(100, false)[0], newC);
}

TEST(MangaDocMerged, RowCacheNeedsItsTable)
{
    CTestDoc d({{k32}}, 64, 64); // size stored, caches never sized
    // The document knows its size here but has no table to hold rows, so even a valid row number
    // gives null.
    EXPECT_EQ(d->mergedRowCached(0, false), nullptr);
}

// ---- Allocation failures: never a row of undefined pixels

TEST(MangaDocMerged, StripThatCannotBeAllocatedGivesNoRow)
{
    TMergedDoc m({{k32}});
    CMangaDoc& doc = *m.doc;
    m.doc.layer(0).grid32.fill(0xFFFFFFFFu);
    {
        // The braces end the scope and with it the refusals, so the second read below can allocate
        // again.
        CImageAllocFailScope failing(failAll);
        EXPECT_EQ(doc.mergedRowCached(5, false), nullptr);
    }
    const uint32_t* row = doc.mergedRowCached(5, false);
    ASSERT_NE(row, nullptr) << "nothing was cached by the failed read";
    EXPECT_EQ(row[0], 0xFFFFFFFFu);
}

TEST(MangaDocMerged, RowThatCannotBeAllocatedGivesNoRowAndStaysUncached)
{
    TMergedDoc m({{k32}});
    CMangaDoc& doc = *m.doc;
    m.doc.layer(0).grid32.fill(0xFF808080u);
    g_rowAllocs = 0;
    // Refuses all blocks of 1204 bytes while other sizes succeed, so the read gets further than it
    // does under failAll.
    g_failRowNumber = -1;
    {
        CImageAllocFailScope failing(failRows);
        EXPECT_EQ(doc.mergedRowCached(70, false), nullptr);
    }
    EXPECT_GT(g_rowAllocs.load(), 0) << "the strip was composed, the rows failed";
    // Reading the same row again succeeds, so the failure left no entry behind that would block a
    // later attempt.
    const uint32_t* row = doc.mergedRowCached(70, false);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[kW - 1], 0xFF808080u);
}

TEST(MangaDocMerged, RefillingABandKeepsTheRowsHandedOut)
{
    TMergedDoc m({{k32}});
    CMangaDoc& doc = *m.doc;
    CMangaLayer& layer = m.doc.layer(0);
    layer.grid32.fill(0xFF0000FFu);
    // The rows of a band are the last 64 row-sized blocks of its read; the
    // compositor takes row-sized scratch of its own before them, once.
    ASSERT_NE(doc.mergedRowCached(0, false), nullptr);
    doc.clearMergedCache();
    g_rowAllocs = 0;
    // A number the counter does not reach, so the hook counts row-sized blocks without refusing
    // one.
    g_failRowNumber = 1 << 30;
    {
        CImageAllocFailScope counting(failRows);
        ASSERT_NE(doc.mergedRowCached(0, false), nullptr);
    }
    doc.clearMergedCache();
    const int perBand = g_rowAllocs.load();
    ASSERT_GE(perBand, 64);
    g_rowAllocs = 0;
    // If a read made 66 such requests, numbers 0 and 1 would be scratch, 2 would be row 0 and 3
    // would be row 1, which is 66 - 64 + 1.
    g_failRowNumber = perBand - 64 + 1; // row 1
    const uint32_t* row0 = nullptr;
    {
        CImageAllocFailScope failing(failRows);
        row0 = doc.mergedRowCached(0, false);
    }
    // A block refused for row 1 does not fail the read of row 0; only the row asked for decides
    // the result.
    ASSERT_NE(row0, nullptr);
    // The new colour tells rows composed from now on from those kept. The refill must fill only
    // the missing entry: replacing row 2 would turn it red, and replacing row 0 would leave its
    // holder with a dead pointer.
    layer.grid32.fill(0xFFFF0000u);
    // Row 1 was left out and composes its band again; row 0, which a fill
    // may still hold, keeps its place and its pixels.
    const uint32_t* row1 = doc.mergedRowCached(1, false);
    ASSERT_NE(row1, nullptr);
    EXPECT_EQ(row1[0], 0xFFFF0000u) << "the failed row was not cached";
    EXPECT_EQ(doc.mergedRowCached(2, false)[0], 0xFF0000FFu);
    EXPECT_EQ(doc.mergedRowCached(0, false), row0);
    EXPECT_EQ(row0[0], 0xFF0000FFu);
}

TEST(MangaDocMerged, TileThatCannotBeAllocatedStillGivesThePixel)
{
    TMergedDoc m({{k32}});
    CMangaDoc& doc = *m.doc;
    m.doc.layer(0).grid32.setPixel(130, 140, 0xFF123456u);
    {
        CImageAllocFailScope failing(failAll);
        // Without memory for the tile the pixel is still computed, only not remembered, so the
        // cache is empty afterwards.
        EXPECT_EQ(doc.mergedPixel(130, 140), 0xFF123456u);
    }
    EXPECT_FALSE(doc.mergedTiles().hasContent());
}

// ---- Selection masking

TEST(MangaDocMerged, MaskedRowsPullSelectedPixelsAcrossTheMiddle)
{
    TMergedDoc m({{k32}});
    CMangaDoc& doc = *m.doc;
    CMangaLayer& layer = m.doc.layer(0);
    layer.grid32.fill(0xFFFFFFFFu);
    layer.grid32.setPixel(70, 20, 0xFF006480u);
    m.doc.select(TRect(50, 10, 100, 30));
    // Adds a partly selected pixel outside the rectangle. It has to be set after select, which
    // provides the rest of the mask.
    doc.currentSelection()->mask.setPixel(200, 20, 128);

    const uint32_t* row = doc.mergedRowCached(20, true);
    ASSERT_NE(row, nullptr);
    struct Case {
        int x;
        uint32_t want;
    };
    // Channels of 128 and more move down by up to 127 and lower ones move up by as much, alpha
    // included. White at half coverage becomes 255 - 63 = 192, or 0xC0.
    const Case cases[] = {
        {10, 0xFFFFFFFFu},  // not selected
        {60, 0x80808080u},  // white fully selected: every channel 255 - 127
        {70, 0x807FE301u},  // 255->128, 0->127, 100->227, 128->1
        {149, 0x80808080u}, // last selected column
        {150, 0xFFFFFFFFu},
        {200, 0xC0C0C0C0u}, // coverage 128 moves by 63
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(row[c.x]), hex(c.want)) << "x " << c.x;
    // Rows of the band outside the selection are left alone.
    EXPECT_EQ(doc.mergedRowCached(50, true)[60], 0xFFFFFFFFu);
}

TEST(MangaDocMerged, MaskFlagIsNotPartOfTheCacheKey)
{
    TMergedDoc m({{k32}});
    CMangaDoc& doc = *m.doc;
    m.doc.layer(0).grid32.fill(0xFFFFFFFFu);
    m.doc.select(TRect(0, 0, kW, kH));
    EXPECT_EQ(doc.mergedRowCached(3, false)[0], 0xFFFFFFFFu);
    // The row was cached unmasked, and asking for the masked version returns that same row. A
    // caller that changes the flag or the selection has to clear the cache first.
    EXPECT_EQ(doc.mergedRowCached(3, true)[0], 0xFFFFFFFFu);
    doc.clearMergedCache();
    EXPECT_EQ(doc.mergedRowCached(3, true)[0], 0x80808080u);
    EXPECT_EQ(doc.mergedRowCached(3, false)[0], 0x80808080u);
}

TEST(MangaDocMerged, MaskedReadWithoutASelectionCachesNothing)
{
    // Declared before the document, which takes a pointer to it, so that it is destroyed after it.
    TPartsBundle parts;
    CMangaDoc doc(&parts); // no selection at all
    doc.setCanvasSize(64, 64);
    ASSERT_EQ(doc.currentSelection(), nullptr);
    // A masked read needs a selection and returns null without one, while the unmasked read below
    // works.
    EXPECT_EQ(doc.mergedRowCached(10, true), nullptr);
    ASSERT_NE(doc.addBackgroundLayer(0xFF00FF00u), nullptr);
    const uint32_t* row = doc.mergedRowCached(10, false);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0], 0xFF00FF00u) << "the masked read left no row behind";
}

TEST(MangaDocMerged, SelectionSmallerThanTheCanvasMasksOnlyItsArea)
{
    TMergedDoc m({{k32}});
    CMangaDoc& doc = *m.doc;
    m.doc.layer(0).grid32.fill(0xFFFFFFFFu);
    CMangaSelect* s = doc.currentSelection();
    // The mask is now smaller than the canvas. Columns from 100 and rows from 30 have no coverage
    // to read and must count as unselected.
    ASSERT_TRUE(s->resize(100, 30));
    s->mask.fill(255);
    const uint32_t* row = doc.mergedRowCached(29, true);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[99], 0x80808080u);
    EXPECT_EQ(row[100], 0xFFFFFFFFu);
    EXPECT_EQ(doc.mergedRowCached(30, true)[0], 0xFFFFFFFFu);
}

// ---- Animation mode

TEST(MangaDocMerged, AnimationModeShowsOnlyTheCurrentFrame)
{
    TMergedDoc m({{k32}, {k32}, {k32}});
    CMangaDoc& doc = *m.doc;
    const uint32_t colour[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    // The marks sit at x 10, 30 and 50, so a single row shows which of the three layers are
    // visible.
    for (int i = 0; i < 3; ++i)
        m.doc.layer(i).grid32.setPixel(10 + 20 * i, 10, colour[i]);
    CMangaAnime* anime = doc.anime();
    ASSERT_NE(anime, nullptr);
    anime->enabled = 1;

    struct Case {
        int current;
        bool base;
        bool shown[3];
    };
    const Case cases[] = {
        {1, false, {false, true, false}},
        {2, false, {false, false, true}},
        {0, false, {true, false, false}},
        {2, true, {true, false, true}}, // the base frame under every frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.current) + (c.base ? " with base" : ""));
        anime->setCurrentFrameFromLayer(c.current);
        anime->baseLayer = c.base ? 1 : 0;
        // The cached pixels still belong to the previous frame, since switching frames does not
        // clear them here.
        doc.clearMergedCache();
        for (int i = 0; i < 3; ++i) {
            const int x = 10 + 20 * i;
            const uint32_t want = c.shown[i] ? colour[i] : 0u;
            EXPECT_EQ(doc.mergedPixel(x, 10), want) << "layer " << i;
            EXPECT_EQ(doc.mergedRowCached(10, false)[x], want) << "layer " << i;
            // The simplified walk starts from white, so a hidden layer reads as white here and as
            // 0 in the two caches above.
            EXPECT_EQ(doc.flatPixelAt(x, 10), c.shown[i] ? colour[i] : 0xFFFFFFFFu)
                << "layer " << i;
        }
    }
}

// ---- The simplified walk

TEST(MangaDocMerged, FlatPixelAtFollowsItsSimplifiedModel)
{
    struct Case {
        const char* name;
        std::vector<TLayerSpec> specs;
        std::function<void(CTestDoc&)> setup;
        int x, y;
        uint32_t want;
    };
    // Builds a setup step that colours one pixel; layer index and colour are captured by value
    // because the step runs later.
    auto px32 = [](int i, uint32_t c) {
        return [i, c](CTestDoc& d) { d.layer(i).grid32.setPixel(5, 5, c); };
    };
    const Case cases[] = {
        {"empty document over white", {}, [](CTestDoc&) {}, 5, 5, 0xFFFFFFFFu},
        {"outside, transparent background", {{k32}}, px32(0, 0xFF102030u), -1, 5, 0u},
        {"outside, background colour not flattened",
         {{k32}},
         [](CTestDoc& d) {
             d->setCheckerBackground(false);
             // The half-transparent alpha comes back unchanged, so a point outside the canvas gets
             // the raw background colour and not a blend over white.
             d->setBackgroundColor(0x80336699u);
         },
         5, 40, 0x80336699u},
        {"background colour under the layers",
         {{k32}},
         [](CTestDoc& d) {
             d->setCheckerBackground(false);
             d->setBackgroundColor(0xFF336699u);
         },
         5, 5, 0xFF336699u},
        {"opaque colour pixel", {{k32}}, px32(0, 0xFF102030u), 5, 5, 0xFF102030u},
        {"64-bit pixel narrowed",
         {{k64}},
         [](CTestDoc& d) {
             // Narrowing keeps the high byte of each 16-bit channel: 0x1234 becomes 0x12, 0x5678
             // becomes 0x56 and 0x9ABC becomes 0x9A.
             d.layer(0).grid64.setPixel(5, 5, makeColor64(0x1234, 0x5678, 0x9ABC, 0xFFFF));
         },
         5, 5, 0xFF12569Au},
        {"1-bit pixel in the layer colour",
         {{k1}},
         [](CTestDoc& d) {
             d.layer(0).setColor(0xFF0000FFu);
             d.layer(0).grid1.setPixel(5, 5, 1);
         },
         5, 5, 0xFF0000FFu},
        {"1-bit layer at opacity 0",
         {{k1}},
         [](CTestDoc& d) {
             d.layer(0).grid1.setPixel(5, 5, 1);
             // The layer's own opacity does count in this walk, in contrast to the folder opacity
             // further down.
             d.layer(0).setOpacity(0);
         },
         5, 5, 0xFFFFFFFFu},
        {"8-bit value 255 in the layer colour",
         {{k8}},
         [](CTestDoc& d) {
             d.layer(0).setColor(0xFF00FF00u);
             d.layer(0).grid8.setPixel(5, 5, 255);
         },
         5, 5, 0xFF00FF00u},
        {"masking layer passed over",
         {{k32}, {k8, kTopLevel, kMasking}},
         [](CTestDoc& d) {
             d.layer(0).grid32.setPixel(5, 5, 0xFF102030u);
             // Under the compositor a masking layer affects what lies below it; here it is
             // skipped, so the colour below comes through unchanged.
             d.layer(1).grid8.setPixel(5, 5, 255);
         },
         5, 5, 0xFF102030u},
        {"hidden folder hides its contents",
         {{k32, 1}, {kFolder, kTopLevel, kHidden}},
         px32(0, 0xFF102030u), 5, 5, 0xFFFFFFFFu},
        {"folder opacity not applied",
         {{k32, 1}, {kFolder}},
         [](CTestDoc& d) {
             d.layer(0).grid32.setPixel(5, 5, 0xFF102030u);
             // An opacity of 0 on the folder would hide its contents if the walk used it. Only the
             // folder's visibility is taken into account.
             d.layer(1).setOpacity(0);
         },
         5, 5, 0xFF102030u},
        {"layer mask not applied",
         {{k32, kTopLevel, kMask}},
         [](CTestDoc& d) {
             d.layer(0).grid32.setPixel(5, 5, 0xFF102030u);
             // A mask of zeros would hide the whole layer if it were applied.
             d.layer(0).mask()->image.fill(0);
         },
         5, 5, 0xFF102030u},
        {"pen layer adds nothing", {{kPen}}, px32(0, 0xFF102030u), 5, 5, 0xFFFFFFFFu},
        {"layer offset",
         {{k32}},
         [](CTestDoc& d) {
             d.layer(0).grid32.setPixel(0, 0, 0xFF102030u);
             // The pixel at the layer's own (0, 0) shows up at canvas point (5, 5), so the walk
             // subtracts the offset before it reads the grid.
             d.layer(0).setOffset(5, 5);
         },
         5, 5, 0xFF102030u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDoc d(c.specs, 32, 32);
        c.setup(d);
        EXPECT_EQ(hex(d->flatPixelAt(c.x, c.y)), hex(c.want));
    }
}

TEST(MangaDocMerged, FlatPixelAtCountsAColourPixelsAlphaOnce)
{
    // Within the walk's model (normal layers, no masks or folders) the
    // simplified walk agrees with the compositor, half-transparent pixels
    // included.
    TMergedDoc m({{k1}, {k32}, {k64}}, 64, 64);
    CMangaDoc& doc = *m.doc;
    m.doc.layer(0).setColor(0xFF2040C0u);
    paintPattern(m.doc.layer(0), TRect(0, 0, 64, 64), 1);
    paintPattern(m.doc.layer(1), TRect(0, 0, 64, 64), 2);
    paintPattern(m.doc.layer(2), TRect(20, 20, 30, 30), 3);
    // A layer opacity on top of varied pixel alphas shows up a factor that is applied twice, which
    // opaque pixels would hide.
    m.doc.layer(1).setOpacity(180);
    int wrong = 0;
    for (int y = 0; y < 64; y += 3)
        for (int x = 0; x < 64; x += 3) {
            // samplePixel serves as the reference because with these flags it also ends over
            // white, as the simplified walk does.
            const uint32_t want = doc.samplePixel(x, y, false, true, false);
            const uint32_t got = doc.flatPixelAt(x, y);
            if (got != want && wrong++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") " << hex(got) << " != " << hex(want);
        }
    EXPECT_EQ(wrong, 0);
}

TEST(MangaDocMerged, SampleMergedScaledReadsTheSourceRectByNearestSampling)
{
    CTestDoc d({{k32}}, 256, 256);
    // Stores x in green and y in blue, so a sampled pixel tells which source point it was read
    // from.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            d.layer(0).grid32.setPixel(x, y, 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));
    CImage32 image;
    // A source of 100 pixels onto 10 gives steps of 10, counted from the corner of the rect.
    // Target (3, 2) reads source (50, 50), which holds 0xFF003232.
    ASSERT_TRUE(d->sampleMergedScaled(TRect(20, 30, 100, 100), TRect(0, 0, 10, 10), image));
    ASSERT_EQ(image.width, 10);
    ASSERT_EQ(image.height, 10);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            EXPECT_EQ(image.getPixel(j, i),
                      0xFF000000u | uint32_t(20 + 10 * j) << 8 | uint32_t(30 + 10 * i))
                << j << ", " << i;
    // Past the canvas the unflattened start value.
    ASSERT_TRUE(d->sampleMergedScaled(TRect(250, 0, 20, 1), TRect(0, 0, 2, 1), image));
    EXPECT_EQ(image.getPixel(0, 0), 0xFF00FA00u);
    EXPECT_EQ(image.getPixel(1, 0), 0u);
    // A target rect without width has nothing to sample and is reported as a failure.
    EXPECT_FALSE(d->sampleMergedScaled(TRect(0, 0, 10, 10), TRect(0, 0, 0, 5), image));
}

// ---- Bucket fill over the merged image

namespace {

// A white canvas with a black one-pixel frame around (40, 40)..(139, 119),
// drawn on a layer of its own.
struct TFrameDoc : TMergedDoc {
    TFrameDoc() : TMergedDoc({{k32}, {k32}})
    {
        doc.layer(0).grid32.fill(0xFFFFFFFFu);
        CMangaLayer& ink = doc.layer(1);
        for (int x = 40; x < 140; ++x) {
            ink.grid32.setPixel(x, 40, 0xFF000000u);
            ink.grid32.setPixel(x, 119, 0xFF000000u);
        }
        for (int y = 40; y < 120; ++y) {
            ink.grid32.setPixel(40, y, 0xFF000000u);
            ink.grid32.setPixel(139, y, 0xFF000000u);
        }
        // The fill writes into a mask of the canvas size, so it is sized here once; EXPECT is used
        // because a constructor cannot contain a fatal gtest assertion.
        EXPECT_TRUE(mask.resize(kW, kH));
    }
    int64_t marked() const
    {
        int64_t n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                n += mask.getPixel(x, y) != 0;
        // Counts any nonzero coverage, not only 255.
        return n;
    }
    CImageTile8 mask;
};

} // namespace

TEST(MangaDocMerged, BucketFillFillsTheRegionOfTheMergedImage)
{
    TFrameDoc f;
    CMangaDoc& doc = *f.doc;
    doc.clearMergedCache();
    ASSERT_TRUE(floodFillDocumentRef(doc, f.mask, 60, 60, 255, 0, false, nullptr, nullptr));
    // The inside of the frame without its black line, 98 * 78 = 7644 pixels.
    EXPECT_EQ(f.marked(), 98 * 78);
    EXPECT_EQ(f.mask.getPixel(41, 41), 255);
    EXPECT_EQ(f.mask.getPixel(138, 118), 255);
    EXPECT_EQ(f.mask.getPixel(40, 60), 0);
    EXPECT_EQ(f.mask.getPixel(20, 20), 0);

    // Outside the frame: everything but the frame and what it encloses.
    f.mask.clear();
    ASSERT_TRUE(floodFillDocumentRef(doc, f.mask, 5, 5, 255, 0, false, nullptr, nullptr));
    EXPECT_EQ(f.marked(), int64_t(kW) * kH - 100 * 80);
}

TEST(MangaDocMerged, BucketFillWithTheSelectionStopsAtItsEdge)
{
    TFrameDoc f;
    CMangaDoc& doc = *f.doc;
    f.doc.select(TRect(0, 0, 100, kH));
    // Rows cached without the mask would be returned as they are, so they have to go before a fill
    // that reads masked rows.
    doc.clearMergedCache();
    // Selected white reads as 0x80808080 and unselected white stays 0xFFFFFFFF, which stops the
    // fill at column 100. Selected black becomes 0x807F7F7F, only one step per colour channel from
    // selected white, so the frame still holds the fill as long as the match stays exact.
    ASSERT_TRUE(floodFillDocumentRef(doc, f.mask, 10, 10, 255, 0, true, nullptr, nullptr));
    EXPECT_EQ(f.mask.getPixel(99, 10), 255);
    EXPECT_EQ(f.mask.getPixel(100, 10), 0) << "unselected pixels no longer match";
    EXPECT_EQ(f.mask.getPixel(60, 60), 0) << "the frame still bounds the region";
    // The selected part has 100 * 200 pixels, less columns 40 to 99 of the frame and its inside
    // over 80 rows: 20000 - 4800 = 15200.
    EXPECT_EQ(f.marked(), int64_t(100) * kH - (100 - 40) * 80);
}

TEST(MangaDocMerged, BucketFillFailsWhenTheMergedRowsCannotBeHad)
{
    TFrameDoc f;
    CMangaDoc& doc = *f.doc;
    // Rows left in the cache would need no allocation, and the fill could then succeed in spite of
    // the hook.
    doc.clearMergedCache();
    g_rowAllocs = 0;
    g_failRowNumber = -1;
    // Installed after the document and its mask are built, so that only the fill runs into the
    // refused blocks.
    CImageAllocFailScope failing(failRows);
    EXPECT_FALSE(floodFillDocumentRef(doc, f.mask, 60, 60, 255, 0, false, nullptr, nullptr));
    EXPECT_EQ(f.marked(), 0) << "no fill over undefined pixels";
}

TEST(MangaDocMerged, RowSourceReportsTheCanvas)
{
    TMergedDoc m({{k32}});
    CMergedRowSource rows(*m.doc, false);
    EXPECT_EQ(rows.width(), kW);
    EXPECT_EQ(rows.height(), kH);
    // The same pointer and not just equal pixels: the source hands out the document's cached row
    // without copying it.
    EXPECT_EQ(rows.row(0), m.doc->mergedRowCached(0, false));
    // The row after the last one gives null, as it does when the document is asked directly.
    EXPECT_EQ(rows.row(kH), nullptr);
}
