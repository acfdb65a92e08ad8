// Tile-level machinery: what the parallel-for itself costs per batch; the
// tile image operations join here as they are built.
#include "core/parallel_for.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One batch of 16 empty tasks: the start, the wait and the barrier, which is
// what every tile job pays on top of its real work.
void BM_ParallelForBatchOf16Empty(benchmark::State& state)
{
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(16);
    const std::vector<void*> items(16, nullptr);
    for (auto _ : state) {
        vemo::TParallelJob job(vemo::emptyParallelWorker);
        vemo::parallelFor(&job, items);
        benchmark::DoNotOptimize(job.state);
    }
    vemo::setThreadCount(0);
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_ParallelForBatchOf16Empty)->UseRealTime();

} // namespace
