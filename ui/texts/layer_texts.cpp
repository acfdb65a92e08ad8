/*
 * Gives the layer dock and dialogs their texts by id, through a sorted constant table and the
 * shared language lookup.
 */
#include "ui/texts/layer_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kLayerTextsRows[] = {
#include "ui/texts/tables/layer_texts.inc"
};
static_assert(textRowsSorted(kLayerTextsRows), "layer_texts.inc must be sorted by id");

} // namespace

QString layerTexts(int id) { return lookupText(TextTable{kLayerTextsRows, std::size(kLayerTextsRows), false}, id); }

} // namespace vemo
