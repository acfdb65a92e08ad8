/*
 * Drives a layer list with simulated mouse input and checks the outcome on a real document: row
 * texts, drop targets, visibility, selection, folders and undo records. A bench builds the
 * document from layer specs, sends presses, moves and releases through the list, and keeps the
 * action the list reports. Rows run from the top of the stack down while layer indices run from
 * the bottom up, so with four layers slot 0 is index 3. A gesture is a press, then moves, then a
 * release, and some effects show up only at the release.
 */
#include "controls/layer_list_view.h"

#include "commands/edit_command_fixture.h"

#include "_manga/canvas_settings.h"
#include "core/key_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo::test {
namespace {

// Rows are 40 pixels at scale 1; the top row shows the top of the stack.
constexpr int kRow = 40;

struct ListBench {
    explicit ListBench(const std::vector<TLayerSpec>& specs) : bench(specs)
    {
        // At 40 pixels a row, a height of 400 has room for ten rows, so the rows of these tests
        // fit without scrolling.
        list.resize(&bench.view, 240, 400);
    }
    // The middle of slot `slot` from the top, at x.
    TUpdateFlags press(int x, int slot, int dy = kRow / 2)
    {
        // The pointer is moved to the spot before the press, since calls such as dropTarget take
        // no position and work from the last move.
        list.mouseMove(&bench.view, x, slot * kRow + dy);
        return list.mousePress(&bench.controller, x, slot * kRow + dy, kButtonLeft, action);
    }
    TUpdateFlags moveTo(int x, int slot, int dy = kRow / 2)
    {
        return list.mouseMove(&bench.view, x, slot * kRow + dy);
    }
    TUpdateFlags release(int x, int slot, int dy = kRow / 2)
    {
        list.mouseMove(&bench.view, x, slot * kRow + dy);
        return list.mouseRelease(&bench.controller, x, slot * kRow + dy, action);
    }
    // Entries follow the layer index, bottom layer first, which is the reverse of the slot order
    // used by press and moveTo.
    std::vector<bool> visibility()
    {
        std::vector<bool> v;
        for (int i = 0; i < bench->layerCount(); ++i)
            v.push_back(bench->layerAt(i)->isVisible());
        return v;
    }
    TCommandBench bench;
    CLayerListView list;
    TLayerListAction action;
};

// With these specs slot s shows index 3 - s, and index 3 starts out as the current layer.
const std::vector<TLayerSpec> kFour = {{k32, kTopLevel, 0}, {k32, kTopLevel, 0},
                                       {k32, kTopLevel, 0}, {k32, kTopLevel, kCurrent}};

TEST(LayerListView, RowTextSuffixes)
{
    CTestDoc doc({{k8, kTopLevel, kStencil}, {k16, kTopLevel, 0}, {k8, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
    // 128 of 255 is 50.2 percent, which the row text shows as 50%; the 60 of the halftone becomes
    // 60L in the same brackets.
    doc.layer(2).setOpacity(128);
    doc.layer(2).setHalftone(kHalftoneNone + 1, 60, false);
    EXPECT_EQ(layerRowText(*doc, 0), L"L0 [Stencil]");
    EXPECT_EQ(layerRowText(*doc, 1), L"L1 (16)");
    EXPECT_EQ(layerRowText(*doc, 2), L"L2 [50% 60L]");
    EXPECT_EQ(layerRowText(*doc, 3), L"L3");
    // An index past the last layer gives an empty text instead of failing.
    EXPECT_EQ(layerRowText(*doc, 9), L"");
}

TEST(LayerListView, DropTargetsByThirdsOfTheRow)
{
    ListBench b(kFour);
    b.press(100, 3); // the bottom layer, index 0, arms the drag
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(&b.bench.view, layers, indices);
    struct Case {
        int dy, target, mode;
    };
    // Slot 1 from the top holds row position 2.
    const Case cases[] = {{2, 3, 0}, {12, 3, 0}, {13, 2, 1}, {26, 2, 1}, {27, 2, 2}, {32, 2, 2}, {33, 2, 3}};
    // A third of the row is 13 whole pixels, so mode 0 lasts up to 12, mode 1 covers 13 to 26 and
    // mode 2 begins at 27, giving way to mode 3 at 33. In mode 0 the target is the position above,
    // 3, though the hovered row is still 2.
    for (const Case& c : cases) {
        b.moveTo(100, 1, c.dy);
        int hovered = -1, mode = -1;
        EXPECT_EQ(b.list.dropTarget(&b.bench.view, indices, hovered, mode), c.target) << c.dy;
        EXPECT_EQ(mode, c.mode) << c.dy;
        EXPECT_EQ(hovered, 2);
    }
    // Slot 7 lies at y 300 and up, inside the list's height but under the four rows, which end at
    // y 160.
    b.moveTo(100, 7); // below the last row
    int hovered = 0, mode = 0;
    EXPECT_EQ(b.list.dropTarget(&b.bench.view, indices, hovered, mode), -1);
}

TEST(LayerListView, EyeDragTogglesEachRowOnceAgainstItsStateAtThePress)
{
    ListBench b(kFour);
    // One layer starts hidden so that the drag has to show it while hiding others: a row is
    // inverted, not given the state of the first row pressed.
    b.bench->layerAt(2)->setVisible(false);
    const int records = b.bench.history.count();
    b.press(5, 0); // layer 3
    b.moveTo(5, 1);
    b.moveTo(5, 2);
    b.moveTo(5, 1); // back over a visited row
    b.moveTo(5, 0);
    b.release(5, 0);
    // Slots 0, 1 and 2 are layers 3, 2 and 1. Layers 3 and 1 go hidden, layer 2 becomes visible,
    // and layer 0 was not crossed. A second toggle on the way back would have undone layers 2 and
    // 3.
    EXPECT_EQ(b.visibility(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(b.bench.history.count(), records + 1) << "one visibility record";
}

TEST(LayerListView, ShiftOnAnEyeTogglesEveryOtherLayer)
{
    ListBench b(kFour);
    // The bench hands the list no modifier keys, so Shift has to reach it through this fake key
    // state.
    CFakeKeyState keys;
    keys.press(VK_SHIFT);
    b.press(5, 1); // layer 2
    b.release(5, 1);
    EXPECT_EQ(b.visibility(), (std::vector<bool>{false, false, true, false}));
}

TEST(LayerListView, WithoutTheVisibilitySettingNoRecordIsPushed)
{
    ListBench b(kFour);
    CCanvasSettings* settings = b.bench->canvasSettings();
    ASSERT_NE(settings, nullptr);
    const uint8_t was = settings->undoLayerVisibility;
    settings->undoLayerVisibility = 0;
    const int records = b.bench.history.count();
    b.press(5, 0);
    b.release(5, 0);
    // The layer is hidden all the same; the setting decides just whether the change enters the
    // history.
    EXPECT_FALSE(b.bench->layerAt(3)->isVisible());
    EXPECT_EQ(b.bench.history.count(), records);
    settings->undoLayerVisibility = was;
}

TEST(LayerListView, DragMovesWithOneRecordAndShortDragsMoveNothing)
{
    {
        ListBench b(kFour);
        b.bench->layerAt(0)->setName(L"bottom");
        const int records = b.bench.history.count();
        b.press(120, 3);          // the bottom layer
        // The press was at y 140 and this is y 122: 18 pixels of travel against the 20 of half a
        // row.
        b.moveTo(120, 3, 2);      // less than half a row
        b.release(120, 3, 2);
        EXPECT_EQ(b.bench->layerAt(0)->name(), L"bottom");
        EXPECT_EQ(b.bench.history.count(), records);
        EXPECT_EQ(b.bench->currentLayerIndex(), 0) << "a plain press makes the layer current";
    }
    {
        ListBench b(kFour);
        b.bench->layerAt(0)->setName(L"bottom");
        const int records = b.bench.history.count();
        b.press(120, 3);
        b.moveTo(120, 0, 2); // the upper third of the top row
        // The drag is drawn before the release, while the drop indicator still applies.
        b.list.render(&b.bench.view);
        EXPECT_TRUE(b.list.dropIndicatorShown());
        EXPECT_NE(b.release(120, 0, 2), 0u);
        EXPECT_EQ(b.action.action, kListLayersMoved);
        // The layer leaves index 0, the three others slide down by one, and it lands on index 3.
        EXPECT_EQ(b.bench->layerAt(3)->name(), L"bottom") << "on top of the stack";
        EXPECT_EQ(b.bench.history.count(), records + 1);
        EXPECT_EQ(b.list.draggedLayer(), -1);
    }
}

TEST(LayerListView, PressOnASelectedLayerAmongSeveralKeepsTheSelectionUntilRelease)
{
    ListBench b({{k32, kTopLevel, kSelected}, {k32, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
    // The current layer counts as flagged too, so layers 0 and 2 make two.
    ASSERT_EQ(b.bench->flaggedCount(), 2);
    b.press(120, 2); // layer 0, selected
    // A press on one of several selected layers changes neither the current layer nor the
    // selection; with no drag in between, the release then makes the pressed layer current.
    EXPECT_EQ(b.bench->currentLayerIndex(), 2);
    EXPECT_EQ(b.bench->flaggedCount(), 2);
    b.release(120, 2);
    EXPECT_EQ(b.bench->currentLayerIndex(), 0);
}

TEST(LayerListView, FolderIconOpensAndClosesTheFolder)
{
    // The second field of a spec is the parent's index: layer 0 lies in the folder at index 1, so
    // the folder takes slot 0 and its layer slot 1.
    ListBench b({{k32, 1, 0}, {kFolder, kTopLevel, kCurrent}});
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(&b.bench.view, layers, indices);
    ASSERT_EQ(indices.size(), 2u);
    b.press(30, 0); // right of the eye, on the folder icon
    b.release(30, 0);
    EXPECT_FALSE(b.bench->layerAt(1)->isFolderOpen());
    // The same vectors are passed again and end up with one entry, so the call replaces their
    // contents rather than appending.
    layerListRows(&b.bench.view, layers, indices);
    EXPECT_EQ(indices.size(), 1u);
    b.press(30, 0);
    b.release(30, 0);
    EXPECT_TRUE(b.bench->layerAt(1)->isFolderOpen());
}

// A double click opens the properties of the row's layer only right of its
// indent, eye and folder icon; elsewhere it is one more press.
TEST(LayerListView, DoubleClickOpensPropertiesRightOfTheIcons)
{
    ListBench b({{k32, 1, 0}, {kFolder, kTopLevel, kCurrent}});
    const struct {
        int x, slot;
        int layer;
    } rows[] = {
        {10, 0, -1}, {30, 0, -1}, {60, 0, -1}, {62, 0, 1}, {200, 0, 1}, // the folder
        {10, 1, -1}, {30, 1, -1}, {41, 1, 0},  {200, 1, 0},              // its layer, indented
        {100, 2, -1},                                                     // below the rows
    };
    // For the folder the sensitive part starts between x 60 and 62, past its icon. Its layer is
    // indented but has no folder icon, so there x 41 already counts.
    for (const auto& r : rows)
        EXPECT_EQ(b.list.propertiesLayerAt(&b.bench.view, r.x, r.slot * kRow + kRow / 2), r.layer)
            << r.x << ", " << r.slot;
    EXPECT_EQ(b.list.propertiesLayerAt(nullptr, 200, kRow / 2), -1);
}

TEST(LayerListView, ModifierPressesBecomeRequests)
{
    ListBench b(kFour);
    {
        CFakeKeyState keys;
        keys.press(VK_SHIFT);
        b.press(120, 2);
        EXPECT_EQ(b.action.action, kListSelectRange);
        EXPECT_EQ(b.action.layer, 1);
        b.release(120, 2);
    }
    {
        // A fresh key state for each block keeps the Shift of the first case out of this one.
        CFakeKeyState keys;
        keys.press(VK_CONTROL);
        b.press(120, 1);
        EXPECT_EQ(b.action.action, kListToggleSelected);
        EXPECT_EQ(b.action.layer, 2);
        b.release(120, 1);
    }
    EXPECT_EQ(b.bench->currentLayerIndex(), 3) << "requests change nothing themselves";
}

TEST(LayerListView, RenderListsTheShownRowsAndNothingWithoutADocument)
{
    // Layer 0 sits in a closed folder and must get no row, which leaves L2, the current layer,
    // above L1.
    ListBench b({{k32, 1, 0}, {kFolder, kTopLevel, kClosed}, {k8, kTopLevel, kCurrent}});
    b.list.render(&b.bench.view);
    // The names, at a third of the row (the 8-bit row's depth label is smaller).
    std::vector<TLayerRowLabel> names;
    for (const TLayerRowLabel& l : b.list.labels())
        if (l.height == kRow / 3)
            names.push_back(l);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].text, L"L2");
    EXPECT_TRUE(names[0].bold);
    EXPECT_EQ(names[1].text, L"L1");
    EXPECT_FALSE(names[1].bold);

    CLayerListView empty;
    // View and controller may be null here: the list renders no labels, a press still returns
    // update flags, and a release returns none.
    empty.resize(nullptr, 100, 100);
    empty.render(nullptr);
    EXPECT_TRUE(empty.labels().empty());
    TLayerListAction action;
    EXPECT_NE(empty.mousePress(nullptr, 5, 5, kButtonLeft, action), 0u);
    EXPECT_EQ(empty.mouseRelease(nullptr, 5, 5, action), 0u);
}

} // namespace
} // namespace vemo::test
