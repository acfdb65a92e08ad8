#include "image/tile_image.h"

#include "image/tile_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vemo {
namespace {

// ---- What the model test needs per pixel type: a few values that hit the
// fill-value rules often, the opacities, and the plain image's own members
// that the tile image's pixel operations stand for.

template <class T>
struct TModel;

template <>
struct TModel<CImage1> {
    using Pixel = uint8_t;
    static std::vector<Pixel> values() { return {0, 1}; }
    static std::vector<int> opacities() { return {0, 127, 128, 255}; }
    static Pixel read(const CImage1& im, int x, int y) { return Pixel(im.getPixel(x, y)); }
    static void fill(CImage1& im, Pixel v) { im.fill(int(v)); }
    static void blend(CImage1& im, int x, int y, Pixel v, int o) { im.blendPixel(x, y, v, o); }
    static constexpr bool kKeepAlpha = false;
    static void keepAlpha(CImage1&, int, int, Pixel, int) {}
    static constexpr bool kPlotMax = true;
    static void plotMax(CImage1&, int, int, Pixel, int) {}
    static bool transparent(Pixel) { return false; }
    // Row buffer access for the row protocol.
    static Pixel rowGet(const uint8_t* row, int x) { return (row[x >> 3] >> (x & 7)) & 1; }
    static void rowSet(uint8_t* row, int x, Pixel v)
    {
        const uint8_t m = uint8_t(1u << (x & 7));
        row[x >> 3] = uint8_t((v & 1) ? (row[x >> 3] | m) : (row[x >> 3] & ~m));
    }
};

template <>
struct TModel<CImage8> {
    using Pixel = uint8_t;
    static std::vector<Pixel> values() { return {0, 1, 100, 255}; }
    static std::vector<int> opacities() { return {0, 1, 128, 255}; }
    static Pixel read(const CImage8& im, int x, int y) { return Pixel(im.getPixel(x, y)); }
    static void fill(CImage8& im, Pixel v) { im.fill(int(v)); }
    static void blend(CImage8& im, int x, int y, Pixel v, int o) { im.blendPixel(x, y, v, o); }
    static constexpr bool kKeepAlpha = true;
    static void keepAlpha(CImage8& im, int x, int y, Pixel v, int o) { im.blendValue(x, y, v, o); }
    static constexpr bool kPlotMax = true;
    static void plotMax(CImage8& im, int x, int y, Pixel v, int o) { im.plotMax(x, y, v, o); }
    static bool transparent(Pixel) { return false; }
    static Pixel rowGet(const uint8_t* row, int x) { return row[x]; }
    static void rowSet(uint8_t* row, int x, Pixel v) { row[x] = v; }
};

template <>
struct TModel<CImage16> {
    using Pixel = uint16_t;
    static std::vector<Pixel> values() { return {0, 1, 40000, 65535}; }
    static std::vector<int> opacities() { return {0, 1, 32768, 65535}; }
    static Pixel read(const CImage16& im, int x, int y) { return Pixel(im.getPixel(x, y)); }
    static void fill(CImage16& im, Pixel v) { im.fill(int(v)); }
    static void blend(CImage16& im, int x, int y, Pixel v, int o) { im.blendPixel(x, y, v, o); }
    static constexpr bool kKeepAlpha = true;
    static void keepAlpha(CImage16& im, int x, int y, Pixel v, int o)
    {
        im.blendPixelKeepAlpha(x, y, v, o);
    }
    static constexpr bool kPlotMax = false;
    static void plotMax(CImage16&, int, int, Pixel, int) {}
    static bool transparent(Pixel) { return false; }
    // The plain 16-bit mix divides by 65536, so mixing a value into itself
    // loses one step, while an absent tile holding the value stays as it is.
    // The model leaves that case to its own test.
    static constexpr bool kSelfMixExact = false;
    static Pixel rowGet(const uint16_t* row, int x) { return row[x]; }
    static void rowSet(uint16_t* row, int x, Pixel v) { row[x] = v; }
};

template <>
struct TModel<CImage32> {
    using Pixel = uint32_t;
    static std::vector<Pixel> values()
    {
        return {0, 0x00FF0000u, 0x80FF0000u, 0xFF00FF00u, 0x40102030u};
    }
    static std::vector<int> opacities() { return {0, 1, 128, 255}; }
    static Pixel read(const CImage32& im, int x, int y) { return im.getPixel(x, y); }
    static void fill(CImage32& im, Pixel v) { im.fill(v); }
    static void blend(CImage32& im, int x, int y, Pixel v, int o) { im.blendPixel(x, y, v, o); }
    static constexpr bool kKeepAlpha = true;
    static void keepAlpha(CImage32& im, int x, int y, Pixel v, int o)
    {
        im.blendPixelKeepAlpha(x, y, v, o);
    }
    static constexpr bool kPlotMax = true;
    static void plotMax(CImage32& im, int x, int y, Pixel v, int o)
    {
        im.plotMaxAlpha(x, y, v, o);
    }
    static bool transparent(Pixel v) { return (v >> 24) == 0; }
    static Pixel rowGet(const uint32_t* row, int x) { return row[x]; }
    static void rowSet(uint32_t* row, int x, Pixel v) { row[x] = v; }
};

template <>
struct TModel<CImage64> {
    using Pixel = uint64_t;
    static std::vector<Pixel> values()
    {
        return {0, 0x0000FFFF00000000ull, 0x8000FFFF00000000ull, 0xFFFF0000FFFF0000ull,
                0x4000100020003000ull};
    }
    static std::vector<int> opacities() { return {0, 1, 32768, 65535}; }
    static Pixel read(const CImage64& im, int x, int y) { return im.getPixel(x, y); }
    static void fill(CImage64& im, Pixel v) { im.fill(v); }
    static void blend(CImage64& im, int x, int y, Pixel v, int o)
    {
        im.blendPixelOver(x, y, v, o);
    }
    static constexpr bool kKeepAlpha = true;
    static void keepAlpha(CImage64& im, int x, int y, Pixel v, int o)
    {
        im.blendPixelKeepAlpha(x, y, v, o);
    }
    static constexpr bool kPlotMax = false;
    static void plotMax(CImage64&, int, int, Pixel, int) {}
    static bool transparent(Pixel v) { return (v >> 48) == 0; }
    static Pixel rowGet(const uint64_t* row, int x) { return row[x]; }
    static void rowSet(uint64_t* row, int x, Pixel v) { row[x] = v; }
};

template <class M, class = void>
struct TSelfMixExact : std::true_type {};
template <class M>
struct TSelfMixExact<M, std::void_t<decltype(M::kSelfMixExact)>>
    : std::integral_constant<bool, M::kSelfMixExact> {};

template <class T>
class TileImageModel : public ::testing::Test {
protected:
    using Tile = CImageTile<T, 128>;
    using M = TModel<T>;
    using Pixel = typename Tile::Pixel;

    // The plain image that plays the tile image's part, starting all zero.
    struct TRef {
        T image;
        int w = 0, h = 0;
        TRef(int width, int height) : w(width), h(height)
        {
            if (w > 0 && h > 0) {
                EXPECT_TRUE(image.resize(w, h));
                M::fill(image, 0);
            }
        }
        Pixel get(int x, int y) const
        {
            return unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h) ? M::read(image, x, y)
                                                                         : Pixel(0);
        }
    };

    static void expectSame(const Tile& tile, const TRef& ref, int step)
    {
        for (int y = 0; y < ref.h; ++y)
            for (int x = 0; x < ref.w; ++x)
                if (tile.getPixel(x, y) != ref.get(x, y)) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") after step " << step
                                  << ": tile " << uint64_t(tile.getPixel(x, y)) << ", plain "
                                  << uint64_t(ref.get(x, y));
                    return;
                }
    }

    // The grid invariants: an absent tile reads as its fill value, and
    // hasLineData over a whole row is exactly "some position of the tile row
    // has content".
    static void expectGridRules(const Tile& tile)
    {
        for (int r = 0; r < tile.rows; ++r) {
            bool content = false;
            for (int c = 0; c < tile.cols; ++c) {
                const size_t i = size_t(r) * tile.cols + c;
                content = content || tile.tileAt(i) || tile.fillAt(i) != tile.defaultFill;
                if (tile.tileAt(i))
                    continue;
                for (int y = r * 128; y < std::min(tile.height, r * 128 + 128); y += 37)
                    for (int x = c * 128; x < std::min(tile.width, c * 128 + 128); x += 41)
                        ASSERT_EQ(tile.getPixel(x, y), tile.fillAt(i));
            }
            for (int y = r * 128; y < std::min(tile.height, r * 128 + 128); y += 64)
                EXPECT_EQ(tile.hasLineData(0, y, tile.width), content) << "row " << y;
        }
    }

    // Compaction cleans transparent colours to 0 in the tiles it visits; the
    // plain image gets the same cleaning over the present tiles' squares.
    static void cleanPresentTiles(const Tile& tile, TRef& ref)
    {
        for (int r = 0; r < tile.rows; ++r)
            for (int c = 0; c < tile.cols; ++c) {
                if (!tile.tileAt(size_t(r) * tile.cols + c))
                    continue;
                for (int y = r * 128; y < std::min(ref.h, r * 128 + 128); ++y)
                    for (int x = c * 128; x < std::min(ref.w, c * 128 + 128); ++x)
                        if (M::transparent(ref.get(x, y)))
                            ref.image.setPixel(x, y, 0);
            }
    }

    static void run(int w, int h, unsigned seed, int steps)
    {
        SCOPED_TRACE(::testing::Message() << w << " x " << h << ", seed " << seed);
        Tile tile;
        ASSERT_TRUE(tile.resize(w, h));
        TRef ref(w, h);
        std::mt19937 rng(seed);
        const std::vector<Pixel> values = M::values();
        const std::vector<int> opacities = M::opacities();
        auto pick = [&](size_t n) { return size_t(rng() % n); };
        // Coordinates mostly inside, sometimes just outside or far away.
        auto coord = [&](int size) {
            switch (rng() % 10) {
            case 0: return -1;
            case 1: return size;
            case 2: return (rng() & 1) ? INT_MIN : INT_MAX;
            default: return size > 0 ? int(rng() % unsigned(size)) : 0;
            }
        };
        for (int step = 0; step < steps; ++step) {
            const int x = coord(w), y = coord(h);
            const Pixel v = values[pick(values.size())];
            const int o = opacities[pick(opacities.size())];
            const bool in = unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h);
            unsigned op = rng() % 12;
            if (!TSelfMixExact<M>::value && (op >= 3 && op <= 5) && in && ref.get(x, y) == v)
                op = 0;
            const size_t presentBefore = presentTiles(tile);
            switch (op) {
            case 0:
            case 1:
            case 2:
                tile.setPixel(x, y, v);
                if (in)
                    ref.image.setPixel(x, y, v);
                break;
            case 3:
            case 4:
                tile.blendPixel(x, y, v, o);
                if (in)
                    M::blend(ref.image, x, y, v, o);
                break;
            case 5:
                if constexpr (M::kKeepAlpha) {
                    tile.blendPixelKeepAlpha(x, y, v, o);
                    if (in)
                        M::keepAlpha(ref.image, x, y, v, o);
                }
                break;
            case 6:
                if constexpr (M::kPlotMax) {
                    tile.plotMax(x, y, v, o);
                    if (in)
                        M::plotMax(ref.image, x, y, v, o);
                }
                break;
            case 7:
                if (rng() % 8 == 0) {
                    tile.fill(v);
                    if (w > 0 && h > 0)
                        M::fill(ref.image, v);
                }
                break;
            case 8:
                cleanPresentTiles(tile, ref);
                tile.compact();
                break;
            case 9: {
                const TRect r(coord(w), coord(h), int(rng() % 300), int(rng() % 300));
                // compactRect also visits one tile column and row beyond the
                // rectangle; clean the plain image over what it may visit.
                cleanPresentTilesIn(tile, ref, r);
                tile.compactRect(r);
                break;
            }
            default: {
                // A span through the row protocol: load, change a few pixels
                // inside the span, store.
                const int sx = int(rng() % unsigned(w + 200)) - 100;
                const int sw = int(rng() % 300);
                typename Tile::Row* row = tile.getLine(int(rng() % 17) - 1, y);
                if (unsigned(y) >= unsigned(h)) {
                    EXPECT_EQ(tile.readLine(row, sx, y, sw), nullptr);
                    EXPECT_FALSE(tile.writeLine(row, sx, y, sw));
                    break;
                }
                ASSERT_NE(row, nullptr);
                if (!tile.readLine(row, sx, y, sw))
                    break;
                const int lo = std::max(0, sx), hi = std::min(w, sx + sw);
                for (int px = lo; px < hi; ++px)
                    ASSERT_EQ(M::rowGet(row, px), ref.get(px, y)) << "row pixel " << px;
                for (int px = lo; px < hi; px += 1 + int(rng() % 40)) {
                    const Pixel nv = values[pick(values.size())];
                    M::rowSet(row, px, nv);
                    ref.image.setPixel(px, y, nv);
                }
                (void)tile.writeLine(row, sx, y, sw);
                break;
            }
            }
            if (!in && op <= 6) {
                ASSERT_EQ(presentTiles(tile), presentBefore) << "write outside at step " << step;
            }
            EXPECT_EQ(tile.getPixel(-1, 0), Pixel(0));
            EXPECT_EQ(tile.getPixel(0, INT_MIN), Pixel(0));
            EXPECT_EQ(tile.getPixel(w, 0), Pixel(0));
            if (step % 64 == 63 || step == steps - 1) {
                expectSame(tile, ref, step);
                expectGridRules(tile);
                if (::testing::Test::HasFailure())
                    return;
            }
        }
        // Two compactions leave no tile whose pixels are all equal.
        cleanPresentTiles(tile, ref);
        tile.compact();
        cleanPresentTiles(tile, ref);
        tile.compact();
        expectSame(tile, ref, steps);
        expectGridRules(tile);
        for (size_t i = 0; i < tile.tileCount; ++i)
            if (tile.tileAt(i)) {
                Pixel u = 0;
                EXPECT_FALSE(tile_detail::TTileTraits<T>::isUniform(*tile.tileAt(i), u));
            }
    }

    static size_t presentTiles(const Tile& tile)
    {
        size_t n = 0;
        for (size_t i = 0; i < tile.tileCount; ++i)
            n += tile.tileAt(i) != nullptr;
        return n;
    }

    static void cleanPresentTilesIn(const Tile& tile, TRef& ref, TRect r)
    {
        r.toCells(128);
        for (int64_t tr = std::max(0, r.y); tr <= int64_t(r.y) + r.height && tr < tile.rows; ++tr)
            for (int64_t tc = std::max(0, r.x); tc <= int64_t(r.x) + r.width && tc < tile.cols;
                 ++tc) {
                if (!tile.tileAt(size_t(tr) * tile.cols + size_t(tc)))
                    continue;
                for (int y = int(tr) * 128; y < std::min<int64_t>(ref.h, tr * 128 + 128); ++y)
                    for (int x = int(tc) * 128; x < std::min<int64_t>(ref.w, tc * 128 + 128); ++x)
                        if (M::transparent(ref.get(x, y)))
                            ref.image.setPixel(x, y, 0);
            }
    }
};

using TileTypes = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(TileImageModel, TileTypes);

TYPED_TEST(TileImageModel, RandomOperationsMatchAPlainImage)
{
    const struct {
        int w, h;
        unsigned seed;
        int steps;
    } cases[] = {
        {300, 200, 1, 3000}, {256, 128, 2, 2000}, {129, 257, 3, 2000},
        {1, 1, 4, 400},      {127, 1, 5, 600},    {0, 0, 6, 200},
    };
    for (const auto& c : cases) {
        TestFixture::run(c.w, c.h, c.seed, c.steps);
        if (::testing::Test::HasFailure())
            return;
    }
}

// A failed resize, at every allocation it makes, leaves the empty image, and
// everything done to that image afterwards is harmless.
TYPED_TEST(TileImageModel, FailedResizeLeavesTheEmptyImage)
{
    using Tile = typename TestFixture::Tile;
    using Pixel = typename TestFixture::Pixel;
    bool succeeded = false;
    for (int n = 0; n < 64 && !succeeded; ++n) {
        Tile tile;
        ASSERT_TRUE(tile.resize(130, 130));
        tile.setPixel(5, 5, Pixel(1));
        {
            CImageAllocFailScope fail(n);
            succeeded = tile.resize(300, 200);
        }
        if (succeeded) {
            EXPECT_EQ(tile.width, 300);
            EXPECT_NE(tile.getLine(15, 0), nullptr);
            EXPECT_EQ(tile.tileCount, 6u);
            continue;
        }
        SCOPED_TRACE(n);
        EXPECT_EQ(tile.width, 0);
        EXPECT_EQ(tile.height, 0);
        EXPECT_EQ(tile.cols, 0);
        EXPECT_EQ(tile.rows, 0);
        EXPECT_EQ(tile.tileCount, 0u);
        EXPECT_EQ(tile.getLine(0, 0), nullptr);
        tile.setPixel(5, 5, Pixel(1));
        tile.blendPixel(0, 0, Pixel(1), 255);
        tile.plotNop(0, 0, Pixel(1), 255);
        EXPECT_EQ(tile.getPixel(5, 5), Pixel(0));
        EXPECT_EQ(tile.getLine(0, 0), nullptr);
        EXPECT_EQ(tile.getOrCreateTileChecked(0, 0), nullptr);
        EXPECT_FALSE(tile.hasLineData(0, 0, 300));
        EXPECT_FALSE(tile.hasContent());
        EXPECT_TRUE(tile.contentBounds().isNull());
        tile.fill(Pixel(1));
        tile.compact();
        tile.compactRect(TRect(0, 0, 300, 200));
        tile.setTileUniform(0, 0, Pixel(1));
        // And it can be sized again.
        ASSERT_TRUE(tile.resize(300, 200));
        tile.setPixel(299, 199, Pixel(1));
        EXPECT_EQ(tile.getPixel(299, 199), Pixel(1));
    }
    EXPECT_TRUE(succeeded);
}

// Sizes no grid can hold fail cleanly instead of wrapping a count.
TYPED_TEST(TileImageModel, HugeAndNegativeSizesFailToTheEmptyImage)
{
    using Tile = typename TestFixture::Tile;
    const struct {
        int w, h;
    } cases[] = {{INT_MAX, INT_MAX}, {-1, 10}, {10, INT_MIN}};
    for (const auto& c : cases) {
        Tile tile(10, 10);
        EXPECT_FALSE(tile.resize(c.w, c.h)) << c.w << " x " << c.h;
        EXPECT_EQ(tile.width, 0);
        EXPECT_EQ(tile.tileCount, 0u);
        EXPECT_EQ(tile.getLine(0, 0), nullptr);
    }
}

// ---- Copies and moves

// Presence, fill value and every byte of every tile (edge remainders too).
template <class Tile>
std::string gridStateOf(const Tile& im)
{
    std::string out = std::to_string(im.width) + "x" + std::to_string(im.height) + ":";
    for (size_t i = 0; i < im.tileCount; ++i) {
        const auto fill = im.fillAt(i);
        out.push_back(im.tileAt(i) ? 'T' : '-');
        out.append(reinterpret_cast<const char*>(&fill), sizeof(fill));
        if (const auto* t = im.tileAt(i))
            out.append(reinterpret_cast<const char*>(t->data), t->byteCount());
    }
    return out;
}

template <class T>
class TileImageCopy : public ::testing::Test {
protected:
    using Tile = CImageTile<T, 128>;
    using Pixel = typename Tile::Pixel;

    // 3 by 2 tiles: absent with the default, absent with a value other than
    // the default, a present tile with a gradient (beyond the edge too), and
    // the default itself not zero, so that every field shows in a copy.
    static Pixel value(int k)
    {
        return std::is_same<T, CImage1>::value ? Pixel(k & 1) : Pixel(k);
    }
    static void sample(Tile& im)
    {
        ASSERT_TRUE(im.resize(300, 200));
        im.defaultFill = value(1);
        im.clear();
        im.setTileUniform(1, 0, value(0));
        im.setTileUniform(2, 1, value(3));
        for (int y = 0; y < 100; ++y)
            for (int x = 128; x < 300; ++x)
                im.setPixel(x, y, value(x * 7 + y));
        T* t = im.getOrCreateTile(0, 1);
        ASSERT_NE(t, nullptr);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                tile_detail::TTileTraits<T>::setPixel(*t, x, y, value(x + 3 * y));
    }

    static void expectDeepCopy(const Tile& copy, const Tile& src)
    {
        EXPECT_EQ(gridStateOf(copy), gridStateOf(src));
        for (size_t i = 0; i < src.tileCount; ++i) {
            if (src.tileAt(i)) {
                EXPECT_NE(copy.tileAt(i), src.tileAt(i)) << "tile " << i << " shared";
            }
        }
    }
};

TYPED_TEST_SUITE(TileImageCopy, TileTypes);

TYPED_TEST(TileImageCopy, CopyIsDeepAndEqual)
{
    using Tile = typename TestFixture::Tile;
    using Pixel = typename TestFixture::Pixel;
    Tile src;
    TestFixture::sample(src);
    const std::string before = gridStateOf(src);

    const Tile copy(src);
    TestFixture::expectDeepCopy(copy, src);
    EXPECT_EQ(copy.defaultFill, Pixel(0)); // as any new image
    EXPECT_NE(copy.getLine(15, 0), nullptr);

    // Assignment over an image of another size keeps its own default.
    Tile assigned(40, 40);
    assigned.defaultFill = Pixel(2);
    assigned.setPixel(1, 1, Pixel(1));
    assigned = src;
    TestFixture::expectDeepCopy(assigned, src);
    EXPECT_EQ(assigned.defaultFill, Pixel(2));
    // Over the same size the present tiles take the copy in place.
    Tile same(300, 200);
    ASSERT_NE(same.getOrCreateTile(0, 1), nullptr);
    ASSERT_NE(same.getOrCreateTile(1, 1), nullptr);
    same = src;
    TestFixture::expectDeepCopy(same, src);
    const Tile& alias = same;
    same = alias;
    TestFixture::expectDeepCopy(same, src);

    // Writing into the copies leaves the source alone.
    Tile mutableCopy(src);
    mutableCopy.setPixel(5, 130, Pixel(1));
    mutableCopy.setPixel(140, 10, Pixel(0));
    mutableCopy.setTileUniform(2, 1, Pixel(0));
    assigned.clear();
    EXPECT_EQ(gridStateOf(src), before);

    // Empty images copy to empty images.
    const Tile none;
    const Tile noneCopy(none);
    EXPECT_EQ(noneCopy.width, 0);
    EXPECT_EQ(noneCopy.tileCount, 0u);
}

TYPED_TEST(TileImageCopy, MovesTakeTheArraysOver)
{
    using Tile = typename TestFixture::Tile;
    using Pixel = typename TestFixture::Pixel;
    Tile src;
    TestFixture::sample(src);
    const std::string before = gridStateOf(src);
    const auto* firstTile = src.tile(0, 1);

    Tile moved(std::move(src));
    EXPECT_EQ(gridStateOf(moved), before);
    EXPECT_EQ(moved.tile(0, 1), firstTile);
    EXPECT_EQ(moved.defaultFill, Pixel(1));
    EXPECT_EQ(src.width, 0);
    EXPECT_EQ(src.tileCount, 0u);
    EXPECT_EQ(src.getLine(0, 0), nullptr);

    Tile target(50, 50);
    target.setPixel(3, 3, Pixel(1));
    target = std::move(moved);
    EXPECT_EQ(gridStateOf(target), before);
    EXPECT_EQ(moved.width, 0);
    EXPECT_EQ(moved.defaultFill, Pixel(0));
    // A moved-from image is an ordinary empty one.
    ASSERT_TRUE(moved.resize(10, 10));
    moved.setPixel(1, 1, Pixel(1));
    EXPECT_EQ(moved.getPixel(1, 1), Pixel(1));
}

// Out of memory at any allocation, a copy is the empty image: never a grid
// with tiles missing.
TYPED_TEST(TileImageCopy, CopyThatRunsOutOfMemoryIsEmpty)
{
    using Tile = typename TestFixture::Tile;
    Tile src;
    TestFixture::sample(src);
    bool succeeded = false;
    int failures = 0;
    for (int n = 0; n < 64 && !succeeded; ++n) {
        std::unique_ptr<Tile> copy;
        Tile assigned(10, 10);
        {
            CImageAllocFailScope fail(n);
            copy.reset(new Tile(src));
            assigned = src;
        }
        succeeded = copy->width == src.width;
        if (succeeded) {
            TestFixture::expectDeepCopy(*copy, src);
            continue;
        }
        ++failures;
        SCOPED_TRACE(n);
        EXPECT_EQ(copy->width, 0);
        EXPECT_EQ(copy->tileCount, 0u);
        EXPECT_EQ(copy->getLine(0, 0), nullptr);
        EXPECT_TRUE(assigned.width == 0 || gridStateOf(assigned) == gridStateOf(src));
        EXPECT_EQ(assigned.width == 0, assigned.tileCount == 0);
    }
    EXPECT_TRUE(succeeded);
    EXPECT_GE(failures, 3); // the arrays, the table of scratch rows and a tile
}

// ---- The 32-bit blend rule on absent tiles

TEST(TileImage, BlendOfATranslucentColourOntoItsOwnFillStillBlends)
{
    // Source-over of a translucent colour onto the same colour raises the
    // alpha; skipping the tile because the values are equal would lose that.
    CImageTile32 tile(128, 128);
    tile.fill(0x80FF0000u);
    CImage32 plain(1, 1);
    plain.fill(0x80FF0000u);
    plain.blendPixel(0, 0, 0x80FF0000u, 255);
    tile.blendPixel(3, 3, 0x80FF0000u, 255);
    EXPECT_EQ(tile.getPixel(3, 3), plain.getPixel(0, 0));
    EXPECT_NE(plain.getPixel(0, 0), 0x80FF0000u);
    // An opaque or transparent colour onto itself changes nothing and
    // creates nothing.
    CImageTile32 opaque(128, 128);
    opaque.fill(0xFF00FF00u);
    opaque.blendPixel(3, 3, 0xFF00FF00u, 128);
    EXPECT_EQ(opaque.tileAt(0), nullptr);
}

TEST(TileImage, MixingTheFillValueIntoAnAbsentTileKeepsItAbsent)
{
    CImageTile16 tile(128, 128);
    tile.fill(40000);
    tile.blendPixel(3, 3, 40000, 32768);
    tile.blendPixelKeepAlpha(3, 3, 40000, 32768);
    EXPECT_EQ(tile.tileAt(0), nullptr);
    EXPECT_EQ(tile.getPixel(3, 3), 40000);
    tile.blendPixel(3, 3, 0, 65535);
    EXPECT_NE(tile.tileAt(0), nullptr);
    EXPECT_EQ(tile.getPixel(3, 3), 0);
    EXPECT_EQ(tile.getPixel(4, 3), 40000);
}

// ---- Grid, life cycle and tiles

TEST(TileImage, NewImageHasAnEmptyGridAndSixteenScratchRows)
{
    CImageTile32 tile;
    EXPECT_EQ(tile.width, 0);
    EXPECT_EQ(tile.getLine(0, 0), nullptr);
    ASSERT_TRUE(tile.resize(300, 200));
    EXPECT_EQ(tile.cols, 3);
    EXPECT_EQ(tile.rows, 2);
    EXPECT_EQ(tile.tileCount, 6u);
    EXPECT_NE(tile.getLine(15, 0), nullptr);
    for (size_t i = 0; i < tile.tileCount; ++i) {
        EXPECT_EQ(tile.tileAt(i), nullptr);
        EXPECT_EQ(tile.fillAt(i), 0u);
    }
    EXPECT_EQ(tile.getPixel(-1, 0), 0u);
    EXPECT_EQ(tile.getPixel(300, 0), 0u);
    EXPECT_EQ(tile.getPixel(299, 199), 0u);
    // Each scratch row spans the whole grid: 3 x 128 pixels.
    uint32_t* row = tile.getLine(15, 0);
    ASSERT_NE(row, nullptr);
    row[383] = 7; // the last pixel of the last segment belongs to the row
    EXPECT_EQ(tile.getLine(-1, 5), tile.getLine(0, 9));
    EXPECT_EQ(tile.getLine(-2, 0), nullptr);
    EXPECT_EQ(tile.getLine(16, 0), nullptr);
}

TEST(TileImage, ResizeToTheSameSizeEmptiesTheImage)
{
    CImageTile8 tile(200, 100);
    tile.setPixel(10, 10, 9);
    tile.setTileUniform(1, 0, 5);
    ASSERT_NE(tile.tileAt(0), nullptr);
    EXPECT_TRUE(tile.resize(200, 100));
    EXPECT_EQ(tile.tileAt(0), nullptr);
    EXPECT_EQ(tile.fillAt(1), 0);
    EXPECT_EQ(tile.getPixel(10, 10), 0);
}

TEST(TileImage, SetPixelCreatesATileOnlyForANewValue)
{
    CImageTile8 tile(256, 128);
    tile.setTileUniform(1, 0, 42);
    tile.setPixel(130, 5, 42);
    EXPECT_EQ(tile.tileAt(1), nullptr);
    tile.setPixel(130, 5, 43);
    ASSERT_NE(tile.tileAt(1), nullptr);
    EXPECT_EQ(tile.getPixel(130, 5), 43);
    EXPECT_EQ(tile.getPixel(131, 5), 42); // the new tile holds the fill value
    EXPECT_EQ(tile.getPixel(255, 127), 42);
    EXPECT_EQ(tile.tileAt(0), nullptr);
}

TEST(TileImage, PlotMaxAndPlotNopOnAbsentTiles)
{
    CImageTile8 tile(128, 128);
    tile.setTileUniform(0, 0, 100);
    tile.plotMax(1, 1, 50, 255);
    EXPECT_EQ(tile.tileAt(0), nullptr);
    tile.plotMax(1, 1, 100, 255);
    EXPECT_NE(tile.tileAt(0), nullptr);
    EXPECT_EQ(tile.getPixel(1, 1), 100);

    CImageTile32 nop(200, 10);
    nop.plotNop(150, 3, 0xFFFFFFFFu, 255);
    EXPECT_EQ(nop.tileAt(0), nullptr);
    ASSERT_NE(nop.tileAt(1), nullptr);
    EXPECT_EQ(nop.getPixel(150, 3), 0u);
    nop.plotNop(200, 3, 0xFFFFFFFFu, 255); // outside: nothing
    nop.plotNop(-1, 3, 0xFFFFFFFFu, 255);
    EXPECT_EQ(nop.tileAt(0), nullptr);
}

TEST(TileImage, TileAccessAndRelease)
{
    CImageTile32 tile(300, 200);
    tile.setTileUniform(2, 1, 0xFF123456u);
    CImage32* t = tile.getOrCreateTile(2, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 128);
    EXPECT_EQ(t->height, 128);
    EXPECT_EQ(t->getPixel(127, 127), 0xFF123456u); // created holding the fill value
    EXPECT_EQ(tile.getOrCreateTile(2, 1), t);
    EXPECT_EQ(tile.getOrCreateTileChecked(3, 0), nullptr);
    EXPECT_EQ(tile.getOrCreateTileChecked(0, 2), nullptr);
    EXPECT_EQ(tile.getOrCreateTileChecked(-1, 0), nullptr);
    tile.setTileUniform(3, 0, 1); // outside the grid: nothing
    tile.releaseTile(2, 1);
    EXPECT_EQ(tile.tileAt(5), nullptr);
    EXPECT_EQ(tile.fillAt(5), tile.defaultFill);
}

TEST(TileImage, TileWhosePixelsCannotBeHadStaysAbsent)
{
    CImageTile8 tile(256, 128);
    tile.setTileUniform(1, 0, 7);
    {
        CImageAllocFailScope fail(0);
        tile.setPixel(200, 1, 9);
        EXPECT_EQ(tile.getOrCreateTile(0, 0), nullptr);
        std::vector<uint8_t> row(256, 3);
        EXPECT_FALSE(tile.writeLine(row.data(), 0, 0, 256));
    }
    EXPECT_EQ(tile.tileAt(0), nullptr);
    EXPECT_EQ(tile.tileAt(1), nullptr);
    EXPECT_EQ(tile.getPixel(200, 1), 7);
    EXPECT_EQ(tile.getPixel(0, 0), 0);
}

// A tile an image lets go of leaves nothing behind: a tile made after it,
// by any image of its kind and perhaps on the same memory, holds only its
// fill value and what is painted on it; and a tile that cannot be had
// stays absent.
TEST(TileImage, ATileMadeAfterOneLetGoIsFilledAnew)
{
    CImageTile32 a(256, 256);
    a.setPixel(130, 131, 0xFF112233u);
    ASSERT_NE(a.tile(1, 1), nullptr);
    a.releaseTile(1, 1);
    EXPECT_EQ(a.tile(1, 1), nullptr);

    CImageTile32 b(128, 128);
    b.setPixel(5, 5, 0xFF102030u);
    EXPECT_EQ(b.getPixel(2, 3), 0u) << "the old pixels are gone";
    EXPECT_EQ(b.getPixel(5, 5), 0xFF102030u);
    b.releaseTile(0, 0);
    {
        CImageAllocFailScope fail(0);
        EXPECT_EQ(b.getOrCreateTile(0, 0), nullptr);
    }
    EXPECT_EQ(b.tile(0, 0), nullptr);
}

// A swap trades what each position holds, tile objects and fill values,
// without copying; each image's defaultFill stays, so content follows the
// position's own rule afterwards.
TEST(TileImage, SwapTileAtTradesTilesAndFillValues)
{
    CImageTile8 a(256, 128), b(256, 128);
    b.defaultFill = 9;
    CImage8* painted = a.getOrCreateTile(0, 0);
    ASSERT_NE(painted, nullptr);
    painted->setPixelUnchecked(3, 4, 200);
    b.setTileUniform(0, 0, 60);
    a.setTileUniform(1, 0, 70);

    a.swapTileAt(0, b);
    a.swapTileAt(1, b);
    EXPECT_EQ(b.tileAt(0), painted);
    EXPECT_EQ(b.getPixel(3, 4), 200);
    EXPECT_EQ(a.tileAt(0), nullptr);
    EXPECT_EQ(a.getPixel(3, 4), 60);
    EXPECT_EQ(b.fillAt(1), 70);
    EXPECT_EQ(a.fillAt(1), 0);
    EXPECT_EQ(a.defaultFill, 0);
    EXPECT_EQ(b.defaultFill, 9);
    EXPECT_TRUE(a.hasContentAt(0));   // fill 60 over defaultFill 0
    EXPECT_FALSE(a.hasContentAt(1));  // b's fill 0 is a's defaultFill
    EXPECT_EQ(a.presentTileCount() + b.presentTileCount(), 1u);

    // Twice restores both.
    a.swapTileAt(0, b);
    a.swapTileAt(1, b);
    EXPECT_EQ(a.tileAt(0), painted);
    EXPECT_EQ(b.fillAt(0), 60);
    EXPECT_EQ(a.fillAt(1), 70);
    EXPECT_EQ(b.fillAt(1), 0);
}

// A fill value set over a present tile leaves the tile and its pixels in
// place; an absent position reads its new value at once.
TEST(TileImage, SetFillValueKeepsAPresentTile)
{
    CImageTile16 tile(256, 128);
    tile.setPixel(1, 1, 500);
    tile.setFillValue(0, 0, 40000);
    tile.setFillValue(1, 0, 30000);
    EXPECT_NE(tile.tile(0, 0), nullptr);
    EXPECT_EQ(tile.getPixel(1, 1), 500);
    EXPECT_EQ(tile.getPixel(0, 0), 0);
    EXPECT_EQ(tile.getPixel(200, 5), 30000);
    EXPECT_EQ(tile.fillValue(0, 0), 40000);
    std::vector<size_t> visited;
    tile.forEachTile([&visited](size_t i, CImage16&) { visited.push_back(i); });
    EXPECT_EQ(visited, std::vector<size_t>{0});
}

TEST(TileImage, FreeTilesLeavesNoGrid)
{
    CImageTile16 tile(300, 300);
    tile.setPixel(1, 1, 5);
    tile.freeTiles();
    EXPECT_EQ(tile.tileCount, 0u);
    EXPECT_EQ(tile.getPixel(1, 1), 0);
    tile.setPixel(1, 1, 5);
    EXPECT_FALSE(tile.hasLineData(0, 1, 300));
    ASSERT_TRUE(tile.resize(300, 300));
    tile.setPixel(1, 1, 5);
    EXPECT_EQ(tile.getPixel(1, 1), 5);
}

// ---- Compaction

TEST(TileImage, CompactRectVisitsOneTileBeyondTheRectangle)
{
    CImageTile8 tile(512, 512);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            ASSERT_NE(tile.getOrCreateTile(c, r), nullptr);
    tile.compactRect(TRect(10, 10, 20, 20));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(tile.tileAt(r * 4 + c) == nullptr, r < 2 && c < 2) << c << ", " << r;

    CImageTile8 nullRect(512, 512);
    ASSERT_NE(nullRect.getOrCreateTile(0, 0), nullptr);
    ASSERT_NE(nullRect.getOrCreateTile(1, 1), nullptr);
    nullRect.compactRect(TRect()); // the null rectangle is the one tile (0, 0)
    EXPECT_EQ(nullRect.tileAt(0), nullptr);
    EXPECT_NE(nullRect.tileAt(5), nullptr);

    // Rectangles reaching past the grid, or wholly outside it, are safe.
    tile.compactRect(TRect(-1000, -1000, 5000, 5000));
    tile.compactRect(TRect(INT_MAX - 10, INT_MAX - 10, 10, 10));
    EXPECT_EQ(tile.tileAt(10), nullptr);
}

TEST(TileImage, CompactionCleansTransparentColours)
{
    CImageTile32 tile(128, 128);
    CImage32* t = tile.getOrCreateTile(0, 0);
    ASSERT_NE(t, nullptr);
    t->fill(0x00FF0000u);
    t->setPixelUnchecked(5, 5, 0x0000FF00u);
    tile.compact(); // not uniform: cleaned, kept
    ASSERT_EQ(tile.tileAt(0), t);
    EXPECT_EQ(tile.getPixel(5, 5), 0u);
    EXPECT_EQ(tile.getPixel(0, 0), 0u);
    tile.compact();
    EXPECT_EQ(tile.tileAt(0), nullptr);
    EXPECT_EQ(tile.fillAt(0), 0u);

    CImageTile64 wide(128, 128);
    wide.getOrCreateTile(0, 0)->fill(0x0000FFFF00000000ull);
    wide.compact();
    EXPECT_EQ(wide.tileAt(0), nullptr);
    EXPECT_EQ(wide.fillAt(0), 0u);

    CImageTile32 red(128, 128);
    red.getOrCreateTile(0, 0)->fill(0x00FF0000u);
    red.compact();
    EXPECT_EQ(red.tileAt(0), nullptr);
    EXPECT_EQ(red.fillAt(0), 0u);
}

// ---- Row protocol

TEST(TileImage, ReadLineLoadsTheSegmentsTheSpanTouches)
{
    CImageTile8 tile(384, 10);
    tile.setTileUniform(0, 0, 1);
    tile.setTileUniform(1, 0, 2);
    tile.setTileUniform(2, 0, 3);
    uint8_t* row = tile.getLine(0, 0);
    ASSERT_NE(row, nullptr);
    auto reset = [&] { std::fill(row, row + 384, uint8_t(0xEE)); };

    reset();
    ASSERT_EQ(tile.readLine(row, 0, 4, 128), row); // ends on a boundary: one segment more
    EXPECT_EQ(row[0], 1);
    EXPECT_EQ(row[128], 2);
    EXPECT_EQ(row[256], 0xEE);

    CImageTile8 narrow(128, 10);
    narrow.setTileUniform(0, 0, 9);
    uint8_t* nrow = narrow.getLine(0, 0);
    ASSERT_EQ(narrow.readLine(nrow, 0, 0, 128), nrow);
    EXPECT_EQ(nrow[127], 9);

    reset();
    EXPECT_EQ(tile.readLine(row, -10, 0, 5), nullptr);
    EXPECT_EQ(row[0], 0xEE);
    EXPECT_EQ(tile.readLine(row, 0, -1, 10), nullptr);
    EXPECT_EQ(tile.readLine(row, 0, 10, 10), nullptr);
    EXPECT_EQ(tile.readLine(nullptr, 0, 0, 10), nullptr);

    reset();
    EXPECT_EQ(tile.readLine(row, 1000, 0, 5), row); // beyond the width: the last column
    EXPECT_EQ(row[256], 3);
    EXPECT_EQ(row[0], 0xEE);
    reset();
    EXPECT_EQ(tile.readLine(row, INT_MAX - 3, 0, INT_MAX), row);
    EXPECT_EQ(row[383], 3);
}

TEST(TileImage, WriteLineCreatesTilesOnlyWhereContentArrives)
{
    CImageTile8 tile(256, 10);
    tile.setTileUniform(1, 0, 255);
    uint8_t* row = tile.getLine(3, 0);
    ASSERT_NE(row, nullptr);
    std::fill(row, row + 256, uint8_t(0));
    EXPECT_TRUE(tile.writeLine(row, 0, 2, 200));
    EXPECT_EQ(tile.tileAt(0), nullptr); // blank over no content
    ASSERT_NE(tile.tileAt(1), nullptr); // blank over fill 255: a tile row of zeros
    EXPECT_EQ(tile.getPixel(130, 2), 0);
    EXPECT_EQ(tile.getPixel(130, 3), 255);

    std::fill(row, row + 256, uint8_t(0));
    EXPECT_FALSE(tile.writeLine(row, 0, 2, 100)); // only segment 0, skipped
    EXPECT_FALSE(tile.writeLine(row, 0, -1, 256));
    EXPECT_FALSE(tile.writeLine(row, 0, 10, 256));
    EXPECT_FALSE(tile.writeLine(nullptr, 0, 2, 256));
    row[5] = 1;
    EXPECT_TRUE(tile.writeLine(row, -500, 4, 501)); // cut to segment 0
    EXPECT_EQ(tile.getPixel(5, 4), 1);
    EXPECT_TRUE(tile.writeLine(row, INT_MAX, 4, INT_MAX)); // cut to the last column
}

TEST(TileImage, OneBitRowsArePackedSixteenBytesPerTile)
{
    CImageTile1 tile(200, 5);
    tile.setTileUniform(1, 0, 1);
    uint8_t* row = tile.getLine(0, 0);
    ASSERT_EQ(tile.readLine(row, 0, 0, 200), row);
    EXPECT_EQ(row[15], 0x00);
    EXPECT_EQ(row[16], 0xFF);
    EXPECT_EQ(row[31], 0xFF);
    row[0] = 0x81; // pixels 0 and 7
    row[16] = 0xFE; // pixel 128 cleared
    EXPECT_TRUE(tile.writeLine(row, 0, 0, 200));
    EXPECT_EQ(tile.getPixel(0, 0), 1);
    EXPECT_EQ(tile.getPixel(1, 0), 0);
    EXPECT_EQ(tile.getPixel(7, 0), 1);
    EXPECT_EQ(tile.getPixel(128, 0), 0);
    EXPECT_EQ(tile.getPixel(129, 0), 1);
    EXPECT_EQ(tile.getPixel(128, 1), 1);
}

// ---- Queries

TEST(TileImage, HasLineDataLooksAtTheTouchedColumns)
{
    CImageTile8 tile(384, 300);
    EXPECT_FALSE(tile.hasLineData(0, 5, 384));
    tile.setTileUniform(2, 0, 7);
    EXPECT_TRUE(tile.hasLineData(0, 5, 384));
    EXPECT_FALSE(tile.hasLineData(0, 130, 384)); // another tile row

    const struct {
        int x, w;
        bool expected;
    } cases[] = {
        {0, 128, false},  // columns 0 and 1
        {0, 256, true},   // ends on the boundary of column 2: included
        {0, 255, false},
        {300, 10, true},
        {-500, 400, false},
        {-500, 800, true},
        {250, 10, true},
        {1000, 10, false}, // starts beyond the grid: no column
        {INT_MAX, INT_MAX, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tile.hasLineData(c.x, 5, c.w), c.expected) << c.x << " + " << c.w;
    EXPECT_FALSE(tile.hasLineData(0, -1, 384));
    EXPECT_FALSE(tile.hasLineData(0, 300, 384));

    CImageTile8 two(256, 128);
    two.setTileUniform(1, 0, 7);
    EXPECT_TRUE(two.hasLineData(0, 0, 128)); // the column holding x + w
    EXPECT_TRUE(two.hasLineData(0, 0, 256));
    two.releaseTile(1, 0);
    ASSERT_NE(two.getOrCreateTile(0, 0), nullptr); // a present tile of zeros counts
    EXPECT_TRUE(two.hasLineData(0, 0, 10));
}

TEST(TileImage, ContentAndBounds)
{
    CImageTile8 empty;
    EXPECT_FALSE(empty.hasContent());
    EXPECT_TRUE(empty.tileBounds().isNull());
    EXPECT_TRUE(empty.contentBounds().isNull());

    CImageTile8 tile(200, 100);
    EXPECT_FALSE(tile.hasContent());
    EXPECT_TRUE(tile.contentBounds().isNull());
    tile.setTileUniform(1, 0, 5);
    EXPECT_TRUE(tile.hasContent());
    EXPECT_EQ(tile.tileBounds(), TRect(128, 0, 72, 100));
    EXPECT_EQ(tile.contentBounds(), TRect(128, 0, 72, 100));

    CImageTile32 one(400, 300);
    one.setPixel(300, 5, 0x00000001u); // colour bits alone count
    EXPECT_EQ(one.tileBounds(), TRect(256, 0, 128, 128));
    EXPECT_EQ(one.contentBounds(), TRect(300, 5, 1, 1));
    one.setPixel(10, 250, 0xFF000000u);
    EXPECT_EQ(one.contentBounds(), TRect(10, 5, 291, 246));

    // A tile of zeros has tile bounds but no content bounds.
    CImageTile64 zeros(300, 300);
    ASSERT_NE(zeros.getOrCreateTile(1, 1), nullptr);
    EXPECT_TRUE(zeros.hasContent());
    EXPECT_EQ(zeros.tileBounds(), TRect(128, 128, 128, 128));
    EXPECT_TRUE(zeros.contentBounds().isNull());

    CImageTile1 bits(130, 130);
    bits.setPixel(129, 129, 1);
    EXPECT_EQ(bits.contentBounds(), TRect(129, 129, 1, 1));

    CImageTile16 grey(1, 1);
    grey.setPixel(0, 0, 65535);
    EXPECT_EQ(grey.contentBounds(), TRect(0, 0, 1, 1));
}

TEST(TileImage, ConstImageLendsItsScratchRows)
{
    CImageTile32 tile(130, 2);
    tile.setPixel(129, 1, 0xFF0000FFu);
    const CImageTile32& source = tile;
    uint32_t* row = source.getLine(7, 1);
    ASSERT_EQ(source.readLine(row, 0, 1, 130), row);
    EXPECT_EQ(row[129], 0xFF0000FFu);
}

// Rows are allocated on their slot's first use, which on a const image (a
// blit's source) may come from tasks on several threads at once: threads
// asking for one slot get the one row, and every slot's row is its own and
// spans the grid.
TEST(TileImage, ConstImageLendsFreshRowsOnSeveralThreads)
{
    constexpr int kSlots = CImageTile32::kScratchSlots;
    constexpr int kThreads = 2 * kSlots;
    const CImageTile32 tile(1000, 10); // 8 columns: rows of 1024 pixels
    ASSERT_EQ(tile.cols, 8);
    std::vector<uint32_t*> got(kThreads, nullptr);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k)
        threads.emplace_back([&tile, &got, &waiting, k] {
            // All start together, so that first uses meet.
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            got[size_t(k)] = tile.getLine(k % kSlots, 0);
        });
    for (std::thread& t : threads)
        t.join();
    for (int s = 0; s < kSlots; ++s) {
        SCOPED_TRACE(s);
        ASSERT_NE(got[size_t(s)], nullptr);
        EXPECT_EQ(got[size_t(s + kSlots)], got[size_t(s)]);
        EXPECT_EQ(tile.getLine(s, 0), got[size_t(s)]);
        std::fill(got[size_t(s)], got[size_t(s)] + 1024, uint32_t(s));
    }
    for (int s = 0; s < kSlots; ++s)
        EXPECT_EQ(std::count(got[size_t(s)], got[size_t(s)] + 1024, uint32_t(s)), 1024) << s;
}

// A row that cannot be had on its slot's first use is null, as for an image
// without rows: the image is otherwise unchanged, the rows already lent stay,
// and a later ask gets the row. An operation that cannot do without the row
// says it failed.
TEST(TileImage, RowThatCannotBeHadOnFirstUseIsNullAndChangesNothing)
{
    constexpr size_t kRowBytes = 3 * CImageTile32::kSegmentBytes; // 300 wide
    CImageTile32 tile(300, 200);
    tile.setPixel(299, 199, 0xFF112233u);
    tile.setTileUniform(0, 0, 0x80FFFFFFu);
    uint32_t* lent = tile.getLine(2, 0);
    ASSERT_NE(lent, nullptr);
    const std::string before = gridStateOf(tile);
    CImage32 plain(300, 2);
    plain.fill(0xFF445566u);
    CImageTile32 converted;
    {
        CImageAllocFailScope fail([](size_t size) { return size == kRowBytes; });
        EXPECT_EQ(tile.getLine(5, 0), nullptr);
        EXPECT_EQ(tile.getLine(2, 0), lent);
        EXPECT_FALSE(fromImage(converted, plain));
    }
    EXPECT_EQ(gridStateOf(tile), before);
    uint32_t* row = tile.getLine(5, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row, lent);
    row[299] = 7; // the row spans the grid
    EXPECT_TRUE(fromImage(converted, plain));
    EXPECT_EQ(converted.getPixel(299, 1), 0xFF445566u);
}

TEST(TileImage, DeleteImagePair)
{
    CImage32* a = new CImage32(4, 4);
    CImage8* b = nullptr;
    deleteImagePair(a, b);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

TEST(TileImage, FreePointerArray)
{
    int count = 3;
    int** array = nullptr;
    freePointerArray(&array, &count);
    EXPECT_EQ(count, 3);
    array = static_cast<int**>(std::malloc(3 * sizeof(int*)));
    array[0] = static_cast<int*>(std::malloc(4));
    array[1] = nullptr;
    array[2] = static_cast<int*>(std::malloc(4));
    freePointerArray(&array, &count);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(count, 0);
}

} // namespace
} // namespace vemo
