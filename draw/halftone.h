// The program-wide rule that turns a tone level into 1-bit ink: whatever
// puts a grey level into a 1-bit layer (a gradient, a texture fill) asks
// pixelOn per pixel. The canvas settings hold the one every document uses,
// made with the defaults below: dots at 60 lines per inch and 600 dpi.
//
// Modes: 0 the tone patterns of a dot screen, 1 a plain threshold at 128,
// 2 the ordered 4 by 4 Bayer matrix, 3 and 4 matrices that grow horizontal
// and vertical lines. Every mode leaves level 0 clear; the pattern and
// threshold modes ink level 255 everywhere.
//
// Threads: built once, then read from any number of workers at once.
#pragma once

#include "draw/tone_patterns.h"

#include <algorithm>
#include <vector>

namespace vemo {

class THalftone {
public:
    THalftone() { setMode(0); }

    int mode() const { return m_mode; }
    int lines() const { return m_lines; }
    int dpi() const { return m_dpi; }
    int matrixSize() const { return m_matrixSize; }

    // Mode 0 builds the dot patterns for the screen; 2, 3 and 4 set their
    // 4 by 4 matrix; any other mode keeps the matrix it finds.
    void setMode(int mode)
    {
        m_mode = mode;
        m_matrix.resize(16);
        switch (mode) {
        case 0:
            m_patterns.build(1, double(m_lines), m_dpi);
            break;
        case 2: {
            static const int bayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
            m_matrixSize = 4;
            m_matrix.assign(bayer, bayer + 16);
            break;
        }
        case 3:
        case 4:
            m_matrixSize = 4;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    m_matrix[size_t(x + 4 * y)] = mode == 3 ? 4 * y + x : 4 * x + y;
            break;
        default:
            break;
        }
    }
    // The ruling and resolution the next setMode(0) builds for.
    void setScreen(int lines, int dpi)
    {
        m_lines = lines;
        m_dpi = dpi;
    }

    // The ordered matrix by hand: n by n (new entries 0; n is kept within
    // 0..kMaxMatrixSize), every entry 0, or one entry masked to 8 bits (only
    // inside the matrix). A size of 0 answers as the threshold does.
    static constexpr int kMaxMatrixSize = 256;
    void setMatrixSize(int n)
    {
        n = n < 0 ? 0 : (n > kMaxMatrixSize ? kMaxMatrixSize : n);
        m_matrixSize = n;
        m_matrix.resize(size_t(n) * size_t(n), 0);
    }
    void clearMatrix() { std::fill(m_matrix.begin(), m_matrix.end(), 0); }
    void setMatrixEntry(int x, int y, int value)
    {
        const int n = m_matrixSize;
        if (x < 0 || y < 0 || x >= n || y >= n || size_t(n) * size_t(n) > m_matrix.size())
            return;
        m_matrix[size_t(x) + size_t(n) * size_t(y)] = value & 0xFF;
    }
    int matrixEntry(int x, int y) const
    {
        const int n = m_matrixSize;
        return x < 0 || y < 0 || x >= n || y >= n ? 0 : m_matrix[size_t(x) + size_t(n) * size_t(y)];
    }

    // Whether (x, y) takes ink at level v (0..255).
    bool pixelOn(int x, int y, int v) const
    {
        if (m_mode == 0)
            return m_patterns.pixelOn(x, y, v);
        if (m_mode == 1)
            return v >= 128;
        const int n = m_matrixSize;
        if (n <= 0 || size_t(n) * size_t(n) > m_matrix.size())
            return v >= 128;
        const int mx = ((x % n) + n) % n, my = ((y % n) + n) % n;
        const int t = n * n * m_matrix[size_t(mx + n * my)];
        return t <= 255 && t < v;
    }

private:
    int m_matrixSize = 0;
    int m_mode = 0;
    std::vector<int> m_matrix;
    TTonePatterns m_patterns;
    int m_lines = 60;
    int m_dpi = 600;
};

} // namespace vemo
