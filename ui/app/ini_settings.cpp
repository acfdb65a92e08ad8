#include "ui/app/ini_settings.h"

#include "core/ini_text.h"
#include "core/replacing_file.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QUuid>

namespace {

// Larger files are no settings of this program.
constexpr qint64 kMaxSettingsBytes = 16 << 20;

// Reads the INI form as plain values: a value such as "@Variant(...)" would
// make Qt's reader build whatever object it describes (a pixmap, say).
bool readSettings(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray bytes = device.read(kMaxSettingsBytes + 1);
    if (bytes.size() > kMaxSettingsBytes)
        return false;
    const vemo::CIniText ini(bytes, vemo::kIniSettingsValues);
    for (auto it = ini.values().constBegin(); it != ini.values().constEnd(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

// Writes through Qt's own INI writer, which puts the values in the form
// the reader above and earlier versions read: into a hidden temporary file
// beside the settings file (where the next write finds it should a crash
// leave it), then into the device.
bool writeSettings(QIODevice& device, const QSettings::SettingsMap& map)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (!file)
        return false;
    // The settings may hold a service's key: readable by their owner only.
    (void)file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QFileInfo target(file->fileName());
    (void)vemo::removeStaleTempFiles(target.absoluteFilePath().toStdWString());
    const std::wstring temp = vemo::createTempFileFor(target.absolutePath().toStdWString(),
                                                      target.fileName().toStdWString(), L".ini");
    if (temp.empty())
        return false;
    const QString tempPath = QString::fromStdWString(temp);
    QByteArray bytes;
    bool written = false;
    {
        QSettings qt(tempPath, QSettings::IniFormat);
        qt.setIniCodec("UTF-8");
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            qt.setValue(it.key(), it.value());
        qt.sync();
        written = qt.status() == QSettings::NoError;
    }
    QFile f(tempPath);
    if (written && f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    f.close();
    QFile::remove(tempPath);
    return written && device.write(bytes) == bytes.size();
}

QSettings::Format settingsFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), &readSettings, &writeSettings);
    return format;
}

} // namespace

std::unique_ptr<QSettings> newIniSettings(const QString& path)
{
    return std::make_unique<QSettings>(path, settingsFormat());
}

QString installationId(const QSettings& config)
{
    const QString key = QStringLiteral("uuid");
    if (config.contains(key))
        return config.value(key).toString();
    return QUuid::createUuid().toString(QUuid::WithBraces).toLower();
}
