// The filter scope of a real layer and selection: a blur of the layer's
// grid is limited by the document's selection exactly as the scope's set-up
// rules say, for every layer kind with a blur, wherever the layer lies and
// whether or not it is locked (the scope does not look at the lock: leaving
// locked layers out is the filter commands' choice of targets).
#include "_manga/layer_property.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "filter/filter_scope.h"
#include "filter/gauss_blur.h"
#include "filter_test_util.h"
#include "image/tile_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace vemo {
namespace {

using filter_test::Px;

constexpr int kW = 512, kH = 384;

enum TSelection { kNothing, kEverything, kGridRect, kShape };

void select(CMangaSelect& sel, TSelection kind)
{
    ASSERT_TRUE(sel.resize(kW, kH));
    switch (kind) {
    case kNothing:
        break;
    case kEverything:
        sel.mask.fill(255);
        sel.mode = kSelectModeAll;
        break;
    case kGridRect:
        // A rectangle on the tile grid, compacted to fill values.
        sel.mask.setTileUniform(1, 1, 255);
        sel.mask.setTileUniform(2, 1, 255);
        sel.mode = kSelectModeRect;
        break;
    case kShape:
        // A soft-edged disc around (200, 150), radius 60.
        for (int y = 80; y < 220; ++y)
            for (int x = 130; x < 270; ++x) {
                const int d2 = (x - 200) * (x - 200) + (y - 150) * (y - 150);
                if (d2 <= 50 * 50)
                    sel.mask.setPixel(x, y, 255);
                else if (d2 <= 60 * 60)
                    sel.mask.setPixel(x, y, 255 - (d2 - 2500) * 254 / 1100);
            }
        sel.mode = kSelectModeShape;
        break;
    }
}

template <class T>
struct TLayerGrid;
template <>
struct TLayerGrid<CImage8> {
    static constexpr int kKind = kLayerType8Bit;
    static CImageTile8& of(CMangaLayer& l) { return l.grid8; }
    static void setup(TFilterScope& s, CMangaLayer& l, const CImageTile8* m)
    {
        s.setupTile8(l.grid8, l.offsetX(), l.offsetY(), m, nullptr);
    }
    static uint8_t mix(uint8_t s, uint8_t d, uint32_t m) { return maskMix8(s, d, m); }
    static bool blur(const TFilterScope& s, CImageTile8& g, double r) { return gaussBlurTile8(s, g, r); }
};
template <>
struct TLayerGrid<CImage16> {
    static constexpr int kKind = kLayerType16Bit;
    static CImageTile16& of(CMangaLayer& l) { return l.grid16; }
    static void setup(TFilterScope& s, CMangaLayer& l, const CImageTile8* m)
    {
        s.setupTile16(l.grid16, l.offsetX(), l.offsetY(), m, nullptr);
    }
    static uint16_t mix(uint16_t s, uint16_t d, uint32_t m) { return maskMix16(s, d, m); }
    static bool blur(const TFilterScope& s, CImageTile16& g, double r) { return gaussBlurTile16(s, g, r); }
};
template <>
struct TLayerGrid<CImage32> {
    static constexpr int kKind = kLayerType32Bit;
    static CImageTile32& of(CMangaLayer& l) { return l.grid32; }
    static void setup(TFilterScope& s, CMangaLayer& l, const CImageTile8* m)
    {
        s.setupTile32(l.grid32, l.offsetX(), l.offsetY(), m, nullptr);
    }
    static uint32_t mix(uint32_t s, uint32_t d, uint32_t m) { return maskMix32(s, d, m); }
    static bool blur(const TFilterScope& s, CImageTile32& g, double r) { return gaussBlurTile32(s, g, r); }
};
template <>
struct TLayerGrid<CImage64> {
    static constexpr int kKind = kLayerType64Bit;
    static CImageTile64& of(CMangaLayer& l) { return l.grid64; }
    static void setup(TFilterScope& s, CMangaLayer& l, const CImageTile8* m)
    {
        s.setupTile64(l.grid64, l.offsetX(), l.offsetY(), m, nullptr);
    }
    static uint64_t mix(uint64_t s, uint64_t d, uint32_t m) { return maskMix64(s, d, m); }
    static bool blur(const TFilterScope& s, CImageTile64& g, double r) { return gaussBlurTile64(s, g, r); }
};

struct TCase {
    TSelection selection;
    int offsetX, offsetY;
    bool limits;    // the selection limits the filter
    TRect workRect; // in layer coordinates
};

const TCase kCases[] = {
    {kNothing, 0, 0, false, TRect(0, 0, kW, kH)},
    {kNothing, 37, -20, false, TRect(0, 0, kW, kH)},
    {kEverything, 0, 0, false, TRect(0, 0, kW, kH)},
    {kEverything, -128, 256, false, TRect(0, 0, kW, kH)},
    {kGridRect, 0, 0, true, TRect(128, 128, 256, 128)},
    {kGridRect, 128, -128, true, TRect(0, 256, 256, 128)},
    {kShape, 0, 0, true, TRect(128, 0, 256, 256)},
    {kShape, 45, 17, true, TRect(83, -17, 256, 256)},
};

// Runs the case on a fresh layer of the kind, locked or not; returns the
// blurred grid.
template <class T>
CImageTile<T, 128> runCase(const TCase& c, CMangaSelect& sel, bool locked, double radius)
{
    using G = TLayerGrid<T>;
    CMangaLayer layer;
    layer.initAs(G::kKind, kW, kH, nullptr);
    layer.setOffset(c.offsetX, c.offsetY);
    layer.setLocked(locked);
    CImageTile<T, 128>& grid = G::of(layer);
    EXPECT_EQ(grid.width, kW);
    filter_test::fillRandom(grid, TRect(0, 0, kW, kH), 161);
    CImageTile<T, 128> before;
    EXPECT_TRUE(copyFrom(before, grid));

    TFilterScope scope;
    G::setup(scope, layer, &sel.mask);
    EXPECT_EQ(scope.mask != nullptr, c.limits);
    EXPECT_EQ(sel.activeMask() != nullptr, c.limits); // the document agrees
    EXPECT_EQ(scope.workRect, c.workRect);
    EXPECT_TRUE(G::blur(scope, grid, radius));

    // The expectation: the unlimited blur of the same work rectangle, taken
    // where the selection is full, mixed where it is partial, and nothing
    // where it is empty or outside the work rectangle.
    CImageTile<T, 128> blurred;
    EXPECT_TRUE(copyFrom(blurred, before));
    TFilterScope unlimited = scope;
    unlimited.mask = nullptr;
    EXPECT_TRUE(G::blur(unlimited, blurred, radius));
    int changed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Px<T> old = before.getPixel(x, y);
            Px<T> want = old;
            if (scope.workRect.contains(x, y)) {
                const int m = scope.maskValueAt(x, y);
                want = m == 255 ? blurred.getPixel(x, y)
                                : (m == 0 ? old : G::mix(blurred.getPixel(x, y), old, uint32_t(m)));
            }
            changed += want != old;
            if (grid.getPixel(x, y) != want) {
                ADD_FAILURE() << "pixel " << x << ", " << y;
                return CImageTile<T, 128>();
            }
        }
    EXPECT_GT(changed, 0);
    // The other depths' grids stay empty.
    if (G::kKind != kLayerType32Bit) {
        EXPECT_EQ(layer.grid32.contentBounds(), TRect());
    }
    if (G::kKind != kLayerType8Bit) {
        EXPECT_EQ(layer.grid8.contentBounds(), TRect());
    }
    return grid;
}

template <class T>
void runTable()
{
    for (const TCase& c : kCases) {
        for (double radius : {3.0, 10.0}) {
            SCOPED_TRACE("selection " + std::to_string(int(c.selection)) + " at "
                         + std::to_string(c.offsetX) + ", " + std::to_string(c.offsetY)
                         + ", radius " + std::to_string(radius));
            CMangaSelect sel;
            select(sel, c.selection);
            const CImageTile<T, 128> open = runCase<T>(c, sel, false, radius);
            const CImageTile<T, 128> locked = runCase<T>(c, sel, true, radius);
            EXPECT_EQ(filter_test::firstDifference(open, locked), "");
        }
    }
}

TEST(FilterScopeOfLayer, SelectionLimitsTheBlurOfEveryRasterKind)
{
    runTable<CImage8>();
    runTable<CImage16>();
    runTable<CImage32>();
    runTable<CImage64>();
}

} // namespace
} // namespace vemo
