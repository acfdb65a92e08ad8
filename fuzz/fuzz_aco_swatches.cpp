// Fuzz target: arbitrary bytes as a swatch file. A refused file leaves the
// palette as it was; what the reader takes, the writer must write so that
// it reads back the same.
#include "formats/palette/aco_swatches.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const vemo::TSwatchList before{{0xFF102030u, L"before"}};
    vemo::TSwatchList palette = before;
    if (!vemo::parseAco(data, size, palette)) {
        if (palette != before)
            std::abort(); // a refused file changed the palette
        return 0;
    }
    std::string bytes;
    if (!vemo::acoBytes(palette, bytes))
        return 0;
    vemo::TSwatchList again;
    if (!vemo::parseAco(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), again) ||
        again != palette)
        std::abort();
    return 0;
}
