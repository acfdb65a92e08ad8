// The motion blur dialog's thumbnail beside the direction picker: the grey
// layer fitted in white, and the last picture kept without a canvas.
#include "ui/dialogs/filters/dialog_filter_motion_blur.h"
#include "ui/dialogs/filters/widget_motion_blur_preview.h"

#include "core/ui_utils.h"
#include "ui/dialogs/filter_dialog_fixture.h"

using namespace vemo;

namespace {

using MotionBlurThumbnailTest = filtertest::FilterDialogTest;

TEST_F(MotionBlurThumbnailTest, ShowsTheLayerFittedInWhite)
{
    DialogFilterMotionBlur dialog(host(), nullptr);
    WidgetMotionBlurPreview* thumbnail = dialog.thumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->sizeHint(), QSize(scaleUi(200), scaleUi(150)));
    thumbnail->render();
    EXPECT_EQ(thumbnail->renderCount(), 1);
    const QImage& picture = thumbnail->picture();
    const int w = picture.width(), h = picture.height();
    // The square layer fits as h by h in the middle, the sides white; the
    // blur of 10 pixels (23 of the thumbnail) carries grey into the white.
    const int side = (w - h) / 2;
    EXPECT_EQ(picture.pixel(w / 2, h / 2), filtertest::kGrey);
    EXPECT_EQ(picture.pixel(0, h / 2), 0xFFFFFFFFu);
    EXPECT_EQ(picture.pixel(w - 1, h / 2), 0xFFFFFFFFu);
    EXPECT_NE(picture.pixel(side - 5, h / 2), 0xFFFFFFFFu);
    EXPECT_NE(picture.pixel(w - side + 4, h / 2), 0xFFFFFFFFu);

    TFilterDialogHost none;
    WidgetMotionBlurPreview orphan(none);
    orphan.render();
    EXPECT_EQ(orphan.renderCount(), 0);
    EXPECT_EQ(orphan.picture().pixel(5, 5), 0xFFFFFFFFu);
}

} // namespace
