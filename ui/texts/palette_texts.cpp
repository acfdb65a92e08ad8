/*
 * Looks up the palette, colour name and colour history texts by id in a constant table that the
 * build checks for order.
 */
#include "ui/texts/palette_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kPaletteTextsRows[] = {
#include "ui/texts/tables/palette_texts.inc"
};
static_assert(textRowsSorted(kPaletteTextsRows), "palette_texts.inc must be sorted by id");

} // namespace

QString paletteTexts(int id) { return lookupText(TextTable{kPaletteTextsRows, std::size(kPaletteTextsRows), false}, id); }

} // namespace vemo
