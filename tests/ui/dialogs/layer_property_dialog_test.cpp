// The layer property dialog over a canvas: the rows a layer's kind asks
// for, live colour and effect changes, one record on OK and the layer as
// before on Cancel.
#include "ui/dialogs/layer_properties/dialog_layer_prop.h"
#include "ui/dialogs/layer_properties/layer_property_editing.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "ui/app/app_state.h"
#include "ui/ui_test_app.h"
#include "ui/widgets/color_picker_widget.h"
#include "ui/widgets/picture_widgets.h"
#include "ui/widgets/trackbar_widgets.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

using namespace vemo;

namespace {

// Exercises the layer property dialog in two ways: built directly on a loose layer to check its
// rows and values, and run through editLayerProperties on a canvas to check records and
// cancelling. In the second way a callback takes the place of the modal loop: it receives the
// dialog, changes its widgets and returns the result code. Changes reach the layer while the
// dialog is open, so Cancel has to restore the old state, and OK has to record the state from
// before the dialog opened.
class LayerPropertyDialogTest : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override { ASSERT_TRUE(canvas.initDocument32(64, 64, 0)); }
    // Looks the layer up on every call, so a test that starts another document, as the thumbnail
    // test does, gets the layer of the new one.
    CMangaLayer& layer() { return *canvas.document()->currentLayer(); }
    int index() { return canvas.document()->currentLayerIndex(); }

    // The application base class is constructed before this member, so it exists by the time the
    // canvas is made.
    CCanvasCore canvas{AppState::instance()};
    int refreshes = 0;
};

TEST_F(LayerPropertyDialogTest, RowsFollowTheLayerKind)
{
    struct Case {
        int type;
        bool colour, halftone, effect;
    };
    // A row that a kind does not ask for has a null pointer instead of a hidden widget, so code
    // that uses these members must test them first.
    for (const Case c : {Case{kLayerType32Bit, false, false, true},
                         Case{kLayerType8Bit, true, true, false},
                         Case{kLayerType1Bit, true, false, false},
                         Case{kLayerTypeFolder, false, false, false}}) {
        CMangaLayer probe;
        probe.setType(c.type);
        // The null picture and the false flag are the same for all four kinds, and framesBox is
        // absent in each of them.
        DialogLayerProp dialog(probe, QImage(), false);
        EXPECT_EQ(dialog.colorPicker != nullptr, c.colour) << c.type;
        EXPECT_EQ(dialog.halftoneBox != nullptr, c.halftone) << c.type;
        EXPECT_EQ(dialog.effectBox != nullptr, c.effect) << c.type;
        EXPECT_EQ(dialog.framesBox, nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Layer Property");
    }
}

// The layer's picture heads the dialog, centred, the document fitted into
// 200 by 200 at its aspect.
TEST_F(LayerPropertyDialogTest, ThumbnailOfTheLayerHeadsTheDialog)
{
    // 160 by 80 is scaled by 1.25 to 200 by 100. The painted left half, x below 80, therefore ends
    // at x = 100 in the picture.
    ASSERT_TRUE(canvas.initDocument32(160, 80, 0));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            layer().grid32.setPixel(x, y, 0xFFC02010u);
    const bool ran = editLayerProperties(&canvas, index(), nullptr, nullptr, [](DialogLayerProp& d) {
        EXPECT_EQ(d.layout()->itemAt(0)->widget(), d.thumbnail);
        EXPECT_EQ(d.layout()->itemAt(0)->alignment(), Qt::AlignHCenter);
        const QImage& picture = d.thumbnail->image();
        EXPECT_EQ(picture.size(), QSize(200, 100));
        // (40, 50) comes from about (32, 40) in the document, inside the painted half; (160, 50)
        // comes from about x = 128, which was left transparent.
        EXPECT_EQ(picture.pixel(40, 50), 0xFFC02010u);
        EXPECT_EQ(qAlpha(picture.pixel(160, 50)), 0);
        return int(QDialog::Rejected);
    });
    // True although the callback returned Rejected: the result says that the dialog ran, not that
    // it was accepted.
    EXPECT_TRUE(ran);
}

TEST_F(LayerPropertyDialogTest, OkRecordsOnceAndUndoRestoresTheEffect)
{
    layer().setName(L"Base");
    // Kept before the dialog opens, because the effect is changed on the layer itself while it is
    // showing.
    const int before = layer().effect().type();
    const bool ran = editLayerProperties(&canvas, index(), nullptr, [this] { ++refreshes; },
                                         [](DialogLayerProp& d) {
                                             d.nameEdit->setText("Ink");
                                             d.draftBox->setChecked(true);
                                             d.effectBox->setCurrentIndex(2);
                                             // The layer already has effect 2 before OK. The
                                             // record must therefore hold the earlier effect, or
                                             // the undo below would bring back 2.
                                             d.onComboEffect(2); // shown at once
                                             return int(QDialog::Accepted);
                                         });
    ASSERT_TRUE(ran);
    EXPECT_EQ(refreshes, 1);
    // Name, draft flag and effect go into a single record, so one undo takes all three back.
    ASSERT_EQ(canvas.history()->count(), 1);
    EXPECT_EQ(layer().name(), L"Ink");
    EXPECT_TRUE(layer().property().draft);
    EXPECT_EQ(layer().effect().type(), 2);

    undo(canvas.document(), nullptr, canvas.history(), nullptr);
    EXPECT_EQ(layer().name(), L"Base");
    EXPECT_FALSE(layer().property().draft);
    EXPECT_EQ(layer().effect().type(), before);
}

TEST_F(LayerPropertyDialogTest, CancelPutsBackWhatTheDialogShowed)
{
    // The effect to return to; index 1 is put on the layer live before the dialog is cancelled.
    const int before = layer().effect().type();
    ASSERT_TRUE(editLayerProperties(&canvas, index(), nullptr, nullptr, [](DialogLayerProp& d) {
        d.effectBox->setCurrentIndex(1);
        d.onComboEffect(1);
        // With effect 1 the width can be set, and its label carries the unit.
        EXPECT_TRUE(d.widthBar->isEnabled());
        EXPECT_TRUE(d.widthLabel->text().endsWith(" px"));
        d.nameEdit->setText("Lost");
        return int(QDialog::Rejected);
    }));
    // Cancel leaves no record at all, so the old effect must be put back directly and not by way
    // of the history.
    EXPECT_EQ(canvas.history()->count(), 0);
    EXPECT_EQ(layer().effect().type(), before);
    EXPECT_NE(layer().name(), L"Lost");
}

TEST_F(LayerPropertyDialogTest, ColourFieldsReachTheLayerAtOnce)
{
    // The layer belongs to no document: the dialog works on the layer it is given and reports
    // through layerChanged.
    CMangaLayer gray;
    gray.setType(kLayerType8Bit);
    gray.setColor(0xFF000000u);
    DialogLayerProp dialog(gray, QImage(), false);
    int changes = 0;
    dialog.layerChanged = [&] { ++changes; };
    struct Case {
        int channel;
        const char* text;
        uint32_t colour;
    };
    // The cases build on one another, so their order matters. "18" is 0x12 in the red byte, "171"
    // is 0xAB in green, "x" is no number and leaves the colour alone, and "52" is 0x34 in blue,
    // ending at 0xFF12AB34.
    for (const Case c : {Case{0, "18", 0xFF120000u}, Case{1, "171", 0xFF12AB00u},
                         Case{2, "x", 0xFF12AB00u}, Case{2, "52", 0xFF12AB34u}}) {
        dialog.colorEdits[c.channel]->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(gray.property().color, c.colour) << c.text;
        EXPECT_EQ(dialog.color(), c.colour) << c.text;
    }
    // The number of notifications is not fixed, just that there are some.
    EXPECT_GT(changes, 0);
    EXPECT_EQ(dialog.edit().color, std::optional<uint32_t>(0xFF12AB34u));
}

TEST_F(LayerPropertyDialogTest, HalftoneValuesAndLineCount)
{
    CMangaLayer gray;
    gray.setType(kLayerType8Bit);
    DialogLayerProp dialog(gray, QImage(), false);
    // Mode 0 means no halftone. Once the box is checked the mode is the kind's index plus one, so
    // 1 to 3.
    EXPECT_EQ(dialog.halftoneMode(), 0);
    EXPECT_FALSE(dialog.halftoneKind->isEnabled());
    EXPECT_FALSE(dialog.halftoneLinesBox->isEnabled());
    EXPECT_FALSE(dialog.halftoneLinesUnit->isEnabled());
    dialog.halftoneBox->setChecked(true);
    EXPECT_TRUE(dialog.halftoneKind->isEnabled());
    EXPECT_TRUE(dialog.halftoneLinesBox->isEnabled());
    EXPECT_TRUE(dialog.halftoneLinesUnit->isEnabled());
    for (int i = 0; i < 3; ++i) {
        dialog.halftoneKind->setCurrentIndex(i);
        EXPECT_EQ(dialog.halftoneMode(), i + 1);
    }
    struct Case {
        const char* text;
        int lines;
    };
    // The line count is held to 10 to 100: "5" gives 10 and "500" gives 100. Text that is no
    // number gives 60, not the last good value, which would be 100 here.
    for (const Case c : {Case{"50", 50}, Case{"5", 10}, Case{"500", 100}, Case{"many", 60}}) {
        dialog.halftoneLinesBox->setEditText(QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.halftoneLines(), c.lines) << c.text;
    }
}

TEST_F(LayerPropertyDialogTest, NoDialogWithoutALayer)
{
    int runs = 0;
    // Counts its calls, so the test can tell a dialog that never opened from one that opened and
    // was dismissed.
    const TLayerDialogRunner run = [&](DialogLayerProp&) { return ++runs; };
    EXPECT_FALSE(editLayerProperties(nullptr, 0, nullptr, nullptr, run));
    // One index past the end and one below zero; both are refused before the runner is called.
    EXPECT_FALSE(editLayerProperties(&canvas, 99, nullptr, nullptr, run));
    EXPECT_FALSE(editLayerProperties(&canvas, -1, nullptr, nullptr, run));
    EXPECT_EQ(runs, 0);
}

} // namespace
