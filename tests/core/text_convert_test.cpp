/*
 * Pins the exact text the conversion helpers give for strings, numbers, hex, colours and booleans,
 * and what they return for input they cannot parse. Most tests run a table of inputs through one
 * helper and its variants. Two of them change state of the whole process, the global locale and
 * the default text, and set it again before they end.
 */
#include "core/text_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <locale>

namespace {

TEST(TextConvert, Utf8RoundTripAndNul)
{
    const std::wstring text = L"Ebene \u00e4 \u6f2b\u753b \U0001F58C";
    EXPECT_EQ(vemo::utf8ToWString(vemo::wstringToUtf8(text)), text);
    EXPECT_EQ(vemo::wstringToUtf8(L"\u00e4"), "\xc3\xa4");

    // The length is given because a constructor from the bare literal would stop at the zero. The
    // two directions differ: to UTF-8 the text ends at the zero, from UTF-8 all five characters
    // are kept.
    const std::wstring withNul(L"ab\0cd", 5);
    EXPECT_EQ(vemo::wstringToUtf8(withNul), "ab");
    const std::string narrowNul("ab\0cd", 5);
    EXPECT_EQ(vemo::utf8ToWString(narrowNul), withNul);

    // Invalid UTF-8 decodes to the replacement character, not to nothing.
    EXPECT_EQ(vemo::utf8ToWString("a\xff" "b"), L"a\ufffdb");
}

TEST(TextConvert, IntegerText)
{
    EXPECT_EQ(vemo::intToString(-42), "-42");
    // The smallest int has no positive counterpart in 32 bits, so code that negates before
    // printing would overflow here.
    EXPECT_EQ(vemo::intToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(vemo::intToWString(0), L"0");
    EXPECT_EQ(vemo::intToWString(-7), L"-7");
    EXPECT_EQ(vemo::intToWString(123456789), L"123456789");
}

TEST(TextConvert, DoubleText)
{
    struct Case { double v; const char* text; };
    // Six significant digits, with trailing zeros dropped: 1234.5678 becomes 1234.57, and 1e6,
    // which would need seven digits, turns to exponent form.
    const Case cases[] = {
        {0.5, "0.5"}, {1.0, "1"}, {1.0 / 3.0, "0.333333"}, {1e6, "1e+06"},
        {1234.5678, "1234.57"}, {-2.25, "-2.25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::doubleToString(c.v), c.text) << c.v;

    // The wide form uses seventeen significant digits, enough to read any double back exactly, so
    // it shows that 0.1 is not stored exactly. The two forms are not interchangeable.
    EXPECT_EQ(vemo::doubleToWString(0.1), L"0.10000000000000001");
    EXPECT_EQ(vemo::doubleToWString(2.0), L"2");
    EXPECT_EQ(vemo::doubleToWString(1e20), L"1e+20");
}

TEST(TextConvert, FormatDouble)
{
    struct Case { double v; int decimals; const char* text; };
    // A value very near a whole number prints as that number: 2.00004 gives 2, but 2.0004 is too
    // far off and keeps all three places. A value that is exact in fewer places stops early, as
    // 2.25 does at two of three. At two places 0.125 is an exact tie and goes to the even digit.
    const Case cases[] = {
        {3.0, 2, "3"},
        {0.75, 4, "0.75"},
        {1.5, 1, "1.5"},
        {-1.25, 3, "-1.25"},
        {2.00004, 3, "2"},
        {2.0004, 3, "2.000"},
        {2.5, 3, "2.5"},
        {2.25, 3, "2.25"},
        {2.1, 2, "2.10"},   // 2.1 is not stored exactly: no early stop
        {2.1, 3, "2.100"},
        {0.7257, 2, "0.73"},
        {20.0, 1, "20"},
        {20.04, 1, "20.0"},
        {7.9, -1, "7"},     // negative decimals: integer part only
        {-0.00001, 2, "0"},
        {-0.5, 2, "-0.5"},
        {0.125, 2, "0.12"}, // needs 3 places, more than decimals - 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vemo::formatDouble(c.v, c.decimals), c.text) << c.v << " / " << c.decimals;
        // The expected texts are plain ASCII, so widening them character by character is enough.
        EXPECT_EQ(vemo::formatDoubleW(c.v, c.decimals),
                  std::wstring(c.text, c.text + std::strlen(c.text)));
    }
}

// Decimal comma and digit grouping, as many national locales have.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // A byte of value 3, not the digit character: groups of three. A stream using this facet would
    // write 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST(TextConvert, NumbersIgnoreTheLocale)
{
    // Documents must read back the same wherever they were written.
    const std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // A helper that took up the global locale would give 0,5 here and 1.234,5 on the next line.
    EXPECT_EQ(vemo::doubleToString(0.5), "0.5");
    EXPECT_EQ(vemo::doubleToString(1234.5), "1234.5");
    EXPECT_EQ(vemo::doubleToWString(0.25), L"0.25");
    EXPECT_EQ(vemo::formatDouble(2.25, 3), "2.25");
    EXPECT_EQ(vemo::formatDoubleW(1234.5, 1), L"1234.5");
    EXPECT_EQ(vemo::intToWString(1234567), L"1234567");
    // Reached even when a check above fails, because EXPECT does not leave the test; an ASSERT
    // there could leave the comma locale on for later tests.
    std::locale::global(old);
}

TEST(TextConvert, Booleans)
{
    EXPECT_EQ(vemo::boolToString(true), "true");
    EXPECT_EQ(vemo::boolToString(false), "false");
    struct Case { const char* text; int result; };
    // The fallback is 7, so it cannot be mistaken for a parsed 0 or 1. Only the exact lower-case
    // words count, without spaces.
    const Case cases[] = {
        {"true", 1}, {"false", 0}, {"True", 7}, {" true", 7}, {"", 7}, {"1", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::parseBool(c.text, 7), c.result) << c.text;
    EXPECT_EQ(vemo::parseBoolOrFalse("TRUE"), 0);
    EXPECT_EQ(vemo::parseBoolOrFalse("true"), 1);
}

TEST(TextConvert, Hex)
{
    EXPECT_EQ(vemo::byteToHex(0x0A), "0a");
    const uint8_t bytes[] = {0x00, 0xff, 0x10, 0xab};
    EXPECT_EQ(vemo::bytesToHex(bytes, sizeof(bytes)), "00ff10ab");
    EXPECT_EQ(vemo::bytesToHex(bytes, 0), "");

    // The width is a minimum: 0 is padded to 0000, while 0x1234 keeps its four digits at width 2.
    // The digits are upper case, unlike those of bytesToHex.
    EXPECT_EQ(vemo::toHex(255, 1), "FF");
    EXPECT_EQ(vemo::toHex(0, 4), "0000");
    EXPECT_EQ(vemo::toHex(0x1234, 2), "1234");
    EXPECT_EQ(vemo::toHex(0xDEADBEEF, 8), "DEADBEEF");
    EXPECT_EQ(vemo::toHex(1, 40), std::string(31, '0') + "1"); // width capped at 32

    EXPECT_TRUE(vemo::isHexString(""));
    EXPECT_TRUE(vemo::isHexString("09afAF"));
    EXPECT_FALSE(vemo::isHexString("12 34"));
    EXPECT_FALSE(vemo::isHexString("0x12"));

    EXPECT_EQ(vemo::parseHex("ff8000"), 0xFF8000u);
    EXPECT_EQ(vemo::parseHex("DeadBeef"), 0xDEADBEEFu);
    EXPECT_EQ(vemo::parseHex("123456789"), 0x23456789u); // wraps in 32 bits
}

TEST(TextConvert, Colours)
{
    const uint32_t orange = 0xFFFF8000u;
    EXPECT_EQ(vemo::colorToHex(orange), "#FF8000");
    EXPECT_EQ(vemo::colorToHex(0x00123456u), "#123456"); // alpha dropped

    struct Case { const char* text; uint32_t colour; };
    // Six hex digits, with or without one leading # or x, give an opaque colour. A wrong length or
    // a wrong digit gives opaque black, not an error.
    const Case cases[] = {
        {"#FF8000", orange}, {"FF8000", orange}, {"xff8000", orange},
        {"FF800", 0xFF000000u}, {"#FF80000", 0xFF000000u}, {"#GG8000", 0xFF000000u},
        {"", 0xFF000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::parseColorHex(c.text), c.colour) << c.text;
}

TEST(TextConvert, CaseChangesAsciiOnly)
{
    // Both calls change the string in place. The umlauts stay as they are in both directions.
    std::wstring s = L"AbC \u00c4\u00e4 \u6f2b Z";
    vemo::toLowerW(s);
    EXPECT_EQ(s, L"abc \u00c4\u00e4 \u6f2b z");
    vemo::toUpperW(s);
    EXPECT_EQ(s, L"ABC \u00c4\u00e4 \u6f2b Z");
}

TEST(TextConvert, SplitString)
{
    using V = std::vector<std::string>;
    struct Case { const char* text; const char* sep; V pieces; };
    // Empty pieces at the start and in the middle are kept, but one after the last separator is
    // dropped: a,,b, gives three pieces, not four. An empty separator leaves the text whole.
    const Case cases[] = {
        {"a,,b,", ",", {"a", "", "b"}},
        {"", ",", {}},
        {",a", ",", {"", "a"}},
        {"a", ",", {"a"}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"a:b", "::", {"a:b"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::splitString(c.text, c.sep), c.pieces) << c.text;
}

TEST(TextConvert, DefaultText)
{
    vemo::setDefaultText(L"Layer");
    std::wstring empty;
    std::wstring given = L"Ink";
    // Only the empty string is filled in; text that is already there stays, and the return value
    // is 0 either way.
    EXPECT_EQ(vemo::applyDefaultText(5, empty), 0);
    EXPECT_EQ(vemo::applyDefaultText(5, given), 0);
    EXPECT_EQ(empty, L"Layer");
    EXPECT_EQ(given, L"Ink");
    // The default outlives this test, so Layer must not be left behind for later ones.
    vemo::setDefaultText(std::wstring());
}

} // namespace
