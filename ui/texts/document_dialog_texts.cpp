/*
 * Serves the texts of six document dialogs and panels, each from its own table behind its own
 * function, all through one lookup helper. Ids count separately in each table: 10 is
 * kNewImageStandard for newImageTexts but kCanvasSizeWidth for canvasSizeTexts, and as ids are
 * plain ints the compiler accepts either in both.
 */
#include "ui/texts/document_dialog_texts.h"

#include "core/text_table.h"

namespace vemo {

namespace {

constexpr TextRow kNavigatorRows[] = {
#include "ui/texts/tables/navigator_texts.inc"
};
constexpr TextRow kNewImageRows[] = {
#include "ui/texts/tables/new_image_texts.inc"
};
constexpr TextRow kRasterizeRows[] = {
#include "ui/texts/tables/rasterize_texts.inc"
};
constexpr TextRow kCanvasSizeRows[] = {
#include "ui/texts/tables/canvas_size_texts.inc"
};
constexpr TextRow kImageSizeRows[] = {
#include "ui/texts/tables/image_size_texts.inc"
};
constexpr TextRow kRotateAngleRows[] = {
#include "ui/texts/tables/rotate_angle_texts.inc"
};
// Each table is checked on its own, so the message names the included list that is out of order.
static_assert(textRowsSorted(kNavigatorRows), "navigator_texts.inc must be sorted by id");
static_assert(textRowsSorted(kNewImageRows), "new_image_texts.inc must be sorted by id");
static_assert(textRowsSorted(kRasterizeRows), "rasterize_texts.inc must be sorted by id");
static_assert(textRowsSorted(kCanvasSizeRows), "canvas_size_texts.inc must be sorted by id");
static_assert(textRowsSorted(kImageSizeRows), "image_size_texts.inc must be sorted by id");
static_assert(textRowsSorted(kRotateAngleRows), "rotate_angle_texts.inc must be sorted by id");

// N is deduced from the array, so the row count handed on follows the table when rows are added.
template <size_t N>
QString lookup(const TextRow (&rows)[N], int id)
{
    // None of these tables has texts for the hiragana entry.
    return lookupText(TextTable{rows, N, false}, id);
}

} // namespace

QString navigatorTexts(int id) { return lookup(kNavigatorRows, id); }
QString newImageTexts(int id) { return lookup(kNewImageRows, id); }
QString rasterizeTexts(int id) { return lookup(kRasterizeRows, id); }
QString canvasSizeTexts(int id) { return lookup(kCanvasSizeRows, id); }
QString imageSizeTexts(int id) { return lookup(kImageSizeRows, id); }
QString rotateAngleTexts(int id) { return lookup(kRotateAngleRows, id); }

} // namespace vemo
