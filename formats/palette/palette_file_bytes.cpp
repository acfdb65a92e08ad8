/*
 * Reads small files whole under a size limit, sets damaged ones aside, and checks that XML text
 * reaches the end of its root element.
 */
#include "formats/palette/palette_file_bytes.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cctype>

namespace vemo {

TResourceRead readResourceFile(const std::wstring& path, long long maxBytes, std::string& bytes)
{
    bytes.clear();
    const QString name = QString::fromStdWString(path);
    if (!QFileInfo::exists(name))
        return kResourceMissing;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return kResourceUnreadable;
    // Asking for one byte more than the limit exposes a file that grew after the size check.
    const QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes || file.error() != QFileDevice::NoError)
        return kResourceUnreadable;
    bytes.assign(data.constData(), size_t(data.size()));
    return kResourceReadOk;
}

bool keepDamagedFile(const std::wstring& path)
{
    const QString from = QString::fromStdWString(path);
    const QString aside = from + QStringLiteral(".damaged");
    // QFile::copy does not overwrite, so an older copy has to go first.
    QFile::remove(aside);
    return QFile::copy(from, aside);
}

bool endsByClosingRoot(const char* data, size_t n, const char* name, bool rootIsEmpty)
{
    while (n > 0 && (data[n - 1] == '\0' || std::isspace(static_cast<unsigned char>(data[n - 1]))))
        --n;
    const std::string tail = std::string("</") + name + ">";
    const std::string text(data, n);
    if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        return true;
    // The short form counts only for an empty root. Otherwise "<Root><a/>", cut off after a child,
    // would pass as whole.
    return rootIsEmpty && text.size() >= 2 && text.compare(text.size() - 2, 2, "/>") == 0;
}

} // namespace vemo
