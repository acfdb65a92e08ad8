/*
 * Compiles the included print rows into a constant table and answers each lookup from it, with no
 * state that changes.
 */
#include "ui/texts/print_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kPrintRows[] = {
#include "ui/texts/tables/print_texts.inc"
};
// Checked while compiling, so a row added out of id order stops the build.
static_assert(textRowsSorted(kPrintRows), "print_texts.inc must be sorted by id");

} // namespace

QString printTexts(int id) { return lookupText(TextTable{kPrintRows, std::size(kPrintRows), false}, id); }

} // namespace vemo
