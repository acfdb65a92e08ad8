// One colour of a palette or of the colour history: 0xAARRGGBB (alpha 0xFF
// in practice) and a name. Palettes, the history and the swatch file readers
// and writers exchange vectors of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

struct TSwatchEntry {
    uint32_t color = 0xFF000000u;
    std::wstring name = L"NONAME";

    bool operator==(const TSwatchEntry& o) const { return color == o.color && name == o.name; }
    bool operator!=(const TSwatchEntry& o) const { return !(*this == o); }
};

using TSwatchList = std::vector<TSwatchEntry>;

} // namespace vemo
