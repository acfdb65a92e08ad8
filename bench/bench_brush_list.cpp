// Start-up of the brush dock with 500 brushes in the list: reading the list
// file into the list, and building the dock's panels over it. The list
// panel draws no stroke previews, so nothing here scales with the brushes'
// sizes. Aim: below 200 ms for the two together.
//
// Then the list itself: one scroll step and the repaint it causes, with
// the pointer moving over the rows meanwhile, in the small and the tall
// rows. Aim: below 16 ms a step, one frame.
#include "bench/bench_main.h"
#include "brush/paint_state.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/brush_list_store.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

namespace {

constexpr int kBrushCount = 500;

// A list file of 500 entries: the built-in brushes over and over, in a few
// groups.
struct TListFile {
    TListFile()
    {
        CBrushListData list;
        for (int g = 0; g < 5; ++g)
            list.addGroup(L"Group " + std::to_wstring(g));
        while (list.count() < kBrushCount) {
            CBrushListData builtins;
            addBuiltinBrushes(builtins);
            for (int i = 0; i < builtins.count() && list.count() < kBrushCount; ++i) {
                vemo::CBrushInfo b = *builtins.at(i);
                b.group = list.count() % 6 - 1;
                list.insert(b);
            }
        }
        path = dir.filePath(QStringLiteral("BrushNew.xml"));
        ok = saveBrushList(list, path);
    }
    QTemporaryDir dir;
    QString path;
    bool ok = false;
};

TListFile& listFile()
{
    static TListFile file;
    return file;
}

void BM_LoadBrushList(benchmark::State& state)
{
    if (!listFile().ok) {
        state.SkipWithError("list file not written");
        return;
    }
    for (auto _ : state) {
        CBrushListData list;
        benchmark::DoNotOptimize(loadBrushListOrDefaults(list, listFile().path, TBrushListKind::Brushes));
    }
    state.SetItemsProcessed(state.iterations() * kBrushCount);
}
BENCHMARK(BM_LoadBrushList)->Unit(benchmark::kMillisecond);

void BM_LoadAndBuildDock(benchmark::State& state)
{
    if (!listFile().ok) {
        state.SkipWithError("list file not written");
        return;
    }
    vemo::CPaintState paint;
    for (auto _ : state) {
        CBrushListData list;
        loadBrushListOrDefaults(list, listFile().path, TBrushListKind::Brushes);
        WidgetBrush dock(&list, &paint, {listFile().dir.path() + '/', listFile().dir.path() + '/'});
        benchmark::DoNotOptimize(&dock);
        paint.setStrokeBrush(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kBrushCount);
}
BENCHMARK(BM_LoadAndBuildDock)->Unit(benchmark::kMillisecond);

// Scrolls the 500-brush list down a few rows at a time (up again at the
// end), repainting at once, with a pointer move over the list between; the
// icons of rows already seen are kept, as while the user scrolls back and
// forth.
void BM_ScrollAndRepaintList(benchmark::State& state)
{
    if (!listFile().ok) {
        state.SkipWithError("list file not written");
        return;
    }
    vemo::CPaintState paint;
    CBrushListData list;
    loadBrushListOrDefaults(list, listFile().path, TBrushListKind::Brushes);
    WidgetBrushList panel(&list, &paint);
    panel.setLargeRows(state.range(0) != 0);
    panel.resize(260, 600);
    panel.show();
    QApplication::processEvents();
    QScrollBar* bar = panel.verticalScrollBar();
    const int step = 3 * panel.rowHeight();
    // One pass over the whole list first: every icon drawn once.
    for (int v = 0; v <= bar->maximum(); v += panel.viewport()->height()) {
        bar->setValue(v);
        panel.viewport()->repaint();
    }
    int value = 0;
    int direction = 1;
    for (auto _ : state) {
        value += direction * step;
        if (value >= bar->maximum() || value <= 0) {
            direction = -direction;
            value = std::max(0, std::min(bar->maximum(), value));
        }
        bar->setValue(value);
        const QPoint at(120, (value / 7) % 600);
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panel.viewport(), &move);
        panel.viewport()->repaint();
    }
    paint.setStrokeBrush(nullptr);
}
BENCHMARK(BM_ScrollAndRepaintList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return vemo::bench::runBenchmarks(argc, argv);
}
