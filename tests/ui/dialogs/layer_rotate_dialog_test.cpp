// The layer rotation dialog: the angle typed or turned on the dial, the
// dial's preview of the current layer.
#include "ui/dialogs/layer_rotation/dialog_layer_rotate.h"

#include "ui/ui_test_app.h"

#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/parts_bundle.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

class LayerRotateDialogTest : public ::testing::Test, uitest::WithApplication {
protected:
    static QImage preview()
    {
        QImage image(120, 60, QImage::Format_ARGB32);
        image.fill(0xFF2060C0u);
        return image;
    }
};

TEST_F(LayerRotateDialogTest, TypedAnglesTurnTheDialAndOthersAreIgnored)
{
    DialogLayerRotate dialog(preview());
    struct Case {
        const char* text;
        double angle;
    };
    const Case cases[] = {{"30", 30.0}, {"-12.5", -12.5}, {"abc", -12.5}, {"400", 400.0}};
    for (const Case& c : cases) {
        dialog.angleField()->setText(QString::fromLatin1(c.text));
        dialog.onRotate(dialog.angleField()->text());
        EXPECT_DOUBLE_EQ(dialog.angle(), c.angle) << c.text;
    }
}

// Dragging a quarter turn clockwise around the dial's centre adds 90
// degrees, and the release writes the rounded angle into the field.
TEST_F(LayerRotateDialogTest, TheDialTurnsWithTheDrag)
{
    DialogLayerRotate dialog(preview());
    dialog.show();
    WidgetLayerRotate* dial = dialog.dial();
    ASSERT_TRUE(dial->isVisible());
    const QPoint c(dial->width() / 2, dial->height() / 2);
    QTest::mousePress(dial, Qt::LeftButton, Qt::NoModifier, c + QPoint(50, 0));
    for (int k = 1; k <= 9; ++k) {
        const double a = k * M_PI / 18.0;
        const QPoint at = c + QPoint(int(std::lround(50 * std::cos(a))),
                                     int(std::lround(50 * std::sin(a))));
        // A move with the button held, as a drag delivers it.
        QMouseEvent move(QEvent::MouseMove, at, dial->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dial, &move);
    }
    QTest::mouseRelease(dial, Qt::LeftButton, Qt::NoModifier, c + QPoint(0, 50));
    EXPECT_NEAR(dialog.angle(), 90.0, 1.5);
    EXPECT_EQ(dialog.angleField()->text(), QStringLiteral("90"));
    if (const char* shot = std::getenv("MARROWLARK_SCREENSHOT_DIR"))
        (void)dialog.grab().save(QDir(QString::fromLocal8Bit(shot)).filePath("layer_rotate.png"));
}

TEST_F(LayerRotateDialogTest, NoPreviewHidesTheDial)
{
    DialogLayerRotate dialog{QImage()};
    dialog.show();
    EXPECT_FALSE(dialog.dial()->isVisible());
    EXPECT_EQ(dialog.angle(), 0.0);
    EXPECT_EQ(execLayerRotateDialog(nullptr, nullptr), 0u);
}

// Every kind of layer but text turns on a dial: colour and grey layers show
// their picture, the others only the dial's margin around one pixel.
TEST_F(LayerRotateDialogTest, EveryKindButTextHasADial)
{
    struct Case {
        const char* name;
        std::function<vemo::CMangaLayer*(vemo::CMangaDoc&, int&)> add;
        QSize dial; // empty: no dial
    };
    const Case cases[] = {
        {"32-bit", [](vemo::CMangaDoc& d, int& at) { return d.addLayer32(at, false, false); }, QSize(280, 150)},
        {"8-bit", [](vemo::CMangaDoc& d, int& at) { return d.addLayer8(at, false, 0); }, QSize(280, 150)},
        {"1-bit", [](vemo::CMangaDoc& d, int& at) { return d.addLayer1(at, false); }, QSize(21, 21)},
        {"16-bit", [](vemo::CMangaDoc& d, int& at) { return d.addLayer16(at, false, 0); }, QSize(21, 21)},
        {"64-bit", [](vemo::CMangaDoc& d, int& at) { return d.addLayer64(at, false, false); }, QSize(21, 21)},
        {"folder", [](vemo::CMangaDoc& d, int& at) { return d.addFolder(at, false); }, QSize(21, 21)},
        {"text", [](vemo::CMangaDoc& d, int& at) { return d.addTextLayer(at, false); }, QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vemo::TPartsBundle parts;
        vemo::CMangaDoc doc{&parts};
        doc.initNew(200, 100, vemo::kLayerType32Bit);
        int at = 0;
        ASSERT_TRUE(c.add(doc, at));
        doc.setCurrentLayer(at);
        DialogLayerRotate dialog(layerRotationDialPreview(doc));
        dialog.show();
        EXPECT_EQ(dialog.dial()->isVisible(), !c.dial.isEmpty());
        if (!c.dial.isEmpty()) {
            EXPECT_EQ(dialog.dial()->size(), c.dial);
        }
    }
}

} // namespace
