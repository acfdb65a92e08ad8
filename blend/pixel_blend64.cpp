/*
 * Instantiates the same op table for 64-bit pixels, out of line.
 */
#include "blend/pixel_blend64.h"

namespace vemo {

TPixelBlend64Func pixelBlend64ForOp(TBlendOp op) { return pixelBlendForOp<uint64_t>(op); }

} // namespace vemo
