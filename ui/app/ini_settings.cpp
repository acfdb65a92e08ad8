#include "ui/app/ini_settings.h"

#include <QtCore/QSettings>

std::unique_ptr<QSettings> newIniSettings(const QString& path)
{
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    return settings;
}
