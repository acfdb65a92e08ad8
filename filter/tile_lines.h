// Lines of a tile image for the line filters (box and kernel blur passes):
// a group of up to 16 neighbouring rows or columns inside one 16-line block,
// read into a scratch buffer and written back in whole tile segments rather
// than pixel by pixel.
//
// Reads follow CImageTile::getPixel (fill value of an absent tile, 0 outside
// the image). Writes follow CImageTile::setPixel applied to every pixel of
// the range: a present tile takes the values; an absent tile stays absent
// when every value equals its fill value, otherwise it is created (filled
// with that value) and takes them; when it cannot be created the values
// are dropped. So a pass run on tiles that all exist creates nothing, which
// is what lets workers share an image without a lock.
//
// A group's scratch holds the values of one position of all its lines next
// to each other: entry p * g + k is line k at position p. Averaging 16 lines
// side by side keeps the arithmetic in step, and going down 16 columns costs
// one cache line per row instead of one per pixel. A block of 16 never
// crosses a tile boundary.
//
// Everything here is internal to the filters.
#pragma once

#include "core/invariant.h"
#include "filter/group_transpose_avx2.h"
#include "image/image_base.h"
#include "image/tile_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace vemo::tile_lines {

// Lines a group holds at most.
constexpr int kGroupLines = 16;

template <class T>
using TPixelOf = typename CImageTile<T, 128>::Pixel;

// A scratch block of `count` pixels from imageMalloc (so that tests can make
// it fail), freed on destruction; null when it could not be had.
template <class P>
class TLineScratch {
public:
    explicit TLineScratch(size_t count)
        : m_p(count ? static_cast<P*>(imageMalloc(count * sizeof(P))) : nullptr)
    {
    }
    ~TLineScratch() { std::free(m_p); }
    TLineScratch(const TLineScratch&) = delete;
    TLineScratch& operator=(const TLineScratch&) = delete;

    P* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    P* m_p;
};

// Row ty of a tile (its pixels lie in one block, 128 per row).
template <class T>
auto tileRow(T* t, int ty) -> decltype(t->data)
{
    VEMO_ASSERT(t->width == 128 && t->height == 128);
    return t->data + size_t(ty) * 128;
}

// A group: lines first .. first + g - 1, rows or columns. `across` is the
// number of lines of the image in that direction (height for rows), `along`
// the line length (width for rows).
template <class T>
struct TGroup {
    CImageTile<T, 128>* im;
    bool columns;
    int first;
    int g;

    int along() const { return columns ? im->height : im->width; }
    // The grid index of the tile holding position p of the group's lines.
    size_t tileIndex(int p) const
    {
        const int c = columns ? first >> 7 : p >> 7;
        const int r = columns ? p >> 7 : first >> 7;
        return size_t(r) * size_t(im->cols) + size_t(c);
    }
    // The address of line k at position p inside tile t.
    TPixelOf<T>* at(T* t, int p, int k) const
    {
        return columns ? tileRow(t, p & 127) + ((first + k) & 127)
                       : tileRow(t, (first + k) & 127) + (p & 127);
    }
};

// Whether lines first .. first + g - 1 lie inside the image and inside one
// 16-line block.
template <class T>
bool groupFits(const CImageTile<T, 128>& im, bool columns, int first, int g)
{
    const int across = columns ? im.width : im.height;
    return first >= 0 && g >= 1 && g <= kGroupLines && first + g <= across
           && first / kGroupLines == (first + g - 1) / kGroupLines;
}

// ---- Full groups of 32-bit rows, through vector registers where the
// processor has them (a row of a tile is 128 pixels on from the one above).

template <class P>
bool gatherWide(const P* src, int g, int count, P* dst, P& any)
{
    if constexpr (std::is_same_v<P, uint32_t>) {
        uint32_t seen = 0;
        if (g == kGroupLines && line_windows::gatherLines16Avx2(src, 128, count, dst, seen)) {
            any |= seen;
            return true;
        }
    }
    return false;
}

template <class P>
bool scatterWide(const P* src, int g, int count, P* dst)
{
    if constexpr (std::is_same_v<P, uint32_t>)
        return g == kGroupLines && line_windows::scatterLines16Avx2(src, count, dst, 128);
    return false;
}

// Positions a column walk asks for ahead of the one it copies.
constexpr int kAhead = 8;

// f(width) with the group's width, a constant for a full group: its copies
// of a position are then of fixed size, which the compiler turns into
// whole-vector moves.
template <class F>
void withGroupWidth(int g, F f)
{
    if (g == kGroupLines)
        f(std::integral_constant<size_t, kGroupLines>());
    else
        f(size_t(g));
}

// ---- Reading

// Positions [a, b] of the group's lines into buf[p * g + k] (positions
// outside the image read 0). True when any value is not 0.
template <class T>
bool gatherGroup(const CImageTile<T, 128>& image, bool columns, int first, int g, int a, int b,
                 TPixelOf<T>* buf)
{
    using P = TPixelOf<T>;
    VEMO_ASSERT(groupFits(image, columns, first, g));
    const TGroup<T> grp{const_cast<CImageTile<T, 128>*>(&image), columns, first, g};
    const int along = grp.along();
    P any = 0;
    for (int p = a; p <= b;) {
        if (p < 0 || p >= along) {
            std::fill(buf + size_t(p) * g, buf + size_t(p) * g + g, P(0));
            ++p;
            continue;
        }
        const int e = std::min(std::min(b + 1, ((p >> 7) + 1) * 128), along);
        const size_t i = grp.tileIndex(p);
        if (T* t = grp.im->tileAt(i)) {
            if (columns) {
                auto copy = [&](auto width) {
                    for (int q = p; q < e; ++q) {
                        // Rows of a tile lie a cache line or more apart:
                        // ask for the coming ones early.
                        if (q + kAhead < e)
                            __builtin_prefetch(grp.at(t, q + kAhead, 0));
                        const P* s = grp.at(t, q, 0);
                        P* d = buf + size_t(q) * width;
                        for (int k = 0; k < int(width); ++k) {
                            d[k] = s[k];
                            any |= s[k];
                        }
                    }
                };
                withGroupWidth(g, copy);
            } else if (!gatherWide(grp.at(t, p, 0), g, e - p, buf + size_t(p) * g, any)) {
                for (int k = 0; k < g; ++k) {
                    const P* s = grp.at(t, p, k);
                    for (int q = p; q < e; ++q) {
                        buf[size_t(q) * g + k] = s[q - p];
                        any |= s[q - p];
                    }
                }
            }
        } else {
            const P f = image.fillAt(i);
            std::fill(buf + size_t(p) * g, buf + size_t(e) * g, f);
            any |= f;
        }
        p = e;
    }
    return any != 0;
}

// ---- Writing

namespace detail {

// The tile at grid index i ready to take values, or null when it stays
// absent: absent and every value equals its fill value (differs(f) false),
// or it cannot be created (then `dropped` becomes true).
template <class T, class Differs>
T* tileToWrite(CImageTile<T, 128>& im, size_t i, Differs differs, bool& dropped)
{
    if (T* t = im.tileAt(i))
        return t;
    if (!differs(im.fillAt(i)))
        return nullptr;
    T* t = im.getOrCreateTile(int(i % size_t(im.cols)), int(i / size_t(im.cols)));
    if (!t)
        dropped = true;
    return t;
}

} // namespace detail

// out[(i - i0) * g + k] into line k of the group at position i, for i in
// [i0, i1); positions outside the image are skipped.
template <class T>
void scatterGroup(CImageTile<T, 128>& im, bool columns, int first, int g, int i0, int i1,
                  const TPixelOf<T>* out, bool& dropped)
{
    using P = TPixelOf<T>;
    VEMO_ASSERT(groupFits(im, columns, first, g));
    const TGroup<T> grp{&im, columns, first, g};
    const int from = std::max(i0, 0), to = std::min(i1, grp.along());
    for (int p = from; p < to;) {
        const int e = std::min(to, ((p >> 7) + 1) * 128);
        const P* s = out + size_t(p - i0) * g;
        const size_t n = size_t(e - p) * g;
        T* t = detail::tileToWrite(im, grp.tileIndex(p), [s, n](P f) {
            for (size_t k = 0; k < n; ++k)
                if (s[k] != f)
                    return true;
            return false;
        }, dropped);
        if (t) {
            if (columns) {
                auto copy = [&](auto width) {
                    for (int q = p; q < e; ++q) {
                        if (q + kAhead < e)
                            __builtin_prefetch(grp.at(t, q + kAhead, 0), 1);
                        std::memcpy(grp.at(t, q, 0), out + size_t(q - i0) * width,
                                    width * sizeof(P));
                    }
                };
                withGroupWidth(g, copy);
            } else if (!scatterWide(s, g, e - p, grp.at(t, p, 0))) {
                for (int k = 0; k < g; ++k) {
                    P* d = grp.at(t, p, k);
                    for (int q = p; q < e; ++q)
                        d[q - p] = out[size_t(q - i0) * g + k];
                }
            }
        }
        p = e;
    }
}

// Writes 0 over [i0, i1) of the group's lines, touching only tiles that may
// hold something else.
template <class T>
void clearGroup(CImageTile<T, 128>& im, bool columns, int first, int g, int i0, int i1,
                bool& dropped)
{
    using P = TPixelOf<T>;
    const TGroup<T> grp{&im, columns, first, g};
    const int from = std::max(i0, 0), to = std::min(i1, grp.along());
    for (int p = from; p < to;) {
        const int e = std::min(to, ((p >> 7) + 1) * 128);
        if (T* t = detail::tileToWrite(im, grp.tileIndex(p), [](P f) { return f != 0; }, dropped)) {
            if (columns) {
                for (int q = p; q < e; ++q)
                    std::fill(grp.at(t, q, 0), grp.at(t, q, 0) + g, P(0));
            } else {
                for (int k = 0; k < g; ++k)
                    std::fill(grp.at(t, p, k), grp.at(t, p, k) + (e - p), P(0));
            }
        }
        p = e;
    }
}

// ---- Whole passes

// The pass below with its outputs handed to the caller: put(c0, c1) for
// each segment of outputs in `out`, or blank() once when the read range
// holds only zeros (every output 0). Only the outputs [o0, o1) are made,
// a part of [start, end).
template <class T, class Window, class Put, class Blank>
bool runGroupPassWith(const CImageTile<T, 128>& src, bool columns, int first, int g, int ra, int rb,
                      int start, int end, int o0, int o1, TPixelOf<T>* scratch, TPixelOf<T>* out,
                      Window& window, Put put, Blank blank)
{
    o0 = std::max(o0, start);
    o1 = std::min(o1, end);
    if (o0 >= o1)
        return false;
    if (!gatherGroup(src, columns, first, g, ra, rb, scratch)) {
        blank();
        return false;
    }
    window.reset(scratch, g, start, end);
    for (int c0 = o0; c0 < o1;) {
        const int c1 = std::min(o1, (c0 | 127) + 1);
        window.produce(c0, c1, out);
        put(c0, c1);
        c0 = c1;
    }
    return true;
}

// One pass of a line filter over a group of lines: the read range [ra, rb]
// (inside [0, along)) goes into scratch; when it holds only zeros, the
// outputs [o0, o1) (a part of the range [start, end)) become 0 without
// computing them (the window of every output is empty of content);
// otherwise `window` (reset with the scratch, then asked for the outputs in
// order, at most one tile segment at a time, into `out` of 128 * g entries)
// fills them. The zeros are written, not skipped: the destination of a
// ping-pong pass still holds an earlier pass, which must not show through.
// True when the group had content; `dropped` becomes true when outputs were
// lost to a tile that could not be created. The group must fit both images.
template <class T, class Window>
bool runGroupPass(const CImageTile<T, 128>& src, CImageTile<T, 128>& dst, bool columns, int first,
                  int g, int ra, int rb, int start, int end, int o0, int o1, TPixelOf<T>* scratch,
                  TPixelOf<T>* out, Window& window, bool& dropped)
{
    return runGroupPassWith(
        src, columns, first, g, ra, rb, start, end, o0, o1, scratch, out, window,
        [&](int c0, int c1) { scatterGroup(dst, columns, first, g, c0, c1, out, dropped); },
        [&] { clearGroup(dst, columns, first, g, std::max(o0, start), std::min(o1, end), dropped); });
}

// The groups of lines [x0, x1): calls f(first line, count) for each block of
// 16 the range touches, cut to the range, in order.
template <class F>
void forEachGroup(int x0, int x1, F f)
{
    for (int x = x0; x < x1;) {
        const int e = std::min(x1, (x & ~(kGroupLines - 1)) + kGroupLines);
        f(x, e - x);
        x = e;
    }
}

} // namespace vemo::tile_lines
