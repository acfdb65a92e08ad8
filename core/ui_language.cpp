/*
 * Derives the language's code and locale from the stored index through languageCode, and formats
 * percentages as text.
 */
#include "core/ui_language.h"

#include "core/numeric.h"

namespace vemo {

UiLanguage* UiLanguage::instance()
{
    // Deliberately never deleted: see the header.
    static UiLanguage* const state = new UiLanguage;
    // C++ runs this initialisation once even if first calls coincide; later field access takes no
    // lock.
    return state;
}

QString UiLanguage::code() const
{
    return QString::fromStdString(languageCode(m_language));
}

QLocale UiLanguage::locale() const
{
    return localeForLanguage(m_language);
}

QString UiLanguage::percentText(int n)
{
    return QString::number(n) + QStringLiteral(" %");
}

QString UiLanguage::alphaPercentText(int alpha)
{
    return percentText(byteToPercent(alpha));
}

QLocale localeForLanguage(int index)
{
    return QLocale(QString::fromStdString(languageCode(index)));
}

} // namespace vemo
