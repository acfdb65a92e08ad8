// The two-colour gradient of a layer on the worker threads: the gradient of
// image/gradient_render.h (linear or circular, held, repeated or reflected;
// modes 0 value 1 to value 2, 1 value 1 fading out, 2 fading in), computed
// one 128-pixel tile per task.
//
// The region only chooses tiles: every pixel of every tile it touches is
// computed, and the mask (mask pixel (x + maskX, y + maskY) for pixel
// (x, y)) decides which are written. With protect alpha the region is first
// cut to the tiles that hold content. Missing tiles under the work are
// created on the calling thread before the tasks start (also for a shape
// that draws nothing); a tile that cannot be had is left out.
//
// Results: false when the start and end points coincide (nothing drawn) or
// when the progress callback, asked between batches of tiles, refuses: the
// tiles done so far keep their pixels, so a caller that works on a copy
// drops it. True otherwise.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/gradient_render.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

[[nodiscard]] bool fillGradientTile8(CImageTile8& image, const CImageTile8* mask,
                                     const TRect& region, int maskX, int maskY,
                                     const TGradientLine& line, uint8_t value1, uint8_t value2,
                                     int mode, TProgressFunc progress);
[[nodiscard]] bool fillGradientTile16(CImageTile16& image, const CImageTile8* mask,
                                      const TRect& region, int maskX, int maskY,
                                      const TGradientLine& line, uint16_t value1, uint16_t value2,
                                      int mode, TProgressFunc progress);
[[nodiscard]] bool fillGradientTile32(CImageTile32& image, const CImageTile8* mask,
                                      const TRect& region, int maskX, int maskY,
                                      const TGradientLine& line, uint32_t value1, uint32_t value2,
                                      int mode, TProgressFunc progress);
[[nodiscard]] bool fillGradientTile64(CImageTile64& image, const CImageTile8* mask,
                                      const TRect& region, int maskX, int maskY,
                                      const TGradientLine& line, uint64_t value1, uint64_t value2,
                                      int mode, TProgressFunc progress);

} // namespace vemo
