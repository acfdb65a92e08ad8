// The navigator and palette docks as widgets: a drag in the overview moves
// the current canvas's view, and the palette list picks, adds under a name,
// deletes after asking, names the swatch under the pointer and keeps its
// colours in the palette files; the swatch lists and the picker show
// colours through the current canvas's colour management.
#include "ui/panels/history/widget_color_history.h"
#include "ui/panels/palette/dialog_palette_name.h"
#include "ui/panels/navigator/widget_navi.h"
#include "ui/panels/palette/widget_palette.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/transform_state.h"
#include "render/view_cache.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/manga_event.h"
#include "canvas/view_navigator.h"
#include "canvas/view_transform.h"
#include "core/numeric.h"
#include "core/timer.h"
#include "formats/palette/palette_files.h"
#include "support/unity_id.h"
#include "canvas/image_view.h"
#include "color/color_manager.h"
#include "ui/app/app_state.h"
#include "ui/panels/color/widget_color.h"
#include "ui/texts/message_box.h"
#include "ui/ui_test_app.h"
#include "ui/widgets/canvas_colors.h"
#include "ui/widgets/color_picker_widget.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QAction>
#include <QtWidgets/QToolButton>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Puts a 1000x800 document under a 200x160 overview, so the thumbnail is at one fifth: a thumbnail
// pixel stands for 5 canvas pixels both ways. The positions the tests press and the centres they
// expect rest on that ratio, so the document size and the panel size must change together.
class NavigatorDock : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.initDocument32(1000, 800, 0));
        core.view()->navigator()->resizeView(200, 100);
        core.view()->navigator()->setZoom(1.0);
        core.view()->centerOn(500, 400);
        // With the tool bar and the sliders hidden, the overview gets the full 200x160 of the
        // panel. If either took room, the thumbnail would shrink and the factor of 5 would no
        // longer hold.
        navi.panel()->hide(); // the overview takes the whole panel
        navi.sliders()->hide();
        navi.resize(200, 160);
        navi.show();
        // Draws the thumbnail now, so that the offsets and pixels the tests read from it exist
        // before the first event.
        navi.overview()->redraw(true);
    }
    TPointD centre() const { return core.view()->viewCenterOnCanvas(); }

    // Members are built in this order and destroyed in reverse. The callbacks in `navi` reach
    // `core`, `shown` and `reports` through `this`, so `navi` has to stay last: it is then built
    // after them and gone before them.
    CCanvasCore core{AppState::instance()};
    // The canvas the dock is told about. The callback reads the pointer anew at each call, so a
    // test sets it to null to take the canvas away while `core` itself lives on and can still be
    // examined.
    CCanvasCore* shown = &core;
    std::vector<uint32_t> reports;
    WidgetNavi navi{[this] { return shown; }, [this](uint32_t f) { reports.push_back(f); }};
};

} // namespace

// Press and drag both put the view's centre on the canvas point under the pointer. The thumbnail's
// offset in the widget comes off first, then the factor of 5 applies: (150, 40) gives (750, 200),
// and (60, 100) gives (300, 500).
TEST_F(NavigatorDock, DragMovesTheCanvasView)
{
    WidgetNaviMain* overview = navi.overview();
    ASSERT_EQ(overview->size(), QSize(200, 160));
    int ox = 0, oy = 0;
    overview->navigator().thumbnailOffset(core.view(), ox, oy);
    QTest::mousePress(overview, Qt::LeftButton, Qt::NoModifier, QPoint(ox + 150, oy + 40));
    EXPECT_NEAR(centre().x, 750.0, 1.0);
    EXPECT_NEAR(centre().y, 200.0, 1.0);
    // Built by hand so that the move carries the held left button. The move sent after the release
    // has no button, and it must change neither the centre nor the number of reports.
    QMouseEvent move(QEvent::MouseMove, QPointF(ox + 60, oy + 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(overview, &move);
    EXPECT_NEAR(centre().x, 300.0, 1.0);
    EXPECT_NEAR(centre().y, 500.0, 1.0);
    QTest::mouseRelease(overview, Qt::LeftButton, Qt::NoModifier, QPoint(ox + 60, oy + 100));
    QMouseEvent after(QEvent::MouseMove, QPointF(ox + 10, oy + 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(overview, &after);
    EXPECT_NEAR(centre().x, 300.0, 1.0); // hovering moves nothing
    EXPECT_EQ(reports.size(), 2u); // the press and the drag: the canvas repaints
}

// A slider moved while there is no canvas keeps its value, and catchUp() hands it to the view
// later. Taking `shown` away around setValue() is how the test makes such a left-over value; the
// times given to catchUp() then decide whether it is applied.
TEST_F(NavigatorDock, ASliderValueTheViewCouldNotTakeReachesItAfterTheQuietTime)
{
    WidgetNaviSliders* bars = navi.sliders();
    // The sliders' own clock: the applies are stamped with it, so the quiet
    // time is the test's, not the machine's.
    static int64_t now = 0;
    // The variable is static so that the clock lambda can read it without a capture. It is set
    // here and not in its initialiser, because an initialiser would run once per process and a
    // repeated run of the test would not set it again.
    now = 1000000; // far from any apply of the test
    bars->setClock([] { return now; });
    bars->refresh();
    const int64_t start = now;
    shown = nullptr;               // the canvas cannot take the values now
    bars->zoomSlider()->setValue(80);
    bars->rotationSlider()->setValue(45);
    shown = &core;
    EXPECT_EQ(core.view()->transform()->zoom(), 1.0);
    bars->catchUp(start);
    EXPECT_DOUBLE_EQ(core.view()->transform()->zoom(), bars->zoomAt(80));
    // remainder() folds the angle into -pi to pi and fabs() drops its sign, so -45 and 315 degrees
    // both pass as pi/4. The direction of the bar is checked in SlidersMapTheZoomAndTheRotation.
    EXPECT_NEAR(std::fabs(std::remainder(core.view()->transform()->rotation(), 2 * kPi)), kPi / 4, 1e-9);

    // Within 300 ms of an apply the timer leaves a new value to the drag.
    shown = nullptr;
    // The second left-over value. The apply before it was stamped with `now`, which has not moved
    // since, so the quiet time is counted from there: at 299 ms the view keeps the zoom of
    // position 80, at exactly 300 ms it takes that of position 20.
    bars->zoomSlider()->setValue(20);
    shown = &core;
    bars->catchUp(now + 299);
    EXPECT_DOUBLE_EQ(core.view()->transform()->zoom(), bars->zoomAt(80));
    bars->catchUp(now + 300);
    EXPECT_DOUBLE_EQ(core.view()->transform()->zoom(), bars->zoomAt(20));
    // Gives the sliders elapsedMs again in place of the test's variable.
    bars->setClock(&elapsedMs);
}

// With the option off, both bars come with the pointer and go with it. With it on, the rotation
// bar is there before the pointer comes, and leaving hides neither bar, not even the zoom bar that
// the pointer brought out.
TEST_F(NavigatorDock, TheRotationOptionKeepsTheRotationBarAwayFromThePointer)
{
    struct TCase {
        bool option;
        bool zoomAfterLeave;
        bool rotationAfterLeave;
    };
    for (const TCase& c : {TCase{false, false, false}, TCase{true, true, true}}) {
        SCOPED_TRACE(c.option);
        navi.setShowRotation(c.option);
        EXPECT_FALSE(navi.sliders()->zoomBarShown()) << "the zoom bar waits for the pointer";
        EXPECT_EQ(navi.sliders()->rotationBarShown(), c.option);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&navi, &enter);
        EXPECT_TRUE(navi.sliders()->zoomBarShown());
        EXPECT_TRUE(navi.sliders()->rotationBarShown());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&navi, &leave);
        EXPECT_EQ(navi.sliders()->zoomBarShown(), c.zoomAfterLeave);
        EXPECT_EQ(navi.sliders()->rotationBarShown(), c.rotationAfterLeave);
        // Both bars are put away by hand, because the case with the option on ends with them
        // showing. A case run after it would otherwise fail the check that the zoom bar waits for
        // the pointer.
        navi.sliders()->showBars(false, false);
    }
}

// Ten pixels upwards with the right button take the zoom from 1.0 to 0.9. The second half repeats
// a press and a redraw without a canvas: at a fifth of the size, a press at x = 10 would ask for a
// centre near 50, so a centre still at 500 shows that it was ignored.
TEST_F(NavigatorDock, RightDragZoomsAndNoCanvasDoesNothing)
{
    WidgetNaviMain* overview = navi.overview();
    QTest::mousePress(overview, Qt::RightButton, Qt::NoModifier, QPoint(100, 80));
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 70), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(overview, &move);
    EXPECT_NEAR(core.view()->transform()->zoom(), 0.9, 1e-9);
    QTest::mouseRelease(overview, Qt::RightButton, Qt::NoModifier, QPoint(100, 70));
    shown = nullptr;
    QTest::mousePress(overview, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    overview->redraw(true);
    EXPECT_NEAR(centre().x, 500.0, 1.0);
}

// Letting go on the overview runs the command a running filter preview
// waits with, as letting go on the canvas does.
TEST_F(NavigatorDock, ReleasingADragRunsTheFilterPreviewsPendingCommand)
{
    WidgetNaviMain* overview = navi.overview();
    CMangaEvent* controller = core.controller();
    ASSERT_NE(controller, nullptr);
    int runs = 0;
    // The command is armed before the press, so the count tells the two events apart: the press
    // leaves it at 0 and the release makes it 1.
    controller->setCommandMode(1);
    controller->setCommand([&](CMangaEvent&) { ++runs; });
    QTest::mousePress(overview, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    EXPECT_EQ(runs, 0);
    QTest::mouseRelease(overview, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    EXPECT_EQ(runs, 1);
    // The command holds a reference to `runs`, which dies with the test body, while the controller
    // lives until the fixture goes. The mode is set back before that happens.
    controller->setCommandMode(0);
}

// The idle refresh brings the overview up to an edit, but not while the
// document is busy or a transform floats; the change waits for it.
TEST_F(NavigatorDock, TheIdleRefreshWaitsForABusyDocumentOrAFloatingTransform)
{
    WidgetNaviMain* overview = navi.overview();
    CMangaDoc* doc = core.document();
    CMangaLayer* layer = doc->layerAt(0);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(doc->viewCache(), nullptr);
    // At one fifth the block covers thumbnail pixels 120 to 127 across and 100 to 107 down. The
    // probe at (124, 104) lies well inside, so blending at the block's edges cannot reach it.
    const TRect block(600, 500, 40, 40);
    for (int y = block.y; y < block.y + block.height; ++y)
        for (int x = block.x; x < block.x + block.width; ++x)
            layer->grid32.setPixel(x, y, 0xFFFF0000u);
    // setPixel() writes to the grid directly, so the smaller levels and the view's change
    // rectangle have to be brought up by hand. The assertion after these two calls makes sure that
    // there is a pending change for the refresh to find.
    layer->mip32.updateRect(block);
    core.view()->invalidateRect(block);
    ASSERT_FALSE(doc->viewCache()->changeRect().isNull());
    const auto shownRed = [&] {
        const uint32_t p = overview->navigator().thumbnail().image().getPixel(124, 104); // canvas (620, 520)
        // Looks at red and green: a high red alone would also pass for white, and the low green
        // rules that out. The bounds are wide, so scaling need not give the exact 0xFFFF0000.
        return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x40;
    };
    // The edit must not be visible yet. If it were, the two cases that expect no refresh would
    // fail, and the idle case would prove nothing.
    ASSERT_FALSE(shownRed());
    struct TCase {
        const char* what;
        bool busy, floating, refreshed;
    };
    // The order matters: the idle case uses the change up, so it comes last. The busy and the
    // floating case must leave both the thumbnail and the change rectangle as they were, or the
    // idle case would have nothing left to bring in.
    const TCase cases[] = {{"busy", true, false, false}, {"floating", false, true, false}, {"idle", false, false, true}};
    for (const TCase& c : cases) {
        doc->setBusy(c.busy);
        core.view()->transformState()->active.store(c.floating);
        overview->refreshMipmap();
        EXPECT_EQ(shownRed(), c.refreshed) << c.what;
        EXPECT_EQ(doc->viewCache()->changeRect().isNull(), c.refreshed) << c.what;
    }
    doc->setBusy(false);
    core.view()->transformState()->active.store(false);
}

// The overview's hand opens over it, closes while it drags, and every
// move over it with a canvas refreshes the status line; without a canvas
// the arrow shows and the status line is left alone.
TEST_F(NavigatorDock, TheHandFollowsTheDragAndMovesRefreshTheStatusLine)
{
    WidgetNaviMain* overview = navi.overview();
    int statusRefreshes = 0;
    // The sink counts moves over the overview. The count goes from 1 to 2 across a press and a
    // drag move, so the press by itself refreshes nothing, and neither does the release that
    // follows.
    overview->setStatusSink([&statusRefreshes] { ++statusRefreshes; });
    const auto hover = [overview](QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(overview, &move);
    };
    hover(QPointF(50, 50), Qt::NoButton);
    EXPECT_EQ(overview->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_EQ(statusRefreshes, 1);
    QTest::mousePress(overview, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    EXPECT_EQ(overview->cursor().shape(), Qt::ClosedHandCursor);
    hover(QPointF(70, 50), Qt::LeftButton);
    EXPECT_EQ(overview->cursor().shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(statusRefreshes, 2);
    QTest::mouseRelease(overview, Qt::LeftButton, Qt::NoModifier, QPoint(70, 50));
    EXPECT_EQ(overview->cursor().shape(), Qt::OpenHandCursor);

    shown = nullptr;
    // With the canvas gone, this one move has to change the cursor and must leave the count at 2.
    hover(QPointF(80, 50), Qt::NoButton);
    EXPECT_EQ(overview->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(statusRefreshes, 2);
}

// The zoom slider is not one straight scale. Between 0.1 at position 0 and 1.0 at 50, a straight
// line would give 0.28 at position 10, but it is 0.26; between 1.0 and 8.0 it would give 4.5 at
// 75, but it is 3.0.
TEST_F(NavigatorDock, SlidersMapTheZoomAndTheRotation)
{
    WidgetNaviSliders* s = navi.sliders();
    struct TCase {
        int position;
        double zoom;
    };
    for (const TCase& c : {TCase{0, 0.1}, TCase{50, 1.0}, TCase{10, 0.26}, TCase{75, 3.0}, TCase{100, 8.0}})
        EXPECT_NEAR(s->zoomAt(c.position), c.zoom, 1e-9) << c.position;
    s->zoomSlider()->setValue(75);
    EXPECT_NEAR(core.view()->transform()->zoom(), 3.0, 1e-9);
    EXPECT_EQ(s->zoomLabel()->text(), "300 %");
    // A zoom beyond the slider's last position of 8.0. The slider stops at 100, while the label
    // shows the view's real zoom, 1600 %.
    core.view()->navigator()->setZoom(16.0);
    s->refresh();
    EXPECT_EQ(s->zoomSlider()->value(), 100);
    EXPECT_EQ(s->zoomLabel()->text(), "1600 %");

    // The bar counts against the view's angle: +30 degrees in the view reads -30 on the bar, and
    // -60 set on the bar turns the view by +60. The mirror turns the sign round, so the bar that
    // read -60 then reads 60.
    core.view()->navigator()->setRotation(30.0 * kPi / 180.0, true);
    s->refresh();
    EXPECT_EQ(s->rotationSlider()->value(), -30);
    s->rotationSlider()->setValue(-60);
    EXPECT_NEAR(core.view()->transform()->rotation(), 60.0 * kPi / 180.0, 1e-9);
    core.view()->navigator()->toggleMirror();
    s->refresh();
    EXPECT_EQ(s->rotationSlider()->value(), 60);
}

// The inversion option turns the angle steps round but not the pixel steps: an angle of -120 zooms
// in, or out when inverted, while a pixel delta of 5 zooms out either way. An event with neither
// delta leaves the zoom alone.
TEST_F(NavigatorDock, TheWheelStepsTheZoomAsTheCanvasWindowsDo)
{
    WidgetNaviMain* overview = navi.overview();
    bool inverted = false;
    overview->wheelInverted = [&inverted] { return inverted; };
    const QPointF at(50, 50);
    // Sends one wheel event and returns just the direction of the change, so the table does not
    // depend on the size of a step.
    auto wheel = [&](QPoint pixel, QPoint angle) {
        const double before = core.view()->transform()->zoom();
        QWheelEvent e(at, QPointF(overview->mapToGlobal(at.toPoint())), pixel, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(overview, &e);
        const double after = core.view()->transform()->zoom();
        return after > before ? 1 : after < before ? -1 : 0;
    };
    struct TCase {
        bool inverted;
        QPoint pixel, angle;
        int zoom; // 1 in, -1 out, 0 unchanged
    };
    for (const TCase& c : {TCase{false, {}, {0, -120}, 1}, TCase{false, {}, {0, 120}, -1},
                           TCase{true, {}, {0, -120}, -1}, TCase{true, {}, {0, 120}, 1},
                           TCase{false, {0, 5}, {}, -1}, TCase{true, {0, 5}, {}, -1}, TCase{false, {}, {}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.inverted << " " << c.angle.y() << " " << c.pixel.y());
        inverted = c.inverted;
        // Starts each case from the same zoom, so that the steps of earlier cases do not add up.
        core.view()->navigator()->setZoom(1.0);
        EXPECT_EQ(wheel(c.pixel, c.angle), c.zoom);
    }
}

// The bar has to update the tool bar's action by itself: after the first refresh() the test
// changes nothing but the slider, calls no updatePanel(), and expects the action to follow at 45
// and again at 0.
TEST_F(NavigatorDock, TheRotationBarSetsTheResetAction)
{
    // A second dock on the same canvas, built with the command callback that the fixture's `navi`
    // does without. The two share `core` and `shown`.
    WidgetNavi withBar{[this] { return shown; }, [](uint32_t) {}, [](TNaviCommand) {}};
    withBar.sliders()->refresh();
    QAction* reset = withBar.panel()->action(TNaviCommand::ResetRotation);
    EXPECT_FALSE(reset->isEnabled());
    withBar.sliders()->rotationSlider()->setValue(45);
    EXPECT_TRUE(reset->isEnabled());
    withBar.sliders()->rotationSlider()->setValue(0);
    EXPECT_FALSE(reset->isEnabled());
}

TEST_F(NavigatorDock, ToolBarFollowsTheView)
{
    std::vector<TNaviCommand> run;
    WidgetNavi withBar{[this] { return shown; }, [](uint32_t) {}, [&run](TNaviCommand c) { run.push_back(c); }};
    WidgetNaviPanel* p = withBar.panel();
    p->updatePanel();
    EXPECT_FALSE(p->action(TNaviCommand::ResetRotation)->isEnabled());
    // The tool bar does not zoom by itself as far as this test looks: triggering the action has to
    // pass one command, ZoomIn, to the callback.
    p->action(TNaviCommand::ZoomIn)->trigger();
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0], TNaviCommand::ZoomIn);
    // The view is mirrored behind the tool bar's back, so updatePanel() has to read it anew. The
    // mirror is enough to enable the reset, though the test sets no rotation.
    core.view()->navigator()->toggleMirror();
    p->updatePanel();
    EXPECT_TRUE(p->action(TNaviCommand::ResetRotation)->isEnabled());
    EXPECT_TRUE(p->action(TNaviCommand::Flip)->isChecked());
    shown = nullptr;
    p->updatePanel();
    EXPECT_FALSE(p->action(TNaviCommand::ZoomIn)->isEnabled());
}

namespace {

// A palette panel over an empty temporary folder, so each test begins as a first start does, with
// the built-in swatches in palette index 0. Palettes are indexed from 0 in the code and numbered
// from 1 in the labels and file names: index 5 is "#6", and index 4 is kept in Palette5.ini.
class PaletteDock : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        // The result counts the damaged files. An empty folder gives 0, and
        // ADamagedPaletteFileIsKeptBesideItself gets 1.
        EXPECT_EQ(panel.loadPalettes(folder), 0);
        panel.resize(200, 200);
        panel.show();
        QTest::qWait(1);
        // Lays the grid out for the final size. The cell size and the column count that cell()
        // reads must be settled before a test works out where to press.
        panel.list()->relayout();
    }
    // The centre of swatch i.
    QPoint cell(int i)
    {
        CSwatchGridView& g = panel.list()->grid();
        const int c = g.cellSize();
        // Cells are filled row by row: with 10 columns of 16 pixels, swatch 23 sits in column 3 of
        // row 2, at (56, 40). No scroll position is taken off, so this is right while the list
        // stands at its top.
        return QPoint((i % g.columns()) * c + c / 2, (i / g.columns()) * c + c / 2);
    }

    // The hook is set outside the fixture and refers to a TAsked local to a test body. Clearing it
    // after each test keeps a later question from writing through a dead reference.
    void TearDown() override { setMessageBoxHook({}); }

    // Three named swatches in palette 6, shown.
    TSwatchList& threeNamed()
    {
        // A reference into the panel's own palette, which is also what the tests get back. They
        // see additions and deletions through it, and must copy it when they want to compare with
        // an earlier state.
        TSwatchList& p = panel.list()->palette(5);
        p = {{0xFFFF0000u, L"Red"}, {0xFF00FF00u, L"Green"}, {0xFF0000FFu, L"Blue"}};
        panel.choice()->setCurrentIndex(5);
        panel.list()->relayout();
        return p;
    }
    void pointerEnters() { QEvent e(QEvent::Enter); QApplication::sendEvent(panel.list(), &e); }
    void pointerLeaves() { QEvent e(QEvent::Leave); QApplication::sendEvent(panel.list(), &e); }
    void pointerAt(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panel.list(), &move);
    }
    QString label() const { return panel.nameLabel()->text(); }

    QTemporaryDir dir;
    QString folder;
    // Reached through AppState and not made fresh for the fixture, so a test sets the foreground
    // itself before it relies on it.
    CPaintState& paint = *AppState::instance()->paintState();
    WidgetPalette panel{paint};
};

// Runs answer on the colour name dialog once it is the modal window, polled
// from the dialog's own event loop; a failure when none showed after 500
// turns of it.
void whenNameDialogShows(std::function<void(DialogPaletteName&)> answer)
{
    // The caller goes on to trigger a modal dialog, which blocks it in exec(), so this must be
    // called first. The timer is on the heap because it has to outlive this call and fire from
    // inside the dialog's loop.
    auto* timer = new QTimer;
    // Shared, because a lambda that captures by value could not change a plain int of its own.
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, turns, answer] {
        auto* dialog = dynamic_cast<DialogPaletteName*>(QApplication::activeModalWidget());
        // Turns are counted while there is no dialog. At 10 ms a turn, the 500th comes after about
        // five seconds; `++*turns < 500` is then false and the code falls through to the failure.
        if (!dialog && ++*turns < 500)
            return;
        // Stopped before the answer runs: the answer types keys, and if that let events through, a
        // running timer could fire again and answer twice.
        timer->stop();
        // A plain delete would destroy the timer in the middle of its own signal, together with
        // this lambda and the `answer` it is about to call. deleteLater() puts that off until
        // control is back in the event loop.
        timer->deleteLater();
        if (dialog)
            answer(*dialog);
        else
            ADD_FAILURE() << "no colour name dialog showed";
    });
    timer->start(10);
}

// What the delete question asked, answered with the button given.
struct TAsked {
    // Stays 0 when no question was asked. It is not reset by a second answerBoxes() on the same
    // object, so it counts over the whole test.
    int count = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QMessageBox::StandardButtons buttons;
};
void answerBoxes(TAsked& asked, QMessageBox::StandardButton answer)
{
    // `asked` is held by reference and must live for as long as the hook is set; `answer` is
    // copied. The hook's result stands in for the button pressed, so no box waits for a person.
    setMessageBoxHook([&asked, answer](QMessageBox::Icon icon, const QString& text,
                                       QMessageBox::StandardButtons buttons) {
        ++asked.count;
        asked.icon = icon;
        asked.text = text;
        asked.buttons = buttons;
        return answer;
    });
}

} // namespace

TEST_F(PaletteDock, FirstStartShowsTheBuiltInPaletteAndPicks)
{
    ASSERT_EQ(panel.list()->palette(0).size(), 110u);
    int changes = 0;
    panel.colorChanged = [&changes] { ++changes; };
    // Swatch 103 of the built-in palette is pure red, so a wrong row or column in the hit test
    // would give another foreground.
    QTest::mousePress(panel.list(), Qt::LeftButton, Qt::NoModifier, cell(103));
    QTest::mouseRelease(panel.list(), Qt::LeftButton, Qt::NoModifier, cell(103));
    EXPECT_EQ(paint.foreColor(), 0xFFFF0000u);
    EXPECT_GE(changes, 1);
}

TEST_F(PaletteDock, AddDeleteAndTheFilesKeepThem)
{
    panel.findChild<QComboBox*>(QStringLiteral("PaletteChoice"))->setCurrentIndex(4);
    paint.setForeColor(0xFF123456u);
    int saves = 0;
    panel.palettesChanged = [&saves] { ++saves; };
    // The dialog blocks click() until it is closed, so the answer is armed again before each press
    // of the button. It accepts the dialog as it opened, with its default name.
    const auto acceptAdd = [] { whenNameDialogShows([](DialogPaletteName& d) { d.accept(); }); };
    acceptAdd();
    panel.findChild<QToolButton*>(QStringLiteral("PaletteAdd"))->click();
    paint.setForeColor(0xFF654321u);
    acceptAdd();
    panel.findChild<QToolButton*>(QStringLiteral("PaletteAdd"))->click();
    EXPECT_EQ(saves, 2);
    ASSERT_EQ(panel.list()->palette(4).size(), 2u);
    ASSERT_TRUE(panel.savePalettes(folder));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Palette5.ini")));
    // Palette index 1, untouched here, leaves no file.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Palette2.ini")));

    // A second panel that reads the same folder shows what the files really hold; comparing the
    // whole lists covers the names as well as the colours.
    WidgetPalette again{paint};
    EXPECT_EQ(again.loadPalettes(folder), 0);
    EXPECT_EQ(again.list()->palette(4), panel.list()->palette(4));

    QToolButton* del = panel.findChild<QToolButton*>(QStringLiteral("PaletteDelete"));
    EXPECT_TRUE(del->isEnabled()); // the foreground is the last swatch added
    TAsked asked;
    answerBoxes(asked, QMessageBox::Ok);
    del->click();
    EXPECT_EQ(asked.count, 1);
    ASSERT_EQ(panel.list()->palette(4).size(), 1u);
    // The mark stood on the colour added last, so the delete takes the second swatch and leaves
    // the first.
    EXPECT_EQ(panel.list()->palette(4)[0].color, 0xFF123456u);
}

TEST_F(PaletteDock, SwatchFilesReplaceTheShownPaletteOnlyWhenTheyRead)
{
    // A copy, taken while index 0 is shown, because the export writes the shown palette and the
    // imports go into other ones. The .aco result is compared by size and one colour, the .mlp
    // result entry by entry with its names.
    const TSwatchList before = panel.list()->palette(0);
    const QString aco = folder + QStringLiteral("p.aco");
    const QString mlp = folder + QStringLiteral("p.mlp");
    ASSERT_TRUE(panel.exportAcoPalette(aco));
    ASSERT_TRUE(panel.exportPaletteFile(mlp));
    panel.findChild<QComboBox*>(QStringLiteral("PaletteChoice"))->setCurrentIndex(3);
    ASSERT_TRUE(panel.importAcoPalette(aco));
    EXPECT_EQ(panel.list()->palette(3).size(), before.size());
    EXPECT_EQ(panel.list()->palette(3)[17].color, before[17].color);

    QFile damaged(aco);
    // ReadWrite opens the file with its contents kept. WriteOnly would empty it, and the import
    // would then fail on an empty file and not on one that is cut short.
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.resize(40); // cut inside the colours
    damaged.close();
    panel.findChild<QComboBox*>(QStringLiteral("PaletteChoice"))->setCurrentIndex(6);
    EXPECT_FALSE(panel.importAcoPalette(aco));
    // A failed import must leave no partial palette behind, though part of the colours could still
    // be read. The same palette then takes the intact .mlp file.
    EXPECT_TRUE(panel.list()->palette(6).empty());
    ASSERT_TRUE(panel.importPaletteFile(mlp));
    EXPECT_EQ(panel.list()->palette(6), before);
}

TEST_F(PaletteDock, ADamagedPaletteFileIsKeptBesideItself)
{
    QFile bad(folder + QStringLiteral("Palette2.ini"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The second header lacks its closing bracket. The palette must come out empty: nothing from
    // the well-formed first section is taken either.
    bad.write("[0]\nname=a\n[1\nname=b\n");
    bad.close();
    WidgetPalette again{paint};
    EXPECT_EQ(again.loadPalettes(folder), 1);
    EXPECT_TRUE(again.list()->palette(1).empty());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Palette2.ini.damaged")));
}

TEST_F(PaletteDock, ADragReordersTheSwatches)
{
    TSwatchList& p = panel.list()->palette(0);
    // Copied before the drag, because `p` refers to the live palette and p[5] will hold something
    // else afterwards.
    const uint32_t moved = p[5].color;
    QTest::mousePress(panel.list(), Qt::LeftButton, Qt::NoModifier, cell(5));
    // The move carries the held left button, which is what makes it a drag. The selection has to
    // travel with the swatch, from 5 to 2.
    QMouseEvent move(QEvent::MouseMove, QPointF(cell(2)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel.list(), &move);
    QTest::mouseRelease(panel.list(), Qt::LeftButton, Qt::NoModifier, cell(2));
    EXPECT_EQ(p[2].color, moved);
    EXPECT_EQ(panel.list()->grid().selectedIndex(), 2);
}

TEST_F(PaletteDock, AddAsksForANameAndOnlyOkAddsTheNamedColour)
{
    TSwatchList& p = threeNamed();
    const TSwatchList before = p;
    paint.setForeColor(0xFF2A4B6Cu);
    int saves = 0, changes = 0;
    panel.palettesChanged = [&saves] { ++saves; };
    panel.colorChanged = [&changes] { ++changes; };

    QString title, name, red, green, blue;
    // The dialog is gone once trigger() returns, so its texts are copied into locals here and
    // checked afterwards. The locals are captured by reference, which holds because the answer
    // runs while trigger() is still waiting.
    whenNameDialogShows([&](DialogPaletteName& d) {
        title = d.windowTitle();
        name = d.nameEdit->text();
        red = d.redEdit->text();
        green = d.greenEdit->text();
        blue = d.blueEdit->text();
        d.reject();
    });
    panel.addColorAction()->trigger();
    EXPECT_EQ(title, "Add Color");
    EXPECT_EQ(name, "---");
    // The three fields are the decimal channels of 0xFF2A4B6C: 0x2A is 42, 0x4B is 75 and 0x6C is
    // 108.
    EXPECT_EQ(red + "," + green + "," + blue, "42,75,108");
    EXPECT_EQ(p, before) << "Cancel adds nothing";
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(changes, 0);

    whenNameDialogShows([](DialogPaletteName& d) {
        d.nameEdit->clear();
        QTest::keyClicks(d.nameEdit, QStringLiteral("Sea"));
        d.accept();
    });
    panel.addColorAction()->trigger();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[3], (TSwatchEntry{0xFF2A4B6Cu, L"Sea"}));
    EXPECT_EQ(panel.list()->grid().selectedIndex(), 3);
    EXPECT_EQ(label(), "Sea");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(changes, 1);

    // A colour the palette holds is appended under the name as it stands,
    // and the mark goes to the first swatch of that colour.
    paint.setForeColor(0xFF00FF00u);
    whenNameDialogShows([](DialogPaletteName& d) { d.accept(); });
    panel.addColorAction()->trigger();
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[4], (TSwatchEntry{0xFF00FF00u, L"---"}));
    // The new swatch is at index 4, but Green at index 1 has the same colour and is found first.
    // The label follows the mark, so it does not show the new "---".
    EXPECT_EQ(panel.list()->grid().selectedIndex(), 1);
    EXPECT_EQ(label(), "Green");
}

TEST_F(PaletteDock, DeleteAsksWithTheNameAndOnlyOkDeletes)
{
    TSwatchList& p = threeNamed();
    int saves = 0;
    panel.palettesChanged = [&saves] { ++saves; };
    // threeNamed() fills and shows the palette without choosing a swatch, so there is nothing yet
    // for the action to delete.
    EXPECT_FALSE(panel.deleteColorAction()->isEnabled()) << "nothing is selected";
    // The click chooses Green and also makes it the foreground, which is why no mark is left once
    // Green is deleted: no remaining swatch has that colour.
    QTest::mouseClick(panel.list(), Qt::LeftButton, Qt::NoModifier, cell(1));
    ASSERT_TRUE(panel.deleteColorAction()->isEnabled());

    TAsked asked;
    answerBoxes(asked, QMessageBox::Cancel);
    panel.deleteColorAction()->trigger();
    EXPECT_EQ(asked.count, 1);
    EXPECT_EQ(asked.icon, QMessageBox::Question);
    EXPECT_EQ(asked.text, "Delete this color?\n\nGreen");
    EXPECT_EQ(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(p.size(), 3u) << "Cancel keeps the swatch";
    EXPECT_EQ(saves, 0);

    answerBoxes(asked, QMessageBox::Ok);
    panel.deleteColorAction()->trigger();
    // Two, because the same TAsked goes on counting from the cancelled question.
    EXPECT_EQ(asked.count, 2);
    EXPECT_EQ(p, (TSwatchList{{0xFFFF0000u, L"Red"}, {0xFF0000FFu, L"Blue"}}));
    EXPECT_EQ(saves, 1);
    // The foreground was the green just deleted: nothing is marked.
    EXPECT_EQ(panel.list()->grid().selectedIndex(), -1);
    EXPECT_FALSE(panel.deleteColorAction()->isEnabled());
    EXPECT_EQ(label(), "---");
}

// The label takes its name from the hovered swatch, then from the chosen one, and shows "---" when
// there is neither. Cell 7 is a gap, as the palette holds three swatches, so the same position
// gives "---" before the click and "Green" after it.
TEST_F(PaletteDock, TheLabelNamesTheSwatchUnderThePointerElseTheChosenOne)
{
    threeNamed();
    EXPECT_EQ(label(), "---");
    pointerEnters();
    pointerAt(cell(2));
    EXPECT_EQ(label(), "Blue");
    pointerAt(cell(0));
    EXPECT_EQ(label(), "Red");
    pointerAt(cell(7)); // past the last swatch, nothing chosen
    EXPECT_EQ(label(), "---");
    QTest::mouseClick(panel.list(), Qt::LeftButton, Qt::NoModifier, cell(1));
    EXPECT_EQ(label(), "Green");
    pointerAt(cell(2));
    EXPECT_EQ(label(), "Blue");
    pointerAt(cell(7));
    EXPECT_EQ(label(), "Green") << "a gap shows the chosen swatch's name";
    // Red is hovered again first, so that the leave has a hovered swatch to drop.
    pointerAt(cell(0));
    pointerLeaves();
    EXPECT_EQ(label(), "Green") << "outside the list the hovered swatch no longer counts";
}

TEST_F(PaletteDock, TheChoiceNamesItsPalettesAndShowsOneWithoutAMark)
{
    QComboBox* choice = panel.choice();
    ASSERT_EQ(choice->count(), 16);
    EXPECT_EQ(choice->itemText(0), "#1");
    EXPECT_EQ(choice->itemText(15), "#16");
    threeNamed();
    EXPECT_EQ(panel.list()->paletteLabel(), "#6");
    // Setting the foreground in code does not move the mark by itself; syncPalette() looks for the
    // swatch, here Blue at index 2. Switching to another palette and back drops the mark, and it
    // returns with the next sync.
    paint.setForeColor(0xFF0000FFu);
    panel.syncPalette();
    EXPECT_EQ(panel.list()->grid().selectedIndex(), 2);
    choice->setCurrentIndex(0);
    choice->setCurrentIndex(5);
    EXPECT_EQ(panel.list()->grid().selectedIndex(), -1) << "until the next sync";
    panel.syncPalette();
    EXPECT_EQ(panel.list()->grid().selectedIndex(), 2);
}

TEST_F(PaletteDock, TheMarkGoesWhenNoSwatchHasTheForegroundAsTyped)
{
    TSwatchList& p = panel.list()->palette(5);
    p = {{0xFF000000u, L"Black"}, {0xFFA10000u, L"Dark red"}};
    panel.choice()->setCurrentIndex(5);
    panel.list()->relayout();
    WidgetColor colour(paint);
    // Joins the two panels: a colour typed in the colour panel is settled first, then the palette
    // looks for it.
    colour.colorSettled = [this] { panel.syncPalette(); };
    paint.setForeColor(0xFF000000u);
    colour.syncColor();
    panel.syncPalette();
    ASSERT_EQ(panel.list()->grid().selectedIndex(), 0);
    ASSERT_EQ(label(), "Black");

    QLineEdit* green = colour.info()->rgbCode->edits[1];
    green->clear();
    // Typing 7 into green turns 0, 0, 0 into 0, 7, 0, a colour the palette does not hold. The mark
    // must go and not stay on Black, since delete acts on the marked swatch.
    QTest::keyClicks(green, QStringLiteral("7"));
    EXPECT_EQ(paint.foreColor(), 0xFF000700u);
    EXPECT_EQ(panel.list()->grid().selectedIndex(), -1) << "no swatch is 0, 7, 0";
    EXPECT_FALSE(panel.deleteColorAction()->isEnabled());
    EXPECT_EQ(label(), "---");

    QLineEdit* red = colour.info()->rgbCode->edits[0];
    red->clear();
    // Typed digit by digit, red passes through 1 and 16 before it reaches 161, which is 0xA1.
    // Green is still 7 at that point, so the match with "Dark red" comes when green is back at 0.
    QTest::keyClicks(red, QStringLiteral("161"));
    green->clear();
    QTest::keyClicks(green, QStringLiteral("0"));
    EXPECT_EQ(paint.foreColor(), 0xFFA10000u);
    EXPECT_EQ(panel.list()->grid().selectedIndex(), 1);
    EXPECT_EQ(label(), "Dark red");
}

namespace {

// Takes over the profile and closes it, so the caller must not use the handle again. The first
// save, without a buffer, just asks for the size; the second fills the vector made to that size.
std::vector<uint8_t> profileBytes(cmsHPROFILE p)
{
    cmsUInt32Number n = 0;
    cmsSaveProfileToMem(p, nullptr, &n);
    std::vector<uint8_t> bytes(n);
    cmsSaveProfileToMem(p, bytes.data(), &n);
    cmsCloseProfile(p);
    return bytes;
}

// A document's colour manager that shows sRGB on a linear display, so that
// a mid grey visibly changes on its way to the screen.
struct TLinearDisplay {
    TLinearDisplay()
    {
        const std::vector<uint8_t> srgb = profileBytes(cmsCreate_sRGBProfile());
        // One curve serves all three channels, so it is freed once, and after the profile has been
        // made from it. A gamma of 1.0 is what moves the grey: sRGB 0x80 is about 22 % of full
        // light, which a linear display shows as roughly 55 of 255.
        cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
        cmsToneCurve* curves[3] = {linear, linear, linear};
        cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
        const std::vector<uint8_t> display = profileBytes(cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves));
        cmsFreeToneCurve(linear);
        // False when either profile is refused; the tests check it before they rely on any colour.
        ok = manager.setRgbProfileData(srgb.data(), srgb.size()) &&
             manager.setMonitorProfileData(display.data(), display.size());
        manager.setUseMonitorProfile(true);
        manager.setEnabled(true);
        manager.invalidate();
    }
    // Sends one colour through applyToImage() on a single pixel, which gives the tests the
    // expected screen colour without working it out themselves.
    uint32_t shown(uint32_t colour)
    {
        CImageView one;
        (void)one.resize(1, 1);
        one.fill(colour);
        manager.applyToImage(one);
        return one.getPixel(0, 0);
    }
    CColorManager manager;
    bool ok = false;
};

// grab() paints the widget afresh, so a changed colour source shows without an update(). The alpha
// is forced to opaque to compare with ARGB constants. `at` indexes the grabbed image, whose pixels
// match widget coordinates at a pixel ratio of 1.
uint32_t pixelOf(QWidget& widget, QPoint at) { return widget.grab().toImage().pixel(at) | 0xFF000000u; }

} // namespace

TEST_F(PaletteDock, SwatchesAndThePickerShowColoursAsTheCanvasDoes)
{
    // Declared before the widgets so that it is destroyed after them.
    TLinearDisplay display;
    ASSERT_TRUE(display.ok);
    const uint32_t grey = 0xFF808080u;
    const uint32_t shownGrey = display.shown(grey);
    ASSERT_NE(shownGrey, grey) << "the fixture's display must change the grey";

    panel.list()->palette(5) = {{grey, L"Grey"}};
    panel.choice()->setCurrentIndex(5);
    WidgetColorHistory history(paint);
    history.resize(200, 80);
    history.show();
    history.entries() = {{grey, L"NONAME"}};
    history.list()->relayout();
    WidgetColorPicker picker(paint);
    picker.resize(128, 100);
    picker.show();
    paint.setForeColor(0xFF336699u);
    picker.syncColor();
    const QPoint middle(64, 50);
    // The picker's own colour at its middle, read while no colour source is set. Passing it
    // through the display later gives the expected value, so the test need not know how the picker
    // lays its colours out.
    const uint32_t plainPicker = pixelOf(picker, middle);

    struct TList {
        const char* what;
        SwatchListWidget* list;
    };
    for (const TList& l : {TList{"palette", panel.list()}, TList{"history", history.list()}}) {
        // The middle of the first cell, clear of any border.
        const QPoint c(l.list->grid().cellSize() / 2, l.list->grid().cellSize() / 2);
        EXPECT_EQ(pixelOf(*l.list, c), grey) << l.what << " without a canvas";
    }

    // The source is global to the widgets and refers to the local `display`, so the old one is
    // kept and put back at the end. The checks in between are EXPECTs: an ASSERT that failed here
    // would return early and leave the source pointing at a dead manager.
    const TCanvasColorSource before = setCanvasColorSource([&display] { return &display.manager; });
    for (const TList& l : {TList{"palette", panel.list()}, TList{"history", history.list()}}) {
        const QPoint c(l.list->grid().cellSize() / 2, l.list->grid().cellSize() / 2);
        EXPECT_EQ(pixelOf(*l.list, c), shownGrey) << l.what;
    }
    EXPECT_EQ(pixelOf(picker, middle), display.shown(plainPicker)) << "the picker";

    display.manager.setEnabled(false);
    // The source still returns the manager; it is the manager's own switch that brings the plain
    // grey back.
    EXPECT_EQ(pixelOf(*panel.list(), QPoint(3, 3)), grey) << "colour management switched off";
    setCanvasColorSource(before);
}

TEST(ColorHistoryDock, StrokesFillItAndTheBarEmptiesIt)
{
    // This test has no fixture, so it sets the application up itself before it makes a widget.
    uitest::application();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ColorHistory.ini"));
    CPaintState& paint = *AppState::instance()->paintState();
    WidgetColorHistory history(paint);
    history.resize(200, 80);
    history.show();
    EXPECT_TRUE(history.load(file)); // no file yet: empty
    EXPECT_FALSE(history.clearButton()->isEnabled());
    // The third colour repeats the first and is not entered twice, so two entries remain:
    // 0xFF102030, then 0xFF405060.
    for (uint32_t c : {0xFF102030u, 0xFF405060u, 0xFF102030u}) {
        paint.setForeColor(c);
        history.addColor();
    }
    ASSERT_EQ(history.entries().size(), 2u);
    EXPECT_TRUE(history.deleteButton()->isEnabled());
    // Saved before the list is emptied, because the second widget at the end has to load both
    // entries from this file.
    ASSERT_TRUE(history.save(file));

    // A press on the second swatch makes it the foreground.
    CSwatchGridView& g = history.list()->grid();
    // One whole cell and a half across, half a cell down: with cells of 16 pixels, (24, 8).
    const QPoint second(g.cellSize() + g.cellSize() / 2, g.cellSize() / 2);
    QTest::mouseClick(history.list(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_EQ(paint.foreColor(), 0xFF405060u);

    bool answer = false;
    int saves = 0;
    // Stands in for the question. `answer` is captured by reference, so the same callback refuses
    // the first click and agrees to the second; `cleared` must run just for the second, which
    // leaves `saves` at 1.
    history.confirmClear = [&answer] { return answer; };
    history.cleared = [&saves] { ++saves; };
    history.clearButton()->click();
    EXPECT_EQ(history.entries().size(), 2u); // refused: nothing goes
    answer = true;
    history.clearButton()->click();
    EXPECT_TRUE(history.entries().empty());
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(history.deleteButton()->isEnabled());

    WidgetColorHistory again(paint);
    ASSERT_TRUE(again.load(file));
    ASSERT_EQ(again.entries().size(), 2u);
    EXPECT_EQ(again.entries()[0].color, 0xFF102030u);
}

TEST_F(PaletteDock, ADoubleClickEditsTheSwatch)
{
    // Stands in for the name dialog: the editor changes the entry it is given and returns whether
    // to keep the changes. The second editor writes a name and returns false, and the swatch must
    // still be called "Rot".
    panel.list()->nameEditor = [](TSwatchEntry& e) {
        e.name = L"Rot";
        e.color = 0xFF102030u;
        return true;
    };
    QTest::mouseClick(panel.list(), Qt::LeftButton, Qt::NoModifier, cell(4));
    QTest::mouseDClick(panel.list(), Qt::LeftButton, Qt::NoModifier, cell(4));
    EXPECT_EQ(panel.list()->palette(0)[4], (TSwatchEntry{0xFF102030u, L"Rot"}));
    EXPECT_EQ(paint.foreColor(), 0xFF102030u);
    panel.list()->nameEditor = [](TSwatchEntry& e) {
        e.name = L"never";
        return false;
    };
    QTest::mouseDClick(panel.list(), Qt::LeftButton, Qt::NoModifier, cell(4));
    EXPECT_EQ(panel.list()->palette(0)[4].name, L"Rot");
}

TEST_F(PaletteDock, ADoubleClickInAGapEditsTheChosenSwatchAndTheMarkFollowsItsColour)
{
    TSwatchList& p = threeNamed();
    panel.list()->nameEditor = [](TSwatchEntry& e) {
        e.name = L"Also red";
        e.color = 0xFFFF0000u;
        return true;
    };
    // Chooses Green, so that the double click on the empty cell 7 has a swatch to edit.
    QTest::mouseClick(panel.list(), Qt::LeftButton, Qt::NoModifier, cell(1));
    QTest::mouseDClick(panel.list(), Qt::LeftButton, Qt::NoModifier, cell(7));
    EXPECT_EQ(p[1], (TSwatchEntry{0xFFFF0000u, L"Also red"}));
    EXPECT_EQ(paint.foreColor(), 0xFFFF0000u);
    // The edit gives swatch 1 the colour of swatch 0. The mark is found by colour from the front,
    // so it lands on 0 and the label reads "Red", not the name just entered.
    EXPECT_EQ(panel.list()->grid().selectedIndex(), 0) << "the first swatch of that colour";
    EXPECT_EQ(label(), "Red");
}

TEST(PaletteNameDialog, ChannelsAndCodeFollowEachOther)
{
    uitest::application();
    DialogPaletteName dialog;
    dialog.setEntry(TSwatchEntry{0xFF123456u, L"n"});
    dialog.show();
    EXPECT_EQ(dialog.hexEdit->text(), "123456");
    EXPECT_EQ(dialog.previousHexLabel->text(), "#123456");
    dialog.hexEdit->clear();
    // Short input counts from the right: "ff" is 0x0000FF, so red is 0 and blue 255. The field
    // being typed in keeps its text as it is, while the label shows all six digits; padding the
    // field would disturb the next key.
    QTest::keyClicks(dialog.hexEdit, QStringLiteral("ff"));
    EXPECT_EQ(dialog.redEdit->text(), "0");
    EXPECT_EQ(dialog.blueEdit->text(), "255");
    EXPECT_EQ(dialog.hexEdit->text(), "ff");
    EXPECT_EQ(dialog.currentHexLabel->text(), "#0000FF");
    EXPECT_EQ(dialog.previousHexLabel->text(), "#123456");
    dialog.redEdit->clear();
    // 18 is 0x12. This time the code field is not the one being edited, so it is rewritten in full
    // as 1200FF.
    QTest::keyClicks(dialog.redEdit, QStringLiteral("18"));
    EXPECT_EQ(dialog.hexEdit->text(), "1200FF");
    dialog.accept();
    // The entry comes back with opaque alpha and the name it was given, since only the colour was
    // edited.
    EXPECT_EQ(dialog.entry(), (TSwatchEntry{0xFF1200FFu, L"n"}));
    QTest::keyClicks(dialog.hexEdit, QStringLiteral("0")); // a seventh digit is refused
    EXPECT_EQ(dialog.hexEdit->text().size(), 6);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
