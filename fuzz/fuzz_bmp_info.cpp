// Fuzz target: arbitrary bytes as a BMP file whose header is read for its
// depth, compression and colour.
#include "formats/tiff/bmp_info.h"

#include "fuzz_input_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "input.bmp");
    if (path.empty())
        return 0;
    int bits = 0;
    bool compressed = false, colour = false;
    (void)vemo::readBmpInfo(path, bits, compressed, colour);
    return 0;
}
