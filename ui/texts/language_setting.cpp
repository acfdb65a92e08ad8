#include "ui/texts/language_setting.h"

#include "core/ini_text.h"
#include "core/ui_language.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

namespace vemo {

namespace {

const char* const kKey = "language/index";

// The language index for a system language; -1 for English (switch off),
// 0 for a language the interface does not have.
int indexForSystemLanguage(const QLocale& system)
{
    switch (system.language()) {
    case QLocale::English:
        return -1;
    case QLocale::Japanese:
        return 1;
    case QLocale::Chinese:
        return system.country() == QLocale::Taiwan || system.country() == QLocale::HongKong ? 3
                                                                                             : 2;
    case QLocale::Korean:
        return 4;
    case QLocale::Portuguese:
        return 5;
    case QLocale::Spanish:
        return 6;
    case QLocale::German:
        return 7;
    case QLocale::French:
        return 8;
    case QLocale::Russian:
        return 9;
    case QLocale::Hindi:
        return 10;
    case QLocale::Bengali:
        return 11;
    case QLocale::Polish:
        return 12;
    default:
        return 0;
    }
}

} // namespace

LanguageChoice languageChoiceForSetting(int setting, const QLocale& system)
{
    LanguageChoice choice;
    if (setting == kLanguageSettingSystem) {
        const int index = indexForSystemLanguage(system);
        if (index < 0)
            choice.enabled = false;
        else
            choice.index = index;
    } else if (setting == kLanguageSettingEnglish) {
        choice.enabled = false;
    } else if (setting >= 2 && setting <= kUiLanguageCount) {
        choice.index = setting - 1;
    }
    return choice;
}

void applyLanguageSetting(int setting, const QLocale& system)
{
    const LanguageChoice choice = languageChoiceForSetting(setting, system);
    UiLanguage* lang = UiLanguage::instance();
    lang->setLanguage(choice.index);
    lang->setEnabled(choice.enabled);
}

QString languageSettingsFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Language.ini"));
}

QString defaultLanguageSettingsFile()
{
    return languageSettingsFile(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

int readLanguageSetting(const QString& file)
{
    // Plain text: no value of the file builds an object.
    vemo::CIniText settings;
    if (!settings.readFile(file, 1 << 20))
        return 0;
    // Through the text: QVariant would wrap a number beyond the int range.
    bool ok = false;
    const int setting = settings.value(QLatin1String(kKey)).toString().toInt(&ok);
    return ok ? setting : 0;
}

bool writeLanguageSetting(const QString& file, int setting)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    // Whatever else the file holds stays; a file that is there but cannot
    // be read is not written over.
    QMap<QString, QVariant> values;
    if (!readIniFileValues(file, 1 << 20, kIniPlainText, values))
        return false;
    values.insert(QLatin1String(kKey), setting);
    return writeIniSettingsFile(file, values, kIniUtf8);
}

int chooseInterfaceLanguage(const QString& file, const QLocale& system)
{
    const int setting = readLanguageSetting(file);
    applyLanguageSetting(setting, system);
    return setting;
}

} // namespace vemo
