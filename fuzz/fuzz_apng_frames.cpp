// Fuzz target: arbitrary bytes as an animated PNG whose frames are read for
// a document of frames.
#include "commands/document_image_files.h"
#include "formats/png/png_reader.h"

#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "input.apng");
    if (path.empty())
        return 0;
    vemo::TApngFrameList list;
    (void)vemo::loadApngFrameList(path, list);
    return 0;
}
