/*
 * Finds, loads and installs Qt's own translation, with the application object as the translator's
 * parent. The interface language is read at the time of the call, so it has to be set before.
 */
#include "ui/texts/qt_translation.h"

#include "core/ui_language.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>

namespace vemo {

QString qtTranslationsFolder()
{
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
}

bool loadQtTranslation(QTranslator& translator, const QLocale& locale, const QString& folder)
{
    return translator.load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder);
}

bool installQtTranslation()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto* translator = new QTranslator(app);
    // The order matters: installTranslator runs only after a successful load. On either failure
    // the translator is taken out of the application before it is deleted.
    if (!loadQtTranslation(*translator, UiLanguage::instance()->locale(), qtTranslationsFolder()) ||
        !QCoreApplication::installTranslator(translator)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        return false;
    }
    return true;
}

} // namespace vemo
