/*
 * Holds the shortcut dialogs' rows and their table description as compile-time constants, so a
 * lookup builds nothing first and depends on no order of initialization.
 */
#include "ui/texts/shortcut_texts.h"

#include "core/text_table.h"

namespace vemo {

namespace {

constexpr TextRow kShortcutTextsRows[] = {
#include "ui/texts/tables/shortcut_texts.inc"
};
static_assert(textRowsSorted(kShortcutTextsRows), "shortcut_texts.inc must be sorted by id");

constexpr TextTable kShortcutTextsTable{kShortcutTextsRows, sizeof(kShortcutTextsRows) / sizeof(kShortcutTextsRows[0]), false};

} // namespace

QString shortcutTexts(int id)
{
    return lookupText(kShortcutTextsTable, id);
}

} // namespace vemo
