// The brush panels' previews: a stroke of the brush over the panel
// checkerboard, the same picture for the same brush, and the size box's two
// discs.
#include "canvas/brush_preview.h"

#include "brush/brush_info.h"
#include "brush/brush_presets.h"
#include "core/ui_utils.h"
#include "image/image32.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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
