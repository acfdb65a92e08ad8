#include "image/tile_rows.h"

#include "core/cpu_avx2.h"
#include "core/parallel_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace vemo {
namespace {

using tile_rows_detail::TRowOps;

// ---- Per pixel type: values that often repeat a fill value, the widest
// opacity, and a random value.

template <class T>
struct TRowModel;

template <>
struct TRowModel<CImage1> {
    using Pixel = uint8_t;
    static std::vector<Pixel> values() { return {0, 1}; }
    // The 1-bit mask spans have their own ops; the others would fall back to
    // replacing, which acts on an empty source.
    static std::vector<TBlendOp> blitOps() { return {kBlendCopy, kBlendOr, kBlendInvert}; }
    static int maxOpacity() { return 255; }
    static Pixel read(const CImage1& im, int x, int y) { return Pixel(im.getPixel(x, y)); }
    static void clear(CImage1& im) { im.fill(0); }
};
template <>
struct TRowModel<CImage8> {
    static std::vector<TBlendOp> blitOps() { return {kBlendCopy, kBlendNormal, kBlendNormalOver}; }
    using Pixel = uint8_t;
    static std::vector<Pixel> values() { return {0, 5, 255, 77}; }
    static int maxOpacity() { return 255; }
    static Pixel read(const CImage8& im, int x, int y) { return Pixel(im.getPixel(x, y)); }
    static void clear(CImage8& im) { im.fill(0); }
};
template <>
struct TRowModel<CImage16> {
    static std::vector<TBlendOp> blitOps() { return {kBlendCopy, kBlendNormal, kBlendNormalOver}; }
    using Pixel = uint16_t;
    static std::vector<Pixel> values() { return {0, 5, 65535, 40000}; }
    static int maxOpacity() { return 65535; }
    static Pixel read(const CImage16& im, int x, int y) { return Pixel(im.getPixel(x, y)); }
    static void clear(CImage16& im) { im.fill(0); }
};
template <>
struct TRowModel<CImage32> {
    static std::vector<TBlendOp> blitOps() { return {kBlendCopy, kBlendNormal, kBlendNormalOver}; }
    using Pixel = uint32_t;
    static std::vector<Pixel> values()
    {
        return {0, 0xFF000000u, 0xFFFFFFFFu, 0x80FF2040u, 0x00FF00FFu};
    }
    static int maxOpacity() { return 255; }
    static Pixel read(const CImage32& im, int x, int y) { return im.getPixel(x, y); }
    static void clear(CImage32& im) { im.fill(0u); }
};
template <>
struct TRowModel<CImage64> {
    static std::vector<TBlendOp> blitOps() { return {kBlendCopy, kBlendNormal, kBlendNormalOver}; }
    using Pixel = uint64_t;
    static std::vector<Pixel> values()
    {
        return {0, 0xFFFF000000000000ull, 0xFFFFFFFFFFFFFFFFull, 0x8000FFFF12340000ull,
                0x0000FFFF0000FFFFull};
    }
    static int maxOpacity() { return 65535; }
    static Pixel read(const CImage64& im, int x, int y) { return im.getPixel(x, y); }
    static void clear(CImage64& im) { im.fill(uint64_t(0)); }
};

// A tile image and the plain image it must always equal.
template <class T>
struct TPair {
    CImageTile<T, 128> tile;
    T plain;
};

template <class T>
class TileRowsModel : public ::testing::Test {
protected:
    using M = TRowModel<T>;
    using Ops = TRowOps<T>;
    using Pixel = typename M::Pixel;
    using Param = typename Ops::Param;
    using Opacity = typename Param::opacity_type;

    std::mt19937 rng{12345};
    int lastKind = -1; // the operation a failure follows

    int rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    Pixel value()
    {
        const std::vector<Pixel> v = M::values();
        return v[size_t(rand(0, int(v.size()) - 1))];
    }
    Opacity opacity()
    {
        const int choices[] = {0, M::maxOpacity() / 2, M::maxOpacity()};
        return Opacity(choices[rand(0, 2)]);
    }
    // A rectangle coordinate: often inside, sometimes outside on either side.
    int coord(int size) { return rand(-size / 2, size + size / 4); }

    void init(TPair<T>& p, int w, int h)
    {
        ASSERT_TRUE(p.tile.resize(w, h));
        ASSERT_TRUE(p.plain.resize(w, h));
        M::clear(p.plain);
    }

    // ---- The model: the same span functions on the plain image's rows, over
    // a clip computed pixel by pixel.
    static void modelFill(TPair<T>& p, const Param& param, int x, int y, int w, int h)
    {
        const int x0 = std::max(x, 0), x1 = std::min(x + w, p.plain.width);
        for (int r = std::max(y, 0); r < std::min(y + h, p.plain.height); ++r)
            if (x1 > x0)
                Ops::fill(param, p.plain.getLine(0, r), x0, x1 - x0);
    }
    static void modelBlit(T& dst, const Param& param, int dx, int dy, const T& src, int sx, int sy,
                          int sw, int sh)
    {
        const typename Ops::Func fn = Ops::select(param);
        for (int j = 0; j < sh; ++j) {
            const int s = sy + j, y = dy + j;
            if (s < 0 || s >= src.height || y < 0 || y >= dst.height)
                continue;
            int i0 = 0;
            while (i0 < sw && (sx + i0 < 0 || dx + i0 < 0))
                ++i0;
            int i1 = sw;
            while (i1 > i0 && (sx + i1 > src.width || dx + i1 > dst.width))
                --i1;
            if (i1 > i0)
                Ops::run(param, fn, src.getLine(0, s), sx + i0, dst.getLine(0, y), dx + i0,
                         i1 - i0);
        }
    }

    void expectEqual(const TPair<T>& p, const char* what)
    {
        for (int y = 0; y < p.plain.height; ++y)
            for (int x = 0; x < p.plain.width; ++x)
                if (p.tile.getPixel(x, y) != M::read(p.plain, x, y)) {
                    ADD_FAILURE() << what << " (operation " << lastKind << "): pixel (" << x
                                  << ", " << y << ") tile "
                                  << uint64_t(p.tile.getPixel(x, y)) << " plain "
                                  << uint64_t(M::read(p.plain, x, y));
                    return;
                }
    }

    // After compaction no present tile is uniform (two passes: the first may
    // only clean transparent colours), and the pixels still agree once the
    // model has been cleaned the same way.
    void compactAndCheck(TPair<T>& p)
    {
        p.tile.compact();
        p.tile.compact();
        p.plain.cleanTransparent();
        for (int r = 0; r < p.tile.rows; ++r)
            for (int c = 0; c < p.tile.cols; ++c)
                if (const T* t = p.tile.tile(c, r)) {
                    Pixel v = 0;
                    EXPECT_FALSE(tile_detail::TTileTraits<T>::isUniform(*t, v))
                        << "uniform tile (" << c << ", " << r << ") kept";
                }
        expectEqual(p, "after compaction");
    }

    // One random operation on pair a, with b as the other image of a blit.
    void step(TPair<T>& a, TPair<T>& b)
    {
        const int w = a.plain.width, h = a.plain.height;
        const int kind = rand(0, 8);
        lastKind = kind;
        if (kind == 0) {
            const int x = coord(w), y = coord(h), rw = rand(-5, w), rh = rand(-5, h);
            const Pixel v = value();
            const bool drawn = fillRect(a.tile, x, y, rw, rh, v);
            Param param = Ops::defaults();
            param.color = v;
            modelFill(a, param, x, y, rw, rh);
            const bool inside = rw > 0 && rh > 0 && x < w && y < h && x + rw > 0 && y + rh > 0;
            EXPECT_EQ(drawn, inside);
        } else if (kind == 1) {
            const int x = coord(w), y = coord(h), rw = rand(1, w), rh = rand(1, h);
            const Pixel v = value();
            const Opacity o = opacity();
            (void)fillRectOpacity(a.tile, x, y, rw, rh, v, o);
            Param param = Ops::defaults();
            param.op = kBlendNormal;
            param.color = v;
            param.opacity = o;
            modelFill(a, param, x, y, rw, rh);
        } else if (kind == 2) {
            const int x0 = coord(w), x1 = coord(w), y = rand(-2, h + 1);
            const Pixel v = value();
            const Opacity o = opacity();
            const bool drawn = drawHLine(a.tile, x0, x1, y, v, o);
            Param param = Ops::defaults();
            param.op = kBlendNormalOver;
            param.color = v;
            param.opacity = o;
            modelFill(a, param, std::min(x0, x1), y, std::abs(x1 - x0) + 1, 1);
            const bool inside = y >= 0 && y < h && std::max(x0, x1) >= 0 && std::min(x0, x1) < w;
            EXPECT_EQ(drawn, inside);
        } else if (kind == 3) {
            const double x0 = coord(w) + rand(0, 99) / 100.0;
            const double x1 = coord(w) + rand(0, 99) / 100.0;
            const int y = rand(0, h - 1);
            const Pixel v = value();
            const Opacity o = opacity();
            EXPECT_TRUE(drawHLineAA(a.tile, x0, x1, y, v, o));
            Param param = Ops::defaults();
            param.color = v;
            param.opacity = o;
            modelAA(a, param, x0, x1, y);
        } else if (kind == 7) {
            compactAndCheck(a);
        } else if (kind == 8) {
            // Clearing a whole tile-aligned block with the default value makes
            // absent-able tiles for compaction to find.
            const int x = rand(0, a.tile.cols - 1) * 128, y = rand(0, a.tile.rows - 1) * 128;
            (void)fillRect(a.tile, x, y, 128, 128, Pixel(0));
            Param param = Ops::defaults();
            param.color = 0;
            modelFill(a, param, x, y, 128, 128);
        } else {
            const std::vector<TBlendOp> ops = M::blitOps();
            Param param = Ops::defaults();
            param.op = ops[size_t(rand(0, int(ops.size()) - 1))];
            param.opacity = opacity();
            param.color = value();
            const bool self = kind == 6;
            TPair<T>& src = self ? a : b;
            const int sw = src.plain.width, sh = src.plain.height;
            const int sx = coord(sw), sy = coord(sh), bw = rand(1, sw), bh = rand(1, sh);
            const int dx = coord(w), dy = coord(h);
            if (kind == 4 && param.op == kBlendCopy)
                (void)paste(a.tile, dx, dy, src.tile);
            else
                (void)blit(a.tile, param, dx, dy, src.tile, sx, sy, bw, bh);
            if (self) {
                T copy;
                ASSERT_TRUE(copy.resize(sw, sh));
                for (int y = 0; y < sh; ++y)
                    for (int x = 0; x < sw; ++x)
                        copyPixel(copy, src.plain, x, y);
                modelBlit(a.plain, param, dx, dy, copy, sx, sy, bw, bh);
            } else if (kind == 4 && param.op == kBlendCopy) {
                modelBlit(a.plain, Ops::defaults(), dx, dy, src.plain, 0, 0, sw, sh);
            } else {
                modelBlit(a.plain, param, dx, dy, src.plain, sx, sy, bw, bh);
            }
        }
    }

    static void modelAA(TPair<T>& p, const Param& param, double x0, double x1, int y)
    {
        Ops::fillAA(param, p.plain.getLine(0, y), p.plain.width, std::min(x0, x1),
                    std::max(x0, x1));
    }
    static void copyPixel(T& to, const T& from, int x, int y)
    {
        to.setPixelUnchecked(x, y, M::read(from, x, y));
    }

    void runModel(int w, int h, int w2, int h2, unsigned seed)
    {
        rng.seed(seed);
        TPair<T> a, b;
        init(a, w, h);
        init(b, w2, h2);
        for (int i = 0; i < 60 && !HasFailure(); ++i) {
            const bool onA = rand(0, 1) == 0;
            step(onA ? a : b, onA ? b : a);
            expectEqual(onA ? a : b, "after a random operation");
        }
        compactAndCheck(a);
        compactAndCheck(b);
    }
};

using TileTypes = ::testing::Types<CImage1, CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(TileRowsModel, TileTypes);

TYPED_TEST(TileRowsModel, RandomOperationsMatchAPlainImage)
{
    struct Size {
        int w, h, w2, h2;
    };
    const Size sizes[] = {{300, 200, 260, 140}, {128, 128, 129, 1}, {1, 300, 257, 255},
                          {200, 130, 200, 130}};
    unsigned seed = 1;
    for (const Size& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " / " << s.w2 << "x" << s.h2);
        this->runModel(s.w, s.h, s.w2, s.h2, seed++);
        this->runModel(s.w, s.h, s.w2, s.h2, seed++);
    }
}

// ---- Fills and copying blits take shorter ways than the row path; they
// must end with exactly what it gives: the same tiles present, the same fill
// values and the same bytes in every tile, beyond the image edge included.

// The row path itself, as the model.
template <class T>
bool rowPathBlit(CImageTile<T, 128>& dst, const TTileBlendParam<T>& param, int dx, int dy,
                 const CImageTile<T, 128>& src, int sx, int sy, int sw, int sh)
{
    using Ops = TRowOps<T>;
    TBlitRect b(sx, sy, sw, sh, dx, dy);
    if (!clipBlit(src.width, src.height, dst.width, dst.height, b))
        return false;
    const typename Ops::Func fn = Ops::select(param);
    const bool mayskip = blendOpSkipsEmptySource(param.op);
    for (int k = 0; k < b.height; ++k) {
        const int y = b.dy + k, s = b.sy + k;
        if (mayskip && !src.hasLineData(b.sx, s, b.width))
            continue;
        const typename Ops::Row* from = src.readLine(src.getLine(0, 0), b.sx, s, b.width);
        typename Ops::Row* to = dst.readLine(dst.getLine(0, 0), b.dx, y, b.width);
        if (!from || !to)
            continue;
        Ops::run(param, fn, from, b.sx, to, b.dx, b.width);
        dst.writeLine(to, b.dx, y, b.width);
    }
    return true;
}

template <class T>
bool rowPathFill(CImageTile<T, 128>& im, const TTileBlendParam<T>& param, int x, int y, int w,
                 int h)
{
    if (!clipRectToSize(im.width, im.height, x, y, w, h))
        return false;
    for (int r = y; r < y + h; ++r) {
        typename TRowOps<T>::Row* row = im.readLine(im.getLine(0, 0), x, r, w);
        if (!row)
            continue;
        TRowOps<T>::fill(param, row, x, w);
        im.writeLine(row, x, r, w);
    }
    return true;
}

// Presence, fill value and every byte of every tile, position by position.
template <class T>
std::string tileStateOf(const CImageTile<T, 128>& im)
{
    std::string out;
    for (size_t i = 0; i < im.tileCount; ++i) {
        const typename CImageTile<T, 128>::Pixel fill = im.fillAt(i);
        out.push_back(im.tileAt(i) ? 'T' : '-');
        out.append(reinterpret_cast<const char*>(&fill), sizeof(fill));
        if (const T* t = im.tileAt(i))
            out.append(reinterpret_cast<const char*>(t->data), t->byteCount());
    }
    return out;
}

// Where two states first differ, for the failure message.
std::string firstDifference(const std::string& a, const std::string& b)
{
    size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k])
        ++k;
    return "byte " + std::to_string(k) + " of " + std::to_string(a.size()) + " / "
           + std::to_string(b.size());
}

template <class T>
class TileRowsShortPaths : public TileRowsModel<T> {
protected:
    using Image = CImageTile<T, 128>;
    using Traits = tile_detail::TTileTraits<T>;
    using typename TileRowsModel<T>::Pixel;
    using typename TileRowsModel<T>::Param;

    Pixel noise()
    {
        const Pixel v = Pixel(this->rng() * 0x9E3779B97F4A7C15ull >> 13);
        return std::is_same<T, CImage1>::value ? Pixel(v & 1) : v;
    }

    // Every kind of position: absent with the default, a zero or another
    // fill value; present and uniform, noisy, or blank in its first rows
    // (which decides where writeLine first makes a tile). Present tiles
    // hold noise beyond the image edge too.
    void randomImage(Image& im, int w, int h, Pixel defaultFill)
    {
        ASSERT_TRUE(im.resize(w, h));
        im.defaultFill = defaultFill;
        im.clear();
        for (int r = 0; r < im.rows; ++r)
            for (int c = 0; c < im.cols; ++c) {
                const int kind = this->rand(0, 5);
                if (kind == 0)
                    continue;
                if (kind == 1) {
                    im.setTileUniform(c, r, 0);
                    continue;
                }
                if (kind == 2) {
                    im.setTileUniform(c, r, this->value());
                    continue;
                }
                T* t = im.getOrCreateTile(c, r);
                ASSERT_NE(t, nullptr);
                const Pixel flat = this->value();
                const int blankRows = kind == 5 ? this->rand(1, 127) : 0;
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x)
                        Traits::setPixel(*t, x, y,
                                         y < blankRows ? Pixel(0) : (kind == 3 ? flat : noise()));
            }
    }

    // A coordinate of a rectangle side: on tile lines, near them, or
    // anywhere, often reaching outside.
    int edge(int size)
    {
        switch (this->rand(0, 2)) {
        case 0:
            return this->rand(-1, (size + 127) / 128 + 1) * 128;
        case 1:
            return this->rand(-1, (size + 127) / 128 + 1) * 128 + this->rand(-2, 2);
        default:
            return this->rand(-size / 4, size + size / 4);
        }
    }

    void expectSame(const Image& fast, const Image& model, const char* what, int k)
    {
        const std::string a = tileStateOf(fast), b = tileStateOf(model);
        if (a != b)
            ADD_FAILURE() << what << " #" << k << " differs from the row path at "
                          << firstDifference(a, b);
    }

    // A span [a, b) from two random sides; often empty.
    void span(int size, int& a, int& len)
    {
        a = edge(size);
        int b = edge(size);
        if (b < a)
            std::swap(a, b);
        len = b - a;
    }

    void run(int w, int h, int w2, int h2)
    {
        const TBlendOp fillOps[] = {kBlendCopy, kBlendNormal, kBlendNormalOver, kBlendMax,
                                    kBlendOr, kBlendAnd, kBlendInvert};
        for (int k = 0; k < 40 && !this->HasFailure(); ++k) {
            const Pixel def = this->rand(0, 1) == 0 ? this->value() : Pixel(0);
            Image src, fast, model;
            randomImage(src, w2, h2, this->rand(0, 3) == 0 ? this->value() : Pixel(0));
            randomImage(fast, w, h, def);
            ASSERT_TRUE(model.resize(w, h));
            model.defaultFill = def;
            ASSERT_TRUE(model.copyGridFrom(fast));
            // Copies first, while many positions are still absent.
            for (int op = 0; op < 6 && !this->HasFailure(); ++op) {
                if (op % 3 == 2) {
                    // A fill with a random op over a rectangle on or off the
                    // tile lines.
                    Param fp = TRowOps<T>::defaults();
                    fp.op = fillOps[this->rand(0, 6)];
                    fp.color = this->value();
                    fp.opacity = this->opacity();
                    int fx = 0, fy = 0, fw = 0, fh = 0;
                    span(w, fx, fw);
                    span(h, fy, fh);
                    EXPECT_EQ(fillRectWith(fast, fp, fx, fy, fw, fh),
                              rowPathFill(model, fp, fx, fy, fw, fh));
                    expectSame(fast, model, "fill", k);
                    continue;
                }
                // A copy: grid-aligned (the source offset a multiple of 128)
                // or not, of the whole source or of a part of it.
                const bool aligned = this->rand(0, 2) != 0;
                int sx = 0, sy = 0, bw = 0, bh = 0;
                span(w2, sx, bw);
                span(h2, sy, bh);
                if (!aligned) {
                    sx += this->rand(-3, 3);
                    sy += this->rand(-3, 3);
                }
                const int dx = aligned ? sx + 128 * this->rand(-2, 2) : this->coord(w);
                const int dy = aligned ? sy + 128 * this->rand(-2, 2) : this->coord(h);
                const bool whole = this->rand(0, 3) == 0;
                Param bp = TRowOps<T>::defaults();
                bp.opacity = this->opacity();
                if (this->rand(0, 3) == 0) {
                    const std::vector<TBlendOp> ops = TRowModel<T>::blitOps();
                    bp.op = ops[size_t(this->rand(0, int(ops.size()) - 1))];
                }
                bool drawn = false, modelDrawn = false;
                if (whole) {
                    drawn = blit(fast, bp, dx - sx, dy - sy, src, 0, 0, w2, h2);
                    modelDrawn = rowPathBlit(model, bp, dx - sx, dy - sy, src, 0, 0, w2, h2);
                } else {
                    drawn = blit(fast, bp, dx, dy, src, sx, sy, bw, bh);
                    modelDrawn = rowPathBlit(model, bp, dx, dy, src, sx, sy, bw, bh);
                }
                EXPECT_EQ(drawn, modelDrawn);
                expectSame(fast, model, "blit", k);
            }
        }
    }
};

TYPED_TEST_SUITE(TileRowsShortPaths, TileTypes);

TYPED_TEST(TileRowsShortPaths, FillsAndCopiesEndAsTheRowPathDoes)
{
    struct Size {
        int w, h, w2, h2;
    };
    // Sides on and off the tile lines, and sources larger and smaller than
    // the destination.
    const Size sizes[] = {{300, 200, 260, 330}, {512, 384, 640, 512}, {256, 256, 384, 128},
                          {129, 1, 130, 260}, {128, 300, 512, 512}};
    unsigned seed = 77;
    for (const Size& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " / " << s.w2 << "x" << s.h2);
        this->rng.seed(seed++);
        this->run(s.w, s.h, s.w2, s.h2);
    }
}

// Off-grid pastes into a destination whose tiles are all present, where the
// rows a copy covers from edge to edge go over whole: every offset within a
// tile across, each with its own offset down (negative ones clip the source),
// sources with absent tiles of zero and other fill values, and sides that end
// in partial tiles at the right and bottom of both images.
TYPED_TEST(TileRowsShortPaths, OffGridPastesOverPresentTilesEndAsTheRowPathDoes)
{
    using Image = typename TestFixture::Image;
    using Pixel = typename TestFixture::Pixel;
    struct Size {
        int w, h, w2, h2;
    };
    const Size sizes[] = {{530, 300, 400, 290}, {384, 256, 300, 200}};
    this->rng.seed(4242);
    for (const Size& s : sizes) {
        for (int ox = 0; ox < 128 && !this->HasFailure(); ++ox) {
            const int dx = (ox * 5) % 3 == 0 ? ox - 128 : ox + 128 * (ox % 2);
            const int dy = (ox * 37) % 128 - (ox % 4 == 0 ? 128 : 0);
            SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " at " << dx << ", " << dy);
            Image src, fast, model;
            this->randomImage(src, s.w2, s.h2, ox % 3 == 0 ? this->value() : Pixel(0));
            this->randomImage(fast, s.w, s.h, Pixel(0));
            for (int r = 0; r < fast.rows; ++r)
                for (int c = 0; c < fast.cols; ++c)
                    ASSERT_NE(fast.getOrCreateTile(c, r), nullptr);
            ASSERT_TRUE(model.resize(s.w, s.h));
            ASSERT_TRUE(model.copyGridFrom(fast));
            const bool drawn = paste(fast, dx, dy, src);
            EXPECT_EQ(drawn, rowPathBlit(model, TRowOps<TypeParam>::defaults(), dx, dy, src, 0, 0,
                                         s.w2, s.h2));
            this->expectSame(fast, model, "paste", ox);
        }
    }
}

// The first position at which two images of one grid differ in presence,
// fill value or any byte of the tile, or -1: tileStateOf without building
// the state, for large images.
template <class T>
long firstDifferentTile(const CImageTile<T, 128>& a, const CImageTile<T, 128>& b)
{
    if (a.tileCount != b.tileCount)
        return 0;
    for (size_t i = 0; i < a.tileCount; ++i) {
        const T *s = a.tileAt(i), *t = b.tileAt(i);
        if (a.fillAt(i) != b.fillAt(i) || !s != !t
            || (s && std::memcmp(s->data, t->data, s->byteCount()) != 0))
            return long(i);
    }
    return -1;
}

// Pastes src at (dx, dy) into a copy of dst, and the row path into another
// copy: both report the same and leave the same tiles.
template <class T>
void expectPasteAsTheRowPath(const CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, int dx,
                             int dy)
{
    CImageTile<T, 128> fast, model;
    ASSERT_TRUE(fast.resize(dst.width, dst.height) && model.resize(dst.width, dst.height));
    fast.defaultFill = model.defaultFill = dst.defaultFill;
    ASSERT_TRUE(fast.copyGridFrom(dst) && model.copyGridFrom(dst));
    EXPECT_EQ(paste(fast, dx, dy, src),
              rowPathBlit(model, TRowOps<T>::defaults(), dx, dy, src, 0, 0, src.width, src.height));
    EXPECT_EQ(firstDifferentTile(fast, model), -1);
}

// Pastes large enough to be shared out among the parallel-for's workers in
// bands of tile rows, against the row path: offsets on and off both grids,
// negative, and reaching past the edges (those clip to a copy small enough
// for the calling thread, or to nothing), over every kind of position in
// both images, with a band count that does not divide the tile rows.
TYPED_TEST(TileRowsShortPaths, LargePastesOnSeveralThreadsEndAsTheRowPathDoes)
{
    using Image = typename TestFixture::Image;
    if (std::is_same<TypeParam, CImage1>::value)
        GTEST_SKIP() << "1-bit copies stay on the calling thread";
    // Half as many tiles again as make a copy worth sharing out, so that the
    // offsets that clip a little still are.
    const size_t tileBytes = Image::kSegmentBytes * 128;
    const int tiles = int(3 * tile_rows_detail::kParallelCopyBytes / 2 / tileBytes);
    const int w = 11 * 128 - 37, h = (tiles / 11 + 1) * 128 - 50;
    this->rng.seed(515);
    Image src, dst;
    this->randomImage(src, w + 70, h + 90, this->value());
    this->randomImage(dst, w, h, this->value());
    struct TThreads {
        TThreads() { setThreadCount(3); }
        ~TThreads() { setThreadCount(0); }
    } threads;
    struct Offset {
        int dx, dy;
    };
    const Offset offsets[] = {{37, 19},  {-37, -19}, {128, 256},       {3, -130},
                              {127, 1}, {-w - 80, 0}, {w - 100, h - 60}};
    for (const Offset& o : offsets) {
        SCOPED_TRACE(::testing::Message() << "at " << o.dx << ", " << o.dy);
        expectPasteAsTheRowPath(dst, src, o.dx, o.dy);
    }
}

// Pastes larger than the caches, whose whole rows are stored round them,
// against the row path: on the calling thread and shared out, off the grid
// both ways, over every kind of position in both images.
// The 32-bit layers stand for every pixel-addressed depth here.
template <class T>
class TileRowsStreamed : public TileRowsShortPaths<T> {};
TYPED_TEST_SUITE(TileRowsStreamed, ::testing::Types<CImage32>);

TYPED_TEST(TileRowsStreamed, PastesStoredRoundTheCachesEndAsTheRowPathDoes)
{
    using Image = typename TestFixture::Image;
    const size_t tileBytes = Image::kSegmentBytes * 128;
    const int tiles = int(tile_rows_detail::kStreamedCopyBytes / tileBytes) + 40;
    const int w = 24 * 128 - 37, h = (tiles / 24 + 1) * 128 - 50;
    this->rng.seed(616);
    Image src, dst;
    this->randomImage(src, w + 70, h + 90, this->value());
    this->randomImage(dst, w, h, this->value());
    struct TThreads {
        ~TThreads() { setThreadCount(0); }
    } threads;
    struct Offset {
        int dx, dy;
    };
    for (int n : {1, 3})
        for (const Offset o : {Offset{37, 19}, Offset{-37, -19}, Offset{3, -130}}) {
            SCOPED_TRACE(::testing::Message() << n << " threads, at " << o.dx << ", " << o.dy);
            setThreadCount(n);
            expectPasteAsTheRowPath(dst, src, o.dx, o.dy);
        }
}

// A whole destination row from two pieces, as every row copy this build
// can take writes it: piece 1's bytes, then piece 2's, at every split a
// pixel of any depth can make, and nothing past the row.
TEST(TileRows, RowCopiesFromTwoPiecesWriteThePiecesAndNothingElse)
{
    std::vector<std::pair<const char*, tile_rows_detail::TCopyRowPieces>> copies = {
        {"16-byte", tile_rows_detail::copyRowPieces}};
    if (cpuHasAvx2()) {
        copies.push_back({"32-byte", tile_rows_detail::copyRowPiecesAvx2});
        copies.push_back({"32-byte round the caches", tile_rows_detail::copyRowPiecesStreamAvx2});
    }
    std::mt19937 random(7);
    for (const auto& [name, copy] : copies)
        for (size_t bytes : {size_t(128), size_t(256), size_t(512), size_t(1024)}) {
            std::vector<char> row1(bytes), row2(bytes);
            for (char& c : row1)
                c = char(random());
            for (char& c : row2)
                c = char(random());
            for (size_t b1 = 1; b1 <= bytes; ++b1) {
                SCOPED_TRACE(testing::Message() << name << " row " << bytes << " split " << b1);
                alignas(64) char to[1024 + 64];
                std::memset(to, 0x5A, sizeof to);
                copy(to, bytes, row1.data() + (bytes - b1), b1, row2.data());
                ASSERT_EQ(std::memcmp(to, row1.data() + (bytes - b1), b1), 0);
                ASSERT_EQ(std::memcmp(to + b1, row2.data(), bytes - b1), 0);
                ASSERT_TRUE(std::all_of(to + bytes, to + sizeof to, [](char c) { return c == 0x5A; }));
            }
        }
}

TEST(TileRows, AlignedPasteCopiesTilesAndKeepsBlankOnesAbsent)
{
    CImageTile32 src(512, 256), dst(512, 256);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            src.setPixel(x, y, 0xFF000000u | uint32_t(x * 131 + y));
    // Tile (1, 0) is blank in its top 100 rows: the copy is made on the
    // first row with data, as the row path makes it.
    for (int y = 100; y < 128; ++y)
        src.setPixel(128 + y, y, 0x80112233u);
    src.setTileUniform(2, 0, 0x11223344u); // absent but coloured
    // Tile (3, 0) absent with 0, tile (0, 1) present but all zero.
    ASSERT_NE(src.getOrCreateTile(0, 1), nullptr);
    dst.setTileUniform(3, 1, 7u); // content under a blank source tile

    EXPECT_TRUE(paste(dst, 0, 0, src));
    ASSERT_NE(dst.tile(0, 0), nullptr);
    EXPECT_NE(dst.tile(0, 0), src.tile(0, 0));
    EXPECT_EQ(std::memcmp(dst.tile(0, 0)->data, src.tile(0, 0)->data, 65536), 0);
    ASSERT_NE(dst.tile(1, 0), nullptr);
    EXPECT_EQ(std::memcmp(dst.tile(1, 0)->data, src.tile(1, 0)->data, 65536), 0);
    ASSERT_NE(dst.tile(2, 0), nullptr); // the colour arrives as pixels
    EXPECT_EQ(dst.fillValue(2, 0), 0u);
    EXPECT_EQ(dst.getPixel(300, 5), 0x11223344u);
    EXPECT_EQ(dst.tile(3, 0), nullptr);
    EXPECT_EQ(dst.tile(0, 1), nullptr); // all-zero rows over no content
    ASSERT_NE(dst.tile(3, 1), nullptr); // zeros over content are stored
    EXPECT_EQ(dst.getPixel(400, 200), 0u);
    EXPECT_EQ(dst.fillValue(3, 1), 7u);

    // Moved by one tile: the same tiles one column on; the rest untouched.
    CImageTile32 moved(512, 256);
    moved.setTileUniform(0, 0, 9u);
    EXPECT_TRUE(paste(moved, 128, 0, src));
    EXPECT_EQ(moved.getPixel(0, 0), 9u);
    EXPECT_EQ(moved.getPixel(128 + 5, 7), src.getPixel(5, 7));
    EXPECT_EQ(moved.getPixel(511, 5), 0x11223344u);
}

TEST(TileRows, CopiesAndFillsKeepPixelsBeyondTheImageEdge)
{
    // 200 x 150: tile (1, 1) holds 72 x 22 pixels of the image.
    CImageTile8 src(200, 150), dst(200, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            src.setPixel(x, y, uint8_t(1 + (x ^ y) % 200));
    CImage8* edge = dst.getOrCreateTile(1, 1);
    ASSERT_NE(edge, nullptr);
    edge->fill(42);

    EXPECT_TRUE(paste(dst, 0, 0, src));
    EXPECT_EQ(dst.getPixel(199, 149), src.getPixel(199, 149));
    EXPECT_EQ(edge->getPixel(72, 0), 42);   // x = 200
    EXPECT_EQ(edge->getPixel(0, 22), 42);   // y = 150
    EXPECT_EQ(edge->getPixel(127, 127), 42);

    EXPECT_TRUE(fillRect(dst, 0, 0, 200, 150, uint8_t(3)));
    EXPECT_EQ(dst.getPixel(199, 149), 3);
    EXPECT_EQ(edge->getPixel(72, 0), 42);
    EXPECT_EQ(edge->getPixel(127, 127), 42);
    // An inner tile wholly overwritten is written as one block.
    ASSERT_NE(dst.tile(0, 0), nullptr);
    int v = -1;
    EXPECT_TRUE(dst.tile(0, 0)->isUniform(v));
    EXPECT_EQ(v, 3);
}

TEST(TileRows, WholeTileFillThenPixelWritesAndCompaction)
{
    CImageTile32 im(384, 256);
    im.setTileUniform(1, 0, 0xFF0000FFu);
    // Tile (0, 0) absent with nothing, (1, 0) absent with a colour, (2, 0)
    // present: all three end up as tiles holding the fill colour.
    ASSERT_NE(im.getOrCreateTile(2, 0), nullptr);
    EXPECT_TRUE(fillRect(im, 0, 0, 384, 128, 0xFF336699u));
    for (int c = 0; c < 3; ++c) {
        ASSERT_NE(im.tile(c, 0), nullptr) << c;
        uint32_t v = 0;
        EXPECT_TRUE(im.tile(c, 0)->isUniform(v));
        EXPECT_EQ(v, 0xFF336699u);
    }
    EXPECT_EQ(im.fillValue(1, 0), 0xFF0000FFu); // fills never change fill values
    EXPECT_EQ(im.tile(0, 1), nullptr);

    im.setPixel(130, 5, 0xFFFFFFFFu);
    EXPECT_EQ(im.getPixel(130, 5), 0xFFFFFFFFu);
    EXPECT_EQ(im.getPixel(131, 5), 0xFF336699u);
    EXPECT_EQ(im.getPixel(129, 5), 0xFF336699u);
    im.compact();
    EXPECT_EQ(im.tile(0, 0), nullptr);
    EXPECT_EQ(im.fillValue(0, 0), 0xFF336699u);
    EXPECT_NE(im.tile(1, 0), nullptr);
    EXPECT_EQ(im.getPixel(130, 5), 0xFFFFFFFFu);
    // A pixel write into the tile compaction made uniform recreates it.
    im.setPixel(3, 3, 0u);
    ASSERT_NE(im.tile(0, 0), nullptr);
    EXPECT_EQ(im.getPixel(3, 3), 0u);
    EXPECT_EQ(im.getPixel(4, 3), 0xFF336699u);

    // Zero over positions without content makes no tile at all.
    CImageTile32 empty(384, 256);
    EXPECT_TRUE(fillRect(empty, 0, 0, 384, 256, 0u));
    EXPECT_FALSE(empty.hasContent());
}

int tileCountOf(const CImageTile8& im)
{
    return int(im.presentTileCount());
}

TEST(TileRows, FillRectClipsAndCreatesOnlyTilesWithContent)
{
    CImageTile8 im(300, 200);
    EXPECT_TRUE(fillRect(im, -10, -10, 20, 20, uint8_t(9)));
    EXPECT_EQ(tileCountOf(im), 1);
    EXPECT_EQ(im.getPixel(9, 9), 9);
    EXPECT_EQ(im.getPixel(10, 9), 0);
    EXPECT_EQ(im.getPixel(9, 10), 0);

    EXPECT_FALSE(fillRect(im, 300, 0, 10, 10, uint8_t(9)));
    EXPECT_FALSE(fillRect(im, -20, -20, 10, 10, uint8_t(9)));
    EXPECT_FALSE(fillRect(im, 0, 0, 0, 10, uint8_t(9)));
    EXPECT_EQ(tileCountOf(im), 1);

    CImageTile8 zero(300, 200);
    EXPECT_TRUE(fillRect(zero, 0, 0, 300, 200, uint8_t(0)));
    EXPECT_EQ(tileCountOf(zero), 0);
}

TEST(TileRows, FillEndingOnATileBoundaryStoresTheNextSegmentToo)
{
    CImageTile8 im(256, 128);
    EXPECT_TRUE(fillRect(im, 0, 0, 128, 128, uint8_t(7)));
    EXPECT_NE(im.tile(0, 0), nullptr);
    EXPECT_EQ(im.tile(1, 0), nullptr);

    im.clear();
    im.setTileUniform(1, 0, 5);
    EXPECT_TRUE(fillRect(im, 0, 0, 128, 128, uint8_t(7)));
    ASSERT_NE(im.tile(1, 0), nullptr);
    EXPECT_EQ(im.getPixel(128, 0), 5);
    EXPECT_EQ(im.getPixel(255, 127), 5);
    EXPECT_EQ(im.getPixel(127, 127), 7);
}

TEST(TileRows, HorizontalLinesTakeEitherOrderAndClip)
{
    CImageTile8 im(100, 10);
    EXPECT_TRUE(drawHLine(im, 50, 10, 2, uint8_t(200), uint8_t(255)));
    EXPECT_EQ(im.getPixel(9, 2), 0);
    EXPECT_EQ(im.getPixel(10, 2), 200);
    EXPECT_EQ(im.getPixel(50, 2), 200);
    EXPECT_EQ(im.getPixel(51, 2), 0);

    EXPECT_TRUE(drawHLine(im, -5, 3, 3, uint8_t(200), uint8_t(255)));
    EXPECT_EQ(im.getPixel(3, 3), 200);
    EXPECT_EQ(im.getPixel(4, 3), 0);

    EXPECT_FALSE(drawHLine(im, 0, 5, 10, uint8_t(1), uint8_t(255)));
    EXPECT_FALSE(drawHLine(im, 0, 5, -1, uint8_t(1), uint8_t(255)));
    EXPECT_FALSE(drawHLine(im, -9, -1, 0, uint8_t(1), uint8_t(255)));
    EXPECT_FALSE(drawHLine(im, 100, 120, 0, uint8_t(1), uint8_t(255)));
}

TEST(TileRows, AntialiasedLineLeftOfTheImageOrNotFiniteChangesNothing)
{
    CImageTile32 im(200, 10);
    EXPECT_TRUE(drawHLineAA(im, -30.5, -2.5, 1, 0xFFFF0000u, uint8_t(255)));
    EXPECT_FALSE(im.hasContent());
    EXPECT_FALSE(drawHLineAA(im, NAN, 5.0, 1, 0xFFFF0000u, uint8_t(255)));
    EXPECT_FALSE(drawHLineAA(im, 0.0, INFINITY, 1, 0xFFFF0000u, uint8_t(255)));
    EXPECT_FALSE(drawHLineAA(im, 0.0, 5.0, 10, 0xFFFF0000u, uint8_t(255)));
    EXPECT_FALSE(im.hasContent());
    // Far-away ends do not overflow; the part inside is drawn.
    EXPECT_TRUE(drawHLineAA(im, -1e300, 1e300, 2, 0xFFFF0000u, uint8_t(255)));
    EXPECT_EQ(im.getPixel(0, 2), 0xFFFF0000u);
    EXPECT_EQ(im.getPixel(199, 2), 0xFFFF0000u);

    CImageTile1 bits(20, 2);
    EXPECT_TRUE(drawHLineAA(bits, -4.0, 3.5, 0, uint8_t(1), uint8_t(255)));
    EXPECT_EQ(bits.getPixel(3, 0), 1);
    EXPECT_EQ(bits.getPixel(4, 0), 0);
    EXPECT_TRUE(drawHLineAA(bits, 25.0, 30.0, 1, uint8_t(1), uint8_t(255)));
    EXPECT_EQ(bits.getPixel(19, 1), 0);
    EXPECT_EQ(bits.tile(0, 0)->getPixel(0, 1), 0);
}

TEST(TileRows, BlitSkipsEmptySourceRowsButPasteWritesThem)
{
    CImageTile8 src(256, 128);
    CImageTile8 dst(256, 128);
    ASSERT_TRUE(fillRect(dst, 0, 0, 128, 128, uint8_t(50)));
    dst.setTileUniform(1, 0, 9);

    TBlendParam8 over;
    over.op = kBlendNormalOver;
    EXPECT_TRUE(blitImage(dst, over, 0, 0, src));
    EXPECT_EQ(dst.getPixel(0, 0), 50);
    EXPECT_EQ(dst.tile(1, 0), nullptr);

    EXPECT_TRUE(paste(dst, 0, 0, src));
    EXPECT_EQ(dst.getPixel(0, 0), 0);
    ASSERT_NE(dst.tile(1, 0), nullptr);
    EXPECT_EQ(dst.getPixel(200, 100), 0);
    EXPECT_EQ(dst.fillValue(1, 0), 9);

    EXPECT_FALSE(blit(dst, over, 0, 0, src, 256, 0, 10, 10));
    EXPECT_FALSE(blit(dst, over, 0, 0, src, -20, -20, 10, 10));
    EXPECT_FALSE(blit(dst, over, 300, 0, src, 0, 0, 10, 10));
}

TEST(TileRows, RectangleBlitsAndPastesKeepTheirPositions)
{
    CImageTile8 src(300, 200);
    CImageTile8 dst(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            src.setPixel(x, y, uint8_t((x * 7 + y * 3) | 1));
    EXPECT_TRUE(pasteRect(dst, src, TRect(120, 60, 20, 100)));
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 300; x += 2) {
            const bool in = x >= 120 && x < 140 && y >= 60 && y < 160;
            ASSERT_EQ(dst.getPixel(x, y), in ? src.getPixel(x, y) : 0) << x << "," << y;
        }
    dst.clear();
    EXPECT_TRUE(blitFromRect(dst, TBlendParam8(), 5, 6, src, TRect(130, 70, 4, 4)));
    EXPECT_EQ(dst.getPixel(5, 6), src.getPixel(130, 70));
    EXPECT_EQ(dst.getPixel(8, 9), src.getPixel(133, 73));
    EXPECT_EQ(dst.getPixel(9, 9), 0);
}

TEST(TileRows, BlitOfAnImageOntoItselfReadsEachRowBeforeOverwritingIt)
{
    const int shifts[][2] = {{0, 50}, {0, -50}, {30, 1}, {-30, -1}, {7, 0}};
    for (const auto& d : shifts) {
        CImageTile8 im(300, 260);
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 300; ++x)
                im.setPixel(x, y, uint8_t(x + 3 * y));
        EXPECT_TRUE(blit(im, TBlendParam8(), d[0], d[1], im, 0, 0, 300, 260));
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 300; ++x) {
                const int sx = x - d[0], sy = y - d[1];
                const bool moved = sx >= 0 && sx < 300 && sy >= 0 && sy < 260;
                ASSERT_EQ(im.getPixel(x, y), uint8_t(moved ? sx + 3 * sy : x + 3 * y))
                    << d[0] << "," << d[1] << " at " << x << "," << y;
            }
    }
}

TEST(TileRows, FromImageKeepsTransparentBlackAreasAbsent)
{
    CImage32 src(200, 100);
    src.fill(0u);
    src.setPixelUnchecked(150, 50, 0x80123456u);
    CImageTile32 im;
    ASSERT_TRUE(fromImage(im, src));
    EXPECT_EQ(im.width, 200);
    EXPECT_EQ(im.height, 100);
    EXPECT_EQ(im.tile(0, 0), nullptr);
    EXPECT_NE(im.tile(1, 0), nullptr);
    EXPECT_EQ(im.getPixel(150, 50), 0x80123456u);
    EXPECT_EQ(im.getPixel(149, 50), 0u);

    std::mt19937 rng(7);
    CImage32 noisy(300, 260);
    noisy.fill(0u);
    for (int k = 0; k < 500; ++k)
        noisy.setPixelUnchecked(int(rng() % 150), int(rng() % 260), rng());
    ASSERT_TRUE(fromImage(im, noisy));
    EXPECT_EQ(im.tile(2, 0), nullptr);
    EXPECT_EQ(im.tile(2, 1), nullptr);
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(im.getPixel(x, y), noisy.getPixel(x, y)) << x << "," << y;
}

} // namespace
} // namespace vemo
