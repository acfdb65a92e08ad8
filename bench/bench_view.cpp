// The display path: the screen tiles of a 1920 by 1080 view over a 4000 by
// 4000 document of 20 32-bit layers (the even ones painted, in several
// blend modes or all normal), composed at 25 %, 100 % and 400 % through the screen tile
// cache and the view compositor as the view's render does it (tiles
// reserved on the calling thread, composed on the parallel-for with a
// worker slot each); the recomposition after a 64 by 64 change; and, when
// pixman is there, its OVER of the same ten layers into the same tiles as
// the floor of plain source-over compositing. The repaint through a display
// profile (an sRGB document shown on a wide-gamut monitor) beside the plain
// one: the conversion runs once per composed screen tile, so a repaint that
// finds its tiles kept costs nothing more.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "canvas/canvas_view.h"
#include "canvas/screen_tile_cache.h"
#include "canvas/view_compositor.h"
#include "canvas/view_transform.h"
#include "color/color_manager.h"
#include "core/parallel_for.h"
#include "core/parallel_items.h"
#include "core/rect.h"
#include "image/image32.h"
#include "image/rotated_draw.h"
#include "image/tile_image.h"
#include "tests/support/srgb_profile.h"

#include <benchmark/benchmark.h>

#ifdef MARROWLARK_HAVE_PIXMAN
#include <pixman.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using vemo::bench::kLayers;
using vemo::bench::kSide;
constexpr int kViewW = 1920;
constexpr int kViewH = 1080;

struct TViewDoc : vemo::bench::TBenchDocument {
    TViewDoc()
    {
        doc->setCheckerBackground(false);
        const int modes[] = {1, 2, 8, 1, 7, 1, 3, 1, 12, 1};
        for (int i = 0; i < kLayers && ok; ++i) {
            vemo::CMangaLayer* l = add();
            if (!l)
                break;
            if (i % 2 == 0) {
                l->setBlendMode(modes[i / 2]);
                ok = vemo::bench::paintLayer(l->grid32, i);
                l->mip32.update();
            }
        }
    }
};

TViewDoc& viewDoc()
{
    static TViewDoc* d = new TViewDoc();
    return *d;
}

// The canvas tiles a view centred on the document needs at the zoom.
std::vector<vemo::TRect> visibleTiles(double zoom, int& level, double& scale)
{
    const vemo::TMipLevel mip(zoom);
    level = std::max(mip.level, 0);
    scale = mip.scale;
    const int span = vemo::CScreenTileCache::tileSpan(scale);
    const double halfW = kViewW / 2.0 / zoom, halfH = kViewH / 2.0 / zoom;
    const int x0 = std::max(0, int(kSide / 2 - halfW)), x1 = std::min(kSide, int(kSide / 2 + halfW) + 1);
    const int y0 = std::max(0, int(kSide / 2 - halfH)), y1 = std::min(kSide, int(kSide / 2 + halfH) + 1);
    std::vector<vemo::TRect> tiles;
    for (int y = y0 / span * span; y < y1; y += span)
        for (int x = x0 / span * span; x < x1; x += span)
            tiles.emplace_back(x, y, span, span);
    return tiles;
}

struct TRenderItem {
    vemo::CScreenTileCache* cache;
    vemo::CViewCompositor* compositor;
    int index;
    vemo::TRect tile;
    int level;
    double scale;
};

void renderItem(TRenderItem& item, int slot)
{
    item.cache->renderTile(item.compositor, item.index, item.tile.x, item.tile.y, item.level,
                           item.scale, slot);
}

// The view's refresh: 16 or more tiles reserved and composed in parallel,
// fewer one after the other.
int refresh(vemo::CScreenTileCache& cache, vemo::CViewCompositor& compositor,
            const std::vector<vemo::TRect>& tiles, int level, double scale)
{
    int composed = 0;
    if (tiles.size() < 16) {
        for (const vemo::TRect& t : tiles) {
            bool upToDate = false;
            (void)cache.getTile(&compositor, t.x, t.y, level, scale, upToDate);
            composed += upToDate ? 0 : 1;
        }
        return composed;
    }
    std::vector<TRenderItem> items;
    for (const vemo::TRect& t : tiles) {
        const int i = cache.reserveTile(t.x, t.y, scale);
        if (i >= 0)
            items.push_back({&cache, &compositor, i, t, level, scale});
    }
    // Pulled by the workers, as the view's tile jobs are.
    vemo::parallelForEachPulled<TRenderItem, &renderItem>(items, 0, items.size());
    return int(items.size());
}

void BM_ViewComposeTiles(benchmark::State& state)
{
    TViewDoc& d = viewDoc();
    if (!d.ok) {
        state.SkipWithError("could not build the document");
        return;
    }
    const double zoom = double(state.range(0)) / 100.0;
    const int threads = int(state.range(1));
    // Without the blend modes every painted layer is plain source-over, the
    // work pixman's OVER does.
    const bool modes = state.range(2) != 0;
    std::vector<int> kept;
    for (int i = 0; i < kLayers; ++i) {
        kept.push_back(d.doc->layerAt(i)->blendMode());
        if (!modes)
            d.doc->layerAt(i)->setBlendMode(1);
    }
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(threads);
    int level = 0;
    double scale = 1.0;
    const std::vector<vemo::TRect> tiles = visibleTiles(zoom, level, scale);
    vemo::CViewCompositor compositor(d.doc.get(), nullptr, nullptr);
    vemo::CScreenTileCache cache;
    cache.setSize(kViewW, kViewH);
    int composed = 0;
    for (auto _ : state) {
        cache.clear();
        composed = refresh(cache, compositor, tiles, level, scale);
        benchmark::DoNotOptimize(composed);
    }
    for (int i = 0; i < kLayers; ++i)
        d.doc->layerAt(i)->setBlendMode(kept[size_t(i)]);
    vemo::setThreadCount(0);
    if (composed != int(tiles.size())) {
        state.SkipWithError("the tiles were not composed: the time measured no repaint");
        return;
    }
    state.counters["tiles"] = double(tiles.size());
    state.SetItemsProcessed(state.iterations() * int64_t(tiles.size()));
}
BENCHMARK(BM_ViewComposeTiles)
    ->ArgNames({"zoom%", "threads", "modes"})
    ->ArgsProduct({{25, 100, 400}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// A 64 by 64 change in the middle of the view: the covering tiles keep
// their images and recompose only the changed part.
void BM_ViewRecomposeAfterChange(benchmark::State& state)
{
    TViewDoc& d = viewDoc();
    if (!d.ok) {
        state.SkipWithError("could not build the document");
        return;
    }
    const double zoom = double(state.range(0)) / 100.0;
    vemo::setMultiThreadEnabled(true);
    int level = 0;
    double scale = 1.0;
    const std::vector<vemo::TRect> tiles = visibleTiles(zoom, level, scale);
    vemo::CViewCompositor compositor(d.doc.get(), nullptr, nullptr);
    vemo::CScreenTileCache cache;
    cache.setSize(kViewW, kViewH);
    (void)refresh(cache, compositor, tiles, level, scale);
    // Across a tile corner, the worst case for a small change.
    const vemo::TRect change(2048 - 32, 2048 - 32, 64, 64);
    int composed = 0;
    for (auto _ : state) {
        cache.invalidateRegion(change, scale);
        composed = refresh(cache, compositor, tiles, level, scale);
    }
    if (composed == 0) {
        state.SkipWithError("no tile was composed again: the time measured no repaint");
        return;
    }
    state.counters["dirty_tiles"] = composed;
}
BENCHMARK(BM_ViewRecomposeAfterChange)
    ->ArgName("zoom%")->Arg(25)->Arg(100)->Arg(400)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The document's manager set to show through the monitor profile (on) or
// left plain (off). False when the profiles could not be had.
bool showThroughMonitor(vemo::CColorManager& cm, bool on)
{
    if (!on) {
        cm.setEnabled(false);
        cm.clearMonitorProfile();
        cm.clearRgbProfile();
        cm.invalidate();
        return true;
    }
    const std::vector<uint8_t> srgb = vemo::test::srgbProfileBytes();
    const std::vector<uint8_t> monitor = vemo::test::wideGamutProfileBytes();
    if (!cm.setRgbProfileData(srgb.data(), srgb.size())
        || !cm.setMonitorProfileData(monitor.data(), monitor.size()))
        return false;
    cm.setUseMonitorProfile(true);
    cm.setEnabled(true);
    cm.invalidate();
    return cm.canDisplay();
}

// The view at 100 % composed whole (every screen tile dropped first, as
// after a scroll or a change of zoom), repainted with its tiles kept, or
// composed whole just after the transforms were rebuilt (as after a change
// of monitor or intent), with and without the display profile.
void BM_ViewRepaintDisplayProfile(benchmark::State& state)
{
    TViewDoc& d = viewDoc();
    vemo::CColorManager* cm = d.ok ? d.doc->colorManager() : nullptr;
    if (!cm) {
        state.SkipWithError("could not build the document");
        return;
    }
    const bool profile = state.range(0) != 0;
    const bool kept = state.range(1) == 1;
    const bool fresh = state.range(1) == 2;
    if (!showThroughMonitor(*cm, profile)) {
        state.SkipWithError("no display transform");
        return;
    }
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(int(state.range(2)));
    int level = 0;
    double scale = 1.0;
    const std::vector<vemo::TRect> tiles = visibleTiles(1.0, level, scale);
    vemo::CViewCompositor compositor(d.doc.get(), nullptr, nullptr);
    vemo::CScreenTileCache cache;
    cache.setSize(kViewW, kViewH);
    (void)refresh(cache, compositor, tiles, level, scale);
    int composed = 0;
    for (auto _ : state) {
        if (!kept)
            cache.clear();
        if (fresh)
            cm->invalidate();
        composed = refresh(cache, compositor, tiles, level, scale);
        benchmark::DoNotOptimize(composed);
    }
    (void)showThroughMonitor(*cm, false);
    vemo::setThreadCount(0);
    if (!kept && composed != int(tiles.size())) {
        state.SkipWithError("the tiles were not composed");
        return;
    }
    state.counters["composed"] = composed;
    state.counters["tiles"] = double(tiles.size());
}
BENCHMARK(BM_ViewRepaintDisplayProfile)
    ->ArgNames({"profile", "tiles", "threads"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef MARROWLARK_HAVE_PIXMAN
// pixman's OVER of the ten painted layers (premultiplied copies of their
// level over the view's tiles) onto white, one tile per task.
struct TPixmanTile {
    std::vector<pixman_image_t*>* sources;
    int sx, sy;
    uint32_t bits[128 * 128];
};

void pixmanTile(void* p)
{
    int slot = 0, batch = 0, id = 0;
    auto* t = static_cast<TPixmanTile*>(static_cast<vemo::TParallelFuncParam*>(p)->get(slot, batch, id));
    std::fill(std::begin(t->bits), std::end(t->bits), 0xFFFFFFFFu);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, 128, 128, t->bits, 128 * 4);
    for (pixman_image_t* s : *t->sources)
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, dst, t->sx, t->sy, 0, 0, 0, 0, 128, 128);
    pixman_image_unref(dst);
}

void BM_PixmanViewTiles(benchmark::State& state)
{
    TViewDoc& d = viewDoc();
    if (!d.ok) {
        state.SkipWithError("could not build the document");
        return;
    }
    const double zoom = double(state.range(0)) / 100.0;
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(int(state.range(1)));
    int level = 0;
    double scale = 1.0;
    const std::vector<vemo::TRect> tiles = visibleTiles(zoom, level, scale);
    // The level pixels the tiles cover, as one premultiplied image per layer.
    const int span = vemo::CScreenTileCache::tileSpan(scale);
    int x0 = kSide, y0 = kSide, x1 = 0, y1 = 0;
    for (const vemo::TRect& t : tiles) {
        x0 = std::min(x0, t.x);
        y0 = std::min(y0, t.y);
        x1 = std::max(x1, t.x + span);
        y1 = std::max(y1, t.y + span);
    }
    const int w = int((x1 - x0) * scale), h = int((y1 - y0) * scale);
    std::vector<std::vector<uint32_t>> pixels;
    std::vector<pixman_image_t*> sources;
    for (int i = 0; i < kLayers; i += 2) {
        const vemo::CMangaLayer* l = d.doc->layerAt(i);
        const vemo::CImageTile32* g = l->mip32.level(unsigned(level));
        pixels.emplace_back(size_t(w) * size_t(h));
        std::vector<uint32_t>& px = pixels.back();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                px[size_t(y) * size_t(w) + size_t(x)] =
                    vemo::bench::premultiplied(g->getPixel(int(x0 * scale) + x, int(y0 * scale) + y));
            }
        sources.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, px.data(), w * 4));
    }
    std::vector<std::unique_ptr<TPixmanTile>> jobs;
    std::vector<void*> list;
    for (const vemo::TRect& t : tiles) {
        jobs.push_back(std::make_unique<TPixmanTile>());
        jobs.back()->sources = &sources;
        jobs.back()->sx = int((t.x - x0) * scale);
        jobs.back()->sy = int((t.y - y0) * scale);
        list.push_back(jobs.back().get());
    }
    for (auto _ : state) {
        vemo::TParallelJob job(&pixmanTile);
        vemo::parallelFor(&job, list);
        benchmark::DoNotOptimize(jobs.front()->bits);
    }
    for (pixman_image_t* s : sources)
        pixman_image_unref(s);
    vemo::setThreadCount(0);
    state.counters["tiles"] = double(tiles.size());
    state.SetItemsProcessed(state.iterations() * int64_t(tiles.size()));
}
BENCHMARK(BM_PixmanViewTiles)
    ->ArgNames({"zoom%", "threads"})
    ->Args({25, 0})->Args({100, 0})->Args({400, 0})
    ->Args({25, 1})->Args({100, 1})->Args({400, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The rotated final draw of a rotated view: a 2000 by 2000 screen from a
// 5000 by 5000 work image at 30 degrees and scale 0.4, nearest and
// bilinear, on one worker and on all of them.
void BM_DrawImageRotated(benchmark::State& state)
{
    static vemo::CImage32 source = [] {
        vemo::CImage32 image(5000, 5000);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.setPixelUnchecked(x, y, 0xFF000000u | uint32_t((x * 7) & 255) << 16 |
                                                  uint32_t((y * 3) & 255) << 8 |
                                                  uint32_t(((x / 64 + y / 64) & 1) * 255));
        return image;
    }();
    vemo::CImage32 screen(2000, 2000);
    screen.fill(0xFF808080u);
    const bool smooth = state.range(0) != 0;
    vemo::setMultiThreadEnabled(true);
    vemo::setThreadCount(int(state.range(1)));
    const double angle = 30.0 * 3.14159265358979323846 / 180.0;
    // fixed 1: the image layer's 16.16 stepping with one band per worker,
    // beside the view's own floating-point draw.
    const bool fixed = state.range(2) != 0;
    for (auto _ : state) {
        if (fixed)
            vemo::drawImageRotatedParallelFull(screen, source, angle, 0.4, smooth, nullptr, 2500,
                                               2500);
        else
            vemo::drawImageRotatedParallelFull(screen, source, angle, 0.4, smooth, 1.0, 1.0,
                                               2500.0, 2500.0);
        benchmark::DoNotOptimize(screen.data);
    }
    vemo::setThreadCount(0);
    state.SetItemsProcessed(state.iterations() * int64_t(screen.width) * screen.height);
}
BENCHMARK(BM_DrawImageRotated)
    ->ArgNames({"bilinear", "threads", "fixed"})
    ->Args({0, 1, 0})->Args({1, 1, 0})->Args({0, 0, 0})->Args({1, 0, 0})
    ->Args({0, 1, 1})->Args({1, 1, 1})->Args({0, 0, 1})->Args({1, 0, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
