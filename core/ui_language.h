// The interface language of this run: one process-wide state that every text
// table asks which language to answer in.
//
// The main window chooses the language once while it is built. Texts already
// shown do not follow a later change by themselves: the main window sets its
// menus' and bars' texts again when asked to (MainWindow::retranslateMenus). The state lives with the engine because the
// engine's own texts (coreText) answer in the same language; it needs Qt Core
// only.
#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

namespace vemo {

// The language indexes of the interface (the code is what languageCode gives):
// 0 English, 1 Japanese, 2 Chinese simplified, 3 Chinese traditional,
// 4 Korean, 5 Portuguese, 6 Spanish, 7 German, 8 French, 9 Russian, 10 Hindi,
// 11 Bengali, 12 Polish, 13 Japanese written in hiragana.
constexpr int kUiLanguageCount = 14;

class UiLanguage {
public:
    // The one state, made on the first call with index 0, the switch on and a
    // null argument. Never null; owned by nobody and never destroyed, so texts
    // can still be asked for while the program shuts down.
    static UiLanguage* instance();

    UiLanguage(const UiLanguage&) = delete;
    UiLanguage& operator=(const UiLanguage&) = delete;

    int language() const { return m_language; }
    // Any value is stored; one outside 0..13 reads as English everywhere.
    void setLanguage(int index) { m_language = index; }

    // Off means every table answers in English whatever the index.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // languageCode of the index ("en", "zh_Hans", ...); ignores the switch.
    QString code() const;
    // localeForLanguage of the index; ignores the switch.
    QLocale locale() const;

    // The one text a message takes in for its placeholder (the name of a file
    // that is already open). Kept until replaced, never cleared.
    void setArgument(const QString& argument) { m_argument = argument; }
    QString argument() const { return m_argument; }

    // True exactly when the switch is on and the index is the language's.
    // The text tables see the language only through these.
    bool isJapanese() const { return is(1); }
    bool isChineseSimplified() const { return is(2); }
    bool isChineseTraditional() const { return is(3); }
    bool isKorean() const { return is(4); }
    bool isPortuguese() const { return is(5); }
    bool isSpanish() const { return is(6); }
    bool isGerman() const { return is(7); }
    bool isFrench() const { return is(8); }
    bool isRussian() const { return is(9); }
    bool isHindi() const { return is(10); }
    bool isBengali() const { return is(11); }
    bool isPolish() const { return is(12); }
    bool isJapaneseHiragana() const { return is(13); }

    // n in decimal followed by " %" ("-3 %").
    static QString percentText(int n);
    // byteToPercent of an 8-bit alpha followed by " %" (128 -> "50 %").
    static QString alphaPercentText(int alpha);

private:
    UiLanguage() = default;
    bool is(int index) const { return m_enabled && m_language == index; }

    int m_language = 0;
    bool m_enabled = true;
    QString m_argument;
};

// The locale QLocale builds from the name languageCode(index); the "C" locale
// for an index without a code.
QLocale localeForLanguage(int index);

} // namespace vemo
