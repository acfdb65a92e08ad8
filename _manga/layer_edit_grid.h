// The grid an edit of a layer's pixels works on, at the four depths that
// keep an undo record of their own (1, 8, 32 and 64 bits). A 16-bit layer has
// no record type, so the edits leave it alone; the visitor never compiles
// the edit for 16 bits, which keeps depth-specific code out of that case.
#pragma once

#include "_manga/manga_layer.h"
#include "image/tile_grid_ref.h"

#include <type_traits>
#include <utility>

namespace vemo {

template <class TImage>
constexpr bool kEditedDepth = TImageBits<TImage>::value != 16;

// Calls f(grid) for the grid referred to unless it has 16 bits a pixel, and
// says whether f was called.
template <class TRef, class F>
bool visitEditedRef(const TRef& ref, F&& f)
{
    bool called = false;
    visitGrid(ref, [&f, &called](auto& grid) {
        if constexpr (kEditedDepth<TPlainImageOf<decltype(grid)>>) {
            f(grid);
            called = true;
        }
    });
    return called;
}

// Calls f(grid) with the grid of a raster layer of 1, 8, 32 or 64 bits and
// says whether there was one; false for every other kind.
template <class TLayer, class F>
bool visitEditedGrid(TLayer& layer, F&& f)
{
    return visitEditedRef(layer.rasterGrid(), std::forward<F>(f));
}

// The same, and a pen layer's 32-bit grid as well.
template <class TLayer, class F>
bool visitPaintedGrid(TLayer& layer, F&& f)
{
    return visitEditedRef(layer.paintedGrid(), std::forward<F>(f));
}

// What f(grid) returns for the grid referred to, at whatever depth;
// fallback when it refers to none.
template <class T, class TRef, class F>
T valueOfGrid(const TRef& ref, T fallback, F&& f)
{
    visitGrid(ref, [&fallback, &f](auto& grid) { fallback = f(grid); });
    return fallback;
}

// The same for the grid of a raster layer of 1, 8, 32 or 64 bits; fallback
// for every other kind.
template <class T, class TLayer, class F>
T valueOfEditedGrid(TLayer& layer, T fallback, F&& f)
{
    visitEditedGrid(layer, [&fallback, &f](auto& grid) { fallback = f(grid); });
    return fallback;
}

// The one of four things that belongs to the depth of TImage (1, 8, 32 or 64
// bits, in that order).
template <class TImage, class T1, class T8, class T32, class T64>
auto& pickEditedDepth(T1& a1, T8& a8, T32& a32, T64& a64)
{
    static_assert(kEditedDepth<TImage>, "no edit at 16 bits");
    return pickByDepth<TImage>(a1, a8, a8, a32, a64);
}

// The layer is raster at one of those four depths.
template <class TLayer>
bool hasEditedGrid(const TLayer& layer)
{
    return visitEditedGrid(layer, [](const auto&) {});
}

} // namespace vemo
