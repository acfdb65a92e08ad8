// The span forms of the 32-bit tile mapping against the per-pixel rule they
// stand in for: CImage32::blendPixel per pixel, plotTexelTile32 per pixel,
// and the per-pixel walk of the plain-destination member over the same
// polygon.
#include "transform/texel_rows.h"
#include "transform/texture_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {
namespace {

// Colours of every alpha class: clear with and without colour channels,
// faint, half, nearly opaque and opaque.
const uint32_t kClasses[] = {0x00000000u, 0x00A0B0C0u, 0x01FF0000u, 0x4D123456u,
                             0x80FF8000u, 0xFE00FF7Fu, 0xFF102030u, 0xFFFFFFFFu};
constexpr int kClassCount = int(sizeof(kClasses) / sizeof(kClasses[0]));

// A colour of class (k mod the class count), its channels varied by k.
uint32_t classColour(int k)
{
    // The index needs k to be zero or more, because the remainder of a negative k is negative and
    // would read before the array.
    const uint32_t c = kClasses[k % kClassCount];
    const uint32_t a = c & 0xFF000000u;
    // The mask drops a carry out of the top colour channel, so the alpha class survives the
    // variation. For k = 7 the channels sum to 0xFFFFFF + 0x152331 = 0x1152330, which becomes
    // 0x152330 under alpha 0xFF. For k = 8 the class is 0 again, but the colour is 0x00182838,
    // clear with non-zero channels.
    return a | ((c + uint32_t(k) * 0x00030507u) & 0x00FFFFFFu);
}

TEST(TexelRows, RowBlendGivesThePixelBlendOfEveryAlphaClassAndWeight)
{
    // The weights take both ends of the range and their neighbours, where rounding or a shortcut
    // would show first. The counts lie below, at and above 16 and reach 128, one tile width, so
    // leftover pixels after whole groups are compared too.
    for (int weight : {0, 1, 77, 128, 254, 255})
        for (int n : {1, 7, 15, 16, 17, 31, 64, 77, 128})
            for (int shift : {0, 1, 3}) {
                std::vector<uint32_t> texels(static_cast<size_t>(n)), row(static_cast<size_t>(n));
                for (int k = 0; k < n; ++k) {
                    // The factors 5 and 3 are odd, so texel and row each run through all eight
                    // classes in eight pixels. The k / kClassCount term on the next line moves the
                    // row by one more class after every eight pixels. From 64 pixels on, each of
                    // the 64 pairs of texel class and destination class therefore occurs at least
                    // once.
                    texels[size_t(k)] = classColour(k * 5 + shift);
                    row[size_t(k)] = classColour(k * 3 + 2 * shift + k / kClassCount);
                }
                // The expected image has to be filled from the row before blendTexelRow32 runs,
                // because that call writes its result over the row it reads.
                CImage32 expected(n, 1);
                for (int k = 0; k < n; ++k)
                    expected.setPixel(k, 0, row[size_t(k)]);
                for (int k = 0; k < n; ++k)
                    expected.blendPixel(k, 0, texels[size_t(k)], weight);
                blendTexelRow32(row.data(), texels.data(), n, weight);
                for (int k = 0; k < n; ++k)
                    ASSERT_EQ(row[size_t(k)], expected.getPixel(k, 0))
                        << "weight " << weight << " count " << n << " shift " << shift
                        << " pixel " << k << " texel " << std::hex << texels[size_t(k)];
            }
}

// A 3 x 2 tile image: tiles (0, 0) and (2, 1) painted with every alpha
// class, the others absent with fill values clear, clear with colour,
// translucent and opaque.
CImageTile32 mixedTiles()
{
    CImageTile32 t(3 * 128, 2 * 128);
    // These four values are the ones listed as fills in the tile plot test. A change here has to
    // be made there as well, or the texels equal to a tile's fill value no longer occur.
    t.setTileUniform(1, 0, 0x00000000u);
    t.setTileUniform(0, 1, 0x00123456u);
    t.setTileUniform(1, 1, 0x80FF0000u);
    t.setTileUniform(2, 0, 0xFF00FF00u);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            t.setPixel(x, y, classColour(x + 7 * y));
            t.setPixel(256 + x, 128 + y, classColour(3 * x + y));
        }
    return t;
}

TEST(TexelRows, TilePlotGivesThePixelPlotAndItsTilesAcrossTileEdges)
{
    const uint32_t fills[] = {0x00000000u, 0x00123456u, 0x80FF0000u, 0xFF00FF00u};
    struct TSpan {
        int x, y, n;
    };
    // Spans inside a tile, across one and two tile edges, and beyond the
    // image on either side, on rows of every tile row.
    const TSpan spans[] = {{5, 3, 40},    {100, 3, 60},  {120, 130, 140}, {-9, 200, 30},
                           {300, 250, 100}, {0, 127, 384}, {250, 0, 20}};
    enum { kMixed, kEqualToFill, kClear };
    const CImageTile32 base = mixedTiles();
    for (int weight : {0, 1, 128, 255})
        for (const TSpan& s : spans)
            for (int texelKind : {kMixed, kEqualToFill, kClear})
                for (uint32_t fill : fills) {
                    // Only kEqualToFill depends on fill. It plots a texel of the same value a
                    // uniform tile already holds, while kClear plots zero over every kind of tile.
                    std::vector<uint32_t> texels(static_cast<size_t>(s.n));
                    for (int k = 0; k < s.n; ++k)
                        texels[size_t(k)] = texelKind == kMixed ? classColour(k)
                                            : texelKind == kEqualToFill ? fill
                                                                        : 0u;
                    // Both images start as copies of the same base, so neither the tiles created
                    // nor the pixels blended by an earlier case carry over.
                    CImageTile32 expected = base, actual = base;
                    TTexMapParam p;
                    // The weight reaches the pixel form as the opacity, with a plot alpha of 255,
                    // but the row form as a direct argument. The comparison therefore also fixes
                    // that an opacity w combined with alpha 255 gives exactly w.
                    p.opacity = weight;
                    for (int k = 0; k < s.n; ++k)
                        plotTexelTile32(p, expected, s.x + k, s.y, texels[size_t(k)], 255);
                    plotTexelRowTile32(actual, s.x, s.y, texels.data(), s.n, weight);
                    const std::string where = "weight " + std::to_string(weight) + " span "
                                              + std::to_string(s.x) + "," + std::to_string(s.y)
                                              + " texels " + std::to_string(texelKind);
                    // Tile presence is compared on its own because getPixel can't show it: an
                    // absent tile with a fill value reads the same as an allocated tile holding
                    // that value everywhere.
                    for (int r = 0; r < expected.rows; ++r)
                        for (int c = 0; c < expected.cols; ++c)
                            ASSERT_EQ(actual.tile(c, r) != nullptr, expected.tile(c, r) != nullptr)
                                << where << " tile " << c << "," << r;
                    // The range goes one pixel past each end of the span to catch a write outside
                    // it. The span at x = -9 with 30 pixels is checked from -1 to 21, and the one
                    // at x = 300 stops at 383, the last column.
                    for (int x = std::max(s.x, 0) - 1; x <= s.x + s.n && x < expected.width; ++x)
                        ASSERT_EQ(actual.getPixel(x, s.y), expected.getPixel(x, s.y))
                            << where << " pixel " << x;
                }
}

TEST(TexelRows, NearestFetchReadsTheTexelUnderEachPositionAndZeroOutside)
{
    CImageTile32 src = mixedTiles();
    // Steps that cross tiles forwards and backwards, leave the source and
    // come back.
    const int64_t steps[][2] = {{65536, 0}, {90000, 17000}, {-70000, 65536}, {300000, -120000}};
    for (const auto& d : steps) {
        const int n = 128;
        // Positions are 16.16 fixed point, so 65536 is one source pixel. The walk begins about
        // three pixels left of the source on row 100. With step 65536, texels 0 to 2 lie outside
        // and texel 3 is at U = 123, which is column 0.
        const int64_t U0 = -3 * 65536 + 123, V0 = 100 * 65536 + 4567;
        uint32_t out[n];
        fetchNearestRowTile32(src, U0, V0, d[0], d[1], n, out);
        int64_t U = U0, V = V0;
        for (int k = 0; k < n; ++k, U += d[0], V += d[1]) {
            // The shift rounds down, which keeps positions just left of the source outside it. U =
            // -65413 gives column -1, where a division by 65536 would give 0 and read a texel. The
            // range is tested in 64 bits before the cast to int.
            const int64_t i = U >> 16, j = V >> 16;
            const uint32_t want =
                i < 0 || j < 0 || i >= src.width || j >= src.height ? 0u : src.getPixel(int(i), int(j));
            ASSERT_EQ(out[k], want) << k;
        }
    }
}

TEST(TexelRows, TileMappingMatchesThePerPixelWalkForTurnedQuads)
{
    // The source: every alpha class, partly in absent tiles with fill values.
    CImageTile32 src(300, 200);
    // Tile (2, 1) covers source columns 256 to 299 on rows 128 to 199. The loops below stop at
    // column 255, so tile column 2 is never painted and its tiles stay absent.
    src.setTileUniform(2, 1, 0x80402010u);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 256; ++x)
            src.setPixel(x, y, classColour(x * 3 + y * 11));
    // Quads turned, shrunk, enlarged, reaching past the source and past the
    // destination on every side.
    const double quads[][4][2] = {
        {{20, 10}, {330, 70}, {290, 300}, {-15, 250}},
        {{-40, -30}, {200, -10}, {190, 140}, {-50, 120}},
        {{100, 90}, {140, 95}, {135, 130}, {98, 126}},
        {{-100, 50}, {500, 20}, {520, 420}, {-80, 390}},
    };
    for (int sampling : {0, 1})
        for (int opacity : {255, 140, 0})
            for (const auto& q : quads)
                for (bool paintedDestination : {false, true}) {
                    TTexQuad quad;
                    // The texture corners lie up to 10 pixels outside the 300 x 200 source, so
                    // rows of the polygon enter and leave the source within their span.
                    const double uv[4][2] = {{-10, -5}, {310, 0}, {300, 210}, {0, 200}};
                    for (int k = 0; k < 4; ++k)
                        (void)quad.addVertex(q[k][0], q[k][1], uv[k][0], uv[k][1]);
                    TTexMapParam p;
                    p.sampling = sampling;
                    p.opacity = opacity;
                    CImageTile32 dst(384, 256);
                    CImage32 plain(384, 256);
                    plain.fill(0);
                    if (paintedDestination) {
                        dst.setTileUniform(2, 1, 0x00123456u);
                        dst.setTileUniform(1, 0, 0xFF00FF00u);
                        for (int y = 0; y < 256; ++y)
                            for (int x = 0; x < 128; ++x)
                                dst.setPixel(x, y, classColour(x + y * 5));
                        // The plain image is copied from the tiled one after all painting, through
                        // getPixel, so it also takes over the fill values of absent tiles. Both
                        // routes must blend over the same pixels, or the differences would not
                        // come from the mapping.
                        for (int y = 0; y < 256; ++y)
                            for (int x = 0; x < 384; ++x)
                                plain.setPixel(x, y, dst.getPixel(x, y));
                    }
                    ASSERT_EQ(mapTextureTile32ToTile32(&p, dst, src, nullptr, &quad), 1);
                    ASSERT_EQ(mapTextureTile32ToImage32(&p, plain, src, nullptr, &quad), 1);
                    int diff = 0, first = -1;
                    for (int y = 0; y < 256; ++y)
                        for (int x = 0; x < 384; ++x)
                            if (dst.getPixel(x, y) != plain.getPixel(x, y)) {
                                // The first difference is kept as y * 384 + x and split again in
                                // the message, so one failure line per case gives both the count
                                // and a place to look.
                                if (first < 0)
                                    first = y * 384 + x;
                                ++diff;
                            }
                    EXPECT_EQ(diff, 0) << "sampling " << sampling << " opacity " << opacity
                                       << " quad " << q[0][0] << " painted " << paintedDestination
                                       << " first " << first % 384 << "," << first / 384;
                }
}

} // namespace
} // namespace vemo
