// The brightness/contrast and posterization dialogs: their controls and
// texts, what they remember between openings, the preview on the current
// layer's working copy, and one record per apply.
#include "ui/dialogs/filters/filter_parameter_dialog.h"

#include "ui/dialogs/filter_dialog_fixture.h"
#include "history/undo_history.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

using namespace vemo;

namespace {

using filtertest::kGrey;

// Placements are held in static storage shared by every dialog of a class, so both are cleared
// before the base set-up. Otherwise a test would inherit what the one before it left behind.
class AdjustDialogsTest : public filtertest::FilterDialogTest {
protected:
    void SetUp() override
    {
        DialogFilterBright::place() = TDialogPlace();
        DialogFilterPoster::place() = TDialogPlace();
        FilterDialogTest::SetUp();
    }
};

TEST_F(AdjustDialogsTest, BrightnessLabelsAreSignedAndEveryOpeningStartsAtZero)
{
    EXPECT_EQ(formatSigned(-100), "-100");
    EXPECT_EQ(formatSigned(0), "0");
    EXPECT_EQ(formatSigned(37), "+37");
    {
        DialogFilterBright dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Brightness/Contrast");
        EXPECT_EQ(dialog.brightSlider()->minimum(), -100);
        EXPECT_EQ(dialog.contrastSlider()->maximum(), 100);
        dialog.show();
        // Moving the slider updates the label at once but only marks a preview as pending; the
        // preview itself comes later or through previewNow().
        dialog.brightSlider()->setValue(37);
        EXPECT_EQ(dialog.brightLabel()->text(), "+37");
        EXPECT_TRUE(dialog.previewPending());
        dialog.hide();
    }
    // The first dialog was left at 37, so a zero here shows that brightness is not carried over.
    DialogFilterBright next(host(), nullptr);
    EXPECT_EQ(next.brightness(), 0);
    EXPECT_EQ(next.contrast(), 0);
}

TEST_F(AdjustDialogsTest, BrightnessPreviewsOnTheCopyAndAppliesOnce)
{
    DialogFilterBright dialog(host(), nullptr);
    dialog.show();
    EXPECT_EQ(repaints, 0); // nothing until a value moves
    dialog.brightSlider()->setValue(50);
    // Runs the pending preview now, so the test need not wait for it.
    dialog.previewNow();
    EXPECT_EQ(repaints, 1);
    EXPECT_NE(previewPixel(), kGrey);
    EXPECT_EQ(layer().grid32.getPixel(10, 10), kGrey);
    dialog.previewBox()->click(); // unchecked: the plain layer
    EXPECT_EQ(previewPixel(), kGrey);
    // The box is still unchecked here: it governs only what the canvas shows, and apply() filters
    // the layer regardless.
    dialog.apply();
    EXPECT_EQ(canvas.history()->count(), 1);
    EXPECT_NE(layer().grid32.getPixel(10, 10), kGrey);
}

TEST_F(AdjustDialogsTest, PosterStepsPreviewAtOnceAndAreKeptAsTheyChange)
{
    // The step count is static too, so it gets a known start that differs from the 2 set below.
    DialogFilterPoster::lastSteps() = 4;
    {
        DialogFilterPoster dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Posterization");
        EXPECT_EQ(dialog.steps(), 4);
        EXPECT_EQ(dialog.stepsBox()->minimum(), 2);
        EXPECT_EQ(dialog.stepsBox()->maximum(), 128);
        dialog.show();
        EXPECT_EQ(repaints, 1); // the preview at show
        // Unlike the brightness slider, this box repaints without previewNow() and stores the new
        // count before any apply.
        dialog.stepsBox()->setValue(2);
        EXPECT_EQ(repaints, 2);
        EXPECT_EQ(DialogFilterPoster::lastSteps(), 2);
        EXPECT_NE(previewPixel(), kGrey);
        EXPECT_EQ(layer().grid32.getPixel(10, 10), kGrey);
        dialog.apply();
        EXPECT_EQ(canvas.history()->count(), 1);
        EXPECT_NE(layer().grid32.getPixel(10, 10), kGrey);
    }
    // A fresh dialog takes up the stored 2, not the 4 from the start.
    EXPECT_EQ(DialogFilterPoster(host(), nullptr).steps(), 2);
}

} // namespace
