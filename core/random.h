// Per-thread pseudo-random numbers with the classic C runtime sequence.
//
// Brushes, noise filters and comic lines scatter with these, so the sequence
// is fixed here rather than left to the platform's rand(): glibc's has a range
// of 2^31 - 1 and one locked state for the whole process, which would change
// both the values and their repeatability per worker thread.
#pragma once

#include <cstdint>

namespace vemo {

// Largest value random() returns.
constexpr int kRandomMax = 32767;

// Seeds the calling thread's generator. A thread that never seeds starts as
// if seeded with 1.
void seedRandom(uint32_t seed);

// Next value of the calling thread's generator, 0..32767:
// x = x * 214013 + 2531011, value (x >> 16) & 0x7FFF.
int random();

inline int randomMax() { return kRandomMax; }

// random() / 32767.0: 0..1, both ends included.
double random01();

// a + (b - a) * random() / 32767.
double randomRange(double a, double b);

// Approximately normal: mean + deviation * 0.5 * sum of 48 (random()/32767 - 0.5).
double gaussianRandom(double mean, double deviation);

} // namespace vemo
