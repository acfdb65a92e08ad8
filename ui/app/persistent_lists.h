// The recent-file and recent-folder lists the File menu offers: newest
// first, each path once, at most eight. Config.ini keeps them between runs
// (settings_io's "mru/" keys).
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <vector>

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

// The brush-size list file (BrushSize.ini): entry i is "i/size". Reading
// stops at the first missing entry; a value that is not a finite size above
// 0 (or a list longer than kMaxBrushSizes) is not this program's and is
// skipped. An empty result means the caller takes its default list.
constexpr int kMaxBrushSizes = 256;
std::vector<double> loadBrushSizes(const QString& path);
// Writes the list in order over whatever the file held; false when the file
// could not be written (the previous file then stays).
bool saveBrushSizes(const QString& path, const std::vector<double>& sizes);

// The colour history file (ColorHistory.ini): entry i is "i/r", "i/g" and
// "i/b", 0 to 255 each; alpha and names are not kept. Reading stops at the
// first entry without "r"; every colour read is opaque (0xAARRGGBB).
constexpr int kMaxColorHistory = 1024;
std::vector<uint32_t> loadColorHistory(const QString& path);
bool saveColorHistory(const QString& path, const std::vector<uint32_t>& colours);

} // namespace vemo
