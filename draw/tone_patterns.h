// The tone patterns of a halftone screen: 256 small 1-bit patterns, one per
// tone level, built for a screen kind (dots, horizontal lines, vertical lines)
// and a cell size from the resolution and the ruling, with an 8 by 8 ordered
// matrix that blends between neighbouring patterns of equal coverage. An
// 8-bit layer keeps one for its halftone setting; pixelOn answers whether
// pixel (x, y) is inked at a tone level.
//
// The large-cell dot screen (cells of 16 pixels and more) draws its discs
// with the 1-bit dab stamp (draw/tone_patterns.cpp); the rest lives here.
#pragma once

#include "image/image1.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace vemo {

// The lower half of a large dot screen's source patterns, levels 0..127, and
// the inverted discs of the upper half, 128..255: 1024 discs of growing
// radius stamped with 20 by 20 samples about (c / 2 + 1/4, c / 2 + 1/6),
// level i taking the first disc whose share of inked pixels is nearest
// i / 127. `source` holds 256 images.
void buildLargeDotPatterns(int c, std::vector<CImage1>& source);

class TTonePatterns {
public:
    TTonePatterns() = default;

    // Rebuilds the bank for kind 1 (dots), 2 (horizontal lines) or 3
    // (vertical lines) at `lines` per inch and `dpi`; any other kind only
    // empties it (the kind is still stored).
    void build(int kind, double lines, int dpi)
    {
        clear();
        m_kind = kind;
        if (kind < 1 || kind > 3 || !(lines > 0.0) || dpi <= 0)
            return;
        const double d = double(dpi) / lines;
        const double side = kind == 1 ? d / std::sqrt(2.0) : d;
        // Cells of 2 pixels at least; a resolution read from a file cannot
        // ask for cells past any real screen (or memory).
        const int c = side >= kMaxCell ? kMaxCell : std::max(2, nearest(side));
        m_patterns.assign(256, CImage1());
        for (CImage1& p : m_patterns) {
            (void)p.resize(c, c);
            p.fill(0);
        }
        if (kind == 1)
            buildDots(c);
        else
            buildLines(c, kind == 3);
        m_cellWidth = m_patterns[0].width;
        m_cellHeight = m_patterns[0].height;
        buildRuns();
    }

    // No screen: the patterns go, the cell is 1 by 1, the kind 0.
    void clear()
    {
        m_patterns.clear();
        m_patterns.shrink_to_fit();
        m_cellWidth = 1;
        m_cellHeight = 1;
        m_kind = 0;
    }

    // Becomes a copy of another bank: its kind, its 256 patterns and its
    // run tables. The cell size comes along with the patterns, or every
    // read would wrap at this bank's old cell and miss the new patterns.
    // False, leaving this bank empty, when a pattern cannot be copied.
    bool copyFrom(const TTonePatterns& other)
    {
        if (&other == this)
            return true;
        clear();
        m_kind = other.m_kind;
        if (other.m_patterns.empty())
            return true;
        std::vector<CImage1> copies(other.m_patterns.size(), CImage1());
        for (size_t i = 0; i < copies.size(); ++i)
            if (!copies[i].copyFrom(other.m_patterns[i])) {
                m_kind = 0;
                return false;
            }
        m_patterns.swap(copies);
        std::copy(std::begin(other.m_runStart), std::end(other.m_runStart), m_runStart);
        std::copy(std::begin(other.m_runEnd), std::end(other.m_runEnd), m_runEnd);
        std::copy(std::begin(other.m_runWeight), std::end(other.m_runWeight), m_runWeight);
        m_cellWidth = other.m_cellWidth;
        m_cellHeight = other.m_cellHeight;
        return true;
    }

    bool isEmpty() const { return m_patterns.empty(); }

    // Pattern v itself at (x mod cell width, y mod cell height), without the
    // ordered blend between equal patterns: never at 0, always at 255.
    bool plainPixelOn(int x, int y, int v) const
    {
        if (v <= 0)
            return false;
        if (v >= 255)
            return true;
        if (m_patterns.empty() || x < 0 || y < 0)
            return false;
        return bit(v, x % m_cellWidth, y % m_cellHeight);
    }
    int kind() const { return m_kind; }
    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }

    // Whether (x, y) is inked at tone level v: never at 0, always at 255;
    // between them by the patterns (never while the bank is empty). x and y
    // are non-negative canvas positions.
    bool pixelOn(int x, int y, int v) const
    {
        if (v <= 0)
            return false;
        if (v >= 255)
            return true;
        if (m_patterns.empty() || x < 0 || y < 0)
            return false;
        const int cx = x / m_cellWidth, cy = y / m_cellHeight;
        const int px = x % m_cellWidth, py = y % m_cellHeight;
        const int s = m_runWeight[v];
        if (m_kind != 1) {
            if (s < 1)
                return bit(v, px, py);
            const int t = kBayer[(cy & 7) * 8 + (cx & 7)];
            return bit(s < t ? m_runStart[v] : m_runEnd[v], px, py);
        }
        // Dots on a lattice turned by 45 degrees: the cells alternate by the
        // parity of cx + cy, levels up to 127 grow dots in the even cells and
        // the higher ones close the odd cells.
        const bool even = ((cx + cy) & 1) == 0;
        if (even && v > 127)
            return true;
        if (!even && v <= 127)
            return false;
        if (s <= 0)
            return bit(v, px, py);
        const int col = (cx + (cx + cy) / 2) & 7;
        const int row = (cy - cx - (cx + cy) / 2) & 7;
        const int t = kBayer[row * 8 + col];
        const int end = m_runEnd[v];
        if (end == 255 || end == 128)
            return s >= t ? true : bit(m_runStart[v], px, py);
        return bit(s < t ? m_runStart[v] : end, px, py);
    }

private:
    static constexpr int kMaxCell = 512;
    static constexpr int kBayer[64] = {
        0, 32, 8, 40, 2, 34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26,
        12, 44, 4, 36, 14, 46, 6, 38, 60, 28, 52, 20, 62, 30, 54, 22,
        3, 35, 11, 43, 1, 33, 9, 41, 51, 19, 59, 27, 49, 17, 57, 25,
        15, 47, 7, 39, 13, 45, 5, 37, 63, 31, 55, 23, 61, 29, 53, 21,
    };

    // Nearest integer, halves away from zero.
    static int nearest(double v) { return int(v < 0.0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

    bool bit(int level, int x, int y) const { return m_patterns[size_t(level)].getPixel(x, y) != 0; }

    // Level L inks the first pixels of the cell in raster order (rows, or
    // columns for vertical lines) while 100 L / 256 keeps up with the share
    // already inked; level 255 is solid.
    void buildLines(int c, bool vertical)
    {
        const int area = c * c;
        for (int level = 1; level < 256; ++level) {
            CImage1& p = m_patterns[size_t(level)];
            const int t = (100 * level) >> 8;
            int b = 0;
            for (int i = 0; i < c; ++i)
                for (int j = 0; j < c; ++j)
                    if (t >= (100 * b) / area) {
                        if (vertical)
                            p.setPixel(i, j, 1);
                        else
                            p.setPixel(j, i, 1);
                        ++b;
                    }
        }
        m_patterns[255].fill(1);
    }

    void buildDots(int c)
    {
        std::vector<CImage1> source(256, CImage1());
        if (c * c < 256)
            buildSmallDots(c, source);
        else
            buildLargeDotPatterns(c, source);
        for (int i = 0; i < 256; ++i)
            (void)m_patterns[size_t(i)].copyFrom(source[size_t(i)]);
    }

    // Two growth orders over the cell: from the centre outward and from the
    // corners inward, one pixel per step, ties to the first in raster order.
    void buildSmallDots(int c, std::vector<CImage1>& source)
    {
        const int m = c * c;
        std::vector<double> dist(static_cast<size_t>(m));
        for (int y = 0; y < c; ++y)
            for (int x = 0; x < c; ++x) {
                const double dx = x + 0.5 - c / 2.0, dy = y + 0.5 - c / 2.0;
                dist[size_t(y * c + x)] = dx * dx + dy * dy;
            }
        std::vector<int> centreOrder, cornerOrder;
        std::vector<bool> used(static_cast<size_t>(m), false);
        for (int k = 0; k < m; ++k) {
            int best = -1;
            for (int i = 0; i < m; ++i)
                if (!used[size_t(i)] && (best < 0 || dist[size_t(i)] < dist[size_t(best)]))
                    best = i;
            used[size_t(best)] = true;
            centreOrder.push_back(best);
        }
        used.assign(size_t(m), false);
        for (int k = 0; k < m; ++k) {
            int best = -1;
            for (int i = 0; i < m; ++i)
                if (!used[size_t(i)] && dist[size_t(i)] > 0.0
                    && (best < 0 || dist[size_t(i)] > dist[size_t(best)]))
                    best = i;
            if (best < 0)
                break;
            used[size_t(best)] = true;
            cornerOrder.push_back(best);
        }
        // Image k of an order holds its first k pixels.
        auto image = [c](const std::vector<int>& order, int k) {
            CImage1 im;
            (void)im.resize(c, c);
            im.fill(0);
            for (int i = 0; i < k && i < int(order.size()); ++i)
                im.setPixel(order[size_t(i)] % c, order[size_t(i)] / c, 1);
            return im;
        };
        for (int i = 0; i < 128; ++i) {
            const int k = (i * m) / 128;
            source[size_t(i)] = image(centreOrder, k);
            source[size_t(128 + i)] = image(cornerOrder, k);
        }
    }

    // Runs of consecutive levels whose patterns ink the same number of
    // pixels; the ordered matrix blends across a run.
    void buildRuns()
    {
        int count[256];
        for (int level = 0; level < 256; ++level) {
            const CImage1& p = m_patterns[size_t(level)];
            int n = 0;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    n += p.getPixel(x, y);
            count[level] = n;
        }
        int start = 0;
        while (start < 256) {
            int end = start + 1;
            while (end < 256 && count[end] == count[start])
                ++end;
            const int storedEnd = end > 255 ? 255 : end;
            for (int level = start; level < end; ++level) {
                m_runStart[level] = start;
                m_runEnd[level] = storedEnd;
                m_runWeight[level] =
                    storedEnd - start > 1 ? (level - start) * 64 / (storedEnd - start) : -1;
            }
            start = end;
        }
    }

    int m_runStart[256] = {};
    int m_runEnd[256] = {};
    int m_runWeight[256] = {};
    std::vector<CImage1> m_patterns; // one per level, cellWidth by cellHeight
    int m_cellWidth = 1;
    int m_cellHeight = 1;
    int m_kind = 0;
};

} // namespace vemo
