// Saving and opening a native document against what the same bytes cost
// without the format: a 4000 by 4000 document of 20 layers (the content of
// bench_kvp), saved in full with Snappy and with zlib tile blocks and opened
// again with pixels and caches, beside
//   - the limit: every tile the save stores compressed with bare Snappy on
//     one thread into one buffer and written with a single write() (and,
//     for the open, read back with a single read() and each tile
//     uncompressed into a tile buffer of its own); with Arg 1 the written
//     file is also flushed to disk, as every save flushes its file;
//   - libpng writing the flattened document as one PNG at its default
//     settings (zlib's default level, adaptive filters).
// The save includes its verification, the flush and the rename; byte rates
// count the layers' raw tile bytes.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "core/file_system.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "image/image32.h"
#include "render/layer_compositor.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>

#ifdef MARROWLARK_HAVE_LIBPNG
#include <png.h>
#endif

#include <snappy.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vemo;

// One stored tile as the save sees it: its pixel buffer, or a uniform value
// that the save writes out as a full tile.
struct TStoredTile {
    const void* pixels = nullptr;
    uint32_t value = 0;
    size_t bytes = 0;
    bool gray = false;
};

// The banded document (the content of bench_kvp), a folder for its files
// and the tiles the save stores.
struct TBenchDoc : bench::TBandedDocument, bench::TBenchFolder {
    std::vector<TStoredTile> stored;

    TBenchDoc()
    {
        for (int i = 0; i < doc->layerCount(); ++i) {
            const CMangaLayer* layer = doc->layerAt(i);
            if (layer->is8bpp())
                collect(layer->grid8, true);
            else
                collect(layer->grid32, false);
        }
    }

    template <class Grid>
    void collect(const Grid& grid, bool gray)
    {
        const size_t bytes = gray ? 128 * 128 : 128 * 128 * 4;
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.cols; ++c) {
                const auto* t = grid.tile(c, r);
                const uint32_t fill = uint32_t(grid.fillValue(c, r));
                if (!t && fill == 0)
                    continue;
                stored.push_back({t ? static_cast<const void*>(t->data) : nullptr, fill, bytes, gray});
            }
    }

    std::string nativeFile(const char* name) const
    {
        return QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString();
    }
};

TBenchDoc& benchDoc()
{
    static TBenchDoc doc;
    return doc;
}

void setRates(benchmark::State& state, const TBenchDoc& b, int64_t fileBytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * b.rawBytes);
    state.counters["raw_MB"] = double(b.rawBytes) / 1e6;
    if (fileBytes > 0)
        state.counters["file_MB"] = double(fileBytes) / 1e6;
}

const char* codecName(int64_t zlib)
{
    return zlib ? "zlib" : "snappy";
}

// ---- The document

void BM_SaveKvp(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const std::wstring file = b.file(state.range(0) ? "save_zlib.kvp" : "save_snappy.kvp");
    for (auto _ : state) {
        TKvpSaveParam param;
        param.zlibTiles = uint8_t(state.range(0));
        if (!saveKvpFile(*b.doc, file, param))
            state.SkipWithError("save failed");
    }
    setRates(state, b, fileSize(file));
    state.SetLabel(codecName(state.range(0)));
}
BENCHMARK(BM_SaveKvp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OpenKvp(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const std::wstring file = b.file(state.range(0) ? "open_zlib.kvp" : "open_snappy.kvp");
    TKvpSaveParam save;
    save.zlibTiles = uint8_t(state.range(0));
    if (!saveKvpFile(*b.doc, file, save)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        TPartsBundle parts;
        auto doc = std::make_unique<CMangaDoc>(&parts);
        TKvpLoadParam param;
        if (!openKvp(*doc, file, param, nullptr))
            state.SkipWithError("open failed");
        // Letting the document go is not part of opening it.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    setRates(state, b, fileSize(file));
    state.SetLabel(codecName(state.range(0)));
}
BENCHMARK(BM_OpenKvp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- The limit

// Every stored tile compressed with bare Snappy on one thread, end to end
// into out; lengths receives each tile's compressed length.
size_t compressAll(const TBenchDoc& b, std::vector<char>& out, std::vector<size_t>& lengths,
                   std::vector<uint8_t>& uniform)
{
    size_t pos = 0;
    lengths.clear();
    for (const TStoredTile& t : b.stored) {
        const char* src = static_cast<const char*>(t.pixels);
        if (!src) {
            if (t.gray) {
                std::memset(uniform.data(), int(t.value & 0xFF), t.bytes);
            } else {
                for (size_t i = 0; i < t.bytes / 4; ++i)
                    std::memcpy(uniform.data() + 4 * i, &t.value, 4);
            }
            src = reinterpret_cast<const char*>(uniform.data());
        }
        size_t n = 0;
        snappy::RawCompress(src, t.bytes, out.data() + pos, &n);
        lengths.push_back(n);
        pos += n;
    }
    return pos;
}

size_t worstCase(const TBenchDoc& b)
{
    size_t total = 0;
    for (const TStoredTile& t : b.stored)
        total += snappy::MaxCompressedLength(t.bytes);
    return total;
}

void BM_LimitSnappyOneWrite(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const std::string path = b.nativeFile("limit.bin");
    std::vector<char> out(worstCase(b));
    std::vector<size_t> lengths;
    std::vector<uint8_t> uniform(128 * 128 * 4);
    size_t total = 0;
    for (auto _ : state) {
        total = compressAll(b, out, lengths, uniform);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok = fd >= 0 && ::write(fd, out.data(), total) == ssize_t(total)
                        && (state.range(0) == 0 || ::fsync(fd) == 0);
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            state.SkipWithError("write failed");
    }
    setRates(state, b, int64_t(total));
    state.SetLabel(state.range(0) ? "with fsync" : "no fsync");
}
BENCHMARK(BM_LimitSnappyOneWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reverse: one read() of the compressed tiles, each uncompressed into a
// new tile buffer (a document holds every tile in a buffer of its own).
void BM_LimitSnappyOneRead(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    const std::string path = b.nativeFile("limit_read.bin");
    std::vector<char> packed(worstCase(b));
    std::vector<size_t> lengths;
    std::vector<uint8_t> uniform(128 * 128 * 4);
    const size_t total = compressAll(b, packed, lengths, uniform);
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok = fd >= 0 && ::write(fd, packed.data(), total) == ssize_t(total);
        if (fd >= 0)
            ::close(fd);
        if (!ok) {
            state.SkipWithError("write failed");
            return;
        }
    }
    std::vector<void*> tiles(b.stored.size(), nullptr);
    for (auto _ : state) {
        std::vector<char> in(total);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        bool ok = fd >= 0 && ::read(fd, in.data(), total) == ssize_t(total);
        if (fd >= 0)
            ::close(fd);
        size_t pos = 0;
        for (size_t i = 0; ok && i < b.stored.size(); ++i) {
            tiles[i] = std::malloc(b.stored[i].bytes);
            ok = tiles[i] && snappy::RawUncompress(in.data() + pos, lengths[i], static_cast<char*>(tiles[i]));
            pos += lengths[i];
        }
        if (!ok)
            state.SkipWithError("read failed");
        state.PauseTiming();
        for (void*& t : tiles) {
            std::free(t);
            t = nullptr;
        }
        state.ResumeTiming();
    }
    setRates(state, b, int64_t(total));
}
BENCHMARK(BM_LimitSnappyOneRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef MARROWLARK_HAVE_LIBPNG
// libpng at its default settings writing the flattened document.
void BM_PeerLibpngFlattened(benchmark::State& state)
{
    TBenchDoc& b = benchDoc();
    CImage32 flat;
    CLayerCompositor compositor;
    compositor.setDocument(b.doc.get());
    TRenderOptions options;
    options.setBackground(*b.doc);
    if (!flat.resize(bench::kSide, bench::kSide) || !compositor.flattenToImage(flat, options, nullptr)) {
        state.SkipWithError("flatten failed");
        return;
    }
    const std::string path = b.nativeFile("flat.png");
    for (auto _ : state) {
        FILE* fp = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!fp || !png || !info || setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng write failed");
            png_destroy_write_struct(&png, &info);
            if (fp)
                std::fclose(fp);
            return;
        }
        png_init_io(png, fp);
        png_set_IHDR(png, info, bench::kSide, bench::kSide, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The pixels lie in memory as B, G, R, A.
        png_set_bgr(png);
        for (int y = 0; y < bench::kSide; ++y)
            png_write_row(png, reinterpret_cast<png_const_bytep>(flat.pixelAddress(0, y)));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * bench::kSide * bench::kSide);
    state.counters["file_MB"] = double(fileSize(b.file("flat.png"))) / 1e6;
}
BENCHMARK(BM_PeerLibpngFlattened)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

} // namespace
