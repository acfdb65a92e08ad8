// The three comic panel dialogs: their boxes and what they read back, the
// width caption, and the add and property commands run through the dialogs
// on a small document.
#include "ui/dialogs/material_divide/dialog_material_divide.h"
#include "ui/dialogs/material_koma/dialog_material_koma.h"
#include "ui/dialogs/material_prop/dialog_material_prop.h"

#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "history/undo_history.h"
#include "ui/app/app_state.h"
#include "ui/ui_test_app.h"
#include "ui/widgets/color_picker_widget.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

#include <cstdlib>
#include <functional>

namespace {

// Checks the panel, property and divide dialogs, first as plain widgets and then through their
// exec functions on a 90 by 60 document. An exec function blocks in a modal loop, so
// answerNextDialog has to be called before it: it queues a callback that fills in the boxes and
// closes the dialog from inside that loop. The last test is one sequence on a single layer, where
// each step relies on the panels, the frame width and the history count left by the one before.
class MaterialDialogsTest : public ::testing::Test, uitest::WithApplication {};

// Answers the next modal dialog once it runs: answer sets its boxes, then
// it is accepted (or rejected).
void answerNextDialog(std::function<void(QDialog&)> answer, bool accept = true)
{
    // A zero timer fires when events are next processed, which is inside the modal loop of the
    // dialog opened after this call. The function has returned by then, so answer and accept are
    // captured by value.
    QTimer::singleShot(0, [answer, accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
        // Taken after the answer, so that the picture shows the boxes as set. Nothing is written
        // unless the variable is set.
        if (const char* shot = std::getenv("MARROWLARK_SCREENSHOT_DIR"))
            (void)dialog->grab().save(QDir(QString::fromLocal8Bit(shot))
                                          .filePath(dialog->metaObject()->className() + QStringLiteral(".png")));
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

TEST_F(MaterialDialogsTest, PanelDialogOffersPositionsOnlyWithAGuide)
{
    DialogMaterialKoma dialog(350);
    EXPECT_EQ(dialog.positionBox()->count(), 3);
    EXPECT_EQ(dialog.colorBox()->count(), 2);
    dialog.setOptionEnabled(true);
    EXPECT_TRUE(dialog.positionBox()->isEnabled());
    EXPECT_EQ(dialog.position(), 1) << "inner frame";
    dialog.positionBox()->setCurrentIndex(2);
    EXPECT_EQ(dialog.position(), 2);
    // The box still stands at index 2, but a disabled box reads as position 0.
    dialog.setOptionEnabled(false);
    EXPECT_FALSE(dialog.positionBox()->isEnabled());
    EXPECT_EQ(dialog.position(), 0);
    EXPECT_FALSE(dialog.isSecondChoice());
    dialog.colorBox()->setCurrentIndex(1);
    EXPECT_TRUE(dialog.isSecondChoice());

    EXPECT_EQ(dialog.widthCaption()->text(), QStringLiteral("1 mm"));
    // 350 is the resolution in pixels per inch, so 10 pixels are 10 / 350 * 25.4 = 0.726 mm, shown
    // as 0.73.
    dialog.setSpinValue(10);
    EXPECT_EQ(dialog.spinText(), 10);
    EXPECT_EQ(dialog.widthCaption()->text(), QStringLiteral("0.73 mm"));
    dialog.setSpinValue(500);
    EXPECT_EQ(dialog.spinText(), 100) << "the box holds 1 to 100";

    // With resolution 0 there is nothing to divide by, so the caption stays as it was when the
    // width changes.
    DialogMaterialKoma noCanvas(0);
    noCanvas.setSpinValue(30);
    EXPECT_EQ(noCanvas.widthCaption()->text(), QStringLiteral("1 mm")) << "no resolution: kept";
}

TEST_F(MaterialDialogsTest, PropertyAndDivideDialogsStartFromTheirValues)
{
    DialogMaterialProp prop(600);
    prop.setValues(30, false);
    prop.setColor(0xFF3366CCu);
    prop.show();
    EXPECT_EQ(prop.spinValue(), 30);
    // 30 / 600 * 25.4 = 1.27 mm.
    EXPECT_EQ(prop.widthCaption()->text(), QStringLiteral("1.27 mm"));
    // The picker shows the nearest colour it has to the frame's.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((prop.color() >> shift) & 0xFF), int((0xFF3366CCu >> shift) & 0xFF), 6) << shift;

    DialogMaterialDivide divide;
    int a = 0, b = 0;
    divide.counts(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(divide.firstBox()->maximum(), 20);
    EXPECT_EQ(divide.secondBox()->minimum(), 1);
    // Without a canvas the exec functions return 0 at once; no answer is queued here, so a dialog
    // that did open would block the test.
    EXPECT_EQ(execMaterialDivideDialog(nullptr, nullptr), 0u);
    EXPECT_EQ(execMaterialPropDialog(nullptr, nullptr), 0u);
    int width = 10;
    EXPECT_EQ(execMaterialKomaDialog(nullptr, nullptr, width), 0u);
}

TEST_F(MaterialDialogsTest, PanelsAddedAndRestyledThroughTheDialogs)
{
    vemo::CCanvasCore core{AppState::instance()};
    ASSERT_TRUE(core.initDocument32(90, 60, 0));
    vemo::CMangaLayer& layer = *core.document()->currentLayer();

    // Cancel changes nothing and keeps the remembered width.
    int width = 7;
    // Accept is false here, so the dialog is rejected without a change.
    answerNextDialog([](QDialog&) {}, false);
    EXPECT_EQ(execMaterialKomaDialog(nullptr, &core, width), 0u);
    EXPECT_EQ(layer.materials().count(), 0);
    EXPECT_EQ(width, 7);

    answerNextDialog([](QDialog& d) {
        // The cast is not checked: the answer must be queued for the exec function that opens this
        // very dialog class.
        auto& koma = static_cast<DialogMaterialKoma&>(d);
        EXPECT_FALSE(koma.positionBox()->isEnabled()) << "no guide shown";
        // The 7 comes from the caller's width variable, which the cancelled dialog left alone.
        EXPECT_EQ(koma.widthBox()->value(), 7);
        koma.setSpinValue(4);
    });
    EXPECT_NE(execMaterialKomaDialog(nullptr, &core, width), 0u);
    EXPECT_EQ(width, 4) << "the width is offered again next time";
    ASSERT_EQ(layer.materials().count(), 1);
    // The numbers are the document's 90 by 60 less 3 pixels on either side: 90 - 6 = 84 and 60 - 6
    // = 54.
    EXPECT_EQ(layer.materials().items.at(0)->placement.rect(), vemo::TRect(3, 3, 84, 54));
    EXPECT_EQ(core.history()->count(), 1);

    // Picking in the dialog changes nothing until OK, and then only the
    // frame: the layer's own colour stays.
    const uint32_t layerColor = layer.color();
    // Filled in by the callback while the exec function is running, so capturing it and the layer
    // by reference holds.
    uint32_t picked = 0;
    answerNextDialog([&](QDialog& d) {
        auto& prop = static_cast<DialogMaterialProp&>(d);
        EXPECT_EQ(prop.spinValue(), 4);
        prop.widthBox()->setValue(9);
        vemo::ColorPickerWidget* picker = prop.picker();
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() / 2, picker->height() / 3));
        QTest::mouseMove(picker, QPoint(picker->width() / 3, picker->height() / 2));
        // Read after the click and the move, as the last colour the dialog has before OK; the
        // frame must end up with exactly this one.
        picked = prop.color();
        EXPECT_EQ(layer.materials().items.at(0)->placement.color, 0xFF000000u) << "not before OK";
        EXPECT_EQ(layer.color(), layerColor);
    });
    EXPECT_NE(execMaterialPropDialog(nullptr, &core), 0u);
    EXPECT_EQ(layer.materials().items.at(0)->placement.fw, 9);
    EXPECT_EQ(layer.materials().items.at(0)->placement.color, picked);
    EXPECT_NE(picked, 0xFF000000u) << "the click picked a colour";
    EXPECT_EQ(layer.color(), layerColor);
    EXPECT_EQ(core.history()->count(), 2);

    answerNextDialog([](QDialog& d) {
        auto& divide = static_cast<DialogMaterialDivide&>(d);
        divide.firstBox()->setValue(1);
        divide.secondBox()->setValue(1);
    });
    // Dividing 1 by 1 would leave the panel as it is, so it counts as nothing done: the result is
    // 0 and no record is added.
    EXPECT_EQ(execMaterialDivideDialog(nullptr, &core), 0u) << "1 by 1";
    // An empty answer accepts the starting values 2 and 2, which turn the one panel into four.
    answerNextDialog([](QDialog&) {});
    EXPECT_NE(execMaterialDivideDialog(nullptr, &core), 0u);
    EXPECT_EQ(layer.materials().count(), 4);
    // Three records for the whole test: the added panel, its new frame and the division. The
    // cancelled dialog and the 1 by 1 division added none.
    EXPECT_EQ(core.history()->count(), 3);
}

} // namespace
