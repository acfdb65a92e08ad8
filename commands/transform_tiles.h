// The drawing of the transform commit: one source tile image, transformed,
// into one destination tile image of the same depth, for each of the three
// modes of the transform box (plain, free, mesh) and each depth (the 16-bit
// members serve layer masks).
//
// Every mode becomes a list of textured quads mapped onto the destination
// by the texture mapper of the depth, sampling the source by the
// parameter's kind and laying each texel over what the destination holds.
// With multi-threading on, the quads are sorted to the 128 by 128
// destination tiles their bounds touch (missing tiles made first), and the
// tiles are drawn side by side on the parallel-for, each from the quads
// moved into its own coordinates; otherwise they are mapped one after the
// other on the calling thread, without asking the progress callback.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/tile_image.h"
#include "transform/mesh_split.h"
#include "transform/tex_quad.h"
#include "transform/texture_map.h"

#include <array>
#include <vector>

namespace vemo {

class CTransformState;

// Cell counts of the commit: the bilinear free quad gets at least 10 cells a
// side and one more per 64 texels beyond, the perspective split 2^6 a side,
// the mesh 40 a side of every grid cell.
constexpr int kFreeTransformCells = 10;
constexpr int kFreeTransformCellTexels = 64;
constexpr int kFreeTransformPerspectiveLevels = 6;
constexpr int kMeshTransformDivisions = 40;

// The free transform's quad: the corners (top-left, top-right, bottom-right,
// bottom-left) with the texture corners of a w by h source, u mirrored when
// flipped.
void makeCornerQuad(TTexQuad& quad, const std::array<TPointD, 4>& corners, bool flipped, double w,
                    double h);
void makeCornerQuad(TTexQuad& quad, const CTransformState& state, double w, double h);
// The mesh transform's grid: rows of columns mesh points (point (c, r) at
// c + r * columns), texture u = c * w / (columns - 1), v = r * h / (rows - 1),
// u mirrored when flipped. Empty for fewer than two columns or rows or too
// few points.
void makeMeshGrid(TMeshGrid& grid, const std::vector<TPointD>& mesh, int columns, int rows,
                  bool flipped, double w, double h);
void makeMeshGrid(TMeshGrid& grid, const CTransformState& state, double w, double h);

// The cells of the free quad over a w by h source: in perspective when asked
// and the quad is convex, else bilinear.
void freeTransformCells(const TTexQuad& quad, bool perspective, double w, double h,
                        std::vector<TTexQuad>& cells);

// The quads drawn into the destination as the header says. False when the
// progress callback refused to go on (tiles drawn so far stay drawn).
bool drawTexQuads(const TTexMapParam& param, CImageTile64& dst, const CImageTile64& src,
                  const std::vector<TTexQuad>& quads, TProgressFunc progress);
bool drawTexQuads(const TTexMapParam& param, CImageTile32& dst, const CImageTile32& src,
                  const std::vector<TTexQuad>& quads, TProgressFunc progress);
bool drawTexQuads(const TTexMapParam& param, CImageTile16& dst, const CImageTile16& src,
                  const std::vector<TTexQuad>& quads, TProgressFunc progress);
bool drawTexQuads(const TTexMapParam& param, CImageTile8& dst, const CImageTile8& src,
                  const std::vector<TTexQuad>& quads, TProgressFunc progress);
bool drawTexQuads(const TTexMapParam& param, CImageTile1& dst, const CImageTile1& src,
                  const std::vector<TTexQuad>& quads, TProgressFunc progress);

// Plain transform: the source's rectangle turned by angle (radians), scaled
// and, when flipped, mirrored, about the destination point (cx, cy).
void transformTiles64(const TTexMapParam& param, CImageTile64& dst, const CImageTile64& src, double cx,
                      double cy, double angle, double sx, double sy, bool flipped, TProgressFunc progress);
void transformTiles32(const TTexMapParam& param, CImageTile32& dst, const CImageTile32& src, double cx,
                      double cy, double angle, double sx, double sy, bool flipped, TProgressFunc progress);
void transformTiles16(const TTexMapParam& param, CImageTile16& dst, const CImageTile16& src, double cx,
                      double cy, double angle, double sx, double sy, bool flipped, TProgressFunc progress);
void transformTiles8(const TTexMapParam& param, CImageTile8& dst, const CImageTile8& src, double cx,
                     double cy, double angle, double sx, double sy, bool flipped, TProgressFunc progress);
void transformTiles1(const TTexMapParam& param, CImageTile1& dst, const CImageTile1& src, double cx,
                     double cy, double angle, double sx, double sy, bool flipped, TProgressFunc progress);

// Free transform: the state's corner quad, in perspective when its option
// is on.
void freeTransformTiles64(const TTexMapParam& param, CImageTile64& dst, const CImageTile64& src,
                          const CTransformState& state, TProgressFunc progress);
void freeTransformTiles32(const TTexMapParam& param, CImageTile32& dst, const CImageTile32& src,
                          const CTransformState& state, TProgressFunc progress);
void freeTransformTiles16(const TTexMapParam& param, CImageTile16& dst, const CImageTile16& src,
                          const CTransformState& state, TProgressFunc progress);
void freeTransformTiles8(const TTexMapParam& param, CImageTile8& dst, const CImageTile8& src,
                         const CTransformState& state, TProgressFunc progress);
void freeTransformTiles1(const TTexMapParam& param, CImageTile1& dst, const CImageTile1& src,
                         const CTransformState& state, TProgressFunc progress);

// Mesh transform: the state's mesh, every grid cell split into subdivisions
// by subdivisions quads along the smooth surface through the points.
void meshTransformTiles64(const TTexMapParam& param, CImageTile64& dst, const CImageTile64& src,
                          const CTransformState& state, int subdivisions, TProgressFunc progress);
void meshTransformTiles32(const TTexMapParam& param, CImageTile32& dst, const CImageTile32& src,
                          const CTransformState& state, int subdivisions, TProgressFunc progress);
void meshTransformTiles16(const TTexMapParam& param, CImageTile16& dst, const CImageTile16& src,
                          const CTransformState& state, int subdivisions, TProgressFunc progress);
void meshTransformTiles8(const TTexMapParam& param, CImageTile8& dst, const CImageTile8& src,
                         const CTransformState& state, int subdivisions, TProgressFunc progress);
void meshTransformTiles1(const TTexMapParam& param, CImageTile1& dst, const CImageTile1& src,
                         const CTransformState& state, int subdivisions, TProgressFunc progress);

} // namespace vemo
