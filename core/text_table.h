// The common form of the interface text tables and their lookup rule.
//
// A table is a sorted array of rows compiled in from its own data file (one
// "*.inc" file per table, UTF-8): each row holds an id, the English literal
// and, for some languages, a literal of that language. A lookup answers with
// the current language's literal when the row has one, else with the English
// literal, else with an empty string; every literal passes through Qt's
// translation with the context "QObject", so an installed translator can
// replace it.
#pragma once

#include <QtCore/QString>

#include <cstddef>

namespace vemo {

// The columns of a text row, in the order of the data files.
enum TextColumn : int {
    kTextEnglish,
    kTextJapanese,
    kTextChineseSimplified,
    kTextChineseTraditional,
    kTextKorean,
    kTextPortuguese,
    kTextSpanish,
    kTextGerman,
    kTextFrench,
    kTextRussian,
    kTextJapaneseHiragana, // only the Edit and File menu tables fill it
    kTextColumnCount
};

// One row: UTF-8 literals, null where that language shows the English text.
struct TextRow {
    int id;
    const char* text[kTextColumnCount];
};

// A table's rows, sorted by ascending id (checked at compile time with
// textRowsSorted). hiragana: index 13 reads the hiragana column instead of
// falling back to English.
struct TextTable {
    const TextRow* rows;
    size_t count;
    bool hiragana;
};

template <size_t N>
constexpr bool textRowsSorted(const TextRow (&rows)[N])
{
    for (size_t i = 1; i < N; ++i) {
        if (!(rows[i - 1].id < rows[i].id))
            return false;
    }
    return true;
}

// The row with this id, or null. The pointer is into the table's static data.
const TextRow* findTextRow(const TextTable& table, int id);

// The column the current interface language reads in a table with or without
// a hiragana column, found through the language tests of UiLanguage;
// kTextEnglish when no test holds (English, the switch off, Hindi, Bengali,
// Polish, an unknown index).
TextColumn currentTextColumn(bool hiragana);

// A literal through Qt's translation in the "QObject" context, with no
// disambiguation and no count; the literal itself when no translator has it.
QString translateText(const char* utf8);

// The common rule: the current language's literal, translated, when the row
// has one; else the English literal, translated; else "" (empty, not null).
QString lookupText(const TextTable& table, int id);

} // namespace vemo
