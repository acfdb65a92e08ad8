#include "ui/texts/preferences_texts.h"

#include "core/text_table.h"

namespace vemo {

namespace {

constexpr TextRow kRows[] = {
    {62, {"Hard", "硬め", "硬", "硬", "단단함"}},
    {63, {"Soft", "柔らかめ", "软", "軟", "부드러움"}},
};
static_assert(textRowsSorted(kRows), "preference rows must be sorted by id");

constexpr TextTable kTable{kRows, sizeof(kRows) / sizeof(kRows[0]), false};

} // namespace

QString preferencesTexts(int id)
{
    return lookupText(kTable, id);
}

} // namespace vemo
