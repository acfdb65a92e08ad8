// The dialogs of the motion blur, the lens blur and the unsharp mask: their
// sliders and labels, the remembered values, the preview (the lens blur's
// in steps, with progress and cancelling) and one record per apply.
#include "ui/dialogs/filters/dialog_filter_lens_blur.h"
#include "ui/dialogs/filters/dialog_filter_lines.h"
#include "ui/dialogs/filters/dialog_filter_motion_blur.h"
#include "ui/dialogs/filters/filter_parameter_dialog.h"
#include "ui/dialogs/filters/widget_image_dir.h"
#include "ui/dialogs/filters/widget_line_picker.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "commands/blur_filters.h"
#include "history/undo_history.h"
#include "image/image_base.h"
#include "support/unity_id.h"
#include "ui/app/app_state.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/logs/dialog_bench.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"
#include "ui/ui_test_app.h"
#include "filter/filter_test_util.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTextEdit>

#include <cmath>
#include <functional>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class BlurDialogTest : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        DialogFilterMotionBlur::place() = TDialogPlace();
        DialogFilterMotionBlur::lastValue() = 10;
        DialogFilterLensBlur::place() = TDialogPlace();
        DialogFilterUnsharpMask::place() = TDialogPlace();
        DialogFilterUnsharpMask::lastAmount() = 100;
        ASSERT_TRUE(canvas.initDocument32(kSide, kSide, 0));
        canvas.view()->resize(kSide, kSide); // all of the document at zoom 1
        layer().grid32.fill(0xFFFFFFFFu);
        for (int y = 0; y < kSide; ++y)
            for (int x = kSide / 2; x < kSide; ++x)
                layer().grid32.setPixel(x, y, 0xFF000000u);
        before = layer().grid32;
    }
    CMangaLayer& layer() { return *canvas.document()->currentLayer(); }
    TFilterDialogHost host()
    {
        TFilterDialogHost h;
        h.currentCore = [this](TFilterCore& core) { return filterCoreOf(&canvas, core); };
        h.requestRepaint = [this] { ++repaints; };
        return h;
    }
    const CImageTile32* previewCopy()
    {
        CFilterPreview& preview = *canvas.view()->filterPreview();
        return preview.count() > 0 ? preview.entryAt(0)->image32 : nullptr;
    }
    bool layerUnchanged()
    {
        for (int y = 0; y < kSide; y += 5)
            for (int x = 0; x < kSide; ++x)
                if (layer().grid32.getPixel(x, y) != before.getPixel(x, y))
                    return false;
        return true;
    }

    static constexpr int kSide = 96;
    CCanvasCore canvas{AppState::instance()};
    CImageTile32 before;
    int repaints = 0;
};

TEST_F(BlurDialogTest, MotionBlurStartsAtTheLastDistanceAndPreviewsOnRelease)
{
    DialogFilterMotionBlur dialog(host(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Motion Blur");
    EXPECT_EQ(dialog.slider()->value(), 10);
    EXPECT_EQ(dialog.valueLabel()->text(), "10");
    EXPECT_EQ(dialog.angle(), 0.0);
    EXPECT_FALSE(dialog.previewBox()->isChecked());
    dialog.show();
    const int shown = dialog.previewCount();
    EXPECT_EQ(shown, 1);
    // A drag changes the label at once, the preview only on the release.
    dialog.slider()->setSliderDown(true);
    dialog.slider()->setValue(40);
    EXPECT_EQ(dialog.valueLabel()->text(), "40");
    EXPECT_EQ(dialog.previewCount(), shown);
    dialog.slider()->setSliderDown(false); // releases
    EXPECT_EQ(dialog.previewCount(), shown + 1);
    EXPECT_EQ(DialogFilterMotionBlur::lastValue(), 40);
    // Checked, the canvas copy is blurred across the edge; the layer is not.
    dialog.previewBox()->setChecked(true);
    ASSERT_NE(previewCopy(), nullptr);
    EXPECT_NE(previewCopy()->getPixel(kSide / 2 - 2, 10), 0xFFFFFFFFu);
    EXPECT_TRUE(layerUnchanged());
    // Pointing the picker down blurs along the edge instead: nothing changes
    // there.
    QTest::mousePress(dialog.picker(), Qt::LeftButton, {}, QPoint(dialog.picker()->width() / 2,
                                                                 dialog.picker()->height() - 2));
    QTest::mouseRelease(dialog.picker(), Qt::LeftButton, {}, QPoint(0, 0));
    EXPECT_NEAR(dialog.angle(), M_PI / 2, 0.05); // the release point does not count
    EXPECT_EQ(previewCopy()->getPixel(kSide / 2 - 2, 10), 0xFFFFFFFFu);
    dialog.apply();
    ASSERT_EQ(canvas.history()->count(), 1);
    EXPECT_EQ(canvas.history()->lastEntry()->name, "Filter (Motion Blur)");
}

TEST_F(BlurDialogTest, MotionBlurKeysReachEveryControl)
{
    DialogFilterMotionBlur dialog(host(), nullptr);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The slider first, then the box, then the direction picker.
    EXPECT_EQ(dialog.focusWidget(), dialog.slider());
    QTest::keyClick(dialog.slider(), Qt::Key_PageUp);
    EXPECT_EQ(dialog.slider()->value(), 20);
    // What Tab goes to next: the next widget of the chain that takes it.
    const auto tabFrom = [](QWidget* w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(w->window()));
        return w;
    };
    EXPECT_EQ(tabFrom(dialog.slider()), dialog.previewBox());
    EXPECT_EQ(tabFrom(dialog.previewBox()), dialog.picker());
    // Each arrow is a step, previewed like a release; Left from 0 wraps.
    const int before = dialog.previewCount();
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(dialog.picker(), Qt::Key_Down);
    EXPECT_NEAR(dialog.angle(), M_PI / 2, 1e-9);
    EXPECT_EQ(dialog.previewCount(), before + 6);
    QTest::keyClick(dialog.picker(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_NEAR(dialog.angle(), M_PI / 2 - M_PI / 180, 1e-9);
    DialogFilterMotionBlur fresh(host(), nullptr);
    QTest::keyClick(fresh.picker(), Qt::Key_Left);
    EXPECT_NEAR(fresh.angle(), 2 * M_PI - M_PI / 12, 1e-9);
}

TEST_F(BlurDialogTest, MotionBlurApplyOnColourBlursTheLayerOnce)
{
    {
        DialogFilterMotionBlur dialog(host(), nullptr);
        dialog.show();
        dialog.slider()->setValue(8);
        dialog.apply();
        dialog.hide();
    }
    ASSERT_EQ(canvas.history()->count(), 1);
    EXPECT_NE(layer().grid32.getPixel(kSide / 2 - 2, 10), 0xFFFFFFFFu);
    EXPECT_EQ(layer().grid32.getPixel(5, 10), 0xFFFFFFFFu);
    EXPECT_EQ(DialogFilterMotionBlur(host(), nullptr).slider()->value(), 8);
}

// Every filter dialog applies through the same wrapper: a filter that
// cannot get its memory says so with the memory error and changes nothing.
TEST_F(BlurDialogTest, ApplyWithoutMemoryWarnsAndChangesNothing)
{
    QStringList warnings;
    const TMessageBoxHook previous = setMessageBoxHook(
        [&warnings](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons) {
            if (icon == QMessageBox::Warning)
                warnings << text;
            return QMessageBox::Ok;
        });
    {
        DialogFilterMotionBlur dialog(host(), nullptr);
        dialog.show();
        dialog.slider()->setValue(8);
        CImageAllocFailScope fail(0);
        dialog.apply();
        dialog.hide();
    }
    setMessageBoxHook(previous);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.front(), saveMessageTexts(5));
    EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("Memory Error (lack of memory).")));
    EXPECT_EQ(canvas.history()->count(), 0);
    EXPECT_TRUE(layerUnchanged());
}

TEST_F(BlurDialogTest, LensBlurSlidersAndLabels)
{
    DialogFilterLensBlur dialog(host(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Lens Blur");
    EXPECT_EQ(dialog.radiusSlider()->value(), 26); // radius 4 on the first opening
    EXPECT_EQ(dialog.radiusLabel()->text(), "3.93"); // 1 + 0.13 / 0.4 * 9 = 3.925
    EXPECT_EQ(dialog.brightnessLabel()->text(), "2.00");
    dialog.brightnessSlider()->setValue(250);
    EXPECT_EQ(dialog.brightnessLabel()->text(), "2.50");
    EXPECT_DOUBLE_EQ(dialog.brightness(), 2.5);
    struct Case {
        int position;
        double radius;
        const char* label;
    };
    for (const Case c : {Case{0, 1.0, "1.00"}, Case{80, 10.0, "10"}, Case{120, 50.0, "50"},
                         Case{170, 100.0, "100"}, Case{200, 300.0, "300"}}) {
        dialog.radiusSlider()->setValue(c.position);
        EXPECT_NEAR(dialog.radius(), c.radius, 1e-9);
        EXPECT_EQ(dialog.radiusLabel()->text(), c.label);
    }
}

// Below full size the preview's disc is the slider's radius times the scale,
// rounded once: 2.575 at a half is 1.29, a disc of 1, where rounding the
// radius to 3 first would give 1.5 and a disc of 2.
TEST_F(BlurDialogTest, LensBlurPreviewRoundsTheScaledRadiusOnce)
{
    canvas.view()->transform()->setZoom(0.5);
    DialogFilterLensBlur dialog(host(), nullptr);
    dialog.radiusSlider()->setValue(14);
    ASSERT_NEAR(dialog.radius(), 2.575, 1e-9);
    dialog.show();
    ASSERT_GT(canvas.view()->filterPreview()->count(), 0);
    ASSERT_DOUBLE_EQ(canvas.view()->filterPreview()->scale, 0.5);
    EXPECT_EQ(dialog.state().radius, 1);
    dialog.reject();
    EXPECT_EQ(canvas.history()->count(), 0);
}

TEST_F(BlurDialogTest, LensBlurPreviewRunsInStepsShowsProgressAndCancelsCleanly)
{
    // A layer large enough that the widest disc takes many steps.
    constexpr int kW = 1200, kH = 900;
    ASSERT_TRUE(canvas.initDocument32(kW, kH, 0));
    canvas.view()->resize(kW, kH);
    layer().grid32.fill(0xFFFFFFFFu);
    for (int y = 0; y < kH; ++y)
        for (int x = kW / 2; x < kW; ++x)
            layer().grid32.setPixel(x, y, 0xFF000000u);
    before = layer().grid32;
    const CImageTile32 original(layer().grid32);
    {
        DialogFilterLensBlur dialog(host(), nullptr);
        dialog.radiusSlider()->setValue(200); // radius 300
        dialog.show();
        ASSERT_TRUE(dialog.renderPending());
        ASSERT_FALSE(dialog.state().done);
        // Steps as the timer takes them, each bounded by its budget: the
        // copy shows the rows done so far, the canvas filling in is the
        // only progress shown: the dialog has no bar of its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.state().nextRow > 0; }, 60000));
        const double part = dialog.state().percentDone();
        EXPECT_GT(part, 0.0);
        if (!dialog.state().done) {
            EXPECT_LT(part, 100.0);
        }
        EXPECT_TRUE(dialog.findChildren<QProgressBar*>().isEmpty());
        ASSERT_NE(previewCopy(), nullptr);
        EXPECT_NE(previewCopy()->getPixel(kW / 2 - 1, 0), 0xFFFFFFFFu); // the first rows are blurred
        EXPECT_EQ(previewCopy()->getPixel(kW / 2 - 1, kH - 1), 0xFFFFFFFFu); // the last not yet
        // Unchecked: the plain layer, and the steps pause.
        dialog.previewBox()->click();
        EXPECT_FALSE(dialog.renderPending());
        EXPECT_EQ(previewCopy()->getPixel(kW / 2 - 1, 0), 0xFFFFFFFFu);
        const int row = dialog.state().nextRow;
        dialog.stepPreview();
        EXPECT_EQ(dialog.state().nextRow, row);
        // Checked again: on from the same row.
        dialog.previewBox()->click();
        EXPECT_GT(dialog.state().nextRow, row);
        dialog.reject(); // Cancel in the middle
        EXPECT_EQ(dialog.state().result.presentTileCount(), 0u); // hiding dropped the work images
    }
    EXPECT_EQ(filter_test::firstDifference(layer().grid32, original), "");
    EXPECT_EQ(canvas.history()->count(), 0);
}

TEST_F(BlurDialogTest, LensBlurApplyRunsToTheEndAtFullSize)
{
    DialogFilterLensBlur dialog(host(), nullptr);
    dialog.radiusSlider()->setValue(0); // radius 1
    dialog.show();
    dialog.apply();
    ASSERT_EQ(canvas.history()->count(), 1);
    EXPECT_EQ(canvas.history()->lastEntry()->name, "Filter (Lens Blur)");
    // Radius 1, exponent 2 across the edge: the cross of five pixels holds
    // one black pixel, sqrt(4 * 255^2 / 5) = 228.
    EXPECT_EQ(layer().grid32.getPixel(kSide / 2 - 1, 50), 0xFFE4E4E4u);
    EXPECT_EQ(layer().grid32.getPixel(kSide - 1, kSide - 1), 0xFF000000u);
}

TEST_F(BlurDialogTest, UnsharpMaskValuesCarryOverAndApply)
{
    // A grey edge, so that sharpening has room on both sides.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            layer().grid32.setPixel(x, y, x < kSide / 2 ? 0xFF808080u : 0xFF404040u);
    before = layer().grid32;
    {
        DialogFilterUnsharpMask dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Unsharp Mask");
        EXPECT_EQ(dialog.radiusSlider()->value(), 4);
        EXPECT_EQ(dialog.radiusLabel()->text(), "0.97");
        EXPECT_EQ(dialog.amountLabel()->text(), "100 %");
        for (const auto& [position, radius] : {std::pair{0, 0.5}, {80, 10.0}, {100, 30.0}, {120, 50.0},
                                               {170, 100.0}, {200, 300.0}}) {
            dialog.radiusSlider()->setValue(position);
            EXPECT_NEAR(dialog.radius(), radius, 1e-9) << position;
        }
        dialog.radiusSlider()->setValue(20);
        dialog.amountSlider()->setValue(250);
        dialog.show();
        ASSERT_NE(previewCopy(), nullptr);
        EXPECT_LT(previewCopy()->getPixel(kSide / 2, 10) & 255u, 0x40u);
        EXPECT_GT(previewCopy()->getPixel(kSide / 2 - 1, 10) & 255u, 0x80u);
        EXPECT_EQ(previewCopy()->getPixel(5, 10), 0xFF808080u); // flat: untouched
        EXPECT_TRUE(layerUnchanged());
        dialog.reject();
    }
    DialogFilterUnsharpMask dialog(host(), nullptr);
    EXPECT_EQ(dialog.radiusSlider()->value(), 20); // Cancel kept the values
    EXPECT_EQ(dialog.amountSlider()->value(), 250);
    dialog.show();
    dialog.apply();
    ASSERT_EQ(canvas.history()->count(), 1);
    EXPECT_EQ(canvas.history()->lastEntry()->name, "Filter (UnsharpMask)");
    EXPECT_GT(layer().grid32.getPixel(kSide / 2 - 1, 10) & 255u, 0x80u);
    EXPECT_EQ(layer().grid32.getPixel(5, 10), 0xFF808080u);
}

TEST_F(BlurDialogTest, LineDialogsKeepValuesOnReleaseAndDrawThePreviewedLines)
{
    for (int kind : {0, 1, 2}) {
        DialogFilterLines::kept(kind) = {DialogFilterLines::defaults(kind), 0, 0.5, 0.5, {}};
    }
    EXPECT_EQ(DialogFilterLines::defaults(kComicLinesConcentrated), (std::vector<int>{70, 20, 10, 50, 0, 0}));
    EXPECT_EQ(DialogFilterLines::defaults(kComicLinesParallel), (std::vector<int>{70, 20, 10, 50, 0}));
    EXPECT_EQ(DialogFilterLines::defaults(kComicLinesUrchin), (std::vector<int>{50, 20, 5, 30, 0, 0, 50}));
    layer().grid32.clear();
    {
        DialogFilterLineConcent dialog(host(), nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Concentrated Line");
        EXPECT_EQ(dialog.valueLabel(0)->text(), "70 %");
        EXPECT_EQ(dialog.valueLabel(2)->text(), "10 px");
        EXPECT_EQ(dialog.valueLabel(5)->text(), "Square");
        dialog.slider(5)->setValue(40);
        EXPECT_EQ(dialog.valueLabel(5)->text(), "Landscape  40 %");
        dialog.slider(5)->setValue(-40);
        EXPECT_EQ(dialog.valueLabel(5)->text(), "Portrait  40 %");
        EXPECT_DOUBLE_EQ(dialog.settings().aspect, -0.3);
        // A change without a release is used but not kept.
        dialog.slider(0)->setValue(30);
        EXPECT_DOUBLE_EQ(dialog.settings().length, 0.3);
        EXPECT_EQ(DialogFilterLines::kept(kComicLinesConcentrated).values[0], 70);
        dialog.slider(1)->setSliderDown(true);
        dialog.slider(1)->setValue(40);
        dialog.slider(1)->setSliderDown(false); // the release keeps all six
        EXPECT_EQ(DialogFilterLines::kept(kComicLinesConcentrated).values,
                  (std::vector<int>{30, 40, 10, 50, 0, -40}));
        // The preview shows lines; OK draws them into the layer.
        dialog.show();
        ASSERT_NE(previewCopy(), nullptr);
        int previewInk = 0;
        for (int x = 0; x < kSide; ++x)
            previewInk += previewCopy()->getPixel(x, 2) != 0;
        EXPECT_GT(previewInk, 0);
        openBenchmarkLog();
        const QString logBefore = benchmarkLogWindow()->log()->toPlainText();
        dialog.apply();
        ASSERT_EQ(canvas.history()->count(), 1);
        EXPECT_EQ(benchmarkLogWindow()->log()->toPlainText(), logBefore)
            << "the concentration lines wrote a benchmark line";
        int ink = 0;
        for (int x = 0; x < kSide; ++x)
            ink += layer().grid32.getPixel(x, 2) != 0;
        EXPECT_GE(ink, previewInk);
        dialog.resetButton()->click();
        EXPECT_EQ(dialog.slider(0)->value(), 70);
        EXPECT_EQ(DialogFilterLines::kept(kComicLinesConcentrated).values, DialogFilterLines::defaults(0));
        dialog.hide();
    }
    EXPECT_EQ(DialogFilterLineConcent(host(), nullptr).slider(0)->value(), 70);
    // The speed lines' picker: a press below the middle points down.
    DialogFilterLineRyusen speed(host(), nullptr);
    EXPECT_EQ(speed.windowTitle(), "Parallel Lines");
    ASSERT_NE(speed.picker(), nullptr);
    EXPECT_DOUBLE_EQ(speed.settings().direction, 0.0);
    QTest::mouseClick(speed.picker(), Qt::LeftButton, {},
                      QPoint(speed.picker()->width() / 2, speed.picker()->height() - 1));
    EXPECT_NEAR(speed.settings().direction, M_PI / 2, 0.01);
    speed.seedButton()->click(); // a new seed below 10000
    EXPECT_LT(DialogFilterLines::kept(kComicLinesParallel).seed, 10000u);
    speed.show();
    speed.apply();
    const QStringList log = benchmarkLogWindow()->log()->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("LineRyusen: "))) << log.last().toStdString();
    delete benchmarkLogWindow();
    DialogFilterLineUrchin urchin(host(), nullptr);
    EXPECT_EQ(urchin.windowTitle(), "Sea Urchin Flash");
    EXPECT_EQ(urchin.picker(), nullptr);
    EXPECT_EQ(urchin.rowCount(), 7);
    EXPECT_EQ(urchin.valueLabel(6)->text(), "50 %");
}

} // namespace

} // namespace
} // namespace MARROWLARK_UNITY_ID
