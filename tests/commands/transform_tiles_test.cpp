// The transform commit's tile workers: the plain mode's mirror, the cell
// counts of the free and mesh modes, the perspective split falling back to
// the bilinear one for a concave quad, and threaded drawing giving the
// serial drawing's pixels (a quad moved into a tile's own coordinates may
// step its texture one rounding step apart, one level on a smooth ramp).
#include "commands/transform_tiles.h"

#include "canvas/transform_state.h"
#include "core/parallel_for.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vemo::test {
// Its own namespace, so that its helpers do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

uint32_t rampColour(int x, int y) { return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8; }

CImageTile32 ramp(int w, int h)
{
    CImageTile32 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, rampColour(x, y));
    return image;
}

TTexMapParam nearest()
{
    TTexMapParam param;
    param.sampling = 0;
    return param;
}

class CThreadingScope {
public:
    explicit CThreadingScope(bool on) : m_was(isMultiThreadEnabled()) { setMultiThreadEnabled(on); }
    ~CThreadingScope() { setMultiThreadEnabled(m_was); }

private:
    bool m_was;
};

TEST(TransformTiles, AFlippedPlainTransformMirrorsWithinItsRectangle)
{
    for (bool threaded : {false, true}) {
        const CThreadingScope scope(threaded);
        const CImageTile32 source = ramp(40, 20);
        CImageTile32 dst(40, 20);
        transformTiles32(nearest(), dst, source, 20.0, 10.0, 0.0, 1.0, 1.0, true, nullptr);
        for (int y : {0, 7, 19})
            for (int x : {0, 13, 39})
                ASSERT_EQ(dst.getPixel(x, y), rampColour(39 - x, y)) << x << ", " << y << " threaded " << threaded;
    }
}

TEST(TransformTiles, CellCountsOfTheFreeAndMeshModes)
{
    CTransformState state(nullptr);
    state.corners = {TPointD{0, 0}, TPointD{1000, 0}, TPointD{1000, 300}, TPointD{0, 300}};
    const struct {
        double w, h;
        size_t cells;
    } rows[] = {{1000, 300, 15 * 15}, {300, 300, 10 * 10}};
    for (const auto& row : rows) {
        TTexQuad quad;
        makeCornerQuad(quad, state, row.w, row.h);
        std::vector<TTexQuad> cells;
        freeTransformCells(quad, false, row.w, row.h, cells);
        EXPECT_EQ(cells.size(), row.cells) << row.w;
    }

    state.meshColumns = state.meshRows = 3;
    state.meshPoints.assign(9, TPointD{});
    TMeshGrid grid;
    makeMeshGrid(grid, state, 200, 100);
    ASSERT_EQ(grid.size(), 3u);
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(grid[r][c].u, 100.0 * double(c));
            EXPECT_EQ(grid[r][c].v, 50.0 * double(r));
        }
    std::vector<TTexQuad> cells;
    TMeshSplit{kMeshTransformDivisions}.split(grid, cells);
    EXPECT_EQ(cells.size(), size_t(2 * 2 * 40 * 40));
}

TEST(TransformTiles, AConcaveQuadInPerspectiveDrawsAsTheBilinearSplit)
{
    CTransformState state(nullptr);
    // The third corner pushed in past the diagonal.
    state.corners = {TPointD{10, 10}, TPointD{200, 20}, TPointD{60, 60}, TPointD{15, 180}};
    const CImageTile32 source = ramp(100, 100);
    CImageTile32 bilinear(256, 256), perspective(256, 256);
    state.perspective = false;
    freeTransformTiles32(nearest(), bilinear, source, state, nullptr);
    state.perspective = true;
    freeTransformTiles32(nearest(), perspective, source, state, nullptr);
    for (int y = 0; y < 256; y += 3)
        for (int x = 0; x < 256; x += 3)
            ASSERT_EQ(perspective.getPixel(x, y), bilinear.getPixel(x, y)) << x << ", " << y;
}

TEST(TransformTiles, ThreadedAndSerialDrawingAgree)
{
    CTransformState state(nullptr);
    state.corners = {TPointD{5, 30}, TPointD{400, 2}, TPointD{350, 300}, TPointD{20, 260}};
    state.perspective = true;
    CImageTile32 source(300, 280);
    for (int y = 0; y < 280; ++y)
        for (int x = 0; x < 300; ++x)
            source.setPixel(x, y, 0xFF000000u | uint32_t(x * 255 / 300) << 16 | uint32_t(y * 255 / 280) << 8);
    CImageTile32 serial(420, 320), threaded(420, 320);
    {
        const CThreadingScope scope(false);
        freeTransformTiles32(nearest(), serial, source, state, nullptr);
    }
    {
        const CThreadingScope scope(true);
        freeTransformTiles32(nearest(), threaded, source, state, nullptr);
    }
    int painted = 0, worst = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 420; ++x) {
            const uint32_t a = threaded.getPixel(x, y), b = serial.getPixel(x, y);
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            painted += b != 0;
        }
    EXPECT_LE(worst, 1);
    EXPECT_GT(painted, 50000);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
