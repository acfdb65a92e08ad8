// What the polygon tests compare: the first place two drawing targets
// differ (a pixel, or for tile images a tile that one made and the other
// did not), and the pixel a fill of some coverage strength should leave.
#pragma once

#include "blend/blend_op.h"
#include "blend/span_color32.h"
#include "image/tile_image.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace vemo {
namespace draw_test {

// under with colour blended over it at the strength a fill's 8-bit
// coverage gave the pixel (0: untouched).
inline uint32_t blendAtStrength(uint32_t under, uint32_t colour, int strength)
{
    if (strength == 0)
        return under;
    TBlendParam32 p;
    p.op = kBlendNormalOver;
    p.opacity = uint8_t(strength);
    return blendPixelColor32To32(p, &under, &colour);
}

template <class T>
struct TIsTiles : std::false_type {
};
template <class T>
struct TIsTiles<CImageTile<T, 128>> : std::true_type {
};

// The first pixel (or tile) where two targets differ, "" when none does.
template <class Target>
std::string firstDifference(const Target& got, const Target& want)
{
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (got.getPixel(x, y) != want.getPixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": "
                       + std::to_string(uint64_t(got.getPixel(x, y))) + " instead of "
                       + std::to_string(uint64_t(want.getPixel(x, y)));
    if constexpr (TIsTiles<Target>::value) {
        for (int r = 0; r < want.rows; ++r)
            for (int c = 0; c < want.cols; ++c)
                if ((got.tile(c, r) != nullptr) != (want.tile(c, r) != nullptr))
                    return "tile " + std::to_string(c) + "," + std::to_string(r);
    }
    return "";
}

} // namespace draw_test
} // namespace vemo
