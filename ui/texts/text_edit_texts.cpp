/*
 * Keeps two separate constant tables, one for the text dialog and one for the 3D perspective
 * dialog, each with its own lookup function.
 */
#include "ui/texts/text_edit_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kTextEditRows[] = {
#include "ui/texts/tables/text_edit_texts.inc"
};
static_assert(textRowsSorted(kTextEditRows), "text_edit_texts.inc must be sorted by id");

constexpr TextRow kPerspective3DRows[] = {
#include "ui/texts/tables/perspective_3d_texts.inc"
};
static_assert(textRowsSorted(kPerspective3DRows), "perspective_3d_texts.inc must be sorted by id");

} // namespace

QString textEditTexts(int id)
{
    return lookupText(TextTable{kTextEditRows, std::size(kTextEditRows), false}, id);
}

// Its ids start at 0 again, as those of textEditTexts do: 1 is k3DTextDivLong here but
// kTextEditFontName there. Both functions take a plain int, so the compiler does not catch a
// mix-up.
QString perspective3DTexts(int id)
{
    return lookupText(TextTable{kPerspective3DRows, std::size(kPerspective3DRows), false}, id);
}

} // namespace vemo
