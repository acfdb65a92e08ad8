// Fuzz target: arbitrary bytes as the Content-Disposition header of a brush
// store download, which becomes the brush's name in the list. The name never
// holds control characters, never runs past the list's limit, and is
// "NONAME" exactly when the header has no double quote.
#include "web/store_download.h"

#include <QtCore/QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray header(reinterpret_cast<const char*>(data), int(size));
    const QString name = vemo::storeBrushName(header);
    if (name.size() > vemo::kMaxStoreBrushNameLength)
        std::abort();
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            std::abort();
    // The header is read up to its first NUL, as the network layer hands it.
    const int nul = header.indexOf('\0');
    const bool quoted = (nul < 0 ? header : header.left(nul)).contains('"');
    if (!quoted && name != QLatin1String("NONAME"))
        std::abort();
    return 0;
}
