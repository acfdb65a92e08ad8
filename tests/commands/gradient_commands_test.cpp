// "Gradation": the two-colour gradient into each depth and into the mask,
// limited to the selection, one exact record, and what records nothing.
#include "edit_command_fixture.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/command_frame.h"
#include "commands/gradient_commands.h"
#include "core/progress.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vemo::test {
namespace {

constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

void blackToWhite(TCommandBench& b, int type)
{
    CPaintState& paint = *b->paintState();
    paint.foreColorValue = kBlack;
    paint.backColorValue = kWhite;
    paint.gradientFillIndex = type;
    paint.gradientShapeIndex = 0;
    paint.gradientRepeatIndex = 0;
}

TEST(GradientCommandsTest, EveryTargetRecordsOnceAndUndoesExactly)
{
    const struct {
        const char* what;
        int kind;
        bool mask;
        int type;
        std::function<int(CMangaLayer&, int)> at; // the value at (x, 10)
        int start, end;
    } rows[] = {
        {"32 bits: black to white", k32, false, kUndoRect32,
         [](CMangaLayer& l, int x) { return int(l.grid32.getPixel(x, 10) & 0xFF); }, 0, 255},
        {"64 bits: black to white", k64, false, kUndoRect64,
         [](CMangaLayer& l, int x) { return int(l.grid64.getPixel(x, 10) & 0xFFFF) >> 8; }, 0, 255},
        {"8 bits: 255 - luma, so black gives 255", k8, false, kUndoRect8,
         [](CMangaLayer& l, int x) { return int(l.grid8.getPixel(x, 10)); }, 255, 0},
        {"the mask", k32, true, kUndoMaskRect,
         [](CMangaLayer& l, int x) { return int(l.mask()->image.getPixel(x, 10)) >> 8; }, 255, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        CMangaLayer& layer = b.doc.layer(0);
        if (row.mask) {
            ASSERT_NE(layer.createMaskForEdit(), nullptr);
        }
        blackToWhite(b, 0);
        expectRecordedAndReversible(
            b, [&] { return gradationCommand(&b.controller, 0, 0, 200, 0, nullptr) ? 1u : 0u; },
            {"Gradation", row.type}, row.what);
        EXPECT_NEAR(row.at(layer, 0), row.start, 1);
        EXPECT_NEAR(row.at(layer, 230), row.end, 1);
        EXPECT_NEAR(row.at(layer, 100), 128, 3);
    }
}

TEST(GradientCommandsTest, TheSelectionLimitsTheGradient)
{
    TCommandBench b({{k32, kTopLevel, kCurrent}});
    blackToWhite(b, 1); // the foreground fading out
    b.doc.select(TRect(10, 10, 50, 50));
    ASSERT_TRUE(gradationCommand(&b.controller, 0, 0, 255, 0, nullptr));
    const CImageTile32& grid = b.doc.layer(0).grid32;
    EXPECT_EQ(grid.getPixel(20, 20) >> 24, 255u - 20u);
    EXPECT_EQ(grid.getPixel(5, 20), 0u);
    EXPECT_EQ(grid.getPixel(70, 20), 0u);
    EXPECT_EQ(b.history.lastEntry()->rect, TRect(0, 0, 128, 128)) << "the selection's tiles";
}

int refuse(TProgress) { return 0; }

TEST(GradientCommandsTest, WhatDrawsNothingRecordsNothing)
{
    const struct {
        const char* what;
        int kind;
        bool hide;
        double x2;
        TProgressFunc progress;
    } rows[] = {
        {"a click without a drag", k32, false, 0, nullptr},
        {"a hidden layer", k32, true, 100, nullptr},
        {"a 16-bit layer", k16, false, 100, nullptr},
        {"a refused progress", k32, false, 100, refuse},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        blackToWhite(b, 0);
        if (row.hide)
            b.doc.layer(0).setVisible(false);
        const TDocCopy before(*b);
        resetProgressThrottleForTest();
        EXPECT_FALSE(gradationCommand(&b.controller, 0, 0, row.x2, 0, row.progress));
        EXPECT_EQ(b.history.count(), 0);
        EXPECT_EQ(compareDocuments(*b, before.doc), "");
        EXPECT_FALSE(isCommandRunning(&b.controller));
    }
}

} // namespace
} // namespace vemo::test
