// Flattening a large document and repainting the view after a small edit.
//
// The document: 4000 by 4000, 20 32-bit layers, each holding paint over
// half its tiles (512-pixel blocks in a checkerboard that shifts from layer
// to layer; absent tiles elsewhere), the paint mostly opaque with soft and
// empty stretches. The layers are in several blend modes, or all normal.
//
//   - BM_FlattenToImage: the whole stack through the layer compositor into
//     a plain image, on every worker or serially.
//   - BM_VipsCompositeOver (when libvips is there): the same layers as
//     premultiplied images in memory over the same white background with
//     vips_composite OVER, the whole composite written to a memory buffer;
//     its threads are libvips' own. The pixels are checked once against our
//     all-normal flatten (counter max_diff, in 8-bit levels).
//   - BM_ViewRepaintAfterChange: a 1920 by 1080 view at 100 % rendered
//     once; then per iteration 64 by 64 pixels of one layer change across a
//     tile corner, and the time is what a stroke's redraw costs: the
//     layer's levels, the view invalidated and updated there, and the
//     dirty screen rectangle taken (counter levels_us: the levels' part).
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "blend/blend_modes.h"
#include "canvas/canvas_view.h"
#include "canvas/screen_tile_cache.h"
#include "canvas/view_transform.h"
#include "core/parallel_for.h"
#include "core/rect.h"
#include "history/history_refresh.h"
#include "image/image32.h"
#include "image/tile_image.h"
#include "render/layer_compositor.h"

#include <benchmark/benchmark.h>

#ifdef MARROWLARK_HAVE_VIPS
#include "bench/bench_vips.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using vemo::bench::kLayers;
using vemo::bench::kSide;
using vemo::bench::paintPixel;
using vemo::bench::premultiplied;
constexpr int kViewW = 1920;
constexpr int kViewH = 1080;
constexpr int kChange = 64;
// A middle layer, so that layers below and above it are composed again.
constexpr int kChangedLayer = 10;

// Layer i draws in kMixedModes[i % 10].
const vemo::TBlendMode kMixedModes[] = {
    vemo::kModeNormal, vemo::kModeMul, vemo::kModeScreen, vemo::kModeNormal,
    vemo::kModeOverlay, vemo::kModeSoftLight, vemo::kModeNormal, vemo::kModeAdd,
    vemo::kModeExclusion, vemo::kModeNormal,
};

bool paintedTile(int layer, int col, int row)
{
    return (col / 4 + row / 4 + layer) % 2 == 0;
}

// Half of every layer's tiles painted, in all normal mode to begin with.
struct TBenchDoc : vemo::bench::TBenchDocument {
    TBenchDoc()
    {
        doc->setCheckerBackground(false);
        for (int i = 0; i < kLayers && ok; ++i) {
            vemo::CMangaLayer* l = add();
            if (!l)
                break;
            ok = vemo::bench::paintLayerTiles(l->grid32, i,
                                              [i](int c, int r) { return paintedTile(i, c, r); });
            // The view composes from the levels; the bounds let the
            // compositor skip what a layer does not cover.
            vemo::updateLayerCaches(*l);
        }
    }

    void setModes(bool mixed)
    {
        for (int i = 0; i < kLayers; ++i)
            doc->layerAt(i)->setBlendMode(mixed ? kMixedModes[i % 10] : vemo::kModeNormal);
    }
};

TBenchDoc& benchDoc()
{
    static TBenchDoc* d = new TBenchDoc();
    return *d;
}

// serial: the parallel-for's serial path; otherwise every worker.
class CThreadsScope {
public:
    explicit CThreadsScope(bool serial) { vemo::setMultiThreadEnabled(!serial); }
    ~CThreadsScope() { vemo::setMultiThreadEnabled(true); }
    CThreadsScope(const CThreadsScope&) = delete;
    CThreadsScope& operator=(const CThreadsScope&) = delete;
};

void BM_FlattenToImage(benchmark::State& state)
{
    TBenchDoc& d = benchDoc();
    vemo::CImage32 target;
    if (!d.ok || !target.resize(kSide, kSide)) {
        state.SkipWithError("could not build the document");
        return;
    }
    d.setModes(state.range(0) != 0);
    const CThreadsScope threads(state.range(1) != 0);
    const vemo::TRenderOptions options; // over opaque white
    for (auto _ : state) {
        if (!d.doc->compositor()->flattenToImage(target, options, nullptr)) {
            state.SkipWithError("flatten failed");
            break;
        }
        benchmark::DoNotOptimize(target.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_FlattenToImage)
    ->ArgNames({"mixed", "serial"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef MARROWLARK_HAVE_VIPS
// The document's layers as libvips sees them: a white background and the 20
// layers premultiplied, each a full 4000 by 4000 buffer (transparent where
// the layer has no tiles). The channel order is ours (B, G, R, A in memory):
// OVER treats the three colour bands alike and needs only alpha last.
struct TVipsLayers {
    std::vector<std::vector<uint32_t>> pixels;
    std::vector<VipsImage*> images;
    std::vector<int> modes;
    bool ok = false;

    TVipsLayers()
    {
        if (VIPS_INIT("bench_composite") != 0)
            return;
        // Every iteration must composite afresh, not find the operation in
        // libvips' cache.
        vips_cache_set_max(0);
        const size_t count = size_t(kSide) * kSide;
        pixels.emplace_back(count, 0xFFFFFFFFu);
        for (int i = 0; i < kLayers; ++i) {
            pixels.emplace_back(count, 0u);
            std::vector<uint32_t>& px = pixels.back();
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    if (paintedTile(i, x / 128, y / 128))
                        px[size_t(y) * kSide + size_t(x)] = premultiplied(paintPixel(i, x, y));
        }
        ok = true;
        for (std::vector<uint32_t>& px : pixels) {
            VipsImage* raw = vips_image_new_from_memory(px.data(), px.size() * 4, kSide, kSide, 4,
                                                        VIPS_FORMAT_UCHAR);
            VipsImage* image = nullptr;
            // Tagged sRGB so that no colour conversion enters the composite.
            if (!raw || vips_copy(raw, &image, "interpretation", VIPS_INTERPRETATION_sRGB,
                                  nullptr) != 0)
                ok = false;
            if (raw)
                g_object_unref(raw);
            if (image)
                images.push_back(image);
        }
        modes.assign(size_t(kLayers), VIPS_BLEND_MODE_OVER);
    }

    // The composite written to a new memory buffer (g_free it); null on
    // failure.
    void* compose(size_t& size)
    {
        VipsImage* out = nullptr;
        if (vips_composite(images.data(), &out, int(images.size()), modes.data(), "premultiplied",
                           TRUE, nullptr) != 0)
            return nullptr;
        return vemo::bench::vipsWriteBytes(out, size);
    }
};

TVipsLayers& vipsLayers()
{
    static TVipsLayers* v = new TVipsLayers();
    return *v;
}

// Largest channel difference between the libvips composite and our
// all-normal flatten; -1 when either cannot be had.
int compareWithFlatten(TVipsLayers& v, TBenchDoc& d)
{
    vemo::CImage32 ours;
    if (!ours.resize(kSide, kSide))
        return -1;
    d.setModes(false);
    if (!d.doc->compositor()->flattenToImage(ours, vemo::TRenderOptions(), nullptr))
        return -1;
    size_t size = 0;
    void* memory = v.compose(size);
    if (!memory)
        return -1;
    int worst = size == size_t(kSide) * kSide * 4 ? 0 : -1;
    const auto* theirs = static_cast<const uint32_t*>(memory);
    for (int y = 0; y < kSide && worst >= 0; ++y) {
        const uint32_t* row = ours.pixelAddress(0, y);
        for (int x = 0; x < kSide; ++x) {
            const uint32_t a = row[x], b = theirs[size_t(y) * kSide + size_t(x)];
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
        }
    }
    g_free(memory);
    return worst;
}

void BM_VipsCompositeOver(benchmark::State& state)
{
    TVipsLayers& v = vipsLayers();
    if (!v.ok) {
        state.SkipWithError("libvips could not take the layers");
        return;
    }
    static const int difference = compareWithFlatten(v, benchDoc());
    // libvips' own thread pool: 0 is its default (one thread per core).
    vips_concurrency_set(int(state.range(0)));
    for (auto _ : state) {
        size_t size = 0;
        void* memory = v.compose(size);
        if (!memory) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
        benchmark::DoNotOptimize(memory);
        g_free(memory);
    }
    vips_concurrency_set(0);
    state.counters["max_diff"] = difference;
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_VipsCompositeOver)
    ->ArgName("threads")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The options of a stroke's redraws: smoothing allowed, the extras, no
// overlay pass, the redrawn screen marked dirty.
vemo::TViewUpdateOptions strokeRedrawOptions()
{
    vemo::TViewUpdateOptions options;
    std::fill(std::begin(options.flags), std::end(options.flags), uint8_t(0));
    options.flags[vemo::kUpdateSmoothingAllowed] = 1;
    options.flags[vemo::kUpdateExtras] = 1;
    options.values[vemo::kUpdateHighlightedStroke] = -1;
    options.values[vemo::kUpdateOverlayOn] = 0;
    options.values[vemo::kUpdateReservedValue] = 0;
    options.values[vemo::kUpdateMarkDirty] = 1;
    return options;
}

void BM_ViewRepaintAfterChange(benchmark::State& state)
{
    TBenchDoc& d = benchDoc();
    if (!d.ok) {
        state.SkipWithError("could not build the document");
        return;
    }
    d.setModes(true);
    const CThreadsScope threads(state.range(0) != 0);
    vemo::CCanvasView view(d.doc.get());
    view.resize(kViewW, kViewH);
    view.transform()->setZoom(1.0);
    view.transform()->setRotation(0.0);
    view.centerOn(kSide / 2.0, kSide / 2.0);
    view.updateViewDirty();
    (void)view.takeScreenDirtyBounds();

    vemo::CMangaLayer& layer = *d.doc->layerAt(kChangedLayer);
    // Across a tile corner near the centre: four screen tiles to recompose.
    const vemo::TRect change(2048 - kChange / 2, 2048 - kChange / 2, kChange, kChange);
    const vemo::TViewUpdateOptions options = strokeRedrawOptions();
    vemo::TRect dirty;
    uint32_t colour = 0xFF204060u;
    using TClock = std::chrono::steady_clock;
    double levelsSeconds = 0.0;
    for (auto _ : state) {
        TClock::time_point start, levelsDone;
        {
            // A stroke changes tiles under the document lock's exclusive
            // side and brings the levels up to date there.
            vemo::CDocumentWriteLocker lock(view.documentLock());
            for (int y = change.y; y < change.bottom(); ++y)
                for (int x = change.x; x < change.right(); ++x)
                    layer.grid32.setPixel(x, y, colour);
            start = TClock::now();
            layer.updateLevelsRect(change);
            levelsDone = TClock::now();
        }
        view.invalidateRect(change);
        view.updateRectWithOptions(change, options);
        dirty = view.takeScreenDirtyBounds();
        const TClock::time_point end = TClock::now();
        levelsSeconds += std::chrono::duration<double>(levelsDone - start).count();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (dirty.isNull()) {
            state.SkipWithError("the view marked nothing dirty");
            break;
        }
        colour ^= 0x00FFFFFFu;
    }
    // The share of the time that goes to the layer's reduced levels; the
    // rest is the view's invalidation, recomposition and final draw.
    state.counters["levels_us"] =
        benchmark::Counter(levelsSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["dirty_px"] = double(dirty.area());
    state.counters["hit%"] = view.tileCache()->hitPercentage;
}
BENCHMARK(BM_ViewRepaintAfterChange)
    ->ArgName("serial")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
