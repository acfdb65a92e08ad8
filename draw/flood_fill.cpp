#include "draw/flood_fill.h"

#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"
#include "image/image_base.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vemo {

namespace {

constexpr int kShift = 7;
constexpr int kSide = 128;
constexpr int kCellMask = 127;

// ---- The seed queue

struct TSeed {
    int32_t x;
    int32_t y;
};

// Taken oldest or newest first, from one ring of entries (a power of two of
// them) that doubles when full: the room of consumed entries is used again, so the
// memory follows the number of pending entries. Its blocks come from imageMalloc, so running out of
// memory (or the tests' allocation hook) is a false push, never an
// exception.
class CSeedQueue {
public:
    CSeedQueue() = default;
    ~CSeedQueue() { std::free(m_buf); }
    CSeedQueue(const CSeedQueue&) = delete;
    CSeedQueue& operator=(const CSeedQueue&) = delete;

    [[nodiscard]] bool push(int x, int y)
    {
        add(x, y);
        return !m_failed;
    }
    // push for the scan loops: a failure is kept (the entry dropped) and
    // read once per entry through failed().
    __attribute__((always_inline)) void add(int x, int y)
    {
        if (__builtin_expect(m_count == m_cap, 0) && !grow()) {
            m_failed = true;
            return;
        }
        m_buf[(m_head + m_count) & (m_cap - 1)] = TSeed{x, y};
        ++m_count;
    }
    bool failed() const { return m_failed; }
    bool empty() const { return m_count == 0; }
    // The entry pushed last, for fills whose result does not hang on the
    // order.
    TSeed popNewest()
    {
        --m_count;
        return m_buf[(m_head + m_count) & (m_cap - 1)];
    }
    TSeed pop()
    {
        const TSeed s = m_buf[m_head];
        m_head = (m_head + 1) & (m_cap - 1);
        --m_count;
        return s;
    }

private:
    static constexpr size_t kFirstCapacity = 1024;

    __attribute__((noinline)) bool grow()
    {
        const size_t cap = m_cap ? m_cap * 2 : kFirstCapacity;
        if (cap > SIZE_MAX / sizeof(TSeed))
            return false;
        TSeed* b = static_cast<TSeed*>(imageMalloc(cap * sizeof(TSeed)));
        if (!b)
            return false;
        for (size_t k = 0; k < m_count; ++k)
            b[k] = m_buf[(m_head + k) & (m_cap - 1)];
        std::free(m_buf);
        m_buf = b;
        m_cap = cap;
        m_head = 0;
        return true;
    }

    TSeed* m_buf = nullptr;
    bool m_failed = false;
    size_t m_cap = 0;
    size_t m_head = 0;
    size_t m_count = 0;
};

// ---- Reading tile images a row at a time

// One pixel of a tile's row piece.
template <class T>
struct TPix {
    using Row = typename CImageTile<T, 128>::Row;
    static Row at(const Row* r, int k) { return r[k]; }
};
template <>
struct TPix<CImage1> {
    static uint8_t at(const uint8_t* r, int k) { return uint8_t((r[k >> 3] >> (k & 7)) & 1); }
};

// Bit 0 is the whole of a 1-bit pixel; a fill value may carry more bits.
template <class P>
P pixelValue(P v, bool oneBit)
{
    return oneBit ? P(v & 1) : v;
}

// Reads one row of a tile image pixel by pixel through pointers into its
// tiles, one 128-pixel piece at a time (the fills with permit and gap
// masks). An absent tile's piece is expanded from its fill value into a
// buffer of the cursor's own (the image's scratch rows are left alone). Rows
// outside the image read 0, and so do columns beyond it when the cursor is
// padded (masks that may be smaller than the reference); an unpadded cursor
// must not be asked for columns at or beyond the width. Pointers into tiles
// stay valid while nobody changes the image, so a cursor over the result
// mask is bound afresh after painting.
template <class T>
class TRowCursor {
public:
    using Image = CImageTile<T, 128>;
    using Row = typename Image::Row;
    using Pixel = typename Image::Pixel;
    static constexpr int kElems = Image::kSegmentElems;
    static constexpr bool kOneBit = std::is_same<T, CImage1>::value;

    void bind(const Image& im, int y, bool padded)
    {
        m_im = &im;
        m_padded = padded;
        m_col = INT_MIN;
        m_inside = unsigned(y) < unsigned(im.height) && im.tileCount != 0;
        if (m_inside) {
            m_base = size_t(y >> kShift) * size_t(im.cols);
            m_ty = y & kCellMask;
        }
    }

    Pixel at(int x)
    {
        const int c = x >> kShift;
        if (__builtin_expect(c != m_col, 0))
            load(c);
        return Pixel(TPix<T>::at(m_row, x & kCellMask));
    }

private:
    __attribute__((noinline)) void load(int c)
    {
        m_col = c;
        const Image& im = *m_im;
        if (!m_inside || c < 0 || c >= im.cols) {
            setUniform(0);
            return;
        }
        const size_t i = m_base + size_t(c);
        const T* t = im.tileAt(i);
        const int valid = im.width - (c << kShift);
        const bool partial = m_padded && valid < kSide;
        if (!t) {
            const Pixel v = pixelValue(im.fillAt(i), kOneBit);
            if (!partial) {
                setUniform(v);
                return;
            }
            tile_detail::TTileTraits<T>::fillSegment(m_scratch, v);
        } else {
            const Row* r = reinterpret_cast<const Row*>(reinterpret_cast<const uint8_t*>(t->data)
                                                        + size_t(m_ty) * size_t(t->pitch));
            if (!partial) {
                m_row = r;
                return;
            }
            std::memcpy(m_scratch, r, sizeof(m_scratch));
        }
        clearFrom(valid);
        m_scratchHolds = false;
        m_row = m_scratch;
    }

    void setUniform(Pixel v)
    {
        if (!m_scratchHolds || m_scratchValue != v) {
            tile_detail::TTileTraits<T>::fillSegment(m_scratch, v);
            m_scratchValue = v;
            m_scratchHolds = true;
        }
        m_row = m_scratch;
    }

    // Columns from `from` on read 0.
    void clearFrom(int from)
    {
        if (kOneBit) {
            uint8_t* b = reinterpret_cast<uint8_t*>(m_scratch);
            for (int k = from; k < kSide; ++k)
                b[k >> 3] = uint8_t(b[k >> 3] & ~(1u << (k & 7)));
        } else {
            for (int k = from; k < kElems; ++k)
                m_scratch[k] = 0;
        }
    }

    const Image* m_im = nullptr;
    size_t m_base = 0;
    int m_ty = 0;
    int m_col = INT_MIN;
    bool m_inside = false;
    bool m_padded = false;
    const Row* m_row = nullptr;
    bool m_scratchHolds = false; // m_scratch holds m_scratchValue throughout
    Pixel m_scratchValue = 0;
    Row m_scratch[kElems];
};

// ---- The result mask

bool maskCovers(const CImageTile8& mask, int width, int height)
{
    return mask.tileCount != 0 && mask.width >= width && mask.height >= height;
}

void addCount(int32_t& field, int64_t n)
{
    const int64_t v = int64_t(field) + n;
    field = v > INT32_MAX ? INT32_MAX : int32_t(v);
}

// The columns [x0, x1) and rows [y0, y1) a fill may paint: the image, cut
// by the limit rectangle when there is one.
struct TLimits {
    int x0, x1, y0, y1;

    TLimits(int width, int height, const TRect* limit) : x0(0), x1(width), y0(0), y1(height)
    {
        if (!limit)
            return;
        auto cut = [](int64_t lo, int64_t len, int size, int& a, int& b) {
            const int64_t hi = len > 0 ? lo + len : lo;
            a = int(std::clamp<int64_t>(lo, 0, size));
            b = int(std::clamp<int64_t>(hi, 0, size));
        };
        cut(limit->x, limit->width, width, x0, x1);
        cut(limit->y, limit->height, height, y0, y1);
    }
    bool admits(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// ---- Matching

template <class P>
struct TMatchRange {
    // v matches when it lies in [lo, lo + span].
    P lo;
    uint64_t span;
    TMatchRange(P seed, int64_t tolerance, P maxValue)
    {
        const int64_t t = std::max<int64_t>(tolerance, 0);
        const int64_t a = std::max<int64_t>(int64_t(seed) - t, 0);
        const int64_t b = std::min<int64_t>(int64_t(seed) + t, int64_t(maxValue));
        lo = P(a);
        span = uint64_t(b - a);
    }
    bool operator()(P v) const { return uint64_t(v) - uint64_t(lo) <= span; }
};

struct TMatchBit {
    uint8_t seed;
    bool operator()(uint8_t v) const { return (v & 1) == seed; }
};

uint32_t flatten32(uint32_t c)
{
    if (c == 0)
        return 0xFFFFFFFFu;
    if ((c >> 24) == 255)
        return c;
    uint32_t w = 0xFFFFFFFFu;
    pixelBlend32Normal(w, c, 255);
    return w;
}

uint64_t flatten64(uint64_t c)
{
    if (c == 0)
        return ~uint64_t(0);
    if ((c >> 48) == 0xFFFF)
        return c;
    uint64_t w = ~uint64_t(0);
    pixelBlend64Normal(w, c, 65535);
    return w;
}

int64_t channelDistance(uint64_t a, uint64_t b, int bits)
{
    const uint64_t m = (uint64_t(1) << bits) - 1;
    int64_t sum = 0;
    for (int k = 0; k < 3; ++k) {
        const int64_t d = int64_t((a >> (k * bits)) & m) - int64_t((b >> (k * bits)) & m);
        sum += d < 0 ? -d : d;
    }
    return sum;
}

// The colour test of the 32-bit and 64-bit fills against a fixed seed
// colour, with the seed's flattened colour worked out once and the last
// answer kept, since neighbouring pixels are mostly the same colour.
// Transparent pixels read as 0 when `clearTransparent` is set.
template <class P, int kBits>
class TMatchColor {
public:
    TMatchColor(P seed, int tolerance, bool clearTransparent)
        : m_clear(clearTransparent), m_tolerance(tolerance)
    {
        m_seed = clean(seed);
        m_flatSeed = flatten(m_seed);
        m_last = m_seed;
    }
    bool operator()(P v)
    {
        v = clean(v);
        if (v == m_seed)
            return true;
        if (m_tolerance <= 1)
            return false;
        if (v == m_last)
            return m_lastResult;
        m_last = v;
        m_lastResult = !outside(v);
        return m_lastResult;
    }

    // The seed as matched (cleared when transparent and asked so).
    P seed() const { return m_seed; }

private:
    static constexpr int kAlphaShift = 3 * kBits;
    static constexpr int64_t kUnit = int64_t(1) << (kBits - 8);

    P clean(P v) const { return m_clear && (v >> kAlphaShift) == 0 ? P(0) : v; }
    static P flatten(P c)
    {
        if constexpr (kBits == 8)
            return flatten32(c);
        else
            return flatten64(c);
    }
    bool outside(P v) const
    {
        const int64_t da = int64_t(v >> kAlphaShift) - int64_t(m_seed >> kAlphaShift);
        if ((da < 0 ? -da : da) > int64_t(m_tolerance) * kUnit)
            return true;
        return channelDistance(flatten(v), m_flatSeed, kBits) > 3 * int64_t(m_tolerance) * kUnit;
    }

    bool m_clear;
    int m_tolerance;
    P m_seed = 0;
    P m_flatSeed = 0;
    P m_last = 0;
    bool m_lastResult = true;
};

using TMatch32 = TMatchColor<uint32_t, 8>;
using TMatch64 = TMatchColor<uint64_t, 16>;

// ---- The span fill

// The pixel rows of a tile image's tiles, one pointer per grid position
// (null for an absent tile), gathered once per fill so that the scans reach
// a pixel in one step instead of through the tile object. Every tile is a
// 128 by 128 image whose rows lie one piece apart. The result mask's table
// is kept up to date as tiles are created (TMaskTable), and the mask is
// painted through it, so the rows are held writable; a reference image's
// table is const and only read.
template <class T>
class TTileTable {
public:
    using Image = CImageTile<T, 128>;
    using Row = typename Image::Row;
    static constexpr int kPitch = Image::kSegmentElems; // row elements per tile row

    explicit TTileTable(const Image& im) : m_count(im.tileCount)
    {
        m_data = new (std::nothrow) Row*[m_count ? m_count : 1];
        if (!m_data)
            return;
        for (size_t i = 0; i < m_count; ++i) {
            const T* t = im.tileAt(i);
            if (t && (t->width != kSide || t->height != kSide
                      || size_t(t->pitch) != Image::kSegmentBytes || !t->data)) {
                delete[] m_data;
                m_data = nullptr;
                return;
            }
            m_data[i] = t ? reinterpret_cast<Row*>(const_cast<T*>(t)->data) : nullptr;
        }
    }
    ~TTileTable() { delete[] m_data; }
    TTileTable(const TTileTable&) = delete;
    TTileTable& operator=(const TTileTable&) = delete;

    bool ok() const { return m_data != nullptr; }
    Row* tileRows(size_t i) const { return m_data[i]; }
    void setTile(size_t i, Row* rows) { m_data[i] = rows; }

private:
    Row** m_data = nullptr;
    size_t m_count;
};

// The result mask as the fills read and paint it.
class TMaskTable {
public:
    explicit TMaskTable(CImageTile8& mask) : m_mask(mask), m_table(mask) {}
    bool ok() const { return m_table.ok(); }
    const TTileTable<CImage8>& table() const { return m_table; }

    uint8_t pixel(int x, int y) const
    {
        const size_t i = size_t(y >> kShift) * size_t(m_mask.cols) + size_t(x >> kShift);
        const uint8_t* p = m_table.tileRows(i);
        return p ? p[size_t(y & kCellMask) * kSide + size_t(x & kCellMask)] : m_mask.fillAt(i);
    }

    // The 64 pixels of row y from column x (a multiple of 64), one bit
    // each, set where the mask is not 0. They lie in one tile.
    uint64_t heldBits(int x, int y) const
    {
        const size_t i = size_t(y >> kShift) * size_t(m_mask.cols) + size_t(x >> kShift);
        const uint8_t* p = m_table.tileRows(i);
        if (!p)
            return m_mask.fillAt(i) != 0 ? ~uint64_t(0) : 0;
        p += size_t(y & kCellMask) * kSide + size_t(x & kCellMask);
        uint64_t zero = 0;
#ifdef __SSE2__
        const __m128i z = _mm_setzero_si128();
        for (int k = 0; k < 64; k += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            zero |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, z)))) << k;
        }
#else
        for (int k = 0; k < 64; ++k)
            zero |= uint64_t(p[k] == 0) << k;
#endif
        return ~zero;
    }

    // Pixels a..b (inclusive) of row y take the value; false when a tile
    // cannot be had.
    __attribute__((always_inline)) bool paint(int a, int b, int y, uint8_t value)
    {
        const int c = a >> kShift;
        if (c == (b >> kShift)) {
            const size_t i = size_t(y >> kShift) * size_t(m_mask.cols) + size_t(c);
            if (uint8_t* rows = m_table.tileRows(i)) {
                uint8_t* p = rows + size_t(y & kCellMask) * kSide + size_t(a & kCellMask);
                const int n = b - a + 1;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                // A short run inside the tile's row: eight bytes rewritten
                // with the run's bytes changed, without a loop whose end the
                // processor cannot foresee.
                if (n <= 8 && (a & kCellMask) <= kSide - 8) {
                    uint64_t bytes;
                    std::memcpy(&bytes, p, 8);
                    const uint64_t run = ~uint64_t(0) >> (64 - 8 * n);
                    bytes = (bytes & ~run) | (uint64_t(value) * 0x0101010101010101u & run);
                    std::memcpy(p, &bytes, 8);
                    return true;
                }
#endif
                fillBytes(p, n, value);
                return true;
            }
        }
        return paintPieces(a, b, y, value);
    }

private:
    __attribute__((always_inline)) static void fillBytes(uint8_t* p, int n, uint8_t value)
    {
        // Most runs of a busy picture are a few pixels long.
        if (n <= 8) {
            for (int k = 0; k < n; ++k)
                p[k] = value;
        } else {
            std::memset(p, value, size_t(n));
        }
    }

    __attribute__((noinline)) bool paintPieces(int a, int b, int y, uint8_t value)
    {
        const int r = y >> kShift;
        const size_t rowOffset = size_t(y & kCellMask) * kSide;
        for (int c = a >> kShift; c <= (b >> kShift); ++c) {
            const int lo = std::max(a, c << kShift);
            const int hi = std::min(b, (c << kShift) + kCellMask);
            const size_t i = size_t(r) * size_t(m_mask.cols) + size_t(c);
            uint8_t* rows = m_table.tileRows(i);
            if (!rows) {
                if (m_mask.fillAt(i) == value)
                    continue;
                CImage8* t = m_mask.getOrCreateTile(c, r);
                if (!t)
                    return false;
                rows = t->data;
                m_table.setTile(i, rows);
            }
            fillBytes(rows + rowOffset + size_t(lo & kCellMask), hi - lo + 1, value);
        }
        return true;
    }

    CImageTile8& m_mask;
    TTileTable<CImage8> m_table;
};

// The three rows of one queue entry (above, the entry's own, below), handed
// out a 128-pixel piece at a time as plain pointers, so that the scans walk
// pointers like on a plain image. Pieces of absent tiles are expanded from
// their fill values into buffers of the window's own, and a piece in which
// every present row is absent reports itself uniform (the values in u).
// Rows outside the image come out null. With kSkipOwnRow only the rows
// above and below are handed out (the result mask's window).
template <class T, bool kSkipOwnRow = false>
class TTileWindow {
public:
    using Image = CImageTile<T, 128>;
    using Row = typename Image::Row;
    using Pixel = typename Image::Pixel;
    static constexpr bool kOneBit = std::is_same<T, CImage1>::value;
    static constexpr int kPitch = Image::kSegmentElems;

    TTileWindow(const Image& im, const TTileTable<T>& table) : m_im(im), m_table(table) {}
    int width() const { return m_im.width; }
    int height() const { return m_im.height; }

    bool load(int y)
    {
        const size_t cols = size_t(m_im.cols);
        const int ty = y & kCellMask;
        m_base[1] = size_t(y >> kShift) * cols;
        m_offset[1] = size_t(ty) * kPitch;
        m_in[1] = true;
        m_in[0] = y > 0;
        m_base[0] = ty == 0 ? m_base[1] - cols : m_base[1];
        m_offset[0] = ty == 0 ? size_t(kCellMask) * kPitch : m_offset[1] - kPitch;
        m_in[2] = y + 1 < m_im.height;
        m_base[2] = ty == kCellMask ? m_base[1] + cols : m_base[1];
        m_offset[2] = ty == kCellMask ? 0 : m_offset[1] + kPitch;
        return true;
    }

    // Column c must lie inside the image.
    __attribute__((always_inline)) void piece(int c, const Row* r[3], bool& uniform, Pixel u[3])
    {
        uniform = true;
        fetch(0, c, r, uniform, u);
        if (!kSkipOwnRow)
            fetch(1, c, r, uniform, u);
        fetch(2, c, r, uniform, u);
    }

private:
    __attribute__((always_inline)) void fetch(int k, int c, const Row* r[3], bool& uniform,
                                              Pixel u[3])
    {
        if (!m_in[k]) {
            r[k] = nullptr;
            return;
        }
        const size_t i = m_base[k] + size_t(c);
        if (const Row* rows = m_table.tileRows(i)) {
            r[k] = rows + m_offset[k];
            uniform = false;
            return;
        }
        const Pixel v = pixelValue(m_im.fillAt(i), kOneBit);
        if (!m_holds[k] || m_value[k] != v) {
            tile_detail::TTileTraits<T>::fillSegment(m_scratch[k], v);
            m_value[k] = v;
            m_holds[k] = true;
        }
        r[k] = m_scratch[k];
        u[k] = v;
    }

    const Image& m_im;
    const TTileTable<T>& m_table;
    bool m_in[3] = {false, false, false};
    size_t m_base[3] = {0, 0, 0};
    size_t m_offset[3] = {0, 0, 0};
    bool m_holds[3] = {false, false, false};
    Pixel m_value[3] = {0, 0, 0};
    Row m_scratch[3][Image::kSegmentElems];
};

// One pixel of a window's piece.
template <class Rows>
struct TScanPix;
template <class T, bool kSkip>
struct TScanPix<TTileWindow<T, kSkip>> : TPix<T> {
};

// The run rule for one neighbour row: a run of matching neighbours gets one
// entry, its first pixel met in the scan's direction. A neighbour already in
// the mask (`marked`) is not queued: its entry would only be dropped, since
// the mask never loses a pixel during a fill.
inline void lookAt(bool matches, bool& armed, uint8_t marked, CSeedQueue& q, int x, int y)
{
    if (matches) {
        if (armed) {
            armed = false;
            if (marked == 0)
                q.add(x, y);
        }
    } else {
        armed = true;
    }
}

enum TSpanResult { kSpanDone, kSpanFailed, kSpanAreaReached };

// A span fill's start: the seed queued and the mask's table had.
bool fillStarts(CSeedQueue& q, const TMaskTable& marks, int sx, int sy)
{
    return q.push(sx, sy) && marks.ok();
}

// The span fill of the tile images over `rows`.
template <class Rows, class Match>
TSpanResult spanFill(Rows& rows, Match& match, CImageTile8& mask, int sx, int sy, uint8_t value,
                     const TLimits& lim, TFloodFillStats& st)
{
    using Row = typename Rows::Row;
    using Pixel = typename Rows::Pixel;
    const int width = rows.width(), height = rows.height();
    CSeedQueue q;
    TMaskTable maskTable(mask);
    if (!fillStarts(q, maskTable, sx, sy))
        return kSpanFailed;
    TTileWindow<CImage8, true> marks(mask, maskTable.table());
    int64_t count = 0;

    const Row* r[3] = {nullptr, nullptr, nullptr};
    Pixel u[3] = {0, 0, 0};
    bool uniform = false;
    const uint8_t* m[3] = {nullptr, nullptr, nullptr};
    uint8_t mu[3] = {0, 0, 0};
    bool maskUniform = false;
    int pieceCol = -1;
    auto fetch = [&](int c) __attribute__((always_inline)) {
        if (c == pieceCol)
            return;
        pieceCol = c;
        rows.piece(c, r, uniform, u);
        marks.piece(c, m, maskUniform, mu);
    };

    while (!q.empty()) {
        // Newest first: the fill then follows one stretch of the region at a
        // time, whose rows are still in the cache, where taking the oldest
        // entry sweeps the whole frontier of a busy picture. The region is
        // the same either way: an entry paints the whole run around it or,
        // when that is painted already, nothing.
        const TSeed e = q.popNewest();
        const int x = e.x, y = e.y;
        if (lim.admits(x, y) && maskTable.pixel(x, y) == 0) {
            if (!rows.load(y))
                return kSpanFailed;
            marks.load(y);
            pieceCol = -1;
            using P = TScanPix<Rows>;
            // One pixel of a scan: false when it does not match.
            auto visit = [&](int i, int k, bool& au, bool& ad) {
                if (!match(Pixel(P::at(r[1], k))))
                    return false;
                if (__builtin_expect(r[0] != nullptr, 1))
                    lookAt(match(Pixel(P::at(r[0], k))), au, m[0][k], q, i, y - 1);
                if (__builtin_expect(r[2] != nullptr, 1))
                    lookAt(match(Pixel(P::at(r[2], k))), ad, m[2][k], q, i, y + 1);
                return true;
            };
            // Where every row of the piece is one value, one look stands
            // for every pixel of the stretch.
            auto stretch = [&](int i, int k, bool& au, bool& ad) {
                if (r[0])
                    lookAt(match(u[0]), au, m[0][k], q, i, y - 1);
                if (r[2])
                    lookAt(match(u[2]), ad, m[2][k], q, i, y + 1);
            };

            // Left scan, x included.
            int i = x;
            bool au = true, ad = true;
            while (i >= lim.x0) {
                const int c = i >> kShift, off = c << kShift;
                fetch(c);
                const int lo = std::max(off, lim.x0);
                if (__builtin_expect(uniform, 0)) {
                    if (!match(u[1]))
                        break;
                    stretch(i, i - off, au, ad);
                    i = lo - 1;
                    continue;
                }
                while (i >= lo && visit(i, i - off, au, ad))
                    --i;
                if (i >= lo)
                    break;
            }
            const int left = i + 1;
            // Right scan. It would visit x again with fresh run flags and
            // queue the very neighbours the left scan queued at x, so it
            // starts past x with the flags that visit leaves.
            i = x + 1;
            if (left > x) {
                i = left; // x itself did not match: an empty run
            } else {
                fetch(x >> kShift);
                const int k = x & kCellMask;
                au = r[0] && !match(Pixel(P::at(r[0], k)));
                ad = r[2] && !match(Pixel(P::at(r[2], k)));
            }
            while (i < lim.x1 && left <= x) {
                const int c = i >> kShift, off = c << kShift;
                fetch(c);
                const int hi = std::min(off + kSide, lim.x1);
                if (__builtin_expect(uniform, 0)) {
                    if (!match(u[1]))
                        break;
                    stretch(i, i - off, au, ad);
                    i = hi;
                    continue;
                }
                while (i < hi && visit(i, i - off, au, ad))
                    ++i;
                if (i < hi)
                    break;
            }
            if (q.failed())
                return kSpanFailed;
            const int right = i; // exclusive
            if (right > left) {
                if (left == 0 || right == width || y == 0 || y + 1 == height)
                    st.edgeTouched = 1;
                if (!maskTable.paint(left, right - 1, y, value))
                    return kSpanFailed;
                count += right - left;
            }
        }
    }
    addCount(st.count, count);
    return kSpanDone;
}

// ---- The merged-image fill over bit rows

// What the merged-image fill knows of a row, as bits: for every pixel
// whether it matches the seed and whether the mask holds it already, worked
// out for a segment of 1024 pixels when the fill first needs it (the reads
// then run along the row, which the processor sees coming). The scans find
// run ends and the neighbour runs to queue a word of 64 pixels at a time,
// where a walk over the pixels pays a branch per pixel on the short runs of
// a busy picture. Segments come from blocks of the fill's own as first
// reached, so the memory follows the part of the picture the fill reaches.
// A row is asked of the source when a segment of it is first needed, which
// is whenever an entry on it or beside it is scanned, as the pixel scan
// asked for it.
class TBitRows {
public:
    struct TWord {
        uint64_t match;
        uint64_t held;
    };
    static constexpr int kSegmentWords = 16;
    struct TSegment {
        TWord words[kSegmentWords];
    };
    // One row as the scans of an entry see it; no segments: no such row.
    struct TRow {
        TSegment** segments = nullptr;
        int y = 0;
    };

    TBitRows(CFloodRowSource& src, TMaskTable& mask, TMatch32& match, bool exact)
        : m_src(src), m_width(src.width()), m_height(src.height()),
          m_perRow((size_t(m_width) + 1023) >> 10), m_mask(mask), m_match(match), m_exact(exact),
          m_seed(match.seed())
    {
        const size_t n = m_perRow * size_t(m_height);
        m_table = static_cast<TSegment**>(imageMalloc(n * sizeof(TSegment*)));
        m_rows = static_cast<const uint32_t**>(imageMalloc(size_t(m_height) * sizeof(uint32_t*)));
        if (m_table)
            std::fill(m_table, m_table + n, nullptr);
        if (m_rows)
            std::fill(m_rows, m_rows + m_height, nullptr);
    }
    ~TBitRows()
    {
        while (m_block) {
            TBlock* prev = m_block->prev;
            std::free(m_block);
            m_block = prev;
        }
        std::free(m_table);
        std::free(m_rows);
    }
    TBitRows(const TBitRows&) = delete;
    TBitRows& operator=(const TBitRows&) = delete;

    bool ok() const { return m_table && m_rows; }
    // A row or a segment could not be had: its words read as no match.
    bool failed() const { return m_failed; }

    TRow row(int y)
    {
        TRow r;
        r.y = y;
        if (unsigned(y) < unsigned(m_height))
            r.segments = m_table + size_t(y) * m_perRow;
        return r;
    }

    // Word w (pixels 64 w .. 64 w + 63) of a row, worked out.
    __attribute__((always_inline)) TWord& at(const TRow& r, int w)
    {
        TSegment* s = r.segments[w >> 4];
        if (__builtin_expect(s == nullptr, 0))
            s = workOut(r, w >> 4);
        return s->words[w & (kSegmentWords - 1)];
    }

    // Whether the mask holds pixel x of the row: from the bits once they are
    // worked out, which stay in the cache where the mask's bytes do not.
    bool holds(const TRow& r, int x) const
    {
        if (const TSegment* s = r.segments[x >> 10])
            return (s->words[(x >> 6) & (kSegmentWords - 1)].held >> (x & 63)) & 1;
        return m_mask.pixel(x, r.y) != 0;
    }

    // The painted pixels a..b (inclusive) of the row are held from now on.
    void hold(const TRow& r, int a, int b)
    {
        for (int w = a >> 6; w <= (b >> 6); ++w)
            if (TSegment* s = r.segments[w >> 4])
                s->words[w & (kSegmentWords - 1)].held |= span(w, a, b);
    }

    // The bits of word w that lie in a..b (inclusive; none when b < a).
    // Without branches: an empty span is common (a run of one pixel has no
    // columns right of its entry) and not foreseeable.
    static uint64_t span(int w, int a, int b)
    {
        const int lo = a - (w << 6), hi = b - (w << 6);
        const uint64_t from = lo > 63 ? 0 : ~uint64_t(0) << std::max(lo, 0);
        const uint64_t upTo = hi < 0 ? 0 : ~uint64_t(0) >> (63 - std::min(hi, 63));
        return from & upTo;
    }

private:
    static constexpr int kBlockSegments = 255;
    struct TBlock {
        TBlock* prev;
        TSegment segments[kBlockSegments];
    };

    __attribute__((noinline)) TSegment* workOut(const TRow& r, int seg)
    {
        const uint32_t*& pixels = m_rows[r.y];
        if (!pixels)
            pixels = m_src.row(r.y);
        if (!pixels || (!(m_block && m_used < kBlockSegments) && !newBlock())) {
            m_failed = true;
            m_none = TSegment{};
            return &m_none;
        }
        TSegment* s = &m_block->segments[m_used++];
        const int x0 = seg << 10;
        for (int k = 0; k < kSegmentWords; ++k) {
            const int x = x0 + (k << 6);
            if (x >= m_width) {
                s->words[k] = TWord{0, 0};
                continue;
            }
            s->words[k].match = matchBits(pixels + x, std::min(64, m_width - x));
            s->words[k].held = m_mask.heldBits(x, r.y);
        }
        r.segments[seg] = s;
        return s;
    }

    bool newBlock()
    {
        TBlock* b = static_cast<TBlock*>(imageMalloc(sizeof(TBlock)));
        if (!b)
            return false;
        b->prev = m_block;
        m_block = b;
        m_used = 0;
        return true;
    }

    // The n pixels from p (n <= 64) that match, one bit each. The seed's
    // own colour is found 16 pixels at a time; only the other colours go
    // through the tolerance test.
    uint64_t matchBits(const uint32_t* p, int n)
    {
        uint64_t bits = 0;
        int k = 0;
#ifdef __SSE2__
        const __m128i seed = _mm_set1_epi32(int(m_seed));
        for (; k + 16 <= n; k += 16) {
            auto eq = [&](int j) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + j));
                return _mm_cmpeq_epi32(v, seed);
            };
            const __m128i lo = _mm_packs_epi32(eq(0), eq(4));
            const __m128i hi = _mm_packs_epi32(eq(8), eq(12));
            bits |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)))) << k;
        }
#endif
        for (; k < n; ++k)
            bits |= uint64_t(p[k] == m_seed) << k;
        if (m_exact)
            return bits;
        for (uint64_t rest = ~bits & (~uint64_t(0) >> (64 - n)); rest; rest &= rest - 1) {
            const int i = __builtin_ctzll(rest);
            bits |= uint64_t(m_match(p[i])) << i;
        }
        return bits;
    }

    CFloodRowSource& m_src;
    int m_width, m_height;
    size_t m_perRow;
    TMaskTable& m_mask;
    TMatch32& m_match;
    bool m_exact;
    uint32_t m_seed;
    TSegment** m_table = nullptr;      // owned; a segment or null per row and 1024 columns
    const uint32_t** m_rows = nullptr; // owned; the source's rows once had
    TBlock* m_block = nullptr;         // the newest, each holding the one before
    int m_used = 0;                    // segments of m_block handed out
    bool m_failed = false;
    TSegment m_none{};
};

// The queue entries of a neighbour row over the scanned run, as spanFill's
// run rule makes them: of each stretch of matching neighbours in `src` (the
// run's columns, the scan's start included), the pixel met first in the
// scan's direction when it lies in `out` and the mask does not hold it.
// `carry` is the match bit of the pixel before word w in the scan's
// direction.
inline uint64_t firstsOfRuns(uint64_t src, uint64_t held, uint64_t out, uint64_t& carry,
                             bool leftward)
{
    const uint64_t before = leftward ? (src >> 1) | (carry << 63) : (src << 1) | carry;
    carry = leftward ? src & 1 : src >> 63;
    return src & ~before & out & ~held;
}

// spanFill over a row source, with the bits of TBitRows: the same entries in
// the same order and the same painted runs. Colours are matched as stored.
TSpanResult bitSpanFill(CFloodRowSource& rows, TMatch32& match, bool exact, CImageTile8& mask,
                        int sx, int sy, uint8_t value, const TLimits& lim,
                        const int64_t* areaLimit)
{
    const int width = rows.width();
    CSeedQueue q;
    TMaskTable maskTable(mask);
    if (!fillStarts(q, maskTable, sx, sy))
        return kSpanFailed;
    TBitRows bits(rows, maskTable, match, exact);
    if (!bits.ok())
        return kSpanFailed;
    TRect painted;
    using TRow = TBitRows::TRow;
    using TWord = TBitRows::TWord;

    // The entries of word w's pushes in the rows above (pa) and below (pb),
    // in the order of the pixel scan: above before below at each column.
    auto queueWord = [&](uint64_t pa, uint64_t pb, int w, int ya, int yb, bool leftward) {
        for (uint64_t all = pa | pb; all;) {
            const int k = leftward ? 63 - __builtin_clzll(all) : __builtin_ctzll(all);
            const uint64_t bit = uint64_t(1) << k;
            all &= ~bit;
            const int i = (w << 6) + k;
            if (pa & bit)
                q.add(i, ya);
            if (pb & bit)
                q.add(i, yb);
        }
    };
    // The same over the words from w0 to w1 (either way).
    auto queueNeighbours = [&](const TRow& a, const TRow& b, int w0, int w1, int lo, int hi,
                               int outLo, int outHi, bool leftward) {
        uint64_t ca = 0, cb = 0;
        const int step = leftward ? -1 : 1;
        for (int w = w0;; w += step) {
            const uint64_t src = TBitRows::span(w, lo, hi);
            const uint64_t out = TBitRows::span(w, outLo, outHi);
            uint64_t pa = 0, pb = 0;
            if (a.segments) {
                const TWord& t = bits.at(a, w);
                pa = firstsOfRuns(t.match & src, t.held, out, ca, leftward);
            }
            if (b.segments) {
                const TWord& t = bits.at(b, w);
                pb = firstsOfRuns(t.match & src, t.held, out, cb, leftward);
            }
            queueWord(pa, pb, w, a.y, b.y, leftward);
            if (w == w1)
                break;
        }
    };
    auto paint = [&](const TRow& c, int left, int right) {
        if (!maskTable.paint(left, right - 1, c.y, value))
            return false;
        bits.hold(c, left, right - 1);
        if (areaLimit)
            painted.unite(TRect(left, c.y, right - left, 1));
        return true;
    };

    while (!q.empty()) {
        // Newest first, as spanFill.
        const TSeed e = q.popNewest();
        const int x = e.x, y = e.y;
        const TRow c = bits.row(y);
        if (lim.admits(x, y) && !bits.holds(c, x)) {
            const TRow a = bits.row(y - 1), b = bits.row(y + 1);
            const int w = x >> 6, k = x & 63;
            TWord& own = bits.at(c, w);
            const uint64_t upToX = ~uint64_t(0) >> (63 - k);
            const uint64_t gapsLeft = ~own.match & upToX, gapsRight = ~own.match & ~upToX;
            const bool inLimits = lim.x0 <= (w << 6) && (w << 6) + 64 <= lim.x1;
            if (inLimits && gapsLeft && gapsRight) {
                // The run lies inside x's word, the commonest case in a busy
                // picture: both scans and both neighbour rows on one word.
                const int lo = 64 - __builtin_clzll(gapsLeft), hi = __builtin_ctzll(gapsRight);
                if (lo > k) {
                    if (bits.failed())
                        return kSpanFailed;
                } else {
                    const uint64_t run = (~uint64_t(0) << lo) & ~(~uint64_t(0) << hi);
                    const uint64_t leftPart = run & upToX, rightPart = run & ~(upToX >> 1);
                    uint64_t la = 0, ra = 0, lb = 0, rb = 0;
                    if (a.segments) {
                        const TWord& t = bits.at(a, w);
                        const uint64_t l = t.match & leftPart, r = t.match & rightPart;
                        la = l & ~(l >> 1) & ~t.held;
                        ra = r & ~(r << 1) & ~upToX & ~t.held;
                    }
                    if (b.segments) {
                        const TWord& t = bits.at(b, w);
                        const uint64_t l = t.match & leftPart, r = t.match & rightPart;
                        lb = l & ~(l >> 1) & ~t.held;
                        rb = r & ~(r << 1) & ~upToX & ~t.held;
                    }
                    queueWord(la, lb, w, y - 1, y + 1, true);
                    queueWord(ra, rb, w, y - 1, y + 1, false);
                    if (q.failed() || bits.failed())
                        return kSpanFailed;
                    if (!maskTable.paint((w << 6) + lo, (w << 6) + hi - 1, y, value))
                        return kSpanFailed;
                    own.held |= run;
                    if (areaLimit)
                        painted.unite(TRect((w << 6) + lo, y, hi - lo, 1));
                }
            } else {
                // Left end: the lowest column from which every pixel up to x
                // matches.
                int left = lim.x0;
                for (int v = w;; --v) {
                    const uint64_t gaps = ~bits.at(c, v).match & TBitRows::span(v, 0, x);
                    if (gaps) {
                        left = std::max(lim.x0, (v << 6) + 64 - __builtin_clzll(gaps));
                        break;
                    }
                    if ((v << 6) <= lim.x0)
                        break;
                }
                if (left <= x) {
                    int right = lim.x1; // exclusive
                    for (int v = w;; ++v) {
                        const uint64_t gaps =
                            ~bits.at(c, v).match & TBitRows::span(v, x + 1, width - 1);
                        if (gaps) {
                            right = std::min(lim.x1, (v << 6) + __builtin_ctzll(gaps));
                            break;
                        }
                        if ((v << 6) + 64 >= lim.x1)
                            break;
                    }
                    queueNeighbours(a, b, w, left >> 6, left, x, left, x, true);
                    queueNeighbours(a, b, w, (right - 1) >> 6, x, right - 1, x + 1, right - 1,
                                    false);
                    if (q.failed() || bits.failed())
                        return kSpanFailed;
                    if (!paint(c, left, right))
                        return kSpanFailed;
                } else if (bits.failed()) {
                    return kSpanFailed;
                }
            }
        }
        if (areaLimit && int64_t(painted.width) * int64_t(painted.height) >= *areaLimit)
            return kSpanAreaReached;
    }
    return kSpanDone;
}

bool seedInside(int x, int y, int width, int height)
{
    return x >= 0 && y >= 0 && x < width && y < height;
}

template <class T, class Match>
bool tileFill(const CImageTile<T, 128>& ref, CImageTile8& mask, int x, int y, uint8_t value,
              Match& match, const TRect* limit, TFloodFillStats* stats)
{
    TFloodFillStats local;
    TFloodFillStats& st = stats ? *stats : local;
    const TTileTable<T> table(ref);
    if (!table.ok())
        return false;
    TTileWindow<T> rows(ref, table);
    return spanFill(rows, match, mask, x, y, value, TLimits(ref.width, ref.height, limit), st)
           == kSpanDone;
}

// What every fill checks before it touches anything.
bool fillArgsValid(int x, int y, int width, int height, const CImageTile8& mask, uint8_t value)
{
    return seedInside(x, y, width, height) && maskCovers(mask, width, height) && value != 0;
}

} // namespace

// ---- Colour tests

bool colorOutsideTolerance(uint32_t a, uint32_t b, int tolerance)
{
    if (a == b)
        return false;
    if (tolerance <= 1)
        return true;
    const int da = int(a >> 24) - int(b >> 24);
    if ((da < 0 ? -da : da) > tolerance)
        return true;
    return channelDistance(flatten32(a), flatten32(b), 8) > 3 * int64_t(tolerance);
}

bool colorOutsideTolerance64(uint64_t a, uint64_t b, int tolerance)
{
    if (a == b)
        return false;
    if (tolerance <= 1)
        return true;
    const int64_t da = int64_t(a >> 48) - int64_t(b >> 48);
    if ((da < 0 ? -da : da) > int64_t(tolerance) * 256)
        return true;
    return channelDistance(flatten64(a), flatten64(b), 16) > int64_t(tolerance) * 768;
}

// ---- Fills on a layer's pixels

bool floodFillTile1(const CImageTile1& ref, CImageTile8& mask, int x, int y, uint8_t value,
                    int /*tolerance*/, const TRect* limit, TFloodFillStats* stats)
{
    if (!fillArgsValid(x, y, ref.width, ref.height, mask, value))
        return false;
    TMatchBit match{uint8_t(ref.getPixel(x, y) & 1)};
    return tileFill(ref, mask, x, y, value, match, limit, stats);
}

bool floodFillTile8(const CImageTile8& ref, CImageTile8& mask, int x, int y, uint8_t value,
                    int tolerance, const TRect* limit, TFloodFillStats* stats)
{
    if (!fillArgsValid(x, y, ref.width, ref.height, mask, value))
        return false;
    TMatchRange<uint8_t> match(ref.getPixel(x, y), tolerance, 255);
    return tileFill(ref, mask, x, y, value, match, limit, stats);
}

bool floodFillTile16(const CImageTile16& ref, CImageTile8& mask, int x, int y, uint8_t value,
                     int tolerance, const TRect* limit, TFloodFillStats* stats)
{
    if (!fillArgsValid(x, y, ref.width, ref.height, mask, value))
        return false;
    TMatchRange<uint16_t> match(ref.getPixel(x, y), int64_t(std::max(tolerance, 0)) * 256, 65535);
    return tileFill(ref, mask, x, y, value, match, limit, stats);
}

bool floodFillTile32(const CImageTile32& ref, CImageTile8& mask, int x, int y, uint8_t value,
                     int tolerance, const TRect* limit, TFloodFillStats* stats)
{
    if (!fillArgsValid(x, y, ref.width, ref.height, mask, value))
        return false;
    TMatch32 match(ref.getPixel(x, y), tolerance, true);
    return tileFill(ref, mask, x, y, value, match, limit, stats);
}

bool floodFillTile64(const CImageTile64& ref, CImageTile8& mask, int x, int y, uint8_t value,
                     int tolerance, const TRect* limit, TFloodFillStats* stats)
{
    if (!fillArgsValid(x, y, ref.width, ref.height, mask, value))
        return false;
    TMatch64 match(ref.getPixel(x, y), tolerance, true);
    return tileFill(ref, mask, x, y, value, match, limit, stats);
}

// ---- Row sources

const uint32_t* CImageRowSource::row(int y)
{
    if (unsigned(y) >= unsigned(m_image.height) || !m_image.data)
        return nullptr;
    return m_image.getLine(0, y);
}

CTileRowSource::~CTileRowSource()
{
    if (!m_rows)
        return;
    for (int y = 0; y < m_image.height; ++y)
        std::free(m_rows[y]);
    std::free(m_rows);
}

const uint32_t* CTileRowSource::row(int y)
{
    const CImageTile32& im = m_image;
    if (unsigned(y) >= unsigned(im.height) || im.tileCount == 0)
        return nullptr;
    if (!m_rows) {
        if (m_tableFailed)
            return nullptr;
        m_rows = static_cast<uint32_t**>(imageMalloc(size_t(im.height) * sizeof(uint32_t*)));
        if (!m_rows) {
            m_tableFailed = true;
            return nullptr;
        }
        for (int k = 0; k < im.height; ++k)
            m_rows[k] = nullptr;
    }
    if (uint32_t* r = m_rows[y])
        return r;
    uint32_t* r = static_cast<uint32_t*>(imageMalloc(size_t(im.width) * sizeof(uint32_t)));
    if (!r)
        return nullptr;
    const size_t base = size_t(y >> kShift) * size_t(im.cols);
    const int ty = y & kCellMask;
    for (int c = 0; c < im.cols; ++c) {
        const int x0 = c << kShift;
        const int n = std::min(kSide, im.width - x0);
        if (const CImage32* t = im.tileAt(base + size_t(c)))
            std::memcpy(r + x0, t->data + size_t(ty) * size_t(t->width), size_t(n) * 4);
        else
            std::fill(r + x0, r + x0 + n, im.fillAt(base + size_t(c)));
    }
    m_rows[y] = r;
    return r;
}

// ---- The fill on the merged image

bool floodFillDocumentRef(CFloodRowSource& rows, CImageTile8& mask, int x, int y, uint8_t value,
                          int tolerance, const TRect* limit, const int64_t* areaLimit)
{
    const int width = rows.width(), height = rows.height();
    if (!fillArgsValid(x, y, width, height, mask, value))
        return false;
    const uint32_t* seedRow = rows.row(y);
    if (!seedRow)
        return false;
    TMatch32 match(seedRow[x], tolerance, false);
    return bitSpanFill(rows, match, tolerance <= 1, mask, x, y, value,
                       TLimits(width, height, limit), areaLimit)
           == kSpanDone;
}

// ---- The fills with permit and gap masks

namespace {

// floodFillMasked, and the first phase of floodFillMultiRefMasked when a gap
// mask is given: gap pixels stop the fill and are queued for the second
// phase, which follows when nothing blocked the first.
bool maskedFill(int sx, int sy, const CImageTile1& ref, CImageTile8& mask,
                const CImageTile8& permit, const CImageTile1* gap, uint8_t value,
                TFloodFillStats& st)
{
    const int width = ref.width, height = ref.height;
    const uint8_t seed = uint8_t(ref.getPixel(sx, sy) & 1);
    CSeedQueue q, gapQueue;
    TMaskTable marks(mask);
    if (!marks.ok() || !q.push(sx, sy))
        return false;
    TRowCursor<CImage1> rc, ru, rd, gc, gu, gd;
    TRowCursor<CImage8> pc, pu, pd;
    int64_t count = 0;

    // The neighbour rule: a forbidden neighbour blocks and, like a gap
    // neighbour (queued for the second phase), ends the neighbour run, so
    // the matching pixels beyond it get an entry of their own.
    auto look = [&](TRowCursor<CImage1>& r, TRowCursor<CImage8>& p, TRowCursor<CImage1>& g,
                    int i, int ny, bool& armed) -> bool {
        if (p.at(i) == 0) {
            st.blocked = 1;
            armed = true;
            return true;
        }
        if (gap && g.at(i) != 0) {
            armed = true;
            return gapQueue.push(i, ny);
        }
        if (r.at(i) == seed) {
            if (armed) {
                armed = false;
                return q.push(i, ny);
            }
        } else {
            armed = true;
        }
        return true;
    };
    // One pixel of a scan: 1 goes on, 0 stops, -1 fails.
    auto visit = [&](int i, int y, bool& au, bool& ad) -> int {
        if (pc.at(i) == 0) {
            st.blocked = 1;
            return 0;
        }
        if (gap && gc.at(i) != 0)
            return gapQueue.push(i, y) ? 0 : -1;
        if (rc.at(i) != seed)
            return 0;
        if (y > 0 && !look(ru, pu, gu, i, y - 1, au))
            return -1;
        if (y + 1 < height && !look(rd, pd, gd, i, y + 1, ad))
            return -1;
        return 1;
    };

    while (!q.empty()) {
        const TSeed e = q.pop();
        const int x = e.x, y = e.y;
        if (mask.getPixel(x, y) != 0 || (gap && gap->getPixel(x, y) != 0))
            continue;
        rc.bind(ref, y, false);
        ru.bind(ref, y - 1, false);
        rd.bind(ref, y + 1, false);
        pc.bind(permit, y, true);
        pu.bind(permit, y - 1, true);
        pd.bind(permit, y + 1, true);
        if (gap) {
            gc.bind(*gap, y, true);
            gu.bind(*gap, y - 1, true);
            gd.bind(*gap, y + 1, true);
        }
        int i = x, r = 0;
        bool au = true, ad = true;
        for (; i >= 0 && (r = visit(i, y, au, ad)) > 0; --i) {
        }
        if (r < 0)
            return false;
        const int left = i + 1;
        au = ad = true;
        for (i = x; i < width && (r = visit(i, y, au, ad)) > 0; ++i) {
        }
        if (r < 0)
            return false;
        const int right = i;
        if (right > left) {
            if (left == 0 || right == width || y == 0 || y + 1 == height)
                st.edgeTouched = 1;
            if (!marks.paint(left, right - 1, y, value))
                return false;
            count += right - left;
        }
    }
    addCount(st.count, count);
    if (!gap || st.blocked)
        return true;

    // The gap phase: from each queued gap pixel along the connected gap
    // pixels that are not filled yet, inside the reference and the gap mask.
    const int gw = std::min(width, gap->width), gh = std::min(height, gap->height);
    TRowCursor<CImage8> mc, mu, md;
    int64_t gapCount = 0;
    auto gapLook = [&](TRowCursor<CImage1>& g, TRowCursor<CImage8>& m, int i, int ny) -> bool {
        if (ny < 0 || ny >= gh || g.at(i) == 0 || m.at(i) != 0)
            return true;
        return gapQueue.push(i, ny);
    };
    auto gapVisit = [&](int i, int y) -> int {
        if (i < 0 || i >= gw || mc.at(i) != 0 || gc.at(i) == 0)
            return 0;
        if (!gapLook(gu, mu, i, y - 1) || !gapLook(gd, md, i, y + 1))
            return -1;
        return 1;
    };
    while (!gapQueue.empty()) {
        const TSeed e = gapQueue.pop();
        const int x = e.x, y = e.y;
        if (y < 0 || y >= gh)
            continue;
        gc.bind(*gap, y, true);
        gu.bind(*gap, y - 1, true);
        gd.bind(*gap, y + 1, true);
        mc.bind(mask, y, false);
        mu.bind(mask, y - 1, false);
        md.bind(mask, y + 1, false);
        int i = x, r = 0;
        for (; (r = gapVisit(i, y)) > 0; --i) {
        }
        if (r < 0)
            return false;
        const int left = i + 1;
        for (i = x; (r = gapVisit(i, y)) > 0; ++i) {
        }
        if (r < 0)
            return false;
        const int right = i;
        if (right > left) {
            if (!marks.paint(left, right - 1, y, value))
                return false;
            gapCount += right - left;
        }
    }
    addCount(st.gapCount, gapCount);
    return true;
}

} // namespace

bool floodFillMasked(int x, int y, const CImageTile1& ref, CImageTile8& mask,
                     const CImageTile8& permit, uint8_t value, int /*unused*/,
                     TFloodFillStats* stats)
{
    if (!fillArgsValid(x, y, ref.width, ref.height, mask, value))
        return false;
    TFloodFillStats local;
    return maskedFill(x, y, ref, mask, permit, nullptr, value, stats ? *stats : local);
}

bool floodFillMultiRefMasked(int x, int y, const CImageTile1& ref, CImageTile8& mask,
                             const CImageTile8& permit, const CImageTile1& gap, uint8_t value,
                             int /*unused*/, TFloodFillStats* stats)
{
    if (!fillArgsValid(x, y, ref.width, ref.height, mask, value))
        return false;
    TFloodFillStats local;
    return maskedFill(x, y, ref, mask, permit, &gap, value, stats ? *stats : local);
}

bool floodFillMultiRef(const CImageTile8& ref, CImageTile8& mask, const CImageTile8& gap,
                       const CImageTile8& permit, int sx, int sy, uint8_t value,
                       const TRect* limit, TFloodFillStats* stats)
{
    const int width = ref.width, height = ref.height;
    if (!fillArgsValid(sx, sy, width, height, mask, value))
        return false;
    TFloodFillStats local;
    TFloodFillStats& st = stats ? *stats : local;
    const TLimits lim(width, height, limit);
    const uint8_t seed = uint8_t(ref.getPixel(sx, sy));
    CSeedQueue q, gapQueue;
    TMaskTable marks(mask);
    if (!marks.ok() || !q.push(sx, sy))
        return false;
    TRowCursor<CImage8> rc, ru, rd, pc, pu, pd, gc, gu, gd;
    int64_t count = 0;

    // Phase 1. The neighbour run rule also starts a new run wherever the
    // neighbour's permit or gap value changes along the scan, so that every
    // stretch of equal permit and gap values gets its own entry.
    struct TNeighbour {
        bool armed = true;
        bool first = true;
        uint8_t permit = 0, gap = 0;
    };
    auto look = [&](TRowCursor<CImage8>& r, TRowCursor<CImage8>& p, TRowCursor<CImage8>& g,
                    int i, int ny, TNeighbour& n) -> bool {
        const uint8_t pv = p.at(i), gv = g.at(i);
        if (!n.first && (pv != n.permit || gv != n.gap))
            n.armed = true;
        n.first = false;
        n.permit = pv;
        n.gap = gv;
        if (r.at(i) == seed) {
            if (n.armed) {
                n.armed = false;
                return q.push(i, ny);
            }
        } else {
            n.armed = true;
        }
        return true;
    };
    auto visit = [&](int i, int y, TNeighbour& nu, TNeighbour& nd) -> int {
        if (rc.at(i) != seed)
            return 0;
        if (pc.at(i) == 0) {
            st.blocked = 1;
            return 0;
        }
        if (gc.at(i) != 0)
            return gapQueue.push(i, y) ? 0 : -1;
        if (y > 0 && !look(ru, pu, gu, i, y - 1, nu))
            return -1;
        if (y + 1 < height && !look(rd, pd, gd, i, y + 1, nd))
            return -1;
        return 1;
    };
    // The pixels straight above and below a run's end pixel, queued again.
    auto requeueEnds = [&](int i, int y) -> bool {
        if (y > 0 && ru.at(i) == seed && !q.push(i, y - 1))
            return false;
        if (y + 1 < height && rd.at(i) == seed && !q.push(i, y + 1))
            return false;
        return true;
    };
    auto paint = [&](int left, int right, int y) -> bool {
        if (right <= left)
            return true;
        if (left == 0 || right == width || y == 0 || y + 1 == height)
            st.edgeTouched = 1;
        count += right - left;
        return marks.paint(left, right - 1, y, value);
    };

    while (!q.empty()) {
        const TSeed e = q.pop();
        const int x = e.x, y = e.y;
        if (!lim.admits(x, y) || mask.getPixel(x, y) != 0)
            continue;
        rc.bind(ref, y, false);
        ru.bind(ref, y - 1, false);
        rd.bind(ref, y + 1, false);
        pc.bind(permit, y, true);
        pu.bind(permit, y - 1, true);
        pd.bind(permit, y + 1, true);
        gc.bind(gap, y, true);
        gu.bind(gap, y - 1, true);
        gd.bind(gap, y + 1, true);
        int i = x, r = 0;
        TNeighbour nu, nd;
        for (; i >= lim.x0 && (r = visit(i, y, nu, nd)) > 0; --i) {
        }
        if (r < 0)
            return false;
        const int left = i + 1;
        nu = TNeighbour();
        nd = TNeighbour();
        for (i = x; i < lim.x1 && (r = visit(i, y, nu, nd)) > 0; ++i) {
        }
        if (r < 0)
            return false;
        const int right = i;
        if (left <= x && !requeueEnds(left, y))
            return false;
        if (right - 1 >= x && !requeueEnds(right - 1, y))
            return false;
        if (!paint(left, right, y))
            return false;
    }

    // Phase 2: from the gap pixels met, through the connected pixels whose
    // gap value is 255, within the limit rectangle.
    auto gapLook = [&](TRowCursor<CImage8>& g, int i, int ny, bool& armed) -> bool {
        if (g.at(i) == 255) {
            if (armed) {
                armed = false;
                return gapQueue.push(i, ny);
            }
        } else {
            armed = true;
        }
        return true;
    };
    auto gapVisit = [&](int i, int y, bool& au, bool& ad) -> int {
        if (gc.at(i) != 255)
            return 0;
        if (y > 0 && !gapLook(gu, i, y - 1, au))
            return -1;
        if (y + 1 < height && !gapLook(gd, i, y + 1, ad))
            return -1;
        return 1;
    };
    while (!gapQueue.empty()) {
        const TSeed e = gapQueue.pop();
        const int x = e.x, y = e.y;
        if (!lim.admits(x, y) || mask.getPixel(x, y) != 0)
            continue;
        gc.bind(gap, y, true);
        gu.bind(gap, y - 1, true);
        gd.bind(gap, y + 1, true);
        int i = x, r = 0;
        bool au = true, ad = true;
        for (; i >= lim.x0 && (r = gapVisit(i, y, au, ad)) > 0; --i) {
        }
        if (r < 0)
            return false;
        const int left = i + 1;
        au = ad = true;
        for (i = x; i < lim.x1 && (r = gapVisit(i, y, au, ad)) > 0; ++i) {
        }
        if (r < 0)
            return false;
        if (!paint(left, i, y))
            return false;
    }
    addCount(st.count, count);
    return true;
}

} // namespace vemo
