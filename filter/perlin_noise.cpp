/*
 * Computes gradient noise and its octave sums at single points, and the z = 0 plane row by row for
 * a fixed list of x positions. The row form splits the work: the constructor keeps what depends on
 * x, prepare sizes a caller's scratch, and row adds what depends on y and sums the octaves. Where
 * the constructor built no tables, row falls back on the pointwise sum. Both forms share the
 * permutation, the fade and the plane gradients, so their arithmetic has to be changed together.
 */
#include "filter/perlin_noise.h"

#include <algorithm>
#include <utility>

namespace vemo {

namespace {

constexpr int kReference[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Two copies in a row spare the lookups a mask: the largest index is an entry of 255 plus a
// neighbour coordinate of 256, which is 511.
struct TPermutation {
    int p[512];
    TPermutation()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = kReference[i & 255];
    }
};

// Rises from 0 to 1 with first and second derivatives of 0 at both ends, so neighbouring cells
// join smoothly.
inline double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline double perlinNoiseLerp(double a, double b, double t) { return a + (b - a) * t; }

// The gradients of perlinGrad at z = 0 as factors of x and y (-1, 0, 1):
// the products are exact, so the sums equal perlinGrad's but for the sign
// of a zero, which the final + 1 of the noise drops.
constexpr double kPlaneGradX[16] = {1, -1, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0, 1, 0, -1, 0};
constexpr double kPlaneGradY[16] = {1, 1, -1, -1, 0, 0, 0, 0, 1, -1, 1, -1, 1, -1, 1, -1};

inline double gradPlane(int hash, double x, double y)
{
    return kPlaneGradX[hash & 15] * x + kPlaneGradY[hash & 15] * y;
}

// perlinNoise (x, y, 0) without period or table. With z = 0 the fade of
// z is 0, so the last lerp returns its first end: the plane at z + 1 is
// never needed.
inline double perlinNoisePlane(double x, double y, const int* p)
{
    const int ix = int(x), iy = int(y);
    const double fx = x - ix, fy = y - iy;
    const double ux = fade(fx), uy = fade(fy);
    // The lattice repeats every 256 cells. X1 may stay at 256 after 255, since the doubled table
    // holds entry 0 there again.
    const int X = ix & 255, Y = iy & 255;
    const int X1 = X + 1, Y1 = Y + 1;
    const int aa = p[p[X] + Y], ab = p[p[X] + Y1], ba = p[p[X1] + Y], bb = p[p[X1] + Y1];
    const double x1 = perlinNoiseLerp(gradPlane(p[aa], fx, fy), gradPlane(p[ba], fx - 1, fy), ux);
    const double x2 = perlinNoiseLerp(gradPlane(p[ab], fx, fy - 1), gradPlane(p[bb], fx - 1, fy - 1), ux);
    return (perlinNoiseLerp(x1, x2, uy) + 1) * 0.5;
}

} // namespace

const int* perlinPermutation()
{
    // Built on the first call, with initialisation the language makes thread-safe; the table is
    // static, so callers must not free it.
    static const TPermutation table;
    return table.p;
}

double perlinGrad(int hash, double x, double y, double z)
{
    switch (hash & 15) {
    case 0:
    case 12:
        return x + y;
    case 1:
    case 14:
        return y - x;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x + z;
    case 5:
        return z - x;
    case 6:
        return x - z;
    case 7:
        return -x - z;
    case 8:
        return y + z;
    case 9:
    case 13:
        return z - y;
    case 10:
        return y - z;
    default: // 11 and 15
        return -y - z;
    }
}

// Hashes the eight corners of the cell, takes each corner's gradient at the point's offset from
// it, and blends along x, then y, then z. A caller's table needs 512 entries within 0..255, the
// second half repeating the first; null selects the built-in one.
double perlinNoise(double x, double y, double z, int period, const int* table)
{
    const int* p = table ? table : perlinPermutation();
    if (period > 0) {
        // Folds the point into the first period: x = 9.25 with period 4 loses 4 * 2 and becomes
        // 1.25.
        x -= period * (int(x) / period);
        y -= period * (int(y) / period);
        z -= period * (int(z) / period);
    }
    const int ix = int(x), iy = int(y), iz = int(z);
    const double fx = x - ix, fy = y - iy, fz = z - iz;
    const double ux = fade(fx), uy = fade(fy), uz = fade(fz);
    const int X = ix & 255, Y = iy & 255, Z = iz & 255;
    const auto inc = [period](int k) {
        // With period 4 the neighbour of cell 3 is 4 % 4 = 0, so the last cell meets the first.
        // This closes the seam for periods up to 256, as k is masked to 8 bits.
        const int n = (k & 255) + 1;
        return period > 0 ? n % period : n;
    };
    const int aa = p[p[X] + Y], ab = p[p[X] + inc(Y)], ba = p[p[inc(X)] + Y], bb = p[p[inc(X)] + inc(Y)];
    const int aaa = p[aa + Z], aba = p[ab + Z], baa = p[ba + Z], bba = p[bb + Z];
    const int aab = p[aa + inc(Z)], abb = p[ab + inc(Z)], bab = p[ba + inc(Z)], bbb = p[bb + inc(Z)];
    const double x1 = perlinNoiseLerp(perlinGrad(aaa, fx, fy, fz), perlinGrad(baa, fx - 1, fy, fz), ux);
    const double x2 = perlinNoiseLerp(perlinGrad(aba, fx, fy - 1, fz), perlinGrad(bba, fx - 1, fy - 1, fz), ux);
    const double y1 = perlinNoiseLerp(x1, x2, uy);
    const double x3 = perlinNoiseLerp(perlinGrad(aab, fx, fy, fz - 1), perlinGrad(bab, fx - 1, fy, fz - 1), ux);
    const double x4 = perlinNoiseLerp(perlinGrad(abb, fx, fy - 1, fz - 1), perlinGrad(bbb, fx - 1, fy - 1, fz - 1), ux);
    const double y2 = perlinNoiseLerp(x3, x4, uy);
    return (perlinNoiseLerp(y1, y2, uz) + 1) * 0.5;
}

double perlinOctaveNoise(double x, double y, double z, int octaves, double persistence, int period,
                         const int* table)
{
    if (octaves < 1)
        return 0.5;
    double total = 0, weight = 0, frequency = 1, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        // The period stays the same while the frequency doubles: with period 4 the second octave
        // repeats every 2 units of x, so the sum still repeats every 4.
        total += perlinNoise(x * frequency, y * frequency, z * frequency, period, table) * amplitude;
        weight += amplitude;
        frequency *= 2;
        amplitude *= persistence;
    }
    // Dividing by the summed amplitudes makes this a weighted mean; three octaves at persistence
    // 0.5 weigh 1.75. Persistence -1 with two octaves gives weight 0, hence the fallback.
    return weight != 0 ? total / weight : 0.5;
}

double perlinOctaveNoisePlane(double x, double y, int octaves, double persistence)
{
    if (octaves < 1)
        return 0.5;
    const int* p = perlinPermutation();
    double total = 0, weight = 0, frequency = 1, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        total += perlinNoisePlane(x * frequency, y * frequency, p) * amplitude;
        weight += amplitude;
        frequency *= 2;
        amplitude *= persistence;
    }
    return weight != 0 ? total / weight : 0.5;
}

} // namespace vemo

namespace vemo {

namespace {

// Beyond this many octaves the fractions of far points leave the int
// range the lattice index is taken in; such sums take the pointwise form.
constexpr int kPlaneRowOctaves = 16;

} // namespace

// An octave count outside 1..16 returns with no tables, and row then computes each point by
// itself.
CPerlinPlaneRows::CPerlinPlaneRows(std::vector<double> xs, int octaves, double persistence)
    : xs_(std::move(xs)), octaveCount_(octaves), persistence_(persistence)
{
    if (octaves < 1 || octaves > kPlaneRowOctaves)
        return;
    try {
        const int n = int(xs_.size());
        double frequency = 1, amplitude = 1;
        octaves_.resize(size_t(octaves));
        for (TOctave& o : octaves_) {
            o.frequency = frequency;
            o.amplitude = amplitude;
            weight_ += amplitude;
            o.fx.resize(size_t(n));
            o.ux.resize(size_t(n));
            int last = 0;
            for (int i = 0; i < n; ++i) {
                // As perlinNoisePlane takes them, point by point.
                const double x = xs_[size_t(i)] * frequency;
                const int ix = int(x);
                const double fx = x - ix;
                o.fx[size_t(i)] = fx;
                o.ux[size_t(i)] = fade(fx);
                // A run is a stretch of successive points in one lattice cell. Points 0, 0.4, 0.8,
                // 1.2 at frequency 2 fall in cells 0, 0, 1, 2 and give the runs [0,2), [2,3),
                // [3,4). The i == 0 test is needed because last starts at 0, a valid cell.
                if (i == 0 || ix != last) {
                    if (!o.runs.empty())
                        o.runs.back().end = i;
                    o.runs.push_back({i, n, ix & 255});
                    last = ix;
                }
            }
            mostRuns_ = std::max(mostRuns_, o.runs.size());
            frequency *= 2;
            amplitude *= persistence;
        }
        // Set last, so that an allocation failure above leaves the pointwise path in force.
        ok_ = true;
    } catch (...) {
        octaves_.clear();
    }
}

// Has to succeed on a scratch before row uses it, since row writes total and runs without checking
// their sizes. Threads sharing this object need a scratch each.
bool CPerlinPlaneRows::prepare(TScratch& scratch) const
{
    try {
        scratch.total.resize(xs_.size());
        scratch.runs.resize(mostRuns_);
    } catch (...) {
        return false;
    }
    return true;
}

void CPerlinPlaneRows::row(double y, TScratch& scratch, float* out) const
{
    const int n = int(xs_.size());
    if (!ok_) {
        for (int i = 0; i < n; ++i)
            out[i] = float(perlinOctaveNoisePlane(xs_[size_t(i)], y, octaveCount_, persistence_));
        return;
    }
    const int* p = perlinPermutation();
    double* total = scratch.total.data();
    std::fill(total, total + n, 0.0);
    for (const TOctave& o : octaves_) {
        // What the row shares: its lattice row, fraction and fade.
        const double yf = y * o.frequency;
        const int iy = int(yf);
        const double fy = yf - iy, fy1 = fy - 1;
        const double uy = fade(fy);
        const int Y = iy & 255, Y1 = Y + 1;
        TPerlinCellRun* cells = scratch.runs.data();
        for (size_t r = 0; r < o.runs.size(); ++r) {
            const TRun& run = o.runs[r];
            const int X = run.cell, X1 = X + 1;
            const int aa = p[p[X] + Y], ab = p[p[X] + Y1], ba = p[p[X1] + Y], bb = p[p[X1] + Y1];
            // The order changes here: hb belongs to the high x corner ba and hc to the high y
            // corner ab, matching the b and c factors of the cell.
            const int ha = p[aa] & 15, hb = p[ba] & 15, hc = p[ab] & 15, hd = p[bb] & 15;
            // gradPlane's products of y, made once for the cell.
            cells[r] = {run.begin,
                        run.end,
                        kPlaneGradX[ha],
                        kPlaneGradY[ha] * fy,
                        kPlaneGradX[hb],
                        kPlaneGradY[hb] * fy,
                        kPlaneGradX[hc],
                        kPlaneGradY[hc] * fy1,
                        kPlaneGradX[hd],
                        kPlaneGradY[hd] * fy1};
        }
        const int runCount = int(o.runs.size());
        // On true the octave is already in total, and the scalar loop would count it twice; on
        // false total must be untouched.
        if (perlinOctaveRowAvx2(cells, runCount, o.fx.data(), o.ux.data(), uy, o.amplitude, total))
            continue;
        for (int r = 0; r < runCount; ++r) {
            const TPerlinCellRun& c = cells[r];
            for (int i = c.begin; i < c.end; ++i) {
                const double fx = o.fx[size_t(i)], fx1 = fx - 1, ux = o.ux[size_t(i)];
                const double x1 = perlinNoiseLerp(c.ax * fx + c.ay, c.bx * fx1 + c.by, ux);
                const double x2 = perlinNoiseLerp(c.cx * fx + c.cy, c.dx * fx1 + c.dy, ux);
                total[i] += (perlinNoiseLerp(x1, x2, uy) + 1) * 0.5 * o.amplitude;
            }
        }
    }
    // The sums stay in double until this narrowing, and weight 0 gives 0.5 as in the pointwise
    // form.
    for (int i = 0; i < n; ++i)
        out[i] = float(weight_ != 0 ? total[i] / weight_ : 0.5);
}

} // namespace vemo
