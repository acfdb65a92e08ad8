/*
 * Answers the text requests of ten main-window menus, each from its own constant table. The rows
 * come from one include file per menu and stay private to this file. A public function picks its
 * table, wraps it with its length and flag, and leaves the language choice and the fallback to the
 * shared lookup.
 */
#include "ui/texts/menu_texts.h"

#include "core/text_table.h"

namespace vemo {

namespace {

// N is deduced from the array, so the row count cannot drift from the table passed. This needs the
// parameter to be a reference to the array; a pointer would lose the length. The result refers to
// the rows without copying them, which works because they are constants at namespace scope.
template <size_t N>
constexpr TextTable tableOf(const TextRow (&rows)[N], bool hiragana)
{
    return TextTable{rows, N, hiragana};
}

constexpr TextRow kAnimationRows[] = {
#include "ui/texts/tables/menu_animation_texts.inc"
};
// A row out of id order in the include file stops the build here; the other tables are guarded in
// the same way.
static_assert(textRowsSorted(kAnimationRows), "menu_animation_texts.inc must be sorted by id");


constexpr TextRow kColorRows[] = {
#include "ui/texts/tables/menu_color_texts.inc"
};
static_assert(textRowsSorted(kColorRows), "menu_color_texts.inc must be sorted by id");


constexpr TextRow kMenuTextsEditRows[] = {
#include "ui/texts/tables/menu_edit_texts.inc"
};
static_assert(textRowsSorted(kMenuTextsEditRows), "menu_edit_texts.inc must be sorted by id");


constexpr TextRow kFileRows[] = {
#include "ui/texts/tables/menu_file_texts.inc"
};
static_assert(textRowsSorted(kFileRows), "menu_file_texts.inc must be sorted by id");


constexpr TextRow kHelpRows[] = {
#include "ui/texts/tables/menu_help_texts.inc"
};
static_assert(textRowsSorted(kHelpRows), "menu_help_texts.inc must be sorted by id");


constexpr TextRow kSelectRows[] = {
#include "ui/texts/tables/menu_select_texts.inc"
};
static_assert(textRowsSorted(kSelectRows), "menu_select_texts.inc must be sorted by id");


constexpr TextRow kSnapRows[] = {
#include "ui/texts/tables/menu_snap_texts.inc"
};
static_assert(textRowsSorted(kSnapRows), "menu_snap_texts.inc must be sorted by id");


constexpr TextRow kToolRows[] = {
#include "ui/texts/tables/menu_tool_texts.inc"
};
static_assert(textRowsSorted(kToolRows), "menu_tool_texts.inc must be sorted by id");


constexpr TextRow kViewRows[] = {
#include "ui/texts/tables/menu_view_texts.inc"
};
static_assert(textRowsSorted(kViewRows), "menu_view_texts.inc must be sorted by id");


constexpr TextRow kWindowRows[] = {
#include "ui/texts/tables/menu_window_texts.inc"
};
static_assert(textRowsSorted(kWindowRows), "menu_window_texts.inc must be sorted by id");


} // namespace

QString menuAnimationTexts(int id) { return lookupText(tableOf(kAnimationRows, false), id); }

QString menuColorTexts(int id) { return lookupText(tableOf(kColorRows, false), id); }

// The flag has to match the rows: this table and the File table pass true because they carry
// separate hiragana texts.
QString menuEditTexts(int id) { return lookupText(tableOf(kMenuTextsEditRows, true), id); }

QString menuFileTexts(int id) { return lookupText(tableOf(kFileRows, true), id); }

QString menuHelpTexts(int id) { return lookupText(tableOf(kHelpRows, false), id); }

QString menuSelectTexts(int id) { return lookupText(tableOf(kSelectRows, false), id); }

QString menuSnapTexts(int id) { return lookupText(tableOf(kSnapRows, false), id); }

QString menuToolTexts(int id) { return lookupText(tableOf(kToolRows, false), id); }

QString menuViewTexts(int id) { return lookupText(tableOf(kViewRows, false), id); }

QString menuWindowTexts(int id) { return lookupText(tableOf(kWindowRows, false), id); }

} // namespace vemo
