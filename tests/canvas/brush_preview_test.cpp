// The brush panels' previews: a stroke of the brush over the panel
// checkerboard, the same picture for the same brush, and the size box's two
// discs.
#include "canvas/brush_preview.h"

#include "brush/brush_info.h"
#include "brush/brush_presets.h"
#include "brush/tip_image_cache.h"
#include "core/ui_utils.h"
#include "image/image32.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace vemo;

namespace {

constexpr int kW = 220;
constexpr int kH = 80;

CImage32 previewOf(CBrushInfo& brush, uint32_t seed)
{
    CImage32 image;
    EXPECT_TRUE(image.resize(kW, kH));
    (void)renderBrushPreview(brush, image, seed);
    return image;
}

int differingPixels(const CImage32& a, const CImage32& b)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += a.getPixel(x, y) != b.getPixel(x, y);
    return n;
}

} // namespace

TEST(BrushPreview, DrawsTheStrokeOverTheCheckerboardAndRepeatsItself)
{
    using TPreset = void (*)(CBrushInfo&, const std::wstring&);
    const struct {
        const char* name;
        TPreset preset;
    } cases[] = {{"pen", presetPen}, {"pencil", presetPenSoft}, {"air 50", presetAir50}};
    CImage32 checker;
    ASSERT_TRUE(checker.resize(kW, kH));
    ASSERT_TRUE(checker.fillChecker(themePanelBackground(), themePanelLine(), 2 * scaleUiStep(8)));
    for (const auto& c : cases) {
        CBrushInfo brush;
        c.preset(brush, L"");
        brush.setRadius(300.0, true);
        const CImage32 first = previewOf(brush, 0);
        EXPECT_GT(differingPixels(first, checker), 100) << c.name;
        EXPECT_EQ(differingPixels(first, previewOf(brush, 0)), 0) << c.name;
        // The size is clamped to the preview only while it draws.
        EXPECT_DOUBLE_EQ(brush.curR, 300.0) << c.name;
        EXPECT_DOUBLE_EQ(brush.R, 300.0) << c.name;
    }
}

TEST(BrushPreview, AnEmptyTargetDrawsNothing)
{
    CBrushInfo brush;
    CImage32 image;
    EXPECT_TRUE(renderBrushPreview(brush, image, 0).empty());
}

TEST(BrushSizeBox, DiscsAreCentredAndFillTheBoxWhenLarger)
{
    const uint32_t back = themePreviewBackground();
    const uint32_t outer = themePreviewGrid();
    const uint32_t inner = themePreviewStroke();
    const struct {
        double outer, inner;
        int x;           // a pixel on the middle row
        uint32_t colour; // what it shows
    } cases[] = {
        {50, 25, 100, inner}, {50, 25, 120, inner}, {50, 25, 130, outer}, {50, 25, 145, outer},
        {50, 25, 155, back},  {50, 0, 100, outer},  {500, 25, 5, outer},  {500, 250, 5, inner},
    };
    for (const auto& c : cases) {
        CImage32 box;
        ASSERT_TRUE(box.resize(200, 200));
        drawBrushSizeBox(box, c.outer, c.inner);
        EXPECT_EQ(box.getPixel(c.x, 100), c.colour) << c.outer << " " << c.inner << " at " << c.x;
    }
}

TEST(BrushSizeBox, HasAFaintFrame)
{
    CImage32 box;
    ASSERT_TRUE(box.resize(40, 30));
    drawBrushSizeBox(box, 0, 0);
    const uint32_t back = themePreviewBackground();
    for (const auto& p : {std::pair{20, 0}, {20, 29}, {0, 15}, {39, 15}})
        EXPECT_NE(box.getPixel(p.first, p.second), back) << p.first << "," << p.second;
    EXPECT_EQ(box.getPixel(20, 15), back);
}

TEST(BrushListIcon, IsTheStrokeAloneAndLeavesTheBrushAsItWas)
{
    CBrushInfo brush;
    presetPen(brush, L"");
    brush.setRadius(300.0, true);
    CImage32 icon;
    ASSERT_TRUE(icon.resize(72, 24));
    icon.fill(0xFF00FF00u);
    (void)renderBrushListIcon(brush, icon, 0);
    int inked = 0;
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x)
            inked += (icon.getPixel(x, y) >> 24) != 0;
    EXPECT_GT(inked, 50);
    EXPECT_LT(inked, 72 * 24);
    EXPECT_EQ(icon.getPixel(0, 0), 0u); // no checkerboard, nothing left from before
    EXPECT_DOUBLE_EQ(brush.curR, 300.0);
}

namespace {

// The distinct colours of an image.
size_t colourCount(const CImage32& image)
{
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            colours.insert(image.getPixel(x, y));
    return colours.size();
}

} // namespace

TEST(BrushPreview, ErasingAndMixingBrushesWorkTheirOwnGround)
{
    CBrushInfo eraser;
    presetEraser(eraser, L"");
    CBrushInfo finger;
    presetFinger(finger, L"");
    CBrushInfo mix;
    presetMix100(mix, L"");
    CBrushInfo unified;
    presetUnifiedBrushA(unified);
    const struct {
        const char* name;
        CBrushInfo* brush;
    } cases[] = {{"eraser", &eraser}, {"finger", &finger}, {"mix", &mix}, {"unified layer mix", &unified}};
    for (const auto& c : cases) {
        c.brush->setRadius(30.0, true);
        const CImage32 preview = previewOf(*c.brush, 0);
        // More than the panel checkerboard's two colours and the ground's.
        EXPECT_GT(colourCount(preview), 4u) << c.name;
    }
    // The eraser's ground is grey where the stroke did not pass, and the
    // checkerboard shows through where it did.
    const CImage32 erased = previewOf(eraser, 0);
    EXPECT_EQ(erased.getPixel(kW - 2, kH - 2), 0xFFB0B0B0u);
    EXPECT_NE(erased.getPixel(kW / 2, kH / 2), 0xFFB0B0B0u);
}

TEST(BrushPreview, ShowsABadgeForASpecifiedOrTransparentColour)
{
    const int c = scaleUi(4);
    const int b = scaleUi(14);
    CBrushInfo pen;
    presetPen(pen, L"");
    CImage32 plain = previewOf(pen, 0);
    CBrushInfo own = pen;
    own.unified.stroke[0].setColorMode(CBrushStroke::kColorSpec);
    own.unified.stroke[0].uStrokeColorSpec = 0xFF2080C0u;
    const CImage32 spec = previewOf(own, 0);
    EXPECT_EQ(spec.getPixel(c + b / 2, c + b / 2), 0xFF2080C0u);
    EXPECT_NE(spec.getPixel(c, c), 0xFF2080C0u); // the outline
    EXPECT_EQ(spec.getPixel(c + b + 1, c + b / 2), plain.getPixel(c + b + 1, c + b / 2));
    EXPECT_NE(plain.getPixel(c + b / 2, c + b / 2), 0xFF2080C0u);
    CBrushInfo clear = pen;
    clear.unified.stroke[0].setColorMode(CBrushStroke::kColorTransparent);
    const CImage32 none = previewOf(clear, 0);
    EXPECT_EQ(none.getPixel(c, c), 0xFF808080u);
    EXPECT_EQ(none.getPixel(c + 1, c + 1), 0xFFFFFFFFu);
    // A unified brush shows none.
    CBrushInfo unified;
    presetUnifiedBrushC(unified);
    unified.unified.stroke[0].setColorMode(CBrushStroke::kColorSpec);
    unified.unified.stroke[0].uStrokeColorSpec = 0xFF2080C0u;
    EXPECT_NE(previewOf(unified, 0).getPixel(c + b / 2, c + b / 2), 0xFF2080C0u);
}

TEST(StrokePreview, DrawsOneStrokeAloneMergedNormallyAndOpaque)
{
    CBrushInfo brush;
    presetUnifiedBrushC(brush);
    brush.setRadius(30.0, true);
    CBrushStroke& second = brush.unified.stroke[1];
    second = brush.unified.stroke[0];
    second.setEnabled(true);
    second.setMergeMode(2); // a mask of the first stroke
    second.setColorMode(CBrushStroke::kColorSpec);
    second.uStrokeColorSpec = 0xFFFF0000u;
    brush.alpha = 0.2;
    CImage32 image;
    ASSERT_TRUE(image.resize(kW, kH));
    (void)renderStrokePreview(brush, image, 1, 0);
    // What the copy the preview makes draws by itself.
    CBrushInfo alone = brush;
    alone.unified.stroke[0].setEnabled(false);
    alone.unified.stroke[1].setMergeMode(0);
    alone.alpha = 1.0;
    EXPECT_EQ(differingPixels(image, previewOf(alone, 0)), 0);
    EXPECT_GT(differingPixels(image, previewOf(brush, 0)), 100);
    // Stroke 3 does not exist: the image is left alone.
    CImage32 untouched;
    ASSERT_TRUE(untouched.resize(8, 8));
    untouched.fill(0xFF00FF00u);
    EXPECT_TRUE(renderStrokePreview(brush, untouched, 3, 0).empty());
    EXPECT_EQ(untouched.getPixel(4, 4), 0xFF00FF00u);
}

TEST(BrushListIcon, ReadsTheBrushsOwnTipPictures)
{
    // A list entry still pointing at the cache of the brush in use, which
    // holds another brush's picture; its own file is not there.
    TTipImageCache inUse;
    CImage32 picture;
    ASSERT_TRUE(picture.resize(64, 64));
    picture.fill(0xFF000000u);
    ASSERT_TRUE(loadTipImageSlot(inUse, picture, 0, 0));
    CBrushInfo entry;
    entry.setBitmapKind();
    entry.unified.stroke[0].tips[0].setType(CBrushTip::kBitmap);
    entry.unified.stroke[0].tips[0].uFile = L"no_such_tip.png";
    entry.unified.stroke[0].setTipImageCache(&inUse);
    entry.setRadius(20.0, true);
    CImage32 icon;
    ASSERT_TRUE(icon.resize(72, 24));
    (void)renderBrushListIcon(entry, icon, 0);
    int inked = 0;
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x)
            inked += (icon.getPixel(x, y) >> 24) != 0;
    EXPECT_EQ(inked, 0) << "drawn with another brush's picture";
    EXPECT_EQ(entry.unified.stroke[0].tipImageCache(), &inUse) << "the entry itself is left alone";
}

// A script brush's preview reports what its script said: the message of a
// failed main (only dabs of pressure 0.9 and up get past it here) and the
// lines it logged, which the brush-script editor shows. Every other brush
// reports nothing.
TEST(BrushPreview, AScriptsPreviewReportsItsErrorAndLog)
{
    QTemporaryDir folder;
    const auto write = [&folder](const char* name, const char* text) {
        QFile f(folder.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("low.bs", "function main( x, y, p )\n"
                    "  bs_debug_log( 'dab' )\n"
                    "  if p < 0.9 then error( 'pressure too low' ) end\n"
                    "  return 1\n"
                    "end\n");
    write("fine.bs", "function main( x, y, p )\n"
                     "  bs_debug_log( 'dab' )\n"
                     "  return 1\n"
                     "end\n"
                     "function last( x, y, p ) bs_debug_log( 'last' ) return 1 end\n");
    setBrushScriptFolder((folder.path() + "/").toStdWString());
    CImage32 image;
    ASSERT_TRUE(image.resize(kW, kH));
    std::vector<std::string> log;

    CBrushInfo low;
    low.setScriptKind();
    low.options.setScriptFile(L"low.bs");
    const std::wstring error = renderBrushPreviewStroke(low, image, 0, log);
    EXPECT_NE(error.find(L"low.bs:3: pressure too low"), std::wstring::npos) << error.size();
    EXPECT_GT(log.size(), 2u);
    EXPECT_EQ(renderBrushPreview(low, image, 0), error);
    EXPECT_EQ(renderBrushListIcon(low, image, 0), error);

    CBrushInfo fine;
    fine.setScriptKind();
    fine.options.setScriptFile(L"fine.bs");
    EXPECT_EQ(renderBrushPreviewStroke(fine, image, 0, log), L"");
    ASSERT_GT(log.size(), 2u);
    EXPECT_EQ(log.front(), "dab");
    EXPECT_EQ(log.back(), "last");
    setBrushScriptFolder(std::wstring());

    CBrushInfo pen;
    presetPen(pen, L"");
    EXPECT_EQ(renderBrushPreviewStroke(pen, image, 0, log), L"");
    EXPECT_TRUE(log.empty());
}

// A list entry's texture is read from its own file, as its tips are: the
// image it may still point at is the brush in use's, and without reading
// its file the icon showed the stroke untextured.
TEST(BrushListIcon, ReadsTheBrushsOwnTexture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Full ink on the left half, none on the right.
    QImage stripes(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.setPixel(x, y, x < 32 ? 0xFF000000u : 0xFFFFFFFFu);
    ASSERT_TRUE(stripes.save(folder.path() + "/stripes.png"));
    setBrushTextureFolder((folder.path() + "/").toStdWString());

    CBrushInfo plain;
    plain.setRadius(12.0, true);
    CBrushInfo textured = plain;
    textured.unified.stroke[0].setTextureFile(L"stripes.png");
    textured.unified.stroke[0].setTextureEffect(1.0);
    CImage32 a, b;
    ASSERT_TRUE(a.resize(kW, kH));
    ASSERT_TRUE(b.resize(kW, kH));
    (void)renderBrushListIcon(plain, a, 0);
    (void)renderBrushListIcon(textured, b, 0);
    setBrushTextureFolder(std::wstring());
    EXPECT_GT(differingPixels(a, b), 100) << "the icon left the texture out";
    EXPECT_EQ(textured.unified.stroke[0].textureImage(), nullptr) << "the entry itself is left alone";
}
