// The recent-file and recent-folder lists the File menu offers: newest
// first, each path once, at most eight. Config.ini keeps them between runs
// (settings_io's "mru/" keys).
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace vemo {

struct TStoredSettings;

constexpr int kRecentListLength = 8;

// Puts path at the head of list with "/" separators; an entry naming the
// same path (after cleaning "." and ".." parts) goes, and the oldest fall
// off past kRecentListLength. An empty path changes nothing.
void addRecentPath(QStringList& list, const QString& path);

// The file at the head of the recent files, its absolute folder at the head
// of the recent folders.
void addRecentFile(TStoredSettings& stored, const QString& path);

enum class TRecentPick : int {
    kNone,    // no entry at that index
    kFound,   // path holds the entry; it still exists
    kMissing, // path holds the entry, which no longer exists; it was removed
};

// The entry at index of list, checked against the disk: an entry whose file
// or folder is gone is taken off the list so it is offered no more.
TRecentPick pickRecentEntry(QStringList& list, int index, QString& path);

} // namespace vemo
