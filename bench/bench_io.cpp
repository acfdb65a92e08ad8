// Interchange files: a 4000 by 4000 32-bit image written and read as PNG
// beside libpng on the same pixels at the same settings (zlib's default
// level, filter None, RGBA), a 10-layer 4000 by 4000 PSD written and read
// beside ImageMagick working on the same file in the same run, and an
// animated GIF of 30 frames of 1000 by 1000 quantised and written beside
// gifsicle and ImageMagick doing the same in the same run, and a 4000 by
// 4000 LZW TIFF read beside libtiff (tiffcp decoding it to a plain file).
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "core/file_stream.h"
#include "core/file_system.h"
#include "core/parallel_for.h"
#include "core/zlib_codec.h"
#include "formats/gif/gif_encoder.h"
#include "formats/png/apng_writer.h"
#include "formats/tiff/tiff_reader.h"
#include "formats/png/png_image_loader.h"
#include "formats/psd/psd_packbits.h"
#include "formats/psd/psd_reader.h"
#include "formats/psd/psd_writer.h"
#include "image/image32.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#ifdef MARROWLARK_HAVE_LIBPNG
#include <png.h>
#endif

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vemo;

// TBenchFiles cuts a picture 4000 wide and 3000 high out of a square of this side, so a value
// below 4000 would make its row copies read outside the square.
constexpr int kSide = bench::kSide;
// Used both to build the document and to work out the PSD rates, so the two stay in step when it
// changes.
constexpr int kPsdLayers = 10;

// Brush-like content (bench::noisyPixel) as paintings compress, not as
// random bytes do, and a folder for the files.
struct TBenchFiles : bench::TBenchFolder {
    // One 32-bit word per pixel, rows packed without padding; the code below relies on that when
    // it finds row y at data + y * width.
    CImage32 image{kSide, kSide};
    // The exported picture of the sheet's PNG row.
    CImage32 picture{4000, 3000};

    // Paints the square once and takes the smaller picture from its top left corner. The seed
    // starts from a constant, so nothing here changes the content between runs.
    TBenchFiles()
    {
        uint32_t seed = 7;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                image.setPixel(x, y, bench::noisyPixel(x, y, seed));
        // The two images have different widths, so the copy goes row by row: the source steps by
        // kSide pixels and the target by its own width.
        for (int y = 0; y < picture.height; ++y)
            std::memcpy(picture.data + size_t(y) * size_t(picture.width), image.data + size_t(y) * size_t(kSide),
                        size_t(picture.width) * sizeof(uint32_t));
    }
};

// Built on the first call and kept until the program exits. The benchmarks call this before their
// timed loop, directly or through a helper, so painting the square stays out of the measured time.
TBenchFiles& files()
{
    static TBenchFiles f;
    return f;
}

// Reports throughput as pixels per second. The product is taken in 64 bits: the 8000-pixel PSD
// counts 8000 * 8000 * 10 = 640,000,000 pixels a pass, and four passes would already exceed a
// 32-bit int.
void setPixelRate(benchmark::State& state, int64_t pixelsPerIteration)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * pixelsPerIteration);
}

void BM_WritePng(benchmark::State& state)
{
    TBenchFiles& f = files();
    const std::wstring path = f.file("ours.png");
    for (auto _ : state)
        if (!savePng(path, f.image))
            state.SkipWithError("write failed");
    setPixelRate(state, int64_t(kSide) * kSide);
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The PNG export of a 4000 by 3000 picture; "file_MB" is what it wrote.
void BM_WritePng4000x3000(benchmark::State& state)
{
    TBenchFiles& f = files();
    const std::wstring path = f.file("picture.png");
    for (auto _ : state)
        if (!savePng(path, f.picture))
            state.SkipWithError("write failed");
    setPixelRate(state, int64_t(f.picture.width) * f.picture.height);
    // Read after the loop, when the last pass has finished its file. The unit is decimal, so
    // 12,500,000 bytes show as 12.5.
    state.counters["file_MB"] = double(fileSize(path)) / 1e6;
}
BENCHMARK(BM_WritePng4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Writes its own input before the clock runs instead of using the file from BM_WritePng, so it
// also works when a filter selects this benchmark alone.
void BM_ReadPng(benchmark::State& state)
{
    TBenchFiles& f = files();
    const std::wstring path = f.file("read.png");
    if (!savePng(path, f.image)) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        // A new image on each pass, so allocating and freeing the pixels is part of the measured
        // read.
        CImage32 back;
        if (!loadPngImage(path, back))
            state.SkipWithError("read failed");
        // Makes the result count as used, so the optimiser cannot discard the decoding.
        benchmark::DoNotOptimize(back.data);
    }
    setPixelRate(state, int64_t(kSide) * kSide);
}
BENCHMARK(BM_ReadPng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef MARROWLARK_HAVE_LIBPNG
// libpng with our writer's settings: RGBA 8-bit, filter None, the writer's
// deflate level.
bool libpngWrite(const std::string& path, const CImage32& image)
{
    // One scan line at 4 bytes a pixel. It is created before setjmp, so a jump back from a libpng
    // error does not skip its destructor.
    std::vector<uint8_t> row(size_t(image.width) * 4);
    FILE* fp = std::fopen(path.c_str(), "wb");
    // With no handlers given, libpng uses its default ones: an error prints a message and jumps to
    // the setjmp point below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp returns 0 at first and the function goes on. A later libpng error returns here with a
    // nonzero value and takes the cleanup branch. The null tests must come first, because
    // png_jmpbuf needs a valid png. The three pointers are not changed between here and such a
    // jump, so their values still hold in the cleanup.
    if (!fp || !png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (fp)
            std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Without this call libpng would choose among its filters for this pixel format, and the
    // comparison would time filtering as well as compression.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kZlibDeflateLevel);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* src = image.data + size_t(y) * size_t(image.width);
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = src[x];
            // The pixel holds alpha in its top byte, then red, green and blue, while PNG wants the
            // bytes as R, G, B, A. For example 0x80FF4020 becomes FF 40 20 80.
            row[size_t(x) * 4] = uint8_t(p >> 16);
            row[size_t(x) * 4 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 4 + 2] = uint8_t(p);
            row[size_t(x) * 4 + 3] = uint8_t(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The stream is buffered, so a full disk may show only when the last bytes are flushed here;
    // the result of the close therefore decides success.
    return std::fclose(fp) == 0;
}

void BM_PeerLibpngWrite(benchmark::State& state)
{
    TBenchFiles& f = files();
    // libpngWrite opens the file with fopen, which takes a narrow path, so the wide path goes
    // through QString and comes out as UTF-8.
    const std::string path = QString::fromStdWString(f.file("libpng.png")).toStdString();
    for (auto _ : state)
        if (!libpngWrite(path, f.image)) {
            state.SkipWithError("libpng write failed");
            return;
        }
    setPixelRate(state, int64_t(kSide) * kSide);
}
BENCHMARK(BM_PeerLibpngWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// libpng writing the same 4000 by 3000 picture at the same level.
void BM_PeerLibpng4000x3000(benchmark::State& state)
{
    TBenchFiles& f = files();
    const std::wstring wpath = f.file("libpng_picture.png");
    // Both forms of the path are kept: the narrow one for fopen, the wide one for fileSize after
    // the loop.
    const std::string path = QString::fromStdWString(wpath).toStdString();
    for (auto _ : state)
        if (!libpngWrite(path, f.picture)) {
            state.SkipWithError("libpng write failed");
            return;
        }
    setPixelRate(state, int64_t(f.picture.width) * f.picture.height);
    state.counters["file_MB"] = double(fileSize(wpath)) / 1e6;
}
BENCHMARK(BM_PeerLibpng4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// libpng reading our file into ARGB rows.
void BM_PeerLibpngRead(benchmark::State& state)
{
    TBenchFiles& f = files();
    // The input is written by savePng, so libpng decodes a file of the same making as the one
    // BM_ReadPng reads.
    const std::wstring wpath = f.file("peer_read.png");
    if (!savePng(wpath, f.image)) {
        state.SkipWithError("write failed");
        return;
    }
    const std::string path = QString::fromStdWString(wpath).toStdString();
    // The target image and the row buffer are made once, before the loop. The row buffer also has
    // to exist before setjmp, so that an error jump does not pass over its destructor.
    CImage32 out(kSide, kSide);
    std::vector<uint8_t> row(size_t(kSide) * 4);
    for (auto _ : state) {
        FILE* fp = std::fopen(path.c_str(), "rb");
        // The structs and the file are opened anew for each pass, since a libpng read struct
        // serves one image only.
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (!fp || !png || !info || setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng read failed");
            png_destroy_read_struct(&png, &info, nullptr);
            if (fp)
                std::fclose(fp);
            return;
        }
        png_init_io(png, fp);
        png_read_info(png, info);
        // No transformations are requested, so rows arrive as stored. The buffer sizes and the
        // unpacking below therefore depend on the file being 8-bit RGBA and kSide pixels square,
        // which is how it was written above.
        const int h = int(png_get_image_height(png, info));
        for (int y = 0; y < h; ++y) {
            png_read_row(png, row.data(), nullptr);
            uint32_t* dst = out.data + size_t(y) * size_t(kSide);
            // The reverse of the packing in libpngWrite: the bytes FF 40 20 80 become 0x80FF4020
            // again.
            for (int x = 0; x < kSide; ++x)
                dst[x] = uint32_t(row[size_t(x) * 4 + 3]) << 24 | uint32_t(row[size_t(x) * 4]) << 16
                         | uint32_t(row[size_t(x) * 4 + 1]) << 8 | row[size_t(x) * 4 + 2];
        }
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(fp);
        benchmark::DoNotOptimize(out.data);
    }
    setPixelRate(state, int64_t(kSide) * kSide);
}
BENCHMARK(BM_PeerLibpngRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

// PackBits alone on the colour channels of painted rows (the red, green and
// blue bytes of the benchmark picture): bytes in per second.
void BM_PackBitsPaintedRows(benchmark::State& state)
{
    TBenchFiles& f = files();
    constexpr int kRows = 256;
    // Holds 256 rows times 3 channels, 768 byte rows of kSide bytes each. They are extracted
    // before the loop, so only the packing is timed.
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < kRows; ++y)
        for (int shift : {16, 8, 0}) {
            // The shifts 16, 8 and 0 pick red, green and blue from the pixel; alpha is left out.
            std::vector<uint8_t> row(static_cast<size_t>(kSide));
            for (int x = 0; x < kSide; ++x)
                row[size_t(x)] = uint8_t(f.image.getPixel(x, y) >> shift);
            rows.push_back(std::move(row));
        }
    // Sized once for the longest result a row can give. Each row is packed over the previous one
    // from the start of the buffer, as only the lengths are kept.
    std::vector<uint8_t> out(psdPackBitsBound(kSide));
    // Adds up the packed lengths over all passes. The total is not reported; passing it to
    // DoNotOptimize keeps the calls from being dropped.
    size_t packed = 0;
    for (auto _ : state)
        for (const auto& row : rows)
            packed += psdPackBitsTo(row.data(), kSide, out.data());
    benchmark::DoNotOptimize(packed);
    // Counts the bytes going in, not the packed ones, so the rate does not shift with how well the
    // rows compress.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rows.size()) * kSide);
}
BENCHMARK(BM_PackBitsPaintedRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten half-painted layers, a different diagonal band each, on a canvas of
// the side given.
struct TPsdDoc {
    // Must stay declared before doc, which is given a pointer to it. Members are destroyed in
    // reverse order, so the document goes first while the bundle still exists.
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc = std::make_unique<CMangaDoc>(&parts);

    explicit TPsdDoc(int side)
    {
        // The canvas gets its size before the layers are added and painted.
        doc->resetWithSize(side, side);
        for (int i = 0; i < kPsdLayers; ++i) {
            int pos = 0;
            if (CMangaLayer* layer = doc->addLayer32(pos, false, false))
                (void)bench::paintBandedLayer(layer->grid32, i, &bench::noisyPixel, false);
        }
    }
};

// Keeps two documents for the life of the program: one of kSide and one of twice that. A side
// other than kSide selects the large one, so callers should pass only these two values. The large
// document is built only when first asked for, while the normal one is built on the first call
// whatever the side.
TPsdDoc& psdDoc(int side = kSide)
{
    static TPsdDoc d(kSide);
    if (side == kSide)
        return d;
    static TPsdDoc large(2 * kSide);
    return large;
}

// The first call for a size also builds that document, so a timed caller has to call psdDoc
// beforehand, as BM_WritePsd10Layers does. The other benchmarks use this function to prepare input
// before their loops.
bool writeOurPsd(const std::wstring& path, int side = kSide)
{
    TPsdWriteOption options;
    return writePsd(path, *psdDoc(side).doc, options, nullptr, nullptr, nullptr);
}

void BM_WritePsd10Layers(benchmark::State& state)
{
    const std::wstring path = files().file("ours.psd");
    psdDoc(); // built before the clock runs, as for the other PSD rows
    for (auto _ : state)
        if (!writeOurPsd(path))
            state.SkipWithError("write failed");
    // Counts the canvas area once per layer, though the layers are only partly painted. The other
    // PSD benchmarks count the same way, so their rates can be compared.
    setPixelRate(state, int64_t(kSide) * kSide * kPsdLayers);
}
BENCHMARK(BM_WritePsd10Layers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Our own file read back on the threads given (0: the machine's count), at
// 4000 or 8000 pixels a side. The 8000 file is written once and removed with
// the folder; its document is freed outside the clock.
void BM_ReadPsd10Layers(benchmark::State& state)
{
    const int side = int(state.range(0));
    // The two sizes use separate names, so rewriting the normal file leaves the large one intact
    // for the next run that needs it.
    const std::wstring path = files().file(side == kSide ? "read.psd" : "read_large.psd");
    // Outlives the call, because the function runs once for each set of arguments. The normal file
    // is written on every call; the large one is written by the first call that needs it, and the
    // 8-thread run then finds the flag set and reuses it. A failed write leaves the flag false, so
    // the next call tries again.
    static bool largeWritten = false;
    if (side == kSide ? !writeOurPsd(path) : (!largeWritten && !(largeWritten = writeOurPsd(path, side)))) {
        state.SkipWithError("write failed");
        return;
    }
    // The file for timing the whole program's open (tools/time-program-open).
    if (const char* keep = std::getenv("MARROWLARK_BENCH_KEEP_PSD"); keep && side == kSide)
        (void)copyFile(path, QString::fromLocal8Bit(keep).toStdWString());
    const int threads = int(state.range(1));
    // These two settings outlast this function, so they are changed only after the early return
    // above and put back after the loop.
    setThreadCount(threads);
    // A count of 1 switches threading off altogether; 0 and 8 leave it on.
    setMultiThreadEnabled(threads != 1);
    for (auto _ : state) {
        // The document points into this bundle, so the bundle is created first and must still
        // exist when the document is released below.
        auto parts = std::make_unique<TPartsBundle>();
        auto doc = std::make_unique<CMangaDoc>(parts.get());
        TPsdReadOption options;
        if (!readPsd(path, *doc, options, nullptr))
            state.SkipWithError("read failed");
        // Freeing the layers of a document this large would otherwise be counted as reading time.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    // Puts back threading and the machine's own thread count, so the benchmarks that run next are
    // not held to the last argument used here.
    setMultiThreadEnabled(true);
    setThreadCount(0);
    setPixelRate(state, int64_t(side) * side * kPsdLayers);
}
BENCHMARK(BM_ReadPsd10Layers)
    ->ArgNames({"side", "threads"})
    ->Args({kSide, 0})
    ->Args({kSide, 1})
    ->Args({kSide, 8})
    ->Args({2 * kSide, 1})
    ->Args({2 * kSide, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// ImageMagick on our file: "read" decodes every layer and drops it; "read
// and write" decodes and writes the layered file again (PackBits, as we
// write). Our read + write is the sum of the two rows above.
void BM_PeerImageMagickPsd(benchmark::State& state)
{
    // Looks for the versioned program name first and takes plain convert only when that is not
    // found.
    QString convert = QStandardPaths::findExecutable(QStringLiteral("convert-im6.q16"));
    if (convert.isEmpty())
        convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        state.SkipWithError("ImageMagick's convert is missing");
        return;
    }
    const std::wstring path = files().file("im_in.psd");
    if (!writeOurPsd(path)) {
        state.SkipWithError("write failed");
        return;
    }
    const QString in = QString::fromStdWString(path);
    const QString out = QString::fromStdWString(files().file("im_out.psd"));
    // The system policy caps ImageMagick's pixel cache far below ten
    // 4000 x 4000 layers; a private policy lifts the caps for this run.
    const QString policyDir = QString::fromStdWString(files().file("magick"));
    QDir().mkpath(policyDir);
    // The folder must exist before this, since opening a QFile for writing does not create the
    // folders in its path.
    QFile policy(policyDir + QStringLiteral("/policy.xml"));
    if (!policy.open(QIODevice::WriteOnly)
        || policy.write("<policymap>\n"
                        "  <policy domain=\"resource\" name=\"memory\" value=\"16GiB\"/>\n"
                        "  <policy domain=\"resource\" name=\"map\" value=\"16GiB\"/>\n"
                        "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
                        "  <policy domain=\"resource\" name=\"area\" value=\"4GP\"/>\n"
                        "</policymap>\n")
               < 0) {
        state.SkipWithError("cannot write the ImageMagick policy");
        return;
    }
    // Flushes the buffered text to disk; the child processes started below read this file.
    policy.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // ImageMagick looks for policy.xml in this folder. The variable is set only in the environment
    // handed to the child, so this process keeps its own.
    env.insert(QStringLiteral("MAGICK_CONFIGURE_PATH"), policyDir);
    const bool write = state.range(0) != 0;
    // The output name null: makes ImageMagick discard the result, so argument 0 times the decoding
    // without an encoder. RLE is its name for the PackBits compression used in PSD files.
    const QStringList args = write ? QStringList{in, QStringLiteral("-compress"), QStringLiteral("RLE"), out}
                                   : QStringList{in, QStringLiteral("null:")};
    for (auto _ : state) {
        // A new process for each pass, so the time includes starting the program as well as its
        // work on the file.
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(convert, args);
        // Allows 30 seconds to start and 10 minutes to finish. The tests run in this order, so the
        // exit code is looked at only once the process has ended.
        if (!p.waitForStarted(30000) || !p.waitForFinished(600000) || p.exitCode() != 0) {
            const std::string why = "convert failed: " + p.readAllStandardError().left(300).toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
    }
    setPixelRate(state, int64_t(kSide) * kSide * kPsdLayers);
    state.SetLabel(write ? "read and write" : "read");
}
// The work happens in a child process, whose processor time is not counted for this one, so only
// wall-clock time gives a meaningful figure.
BENCHMARK(BM_PeerImageMagickPsd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---- Animated GIF: 30 frames of 1000 x 1000, each the painting moved by a
// few pixels, so that every frame has changes all over.

constexpr int kGifSide = 1000;
// Used for the frames, the PNG inputs and the pixel rates, so our encoder and the peers handle the
// same number of frames.
constexpr int kGifFrames = 30;

// Returns one frame as R, G, B, A bytes, 4,000,000 in all. Both the sampling position and the seed
// depend on the frame number, so neighbouring frames differ in noise as well as in position.
std::vector<uint8_t> gifFrame(int frame)
{
    std::vector<uint8_t> rgba(size_t(kGifSide) * kGifSide * 4);
    uint32_t seed = 11 + uint32_t(frame);
    uint8_t* o = rgba.data();
    for (int y = 0; y < kGifSide; ++y)
        for (int x = 0; x < kGifSide; ++x, o += 4) {
            // Frame 0 samples from the origin, and each later frame starts 3 pixels further right
            // and 1 further down; frame 29 starts at (87, 29).
            const uint32_t p = bench::noisyPixel(x + frame * 3, y + frame, seed);
            o[0] = uint8_t(p >> 16);
            o[1] = uint8_t(p >> 8);
            o[2] = uint8_t(p);
            // Opaque throughout.
            o[3] = 255;
        }
    return rgba;
}

// Makes the frames on the first call and keeps them, about 120 MB. Callers fetch them before their
// loop so that the painting is not timed.
const std::vector<std::vector<uint8_t>>& gifFrames()
{
    static const std::vector<std::vector<uint8_t>> frames = [] {
        std::vector<std::vector<uint8_t>> all;
        for (int i = 0; i < kGifFrames; ++i)
            all.push_back(gifFrame(i));
        return all;
    }();
    return frames;
}

// Writes the frames as one animation. Each entry must hold side * side * 4 bytes, as gifFrame
// makes them. Returns true only when the start, each frame and the end succeed.
bool writeOurGif(const std::wstring& path, const std::vector<std::vector<uint8_t>>& frames, int side)
{
    GifEncoder encoder;
    if (!encoder.begin(openFileW(path, L"wb"), side, side, 1, false, nullptr))
        return false;
    bool ok = true;
    // The call stands to the left of &&, so the remaining frames are still handed over after one
    // has failed, and ok remembers the failure.
    for (const std::vector<uint8_t>& frame : frames)
        ok = encoder.writeFrame(frame.data(), side, side, 8, 8, false) && ok;
    // end() also comes first, so the encoder is finished even when a frame failed.
    return encoder.end() && ok;
}

void BM_WriteGif30Frames(benchmark::State& state)
{
    const auto& frames = gifFrames();
    const std::wstring path = files().file("ours.gif");
    for (auto _ : state)
        if (!writeOurGif(path, frames, kGifSide))
            state.SkipWithError("write failed");
    setPixelRate(state, int64_t(kGifSide) * kGifSide * kGifFrames);
}
BENCHMARK(BM_WriteGif30Frames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// One 3840 x 2160 frame of noise: the dictionary fills every few thousand
// codes, which is what a clear must not make costly.
void BM_WriteGifNoisy4K(benchmark::State& state)
{
    constexpr int kW = 3840;
    constexpr int kH = 2160;
    std::vector<uint8_t> rgba(size_t(kW) * kH * 4);
    uint32_t seed = 5;
    for (uint8_t& b : rgba) {
        // A simple recurrence modulo 2^32. The byte is taken from the top because the low bits of
        // such a sequence repeat after very few steps, and repeating data would compress. The loop
        // fills the alpha bytes too.
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    const std::wstring path = files().file("noise.gif");
    for (auto _ : state) {
        GifEncoder encoder;
        if (!encoder.begin(openFileW(path, L"wb"), kW, kH, 0, false, nullptr)
            || !encoder.writeFrame(rgba.data(), kW, kH, 0, 8, false) || !encoder.end())
            state.SkipWithError("write failed");
    }
    setPixelRate(state, int64_t(kW) * kH);
}
BENCHMARK(BM_WriteGifNoisy4K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The peers on the same frames: ImageMagick quantises and writes the 30
// frames from PNG files (Arg 0); gifsicle, which reads only GIF, quantises
// our file again to 255 colours and writes it (Arg 1).
void BM_PeerGifQuantiseAndWrite(benchmark::State& state)
{
    const bool gifsicle = state.range(0) != 0;
    const QString program = QStandardPaths::findExecutable(
        gifsicle ? QStringLiteral("gifsicle") : QStringLiteral("convert-im6.q16"));
    if (program.isEmpty()) {
        state.SkipWithError("the peer is missing (tools/install-deps --bench)");
        return;
    }
    const auto& frames = gifFrames();
    QStringList args;
    const QString out = QString::fromStdWString(files().file("peer.gif"));
    if (gifsicle) {
        // This input is made before the loop, so the time of our own encoder does not count
        // against gifsicle.
        const std::wstring in = files().file("peer_in.gif");
        if (!writeOurGif(in, frames, kGifSide)) {
            state.SkipWithError("write failed");
            return;
        }
        args = QStringList{QStringLiteral("--colors"), QStringLiteral("255"), QString::fromStdWString(in),
                           QStringLiteral("-o"), out};
    } else {
        // ImageMagick applies -delay to the images read after it, so the options have to precede
        // the frame files.
        args = QStringList{QStringLiteral("-delay"), QStringLiteral("8"), QStringLiteral("-loop"),
                           QStringLiteral("0")};
        for (int i = 0; i < kGifFrames; ++i) {
            CImage32 image(kGifSide, kGifSide);
            const uint8_t* p = frames[size_t(i)].data();
            // Turns the R, G, B, A bytes back into pixel words, with alpha set to 255. The pointer
            // advances in the inner loop header and runs on from row to row.
            for (int y = 0; y < kGifSide; ++y)
                for (int x = 0; x < kGifSide; ++x, p += 4)
                    image.setPixel(x, y, 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            // Numbering from 100 gives names of equal length, frame100.png to frame129.png. The
            // order of the frames comes from the argument list, not from the names.
            const std::wstring png = files().file(("frame" + std::to_string(100 + i) + ".png").c_str());
            if (!savePng(png, image)) {
                state.SkipWithError("frame write failed");
                return;
            }
            args << QString::fromStdWString(png);
        }
        // convert takes its last argument as the output, so this must follow the frames.
        args << out;
    }
    for (auto _ : state) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted(30000) || !p.waitForFinished(600000) || p.exitCode() != 0) {
            const std::string why = "peer failed: " + p.readAllStandardError().left(300).toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
    }
    setPixelRate(state, int64_t(kGifSide) * kGifSide * kGifFrames);
    state.SetLabel(gifsicle ? "gifsicle --colors 255 (GIF in)" : "ImageMagick (PNG frames in)");
}
BENCHMARK(BM_PeerGifQuantiseAndWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---- TIFF: the painting as an RGB LZW file with prediction, made once by
// ImageMagick from our PNG.

const std::wstring& lzwTiff()
{
    // The lambda runs once and its result is shared by both TIFF benchmarks. An empty path means
    // that the file could not be made; that result is kept too, so a failure is not tried again in
    // this run.
    static const std::wstring path = [] {
        const std::wstring png = files().file("tiff_source.png");
        const std::wstring tif = files().file("lzw.tif");
        if (!savePng(png, files().image))
            return std::wstring();
        QProcess p;
        // Turning alpha off leaves three bytes per pixel. Predictor 2 stores each sample as the
        // difference from its left neighbour, which the reader has to add up again after the LZW
        // step.
        p.start(QStringLiteral("/usr/bin/convert-im6.q16"),
                {QString::fromStdWString(png), QStringLiteral("-alpha"), QStringLiteral("off"),
                 QStringLiteral("-compress"), QStringLiteral("LZW"), QStringLiteral("-define"),
                 QStringLiteral("tiff:predictor=2"), QString::fromStdWString(tif)});
        // waitForFinished also returns false when the program could not be started, so a missing
        // tool ends up as an empty path too.
        return p.waitForFinished(600000) && p.exitCode() == 0 ? tif : std::wstring();
    }();
    return path;
}

void BM_ReadTiffLzw(benchmark::State& state)
{
    // The first call makes the file, so it has to come before the loop.
    if (lzwTiff().empty()) {
        state.SkipWithError("ImageMagick could not make the file (tools/install-deps)");
        return;
    }
    for (auto _ : state) {
        CImage32 image;
        int dpi = 0;
        int bits = 0;
        if (!readTiff(&image, nullptr, nullptr, dpi, bits, lzwTiff()))
            state.SkipWithError("read failed");
    }
    setPixelRate(state, int64_t(kSide) * kSide);
}
BENCHMARK(BM_ReadTiffLzw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// libtiff decodes the same file and writes it uncompressed.
void BM_PeerTiffcpDecode(benchmark::State& state)
{
    if (lzwTiff().empty()) {
        state.SkipWithError("ImageMagick could not make the file (tools/install-deps)");
        return;
    }
    const QString out = QString::fromStdWString(files().file("plain.tif"));
    for (auto _ : state) {
        QProcess p;
        // The measured time covers starting tiffcp, decoding and writing the plain file, which at
        // 4000 by 4000 pixels and 3 bytes each is 48,000,000 bytes of pixels.
        p.start(QStringLiteral("/usr/bin/tiffcp"),
                {QStringLiteral("-c"), QStringLiteral("none"), QString::fromStdWString(lzwTiff()), out});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("tiffcp failed");
            return;
        }
    }
    setPixelRate(state, int64_t(kSide) * kSide);
}
BENCHMARK(BM_PeerTiffcpDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- The quantiser's error on photographs: the mean CIE76 colour
// difference between a picture and its one-frame GIF, ours beside
// ImageMagick's quantiser (no dither, 256 colours) and ffmpeg's palette
// filters (no dither) and gifsicle --colors 256 (no dither) on the same
// pictures. gifsicle reads only GIF, so it gets the picture as a GIF of tiles
// that keeps every colour (tiledGif) and reduces that to one table. Pictures:
// ImageMagick's built-in photograph of a rose, enlarged, and its wizard
// drawing, plus the painting the other benchmarks use.

double srgbToLinear(int v)
{
    // Undoes the sRGB curve, from 0..255 to linear light in 0..1. The values 0 to 10 fall on the
    // straight part near black (10 / 255 = 0.0392), and from 11 on the power curve applies; 128
    // gives about 0.216.
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Converts through linear RGB and XYZ to CIE Lab, where the straight distance between two colours
// is the CIE76 difference. Alpha is ignored.
void toLab(QRgb p, double lab[3])
{
    const double r = srgbToLinear(qRed(p)), g = srgbToLinear(qGreen(p)), b = srgbToLinear(qBlue(p));
    // Dividing by the D65 white point makes the three values almost equal for a grey, so its a and
    // b come out close to 0.
    const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                           (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
    double f[3];
    for (int i = 0; i < 3; ++i)
        f[i] = xyz[i] > 0.008856 ? std::cbrt(xyz[i]) : 7.787 * xyz[i] + 16.0 / 116.0;
    lab[0] = 116 * f[1] - 16;
    lab[1] = 500 * (f[0] - f[1]);
    lab[2] = 200 * (f[1] - f[2]);
}

double meanDeltaE(const QImage& a, const QImage& b)
{
    // A real mean is never negative, so -1 in a counter shows that a file could not be read or has
    // another size. Two null images have equal sizes, which is why a is tested as well; b is then
    // covered by the size test.
    if (a.size() != b.size() || a.isNull())
        return -1;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            double la[3], lb[3];
            toLab(a.pixel(x, y), la);
            toLab(b.pixel(x, y), lb);
            // Colours that differ by 3 in L and 4 in a, with equal b, add 5.
            sum += std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1])
                             + (la[2] - lb[2]) * (la[2] - lb[2]));
        }
    return sum / (double(a.width()) * a.height());
}

bool runTool(const QString& program, const QStringList& args)
{
    // True only for a tool that started, ended within two minutes and returned 0. The exit status
    // is tested because the exit code means nothing after a crash.
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QImage firstFrame(const QString& file)
{
    // Naming the format keeps Qt from choosing it by the file's suffix. A failed read gives a null
    // image, which stays null through the conversion and makes meanDeltaE return -1.
    QImageReader reader(file, "gif");
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// What a GIF shows once all its frames are drawn.
QImage lastFrame(const QString& file)
{
    // Qt's GIF reader draws each frame over what the earlier ones left, so the last image read is
    // the complete picture. The tiled files need this, as a single frame of theirs covers just one
    // tile.
    QImageReader reader(file, "gif");
    QImage last;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        last = frame;
    return last.convertToFormat(QImage::Format_RGB32);
}

// The picture with all its colours in one GIF: a frame for each 16 x 15
// tile, left in place, with a table of the tile's own at most 240 colours
// (index 0 stays the unused transparent one).
bool writeTiledGif(const QString& path, const QImage& picture)
{
    // 16 * 15 = 240 pixels, so even a tile without two equal colours needs only indices 1 to 240
    // and fits a 256-entry table beside the reserved index 0.
    constexpr int kTileW = 16;
    constexpr int kTileH = 15;
    // The signature and the screen size, low byte first: 800 by 600 gives 20 03 58 02. The three
    // zeros declare no global colour table, since each tile brings its own. Sizes above 65535 do
    // not fit these fields.
    std::vector<uint8_t> out{'G', 'I', 'F', '8', '9', 'a', uint8_t(picture.width()), uint8_t(picture.width() >> 8),
                             uint8_t(picture.height()), uint8_t(picture.height() >> 8), 0, 0, 0};
    CGifLzwDictionary dictionary;
    std::vector<uint8_t> quads;
    for (int top = 0; top < picture.height(); top += kTileH)
        for (int left = 0; left < picture.width(); left += kTileW) {
            // Tiles at the right and bottom edges shrink to what is left: at a width of 790 the
            // last tile starts at 784 and is 6 wide.
            const int w = std::min(kTileW, picture.width() - left);
            const int h = std::min(kTileH, picture.height() - top);
            TGifColorTable table;
            int used = 1;
            quads.clear();
            for (int y = top; y < top + h; ++y)
                for (int x = left; x < left + w; ++x) {
                    const QRgb p = picture.pixel(x, y);
                    const uint8_t rgb[3] = {uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))};
                    // Looks the colour up among the entries in use and appends it when absent. For
                    // pixels red, red, blue the indices are 1, 1, 2. The search is linear, but
                    // over 240 entries at most.
                    int index = 1;
                    while (index < used && std::memcmp(table.entries[index], rgb, 3) != 0)
                        ++index;
                    if (index == used)
                        std::memcpy(table.entries[used++], rgb, 3);
                    // The fourth byte carries the table index in place of alpha.
                    quads.insert(quads.end(), {rgb[0], rgb[1], rgb[2], uint8_t(index)});
                }
            writeGifImage(out, dictionary, quads.data(), left, top, w, h, 0, table, true, true);
        }
    // The trailer byte that ends a GIF stream.
    out.push_back(0x3B);
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.write(reinterpret_cast<const char*>(out.data()), qint64(out.size())) == qint64(out.size());
}

// Measures quality more than speed: only our encoder runs inside the timed loop, while the peers
// and the colour comparison follow after it. The results are the counters, where a smaller number
// means closer to the source picture.
void BM_GifQuantiserDeltaE(benchmark::State& state)
{
    const QString convert = QStringLiteral("/usr/bin/convert-im6.q16");
    const QString ffmpeg = QStringLiteral("/usr/bin/ffmpeg");
    const QString source = QString::fromStdWString(files().file("photo.png"));
    const int picture = int(state.range(0));
    bool made = false;
    if (picture == 2) {
        CImage32 painting(800, 600);
        uint32_t seed = 3;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                painting.setPixel(x, y, bench::noisyPixel(x, y, seed));
        made = savePng(source.toStdWString(), painting);
    } else {
        // The resize keeps the proportions and only fits the picture within 800 by 600, so the
        // code below takes the size from the loaded image.
        made = runTool(convert, {picture == 0 ? QStringLiteral("rose:") : QStringLiteral("wizard:"),
                                 QStringLiteral("-resize"), QStringLiteral("800x600"), QStringLiteral("-alpha"),
                                 QStringLiteral("off"), QStringLiteral("-depth"), QStringLiteral("8"), source});
    }
    QImage original(source);
    original = original.convertToFormat(QImage::Format_RGB32);
    // The three arguments share one source file name. Testing made as well as the image keeps a
    // picture left by an earlier argument from being measured under the wrong label.
    if (!made || original.isNull()) {
        state.SkipWithError("no source picture (tools/install-deps --bench)");
        return;
    }
    const QString ours = QString::fromStdWString(files().file("ours_q.gif"));
    const QString magick = QString::fromStdWString(files().file("im_q.gif"));
    const QString palette = QString::fromStdWString(files().file("ff_palette.png"));
    const QString ff = QString::fromStdWString(files().file("ff_q.gif"));
    std::vector<uint8_t> rgba(size_t(original.width()) * original.height() * 4);
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x) {
            const QRgb p = original.pixel(x, y);
            // The index is worked out in size_t, four bytes per pixel with no padding between
            // rows.
            uint8_t* o = &rgba[(size_t(y) * original.width() + x) * 4];
            o[0] = uint8_t(qRed(p));
            o[1] = uint8_t(qGreen(p));
            o[2] = uint8_t(qBlue(p));
            o[3] = 255;
        }
    for (auto _ : state) {
        GifEncoder encoder;
        if (!encoder.begin(openFileW(ours.toStdWString(), L"wb"), original.width(), original.height(), 0, false,
                           nullptr)
            || !encoder.writeFrame(rgba.data(), original.width(), original.height(), 0, 8, false) || !encoder.end())
            state.SkipWithError("write failed");
    }
    // The order matters: palettegen writes the palette image that the paletteuse run then reads,
    // and && stops at the first failure. The -y option lets ffmpeg replace the files left by the
    // previous argument.
    const bool peers = runTool(convert, {source, QStringLiteral("+dither"), QStringLiteral("-colors"),
                                         QStringLiteral("256"), magick})
                       && runTool(ffmpeg, {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                                           QStringLiteral("-i"), source, QStringLiteral("-vf"),
                                           QStringLiteral("palettegen"), palette})
                       && runTool(ffmpeg, {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                                           QStringLiteral("-i"), source, QStringLiteral("-i"), palette,
                                           QStringLiteral("-lavfi"), QStringLiteral("paletteuse=dither=none"), ff});
    const QString gifsicle = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
    const QString tiles = QString::fromStdWString(files().file("tiles.gif"));
    const QString gs = QString::fromStdWString(files().file("gs_q.gif"));
    if (!peers || gifsicle.isEmpty() || !writeTiledGif(tiles, original)
        || !runTool(gifsicle, {QStringLiteral("--colors"), QStringLiteral("256"), tiles, QStringLiteral("-o"), gs})) {
        state.SkipWithError("a peer failed (tools/install-deps --bench)");
        return;
    }
    // Zero when the tiles carry the picture unchanged to gifsicle.
    state.counters["dE_tiles_in"] = meanDeltaE(original, lastFrame(tiles));
    // The tiled input has many frames, so gifsicle's result is compared as it looks after the last
    // one. The other three files hold a single frame, and firstFrame is enough for them.
    state.counters["dE_gifsicle"] = meanDeltaE(original, lastFrame(gs));
    state.counters["dE_ours"] = meanDeltaE(original, firstFrame(ours));
    state.counters["dE_imagemagick"] = meanDeltaE(original, firstFrame(magick));
    state.counters["dE_ffmpeg"] = meanDeltaE(original, firstFrame(ff));
    state.SetLabel(picture == 0 ? "rose photograph" : picture == 1 ? "wizard drawing" : "painting");
}
// A single pass is enough, as the counters come from the files and not from the time.
BENCHMARK(BM_GifQuantiserDeltaE)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
