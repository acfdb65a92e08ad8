/*
 * Looks up filter dialog texts in one sorted table; text 2 of the Gaussian blur dialog, for
 * instance, is id 600 + 2.
 */
#include "ui/texts/filter_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kFilterTextsRows[] = {
#include "ui/texts/tables/filter_texts.inc"
};
static_assert(textRowsSorted(kFilterTextsRows), "filter_texts.inc must be sorted by id");

} // namespace

QString filterTexts(int id) { return lookupText(TextTable{kFilterTextsRows, std::size(kFilterTextsRows), false}, id); }

} // namespace vemo
