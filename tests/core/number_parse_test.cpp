/*
 * Pins down text-to-number conversion, where malformed text throws instead of yielding a partial
 * value, and the centroid of a point list.
 */
#include "core/number_parse.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

namespace {

TEST(NumberParse, EmptyTextTakesTheFallbackOthersConvertStrictly)
{
    EXPECT_EQ(vemo::stringToIntOr("", -1), -1);
    EXPECT_EQ(vemo::stringToIntOr("7", -1), 7);
    EXPECT_EQ(vemo::stringToInt(""), 0);
    EXPECT_EQ(vemo::stringToInt("-42"), -42);
    EXPECT_DOUBLE_EQ(vemo::stringToDouble("0.5"), 0.5);
    EXPECT_DOUBLE_EQ(vemo::stringToDoubleOr("", 2.5), 2.5);
    for (const char* bad : {"0.5x", "1 ", "0,5"})
        EXPECT_THROW(vemo::stringToDouble(bad), boost::bad_lexical_cast) << bad;
    EXPECT_THROW(vemo::stringToInt("1.5"), boost::bad_lexical_cast);
}

TEST(NumberParse, CentroidIsTheMeanOfThePoints)
{
    double x = 9.0, y = 9.0;
    EXPECT_TRUE(vemo::pointsCentroid({{0, 0}, {4, 0}, {4, 2}}, x, y));
    EXPECT_DOUBLE_EQ(x, 8.0 / 3.0);
    EXPECT_DOUBLE_EQ(y, 2.0 / 3.0);
    // An empty list returns false but still writes both outputs: the values left by the call above
    // are replaced with 0.
    EXPECT_FALSE(vemo::pointsCentroid({}, x, y));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
}

} // namespace
