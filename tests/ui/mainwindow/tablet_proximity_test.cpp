// The pen's proximity as Qt reports it to the application: the pen state
// follows it, the current canvas window hears of it, and a stroke drawn
// while the pen is near takes the controller's direct road with one more
// sample of smoothing.
#include "main_window_fixture.h"
#include "support/unity_id.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "brush/pen_stroke.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/pen_state.h"
#include "canvas/stroke_tool.h"
#include "core/timer.h"
#include "history/undo_history.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/commands/tool_commands.h"
#include "ui/app/tablet_application.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QTabletEvent>
#include <QtTest/QTest>

#include <vector>

namespace MARROWLARK_UNITY_ID {

namespace {

class TabletProximity : public mwtest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        app = dynamic_cast<TabletApplication*>(QCoreApplication::instance());
        ASSERT_TRUE(app) << "the tests run in the program's own kind of application";
        app->mainWindow = window.get();
        window->resize(640, 480);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        canvas = addCanvas(200, 150);
        // Presses just after a start are taken for the tail of a touch.
        canvas->core()->setClock([] { return uint32_t(vemo::elapsedMs()) + 100000u; });
        canvas->parentWidget()->resize(400, 320);
        canvas->relayout();
        canvas->zoom100();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        proximity(QEvent::TabletLeaveProximity);
        if (app)
            app->mainWindow = nullptr;
        MainWindowFixture::TearDown();
    }

    vemo::CPenState& pen() { return *AppState::instance()->penState(); }
    vemo::CPaintState& paint() { return *AppState::instance()->paintState(); }

    // As Qt sends it: to the application, not to a window.
    void proximity(QEvent::Type type, QTabletEvent::PointerType end = QTabletEvent::Pen)
    {
        QTabletEvent event(type, QPointF(), QPointF(), QTabletEvent::Stylus, end, 0, 0, 0, 0, 0,
                           0, Qt::NoModifier, 1, Qt::NoButton, Qt::NoButton);
        QApplication::sendEvent(QCoreApplication::instance(), &event);
    }

    QPointF onScreen(double x, double y)
    {
        const vemo::TPointD s = canvas->core()->view()->canvasToScreen(x, y);
        return QPointF(s.x, s.y);
    }

    // A tablet event to the canvas window, and the mouse event Qt makes of
    // it when the window leaves it unaccepted.
    void tablet(QEvent::Type type, QPointF at, double pressure)
    {
        const bool release = type == QEvent::TabletRelease;
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = release ? Qt::NoButton : Qt::LeftButton;
        const QPointF global = canvas->mapToGlobal(at.toPoint());
        QTabletEvent event(type, at, global, QTabletEvent::Stylus, QTabletEvent::Pen, pressure, 0, 0, 0, 0, 0,
                           Qt::NoModifier, 1, button, held);
        event.setAccepted(false);
        QApplication::sendEvent(canvas, &event);
        if (event.isAccepted())
            return;
        const QEvent::Type mouseType = type == QEvent::TabletPress    ? QEvent::MouseButtonPress
                                       : type == QEvent::TabletRelease ? QEvent::MouseButtonRelease
                                                                       : QEvent::MouseMove;
        QMouseEvent mouse(mouseType, at, at, global, button, held, Qt::NoModifier, Qt::MouseEventSynthesizedByQt);
        QApplication::sendEvent(canvas, &mouse);
    }

    // A pen stroke along document row y: the smoothing window its stroke
    // took, read while it runs.
    int penStroke(double y)
    {
        tablet(QEvent::TabletPress, onScreen(40, y), 0.8);
        int window = -1;
        for (int x = 40; x <= 160; x += 4) {
            tablet(QEvent::TabletMove, onScreen(x, y), 0.8);
            if (canvas->core()->isStroking())
                window = paint().stroke().windowSize();
        }
        tablet(QEvent::TabletMove, onScreen(160, y), 0.0);
        tablet(QEvent::TabletRelease, onScreen(160, y), 0.0);
        return window;
    }

    int paintedRowsAt(int x)
    {
        const vemo::CMangaLayer& layer = *canvas->document()->layerAt(0);
        const uint32_t blank = layer.grid32.getPixel(0, 0);
        int rows = 0;
        for (int y = 0; y < canvas->document()->height(); ++y)
            rows += layer.grid32.getPixel(x, y) != blank ? 1 : 0;
        return rows;
    }

    TabletApplication* app = nullptr;
    WidgetCanvas* canvas = nullptr;
};

TEST_F(TabletProximity, ThePenStateAndTheCanvasWindowFollowThePen)
{
    ASSERT_FALSE(pen().inProximity);
    paint().pointerPenInput = true;
    proximity(QEvent::TabletEnterProximity);
    EXPECT_TRUE(pen().tabletActive);
    EXPECT_TRUE(pen().inProximity);
    EXPECT_TRUE(canvas->core()->controller()->isPenInProximity());
    EXPECT_FALSE(paint().pointerPenInput) << "the canvas window heard of the pen";

    // The right button held when the pen leaves is let go.
    const QPointF at = onScreen(100, 75);
    QMouseEvent right(QEvent::MouseButtonPress, at, at, canvas->mapToGlobal(at.toPoint()), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &right);
    ASSERT_TRUE(canvas->isRightButtonHeld());
    proximity(QEvent::TabletLeaveProximity);
    EXPECT_TRUE(pen().tabletActive) << "the tablet stays known";
    EXPECT_FALSE(pen().inProximity);
    EXPECT_FALSE(canvas->core()->controller()->isPenInProximity());
    EXPECT_FALSE(canvas->isRightButtonHeld());
}

int currentTool()
{
    return vemo::toolIndexOf(*AppState::instance()->toolState(), *AppState::instance()->canvasSettings());
}

// The pen turned over: its eraser end near switches to the eraser (the
// select eraser from the select pen) and back when it leaves; from the
// eraser nothing is remembered; with "env/huion" on nothing switches.
TEST_F(TabletProximity, TheEraserEndSwitchesToTheEraserWhileItIsNear)
{
    struct TCase {
        int from;
        int whileNear;
        bool huion;
    };
    const TCase cases[] = {
        {vemo::kToolBrush, vemo::kToolEraser, false},
        {vemo::kToolFillLasso, vemo::kToolEraser, false},
        {vemo::kToolSelectPen, vemo::kToolSelectErase, false},
        {vemo::kToolEraser, vemo::kToolEraser, false},
        {vemo::kToolBrush, vemo::kToolBrush, true},
    };
    vemo::TStoredSettings& stored = AppState::instance()->storedSettings();
    const bool huion = stored.tabletWorkaround;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.huion ? " huion" : ""));
        stored.tabletWorkaround = c.huion;
        ASSERT_TRUE(vemo::chooseTool(*window, *window->actionRegistry(), c.from));
        proximity(QEvent::TabletEnterProximity, QTabletEvent::Eraser);
        EXPECT_EQ(currentTool(), c.whileNear);
        proximity(QEvent::TabletLeaveProximity, QTabletEvent::Eraser);
        EXPECT_EQ(currentTool(), c.from);
        // The pen's own tip near and gone changes nothing.
        proximity(QEvent::TabletEnterProximity);
        proximity(QEvent::TabletLeaveProximity);
        EXPECT_EQ(currentTool(), c.from);
    }
    // Chosen by hand while the eraser end is near: lifting it still goes
    // back to the tool before it.
    stored.tabletWorkaround = false;
    ASSERT_TRUE(vemo::chooseTool(*window, *window->actionRegistry(), vemo::kToolBrush));
    proximity(QEvent::TabletEnterProximity, QTabletEvent::Eraser);
    ASSERT_TRUE(vemo::chooseTool(*window, *window->actionRegistry(), vemo::kToolBucket));
    proximity(QEvent::TabletLeaveProximity, QTabletEvent::Eraser);
    EXPECT_EQ(currentTool(), vemo::kToolBrush);
    stored.tabletWorkaround = huion;
}

TEST_F(TabletProximity, AStrokeWhileThePenIsNearSmoothsOneSampleMore)
{
    paint().mainBrush.curR = 6.0;
    proximity(QEvent::TabletEnterProximity);
    const int near = penStroke(40);
    ASSERT_FALSE(canvas->core()->isStroking());
    EXPECT_GT(paintedRowsAt(100), 0) << "the direct road drew";
    EXPECT_EQ(canvas->core()->history()->count(), 1) << "one stroke, one record";

    proximity(QEvent::TabletLeaveProximity);
    const int away = penStroke(110);
    ASSERT_FALSE(canvas->core()->isStroking());
    EXPECT_EQ(canvas->core()->history()->count(), 2);
    EXPECT_GE(away, 0);
    EXPECT_EQ(near, away + 1);
}

// Before the start has handed the application its main window, proximity
// is eaten without effect.
TEST_F(TabletProximity, BeforeTheMainWindowIsKnownNothingFollows)
{
    app->mainWindow = nullptr;
    proximity(QEvent::TabletEnterProximity);
    EXPECT_FALSE(pen().inProximity);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
