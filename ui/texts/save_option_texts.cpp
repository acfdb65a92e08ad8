/*
 * Serves the export and save-question texts from one constant table, whose row count is taken from
 * the array itself, so added rows need no other change.
 */
#include "ui/texts/save_option_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kSaveOptionRows[] = {
#include "ui/texts/tables/save_option_texts.inc"
};
static_assert(textRowsSorted(kSaveOptionRows), "save_option_texts.inc must be sorted by id");

} // namespace

QString saveOptionTexts(int id) { return lookupText(TextTable{kSaveOptionRows, std::size(kSaveOptionRows), false}, id); }

} // namespace vemo
