/*
 * Draws a source grid into a destination grid as a list of textured quads, for plain, free and
 * mesh transforms. affineQuads, freeQuads and meshQuads turn the transform into quads whose
 * vertices pair a destination point with a source position, and drawTexQuads picks the mapping
 * functions for the pixel depth. drawQuads then draws quad by quad into the whole grid or, with
 * multithreading on, tile by tile through drawByTile.
 */
#include "commands/transform_tiles.h"

#include "canvas/transform_state.h"
#include "core/parallel_items.h"
#include "core/parallel_for.h"
#include "transform/quad.h"
#include "transform/quad_subdivide.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vemo {

namespace {

// One destination tile's share of a drawing: the quads whose bounds touch
// it, drawn into that tile alone, so tiles can be drawn side by side.
template <class T>
struct TQuadTileJob {
    using Grid = CImageTile<T, 128>;
    using Map = int (*)(const TTexMapParam*, T&, const Grid&, const CImageTile8*, const TTexQuad*);
    T* tile = nullptr;
    int x = 0, y = 0; // the tile's origin in the grid
    const Grid* source = nullptr;
    const std::vector<TTexQuad>* quads = nullptr;
    // Indices into quads, in rising order because drawByTile walks the quads in order; overlapping
    // quads thus paint in the same order as on the single-threaded path.
    std::vector<uint32_t> touching;
    const TTexMapParam* param = nullptr;
    Map map = nullptr;
};

template <class T>
void drawQuadTile(TQuadTileJob<T>& job, int /*slot*/)
{
    for (uint32_t i : job.touching) {
        // A copy, because other tiles may read the same quad at the same time. It is shifted so
        // that the tile's corner becomes 0: with 128-pixel tiles, a vertex at x 300 lies at 44 in
        // the tile whose x is 256.
        TTexQuad q = (*job.quads)[i];
        q.scaleOffset(1.0, -double(job.x), -double(job.y));
        (void)job.map(job.param, *job.tile, *job.source, nullptr, &q);
    }
}

// The tiles are made before the run, so no worker touches the grid's tile
// table.
template <class T>
bool drawByTile(CImageTile<T, 128>& grid, const CImageTile<T, 128>& source,
                const std::vector<TTexQuad>& quads, const TTexMapParam& param,
                typename TQuadTileJob<T>::Map map, TProgressFunc progress)
{
    constexpr int kSide = CImageTile<T, 128>::kTileSize;
    // Maps a tile's cell to its entry in jobs, -1 while it has none, so a tile gets one job at
    // most and no two workers write the same tile.
    std::vector<int> jobAt(grid.tileCount, -1);
    std::vector<TQuadTileJob<T>> jobs;
    for (size_t i = 0; i < quads.size(); ++i) {
        const TTexQuad& q = quads[i];
        // Fewer than three vertices enclose no area; the test also keeps vertices[0] from being
        // read on an empty quad.
        if (q.size() < 3)
            continue;
        double x0 = q.vertices[0].x, y0 = q.vertices[0].y, x1 = x0, y1 = y0;
        for (int k = 1; k < q.size(); ++k) {
            x0 = std::min(x0, q.vertices[k].x);
            x1 = std::max(x1, q.vertices[k].x);
            y0 = std::min(y0, q.vertices[k].y);
            y1 = std::max(y1, q.vertices[k].y);
        }
        // Needed because the clamps below would pull such a quad into tile 0: a span of x -50 to
        // -10 gives c0 = 0 and c1 = 0. A quad beyond the last tile column or row needs no test, as
        // c0 then exceeds c1, or r0 exceeds r1, and the loops do not run.
        if (x1 < 0 || y1 < 0)
            continue;
        // Rounded outwards, so a tile touched only at its edge is included. With 128-pixel tiles,
        // x from 100.5 to 256.0 gives c0 = 0 and c1 = 2.
        const int c0 = std::max(0, int(std::floor(x0)) / kSide);
        const int r0 = std::max(0, int(std::floor(y0)) / kSide);
        const int c1 = std::min(grid.cols - 1, int(std::ceil(x1)) / kSide);
        const int r1 = std::min(grid.rows - 1, int(std::ceil(y1)) / kSide);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const size_t cell = size_t(r) * size_t(grid.cols) + size_t(c);
                if (jobAt[cell] < 0) {
                    T* tile = grid.getOrCreateTile(c, r);
                    // Without a tile this quad skips the cell; jobAt stays -1, so a later quad
                    // tries again.
                    if (!tile)
                        continue;
                    jobAt[cell] = int(jobs.size());
                    TQuadTileJob<T> job;
                    job.tile = tile;
                    job.x = c * kSide;
                    job.y = r * kSide;
                    // The jobs point at the caller's source, quads and param, which must stay
                    // unchanged until the parallel run has ended.
                    job.source = &source;
                    job.quads = &quads;
                    job.param = &param;
                    job.map = map;
                    jobs.push_back(std::move(job));
                }
                jobs[size_t(jobAt[cell])].touching.push_back(uint32_t(i));
            }
    }
    return parallelForEach<TQuadTileJob<T>, drawQuadTile<T>>(jobs, progress);
}

// map writes to the whole grid and tileMap to a single tile. The two must draw alike, since the
// thread setting alone decides which is used.
template <class T, class Map>
bool drawQuads(const TTexMapParam& param, CImageTile<T, 128>& dst, const CImageTile<T, 128>& src,
               const std::vector<TTexQuad>& quads, Map map, typename TQuadTileJob<T>::Map tileMap,
               TProgressFunc progress)
{
    if (isMultiThreadEnabled())
        return drawByTile(dst, src, quads, param, tileMap, progress);
    for (const TTexQuad& q : quads)
        (void)map(&param, dst, src, nullptr, &q);
    return true;
}

std::vector<TTexQuad> affineQuads(double w, double h, double cx, double cy, double angle, double sx,
                                  double sy, bool flipped)
{
    // One quad is enough for a shift, turn, scale or flip, since these keep parallel lines
    // parallel.
    TQuadTransform plain;
    plain.centerX = cx;
    plain.centerY = cy;
    plain.angle = angle;
    plain.scaleX = sx;
    plain.scaleY = sy;
    plain.flipped = flipped;
    TTexQuad quad;
    setQuadFromRect(plain, 0.0, 0.0, w, h, quad);
    return {quad};
}

// The four corners can form an uneven quadrilateral, so the corner quad is split into cells rather
// than mapped as one.
std::vector<TTexQuad> freeQuads(const CTransformState& state, double w, double h)
{
    TTexQuad quad;
    makeCornerQuad(quad, state, w, h);
    std::vector<TTexQuad> cells;
    freeTransformCells(quad, state.perspective, w, h, cells);
    return cells;
}

std::vector<TTexQuad> meshQuads(const CTransformState& state, int subdivisions, double w, double h)
{
    TMeshGrid grid;
    makeMeshGrid(grid, state, w, h);
    std::vector<TTexQuad> cells;
    TMeshSplit{subdivisions}.split(grid, cells);
    return cells;
}

} // namespace

// corners go with the source's top left, top right, bottom right and bottom left. flipped mirrors
// u alone: with w 200, corner 0 reads source x 0, or 200 when flipped, and v stays.
void makeCornerQuad(TTexQuad& quad, const std::array<TPointD, 4>& corners, bool flipped, double w,
                    double h)
{
    static const double kU[4] = {0, 1, 1, 0};
    static const double kV[4] = {0, 0, 1, 1};
    quad = TTexQuad();
    for (int k = 0; k < 4; ++k) {
        const double u = flipped ? 1.0 - kU[k] : kU[k];
        (void)quad.addVertex(corners[size_t(k)].x, corners[size_t(k)].y, u * w, kV[k] * h);
    }
}

void makeCornerQuad(TTexQuad& quad, const CTransformState& state, double w, double h)
{
    makeCornerQuad(quad, state.corners, state.flipped, w, h);
}

void makeMeshGrid(TMeshGrid& grid, const std::vector<TPointD>& mesh, int columns, int rows,
                  bool flipped, double w, double h)
{
    grid.clear();
    // Two columns and two rows are the least that enclose a cell, and they keep the divisions by
    // columns - 1 and rows - 1 away from zero. A refused mesh leaves the grid empty.
    if (columns < 2 || rows < 2 || mesh.size() < size_t(columns) * size_t(rows))
        return;
    grid.assign(size_t(rows), std::vector<TMeshPoint>(size_t(columns)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const TPointD& m = mesh[size_t(c) + size_t(r) * size_t(columns)];
            // With w 300 and 4 columns, u runs 0, 100, 200, 300, or from 300 down to 0 when
            // flipped.
            double u = c * (w / (columns - 1));
            if (flipped)
                u = w - u;
            grid[size_t(r)][size_t(c)] = {m.x, m.y, u, r * (h / (rows - 1))};
        }
}

void makeMeshGrid(TMeshGrid& grid, const CTransformState& state, double w, double h)
{
    makeMeshGrid(grid, state.meshPoints, state.meshColumns, state.meshRows, state.flipped, w, h);
}

void freeTransformCells(const TTexQuad& quad, bool perspective, double w, double h,
                        std::vector<TTexQuad>& cells)
{
    TQuadWarp warp;
    // The longer side sets the count, so large sources are cut into more cells, while small ones
    // still get kFreeTransformCells.
    warp.bilinear.divisions = std::max({kFreeTransformCells, int(w) / kFreeTransformCellTexels,
                                        int(h) / kFreeTransformCellTexels});
    warp.perspective.levels = kFreeTransformPerspectiveLevels;
    warp.usePerspective = perspective;
    warp.split(quad, cells);
}

// Each overload pairs a ToTile function, for the whole grid, with a ToImage function of the same
// depth, for a single tile.
bool drawTexQuads(const TTexMapParam& param, CImageTile64& dst, const CImageTile64& src,
                  const std::vector<TTexQuad>& quads, TProgressFunc progress)
{
    return drawQuads(param, dst, src, quads, mapTextureTile64ToTile64, mapTextureTile64ToImage64, progress);
}
bool drawTexQuads(const TTexMapParam& param, CImageTile32& dst, const CImageTile32& src,
                  const std::vector<TTexQuad>& quads, TProgressFunc progress)
{
    return drawQuads(param, dst, src, quads, mapTextureTile32ToTile32, mapTextureTile32ToImage32, progress);
}
bool drawTexQuads(const TTexMapParam& param, CImageTile16& dst, const CImageTile16& src,
                  const std::vector<TTexQuad>& quads, TProgressFunc progress)
{
    return drawQuads(param, dst, src, quads, mapTextureTile16ToTile16, mapTextureTile16ToImage16, progress);
}
bool drawTexQuads(const TTexMapParam& param, CImageTile8& dst, const CImageTile8& src,
                  const std::vector<TTexQuad>& quads, TProgressFunc progress)
{
    return drawQuads(param, dst, src, quads, mapTextureTile8ToTile8, mapTextureTile8ToImage8, progress);
}
bool drawTexQuads(const TTexMapParam& param, CImageTile1& dst, const CImageTile1& src,
                  const std::vector<TTexQuad>& quads, TProgressFunc progress)
{
    return drawQuads(param, dst, src, quads, mapTextureTile1ToTile1, mapTextureTile1ToImage1, progress);
}

// Defines the three transforms for one depth. They differ only in how the quads are built, and all
// take the source's full width and height as the rectangle to map.
#define VEMO_TRANSFORM_TILES(BITS)                                                                   \
    void transformTiles##BITS(const TTexMapParam& param, CImageTile##BITS& dst,                     \
                              const CImageTile##BITS& src, double cx, double cy, double angle,      \
                              double sx, double sy, bool flipped, TProgressFunc progress)           \
    {                                                                                               \
        (void)drawTexQuads(param, dst, src,                                                         \
                           affineQuads(src.width, src.height, cx, cy, angle, sx, sy, flipped),      \
                           progress);                                                               \
    }                                                                                               \
    void freeTransformTiles##BITS(const TTexMapParam& param, CImageTile##BITS& dst,                 \
                                  const CImageTile##BITS& src, const CTransformState& state,        \
                                  TProgressFunc progress)                                           \
    {                                                                                               \
        (void)drawTexQuads(param, dst, src, freeQuads(state, src.width, src.height), progress);     \
    }                                                                                               \
    void meshTransformTiles##BITS(const TTexMapParam& param, CImageTile##BITS& dst,                 \
                                  const CImageTile##BITS& src, const CTransformState& state,        \
                                  int subdivisions, TProgressFunc progress)                         \
    {                                                                                               \
        (void)drawTexQuads(param, dst, src, meshQuads(state, subdivisions, src.width, src.height), \
                           progress);                                                               \
    }

// The number is pasted into names, so a depth listed here needs a CImageTile type and a
// drawTexQuads overload of its own.
VEMO_TRANSFORM_TILES(64)
VEMO_TRANSFORM_TILES(32)
VEMO_TRANSFORM_TILES(16)
VEMO_TRANSFORM_TILES(8)
VEMO_TRANSFORM_TILES(1)

#undef VEMO_TRANSFORM_TILES

} // namespace vemo
