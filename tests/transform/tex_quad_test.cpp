/*
 * Tests the pieces for drawing a textured quad: the vertex list and its edges, the fold of texture
 * coordinates, line crossings and convexity of plane figures, and the plots that write one texel
 * into an image. The geometry tests compare against values worked out by hand. The plot tests run
 * plain plots and their tile twins against a reference built from the destination's own blend and
 * the weight helpers d8, w16 and a8. They also follow whether an absent tile gets created, since a
 * tile may stay absent while a write would change nothing.
 */
#include "transform/tex_quad.h"

#include "transform/plane_geometry.h"
#include "transform/texel_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vemo {
namespace {

TEST(TexQuad, HoldsAtMostFourVerticesInOrder)
{
    TTexQuad q;
    // The four arguments are x, y, u and v, so vertex 3 holds 3, 13, 23 and 33. A fifth call
    // returns false and leaves the size at 4.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(q.addVertex(i, 10 + i, 20 + i, 30 + i));
    EXPECT_FALSE(q.addVertex(9, 9, 9, 9));
    EXPECT_EQ(q.size(), 4);
    TTexVertex v;
    q.getVertex(3, v);
    EXPECT_EQ(v.x, 3);
    EXPECT_EQ(v.v, 33);
    q.clear();
    EXPECT_EQ(q.size(), 0);
    EXPECT_TRUE(q.addVertex(5, 6, 7, 8));
    double x = 0, y = 0;
    q.getXY(0, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);

    // scaleOffset moves positions only.
    EXPECT_EQ(q.scaleOffset(2.0, 1.0, -1.0), 1);
    // The offset is added before the scale is applied: (5 + 1) x 2 = 12 and (6 - 1) x 2 = 10.
    // Scaling first would give 11 and 11.
    EXPECT_EQ(q.vertex(0)->x, 12);
    EXPECT_EQ(q.vertex(0)->y, 10);
    EXPECT_EQ(q.vertex(0)->u, 7);
}

TEST(TexQuad, EdgeCrossings)
{
    TTexQuad q;
    (void)q.addVertex(0, 0, 0, 0);
    (void)q.addVertex(8, 0, 4, 0);
    (void)q.addVertex(4, 8, 2, 6);
    TTexQuadEdges e;
    EXPECT_TRUE(e.addEdge(q.vertex(0), q.vertex(1)));
    EXPECT_TRUE(e.addEdge(q.vertex(1), q.vertex(2)));
    EXPECT_TRUE(e.addEdge(q.vertex(2), q.vertex(0)));
    double x = -1, u = -1, v = -1;
    EXPECT_FALSE(e.intersect(0, 0.0, x, u, v)); // horizontal
    EXPECT_EQ(x, -1);
    // Upper end included exactly, lower end excluded, whatever the edge's
    // direction.
    EXPECT_TRUE(e.intersect(1, 0.0, x, u, v));
    EXPECT_EQ(x, 8);
    EXPECT_EQ(u, 4);
    // Both edges that meet at (4, 8) reject y = 8. With one end counted and the other not, a row
    // through a vertex where one edge ends and the next goes on downwards meets the boundary once,
    // not twice.
    EXPECT_FALSE(e.intersect(1, 8.0, x, u, v));
    EXPECT_FALSE(e.intersect(2, 8.0, x, u, v));
    EXPECT_TRUE(e.intersect(2, 2.0, x, u, v));
    // Edge 2 is given from (4, 8) to (0, 0), but y = 2 is a quarter of the way from its upper end,
    // so x = 4 / 4, u = 2 / 4 and v = 6 / 4.
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_DOUBLE_EQ(u, 0.5);
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_FALSE(e.intersect(2, -0.5, x, u, v));
}

TEST(TexQuad, WrapIndex)
{
    // C++ keeps the sign in a remainder, so -21 % 10 is -1 and has to be moved up by 10 to reach
    // 9. -10 is the edge case: its remainder is 0 and must not become 10.
    const int cases[][2] = {{-1, 9}, {-10, 0}, {10, 0}, {23, 3}, {-21, 9}, {4, 4}};
    for (const auto& c : cases) {
        int x = c[0], y = c[0];
        wrapIndexInPlace(x, y, 10, 10);
        EXPECT_EQ(x, c[1]) << c[0];
        EXPECT_EQ(y, c[1]) << c[0];
    }
}

TEST(PlaneGeometry, LineCrossings)
{
    struct Case {
        TSegment a, b;
        bool ok;
        double x, y;
    };
    // The crossing is that of the endless lines, not of the pieces between the end points: (5, 5)
    // lies beyond the first segment of its row. The second row has two segments on one and the
    // same line, which counts as no crossing, like parallel lines.
    const Case cases[] = {
        {{0, 0, 2, 2}, {0, 2, 2, 0}, true, 1, 1},       // two oblique lines
        {{0, 0, 2, 2}, {1, 1, 3, 3}, false, 0, 0},      // same slope
        {{0, 0, 2, 2}, {5, 0, 5, 9}, true, 5, 5},       // oblique and vertical
        {{0, 0, 2, 2}, {0, 3, 9, 3}, true, 3, 3},       // oblique and horizontal
        {{4, 0, 4, 1}, {0, 7, 1, 7}, true, 4, 7},       // vertical and horizontal
        {{4, 0, 4, 1}, {5, 0, 5, 1}, false, 0, 0},      // two vertical lines
        {{4, 0, 4, 1}, {0, 0, 2, 1}, true, 4, 2},       // vertical and oblique
        {{0, 3, 1, 3}, {6, 0, 6, 1}, true, 6, 3},       // horizontal and vertical
        {{0, 3, 1, 3}, {0, 4, 1, 4}, false, 0, 0},      // two horizontal lines
        {{0, 3, 1, 3}, {0, 0, 1, 1}, true, 3, 3},       // horizontal and oblique
    };
    for (const Case& c : cases) {
        TPointD p(-7, -7);
        EXPECT_EQ(c.a.lineIntersectionPoint(c.b, p), c.ok) << c.a.x1 << " " << c.b.x1;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(p.x, c.x);
            EXPECT_DOUBLE_EQ(p.y, c.y);
        } else {
            EXPECT_EQ(p.x, -7); // untouched
        }
    }
}

TEST(PlaneGeometry, Convexity)
{
    using P = std::vector<TPointD>;
    EXPECT_EQ(isPolygonConvex(P{{0, 0}, {1, 0}}), 0);
    EXPECT_EQ(isPolygonConvex(P{{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 1);
    EXPECT_EQ(isPolygonConvex(P{{0, 10}, {10, 10}, {10, 0}, {0, 0}}), 1);
    // The sign of the turn at each corner decides. At (100, 0) the cross product is 100 x 20 =
    // 2000 and at the dent (50, 20) it is -50 x 80 + 20 x 50 = -3000, so the signs are mixed and
    // the result is -1.
    EXPECT_EQ(isPolygonConvex(P{{0, 0}, {100, 0}, {50, 20}, {0, 100}}), -1);
    EXPECT_EQ(isPolygonConvex(P{{0, 0}, {100, 100}, {100, 0}, {0, 100}}), -1);
    EXPECT_EQ(isPolygonConvex(P{{0, 0}, {1, 1}, {2, 2}, {3, 3}}), 0);
    // A repeated point adds zero turns only.
    EXPECT_EQ(isPolygonConvex(P{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}), 1);
}

// ---- Texel plots

TEST(TexelPlot, TileWritesKeepUnchangedTilesAbsent)
{
    TTexMapParam p;
    CImageTile32 t32(256, 128);
    t32.setTileUniform(1, 0, 0xFF336699u);
    // Column 130 lies in tile (1, 0), which covers columns 128 to 255. Plotting the fill colour
    // over itself changes nothing, so no tile is created and the pointer stays null.
    plotTexelTile32(p, t32, 130, 5, 0xFF336699u, 255);
    EXPECT_EQ(t32.tile(1, 0), nullptr);
    plotTexelTile32(p, t32, 130, 5, 0xFF000000u, 128);
    ASSERT_NE(t32.tile(1, 0), nullptr);
    EXPECT_EQ(t32.getPixel(131, 5), 0xFF336699u); // the new tile holds its fill value
    EXPECT_NE(t32.getPixel(130, 5), 0xFF336699u);
    plotTexelTile32(p, t32, 300, 5, 0xFF000000u, 255); // outside: dropped
    plotTexelTile32(p, t32, -1, 5, 0xFF000000u, 255);

    // 8-bit coverage never changes a full tile; zero coverage changes nothing.
    CImageTile8 t8(128, 128);
    t8.setTileUniform(0, 0, 255);
    plotTexelTile8(p, t8, 3, 3, 200, 255);
    EXPECT_EQ(t8.tile(0, 0), nullptr);
    t8.setTileUniform(0, 0, 0);
    plotTexelTile8(p, t8, 3, 3, 0, 255);
    EXPECT_EQ(t8.tile(0, 0), nullptr);
    plotTexelTile8(p, t8, 3, 3, 128, 255);
    EXPECT_EQ(t8.getPixel(3, 3), 128);
    plotTexelTile8(p, t8, 3, 3, 128, 255); // moves on towards 255
    EXPECT_EQ(t8.getPixel(3, 3), 191); // floor((255 x 128 + 128 x 127) / 255)
}

TEST(TexelPlot, MaximumModeRaisesOnly)
{
    TTexMapParam p;
    p.maxMode = true;
    p.opacity = 3; // unused in this mode
    CImageTile16 t(256, 128);
    t.setPixel(1, 1, 40000);
    plotTexelTile16From8(p, t, 1, 1, 100, 255); // 25500 < 40000
    EXPECT_EQ(t.getPixel(1, 1), 40000);
    plotTexelTile16From8(p, t, 1, 1, 200, 255);
    EXPECT_EQ(t.getPixel(1, 1), 51000);
    // The fill value takes part in the comparison like a stored pixel: 100 gives 25500, below
    // 30000, and leaves the tile absent, while 150 gives 38250 and creates it.
    t.setTileUniform(1, 0, 30000);
    plotTexelTile16From8(p, t, 140, 1, 100, 255);
    EXPECT_EQ(t.tile(1, 0), nullptr);
    plotTexelTile16From8(p, t, 140, 1, 150, 255);
    EXPECT_EQ(t.getPixel(140, 1), 38250);
    EXPECT_EQ(t.getPixel(141, 1), 30000);

    // Without the mode the texel x 256 is mixed in.
    p.maxMode = false;
    p.opacity = 255;
    plotTexelTile16From8(p, t, 2, 2, 255, 255);
    EXPECT_EQ(t.getPixel(2, 2), 65280);
}

TEST(TexelPlot, BitAndMaskPlotsNeedHalfAlpha)
{
    TTexMapParam p;
    // The texel supplies the alpha and colour supplies red, green and blue, so the 0xFF on top of
    // colour does not reach the alpha plots below. A 16-bit texel gives its upper byte: 0x80FF
    // becomes 0x80.
    p.colour = 0xFF112233u;
    CImageTile1 bits(8, 8);
    plotTexelTile1(p, bits, 2, 2, 1, 127);
    EXPECT_EQ(bits.getPixel(2, 2), 0);
    plotTexelTile1(p, bits, 2, 2, 1, 128);
    EXPECT_EQ(bits.getPixel(2, 2), 1);
    plotTexelTile1(p, bits, 2, 2, 0, 255); // never clears
    EXPECT_EQ(bits.getPixel(2, 2), 1);

    CImageTile32 c(8, 8);
    plotTexelTile32Mask1(p, c, 1, 1, 1, 127);
    EXPECT_EQ(c.getPixel(1, 1), 0u);
    plotTexelTile32Mask1(p, c, 1, 1, 1, 255);
    EXPECT_EQ(c.getPixel(1, 1), 0xFF112233u);
    plotTexelTile32Alpha8(p, c, 2, 1, 0x40, 255);
    EXPECT_EQ(c.getPixel(2, 1), 0x40112233u);
    plotTexelTile32Alpha16(p, c, 3, 1, 0x80FF, 255);
    EXPECT_EQ(c.getPixel(3, 1), 0x80112233u);
}

// The weights as the table of the plots gives them.
int d8(int n)
{
    // Whole part of n / 255 without a division, exact for products of two bytes: 32640 gives
    // (32641 + 127) >> 8 = 128, and 254 gives 255 >> 8 = 0.
    return ((n + 1 + ((n + 1) >> 8)) >> 8) & 0xFF;
}

int w16(int n)
{
    // A product of two full bytes, 255 x 255 = 65025, has to mean full weight on the 16-bit scale,
    // so it alone is lifted to 65535. Other products stay as they are: 128 x 255 remains 32640.
    return n == 65025 ? 0xFFFF : n;
}

int a8(int texel, int opacity, int coverage)
{
    // Opacity comes first, then coverage, and each step cuts down: texel 255 at opacity 128 and
    // coverage 128 goes to 128 and then to 16384 / 255 = 64. Skipping 255 changes no result, as
    // d8(t x 255) is t.
    int t = texel;
    if (opacity != 255)
        t = d8(t * opacity);
    if (coverage != 255)
        t = d8(t * coverage);
    return t;
}

// One pairing of a plain and a tile plot: for every start value, texel,
// coverage and opacity, the plain image, the tile image (its tile absent
// holding the start as fill value, and present) and the reference (the
// destination's own operation with the value and weight the table gives)
// end with the same pixel. An absent tile is left alone when the value to
// plot equals its fill value, whatever a partial weight would have made of
// it, so the starts are chosen apart from the values plotted (the 16-bit mix
// takes 65535 over 65535 at weight 1 down to 65534).
template <class TImage, class TTile, class TTexel, class Plain, class Tile, class Reference>
void checkPlotPair(const char* name, const std::vector<typename TTile::Pixel>& starts,
                   const std::vector<TTexel>& texels, Plain plain, Tile tile, Reference reference)
{
    TTexPlotParam p;
    // The reference lambdas below repeat the lower 24 bits of this colour as rgb, so the two must
    // be changed together.
    p.colour = 0xFF2468ACu;
    for (const auto start : starts)
        for (const TTexel texel : texels)
            for (int coverage : {0, 1, 127, 128, 200, 255})
                for (int opacity : {0, 1, 128, 255}) {
                    p.opacity = opacity;
                    TImage a(4, 4), want(4, 4);
                    a.fill(start);
                    want.fill(start);
                    plain(p, a, 1, 2, texel, coverage);
                    reference(p, want, 1, 2, texel, coverage);
                    for (bool present : {false, true}) {
                        TTile t(4, 4);
                        t.setTileUniform(0, 0, start);
                        if (present) {
                            // Creating the tile turns the fill value into stored pixels, so the
                            // second pass runs the plot on a present tile with the same start.
                            ASSERT_NE(t.getOrCreateTile(0, 0), nullptr);
                        }
                        tile(p, t, 1, 2, texel, coverage);
                        ASSERT_EQ(uint64_t(t.getPixel(1, 2)), uint64_t(want.getPixel(1, 2)))
                            << name << " tile, start " << uint64_t(start) << " texel " << uint64_t(texel)
                            << " coverage " << coverage << " opacity " << opacity << (present ? " present" : "");
                        ASSERT_EQ(uint64_t(t.getPixel(0, 0)), uint64_t(start)) << name << ": one pixel only";
                    }
                    ASSERT_EQ(uint64_t(a.getPixel(1, 2)), uint64_t(want.getPixel(1, 2)))
                        << name << " plain, start " << uint64_t(start) << " texel " << uint64_t(texel)
                        << " coverage " << coverage << " opacity " << opacity;
                    ASSERT_EQ(uint64_t(a.getPixel(0, 0)), uint64_t(start)) << name << ": one pixel only";
                }
}

TEST(TexelPlot, EveryPlainPlotAndItsTileTwinFollowTheTable)
{
    const std::vector<uint32_t> starts32 = {0, 0xFF102030u, 0x80FFFFFFu};
    const std::vector<uint32_t> texels32 = {0, 0xFF000000u, 0x80C0A020u, 0xFFFFFFFFu};
    const std::vector<uint64_t> texels64 = {0, 0xFFFF000080004000ull, 0x8000FFFF12345678ull};
    const uint32_t rgb = 0x002468ACu;
    checkPlotPair<CImage32, CImageTile32, uint32_t>(
        "32", starts32, texels32, plotTexel32, plotTexelTile32,
        [](const TTexPlotParam& p, CImage32& d, int x, int y, uint32_t t, int c) {
            d.blendPixel(x, y, t, d8(c * p.opacity));
        });
    checkPlotPair<CImage32, CImageTile32, uint64_t>(
        "32 from 64", starts32, texels64, plotTexel32From64, plotTexelTile32From64,
        [](const TTexPlotParam& p, CImage32& d, int x, int y, uint64_t t, int c) {
            d.blendPixel(x, y, color64To32(t), d8(c * p.opacity));
        });
    checkPlotPair<CImage32, CImageTile32, uint8_t>(
        "32 alpha 8", starts32, {0, 1, 0x80, 0xFF}, plotTexel32Alpha8, plotTexelTile32Alpha8,
        [rgb](const TTexPlotParam& p, CImage32& d, int x, int y, uint8_t t, int c) {
            d.blendPixel(x, y, uint32_t(t) << 24 | rgb, d8(c * p.opacity));
        });
    checkPlotPair<CImage32, CImageTile32, uint16_t>(
        "32 alpha 16", starts32, {0, 0x00FF, 0x8000, 0xFFFF}, plotTexel32Alpha16, plotTexelTile32Alpha16,
        [rgb](const TTexPlotParam& p, CImage32& d, int x, int y, uint16_t t, int c) {
            d.blendPixel(x, y, uint32_t(t >> 8) << 24 | rgb, d8(c * p.opacity));
        });
    checkPlotPair<CImage32, CImageTile32, uint8_t>(
        "32 mask 1", starts32, {0, 1, 2, 3}, plotTexel32Mask1, plotTexelTile32Mask1,
        [rgb](const TTexPlotParam& p, CImage32& d, int x, int y, uint8_t t, int c) {
            // Coverage below 128 plots nothing. From 128 on, the low bit of the texel picks alpha
            // 255 or 0, so texel 2 counts as clear and 3 as set.
            if (c >= 128)
                d.blendPixel(x, y, ((t & 1) ? 0xFF000000u : 0u) | rgb, d8(c * p.opacity));
        });
    checkPlotPair<CImage64, CImageTile64, uint64_t>(
        "64", {0, 0xFFFF000011112222ull}, texels64, plotTexel64, plotTexelTile64,
        [](const TTexPlotParam& p, CImage64& d, int x, int y, uint64_t t, int c) {
            d.blendPixelOver(x, y, t, w16(c * p.opacity));
        });
    checkPlotPair<CImage16, CImageTile16, uint16_t>(
        "16", {0, 40000, 65534}, {0, 1, 30000, 65535}, plotTexel16, plotTexelTile16,
        [](const TTexPlotParam& p, CImage16& d, int x, int y, uint16_t t, int c) {
            d.blendPixelKeepAlpha(x, y, t, w16(c * p.opacity));
        });
    checkPlotPair<CImage8, CImageTile8, uint8_t>(
        "8", {0, 100, 255}, {0, 1, 128, 255}, plotTexel8, plotTexelTile8,
        [](const TTexPlotParam& p, CImage8& d, int x, int y, uint8_t t, int c) {
            d.blendValue(x, y, 255, a8(t, p.opacity, c));
        });
    checkPlotPair<CImage1, CImageTile1, uint8_t>(
        "1", {0, 1}, {0, 1, 2, 3}, plotTexel1, plotTexelTile1,
        [](const TTexPlotParam&, CImage1& d, int x, int y, uint8_t t, int c) {
            // Opacity plays no part, so the parameter has no name: the bit is set at opacity 0 as
            // well.
            if (c >= 128 && (t & 1))
                d.setPixel(x, y, 1);
        });
}

TEST(TexelPlot, WorkedWeights)
{
    // d8 of 128 x 255 is 128; w16 of it the plain product 32640; full
    // coverage at full opacity the whole 16-bit range.
    EXPECT_EQ(d8(128 * 255), 128);
    TTexPlotParam p;
    CImage16 grey(1, 1);
    grey.fill(0);
    plotTexel16(p, grey, 0, 0, 65535, 255);
    EXPECT_EQ(grey.getPixel(0, 0), 65535);
    CImage8 value(1, 1);
    value.fill(0);
    p.opacity = 128;
    plotTexel8(p, value, 0, 0, 255, 255);
    EXPECT_EQ(value.getPixel(0, 0), 128);
}

} // namespace
} // namespace vemo
