// Fuzz target: arbitrary bytes read as a PSD file's merged image. A clean
// read must give a picture inside the header's bounds; anything else only
// has to end without harm.
#include "formats/psd/psd_layout.h"
#include "formats/psd/psd_merged_reader.h"
#include "image/image32.h"

#include <cstdint>
#include <cstdlib>

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CImage32 image;
    if (readPsdMergedImageFromMemory(data, size, image)
        && (image.width < 1 || image.height < 1 || image.width > kPsdMaxSide || image.height > kPsdMaxSide))
        std::abort();
    return 0;
}
