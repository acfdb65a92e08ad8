// Fuzz target: arbitrary bytes as a palette XML file and as a palette INI
// file. A refused file leaves the palette as it was; a palette read must
// survive a write and a second read unchanged.
#include "formats/palette/palette_files.h"

#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>

namespace {

const vemo::TSwatchList kBefore{{0xFF102030u, L"before"}};

void xml(const uint8_t* data, size_t size)
{
    vemo::TSwatchList palette = kBefore;
    if (!vemo::parsePaletteXml(reinterpret_cast<const char*>(data), size, palette)) {
        if (palette != kBefore)
            std::abort();
        return;
    }
    const std::string text = vemo::paletteXml(palette);
    vemo::TSwatchList again;
    if (!vemo::parsePaletteXml(text.data(), text.size(), again))
        std::abort();
    // Names keep what XML can carry; colours always come back.
    if (again.size() != palette.size())
        std::abort();
    for (size_t i = 0; i < again.size(); ++i)
        if (again[i].color != palette[i].color)
            std::abort();
}

void ini(const uint8_t* data, size_t size)
{
    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "Palette.ini");
    if (path.empty())
        return;
    vemo::TSwatchList palette = kBefore;
    if (vemo::readPaletteIni(QString::fromStdWString(path), palette) != vemo::kPaletteIniOk) {
        if (palette != kBefore)
            std::abort();
        return;
    }
    const QString again = QString::fromStdWString(vemo::fuzz::fuzzPath("again.ini"));
    vemo::TSwatchList back;
    if (vemo::writePaletteIni(again, palette) &&
        (vemo::readPaletteIni(again, back) != vemo::kPaletteIniOk || back != palette))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xml(data, size);
    ini(data, size);
    return 0;
}
