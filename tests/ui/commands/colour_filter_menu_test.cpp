// The colour filter rows of the Filter menu: offered on a raster layer,
// and the monochrome rows run at once as one record.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "commands/filter_entries.h"
#include "history/undo_history.h"
#include "ui/app/app_state.h"
#include "ui/commands/filter_menu_commands.h"
#include "ui/commands/program_context.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace vemo;

// Looks a row up by its id, passing over rows that have none, since strcmp must not get a null
// pointer. Returns null when no row matches.
const TActionRow* rowOf(const char* id)
{
    for (std::size_t i = 0; i < filterMenuRowCount(); ++i)
        if (filterMenuRows()[i].id && std::strcmp(filterMenuRows()[i].id, id) == 0)
            return &filterMenuRows()[i];
    return nullptr;
}

TEST(ColourFilterMenu, RowsAreOfferedOnAColourLayer)
{
    CCanvasCore core(AppState::instance());
    ASSERT_TRUE(core.initDocument32(32, 32, 0));
    const struct {
        const char* id;
        bool dialog;
    } rows[] = {{"action_FilterHue", true},          {"action_FilterMonoY", false},
                {"action_FilterMonoRGB", false},     {"action_FilterChannelOp", true},
                {"action_FilterChromaticAberration", true}, {"action_FilterMosaic", true},
                {"action_FilterExtract", true},      {"action_FilterNoise", true}};
    for (const auto& r : rows) {
        const TActionRow* row = rowOf(r.id);
        ASSERT_NE(row, nullptr) << r.id;
        EXPECT_TRUE(canvasRowState(*row, &core).enabled) << r.id;
        // A row's kind shows in two places that must agree: a row that runs at once has the kind
        // atOnce and a canvasCommand, while a row with a dialog has another kind and a null
        // canvasCommand.
        EXPECT_EQ(filterEntryOfRow(*row)->dialog != TFilterDialogKind::atOnce, r.dialog) << r.id;
        EXPECT_EQ(row->canvasCommand != nullptr, !r.dialog) << r.id;
    }
}

TEST(ColourFilterMenu, MonochromeRowsRunAtOnce)
{
    const struct {
        const char* id;
        // The layer is pure red. Weighted by luminance, 255 x 0.299 is about 76, or 0x4C; as a
        // plain mean of the three channels, 255 / 3 is 85, or 0x55.
        uint32_t grey;
    } rows[] = {{"action_FilterMonoY", 0xFF4C4C4Cu}, {"action_FilterMonoRGB", 0xFF555555u}};
    for (const auto& r : rows) {
        // A new core for each row starts with an empty history, so a count of 1 below is that
        // row's own record.
        CCanvasCore core(AppState::instance());
        ASSERT_TRUE(core.initDocument32(32, 32, 0));
        CMangaLayer& layer = *core.document()->currentLayer();
        layer.grid32.fill(0xFFFF0000u);
        // Calls the function the row carries, so the filter runs without a menu or a dialog.
        const uint32_t flags = rowOf(r.id)->canvasCommand(*rowOf(r.id), &core);
        EXPECT_NE(flags, 0u) << r.id;
        EXPECT_EQ(layer.grid32.getPixel(5, 5), r.grey) << r.id;
        EXPECT_EQ(core.history()->count(), 1) << r.id;
        (void)core.undo();
        EXPECT_EQ(layer.grid32.getPixel(5, 5), 0xFFFF0000u) << r.id;
    }
}

} // namespace
