// A property dialog that changed the layer while it was open: OK records
// the state from before the dialog once and keeps the dialog's values,
// Cancel puts the state back; undo restores every property.
#include "commands/layer_property_edit.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "history/doc_compare.h"
#include "history/history_apply.h"
#include "history/history_fixture.h"
#include "history/undo_history.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using test::TTestDocument;

// The copy is built on a pointer to the caller's parts. Both callers declare the parts before the
// copy, so the parts are destroyed after it.
std::unique_ptr<CMangaDoc> snapshotOf(const CMangaDoc& doc, TPartsBundle& parts)
{
    auto copy = std::make_unique<CMangaDoc>(&parts);
    test::copyDocument(doc, *copy);
    return copy;
}

// What a dialog shows on the canvas while it is open.
void previewInDialog(CMangaLayer& layer)
{
    // These changes go straight to the layer without a history entry. The type and the colour
    // differ from those in someEdit, so a preview value left behind after OK cannot pass for an
    // accepted one.
    layer.effect().setType(2);
    layer.effect().setWidth(7);
    layer.setColor(0xFF00FF00u);
}

TLayerPropertyEdit someEdit()
{
    TLayerPropertyEdit edit;
    edit.name = L"Ink";
    edit.draft = true;
    edit.color = 0xFF123456u;
    edit.opacity = 100;
    edit.blend = 5;
    edit.effectType = 1;
    edit.effectWidth = 30; // clamped by the layer
    edit.halftoneType = kHalftoneXLine;
    edit.halftoneLines = 40;
    return edit;
}

// The test runs once for each raster depth because the layer takes different parts of the same
// edit depending on its kind.
TEST(LayerPropertyEdit, AcceptRecordsTheStateBeforeTheDialogOnce)
{
    for (int kind : {int(kLayerType32Bit), int(kLayerType8Bit), int(kLayerType1Bit)}) {
        TTestDocument t(kind, 4);
        TPartsBundle parts;
        const auto before = snapshotOf(*t.doc, parts);
        CMangaUndo history(t.doc.get());
        CMangaLayer& layer = *t.doc->layerAt(1);
        // The state has to be read before the preview touches the layer, since it is all that the
        // commit later knows about how the layer looked before the dialog.
        const TLayerPropertyState state = layerPropertyState(layer);
        const int effectType = layer.effect().type();
        previewInDialog(layer);

        // The earlier state is passed in separately because the live layer already holds the
        // preview. A record made from the live layer would make undo return to the green preview
        // colour.
        ASSERT_TRUE(commitLayerPropertyEdit(*t.doc, history, 1, state, someEdit())) << kind;
        ASSERT_EQ(history.count(), 1);
        EXPECT_EQ(history.lastEntry()->name, "");
        EXPECT_EQ(layer.name(), L"Ink");
        EXPECT_TRUE(layer.property().draft);
        EXPECT_EQ(layer.property().color, 0xFF123456u);
        EXPECT_EQ(layer.opacity(), 100);
        EXPECT_EQ(layer.blendMode(), 5);
        // Only a 32-bit layer takes the effect. The other kinds must show the type noted before
        // the dialog, not the preview's 2 and not the edit's 1.
        EXPECT_EQ(layer.effect().type(), kind == kLayerType32Bit ? 1 : effectType) << kind;
        if (kind == kLayerType32Bit) {
            // The edit asked for a width of 30, and the layer brings it down to 10.
            EXPECT_EQ(layer.effect().width(), 10);
        }
        // The halftone goes the other way: only the 8-bit layer takes it, and the other kinds stay
        // at 0.
        EXPECT_EQ(layer.property().halftoneType, kind == kLayerType8Bit ? kHalftoneXLine : 0);
        EXPECT_TRUE(t.doc->isModified());

        int type = -1;
        undo(t.doc.get(), nullptr, &history, &type);
        if (kind == kLayerType8Bit) {
            // The screened preview of an 8-bit layer is derived: its pixels
            // and every property are what counts.
            EXPECT_EQ(test::compareProperties(before->layerAt(1)->property(), layer.property()),
                      "");
            EXPECT_EQ(test::compareGrids(before->layerAt(1)->grid8, layer.grid8), "");
        } else {
            EXPECT_EQ(test::compareDocuments(*before, *t.doc), "") << kind;
        }
        // Undo has to pass over both later states of the effect, the previewed one and the
        // accepted one, and reach the one from before the dialog.
        EXPECT_EQ(layer.effect().type(), effectType) << kind;
        EXPECT_EQ(layer.effect().width(), state.effectWidth) << kind;
    }
}

// A default edit carries no name, and the commit still succeeds; it just leaves the name alone.
TEST(LayerPropertyEdit, EmptyNameKeepsTheOldName)
{
    TTestDocument t(kLayerType32Bit);
    CMangaUndo history(t.doc.get());
    CMangaLayer& layer = *t.doc->layerAt(0);
    layer.setName(L"Sketch");
    TLayerPropertyEdit edit;
    ASSERT_TRUE(commitLayerPropertyEdit(*t.doc, history, 0, layerPropertyState(layer), edit));
    EXPECT_EQ(layer.name(), L"Sketch");
}

TEST(LayerPropertyEdit, CancelPutsBackWhatTheDialogShowed)
{
    TTestDocument t(kLayerType32Bit);
    TPartsBundle parts;
    const auto before = snapshotOf(*t.doc, parts);
    CMangaLayer& layer = *t.doc->layerAt(2);
    const TLayerPropertyState state = layerPropertyState(layer);
    previewInDialog(layer);
    // Cancel is given no history, so it can only write the saved state back and leaves no undo
    // step.
    revertLayerPropertyEdit(*t.doc, 2, state);
    EXPECT_EQ(test::compareDocuments(*before, *t.doc), "");
    EXPECT_EQ(layer.effect().type(), state.effectType);
    EXPECT_EQ(layer.effect().width(), state.effectWidth);
}

TEST(LayerPropertyEdit, FramesOnlyForTopLevelLayersOfAnAnimation)
{
    struct Case {
        bool animated;
        bool topLevel;
        int frames;
    };
    // A frame count of 6 is kept only when the animation is enabled and the layer is at the top
    // level. If either is missing, the layer stays at 1 frame and the commit still returns true.
    for (const Case c : {Case{true, true, 6}, Case{false, true, 1}, Case{true, false, 1}}) {
        TTestDocument t(kLayerType32Bit);
        CMangaUndo history(t.doc.get());
        ASSERT_NE(t.doc->anime(), nullptr);
        t.doc->anime()->enabled = c.animated ? 1 : 0;
        CMangaLayer& layer = *t.doc->layerAt(0);
        if (!c.topLevel) {
            TLayerProperty p = layer.property();
            // A parent is stored by its layer id and not by its index, so the id is read from
            // layer 4.
            p.parentId = t.doc->layerAt(4)->property().id;
            layer.setProperty(p);
        }
        TLayerPropertyEdit edit;
        edit.frames = 6;
        ASSERT_TRUE(commitLayerPropertyEdit(*t.doc, history, 0, layerPropertyState(layer), edit));
        EXPECT_EQ(layer.frameNum(), c.frames) << c.animated << c.topLevel;
    }
}

TEST(LayerPropertyEdit, IndexOutsideTheDocumentIsIgnored)
{
    TTestDocument t(kLayerType32Bit);
    CMangaUndo history(t.doc.get());
    const TLayerPropertyState state = layerPropertyState(*t.doc->layerAt(0));
    // These are the nearest indices on either side of the valid range, which runs from 0 to the
    // layer count less one. The state comes from a real layer, so only the index can cause the
    // false result.
    for (int index : {-1, t.doc->layerCount()})
        EXPECT_FALSE(commitLayerPropertyEdit(*t.doc, history, index, state, someEdit())) << index;
    EXPECT_EQ(history.count(), 0);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
