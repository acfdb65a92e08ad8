// The common frame of every span family. A span function blends `count`
// pixels of one source row into one destination row under a blend param; a
// selector (spanOp<Src>To<N>) turns the param's op into the span function
// once per region, and the run wrappers (runSpan<Src>To<N>) apply it to a row
// at given x positions. Span functions read the param and never write it;
// counts of 0 or less paint nothing; wrappers do nothing on a null row.
//
// Three shapes of span function exist:
//   byte-addressed source and destination: (param, dst, src, count), both
//     pointers already at the first pixel;
//   1-bit destination, byte-addressed source: (param, dst row, dst bit, src,
//     count);
//   1-bit mask source (every destination): (param, dst row, dst x, mask row,
//     mask bit, count).
//
// Rows are plain arrays: 64-bit pixels are uint64_t (blue in the low 16 bits,
// alpha in the high 16), 32-bit pixels are 0xAARRGGBB words, 16- and 8-bit
// rows unsigned values, and a 1-bit row holds pixel x in bit (x & 7) of byte
// x >> 3.
#pragma once

#include "blend/blend_param.h"

#include <cstdint>

namespace vemo {

template <class Param, class Dst, class Src>
using TSpanFunc = void (*)(const Param& param, Dst* dst, const Src* src, int count);

template <class Param, class Src>
using TSpanFuncTo1 = void (*)(const Param& param, uint8_t* dstRow, int dstBit, const Src* src,
                              int count);

template <class Param, class Dst>
using TSpanFuncMask1 = void (*)(const Param& param, Dst* dstRow, int dstX, const uint8_t* maskRow,
                                int maskBit, int count);

// A 1-bit row position as the byte that holds it and the bit inside that
// byte (0..7). Negative positions count back from the row pointer, so a run
// wrapper may be handed a row pointer in the middle of a buffer.
template <class Byte>
inline Byte* bitRowByte(Byte* row, int x)
{
    return row + (x >> 3);
}
inline int bitRowBit(int x)
{
    return x & 7;
}

// The run wrapper of the byte-addressed shape: nothing on a null row,
// otherwise the function on both rows advanced by their x.
template <class Param, class Dst, class Src>
inline void runSpanRows(const Param& param, TSpanFunc<Param, Dst, Src> fn, const Src* srcRow,
                        int sx, Dst* dstRow, int dx, int count)
{
    if (srcRow == nullptr || dstRow == nullptr || fn == nullptr || count <= 0)
        return;
    fn(param, dstRow + dx, srcRow + sx, count);
}

// The run wrapper of the 1-bit destination shape.
template <class Param, class Src>
inline void runSpanRowsTo1(const Param& param, TSpanFuncTo1<Param, Src> fn, const Src* srcRow,
                           int sx, uint8_t* dstRow, int dx, int count)
{
    if (srcRow == nullptr || dstRow == nullptr || fn == nullptr || count <= 0)
        return;
    fn(param, bitRowByte(dstRow, dx), bitRowBit(dx), srcRow + sx, count);
}

// The run wrapper of the mask-source shape. The positions are passed on as
// they are: the span functions of that family index the destination by
// pixel (or bit) and the mask by bit themselves.
template <class Param, class Dst>
inline void runSpanRowsMask1(const Param& param, TSpanFuncMask1<Param, Dst> fn,
                             const uint8_t* maskRow, int maskX, Dst* dstRow, int dx, int count)
{
    if (maskRow == nullptr || dstRow == nullptr || fn == nullptr || count <= 0)
        return;
    fn(param, dstRow, dx, maskRow, maskX, count);
}

// The one-call forms each family offers beside its selector: one row
// blended with the span function the selector picks for the param (nothing,
// and no selection, on a null row), and one pixel blended by itself.
template <class Param, class Dst, class Src>
inline void blendSpanRow(TSpanFunc<Param, Dst, Src> (*select)(const Param&), const Param& param,
                         const Src* srcRow, int sx, Dst* dstRow, int dx, int count)
{
    if (srcRow == nullptr || dstRow == nullptr)
        return;
    runSpanRows(param, select(param), srcRow, sx, dstRow, dx, count);
}

template <class Param, class Src>
inline void blendSpanRowTo1(TSpanFuncTo1<Param, Src> (*select)(const Param&), const Param& param,
                            const Src* srcRow, int sx, uint8_t* dstRow, int dx, int count)
{
    if (srcRow == nullptr || dstRow == nullptr)
        return;
    runSpanRowsTo1(param, select(param), srcRow, sx, dstRow, dx, count);
}

template <class Param, class Dst, class Src>
inline Dst blendSpanPixel(TSpanFunc<Param, Dst, Src> (*select)(const Param&), const Param& param,
                          const Dst* dst, const Src* src)
{
    Dst pixel = *dst;
    select(param)(param, &pixel, src, 1);
    return pixel;
}

// The byte holding a 1-bit pixel at bit 0, blended.
template <class Param, class Src>
inline uint8_t blendSpanPixelTo1(TSpanFuncTo1<Param, Src> (*select)(const Param&),
                                 const Param& param, const uint8_t* dst, const Src* src)
{
    uint8_t byte = *dst;
    select(param)(param, &byte, 0, src, 1);
    return byte;
}

// The fill wrapper of every depth: the fill its selector picks, nothing for
// a null row or an empty count.
template <class T, class Param>
void fillSpanRow(void (*(*select)(const Param&))(const Param&, T*, int, int), const Param& param,
                 T* row, int x, int count)
{
    if (row == nullptr || count <= 0)
        return;
    select(param)(param, row, x, count);
}

// The same three under one name for the 1-bit destination shape, so that one
// set of faces serves every family.
template <class Param, class Src>
inline void runSpanRows(const Param& param, TSpanFuncTo1<Param, Src> fn, const Src* srcRow, int sx,
                        uint8_t* dstRow, int dx, int count)
{
    runSpanRowsTo1(param, fn, srcRow, sx, dstRow, dx, count);
}

template <class Param, class Src>
inline void blendSpanRow(TSpanFuncTo1<Param, Src> (*select)(const Param&), const Param& param,
                         const Src* srcRow, int sx, uint8_t* dstRow, int dx, int count)
{
    blendSpanRowTo1(select, param, srcRow, sx, dstRow, dx, count);
}

template <class Param, class Src>
inline uint8_t blendSpanPixel(TSpanFuncTo1<Param, Src> (*select)(const Param&),
                              const Param& param, const uint8_t* dst, const Src* src)
{
    return blendSpanPixelTo1(select, param, dst, src);
}

// Where an antialiased horizontal span between two real positions lands on
// a row of `width` pixels: pixels first .. last, the end pixels weighted by
// the part of them the span covers (0..255, before the opacity). The ends
// are ordered, a start left of 0 is taken as 0.0 and an end at or right of
// the width as width - 1 (its fraction 0); the truncated ends are taken
// before that clamping, so a clamped end pixel has full weight.
struct TAntialiasedSpan {
    int first = 0;
    int last = -1;
    // The span lies inside one pixel (`first`), weighted by singleWeight.
    bool single = false;
    int singleWeight = 0;
    // Pixel firstEnd has weight firstWeight, pixel lastEnd lastWeight, every
    // other pixel of first .. last full weight. An end that was clamped lies
    // outside first .. last.
    int firstEnd = 0;
    int lastEnd = 0;
    int firstWeight = 255;
    int lastWeight = 255;
};

// False (nothing to paint) when the width is 0 or less, a position is NaN,
// the span ends left of 0 or starts at or right of the width.
bool antialiasedSpan(int width, double x0, double x1, TAntialiasedSpan& span);

// The pixels of an antialiased span with their amounts: the opacity, the end
// pixels' weights times it over 255 (floored, exact for 16-bit opacities as
// well); a span inside one pixel goes to single, every other pixel to paint.
template <class Single, class Paint>
inline void paintAntialiasedSpan(const TAntialiasedSpan& span, uint32_t opacity, Single single,
                                 Paint paint)
{
    auto of = [opacity](int weight) { return uint32_t(weight) * opacity / 255u; };
    if (span.single) {
        single(span.first, of(span.singleWeight));
        return;
    }
    for (int x = span.first; x <= span.last; ++x) {
        uint32_t a = opacity;
        if (x == span.firstEnd)
            a = of(span.firstWeight);
        else if (x == span.lastEnd)
            a = of(span.lastWeight);
        paint(x, a);
    }
}

// Texture modulation of a coverage value v (0..255) by the texel of
// `texture` at (tx, ty), read with wrap-around: mode 0 mixes v with v times
// the texel by the strength, mode 1 subtracts the inverted texel (scaled by
// the strength), mode 2 multiplies by the texel (the product scaled by the
// strength); any other mode, or an image without pixels, leaves v.
int textureCoverage(const CImage8& texture, int mode, int strength, int tx, int ty, int v);

// The same for pixel i of a span under the param's texture fields, the
// texel taken at (x + i + textureOffsetX, y + textureOffsetY). v unchanged
// without a texture.
template <class Param>
inline int shapeByTexture(const Param& param, int i, int v)
{
    if (param.texture == nullptr)
        return v;
    return textureCoverage(*param.texture, param.textureMode, param.textureStrength,
                           param.x + i + param.textureOffsetX, param.y + param.textureOffsetY, v);
}

// The faces a family defines per destination over its selector spanOp<F>
// and its span type TSpan<F>Func: the run wrapper runSpan<F>, the one-row
// blendSpan<F> and the one-pixel blendPixel<F> (a 1-bit destination is a
// uint8_t row, its span type picking the 1-bit forms above).
#define VEMO_SPAN_FAMILY_FACES(F, Param, Dst, Src)                                                 \
    void runSpan##F(const Param& param, TSpan##F##Func fn, const Src* srcRow, int sx, Dst* dstRow, \
                    int dx, int count)                                                             \
    {                                                                                              \
        runSpanRows(param, fn, srcRow, sx, dstRow, dx, count);                                     \
    }                                                                                              \
    void blendSpan##F(const Param& param, const Src* srcRow, int sx, Dst* dstRow, int dx,          \
                      int count)                                                                   \
    {                                                                                              \
        blendSpanRow(&spanOp##F, param, srcRow, sx, dstRow, dx, count);                            \
    }                                                                                              \
    Dst blendPixel##F(const Param& param, const Dst* dst, const Src* src)                          \
    {                                                                                              \
        return blendSpanPixel(&spanOp##F, param, dst, src);                                        \
    }

} // namespace vemo
