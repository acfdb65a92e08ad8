// The built-in roller brushes name tip pictures of this program's own, which
// the brush dock writes into the brush bitmap folder once (keeping a user's
// file of the same name) and which then load as the brushes' tips.
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/panels/brushes/builtin_tips.h"

#include "brush/brush_info.h"
#include "brush/brush_tip_images.h"
#include "brush/paint_state.h"
#include "brush/tip_image_cache.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

using namespace vemo;

namespace {

class BuiltinTips : public ::testing::Test, uitest::WithApplication {};

} // namespace

TEST_F(BuiltinTips, RollerBrushesNameTipsThatAreWrittenOnceAndLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/tips/");
    ASSERT_EQ(installBuiltinTips(folder), 6);
    EXPECT_EQ(installBuiltinTips(folder), 0);

    int rollers = 0;
    TBrushImageSet images;
    for (int i = 0; i < kBuiltinBrushCount; ++i) {
        CBrushInfo brush;
        makeBuiltinBrush(&brush, i);
        const QString file = builtinTipFile(i);
        EXPECT_EQ(brush.kind() == kBrushKindRoller, !file.isEmpty()) << i;
        if (file.isEmpty())
            continue;
        ++rollers;
        const CBrushTip& tip = brush.unified.stroke[0].tips[0];
        EXPECT_TRUE(tip.isBitmap()) << i;
        EXPECT_EQ(QString::fromStdWString(tip.file()), file) << i;
        // The picture is drawn: some pixels opaque, the corners clear.
        const QImage picture(folder + file);
        ASSERT_FALSE(picture.isNull()) << i;
        EXPECT_EQ(picture, builtinTipPicture(file).convertToFormat(picture.format())) << i;
        int opaque = 0;
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = 0; x < picture.width(); x += 3)
                opaque += qAlpha(picture.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 50) << i;
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << i;
        ASSERT_EQ(loadBrushTipImages(images, brush, folder.toStdWString()), 1) << i;
        EXPECT_EQ(brush.unified.stroke[0].cachedTipCount(), 1) << i;
    }
    EXPECT_EQ(rollers, 6);

    // A user's own picture under a built-in name is kept.
    const QString stalk = folder + builtinTipFile(24);
    ASSERT_TRUE(QFile::remove(stalk));
    QImage own(8, 8, QImage::Format_ARGB32);
    own.fill(Qt::red);
    ASSERT_TRUE(own.save(stalk));
    EXPECT_EQ(installBuiltinTips(folder), 0);
    EXPECT_EQ(QImage(stalk).size(), QSize(8, 8));
    EXPECT_TRUE(builtinTipPicture(QStringLiteral("other.png")).isNull());
}
