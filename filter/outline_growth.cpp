#include "filter/outline_growth.h"

#include "core/parallel_for.h"
#include "core/parallel_items.h"
#include "image/tile_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace vemo {

namespace {

using TGrid = CImageTile8;
constexpr int kSide = TGrid::kTileSize;

enum class TGrowShape { square, round };

// Copies the image into the empty grid tile by tile; blocks holding only
// zeros stay absent. False when a tile could not be had.
bool loadGrid(TGrid& grid, const CImage8& image)
{
    for (int r = 0; r < grid.rows; ++r) {
        const int y0 = r * kSide, m = std::min(kSide, image.height - y0);
        for (int c = 0; c < grid.cols; ++c) {
            const int x0 = c * kSide, n = std::min(kSide, image.width - x0);
            bool any = false;
            for (int y = 0; y < m && !any; ++y) {
                const uint8_t* row = image.pixelAddressUnchecked(x0, y0 + y);
                any = std::any_of(row, row + n, [](uint8_t v) { return v != 0; });
            }
            if (!any)
                continue;
            std::unique_ptr<CImage8> t(TGrid::newUnfilledTile());
            if (!t)
                return false;
            t->fill(0);
            for (int y = 0; y < m; ++y)
                std::memcpy(t->pixelAddressUnchecked(0, y), image.pixelAddressUnchecked(x0, y0 + y),
                            size_t(n));
            if (grid.adoptTile(c, r, t.get()))
                t.release();
        }
    }
    return true;
}

// out[i * so] = max(in[(i + k) * si], k = 0 .. 2w) for i in [0, n): the
// sliding maximum of van Herk and Gil-Werman, three passes whatever w is.
// g and h hold n + 2w entries.
void slidingMax(const uint8_t* in, ptrdiff_t si, int n, int w, uint8_t* out, ptrdiff_t so,
                uint8_t* g, uint8_t* h)
{
    if (w <= 2) {
        for (int i = 0; i < n; ++i) {
            uint8_t m = in[i * si];
            for (int k = 1; k <= 2 * w; ++k)
                m = std::max(m, in[(i + k) * si]);
            out[i * so] = m;
        }
        return;
    }
    const int k = 2 * w + 1, len = n + 2 * w;
    for (int b = 0; b < len; b += k) {
        const int e = std::min(b + k, len);
        uint8_t m = 0;
        for (int i = b; i < e; ++i)
            g[i] = m = std::max(m, in[i * si]);
        m = 0;
        for (int i = e - 1; i >= b; --i)
            h[i] = m = std::max(m, in[i * si]);
    }
    for (int i = 0; i < n; ++i)
        out[i * so] = std::max(h[i], g[i + 2 * w]);
}

// Row chords of every width the round form needs are kept for a whole
// window when they fit in this many bytes; beyond it each output row
// computes its own.
constexpr size_t kMaxChordBytes = size_t(8) << 20;

// The growth of one result tile at a time from a window of the source that
// reaches d pixels beyond the tile. Each worker of a parallel growth has its
// own.
class CGrowth {
public:
    CGrowth(const TGrid& src, int width, int height, int d, TGrowShape shape)
        : m_src(src), m_width(width), m_height(height), m_d(d), m_shape(shape),
          m_span(kSide + 2 * d)
    {
    }

    // The buffers; false when they cannot be had.
    bool prepare()
    {
        try {
            m_window.assign(size_t(m_span) * size_t(m_span), 0);
            m_rowAny.assign(size_t(m_span), 0);
            m_g.assign(size_t(m_span), 0);
            m_h.assign(size_t(m_span), 0);
            m_tile.assign(size_t(kSide) * kSide, 0);
            if (m_shape == TGrowShape::square) {
                m_rows.assign(size_t(m_span) * kSide, 0);
                return true;
            }
            // Half chord of each row offset of the disc dx^2 + dy^2 <= d^2,
            // and the distinct ones.
            m_chordOf.resize(size_t(m_d) + 1);
            const int64_t dd = int64_t(m_d) * m_d;
            for (int a = 0; a <= m_d; ++a) {
                const int64_t r = dd - int64_t(a) * a;
                int64_t w = int64_t(std::sqrt(double(r)));
                while (w * w > r)
                    --w;
                while ((w + 1) * (w + 1) <= r)
                    ++w;
                if (m_widths.empty() || m_widths.back() != int(w))
                    m_widths.push_back(int(w));
                m_chordOf[size_t(a)] = int(m_widths.size()) - 1;
            }
            const size_t chordBytes = m_widths.size() * size_t(m_span) * kSide;
            if (chordBytes <= kMaxChordBytes)
                m_chords.assign(chordBytes, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // Result tile (c, r) into out: a tile, a fill value, or nothing when it
    // is empty. False when its tile could not be had.
    bool growTile(TGrid& out, int c, int r)
    {
        int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
        reach(c, m_src.cols, c0, c1);
        reach(r, m_src.rows, r0, r1);
        // A window of absent tiles of one value grows into that value: the
        // maximum of v and the zeros outside the image is v.
        bool uniform = true;
        const uint8_t v = m_src.fillValue(c0, r0);
        for (int rr = r0; rr <= r1 && uniform; ++rr)
            for (int cc = c0; cc <= c1 && uniform; ++cc)
                uniform = !m_src.tile(cc, rr) && m_src.fillValue(cc, rr) == v;
        if (uniform) {
            if (v != 0)
                out.setTileUniform(c, r, v);
            return true;
        }
        loadWindow(c, r, c0, c1);
        if (m_shape == TGrowShape::square)
            growSquare();
        else if (!m_chords.empty())
            growRound();
        else
            growRoundRowByRow();
        if (std::all_of(m_tile.begin(), m_tile.end(), [](uint8_t p) { return p == 0; }))
            return true;
        std::unique_ptr<CImage8> t(TGrid::newUnfilledTile());
        if (!t)
            return false;
        for (int y = 0; y < kSide; ++y)
            std::memcpy(t->pixelAddressUnchecked(0, y), &m_tile[size_t(y) * kSide], kSide);
        if (!out.adoptTile(c, r, t.get()))
            return false;
        t.release();
        return true;
    }

private:
    const TGrid& m_src;
    const int m_width, m_height, m_d;
    const TGrowShape m_shape;
    const int m_span;
    std::vector<uint8_t> m_window; // m_span rows of m_span source pixels
    std::vector<uint8_t> m_rowAny; // whether a window row holds a non-zero pixel
    std::vector<uint8_t> m_g, m_h; // sliding-maximum scratch
    std::vector<uint8_t> m_rows;   // square form: the rows after the horizontal pass
    std::vector<uint8_t> m_tile;   // the result tile
    std::vector<int> m_widths;     // round form: the distinct half chords, descending
    std::vector<int> m_chordOf;    // round form: index into m_widths of each |dy|
    std::vector<uint8_t> m_chords; // round form: per width, the chord maxima of each window row

    // The tile columns (or rows) whose pixels lie within d of tile i.
    void reach(int i, int count, int& first, int& last) const
    {
        const int64_t a = int64_t(i) * kSide - m_d, b = int64_t(i) * kSide + kSide - 1 + m_d;
        first = a <= 0 ? 0 : int(a / kSide);
        last = int(std::min<int64_t>(count - 1, b / kSide));
    }

    // The source pixels from (c x 128 - d, r x 128 - d), m_span square; 0
    // outside the image.
    void loadWindow(int c, int r, int c0, int c1)
    {
        const int64_t wx = int64_t(c) * kSide - m_d, wy = int64_t(r) * kSide - m_d;
        std::fill(m_window.begin(), m_window.end(), uint8_t(0));
        for (int j = 0; j < m_span; ++j) {
            uint8_t* row = &m_window[size_t(j) * size_t(m_span)];
            m_rowAny[size_t(j)] = 0;
            const int64_t gy = wy + j;
            if (gy < 0 || gy >= m_height)
                continue;
            const int tr = int(gy >> 7), ty = int(gy & 127);
            for (int cc = c0; cc <= c1; ++cc) {
                const int64_t tx0 = int64_t(cc) * kSide;
                const int64_t from = std::max<int64_t>(tx0, std::max<int64_t>(wx, 0));
                const int64_t to = std::min<int64_t>({tx0 + kSide, wx + m_span, int64_t(m_width)});
                if (from >= to)
                    continue;
                uint8_t* dst = row + (from - wx);
                const size_t n = size_t(to - from);
                if (const CImage8* t = m_src.tile(cc, tr)) {
                    std::memcpy(dst, t->pixelAddressUnchecked(int(from - tx0), ty), n);
                } else {
                    const uint8_t f = m_src.fillValue(cc, tr);
                    if (f == 0)
                        continue;
                    std::memset(dst, f, n);
                }
            }
            m_rowAny[size_t(j)] =
                std::any_of(row, row + m_span, [](uint8_t p) { return p != 0; }) ? 1 : 0;
        }
    }

    void growSquare()
    {
        // Horizontal maxima of every window row, then vertical maxima of
        // every column of them.
        for (int j = 0; j < m_span; ++j) {
            uint8_t* dst = &m_rows[size_t(j) * kSide];
            if (!m_rowAny[size_t(j)]) {
                std::memset(dst, 0, kSide);
                continue;
            }
            slidingMax(&m_window[size_t(j) * size_t(m_span)], 1, kSide, m_d, dst, 1, m_g.data(),
                       m_h.data());
        }
        for (int x = 0; x < kSide; ++x)
            slidingMax(&m_rows[size_t(x)], kSide, kSide, m_d, &m_tile[size_t(x)], kSide,
                       m_g.data(), m_h.data());
    }

    // Each window row's chord maxima for every width once, then each result
    // row the maximum of the chords of its disc's rows.
    void growRound()
    {
        const size_t plane = size_t(m_span) * kSide;
        for (int j = 0; j < m_span; ++j) {
            if (!m_rowAny[size_t(j)])
                continue;
            const uint8_t* row = &m_window[size_t(j) * size_t(m_span)];
            for (size_t q = 0; q < m_widths.size(); ++q) {
                const int w = m_widths[q];
                slidingMax(row + (m_d - w), 1, kSide, w, &m_chords[q * plane + size_t(j) * kSide], 1,
                           m_g.data(), m_h.data());
            }
        }
        maxOfChords([&](size_t q, int j) -> const uint8_t* {
            return &m_chords[q * plane + size_t(j) * kSide];
        });
    }

    // The same without the chord store: every result row computes the
    // chords of its disc's rows itself.
    void growRoundRowByRow()
    {
        uint8_t chord[kSide];
        maxOfChords([&](size_t q, int j) -> const uint8_t* {
            const int w = m_widths[q];
            const uint8_t* src = &m_window[size_t(j) * size_t(m_span) + size_t(m_d - w)];
            slidingMax(src, 1, kSide, w, chord, 1, m_g.data(), m_h.data());
            return chord;
        });
    }

    // Every result row the maximum of the chords its disc covers:
    // chordRow(q, j) gives the chord of half width m_widths[q] over window
    // row j, q being the disc row's. Empty window rows add nothing.
    template <class ChordRow>
    void maxOfChords(ChordRow chordRow)
    {
        for (int y = 0; y < kSide; ++y) {
            uint8_t* dst = &m_tile[size_t(y) * kSide];
            std::memset(dst, 0, kSide);
            for (int dy = -m_d; dy <= m_d; ++dy) {
                const int j = y + m_d + dy;
                if (!m_rowAny[size_t(j)])
                    continue;
                const uint8_t* src = chordRow(size_t(m_chordOf[size_t(dy < 0 ? -dy : dy)]), j);
                for (int x = 0; x < kSide; ++x)
                    dst[x] = std::max(dst[x], src[x]);
            }
        }
    }
};

// One result tile of a parallel growth; each task grows its tiles with the
// growth of its slot.
struct TGrowthTile {
    std::vector<std::unique_ptr<CGrowth>>* growths = nullptr; // one per slot, made on first use
    const TGrid* src = nullptr;
    TGrid* out = nullptr;
    int width = 0, height = 0, d = 0;
    TGrowShape shape = TGrowShape::round;
    int col = 0, row = 0;
    bool ok = false;
};

void growOneTile(TGrowthTile& job, int slot)
{
    std::unique_ptr<CGrowth>& g = (*job.growths)[size_t(slot)];
    if (!g) {
        std::unique_ptr<CGrowth> made(new (std::nothrow)
                                          CGrowth(*job.src, job.width, job.height, job.d, job.shape));
        if (!made || !made->prepare())
            return;
        g = std::move(made);
    }
    job.ok = g->growTile(*job.out, job.col, job.row);
}

// Every tile of the result, the tiles shared out among the workers. Tiles
// are disjoint, so the workers write different positions of out and only
// read the source.
bool growGrid(const TGrid& src, TGrid& out, int width, int height, int d, TGrowShape shape)
{
    std::vector<std::unique_ptr<CGrowth>> growths;
    std::vector<TGrowthTile> jobs;
    try {
        growths.resize(kMaxParallelTasks);
        jobs.reserve(src.tileCount);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int r = 0; r < src.rows; ++r)
        for (int c = 0; c < src.cols; ++c) {
            TGrowthTile j;
            j.growths = &growths;
            j.src = &src;
            j.out = &out;
            j.width = width;
            j.height = height;
            j.d = d;
            j.shape = shape;
            j.col = c;
            j.row = r;
            jobs.push_back(j);
        }
    parallelForEachBatched<TGrowthTile, growOneTile>(jobs, 0);
    return std::all_of(jobs.begin(), jobs.end(), [](const TGrowthTile& j) { return j.ok; });
}

// The grown grid back into the image, tile by tile, clipped to it.
void storeGrid(const TGrid& grid, CImage8& image)
{
    for (int r = 0; r < grid.rows; ++r) {
        const int y0 = r * kSide, m = std::min(kSide, image.height - y0);
        for (int c = 0; c < grid.cols; ++c) {
            const int x0 = c * kSide, n = std::min(kSide, image.width - x0);
            const CImage8* t = grid.tile(c, r);
            const uint8_t f = grid.fillValue(c, r);
            for (int y = 0; y < m; ++y) {
                uint8_t* dst = image.pixelAddressUnchecked(x0, y0 + y);
                if (t)
                    std::memcpy(dst, t->pixelAddressUnchecked(0, y), size_t(n));
                else
                    std::memset(dst, f, size_t(n));
            }
        }
    }
}

bool outlineImage8(CImage8& image, int distance, TGrowShape shape)
{
    const int w = image.width, h = image.height;
    if (distance <= 0 || w <= 0 || h <= 0 || !image.data)
        return true;
    // Beyond the diagonal (the square form: the longer side) every pixel
    // already sees the whole image.
    const double diagonal = shape == TGrowShape::round
                                ? std::ceil(std::sqrt(double(w) * w + double(h) * h))
                                : double(std::max(w, h));
    const int d = int(std::min<double>(distance, diagonal));
    if (d > kMaxOutlineDistance)
        return false;
    TGrid source, grown;
    if (!source.resize(w, h) || !grown.resize(w, h))
        return false;
    if (!loadGrid(source, image))
        return false;
    if (!growGrid(source, grown, w, h, d, shape))
        return false;
    storeGrid(grown, image);
    return true;
}

} // namespace

bool outlineImage8Square(CImage8& image, int distance)
{
    return outlineImage8(image, distance, TGrowShape::square);
}

bool outlineImage8Round(CImage8& image, int distance)
{
    return outlineImage8(image, distance, TGrowShape::round);
}

} // namespace vemo
