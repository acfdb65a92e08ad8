// A row of plane noise, one octave, four points at a time, chosen at run
// time. Internal to the Perlin noise.
#pragma once

namespace vemo {

// One lattice cell's stretch of a row: points begin..end-1 and the terms
// of its four corner gradients, for gradient k the factor of the fraction
// (k x) and the product with the row's fraction (k y).
struct TPerlinCellRun {
    int begin = 0, end = 0;
    double ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0, dx = 0, dy = 0;
};

// For each point i of each run, with fx[i] its fraction and ux[i] its
// fade: total[i] += (lerp(lerp(ax fx + ay, bx (fx - 1) + by, ux),
// lerp(cx fx + cy, dx (fx - 1) + dy, ux), uy) + 1) x 0.5 x amplitude, each
// operation rounded as written. False, with nothing done, without the
// instructions.
bool perlinOctaveRowAvx2(const TPerlinCellRun* runs, int runCount, const double* fx, const double* ux,
                         double uy, double amplitude, double* total);

} // namespace vemo
