// The Debug Log and Benchmark Log as sinks: nothing before they are opened
// or while hidden, the shared entry numbering, the status lines, the
// stopwatch lines, the profiler switch.
#include "core/profiler.h"
#include "support/offscreen_application.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/logs/dialog_bench.h"
#include "ui/dialogs/logs/dialog_debug.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextEdit>

namespace {

// Drives two process-wide log windows through the free functions that write to them, then reads
// back their text, split here into paragraphs, or their status labels. Entries go through a
// window's gates and visibility before they are written and numbered, while status lines pass even
// when the window is hidden. Opening must come first, as the window accessors give null until
// then. The fixture ties the cases together by noting the running entry count before each one and
// deleting the windows after it.
QStringList paragraphs(const QTextEdit* edit)
{
    return edit->toPlainText().split(QLatin1Char('\n'));
}

// The windows are process-wide; each case ends by deleting them, so the next
// one (in the same process or not) opens new ones. The entry count is never
// reset, so cases compare with its value at their start.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vemo::test::offscreenApplication());
        firstLine = debugLogLineCount();
    }
    void TearDown() override
    {
        // Deleting null is harmless, so this also suits cases that opened one window or none.
        delete debugLogWindow();
        delete benchmarkLogWindow();
    }
    // The number shown is the count before the entry was written: with a count of 5 at the start,
    // entry(0, "A") is "[5] A" and entry(1, "B") is "[6] B".
    QString entry(int n, const char* text) const
    {
        return QStringLiteral("[%1] ").arg(firstLine + n) + QString::fromUtf8(text);
    }

    int firstLine = 0;
};

TEST_F(LogTest, NothingIsWrittenBeforeAWindowWasOpened)
{
    debugLog(QStringLiteral("A"));
    debugLogWM(QStringLiteral("B"));
    debugStatus(0, QStringLiteral("C"));
    benchLog(QStringLiteral("D"));
    EXPECT_EQ(debugLogWindow(), nullptr);
    EXPECT_EQ(benchmarkLogWindow(), nullptr);
    EXPECT_EQ(debugLogLineCount(), firstLine);
}

TEST_F(LogTest, EntriesAreNumberedAcrossBothGatesAndFollowedByABlankLine)
{
    openDebugLog();
    DialogDebug* log = debugLogWindow();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->windowTitle(), QStringLiteral("Debug Log"));
    debugLog(QStringLiteral("A"));
    debugLog(QStringLiteral("B"));
    EXPECT_EQ(paragraphs(log->log()), (QStringList{entry(0, "A"), "", entry(1, "B"), ""}));

    // A closed gate writes nothing and leaves no gap; the other gate goes on
    // with the same count.
    log->addLogCheck()->setChecked(false);
    debugLog(QStringLiteral("lost"));
    log->addWmLogCheck()->setChecked(true);
    debugLogWM(QStringLiteral("wm"));
    // The first four paragraphs are A, B and their blank lines. The entry refused above used up no
    // number, so this one is 2.
    EXPECT_EQ(paragraphs(log->log()).mid(4), (QStringList{entry(2, "wm"), ""}));

    // Clearing empties the text but neither restarts the numbering nor touches the check boxes.
    log->onClear(false);
    EXPECT_TRUE(log->log()->toPlainText().isEmpty());
    EXPECT_EQ(debugLogLineCount(), firstLine + 3);
    EXPECT_TRUE(log->addWmLogCheck()->isChecked());
}

TEST_F(LogTest, HiddenWindowTakesNoEntriesButKeepsItsStatusLines)
{
    openDebugLog();
    DialogDebug* log = debugLogWindow();
    log->hide();
    debugLog(QStringLiteral("lost"));
    debugStatus(8, QStringLiteral("[1] mangaUpdate"));
    EXPECT_TRUE(log->log()->toPlainText().isEmpty());
    EXPECT_EQ(log->statusLabel(8)->text(), QStringLiteral("[1] mangaUpdate"));
    openDebugLog();
    EXPECT_EQ(debugLogWindow(), log); // the same window again
    EXPECT_TRUE(log->isVisible());
}

TEST_F(LogTest, StatusLinesAndTheirRange)
{
    openDebugLog();
    DialogDebug* log = debugLogWindow();
    struct Case {
        uint32_t ms;
        const char* text;
    };
    // The rate is 1000 / ms cut to a whole number: 1000 / 16 = 62.5 gives 62. Zero milliseconds
    // gives 0 instead of a division by zero.
    for (const Case& c : {Case{16, "mouseMove: 16 ms -> 62 fps"}, Case{3, "mouseMove: 3 ms -> 333 fps"},
                          Case{0, "mouseMove: 0 ms -> 0 fps"}}) {
        debugStatusFps(1, QStringLiteral("mouseMove"), c.ms);
        EXPECT_EQ(log->statusLabel(1)->text(), QString::fromLatin1(c.text));
    }
    // Indexes outside the range are ignored; the loop below shows that they changed no other
    // label.
    debugStatus(9, QStringLiteral("x"));
    debugStatus(-1, QStringLiteral("x"));
    for (int i = 0; i < DialogDebug::kStatusLines; ++i) {
        if (i != 1) {
            EXPECT_EQ(log->statusLabel(i)->text(), QStringLiteral("---")) << i;
        }
    }
}

TEST_F(LogTest, BenchmarkLogTakesLinesOnlyWhileShownAndTimesRunningTotals)
{
    openBenchmarkLog();
    DialogBench* bench = benchmarkLogWindow();
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(bench->windowTitle(), QStringLiteral("Benchmark Log"));
    // A new window holds a heading and an empty paragraph, so lines written later start at index
    // 2.
    const QStringList start = paragraphs(bench->log());
    ASSERT_EQ(start.size(), 2);
    EXPECT_TRUE(start[0].endsWith(QStringLiteral(" Threads CPU")));
    EXPECT_TRUE(start[1].isEmpty());

    benchLogLines({L"Resize: 12 [ms]", L"Wide ü"});
    benchTimerStart();
    // The elapsed time varies from run to run, so the checks cover just the label in front and the
    // unit behind.
    benchTimerLog(QStringLiteral("MotionBlur: "));
    const QStringList lines = paragraphs(bench->log());
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[2], QStringLiteral("Resize: 12 [ms]"));
    EXPECT_EQ(lines[3], QStringLiteral("Wide ü"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("MotionBlur: ")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" [ms]")));

    bench->hide();
    benchLog(QStringLiteral("lost"));
    EXPECT_EQ(paragraphs(bench->log()).size(), 5);
}

TEST_F(LogTest, ShowingALogSwitchesTheProfilerOnAndHidingEitherSwitchesItOff)
{
    vemo::profiler()->setEnabled(false);
    openDebugLog();
    EXPECT_TRUE(vemo::profiler()->enabled());
    openBenchmarkLog();
    // The debug log is still visible here, yet the profiler goes off: the switch follows the
    // latest show or hide and does not count open windows.
    benchmarkLogWindow()->hide();
    EXPECT_FALSE(vemo::profiler()->enabled());
    debugLogWindow()->hide();
    EXPECT_FALSE(vemo::profiler()->enabled());
}

TEST_F(LogTest, InformationGivesTheScreenAndTheScale)
{
    openDebugLog();
    DialogDebug* log = debugLogWindow();
    // The information lines bypass this gate. They also take no number and no blank line after
    // them, which is why two paragraphs are the whole text and the count stays put.
    log->addLogCheck()->setChecked(false);
    log->onInfo(false);
    const QStringList lines = paragraphs(log->log());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("logicalDotsPerInchX: ")));
    EXPECT_EQ(lines[1], QStringLiteral("UIMag: 1"));
    EXPECT_EQ(debugLogLineCount(), firstLine);
}

} // namespace
