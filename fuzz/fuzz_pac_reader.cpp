// Fuzz target: the chunk reader over arbitrary file bytes.
#include "core/pac_container.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Writes the input to one scratch file per process, then looks up chunks in it by name through
// CPacReader at two base offsets, copies each to a writer on /dev/null, and ends with a one-shot
// readPacChunk. Blocks handed back belong to the caller, which frees them.
static const std::wstring& scratchPath()
{
    // The process id keeps parallel fuzzing processes from overwriting each other's input.
    static const std::wstring path =
        (QDir::tempPath() + "/marrowlark-fuzz-pac-" + QString::number(getpid()) + ".pac").toStdWString();
    return path;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The inner scope closes the file, flushing its buffer before the reader opens the path.
    const std::wstring& path = scratchPath();
    {
        QFile f(QString::fromStdWString(path));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    // Look up the name the first header carries, if any, plus a fixed one.
    std::string names[2] = {"a", "thumbnail"};
    if (size >= sizeof(vemo::TPacHeader)) {
        vemo::TPacHeader h;
        // Copied because data need not be aligned for the struct.
        std::memcpy(&h, data, sizeof h);
        names[0] = vemo::pacHeaderName(h);
    }

    vemo::CPacReader reader;
    if (!reader.open(path))
        return 0;
    // The second base is 0 to 63: a first byte of 70 gives 6.
    for (int base : {0, int(size ? data[0] % 64 : 0)}) {
        reader.setBaseOffset(base);
        for (const std::string& name : names) {
            vemo::TPacHeader header;
            void* block = nullptr;
            if (reader.readChunk(name, header, block) && block && header.rawSize > 0) {
                // Touch the block end to end: a short block would show here.
                volatile uint8_t sink = static_cast<uint8_t*>(block)[header.rawSize - 1];
                (void)sink;
            }
            // Outside the if, so a block left by a failed read is freed too; null is harmless.
            std::free(block);
            vemo::CPacWriter writer;
            if (writer.open(L"/dev/null")) {
                (void)reader.copyChunkTo(name, "copy", writer);
                (void)writer.close();
            }
        }
    }
    vemo::TPacHeader header;
    void* block = nullptr;
    (void)vemo::readPacChunk(path, 0, names[0], header, block);
    std::free(block);
    return 0;
}
