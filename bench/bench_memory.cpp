// The memory a closed document gives back: the resident set of this
// process at its start, with ten 4000 by 3000 documents opened from a kvp
// file, and after they are all closed (1 s and 5 s later, and how long it
// took to come within 64 MB of the start); and what ten rounds of opening
// and closing the same 4000 by 4000 document of 8 layers leave behind.
// The figures are counters (MB, s); the times only say how long the work
// took. A round waits for nothing but the document's own close: the memory
// must come back while the program goes on.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vemo {
namespace {

// The resident set now, in MB.
double residentMb()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0.0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    if (read != 2)
        return 0.0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The process's resident set before any document exists: read while the
// benchmark's statics are made, before main.
const double g_freshMb = residentMb();

// A document of the given size with `layers` 32-bit layers, saved to a file
// of the folder; the document itself is gone when this returns. Empty on
// failure.
std::wstring savedDocument(const bench::TBenchFolder& folder, const char* name, int w, int h,
                           int layers, bool full)
{
    const std::wstring file = folder.file(name);
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    doc.resetWithSize(w, h);
    for (int i = 0; i < layers; ++i) {
        int pos = 0;
        CMangaLayer* layer = doc.addLayer32(pos, false, false);
        if (!layer)
            return std::wstring();
        if (full) {
            if (!bench::paintLayer(layer->grid32, i))
                return std::wstring();
        } else {
            bench::paintBandedLayer(layer->grid32, i, &bench::noisyPixel);
        }
    }
    TKvpSaveParam save;
    if (!saveKvpFile(doc, file, save))
        return std::wstring();
    return file;
}

struct TOpenDocument {
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

// The document of the file, opened with its pixels and caches as the
// program opens one; null when the open failed.
std::unique_ptr<TOpenDocument> openDocument(const std::wstring& file)
{
    auto open = std::make_unique<TOpenDocument>();
    TKvpLoadParam param;
    if (!openKvp(open->doc, file, param, nullptr))
        return nullptr;
    return open;
}

// Waits `seconds`, then the resident set.
double residentAfter(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return residentMb();
}

void BM_CloseTenDocuments(benchmark::State& state)
{
    bench::TBenchFolder folder;
    const std::wstring file = savedDocument(folder, "ten.kvp", 4000, 3000, 1, true);
    if (file.empty()) {
        state.SkipWithError("the document could not be saved");
        return;
    }
    double openMb = 0, after1s = 0, after5s = 0, settled = -1;
    for (auto _ : state) {
        std::vector<std::unique_ptr<TOpenDocument>> open;
        for (int i = 0; i < 10; ++i) {
            open.push_back(openDocument(file));
            if (!open.back()) {
                state.SkipWithError("open failed");
                return;
            }
        }
        openMb = residentMb();
        open.clear();
        // Every 50 ms for 5 s after the close.
        for (int k = 1; k <= 100; ++k) {
            const double now = residentAfter(0.05);
            if (settled < 0 && now <= g_freshMb + 64)
                settled = 0.05 * k;
            if (k == 20)
                after1s = now;
            after5s = now;
        }
    }
    state.counters["fresh_MB"] = g_freshMb;
    state.counters["open_MB"] = openMb;
    state.counters["closed_1s_MB"] = after1s;
    state.counters["closed_5s_MB"] = after5s;
    state.counters["over_fresh_5s_MB"] = after5s - g_freshMb;
    // -1: not within 64 MB of the start in 5 s.
    state.counters["within_64MB_s"] = settled;
}
BENCHMARK(BM_CloseTenDocuments)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TenOpenCloseRounds(benchmark::State& state)
{
    bench::TBenchFolder folder;
    const std::wstring file = savedDocument(folder, "rounds.kvp", 4000, 4000, 8, false);
    if (file.empty()) {
        state.SkipWithError("the document could not be saved");
        return;
    }
    // The memory of the save given back first, as after any close.
    const double before = residentAfter(5.0);
    double after = before, peak = before, firstRound = before;
    for (auto _ : state) {
        for (int round = 0; round < 10; ++round) {
            std::unique_ptr<TOpenDocument> open = openDocument(file);
            if (!open) {
                state.SkipWithError("open failed");
                return;
            }
            if (residentMb() > peak)
                peak = residentMb();
            open.reset();
            if (round == 0)
                firstRound = residentAfter(5.0);
        }
        after = residentAfter(5.0);
    }
    state.counters["before_MB"] = before;
    state.counters["open_MB"] = peak;
    state.counters["after_first_MB"] = firstRound;
    state.counters["after_ten_MB"] = after;
    state.counters["growth_MB"] = after - before;
    state.counters["growth_after_first_MB"] = after - firstRound;
}
BENCHMARK(BM_TenOpenCloseRounds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
} // namespace vemo
