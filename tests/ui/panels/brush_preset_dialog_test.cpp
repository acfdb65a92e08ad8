// Adding a built-in brush from the dock's bottom bar: the preset dialog's
// brush on offer and preview, and where the chosen brush lands in the list.
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/brush_preset_files.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/panels/brushes/dialog_brush_preset.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_list.h"

#include "brush/paint_state.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "support/unity_id.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class BrushPresetDialog : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        language = UiLanguage::instance()->language();
        UiLanguage::instance()->setLanguage(0);
    }
    void TearDown() override { UiLanguage::instance()->setLanguage(language); }

    static QImage previewOf(const DialogBrushPreset& d) { return d.preview()->pixmap(Qt::ReturnByValue).toImage(); }

    int language = 0;
};

} // namespace

TEST_F(BrushPresetDialog, OffersTheRecordUntilABrushIsChosen)
{
    DialogBrushPreset dialog;
    EXPECT_EQ(dialog.combo()->count(), kBuiltinBrushCount);
    EXPECT_EQ(dialog.brush().name, L"NONAME");
    EXPECT_EQ(dialog.brush().kind(), 0);
    const QImage plain = previewOf(dialog);
    const int choices[] = {0, 5, 12, kBuiltinBrushCount - 1};
    for (int i : choices) {
        dialog.onComboSelect(i);
        CBrushInfo expected;
        makeBuiltinBrush(&expected, i);
        EXPECT_EQ(dialog.brush().name, expected.name) << i;
        EXPECT_EQ(dialog.brush().kind(), expected.kind()) << i;
        EXPECT_EQ(dialog.brush().R, expected.R) << i;
        EXPECT_EQ(dialog.combo()->itemText(i), builtinBrushName(i)) << i;
    }
    dialog.onComboSelect(0);
    EXPECT_EQ(dialog.brush().R, 15.0);
    EXPECT_NE(previewOf(dialog), plain);
}

// A preset that draws with a tip image or a texture shows it, read into the
// dialog's own images, and the brush it offers points at none of them.
TEST_F(BrushPresetDialog, ThePreviewDrawsWithTheBrushsTipsAndTextures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tips = dir.filePath(QStringLiteral("tips")) + '/';
    const QString textures = dir.filePath(QStringLiteral("textures")) + '/';
    ASSERT_TRUE(QDir().mkpath(tips) && QDir().mkpath(textures));
    const std::wstring savedTips = brushBitmapFolder(), savedTextures = brushTextureFolder();
    setBrushBitmapFolder(tips.toStdWString());
    setBrushTextureFolder(textures.toStdWString());
    ASSERT_GT(installBrushPresetFiles(tips, textures), 0);

    DialogBrushPreset dialog;
    const int leaf = 17; // a scatter brush of a leaf image
    dialog.onComboSelect(leaf);
    const QImage leaves = previewOf(dialog);
    // Without its image the brush draws nothing at all.
    int inked = 0;
    for (int y = 0; y < leaves.height(); ++y)
        for (int x = 0; x < leaves.width(); ++x)
            inked += qGray(leaves.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(inked, leaves.width() * leaves.height() / 20) << "the leaves drawn";
    for (const CBrushStroke& stroke : dialog.brush().unified.stroke) {
        EXPECT_EQ(stroke.cachedTipCount(), 0);
        EXPECT_EQ(stroke.textureSource(), nullptr);
    }
    setBrushBitmapFolder(savedTips);
    setBrushTextureFolder(savedTextures);
}

TEST_F(BrushPresetDialog, TheChosenBrushFollowsTheCurrentEntry)
{
    CPaintState paint;
    CBrushListData list;
    addBuiltinBrushes(list);
    ASSERT_TRUE(list.setGroup(3, list.addGroup(L"inks")));
    WidgetBrush dock(&list, &paint, {});
    ASSERT_TRUE(dock.brushList()->selectBrush(3));
    unsigned flags = 0;
    QObject::connect(dock.bottomBar(), &WidgetBrushBottom::changed, [&](unsigned f) { flags = f; });

    dock.bottomBar()->setPresetQuestion([](QWidget*, CBrushInfo*) { return false; });
    dock.bottomBar()->addPresetAction()->trigger();
    EXPECT_EQ(list.count(), kBuiltinBrushCount);
    EXPECT_EQ(flags, 0u);

    dock.bottomBar()->setPresetQuestion([](QWidget*, CBrushInfo* b) {
        makeBuiltinBrush(b, 7);
        b->name = L"chosen";
        return true;
    });
    dock.bottomBar()->addPresetAction()->trigger();
    ASSERT_EQ(list.count(), kBuiltinBrushCount + 1);
    EXPECT_EQ(list.at(4)->name, L"chosen");
    EXPECT_EQ(list.at(4)->group, 0);
    EXPECT_EQ(list.currentIndex(), 4);
    EXPECT_EQ(&paint.currentBrush(), list.at(4));
    EXPECT_NE(flags, 0u);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
