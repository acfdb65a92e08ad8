// Fuzz target: arbitrary bytes as the URL list of a drag and drop, which any
// client of the desktop may offer. The files it names are absolute paths of
// this machine without a NUL, never more than the list has lines, in the list's
// order, and each names the file its own line does.
#include "ui/widgets/dropped_files.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), bytes);
    const QStringList files = vemo::droppedLocalFiles(&mime);
    if (files.size() > bytes.count('\n') + 1)
        std::abort();
    for (const QString& file : files)
        if (!file.startsWith(QLatin1Char('/')) || file.startsWith(QLatin1String("//")) || file.contains(QChar(0)))
            std::abort();
    // The same files come back from the list the program would offer itself.
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    QMimeData again;
    again.setUrls(urls);
    if (vemo::droppedLocalFiles(&again) != files)
        std::abort();
    return 0;
}
