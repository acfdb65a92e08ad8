// Start-up of the brush dock with 500 brushes in the list: reading the list
// file into the list, and building the dock's panels over it. The list
// panel draws no stroke previews, so nothing here scales with the brushes'
// sizes. Aim: below 200 ms for the two together.
#include "bench/bench_main.h"
#include "brush/paint_state.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/brush_list_store.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/panels/brushes/widget_brush.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return vemo::bench::runBenchmarks(argc, argv);
}
