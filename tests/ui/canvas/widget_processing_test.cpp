// The busy state and the progress strip: what each kind of report puts on
// the bar, the one-second rule, the wait cursor.
#include "support/offscreen_application.h"

#include "ui/canvas/widget_central.h"
#include "ui/widgets/widget_processing.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>
#include <QtWidgets/QProgressBar>

namespace {

// No hooks are needed, as only the strip is tested. The free busy functions are not given the
// strip; the tests see their effect through the central widget that owns it.
class ProgressStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vemo::test::offscreenApplication());
        central = std::make_unique<WidgetCentral>(nullptr);
        central->show();
    }
    QProgressBar* bar() const { return central->processing()->progressBar(); }

    std::unique_ptr<WidgetCentral> central;
};

TEST_F(ProgressStripTest, EachKindSetsTheBar)
{
    struct Case {
        const char* name;
        vemo::TProgress report;
        int minimum, maximum, value;
        const char* text;
    };
    // The literal's type picks the kind: a double is a percentage, a single int a running count.
    // 99.9 is cut to 99, not rounded up to 100, and a count starts over at each hundred, so 250
    // shows 50. A range of 0 to 0 is how QProgressBar is told to show a busy indicator.
    const Case cases[] = {
        {"percent 99.9", vemo::TProgress(99.9), 0, 100, 99, "99%"},
        {"3 of 10", vemo::TProgress(3, 10), 0, 10, 3, "3/10"},
        {"count 250", vemo::TProgress(250), 0, 100, 50, "50"},
        {"0 of 0: busy indicator", vemo::TProgress(0, 0), 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        beginBusy();
        EXPECT_EQ(progressCallback(c.report), 1) << c.name;
        EXPECT_EQ(bar()->minimum(), c.minimum) << c.name;
        EXPECT_EQ(bar()->maximum(), c.maximum) << c.name;
        EXPECT_EQ(bar()->value(), c.value) << c.name;
        // The busy indicator has no figure to compare, so its text is not checked.
        if (c.maximum > 0) {
            EXPECT_EQ(bar()->text(), QString::fromLatin1(c.text)) << c.name;
        }
        endBusy();
    }
}

TEST_F(ProgressStripTest, UnknownKindLeavesTheBarButStillAnswersGoOn)
{
    beginBusy();
    // Gives the bar a known state first; a 9 in place of the 3 would show that the unknown kind
    // had been written to it.
    progressCallback(vemo::TProgress(3, 10));
    vemo::TProgress other;
    other.kind = 7;
    other.done = 9;
    EXPECT_EQ(progressCallback(other), 1);
    EXPECT_EQ(bar()->value(), 3);
    EXPECT_EQ(bar()->maximum(), 10);
    EXPECT_EQ(bar()->format(), QStringLiteral("%v/%m"));
    endBusy();
}

TEST_F(ProgressStripTest, StripShowsAfterTheFirstSecondUntilTheEnd)
{
    beginBusy();
    EXPECT_TRUE(central->isBusy());
    EXPECT_TRUE(isInterfaceBusy());
    EXPECT_TRUE(central->processing()->isHidden());
    // Sleeping blocks the event loop, so no timer can fire meanwhile. It is the report arriving
    // after 1.1 seconds that brings up the strip.
    QThread::msleep(1100);
    progressCallback(vemo::TProgress(50.0));
    EXPECT_FALSE(central->processing()->isHidden());
    endBusy();
    EXPECT_TRUE(central->processing()->isHidden());
    EXPECT_FALSE(central->isBusy());
    EXPECT_FALSE(isInterfaceBusy());
}

TEST_F(ProgressStripTest, EndHidesTheStripWithoutAnyReport)
{
    // Shown by hand, since no report follows that could do it.
    central->processing()->show();
    beginBusy();
    endBusy();
    EXPECT_TRUE(central->processing()->isHidden());
}

TEST_F(ProgressStripTest, WaitCursorDuringTheOperationOnly)
{
    // The override cursor is shared by the whole application, so one left over from elsewhere
    // would falsify the checks below.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    beginBusy();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    endBusy();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ProgressStripGone, BusyFunctionsWithoutAStripDoNothingHarmful)
{
    ASSERT_TRUE(vemo::test::offscreenApplication());
    {
        // Destroyed at the closing brace, which must also reset current() to null. The fixture is
        // not used because it would keep a strip alive.
        WidgetCentral central(nullptr);
    }
    EXPECT_EQ(WidgetProcessing::current(), nullptr);
    beginBusy();
    // The answer is still 1, so a long operation carries on without a strip to report to.
    EXPECT_EQ(progressCallback(vemo::TProgress(10.0)), 1);
    EXPECT_FALSE(isInterfaceBusy());
    endBusy();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
