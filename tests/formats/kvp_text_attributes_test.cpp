/*
 * Checks how text settings, comic page sizes and colours pass to and from the attributes of an XML
 * element. Settings are either written to a bare element and read back, or read from literal XML
 * with missing, misspelt or out-of-range values. The two readers treat a bad number differently:
 * the text reader keeps what it had read before it and goes on with the other attributes, while
 * the comic page reader refuses the whole page.
 */
#include "formats/kvp/text_attributes.h"

#include "support/parsed_xml.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

using namespace vemo;

namespace {

using test::Xml;

// Reads into a newly constructed CTextInfo, so a field the reader leaves alone shows its default
// in the checks.
CTextInfo readText(const std::string& xml)
{
    Xml doc(xml);
    CTextInfo t;
    readTextInfo(doc.root(), t);
    return t;
}

// Compares field by field. A field newly kept in the file has to be added here as well, or the
// round trip would not notice its loss.
void expectSameText(const CTextInfo& a, const CTextInfo& b)
{
    EXPECT_EQ(a.face, b.face);
    EXPECT_EQ(a.bold, b.bold);
    EXPECT_EQ(a.italic, b.italic);
    EXPECT_EQ(a.strikeOut, b.strikeOut);
    EXPECT_EQ(a.underline, b.underline);
    EXPECT_EQ(a.vertical, b.vertical);
    EXPECT_EQ(a.unit, b.unit);
    EXPECT_DOUBLE_EQ(a.size, b.size);
    EXPECT_DOUBLE_EQ(a.charSpacing, b.charSpacing);
    EXPECT_DOUBLE_EQ(a.lineSpacing, b.lineSpacing);
    EXPECT_EQ(a.align, b.align);
    EXPECT_DOUBLE_EQ(a.rotation, b.rotation);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(a.edgeWidth[k], b.edgeWidth[k]) << k;
        EXPECT_EQ(a.edgeColor[k], b.edgeColor[k]) << k;
    }
    EXPECT_EQ(a.lines, b.lines);
}

TEST(KvpTextAttributes, EveryFieldSurvivesAWriteAndARead)
{
    struct Case {
        // Some flags below are derived from these numbers, so italic, strikeOut and vertical are
        // each on in some cases and off in others. The case {0, 2, 0, 2} has only the second edge,
        // showing that the edges are stored independently.
        int unit, align, edge1, edge2;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 3, 0}, {0, 2, 0, 2}, {1, 2, 4, 6}};
    for (const Case& c : cases) {
        CTextInfo t;
        t.setFace(L"Noto Sans \x65e5\x672c", 0);
        t.bold = t.underline = true;
        t.italic = c.unit == 1;
        t.strikeOut = c.align == 2;
        t.vertical = c.edge1 > 0;
        t.unit = c.unit;
        t.size = 12.5;
        t.charSpacing = -1.25;
        t.lineSpacing = 3;
        t.align = c.align;
        t.rotation = 0.785398;
        t.edgeWidth[0] = c.edge1;
        t.edgeWidth[1] = c.edge2;
        // Only edges that are drawn keep their colours through a file.
        if (c.edge1)
            t.edgeColor[0] = 0xFF123456u;
        if (c.edge2)
            t.edgeColor[1] = 0xFFABCDEFu;
        // The empty middle line must come back as a line of its own, not be skipped.
        t.lines = {L"first \x00e9", L"", L"third"};

        TiXmlElement e("S");
        writeTextInfo(&e, t);
        EXPECT_STREQ(e.Attribute("type"), "text");
        // Edge attributes are written only for a width above 0. An undrawn edge therefore reads
        // back with its default colour, which is why the colours above are set only for drawn
        // edges.
        EXPECT_EQ(e.Attribute("edgePixel") != nullptr, c.edge1 > 0);
        EXPECT_EQ(e.Attribute("edgeColor2") != nullptr, c.edge2 > 0);

        CTextInfo back;
        readTextInfo(&e, back);
        expectSameText(t, back);
    }
}

TEST(KvpTextAttributes, KeywordsOutsideTheirListsKeepTheField)
{
    EXPECT_EQ(readText("<S align='right'/>").align, 2);
    EXPECT_EQ(readText("<S align='center'/>").align, 1);
    EXPECT_EQ(readText("<S align='left'/>").align, 0);
    // "px" is not a known keyword, so unit stays at 0, while "pixel" sets it to 1.
    EXPECT_EQ(readText("<S unit='px'/>").unit, 0);
    EXPECT_EQ(readText("<S unit='pixel'/>").unit, 1);
    // Booleans are exact.
    EXPECT_FALSE(readText("<S bold='TRUE' column='1'/>").bold);

    CTextInfo right = readText("<S align='right'/>");
    TiXmlElement e("S");
    writeTextInfo(&e, right);
    // The reader accepts "right" for 2, but the writer spells that value "bottom". Both spellings
    // have to stay readable.
    EXPECT_STREQ(e.Attribute("align"), "bottom");
}

TEST(KvpTextAttributes, EdgeColoursWithoutWidthsStayButDrawNothing)
{
    // The colour is read without edgePixel, and its six digits become an opaque value. The width
    // stays 0, and the second edge keeps its default.
    const CTextInfo t = readText("<S edgeColor='00ff00' cs='9'/>");
    EXPECT_EQ(t.edgeColor[0], 0xFF00FF00u);
    EXPECT_EQ(t.edgeWidth[0], 0);
    EXPECT_EQ(t.edgeColor[1], 0xFF000000u);

    const CTextInfo plain = readText("<S cs='9'/>");
    EXPECT_EQ(plain.edgeColor[0], 0xFFFFFFFFu);
    EXPECT_EQ(plain.edgeColor[1], 0xFF000000u);
}

// The numbers are taken in the order cs, cm, lm, rotRad, edgePixel, and the first bad one stops
// the rest. With lm='nan', size 8 and spacing 2 are kept, but rotation and edge width stay 0
// although their own text is valid. Bold and the lines are outside this group and still arrive.
TEST(KvpTextAttributes, ANumberThatIsNotOneEndsOnlyTheNumberGroup)
{
    struct Case {
        const char* xml;
        double size, charSpacing, lineSpacing, rotation;
        int edge1;
    } cases[] = {
        {"<S cs='abc' cm='2' lm='3' rotRad='1' edgePixel='4' bold='true'><Line text='a'/></S>", 10.0,
         0.0, 0.0, 0.0, 0},
        {"<S cs='8' cm='2' lm='nan' rotRad='1' edgePixel='4' bold='true'><Line text='a'/></S>", 8.0,
         2.0, 0.0, 0.0, 0},
        {"<S cs='8' cm='2' lm='3' rotRad='1' edgePixel='2.5' bold='true'><Line text='a'/></S>", 8.0,
         2.0, 3.0, 1.0, 0},
        {"<S cs='8' cm='2' lm='3' rotRad='1e999' edgePixel='4' bold='true'><Line text='a'/></S>",
         8.0, 2.0, 3.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const CTextInfo t = readText(c.xml);
        EXPECT_DOUBLE_EQ(t.size, c.size);
        EXPECT_DOUBLE_EQ(t.charSpacing, c.charSpacing);
        EXPECT_DOUBLE_EQ(t.lineSpacing, c.lineSpacing);
        EXPECT_DOUBLE_EQ(t.rotation, c.rotation);
        EXPECT_EQ(t.edgeWidth[0], c.edge1);
        EXPECT_TRUE(t.bold);
        EXPECT_EQ(t.lineCount(), 1);
    }
    // A missing size is 0, not the default of a new text.
    EXPECT_DOUBLE_EQ(readText("<S/>").size, 0.0);
}

TEST(KvpTextAttributes, EdgeWidthsStayWithinTheirRange)
{
    // Both values fit a 32-bit int, so they parse and are then clamped, rather than ending the
    // number group.
    const CTextInfo t = readText("<S edgePixel='-3' edgePixel2='2000000000'/>");
    EXPECT_EQ(t.edgeWidth[0], 0);
    EXPECT_EQ(t.edgeWidth[1], kMaxTextEdgeWidth);
}

TEST(KvpComicPage, SevenAttributesRoundTripAndMissingOnesAreZero)
{
    TComicPageSize page;
    page.innerWidth = 18.2;
    page.innerHeight = 25.7;
    page.outerWidth = 21;
    page.outerHeight = 29.7;
    page.cutSize = 0.3;
    page.open = true;
    page.openOffset = 1.5;
    TiXmlElement e("S");
    writeComicPageSize(&e, page);
    TComicPageSize back;
    ASSERT_TRUE(readComicPageSize(&e, back));
    EXPECT_DOUBLE_EQ(back.innerWidth, 18.2);
    EXPECT_DOUBLE_EQ(back.innerHeight, 25.7);
    EXPECT_DOUBLE_EQ(back.outerWidth, 21);
    EXPECT_DOUBLE_EQ(back.outerHeight, 29.7);
    EXPECT_DOUBLE_EQ(back.cutSize, 0.3);
    EXPECT_TRUE(back.open);
    EXPECT_DOUBLE_EQ(back.openOffset, 1.5);

    Xml bare("<S type='comic' open='TRUE'/>");
    TComicPageSize zero;
    // Missing numbers are no error, and they overwrite the page: a new one starts with an inner
    // width of 21.2, yet 0 is expected here.
    ASSERT_TRUE(readComicPageSize(bare.root(), zero));
    EXPECT_EQ(zero.innerWidth, 0.0);
    EXPECT_EQ(zero.outerHeight, 0.0);
    EXPECT_EQ(zero.cutSize, 0.0);
    EXPECT_FALSE(zero.open);
}

TEST(KvpComicPage, AMalformedNumberLeavesThePageAsItWas)
{
    Xml doc("<S innerWidth='10' outerWidth='wide'/>");
    TComicPageSize page;
    EXPECT_FALSE(readComicPageSize(doc.root(), page));
    // innerWidth='10' is valid and comes first, yet the page keeps its initial 21.2. The reader
    // must parse every number before it stores any.
    EXPECT_DOUBLE_EQ(page.innerWidth, 21.2);
    EXPECT_DOUBLE_EQ(page.outerWidth, 25.7);
}

TEST(KvpRecordValues, ColoursAreSixDigitsAndReadBackOpaque)
{
    // The alpha 80 is dropped on writing, and reading always puts FF in its place, so transparency
    // does not survive. Lower-case digits are accepted too.
    EXPECT_EQ(recordColorText(0x80FF0A0Bu), "FF0A0B");
    EXPECT_EQ(recordColorFromText("ff0000"), 0xFFFF0000u);
    EXPECT_EQ(recordColorFromText(""), 0xFF000000u);
}

} // namespace
