// A session's first open: a process of its own, started afresh for each
// round, opens a 4000 by 4000 kvp of 8 fully painted 32-bit layers, timed
// from before the open to its end; the peer, a fresh process too, reads a
// file of the same tiles deflated at the writer's level and inflates them
// with libdeflate on as many threads as the reader uses, into memory fresh
// from the system on 2 MiB pages. Both pay the kernel's zeroing of every
// page and their own threads' start; the peer's time starts once its file
// is read (the open reads its own in its time), and its time with the read
// is the second figure. The rounds alternate
// the two, so load on the machine falls on both alike.
//
//   bench_first_open                 the benchmark (its own processes)
//   bench_first_open --open FILE     one open, its milliseconds on stdout
//   bench_first_open --inflate FILE  one peer run: inflating, and with the read
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "core/parallel_for.h"
#include "core/zlib_codec.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <libdeflate.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace vemo;

constexpr int kFullLayers = 8;
constexpr int kRounds = 5;

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- The two children

int openOnce(const char* path)
{
    const double t0 = nowMs();
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    TKvpLoadParam param;
    const bool ok = openKvp(doc, QString::fromLocal8Bit(path).toStdWString(), param, nullptr);
    const double t1 = nowMs();
    if (!ok || doc.layerCount() < kFullLayers)
        return 1;
    std::printf("%.3f\n", t1 - t0);
    return 0;
}

// The pack file: a count, then each tile as its raw size, its packed size
// and its packed bytes (all sizes 32-bit, little-endian as written).
int inflateOnce(const char* path)
{
    const double t0 = nowMs();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (size < 4)
        return 1;
    std::vector<char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size))
        return 1;
    uint32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    std::vector<size_t> at(count), raw(count), packed(count), out(count + 1, 0);
    size_t pos = 4;
    for (uint32_t k = 0; k < count; ++k) {
        if (pos + 8 > bytes.size())
            return 1;
        uint32_t r = 0, p = 0;
        std::memcpy(&r, bytes.data() + pos, 4);
        std::memcpy(&p, bytes.data() + pos + 4, 4);
        pos += 8;
        if (p > bytes.size() - pos)
            return 1;
        at[k] = pos;
        raw[k] = r;
        packed[k] = p;
        out[k + 1] = out[k] + r;
        pos += p;
    }
    const double read = nowMs();
    void* memory = mmap(nullptr, out.back(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return 1;
    (void)madvise(memory, out.back(), MADV_HUGEPAGE);
    auto* dst = static_cast<uint8_t*>(memory);
    std::atomic<size_t> next{0};
    std::atomic<bool> bad{false};
    const auto work = [&] {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        for (size_t k = next++; k < count; k = next++)
            if (libdeflate_zlib_decompress(d, bytes.data() + at[k], packed[k], dst + out[k], raw[k], nullptr)
                != LIBDEFLATE_SUCCESS)
                bad = true;
        libdeflate_free_decompressor(d);
    };
    std::vector<std::thread> others;
    for (int t = 1; t < threadCount(); ++t)
        others.emplace_back(work);
    work();
    for (std::thread& t : others)
        t.join();
    const double t1 = nowMs();
    if (bad)
        return 1;
    std::printf("%.3f %.3f\n", t1 - read, t1 - t0);
    return 0;
}

// ---- The benchmark

struct TFiles : bench::TBenchFolder {
    std::string kvp, pack;
    bool ok = false;

    TFiles()
    {
        TPartsBundle parts;
        CMangaDoc doc(&parts);
        doc.resetWithSize(bench::kSide, bench::kSide);
        std::vector<std::vector<uint8_t>> tiles;
        libdeflate_compressor* c = libdeflate_alloc_compressor(kZlibDeflateLevel);
        for (int i = 0; i < kFullLayers; ++i) {
            int pos = 0;
            CMangaLayer* layer = doc.addLayer32(pos, false, false);
            if (!layer || !bench::paintNoisyTiles(layer->grid32, 977u * uint32_t(i + 1), [](int, int) { return true; }))
                return;
            for (size_t k = 0; k < layer->grid32.tileCount; ++k)
                if (const CImage32* tile = layer->grid32.tileAt(k)) {
                    std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(c, 128 * 128 * 4));
                    packed.resize(libdeflate_zlib_compress(c, tile->data, 128 * 128 * 4, packed.data(),
                                                           packed.size()));
                    tiles.push_back(std::move(packed));
                }
        }
        libdeflate_free_compressor(c);
        kvp = QString::fromStdWString(file("first_open.kvp")).toStdString();
        pack = QString::fromStdWString(file("first_open.pack")).toStdString();
        TKvpSaveParam save;
        if (!saveKvpFile(doc, file("first_open.kvp"), save))
            return;
        std::ofstream out(pack, std::ios::binary);
        const uint32_t count = uint32_t(tiles.size());
        out.write(reinterpret_cast<const char*>(&count), 4);
        for (const std::vector<uint8_t>& t : tiles) {
            const uint32_t raw = 128 * 128 * 4, size = uint32_t(t.size());
            out.write(reinterpret_cast<const char*>(&raw), 4);
            out.write(reinterpret_cast<const char*>(&size), 4);
            out.write(reinterpret_cast<const char*>(t.data()), std::streamsize(t.size()));
        }
        ok = bool(out);
    }
};

// This program run again with mode and file; its printed milliseconds (a
// second figure in `also` when it prints one), or a negative number when
// it failed.
double runChild(const char* mode, const std::string& file, double* also = nullptr)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), const_cast<char*>(mode), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return -1;
    }
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    (void)waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        return -1;
    size_t used = 0;
    const double first = std::stod(text, &used);
    if (also)
        *also = used < text.size() ? std::stod(text.substr(used)) : first;
    return first;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FirstOpenFullyPainted(benchmark::State& state)
{
    static TFiles files;
    if (!files.ok) {
        state.SkipWithError("the files could not be made");
        return;
    }
    std::vector<double> opens, peers, peersWithRead;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double open = runChild("--open", files.kvp);
            double withRead = 0;
            const double peer = runChild("--inflate", files.pack, &withRead);
            if (open < 0 || peer < 0) {
                state.SkipWithError("a child failed");
                return;
            }
            opens.push_back(open);
            peers.push_back(peer);
            peersWithRead.push_back(withRead);
        }
    }
    state.counters["open_median_ms"] = median(opens);
    state.counters["peer_median_ms"] = median(peers);
    state.counters["peer_with_read_median_ms"] = median(peersWithRead);
    state.counters["threads"] = threadCount();
}
BENCHMARK(BM_FirstOpenFullyPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return openOnce(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--inflate") == 0)
        return inflateOnce(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
