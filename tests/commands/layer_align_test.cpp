// A raster layer's content moved to the nine places of the canvas, one
// record each that undo and redo reverse exactly.
#include "edit_command_fixture.h"

#include "commands/layer_align.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

// Content over (10, 20) .. (19, 24) of a 200 by 100 canvas.
void paintBlock(CMangaLayer& l)
{
    for (int y = 20; y < 25; ++y)
        for (int x = 10; x < 20; ++x)
            paintContent(l, x, y);
}

int contentLeft(const CMangaLayer& l) { return l.grid8.contentBounds().x + l.offsetX(); }
int contentTop(const CMangaLayer& l) { return l.grid8.contentBounds().y + l.offsetY(); }

TEST(LayerAlignTest, TheContentTakesEachPlace)
{
    const int lefts[] = {0, 95, 190};
    const int tops[] = {0, 48, 95};
    for (int alignment = 0; alignment <= 8; ++alignment) {
        TCommandBench b({{k8, kTopLevel, kCurrent}}, 200, 100);
        paintBlock(b.doc.layer(0));
        expectRecordedAndReversible(b, [&] { return alignCommand(&b.controller, alignment); },
                                    {"Align Layer", kUndoLayerOffset}, std::to_string(alignment));
        const CMangaLayer& l = b.doc.layer(0);
        EXPECT_EQ(contentLeft(l), lefts[alignment % 3]) << alignment;
        EXPECT_EQ(contentTop(l), tops[alignment / 3]) << alignment;
    }
}

TEST(LayerAlignTest, NothingToMoveRecordsNothing)
{
    TCommandBench placed({{k8, kTopLevel, kCurrent}}, 200, 100);
    placed.doc.layer(0).grid8.setPixel(0, 0, 9);
    expectRefused(placed, [&] { return alignCommand(&placed.controller, kAlignTopLeft); }, "in place");
    for (int kind : {kVector, kText, kFolder}) {
        TCommandBench b({{kind, kTopLevel, kCurrent | kContent}});
        expectRefused(b, [&] { return alignCommand(&b.controller, kAlignCenter); }, "not raster");
    }
    TCommandBench empty({{k32, kTopLevel, kCurrent}});
    expectRefused(empty, [&] { return alignCommand(&empty.controller, kAlignCenter); }, "empty");
}

} // namespace
} // namespace vemo::test
