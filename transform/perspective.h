// Perspective subdivision of a Free Transform quad: a convex four-corner quad
// becomes 2^levels by 2^levels cells whose corners sit where the projective
// map sending the source rectangle's corners to the quad's corners puts
// them, while the texture coordinates divide the source evenly. Each cell is
// then drawn with linear texture mapping, so the result is
// perspective-correct at the grid points and linear between them.
//
// The construction halves cells repeatedly: a cell's centre is the crossing
// of its diagonals, and the lines from the vanishing points of its two pairs
// of opposite edges through the centre cut the edges at their perspective
// midpoints. Lines within 0.05 degree of vertical are snapped to vertical
// first, so nearly upright edges meet the slope-based crossing cleanly.
//
// The commit uses 6 levels (4096 cells), the previews 3 (64 cells). When the
// split refuses a quad, callers split it bilinearly instead. Nothing is kept
// between calls; the split reports no progress.
#pragma once

#include "core/rect.h"
#include "transform/plane_geometry.h"
#include "transform/tex_quad.h"

#include <cstdint>
#include <vector>

namespace vemo {

struct TPerspectiveSplit {
    // Halving steps: 2^levels cells per side; 0 or less gives one cell.
    // Values above kMaxLevels count as kMaxLevels.
    int32_t levels = 0;

    // Each grid holds (2^levels + 1)^2 points; 8 levels already give 65 536
    // cells, more than any caller draws.
    static constexpr int32_t kMaxLevels = 8;

    // Appends N x N cells to cells (grid row by row from the top, each row
    // from the left; vertices top-left, top-right, bottom-right,
    // bottom-left). Vertices 0..3 of the quad are read whatever its count
    // says. False, with nothing appended, when the four positions are not a
    // convex polygon (either turning direction passes; a concave corner,
    // crossing edges or four points on one line fail) or a cell split finds no
    // crossing.
    [[nodiscard]] bool split(const TTexQuad& quad, std::vector<TTexQuad>& cells) const;

    // Splits the cell with corners tl, tr, bl, br: writes, in this order, the
    // centre and the perspective midpoints of the top, bottom, left and right
    // edges. False as soon as a needed crossing does not exist; outputs
    // written before then keep their new values.
    static bool splitCell(const TPointD& tl, const TPointD& tr, const TPointD& bl,
                          const TPointD& br, TPointD& centre, TPointD& top, TPointD& bottom,
                          TPointD& left, TPointD& right);

    // A segment within 0.05 degree of vertical becomes vertical through its
    // second point (its first point moves sideways); applied to a, then b.
    static void snapVertical(TSegment& a, TSegment& b);
};

} // namespace vemo
