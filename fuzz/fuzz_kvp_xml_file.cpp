// Fuzz target: arbitrary bytes as a kvp file whose XML part is extracted to
// a file of its own; the part written must be what the in-memory extraction
// gives, and the file is removed by the caller whatever the outcome.
#include "formats/kvp/kvp_document.h"

#include "fuzz_input_file.h"

#include <QtCore/QFile>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = vemo::fuzz::writeInputFile(data, size, "input.kvp");
    if (path.empty())
        return 0;
    std::wstring part;
    int64_t start = 0, end = 0;
    const bool extracted = vemo::extractKvpXml(path, part, start, end);
    std::vector<char> bytes;
    int64_t start2 = 0, end2 = 0;
    const bool buffered = vemo::extractKvpXmlToBuffer(path, bytes, start2, end2);
    if (extracted != buffered)
        std::abort();
    if (extracted) {
        QFile f(QString::fromStdWString(part));
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray written = f.readAll();
        if (start != start2 || end != end2 || written != QByteArray(bytes.data(), int(bytes.size()) - 1))
            std::abort();
    }
    if (!part.empty())
        QFile::remove(QString::fromStdWString(part));
    return 0;
}
