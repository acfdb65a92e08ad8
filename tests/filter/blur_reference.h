// A reference Gaussian blur for the tests: separable, in double precision,
// with the same window rules as the blurs (windows cut to the work
// rectangle, colour means weighted by alpha), so that the integer results
// can be bounded by it.
#pragma once

#include "filter_test_util.h"

#include <cmath>
#include <vector>

namespace vemo::filter_test {

// Channels as doubles, alpha first for colour images.
struct TRefImage {
    int width = 0;
    int height = 0;
    int channels = 1;
    std::vector<double> v; // (y * width + x) * channels + c

    double& at(int x, int y, int c) { return v[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels) + size_t(c)]; }
    double at(int x, int y, int c) const
    {
        return v[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels) + size_t(c)];
    }
};

template <class T>
TRefImage toReference(const CImageTile<T, 128>& im)
{
    using C = TChannels<T>;
    TRefImage r{im.width, im.height, C::kCount, {}};
    r.v.resize(size_t(im.width) * size_t(im.height) * size_t(C::kCount));
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            const auto c = C::split(im.getPixel(x, y));
            for (int k = 0; k < C::kCount; ++k)
                r.at(x, y, k) = c[size_t(k)];
        }
    return r;
}

// One pass with the symmetric half weights w along rows (or columns) of
// rect, which lies inside the image.
inline void referenceWeightedPass(TRefImage& im, bool columns, const TRect& rect,
                                  const std::vector<double>& w)
{
    const int n = int(w.size()) - 1;
    const bool colour = im.channels == 4;
    const int lines = columns ? rect.width : rect.height;
    const int start = columns ? rect.y : rect.x, end = columns ? rect.bottom() : rect.right();
    std::vector<double> line(size_t(end) * size_t(im.channels));
    for (int l = 0; l < lines; ++l) {
        const int fixed = (columns ? rect.x : rect.y) + l;
        auto px = [&](int p, int c) -> double& {
            return columns ? im.at(fixed, p, c) : im.at(p, fixed, c);
        };
        for (int p = start; p < end; ++p)
            for (int c = 0; c < im.channels; ++c)
                line[size_t(p) * size_t(im.channels) + size_t(c)] = px(p, c);
        for (int i = start; i < end; ++i) {
            double v = 0, s[4] = {0, 0, 0, 0};
            for (int t = -n; t <= n; ++t) {
                const int p = i + t;
                if (p < start || p >= end)
                    continue;
                const double wt = w[size_t(t < 0 ? -t : t)];
                const double* q = &line[size_t(p) * size_t(im.channels)];
                v += wt;
                if (colour) {
                    s[0] += wt * q[0];
                    for (int c = 1; c < 4; ++c)
                        s[c] += wt * q[0] * q[c];
                } else {
                    s[0] += wt * q[0];
                }
            }
            if (colour) {
                px(i, 0) = v > 0 ? s[0] / v : 0;
                for (int c = 1; c < 4; ++c)
                    px(i, c) = s[0] > 0 ? s[c] / s[0] : 0;
            } else {
                px(i, 0) = v > 0 ? s[0] / v : 0;
            }
        }
    }
}

// The true Gaussian of sigma, reaching 3 sigma.
inline std::vector<double> gaussianWeights(double sigma)
{
    const int n = int(std::trunc(3 * sigma));
    std::vector<double> w;
    for (int i = 0; i <= n; ++i)
        w.push_back(std::exp(-double(i) * i / (2 * sigma * sigma)));
    return w;
}

// The half weights of the blur's own integer kernel, as doubles.
inline std::vector<double> integerKernelWeights(double sigma)
{
    const int n = int(std::trunc(3 * sigma));
    std::vector<double> w;
    for (int i = 0; i <= n; ++i)
        w.push_back(double(int(std::exp(-double(i) * i / (2 * sigma * sigma)) * 64)));
    return w;
}

// Rows then columns with one kernel.
inline void referenceGaussian(TRefImage& im, const TRect& rect, const std::vector<double>& w)
{
    referenceWeightedPass(im, false, rect, w);
    referenceWeightedPass(im, true, rect, w);
}

// Three boxes of radius r per axis: all rows first (colour), or alternating
// axes (plain), as the blurs do.
inline void referenceTripleBox(TRefImage& im, const TRect& rect, int r)
{
    const std::vector<double> box(size_t(r) + 1, 1.0);
    if (im.channels == 4) {
        for (int k = 0; k < 3; ++k)
            referenceWeightedPass(im, false, rect, box);
        for (int k = 0; k < 3; ++k)
            referenceWeightedPass(im, true, rect, box);
    } else {
        for (int k = 0; k < 3; ++k) {
            referenceWeightedPass(im, false, rect, box);
            referenceWeightedPass(im, true, rect, box);
        }
    }
}

// The largest difference between the result and the reference over rect:
// per channel class (0 alpha or value, 1 colour where the reference alpha is
// at least minAlpha of full scale). Differences are in units of the
// channel's full scale.
struct TRefError {
    double value = 0;  // alpha or plain value
    double colour = 0; // colour channels
    double signedMin = 0; // most negative (result below reference) value error
    double signedMax = 0;
};

template <class T>
TRefError compareWithReference(const CImageTile<T, 128>& im, const TRefImage& ref,
                               const TRect& rect, double minAlpha)
{
    using C = TChannels<T>;
    TRefError e;
    const double full = C::kMax;
    for (int y = rect.y; y < rect.bottom(); ++y)
        for (int x = rect.x; x < rect.right(); ++x) {
            const auto c = C::split(im.getPixel(x, y));
            const double d0 = (double(c[0]) - ref.at(x, y, 0)) / full;
            e.value = std::max(e.value, std::fabs(d0));
            e.signedMin = std::min(e.signedMin, d0);
            e.signedMax = std::max(e.signedMax, d0);
            if (C::kCount == 4 && ref.at(x, y, 0) >= minAlpha * full)
                for (int k = 1; k < 4; ++k)
                    e.colour = std::max(e.colour,
                                        std::fabs(double(c[size_t(k)]) - ref.at(x, y, k)) / full);
        }
    return e;
}

} // namespace vemo::filter_test
