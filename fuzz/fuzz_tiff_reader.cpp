// Fuzz target: arbitrary bytes read as a TIFF file. A clean read must give a
// picture of the size and kind it states; anything else only has to end
// without harm and with a reason.
#include "formats/tiff/tiff_reader.h"

#include <cstdint>
#include <cstdlib>

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TTiffPicture picture;
    const TTiffError error = decodeTiff(data, size, picture);
    if (error != kTiffOk) {
        if (error < kTiffNotTiff || error > kTiffNoTarget)
            std::abort();
        return 0;
    }
    const size_t perPixel = picture.bitsPerPixel <= 8 ? 1 : size_t(picture.bitsPerPixel / 8);
    if (picture.width < 1 || picture.height < 1
        || picture.samples.size() != size_t(picture.width) * size_t(picture.height) * perPixel)
        std::abort();
    return 0;
}
