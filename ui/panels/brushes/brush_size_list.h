// The brush size list outside the panel: its settings file (entry i as the
// double "size" in group i, read until the first missing entry) and its
// plain-text form in the edit dialog (one size per line).
#pragma once

#include <QtCore/QString>

#include <vector>

// Sizes read from the file; invalid values, and those parseBrushSizeText
// would drop (not above 0 and at most 2000), are skipped. An empty result
// means the caller uses the default list.
std::vector<double> readBrushSizeFile(const QString& path);
// Replaces the file's entries by the list; false when it could not be
// written (the previous file then stays as it was).
bool writeBrushSizeFile(const QString& path, const std::vector<double>& sizes);

// One line per size, up to 6 significant digits (0.5, 1.5, 2000).
QString brushSizeText(const std::vector<double>& sizes);
// The lines that read as a number above 0 and at most 2000, in their order,
// duplicates kept; every other line is dropped.
std::vector<double> parseBrushSizeText(const QString& text);
