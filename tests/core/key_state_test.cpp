#include "core/key_state.h"
#include "core/wait_cursor.h"
#include "support/offscreen_gui_application.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

// qt_handleKeyEvent (declared by QtTest) feeds a key event through the
// window system; it updates the application's modifier state like a real
// key would.

namespace {

// One application for the whole test binary, created on first use (tests run
// under QT_QPA_PLATFORM=offscreen).
QGuiApplication* app()
{
    return vemo::test::offscreenGuiApplication("test_core");
}

class KeyState : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!app())
            GTEST_SKIP() << "another application object exists";
        ASSERT_TRUE(vemo::installKeyTracker());
    }

    // Sends a key event to an ordinary object; the tracker sees it as an
    // application-wide filter.
    void send(QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
              bool autoRepeat = false, quint32 scanCode = 0)
    {
        QKeyEvent e(type, key, mods, scanCode, 0, 0, QString(), autoRepeat);
        QCoreApplication::sendEvent(&m_target, &e);
    }

    QObject m_target;
};

TEST(KeyMapping, QtKeysToVirtualKeys)
{
    struct Case {
        int qtKey;
        bool keypad;
        int vk;
    };
    const Case cases[] = {
        {Qt::Key_A, false, 'A'},
        {Qt::Key_Z, false, 'Z'},
        {Qt::Key_0, false, '0'},
        {Qt::Key_9, false, '9'},
        {Qt::Key_0, true, vemo::VK_NUMPAD0},
        {Qt::Key_7, true, vemo::VK_NUMPAD0 + 7},
        {Qt::Key_Plus, true, vemo::VK_ADD},
        {Qt::Key_Minus, true, vemo::VK_SUBTRACT},
        {Qt::Key_Plus, false, vemo::VK_OEM_PLUS},
        {Qt::Key_Exclam, false, '1'},
        {Qt::Key_Space, false, vemo::VK_SPACE},
        {Qt::Key_Shift, false, vemo::VK_SHIFT},
        {Qt::Key_Control, false, vemo::VK_CONTROL},
        {Qt::Key_Alt, false, vemo::VK_MENU},
        {Qt::Key_Muhenkan, false, vemo::VK_NONCONVERT},
        {Qt::Key_Escape, false, vemo::VK_ESCAPE},
        {Qt::Key_Backspace, false, vemo::VK_BACK},
        {Qt::Key_Return, false, vemo::VK_RETURN},
        {Qt::Key_Enter, true, vemo::VK_RETURN},
        {Qt::Key_Home, true, vemo::VK_HOME},
        {Qt::Key_PageUp, false, vemo::VK_PRIOR},
        {Qt::Key_Left, false, vemo::VK_LEFT},
        {Qt::Key_Down, false, vemo::VK_DOWN},
        {Qt::Key_F1, false, vemo::VK_F1},
        {Qt::Key_F10, false, 121},
        {Qt::Key_F24, false, vemo::VK_F24},
        {Qt::Key_BracketLeft, false, vemo::VK_OEM_4},
        {Qt::Key_unknown, false, 0},
        {0, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::qtKeyToVirtualKey(c.qtKey, c.keypad), c.vk) << std::hex << c.qtKey;
    EXPECT_EQ(vemo::VK_NONCONVERT, 29);
}

TEST_F(KeyState, TrackerFollowsPressAndRelease)
{
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_SPACE));
    send(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_TRUE(vemo::isKeyDown(vemo::VK_SPACE));
    EXPECT_TRUE(vemo::isKeyPressed(vemo::VK_SPACE));
    EXPECT_FALSE(vemo::isKeyDown('A'));

    send(QEvent::KeyPress, Qt::Key_A);
    send(QEvent::KeyPress, Qt::Key_Muhenkan);
    EXPECT_TRUE(vemo::isKeyDown('A'));
    EXPECT_TRUE(vemo::isKeyDown(29));

    send(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_SPACE));
    EXPECT_TRUE(vemo::isKeyDown('A'));
    send(QEvent::KeyRelease, Qt::Key_A);
    send(QEvent::KeyRelease, Qt::Key_Muhenkan);
    EXPECT_FALSE(vemo::isKeyDown('A'));
    EXPECT_FALSE(vemo::isKeyDown(29));
}

TEST_F(KeyState, AutoRepeatReleaseDoesNotLiftTheKey)
{
    send(QEvent::KeyPress, Qt::Key_B);
    // X11 auto-repeat arrives as release + press pairs flagged as repeats.
    send(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, true);
    EXPECT_TRUE(vemo::isKeyDown('B'));
    send(QEvent::KeyRelease, Qt::Key_B);
    EXPECT_FALSE(vemo::isKeyDown('B'));
}

TEST_F(KeyState, ShortcutOverrideCountsAsPress)
{
    send(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(vemo::isKeyDown('C'));
    send(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(vemo::isKeyDown('C'));
}

TEST_F(KeyState, ReleaseFoundByScanCodeWhenTheSymbolChanged)
{
    // '1' pressed, Shift pressed in between, released as '!'.
    send(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, false, 10);
    EXPECT_TRUE(vemo::isKeyDown('1'));
    send(QEvent::KeyRelease, Qt::Key_Exclam, Qt::ShiftModifier, false, 10);
    EXPECT_FALSE(vemo::isKeyDown('1'));

    // A keypad digit released after Num Lock changed it into Home.
    send(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, false, 79);
    EXPECT_TRUE(vemo::isKeyDown(vemo::VK_NUMPAD0 + 7));
    EXPECT_FALSE(vemo::isKeyDown('7'));
    send(QEvent::KeyRelease, Qt::Key_Home, Qt::KeypadModifier, false, 79);
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_NUMPAD0 + 7));
}

TEST_F(KeyState, DeactivationForgetsHeldKeys)
{
    send(QEvent::KeyPress, Qt::Key_Space);
    ASSERT_TRUE(vemo::isKeyDown(vemo::VK_SPACE));
    QApplicationStateChangeEvent e(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qGuiApp, &e);
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_SPACE));
}

TEST_F(KeyState, ModifiersComeFromTheWindowSystem)
{
    QWindow window;
    window.create();
    // Delivered as a window-system event: updates Qt's modifier state.
    qt_handleKeyEvent(&window, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(vemo::isKeyDown(vemo::VK_SHIFT));
    EXPECT_TRUE(vemo::isKeyDown(vemo::VK_LSHIFT));
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_CONTROL));
    qt_handleKeyEvent(&window, QEvent::KeyPress, Qt::Key_Control,
                      Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(vemo::isKeyDown(vemo::VK_CONTROL));
    qt_handleKeyEvent(&window, QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
    qt_handleKeyEvent(&window, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_SHIFT));
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_CONTROL));
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_MENU));

    // A tracked Shift press alone does not make Shift down: the window
    // system's modifier state decides.
    send(QEvent::KeyPress, Qt::Key_Shift);
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_SHIFT));
    send(QEvent::KeyRelease, Qt::Key_Shift);
}

// The modifiers of every input event the window system delivers are the
// held ones until the next: a pen stroke reads them without a round trip to
// the display. An event the program makes up itself says nothing of them.
TEST_F(KeyState, ModifiersHeldAreThoseOfTheLatestWindowSystemEvent)
{
    QWindow window;
    window.resize(20, 20);
    window.create();
    // Delivered as the window system's own events.
    auto moveTo = [&](int x, Qt::KeyboardModifiers mods) {
        QTest::mouseEvent(QTest::MouseMove, &window, Qt::NoButton, mods, QPoint(x, 5));
    };
    auto heldElsewhere = [](int vk) {
        bool held = false;
        std::thread t([&] { held = vemo::isKeyDown(vk); });
        t.join();
        return held;
    };
    qt_handleKeyEvent(&window, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    moveTo(3, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(vemo::isKeyDown(vemo::VK_SHIFT));
    EXPECT_TRUE(vemo::isKeyDown(vemo::VK_MENU));
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_CONTROL));
    EXPECT_TRUE(heldElsewhere(vemo::VK_RMENU));

    QMouseEvent madeUp(QEvent::MouseMove, QPointF(4, 5), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &madeUp);
    EXPECT_TRUE(vemo::isKeyDown(vemo::VK_SHIFT));
    EXPECT_TRUE(vemo::isKeyDown(vemo::VK_MENU));

    moveTo(6, Qt::ShiftModifier);
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_MENU));
    EXPECT_FALSE(heldElsewhere(vemo::VK_MENU));
    qt_handleKeyEvent(&window, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_FALSE(vemo::isKeyDown(vemo::VK_SHIFT));
    EXPECT_FALSE(heldElsewhere(vemo::VK_SHIFT));
}

// Whatever shows the held keys is told of every change, also of the ones
// no key event brings: the keyboard going to another window forgets what
// was held, and a modifier whose release a dialog's blocked window dropped
// is found up by asking the window system.
TEST_F(KeyState, HeldKeysAreToldAlsoWhenTheirReleaseIsLost)
{
    int told = 0;
    const vemo::TKeyChangeListener before = vemo::setKeyChangeListener([&told] { ++told; });
    QWindow canvas;
    canvas.resize(20, 20);
    canvas.show();
    canvas.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &canvas);
    qt_handleKeyEvent(&canvas, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);

    struct Step {
        const char* name;
        std::function<void()> act;
        bool spaceDown;
        bool ctrlDown;
    };
    QWindow dialog;
    dialog.resize(10, 10);
    dialog.setModality(Qt::ApplicationModal);
    const Step steps[] = {
        {"Space pressed", [&] { send(QEvent::KeyPress, Qt::Key_Space); }, true, false},
        {"Ctrl pressed",
         [&] { qt_handleKeyEvent(&canvas, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier); }, true, true},
        {"a dialog takes the keyboard",
         [&] {
             dialog.show();
             dialog.requestActivate();
             QTRY_COMPARE(QGuiApplication::focusWindow(), &dialog);
         },
         false, false},
        {"Ctrl pressed in the dialog",
         [&] { qt_handleKeyEvent(&dialog, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier); }, false, true},
        // The window system still sends the release to the window behind,
        // which the dialog blocks: Qt drops it before it is an event.
        {"Ctrl let go in the blocked window",
         [&] {
             qt_handleKeyEvent(&canvas, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
             QTRY_VERIFY_WITH_TIMEOUT(!vemo::isKeyDown(vemo::VK_CONTROL), 5000);
         },
         false, false},
    };
    for (const Step& step : steps) {
        const int toldBefore = told;
        step.act();
        EXPECT_EQ(vemo::isKeyDown(vemo::VK_SPACE), step.spaceDown) << step.name;
        EXPECT_EQ(vemo::isKeyDown(vemo::VK_CONTROL), step.ctrlDown) << step.name;
        EXPECT_GT(told, toldBefore) << step.name << ": nobody was told";
    }
    const int toldAfter = told;
    send(QEvent::KeyRelease, Qt::Key_Space); // up already: no news
    EXPECT_EQ(told, toldAfter);
    dialog.hide();
    vemo::setKeyChangeListener(before);
}

TEST_F(KeyState, OutOfRangeKeysAreUp)
{
    EXPECT_FALSE(vemo::isKeyDown(0));
    EXPECT_FALSE(vemo::isKeyDown(-1));
    EXPECT_FALSE(vemo::isKeyDown(256));
    EXPECT_FALSE(vemo::isKeyDown(100000));
}

TEST_F(KeyState, OtherThreadsReadTheTrackedState)
{
    send(QEvent::KeyPress, Qt::Key_D);
    bool seen = false;
    std::thread t([&] { seen = vemo::isKeyDown('D'); });
    t.join();
    EXPECT_TRUE(seen);
    send(QEvent::KeyRelease, Qt::Key_D);
    EXPECT_TRUE(vemo::installKeyTracker()); // a second install changes nothing
    EXPECT_FALSE(vemo::isKeyDown('D'));
}

class WaitCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!app())
            GTEST_SKIP() << "another application object exists";
    }
    static bool overrideIsWait()
    {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c && c->shape() == Qt::WaitCursor;
    }
};

TEST_F(WaitCursor, NestedBeginsUnwindInOrder)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const int count0 = vemo::waitCursorCount();
    const vemo::TCursorHandle outer = vemo::beginWaitCursor();
    const vemo::TCursorHandle inner = vemo::beginWaitCursor();
    EXPECT_EQ(vemo::waitCursorCount(), count0 + 2);
    EXPECT_TRUE(overrideIsWait());

    vemo::restoreCursor(inner);
    EXPECT_TRUE(overrideIsWait()); // the outer operation still runs
    vemo::restoreCursor(outer);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(vemo::waitCursorCount(), count0 + 2); // never counted down
}

TEST_F(WaitCursor, RestoringTwiceOrEmptyDoesNotPopOtherCursors)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor)); // someone else's
    const vemo::TCursorHandle h = vemo::beginWaitCursor();
    vemo::restoreCursor(h);
    vemo::restoreCursor(h);
    vemo::restoreCursor(vemo::TCursorHandle());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WaitCursor, OtherThreadsOnlyCount)
{
    const int count0 = vemo::waitCursorCount();
    vemo::TCursorHandle h;
    std::thread t([&] { h = vemo::beginWaitCursor(); });
    t.join();
    EXPECT_EQ(vemo::waitCursorCount(), count0 + 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    vemo::restoreCursor(h); // restores nothing
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A tool that reads documents with no windows at all (a plain core
// application) goes through the same readers: the wait cursor only counts
// there, it does not reach for a cursor the application does not have.
int waitCursorUnderACoreApplication()
{
    int argc = 1;
    char name[] = "test_core";
    char* argv[] = {name, nullptr};
    QCoreApplication core(argc, argv);
    const int count0 = vemo::waitCursorCount();
    vemo::restoreCursor(vemo::beginWaitCursor());
    return vemo::waitCursorCount() == count0 + 1 ? 0 : 1;
}

TEST(WaitCursorWithoutWindows, ACoreApplicationOnlyCounts)
{
    // A child of its own, run afresh, where no other application exists yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(waitCursorUnderACoreApplication()), ::testing::ExitedWithCode(0), "");
}

} // namespace
