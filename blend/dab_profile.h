// The radial profiles of soft dabs and the largest dab radius: what the dab
// rasterisers and the falloff kernels that blend spans carry (dab_kernel.h)
// both need.
#pragma once

namespace vemo {

// No renderer takes a dab larger than this: a canvas side is at most 32760
// pixels, and the cap keeps every fixed-point square of the rasterisers (in
// 1/32 pixel and in sub-samples) well inside 64 bits.
constexpr double kMaxDabRadius = double(1 << 20);

// ---- Soft profiles

// The falloff at normalised distance t (0 at the centre, 1 at the edge):
// d = t^exponent (t itself for exponent 1), v = exp(-d^2 / 0.1458), faded
// linearly to 0 between d = 0.9 and d = 1. Negative beyond d = 1; callers
// clamp.
double softDabProfile(double t, double exponent);
// The same with the wider divisor 0.22217778.
double softDabProfileWide(double t, double exponent);

} // namespace vemo
