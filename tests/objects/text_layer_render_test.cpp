// A text layer's grid comes from its text, rasterised at the document's
// resolution.
#include "_manga/doc_builder.h"
#include "image/image32.h"
#include "image/mipmap.h"
#include "objects/text_info.h"
#include "objects/text_painter.h"
#include "support/offscreen_gui_application.h"
#include "support/outside_tool.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

namespace {

// One application for the whole binary (fonts need it), offscreen.
bool haveFonts()
{
    test::offscreenGuiApplication("test_objects");
    return textFontsAvailable();
}

void setText(CTextInfo& t)
{
    t.setFace(L"DejaVu Sans", 0);
    t.unit = 0; // points: the size follows the resolution
    t.size = 24;
    t.lines = {L"Marrow", L"lark"};
    t.color = 0xff203040u;
    t.antialias = true;
}

} // namespace

TEST(TextLayerRender, GridTakesTheTextImageAndItsLevels)
{
    MARROWLARK_REQUIRE_INSTALLED(haveFonts(), "a font (fonts-dejavu-core)");
    CTestDoc doc({{kText, kTopLevel, kCurrent}}, 300, 200);
    doc->setDpi(150);
    CMangaLayer& layer = doc.layer(0);
    setText(layer.textData().text());
    layer.textData().setPosition(40, 30);
    layer.setChanged(false);
    layer.setStored(true);

    ASSERT_TRUE(layer.renderText());
    CImage32 expected;
    ASSERT_TRUE(layer.textData().text().renderTo(expected, 150));
    ASSERT_EQ(layer.grid32.width, expected.width);
    ASSERT_EQ(layer.grid32.height, expected.height);
    bool ink = false;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            ASSERT_EQ(layer.grid32.getPixel(x, y), expected.getPixel(x, y)) << x << ", " << y;
            ink = ink || (expected.getPixel(x, y) >> 24) == 255;
        }
    EXPECT_TRUE(ink);
    // The position places the grid; it is not drawn into it.
    EXPECT_EQ(layer.textData().rect(layer.grid32), TRect(40, 30, expected.width, expected.height));

    // Levels over the new grid, each the 2 x 2 reduction of the one above.
    ASSERT_EQ(layer.mip32.base, &layer.grid32);
    const CImageTile32* one = layer.mip32.level(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->width, CMipmap<CImage32>::levelSize(expected.width, 1));
    EXPECT_EQ(one->height, CMipmap<CImage32>::levelSize(expected.height, 1));
    for (int y = 0; y + 1 < expected.height; y += 2)
        for (int x = 0; x + 1 < expected.width; x += 2) {
            const uint32_t a = expected.getPixel(x, y), b = expected.getPixel(x + 1, y);
            const uint32_t c = expected.getPixel(x, y + 1), d = expected.getPixel(x + 1, y + 1);
            if (a == b && b == c && c == d) {
                ASSERT_EQ(one->getPixel(x / 2, y / 2), a) << x << ", " << y;
            }
        }
    EXPECT_TRUE(layer.mip32.level(2)->hasContent());
    EXPECT_TRUE(layer.isChanged());
    EXPECT_FALSE(layer.isStored());

    // A higher resolution gives a larger grid.
    const int w150 = layer.grid32.width;
    doc->setDpi(300);
    ASSERT_TRUE(layer.renderText());
    EXPECT_GT(layer.grid32.width, w150 * 3 / 2);
}

TEST(TextLayerRender, OnlyTextLayersRenderText)
{
    MARROWLARK_REQUIRE_INSTALLED(haveFonts(), "a font (fonts-dejavu-core)");
    CTestDoc doc({{k32, kTopLevel, kContent}, {kText, kTopLevel, kCurrent}}, 300, 200);
    CMangaLayer& paint = doc.layer(0);
    setText(paint.textData().text());
    EXPECT_FALSE(paint.renderText());
    EXPECT_EQ(paint.grid32.width, 300);
    EXPECT_EQ(paint.grid32.getPixel(10, 10), 0xFF102030u);

    // A text the rasteriser refuses (far past its budget) leaves the grid.
    CMangaLayer& text = doc.layer(1);
    setText(text.textData().text());
    ASSERT_TRUE(text.renderText());
    const int w = text.grid32.width;
    text.textData().text().lines.assign(50, std::wstring(10, L'W'));
    text.textData().text().size = 2000;
    EXPECT_FALSE(text.renderText());
    EXPECT_EQ(text.grid32.width, w);
}
