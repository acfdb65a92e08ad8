/*
 * Checks CTextPainter and the rendering of CTextInfo with real glyphs: sizes, line widths, layout,
 * edges, rotation, vertical text and the refusal of oversized text. CTextPainter is driven
 * directly to measure and draw single lines, while CTextInfo describes a whole text that renderTo
 * and renderTo1 turn into a 32-bit or 1-bit image. Many expected values are relations, such as a
 * sum of advances or one image compared with another, which need no stored reference images. The
 * fixture sets up the application and looks for fonts before a test body runs.
 */
#include "objects/text_painter.h"

#include "image/image1.h"
#include "image/image32.h"
#include "objects/text_info.h"
#include "support/offscreen_gui_application.h"
#include "support/unity_id.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// One application for the whole binary (fonts need it), offscreen.
bool haveApplication()
{
    test::offscreenGuiApplication("test_objects");
    return textFontsAvailable();
}

const std::wstring kFace = L"DejaVu Sans";

// A text in pixel units in the test face.
CTextInfo pixelText(std::vector<std::wstring> lines, double size = 40.0)
{
    CTextInfo t;
    t.setFace(kFace, 0);
    t.unit = 1;
    t.size = size;
    t.lines = std::move(lines);
    return t;
}

int alphaAt(const CImage32& im, int x, int y)
{
    return int(im.getPixel(x, y) >> 24);
}

// The box of the pixels with alpha >= minAlpha; null when there are none.
TRect inkBox(const CImage32& im, int minAlpha = 1)
{
    // The box starts null and grows by one pixel cell at a time. A threshold of 128 leaves out the
    // faint rim of antialiased glyphs, which the default of 1 counts as ink.
    TRect box;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (alphaAt(im, x, y) >= minAlpha)
                box.unite(TRect(x, y, 1, 1));
    return box;
}

class TextPainter : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveApplication())
            GTEST_SKIP() << "another application object exists";
    }

    // The sum of the characters' own advances.
    int advances(CTextPainter& p, const std::wstring& s)
    {
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and
        // this function returns int.
        EXPECT_TRUE(p.begin(nullptr));
        int sum = 0;
        for (wchar_t c : s) {
            // Each character is measured at the origin, so r.width is its own advance. The painter
            // may carry a spacing here; it must not show in these widths, or the caller would
            // count it twice.
            TRect r;
            p.drawChar(nullptr, char32_t(c), 0, 0, r, false);
            sum += r.width;
        }
        p.end(nullptr);
        return sum;
    }
};

} // namespace

TEST_F(TextPainter, LineWidthIsTheAdvancesPlusTheSpacing)
{
    struct Case {
        int spacing;
        int spacingsCounted; // of the 5 characters of "Hello"
    };
    // A positive spacing follows each of the five characters, the last included, but a negative
    // one is left off after the last: 3 adds 15 pixels and -2 takes away 8.
    for (const Case c : {Case{0, 0}, Case{3, 5}, Case{-2, 4}}) {
        CTextPainter p;
        p.setFace(kFace, 0);
        p.setHeight(30);
        p.setSpacing(c.spacing);
        TRect r;
        ASSERT_TRUE(p.drawText(nullptr, L"Hello", 7, 9, r, false));
        EXPECT_EQ(r.x, 7);
        EXPECT_EQ(r.y, 9);
        EXPECT_EQ(r.height, 30);
        EXPECT_EQ(r.width, advances(p, L"Hello") + c.spacing * c.spacingsCounted)
            << "spacing " << c.spacing;
    }
    CTextPainter p;
    p.setFace(kFace, 0);
    p.setHeight(25);
    TRect empty;
    ASSERT_TRUE(p.drawText(nullptr, L"", 4, 5, empty, false));
    EXPECT_EQ(empty, TRect(4, 5, 1, 25));
}

TEST_F(TextPainter, SizesConvertAtTheResolutionWithinLimits)
{
    struct Case {
        int unit;
        double size;
        int dpi;
        int height;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Points convert as size * dpi / 72, so 400 at 600 dpi is 3333.3 and becomes 3333. Pixels
    // ignore the resolution. The result is held between 1 and 5000, which also covers zero,
    // negative and not-a-number sizes and a resolution of 0.
    for (const Case c : {Case{0, 400, 72, 400}, Case{0, 400, 600, 3333}, Case{1, 8000, 600, 5000},
                         Case{1, 0, 600, 1}, Case{1, 0.4, 600, 1}, Case{1, -7, 600, 1},
                         Case{1, nan, 600, 1}, Case{0, 12, 0, 1}}) {
        CTextInfo t;
        t.unit = c.unit;
        t.size = c.size;
        CTextPainter p;
        (void)p.setFromTextInfo(t, c.dpi);
        EXPECT_EQ(p.height(), c.height) << c.size << " at " << c.dpi;
    }
    // Spacings from files: not a number reads 0, far out stops at 5000.
    CTextInfo t;
    t.unit = 1;
    t.lineSpacing = -1e300;
    t.charSpacing = nan;
    CTextPainter p;
    // The line spacing comes back as the return value, while the character spacing is stored in
    // the painter, hence the two ways of reading them.
    EXPECT_EQ(p.setFromTextInfo(t, 600), -5000);
    EXPECT_EQ(p.spacing(), 0);
    t.charSpacing = 1e9;
    (void)p.setFromTextInfo(t, 600);
    EXPECT_EQ(p.spacing(), 5000);
}

TEST_F(TextPainter, TextWithoutLinesIsTransparentMarginsAndItalicWidening)
{
    struct Case {
        int inner, outer;
        bool italic;
        int width, height;
    };
    // The edges add inner + outer on both sides, and the height has 3 further rows: 2 and 3 give 2
    // * 5 = 10 wide and 10 + 3 = 13 high. The width is at least 1, and italic adds half of the 40
    // pixel size, 20.
    for (const Case c : {Case{0, 0, false, 1, 3}, Case{2, 3, false, 10, 13},
                         Case{0, 0, true, 20, 3}}) {
        CTextInfo t = pixelText({});
        t.edgeWidth[0] = c.inner;
        t.edgeWidth[1] = c.outer;
        t.italic = c.italic;
        CImage32 im;
        ASSERT_TRUE(t.renderTo(im, 600));
        EXPECT_EQ(im.width, c.width);
        EXPECT_EQ(im.height, c.height);
        EXPECT_TRUE(im.isTransparent());
    }
}

TEST_F(TextPainter, LinesStackWithTheLineSpacingAndAnEmptyLineTakesAFullLine)
{
    struct Case {
        double lineSpacing;
        int height;
    };
    // The spacing counts for all three lines, the last included: 3 * 46 + 3 = 141. A negative
    // spacing does not lower the image height, which stays at 3 * 40 + 3 = 123.
    for (const Case c : {Case{0, 3 * 40 + 3}, Case{6, 3 * 46 + 3}, Case{-10, 3 * 40 + 3}}) {
        CTextInfo t = pixelText({L"A", L"", L"B"});
        t.lineSpacing = c.lineSpacing;
        CImage32 im;
        ASSERT_TRUE(t.renderTo(im, 600));
        EXPECT_EQ(im.height, c.height) << "line spacing " << c.lineSpacing;
    }
}

TEST_F(TextPainter, GlyphsLandInTheirLinesAndAlignment)
{
    // A short line over a long one: the short line's ink stays in its cell
    // rows and at the start, the middle or the end of the layout width.
    for (int align : {0, 1, 2}) {
        CTextInfo t = pixelText({L"I", L"IIIIIIII"});
        t.align = align;
        CImage32 im;
        ASSERT_TRUE(t.renderTo(im, 600));
        CImage32 firstLine;
        ASSERT_TRUE(firstLine.resize(im.width, 40));
        firstLine.fill(0);
        (void)firstLine.pasteFrom(0, 0, im, 0, 0, im.width, 40);
        const TRect ink = inkBox(firstLine);
        ASSERT_FALSE(ink.isNull());
        EXPECT_GE(ink.y, 1);
        EXPECT_LE(ink.bottom(), 40);
        const double centre = ink.centerX() / im.width;
        const double expected = align == 0 ? 0.06 : (align == 1 ? 0.5 : 0.94);
        EXPECT_NEAR(centre, expected, 0.06) << "align " << align;
        // The second line's ink fills most of the width.
        CImage32 second;
        ASSERT_TRUE(second.resize(im.width, 40));
        second.fill(0);
        (void)second.pasteFrom(0, 0, im, 0, 40, im.width, 40);
        EXPECT_GT(inkBox(second).width, im.width * 3 / 4);
    }
}

TEST_F(TextPainter, CoverageIsTheAlphaOfTheTextColour)
{
    // Without edges the colour's own alpha plays no part.
    CImage32 opaque, half;
    CTextInfo t = pixelText({L"Wg"});
    t.color = 0xFFFF0000u;
    ASSERT_TRUE(t.renderTo(opaque, 600));
    t.color = 0x80FF0000u;
    ASSERT_TRUE(t.renderTo(half, 600));
    // Opaque and half transparent red must give the same image: a pixel's alpha is the glyph's
    // coverage alone, and 0x80 does not halve it.
    ASSERT_TRUE(opaque.equals(half));
    int full = 0;
    for (int y = 0; y < opaque.height; ++y)
        for (int x = 0; x < opaque.width; ++x) {
            const uint32_t p = opaque.getPixel(x, y);
            if (p >> 24) {
                EXPECT_EQ(p & 0x00FFFFFFu, 0x00FF0000u);
            } else {
                EXPECT_EQ(p, 0u);
            }
            full += (p >> 24) == 255;
        }
    // An entirely blank image would pass the loop above, so this asks for solid glyph pixels as
    // well.
    EXPECT_GT(full, 50);
}

TEST_F(TextPainter, EdgesReachTheirWidthsFromTheGlyphs)
{
    struct Case {
        int inner, outer;
    };
    const uint32_t kText = 0xFF0000FFu, kInner = 0xFF00FF00u, kOuter = 0xFFFF0000u;
    for (const Case c : {Case{2, 3}, Case{0, 3}, Case{4, 0}}) {
        // Hard glyphs, so every pixel is exactly one of the colours.
        CTextInfo t = pixelText({L"I.", L"-"}, 24);
        t.antialias = false;
        t.color = kText;
        t.edgeColor[0] = kInner;
        t.edgeColor[1] = kOuter;
        t.edgeWidth[0] = c.inner;
        t.edgeWidth[1] = c.outer;
        CImage32 im;
        ASSERT_TRUE(t.renderTo(im, 600));
        std::vector<TPointD> glyph;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                if (im.getPixel(x, y) == kText)
                    glyph.push_back(TPointD(x, y));
        ASSERT_FALSE(glyph.empty());
        const int margin = c.inner + c.outer;
        const TRect box = inkBox(im);
        EXPECT_GE(box.x, 0);
        EXPECT_GE(box.y, 0);
        bool ok = true;
        // The squared distance to the nearest glyph pixel decides the wanted colour. With widths 2
        // and 3, an offset of (3, 4) gives 25, which is within 5 * 5 and so outer, while (4, 4)
        // gives 32 and stays clear.
        for (int y = 0; y < im.height && ok; ++y)
            for (int x = 0; x < im.width && ok; ++x) {
                double d2 = 1e18;
                for (const TPointD& g : glyph)
                    d2 = std::min(d2, (g.x - x) * (g.x - x) + (g.y - y) * (g.y - y));
                const uint32_t p = im.getPixel(x, y);
                uint32_t want = 0;
                // The order matters: glyph, then inner, then outer. With an inner width of 0 the
                // inner test could match only distance 0, which this branch has already taken.
                if (d2 == 0)
                    want = kText;
                else if (d2 <= c.inner * c.inner)
                    want = kInner;
                else if (c.outer > 0 && d2 <= margin * margin)
                    want = kOuter;
                if (p != want) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << p
                                  << " want " << want << " inner " << c.inner << " outer "
                                  << c.outer;
                    ok = false;
                }
            }
    }
}

TEST_F(TextPainter, VerticalTextIsTheHorizontalImageTurnedClockwise)
{
    CTextInfo t = pixelText({L"Ab", L"c"}, 30);
    CImage32 flat, column;
    ASSERT_TRUE(t.renderTo(flat, 600));
    t.vertical = true;
    ASSERT_TRUE(t.renderTo(column, 600));
    ASSERT_EQ(column.width, flat.height);
    ASSERT_EQ(column.height, flat.width);
    // Turned clockwise, the flat image's top row becomes the rightmost column: flat (0, 0) lands
    // at (flat.height - 1, 0). The first line thus stands at the right.
    for (int y = 0; y < column.height; ++y)
        for (int x = 0; x < column.width; ++x)
            ASSERT_EQ(column.getPixel(x, y), flat.getPixel(y, flat.height - 1 - x))
                << x << ", " << y;
}

TEST_F(TextPainter, RotationTurnsIntoTheBoundingBoxAndKeepsTheCentre)
{
    CTextInfo t = pixelText({L"Rotate"}, 30);
    CImage32 flat, turned, notANumber;
    ASSERT_TRUE(t.renderTo(flat, 600));
    const double a = 3.14159265358979323846 / 6;
    t.rotation = a;
    ASSERT_TRUE(t.renderTo(turned, 600));
    const double w = flat.width, h = flat.height;
    // A w by h rectangle turned by 30 degrees spans w cos + h sin across and w sin + h cos down;
    // rounding up keeps a partly covered last pixel.
    EXPECT_EQ(turned.width, int(std::ceil(w * std::cos(a) + h * std::sin(a))));
    EXPECT_EQ(turned.height, int(std::ceil(w * std::sin(a) + h * std::cos(a))));
    // The ink's middle stays at the middle (the line's ink sits about its
    // cell's middle, so both are near the image centres).
    const TRect f = inkBox(flat, 128), r = inkBox(turned, 128);
    EXPECT_NEAR(r.centerX() - turned.width / 2.0, 0.0, 0.2 * h + 2);
    EXPECT_NEAR(f.centerX() - w / 2.0, 0.0, 0.2 * h + 2);
    // Anticlockwise on screen: the end of the word lies higher than its start.
    int leftRow = -1, rightRow = -1;
    for (int y = 0; y < turned.height; ++y) {
        if (alphaAt(turned, r.x + 2, y) >= 128 && leftRow < 0)
            leftRow = y;
        if (alphaAt(turned, r.right() - 3, y) >= 128 && rightRow < 0)
            rightRow = y;
    }
    // Both searches must have found ink: a rightRow left at -1 would satisfy the comparison below
    // by itself.
    ASSERT_GE(leftRow, 0);
    ASSERT_GE(rightRow, 0);
    EXPECT_LT(rightRow, leftRow);
    // A rotation that is not a number leaves the text unturned.
    t.rotation = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(t.renderTo(notANumber, 600));
    EXPECT_TRUE(notANumber.equals(flat));
}

TEST_F(TextPainter, CharactersBeyondTheBasicPlaneAreOneGlyph)
{
    CTextPainter p;
    p.setFace(kFace, 0);
    p.setHeight(32);
    p.setSpacing(7);
    ASSERT_TRUE(p.begin(nullptr));
    TRect one;
    p.drawChar(nullptr, U'\U0001F600', 0, 0, one, false);
    p.end(nullptr);
    // As one code point, and as the surrogate pair a UTF-16 source leaves.
    const std::wstring single(1, wchar_t(0x1F600));
    const std::wstring pair = {wchar_t(0xD83D), wchar_t(0xDE00)};
    for (const std::wstring& s : {single, pair}) {
        TRect r;
        ASSERT_TRUE(p.drawText(nullptr, s, 0, 0, r, false));
        // One glyph brings one advance and one spacing of 7; a pair treated as two characters
        // would bring two of each.
        EXPECT_EQ(r.width, one.width + 7);
    }
}

TEST_F(TextPainter, OneBitImageHoldsTheHardGlyphs)
{
    for (bool vertical : {false, true}) {
        CTextInfo t = pixelText({L"Bits", L"1b"}, 28);
        t.antialias = false;
        t.vertical = vertical;
        t.edgeWidth[0] = 0;
        CImage1 bits;
        CImage32 colour;
        ASSERT_TRUE(t.renderTo1(bits, 600));
        ASSERT_TRUE(t.renderTo(colour, 600));
        // The 32-bit image is the same layout, 3 pixels taller.
        ASSERT_EQ(vertical ? bits.width + 3 : bits.width, colour.width);
        ASSERT_EQ(vertical ? bits.height : bits.height + 3, colour.height);
        int set = 0;
        for (int y = 0; y < bits.height; ++y)
            for (int x = 0; x < bits.width; ++x) {
                // The three extra rows lie at the bottom of the flat image, and a clockwise turn
                // moves the bottom to the left. In a vertical image they are columns 0 to 2, so
                // bit x compares with colour column x + 3.
                const int cx = vertical ? x + 3 : x;
                ASSERT_EQ(bits.getPixel(x, y), alphaAt(colour, cx, y) >= 128 ? 1 : 0)
                    << x << ", " << y;
                set += bits.getPixel(x, y);
            }
        EXPECT_GT(set, 100);
    }
}

TEST_F(TextPainter, TextPastTheBudgetIsRefusedAndTheTargetKept)
{
    // One line of 40 wide letters at the largest height, 5000. The refusal must leave the targets
    // as they were: both keep their size, and the colour image keeps its fill.
    CTextInfo t = pixelText({std::wstring(40, L'W')}, 5000);
    CImage32 colour(7, 7);
    colour.fill(0x12345678u);
    EXPECT_FALSE(t.renderTo(colour, 600));
    EXPECT_EQ(colour.width, 7);
    EXPECT_EQ(colour.getPixel(3, 3), 0x12345678u);
    CImage1 bits(5, 5);
    EXPECT_FALSE(t.renderTo1(bits, 600));
    EXPECT_EQ(bits.width, 5);
}

TEST_F(TextPainter, VerticalFacesTurnUprightCharactersInSquareCells)
{
    EXPECT_TRUE(isVerticalFace(L"@DejaVu Sans"));
    EXPECT_FALSE(isVerticalFace(L"DejaVu Sans"));
    EXPECT_EQ(faceFamily(L"@DejaVu Sans"), L"DejaVu Sans");
    EXPECT_EQ(faceFamily(L"DejaVu Sans"), L"DejaVu Sans");
    struct Case {
        char32_t c;
        bool upright;
    };
    // Ideographs, kana, fullwidth letters and Hangul stand upright. The bracket U+FF08 does not,
    // though it shares a Unicode block with the upright U+FF21, so block ranges alone cannot
    // decide.
    for (const Case c : {Case{U'\u6F22', true}, Case{U'\u3042', true}, Case{U'\uFF21', true},
                         Case{U'\uAC00', true}, Case{U'\U00020B9F', true}, Case{U'A', false},
                         Case{U'\u30FC', false}, Case{U'\u300C', false}, Case{U'\uFF08', false},
                         Case{U'\u2014', false}})
        EXPECT_EQ(isUprightInVertical(c.c), c.upright) << std::hex << uint32_t(c.c);

    CTextPainter plain, column;
    plain.setFace(kFace, 0);
    column.setFace(L"@" + kFace, kShiftJisCharset);
    for (CTextPainter* p : {&plain, &column})
        p->setHeight(36);
    TRect kanjiPlain, kanjiColumn, latinPlain, latinColumn;
    ASSERT_TRUE(plain.drawText(nullptr, L"\u6F22", 0, 0, kanjiPlain, false));
    ASSERT_TRUE(column.drawText(nullptr, L"\u6F22", 0, 0, kanjiColumn, false));
    ASSERT_TRUE(plain.drawText(nullptr, L"A", 0, 0, latinPlain, false));
    ASSERT_TRUE(column.drawText(nullptr, L"A", 0, 0, latinColumn, false));
    // In the "@" face an upright character takes a square cell, as wide as the height of 36, while
    // a Latin letter keeps its ordinary advance.
    EXPECT_EQ(kanjiColumn.width, 36);
    EXPECT_EQ(latinColumn.width, latinPlain.width);
    // Vertical text in the "@" face renders (the turned cells included).
    CTextInfo t = pixelText({L"A\u6F22B"}, 36);
    t.setFace(L"@" + kFace, kShiftJisCharset);
    t.vertical = true;
    CImage32 im;
    ASSERT_TRUE(t.renderTo(im, 600));
    EXPECT_EQ(im.width, 36 + 3);
}

TEST_F(TextPainter, ImagesOfTheTextPainter)
{
    CTextPainter p;
    p.setFace(kFace, 0);
    p.setHeight(30);
    p.setAntialias(true);
    p.setColor(0xFF0000FFu);
    TRect measured;
    ASSERT_TRUE(p.drawText(nullptr, L"Label", 0, 0, measured, false));

    CImage32 label;
    ASSERT_TRUE(p.drawTextToImage(label, L"Label"));
    EXPECT_EQ(label.width, measured.width);
    EXPECT_EQ(label.height, 30);
    // drawTextToImage sizes the image to the text and lays it on opaque white, so the corner
    // outside the glyphs is 0xFFFFFFFF.
    EXPECT_FALSE(label.hasTransparency());
    EXPECT_EQ(label.getPixel(0, 0), 0xFFFFFFFFu);

    CImage32 canvas(200, 80);
    canvas.fill(0);
    TRect out;
    // Drawing on an existing image moves the measured box to (20, 30) and must not ink outside it.
    // On a clear canvas the antialiased rim differs in alpha only, so its colour bits stay full
    // blue.
    ASSERT_TRUE(p.drawTextOnImage32(canvas, L"Label", 20, 30, out, true));
    EXPECT_EQ(out, TRect(20, 30, measured.width, 30));
    const TRect ink = inkBox(canvas);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(out.containsRect(ink));
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (alphaAt(canvas, x, y) > 0) {
                ASSERT_EQ(canvas.getPixel(x, y) & 0x00FFFFFFu, 0x0000FFu) << x << ", " << y;
            }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
