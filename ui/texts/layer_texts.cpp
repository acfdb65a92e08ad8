#include "ui/texts/layer_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kRows[] = {
#include "ui/texts/tables/layer_texts.inc"
};
static_assert(textRowsSorted(kRows), "layer_texts.inc must be sorted by id");

} // namespace

QString layerTexts(int id) { return lookupText(TextTable{kRows, std::size(kRows), false}, id); }

} // namespace vemo
