// The colour filter dialogs: hue, HSV and HLS, colour balance, chromatic
// aberration, channel operation, mosaic, noise and line extraction. Their controls and texts, what they
// keep between openings, the preview on the working copy and one record
// per apply that undo takes back.
#include "ui/dialogs/filters/dialog_filter_channel_op.h"
#include "ui/dialogs/filters/dialog_filter_color_balance.h"
#include "ui/dialogs/filters/dialog_filter_level.h"
#include "ui/dialogs/filters/filter_parameter_dialog.h"
#include "ui/dialogs/filters/widget_histogram.h"

#include "core/wait_cursor.h"
#include "history/undo_history.h"
#include "ui/dialogs/filter_dialog_fixture.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/logs/dialog_bench.h"
#include "ui/widgets/trackbar_widgets.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <utility>
#include <vector>

using namespace vemo;

namespace {

using filtertest::kGrey;

// Adds one coloured pixel to the fixture's grey layer. Grey has equal channels and so no hue,
// which means a hue turn could not be seen on it; the remaining grey pixels serve as the control.
class ColourDialogsTest : public filtertest::FilterDialogTest {
protected:
    // A colour pixel where the tests look, so that hue turns show.
    void colour() { layer().grid32.setPixel(10, 10, kRed); }
    // Opaque, with red 0xC0, green 0x20 and blue 0x10. The unequal channels give it a clear hue,
    // and no channel equals the 0x60 of the grey around it, which the histogram test relies on.
    static constexpr uint32_t kRed = 0xFFC02010u;
};

TEST_F(ColourDialogsTest, HueSendsDegreesAndShowsOffsets)
{
    // Negative slider positions gain a full turn: -90 becomes 360 - 90 = 270. Both ends of the
    // slider, -180 and 180, therefore mean the same 180 degrees.
    const struct {
        int slider, degrees;
    } hues[] = {{-90, 270}, {180, 180}, {-180, 180}, {0, 0}, {45, 45}};
    for (const auto& h : hues)
        EXPECT_EQ(hueDegrees(h.slider), h.degrees) << h.slider;
    DialogFilterHue dialog(host(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Hue Saturation Brightness");
    // Saturation and brightness are percentages with 100 as neutral, while the label shows the
    // distance from neutral: 0 reads "-100" and 200 reads "+100".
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
    // The label keeps the signed offset, while hue() gives the folded angle, 360 - 37 = 323.
    dialog.hueSlider()->setValue(-37);
    EXPECT_EQ(dialog.hueLabel()->text(), "-37");
    EXPECT_EQ(dialog.hue(), 323);
}

TEST_F(ColourDialogsTest, HuePreviewsTheCopyAppliesOnceAndUndoRestores)
{
    colour();
    DialogFilterHue dialog(host(), nullptr);
    dialog.show();
    // Showing the dialog previews nothing; the first repaint comes from the previewNow() below.
    EXPECT_EQ(repaints, 0);
    dialog.hueSlider()->setValue(120);
    dialog.previewNow();
    EXPECT_EQ(repaints, 1);
    EXPECT_NE(previewPixel(), kRed);
    // The preview must write only to the working copy, since Cancel relies on the layer still
    // holding its own pixels.
    EXPECT_EQ(layer().grid32.getPixel(10, 10), kRed);
    dialog.apply();
    EXPECT_EQ(canvas.history()->count(), 1);
    const uint32_t turned = layer().grid32.getPixel(10, 10);
    // The top byte is alpha: turning the hue must leave the pixel opaque.
    EXPECT_EQ(turned >> 24, 0xFFu);
    // Bits 8 to 15 are green and bits 16 to 23 red. After a turn of 120 degrees the green byte
    // must exceed the red one, where before it was 0x20 against 0xC0.
    EXPECT_GT((turned >> 8) & 0xFF, (turned >> 16) & 0xFF) << "red turned towards green";
    // A grey pixel has no hue to turn, and the other two sliders are still neutral, so it must
    // come through exactly.
    EXPECT_EQ(layer().grid32.getPixel(30, 30), kGrey);
    (void)canvas.undo();
    EXPECT_EQ(layer().grid32.getPixel(10, 10), kRed);
}

TEST_F(ColourDialogsTest, ChromaticAberrationKeepsItsShiftsAndSkipsZero)
{
    // The shifts are static and outlive each dialog, so the test sets them itself instead of
    // depending on what ran before.
    DialogFilterChromaticAbe::lastX() = 5;
    DialogFilterChromaticAbe::lastY() = 0;
    {
        DialogFilterChromaticAbe dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Chromatic Aberration");
        EXPECT_EQ(dialog.shiftX(), 5);
        EXPECT_EQ(dialog.shiftY(), 0);
        // The label holds a fixed text until the dialog is shown; only then, or at a first slider
        // change, does it take the real shift.
        EXPECT_EQ(dialog.xLabel()->text(), "100") << "until shown";
        dialog.show();
        EXPECT_EQ(repaints, 1) << "a preview at once";
        EXPECT_EQ(dialog.xLabel()->text(), "5");
        dialog.xSlider()->setValue(-12);
        dialog.ySlider()->setValue(3);
        EXPECT_EQ(dialog.xLabel()->text(), "-12");
        // Cancel drops the preview but not the shifts: the next dialog opens with -12 and 3.
        dialog.reject();
    }
    DialogFilterChromaticAbe next(host(), nullptr);
    EXPECT_EQ(next.shiftX(), -12);
    EXPECT_EQ(next.shiftY(), 3);
    // A change before the first show sets both labels to their values.
    next.xSlider()->setValue(-11);
    // Only the x slider moved, yet the y label, which is valueLabel(1), must leave its initial
    // text as well.
    EXPECT_EQ(next.xLabel()->text(), "-11");
    EXPECT_EQ(next.valueLabel(1)->text(), "3");
    // With both shifts at 0 the filter would change nothing, so apply() must not leave an empty
    // record in the history. One shift other than 0 is enough for a record, as the 2 below shows
    // with y still at 0.
    next.xSlider()->setValue(0);
    next.ySlider()->setValue(0);
    next.apply();
    EXPECT_EQ(canvas.history()->count(), 0);
    next.xSlider()->setValue(2);
    next.apply();
    EXPECT_EQ(canvas.history()->count(), 1);
}

// Only the wide slider dialogs set a size policy of their own; the small
// ones keep the default.
TEST_F(ColourDialogsTest, OnlyTheWideSliderDialogsSetTheirSizePolicy)
{
    // The two policies differ only horizontally: Minimum makes the size hint the smallest width
    // allowed, while Preferred lets the dialog shrink below it.
    const QSizePolicy own(QSizePolicy::Minimum, QSizePolicy::Preferred),
        plain(QSizePolicy::Preferred, QSizePolicy::Preferred);
    DialogFilterBright bright(host(), nullptr);
    DialogFilterHue hue(host(), nullptr);
    DialogFilterGauss gauss(host(), nullptr);
    DialogFilterUnsharpMask unsharp(host(), nullptr);
    DialogFilterHsv hsv(DialogFilterHsv::kHsv, host(), nullptr);
    DialogFilterChromaticAbe chromatic(host(), nullptr);
    DialogFilterNoise noise(host(), nullptr);
    DialogFilterPoster poster(host(), nullptr);
    DialogMosaic mosaic(host(), nullptr);
    // The dialogs share no state in this check, so they are all built first and compared in one
    // table. The window title tells which row failed.
    const struct {
        const QWidget* dialog;
        QSizePolicy policy;
    } cases[] = {{&bright, own},     {&hue, own},   {&gauss, own},  {&unsharp, plain}, {&hsv, own},
                 {&chromatic, plain}, {&noise, plain}, {&poster, plain}, {&mosaic, plain}};
    for (const auto& c : cases)
        EXPECT_EQ(c.dialog->sizePolicy(), c.policy) << c.dialog->windowTitle().toStdString();
}

TEST_F(ColourDialogsTest, ChannelOperationPresetsResetAndMemory)
{
    // One formula number per channel, in the order A, R, G, B. The list 0, 1, 2, 3 gives each
    // channel its own value, so it is the identity. It is static and is reset here for a known
    // start.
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
        // The grey's channels are 0x60, and the preset turns that darkness into opacity: 0xFF -
        // 0x60 = 0x9F as alpha, with the colour itself black.
        EXPECT_EQ(previewPixel(), 0x9F000000u);
        // Choosing a preset sets the channel formulas, and these are kept even though the dialog
        // is then cancelled.
        dialog.presetCombo()->setCurrentIndex(5); // monochromatization
        dialog.reject();
    }
    {
        DialogFilterChannelOp dialog(host(), nullptr);
        // Alpha keeps its own formula, 0, and the three colours share formula 10, whose text is
        // "RGB Average". What is remembered is the formulas, not the preset, so the preset box is
        // back at "---".
        EXPECT_EQ(dialog.formulas(), (std::array<int, 4>{0, 10, 10, 10}));
        EXPECT_EQ(dialog.channelCombo(1)->currentText(), "RGB Average");
        EXPECT_EQ(dialog.presetCombo()->currentText(), "---");
        dialog.onReset(true);
        EXPECT_EQ(dialog.formulas(), (std::array<int, 4>{0, 1, 2, 3}));
        // Red takes formula 3, which is blue, and blue takes formula 1, which is red. The two are
        // swapped: 0xFF112233 becomes 0xFF332211, with alpha and green unchanged.
        dialog.channelCombo(1)->setCurrentIndex(3);
        dialog.channelCombo(3)->setCurrentIndex(1);
        // Three different channel values are needed here, as a swap would be invisible on grey.
        layer().grid32.setPixel(10, 10, 0xFF112233u);
        dialog.apply();
    }
    EXPECT_EQ(layer().grid32.getPixel(10, 10), 0xFF332211u);
    EXPECT_EQ(canvas.history()->count(), 1);
}

// The dialogs that preview on every knob step or formula change leave the
// pointer as it is; a preview the "Preview" box asks for shows the wait
// cursor.
TEST_F(ColourDialogsTest, KnobAndFormulaPreviewsKeepThePointer)
{
    DialogFilterLevel levels(host(), nullptr);
    levels.show();
    // Read after show(), so that a wait cursor raised by opening the dialog does not count against
    // the knob step.
    int cursors = waitCursorCount();
    levels.inputBar()->bar.setValue(0, 60);
    // Setting the bar's value is followed by a direct call of its move callback, which takes the
    // place of a drag with the mouse.
    levels.inputBar()->moveCallback();
    // Guards the count check below: without a preview the cursor count would stay the same and
    // prove nothing.
    EXPECT_NE(previewPixel(), kGrey) << "the knob step previewed nothing";
    EXPECT_EQ(waitCursorCount(), cursors) << "levels";
    levels.reject();

    DialogFilterChannelOp::lastFormulas() = {0, 1, 2, 3};
    DialogFilterChannelOp channels(host(), nullptr);
    channels.show();
    cursors = waitCursorCount();
    channels.channelCombo(1)->setCurrentIndex(8);
    EXPECT_NE(previewPixel(), kGrey) << "the formula change previewed nothing";
    EXPECT_EQ(waitCursorCount(), cursors) << "channel operation";
    channels.reject();
    // The formula changed above was kept despite the Cancel, so the identity is put back for the
    // tests that follow.
    DialogFilterChannelOp::lastFormulas() = {0, 1, 2, 3};

    DialogFilterBright bright(host(), nullptr);
    bright.show();
    cursors = waitCursorCount();
    bright.previewBox()->click();
    // The click switches the preview off, and even that raises the wait cursor, exactly once.
    EXPECT_EQ(waitCursorCount(), cursors + 1) << "brightness and contrast";
}

TEST_F(ColourDialogsTest, MosaicClampsItsSizeAndKeepsItOnHide)
{
    // The size is static as well; 16 differs from the 8 left at the end, so a kept value can be
    // told from the start value.
    DialogMosaic::lastSize() = 16;
    {
        DialogMosaic dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Mosaic");
        EXPECT_EQ(dialog.cellSize(), 16);
        dialog.show();
        EXPECT_EQ(repaints, 1);
        // The size is limited to 2 through 256: a request for 1 gives 2, and one for 300 gives
        // 256.
        dialog.sizeBox()->setValue(1);
        EXPECT_EQ(dialog.cellSize(), 2);
        dialog.sizeBox()->setValue(300);
        EXPECT_EQ(dialog.cellSize(), 256);
        dialog.sizeBox()->setValue(8);
        dialog.reject(); // hides
    }
    DialogMosaic next(host(), nullptr);
    EXPECT_EQ(next.cellSize(), 8);
    // One white pixel in a grey cell. On an evenly grey layer the two corners compared below would
    // be equal even if the filter had done nothing.
    layer().grid32.setPixel(0, 0, 0xFFFFFFFFu);
    next.apply();
    EXPECT_EQ(canvas.history()->count(), 1);
    // With a size of 8 the first cell covers 0 to 7 in both directions, so (0, 0) and (7, 7) are
    // its opposite corners and must end up with one colour.
    EXPECT_EQ(layer().grid32.getPixel(7, 7), layer().grid32.getPixel(0, 0));
    EXPECT_NE(layer().grid32.getPixel(0, 0), 0xFFFFFFFFu);
}

TEST_F(ColourDialogsTest, NoiseStrengthTypeAndPreviewEqualToTheResult)
{
    // The strength is static; the type is not kept, as the second dialog shows.
    DialogFilterNoise::lastStrength() = 50;
    {
        DialogFilterNoise dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Noise");
        EXPECT_EQ(dialog.typeCombo()->currentText(), "Color");
        // amount() is the slider position divided by 255, so the top of the slider gives 1.0 and
        // position 1 gives 1/255.
        dialog.strengthSlider()->setValue(255);
        EXPECT_DOUBLE_EQ(dialog.amount(), 1.0);
        // The strength is stored as the slider moves, not on apply or close.
        EXPECT_EQ(DialogFilterNoise::lastStrength(), 255) << "kept while open";
        dialog.strengthSlider()->setValue(1);
        EXPECT_DOUBLE_EQ(dialog.amount(), 1.0 / 255.0);
        EXPECT_EQ(dialog.strengthLabel()->text(), "1");
        // Leaves the type on its second entry, so that the next dialog's 0 is a real return to the
        // default.
        dialog.typeCombo()->setCurrentIndex(1);
    }
    DialogFilterNoise dialog(host(), nullptr);
    EXPECT_EQ(dialog.type(), 0) << "the type starts at colour every time";
    dialog.strengthSlider()->setValue(120);
    dialog.show();
    EXPECT_EQ(repaints, 1);
    // The preview and apply() each have to arrive at the same noise for this pixel. Noise drawn
    // afresh for every run would make the result differ from what the user saw.
    const uint32_t previewed = previewPixel();
    EXPECT_NE(previewed, kGrey);
    dialog.apply();
    EXPECT_EQ(layer().grid32.getPixel(10, 10), previewed) << "the preview shows the noise applied";
}

TEST_F(ColourDialogsTest, LineExtractionModeOfTheLevelsDialog)
{
    // Line extraction is the levels dialog opened in another mode, so a change to the levels
    // dialog affects both.
    DialogFilterLevel dialog(host(), nullptr, nullptr, DialogFilterLevel::kLineExtraction);
    EXPECT_EQ(dialog.windowTitle(), "Extracting Lines");
    dialog.show();
    // No output row: its knobs stay at the ends.
    EXPECT_FALSE(dialog.outputBar()->isVisible());
    // The same result as the channel operation's line preset: black with alpha 0xFF - 0x60 = 0x9F.
    EXPECT_EQ(previewPixel(), 0x9F000000u);
    // The log window has to be open before apply(), as the test reads the timing line that apply()
    // adds at its end.
    openBenchmarkLog();
    dialog.apply();
    EXPECT_EQ(layer().grid32.getPixel(10, 10), 0x9F000000u);
    EXPECT_EQ(canvas.history()->count(), 1);
    const QStringList log = benchmarkLogWindow()->log()->toPlainText().split(QLatin1Char('\n'));
    // In this mode too the line carries the name of the levels filter.
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Level: "))) << log.last().toStdString();
    // The window was opened by this test and is removed here, so that its text does not stay for a
    // later one.
    delete benchmarkLogWindow();
}

// The levels dialog counts the current layer as it opens and draws the
// histogram with its input range.
TEST_F(ColourDialogsTest, LevelsShowTheLayersHistogram)
{
    // Must come before the dialog is built, since the layer is counted in the constructor.
    colour();
    DialogFilterLevel dialog(host(), nullptr);
    const TLayerHistograms& h = dialog.histogram()->histograms();
    EXPECT_EQ(h.depth, 32);
    // The 64 by 64 layer is one tile, counted whole.
    EXPECT_EQ(h.red[0x60], 128u * 128u - 1u);
    EXPECT_EQ(h.red[0xC0], 1u);
    // The combined histogram adds up the three colour channels, so each grey pixel counts three
    // times: 3 * 16383 = 49149. The red pixel adds nothing at 0x60, as its channels are 0xC0, 0x20
    // and 0x10.
    EXPECT_EQ(h.combined[0x60], 3u * (128u * 128u - 1u));
    dialog.show();
    EXPECT_FALSE(dialog.histogram()->picture().isNull());
    // The histogram heads the dialog on its own; the output row shows.
    EXPECT_EQ(dialog.layout()->itemAt(0)->widget(), dialog.histogram());
    EXPECT_TRUE(dialog.outputBar()->isVisible());
}

// HSV and HLS: their titles and labels, the preview on the working copy
// equal to what OK leaves in the layer, Cancel leaving the layer and the
// history alone, and undo.
TEST_F(ColourDialogsTest, HsvAndHlsPreviewWhatTheyApply)
{
    // The two models share one dialog class but order their sliders differently: saturation is the
    // second slider in HSV and the third in HLS.
    const struct {
        DialogFilterHsv::TModel model;
        const char* title;
        const char* second;
        const char* third;
    } models[] = {{DialogFilterHsv::kHsv, "HSV", "Saturation", "Value"},
                  {DialogFilterHsv::kHls, "HLS", "Lightness", "Saturation"}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.title);
        colour();
        // Undo keeps the record for redo; the position counts what is done.
        const int records = canvas.history()->position();
        {
            DialogFilterHsv dialog(m.model, host(), nullptr);
            EXPECT_EQ(dialog.windowTitle(), m.title);
            const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
            // Looks for a label with exactly this text anywhere in the dialog, so it proves that
            // the name is there but not which slider it stands beside.
            const auto shows = [&](const char* text) {
                return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
            };
            EXPECT_TRUE(shows(m.second));
            EXPECT_TRUE(shows(m.third));
            EXPECT_EQ(dialog.first(), 100);
            EXPECT_EQ(dialog.second(), 100);
            dialog.show();
            // The sliders follow the hue dialog's rules: -90 is sent as 270 degrees but shown as
            // "-90", and 150 is shown as its distance from the neutral 100, "+50".
            dialog.slider(0)->setValue(-90);
            dialog.slider(1)->setValue(150);
            EXPECT_EQ(dialog.hue(), 270);
            EXPECT_EQ(dialog.valueLabel(0)->text(), "-90");
            EXPECT_EQ(dialog.valueLabel(1)->text(), "+50");
            EXPECT_TRUE(dialog.previewPending());
            dialog.previewNow();
            EXPECT_NE(previewPixel(), kRed);
            // The copy has changed and the layer has not, which is what lets the reject() below
            // leave nothing behind.
            EXPECT_EQ(layer().grid32.getPixel(10, 10), kRed);
            dialog.reject();
        }
        EXPECT_EQ(layer().grid32.getPixel(10, 10), kRed) << "Cancel changed the layer";
        EXPECT_EQ(canvas.history()->position(), records);

        // A second dialog for the same model: the values set before the Cancel must not come back.
        DialogFilterHsv dialog(m.model, host(), nullptr);
        EXPECT_EQ(dialog.slider(0)->value(), 0) << "each opening starts neutral";
        dialog.show();
        dialog.slider(0)->setValue(-90);
        dialog.slider(1)->setValue(150);
        dialog.previewNow();
        // Taken before apply(), so that the layer can be compared with what the user last saw.
        const uint32_t previewed = previewPixel();
        dialog.apply();
        EXPECT_EQ(canvas.history()->position(), records + 1);
        EXPECT_EQ(layer().grid32.getPixel(10, 10), previewed);
        EXPECT_EQ(layer().grid32.getPixel(10, 10) >> 24, 0xFFu);
        (void)canvas.undo();
        // Undo also puts the history position back, so the second model starts from the same state
        // as the first.
        EXPECT_EQ(layer().grid32.getPixel(10, 10), kRed);
    }
}

TEST_F(ColourDialogsTest, ColorBalanceAmountsAndLabels)
{
    // Each slider runs between two opposite colours: cyan to red, magenta to green, yellow to
    // blue. A negative position goes to the first as a positive amount, a positive one to the
    // second, and the other side stays 0. So 3, -4, 5 gives red 3, magenta 4 and blue 5.
    const struct {
        int s1, s2, s3;
        TBalanceAmounts want; // red, yellow, green, cyan, blue, magenta
    } cases[] = {
        {-40, 0, 0, {0, 0, 0, 40, 0, 0}},   {0, 0, -10, {0, 10, 0, 0, 0, 0}},
        {255, 0, 0, {255, 0, 0, 0, 0, 0}},  {0, 7, 0, {0, 0, 7, 0, 0, 0}},
        {0, -255, 0, {0, 0, 0, 0, 0, 255}}, {3, -4, 5, {3, 0, 0, 0, 5, 4}},
        {0, 0, 0, {0, 0, 0, 0, 0, 0}},
    };
    // Compared field by field, so that a failure names the colour along with the three slider
    // positions.
    for (const auto& c : cases) {
        const TBalanceAmounts a = DialogFilterColorBalance::amounts(c.s1, c.s2, c.s3);
        EXPECT_EQ(a.red, c.want.red) << c.s1 << " " << c.s2 << " " << c.s3;
        EXPECT_EQ(a.yellow, c.want.yellow) << c.s1 << " " << c.s2 << " " << c.s3;
        EXPECT_EQ(a.green, c.want.green) << c.s1 << " " << c.s2 << " " << c.s3;
        EXPECT_EQ(a.cyan, c.want.cyan) << c.s1 << " " << c.s2 << " " << c.s3;
        EXPECT_EQ(a.blue, c.want.blue) << c.s1 << " " << c.s2 << " " << c.s3;
        EXPECT_EQ(a.magenta, c.want.magenta) << c.s1 << " " << c.s2 << " " << c.s3;
    }
    {
        DialogFilterColorBalance dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Color Balance");
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        // Listed in pairs, the negative end and then the positive end of each slider.
        for (const char* end : {"Cyan", "Red", "Mazenda", "Green", "Yellow", "Blue"})
            EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == end; }))
                << end;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dialog.slider(i)->minimum(), -255);
            EXPECT_EQ(dialog.slider(i)->maximum(), 255);
        }
        // These labels show the bare number, unlike those of the brightness dialog, where 37 reads
        // "+37".
        dialog.slider(0)->setValue(37);
        EXPECT_EQ(dialog.valueLabel(0)->text(), "37") << "no plus sign";
        dialog.slider(2)->setValue(-12);
        EXPECT_EQ(dialog.valueLabel(2)->text(), "-12");
        dialog.show();
        // Closing with OK does not keep the positions either: the next dialog is back at 0 on all
        // three sliders.
        dialog.accept();
    }
    DialogFilterColorBalance next(host(), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(next.slider(i)->value(), 0) << "each opening starts at 0";
}

// Two selected 32-bit layers and an 8-bit one: the preview changes the two
// working copies only, Reset shows the layers again at once, Cancel leaves
// everything, OK changes both under one record that undo takes back.
TEST_F(ColourDialogsTest, ColorBalancePreviewsAndAppliesEverySelected32BitLayer)
{
    CMangaDoc& doc = *canvas.document();
    int pos = 0;
    CMangaLayer* second = doc.addLayer32(pos, true, false);
    ASSERT_NE(second, nullptr);
    // The channels differ from each other and from the grey of the first layer, so the two colour
    // layers cannot be mistaken for one another.
    second->grid32.fill(0xFF406080u);
    CMangaLayer* grey = doc.addLayer8(pos, true, 0);
    ASSERT_NE(grey, nullptr);
    grey->grid8.fill(0x60);
    // Selects every layer, the 8-bit one included, so that it is left out because of its depth and
    // not because it was not selected.
    for (int i = 0; i < doc.layerCount(); ++i)
        doc.layers().setFlag(i, true);
    // Each 32-bit layer with its pixel from before any dialog. They are gathered by walking the
    // document, so the test does not depend on where the new layers were inserted.
    std::vector<std::pair<CMangaLayer*, uint32_t>> colourLayers;
    for (int i = 0; i < doc.layerCount(); ++i)
        if (doc.layerAt(i)->is32bpp())
            colourLayers.push_back({doc.layerAt(i), doc.layerAt(i)->grid32.getPixel(10, 10)});
    // The fixture's own layer and the one added above. Later loops run over this list and would
    // pass without checking anything if it were empty.
    ASSERT_EQ(colourLayers.size(), 2u);
    // Preview entries name their layer by index, so the index is looked up in the document again
    // to find the entry for a given layer. Returns null if the layer has no entry, which the
    // callers check before reading pixels.
    const auto copyOf = [&](const CMangaLayer* l) -> const CImageTile32* {
        CFilterPreview& preview = *canvas.view()->filterPreview();
        for (int i = 0; i < preview.count(); ++i)
            if (doc.layerAt(preview.entryAt(i)->layerIndex) == l)
                return preview.entryAt(i)->image32;
        return nullptr;
    };
    // The same search for an 8-bit layer, whose copy is held in image8 instead of image32.
    const auto copy8Of = [&](const CMangaLayer* l) -> const CImageTile8* {
        CFilterPreview& preview = *canvas.view()->filterPreview();
        for (int i = 0; i < preview.count(); ++i)
            if (doc.layerAt(preview.entryAt(i)->layerIndex) == l)
                return preview.entryAt(i)->image8;
        return nullptr;
    };
    {
        DialogFilterColorBalance dialog(host(), nullptr);
        dialog.show();
        EXPECT_EQ(repaints, 0) << "no preview at show";
        dialog.slider(0)->setValue(120);
        dialog.slider(2)->setValue(-80);
        // Two slider moves leave one pending preview, which previewNow() then runs for all the
        // selected layers.
        EXPECT_TRUE(dialog.previewPending());
        dialog.previewNow();
        for (const auto& [l, before] : colourLayers) {
            ASSERT_NE(copyOf(l), nullptr);
            EXPECT_NE(copyOf(l)->getPixel(10, 10), before);
            EXPECT_EQ(l->grid32.getPixel(10, 10), before) << "the preview is on the copy";
        }
        // The 8-bit layer does have an entry among the working copies; the filter just leaves its
        // pixels alone.
        ASSERT_NE(copy8Of(grey), nullptr);
        EXPECT_EQ(copy8Of(grey)->getPixel(10, 10), 0x60) << "an 8-bit layer is not previewed";
        const int before = repaints;
        // Reset does not wait as a slider move does: it repaints once straight away and leaves no
        // preview pending.
        dialog.resetButton()->click();
        EXPECT_EQ(repaints, before + 1) << "Reset previews at once";
        EXPECT_FALSE(dialog.previewPending());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dialog.slider(i)->value(), 0);
            EXPECT_EQ(dialog.valueLabel(i)->text(), "0");
        }
        // The sliders are moved again after the Reset, so that Cancel has a changed preview to
        // discard.
        dialog.slider(0)->setValue(120);
        dialog.previewNow();
        dialog.reject();
    }
    for (const auto& [l, before] : colourLayers)
        EXPECT_EQ(l->grid32.getPixel(10, 10), before) << "Cancel changed a layer";
    // Neither the previews nor the Reset may have left a record.
    EXPECT_EQ(canvas.history()->count(), 0);

    DialogFilterColorBalance dialog(host(), nullptr);
    dialog.show();
    dialog.slider(0)->setValue(120);
    dialog.slider(2)->setValue(-80);
    dialog.previewNow();
    // Filled in the order of colourLayers, so that the same index fits both lists after apply().
    std::vector<uint32_t> previewed;
    for (const auto& entry : colourLayers)
        previewed.push_back(copyOf(entry.first)->getPixel(10, 10));
    dialog.apply();
    // Two layers changed but there is only one record, which is why a single undo below brings
    // both back.
    EXPECT_EQ(canvas.history()->count(), 1);
    for (std::size_t i = 0; i < colourLayers.size(); ++i)
        EXPECT_EQ(colourLayers[i].first->grid32.getPixel(10, 10), previewed[i]);
    // The 8-bit layer was selected as well, and apply() passes over it just as the preview did.
    EXPECT_EQ(grey->grid8.getPixel(10, 10), 0x60);
    (void)canvas.undo();
    for (const auto& [l, before] : colourLayers)
        EXPECT_EQ(l->grid32.getPixel(10, 10), before);
}

} // namespace
