// Fuzz target: arbitrary bytes read as a PSD file from memory (the checks
// are in fuzz_psd_check.h).
#include "fuzz_psd_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return vemo::fuzz::checkPsdRead(data, size, [data, size](vemo::CMangaDoc& doc, vemo::TPsdReadOption& options) {
        return vemo::readPsdFromMemory(data, size, doc, options, nullptr);
    });
}
