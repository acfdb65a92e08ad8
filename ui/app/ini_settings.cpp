#include "ui/app/ini_settings.h"

#include <QtCore/QSettings>
#include <QtCore/QUuid>

std::unique_ptr<QSettings> newIniSettings(const QString& path)
{
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    return settings;
}

QString installationId(const QSettings& config)
{
    const QString key = QStringLiteral("uuid");
    if (config.contains(key))
        return config.value(key).toString();
    return QUuid::createUuid().toString(QUuid::WithBraces).toLower();
}
