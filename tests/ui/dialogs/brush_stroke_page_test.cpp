// The stroke page of a unified brush in the brush editor: its tip strip
// (cells of the stroke's tips, the current one outlined, a click choosing,
// a scroll bar over wide strips) and its texture previews before and after
// processing, drawn again at each load, slider release, reset and reload.
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_option2.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_stroke.h"
#include "ui/dialogs/brush_edit/widget_brush_tip_list.h"

#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "support/unity_id.h"
#include "ui/ui_test_app.h"
#include "ui/widgets/picture_widgets.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>

#include <string>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

class StrokePage : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        savedTextures = brushTextureFolder();
        brush.resetUnified();
        paint.setStrokeBrush(&brush);
    }
    void TearDown() override { setBrushTextureFolder(savedTextures); }
    void load() { dialog.getBrushInfo(&brush, true); }
    WidgetBrushEditStroke* page0() { return dialog.unifiedPage()->strokePage(0); }
    CBrushStroke& stroke0() { return brush.unified.stroke[0]; }

    // What the strip shows now.
    QImage strip()
    {
        WidgetBrushTipList* list = page0()->tipList();
        list->resize(scaleUi(100), scaleUi(60));
        list->updateScrollBar();
        (void)list->grab();
        return list->view().qimage().copy();
    }

    QTemporaryDir folder;
    std::wstring savedTextures;
    CPaintState paint;
    CBrushInfo brush;
    DialogBrushEdit dialog{&paint};
};

constexpr QRgb kCurrentOutline = 0xFFFF8080u;

TEST_F(StrokePage, TheTipStripShowsTheTipsAndAClickChoosesOne)
{
    stroke0().addTipForEditor();
    stroke0().tipAt(1).setType(CBrushTip::kPath);
    load();
    WidgetBrushEditStroke* page = page0();
    ASSERT_EQ(page->currentTip(), 0);
    const int cell = WidgetBrushTipList::cell();
    QImage shown = strip();
    // Tip 0 is outlined as the current one, tip 1 in the tip colour.
    EXPECT_EQ(shown.pixel(0, 0), kCurrentOutline);
    EXPECT_EQ(shown.pixel(1, 1), kCurrentOutline);
    EXPECT_EQ(shown.pixel(cell + 1, 0), themeTipOutline());
    // Both tips painted in their cells, the circle at the centre.
    EXPECT_EQ(shown.pixel(cell / 2, cell / 2), themeTipOutline());
    EXPECT_EQ(shown.pixel(cell / 2, 3), themeTipBackground());

    QTest::mouseClick(page->tipList(), Qt::LeftButton, Qt::NoModifier, QPoint(cell + cell / 4, cell / 2));
    EXPECT_EQ(page->currentTip(), 1);
    EXPECT_EQ(dialog.currentTipIndex(), 1);
    EXPECT_TRUE(page->tipHeader(0)->text().endsWith(QLatin1String(" [1]")));
    EXPECT_EQ(page->combo(WidgetBrushEditStroke::kTipShape)->currentIndex(), int(CBrushTip::kPath));
    shown = strip();
    EXPECT_EQ(shown.pixel(cell + 1, 1), kCurrentOutline);
    EXPECT_NE(shown.pixel(1, 1), kCurrentOutline);

    // Right of the last cell nothing is chosen.
    QTest::mouseClick(page->tipList(), Qt::LeftButton, Qt::NoModifier, QPoint(2 * cell + 5, cell / 2));
    EXPECT_EQ(page->currentTip(), 1);
}

// The rules read the brush: which controls a stroke's settings leave open.
TEST_F(StrokePage, ControlsOpenOnlyWhereTheStrokesSettingsUseThem)
{
    using P = WidgetBrushEditStroke;
    for (CBrushStroke& s : brush.unified.stroke)
        s.setEnabled(true);
    brush.unified.setDest(CBrushUnified::kDestColor);
    CBrushStroke& s1 = brush.unified.stroke[1];
    s1.setMergeMode(2);
    s1.tipAt(0).uSoftEdge = 1;
    s1.uScatterEnabled = 0;
    s1.uPrioritizeAA = 1;
    load();
    WidgetBrushEditStroke* first = page0();
    WidgetBrushEditStroke* second = dialog.unifiedPage()->strokePage(1);
    WidgetBrushEditStroke* third = dialog.unifiedPage()->strokePage(2);

    // Stroke 0 is drawn first: nothing to merge with or offset from.
    EXPECT_FALSE(first->combo(P::kMerge)->isEnabled());
    EXPECT_FALSE(first->combo(P::kBlend)->isEnabled());
    EXPECT_FALSE(first->slider(P::kOffsetX)->isEnabled());
    EXPECT_FALSE(first->check(P::kOffsetPressure)->isEnabled());
    EXPECT_TRUE(third->combo(P::kMerge)->isEnabled());
    EXPECT_TRUE(third->combo(P::kBlend)->isEnabled());
    EXPECT_TRUE(third->slider(P::kOffsetY)->isEnabled());
    // A mask merges without blending.
    EXPECT_TRUE(second->combo(P::kMerge)->isEnabled());
    EXPECT_FALSE(second->combo(P::kBlend)->isEnabled());
    // Its only circle tip is soft: no anti-aliasing softness to set.
    EXPECT_FALSE(second->slider(P::kAASoftness)->isEnabled());
    EXPECT_TRUE(third->slider(P::kAASoftness)->isEnabled());
    EXPECT_FALSE(second->check(P::kOpacityByInterval)->isEnabled());
    EXPECT_TRUE(third->check(P::kOpacityByInterval)->isEnabled());
    // Scatter settings only while scattering; mixing only on the layer.
    EXPECT_TRUE(second->check(P::kScatter)->isEnabled());
    EXPECT_FALSE(second->slider(P::kScatterTimes)->isEnabled());
    EXPECT_FALSE(second->check(P::kStipple)->isEnabled());
    EXPECT_FALSE(second->combo(P::kMix)->isEnabled());
    // A circle tip does not turn; the weight counts only for random tips.
    EXPECT_FALSE(second->tipSlider(P::kTipAngle)->isEnabled());
    EXPECT_FALSE(second->tipSlider(P::kTipWeight)->isEnabled());
    EXPECT_FALSE(second->pathButton()->isEnabled());
    EXPECT_FALSE(second->reloadMaterialsButton()->isEnabled());
    // No texture: its settings stay shut.
    EXPECT_FALSE(second->combo(P::kTextureOp)->isEnabled());
    EXPECT_FALSE(second->slider(P::kTextureEffect)->isEnabled());
    EXPECT_FALSE(second->resetTextureButton()->isEnabled());

    // Stroke 0 (whose page stays open on the layer): scattering on, a
    // second circle tip without soft edge, a path tip chosen at random,
    // watercolour mixing, on the layer.
    CBrushStroke& s0 = stroke0();
    s0.uScatterEnabled = 1;
    s0.tipAt(0).uSoftEdge = 1;
    s0.addTipForEditor();
    s0.tipAt(1).uSoftEdge = 0;
    s0.tipAt(0).setType(CBrushTip::kPath);
    s0.uTipIndex = CBrushStroke::kTipRandom;
    s0.setMixMode(CBrushStroke::kMixWatercolor);
    s0.uPrioritizeAA = 1;
    brush.unified.setDest(CBrushUnified::kDestLayer);
    load();
    first = page0();
    EXPECT_TRUE(first->slider(P::kScatterTimes)->isEnabled());
    EXPECT_TRUE(first->check(P::kStipple)->isEnabled());
    EXPECT_TRUE(first->slider(P::kAASoftness)->isEnabled());
    EXPECT_TRUE(first->tipSlider(P::kTipAngle)->isEnabled());
    EXPECT_TRUE(first->tipSlider(P::kTipWeight)->isEnabled());
    EXPECT_TRUE(first->pathButton()->isEnabled());
    // Colour is mixed on the layer; the water waits for the opaque-only
    // compositing to go off.
    EXPECT_TRUE(first->combo(P::kMix)->isEnabled());
    EXPECT_TRUE(first->slider(P::kWcMix)->isEnabled());
    EXPECT_TRUE(first->slider(P::kWcExt)->isEnabled());
    EXPECT_FALSE(first->slider(P::kWcWater)->isEnabled());
    EXPECT_FALSE(first->check(P::kOpacityByInterval)->isEnabled());
    // A roller draws along the stroke: no interval, no scatter.
    s0.setDrawMode(1);
    load();
    EXPECT_FALSE(first->slider(P::kInterval)->isEnabled());
    EXPECT_FALSE(first->check(P::kScatter)->isEnabled());
    EXPECT_FALSE(first->slider(P::kScatterTimes)->isEnabled());
}

TEST_F(StrokePage, TheTipStripScrollsOverManyTips)
{
    while (stroke0().tipCount() < 10)
        stroke0().addTipForEditor();
    // The strip alone, 100 pixels wide at scale 1.
    WidgetBrushTipList list;
    int current = 0;
    list.setSource([&] {
        WidgetBrushTipList::TSource source;
        source.brush = &brush;
        source.tip = current;
        return source;
    });
    list.setChooseTip([&](int tip) { current = tip; });
    list.resize(scaleUi(100), scaleUi(60));
    list.updateScrollBar();
    const int cell = WidgetBrushTipList::cell();
    QScrollBar* bar = list.scrollBar();
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 10 * cell - scaleUi(100));
    EXPECT_EQ(bar->pageStep(), scaleUi(100));
    EXPECT_EQ(bar->singleStep(), cell);
    EXPECT_EQ(bar->geometry(), QRect(0, scaleUi(60) - scaleUi(20), scaleUi(100), scaleUi(20)));
    // Scrolled to the end, the strip's right end is tip 9's cell.
    bar->setValue(bar->maximum());
    QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier, QPoint(scaleUi(100) - 5, cell / 2));
    EXPECT_EQ(current, 9);
    (void)list.grab();
    EXPECT_EQ(list.view().qimage().pixel(scaleUi(100) - cell, 0), kCurrentOutline);
    EXPECT_NE(list.view().qimage().pixel(0, 0), kCurrentOutline);
}

namespace {

// How many pixels of a preview are neither grey nor white: the texture's.
int inked(const WidgetImage32* preview)
{
    const QImage& image = preview->image();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += p != 0xFF808080u && p != 0xFFFFFFFFu;
        }
    return n;
}

} // namespace

TEST_F(StrokePage, TexturePreviewsFollowLoadReleaseResetAndReload)
{
    // A texture of dark and light columns, half as high as wide.
    QImage paper(64, 32, QImage::Format_ARGB32);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 32; ++y)
            paper.setPixel(x, y, (x / 8) % 2 ? 0xFFFFFFFFu : 0xFF202020u);
    ASSERT_TRUE(paper.save(QDir(folder.path()).filePath(QStringLiteral("paper.png")), "PNG"));
    const QString empty = QDir(folder.path()).filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    setBrushTextureFolder((folder.path() + '/').toStdWString());
    stroke0().setTextureFile(L"paper.png");
    stroke0().uTextureContrast = -60;
    load();
    dialog.reloadTextures(); // the stroke's images, as choosing the brush loads them
    ASSERT_TRUE(stroke0().textureSource());

    // Load: both previews show the texture, fitted and centred.
    load();
    WidgetBrushEditStroke* page = page0();
    const int side = scaleUi(196);
    WidgetImage32* source = page->texturePreview(0);
    WidgetImage32* processed = page->texturePreview(1);
    ASSERT_EQ(source->image().size(), QSize(side, side));
    EXPECT_EQ(source->sizeHint(), QSize(side, side));
    EXPECT_GT(inked(source), 1000);
    EXPECT_GT(inked(processed), 1000);
    EXPECT_EQ(source->image().pixel(side / 2, 5), 0xFF808080u) << "above the fitted texture";
    const QImage loaded = processed->image();

    // Release of a texture slider: the processed preview follows the store.
    QSlider* brightness = page->slider(WidgetBrushEditStroke::kTextureBrightness);
    brightness->setValue(80);
    Q_EMIT brightness->sliderReleased();
    EXPECT_EQ(stroke0().uTextureBrightness, 80);
    EXPECT_NE(processed->image(), loaded);
    const QImage sourceShown = source->image();

    // Reset: the processed texture as it was without the settings.
    page->resetTexture();
    EXPECT_EQ(stroke0().uTextureBrightness, 0);
    EXPECT_NE(processed->image(), loaded) << "the contrast went too";
    EXPECT_EQ(source->image(), sourceShown);

    // Reload: a folder without the file leaves "---" and grey previews; the
    // folder with it brings the texture back.
    setBrushTextureFolder((empty + '/').toStdWString());
    page->reloadTextureList();
    EXPECT_EQ(page->combo(WidgetBrushEditStroke::kTexture)->currentIndex(), 0);
    EXPECT_EQ(inked(source), 0);
    EXPECT_EQ(inked(processed), 0);
    setBrushTextureFolder((folder.path() + '/').toStdWString());
    page->reloadTextureList();
    EXPECT_GT(inked(source), 1000);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
