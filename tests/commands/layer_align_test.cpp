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

// The target edges are added to what x and y hold; the left column and
// the top row add nothing.
TEST(LayerAlignTest, TheOffsetAddsTheTargetEdges)
{
    TCommandBench b({{k8, kTopLevel, kCurrent}}, 1000, 800);
    const TRect content(10, 20, 100, 51);
    const struct {
        int alignment, x, y;
    } rows[] = {{0, -3, -4}, {4, 447, 371}, {8, 897, 745}, {2, 897, -4}, {6, -3, 745}};
    for (const auto& row : rows) {
        int x = -3, y = -4;
        alignOffset(*b, content, x, y, row.alignment);
        EXPECT_EQ(x, row.x) << row.alignment;
        EXPECT_EQ(y, row.y) << row.alignment;
    }
}

// A text layer is placed by its text's position; a folder's contents move
// together, each layer keeping its place among the others.
TEST(LayerAlignTest, TextAndFolderContentTakeThePlace)
{
    TCommandBench text({{kText, kTopLevel, kCurrent}}, 200, 100);
    for (int x = 0; x < 10; ++x)
        text.doc.layer(0).grid32.setPixel(x, 0, 0xFF000000u);
    text.doc.layer(0).updateLevelsRect(TRect(0, 0, 10, 1));
    expectRecordedAndReversible(text, [&] { return alignCommand(&text.controller, kAlignBottomRight); },
                                {"Align Text", kUndoLayerOffset}, "text");
    EXPECT_EQ(text.doc.layer(0).textData().x(), 190);
    EXPECT_EQ(text.doc.layer(0).textData().y(), 99);

    TCommandBench folder({{k8, 2, 0}, {k8, 2, 0}, {kFolder, kTopLevel, kCurrent}}, 200, 100);
    paintBlock(folder.doc.layer(0));
    paintContent(folder.doc.layer(1), 30, 40);
    expectRecordedAndReversible(folder, [&] { return alignCommand(&folder.controller, kAlignTopLeft); },
                                {"Move Layers", kUndoLayersMove}, "folder");
    EXPECT_EQ(contentLeft(folder.doc.layer(0)), 0);
    EXPECT_EQ(contentTop(folder.doc.layer(0)), 0);
    EXPECT_EQ(contentLeft(folder.doc.layer(1)), 20);
    EXPECT_EQ(contentTop(folder.doc.layer(1)), 20);
}

TEST(LayerAlignTest, NothingToMoveRecordsNothing)
{
    TCommandBench placed({{k8, kTopLevel, kCurrent}}, 200, 100);
    placed.doc.layer(0).grid8.setPixel(0, 0, 9);
    expectRefused(placed, [&] { return alignCommand(&placed.controller, kAlignTopLeft); }, "in place");
    for (int kind : {kVector, kFolder}) {
        TCommandBench b({{kind, kTopLevel, kCurrent | kContent}});
        expectRefused(b, [&] { return alignCommand(&b.controller, kAlignCenter); },
                      "vector layer or empty folder");
    }
    TCommandBench empty({{k32, kTopLevel, kCurrent}});
    expectRefused(empty, [&] { return alignCommand(&empty.controller, kAlignCenter); }, "empty");
}

} // namespace
} // namespace vemo::test
