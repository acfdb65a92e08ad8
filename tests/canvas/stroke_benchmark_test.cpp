// The stroke benchmark and the timing reports it hands back: the fixed
// stroke's path and pressures, a run that paints and leaves the profiler
// switch as it found it, the labelled layout of the built-in runs.
#include "canvas/stroke_benchmark.h"

#include "brush/brush_info.h"
#include "canvas/canvas_core.h"
#include "canvas/stroke_reports.h"
#include "core/profiler.h"
#include "support/canvas_app_services.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(StrokeBenchmark, TheStrokeRunsOnceRoundTheEllipseWithRisingPressure)
{
    struct Case {
        int event;
        double x, y, pressure;
    };
    const Case cases[] = {
        {0, 950.0, 500.0, 0.1},
        {250, 500.0, 950.0, 0.325},
        {500, 50.0, 500.0, 0.55},
    };
    for (const Case& c : cases) {
        const TBenchmarkEvent e = benchmarkEvent(c.event, 1000, 1000);
        EXPECT_NEAR(e.x, c.x, 1e-9) << c.event;
        EXPECT_NEAR(e.y, c.y, 1e-9) << c.event;
        EXPECT_NEAR(e.pressure, c.pressure, 1e-12) << c.event;
    }
    // Odd sizes take the integer halves as the centre.
    EXPECT_NEAR(benchmarkEvent(0, 1001, 201).y, 100.0, 1e-9);
}

TEST(StrokeBenchmark, ARunPaintsItsOwnCanvasAndLeavesTheProfilerSwitchAsItWas)
{
    for (bool on : {false, true}) {
        profiler()->setEnabled(on);
        CBrushInfo brush;
        brush.resetKind();
        brush.setRadius(8, true);
        CImageTile32 pixels;
        std::vector<std::wstring> canvasReport{L"old"}, strokeReport{L"old"};
        profiler()->resetSlot(18);
        const int ms =
            runBrushBenchmark(300, 200, 150, 100, brush, pixels, canvasReport, strokeReport);
        // The release flushed the smoothing window, timed as the last segment.
        EXPECT_GT(profiler()->totalTicks(18), 0) << on;
        EXPECT_GE(ms, 0);
        EXPECT_EQ(profiler()->enabled(), on);
        ASSERT_EQ(pixels.width, 300);
        ASSERT_EQ(pixels.height, 200);
        // The stroke passes the right-hand point of the ellipse and leaves
        // the centre alone.
        EXPECT_NE(pixels.getPixel(285, 100) >> 24, 0u) << on;
        EXPECT_EQ(pixels.getPixel(150, 100) >> 24, 0u) << on;
        ASSERT_EQ(strokeReport.size(), 1u);
        EXPECT_EQ(strokeReport[0].rfind(L"rsz tmp ", 0), 0u);
        ASSERT_GE(canvasReport.size(), 2u);
        // The dabs the ellipse placed (the pen's samples are gone once it is
        // released), and the length of their path: about
        // the ellipse's perimeter, some 714 pixels for semi-axes 135 and 90.
        const std::wstring& counts = canvasReport[canvasReport.size() - 2];
        ASSERT_EQ(counts.rfind(L"input vertex ", 0), 0u) << counts;
        const size_t arrow = counts.find(L" -> fragment ");
        ASSERT_NE(arrow, std::wstring::npos);
        EXPECT_GT(std::stoi(counts.substr(arrow + 13)), 10);
        const std::wstring& lengths = canvasReport.back();
        ASSERT_EQ(lengths.rfind(L"frag len: ", 0), 0u) << lengths;
        const double length = std::stod(lengths.substr(10));
        EXPECT_GT(length, 500.0);
        EXPECT_LT(length, 900.0);
        EXPECT_NE(lengths.find(L" scat sum: 0.00000"), std::wstring::npos) << "no scatter brush";
        // The run records (whatever the switch was): the dab line counts
        // the dabs that drew.
        bool counted = false;
        for (const std::wstring& line : canvasReport)
            if (const size_t at = line.find(L"mbd_draw_times "); at != std::wstring::npos)
                counted = std::stoi(line.substr(at + 15)) > 10;
        EXPECT_TRUE(counted) << on;
    }
    profiler()->setEnabled(false);
}

TEST(StrokeBenchmark, AnUnknownKindDrawsTheDefaultBrushUnderAnEmptyLabel)
{
    CImageTile32 pixels;
    std::vector<std::wstring> lines{L"kept"};
    const int ms = runBenchmark(7, pixels, lines);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], L"kept");
    EXPECT_EQ(lines[1], L"");
    EXPECT_EQ(lines[2], std::wstring(32, L'-'));
    EXPECT_EQ(lines[3], L" " + std::to_wstring(ms) + L" ms");
    EXPECT_EQ(lines[4], std::wstring(32, L'-'));
    EXPECT_EQ(lines[5], L"[Brush]");
    EXPECT_EQ(lines[lines.size() - 2], L"[View]");
    EXPECT_EQ(lines[lines.size() - 3], L"");
    EXPECT_EQ(pixels.width, 5000);
    EXPECT_EQ(benchmarkLabel(0), L"Stroke OldPen (8): ");
    EXPECT_EQ(benchmarkLabel(3), L"Stroke Unified (AA Soft): ");
}

TEST(StrokeReports, ZeroedSlotsGiveTheShortFormsOfTheReports)
{
    profiler()->clearAll();
    test::CCanvasServices services;
    CCanvasCore core(&services);
    ASSERT_TRUE(core.initDocument32(64, 64, 0));
    const std::vector<std::wstring> debug = canvasDebugReport(core);
    // No stroke phases: no first line, an empty second line, no dab lines.
    ASSERT_EQ(debug.size(), 3u);
    EXPECT_EQ(debug[0], L"");
    EXPECT_EQ(debug[1], L"input vertex 0 -> fragment 0");
    EXPECT_EQ(debug[2], L"frag len: 0.00 frag len 2: 0.00 scat sum: 0.00000");
    EXPECT_EQ(strokeTimingReport()[0],
              L"rsz tmp 0,  raster mip 0,  raster mip count 0,  draw mip 0,  draw line 0,  blt rot "
              L"0,  post 0,  [Total] 0");
    // A count in slot 3 stays out of the total.
    profiler()->setEnabled(true);
    profiler()->count(3);
    profiler()->setEnabled(false);
    EXPECT_NE(strokeTimingReport()[0].find(L"raster mip count 1,"), std::wstring::npos);
    EXPECT_NE(strokeTimingReport()[0].find(L"[Total] 0"), std::wstring::npos);
    resetStrokeTimers();
    EXPECT_EQ(profiler()->totalMs(3), 0);
    const std::vector<std::wstring> fill = fillTimingReport();
    ASSERT_EQ(fill.size(), 3u);
    EXPECT_EQ(fill[0], L"Total: 0");
    EXPECT_EQ(fill[2].rfind(L",  fld 0", 0), 0u);
    EXPECT_EQ(selectionTimingReport().size(), 2u);
    EXPECT_EQ(undoTimingReport()[0], L"restore 0,  undo 0,  cut 0,  trans 0,  move 0,  edit 0");
}

TEST(StrokeReports, TheMemoryLineGivesMegabytesAndSmallUndoWithTwoDecimals)
{
    EXPECT_EQ(memoryReportLine(3 << 20, (5 << 20) + 7, 12.9, 64.0, 524288),
              L"[L] 3 MB  [V] 5 MB  [M] 12/64 MB  [U] 0.50 MB");
    EXPECT_EQ(memoryReportLine(0, 0, 0, 0, 10485760), L"[L] 0 MB  [V] 0 MB  [M] 0/0 MB  [U] 10 MB");
    EXPECT_EQ(memoryReportLine(0, 0, 0, 0, 10485759).substr(36), L"10.00 MB");
    EXPECT_EQ(memoryReportLine(0, 0, 0, 0, 0).substr(36), L"0 MB");

    test::CCanvasServices services;
    CCanvasCore core(&services);
    ASSERT_TRUE(core.initDocument32(2048, 1024, 0));
    const std::wstring line = memoryReport(core);
    EXPECT_EQ(line.rfind(L"[L] ", 0), 0u) << line;
    EXPECT_NE(line.find(L"  [V] "), std::wstring::npos) << line;
    EXPECT_NE(line.find(L"  [U] "), std::wstring::npos) << line;
}

} // namespace
} // namespace vemo
