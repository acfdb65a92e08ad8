// A document drawn in a canvas window and saved through the window's own
// save serves as a brush tip: its stroke becomes the tip, and a bitmap brush
// naming the file draws with it.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "brush/tip_image_cache.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "formats/kvp/tip_documents.h"
#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/settings_canvas_host.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TipHost = vemo::test::CSettingsCanvasHost;

// A stroke of the current brush through the core from (x0, y) to (x1, y).
void strokeAcross(vemo::CCanvasCore& core, double x0, double x1, double y)
{
    double sx = 0, sy = 0;
    for (int i = 0; i <= 10; ++i) {
        core.view()->canvasToScreen(x0 + (x1 - x0) * i / 10, y, sx, sy);
        if (i == 0)
            core.press(vemo::TPenInput(sx, sy, 1.0, -1, vemo::kPointerMouseLeft));
        else if (i == 10)
            core.release(vemo::TPenInput(sx, sy, 1.0, -1, vemo::kPointerMouseLeft));
        else
            core.move(vemo::TPenInput(sx, sy, 1.0, -1, vemo::kPointerMouseLeft));
    }
}

int inkedPixels(const vemo::CImageTile32& grid)
{
    int n = 0;
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            n += (grid.getPixel(x, y) >> 24) != 0;
    return n;
}

TEST(KvpTipFromCanvas, ADocumentSavedByTheWindowDrawsAsABrushTip)
{
    ASSERT_TRUE(vemo::test::offscreenApplication());
    TipHost host;
    vemo::test::CCanvasServices services;
    auto window = std::make_unique<WidgetCanvas>(nullptr, nullptr, &services);
    window->setHost(&host);
    ASSERT_TRUE(window->initNew(60, 40, 0, vemo::kLayerType32Bit));
    window->core()->setClock([] { return 100000u; }); // past the mouse guard
    window->core()->setViewSize(60, 40);
    strokeAcross(*window->core(), 10, 50, 20);
    ASSERT_GT(inkedPixels(window->document()->layerAt(0)->grid32), 0);
    const QString file = host.dir.filePath(QStringLiteral("drawn.kvp"));
    ASSERT_TRUE(window->saveDocument(file, false, false));

    vemo::TTipImageCache cache;
    ASSERT_EQ(vemo::loadKvpTipImages(cache, file.toStdWString(), vemo::kBrushKindBitmap), 1);
    // Cropped to the stroke: wider than high.
    EXPECT_GT(cache.slot(0)->image.width, cache.slot(0)->image.height);

    vemo::CBrushInfo brush;
    brush.setBitmapKind();
    brush.setRadius(10, true);
    brush.unified.stroke[0].tipAt(0).setType(vemo::CBrushTip::kBitmap);
    brush.unified.stroke[0].tipAt(0).setFile(L"drawn.kvp");
    vemo::test::CCanvasServices other;
    vemo::CPaintState& paint = other.parts.paintState;
    paint.setStrokeBrush(&brush);
    EXPECT_EQ(vemo::loadBrushTipImagesWithDocuments(
                  paint.brushImages, brush, (host.dir.path() + QLatin1Char('/')).toStdWString()),
              1);
    vemo::CCanvasCore core(&other);
    core.setClock([] { return 100000u; });
    ASSERT_TRUE(core.initDocument32(120, 80, 0));
    core.setViewSize(120, 80);
    strokeAcross(core, 20, 100, 40);
    EXPECT_GT(inkedPixels(core.document()->layerAt(0)->grid32), 100);
    paint.setStrokeBrush(nullptr);
}

} // namespace
