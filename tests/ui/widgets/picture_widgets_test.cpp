// The picture widgets: a copy of a 32-bit image at its own size, and a
// resource picture stretched to its place, as the About box and the pen
// input question show them.
#include "ui/widgets/picture_widgets.h"

#include "canvas/image_view.h"
#include "core/ui_utils.h"
#include "support/unity_id.h"
#include "ui/dialogs/about/dialog_about.h"
#include "ui/dialogs/tablet_api/dialog_tablet_api.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

TEST(PictureWidgets, AnImageIsCopiedAndKeptUntilAnotherComes)
{
    uitest::WithApplication app;
    WidgetImage32 shown(nullptr);
    EXPECT_EQ(shown.sizeHint(), QSize(0, 0));
    CImage32 image;
    ASSERT_TRUE(image.resize(30, 20));
    image.fill(0xFF102030u);
    shown.setImage(&image);
    image.fill(0xFFFFFFFFu); // a copy: the picture stays
    EXPECT_EQ(shown.sizeHint(), QSize(30, 20));
    EXPECT_EQ(shown.image().pixel(5, 5), 0xFF102030u);
    shown.setImage(nullptr);
    EXPECT_EQ(shown.image().pixel(5, 5), 0xFF102030u);
    EXPECT_EQ(shown.sizeHint(), QSize(30, 20));
}

TEST(PictureWidgets, AResourcePictureHintsItsScaledSize)
{
    uitest::WithApplication app;
    WidgetResource pen(QStringLiteral(":/images/api_wintab.svg"));
    ASSERT_FALSE(pen.image().isNull());
    EXPECT_EQ(pen.sizeHint(), QSize(scaleUi(pen.image().width()), scaleUi(pen.image().height())));
    WidgetResource missing(QStringLiteral(":/images/no_such_picture.png"));
    EXPECT_TRUE(missing.image().isNull());
    EXPECT_EQ(missing.sizeHint(), QSize(0, 0));
}

TEST(PictureWidgets, TheAboutBoxAndThePenQuestionShowTheirPictures)
{
    uitest::WithApplication app;
    DialogAbout about;
    const QList<WidgetResource*> banner = about.findChildren<WidgetResource*>();
    ASSERT_EQ(banner.size(), 1);
    EXPECT_FALSE(banner[0]->image().isNull());
    DialogTabletAPI question;
    const QList<WidgetResource*> pictures = question.findChildren<WidgetResource*>();
    ASSERT_EQ(pictures.size(), 3);
    for (const WidgetResource* p : pictures)
        EXPECT_FALSE(p->image().isNull());
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
