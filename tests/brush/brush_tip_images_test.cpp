// Tip images read from the tip folder into the brush image set: the picture
// of each bitmap tip in its slot, the stroke pointed at its cache, and names
// that are missing, documents or paths out of the folder left empty.
#include "brush/brush_tip_images.h"

#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "brush/tip_image_cache.h"
#include "image/image32.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class BrushTipImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tips")));
        folder = (dir.path() + QStringLiteral("/tips/")).toStdWString();
        QImage leaf(30, 20, QImage::Format_ARGB32);
        leaf.fill(0x80102030u);
        ASSERT_TRUE(leaf.save(QString::fromStdWString(folder) + QStringLiteral("leaf.PNG")));
        // A picture beside the folder, reachable only by a path.
        ASSERT_TRUE(leaf.save(dir.path() + QStringLiteral("/outside.png")));
    }

    static void bitmapTip(CBrushStroke& stroke, int j, const std::wstring& name)
    {
        CBrushTip& tip = stroke.tipAt(j);
        tip.setType(CBrushTip::kBitmap);
        tip.uFile = name;
    }

    QTemporaryDir dir;
    std::wstring folder;
    TBrushImageSet set;
};

} // namespace

TEST_F(BrushTipImages, ABitmapBrushGetsItsFirstTip)
{
    CBrushInfo brush;
    brush.setBitmapKind();
    bitmapTip(brush.unified.stroke[0], 0, L"leaf.PNG");
    EXPECT_EQ(loadBrushTipImages(set, brush, folder), 1);
    EXPECT_EQ(brush.unified.stroke[0].tipImageCache(), &set.tipCaches[0]);
    const TTipImage* tip = set.tipCaches[0].slot(0);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->image.width, 30);
    EXPECT_EQ(tip->image.height, 20);
    EXPECT_EQ(tip->image.getPixel(3, 3), 0x80102030u);
    EXPECT_EQ(brush.unified.stroke[0].cachedTipCount(), 1);

    // A pen keeps no tip cache.
    CBrushInfo pen;
    EXPECT_EQ(loadBrushTipImages(set, pen, folder), 0);
    EXPECT_EQ(pen.unified.stroke[0].tipImageCache(), nullptr);
}

TEST_F(BrushTipImages, NamesThatDoNotReadLeaveTheirSlotEmpty)
{
    for (const std::wstring name : {L"", L"missing.png", L"../outside.png", L"tips.kvp", L"..", L"sub\\leaf.PNG"}) {
        SCOPED_TRACE(QString::fromStdWString(name).toStdString());
        CBrushInfo brush;
        brush.setBitmapKind();
        bitmapTip(brush.unified.stroke[0], 0, name);
        EXPECT_EQ(loadBrushTipImages(set, brush, folder), 0);
        EXPECT_EQ(brush.unified.stroke[0].cachedTipCount(), 0);
    }
}

// A unified brush fills the cache of each enabled stroke, tip j in slot j.
TEST_F(BrushTipImages, AUnifiedBrushFillsTheCachesOfItsEnabledStrokes)
{
    CBrushInfo brush;
    brush.setKind(kBrushKindUnified);
    brush.unified.stroke[0].setEnabled(false);
    brush.unified.stroke[1].setEnabled(true);
    brush.unified.stroke[2].setEnabled(false);
    bitmapTip(brush.unified.stroke[1], 0, L"missing.png");
    bitmapTip(brush.unified.stroke[1], 1, L"leaf.PNG");
    EXPECT_EQ(loadBrushTipImages(set, brush, folder), 1);
    EXPECT_EQ(brush.unified.stroke[1].tipImageCache(), &set.tipCaches[1]);
    EXPECT_EQ(set.tipCaches[1].slot(0), nullptr);
    ASSERT_TRUE(set.tipCaches[1].slot(1));
    EXPECT_EQ(set.tipCaches[1].slot(1)->name, L"leaf.PNG");
    EXPECT_EQ(brush.unified.stroke[0].tipImageCache(), nullptr);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
