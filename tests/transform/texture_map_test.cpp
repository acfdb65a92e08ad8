/*
 * Draws small textured polygons and compares the destination with pixel values worked out by hand
 * or with a second route through the same mapper. A quad ties destination positions x, y to source
 * positions u, v, and a destination pixel is sampled at its centre, so most cases use slopes that
 * put the centres on known source positions. The helpers build the quads, parameters and sources,
 * and each case draws into a new destination. The mapping calls return 0 for a missing argument or
 * too few vertices and 1 otherwise, even when no pixel is drawn, so the pixels are checked apart
 * from the result.
 */
#include "transform/texture_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

namespace vemo {
namespace {

// The list order is the order of the outline, with each vertex joined to the next and the last to
// the first. The concave polygon test depends on it.
TTexQuad quadOf(std::initializer_list<TTexVertex> vertices)
{
    TTexQuad q;
    for (const TTexVertex& v : vertices)
        (void)q.addVertex(v.x, v.y, v.u, v.v);
    return q;
}

// An axis-aligned destination rectangle carrying a source rectangle.
TTexQuad rectQuad(double x0, double y0, double x1, double y1, double u0, double v0, double u1,
                  double v1)
{
    // The texture slope is (u1 - u0) / (x1 - x0) per pixel, and pixel x is sampled at u0 + (x +
    // 0.5 - x0) times that slope.
    return quadOf({{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}});
}

// Kind 0 is nearest, 1 bilinear and 2 bicubic. The opacity keeps its default, and the tests that
// expect source values unchanged need that default to be full.
TTexMapParam sampling(int kind, bool wrap = false)
{
    TTexMapParam p;
    p.sampling = kind;
    p.wrap = wrap;
    return p;
}

CImageTile8 uniformTile8(int w, int h, uint8_t value)
{
    CImageTile8 t(w, h);
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.cols; ++c)
            t.setTileUniform(c, r, value);
    return t;
}

// The values are widened to int so that a failed comparison prints numbers and not characters.
std::vector<int> row8(const CImage8& img, int y)
{
    std::vector<int> r;
    for (int x = 0; x < img.width; ++x)
        r.push_back(img.getPixel(x, y));
    return r;
}

TEST(TextureMap, TooFewVerticesOrNoDestinationDrawNothing)
{
    const CImageTile8 src = uniformTile8(4, 4, 255);
    CImage8 dst(4, 4);
    dst.fill(0);
    const TTexMapParam p = sampling(0);
    // Two vertices enclose no area, so the call reports 0 and leaves the destination as it was.
    const TTexQuad two = quadOf({{0, 0, 0, 0}, {4, 4, 4, 4}});
    EXPECT_EQ(mapTextureTile8ToImage8(&p, dst, src, nullptr, &two), 0);
    EXPECT_TRUE(dst.isAll(0));
    const TTexQuad full = rectQuad(0, 0, 4, 4, 0, 0, 4, 4);
    EXPECT_EQ(mapTextureTile8ToImage8(nullptr, dst, src, nullptr, &full), 0);
    EXPECT_EQ(mapTextureTile8ToImage8(&p, dst, src, nullptr, nullptr), 0);
    EXPECT_TRUE(dst.isAll(0));

    // A destination without pixels is no error: the call returns 1, and the image must not be
    // given a size by it.
    CImageTile8 empty;
    EXPECT_EQ(mapTextureTile8ToTile8(&p, empty, src, nullptr, &full), 1);
    EXPECT_EQ(empty.width, 0);
}

TEST(TextureMap, UnitQuadCopiesPixelsOneToOneForEverySampling)
{
    // With sampling 1 and 2 the half-pixel shift puts every destination
    // centre exactly on a source pixel.
    CImage32 src(4, 4);
    // Every alpha is partial, from 40 to 199, so the result equals the source only if blending
    // over a clear pixel keeps both alpha and colour. The colour factor is at most 16, giving
    // 0x102030, so no channel carries into the next.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel(x, y, (uint32_t(40 + 50 * x + 3 * y) << 24) | uint32_t(0x10203 * (x + 4 * y + 1)));
    const TTexQuad q = rectQuad(0, 0, 4, 4, 0, 0, 4, 4);
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        CImage32 dst(4, 4);
        dst.fill(0);
        const TTexMapParam p = sampling(kind);
        EXPECT_EQ(mapTextureImage32ToImage32(&p, dst, src, nullptr, &q), 1);
        EXPECT_TRUE(dst.equals(src));
    }
}

TEST(TextureMap, SpanCoversPixelsWhoseCentreLiesInside)
{
    struct Case {
        double xL, xR;
        int first, last; // drawn columns
    };
    const Case cases[] = {
        {3.5, 7.5, 3, 6},  // 3.5 includes pixel 3, 7.5 excludes pixel 7
        {3.6, 7.6, 4, 7},  // 3.6 starts at pixel 4
        {3.4, 7.4, 3, 6},
        {-5.0, 2.0, 0, 1}, // clipped on the left
        {14.2, 40.0, 14, 15},
    };
    const CImageTile8 src = uniformTile8(64, 4, 255);
    for (const Case& c : cases) {
        CImage8 dst(16, 3);
        dst.fill(0);
        const TTexMapParam p = sampling(0);
        // The texture moves with the rectangle, u = x + 10, and stays within the 64 columns of the
        // source for every case. A zero in the row can then only mean that the pixel was not
        // covered.
        const TTexQuad q = rectQuad(c.xL, 0, c.xR, 3, c.xL + 10, 0, c.xR + 10, 3);
        EXPECT_EQ(mapTextureTile8ToImage8(&p, dst, src, nullptr, &q), 1);
        std::vector<int> want(16, 0);
        // The first column is ceil(xL - 0.5) and the last is one before ceil(xR - 0.5), both
        // clipped to the image. For 3.6 and 7.6 that is ceil(3.1) = 4 and ceil(7.1) - 1 = 7.
        for (int x = c.first; x <= c.last; ++x)
            want[size_t(x)] = 255;
        EXPECT_EQ(row8(dst, 1), want) << c.xL << " .. " << c.xR;
    }
}

TEST(TextureMap, ApexOnARowCentreDrawsNothingOnThatRow)
{
    const CImageTile8 src = uniformTile8(16, 16, 255);
    CImage8 dst(10, 8);
    dst.fill(0);
    const TTexMapParam p = sampling(0);
    // Row 2 has its centre at y = 2.5, where both edges meet at x = 5 and leave no width. At y =
    // 3.5 they are at x = 4 and 6, which covers pixels 4 and 5.
    const TTexQuad tri = quadOf({{5, 2.5, 5, 2.5}, {9, 6.5, 9, 6.5}, {1, 6.5, 1, 6.5}});
    EXPECT_EQ(mapTextureTile8ToImage8(&p, dst, src, nullptr, &tri), 1);
    EXPECT_EQ(row8(dst, 2), std::vector<int>(10, 0));
    EXPECT_EQ(row8(dst, 3), (std::vector<int>{0, 0, 0, 0, 255, 255, 0, 0, 0, 0}));
}

TEST(TextureMap, LeftClipKeepsTheTextureInPlace)
{
    CImage8 src(8, 1);
    for (int x = 0; x < 8; ++x)
        src.setPixel(x, 0, 10 * (x + 1));
    // The slope is 1 with u = x + 2, so pixel 0 is sampled at u = 2.5 and reads source column 2,
    // value 30. If the clip at x = 0 did not advance u by the two hidden pixels, pixel 0 would
    // read 10.
    const TTexQuad q = rectQuad(-2, 0, 4, 1, 0, 0, 6, 1);
    for (int kind : {0, 1}) {
        CImageTile8 dst(6, 1);
        const TTexMapParam p = sampling(kind);
        EXPECT_EQ(mapTextureImage8ToTile8(&p, dst, src, nullptr, &q), 1);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.getPixel(x, 0), 10 * (x + 3)) << kind << " " << x;
        EXPECT_EQ(dst.getPixel(4, 0), 0);
    }
}

TEST(TextureMap, RowsWithExtremeSlopesAreSkipped)
{
    const CImageTile8 src = uniformTile8(32, 4, 255);
    const TTexMapParam p = sampling(0);
    // 0.001 pixel wide around the centre of pixel 5.
    for (double du : {10.0, 0.5}) {
        CImage8 dst(8, 2);
        dst.fill(0);
        // The centre of pixel 5 lies inside the strip, and its u is 5 or 0.25, both within the
        // source. Coverage and source are thus the same for both widths, and the slope alone
        // decides whether the pixel is drawn.
        const TTexQuad q = rectQuad(5.4995, 0, 5.5005, 2, 0, 0, du, 2);
        EXPECT_EQ(mapTextureTile8ToImage8(&p, dst, src, nullptr, &q), 1);
        // Slope 10 000 source pixels per pixel: skipped; slope 500: drawn.
        EXPECT_EQ(dst.getPixel(5, 0), du > 1 ? 0 : 255) << du;
    }
}

TEST(TextureMap, MaskValuesBecomeThePlotAlpha)
{
    CImageTile32 src(4, 1);
    src.setTileUniform(0, 0, 0xFFFF0000u);
    CImageTile8 mask(4, 1);
    // Columns 0 and 3 of the mask are left at zero, so they must draw nothing. Over a clear
    // destination the opaque source takes the mask value as its alpha, 128 giving 0x80.
    mask.setPixel(1, 0, 128);
    mask.setPixel(2, 0, 255);
    const TTexQuad q = rectQuad(0, 0, 4, 1, 0, 0, 4, 1);
    CImageTile32 dst(4, 1);
    TTexMapParam p = sampling(0);
    EXPECT_EQ(mapTextureTile32ToTile32(&p, dst, src, &mask, &q), 1);
    EXPECT_EQ(dst.getPixel(0, 0), 0u);
    EXPECT_EQ(dst.getPixel(1, 0), 0x80FF0000u);
    EXPECT_EQ(dst.getPixel(2, 0), 0xFFFF0000u);
    EXPECT_EQ(dst.getPixel(3, 0), 0u);

    // The opacity multiplies in the same way.
    CImageTile32 dst2(4, 1);
    // The parameters are changed only after the mask case, which needs the default opacity.
    p.opacity = 128;
    EXPECT_EQ(mapTextureTile32ToTile32(&p, dst2, src, nullptr, &q), 1);
    EXPECT_EQ(dst2.getPixel(3, 0), 0x80FF0000u);
}

TEST(TextureMap, WrapRepeatsForNearestAndBilinearOnly)
{
    CImage8 src(4, 1);
    for (int x = 0; x < 4; ++x)
        src.setPixel(x, 0, 10 * (x + 1));
    // u = x - 1: pixel 0 is centred on u = -0.5.
    const TTexQuad shifted = rectQuad(0, 0, 4, 1, -1, 0, 3, 1);
    struct Case {
        int kind;
        bool wrap;
        int pixel0, pixel1;
    };
    // Nearest takes floor(-0.5) = -1 for pixel 0, and bilinear shifts -0.5 by half a pixel to
    // exactly -1.0. Both wrap to column 3, value 40, or read zero without wrapping.
    const Case cases[] = {
        {0, true, 40, 10}, // the last column, then the first
        {0, false, 0, 10},
        {1, true, 40, 10}, // bilinear at -1.0 and 0.0: exact pixels, wrapped
        {1, false, 0, 10},
    };
    for (const Case& c : cases) {
        CImageTile8 dst(4, 1);
        const TTexMapParam p = sampling(c.kind, c.wrap);
        EXPECT_EQ(mapTextureImage8ToTile8(&p, dst, src, nullptr, &shifted), 1);
        EXPECT_EQ(dst.getPixel(0, 0), c.pixel0) << c.kind << c.wrap;
        EXPECT_EQ(dst.getPixel(1, 0), c.pixel1) << c.kind << c.wrap;
    }
    // Bicubic never wraps: u = -2.5 samples columns -4 .. -1.
    const TTexQuad far = rectQuad(0, 0, 1, 1, -3, 0, -2, 1);
    for (int kind : {1, 2}) {
        CImageTile8 dst(1, 1);
        const TTexMapParam p = sampling(kind, true);
        EXPECT_EQ(mapTextureImage8ToTile8(&p, dst, src, nullptr, &far), 1);
        // Bilinear samples at -2.5 - 0.5 = -3.0, which wraps to column 1, value 20. All four
        // bicubic columns are outside the source and count as zero although wrap is set.
        EXPECT_EQ(dst.getPixel(0, 0), kind == 1 ? 20 : 0) << kind;
    }
}

TEST(TextureMap, OneBitSourcesReadHalfAPixelUpLeftWhenInterpolating)
{
    CImageTile1 src(4, 1);
    src.setPixel(1, 0, 1);
    // u = x + 0.75: nearest reads floor(u), sampling 1 floor(u - 0.5).
    const TTexQuad q = rectQuad(0, 0, 4, 1, 0.75, 0, 4.75, 1);
    for (int kind : {0, 1, 2}) {
        CImageTile1 dst(4, 1);
        const TTexMapParam p = sampling(kind);
        EXPECT_EQ(mapTextureTile1ToTile1(&p, dst, src, nullptr, &q), 1);
        // Pixel 0 has its centre at u = 1.25. Nearest reads column 1, the set one, while the other
        // kinds read floor(0.75) = 0. The choice rounds down and is not weighted: the set column
        // is the nearer one at 0.75, yet the result is 0.
        EXPECT_EQ(dst.getPixel(0, 0), kind == 0 ? 1 : 0) << kind;
        EXPECT_EQ(dst.getPixel(1, 0), kind == 0 ? 0 : 1) << kind;
    }
}

TEST(TextureMap, ConcavePolygonDrawsBetweenItsFirstTwoCrossings)
{
    // A V: on row 1 the scanline crosses all four edges at x = 1, 7, 6, 2;
    // the span is [1, 7), so the notch is filled.
    const CImageTile8 src = uniformTile8(16, 16, 255);
    CImage8 dst(9, 7);
    dst.fill(0);
    const TTexMapParam p = sampling(0);
    // The vertex order makes x = 1 and x = 7 the first two crossings of row 1. Sorted by position
    // they would be 1 and 2, and only pixel 1 would be drawn.
    const TTexQuad v = quadOf({{0, 0, 0, 0}, {4, 6, 4, 6}, {8, 0, 8, 0}, {4, 3, 4, 3}});
    EXPECT_EQ(mapTextureTile8ToImage8(&p, dst, src, nullptr, &v), 1);
    EXPECT_EQ(row8(dst, 1), (std::vector<int>{0, 255, 255, 255, 255, 255, 255, 0, 0}));
}

TEST(TextureMap, PerTileWorkImagesMatchTheTileDrawing)
{
    // The per-tile jobs draw the polygon moved by minus each tile's origin
    // into a 128 x 128 plain image. The parallelogram's coordinates and
    // texture slopes (200 / 256 and -150 / 1024 per pixel) are dyadic, so the
    // move and the stepping are exact and the two routes must agree pixel for
    // pixel.
    CImageTile32 src(200, 150);
    // The first two arguments are x and y themselves, so no two source pixels are alike and a
    // fetch that is off by one pixel shows up as a difference.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            src.setPixel(x, y, makeColor32(unsigned(x), unsigned(y), unsigned((x * y) & 255),
                                           unsigned(128 + (x + y) % 128)));
    // The sides are (248, 32) and (-32, 128), whose determinant is 248 * 128 + 32 * 32 = 32768, a
    // power of two. The slopes are exact because of that, so other corners may bring rounding
    // differences between the two routes. The outline also passes x = 0 and x = 256, which brings
    // in clipping on both sides.
    const TTexQuad q = quadOf({{10, 20, 0, 0}, {258, 52, 200, 0}, {226, 180, 200, 150},
                               {-22, 148, 0, 150}});
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        const TTexMapParam p = sampling(kind);
        CImageTile32 whole(256, 256);
        EXPECT_EQ(mapTextureTile32ToTile32(&p, whole, src, nullptr, &q), 1);
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 2; ++tx) {
                CImage32 work(128, 128);
                work.fill(0);
                // Each tile moves its own copy, because moving q itself would add up the offsets
                // from tile to tile.
                TTexQuad moved = q;
                (void)moved.scaleOffset(1.0, -128.0 * tx, -128.0 * ty);
                EXPECT_EQ(mapTextureTile32ToImage32(&p, work, src, nullptr, &moved), 1);
                int diff = 0;
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x)
                        diff += work.getPixel(x, y) != whole.getPixel(128 * tx + x, 128 * ty + y);
                EXPECT_EQ(diff, 0) << tx << "," << ty;
            }
    }
}

TEST(TextureMap, HostileCoordinatesAreHandledSafely)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CImageTile8 src(40, 40);
    src.setPixel(3, 3, 200);
    // The cases are checked for finishing with result 1, and no pixel values are compared. In the
    // huge polygon the 8 x 8 destination lies near the middle, where u and v are about 20 and
    // change by only 40 / 2e12 per pixel.
    const TTexQuad quads[] = {
        rectQuad(0, 0, 8, 8, 1e30, -1e30, 2e30, 1e30),          // far texture
        rectQuad(0, 0, 8, 8, 0, 0, nan, 8),                     // not a number
        rectQuad(0, 0, 8, 8, -inf, 0, inf, 8),
        rectQuad(-1e12, -1e12, 1e12, 1e12, 0, 0, 40, 40),       // huge polygon
        rectQuad(0, nan, 8, 8, 0, 0, 8, 8),                     // position not a number
        quadOf({{0, 0, 0, 0}, {inf, 4, 8, 0}, {0, 8, 0, 8}}),
    };
    for (const TTexQuad& q : quads)
        for (int kind : {0, 1, 2})
            for (bool wrap : {false, true}) {
                CImageTile8 dst(8, 8);
                const TTexMapParam p = sampling(kind, wrap);
                EXPECT_EQ(mapTextureTile8ToTile8(&p, dst, src, nullptr, &q), 1);
            }
}

// A 3 x 2 source with a distinct opaque colour per pixel.
CImage32 numberedSource()
{
    // The lowest colour value is 0x10, so each source pixel differs from the others and from the
    // zero background. Pixel (2, 1) is 0xFF000060.
    CImage32 src(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.setPixel(x, y, 0xFF000000u | uint32_t(0x10 * (y * 3 + x + 1)));
    return src;
}

TEST(DrawImageToQuad, PlacesScalesAndFlipsTheWholeImageAboutItsPivot)
{
    const CImage32 src = numberedSource();
    const TTexMapParam p = sampling(0);
    struct Case {
        const char* name;
        double x, y, angle, scale;
        bool flip;
        double pivotX, pivotY;
        // Where source pixel (sx, sy) lands for a destination pixel (dx, dy).
        int (*sourceX)(int dx, int dy);
        // Both functions may return positions outside the source, which mark destination pixels
        // that must stay zero. The doubled case shifts right to round down: dx = 1 gives -1, where
        // a division would give 0 and widen the image by a column.
        int (*sourceY)(int dx, int dy);
    };
    // In the quarter turn, source pixel (0, 0) has its centre at (-0.5, -0.5) from the pivot. The
    // turn takes that to (0.5, -0.5), so it lands on destination pixel (6, 5), where the functions
    // give dy - 5 = 0 and 6 - dx = 0.
    const Case cases[] = {
        {"placed", 4, 5, 0, 1, false, 0, 0, [](int dx, int) { return dx - 4; },
         [](int, int dy) { return dy - 5; }},
        {"doubled", 2, 2, 0, 2, false, 0, 0, [](int dx, int) { return (dx - 2) >> 1; },
         [](int, int dy) { return (dy - 2) >> 1; }},
        {"flipped: top-right corner at x, unmirrored", 8, 1, 0, 1, true, 0, 0,
         [](int dx, int) { return dx - 5; }, [](int, int dy) { return dy - 1; }},
        {"a quarter turn about the pivot (1, 1)", 6, 6, M_PI / 2, 1, false, 1, 1,
         [](int, int dy) { return dy - 5; }, [](int dx, int) { return 6 - dx; }},
    };
    for (const Case& c : cases) {
        CImage32 dst(12, 12);
        dst.fill(0);
        EXPECT_EQ(drawImageToQuad(&p, &dst, c.x, c.y, c.angle, c.scale, c.flip, &src, c.pivotX,
                                  c.pivotY),
                  1)
            << c.name;
        int drawn = 0;
        for (int dy = 0; dy < 12; ++dy)
            for (int dx = 0; dx < 12; ++dx) {
                const int sx = c.sourceX(dx, dy), sy = c.sourceY(dx, dy);
                const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
                const uint32_t want = inside ? src.getPixel(sx, sy) : 0u;
                EXPECT_EQ(dst.getPixel(dx, dy), want) << c.name << " at " << dx << "," << dy;
                drawn += inside;
            }
        // The count is of expected pixels, not drawn ones. It proves that the case keeps the whole
        // image inside the destination, 6 pixels at scale 1 and 24 at scale 2, so that every
        // source pixel has been compared.
        EXPECT_EQ(drawn, int(6 * c.scale * c.scale)) << c.name;
    }
    // A source larger than the destination is clipped to it.
    CImage32 big(40, 40);
    big.fill(0xFF00FF00u);
    CImage32 small(8, 8);
    small.fill(0);
    // The centre of pixel (7, 7) is 17.5 pixels right of and below the placed corner. Turned back
    // by 0.3 it lies about 22 and 12 pixels into the 40 x 40 source, well away from its edges.
    EXPECT_EQ(drawImageToQuad(&p, &small, -10, -10, 0.3, 1, false, &big, 0, 0), 1);
    EXPECT_EQ(small.getPixel(7, 7), 0xFF00FF00u);
    EXPECT_EQ(drawImageToQuad(&p, nullptr, 0, 0, 0, 1, false, &big, 0, 0), 0);
}

} // namespace
} // namespace vemo
