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
#include "canvas/canvas_core.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/enable_rules.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/widget_central.h"
#include "ui/mainwindow/main_window.h"

#include <benchmark/benchmark.h>

#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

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

// ---- The main window over a 1024-layer document

constexpr int kFullLayerCount = 1024;
constexpr int kFullWidth = 4000;
constexpr int kFullHeight = 3000;

// A main window over private data folders with one canvas window of 1024
// 32-bit layers, each with one uniform tile in its last position and the
// top one current; built once.
struct TFullWindow {
    TFullWindow()
    {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, folders.filePath(QString::fromLatin1(name)).toUtf8());
        window = std::make_unique<MainWindow>();
        window->show();
        canvas = new WidgetCanvas;
        canvas->setHost(window->canvasHost());
        ok = canvas->core()->initDocument32(kFullWidth, kFullHeight, 0);
        CMangaDoc* doc = canvas->document();
        for (int i = 1; i < kFullLayerCount && ok; ++i) {
            int pos = i;
            ok = doc->addLayer32(pos, false, false) != nullptr;
        }
        for (int i = 0; i < doc->layerCount() && ok; ++i) {
            CMangaLayer* l = doc->layerAt(i);
            l->grid32.setTileUniform(l->grid32.cols - 1, l->grid32.rows - 1, kUniform);
        }
        QMdiArea* area = window->widgetCentral()->mdiArea();
        QMdiSubWindow* sub = area->addSubWindow(canvas);
        sub->show();
        area->setActiveSubWindow(sub);
        ok = ok && window->currentCanvas() == canvas && doc->layerCount() == kFullLayerCount;
    }

    QTemporaryDir folders;
    std::unique_ptr<MainWindow> window;
    WidgetCanvas* canvas = nullptr;
    bool ok = false;
};

TFullWindow& fullWindow()
{
    static TFullWindow w;
    return w;
}

// Everything a key press that reaches the main window costs before it is
// handled: the menus computed, the status line; the key itself goes to the
// canvas window, which takes no unbound key.
void BM_AllMenusBeforeKey(benchmark::State& state)
{
    TFullWindow& w = fullWindow();
    if (!w.ok) {
        state.SkipWithError("the 1024-layer window could not be built");
        return;
    }
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier);
        QCoreApplication::sendEvent(w.window.get(), &press);
    }
    state.SetLabel("1024 layers");
}
BENCHMARK(BM_AllMenusBeforeKey)->Unit(benchmark::kMicrosecond);

// One menu opening, by its name.
void BM_MenuOpens(benchmark::State& state)
{
    TFullWindow& w = fullWindow();
    static const char* const kMenus[] = {"menu_File", "menu_Edit"};
    const char* name = kMenus[state.range(0)];
    QMenu* menu = w.window->menuBar()->findChild<QMenu*>(QLatin1String(name));
    if (!w.ok || !menu) {
        state.SkipWithError("the 1024-layer window or its menu is missing");
        return;
    }
    for (auto _ : state)
        QMetaObject::invokeMethod(menu, "aboutToShow");
    state.SetLabel(std::string(name) + ", 1024 layers");
}
BENCHMARK(BM_MenuOpens)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Actions and icons need an application, never a screen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return vemo::bench::runBenchmarks(argc, argv);
}
