/*
 * Looks up the shared dialog texts by id in one table, whose rows must be sorted or the build
 * stops.
 */
#include "ui/texts/dialog_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kTextsRows[] = {
#include "ui/texts/tables/dialog_texts.inc"
};
static_assert(textRowsSorted(kTextsRows), "dialog_texts.inc must be sorted by id");

} // namespace

QString dialogTexts(int id) { return lookupText(TextTable{kTextsRows, std::size(kTextsRows), false}, id); }

} // namespace vemo
