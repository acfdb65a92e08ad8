/*
 * Cuts a textured quad into small cells and draws them one by one through the texture mapping of
 * the pixel types involved. A split object appends the cells to a vector, splitAndDraw gathers
 * them all and hands each to a lambda that names the mapping, so the split and the pixel type vary
 * independently. The bilinear split computes its lattice points through pointAt; the warp either
 * takes the perspective cells or falls back to the bilinear ones.
 */
#include "transform/quad_subdivide.h"

#include "transform/texture_map.h"

namespace vemo {

namespace {

double bilinearMix(double p0, double p1, double p2, double p3, double s, double t)
{
    // p3 comes before p2 because the corners run clockwise, so the bottom edge goes from p3 to p2
    // as s grows. For 0, 10, 12, 2 with s and t at 0.5 the top gives 5, the bottom 7 and the
    // result 6.
    return (1.0 - t) * ((1.0 - s) * p0 + s * p1) + t * ((1.0 - s) * p3 + s * p2);
}

// Splits with the given split and draws every cell in order through map.
template <class Split, class Map>
void splitAndDraw(const Split& split, const TTexQuad& quad, Map map)
{
    std::vector<TTexQuad> cells;
    // The vector starts empty, so a split that appends nothing draws nothing. What map returns for
    // a cell is ignored, and the remaining cells are still drawn.
    split.split(quad, cells);
    for (const TTexQuad& cell : cells)
        (void)map(cell);
}

} // namespace

void TBilinearSplit::pointAt(const TTexQuad& quad, int column, int row, double& x, double& y,
                             double& u, double& v) const
{
    // Needs divisions other than 0, which split checks before calling. The last column gives
    // exactly 1, so the outer lattice points land on the quad's own edges.
    const double s = double(column) / double(divisions);
    const double t = double(row) / double(divisions);
    TTexVertex p[4];
    for (int i = 0; i < 4; ++i)
        quad.getVertex(i, p[i]);
    x = bilinearMix(p[0].x, p[1].x, p[2].x, p[3].x, s, t);
    y = bilinearMix(p[0].y, p[1].y, p[2].y, p[3].y, s, t);
    u = bilinearMix(p[0].u, p[1].u, p[2].u, p[3].u, s, t);
    v = bilinearMix(p[0].v, p[1].v, p[2].v, p[3].v, s, t);
}

void TBilinearSplit::split(const TTexQuad& quad, std::vector<TTexQuad>& cells) const
{
    const int n = divisions;
    if (n <= 0)
        return;
    for (int j = 1; j <= n; ++j) {
        for (int c = 0; c < n; ++c) {
            // Columns and rows are paired to walk the cell clockwise from its top-left; the first
            // cell takes (0, 0), (1, 0), (1, 1), (0, 1). Changing either array alone would break
            // the corner order.
            const int cols[4] = {c, c + 1, c + 1, c};
            const int rows[4] = {j - 1, j - 1, j, j};
            TTexQuad cell;
            cell.clear();
            for (int k = 0; k < 4; ++k) {
                double x = 0.0, y = 0.0, u = 0.0, v = 0.0;
                pointAt(quad, cols[k], rows[k], x, y, u, v);
                (void)cell.addVertex(x, y, u, v);
            }
            cells.push_back(cell);
        }
    }
}

void TQuadWarp::split(const TTexQuad& quad, std::vector<TTexQuad>& cells) const
{
    if (usePerspective) {
        // A refusal appends nothing, so the bilinear cells follow whatever the
        // caller's vector already held.
        if (perspective.split(quad, cells))
            return;
    }
    bilinear.split(quad, cells);
}

void quadPreviewTile8ToTile32(const TQuadWarp& warp, const TTexMapParam& params,
                              CImageTile32& destination, const CImageTile8& source,
                              const TTexQuad& quad)
{
    splitAndDraw(warp, quad, [&](const TTexQuad& cell) {
        return mapTextureTile8ToTile32(&params, destination, source, nullptr, &cell);
    });
}

void bilinearWarpTile16ToTile32(const TBilinearSplit& split, const TTexMapParam& params,
                                CImageTile32& destination, const CImageTile16& source,
                                const TTexQuad& quad)
{
    // The four bilinear warps differ only in the mapping called here; the overloads of destination
    // and source types have to match it.
    splitAndDraw(split, quad, [&](const TTexQuad& cell) {
        return mapTextureTile16ToTile32(&params, destination, source, nullptr, &cell);
    });
}

void bilinearWarpTile64ToTile32(const TBilinearSplit& split, const TTexMapParam& params,
                                CImageTile32& destination, const CImageTile64& source,
                                const TTexQuad& quad)
{
    splitAndDraw(split, quad, [&](const TTexQuad& cell) {
        return mapTextureTile64ToTile32(&params, destination, source, nullptr, &cell);
    });
}

void bilinearWarpTile32ToTile32(const TBilinearSplit& split, const TTexMapParam& params,
                                CImageTile32& destination, const CImageTile32& source,
                                const TTexQuad& quad)
{
    splitAndDraw(split, quad, [&](const TTexQuad& cell) {
        return mapTextureTile32ToTile32(&params, destination, source, nullptr, &cell);
    });
}

void bilinearWarpTile16ToImage16(const TBilinearSplit& split, const TTexMapParam& params,
                                 CImage16& destination, const CImageTile16& source,
                                 const TTexQuad& quad)
{
    splitAndDraw(split, quad, [&](const TTexQuad& cell) {
        return mapTextureTile16ToImage16(&params, destination, source, nullptr, &cell);
    });
}

} // namespace vemo
