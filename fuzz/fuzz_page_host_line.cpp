// Fuzz target: arbitrary bytes as what the store page's host process writes
// to the program, one message a line. A line is read only when it is whole
// and checked: what is read is written back as the very same line, with a
// window id above 0, an id of 0 or more and an absolute address. The same
// holds for the page line the program writes to the host.
#include "web/page_host_message.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    for (const QByteArray& line : bytes.split('\n')) {
        QUrl page;
        if (vemo::parsePageHostPageLine(line, &page) &&
            (vemo::pageHostPageLine(page) != line + '\n' || page.isRelative()))
            std::abort();
        vemo::TPageHostMessage message;
        if (!vemo::parsePageHostLine(line, &message))
            continue;
        if (vemo::pageHostLine(message) != line + '\n' || line.size() >= vemo::kMaxPageHostLine)
            std::abort();
        if (message.kind == vemo::TPageHostMessage::Window && message.window == 0)
            std::abort();
        if (message.id < 0)
            std::abort();
        const bool addressed =
            message.kind == vemo::TPageHostMessage::Brush || message.kind == vemo::TPageHostMessage::Link;
        if (addressed && (!message.url.isValid() || message.url.isRelative()))
            std::abort();
    }
    return 0;
}
