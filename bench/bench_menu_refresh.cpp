// The menu refresh over a large document: 7000 by 9000 pixels, 200 32-bit
// layers (99 of them in a folder), each with one uniform tile in its last
// tile position, so every "has content" walk reads nearly all of a layer's
// 55 x 71 positions before it finds something; the selection is empty, so
// its walk reads them all. Timed: filling the rule context from the
// document, ActionRegistry::refresh over every row, and each command rule
// on its own, once with a raster layer current and once with the folder
// current and every layer flagged (the many-layer walks of the selection
// transform's rule), and that once more over the same stack with no layer
// painted, where no walk stops early.
#include "_manga/command_rules.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "bench/bench_main.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/enable_rules.h"

#include <benchmark/benchmark.h>

#include <QtCore/QObject>
#include <QtWidgets/QApplication>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace vemo;

constexpr int kWidth = 7000;
constexpr int kHeight = 9000;
constexpr int kLayerCount = 200;
constexpr int kFolderIndex = 99; // layers 0 .. 98 lie in it
constexpr uint32_t kUniform = 0xFF336699u;

enum TCurrent : int { kCurrentTopRaster, kCurrentFolderAllFlagged, kEmptyFolderAllFlagged };

struct TMenuDoc : bench::TBenchDocument {
    explicit TMenuDoc(bool painted) : TBenchDocument(kWidth, kHeight)
    {
        doc->addSizedSelection(kWidth, kHeight);
        const int folderId = kFolderIndex + 1;
        for (int i = 0; i < kLayerCount && ok; ++i) {
            CMangaLayer* l = add(i == kFolderIndex ? int(kLayerTypeFolder) : int(kLayerType32Bit),
                                 i < kFolderIndex ? folderId : -1);
            if (l && l->isRaster() && painted)
                l->grid32.setTileUniform(l->grid32.cols - 1, l->grid32.rows - 1, kUniform);
        }
    }

    void makeCurrent(TCurrent which)
    {
        TPtrArray<CMangaLayer>& layers = doc->layers();
        const int current = which == kCurrentTopRaster ? kLayerCount - 1 : kFolderIndex;
        layers.clearFlags();
        if (which != kCurrentTopRaster)
            for (int i = 0; i < kLayerCount; ++i)
                layers.setFlag(i, true);
        layers.setCurrent(current);
        layers.setFlagCurrent(current);
        layers.setFlag(current, true);
        layers.fixSelection();
    }
};

// The document of the case, with its current layer and flags set.
TMenuDoc& menuDoc(TCurrent which)
{
    static TMenuDoc painted(true);
    static TMenuDoc empty(false);
    TMenuDoc& d = which == kEmptyFolderAllFlagged ? empty : painted;
    d.makeCurrent(which);
    return d;
}

// What the main window's refresh reads for one document window.
TRuleContext contextOf(const CMangaDoc& doc)
{
    TRuleContext c;
    c.doc = &doc;
    c.openDocuments = 1;
    c.recentFileCount = 8;
    c.recentFolderCount = 8;
    return c;
}

const char* currentName(TCurrent which)
{
    switch (which) {
    case kCurrentTopRaster:
        return "raster current";
    case kCurrentFolderAllFlagged:
        return "folder current, all flagged";
    case kEmptyFolderAllFlagged:
        return "nothing painted, folder current, all flagged";
    }
    return "";
}

void BM_RuleContext(benchmark::State& state)
{
    TMenuDoc& d = menuDoc(TCurrent(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(contextOf(*d.doc));
    state.SetLabel(currentName(TCurrent(state.range(0))));
}
BENCHMARK(BM_RuleContext)->DenseRange(kCurrentTopRaster, kEmptyFolderAllFlagged);

void BM_RegistryRefresh(benchmark::State& state)
{
    TMenuDoc& d = menuDoc(TCurrent(state.range(0)));
    if (!d.ok) {
        state.SkipWithError("the document could not be built");
        return;
    }
    QObject owner;
    ActionRegistry registry(&owner);
    for (auto _ : state)
        registry.refresh(contextOf(*d.doc));
    state.SetLabel(currentName(TCurrent(state.range(0))));
}
BENCHMARK(BM_RegistryRefresh)
    ->DenseRange(kCurrentTopRaster, kEmptyFolderAllFlagged)
    ->Unit(benchmark::kMicrosecond);

// Every command rule, one benchmark each: rule id x which layer is current.
void BM_CommandRule(benchmark::State& state)
{
    TMenuDoc& d = menuDoc(TCurrent(state.range(1)));
    if (!d.ok) {
        state.SkipWithError("the document could not be built");
        return;
    }
    const TCommandRule rule = TCommandRule(state.range(0));
    bool answer = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(answer = commandAllowed(rule, *d.doc));
    state.SetLabel(std::string(commandRuleName(rule)) + (answer ? " = true, " : " = false, ")
                   + currentName(TCurrent(state.range(1))));
}
BENCHMARK(BM_CommandRule)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kCommandRuleCount - 1, 1),
                   benchmark::CreateDenseRange(kCurrentTopRaster, kEmptyFolderAllFlagged, 1)})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Actions and icons need an application, never a screen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return vemo::bench::runBenchmarks(argc, argv);
}
