#include "_manga/manga_layer.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "core/profiler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vemo {
namespace {

// A document that owns nothing but its canvas settings, for the thumbnail
// box and the fit-to-content flag the layers read from their owner.
class LayerCache : public ::testing::Test {
protected:
    LayerCache() : doc(std::make_unique<CMangaDoc>(&parts)) {}

    std::unique_ptr<CMangaLayer> makeLayer(int kind, int w, int h)
    {
        auto l = std::make_unique<CMangaLayer>();
        l->initAs(kind, w, h, doc.get());
        return l;
    }
    void setBox(int side, bool fitContent)
    {
        parts.canvasSettings.layerThumbSize = side;
        parts.canvasSettings.fitThumbnailToContent = fitContent ? 1 : 0;
    }

    TPartsBundle parts; // outlives the document
    std::unique_ptr<CMangaDoc> doc;
};

template <class TImage>
bool allPixels(const TImage& image, uint64_t value)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (uint64_t(image.getPixel(x, y)) != value)
                return false;
    return true;
}

template <class T>
bool holdsAnything(const CImageTile<T, 128>& g)
{
    for (size_t i = 0; i < g.tileCount; ++i)
        if (g.tileAt(i) || g.fillAt(i) != 0)
            return true;
    return false;
}

// Marks every level of the 32-bit pyramid with its own colour, so that a
// reader's choice of level shows in what it read.
uint32_t levelMark(int level)
{
    return 0xFF000000u | uint32_t(level + 1) << 16 | uint32_t(10 * level);
}

void markLevels(CMangaLayer& l)
{
    l.grid32.fill(levelMark(0));
    for (unsigned i = 1; i <= 10; ++i)
        l.mip32.level(i)->fill(levelMark(int(i)));
}

TEST_F(LayerCache, ThumbnailSizeAndSourceLevel)
{
    struct Case {
        int w, h, box;
        int tw, th, level;
    };
    const Case cases[] = {
        {3000, 2000, 36, 36, 24, 6}, // 23.4 x 15.6 first fits at level 6
        {72, 72, 36, 36, 36, 0},     // the grid itself: half of it fits
        {73, 72, 36, 36, 35, 1},
        {20, 10, 36, 36, 18, 0},     // small layers are enlarged
        {100, 3000, 36, 1, 36, 6},
        {3000, 2000, 64, 64, 42, 5},
        // No level is small enough: the last one; a sliver keeps one row.
        {300000, 10, 36, 36, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " box " + std::to_string(c.box));
        setBox(c.box, false);
        auto l = makeLayer(kLayerType32Bit, c.w, c.h);
        markLevels(*l);
        l->updateThumbnail();
        EXPECT_EQ(l->thumb32.width, c.tw);
        EXPECT_EQ(l->thumb32.height, c.th);
        EXPECT_EQ(l->thumb8.width, c.tw); // every image takes the size
        EXPECT_EQ(l->thumb64.height, c.th);
        EXPECT_EQ(l->thumb32.getPixel(0, 0), levelMark(c.level));
    }
}

TEST_F(LayerCache, NewLayersGetClearedThumbnailsOfTheFittedSize)
{
    // initAs renders the thumbnails: empty ones of the fitted size.
    for (int kind : {kLayerType1Bit, kLayerType8Bit, kLayerType16Bit, kLayerType32Bit,
                     kLayerType64Bit, kLayerTypeVector, kLayerTypePen, kLayerTypeFolder}) {
        SCOPED_TRACE(kind);
        auto l = makeLayer(kind, 300, 200);
        EXPECT_EQ(l->thumb32.width, 36);
        EXPECT_EQ(l->thumb32.height, 24);
        EXPECT_TRUE(allPixels(l->thumb64, 0));
        EXPECT_TRUE(allPixels(l->thumb32, 0));
        EXPECT_TRUE(allPixels(l->thumb16, 0));
        EXPECT_TRUE(allPixels(l->thumb8, 0));
    }
}

TEST_F(LayerCache, ThumbnailShowsTheKindsPixels)
{
    // Every kind draws its own grid into its own image, averaged by area: a
    // fully painted left half stays a sharp left half at a 2:1 reduction.
    auto paintLeftHalf = [](CMangaLayer& l) {
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 72; ++x) {
                l.grid1.setPixel(x, y, 1);
                l.grid8.setPixel(x, y, 200);
                l.grid16.setPixel(x, y, 40000);
                l.grid32.setPixel(x, y, 0xFF112233u);
                l.grid64.setPixel(x, y, 0xFFFF111122223333ull);
            }
    };
    struct Case {
        int kind;
        uint64_t value;
    };
    const Case cases[] = {
        {kLayerType1Bit, 255}, {kLayerType8Bit, 200}, {kLayerType16Bit, 40000},
        {kLayerType32Bit, 0xFF112233u}, {kLayerType64Bit, 0xFFFF111122223333ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto l = makeLayer(c.kind, 144, 72);
        paintLeftHalf(*l);
        l->updateCacheAndThumbnail();
        ASSERT_EQ(l->thumb32.width, 36);
        ASSERT_EQ(l->thumb32.height, 18);
        auto at = [&](int x, int y) -> uint64_t {
            switch (c.kind) {
            case kLayerType1Bit:
            case kLayerType8Bit: return uint64_t(l->thumb8.getPixel(x, y));
            case kLayerType16Bit: return uint64_t(l->thumb16.getPixel(x, y));
            case kLayerType32Bit: return l->thumb32.getPixel(x, y);
            default: return l->thumb64.getPixel(x, y);
            }
        };
        EXPECT_EQ(at(0, 0), c.value);
        EXPECT_EQ(at(17, 17), c.value);
        EXPECT_EQ(at(18, 0), 0u);
        EXPECT_EQ(at(35, 17), 0u);
        // Nothing leaks into the images of other kinds.
        if (c.kind != kLayerType32Bit) {
            EXPECT_TRUE(allPixels(l->thumb32, 0));
        }
    }
}

TEST_F(LayerCache, OneBitThumbnailAveragesCoverage)
{
    // A checkerboard of bits reduced 2:1 is half coverage everywhere.
    auto l = makeLayer(kLayerType1Bit, 72, 72);
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 72; ++x)
            l->grid1.setPixel(x, y, (x + y) & 1);
    l->updateThumbnail();
    ASSERT_EQ(l->thumb8.width, 36);
    EXPECT_TRUE(allPixels(l->thumb8, 127));
}

TEST_F(LayerCache, FitToContentShowsTheContentTiles)
{
    setBox(36, true);
    auto l = makeLayer(kLayerType32Bit, 1000, 800);
    // All content inside the tile at (256, 256), painted whole.
    l->grid32.setTileUniform(2, 2, 0xFF336699u);
    l->updateCacheAndThumbnail();
    EXPECT_EQ(l->contentBounds, TRect(256, 256, 128, 128));
    EXPECT_EQ(l->thumb32.width, 36);
    EXPECT_EQ(l->thumb32.height, 36);
    EXPECT_TRUE(allPixels(l->thumb32, 0xFF336699u));

    // Content cut by the grid's edge: the tile clipped to the grid.
    auto edge = makeLayer(kLayerType8Bit, 1000, 800);
    edge->grid8.setTileUniform(7, 6, 90); // covers 896..999 by 768..799
    edge->updateCacheAndThumbnail();
    EXPECT_EQ(edge->thumb8.width, 36);
    EXPECT_EQ(edge->thumb8.height, 11);
    EXPECT_TRUE(allPixels(edge->thumb8, 90));

    // An empty layer falls back to its whole size.
    auto empty = makeLayer(kLayerType32Bit, 1000, 800);
    empty->updateThumbnail();
    EXPECT_EQ(empty->thumb32.width, 36);
    EXPECT_EQ(empty->thumb32.height, 28);

    // Without the flag the same tile is a small part of the picture.
    setBox(36, false);
    l->updateThumbnail();
    EXPECT_EQ(l->thumb32.height, 28);
    EXPECT_EQ(l->thumb32.getPixel(0, 0), 0u);
    EXPECT_EQ(l->thumb32.getPixel(11, 11), 0xFF336699u);
}

TEST_F(LayerCache, HistogramLevelAndCounts)
{
    struct Case {
        int w, h, level;
    };
    const Case cases[] = {{4000, 3000, 2}, {1536, 1536, 0}, {1537, 1000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto l = makeLayer(kLayerType32Bit, c.w, c.h);
        markLevels(*l);
        l->markChanged();
        ASSERT_TRUE(l->isHistogramStale());
        l->updateHistogram();
        EXPECT_FALSE(l->isHistogramStale());
        const CImageTile32* level = c.level == 0 ? &l->grid32 : l->mip32.level(unsigned(c.level));
        const int32_t pixels = level->width * level->height;
        const uint32_t m = levelMark(c.level);
        const int r = int(m >> 16 & 255), g = int(m >> 8 & 255), b = int(m & 255);
        EXPECT_EQ(l->histograms[1][size_t(r)], pixels);
        EXPECT_EQ(l->histograms[2][size_t(g)], pixels);
        EXPECT_EQ(l->histograms[3][size_t(b)], pixels);
        // Combined: every channel of every pixel (green and blue share 0 at level 0).
        EXPECT_EQ(l->histograms[0][size_t(r)] + l->histograms[0][size_t(g)]
                      + (b != g ? l->histograms[0][size_t(b)] : 0),
                  3 * pixels);
    }
}

TEST_F(LayerCache, HistogramRulesByKind)
{
    // 32-bit: transparent pixels are not counted; 8-bit: every value is.
    auto color = makeLayer(kLayerType32Bit, 100, 50);
    color->grid32.setPixel(1, 1, 0x80FF0000u);
    color->grid32.setPixel(2, 1, 0x00FF0000u); // no alpha
    color->updateHistogram();
    EXPECT_EQ(color->histograms[1][255], 1);
    EXPECT_EQ(color->histograms[1][0], 0);
    EXPECT_EQ(color->histograms[2][0], 1);
    EXPECT_EQ(color->histograms[0][0], 2);

    auto deep = makeLayer(kLayerType64Bit, 10, 10);
    deep->grid64.setPixel(0, 0, 0x0001ABCD12340000ull); // alpha 1 of 65535 counts
    deep->updateHistogram();
    EXPECT_EQ(deep->histograms[1][0xAB], 1);
    EXPECT_EQ(deep->histograms[2][0x12], 1);
    EXPECT_EQ(deep->histograms[3][0x00], 1);

    auto gray = makeLayer(kLayerType8Bit, 100, 50);
    gray->grid8.setPixel(3, 3, 77);
    gray->updateHistogram();
    EXPECT_EQ(gray->histograms[0][77], 1);
    EXPECT_EQ(gray->histograms[0][0], 100 * 50 - 1);
    EXPECT_EQ(gray->histograms[1][0], 0);

    // Other kinds keep zeros, also after an earlier count.
    auto pen = makeLayer(kLayerType32Bit, 100, 50);
    pen->grid32.setPixel(1, 1, 0xFFFFFFFFu);
    pen->updateHistogram();
    pen->setType(kLayerTypePen);
    pen->updateHistogram();
    for (const std::vector<int32_t>& h : pen->histograms)
        for (int32_t n : h)
            ASSERT_EQ(n, 0);

    // A copy counts its own pixels.
    CMangaLayer copy;
    copy.copyFrom(*gray, doc.get());
    EXPECT_EQ(copy.histograms[0][77], 1);
    EXPECT_FALSE(copy.isHistogramStale());
}

TEST_F(LayerCache, TextLevelsComeOnlyFromFullRebuilds)
{
    auto l = makeLayer(kLayerTypeText, 300, 200);
    ASSERT_TRUE(l->grid32.resize(2048, 1024));
    l->grid32.setTileUniform(0, 0, 0xFF0000FFu);
    l->grid32.setPixel(1500, 900, 0xFFFFFFFFu);
    l->updateCacheArea(0, 0, 2048, 1024, true);
    for (unsigned i = 1; i <= 10; ++i)
        EXPECT_FALSE(holdsAnything(*l->mip32.level(i))) << i;

    l->updateCache(false);
    for (unsigned i = 1; i <= 10; ++i) {
        const CImageTile32& level = *l->mip32.level(i);
        EXPECT_EQ(level.width, CMipmap32::levelSize(2048, int(i))) << i;
        EXPECT_TRUE(holdsAnything(level)) << i;
    }
    EXPECT_EQ(l->mip32.level(1)->getPixel(10, 10), 0xFF0000FFu);
    // The text rectangle is its bounds.
    l->textData().setPosition(40, 50);
    l->updateCache(false);
    EXPECT_EQ(l->contentBounds, TRect(40, 50, 2048, 1024));
}

TEST_F(LayerCache, AreaUpdateCompactsAndRefreshes)
{
    auto l = makeLayer(kLayerType32Bit, 512, 512);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            l->grid32.setPixel(x, y, 0xFF00FF00u);
    l->updateCacheRect(TRect(0, 0, 256, 256));
    // The level tile that came out uniform is a fill value.
    const CImageTile32& level1 = *l->mip32.level(1);
    EXPECT_EQ(level1.tile(0, 0), nullptr);
    EXPECT_EQ(level1.fillValue(0, 0), 0xFF00FF00u);
    EXPECT_EQ(l->contentBounds, TRect(0, 0, 256, 256));
    EXPECT_EQ(l->thumb32.getPixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(l->thumb32.getPixel(35, 35), 0u);

    // Without the flag the thumbnail stays as it was.
    for (int y = 496; y < 512; ++y)
        for (int x = 496; x < 512; ++x)
            l->grid32.setPixel(x, y, 0xFFFF0000u);
    l->updateCacheRectFlag(TRect(496, 496, 16, 16), false);
    EXPECT_EQ(l->contentBounds, TRect(0, 0, 512, 512));
    EXPECT_EQ(l->thumb32.getPixel(35, 35), 0u);
    l->updateCacheXYWH(496, 496, 16, 16);
    EXPECT_EQ(l->thumb32.getPixel(35, 35), 0xFFFF0000u);
}

TEST_F(LayerCache, ClearLevelsEmptiesWhatIsEdited)
{
    auto l = makeLayer(kLayerType32Bit, 300, 300);
    l->grid32.setPixel(5, 5, 0xFFFFFFFFu);
    CLayerMask* mask = l->createMask(0);
    ASSERT_NE(mask, nullptr);
    mask->image.setPixel(5, 5, 0xFFFF);
    mask->updateMipmap();
    l->updateCacheAndThumbnail();
    ASSERT_TRUE(holdsAnything(*l->mip32.level(1)));

    // While the mask is edited only the mask's levels and preview go.
    l->setEditTarget(1);
    l->clearLevels();
    EXPECT_FALSE(holdsAnything(*mask->mipmap.level(1)));
    EXPECT_TRUE(allPixels(mask->preview, 0));
    EXPECT_TRUE(holdsAnything(*l->mip32.level(1)));

    l->setEditTarget(0);
    l->clearLevels();
    for (unsigned i = 1; i <= 10; ++i)
        EXPECT_FALSE(holdsAnything(*l->mip32.level(i))) << i;
    EXPECT_EQ(l->thumb32.width, 36);
    EXPECT_TRUE(allPixels(l->thumb32, 0));
    EXPECT_EQ(l->grid32.getPixel(5, 5), 0xFFFFFFFFu); // pixels stay
}

TEST_F(LayerCache, ColorLevelsFollowTheEdgeEffect)
{
    auto l = makeLayer(kLayerType32Bit, 300, 300);
    EXPECT_EQ(l->colorLevel(0), &l->grid32);
    EXPECT_EQ(l->colorLevel(4), l->mip32.level(4));
    l->effect().setType(CLayerEffect::kWcEdge);
    EXPECT_EQ(l->colorLevel(0), &l->effect().output);
    EXPECT_EQ(l->colorLevel(10), l->effect().outputLevels.level(10));
    for (int bad : {-1, 11})
        EXPECT_EQ(l->colorLevel(bad), nullptr) << bad;
    EXPECT_EQ(l->color64Level(0), &l->grid64);
    EXPECT_EQ(l->color64Level(10), l->mip64.level(10));
    EXPECT_EQ(l->color64Level(11), nullptr);
}

// A change under the edge effect times the effect's steps into the slots
// of the canvas debug report's "wc_" line, only while profiling is on.
TEST_F(LayerCache, TheEdgeEffectTimesItsStepsWhileProfilingIsOn)
{
    CProfiler& p = *profiler();
    const bool wasOn = p.enabled();
    for (const bool on : {true, false}) {
        auto l = makeLayer(kLayerType32Bit, 300, 300);
        l->effect().setType(CLayerEffect::kWcEdge);
        l->effect().setWidth(3);
        for (int y = 100; y < 140; ++y)
            for (int x = 100; x < 160; ++x)
                l->grid32.setPixel(x, y, 0xFF3060A0u);
        for (unsigned s = 31; s <= 35; ++s)
            p.resetSlot(s);
        p.setEnabled(on);
        l->updateLevelsRect(TRect(96, 96, 68, 48));
        p.setEnabled(wasOn);
        for (unsigned s = 31; s <= 35; ++s)
            EXPECT_EQ(p.totalTicks(s) > 0, on) << "slot " << s << (on ? " on" : " off");
    }
    p.resetSlots31to35();
}

TEST_F(LayerCache, MaxBytesByKind)
{
    struct Case {
        int kind, w, h;
        int64_t bytes;
    };
    const Case cases[] = {
        {kLayerType1Bit, 300, 300, 9 * 2048},
        {kLayerType8Bit, 300, 300, 9 * 16384},
        {kLayerType16Bit, 129, 1, 2 * 32768},
        {kLayerTypePen, 300, 300, 9 * 65536},
        {kLayerType64Bit, 300, 300, 9 * 131072},
        // Past what 32 bits can count.
        {kLayerType64Bit, 20000, 20000, int64_t(157) * 157 * 131072},
        {kLayerTypeVector, 300, 300, 0},
        {kLayerTypeText, 300, 300, 0},
        {kLayerTypeFolder, 300, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CMangaLayer l;
        l.initAs(c.kind, c.w, c.h, nullptr);
        EXPECT_EQ(l.maxBytes(), c.bytes);
    }
}

TEST_F(LayerCache, MemoryUsageCountsTilesInKilobytes)
{
    CMangaLayer l;
    l.initAs(kLayerType1Bit, 300, 300, nullptr);
    EXPECT_EQ(l.memoryUsageKB(), 0);
    l.grid1.setPixel(0, 0, 1);
    EXPECT_EQ(l.memoryUsageKB(), 2);
    // Level tiles of a 1-bit layer are 8-bit coverage.
    l.mip1.level(1)->setPixel(0, 0, 64);
    EXPECT_EQ(l.memoryUsageKB(), 2 + 16);

    CMangaLayer color;
    color.initAs(kLayerType32Bit, 600, 300, nullptr);
    for (int x : {0, 200, 400})
        color.grid32.setPixel(x, 0, 0xFFFFFFFFu);
    EXPECT_EQ(color.memoryUsageKB(), 3 * 64);
    color.grid8.setPixel(0, 0, 1); // not the grid of the kind
    EXPECT_EQ(color.memoryUsageKB(), 3 * 64);
}

TEST_F(LayerCache, ContentQueries)
{
    struct Case {
        const char* name;
        int kind;
        bool fillOnly; // a non-zero fill value instead of a tile
        bool content;
        bool contentIn; // for the rectangle over the painted tile
    };
    const Case cases[] = {
        {"1-bit", kLayerType1Bit, false, true, true},
        {"8-bit fill", kLayerType8Bit, true, true, true},
        {"16-bit", kLayerType16Bit, false, true, true},
        {"32-bit fill", kLayerType32Bit, true, true, true},
        {"64-bit", kLayerType64Bit, false, true, true},
        {"pen", kLayerTypePen, false, true, false},
        {"text", kLayerTypeText, false, false, false},
        {"vector", kLayerTypeVector, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMangaLayer l;
        l.initAs(c.kind, 400, 400, nullptr);
        EXPECT_FALSE(l.hasContent());
        EXPECT_FALSE(l.hasContentIn(TRect(0, 0, 400, 400)));
        // Tile (1, 1): pixels 128..255.
        auto mark = [&](auto& grid, auto value) {
            if (c.fillOnly)
                grid.setTileUniform(1, 1, value);
            else
                grid.setPixel(130, 140, value);
        };
        switch (layerGridDepth(c.kind)) {
        case kLayerGrid1: mark(l.grid1, uint8_t(1)); break;
        case kLayerGrid8: mark(l.grid8, uint8_t(9)); break;
        case kLayerGrid16: mark(l.grid16, uint16_t(9)); break;
        case kLayerGrid32: mark(l.grid32, 0xFF000001u); break;
        case kLayerGrid64: mark(l.grid64, uint64_t(1) << 48); break;
        default: break;
        }
        EXPECT_EQ(l.hasContent(), c.content);
        EXPECT_EQ(l.hasContentIn(TRect(250, 250, 10, 10)), c.contentIn);
        EXPECT_FALSE(l.hasContentIn(TRect(256, 0, 100, 400)));
        EXPECT_FALSE(l.hasContentIn(TRect(-50, -50, 40, 40)));
        EXPECT_FALSE(l.hasContentIn(TRect(200, 200, 0, 10)));
    }
}

TEST_F(LayerCache, TileBoundsByKind)
{
    auto l = makeLayer(kLayerType32Bit, 300, 200);
    EXPECT_TRUE(l->tileBounds().isNull());
    l->grid32.setPixel(260, 5, 0xFF000000u);
    EXPECT_EQ(l->tileBounds(), TRect(256, 0, 44, 128));
    l->setType(kLayerTypeFolder);
    EXPECT_EQ(l->tileBounds(), TRect(0, 0, 300, 200));
}

TEST_F(LayerCache, HalftonePreviewScreensTheGrayPixels)
{
    auto l = makeLayer(kLayerType8Bit, 400, 200);
    // Vertical lines of 8-pixel cells at 600 dpi.
    l->setHalftone(kHalftoneYLine, 75, true);
    ASSERT_EQ(l->tonePatterns.cellWidth(), 8);
    l->grid8.setTileUniform(0, 0, 128);
    l->grid8.setTileUniform(1, 0, 255);
    l->updateCache(false);
    EXPECT_EQ(l->grid1.getPixel(200, 10), 1);      // solid
    EXPECT_EQ(l->grid1.tile(2, 0), nullptr);       // nothing to screen
    EXPECT_EQ(l->grid1.fillValue(2, 0), 0);
    int inked = 0;
    for (int x = 0; x < 8; ++x)
        inked += l->grid1.getPixel(x, 0);
    EXPECT_GT(inked, 0);
    EXPECT_LT(inked, 8);
    EXPECT_GT(l->mip1.level(1)->getPixel(100, 5), 0); // levels follow

    // A grid that starts 100 pixels left of the canvas screens with phase 4,
    // so the lines stay where they are on the canvas; at -128 with phase 0.
    for (int offset : {-100, -128}) {
        SCOPED_TRACE(offset);
        auto shifted = makeLayer(kLayerType8Bit, 400, 200);
        shifted->setHalftone(kHalftoneYLine, 75, true);
        shifted->setOffset(offset, 0);
        shifted->grid8.setTileUniform(0, 0, 128);
        shifted->updateCacheArea(0, 0, 128, 128, false);
        const int phase = offset == -100 ? 4 : 0;
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(shifted->grid1.getPixel(x, 0), l->grid1.getPixel(x + phase, 0)) << x;
    }

    // Without a screen the preview is emptied.
    l->setHalftone(kHalftoneNone, 75, true);
    l->updateCache(false);
    EXPECT_FALSE(holdsAnything(l->grid1));

    // A 1-bit layer's bits are its pixels, never a preview.
    auto mono = makeLayer(kLayerType1Bit, 200, 200);
    mono->grid1.setPixel(3, 3, 1);
    mono->rebuildHalftonePreview();
    mono->updateCache(false);
    EXPECT_EQ(mono->grid1.getPixel(3, 3), 1);
}

TEST_F(LayerCache, VectorLayerDrawsItsObjects)
{
    auto l = makeLayer(kLayerTypeVector, 200, 150);
    TPtrArray<CVectorObject>& objects = l->vectorObjects().objects();
    CVectorObject* moved = objects.insertNew(0);
    CVectorObject* still = objects.insertNew(1);
    ASSERT_TRUE(moved && still);
    moved->setRect(20, 20, 10, 10);
    moved->props.color = 0xFFFF0000u;
    still->setRect(100, 100, 10, 10);
    still->props.color = 0xFF0000FFu;
    l->vectorObjects().select({0});

    // The thumbnail comes from the objects even before grid32 holds them.
    l->updateThumbnail();
    EXPECT_FALSE(holdsAnything(l->grid32));
    EXPECT_FALSE(allPixels(l->thumb32, 0));

    // During a move drag the selected object shows displaced by the rounded
    // pending move.
    l->setMoveDelta(10.4, -3.6);
    l->updateCacheAndThumbnail();
    EXPECT_EQ(l->grid32.getPixel(35, 21), 0xFFFF0000u);
    EXPECT_EQ(l->grid32.getPixel(30, 16), 0xFFFF0000u);
    EXPECT_EQ(l->grid32.getPixel(29, 16), 0u);
    EXPECT_EQ(l->grid32.getPixel(25, 27), 0u);
    EXPECT_EQ(l->grid32.getPixel(105, 105), 0xFF0000FFu);
    EXPECT_TRUE(holdsAnything(*l->mip32.level(1)));
    EXPECT_EQ(l->contentBounds, TRect(0, 0, 200, 150));

    // Any area update draws the whole list again; a hidden object goes.
    l->setMoveDelta(0, 0);
    still->props.visible = false;
    l->updateCacheArea(0, 0, 1, 1, false);
    EXPECT_EQ(l->grid32.getPixel(25, 25), 0xFFFF0000u);
    EXPECT_EQ(l->grid32.getPixel(35, 21), 0u);
    EXPECT_EQ(l->grid32.getPixel(105, 105), 0u);

    // Other kinds are not redrawn from objects.
    auto raster = makeLayer(kLayerType32Bit, 50, 50);
    raster->grid32.setPixel(1, 1, 0xFFFFFFFFu);
    raster->renderVectorObjects();
    EXPECT_EQ(raster->grid32.getPixel(1, 1), 0xFFFFFFFFu);
}

} // namespace
} // namespace vemo
