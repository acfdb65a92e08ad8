// The transforms: the free (perspective) transform of a 4000 by 4000
// 32-bit layer with bilinear sampling as the commit draws it (the quad split
// in perspective, every cell texture-mapped), beside pixman's projective
// transform of the same pixels through the same corners when pixman is
// there; and the live preview of a drag: one step of the box's translation
// followed by the compose of a 1920 by 1080 view at 100 % over a 4000 by
// 4000 layer, which must stay within a frame (16 ms).
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "bench/bench_documents.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "canvas/view_compositor.h"
#include "core/parallel_for.h"
#include "core/parallel_items.h"
#include "image/image32.h"
#include "image/tile_image.h"
#include "transform/quad_subdivide.h"
#include "transform/texture_map.h"

#include <benchmark/benchmark.h>

#ifdef MARROWLARK_HAVE_PIXMAN
#include <pixman.h>
#endif

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using vemo::bench::kSide;

// Where the source's corners go: top-left, top-right, bottom-right,
// bottom-left.
constexpr double kQuad[4][2] = {{200, 100}, {3800, 300}, {3600, 3900}, {400, 3700}};

vemo::CImageTile32& sourceLayer()
{
    static vemo::CImageTile32* grid = [] {
        auto* g = new vemo::CImageTile32(kSide, kSide);
        (void)vemo::bench::paintLayer(*g, 3);
        return g;
    }();
    return *grid;
}

void BM_FreeTransformPerspective(benchmark::State& state)
{
    const vemo::CImageTile32& source = sourceLayer();
    vemo::CImageTile32 target(kSide, kSide);
    vemo::TTexQuad quad;
    const double uv[4][2] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
    for (int k = 0; k < 4; ++k)
        (void)quad.addVertex(kQuad[k][0], kQuad[k][1], uv[k][0], uv[k][1]);
    vemo::TQuadWarp warp;
    warp.usePerspective = true;
    warp.perspective.levels = 6;
    warp.bilinear.divisions = 40;
    vemo::TTexMapParam param;
    param.sampling = 1;
    for (auto _ : state) {
        target.clear();
        std::vector<vemo::TTexQuad> cells;
        warp.split(quad, cells);
        for (const vemo::TTexQuad& c : cells)
            (void)vemo::mapTextureTile32ToTile32(&param, target, source, nullptr, &c);
        benchmark::DoNotOptimize(target.tileCount);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_FreeTransformPerspective)->Unit(benchmark::kMillisecond);

#ifdef MARROWLARK_HAVE_PIXMAN
// The projective map taking from[k] to to[k] (row-major, h[8] = 1), by
// Gaussian elimination of the eight equations.
std::array<double, 9> homography(const double from[4][2], const double to[4][2])
{
    double m[8][9] = {};
    for (int k = 0; k < 4; ++k) {
        const double x = from[k][0], y = from[k][1], u = to[k][0], v = to[k][1];
        const double a[9] = {x, y, 1, 0, 0, 0, -u * x, -u * y, u};
        const double b[9] = {0, 0, 0, x, y, 1, -v * x, -v * y, v};
        for (int j = 0; j < 9; ++j) {
            m[2 * k][j] = a[j];
            m[2 * k + 1][j] = b[j];
        }
    }
    for (int c = 0; c < 8; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 8; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c]))
                pivot = r;
        for (int j = 0; j < 9; ++j)
            std::swap(m[c][j], m[pivot][j]);
        for (int r = 0; r < 8; ++r) {
            if (r == c || m[c][c] == 0.0)
                continue;
            const double f = m[r][c] / m[c][c];
            for (int j = c; j < 9; ++j)
                m[r][j] -= f * m[c][j];
        }
    }
    std::array<double, 9> h{};
    for (int i = 0; i < 8; ++i)
        h[size_t(i)] = m[i][i] != 0.0 ? m[i][8] / m[i][i] : 0.0;
    h[8] = 1.0;
    return h;
}

// pixman reads the source through the map from destination to source.
void BM_PixmanProjectiveTransform(benchmark::State& state)
{
    std::vector<uint32_t> src(size_t(kSide) * kSide), dst(size_t(kSide) * kSide);
    const vemo::CImageTile32& grid = sourceLayer();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            src[size_t(y) * kSide + size_t(x)] = vemo::bench::premultiplied(grid.getPixel(x, y));
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, src.data(), kSide * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
    const double uv[4][2] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
    const std::array<double, 9> h = homography(kQuad, uv);
    pixman_f_transform_t f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            f.m[r][c] = h[size_t(r * 3 + c)];
    pixman_transform_t t;
    (void)pixman_transform_from_pixman_f_transform(&t, &f);
    (void)pixman_image_set_transform(s, &t);
    (void)pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(dst.data());
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_PixmanProjectiveTransform)->Unit(benchmark::kMillisecond);
#endif

struct TPreviewItem {
    vemo::CViewCompositor* compositor;
    vemo::TRect rect;
    vemo::CImage32 target;
};

void composeItem(TPreviewItem& item, int slot)
{
    item.compositor->renderTile(item.target, item.rect, 0, 1.0, slot);
}

void BM_TransformPreviewDrag(benchmark::State& state)
{
    vemo::bench::TBenchDocument d;
    vemo::CMangaLayer* layer = d.add();
    if (!layer || !vemo::bench::paintLayer(layer->grid32, 3)) {
        state.SkipWithError("no document");
        return;
    }
    layer->mip32.update();
    d.doc->setCurrentLayer(0);
    d.doc->layers().setFlag(0, true);
    vemo::CCanvasView view(d.doc.get());
    view.resize(1920, 1080);
    vemo::CTransformState& transform = *view.transformState();
    if (!transform.beginTransform() || transform.targetCount() != 1) {
        state.SkipWithError("no transform");
        return;
    }
    transform.setAngle(0.2);
    vemo::CViewCompositor compositor(d.doc.get(), &transform, nullptr);
    std::vector<TPreviewItem> items;
    for (int y = kSide / 2 - 540; y < kSide / 2 + 540; y += 128)
        for (int x = kSide / 2 - 960; x < kSide / 2 + 960; x += 128)
            items.push_back({&compositor, vemo::TRect(x / 128 * 128, y / 128 * 128, 128, 128), {}});
    for (TPreviewItem& item : items) {
        if (!item.target.resize(128, 128)) {
            state.SkipWithError("no tile image");
            return;
        }
    }
    for (auto _ : state) {
        transform.setTranslationX(transform.translationX() + 1.0);
        // Pulled as the view's tile jobs are.
        vemo::parallelForEachPulled<TPreviewItem, &composeItem>(items, 0, items.size());
        benchmark::DoNotOptimize(items.front().target.width);
    }
    transform.cancel();
    // The painted layer covers the view: a preview without its pixels
    // timed no drawing at all.
    const TPreviewItem& middle = items[items.size() / 2];
    bool drawn = false;
    for (int y = 0; y < middle.target.height && !drawn; ++y)
        for (int x = 0; x < middle.target.width && !drawn; ++x)
            drawn = (middle.target.getPixel(x, y) >> 24) != 0;
    if (!drawn)
        state.SkipWithError("the preview drew none of the layer's pixels");
}
BENCHMARK(BM_TransformPreviewDrag)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
