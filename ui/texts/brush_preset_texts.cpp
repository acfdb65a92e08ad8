/*
 * Looks up brush list and brush editor texts in two separate tables whose ids overlap: 33 is
 * kBrushPresetTipTooLarge in one and "Edge Pen" in the other.
 */
#include "ui/texts/brush_preset_texts.h"

#include "core/text_table.h"

namespace vemo {

namespace {

constexpr TextRow kRows[] = {
#include "ui/texts/tables/brush_preset_texts.inc"
};
// A row added out of id order stops the build.
static_assert(textRowsSorted(kRows), "brush_preset_texts.inc must be sorted by id");

constexpr TextTable kTable{kRows, sizeof(kRows) / sizeof(kRows[0]), false};

constexpr TextRow kEditRows[] = {
#include "ui/texts/tables/brush_edit_texts.inc"
};
static_assert(textRowsSorted(kEditRows), "editor rows must be sorted by id");

constexpr TextTable kEditTable{kEditRows, sizeof(kEditRows) / sizeof(kEditRows[0]), false};

} // namespace

QString brushPresetTexts(int id)
{
    return lookupText(kTable, id);
}

QString brushEditTexts(int id)
{
    return lookupText(kEditTable, id);
}

} // namespace vemo
