// Fuzz target: arbitrary bytes as the brush list file (XML) and as the
// older brush list settings file (INI). Neither may crash, leak or build
// more entries than the INI reader's limit.
#include "formats/kvp/brush_list_ini.h"
#include "formats/kvp/brush_list_xml.h"

#include "fuzz_app.h"
#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vemo::fuzz::ensureApplication();
    vemo::TBrushListFile list;
    (void)vemo::parseBrushListXml(reinterpret_cast<const char*>(data), size, list);

    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "Brush.ini");
    if (path.empty())
        return 0;
    std::vector<std::unique_ptr<vemo::CBrushInfo>> brushes;
    int active = 0;
    const int added = vemo::loadBrushListIni(path, brushes, active);
    if (added < 0 || added > vemo::kMaxBrushListIniEntries || size_t(added) != brushes.size())
        std::abort();
    return 0;
}
