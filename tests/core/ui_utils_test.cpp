/*
 * Pins down the small helpers the interface shares: key names, scaling, drag rectangles, theme
 * colours, folders, debug switches and the choice of a repaint path. Many of them read
 * process-wide values such as the scale, the theme or a folder, so a test first sets the value and
 * then calls the helper that depends on it. The fixture restores those values around its tests,
 * which makes their order irrelevant. Most tests run tables of inputs and expected results, chosen
 * at the limits where a result changes. The drawing tests paint onto small images of a known
 * colour and read single pixels back.
 */
#include "core/ui_utils.h"
#include "image/ui_paint.h"

#include "blend/pixel_color.h"
#include "image/dirty_grid.h"
#include "image/image32.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

namespace {

// Puts every process-wide value back to its start state, so that the tests
// leave nothing behind for each other.
class UiUtils : public ::testing::Test {
protected:
    // Restoring before the test as well covers values left by tests that do not use this fixture.
    void SetUp() override { restore(); }
    void TearDown() override { restore(); }

    static void restore()
    {
        vemo::setUiScale(1.0);
        vemo::setDarkTheme(false);
        vemo::setLayerDebug(false);
        vemo::setBlendDebugFlag(false);
        vemo::setBrushDirtyDebug(false);
        vemo::setDebugDumpEnabled(false);
        vemo::setDebugFolder(std::wstring());
        vemo::setBrushScriptFolder(std::wstring());
        vemo::setBrushBitmapFolder(std::wstring());
        vemo::setBrushTextureFolder(std::wstring());
    }
};

// Pixels are 0xAARRGGBB, so the alpha is the top byte: 0xC0000000 gives 192. The type is unsigned,
// so the shift brings in zeros.
uint32_t alphaOf(uint32_t c)
{
    return c >> 24;
}

} // namespace

TEST_F(UiUtils, KeyNames)
{
    struct Case {
        unsigned vk;
        const wchar_t* name;
    };
    // The table takes both ends of the numbered ranges: 96 to 105 are Num0 to Num9, and 112 to 135
    // are F1 to F24, so 123 is F12. Codes beside them, such as 106, 111 and 136, and the letter
    // code 65 have no name and give an empty string.
    const Case cases[] = {
        {8, L"BackSpace"}, {9, L"Tab"},     {12, L""},      {13, L"Enter"},     {16, L"Shift"},
        {17, L"Ctrl"},     {18, L"Alt"},    {27, L"Esc"},   {29, L"\u7121\u5909\u63DB"},
        {32, L"Space"},    {33, L"PageUp"}, {34, L"PageDown"}, {35, L"End"},    {36, L"Gine"},
        {37, L"Left"},     {38, L"Up"},     {39, L"Right"}, {40, L"Down"},      {45, L"Insert"},
        {46, L"Delete"},   {96, L"Num0"},   {105, L"Num9"}, {107, L"+"},        {109, L"-"},
        {112, L"F1"},      {123, L"F12"},   {135, L"F24"},  {136, L""},         {65, L""},
        {0, L""},          {106, L""},      {111, L""},     {0xFFFFFFFFu, L""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(vemo::keyName(k.vk), std::wstring(k.name)) << k.vk;
}

TEST_F(UiUtils, ScaleIsClampedAndRoundedUp)
{
    // The scale is held between 0.1 and 3.0, and both ends can be reached.
    vemo::setUiScale(0.05);
    EXPECT_EQ(vemo::uiScale(), 0.1);
    vemo::setUiScale(4.0);
    EXPECT_EQ(vemo::uiScale(), 3.0);
    // NaN compares false with both limits, so a plain clamp could let it through and spoil every
    // later size. It has to fall back to 1.0.
    vemo::setUiScale(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(vemo::uiScale(), 1.0);

    vemo::setUiScale(1.0);
    for (int n : {-7, 0, 1, 13, 100, 4096})
        EXPECT_EQ(vemo::scaleUi(n), n) << n;
    EXPECT_EQ(vemo::scaleUiF(2.5), 2.5);

    struct Case {
        double scale;
        int n, scaled;
    };
    // Results are rounded towards positive infinity, not away from zero: 1.25 x 10 = 12.5 gives
    // 13, while 1.25 x -10 = -12.5 gives -12. At 100 dpi, 97 gives 101.04 and so 102, but 96 must
    // stay 100 even if the product lands a hair above it, where a plain ceiling would give 101.
    const Case cases[] = {
        {1.25, 0, 0},  {1.25, 1, 2},   {1.25, 4, 5},     {1.25, 10, 13}, {1.25, -10, -12},
        {1.5, 3, 5},   {0.75, 10, 8},  {3.0, 1000000, 3000000},
        // 100 dpi: 96 design pixels are exactly 100, whatever the last bit of
        // the scale says.
        {100.0 / 96.0, 96, 100}, {100.0 / 96.0, 960, 1000}, {100.0 / 96.0, 97, 102},
    };
    for (const Case& k : cases) {
        vemo::setUiScale(k.scale);
        EXPECT_EQ(vemo::scaleUi(k.n), k.scaled) << k.scale << " x " << k.n;
    }
    vemo::setUiScale(3.0);
    // Three times the largest int does not fit an int, so the result stops at the largest int. The
    // floating-point variant below neither rounds nor needs that limit here.
    EXPECT_EQ(vemo::scaleUi(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
    EXPECT_DOUBLE_EQ(vemo::scaleUiF(2.5), 7.5);
}

TEST_F(UiUtils, ScaleSteps)
{
    struct Case {
        double scale;
        int step16, whole;
    };
    // The two results part at 3.0. The whole scale is truncated but is at least 1, so 0.75 gives
    // 1, 1.99 gives 1 and 3.0 gives 3. The step is doubled from 2.0 on and not increased further:
    // 16 becomes 32 at 3.0, not 48.
    const Case cases[] = {
        {0.75, 16, 1}, {1.0, 16, 1}, {1.99, 16, 1}, {2.0, 32, 2}, {2.5, 32, 2}, {3.0, 32, 3},
    };
    for (const Case& k : cases) {
        vemo::setUiScale(k.scale);
        EXPECT_EQ(vemo::scaleUiStep(16), k.step16) << k.scale;
        EXPECT_EQ(vemo::uiScaleInt(), k.whole) << k.scale;
    }
}

TEST_F(UiUtils, StartUpScaleFromTheScreen)
{
    struct Case {
        double dpi, scale;
    };
    // The scale is the dpi over 96, then held in the usual range: 400 / 96 = 4.17 becomes 3.0 and
    // 5 / 96 = 0.05 becomes 0.1. The expected quotients in between, such as 1.25 and 0.75, are
    // exact in binary, so they can be compared with plain equality.
    const Case cases[] = {
        {96, 1.0}, {120, 1.25}, {144, 1.5}, {192, 2.0}, {72, 0.75},
        {288, 3.0}, {400, 3.0}, {5, 0.1},   {120.9, 1.25}, // the dpi is truncated first
    };
    for (const Case& k : cases) {
        vemo::setUiScaleFromDpi(k.dpi);
        EXPECT_EQ(vemo::uiScale(), k.scale) << k.dpi;
    }
}

TEST_F(UiUtils, DragRectangles)
{
    struct Case {
        double a, b, ea, eb;
    };
    // Both values take the larger magnitude and keep their own signs: (-3, 5) becomes (-5, 5). A
    // zero has no sign to keep and takes the opposite of the other's, so (4, 0) becomes (4, -4)
    // and (0, 3) becomes (-3, 3). Two zeros stay zero.
    const Case cases[] = {
        {-3, 5, -5, 5}, {4, 0, 4, -4}, {2, -2, 2, -2}, {0, 3, -3, 3},
        {7, -2, 7, -7}, {-1, -6, -6, -6}, {0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        double a = k.a;
        double b = k.b;
        // The values are changed in place, so copies are passed and the table entry stays intact
        // for the failure text.
        vemo::equalizeMagnitude(a, b);
        EXPECT_EQ(a, k.ea) << k.a << ", " << k.b;
        EXPECT_EQ(b, k.eb) << k.a << ", " << k.b;
    }

    // A negative width moves the left edge by that width: x becomes 10 - 4 = 6 and the width 4.
    // The positive height leaves y alone.
    double x = 10, y = 10, w = -4, h = 3;
    vemo::normalizeRectF(x, y, w, h);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);

    // Dragging up and left from (20, 20) by (-8, -3) as a square.
    x = 20, y = 20, w = -8, h = -3;
    // The sides are made equal before the corner is moved: (-8, -3) becomes (-8, -8), then both
    // edges go to 20 - 8 = 12. Turning the signs first would lose the direction of the drag.
    vemo::normalizeDragRect(x, y, w, h, true);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 12);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    // The call before overwrote all four values, so they are set again. Without the square, y
    // moves by its own 3 to 17.
    x = 20, y = 20, w = -8, h = -3;
    vemo::normalizeDragRect(x, y, w, h, false);
    EXPECT_EQ(y, 17);
    EXPECT_EQ(h, 3);
}

TEST_F(UiUtils, DropIndicatorIsASoftBand)
{
    vemo::CImage32 img(3, 16);
    img.fill(0x00000000u);
    // The band around y = 8 covers rows 3 to 12, that is y - 5 to y + 4, and is symmetric about
    // the line between rows 7 and 8.
    vemo::drawDropIndicator(img, 0, 8, 3, 0xFF000000u);
    // Opaque black onto transparent: each row's alpha is its opacity.
    const uint32_t expected[16] = {0, 0, 0, 48, 64, 128, 192, 192, 192, 192, 128, 64, 48, 0, 0, 0};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(alphaOf(img.getPixel(x, y)), expected[y]) << x << ", " << y;

    // Near the top edge the band is clipped, not wrapped.
    vemo::CImage32 edge(2, 4);
    edge.fill(0x00000000u);
    vemo::drawDropIndicator(edge, 0, 0, 2, 0xFF000000u);
    // With y = 0 the rows from -5 to -1 fall away. Row 0 here matches row 8 of the full band, and
    // the sequence goes on from there: 192, 192, 128, 64.
    const uint32_t top[4] = {192, 192, 128, 64};
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(alphaOf(edge.getPixel(1, y)), top[y]) << y;
}

TEST_F(UiUtils, SwitchesStartOffAndHoldWhatIsSet)
{
    struct Case {
        void (*set)(bool);
        bool (*get)();
    };
    // Setter and getter are paired as function pointers, so one loop covers the switches. The
    // first check relies on the fixture having turned them off.
    const Case cases[] = {
        {&vemo::setDarkTheme, &vemo::isDarkTheme},
        {&vemo::setLayerDebug, &vemo::layerDebug},
        {&vemo::setBlendDebugFlag, &vemo::blendDebugFlag},
        {&vemo::setBrushDirtyDebug, &vemo::brushDirtyDebug},
    };
    for (const Case& k : cases) {
        EXPECT_FALSE(k.get());
        k.set(true);
        EXPECT_TRUE(k.get());
        k.set(false);
        EXPECT_FALSE(k.get());
    }
}

TEST_F(UiUtils, FoldersAndDebugDumps)
{
    EXPECT_TRUE(vemo::brushScriptFolder().empty());
    vemo::setBrushScriptFolder(L"/data/brush_script/");
    vemo::setBrushBitmapFolder(L"/data/brush_bitmap/");
    vemo::setBrushTextureFolder(L"/data/brush_texture/");
    EXPECT_EQ(vemo::brushScriptFolder(), L"/data/brush_script/");
    EXPECT_EQ(vemo::brushBitmapFolder(), L"/data/brush_bitmap/");
    EXPECT_EQ(vemo::brushTextureFolder(), L"/data/brush_texture/");
    // The script editor empties the script folder for a moment and restores it.
    const std::wstring saved = vemo::brushScriptFolder();
    // The bitmap folder is read right after this to show that emptying one folder leaves another
    // alone.
    vemo::setBrushScriptFolder(std::wstring());
    EXPECT_TRUE(vemo::brushScriptFolder().empty());
    EXPECT_EQ(vemo::brushBitmapFolder(), L"/data/brush_bitmap/");
    vemo::setBrushScriptFolder(saved);
    EXPECT_EQ(vemo::brushScriptFolder(), L"/data/brush_script/");

    // Dumps need both the switch and a folder.
    vemo::setDebugDumpEnabled(true);
    // The switch is already on here, so the missing folder alone keeps dumps off. Further down the
    // folder stays set and the switch alone turns them off.
    EXPECT_FALSE(vemo::hasDebugFolder());
    EXPECT_FALSE(vemo::isDebugDumpEnabled());
    vemo::setDebugFolder(L"/tmp/dumps/");
    EXPECT_TRUE(vemo::hasDebugFolder());
    EXPECT_TRUE(vemo::isDebugDumpEnabled());
    EXPECT_EQ(vemo::debugFolder(), L"/tmp/dumps/");
    vemo::setDebugDumpEnabled(false);
    EXPECT_FALSE(vemo::isDebugDumpEnabled());
}

TEST_F(UiUtils, FolderReadsRaceWithWritesSafely)
{
    // The canvas worker may read a folder while the GUI thread changes it; a
    // reader sees one whole value or the other.
    const std::wstring a(200, L'a');
    // The two values differ in length as well as in letters, so a read that mixed the size of one
    // with the characters of the other would match neither. In common standard libraries the short
    // one fits inside the string object while the long one needs allocated memory, so the storage
    // changes too.
    const std::wstring b(3, L'b');
    vemo::setBrushScriptFolder(a);
    std::thread writer([&] {
        for (int i = 0; i < 5000; ++i)
            vemo::setBrushScriptFolder(i % 2 ? a : b);
    });
    for (int i = 0; i < 5000; ++i) {
        const std::wstring s = vemo::brushScriptFolder();
        ASSERT_TRUE(s == a || s == b);
    }
    writer.join();
}

TEST_F(UiUtils, RenderQualityModeLaterFlagWins)
{
    // The highest flag that is set decides: 3 for the third, otherwise 2 for the second, otherwise
    // 1 for the first. Index 5 sets the first and third and gives 3.
    const int expected[8] = {0, 1, 2, 2, 3, 3, 3, 3}; // index c * 4 + b * 2 + a
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(vemo::renderQualityMode(i & 1, i & 2, i & 4), expected[i]) << i;
}

TEST_F(UiUtils, CorrectionLevelLists)
{
    struct Case {
        int index, value;
    };
    // Up to 40 an index is its own value; beyond that each step adds ten, so 42 gives 40 + 2 x 10
    // = 60 and 50 gives 140.
    const Case plain[] = {{0, 0}, {40, 40}, {41, 50}, {42, 60}, {50, 140}};
    for (const Case& k : plain) {
        EXPECT_EQ(vemo::stepIndexToValue(k.index), k.value) << k.index;
        EXPECT_EQ(vemo::valueToStepIndex(k.value), k.index) << k.value;
    }
    EXPECT_EQ(vemo::valueToStepIndex(55), 41); // between levels: the one below

    // This list has one extra entry, -1, at the front, so the others sit one place later: index 42
    // stands for the plain index 41 and gives 50.
    const Case offset[] = {{0, -1}, {1, 0}, {41, 40}, {42, 50}, {43, 60}};
    for (const Case& k : offset) {
        EXPECT_EQ(vemo::stepIndexToValueOffset(k.index), k.value) << k.index;
        EXPECT_EQ(vemo::valueToStepIndexOffset(k.value), k.index) << k.value;
    }
    // The range crosses the bend at 40 in both lists, so the two directions have to agree on
    // either side of it.
    for (int i = 0; i <= 80; ++i) {
        EXPECT_EQ(vemo::valueToStepIndex(vemo::stepIndexToValue(i)), i);
        EXPECT_EQ(vemo::valueToStepIndexOffset(vemo::stepIndexToValueOffset(i)), i);
    }
}

TEST_F(UiUtils, ThemeColoursFollowTheTheme)
{
    struct Case {
        uint32_t (*get)();
        uint32_t dark, light;
    };
    // The columns are dark first, then light, while the loop checks light first. Going from one
    // theme to the other between two calls shows that a getter follows the current theme and keeps
    // no earlier answer.
    const Case cases[] = {
        {&vemo::themeListBackground, 0xFF5C5C5Cu, 0xFFFFFFFFu},
        {&vemo::themeListText, 0xFFFFFFFFu, 0xFF000000u},
        {&vemo::themeListBorder, 0xFF4A4747u, 0xFF808080u},
        {&vemo::themeCanvasBackground, 0xFF4A4747u, 0xFF707070u},
        {&vemo::themePreviewBackground, 0xFF505050u, 0xFFFFFFFFu},
        {&vemo::themePreviewGrid, 0xFFA0A0A0u, 0xFF808080u},
        {&vemo::themePreviewStroke, 0xFF707070u, 0xFF000000u},
        {&vemo::themeTipOutline, 0xFFC0C0C0u, 0xFF000000u},
        {&vemo::themeTipBackground, 0xFF202020u, 0xFFFFFFFFu},
        {&vemo::themePanelBackground, 0xFF585858u, 0xFFFFFFFFu},
        {&vemo::themePanelLine, 0xFF404040u, 0xFFE8E8E8u},
    };
    for (const Case& k : cases) {
        vemo::setDarkTheme(false);
        EXPECT_EQ(k.get(), k.light);
        vemo::setDarkTheme(true);
        EXPECT_EQ(k.get(), k.dark);
    }
}

TEST_F(UiUtils, ThemeBoxAndHoverStayInsideTheirBox)
{
    const uint32_t black = 0xFF000000u;
    for (bool dark : {false, true}) {
        vemo::setDarkTheme(dark);
        vemo::CImage32 hover(6, 4);
        hover.fill(black);
        // The box covers columns 1 to 3 and rows 1 to 2. The pixels checked for black below lie
        // just outside it: (4, 1) is one column to the right, (1, 3) one row below.
        vemo::drawThemeHover(hover, 1, 1, 3, 2);
        // Over black the blended pixel is the tint's own colour, only darker, so its channels
        // still tell a grey from a blue.
        const uint32_t tint = hover.getPixel(2, 2);
        EXPECT_NE(tint, black);
        const uint32_t blue = tint & 0xFF;
        const uint32_t green = (tint >> 8) & 0xFF;
        const uint32_t red = (tint >> 16) & 0xFF;
        if (dark) { // white: a grey
            EXPECT_EQ(blue, green);
            EXPECT_EQ(blue, red);
        } else { // the highlight colour: bluish
            EXPECT_GT(blue, red);
        }
        EXPECT_EQ(hover.getPixel(0, 0), black);
        EXPECT_EQ(hover.getPixel(4, 1), black);
        EXPECT_EQ(hover.getPixel(1, 3), black);
    }

    // The selected box is the stronger one in both themes, the light blue
    // in the light theme and the dark theme's deep blue in the dark one.
    for (bool dark : {false, true}) {
        vemo::setDarkTheme(dark);
        vemo::CImage32 box(2, 1);
        box.fill(black);
        // The two boxes are one pixel each and side by side, so the black check on the plain one
        // cannot be met by the selected one's paint.
        vemo::drawThemeBox(box, 0, 0, 1, 1, true);
        vemo::drawThemeBox(box, 1, 0, 1, 1, false);
        const uint32_t selected = box.getPixel(0, 0);
        const uint32_t plain = box.getPixel(1, 0);
        EXPECT_GT(selected & 0xFF, plain & 0xFF) << dark;
        EXPECT_GT(plain & 0xFF, 0u) << dark;
        vemo::CImage32 expected(1, 1);
        // The expected pixel is blended by the image class itself. The test thus fixes the colour
        // and the value 196, while the rounding of the blend stays the image's business.
        expected.fill(black);
        (void)expected.blendRect(0, 0, 1, 1, dark ? vemo::kDarkThemeHighlight : vemo::highlightColor(), 196);
        EXPECT_EQ(selected, expected.getPixel(0, 0)) << dark;
    }
    vemo::setDarkTheme(false);
}

TEST_F(UiUtils, DirtyRectPathForLargeSparseChanges)
{
    // Dirty parts of 512 x 512 in 128-pixel cells: a block in cell (0, 0) and
    // one pixel in cell (1, 0) make a bounding box of 200 x 100 or 100 x 100.
    struct Case {
        int blockWidth;
        int farX, farY;
        bool expected;
    };
    // The block's share decides once the box is large enough: 60 x 100 pixels and the far one are
    // 6001 of 20000, so 30 %. The limit of 50 is included and the share counts in whole percent: a
    // width of 100 gives 10001 of 20000, just over half, and still passes, while 102 gives 51 and
    // does not.
    const Case cases[] = {
        {60, 199, 99, true},   // 200 x 100, 30 % dirty
        {120, 199, 99, false}, // 200 x 100, 60 % dirty
        {30, 99, 99, false},   // 100 x 100: only 10000 pixels
        {100, 199, 99, true},  // exactly 50 %
        {102, 199, 99, false}, // 51 %
    };
    vemo::setBrushDirtyDebug(true);
    for (const Case& k : cases) {
        vemo::CDirtyGrid grid(512, 512);
        grid.markRectXYWH(0, 0, k.blockWidth, 100);
        grid.markRectXYWH(k.farX, k.farY, 1, 1);
        EXPECT_EQ(vemo::useDirtyRectPath(grid, true), k.expected) << k.blockWidth;
        // With false as second argument neither the size nor the share matters, as long as the
        // debug switch is on.
        EXPECT_TRUE(vemo::useDirtyRectPath(grid, false));
    }

    // A bounding box of 16384 pixels is large enough; 16383 is not.
    vemo::CDirtyGrid exact(512, 512);
    // Two single pixels stretch the box while almost nothing in it is dirty, so the share cannot
    // be the reason for a refusal and the area alone decides.
    exact.markRectXYWH(0, 0, 1, 1);
    exact.markRectXYWH(255, 63, 1, 1); // 256 x 64 = 16384
    EXPECT_TRUE(vemo::useDirtyRectPath(exact, true));
    vemo::CDirtyGrid small(512, 512);
    small.markRectXYWH(0, 0, 1, 1);
    small.markRectXYWH(126, 128, 1, 1); // 127 x 129 = 16383
    EXPECT_FALSE(vemo::useDirtyRectPath(small, true));

    // A clean grid reports 100 % and an empty box.
    EXPECT_FALSE(vemo::useDirtyRectPath(vemo::CDirtyGrid(512, 512), true));

    // Off: never part by part.
    vemo::setBrushDirtyDebug(false);
    vemo::CDirtyGrid grid(512, 512);
    // These are the marks of the table's first case, which passed with the switch on; here the
    // switch is the one difference.
    grid.markRectXYWH(0, 0, 60, 100);
    grid.markRectXYWH(199, 99, 1, 1);
    EXPECT_FALSE(vemo::useDirtyRectPath(grid, true));
    EXPECT_FALSE(vemo::useDirtyRectPath(grid, false));
}

TEST(ClampImageSize, ClampsEachSideIntoCanvasRange)
{
    // Each side is held between 1 and 32760 on its own, with no regard to proportion: (0, 40000)
    // becomes (1, 32760). 32761 is the first size that is cut.
    struct Case { int w, h, ew, eh; } cases[] = {
        {0, 40000, 1, 32760}, {32760, 1, 32760, 1}, {-5, 32761, 1, 32760}, {100, 200, 100, 200}};
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        vemo::clampImageSize(w, h);
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
