// The canvas window: pen, mouse, wheel and key events delivered to the
// widget reach the document as the brush says, undo and redo put the pixels
// back, closing waits for a stroke, and the ticks keep out of busy
// documents.
#include "ui/canvas/shown_canvas_window.h"
#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/tool_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_hooks.h"
#include "canvas/canvas_thread.h"
#include "canvas/canvas_view.h"
#include "canvas/document_slot.h"
#include "canvas/manga_event.h"
#include "canvas/pen_state.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "core/key_state.h"
#include "core/timer.h"
#include "history/undo_history.h"
#include "support/unity_id.h"
#include "support/wait_until.h"
#include "ui/canvas/canvas_tablet.h"
#include "ui/canvas/canvas_view_steps.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/document_file_fixtures.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTabletEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using TestServices = vemo::test::CCanvasServices;

class FakeHost : public CanvasWindowHost {
public:
    FakeHost() : settingsFile(dir.filePath("Config.ini")), config(settingsFile, QSettings::IniFormat)
    {
    }
    void mangaUpdate(uint32_t flags) override { refreshed |= flags; }
    QSettings* settings() override { return &config; }
    bool isCentralBusy() override { return centralBusy; }
    void dropCanvasAutosave(WidgetCanvas*) override { ++autosaveDrops; }
    void hideTransformStrips() override { ++stripHides; }

    QTemporaryDir dir;
    QString settingsFile;
    QSettings config;
    uint32_t refreshed = 0;
    bool centralBusy = false;
    int autosaveDrops = 0;
    int stripHides = 0;
};

// One shown window over a white 200 by 150 document at 100 % zoom.
class CanvasWindow {
public:
    CanvasWindow()
    {
        window = vemo::test::showCanvasWindow(services, host);
    }
    ~CanvasWindow() { window.reset(); }

    vemo::CMangaDoc& doc() { return *window->document(); }
    vemo::CMangaLayer& layer() { return *doc().layerAt(0); }
    vemo::CCanvasCore& core() { return *window->core(); }

    // Widget pixels of a document point.
    QPointF onScreen(double x, double y)
    {
        double sx = 0, sy = 0;
        core().view()->canvasToScreen(x, y, sx, sy);
        return QPointF(sx, sy);
    }

    void tablet(QEvent::Type type, QPointF at, double pressure)
    {
        QTabletEvent event(type, at, window->mapToGlobal(at.toPoint()), QTabletEvent::Stylus,
                           QTabletEvent::Pen, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, 1,
                           type == QEvent::TabletRelease ? Qt::LeftButton : Qt::NoButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        QApplication::sendEvent(window.get(), &event);
    }

    // A horizontal pen stroke along document row y at one pressure, as the
    // tablet sends it: the press (which Qt reports without pressure), moves
    // with pressure, a last move without pressure, the release.
    void penStroke(double y, double pressure)
    {
        tablet(QEvent::TabletPress, onScreen(40, y), pressure);
        for (int x = 40; x <= 160; x += 4)
            tablet(QEvent::TabletMove, onScreen(x, y), pressure);
        tablet(QEvent::TabletMove, onScreen(160, y), 0.0);
        tablet(QEvent::TabletRelease, onScreen(160, y), 0.0);
    }

    void mouseStroke(double y)
    {
        QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, onScreen(40, y).toPoint());
        for (int x = 44; x <= 160; x += 4)
            QTest::mouseMove(window.get(), onScreen(x, y).toPoint());
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier,
                            onScreen(160, y).toPoint());
    }

    // Rows of document column x whose pixel differs from the blank layer.
    int paintedRowsAt(int x)
    {
        const uint32_t blank = blankPixel();
        int rows = 0;
        for (int y = 0; y < doc().height(); ++y)
            rows += layer().grid32.getPixel(x, y) != blank ? 1 : 0;
        return rows;
    }
    std::vector<uint32_t> pixels() { return vemo::test::firstLayerPixels(doc()); }
    uint32_t blankPixel() { return layer().grid32.getPixel(0, 0); }

    TestServices services;
    FakeHost host;
    std::unique_ptr<WidgetCanvas> window;
};

TEST(WidgetCanvasTest, TabletPressureSetsTheStrokeWidth)
{
    struct TCase {
        const char* name;
        bool threaded; // the pen events go through the window's worker thread
    };
    const TCase cases[] = {{"on the interface thread", false}, {"through the worker", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasWindow w;
        w.services.parts.canvasSettings.threadedInput = c.threaded ? 1 : 0;
        w.services.parts.paintState.mainBrush.curR = 8.0;
        w.penStroke(40, 0.15);
        w.penStroke(110, 1.0);
        vemo::test::waitUntil([&] {
            QCoreApplication::processEvents();
            return !w.window->worker()->hasPendingEvents();
        });
        ASSERT_FALSE(w.core().isStroking());
        // The worker starts with the first event it queues.
        EXPECT_EQ(w.window->worker()->isRunning(), c.threaded);
        const int light = w.paintedRowsAt(100);
        EXPECT_GT(light, 0);
        // Only the lower half of the document holds the heavy stroke.
        int heavy = 0;
        for (int y = 75; y < w.doc().height(); ++y)
            heavy += w.layer().grid32.getPixel(100, y) != w.blankPixel() ? 1 : 0;
        const int lightOnly = light - heavy;
        EXPECT_GT(lightOnly, 0);
        EXPECT_GT(heavy, lightOnly + 4);
        // The brush's full width is its diameter.
        EXPECT_LE(heavy, 2 * 8 + 3);
        // Each stroke is one record.
        EXPECT_EQ(w.core().history()->count(), 2);
    }
}

TEST(WidgetCanvasTest, MouseStrokePaintsAndUndoRedoRestoreThePixels)
{
    CanvasWindow w;
    const std::vector<uint32_t> before = w.pixels();
    w.mouseStroke(75);
    const std::vector<uint32_t> after = w.pixels();
    ASSERT_NE(after, before);
    EXPECT_GT(w.paintedRowsAt(100), 0);

    w.window->undo();
    EXPECT_EQ(w.pixels(), before);
    w.window->redo();
    EXPECT_EQ(w.pixels(), after);

    // What the window shows is the stroke: the grabbed widget has dark
    // pixels along it and none far above it.
    const QImage shown = w.window->grab().toImage();
    const QPoint on = w.onScreen(100, 75).toPoint();
    const QPoint off = w.onScreen(100, 10).toPoint();
    EXPECT_LT(qGray(shown.pixel(on)), 128);
    EXPECT_GT(qGray(shown.pixel(off)), 200);
    const QByteArray lookAt = qgetenv("MARROWLARK_CANVAS_GRAB");
    if (!lookAt.isEmpty())
        shown.save(QString::fromLocal8Bit(lookAt));
}

TEST(WidgetCanvasTest, OneFingerTouchPaints)
{
    CanvasWindow w;
    static QTouchDevice* device = QTest::createTouchDevice();
    const std::vector<uint32_t> before = w.pixels();
    QWidget* canvas = w.window.get();
    QTest::touchEvent(canvas, device).press(0, w.onScreen(40, 75).toPoint(), canvas);
    for (int x = 44; x <= 160; x += 4)
        QTest::touchEvent(canvas, device).move(0, w.onScreen(x, 75).toPoint(), canvas);
    QTest::touchEvent(canvas, device).release(0, w.onScreen(160, 75).toPoint(), canvas);
    EXPECT_NE(w.pixels(), before);
    EXPECT_TRUE(w.core().pointers().empty());
}

// A finger paints in the modes that take pointer input, not in the mode
// of the tablet's events alone, and not while the pen is near the tablet.
TEST(WidgetCanvasTest, TouchPaintsOnlyInThePointerModesWithThePenAway)
{
    struct TCase {
        const char* what;
        int mode;
        bool penNear, paints;
    };
    const TCase cases[] = {
        {"touch and pen", 0, false, true},
        {"tablet PC", 2, false, true},
        {"PC and pen tablet", 1, false, false},
        {"pen near the tablet", 0, true, false},
    };
    static QTouchDevice* device = QTest::createTouchDevice();
    for (const TCase& c : cases) {
        CanvasWindow w;
        w.services.canvasSettings()->setTabletMode(c.mode);
        vemo::CPenState& pen = *w.services.penState();
        pen.tabletActive = c.penNear;
        pen.inProximity = c.penNear;
        const std::vector<uint32_t> before = w.pixels();
        QWidget* canvas = w.window.get();
        QTest::touchEvent(canvas, device).press(0, w.onScreen(40, 75).toPoint(), canvas);
        for (int x = 44; x <= 160; x += 4)
            QTest::touchEvent(canvas, device).move(0, w.onScreen(x, 75).toPoint(), canvas);
        QTest::touchEvent(canvas, device).release(0, w.onScreen(160, 75).toPoint(), canvas);
        EXPECT_EQ(w.pixels() != before, c.paints) << c.what;
        EXPECT_TRUE(w.core().pointers().empty()) << c.what;
        pen.tabletActive = false;
        pen.inProximity = false;
    }
}

// A repaint asked while an edit command runs (a filter dialog's preview,
// a progress report) shows the whole screen and returns, the dirty list
// emptied by the repaint that held it.
TEST(WidgetCanvasTest, ARepaintDuringACommandShowsTheScreenAndReturns)
{
    CanvasWindow w;
    w.core().controller()->commandRunning = 1;
    w.core().view()->markDirtyRect(vemo::TRect(10, 10, 40, 30));
    w.window->requestRepaint();
    w.core().controller()->commandRunning = 0;
    vemo::TRect left;
    EXPECT_FALSE(w.core().peekDirtyBounds(left)) << "the list is emptied";
}

TEST(WidgetCanvasTest, LayoutPlacesTheBarsAndSizesTheView)
{
    CanvasWindow w;
    const int t = WidgetCanvas::barThickness();
    EXPECT_EQ(w.window->verticalBar()->geometry(), QRect(320 - t, 0, t, 240 - t));
    EXPECT_EQ(w.window->horizontalBar()->geometry(), QRect(0, 240 - t, 320, t));
    EXPECT_EQ(w.core().view()->width(), 320 - t);
    EXPECT_EQ(w.core().view()->height(), 240 - t);

    // While a transform runs the view keeps its size; the bars follow the
    // window.
    vemo::CTransformState* transform = w.core().view()->transformState();
    ASSERT_NE(transform, nullptr);
    ASSERT_TRUE(transform->beginTransform());
    w.window->resize(400, 300);
    EXPECT_EQ(w.window->horizontalBar()->geometry(), QRect(0, 300 - t, 400, t));
    EXPECT_EQ(w.core().view()->width(), 320 - t);
    EXPECT_EQ(w.core().view()->height(), 240 - t);
    transform->cancel();
    w.window->relayout();
    EXPECT_EQ(w.core().view()->width(), 400 - t);
    EXPECT_EQ(w.core().view()->height(), 300 - t);
}

TEST(WidgetCanvasTest, ScrollBarsScrollTheView)
{
    CanvasWindow w;
    const double x = w.onScreen(100, 75).x();
    const double y = w.onScreen(100, 75).y();
    w.host.refreshed = 0;
    w.window->horizontalBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_NE(w.onScreen(100, 75).x(), x);
    EXPECT_EQ(w.onScreen(100, 75).y(), y);
    w.window->verticalBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_NE(w.onScreen(100, 75).y(), y);
    EXPECT_NE(w.host.refreshed & vemo::update_flag::NAVI, 0u);
}

TEST(WidgetCanvasTest, RightButtonHoldsOffTheLeftOne)
{
    CanvasWindow w;
    const QPoint at = w.onScreen(100, 75).toPoint();
    QTest::mousePress(w.window.get(), Qt::RightButton, Qt::NoModifier, at);
    ASSERT_TRUE(w.window->isRightButtonHeld());
    ASSERT_EQ(w.core().pointers().size(), 1u);
    QTest::mousePress(w.window.get(), Qt::LeftButton, Qt::NoModifier, at + QPoint(10, 0));
    QTest::mouseRelease(w.window.get(), Qt::LeftButton, Qt::NoModifier, at + QPoint(10, 0));
    // Only the right press reached the core, and it is still down.
    ASSERT_EQ(w.core().pointers().size(), 1u);
    EXPECT_EQ(w.core().pointers()[0].pointerType, vemo::kPointerMouseRight);
    QTest::mouseRelease(w.window.get(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_FALSE(w.window->isRightButtonHeld());
    EXPECT_TRUE(w.core().pointers().empty());
}

// The stroke takes Shift from the pointer events, not from a key record
// that missed a press or a release: a Shift whose release went elsewhere,
// or one held down over another window, leaves a drag freehand, and a
// Shift the events carry makes it a straight line (whose first press only
// marks the start) though no key event said so.
TEST(WidgetCanvasTest, TheDragTakesShiftFromItsEventsNotFromTheKeyRecord)
{
    enum TStale { kNone, kCanvasKeyPress, kSystemKeyState };
    const struct {
        const char* name;
        TStale stale;
        Qt::KeyboardModifiers withEvents;
        bool freehand;
    } cases[] = {
        {"the canvas saw Shift go down and not up", kCanvasKeyPress, Qt::NoModifier, true},
        {"Shift is down over another window", kSystemKeyState, Qt::NoModifier, true},
        {"Shift came with the events only", kNone, Qt::ShiftModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vemo::CFakeKeyState system;
        CanvasWindow w;
        w.core().view()->setPointerInside(true);
        if (c.stale == kCanvasKeyPress) {
            QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
            w.window->keyPress(&shift);
            ASSERT_EQ(w.core().controller()->heldKeyMode, 8);
        }
        if (c.stale == kSystemKeyState)
            system.press(vemo::VK_SHIFT);
        const auto send = [&](QEvent::Type type, double x, double y) {
            const QPointF at = w.onScreen(x, y);
            QMouseEvent event(type, at, w.window->mapToGlobal(at.toPoint()),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              c.withEvents);
            QApplication::sendEvent(w.window.get(), &event);
        };
        // Down to the middle of the document and back up: the bend is far
        // from the straight line between the ends.
        send(QEvent::MouseButtonPress, 40, 30);
        for (int i = 1; i <= 30; ++i)
            send(QEvent::MouseMove, 40 + 2 * i, 30 + 3 * i);
        for (int i = 1; i <= 30; ++i)
            send(QEvent::MouseMove, 100 + 2 * i, 120 - 3 * i);
        send(QEvent::MouseButtonRelease, 160, 30);
        vemo::test::waitUntil([&] { return !w.window->worker()->hasPendingEvents(); });
        EXPECT_EQ(w.layer().grid32.getPixel(100, 120) != w.blankPixel(), c.freehand);
        EXPECT_EQ(w.core().history()->count(), c.freehand ? 1 : 0);
    }
}

TEST(WidgetCanvasTest, KeysReachTheControllerAsVirtualKeys)
{
    struct TCase {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int virtualKey;
    };
    const TCase cases[] = {
        {Qt::Key_Space, Qt::NoModifier, vemo::VK_SPACE},
        {Qt::Key_A, Qt::NoModifier, 'A'},
        {Qt::Key_7, Qt::NoModifier, '7'},
        {Qt::Key_Control, Qt::ControlModifier, vemo::VK_CONTROL},
        {Qt::Key_Shift, Qt::ShiftModifier, vemo::VK_SHIFT},
        {Qt::Key_Left, Qt::NoModifier, vemo::VK_LEFT},
        {Qt::Key_Delete, Qt::NoModifier, vemo::VK_DELETE},
    };
    CanvasWindow w;
    vemo::CKeyHistory& keys = w.core().controller()->keyTracker;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        QKeyEvent press(QEvent::KeyPress, c.qtKey, c.modifiers);
        w.window->keyPress(&press);
        EXPECT_TRUE(keys.isHeld(c.virtualKey));
        // A repeat of a held key is not a second press; its release is not
        // the real one either.
        QKeyEvent repeat(QEvent::KeyRelease, c.qtKey, c.modifiers, QString(), true);
        w.window->keyRelease(&repeat);
        EXPECT_TRUE(keys.isHeld(c.virtualKey));
        QKeyEvent release(QEvent::KeyRelease, c.qtKey, c.modifiers);
        w.window->keyRelease(&release);
        EXPECT_FALSE(keys.isHeld(c.virtualKey));
    }
}

TEST(WidgetCanvasTest, CtrlSemicolonZoomsInWithoutReachingTheController)
{
    CanvasWindow w;
    const double zoom = w.core().view()->transform()->zoom();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Semicolon, Qt::ControlModifier);
    w.window->keyPress(&press);
    EXPECT_GT(w.core().view()->transform()->zoom(), zoom);
    EXPECT_FALSE(w.core().controller()->keyTracker.isHeld(vemo::qtKeyToVirtualKey(Qt::Key_Semicolon)));
}

TEST(WidgetCanvasTest, EscapeAbandonsARunningTransform)
{
    CanvasWindow w;
    vemo::CTransformState* transform = w.core().view()->transformState();
    ASSERT_NE(transform, nullptr);
    ASSERT_TRUE(transform->beginTransform());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    w.window->keyPress(&escape);
    EXPECT_FALSE(transform->isActive());
    EXPECT_EQ(w.host.stripHides, 1);
    // With no transform left, Escape has none to abandon.
    w.window->keyPress(&escape);
    EXPECT_EQ(w.host.stripHides, 1);
}

TEST(WidgetCanvasTest, TheSelectTransformSamplesWithItsFilterAndCommitsWhenChosenAgain)
{
    struct TCase {
        const char* name;
        int sampling;
        bool onlySourceValues; // nearest copies pixels, bilinear mixes them
    };
    const TCase cases[] = {{"nearest", 0, true}, {"bilinear", 1, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasWindow w;
        for (double y : {50.0, 75.0, 100.0})
            w.mouseStroke(y);
        const std::vector<uint32_t> before = w.pixels();
        vemo::CTransformState* transform = w.core().view()->transformState();
        ASSERT_NE(transform, nullptr);
        // Without a selection the whole layer is the source.
        ASSERT_TRUE(w.window->selectionTransform(0, c.sampling));
        EXPECT_EQ(transform->sampling, c.sampling);
        transform->setAngle(0.4);
        transform->setScaleX(1.3);
        EXPECT_FALSE(w.window->selectionTransform(0, c.sampling));
        EXPECT_FALSE(transform->isActive());
        const std::vector<uint32_t> after = w.pixels();
        ASSERT_NE(after, before);
        std::vector<uint32_t> known = before;
        std::sort(known.begin(), known.end());
        bool onlySource = true;
        for (uint32_t p : after)
            onlySource = onlySource && std::binary_search(known.begin(), known.end(), p);
        EXPECT_EQ(onlySource, c.onlySourceValues);
        w.window->undo();
        EXPECT_EQ(w.pixels(), before);
    }
}

TEST(WidgetCanvasTest, TheSelectTransformWithoutChangesLeavesNoRecord)
{
    CanvasWindow w;
    const std::vector<uint32_t> blank = w.pixels();
    w.mouseStroke(75);
    const std::vector<uint32_t> before = w.pixels();
    ASSERT_TRUE(w.window->selectionTransform(0, 1));
    EXPECT_TRUE(w.core().view()->transformState()->isPlainTransform());
    EXPECT_FALSE(w.window->selectionTransform(0, 1));
    EXPECT_FALSE(w.core().view()->transformState()->isActive());
    EXPECT_EQ(w.pixels(), before);
    // The last record is the stroke's.
    w.window->undo();
    EXPECT_EQ(w.pixels(), blank);
}

TEST(WidgetCanvasTest, BrushOutlineRingsThePointerWhenAsked)
{
    struct TCase {
        const char* name;
        bool brushSize; // View > Brush Size
        bool ring;
    };
    const TCase cases[] = {{"brush size shown", true, true}, {"brush size off", false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasWindow w;
        w.services.parts.canvasSettings.showBrushSize = c.brushSize ? 1 : 0;
        w.services.parts.paintState.mainBrush.curR = 10.0;
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w.window.get(), &enter);
        const QPoint at = w.onScreen(100, 75).toPoint();
        QTest::mouseMove(w.window.get(), at);
        EXPECT_EQ(w.window->isBrushOutlineVisible(), c.brushSize);
        // The ring's dark circle, 11 pixels across, around the pointer; the
        // document's own pixels there are all light.
        const QImage shown = w.window->grab().toImage();
        int dark = 0;
        for (int y = at.y() - 10; y <= at.y() + 10; ++y)
            for (int x = at.x() - 10; x <= at.x() + 10; ++x)
                dark += qGray(shown.pixel(x, y)) < 64 ? 1 : 0;
        if (c.ring)
            EXPECT_GT(dark, 20);
        else
            EXPECT_EQ(dark, 0);
    }
}

TEST(WidgetCanvasTest, WheelZoomsByItsVerticalAngle)
{
    struct TCase {
        const char* name;
        QPoint pixelDelta;
        QPoint angleDelta;
        bool invert; // "env/wheel"
        int direction; // of the zoom change: 1 in, -1 out, 0 none (the engine zooms
                       // out for a wheel turned away from the user)
    };
    const TCase cases[] = {
        {"a notch away", QPoint(), QPoint(0, 120), false, -1},
        {"a notch back", QPoint(), QPoint(0, -120), false, 1},
        {"inverted", QPoint(), QPoint(0, 120), true, 1},
        {"only a pixel delta", QPoint(0, 40), QPoint(), false, 0},
        {"only a sideways angle", QPoint(), QPoint(120, 0), false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasWindow w;
        w.host.config.setValue("env/wheel", c.invert);
        const double zoom = w.core().view()->transform()->zoom();
        const QPointF at = w.onScreen(100, 75);
        QWheelEvent wheel(at, w.window->mapToGlobal(at.toPoint()), c.pixelDelta, c.angleDelta,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.window.get(), &wheel);
        const double now = w.core().view()->transform()->zoom();
        EXPECT_EQ(now > zoom ? 1 : (now < zoom ? -1 : 0), c.direction);
    }
}

TEST(WidgetCanvasTest, ClosingWaitsForTheStrokeToEnd)
{
    CanvasWindow w;
    QSignalSpy closed(w.window.get(), &WidgetCanvas::closed);
    const QPoint at = w.onScreen(50, 75).toPoint();
    QTest::mousePress(w.window.get(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(w.window.get(), at + QPoint(30, 0));
    ASSERT_TRUE(w.core().isStroking());
    EXPECT_FALSE(w.window->close());
    EXPECT_TRUE(w.window->isVisible());
    EXPECT_EQ(closed.count(), 0);

    QTest::mouseRelease(w.window.get(), Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 0));
    ASSERT_FALSE(w.core().isStroking());
    // The stroke left the document modified: closing asks to save it.
    // Cancel keeps the window; No closes it without saving.
    struct TQuestion {
        QString text;
        QMessageBox::StandardButtons buttons;
    };
    std::vector<TQuestion> questions;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    const auto previous = vemo::setMessageBoxHook(
        [&](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
            if (icon == QMessageBox::Question)
                questions.push_back({text, buttons});
            return answer;
        });
    const QString name = QString::fromStdWString(w.doc().name());
    EXPECT_FALSE(w.window->close());
    answer = QMessageBox::No;
    EXPECT_TRUE(w.window->close());
    vemo::setMessageBoxHook(previous);
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EQ(questions.size(), 2u);
    for (const TQuestion& q : questions) {
        EXPECT_EQ(q.text, vemo::saveBeforeCloseText(name));
        EXPECT_EQ(q.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
}

TEST(WidgetCanvasTest, TicksKeepOutOfABusyDocument)
{
    struct TCase {
        const char* name;
        bool documentBusy;
        bool commandRunning;
        bool centralBusy;
        bool mayRun;
    };
    const TCase cases[] = {
        {"idle", false, false, false, true},
        {"document busy", true, false, false, false},
        {"a long command runs", false, true, false, false},
        {"the central area is busy", false, false, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasWindow w;
        w.doc().setBusy(c.documentBusy);
        w.core().controller()->commandRunning = c.commandRunning ? 1 : 0;
        w.host.centralBusy = c.centralBusy;
        EXPECT_EQ(w.window->timersMayRun(), c.mayRun);
        w.doc().setBusy(false);
        w.core().controller()->commandRunning = 0;
    }
}

TEST(WidgetCanvasTest, TheLastViewOfADocumentDropsItsAutosave)
{
    CanvasWindow w;
    {
        WidgetCanvas second(nullptr, w.window->slot(), &w.services);
        second.setHost(&w.host);
        EXPECT_EQ(WidgetCanvas::viewsOfSlot(w.window->slot()), 2);
        EXPECT_EQ(second.autosaveIdText(), w.window->autosaveIdText());
    }
    EXPECT_EQ(w.host.autosaveDrops, 0);
    w.window.reset();
    EXPECT_EQ(w.host.autosaveDrops, 1);
}

TEST(WidgetCanvasTest, DocumentsMadeTogetherGetTheirOwnAutosaveIds)
{
    CanvasWindow w;
    const int32_t first = w.window->slot()->createdTime;
    // A document made in the same second takes the next free id.
    EXPECT_EQ(WidgetCanvas::freeAutosaveId(first), first + 1);
    std::vector<std::unique_ptr<WidgetCanvas>> more;
    QStringList ids{w.window->autosaveIdText()};
    for (int i = 0; i < 3; ++i) {
        more.push_back(std::make_unique<WidgetCanvas>(nullptr, nullptr, &w.services));
        ids << more.back()->autosaveIdText();
    }
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), 4);
}

TEST(WidgetCanvasTest, StepRotationGoesToTheNeighbouringMultiple)
{
    struct TCase {
        double from;
        int direction;
        bool mirrored;
        int to;
    };
    const TCase cases[] = {
        {0, 1, false, -30}, {0, 1, true, 30},   {45, 1, false, 30}, {30, 1, false, 0},
        {30, 0, false, 60}, {44.6, 0, false, 60}, {-45, 1, false, -60}, {-30, 0, false, 0},
        {29.5, 1, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " dir " << c.direction << " m " << c.mirrored);
        EXPECT_EQ(rotationStepTarget(c.from, 30, c.direction, c.mirrored), c.to);
    }
}

TEST(WidgetCanvasTest, RotateRightTurnsTheViewOneStep)
{
    CanvasWindow w;
    w.window->rotateRight();
    const double degrees = w.core().view()->transform()->rotation() * 180.0 / 3.14159265358979323846;
    EXPECT_NEAR(degrees, 330.0, 1e-6);
    w.window->resetRotation();
    w.window->flipView();
    w.window->rotateRight();
    EXPECT_NEAR(w.core().view()->transform()->rotation() * 180.0 / 3.14159265358979323846, 30.0,
                1e-6);
}

TEST(WidgetCanvasTest, BrushOutlineDiameterIsRoundedAndOdd)
{
    struct TCase {
        double radius;
        double zoom;
        int diameter;
    };
    const TCase cases[] = {{10, 1, 11}, {10.5, 1, 11}, {9.4, 1, 9}, {5, 2, 11}, {0, 1, 1},
                           {2.5, 1, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " x " << c.zoom);
        EXPECT_EQ(WidgetCanvas::brushDiameter(c.radius, c.zoom), c.diameter);
    }
}

TEST(WidgetCanvasTest, TabletTiltBecomesAzimuthAndAltitude)
{
    struct TCase {
        double xTilt, yTilt;
        bool eraser;
        double azimuth, altitude;
    };
    // The lean's direction a quarter turn on from the x axis; the altitude
    // from the sines of the two angles (45 and 45 lie flat).
    const TCase cases[] = {
        {0, 0, false, 0.25, 1.0},
        {90, 0, false, 0.25, 0.0},
        {45, 0, false, 0.25, 0.5},
        {0, 45, false, 0.5, 0.5},
        {-45, 0, false, 0.75, 0.5},
        {0, -90, false, 0.0, 0.0},
        {45, 45, false, 0.375, 0.0},
        {30, 0, false, 0.25, 2.0 / 3.0},
        {0, 0, true, 0.25, -1.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xTilt << ", " << c.yTilt);
        const TTabletAngles a = tabletAngles(c.xTilt, c.yTilt, c.eraser);
        EXPECT_NEAR(a.azimuth, c.azimuth, 1e-7);
        EXPECT_NEAR(a.altitude, c.altitude, 1e-7);
    }
}

// A drag between two fixed window points, as the mouse sends it: the moves
// carry the held button (QTest's own moves only move the cursor).
void dragMouse(CanvasWindow& w, QPoint from, QPoint to,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mousePress(w.window.get(), Qt::LeftButton, modifiers, from);
    for (int i = 1; i <= 8; ++i) {
        const QPoint at = from + (to - from) * i / 8;
        QMouseEvent move(QEvent::MouseMove, at, w.window->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(w.window.get(), &move);
    }
    QTest::mouseRelease(w.window.get(), Qt::LeftButton, modifiers, to);
}

void sendKey(CanvasWindow& w, QEvent::Type type, int key)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    if (type == QEvent::KeyPress)
        w.window->keyPress(&event);
    else
        w.window->keyRelease(&event);
}

TEST(WidgetCanvasTest, HeldSpacePansInsteadOfPaintingAndTheBrushComesBackOnRelease)
{
    vemo::CFakeKeyState keys;
    CanvasWindow w;
    w.doc().toolState()->setBrush();
    const std::vector<uint32_t> blank = w.pixels();
    const uint32_t records = w.core().history()->serial();
    const QPoint from = w.onScreen(60, 60).toPoint();
    const QPoint to = from + QPoint(30, 20);

    keys.press(vemo::VK_SPACE);
    sendKey(w, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(w.window->cursor().shape(), Qt::OpenHandCursor);
    dragMouse(w, from, to);
    // The document point that was grabbed followed the pointer; nothing was
    // painted or recorded.
    const QPointF grabbed = w.onScreen(60, 60);
    EXPECT_NEAR(grabbed.x(), to.x(), 1.0);
    EXPECT_NEAR(grabbed.y(), to.y(), 1.0);
    EXPECT_EQ(w.pixels(), blank);
    EXPECT_EQ(w.core().history()->serial(), records);

    keys.release(vemo::VK_SPACE);
    sendKey(w, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(w.core().controller()->heldKeyMode, 0);
    EXPECT_NE(w.window->cursor().shape(), Qt::OpenHandCursor);
    dragMouse(w, w.onScreen(40, 40).toPoint(), w.onScreen(120, 40).toPoint());
    EXPECT_NE(w.pixels(), blank);
    EXPECT_EQ(w.core().history()->serial(), records + 1);
}

// The tools take the modifier keys from the pointer event itself, not from
// the key state when they handle it: Alt in the mouse events makes the
// brush's drag a colour pick even while the key state says nothing is held.
TEST(WidgetCanvasTest, TheModifiersOfThePointerEventDecideWhatTheDragDoes)
{
    vemo::CFakeKeyState keys;
    CanvasWindow w;
    w.doc().toolState()->setBrush();
    const std::vector<uint32_t> blank = w.pixels();
    const uint32_t records = w.core().history()->serial();
    dragMouse(w, w.onScreen(40, 40).toPoint(), w.onScreen(120, 40).toPoint(), Qt::AltModifier);
    EXPECT_EQ(w.pixels(), blank);
    EXPECT_EQ(w.core().history()->serial(), records);
    dragMouse(w, w.onScreen(40, 40).toPoint(), w.onScreen(120, 40).toPoint());
    EXPECT_NE(w.pixels(), blank);
    EXPECT_EQ(w.core().history()->serial(), records + 1);
}

// Counts the cursor changes a widget is told of.
class CCursorChangeCounter : public QObject {
public:
    int changes = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        changes += event->type() == QEvent::CursorChange ? 1 : 0;
        return false;
    }
};

// Each pointer move asks for the tool's cursor again; only a change reaches
// the window system (setting the same cursor is a request and a flush).
TEST(WidgetCanvasTest, ABrushDragSetsItsCursorOnceAndAHeldSpaceChangesIt)
{
    vemo::CFakeKeyState keys;
    CanvasWindow w;
    w.doc().toolState()->setBrush();
    w.window->updateCursor();
    const QCursor brush = w.window->cursor();
    CCursorChangeCounter counter;
    w.window->installEventFilter(&counter);
    dragMouse(w, w.onScreen(40, 40).toPoint(), w.onScreen(120, 60).toPoint());
    EXPECT_EQ(counter.changes, 0);
    EXPECT_EQ(w.window->cursor().shape(), brush.shape());

    keys.press(vemo::VK_SPACE);
    sendKey(w, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_GT(counter.changes, 0);
    EXPECT_EQ(w.window->cursor().shape(), Qt::OpenHandCursor);
    const int afterPress = counter.changes;
    keys.release(vemo::VK_SPACE);
    sendKey(w, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_GT(counter.changes, afterPress);
    EXPECT_EQ(w.window->cursor().shape(), brush.shape());
    w.window->removeEventFilter(&counter);
}

TEST(WidgetCanvasTest, AToolChangedMidDragEndsTheDragWithoutARecord)
{
    CanvasWindow w;
    vemo::CToolState& tools = *w.doc().toolState();
    tools.setFillShape0();
    const std::vector<uint32_t> blank = w.pixels();
    const uint32_t records = w.core().history()->serial();
    const QPoint from = w.onScreen(30, 30).toPoint();
    QTest::mousePress(w.window.get(), Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 4; ++i) {
        const QPoint at = from + QPoint(10 * i, 8 * i);
        QMouseEvent move(QEvent::MouseMove, at, w.window->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.window.get(), &move);
        if (i == 2)
            tools.setSelectShape0(); // the rectangle fill is dropped here
    }
    QTest::mouseRelease(w.window.get(), Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 32));
    EXPECT_EQ(w.pixels(), blank);
    EXPECT_EQ(w.core().history()->serial(), records);

    // The next drag with the fill fills once.
    tools.setFillShape0();
    dragMouse(w, from, from + QPoint(40, 32));
    EXPECT_NE(w.pixels(), blank);
    EXPECT_EQ(w.core().history()->serial(), records + 1);
}

TEST(WidgetCanvasTest, ArrowKeysNudgeTheLayerWithTheMoveToolOnly)
{
    CanvasWindow w;
    w.mouseStroke(75);
    const std::vector<uint32_t> painted = w.pixels();
    const uint32_t records = w.core().history()->serial();
    // With the brush an arrow moves nothing.
    sendKey(w, QEvent::KeyPress, Qt::Key_Right);
    sendKey(w, QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(w.pixels(), painted);

    w.doc().toolState()->setMoveLayer();
    sendKey(w, QEvent::KeyPress, Qt::Key_Right);
    sendKey(w, QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(w.core().history()->serial(), records + 1);
    const vemo::CMangaLayer& layer = w.layer();
    EXPECT_EQ(layer.grid32.getPixel(101, 75), painted[size_t(75 * w.doc().width() + 100)]);
    w.window->undo();
    EXPECT_EQ(w.pixels(), painted);
}

// A hand-edited "env/rotate" outside the rotation list's 1..90 turns in
// steps of 90 degrees, as the environment settings would show and store it.
TEST(WidgetCanvasTest, ARotationStepBeyondNinetyTurnsByNinety)
{
    CanvasWindow w;
    w.host.config.setValue(QStringLiteral("env/rotate"), 200);
    w.window->rotateRight();
    const double degrees = w.core().view()->transform()->rotation() * 180.0 / 3.141592653589793;
    EXPECT_NEAR(degrees, 270.0, 1e-6);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
