#include "ui/texts/shortcut_texts.h"

#include "core/text_table.h"

namespace vemo {

namespace {

constexpr TextRow kRows[] = {
#include "ui/texts/tables/shortcut_texts.inc"
};
static_assert(textRowsSorted(kRows), "shortcut_texts.inc must be sorted by id");

constexpr TextTable kTable{kRows, sizeof(kRows) / sizeof(kRows[0]), false};

} // namespace

QString shortcutTexts(int id)
{
    return lookupText(kTable, id);
}

} // namespace vemo
