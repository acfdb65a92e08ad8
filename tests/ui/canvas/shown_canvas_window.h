// The canvas window tests' common start: one shown window over a new 200 by
// 150 32-bit document at 100 % zoom, a host that keeps its settings in a
// folder of its own, and a picture in which no two nearby pixels are alike.
#pragma once

#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "core/timer.h"
#include "ui/app/ini_settings.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/widget_canvas.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace vemo {
namespace test {

// A host that answers and records nothing.
class CQuietCanvasHost : public CanvasWindowHost {
public:
    CQuietCanvasHost() : config(dir.filePath("Config.ini")) {}
    void mangaUpdate(uint32_t) override {}
    QSettings* settings() override { return &config; }
    bool isCentralBusy() override { return false; }
    void dropCanvasAutosave(WidgetCanvas*) override {}
    void hideTransformStrips() override {}

    QTemporaryDir dir;
    CIniSettings config;
};

// No two nearby pixels alike, so a picture one pixel off shows.
inline uint32_t distinctPattern(int x, int y)
{
    return 0xFF000000u | uint32_t((x * 37) & 0xFF) << 16 | uint32_t((y * 53) & 0xFF) << 8
           | uint32_t((x * 11 + y * 29) & 0xFF);
}

// The window, shown and laid out at 100 % zoom over a white 200 by 150
// document; the caller keeps the services and the host alive longer.
inline std::unique_ptr<WidgetCanvas> showCanvasWindow(CCanvasServices& services, CanvasWindowHost& host)
{
    offscreenApplication();
    auto window = std::make_unique<WidgetCanvas>(nullptr, nullptr, &services);
    window->setHost(&host);
    // Mouse presses just after a pen or touch release are ignored; the test
    // process has only just started, which looks the same.
    window->core()->setClock([] { return uint32_t(elapsedMs()) + 100000u; });
    window->resize(320, 240);
    EXPECT_TRUE(window->initNew(200, 150, 0, kLayerType32Bit));
    window->setReady(true);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->relayout();
    window->zoom100();
    return window;
}

// The widget position of a document point.
inline QPoint onScreen(WidgetCanvas& window, double x, double y)
{
    const TPointD s = window.core()->view()->canvasToScreen(x, y);
    return QPoint(int(std::lround(s.x)), int(std::lround(s.y)));
}

// A press and ten moves with the button held, no release (QTest's own move
// carries no button, so the canvas would see no drag).
inline void dragWithoutRelease(WidgetCanvas& window, QPoint from, QPoint to)
{
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 10; ++i) {
        const QPoint at = from + (to - from) * i / 10;
        QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
    }
}

// Every pixel of the document's first layer, row by row.
inline std::vector<uint32_t> firstLayerPixels(CMangaDoc& doc)
{
    std::vector<uint32_t> out;
    const CMangaLayer& layer = *doc.layerAt(0);
    for (int y = 0; y < doc.height(); ++y)
        for (int x = 0; x < doc.width(); ++x)
            out.push_back(layer.grid32.getPixel(x, y));
    return out;
}

} // namespace test
} // namespace vemo
