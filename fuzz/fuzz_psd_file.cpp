// Fuzz target: arbitrary bytes as a PSD file on disk, read through the
// path (the checks are in fuzz_psd_check.h).
#include "fuzz_input_file.h"
#include "fuzz_psd_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "input.psd");
    if (path.empty())
        return 0;
    return vemo::fuzz::checkPsdRead(data, size, [&path](vemo::CMangaDoc& doc, vemo::TPsdReadOption& options) {
        return vemo::readPsd(path, doc, options, nullptr);
    });
}
