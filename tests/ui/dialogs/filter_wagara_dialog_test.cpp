// The traditional pattern dialog: its first opening, the strip that picks a
// pattern with a click, the density row that only the dots use, the two
// colour buttons, the transparent background, the values kept across
// openings and one record per apply.
#include "ui/dialogs/filters/dialog_filter_wagara.h"

#include "brush/paint_state.h"
#include "commands/filter_entries.h"
#include "history/undo_history.h"
#include "ui/commands/filter_menu_commands.h"
#include "ui/commands/program_context.h"
#include "ui/dialogs/filter_dialog_fixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>

using namespace vemo;

namespace {

// Drives the wagara dialog over the fixture's canvas and checks what it shows, previews and
// records. User steps are simulated on the strip, sliders and buttons, and their effect is read
// from the dialog's getters, its preview counter, the preview copy and the canvas history. The
// dialog keeps its last values in static storage shared by the tests, so SetUp puts them back to
// known numbers and pins the two paint colours. Counts are compared with a baseline taken just
// before the step under test, not with fixed totals.
class WagaraDialogTest : public filtertest::FilterDialogTest {
protected:
    void SetUp() override
    {
        FilterDialogTest::SetUp();
        // These accessors return references to values that outlive a dialog. Without the reset,
        // the pattern 9, size 48 and angle -30 left behind by ValuesKeptAndOneRecordPerApply would
        // break the expectations of a first opening, depending on the test order.
        DialogFilterWagara::place() = TDialogPlace();
        DialogFilterWagara::lastIndex() = 0;
        DialogFilterWagara::lastSize() = 32;
        DialogFilterWagara::lastAngle() = 0;
        DialogFilterWagara::lastDensity() = 40;
        CPaintState* paint = canvas.document()->paintState();
        ASSERT_NE(paint, nullptr);
        // The two colours differ and are both opaque, so an exchange shows in the getters and the
        // alpha checks start from 0xFF.
        paint->setForeColor(0xFF112233u);
        paint->setBackColor(0xFFDDEEFFu);
    }
};

TEST_F(WagaraDialogTest, FirstOpeningAndTheStrip)
{
    DialogFilterWagara dialog(host(), nullptr);
    dialog.show();
    EXPECT_EQ(dialog.patternBox()->count(), 19);
    EXPECT_EQ(dialog.patternBox()->currentText(), QStringLiteral("Sea (Seigaiha)"));
    EXPECT_EQ(dialog.sizeSlider()->value(), 32);
    EXPECT_EQ(dialog.angleSlider()->value(), 0);
    EXPECT_EQ(dialog.densitySlider()->value(), 40);
    EXPECT_EQ(dialog.sizeLabel()->text(), QStringLiteral("32"));
    EXPECT_FALSE(dialog.densitySlider()->isEnabled());
    EXPECT_FALSE(dialog.densityTitle()->isEnabled());
    EXPECT_EQ(dialog.strip()->current(), 0);
    EXPECT_EQ(dialog.colour(), 0xFF112233u);
    EXPECT_EQ(dialog.background(), 0xFFDDEEFFu);
    // How many previews an opening makes is left open beyond at least one; the count is kept as
    // the baseline for the click below.
    const int shownPreviews = dialog.previewCount();
    EXPECT_GE(shownPreviews, 1);
    EXPECT_NE(previewPixel(), filtertest::kGrey); // the pattern covers the copy

    // A click into the tenth cell picks the dots and previews at once.
    WidgetWagara* strip = dialog.strip();
    // Widened to hold all 19 cells plus 200 pixels, so that the tenth cell and the empty stretch
    // to the right of the last one both lie inside the widget and can receive a click.
    strip->resize(19 * strip->cellSize() + 200, strip->sizeHint().height());
    const int s = strip->cellSize();
    // Cells are numbered from 0, so x = 9 * s + s / 2 is the middle of the cell with index 9.
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(9 * s + s / 2, s / 2));
    EXPECT_EQ(dialog.patternBox()->currentIndex(), 9);
    EXPECT_EQ(dialog.patternBox()->currentText(), QStringLiteral("Polka Dot"));
    EXPECT_EQ(strip->current(), 9);
    EXPECT_TRUE(dialog.densitySlider()->isEnabled());
    EXPECT_TRUE(dialog.densityLabel()->isEnabled());
    // One click makes exactly one preview, although it changes the box, the strip's mark and the
    // density row together. A second preview here would mean that two of these updates each start
    // their own.
    EXPECT_EQ(dialog.previewCount(), shownPreviews + 1);
    // The static value follows the pick at once, while the dialog is still open.
    EXPECT_EQ(DialogFilterWagara::lastIndex(), 9);
    // Right of the last cell nothing changes.
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(19 * s + 10, s / 2));
    EXPECT_EQ(dialog.patternBox()->currentIndex(), 9);
    EXPECT_EQ(dialog.previewCount(), shownPreviews + 1);
    // The strip's thumbnails are drawn: the first cell is not all ground.
    const QImage& image = strip->strip();
    ASSERT_EQ(image.width(), 19 * s);
    // Compares the middle of the first cell with a pixel next to its corner; equal values would
    // mean an empty thumbnail.
    EXPECT_NE(image.pixel(s / 2, s / 2), image.pixel(1, 1));
    dialog.reject();
}

TEST_F(WagaraDialogTest, ColourButtonsAndTransparentBackground)
{
    DialogFilterWagara dialog(host(), nullptr);
    dialog.show();
    dialog.selectPattern(12); // the checker board
    // Taken after selectPattern, so that the preview of the pattern change is not counted below.
    const int previews = dialog.previewCount();
    QTest::mouseClick(dialog.exchangeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.colour(), 0xFFDDEEFFu);
    EXPECT_EQ(dialog.background(), 0xFF112233u);
    // The second exchange undoes the first, which shows that the two colours are swapped and
    // neither is lost. Each click costs one preview, hence + 2.
    QTest::mouseClick(dialog.exchangeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.colour(), 0xFF112233u);
    EXPECT_EQ(dialog.background(), 0xFFDDEEFFu);
    EXPECT_EQ(dialog.previewCount(), previews + 2);
    QTest::mouseClick(dialog.randomButton(), Qt::LeftButton);
    // The random colours are not predictable, so the test looks at the alpha byte alone: both must
    // stay opaque.
    EXPECT_EQ(dialog.colour() >> 24, 0xFFu);
    EXPECT_EQ(dialog.background() >> 24, 0xFFu);
    EXPECT_FALSE(dialog.settings().transparent);
    dialog.transparentBox()->click();
    EXPECT_TRUE(dialog.settings().transparent);
    // Four previews since the baseline: two exchanges, one random pick and one click on the
    // transparent box.
    EXPECT_EQ(dialog.previewCount(), previews + 4);
    // With the background clear, the grey of the layer shows between the
    // squares of the preview.
    int grey = 0, other = 0;
    // Read while the dialog is still open, since this is the image of the running preview and not
    // the layer itself.
    const CImageTile32* copy = canvas.view()->filterPreview()->entryAt(0)->image32;
    ASSERT_NE(copy, nullptr);
    // Every second pixel in both directions gives 32 * 32 = 1024 samples. Asking for more than 200
    // of both kinds leaves room for the edges of the squares, yet fails if either kind covers
    // nearly everything.
    for (int y = 0; y < 64; y += 2)
        for (int x = 0; x < 64; x += 2)
            (copy->getPixel(x, y) == filtertest::kGrey ? grey : other) += 1;
    EXPECT_GT(grey, 200);
    EXPECT_GT(other, 200);
    dialog.reject();
}

TEST_F(WagaraDialogTest, ValuesKeptAndOneRecordPerApply)
{
    {
        DialogFilterWagara dialog(host(), nullptr);
        dialog.show();
        dialog.sizeSlider()->setValue(48);
        dialog.angleSlider()->setValue(-30);
        dialog.selectPattern(9);
        dialog.densitySlider()->setValue(70);
        // Moving a slider leaves a preview waiting instead of drawing it at once, unlike the
        // strip's click above.
        EXPECT_TRUE(dialog.previewPending());
        EXPECT_EQ(dialog.angleLabel()->text(), QStringLiteral("-30"));
        // Left with reject on purpose: the values are kept even when the dialog is cancelled.
        dialog.reject();
    }
    // Changed between the two openings to show that the colour is read anew from the paint state
    // and not kept with the sliders.
    canvas.document()->paintState()->setForeColor(0xFF445566u);
    DialogFilterWagara dialog(host(), nullptr);
    dialog.show();
    EXPECT_EQ(dialog.sizeSlider()->value(), 48);
    EXPECT_EQ(dialog.angleSlider()->value(), -30);
    EXPECT_EQ(dialog.densitySlider()->value(), 70);
    EXPECT_EQ(dialog.patternBox()->currentIndex(), 9);
    EXPECT_FALSE(dialog.transparentBox()->isChecked());
    EXPECT_EQ(dialog.colour(), 0xFF445566u);
    // The slider holds whole degrees and angleRadians converts them: -30 gives about -0.5236.
    EXPECT_NEAR(dialog.angleRadians(), -30.0 / 180.0 * 3.141592653589793, 1e-12);
    dialog.accept();
    // Counted after accept, so the one new record has to come from apply.
    const int before = canvas.history()->count();
    dialog.apply();
    EXPECT_EQ(canvas.history()->count(), before + 1);
    EXPECT_EQ(canvas.history()->lastEntry()->name, "Fill (Texture)");
    int changed = 0;
    // Goes over the layer's own pixels this time, not the preview copy, to show that apply really
    // wrote to it.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            changed += layer().grid32.getPixel(x, y) != filtertest::kGrey;
    EXPECT_GT(changed, 0);
}

TEST_F(WagaraDialogTest, TheMenuRowRunsTheDialog)
{
    const TActionRow* row = nullptr;
    // The id is tested for null before it is compared, as a row may come without one.
    for (std::size_t i = 0; i < filterMenuRowCount(); ++i)
        if (filterMenuRows()[i].id && QByteArray(filterMenuRows()[i].id) == "action_FilterWagara")
            row = &filterMenuRows()[i];
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->run, &onFilterRow);
    EXPECT_EQ(filterEntryOfRow(*row)->dialog, TFilterDialogKind::own);
    // Looks the row up against an open canvas, where it must be enabled.
    EXPECT_TRUE(canvasRowState(*row, &canvas).enabled);
}

} // namespace
