/*
 * Pins the defaults of the save and load parameters, the strict text-to-number parsers, the
 * attribute readers and the limits on plane sizes and offsets. The parsers and the number readers
 * return success and put the value into an output argument, which a failure must leave alone.
 * readKvpBool returns the value itself and has no way to fail.
 */
#include "formats/kvp/kvp_options.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <climits>
#include <string>

namespace vemo {
namespace {

TEST(KvpOptions, DefaultSaveWritesZlibPixelsForEveryLayerIntoItsOwnChunkFile)
{
    const TKvpSaveParam p;
    EXPECT_EQ(p.zlibTiles, 1);
    EXPECT_EQ(p.writeLayerPixels, 1);
    EXPECT_EQ(p.changedLayersOnly, 0);
    EXPECT_EQ(p.errorCode, kKvpErrorNone);
    EXPECT_EQ(p.chunkWriter, nullptr);
    EXPECT_EQ(p.progress, nullptr);

    TProgressFunc cb = [](TProgress) { return 1; };
    const TKvpSaveParam withProgress(cb);
    EXPECT_EQ(withProgress.progress, cb);
    EXPECT_EQ(withProgress.zlibTiles, 1);
    // The two-argument form takes the tile setting first; writeLayerPixels keeps its default.
    const TKvpSaveParam snappy(0, cb);
    EXPECT_EQ(snappy.zlibTiles, 0);
    EXPECT_EQ(snappy.progress, cb);
    EXPECT_EQ(snappy.writeLayerPixels, 1);
}

// A plain load therefore replaces the document; importing layers has to be asked for.
TEST(KvpOptions, DefaultLoadReadsPixelsBuildsCachesAndReplacesTheDocument)
{
    const TKvpLoadParam p;
    EXPECT_FALSE(p.importLayers);
    EXPECT_TRUE(p.loadPixels);
    EXPECT_TRUE(p.buildCaches);
    EXPECT_TRUE(p.missingLayers.empty());
    EXPECT_TRUE(p.layerTimes.empty());
}

struct TIntCase {
    const char* text;
    bool ok;
    int value;
};

TEST(KvpOptions, IntegersMustBeWholeDecimalNumbersInRange)
{
    // Both ends of the int range are accepted and one step past either is refused, not wrapped.
    // Spaces, fractions, exponents and hex fail as well, so no text is read in part.
    const TIntCase cases[] = {
        {"12", true, 12},
        {"-5", true, -5},
        {"+7", true, 7},
        {"0", true, 0},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1.5", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"abc", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {"--1", false, 0},
    };
    for (const TIntCase& c : cases) {
        // 99 is not the value of a case below, so finding it afterwards proves that a failed parse
        // wrote nothing.
        int v = 99;
        EXPECT_EQ(parseKvpInt(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : 99) << '"' << c.text << '"';
    }
}

struct TDoubleCase {
    const char* text;
    bool ok;
    double value;
};

TEST(KvpOptions, RealsMustBeWholeFiniteDecimalNumbers)
{
    // Exponents and a bare leading point are allowed. 1e400 overflows a double and fails like
    // "inf" and "nan", so a successful parse gives a finite number.
    const TDoubleCase cases[] = {
        {"12.75", true, 12.75},
        {"-3.5", true, -3.5},
        {"1e-05", true, 1e-05},
        {"1e+06", true, 1e6},
        {".5", true, 0.5},
        {"-.5", true, -0.5},
        {"+2", true, 2.0},
        {"7", true, 7.0},
        {"1e400", false, 0},
        {"inf", false, 0},
        {"-inf", false, 0},
        {"nan", false, 0},
        {"0x1p3", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {" 1", false, 0},
        {"1.5x", false, 0},
        {"1,5", false, 0},
    };
    for (const TDoubleCase& c : cases) {
        double v = 99.0;
        EXPECT_EQ(parseKvpDouble(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : 99.0) << '"' << c.text << '"';
    }
}

TEST(KvpOptions, AttributesMissingOrEmptyGiveTheDefaultAndBadOnesFail)
{
    TiXmlElement e("E");
    e.SetAttribute("empty", "");
    e.SetAttribute("n", "42");
    e.SetAttribute("r", "2.5");
    e.SetAttribute("bad", "4x");
    e.SetAttribute("t", "true");
    e.SetAttribute("f", "false");
    e.SetAttribute("yes", "yes");

    int i = 0;
    EXPECT_TRUE(readKvpInt(&e, "missing", 7, i));
    EXPECT_EQ(i, 7);
    // An empty attribute counts as missing: the default is used and the call succeeds.
    EXPECT_TRUE(readKvpInt(&e, "empty", 8, i));
    EXPECT_EQ(i, 8);
    EXPECT_TRUE(readKvpInt(&e, "n", 0, i));
    EXPECT_EQ(i, 42);
    EXPECT_FALSE(readKvpInt(&e, "bad", 0, i));
    // 42 is left from the read before; neither the default 0 nor the leading 4 of "4x" gets in.
    EXPECT_EQ(i, 42);

    double d = 0.0;
    EXPECT_TRUE(readKvpDouble(&e, "missing", 1.5, d));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(readKvpDouble(&e, "r", 0.0, d));
    EXPECT_EQ(d, 2.5);
    EXPECT_FALSE(readKvpDouble(&e, "bad", 0.0, d));
    EXPECT_EQ(d, 2.5);

    EXPECT_TRUE(readKvpBool(&e, "t", false));
    EXPECT_FALSE(readKvpBool(&e, "f", true));
    // A word other than "true" or "false" gives the default, whichever that is.
    EXPECT_TRUE(readKvpBool(&e, "yes", true));
    EXPECT_FALSE(readKvpBool(&e, "yes", false));
    EXPECT_TRUE(readKvpBool(&e, "missing", true));
    // A null element behaves like one without the attribute.
    EXPECT_TRUE(readKvpInt(nullptr, "n", 3, i));
    EXPECT_EQ(i, 3);
}

TEST(KvpOptions, PlaneSizesAndOffsetsHaveLimits)
{
    EXPECT_TRUE(isKvpPlaneSizeValid(1, 1));
    EXPECT_TRUE(isKvpPlaneSizeValid(32760, 32760));
    EXPECT_TRUE(isKvpPlaneSizeValid(kKvpMaxSide, 100));
    EXPECT_FALSE(isKvpPlaneSizeValid(kKvpMaxSide + 1, 1));
    // Side and area are limited separately: each side is allowed by itself, but the product is too
    // large.
    EXPECT_FALSE(isKvpPlaneSizeValid(kKvpMaxSide, kKvpMaxSide)); // over the pixel budget
    EXPECT_FALSE(isKvpPlaneSizeValid(0, 5));
    EXPECT_FALSE(isKvpPlaneSizeValid(-1, 5));
    // The third argument admits zero sides; negative ones stay invalid.
    EXPECT_TRUE(isKvpPlaneSizeValid(0, 5, true));
    EXPECT_TRUE(isKvpPlaneSizeValid(0, 0, true));
    EXPECT_FALSE(isKvpPlaneSizeValid(-1, 0, true));

    EXPECT_TRUE(isKvpOffsetValid(-kKvpMaxOffset));
    EXPECT_TRUE(isKvpOffsetValid(kKvpMaxOffset));
    EXPECT_FALSE(isKvpOffsetValid(kKvpMaxOffset + 1));
    // INT_MIN has no positive counterpart in int, so a check that negated it first could go wrong.
    EXPECT_FALSE(isKvpOffsetValid(INT_MIN));
}

} // namespace
} // namespace vemo
