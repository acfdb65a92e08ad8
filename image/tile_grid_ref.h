// One of the five tile grids (1, 8, 16, 32 or 64 bits a pixel), held as a
// reference whose depth is known at run time, and the visitor that calls one
// generic function with the grid at its own type. A caller that holds "the
// layer's grid" writes one call instead of a ladder over the depths, and the
// function it passes is compiled once per depth, so nothing is slower than
// the hand-written ladder was.
//
// A set of grids is any record with members grid1, grid8, grid16, grid32 and
// grid64 (a layer, its saved tiles); gridOf and gridRefOf pick from it.
#pragma once

#include "image/tile_image.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <variant>

namespace vemo {

// Bits per pixel of the plain image types.
template <class TImage>
struct TImageBits;
template <>
struct TImageBits<CImage1> : std::integral_constant<int, 1> {
};
template <>
struct TImageBits<CImage8> : std::integral_constant<int, 8> {
};
template <>
struct TImageBits<CImage16> : std::integral_constant<int, 16> {
};
template <>
struct TImageBits<CImage32> : std::integral_constant<int, 32> {
};
template <>
struct TImageBits<CImage64> : std::integral_constant<int, 64> {
};

// The plain image type of a tile image, or the type itself.
template <class TImage>
struct TPlainImage {
    using type = TImage;
};
template <class TImage>
struct TPlainImage<CImageTile<TImage, 128>> {
    using type = TImage;
};
template <class T>
using TPlainImageOf = typename TPlainImage<std::remove_cv_t<std::remove_reference_t<T>>>::type;

// Empty (monostate or a null pointer) when there is no grid, e.g. for a
// folder, which keeps no pixels of its own.
using TTileGridRef = std::variant<std::monostate, CImageTile1*, CImageTile8*, CImageTile16*,
    CImageTile32*, CImageTile64*>;
using TConstTileGridRef = std::variant<std::monostate, const CImageTile1*, const CImageTile8*,
    const CImageTile16*, const CImageTile32*, const CImageTile64*>;

// Calls f(grid) for the grid referred to and says whether there was one.
template <class TRef, class F>
bool visitGrid(const TRef& ref, F&& f)
{
    return std::visit(
        [&f](auto p) {
            if constexpr (std::is_same_v<decltype(p), std::monostate>) {
                return false;
            } else {
                if (!p)
                    return false;
                f(*p);
                return true;
            }
        },
        ref);
}

// Bits per pixel of the grid referred to; 0 for none.
template <class TRef>
int gridBits(const TRef& ref)
{
    int bits = 0;
    visitGrid(ref, [&bits](const auto& grid) {
        bits = TImageBits<TPlainImageOf<decltype(grid)>>::value;
    });
    return bits;
}

// The place of a plain image type among the depths, shallowest first: 0 for
// 1 bit .. 4 for 64 bits. pickByDepth<TImage>(a1, a8, a16, a32, a64) is the
// one of five things that belongs to the depth.
template <class TImage>
constexpr std::size_t kDepthIndex = TImageBits<TImage>::value == 1    ? 0
                                    : TImageBits<TImage>::value == 8  ? 1
                                    : TImageBits<TImage>::value == 16 ? 2
                                    : TImageBits<TImage>::value == 32 ? 3
                                                                      : 4;

template <class TImage, class... T>
auto& pickByDepth(T&... five)
{
    static_assert(sizeof...(T) == 5, "one thing per depth");
    return std::get<kDepthIndex<TImage>>(std::tie(five...));
}

// The set's grid of the plain image type TImage (const follows the set).
template <class TImage, class TSet>
auto& gridOf(TSet& set)
{
    return pickByDepth<TImage>(set.grid1, set.grid8, set.grid16, set.grid32, set.grid64);
}

// The set's grid of the same depth as grid (of another set).
template <class TSet, class TGrid>
auto& sameDepthGrid(TSet& set, const TGrid&)
{
    return gridOf<TPlainImageOf<TGrid>>(set);
}

// The set's grid of the given bits per pixel; none for any other number.
template <class TSet>
auto gridRefOf(TSet& set, int bits)
{
    using TRef = std::conditional_t<std::is_const_v<TSet>, TConstTileGridRef, TTileGridRef>;
    switch (bits) {
    case 1:
        return TRef(&set.grid1);
    case 8:
        return TRef(&set.grid8);
    case 16:
        return TRef(&set.grid16);
    case 32:
        return TRef(&set.grid32);
    case 64:
        return TRef(&set.grid64);
    default:
        return TRef();
    }
}

} // namespace vemo
