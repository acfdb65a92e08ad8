// Improved gradient noise in three dimensions (the published 2002 form of
// Perlin noise), with an optional repeat period and an optional permutation
// table, and its sum over octaves. Pure functions: they read only their
// arguments and the built-in permutation table, on any thread.
#pragma once

namespace vemo {

// The built-in permutation: 512 entries, the 256 of the reference table
// twice, so that an index up to 511 needs no wrap.
const int* perlinPermutation();

// The corner gradient chosen by hash & 15, dotted with (x, y, z).
double perlinGrad(int hash, double x, double y, double z);

// About 0..1; exactly 0.5 at integer coordinates. A period of 0 or less
// repeats nothing; a null table is the built-in one. Lattice indices and
// fractions truncate toward zero, so fractions lie in -1..0 for negative
// coordinates.
double perlinNoise(double x, double y, double z, int period = 0, const int* table = nullptr);

// The amplitude-weighted mean of perlinNoise over octaves: the frequency
// doubles and the amplitude is multiplied by the persistence from one
// octave to the next. Fewer than one octave gives 0.5, the noise's middle.
double perlinOctaveNoise(double x, double y, double z, int octaves, double persistence, int period = 0,
                         const int* table = nullptr);

// perlinOctaveNoise at z = 0 with no period and the built-in table, the
// same value to the last bit, for about half the work: at z = 0 the far
// lattice plane has weight 0, and the gradients take no branch.
double perlinOctaveNoisePlane(double x, double y, int octaves, double persistence);

} // namespace vemo

#include "filter/perlin_noise_avx2.h"

#include <vector>

namespace vemo {

// perlinOctaveNoisePlane over a grid of points (xs[i], y) that share their
// xs from row to row, as Cloud and Sand sample it. What depends on x alone
// (lattice cells, fractions, fades) is worked out once for the xs; a row
// then costs a few products per point and octave, and each value equals
// perlinOctaveNoisePlane's to the last bit.
class CPerlinPlaneRows {
public:
    // False from ok() when the tables could not be had (no memory) or the
    // octave count is beyond what the tables keep; rows then take the
    // pointwise form.
    CPerlinPlaneRows(std::vector<double> xs, int octaves, double persistence);
    bool ok() const { return ok_; }
    int size() const { return int(xs_.size()); }

    // What one caller of row needs of its own.
    struct TScratch {
        std::vector<double> total;
        std::vector<TPerlinCellRun> runs;
    };
    // Sizes the scratch; false when there is no memory for it.
    [[nodiscard]] bool prepare(TScratch& scratch) const;
    // out[i] = float(perlinOctaveNoisePlane(xs[i], y, ...)) for the size()
    // points, with scratch prepared for these rows.
    void row(double y, TScratch& scratch, float* out) const;

private:
    struct TRun {
        int begin = 0, end = 0; // the points of one lattice cell along x
        int cell = 0;           // its lattice index & 255
    };
    struct TOctave {
        double frequency = 1, amplitude = 1;
        std::vector<TRun> runs;
        std::vector<double> fx, ux; // per point: the fraction and its fade
    };
    std::vector<double> xs_;
    std::vector<TOctave> octaves_;
    size_t mostRuns_ = 0;
    int octaveCount_ = 0;
    double persistence_ = 0;
    double weight_ = 0;
    bool ok_ = false;
};

} // namespace vemo
