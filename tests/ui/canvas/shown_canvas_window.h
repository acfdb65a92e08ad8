// The canvas window tests' common start: one shown window over a new 200 by
// 150 32-bit document at 100 % zoom, a host that keeps its settings in a
// folder of its own, and a picture in which no two nearby pixels are alike.
#pragma once

#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"

#include "canvas/canvas_core.h"
#include "core/timer.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/widget_canvas.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace vemo {
namespace test {

// A host that answers and records nothing.
class CQuietCanvasHost : public CanvasWindowHost {
public:
    CQuietCanvasHost() : config(dir.filePath("Config.ini"), QSettings::IniFormat) {}
    void mangaUpdate(uint32_t) override {}
    QSettings* settings() override { return &config; }
    bool isCentralBusy() override { return false; }
    void dropCanvasAutosave(WidgetCanvas*) override {}
    void hideTransformStrips() override {}

    QTemporaryDir dir;
    QSettings config;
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

} // namespace test
} // namespace vemo
