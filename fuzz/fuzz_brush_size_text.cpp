// Fuzz target: arbitrary bytes as the text of the brush size list's edit
// dialog (one size per line, typed or pasted). Every size read lies in
// (0, 2000], and the list's own text form reads back as the same list:
// the sizes it shows are the sizes it keeps.
#include "ui/panels/brushes/brush_size_list.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const std::vector<double> sizes = parseBrushSizeText(text);
    for (const double s : sizes)
        if (!(s > 0.0 && s <= 2000.0))
            std::abort();
    // Written with 6 significant digits: the first reading rounds, every
    // later one keeps what it got.
    const QString shown = brushSizeText(sizes);
    const std::vector<double> read = parseBrushSizeText(shown);
    if (read.size() != sizes.size() || brushSizeText(read) != shown)
        std::abort();
    return 0;
}
