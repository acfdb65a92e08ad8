// For fuzz targets whose readers take a path: the input written to a file of
// a private folder that lasts as long as the process.
#pragma once

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo::fuzz {

inline const QTemporaryDir& fuzzFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// A path in that folder.
inline std::wstring fuzzPath(const char* name)
{
    return fuzzFolder().filePath(QString::fromLatin1(name)).toStdWString();
}

// The bytes as the whole content of the file name; empty when they could
// not be written.
inline std::wstring writeInputFile(const uint8_t* data, size_t size, const char* name)
{
    if (!fuzzFolder().isValid())
        return std::wstring();
    const std::wstring path = fuzzPath(name);
    QFile f(QString::fromStdWString(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::wstring();
    if (size > 0 && f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return std::wstring();
    return path;
}

} // namespace vemo::fuzz
