#include "ui/texts/save_option_texts.h"

#include "core/text_table.h"

namespace vemo {

namespace {

constexpr TextRow kSaveOptionRows[] = {
#include "ui/texts/tables/save_option_texts.inc"
};
constexpr TextRow kExportDialogRows[] = {
#include "ui/texts/tables/export_dialog_texts.inc"
};
static_assert(textRowsSorted(kSaveOptionRows), "save_option_texts.inc must be sorted by id");
static_assert(textRowsSorted(kExportDialogRows), "export_dialog_texts.inc must be sorted by id");

template <size_t N>
QString lookup(const TextRow (&rows)[N], int id)
{
    return lookupText(TextTable{rows, N, false}, id);
}

} // namespace

QString saveOptionTexts(int id) { return lookup(kSaveOptionRows, id); }
QString exportDialogTexts(int id) { return lookup(kExportDialogRows, id); }

} // namespace vemo
