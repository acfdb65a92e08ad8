/*
 * Finds large-dot patterns by search: every candidate disc is stamped once to measure its inked
 * share, then the best match for each lower level is stamped again, since only the shares were
 * kept. Level 255 - i receives the complement of level i, so the two together ink exactly one
 * cell.
 */
#include "draw/tone_patterns.h"

#include "draw/dab_soft.h"

#include <cmath>
#include <cstdlib>

namespace vemo {

namespace {

int inkedPixels(const CImage1& image)
{
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += image.getPixel(x, y);
    return n;
}

// Disc k of the 1024 candidates, stamped into an empty c by c image.
void stampCandidate(int c, int k, CImage1& image)
{
    (void)image.resize(c, c);
    image.fill(0);
    TDabPaint8 paint;
    paint.value = 1;
    paint.subdivisions = 20;
    paint.stepX = 1;
    paint.stepY = 1;
    // The largest radius is 1.1 times half the cell's diagonal, which leaves room for the
    // off-centre stamp to reach the far corner.
    const double r = c * (k / 1023.0) * 0.5 * std::sqrt(2.0) * 1.1;
    (void)stampDabImage1(paint, image, TDabPoint(c / 2.0 + 0.25, c / 2.0 + 1.0 / 6.0, r));
}

} // namespace

void buildLargeDotPatterns(int c, std::vector<CImage1>& source)
{
    const double area = double(c) * double(c);
    // Entry 0 stays at zero unstamped, so level 0 matches it exactly and keeps candidate 0.
    std::vector<double> coverage(1024, 0.0);
    CImage1 disc;
    for (int k = 1; k < 1024; ++k) {
        stampCandidate(c, k, disc);
        coverage[size_t(k)] = inkedPixels(disc) / area;
    }
    for (int i = 0; i < 128; ++i) {
        const double want = i / 127.0;
        int best = 0;
        for (int k = 1; k < 1024; ++k)
            if (std::fabs(coverage[size_t(k)] - want) < std::fabs(coverage[size_t(best)] - want))
                best = k;
        CImage1& lower = source[size_t(i)];
        CImage1& upper = source[size_t(255 - i)];
        stampCandidate(c, best, lower);
        (void)upper.resize(c, c);
        for (int y = 0; y < c; ++y)
            for (int x = 0; x < c; ++x)
                upper.setPixel(x, y, lower.getPixel(x, y) ? 0 : 1);
    }
}

} // namespace vemo
