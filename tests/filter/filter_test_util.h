// Helpers of the filter tests: pixel channels of every depth, random
// content, dense copies of tile images, and reference means computed the
// slow and obvious way.
#pragma once

#include "core/rect.h"
#include "image/tile_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace vemo::filter_test {

template <class T>
using Px = typename CImageTile<T, 128>::Pixel;

// Channels of a pixel, alpha first for colour pixels; plain pixels have one.
template <class T>
struct TChannels;

template <>
struct TChannels<CImage8> {
    static constexpr int kCount = 1;
    static constexpr uint32_t kMax = 255;
    static std::array<uint32_t, 4> split(uint8_t v) { return {v, 0, 0, 0}; }
    static uint8_t join(const std::array<uint32_t, 4>& c) { return uint8_t(c[0]); }
};

template <>
struct TChannels<CImage16> {
    static constexpr int kCount = 1;
    static constexpr uint32_t kMax = 65535;
    static std::array<uint32_t, 4> split(uint16_t v) { return {v, 0, 0, 0}; }
    static uint16_t join(const std::array<uint32_t, 4>& c) { return uint16_t(c[0]); }
};

template <>
struct TChannels<CImage32> {
    static constexpr int kCount = 4;
    static constexpr uint32_t kMax = 255;
    static std::array<uint32_t, 4> split(uint32_t v)
    {
        return {v >> 24, (v >> 16) & 255u, (v >> 8) & 255u, v & 255u};
    }
    static uint32_t join(const std::array<uint32_t, 4>& c)
    {
        return c[0] << 24 | c[1] << 16 | c[2] << 8 | c[3];
    }
};

template <>
struct TChannels<CImage64> {
    static constexpr int kCount = 4;
    static constexpr uint32_t kMax = 65535;
    static std::array<uint32_t, 4> split(uint64_t v)
    {
        return {uint32_t(v >> 48), uint32_t(v >> 32) & 0xFFFFu, uint32_t(v >> 16) & 0xFFFFu,
                uint32_t(v) & 0xFFFFu};
    }
    static uint64_t join(const std::array<uint32_t, 4>& c)
    {
        return uint64_t(c[0]) << 48 | uint64_t(c[1]) << 32 | uint64_t(c[2]) << 16 | c[3];
    }
};

template <class T>
constexpr bool kColour = TChannels<T>::kCount == 4;

// A random pixel: often 0, often opaque, sometimes anything.
template <class T>
Px<T> randomPixel(std::mt19937& rng)
{
    using C = TChannels<T>;
    std::uniform_int_distribution<uint32_t> any(0, C::kMax);
    const uint32_t kind = rng() % 8;
    if (kind == 0)
        return 0;
    std::array<uint32_t, 4> c{any(rng), any(rng), any(rng), any(rng)};
    if (kColour<T> && kind < 5)
        c[0] = C::kMax;
    return C::join(c);
}

// Random pixels over rect (clipped to the image); the rest stays as it is.
template <class T>
void fillRandom(CImageTile<T, 128>& im, const TRect& rect, uint32_t seed)
{
    std::mt19937 rng(seed);
    const TRect r = intersectRects(rect, TRect(im.width, im.height));
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x)
            im.setPixel(x, y, randomPixel<T>(rng));
}

// Every pixel, row by row.
template <class T>
std::vector<Px<T>> pixelsOf(const CImageTile<T, 128>& im)
{
    std::vector<Px<T>> v;
    v.reserve(size_t(im.width) * size_t(im.height));
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            v.push_back(im.getPixel(x, y));
    return v;
}

// The first differing pixel of two images as text, or "" when equal.
template <class T>
std::string firstDifference(const CImageTile<T, 128>& a, const CImageTile<T, 128>& b)
{
    if (a.width != b.width || a.height != b.height)
        return "sizes differ";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): "
                       + std::to_string(uint64_t(a.getPixel(x, y))) + " vs "
                       + std::to_string(uint64_t(b.getPixel(x, y)));
    return "";
}

// The weighted mean of pixels as the blurs define it: colour pixels weigh
// each pixel by weight times alpha (alpha E / V, colour sum / E, truncating,
// 0 when E is 0); plain pixels S / V (0 when S is 0).
template <class T>
Px<T> weightedMean(const std::vector<Px<T>>& px, const std::vector<uint64_t>& w)
{
    using C = TChannels<T>;
    uint64_t v = 0, e = 0;
    std::array<uint64_t, 4> s{0, 0, 0, 0};
    for (size_t i = 0; i < px.size(); ++i) {
        const auto c = C::split(px[i]);
        v += w[i];
        if (kColour<T>) {
            const uint64_t ea = w[i] * c[0];
            e += ea;
            for (int k = 1; k < 4; ++k)
                s[size_t(k)] += ea * c[size_t(k)];
        } else {
            s[0] += w[i] * c[0];
        }
    }
    if (kColour<T>) {
        if (e == 0 || v == 0)
            return 0;
        return C::join({uint32_t(e / v), uint32_t(s[1] / e), uint32_t(s[2] / e),
                        uint32_t(s[3] / e)});
    }
    return s[0] == 0 || v == 0 ? Px<T>(0) : C::join({uint32_t(s[0] / v), 0, 0, 0});
}

// One line: outputs for [start, end) of the box of radius r, window cut to
// the range.
template <class T>
std::vector<Px<T>> referenceBoxLine(const std::vector<Px<T>>& line, int start, int end, int r)
{
    std::vector<Px<T>> out;
    for (int i = start; i < end; ++i) {
        std::vector<Px<T>> px;
        for (int p = std::max(i - r, start); p <= std::min(i + r, end - 1); ++p)
            px.push_back(line[size_t(p)]);
        out.push_back(weightedMean<T>(px, std::vector<uint64_t>(px.size(), 1)));
    }
    return out;
}

// One line through the half kernel w[0..n], taps outside [start, end) left
// out.
template <class T>
std::vector<Px<T>> referenceKernelLine(const std::vector<Px<T>>& line, int start, int end,
                                       const std::vector<int>& w)
{
    const int n = int(w.size()) - 1;
    std::vector<Px<T>> out;
    for (int i = start; i < end; ++i) {
        std::vector<Px<T>> px;
        std::vector<uint64_t> weights;
        for (int t = -n; t <= n; ++t)
            if (i + t >= start && i + t < end) {
                px.push_back(line[size_t(i + t)]);
                weights.push_back(uint64_t(w[size_t(t < 0 ? -t : t)]));
            }
        out.push_back(weightedMean<T>(px, weights));
    }
    return out;
}

// Row y or column x of an image.
template <class T>
std::vector<Px<T>> lineOf(const CImageTile<T, 128>& im, bool column, int index)
{
    std::vector<Px<T>> v;
    const int n = column ? im.height : im.width;
    for (int p = 0; p < n; ++p)
        v.push_back(column ? im.getPixel(index, p) : im.getPixel(p, index));
    return v;
}

// Runs a per-line reference over the clamped rectangle of im, source to
// destination (destination keeps its pixels elsewhere).
template <class T, class LineRef>
void referencePass(const CImageTile<T, 128>& src, CImageTile<T, 128>& dst, bool columns,
                   const TRect& rect, LineRef ref)
{
    const TRect r = intersectRects(rect, TRect(src.width, src.height));
    if (r.isNull())
        return;
    if (!columns) {
        for (int y = r.y; y < r.bottom(); ++y) {
            const auto out = ref(lineOf(src, false, y), r.x, r.right());
            for (int x = r.x; x < r.right(); ++x)
                dst.setPixel(x, y, out[size_t(x - r.x)]);
        }
    } else {
        for (int x = r.x; x < r.right(); ++x) {
            const auto out = ref(lineOf(src, true, x), r.y, r.bottom());
            for (int y = r.y; y < r.bottom(); ++y)
                dst.setPixel(x, y, out[size_t(y - r.y)]);
        }
    }
}

} // namespace vemo::filter_test
