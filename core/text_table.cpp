/*
 * Resolves a text request in two steps: the row is found by id, then the language state picks the
 * column whose literal goes through Qt's translation. No result is cached, so a changed language
 * shows on the next lookup.
 */
#include "core/text_table.h"

#include "core/ui_language.h"

#include <QtCore/QObject>

#include <algorithm>

namespace vemo {

const TextRow* findTextRow(const TextTable& table, int id)
{
    const TextRow* end = table.rows + table.count;
    // lower_bound gives the first row whose id is not below the wanted one: with ids 3 and 7,
    // asking for 5 lands on 7, so the id must still be compared. Unsorted rows would break the
    // search.
    const TextRow* row =
        std::lower_bound(table.rows, end, id, [](const TextRow& r, int v) { return r.id < v; });
    return row != end && row->id == id ? row : nullptr;
}

TextColumn currentTextColumn(bool hiragana)
{
    const UiLanguage* lang = UiLanguage::instance();
    if (lang->isJapanese())
        return kTextJapanese;
    if (lang->isChineseSimplified())
        return kTextChineseSimplified;
    if (lang->isChineseTraditional())
        return kTextChineseTraditional;
    if (lang->isKorean())
        return kTextKorean;
    if (lang->isPortuguese())
        return kTextPortuguese;
    if (lang->isSpanish())
        return kTextSpanish;
    if (lang->isGerman())
        return kTextGerman;
    if (lang->isFrench())
        return kTextFrench;
    if (lang->isRussian())
        return kTextRussian;
    // Hindi, Bengali and Polish have tests but no texts in any table.
    if (hiragana && lang->isJapaneseHiragana())
        return kTextJapaneseHiragana;
    return kTextEnglish;
}

QString translateText(const char* utf8)
{
    return QObject::tr(utf8);
}

QString lookupText(const TextTable& table, int id)
{
    const TextRow* row = findTextRow(table, id);
    if (!row)
        return QString(QLatin1String(""));
    const TextColumn column = currentTextColumn(table.hiragana);
    // Only a null literal falls back to English; an empty one counts as present.
    if (column != kTextEnglish && row->text[column])
        return translateText(row->text[column]);
    if (row->text[kTextEnglish])
        return translateText(row->text[kTextEnglish]);
    return QString(QLatin1String(""));
}

} // namespace vemo
