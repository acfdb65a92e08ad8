// Fuzz target: arbitrary bytes as an ICC profile, in each slot of a colour
// manager (setProfileData) and as a file of a profile folder (the scan that
// probes it and reads its description). A profile a slot accepts must build
// the transforms it takes part in, or refuse them, and convert a row either
// way; a scan lists a file in at most one list, with its description.
#include "brush/paint_state.h"
#include "color/color_manager.h"

#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace vemo;

// Real profiles are a few kilobytes; Little CMS reads tags lazily, so larger
// inputs add only allocation.
constexpr size_t kMaxInput = 256 << 10;

void useSlot(int slot, const uint8_t* data, size_t size)
{
    CColorManager manager;
    if (!manager.setProfileData(slot, data, size))
        return;
    manager.prepareTransforms();
    uint8_t rgb[4 * 8] = {0, 0, 0, 255, 255, 255, 255, 255, 12, 200, 99, 128};
    uint8_t out[4 * 8] = {};
    uint16_t cmyk[4 * 8] = {};
    for (int kind = 0; kind < CColorManager::kTransformCount; ++kind)
        if (manager.hasTransform(kind))
            (void)manager.transformRow(kind, kind == CColorManager::kCmykToDisplay ? static_cast<const void*>(cmyk) : rgb,
                                       kind == CColorManager::kRgbToCmyk ? static_cast<void*>(cmyk) : out, 8);
    manager.toCmykRow(rgb, cmyk, 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    for (int slot : {int(CColorManager::kMonitorSlot), int(CColorManager::kCmykSlot), int(CColorManager::kRgbSlot)})
        useSlot(slot, data, size);
    const std::wstring path = fuzz::writeInputFile(data, size, "input.icc");
    if (path.empty())
        return 0;
    TColorProfileSettings settings;
    const bool listed = settings.scanProfiles(path);
    const size_t entries = settings.rgbPaths.size() + settings.cmykPaths.size();
    if (entries != (listed ? 1u : 0u) || settings.rgbPaths.size() != settings.rgbDescriptions.size()
        || settings.cmykPaths.size() != settings.cmykDescriptions.size())
        std::abort();
    settings.truncateDescriptions(8);
    return 0;
}
