// The Benchmark Log names the road a kvp save took: the fast writer, the
// whole writer after the fast one could not (no file to build on yet), or
// the whole writer asked for.
#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"
#include "ui/canvas/settings_canvas_host.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/logs/dialog_bench.h"

#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <memory>

TEST(KvpSaveRoad, TheBenchmarkLogNamesTheWriterThatWroteTheFile)
{
    ASSERT_TRUE(vemo::test::offscreenApplication());
    vemo::test::CSettingsCanvasHost host;
    vemo::test::CCanvasServices services;
    auto window = std::make_unique<WidgetCanvas>(nullptr, nullptr, &services);
    window->setHost(&host);
    ASSERT_TRUE(window->initNew(64, 48, 0, vemo::kLayerType32Bit));
    openBenchmarkLog();
    const QString file = host.dir.filePath(QStringLiteral("roads.kvp"));
    auto lastRoad = [] {
        const QStringList lines = benchmarkLogWindow()->log()->toPlainText().split(QLatin1Char('\n'));
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->startsWith(QLatin1String("SaveKVP")))
                return it->left(it->indexOf(QLatin1String(": ")));
        return QString();
    };

    ASSERT_TRUE(window->saveDocument(file, false, false));
    EXPECT_EQ(lastRoad(), QStringLiteral("SaveKVP (SaveKVPFast Failed)"));
    ASSERT_TRUE(window->saveDocument(file, false, false));
    EXPECT_EQ(lastRoad(), QStringLiteral("SaveKVPFast"));
    ASSERT_TRUE(window->saveDocument(file, true, false));
    EXPECT_EQ(lastRoad(), QStringLiteral("SaveKVP"));
    window.reset();
    delete benchmarkLogWindow();
}
