// The liquify dab: a round dab into the displacement map of the liquify
// tool. Each 64-bit map pixel holds the source position of its picture
// pixel relative to itself as two signed 16.16 values (x in the low half,
// y in the high half); zero is the identity. Weighted like the 64-bit small
// dabs (hard edge sub-sampled at the rim, or the soft table), a covered
// pixel's absolute source position moves part of the way toward that of
// another pixel the mode picks: nearer the centre (expansion, 0), farther
// out (contraction, 1), behind the drag (push, 2) or turned about the
// centre by half a radian (3 one way, 4 the other). The other pixel's
// position is read from a snapshot of the map taken before the dab, so the
// result does not depend on the order of the pixels.
#pragma once

#include "draw/dab_geometry.h"
#include "draw/dab_paint.h"
#include "image/tile_image.h"

namespace vemo {

// False, the map untouched, for a radius of 0 or less or bounds that miss
// the map; true once the rows are written. Uses the paint record's
// opacity, antialias, subdivisions, steps, soft flag with its kernel kind
// and exponent, and its liquify fields; a null snapshot reads as the
// identity everywhere. No noise and no texture.
bool stampKernelDabTile64(const TDabPaint64& paint, CImageTile<CImage64, 128>& map,
                          const TDabPoint& dab, const TDabTarget& context);

} // namespace vemo
