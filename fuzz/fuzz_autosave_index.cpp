// Fuzz target: arbitrary bytes as the autosave index file. The reader must
// give a path (or "Untitled") for anything; a path it gives must survive a
// write and a second read unchanged.
#include "formats/kvp/autosave.h"

#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "auto_save_path.xml");
    if (path.empty())
        return 0;
    const std::wstring documentPath = vemo::readAutoSaveIndex(path);
    const std::wstring again = vemo::fuzz::fuzzPath("again.xml");
    if (vemo::writeAutoSaveIndex(again, documentPath) && vemo::readAutoSaveIndex(again) != documentPath)
        std::abort(); // what the reader gives, the writer must keep
    return 0;
}
