// Where the brush list comes from at start-up and where it goes at the end:
// the list file when it exists and reads, else the older settings-file list
// once (when a path for it is given), else the brush files shipped with the
// program or, without them, the built-in brushes (the erasers for the
// eraser list). A damaged file, or damaged entries in it, are reported
// in the debug log and skipped; the rest of the list loads.
#pragma once

#include "formats/kvp/brush_list_xml.h"

#include <QtCore/QString>

#include <vector>

class CBrushListData;

struct TBrushListLoad {
    bool fromFile = false; // false: the defaults were built
    bool fromLegacy = false; // taken over from the older settings file
    int skipped = 0;       // damaged entries left out of the file
};

enum class TBrushListKind { Brushes, Erasers };

// The older list's groups (names and whether each is open) come from the
// group file beside it, when one is given.
TBrushListLoad loadBrushListOrDefaults(CBrushListData& list, const QString& path, TBrushListKind kind,
                                       const QString& legacyPath = QString(),
                                       const QString& legacyGroupPath = QString());
// The groups of an older group file ("0/name", "0/expand", ...): up to the
// first index without a name, each open unless its "expand" says otherwise.
// None for a missing or unreadable file.
std::vector<vemo::TBrushGroup> readBrushGroupIni(const QString& path);
// False, the file as it was, when it could not be written.
bool saveBrushList(const CBrushListData& list, const QString& path);

// A plain file name inside folder (no folder part, not "." or ".."), with
// the path it names; false for anything else, so a name taken from a brush
// never reaches outside its folder.
bool fileInFolder(const QString& folder, const QString& name, QString* path);

// Copies a file into a brush folder under "<seconds>_" and the file's own
// name, seconds since 1970 now (or as given); when that is taken, as by a
// second file of the same name within the second, "<seconds>_<n>_" with
// the first free n from 2. Returns that name; empty when the copy failed
// (nothing is left behind).
QString adoptTipImage(const QString& source, const QString& folder);
QString adoptTipImage(const QString& source, const QString& folder, qint64 seconds);

// Makes the file readable and writable by its owner, keeping its other
// permission bits.
bool makeOwnerWritable(const QString& path);
