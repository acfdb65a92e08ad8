// The motion blur: every pixel becomes a Gaussian-weighted mean of the
// pixels on a line segment through it, of a given angle and reach.
//
// The segment is walked in S = trunc(2 D) half-pixel steps either way
// (D the distance in pixels); step l lands at the pixel
// (x + ((l dx) >> 16), y + ((l dy) >> 16)) with the 16.16 step vector
// dx = trunc(cos(angle) 32768), dy = trunc(sin(angle) 32768), the shift
// flooring toward minus infinity. Step l weighs
// trunc(100 exp(-l^2 / (2 (0.33 S)^2))). Angle 0 runs along +x, a quarter
// turn along +y (y downward).
//
// 32-bit pixels mix their colour weighted by alpha; a pixel whose samples
// are all transparent keeps alpha 0 and the colour bits of its sample at
// l = +S. 8-bit pixels are plain weighted means. All divisions truncate.
// With a mask, m = 255 writes the blurred value, a smaller m mixes it with
// the pixel per channel as (m b + (255 - m) p) / 255, m = 0 keeps the pixel.
//
// Only pixels inside the clamped work rectangle change, and only they are
// sampled: samples outside it, like samples outside the image, do not count.
// Tiles far from any content get no work. The tiles are blurred on the
// parallel-for with the scope's progress callback; a refusal leaves the
// tiles not yet started unchanged.
//
// Distances below 0.5 (no step) leave the image unchanged; sums are 64-bit
// (32-bit lanes of the wide steps only while the weights cannot overflow
// them), so any distance is safe. False, with the target unchanged, when the
// fresh tiles the blur writes (or the grid of the image that keeps the old
// ones meanwhile) cannot be had.
#pragma once

#include "filter/filter_scope.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <vector>

namespace vemo {

[[nodiscard]] bool motionBlurTile32(const TFilterScope& scope, CImageTile32& target, double distance,
                                    double angle);
[[nodiscard]] bool motionBlurTile8(const TFilterScope& scope, CImageTile8& target, double distance,
                                   double angle);

// The step count, step vector and weights the blur uses for a distance and
// an angle: weights[l] for l = 0..S.
struct TMotionBlurSteps {
    int stepX = 0;
    int stepY = 0;
    int stepCount = 0;
    std::vector<int> weights;
};
TMotionBlurSteps motionBlurSteps(double distance, double angle);

} // namespace vemo
