// Fuzz target: arbitrary bytes read as a PNG or APNG file. The animation
// reader delivers every frame it can (at sizes capped low, so one input stays
// cheap), the plain loaders decode the image at 8, 32 and 64 bits, and the
// profile reader looks for an iCCP chunk. A clean read must give frames of
// the header's size; anything else only has to end without harm.
#include "formats/png/png_icc_profile.h"
#include "formats/png/png_image_loader.h"
#include "formats/png/png_reader.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"

#include "fuzz_png_check.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::readPngFrames([data, size](CPngReader& reader) { return reader.openMemory(data, size); });
    const TPngLimits limits = fuzz::fuzzPngLimits();
    CImage32 narrow;
    CImage64 wide;
    CImage8 grey;
    TPngLoadInfo info;
    if (decodePngImage(data, size, narrow, &info, limits)
        && (uint32_t(narrow.width) != info.header.width || uint32_t(narrow.height) != info.header.height))
        std::abort();
    (void)decodePngImage(data, size, wide, nullptr, limits);
    (void)decodePngImage(data, size, grey, nullptr, limits);
    std::vector<uint8_t> profile;
    (void)readPngIccProfile(data, size, profile);
    return 0;
}
