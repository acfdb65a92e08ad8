/*
 * Answers the transform strips and the colour balance dialog from two constant tables, each
 * checked for its order on its own.
 */
#include "ui/texts/transform_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kTransformRows[] = {
#include "ui/texts/tables/transform_texts.inc"
};
static_assert(textRowsSorted(kTransformRows), "transform_texts.inc must be sorted by id");

constexpr TextRow kColorBalanceRows[] = {
#include "ui/texts/tables/color_balance_texts.inc"
};
static_assert(textRowsSorted(kColorBalanceRows), "color_balance_texts.inc must be sorted by id");

} // namespace

QString transformTexts(int id)
{
    return lookupText(TextTable{kTransformRows, std::size(kTransformRows), false}, id);
}

// Searches the colour balance rows alone; the ids stay as large as the table has them, with no
// offset taken off, so callers pass 200 for the first, not 0.
QString colorBalanceTexts(int id)
{
    return lookupText(TextTable{kColorBalanceRows, std::size(kColorBalanceRows), false}, id);
}

} // namespace vemo
