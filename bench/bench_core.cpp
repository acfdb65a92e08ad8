// Core codecs beside zlib on the same bytes: CRC-32 (results must agree) and
// deflated chunk writing beside a bare compress2 at the same level.
#include "core/crc32.h"
#include "core/pac_container.h"
#include "core/random.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

namespace {

// Built on the first call and kept for the whole run, so both CRC benchmarks read the same 256 MiB
// and filling it stays outside their timed loops.
const std::vector<uint8_t>& randomBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(size_t(256) << 20);
        uint32_t x = 12345;
        for (auto& v : b) {
            x = x * 1664525u + 1013904223u;
            // The top byte is used because the low bits of a generator that wraps at 2^32 repeat
            // after short periods.
            v = uint8_t(x >> 24);
        }
        return b;
    }();
    return bytes;
}

// Paint-like content: smooth ramps with a little noise, so deflate has work
// of the kind layer data gives it.
const std::vector<uint8_t>& layerLikeBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(size_t(32) << 20);
        vemo::seedRandom(7);
        // The ramp holds each level for 16 bytes and restarts every 4096. At i = 4080 it gives
        // 1020 / 4 = 255, and noise of 3 makes 258, which the cast wraps to 2.
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = uint8_t((i / 4) % 1024 / 4 + (vemo::random() & 3));
        return b;
    }();
    return bytes;
}

void BM_Crc32_Vemo(benchmark::State& state)
{
    const auto& b = randomBytes();
    vemo::CCrc32 crc;
    const uint32_t expected = uint32_t(crc32(0L, b.data(), uInt(b.size())));
    // Checked once before timing, so a wrong checksum reports an error instead of a speed.
    if (crc.compute(b.data(), b.size()) != expected) {
        state.SkipWithError("CRC-32 differs from zlib's");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(crc.compute(b.data(), b.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}
BENCHMARK(BM_Crc32_Vemo)->Unit(benchmark::kMillisecond);

void BM_Crc32_Zlib(benchmark::State& state)
{
    const auto& b = randomBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, b.data(), uInt(b.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}
BENCHMARK(BM_Crc32_Zlib)->Unit(benchmark::kMillisecond);

void BM_PacWriteZlib(benchmark::State& state)
{
    const auto& b = layerLikeBytes();
    for (auto _ : state) {
        // A new writer per iteration puts opening and closing inside the measured time, along with
        // the deflate.
        vemo::CPacWriter w;
        if (!w.open(L"/dev/null")) {
            state.SkipWithError("cannot open /dev/null");
            return;
        }
        benchmark::DoNotOptimize(w.writeChunk(b.data(), b.size(), "layer", vemo::kPacZlib));
        benchmark::DoNotOptimize(w.close());
    }
    // Counts input bytes, not compressed ones, so the rate compares directly with BM_Compress2.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}
BENCHMARK(BM_PacWriteZlib)->Unit(benchmark::kMillisecond);

void BM_Compress2(benchmark::State& state)
{
    const auto& b = layerLikeBytes();
    // compressBound gives the worst-case size, so compress2 cannot run out of room.
    std::vector<uint8_t> out(compressBound(uLong(b.size())));
    for (auto _ : state) {
        // compress2 reads len as the capacity and overwrites it with the compressed size, so it
        // must be reset each time.
        uLongf len = uLongf(out.size());
        benchmark::DoNotOptimize(compress2(out.data(), &len, b.data(), uLong(b.size()), Z_DEFAULT_COMPRESSION));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}
BENCHMARK(BM_Compress2)->Unit(benchmark::kMillisecond);

} // namespace
