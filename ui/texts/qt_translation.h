// Qt's own translation (its dialogs and standard buttons) for the interface
// language: "qt_<locale>.qm" from Qt's translations folder, which on Debian
// comes with the package qttranslations5-l10n.
#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

class QTranslator;

namespace vemo {

// Qt's translations folder (QLibraryInfo::TranslationsPath).
QString qtTranslationsFolder();

// Loads "qt" + "_" + the locale's name into translator, trying the names
// QTranslator derives from the locale (zh_Hans finds qt_zh_CN, zh_Hant
// qt_zh_TW). False when no file fits.
[[nodiscard]] bool loadQtTranslation(QTranslator& translator, const QLocale& locale,
                                     const QString& folder);

// Loads Qt's translation for UiLanguage::locale from qtTranslationsFolder and
// installs it in the application, which then owns the translator. False, with
// nothing installed, when there is no application object or no file; Qt's
// dialogs then stay untranslated and the text tables are unaffected.
bool installQtTranslation();

} // namespace vemo
