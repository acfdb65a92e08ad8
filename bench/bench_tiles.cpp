// Tile-level machinery: what the parallel-for itself costs per batch, and the
// whole-image tile operations (paste, fill, tile streams) each beside the
// plain memory operation of the same bytes, so the overhead of the tile rows
// and the stream layout shows as a ratio.
#include "bench/bench_documents.h"
#include "core/parallel_for.h"
#include "image/tile_image.h"
#include "image/tile_rows.h"
#include "image/tile_stream.h"

#include <benchmark/benchmark.h>
#include <snappy.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr size_t kImageBytes = size_t(kWidth) * size_t(kHeight) * 4;
constexpr int kTilePixels = 128 * 128;
constexpr size_t kTileBytes = size_t(kTilePixels) * 4;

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

// Paints the tiles whose (column + row) parity matches `parity`, or every
// tile when parity is negative, with paint-like content
// (bench::noisyPixel: Snappy finds some but not all repetition, as in a
// painted stroke), straight into the tile buffers; the others stay absent.
// False when a tile cannot be had.
bool paintTiles(vemo::CImageTile32& im, int parity)
{
    return vemo::bench::paintNoisyTiles(im, 12345u, [parity](int col, int row) {
        return parity < 0 || ((col + row) & 1) == parity;
    });
}

// ---- Paste versus memcpy

// A fully painted source copied over a destination whose tiles exist after
// the first pass. Grid-aligned, the inner tiles go over as whole blocks and
// only the partial edge tiles row by row.
void BM_TilePaste4000x3000(benchmark::State& state)
{
    vemo::CImageTile32 src(kWidth, kHeight);
    vemo::CImageTile32 dst(kWidth, kHeight);
    if (src.width != kWidth || dst.width != kWidth || !paintTiles(src, -1)) {
        state.SkipWithError("tile image setup failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(vemo::paste(dst, 0, 0, src));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kImageBytes));
}
BENCHMARK(BM_TilePaste4000x3000)->Unit(benchmark::kMillisecond);

// The same paste off the tile grid (by 37, 19): every row is gathered from
// the source tiles and written straight into the destination tiles. Bytes
// processed count the pixels that land inside the destination. The argument
// is the thread count: 1 keeps the copy on the calling thread, more share
// its bands of tile rows out on the parallel-for, as a large paste in the
// program does.
void BM_TilePasteUnaligned4000x3000(benchmark::State& state)
{
    vemo::CImageTile32 src(kWidth, kHeight);
    vemo::CImageTile32 dst(kWidth, kHeight);
    if (src.width != kWidth || dst.width != kWidth || !paintTiles(src, -1)) {
        state.SkipWithError("tile image setup failed");
        return;
    }
    const int threads = int(state.range(0));
    vemo::setMultiThreadEnabled(threads != 1);
    vemo::setThreadCount(threads);
    constexpr int kDx = 37, kDy = 19;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vemo::paste(dst, kDx, kDy, src));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth - kDx)
                            * int64_t(kHeight - kDy) * 4);
    vemo::setThreadCount(0);
    vemo::setMultiThreadEnabled(true);
}
BENCHMARK(BM_TilePasteUnaligned4000x3000)
    ->ArgNames({"threads"})
    ->Arg(1)
    ->Arg(2)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor under the one-thread row above: the same source lines read in
// the paste's own order (a tile row at a time, four destination tiles side
// by side, a row of each in turn, each row in its two source pieces) and
// nothing written. Where this alone takes about as long as memcpy's whole
// copy, the copy's order, not its moves, sets the paste's time.
uint64_t readPasteOrder(const vemo::CImageTile32& src, int dx, int dy)
{
    using Image = vemo::CImageTile32;
    constexpr int kSide = Image::kTileSize;
    constexpr int kGroup = vemo::tile_rows_detail::kCopyTileGroup;
    uint64_t acc = 0;
    auto readPiece = [&](int sx, int s, int n) {
        while (n > 0) {
            const int col = sx / kSide, k = std::min(n, kSide - sx % kSide);
            if (const vemo::CImage32* t = src.tile(col, s / kSide)) {
                const uint64_t* p =
                    reinterpret_cast<const uint64_t*>(t->getLine(0, s % kSide) + sx % kSide);
                const int words = k / 2;
                for (int w = 0; w + 4 <= words; w += 4)
                    acc ^= p[w] ^ p[w + 1] ^ p[w + 2] ^ p[w + 3];
                for (int w = words & ~3; w < words; ++w)
                    acc ^= p[w];
                if (k & 1)
                    acc ^= t->getLine(0, s % kSide)[sx % kSide + k - 1];
            }
            sx += k;
            n -= k;
        }
    };
    const int cols = (src.width + kSide - 1) / kSide, rows = (src.height + kSide - 1) / kSide;
    for (int r = 0; r < rows; ++r) {
        const int y0 = std::max(dy, r * kSide), y1 = std::min(src.height, r * kSide + kSide);
        for (int c0 = 0; c0 < cols; c0 += kGroup)
            for (int y = y0; y < y1; ++y)
                for (int c = c0; c < std::min(cols, c0 + kGroup); ++c) {
                    const int x0 = std::max(dx, c * kSide),
                              x1 = std::min(src.width, c * kSide + kSide);
                    if (x1 > x0)
                        readPiece(x0 - dx, y - dy, x1 - x0);
                }
    }
    return acc;
}

void BM_TilePasteUnalignedReadsOnly4000x3000(benchmark::State& state)
{
    vemo::CImageTile32 src(kWidth, kHeight);
    if (src.width != kWidth || !paintTiles(src, -1)) {
        state.SkipWithError("tile image setup failed");
        return;
    }
    constexpr int kDx = 37, kDy = 19;
    for (auto _ : state)
        benchmark::DoNotOptimize(readPasteOrder(src, kDx, kDy));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth - kDx)
                            * int64_t(kHeight - kDy) * 4);
}
BENCHMARK(BM_TilePasteUnalignedReadsOnly4000x3000)->Unit(benchmark::kMillisecond);

void BM_MemcpyImageBytes(benchmark::State& state)
{
    std::vector<uint32_t> src(kImageBytes / 4);
    std::vector<uint32_t> dst(kImageBytes / 4, 0);
    uint32_t seed = 12345u;
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = vemo::bench::noisyPixel(int(i % kWidth), int(i / kWidth), seed);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kImageBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kImageBytes));
}
BENCHMARK(BM_MemcpyImageBytes)->Unit(benchmark::kMillisecond);

// ---- Fill versus memset

// The whole image overwritten with a colour other than the default fill.
// A fill never turns tiles into uniform fill values: it writes the pixels of
// stored tiles (created on the first pass, reused after), each wholly
// covered inner tile as one block and the partial edge tiles row by row.
void BM_TileFillRect4000x3000(benchmark::State& state)
{
    vemo::CImageTile32 im(kWidth, kHeight);
    if (im.width != kWidth) {
        state.SkipWithError("tile image setup failed");
        return;
    }
    uint32_t color = 0xFF336699u;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vemo::fillRect(im, 0, 0, kWidth, kHeight, color));
        benchmark::ClobberMemory();
        color ^= 0x00010101u; // a different value each pass: no pass is a no-op
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kImageBytes));
}
BENCHMARK(BM_TileFillRect4000x3000)->Unit(benchmark::kMillisecond);

void BM_MemsetImageBytes(benchmark::State& state)
{
    std::vector<uint8_t> dst(kImageBytes, 0);
    int value = 0x66;
    for (auto _ : state) {
        std::memset(dst.data(), value, kImageBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        value ^= 1;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kImageBytes));
}
BENCHMARK(BM_MemsetImageBytes)->Unit(benchmark::kMillisecond);

// ---- Tile stream versus bare Snappy

// Half the tiles painted (a checkerboard), half absent, as a layer with a
// few strokes. Bytes processed count only the painted tiles' pixels, the
// same bytes the bare Snappy cases compress, so the rates compare directly.
// A load decodes each block once, into a staging tile that then replaces
// the target's tile.
struct THalfLayer {
    vemo::CImageTile32 image{kWidth, kHeight};
    std::vector<const char*> tiles; // painted tile buffers, owned by image
    bool ok = false;

    THalfLayer()
    {
        if (image.width != kWidth || !paintTiles(image, 0))
            return;
        for (int row = 0; row < image.rows; ++row)
            for (int col = 0; col < image.cols; ++col)
                if (const vemo::CImage32* t = image.tile(col, row))
                    tiles.push_back(reinterpret_cast<const char*>(t->data));
        ok = !tiles.empty();
    }
    int64_t paintedBytes() const { return int64_t(tiles.size()) * int64_t(kTileBytes); }
};

void BM_TileStreamStoreHalfPainted(benchmark::State& state)
{
    const THalfLayer layer;
    if (!layer.ok) {
        state.SkipWithError("tile image setup failed");
        return;
    }
    vemo::CTileStream stream(vemo::CTileStream::kBlockSnappy);
    // A first store grows the stream, as an undo record's earlier snapshot
    // has; the timed stores then reuse its memory.
    if (!stream.storeTiles32(layer.image)) {
        state.SkipWithError("store failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(stream.storeTiles32(layer.image));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * layer.paintedBytes());
    state.counters["stream_bytes"] = double(stream.stream().length());
}
BENCHMARK(BM_TileStreamStoreHalfPainted)->Unit(benchmark::kMillisecond);

void BM_TileStreamLoadHalfPainted(benchmark::State& state)
{
    const THalfLayer layer;
    if (!layer.ok) {
        state.SkipWithError("tile image setup failed");
        return;
    }
    vemo::CTileStream stream(vemo::CTileStream::kBlockSnappy);
    vemo::CImageTile32 target(kWidth, kHeight);
    if (target.width != kWidth || !stream.storeTiles32(layer.image)) {
        state.SkipWithError("store failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(stream.loadTiles32(target));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * layer.paintedBytes());
}
BENCHMARK(BM_TileStreamLoadHalfPainted)->Unit(benchmark::kMillisecond);

void BM_SnappyRawCompressHalfPainted(benchmark::State& state)
{
    const THalfLayer layer;
    if (!layer.ok) {
        state.SkipWithError("tile image setup failed");
        return;
    }
    std::vector<char> out(layer.tiles.size() * snappy::MaxCompressedLength(kTileBytes));
    const size_t slot = snappy::MaxCompressedLength(kTileBytes);
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (size_t i = 0; i < layer.tiles.size(); ++i) {
            size_t n = 0;
            snappy::RawCompress(layer.tiles[i], kTileBytes, out.data() + i * slot, &n);
            total += n;
        }
        benchmark::DoNotOptimize(total);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * layer.paintedBytes());
    state.counters["compressed_bytes"] = double(total);
}
BENCHMARK(BM_SnappyRawCompressHalfPainted)->Unit(benchmark::kMillisecond);

void BM_SnappyRawUncompressHalfPainted(benchmark::State& state)
{
    const THalfLayer layer;
    if (!layer.ok) {
        state.SkipWithError("tile image setup failed");
        return;
    }
    const size_t slot = snappy::MaxCompressedLength(kTileBytes);
    std::vector<char> packed(layer.tiles.size() * slot);
    std::vector<size_t> sizes(layer.tiles.size());
    for (size_t i = 0; i < layer.tiles.size(); ++i)
        snappy::RawCompress(layer.tiles[i], kTileBytes, packed.data() + i * slot, &sizes[i]);
    std::vector<char> out(layer.tiles.size() * kTileBytes);
    for (auto _ : state) {
        bool ok = true;
        for (size_t i = 0; i < layer.tiles.size(); ++i)
            ok &= snappy::RawUncompress(packed.data() + i * slot, sizes[i],
                                        out.data() + i * kTileBytes);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * layer.paintedBytes());
}
BENCHMARK(BM_SnappyRawUncompressHalfPainted)->Unit(benchmark::kMillisecond);

} // namespace
