// Fuzz target: arbitrary bytes opened as a brush file. The carried files go
// into two private folders, and nothing may land anywhere else: every file
// the import leaves is a plain file directly inside one of them. A refused
// file leaves the brush as it was.
#include "brush/brush_info.h"
#include "formats/kvp/brush_file.h"

#include "fuzz_input_file.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace vemo;

constexpr size_t kMaxInput = 64 << 10;

QString folderOf(const char* name)
{
    const QString path = fuzz::fuzzFolder().filePath(QString::fromLatin1(name));
    QDir().mkpath(path);
    return path;
}

// Every entry under the fuzz folder is the input itself or a plain file
// directly inside the tip or the texture folder.
void checkNothingEscaped(const QString& tips, const QString& textures, const QString& input)
{
    QDirIterator it(fuzz::fuzzFolder().path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString path = info.absoluteFilePath();
        if (path == input || path == tips || path == textures)
            continue;
        const QString parent = info.absolutePath();
        if (!info.isFile() || (parent != tips && parent != textures))
            std::abort();
    }
}

void emptyFolder(const QString& path)
{
    QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    const std::wstring path = fuzz::writeInputFile(data, size, "input.kvb");
    if (path.empty())
        return 0;
    const QString tips = QDir(folderOf("tips")).absolutePath();
    const QString textures = QDir(folderOf("textures")).absolutePath();
    CBrushInfo brush;
    brush.name = L"before";
    TBrushFileImport report;
    const bool opened = loadBrushFile(path, brush, tips.toStdWString() + L"/",
                                      textures.toStdWString() + L"/", false, &report);
    if (!opened && brush.name != L"before")
        std::abort();
    if (report.scriptInstalled)
        std::abort(); // never without the caller's word
    checkNothingEscaped(tips, textures,
                        QFileInfo(QString::fromStdWString(path)).absoluteFilePath());
    emptyFolder(tips);
    emptyFolder(textures);
    return 0;
}
