#include "core/core_texts.h"

#include "core/text_table.h"

#include <QtCore/QString>

namespace vemo {

namespace {

constexpr TextRow kRows[] = {
#include "core/tables/core_texts.inc"
};
static_assert(textRowsSorted(kRows), "core_texts.inc must be sorted by id");

constexpr TextTable kTable{kRows, sizeof(kRows) / sizeof(kRows[0]), false};

} // namespace

std::wstring coreTexts(int id)
{
    const TextRow* row = findTextRow(kTable, id);
    if (!row)
        return std::wstring();
    // Unlike the interface tables, an empty translation also falls back to
    // English, so a layer never gets an empty default name.
    QString text;
    const TextColumn column = currentTextColumn(kTable.hiragana);
    if (column != kTextEnglish && row->text[column])
        text = translateText(row->text[column]);
    if (text.isEmpty() && row->text[kTextEnglish])
        text = translateText(row->text[kTextEnglish]);
    return text.toStdWString();
}

std::wstring coreText(int id)
{
    return coreTexts(id);
}

} // namespace vemo
