// Bilinear subdivision of a Free Transform quad, the choice between it and the
// perspective subdivision, and the preview drawings that split a quad and
// draw every cell.
//
// The Free Transform's quad (corner order of transform/quad.h) is never drawn
// as one polygon: the texture mapping is linear along scanlines, so the quad
// is cut into a lattice of small cells first. The bilinear lattice
// interpolates both the positions and the texture coordinates of the four
// corners bilinearly; neighbouring cells compute their shared points from the
// same column and row and so share them exactly.
//
// Commits use at least 10 divisions and 6 perspective levels, previews 10
// divisions and 3 levels. Cells are split on the calling thread before any is
// drawn; nothing survives a call.
#pragma once

#include "image/image16.h"
#include "image/tile_image.h"
#include "transform/perspective.h"
#include "transform/tex_quad.h"
#include "transform/texel_plot.h"

#include <vector>

namespace vemo {

struct TBilinearSplit {
    int divisions = 10; // cells along each side; 0 or less gives none

    // The lattice point at column and row (0 .. divisions) of the quad's
    // four vertices: column 0, row 0 is vertex 0 and column N, row N vertex 2.
    void pointAt(const TTexQuad& quad, int column, int row, double& x, double& y, double& u,
                 double& v) const;

    // Appends divisions x divisions cells, row by row from the top and left to
    // right (vertices top-left, top-right, bottom-right, bottom-left). The
    // vector is not emptied first. The quad must hold four vertices.
    void split(const TTexQuad& quad, std::vector<TTexQuad>& cells) const;
};

// The split a Free Transform asks for.
struct TQuadWarp {
    TBilinearSplit bilinear;
    TPerspectiveSplit perspective;
    bool usePerspective = false;

    // Appends the cells of the quad: with usePerspective the perspective
    // split, or, when that refuses the quad, the bilinear split instead;
    // without it the bilinear split. The commits and the previews choose the
    // same way through this.
    void split(const TTexQuad& quad, std::vector<TTexQuad>& cells) const;
};

// The Free Transform preview of an 8-bit layer: splits the quad as warp says
// and draws every cell into the 32-bit preview (the parameters' colour with
// the layer as alpha).
void quadPreviewTile8ToTile32(const TQuadWarp& warp, const TTexMapParam& params,
                              CImageTile32& destination, const CImageTile8& source,
                              const TTexQuad& quad);

// The bilinear warps of the compositor's previews, which try the perspective
// split themselves before falling back to these: split, then draw every cell
// with the texture mapping of the pixel types, no mask.
void bilinearWarpTile16ToTile32(const TBilinearSplit& split, const TTexMapParam& params,
                                CImageTile32& destination, const CImageTile16& source,
                                const TTexQuad& quad);
void bilinearWarpTile64ToTile32(const TBilinearSplit& split, const TTexMapParam& params,
                                CImageTile32& destination, const CImageTile64& source,
                                const TTexQuad& quad);
void bilinearWarpTile32ToTile32(const TBilinearSplit& split, const TTexMapParam& params,
                                CImageTile32& destination, const CImageTile32& source,
                                const TTexQuad& quad);
void bilinearWarpTile16ToImage16(const TBilinearSplit& split, const TTexMapParam& params,
                                 CImage16& destination, const CImageTile16& source,
                                 const TTexQuad& quad);

} // namespace vemo
