// An 8-bit layer under a halftone screen shows its dots, which it screens
// from its grey values: a pen stroke into it screens what it drew at once,
// on the direct road and through the worker's queue, and an open screens
// every such layer, not only the current one. In each case the screen must
// equal that of a fresh open of the saved file.

#include "canvas/canvas_core.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_hooks.h"
#include "canvas/canvas_thread.h"
#include "canvas/canvas_view.h"
#include "canvas/pen_state.h"
#include "formats/kvp/kvp_document.h"
#include "history/doc_compare.h"
#include "history/undo_history.h"
#include "support/canvas_app_services.h"
#include "support/wait_until.h"

#include <QtCore/QRect>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace vemo {
namespace {

constexpr int kToneSide = 256;
constexpr uint8_t kToneGrey = 90; // the layers' grey before the stroke

// The window's repaint, painted through the core as the widget's paint
// handler does.
class CToneRepaint : public CCanvasWindowHooks {
public:
    explicit CToneRepaint(CCanvasCore& core) : core(core), target(kToneSide, kToneSide, QImage::Format_RGB32) {}
    void repaintRect(const TRect& rect) override
    {
        QPainter painter(&target);
        (void)core.dirtyRectForPaint(painter, QRect(rect.x, rect.y, rect.width, rect.height));
    }
    CCanvasCore& core;
    QImage target;
};

struct TToneEvent {
    int kind; // 0 press, 1 move, 2 release
    double x, y;
};

// A straight stroke across the middle of the document, in 40 samples.
std::vector<TToneEvent> toneStroke()
{
    std::vector<TToneEvent> events;
    events.push_back({0, 40, 120});
    for (int i = 1; i <= 40; ++i)
        events.push_back({1, 40 + 4.5 * i, 120});
    events.push_back({2, 220, 120});
    return events;
}

// A canvas window's engine side over a document of 8-bit layers under a
// dot screen, each grey all over, in a view of the document's size at zoom
// 1, with its worker.
class CToneRoad {
public:
    explicit CToneRoad(int layers = 1, double zoom = 1.0)
    {
        core = std::make_unique<CCanvasCore>(&app);
        EXPECT_TRUE(core->initDocument(kToneSide, kToneSide, kLayerType8Bit, 350));
        for (int i = 1; i < layers; ++i) {
            int pos = doc().layerCount();
            if (!doc().addLayer8(pos, false, 0))
                ADD_FAILURE() << "no layer " << i;
        }
        for (int i = 0; i < doc().layerCount(); ++i) {
            CMangaLayer& l = *doc().layerAt(i);
            l.setHalftone(i % 2 ? kHalftoneYLine : kHalftoneCircle, 60, true);
            for (int r = 0; r < l.grid8.rows; ++r)
                for (int c = 0; c < l.grid8.cols; ++c)
                    l.grid8.setTileUniform(c, r, kToneGrey);
            l.updateCache(false);
        }
        doc().setCurrentLayer(0);
        core->setViewSize(kToneSide, kToneSide);
        core->view()->transform()->setZoom(zoom);
        core->view()->centerOn(kToneSide / 2.0, kToneSide / 2.0);
        worker = std::make_unique<LarkCanvasThread>();
        worker->setCanvas(core.get());
        window = std::make_unique<CToneRepaint>(*core);
        fullRender();
    }
    ~CToneRoad() { worker.reset(); }

    CMangaDoc& doc() { return *core->document(); }
    void setThreaded(bool on) { app.parts.canvasSettings.threadedInput = on ? 1 : 0; }
    void fullRender()
    {
        core->view()->invalidateAll();
        core->view()->updateViewDirty();
        (void)core->paintToWidget(window.get());
    }
    static TPenInput penOf(const TToneEvent& e) { return TPenInput(e.x, e.y, 1.0, -1, kPointerPen, {}); }

    void feedDirect(const std::vector<TToneEvent>& events, size_t to = size_t(-1))
    {
        for (size_t i = 0; i < events.size() && i < to; ++i) {
            const TToneEvent& e = events[i];
            if (e.kind == 0)
                core->press(penOf(e));
            else if (e.kind == 1)
                core->move(penOf(e));
            else
                core->release(penOf(e));
            (void)core->paintToWidget(window.get());
        }
    }
    void feedWorker(const std::vector<TToneEvent>& events)
    {
        for (const TToneEvent& e : events) {
            if (e.kind == 0)
                (void)worker->press(penOf(e));
            else if (e.kind == 1)
                (void)worker->move(penOf(e));
            else
                (void)worker->release(penOf(e));
        }
        test::waitUntil([&] {
            (void)core->paintToWidget(window.get());
            return worker->drained();
        });
        worker->setDrained(false);
        (void)core->paintToWidget(window.get());
    }

    test::CCanvasServices app;
    std::unique_ptr<CCanvasCore> core;
    std::unique_ptr<LarkCanvasThread> worker;
    std::unique_ptr<CToneRepaint> window;
};

// The screen pixels in which the two views differ.
int toneScreenDifference(CCanvasView& a, CCanvasView& b)
{
    const CImage32& sa = a.screenImage();
    const CImage32& sb = b.screenImage();
    if (sa.width != sb.width || sa.height != sb.height)
        return -1;
    int n = 0;
    for (int y = 0; y < sa.height; ++y)
        for (int x = 0; x < sa.width; ++x)
            n += sa.getPixel(x, y) != sb.getPixel(x, y) ? 1 : 0;
    return n;
}

// The layer's dots against a screening of its grey values afresh.
std::string dotsAgainstAFreshScreen(CMangaLayer& layer)
{
    const CImageTile1 shown(layer.grid1);
    layer.rebuildHalftonePreview();
    return test::compareGridPixels(shown, layer.grid1);
}

// The document saved and opened again into a road of its own, drawn whole.
std::unique_ptr<CToneRoad> reopened(CToneRoad& road, const QTemporaryDir& dir, const char* name)
{
    const std::wstring path = dir.filePath(QString::fromUtf8(name)).toStdWString();
    TKvpSaveParam save;
    EXPECT_TRUE(saveKvpFile(road.doc(), path, save)) << save.errorCode;
    auto back = std::make_unique<CToneRoad>(1, road.core->view()->transform()->zoom());
    TKvpLoadParam load;
    EXPECT_TRUE(openKvp(back->doc(), path, load, nullptr));
    back->fullRender();
    return back;
}

} // namespace

TEST(HalftoneRoadTest, AStrokeShowsItsDotsAtOnceOnBothRoads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The third case tapers the stroke at its release (the brush's pressure
    // post-processing), which draws it again whole.
    // The fourth shows the document at 40 %, from the dots' reduced levels.
    const struct {
        const char* name;
        bool queued, tapered;
        double zoom;
    } cases[] = {{"direct", false, false, 1.0},
                 {"through the worker", true, false, 1.0},
                 {"tapered", false, true, 1.0},
                 {"zoomed out", false, false, 0.4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool queued = c.queued;
        CToneRoad road(1, c.zoom);
        road.app.parts.paintState.mainBrush.pp.on = c.tapered ? 1 : 0;
        CMangaLayer& layer = *road.doc().layerAt(0);
        const CImageTile1 before(layer.grid1);
        const CImageTile8 grey(layer.grid8);
        road.setThreaded(queued);
        if (queued)
            road.feedWorker(toneStroke());
        else
            road.feedDirect(toneStroke());
        ASSERT_FALSE(road.core->isStroking());
        ASSERT_EQ(road.core->history()->count(), 1);
        ASSERT_NE(test::compareGridPixels(grey, layer.grid8), "") << "the stroke drew";
        EXPECT_NE(test::compareGridPixels(before, layer.grid1), "") << "the dots changed";
        // What the window shows now is what the saved file shows.
        const auto back = reopened(road, dir, (std::string(c.name) + ".kvp").c_str());
        EXPECT_EQ(toneScreenDifference(*road.core->view(), *back->core->view()), 0);
        EXPECT_EQ(dotsAgainstAFreshScreen(layer), "");
    }
}

// A stroke cancelled halfway gives its layer back, and with it the dots
// it showed before.
TEST(HalftoneRoadTest, ACancelledStrokeGivesItsDotsBack)
{
    CToneRoad road;
    CMangaLayer& layer = *road.doc().layerAt(0);
    const CImageTile1 before(layer.grid1);
    road.feedDirect(toneStroke(), 20);
    ASSERT_TRUE(road.core->isStroking());
    ASSERT_NE(test::compareGridPixels(before, layer.grid1), "") << "the stroke showed";
    (void)road.core->cancelInput();
    ASSERT_FALSE(road.core->isStroking());
    EXPECT_EQ(road.core->history()->count(), 0);
    EXPECT_EQ(test::compareGridPixels(before, layer.grid1), "");
}

TEST(HalftoneRoadTest, AnOpenScreensEveryHalftoneLayer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two layers of different screens at half opacity, so that both show;
    // the file names the lower one or the upper one as current, which
    // changes nothing on the screen. Zoomed out the view shows the dots'
    // reduced levels.
    for (double zoom : {1.0, 0.5, 0.2}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        CToneRoad road(2, zoom);
        for (int i = 0; i < 2; ++i)
            road.doc().layerAt(i)->setOpacity(128);
        road.fullRender();
        std::unique_ptr<CToneRoad> opened[2];
        for (int current = 0; current < 2; ++current) {
            road.doc().setCurrentLayer(current);
            opened[current] = reopened(road, dir, current ? "upper.kvp" : "lower.kvp");
            CToneRoad& back = *opened[current];
            ASSERT_EQ(back.doc().layerCount(), 2);
            ASSERT_EQ(back.doc().currentLayerIndex(), current);
            EXPECT_EQ(toneScreenDifference(*road.core->view(), *back.core->view()), 0)
                << "current layer " << current;
        }
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE("layer " + std::to_string(i));
            CMangaLayer& layer = *opened[1 - i]->doc().layerAt(i);
            EXPECT_EQ(dotsAgainstAFreshScreen(layer), "");
        }
    }
}

} // namespace vemo
