#include "ui/app/ini_settings.h"

#include "core/ini_text.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include <atomic>

namespace {

// Larger files are no settings of this program.
constexpr qint64 kMaxSettingsBytes = 16 << 20;

// A name under the resource root that no resource has: QSettings finds no
// file there to read and can make none there (the resources take no new
// files), so it keeps its values in memory only. One per object, so that
// two objects never share QSettings' cache of one file's values.
QString inMemoryName()
{
    static std::atomic<quint64> next{0};
    return QStringLiteral(":/marrowlark-settings-in-memory/%1.ini").arg(++next);
}

// Whether the file would hold the same text for both.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const QString key = QStringLiteral("k");
    return vemo::iniSettingsText({{key, a}}, vemo::kIniUtf8) == vemo::iniSettingsText({{key, b}}, vemo::kIniUtf8);
}

// The file's values; false when it is there but could not be read.
bool readValues(const QString& path, QMap<QString, QVariant>& values)
{
    return vemo::readIniFileValues(path, kMaxSettingsBytes, vemo::kIniSettingsValues, values);
}

} // namespace

QMap<QString, QVariant> readIniSettingsValues(const QString& path)
{
    QMap<QString, QVariant> values;
    (void)readValues(path, values);
    return values;
}

CIniSettings::CIniSettings(const QString& path) : QSettings(inMemoryName(), QSettings::IniFormat), m_path(path)
{
    m_saved = readIniSettingsValues(path);
    for (auto it = m_saved.constBegin(); it != m_saved.constEnd(); ++it)
        setValue(it.key(), it.value());
}

CIniSettings::~CIniSettings()
{
    if (!save())
        qWarning("Marrowlark: the settings could not be written to %s", qPrintable(m_path));
}

QMap<QString, QVariant> CIniSettings::currentValues() const
{
    QMap<QString, QVariant> values;
    for (const QString& key : allKeys())
        values.insert(key, value(key));
    return values;
}

bool CIniSettings::save()
{
    // The keys are the whole file's, outside any group.
    const QString open = group();
    while (!group().isEmpty())
        endGroup();
    const bool saved = saveAll();
    if (!open.isEmpty())
        beginGroup(open);
    return saved;
}

bool CIniSettings::saveAll()
{
    const QMap<QString, QVariant> current = currentValues();
    QStringList changed, removed;
    for (auto it = current.constBegin(); it != current.constEnd(); ++it) {
        const auto saved = m_saved.constFind(it.key());
        if (saved == m_saved.constEnd() || !sameValue(saved.value(), it.value()))
            changed << it.key();
    }
    for (auto it = m_saved.constBegin(); it != m_saved.constEnd(); ++it)
        if (!current.contains(it.key()))
            removed << it.key();
    if (changed.isEmpty() && removed.isEmpty())
        return true;

    // The changes go onto the file as it is now; a file that is there but
    // cannot be read is not written over.
    QMap<QString, QVariant> merged;
    if (!readValues(m_path, merged))
        return false;
    for (const QString& key : changed)
        merged.insert(key, current.value(key));
    for (const QString& key : removed)
        merged.remove(key);
    (void)QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!vemo::writeIniSettingsFile(m_path, merged, vemo::kIniUtf8, true))
        return false;
    m_saved = merged;
    // What another writer changed in the file shows here as well.
    for (auto it = merged.constBegin(); it != merged.constEnd(); ++it)
        if (!current.contains(it.key()) || !sameValue(current.value(it.key()), it.value()))
            setValue(it.key(), it.value());
    for (auto it = current.constBegin(); it != current.constEnd(); ++it)
        if (!merged.contains(it.key()))
            remove(it.key());
    return true;
}

bool CIniSettings::event(QEvent* event)
{
    // QSettings writes its file on this update; here the file is ours. With
    // a group open (a caller between its keys) the write waits for the
    // next one, or the end.
    if (event->type() == QEvent::UpdateRequest && group().isEmpty() && !save())
        qWarning("Marrowlark: the settings could not be written to %s", qPrintable(m_path));
    return QSettings::event(event);
}

std::unique_ptr<QSettings> newIniSettings(const QString& path)
{
    return std::make_unique<CIniSettings>(path);
}

bool saveIniSettings(QSettings& settings)
{
    auto* ini = dynamic_cast<CIniSettings*>(&settings);
    return ini && ini->save();
}

QString installationId(const QSettings& config)
{
    const QString key = QStringLiteral("uuid");
    if (config.contains(key))
        return config.value(key).toString();
    return QUuid::createUuid().toString(QUuid::WithBraces).toLower();
}
