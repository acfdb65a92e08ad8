// A coverage map blended into a grid with one op and value, through the
// region blend of the grid's depth (image/region_blend.h); the commands
// that paint through a map share it.
#pragma once

#include "blend/blend_op.h"
#include "core/rect.h"
#include "image/region_blend.h"

namespace vemo {

template <class Grid, class Param, class Value>
void blendCoverage(Grid& grid,
                   bool (*blend)(Param&, Grid&, int, int, const CImageTile8&, const TRect&,
                                 const TBlendCutMaskList*),
                   TBlendOp op, Value value, const TRect& at, const CImageTile8& coverage,
                   const TRect& from)
{
    Param p;
    p.op = op;
    p.color = value;
    (void)blend(p, grid, at.x, at.y, coverage, from, nullptr);
}

} // namespace vemo
