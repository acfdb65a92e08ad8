// Settings files: INI through QSettings, text in UTF-8.
#pragma once

#include <QtCore/QString>

#include <memory>

class QSettings;

// The INI file at path; QSettings writes it through a temporary file and a
// rename, so a failed write leaves the previous file.
std::unique_ptr<QSettings> newIniSettings(const QString& path);
