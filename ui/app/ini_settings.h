// Settings files: INI through QSettings, text in UTF-8. The file is read as
// plain values (core/ini_text.h): texts, numbers, byte strings and geometry,
// never an object a value describes; it is written in Qt's INI form.
#pragma once

#include <QtCore/QString>

#include <memory>

class QSettings;

// The INI file at path; QSettings writes it through a temporary file and a
// rename, so a failed write leaves the previous file. The file is written
// readable and writable by its owner only (it may hold a service's key).
std::unique_ptr<QSettings> newIniSettings(const QString& path);

// The installation id stored under "uuid" in config, taken as it stands; a
// new random one in braced lower-case form ("{xxxxxxxx-...}") when none is
// stored. The caller writes it back at close, so it stays across runs.
QString installationId(const QSettings& config);
