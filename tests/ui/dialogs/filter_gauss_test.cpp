// The Gaussian blur dialog: its slider's radii and label, the remembered
// position, the preview at show and by the box, and one record per apply.
#include "ui/dialogs/filters/filter_parameter_dialog.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "history/undo_history.h"
#include "ui/app/app_state.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

using namespace vemo;

namespace {

class GaussDialogTest : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        DialogFilterGauss::place() = TDialogPlace();
        ASSERT_TRUE(canvas.initDocument32(64, 64, 0));
        canvas.view()->resize(64, 64); // all of the document at zoom 1
        layer().grid32.fill(0xFFFFFFFFu);
        for (int y = 20; y < 44; ++y)
            for (int x = 20; x < 44; ++x)
                layer().grid32.setPixel(x, y, 0xFF000000u);
        before = layer().grid32;
    }
    CMangaLayer& layer() { return *canvas.document()->currentLayer(); }
    TFilterDialogHost host()
    {
        TFilterDialogHost h;
        h.currentCore = [this](TFilterCore& core) {
            ++asked;
            return filterCoreOf(hasCanvas ? &canvas : nullptr, core);
        };
        h.requestRepaint = [this] { ++repaints; };
        return h;
    }
    bool unchanged() { return layer().grid32.getPixel(20, 32) == before.getPixel(20, 32); }

    CCanvasCore canvas{AppState::instance()};
    CImageTile32 before;
    bool hasCanvas = true;
    int asked = 0;
    int repaints = 0;
};

TEST_F(GaussDialogTest, SliderRadiiAndLabels)
{
    DialogFilterGauss dialog(host(), nullptr);
    EXPECT_EQ(dialog.slider()->value(), 29); // radius 4 on the first opening
    EXPECT_EQ(dialog.radiusLabel()->text(), "3.94");
    EXPECT_EQ(dialog.windowTitle(), "Gaussian Blur");
    struct Case {
        int value;
        double radius;
        const char* label;
    };
    const Case cases[] = {
        {0, 0.5, "0.50"},   {200, 500.0, "500"}, {40, 5.25, "5.25"},
        {79, 9.88125, "9.88"}, {80, 10.0, "10"}, {101, 31.0, "31"},
    };
    for (const Case& c : cases) {
        dialog.slider()->setValue(c.value);
        EXPECT_NEAR(dialog.radius(), c.radius, 1e-9) << c.value;
        EXPECT_EQ(dialog.radiusLabel()->text(), c.label) << c.value;
        EXPECT_EQ(DialogFilterGauss::lastValue(), c.value);
    }
    for (int v = 80; v < 120; ++v) {
        dialog.slider()->setValue(v);
        const double r = dialog.radius();
        dialog.slider()->setValue(v + 1);
        EXPECT_NEAR(dialog.radius() - r, 1.0, 1e-9) << v;
    }
    EXPECT_TRUE(dialog.previewPending());
}

TEST_F(GaussDialogTest, PositionCarriesOverOnlyAfterAClosing)
{
    {
        DialogFilterGauss dialog(host(), nullptr);
        dialog.slider()->setValue(150);
    }
    EXPECT_EQ(DialogFilterGauss(host(), nullptr).slider()->value(), 29); // never closed
    {
        DialogFilterGauss dialog(host(), nullptr);
        dialog.show();
        dialog.slider()->setValue(150);
        dialog.hide();
    }
    EXPECT_EQ(DialogFilterGauss(host(), nullptr).slider()->value(), 150);
}

TEST_F(GaussDialogTest, PreviewAtShowAndByTheBoxLeavesTheLayer)
{
    DialogFilterGauss dialog(host(), nullptr);
    dialog.show();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(repaints, 1);
    CFilterPreview& preview = *canvas.view()->filterPreview();
    ASSERT_GT(preview.count(), 0);
    const CImageTile32* copy = preview.entryAt(0)->image32;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getPixel(20, 32), 0xFF000000u); // the edge blurred
    EXPECT_TRUE(unchanged());

    dialog.previewBox()->click(); // unchecked: the plain layer at once
    EXPECT_EQ(repaints, 2);
    ASSERT_GT(preview.count(), 0);
    EXPECT_EQ(preview.entryAt(0)->image32->getPixel(20, 32), 0xFF000000u);
    dialog.slider()->setValue(100);
    EXPECT_TRUE(dialog.previewPending());
    dialog.previewBox()->click(); // checked again: the blur at once
    EXPECT_EQ(repaints, 3);
    EXPECT_FALSE(dialog.previewPending());
    EXPECT_NE(preview.entryAt(0)->image32->getPixel(20, 32), 0xFF000000u);
    EXPECT_EQ(canvas.history()->count(), 0);
    EXPECT_TRUE(unchanged());
}

TEST_F(GaussDialogTest, ApplyRecordsOnceAndNoCanvasDoesNothing)
{
    {
        DialogFilterGauss dialog(host(), nullptr);
        hasCanvas = false;
        dialog.show();
        dialog.apply();
        EXPECT_EQ(repaints, 0);
        EXPECT_EQ(canvas.history()->count(), 0);
        EXPECT_TRUE(unchanged());
    }
    hasCanvas = true;
    DialogFilterGauss dialog(host(), nullptr);
    dialog.show();
    dialog.slider()->setValue(10);
    dialog.apply();
    EXPECT_FALSE(dialog.isTimerRunning());
    ASSERT_EQ(canvas.history()->count(), 1);
    EXPECT_EQ(canvas.history()->lastEntry()->name, "Filter (Gauss)");
    EXPECT_FALSE(unchanged());
}

} // namespace
