/*
 * Serves the texts of the Layer and Filter menus from one constant table, whose id order is
 * checked during the build.
 */
#include "ui/texts/layer_menu_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kLayerMenuTextsRows[] = {
#include "ui/texts/tables/menu_layer_texts.inc"
};
static_assert(textRowsSorted(kLayerMenuTextsRows), "menu_layer_texts.inc must be sorted by id");


} // namespace

QString menuLayerTexts(int id) { return lookupText(TextTable{kLayerMenuTextsRows, std::size(kLayerMenuTextsRows), false}, id); }

} // namespace vemo
