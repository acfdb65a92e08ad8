// The native document file: the full save, the fast save of one changed
// layer, the open (with and without pixels) and the verification of a
// 4000 by 4000 document of 20 layers, with two peers on the same bytes:
// deflating every stored tile with libdeflate on one thread at the writer's
// level (the encoder's share of a zlib save, which the writer spreads over
// cores; also on as many threads as the writer uses, the fair limit) and
// copying the saved file (the disk's share); and inflating the same tiles
// with libdeflate on as many threads as the reader uses, the open's fair
// limit, into memory already the peer's or, beside the open that follows
// a close's memory going back, into memory fresh from the system. Each peer thread keeps its own compressor or decompressor, as the
// writer's and reader's workers do. Byte rates count the layers'
// raw tile bytes; "file_MB" is what the save wrote.
//
// The layers hold paint-like pixels in about half of their tiles, a few
// uniform tiles, and nothing elsewhere.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "core/file_system.h"
#include "core/parallel_for.h"
#include "core/zlib_codec.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "image/pixel_chunks.h"

#include <benchmark/benchmark.h>

#include <libdeflate.h>

#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace vemo;

// The banded document and a folder for its files.
struct TBenchDoc : bench::TBandedDocument, bench::TBenchFolder {
};

TBenchDoc& benchDoc()
{
    static TBenchDoc doc;
    return doc;
}

void setRates(benchmark::State& state, const TBenchDoc& b, const std::wstring& file)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * b.rawBytes);
    state.counters["raw_MB"] = double(b.rawBytes) / 1e6;
    if (!file.empty())
        state.counters["file_MB"] = double(fileSize(file)) / 1e6;
}

void BM_SaveKvp(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const std::wstring file = b.file("save.kvp");
    for (auto _ : state) {
        TKvpSaveParam param;
        param.zlibTiles = uint8_t(state.range(0));
        if (!saveKvpFile(*b.doc, file, param))
            state.SkipWithError("save failed");
    }
    setRates(state, b, file);
    state.SetLabel(state.range(0) ? "zlib" : "snappy");
}
BENCHMARK(BM_SaveKvp)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

// One layer changed since the last save: the rest is copied from the file.
void BM_FastSaveOneChanged(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const std::wstring file = b.file("fast.kvp");
    TKvpSaveParam first;
    if (!saveKvpFile(*b.doc, file, first)) {
        state.SkipWithError("first save failed");
        return;
    }
    for (auto _ : state) {
        b.doc->layerAt(3)->markChanged();
        TKvpFastSaveInfo info;
        TKvpSaveParam param;
        if (!saveKvpDocument(*b.doc, file, true, info, param))
            state.SkipWithError("fast save failed");
    }
    setRates(state, b, file);
}
BENCHMARK(BM_FastSaveOneChanged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The open of a file whose document was just closed (a revert, a reload,
// or any open a second after a close): the memory the closed document gave
// back is still the program's, as the peers' buffers are theirs before
// their clock runs. An untimed open first makes it so, whatever ran before.
void BM_OpenKvp(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const std::wstring file = b.file("open.kvp");
    TKvpSaveParam save;
    if (!saveKvpFile(*b.doc, file, save)) {
        state.SkipWithError("save failed");
        return;
    }
    const auto openOnce = [&] {
        TPartsBundle parts;
        CMangaDoc doc(&parts);
        TKvpLoadParam param;
        param.loadPixels = state.range(0) != 0;
        return openKvp(doc, file, param, nullptr);
    };
    if (!openOnce()) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state)
        if (!openOnce())
            state.SkipWithError("open failed");
    setRates(state, b, file);
    state.SetLabel(state.range(0) ? "pixels and caches" : "structure only");
}
BENCHMARK(BM_OpenKvp)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

// The open with pixels when the memory of the documents closed before it
// has gone back to the system, as the pixel chunks' janitor gives it back
// a second or two after a close: a first open's case. Before each open the
// janitor's work is done at once, so the tiles and levels come from pages
// the kernel must zero.
void BM_OpenKvpFreshMemory(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const std::wstring file = b.file("open_fresh.kvp");
    TKvpSaveParam save;
    if (!saveKvpFile(*b.doc, file, save)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        releaseEmptyChunkedPixels();
        (void)malloc_trim(0);
        state.ResumeTiming();
        TPartsBundle parts;
        CMangaDoc doc(&parts);
        TKvpLoadParam param;
        if (!openKvp(doc, file, param, nullptr))
            state.SkipWithError("open failed");
    }
    setRates(state, b, file);
}
BENCHMARK(BM_OpenKvpFreshMemory)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

void BM_VerifyKvp(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const std::wstring file = b.file("verify.kvp");
    TKvpSaveParam save;
    if (!saveKvpFile(*b.doc, file, save)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state)
        if (!verifyKvpLayers(file, bench::kLayers))
            state.SkipWithError("verification failed");
    setRates(state, b, file);
}
BENCHMARK(BM_VerifyKvp)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every stored tile of the document: its pixels and their byte count.
std::vector<std::pair<const void*, size_t>> storedTiles(const TBenchDoc& b)
{
    std::vector<std::pair<const void*, size_t>> tiles;
    for (int i = 0; i < b.doc->layerCount(); ++i) {
        const CMangaLayer* layer = b.doc->layerAt(i);
        const bool gray = layer->is8bpp();
        const size_t count = gray ? layer->grid8.tileCount : layer->grid32.tileCount;
        for (size_t k = 0; k < count; ++k) {
            const void* data = gray ? static_cast<const void*>(layer->grid8.tileAt(k) ? layer->grid8.tileAt(k)->data : nullptr)
                                    : static_cast<const void*>(layer->grid32.tileAt(k) ? layer->grid32.tileAt(k)->data : nullptr);
            if (data)
                tiles.emplace_back(data, size_t(gray ? 128 * 128 : 128 * 128 * 4));
        }
    }
    return tiles;
}

// Runs work on `threads` threads, this one among them, and waits for all.
template <class Work>
void onThreads(int threads, Work work)
{
    std::vector<std::thread> others;
    for (int t = 1; t < threads; ++t)
        others.emplace_back(work);
    work();
    for (std::thread& t : others)
        t.join();
}

// Deflates the tiles at the writer's level on `threads` threads, each taking
// the next tile not yet taken.
void deflateTiles(const std::vector<std::pair<const void*, size_t>>& tiles, int threads)
{
    std::atomic<size_t> next{0};
    onThreads(threads, [&] {
        libdeflate_compressor* c = libdeflate_alloc_compressor(kZlibDeflateLevel);
        std::vector<uint8_t> out(libdeflate_zlib_compress_bound(c, 128 * 128 * 4));
        for (size_t k = next++; k < tiles.size(); k = next++) {
            const size_t n = libdeflate_zlib_compress(c, tiles[k].first, tiles[k].second, out.data(), out.size());
            benchmark::DoNotOptimize(n);
        }
        libdeflate_free_compressor(c);
    });
}

// Every tile deflated once at the writer's level, for the inflate peers.
std::vector<std::vector<uint8_t>> packTiles(const std::vector<std::pair<const void*, size_t>>& tiles)
{
    std::vector<std::vector<uint8_t>> packed(tiles.size());
    libdeflate_compressor* c = libdeflate_alloc_compressor(kZlibDeflateLevel);
    for (size_t k = 0; k < tiles.size(); ++k) {
        packed[k].resize(libdeflate_zlib_compress_bound(c, tiles[k].second));
        packed[k].resize(
            libdeflate_zlib_compress(c, tiles[k].first, tiles[k].second, packed[k].data(), packed[k].size()));
    }
    libdeflate_free_compressor(c);
    return packed;
}

// Peer: every stored tile deflated at the writer's level on one thread.
void BM_PeerDeflateTilesOneThread(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const auto tiles = storedTiles(b);
    for (auto _ : state)
        deflateTiles(tiles, 1);
    setRates(state, b, std::wstring());
}
BENCHMARK(BM_PeerDeflateTilesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The fair limit of the zlib save: the same deflates on as many threads as
// the writer compresses with (the parallel-for's thread count).
void BM_PeerDeflateTilesThreaded(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const auto tiles = storedTiles(b);
    for (auto _ : state)
        deflateTiles(tiles, threadCount());
    setRates(state, b, std::wstring());
    state.counters["threads"] = threadCount();
}
BENCHMARK(BM_PeerDeflateTilesThreaded)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

// The fair limit of the open with pixels: every stored tile, deflated once
// at the writer's level before the clock runs, inflated again on as many
// threads as the reader decodes with.
void BM_PeerInflateTilesThreaded(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const auto tiles = storedTiles(b);
    const std::vector<std::vector<uint8_t>> packed = packTiles(tiles);
    const int threads = threadCount();
    for (auto _ : state) {
        std::atomic<size_t> next{0};
        onThreads(threads, [&] {
            libdeflate_decompressor* d = libdeflate_alloc_decompressor();
            std::vector<uint8_t> out(128 * 128 * 4);
            for (size_t k = next++; k < packed.size(); k = next++) {
                const auto rc = libdeflate_zlib_decompress(d, packed[k].data(), packed[k].size(), out.data(),
                                                           tiles[k].second, nullptr);
                benchmark::DoNotOptimize(rc);
            }
            libdeflate_free_decompressor(d);
        });
    }
    setRates(state, b, std::wstring());
    state.counters["threads"] = threads;
}
BENCHMARK(BM_PeerInflateTilesThreaded)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

// The same inflates, each tile into a buffer of its own, as the open's tiles
// are: the 608 MB of pixels are written to memory each time, not to one
// buffer the cache keeps. The buffers are made and touched before the clock
// runs, so what is left between this and the open is the open's allocating
// of new tiles, its levels and its reads of the file.
void BM_PeerInflateTilesIntoTheirOwnBuffers(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const auto tiles = storedTiles(b);
    const std::vector<std::vector<uint8_t>> packed = packTiles(tiles);
    std::vector<std::vector<uint8_t>> outs(tiles.size());
    for (size_t k = 0; k < tiles.size(); ++k)
        outs[k].assign(tiles[k].second, 0);
    const int threads = threadCount();
    for (auto _ : state) {
        std::atomic<size_t> next{0};
        onThreads(threads, [&] {
            libdeflate_decompressor* d = libdeflate_alloc_decompressor();
            for (size_t k = next++; k < packed.size(); k = next++) {
                const auto rc = libdeflate_zlib_decompress(d, packed[k].data(), packed[k].size(), outs[k].data(),
                                                           tiles[k].second, nullptr);
                benchmark::DoNotOptimize(rc);
            }
            libdeflate_free_decompressor(d);
        });
        benchmark::ClobberMemory();
    }
    setRates(state, b, std::wstring());
    state.counters["threads"] = threads;
}
BENCHMARK(BM_PeerInflateTilesIntoTheirOwnBuffers)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

// The same inflates into memory fresh from the system, mapped in the clock
// on 2 MiB pages as the open's tile chunks are, and given back after: what
// a first open pays, or one after the closed documents' memory went back,
// for the kernel's zeroing of every page it is given.
void BM_PeerInflateTilesIntoFreshMemory(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const auto tiles = storedTiles(b);
    const std::vector<std::vector<uint8_t>> packed = packTiles(tiles);
    std::vector<size_t> at(tiles.size() + 1, 0);
    for (size_t k = 0; k < tiles.size(); ++k)
        at[k + 1] = at[k] + tiles[k].second;
    const size_t bytes = at.back();
    const int threads = threadCount();
    for (auto _ : state) {
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            state.SkipWithError("no memory");
            return;
        }
        (void)madvise(memory, bytes, MADV_HUGEPAGE);
        auto* out = static_cast<uint8_t*>(memory);
        std::atomic<size_t> next{0};
        onThreads(threads, [&] {
            libdeflate_decompressor* d = libdeflate_alloc_decompressor();
            for (size_t k = next++; k < packed.size(); k = next++) {
                const auto rc = libdeflate_zlib_decompress(d, packed[k].data(), packed[k].size(), out + at[k],
                                                           tiles[k].second, nullptr);
                benchmark::DoNotOptimize(rc);
            }
            libdeflate_free_decompressor(d);
        });
        benchmark::ClobberMemory();
        munmap(memory, bytes);
    }
    setRates(state, b, std::wstring());
    state.counters["threads"] = threads;
}
BENCHMARK(BM_PeerInflateTilesIntoFreshMemory)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

// Peer: a plain copy of the saved file.
void BM_PeerCopyFile(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const std::wstring file = b.file("copy.kvp");
    TKvpSaveParam save;
    if (!saveKvpFile(*b.doc, file, save)) {
        state.SkipWithError("save failed");
        return;
    }
    const std::wstring copy = b.file("copy2.kvp");
    for (auto _ : state)
        if (!copyFile(file, copy))
            state.SkipWithError("copy failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * fileSize(file));
    state.counters["file_MB"] = double(fileSize(file)) / 1e6;
}
BENCHMARK(BM_PeerCopyFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
