/*
 * Instantiates the shared op table for 32-bit pixels, out of line.
 */
#include "blend/pixel_blend32.h"

namespace vemo {

TPixelBlend32Func pixelBlend32ForOp(TBlendOp op) { return pixelBlendForOp<uint32_t>(op); }

} // namespace vemo
