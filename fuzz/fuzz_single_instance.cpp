// Fuzz target: arbitrary bytes as what a later start sends the running
// program over its local socket. The receiver gathers the bytes as they
// arrive and decodes after each piece, so every cut of a message is tried:
// a message that decodes whole must read as incomplete at every shorter
// length (never as bad, never as another list), and the files it gives must
// come back the same through the sender's encoding.
#include "ui/app/single_instance.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QStringList files;
    const SingleInstance::Decode whole = SingleInstance::decodeFiles(bytes, &files);
    if (whole != SingleInstance::Decode::Complete)
        return 0;
    if (files.size() > SingleInstance::kMaxFiles)
        std::abort();
    // The cuts a socket is most likely to make, and a spread of the others.
    const int n = bytes.size();
    const int step = std::max(1, n / 64);
    for (int cut = 0; cut < n; cut += (cut < 16 ? 1 : step)) {
        QStringList partial;
        if (SingleInstance::decodeFiles(bytes.left(cut), &partial) != SingleInstance::Decode::Incomplete)
            std::abort();
    }
    // Bytes that are no UTF-8 read as replacement characters, which take
    // three bytes each: such a path may grow past what one message holds.
    for (const QString& f : files)
        if (f.toUtf8().size() > SingleInstance::kMaxPathBytes)
            return 0;
    QStringList again;
    if (SingleInstance::decodeFiles(SingleInstance::encodeFiles(files), &again) != SingleInstance::Decode::Complete ||
        again != files)
        std::abort();
    return 0;
}
