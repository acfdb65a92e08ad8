// Object rendering: a vector layer of 500 shapes (rectangles, some turned
// or rounded, ellipses, stars, polylines and panel frames, antialiased, of
// varying alpha) and 50 text boxes, rendered into a 4000 x 4000 tile image:
// in one call, and in the compositor's way as 32 bands of 128 rows sharing
// the outlines built once for the render. Beside
// it QPainter fills the same outlines antialiased into a QImage of the same
// size (the paths are built once, outside the timing) and draws the same
// text images. The targets are emptied between iterations outside the
// timing. The text boxes are rasterised once up front; BM_TextRaster times
// that rasterising (10 lines at 600 dpi with two edges) on its own.
//
// BM_TextEdit re-renders a 2,000-character text (20 lines of 100) at 350 dpi
// after a one-character edit, beside QPainter drawing the same lines into a
// QImage of the same size (BM_QPainter_TextEdit); the budget is 50 ms an
// edit. BM_View3DRedraw composes the 3D dialog's viewport at 1024 x 768 for
// a scene of 50 objects; the budget is a frame, 16 ms.
#include "_manga/layer_text_vector.h"
#include "controls/view3d_control.h"
#include "objects/camera3d.h"
#include "objects/scene3d.h"
#include "objects/object_render.h"
#include "objects/text_info.h"
#include "objects/vector_object.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace vemo;

constexpr int kSide = 4000;
constexpr int kShapes = 500;
constexpr int kTexts = 50;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_objects";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv); // lives until the process ends
    }
}

std::vector<TPointD> starPoints(double cx, double cy, double r, int points)
{
    std::vector<TPointD> v;
    for (int k = 0; k < 2 * points; ++k) {
        const double a = M_PI * k / points;
        const double rr = (k & 1) ? r * 0.45 : r;
        v.push_back(TPointD(cx + rr * std::cos(a), cy + rr * std::sin(a)));
    }
    return v;
}

// The layer: shapes first, then the text boxes on top.
struct TScene {
    CVectorList list;
    std::vector<QPainterPath> paths;  // one per shape, as QPainter fills it
    std::vector<QColor> colours;
    std::vector<QImage> textImages;   // one per text box
    std::vector<QPoint> textPlaces;

    TScene()
    {
        ensureApplication();
        installTextRasterizer();
        std::mt19937 rng(20240611);
        auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
        for (int i = 0; i < kShapes; ++i) {
            CVectorObject* o = list.objects().insertNew(list.objects().count());
            const double x = uni(0, kSide - 400), y = uni(0, kSide - 400);
            const double w = uni(40, 400), h = uni(40, 400);
            switch (i % 6) {
            case 0:
                o->setRect(x, y, w, h);
                if (i % 12 == 0)
                    o->rotation = uni(-1.0, 1.0);
                break;
            case 1:
                o->setEllipse(x, y, w, h);
                break;
            case 2:
                o->setPolygon(starPoints(x + w / 2, y + w / 2, w / 2, 5 + i % 4), false, 1.0);
                break;
            case 3:
                o->setLine({TPointD(x, y), TPointD(x + w, y + h / 3), TPointD(x + w / 2, y + h)},
                           false, 1.0, uni(2, 12));
                break;
            case 4:
                o->setFrameRect(x, y, w, h, uni(2, 10));
                break;
            default:
                o->setRect(x, y, w, h);
                o->props.round = true;
                o->props.roundRate = 0.4;
                break;
            }
            o->props.antialias = true;
            o->props.color = 0xFF000000u | (rng() & 0x00FFFFFFu);
            o->props.alpha = uint8_t(128 + rng() % 128);
        }
        for (int i = 0; i < kTexts; ++i) {
            CVectorObject* o = list.objects().insertNew(list.objects().count());
            o->setText(L"text");
            CTextInfo& t = o->textInfo();
            t.setFace(L"DejaVu Sans", 0);
            t.unit = 1;
            t.size = uni(20, 60);
            t.lines = {L"Object text " + std::to_wstring(i), L"second line"};
            t.edgeWidth[1] = i % 3;
            o->props.antialias = true;
            o->props.color = 0xFF202020u;
            (void)o->rebuild();
            o->moveTo(int(uni(0, kSide - 500)), int(uni(0, kSide - 200)));
        }
        for (int i = 0; i < list.objects().count(); ++i) {
            CVectorObject* o = list.objects().at(i);
            TObjectOutline outline;
            o->buildOutline(outline);
            if (o->kind() == kVectorText) {
                const CImageTile32& c = o->content32;
                QImage im(c.width, c.height, QImage::Format_ARGB32);
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x)
                        im.setPixel(x, y, c.getPixel(x, y));
                textImages.push_back(im.convertToFormat(QImage::Format_ARGB32_Premultiplied));
                textPlaces.push_back(QPoint(o->rect.x, o->rect.y));
                continue;
            }
            QPainterPath path;
            const bool ring = !outline.polygons.empty();
            const std::vector<std::vector<TPointD>> loops =
                ring ? outline.polygons : std::vector<std::vector<TPointD>>{outline.outline};
            for (const std::vector<TPointD>& loop : loops) {
                if (loop.empty())
                    continue;
                path.moveTo(loop[0].x, loop[0].y);
                for (size_t k = 1; k < loop.size(); ++k)
                    path.lineTo(loop[k].x, loop[k].y);
                path.closeSubpath();
            }
            const bool oddEven = ring || o->kind() == kVectorEllipse || o->kind() == kVectorRect
                                 || (o->kind() == kVectorPolygon && o->props.oddEven);
            path.setFillRule(oddEven ? Qt::OddEvenFill : Qt::WindingFill);
            paths.push_back(path);
            colours.push_back(QColor::fromRgb(o->props.color & 0x00FFFFFFu));
            colours.back().setAlpha(o->props.alpha);
        }
    }
};

TScene& scene()
{
    static TScene s;
    return s;
}

void BM_RenderObjects_Whole(benchmark::State& state)
{
    TScene& s = scene();
    CImageTile32 target(kSide, kSide);
    TObjectRenderParam param;
    for (auto _ : state) {
        state.PauseTiming();
        target.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(renderVectorObjects(s.list, target, param, -1));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kShapes + kTexts));
}
BENCHMARK(BM_RenderObjects_Whole)->Unit(benchmark::kMillisecond);

// As the compositor draws a vector layer: the outlines built once for the
// render (timed), then band after band moving them by its rows.
void BM_RenderObjects_Bands(benchmark::State& state)
{
    TScene& s = scene();
    CImageTile32 band(kSide, 128);
    TListOutlines outlines;
    for (auto _ : state) {
        buildListOutlines(s.list, TObjectTransform(), outlines);
        for (int top = 0; top < kSide; top += 128) {
            state.PauseTiming();
            band.clear();
            state.ResumeTiming();
            TObjectRenderParam param;
            benchmark::DoNotOptimize(renderVectorObjects(s.list, outlines, band, param, -top, 0));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kShapes + kTexts));
}
BENCHMARK(BM_RenderObjects_Bands)->Unit(benchmark::kMillisecond);

// The same bands each building every outline it may need again, as a band
// drawn on its own does (renderVectorObjects with the band's offset).
void BM_RenderObjects_BandsEachBuilt(benchmark::State& state)
{
    TScene& s = scene();
    CImageTile32 band(kSide, 128);
    for (auto _ : state) {
        for (int top = 0; top < kSide; top += 128) {
            state.PauseTiming();
            band.clear();
            state.ResumeTiming();
            TObjectRenderParam param;
            param.transform.offsetY = -top;
            benchmark::DoNotOptimize(renderVectorObjects(s.list, band, param, 0));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kShapes + kTexts));
}
BENCHMARK(BM_RenderObjects_BandsEachBuilt)->Unit(benchmark::kMillisecond);

void BM_QPainter_SamePaths(benchmark::State& state)
{
    TScene& s = scene();
    QImage target(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        target.fill(0);
        state.ResumeTiming();
        QPainter p(&target);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        for (size_t i = 0; i < s.paths.size(); ++i)
            p.fillPath(s.paths[i], s.colours[i]);
        for (size_t i = 0; i < s.textImages.size(); ++i)
            p.drawImage(s.textPlaces[i], s.textImages[i]);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kShapes + kTexts));
}
BENCHMARK(BM_QPainter_SamePaths)->Unit(benchmark::kMillisecond);

// Rasterising one text: 10 lines of 200 characters at 600 dpi, 10 pt, with
// an inner and an outer edge.
void BM_TextRaster(benchmark::State& state)
{
    ensureApplication();
    CTextInfo t;
    t.setFace(L"DejaVu Sans", 0);
    t.size = 10;
    for (int i = 0; i < 10; ++i)
        t.lines.push_back(std::wstring(200, wchar_t(L'a' + i)));
    t.edgeWidth[0] = 2;
    t.edgeWidth[1] = 3;
    CImage32 image;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.renderTo(image, 600));
}
BENCHMARK(BM_TextRaster)->Unit(benchmark::kMillisecond);

// The text of the edit benchmarks: 20 lines of 100 characters, 12 pt.
CTextInfo editText()
{
    CTextInfo t;
    t.setFace(L"DejaVu Sans", 0);
    t.size = 12;
    for (int i = 0; i < 20; ++i) {
        std::wstring line;
        for (int k = 0; k < 100; ++k)
            line.push_back(wchar_t(L'a' + (i * 7 + k * 3) % 26));
        t.lines.push_back(line);
    }
    return t;
}

void BM_TextEdit(benchmark::State& state)
{
    ensureApplication();
    CTextInfo t = editText();
    CImage32 image;
    int edits = 0;
    for (auto _ : state) {
        t.lines[size_t(edits % 20)][size_t(edits % 100)] = wchar_t(L'A' + edits % 26);
        ++edits;
        benchmark::DoNotOptimize(t.renderTo(image, 350));
    }
    state.counters["budget_ms"] = 50;
}
BENCHMARK(BM_TextEdit)->Unit(benchmark::kMillisecond);

void BM_QPainter_TextEdit(benchmark::State& state)
{
    ensureApplication();
    CTextInfo t = editText();
    CImage32 sized;
    if (!t.renderTo(sized, 350)) {
        state.SkipWithError("no text");
        return;
    }
    QImage image(sized.width, sized.height, QImage::Format_ARGB32_Premultiplied);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(12.0 / 72.0 * 350));
    const int step = sized.height / 20;
    int edits = 0;
    for (auto _ : state) {
        t.lines[size_t(edits % 20)][size_t(edits % 100)] = wchar_t(L'A' + edits % 26);
        ++edits;
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setFont(font);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (int i = 0; i < 20; ++i)
            p.drawText(0, (i + 1) * step, QString::fromStdWString(t.lines[size_t(i)]));
    }
}
BENCHMARK(BM_QPainter_TextEdit)->Unit(benchmark::kMillisecond);

void BM_View3DRedraw(benchmark::State& state)
{
    C3DScene scene;
    C3DObject* stage = addPlaneObject(scene, default3DSecondColor);
    stage->stage = true;
    stage->setPlane(2000, 2000, 1, 1);
    for (int i = 0; i < 49; ++i) {
        C3DObject* o = (i % 3 == 2) ? addPlaneObject(scene, default3DObjectColor)
                                    : addBoxObject(scene, default3DObjectColor);
        o->position = TVector3(-600 + (i % 7) * 200, 0, -600 + (i / 7) * 200);
        o->ry = i * 0.3;
        o->divLong = o->divShort = 4;
    }
    C3DView view;
    view.setScene(&scene);
    view.distance = 1500;
    C3DViewControl control;
    control.attach(&view, 1.0);
    control.mode = C3DViewControl::kModeRotate;
    control.resize(nullptr, 1024, 768);
    for (auto _ : state) {
        view.ry += 0.01;
        control.redraw(nullptr);
        benchmark::DoNotOptimize(control.screen().getPixel(512, 384));
    }
    state.counters["budget_ms"] = 16;
}
BENCHMARK(BM_View3DRedraw)->Unit(benchmark::kMillisecond);

} // namespace
