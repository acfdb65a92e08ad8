// The interface language setting and the choice of the language at start.
//
// The setting is the integer "language/index" of the settings file
// "Language.ini": 0 follows the system locale, 1 is English and 2 to 14 are
// the language indexes 1 to 13 (14, Japanese in hiragana, is reachable only
// through the file). The main window reads it and sets UiLanguage once,
// after its form is set up and before it builds its bars, panels and
// dialogs; a setting chosen in the Help menu is written back when the main
// window closes and applies at the next start.
#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

namespace vemo {

constexpr int kLanguageSettingSystem = 0;
constexpr int kLanguageSettingEnglish = 1;
// The Help menu offers the settings 0 to 13.
constexpr int kLanguageMenuSettingCount = 14;

// What a setting makes of the UiLanguage state.
struct LanguageChoice {
    int index = 0;
    bool enabled = true;
};

// The choice for a setting. Setting 0 goes by the language of `system`
// (the system locale, QLocale() at start): English turns the switch off,
// Japanese 1, Chinese 3 in Taiwan or Hong Kong and 2 elsewhere, Korean 4,
// Portuguese 5, Spanish 6, German 7, French 8, Russian 9, Hindi 10,
// Bengali 11, Polish 12, any other language (the "C" locale included) the
// defaults. Setting 1 turns the switch off; 2 to 14 give the index
// setting - 1; anything else the defaults.
LanguageChoice languageChoiceForSetting(int setting, const QLocale& system);

// Sets UiLanguage's index and switch from languageChoiceForSetting.
void applyLanguageSetting(int setting, const QLocale& system = QLocale());

// "Language.ini" inside folder.
QString languageSettingsFile(const QString& folder);

// "Language.ini" in the per-user data folder of the application
// (QStandardPaths::AppDataLocation).
QString defaultLanguageSettingsFile();

// "language/index" of the INI file; 0 when the file, the key or a number is
// missing.
int readLanguageSetting(const QString& file);

// Writes "language/index" (making the file's folder when needed). False when
// the file cannot be written.
[[nodiscard]] bool writeLanguageSetting(const QString& file, int setting);

// What the main window does at start: reads the setting from file, applies
// it with the system locale and returns the setting, which the main window
// keeps to compare with a choice in the Help menu and to write back.
int chooseInterfaceLanguage(const QString& file, const QLocale& system = QLocale());

} // namespace vemo
