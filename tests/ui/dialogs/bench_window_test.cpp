// The Benchmark Log window's measurement buttons: what each writes with and
// without a document, the thread selector, and the Improvement line that an
// MT time of 0 leaves out. Times come from a scripted clock and scripted
// benchmarks, so no result depends on how busy the machine is.
#include "ui/dialogs/logs/dialog_bench.h"

#include "_manga/manga_doc.h"
#include "brush/brush_info.h"
#include "canvas/canvas_core.h"
#include "core/parallel_for.h"
#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// An empty log still splits into one empty string, so the result has at least one entry. The tests
// compare these counts before and after a click, and use one as the offset from which new lines
// are read.
QStringList logLines(const DialogBench& d)
{
    return d.log()->toPlainText().split(QLatin1Char('\n'));
}

// The text must match exactly, since "UpdateView" is also the beginning of two other buttons'
// texts. A button that is not found fails the test without stopping it, so the checks after the
// click still run.
void click(DialogBench& d, const char* text)
{
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == QLatin1String(text)) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button " << text;
}

// A window with scripted times: each clock read takes the next value (the
// last one repeats), each parallel benchmark the next figure; the stroke
// runs write one line and count the windows they would open.
class BenchWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets need a QApplication, so this comes before the window is made. A fatal failure
        // here makes gtest skip the test body.
        ASSERT_TRUE(vemo::test::offscreenApplication());
        window = std::make_unique<DialogBench>();
        TBenchHooks hooks;
        // The hook reads withDocument at each call, so a test can take the document away after the
        // hooks are set.
        hooks.currentCore = [this] { return withDocument ? &core : nullptr; };
        hooks.currentBrush = [] {
            vemo::CBrushInfo brush;
            brush.name = L"Test Pen";
            return brush;
        };
        hooks.openImage = [this](const vemo::CImageTile32&) { ++opened; };
        hooks.clock = [this] {
            // The last value stays in the queue, so front() has something to return however often
            // the clock is read, provided the test put in at least one value.
            const int64_t v = clock.front();
            if (clock.size() > 1)
                clock.pop_front();
            return v;
        };
        hooks.parallelBenchmark = [this](int) {
            const int v = figures.front();
            if (figures.size() > 1)
                figures.pop_front();
            return v;
        };
        hooks.strokeBenchmark = [](int kind, vemo::CImageTile32&,
                                   std::vector<std::wstring>& lines) {
            lines.push_back(L"stroke " + std::to_wstring(kind));
            return 1;
        };
        // The 7 returned here is the time that the "Stroke (Current)" report shows as "7 [ms]".
        hooks.brushBenchmark = [](const vemo::CBrushInfo&, vemo::CImageTile32&,
                                  std::vector<std::wstring>& b, std::vector<std::wstring>& v) {
            b = {L"brush line"};
            v = {L"view line"};
            return 7;
        };
        window->setHooks(hooks);
        window->show();
        ASSERT_TRUE(core.initDocument32(300, 200, 0));
        core.setViewSize(120, 80);
        // Taken last, so that lines written while the window was being set up do not count as
        // output of the test.
        start = logLines(*window).size();
    }
    // The thread count belongs to the process and not to the window, so a cap chosen in one test
    // would otherwise carry over into the next.
    void TearDown() override { (void)vemo::setThreadCount(0); }
    // The lines written since the start.
    QStringList written() const { return logLines(*window).mid(start); }

    // The core holds a pointer to the services and the hooks hand the core to the window. Members
    // are destroyed in reverse order, so the window goes first, then the core, then the services.
    vemo::test::CCanvasServices services;
    vemo::CCanvasCore core{&services};
    std::unique_ptr<DialogBench> window;
    bool withDocument = true;
    std::deque<int64_t> clock{0};
    std::deque<int> figures{0};
    int opened = 0;
    int start = 0;
};

TEST_F(BenchWindow, WithoutADocumentOnlyTheStrokeAndTheoryButtonsWrite)
{
    withDocument = false;
    struct Case {
        const char* button;
        bool writes;
    };
    const Case cases[] = {
        {"UpdateView", false},
        {"UpdateView Dirty", false},
        {"UpdateView Dirty MT x10", false},
        {"ViewCache", false},
        {"Mipmap", false},
        {"Update Vector", false},
        {"Stroke", true},
        {"Stroke (Current)", true},
        {"Theoretical Value", true},
        {"Theoretical Value 2", true},
    };
    for (const Case& c : cases) {
        const int before = logLines(*window).size();
        click(*window, c.button);
        EXPECT_EQ(logLines(*window).size() > before, c.writes) << c.button;
    }
    // Four built-in strokes and the current brush's: a window each.
    EXPECT_EQ(opened, 5);
}

TEST_F(BenchWindow, TheImprovementLineIsLeftOutWhenTheMtTimeIsZero)
{
    struct Case {
        int mt, st;
        const char* improvement; // null: no such line
    };
    const Case cases[] = {
        {20, 60, "Improvement: x3"}, {40, 50, "Improvement: x1.25"}, {0, 50, nullptr}};
    for (const Case& c : cases) {
        // Moving the start forward makes written() return this case's lines alone.
        start = logLines(*window).size();
        // The MT figure is taken first and the ST figure second. The factor is ST / MT: 60 / 20
        // gives x3 and 50 / 40 gives x1.25, while an MT of 0 has no quotient.
        figures = {c.mt, c.st};
        click(*window, "Theoretical Value");
        QStringList expected{QStringLiteral("Theoretical (MT): %1 [ms]").arg(c.mt),
                             QStringLiteral("Theoretical (ST): %1 [ms]").arg(c.st)};
        if (c.improvement)
            expected << QString::fromLatin1(c.improvement);
        EXPECT_EQ(written(), expected) << c.mt;
    }
}

TEST_F(BenchWindow, UpdateViewWritesTheReportsTheTimesAndTheFrameRates)
{
    // MT from 0 to 20 ms, ST from 20 to 80 ms.
    clock = {0, 20, 20, 80};
    click(*window, "UpdateView");
    const QStringList lines = written();
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("rsz tmp ")));
    // The frame rate is 1000 / time cut to a whole number: 1000 / 20 is 50, and 1000 / 60 is
    // 16.67, shown as 16.
    EXPECT_EQ(lines[1], QStringLiteral("UpdateView (MT): 20 [ms] 50 [fps]"));
    EXPECT_EQ(lines[2], QString(25, QLatin1Char('-')));
    EXPECT_EQ(lines[4], QStringLiteral("UpdateView (ST): 60 [ms] 16 [fps]"));
    EXPECT_EQ(lines[6], QStringLiteral("Improvement: x3"));
    EXPECT_EQ(lines[7], QString(25, QLatin1Char('-')));

    // An MT time of 0 drops the frame rate, keeping the blank, and the
    // Improvement line with its dashes.
    start = logLines(*window).size();
    clock = {5, 5, 5, 9};
    click(*window, "UpdateView");
    const QStringList zero = written();
    ASSERT_EQ(zero.size(), 6);
    EXPECT_EQ(zero[1], QStringLiteral("UpdateView (MT): 0 [ms] "));
    EXPECT_EQ(zero[4], QStringLiteral("UpdateView (ST): 4 [ms] 250 [fps]"));

    // Ten dirty updates give one MT line and no ST run.
    start = logLines(*window).size();
    // Two values cover the whole run: 0 at its start and 30 at its end.
    clock = {0, 30};
    click(*window, "UpdateView Dirty MT x10");
    const QStringList ten = written();
    ASSERT_EQ(ten.size(), 3);
    EXPECT_EQ(ten[1], QStringLiteral("UpdateView Dirty (MT): 30 [ms]"));
}

TEST_F(BenchWindow, ViewCacheHalvesThePreviewUntilItFitsAndTheSwitchComesBack)
{
    // Switched off beforehand, so the check at the end tells a restored setting from one that is
    // simply switched on. It is switched on again afterwards because TearDown resets the thread
    // count but not this switch.
    vemo::setMultiThreadEnabled(false);
    ASSERT_TRUE(core.initDocument32(3000, 2000, 0));
    click(*window, "ViewCache");
    const QStringList lines = written();
    EXPECT_TRUE(lines.contains(QStringLiteral("Size: 3000 * 2000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Size: 1500 * 1000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Size: 750 * 500")));
    // One row of dashes for each of the three sizes; a further halving to 375 * 250 would add
    // another.
    EXPECT_EQ(lines.count(QString(43, QLatin1Char('-'))), 3);
    EXPECT_FALSE(vemo::isMultiThreadEnabled());
    vemo::setMultiThreadEnabled(true);
}

TEST_F(BenchWindow, TheThreadSelectorCapsTheWorkersAndItsFirstItemRestoresTheAutomaticCount)
{
    QComboBox* combo = window->threadCombo();
    // The default item plus 1 to 16 threads, so from 1 on an item's index is also its thread
    // count. The default's label is held to the same range: 24 ideal threads would read "Default
    // (16)".
    ASSERT_EQ(combo->count(), 17);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->itemText(0),
              QStringLiteral("Default (%1)").arg(qBound(1, vemo::idealThreadCountUnclamped(), 16)));
    EXPECT_EQ(combo->itemText(4), QStringLiteral("4 Threads"));
    EXPECT_TRUE(vemo::isThreadCountAutomatic());
    combo->setCurrentIndex(4);
    EXPECT_EQ(vemo::threadCount(), 4);
    EXPECT_FALSE(vemo::isThreadCountAutomatic());
    combo->setCurrentIndex(0);
    EXPECT_TRUE(vemo::isThreadCountAutomatic());
    EXPECT_EQ(vemo::threadCount(), vemo::idealThreadCount());
}

TEST_F(BenchWindow, TheStrokeButtonsWriteTheirRunsAndOpenTheirPictures)
{
    // Four kinds are run, 0 to 3, and each adds its scripted line and opens one picture. The
    // current brush adds one more picture, which takes the count from 4 to 5.
    click(*window, "Stroke");
    QStringList lines = written();
    EXPECT_EQ(lines, (QStringList{"stroke 0", "stroke 1", "stroke 2", "stroke 3"}));
    EXPECT_EQ(opened, 4);
    start = logLines(*window).size();
    click(*window, "Stroke (Current)");
    lines = written();
    EXPECT_EQ(lines,
              (QStringList{QString(), QString(23, QLatin1Char('-')), "Test Pen  7 [ms]",
                           QString(23, QLatin1Char('-')), "[Brush]", "brush line", QString(),
                           "[View]", "view line"}));
    EXPECT_EQ(opened, 5);
}

} // namespace
