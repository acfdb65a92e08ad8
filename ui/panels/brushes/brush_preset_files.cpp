/*
 * Writes the built-in preset files into the tip and texture folders, leaving existing files alone,
 * and returns how many it added; a file that fails is passed over.
 */
#include "ui/panels/brushes/brush_preset_files.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>

int installBrushPresetFiles(const QString& tipFolder, const QString& textureFolder)
{
    int count = 0;
    for (int i = 0; i < kBrushPresetFileCount; ++i) {
        const TBrushPresetFile& file = kBrushPresetFiles[i];
        const QString& folder = file.folder == TBrushPresetFile::kTips ? tipFolder : textureFolder;
        if (folder.isEmpty())
            continue;
        // Joined as they stand, so the folder has to end with its separator.
        const QString path = folder + QString::fromUtf8(file.name);
        if (QFileInfo::exists(path))
            continue;
        // The move fails rather than replace a file that appeared meanwhile.
        QTemporaryFile part(folder + QStringLiteral(".preset-XXXXXX"));
        // The flush brings out write errors before the file gets its final name.
        if (!part.open() || part.write(file.bytes, qint64(file.size)) != qint64(file.size) || !part.flush())
            continue;
        part.close();
        if (QFile::rename(part.fileName(), path))
            ++count;
    }
    return count;
}
