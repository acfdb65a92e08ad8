/*
 * Checks the text handling and the drawing helpers of a colour panel, all of them free functions.
 * The text tests turn a colour into its code, apply typed channel text to a colour and read a
 * colour from pasted text; refused text gives an empty optional. The drawing tests paint into 30
 * by 30 images and read single pixels back, and later calls draw over what earlier ones left in
 * the same image.
 */
#include "controls/color_panel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vemo;

TEST(ColorPanel, CodeIsUpperCaseRgbWithoutAlpha)
{
    EXPECT_EQ(colorCode(0xFF12AB34u), "12AB34");
    EXPECT_EQ(colorCode(0x00A0B1C2u), "A0B1C2");
    EXPECT_EQ(colorCode(0xFF000000u), "000000");
}

TEST(ColorPanel, ChannelTextIsClampedAndUnparsableTextIgnored)
{
    struct Case {
        int channel;
        const char* text;
        std::optional<uint32_t> colour;
    };
    // Channels 0, 1 and 2 are red, green and blue; 3 is refused. Numbers are clamped to 0..255, so
    // "9999" gives FF and "-5" gives 00, and a sign alone or a trailing letter refuses the whole
    // text. The base colour has alpha 00, yet accepted results are opaque.
    const Case cases[] = {
        {0, "300", 0xFFFF2233u},  {0, "0", 0xFF002233u},    {1, "128", 0xFF118033u},
        {2, "9999", 0xFF1122FFu}, {2, "+7", 0xFF112207u},   {0, "-5", 0xFF002233u},
        {0, "", std::nullopt},    {1, "-", std::nullopt},   {1, "+", std::nullopt},
        {2, "1a", std::nullopt},  {3, "10", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorWithChannelText(0x00112233u, c.channel, c.text), c.colour)
            << c.channel << " '" << c.text << "'";
}

TEST(ColorPanel, PastedCodeOfSixOrSevenCharacters)
{
    struct Case {
        const char* text;
        bool offered;
        uint32_t colour;
        const char* digits;
    };
    // With seven characters the first is dropped whatever it is, so "xa0b1c2" passes, and the
    // digits keep their case. "a0b1c2 " also has seven, but its trailing space is no hex digit;
    // "##a0b1c2" has eight.
    const Case cases[] = {
        {"#a0b1c2", true, 0xFFA0B1C2u, "a0b1c2"}, {"xa0b1c2", true, 0xFFA0B1C2u, "a0b1c2"},
        {"a0b1c2", true, 0xFFA0B1C2u, "a0b1c2"},  {"#12AB34", true, 0xFF12AB34u, "12AB34"},
        {"#a0b1c", false, 0, ""},                 {"a0b1cg", false, 0, ""},
        {"", false, 0, ""},                       {"##a0b1c2", false, 0, ""},
        {"a0b1c2 ", false, 0, ""},
    };
    for (const Case& c : cases) {
        const auto code = pastedColorCode(c.text);
        ASSERT_EQ(code.has_value(), c.offered) << c.text;
        if (code) {
            EXPECT_EQ(code->colour, c.colour) << c.text;
            EXPECT_EQ(code->digits, c.digits) << c.text;
        }
    }
}

TEST(ColorPanel, SwatchFrameAtScaleOne)
{
    // 30 square: the swatches are 21 square, the back one at (9, 9).
    CImage32 image;
    ASSERT_TRUE(image.resize(30, 30));
    image.fill(0xFF404040u);
    // The back swatch starts at 30 - 21 = 9 and ends at 29, the front one covers 0 to 20. Both
    // contain (20, 20), where the front's frame must win.
    drawSwatchFrame(image, 0xFF0000FFu, 0xFF00FF00u, 30, 21, true, 1.0);
    EXPECT_EQ(image.getPixel(0, 0), 0xFFFF0000u);  // the red double frame
    EXPECT_EQ(image.getPixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(image.getPixel(2, 2), 0xFF0000FFu);  // the front colour inside
    EXPECT_EQ(image.getPixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(image.getPixel(25, 25), 0xFF00FF00u); // the back swatch
    EXPECT_EQ(image.getPixel(8, 29), 0xFF404040u);  // left of the back swatch
    // The mask keeps the green channel, which must lie strictly between 0 and FF: darkened, but
    // not covered.
    const uint32_t edge = image.getPixel(29, 29);   // dim black over green
    EXPECT_LT(edge & 0xFF00u, 0xFF00u);
    EXPECT_GT(edge & 0xFF00u, 0u);

    // Painted over the first result: (1, 1) was red and must now be the front colour.
    drawSwatchFrame(image, 0xFF0000FFu, 0xFF00FF00u, 30, 21, false, 1.0);
    EXPECT_EQ(image.getPixel(1, 1), 0xFF0000FFu); // one dim ring only
    EXPECT_NE(image.getPixel(0, 0), 0xFFFF0000u);
}

TEST(ColorPanel, LineWidthAndPanelFrame)
{
    // The scale is cut to a whole number, not rounded: 1.99 still gives 1.
    EXPECT_EQ(swatchLineWidth(1.0), 1);
    EXPECT_EQ(swatchLineWidth(1.99), 1);
    EXPECT_EQ(swatchLineWidth(2.0), 2);
    EXPECT_EQ(swatchLineWidth(4.0), 4);

    CImage32 image;
    ASSERT_TRUE(image.resize(30, 30));
    image.fill(0xFF123456u);
    // With an inset of 4, pixels 0 and 1 are red, 2 and 3 keep the fill, 4 is grey and the checker
    // begins at 5.
    drawPanelFrame(image, 4, true, 1.0);
    EXPECT_EQ(image.getPixel(0, 0), 0xFFFF0000u); // red edge of width 2
    EXPECT_EQ(image.getPixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(image.getPixel(2, 2), 0xFF123456u); // untouched between
    EXPECT_EQ(image.getPixel(4, 4), 0xFF808080u); // grey inner edge
    EXPECT_EQ(image.getPixel(5, 5), 0xFFFFFFFFu); // checker from the inset
    EXPECT_EQ(image.getPixel(12, 5), 0xFFE0E0E0u);
    EXPECT_EQ(image.getPixel(12, 12), 0xFFFFFFFFu);

    // Without an inset the grey edge moves out to pixel 0 and the checker begins at 1, replacing
    // the red frame drawn above.
    drawPanelFrameDefault(image, 1.0);
    EXPECT_EQ(image.getPixel(0, 0), 0xFF808080u);
    EXPECT_EQ(image.getPixel(8, 1), 0xFFE0E0E0u);

    fillWithBorder(image, 0xFFFFFFFFu, 1.0);
    EXPECT_EQ(image.getPixel(15, 15), 0xFFFFFFFFu);
    EXPECT_NE(image.getPixel(0, 15), 0xFFFFFFFFu);
    EXPECT_EQ(image.getPixel(1, 15), 0xFFFFFFFFu);
}

} // namespace
