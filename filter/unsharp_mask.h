// The unsharp mask: every pixel is pushed away from a Gaussian-blurred copy
// of the layer, channel by channel, c' = c + amount (c - blurred) / 100 with
// the division truncating toward zero, clamped to the channel's range;
// alpha stays. There is no threshold. The blur works inside the same
// filter scope and keeps the selection, so outside the selection the
// difference is 0, and a pixel equal to its blurred value is not written:
// flat areas stay bit-identical.
//
// The 64- and 32-bit members sharpen every tile of the scope's tile range
// that exists or has a non-zero fill value (creating it first) on the
// parallel-for with the scope's progress callback, which may cancel the
// remaining tiles; the 8-bit member sharpens only existing tiles, on the
// calling thread. False, with the layer unchanged, for a radius that is not
// positive or when the blurred copy cannot be made.
#pragma once

#include "filter/filter_scope.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

namespace vemo {

bool unsharpMaskTile64(const TFilterScope& scope, CImageTile64& target, double radius, int amount);
bool unsharpMaskTile32(const TFilterScope& scope, CImageTile32& target, double radius, int amount);
bool unsharpMaskTile8(const TFilterScope& scope, CImageTile8& target, double radius, int amount);

// One channel: c + amount (c - blurred) / 100, truncated, clamped to 0..max.
inline int unsharpChannel(int c, int blurred, int amount, int max)
{
    const int v = c + int(int64_t(amount) * (c - blurred) / 100);
    return v < 0 ? 0 : (v > max ? max : v);
}

} // namespace vemo
