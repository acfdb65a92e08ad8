// The material bar's properties button on the canvas: the canvas window
// answers it with the panel frame's dialog, after the click that asked has
// been ended (the dialog refuses while a pointer is down), and an accepted
// dialog changes the frame under one record.
#include "ui/canvas/widget_canvas.h"

#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "history/undo_history.h"
#include "support/offscreen_application.h"
#include "ui/dialogs/material_prop/dialog_material_prop.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

namespace {

using namespace vemo;

TEST(CanvasMaterialProperties, TheBarsButtonOpensTheFramesDialogAfterItsClick)
{
    test::offscreenApplication();
    WidgetCanvas canvas;
    ASSERT_TRUE(canvas.initNew(64, 64, 0, kLayerType32Bit));
    canvas.resize(200, 200);
    canvas.show();
    QCoreApplication::processEvents();
    CMangaLayer& layer = *canvas.document()->currentLayer();
    TMaterialPlacement triangle;
    triangle.setPolygon({{0, 0}, {30, 0}, {0, 30}}, 2);
    ASSERT_NE(layer.materials().add(triangle, false, true), nullptr);
    const int widthBefore = layer.materials().items.currentItem()->placement.fw;
    CMangaEvent& controller = *canvas.core()->controller();
    ASSERT_TRUE(controller.materialPropertyCallback);

    // The button is pressed: the pointer is down on the canvas when it asks.
    controller.pointerTool()->setPointerDown(true);
    ASSERT_TRUE(canvas.core()->isPointerDown());
    int seen = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<DialogMaterialProp*>(QApplication::activeModalWidget())) {
            ++seen;
            dialog->setValues(widthBefore + 3, false);
            dialog->accept();
        }
    });
    answer.start();
    controller.materialPropertyCallback();
    EXPECT_EQ(seen, 0) << "the dialog waits for the press to return";
    QElapsedTimer clock;
    clock.start();
    while (seen == 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    ASSERT_EQ(seen, 1);
    EXPECT_FALSE(canvas.core()->isPointerDown());
    EXPECT_EQ(layer.materials().items.currentItem()->placement.fw, widthBefore + 3);
    EXPECT_EQ(canvas.core()->history()->count(), 1);
}

} // namespace
