/*
 * Keeps the recent lists free of repeats by comparing paths in one cleaned textual form; picking
 * an entry is what checks that it still exists.
 */
#include "ui/app/persistent_lists.h"

#include "ui/app/settings_io.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace vemo {

namespace {

QString listedForm(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

} // namespace

void addRecentPath(QStringList& list, const QString& path)
{
    if (path.isEmpty())
        return;
    const QString entry = listedForm(path);
    // Walks backwards so that a removal does not shift the entries still to be compared; "/a/./b"
    // goes when "/a/b" is added.
    for (int i = list.size() - 1; i >= 0; --i)
        if (listedForm(list[i]) == entry)
            list.removeAt(i);
    list.prepend(entry);
    while (list.size() > kRecentListLength)
        list.removeLast();
}

void addRecentFile(TStoredSettings& stored, const QString& path)
{
    if (path.isEmpty())
        return;
    addRecentPath(stored.recentFiles, path);
    addRecentPath(stored.recentFolders, QFileInfo(listedForm(path)).absoluteDir().absolutePath());
}

TRecentPick pickRecentEntry(QStringList& list, int index, QString& path)
{
    if (index < 0 || index >= list.size())
        return TRecentPick::kNone;
    // Copied out before any removal, so the caller still has the path of a missing entry.
    path = list[index];
    if (QFileInfo::exists(path))
        return TRecentPick::kFound;
    list.removeAt(index);
    return TRecentPick::kMissing;
}

} // namespace vemo
