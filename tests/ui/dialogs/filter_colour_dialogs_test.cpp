// The colour filter dialogs: hue, chromatic aberration, channel operation,
// mosaic, noise and line extraction. Their controls and texts, what they
// keep between openings, the preview on the working copy and one record
// per apply that undo takes back.
#include "ui/dialogs/filters/dialog_filter_channel_op.h"
#include "ui/dialogs/filters/dialog_filter_chromatic_abe.h"
#include "ui/dialogs/filters/dialog_filter_hue.h"
#include "ui/dialogs/filters/dialog_filter_level.h"
#include "ui/dialogs/filters/dialog_filter_noise.h"
#include "ui/dialogs/filters/dialog_mosaic.h"
#include "ui/dialogs/filters/widget_histogram.h"

#include "history/undo_history.h"
#include "ui/dialogs/filter_dialog_fixture.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

using namespace vemo;

namespace {

using filtertest::kGrey;

class ColourDialogsTest : public filtertest::FilterDialogTest {
protected:
    // A colour pixel where the tests look, so that hue turns show.
    void colour() { layer().grid32.setPixel(10, 10, kRed); }
    static constexpr uint32_t kRed = 0xFFC02010u;
};

TEST_F(ColourDialogsTest, HueSendsDegreesAndShowsOffsets)
{
    const struct {
        int slider, degrees;
    } hues[] = {{-90, 270}, {180, 180}, {-180, 180}, {0, 0}, {45, 45}};
    for (const auto& h : hues)
        EXPECT_EQ(hueDegrees(h.slider), h.degrees) << h.slider;
    DialogFilterHue dialog(host(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Hue Saturation Brightness");
    EXPECT_EQ(dialog.saturation(), 100);
    EXPECT_EQ(dialog.brightness(), 100);
    const struct {
        int value;
        const char* label;
    } sats[] = {{0, "-100"}, {100, "0"}, {200, "+100"}};
    for (const auto& s : sats) {
        dialog.saturationSlider()->setValue(s.value);
        EXPECT_EQ(dialog.saturationLabel()->text(), s.label);
    }
    dialog.hueSlider()->setValue(-37);
    EXPECT_EQ(dialog.hueLabel()->text(), "-37");
    EXPECT_EQ(dialog.hue(), 323);
}

TEST_F(ColourDialogsTest, HuePreviewsTheCopyAppliesOnceAndUndoRestores)
{
    colour();
    DialogFilterHue dialog(host(), nullptr);
    dialog.show();
    EXPECT_EQ(repaints, 0);
    dialog.hueSlider()->setValue(120);
    dialog.previewNow();
    EXPECT_EQ(repaints, 1);
    EXPECT_NE(previewPixel(), kRed);
    EXPECT_EQ(layer().grid32.getPixel(10, 10), kRed);
    dialog.apply();
    EXPECT_EQ(canvas.history()->count(), 1);
    const uint32_t turned = layer().grid32.getPixel(10, 10);
    EXPECT_EQ(turned >> 24, 0xFFu);
    EXPECT_GT((turned >> 8) & 0xFF, (turned >> 16) & 0xFF) << "red turned towards green";
    EXPECT_EQ(layer().grid32.getPixel(30, 30), kGrey);
    (void)canvas.undo();
    EXPECT_EQ(layer().grid32.getPixel(10, 10), kRed);
}

TEST_F(ColourDialogsTest, ChromaticAberrationKeepsItsShiftsAndSkipsZero)
{
    DialogFilterChromaticAbe::lastX() = 5;
    DialogFilterChromaticAbe::lastY() = 0;
    {
        DialogFilterChromaticAbe dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Chromatic Aberration");
        EXPECT_EQ(dialog.shiftX(), 5);
        EXPECT_EQ(dialog.shiftY(), 0);
        dialog.show();
        EXPECT_EQ(repaints, 1) << "a preview at once";
        dialog.xSlider()->setValue(-12);
        dialog.ySlider()->setValue(3);
        EXPECT_EQ(dialog.xLabel()->text(), "-12");
        dialog.reject();
    }
    DialogFilterChromaticAbe next(host(), nullptr);
    EXPECT_EQ(next.shiftX(), -12);
    EXPECT_EQ(next.shiftY(), 3);
    next.xSlider()->setValue(0);
    next.ySlider()->setValue(0);
    next.apply();
    EXPECT_EQ(canvas.history()->count(), 0);
    next.xSlider()->setValue(2);
    next.apply();
    EXPECT_EQ(canvas.history()->count(), 1);
}

TEST_F(ColourDialogsTest, ChannelOperationPresetsResetAndMemory)
{
    DialogFilterChannelOp::lastFormulas() = {0, 1, 2, 3};
    {
        DialogFilterChannelOp dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Channel Operation");
        EXPECT_EQ(dialog.channelCombo(0)->currentText(), "A");
        EXPECT_EQ(dialog.channelCombo(3)->currentText(), "B");
        EXPECT_EQ(dialog.presetCombo()->currentText(), "---");
        dialog.show();
        EXPECT_EQ(previewPixel(), kGrey) << "the identity previews the layer";
        dialog.presetCombo()->setCurrentIndex(4); // line extraction
        EXPECT_EQ(previewPixel(), 0x9F000000u);
        dialog.presetCombo()->setCurrentIndex(5); // monochromatization
        dialog.reject();
    }
    {
        DialogFilterChannelOp dialog(host(), nullptr);
        EXPECT_EQ(dialog.formulas(), (std::array<int, 4>{0, 10, 10, 10}));
        EXPECT_EQ(dialog.channelCombo(1)->currentText(), "RGB Average");
        EXPECT_EQ(dialog.presetCombo()->currentText(), "---");
        dialog.onReset(true);
        EXPECT_EQ(dialog.formulas(), (std::array<int, 4>{0, 1, 2, 3}));
        dialog.channelCombo(1)->setCurrentIndex(3);
        dialog.channelCombo(3)->setCurrentIndex(1);
        layer().grid32.setPixel(10, 10, 0xFF112233u);
        dialog.apply();
    }
    EXPECT_EQ(layer().grid32.getPixel(10, 10), 0xFF332211u);
    EXPECT_EQ(canvas.history()->count(), 1);
}

TEST_F(ColourDialogsTest, MosaicClampsItsSizeAndKeepsItOnHide)
{
    DialogMosaic::lastSize() = 16;
    {
        DialogMosaic dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Mosaic");
        EXPECT_EQ(dialog.cellSize(), 16);
        dialog.show();
        EXPECT_EQ(repaints, 1);
        dialog.sizeBox()->setValue(1);
        EXPECT_EQ(dialog.cellSize(), 2);
        dialog.sizeBox()->setValue(300);
        EXPECT_EQ(dialog.cellSize(), 256);
        dialog.sizeBox()->setValue(8);
        dialog.reject(); // hides
    }
    DialogMosaic next(host(), nullptr);
    EXPECT_EQ(next.cellSize(), 8);
    layer().grid32.setPixel(0, 0, 0xFFFFFFFFu);
    next.apply();
    EXPECT_EQ(canvas.history()->count(), 1);
    EXPECT_EQ(layer().grid32.getPixel(7, 7), layer().grid32.getPixel(0, 0));
    EXPECT_NE(layer().grid32.getPixel(0, 0), 0xFFFFFFFFu);
}

TEST_F(ColourDialogsTest, NoiseStrengthTypeAndPreviewEqualToTheResult)
{
    DialogFilterNoise::lastStrength() = 50;
    {
        DialogFilterNoise dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Noise");
        EXPECT_EQ(dialog.typeCombo()->currentText(), "Color");
        dialog.strengthSlider()->setValue(255);
        EXPECT_DOUBLE_EQ(dialog.amount(), 1.0);
        EXPECT_EQ(DialogFilterNoise::lastStrength(), 255) << "kept while open";
        dialog.strengthSlider()->setValue(1);
        EXPECT_DOUBLE_EQ(dialog.amount(), 1.0 / 255.0);
        EXPECT_EQ(dialog.strengthLabel()->text(), "1");
        dialog.typeCombo()->setCurrentIndex(1);
    }
    DialogFilterNoise dialog(host(), nullptr);
    EXPECT_EQ(dialog.type(), 0) << "the type starts at colour every time";
    dialog.strengthSlider()->setValue(120);
    dialog.show();
    EXPECT_EQ(repaints, 1);
    const uint32_t previewed = previewPixel();
    EXPECT_NE(previewed, kGrey);
    dialog.apply();
    EXPECT_EQ(layer().grid32.getPixel(10, 10), previewed) << "the preview shows the noise applied";
}

TEST_F(ColourDialogsTest, LineExtractionModeOfTheLevelsDialog)
{
    DialogFilterLevel dialog(host(), nullptr, nullptr, DialogFilterLevel::kLineExtraction);
    EXPECT_EQ(dialog.windowTitle(), "Extracting Lines");
    dialog.show();
    EXPECT_EQ(previewPixel(), 0x9F000000u);
    dialog.apply();
    EXPECT_EQ(layer().grid32.getPixel(10, 10), 0x9F000000u);
    EXPECT_EQ(canvas.history()->count(), 1);
}

// The levels dialog counts the current layer as it opens and draws the
// histogram with its input range.
TEST_F(ColourDialogsTest, LevelsShowTheLayersHistogram)
{
    colour();
    DialogFilterLevel dialog(host(), nullptr);
    const TLayerHistograms& h = dialog.histogram()->histograms();
    EXPECT_EQ(h.depth, 32);
    // The 64 by 64 layer is one tile, counted whole.
    EXPECT_EQ(h.red[0x60], 128u * 128u - 1u);
    EXPECT_EQ(h.red[0xC0], 1u);
    EXPECT_EQ(h.combined[0x60], 3u * (128u * 128u - 1u));
    dialog.show();
    EXPECT_FALSE(dialog.histogram()->picture().isNull());
}

} // namespace
