/*
 * Times one synthetic stroke sent through a real canvas core as pointer input. runBenchmark picks
 * the brush and formats the result, while runBrushBenchmark builds a private state, core and
 * document, feeds them the events from benchmarkEvent and copies the pixels and reports out before
 * all of it is destroyed. The profiler is the shared part: its slots are emptied before and after
 * a runBenchmark call, and its switch is restored once the run's objects are gone.
 */
#include "canvas/stroke_benchmark.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_hooks.h"
#include "canvas/canvas_view.h"
#include "canvas/document_slot.h"
#include "canvas/pen_state.h"
#include "canvas/stroke_reports.h"
#include "canvas/view_navigator.h"
#include "core/profiler.h"
#include "core/text_convert.h"
#include "core/timer.h"
#include "image/tile_copy.h"

#include <cmath>

namespace vemo {

namespace {

constexpr int kBenchmarkPointerId = 123;
constexpr double kBenchmarkTurn = 2.0 * 3.14159265358979323846;

// A state of its own for the run: shared parts, pen state and one slot
// table, thrown away at the end so nothing of the run stays behind.
class CBenchmarkServices : public CCanvasAppServices {
public:
    CDocumentSlot* allocSlot() override { return table.allocSlot(*this); }
    CDocumentSlot* retainSlot(CDocumentSlot* slot) override { return table.retainSlot(slot); }
    void releaseSlot(CDocumentSlot* slot) override { table.releaseSlot(slot); }
    // New documents get the same parts that paintState() and canvasSettings() hand out, so a brush
    // set on parts.paintState before the core exists is the one its stroke uses.
    CMangaDoc* newDocument() override { return new CMangaDoc(&parts); }
    CPaintState* paintState() override { return &parts.paintState; }
    CPenState* penState() override { return &pen; }
    CCanvasSettings* canvasSettings() override { return &parts.canvasSettings; }
    bool singleTouchPaint() const override { return true; }
    bool multiTouchRotate() const override { return true; }

    TPartsBundle parts; // outlives the documents (the table goes first)
    CPenState pen;
    CDocumentSlotTable table;
};

// Between them the five calls cover slots 0 to 35.
void clearReportSlots()
{
    CProfiler* p = profiler();
    p->resetSlots8to12();
    p->resetSlots13to19();
    p->resetSlots31to35();
    p->resetSlots20to30();
    p->resetSlots0to7();
}

void setUpBrush(int kind, CBrushInfo& brush)
{
    switch (kind) {
    case 0:
        brush.resetKind();
        break;
    case 1:
    case 2:
    case 3:
        brush.initBenchmarkBrush();
        brush.unified.stroke[0].setInterval(0.05);
        brush.control = 1.0;
        if (kind == 2)
            brush.unified.setDest(1);
        if (kind == 3)
            brush.unified.stroke[0].uAASoftness = 3;
        break;
    default:
        break;
    }
    // Set after the switch, so every kind runs at the same radius whatever its set-up left there.
    brush.setRadius(50, true);
}

} // namespace

// On a 5000 by 5000 canvas event 0 lies at (4750, 2500) with pressure 0.1, and event 250, a
// quarter turn on, at (2500, 4750) with 0.325. The last event, 999, stops one step short of
// closing the ellipse, at a pressure just under 1.
TBenchmarkEvent benchmarkEvent(int i, int width, int height)
{
    const double cx = double(width / 2);
    const double cy = double(height / 2);
    const double angle = kBenchmarkTurn * i / kBenchmarkEvents;
    TBenchmarkEvent e;
    e.x = cx + std::cos(angle) * cx * 0.9;
    e.y = cy + std::sin(angle) * cy * 0.9;
    e.pressure = 0.1 + 0.9 * i / kBenchmarkEvents;
    return e;
}

int runBrushBenchmark(int width, int height, int viewWidth, int viewHeight, const CBrushInfo& brush,
                      CImageTile32& pixels, std::vector<std::wstring>& canvasReport,
                      std::vector<std::wstring>& strokeReport)
{
    CProfiler* p = profiler();
    const bool wasOn = p->enabled();
    p->setEnabled(true);

    int result = 0;
    {
        // Declared before the core, which keeps a pointer to it, so the core is destroyed first.
        CBenchmarkServices state;
        // The paint state takes a pointer to a brush it may change; the copy keeps the caller's
        // const brush untouched.
        CBrushInfo own = brush;
        state.parts.paintState.setStrokeBrush(&own);
        CCanvasCore core(&state);
        // The mouse is ignored for a while after a core starts (a touch
        // or pen release may follow); the benchmark's clock starts past it.
        core.setClock([] { return uint32_t(elapsedMs()) + uint32_t(CCanvasCore::kMouseGuardMs); });
        // If this fails, the result stays 0 and pixels and both reports keep what the caller
        // passed in.
        if (core.isValid() && core.initDocument(width, height, kLayerType32Bit, 350)) {
            core.setViewSize(viewWidth, viewHeight);
            CCanvasView* view = core.view();
            // The view must be fitted before the loop, since each event is converted to screen
            // coordinates through it.
            if (view && view->navigator())
                view->navigator()->fitToWindow();

            const int64_t start = elapsedMs();
            for (int i = 0; i < kBenchmarkEvents && view; ++i) {
                const TBenchmarkEvent e = benchmarkEvent(i, width, height);
                double sx = 0, sy = 0;
                view->canvasToScreen(e.x, e.y, sx, sy);
                if (i == 0)
                    core.press(TPenInput(sx, sy, e.pressure, kBenchmarkPointerId, kPointerMouseLeft));
                else if (i == kBenchmarkEvents - 1)
                    core.release(TPenInput(sx, sy, e.pressure, kBenchmarkPointerId, kPointerMouseLeft));
                else
                    core.move(TPenInput(sx, sy, e.pressure, kBenchmarkPointerId, kPointerMouseLeft));
            }
            result = static_cast<int>(elapsedMs() - start);

            const CMangaDoc* doc = core.document();
            const CMangaLayer* layer = doc && doc->layerCount() > 0 ? doc->layerAt(0) : nullptr;
            // Cleared first, so that a document without a layer yields an empty image and not the
            // caller's old pixels.
            pixels.clear();
            if (layer)
                (void)copyFrom(pixels, layer->grid32);
            // Both reports are built while the core still exists and before the profiler's switch
            // goes back.
            canvasReport = canvasDebugReport(core);
            strokeReport = strokeTimingReport();
        }
        // The brush copy is destroyed before the state, so the pointer to it is dropped here.
        state.parts.paintState.setStrokeBrush(nullptr);
    }
    p->setEnabled(wasOn);
    return result;
}

std::wstring benchmarkLabel(int kind)
{
    switch (kind) {
    case 0:
        return L"Stroke OldPen (8): ";
    case 1:
        return L"Stroke Unified (16): ";
    case 2:
        return L"Stroke Unified (64): ";
    case 3:
        return L"Stroke Unified (AA Soft): ";
    default:
        return std::wstring();
    }
}

int runBenchmark(int kind, CImageTile32& pixels, std::vector<std::wstring>& lines)
{
    clearReportSlots();
    CBrushInfo brush;
    setUpBrush(kind, brush);
    std::vector<std::wstring> canvasReport, strokeReport;
    const int ms =
        runBrushBenchmark(5000, 5000, 2000, 2000, brush, pixels, canvasReport, strokeReport);
    const std::wstring dashes(32, L'-');
    // Lines are appended and never cleared, so several runs can share one list.
    lines.push_back(std::wstring());
    lines.push_back(dashes);
    lines.push_back(benchmarkLabel(kind) + L" " + intToWString(ms) + L" ms");
    lines.push_back(dashes);
    lines.push_back(L"[Brush]");
    lines.insert(lines.end(), canvasReport.begin(), canvasReport.end());
    lines.push_back(std::wstring());
    lines.push_back(L"[View]");
    lines.insert(lines.end(), strokeReport.begin(), strokeReport.end());
    clearReportSlots();
    return ms;
}

} // namespace vemo
