#include "ui/panels/brushes/brush_preset_files.h"

#include "core/replacing_file.h"

#include <QtCore/QFileInfo>

int installBrushPresetFiles(const QString& tipFolder, const QString& textureFolder)
{
    int count = 0;
    for (int i = 0; i < kBrushPresetFileCount; ++i) {
        const TBrushPresetFile& file = kBrushPresetFiles[i];
        const QString& folder = file.folder == TBrushPresetFile::kTips ? tipFolder : textureFolder;
        if (folder.isEmpty())
            continue;
        const QString path = folder + QString::fromUtf8(file.name);
        if (QFileInfo::exists(path))
            continue;
        // Written whole beside its target; a file that appeared meanwhile stays.
        if (vemo::createFileWith(path.toStdWString(), file.bytes, file.size))
            ++count;
    }
    return count;
}
