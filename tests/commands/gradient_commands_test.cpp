// "Gradation": the two-colour gradient into each depth and into the mask,
// limited to the selection, one exact record, and what records nothing.
#include "edit_command_fixture.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/command_frame.h"
#include "brush/gradient.h"
#include "commands/gradient_commands.h"
#include "core/progress.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// Alpha fills the top byte of both colours, so the low byte alone gives the grey value: 0 for
// black and 255 for white. The 32-bit reader below relies on that.
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// The gradient commands take neither colours nor a type as arguments, so these must be in the
// bench's paint state before the command runs. Shape and repeat are set to 0 so that the ramp
// checked below does not depend on what the bench starts with.
void blackToWhite(TCommandBench& b, int type)
{
    CPaintState& paint = *b->paintState();
    paint.foreColorValue = kBlack;
    paint.backColorValue = kWhite;
    paint.gradientFillIndex = type;
    paint.gradientShapeIndex = 0;
    paint.gradientRepeatIndex = 0;
}

// A target of the gradients and how to read its value at (x, 10) on the
// 8-bit scale, with the values a black-to-white drag gives at its ends.
struct TGradientTarget {
    const char* what;
    int kind;
    // When true, the test creates a mask on the layer before it draws, and both the expected
    // record type and the reader refer to that mask, not to the layer's own pixels.
    bool mask;
    int type;
    std::function<int(CMangaLayer&, int)> at;
    // The start and end are swapped for coverage: an 8-bit layer and the mask hold 255 where the
    // drag is black, while the colour layers hold 0 there.
    int start, end;
};

const std::vector<TGradientTarget>& gradientTargets()
{
    // Built once and shared by the tests. Samples of 16 bits are shifted right by 8 to reach the
    // common scale, so 0xFFFF reads as 255 and one tolerance serves all rows.
    static const std::vector<TGradientTarget> rows = {
        {"32 bits: black to white", k32, false, kUndoRect32,
         [](CMangaLayer& l, int x) { return int(l.grid32.getPixel(x, 10) & 0xFF); }, 0, 255},
        {"64 bits: black to white", k64, false, kUndoRect64,
         [](CMangaLayer& l, int x) { return int(l.grid64.getPixel(x, 10) & 0xFFFF) >> 8; }, 0, 255},
        {"8 bits: 255 - luma, so black gives 255", k8, false, kUndoRect8,
         [](CMangaLayer& l, int x) { return int(l.grid8.getPixel(x, 10)); }, 255, 0},
        {"the mask", k32, true, kUndoMaskRect,
         [](CMangaLayer& l, int x) { return int(l.mask()->image.getPixel(x, 10)) >> 8; }, 255, 0},
    };
    return rows;
}

TEST(GradientCommandsTest, EveryTargetRecordsOnceAndUndoesExactly)
{
    for (const TGradientTarget& row : gradientTargets()) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        CMangaLayer& layer = b.doc.layer(0);
        // The mask has to exist before the recorded run starts. Made inside it, its creation would
        // count as part of the command, and undo could not match the document from before.
        if (row.mask) {
            ASSERT_NE(layer.createMaskForEdit(), nullptr);
        }
        blackToWhite(b, 0);
        expectRecordedAndReversible(
            b, [&] { return gradationCommand(&b.controller, 0, 0, 200, 0, nullptr) ? 1u : 0u; },
            {"Gradation", row.type}, row.what);
        // The drag runs from x = 0 to x = 200. Pixel 230 lies past its end and must hold the end
        // colour, and pixel 100 is halfway, where 255 / 2 gives about 128.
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
    // A drag of 255 pixels lowers the alpha by one a pixel, so the expected value can be written
    // exactly: at x = 20 it is 255 - 20 = 235.
    ASSERT_TRUE(gradationCommand(&b.controller, 0, 0, 255, 0, nullptr));
    const CImageTile32& grid = b.doc.layer(0).grid32;
    EXPECT_EQ(grid.getPixel(20, 20) >> 24, 255u - 20u);
    // The selection covers x from 10 to 59. The pixels at 5 and 70 lie on either side of it but in
    // the same tile, so this shows clipping by pixel and not just by tile.
    EXPECT_EQ(grid.getPixel(5, 20), 0u);
    EXPECT_EQ(grid.getPixel(70, 20), 0u);
    // The record is kept in whole tiles of 128 pixels: the selection from 10 to 59 fits in the
    // first tile, so the rectangle grows to that tile.
    EXPECT_EQ(b.history.lastEntry()->rect, TRect(0, 0, 128, 128)) << "the selection's tiles";
}

// A progress callback that answers 0, which the commands take as a request to stop. They must then
// return false and leave the pixels as they were.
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
        // Copied after the layer is hidden, so that the setup does not show up as a change made by
        // the command.
        const TDocCopy before(*b);
        // The throttle's state lives outside the bench and would carry over from an earlier row. A
        // report held back by it could leave the refusing callback uncalled.
        resetProgressThrottleForTest();
        EXPECT_FALSE(gradationCommand(&b.controller, 0, 0, row.x2, 0, row.progress));
        EXPECT_EQ(b.history.count(), 0);
        EXPECT_EQ(compareDocuments(*b, before.doc), "");
        // The early ways out must close the command frame too, or the controller would still count
        // as busy for the next command.
        EXPECT_FALSE(isCommandRunning(&b.controller));
    }
}

// Black at the start, white at the end.
CGradient blackToWhiteGradient()
{
    CGradient g;
    g.addStop(kBlack, 1.0, kGradientLinear, 0.0);
    g.addStop(kWhite, 1.0, kGradientLinear, 1.0);
    g.setAntialias(false);
    return g;
}

TEST(GradientCommandsTest, Gradation2RecordsOnceOnEveryTargetAndUndoesExactly)
{
    const CGradient gradient = blackToWhiteGradient();
    // A copy, so that the 1-bit row added here does not reach the shared table that the plain
    // gradation test walks through.
    std::vector<TGradientTarget> rows = gradientTargets();
    rows.push_back({"1 bit: the halftone of 255 - luma", k1, false, kUndoRect1,
                    [](CMangaLayer& l, int x) { return l.grid1.getPixel(x, 10) * 255; }, 255, 0});
    for (const TGradientTarget& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        CMangaLayer& layer = b.doc.layer(0);
        if (row.mask) {
            ASSERT_NE(layer.createMaskForEdit(), nullptr);
        }
        blackToWhite(b, 3);
        expectRecordedAndReversible(
            b,
            [&] {
                return gradation2Command(&b.controller, 0, 0, 200, 0, &gradient, nullptr) ? 1u : 0u;
            },
            {"Gradation2", row.type}, row.what);
        EXPECT_NEAR(row.at(layer, 0), row.start, 1);
        EXPECT_NEAR(row.at(layer, 230), row.end, 1);
        // A single bit reads as 0 or 255 here and cannot come near 128, so the middle of the ramp
        // is checked on the other targets alone.
        if (row.kind != k1) {
            EXPECT_NEAR(row.at(layer, 100), 128, 3);
        }
    }
}

TEST(GradientCommandsTest, Gradation2OnOneBitChangesBitsOnlyWhereItDrew)
{
    const CGradient gradient = blackToWhiteGradient();
    TCommandBench b({{k1, kTopLevel, kCurrent}});
    CMangaLayer& layer = b.doc.layer(0);
    // Ink placed beforehand, well outside the selection. It would be lost if the command rewrote
    // the whole plane from its halftone instead of the selected part.
    layer.grid1.setPixel(200, 200, 1);
    b.doc.select(TRect(0, 0, 100, 20));
    blackToWhite(b, 3);
    ASSERT_TRUE(gradation2Command(&b.controller, 0, 0, 100, 0, &gradient, nullptr));
    EXPECT_EQ(layer.grid1.getPixel(200, 200), 1) << "outside the selection";
    EXPECT_EQ(layer.grid1.getPixel(0, 5), 1) << "black at the start";
    EXPECT_EQ(layer.grid1.getPixel(10, 30), 0) << "below the selection";
    // Two blocks of 10 by 20 pixels, 200 each, at the ends of the 100-pixel drag. A halftone is
    // judged by its density: over 90 percent ink at the dark end, under 10 percent at the light
    // one.
    int darkEnd = 0, lightEnd = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) {
            darkEnd += layer.grid1.getPixel(x, y);
            lightEnd += layer.grid1.getPixel(90 + x, y);
        }
    EXPECT_GT(darkEnd, 180) << "the dark end is nearly all ink";
    EXPECT_LT(lightEnd, 20) << "the light end nearly none";
}

TEST(GradientCommandsTest, Gradation2ThatDrawsNothingRecordsNothing)
{
    const CGradient gradient = blackToWhiteGradient();
    const struct {
        const char* what;
        int kind;
        // Null stands for a call without a gradient. With no tables built beforehand either, the
        // command has no colours to draw and must refuse.
        const CGradient* gradient;
        double x2;
        TProgressFunc progress;
    } rows[] = {
        {"a click without a drag", k32, &gradient, 0, nullptr},
        {"no gradient and no tables built", k32, nullptr, 100, nullptr},
        {"a 16-bit layer", k16, &gradient, 100, nullptr},
        {"a refused progress", k32, &gradient, 100, refuse},
        {"a refused progress on 8 bits", k8, &gradient, 100, refuse},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TCommandBench b({{row.kind, kTopLevel, kCurrent}});
        blackToWhite(b, 3);
        const TDocCopy before(*b);
        resetProgressThrottleForTest();
        EXPECT_FALSE(
            gradation2Command(&b.controller, 0, 0, row.x2, 0, row.gradient, row.progress));
        EXPECT_EQ(b.history.count(), 0);
        EXPECT_EQ(compareDocuments(*b, before.doc), "");
        EXPECT_FALSE(isCommandRunning(&b.controller));
    }
}

// Ink among the 20 by 20 pixels at column x0 of a 1-bit grid.
int inkNear(const CImageTile1& grid, int x0)
{
    // A pixel counts 0 or 1, so the result runs from 0 for blank to 400 for solid ink.
    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = x0; x < x0 + 20; ++x)
            ink += grid.getPixel(x, y);
    return ink;
}

TEST(GradientCommandsTest, GradationOnOneBitInksByTheHalftone)
{
    for (const int type : {0, 1}) {
        SCOPED_TRACE("type " + std::to_string(type));
        TCommandBench b({{k1, kTopLevel, kCurrent}});
        CMangaLayer& layer = b.doc.layer(0);
        layer.grid1.setPixel(250, 5, 1); // past the end: type 1 adds no ink there, nor takes any
        blackToWhite(b, type);
        expectRecordedAndReversible(
            b, [&] { return gradationCommand(&b.controller, 0, 0, 200, 0, nullptr) ? 1u : 0u; },
            {"Gradation", kUndoRect1}, "1 bit");
        // Ink density falls as 1 - x / 200. Columns 0 to 19 average 95 percent, about 380 of 400;
        // columns 180 to 199 about 20; columns 90 to 109 about 200. The limits leave room for the
        // halftone's pattern.
        EXPECT_GT(inkNear(layer.grid1, 0), 350) << "black at the start";
        EXPECT_LT(inkNear(layer.grid1, 180), 50) << "nearly white at the end";
        const int between = inkNear(layer.grid1, 90);
        EXPECT_GT(between, 100);
        EXPECT_LT(between, 300);
        EXPECT_EQ(layer.grid1.getPixel(250, 5), type == 0 ? 0 : 1)
            << "the blend to white clears it, the fade keeps it";
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
