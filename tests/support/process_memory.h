// The process's resident memory from /proc/self/status, and its peak reset,
// for tests that hold a reader to a memory bound.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>

namespace vemo {
namespace test {

// The value of a "Name:   1234 kB" line of /proc/self/status in bytes; -1
// when there is none.
inline qint64 processStatusBytes(const char* name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Starts the peak (VmHWM) anew at the present size; false where the kernel
// does not allow it.
inline bool resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

} // namespace test
} // namespace vemo
