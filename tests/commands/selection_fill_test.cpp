// The selection filled and cleared at every depth and in the mask, with and
// without a selection, on one layer, the selected layers and through the
// stack; one exact record each, and the refused cases recording nothing.
#include "edit_command_fixture.h"

#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "image/image32.h"
#include "blend/pixel_color.h"
#include "commands/selection_fill.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// Opaque red with the alpha in the top byte, so shifting a pixel right by 24 gives its alpha and
// the low 24 bits give its colour.
constexpr uint32_t kRed = 0xFFFF0000u;

// The value of the edit target at (x, y) of its own grid.
int targetValue(CMangaLayer& l, int x, int y)
{
    // The mask is asked about first, because a layer whose mask is being edited still has a pixel
    // type of its own, and the switch below would read the pixels instead.
    if (l.isEditingMask())
        return l.mask()->image.getPixel(x, y);
    switch (l.type()) {
    case kLayerType64Bit: return l.grid64.getPixel(x, y) == color32To64(kRed) ? 1 : int(l.grid64.getPixel(x, y) != 0);
    // The cast turns opaque colours into negative numbers. The expected value in the table goes
    // through the same cast, so the two still compare equal.
    case kLayerType32Bit: return int(l.grid32.getPixel(x, y));
    case kLayerType8Bit: return l.grid8.getPixel(x, y);
    // Meant for 1-bit layers. The tests here pass no folder, text or other layer without a pixel
    // grid of these four depths, and such a layer would end up here as well.
    default: return l.grid1.getPixel(x, y);
    }
}

TEST(SelectionFillTest, FillPaintsTheSelectionOfEveryEditTarget)
{
    // An 8-bit layer holds darkness, not brightness: the darker the colour, the higher the value,
    // and black with a luma of 0 would give 255. The mask row widens this same grey to 16 bits.
    const int grey = 255 - luma32(kRed);
    const struct {
        const char* what;
        int kind;
        unsigned flags;
        int type;
        int inside; // the value inside the selection
    } rows[] = {
        {"64 bits", k64, 0, kUndoRect64, 1},
        {"32 bits", k32, 0, kUndoRect32, int(kRed)},
        {"8 bits: 255 minus the luma", k8, 0, kUndoRect8, grey},
        {"1 bit", k1, 0, kUndoRect1, 1},
        {"the mask", k32, kMaskEdit, kUndoMaskRect, value8To16(uint8_t(grey))},
    };
    for (bool selected : {true, false})
        for (const auto& row : rows) {
            const std::string what = std::string(row.what) + (selected ? ", selected" : ", whole");
            TCommandBench b({{row.kind, kTopLevel, kCurrent | row.flags}});
            if (selected)
                b.doc.select(TRect(20, 20, 10, 10));
            // The checks that follow need the fill in place, so they count on this helper leaving
            // the command done after its undo and redo.
            expectRecordedAndReversible(b, [&] { return fillSelection(&b.controller, kRed); },
                                        {"Fill (Selected)", row.type}, what);
            CMangaLayer& l = b.doc.layer(0);
            EXPECT_EQ(targetValue(l, 25, 25), row.inside) << what;
            // The selection covers 20 to 29 both ways, so (100, 100) is outside it. That pixel
            // must hold the fill value exactly when there was no selection and the whole target
            // was filled.
            EXPECT_EQ(targetValue(l, 100, 100) == row.inside, !selected) << what;
            if (row.flags & kMaskEdit) {
                EXPECT_FALSE(l.grid32.hasContent()) << "the pixels stay as they were";
            }
        }
}

TEST(SelectionFillTest, ProtectAlphaKeepsTheAlphaOfAColourFill)
{
    for (bool selected : {true, false}) {
        TCommandBench b({{k32, kTopLevel, kCurrent}});
        CMangaLayer& l = b.doc.layer(0);
        // The pixel is half transparent and has to be set before the alpha is protected. It shows
        // both sides of the rule: 0x80 must survive the fill, while the colour 102030 must give
        // way to the red.
        l.grid32.setPixel(25, 25, 0x80102030u);
        l.setProtectAlpha(true);
        if (selected)
            b.doc.select(TRect(20, 20, 10, 10));
        expectRecordedAndReversible(b, [&] { return fillSelection(&b.controller, kRed); },
                                    {"Fill (Selected)", kUndoRect32}, "protect alpha");
        EXPECT_EQ(l.grid32.getPixel(25, 25) >> 24, 0x80u);
        // The colour is stored at full strength and not scaled by the alpha, so a pixel with alpha
        // 0x80 still reads FF0000.
        EXPECT_EQ(l.grid32.getPixel(25, 25) & 0xFFFFFFu, 0xFF0000u);
        // This pixel is in the filled area but has alpha 0. It must stay 0 in all its bytes, so no
        // hidden red may be left under the zero alpha.
        EXPECT_EQ(l.grid32.getPixel(22, 22), 0u) << "transparent pixels stay transparent";
    }
}

TEST(SelectionFillTest, ClearErasesTheSelectionOrTheWholeTarget)
{
    const struct {
        const char* what;
        int kind;
        unsigned flags;
        int type;
    } rows[] = {
        {"64 bits", k64, 0, kUndoRect64},   {"32 bits", k32, 0, kUndoRect32},
        {"8 bits", k8, 0, kUndoRect8},      {"1 bit", k1, 0, kUndoRect1},
        {"the mask", k32, kMaskEdit | kMaskContent, kUndoMaskRect},
    };
    for (bool selected : {true, false})
        for (const auto& row : rows) {
            const std::string what = std::string(row.what) + (selected ? ", selected" : ", whole");
            TCommandBench b({{row.kind, kTopLevel, kCurrent | row.flags}});
            CMangaLayer& l = b.doc.layer(0);
            // When the mask is edited, the bench has filled it through kMaskContent. Otherwise the
            // pixels get two marks, one inside the 64 by 64 selection and one at (200, 200), well
            // outside it.
            if (!l.isEditingMask()) {
                paintContent(l, 25, 25);
                paintContent(l, 200, 200);
            }
            if (selected)
                b.doc.select(TRect(0, 0, 64, 64));
            // Read before the command, because the painted value differs with the depth. With a
            // selection the far mark must come back as this same value, and without one it must be
            // gone.
            const int far = l.isEditingMask() ? 0 : targetValue(l, 200, 200);
            expectRecordedAndReversible(b, [&] { return clearSelected(&b.controller); },
                                        {"Clear (Selected)", row.type}, what);
            EXPECT_EQ(targetValue(l, 25, 25), 0) << what;
            EXPECT_EQ(targetValue(l, 20, 20), 0) << what;
            if (!l.isEditingMask()) {
                EXPECT_EQ(targetValue(l, 200, 200), selected ? far : 0) << what;
            }
        }
}

TEST(SelectionFillTest, RefusedPaintsRecordNothing)
{
    const struct {
        const char* what;
        int kind;
        unsigned flags;
    } rows[] = {
        {"a hidden layer", k32, kHidden},
        {"a locked layer", k32, kLocked},
        {"a 16-bit layer", k16, 0},
        {"a folder", kFolder, 0},
        {"a vector layer", kVector, 0},
        {"a text layer", kText, 0},
        {"a pen layer", kPen, 0},
        {"an adjustment layer", kAdjust, 0},
    };
    for (const auto& row : rows) {
        // The layers get content and a selection, so both commands would have something to work
        // on. A refusal then comes from the kind or the state of the layer and not from an empty
        // target.
        TCommandBench b({{row.kind, kTopLevel, kCurrent | kContent | row.flags}});
        b.doc.select(TRect(0, 0, 64, 64));
        expectRefused(b, [&] { return fillSelection(&b.controller, kRed); }, row.what);
        // Runs on the same bench as the fill, which works because the refused fill before it must
        // have changed nothing.
        expectRefused(b, [&] { return clearSelected(&b.controller); }, row.what);
    }
}

// Layers 0 and 2 selected; 1 painted but not selected; 3 hidden.
TEST(SelectionFillTest, ClearOfSelectedLayersTakesOneRecord)
{
    for (bool selected : {true, false}) {
        // The current layer takes part without the kSelected flag. The 8-bit layer has content but
        // no flag, and the last layer has the flag but is hidden, so those two must come through
        // untouched.
        TCommandBench b({{k32, kTopLevel, kCurrent | kContent},
                         {k8, kTopLevel, kContent},
                         {k1, kTopLevel, kSelected | kContent},
                         {k32, kTopLevel, kSelected | kContent | kHidden}});
        if (selected)
            b.doc.select(TRect(0, 0, 64, 64));
        // With a selection the record is a region of the layers, and without one it holds whole
        // layers. Either way the two cleared layers share one record, so one undo brings both
        // back.
        expectRecordedAndReversible(
            b, [&] { return clearCommand(&b.controller); },
            selected ? TRecordCheck{"Clear (Many R)", kUndoLayersRegion}
                     : TRecordCheck{"Clear (Many)", kUndoLayers},
            selected ? "selected" : "whole");
        EXPECT_EQ(targetValue(b.doc.layer(0), 10, 10), 0);
        EXPECT_NE(targetValue(b.doc.layer(1), 10, 10), 0) << "not selected";
        EXPECT_EQ(targetValue(b.doc.layer(2), 10, 10), 0);
        EXPECT_NE(targetValue(b.doc.layer(3), 10, 10), 0) << "hidden";
    }
}

TEST(SelectionFillTest, ClearThroughTakesEveryShownLayerUnderTheSelection)
{
    // Only the first layer is current and none is flagged as selected, yet the 8-bit layer is
    // cleared too: here being shown and unlocked counts, not being chosen.
    TCommandBench b({{k32, kTopLevel, kCurrent | kContent},
                     {k8, kTopLevel, kContent},
                     {k1, kTopLevel, kContent | kLocked}});
    paintContent(b.doc.layer(1), 250, 250);
    // Unlike the clears above, this one does not fall back to the whole canvas when there is no
    // selection. The refusal leaves the bench as it was, so the test goes on with it.
    expectRefused(b, [&] { return clearThrough(&b.controller); }, "nothing selected");
    b.doc.select(TRect(0, 0, 32, 32));
    expectRecordedAndReversible(b, [&] { return clearThrough(&b.controller); },
                                {"Clear (Many R)", kUndoLayersRegion}, "through");
    EXPECT_EQ(targetValue(b.doc.layer(0), 10, 10), 0);
    EXPECT_EQ(targetValue(b.doc.layer(1), 10, 10), 0);
    EXPECT_NE(targetValue(b.doc.layer(1), 250, 250), 0) << "outside the selection";
    EXPECT_NE(targetValue(b.doc.layer(2), 10, 10), 0) << "locked";
}

// A dark 20 by 10 picture centred on (50, 60), drawn into the layer's
// material composite.
void addFrame(CMangaLayer& l)
{
    CImage32 picture(20, 10);
    picture.fill(0xFF202020u);
    TMaterialPlacement place;
    place.setTransform(50, 60, 1, 1, 0);
    // A failed ASSERT leaves only this helper, not the test that called it. That is why the caller
    // checks the composite again before it relies on it.
    ASSERT_NE(l.materials().addImage(picture, place, true), nullptr);
}

TEST(SelectionFillTest, MaterialsGoIntoThePixelsOnlyWhereTheyCanBeDrawn)
{
    for (int kind : {k32, k8, k1}) {
        TCommandBench b({{kind, kTopLevel, kCurrent}});
        b.doc.layer(0).setOffset(10, 20);
        addFrame(b.doc.layer(0));
        ASSERT_TRUE(b.doc.layer(0).materials().composite.hasContent());
        // Taken before the command, since the materials are gone from the layer afterwards and the
        // place they were shown at could no longer be read.
        const TRect shown = b.doc.layer(0).materials().composite.contentBounds();
        expectRecordedAndReversible(b, [&] { return rasterizeMaterials(&b.controller, "Merge Material"); },
                                    {"Merge Material", kUndoLayer}, "merge material");
        const CMangaLayer& l = b.doc.layer(0);
        EXPECT_FALSE(l.materials().hasMaterials());
        EXPECT_TRUE(kind == k32 ? l.grid32.hasContent()
                                : kind == k8 ? l.grid8.hasContent() : l.grid1.hasContent())
            << kind;
        // Drawn where the canvas showed it: the frame's canvas pixel, not
        // the layer's pixel of the same numbers.
        TRect drawn;
        if (kind == k32)
            drawn = l.grid32.contentBounds();
        else if (kind == k8)
            drawn = l.grid8.contentBounds();
        else
            drawn = l.grid1.contentBounds();
        // The composite is in canvas pixels and the grid in the layer's own, so the offset (10,
        // 20) is taken off. A picture starting at canvas (40, 55) must start at (30, 35) in the
        // grid.
        EXPECT_EQ(drawn, TRect(shown, -10, -20)) << kind;
    }
    // These two depths cannot take the picture, so the command must refuse and keep the materials.
    // Dropping them without drawing them would lose the picture.
    for (int kind : {k16, k64}) {
        TCommandBench b({{kind, kTopLevel, kCurrent}});
        addFrame(b.doc.layer(0));
        expectRefused(b, [&] { return rasterizeMaterials(&b.controller, "Merge Material"); }, "no rule");
        EXPECT_TRUE(b.doc.layer(0).materials().hasMaterials()) << "the materials stay";
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
