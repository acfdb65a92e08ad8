// The Filter menu's rules: which rows the filter targets allow, the rows
// never shown, and that only rows with a filter behind them are offered.
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_core.h"
#include "ui/app/app_state.h"
#include "ui/commands/filter_menu_commands.h"
#include "ui/commands/program_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace {

using namespace vemo;

// With these five rows the table has 29 rows that carry an id: 24 shown and 5 hidden, the two
// totals the tests below count on.
const std::set<std::string> kHidden = {"action_FilterColorBalance", "action_FilterRadialBlur",
                                       "action_FilterMedian", "action_FilterSwirl", "action_FilterWave"};

// The visible rows whose rule holds on a 64 by 64 document built by build.
std::set<std::string> allowed(const std::function<void(CMangaDoc&)>& build)
{
    // Each call makes its own document, so the layers, masks or selections one build adds never
    // reach the next call's answer.
    CCanvasCore core(AppState::instance());
    EXPECT_TRUE(core.initDocument(64, 64, kLayerType32Bit, 0));
    build(*core.document());
    std::set<std::string> ids;
    for (std::size_t i = 0; i < filterMenuRowCount(); ++i) {
        const TActionRow& row = filterMenuRows()[i];
        // The rule is asked directly through enabledOn, so a row whose run is null still counts
        // here. The id is tested first because rows without one cannot go into a set of strings.
        if (row.id && row.visible != kVisibleNever && row.enabledOn(row, core))
            ids.insert(row.id);
    }
    return ids;
}

// Swaps the document's only layer for one of another depth; any kind but kLayerType8Bit gives a
// 1-bit layer. The new layer is added before the old one at index 0 is removed, so the document is
// never empty, and then the survivor is made current.
void replaceWith(CMangaDoc& d, int kind)
{
    int pos = 0;
    CMangaLayer* layer = kind == kLayerType8Bit ? d.addLayer8(pos, true, 0) : d.addLayer1(pos, true);
    ASSERT_NE(layer, nullptr);
    (void)d.layers().removeAt(0);
    d.setCurrentLayer(0);
}

TEST(FilterMenu, RowsFollowTheFilterTargets)
{
    const std::set<std::string> everyRow = allowed([](CMangaDoc&) {});
    EXPECT_EQ(everyRow.size(), 24u) << "one 32-bit layer allows every shown row";

    const std::set<std::string> eight = allowed([](CMangaDoc& d) { replaceWith(d, kLayerType8Bit); });
    for (const char* id : {"action_FilterHue", "action_FilterMonoY", "action_FilterMonoRGB", "action_FilterChannelOp",
                           "action_FilterChromaticAberration", "action_FilterGradMap", "action_FilterLensBlur",
                           "action_FilterExtract"})
        EXPECT_FALSE(eight.count(id)) << id;
    // The loop shows that the eight named rows are gone, and the total, 24 - 8 = 16, shows that no
    // other row went with them.
    EXPECT_EQ(eight.size(), 24u - 8u);

    EXPECT_EQ(allowed([](CMangaDoc& d) { replaceWith(d, kLayerType1Bit); }),
              (std::set<std::string>{"action_FilterNegaPosi", "action_FilterWagara", "action_FilterNoise",
                                     "action_FilterLineConcent", "action_FilterLineRyusen",
                                     "action_FilterLineUrchin"}));

    // The layer is still 32-bit, yet a mask for editing cuts the 24 rows to these six. Comparing
    // whole sets makes an extra row fail as surely as a lost one.
    EXPECT_EQ(allowed([](CMangaDoc& d) { ASSERT_NE(d.currentLayer()->createMaskForEdit(), nullptr); }),
              (std::set<std::string>{"action_FilterLevel", "action_FilterPoster", "action_FilterNegaPosi",
                                     "action_FilterGauss", "action_FilterMosaic", "action_FilterNoise"}));

    const std::set<std::string> two = allowed([](CMangaDoc& d) {
        int pos = 0;
        ASSERT_NE(d.addLayer32(pos, true, false), nullptr);
        // Both layers are flagged, and the rows listed below must then refuse. Each of them is
        // allowed on one 32-bit layer, as everyRow shows.
        d.layers().setFlag(0, true);
        d.layers().setFlag(1, true);
    });
    for (const char* id : {"action_FilterMotionBlur", "action_FilterLensBlur", "action_FilterLineConcent",
                           "action_FilterGradMap", "action_FilterCloud", "action_FilterSand"})
        EXPECT_FALSE(two.count(id)) << id;

    // The selection gets both a set pixel and a shape mode. It rules out the channel operation but
    // not Hue, so a selection is no general bar to filters.
    const std::set<std::string> withSelection = allowed([](CMangaDoc& d) {
        d.currentSelection()->mask.setPixel(3, 3, 255);
        d.currentSelection()->mode = kSelectModeShape;
    });
    EXPECT_FALSE(withSelection.count("action_FilterChannelOp"));
    EXPECT_TRUE(withSelection.count("action_FilterHue"));
}

TEST(FilterMenu, HiddenRowsNeverShowAndRowsWithoutAFilterStayDisabled)
{
    CCanvasCore core(AppState::instance());
    ASSERT_TRUE(core.initDocument32(64, 64, 0));
    int shown = 0;
    for (std::size_t i = 0; i < filterMenuRowCount(); ++i) {
        const TActionRow& row = filterMenuRows()[i];
        if (!row.id)
            continue;
        EXPECT_EQ((row.visible == kVisibleNever), kHidden.count(row.id) == 1) << row.id;
        EXPECT_FALSE(canvasRowState(row, nullptr).enabled) << row.id;
        const TActionRowState state = canvasRowState(row, &core);
        EXPECT_EQ(state.visible, row.visible != kVisibleNever) << row.id;
        // On this document of one 32-bit layer the rule of each shown row holds, so a shown row
        // can be disabled here only because its run is null.
        EXPECT_EQ(state.enabled, row.visible != kVisibleNever && row.run != nullptr) << row.id;
        ++shown;
    }
    EXPECT_EQ(shown, 29);
}

} // namespace
