// Runs one fuzz target over every file of the folders (or files) given, the
// way libFuzzer would replay a corpus; exits non-zero when the target is
// unknown or no file could be read.
//
//   replay_corpora TARGET PATH...
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>

#include "replay_targets.h"

static bool runFile(int (*target)(const uint8_t*, size_t), const QString& path)
{
    std::ifstream in(QFile::encodeName(path).constData(), std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target(bytes.data(), bytes.size());
    return true;
}

int main(int argc, char** argv)
{
    int (*target)(const uint8_t*, size_t) = nullptr;
    for (const TReplayTarget& t : kReplayTargets) {
        if (argc > 1 && std::strcmp(argv[1], t.name) == 0)
            target = t.run;
    }
    if (!target) {
        std::fprintf(stderr, "usage: %s TARGET PATH...; the targets:", argv[0]);
        for (const TReplayTarget& t : kReplayTargets)
            std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                count += runFile(target, it.next()) ? 1 : 0;
        } else {
            count += runFile(target, arg) ? 1 : 0;
        }
    }
    std::printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
