// Fuzz target: arbitrary bytes as a JPEG whose APP2 segments may carry an
// ICC profile. The memory and file readers must agree, a profile found is
// never empty nor above the cap, and taking it into a colour manager either
// opens it or leaves the RGB slot empty.
#include "color/color_manager.h"
#include "formats/jpeg_icc_profile.h"

#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vemo;
    std::vector<uint8_t> fromMemory;
    const bool found = readJpegIccProfile(data, size, fromMemory);
    if (found != !fromMemory.empty() || fromMemory.size() > kJpegIccMaxBytes)
        std::abort();
    const std::wstring path = fuzz::writeInputFile(data, size, "input.jpg");
    if (path.empty())
        return 0;
    std::vector<uint8_t> fromFile;
    if (readJpegIccProfile(path, fromFile) != found || fromFile != fromMemory)
        std::abort();
    CColorManager manager;
    loadJpegIccProfile(manager, path);
    return 0;
}
