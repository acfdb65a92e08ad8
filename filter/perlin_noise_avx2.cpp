/*
 * Adds one octave of plane noise to a row of running totals, four doubles at a time where the
 * processor has AVX2. The entry point at the end asks the processor first and answers false before
 * it touches the totals, so the caller can still work the row out another way. The worker goes run
 * by run, in blocks of four points, and finishes each run with scalar code. Totals are added to
 * and not cleared, so they must hold zero or the sum of the earlier octaves on entry.
 */
#include "filter/perlin_noise_avx2.h"

#include "core/cpu_avx2.h"

#ifdef VEMO_AVX2_BUILD
#include <immintrin.h>
#endif

namespace vemo {

#ifdef VEMO_AVX2_BUILD

VEMO_AVX2_BEGIN

namespace perlin_lanes {

// a + (b - a) t, as the plain lerp rounds it (no fused multiply-add).
inline __m256d lerp(__m256d a, __m256d b, __m256d t)
{
    return _mm256_add_pd(a, _mm256_mul_pd(_mm256_sub_pd(b, a), t));
}

inline double lerpOne(double a, double b, double t) { return a + (b - a) * t; }

void octaveRow(const TPerlinCellRun* runs, int runCount, const double* fx, const double* ux, double uy,
               double amplitude, double* total)
{
    const __m256d one = _mm256_set1_pd(1.0), half = _mm256_set1_pd(0.5);
    const __m256d vuy = _mm256_set1_pd(uy), vamp = _mm256_set1_pd(amplitude);
    for (int r = 0; r < runCount; ++r) {
        const TPerlinCellRun& run = runs[r];
        const __m256d ax = _mm256_set1_pd(run.ax), ay = _mm256_set1_pd(run.ay);
        const __m256d bx = _mm256_set1_pd(run.bx), by = _mm256_set1_pd(run.by);
        const __m256d cx = _mm256_set1_pd(run.cx), cy = _mm256_set1_pd(run.cy);
        const __m256d dx = _mm256_set1_pd(run.dx), dy = _mm256_set1_pd(run.dy);
        int i = run.begin;
        // A block stays inside one run because the gradient terms change at the cell border: a run
        // of 10 points takes two blocks and leaves 2 points for the loop below.
        for (; i + 4 <= run.end; i += 4) {
            const __m256d f = _mm256_loadu_pd(fx + i), f1 = _mm256_sub_pd(f, one), u = _mm256_loadu_pd(ux + i);
            const __m256d ga = _mm256_add_pd(_mm256_mul_pd(ax, f), ay);
            const __m256d gb = _mm256_add_pd(_mm256_mul_pd(bx, f1), by);
            const __m256d gc = _mm256_add_pd(_mm256_mul_pd(cx, f), cy);
            const __m256d gd = _mm256_add_pd(_mm256_mul_pd(dx, f1), dy);
            const __m256d noise = _mm256_mul_pd(_mm256_add_pd(lerp(lerp(ga, gb, u), lerp(gc, gd, u), vuy), one), half);
            _mm256_storeu_pd(total + i, _mm256_add_pd(_mm256_loadu_pd(total + i), _mm256_mul_pd(noise, vamp)));
        }
        // Keeps the block's order of operations, so that a point's value does not hinge on which
        // loop takes it.
        for (; i < run.end; ++i) {
            const double f = fx[i], f1 = f - 1, u = ux[i];
            const double x1 = lerpOne(run.ax * f + run.ay, run.bx * f1 + run.by, u);
            const double x2 = lerpOne(run.cx * f + run.cy, run.dx * f1 + run.dy, u);
            total[i] += (lerpOne(x1, x2, uy) + 1) * 0.5 * amplitude;
        }
    }
}

} // namespace perlin_lanes

VEMO_AVX2_END

#endif

bool perlinOctaveRowAvx2(const TPerlinCellRun* runs, int runCount, const double* fx, const double* ux,
                         double uy, double amplitude, double* total)
{
#ifdef VEMO_AVX2_BUILD
    if (!cpuHasAvx2())
        return false;
    perlin_lanes::octaveRow(runs, runCount, fx, ux, uy, amplitude, total);
    return true;
#else
    (void)runs, (void)runCount, (void)fx, (void)ux, (void)uy, (void)amplitude, (void)total;
    return false;
#endif
}

} // namespace vemo
