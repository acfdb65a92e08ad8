// The File menu's commands that need no document window yet, the rules of
// opening and saving by suffix, and the File and Edit menus' refresh before
// they open.
#pragma once

#include <QtCore/QString>

namespace vemo {

class ActionRegistry;

// Shows the folder in the system's file browser, under the wait cursor.
void showFolderInFileBrowser(const QString& folder);

// The Edit menu rows' enabled, visible and checked states from the
// program's state (the File menu's refresh, with its recent lists, is
// refreshFileMenuWithRecent).
void refreshEditMenu(ActionRegistry& registry);

// New via Clipboard on the installed document windows (nothing without
// them).
void fileNewClip();

// How a file is opened, by its suffix (compared in lower case).
enum TOpenRoad : int {
    kOpenPng,     // "png": the engine's PNG reader
    kOpenApng,    // "apng": the same, for an animated file only
    kOpenRaster,  // "jpg", "jpeg", "jpe", "bmp", "gif": Qt's image readers
    kOpenTiff,    // "tif", "tiff": the engine's TIFF reader
    kOpenKvp,     // the program's own documents
    kOpenPsd,     // layered PSD
    kOpenUnknown, // "Failed to open"
};
TOpenRoad openRoadForPath(const QString& path);

// The Open dialog's filter list.
QString openFileFilters();

// The suffixes saved as one flattened image: png, jpg, jpeg, jpe, bmp
// (given in lower case).
bool isFlatSaveSuffix(const QString& suffix);

// The path without the suffix of its file name: the last "." of the last
// path element, never one of a folder ("/home/jane.doe/Desktop" stays as it
// is) nor the leading dot of a hidden file's name. Either separator counts.
QString cutFileSuffix(const QString& path);

// What the Save As dialog proposes: an untitled document the save folder,
// any other its name without the suffix.
QString proposedSaveName(const QString& documentName, const QString& saveFolder);

// The first suffix of a filter such as "PNG (*.png)", with its dot; empty
// when the filter names none.
QString firstFilterSuffix(const QString& filter);

} // namespace vemo
