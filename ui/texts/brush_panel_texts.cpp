/*
 * Serves the brush dock's and the group dialog's texts from two tables filled by included rows.
 * Both number their ids from 0, so an id must go to its own table's function.
 */
#include "ui/texts/brush_panel_texts.h"

#include "core/text_table.h"

namespace vemo {

namespace {

constexpr TextRow kPanelRows[] = {
#include "ui/texts/tables/brush_panel_texts.inc"
};
// Rows out of id order stop the build here.
static_assert(textRowsSorted(kPanelRows), "brush_panel_texts.inc must be sorted by id");

constexpr TextRow kGroupRows[] = {
#include "ui/texts/tables/brush_group_texts.inc"
};
static_assert(textRowsSorted(kGroupRows), "brush_group_texts.inc must be sorted by id");

constexpr TextTable kPanelTable{kPanelRows, sizeof(kPanelRows) / sizeof(kPanelRows[0]), false};
constexpr TextTable kGroupTable{kGroupRows, sizeof(kGroupRows) / sizeof(kGroupRows[0]), false};

} // namespace

QString brushPanelTexts(int id)
{
    return lookupText(kPanelTable, id);
}

QString brushGroupTexts(int id)
{
    return lookupText(kGroupTable, id);
}

QString deleteBrushQuestion(const QString& brushName)
{
    // The question is looked up at each call, so it follows the interface language.
    return brushPanelTexts(kBrushPanelDeleteQuestion) + QStringLiteral("\n\n") + brushName;
}

} // namespace vemo
