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
