/*
 * Checks date and time text made from explicit fields, from the current clock and from a fixed
 * time stamp. Fields and fixed stamps are compared with exact text, while the clock forms change
 * from run to run, so only their character pattern is matched through hasShape. Tests whose result
 * depends on the zone run in the DateTextZone fixture, which changes TZ for the whole process and
 * puts it back afterwards.
 */
#include "core/date_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// 'd' stands for any digit, 's' for a sign; other characters match themselves.
bool hasShape(const std::string& text, const std::string& shape)
{
    // Equal lengths come first because the loop uses the same index for both strings.
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char s = shape[i];
        // The nested conditional is true on a mismatch.
        if (s == 'd' ? (c < '0' || c > '9') : s == 's' ? (c != '+' && c != '-') : c != s)
            return false;
    }
    return true;
}

// Runs the test body in a fixed POSIX zone and restores the old one.
class DateTextZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        // An unset TZ and an empty one mean different things, so the flag is kept apart from the
        // text.
        m_hadTz = tz != nullptr;
        if (tz)
            m_oldTz = tz;
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library takes up the restored TZ here, so later tests don't keep the zone of this
        // one.
        tzset();
    }
    static void useZone(const char* tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

TEST(DateText, ZeroPad)
{
    struct Case { int v; int width; const char* text; };
    // The width is a minimum: 7 at width 4 gains three zeros, while 12345 at width 4 keeps all
    // five digits.
    const Case cases[] = {
        {7, 2, "07"}, {7, 4, "0007"}, {12345, 4, "12345"}, {12, 2, "12"},
        {12, 4, "0012"}, {999, 4, "0999"}, {2024, 4, "2024"}, {5, 1, "5"}, {0, 2, "00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::zeroPad(c.v, c.width), c.text) << c.v << " / " << c.width;
}

TEST(DateText, Formatters)
{
    EXPECT_EQ(vemo::formatDateCompact(2024, 3, 9), "20240309");
    EXPECT_EQ(vemo::formatDate(987, 12, 1, "/"), "0987/12/01");
    EXPECT_EQ(vemo::formatHourMinuteCompact(7, 5), "0705");
    EXPECT_EQ(vemo::formatTimeCompact(23, 0, 9), "230009");
    EXPECT_EQ(vemo::formatHourMinute(9, 30), "09:30");
    EXPECT_EQ(vemo::formatTime(1, 2, 3, "."), "01:02.03"); // first separator is always ':'
}

TEST(DateText, NowFormsHaveTheirShape)
{
    EXPECT_TRUE(hasShape(vemo::todayCompact(), "dddddddd"));
    EXPECT_TRUE(hasShape(vemo::todayDate("-"), "dddd-dd-dd"));
    EXPECT_TRUE(hasShape(vemo::nowTimeCompact(), "dddddd"));
    EXPECT_TRUE(hasShape(vemo::nowHourMinuteCompact(), "dddd"));
    EXPECT_TRUE(hasShape(vemo::nowHourMinute(), "dd:dd"));
    EXPECT_TRUE(hasShape(vemo::nowTime("."), "dd:dd.dd"));
    EXPECT_TRUE(hasShape(vemo::nowIsoDateTime(), "dddd-dd-ddTdd:dd:ddsdd:dd"));
}

TEST_F(DateTextZone, IsoDateTimeIsLocalWithoutZone)
{
    useZone("UTC0");
    EXPECT_EQ(vemo::isoDateTime(0), "1970-01-01T00:00:00");
    EXPECT_EQ(vemo::isoDateTime(1700000000), "2023-11-14T22:13:20");
    // POSIX counts offsets west of UTC as positive, hence the minus. 22:13:20 plus 5:30 passes
    // midnight and gives 03:43:20 on the 15th.
    useZone("XST-5:30"); // UTC+5:30
    EXPECT_EQ(vemo::isoDateTime(1700000000), "2023-11-15T03:43:20");
}

TEST_F(DateTextZone, OffsetIsTheRealLocalOne)
{
    struct Case { const char* tz; const char* text; };
    // The sign in the text is the reverse of the one in TZ: YST+3 lies three hours behind UTC, so
    // 22:13:20 becomes 19:13:20-03:00.
    const Case cases[] = {
        {"UTC0", "2023-11-14T22:13:20+00:00"},
        {"XST-5:30", "2023-11-15T03:43:20+05:30"},
        {"YST+3", "2023-11-14T19:13:20-03:00"},
        {"JST-9", "2023-11-15T07:13:20+09:00"},
    };
    for (const Case& c : cases) {
        useZone(c.tz);
        EXPECT_EQ(vemo::isoDateTimeOffset(1700000000), c.text) << c.tz;
    }
}

} // namespace
