// Flood fill: a four-connected fill of a 4000 x 4000 maze whose corridors
// and walls are one pixel wide, so the region (about half the image) is
// millions of short runs, the hard case for a span fill. The maze is a
// depth-first maze from a fixed seed, the same on every run.
//
// Our fill reads an 8-bit tile image and writes a fresh 8-bit tile mask
// (emptied outside the timing). OpenCV's cv::floodFill runs beside it on the
// same picture, when it is installed: in place on a plain image (its plain
// span fill, the picture restored outside the timing) and into a mask only
// (the mask cleared outside the timing), which is the job our fill does.
//
// Gap closing: a 4000 x 4000 line drawing (a lattice of black lines two
// pixels thick on white, every line broken by small gaps) filled from one
// cell with the gaps of up to 2g pixels closed, beside OpenCV's way of doing
// the same: threshold, a morphological close of the lines with a square of
// side 2g + 1, and a mask-only floodFill on the result.
//
// Grow and shrink: a 4000 x 4000 selection (a large ellipse, rectangles and
// a ring) grown and shrunk by 50 pixels over a square and a disc, beside
// OpenCV's dilate and erode with MORPH_RECT and MORPH_ELLIPSE of the same
// size. The 1-bit form grows and shrinks the same selection as bits, and
// the fill lasso's closed areas are found on the line drawing inside a
// lasso over the whole picture.
#include "draw/flood_fill.h"
#include "filter/closed_areas.h"
#include "filter/closed_region.h"
#include "filter/mask_morphology.h"

#include <benchmark/benchmark.h>

#ifdef MARROWLARK_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr int kSide = 4000;
constexpr uint8_t kCorridor = 200;

// Corridor pixels at odd coordinates; a depth-first walk over the cells
// knocks out the wall between a cell and the next unvisited neighbour.
const std::vector<uint8_t>& maze()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(size_t(kSide) * kSide, 0);
        const int cells = (kSide - 1) / 2;
        std::vector<uint8_t> seen(size_t(cells) * cells, 0);
        std::vector<std::pair<int, int>> stack;
        uint32_t rng = 12345;
        auto next = [&rng] {
            rng = rng * 1103515245u + 12345u;
            return (rng >> 16) & 0x7FFF;
        };
        auto open = [&p](int x, int y) { p[size_t(y) * kSide + size_t(x)] = kCorridor; };
        stack.emplace_back(0, 0);
        seen[0] = 1;
        open(1, 1);
        while (!stack.empty()) {
            const auto [cx, cy] = stack.back();
            const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            int options[4], n = 0;
            for (int k = 0; k < 4; ++k) {
                const int nx = cx + dx[k], ny = cy + dy[k];
                if (nx >= 0 && ny >= 0 && nx < cells && ny < cells
                    && !seen[size_t(ny) * cells + size_t(nx)])
                    options[n++] = k;
            }
            if (n == 0) {
                stack.pop_back();
                continue;
            }
            const int k = options[next() % uint32_t(n)];
            const int nx = cx + dx[k], ny = cy + dy[k];
            seen[size_t(ny) * cells + nx] = 1;
            open(2 * cx + 1 + dx[k], 2 * cy + 1 + dy[k]);
            open(2 * nx + 1, 2 * ny + 1);
            stack.emplace_back(nx, ny);
        }
        return p;
    }();
    return pixels;
}

int64_t corridorPixels()
{
    int64_t n = 0;
    for (uint8_t v : maze())
        n += v == kCorridor;
    return n;
}

const vemo::CImageTile8& mazeTiles()
{
    static const vemo::CImageTile8 im = [] {
        vemo::CImageTile8 t(kSide, kSide);
        const std::vector<uint8_t>& p = maze();
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                t.setPixel(x, y, p[size_t(y) * kSide + size_t(x)]);
        return t;
    }();
    return im;
}

void BM_FloodFillMaze_Tile8(benchmark::State& state)
{
    const vemo::CImageTile8& ref = mazeTiles();
    vemo::CImageTile8 mask(kSide, kSide);
    const int64_t corridors = corridorPixels();
    int64_t filled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mask.clear();
        state.ResumeTiming();
        vemo::TFloodFillStats st;
        const bool ok = vemo::floodFillTile8(ref, mask, 1, 1, 255, 0, nullptr, &st);
        benchmark::DoNotOptimize(ok);
        filled += st.count;
        if (!ok || st.count != corridors)
            state.SkipWithError("the fill missed corridor pixels");
    }
    state.SetItemsProcessed(filled);
}
BENCHMARK(BM_FloodFillMaze_Tile8)->Unit(benchmark::kMillisecond);

// The same maze as merged-image rows of 32-bit colours.
void BM_FloodFillMaze_Rows32(benchmark::State& state)
{
    vemo::CImage32 im;
    if (!im.resize(kSide, kSide)) {
        state.SkipWithError("no memory for the picture");
        return;
    }
    const std::vector<uint8_t>& p = maze();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            im.setPixel(x, y, p[size_t(y) * kSide + size_t(x)] ? 0xFFFFFFFFu : 0xFF000000u);
    vemo::CImageRowSource rows(im);
    vemo::CImageTile8 mask(kSide, kSide);
    for (auto _ : state) {
        state.PauseTiming();
        mask.clear();
        state.ResumeTiming();
        const bool ok = vemo::floodFillDocumentRef(rows, mask, 1, 1, 255, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * corridorPixels());
}
BENCHMARK(BM_FloodFillMaze_Rows32)->Unit(benchmark::kMillisecond);

// A uniform picture: every tile absent, the best case of the tile reads.
void BM_FloodFillUniform_Tile8(benchmark::State& state)
{
    vemo::CImageTile8 ref(kSide, kSide);
    ref.fill(7);
    vemo::CImageTile8 mask(kSide, kSide);
    for (auto _ : state) {
        state.PauseTiming();
        mask.clear();
        state.ResumeTiming();
        const bool ok = vemo::floodFillTile8(ref, mask, 2000, 2000, 255, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_FloodFillUniform_Tile8)->Unit(benchmark::kMillisecond);

// ---- Gap closing on a line drawing

constexpr int kCell = 200;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kInk = 0xFF000000u;

// Lines two pixels thick every kCell pixels both ways; each segment between
// crossings has a break of 3 pixels in its middle.
bool isInk(int x, int y)
{
    const int cx = x % kCell, cy = y % kCell;
    const bool vertical = cx < 2 && !(cy >= kCell / 2 && cy < kCell / 2 + 3);
    const bool horizontal = cy < 2 && !(cx >= kCell / 2 && cx < kCell / 2 + 3);
    return vertical || horizontal;
}

const vemo::CImageTile32& drawingTiles()
{
    static const vemo::CImageTile32 im = [] {
        vemo::CImageTile32 t(kSide, kSide);
        t.fill(kWhite);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (isInk(x, y))
                    t.setPixel(x, y, kInk);
        return t;
    }();
    return im;
}

constexpr int kSeedX = 5 * kCell + 50, kSeedY = 7 * kCell + 60;

void BM_GapClose_Ours(benchmark::State& state)
{
    const int g = int(state.range(0));
    const vemo::CImageTile32& ref = drawingTiles();
    for (auto _ : state) {
        vemo::CImageTile8 region;
        const bool ok = vemo::closedRegionImage32(ref, kSeedX, kSeedY, region, 1, g);
        benchmark::DoNotOptimize(ok);
        if (!ok || region.getPixel(kSeedX + kCell, kSeedY) != 0)
            state.SkipWithError("the region leaked out of its cell");
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_GapClose_Ours)->Arg(2)->Arg(15)->Unit(benchmark::kMillisecond);

// The plain fill on the same drawing leaks through the breaks into most of
// the picture.
void BM_GapClose_PlainFillOurs(benchmark::State& state)
{
    const vemo::CImageTile32& ref = drawingTiles();
    vemo::CImageTile8 mask(kSide, kSide);
    for (auto _ : state) {
        state.PauseTiming();
        mask.clear();
        state.ResumeTiming();
        const bool ok = vemo::floodFillTile32(ref, mask, kSeedX, kSeedY, 255, 1, nullptr, nullptr);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_GapClose_PlainFillOurs)->Unit(benchmark::kMillisecond);

// The fill lasso's closed areas in a 1000 x 1000 lasso on the drawing, with
// and without the gaps closed.
void BM_LassoClosedAreas_Ours(benchmark::State& state)
{
    const int g = int(state.range(0));
    const vemo::CImageTile32& ref = drawingTiles();
    vemo::CImageTile8 lasso(kSide, kSide);
    for (int y = 1000; y < 2000; ++y)
        for (int x = 1000; x < 2000; ++x)
            lasso.setPixel(x, y, 255);
    for (auto _ : state) {
        vemo::CImageTile8 result(kSide, kSide);
        const int floods = vemo::findClosedAreas32(result, ref, lasso, 0, 255, 1, true, g);
        benchmark::DoNotOptimize(floods);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(1000) * 1000);
}
BENCHMARK(BM_LassoClosedAreas_Ours)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// ---- Grow and shrink of a selection

const vemo::CImageTile8& selectionTiles()
{
    static const vemo::CImageTile8 im = [] {
        vemo::CImageTile8 t(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const double ex = (x - 2000) / 1500.0, ey = (y - 1900) / 1100.0;
                const double rx = x - 3300, ry = y - 3300;
                const bool ellipse = ex * ex + ey * ey <= 1.0;
                const bool block = (x >= 200 && x < 900 && y >= 3200 && y < 3800)
                                   || (x >= 3500 && x < 3900 && y >= 100 && y < 1500);
                const bool ring = rx * rx + ry * ry <= 500.0 * 500 && rx * rx + ry * ry >= 350.0 * 350;
                if (ellipse || block || ring)
                    t.setPixel(x, y, 255);
            }
        t.compact();
        return t;
    }();
    return im;
}

constexpr int kGrowBy = 50;

void BM_SelectMorph_Ours(benchmark::State& state)
{
    const bool grow = state.range(0) != 0, round = state.range(1) != 0;
    const vemo::CImageTile8& mask = selectionTiles();
    const vemo::TMaskElement element =
        round ? vemo::discMaskElement(kGrowBy) : vemo::squareMaskElement(kGrowBy);
    for (auto _ : state) {
        vemo::CImageTile8 result;
        const bool ok = vemo::morphMask8(mask, result, element, grow,
                                         vemo::TMaskEdge::kEdgeIgnored, nullptr);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_SelectMorph_Ours)
    ->ArgNames({"grow", "round"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

// The square grow over radii: its cost should not follow the radius.
void BM_SelectGrowSquareRadius_Ours(benchmark::State& state)
{
    const vemo::CImageTile8& mask = selectionTiles();
    const vemo::TMaskElement element = vemo::squareMaskElement(int(state.range(0)));
    for (auto _ : state) {
        vemo::CImageTile8 result;
        const bool ok = vemo::morphMask8(mask, result, element, true,
                                         vemo::TMaskEdge::kEdgeIgnored, nullptr);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_SelectGrowSquareRadius_Ours)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SelectMorph1_Ours(benchmark::State& state)
{
    const bool grow = state.range(0) != 0;
    static const vemo::CImageTile1 bits = [] {
        const vemo::CImageTile8& mask = selectionTiles();
        vemo::CImageTile1 b(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (mask.getPixel(x, y))
                    b.setPixel(x, y, 1);
        return b;
    }();
    for (auto _ : state) {
        state.PauseTiming();
        vemo::CImageTile1 m(bits);
        state.ResumeTiming();
        const bool ok = grow ? vemo::extendMaskTile1(m, kGrowBy) : vemo::shrinkMask(m, kGrowBy);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_SelectMorph1_Ours)->ArgNames({"grow"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

#ifdef MARROWLARK_HAVE_OPENCV

cv::Mat drawingMat()
{
    cv::Mat m(kSide, kSide, CV_8UC1);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            m.at<uint8_t>(y, x) = isInk(x, y) ? 0 : 255;
    return m;
}

// Threshold to a barrier, close the lines, fill the closed picture.
void BM_GapClose_OpenCV(benchmark::State& state)
{
    const int g = int(state.range(0));
    const cv::Mat drawing = drawingMat();
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * g + 1, 2 * g + 1));
    cv::Mat barrier, closed, mask(kSide + 2, kSide + 2, CV_8UC1);
    for (auto _ : state) {
        cv::threshold(drawing, barrier, 128, 255, cv::THRESH_BINARY_INV);
        cv::morphologyEx(barrier, closed, cv::MORPH_CLOSE, kernel);
        mask.setTo(cv::Scalar(0));
        const int n = cv::floodFill(closed, mask, cv::Point(kSeedX, kSeedY), cv::Scalar(255),
                                    nullptr, cv::Scalar(0), cv::Scalar(0),
                                    4 | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_GapClose_OpenCV)->Arg(2)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_GapClose_PlainFillOpenCV(benchmark::State& state)
{
    const cv::Mat drawing = drawingMat();
    cv::Mat mask(kSide + 2, kSide + 2, CV_8UC1);
    for (auto _ : state) {
        state.PauseTiming();
        mask.setTo(cv::Scalar(0));
        state.ResumeTiming();
        const int n = cv::floodFill(drawing, mask, cv::Point(kSeedX, kSeedY), cv::Scalar(255),
                                    nullptr, cv::Scalar(0), cv::Scalar(0),
                                    4 | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_GapClose_PlainFillOpenCV)->Unit(benchmark::kMillisecond);

cv::Mat selectionMat()
{
    const vemo::CImageTile8& t = selectionTiles();
    cv::Mat m(kSide, kSide, CV_8UC1);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            m.at<uint8_t>(y, x) = t.getPixel(x, y);
    return m;
}

void BM_SelectMorph_OpenCV(benchmark::State& state)
{
    const bool grow = state.range(0) != 0, round = state.range(1) != 0;
    const cv::Mat mask = selectionMat();
    const cv::Mat kernel = cv::getStructuringElement(round ? cv::MORPH_ELLIPSE : cv::MORPH_RECT,
                                                     cv::Size(2 * kGrowBy + 1, 2 * kGrowBy + 1));
    cv::Mat result;
    for (auto _ : state) {
        if (grow)
            cv::dilate(mask, result, kernel);
        else
            cv::erode(mask, result, kernel);
        benchmark::DoNotOptimize(result.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_SelectMorph_OpenCV)
    ->ArgNames({"grow", "round"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

void BM_SelectGrowSquareRadius_OpenCV(benchmark::State& state)
{
    const int r = int(state.range(0));
    const cv::Mat mask = selectionMat();
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * r + 1, 2 * r + 1));
    cv::Mat result;
    for (auto _ : state) {
        cv::dilate(mask, result, kernel);
        benchmark::DoNotOptimize(result.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_SelectGrowSquareRadius_OpenCV)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

cv::Mat mazeMat()
{
    cv::Mat m(kSide, kSide, CV_8UC1);
    const std::vector<uint8_t>& p = maze();
    for (int y = 0; y < kSide; ++y)
        std::copy(p.begin() + ptrdiff_t(y) * kSide, p.begin() + ptrdiff_t(y + 1) * kSide,
                  m.ptr<uint8_t>(y));
    return m;
}

// In place: the corridors are painted with a new value.
void BM_FloodFillMaze_OpenCVInPlace(benchmark::State& state)
{
    const cv::Mat original = mazeMat();
    cv::Mat im = original.clone();
    int64_t filled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        original.copyTo(im);
        state.ResumeTiming();
        const int n = cv::floodFill(im, cv::Point(1, 1), cv::Scalar(255), nullptr, cv::Scalar(0),
                                    cv::Scalar(0), 4);
        benchmark::DoNotOptimize(n);
        filled += n;
    }
    state.SetItemsProcessed(filled);
}
BENCHMARK(BM_FloodFillMaze_OpenCVInPlace)->Unit(benchmark::kMillisecond);

// Into a mask only, the picture untouched: the job of our fill.
void BM_FloodFillMaze_OpenCVMaskOnly(benchmark::State& state)
{
    const cv::Mat im = mazeMat();
    cv::Mat mask(kSide + 2, kSide + 2, CV_8UC1);
    int64_t filled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mask.setTo(cv::Scalar(0));
        state.ResumeTiming();
        const int n = cv::floodFill(im, mask, cv::Point(1, 1), cv::Scalar(255), nullptr,
                                    cv::Scalar(0), cv::Scalar(0),
                                    4 | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        benchmark::DoNotOptimize(n);
        filled += n;
    }
    state.SetItemsProcessed(filled);
}
BENCHMARK(BM_FloodFillMaze_OpenCVMaskOnly)->Unit(benchmark::kMillisecond);

#endif

} // namespace
