// The gradient editor's stops (select, drag between neighbours, add and
// remove) and the gradient map's preview and apply through the same dialog.
#include "ui/panels/gradients/builtin_gradients.h"
#include "ui/panels/gradients/dialog_grad_edit.h"
#include "ui/panels/gradients/widget_grad_prop.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/gradient_presets.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/filter_preview.h"
#include "commands/filter_command.h"
#include "formats/palette/gradient_files.h"
#include "history/undo_history.h"
#include "support/unity_id.h"
#include "ui/app/app_state.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/logs/dialog_bench.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Black, red and white at 0, 0.5 and 1, so a test can tell each stop by its colour. commitSource
// comes last because the finished stops are the state that later counts as unmodified and that the
// revert button brings back.
CGradient threeStops()
{
    CGradient g;
    g.setName(L"three");
    g.addStop(0xFF000000u, 1.0, kGradientLinear, 0.0);
    g.addStop(0xFFFF0000u, 1.0, kGradientLinear, 0.5);
    g.addStop(0xFFFFFFFFu, 1.0, kGradientLinear, 1.0);
    g.commitSource();
    return g;
}

// The dialog works on the fixture's own vector and current index, so tests edit gradients behind
// its back and read its results straight from them. The paint state is the application's shared
// one, so a test that changes its colours puts the old ones back at its end.
class GradientEditor : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        // The dialog was built on an empty vector, so refreshList must run after the gradients and
        // the current row are set.
        gradients = {makeGradientForeToBack(L"blend"), threeStops()};
        current = 1;
        dialog.refreshList();
        dialog.resize(420, 300);
        dialog.show();
        // The markers' places depend on the bar's width, so the tests start when the window is
        // really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // This is row 1 whatever the current row is; a test that selects another row must not take it
    // for the gradient shown in the dialog.
    CGradient& edited() { return gradients[1]; }
    WidgetGradEdit* bar() { return dialog.stopBar(); }
    // Worked out anew at each call, since a marker moves with its stop.
    QPoint marker(int i) { return QPoint(bar()->view().markerX(edited(), i), bar()->view().markerY()); }
    // A full press, move and release on the bar. toX is a raw widget coordinate and not limited to
    // the strip, so a test can aim past its end.
    void drag(int i, int toX)
    {
        QTest::mousePress(bar(), Qt::LeftButton, Qt::NoModifier, marker(i));
        // A move has no button of its own; the held left button stands in the buttons argument,
        // and that makes it a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(toX, marker(i).y()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar(), &move);
        QTest::mouseRelease(bar(), Qt::LeftButton, Qt::NoModifier, QPoint(toX, marker(i).y()));
    }
    // The strip lies between two equal margins, so 0 gives its left end and 1 its right. The
    // offset is cut to a whole pixel: on a strip 300 pixels wide, 0.25 lands 75 pixels in.
    // Positions read back after a drag therefore need a tolerance.
    int stripX(double t) { return CGradEditView::kMargin + int(t * (bar()->width() - 2 * CGradEditView::kMargin)); }

    // These come before the dialog because it is built from them and must be destroyed first.
    std::vector<CGradient> gradients;
    int current = 0;
    CPaintState& paint = *AppState::instance()->paintState();
    DialogGradEdit dialog{gradients, current, paint};
};

} // namespace

TEST_F(GradientEditor, StopsMoveOnlyBetweenTheirNeighbours)
{
    EXPECT_EQ(dialog.list()->count(), 2);
    EXPECT_EQ(dialog.list()->currentRow(), 1);
    drag(1, stripX(0.25));
    EXPECT_EQ(bar()->view().selectedStop(), 1);
    EXPECT_NEAR(edited().stopAt(1)->position, 0.25, 0.01);
    EXPECT_TRUE(edited().isModified());
    // A move past a neighbour is refused, not clamped: the stop keeps 0.25 and does not stick at
    // 1.0.
    drag(1, stripX(1.0) + 20); // past the right neighbour: stays where it was
    EXPECT_NEAR(edited().stopAt(1)->position, 0.25, 0.01);
    drag(0, stripX(0.5));
    EXPECT_EQ(edited().stopAt(0)->position, 0.0);
    // 0.6 lies between the middle stop at 0.25 and the end, so order alone would allow it; the end
    // stop stays at 1.0 all the same. The press still selects it.
    drag(2, stripX(0.6));
    EXPECT_EQ(edited().stopAt(2)->position, 1.0);
    EXPECT_EQ(bar()->view().selectedStop(), 2);
    // While a stop is dragged its position shows before the release.
    QTest::mousePress(bar(), Qt::LeftButton, Qt::NoModifier, marker(1));
    QMouseEvent move(QEvent::MouseMove, QPointF(stripX(0.4), marker(1).y()), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar(), &move);
    // The expected text is made from the stop's actual position, because pixel rounding may leave
    // it a little under 0.4, which would show as 39 %.
    EXPECT_EQ(dialog.properties()->positionLabel->text(),
              QStringLiteral("Position: %1 %").arg(int(edited().stopAt(1)->position * 100.0)));
    EXPECT_NEAR(edited().stopAt(1)->position, 0.4, 0.01);
    QTest::mouseRelease(bar(), Qt::LeftButton, Qt::NoModifier, QPoint(stripX(0.4), marker(1).y()));
}

TEST_F(GradientEditor, TheSwatchShowsTheStopsColourAndOnlyItsOwnColourIsChosen)
{
    WidgetGradProp* p = dialog.properties();
    // Kept so the shared paint state can be put back at the end.
    const uint32_t fore = paint.foreColor(), back = paint.backColor();
    paint.setForeColor(0xFF102030u);
    paint.setBackColor(0xFFA0B0C0u);
    int asked = 0;
    // Stands in for the colour dialog: it writes the choice through the reference and returns true
    // for accepted, while asked counts the calls.
    p->chooseColor = [&asked](uint32_t& c) {
        ++asked;
        c = 0xFF00FF00u;
        return true;
    };
    QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, marker(1));
    struct TCase {
        int kind;
        uint32_t shown;       // before the press
        uint32_t afterPress;  // the stop's own colour after it
    };
    // The specified kind has to come last, since its press turns the stop green. The first two
    // rows show that a foreground or background stop displays the paint colour but keeps its own
    // red underneath.
    for (const TCase& c : {TCase{kGradientFore, 0xFF102030u, 0xFFFF0000u},
                           TCase{kGradientBack, 0xFFA0B0C0u, 0xFFFF0000u},
                           TCase{kGradientSpecified, 0xFFFF0000u, 0xFF00FF00u}}) {
        SCOPED_TRACE(c.kind);
        p->kindGroup->button(c.kind)->click();
        uint32_t shown = 0;
        ASSERT_TRUE(p->shownColor(shown));
        EXPECT_EQ(shown, c.shown);
        QTest::mouseClick(p->colorSwatch, Qt::LeftButton);
        EXPECT_EQ(edited().stopAt(1)->color, c.afterPress);
    }
    EXPECT_EQ(asked, 1) << "a foreground or background stop opens nothing";
    // The swatch is drawn as well as reported: its centre pixel must be the green just chosen.
    const QImage drawn = p->colorSwatch->grab().toImage();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.pixel(drawn.width() / 2, drawn.height() / 2), 0xFF00FF00u);
    paint.setForeColor(fore);
    paint.setBackColor(back);
}

TEST_F(GradientEditor, AddAndRemoveStops)
{
    QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, marker(0));
    EXPECT_FALSE(dialog.removeStopButton()->isEnabled()); // an end stop stays
    dialog.addStopButton()->click();
    ASSERT_EQ(edited().stopCount(), 4);
    // The new stop goes halfway between the selected stop and the next: (0 + 0.5) / 2 = 0.25. Its
    // colour is the mean of black and red, where 255 / 2 is cut to 127 = 0x7F.
    EXPECT_EQ(edited().stopAt(1)->position, 0.25);
    EXPECT_EQ(edited().stopAt(1)->color, 0xFF7F0000u);
    EXPECT_EQ(bar()->view().selectedStop(), 0) << "the selection stays on the stop it was";
    QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, marker(1));
    EXPECT_TRUE(dialog.removeStopButton()->isEnabled());
    // This removes the stop just added, so the red one at 0.5 slides back to index 1 and the
    // selected index need not change.
    dialog.removeStopButton()->click();
    ASSERT_EQ(edited().stopCount(), 3);
    EXPECT_EQ(edited().stopAt(1)->position, 0.5);
    EXPECT_EQ(bar()->view().selectedStop(), 1) << "the stop that followed is selected";
    // Another gradient: the selection is kept within its stops.
    dialog.list()->setCurrentRow(0);
    EXPECT_EQ(current, 0);
    EXPECT_LT(bar()->view().selectedStop(), gradients[0].stopCount());
}

TEST_F(GradientEditor, StopButtonsFollowTheSelectedStop)
{
    WidgetGradProp* p = dialog.properties();
    struct TCase {
        int stops, selected;
        bool add, remove, interp;
    };
    // Adding and interpolation need a following stop, so both are off at the last one. Removing
    // needs an inner stop, so it is off at both ends, and a gradient of two stops has none to
    // remove.
    for (const TCase& c : {TCase{3, 1, true, true, true}, TCase{3, 0, true, false, true},
                           TCase{3, 2, false, false, false}, TCase{2, 0, true, false, true},
                           TCase{2, 1, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.stops << " stops, " << c.selected);
        edited() = c.stops == 3 ? threeStops() : makeGradientForeToBack(L"two");
        // The gradient was replaced without telling the dialog; the click selects the wanted stop
        // and brings the buttons up to date.
        QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, marker(c.selected));
        ASSERT_EQ(bar()->view().selectedStop(), c.selected);
        EXPECT_EQ(dialog.addStopButton()->isEnabled(), c.add);
        EXPECT_EQ(dialog.removeStopButton()->isEnabled(), c.remove);
        EXPECT_EQ(p->interpCombo->isEnabled(), c.interp);
    }
    // Opacity and position are whole percent, cut, not rounded.
    edited() = threeStops();
    // 99.9 is cut to 99 and 50.5 to 50; rounding would give 100 and 51. The values are written
    // straight into the stop, so the click below is needed to load them into the controls.
    edited().stopAt(1)->alpha = 0.999;
    edited().stopAt(1)->position = 0.505;
    QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, marker(1));
    EXPECT_EQ(p->opacitySlider->value(), 99);
    EXPECT_EQ(p->opacityLabel->text(), "99 %");
    EXPECT_EQ(p->positionLabel->text(), "Position: 50 %");
    // Only a stop of its own colour takes the foreground colour.
    const uint32_t fore = paint.foreColor();
    paint.setForeColor(0xFF123456u);
    p->kindGroup->button(kGradientFore)->click();
    EXPECT_FALSE(p->applyForeButton->isEnabled());
    p->kindGroup->button(kGradientSpecified)->click();
    ASSERT_TRUE(p->applyForeButton->isEnabled());
    p->applyForeButton->click();
    EXPECT_EQ(edited().stopAt(1)->color, 0xFF123456u);
    paint.setForeColor(fore);
}

TEST_F(GradientEditor, TheMapModeLocksShapeAndSpreadAndTheExportDropsTheExtension)
{
    WidgetGradProp* p = dialog.properties();
    EXPECT_TRUE(p->shapeCombo->isEnabled());
    EXPECT_FALSE(dialog.buttons()->isVisible());
    // In this mode the shape and spread are locked and the dialog buttons appear; setEditMode must
    // undo the lock.
    dialog.setGradientMapMode(TFilterDialogHost());
    EXPECT_FALSE(p->shapeCombo->isEnabled());
    EXPECT_FALSE(p->spreadCombo->isEnabled());
    EXPECT_TRUE(dialog.buttons()->isVisible());
    dialog.setEditMode();
    EXPECT_TRUE(p->spreadCombo->isEnabled());
    edited().setName(L"Sepia1.kvg");

    EXPECT_TRUE(dialog.proposedExportPath().endsWith("/Sepia1")) << dialog.proposedExportPath().toStdString();
}

TEST_F(GradientEditor, TheListButtonsEachShowTheirOwnIconAndTip)
{
    std::vector<QImage> icons;
    QStringList tips;
    // These are object names for findChild, so renaming a button in the dialog breaks the lookup.
    // Their order matters too, as the first and last tips are compared below.
    for (const char* name : {"GradAdd", "GradDuplicate", "GradRemove", "GradExport", "GradImport"}) {
        auto* b = dialog.findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        const QImage icon = b->icon().pixmap(20, 20).toImage();
        ASSERT_FALSE(icon.isNull()) << name;
        // Comparing with the icons gathered so far covers each pair once, ten comparisons for five
        // buttons.
        for (const QImage& other : icons)
            EXPECT_NE(icon, other) << name << " looks like another list button";
        icons.push_back(icon);
        EXPECT_FALSE(b->toolTip().isEmpty()) << name;
        tips << b->toolTip();
    }
    EXPECT_EQ(tips.front(), "Add a Gradient");
    EXPECT_EQ(tips.back(), "Import Gradient from a File.");
}

TEST_F(GradientEditor, EveryGradientDialogOpensWhereTheLastOneClosed)
{
    dialog.move(137, 91);
    // Read back from the window, so the comparison rests on the place it reports and not on the
    // one asked for.
    const QPoint closedAt = dialog.pos();
    dialog.hide();
    // A second dialog over the same gradients: the place is shared between dialog objects and
    // modes. Hiding stores it and showing takes it up, so the first dialog later opens where this
    // one was hidden.
    DialogGradEdit map(gradients, current, paint);
    map.setGradientMapMode(TFilterDialogHost());
    map.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    EXPECT_EQ(map.pos(), closedAt);
    map.move(closedAt + QPoint(40, 30));
    map.hide();
    dialog.show();
    EXPECT_EQ(dialog.pos(), closedAt + QPoint(40, 30));
}

TEST_F(GradientEditor, PropertiesEditTheGradientAndItsSelectedStop)
{
    WidgetGradProp* p = dialog.properties();
    EXPECT_FALSE(p->revertButton->isEnabled());
    QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, marker(1));
    // Emitting the signal by hand acts as a user's choice but does not move the combo's own index.
    // The value sent is the row, so the rows must stand in the order of the interpolation
    // constants.
    p->interpCombo->activated(kGradientCubic);
    EXPECT_EQ(edited().stopAt(1)->interp, kGradientCubic);
    p->interpAllButton->click();
    for (const TGradientStop& s : edited().stops())
        EXPECT_EQ(s.interp, kGradientCubic);
    p->kindGroup->button(kGradientBack)->click();
    EXPECT_EQ(edited().stopAt(1)->colorKind, kGradientBack);
    // The repeat count is the row plus one, so row 2 means 3 repeats; the spread below is the row
    // itself.
    p->repeatCombo->activated(2);
    EXPECT_EQ(edited().repeat(), 3);
    p->spreadCombo->activated(2);
    EXPECT_EQ(edited().spread(), 2);
    QTest::keyClicks(p->nameEdit, QStringLiteral("!"));
    EXPECT_EQ(edited().name(), L"three!");
    EXPECT_EQ(dialog.list()->item(1)->text(), "three!");
    EXPECT_TRUE(p->revertButton->isEnabled());
    // The revert must restore the stops and also reload the controls, so the combo's index is
    // checked besides the gradient.
    p->revertButton->click();
    EXPECT_FALSE(edited().isModified());
    EXPECT_EQ(edited().stopAt(1)->interp, kGradientLinear);
    EXPECT_EQ(p->interpCombo->currentIndex(), kGradientLinear);
    // Inverting turns the order of the stops round, so white comes to the front.
    p->invertButton->click();
    EXPECT_EQ(edited().stopAt(0)->color, 0xFFFFFFFFu);
    p->defaultButton->click();
    EXPECT_FALSE(edited().isModified());
}

TEST_F(GradientEditor, ListAddsCopiesRemovesAndTakesFiles)
{
    // The new gradient takes the current row 1 and pushes the old one down to row 2; it stays
    // current and starts without a modified mark.
    dialog.addGradientButton()->click();
    ASSERT_EQ(gradients.size(), 3u);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(gradients[1].name(), L"Gradient");
    EXPECT_FALSE(gradients[1].modifiedMark());
    dialog.duplicateButton()->click();
    ASSERT_EQ(gradients.size(), 4u);
    EXPECT_EQ(gradients[1].stops(), gradients[2].stops());
    std::vector<QString> asked;
    bool answer = false;
    // Replaces the question to the user. It records the name asked about and gives back answer, so
    // the same button is tried with a refusal and then with consent.
    dialog.confirmRemove = [&](const QString& name) {
        asked.push_back(name);
        return answer;
    };
    dialog.removeGradientButton()->click();
    EXPECT_EQ(gradients.size(), 4u);
    answer = true;
    dialog.removeGradientButton()->click();
    EXPECT_EQ(gradients.size(), 3u);
    // With row 1 gone the selection moves to the row above.
    EXPECT_EQ(current, 0);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Gradient");
    EXPECT_EQ(dialog.list()->count(), 3);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("three.kvg"));
    dialog.setCurrent(2);
    ASSERT_TRUE(dialog.exportCurrent(file));
    // The result counts the files really read: the missing one is skipped and does not stop the
    // other. The import lands at the current row 2, before the gradient it was exported from, and
    // is listed by its file name.
    EXPECT_EQ(dialog.importFiles({file, dir.filePath(QStringLiteral("none.kvg"))}), 1);
    ASSERT_EQ(gradients.size(), 4u);
    EXPECT_EQ(gradients[2].importFileName(), L"three.kvg");
    EXPECT_EQ(dialog.list()->item(2)->text(), "three.kvg");
    // Ends because answer is still true, so each click removes one gradient.
    while (gradients.size() > 1)
        dialog.removeGradientButton()->click();
    EXPECT_FALSE(dialog.removeGradientButton()->isEnabled()); // one always stays
}

// A drag in the list lands the pressed gradient just before the row it is
// released on, makes it current and tells the bar's button; the list file
// keeps the new order.
TEST_F(GradientEditor, DraggingARowReordersTheListAndTheFileKeepsIt)
{
    gradients.clear();
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
        CGradient g = makeGradientForeToBack(name);
        gradients.push_back(g);
    }
    current = 0;
    dialog.refreshList();
    dialog.list()->setMinimumHeight(160); // room below the last row
    dialog.resize(420, 700);
    // Lets the new layout take effect before row rectangles are read for the mouse positions.
    QTest::qWait(20);
    int told = 0;
    dialog.gradientChanged = [&] { ++told; };
    WidgetGradList* list = dialog.list();
    QWidget* rows = list->viewport();
    // Reads the row's place at the time of the call, so it holds after a reorder or scroll.
    auto middleOf = [&](int row) { return list->visualItemRect(list->item(row)).center(); };
    auto drag = [&](int from, QPoint to) {
        QTest::mousePress(rows, Qt::LeftButton, Qt::NoModifier, middleOf(from));
        QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rows, &move);
        QTest::mouseRelease(rows, Qt::LeftButton, Qt::NoModifier, to);
    };
    auto names = [&] {
        std::wstring out;
        for (const CGradient& g : gradients)
            out += g.name();
        return out;
    };
    // The cases run one after another on the same list. ABCD with A dropped on C gives BACD; then
    // D dropped on A gives BDAC; the last presses row 2, which is A by now, and leaves the order
    // alone but makes A current.
    const struct {
        int from, onto;
        const wchar_t* order;
        int current;
    } cases[] = {
        {0, 2, L"BACD", 1}, // down: before C
        {3, 1, L"BDAC", 1}, // up: before A, on the row of A
        {2, 2, L"BDAC", 2}, // onto itself: a press on A, nothing moves
    };
    for (const auto& c : cases) {
        // Dropping a row on itself is released near its lower edge, 14 pixels under the middle of
        // a 30 pixel row, so there is real movement that still ends inside the row.
        drag(c.from, middleOf(c.onto) + QPoint(0, c.from == c.onto ? list->visualItemRect(list->item(0)).height() / 2 - 1 : 0));
        EXPECT_EQ(names(), c.order) << c.from << " onto " << c.onto;
        EXPECT_EQ(current, c.current) << c.from << " onto " << c.onto;
        EXPECT_EQ(list->currentRow(), c.current);
        EXPECT_EQ(list->item(c.current)->text().toStdWString(), std::wstring(1, c.order[c.current]));
    }
    EXPECT_GT(told, 0);
    // Below the last row there is no place to drop.
    const QPoint below(middleOf(3).x(), list->visualItemRect(list->item(3)).bottom() + 4);
    // The point must lie inside the viewport, so that the drop fails for want of a row there and
    // not for leaving the list.
    ASSERT_LT(below.y(), list->viewport()->height());
    drag(0, below);
    EXPECT_EQ(names(), L"BDAC");

    QTemporaryDir dir;
    const std::wstring file = dir.filePath(QStringLiteral("grad.xml")).toStdWString();
    ASSERT_TRUE(saveGradientList(file, gradients));
    std::vector<CGradient> back;
    // A round trip through the file: the names must come back in the order the drags left.
    ASSERT_EQ(loadGradientList(file, back), kGradientFileOk);
    std::wstring order;
    for (const CGradient& g : back)
        order += g.name();
    EXPECT_EQ(order, L"BDAC");
}

// Both stops share one colour, so a pixel anywhere along the gradient has a known value. The
// colour's own alpha byte counts: 0x00FF0000 gives a gradient that can be seen through.
CGradient solid(const wchar_t* name, uint32_t colour)
{
    CGradient g;
    g.setName(name);
    g.addStop(colour, 1.0, kGradientLinear, 0.0);
    g.addStop(colour, 1.0, kGradientLinear, 1.0);
    g.commitSource();
    return g;
}

// While a row is dragged, its drop place is the soft ten-row band of the
// layer list across the boundary above the row it would land before.
TEST_F(GradientEditor, TheDropPlaceIsASoftBandAcrossTheBoundary)
{
    gradients.clear();
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"})
        gradients.push_back(solid(name, 0xFFFFFFFFu));
    current = 0;
    dialog.refreshList();
    dialog.resize(420, 700);
    QTest::qWait(20);
    WidgetGradList* list = dialog.list();
    QWidget* rows = list->viewport();
    const QRect onto = list->visualItemRect(list->item(2));
    // The samples reach 6 pixels up and 5 down from the boundary, so taller rows keep them clear
    // of the next boundary.
    ASSERT_GT(onto.height(), 12);
    QTest::mousePress(rows, Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    // The dragged swatch rides with the pointer, so the pointer stays near the right edge, away
    // from the column sampled at x = 10.
    const QPoint at(rows->width() - 20, onto.center().y());
    QMouseEvent move(QEvent::MouseMove, QPointF(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &move);
    // Taken between the move and the release, since the band belongs to a drag in progress.
    const QImage shot = rows->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTest::mouseRelease(rows, Qt::LeftButton, Qt::NoModifier, at);

    const int y = onto.top();
    const QRgb accent = 0xFF3399FFu;
    // Away from the row outline the band lies over the white rows.
    auto over = [&](int opacity, QRgb under) {
        // Blends one channel and rounds to the nearest value through the added 127. Red 51 at
        // opacity 192 over white gives (51 * 192 + 255 * 63 + 127) / 255 = 101.
        auto mix = [&](int a, int b) { return (a * opacity + b * (255 - opacity) + 127) / 255; };
        return qRgb(mix(qRed(accent), qRed(under)), mix(qGreen(accent), qGreen(under)),
                    mix(qBlue(accent), qBlue(under)));
    };
    // dy counts from the top of the row under the pointer. The outer entries -6 and 5 expect bare
    // white, which bounds the band to the ten pixel rows from -5 to 4; the boundary itself, dy 0,
    // is not sampled.
    const struct {
        int dy, opacity;
    } band[] = {{-6, 0},  {-5, 48}, {-4, 64}, {-3, 128}, {-2, 192}, {-1, 192},
                {1, 192}, {2, 128}, {3, 64},  {4, 48},   {5, 0}};
    for (const auto& b : band) {
        const QRgb want = over(b.opacity, 0xFFFFFFFFu);
        const QRgb got = shot.pixel(10, y + b.dy);
        EXPECT_NEAR(qRed(got), qRed(want), 3) << "row y" << b.dy;
        EXPECT_NEAR(qGreen(got), qGreen(want), 3) << "row y" << b.dy;
        EXPECT_NEAR(qBlue(got), qBlue(want), 3) << "row y" << b.dy;
    }
}

// A row is the gradient across its whole width, over a checkerboard where
// the gradient lets it through.
TEST(GradientRows, TheSwatchSpansTheRowOverTheChecker)
{
    // A plain TEST has no fixture to bring the application, so it is held here for the length of
    // the test.
    uitest::WithApplication app;
    CGradient ramp;
    ramp.addStop(0xFF000000u, 1.0, kGradientLinear, 0.0);
    ramp.addStop(0xFFFFFFFFu, 1.0, kGradientLinear, 1.0);
    ramp.commitSource();
    const QImage row = gradientRowSwatch(ramp, 200, gradientRowHeight(), 0, 0);
    ASSERT_EQ(row.size(), QSize(200, 30));
    EXPECT_LT(qRed(row.pixel(1, 15)), 16);
    EXPECT_GT(qRed(row.pixel(198, 15)), 240);
    // Column 100 is half of 200, so the ramp is near 128. It is read at height 3, unlike the ends
    // at 15, to show that the height makes no difference.
    EXPECT_NEAR(qRed(row.pixel(100, 3)), 128, 8) << "the same at every height";
    // The stops have opacity 1.0, but the zero alpha byte in their colour lets the checker
    // through.
    const QImage clear = gradientRowSwatch(solid(L"clear", 0x00FF0000u), 40, 30, 0, 0);
    // Squares of 4 pixels, the checker of the stop bar and the gradient
    // button.
    EXPECT_EQ(clear.pixel(2, 2), 0xFFFFFFFFu);
    // Column 6 / 4 = 1 is an odd square and so grey, column 10 / 4 = 2 is white again, and one
    // square down the colours change places.
    EXPECT_EQ(clear.pixel(6, 2), 0xFFD0D0D0u);
    EXPECT_EQ(clear.pixel(10, 2), 0xFFFFFFFFu);
    EXPECT_EQ(clear.pixel(2, 6), 0xFFD0D0D0u);
}

// Twice the rows that fit, the one used longest ago making room.
TEST(GradientRows, TheCacheKeepsTheRowsUsedLast)
{
    CGradRowCache cache;
    // 90 / 30 = 3 rows fit, and twice that gives the 6 slots.
    cache.resize(90, 30);
    ASSERT_EQ(cache.slotCount(), 6);
    for (int row = 0; row < 6; ++row)
        (void)cache.store(row, QImage(1, 1, QImage::Format_ARGB32));
    // This lookup is part of the setup: finding row 0 counts as a use, so row 1 becomes the oldest
    // and is the one that row 6 replaces.
    EXPECT_NE(cache.find(0), nullptr);
    (void)cache.store(6, QImage(2, 1, QImage::Format_ARGB32));
    EXPECT_EQ(cache.find(1), nullptr) << "row 1 went, row 0 was used since";
    EXPECT_NE(cache.find(0), nullptr);
    ASSERT_NE(cache.find(6), nullptr);
    // The image for row 6 is 2 pixels wide and the others 1, so the width proves that the slot
    // holds the new image.
    EXPECT_EQ(cache.find(6)->width(), 2);
    cache.invalidate();
    EXPECT_EQ(cache.filledCount(), 0);
    // No whole 30 pixel row fits in 10, yet one slot must remain.
    cache.resize(10, 30);
    EXPECT_EQ(cache.slotCount(), 1);
}

TEST_F(GradientEditor, TheListAsksForRoomScrollsByRowsAndKeepsItsPlace)
{
    EXPECT_EQ(dialog.list()->sizeHint(), QSize(1, 320));
    EXPECT_EQ(dialog.list()->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    gradients.clear();
    // The blue channel runs from 0 to 29 * 8 = 232 and so stays within its byte.
    for (int i = 0; i < 30; ++i)
        gradients.push_back(solid(L"g", 0xFF000000u | uint32_t(i * 8)));
    current = 0;
    dialog.refreshList();
    QTest::qWait(20);
    WidgetGradList* list = dialog.list();
    QScrollBar* bar = list->verticalScrollBar();
    // 30 rows of 30 pixels make 900, and the scroll range is what the viewport cannot show of
    // them. The bar therefore counts pixels, not rows.
    EXPECT_EQ(bar->maximum(), 30 * 30 - list->viewport()->height());
    bar->setValue(0);
    // An angle delta of -120 is one wheel notch down, which must move the list by exactly one row
    // of 30 pixels.
    QWheelEvent down(QPointF(10, 10), list->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &down);
    EXPECT_EQ(bar->value(), 30);
    // Only rows about the visible ones are drawn and kept.
    list->viewport()->repaint();
    EXPECT_GT(list->rowCache().filledCount(), 0);
    // The two extra rows leave room for those cut at the top and bottom: a viewport of 320 pixels
    // allows 320 / 30 + 2 = 12.
    EXPECT_LE(list->rowCache().filledCount(), list->viewport()->height() / 30 + 2);
    // 97 is no multiple of 30, so the place must return to the pixel and not to the nearest row.
    // Setting the bar to 0 while hidden shows that the value is put back on showing and did not
    // merely stay.
    bar->setValue(97);
    dialog.hide();
    bar->setValue(0);
    dialog.show();
    EXPECT_EQ(bar->value(), 97);
}

// While a row is dragged its swatch rides under the pointer.
TEST_F(GradientEditor, ADraggedRowShowsUnderThePointer)
{
    gradients = {solid(L"R", 0xFFFF0000u), solid(L"G", 0xFF00FF00u), solid(L"B", 0xFF0000FFu)};
    current = 0;
    dialog.refreshList();
    QTest::qWait(20);
    WidgetGradList* list = dialog.list();
    QWidget* rows = list->viewport();
    const QPoint from = list->visualItemRect(list->item(0)).center();
    const QPoint to = list->visualItemRect(list->item(2)).center();
    QTest::mousePress(rows, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &move);
    ASSERT_TRUE(list->isDragging());
    const QImage shown = rows->grab().toImage();
    // Sampled a little to the right of the pointer. The next check reads near the left edge, where
    // the row beneath must still show.
    EXPECT_EQ(shown.pixel(to + QPoint(6, 0)), 0xFFFF0000u) << "the pressed red row at the pointer";
    EXPECT_EQ(shown.pixel(QPoint(2, to.y() + 5)), 0xFF0000FFu) << "the blue row left of it";
    QTest::mouseRelease(rows, Qt::LeftButton, Qt::NoModifier, to);
    // Red dropped on the blue row lands just before it, so the order is G, R, B.
    EXPECT_EQ(gradients[1].name(), L"R");
    // Outside the gradient map a double click on a row closes the editor.
    QTest::mouseDClick(rows, Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    EXPECT_FALSE(dialog.isVisible());
}

namespace {

// A small 32-bit document in plain grey with the dialog in map mode over it. The host callbacks
// reach into the fixture, so the dialog is declared last and destroyed before the canvas and the
// counter they use.
class GradientMap : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(canvas.initDocument32(64, 64, 0));
        canvas.view()->resize(64, 64);
        layer().grid32.fill(0xFF808080u);
        gradients = {threeStops()};
        dialog.refreshList();
        ASSERT_TRUE(filterCoreOf(&canvas, core));
        // The preview is begun before the dialog enters map mode and can ask for one; TearDown
        // ends it while the canvas still exists.
        beginFilterPreview(core);
        TFilterDialogHost host;
        // The core is fetched from the canvas at each request, not copied from the one held here.
        host.currentCore = [this](TFilterCore& c) { return filterCoreOf(&canvas, c); };
        host.requestRepaint = [this] { ++repaints; };
        dialog.setGradientMapMode(host);
    }
    void TearDown() override { endFilterPreview(core); }
    CMangaLayer& layer() { return *canvas.document()->currentLayer(); }
    // Gives 0 when there is no preview entry or no 32-bit image. The tests ask for a bright red or
    // green channel, so a missing preview fails them.
    uint32_t previewPixel()
    {
        CFilterPreview& p = *canvas.view()->filterPreview();
        return p.count() > 0 && p.entryAt(0)->image32 ? p.entryAt(0)->image32->getPixel(10, 10) : 0;
    }

    CCanvasCore canvas{AppState::instance()};
    TFilterCore core;
    std::vector<CGradient> gradients;
    int current = 0;
    int repaints = 0;
    CPaintState& paint = *AppState::instance()->paintState();
    DialogGradEdit dialog{gradients, current, paint};
};

} // namespace

TEST_F(GradientMap, PreviewFollowsTheStopsAndLeavesTheLayer)
{
    EXPECT_EQ(dialog.windowTitle(), "Gradient Map");
    // A child of a hidden window reports itself as not visible, so the buttons are required to
    // show only if the dialog does.
    EXPECT_TRUE(dialog.buttons()->isVisible() || !dialog.isVisible());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Grey 128 sits near the middle stop: red.
    const uint32_t first = previewPixel();
    EXPECT_GT((first >> 16) & 0xFF, 0xF0u) << std::hex << first;
    EXPECT_LT(first & 0xFF, 0x10u) << std::hex << first;
    EXPECT_EQ(layer().grid32.getPixel(10, 10), 0xFF808080u);
    EXPECT_GE(repaints, 1);
    // A new name or a reorder changes no colour: nothing previews.
    const int shown = repaints;
    QTest::keyClicks(dialog.properties()->nameEdit, QStringLiteral("x"));
    gradients.push_back(threeStops());
    dialog.refreshList();
    ASSERT_TRUE(dialog.moveGradient(1, 0));
    EXPECT_EQ(repaints, shown);
    // A stop made green previews at the next completed change.
    gradients[0].stopAt(1)->color = 0xFF00FF00u;
    dialog.addStopButton()->click();
    const uint32_t second = previewPixel();
    EXPECT_GT((second >> 8) & 0xFF, 0x80u) << std::hex << second;
    EXPECT_EQ(layer().grid32.getPixel(10, 10), 0xFF808080u);
}

TEST_F(GradientMap, OkAppliesWithOneRecordAndCancelChangesNothing)
{
    // The baseline for both halves: cancelling must leave the count as it is, accepting must raise
    // it by exactly one.
    const int records = canvas.history()->count();
    dialog.show();
    dialog.buttons()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(layer().grid32.getPixel(10, 10), 0xFF808080u);
    EXPECT_EQ(canvas.history()->count(), records);

    // Opened before the dialog is accepted, so that the time of the run has a log to go to.
    openBenchmarkLog();
    dialog.show();
    dialog.buttons()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QString bench = benchmarkLogWindow()->log()->toPlainText();
    // The text is already copied out, and the window is deleted ahead of the checks so it does not
    // outlive the test whatever they find.
    delete benchmarkLogWindow();
    // The time differs from run to run, so the pattern fixes just the title, a whole number and
    // the unit.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\nGradient Map: \\d+ \\[ms\\]")).match(bench).hasMatch())
        << bench.toStdString();
    const uint32_t mapped = layer().grid32.getPixel(10, 10);
    EXPECT_GT((mapped >> 16) & 0xFF, 0xF0u) << std::hex << mapped;
    EXPECT_LT(mapped & 0xFF, 0x10u) << std::hex << mapped;
    EXPECT_EQ(canvas.history()->count(), records + 1);
}

namespace {

TEST(BuiltinGradients, TheFamiliesSitBetweenTheBlendsAndTheBarberPolesUnderTheirFamilyNames)
{
    uitest::application();
    const std::vector<CGradient> files = builtinFileGradients();
    ASSERT_EQ(files.size(), 93u) << "every file of the bundle reads";
    std::vector<CGradient> set;
    appendBuiltinGradientSet(set);
    // Rows 0 to 3 come first, the 93 file gradients fill rows 4 to 96, and 12 more follow from the
    // Barber Pole at 97 to row 108: 4 + 93 + 12 = 109. A new file shifts the rows after it, so the
    // numbers below must move along.
    ASSERT_EQ(set.size(), 109u);
    EXPECT_EQ(set[0].name(), L"Fore Color -> BG Color");
    EXPECT_EQ(set[108].name(), L"Spectrum 2");
    EXPECT_EQ(set[97].name(), L"Barber Pole");
    // Row, shown name, spread (1 repeats), hue.
    const struct {
        int row;
        const wchar_t* name;
        int spread;
        int hue;
    } rows[] = {
        {4, L"Blue Neon", 0, 0},  {15, L"Warm", 0, 0},   {18, L"Aurora", 0, 0},   {20, L"Aurora", 0, 0},
        {25, L"Sepia", 0, 0},      {47, L"Gold", 1, 0},   {50, L"Gold", 1, 0},     {51, L"Gold", 0, 0},
        {54, L"Silver", 1, 0},     {56, L"Silver", 0, 0}, {57, L"Silver", 1, 0},   {58, L"Autumn Foliage", 0, 70},
        {96, L"Dusk", 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(set[size_t(r.row)].name(), r.name);
        EXPECT_EQ(set[size_t(r.row)].sourceName(), r.name) << "the source copy carries the shown name";
        EXPECT_EQ(set[size_t(r.row)].spread(), r.spread);
        EXPECT_EQ(set[size_t(r.row)].hue(), r.hue);
    }
    for (const CGradient& g : files) {
        SCOPED_TRACE(std::string(g.name().begin(), g.name().end()));
        EXPECT_FALSE(g.isModifiedFlagged()) << "a preset shows as unmodified";
        EXPECT_EQ(g.type(), 0);
        EXPECT_EQ(g.repeat(), 1);
        ASSERT_GE(g.stops().size(), 2u);
        EXPECT_LE(g.stops().size(), 15u);
        // The end stops must sit at exactly 0 and 1, so the positions are compared without a
        // tolerance.
        EXPECT_EQ(g.stops().front().position, 0.0);
        EXPECT_EQ(g.stops().back().position, 1.0);
        for (const TGradientStop& s : g.stops()) {
            // Stops of a fixed colour at full opacity, so a preset looks the same whatever the
            // paint colours are.
            EXPECT_EQ(s.colorKind, kGradientSpecified);
            EXPECT_EQ(s.alpha, 1.0);
        }
    }
    const std::vector<TGradientStop>& sepia = set[25].stops();
    ASSERT_EQ(sepia.size(), 2u);
    EXPECT_EQ(sepia[0].color & 0xFFFFFFu, 0x755325u);
    EXPECT_EQ(sepia[0].interp, kGradientSmooth50);
    EXPECT_EQ(sepia[1].color & 0xFFFFFFu, 0xE6D0B1u);
    EXPECT_EQ(sepia[1].interp, kGradientLinear);

    std::vector<CGradient> none;
    // An unknown name is reported through the return value and must add nothing to the list.
    EXPECT_FALSE(loadBuiltinGradient(QStringLiteral("No Such Gradient"), QStringLiteral("x"), none));
    EXPECT_TRUE(none.empty());
}

} // namespace

} // namespace
} // namespace MARROWLARK_UNITY_ID
