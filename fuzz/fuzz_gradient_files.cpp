// Fuzz target: arbitrary bytes as a gradient list file and as a single
// gradient file. A refused file changes nothing; every gradient read is
// usable (its tables build inside their bounds) and survives a write and a
// second read unchanged.
#include "formats/palette/gradient_files.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkUsable(const vemo::CGradient& g)
{
    if (g.stopCount() < 2 || g.repeat() < 1 || g.repeat() > vemo::kGradientMaxRepeat)
        std::abort();
    vemo::TGradientTable t;
    g.buildTable(t, 0xFF000000u, 0xFFFFFFFFu);
    vemo::TGradientTable64 t64;
    g.buildTable64(t64, 0xFF000000u, 0xFFFFFFFFu);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    std::vector<vemo::CGradient> list(1);
    list[0].setName(L"before");
    if (vemo::parseGradientList(text, size, list) != vemo::kGradientFileOk) {
        if (list.size() != 1 || list[0].name() != L"before")
            std::abort();
    } else {
        for (const vemo::CGradient& g : list)
            checkUsable(g);
        const std::string written = vemo::gradientListXml(list);
        std::vector<vemo::CGradient> again;
        if (vemo::parseGradientList(written.data(), written.size(), again) != vemo::kGradientFileOk ||
            again.size() != list.size() || vemo::gradientListXml(again) != written)
            std::abort();
    }
    vemo::CGradient one;
    if (vemo::parseGradientFile(text, size, one))
        checkUsable(one);
    return 0;
}
