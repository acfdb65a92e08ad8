#include "ui/texts/dialog_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kRows[] = {
#include "ui/texts/tables/dialog_texts.inc"
};
static_assert(textRowsSorted(kRows), "dialog_texts.inc must be sorted by id");

} // namespace

QString dialogTexts(int id) { return lookupText(TextTable{kRows, std::size(kRows), false}, id); }

} // namespace vemo
