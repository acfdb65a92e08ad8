// The overlay painter over a 1920 by 1080 view of a 4000 by 4000 document:
// a grid of 10-pixel cells and the radial ruler's guide into the work
// buffer, the symmetry lines, the curve ruler with its panel and 64 handles
// into the overlay buffer (whose clearing is the view's, not timed here),
// at every zoom step from 1/64 to 64. The grid
// draws at most one line per pixel column and row, so its cost follows the
// view's size and not the number of cells. Each pass should stay below 2 ms.
//
// BM_OverlayPassWithAnts is one tick of the marching ants over the same view
// at 100 %, with the grid and the radial guide in the work buffer as an
// update draws them (or the tick alone), the page guide and twelve guide lines shown, and an
// elliptic selection across the document: the overlay drawn whole, the
// ants traced once and then only drawn, and the screen rebuilt from the
// view's picture and the overlay (what each tick of the ants costs). A tick
// that drew no ants timed nothing and fails the run.
#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/select_outline.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "bench/bench_documents.h"
#include "brush/symmetry_ruler.h"
#include "canvas/canvas_view.h"
#include "canvas/view_navigator.h"
#include "canvas/view_overlay.h"
#include "canvas/view_transform.h"
#include "image/image32.h"
#include "image/tile_rows.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kViewW = 1920;
constexpr int kViewH = 1080;

struct TOverlayDoc : vemo::bench::TBenchDocument {
    TOverlayDoc()
    {
        (void)add();
        parts.toolState.setBrush();
        vemo::TGridSettings& grid = parts.canvasSettings.grid;
        grid.setPixelSize(10, 10);
        grid.setVisible(true);
        grid.setPixelGridVisible(true);
        parts.snapState.kind = vemo::CSnapState::kRadial;
        parts.snapState.centre = {2000, 2000};
        view = std::make_unique<vemo::CCanvasView>(doc.get());
        view->resize(kViewW, kViewH);
    }
    std::unique_ptr<vemo::CCanvasView> view;
};

TOverlayDoc& overlayDoc()
{
    static TOverlayDoc* d = new TOverlayDoc();
    return *d;
}

// range(0): the zoom step, 0 for 1/64 up to 24 for 64.
void BM_OverlayPass(benchmark::State& state)
{
    TOverlayDoc& d = overlayDoc();
    vemo::CCanvasView& view = *d.view;
    const std::vector<double>& steps = d.parts.canvasSettings.zoomSteps;
    const double zoom = steps[size_t(state.range(0)) % steps.size()];
    view.transform()->setZoom(zoom);
    view.updateView();
    vemo::CViewOverlay& painter = *view.overlayPainter();
    vemo::CImage32 work, overlay;
    (void)work.copyFrom(view.workBuffer());
    (void)overlay.resize(kViewW, kViewH);
    const vemo::TRect workClip(0, 0, work.width, work.height);
    const vemo::TRect screenClip(0, 0, kViewW, kViewH);
    vemo::CSymmetryRuler ruler;
    ruler.mode = vemo::CSymmetryRuler::kRotational;
    ruler.sectorCount = 8;
    vemo::CSnapState curve;
    overlay.fill(0);
    for (auto _ : state) {
        painter.drawGrid(work, workClip);
        painter.drawSnapGuides(work, workClip);
        painter.drawSymmetryRuler(overlay, screenClip, ruler);
        for (int i = 0; i < 64; ++i)
            painter.drawHandle(overlay, 500 + 40 * i, 500 + 20 * i, i % 2 == 0);
        benchmark::DoNotOptimize(work.getPixel(0, 0));
        benchmark::DoNotOptimize(overlay.getPixel(0, 0));
    }
    state.counters["zoom"] = zoom;
    state.counters["workPixels"] = double(work.width) * work.height;
}
BENCHMARK(BM_OverlayPass)->DenseRange(0, 24, 2)->Arg(24)->Unit(benchmark::kMicrosecond);

// The curve ruler with its smoothed path, frame, panel and handles.
void BM_CurveRuler(benchmark::State& state)
{
    TOverlayDoc& d = overlayDoc();
    vemo::CCanvasView& view = *d.view;
    view.transform()->setZoom(0.25);
    vemo::CSnapState& snap = d.parts.snapState;
    const int kind = snap.kind;
    snap.kind = vemo::CSnapState::kCurve;
    snap.curvePoints = {{200, 200}, {1200, 3000}, {2500, 600}, {3800, 3600}};
    vemo::CImage32 overlay;
    (void)overlay.resize(kViewW, kViewH);
    overlay.fill(0);
    for (auto _ : state) {
        view.overlayPainter()->drawCurveRuler(overlay, vemo::TRect(0, 0, kViewW, kViewH), false);
        benchmark::DoNotOptimize(overlay.getPixel(0, 0));
    }
    snap.kind = kind;
}
BENCHMARK(BM_CurveRuler)->Unit(benchmark::kMicrosecond);

// The overlay document with an ellipse selected across most of it, the
// page guide and guide lines shown.
TOverlayDoc& antsDoc()
{
    static TOverlayDoc* d = [] {
        auto* o = new TOverlayDoc();
        vemo::CMangaDoc& doc = *o->doc;
        doc.addSizedSelection(o->width, o->height);
        vemo::CMangaSelect* selection = doc.currentSelection();
        const double cx = o->width / 2.0, cy = o->height / 2.0;
        const double rx = o->width * 0.45, ry = o->height * 0.3;
        for (int y = int(cy - ry); y <= int(cy + ry); ++y) {
            const double t = (y - cy) / ry;
            const int half = int(rx * std::sqrt(std::max(0.0, 1.0 - t * t)));
            for (int x = int(cx) - half; x < int(cx) + half; ++x)
                selection->mask.setPixel(x, y, 255);
        }
        selection->rebuildAll();
        selection->outline.reset(&selection->mask);
        doc.comicGuide().visible = 1;
        doc.comicGuide().defined = 1;
        for (int i = 0; i < 12; ++i)
            doc.guides().push_back({i % 2, 300.0 * (i + 1)});
        o->parts.canvasSettings.showGuides = 1;
        return o;
    }();
    return *d;
}

void BM_OverlayPassWithAnts(benchmark::State& state)
{
    TOverlayDoc& d = antsDoc();
    vemo::CCanvasView& view = *d.view;
    view.transform()->setZoom(1.0);
    // The middle of the document, where the ellipse's sides cross the view.
    view.centerOn(d.width / 2.0, d.height / 2.0 + d.height * 0.3);
    view.updateView();
    vemo::CViewOverlay& painter = *view.overlayPainter();
    vemo::CImage32& work = view.workBuffer();
    const vemo::TRect workClip(0, 0, work.width, work.height);
    // The first tick traces the outline (once per selection change); the
    // ticks after it only draw.
    int phase = 0;
    if (!view.navigator()->drawSelectionOutline(phase++, 0, 0, false)) {
        state.SkipWithError("the selection has no outline");
        return;
    }
    const bool canvasMarks = state.range(0) != 0;
    long drawn = 0;
    for (auto _ : state) {
        if (canvasMarks) {
            painter.drawGrid(work, workClip);
            painter.drawSnapGuides(work, workClip);
        }
        drawn += view.navigator()->drawSelectionOutline(phase++, 0, 0, false) ? 1 : 0;
        benchmark::DoNotOptimize(view.screenImage().getPixel(0, 0));
    }
    if (drawn != long(state.iterations())) {
        state.SkipWithError("a tick drew no ants: it timed nothing");
        return;
    }
    const vemo::CSelectOutline& outline = d.doc->currentSelection()->outline;
    const vemo::CMaskOutline* level = outline.level(outline.activeLevel);
    state.counters["edges"] = level ? double(level->edges.size()) : 0.0;
}
// 1: with the grid and the guide drawn as an update draws them; 0: the
// tick of the ants alone, as their timer runs it.
BENCHMARK(BM_OverlayPassWithAnts)->ArgName("canvas_marks")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Tracing the outline of a selection over an 8000 by 8000 canvas: all of
// it selected (fill values only, as Select All leaves it) with one painted
// hole, and a painted ellipse-like band over the same size.
void BM_SelectionOutlineTrace(benchmark::State& state)
{
    constexpr int kSide = 8000;
    vemo::CImageTile8 mask;
    if (!mask.resize(kSide, kSide)) {
        state.SkipWithError("no memory for the mask");
        return;
    }
    if (state.range(0) == 0) {
        mask.fill(255);
        (void)vemo::fillRect(mask, 4000, 4000, 300, 200, 0);
    } else {
        for (int y = 0; y < kSide; ++y)
            (void)vemo::drawHLine(mask, y / 2, kSide - 1 - y / 2, y, 255, 255);
    }
    vemo::CMaskOutline outline;
    for (auto _ : state) {
        outline.build(mask);
        benchmark::DoNotOptimize(outline.edges.data());
    }
    state.counters["edges"] = double(outline.edges.size());
}
// 0: selected everywhere but a hole; 1: a painted triangle of rows.
// Measured: 119 and 130 ms when every pixel was compared, 6 and 23 ms
// with absent tiles and quiet runs of eight pixels passed over.
BENCHMARK(BM_SelectionOutlineTrace)->ArgName("painted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
