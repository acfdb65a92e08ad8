// The brush editor: what it shows of a brush, how its controls reach the
// brush record the next stroke draws with, and what Revert, Cancel, OK and
// Esc do to the edits; the path tip's text dialog.
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "canvas/brush_preview.h"
#include "canvas/canvas_view.h"
#include "formats/kvp/kvp_document.h"
#include "ui/dialogs/brush_edit/dialog_path_edit.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_option.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_option2.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_pp.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_pressure.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_preview.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_stroke.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_texture.h"
#include "ui/dialogs/brush_edit/widget_brush_gamma.h"
#include "ui/dialogs/brush_edit/widget_brush_input.h"
#include "ui/dialogs/brush_edit/widget_input_controls.h"
#include "ui/texts/language_setting.h"
#include "ui/ui_test_app.h"
#include "ui/widgets/trackbar_widgets.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabWidget>

using namespace vemo;

namespace {

// The application is a base class, so it exists before the dialog member is built. The dialog
// comes after the paint state and the brush it points to, and is therefore destroyed before them.
// Brush, paint state and dialog share one brush record, so a test can edit through the dialog and
// read the result from the brush directly.
class BrushEditDialog : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        brush.name = L"Ink";
        // The two widths differ on purpose and 20.4 is no whole number: loading the brush below
        // brings both to 20.0, which the Cancel test relies on.
        brush.curR = 20.4;
        brush.R = 30.0;
        brush.alpha = 0.5;
        brush.minR = 0.25;
        brush.control = 1.5;
        // The paint state gets the address of the same record that the dialog edits, so
        // nextStroke() sees an edit as soon as it is stored.
        paint.setStrokeBrush(&brush);
        dialog.setEraserToolCheck([this] { return eraserTool; });
        dialog.getBrushInfo(&brush, true);
    }

    // What the next stroke draws with.
    CBrushInfo& nextStroke() { return paint.currentBrush(); }

    // Typing key by key sends the text through the line edit's own signals, as a user's input
    // would.
    void editName(const QString& text)
    {
        dialog.nameEdit()->clear();
        QTest::keyClicks(dialog.nameEdit(), text);
    }

    // Setting the index from code does not emit the activated signal that a user's choice gives,
    // so the handler is called by hand. In the full list the tests use 0 for Pen, 1 AirBrush, 2
    // Eraser, 3 Watercolor, 4 Blur, 6 Edge Pen and 7 Edge Pen2; special brushes have a list of one
    // entry, where 0 stands for that entry.
    void chooseKind(int index)
    {
        dialog.kindCombo()->setCurrentIndex(index);
        dialog.onTypeSelect();
    }

    CPaintState paint;
    CBrushInfo brush;
    bool eraserTool = false;
    DialogBrushEdit dialog{&paint};
};

TEST_F(BrushEditDialog, ShowsTheBrushItWasGiven)
{
    EXPECT_EQ(DialogBrushEdit::instance(), &dialog);
    EXPECT_EQ(dialog.brush(), &brush);
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Ink"));
    // The whole name is selected after a load, so typing replaces it.
    EXPECT_EQ(dialog.nameEdit()->selectedText(), QStringLiteral("Ink"));
    EXPECT_EQ(dialog.kindCombo()->count(), 9);
    EXPECT_EQ(dialog.kindCombo()->currentText(), QStringLiteral("Pen"));
    EXPECT_EQ(dialog.kindCombo()->itemText(7), QStringLiteral("Edge Pen2"));
    EXPECT_EQ(dialog.opacityLabel()->text(), QStringLiteral("50 %"));
    EXPECT_EQ(dialog.minWidthLabel()->text(), QStringLiteral("25 %"));
    EXPECT_EQ(dialog.pressurePage()->gammaWidget()->gamma, 1.5);
    EXPECT_TRUE(dialog.materialLabel()->isHidden());
    const QStringList tabs = {QStringLiteral("Option"), QStringLiteral("Pen Pressure Correction"),
                              QStringLiteral("Texture"), QStringLiteral("Post Processing")};
    ASSERT_EQ(dialog.tabs()->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(dialog.tabs()->tabText(i), tabs.at(i));
    EXPECT_FALSE(dialog.revertButton()->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Brush"));
}

TEST_F(BrushEditDialog, ShowingABrushEvensItsWidths)
{
    // Large widths go to whole pixels (20.4 to 20.0, 150.6 to 151.0), smaller ones keep a tenth
    // (7.5 stays), and 0.05 is raised to 0.1.
    const struct {
        double curR;
        double width;
        const char* text;
    } cases[] = {{20.4, 20.0, "20.0"}, {7.5, 7.5, "7.5"}, {0.05, 0.1, "0.1"}, {150.6, 151.0, "151.0"}};
    for (const auto& c : cases) {
        brush.curR = c.curR;
        // A value far from every case, to show that R is overwritten with the evened curR and does
        // not keep its own value.
        brush.R = 99.0;
        dialog.getBrushInfo(&brush, false);
        EXPECT_DOUBLE_EQ(brush.curR, c.width) << c.curR;
        EXPECT_DOUBLE_EQ(brush.R, c.width) << c.curR;
        EXPECT_EQ(dialog.widthEdit()->text(), QLatin1String(c.text));
    }
}

TEST_F(BrushEditDialog, TypedWidthsAreClamped)
{
    // The cases build on each other: "abc" is no number, so the brush keeps the 20.4 typed just
    // before. A width above the limit is also corrected in the text, "3000" becoming "2000", while
    // "0" stays as typed although the brush gets 0.1, so that typing can go on to "0.5".
    const struct {
        const char* typed;
        double radius;
        const char* shown;
    } cases[] = {{"3000", 2000.0, "2000"}, {"0", 0.1, "0"}, {"20.4", 20.4, "20.4"}, {"abc", 20.4, "abc"}};
    for (const auto& c : cases) {
        dialog.widthEdit()->clear();
        QTest::keyClicks(dialog.widthEdit(), QLatin1String(c.typed));
        EXPECT_DOUBLE_EQ(brush.curR, c.radius) << c.typed;
        EXPECT_DOUBLE_EQ(brush.R, c.radius) << c.typed;
        EXPECT_EQ(dialog.widthEdit()->text(), QLatin1String(c.shown));
    }
    EXPECT_TRUE(dialog.revertButton()->isEnabled());
    // The next store of the whole dialog reads the bars again: whole pixels.
    dialog.setBrushInfo();
    EXPECT_DOUBLE_EQ(brush.curR, 20.0);
}

TEST_F(BrushEditDialog, BarsReachTheNextStroke)
{
    // Rendered before any edit, as the picture to compare with at the end.
    CImageView before;
    ASSERT_TRUE(before.resize(200, 60));
    (void)renderBrushPreview(nextStroke(), before, 0);

    // Setting a bar from code is not a drag, so the callbacks that a drag would trigger are called
    // by hand: moveCallback for a step of it, releaseCallback for its end.
    dialog.opacityBar()->bar.setValue(0, 30);
    dialog.opacityBar()->moveCallback();
    EXPECT_DOUBLE_EQ(nextStroke().alpha, 0.3); // already while dragging
    EXPECT_EQ(dialog.opacityLabel()->text(), QStringLiteral("30 %"));
    dialog.widthBar()->bar.setValue(44.0);
    dialog.minWidthBar()->bar.setValue(0, 60);
    // Releasing the width bar stores the minimum width too, because the store reads the whole
    // dialog. That is why minR is 0.6 without a release of its own bar.
    dialog.widthBar()->releaseCallback();
    // Edits go into the record in place. If the dialog put a copy in the paint state, the brush in
    // the list and the one being drawn with would drift apart.
    EXPECT_EQ(&nextStroke(), &brush);
    EXPECT_DOUBLE_EQ(nextStroke().curR, 44.0);
    EXPECT_DOUBLE_EQ(nextStroke().minR, 0.6);
    EXPECT_EQ(dialog.widthEdit()->text(), QStringLiteral("44.0"));
    EXPECT_TRUE(dialog.revertButton()->isEnabled());

    CImageView after;
    ASSERT_TRUE(after.resize(200, 60));
    (void)renderBrushPreview(nextStroke(), after, 0);
    // Counts the pixels that changed among the 12000. This shows that the stored values reach the
    // rendering, and not merely the fields of the record.
    int differing = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            differing += before.getPixel(x, y) != after.getPixel(x, y);
    EXPECT_GT(differing, 100);
}

TEST_F(BrushEditDialog, GammaCurveClicksSetThePressureExponent)
{
    WidgetBrushGamma* gamma = dialog.pressurePage()->gammaWidget();
    gamma->resize(140, 140);
    // Qt holds back the resize event of a widget that is not shown, so the view is laid out by
    // hand. Without this the click positions below would not match the 140 pixel width.
    gamma->resizeView();
    // The left edge gives 0.2, the middle 1.0 and the right edge 4.0. A position outside, such as
    // -20, is held to the nearest edge.
    const struct {
        int x;
        double gamma;
        const char* text;
    } cases[] = {{0, 0.2, "0.20 (Soft)"}, {70, 1.0, "1.00"}, {140, 4.0, "4.00 (Hard)"}, {-20, 0.2, "0.20 (Soft)"}};
    for (const auto& c : cases) {
        QTest::mouseClick(gamma, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 70));
        EXPECT_NEAR(gamma->gamma, c.gamma, 1e-12) << c.x;
        EXPECT_NEAR(nextStroke().control, c.gamma, 1e-12) << c.x; // stored on release
        EXPECT_EQ(gamma->gammaText(), QLatin1String(c.text));
    }
    // A double click gives the straight line, and the release that ends it
    // does not move it again.
    QTest::mouseDClick(gamma, Qt::LeftButton, Qt::NoModifier, QPoint(10, 70));
    // x = 10 lies on the soft side, where a plain click would give less than 1.0. A release that
    // still counted as a click would therefore show in the checks below.
    QTest::mouseRelease(gamma, Qt::LeftButton, Qt::NoModifier, QPoint(10, 70));
    EXPECT_EQ(gamma->gamma, 1.0);
    EXPECT_EQ(nextStroke().control, 1.0);
    // The right button changes nothing.
    QTest::mousePress(gamma, Qt::RightButton, Qt::NoModifier, QPoint(0, 70));
    EXPECT_EQ(gamma->gamma, 1.0);
}

TEST_F(BrushEditDialog, ChoosingAKindSetsItsDefaults)
{
    chooseKind(1); // AirBrush
    EXPECT_EQ(brush.kind(), kBrushKindAirbrush);
    EXPECT_DOUBLE_EQ(brush.alpha, 0.3);
    EXPECT_DOUBLE_EQ(brush.curR, 70.0);
    EXPECT_DOUBLE_EQ(brush.minR, 0.8);
    EXPECT_FALSE(dialog.sizeByPressureBox()->isChecked());
    EXPECT_TRUE(dialog.opacityByPressureBox()->isChecked());
    EXPECT_EQ(dialog.opacityLabel()->text(), QStringLiteral("30 %"));
    EXPECT_TRUE(dialog.revertButton()->isEnabled());
    // Written past the dialog, whose bar still shows 30 %. If choosing the same kind set the
    // defaults or stored the dialog again, the alpha would go back to 0.3.
    brush.alpha = 0.6;
    chooseKind(1);
    EXPECT_DOUBLE_EQ(brush.alpha, 0.6); // the same kind again changes nothing
}

TEST_F(BrushEditDialog, TypeListsOfTheSpecialBrushes)
{
    CBrushInfo unified;
    unified.resetUnified();
    dialog.getBrushInfo(&unified, true);
    ASSERT_EQ(dialog.kindCombo()->count(), 1);
    EXPECT_EQ(dialog.kindCombo()->itemText(0), QStringLiteral("Unified"));
    EXPECT_TRUE(dialog.materialCombo()->isHidden());
    EXPECT_TRUE(dialog.sizeByPressureBox()->isHidden());
    EXPECT_TRUE(dialog.softEdgeBox()->isHidden());

    CBrushInfo script;
    script.setScriptKind();
    dialog.getBrushInfo(&script, true);
    EXPECT_EQ(dialog.kindCombo()->itemText(0), QStringLiteral("Brush Script"));
    EXPECT_FALSE(dialog.opacityByPressureBox()->isEnabled());
    // The list has a single entry, and its index 0 must not be read as the Pen of the full list;
    // the brush keeps its script kind.
    chooseKind(0);
    EXPECT_EQ(script.kind(), kBrushKindScript);

    // The tool is asked about during the load, so the flag has to change before getBrushInfo. The
    // tool changes the list's label and not the record: a pen shown as "Eraser" is still a pen
    // after its entry is chosen.
    eraserTool = true;
    dialog.getBrushInfo(&brush, true);
    ASSERT_EQ(dialog.kindCombo()->count(), 1);
    EXPECT_EQ(dialog.kindCombo()->itemText(0), QStringLiteral("Eraser"));
    chooseKind(0);
    EXPECT_EQ(brush.kind(), kBrushKindPen);
}

TEST_F(BrushEditDialog, CancelRestoresTheBrushAsLoaded)
{
    dialog.show();
    editName(QStringLiteral("Wet"));
    EXPECT_EQ(brush.name, L"Wet");
    EXPECT_FALSE(dialog.revertButton()->isEnabled()); // a name alone is no edit to revert
    chooseKind(3); // Watercolor
    dialog.opacityBar()->bar.setValue(0, 10);
    dialog.opacityBar()->releaseCallback();
    ASSERT_EQ(brush.kind(), kBrushKindWatercolor);

    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    buttons->button(QDialogButtonBox::Cancel)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(brush.name, L"Ink");
    EXPECT_EQ(brush.kind(), kBrushKindPen);
    EXPECT_DOUBLE_EQ(brush.alpha, 0.5);
    // The backup was taken after the load had evened the widths, so Cancel brings back 20.0 and
    // not the 20.4 from SetUp.
    EXPECT_DOUBLE_EQ(brush.curR, 20.0); // as the load left it
    // Cancel copies the old values back into the same record, so the pointer held by the paint
    // state stays good.
    EXPECT_EQ(&nextStroke(), &brush);
}

TEST_F(BrushEditDialog, OkAndEscKeepTheEdits)
{
    // Esc is tried as well as OK because QDialog treats Esc as a rejection by default, like a
    // Cancel button. Here it has to keep the edits, so restoring the brush cannot depend on the
    // rejection alone. Each pass uses its own name and kind, so the second cannot succeed on what
    // the first left behind.
    for (const bool esc : {false, true}) {
        dialog.getBrushInfo(&brush, true);
        dialog.show();
        editName(esc ? QStringLiteral("Esc") : QStringLiteral("Ok"));
        chooseKind(esc ? 4 : 2);
        if (esc)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(brush.name, esc ? L"Esc" : L"Ok");
        EXPECT_EQ(brush.kind(), esc ? kBrushKindBlur : kBrushKindEraser);
    }
}

TEST_F(BrushEditDialog, RevertTakesTheBackupOfTheLastLoad)
{
    // Leaves an unreverted edit on the first brush. Loading another brush replaces the single
    // backup, after which Revert acts on the new brush and the first one's edit stands.
    chooseKind(1);
    CBrushInfo other;
    other.name = L"Other";
    dialog.getBrushInfo(&other, true);
    // Changed directly in the record. Revert restores the whole backup, so the alpha returns to
    // its default of 1.0 even though the dialog did not make the change.
    other.alpha = 0.2;
    dialog.onRevert();
    EXPECT_DOUBLE_EQ(other.alpha, 1.0);
    EXPECT_EQ(brush.kind(), kBrushKindAirbrush); // the first brush keeps its edit
    EXPECT_FALSE(dialog.revertButton()->isEnabled());
}

TEST_F(BrushEditDialog, OptionSlidersStoreOnReleaseOrAfterRest)
{
    dialog.show();
    chooseKind(4); // Blur: one option
    QSlider* slider = dialog.optionPage()->slider(0);
    ASSERT_FALSE(slider->isHidden());
    EXPECT_EQ(dialog.optionPage()->nameLabel(0)->text(), QStringLiteral("Blur Intensity"));
    const int stored = brush.options.value[0];
    // Picks whichever end of the slider differs from the stored value, so the move is a real
    // change whatever the kind's default is.
    const int moved = stored == slider->maximum() ? slider->minimum() : slider->maximum();
    slider->setValue(moved);
    EXPECT_TRUE(dialog.pendingApply());
    EXPECT_EQ(brush.options.value[0], stored); // not yet
    // The label follows the slider at once, before anything is stored. It shows the value plus the
    // option's display offset, which the stored value leaves out.
    EXPECT_EQ(dialog.optionPage()->valueLabel(0)->text(),
              QString::number(moved + brush.options.displayOffset[0]));
    // Left alone, the value goes in after half a second without moves.
    (void)QTest::qWaitFor([&] { return brush.options.value[0] == moved; }, 20000);
    EXPECT_EQ(brush.options.value[0], moved);
    EXPECT_FALSE(dialog.pendingApply());

    slider->setValue(stored);
    // setValue alone does not emit the release signal. With it the store happens immediately and
    // does not wait for the rest period.
    Q_EMIT slider->sliderReleased();
    EXPECT_EQ(brush.options.value[0], stored); // at once
}

TEST_F(BrushEditDialog, OptionLabelsFollowTheKind)
{
    chooseKind(7); // Edge Pen2
    EXPECT_EQ(dialog.optionPage()->nameLabel(0)->text(), QStringLiteral("Edge Width (px)"));
    EXPECT_EQ(dialog.optionPage()->nameLabel(1)->text(), QStringLiteral("Color Swap"));
    chooseKind(6); // Edge Pen
    EXPECT_EQ(dialog.optionPage()->nameLabel(0)->text(), QStringLiteral("Edge Width (%)"));
    // The pen has no options, so the sliders give way to the label that says so.
    chooseKind(0);
    EXPECT_TRUE(dialog.optionPage()->slider(0)->isHidden());
    EXPECT_FALSE(dialog.optionPage()->noOptionsLabel()->isHidden());
}

TEST_F(BrushEditDialog, LastTabIsChosenAgainAtTheNextLoad)
{
    // Index 2 is the Texture page for an ordinary brush. The check on the current widget matters
    // as well, since a unified brush has a different set of tabs in which the same index is
    // another page.
    dialog.tabs()->setCurrentIndex(2);
    CBrushInfo other;
    dialog.getBrushInfo(&other, true);
    EXPECT_EQ(dialog.tabs()->currentIndex(), 2);
    EXPECT_EQ(dialog.tabs()->currentWidget(), dialog.texturePage());
}

TEST_F(BrushEditDialog, PostProcessingPageAndItsPresets)
{
    CBrushInfo blur;
    blur.setBlurKind(); // no post-processing block
    // The flag is set although a blur brush does not offer post-processing. The page shows it as
    // off, and the next store clears it in the record.
    blur.pp.on = 1;
    dialog.getBrushInfo(&blur, true);
    EXPECT_FALSE(dialog.ppPage()->enableBox()->isEnabled());
    EXPECT_FALSE(dialog.ppPage()->enableBox()->isChecked());
    EXPECT_FALSE(dialog.ppPage()->slider(WidgetBrushEditPP::kStylus)->isEnabled());
    dialog.setBrushInfo();
    EXPECT_EQ(blur.pp.on, 0);

    dialog.getBrushInfo(&brush, true);
    dialog.ppPage()->enableBox()->click();
    EXPECT_EQ(brush.pp.on, 1);
    ASSERT_TRUE(dialog.ppPage()->presetCombo()->isEnabled());
    // Choosing a preset applies it directly, with no handler to call: the sliders' values land in
    // the brush and the labels follow.
    dialog.ppPage()->presetCombo()->setCurrentIndex(2); // Ink Pool
    EXPECT_DOUBLE_EQ(brush.pp.stylusMul, 0.8);
    EXPECT_DOUBLE_EQ(brush.pp.fingerMul, 0.6);
    EXPECT_DOUBLE_EQ(brush.pp.inkInLen, 0.15);
    EXPECT_DOUBLE_EQ(brush.pp.inkOutAdd, 0.3);
    EXPECT_EQ(dialog.ppPage()->valueLabel(WidgetBrushEditPP::kStylus)->text(), QStringLiteral("80 %"));
    // Showing a brush puts the preset list back without applying anything.
    dialog.getBrushInfo(&brush, true);
    EXPECT_EQ(dialog.ppPage()->presetCombo()->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(brush.pp.stylusMul, 0.8);
}

TEST_F(BrushEditDialog, WritesAreRefusedWhileACanvasDraws)
{
    // The check is asked at each write, so changing this variable is enough to make the dialog
    // busy or free.
    bool busy = true;
    dialog.setBusyCheck([&busy] { return busy; });
    dialog.opacityBar()->bar.setValue(0, 10);
    dialog.opacityBar()->releaseCallback();
    EXPECT_DOUBLE_EQ(brush.alpha, 0.5);
    // A refused write also puts the bar back to the brush's 50 %; otherwise the dialog would show
    // 10 % for a value that was not stored.
    EXPECT_DOUBLE_EQ(dialog.opacityBar()->bar.value(0), 50.0); // shows the brush again
    busy = false;
    dialog.opacityBar()->bar.setValue(0, 10);
    dialog.opacityBar()->releaseCallback();
    EXPECT_DOUBLE_EQ(brush.alpha, 0.1);
}

TEST_F(BrushEditDialog, ABrushThatLeftTheListIsNeverWritten)
{
    bool inList = true;
    dialog.setLiveCheck([&inList](const CBrushInfo*) { return inList; });
    // The brush goes after the check has been installed, so this covers asking at the moment of
    // writing. The failed check also makes the dialog drop its pointer, and a later setBrushInfo
    // has to cope with having no brush.
    inList = false;
    dialog.opacityBar()->bar.setValue(0, 10);
    dialog.opacityBar()->releaseCallback();
    EXPECT_DOUBLE_EQ(brush.alpha, 0.5);
    EXPECT_EQ(dialog.brush(), nullptr);
    dialog.setBrushInfo(); // nothing to write to
}

TEST_F(BrushEditDialog, StrokePreviewsOfAUnifiedBrush)
{
    CBrushInfo unified;
    unified.resetUnified();
    unified.unified.stroke[2].setEnabled(true);
    // Stroke 1 gets a merge mode but is not switched on: its preview stays hidden, since
    // visibility follows the switch and not the mode. The mode appears in the label, except for
    // the normal one.
    unified.unified.stroke[1].setMergeMode(CBrushStroke::kMergeStencil);
    dialog.getBrushInfo(&unified, true);
    EXPECT_FALSE(dialog.strokePreview(0)->isHidden());
    EXPECT_TRUE(dialog.strokePreview(1)->isHidden());
    EXPECT_FALSE(dialog.strokePreview(2)->isHidden());
    EXPECT_EQ(WidgetBrushEditPreview::strokeLabel(1, CBrushStroke::kMergeStencil),
              QStringLiteral("Stroke 1 (Stencil)"));
    EXPECT_EQ(WidgetBrushEditPreview::strokeLabel(0, CBrushStroke::kMergeNormal), QStringLiteral("Stroke 0"));
    EXPECT_FALSE(dialog.mainPreview()->highlighted());
}

// Timer events reaching the dialog and its pages, and who got them.
class TimerEventCount : public QObject {
public:
    int count = 0;
    QStringList receivers;

protected:
    // Returning false lets each event go on to its receiver. Returning true would swallow the
    // timer events, and the delayed store being watched would not happen. A QTimer receives its
    // own events, so what is counted are the timers that the watched widgets run on themselves.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            ++count;
            receivers << QString::fromLatin1(watched->metaObject()->className());
        }
        return false;
    }
};

// An idle editor wakes nobody, shown or not: its settle timer runs only
// while an option store waits. A widget's one-off settling (a view's delayed
// layout) has its moment first.
TEST_F(BrushEditDialog, TheTimersRunOnlyWhileAStoreWaits)
{
    TimerEventCount timers;
    dialog.installEventFilter(&timers);
    // A filter sees the events of the object it is installed on and not those of its children, so
    // every child widget that exists now gets it.
    for (QWidget* child : dialog.findChildren<QWidget*>())
        child->installEventFilter(&timers);
    // Waits 200 ms for one-off timers to finish, clears the count, then counts for the given time.
    // Calling it again starts from zero, so the phases do not affect each other.
    const auto countFor = [&](int ms) {
        QTest::qWait(200);
        timers.count = 0;
        timers.receivers.clear();
        QTest::qWait(ms);
        return timers.count;
    };
    EXPECT_EQ(countFor(500), 0) << "made, never shown: " << timers.receivers.join(' ').toStdString();
    dialog.show();
    chooseKind(4); // Blur: one option
    EXPECT_EQ(countFor(500), 0) << "shown, idle: " << timers.receivers.join(' ').toStdString();
    QSlider* slider = dialog.optionPage()->slider(0);
    const int moved = brush.options.value[0] == slider->maximum() ? slider->minimum() : slider->maximum();
    timers.count = 0;
    slider->setValue(moved);
    // Polled: a busy machine may skip some of the timer's turns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return brush.options.value[0] == moved; }, 20000)) << "the rested store";
    // Shows that the filter does see the settle timer. Without this, the zeros before and after
    // could come from a filter that watches the wrong objects.
    EXPECT_GT(timers.count, 0);
    EXPECT_EQ(countFor(500), 0) << "stored, idle again: " << timers.receivers.join(' ').toStdString();
    dialog.hide();
    EXPECT_EQ(countFor(500), 0) << "hidden again: " << timers.receivers.join(' ').toStdString();
}

// Loads a brush whose strokes can be told apart: stroke 0 is on with clipping, stroke 1 is off
// with the normal mode, and stroke 2 is on with mask. The base SetUp runs first because it
// prepares the dialog, and the unified brush then takes the place of the plain one.
class UnifiedBrushEdit : public BrushEditDialog {
protected:
    void SetUp() override
    {
        BrushEditDialog::SetUp();
        unified.resetUnified();
        unified.unified.stroke[0].setMergeMode(CBrushStroke::kMergeClipping);
        unified.unified.stroke[2].setEnabled(true);
        unified.unified.stroke[2].setMergeMode(CBrushStroke::kMergeMask);
        dialog.getBrushInfo(&unified, true);
    }

    WidgetBrushEditOption2* page() { return dialog.unifiedPage(); }

    CBrushInfo unified;
};

TEST_F(UnifiedBrushEdit, ShowsTheUnifiedBlock)
{
    // The Texture tab is missing here: a unified brush has its texture settings on each stroke's
    // page.
    const QStringList tabs = {QStringLiteral("Option"), QStringLiteral("Pen Pressure Correction"),
                              QStringLiteral("Post Processing")};
    ASSERT_EQ(dialog.tabs()->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(dialog.tabs()->tabText(i), tabs.at(i));
    EXPECT_EQ(dialog.tabs()->widget(0), page());
    EXPECT_EQ(page()->destIndex(), CBrushUnified::kDestColor);
    EXPECT_TRUE(page()->isStrokeChecked(0));
    EXPECT_FALSE(page()->isStrokeChecked(1));
    EXPECT_TRUE(page()->isStrokeChecked(2));
    EXPECT_EQ(page()->strokeTabs()->count(), 3);
    EXPECT_EQ(page()->strokeTabs()->tabText(2), QStringLiteral("Stroke 2"));
}

TEST_F(UnifiedBrushEdit, EnableRulesFollowTheBlock)
{
    // Each row is one combination of destination and eraser, followed by what it leaves enabled.
    // Drawing to the layer switches off the order and the further strokes; the eraser locks
    // destination and order, and frees the erase-through box.
    const struct {
        int dest;
        bool eraser;
        bool destCombo;
        bool orderCombo;
        bool eraseThrough;
        bool stroke1;
    } cases[] = {
        {CBrushUnified::kDestColor, false, true, true, false, true},
        {CBrushUnified::kDestLayer, false, true, false, false, false},
        {CBrushUnified::kDestMono, true, false, false, true, true},
    };
    for (const auto& c : cases) {
        page()->destCombo()->setCurrentIndex(c.dest);
        page()->eraserBox()->setChecked(c.eraser);
        // The signal is sent by hand after both controls are set, so the block is stored once with
        // the two values together, and the enable states are then checked against it.
        Q_EMIT page()->edited();
        EXPECT_EQ(unified.unified.dest(), c.dest);
        EXPECT_EQ(unified.unified.isEraser(), c.eraser);
        EXPECT_EQ(page()->destCombo()->isEnabled(), c.destCombo) << c.dest;
        EXPECT_EQ(page()->orderCombo()->isEnabled(), c.orderCombo) << c.dest;
        EXPECT_EQ(page()->eraseThroughBox()->isEnabled(), c.eraseThrough) << c.dest;
        EXPECT_TRUE(page()->strokeBox(0)->isEnabled());
        EXPECT_EQ(page()->strokeBox(1)->isEnabled(), c.stroke1) << c.dest;
        // A stroke's area needs two things: the destination must allow further strokes, and the
        // stroke itself must be on. Stroke 2 follows the table, while stroke 1 stays disabled in
        // every row.
        EXPECT_EQ(page()->strokeArea(2)->isEnabled(), c.stroke1) << c.dest; // stroke 2 is on
        EXPECT_FALSE(page()->strokeArea(1)->isEnabled());                   // stroke 1 is off
    }
}

TEST_F(UnifiedBrushEdit, StrokeBoxesTurnStrokesOnAndShowTheirPreviews)
{
    EXPECT_TRUE(dialog.strokePreview(1)->isHidden());
    page()->strokeBox(1)->click();
    EXPECT_TRUE(unified.unified.stroke[1].isEnabled());
    EXPECT_FALSE(dialog.strokePreview(1)->isHidden());
    EXPECT_TRUE(dialog.revertButton()->isEnabled());
    // The switch is part of the backup, so Revert turns the stroke off again.
    dialog.onRevert();
    EXPECT_FALSE(unified.unified.stroke[1].isEnabled());
}

TEST_F(UnifiedBrushEdit, SwapExchangesTwoStrokesThatAreOn)
{
    // The button swaps the current stroke with the one to its right, and both must be on.
    page()->setCurrentStroke(0);
    page()->swapButton()->click(); // stroke 1 is off: nothing changes
    EXPECT_EQ(unified.unified.stroke[0].mergeMode(), CBrushStroke::kMergeClipping);
    page()->setCurrentStroke(1);
    page()->strokeBox(1)->click();
    // With stroke 1 now on, strokes 1 and 2 change places: the mask mode moves from 2 to 1 and the
    // normal mode from 1 to 2.
    page()->swapButton()->click();
    EXPECT_EQ(unified.unified.stroke[1].mergeMode(), CBrushStroke::kMergeMask);
    EXPECT_EQ(unified.unified.stroke[2].mergeMode(), CBrushStroke::kMergeNormal);
    page()->setCurrentStroke(2);
    EXPECT_FALSE(page()->swapButton()->isEnabled()); // no stroke to the right
}

TEST_F(UnifiedBrushEdit, StrokePreviewsMarkAndChooseTheirTab)
{
    page()->setCurrentStroke(0);
    EXPECT_TRUE(dialog.strokePreview(0)->highlighted());
    EXPECT_FALSE(dialog.strokePreview(2)->highlighted());
    // Clicking a preview chooses its stroke's tab, and the highlight moves with it. The main
    // preview stands for no single stroke, so a click there leaves stroke 2 chosen.
    QTest::mouseClick(dialog.strokePreview(2), Qt::LeftButton);
    EXPECT_EQ(dialog.currentStrokeIndex(), 2);
    EXPECT_TRUE(dialog.strokePreview(2)->highlighted());
    EXPECT_FALSE(dialog.strokePreview(0)->highlighted());
    QTest::mouseClick(dialog.mainPreview(), Qt::LeftButton); // ignored
    EXPECT_EQ(dialog.currentStrokeIndex(), 2);
}

TEST_F(UnifiedBrushEdit, StrokePagesShowAndStoreTheirStrokes)
{
    // A reference into the loaded brush: the values set here are shown after the next load, and
    // what the page stores can be read back through it.
    CBrushStroke& s = unified.unified.stroke[2];
    s.uSizeMul = 1.5;
    s.uOpacity = 0.4;
    // Lies between two steps of the slider. Storing the page reads every control, so a value that
    // has been through the slider may come back up to 0.003 away.
    s.setInterval(0.0537);
    s.uAA = CBrushStroke::kAAOff;
    dialog.getBrushInfo(&unified, true);
    WidgetBrushEditStroke* stroke = page()->strokePage(2);
    EXPECT_EQ(stroke->strokeIndex, 2);
    EXPECT_EQ(stroke->combo(WidgetBrushEditStroke::kMerge)->currentIndex(), CBrushStroke::kMergeMask);
    EXPECT_EQ(stroke->combo(WidgetBrushEditStroke::kAA)->currentIndex(), CBrushStroke::kAAOff);
    EXPECT_EQ(stroke->slider(WidgetBrushEditStroke::kWidth)->value(), 150);
    EXPECT_EQ(stroke->valueLabel(WidgetBrushEditStroke::kWidth)->text(), QStringLiteral("150 %"));
    EXPECT_EQ(stroke->slider(WidgetBrushEditStroke::kOpacity)->value(), 40);
    EXPECT_EQ(page()->strokePage(0)->combo(WidgetBrushEditStroke::kMerge)->currentIndex(), CBrushStroke::kMergeClipping);

    stroke->slider(WidgetBrushEditStroke::kOpacity)->setValue(70);
    // Stores the page with one control changed; the width and the merge mode checked below must
    // come back as they were.
    Q_EMIT stroke->slider(WidgetBrushEditStroke::kOpacity)->sliderReleased();
    EXPECT_DOUBLE_EQ(s.uOpacity, 0.7);
    EXPECT_DOUBLE_EQ(s.uSizeMul, 1.5);
    EXPECT_EQ(s.mergeMode(), CBrushStroke::kMergeMask);
    EXPECT_NEAR(s.interval(), 0.0537, 0.003); // the slider's step
    EXPECT_TRUE(dialog.revertButton()->isEnabled());

    // A drag stores once the handle has rested, on the page that shows.
    dialog.show();
    dialog.tabs()->setCurrentWidget(page());
    page()->strokeTabs()->setCurrentIndex(2);
    ASSERT_TRUE(stroke->isVisible());
    stroke->slider(WidgetBrushEditStroke::kWidth)->setValue(90);
    // Emitted by hand because setValue sends no sliderMoved while the handle is not held down. The
    // move marks the store as pending, and nothing is released, so the rest timer has to do the
    // storing.
    Q_EMIT stroke->slider(WidgetBrushEditStroke::kWidth)->sliderMoved(90);
    EXPECT_TRUE(stroke->storePending());
    (void)QTest::qWaitFor([&] { return s.uSizeMul == 0.9; }, 20000);
    EXPECT_DOUBLE_EQ(s.uSizeMul, 0.9);
    EXPECT_FALSE(stroke->storePending());
    {
        // Stored: the page's rest timer has stopped with it.
        TimerEventCount timers;
        stroke->installEventFilter(&timers);
        QTest::qWait(500);
        EXPECT_EQ(timers.count, 0) << "the stroke page, idle after its store";
        // The counter is local to this block, so it is taken off the page before it goes.
        stroke->removeEventFilter(&timers);
    }

    // The other sections: scatter, offsets, stroke colour.
    stroke->check(WidgetBrushEditStroke::kScatter)->click();
    EXPECT_TRUE(s.uScatterEnabled);
    stroke->slider(WidgetBrushEditStroke::kOffsetX)->setValue(-120);
    Q_EMIT stroke->slider(WidgetBrushEditStroke::kOffsetX)->sliderReleased();
    EXPECT_DOUBLE_EQ(s.uOfsXPer, -120.0);
    EXPECT_EQ(stroke->valueLabel(WidgetBrushEditStroke::kOffsetX)->text(), QStringLiteral("-120 %"));
    EXPECT_EQ(stroke->valueLabel(WidgetBrushEditStroke::kScatterTimes)->text(),
              QString::number(int(s.uScatterTimes)) + QStringLiteral(" times"));
    // The colour goes to the stroke whose tab is current, so stroke 2 is chosen first.
    page()->setCurrentStroke(2);
    dialog.setStrokeColor(0xFF102030u);
    EXPECT_EQ(s.uStrokeColorSpec, 0xFF102030u);
}

TEST_F(UnifiedBrushEdit, InputCurvesEditTheStrokesInputsInPlace)
{
    CBrushStroke& s = unified.unified.stroke[0];
    WidgetInputControls* width = page()->strokePage(0)->inputs(WidgetBrushEditStroke::kWidthInputs);
    ASSERT_TRUE(s.uSizeControl.pressureOn());
    EXPECT_TRUE(width->control(0)->checkBox()->isChecked());
    // The curve points at the stroke's own inputs, not at a copy, so dragging a point changes the
    // brush directly.
    EXPECT_EQ(width->control(0)->curve()->inputs(), &s.uSizeControl);
    EXPECT_EQ(width->control(1)->curve()->input(), kInputSpeed);

    bool busy = true;
    dialog.setBusyCheck([&busy] { return busy; });
    width->control(0)->checkBox()->click();
    EXPECT_TRUE(s.uSizeControl.pressureOn()); // refused while a canvas draws
    // The click has already toggled the box by the time the write is refused, so the dialog must
    // put it back to match the brush.
    EXPECT_TRUE(width->control(0)->checkBox()->isChecked());
    busy = false;
    width->control(0)->checkBox()->click();
    EXPECT_FALSE(s.uSizeControl.pressureOn());
    EXPECT_TRUE(dialog.revertButton()->isEnabled());
    width->control(0)->checkBox()->click();
    ASSERT_TRUE(s.uSizeControl.pressureOn());

    // A drag on the curve moves its points in the brush; the release stores.
    WidgetBrushInput* curve = width->control(0)->curve();
    curve->resize(128, 128);
    const size_t before = s.uSizeControl.curves[kInputPressure].controlPoints().size();
    QTest::mousePress(curve, Qt::LeftButton, Qt::NoModifier, QPoint(64, 64));
    // Built by hand so that the move carries the left button as held, which is what makes it a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(64, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(curve, &move);
    QTest::mouseRelease(curve, Qt::LeftButton, Qt::NoModifier, QPoint(64, 20));
    // Pressing at the centre adds one point and the move carries that same point along, so the
    // count grows by one and not by two.
    EXPECT_EQ(s.uSizeControl.curves[kInputPressure].controlPoints().size(), before + 1);

    // A brush that leaves the editor is let go.
    dialog.forgetBrush(&unified);
    // The curve's pointer leads into the brush and would dangle once the brush is deleted, so
    // forgetBrush has to clear it down to the curve widgets.
    EXPECT_EQ(curve->inputs(), nullptr);
}

TEST_F(UnifiedBrushEdit, TipsAreAddedDuplicatedAndRemoved)
{
    CBrushStroke& s = unified.unified.stroke[0];
    ASSERT_EQ(s.tipCount(), 1);
    WidgetBrushEditStroke* page0 = page()->strokePage(0);
    EXPECT_FALSE(page0->removeTipButton()->isEnabled()); // the last tip stays
    s.tips[0].uMul = 150;
    dialog.getBrushInfo(&unified, true);

    // A duplicate copies the settings of the current tip (the scale 150) and becomes the current
    // tip. An added tip, further down, starts with the default scale of 100 instead.
    page0->duplicateTipButton()->click();
    ASSERT_EQ(s.tipCount(), 2);
    EXPECT_EQ(s.tips[1].uMul, 150);
    EXPECT_EQ(page0->currentTip(), 1);
    EXPECT_EQ(dialog.currentTipIndex(), 1);
    EXPECT_TRUE(page0->removeTipButton()->isEnabled());
    EXPECT_TRUE(page0->combo(WidgetBrushEditStroke::kTipIndex)->isEnabled());

    page0->addTipButton()->click();
    ASSERT_EQ(s.tipCount(), 3);
    EXPECT_EQ(page0->currentTip(), 2);
    EXPECT_EQ(page0->combo(WidgetBrushEditStroke::kTipList)->itemText(2), QString::fromUtf8("[2] 円"));
    EXPECT_TRUE(page0->tipHeader(1)->text().endsWith(QLatin1String(" [2]")));
    EXPECT_EQ(s.tips[2].uMul, 100);

    // The shown tip's controls store into that tip only.
    page0->tipSlider(WidgetBrushEditStroke::kTipScale)->setValue(220);
    Q_EMIT page0->tipSlider(WidgetBrushEditStroke::kTipScale)->sliderReleased();
    EXPECT_EQ(s.tips[2].uMul, 220);
    EXPECT_EQ(s.tips[1].uMul, 150);
    EXPECT_EQ(page0->tipValueLabel(WidgetBrushEditStroke::kTipScale)->text(), QStringLiteral("220 %"));
    page0->setTipShape(CBrushTip::kPath);
    EXPECT_TRUE(s.tips[2].isPath());
    EXPECT_EQ(page0->combo(WidgetBrushEditStroke::kTipList)->itemText(2), QString::fromUtf8("[2] パス"));

    // Removing the last of three tips, index 2, moves the choice to index 1, so the current index
    // stays within the list.
    page0->removeTipButton()->click();
    ASSERT_EQ(s.tipCount(), 2);
    EXPECT_EQ(page0->currentTip(), 1);
    dialog.selectTip(0);
    EXPECT_EQ(page0->tipSlider(WidgetBrushEditStroke::kTipScale)->value(), 150);
    EXPECT_TRUE(dialog.revertButton()->isEnabled());
}

TEST_F(UnifiedBrushEdit, NoMoreTipsThanTheImageCacheHolds)
{
    CBrushStroke& s = unified.unified.stroke[0];
    WidgetBrushEditStroke* page0 = page()->strokePage(0);
    // The loop also stops when the button is disabled, so a limit that comes too early gives a
    // failed check below and not an endless loop.
    while (s.tipCount() < WidgetBrushEditStroke::kMaxTips && page0->addTipButton()->isEnabled())
        page0->addTip();
    EXPECT_EQ(s.tipCount(), WidgetBrushEditStroke::kMaxTips);
    EXPECT_FALSE(page0->addTipButton()->isEnabled());
    EXPECT_FALSE(page0->duplicateTipButton()->isEnabled());
    // Called directly, past the disabled buttons: the methods have to keep the limit themselves.
    page0->duplicateTip();
    page0->addTip();
    EXPECT_EQ(s.tipCount(), WidgetBrushEditStroke::kMaxTips);
}

TEST_F(UnifiedBrushEdit, StrokeTextureSettings)
{
    CBrushStroke& s = unified.unified.stroke[0];
    WidgetBrushEditStroke* page0 = page()->strokePage(0);
    page0->combo(WidgetBrushEditStroke::kTextureOp)->setCurrentIndex(2);
    page0->check(WidgetBrushEditStroke::kTextureInvert)->setChecked(true);
    page0->slider(WidgetBrushEditStroke::kTextureBrightness)->setValue(30);
    // The release comes after the combo and the box are set, so the checks below see all three
    // values stored.
    Q_EMIT page0->slider(WidgetBrushEditStroke::kTextureBrightness)->sliderReleased();
    EXPECT_EQ(s.textureOp(), 2);
    EXPECT_TRUE(s.uTextureInvert);
    EXPECT_EQ(s.uTextureBrightness, 30);
    EXPECT_EQ(page0->valueLabel(WidgetBrushEditStroke::kTextureBrightness)->text(), QStringLiteral("+30"));
    EXPECT_TRUE(s.textureFile().empty()); // "---"

    page0->resetTexture();
    // Reset goes to operation 1, not to index 0 of the list.
    EXPECT_EQ(s.textureOp(), 1);
    EXPECT_FALSE(s.uTextureInvert);
    EXPECT_EQ(s.uTextureBrightness, 0);
    EXPECT_EQ(page0->slider(WidgetBrushEditStroke::kTextureBrightness)->value(), 0);
}

TEST_F(BrushEditDialog, TextureListFromTheFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The files are empty because names are enough for images. "c.jpg" must be left out, and
    // "A.PNG" shows that the extension matches in either case.
    for (const char* name : {"b.png", "A.PNG", "c.jpg"}) {
        QFile f(QDir(folder.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A kvp texture carries its name per language in its layers' names.
    {
        vemo::TPartsBundle parts;
        vemo::CMangaDoc doc{&parts};
        doc.initNew(16, 16, vemo::kLayerType8Bit);
        int pos = 0;
        ASSERT_NE(doc.addLayer8(pos, false, 0), nullptr);
        doc.layerAt(0)->setName(L"ja:\u30AD\u30E3\u30F3\u30D0\u30B9");
        doc.layerAt(1)->setName(L"en:Canvas");
        vemo::TKvpSaveParam param;
        ASSERT_TRUE(vemo::saveKvpFile(doc, QDir(folder.path()).filePath(QStringLiteral("paper.kvp")).toStdWString(),
                                      param));
    }
    QStringList names;
    QComboBox combo;
    fillTextureCombo(names, &combo, folder.path(), QStringLiteral("fr:"));
    // The names and the combo run in parallel: the first name is empty and belongs to the "---"
    // entry for no texture. For the kvp the list keeps the file name, while the combo shows the
    // name found inside the file.
    EXPECT_EQ(names, (QStringList{QString(), QStringLiteral("A.PNG"), QStringLiteral("b.png"),
                                  QStringLiteral("paper.kvp")}));
    ASSERT_EQ(combo.count(), 4);
    const QStringList shown{combo.itemText(0), combo.itemText(1), combo.itemText(2), combo.itemText(3)};
    EXPECT_EQ(shown, (QStringList{QStringLiteral("---"), QStringLiteral("A.PNG"), QStringLiteral("b.png"),
                                  QStringLiteral("Canvas")}))
        << "a language without a name of its own falls back to the English one";
    fillTextureCombo(names, &combo, folder.path(), QStringLiteral("ja:"));
    EXPECT_EQ(combo.itemText(3), QString::fromWCharArray(L"\u30AD\u30E3\u30F3\u30D0\u30B9"));
    // A folder that does not exist empties both lists down to the "no texture" entry, so nothing
    // from the previous folder remains.
    fillTextureCombo(names, &combo, folder.path() + QStringLiteral("/missing"));
    EXPECT_EQ(names, QStringList{QString()});
    EXPECT_EQ(combo.count(), 1);
}

TEST_F(BrushEditDialog, TextureStrengthAndBlendReachTheBrush)
{
    WidgetBrushEditTexture* page = dialog.texturePage();
    page->strengthBar()->bar.setValue(30.0);
    page->strengthBar()->releaseCallback();
    // An ordinary brush keeps its texture settings in stroke 0 of its unified block. The bar's
    // percentage is stored as a fraction, 30 becoming 0.3.
    EXPECT_DOUBLE_EQ(brush.unified.stroke[0].textureEffect(), 0.3);
    EXPECT_EQ(page->strengthLabel()->text(), QStringLiteral("30 %"));
    Q_EMIT page->blendChosen(2);
    EXPECT_EQ(brush.unified.stroke[0].textureOp(), 2);
    Q_EMIT page->randomChosen(true);
    EXPECT_TRUE(brush.unified.stroke[0].textureRandomOffset());
    EXPECT_EQ(page->blendCombo()->itemText(2), QStringLiteral("Multiply2"));
}

} // namespace

namespace {

class PathEditDialog : public ::testing::Test, uitest::WithApplication {
protected:
    DialogPathEdit dialog;
};

TEST_F(PathEditDialog, PresetsFillTheEdit)
{
    const struct {
        int index;
        const char* text;
    } cases[] = {{1, "M 0 0 L 10 5 L 0 10 L 3 5 Z"},
                 {2, "M 0 0 L 10 0 L 10 10 L 0 10 Z"},
                 {3, "M 10 0 L 30 0 L 40 10 L 20 30 L 0 10 Z"},
                 {0, ""},
                 {7, ""}};
    for (const auto& c : cases) {
        // Old text is put in before each case, so the empty results for 0 and 7 show that the edit
        // was cleared. The combo has entries 0 to 4, which makes 7 an index out of range.
        dialog.pathEdit->setPlainText(QStringLiteral("old"));
        dialog.onCombo(c.index);
        EXPECT_EQ(dialog.pathText(), QLatin1String(c.text)) << c.index;
    }
    dialog.onCombo(4);
    EXPECT_TRUE(dialog.pathText().startsWith(QLatin1String("M"))) << dialog.pathText().toStdString();
    EXPECT_TRUE(dialog.pathText().endsWith(QLatin1Char('z')));
    EXPECT_EQ(dialog.presetCombo->count(), 5);
}

TEST_F(PathEditDialog, LineBreaksAreDroppedWithoutABlank)
{
    dialog.pathEdit->setPlainText(QStringLiteral("M 0 0\nL 5 5\nZ"));
    // The lines are joined directly. A path's command letters separate the numbers around them, so
    // "0L" still reads as a number and a new command.
    EXPECT_EQ(dialog.pathText(), QStringLiteral("M 0 0L 5 5Z"));
}

TEST_F(PathEditDialog, OnlyAnAcceptedDialogChangesThePath)
{
    for (const bool accept : {true, false}) {
        QString path = QStringLiteral("M 1 1 Z");
        // Queued before editPath because that call blocks in the dialog's own event loop; the
        // timer fires inside that loop and finds the open dialog as the active modal widget.
        QTimer::singleShot(0, [accept] {
            auto* open = qobject_cast<DialogPathEdit*>(QApplication::activeModalWidget());
            ASSERT_TRUE(open);
            EXPECT_EQ(open->pathText(), QStringLiteral("M 1 1 Z"));
            open->onCombo(1);
            if (accept)
                open->accept();
            else
                open->reject();
        });
        EXPECT_EQ(DialogPathEdit::editPath(nullptr, &path), accept);
        // The preset is chosen in both passes, so after a rejection the old path proves that the
        // edit stayed inside the dialog.
        EXPECT_EQ(path, accept ? QStringLiteral("M 0 0 L 10 5 L 0 10 L 3 5 Z") : QStringLiteral("M 1 1 Z"));
    }
}

} // namespace

namespace {

TEST(BrushEditInstance, AGoneEditorIsNoLongerTheInstance)
{
    // There is no fixture here to provide the application, and the editor is a widget, so it is
    // requested first. The paint state sits outside the inner block so that it outlives the editor
    // that points to it.
    uitest::application();
    CPaintState paint;
    {
        DialogBrushEdit editor(&paint);
        EXPECT_EQ(DialogBrushEdit::instance(), &editor);
    }
    // The destructor has to clear the shared pointer; otherwise callers of instance() would get a
    // deleted editor.
    EXPECT_EQ(DialogBrushEdit::instance(), nullptr);
}

} // namespace
