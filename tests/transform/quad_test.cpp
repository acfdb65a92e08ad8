/*
 * Turns a source rectangle into a textured quad from a centre, an angle, two scales and a flip,
 * and tests the result in two ways. First the vertices are compared with hand-worked positions and
 * texture coordinates, and point lists are tested for being upright rectangles. Then patterned
 * images are drawn through such quads into new destinations and compared pixel by pixel, so an
 * error in the quad or in the drawing shows as a count of differing pixels.
 */
#include "transform/quad.h"

#include "support/unity_id.h"
#include "transform/texture_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Positions get a tolerance because they pass through the rotation, where the cosine of kHalfPi is
// about 6e-17 and not 0. Texture coordinates are not rotated and must match exactly.
void expectVertex(const TTexQuad& q, int i, double x, double y, double u, double v)
{
    SCOPED_TRACE(i);
    EXPECT_NEAR(q.vertex(i)->x, x, 1e-12);
    EXPECT_NEAR(q.vertex(i)->y, y, 1e-12);
    EXPECT_EQ(q.vertex(i)->u, u);
    EXPECT_EQ(q.vertex(i)->v, v);
}

TEST(QuadSetup, PlainTransformQuads)
{
    struct Case {
        const char* name;
        TQuadTransform t;
        double left, top;
        double want[4][4]; // x, y, u, v of vertices 0..3
    };
    // Each case uses a 20 x 10 rectangle, so the unscaled corners lie 10 and 5 from the centre: 50
    // - 10 = 40 and 40 - 5 = 35. An x scale of 2 gives 50 - 20 = 30. A flip leaves the positions
    // alone and swaps the u values.
    const Case cases[] = {
        {"identity", {50, 40, 0, 1, 1, false}, 0, 0,
         {{40, 35, 0, 0}, {60, 35, 20, 0}, {60, 45, 20, 10}, {40, 45, 0, 10}}},
        // +x turns towards +y: corner 1 at offset (10, -5) lands at (55, 50).
        {"quarter turn", {50, 40, kHalfPi, 1, 1, false}, 0, 0,
         {{55, 30, 0, 0}, {55, 50, 20, 0}, {45, 50, 20, 10}, {45, 30, 0, 10}}},
        {"flipped", {50, 40, 0, 1, 1, true}, 0, 0,
         {{40, 35, 20, 0}, {60, 35, 0, 0}, {60, 45, 0, 10}, {40, 45, 20, 10}}},
        {"scaled along x", {50, 40, 0, 2, 1, false}, 0, 0,
         {{30, 35, 0, 0}, {70, 35, 20, 0}, {70, 45, 20, 10}, {30, 45, 0, 10}}},
        // The offsets ignore left and top; the texture spans them.
        {"source rectangle", {50, 40, 0, 1, 1, false}, 7, 3,
         {{40, 35, 7, 3}, {60, 35, 27, 3}, {60, 45, 27, 13}, {40, 45, 7, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTexQuad q;
        setQuadFromRect(c.t, c.left, c.top, 20, 10, q);
        ASSERT_EQ(q.size(), 4);
        for (int i = 0; i < 4; ++i)
            expectVertex(q, i, c.want[i][0], c.want[i][1], c.want[i][2], c.want[i][3]);
    }

    // A quad that already holds vertices takes only as many as fit.
    TTexQuad partly;
    for (int i = 0; i < 3; ++i)
        (void)partly.addVertex(-1, -1, -1, -1);
    // The corners are added after the vertices already there. With three present, only the first
    // corner finds room and becomes vertex 3, so a quad has to be empty to receive the whole
    // rectangle.
    setQuadFromRect(cases[0].t, 0, 0, 20, 10, partly);
    ASSERT_EQ(partly.size(), 4);
    expectVertex(partly, 3, 40, 35, 0, 0);
}

TEST(QuadSetup, AxisAlignedRectangleTest)
{
    using P = std::vector<TPointD>;
    struct Case {
        P points;
        bool ok;
        double x, y, w, h;
    };
    // Exactly four points are accepted, from any starting corner and in either direction shown; a
    // list closed by repeating its first point has five and is refused. Zero width or height is
    // still a rectangle, while a NaN coordinate is not.
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 8}, {0, 8}}, true, 0, 0, 10, 8},
        {{{10, 10}, {10, 0}, {0, 0}, {0, 10}}, true, 0, 0, 10, 10}, // vertical first, backwards
        {{{10, 8}, {0, 8}, {0, 0}, {10, 0}}, true, 0, 0, 10, 8},    // horizontal first, backwards
        {{{5, 0}, {5, 0}, {5, 8}, {5, 8}}, true, 5, 0, 0, 8},       // zero width
        {{{3, 3}, {3, 3}, {3, 3}, {3, 3}}, true, 3, 3, 0, 0},
        {{{0, 0}, {10, 0}, {10, 8}}, false, 0, 0, 0, 0},
        {{{0, 0}, {10, 0}, {10, 8}, {0, 8}, {0, 0}}, false, 0, 0, 0, 0},
        {{{5, 0}, {10, 5}, {5, 10}, {0, 5}}, false, 0, 0, 0, 0},    // a turned square
        {{{0, 0}, {10, 0}, {10, 8}, {0, std::nan("")}}, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output that was not written can be told from a result.
        double x = -1, y = -1, w = -1, h = -1;
        EXPECT_EQ(quadToRect(c.points, x, y, w, h), c.ok) << c.points.size();
        if (c.ok) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        } else {
            EXPECT_EQ(x, -1); // untouched
            EXPECT_EQ(w, -1);
        }
    }
}

// ---- Drawing through the plain transform quad, at every depth

constexpr int kW = 200, kH = 150; // two tile columns and rows

// Pixel patterns with absent uniform tiles among drawn ones; transparent
// colours are 0 throughout, as compacted layers hold them.
uint64_t patternValue(int depth, int x, int y)
{
    // Wraps at 256, and steps of 7 and 13 make neighbouring pixels differ, so a shift by one pixel
    // shows up.
    const unsigned g = unsigned((x * 7 + y * 13) & 255);
    switch (depth) {
    case 1:
        return ((x / 3 + y / 2) & 1) ? 1u : 0u;
    case 8:
        return g;
    case 16:
        // The low byte follows its own formula, so a loss of precision to 8 bits would be noticed.
        return (g << 8) | unsigned((x * 31 + y) & 255);
    case 32:
        if ((x + y) % 7 == 0)
            return 0;
        // The mask 191 clears the bit worth 64 before 64 is added, so the last component runs from
        // 64 to 255 and cannot overflow.
        return makeColor32(g, unsigned(x & 255), unsigned(y & 255), 64 + (g & 191));
    default:
        if ((x + y) % 7 == 0)
            return 0;
        // Stays within 16 bits for this image size: 255 * 257 = 65535, 199 * 300 = 59700, 149 *
        // 400 = 59600 and 2000 + 255 * 248 = 65240. A wider image would overflow from x = 219 on.
        return makeColor64(g * 257, unsigned(x * 300), unsigned(y * 400), 2000 + g * 248);
    }
}

// The 64-bit pattern value is cast to the image's own pixel type, so depth has to agree with the
// image or bits are cut off.
template <class Img>
void fillPattern(Img& img, int depth)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.setPixel(x, y, static_cast<decltype(img.getPixel(0, 0))>(patternValue(depth, x, y)));
}

template <class Tile>
Tile patternTile(int depth, typename Tile::Pixel uniform)
{
    Tile t(kW, kH);
    fillPattern(t, depth);
    // Has to follow the fill, which would otherwise write pixels into this tile again. The callers
    // pass nonzero values, so a draw that skips absent source tiles leaves differences.
    t.setTileUniform(1, 1, uniform); // the lower right tile absent
    return t;
}

// Both pixels are widened to 64 bits, so a tile image can be compared with a plain one. The loops
// follow the size of a, and b must be at least as large.
template <class A, class B>
int countDifferences(const A& a, const B& b)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += uint64_t(a.getPixel(x, y)) != uint64_t(b.getPixel(x, y));
    return n;
}

TEST(QuadSetup, IdentityQuadLeavesEveryDepthUnchanged)
{
    const CImageTile1 t1 = patternTile<CImageTile1>(1, 1);
    const CImageTile8 t8 = patternTile<CImageTile8>(8, 77);
    const CImageTile16 t16 = patternTile<CImageTile16>(16, 40000);
    const CImageTile32 t32 = patternTile<CImageTile32>(32, 0xFF102030u);
    const CImageTile64 t64 = patternTile<CImageTile64>(64, makeColor64(1, 2, 3, 65535));
    CImage8 i8(kW, kH);
    fillPattern(i8, 8);
    CImage32 i32(kW, kH);
    fillPattern(i32, 32);

    // With the centre at half the size, (100, 75), the corners land on (0, 0) to (200, 150) and
    // each position equals its texture coordinate.
    const TQuadTransform identity{kW / 2.0, kH / 2.0, 0, 1, 1, false};
    TTexQuad q;
    setQuadFromRect(identity, 0, 0, kW, kH, q);

    using TRun = std::function<int(const TTexMapParam&)>;
    // Each entry draws into a new destination and returns the number of wrong pixels. The lambdas
    // hold references to the sources and the quad, so they must not outlive this test.
    const std::vector<std::pair<std::string, TRun>> runs = {
        {"Tile1ToTile1", [&](const TTexMapParam& p) {
             CImageTile1 d(kW, kH);
             (void)mapTextureTile1ToTile1(&p, d, t1, nullptr, &q);
             return countDifferences(d, t1);
         }},
        {"Tile1ToImage1", [&](const TTexMapParam& p) {
             CImage1 d(kW, kH);
             // Cleared first, so a pixel the draw leaves alone reads as the source's 0, whatever a
             // new plain image holds.
             d.fill(0);
             (void)mapTextureTile1ToImage1(&p, d, t1, nullptr, &q);
             return countDifferences(d, t1);
         }},
        {"Tile8ToTile8", [&](const TTexMapParam& p) {
             CImageTile8 d(kW, kH);
             (void)mapTextureTile8ToTile8(&p, d, t8, nullptr, &q);
             return countDifferences(d, t8);
         }},
        {"Tile8ToImage8", [&](const TTexMapParam& p) {
             CImage8 d(kW, kH);
             d.fill(0);
             (void)mapTextureTile8ToImage8(&p, d, t8, nullptr, &q);
             return countDifferences(d, t8);
         }},
        {"Image8ToTile8", [&](const TTexMapParam& p) {
             CImageTile8 d(kW, kH);
             (void)mapTextureImage8ToTile8(&p, d, i8, nullptr, &q);
             // The plain source has the pattern in its lower right part too, so the result is
             // compared with i8 and not with t8.
             return countDifferences(d, i8);
         }},
        {"Tile16ToTile16", [&](const TTexMapParam& p) {
             CImageTile16 d(kW, kH);
             (void)mapTextureTile16ToTile16(&p, d, t16, nullptr, &q);
             return countDifferences(d, t16);
         }},
        {"Tile16ToImage16", [&](const TTexMapParam& p) {
             CImage16 d(kW, kH);
             d.fill(0);
             (void)mapTextureTile16ToImage16(&p, d, t16, nullptr, &q);
             return countDifferences(d, t16);
         }},
        {"Tile32ToTile32", [&](const TTexMapParam& p) {
             CImageTile32 d(kW, kH);
             (void)mapTextureTile32ToTile32(&p, d, t32, nullptr, &q);
             return countDifferences(d, t32);
         }},
        {"Tile32ToImage32", [&](const TTexMapParam& p) {
             CImage32 d(kW, kH);
             d.fill(0);
             (void)mapTextureTile32ToImage32(&p, d, t32, nullptr, &q);
             return countDifferences(d, t32);
         }},
        {"Image32ToTile32", [&](const TTexMapParam& p) {
             CImageTile32 d(kW, kH);
             (void)mapTextureImage32ToTile32(&p, d, i32, nullptr, &q);
             return countDifferences(d, i32);
         }},
        {"Image32ToImage32", [&](const TTexMapParam& p) {
             CImage32 d(kW, kH);
             d.fill(0);
             (void)mapTextureImage32ToImage32(&p, d, i32, nullptr, &q);
             return countDifferences(d, i32);
         }},
        {"Tile64ToTile64", [&](const TTexMapParam& p) {
             CImageTile64 d(kW, kH);
             (void)mapTextureTile64ToTile64(&p, d, t64, nullptr, &q);
             return countDifferences(d, t64);
         }},
        {"Tile64ToImage64", [&](const TTexMapParam& p) {
             CImage64 d(kW, kH);
             d.fill(0);
             (void)mapTextureTile64ToImage64(&p, d, t64, nullptr, &q);
             return countDifferences(d, t64);
         }},
    };
    for (int kind : {0, 1, 2}) {
        TTexMapParam p;
        p.sampling = kind;
        for (const auto& run : runs) {
            // 1-bit layers are transformed with nearest sampling; the other
            // kinds read half a pixel up and left, right on pixel borders here.
            if (kind != 0 && run.first.compare(0, 5, "Tile1") == 0)
                continue;
            EXPECT_EQ(run.second(p), 0) << run.first << ", sampling " << kind;
        }
    }
}

TEST(QuadSetup, QuarterTurnIsExact)
{
    // Turned by pi/2 about its centre placed at (h/2, w/2), a w x h image
    // fills an h x w destination with dst(i, j) = src(j, h - 1 - i).
    const int w = 37, h = 23;
    CImageTile32 src(w, h);
    CImageTile8 src8(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            src.setPixel(x, y, makeColor32(unsigned(x * 6), unsigned(y * 11), unsigned(x ^ y), 255));
            // Runs from 1 to 1 + 36 * 3 + 22 * 5 = 219, so it neither wraps nor gives a 0 that
            // would look like an undrawn pixel.
            src8.setPixel(x, y, uint8_t(1 + x * 3 + y * 5));
        }
    const TQuadTransform turn{h / 2.0, w / 2.0, kHalfPi, 1, 1, false};
    TTexQuad q;
    setQuadFromRect(turn, 0, 0, w, h, q);
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        TTexMapParam p;
        p.sampling = kind;
        p.colour = 0xFF123456u;
        CImageTile32 dst(h, w);
        EXPECT_EQ(mapTextureTile32ToTile32(&p, dst, src, nullptr, &q), 1);
        CImageTile32 preview(h, w);
        // Takes the transform itself and not the quad, so this also checks that the preview places
        // the image as the full drawing does.
        plainPreviewTile8ToTile32(turn, p, preview, src8);
        int bad = 0, badPreview = 0;
        for (int j = 0; j < w; ++j)
            for (int i = 0; i < h; ++i) {
                bad += dst.getPixel(i, j) != src.getPixel(j, h - 1 - i);
                // The 8-bit source value becomes the alpha, and the other 24 bits come from
                // p.colour, whose own alpha of 255 does not alter the result.
                const uint32_t want = (uint32_t(src8.getPixel(j, h - 1 - i)) << 24) | 0x123456u;
                badPreview += preview.getPixel(i, j) != want;
            }
        // No pixel may differ for any of the three kinds, so the small rounding error of the angle
        // must not move a sample to a neighbour.
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(badPreview, 0);
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
