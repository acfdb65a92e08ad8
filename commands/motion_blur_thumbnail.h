// The motion blur dialog's thumbnail: the current layer fitted into a small
// white picture and blurred there with the distance scaled to the
// thumbnail, so the dialog shows the blur's direction and length at any
// document size.
#pragma once

#include "commands/filter_command.h"

#include <cstdint>
#include <vector>

namespace vemo {

// w x h pixels, 0xAARRGGBB, row after row: white, the current layer's 32-
// or 8-bit pixels (8-bit values as ink on white) fitted in the middle
// keeping their aspect, blurred by trunc(distance x thumbnail width / layer
// width), at least 1, along the angle. Empty without a document or layer,
// or for a size below 1.
std::vector<uint32_t> motionBlurThumbnail(const TFilterCore& core, int w, int h, double distance,
                                          double angle);

} // namespace vemo
