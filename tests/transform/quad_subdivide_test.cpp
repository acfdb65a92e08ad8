/*
 * Splits a textured quad into a lattice of smaller quads and checks both the cells and the images
 * drawn through them. The first tests fix the cell order, the shared edge points and the empty
 * result for a division count below one. The next shows how the choice between perspective and
 * bilinear splitting is made. The last two draw whole images: one against an exact inverse map,
 * one across pixel depths. The splits add to the caller's vector, so a vector that is used again
 * has to be cleared first.
 */
#include "transform/quad_subdivide.h"

#include "transform/texture_map.h"
#include "transform/warp_reference.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo {
namespace {

// A convex quad that is no parallelogram, so its bilinear lattice bends.
const double kWarpCorners[4][2] = {{12, 8}, {150, 20}, {170, 130}, {5, 110}};

// Compares without a tolerance on purpose: neighbouring cells must hold the very same edge points,
// as a tiny difference could open a gap or an overlap between them.
bool sameVertex(const TTexVertex& a, const TTexVertex& b)
{
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v;
}

// Order counts too: the same cells listed in another order are reported as different.
bool sameCells(const std::vector<TTexQuad>& a, const std::vector<TTexQuad>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (int k = 0; k < a[i].size(); ++k)
            if (!sameVertex(a[i].vertices[k], b[i].vertices[k]))
                return false;
    }
    return true;
}

TEST(BilinearSplit, OneDivisionIsTheQuadItself)
{
    const TTexQuad q = warp_test::sourceQuad(kWarpCorners, 64, 48);
    TBilinearSplit split;
    split.divisions = 1;
    std::vector<TTexQuad> cells;
    split.split(q, cells);
    ASSERT_EQ(cells.size(), 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(sameVertex(cells[0].vertices[i], q.vertices[i])) << i;
}

TEST(BilinearSplit, CellsComeRowByRowInCornerOrder)
{
    // A 100 x 60 rectangle whose positions equal its texture coordinates.
    const TTexQuad q = warp_test::sourceQuad({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, 100, 60);
    TBilinearSplit split;
    split.divisions = 2;
    std::vector<TTexQuad> cells;
    split.split(q, cells);
    ASSERT_EQ(cells.size(), 4u);
    // Two divisions make cells of 50 x 30. Cell 1 is row 0, column 1, so it spans x 50 to 100 and
    // y 0 to 30, listed from its top left corner clockwise.
    const double want[4][2] = {{50, 0}, {100, 0}, {100, 30}, {50, 30}}; // the top-right cell
    for (int i = 0; i < 4; ++i) {
        const TTexVertex& v = cells[1].vertices[i];
        EXPECT_EQ(v.x, want[i][0]);
        EXPECT_EQ(v.y, want[i][1]);
        EXPECT_EQ(v.u, want[i][0]);
        EXPECT_EQ(v.v, want[i][1]);
    }
    // Neighbours share their edge points exactly.
    EXPECT_TRUE(sameVertex(cells[0].vertices[1], cells[1].vertices[0]));
    // A cell's index is row * divisions + column, so cell 2 lies below cell 0 and cell 3
    // diagonally from it.
    EXPECT_TRUE(sameVertex(cells[0].vertices[3], cells[2].vertices[0]));
    EXPECT_TRUE(sameVertex(cells[0].vertices[2], cells[3].vertices[0]));

    // The split appends.
    split.split(q, cells);
    EXPECT_EQ(cells.size(), 8u);
    double x = 0, y = 0, u = 0, v = 0;
    // The lattice point is given as column, then row: column 2 of 2 is x = 100, row 1 of 2 is y =
    // 60 / 2 = 30.
    split.pointAt(q, 2, 1, x, y, u, v);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 30);
}

TEST(BilinearSplit, NoDivisionsNoCells)
{
    const TTexQuad q = warp_test::sourceQuad(kWarpCorners, 64, 48);
    for (int n : {0, -3}) {
        TBilinearSplit split;
        split.divisions = n;
        std::vector<TTexQuad> cells;
        split.split(q, cells);
        EXPECT_TRUE(cells.empty());
        // Nothing to draw either: the preview stays without tiles.
        TQuadWarp warp;
        warp.bilinear = split;
        CImageTile8 full(64, 48);
        // The source is filled, so an empty destination can only come from the lack of cells.
        full.setTileUniform(0, 0, 255);
        CImageTile32 dst(200, 150);
        quadPreviewTile8ToTile32(warp, TTexMapParam(), dst, full, q);
        EXPECT_FALSE(dst.hasContent());
    }
}

TEST(QuadWarp, PerspectiveFallsBackToBilinear)
{
    TQuadWarp warp;
    warp.bilinear.divisions = 5;
    warp.perspective.levels = 2;
    // The two settings give different counts, 5 * 5 = 25 bilinear cells against 4 * 4 = 16
    // perspective ones, so the size alone tells which split ran.
    warp.usePerspective = true;

    // Corner (50, 20) lies inside the triangle of the other three, which makes the quad concave;
    // the perspective split is then passed over although the flag asks for it.
    const TTexQuad concave = warp_test::sourceQuad({{0, 0}, {100, 0}, {50, 20}, {0, 100}}, 10, 10);
    std::vector<TTexQuad> chosen, bilinear;
    warp.split(concave, chosen);
    warp.bilinear.split(concave, bilinear);
    EXPECT_EQ(chosen.size(), 25u);
    EXPECT_TRUE(sameCells(chosen, bilinear));

    const TTexQuad convex = warp_test::sourceQuad(kWarpCorners, 10, 10);
    std::vector<TTexQuad> perspective;
    chosen.clear();
    warp.split(convex, chosen);
    ASSERT_TRUE(warp.perspective.split(convex, perspective));
    EXPECT_EQ(chosen.size(), 16u);
    EXPECT_TRUE(sameCells(chosen, perspective));

    // The quad is still convex here, so the flag alone brings back the bilinear cells.
    warp.usePerspective = false;
    chosen.clear();
    warp.split(convex, chosen);
    EXPECT_EQ(chosen.size(), 25u);
}

TEST(QuadWarp, WarpedImageMatchesTheInverseBilinearMap)
{
    // Every pixel well inside the quad must equal the source sampled where
    // the exact inverse of the quad's bilinear map puts it, within one level.
    const CImageTile32 src = warp_test::rampImage(64, 48);
    const TTexQuad q = warp_test::sourceQuad(kWarpCorners, 64, 48);
    TBilinearSplit split;
    split.divisions = 16;
    CImageTile32 dst(180, 140);
    TTexMapParam p;
    p.sampling = 1;
    bilinearWarpTile32ToTile32(split, p, dst, src, q);
    const auto unmap = [&](double x, double y, double& s, double& t) {
        warp_test::unmapBilinear(q, x, y, s, t);
    };
    const warp_test::TComparison r = warp_test::compareWithReference(dst, src, unmap);
    // Guards against a comparison that passes because it looked at almost nothing; the quad covers
    // about 15955 pixels.
    EXPECT_GT(r.compared, 8000);
    EXPECT_EQ(r.missing, 0);
    EXPECT_EQ(r.stray, 0);
    EXPECT_LE(r.worst, 1);

    // The 8-bit preview draws the same cells: its alpha is the red ramp's
    // value wherever the 32-bit warp has one.
    CImageTile8 red(64, 48);
    // The shift brings red to the low byte and the cast drops the alpha above it.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            red.setPixel(x, y, uint8_t(src.getPixel(x, y) >> 16));
    TQuadWarp warp;
    warp.bilinear = split;
    CImageTile32 preview(180, 140);
    quadPreviewTile8ToTile32(warp, p, preview, red, q);
    int bad = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 180; ++x) {
            const uint32_t c = dst.getPixel(x, y);
            // Only fully opaque pixels are compared; those with partial or no alpha are left out.
            if (c >> 24 == 255)
                bad += (preview.getPixel(x, y) >> 24) != ((c >> 16) & 255);
        }
    EXPECT_EQ(bad, 0);
}

TEST(QuadWarp, OtherDepthsDrawTheSameFootprint)
{
    // The 16- and 64-bit warps and the 16-bit plain destination cover exactly
    // the pixels the 32-bit warp covers.
    const TTexQuad q = warp_test::sourceQuad(kWarpCorners, 64, 48);
    TBilinearSplit split;
    split.divisions = 10;
    TTexMapParam p;
    CImageTile32 full32(64, 48);
    full32.setTileUniform(0, 0, 0xFFFFFFFFu);
    CImageTile16 full16(64, 48);
    full16.setTileUniform(0, 0, 65535);
    CImageTile64 full64(64, 48);
    full64.setTileUniform(0, 0, makeColor64(65535, 65535, 65535, 65535));

    CImageTile32 a(180, 140), b(180, 140), c(180, 140);
    CImage16 d(180, 140);
    // Any nonzero pixel counts as drawn below, so the plain image has to start at 0.
    d.fill(0);
    bilinearWarpTile32ToTile32(split, p, a, full32, q);
    bilinearWarpTile16ToTile32(split, p, b, full16, q);
    bilinearWarpTile64ToTile32(split, p, c, full64, q);
    bilinearWarpTile16ToImage16(split, p, d, full16, q);
    int drawn = 0, bad = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 180; ++x) {
            // The sources are opaque white at full value, so nonzero means covered, whatever the
            // depth.
            const bool in = a.getPixel(x, y) != 0;
            drawn += in;
            bad += (b.getPixel(x, y) != 0) != in;
            bad += (c.getPixel(x, y) != 0) != in;
            bad += (d.getPixel(x, y) != 0) != in;
        }
    EXPECT_GT(drawn, 10000);
    EXPECT_EQ(bad, 0);
}

} // namespace
} // namespace vemo
