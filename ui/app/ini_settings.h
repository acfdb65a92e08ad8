// Settings files: INI, text in UTF-8, held in a QSettings that the callers
// read and change. The file is read as plain values (core/ini_text.h):
// texts, numbers, byte strings and geometry, never an object a value
// describes. It is written in Qt's INI form (iniSettingsText) through the
// replacing file, never by QSettings itself: a write that fails (a full
// disk, a read-only file) leaves the previous file as it was and says so.
#pragma once

#include <QtCore/QMap>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

// The values of one settings file. QSettings keeps them in memory only (its
// own file is a name no file system has); save() writes the file, and so
// do the QSettings moments of writing: the update after a change once the
// event loop runs, and the end of the object. The file is written readable
// and writable by its owner only (it may hold a service's key).
//
// status() says nothing about the file: save() does.
class CIniSettings final : public QSettings {
public:
    explicit CIniSettings(const QString& path);
    ~CIniSettings() override;

    // Writes what changed since the file was read or last written: the
    // keys set or removed here go onto the file as it is now (another
    // writer's keys stay), and the values here then match the file. True
    // when nothing changed or the file was written; false, the file as it
    // was (vemo::lastReplaceFailure says why), when the write failed, and
    // the changes wait for the next save. A group left open stays open (as
    // one group, however many it was opened as).
    [[nodiscard]] bool save();

    const QString& path() const { return m_path; }

protected:
    bool event(QEvent* event) override;

private:
    QMap<QString, QVariant> currentValues() const;
    bool saveAll();

    QString m_path;
    // The values as the file held them at the last read or write.
    QMap<QString, QVariant> m_saved;
};

// The INI file at path.
std::unique_ptr<QSettings> newIniSettings(const QString& path);

// Saves settings made by newIniSettings (CIniSettings::save); false for any
// other QSettings, which the program does not write.
[[nodiscard]] bool saveIniSettings(QSettings& settings);

// The file's values as the settings read them (plain values; empty when
// the file is missing, too long or unreadable).
QMap<QString, QVariant> readIniSettingsValues(const QString& path);

// The installation id stored under "uuid" in config, taken as it stands; a
// new random one in braced lower-case form ("{xxxxxxxx-...}") when none is
// stored. The caller writes it back at close, so it stays across runs.
QString installationId(const QSettings& config);
