#include "ui/widgets/dropped_files.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>

namespace vemo {

QString droppedLocalFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return QString();
    // "file:name" names no place, and "file://host/x" (read as "//host/x")
    // a file of another machine; a NUL from "%00" would cut the path
    // short where the system reads it, naming another file.
    const QString path = url.toLocalFile();
    if (path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("//")) && !path.contains(QChar(0)))
        return path;
    return QString();
}

QStringList droppedLocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        const QString path = droppedLocalFile(url);
        if (!path.isEmpty())
            files << path;
    }
    return files;
}

} // namespace vemo
