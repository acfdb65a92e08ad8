/*
 * Looks up the selection border dialog's texts in a constant table built from the included rows,
 * whose order by id is checked at compile time.
 */
#include "ui/texts/selection_border_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kSelectionBorderRows[] = {
#include "ui/texts/tables/selection_border_texts.inc"
};
static_assert(textRowsSorted(kSelectionBorderRows), "selection_border_texts.inc must be sorted by id");

} // namespace

QString selectionBorderTexts(int id)
{
    return lookupText(TextTable{kSelectionBorderRows, std::size(kSelectionBorderRows), false}, id);
}

} // namespace vemo
