// Loading a script brush: reading its options, base-point flag, default
// size and name from its script, for every script the program ships, as
// the built-in brush list and the script dialog do. Each load runs the
// script once in a sandboxed state and asks it a dozen questions.
#include "brush/brush_info.h"
#include "brush/brush_script.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vemo;

void BM_LoadShippedBrushScripts(benchmark::State& state)
{
    const std::vector<std::wstring>& names = builtinBrushScriptNames();
    std::vector<CBrushInfo> brushes(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        brushes[i].setScriptKind();
        brushes[i].options.setScriptFile(names[i]);
    }
    for (auto _ : state) {
        for (CBrushInfo& b : brushes) {
            const std::string error = loadBrushScript(b, true, true);
            if (!error.empty()) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(brushes.size()));
    state.counters["scripts"] = double(brushes.size());
}
BENCHMARK(BM_LoadShippedBrushScripts)->Unit(benchmark::kMillisecond);

} // namespace
