// Fuzz target: arbitrary bytes as a PNG or APNG file on disk, through every
// reader that takes a path: the frame reader, the plain loaders at 8, 32
// and 64 bits, the animation summary (readApngInfo, isApngFile,
// apngDuration), the frame list (loadApngFrames, its byte cap kept low) and
// the iCCP loaders. Frames a reader calls clean must be the header's size;
// anything else only has to end without harm.
#include "color/color_manager.h"
#include "formats/png/png_icc_profile.h"
#include "formats/png/png_image_loader.h"
#include "formats/png/png_reader.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"

#include "fuzz_input_file.h"
#include "fuzz_png_check.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace vemo;

// Larger inputs only spend the time on inflating.
constexpr size_t kMaxInput = 256 << 10;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    const std::wstring path = fuzz::writeInputFile(data, size, "input.png");
    if (path.empty())
        return 0;
    fuzz::readPngFrames([&path](CPngReader& reader) { return reader.open(path); });
    const TPngLimits limits = fuzz::fuzzPngLimits();
    CImage32 narrow;
    CImage64 wide;
    CImage8 grey;
    (void)loadPngImage(path, narrow, nullptr, limits);
    (void)loadPngImage(path, wide, nullptr, limits);
    (void)loadPngImage(path, grey, nullptr, limits);

    int width = 0, height = 0, frames = 0, plays = 0;
    (void)readApngInfo(path, width, height, frames, plays);
    (void)isApngFile(path);
    (void)apngDuration(path);
    TApngFrameList list;
    TPngError error = kPngOk;
    if (loadApngFrames(path, list, &error, size_t(16) << 20)) {
        if (list.count < 1 || list.count > TApngFrameList::kMaxFrames)
            std::abort();
        for (int i = 0; i < list.count; ++i)
            if (!list.frame(i))
                std::abort(); // a kept frame has its image
    }

    std::vector<uint8_t> profile;
    (void)readPngIccProfile(path, profile);
    CColorManager manager;
    (void)loadPngIccProfile(manager, path);
    return 0;
}
