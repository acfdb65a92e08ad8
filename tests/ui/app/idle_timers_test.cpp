// Timers that sleep: a set stops once nothing happened for the quiet time,
// every kind of input starts it again, and a tick that finds work or a
// status message keeps or makes it awake.
#include "ui/app/idle_timers.h"

#include "ui/app/app_state.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QDeadlineTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace {

// Runs events until done holds or a minute passed; returns done().
bool runEventsUntil(const std::function<bool()>& done)
{
    // The limit only matters on failure: the loop ends as soon as done() holds, so a slow machine
    // gets time and a quick one does not wait.
    const QDeadlineTimer limit(60000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition met in the very last round still counts.
    return done();
}

// The timers are one instance for the whole process, so each test adds its own set and TearDown()
// must put the shared state back.
class IdleTimersTest : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        timers.setQuietMs(30);
        // Adding starts the set at once, so starts is already 1 when a test body begins.
        timers.add(&owner, [this] { ++starts; }, [this] { ++stops; });
    }
    void TearDown() override
    {
        // Removed before wake(), so that waking does not call back into this fixture. The wake
        // leaves the shared timers running for the next test.
        timers.remove(&owner);
        timers.wake();
        timers.setQuietMs(IdleTimers::kQuietMs);
    }
    // Also asks that the set's own stop callback ran. stops is not reset, so that part tells
    // something only for the first sleep of a test.
    bool sleeps() { return runEventsUntil([this] { return timers.asleep(); }) && stops > 0; }

    IdleTimers& timers = IdleTimers::instance();
    QWidget owner;
    int starts = 0;
    int stops = 0;
};

TEST_F(IdleTimersTest, EveryKindOfInputWakesTheSleepingTimers)
{
    const QPointF at(5, 5);
    const struct {
        const char* what;
        std::function<std::unique_ptr<QEvent>()> make;
    } cases[] = {
        {"key", [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier); }},
        {"pointer move",
         [at] { return std::make_unique<QMouseEvent>(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier); }},
        {"button",
         [at] {
             return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton,
                                                  Qt::NoModifier);
         }},
        {"wheel",
         [at] {
             return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                                  Qt::NoScrollPhase, false);
         }},
        {"activation", [] { return std::make_unique<QEvent>(QEvent::WindowActivate); }},
    };
    EXPECT_EQ(starts, 1) << "a set starts when it is added";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has to begin asleep, or its event would find the timers running and starts
        // would not rise.
        ASSERT_TRUE(sleeps());
        const int before = starts;
        std::unique_ptr<QEvent> event = c.make();
        // sendEvent() delivers before it returns, so the result can be checked without running the
        // event loop.
        QCoreApplication::sendEvent(&owner, event.get());
        EXPECT_FALSE(timers.asleep());
        EXPECT_EQ(starts, before + 1);
    }
}

TEST_F(IdleTimersTest, WorkFoundAndANewStatusWakeThemAndAPaintDoesNot)
{
    ASSERT_TRUE(sleeps());
    // If a repaint woke them, a window that redraws itself would keep the timers from ever
    // resting.
    QEvent paint(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&owner, &paint);
    EXPECT_TRUE(timers.asleep()) << "only input wakes them";

    // Called while asleep, this must wake the set, not merely prolong its waking time: starts goes
    // from 1 to 2, and the status text below makes it 3.
    timers.stayAwake();
    EXPECT_FALSE(timers.asleep());
    EXPECT_EQ(starts, 2);

    ASSERT_TRUE(sleeps());
    AppState::instance()->setStatusText(QStringLiteral("status shown by the idle tick"));
    EXPECT_FALSE(timers.asleep()) << "a pending status needs the idle tick";
    EXPECT_EQ(starts, 3);
}

TEST_F(IdleTimersTest, ARemovedOrDestroyedOwnerIsNeitherStartedNorStopped)
{
    int otherStarts = 0;
    {
        QObject other;
        // The owner dies at the end of this block without remove(). Its one start comes from
        // add(), and the later wake() must not add another.
        timers.add(&other, [&] { ++otherStarts; }, [] {});
    }
    timers.remove(&owner);
    // sleeps() would not do here: it needs stops above 0, and a removed owner is not told to stop.
    ASSERT_TRUE(runEventsUntil([this] { return timers.asleep(); }));
    timers.wake();
    EXPECT_EQ(otherStarts, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 0);
}

} // namespace
