// Fuzz target: arbitrary bytes as the display profile file the settings
// name (or another client put in the X root window's property): the check
// that takes only an RGB profile Little CMS can build a transform from, and
// the colour manager that then converts the canvas for the display. What
// the check keeps is the file's bytes, unchanged, and a row converts
// whether the manager took them or not.
#include "color/color_manager.h"
#include "core/numeric.h"
#include "image/image32.h"
#include "ui/app/display_profile.h"

#include "fuzz_app.h"
#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Real profiles are a few kilobytes; Little CMS reads tags lazily, so larger
// inputs add only allocation.
constexpr size_t kMaxInput = 256 << 10;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    vemo::fuzz::ensureApplication();
    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "display.icc");
    if (path.empty())
        return 0;
    vemo::setDisplayProfileName(path);
    const QByteArray kept = vemo::displayProfileBytes();
    if (!kept.isEmpty() && kept != QByteArray(reinterpret_cast<const char*>(data), int(size)))
        std::abort();
    vemo::CColorManager manager;
    vemo::applyDisplayProfile(manager, true);
    manager.prepareTransforms();
    vemo::CImage32 row;
    if (!row.resize(8, 1))
        return 0;
    for (int x = 0; x < 8; ++x)
        row.setPixelUnchecked(x, 0, 0xFF000000u | uint32_t(x * 0x1F2F3F));
    manager.convertForDisplay(row, vemo::TRect(0, 0, 8, 1));
    return 0;
}
